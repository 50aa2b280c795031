// The list glue of the record lists: rights, confirmation texts, report
// groups, mirroring a save without reading again, prior and next at both
// ends, deleting down to an empty list; the employee list's callbacks and
// the contract import.  On both engines.

#include "PersonnelTestTools.h"
#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/ExcelTable.h"
#include "personnel/Uis.h"

#include <QTest>

using namespace PersonnelTest;

namespace {

// Writes the two rows the lists join for an employee: the employee row with its name, and an
// empjoin row with the code and duty department. deptId defaults to 1, the department init()
// creates, so callers need not add one.
void addEmployee(int id, const QString &name, const QString &code, int deptId = 1)
{
    insertRow("employee", {{"Id", id}, {"Name", name}});
    insertRow("empjoin", {{"EmpId", id}, {"Code", code}, {"DutyDeptId", deptId}});
}

// Turns a date into a date-time at midnight, the form in which these tests write every date
// column.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Reads the employee's JoutId link straight from the table, bypassing every list. The leaving case
// checks it with isNull after a cancelled leaving.
QVariant linkOf(int empId)
{
    return TestQuery::scalar("select JoutId from employee where Id=:Id", {DBParam("Id", empId)});
}

// Per-kind values that checkList compares against. A deleteRight of 0 skips the rights step. A
// printOne or printList of 0 means that print call must return false and add no report group.
struct Expected {
    int deleteRight;
    QString confirm;   // for the first row, whose employee is 张三
    int printOne, printList;
};

// Every list starts with two rows; the first belongs to 张三.  mutate
// changes a shown column of a record; shown reads it from the cached row.
template <class L, class R>
void checkList(L &list, const Expected &e, const std::function<void(R &)> &mutate, const char *column,
               const QString &keyField, int rowsLeft = 0)
{
    // Search returns the number of rows found. Each kind inserts two rows, one per employee from
    // init(), so 2 is expected.
    QCOMPARE(list.Search(), 2);
    TDataSet *ds = list.DataSet();
    ds->First();
    // The first and last cached rows taken as records. They are the anchors for NextRecord and
    // PriorRecord below.
    const R first = list.AsData();
    ds->Last();
    const R second = list.AsData();

    // Prior and next over the cached rows, false at both ends.
    R out;
    // RecNo counts from zero here: Next from the first row lands on row 1, and Prior from the
    // second lands on row 0. Both calls move the dataset cursor as well as filling out.
    QVERIFY(list.NextRecord(first, out));
    QCOMPARE(ds->RecNo(), 1);
    QVERIFY(!list.NextRecord(second, out));
    QVERIFY(list.PriorRecord(second, out));
    QCOMPARE(ds->RecNo(), 0);
    QVERIFY(!list.PriorRecord(first, out));

    // A save is mirrored into the cached row without reading anything.
    R changed = second;
    mutate(changed);
    // Statement counts are read before and after each call, so their difference is exactly what
    // that call sent to the database.
    const qint64 before = gDatabase->StatementCount();
    QVERIFY(list.SaveRecord(changed));
    const qint64 glue = gDatabase->StatementCount() - before;
    // The row count is unchanged and the cursor stays on the saved row, so the save updated the
    // cached row in place rather than searching again.
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(list.FieldByName(column)->AsString(), QString("改过"));
    // A positive count only shows that the save reached the database; the exact amount is checked
    // against the data class below.
    QVERIFY(glue > 0);
    // The same save again, through the data class alone (given the record
    // as read, as the glue gives it) and through the glue (statements
    // prepared by now): the glue adds no statement.
    R again = changed;
    qint64 mark = gDatabase->StatementCount();
    // DataSave() yields the data class's save, called here with the new record and the record as
    // read. The cursor is then moved to the first row, so the glue must find the second row by its
    // record and not by the cursor. It must also leave the cursor back on that row.
    QVERIFY(list.DataSave()(again, &changed));
    const qint64 alone = gDatabase->StatementCount() - mark;
    ds->First();
    mark = gDatabase->StatementCount();
    QVERIFY(list.SaveRecord(again));
    QCOMPARE(gDatabase->StatementCount() - mark, alone);
    QCOMPARE(ds->RecNo(), 1);

    // Printing with the kind's report groups.
    QList<int> groups;
    // Replaces the print window with a recorder of the report group and the first dataset's record
    // count. cleanup() resets it so other tests print normally.
    ListPrintHandler() = [&groups](const QList<TDataSet *> &sets, int group) {
        groups << group << sets.first()->RecordCount();
    };
    ds->First();
    // With the cursor on the first row, PrintOne should hand over one row and PrintList both rows.
    // The expected list is built in the same order: group then count, one-row report first.
    QCOMPARE(list.PrintOne(), e.printOne != 0);
    QCOMPARE(list.PrintList(), e.printList != 0);
    QList<int> want;
    if (e.printOne)
        want << e.printOne << 1;
    if (e.printList)
        want << e.printList << 2;
    QCOMPARE(groups, want);
    // Printing must leave the rows and the cursor where they were.
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->RecNo(), 0);

    // The sink records every message text and replies with whatever answer was last set on it.
    RecordingSink sink;
    // Without the right: the rights message and nothing deleted.
    if (e.deleteRight) {
        // The clerk's rights string holds none of the deleteRight values used by the kinds, so
        // Delete refuses. The refusal message carries the missing right's number. loginAs() then
        // restores the default login from init().
        loginAs("clerk", ",1,");
        QVERIFY(!list.Delete());
        QCOMPARE(sink.lastText(), QString("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(e.deleteRight));
        loginAs();
    }
    // Cancelled: the exact confirmation, nothing deleted.
    sink.clear();
    // A Cancel reply to the confirmation must produce exactly one message, the kind's confirmation
    // text, and keep both rows.
    sink.answer(MsgResult::Cancel);
    ds->First();
    QVERIFY(!list.Delete());
    QCOMPARE(sink.texts(), QStringList{e.confirm});
    QCOMPARE(ds->RecordCount(), 2);
    // Down to an empty list.
    sink.clear();
    // Each successful Delete removes the current row from the cache. After the last one, Next and
    // Prior find nothing, and Delete on the empty list returns false.
    QVERIFY(list.Delete());
    QCOMPARE(ds->RecordCount(), 1);
    QVERIFY(list.Delete());
    QVERIFY(ds->IsEmpty());
    QVERIFY(!list.NextRecord(second, out));
    QVERIFY(!list.PriorRecord(second, out));
    QVERIFY(!list.Delete());
    // Searching again reads the tables. rowsLeft lets a kind whose list still finds rows after
    // every delete state that count; empback passes 2.
    QCOMPARE(list.Search(), rowsLeft);   // deleted in the database too
    Q_UNUSED(keyField);
}


// Two workstations, A and B, each with its own list over the same record
// (key 1, 张三's where the record belongs to an employee).  x and y are two
// text fields of the record; xCaption is how the question names x.
template <class L, class R>
void checkTwoWorkstations(const QString &table, const QString &keyColumn, QString R::*x, const char *xColumn,
                          const QString &xCaption, QString R::*y, const char *yColumn, const QString &name,
                          std::function<bool(L &, R &)> save = {}, std::function<bool(L &, const R &)> remove = {})
{
    // Without a custom save or remove, the list's own SaveRecord and Delete are used. The leaving
    // case passes its own calls instead.
    if (!save)
        save = [](L &list, R &r) { return list.SaveRecord(r); };
    if (!remove)
        remove = [](L &list, const R &) { return list.Delete(); };
    // Reads a column of the row with key 1 straight from the table, bypassing both lists. Column,
    // table and key names are pasted into the SQL text, so only names supplied by these tests
    // should reach it.
    auto stored = [&](const char *column) {
        return TestQuery::scalar(QString("select %1 from %2 where %3=1").arg(column, table, keyColumn)).toString();
    };
    // A QVERIFY failure inside the lambda only returns from the lambda. The test is still marked
    // failed, but the caller carries on.
    auto open = [&](L &list) {
        list.Search();
        QVERIFY(list.DataSet()->Locate(keyColumn, 1));
    };
    RecordingSink sink;
    {
        // B changes x, then A (who read before) changes y: both stay, and
        // A's record and row show B's x.
        L a, b;
        open(a);
        open(b);
        // Both workstations read before either saves, so A's record is stale by the time A saves.
        R ra = a.AsData(), rb = b.AsData();
        rb.*x = "乙改";
        QVERIFY(save(b, rb));
        ra.*y = "甲改";
        // Different fields changed on each side raise no question. Both values are stored, and A's
        // record and cached row take B's x.
        QVERIFY(save(a, ra));
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(stored(xColumn), QString("乙改"));
        QCOMPARE(stored(yColumn), QString("甲改"));
        QCOMPARE(ra.*x, QString("乙改"));
        QCOMPARE(a.FieldByName(xColumn)->AsString(), QString("乙改"));
        // A's history holds only what A wrote.
        QCOMPARE(TestQuery::scalar("select count(*) from changelog where TableName=:T and NewValue='甲改'",
                                    {DBParam("T", table)}).toInt(), 1);
        // No changelog row names B's value as replaced, so A's save does not log the merged x as a
        // change of its own.
        QCOMPARE(TestQuery::scalar("select count(*) from changelog where TableName=:T and OldValue='乙改'",
                                    {DBParam("T", table)}).toInt(), 0);
        // Saved again unchanged: nothing asked, nothing written.
        QVERIFY(save(a, ra));
        QCOMPARE(sink.texts(), QStringList());
    }
    // Both change x: asked once with both values; "是" keeps A's, "否"
    // takes B's.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        // Each pass writes its own values, so stored values left by the previous pass cannot
        // satisfy this one's checks. Yes keeps A's x; No takes B's.
        const bool keep = answer == MsgResult::Yes;
        const QString mine = keep ? "甲是" : "甲否", theirs = keep ? "乙是" : "乙否";
        L a, b;
        open(a);
        open(b);
        R ra = a.AsData(), rb = b.AsData();
        rb.*x = theirs;
        QVERIFY(save(b, rb));
        ra.*x = mine;
        ra.*y = "甲又改";
        sink.clear();
        sink.answer(answer);
        QVERIFY(save(a, ra));
        // One question names the record, x's caption, A's value and B's value. y is stored from A
        // in both passes, since only x conflicts.
        QCOMPARE(sink.texts(),
                 QStringList{QString("\r\n以下数据在您读取后已被其他工作站修改:\r\n%1 的 \"%2\": 您改为 %3, 其他工作站改为 %4"
                                     "\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t")
                                 .arg(name, xCaption, mine, theirs)});
        QCOMPARE(stored(xColumn), keep ? mine : theirs);
        QCOMPARE(stored(yColumn), QString("甲又改"));
        // A's record is updated to whichever x was stored.
        QCOMPARE(ra.*x, keep ? mine : theirs);
    }
    {
        // B deletes the record: A's save reports it and stores nothing.
        L a, b;
        open(a);
        open(b);
        R ra = a.AsData();
        sink.clear();
        // The Ok answer lets B's remove pass its confirmation. The sink is cleared again before
        // A's save, so only A's message is compared.
        sink.answer(MsgResult::Ok);
        QVERIFY(remove(b, b.AsData()));
        ra.*y = "甲改删";
        sink.clear();
        // A's save fails with the deleted-record message, and the empty table shows the save did
        // not recreate the row.
        QVERIFY(!save(a, ra));
        QCOMPARE(sink.texts(), QStringList{QString("\r\n%1在您读取后已被其他工作站删除, 不能保存.\t").arg(name)});
        QCOMPARE(count(table), 0);
    }
}

} // namespace

// Each test function runs once per engine row from initTestCase_data(). init() gives every run a
// fresh database, so no run sees another's rows.
class TestRecordLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds one global data row per database engine; Qt repeats every test for each.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Every run starts the same way: default login, department 1, and employees 1 (张三) and 2
        // (李四) in that department.
        TestDb::openFresh();
        loginAs();
        addDepartment(1, "01", "生产部");
        addEmployee(1, "张三", "A1");
        addEmployee(2, "李四", "A2");
    }
    void cleanup()
    {
        // Resets both window handlers and the login. Tests that replace a handler or log in as a
        // clerk therefore leave nothing behind.
        ListPrintHandler() = {};
        ImportWindowHandler() = {};
        loginAs();
    }

    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        // One data row per list kind; lists() picks the setup and the expected values by this
        // name.
        for (const char *k : {"contract", "reward", "test", "vacation", "postmove", "trial", "zpapply", "train",
                              "course", "tool", "tooluse", "empback"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void lists()
    {
        QFETCH(QString, kind);
        // Two shared confirmation texts: item for kinds whose question names the employee, record
        // for kinds that ask about the record alone. In every kind the first row belongs to
        // employee 1.
        const QString item = "\r您确定要删除 张三 吗?\t";
        const QString record = "\r\n确定要删除记录吗?\t\t";
        if (kind == "contract") {
            for (int i = 1; i <= 2; ++i)
                insertRow("contracts", {{"ContractId", i}, {"EmpId", i}, {"ContractNo", "HT"}});
            TContractList list;
            // Contract expectations in Expected order: the delete right, the confirmation, and the
            // report groups for printing one row and the list.
            checkList<TContractList, RContract>(list, {28, item, 21, 20}, [](RContract &r) { r.ContractNo = "改过"; },
                                                "ContractNo", "ContractId");
        } else if (kind == "reward") {
            for (int i = 1; i <= 2; ++i)
                insertRow("rewards", {{"Id", i}, {"EmpId", i}, {"Title", "嘉奖"}});
            TRewardList list;
            checkList<TRewardList, RReward>(list, {17, "\r\n确定要删除张三的奖惩信息吗?\t", 13, 4},
                                            [](RReward &r) { r.Title = "改过"; }, "Title", "Id");
        } else if (kind == "test") {
            for (int i = 1; i <= 2; ++i)
                insertRow("tests", {{"Id", i}, {"EmpId", i}, {"Tesmark", 80}});
            TTestList list;
            checkList<TTestList, RTest>(list, {40, "\r\n确定要删除张三的信息吗?\t", 31, 32},
                                        [](RTest &r) { r.Tesgrade = "改过"; }, "Tesgrade", "Id");
        } else if (kind == "vacation") {
            for (int i = 1; i <= 2; ++i)
                insertRow("vacation", {{"Id", i}, {"EmpId", i}, {"Typ", "年假"}});
            TVacationList list;
            checkList<TVacationList, RVacation>(list, {26, item, 12, 7}, [](RVacation &r) { r.Typ = "改过"; }, "Typ", "Id");
        } else if (kind == "postmove") {
            for (int i = 1; i <= 2; ++i)
                insertRow("postmove", {{"Id", i}, {"EmpId", i}, {"MoveDate", day(QDate(2026, 1, i))}});
            TPostmoveList list;
            checkList<TPostmoveList, RPostmove>(list, {14, item, 11, 3}, [](RPostmove &r) { r.Duty2 = "改过"; }, "Duty2",
                                                "Id");
        } else if (kind == "trial") {
            for (int i = 1; i <= 2; ++i)
                insertRow("emptrials", {{"EmpId", i}, {"TryDate1", day(QDate(2026, 1, 1))}});
            TTrialList list;
            // printOne is 0: PrintOne must return false and record no group for trials.
            checkList<TTrialList, REmpTrial>(list, {49, "\r\n确定要删除张三的试用信息吗? \t", 0, 37},
                                             [](REmpTrial &r) { r.TryJob = "改过"; }, "TryJob", "EmpId");
        } else if (kind == "zpapply") {
            // The job row both applications point to through JobId.
            insertRow("Zpjobs", {{"Id", 1}, {"JobName", "焊工"}});
            for (int i = 1; i <= 2; ++i)
                insertRow("Zpapply", {{"EmpId", i}, {"JobId", 1}});
            TZpapplyList list;
            checkList<TZpapplyList, RZpapply>(list, {38, item, 0, 27}, [](RZpapply &r) { r.Faceman = "改过"; }, "Faceman",
                                              "EmpId");
        } else if (kind == "train") {
            insertRow("TrainCourses", {{"CourseId", 1}, {"CourseName", "安全"}});
            for (int i = 1; i <= 2; ++i)
                insertRow("Trains", {{"TrnId", i}, {"TrnEmpid", i}, {"TrnCourseId", 1}});
            TTrainList list;
            checkList<TTrainList, RTrain>(list, {31, item, 25, 24}, [](RTrain &r) { r.TrnGrade = "改过"; }, "TrnGrade",
                                          "TrnId");
        } else if (kind == "course") {
            for (int i = 1; i <= 2; ++i)
                insertRow("TrainCourses", {{"CourseId", i}, {"CourseName", "安全"}});
            TTrainCourseList list;
            // Courses belong to no employee, so the generic confirmation is expected, and neither
            // print call succeeds.
            checkList<TTrainCourseList, RTrainCourse>(list, {30, record, 0, 0},
                                                      [](RTrainCourse &r) { r.CourseName = "改过"; }, "CourseName",
                                                      "CourseId");
        } else if (kind == "tool") {
            for (int i = 1; i <= 2; ++i)
                insertRow("tools", {{"Id", i}, {"Name", "安全帽"}});
            TToolList list;
            // deleteRight 0 skips the rights step; the tool list is not checked against a delete
            // right.
            checkList<TToolList, RTool>(list, {0, record, 0, 0}, [](RTool &r) { r.Code = "改过"; }, "Code", "Id");
        } else if (kind == "tooluse") {
            for (int i = 1; i <= 2; ++i)
                insertRow("tooluse", {{"Id", i}, {"EmpId", i}, {"Qty", 1}});
            TTooluseList list;
            checkList<TTooluseList, RTooluse>(list, {0, record, 0, 0}, [](RTooluse &r) { r.Billman = "改过"; },
                                              "Billman", "Id");
        } else if (kind == "empback") {
            // Return rows are built through SaveLeaving then SaveReturn for each employee rather
            // than inserted. The same record carries the leaving's JoutId into the return, as
            // twoWorkstations checks.
            for (int i = 1; i <= 2; ++i) {
                REmpback l;
                l.EmpId = i;
                l.Disdate = day(QDate(2026, 1, 5));
                l.Distype = "辞职";
                QVERIFY(TEmployeeSet::SaveLeaving(l));
                l.Backdate = day(QDate(2026, 2, 5));
                QVERIFY(TEmployeeSet::SaveReturn(l));
            }
            TEmpbackList list;
            // After every return is deleted, the list still finds both rows, hence rowsLeft 2. The
            // confirmation says deleting puts the employee back into the leaving state.
            checkList<TEmpbackList, REmpback>(list, {0, "\r确定要删除吗? 这将使张三恢复离职状态.", 16, 19},
                                              [](REmpback &r) { r.Backmarks = "改过"; }, "Backmarks", "Id", 2);
            // The returns are gone, the leavings stay.
            QCOMPARE(count("empback"), 0);
            QCOMPARE(count("empjout"), 2);
        }
    }


    void twoWorkstations_data()
    {
        QTest::addColumn<QString>("kind");
        // One data row per kind. leaving and return both run over TEmpbackList, but against
        // different tables and keys.
        for (const char *k : {"contract", "reward", "test", "vacation", "train", "course", "tool", "tooluse", "postmove",
                              "trial", "zpapply", "leaving", "return"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void twoWorkstations()
    {
        QFETCH(QString, kind);
        if (kind == "contract") {
            insertRow("contracts", {{"ContractId", 1}, {"EmpId", 1}, {"ContractNo", "HT"}, {"ContractName", "劳动"}});
            // Arguments: the table and key column, then x's member, column and question caption,
            // then y's member and column, then the record's name as the messages give it.
            checkTwoWorkstations<TContractList, RContract>("contracts", "ContractId", &RContract::ContractNo, "ContractNo",
                                                           "合同编号", &RContract::ContractName, "ContractName",
                                                           "张三的劳动合同");
        } else if (kind == "reward") {
            insertRow("rewards", {{"Id", 1}, {"EmpId", 1}, {"Title", "嘉奖"}, {"Reasons", "加班"}});
            checkTwoWorkstations<TRewardList, RReward>("rewards", "Id", &RReward::Title, "Title", "奖惩类别",
                                                       &RReward::Reasons, "Reasons", "张三的奖惩记录");
        } else if (kind == "test") {
            insertRow("tests", {{"Id", 1}, {"EmpId", 1}, {"TesType", "年度"}, {"Tesgrade", "甲"}});
            checkTwoWorkstations<TTestList, RTest>("tests", "Id", &RTest::Tesgrade, "Tesgrade", "考核等级", &RTest::TesType,
                                                   "TesType", "张三的考核记录");
        } else if (kind == "vacation") {
            insertRow("vacation", {{"Id", 1}, {"EmpId", 1}, {"Typ", "年假"}, {"Sanctionman", "王"}});
            checkTwoWorkstations<TVacationList, RVacation>("vacation", "Id", &RVacation::Typ, "Typ", "休假类型",
                                                           &RVacation::Sanctionman, "Sanctionman", "张三的休假记录");
        } else if (kind == "train") {
            insertRow("TrainCourses", {{"CourseId", 1}, {"CourseName", "安全"}});
            insertRow("Trains", {{"TrnId", 1}, {"TrnEmpid", 1}, {"TrnCourseId", 1}, {"TrnGrade", "甲"}});
            checkTwoWorkstations<TTrainList, RTrain>("Trains", "TrnId", &RTrain::TrnGrade, "TrnGrade", "考核等级",
                                                     &RTrain::TrnNotes, "TrnNotes", "张三的培训记录");
        } else if (kind == "course") {
            insertRow("TrainCourses", {{"CourseId", 1}, {"CourseName", "安全"}, {"CourseType", "内训"}});
            checkTwoWorkstations<TTrainCourseList, RTrainCourse>("TrainCourses", "CourseId", &RTrainCourse::CourseType,
                                                                 "CourseType", "课程类别", &RTrainCourse::CourseNotes,
                                                                 "CourseNotes", "培训课程 安全");
        } else if (kind == "tool") {
            insertRow("tools", {{"Id", 1}, {"Name", "安全帽"}, {"Code", "T1"}});
            checkTwoWorkstations<TToolList, RTool>("tools", "Id", &RTool::Code, "Code", "物品编码", &RTool::Notes, "Notes",
                                                   "物品 安全帽");
        } else if (kind == "tooluse") {
            insertRow("tooluse", {{"Id", 1}, {"EmpId", 1}, {"Qty", 1}, {"Billman", "王"}});
            checkTwoWorkstations<TTooluseList, RTooluse>("tooluse", "Id", &RTooluse::Billman, "Billman", "编制人",
                                                         &RTooluse::Notes, "Notes", "张三的物品领用记录");
        } else if (kind == "postmove") {
            insertRow("postmove", {{"Id", 1}, {"EmpId", 1}, {"MoveDate", day(QDate(2026, 1, 1))}, {"MoveReason", "调整"}});
            checkTwoWorkstations<TPostmoveList, RPostmove>("postmove", "Id", &RPostmove::MoveReason, "MoveReason", "调动原因",
                                                           &RPostmove::MoveNote, "MoveNote", "张三的调动记录");
        } else if (kind == "trial") {
            // Trials are keyed by EmpId, so the row with key 1 is employee 1's trial.
            insertRow("emptrials", {{"EmpId", 1}, {"TryDate1", day(QDate(2026, 1, 1))}, {"TryJob", "文员"}});
            checkTwoWorkstations<TTrialList, REmpTrial>("emptrials", "EmpId", &REmpTrial::TryJob, "TryJob", "试用职位",
                                                        &REmpTrial::Testman, "Testman", "张三的试用记录");
        } else if (kind == "zpapply") {
            insertRow("Zpjobs", {{"Id", 1}, {"JobName", "焊工"}});
            insertRow("Zpapply", {{"EmpId", 1}, {"JobId", 1}, {"Faceman", "王"}});
            checkTwoWorkstations<TZpapplyList, RZpapply>("Zpapply", "EmpId", &RZpapply::Faceman, "Faceman", "面试人",
                                                         &RZpapply::Notes, "Notes", "张三的应聘记录");
        } else if (kind == "leaving" || kind == "return") {
            // SaveLeaving writes the first empjout row and fills l.JoutId with its key, 1. That is
            // the row the leaving case works on and the key the return is stored under.
            REmpback l;
            l.EmpId = 1;
            l.Disdate = day(QDate(2026, 1, 5));
            l.Distype = "辞职";
            QVERIFY(TEmployeeSet::SaveLeaving(l));
            QCOMPARE(l.JoutId, 1);
            if (kind == "leaving") {
                // The leaving list saves and cancels leavings through its
                // own calls.
                checkTwoWorkstations<TEmpbackList, REmpback>(
                    "empjout", "Id", &REmpback::Distype, "Distype", "离职原因", &REmpback::Dismarks, "Dismarks",
                    "张三的离职记录", [](TEmpbackList &list, REmpback &r) { return list.SaveLeavingRecord(r); },
                    [](TEmpbackList &list, const REmpback &r) { return list.CancelLeavingRecord(r); });
                // After B's cancel and A's refused save, the employee's link is still null, so A's
                // save did not restore the leaving.
                QVERIFY(linkOf(1).isNull());   // the cancelled leaving stays cancelled
            } else {
                // The return reuses l with its JoutId, so the empback row is keyed by JoutId 1.
                l.Backdate = day(QDate(2026, 2, 5));
                l.Backman = "王";
                QVERIFY(TEmployeeSet::SaveReturn(l));
                checkTwoWorkstations<TEmpbackList, REmpback>("empback", "JoutId", &REmpback::Backman, "Backman",
                                                             "复职批准人", &REmpback::Backmarks, "Backmarks",
                                                             "张三的复职记录");
            }
        }
    }

    // The trial row is deleted behind the list's back. Delete still shows the confirmation and
    // then fails with the failure message, and the cached row is kept.
    void trialDeleteFailure()
    {
        insertRow("emptrials", {{"EmpId", 1}, {"TryDate1", day(QDate(2026, 1, 1))}});
        TTrialList list;
        QCOMPARE(list.Search(), 1);
        exec("delete from emptrials");
        RecordingSink sink;
        QVERIFY(!list.Delete());
        QCOMPARE(sink.texts(), (QStringList{"\r\n确定要删除张三的试用信息吗? \t", "\r操作失败, 数据不完整或其它未知原因.\t"}));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
    }

    void employeeCallbacks()
    {
        TEmployeeList list;
        QCOMPARE(list.Search(), 2);
        list.DataSet()->First();
        REmployees first = list.AsEmployees();
        REmployee e = first.Employee;
        e.OtherNote = "说明";
        e.S[0] = "自定义";
        // The first call prepares the statement, and the second gives the baseline count. The
        // callback must send no more than that, so it updates the cached row from e without
        // reading. S[0] appears as SFld(1).
        QVERIFY(TEmployeeSet::SaveExtraFields(e));   // its statement prepared
        qint64 mark = gDatabase->StatementCount();
        QVERIFY(TEmployeeSet::SaveExtraFields(e));
        const qint64 alone = gDatabase->StatementCount() - mark;
        mark = gDatabase->StatementCount();
        QVERIFY(list.SaveExtraFieldsCallback(e));
        QCOMPARE(gDatabase->StatementCount() - mark, alone);   // nothing read again
        QCOMPARE(list.OtherNoteFld()->AsString(), QString("说明"));
        QCOMPARE(list.SFld(1)->AsString(), QString("自定义"));

        REmpTrial t;
        t.EmpId = 1;
        t.TryJob = "焊工";
        t.TryDate1 = day(QDate(2026, 1, 1));
        // Saving a trial through the list puts the new trial's TryId (1, the first in an empty
        // table) and job into the employee's cached row. Removing it clears both.
        QVERIFY(list.SaveTrialCallback(t));
        QCOMPARE(list.TryIdFld()->AsInteger(), 1);
        QCOMPARE(list.TryJobFld()->AsString(), QString("焊工"));
        QVERIFY(list.RemoveTrialCallback(t));
        QVERIFY(list.TryIdFld()->IsNull());
        QVERIFY(list.TryJobFld()->IsNull());

        REmpback l;
        l.EmpId = 1;
        l.Disdate = day(QDate(2026, 3, 1));
        l.Distype = "辞职";
        // SaveLeavingCallback fills l.JoutId, and the cached row shows the same key and the
        // leaving type. Cancelling clears the link.
        QVERIFY(list.SaveLeavingCallback(l));
        QCOMPARE(list.JoutIdFld()->AsInteger(), l.JoutId);
        QCOMPARE(list.DisTypeFld()->AsString(), QString("辞职"));
        QVERIFY(list.CancelLeavingCallback(l));
        QVERIFY(list.JoutIdFld()->IsNull());

        // Neighbours in the order of the cached rows.
        TDataSet *ds = list.DataSet();
        ds->First();
        // Ids of the first and last cached rows. Next and Prior by id follow the cached order and
        // return false past either end.
        const int id0 = list.IdFld()->AsInteger();
        ds->Last();
        const int id1 = list.IdFld()->AsInteger();
        REmployees out;
        QVERIFY(list.NextCallback(id0, out));
        QCOMPARE(out.Employee.Id, id1);
        QVERIFY(!list.NextCallback(id1, out));
        QVERIFY(list.PriorCallback(id1, out));
        QCOMPARE(out.Employee.Id, id0);
        QVERIFY(!list.PriorCallback(id0, out));

        RecordingSink sink;
        // Each delete asks one confirmation naming the given employee and removes that row from
        // the cache. Once the list is empty, NextCallback finds nothing.
        QVERIFY(list.DeleteEmployeeCallback(2, "李四"));
        QCOMPARE(sink.texts(), QStringList{"\r\n您确定要删除李四的所有信息吗?"});
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QVERIFY(list.DeleteEmployeeCallback(1, "张三"));
        QVERIFY(list.DataSet()->IsEmpty());
        QVERIFY(!list.NextCallback(1, out));

        QList<int> groups;
        ListPrintHandler() = [&groups](const QList<TDataSet *> &, int group) { groups << group; };
        // Printing an empty employee list still succeeds and hands group 1 to the print handler.
        QVERIFY(list.PrintList());
        QCOMPARE(groups, QList<int>{1});
    }

    void contractImport_data()
    {
        // Each row names a fixture and the one refusal message expected; an empty refusal means
        // the import must succeed.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("good") << "contracts.xls" << "";
        QTest::newRow("unknown name") << "contracts_unknown.xls"
                                      << "\r\n第3行: 没有找到姓名为\"王'五\"的员工(或不在您可查看的部门内), 没有导入任何数据.\t";
        // Same file, but the view is limited to department 02, where no employee works. The first
        // row's name is therefore not found, and the import stops at row 1.
        QTest::newRow("outside the view") << "contracts.xls"
                                          << "\r\n第1行: 没有找到姓名为\"张三\"的员工(或不在您可查看的部门内), 没有导入任何数据.\t";
    }
    void contractImport()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        // A second 张三 with a higher key: the first of that name is the lowest key.
        addDepartment(2, "02", "销售部");
        addEmployee(7, "张三", "A7", 1);
        if (QTest::currentDataTag() == QByteArray("outside the view"))
            restrictView({"02"});
        TContractList list;
        list.Search();
        TContractImporter importer(&list);
        TExcelTable source;
        // Opens the fixture from the directory the build macro names and reads its first sheet.
        source.OpenFile(QStringLiteral(BROVAN_GENERATED_FIXTURES "/") + file);
        source.OpenSheet(source.SheetNames().first());
        QStringList columns;
        // Maps each importer field to a source column chosen by the field's display label among
        // the sheet's column names.
        for (const TField *f : source.Table()->Fields())
            columns << f->FieldName();
        QList<QPair<TField *, QString>> mapping;
        for (TField *target : importer.GetFields())
            mapping << qMakePair(target, ImportMapping::PresetColumn(target->DisplayLabel(), columns));
        // FillPreview returns the number of rows it filled; each fixture holds three.
        QCOMPARE(ImportMapping::FillPreview(*source.Table(), mapping, importer), 3);
        RecordingSink sink;
        const bool saved = importer.SaveImported();
        // A refusal stores nothing at all, not even rows before the failing one, and produces
        // exactly one message.
        if (!refusal.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(sink.texts(), QStringList{refusal});
            QCOMPARE(count("contracts"), 0);
            return;
        }
        QVERIFY(saved);
        QVERIFY(sink.messages().isEmpty());
        QCOMPARE(count("contracts"), 3);
        QCOMPARE(count("contracts", "EmpId=1"), 2);   // both 张三 rows: the lowest key
        QCOMPARE(count("contracts", "EmpId=2"), 1);
        // The date column and a text holding a quote and a backslash come through as written in
        // the sheet.
        QCOMPARE(scalar("select Invalidate from contracts where ContractNo='HT-002'").toDateTime().date(), QDate(2027, 6, 30));
        QCOMPARE(scalar("select ContractName from contracts where ContractNo='HT-003'").toString(), QString("O'Brien \\ 协议"));
        // Three cached rows show the list searched again after the import.
        QCOMPARE(list.DataSet()->RecordCount(), 3);   // the list searched again
    }

    void contractImportRight()
    {
        // The clerk holds right 28 but not 27, so Import refuses with 27 in the message and never
        // opens the window. The replaced handler counts windows and accepts; with right 27, Import
        // opens it exactly once.
        loginAs("clerk", ",28,");
        int shown = 0;
        ImportWindowHandler() = [&shown](IImporter &) { ++shown; return true; };
        TContractList list;
        RecordingSink sink;
        QVERIFY(!list.Import());
        QCOMPARE(sink.lastText(), QString("\r\n对不起,您没有该功能的操作权限,请与管理员联系(27).\t"));
        loginAs("clerk", ",27,");
        QVERIFY(list.Import());
        QCOMPARE(shown, 1);
    }
};

// Runs the tests without a GUI application. Including the moc output is needed because a Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestRecordLists)
#include "tst_recordlists.moc"
