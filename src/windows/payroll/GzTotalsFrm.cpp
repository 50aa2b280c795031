/*
 * Two statistics windows over the salary sheets. TgzTotalByMonthFrm runs one monthly totals query
 * over a year range, by department, employee or account set, into a single grid. TgzTotalByItemFrm
 * gives each active account set a tab with its own item totals set and a read-only grid with
 * footer sums; Compute reruns every tab for the chosen grouping, year and month range and
 * department. Both use the helpers below: a progress bar fed by the sets' OnProgress callbacks,
 * and export and setup menus filled from the current grid.
 */
#include "windows/payroll/GzTotalsFrm.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/qxLib.h"
#include "payroll/GzDbs.h"
#include "personnel/Departments.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The right that both Open functions check.
enum : int { rtTotals = 54 };


QLineEdit *numberEdit(QWidget *parent, const char *name, int top)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The validator allows 0 to top. An empty field is still possible and reads as 0 through
    // numberOf.
    e->setValidator(new QIntValidator(0, top, e));
    e->setMaximumWidth(60);
    return e;
}

int numberOf(const QLineEdit *e) { return e->text().trimmed().toInt(); }   // empty counts as 0

QAction *menuAction(QToolBar *bar, const QString &text, const char *name, QMenu *menu)
{
    auto *a = new QAction(text, bar);
    a->setObjectName(QString::fromLatin1(name));
    a->setMenu(menu);
    bar->addAction(a);
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
        b->setPopupMode(QToolButton::InstantPopup);
    return a;
}

// The grid's spreadsheet and web page export, and its column and layout actions.
void fillGridMenus(TqxGridcx *grid, QMenu *exportMenu, QMenu *setupMenu)
{
    // Both menus are emptied first, so a switch of tab never leaves the previous grid's actions
    // behind. With no grid they stay empty.
    exportMenu->clear();
    setupMenu->clear();
    if (!grid)
        return;
    grid->AddExportActions(exportMenu);
    grid->AddSetupActions(setupMenu);
}

QProgressBar *progressBar(QWidget *parent)
{
    auto *p = new QProgressBar(parent);
    p->setObjectName(QStringLiteral("Progress1"));
    p->setMaximumHeight(14);
    p->setTextVisible(false);
    p->hide();
    return p;
}

void showProgress(QProgressBar *bar, int total, int position)
{
    // A maximum of 0 would make the bar show a busy indicator, so a total of 0 is treated as 1.
    bar->setMaximum(qMax(total, 1));
    bar->setValue(position);
    // Lets the bar repaint during a long query but holds back user input, so no click can start
    // another run in the middle of one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// ---- Monthly totals ----------------------------------------------------------

TgzTotalByMonthFrm::TgzTotalByMonthFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzTotalByMonthFrm")), m_totals(std::make_unique<TgzTotalByMonthSet>())
{
    setWindowTitle(QStringLiteral("月工资统计表"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);

    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    edtYearFrom1 = numberEdit(top, "edtYearFrom1", 9999);
    edtYearTo1 = numberEdit(top, "edtYearTo1", 9999);
    lblSubject1 = new QLabel(QStringLiteral("请选择统计对象"), top);
    lblSubject1->setObjectName(QStringLiteral("lblSubject1"));
    // The label works as a button: eventFilter pops up the subject menu under it on a click.
    lblSubject1->setCursor(Qt::PointingHandCursor);
    QFont big = lblSubject1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblSubject1->setFont(big);
    lblSubject1->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    lblSubject1->installEventFilter(this);
    btnCount1 = new QToolButton(top);
    btnCount1->setObjectName(QStringLiteral("btnCount1"));
    btnCount1->setText(QStringLiteral("统计"));
    btnCount1->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(new QLabel(QStringLiteral("年度"), top));
    row->addWidget(edtYearFrom1);
    row->addWidget(new QLabel(QStringLiteral("至"), top));
    row->addWidget(edtYearTo1);
    row->addSpacing(12);
    row->addWidget(btnCount1);
    row->addStretch(1);
    row->addWidget(lblSubject1);
    row->addStretch(1);
    box->addWidget(top);

    grdTotals1 = new TDBGrid(this);
    grdTotals1->setObjectName(QStringLiteral("grdTotals1"));
    // Bound once. Each Count refills the same set, so the grid needs no rebinding.
    grdTotals1->Bind(m_totals->DataSet(), 30);
    box->addWidget(grdTotals1, 1);
    Progress1 = progressBar(this);
    box->addWidget(Progress1);
    // The set reports (total, position) while it works, and the bar that Count shows follows it.
    m_totals->OnProgress = [this](int total, int position) { showProgress(Progress1, total, position); };

    mnuSubject1 = new QMenu(this);
    const QList<QPair<QString, TSubject>> subjects = {{QStringLiteral("按部门统计"), TSubject::Department},
                                                      {QStringLiteral("按职员统计"), TSubject::Employee},
                                                      {QStringLiteral("按账套统计"), TSubject::Account}};
    for (const auto &s : subjects) {
        const TSubject subject = s.second;
        // subject is copied into the lambda because the loop variable does not outlive the loop.
        mnuSubject1->addAction(s.first, this, [this, subject] { Count(subject); });
    }
    btnCount1->setMenu(mnuSubject1);

    auto act = [this](const QString &text, const char *name) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        ToolBar1->addAction(a);
        return a;
    };
    actDept1 = act(QStringLiteral("部门"), "actDept1");
    actEmployee1 = act(QStringLiteral("职员"), "actEmployee1");
    actAccount1 = act(QStringLiteral("账套"), "actAccount1");
    connect(actDept1, &QAction::triggered, this, [this] { Count(TSubject::Department); });
    connect(actEmployee1, &QAction::triggered, this, [this] { Count(TSubject::Employee); });
    connect(actAccount1, &QAction::triggered, this, [this] { Count(TSubject::Account); });
    ToolBar1->addSeparator();
    auto *exportMenu = new QMenu(this);
    auto *setupMenu = new QMenu(this);
    actExport1 = menuAction(ToolBar1, QStringLiteral("导出"), "actExport1", exportMenu);
    actPrint1 = act(QStringLiteral("打印"), "actPrint1");
    actSetup1 = menuAction(ToolBar1, QStringLiteral("设置"), "actSetup1", setupMenu);
    // The menus are filled once, from this window's single grid.
    fillGridMenus(grdTotals1, exportMenu, setupMenu);
    ToolBar1->addSeparator();
    actExit1 = act(QStringLiteral(" 退出 "), "actExit1");
    connect(actPrint1, &QAction::triggered, this,
            [this] { RunCommand([this] { PrintGrid(grdTotals1, 36, this); }); });
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    SizeForScreen(this, QSize(900, 600));
}

TgzTotalByMonthFrm::~TgzTotalByMonthFrm()
{
    delete grdTotals1;   // before the data set it shows
}

TgzTotalByMonthFrm *TgzTotalByMonthFrm::Open(QWidget *owner)
{
    TgzTotalByMonthFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtTotals);
        frm = new TgzTotalByMonthFrm(owner);
        frm->show();
    });
    return frm;
}

bool TgzTotalByMonthFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblSubject1 && event->type() == QEvent::MouseButtonRelease) {
        // The menu opens just below the label's bottom left corner. Returning true keeps the
        // release from reaching the label.
        mnuSubject1->popup(lblSubject1->mapToGlobal(QPoint(0, lblSubject1->height())));
        return true;
    }
    return TWinFrm::eventFilter(watched, event);
}

void TgzTotalByMonthFrm::Count(TSubject subject)
{
    RunCommand([&] {
        BusyCursor wait;
        Progress1->show();
        // The guard hides the bar when the lambda ends, whether Count finishes or leaves early.
        struct Hide {
            QProgressBar *bar;
            ~Hide() { bar->hide(); }
        } hide{Progress1};
        // Empty year fields give 0.
        const int from = numberOf(edtYearFrom1), to = numberOf(edtYearTo1);
        switch (subject) {
        case TSubject::Department:
            m_totals->ByDepartment(from, to);
            // The heading is set after the query, so it still names the previous statistics if the
            // query does not complete.
            lblSubject1->setText(QStringLiteral("部门工资月统计表"));
            break;
        case TSubject::Employee:
            m_totals->ByEmployee(from, to);
            lblSubject1->setText(QStringLiteral("职员工资月统计表"));
            break;
        case TSubject::Account:
            m_totals->ByAccount(from, to);
            lblSubject1->setText(QStringLiteral("账套工资月统计表"));
            break;
        }
    });
}

// ---- Item totals -------------------------------------------------------------

struct TgzTotalByItemFrm::Tab {
    // Each tab owns its totals set. The grid is a child of the tab page, and the destructor
    // deletes it before the set.
    std::unique_ptr<TgzTotalByItemSet> set;
    TEditGrid *grid = nullptr;
};

TgzTotalByItemFrm::TgzTotalByItemFrm(QWidget *parent) : TWinFrm(parent, QStringLiteral("gzTotalByItemFrm"))
{
    setWindowTitle(QStringLiteral("工资项目统计表"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *top = new QWidget(this);
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(6, 2, 6, 2);
    auto *groups = new QWidget(top);
    auto *groupRow = new QHBoxLayout(groups);
    groupRow->setContentsMargins(0, 0, 0, 0);
    rbDept1 = new QRadioButton(QStringLiteral("部门"), groups);
    rbDept1->setObjectName(QStringLiteral("rbDept1"));
    rbEmployee1 = new QRadioButton(QStringLiteral("职员"), groups);
    rbEmployee1->setObjectName(QStringLiteral("rbEmployee1"));
    rbEmployType1 = new QRadioButton(gFieldCaptions.EmployType, groups);
    rbEmployType1->setObjectName(QStringLiteral("rbEmployType1"));
    rbDept1->setChecked(true);
    for (QRadioButton *r : {rbDept1, rbEmployee1, rbEmployType1}) {
        groupRow->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { Compute(); });
    }
    edtYearFrom1 = numberEdit(top, "edtYearFrom1", 9999);
    edtYearTo1 = numberEdit(top, "edtYearTo1", 9999);
    edtMonthFrom1 = numberEdit(top, "edtMonthFrom1", 12);
    edtMonthTo1 = numberEdit(top, "edtMonthTo1", 12);
    lblDept1 = new QLabel(QStringLiteral("部门"), top);
    edtDept1 = new QLineEdit(top);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(top);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    btnOpen1 = new QToolButton(top);
    btnOpen1->setObjectName(QStringLiteral("btnOpen1"));
    btnOpen1->setText(QStringLiteral("打开"));
    auto range = [top](QLineEdit *from, QLineEdit *to) {
        auto *w = new QWidget(top);
        auto *r = new QHBoxLayout(w);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(from);
        r->addWidget(new QLabel(QStringLiteral("至"), w));
        r->addWidget(to);
        r->addStretch(1);
        return w;
    };
    grid->addWidget(groups, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("年度"), top), 0, 2);
    grid->addWidget(range(edtYearFrom1, edtYearTo1), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("月份"), top), 0, 4);
    grid->addWidget(range(edtMonthFrom1, edtMonthTo1), 0, 5);
    grid->addWidget(lblDept1, 1, 0);
    grid->addWidget(edtDept1, 1, 1, 1, 3);
    grid->addWidget(btnDept1, 1, 4);
    grid->addWidget(btnOpen1, 1, 5, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    box->addWidget(top);
    connect(btnDept1, &QToolButton::clicked, this, [this] { PickDepartment(); });
    connect(btnOpen1, &QToolButton::clicked, this, [this] { Compute(); });

    Tabs1 = new QTabWidget(this);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    box->addWidget(Tabs1, 1);
    Progress1 = progressBar(this);
    box->addWidget(Progress1);

    auto *exportMenu = new QMenu(this);
    auto *setupMenu = new QMenu(this);
    actExport1 = menuAction(ToolBar1, QStringLiteral("导出"), "actExport1", exportMenu);
    actPrint1 = new QAction(QStringLiteral("打印"), this);
    actPrint1->setObjectName(QStringLiteral("actPrint1"));
    ToolBar1->addAction(actPrint1);
    actSetup1 = menuAction(ToolBar1, QStringLiteral("设置"), "actSetup1", setupMenu);
    ToolBar1->addSeparator();
    actExit1 = new QAction(QStringLiteral(" 退出 "), this);
    actExit1->setObjectName(QStringLiteral("actExit1"));
    ToolBar1->addAction(actExit1);
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    connect(actPrint1, &QAction::triggered, this, [this] {
        RunCommand([this] {
            // With no current tab, value gives nullptr and nothing is printed.
            if (Tab *t = m_tabs.value(Tabs1->currentIndex()))
                PrintGrid(t->grid, 40000 + t->set->Acount().Id, this);
        });
    });
    // A switch of tab refills the export and setup menus for that tab's grid.
    connect(Tabs1, &QTabWidget::currentChanged, this, [this] { tabSwitched(); });
    // 部门 is checked at start, so the department picker starts disabled.
    updateDepartment();
    SizeForScreen(this, QSize(900, 600));
}

TgzTotalByItemFrm::~TgzTotalByItemFrm()
{
    for (Tab *t : std::as_const(m_tabs)) {
        delete t->grid;   // before the data set it shows
        delete t;
    }
}

TgzTotalByItemFrm *TgzTotalByItemFrm::Open(QWidget *owner)
{
    TgzTotalByItemFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtTotals);
        auto *w = new TgzTotalByItemFrm(owner);
        // Start fails only when no account set exists. The window is then deleted without being
        // shown, and Open returns nullptr.
        if (!w->Start()) {
            ShowInfo(QStringLiteral("请先至少设置一个工资账套再打开."));
            delete w;
            return;
        }
        w->show();
        frm = w;
    });
    return frm;
}

bool TgzTotalByItemFrm::Start()
{
    TgzAccountSet accounts;
    accounts.OpenAll();
    if (accounts.RecordCount() == 0)
        return false;
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
        const RgzAccount a = accounts.GetRecord();
        // Inactive account sets get no tab, so Start can succeed with zero tabs when every set is
        // inactive.
        if (!a.Active)
            continue;
        auto *tab = new Tab;
        tab->set = std::make_unique<TgzTotalByItemSet>(a);
        auto *page = new QWidget(Tabs1);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        tab->grid = new TEditGrid(page);
        tab->grid->setObjectName(QStringLiteral("grdTotals%1").arg(a.Id));
        l->addWidget(tab->grid);
        // The layout number is 40000 plus the account Id, the same number the print action passes,
        // so each account keeps its own layout.
        tab->grid->Bind(tab->set->DataSet(), 40000 + a.Id);
        tab->grid->SetReadOnly(true);
        // Every numeric field gets a footer sum. Which rows count toward it is set for each run
        // through FooterRows in Compute.
        for (TField *f : tab->set->DataSet()->Fields())
            if (f->IsNumeric())
                tab->grid->AddFooterSum(f->FieldName());
        tab->set->OnProgress = [this](int total, int position) { showProgress(Progress1, total, position); };
        m_tabs << tab;
        Tabs1->addTab(page, a.AcountName);
    }
    // Called directly so the menus are set even when no tab was added.
    tabSwitched();
    return true;
}

int TgzTotalByItemFrm::TabCount() const { return int(m_tabs.size()); }
// QList::value returns nullptr for an index outside the list, so an unknown tab gives nullptr.
TgzTotalByItemSet *TgzTotalByItemFrm::Totals(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->set.get() : nullptr; }
TEditGrid *TgzTotalByItemFrm::Grid(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->grid : nullptr; }

void TgzTotalByItemFrm::tabSwitched()
{
    Tab *t = m_tabs.value(Tabs1->currentIndex());
    fillGridMenus(t ? t->grid : nullptr, actExport1->menu(), actSetup1->menu());
}

void TgzTotalByItemFrm::updateDepartment()
{
    const bool byDept = rbDept1->isChecked();
    // Only the employee and employee type groupings use the department filter. By department the
    // filter is disabled, but m_deptCode keeps its value.
    for (QWidget *w : std::initializer_list<QWidget *>{lblDept1, edtDept1, btnDept1})
        w->setEnabled(!byDept);
}

void TgzTotalByItemFrm::Compute()
{
    RunCommand([this] {
        BusyCursor wait;
        Progress1->show();
        struct Hide {
            QProgressBar *bar;
            ~Hide() { bar->hide(); }
        } hide{Progress1};
        const int yFrom = numberOf(edtYearFrom1), yTo = numberOf(edtYearTo1);
        // Empty month fields give 0, like the years, and the ranges go to the sets as typed.
        const int mFrom = numberOf(edtMonthFrom1), mTo = numberOf(edtMonthTo1);
        // By department the footer adds up the outermost departments only:
        // each holds the figures of those below it.
        QSet<QString> codes;
        if (rbDept1->isChecked()) {
            TDepartmentSet departments;
            departments.Load();
            // Every department code is collected to decide which rows count in the footer.
            for (departments.DataSet()->First(); !departments.DataSet()->Eof(); departments.DataSet()->Next())
                codes.insert(departments.CodeFld()->AsString());
        }
        for (Tab *t : std::as_const(m_tabs)) {
            if (rbDept1->isChecked()) {
                TgzTotalByItemSet *set = t->set.get();
                // A row counts in the footer when no proper prefix of its code is a department
                // code. With codes 01 and 0101, row 0101 has the prefix 01 and is left out, while
                // row 01 has only the unknown prefix 0 and is summed. codes is captured by copy,
                // so the grid keeps this run's set.
                t->grid->FooterRows = [set, codes](int row) {
                    const QString code = set->DataSet()->Value(row, set->ObjectIdFld()).toString();
                    for (int n = 1; n < code.size(); ++n)
                        if (codes.contains(code.left(n)))
                            return false;
                    return true;
                };
            } else {
                // The other groupings sum every row.
                t->grid->FooterRows = {};
            }
            // Every tab is rerun with the same ranges. By employee and by employee type,
            // m_deptCode is passed as last picked.
            if (rbDept1->isChecked())
                t->set->ByDepartment(yFrom, mFrom, yTo, mTo);
            else if (rbEmployee1->isChecked())
                t->set->ByEmployee(yFrom, mFrom, m_deptCode, yTo, mTo);
            else
                t->set->ByEmployType(yFrom, mFrom, m_deptCode, yTo, mTo);
        }
    });
    // The radios call Compute when clicked, so this call makes the department controls follow the
    // grouping.
    updateDepartment();
}

void TgzTotalByItemFrm::PickDepartment()
{
    bool picked = false;
    SelectDepartment(m_deptCode, [this, &picked](const RDepartment &d) {
        // A pick with Id 0 or less clears the department. Otherwise the field shows the
        // department's path when it has one, and its name when it does not.
        m_deptCode = d.Id > 0 ? d.Code : QString();
        edtDept1->setText(d.Id > 0 ? (d.Path.isEmpty() ? d.Name : d.Path) : QString());
        picked = true;
        return true;
    }, this);
    // Only a pick reruns the totals; closing the chooser without one leaves them as they were.
    if (picked)
        Compute();
}
