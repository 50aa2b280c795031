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
    exec("insert into emptrials(EmpId, TestDate) values(2, :T)", {DBParam("T", QDateTime(QDate(2020, 6, 1), QTime()))});
    exec("insert into beneitems(Id, Name) values(1, '中秋福利')");
}

RBenepaydl detail(int emp, double fund)
{
    RBenepaydl d;
    if (!BenepayDetailFor(emp, d))
        qFatal("no employee");
    d.Fund = fund;
    return d;
}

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

} // namespace

class TestBene : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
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
        r.Name = "  ";
        QVERIFY(!list.SaveItem(r));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n名称不能为空\t"));
        r.Name = "高温补贴";
        r.Note = "七月";
        QVERIFY(list.SaveItem(r));
        QCOMPARE(r.Id, 2);
        QCOMPARE(list.RecordCount(), 2);
        QCOMPARE(list.GetRecord().Note, QStringLiteral("七月"));

        // Delete: right 55 first, then the question.
        gOperator.LoginId = QStringLiteral("clerk");
        gOperator.Rights = QStringLiteral(",57,");
        sink.clear();
        QVERIFY(!list.ViewDelete());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(55).\t"));
        QCOMPARE(scalar("select count(*) from beneitems").toInt(), 2);
        gOperator.Rights = QStringLiteral(",55,");
        sink.clear();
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
        QCOMPARE(b.Id, 1);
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
        QVERIFY(!TBenepaySet::LoadBill(7, loaded));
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
        if (setup.contains(":T"))
            p << DBParam("T", QDateTime(QDate(2024, 9, 16), QTime(8, 30)));
        exec(setup, p);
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
        QVERIFY(!TBenepaySet::ToggleCheck(stale));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n单据已经被其他用户修改或删除,请重新打开单据.\t"));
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
        QCOMPARE(list.Next(0), 0);
        for (int i = 0; i < 3; ++i) {
            RBenepayBill b = bill({1});
            b.Title = QStringLiteral("第%1张").arg(i + 1);
            QVERIFY(list.Save(b));
        }
        QCOMPARE(list.RecordCount(), 3);
        QCOMPARE(list.Prior(2), 1);
        QCOMPARE(list.Prior(1), 1);
        QCOMPARE(list.Next(2), 3);
        QCOMPARE(list.Next(3), 3);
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
        QVERIFY(!set.AddDetail(detail(1, 5)));
        QCOMPARE(set.GetDetails().size(), 2);
        QCOMPARE(set.GetDetails().at(1).DeptName, QStringLiteral("一车间"));

        // By sex and department, duplicates skipped.
        const QList<int> women = BenepayEmployees(QStringLiteral("女"), QStringLiteral("01"));
        QCOMPARE(women, QList<int>({2, 4}));
        int added = 0;
        for (int e : women)
            added += set.AddDetail(detail(e, 0)) ? 1 : 0;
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
        QCOMPARE(funds(), QStringLiteral("100,200,200,300"));
        q.First();
        QCOMPARE(q.FieldByName("EmpName")->AsString(), QStringLiteral("张三"));
        QCOMPARE(q.FieldByName("Title")->AsString(), QStringLiteral("中秋"));
        q.Where()->DeptCodeFld()->SetAsString("01");
        QCOMPARE(funds(), QStringLiteral("100,200"));
        q.Where()->Clear();
        q.Where()->EmpIdFld()->SetAsInteger(2);
        QCOMPARE(funds(), QStringLiteral("200,200"));
        q.Where()->Paydate1Fld()->SetAsDateTime(QDateTime(QDate(2024, 9, 20), QTime()));
        QCOMPARE(funds(), QStringLiteral("200"));
        q.Where()->Clear();
        q.Where()->ItemIdFld()->SetAsInteger(5);
        QCOMPARE(funds(), QString());
    }
};

QTEST_GUILESS_MAIN(TestBene)
#include "tst_bene.moc"
