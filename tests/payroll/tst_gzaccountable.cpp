// A worked salary sheet end to end on both engines: per cent, iif on the
// duty, seniority, piece-rate wage, a total item, a negative input after a
// minus, a formula over two lines, a division by zero, a typed text that
// tries to leave its string, an overflow that only some rows reach; then
// editing, saving, stored values and locking.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "admin/Operator.h"
#include "payroll/GzDbs.h"

#include <QFile>
#include <QTest>

#include <functional>

using TestQuery::scalar;

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

struct Sheet {
    RgzAccount account;
    QHash<QString, int> ids;   // item label -> Id
    RGzMonth month;

    QString field(const QString &label) const { return QStringLiteral("f%1").arg(ids.value(label)); }
};

int addItem(Sheet &s, const QString &label, const QString &formula, int decimals = 2, int type = 0, bool total = false)
{
    TgzAccountfieldsSet fields;
    RgzAccountfield f;
    f.AcountId = s.account.Id;
    f.FieldLabel = label;
    f.FieldFormula = formula;
    f.FieldType = type;
    f.Xiaoshu = decimals;
    f.IsTotal = total;
    if (!fields.SaveField(f))
        throw EError("not saved: " + label);
    s.ids.insert(label, f.Id);
    return f.Id;
}

void addEmployee(int id, const QString &name, const QString &duty, const QVariant &joindate, const QVariant &jijian)
{
    exec("insert into employee(Id, Name) values(:Id, :Name)", {DBParam("Id", id), DBParam("Name", name)});
    exec("insert into empjoin(EmpId, Code, DutyDeptId) values(:Id, :Code, 1)",
         {DBParam("Id", id), DBParam("Code", QStringLiteral("A%1").arg(id))});
    exec("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, Jijian) "
         "values(:Id, 1, :Id, 1, :Duty, '正式', :Join, :Jijian)",
         {DBParam("Id", id), DBParam("Duty", duty), DBParam("Join", joindate), DBParam("Jijian", jijian)});
    exec("insert into gz_accoutable1(Id, MonthempId) values(:Id, :Id)", {DBParam("Id", id)});
}

Sheet makeSheet()
{
    Sheet s;
    exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    TgzAccountSet accounts;
    s.account.AcountName = "工人";
    accounts.SaveAccount(s.account);
    addItem(s, "基本工资", "");
    addItem(s, "扣款", "");
    addItem(s, "备注", "", 0, 1);
    addItem(s, "岗位津贴", "iif([Duty]='经理', 500, 200)");
    addItem(s, "工龄工资", "[AgeOfWork]*10");
    addItem(s, "绩效", "基本工资*10%");
    addItem(s, "计件", "[Jijian]");
    addItem(s, "应发", "基本工资+岗位津贴\r\n+工龄工资+绩效+计件-扣款", 2, 0, true);
    addItem(s, "日薪", "8326*8/100");
    addItem(s, "比例", "100/(扣款+50)", 0);
    addItem(s, "说明", "'备注'", 0, 1);
    addItem(s, "溢出", "power(10, 扣款*5)", 0);
    exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(1, 2024, 5, '五月', 0)");
    addEmployee(1, "张三", "经理", QDateTime(QDate(2020, 3, 1), QTime()), 123.45);
    addEmployee(2, "李四", "工人", QVariant(), QVariant());
    addEmployee(3, "王五", "工人", QDateTime(QDate(2023, 7, 1), QTime()), 10.0);
    auto input = [&](int row, const QString &label, const QVariant &v) {
        exec(QStringLiteral("update gz_accoutable1 set %1=:v where Id=:Id").arg(s.field(label)),
             {DBParam("v", v), DBParam("Id", row)});
    };
    input(1, "基本工资", 5000.0);
    input(1, "扣款", -50.0);
    input(1, "备注", QStringLiteral("A'||(select max(Id) from gz_account)||'"));
    input(2, "基本工资", 3000.5);
    input(2, "扣款", 100.0);
    input(2, "备注", QStringLiteral("好"));
    input(3, "基本工资", 4321.25);
    s.month.Id = 1;
    return s;
}

// The shown value of an item in a row (the calculated one for a formula).
QVariant shown(TgzAccountableSet &set, int row, const QString &name)
{
    return set.DataSet()->Value(row, set.FieldByName(name));
}

} // namespace

class TestGzAccountable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void workedSheet()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        QCOMPARE(set.RecordCount(), 3);
        auto c = [&](int row, const QString &label) { return shown(set, row, s.field(label) + "c"); };

        // Row 0: 张三, manager, five years, a negative deduction after a minus.
        QCOMPARE(shown(set, 0, "AgeOfWork").toInt(), 5);
        QCOMPARE(c(0, "岗位津贴").toDouble(), 500.0);
        QCOMPARE(c(0, "工龄工资").toDouble(), 50.0);
        QCOMPARE(c(0, "绩效").toDouble(), 500.0);
        QCOMPARE(c(0, "计件").toDouble(), 123.45);
        QCOMPARE(c(0, "应发").toDouble(), 6223.45);
        QCOMPARE(c(0, "日薪").toDouble(), 666.08);
        QVERIFY(c(0, "比例").isNull());        // 100/0
        QVERIFY(c(0, "说明").isNull());        // the typed text is refused
        QVERIFY(c(0, "溢出").isNull());         // 1e-250 is "0" with 0 decimals: cleared
        // Row 1: no join date, no piece-rate wage; 0.67 with 0 decimals is 1.
        QVERIFY(shown(set, 1, "AgeOfWork").isNull());
        QCOMPARE(c(1, "工龄工资").toDouble(), 0.0);   // 0 with 2 decimals stays
        QVERIFY(!c(1, "工龄工资").isNull());
        QCOMPARE(c(1, "绩效").toDouble(), 300.05);
        QCOMPARE(c(1, "应发").toDouble(), 3400.55);
        QCOMPARE(c(1, "比例").toDouble(), 1.0);
        QCOMPARE(c(1, "说明").toString(), QStringLiteral("好"));
        QVERIFY(c(1, "溢出").isNull());         // 10^500
        // Row 2: 4321.25*10/100 is exactly 432.125, which rounds up.
        QCOMPARE(c(2, "绩效").toDouble(), 432.13);
        QCOMPARE(c(2, "应发").toDouble(), 4983.38);
        QCOMPARE(c(2, "比例").toDouble(), 2.0);
        QVERIFY(c(2, "说明").isNull());         // "0" is cleared
        QCOMPARE(c(2, "溢出").toDouble(), 1.0);

        // Each failing cell once, in one message.
        QCOMPARE(set.CalcErrors().size(), 3);
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(sink.lastText().contains(QStringLiteral("张三 的 \"说明\": 公式错误: 不认识 \"select\"")));
        QVERIFY(sink.lastText().contains(QStringLiteral("张三 的 \"比例\"")));
        QVERIFY(sink.lastText().contains(QStringLiteral("李四 的 \"溢出\"")));

        // A text where a number is due is refused for its row only.
        exec(QStringLiteral("update gz_accountfields set FieldFormula='''x''' where Id=%1").arg(s.ids.value("日薪")));
        TgzAccountableSet textual(s.account);
        textual.OpenRows(s.month, QString(), false);
        QVERIFY(shown(textual, 0, s.field("日薪") + "c").isNull());
        QVERIFY(sink.lastText().contains(QStringLiteral("\"日薪\": 数字型项目的公式结果必须是数字")));
        sink.clear();

        // Moving through the rows runs no statement.
        const qint64 before = gDatabase->StatementCount();
        double sum = 0;
        for (set.First(); !set.Eof(); set.Next())
            sum += set.FieldByName(s.field("应发") + "c")->AsFloat();
        QCOMPARE(gDatabase->StatementCount(), before);
        QCOMPARE(sum, 6223.45 + 3400.55 + 4983.38);

        // An edit works its row out again, and only its row.
        set.SetValue(1, s.field("扣款"), -30.0);
        QCOMPARE(c(1, "应发").toDouble(), 3530.55);
        QCOMPARE(c(1, "比例").toDouble(), 5.0);
        QCOMPARE(c(0, "应发").toDouble(), 6223.45);
        QVERIFY(!set.CalcErrors().isEmpty());
        QVERIFY_THROWS_EXCEPTION(EError, set.SetValue(1, "EmpName", "x"));
        QVERIFY_THROWS_EXCEPTION(EError, set.SetValue(1, s.field("应发") + "c", 1.0));
        set.SetValue(0, "MonthPayment", 6000.0);

        // Saving writes the items, the gross total and the net pay.
        int progress = 0;
        set.OnProgress = [&](int count, int position) {
            QCOMPARE(count, 3);
            progress = position;
        };
        set.SaveValues();
        QCOMPARE(progress, 3);
        auto stored = [&](int id, const QString &label) {
            return scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=:Id").arg(s.field(label)), {DBParam("Id", id)});
        };
        QCOMPARE(stored(1, "应发").toDouble(), 6223.45);
        QCOMPARE(stored(2, "扣款").toDouble(), -30.0);
        QCOMPARE(stored(2, "应发").toDouble(), 3530.55);
        QCOMPARE(stored(3, "绩效").toDouble(), 432.13);
        QVERIFY(stored(1, "比例").isNull());
        QCOMPARE(stored(2, "说明").toString(), QStringLiteral("好"));
        QCOMPARE(scalar("select MonthTotal from gz_monthemp where Id=3").toDouble(), 4983.38);
        QCOMPARE(scalar("select MonthPayment from gz_monthemp where Id=1").toDouble(), 6000.0);
        QCOMPARE(scalar("select sum(MonthTotal) from gz_monthemp").toDouble(), 6223.45 + 3530.55 + 4983.38);

        // Stored values shown as they are; an edit changes no calculated value.
        TgzAccountableSet stored2(s.account);
        stored2.OpenRows(s.month, QString(), true);
        QCOMPARE(shown(stored2, 1, s.field("应发") + "c").toDouble(), 3530.55);
        const qint64 beforeEdit = gDatabase->StatementCount();
        stored2.SetValue(1, s.field("基本工资"), 1.0);
        QCOMPARE(shown(stored2, 1, s.field("应发") + "c").toDouble(), 3530.55);
        QCOMPARE(gDatabase->StatementCount(), beforeEdit);

        // A sheet locked since it was opened is not written.
        RGzMonth m;
        QVERIFY(TgzMonthSet::LoadMonth(1, m));
        QVERIFY(TgzMonthSet::SetLocked(m, true));
        set.SetValue(0, s.field("基本工资"), 1.0);
        QVERIFY_THROWS_EXCEPTION(EError, set.SaveValues());
        QCOMPARE(stored(1, "基本工资").toDouble(), 5000.0);
    }

    // An edit works out again only the items that read the edited value,
    // directly or through other items, and runs no statement.
    void dependants()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        const QStringList calculated{"岗位津贴", "工龄工资", "绩效", "计件", "应发", "日薪", "比例", "说明", "溢出"};
        TDataSet *ds = set.DataSet();
        auto field = [&](const QString &label) { return set.FieldByName(s.field(label) + "c"); };
        // Every calculated cell of 王五 holds a value no formula gives.
        auto mark = [&] {
            ds->SetRecNo(2);
            ds->Edit();
            for (const QString &label : calculated)
                field(label)->SetValue(label == "说明" ? QVariant("x") : QVariant(-1.0));
            ds->Post();
        };
        auto marked = [&] {
            QStringList out;
            for (const QString &label : calculated) {
                const QVariant v = ds->Value(2, field(label));
                if (v == QVariant(-1.0) || v == QVariant("x"))
                    out << label;
            }
            return out;
        };
        mark();
        const qint64 before = gDatabase->StatementCount();
        set.SetValue(2, s.field("扣款"), 10.0);
        QCOMPARE(gDatabase->StatementCount(), before);
        QCOMPARE(marked(), (QStringList{"岗位津贴", "工龄工资", "绩效", "计件", "日薪", "说明"}));
        QCOMPARE(ds->Value(2, field("比例")).toDouble(), 2.0);   // 100/60 with 0 decimals
        QVERIFY(ds->Value(2, field("溢出")).toDouble() > 1e49);

        // Through another item: the pay feeds the bonus, both feed the total.
        mark();
        set.SetValue(2, s.field("基本工资"), 5000.0);
        QCOMPARE(marked(), (QStringList{"岗位津贴", "工龄工资", "计件", "日薪", "比例", "说明", "溢出"}));
        QCOMPARE(ds->Value(2, field("绩效")).toDouble(), 500.0);
        // The total reads the items left alone as they stand (marked -1).
        QCOMPARE(ds->Value(2, field("应发")).toDouble(), 5000.0 - 1 - 1 + 500 - 1 - 10);

        // A text item read inside a quoted text.
        mark();
        set.SetValue(2, s.field("备注"), QStringLiteral("优"));
        QCOMPARE(marked().size(), calculated.size() - 1);
        QCOMPARE(ds->Value(2, field("说明")).toString(), QStringLiteral("优"));

        // Nothing changed, nothing worked out; other rows are left alone.
        mark();
        set.CalcRow(2);
        QCOMPARE(marked().size(), calculated.size());
        QCOMPARE(ds->Value(1, field("应发")).toDouble(), 3400.55);
        QCOMPARE(gDatabase->StatementCount(), before);
    }

    void filters()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, "01", false, 0, "工人", "正式");
        QCOMPARE(set.RecordCount(), 2);
        set.OpenRows(s.month, "02", false);
        QCOMPARE(set.RecordCount(), 0);
        set.OpenRows(s.month, "0_", false);   // a code, not a pattern
        QCOMPARE(set.RecordCount(), 0);
        set.OpenRows(s.month, QString(), false, 0, "x' or '1'='1");
        QCOMPARE(set.RecordCount(), 0);
        set.OpenRows(RGzMonth(), QString(), false, 3);
        QCOMPARE(set.RecordCount(), 1);
        // Across sheets only those the operator may see: none for an
        // operator without departments, the sheet's for one who has its.
        gOperator.LoginId = QStringLiteral("wang");
        set.OpenRows(RGzMonth(), QString(), false, 3);
        QCOMPARE(set.RecordCount(), 0);
        gDatabase->Execute("update gz_month set DeptId=1 where Id=:M", {DBParam("M", s.month.Id)});
        gDatabase->Execute("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'wang', 1)");
        set.OpenRows(RGzMonth(), QString(), false, 3);
        QCOMPARE(set.RecordCount(), 1);
        gOperator.LoginId = QStringLiteral("sa");
        QVERIFY(set.IsFixedField("EmpName"));
        QVERIFY(set.IsFixedField(s.field("应发") + "c"));
        QVERIFY(!set.IsFixedField(s.field("基本工资")));
        QCOMPARE(set.FieldByName(s.field("应发"))->DisplayLabel(), QStringLiteral("应发物理"));
        QVERIFY(!set.FieldByName(s.field("应发"))->Visible());
    }

    void pieceRateAndRemoval()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        auto jijian = [](int id, const QDateTime &when, int qty, double price) {
            exec("insert into gz_jijians(Id, BizDate, EmpId, BizQty, Price) values(:Id, :D, 1, :Q, :P)",
                 {DBParam("Id", id), DBParam("D", when), DBParam("Q", qty), DBParam("P", price)});
        };
        jijian(1, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), 10, 1.5);
        jijian(2, QDateTime(QDate(2024, 5, 31), QTime(18, 0)), 4, 2.25);
        jijian(3, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 100, 1.0);   // next month
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        for (int pass = 0; pass < 2; ++pass) {   // twice: the sum, not doubled
            set.ImportJijian();
            QCOMPARE(shown(set, 0, "Jijian").toDouble(), 24.0);
            QCOMPARE(shown(set, 0, s.field("计件") + "c").toDouble(), 24.0);
            QCOMPARE(shown(set, 1, "Jijian").toDouble(), 0.0);
            QCOMPARE(scalar("select Jijian from gz_monthemp where Id=1").toDouble(), 24.0);
            QCOMPARE(scalar("select Jijian from gz_monthemp where Id=3").toDouble(), 0.0);
        }

        QVERIFY(!set.RemoveRow(99));
        QCOMPARE(set.RecordCount(), 3);
        QVERIFY(set.RemoveRow(2));
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(scalar("select count(*) from gz_accoutable1 where Id=2").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_monthemp where Id=2").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_monthemp").toInt(), 2);
    }

    void importFromSpreadsheet()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        sink.clear();
        auto write = [](const QString &name, const QString &text) {
            const QString path = TestDb::tempDir() + "/" + name;
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(text.toUtf8());
            return path;
        };
        // By code: values, an empty cell, a cell that is no number, an
        // unknown code, and columns that must not be written.
        const QString byCode = write("bycode.csv",
            "档案号,姓名,基本工资,扣款,应发物理,实发,计件工资,应发\n"
            "A1,别名,6000,,999,5500,777,1\n"
            "A2,李四,abc,10,,3000,777,1\n"
            "A9,无名,1,1,1,1,1,1\n");
        TgzAccountableSet::RImportResult r = set.ImportExcel(byCode);
        QCOMPARE(r.Rows, 2);
        QCOMPARE(r.NotFound, QStringList{"A9"});
        QCOMPARE(r.BadCells, QStringList{"A2: 基本工资"});
        QCOMPARE(shown(set, 0, s.field("基本工资")).toDouble(), 6000.0);
        QVERIFY(shown(set, 0, s.field("扣款")).isNull());
        QCOMPARE(shown(set, 0, s.field("应发")).toDouble(), 999.0);            // the stored value
        QCOMPARE(shown(set, 0, s.field("应发") + "c").toDouble(), 6000 + 500 + 50 + 600 + 123.45);
        QCOMPARE(shown(set, 0, "MonthPayment").toDouble(), 5500.0);
        QCOMPARE(shown(set, 0, "EmpName").toString(), QStringLiteral("张三"));   // fixed
        QCOMPARE(shown(set, 0, "Jijian").toDouble(), 123.45);                    // fixed
        QCOMPARE(shown(set, 1, s.field("基本工资")).toDouble(), 3000.5);
        QCOMPARE(shown(set, 1, s.field("扣款")).toDouble(), 10.0);
        // The rows' own calculation failures, then the import's problems.
        QCOMPARE(sink.messages().size(), 2);
        QVERIFY(sink.lastText().contains(QStringLiteral("以下单元格不是数字, 没有导入: A2: 基本工资")));
        // Nothing written yet.
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=1").arg(s.field("基本工资"))).toDouble(), 5000.0);

        // By name: a name twice in the sheet, a name on two rows of the sheet set.
        exec("update employee set Name='王五' where Id=2");
        set.OpenRows(s.month, QString(), false);
        const QString byName = write("byname.csv", "姓名,基本工资\n张三,1\n张三,2\n王五,5\n");
        r = set.ImportExcel(byName);
        QCOMPARE(r.Rows, 0);
        QCOMPARE(r.Ambiguous, (QStringList{"张三", "王五"}));
        QCOMPARE(shown(set, 0, s.field("基本工资")).toDouble(), 5000.0);

        // Without a key column nothing happens.
        r = set.ImportExcel(write("nokey.csv", "编号,基本工资\n1,2\n"));
        QCOMPARE(r.Rows, 0);
        QVERIFY(r.NotFound.isEmpty());
    }

    void saveStopsAtFailure()
    {
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        set.SetValue(0, s.field("基本工资"), 7000.0);
        set.SetValue(1, s.field("基本工资"), 7000.0);
        set.SetValue(2, s.field("基本工资"), 9000.0);
        // The second row breaks a rule the database keeps.
        exec(QStringLiteral("create unique index ix_test_basic on gz_accoutable1(%1)").arg(s.field("基本工资")));
        QString why;
        try {
            set.SaveValues();
        } catch (const EError &e) {
            why = e.text();
        }
        QVERIFY2(why.startsWith(QStringLiteral("保存 李四 的工资时出错:\r\n")), qPrintable(why));
        auto basic = [&](int id) {
            return scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=:Id").arg(s.field("基本工资")), {DBParam("Id", id)}).toDouble();
        };
        QCOMPARE(basic(1), 7000.0);   // written before the failure
        QCOMPARE(basic(2), 3000.5);   // undone
        QCOMPARE(basic(3), 4321.25);  // not reached
        QCOMPARE(scalar("select MonthTotal from gz_monthemp where Id=1").toDouble(), 8423.45);
        QVERIFY(scalar("select MonthTotal from gz_monthemp where Id=2").isNull());
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    // Two workstations on one sheet: a save writes only the cells changed in
    // its window; a cell changed on both asks which value stays.
    void otherWorkstationsChangesKept_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("basic");
        QTest::newRow("keep mine") << int(MsgResult::Yes) << 4500.0;
        QTest::newRow("take theirs") << int(MsgResult::No) << 4000.0;
    }
    void otherWorkstationsChangesKept()
    {
        QFETCH(int, answer);
        QFETCH(double, basic);
        RecordingSink sink;
        Sheet s = makeSheet();
        TgzAccountableSet a(s.account), b(s.account);
        a.OpenRows(s.month, QString(), false);
        b.OpenRows(s.month, QString(), false);
        b.SaveValues();   // the worked-out values stored once
        a.SaveValues();
        sink.clear();
        auto stored = [&](int id, const QString &label) {
            return scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=:Id").arg(s.field(label)), {DBParam("Id", id)});
        };
        b.SetValue(0, s.field("基本工资"), 9999.0);
        b.SetValue(2, s.field("基本工资"), 4000.0);
        b.SaveValues();
        a.SetValue(1, s.field("基本工资"), 3100.0);
        a.SetValue(2, s.field("基本工资"), 4500.0);
        sink.answer(MsgResult(answer));
        a.SaveValues();

        QCOMPARE(sink.texts(), QStringList{QStringLiteral(
            "\r\n以下工资数据在您读取后已被其他工作站修改:\r\n王五 的 \"基本工资\": 您改为 4500, 其他工作站改为 4000\r\n\r\n"
            "是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t")});
        QCOMPARE(stored(1, "基本工资").toDouble(), 9999.0);   // not overwritten with 5000
        QCOMPARE(stored(2, "基本工资").toDouble(), 3100.0);
        QCOMPARE(stored(3, "基本工资").toDouble(), basic);
        // The window shows the merged inputs and works the items out from them.
        QCOMPARE(shown(a, 0, s.field("基本工资")).toDouble(), 9999.0);
        QCOMPARE(shown(a, 0, s.field("绩效") + "c").toDouble(), 999.9);
        QCOMPARE(stored(1, "绩效").toDouble(), 999.9);
        QCOMPARE(shown(a, 2, s.field("基本工资")).toDouble(), basic);
        const double gross3 = basic + 200 + 20 + basic / 10 + 10;
        QCOMPARE(scalar("select MonthTotal from gz_monthemp where Id=3").toDouble(), gross3);
        QCOMPARE(shown(a, 2, s.field("应发") + "c").toDouble(), gross3);

        // Saved again without changes: nothing asked, nothing moves.
        sink.clear();
        a.SaveValues();
        QVERIFY(sink.texts().isEmpty());
        QCOMPARE(stored(3, "基本工资").toDouble(), basic);
        // The other workstation now saves a change of another row: the values
        // this window saved stay.
        b.SetValue(1, s.field("扣款"), 1.0);
        b.SaveValues();
        QVERIFY(sink.texts().isEmpty());
        QCOMPARE(stored(2, "基本工资").toDouble(), 3100.0);
        QCOMPARE(stored(2, "扣款").toDouble(), 1.0);
        QCOMPARE(stored(3, "基本工资").toDouble(), basic);
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    // A NUL character in a text value is refused by the system before the
    // statement, the same on both engines; the stored value stays.
    void nulInAValueIsRefused()
    {
        Sheet s = makeSheet();
        TgzAccountableSet set(s.account);
        set.OpenRows(s.month, QString(), false);
        // Refused when typed through the set, and when saved after it reached
        // the rows another way (a grid cell, an import).
        const QString nul = QString(QString("a") + QChar(0) + "b");
        QStringList why;
        for (const auto &step : std::initializer_list<std::function<void()>>{
                 [&] { set.SetValue(1, s.field("备注"), nul); },
                 [&] {
                     QCOMPARE(shown(set, 1, s.field("备注")).toString(), QStringLiteral("好"));
                     TDataSet *rows = set.DataSet();
                     rows->SetRecNo(1);
                     rows->Edit();
                     set.FieldByName(s.field("备注"))->SetValue(nul);
                     rows->Post();
                     set.SaveValues();
                 }}) {
            try {
                step();
                why << QString();
            } catch (const EError &e) {
                why << e.text();
            }
        }
        QCOMPARE(why.size(), 2);
        QCOMPARE(why.at(0), QStringLiteral("文字中含有无效的字符(NUL),请重新输入."));
        QVERIFY2(why.at(1).endsWith(QStringLiteral("文字中含有无效的字符(NUL),请重新输入.")), qPrintable(why.at(1)));
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=2").arg(s.field("备注"))).toString(), QStringLiteral("好"));
        QCOMPARE(gDatabase->TransactionDepth(), 0);
        // The session stays usable.
        set.SetValue(1, s.field("备注"), QStringLiteral("ab"));
        set.SaveValues();
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=2").arg(s.field("备注"))).toString(), QStringLiteral("ab"));
    }
};

QTEST_GUILESS_MAIN(TestGzAccountable)
#include "tst_gzaccountable.moc"
