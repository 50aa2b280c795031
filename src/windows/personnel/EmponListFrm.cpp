/*
 * Builds the employee list window: a toolbar, a quick-search strip, and a splitter with a
 * navigation tree beside a grid bound to the window's own TEmployeeList data set. Each tree node
 * carries a routine and a value; selecting a node after the tree is built clears the shared filter
 * from Where(), fills it from the node's RWhere or category value and searches silently. The quick
 * and advanced searches instead go through RunQuery, which reports empty results and deselects the
 * tree. updateState runs on the data set's row, reset, insert, remove and layout signals, enabling
 * actions from the current row and the static Openers table. Category nodes under the in-service
 * node follow the m_visible switches, and Open calls ShowTree after construction so the tree
 * exists.
 */
#include "windows/personnel/EmponListFrm.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/RecordSetModel.h"
#include "data/qxLib.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeList.h"
#include "personnel/Reminders.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TreeViews.h"
#include "windows/personnel/Broadcast.h"
#include "windows/personnel/EmpFindFrm.h"
#include "windows/personnel/EmpListOptionFrm.h"
#include "windows/personnel/EmployeeImport.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Decodes narrow literals as UTF-8; every Chinese caption in this file goes through it.
QString S(const char *text) { return QString::fromUtf8(text); }
// Appended to the tooltip of an action whose opener is empty when buildActions runs.
const QString kNotYet = QStringLiteral("(此功能尚未提供)");
// The text RunQuery shows when a search returns no rows; the line break and tabs are part of the
// displayed message.
const QString kNothingFound = QStringLiteral("\r\n没有找到相关记录.\t\t");

// Ties a category identity to its captions, to the source of its leaf nodes and to the filter
// field that a leaf's value is written to.
struct TCategoryDef {
    TEmpCategory Id;
    // A function rather than a string, so relabel can re-read the captions that come from
    // gFieldCaptions after captionsChanged.
    std::function<QString()> Caption;   // the tree's caption
    QString MenuCaption;                // the "视图" menu's
    int PickList;                       // -1: the departments
    // A pointer to a const member function of TEmployeeWhere; selectCategoryItem calls it as
    // (f->*def.Field)() to reach the field it sets.
    TField *(TEmployeeWhere::*Field)() const;
};

// The categories in the order of the tree and of the "视图" menu.
const QList<TCategoryDef> &categories()
{
    // Built once on first use; this display order differs from the enum values (Duty is listed
    // before Jobtitle although Jobtitle is 1 and Duty is 2).
    static const QList<TCategoryDef> defs = {
        {TEmpCategory::Dept, [] { return S("所在部门"); }, S("所在部门"), -1, &TEmployeeWhere::DeptCodeFld},
        {TEmpCategory::Duty, [] { return gFieldCaptions.Duty; }, S("职务"), plDuty, &TEmployeeWhere::DutyFld},
        {TEmpCategory::Jobtitle, [] { return S("职称"); }, S("职称"), plJobTitle, &TEmployeeWhere::JobTitleFld},
        {TEmpCategory::Diploma, [] { return S("学历"); }, S("学历"), plDiploma, &TEmployeeWhere::DiplomaFld},
        {TEmpCategory::Marry, [] { return S("婚姻"); }, S("婚姻"), plMarriage, &TEmployeeWhere::MarryFld},
        {TEmpCategory::Party, [] { return gFieldCaptions.Party; }, S("政貌"), plParty, &TEmployeeWhere::PartyFld},
        {TEmpCategory::Comefrom, [] { return S("聘用来源"); }, S("聘用来源"), plComeFrom, &TEmployeeWhere::ComeFromFld},
        {TEmpCategory::EmployType, [] { return gFieldCaptions.EmployType; }, S("聘用方式"), plEmployType,
         &TEmployeeWhere::EmployTypeFld},
    };
    return defs;
}

// A linear search over the eight definitions; an identity not in the list falls back to the first
// entry, the departments.
const TCategoryDef &categoryDef(TEmpCategory id)
{
    for (const TCategoryDef &d : categories())
        if (d.Id == id)
            return d;
    return categories().first();
}

} // namespace

TEmponListFrm::TOpeners &TEmponListFrm::Openers()
{
    // One table shared by every window; updateState reads it on each call, while the tooltips are
    // decided once in buildActions.
    static TOpeners openers;
    return openers;
}

TEmponListFrm::TEmponListFrm(QWidget *parent) : TWinFrm(parent, QStringLiteral("EmponListFrm"))
{
    setWindowTitle(S("职员列表"));
    // Closing the window, ExitAction1 included, deletes it, and the destructor then frees m_list.
    setAttribute(Qt::WA_DeleteOnClose);
    // Owned by the window and deleted in the destructor after the grid.
    m_list = new TEmployeeList;

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    FindPanel1 = new QWidget(this);
    FindPanel1->setObjectName(QStringLiteral("FindPanel1"));
    auto *find = new QHBoxLayout(FindPanel1);
    find->setContentsMargins(6, 3, 6, 3);
    auto *quick = new QLabel(S("快速搜索"), FindPanel1);
    QFont bold = quick->font();
    bold.setBold(true);
    quick->setFont(bold);
    find->addWidget(quick);
    find->addSpacing(12);
    find->addWidget(new QLabel(S("关键字"), FindPanel1));
    Edit1 = new QLineEdit(FindPanel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    Edit1->setMinimumWidth(120);
    Edit1->setMaximumWidth(220);
    find->addWidget(Edit1, 1);
    btnFind1 = new QPushButton(S("查找"), FindPanel1);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnAdvanced1 = new QPushButton(S("高级"), FindPanel1);
    btnAdvanced1->setObjectName(QStringLiteral("btnAdvanced1"));
    for (QPushButton *b : {btnFind1, btnAdvanced1}) {
        b->setAutoDefault(false);
        find->addWidget(b);
    }
    find->addStretch(1);
    lblRec1 = new QLabel(FindPanel1);
    lblRec1->setObjectName(QStringLiteral("lblRec1"));
    find->addWidget(lblRec1);
    box->addWidget(FindPanel1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    TreeView1 = new TTreeView2(m_splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->SetImages({style()->standardIcon(QStyle::SP_DirIcon), style()->standardIcon(QStyle::SP_FileIcon),
                          style()->standardIcon(QStyle::SP_FileDialogInfoView)});
    Grid1 = new TDBGrid(m_splitter);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The grid shows the list's own data set, so each window's rows are independent of other
    // windows.
    Grid1->Bind(m_list->DataSet(), 13);
    // The grid asks RowColorsOf for each row it paints.
    Grid1->RowColors = [this](int row) { return RowColorsOf(row); };
    m_splitter->addWidget(TreeView1);
    m_splitter->addWidget(Grid1);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Initial widths; the stretch factors give any later growth to the grid, not the tree.
    m_splitter->setSizes({180, 700});
    box->addWidget(m_splitter, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    box->addWidget(status);

    buildActions();
    buildToolbar();

    for (int i = 0; i < 8; ++i)
        m_visible[i] = false;
    // Switch i is the stored setting for the category whose enum value is i.
    RunCommand([this] {
        for (int i = 0; i < 8; ++i)
            m_visible[i] = gKeyValues.EmpTreeSwitch(i);
    });

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Nothing runs while ShowTree is still building; ShowTree and buildCategories also block
        // the tree's signals while adding nodes, so building never starts a search.
        if (current && m_treeBuilt)
            TreeView1->RunNode(current);
    });
    connect(btnFind1, &QPushButton::clicked, this, [this] { RunCommand([this] { quickSearch(); }); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { RunCommand([this] { quickSearch(); }); });
    connect(btnAdvanced1, &QPushButton::clicked, this, [this] { RunCommand([this] { advancedSearch(); }); });
    // Opens the row only when OpenAction1 is enabled, which needs a current employee and a Profile
    // opener.
    connect(Grid1, &TqxGridcx::dblClicked, this, [this] {
        if (OpenAction1->isEnabled())
            OpenAction1->trigger();
    });
    TDataSet *ds = m_list->DataSet();
    for (auto signal : {&TDataSet::currentRowChanged, &TDataSet::rowChanged})
        connect(ds, signal, this, [this] { updateState(); });
    connect(ds, &TDataSet::didReset, this, [this] { updateState(); });
    connect(ds, &TDataSet::rowsInserted, this, [this] { updateState(); });
    connect(ds, &TDataSet::rowsRemoved, this, [this] { updateState(); });
    connect(ds, &TDataSet::layoutChanged, this, [this] { updateState(); });
    connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, [this] { relabel(); });
    // Changed pick lists (0xA002): the categories are built again.
    connect(&TBroadcast::Instance(), &TBroadcast::pickListsChanged, this, [this] {
        // Before ShowTree there are no category nodes to rebuild.
        if (!m_treeBuilt)
            return;
        // Keeps the deletion of a selected node from emitting currentItemChanged and running a
        // search.
        const QSignalBlocker block(TreeView1);
        // Deleting and nulling the nodes makes buildCategories's missing-node test add every
        // visible category again with the new lines.
        for (QTreeWidgetItem *&node : m_categoryNodes) {
            delete node;
            node = nullptr;
        }
        RunCommand([this] { buildCategories(); });
    });

    SizeForScreen(this, QSize(900, 650), QSize(780, 560));
    // Sets the actions and the record label while no query has run and there is no current row.
    updateState();
}

TEmponListFrm::~TEmponListFrm()
{
    delete Grid1;   // before the rows it shows
    Grid1 = nullptr;
    // Freed only after the grid, so the grid never refers to a deleted data set.
    delete m_list;
}

TEmponListFrm *TEmponListFrm::Open(QWidget *owner)
{
    auto *frm = new TEmponListFrm(owner);
    // ShowTree shows the window, builds the tree and runs the in-service query unless a query
    // already ran.
    frm->ShowTree();
    return frm;
}

// The one filter object used by every search path; each path clears it or copies over it before
// searching.
TEmployeeWhere *TEmponListFrm::Where() { return m_list->Where(); }

// ============================================================================
// Actions, toolbar and menus
// ============================================================================

void TEmponListFrm::buildActions()
{
    // CommandAction wraps the routine; an empty routine is allowed, and ExitAction1 is connected
    // separately.
    auto act = [this](const char *caption, const char *name, std::function<void()> run = {}) {
        auto *a = CommandAction(this, S(caption), QString::fromLatin1(name), run);
        return a;
    };
    // An action that opens a window of another part: disabled while that
    // window is not part of the program.
    auto opener = [this, &act](const char *caption, const char *name,
                               std::function<void(TEmponListFrm *)> TOpeners::*which) {
        // The opener is looked up at trigger time, so a callback registered later is still used,
        // and it runs only with a current employee.
        QAction *a = act(caption, name, [this, which] {
            if (const auto &open = Openers().*which; open && CurrentEmployeeId() > 0)
                open(this);
        });
        // Tooltip and status tip are set once here, from the table as it stands now.
        if (!(Openers().*which)) {
            a->setToolTip(a->text() + kNotYet);
            a->setStatusTip(a->text() + kNotYet);
        }
        return a;
    };

    // Profile gets true for a new employee; OpenAction1 passes false and also needs a current row.
    NewAction1 = act("新建", "NewAction1", [this] {
        if (Openers().Profile)
            Openers().Profile(this, true);
    });
    OpenAction1 = act("打开", "OpenAction1", [this] {
        if (Openers().Profile && CurrentEmployeeId() > 0)
            Openers().Profile(this, false);
    });
    for (QAction *a : {NewAction1, OpenAction1})
        if (!Openers().Profile)
            a->setToolTip(a->text() + kNotYet);
    // Passes the current row's id and its CompellationFld text; nothing happens without a current
    // employee.
    DeleteAction1 = act("删除", "DeleteAction1", [this] {
        const int id = CurrentEmployeeId();
        if (id > 0)
            m_list->DeleteEmployeeCallback(id, m_list->CompellationFld()->AsString());
    });
    LoadAction1 = act("从Excel导入...", "LoadAction1", [this] {
        // The list is searched again with the current filter only when the import reports success.
        if (ImportEmployees(m_list, this)) {
            BusyCursor busy;
            m_list->Search();
        }
    });
    PrintAction1 = act("打印", "PrintAction1", [this] { m_list->PrintList(); });
    RefreshAction1 = act("刷新", "RefreshAction1", [this] { refresh(); });
    ExitAction1 = act("退出", "ExitAction1");
    connect(ExitAction1, &QAction::triggered, this, &QWidget::close);
    JoutAction1 = opener("离职", "JoutAction1", &TOpeners::Leaving);
    PostmoveAction1 = opener("调职", "PostmoveAction1", &TOpeners::Transfer);
    VocationAction1 = opener("休假", "VocationAction1", &TOpeners::Vacation);
    RewardAction1 = opener("奖惩", "RewardAction1", &TOpeners::Reward);
    TestAction1 = opener("考核", "TestAction1", &TOpeners::Assessment);
    TrainAction1 = opener("培训", "TrainAction1", &TOpeners::Training);
    PostmoveFindAction1 = opener("调职记录", "PostmoveFindAction1", &TOpeners::TransferList);
    VacationFindAction1 = opener("休假记录", "VacationFindAction1", &TOpeners::VacationList);
    CountAction1 = act("统计", "CountAction1", [this] {
        if (Openers().Statistics)
            Openers().Statistics(this);
    });
    if (!Openers().Statistics)
        CountAction1->setToolTip(CountAction1->text() + kNotYet);
    OptionAction1 = act("选项", "OptionAction1", [this] { editOptions(); });
    SortAction1 = act("排序", "SortAction1", [this] { Grid1->SortClick(); });

    // One checkable switch per category, stored at its enum value so m_switches and m_visible
    // share their indexing.
    for (const TCategoryDef &d : categories()) {
        auto *a = new QAction(d.MenuCaption, this);
        a->setObjectName(QStringLiteral("ViewSwitch%1").arg(int(d.Id)));
        a->setCheckable(true);
        const TEmpCategory id = d.Id;
        connect(a, &QAction::triggered, this, [this, id] {
            // Flips m_visible rather than reading the check state; the checkmarks are set from
            // m_visible each time the menu opens.
            RunCommand([this, id] { SetCategoryVisible(id, !CategoryVisible(id)); });
        });
        m_switches[int(d.Id)] = a;
    }
}

void TEmponListFrm::buildToolbar()
{
    // With an action, the button takes that action and its text is then replaced by the caption;
    // MenuButtonPopup splits the click from the menu, while buttons without an action open their
    // menu at once.
    auto button = [this](const char *caption, const char *name, QMenu *menu, QAction *action = nullptr) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        if (action) {
            b->setDefaultAction(action);
            b->setText(S(caption));
        } else {
            b->setText(S(caption));
        }
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(action ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        }
        ToolBar1->addWidget(b);
        return b;
    };

    auto *newMenu = new QMenu(this);
    auto *newOnly = new QAction(S("新建"), newMenu);
    // The menu holds a separate action that forwards to NewAction1, and the next line keeps its
    // enabled state in step.
    connect(newOnly, &QAction::triggered, NewAction1, &QAction::trigger);
    connect(NewAction1, &QAction::changed, newOnly, [this, newOnly] { newOnly->setEnabled(NewAction1->isEnabled()); });
    newMenu->addAction(newOnly);
    newMenu->addAction(LoadAction1);
    newMenu->addSeparator();
    newMenu->addAction(DeleteAction1);
    tbNew1 = button("新建", "tbNew1", newMenu, NewAction1);
    ToolBar1->addSeparator();
    ToolButton16 = button("打开", "ToolButton16", nullptr, OpenAction1);
    auto *personnelMenu = new QMenu(this);
    personnelMenu->addActions({PostmoveAction1, VocationAction1, RewardAction1, TestAction1, TrainAction1});
    personnelMenu->addSeparator();
    personnelMenu->addAction(JoutAction1);
    // Lets the menu show the kNotYet tooltips of openers that are missing.
    personnelMenu->setToolTipsVisible(true);
    ToolButton14 = button("人事", "ToolButton14", personnelMenu);
    ToolBar1->addSeparator();
    auto *findMenu = new QMenu(this);
    findMenu->addAction(CountAction1);
    findMenu->addSeparator();
    findMenu->addActions({PostmoveFindAction1, VacationFindAction1});
    findMenu->setToolTipsVisible(true);
    tbFind1 = button("查询", "tbFind1", findMenu);
    ToolBar1->addSeparator();
    auto *outMenu = new QMenu(this);
    outMenu->addAction(PrintAction1);
    outMenu->addSeparator();
    outMenu->addAction(Grid1->ActionExport2Excel);
    outMenu->addAction(Grid1->ActionExport2Html);
    ToolButton8 = button("输出", "ToolButton8", outMenu);
    ViewMenu1 = new QMenu(this);
    ViewMenu1->addAction(RefreshAction1);
    ViewMenu1->addAction(SortAction1);
    ViewMenu1->addSeparator();
    for (const TCategoryDef &d : categories())
        ViewMenu1->addAction(m_switches[int(d.Id)]);
    // Re-syncs all eight checkmarks on every opening, by enum value.
    connect(ViewMenu1, &QMenu::aboutToShow, this, [this] {
        for (int i = 0; i < 8; ++i)
            m_switches[i]->setChecked(m_visible[i]);
    });
    tbOption1 = button("视图", "tbOption1", ViewMenu1);
    auto *setupMenu = new QMenu(this);
    setupMenu->addAction(Grid1->ActionColVisible);
    setupMenu->addAction(Grid1->ActionTableStyleSave);
    setupMenu->addSeparator();
    setupMenu->addAction(OptionAction1);
    ToolButton17 = button("设置", "ToolButton17", setupMenu);
    ToolBar1->addSeparator();
    ToolButton4 = button(" 退出 ", "ToolButton4", nullptr, ExitAction1);
    ToolButton4->setText(S(" 退出 "));

    // The grid's context menu: the window's entries around the grid's own.
    QMenu *popup = Grid1->PopupMenuQx();
    // Null when the grid's menu is empty, and inserting before null appends, so the window's
    // entries still appear.
    QAction *first = popup->actions().value(0);
    auto *personnel = new QMenu(S("人事"), popup);
    personnel->addActions({PostmoveAction1, VocationAction1, RewardAction1, TestAction1, TrainAction1});
    personnel->addSeparator();
    personnel->addAction(JoutAction1);
    popup->insertAction(first, OpenAction1);
    popup->insertSeparator(first);
    popup->insertMenu(first, personnel);
    popup->insertSeparator(first);
    popup->insertAction(first, RefreshAction1);
    popup->addSeparator();
    popup->addAction(DeleteAction1);
}

// ============================================================================
// Tree
// ============================================================================

void TEmponListFrm::ShowTree()
{
    show();
    // Paints the window before the slow counts and query, excluding user input so no click is
    // handled before the tree exists.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    BusyCursor busy;
    // The blocker lasts to the end of the function, so nothing added or selected here emits
    // currentItemChanged.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    m_summary.clear();
    // clear deleted the old nodes; nulling the pointers lets buildCategories add them again.
    for (QTreeWidgetItem *&n : m_categoryNodes)
        n = nullptr;
    // Stores the RWhere as the node's first value with selectWhereNode as its routine; summary
    // nodes use image 2.
    auto whereNode = [this](const QString &caption, const RWhere &w, int image = 0) {
        return TreeView1->AddNode(nullptr, caption, image, [this](QWidget *, QTreeWidgetItem *n) { selectWhereNode(n); },
                                  this, QVariant::fromValue(w));
    };
    RWhere inService;
    inService.InService = true;
    m_inService = whereNode(S("在职人员"), inService);
    RWhere left;
    left.InService = false;
    m_left = whereNode(S("离职人员"), left);
    RWhere trying;
    trying.Trying = true;
    m_trying = whereNode(S("试用人员"), trying);
    RunCommand([this] { buildCategories(); });
    m_inService->setExpanded(true);

    RWhere joined;
    // The dates are fixed when the tree is built, not when the node is selected.
    joined.JoinDate1 = MonthStart();
    joined.JoinDate2 = MonthEnd();
    RWhere leftNow;
    leftNow.DisMonth = true;
    RWhere trialEnds;
    trialEnds.TryMonth = true;
    RWhere birthdays;
    birthdays.BirthMonth = true;
    RWhere contracts;
    contracts.ContractHint = true;
    RWhere certificates;
    certificates.CertHint = true;
    for (const RWhere &w : {joined, leftNow, trialEnds, birthdays, contracts, certificates})
        m_summary << whereNode(QString(), w, 2);
    CountSummaries();
    // From here on, tree selections run their nodes.
    m_treeBuilt = true;
    if (m_queried) {
        // A preset filter: its rows stay, no node stands for them.
        TreeView1->setCurrentItem(nullptr);
        TreeView1->clearSelection();
        return;
    }
    TreeView1->setCurrentItem(m_inService);
    // The signals are still blocked, so selecting the node alone would not run it; RunNode runs
    // its query directly.
    TreeView1->RunNode(m_inService);
}

void TEmponListFrm::CountSummaries()
{
    // Does nothing before ShowTree has made the six summary nodes.
    if (m_summary.size() != 6)
        return;
    BusyCursor busy;
    RunCommand([this] {
        m_summary[0]->setText(0, S("本月入职 %1 人").arg(Reminders::JoinedThisMonth()));
        m_summary[1]->setText(0, S("本月离职 %1 人").arg(Reminders::LeftThisMonth()));
        m_summary[2]->setText(0, S("本月试用到期 %1 人").arg(Reminders::TrialEndsThisMonth()));
        m_summary[3]->setText(0, S("本月生日 %1 人").arg(Reminders::BirthdaysThisMonth()));
        // With 30 days and 4 contracts due this reads "30日内到期合同 4 份".
        m_summary[4]->setText(0, S("%1日内到期合同 %2 份").arg(Reminders::ContractDays()).arg(Reminders::ContractsDue()));
        m_summary[5]->setText(
            0, S("%1日内到期证照 %2 人").arg(Reminders::CertificateDays()).arg(Reminders::EmployeesWithCertificatesDue()));
    });
}

QTreeWidgetItem *TEmponListFrm::addCategory(TEmpCategory category)
{
    const TCategoryDef &def = categoryDef(category);
    auto routine = [this](QWidget *, QTreeWidgetItem *n) { selectCategoryItem(n); };
    // The category's own node gets an empty first value, which selectCategoryItem treats as "not a
    // leaf", and the category identity as its second value.
    QTreeWidgetItem *root = TreeView1->AddNode(m_inService, def.Caption(), 0, routine, this, QString(), int(category));
    if (def.PickList < 0) {
        // Departments in the set's order, each below the node FatherIdx
        // places after the category's node (0: the category node itself).
        QList<QTreeWidgetItem *> nodes;
        TDepartmentSet &d = gDepartments;
        d.Load();
        TDataSet *ds = d.DataSet();
        for (int row = 0; row < ds->RecordCount(); ++row) {
            const int father = ds->Value(row, d.FatherIndexFld()).toInt();
            // FatherIdx is a 1-based position among the nodes already added; for rows A(0), B(1)
            // and C(2), B under A and C under B. A value of 0, a negative value or one beyond the
            // rows added so far puts the row under the category node, so a parent must come before
            // its children.
            QTreeWidgetItem *parent = father > 0 && father <= nodes.size() ? nodes.at(father - 1) : root;
            // The department's code becomes the node's value, which the DeptCode filter field
            // receives.
            nodes << TreeView1->AddNode(parent, ds->Value(row, d.NameFld()).toString(), 1, routine, this,
                                        ds->Value(row, d.CodeFld()).toString(), int(category));
        }
    } else {
        for (const QString &line : gPickLists.Lines(def.PickList)) {
            // Blank pick-list lines get no node; each other line is both the caption and the
            // filter value.
            if (!line.trimmed().isEmpty())
                TreeView1->AddNode(root, line, 1, routine, this, line, int(category));
        }
    }
    return root;
}

void TEmponListFrm::buildCategories()
{
    const QSignalBlocker block(TreeView1);
    for (const TCategoryDef &d : categories()) {
        QTreeWidgetItem *&node = m_categoryNodes[int(d.Id)];
        // Kept nodes stay with their children, so toggling a category does not re-read pick lists;
        // pickListsChanged deletes the nodes first for that reason.
        if (m_visible[int(d.Id)] && !node) {
            node = addCategory(d.Id);
        } else if (!m_visible[int(d.Id)] && node) {
            delete node;
            node = nullptr;
        }
    }
    // In the tree's order at the end of "在职人员".
    for (const TCategoryDef &d : categories()) {
        if (QTreeWidgetItem *node = m_categoryNodes[int(d.Id)]) {
            // New nodes are appended at the end, so every category node is moved again, in
            // categories() order, to restore the tree's order.
            m_inService->removeChild(node);
            m_inService->addChild(node);
        }
    }
}

void TEmponListFrm::SetCategoryVisible(TEmpCategory category, bool on)
{
    // Recorded even before the tree exists, so ShowTree applies it; the setting itself is not
    // saved.
    m_visible[int(category)] = on;
    if (m_treeBuilt)
        buildCategories();
}

void TEmponListFrm::selectWhereNode(QTreeWidgetItem *node)
{
    const RWhere w = TreeView1->NodeValue1(node).value<RWhere>();
    TEmployeeWhere *f = Where();
    // Cleared first so no condition from the previous node or search is left behind.
    f->Clear();
    if (!w.InService.isNull())
        f->DisyesFld()->SetValue(!w.InService.toBool());
    // The month flags receive today's month number, for example 3 in March.
    const int month = ClockToday().month();
    if (w.BirthMonth)
        f->BirthMonthFld()->SetValue(month);
    if (w.TryMonth)
        f->TryMonthFld()->SetValue(month);
    if (w.DisMonth)
        f->DisMonthFld()->SetValue(month);
    if (w.ContractHint)
        f->ContractHintFld()->SetValue(true);
    if (w.Trying)
        f->TryingFld()->SetValue(true);
    if (w.CertHint)
        f->CertHintFld()->SetValue(true);
    if (!w.JoinDate1.isNull())
        f->Joindate1Fld()->SetValue(w.JoinDate1);
    if (!w.JoinDate2.isNull())
        f->Joindate2Fld()->SetValue(w.JoinDate2);
    // A silent search: no message for zero rows, and m_queried stays false.
    search();
}

void TEmponListFrm::selectCategoryItem(QTreeWidgetItem *node)
{
    const QString value = TreeView1->NodeValue1(node).toString();
    if (value.isEmpty())
        return;   // the category's own node
    const TCategoryDef &def = categoryDef(TEmpCategory(TreeView1->NodeValue2(node).toInt()));
    TEmployeeWhere *f = Where();
    f->Clear();
    // Every category leaf is limited to employees in service, plus the category field equal to the
    // node's value.
    f->DisyesFld()->SetValue(false);
    (f->*def.Field)()->SetValue(value);
    search();
}

// A node's query: the rows it selects, also none, without a message.
void TEmponListFrm::search()
{
    BusyCursor busy;
    m_list->Search();
    updateState();
}

bool TEmponListFrm::RunQuery()
{
    int rows = 0;
    {
        BusyCursor busy;
        rows = m_list->Search();
    }
    // Read by ShowTree, which then keeps these rows instead of running the in-service node.
    m_queried = true;
    {
        // The tree no longer describes the rows, so it is deselected with signals blocked.
        const QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(nullptr);
        TreeView1->clearSelection();
    }
    updateState();
    if (rows == 0)
        MessageSink().show(MsgKind::Information, kInfoCaption, kNothingFound, MsgButtons::Ok);
    return rows > 0;
}

bool TEmponListFrm::ApplyWhere(const TEmployeeWhere &where)
{
    Where()->CopyFrom(where);
    return RunQuery();
}

void TEmponListFrm::quickSearch()
{
    Where()->Clear();
    // The keyword replaces the whole filter, even when the field is empty.
    Where()->KeywordFld()->SetValue(Edit1->text());
    RunQuery();
}

void TEmponListFrm::advancedSearch()
{
    auto *find = new TEmpFindFrm(this);
    // The dialog's callback returns whether ApplyWhere found rows.
    find->OnSearch = [this](const TEmployeeWhere &w) { return ApplyWhere(w); };
    find->exec();
}

void TEmponListFrm::refresh()
{
    BusyCursor busy;
    // A data set that was never opened is searched with the current filter rather than refreshed.
    if (m_list->DataSet()->Active())
        m_list->Refresh();
    else
        m_list->Search();
    CountSummaries();
    updateState();
}

void TEmponListFrm::editOptions()
{
    // A cancelled dialog changes nothing; otherwise the switches are reloaded from the stored
    // settings, discarding view-menu toggles that were not stored.
    if (!TEmpListOptionFrm::Edit(this))
        return;
    for (int i = 0; i < 8; ++i)
        m_visible[i] = gKeyValues.EmpTreeSwitch(i);
    if (m_treeBuilt)
        buildCategories();
}

// ============================================================================
// Rows
// ============================================================================

int TEmponListFrm::CurrentEmployeeId() const
{
    const TDataSet *ds = m_list->DataSet();
    // 0 when the set is closed, empty or has no current row; otherwise the id of the current row.
    if (!ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return 0;
    return m_list->IdFld()->AsInteger();
}

void TEmponListFrm::updateState()
{
    const TDataSet *ds = m_list->DataSet();
    const bool onRecord = CurrentEmployeeId() > 0;
    const TOpeners &o = Openers();
    OpenAction1->setEnabled(onRecord && bool(o.Profile));
    NewAction1->setEnabled(bool(o.Profile));
    DeleteAction1->setEnabled(onRecord);
    PostmoveAction1->setEnabled(onRecord && bool(o.Transfer));
    VocationAction1->setEnabled(onRecord && bool(o.Vacation));
    RewardAction1->setEnabled(onRecord && bool(o.Reward));
    TestAction1->setEnabled(onRecord && bool(o.Assessment));
    TrainAction1->setEnabled(onRecord && bool(o.Training));
    // Leaving needs a current employee without a DisDate, so an employee who has already left
    // cannot be processed again.
    JoutAction1->setEnabled(onRecord && m_list->DisDateFld()->IsNull() && bool(o.Leaving));
    PostmoveFindAction1->setEnabled(onRecord && bool(o.TransferList));
    VacationFindAction1->setEnabled(onRecord && bool(o.VacationList));
    CountAction1->setEnabled(bool(o.Statistics));
    const int count = ds->Active() ? ds->RecordCount() : 0;
    // For the fifth of 12 rows (RecNo 4) this reads "5 / 12"; with no rows it reads "0 / 0".
    lblRec1->setText(QStringLiteral("%1 / %2").arg(count ? ds->RecNo() + 1 : 0).arg(count));
}

TRowColors TEmponListFrm::RowColorsOf(int row) const
{
    TRowColors colors;
    if (!Grid1 || !Grid1->Model())
        return colors;
    const int column = Grid1->Model()->columnOf(QStringLiteral("DisDate"));
    // No colours while the DisDate column is absent or hidden.
    if (column < 0 || Grid1->View()->isColumnHidden(column))
        return colors;
    const TDataSet *ds = m_list->DataSet();
    // Reads the painted row, not the current row.
    const QVariant disDate = ds->RawValue(row, m_list->DisDateFld());
    if (disDate.isNull() || !disDate.isValid())
        return colors;
    // A DisDate after the current time is shown in red, any other in blue, with a fixed RGB
    // background when the row is selected.
    colors.Text = disDate.toDateTime() > ClockNow() ? QColor(Qt::red) : QColor(Qt::blue);
    colors.SelectedBackground = QColor(192, 220, 192);
    return colors;
}

void TEmponListFrm::relabel()
{
    m_list->CodeFld()->SetDisplayLabel(gFieldCaptions.Code);
    m_list->DutyNameFld()->SetDisplayLabel(gFieldCaptions.Duty);
    m_list->PartyFld()->SetDisplayLabel(gFieldCaptions.Party);
    m_list->EmployTypeFld()->SetDisplayLabel(gFieldCaptions.EmployType);
    // The fields S1 to S12 take captions S[0] to S[11], and F1 to F3 and D1 to D3 take F[0] to
    // F[2] and D[0] to D[2].
    for (int i = 1; i <= 12; ++i)
        m_list->SFld(i)->SetDisplayLabel(gFieldCaptions.S[i - 1]);
    for (int i = 1; i <= 3; ++i) {
        m_list->FFld(i)->SetDisplayLabel(gFieldCaptions.F[i - 1]);
        m_list->DFld(i)->SetDisplayLabel(gFieldCaptions.D[i - 1]);
    }
    Grid1->RefreshCaptions();
    // Only the category nodes take new captions; their leaves keep their pick-list text.
    for (const TCategoryDef &d : categories())
        if (QTreeWidgetItem *node = m_categoryNodes[int(d.Id)])
            node->setText(0, d.Caption());
}
