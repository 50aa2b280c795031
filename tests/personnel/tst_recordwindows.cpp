// The record list windows and their editors, driven offscreen on the
// demonstration company: one table over the kinds (caption, layout, links
// and their counts against SQL, delete right and confirmation), the
// contract editor through a whole life (required field, defaults, save,
// edit, cancel, delete), quick links replacing the filter, quotes typed
// into filters.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmpEditOtherFrm.h"
#include "windows/personnel/EmpRecordFra.h"
#include "windows/personnel/ItemsFrm.h"
#include "windows/personnel/RecordEditFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "windows/personnel/RecordDialogFrm.h"
#include "windows/personnel/RecordListFrm.h"
#include "windows/personnel/RecordPickFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImageDialog.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/DeptPickFrm.h"
#include "personnel/Employees.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QPlainTextEdit>

namespace {

QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

using Opener = TRecordListFrm *(*)(QWidget *);
// Each wrapper gives one RecordWindows opener the single Opener signature, so kinds_data can store
// it in a column and badInput can loop over all twelve kinds with one call form.
TRecordListFrm *contracts(QWidget *o) { return RecordWindows::OpenContracts(o); }
TRecordListFrm *rewards(QWidget *o) { return RecordWindows::OpenRewards(o); }
TRecordListFrm *vacations(QWidget *o) { return RecordWindows::OpenVacations(o); }
TRecordListFrm *assessments(QWidget *o) { return RecordWindows::OpenAssessments(o); }
TRecordListFrm *certificates(QWidget *o) { return RecordWindows::OpenCertificates(o); }
TRecordListFrm *transfers(QWidget *o) { return RecordWindows::OpenTransfers(o); }
TRecordListFrm *trials(QWidget *o) { return RecordWindows::OpenTrials(o); }
TRecordListFrm *trainings(QWidget *o) { return RecordWindows::OpenTrainings(o); }
TRecordListFrm *organs(QWidget *o) { return RecordWindows::OpenTrainOrgans(o); }
TRecordListFrm *courses(QWidget *o) { return RecordWindows::OpenTrainCourses(o); }
TRecordListFrm *jobs(QWidget *o) { return RecordWindows::OpenZpjobs(o); }
TRecordListFrm *applications(QWidget *o) { return RecordWindows::OpenApplications(o); }

// The newest editor window.
TRecordEditFrm *editorWindow()
{
    // Scans every top-level widget and keeps the last visible TRecordEditFrm it meets, or returns
    // null when none is visible, which is why each caller QVERIFYs the result. With two editors
    // open it cannot tell which one is wanted, so badInput finds its second editor itself by
    // excluding the first.
    TRecordEditFrm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TRecordEditFrm *>(w); e && e->isVisible())
            found = e;
    return found;
}

} // namespace

// Needed before QTest::addColumn<Opener> and QFETCH(Opener, …) can carry the function pointer
// through the data table.
Q_DECLARE_METATYPE(Opener)

class TestRecordWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Order matters here: the database must be fresh and the clock fixed before the demo
        // company is generated, so every generated date and every date link is measured against
        // the same day.
        TestDb::openFreshSqlite();
        // 2024-06-12 is a Wednesday, so "this week" runs from Monday 2024-06-10 to Sunday
        // 2024-06-16 23:59:59, "next week" from 06-17 to 06-23, and "this month" from 06-01 to
        // 06-30. The SQL fragments in kinds_data and itemWindow are written against exactly these
        // ranges.
        SetClock([] { return QDateTime(QDate(2024, 6, 12), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        // The sink only lives for the generation step, so anything reported while the company is
        // built is recorded there and not left in any test's sink.
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 60;
        o.seed = 11;
        o.photos = false;
        // Tests never hard-code row counts from this data. They read each expected count back with
        // scalar, so only the presence of rows matters, and kinds checks that presence per table.
        DemoCompany::Generate(o);
        // Generation runs as "sa", then the tests run as "chen". itemWindow expects the issue
        // dialog's Billman field to show this login.
        gOperator.LoginId = QStringLiteral("chen");
        // The department buttons in transferEditor and leavingAndReturn open a TDeptPickFrm, which
        // those tests answer through WhenModal.
        InstallDepartmentPicker();
        // The employee picker hands the employee of the lowest key.
        LookupPickers::Install(TLookupKind::Employee, [](QWidget *, const TLookupRecord &, const TLookupPick &pick) {
            TLookupRecord r;
            r.Kind = TLookupKind::Employee;
            // The query runs on every pick, so each test that adds a record through a picker gets
            // the employee with the lowest EmpId. probationEditor relies on this when it expects
            // TryId to equal that key, and contractEditorLife relies on it when it checks EmpName.
            r.Id = scalar("select min(EmpId) from empjoin");
            // The chosen record is handed to the caller's pick callback and nothing is returned on
            // its own, so the editor sees the same result a real pick would give.
            return pick(r);
        });
    }
    void cleanupTestCase()
    {
        // Empty callbacks take off both pickers, and the clock and operator are then reset, so no
        // global state set in initTestCase outlives the test case.
        LookupPickers::Install(TLookupKind::Employee, {});
        LookupPickers::Install(TLookupKind::Department, {});
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }
    // Runs before every test function and before every data row of kinds. Rights granted inside
    // one row, such as the delete right in kinds, therefore never carry into the next row.
    void init() { gOperator.Rights = QStringLiteral(",10002,"); }

    void kinds_data()
    {
        // Row i of links pairs with row i of linkSql. kinds compares LinkText(i) with links[i]
        // filled with the count from linkSql[i], so the two lists must have the same length as the
        // window's Links.
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("linkSql");   // the count of each link
        QTest::addColumn<int>("deleteRight");
        QTest::addColumn<QString>("confirm");       // "%1": the first row's name
        QTest::addColumn<QString>("nameField");
        // The contract links overlap. An end date that is null counts in both "有效" and "无固定期限", so
        // their counts can together exceed the table's rows. With the fixed clock, "本周到期" covers
        // 06-10 to 06-16 and "下周到期" covers 06-17 to 06-23.
        QTest::newRow("contracts") << Opener(contracts) << "合同库" << 15 << "contracts"
                                   << QStringList{"失效(%1)", "有效(%1)", "无固定期限(%1)", "本周到期(%1)", "下周到期(%1)"}
                                   << QStringList{"Invalidate < '2024-06-12'",
                                                  "(Invalidate >= '2024-06-12' or Invalidate is null)",
                                                  "Invalidate is null",
                                                  "Invalidate between '2024-06-10' and '2024-06-16 23:59:59'",
                                                  "Invalidate between '2024-06-17' and '2024-06-23 23:59:59'"}
                                   << 28 << "\r您确定要删除 %1 吗?\t" << "EmpName";
        // The month link spans the whole of June 2024 because the clock sits on 06-12.
        QTest::newRow("rewards") << Opener(rewards) << "奖惩记录" << 3 << "rewards"
                                 << QStringList{"本月奖惩(%1)"}
                                 << QStringList{"GrantDate between '2024-06-01' and '2024-06-30 23:59:59'"} << 17
                                 << "\r\n确定要删除%1的奖惩信息吗?\t" << "EmpName";
        // Kinds with empty link lists still get their caption, layout, full count, reset and
        // delete checks, because the link loop in kinds simply runs zero times.
        QTest::newRow("vacations") << Opener(vacations) << "休假记录" << 6 << "vacation" << QStringList{} << QStringList{}
                                   << 26 << "\r您确定要删除 %1 吗?\t" << "EmpName";
        QTest::newRow("assessments") << Opener(assessments) << "考核记录" << 24 << "tests" << QStringList{} << QStringList{}
                                     << 40 << "\r\n确定要删除%1的信息吗?\t" << "EmpName";
        // The empty first SQL entry makes kinds take the window's own LinkCount(0) as the expected
        // number. It then only checks that the link text and the rows shown after the click agree
        // with it.
        QTest::newRow("certificates") << Opener(certificates) << "证照库" << 25 << "certificates"
                                      << QStringList{"到期提醒(%1)", "失效(%1)", "本周到期(%1)", "下周到期(%1)"}
                                      << QStringList{"", "ValidateTo < '2024-06-12'",
                                                     "ValidateTo between '2024-06-10' and '2024-06-16 23:59:59'",
                                                     "ValidateTo between '2024-06-17' and '2024-06-23 23:59:59'"}
                                      << 42 << "\r您确定要删除 %1 吗?\t" << "EmpName";
        QTest::newRow("transfers") << Opener(transfers) << "调职查询" << 1 << "postmove" << QStringList{"本月调职(%1)"}
                                   << QStringList{"MoveDate between '2024-06-01' and '2024-06-30 23:59:59'"} << 14
                                   << "\r您确定要删除 %1 吗?\t" << "EmpName";
        QTest::newRow("trials") << Opener(trials) << "试用记录" << 37 << "emptrials" << QStringList{} << QStringList{} << 49
                                << "\r\n确定要删除%1的试用信息吗? \t" << "EmpName";
        QTest::newRow("trainings") << Opener(trainings) << "培训记录" << 18 << "Trains" << QStringList{} << QStringList{}
                                   << 31 << "\r您确定要删除 %1 吗?\t" << "TrnEmpname";
        // The name field differs per kind (TrnEmpname, Organization, CourseName, JobName). It is
        // read from the first row to fill "%1" in the expected confirmation text.
        QTest::newRow("organisations") << Opener(organs) << "培训机构" << 16 << "TrainOrgans" << QStringList{}
                                       << QStringList{} << 29 << "\r您确定要删除 %1 吗?\t" << "Organization";
        // This confirmation has no "%1", so kinds compares the text as it stands instead of
        // calling arg on it.
        QTest::newRow("courses") << Opener(courses) << "培训课程" << 17 << "TrainCourses" << QStringList{} << QStringList{}
                                 << 30 << "\r\n确定要删除记录吗?\t\t" << "CourseName";
        QTest::newRow("posts") << Opener(jobs) << "招聘项目" << 19 << "Zpjobs" << QStringList{} << QStringList{} << 35
                               << "\r您确定要删除 %1 吗?\t" << "JobName";
        QTest::newRow("interviews") << Opener(applications) << "面试记录" << 20 << "Zpapply" << QStringList{}
                                    << QStringList{} << 38 << "\r您确定要删除 %1 吗?\t" << "EmpName";
    }
    void kinds()
    {
        QFETCH(Opener, open);
        QFETCH(QString, caption);
        QFETCH(int, layout);
        QFETCH(QString, table);
        QFETCH(QStringList, links);
        QFETCH(QStringList, linkSql);
        QFETCH(int, deleteRight);
        QFETCH(QString, confirm);
        QFETCH(QString, nameField);
        RecordingSink sink;
        // A QPointer is used so that a window that deletes itself on close leaves a null pointer
        // behind rather than a dangling one.
        QPointer<TRecordListFrm> frm = open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), caption);
        QCOMPARE(frm->Grid()->LayoutId(), layout);
        // The table name comes from the data row and is joined into the SQL with arg. Every table
        // named in kinds_data must therefore exist in the demo schema.
        const int all = scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        // Without at least one row the link checks would pass trivially, and First followed by
        // FieldByName in the delete step would have no row to read.
        QVERIFY2(all > 0, qPrintable(table));
        // A freshly opened window lists every record, with no filter applied.
        QCOMPARE(frm->Rows()->RecordCount(), all);
        QCOMPARE(frm->Links.size(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            // No SQL: the count depends on a setting; the click must still
            // show what the link counted.
            const int expected = linkSql.at(i).isEmpty()
                ? frm->LinkCount(i)
                : scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, linkSql.at(i))).toInt();
            QCOMPARE(frm->LinkText(i), links.at(i).arg(expected));
            // A link shows exactly what it counts.
            frm->Links.at(i)->click();
            // Each click replaces the previous filter. Otherwise the second and later links would
            // show the intersection with the earlier ones and the counts would not match.
            QCOMPARE(frm->Rows()->RecordCount(), expected);
        }
        // "更多条件" shows the rest of the filter.
        QVERIFY(!frm->chkMore1->isChecked());
        frm->chkMore1->setChecked(true);
        // "重置" then "查询" lists every record again.
        frm->btnReset1->click();
        frm->btnQuery1->click();
        QCOMPARE(frm->Rows()->RecordCount(), all);

        // Delete: the right first, then the kind's own question.
        frm->Rows()->First();
        // The name is read from the first row before any delete attempt, because the confirmation
        // text for that row is built from it.
        const QString name = frm->Rows()->FieldByName(nameField)->AsString();
        // With only 10002 granted, the delete is refused before any question is asked. The sink
        // holds exactly one message, and it names the kind's own delete right.
        frm->actDelete1->trigger();
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(deleteRight));
        gOperator.Rights = QStringLiteral(",%1,").arg(deleteRight);
        sink.clear();
        // The queued Cancel answers the confirmation. The unchanged record count afterwards shows
        // that cancelling deletes nothing.
        sink.answer(MsgResult::Cancel);
        frm->actDelete1->trigger();
        // Exactly one text is expected, so with the right granted no refusal may appear next to
        // the question.
        QCOMPARE(sink.texts(), QStringList{confirm.contains("%1") ? confirm.arg(name) : confirm});
        QCOMPARE(frm->Rows()->RecordCount(), all);
        frm->close();
    }

    void contractEditorLife()
    {
        RecordingSink sink;
        // 28 is the contracts delete right from the kinds table. The editor's 删除 at the end of
        // this test needs it.
        gOperator.Rights = QStringLiteral(",27,,28,,10002,");
        QPointer<TRecordListFrm> list = RecordWindows::OpenContracts(nullptr);
        const int before = list->Rows()->RecordCount();
        // Link 2 is "无固定期限", which counts contracts with a null Invalidate. The contract saved
        // below without an end date must raise this count by one.
        const int openEnded = list->LinkCount(2);
        list->actNew1->trigger();
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QStringLiteral("合同"));
        QVERIFY(ed->Editing());
        // A new contract has no end date.
        QVERIFY(static_cast<TqxDateTimePicker *>(ed->EditControl("Invalidate"))->AsDate().isNull());
        // Signdate is filled by default. The refused save below depends on this, because an
        // Invalidate in 2020 falls before the filled start date.
        QVERIFY(!static_cast<TqxDateTimePicker *>(ed->EditControl("Signdate"))->AsDate().isNull());
        // The employee name matches the record the installed employee picker hands back, the one
        // with the lowest EmpId.
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("EmpName"))->text(),
                 scalar("select Name from employee where Id=(select min(EmpId) from empjoin)").toString());

        // The type is required.
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        // This is the only message, so the missing type is the first and only required field
        // reported on an empty OK.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r类别必须填写\t")});
        QVERIFY(ed->Editing());
        // An end before the start is refused by the contract itself.
        sink.clear();
        ed->SetEditValue("ContractType", QStringLiteral("固定期限"));
        // The contract number carries a single quote so the later view label and the list can show
        // that it is stored and read back unchanged.
        ed->SetEditValue("ContractNo", QStringLiteral("HT-2024-'01"));
        ed->SetEditValue("Invalidate", QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        // Only the count of messages is checked, not their wording. The refusal must leave the
        // editor in editing mode and add no row to the list.
        QVERIFY(sink.messages().size() >= 1);
        QVERIFY(ed->Editing());
        QCOMPARE(list->Rows()->RecordCount(), before);
        // Without an end it is saved, shown, listed and counted open-ended.
        sink.clear();
        // An empty QVariant clears the end date, turning the same record into an open-ended
        // contract that can be saved.
        ed->SetEditValue("Invalidate", QVariant());
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!ed->Editing());
        // After the save the editor's values carry the new key. It is used later to prove the row
        // is gone from both the table and the list.
        const int id = ed->Values().value("ContractId").toInt();
        QVERIFY(id > 0);
        QCOMPARE(ed->ViewLabel("ContractNo")->text(), QStringLiteral("HT-2024-'01"));
        // The list gains the row as soon as the editor saves, without a new query.
        QCOMPARE(list->Rows()->RecordCount(), before + 1);
        // The links are counted again only on Query. The check on LinkCount(2) therefore comes
        // after this call and does not depend on the save refreshing the link.
        list->Query();
        QCOMPARE(list->LinkCount(2), openEnded + 1);
        ed->resize(1280, 1024);
        // Screenshots are taken at 1280×1024 in view mode and at 800×600 in edit mode, so both
        // faces are captured at both sizes across this test.
        SaveScreenshot(ed, QStringLiteral("contract-editor-view-1280"));

        // 修改 then 取消: back to the stored record.
        ed->actEdit1->trigger();
        QVERIFY(ed->Editing());
        ed->resize(800, 600);
        SaveScreenshot(ed, QStringLiteral("contract-editor-edit-800"));
        ed->SetEditValue("ContractNo", QStringLiteral("changed"));
        // Cancel throws away the typed "changed" and shows the stored number again, the one with
        // the quote in it.
        QTest::mouseClick(ed->btnCancel1, Qt::LeftButton);
        QVERIFY(!ed->Editing());
        QCOMPARE(ed->ViewLabel("ContractNo")->text(), QStringLiteral("HT-2024-'01"));

        // 删除 with its question; the row leaves the list.
        sink.clear();
        // The queued Ok answers the delete question. The editor then closes itself, and
        // QTRY_VERIFY keeps processing events until the QPointer goes null.
        sink.answer(MsgResult::Ok);
        ed->actDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r确定要撤消该记录吗?\t")});
        QTRY_VERIFY(ed.isNull());
        QCOMPARE(scalar("select count(*) from contracts where ContractId=:I", {DBParam("I", id)}).toInt(), 0);
        // Locate failing shows that the open list dropped the row as well, not just the table.
        QVERIFY(!list->Rows()->Locate("ContractId", id));
        list->close();
    }

    void filtersAndLinks()
    {
        RecordingSink sink;
        QPointer<TRecordListFrm> frm = RecordWindows::OpenContracts(nullptr);
        // Quotes typed are plain text.
        for (const QString &typed : {QStringLiteral("O'Brien"), QStringLiteral("_'--"), QStringLiteral("x' or '1'='1")}) {
            frm->SetFilter("EmpName", typed);
            QCOMPARE(frm->Query(), 0);
        }
        // No message at all shows that none of the three strings made the query fail.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        // A link replaces every condition typed before.
        frm->SetFilter("EmpName", QStringLiteral("O'Brien"));
        frm->ClickLink(1);
        QCOMPARE(frm->Rows()->RecordCount(), frm->LinkCount(1));
        QVERIFY(frm->Rows()->RecordCount() > 0);
        frm->chkMore1->setChecked(true);
        frm->resize(1280, 1024);
        // The window is shown and given 50 ms of events so that its layout has settled at each
        // size before the screenshot is taken.
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("contract-list-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("contract-list-800"));
        frm->close();
    }

    // "调职" for one employee: the post and the reason are required, the
    // department comes from the picker; the save moves him, and the list
    // of his transfers (by his key) shows it.
    void transferEditor()
    {
        RecordingSink sink;
        // 14 is the transfers delete right in the kinds table. The grant mirrors the one used for
        // contracts.
        gOperator.Rights = QStringLiteral(",13,,14,,10002,");
        // The employee with the highest key is used, apart from the lowest-key employee that the
        // pickers and several other tests work on.
        const int empId = scalar("select max(EmpId) from empjoin").toInt();
        const int before = scalar("select count(*) from postmove where EmpId=:E", {DBParam("E", empId)}).toInt();
        int savedId = 0;
        // The callback receives the key of the saved transfer. It is captured by reference, and
        // savedId stays 0 unless a save takes place.
        RecordWindows::NewTransfer(nullptr, empId, [&savedId](int id) { savedId = id; });
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QStringLiteral("调职"));
        // He starts from where he is.
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("DeptName1"))->text(),
                 scalar("select d.Name from empjoin j, department d where j.DutyDeptId=d.Id and j.EmpId=:E",
                        {DBParam("E", empId)}).toString());
        // Each OK reports only the first missing field. Filling them one at a time shows the
        // order: department after the move, then post, then reason.
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r调后部门必须填写\t"));
        // WhenModal is registered before the click that opens the picker, so the picker is
        // answered as soon as it shows: the department with code "01" is selected.
        WhenModal<TDeptPickFrm>([](TDeptPickFrm *pick) {
            pick->SelectCode(QStringLiteral("01"));
            QTest::mouseClick(pick->btnSelect1, Qt::LeftButton);
        });
        // The picker button is found by its object name, so renaming it in the editor breaks this
        // lookup.
        QTest::mouseClick(ed->findChild<QToolButton *>("btnDeptName2"), Qt::LeftButton);
        const QString dept = static_cast<QLineEdit *>(ed->EditControl("DeptName2"))->text();
        QVERIFY(!dept.isEmpty());
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r调后岗位必须填写\t"));
        ed->SetEditValue("Duty2", QStringLiteral("主管"));
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r调动原因必须填写\t"));
        sink.clear();
        ed->SetEditValue("MoveReason", QStringLiteral("工作需要"));
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        // Opened for one employee it closes after the save.
        QTRY_VERIFY(ed.isNull());
        QVERIFY(savedId > 0);
        // The save also updates the employee's own hiring row: his duty department becomes the
        // picked one and his post becomes "主管".
        QCOMPARE(scalar("select d.Name from empjoin j, department d where j.DutyDeptId=d.Id and j.EmpId=:E",
                        {DBParam("E", empId)}).toString(), dept);
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(), QStringLiteral("主管"));

        // Opened with the employee's key, the list holds only his transfers. That is why its count
        // is compared with his count from before the save plus one.
        QPointer<TRecordListFrm> list = RecordWindows::OpenTransfers(nullptr, empId);
        QCOMPARE(list->Rows()->RecordCount(), before + 1);
        QVERIFY(list->Rows()->Locate("Id", savedId));
        // Reset keeps him: the list stays his.
        list->btnReset1->click();
        list->btnQuery1->click();
        QCOMPARE(list->Rows()->RecordCount(), before + 1);
        list->close();
    }

    // Probation kept one row per employee: new, saved, shown; deleting it
    // needs right 49.
    void probationEditor()
    {
        RecordingSink sink;
        // 50 is granted and 49 withheld, so the new record can be saved while the first delete is
        // refused.
        gOperator.Rights = QStringLiteral(",50,,10002,");
        const int empId = scalar("select min(EmpId) from empjoin").toInt();
        QPointer<TRecordListFrm> list = RecordWindows::OpenTrials(nullptr);
        list->actNew1->trigger();
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QStringLiteral("试用"));
        ed->SetEditValue("TryJob", QStringLiteral("技术员"));
        ed->SetEditValue("TryWage", 2500.5);
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!ed->Editing());
        // The trial's key equals the employee key, one row per employee, and it is the lowest-key
        // employee because that is what the employee picker hands back.
        QCOMPARE(ed->Values().value("TryId").toInt(), empId);
        QCOMPARE(scalar("select TryJob from emptrials where EmpId=:E", {DBParam("E", empId)}).toString(), QStringLiteral("技术员"));
        QVERIFY(list->Rows()->Locate("EmpId", empId));
        // The refusal names right 49 and leaves the editor open. It is then answered by granting
        // 49 and deleting again.
        ed->actDelete1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(49).\t"));
        gOperator.Rights = QStringLiteral(",49,,50,,10002,");
        sink.clear();
        sink.answer(MsgResult::Ok);
        ed->actDelete1->trigger();
        // The expected question is built from the editor's EmpName. The ternary gives an empty
        // name if the editor is already gone when this line runs.
        QCOMPARE(sink.texts().value(0), QStringLiteral("\r\n确定要删除%1的试用信息吗? \t").arg(ed ? ed->Values().value("EmpName").toString() : QString()));
        QTRY_VERIFY(ed.isNull());
        QCOMPARE(scalar("select count(*) from emptrials where EmpId=:E", {DBParam("E", empId)}).toInt(), 0);
        QVERIFY(!list->Rows()->Locate("EmpId", empId));
        list->close();
    }

    // A training record takes its course from the course picker; a post is
    // a dialog with two required fields.
    void trainingAndPosts()
    {
        RecordingSink sink;
        // 32 and 36 cover the two windows this test adds records to: trainings, then recruitment
        // posts.
        gOperator.Rights = QStringLiteral(",32,,36,,10002,");
        QPointer<TRecordListFrm> list = RecordWindows::OpenTrainings(nullptr);
        const int rows = list->Rows()->RecordCount();
        list->actNew1->trigger();
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        // A new training with nothing filled in reports the course as its missing field.
        QCOMPARE(sink.lastText(), QStringLiteral("\r课程必须填写\t"));
        const QString course = scalar("select CourseName from TrainCourses where CourseId=(select max(CourseId) from TrainCourses)").toString();
        // The course picker uses layout 17, the same layout as the courses list in kinds_data.
        // Locate makes the chosen course the current row, and OK hands it back.
        WhenModal<TRecordPickFrm>([course](TRecordPickFrm *pick) {
            QCOMPARE(pick->windowTitle(), QStringLiteral("课程查找"));
            QCOMPARE(pick->Grid()->LayoutId(), 17);
            QVERIFY(pick->Grid()->DataSet()->Locate("CourseName", course));
            QTest::mouseClick(pick->btnOk1, Qt::LeftButton);
        });
        QTest::mouseClick(ed->findChild<QToolButton *>("btnTrnCourseName"), Qt::LeftButton);
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("TrnCourseName"))->text(), course);
        // Picking a course also fills the training organisation, since that field was empty before
        // the pick and is checked as non-empty after it.
        QVERIFY(!static_cast<QLineEdit *>(ed->EditControl("TrnOrgan"))->text().isEmpty());
        sink.clear();
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        const int trnId = ed->Values().value("TrnId").toInt();
        QVERIFY(trnId > 0);
        // The stored training points at the picked course through TrnCourseId. The check joins the
        // two tables and does not trust the editor's text.
        QCOMPARE(scalar("select c.CourseName from Trains t, TrainCourses c where t.TrnCourseId=c.CourseId and t.TrnId=:I",
                        {DBParam("I", trnId)}).toString(), course);
        QCOMPARE(list->Rows()->RecordCount(), rows + 1);
        // The editor is closed explicitly because an editor opened from a list stays open after
        // saving.
        ed->close();
        list->close();

        QPointer<TRecordListFrm> posts = RecordWindows::OpenZpjobs(nullptr);
        const int jobs = posts->Rows()->RecordCount();
        // The dialog is answered with three OKs: the first with nothing filled reports JobName,
        // the second with JobName filled reports Requirement, and the third saves. So exactly two
        // messages come before the row is added.
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("招聘项目"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            dlg->Fields()->Set("JobName", QStringLiteral("夜班质检员"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            dlg->Fields()->Set("Requirement", QStringLiteral("两年经验"));
            dlg->Fields()->Set("Amount", 2);
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        sink.clear();
        posts->actNew1->trigger();
        // The extra parentheses keep the braced list from being split into separate QCOMPARE
        // arguments by the macro.
        QCOMPARE(sink.texts(), (QStringList{QStringLiteral("\r岗位名称必须填写\t"), QStringLiteral("\r岗位要求必须填写\t")}));
        QCOMPARE(posts->Rows()->RecordCount(), jobs + 1);
        QCOMPARE(scalar("select Amount from Zpjobs where JobName=:N", {DBParam("N", QStringLiteral("夜班质检员"))}).toInt(), 2);
        posts->close();
    }

    // A certificate: name and number required, a scan through the image
    // dialog stored with it.
    void certificateDialog()
    {
        RecordingSink sink;
        // 43 is the only extra right granted. The certificate list's "添加" needs nothing beyond it
        // here.
        gOperator.Rights = QStringLiteral(",43,,10002,");
        QPointer<TRecordListFrm> list = RecordWindows::OpenCertificates(nullptr);
        const int rows = list->Rows()->RecordCount();
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("证照"));
            // Name and then number are reported as missing on successive OKs, the same pattern as
            // the posts dialog.
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            dlg->Fields()->Set("CertName", QStringLiteral("叉车证"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            dlg->Fields()->Set("CertCode", QStringLiteral("CC-'7"));
            // The inner WhenModal must be registered before PickField opens the image dialog. It
            // shows a 40×30 picture and confirms it.
            WhenModal<TImageDlgFrm>([](TImageDlgFrm *img) {
                QImage scan(40, 30, QImage::Format_RGB32);
                scan.fill(Qt::darkCyan);
                img->ShowPicture(TPicture(scan, QStringLiteral(".jpg")));
                img->OkClick();
            });
            QVERIFY(dlg->Fields()->PickField("CertImageShown"));
            // The field shows the picked image's size as 40×30 followed by its format, read from
            // the shown text.
            QVERIFY(static_cast<QLineEdit *>(dlg->Fields()->Control("CertImageShown"))->text().startsWith(QStringLiteral("40×30 .")));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        list->actNew1->trigger();
        // Only the first two messages are compared, so anything reported after them does not fail
        // this check.
        QCOMPARE(sink.texts().mid(0, 2), (QStringList{QStringLiteral("\r证件名称必须填写\t"), QStringLiteral("\r证件号码必须填写\t")}));
        QCOMPARE(list->Rows()->RecordCount(), rows + 1);
        QVERIFY(scalar("select CertImage from certificates where CertCode=:C", {DBParam("C", QStringLiteral("CC-'7"))})
                    .toByteArray().size() > 100);
        list->close();
    }

    // The item window on a fixed Wednesday: the links against SQL, "复制"
    // adding a second item, an issue with a reminder next week, its return
    // through "领用记录", and the record window of "下周提醒" with its "√".
    void itemWindow()
    {
        RecordingSink sink;
        QPointer<TTooluseListFrm> frm = TTooluseListFrm::OpenItems(nullptr);
        QCOMPARE(frm->windowTitle(), QStringLiteral("物品管理"));
        QCOMPARE(frm->Grid()->LayoutId(), 54);
        const int items = scalar("select count(*) from tools").toInt();
        QVERIFY(items > 0);
        QCOMPARE(frm->Rows()->RecordCount(), items);
        // abs(Retmust)=1 matches both 1 and -1. The first link counts uses that must be returned
        // and have QtyReturn below Qty; the other two are the week ranges around 2024-06-12.
        const QStringList sql = {"abs(Retmust)=1 and QtyReturn<Qty", "Hintdate between '2024-06-10' and '2024-06-16 23:59:59'",
                                 "Hintdate between '2024-06-17' and '2024-06-23 23:59:59'"};
        const QStringList formats = {"未归还(%1)", "本周提醒(%1)", "下周提醒(%1)"};
        QList<int> counts;
        // The counts are kept so that later steps can check exact differences of one after an
        // issue and after its return.
        for (int i = 0; i < 3; ++i) {
            counts << scalar("select count(*) from tooluse where " + sql.at(i)).toInt();
            QCOMPARE(frm->LinkText(i), formats.at(i).arg(counts.at(i)));
        }

        // "复制" then "确定": a second item with the same data.
        frm->Rows()->First();
        const int firstId = frm->Rows()->FieldByName("Id")->AsInteger();
        const QString name = frm->Rows()->FieldByName("Name")->AsString();
        // The copy dialog is titled "添加" and has its issue button disabled. OK stores the copy, so
        // the first item's name then appears on two rows.
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("添加"));
            QVERIFY(!dlg->findChild<QPushButton *>("btnIssue1")->isEnabled());
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        frm->CopyClick();
        QCOMPARE(frm->Rows()->RecordCount(), items + 1);
        QCOMPARE(scalar("select count(*) from tools where Name=:N", {DBParam("N", name)}).toInt(), 2);

        // "领用": must be returned, a reminder next Tuesday.
        QVERIFY(frm->Rows()->Locate("Id", firstId));
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("添加"));
            QCOMPARE(static_cast<QLineEdit *>(dlg->Fields()->Control("Billman"))->text(), QStringLiteral("chen"));
            dlg->Fields()->Set("Qty", 3);
            dlg->Fields()->Set("Retmust", 1);
            // 2024-06-18 is the Tuesday of next week, inside 06-17..06-23. The issue therefore
            // adds one to "下周提醒", and with Retmust 1 and nothing returned it also adds one to
            // "未归还".
            dlg->Fields()->Set("Hintdate", QDateTime(QDate(2024, 6, 18), QTime(0, 0)));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        frm->IssueClick();
        QCOMPARE(frm->LinkCount(0), counts.at(0) + 1);
        QCOMPARE(frm->LinkCount(2), counts.at(2) + 1);
        // The new use is taken as the highest Id in tooluse, and its ToolId confirms that it
        // belongs to the first item.
        const int useId = scalar("select max(Id) from tooluse").toInt();
        QCOMPARE(scalar("select ToolId from tooluse where Id=:I", {DBParam("I", useId)}).toInt(), firstId);

        // The record window of "下周提醒" shows it with "√".
        frm->ClickLink(2);
        QPointer<TTooluseListFrm> records;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TTooluseListFrm *>(w); t && t->CurrentFace() == TTooluseListFrm::RecordFace && t->isVisible())
                records = t;
        QVERIFY(records);
        QCOMPARE(records->windowTitle(), QStringLiteral("报表"));
        QCOMPARE(records->Grid()->LayoutId(), 57);
        QCOMPARE(records->Rows()->RecordCount(), counts.at(2) + 1);
        QVERIFY(records->Rows()->Locate("Id", useId));
        QAbstractItemModel *model = records->Grid()->View()->model();
        int retmust = -1;
        // The column is found by its header text, so reordering the layout's columns does not
        // break this check, but renaming the header does.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("需要归还"))
                retmust = c;
        QVERIFY(retmust >= 0);
        // The current row is the located use, so this cell is the use's "需要归还" flag. It must read
        // "√" and must not be editable.
        const QModelIndex cell = model->index(records->Grid()->View()->currentIndex().row(), retmust);
        QCOMPARE(model->data(cell).toString(), QStringLiteral("√"));
        QVERIFY(!(model->flags(cell) & Qt::ItemIsEditable));
        records->resize(1280, 1024);
        SaveScreenshot(records, QStringLiteral("item-records-1280"));
        // The item picked in the filter: only its records.
        records->Reset();
        records->edtTool1->SetToolById(firstId, name);
        QCOMPARE(records->Query(), scalar("select count(*) from tooluse where ToolId=:T", {DBParam("T", firstId)}).toInt());
        records->resize(800, 600);
        SaveScreenshot(records, QStringLiteral("item-records-800"));
        records->close();

        // "归还": the item's use records; the returned quantity edited.
        WhenModal<TToolUsesFrm>([useId](TToolUsesFrm *uses) {
            QCOMPARE(uses->Grid()->LayoutId(), 56);
            QVERIFY(uses->Rows()->Locate("Id", useId));
            WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
                QCOMPARE(dlg->windowTitle(), QStringLiteral("修改"));
                dlg->Fields()->Set("QtyReturn", 3);
                QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            });
            uses->EditClick();
            uses->accept();
        });
        frm->ReturnClick();
        QCOMPARE(scalar("select QtyReturn from tooluse where Id=:I", {DBParam("I", useId)}).toDouble(), 3.0);
        // With QtyReturn equal to Qty, the use no longer meets QtyReturn<Qty, so "未归还" falls back
        // to its count from before the issue.
        QCOMPARE(frm->LinkCount(0), counts.at(0));
        frm->resize(800, 600);
        SaveScreenshot(frm, QStringLiteral("item-window-800"));
        frm->resize(1280, 1024);
        SaveScreenshot(frm, QStringLiteral("item-window-1280"));
        // The whole item flow, including copy, issue, record window and return, must pass without
        // a single message.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
    }

    // Quotes in every typed filter of every kind are plain text; a negative
    // quantity is refused and nothing stored; a record deleted in one editor
    // and saved in another is reported, never stored again.
    void badInput()
    {
        RecordingSink sink;
        for (Opener open : {contracts, certificates, rewards, vacations, assessments, transfers, trials, trainings, organs,
                            courses, jobs, applications}) {
            QPointer<TRecordListFrm> frm = open(nullptr);
            // Every Text, Values or PickList filter of the kind gets the quoted string at the same
            // time, so Query must return 0 rows with all of them active together.
            for (const TListFilter &f : frm->Def().Filters)
                if (f.Kind == TFilterControl::Text || f.Kind == TFilterControl::Values || f.Kind == TFilterControl::PickList)
                    frm->SetFilter(f.Field, QStringLiteral("x' or '1'='1"));
            QCOMPARE(frm->Query(), 0);
            frm->close();
        }
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        const int uses = scalar("select count(*) from tooluse").toInt();
        RTool tool;
        tool.Id = scalar("select min(Id) from tools").toInt();
        // NewUse prepares a use for the item with the lowest key. EditUse then shows the dialog,
        // and the save callback is passed in.
        RTooluse use = ItemDialogs::NewUse(tool);
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            dlg->Fields()->Set("Qty", -1);
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            // A negative quantity keeps the dialog open after OK. The dialog is then rejected, so
            // EditUse returns false.
            QVERIFY(dlg->isVisible());
            dlg->reject();
        });
        QVERIFY(!ItemDialogs::EditUse(nullptr, use, [](RTooluse &r) { return TTooluseSet::Save(r); }));
        QCOMPARE(sink.texts().value(0), QStringLiteral("\r\n领用数量和归还数量不能小于0,请重新输入.\t"));
        // The tooluse count is unchanged, so the refused quantity stored nothing.
        QCOMPARE(scalar("select count(*) from tooluse").toInt(), uses);

        sink.clear();
        gOperator.Rights = QStringLiteral(",27,,28,,10002,");
        QPointer<TRecordListFrm> list = RecordWindows::OpenContracts(nullptr);
        // From here on, the name contracts means this count and hides the opener function of the
        // same name for the rest of the test.
        const int contracts = scalar("select count(*) from contracts").toInt();
        list->Rows()->First();
        list->actEdit1->trigger();
        QPointer<TRecordEditFrm> first = editorWindow();
        // Edit is triggered twice on the same first row, giving two editors on one contract. The
        // second one is found by excluding the first.
        list->actEdit1->trigger();
        QPointer<TRecordEditFrm> second;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TRecordEditFrm *>(w); e && e->isVisible() && e != first)
                second = e;
        QVERIFY(first && second && first != second);
        second->actEdit1->trigger();
        sink.answer(MsgResult::Ok);
        // The first editor deletes the contract with Ok queued and closes. The second editor,
        // still in editing, then tries to save a record that is gone.
        first->actDelete1->trigger();
        QTRY_VERIFY(first.isNull());
        sink.clear();
        second->SetEditValue("ContractNo", QStringLiteral("stale"));
        QTest::mouseClick(second->btnOk1, Qt::LeftButton);
        // The stale save is reported once, the editor stays in editing, and the count shows only
        // the delete took effect.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r保存失败, 记录不存在或被删除\t")});
        QVERIFY(second->Editing());
        QCOMPARE(scalar("select count(*) from contracts").toInt(), contracts - 1);
        second->CancelEdit();
        second->close();
        list->close();
    }

    // The profile's small dialogs: "天主教 " keeps its blank, the height is
    // digits, the memo tabs are saved, nothing the dialog does not show
    // changes; a relative is stored with its employee.
    void profileDialogs()
    {
        RecordingSink sink;
        const int empId = scalar("select max(EmpId) from empjoin").toInt();
        REmployee e;
        QVERIFY(TEmployeeSet::ReadEmployee(empId, e));
        // Clearing the graduation date makes the dialog start from today, which is 2024-06-12
        // under the fixed clock.
        e.GraduateDate = QVariant();
        const QString name = e.Name;
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("其他"));
            // No graduation date yet: today.
            QCOMPARE(static_cast<TqxDateTimePicker *>(dlg->Fields()->Control("GraduateDate"))->AsDate().toDateTime().date(),
                     QDate(2024, 6, 12));
            auto *religion = static_cast<QComboBox *>(dlg->Fields()->Control("Religion"));
            // The entry is looked up by its exact text, trailing blank included. The stored value
            // must keep that blank.
            religion->setCurrentIndex(religion->findText(QStringLiteral("天主教 ")));
            auto *height = static_cast<QLineEdit *>(dlg->Fields()->Control("Stature"));
            height->clear();
            // Typing "17x2" leaves "172" because the field rejects the letter. The stored stature
            // is then the number 172.
            QTest::keyClicks(height, "17x2");
            QCOMPARE(height->text(), QStringLiteral("172"));
            // The biography lives on a tab of its own, reached through TabFields before its
            // control.
            static_cast<QPlainTextEdit *>(dlg->TabFields("Biography")->Control("Biography"))->setPlainText(QStringLiteral("1990年入伍"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        QVERIFY(TEmpEditOtherFrm::EditOtherItems(nullptr, e, [](REmployee &r) { return TEmployeeSet::SaveOtherInfo(r); }));
        QCOMPARE(scalar("select Religion from employee where Id=:E", {DBParam("E", empId)}).toString(), QStringLiteral("天主教 "));
        QCOMPARE(scalar("select Stature from employee where Id=:E", {DBParam("E", empId)}).toInt(), 172);
        QCOMPARE(scalar("select Biography from employee where Id=:E", {DBParam("E", empId)}).toString(), QStringLiteral("1990年入伍"));
        // EditOtherItems edits the same REmployee it is given. The name, which the dialog does not
        // show, stays as read, and the religion comes back updated.
        QCOMPARE(e.Name, name);
        QCOMPARE(e.Religion, QStringLiteral("天主教 "));

        TRelationshipData rel;
        rel.EmpId = empId;
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("社会关系"));
            dlg->Fields()->Set("Name", QStringLiteral("王'芳"));
            dlg->Fields()->Set("Relation", QStringLiteral("配偶"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        // Save gives the relative its key, and the stored row is tied to the employee set in EmpId
        // before the dialog.
        QVERIFY(TEmpEditOtherFrm::EditRelative(nullptr, rel, [](TRelationshipData &r) { return TRelationshipSet::Save(r); }));
        QVERIFY(rel.Id > 0);
        QCOMPARE(scalar("select EmpId from relationship where Id=:I", {DBParam("I", rel.Id)}).toInt(), empId);
        QCOMPARE(scalar("select Name from relationship where Id=:I", {DBParam("I", rel.Id)}).toString(), QStringLiteral("王'芳"));
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
    }

    // The profile's record pages: one employee's records, read again only
    // when the employee changes; "添加" starts a record of this employee.
    void employeeRecordPages()
    {
        RecordingSink sink;
        gOperator.Rights = QStringLiteral(",27,,43,,10002,");
        // The chosen employee has the most contracts, ties broken by the lowest key, so the
        // contracts frame has rows to lose later.
        const int empId = scalar("select EmpId from contracts group by EmpId order by count(*) desc, EmpId").toInt();
        const int other = scalar("select min(EmpId) from empjoin where EmpId<>:E", {DBParam("E", empId)}).toInt();
        REmployee e, o;
        QVERIFY(TEmployeeSet::ReadEmployee(empId, e));
        QVERIFY(TEmployeeSet::ReadEmployee(other, o));
        const struct {
            RecordKinds::TRecordKind kind;
            int layout;
            const char *sql;
        } pages[] = {{RecordKinds::TRecordKind::Contracts, 31, "select count(*) from contracts where EmpId=:E"},
                     {RecordKinds::TRecordKind::Transfers, 32, "select count(*) from postmove where EmpId=:E"},
                     {RecordKinds::TRecordKind::Rewards, 33, "select count(*) from rewards where EmpId=:E"},
                     {RecordKinds::TRecordKind::Vacations, 34, "select count(*) from vacation where EmpId=:E"},
                     {RecordKinds::TRecordKind::Trainings, 35, "select count(*) from Trains where TrnEmpid=:E"},
                     {RecordKinds::TRecordKind::Assessments, 36, "select count(*) from tests where EmpId=:E"},
                     {RecordKinds::TRecordKind::Certificates, 26, "select count(*) from certificates where EmpId=:E"}};
        // Each frame is loaded for the two employees in turn. The second load must replace the
        // first employee's rows, not add to them.
        for (const auto &page : pages) {
            TEmpRecordFra frame(page.kind);
            QCOMPARE(frame.LayoutId(), page.layout);
            frame.LoadFor(e);
            QCOMPARE(frame.Rows()->RecordCount(), scalar(page.sql, {DBParam("E", empId)}).toInt());
            frame.LoadFor(o);
            QCOMPARE(frame.Rows()->RecordCount(), scalar(page.sql, {DBParam("E", other)}).toInt());
        }

        TEmpRecordFra contracts(RecordKinds::TRecordKind::Contracts);
        contracts.LoadFor(e);
        const int before = contracts.Rows()->RecordCount();
        QVERIFY(before > 0);
        // The same employee again: nothing read.
        gDatabase->ExecSQL(QStringLiteral("delete from contracts where EmpId=:E"), {DBParam("E", empId)});
        contracts.LoadFor(e);
        QCOMPARE(contracts.Rows()->RecordCount(), before);
        contracts.LoadFor(o);
        // Switching to another employee and back forces a fresh read, which finds 0 rows.
        contracts.LoadFor(e);
        QCOMPARE(contracts.Rows()->RecordCount(), 0);
        QTest::mouseClick(contracts.btnAdd1, Qt::LeftButton);
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("EmpName"))->text(), e.Name);
        ed->SetEditValue("ContractType", QStringLiteral("固定期限"));
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        // Saving from the frame's own editor refreshes the frame to show the one new contract.
        QCOMPARE(contracts.Rows()->RecordCount(), 1);
        QCOMPARE(scalar("select count(*) from contracts where EmpId=:E", {DBParam("E", empId)}).toInt(), 1);
        ed->close();

        TEmpRecordFra certificates(RecordKinds::TRecordKind::Certificates);
        certificates.LoadFor(e);
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            const QDate today(2024, 6, 12);
            // Both validity dates of a new certificate start from today. The dialog is rejected,
            // so nothing is stored.
            QCOMPARE(static_cast<TqxDateTimePicker *>(dlg->Fields()->Control("ValidateFrom"))->AsDate().toDateTime().date(), today);
            QCOMPARE(static_cast<TqxDateTimePicker *>(dlg->Fields()->Control("ValidateTo"))->AsDate().toDateTime().date(), today);
            dlg->reject();
        });
        QTest::mouseClick(certificates.btnAdd1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
    }

    // "培训" of the employee list: a new training of this employee that
    // closes after its save.
    void newTrainingOfOneEmployee()
    {
        RecordingSink sink;
        gOperator.Rights = QStringLiteral(",32,,10002,");
        const int empId = scalar("select max(EmpId) from empjoin").toInt();
        const int before = scalar("select count(*) from Trains where TrnEmpid=:E", {DBParam("E", empId)}).toInt();
        RecordWindows::NewTraining(nullptr, empId);
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("TrnEmpname"))->text(),
                 scalar("select Name from employee where Id=:E", {DBParam("E", empId)}).toString());
        // OK accepts whichever course the picker shows as current.
        WhenModal<TRecordPickFrm>([](TRecordPickFrm *pick) { QTest::mouseClick(pick->btnOk1, Qt::LeftButton); });
        QTest::mouseClick(ed->findChild<QToolButton *>("btnTrnCourseName"), Qt::LeftButton);
        // This save answers with a success message, which is queued with Ok. Unlike the list
        // editors, it is the only text expected.
        sink.answer(MsgResult::Ok);
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n数据已成功保存.\t\t")});
        QTRY_VERIFY(ed.isNull());
        QCOMPARE(scalar("select count(*) from Trains where TrnEmpid=:E", {DBParam("E", empId)}).toInt(), before + 1);
    }

    // The hire record's two dialogs: the code survives a joining save the
    // opener filled without it; standards are numbers or nothing.
    void hireDialogs()
    {
        RecordingSink sink;
        const int empId = scalar("select max(EmpId) from empjoin").toInt();
        const QString code = scalar("select Code from empjoin where EmpId=:E", {DBParam("E", empId)}).toString();
        QVERIFY(!code.isEmpty());
        REmpjoin r;
        // Only the keys and a name are set, and Code is left empty in the record. The stored code
        // must survive the joining save.
        r.EmpId = r.Id = empId;
        r.EmpName = QStringLiteral("某人");
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("入职"));
            dlg->Fields()->Set("Joinmarks", QStringLiteral("内部推荐入职"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        QVERIFY(RecordWindows::EditJoining(nullptr, r, [](REmpjoin &rec) { return TEmployeeSet::SaveHireInfo(rec); }));
        QCOMPARE(scalar("select Code from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(), code);
        QCOMPARE(scalar("select Joinmarks from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(),
                 QStringLiteral("内部推荐入职"));

        // 300 is set on the record before the salary dialog. The dialog's blank entry must still
        // win, and the column ends up null.
        r.GangchiBZ = 300;
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("修改"));
            dlg->Fields()->Set("GangchiBZ", QStringLiteral("abc"));
            dlg->Fields()->Set("JinengBZ", QStringLiteral("120.5"));
            // "abc" is refused with one message and the dialog stays open. Clearing the field then
            // lets the second OK save.
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
            QVERIFY(dlg->isVisible());
            dlg->Fields()->Set("GangchiBZ", QString());
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        QVERIFY(RecordWindows::EditSalaryData(nullptr, r, [](REmpjoin &rec) { return TEmployeeSet::SaveSalaryInfo(rec); }));
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\"abc\" 不是有效的数字.")});
        QVERIFY(scalar("select GangchiBZ from empjoin where EmpId=:E", {DBParam("E", empId)}).isNull());
        QCOMPARE(scalar("select JinengBZ from empjoin where EmpId=:E", {DBParam("E", empId)}).toDouble(), 120.5);
        // The salary save leaves alone the joining remark stored by the first dialog.
        QCOMPARE(scalar("select Joinmarks from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(),
                 QStringLiteral("内部推荐入职"));
    }

    // A leaving through its whole cycle from the leaving list: leave,
    // return, undo the return, undo the leaving; the list's row and the
    // month's links follow every step.
    void leavingAndReturn()
    {
        RecordingSink sink;
        gOperator.Rights = QStringLiteral(",22,,23,,10002,");
        // The lowest-key employee is used, and he must still be in service, which means his JoutId
        // is null, for the leaving to be made.
        const int empId = scalar("select min(EmpId) from empjoin").toInt();
        QVERIFY(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).isNull());
        QPointer<TRecordListFrm> list = RecordWindows::OpenLeavings(nullptr);
        QCOMPARE(list->windowTitle(), QStringLiteral("离职记录"));
        QCOMPARE(list->Grid()->LayoutId(), 12);
        const int rows = list->Rows()->RecordCount();
        const int leftThisMonth = list->LinkCount(0);
        QCOMPARE(list->LinkText(0), QStringLiteral("本月离职(%1)").arg(leftThisMonth));

        list->actNew1->trigger();
        QPointer<TDisbackEditFrm> w;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TDisbackEditFrm *>(t); d && d->isVisible())
                w = d;
        QVERIFY(w);
        // The new window opens on the leaving face. After the save the same window switches to the
        // view face instead of closing.
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::LeavingEdit);
        QCOMPARE(w->windowTitle(), QStringLiteral("离职"));
        // The leave date and the reason are required, in this order.
        QTest::mouseClick(w->btnLeaveOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r离职日期必须填写\t"));
        // 2024-06-10 lies in June, so the leaving adds one to "本月离职" once the list is queried
        // again.
        w->dtpDisdate1->SetAsDate(QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        QTest::mouseClick(w->btnLeaveOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r离职原因必须填写\t"));
        sink.clear();
        w->cbxDistype1->setEditText(QStringLiteral("辞职"));
        QTest::mouseClick(w->btnLeaveOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::LeavingView);
        QCOMPARE(w->View("lv.Distype")->text(), QStringLiteral("辞职"));
        // The leaving's key is stored on the employee as JoutId. The list row uses the same key,
        // so it can be located after each step.
        const int joutId = w->Record().JoutId;
        QVERIFY(joutId > 0);
        QCOMPARE(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).toInt(), joutId);
        QCOMPARE(list->Rows()->RecordCount(), rows + 1);
        list->Query();
        QCOMPARE(list->LinkCount(0), leftThisMonth + 1);
        w->resize(800, 600);
        SaveScreenshot(w, QStringLiteral("leaving-view-800"));

        // He cannot leave twice.
        REmployee gone;
        QVERIFY(TEmployeeSet::ReadEmployee(empId, gone));
        sink.clear();
        // A separate window with empty ops refuses a second leaving for someone already gone. It
        // shows one message and is deleted by the test.
        auto *again = new TDisbackEditFrm(TDisbackOps{});
        QVERIFY(!again->NewLeaving(gone));
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r%1已经离职, 不能再办理离职.\t").arg(gone.Name)});
        delete again;

        // The return: department and post required.
        w->actReturn1->trigger();
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::ReturnEdit);
        QCOMPARE(w->windowTitle(), QStringLiteral("复职"));
        sink.clear();
        QTest::mouseClick(w->btnBackOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r复职部门必须填写\t"));
        WhenModal<TDeptPickFrm>([](TDeptPickFrm *pick) {
            pick->SelectCode(QStringLiteral("01"));
            QTest::mouseClick(pick->btnSelect1, Qt::LeftButton);
        });
        // The return department comes from the picker, answered the same way as in transferEditor.
        QTest::mouseClick(w->btnBackDept1, Qt::LeftButton);
        QVERIFY(!w->edtBackDept1->text().isEmpty());
        QTest::mouseClick(w->btnBackOk1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r复职岗位必须填写\t"));
        sink.clear();
        w->cbxBackDuty1->setEditText(QStringLiteral("文员"));
        QTest::mouseClick(w->btnBackOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::ReturnView);
        // After the return the employee's JoutId is null again, but the leaving row stays in the
        // list with the return post filled in.
        QVERIFY(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).isNull());
        QVERIFY(list->Rows()->Locate("Id", joutId));
        QCOMPARE(list->Rows()->FieldByName("BackDuty")->AsString(), QStringLiteral("文员"));

        // Undo the return: he has left again.
        sink.answer(MsgResult::Ok);
        // Undoing the return puts him back in the left state. His JoutId returns to the same key,
        // and the row's BackDuty becomes empty.
        w->actUndo2->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r确定要删除吗? 这将使%1恢复离职状态.").arg(gone.Name)});
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::LeavingView);
        QCOMPARE(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).toInt(), joutId);
        QVERIFY(list->Rows()->Locate("Id", joutId));
        QVERIFY(list->Rows()->FieldByName("BackDuty")->AsString().isEmpty());

        // Undo the leaving: in service again, the row gone.
        sink.clear();
        sink.answer(MsgResult::Ok);
        // Undoing the leaving clears JoutId and removes the row, so the list count returns to its
        // value from before the test.
        w->actUndo1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r确定要删除吗? 这将使%1恢复在职状态.").arg(gone.Name)});
        QVERIFY(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).isNull());
        QVERIFY(!list->Rows()->Locate("Id", joutId));
        QCOMPARE(list->Rows()->RecordCount(), rows);
        // The guard covers the window having closed itself after the last undo.
        if (w)
            w->close();
        list->close();
    }
};

// QTEST_MAIN supplies the QApplication the windows need. The moc include is required because the
// test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
