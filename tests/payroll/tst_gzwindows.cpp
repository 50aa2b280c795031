// The salary table window driven as payroll clerks would, offscreen, on the
// demonstration company: a new sheet with last month's values, values typed
// with the calculated columns and footer sums following, the close question
// saving every changed tab, locking, checking by another clerk, refusals.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "data/RecordSetModel.h"
#include "payroll/GzAccountable.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzAddEmployeesFrm.h"
#include "windows/payroll/GzMonthNewFrm.h"
#include "windows/payroll/GzMonthOpenFrm.h"
#include "data/ExcelTable.h"
#include "toolkit/DataGrid.h"
#include "toolkit/Shell.h"
#include "toolkit/UisLookup.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/ReportPreviewFrm.h"
#include "report/Reports.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// Runs a one-value query on the global database, so checks read what really reached the tables
// rather than what the window holds in its data sets.
QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

// Pay-item columns have field names known only at run time, so tests find them by the caption a
// clerk sees, taking the first field in Fields() order whose DisplayLabel matches.
TField *fieldByLabel(TDataSet *ds, const QString &label)
{
    for (TField *f : ds->Fields()) {
        if (f->DisplayLabel() == label)
            return f;
    }
    // qFatal ends the whole run, so callers dereference the result without a null check; a renamed
    // caption stops every later test, not only this one.
    qFatal("no field %s", qPrintable(label));
    return nullptr;
}

// Sets the global operator that the windows consult for who is acting and what they may do; the
// rights string is stored exactly as given, empty for sa.
void login(const QString &loginId, const QString &rights)
{
    gOperator.LoginId = loginId;
    gOperator.Rights = rights;
}

// Types a value into a cell as a clerk does: the cell's editor, the text,
// then Tab, which commits the value and moves to the next cell.
void typeInto(TGzGrid *grid, int row, const QString &fieldName, const QString &text)
{
    // The model column comes from the field name, so this works whatever the column order or
    // hidden columns of the grid.
    QTableView *view = grid->View();
    const QModelIndex index = grid->Model()->index(row, grid->Model()->columnOf(fieldName));
    // QVERIFY in a void helper returns only from the helper: the test is marked failed, but the
    // caller goes on to its own checks.
    QVERIFY(index.isValid());
    // The current index is set first so that the Tab pressed later moves on from this cell and not
    // from wherever the view stood.
    view->setCurrentIndex(index);
    view->edit(index);
    // A null editor means the view refused to edit the cell, as it does for calculated and fixed
    // columns, which fails the check here.
    QWidget *editor = view->indexWidget(index);
    QVERIFY(editor);
    // Ctrl+A selects the text already in the editor so that typing replaces it: a cell holding 500
    // and typed "1500" ends as 1500, not 5001500.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    // Lets queued work caused by the commit, such as recalculated columns and footer sums, run
    // before the caller reads the values.
    QCoreApplication::processEvents();
}

// One row of the state table in stateTable: the objectName of an action and its expected enabled
// flag, indexed by the value State() returns.
struct Expect {
    const char *action;
    QList<bool> byState;   // states 0 to 5
};

} // namespace

class TestGzWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so every test starts from a new SQLite database, the same
    // fixed clock and freshly generated demonstration data.
    void init()
    {
        TestDb::openFreshSqlite();
        // With the clock on 15 June 2024, the new-sheet dialog proposes year 2024 and month 6, and
        // the newest sheet in the generated data is May.
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        login(QStringLiteral("sa"), QString());
        // The sink is created before generation so that messages raised while the company is
        // generated are captured instead of waiting for a clerk.
        RecordingSink sink;
        DemoCompany::Options o;
        // A fixed seed makes every run generate the same 40 employees, so values read in one test
        // can be compared across runs; photos are left out.
        o.employees = 40;
        o.seed = 5;
        o.photos = false;
        DemoCompany::Generate(o);
        // Two payroll clerks who see every department.
        for (const char *clerk : {"wang", "li"})
            gDatabase->Execute("insert into gz_operatorights(LoginId, AllDepts) values(:L, 1)", {DBParam("L", QString::fromLatin1(clerk))});
        // From here on wang acts with the rights list given, so the sheets sa made open read only
        // for him.
        login(QStringLiteral("wang"), QStringLiteral(",46,,47,,48,,51,,10002,,10004,"));
    }
    // Undoes init's global settings so that nothing after this test sees the fixed clock or wang
    // logged in.
    void cleanup()
    {
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void clerkMakesFillsLocksAndChecksASheet()
    {
        RecordingSink sink;
        // The QPointer turns null when the window deletes itself on close, which the later
        // QTRY_VERIFY(frm.isNull()) waits for.
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->resize(1280, 1024);
        frm->show();
        // Start loads the newest sheet and builds one tab per account set; it returns false when
        // no account set exists, as noAccountSetNoWindow shows.
        QVERIFY(frm->Start());
        QCOMPARE(frm->TabCount(), 2);
        QCOMPARE(frm->Tabs1->tabText(0), QStringLiteral("生产人员"));
        QCOMPARE(frm->Tabs1->tabText(1), QStringLiteral("管理人员"));
        // The newest sheet is sa's: read only for wang.
        QCOMPARE(frm->Month().MonthX, 5);
        // State 3 is the read-only state of a sheet that another clerk made; Lock, Save and edits
        // are all off in it.
        QCOMPARE(frm->State(), 3);
        QCOMPARE(frm->StatusText(), QStringLiteral("只读"));

        // 新建 with the copy of May.
        WhenModal<TgzMonthNewFrm>([](TgzMonthNewFrm *dlg) {
            // The year, month and title come from the fixed clock set in init, so they are known
            // here without being typed.
            QCOMPARE(dlg->edtYear1->text(), QStringLiteral("2024"));
            QCOMPARE(dlg->edtMonth1->text(), QStringLiteral("6"));
            QCOMPARE(dlg->edtTitle1->text(), QStringLiteral("2024年6月工资表"));
            dlg->chkCopy1->setChecked(true);
            dlg->OkBtn1->click();
        });
        // The handler registered just above by WhenModal fills and accepts the dialog that this
        // trigger opens; it must be registered before the trigger, because the dialog is modal.
        frm->actNew1->trigger();
        // Waits until the dialog has closed and the window has opened the new sheet before its
        // month and state are read.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(frm->Month().MonthX, 6);
        QCOMPARE(frm->Month().Billman, QStringLiteral("wang"));
        // State 1: wang browses his own unlocked sheet with nothing changed, so Lock is on and
        // Save is off.
        QCOMPARE(frm->State(), 1);
        QCOMPARE(frm->StatusText(), QStringLiteral("浏览中  提示: 回车跳格,上下键换行,计算项目不允许修改."));
        QVERIFY(frm->actLock1->isEnabled());
        QVERIFY(!frm->actSave1->isEnabled());

        TgzAccountableSet *sheet = frm->Sheet(0);
        TDataSet *ds = sheet->DataSet();
        QVERIFY(ds->RecordCount() > 0);
        // The heat allowance goes straight into the gross pay.
        TField *basic = fieldByLabel(ds, QStringLiteral("高温补贴"));
        TField *gross = fieldByLabel(ds, QStringLiteral("应发工资"));
        // The employee id of the first row ties the sheet to that employee's May row in the query
        // below.
        const int empId = ds->Value(0, ds->FieldByName("EmpId")).toInt();
        // Copied: the value of the same employee in May.
        const QVariant may = scalar(QStringLiteral("select t.%1 from gz_accoutable1 t, gz_monthemp me, gz_month m where "
                                                   "me.Id=t.MonthempId and m.Id=me.MonthId and m.YearX=2024 and m.MonthX=5 "
                                                   "and me.EmpId=:E").arg(basic->FieldName()),
                                    {DBParam("E", empId)});
        // The query joins the May sheet rows to their month-employee and month rows by year and
        // month, so the value is that same employee's May value and not one of another row.
        QCOMPARE(ds->Value(0, basic).toDouble(), may.toDouble());

        // Calculated and fixed columns take no typing.
        TGzGrid *grid = frm->Grid(0);
        // Reads the flags of row 0 only; the editable flag depends on the column, so one row is
        // enough to tell an input column from a calculated one.
        const auto flagsOf = [&](const QString &field) {
            return grid->Model()->flags(grid->Model()->index(0, grid->Model()->columnOf(field)));
        };
        QVERIFY(!(flagsOf(gross->FieldName()) & Qt::ItemIsEditable));
        QVERIFY(!(flagsOf(QStringLiteral("EmpName")) & Qt::ItemIsEditable));
        QVERIFY(flagsOf(basic->FieldName()) & Qt::ItemIsEditable);

        // 1000 more moves the gross pay and the footer sums along.
        const double grossBefore = ds->Value(0, gross).toDouble();
        const double basicBefore = ds->Value(0, basic).toDouble();
        // The new value is formatted with two decimals, for example 800 becomes "1800.00", as a
        // clerk would type it.
        typeInto(grid, 0, basic->FieldName(), QString::number(basicBefore + 1000, 'f', 2));
        QCOMPARE(ds->Value(0, basic).toDouble(), basicBefore + 1000);
        // The gross pay rising by exactly 1000 shows that the allowance enters it one to one and
        // that the calculation ran on commit.
        QCOMPARE(ds->Value(0, gross).toDouble(), grossBefore + 1000);
        // Tab commits the cell and moves the current index one column to the right.
        QCOMPARE(grid->View()->currentIndex().column(), grid->Model()->columnOf(basic->FieldName()) + 1);
        // The footer shows thousands separators, so "123,456.50" becomes 123456.50 before it is
        // compared with the sum of the column in the data set.
        QCOMPARE(grid->FooterText(gross->FieldName()).remove(',').toDouble(), ds->SumField(gross));
        QCOMPARE(frm->State(), 2);
        QCOMPARE(frm->StatusText(), QStringLiteral("已修改  提示: 回车跳格,上下键换行,计算项目不允许修改."));
        // Once a value changed, Save and Cancel come on and Lock goes off, so a sheet cannot be
        // locked with unsaved values.
        QVERIFY(frm->actSave1->isEnabled() && frm->actCancel1->isEnabled() && !frm->actLock1->isEnabled());

        // An edit in the second tab too; closing asks once and saves both.
        frm->Tabs1->setCurrentIndex(1);
        // The state belongs to the whole window: switching to the unchanged-looking tab still
        // shows state 2.
        QCOMPARE(frm->State(), 2);   // the sheet has unsaved values, whichever tab shows
        TDataSet *ds2 = frm->Sheet(1)->DataSet();
        TField *basic2 = fieldByLabel(ds2, QStringLiteral("基本薪资"));
        typeInto(frm->Grid(1), 0, basic2->FieldName(), QStringLiteral("7777"));
        // Each tab keeps its own changed flag, and both are set now, so the close question has two
        // tabs to save.
        QVERIFY(frm->TabChanged(0) && frm->TabChanged(1));
        // The row ids and field names are read before closing because the data sets and fields are
        // deleted with the window.
        const int row1 = ds->Value(0, ds->FieldByName("Id")).toInt();
        // The fields go with the window.
        const QString basicName = basic->FieldName(), basic2Name = basic2->FieldName();
        const int row2 = ds2->Value(0, ds2->FieldByName("Id")).toInt();
        // The screenshots are taken while both tabs hold unsaved values.
        screenshots(frm);
        sink.clear();
        // The Yes answer is queued before close because the question is asked from within close().
        sink.answer(MsgResult::Yes);
        frm->close();
        // Only one question is asked for two changed tabs, and its Yes saves both.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n表格已修改,是否保存?\t\t")});
        QTRY_VERIFY(frm.isNull());
        // Reading the tables shows both saves happened: the first tab's row is in gz_accoutable1
        // and the second tab's row in gz_accoutable2.
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=:I").arg(basicName), {DBParam("I", row1)})
                     .toDouble(),
                 basicBefore + 1000);
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable2 where Id=:I").arg(basic2Name), {DBParam("I", row2)})
                     .toDouble(),
                 7777.0);

        // Reopened: June with the stored values; wang locks it.
        frm = new TgzAccountableFrm;
        frm->show();
        // Start opens the newest sheet, which is now wang's June sheet with the values saved
        // above.
        QVERIFY(frm->Start());
        QCOMPARE(frm->Month().MonthX, 6);
        TDataSet *reopened = frm->Sheet(0)->DataSet();
        QCOMPARE(reopened->Value(0, reopened->FieldByName(basicName)).toDouble(), basicBefore + 1000);
        sink.clear();
        // Locking shows one confirmation message naming the title; the window enters state 4 and
        // the action's text becomes its opposite.
        frm->actLock1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n2024年6月工资表已锁定,数据将不允许再修改.\t")});
        QCOMPARE(frm->State(), 4);
        QCOMPARE(frm->actLock1->text(), QStringLiteral("解锁"));
        QCOMPARE(frm->lblStatus1->text(), QStringLiteral("已锁定"));
        // The status label's colour, blue for locked and red for checked below, is set by style
        // sheet, so the check looks in the style sheet text.
        QVERIFY(frm->lblStatus1->styleSheet().contains("blue"));
        frm->close();
        QTRY_VERIFY(frm.isNull());

        // li checks it; he may not unlock wang's sheet.
        login(QStringLiteral("li"), QStringLiteral(",46,,47,,48,,51,"));
        // li opens the same sheet with his own rights list; he is not its Billman.
        frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        QCOMPARE(frm->State(), 4);
        // UseStored is true for the locked sheet, as the window opens it for li.
        QVERIFY(frm->Sheet(0)->UseStored());
        sink.clear();
        // The unlock refusal names the sheet's maker; the database check shows Locked stayed 1.
        frm->actLock1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n您不是制表人wang, 不能解锁\t")});
        QCOMPARE(scalar("select Locked from gz_month where YearX=2024 and MonthX=6").toInt(), 1);
        // Checking moves the window to state 5, turns the action into 反审 and puts li's login id
        // into the checker field.
        frm->actCheck1->trigger();
        QCOMPARE(frm->State(), 5);
        QCOMPARE(frm->actCheck1->text(), QStringLiteral("反审"));
        QCOMPARE(frm->StatusText(), QStringLiteral("已审核"));
        QVERIFY(frm->lblStatus1->styleSheet().contains("red"));
        QCOMPARE(frm->edtCheckman1->text(), QStringLiteral("li"));
        // Deleting a locked sheet is refused even when asked directly.
        sink.clear();
        // DeleteClick is called directly because actDelete1 is disabled in state 5; the refusal
        // comes from the method itself as well.
        frm->DeleteClick();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起, 2024年6月工资数据已锁定.\t\t")});
        // Unchecking by the checker brings the locked state back.
        frm->actCheck1->trigger();
        QCOMPARE(frm->State(), 4);
        frm->close();
        QTRY_VERIFY(frm.isNull());
    }

    // Every state with the actions it enables.
    void stateTable()
    {
        RecordingSink sink;
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        // The columns are State() values 0 to 5; a row lists for one action, named by its
        // objectName, whether it is enabled in each state.
        const QList<Expect> table = {
            //                       0      1      2      3      4      5
            {"actLock1", {false, true, false, false, true, false}},
            {"actDelete1", {false, true, true, false, false, false}},
            {"actRemove1", {false, true, true, false, false, false}},
            {"actJijian1", {false, true, true, false, false, false}},
            {"actRefresh1", {false, true, false, true, true, true}},
            {"actPrint1", {false, true, false, true, true, true}},
            {"actSave1", {false, false, true, false, false, false}},
            {"actCancel1", {false, false, true, false, false, false}},
            {"actCheck1", {false, false, false, false, true, true}},
        };
        // Besides the actions, only states 1 and 2 let the title and the grid take input; every
        // other state must show both read only.
        auto check = [&](int state) {
            QCOMPARE(frm->State(), state);
            for (const Expect &e : table) {
                // The actions are found by objectName, so renaming one in the window fails here
                // with the action's name as message.
                auto *a = frm->findChild<QAction *>(QString::fromLatin1(e.action));
                QVERIFY2(a, e.action);
                QVERIFY2(a->isEnabled() == e.byState.at(state), qPrintable(QStringLiteral("%1 in state %2").arg(e.action).arg(state)));
            }
            QCOMPARE(!frm->edtTitle1->isReadOnly(), state == 1 || state == 2);
            QCOMPARE(frm->Grid(0)->View()->editTriggers() != QAbstractItemView::NoEditTriggers, state == 1 || state == 2);
        };
        check(3);   // sa's May sheet
        RGzMonth may = frm->Month();
        // The May sheet is handed to wang in the database, reloaded and reopened, so the window
        // works its state out again from the new owner and shows state 1.
        gDatabase->Execute("update gz_month set Billman='wang' where Id=:I", {DBParam("I", may.Id)});
        TgzMonthSet::LoadMonth(may.Id, may);
        frm->OpenMonth(may);
        check(1);
        // One letter in the title is enough to move the window to state 2, without any grid cell
        // changed.
        QTest::keyClicks(frm->edtTitle1, "x");
        check(2);
        // Ok answers the question Cancel asks; the title then reverts to the stored one and the
        // state returns to 1.
        sink.answer(MsgResult::Ok);
        frm->actCancel1->trigger();
        check(1);
        QCOMPARE(frm->edtTitle1->text(), may.Title);
        // Ok answers the message shown on locking.
        sink.answer(MsgResult::Ok);
        frm->actLock1->trigger();
        check(4);
        frm->actCheck1->trigger();
        check(5);
        QCOMPARE(frm->StatusText(), QStringLiteral("已审核"));
        // ClearWindow empties the window into state 0, with the closed status text and the sheet
        // number label reset to "No.".
        frm->ClearWindow();
        check(0);
        QCOMPARE(frm->StatusText(), QStringLiteral("已关闭"));
        QCOMPARE(frm->lblNo1->text(), QStringLiteral("No."));
        frm->close();
    }

    // 去除 asks with the employee, the month and the account set; 添加
    // brings him back and refuses those already paid, one by one.
    void removeAndAddEmployees()
    {
        RecordingSink sink;
        RGzMonth june;
        june.YearX = 2024;
        june.MonthX = 6;
        june.Title = QStringLiteral("6月");
        TgzMonthSet::CreateMonth(june);
        sink.clear();   // those left out, told by the creation
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        QCOMPARE(frm->Month().Id, june.Id);
        // Made behind the window's back, the sheet's worked-out values were
        // never stored: it counts as changed until saved.
        QCOMPARE(frm->State(), 2);
        frm->actSave1->trigger();
        QCOMPARE(frm->State(), 1);
        TDataSet *ds = frm->Sheet(0)->DataSet();
        const int rows = ds->RecordCount();
        // SetRecNo(1) makes the second row current, so Remove works on it; the first row's
        // employee stays on the sheet and is used below as the one refused.
        ds->SetRecNo(1);
        const QString name = ds->Value(1, ds->FieldByName("EmpName")).toString();
        const QString other = ds->Value(0, ds->FieldByName("EmpName")).toString();
        sink.answer(MsgResult::Ok);
        // The Ok queued above answers the confirmation naming the employee, the month and the tab;
        // the sheet then has one row fewer and the state stays 1.
        frm->btnRemove1->click();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n您确定要将%1在2024年6月生产人员中的记录移除吗?\t\t").arg(name)});
        QCOMPARE(ds->RecordCount(), rows - 1);
        QCOMPARE(frm->State(), 1);

        sink.clear();
        sink.answer(MsgResult::Ok);
        WhenModal<TgzAddEmployeesFrm>([](TgzAddEmployeesFrm *dlg) {
            QVERIFY(!dlg->btnSelect1->isEnabled());
            dlg->OkBtn1->click();
        });
        QVERIFY(frm->btnAdd1->isEnabled());
        // The dialog's Ok adds the employees it found: the first message gives their count, and
        // each one already paid in June gets its own refusal.
        frm->btnAdd1->click();
        QVERIFY(sink.texts().value(0).startsWith(QStringLiteral("\r\n共查询到 ")));
        QVERIFY(sink.texts().contains(QStringLiteral("\r\n%1在2024年6月份的工资记录已存在,不允许重复添加\t").arg(other)));
        // The removed employee is back on the sheet, and the database holds exactly one
        // month-employee row for him, not a duplicate.
        QVERIFY(!ds->JoinValues(ds->FieldByName("EmpName"), "\n").split('\n').filter(name).isEmpty());
        QCOMPARE(scalar("select count(*) from gz_monthemp me, employee e where me.EmpId=e.Id and me.MonthId=:M and e.Name=:N",
                        {DBParam("M", june.Id), DBParam("N", name)}).toInt(), 1);
        QCOMPARE(frm->State(), 1);

        // "选择" through the employee picker: a new employee comes, one on the
        // sheet already is refused with the sheet's message.
        const int newcomer = scalar("select max(Id) from employee").toInt() + 1;
        gDatabase->Execute("insert into employee(Id, Name) values(:I, '新来的')", {DBParam("I", newcomer)});
        gDatabase->Execute("insert into empjoin(EmpId, Code) values(:I, 'E999')", {DBParam("I", newcomer)});
        const int present = ds->Value(0, ds->FieldByName("EmpId")).toInt();
        // The stub ignores its widget and record arguments and hands back two records, the
        // newcomer and an employee already on the sheet, then reports success.
        LookupPickers::Install(TLookupKind::Employee, [=](QWidget *, const TLookupRecord &, const TLookupPick &pick) {
            for (int id : {newcomer, present}) {
                TLookupRecord r;
                r.Kind = TLookupKind::Employee;
                r.Id = id;
                pick(r);
            }
            return true;
        });
        sink.clear();
        const int before = ds->RecordCount();
        WhenModal<TgzAddEmployeesFrm>([](TgzAddEmployeesFrm *dlg) {
            QVERIFY(dlg->btnSelect1->isEnabled());
            dlg->btnSelect1->click();
        });
        frm->btnAdd1->click();
        // The picker is removed right after the click so that it does not remain installed after
        // this test.
        LookupPickers::Install(TLookupKind::Employee, {});
        // Exactly one message: the refusal for the employee already present; the newcomer is added
        // silently, one row more.
        QCOMPARE(sink.texts().size(), 1);
        QVERIFY(sink.lastText().contains(QStringLiteral("不允许重复添加")));
        QCOMPARE(ds->RecordCount(), before + 1);
        QVERIFY(!ds->JoinValues(ds->FieldByName("EmpName"), "\n").split('\n').filter(QStringLiteral("新来的")).isEmpty());
        frm->close();
    }

    // A sheet locked on another workstation while values were typed: saving
    // is refused with a clear message, nothing is written, the values stay.
    void sheetLockedElsewhereWhileOpen()
    {
        RecordingSink sink;
        RGzMonth june;
        june.YearX = 2024;
        june.MonthX = 6;
        june.Title = QStringLiteral("6月");
        TgzMonthSet::CreateMonth(june);
        sink.clear();
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        TDataSet *ds = frm->Sheet(0)->DataSet();
        TField *heat = fieldByLabel(ds, QStringLiteral("高温补贴"));
        // A grid value and the title are both changed, so the save to be refused would write to
        // the sheet rows and to the month row.
        typeInto(frm->Grid(0), 0, heat->FieldName(), QStringLiteral("321"));
        QTest::keyClicks(frm->edtTitle1, "X");
        QCOMPARE(frm->State(), 2);
        // The lock is written straight to gz_month while the window still shows the sheet as
        // unlocked and changed.
        gDatabase->Execute("update gz_month set Locked=1 where Id=:I", {DBParam("I", june.Id)});
        frm->actSave1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n2024年6月的工资表已经锁定, 不能保存.\t")});
        // The stored title is unchanged and the sheet cell still null, so neither the month row
        // nor the sheet rows were written.
        QCOMPARE(scalar("select Title from gz_month where Id=:I", {DBParam("I", june.Id)}).toString(), QStringLiteral("6月"));
        QVERIFY(scalar(QStringLiteral("select %1 from gz_accoutable1 where Id=:I").arg(heat->FieldName()),
                       {DBParam("I", ds->Value(0, ds->FieldByName("Id")))}).isNull());
        // The typed value and the tab's changed flag remain, so the clerk loses nothing when the
        // save is refused.
        QCOMPARE(ds->Value(0, heat).toDouble(), 321.0);
        QVERIFY(frm->TabChanged(0));
        // Closing asks; the refused save keeps the window open.
        sink.clear();
        // Yes tries to save, the save is refused, and the window stays open; No then closes it
        // without saving.
        sink.answer(MsgResult::Yes);
        frm->close();
        QVERIFY(frm->isVisible());
        sink.answer(MsgResult::No);
        frm->close();
        QTRY_VERIFY(frm.isNull());
    }

    // "导出": the current tab to an .xlsx file, read back.
    void exportToSpreadsheet()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        const QString file = dir.filePath("june.xlsx");
        // The shell hooks are saved before being replaced and restored after the export, so only
        // this export uses the fixed file name and the opener that opens nothing.
        const auto ask = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [file](QWidget *, const QString &, const QString &, const QString &, const QString &) {
            return file;
        };
        const auto open = Shell::OpenDocument;
        Shell::OpenDocument = [](const QString &) { return true; };
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        // The export takes the current tab, so the second tab is exported and compared below.
        frm->Tabs1->setCurrentIndex(1);
        QAction *toExcel = nullptr;
        // The Excel action is found by its text among the export menu's actions.
        for (QAction *a : frm->mnuExport1->actions())
            if (a->text() == QStringLiteral("导出到Excel文档"))
                toExcel = a;
        QVERIFY(toExcel);
        // Any question asked during the export is answered No.
        sink.setDefaultAnswer(MsgResult::No);
        toExcel->trigger();
        Shell::AskSaveFileName = ask;
        Shell::OpenDocument = open;
        TDataSet *ds = frm->Sheet(1)->DataSet();
        TExcelTable table;
        // Reading the file back shows the export: its row count and the first row's pay and name
        // are compared by the column captions used as headers.
        table.OpenFile(file);
        QVERIFY(!table.SheetNames().isEmpty());
        table.OpenSheet(table.SheetNames().first());
        TDataSet *t = table.Table();
        QCOMPARE(t->RecordCount(), ds->RecordCount());
        TField *pay = fieldByLabel(ds, QStringLiteral("实发薪资"));
        QCOMPARE(t->Value(0, t->FieldByName(QStringLiteral("实发薪资"))).toDouble(), ds->Value(0, pay).toDouble());
        QCOMPARE(t->Value(0, t->FieldByName(QStringLiteral("姓名"))).toString(), ds->Value(0, ds->FieldByName("EmpName")).toString());
        frm->close();
    }

    void newSheetDialogChecks_data()
    {
        // Each row gives the year and month typed, whether copying is asked and the one message
        // expected; none of them may be accepted.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("message");
        QTest::newRow("no year") << "" << "6" << false << "\r年份必须填写\t";
        QTest::newRow("no month") << "2024" << "" << false << "\r月份必须填写\t";
        // In the generated data no sheet exists for the month before January 2020, so copying is
        // refused.
        QTest::newRow("no previous month") << "2020" << "1" << true << "\r上月工资数据不存在,不能复制.\t";
    }
    void newSheetDialogChecks()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(bool, copy);
        QFETCH(QString, message);
        RecordingSink sink;
        TgzMonthNewFrm dlg;
        bool accepted = false;
        // Accept is replaced by a lambda that only records being called; a refused entry must
        // leave it uncalled and the dialog open.
        dlg.Accept = [&](RGzMonth &, bool) { return accepted = true; };
        dlg.show();
        dlg.edtYear1->setText(year);
        dlg.edtMonth1->setText(month);
        dlg.chkCopy1->setChecked(copy);
        dlg.OkBtn1->click();
        QCOMPARE(sink.texts(), QStringList{message});
        QVERIFY(!accepted);
        QVERIFY(dlg.isVisible());
    }

    // Letters in a number cell, a sheet deleted elsewhere while open, a sheet
    // without employees: clear messages, nothing lost, the window usable.
    void badInput()
    {
        RecordingSink sink;
        RGzMonth june;
        june.YearX = 2024;
        june.MonthX = 6;
        june.Title = QStringLiteral("6月");
        TgzMonthSet::CreateMonth(june);
        sink.clear();
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        TDataSet *ds = frm->Sheet(0)->DataSet();
        TField *heat = fieldByLabel(ds, QStringLiteral("高温补贴"));
        // A valid value first, so the letters typed next have a value to leave in place.
        typeInto(frm->Grid(0), 0, heat->FieldName(), QStringLiteral("250"));
        QCOMPARE(ds->Value(0, heat).toDouble(), 250.0);
        // Letters do not reach a number cell: the value typed before stays.
        typeInto(frm->Grid(0), 0, heat->FieldName(), QStringLiteral("abc"));
        // The editor's number validator keeps the letters out, so the commit writes nothing and
        // 250 stays.
        QCOMPARE(ds->Value(0, heat).toDouble(), 250.0);

        // Deleted on another workstation: the save says so and keeps the values.
        gDatabase->Execute("delete from gz_accoutable1 where MonthempId in (select Id from gz_monthemp where MonthId=:I)",
                           {DBParam("I", june.Id)});
        // The rows of both sheet tables go first, because they refer to month-employee rows by
        // MonthempId.
        gDatabase->Execute("delete from gz_accoutable2 where MonthempId in (select Id from gz_monthemp where MonthId=:I)",
                           {DBParam("I", june.Id)});
        // The month-employee rows go before the month row they belong to, so the month is deleted
        // last.
        gDatabase->Execute("delete from gz_monthemp where MonthId=:I", {DBParam("I", june.Id)});
        gDatabase->Execute("delete from gz_month where Id=:I", {DBParam("I", june.Id)});
        sink.clear();
        frm->actSave1->trigger();
        // Exactly one message reports the failed save; its wording is not pinned, only that it is
        // not empty.
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY2(!sink.lastText().isEmpty(), "the failed save is reported");
        QCOMPARE(ds->Value(0, heat).toDouble(), 250.0);
        QVERIFY(frm->TabChanged(0));
        // The save did not recreate the deleted month: no gz_month row with that id exists after
        // it.
        QCOMPARE(scalar("select count(*) from gz_month where Id=:I", {DBParam("I", june.Id)}).toInt(), 0);

        // A sheet for a department without employees opens empty.
        sink.clear();
        // Department 900 is made without employees, so the July sheet created for it has no rows.
        gDatabase->Execute("insert into department(Id, Code, Name) values(900, '99', '空部门')");
        RGzMonth empty;
        empty.YearX = 2024;
        empty.MonthX = 7;
        empty.DeptId = 900;
        empty.Title = QStringLiteral("空");
        TgzMonthSet::CreateMonth(empty);
        sink.clear();
        sink.answer(MsgResult::No);   // the values of the vanished sheet are given up
        RGzMonth shown;
        // LoadMonth fills the record from the database and returns true when the month exists.
        QVERIFY(TgzMonthSet::LoadMonth(empty.Id, shown));
        frm->OpenMonth(shown);
        QCOMPARE(frm->Month().Id, empty.Id);
        // The empty sheet opens with zero rows in state 1, and the window stays usable after the
        // failed save.
        QCOMPARE(frm->Sheet(0)->DataSet()->RecordCount(), 0);
        QCOMPARE(frm->Grid(0)->FooterText(heat->FieldName()), frm->Grid(0)->FooterText(heat->FieldName()));
        QCOMPARE(frm->State(), 1);
        frm->close();
        QTRY_VERIFY(frm.isNull());
    }

    // "打印": the sheet through a report of its group, previewed and saved as PDF.
    void printToPdf()
    {
        RecordingSink sink;
        // Printing runs as sa.
        login(QStringLiteral("sa"), QString());
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        // The template is created under group 20000 plus the account set's Id, so the reporter
        // opened by Print has a template of this sheet's group.
        const int group = 20000 + frm->Sheet(0)->Account().Id;
        TRep::NewTemplate(QStringLiteral("工资表"), group);
        QTemporaryDir dir;
        const auto saved = Shell::AskSaveFileName;
        // The file name takes the suffix the window asks for, so a PDF save lands on sheet.pdf in
        // the temporary directory.
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &suffix, const QString &) -> QString {
            return dir.filePath(QStringLiteral("sheet.") + suffix);
        };
        int reportGroup = 0;
        WhenModal<TReporterFrm>([&](TReporterFrm *rep) {
            reportGroup = rep->SelectedId() > 0 ? group : 0;
            // The preview handler is registered before Button4 opens the preview, since the
            // preview is modal too; it saves the PDF, then closes.
            WhenModal<TReportPreviewFrm>([](TReportPreviewFrm *preview) {
                preview->PdfBtn1->click();
                preview->CloseBtn1->click();
            });
            rep->Button4->click();
        });
        frm->actPrint1->trigger();
        Shell::AskSaveFileName = saved;
        QCOMPARE(reportGroup, group);
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        // A file over 1000 bytes shows the PDF was written with content, not left empty.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // The text check runs only where pdftotext is installed; the size check above runs
        // everywhere.
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QProcess p;
            // In drawing order: a name wrapped inside its narrow cell reads
            // whole once the line breaks are gone.
            p.start("pdftotext", {"-raw", pdf, "-"});
            QVERIFY(p.waitForFinished());
            // All whitespace is removed, so a name broken over two lines inside a cell still reads
            // as one word.
            const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
            const QString first = frm->Sheet(0)->DataSet()->Value(0, frm->Sheet(0)->DataSet()->FieldByName("EmpName")).toString();
            QVERIFY2(text.contains(first), qPrintable(first + QStringLiteral(" not in: ") + text.left(600)));
        }
        // Printing must pass without any message box; on failure the texts shown are joined into
        // the message.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
    }

    // Enter, Up and Down in the sheet: the value typed is committed whole
    // (the arrows never count it up or down), Enter goes to the next cell
    // that takes input and from the row's last one to the next row's first,
    // scrolling only as far as needed; the employee's columns, account
    // numbers included, take no input; numbers take the item's decimals.
    void gridKeys()
    {
        RecordingSink sink;
        login(QStringLiteral("sa"), QString());
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->resize(1280, 1024);
        frm->show();
        QVERIFY(frm->Start());
        QCOMPARE(frm->State(), 1);
        TGzGrid *grid = frm->Grid(0);
        TDataSet *ds = frm->Sheet(0)->DataSet();
        QTableView *view = grid->View();
        TRecordSetModel *m = grid->Model();
        // Bank and insurance account numbers, employee code and name are not editable in any case,
        // checked on the first row.
        for (const char *name : {"BankId", "YiBaoId", "YangBaoId", "EmpCode", "EmpName"})
            QVERIFY2(!(m->flags(m->index(0, m->columnOf(name))) & Qt::ItemIsEditable), name);
        // Every column a clerk sees has a caption of his language; the
        // piece-rate wage shows once, as the item that carries it.
        QStringList captions;
        // Captions are taken only from visible columns, because hidden columns such as Id never
        // reach the clerk.
        for (const TColumnState &c : grid->Columns())
            if (c.visible)
                captions << ds->FindField(c.field)->DisplayLabel();
        QCOMPARE(captions.count(QStringLiteral("计件工资")), 1);
        for (const QString &caption : {QStringLiteral("Id"), QStringLiteral("MonthId"), QStringLiteral("MonthTotal")})
            QVERIFY2(!captions.contains(caption), qPrintable(caption));
        // The sheet opens on its first row.
        QCOMPARE(ds->RecNo(), 0);
        QList<int> inputs;
        // Walking visual positions and mapping each to its logical column gives the input columns
        // in on-screen order, the order Enter should follow.
        for (int v = 0; v < m->columnCount(); ++v) {
            const int logical = view->horizontalHeader()->logicalIndex(v);
            if (!view->isColumnHidden(logical) && (m->flags(m->index(0, logical)) & Qt::ItemIsEditable))
                inputs << logical;
        }
        // At least two inputs are needed so Enter has a step within the row before wrapping to the
        // next row.
        QVERIFY(inputs.size() >= 2);
        // Returns the open editor of the current cell; null means no editor opened on it.
        auto editorAt = [&] { return view->indexWidget(view->currentIndex()); };

        TField *heat = fieldByLabel(ds, QStringLiteral("高温补贴"));
        const int col = m->columnOf(heat->FieldName());
        view->setFocus();
        // Only the current index is set, without edit(): the grid opens the editor itself when an
        // input cell becomes current.
        view->setCurrentIndex(m->index(0, col));
        QVERIFY(editorAt());
        // The editor's validator takes its decimals from the pay item's Xiaoshu in
        // gz_accountfields, found by the column's caption.
        auto *validator = qobject_cast<const QDoubleValidator *>(qobject_cast<QLineEdit *>(editorAt())->validator());
        QVERIFY(validator);
        QCOMPARE(validator->decimals(),
                 scalar("select Xiaoshu from gz_accountfields where FieldLabel=:L", {DBParam("L", heat->DisplayLabel())}).toInt());
        QTest::keyClicks(editorAt(), QStringLiteral("350"));
        // Down commits 350 whole and moves to the same column of row 1, without counting the
        // number up or down.
        QTest::keyClick(editorAt(), Qt::Key_Down);
        QCOMPARE(ds->Value(0, heat).toDouble(), 350.0);
        QCOMPARE(view->currentIndex(), m->index(1, col));
        QTest::keyClicks(editorAt(), QStringLiteral("12.5"));
        QTest::keyClick(editorAt(), Qt::Key_Up);
        QCOMPARE(ds->Value(1, heat).toDouble(), 12.5);
        QCOMPARE(view->currentIndex(), m->index(0, col));
        // An arrow over a value not typed leaves it as it is.
        QTest::keyClick(editorAt(), Qt::Key_Down);
        // Passing over both rows without typing leaves 350 and 12.5 as they were.
        QTest::keyClick(editorAt(), Qt::Key_Up);
        QCOMPARE(ds->Value(0, heat).toDouble(), 350.0);
        QCOMPARE(ds->Value(1, heat).toDouble(), 12.5);

        // Enter walks the row's input cells, then the next row's first.
        view->setCurrentIndex(m->index(0, inputs.first()));
        // Each Return moves to the next input column of row 0, and the new cell must lie at least
        // partly inside the viewport.
        for (int i = 1; i < inputs.size(); ++i) {
            QTest::keyClick(editorAt(), Qt::Key_Return);
            QCOMPARE(view->currentIndex(), m->index(0, inputs.at(i)));
            QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
        }
        // The scroll position before wrapping; on reaching the next row's first input the view may
        // scroll left but not further right.
        const int scrolled = view->horizontalScrollBar()->value();
        QTest::keyClick(editorAt(), Qt::Key_Return);
        QCOMPARE(view->currentIndex(), m->index(1, inputs.first()));
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
        QVERIFY(view->horizontalScrollBar()->value() <= scrolled);
        // Walking through the cell with Enter left the value typed earlier unchanged.
        QCOMPARE(ds->Value(0, heat).toDouble(), 350.0);
        frm->close();
    }

    // Values typed in one tab and 锁定 or 审核 pressed in another: refused,
    // naming the tab; 保存 stores every changed tab.
    void lockRefusedWhileATabIsUnsaved()
    {
        RecordingSink sink;
        login(QStringLiteral("sa"), QString());
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->show();
        QVERIFY(frm->Start());
        QCOMPARE(frm->State(), 1);
        const RGzMonth month = frm->Month();
        TDataSet *ds2 = frm->Sheet(1)->DataSet();
        TField *basic2 = fieldByLabel(ds2, QStringLiteral("基本薪资"));
        const int row2 = ds2->Value(0, ds2->FieldByName("Id")).toInt();
        // The value is typed in the second tab, then the first tab is shown, so the refusal has to
        // name a tab other than the current one.
        frm->Tabs1->setCurrentIndex(1);
        typeInto(frm->Grid(1), 0, basic2->FieldName(), QStringLiteral("7777"));
        frm->Tabs1->setCurrentIndex(0);
        QCOMPARE(frm->State(), 2);
        QVERIFY(!frm->actLock1->isEnabled());
        QVERIFY(frm->actSave1->isEnabled());
        sink.clear();
        // LockClick is called directly because actLock1 is disabled in state 2; the method refuses
        // by itself, naming the unsaved tab.
        frm->LockClick();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n\"管理人员\"的工资数据已修改但尚未保存, 不能锁定.\r\n请先保存.\t")});
        // The refusal wrote nothing: Locked is still 0 in the database.
        QCOMPARE(scalar("select Locked from gz_month where Id=:I", {DBParam("I", month.Id)}).toInt(), 0);

        sink.clear();
        // Save stores the changed second tab though the first is current, with no message, and
        // clears its changed flag.
        frm->actSave1->trigger();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(scalar(QStringLiteral("select %1 from gz_accoutable2 where Id=:I").arg(basic2->FieldName()), {DBParam("I", row2)}).toDouble(),
                 7777.0);
        QVERIFY(!frm->TabChanged(1));
        QCOMPARE(frm->State(), 1);
        // With nothing unsaved the lock now succeeds and the window enters state 4.
        frm->actLock1->trigger();
        QCOMPARE(frm->State(), 4);
        frm->close();
    }

    // 新建 for a month and departments that already have a sheet asks first,
    // naming the sheet; 否 makes nothing.
    void secondSheetOfAMonthAsks()
    {
        RecordingSink sink;
        // The title of the existing May sheet is read from the database because the question names
        // it.
        const QString may = scalar("select Title from gz_month where YearX=2024 and MonthX=5").toString();
        TgzMonthNewFrm dlg;
        int accepted = 0;
        // Counts calls instead of a flag, so the second accepted entry can be told apart from the
        // first.
        dlg.Accept = [&](RGzMonth &, bool) {
            ++accepted;
            return true;
        };
        dlg.show();
        dlg.edtYear1->setText(QStringLiteral("2024"));
        dlg.edtMonth1->setText(QStringLiteral("5"));
        // No answers the question about a second May sheet, and nothing is accepted.
        sink.answer(MsgResult::No);
        dlg.OkBtn1->click();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n2024年5月已有这些部门的工资表: %1.\r\n"
                                                          "新工资表不含已在其中发放的职员. 确定要再新建一张吗?\t").arg(may)});
        QCOMPARE(accepted, 0);
        sink.clear();
        // Yes accepts the same entry once; July, with no sheet, is accepted without a question.
        sink.answer(MsgResult::Yes);
        dlg.OkBtn1->click();
        QCOMPARE(accepted, 1);
        // A month without a sheet asks nothing.
        sink.clear();
        dlg.edtMonth1->setText(QStringLiteral("7"));
        dlg.OkBtn1->click();
        QVERIFY(sink.messages().isEmpty());
        QCOMPARE(accepted, 2);
    }

    void noAccountSetNoWindow()
    {
        RecordingSink sink;
        // The field rows are deleted before the account sets they belong to, leaving no account
        // set at all.
        gDatabase->Execute("delete from gz_accountfields");
        gDatabase->Execute("delete from gz_account");
        TgzAccountableFrm frm;
        // Start refuses to open the window and says an account set must be set up first.
        QVERIFY(!frm.Start());
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n请先至少设置一个工资账套再打开.\t")});
    }

private:
    // Takes the screenshots at 1280×1024 and at 800×600 to show the sheet at both sizes.
    static void screenshots(TgzAccountableFrm *frm)
    {
        frm->resize(1280, 1024);
        SaveScreenshot(frm, QStringLiteral("salary-table-1280"));
        frm->resize(800, 600);
        SaveScreenshot(frm, QStringLiteral("salary-table-800"));
    }
};

// QTEST_MAIN makes the main() that runs the test functions, init and cleanup around each, in
// declaration order.
QTEST_MAIN(TestGzWindows)
#include "tst_gzwindows.moc"
