// The account set window driven offscreen on the demonstration company: a
// new account set and its items through the dialogs (with their refusals),
// the calculation order, the total mark, the two groups, deletion refused
// while salary data exists, and the account set remembered on closing.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "windows/payroll/GzAccountEditFrm.h"
#include "windows/payroll/GzAccountListFrm.h"
#include "windows/payroll/GzAccountempFrm.h"
#include "windows/payroll/GzEmpFilterFra.h"
#include "windows/payroll/GzEmpEditFrm.h"
#include "windows/payroll/GzEmplistFrm.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "windows/personnel/DeptPickFrm.h"
#include "data/RecordSetModel.h"
#include "payroll/GzDbs.h"
#include "toolkit/DataGrid.h"

#include <QCheckBox>
#include <QMenu>
#include <QAction>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QToolButton>

namespace {

QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

// The labels of the open account set's items, in the grid's order.
QStringList itemLabels(TgzAccountListFrm *frm)
{
    QStringList labels;
    TDataSet *ds = frm->Items()->DataSet();
    for (int row = 0; row < ds->RecordCount(); ++row)
        labels << ds->Value(row, frm->Items()->LabelFld()).toString();
    return labels;
}

// Answers the next item dialog: label, kind (-1 leaves it unchosen), total.
void fillItem(const QString &label, int kind, bool total, const QString &formula = QString())
{
    // WhenModal takes a handler for the next modal dialog of that type, so every caller sets it up
    // before the click that opens the item dialog. That dialog answers OK with the given label,
    // kind, total flag and formula.
    WhenModal<TgzAccountFieldEditFrm>([=](TgzAccountFieldEditFrm *dlg) {
        dlg->edtLabel1->setText(label);
        // A kind of -1 leaves the combo box as the dialog opened it, so the dialog's own refusal
        // of a missing kind can be checked.
        if (kind >= 0)
            dlg->cbxType1->setCurrentIndex(kind);
        dlg->chkTotal1->setChecked(total);
        dlg->memFormula1->setPlainText(formula);
        // Every item made through this helper gets two decimals; nothing in these tests varies it.
        dlg->spnDecimals1->setValue(2);
        QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        // A refused OK leaves the dialog open. Cancel then ends the modal loop, so the test goes
        // on to read the refusal message instead of waiting on the dialog.
        if (dlg->isVisible())
            QTest::mouseClick(dlg->CancelBtn1, Qt::LeftButton);
    });
}

// Chooses an entry of a row's account set drop-down as a clerk does: the
// cell's editor, the entry, Tab.  Returns the entry's text.
QString chooseInGrid(TEditGrid *grid, int row, int entry)
{
    // The cell is made current and put into editing. This is how a clerk reaches the drop-down,
    // and it is the only way the combo box editor exists.
    QTableView *view = grid->View();
    const QModelIndex cell = grid->Model()->index(row, grid->Model()->columnOf("AccountName"));
    view->setCurrentIndex(cell);
    view->edit(cell);
    // While the cell is being edited, indexWidget returns the delegate's editor. If it is not a
    // combo box, the marker text below makes the caller's comparison fail with a readable reason.
    auto *box = qobject_cast<QComboBox *>(view->indexWidget(cell));
    if (!box)
        return QStringLiteral("(no editor)");
    // The first entry must be empty, so that entry 0 means "no account set". The tests rely on
    // this to clear an employee's assignment.
    if (box->itemText(0) != QString())
        return QStringLiteral("(no empty entry)");
    box->setCurrentIndex(entry);
    const QString text = box->currentText();
    // Tab leaves the cell, which commits the editor's value to the model. The caller checks the
    // data set and the Save action only after this.
    QTest::keyClick(box, Qt::Key_Tab);
    return text;
}

} // namespace

class TestGzAccountWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts on a new SQLite database. The clock is fixed at 2024-06-15 10:30, so maker
    // text and dates are predictable. The demonstration company is generated as sa with 20
    // employees and seed 3, so the same data comes back every run. The operator is then switched
    // to wang with rights 44 and 10002, in the comma-delimited form the tests use throughout.
    void init()
    {
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 20;
        o.seed = 3;
        o.photos = false;
        DemoCompany::Generate(o);
        gOperator.LoginId = QStringLiteral("wang");
        gOperator.Rights = QStringLiteral(",44,,10002,");
    }
    // The clock and the global operator outlive a test function, so they are reset here. Otherwise
    // the rights set by one test would reach the next.
    void cleanup()
    {
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    // The demonstration company gives two account sets in use and none remembered. The window
    // therefore opens with nothing selected and the item buttons disabled.
    void clerkBuildsAnAccountSet()
    {
        RecordingSink sink;
        QPointer<TgzAccountListFrm> frm = TgzAccountListFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("工资帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(0)->text(0), QStringLiteral("在用帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(1)->text(0), QStringLiteral("历史帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(0)->childCount(), 2);
        // Nothing remembered yet: nothing open, the account actions disabled.
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("没有打开的账套"));
        QVERIFY(!frm->actDelete1->isEnabled());
        QVERIFY(!frm->btnAddItem1->isEnabled());
        // Edit is forced on so that its click handler runs with no account set open. The handler
        // must refuse with the "nothing open" message rather than open a dialog.
        frm->actEdit1->setEnabled(true);   // also reachable from "账套  ▼"
        frm->EditAccountClick();
        // The recorded text keeps the framing characters around each message, so every comparison
        // in these tests includes them.
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n没有打开的账套"));

        // A new account set: the empty name refused first.
        sink.clear();
        // The new account set dialog starts with the active box checked. An OK with an empty name
        // is refused and keeps the dialog visible, and only then is a name given.
        WhenModal<TgzAccountEditFrm>([](TgzAccountEditFrm *dlg) {
            QVERIFY(dlg->chkActive1->isChecked());
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
            QVERIFY(dlg->isVisible());
            dlg->edtName1->setText(QStringLiteral("临时工"));
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        frm->actNew1->trigger();
        // Only the empty-name refusal was recorded. The second OK went through without a message.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r账套名称必须填写\t")});
        const RgzAccount made = frm->Current();
        QVERIFY(made.Id > 0);
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("临时工"));
        // The path reads group then name. It changes with the group when the set is made inactive
        // further down.
        QCOMPARE(frm->PathText(), QStringLiteral("  \\\\在用帐套\\临时工"));
        // The date comes from the fixed clock in init and the creator from the operator set there.
        QCOMPARE(frm->MakerText(), QStringLiteral("创建人: wang  创建时间: 2024年06月15日  "));
        QVERIFY(frm->btnAddItem1->isEnabled());

        // Items: a missing kind refused, then three items, the last the total.
        sink.clear();
        // The refused item must not leave a row behind, so the count stays 0.
        fillItem(QStringLiteral("日薪"), -1, false);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r项目类型必须填写\t")});
        QCOMPARE(frm->Items()->DataSet()->RecordCount(), 0);
        sink.clear();
        fillItem(QStringLiteral("日薪"), 0, false);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        // Both 天数 and 应发 ask for the total mark. The check below proves only one item keeps it:
        // the last one saved.
        fillItem(QStringLiteral("天数"), 0, true);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        fillItem(QStringLiteral("应发"), 0, true, QStringLiteral("日薪*天数"));
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(itemLabels(frm), (QStringList{"日薪", "天数", "应发"}));
        // The grid names an item's kind, not its code.
        {
            TDataSet *items = frm->Items()->DataSet();
            // The grid shows FieldTypeName, and the FieldType code column is hidden. Kind 0 shows
            // as 数值.
            QCOMPARE(items->Value(0, items->FieldByName("FieldTypeName")).toString(), QStringLiteral("数值"));
            QVERIFY(!items->FieldByName("FieldType")->Visible());
        }
        // The mark moved to the newest total item, in the grid too.
        QCOMPARE(scalar("select count(*) from gz_accountfields where AcountId=:A and IsTotal<>0", {DBParam("A", made.Id)}).toInt(), 1);
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("天数")));
        // The data set behind the grid also lost the mark on 天数, not only the table. So the grid
        // was refreshed after the newest total item was saved.
        QVERIFY(!frm->Items()->DataSet()->FieldByName("IsTotal")->AsBoolean());

        // 上移 keeps the moved item current.
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("天数")));
        // Moving 天数 up swaps it with 日薪. Down on the same current row swaps them back, which needs
        // the moved item to stay current.
        QTest::mouseClick(frm->btnUp1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"天数", "日薪", "应发"}));
        QCOMPARE(frm->Items()->LabelFld()->AsString(), QStringLiteral("天数"));
        QTest::mouseClick(frm->btnDown1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"日薪", "天数", "应发"}));

        // An existing item keeps its kind.
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("日薪")));
        // When an existing item is edited, its kind cannot be changed. The help button toggles its
        // arrow between ▼ and ▲ as the help is shown.
        WhenModal<TgzAccountFieldEditFrm>([](TgzAccountFieldEditFrm *dlg) {
            QVERIFY(!dlg->cbxType1->isEnabled());
            QCOMPARE(dlg->HelpBtn1->text(), QStringLiteral("帮助 ▼"));
            QTest::mouseClick(dlg->HelpBtn1, Qt::LeftButton);
            QVERIFY(dlg->HelpShown());
            QCOMPARE(dlg->HelpBtn1->text(), QStringLiteral("帮助 ▲"));
            SaveScreenshot(dlg, QStringLiteral("gz-item-dialog"));
            dlg->edtLabel1->setText(QStringLiteral("日工资"));
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(frm->btnEditItem1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"日工资", "天数", "应发"}));

        // Made inactive: it moves to 历史帐套.
        WhenModal<TgzAccountEditFrm>([](TgzAccountEditFrm *dlg) {
            dlg->chkActive1->setChecked(false);
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        frm->actEdit1->trigger();
        QCOMPARE(frm->NodeOf(made.Id)->parent()->text(0), QStringLiteral("历史帐套"));
        QCOMPARE(frm->PathText(), QStringLiteral("  \\\\历史帐套\\临时工"));

        // Screenshots are taken at 1280 and 800 wide. The short waits let the layout settle before
        // capture.
        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-accounts-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-accounts-800"));

        // Closing remembers it; the next window opens on it.
        frm->close();
        // The QPointer becomes null only when the window is deleted. QTRY_VERIFY waits for the
        // deletion that follows close, and only after it is LastAccountId expected to be written.
        QTRY_VERIFY(!frm);
        QCOMPARE(gKeyValues.LastAccountId(), made.Id);
        // The reopened window selects the remembered account set by itself.
        frm = TgzAccountListFrm::Open(nullptr);
        QCOMPARE(frm->Current().Id, made.Id);
        frm->close();
    }

    // In the demonstration company, the first account set in use already holds salary data. It is
    // used for the refused deletion.
    void deletion()
    {
        RecordingSink sink;
        QPointer<TgzAccountListFrm> frm = TgzAccountListFrm::Open(nullptr);
        // An account set with salary rows is kept.
        QTreeWidgetItem *used = frm->tvAccounts1->topLevelItem(0)->child(0);
        frm->tvAccounts1->setCurrentItem(used);
        const RgzAccount withData = frm->Current();
        QVERIFY(!frm->Items()->DataSet()->IsEmpty());
        frm->actDelete1->trigger();
        // The refusal names the account set. Its node stays in the tree.
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("\r\n系统不允许删除\"%1\", 因为此账套存在工资数据, 除非先删除工资数据.").arg(withData.AcountName)});
        QVERIFY(frm->NodeOf(withData.Id));

        // An empty one asks, and goes on OK.
        sink.clear();
        RgzAccount empty;
        empty.AcountName = QStringLiteral("备用");
        // The spare account set is saved through the data class, not the window. The window's tree
        // learns of it only through RefreshClick, whose action is forced on first.
        TgzAccountSet accounts;
        accounts.SaveAccount(empty);
        frm->actRefresh1->setEnabled(true);
        frm->RefreshClick();
        frm->tvAccounts1->setCurrentItem(frm->NodeOf(empty.Id));
        QCOMPARE(frm->Current().Id, empty.Id);
        // The sink answers the delete confirmation with OK. The node, the open subject and the
        // gz_account row are then all gone.
        sink.answer(MsgResult::Ok);
        frm->actDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n确定要删除\"备用\"吗?")});
        QVERIFY(!frm->NodeOf(empty.Id));
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("没有打开的账套"));
        QCOMPARE(scalar("select count(*) from gz_account where Id=:I", {DBParam("I", empty.Id)}).toInt(), 0);
        frm->close();

        // Without right 44 the window does not open.
        sink.clear();
        // Rights without 44 make Open return null after exactly one message.
        gOperator.Rights = QStringLiteral(",51,");
        QVERIFY(!TgzAccountListFrm::Open(nullptr));
        QCOMPARE(sink.messages().size(), 1);
    }

    void assignments()
    {
        // Two employees lose their account set; one leaves.
        gDatabase->Execute("update gz_accountemp set AccountId=null where EmpId in (1, 2)");
        const int accountOf3 = scalar("select AccountId from gz_accountemp where EmpId=3").toInt();
        QVERIFY(accountOf3 > 0);
        // Right 45 is the one this window is opened with here.
        gOperator.Rights = QStringLiteral(",45,");
        RecordingSink sink;
        QPointer<TgzAccountempFrm> frm = TgzAccountempFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("员工设置"));
        QCOMPARE(frm->lblHint1->text(), QStringLiteral(" 提示: 请在以上表格中选择员工合适的工资账套,然后保存."));
        TgzAccountempSet *set = frm->Assignments();
        // Opened on the employees without account set.
        const int without = scalar("select count(*) from employee e left join gz_accountemp ae on ae.EmpId=e.Id "
                                   "where e.JoutId is null and ae.AccountId is null").toInt();
        QVERIFY(without >= 2);
        QCOMPARE(set->DataSet()->RecordCount(), without);
        QVERIFY(!frm->actSave1->isEnabled());
        QVERIFY(frm->actRefresh1->isEnabled());

        // The clerk picks an account set in the first row's drop-down.
        TEditGrid *grid = frm->Grid();
        // Choosing entry 2 in the first row makes the data unsaved. Save turns on and Refresh
        // turns off until the change is saved or given up.
        const QString chosen = chooseInGrid(grid, 0, 2);
        QCOMPARE(set->DataSet()->Value(0, set->AccountNameFld()).toString(), chosen);
        QVERIFY(frm->actSave1->isEnabled());
        QVERIFY(!frm->actRefresh1->isEnabled());
        // Only the account set can be typed into.
        QVERIFY(!(grid->Model()->flags(grid->Model()->index(0, grid->Model()->columnOf("EmpName"))) & Qt::ItemIsEditable));

        const int emp = set->DataSet()->Value(0, set->EmpIdFld()).toInt();
        frm->actSave1->trigger();
        QVERIFY(!frm->actSave1->isEnabled());
        // The stored account set is read back by name through the join, so it must equal the text
        // chosen in the grid.
        QCOMPARE(scalar("select AccountName from (select a.AcountName as AccountName from gz_accountemp e join gz_account a "
                        "on a.Id=e.AccountId where e.EmpId=:E) x", {DBParam("E", emp)}).toString(), chosen);

        // All employees, then one cleared and the change given up.
        frm->FindClick();
        QCOMPARE(set->DataSet()->RecordCount(), scalar("select count(*) from employee where JoutId is null").toInt());
        QVERIFY(set->DataSet()->Locate("EmpId", 3));
        // Entry 0 is the empty entry, so choosing it clears the account set.
        chooseInGrid(grid, set->DataSet()->RecNo(), 0);
        QVERIFY(set->AccountIdFld()->IsNull());
        // Cancel asks for confirmation. After OK, the stored account set of employee 3 comes back,
        // and employee 3 stays the current row.
        sink.answer(MsgResult::Ok);
        frm->actCancel1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要放弃所做的修改吗?"));
        QCOMPARE(set->EmpIdFld()->AsInteger(), 3);   // the same employee stays current
        QCOMPARE(set->AccountIdFld()->AsInteger(), accountOf3);

        // Cleared and saved: stored as no account set.
        chooseInGrid(grid, set->DataSet()->RecNo(), 0);
        QVERIFY2(frm->actSave1->isEnabled(), qPrintable(sink.texts().join('|')));
        frm->actSave1->trigger();
        QVERIFY2(!frm->actSave1->isEnabled(), qPrintable(sink.texts().join('|')));
        QVERIFY(scalar("select AccountId from gz_accountemp where EmpId=3").isNull());

        // The 账套 menu lists the account sets and opens one's employees.
        frm->mnuAccounts1->popup(QPoint(0, 0));
        QTRY_VERIFY(frm->mnuAccounts1->isVisible());
        QCOMPARE(frm->mnuAccounts1->actions().size(), scalar("select count(*) from gz_account").toInt());
        frm->mnuAccounts1->actions().at(0)->trigger();
        frm->mnuAccounts1->hide();
        const int firstAccount = scalar("select min(Id) from gz_account").toInt();
        QCOMPARE(set->DataSet()->RecordCount(),
                 scalar("select count(*) from gz_accountemp ae join employee e on e.Id=ae.EmpId "
                        "where e.JoutId is null and ae.AccountId=:A", {DBParam("A", firstAccount)}).toInt());

        // A keyword with a quote finds nobody and breaks nothing.
        frm->pnlFilter1->edtKeyword1->setText(QStringLiteral("O'Neil"));
        QTest::mouseClick(frm->pnlFilter1->btnFind1, Qt::LeftButton);
        QCOMPARE(set->DataSet()->RecordCount(), 0);
        QVERIFY2(sink.texts().size() == 1, qPrintable(sink.texts().join('|')));

        frm->pnlFilter1->Reset();
        frm->FindClick();
        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-assign-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-assign-800"));
        frm->close();
    }

    void payrollEmployees()
    {
        // Right 9 is the only right given for opening the payroll employee list.
        gOperator.Rights = QStringLiteral(",9,");
        RecordingSink sink;
        QPointer<TgzEmplistFrm> list = TgzEmplistFrm::Open(nullptr);
        QVERIFY(list);
        QCOMPARE(list->lblHint1->text(), QStringLiteral(" 提示: //."));
        TgzAccountempSet *rows = list->Rows();
        QCOMPARE(rows->DataSet()->RecordCount(), scalar("select count(*) from employee where JoutId is null").toInt());
        // 查找 by account set.
        list->pnlFilter1->cbxAccount1->setCurrentIndex(1);
        const int account = list->pnlFilter1->AccountId();
        QTest::mouseClick(list->pnlFilter1->btnFind1, Qt::LeftButton);
        QCOMPARE(rows->DataSet()->RecordCount(),
                 scalar("select count(*) from gz_accountemp ae join employee e on e.Id=ae.EmpId where e.JoutId is null "
                        "and ae.AccountId=:A", {DBParam("A", account)}).toInt());
        QTest::mouseClick(list->pnlFilter1->btnReset1, Qt::LeftButton);
        QCOMPARE(list->pnlFilter1->AccountId(), -1);

        // The editor on the first row: the required fields in order, then a
        // changed bank account and pay grade standard saved.
        rows->DataSet()->First();
        const int empId = rows->EmpIdFld()->AsInteger();
        REmployee r;
        QVERIFY(rows->CurrentEmployee(r));
        // The editor works on the list's rows, so that Next, Prior and the new employee below all
        // go through the same set.
        TgzEmpEditFrm editor(rows, list);
        editor.ShowEmployee(r);
        editor.show();
        QCOMPARE(editor.windowTitle(), r.Name);
        QVERIFY(!editor.Changed());
        QVERIFY(editor.actDelete1->isEnabled());
        QVERIFY(!editor.actSave1->isEnabled());
        // Any edit marks the editor changed. Delete and Next turn off until the change is saved.
        editor.edtName1->clear();
        QVERIFY(editor.Changed());
        QVERIFY(!editor.actDelete1->isEnabled());
        QVERIFY(!editor.actNext1->isEnabled());
        // The required fields are checked in order: name, then code, then a numeric 钢尺 standard.
        // Each refusal leaves the editor open.
        editor.actSave1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r姓名必须填写\t"));
        editor.edtName1->setText(r.Name);
        editor.edtCode1->clear();
        editor.actSave1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r档案号必须填写\t"));
        editor.edtCode1->setText(r.Code);
        editor.cbxGangchiBZ1->setEditText(QStringLiteral("12a"));
        editor.actSave1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\"12a\" 不是有效的数字.\t"));
        // An empty standard is accepted and stored as null, next to the changed bank account.
        editor.cbxGangchiBZ1->setEditText(QString());
        editor.edtBankId1->setText(QStringLiteral("6222000011112222"));
        sink.clear();
        editor.actSave1->trigger();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!editor.Changed());
        QCOMPARE(scalar("select BankId from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(), QStringLiteral("6222000011112222"));
        QVERIFY(scalar("select GangchiBZ from empjoin where EmpId=:E", {DBParam("E", empId)}).isNull());
        QCOMPARE(scalar("select Code from empjoin where EmpId=:E", {DBParam("E", empId)}).toString(), r.Code);

        // The previous year's low-income switch, kept with his assignment.
        const bool wasLow = editor.chkLowIncome1->isChecked();
        editor.chkLowIncome1->setChecked(!wasLow);
        QVERIFY(editor.Changed());
        editor.actSave1->trigger();
        QVERIFY(!editor.Changed());
        QCOMPARE(scalar("select LowIncomeLastYear from gz_accountemp where EmpId=:E", {DBParam("E", empId)}).toInt() != 0, !wasLow);

        // 后一个 moves along the list's rows.
        editor.actNext1->trigger();
        QVERIFY(editor.Employee().Id != empId);
        editor.actPrior1->trigger();
        QCOMPARE(editor.Employee().Id, empId);
        QCOMPARE(editor.chkLowIncome1->isChecked(), !wasLow);

        // A new employee: the department picked, saved with its account set.
        editor.actNew1->trigger();
        QCOMPARE(editor.windowTitle(), QStringLiteral("新建"));
        QVERIFY(editor.Changed());
        editor.edtName1->setText(QStringLiteral("新员工"));
        editor.edtCode1->setText(QStringLiteral("E900001"));
        editor.actSave1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r所在部门必须填写\t"));
        WhenModal<TDeptPickFrm>([](TDeptPickFrm *pick) {
            pick->SelectCode(QStringLiteral("03"));
            QTest::mouseClick(pick->btnSelect1, Qt::LeftButton);
        });
        QTest::mouseClick(editor.btnDept1, Qt::LeftButton);
        QVERIFY(!editor.edtDept1->text().isEmpty());
        editor.cbxAccount1->setCurrentIndex(1);
        sink.clear();
        editor.actSave1->trigger();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        // Once saved, the title becomes the name. The chosen account set is stored as his
        // assignment, and the list gains his row.
        const int newId = editor.Employee().Id;
        QVERIFY(newId > 0);
        QCOMPARE(editor.windowTitle(), QStringLiteral("新员工"));
        QCOMPARE(TgzAccountempSet::AccountOfEmployee(newId), editor.cbxAccount1->currentData().toInt());
        QVERIFY(rows->DataSet()->Locate("EmpId", newId));   // the list shows him
        SaveScreenshot(&editor, QStringLiteral("gz-empedit"));

        // Closing with changes asks; Cancel keeps the editor.
        editor.edtTel1->setText(QStringLiteral("13900000000"));
        sink.answer(MsgResult::Cancel);
        editor.close();
        QVERIFY(editor.isVisible());
        QCOMPARE(sink.lastText(), QStringLiteral("\r职员新员工信息已修改, 是否保存?\t\t"));
        sink.answer(MsgResult::No);
        editor.close();
        QVERIFY(!editor.isVisible());

        // Deleting from the list removes him everywhere.
        QVERIFY(rows->DataSet()->Locate("EmpId", newId));
        // Right 10 is added for deleting. The default answer OK takes the confirmation, which is
        // the first message recorded.
        gOperator.Rights = QStringLiteral(",9,,10,");
        sink.clear();
        sink.setDefaultAnswer(MsgResult::Ok);
        list->actDelete1->trigger();
        QCOMPARE(sink.texts().first(), QStringLiteral("\r\n确定要删除职员记录吗?\t"));
        QCOMPARE(scalar("select count(*) from employee where Id=:E", {DBParam("E", newId)}).toInt(), 0);
        QVERIFY(!rows->DataSet()->Locate("EmpId", newId));
        list->resize(800, 600);
        list->show();
        QTest::qWait(50);
        SaveScreenshot(list, QStringLiteral("gz-emplist-800"));
        list->close();
    }
};

QTEST_MAIN(TestGzAccountWindows)
#include "tst_gzaccountwindows.moc"
