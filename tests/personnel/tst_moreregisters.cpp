// Recruitment, training and items: update-or-insert applications, course
// costs, participation listing and printing, item return states and
// reminder weeks, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/Clock.h"
#include "data/DataClass.h"
#include "personnel/Items.h"
#include "personnel/Recruitment.h"
#include "personnel/Training.h"

#include <QTest>

using namespace PersonnelTest;

namespace {

// Writes both the employee row and its employment row with a duty department. The training listing
// below leaves out employees who lack the second row, so tests that want a listed employee use
// this helper.
void addEmployee(int id, const QString &name, const QString &code, int deptId = 1)
{
    insertRow("employee", {{"Id", id}, {"Name", name}});
    insertRow("empjoin", {{"EmpId", id}, {"Code", code}, {"DutyDeptId", deptId}});
}

// Midnight of the given date, used for date columns written as raw rows.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Walks a searched set from its first row to its end and joins one column of every row with
// commas, for example "2,5". The set's cursor is left at the end. Any set type with
// First/Eof/Next/FieldByName fits.
template <class Set>
QString ids(Set &set, const QString &key = QStringLiteral("Id"))
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.FieldByName(key)->AsString();
    return out.join(',');
}

} // namespace

class TestMoreRegisters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test below runs once for each engine that TestDb::addEngines registers.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Each test starts on a new database, so ids handed out by saves start again at 1.
        TestDb::openFresh();
        loginAs();
        addDepartment(1, "01", "生产部");
        addDepartment(2, "02", "销售部");
    }
    void cleanup()
    {
        // Resets the injected clock, the print handler and the login, so one test's setup cannot
        // reach the next test.
        SetClock({});
        ListPrintHandler() = {};
        loginAs();
    }

    void applications()
    {
        addEmployee(1, "王五", "Z1");
        RZpjob job;
        job.JobName = "焊工";
        // Zero is accepted; only a negative amount is refused, which the end of this test checks.
        job.Amount = 0;
        QVERIFY(TZpjobSet::Save(job));
        QCOMPARE(job.Id, 1);
        RZpapply a;
        a.EmpId = 1;
        a.JobId = job.Id;
        // The quote in the name checks that such a value is stored and later matched exactly as
        // given.
        a.Faceman = "赵'主管";
        QVERIFY(TZpapplySet::SaveApplication(a));
        QCOMPARE(a.Id, 1);
        a.FaceResult = "合格";
        // With Id now set, the second save updates the same application, so there is still only
        // one row.
        QVERIFY(TZpapplySet::SaveApplication(a));
        QCOMPARE(count("Zpapply"), 1);
        REmployee e;
        e.Id = 1;
        RZpapply read;
        // The application is read by employee, and the job name comes from the position it points
        // to.
        QVERIFY(TZpapplySet::ReadApplication(e, read));
        QCOMPARE(read.Id, 1);
        QCOMPARE(read.JobName, QString("焊工"));
        QCOMPARE(read.FaceResult, QString("合格"));
        TZpapplySet set;
        set.Where()->FacemanFld()->SetValue("赵'主管");
        QCOMPARE(set.Search(), 1);
        // A zero bound of the number wanted adds no condition.
        TZpjobSet jobs;
        // A bound of 0 leaves the job with Amount 0 in the result. A bound of 1 excludes it,
        // because 0 is below 1.
        jobs.Where()->Amount1Fld()->SetValue(0);
        QCOMPARE(jobs.Search(), 1);
        jobs.Where()->Amount1Fld()->SetValue(1);
        QCOMPARE(jobs.Search(), 0);
        // Deleting the position drops the application from the list.
        QVERIFY(TZpjobSet::Remove(1));
        // Once the position is gone, the application is no longer read. Its row still exists,
        // because the removal below succeeds and only then is the count 0.
        QVERIFY(!TZpapplySet::ReadApplication(e, read));
        QVERIFY(TZpapplySet::RemoveApplication(a));
        QCOMPARE(count("Zpapply"), 0);
        // A negative number wanted is refused.
        RecordingSink sink;
        // Id 0 makes this a new insert, so the amount check is applied to a fresh record.
        job.Id = 0;
        job.Amount = -1;
        QVERIFY(!TZpjobSet::Save(job));
        QCOMPARE(sink.texts(), QStringList{"\r\n需求数量不能小于0,请重新输入.\t"});
    }

    void training()
    {
        addEmployee(1, "张三", "A1", 1);
        addEmployee(2, "李四", "A2", 2);
        // Employee 3 has no employment row and takes part below only to show that it is left out
        // of the listing.
        insertRow("employee", {{"Id", 3}, {"Name", "无档案"}});
        RTrainOrgan organ;
        organ.Organization = "职业学校";
        QVERIFY(TTrainOrganSet::Save(organ));
        RTrainCourse course;
        course.CourseName = "安全生产";
        course.OrganId = organ.OrganId;
        course.CourseFund = 1234.567;
        QVERIFY(TTrainCourseSet::Save(course));
        // The fund is stored rounded to two decimals: 1234.567 becomes 1234.57.
        QCOMPARE(scalar("select CourseFund from TrainCourses").toDouble(), 1234.57);
        TTrainCourseSet courses;
        courses.Where()->CourseFund1Fld()->SetValue(1234.57);
        QCOMPARE(courses.Search(), 1);
        QCOMPARE(courses.FieldByName("OrganName")->AsString(), QString("职业学校"));
        courses.Where()->CourseFund1Fld()->SetValue(1234.571);
        // A bound of 1234.571 still finds the course stored as 1234.57, so the bound is also
        // compared at two decimals. Only 1234.58 excludes it.
        QCOMPARE(courses.Search(), 1);
        courses.Where()->CourseFund1Fld()->SetValue(1234.58);
        QCOMPARE(courses.Search(), 0);

        // Participations for employees 1 to 3 get ids 1, 2 and 3 in this order, with points 81, 82
        // and 83.
        for (int emp = 1; emp <= 3; ++emp) {
            RTrain t;
            t.TrnEmpid = emp;
            t.TrnCourseId = course.CourseId;
            t.TrnPoint = 80 + emp;
            QVERIFY(TTrainSet::Save(t));
            QCOMPARE(t.TrnId, emp);
        }
        TTrainSet set;
        QCOMPARE(set.Search(), 2);   // the one without employment row is not listed
        QCOMPARE(set.FieldByName("TrnOrgan")->AsString(), QString("职业学校"));
        // With the view restricted to department code "02", only employee 2 remains.
        restrictView({"02"});
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.FieldByName("TrnEmpname")->AsString(), QString("李四"));
        // Clears the restriction again so the fetch below sees every participation.
        gViewRights = ROperatorRight();

        RTrain out;
        // Stepping forward from participation 1 reaches participation 2, which belongs to employee
        // 2.
        QVERIFY(TTrainSet::Fetch(1, FetchNext, out));
        QCOMPARE(out.TrnEmpname, QString("李四"));

        // One participation printed with group 25.
        int group = 0, rows = -1;
        // Records the group number and the row count passed to the print handler instead of
        // printing.
        ListPrintHandler() = [&](const QList<TDataSet *> &sets, int g) {
            group = g;
            rows = sets.first()->RecordCount();
        };
        TTrainSet::PrintTrain(2);
        QCOMPARE(group, 25);
        QCOMPARE(rows, 1);
    }


    // The rows' own saves (SaveRow) of two lists (two workstations) over one
    // training organisation: B saves first, then A, who read it before.
    void saveRowOverOtherWorkstation()
    {
        // Both lists read this one row, which already has a Tel and a Fax.
        insertRow("TrainOrgans", {{"OrganId", 1}, {"Organization", "安全学校"}, {"Tel", "1"}, {"Fax", "2"}});
        TTrainOrganSet a, b;
        a.Search();
        b.Search();
        RTrainOrgan ra = a.GetRecord(), rb = b.GetRecord();
        RecordingSink sink;
        rb.Tel = "11";
        QVERIFY(b.SaveRow(rb));
        ra.Fax = "22";
        // A's save over a row that B has since changed merges the two changes without asking. B
        // changed only Tel and A only Fax, so the sink stays empty.
        QVERIFY(a.SaveRow(ra));
        QVERIFY(sink.texts().isEmpty());
        TTrainOrganSet now;
        now.Search();
        QCOMPARE(now.GetRecord().Tel, QString("11"));
        QCOMPARE(now.GetRecord().Fax, QString("22"));
        QCOMPARE(a.GetRecord().Tel, QString("11"));   // A's row shows B's change
        QVERIFY(TTrainOrganSet::Remove(1));
        ra.Fax = "33";
        // The row was deleted after A read it: the save is refused with a message that names the
        // organisation, and the row is not inserted again.
        QVERIFY(!a.SaveRow(ra));
        QCOMPARE(sink.texts(), QStringList{"\r\n培训机构 安全学校在您读取后已被其他工作站删除, 不能保存.\t"});
        QCOMPARE(count("TrainOrgans"), 0);
    }

    void itemReturns_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("expected");
        // The expected ids follow from the issues below. "not returned" means the return is
        // required and the quantity returned is below 2, which gives rows 2 and 5. "returned"
        // means all 2 came back, which gives rows 1 and 4.
        QTest::newRow("not returned") << 0 << "2,5";
        QTest::newRow("returned") << 1 << "1,4";
        QTest::newRow("must return") << 2 << "1,2,4,5";
        QTest::newRow("need not return") << 3 << "3";
    }
    void itemReturns()
    {
        QFETCH(int, flag);
        QFETCH(QString, expected);
        insertRow("tools", {{"Id", 1}, {"Name", "安全帽"}, {"QtyFree", 3}});
        // Issues of 2: returned 2, returned 1, no return needed (nothing
        // back), true stored as -1 with 2 back, and with 0 back.
        const QList<QList<QVariant>> issues = {{1, 2}, {1, 1}, {0, 0}, {-1, 2}, {-1, 0}};
        for (int i = 0; i < issues.size(); ++i)
            insertRow("tooluse", {{"Id", i + 1}, {"ToolId", 1}, {"Qty", 2}, {"Retmust", issues[i][0]},
                                  {"QtyReturn", issues[i][1]}});
        TTooluseSet set;
        set.Where()->RetFlagFld()->SetValue(flag);
        set.Search();
        QCOMPARE(ids(set), expected);
        if (flag == 1) {
            // Only under flag 1 are all listed rows known to require a return, so the first row's
            // value can be checked, together with the check mark shown for it.
            QVERIFY(set.AsData().Retmust);
            QCOMPARE(set.FieldByName("Retmust")->DisplayText(), QString("√"));
        }
    }

    void itemReminderWeeks()
    {
        // A Wednesday: this week runs from Sunday 6 to Saturday 12 December.
        const QDateTime now(QDate(2026, 12, 9), QTime(15, 0));
        // Fixes the clock on the Wednesday so that "this week" and "next week" do not depend on
        // when the test runs.
        SetClock([now] { return now; });
        // The reminder dates are, in order: the Saturday before this week, this week's Sunday and
        // Saturday, next week's Sunday and Saturday, and the Sunday after next week.
        const QList<QDate> hints = {QDate(2026, 12, 5), QDate(2026, 12, 6), QDate(2026, 12, 12), QDate(2026, 12, 13),
                                    QDate(2026, 12, 19), QDate(2026, 12, 20)};
        for (int i = 0; i < hints.size(); ++i)
            insertRow("tooluse", {{"Id", i + 1}, {"ToolId", 1}, {"Qty", 1}, {"Hintdate", day(hints.at(i))}});
        TTooluseSet set;
        set.Where()->HintFlagFld()->SetValue(0);
        set.Search();
        // Flag 0 (this week) includes both ends, Sunday (id 2) and Saturday (id 3). The Saturday
        // before (id 1) is left out.
        QCOMPARE(ids(set), QString("2,3"));
        set.Where()->HintFlagFld()->SetValue(1);
        set.Search();
        // Flag 1 (next week) gives ids 4 and 5. The Sunday after next week (id 6) matches neither
        // flag.
        QCOMPARE(ids(set), QString("4,5"));
    }

    void itemSaves()
    {
        insertRow("tools", {{"Id", 1}, {"Name", "安全帽"}, {"QtyTotal", 10}, {"QtyFree", 3}});
        TToolSet tools;
        tools.Search();
        RTool t = tools.GetRecord();
        QCOMPARE(t.QtyFree.toDouble(), 3.0);
        // The free quantity is changed in the record but is not stored by Save, as the next check
        // shows; the total is stored.
        t.QtyFree = 99;
        t.QtyTotal = 12;
        QVERIFY(TToolSet::Save(t));
        QCOMPARE(scalar("select QtyFree from tools").toDouble(), 3.0);   // never written
        QCOMPARE(scalar("select QtyTotal from tools").toDouble(), 12.0);

        RecordingSink sink;
        RTooluse u;
        u.ToolId = 1;
        u.Qty = -1;
        QVERIFY(!TTooluseSet::Save(u));
        QCOMPARE(sink.texts(), QStringList{"\r\n领用数量和归还数量不能小于0,请重新输入.\t"});
        u.Qty = 2;
        u.Retmust = true;
        // No employee 5 exists in this database.
        u.EmpId = 5;   // an employee since deleted: listed with an empty name
        QVERIFY(TTooluseSet::Save(u));
        QCOMPARE(u.Id, 1);
        // The required-return flag is checked through abs() because a true may be stored as 1 or
        // as -1.
        QCOMPARE(count("tooluse", "abs(Retmust)=1 and DeptId is null"), 1);
        TTooluseSet set;
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.FieldByName("EmpName")->AsString(), QString());
        QCOMPARE(set.FieldByName("ToolName")->AsString(), QString("安全帽"));
    }
};

QTEST_GUILESS_MAIN(TestMoreRegisters)
#include "tst_moreregisters.moc"
