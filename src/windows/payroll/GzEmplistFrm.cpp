/*
 * The "员工设置" window: a grid of payroll employee assignments above a filter panel, with commands to
 * search, refresh, add, open, print, export and delete. The window owns its TgzAccountempSet, and
 * the grid and every editor it opens work on that same set. FindClick reads the panel into the
 * set's Where record and opens the assignments for the chosen account set, which is kept in
 * m_filter so Reopen can repeat the query. New and Open run TgzEmpEditFrm modally on the shared
 * set.
 */
#include "windows/payroll/GzEmplistFrm.h"

#include "admin/Operator.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountemp.h"
#include "windows/payroll/GzEmpEditFrm.h"
#include "windows/payroll/GzEmpFilterFra.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// rtEmployee is passed to CheckRight, kLayout to the grid's Bind and kPrintGroup to PrintGrid.
enum : int { rtEmployee = 9, kLayout = 48, kPrintGroup = 35 };
}

TgzEmplistFrm::TgzEmplistFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzEmplistFrm")), m_set(std::make_unique<TgzAccountempSet>())
{
    setWindowTitle(QStringLiteral("员工设置"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    pnlFilter1 = new TgzEmpFilterFra(true, this);
    box->addWidget(pnlFilter1);
    grdEmployees1 = new TDBGrid(this);
    grdEmployees1->setObjectName(QStringLiteral("grdEmployees1"));
    grdEmployees1->Bind(m_set->DataSet(), kLayout);
    box->addWidget(grdEmployees1, 1);
    lblHint1 = new QLabel(QStringLiteral(" 提示: //."), this);
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    box->addWidget(lblHint1);

    // Unlike the editor, this helper does not add the action to the toolbar; the toolbar is filled
    // explicitly below, and Delete appears only in the grid's context menu.
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { NewClick(); });
    actOpen1 = act(QStringLiteral("打开"), "actOpen1", [this] { OpenClick(); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { Reopen(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintGrid(grdEmployees1, kPrintGroup, this); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { DeleteClick(); });
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    auto *outputMenu = new QMenu(this);
    outputMenu->addAction(actPrint1);
    grdEmployees1->AddExportActions(outputMenu);
    actOutput1 = act(QStringLiteral("输出"), "actOutput1", {});
    actOutput1->setMenu(outputMenu);
    auto *setupMenu = new QMenu(this);
    grdEmployees1->AddSetupActions(setupMenu);
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(setupMenu);
    for (QAction *a : {actNew1, actOpen1, actRefresh1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    AddToolActions(ToolBar1, {actOutput1, actSetup1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);
    QMenu *popup = grdEmployees1->PopupMenuQx();
    // Delete goes in front of the grid's first context-menu action, and the separator goes in
    // front of what is then the second action, so it follows Delete.
    popup->insertAction(popup->actions().value(0), actDelete1);
    popup->insertSeparator(popup->actions().value(1));

    connect(grdEmployees1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { OpenClick(); }); });
    connect(pnlFilter1, &TgzEmpFilterFra::findClicked, this, [this] { RunCommand([this] { FindClick(); }); });
    // The panel clears its fields before emitting resetClicked, so this search runs without
    // conditions.
    connect(pnlFilter1, &TgzEmpFilterFra::resetClicked, this, [this] { RunCommand([this] { FindClick(); }); });

    SizeForScreen(this, QSize(850, 600));
}

// Qt deletes child widgets in the QWidget base destructor, which runs after m_set has been
// destroyed. Deleting the grid here keeps it from outliving the data set it is bound to.
TgzEmplistFrm::~TgzEmplistFrm()
{
    delete grdEmployees1;   // before the data set it shows
}

// Checks the right, builds the window, clears the filter, runs the first search and shows the
// window. frm is set only at the end, so the caller gets nullptr when the block does not run to
// its end.
TgzEmplistFrm *TgzEmplistFrm::Open(QWidget *owner)
{
    TgzEmplistFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtEmployee);
        auto *w = new TgzEmplistFrm(owner);
        w->pnlFilter1->Reset();
        w->FindClick();
        w->show();
        frm = w;
    });
    return frm;
}

// The account set chosen decides; the check box is the assignment window's.
void TgzEmplistFrm::FindClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The chosen account set is kept so Reopen and the refresh command query the same account set
    // again.
    m_filter = pnlFilter1->AccountId();
    pnlFilter1->ApplyTo(*m_set->Where());
    m_set->OpenAssignments(m_filter);
}

void TgzEmplistFrm::Reopen()
{
    TDataSet *ds = m_set->DataSet();
    // The current row's employee Id is remembered, if there is a current row, so the grid can
    // return to that employee after the reload.
    const QVariant emp = ds->RecNo() >= 0 ? ds->Value(ds->RecNo(), m_set->EmpIdFld()) : QVariant();
    m_set->OpenAssignments(m_filter);
    if (!emp.isNull())
        ds->Locate(QStringLiteral("EmpId"), emp);
}

void TgzEmplistFrm::NewClick()
{
    // The editor lives on the stack for the length of the modal exec and shares m_set, so its
    // navigation and saves act on this window's rows.
    TgzEmpEditFrm editor(m_set.get(), this);
    editor.NewEmployee();
    editor.exec();
}

void TgzEmplistFrm::OpenClick()
{
    REmployee r;
    // Without a current row, nothing opens.
    if (!m_set->CurrentEmployee(r))
        return;
    TgzEmpEditFrm editor(m_set.get(), this);
    editor.ShowEmployee(r);
    editor.exec();
}

void TgzEmplistFrm::DeleteClick()
{
    // Without an open set or with no rows there is no current employee to delete.
    if (!m_set->Active() || m_set->DataSet()->IsEmpty())
        return;
    if (MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("\r\n确定要删除职员记录吗?\t"), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    // Deletes the employee of the current grid row.
    m_set->DeletePayrollEmployee(m_set->EmpIdFld()->AsInteger());
}
