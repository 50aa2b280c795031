/*
 * Shows account sets in a tree with two groups, in use and history, and beside it the salary items
 * of the selected set. Selecting a node goes through selectionChanged and accountById into
 * showAccount. showAccount sets m_current, opens or closes the item set, fills the labels and
 * enables the actions; every other handler reads m_current. The m_loading flag silences selection
 * changes while nodes are being rebuilt or removed. After an edit dialog, the tree is patched in
 * place rather than reloaded. The window reopens on the account id stored when it last closed.
 */
#include "windows/payroll/GzAccountListFrm.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "windows/payroll/GzAccountEditFrm.h"
#include "payroll/GzAccountFields.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : int { rtAccounts = 44, kItemsLayout = 27, kPrintGroup = 34 };
// These group names also make up the path text shown under the grid.
const QString kActiveGroup = QStringLiteral("在用帐套");
const QString kHistoryGroup = QStringLiteral("历史帐套");
const QString kNoneOpen = QStringLiteral("没有打开的账套");

void warn(const QString &text) { MessageSink().show(MsgKind::Warning, kWarningCaption, text, MsgButtons::Ok); }

} // namespace

// The two data sets are created in the initializer list, before the grid is bound to the item set
// further down.
TgzAccountListFrm::TgzAccountListFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzAccountListFrm")),
      m_accounts(std::make_unique<TgzAccountSet>()),
      m_items(std::make_unique<TgzAccountfieldsSet>())
{
    setWindowTitle(QStringLiteral("工资帐套"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *split = new QSplitter(this);
    box->addWidget(split, 1);
    tvAccounts1 = new QTreeWidget(split);
    tvAccounts1->setObjectName(QStringLiteral("tvAccounts1"));
    tvAccounts1->setHeaderHidden(true);
    auto *right = new QWidget(split);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(4, 0, 0, 0);
    lblSubject1 = new QLabel(kNoneOpen, right);
    lblSubject1->setObjectName(QStringLiteral("lblSubject1"));
    QFont big = lblSubject1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    lblSubject1->setFont(big);
    rightBox->addWidget(lblSubject1);
    grdItems1 = new TDBGrid(right);
    grdItems1->setObjectName(QStringLiteral("grdItems1"));
    grdItems1->Bind(m_items->DataSet(), kItemsLayout);
    rightBox->addWidget(grdItems1, 1);
    auto *buttons = new QHBoxLayout;
    rightBox->addLayout(buttons);
    // autoDefault is off so these buttons do not become the default button when they take focus.
    auto button = [right, buttons](const QString &text, const char *name) {
        auto *b = new QPushButton(text, right);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAddItem1 = button(QStringLiteral("添加项目"), "btnAddItem1");
    btnEditItem1 = button(QStringLiteral("修改"), "btnEditItem1");
    btnUp1 = button(QStringLiteral("上移"), "btnUp1");
    btnDown1 = button(QStringLiteral("下移"), "btnDown1");
    buttons->addStretch(1);
    btnAccount1 = new QToolButton(right);
    btnAccount1->setObjectName(QStringLiteral("btnAccount1"));
    btnAccount1->setText(QStringLiteral("账套  ▼"));
    btnAccount1->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(btnAccount1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 620});

    auto *status = new QWidget(this);
    auto *statusBox = new QVBoxLayout(status);
    statusBox->setContentsMargins(4, 0, 4, 2);
    statusBox->setSpacing(0);
    lblPath1 = new QLabel(status);
    lblPath1->setObjectName(QStringLiteral("lblPath1"));
    lblMaker1 = new QLabel(status);
    lblMaker1->setObjectName(QStringLiteral("lblMaker1"));
    statusBox->addWidget(lblPath1);
    statusBox->addWidget(lblMaker1);
    box->addWidget(status);

    // Actions made with an empty command get their behaviour elsewhere: exit is connected to
    // close, and output and setup only carry menus.
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { NewAccountClick(); });
    actEdit1 = act(QStringLiteral("修改"), "actEdit1", [this] { EditAccountClick(); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { DeleteAccountClick(); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { RefreshClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintClick(); });
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    auto *outputMenu = new QMenu(this);
    grdItems1->AddExportActions(outputMenu);
    outputMenu->addSeparator();
    outputMenu->addAction(actPrint1);
    actOutput1 = act(QStringLiteral("输出"), "actOutput1", {});
    actOutput1->setMenu(outputMenu);
    auto *setupMenu = new QMenu(this);
    grdItems1->AddSetupActions(setupMenu);
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(setupMenu);
    for (QAction *a : {actNew1, actEdit1, actDelete1, actRefresh1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    AddToolActions(ToolBar1, {actOutput1, actSetup1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);

    // The account button reuses the same edit and new actions, so their enabled state follows
    // updateActions.
    auto *accountMenu = new QMenu(this);
    accountMenu->addAction(actEdit1);
    accountMenu->addSeparator();
    accountMenu->addAction(actNew1);
    btnAccount1->setMenu(accountMenu);

    connect(tvAccounts1, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(btnAddItem1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddItemClick(); }); });
    connect(btnEditItem1, &QPushButton::clicked, this, [this] { RunCommand([this] { EditItemClick(); }); });
    connect(grdItems1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { EditItemClick(); }); });
    connect(btnUp1, &QPushButton::clicked, this, [this] { RunCommand([this] { MoveClick(true); }); });
    connect(btnDown1, &QPushButton::clicked, this, [this] { RunCommand([this] { MoveClick(false); }); });
    resize(860, 560);
    // No account is shown yet, so every action and button that needs one starts disabled.
    updateActions();
}

TgzAccountListFrm::~TgzAccountListFrm()
{
    delete grdItems1;   // before the data set it shows
}

// frm is set only as the last step of the command. If the right check or the load does not
// complete, the caller gets nullptr.
TgzAccountListFrm *TgzAccountListFrm::Open(QWidget *owner)
{
    TgzAccountListFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtAccounts);
        auto *w = new TgzAccountListFrm(owner);
        w->LoadTree(gKeyValues.LastAccountId());
        w->show();
        frm = w;
    });
    return frm;
}

QTreeWidgetItem *TgzAccountListFrm::groupOf(bool active) const { return active ? m_active : m_history; }

// The account Id is stored on the node. NodeOf and selectionChanged read it back; group nodes
// carry none.
QTreeWidgetItem *TgzAccountListFrm::addNode(const RgzAccount &a)
{
    auto *node = new QTreeWidgetItem(groupOf(a.Active), {a.AcountName});
    node->setData(0, Qt::UserRole, a.Id);
    return node;
}

// Only direct children of the two groups are searched, so an Id of 0 or an unknown Id gives
// nullptr.
QTreeWidgetItem *TgzAccountListFrm::NodeOf(int accountId) const
{
    for (QTreeWidgetItem *group : {m_active, m_history}) {
        for (int i = 0; group && i < group->childCount(); ++i)
            if (group->child(i)->data(0, Qt::UserRole).toInt() == accountId)
                return group->child(i);
    }
    return nullptr;
}

void TgzAccountListFrm::LoadTree(int selectId)
{
    // Clearing and refilling the tree sends selection changes. The flag makes selectionChanged
    // ignore them until the tree is complete.
    m_loading = true;
    tvAccounts1->clear();
    m_active = new QTreeWidgetItem(tvAccounts1, {kActiveGroup});
    m_history = new QTreeWidgetItem(tvAccounts1, {kHistoryGroup});
    m_accounts->OpenAll();
    for (m_accounts->First(); !m_accounts->Eof(); m_accounts->Next())
        addNode(m_accounts->GetRecord());
    tvAccounts1->expandAll();
    m_loading = false;
    // Selecting the node reaches showAccount through selectionChanged. When the id is not found,
    // nothing is selected, so showAccount is called here with an empty record.
    if (QTreeWidgetItem *node = NodeOf(selectId))
        tvAccounts1->setCurrentItem(node);
    else
        showAccount(RgzAccount());
}

RgzAccount TgzAccountListFrm::accountById(int id)
{
    // Locate moves the account set's cursor onto the found record. That is the row later printed
    // with the items.
    if (id > 0 && m_accounts->Active() && m_accounts->DataSet()->Locate(QStringLiteral("Id"), id))
        return m_accounts->GetRecord();
    return RgzAccount();
}

void TgzAccountListFrm::selectionChanged()
{
    if (m_loading)
        return;
    QTreeWidgetItem *node = tvAccounts1->currentItem();
    // A group node has no parent, so it gives id 0 and clicking a group shows no account.
    const int id = node && node->parent() ? node->data(0, Qt::UserRole).toInt() : 0;
    RunCommand([&] { showAccount(accountById(id)); });
}

void TgzAccountListFrm::showAccount(const RgzAccount &a)
{
    m_current = a;
    if (a.Id > 0) {
        m_items->OpenByAccount(a.Id);
        lblSubject1->setText(a.AcountName);
    } else {
        m_items->Close();
        lblSubject1->setText(kNoneOpen);
    }
    lblPath1->setText(PathText());
    lblMaker1->setText(MakerText());
    updateActions();
}

QString TgzAccountListFrm::PathText() const
{
    if (m_current.Id <= 0)
        return QString();
    // For an account 一车间 in use this gives two spaces followed by \\在用帐套\一车间.
    return QStringLiteral("  \\\\") + (m_current.Active ? kActiveGroup : kHistoryGroup) + QLatin1Char('\\') + m_current.AcountName;
}

QString TgzAccountListFrm::MakerText() const
{
    if (m_current.Id <= 0)
        return QString();
    // When the creation time is invalid, only the creator part carries a value.
    return QStringLiteral("创建人: %1  创建时间: %2  ")
        .arg(m_current.Architect, m_current.Architime.isValid()
                                      ? m_current.Architime.toString(QStringLiteral("yyyy年MM月dd日"))
                                      : QString());
}

void TgzAccountListFrm::updateActions()
{
    const bool open = m_current.Id > 0;
    // New and exit stay enabled; everything that works on an open account follows open.
    for (QAction *a : {actEdit1, actDelete1, actRefresh1, actPrint1})
        a->setEnabled(open);
    for (QPushButton *b : {btnAddItem1, btnEditItem1, btnUp1, btnDown1})
        b->setEnabled(open);
}

void TgzAccountListFrm::closeEvent(QCloseEvent *event)
{
    RunCommand([this] {
        // The stored id is written only when an account is open and it differs from the one
        // already stored. The base close handling below runs in every case.
        if (m_current.Id > 0 && gKeyValues.LastAccountId() != m_current.Id)
            gKeyValues.SetLastAccountId(m_current.Id);
    });
    TWinFrm::closeEvent(event);
}

void TgzAccountListFrm::NewAccountClick()
{
    gOperator.CheckRight(rtAccounts);
    RgzAccount r;
    // A new account starts in use, so its node is added under the in-use group, with the creator
    // and creation time filled here.
    r.Active = true;
    r.Architect = gOperator.LoginId;
    r.Architime = ClockNow();
    TgzAccountEditFrm dlg(m_accounts.get(), r, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const RgzAccount saved = dlg.Record();
    // Record() holds what the dialog saved. Selecting the new node shows it through
    // selectionChanged.
    tvAccounts1->setCurrentItem(addNode(saved));
}

void TgzAccountListFrm::EditAccountClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0) {
        warn(QStringLiteral("\r\n没有打开的账套"));
        return;
    }
    TgzAccountEditFrm dlg(m_accounts.get(), m_current, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const RgzAccount saved = dlg.Record();
    QTreeWidgetItem *node = NodeOf(saved.Id);
    // A changed Active flag moves the node to the other group. It is removed and re-added with
    // selection handling silenced.
    if (node && node->parent() != groupOf(saved.Active)) {
        m_loading = true;
        node->parent()->removeChild(node);
        delete node;
        node = addNode(saved);
        m_loading = false;
    }
    if (node) {
        node->setText(0, saved.AcountName);
        tvAccounts1->setCurrentItem(node);
    }
    // showAccount is called with the saved record directly. Selecting a node that is already
    // current sends no change, for example when only the name was edited.
    showAccount(saved);
}

void TgzAccountListFrm::DeleteAccountClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0)
        return;
    const RgzAccount r = m_current;
    // An account that still has salary data is refused before the user is asked anything.
    if (!m_accounts->HasNoSalaryData(r)) {
        warn(QStringLiteral("\r\n系统不允许删除\"%1\", 因为此账套存在工资数据, 除非先删除工资数据.").arg(r.AcountName));
        return;
    }
    if (MessageSink().show(MsgKind::Question, kInfoCaption, QStringLiteral("\r\n确定要删除\"%1\"吗?").arg(r.AcountName),
                           MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    m_accounts->DeleteAccount(r);
    m_loading = true;
    // Deleting a null pointer does nothing, so a missing node is harmless here. The flag keeps the
    // removal from triggering selectionChanged.
    delete NodeOf(r.Id);
    m_loading = false;
    tvAccounts1->setCurrentItem(nullptr);
    showAccount(RgzAccount());
}

void TgzAccountListFrm::AddItemClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0)
        return;
    RgzAccountfield r;
    r.AcountId = m_current.Id;
    // The new item belongs to the open account and takes its table name.
    r.TableName = m_current.Acountable;
    r.IsTotal = false;
    TgzAccountFieldEditFrm dlg(m_items.get(), r, this);
    if (dlg.exec() == QDialog::Accepted)
        itemSaved(dlg.Record());
}

void TgzAccountListFrm::EditItemClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0 || !m_items->Active() || m_items->DataSet()->IsEmpty())
        return;
    TgzAccountFieldEditFrm dlg(m_items.get(), m_items->GetRecord(), this);
    if (dlg.exec() == QDialog::Accepted)
        itemSaved(dlg.Record());
}

// A total mark leaves the item that had it: the stored flags are shown.
void TgzAccountListFrm::itemSaved(const RgzAccountfield &r)
{
    // Only a saved total item needs the reload; otherwise the grid is just positioned on the saved
    // record by Id.
    if (r.IsTotal)
        m_items->OpenByAccount(m_current.Id);
    m_items->DataSet()->Locate(QStringLiteral("Id"), r.Id);
}

void TgzAccountListFrm::MoveClick(bool up)
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0 || !m_items->Active() || m_items->DataSet()->IsEmpty())
        return;
    const RgzAccountfield r = m_items->GetRecord();
    if (up)
        m_items->MoveUp(r);
    else
        m_items->MoveDown(r);
    // The set is reopened to show the new order, then the cursor returns to the moved item by Id
    // so repeated clicks keep moving it.
    m_items->OpenByAccount(m_current.Id);
    m_items->DataSet()->Locate(QStringLiteral("Id"), r.Id);
}

void TgzAccountListFrm::RefreshClick()
{
    gOperator.CheckRight(rtAccounts);
    // Reloading keeps the current account selected. If it is gone, LoadTree shows no account.
    LoadTree(m_current.Id);
}

void TgzAccountListFrm::PrintClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current.Id <= 0)
        return;
    // Both the account set and its items go to the report. The account set's cursor was placed by
    // accountById.
    PrintReport({m_accounts->DataSet(), m_items->DataSet()}, kPrintGroup, this);
}
