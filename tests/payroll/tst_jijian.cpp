// Piece-rate wages: products with their steps, steps looked up by code,
// records that keep their price, the month as a grid of days, the month's
// sum in the salary sheet, and the text file of step names, on both engines.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "payroll/GzDbs.h"
#include "payroll/Jijian.h"
#include "payroll/JijianProducts.h"

#include <QStringEncoder>
#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// Two departments (01 with 0101 below it, and 02) and three employees:
// 1 in 01, 2 in 0101, 3 in 02.
void company()
{
    // Department codes nest by prefix as far as these fixtures go: the filters below expect code
    // 01 to also take in 0101, so employees 1 and 2 fall under 01 and only employee 3 under 02.
    exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    exec("insert into department(Id, Code, Name) values(2, '0101', '一车间')");
    exec("insert into department(Id, Code, Name) values(3, '02', '销售部')");
    // Each tuple is employee id, name and department id; the employee's code becomes "A" plus the
    // id, which the day grid later shows as EmpCode A1.
    const QList<std::tuple<int, const char *, int>> emps = {{1, "张三", 1}, {2, "李四", 2}, {3, "王五", 3}};
    for (const auto &[id, name, dept] : emps) {
        exec("insert into employee(Id, Name) values(:Id, :Name)", {DBParam("Id", id), DBParam("Name", QString::fromUtf8(name))});
        // The department an employee belongs to is stored here in empjoin as DutyDeptId, next to
        // the code, not on the employee row.
        exec("insert into empjoin(EmpId, Code, DutyDeptId) values(:Id, :Code, :D)",
             {DBParam("Id", id), DBParam("Code", QStringLiteral("A%1").arg(id)), DBParam("D", dept)});
    }
}

// The step's Id is left unset here; productWithSteps shows SaveFacture filling it in, 1, 2 and 3
// for the shirt's steps in list order.
RGongxu step(const QString &code, const QString &name, double price)
{
    RGongxu g;
    g.Code = code;
    g.Name = name;
    g.Price = price;
    return g;
}

// A product "衬衫" with steps 101 裁剪 (1.5), 102 缝制 (2.25), 201 包装 (0.5).
RFacture shirt()
{
    // SaveFacture writes the new ids back into f and its steps, so in a fresh database the shirt
    // is product 1 and its steps are 1 to 3 in the order listed below.
    RFacture f;
    f.ProductName = "衬衫";
    f.PartNo = "XL";
    f.Gongxus = {step("101", "裁剪", 1.5), step("102", "缝制", 2.25), step("201", "包装", 0.5)};
    TFactureSet set;
    // qFatal stops the whole run, because every test after this point relies on product 1 and its
    // three step ids.
    if (!set.SaveFacture(f))
        qFatal("product not saved");
    return f;
}

// The shirt as edited: a larger size, its first step removed, the next one
// dearer, a new last step.
RFacture reworked(RFacture f)
{
    // f is taken by value, so the caller's shirt keeps its steps. After removeAt(0), index 0 is
    // step 102, which gets the new price; 301 has no Id yet, so saving inserts it.
    f.PartNo = "XXL";
    f.Gongxus.removeAt(0);
    f.Gongxus[0].Price = 3.0;
    f.Gongxus << step("301", "熨烫", 0.8);
    return f;
}

// The record copies the step's price at the time of recording; recordsKeepTheirPrice checks that
// this stored price, not the step's later one, drives Fund.
RJijian record(int emp, const QDate &day, const RGongxu &g, int qty)
{
    RJijian r;
    r.EmpId = emp;
    r.BizDate = day;
    r.GongxuId = g.Id;
    r.GongxuName = g.Name;
    r.BizQty = qty;
    r.Price = g.Price;
    return r;
}

// The exact conflict question the sink should record; %1 gets one line per clashing field, in the
// form: record name 的 "field": 您改为 mine, 其他工作站改为 theirs.
const QString kAsk = QStringLiteral("\r\n以下数据在您读取后已被其他工作站修改:\r\n%1\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t");
// The message expected when the row being saved was deleted by another workstation; name is the
// row's display name, such as 张三的计件记录 or 产品衬衫的工序缝制.
QString goneText(const QString &name) { return QStringLiteral("\r\n%1在您读取后已被其他工作站删除, 不能保存.\t").arg(name); }

} // namespace

class TestJijian : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test runs once per database engine that TestDb::addEngines registers.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Each test starts from an empty database, so identities restart and the hard-coded ids
        // (product 1, steps 1 to 3, record 1) hold.
        TestDb::openFresh();
        // The history tests look for changelog rows with LoginId 'sa', so the operator is set
        // before any save.
        gOperator.LoginId = QStringLiteral("sa");
    }
    // Cleared so that no later test picks up this login.
    void cleanup() { gOperator.LoginId.clear(); }

    void productWithSteps()
    {
        RFacture f = shirt();
        QCOMPARE(f.Id, 1);
        QCOMPARE(f.Gongxus.at(2).Id, 3);
        RFacture loaded;
        QVERIFY(TFactureSet::LoadFacture(f.Id, loaded));
        QCOMPARE(loaded.Gongxus.size(), 3);
        QCOMPARE(loaded.Gongxus.at(1).Name, QStringLiteral("缝制"));
        QCOMPARE(loaded.Gongxus.at(1).Price, 2.25);
        // Loading a product id that does not exist returns false.
        QVERIFY(!TFactureSet::LoadFacture(99, loaded));

        // A step removed, one changed, one added: the removed one goes.
        TFactureSet set;
        // The set is opened on all products so its current row can be checked after the save.
        set.OpenAll();
        RFacture edited = reworked(f);
        QVERIFY(set.SaveFacture(edited));
        // The new step 301 is inserted and takes Id 4, after the shirt's three.
        QCOMPARE(edited.Gongxus.at(2).Id, 4);
        // Step 101 is missing from the edited list, so its row is deleted, while 102 and 201 keep
        // their rows and order.
        QCOMPARE(TestQuery::column("select Name from gz_fagongxu where FaId=1 order by Id"),
                 QStringList({"缝制", "包装", "熨烫"}));
        // The open set is refreshed by the save: still one product, now showing the new part
        // number.
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(set.FieldByName("PartNo")->AsString(), QStringLiteral("XXL"));

        // Every saved step removed: all deleted.
        edited.Gongxus.clear();
        // With an empty step list, every step row of the product is removed.
        QVERIFY(set.SaveFacture(edited));
        QCOMPARE(scalar("select count(*) from gz_fagongxu").toInt(), 0);

        // A product that is gone meanwhile: nothing written.
        exec("delete from gz_factures");
        edited.Gongxus << step("9", "x", 1);
        QVERIFY(!set.SaveFacture(edited));
        QCOMPARE(scalar("select count(*) from gz_fagongxu").toInt(), 0);
    }

    void stepsByCode()
    {
        shirt();
        // A production order for product 1; the step list carries its OrderCode on each step row.
        exec("insert into gz_touchans(ProductId, OrderCode, OrderCompany) values(1, 'D-7', '华美')");
        TGongxuSet set;
        set.OpenSteps();
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(set.FieldByName("OrderCode")->AsString(), QStringLiteral("D-7"));
        RGongxu g;
        // Each case gives the text searched, whether one step is found, its name, and the rows
        // left in the set. "10" matches 101 and 102, so two rows and no single hit; "20" only 201;
        // an empty text lists all three but finds none.
        struct Case { const char *text; bool found; const char *name; int rows; };
        const QList<Case> cases = {{"102", true, "缝制", 1}, {"10", false, "", 2}, {"9", false, "", 0},
                                   {"20", true, "包装", 1}, {"", false, "", 3}};
        for (const Case &c : cases) {
            // FindByCode filters the set itself, so RecordCount reflects the last search.
            QCOMPARE(set.FindByCode(QString::fromUtf8(c.text), g), c.found);
            QCOMPARE(set.RecordCount(), c.rows);
            if (c.found)
                QCOMPARE(g.Name, QString::fromUtf8(c.name));
        }
        // The test expects the text to match anywhere in a code: 0 occurs in all three codes,
        // while 20 occurs only in 201.
        set.OpenSteps("0");
        QCOMPARE(set.RecordCount(), 3);
        set.OpenSteps("20");
        QCOMPARE(set.RecordCount(), 1);
    }

    void recordsKeepTheirPrice()
    {
        // The sink records the messages the sets show, so the texts of the refused saves below can
        // be checked.
        RecordingSink sink;
        company();
        RFacture f = shirt();
        TJijianSet set;
        // The set is limited to employee 1 before opening, so the list counts only that employee's
        // records.
        set.Where()->EmpIdFld()->SetAsInteger(1);
        set.OpenRecords();
        RJijian r = record(1, QDate(2024, 3, 5), f.Gongxus.at(0), 10);
        QVERIFY(set.SaveJijian(r));
        QCOMPARE(r.Id, 1);
        QCOMPARE(set.RecordCount(), 1);
        // Fund is quantity times the record's price: 10 × 1.5 = 15.
        QCOMPARE(set.FieldByName("Fund")->AsFloat(), 15.0);

        // The step's price changes: the stored record keeps 1.5.
        TFactureSet products;
        // The plain save keeps step 101's Id, so the stored record still points to the same step.
        f.Gongxus[0].Price = 9.0;
        QVERIFY(products.SaveFacture(f));
        TJijianSet again;
        again.OpenRecords();
        // GetRecord returns the current row, whose price is still the 1.5 copied when it was
        // recorded.
        QCOMPARE(again.GetRecord().Price, 1.5);
        QCOMPARE(again.FieldByName("Fund")->AsFloat(), 15.0);
        QCOMPARE(again.FieldByName("GongxuName")->AsString(), QStringLiteral("裁剪"));
        QCOMPARE(again.FieldByName("ProductName")->AsString(), QStringLiteral("衬衫"));

        // Refused records: nothing stored, a clear message.
        struct Bad { int emp; int step; int qty; double price; const char *text; };
        // Each case gives employee, step id, quantity, price and the expected message; the sink
        // records that message with a leading CRLF and a trailing tab.
        const QList<Bad> bad = {{0, 1, 5, 1, "请先选择职员."},
                                {1, 0, 5, 1, "请先选择工序."},
                                {1, 1, 0, 1, "计件数量必须是大于0的整数."},
                                {1, 1, -5, 1, "计件数量必须是大于0的整数."},
                                {1, 1, 5, -1, "工序单价不能小于0."}};
        for (const Bad &b : bad) {
            sink.clear();
            RJijian x = record(b.emp, QDate(2024, 3, 6), f.Gongxus.at(0), b.qty);
            // The step id and price are set after record() so the invalid values replace what the
            // helper copied from the step.
            x.GongxuId = b.step;
            x.Price = b.price;
            QVERIFY(!set.SaveJijian(x));
            // sink.clear() runs for each case, so lastText is the message of this save alone.
            QCOMPARE(sink.lastText(), QStringLiteral("\r\n") + QString::fromUtf8(b.text) + "\t");
        }
        // None of the five refused saves reached the table.
        QCOMPARE(scalar("select count(*) from gz_jijians").toInt(), 1);

        // Update and delete.
        r.BizQty = 4;
        // r carries Id 1 from its first save, so this save updates the row instead of inserting
        // one.
        QVERIFY(set.SaveJijian(r));
        QCOMPARE(scalar("select BizQty from gz_jijians where Id=1").toInt(), 4);
        QVERIFY(set.DeleteJijian(r.Id));
        QCOMPARE(set.RecordCount(), 0);
        // Deleting an id that is already gone returns false.
        QVERIFY(!set.DeleteJijian(r.Id));
    }


    // Two workstations, each with its own list of the same record: B saves
    // first, then A (who read before B's save).
    void recordTwoWorkstations_data()
    {
        // "what" is written theirs/mine: the change B saves first, then the change A makes.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("answer");          // to the question, when one is asked
        QTest::addColumn<QString>("question");    // the line of the question; empty: none asked
        QTest::addColumn<int>("qty");             // stored afterwards
        QTest::addColumn<int>("emp");
        QTest::addColumn<QString>("notes");
        // Different fields merge without a question: B's quantity 9 and A's notes are both stored.
        QTest::newRow("different fields") << "qty/notes" << 0 << QString() << 9 << 1 << "甲";
        // Both changed the quantity; the sink answers Yes, which keeps A's 7.
        QTest::newRow("same field, kept") << "qty/qty" << int(MsgResult::Yes)
                                          << "张三的计件记录 的 \"数量\": 您改为 7, 其他工作站改为 9" << 7 << 1 << "";
        QTest::newRow("same field, theirs") << "qty/qty" << int(MsgResult::No)
                                            << "张三的计件记录 的 \"数量\": 您改为 7, 其他工作站改为 9" << 9 << 1 << "";
        // Employees appear by name in the question; answering No keeps B's employee 2, and the
        // quantity stays 10.
        QTest::newRow("employee named") << "emp/emp" << int(MsgResult::No)
                                        << "张三的计件记录 的 \"职员\": 您改为 王五, 其他工作站改为 李四" << 10 << 2 << "";
        // B deleted the record: A's save is refused and nothing remains.
        QTest::newRow("deleted") << "delete/notes" << 0 << QString() << 0 << 0 << "";
    }
    void recordTwoWorkstations()
    {
        QFETCH(QString, what);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, qty);
        QFETCH(int, emp);
        QFETCH(QString, notes);
        company();
        RFacture f = shirt();
        RJijian first = record(1, QDate(2024, 3, 5), f.Gongxus.at(0), 10);
        {
            TJijianSet maker;
            // The inner scope ends the maker set before a and b open, so both read the one stored
            // record.
            QVERIFY(maker.SaveJijian(first));
        }
        TJijianSet a, b;
        a.OpenRecords();
        b.OpenRecords();
        // Both lists are opened before B saves, so ra holds the values A read.
        RJijian ra = a.GetRecord(), rb = b.GetRecord();
        RecordingSink sink;
        const QString theirs = what.section('/', 0, 0), mine = what.section('/', 1, 1);
        if (theirs == "qty") {
            rb.BizQty = 9;
            QVERIFY(b.SaveJijian(rb));
        } else if (theirs == "emp") {
            rb.EmpId = 2;
            QVERIFY(b.SaveJijian(rb));
        } else {
            QVERIFY(b.DeleteJijian(rb.Id));
        }
        if (mine == "notes")
            ra.Notes = "甲";
        else if (mine == "qty")
            ra.BizQty = 7;
        else
            ra.EmpId = 3;
        // The sink answers with this row's value; rows where no question is asked never use it.
        sink.answer(MsgResult(answer));
        if (theirs == "delete") {
            QVERIFY(!a.SaveJijian(ra));
            // Only the deletion message is shown, and the row stays deleted.
            QCOMPARE(sink.texts(), QStringList{goneText("张三的计件记录")});
            QCOMPARE(scalar("select count(*) from gz_jijians").toInt(), 0);
            return;
        }
        QVERIFY(a.SaveJijian(ra));
        QCOMPARE(sink.texts(), question.isEmpty() ? QStringList() : QStringList{kAsk.arg(question)});
        QCOMPARE(scalar("select BizQty from gz_jijians where Id=1").toInt(), qty);
        QCOMPARE(scalar("select EmpId from gz_jijians where Id=1").toInt(), emp);
        QCOMPARE(scalar("select Notes from gz_jijians where Id=1").toString(), notes);
        // A's record and row show what is stored.
        QCOMPARE(ra.BizQty, qty);
        QCOMPARE(ra.EmpId, emp);
        QCOMPARE(a.FieldByName("BizQty")->AsInteger(), qty);
        // EmpName follows the stored employee: 李四 when B's employee 2 was kept, otherwise 张三.
        QCOMPARE(a.FieldByName("EmpName")->AsString(), emp == 2 ? QString("李四") : QString("张三"));
    }

    // The history of piece-rate records: a new record, each changed field
    // (what was really written), a deleted record.
    void recordHistory()
    {
        company();
        RFacture f = shirt();
        TJijianSet a, b;
        RJijian r = record(1, QDate(2024, 3, 5), f.Gongxus.at(0), 10);
        QVERIFY(a.SaveJijian(r));
        // Adding a record writes 新增 rows to changelog, tagged with the record's employee.
        QVERIFY(scalar("select count(*) from changelog where TableName='gz_jijians' and Action='新增' and EmpId=1").toInt() > 0);
        a.OpenRecords();
        b.OpenRecords();
        RJijian rb = b.GetRecord();
        rb.Notes = "乙";
        QVERIFY(b.SaveJijian(rb));
        r.BizQty = 12;   // A still holds the record as read before B's save
        QVERIFY(a.SaveJijian(r));
        // r still has the empty notes it was read with, yet the history shows only 数量 10>12 for
        // A's save, so B's notes are not logged as changed back. Field names appear as labels (备注,
        // 数量), and empty values as empty text through coalesce.
        QCOMPARE(column("select FieldName || ':' || coalesce(OldValue, '') || '>' || coalesce(NewValue, '') from changelog "
                        "where TableName='gz_jijians' and Action='修改' order by Id"),
                 QStringList({"备注:>乙", "数量:10>12"}));
        QVERIFY(a.DeleteJijian(r.Id));
        // Deleting logs the old values, here the quantity 12 that A saved.
        QCOMPARE(scalar("select count(*) from changelog where TableName='gz_jijians' and Action='删除' and FieldName='数量' "
                        "and OldValue='12'").toInt(), 1);
    }

    // A product's history: the product and each step added, changed and
    // removed, through the plain save and the merged one.
    void productHistory()
    {
        const auto rows = [] {
            // Each history row becomes "action table key field:old>new", in the order written.
            return column("select Action || ' ' || TableName || ' ' || RecordKey || ' ' || FieldName || ':' || "
                          "coalesce(OldValue, '') || '>' || coalesce(NewValue, '') from changelog "
                          "where TableName in ('gz_factures', 'gz_fagongxu') order by Id");
        };
        RFacture f = shirt();
        // Creating the shirt logs the product and each of its steps field by field.
        const QStringList added = rows();
        QVERIFY(added.contains("新增 gz_factures 1 产品名称:>衬衫"));
        QVERIFY(added.contains("新增 gz_fagongxu 2 名称:>缝制"));
        QVERIFY(added.contains("新增 gz_fagongxu 3 单价:>0.5"));
        // The log is cleared between stages so each check sees only the rows of one save.
        exec("delete from changelog");

        TFactureSet set;
        set.OpenAll();
        RFacture edited = reworked(f);
        QVERIFY(set.SaveFacture(edited));
        const QStringList plain = rows();
        QVERIFY(plain.contains("修改 gz_factures 1 规格型号:XL>XXL"));
        QVERIFY(plain.contains("删除 gz_fagongxu 1 名称:裁剪>"));
        QVERIFY(plain.contains("修改 gz_fagongxu 2 单价:2.25>3"));
        QVERIFY(plain.contains("新增 gz_fagongxu 4 名称:>熨烫"));
        // Step 201 (Id 3) is the same before and after the edit, and gets no history row.
        QVERIFY(!plain.join('\n').contains("gz_fagongxu 3 "));   // untouched step
        exec("delete from changelog");

        // Reread so that read matches the stored state; SaveFacture(merged, &read) compares the
        // edits against it.
        RFacture read;
        QVERIFY(TFactureSet::LoadFacture(f.Id, read));
        RFacture merged = read;
        merged.ProductName = "长衬衫";
        // After the edit above, the stored order is 102, 201, 301, so index 1 is 201, 包装.
        merged.Gongxus.removeAt(1);   // 包装
        merged.Gongxus << step("401", "检验", 0.3);
        QVERIFY(set.SaveFacture(merged, &read));
        const QStringList mergedRows = rows();
        QVERIFY(mergedRows.contains("修改 gz_factures 1 产品名称:衬衫>长衬衫"));
        QVERIFY(mergedRows.contains("删除 gz_fagongxu 3 名称:包装>"));
        QVERIFY(mergedRows.contains("新增 gz_fagongxu 5 名称:>检验"));
        // Step 2 (缝制) is unchanged in merged, so the operator's save logs nothing under key 2.
        QCOMPARE(scalar("select count(*) from changelog where LoginId='sa' and RecordKey='2'").toInt(), 0);
    }

    // A product with its steps open in two editors (as read): B saves first.
    void productTwoWorkstations_data()
    {
        QTest::addColumn<int>("answer");
        // kept: A's price 3 wins; theirs: B's 2.5 stays.
        QTest::addColumn<double>("price");   // step 102 afterwards
        QTest::newRow("kept") << int(MsgResult::Yes) << 3.0;
        QTest::newRow("theirs") << int(MsgResult::No) << 2.5;
    }
    void productTwoWorkstations()
    {
        QFETCH(int, answer);
        QFETCH(double, price);
        const RFacture made = shirt();
        TFactureSet set;
        RFacture readA, readB;
        // Both editors read before either save, and each passes its read copy as the base of its
        // merged save.
        QVERIFY(TFactureSet::LoadFacture(made.Id, readA));
        QVERIFY(TFactureSet::LoadFacture(made.Id, readB));
        RecordingSink sink;
        // B: a new part number, 102 at 2.5, a new step 401.
        RFacture b = readB;
        b.PartNo = "XXL";
        b.Gongxus[1].Price = 2.5;
        b.Gongxus << step("401", "熨烫", 0.8);
        QVERIFY(set.SaveFacture(b, &readB));
        // Nothing changed since B read, so B's save asks no question.
        QVERIFY(sink.texts().isEmpty());
        // A: notes, 101 renamed, 102 at 3, 201 removed, a new step 301.
        RFacture a = readA;
        a.Notes = "夏款";
        a.Gongxus[0].Name = "剪裁";
        a.Gongxus[1].Price = 3;
        a.Gongxus.removeAt(2);
        a.Gongxus << step("301", "检验", 0.3);
        sink.answer(MsgResult(answer));
        QVERIFY(set.SaveFacture(a, &readA));
        // Only step 102's price was changed by both, so it is the only line asked about; B's part
        // number and step 401, and A's notes, rename, removal and step 301, merge without a
        // question.
        QCOMPARE(sink.texts(), QStringList{kAsk.arg("产品衬衫的工序缝制 的 \"单价\": 您改为 3, 其他工作站改为 2.5")});
        RFacture stored;
        QVERIFY(TFactureSet::LoadFacture(made.Id, stored));
        QCOMPARE(stored.PartNo, QString("XXL"));
        QCOMPARE(stored.Notes, QString("夏款"));
        QStringList steps;
        for (const RGongxu &g : stored.Gongxus)
            steps << QString("%1 %2 %3").arg(g.Code, g.Name).arg(g.Price);
        // Stored order: the remaining read steps, then B's 401, then A's 301; 201 is gone because
        // A removed it.
        QCOMPARE(steps, QStringList({"101 剪裁 1.5", QString("102 缝制 %1").arg(price), "401 熨烫 0.8", "301 检验 0.3"}));
        // A's record is what is stored now.
        QCOMPARE(a.PartNo, QString("XXL"));
        QCOMPARE(a.Gongxus.size(), 4);
        QCOMPARE(a.Gongxus.at(1).Price, price);
        QVERIFY(a.Gongxus.at(2).Id > 0);
    }

    // Deleted meanwhile: the product, or a step this editor changed.
    void productDeletedMeanwhile()
    {
        const RFacture made = shirt();
        TFactureSet set;
        RFacture read;
        QVERIFY(TFactureSet::LoadFacture(made.Id, read));
        RecordingSink sink;
        // Step 102 (Id 2) is removed outside both editors, after read was taken.
        exec("delete from gz_fagongxu where Id=2");
        RFacture a = read;
        a.Gongxus[1].Price = 3;
        // A changed that step, so the save is refused with the message naming the product and the
        // step.
        QVERIFY(!set.SaveFacture(a, &read));
        QCOMPARE(sink.texts(), QStringList{goneText("产品衬衫的工序缝制")});
        // A step removed elsewhere that this editor left alone stays removed.
        sink.clear();
        // a is reset to read, so its step 102 is left as it was read.
        a = read;
        a.Notes = "改";
        QVERIFY(set.SaveFacture(a, &read));
        QVERIFY(sink.texts().isEmpty());
        // Step 2 stays deleted instead of being inserted again, and a is refreshed to the two
        // remaining steps.
        QCOMPARE(scalar("select count(*) from gz_fagongxu").toInt(), 2);
        QCOMPARE(a.Gongxus.size(), 2);

        // Reread so that read no longer contains step 2.
        QVERIFY(TFactureSet::LoadFacture(made.Id, read));
        exec("delete from gz_fagongxu");
        exec("delete from gz_factures");
        a = read;
        a.Notes = "再改";
        // The product itself is gone: the save is refused and nothing is written back.
        QVERIFY(!set.SaveFacture(a, &read));
        QCOMPARE(sink.texts(), QStringList{goneText("产品衬衫")});
        QCOMPARE(scalar("select count(*) from gz_factures").toInt(), 0);
    }

    void recordQueryFilters()
    {
        company();
        RFacture f = shirt();
        TJijianSet set;
        // Each tuple is employee, day of April 2024 and step index; the records get ids 1 to 4 in
        // this order.
        for (auto [emp, day, s] : QList<std::tuple<int, int, int>>{{1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {2, 10, 0}}) {
            RJijian r = record(emp, QDate(2024, 4, day), f.Gongxus.at(s), 1);
            QVERIFY(set.SaveJijian(r));
        }
        TJijianSet q;
        TJijianWhere *w = q.Where();
        // Reopens q with the current filter and returns the Ids in list order, joined by commas.
        auto ids = [&] {
            q.OpenRecords();
            QStringList out;
            for (q.First(); !q.Eof(); q.Next())
                out << q.FieldByName("Id")->AsString();
            return out.join(',');
        };
        QCOMPARE(ids(), QStringLiteral("1,2,3,4"));
        w->DeptCodeFld()->SetAsString("01");
        // 01 includes 0101, so employee 2's records 2 and 4 join employee 1's record 1; employee
        // 3, in 02, is left out.
        QCOMPARE(ids(), QStringLiteral("1,2,4"));
        w->DeptCodeFld()->SetAsString("0101");
        QCOMPARE(ids(), QStringLiteral("2,4"));
        // Clear empties every filter field before the next one is set.
        w->Clear();
        // The range includes both ends: records on 2 and 3 April.
        w->BizDate1Fld()->SetAsDateTime(QDateTime(QDate(2024, 4, 2), QTime()));
        w->BizDate2Fld()->SetAsDateTime(QDateTime(QDate(2024, 4, 3), QTime()));
        QCOMPARE(ids(), QStringLiteral("2,3"));
        w->Clear();
        // Step 101 is used by records 1 and 4 only.
        w->GongxuIdFld()->SetAsInteger(f.Gongxus.at(0).Id);
        QCOMPARE(ids(), QStringLiteral("1,4"));
        w->Clear();
        // There is no product 2, so the list is empty.
        w->FactureIdFld()->SetAsInteger(2);
        QCOMPARE(ids(), QString());
    }

    // A product with two production orders: each record is listed once, with
    // no order (it is not known which); a product with one order shows it.
    void recordsListedOncePerRecord()
    {
        company();
        RFacture f = shirt();
        exec("insert into gz_touchans(ProductId, OrderCode, OrderCompany) values(1, 'D-7', '华美')");
        TJijianSet set;
        RJijian r1 = record(1, QDate(2024, 4, 1), f.Gongxus.at(0), 2);
        RJijian r2 = record(2, QDate(2024, 4, 2), f.Gongxus.at(1), 3);
        QVERIFY(set.SaveJijian(r1));
        QVERIFY(set.SaveJijian(r2));
        TJijianSet q;
        auto rows = [&]() -> QString {
            q.OpenRecords();
            QStringList out;
            double sum = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                out << q.FieldByName("Id")->AsString() + ':' + q.FieldByName("OrderCode")->AsString();
                sum += q.FieldByName("Fund")->AsFloat();
            }
            return out.join(',') + QStringLiteral(" = ") + QString::number(sum, 'f', 2);
        };
        // Fund taken from the step prices: 2 × 1.5 + 3 × 2.25 = 9.75, formatted to two places.
        const QString fund = QString::number(2 * f.Gongxus.at(0).Price + 3 * f.Gongxus.at(1).Price, 'f', 2);
        // With one order, each row carries D-7.
        QCOMPARE(rows(), QString(QStringLiteral("1:D-7,2:D-7 = ") + fund));
        exec("insert into gz_touchans(ProductId, OrderCode, OrderCompany) values(1, 'D-8', '东方')");
        // With a second order, the rows are not doubled and no order is picked: OrderCode is empty
        // and the sum is still 9.75.
        QCOMPARE(rows(), QString(QStringLiteral("1:,2: = ") + fund));
    }

    void dayGridMonths_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // days is the length of the month: both kinds of February, a 30-day month and a 31-day
        // month.
        QTest::addColumn<int>("days");
        QTest::newRow("February 28") << 2023 << 2 << 28;
        QTest::newRow("February 29") << 2024 << 2 << 29;
        QTest::newRow("April 30") << 2024 << 4 << 30;
        QTest::newRow("January 31") << 2024 << 1 << 31;
    }
    void dayGridMonths()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        company();
        RFacture f = shirt();
        TJijianSet set;
        const QDate first(year, month, 1);
        // Employee 1: 2 × 1.5 every day of the month; two records on the last
        // day (the second 4 × 2.25); the day before and after the month too.
        for (int d = 1; d <= days; ++d) {
            RJijian r = record(1, first.addDays(d - 1), f.Gongxus.at(0), 2);
            QVERIFY(set.SaveJijian(r));
        }
        RJijian extra = record(1, first.addDays(days - 1), f.Gongxus.at(1), 4);
        QVERIFY(set.SaveJijian(extra));
        // One day before the month and the first day of the next one, 100 pieces each; counting
        // them would add 150 at 1.5 each.
        for (const QDate &outside : {first.addDays(-1), first.addMonths(1)}) {
            RJijian r = record(1, outside, f.Gongxus.at(0), 100);
            QVERIFY(set.SaveJijian(r));
        }
        // A record stored with a time of day still counts for its day.
        exec("update gz_jijians set BizDate=:D where Id=1", {DBParam("D", QDateTime(first, QTime(17, 30)))});

        TjjDaily grid;
        // An empty department code lists every employee, one row each, with employee 1 first.
        grid.LoadDays(year, month, QString());
        TDataSet *ds = grid.DataSet();
        QCOMPARE(ds->RecordCount(), 3);
        QCOMPARE(grid.GetEmp().EmpId, 1);
        QCOMPARE(grid.GetEmp().EmpName, QStringLiteral("张三"));
        QCOMPARE(ds->FieldByName("EmpCode")->AsString(), QStringLiteral("A1"));
        // Day columns run from 1 to 31 in every month; those past the month's length are null.
        for (int d = 1; d <= 31; ++d) {
            const QVariant v = ds->Value(0, grid.DayFld(d));
            if (d > days) {
                QVERIFY2(v.isNull(), qPrintable(QStringLiteral("day %1").arg(d)));
                continue;
            }
            // Each day gives 2 × 1.5 = 3; the last day adds 4 × 2.25 = 9.
            QCOMPARE(v.toDouble(), d == days ? 3.0 + 9.0 : 3.0);
        }
        // The month total is 3 per day plus 9; 28 days, for example, give 93.
        QCOMPARE(ds->Value(0, grid.TotalFld()).toDouble(), 3.0 * days + 9.0);
        // An employee with no records still gets a row, with total 0 and null days.
        QCOMPARE(ds->Value(1, grid.TotalFld()).toDouble(), 0.0);
        QVERIFY(ds->Value(1, grid.DayFld(1)).isNull());
        QCOMPARE(grid.DayFld(31)->DisplayLabel(), QStringLiteral("31日"));

        // A department with the one below it.
        grid.LoadDays(year, month, "01");
        QCOMPARE(ds->RecordCount(), 2);
        grid.LoadDays(year, month, "02");
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(grid.GetEmp().EmpName, QStringLiteral("王五"));
    }

    void monthSumReachesTheSheetOnce()
    {
        company();
        RFacture f = shirt();
        TJijianSet set;
        // Each tuple is employee, day counted from 1 May 2024, step index and quantity; day 32
        // falls on 1 June and must not count.
        for (const auto &[emp, day, s, qty] : QList<std::tuple<int, int, int, int>>{
                 {1, 1, 0, 10}, {1, 31, 1, 4}, {2, 15, 2, 6}, {1, 32, 0, 100}}) {
            RJijian r = record(emp, QDate(2024, 5, 1).addDays(day - 1), f.Gongxus.at(s), qty);
            QVERIFY(set.SaveJijian(r));
        }
        // The prices change after recording.
        f.Gongxus[0].Price = 100;
        f.Gongxus[1].Price = 100;
        TFactureSet products;
        QVERIFY(products.SaveFacture(f));

        TgzAccountSet accounts;
        RgzAccount a;
        a.AcountName = "计件工";
        // The saved account supplies a.Id and a.Acountable, which is used below as the name of the
        // sheet's row table.
        QVERIFY(accounts.SaveAccount(a));
        TgzAccountfieldsSet fields;
        RgzAccountfield item;
        item.AcountId = a.Id;
        item.FieldLabel = "计件";
        item.FieldFormula = "[Jijian]";
        item.Xiaoshu = 2;
        QVERIFY(fields.SaveField(item));
        // A month row for May 2024, not locked; each employee gets a gz_monthemp row and a sheet
        // row that share the same id.
        exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(1, 2024, 5, '五月', 0)");
        for (int emp : {1, 2}) {
            exec("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId) values(:Id, 1, :Id, 1)", {DBParam("Id", emp)});
            exec(QStringLiteral("insert into %1(Id, MonthempId) values(:Id, :Id)").arg(a.Acountable), {DBParam("Id", emp)});
        }
        RGzMonth m;
        m.Id = 1;
        TgzAccountableSet sheet(a);
        sheet.OpenRows(m, QString(), false);
        // The import runs twice and must give the same sums both times. Employee 1: 10 × 1.5 + 4 ×
        // 2.25 = 24; employee 2: 6 × 0.5 = 3.
        for (int pass = 0; pass < 2; ++pass) {
            sheet.ImportJijian();
            QCOMPARE(scalar("select Jijian from gz_monthemp where Id=1").toDouble(), 10 * 1.5 + 4 * 2.25);
            QCOMPARE(scalar("select Jijian from gz_monthemp where Id=2").toDouble(), 6 * 0.5);
        }
        // The same as the day grid's totals.
        TjjDaily grid;
        grid.LoadDays(2024, 5, QString());
        // The day grid's totals for May give the same 24 and 3.
        QCOMPARE(grid.DataSet()->Value(0, grid.TotalFld()).toDouble(), 24.0);
        QCOMPARE(grid.DataSet()->Value(1, grid.TotalFld()).toDouble(), 3.0);
    }

    void stepNamesFromText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("error");
        // The encoder turns the text into GBK bytes for the GBK case.
        QStringEncoder gbk("GBK");
        const QByteArray gbkText = gbk.encode(QStringLiteral("裁剪\r\n\r\n  缝制 \r\n"));
        // Blank and whitespace-only lines are skipped, and names are trimmed, as the GBK row's "
        // 缝制 " also shows.
        QTest::newRow("UTF-8") << QString("裁剪\n\n缝制\n  \n包装").toUtf8() << QStringList{"裁剪", "缝制", "包装"} << QString();
        // A leading UTF-8 byte-order mark and CRLF line endings are dropped.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + QString("熨烫\r\n").toUtf8() << QStringList{"熨烫"}
                                        << QString();
        QTest::newRow("GBK") << gbkText << QStringList{"裁剪", "缝制"} << QString();
        QTest::newRow("empty") << QByteArray() << QStringList() << QString();
        QTest::newRow("unknown bytes") << QByteArray("ok\n\x81\xFF\xFE\n") << QStringList()
                                       << QString("第2行无法读取(文件应为 UTF-8 或 GBK 编码的文本),没有导入任何工序.");
        // A NUL byte makes the file count as not text.
        QTest::newRow("binary") << QByteArray("a\0b", 3) << QStringList() << QString("文件不是文本文件,无法导入.");
        QTest::newRow("too long") << (QString("一\n") + QString(31, QChar(0x4E8C))).toUtf8() << QStringList()
                                  << QString("第2行的工序名称超过30个字符,没有导入任何工序.");
        QByteArray many;
        for (int i = 0; i < 100000; ++i)
            many += "step\n";
        // 100000 lines are far over the 2000-line limit, so nothing is imported.
        QTest::newRow("100000 lines") << many << QStringList() << QString("文件中的工序超过2000行,没有导入任何工序.");
    }
    void stepNamesFromText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(QString, error);
        // got starts out non-empty to show that ReadStepNames replaces the list: the names on
        // success, an empty list on failure.
        QStringList got{"left over"};
        QString why;
        // The result is true only when no error is expected; why receives the message, and stays
        // empty on success.
        QCOMPARE(ReadStepNames(bytes, got, &why), error.isEmpty());
        QCOMPARE(got, names);
        QCOMPARE(why, error);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestJijian)
#include "tst_jijian.moc"
