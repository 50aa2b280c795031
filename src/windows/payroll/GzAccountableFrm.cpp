/*
 * Builds the salary sheet window and keeps its state: the open sheet's header in m_month, one Tab
 * per active account set, each with a data set, grid and changed flag, and m_headerChanged for the
 * header fields. A typed cell raises the model's dataChanged, and cellEdited marks the tab changed
 * and queues recalculate, which works out the row. m_busy and m_showing are set while the window
 * writes rows itself, so those writes are not taken as typed edits. updateState turns the header
 * and flags into one of six states and enables commands from it. Saving stores the header first,
 * then each changed tab.
 */
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzExportMenu.h"
#include "windows/maintenance/ChangeHistoryFrm.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/RecordSetModel.h"
#include "data/qxLib.h"
#include "windows/payroll/GzAddEmployeesFrm.h"
#include "payroll/GzDbs.h"
#include "windows/payroll/GzMonthNewFrm.h"
#include "windows/payroll/GzMonthOpenFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/HintRow.h"
#include "toolkit/MessageBoxes.h"
#include "report/Reports.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "windows/payroll/GzAccountableCommon.h"

using namespace GzAccountable;

TgzAccountableFrm::TgzAccountableFrm(QWidget *parent) : TWinFrm(parent, QStringLiteral("gzAccountableFrm"))
{
    setWindowTitle(QStringLiteral("工资表"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    buildToolBar();
    box->addWidget(buildTop());

    Tabs1 = new QTabWidget(this);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    box->addWidget(Tabs1, 1);
    // The "creating" overlay is a child of the tab widget. Start shows it over the tabs while they
    // are being built.
    lblCreating1 = new QLabel(QStringLiteral("正在创建工资表,请稍候...."), Tabs1);
    lblCreating1->setAlignment(Qt::AlignCenter);
    lblCreating1->hide();
    box->addWidget(buildBottom());

    const THintRow hint = NewHintRow(this);
    lblHint1 = hint.Hint;
    Progress1 = hint.Progress;
    box->addWidget(hint.Row);

    // Switching tabs rebuilds the menus. Typing a title marks the header as changed.
    connect(Tabs1, &QTabWidget::currentChanged, this, [this] { tabSwitched(); });
    connect(edtTitle1, &QLineEdit::textEdited, this, [this] {
        m_headerChanged = true;
        updateState();
    });
    resize(1000, 680);
    // Starts in state 0, before any tab exists.
    ClearWindow();
}

TgzAccountableFrm::~TgzAccountableFrm()
{
    // The grids go with their tabs before the data sets they show.
    for (Tab *t : std::as_const(m_tabs)) {
        delete t->grid;
        delete t;
    }
}

void TgzAccountableFrm::buildToolBar()
{
    // Every command runs through RunCommand. A null slot leaves the action unconnected, for
    // actions that carry a menu or get a handler of their own.
    auto act = [this](const QString &text, const char *name, void (TgzAccountableFrm::*slot)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, [this, slot] { RunCommand([this, slot] { (this->*slot)(); }); });
        return a;
    };
    actOpen1 = act(QStringLiteral("打开"), "actOpen1", &TgzAccountableFrm::OpenClick);
    actNew1 = act(QStringLiteral("新建"), "actNew1", &TgzAccountableFrm::NewClick);
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", &TgzAccountableFrm::DeleteClick);
    actSave1 = act(QStringLiteral("保存"), "actSave1", &TgzAccountableFrm::SaveClick);
    actCancel1 = act(QStringLiteral("取消"), "actCancel1", &TgzAccountableFrm::CancelClick);
    actLock1 = act(QStringLiteral("锁定"), "actLock1", &TgzAccountableFrm::LockClick);
    actCheck1 = act(QStringLiteral("审核"), "actCheck1", &TgzAccountableFrm::CheckClick);
    actPrior1 = act(QStringLiteral("上张"), "actPrior1", &TgzAccountableFrm::PriorClick);
    actNext1 = act(QStringLiteral("下张"), "actNext1", &TgzAccountableFrm::NextClick);
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", &TgzAccountableFrm::RefreshClick);
    actRemove1 = act(QStringLiteral("去除"), "actRemove1", &TgzAccountableFrm::RemoveClick);
    actJijian1 = act(QStringLiteral("导入计件工资..."), "actJijian1", &TgzAccountableFrm::JijianClick);
    actExcel1 = act(QStringLiteral("从Excel导入工资..."), "actExcel1", &TgzAccountableFrm::ExcelClick);
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", &TgzAccountableFrm::PrintClick);
    actPayslip1 = act(QStringLiteral("工资条"), "actPayslip1", &TgzAccountableFrm::PayslipClick);
    actHistory1 = act(QStringLiteral("变更记录"), "actHistory1", nullptr);
    connect(actHistory1, &QAction::triggered, this, [this] {
        RunCommand([this] {
            // The change history opens only when a sheet is open.
            if (m_month.Id > 0)
                TChangeHistoryFrm::OpenForMonth(this, m_month.YearX, m_month.MonthX, m_month.Title);
        });
    });
    actExit1 = act(QStringLiteral(" 退出 "), "actExit1", nullptr);
    connect(actExit1, &QAction::triggered, this, &QWidget::close);

    mnuPeople1 = new QMenu(this);
    mnuPeople1->addAction(actRemove1);
    mnuPeople1->addSeparator();
    mnuPeople1->addAction(actJijian1);
    mnuPeople1->addAction(actExcel1);
    actPeople1 = act(QStringLiteral("人员"), "actPeople1", nullptr);
    actPeople1->setMenu(mnuPeople1);
    mnuExport1 = new QMenu(this);
    actExport1 = act(QStringLiteral("导出"), "actExport1", nullptr);
    actExport1->setMenu(mnuExport1);
    mnuSetup1 = new QMenu(this);
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", nullptr);
    actSetup1->setMenu(mnuSetup1);

    for (QAction *a : {actOpen1, actNew1, actDelete1, actSave1, actCancel1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    for (QAction *a : {actLock1, actCheck1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    for (QAction *a : {actPrior1, actNext1, actRefresh1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    // The menu actions go through AddToolActions, unlike the plain actions above.
    AddToolActions(ToolBar1, {actPeople1, actExport1, actSetup1, actPrint1, actPayslip1, actHistory1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);
}

QWidget *TgzAccountableFrm::buildTop()
{
    auto *top = new QWidget(this);
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(6, 2, 6, 2);
    edtTitle1 = new QLineEdit(top);
    edtTitle1->setObjectName(QStringLiteral("edtTitle1"));
    lblNo1 = new QLabel(QStringLiteral("No."), top);
    lblNo1->setObjectName(QStringLiteral("lblNo1"));
    lblStatus1 = new QLabel(top);
    lblStatus1->setObjectName(QStringLiteral("lblStatus1"));
    edtDept1 = new QLineEdit(top);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(top);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    btnAdd1 = new QPushButton(QStringLiteral("添加"), top);
    btnAdd1->setObjectName(QStringLiteral("btnAdd1"));
    btnRemove1 = new QPushButton(QStringLiteral("去除"), top);
    btnRemove1->setObjectName(QStringLiteral("btnRemove1"));
    for (QPushButton *b : {btnAdd1, btnRemove1})
        b->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("名称"), top), 0, 0);
    grid->addWidget(edtTitle1, 0, 1, 1, 3);
    grid->addWidget(lblNo1, 0, 4);
    grid->addWidget(lblStatus1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("部门"), top), 1, 0);
    grid->addWidget(edtDept1, 1, 1);
    grid->addWidget(btnDept1, 1, 2);
    grid->addWidget(btnAdd1, 1, 4);
    grid->addWidget(btnRemove1, 1, 5);
    grid->setColumnStretch(1, 1);
    connect(btnDept1, &QToolButton::clicked, this, [this] { RunCommand([this] { DeptClick(); }); });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnRemove1, &QPushButton::clicked, this, [this] { RunCommand([this] { RemoveClick(); }); });
    return top;
}

QWidget *TgzAccountableFrm::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(6, 0, 6, 0);
    // Builds the read-only fields for the maker and checker names and times. showHeader fills
    // them.
    auto field = [bottom, row](const QString &caption, const char *name) {
        auto *e = new QLineEdit(bottom);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        row->addWidget(new QLabel(caption, bottom));
        row->addWidget(e, 1);
        return e;
    };
    edtBillman1 = field(QStringLiteral("制表人"), "edtBillman1");
    edtBillTime1 = field(QStringLiteral("制表时间"), "edtBillTime1");
    edtCheckman1 = field(QStringLiteral("审核人"), "edtCheckman1");
    edtCheckTime1 = field(QStringLiteral("审核时间"), "edtCheckTime1");
    return bottom;
}

TgzAccountableFrm *TgzAccountableFrm::Open(QWidget *owner)
{
    TgzAccountableFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtSalaryTable);
        auto *w = new TgzAccountableFrm(owner);
        w->show();
        // When Start fails because no account set exists, the window is closed and the caller gets
        // null.
        if (!w->Start()) {
            w->close();
            return;
        }
        frm = w;
    });
    return frm;
}

bool TgzAccountableFrm::Start()
{
    ClearWindow();
    // The overlay is sized to the tab area here, and again on each resize.
    lblCreating1->resize(Tabs1->size());
    lblCreating1->show();
    lblCreating1->raise();
    {
        BusyCursor wait;
        TgzAccountSet accounts;
        accounts.OpenAll();
        // Start fails only when there are no account sets at all. If every set is inactive, the
        // window still opens, with no tabs.
        if (accounts.RecordCount() == 0) {
            lblCreating1->hide();
            ShowInfo(QStringLiteral("请先至少设置一个工资账套再打开."));
            return false;
        }
        for (accounts.First(); !accounts.Eof(); accounts.Next()) {
            const RgzAccount a = accounts.GetRecord();
            if (a.Active)
                addTab(a);
        }
    }
    lblCreating1->hide();
    if (Tabs1->count() > 0)
        Tabs1->setCurrentIndex(0);
    RGzMonth last;
    // Opens the last sheet, if there is one. Otherwise the window stays in state 0.
    if (TgzMonthSet::LastMonth(last))
        OpenMonth(last);
    // Called again after the sheet is opened, so the menus and state match the first tab.
    tabSwitched();
    return true;
}

void TgzAccountableFrm::addTab(const RgzAccount &account)
{
    auto *tab = new Tab;
    tab->set = std::make_unique<TgzAccountableSet>(account);
    auto *page = new QWidget(Tabs1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    tab->grid = new TGzGrid(page);
    tab->grid->setObjectName(QStringLiteral("grdSheet%1").arg(account.Id));
    l->addWidget(tab->grid);
    TDataSet *ds = tab->set->DataSet();
    // The grid's layout key is 20000 plus the account set Id. PrintClick reuses the same number as
    // its report group.
    tab->grid->Bind(ds, 20000 + account.Id);
    for (TField *f : ds->Fields()) {
        // The employee's own data, account numbers included, is not typed
        // into the sheet: it comes with the employee.
        if (tab->set->IsFixedField(f->FieldName()) || TgzAccountableSet::IsAccountNumber(f->FieldName()))
            tab->grid->SetColumnEditable(f->FieldName(), false);
        if (TgzAccountableSet::SumsInFooter(f))
            tab->grid->AddFooterSum(f->FieldName());
    }
    QMenu *popup = tab->grid->PopupMenuQx();
    // value(0) is null on an empty popup, and insertAction then appends. In either case Remove
    // leads the grid's own entries.
    QAction *first = popup->actions().value(0);
    popup->insertAction(first, actRemove1);
    popup->insertSeparator(first);
    popup->addSeparator();
    // Long operations on the set report their progress to the progress bar in the hint row.
    tab->set->OnProgress = [this](int position, int total) { ShowProgress(Progress1, total, position); };
    // The index stays valid for the lambda because tabs are only ever appended.
    const int index = int(m_tabs.size());
    m_tabs << tab;
    connect(tab->grid->Model(), &QAbstractItemModel::dataChanged, this,
            [this, index](const QModelIndex &tl) { cellEdited(index, tl.row(), tl.column()); });
    Tabs1->addTab(page, account.AcountName);
}

// An edit typed into a cell: the tab holds unsaved values and the row is
// worked out again once the cell's editor has closed and the cursor moved
// on (working it out refreshes the grid, which would take the editor and
// the move away).  Changes the window makes itself pass unnoticed.
void TgzAccountableFrm::cellEdited(int tabIndex, int row, int column)
{
    Q_UNUSED(column);   // a written row reports all of its cells
    // Writes made by the window itself (m_busy) or while a sheet is loading (m_showing) are not
    // typed edits.
    if (m_busy || m_showing)
        return;
    Tab *tab = m_tabs.value(tabIndex);
    if (!tab || row < 0)
        return;
    tab->changed = true;
    updateState();
    // A set that uses its stored values is not worked out again, but the tab still counts as
    // changed.
    if (tab->set->UseStored())
        return;
    // The timer lets the editor close and the cursor move first. The QPointer skips the call if
    // the window is gone by then.
    QPointer<TgzAccountableFrm> self(this);
    QTimer::singleShot(0, this, [self, tabIndex, row] {
        if (self)
            self->recalculate(tabIndex, row);
    });
}

void TgzAccountableFrm::recalculate(int tabIndex, int row)
{
    Tab *tab = m_tabs.value(tabIndex);
    // Rows may have been removed between the edit and the timer, so an index past the end is
    // dropped.
    if (!tab || row >= tab->set->RecordCount())
        return;
    QTableView *view = tab->grid->View();
    const QModelIndex at = view->currentIndex();
    // CalcRow's own writes would otherwise come back through cellEdited and queue another
    // recalculation.
    m_busy = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_busy};
    RunCommand([&] { tab->set->CalcRow(row); });
    if (at.isValid())
        view->setCurrentIndex(tab->grid->Model()->index(at.row(), at.column()));
}

int TgzAccountableFrm::TabCount() const { return int(m_tabs.size()); }
// These accessors return null or false for a tab index out of range, because QList::value yields
// null there.
TgzAccountableSet *TgzAccountableFrm::Sheet(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->set.get() : nullptr; }
TGzGrid *TgzAccountableFrm::Grid(int tab) const { return m_tabs.value(tab) ? m_tabs.value(tab)->grid : nullptr; }
bool TgzAccountableFrm::TabChanged(int tab) const { return m_tabs.value(tab) && m_tabs.value(tab)->changed; }
int TgzAccountableFrm::CurrentTab() const { return Tabs1->currentIndex(); }
TgzAccountableFrm::Tab *TgzAccountableFrm::current() const { return m_tabs.value(Tabs1->currentIndex()); }
QString TgzAccountableFrm::StatusText() const { return lblHint1->text(); }
// The maker is compared with the operator's login id. Every maker-only rule in the window goes
// through this test.
bool TgzAccountableFrm::isMaker() const { return m_month.Billman == gOperator.LoginId; }

void TgzAccountableFrm::ClearWindow()
{
    m_month = RGzMonth();
    m_headerChanged = false;
    // Closing the sets can raise model signals. m_showing keeps them from marking tabs as changed.
    m_showing = true;
    for (Tab *t : std::as_const(m_tabs)) {
        t->set->Close();
        t->changed = false;
    }
    m_showing = false;
    showHeader();
}

void TgzAccountableFrm::OpenMonth(const RGzMonth &month)
{
    BusyCursor wait;
    m_showing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_showing};
    for (Tab *t : std::as_const(m_tabs)) {
        // Each tab is opened for the sheet with the sheet's locked flag, and its changed flag is
        // cleared.
        t->set->OpenRows(month, QString(), month.Locked);
        t->changed = false;
        // A sheet opens on its first row, whatever row working it out
        // passed last.
        if (t->set->DataSet()->RecordCount() > 0)
            t->set->DataSet()->SetRecNo(0);
        t->grid->View()->scrollToTop();
    }
    // m_month must be set before markUnsavedResults, which reads its Id, Locked and maker.
    m_month = month;
    markUnsavedResults();
    m_headerChanged = false;
    showHeader();
}

void TgzAccountableFrm::showHeader()
{
    const bool open = m_month.Id > 0;
    setWindowTitle(open ? m_month.Title : QStringLiteral("工资表"));
    lblNo1->setText(open ? QStringLiteral("No.%1").arg(m_month.Id) : QStringLiteral("No."));
    edtTitle1->setText(m_month.Title);
    edtDept1->setText(m_month.DeptName);
    edtBillman1->setText(m_month.Billman);
    edtBillTime1->setText(timeText(m_month.BillTime));
    edtCheckman1->setText(m_month.Checkman);
    edtCheckTime1->setText(timeText(m_month.CheckTime));
    // The lock action reads "unlock" while the open sheet is locked.
    actLock1->setText(open && TgzMonthSet::IsLocked(m_month) ? QStringLiteral("解锁") : QStringLiteral("锁定"));
    updateState();
}

int TgzAccountableFrm::unsavedTab() const
{
    // Returns the first changed tab's index, or -1 when no tab is changed. refuseUnsaved names
    // that tab.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i)->changed)
            return i;
    return -1;
}

// Locking or checking a sheet with values typed but not saved would leave
// them out of the sheet's stored values and of the totals: refused, naming
// the tab.
bool TgzAccountableFrm::refuseUnsaved(const QString &verb)
{
    const int tab = unsavedTab();
    if (tab < 0)
        return false;
    warn(QStringLiteral("\r\n\"%1\"的工资数据已修改但尚未保存, 不能%2.\r\n请先保存.\t").arg(Tabs1->tabText(tab), verb));
    return true;
}

void TgzAccountableFrm::saveAll()
{
    // The header goes first, and it throws if the sheet is locked, so in that case no tab is
    // saved. A tab that throws stops the loop, and the tabs after it stay unsaved too.
    saveHeader();
    for (Tab *t : std::as_const(m_tabs)) {
        if (t->changed)
            saveTab(*t);
    }
}

void TgzAccountableFrm::updateState()
{
    // The states are: 0 no sheet, 1 own sheet being browsed, 2 own sheet with changes, 3 someone
    // else's sheet, 4 locked, 5 checked. The checks run in priority order, so a sheet that is both
    // locked and checked is 5.
    if (m_month.Id <= 0)
        m_state = 0;
    else if (!m_month.Checkman.isEmpty())
        m_state = 5;
    else if (m_month.Locked)
        m_state = 4;
    else if (!isMaker())
        m_state = 3;
    else
        m_state = unsavedTab() >= 0 || m_headerChanged ? 2 : 1;

    const bool own = m_state == 1 || m_state == 2;
    // Refresh, print and payslips are off in state 2, so unsaved values cannot be printed.
    const bool viewing = m_state != 0 && m_state != 2;
    // Lock or unlock is allowed only in states 1 and 4. A changed sheet cannot be locked, and
    // neither can a checked one.
    actLock1->setEnabled(m_state == 1 || m_state == 4);
    actDelete1->setEnabled(own);
    btnAdd1->setEnabled(own);
    actRemove1->setEnabled(own);
    btnRemove1->setEnabled(own);
    actJijian1->setEnabled(own);
    actExcel1->setEnabled(own);
    actRefresh1->setEnabled(viewing);
    actPrint1->setEnabled(viewing);
    actPayslip1->setEnabled(viewing);
    actSave1->setEnabled(m_state == 2);
    actCancel1->setEnabled(m_state == 2);
    // Checking needs a locked sheet (4), and unchecking is available in state 5.
    actCheck1->setEnabled(m_state == 4 || m_state == 5);
    actCheck1->setText(m_state == 5 ? QStringLiteral("反审") : QStringLiteral("审核"));
    actPrior1->setEnabled(m_state != 0);
    actNext1->setEnabled(m_state != 0);
    edtTitle1->setReadOnly(!own);
    btnDept1->setEnabled(own);
    for (Tab *t : std::as_const(m_tabs))
        t->grid->SetReadOnly(!own);

    // There are six texts, one per state 0 to 5, indexed by m_state.
    static const char *const texts[] = {"已关闭", "浏览中", "已修改", "只读", "已锁定", "已审核"};
    QString hint = QString::fromUtf8(texts[m_state]);
    if (own)
        hint += kHintEdit;
    lblHint1->setText(hint);
    // The status label shows only states 3 to 5, blue for locked and red for checked.
    lblStatus1->setText(m_state >= 3 ? QString::fromUtf8(texts[m_state]) : QString());
    lblStatus1->setStyleSheet(m_state == 4 ? QStringLiteral("color: blue;")
                              : m_state == 5 ? QStringLiteral("color: red;") : QString());
}

void TgzAccountableFrm::tabSwitched()
{
    Tab *tab = current();
    mnuExport1->clear();
    mnuSetup1->clear();
    if (tab) {
        tab->grid->raise();
        tab->grid->AddExportActions(mnuExport1);
        // Window-level export entries are added after the grid's own entries.
        GzExportMenu::AddTo(mnuExport1, this);
        tab->grid->AddSetupActions(mnuSetup1);
    }
    updateState();
}

void TgzAccountableFrm::reopenTab(Tab &tab)
{
    TDataSet *ds = tab.set->DataSet();
    // The Id of the current row is kept so the cursor can return to it. It stays null when there
    // is no current row.
    const QVariant id = ds->RecNo() >= 0 ? ds->Value(ds->RecNo(), ds->FieldByName(QStringLiteral("Id"))) : QVariant();
    m_showing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_showing};
    // The tab is reopened with the sheet's locked flag, just as OpenMonth does.
    tab.set->OpenRows(m_month, QString(), m_month.Locked);
    if (!id.isNull())
        ds->Locate(QStringLiteral("Id"), id);
    tab.changed = false;
    // The tab may be flagged as changed again at once if its worked-out values differ from those
    // stored.
    markUnsavedResults();
}

// A tab of the clerk's own open sheet whose worked-out values differ from
// those stored (inputs or formulas changed since it was saved) counts as
// changed until it is saved: locked as it is, its totals would be wrong.
void TgzAccountableFrm::markUnsavedResults()
{
    // Only the maker's own, unlocked, open sheet is checked. Flags that are already set are never
    // cleared here.
    if (m_month.Id <= 0 || m_month.Locked || !isMaker())
        return;
    for (Tab *t : std::as_const(m_tabs))
        if (!t->changed && t->set->HasUnsavedResults())
            t->changed = true;
}

void TgzAccountableFrm::saveHeader()
{
    // A sheet locked on another workstation since it was opened keeps its
    // header too; the typed values stay in the grid.
    if (TgzMonthSet::IsLocked(m_month))
        throw EError(QStringLiteral("%1年%2月的工资表已经锁定, 不能保存.").arg(m_month.YearX).arg(m_month.MonthX));
    // The typed title is copied into the header before it is stored.
    m_month.Title = edtTitle1->text();
    if (!TgzMonthSet::UpdateHeader(m_month))
        throw EError(QStringLiteral("工资表表头没有保存."));
    m_headerChanged = false;
}

void TgzAccountableFrm::saveTab(Tab &tab)
{
    // A cell still being edited is posted first, so its value is included in the save.
    tab.set->PostIfEditing();
    tab.set->SaveValues();
    // The flag is cleared only after SaveValues returns. A tab whose save throws stays marked as
    // changed.
    tab.changed = false;
}

bool TgzAccountableFrm::askSaveAll()
{
    bool any = m_headerChanged;
    for (const Tab *t : std::as_const(m_tabs))
        any = any || t->changed;
    // With nothing changed or no sheet open, the caller may go on without asking.
    if (!any || m_month.Id <= 0)
        return true;
    const MsgResult answer = MessageSink().show(MsgKind::Question, kInfoCaption,
                                                QStringLiteral("\r\n表格已修改,是否保存?\t\t"), MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel)
        return false;
    // No lets the caller go on, and the unsaved edits are left behind.
    if (answer == MsgResult::No)
        return true;
    // Every changed tab; a tab that fails keeps its edits and its flag, and
    // the sheet stays open.
    const bool saved = RunCommand([this] {
        gOperator.CheckRight(rtSalaryEdit);
        saveAll();
    });
    showHeader();
    // False when saving failed, and the caller then keeps the sheet open.
    return saved;
}

void TgzAccountableFrm::closeEvent(QCloseEvent *event)
{
    // Closing is cancelled if the operator cancels or if saving fails.
    if (!askSaveAll()) {
        event->ignore();
        return;
    }
    TWinFrm::closeEvent(event);
}

void TgzAccountableFrm::resizeEvent(QResizeEvent *event)
{
    TWinFrm::resizeEvent(event);
    // Keeps the overlay covering the whole tab area.
    lblCreating1->resize(Tabs1->size());
}
