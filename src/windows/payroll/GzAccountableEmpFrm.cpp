/*
 * A read-only window that lists stored salary rows in one tab per active account set. Each tab's
 * TgzAccountableSet reopens its rows either for one employee across sheets or for one department
 * in one chosen sheet. Start builds the tabs and then opens the first employee the operator may
 * see. m_deptCode keeps the department chosen last: later employee lookups are filtered by it too.
 * The Export and Setup menus are refilled from the current tab's grid whenever the tab changes.
 */
#include "windows/payroll/GzAccountableEmpFrm.h"

#include "admin/Operator.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzAccountemp.h"
#include "payroll/GzAccounts.h"
#include "windows/payroll/GzMonthOpenFrm.h"
#include "personnel/Departments.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The right that Open checks before it builds the window.
enum : int { rtSalaryTable = 51 };

QString employeeName(int empId)
{
    // The name comes from the employee table and appears in the window caption.
    return gDatabase->Scalar(QStringLiteral("select Name from employee where Id=:Id"), {DBParam(QStringLiteral("Id"), empId)})
        .toString();
}

} // namespace

// The tab owns its data set. The grid is a widget on the tab page, and the destructor deletes it
// by hand.
struct TgzAccountableEmpFrm::Tab {
    std::unique_ptr<TgzAccountableSet> set;
    TGzGrid *grid = nullptr;
};

TgzAccountableEmpFrm::TgzAccountableEmpFrm(QWidget *parent) : TWinFrm(parent, QStringLiteral("gzAccountableEmpFrm"))
{
    setWindowTitle(QStringLiteral("工资记录明细表"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    lblSubject1 = new QLabel(this);
    lblSubject1->setObjectName(QStringLiteral("lblSubject1"));
    lblSubject1->setAlignment(Qt::AlignCenter);
    QFont big = lblSubject1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblSubject1->setFont(big);
    box->addWidget(lblSubject1);
    Tabs1 = new QTabWidget(this);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    box->addWidget(Tabs1, 1);

    // An action built with an empty command does nothing when it is triggered. The menu attached
    // to it carries the commands.
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        return a;
    };
    actEmployee1 = act(QStringLiteral("职员"), "actEmployee1", [this] { EmployeeClick(); });
    actDept1 = act(QStringLiteral("部门"), "actDept1", [this] { DepartmentClick(); });
    auto *queryMenu = new QMenu(this);
    // Menu entries run their command through RunCommand themselves. The employee entry is disabled
    // when no employee picker is installed.
    queryMenu->addAction(QStringLiteral("打开某员工记录表"), this, [this] { RunCommand([this] { EmployeeClick(); }); })
        ->setEnabled(LookupPickers::Installed(TLookupKind::Employee));
    queryMenu->addAction(QStringLiteral("打开某部门的工资记录表"), this, [this] { RunCommand([this] { DepartmentClick(); }); });
    actQuery1 = act(QStringLiteral("查询"), "actQuery1", {});
    actQuery1->setMenu(queryMenu);
    actExport1 = act(QStringLiteral("导出"), "actExport1", {});
    actExport1->setMenu(new QMenu(this));
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(new QMenu(this));
    // The report group is 50000 plus the account set Id, for example 50003 for account set 3. This
    // differs from the 30000-based key the grid is bound with.
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] {
        if (Tab *t = m_tabs.value(Tabs1->currentIndex()))
            PrintGrid(t->grid, 50000 + t->set->Account().Id, this);
    });
    actExit1 = act(QStringLiteral(" 退出 "), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // The employee picker belongs to the personnel windows; without it
    // only the department records can be looked up.
    if (!LookupPickers::Installed(TLookupKind::Employee)) {
        actEmployee1->setEnabled(false);
        actEmployee1->setToolTip(QStringLiteral("(此功能尚未提供)"));
    }
    for (QAction *a : {actEmployee1, actDept1, actQuery1}) {
        ToolBar1->addAction(a);
    }
    ToolBar1->addSeparator();
    for (QAction *a : {actExport1, actSetup1, actPrint1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);
    // Query, Export and Setup have no command of their own, so a click on their buttons opens the
    // menu straight away.
    for (QAction *a : {actQuery1, actExport1, actSetup1})
        if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
    connect(Tabs1, &QTabWidget::currentChanged, this, [this] { tabSwitched(); });

    SizeForScreen(this, QSize(900, 600));
}

TgzAccountableEmpFrm::~TgzAccountableEmpFrm()
{
    // Each grid is deleted while its data set still exists. Deleting the tab afterwards releases
    // the set.
    for (Tab *t : std::as_const(m_tabs)) {
        delete t->grid;   // before the data set it shows
        delete t;
    }
}

TgzAccountableEmpFrm *TgzAccountableEmpFrm::Open(QWidget *owner)
{
    TgzAccountableEmpFrm *frm = nullptr;
    // frm is set only as the last step of the command, so the caller gets null when the right
    // check or construction does not complete.
    RunCommand([&] {
        gOperator.CheckRight(rtSalaryTable);
        auto *w = new TgzAccountableEmpFrm(owner);
        w->show();
        w->Start();
        frm = w;
    });
    return frm;
}

void TgzAccountableEmpFrm::Start()
{
    lblSubject1->setText(QStringLiteral("正在查询, 请稍候..."));
    // Pending paint events are processed without user input, so the "querying" label shows before
    // the long load begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    BusyCursor wait;
    TgzAccountSet accounts;
    accounts.OpenAll();
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
        const RgzAccount a = accounts.GetRecord();
        // Inactive account sets get no tab.
        if (!a.Active)
            continue;
        auto *tab = new Tab;
        tab->set = std::make_unique<TgzAccountableSet>(a);
        auto *page = new QWidget(Tabs1);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        tab->grid = new TGzGrid(page);
        tab->grid->setObjectName(QStringLiteral("grdRecords%1").arg(a.Id));
        l->addWidget(tab->grid);
        // The grid's layout key is 30000 plus the account set Id. Each tab is read-only whatever
        // the operator's rights.
        tab->grid->Bind(tab->set->DataSet(), 30000 + a.Id);
        tab->grid->SetReadOnly(true);
        for (TField *f : tab->set->DataSet()->Fields())
            if (TgzAccountableSet::SumsInFooter(f))
                tab->grid->AddFooterSum(f->FieldName());
        m_tabs << tab;
        Tabs1->addTab(page, a.AcountName);
    }
    lblSubject1->clear();
    // Fills the menus and the print action for the tab that became current while the tabs were
    // added.
    tabSwitched();
    const int first = TgzMonthSet::FirstVisibleEmployee();
    // Nothing is opened when no employee is visible to the operator.
    if (first > 0)
        OpenEmployee(first);
}

int TgzAccountableEmpFrm::TabCount() const { return int(m_tabs.size()); }
// QList::value returns null for an index out of range, so an invalid tab number yields null.
TgzAccountableSet *TgzAccountableEmpFrm::Rows(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->set.get() : nullptr; }
TGzGrid *TgzAccountableEmpFrm::Grid(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->grid : nullptr; }

void TgzAccountableEmpFrm::tabSwitched()
{
    QMenu *exportMenu = actExport1->menu();
    QMenu *setupMenu = actSetup1->menu();
    // The menus are rebuilt so that their entries act on the grid of the new tab. With no tab they
    // stay empty and printing is disabled.
    exportMenu->clear();
    setupMenu->clear();
    Tab *t = m_tabs.value(Tabs1->currentIndex());
    actPrint1->setEnabled(t);
    if (!t)
        return;
    t->grid->AddExportActions(exportMenu);
    t->grid->AddSetupActions(setupMenu);
}

void TgzAccountableEmpFrm::OpenEmployee(int empId)
{
    BusyCursor wait;
    for (Tab *t : std::as_const(m_tabs))
        t->set->OpenRows(RGzMonth(), m_deptCode, true, empId);
    const int account = TgzAccountempSet::AccountOfEmployee(empId);
    // The tab of the employee's own account set becomes current. If no tab matches, the current
    // tab stays.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i)->set->Account().Id == account)
            Tabs1->setCurrentIndex(i);
    const QString caption = QStringLiteral("%1的工资表").arg(employeeName(empId));
    setWindowTitle(caption);
    lblSubject1->setText(caption);
}

void TgzAccountableEmpFrm::OpenDepartment(const QString &deptCode, const QString &deptName, const RGzMonth &month)
{
    BusyCursor wait;
    // Kept for later employee lookups and as the department the picker starts on.
    m_deptCode = deptCode;
    for (Tab *t : std::as_const(m_tabs))
        t->set->OpenRows(month, deptCode, true);
    const QString caption = QStringLiteral("%1年%2月%3工资表").arg(month.YearX).arg(month.MonthX).arg(deptName);
    setWindowTitle(caption);
    lblSubject1->setText(caption);
}

void TgzAccountableEmpFrm::EmployeeClick()
{
    int picked = 0;
    // The callback accepts only a record with a positive Id. picked stays 0 when the picker is
    // closed without a choice.
    LookupPickers::Open(TLookupKind::Employee, this, TLookupRecord(), [&picked](const TLookupRecord &r) {
        picked = r.Id.toInt();
        return picked > 0;
    });
    if (picked > 0)
        OpenEmployee(picked);
}

void TgzAccountableEmpFrm::DepartmentClick()
{
    RDepartment dept;
    // Returning from the picker without a choice ends the command before a month is asked for.
    if (!SelectDepartment(m_deptCode, [&dept](const RDepartment &d) {
            dept = d;
            return true;
        }, this))
        return;
    TgzMonthOpenFrm dlg(this);
    dlg.ShowMonths(RGzMonth());
    RGzMonth chosen;
    dlg.Accept = [&chosen](const RGzMonth &m) {
        chosen = m;
        return true;
    };
    // A dialog that is cancelled, or that is accepted without a sheet, leaves the window as it is.
    if (dlg.exec() != QDialog::Accepted || chosen.Id <= 0)
        return;
    // A department with Id 0 or less is passed on as an empty code and an empty name.
    OpenDepartment(dept.Id > 0 ? dept.Code : QString(), dept.Id > 0 ? dept.Name : QString(), chosen);
}
