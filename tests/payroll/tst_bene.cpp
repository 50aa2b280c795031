// Benefit distribution: items, bills with their maker and checker, the
// refusal texts, the all-or-nothing save with details left out deleted,
// duplicates skipped, the list neighbours and the details query, on both
// engines.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "payroll/Bene.h"
#include "payroll/BeneLists.h"

#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// Department 0101 has a code that starts with 01, which the code filters below rely on. Both
// women, 李四 and 赵六, sit in 0101. Benefit item 1 already exists, so the first item saved by a test
// gets Id 2.
void company()
{
    exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    exec("insert into department(Id, Code, Name) values(2, '0101', '一车间')");
    exec("insert into department(Id, Code, Name) values(3, '02', '销售部')");
    const QList<std::tuple<int, const char *, const char *, int>> emps = {
        {1, "张三", "男", 1}, {2, "李四", "女", 2}, {3, "王五", "男", 3}, {4, "赵六", "女", 2}};
    for (const auto &[id, name, sex, dept] : emps) {
        exec("insert into employee(Id, Name, Sex) values(:Id, :Name, :Sex)",
             {DBParam("Id", id), DBParam("Name", QString::fromUtf8(name)), DBParam("Sex", QString::fromUtf8(sex))});
        exec("insert into empjoin(EmpId, Code, DutyDeptId, Joindate) values(:Id, :Code, :D, :J)",
             {DBParam("Id", id), DBParam("Code", QStringLiteral("A%1").arg(id)), DBParam("D", dept),
              DBParam("J", QDateTime(QDate(2020, 1, id), QTime()))});
    }
    // Only 李四 has a trial date; saveLoadAndDetailsLeftOut expects it back as her detail's
    // Passdate.
    exec("insert into emptrials(EmpId, TestDate) values(2, :T)", {DBParam("T", QDateTime(QDate(2020, 6, 1), QTime()))});
    exec("insert into beneitems(Id, Name) values(1, '中秋福利')");
}

// BenepayDetailFor fills the fields that come from the employee. An unknown id stops the whole run
// through qFatal rather than failing one case.
RBenepaydl detail(int emp, double fund)
{
    RBenepaydl d;
    if (!BenepayDetailFor(emp, d))
        qFatal("no employee");
    d.Fund = fund;
    return d;
}

// Each amount is 100 times the employee id, so employee 2 gets 200; the expected sums in the tests
// depend on this.
RBenepayBill bill(const QList<int> &emps)
{
    RBenepayBill b;
    b.Title = "中秋";
    b.ItemId = 1;
    b.Paydate = QDate(2024, 9, 15);
    for (int e : emps)
        b.Details << detail(e, 100 * e);
    return b;
}

// Expected text of the conflict question; %1 takes one line per conflicting field.
const QString kAsk = QStringLiteral("\r\n以下数据在您读取后已被其他工作站修改:\r\n%1\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t");
// Expected refusal when the bill, or a detail this window changed, was deleted by someone else.
QString goneText(const QString &name) { return QStringLiteral("\r\n%1在您读取后已被其他工作站删除, 不能保存.\t").arg(name); }

// "<employee> <amount> <note>" for each stored detail.
QStringList storedDetails()
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select EmpId, Fund, dlNote from benepaydl order by dlId"));
    QStringList out;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const QList<TField *> &f = rs.DataSet()->Fields();
        out << QStringLiteral("%1 %2 %3").arg(f.at(0)->AsInteger()).arg(f.at(1)->AsFloat()).arg(f.at(2)->AsString());
    }
    return out;
}

} // namespace

class TestBene : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test runs once for each engine row added here.
    void initTestCase_data() { TestDb::addEngines(); }
    // A fresh database per test, so ids start at 1 and the tests hard-code bill Id 1 and dlId 1 to
    // 3.
    void init()
    {
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
        company();
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void items()
    {
        RecordingSink sink;
        TBeneItemList list;
        list.OpenAll();
        RBeneItem r;
        // A name of spaces is refused like an empty one.
        r.Name = "  ";
        QVERIFY(!list.SaveItem(r));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n名称不能为空\t"));
        r.Name = "高温补贴";
        r.Note = "七月";
        QVERIFY(list.SaveItem(r));
        // Id 2 because company() already inserted item 1.
        QCOMPARE(r.Id, 2);
        QCOMPARE(list.RecordCount(), 2);
        QCOMPARE(list.GetRecord().Note, QStringLiteral("七月"));

        // Delete: right 55 first, then the question.
        gOperator.LoginId = QStringLiteral("clerk");
        // Rights hold comma-wrapped numbers; holding 57 does not grant 55.
        gOperator.Rights = QStringLiteral(",57,");
        sink.clear();
        QVERIFY(!list.ViewDelete());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(55).\t"));
        QCOMPARE(scalar("select count(*) from beneitems").toInt(), 2);
        gOperator.Rights = QStringLiteral(",55,");
        sink.clear();
        // The Cancel answer refuses this delete. The next call deletes, so that answer is not
        // reused.
        sink.answer(MsgResult::Cancel);
        QVERIFY(!list.ViewDelete());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要删除记录吗?\t\t"));
        QVERIFY(list.ViewDelete());
        QCOMPARE(scalar("select count(*) from beneitems").toInt(), 1);
        QCOMPARE(list.RecordCount(), 1);
        gOperator.Rights.clear();
    }

    void saveLoadAndDetailsLeftOut()
    {
        RecordingSink sink;
        RBenepayBill b = bill({1, 2, 3});
        b.DeptId = 1;
        QVERIFY(TBenepaySet::SaveBill(b));
        // The bill gets Id 1 and its details get dlId 1 to 3, so the third has dlId 3.
        QCOMPARE(b.Id, 1);
        // The maker is taken from gOperator.LoginId.
        QCOMPARE(b.Billman, QStringLiteral("sa"));
        QVERIFY(b.BillTime.toDateTime().isValid());
        QCOMPARE(b.Details.at(2).dlId, 3);

        RBenepayBill loaded;
        QVERIFY(TBenepaySet::LoadBill(1, loaded));
        QCOMPARE(loaded.ItemName, QStringLiteral("中秋福利"));
        QCOMPARE(loaded.DeptName, QStringLiteral("生产部"));
        QCOMPARE(loaded.Details.size(), 3);
        QCOMPARE(loaded.Details.at(1).EmpName, QStringLiteral("李四"));
        QCOMPARE(loaded.Details.at(1).DeptName, QStringLiteral("一车间"));
        QCOMPARE(loaded.Details.at(1).EmpSex, QStringLiteral("女"));
        QCOMPARE(loaded.Details.at(1).Passdate.toDateTime().date(), QDate(2020, 6, 1));
        QCOMPARE(loaded.Details.at(1).Fund, 200.0);
        QVERIFY(!loaded.Checked());

        // One detail left out, one changed, one added.
        loaded.Details.removeAt(0);
        loaded.Details[0].Fund = 250;
        loaded.Details << detail(4, 40);
        QVERIFY(TBenepaySet::SaveBill(loaded));
        QCOMPARE(column("select EmpId from benepaydl order by dlId"), QStringList({"2", "3", "4"}));
        QCOMPARE(scalar("select Fund from benepaydl where dlId=2").toDouble(), 250.0);

        // Every detail removed: all go.
        loaded.Details.clear();
        QVERIFY(TBenepaySet::SaveBill(loaded));
        QCOMPARE(scalar("select count(*) from benepaydl").toInt(), 0);
        QVERIFY(sink.messages().isEmpty());
        // An unknown bill id gives false.
        QVERIFY(!TBenepaySet::LoadBill(7, loaded));
    }


    // One bill open in two bill windows (as read): B saves first, then A.
    void twoWorkstations_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("fund");   // 张三's afterwards
        QTest::newRow("kept") << int(MsgResult::Yes) << 150.0;
        QTest::newRow("theirs") << int(MsgResult::No) << 120.0;
    }
    void twoWorkstations()
    {
        QFETCH(int, answer);
        QFETCH(double, fund);
        RBenepayBill made = bill({1, 2, 3});
        QVERIFY(TBenepaySet::SaveBill(made));
        RBenepayBill readA, readB;
        QVERIFY(TBenepaySet::LoadBill(made.Id, readA));
        QVERIFY(TBenepaySet::LoadBill(made.Id, readB));
        RecordingSink sink;
        // B: a new title, 张三 120, 赵六 added.
        RBenepayBill b = readB;
        b.Title = "国庆";
        b.Details[0].Fund = 120;
        b.Details << detail(4, 40);
        // The second argument is the bill as this window read it; the save compares it with both
        // the edit and the stored rows.
        QVERIFY(TBenepaySet::SaveBill(b, &readB));
        QVERIFY(sink.texts().isEmpty());
        // A: a note, 张三 150, 李四's note, 王五 removed.
        RBenepayBill a = readA;
        a.Note = "备注甲";
        a.Details[0].Fund = 150;
        a.Details[1].dlNote = "甲";
        a.Details.removeAt(2);
        sink.answer(MsgResult(answer));
        // Only 张三's amount was changed on both sides, so exactly one question appears. The rest
        // merges: B's title and 赵六 stay, and A's note, 李四's note and the removal of 王五 are
        // applied.
        QVERIFY(TBenepaySet::SaveBill(a, &readA));
        QCOMPARE(sink.texts(), QStringList{kAsk.arg("福利单据1号 张三 的 \"金额\": 您改为 150, 其他工作站改为 120")});
        QCOMPARE(scalar("select Title from benepay where Id=1").toString(), QString("国庆"));
        QCOMPARE(scalar("select Note from benepay where Id=1").toString(), QString("备注甲"));
        QCOMPARE(storedDetails(), QStringList({QString("1 %1 ").arg(fund), "2 200 甲", "4 40 "}));
        // A's bill is what is stored now.
        QCOMPARE(a.Title, QString("国庆"));
        QCOMPARE(a.Details.size(), 3);
        QCOMPARE(a.Details.at(0).Fund, fund);
        QCOMPARE(a.Details.at(2).EmpName, QString("赵六"));
    }

    // Deleted meanwhile: the bill, or a detail this window changed; a
    // detail removed elsewhere that this window left alone stays removed.
    void deletedMeanwhile()
    {
        RBenepayBill made = bill({1, 2});
        QVERIFY(TBenepaySet::SaveBill(made));
        RBenepayBill read;
        QVERIFY(TBenepaySet::LoadBill(made.Id, read));
        RecordingSink sink;
        exec("delete from benepaydl where EmpId=1");
        RBenepayBill a = read;
        a.Details[0].Fund = 5;
        // The detail of employee 1 was deleted elsewhere and this window changed it, so the save
        // is refused with the gone text.
        QVERIFY(!TBenepaySet::SaveBill(a, &read));
        QCOMPARE(sink.texts(), QStringList{goneText("福利单据1号 张三")});
        sink.clear();
        // This time employee 1's detail is left as read, so it stays deleted and no message
        // appears. a comes back with the one stored detail.
        a = read;
        a.Details[1].Fund = 6;
        QVERIFY(TBenepaySet::SaveBill(a, &read));
        QVERIFY(sink.texts().isEmpty());
        QCOMPARE(storedDetails(), QStringList({"2 6 "}));
        QCOMPARE(a.Details.size(), 1);

        QVERIFY(TBenepaySet::LoadBill(made.Id, read));
        // With the bill itself gone, any change is refused, and the message names only the bill.
        exec("delete from benepaydl");
        exec("delete from benepay");
        a = read;
        a.Title = "改";
        QVERIFY(!TBenepaySet::SaveBill(a, &read));
        QCOMPARE(sink.texts(), QStringList{goneText("福利单据1号")});
        QCOMPARE(scalar("select count(*) from benepay").toInt(), 0);
    }

    // The history of bills: the master row field by field, details added or
    // removed as one row per bill, changed details field by field, check and
    // uncheck, delete.
    void billHistory()
    {
        RBenepayBill b = bill({1, 2, 3});
        QVERIFY(TBenepaySet::SaveBill(b));
        // coalesce turns null fields into empty text, hence the two spaces in "审核 benepay  >".
        auto rows = [] {
            return column("select Action || ' ' || TableName || ' ' || coalesce(FieldName, '') || ' ' || "
                          "coalesce(OldValue, '') || '>' || coalesce(NewValue, '') from changelog "
                          "where TableName in ('benepay', 'benepaydl') order by Id");
        };
        // Added or removed details are logged as one count row per bill, e.g. ">3条" for three new
        // details.
        QVERIFY(rows().contains("新增 benepay 名称 >中秋"));
        QVERIFY(rows().contains("新增 benepaydl 明细 >3条"));
        // Cleared between steps so each comparison sees only that step's rows.
        exec("delete from changelog");
        RBenepayBill read;
        QVERIFY(TBenepaySet::LoadBill(b.Id, read));
        RBenepayBill a = read;
        a.Title = "国庆";
        a.Details[1].Fund = 222;
        a.Details.removeAt(0);
        QVERIFY(TBenepaySet::SaveBill(a, &read));
        // Master fields come first, then the detail count row, then the changed detail fields.
        QCOMPARE(rows(), QStringList({"修改 benepay 名称 中秋>国庆", "删除 benepaydl 明细 >1条", "修改 benepaydl 金额 200>222"}));
        exec("delete from changelog");
        QVERIFY(TBenepaySet::ToggleCheck(a));
        QVERIFY(TBenepaySet::ToggleCheck(a));
        QCOMPARE(rows(), QStringList({"审核 benepay  >", "反审 benepay  >"}));
        exec("delete from changelog");
        QVERIFY(TBenepaySet::DeleteBill(a));
        QVERIFY(rows().contains("删除 benepay 名称 国庆>"));
        QVERIFY(rows().contains("删除 benepaydl 明细 >2条"));
    }

    void allOrNothing()
    {
        RecordingSink sink;
        RBenepayBill b = bill({1, 2});
        QVERIFY(TBenepaySet::SaveBill(b));
        // A detail that belongs to another bill meanwhile: the save stops
        // and nothing of it stays, the title included.
        exec("update benepaydl set MastId=99 where dlId=2");
        RBenepayBill changed = b;
        changed.Title = "改过";
        changed.Details[0].Fund = 1;
        QVERIFY(!TBenepaySet::SaveBill(changed));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n细表保存未返回正确标识,单据可能已被其他用户修改,请重新打开单据.\t"));
        QCOMPARE(scalar("select Title from benepay where Id=1").toString(), QStringLiteral("中秋"));
        QCOMPARE(scalar("select Fund from benepaydl where dlId=1").toDouble(), 100.0);
        // A failed save leaves the bill's Id as it was.
        QCOMPARE(changed.Id, b.Id);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("saveText");
        QTest::addColumn<QString>("deleteText");
        QTest::newRow("not the maker") << "update benepay set Billman='wang'"
                                       << "操作员sa不是单据的编制人wang,不允许修改."
                                       << "操作员sa不是单据的编制人wang,不允许删除.";
        QTest::newRow("checked") << "update benepay set Checkman='li', CheckTime=:T"
                                 << "单据已经被用户li在2024-09-16 08:30:00时审核."
                                 << "单据已经被其他用户li审核,不允许删除.";
        QTest::newRow("deleted") << "delete from benepay" << "单据已经被删除." << "记录已经被其他用户删除.";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, saveText);
        QFETCH(QString, deleteText);
        RecordingSink sink;
        RBenepayBill b = bill({1, 2});
        QVERIFY(TBenepaySet::SaveBill(b));
        TDBParameters p;
        // Only the checked row binds :T.
        if (setup.contains(":T"))
            p << DBParam("T", QDateTime(QDate(2024, 9, 16), QTime(8, 30)));
        exec(setup, p);
        // Counted after the setup, because deleting the bill leaves its details in place. Neither
        // the refused save nor the refused delete may change this count.
        const int details = scalar("select count(*) from benepaydl").toInt();
        RBenepayBill changed = b;
        changed.Details.removeAt(0);
        QVERIFY(!TBenepaySet::SaveBill(changed));
        QCOMPARE(sink.lastText(), "\r\n" + saveText + "\t");
        QVERIFY(!TBenepaySet::DeleteBill(b));
        QCOMPARE(sink.lastText(), "\r\n" + deleteText + "\t");
        QCOMPARE(scalar("select count(*) from benepaydl").toInt(), details);
    }

    void deleteErrorShown()
    {
        RecordingSink sink;
        RBenepayBill b = bill({1});
        QVERIFY(TBenepaySet::SaveBill(b));
        // Dropping the detail table makes the delete fail inside. The database error, which names
        // the table, must reach the sink, and the master row must stay.
        exec("drop table benepaydl");
        QVERIFY(!TBenepaySet::DeleteBill(b));
        QVERIFY2(sink.lastText().startsWith("\r\n") && sink.lastText().contains("benepaydl"), qPrintable(sink.lastText()));
        QCOMPARE(scalar("select count(*) from benepay").toInt(), 1);
    }

    void checkAndUncheck()
    {
        RecordingSink sink;
        RBenepayBill b = bill({1});
        QVERIFY(TBenepaySet::SaveBill(b));
        TBenepayList list;
        list.OpenBills();
        gOperator.LoginId = QStringLiteral("li");
        // Check toggles: here it checks as li, and the open list row is updated as well.
        QVERIFY(list.Check(b));
        QCOMPARE(b.Checkman, QStringLiteral("li"));
        QVERIFY(b.Checked());
        QCOMPARE(scalar("select Checkman from benepay").toString(), QStringLiteral("li"));
        QCOMPARE(list.FieldByName("Checkman")->AsString(), QStringLiteral("li"));

        // Only the checker unchecks.
        gOperator.LoginId = QStringLiteral("sa");
        QVERIFY(!list.Check(b));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n您不是单据审核人,不能取消审核该单据\t"));
        // Unchecked at another workstation meanwhile: not overwritten.
        gOperator.LoginId = QStringLiteral("li");
        exec("update benepay set Checkman=null, CheckTime=null");
        RBenepayBill stale = b;
        // stale still shows li's check while the row is unchecked, so the toggle is refused
        // instead of unchecking a second time.
        QVERIFY(!TBenepaySet::ToggleCheck(stale));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n单据已经被其他用户修改或删除,请重新打开单据.\t"));
        // Checked again by li, so b matches the row and the next Check unchecks it.
        exec("update benepay set Checkman='li', CheckTime=:T", {DBParam("T", QDateTime(QDate(2024, 1, 1), QTime()))});
        QVERIFY(list.Check(b));
        QVERIFY(!b.Checked());
        QVERIFY(scalar("select CheckTime from benepay").isNull());
        QCOMPARE(list.FieldByName("Checkman")->AsString(), QString());
        // Unchecked again, the maker deletes it.
        gOperator.LoginId = QStringLiteral("sa");
        QVERIFY(list.Delete(b));
        QCOMPARE(list.RecordCount(), 0);
        QCOMPARE(scalar("select count(*) from benepaydl").toInt(), 0);
    }

    void listNeighboursAndRows()
    {
        RecordingSink sink;
        TBenepayList list;
        list.OpenBills();
        // On an empty list Next(0) gives 0.
        QCOMPARE(list.Next(0), 0);
        for (int i = 0; i < 3; ++i) {
            RBenepayBill b = bill({1});
            b.Title = QStringLiteral("第%1张").arg(i + 1);
            QVERIFY(list.Save(b));
        }
        QCOMPARE(list.RecordCount(), 3);
        // Prior and Next give the neighbouring ids and stop at the ends: Prior(1) stays 1 and
        // Next(3) stays 3.
        QCOMPARE(list.Prior(2), 1);
        QCOMPARE(list.Prior(1), 1);
        QCOMPARE(list.Next(2), 3);
        QCOMPARE(list.Next(3), 3);
        // Paydate1 is a lower bound: 2024-09-16 excludes all three bills dated 09-15, and
        // OpenBills returns the row count.
        list.Where()->Paydate1Fld()->SetAsDateTime(QDateTime(QDate(2024, 9, 16), QTime()));
        QCOMPARE(list.OpenBills(), 0);
        list.Where()->Clear();
        list.Where()->IdFld()->SetAsInteger(2);
        QCOMPARE(list.OpenBills(), 1);
        QCOMPARE(list.FieldByName("ItemName")->AsString(), QStringLiteral("中秋福利"));
    }

    void detailsOfTheBill()
    {
        TBenepaydlSet set;
        QVERIFY(set.AddDetail(detail(1, 0)));
        QVERIFY(set.AddDetail(detail(2, 0)));
        // A second detail for employee 1 is refused whatever its amount.
        QVERIFY(!set.AddDetail(detail(1, 5)));
        QCOMPARE(set.GetDetails().size(), 2);
        QCOMPARE(set.GetDetails().at(1).DeptName, QStringLiteral("一车间"));

        // By sex and department, duplicates skipped.
        const QList<int> women = BenepayEmployees(QStringLiteral("女"), QStringLiteral("01"));
        QCOMPARE(women, QList<int>({2, 4}));
        int added = 0;
        for (int e : women)
            added += set.AddDetail(detail(e, 0)) ? 1 : 0;
        // 李四 is already present, so only 赵六 is added.
        QCOMPARE(added, 1);
        QCOMPARE(BenepayEmployees(QString(), QString()).size(), 4);
        QCOMPARE(BenepayEmployees(QStringLiteral("男"), QStringLiteral("0101")), QList<int>());
        RBenepaydl none;
        QVERIFY(!BenepayDetailFor(99, none));
    }

    void detailsQuery()
    {
        RecordingSink sink;
        RBenepayBill a = bill({1, 2});
        a.DeptId = 2;
        QVERIFY(TBenepaySet::SaveBill(a));
        RBenepayBill b = bill({2, 3});
        b.Paydate = QDate(2024, 10, 1);
        b.DeptId = 3;
        QVERIFY(TBenepaySet::SaveBill(b));
        TBenepayDetails q;
        auto funds = [&] {
            q.OpenDetails();
            QStringList out;
            for (q.First(); !q.Eof(); q.Next())
                out << q.FieldByName("Fund")->AsString();
            return out.join(',');
        };
        // Bill a's details come first (100, 200), then bill b's (200, 300).
        QCOMPARE(funds(), QStringLiteral("100,200,200,300"));
        q.First();
        QCOMPARE(q.FieldByName("EmpName")->AsString(), QStringLiteral("张三"));
        QCOMPARE(q.FieldByName("Title")->AsString(), QStringLiteral("中秋"));
        // Matches by the bill's department code: a's 0101 starts with 01, b's 02 does not.
        q.Where()->DeptCodeFld()->SetAsString("01");
        QCOMPARE(funds(), QStringLiteral("100,200"));
        q.Where()->Clear();
        q.Where()->EmpIdFld()->SetAsInteger(2);
        QCOMPARE(funds(), QStringLiteral("200,200"));
        // The EmpId filter is still set, and 09-20 leaves only bill b, dated 10-01.
        q.Where()->Paydate1Fld()->SetAsDateTime(QDateTime(QDate(2024, 9, 20), QTime()));
        QCOMPARE(funds(), QStringLiteral("200"));
        q.Where()->Clear();
        // There is no item 5, so the list is empty and join gives an empty string.
        q.Where()->ItemIdFld()->SetAsInteger(5);
        QCOMPARE(funds(), QString());
    }
};

QTEST_GUILESS_MAIN(TestBene)
#include "tst_bene.moc"
