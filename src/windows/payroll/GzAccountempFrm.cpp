/*
 * Lists employees with their salary account set in an editing grid where only the account columns
 * can be changed. A choice in the account column's drop-down goes through ChooseAccount, which
 * writes the Id into the data set and sets m_changed. m_changed drives the toolbar: Save and
 * Cancel are enabled only while there are unsaved choices, and Refresh only while there are none.
 * OpenRows applies the filter panel and reloads the rows. Cancel and Refresh reload with the last
 * filter and try to return to the same employee. Saving writes every choice in one SaveAssignments
 * call, and closing with unsaved choices asks first.
 */
#include "windows/payroll/GzAccountempFrm.h"

#include "admin/Operator.h"
#include "data/MessageSink.h"
#include "data/RecordSetModel.h"
#include "data/qxLib.h"
#include "payroll/GzAccountemp.h"
#include "windows/payroll/GzEmpFilterFra.h"
#include "toolkit/DataGrid.h"
#include "toolkit/HintRow.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// rtAssign is the right checked on open, on the first change and on save; kLayout and kPrintGroup
// are passed as they stand to the grid's Bind and to PrintGrid.
enum : int { rtAssign = 45, kLayout = 28, kPrintGroup = 35 };

// The account set column: a drop-down of the account sets with an empty
// entry for none; a choice sets the row's account set by Id.
class TAccountDelegate : public QStyledItemDelegate {
public:
    TAccountDelegate(TgzAccountempFrm *frm, QObject *parent) : QStyledItemDelegate(parent), m_frm(frm) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // The first entry has empty text and data 0, so choosing it clears the row's account set,
        // because ChooseAccount stores 0 as null.
        box->addItem(QString(), 0);
        // The editor lists whatever rows the account data set holds when it opens; it does not
        // reload them itself.
        TgzAccountSet *accounts = m_frm->Assignments()->Accounts();
        TDataSet *ds = accounts->DataSet();
        for (int row = 0; row < ds->RecordCount(); ++row)
            box->addItem(ds->Value(row, accounts->NameFld()).toString(), ds->Value(row, accounts->IdFld()).toInt());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        TgzAccountempSet *set = m_frm->Assignments();
        const int id = set->DataSet()->Value(index.row(), set->AccountIdFld()).toInt();
        // findData gives -1 for an Id not in the list, and qMax turns that into the empty entry; a
        // null Id reads as 0 and also lands on index 0.
        box->setCurrentIndex(qMax(0, box->findData(id)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        TgzAccountempSet *set = m_frm->Assignments();
        // Only a real change reaches ChooseAccount, so closing the editor on the same entry
        // neither checks the right nor marks the window changed.
        const int before = set->DataSet()->Value(index.row(), set->AccountIdFld()).toInt();
        const int chosen = box->currentData().toInt();
        if (chosen != before)
            m_frm->ChooseAccount(index.row(), chosen);
    }

private:
    TgzAccountempFrm *m_frm;
};

} // namespace

TgzAccountempFrm::TgzAccountempFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzAccountempFrm")), m_set(std::make_unique<TgzAccountempSet>())
{
    setWindowTitle(QStringLiteral("员工设置"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    pnlFilter1 = new TgzEmpFilterFra(false, this);
    box->addWidget(pnlFilter1);

    grdEmployees1 = new TEditGrid(this);
    grdEmployees1->setObjectName(QStringLiteral("grdEmployees1"));
    grdEmployees1->Bind(m_set->DataSet(), kLayout);
    box->addWidget(grdEmployees1, 1);
    for (TField *f : m_set->DataSet()->Fields())
        grdEmployees1->SetColumnEditable(f->FieldName(), f == m_set->AccountNameFld() || f == m_set->AccountIdFld());
    const int accountColumn = grdEmployees1->Model()->columnOf(QStringLiteral("AccountName"));
    // The delegate is parented to the grid, so it goes away with the grid.
    grdEmployees1->View()->setItemDelegateForColumn(accountColumn, new TAccountDelegate(this, grdEmployees1));

    const THintRow hint = NewHintRow(this, QStringLiteral(" 提示: 请在以上表格中选择员工合适的工资账套,然后保存."));
    lblHint1 = hint.Hint;
    Progress1 = hint.Progress;
    box->addWidget(hint.Row);
    // Data set progress drives the hint row's bar; SaveClick hides the bar once the save is done.
    m_set->OnProgress = [this](int total, int position) { ShowProgress(Progress1, total, position); };

    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        return a;
    };
    actSave1 = act(QStringLiteral("保存"), "actSave1", [this] { SaveClick(); });
    actCancel1 = act(QStringLiteral("取消"), "actCancel1", [this] { CancelClick(); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { RefreshClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintGrid(grdEmployees1, kPrintGroup, this); });
    // Exit runs no command of its own; it closes the window, so closeEvent still asks about
    // unsaved choices.
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    mnuAccounts1 = new QMenu(this);
    // The menu is rebuilt each time it is shown: the account sets are reloaded and each gets one
    // entry, which reopens only that set's rows by Id.
    connect(mnuAccounts1, &QMenu::aboutToShow, this, [this] {
        mnuAccounts1->clear();
        TgzAccountSet *accounts = m_set->Accounts();
        RunCommand([accounts] { accounts->OpenAll(); });
        TDataSet *ds = accounts->DataSet();
        for (int row = 0; row < ds->RecordCount(); ++row) {
            const int id = ds->Value(row, accounts->IdFld()).toInt();
            mnuAccounts1->addAction(ds->Value(row, accounts->NameFld()).toString(), this,
                                    [this, id] { RunCommand([this, id] { OpenRows(id); }); });
        }
    });
    actAccounts1 = act(QStringLiteral("账套"), "actAccounts1", {});
    actAccounts1->setMenu(mnuAccounts1);
    auto *outputMenu = new QMenu(this);
    outputMenu->addAction(actPrint1);
    grdEmployees1->AddExportActions(outputMenu);
    actOutput1 = act(QStringLiteral("输出"), "actOutput1", {});
    actOutput1->setMenu(outputMenu);
    auto *setupMenu = new QMenu(this);
    grdEmployees1->AddSetupActions(setupMenu);
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(setupMenu);
    for (QAction *a : {actSave1, actCancel1}) {
        ToolBar1->addAction(a);
    }
    ToolBar1->addSeparator();
    AddToolActions(ToolBar1, {actAccounts1, actRefresh1, actOutput1, actSetup1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);

    connect(pnlFilter1, &TgzEmpFilterFra::findClicked, this, [this] { RunCommand([this] { FindClick(); }); });
    resize(900, 600);
    // Nothing is changed yet, so Save and Cancel start disabled and Refresh enabled.
    updateActions();
}

TgzAccountempFrm::~TgzAccountempFrm()
{
    // Members are destroyed before the QWidget base deletes its children, so without this the grid
    // would still exist after m_set and its data set are gone.
    delete grdEmployees1;   // before the data set it shows
}

TgzAccountempFrm *TgzAccountempFrm::Open(QWidget *owner)
{
    TgzAccountempFrm *frm = nullptr;
    // Everything runs inside RunCommand; frm stays nullptr unless every step up to show completes.
    RunCommand([&] {
        gOperator.CheckRight(rtAssign);
        auto *w = new TgzAccountempFrm(owner);
        w->pnlFilter1->Reset();
        // Filter 0 opens only employees without an account set.
        w->OpenRows(0);
        w->show();
        frm = w;
    });
    return frm;
}

void TgzAccountempFrm::OpenRows(int accountFilter)
{
    BusyCursor wait;
    // The filter is kept so that Cancel and Refresh reopen the same rows.
    m_filter = accountFilter;
    pnlFilter1->ApplyTo(*m_set->Where());
    m_set->OpenAssignments(accountFilter);
    // The reloaded rows hold no unsaved choices, so the flag is cleared.
    m_changed = false;
    updateActions();
}

// With the checkbox ticked, only rows without an account set (0) are listed; otherwise all rows
// (-1).
void TgzAccountempFrm::FindClick() { OpenRows(pnlFilter1->chkNoAccount1->isChecked() ? 0 : -1); }

void TgzAccountempFrm::ChooseAccount(int row, int accountId)
{
    RunCommand([&] {
        // The right is checked once per round of edits, only while nothing is unsaved yet.
        if (!m_changed)
            gOperator.CheckRight(rtAssign);
        // Moving the current record makes SetAccountId act on this row.
        m_set->DataSet()->SetRecNo(row);
        // Example: chosen 0 becomes a null QVariant, while chosen 7 stores 7.
        m_set->SetAccountId(accountId > 0 ? QVariant(accountId) : QVariant());
        markChanged();
    });
}

void TgzAccountempFrm::markChanged()
{
    m_changed = true;
    updateActions();
}

void TgzAccountempFrm::updateActions()
{
    actSave1->setEnabled(m_changed);
    actCancel1->setEnabled(m_changed);
    // Refresh is off while there are changes, so a reload cannot drop them; Cancel is the path
    // that asks first.
    actRefresh1->setEnabled(!m_changed);
}

void TgzAccountempFrm::SaveClick()
{
    // The right is checked before the m_changed test, so even a save with nothing to write
    // requires it.
    gOperator.CheckRight(rtAssign);
    if (!m_changed)
        return;
    BusyCursor wait;
    m_set->SaveAssignments();
    Progress1->hide();
    m_changed = false;
    updateActions();
}

void TgzAccountempFrm::reopenKeepingEmployee()
{
    TDataSet *ds = m_set->DataSet();
    // RecNo is -1 with no current record; the employee is then null and no locate is tried.
    const QVariant emp = ds->RecNo() >= 0 ? ds->Value(ds->RecNo(), m_set->EmpIdFld()) : QVariant();
    BusyCursor wait;
    m_set->OpenAssignments(m_filter);
    if (!emp.isNull())
        ds->Locate(QStringLiteral("EmpId"), emp);
    m_changed = false;
    updateActions();
}

void TgzAccountempFrm::CancelClick()
{
    if (!m_changed)
        return;
    // Any answer but Ok keeps the edits and skips the reload.
    if (MessageSink().show(MsgKind::Question, kInfoCaption, QStringLiteral("\r\n确定要放弃所做的修改吗?"),
                           MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    reopenKeepingEmployee();
}

void TgzAccountempFrm::RefreshClick() { reopenKeepingEmployee(); }

// Unsaved assignments are not dropped without a word.
void TgzAccountempFrm::closeEvent(QCloseEvent *event)
{
    // The question comes only with unsaved choices; ignoring the event keeps the window open.
    if (m_changed
        && MessageSink().show(MsgKind::Question, kInfoCaption, QStringLiteral("\r\n确定要放弃所做的修改吗?"),
                              MsgButtons::OkCancel)
               != MsgResult::Ok) {
        event->ignore();
        return;
    }
    TWinFrm::closeEvent(event);
}
