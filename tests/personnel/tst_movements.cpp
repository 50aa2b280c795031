// Movements: the leaving and return life cycle as one scenario, transfers,
// probation and hire records, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "personnel/EmployeeList.h"
#include "personnel/Employees.h"
#include "personnel/RsDbs.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace PersonnelTest;

namespace {

// The department is a QVariant so that a null department can be passed. Every employment row gets
// the same post name.
void addEmployee(int id, const QString &name, const QString &code, const QVariant &deptId = 1)
{
    insertRow("employee", {{"Id", id}, {"Name", name}});
    insertRow("empjoin", {{"EmpId", id}, {"Code", code}, {"DutyDeptId", deptId}, {"DutyName", "文员"}});
}

// The employee's JoutId links him to his current leaving. It is null while he is in service.
QVariant linkOf(int empId) { return scalar("select JoutId from employee where Id=:Id", {DBParam("Id", empId)}); }

// A new leaving, with JoutId still 0, from department 1. The name is fixed whatever the employee,
// and it appears in the message texts checked below.
REmpback leaving(int empId, const QDate &date, const QString &reason = "辞职")
{
    REmpback r;
    r.EmpId = empId;
    r.EmpName = "张三";
    r.Disdate = date;
    r.Distype = reason;
    r.OutDeptId = 1;
    return r;
}

// True when the list of employees who have left, filtered to this id, finds exactly one row.
bool listedAsLeft(int empId)
{
    TEmployeeSet set;
    set.Where()->DisyesFld()->SetValue(true);
    set.Where()->EmpIdFld()->SetValue(empId);
    return set.Search() == 1;
}

// A record stored before, saved by one window while another workstation
// (plain SQL here) writes the same row.  read gives the record as the window
// reads it now; save is the window's save given that read.
template <class R>
struct MergeCase {
    // The table, key column and key locate the row for the raw SQL that plays the other
    // workstation.
    QString table, keyColumn;
    int key;
    // x is the column that both sides may change. Its caption appears in the question that asks
    // which value to keep.
    const char *xColumn;
    QString xCaption;
    QString R::*x;
    // y is changed only by this window.
    const char *yColumn;
    QString R::*y;
    // The record's name as it appears in the change and delete messages.
    QString name;
    // Called once at the start of each phase, so it must read the row again and see what the
    // previous phase stored.
    std::function<R()> read;
    // Gets the edited record and the record as it was read. It returns false when the save is
    // refused, and it must leave the merged x in the edited record.
    std::function<bool(R &, const R &)> save;
    // Checks what else must still be stored after the first save.
    std::function<void()> checkKept = {};
};

template <class R>
void checkMerge(const MergeCase<R> &c)
{
    // For example "EmpId=1".
    const QString where = QString("%1=%2").arg(c.keyColumn).arg(c.key);
    auto stored = [&](const char *column) {
        return scalar(QString("select %1 from %2 where %3").arg(column, c.table, where)).toString();
    };
    // Writes behind the window's back, after its read, the way another workstation would.
    auto otherWrites = [&](const char *column, const QString &value) {
        exec(QString("update %1 set %2=:V where %3").arg(c.table, column, where), {DBParam("V", value)});
    };
    RecordingSink sink;
    {
        // The other workstation changes x, this window y: both stay.
        const R read = c.read();
        otherWrites(c.xColumn, "乙改");
        R mine = read;
        mine.*c.y = "甲改";
        QVERIFY(c.save(mine, read));
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(stored(c.xColumn), QString("乙改"));
        QCOMPARE(stored(c.yColumn), QString("甲改"));
        // The save copies the other workstation's x into the window's record as well.
        QCOMPARE(mine.*c.x, QString("乙改"));
        if (c.checkKept)
            c.checkKept();
    }
    // Both change x: one question; "是" keeps this window's value, "否"
    // takes the other's.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        const bool keep = answer == MsgResult::Yes;
        // Each answer uses its own values, so a stored value left by the previous pass can never
        // be mistaken for this pass's result.
        const QString own = keep ? "甲是" : "甲否", theirs = keep ? "乙是" : "乙否";
        const R read = c.read();
        otherWrites(c.xColumn, theirs);
        R mine = read;
        mine.*c.x = own;
        mine.*c.y = "甲又改";
        sink.clear();
        // Presets the reply that the sink gives to the question the save asks.
        sink.answer(answer);
        QVERIFY(c.save(mine, read));
        QCOMPARE(sink.texts(),
                 QStringList{QString("\r\n以下数据在您读取后已被其他工作站修改:\r\n%1 的 \"%2\": 您改为 %3, 其他工作站改为 %4"
                                     "\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t")
                                 .arg(c.name, c.xCaption, own, theirs)});
        QCOMPARE(stored(c.xColumn), keep ? own : theirs);
        QCOMPARE(stored(c.yColumn), QString("甲又改"));
        QCOMPARE(mine.*c.x, keep ? own : theirs);
    }
    {
        // Deleted meanwhile: reported, nothing stored again.
        const R read = c.read();
        exec(QString("delete from %1 where %2").arg(c.table, where));
        R mine = read;
        mine.*c.y = "甲改删";
        sink.clear();
        // The save fails, and the count of 0 shows that the deleted row is not inserted again.
        QVERIFY(!c.save(mine, read));
        QCOMPARE(sink.texts(), QStringList{QString("\r\n%1在您读取后已被其他工作站删除, 不能保存.\t").arg(c.name)});
        QCOMPARE(count(c.table, where), 0);
    }
}

} // namespace

class TestMovements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        loginAs();
        addDepartment(1, "01", "行政部");
        addDepartment(2, "02", "生产部");
    }
    void cleanup() { loginAs(); }

    // Each step depends on the state left by the previous one, so the order of the steps matters.
    void leavingAndReturnLifeCycle()
    {
        addEmployee(1, "张三", "A1");
        addEmployee(2, "李四", "A2");
        RecordingSink sink;

        // In service -> left.
        REmpback l1 = leaving(1, today());
        QVERIFY(TEmployeeSet::SaveLeaving(l1));
        // The save hands out a leaving id and links the employee to it.
        QVERIFY(l1.JoutId > 0);
        QCOMPARE(linkOf(1).toInt(), l1.JoutId);
        QVERIFY(listedAsLeft(1));

        // A second leaving while he is linked to the first: nothing stored,
        // no key handed out, and a retry stores nothing either.
        REmpback extra = leaving(1, today().addDays(1), "重复");
        QVERIFY(!TEmployeeSet::SaveLeaving(extra));
        // The refused leaving gets no id, so the retry is again a new insert and is refused in the
        // same way.
        QCOMPARE(extra.JoutId, 0);
        QVERIFY(!TEmployeeSet::SaveLeaving(extra));
        QCOMPARE(count("empjout"), 1);
        QCOMPARE(linkOf(1).toInt(), l1.JoutId);

        // Editing the leaving changes the leaving only.
        l1.Dismarks = "O'Brien \\ 说明";
        QVERIFY(TEmployeeSet::SaveLeaving(l1));
        QCOMPARE(scalar("select Dismarks from empjout").toString(), QString("O'Brien \\ 说明"));
        QCOMPARE(linkOf(1).toInt(), l1.JoutId);

        // Cancelling a leaving that is not the current one changes nothing.
        REmpback other = l1;
        other.JoutId = 99;
        QVERIFY(!TEmployeeSet::CancelLeaving(other));
        QCOMPARE(count("empjout"), 1);

        // A return for a leaving he is not linked to stores nothing.
        REmpback wrong = leaving(2, today());
        wrong.JoutId = l1.JoutId;
        wrong.Backdate = today();
        // Employee 2 is not linked to employee 1's leaving, so the return is refused and no return
        // id is handed out.
        QVERIFY(!TEmployeeSet::SaveReturn(wrong));
        QCOMPARE(count("empback"), 0);
        QCOMPARE(wrong.BackId, 0);

        // Left -> in service by a return.
        l1.Backdate = today().addDays(5);
        l1.BackDeptId = 2;
        l1.Backman = "王总";
        QVERIFY(TEmployeeSet::SaveReturn(l1));
        // A return takes the id of the leaving it closes, and the employee's link is cleared.
        QCOMPARE(l1.BackId, l1.JoutId);
        QVERIFY(linkOf(1).isNull());
        QVERIFY(!listedAsLeft(1));
        TEmpbackSet list;
        QCOMPARE(list.Search(), 1);
        const REmpback listed = list.AsData();
        QCOMPARE(listed.BackId, l1.JoutId);
        // The returning department (2) and the leaving department (1) are listed by name.
        QCOMPARE(listed.BackDeptName, QString("生产部"));
        QCOMPARE(listed.OutDeptName, QString("行政部"));
        // Editing the return changes the return only.
        l1.Backmarks = "已复职";
        QVERIFY(TEmployeeSet::SaveReturn(l1));
        QCOMPARE(count("empback"), 1);

        // Without the right to delete leavings (23) the return stays, by
        // whatever way it is asked for.
        {
            // Saves the operator and gives a clerk only right 22, so right 23 is missing. The
            // operator is restored afterwards so the following steps have full rights again.
            const QString rights = gOperator.Rights, login = gOperator.LoginId;
            gOperator.LoginId = QStringLiteral("clerk");
            gOperator.Rights = QStringLiteral(",22,");
            sink.clear();
            // Here the refusal is reported and returns false, whereas leavingRights below expects
            // an exception from the leaving calls.
            QVERIFY(!TEmpbackSet::CancelReturn(l1));
            QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(23).\t"});
            QCOMPARE(count("empback"), 1);
            gOperator.LoginId = login;
            gOperator.Rights = rights;
        }

        // Returned -> left again by cancelling the return.
        QVERIFY(TEmpbackSet::CanCancelReturn(l1));
        // Cancelling the return deletes it and links the employee to the leaving again.
        QVERIFY(TEmpbackSet::CancelReturn(l1));
        QCOMPARE(linkOf(1).toInt(), l1.JoutId);
        QCOMPARE(count("empback"), 0);
        // Cancelling it twice: no return left to delete, nothing changes.
        QVERIFY(!TEmpbackSet::CancelReturn(l1));
        QCOMPARE(linkOf(1).toInt(), l1.JoutId);

        // Back again, then a second leaving on 5 March 2013: the first
        // return can no longer be cancelled.
        l1.BackId = 0;
        QVERIFY(TEmployeeSet::SaveReturn(l1));
        REmpback l2 = leaving(1, QDate(2013, 3, 5));
        QVERIFY(TEmployeeSet::SaveLeaving(l2));
        // The second leaving gets a higher id than the first.
        QVERIFY(l2.JoutId > l1.JoutId);
        sink.clear();
        QVERIFY(!TEmpbackSet::CanCancelReturn(l1));
        // The refusal names the employee and the date of his later leaving.
        QCOMPARE(sink.texts(), QStringList{"\r张三已于2013年3月5日离职,不能删除.\t"});
        // Cancelled anyway: the link to the second leaving stays.
        QVERIFY(!TEmpbackSet::CancelReturn(l1));
        QCOMPARE(linkOf(1).toInt(), l2.JoutId);
        QCOMPARE(count("empback"), 1);

        // The leavings list reaches both leavings, with and without return.
        QCOMPARE(list.Search(), 2);
        REmpback fetched;
        // Stepping forward from the first leaving reaches the second one, which has no return.
        // Stepping back from the second reaches the first, whose return takes its id. There is
        // nothing after the second.
        QVERIFY(TEmpbackSet::Fetch(l1.JoutId, FetchNext, fetched));
        QCOMPARE(fetched.JoutId, l2.JoutId);
        QCOMPARE(fetched.BackId, 0);
        QVERIFY(TEmpbackSet::Fetch(l2.JoutId, FetchPrior, fetched));
        QCOMPARE(fetched.BackId, l1.JoutId);
        QVERIFY(!TEmpbackSet::Fetch(l2.JoutId, FetchNext, fetched));
        // Only the first leaving has a return with this person.
        list.Where()->BackmanFld()->SetValue("王总");
        QCOMPARE(list.Search(), 1);
        // The Backman filter is cleared first; otherwise it would still narrow the date search.
        list.Where()->Clear();
        list.Where()->DisDate2Fld()->SetValue(QDateTime(QDate(2013, 3, 5), QTime(0, 0)));
        // Only one of the two leavings matches this date bound.
        QCOMPARE(list.Search(), 1);

        // Left -> in service by cancelling the leaving.
        QVERIFY(TEmployeeSet::CancelLeaving(l2));
        QVERIFY(linkOf(1).isNull());
        QCOMPARE(count("empjout"), 1);
        // No message has been added since the refusal checked above.
        QVERIFY(sink.texts().size() == 1);
    }

    void leavingRights_data()
    {
        // 22 is the right to save a leaving and 23 the right to cancel one. The clerk gets only
        // the other right.
        QTest::addColumn<int>("right");
        QTest::newRow("save") << 22;
        QTest::newRow("cancel") << 23;
    }
    void leavingRights()
    {
        QFETCH(int, right);
        addEmployee(1, "张三", "A1");
        REmpback l = leaving(1, today());
        QVERIFY(TEmployeeSet::SaveLeaving(l));
        loginAs("clerk", right == 22 ? ",23," : ",22,");
        RecordingSink sink;
        if (right == 22) {
            REmpback again = leaving(1, today());
            // Without the right, the save shows the message and throws EAbort. The stored leaving
            // and the link are untouched.
            QVERIFY_THROWS_EXCEPTION(EAbort, TEmployeeSet::SaveLeaving(again));
        } else {
            QVERIFY_THROWS_EXCEPTION(EAbort, TEmployeeSet::CancelLeaving(l));
        }
        QCOMPARE(sink.texts(), QStringList{QString("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right)});
        QCOMPARE(count("empjout"), 1);
        QCOMPARE(linkOf(1).toInt(), l.JoutId);
    }

    void transfers()
    {
        addEmployee(1, "张三", "A1");
        RPostmove first;
        first.EmpId = 1;
        first.MoveDate = QDate(2020, 1, 1);
        first.DeptId1 = 1;
        first.DeptId2 = 2;
        first.DeptName2 = "生产部";
        first.Duty2 = "组长";
        QVERIFY(TPostmoveSet::SaveTransfer(first));
        QVERIFY(first.Id > 0);
        // Saving the latest transfer moves the employee to its target department.
        QCOMPARE(scalar("select DutyDeptId from empjoin where EmpId=1").toInt(), 2);
        RPostmove second = first;
        second.Id = 0;
        second.MoveDate = QDate(2021, 1, 1);
        second.DeptId2 = 1;
        second.Duty2 = "主管";
        QVERIFY(TPostmoveSet::SaveTransfer(second));
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("主管"));
        // Correcting the older transfer leaves the employee where he is.
        first.Duty2 = "副组长";
        // The older transfer's row is updated, but the employee keeps the post from the later
        // transfer.
        QVERIFY(TPostmoveSet::SaveTransfer(first));
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("主管"));
        QCOMPARE(scalar("select Duty2 from postmove where Id=:Id", {DBParam("Id", first.Id)}).toString(), QString("副组长"));
        // Correcting the latest one moves him.
        second.Duty2 = "经理";
        QVERIFY(TPostmoveSet::SaveTransfer(second));
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("经理"));
        // Correcting the latest transfer applies it again, including its date as the employee's
        // duty date.
        QCOMPARE(scalar("select DutyDate from empjoin where EmpId=1").toDateTime().date(), QDate(2021, 1, 1));

        // No employment row: no transfer stored.
        insertRow("employee", {{"Id", 2}, {"Name", "无入职"}});
        RPostmove orphan = first;
        orphan.Id = 0;
        orphan.EmpId = 2;
        try {
            TPostmoveSet::SaveTransfer(orphan);
            QFAIL("the transfer was saved");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QString("更新empjoin失败, 没有返回成功的标志."));
        }
        // The failed save neither hands out an id nor leaves a transfer row: there are still only
        // 2.
        QCOMPARE(orphan.Id, 0);
        QCOMPARE(count("postmove"), 2);
        // An edit of a transfer deleted meanwhile.
        RPostmove gone = first;
        gone.Id = 99;
        // Id 99 does not exist, so the edit throws.
        QVERIFY_THROWS_EXCEPTION(EError, TPostmoveSet::SaveTransfer(gone));

        TPostmoveSet list;
        // The value is matched as part of the post: it finds "经理" but not "副组长".
        list.Where()->Duty2Fld()->SetValue("经");
        QCOMPARE(list.Search(), 1);
        QCOMPARE(list.AsData().EmpCode, QString("A1"));
        RPostmove fetched;
        QVERIFY(TPostmoveSet::Fetch(first.Id, FetchNext, fetched));
        QCOMPARE(fetched.Id, second.Id);
        QVERIFY(TPostmoveSet::Remove(second.Id));
        // Removing the latest transfer does not move the employee back.
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("经理"));
    }

    // Another workstation changed the post of the employee's latest
    // transfer; this window, which read it before, adds a note: the employee
    // stays where the merged transfer puts him, and a deleted transfer is
    // neither stored again nor moves him.
    void transferOverOtherWorkstation()
    {
        addEmployee(1, "张三", "A1");
        RPostmove t;
        t.EmpId = 1;
        t.EmpName = "张三";
        t.MoveDate = QDate(2024, 1, 1);
        t.DeptId2 = 2;
        t.Duty2 = "组长";
        QVERIFY(TPostmoveSet::SaveTransfer(t));
        const RPostmove read = t;
        RPostmove theirs = read;
        theirs.Duty2 = "主管";
        // Plays the other workstation: it saves a new post over the same read.
        QVERIFY(TPostmoveSet::SaveTransfer(theirs, &read));
        RPostmove mine = read;
        mine.MoveNote = "补记";
        RecordingSink sink;
        // This window changed only the note, so the save takes the other post without asking and
        // stores the note.
        QVERIFY(TPostmoveSet::SaveTransfer(mine, &read));
        QVERIFY(sink.texts().isEmpty());
        QCOMPARE(mine.Duty2, QString("主管"));
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("主管"));
        QCOMPARE(scalar("select MoveNote from postmove").toString(), QString("补记"));
        // The placement's change is in the employee's history once, from
        // the first save only.
        QCOMPARE(count("changelog", "TableName='empjoin' and NewValue='主管'"), 1);

        const RPostmove before = mine;
        QVERIFY(TPostmoveSet::Remove(t.Id));
        // After the transfer is deleted, the post is set directly, so any move caused by the
        // refused save below would show.
        exec("update empjoin set DutyName='文员' where EmpId=1");
        mine.Duty2 = "经理";
        // The save over the stale read is refused. It neither stores the transfer again nor
        // changes the employee's post.
        QVERIFY(!TPostmoveSet::SaveTransfer(mine, &before));
        QCOMPARE(sink.texts(), QStringList{"\r\n张三的调动记录在您读取后已被其他工作站删除, 不能保存.\t"});
        QCOMPARE(count("postmove"), 0);
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QString("文员"));
    }

    void probation()
    {
        addEmployee(1, "张三", "A1");
        REmpTrial t;
        t.EmpId = 1;
        t.TryJob = "文员";
        t.TryWage = 1500;
        t.TryDate1 = QDate(2024, 1, 1);
        QVERIFY(TTrialSet::SaveTrial(t));
        // The first probation record gets id 1.
        QCOMPARE(t.TryId, 1);
        QCOMPARE(count("emptrials"), 1);
        // Empty dates stay empty, never a zero date.
        TTrialSet set;
        QCOMPARE(set.Search(), 1);
        const REmpTrial read = set.AsData();
        QVERIFY(read.TryDate2.isNull());
        QVERIFY(read.TestDate.isNull());
        // An empty date reads back as null and is stored as NULL.
        QVERIFY(scalar("select TryDate2 from emptrials").isNull());
        // On probation until the regular-employee date is set.
        TEmployeeSet emps;
        // The probation filter finds the employee until a regular-employee date is set.
        emps.Where()->TryingFld()->SetValue(true);
        QCOMPARE(emps.Search(), 1);
        t.TestDate = QDate(2024, 4, 1);
        // The save with TryId set updates the existing row.
        QVERIFY(TTrialSet::SaveTrial(t));
        QCOMPARE(count("emptrials"), 1);
        QCOMPARE(emps.Search(), 0);
        // As a lower bound, 1500 matches the wage of 1500 and 1500.01 does not.
        set.Where()->TryWage1Fld()->SetValue(1500.0);
        QCOMPARE(set.Search(), 1);
        set.Where()->TryWage1Fld()->SetValue(1500.01);
        QCOMPARE(set.Search(), 0);
        set.Where()->Clear();
        set.Where()->TestDate1Fld()->SetValue(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        QCOMPARE(set.Search(), 1);
        QVERIFY(TTrialSet::RemoveTrial(1));
        // A second removal finds nothing and returns false.
        QVERIFY(!TTrialSet::RemoveTrial(1));
    }

    // The profile's and the hire view's saves of rows stored before.
    void otherWorkstation_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"leaving", "hireInfo", "salary", "hire", "trial"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void otherWorkstation()
    {
        QFETCH(QString, kind);
        addEmployee(1, "张三", "A1");
        // The employee as the profile reads him from the employee list.
        auto profile = [] {
            TEmployeeList list;
            list.Where()->EmpIdFld()->SetValue(1);
            if (list.Search() != 1)
                throw EError("no employee");
            return list.AsEmployees();
        };
        if (kind == "leaving") {
            REmpback l = leaving(1, QDate(2026, 3, 1));
            l.OutDuty = "文员";
            QVERIFY(TEmployeeSet::SaveLeaving(l));
            // The profile reads no department and post of the leaving: they
            // stay as stored.
            checkMerge<REmpback>({"empjout", "Id", l.JoutId, "Distype", "离职原因", &REmpback::Distype, "Dismarks",
                                  &REmpback::Dismarks, "张三的离职记录", [&] { return profile().Empback; },
                                  [](REmpback &r, const REmpback &read) {
                                      TEmployeeList list;
                                      list.Search();
                                      return list.SaveLeavingCallback(r, &read);
                                  },
                                  [id = l.JoutId] {
                                      const TDBParameters key{DBParam("Id", id)};
                                      QCOMPARE(scalar("select OutDuty from empjout where Id=:Id", key).toString(), QString("文员"));
                                      QCOMPARE(scalar("select OutDeptId from empjout where Id=:Id", key).toInt(), 1);
                                  }});
        } else if (kind == "hireInfo") {
            // Gives the row stored values before the merge runs.
            exec("update empjoin set ComeFrom='网络', JoinDeptId=1 where EmpId=1");
            checkMerge<REmpjoin>({"empjoin", "EmpId", 1, "ComeFrom", "聘用来源", &REmpjoin::ComeFrom, "Joinmarks",
                                  &REmpjoin::Joinmarks, "张三的入职记录",
                                  [] {
                                      REmpjoin r;
                                      if (!TEmpjoinSet::ReadJoining(1, r))
                                          throw EError("no hire");
                                      return r;
                                  },
                                  [](REmpjoin &r, const REmpjoin &read) { return TEmployeeSet::SaveHireInfo(r, &read); }});
        } else if (kind == "salary") {
            exec("update empjoin set Gangchi='一岗', GangchiBZ=1200.5 where EmpId=1");
            checkMerge<REmpjoin>({"empjoin", "EmpId", 1, "Gangchi", "岗次", &REmpjoin::Gangchi, "BankId", &REmpjoin::BankId,
                                  "张三的薪资情况",
                                  [] {
                                      REmpjoin r;
                                      if (!TEmpjoinSet::ReadJoining(1, r))
                                          throw EError("no hire");
                                      return r;
                                  },
                                  [](REmpjoin &r, const REmpjoin &read) {
                                      TEmployeeList list;
                                      list.Search();
                                      return list.SaveSalaryInfoCallback(r, &read);
                                  }});
        } else if (kind == "hire") {
            insertRow("Zpjobs", {{"Id", 1}, {"JobName", "会计"}});
            insertRow("Zpapply", {{"EmpId", 1}, {"JobId", 1}});
            exec("update empjoin set EmployType='合同' where EmpId=1");
            // The hire view's cached row is the record as read.
            auto set = std::make_shared<TEmpjoinSet>();
            checkMerge<REmpjoin>({"empjoin", "EmpId", 1, "EmployType", "用工方式", &REmpjoin::EmployType, "Joinmarks",
                                  &REmpjoin::Joinmarks, "张三的入职记录",
                                  [set] {
                                      set->OpenHire(1);
                                      return set->AsData();
                                  },
                                  [set](REmpjoin &r, const REmpjoin &) { return set->SaveHire(r); }});
        } else if (kind == "trial") {
            // The probation row is written as raw data, so it counts as stored before.
            insertRow("emptrials", {{"EmpId", 1}, {"TryJob", "文员"}, {"TryDate1", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
            checkMerge<REmpTrial>({"emptrials", "EmpId", 1, "TryJob", "试用职位", &REmpTrial::TryJob, "TryResult",
                                   &REmpTrial::TryResult, "张三的试用记录", [&] { return profile().Trial; },
                                   [](REmpTrial &r, const REmpTrial &read) {
                                       TEmployeeList list;
                                       list.Search();
                                       return list.SaveTrialCallback(r, &read);
                                   }});
        }
    }

    void hires()
    {
        insertRow("employee", {{"Id", 1}, {"Name", "应聘者"}, {"Sex", "女"}});
        insertRow("Zpjobs", {{"Id", 1}, {"JobName", "会计"}});
        insertRow("Zpapply", {{"EmpId", 1}, {"JobId", 1}, {"Faceman", "面试官"}});
        // An applicant with an application and an empty employment row.
        insertRow("empjoin", {{"EmpId", 1}});
        TEmpjoinSet set;
        set.OpenHire(1);
        // Opening the hire view loads the applicant's row, with the job name taken from the
        // application.
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        REmpjoin r = set.AsData();
        QCOMPARE(r.Jobname, QString("会计"));
        r.Jointype = "入职";
        r.Joindate = QDate(2024, 2, 1);
        r.Code = "H1";
        r.JoinDeptId = 2;
        QVERIFY(set.SaveHire(r));
        QCOMPARE(scalar("select Code from empjoin").toString(), QString("H1"));
        // The saved code is also left in the record.
        QCOMPARE(r.Code, QString("H1"));
        REmpjoin again = r;
        QVERIFY(TEmpjoinSet::SaveHireOf(again));
        REmpjoin fetched;
        // FetchThis reads record 1 itself.
        QVERIFY(TEmpjoinSet::Fetch(1, FetchThis, fetched));
        QCOMPARE(fetched.Jointype, QString("入职"));
        // Hire columns from the profile editor.
        REmpjoin info;
        info.EmpId = 1;
        info.Code = "H2";
        info.ComeFrom = "网络";
        // Saves the hire columns that the profile editor sets.
        QVERIFY(TEmployeeSet::SaveHireInfo(info));
        QCOMPARE(scalar("select ComeFrom from empjoin").toString(), QString("网络"));
        // Right 38 alone is not enough: removing a hire needs right 39, so the call shows the
        // message and throws EAbort.
        loginAs("clerk", ",38,");
        RecordingSink sink;
        QVERIFY_THROWS_EXCEPTION(EAbort, TEmpjoinSet::RemoveHire(r));
        QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(39).\t"});
        loginAs();
        QVERIFY(TEmpjoinSet::RemoveHire(r));
        // With full rights again, the employment row is deleted.
        QCOMPARE(count("empjoin"), 0);
    }
};

QTEST_GUILESS_MAIN(TestMovements)

#include "tst_movements.moc"
