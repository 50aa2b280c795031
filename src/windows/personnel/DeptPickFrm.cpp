/*
 * A department dialog shows the department tree and lets the user add, change or delete
 * departments; when it is given a pick callback, it can also return a chosen department. A stacked
 * widget switches between a view face and an edit face. The view face holds the tree, read-only
 * fields and the buttons. The edit face holds a form, and m_editing and m_step carry its record
 * and its insert-or-update step from openEditFace to OkClick and runStep. m_nodes maps each tree
 * item to its department record, and every handler reads the selected department from it, so each
 * add, update and delete updates both the tree and that map.
 */
#include "windows/personnel/DeptPickFrm.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxEdit.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This message is shown when DeleteDepartment throws; the error's own text is appended after it.
const QString kDeleteFailed = QStringLiteral(
    "删除类别失败，可能的原因是该类别下已有资料，这种情况是不能被删除的.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");

// The view fields take focus only on a click, so Tab moves past them.
QLineEdit *viewField(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    // Read only: the colour of the window behind, not of an input field.
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}

// Sizes of the columns of the table department.
TqxEdit *editField(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new TqxEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// Auto-default is off so that Enter does not press these buttons; openEditFace makes btnOk1 the
// default instead.
QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The dialog is modal and centred on its owner; m_pick is copied, and its presence decides whether
// the dialog can pick.
TDeptPickFrm::TDeptPickFrm(const TDepartmentPick &pick, QWidget *parent)
    : TaFrm(parent, QStringLiteral("DeptPickFrm")), m_pick(pick)
{
    setWindowTitle(QStringLiteral("部门机构"));
    setPosition(Position::CenterOwner);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_faces = new QStackedWidget(this);
    outer->addWidget(m_faces);
    pnlView1 = buildViewFace();
    pnlEdit1 = buildEditFace();
    m_faces->addWidget(pnlView1);
    m_faces->addWidget(pnlEdit1);
    m_faces->setCurrentWidget(pnlView1);

    // The select and no-select buttons show only when a pick callback was given; plain browsing
    // from OpenDepartments hides them.
    btnSelect1->setVisible(bool(m_pick));
    btnNoSelect1->setVisible(bool(m_pick));
    // The tree is built after both faces because buildTree ends with selectionChanged, which needs
    // the actions and buttons made in buildViewFace.
    buildTree();
    resize(640, 430);
}

QWidget *TDeptPickFrm::buildViewFace()
{
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("pnlView1"));
    auto *layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    layout->addLayout(top, 1);

    TreeView1 = new QTreeWidget(face);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setMinimumWidth(240);
    top->addWidget(TreeView1, 1);

    // Page 0 holds the read-only fields and page 1 is blank; selectionChanged shows the blank page
    // when no department is selected.
    pnlFields1 = new QStackedWidget(face);
    auto *fields = new QWidget(pnlFields1);
    auto *form = new QFormLayout(fields);
    form->setVerticalSpacing(8);
    edtCode1 = viewField(fields, "edtCode1");
    edtViewName1 = viewField(fields, "edtViewName1");
    edtViewManager1 = viewField(fields, "edtViewManager1");
    edtViewTel1 = viewField(fields, "edtViewTel1");
    edtViewFax1 = viewField(fields, "edtViewFax1");
    edtViewAddress1 = viewField(fields, "edtViewAddress1");
    edtViewNote1 = viewField(fields, "edtViewNote1");
    form->addRow(QStringLiteral("编码:"), edtCode1);
    form->addRow(QStringLiteral("名称:"), edtViewName1);
    form->addRow(QStringLiteral("联系人:"), edtViewManager1);
    form->addRow(QStringLiteral("电话:"), edtViewTel1);
    form->addRow(QStringLiteral("传真:"), edtViewFax1);
    form->addRow(QStringLiteral("地址:"), edtViewAddress1);
    form->addRow(QStringLiteral("备注:"), edtViewNote1);
    pnlFields1->addWidget(fields);
    pnlFields1->addWidget(new QWidget(pnlFields1));   // nothing selected
    pnlFields1->setMinimumWidth(300);
    top->addWidget(pnlFields1, 1);

    actAddChild1 = new QAction(QStringLiteral("添加子项目"), this);
    actAddSibling1 = new QAction(QStringLiteral("添加同级项目"), this);
    actEdit1 = new QAction(QStringLiteral("修改"), this);
    actDelete1 = new QAction(QStringLiteral("删除"), this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(actAddChild1);
    PopupMenu1->addAction(actAddSibling1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actEdit1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actDelete1);
    // The add button's menu reuses the same two add actions, so the texts and enabled states that
    // selectionChanged sets show in both menus.
    auto *addMenu = new QMenu(this);
    addMenu->addAction(actAddChild1);
    addMenu->addAction(actAddSibling1);

    auto *row = new QHBoxLayout;
    btnAdd1 = button(face, QStringLiteral("添加"), "btnAdd1");
    btnAdd1->setMenu(addMenu);
    btnEdit1 = button(face, QStringLiteral("修改"), "btnEdit1");
    btnDelete1 = button(face, QStringLiteral("删除"), "btnDelete1");
    btnSelect1 = button(face, QStringLiteral("选定"), "btnSelect1");
    btnNoSelect1 = button(face, QStringLiteral("不选"), "btnNoSelect1");
    btnClose1 = button(face, QStringLiteral("关闭"), "btnClose1");
    row->addWidget(btnAdd1);
    row->addWidget(btnEdit1);
    row->addWidget(btnDelete1);
    row->addStretch(1);
    row->addWidget(btnSelect1);
    row->addWidget(btnNoSelect1);
    row->addWidget(btnClose1);
    layout->addLayout(row);

    // guarded wraps a handler so that, when the signal fires, it runs through RunCommand.
    auto guarded = [](auto fn) { return [fn] { RunCommand(fn); }; };
    connect(actAddChild1, &QAction::triggered, this, guarded([this] { AddChildClick(); }));
    connect(actAddSibling1, &QAction::triggered, this, guarded([this] { AddSiblingClick(); }));
    connect(actEdit1, &QAction::triggered, this, guarded([this] { EditClick(); }));
    connect(actDelete1, &QAction::triggered, this, guarded([this] { DeleteClick(); }));
    // The edit and delete buttons only trigger their actions, so the buttons and the context menu
    // share one handler each.
    connect(btnEdit1, &QPushButton::clicked, actEdit1, &QAction::trigger);
    connect(btnDelete1, &QPushButton::clicked, actDelete1, &QAction::trigger);
    connect(btnSelect1, &QPushButton::clicked, this, guarded([this] { SelectClick(); }));
    connect(btnNoSelect1, &QPushButton::clicked, this, guarded([this] { NoSelectClick(); }));
    // Closing rejects the dialog, so SelectDepartment reports that nothing was picked.
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TDeptPickFrm::selectionChanged);
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only a department without sub-departments is picked by a double click.
        if (m_pick && item && item->childCount() == 0)
            RunCommand([&] { pick(m_nodes.value(item)); });
    });
    return face;
}

QWidget *TDeptPickFrm::buildEditFace()
{
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("pnlEdit1"));
    auto *layout = new QVBoxLayout(face);
    layout->setContentsMargins(40, 8, 40, 0);
    lblEditTitle1 = new QLabel(face);
    lblEditTitle1->setObjectName(QStringLiteral("lblEditTitle1"));
    QFont titleFont = lblEditTitle1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    lblEditTitle1->setFont(titleFont);
    layout->addWidget(lblEditTitle1);
    layout->addSpacing(8);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(10);
    edtParent1 = viewField(face, "edtParent1");
    edtParent1->setFocusPolicy(Qt::NoFocus);
    edtName1 = editField(face, "edtName1", 30);
    edtManager1 = editField(face, "edtManager1", 30);
    edtTel1 = editField(face, "edtTel1", 30);
    edtFax1 = editField(face, "edtFax1", 30);
    edtAddress1 = editField(face, "edtAddress1", 50);
    edtNote1 = editField(face, "edtNote1", 50);
    form->addRow(QStringLiteral("上级:"), edtParent1);
    form->addRow(QStringLiteral("名称:"), edtName1);
    form->addRow(QStringLiteral("联系人:"), edtManager1);
    form->addRow(QStringLiteral("电话:"), edtTel1);
    form->addRow(QStringLiteral("传真:"), edtFax1);
    form->addRow(QStringLiteral("联系:"), edtAddress1);
    form->addRow(QStringLiteral("描述:"), edtNote1);
    layout->addLayout(form);
    layout->addStretch(1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnOk1 = new QPushButton(QStringLiteral("确定"), face);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnCancel1 = button(face, QStringLiteral("取消"), "btnCancel1");
    row->addWidget(btnOk1);
    row->addWidget(btnCancel1);
    layout->addLayout(row);
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { OkClick(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &TDeptPickFrm::CancelClick);
    return face;
}

QTreeWidgetItem *TDeptPickFrm::addNode(QTreeWidgetItem *parent, const RDepartment &r)
{
    // The icon is static, built on the first call with this window's style, and reused by every
    // later node and dialog.
    static const QIcon icon = [this] {
        QIcon i;
        i.addPixmap(style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16), QIcon::Normal);
        i.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
        return i;
    }();
    // A null parent makes the node a top-level item of the tree.
    auto *node = parent ? new QTreeWidgetItem(parent, {r.Name}) : new QTreeWidgetItem(TreeView1, {r.Name});
    node->setIcon(0, icon);
    // m_nodes keeps its own copy of r for this item, and later handlers read that copy.
    m_nodes.insert(node, r);
    return node;
}

void TDeptPickFrm::buildTree()
{
    gDepartments.Load();
    TreeView1->clear();
    m_nodes.clear();
    QList<QTreeWidgetItem *> created;   // in creation order: FatherIdx counts from 1
    TDataSet *ds = gDepartments.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        RDepartment r = gDepartments.AsData();
        QTreeWidgetItem *parent = nullptr;
        // FatherIdx is a 1-based position in read order, so 3 means created.at(2), the third
        // department read; 0, or a position not yet read, makes the department top level.
        if (r.FatherIdx > 0 && r.FatherIdx <= created.size())
            parent = created.at(r.FatherIdx - 1);
        // Parent code and path come from the parent's stored record and are empty for a top-level
        // department.
        const RDepartment parentRecord = parent ? m_nodes.value(parent) : RDepartment();
        r.ParentCode = parentRecord.Code;
        r.ParentPath = parentRecord.Path;
        created << addNode(parent, r);
    }
    // The first top-level department is expanded and made current, so its fields show at once.
    if (TreeView1->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = TreeView1->topLevelItem(0);
        first->setExpanded(true);
        TreeView1->setCurrentItem(first);
    }
    // This call runs even when the tree is empty, so the actions are disabled and the blank page
    // is shown.
    selectionChanged();
}

QTreeWidgetItem *TDeptPickFrm::NodeOfCode(const QString &code) const
{
    // An empty code never matches and gives null, which runStep treats as the top level.
    if (code.isEmpty())
        return nullptr;
    // The search is linear over all nodes and returns the first match in m_nodes' iteration order.
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        if (it.value().Code == code)
            return const_cast<QTreeWidgetItem *>(it.key());
    }
    return nullptr;
}

void TDeptPickFrm::SelectCode(const QString &code)
{
    // An unknown code leaves the current item as buildTree set it.
    if (QTreeWidgetItem *node = NodeOfCode(code)) {
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
    }
}

RDepartment TDeptPickFrm::SelectedDepartment() const
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    // The tree allows only one selection, so the first selected item is the only one; with none
    // selected a default RDepartment is returned.
    return sel.isEmpty() ? RDepartment() : m_nodes.value(sel.first());
}

bool TDeptPickFrm::Editing() const { return m_faces->currentWidget() == pnlEdit1; }

void TDeptPickFrm::selectionChanged()
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    const bool selected = !sel.isEmpty();
    // Adding a sibling stays enabled with nothing selected; AddSiblingClick then adds at the top
    // level.
    actAddChild1->setEnabled(selected);
    actEdit1->setEnabled(selected);
    actDelete1->setEnabled(selected);
    btnEdit1->setEnabled(selected);
    btnDelete1->setEnabled(selected);
    btnSelect1->setEnabled(selected);
    if (!selected) {
        actAddChild1->setText(QStringLiteral("添加子项目"));
        actAddSibling1->setText(QStringLiteral("添加同级项目"));
        pnlFields1->setCurrentIndex(1);
        return;
    }
    const RDepartment r = m_nodes.value(sel.first());
    // With 财务部 selected, the child action reads 添加 "财务部" 的子项... and the sibling action reads in
    // the same way.
    actAddChild1->setText(QStringLiteral("添加 \"") + r.Name + QStringLiteral("\" 的子项..."));
    actAddSibling1->setText(QStringLiteral("添加 \"") + r.Name + QStringLiteral("\" 的同级项目..."));
    showFields(r);
}

void TDeptPickFrm::showFields(const RDepartment &r)
{
    pnlFields1->setCurrentIndex(0);
    edtCode1->setText(r.Code);
    edtViewName1->setText(r.Name);
    edtViewManager1->setText(r.Manager);
    edtViewTel1->setText(r.Tel);
    edtViewFax1->setText(r.Fax);
    edtViewAddress1->setText(r.Address);
    edtViewNote1->setText(r.Note);
}

void TDeptPickFrm::openEditFace(const RDepartment &r, TStep step)
{
    // These values are kept for OkClick and runStep, which fill in the typed fields and decide
    // between an insert and an update.
    m_editing = r;
    m_step = step;
    lblEditTitle1->setText(step == TStep::Insert ? QStringLiteral("添加部门")
                                                 : QStringLiteral("修改部门 \"%1\"").arg(r.Name));
    edtParent1->setText(r.ParentPath);
    edtName1->setText(r.Name);
    edtManager1->setText(r.Manager);
    edtTel1->setText(r.Tel);
    edtFax1->setText(r.Fax);
    edtAddress1->setText(r.Address);
    edtNote1->setText(r.Note);
    m_faces->setCurrentWidget(pnlEdit1);
    // Making OK the default lets Enter in any form field confirm the edit.
    btnOk1->setDefault(true);
    edtName1->setFocus();
    edtName1->selectAll();
}

void TDeptPickFrm::AddSiblingClick()
{
    // The right is checked before the edit face opens, even when nothing is selected.
    gOperator.CheckRight(rtDepartments);
    RDepartment r;
    // A sibling takes the parent of the selected node; with a top-level node or no selection, the
    // parent stays empty and the new department goes to the top level.
    if (QTreeWidgetItem *node = TreeView1->currentItem(); node && node->isSelected() && node->parent()) {
        const RDepartment parent = m_nodes.value(node->parent());
        r.ParentCode = parent.Code;
        r.ParentPath = parent.Path;
    }
    openEditFace(r, TStep::Insert);
}

void TDeptPickFrm::AddChildClick()
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    if (sel.isEmpty())
        return;
    // Unlike AddSiblingClick, the right is checked only after the empty-selection return.
    gOperator.CheckRight(rtDepartments);
    const RDepartment parent = m_nodes.value(sel.first());
    RDepartment r;
    r.ParentCode = parent.Code;
    r.ParentPath = parent.Path;
    openEditFace(r, TStep::Insert);
}

void TDeptPickFrm::EditClick()
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    if (sel.isEmpty())
        return;
    gOperator.CheckRight(rtDepartments);
    RDepartment r = m_nodes.value(sel.first());
    // The parent's code and path are copied from its stored record, so the edit face shows the
    // parent's current full name.
    if (QTreeWidgetItem *parent = sel.first()->parent()) {
        r.ParentCode = m_nodes.value(parent).Code;
        r.ParentPath = m_nodes.value(parent).Path;
    }
    openEditFace(r, TStep::Update);
}

void TDeptPickFrm::CancelClick()
{
    m_faces->setCurrentWidget(pnlView1);
    TreeView1->setFocus();
}

void TDeptPickFrm::OkClick()
{
    // Only the name is trimmed and required; the other fields are stored as typed.
    const QString name = edtName1->text().trimmed();
    if (name.isEmpty()) {
        MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r对不起, 名称必须填写.\t"),
                           MsgButtons::Ok);
        edtName1->setFocus();
        return;
    }
    RDepartment r = m_editing;
    r.Name = name;
    r.Manager = edtManager1->text();
    r.Tel = edtTel1->text();
    r.Fax = edtFax1->text();
    r.Address = edtAddress1->text();
    r.Note = edtNote1->text();
    // The path is a plain concatenation with no separator: a ParentPath of 总部 and the name 财务 give
    // 总部财务.
    r.Path = r.ParentPath + r.Name;
    // The edit face closes only when the step succeeds; on failure it stays open with the typed
    // values.
    if (runStep(r))
        CancelClick();
}

bool TDeptPickFrm::runStep(RDepartment &r)
{
    if (m_step == TStep::Insert) {
        // On a failed insert the tree is left unchanged and only a message is shown.
        if (!gDepartments.AddDepartment(r)) {
            ShowInfo(QStringLiteral("部门 \"%1\" 没有保存.").arg(r.Name));
            return false;
        }
        // The new node goes under the node whose code matches ParentCode, or to the top level if
        // none matches, and it becomes current.
        QTreeWidgetItem *parent = NodeOfCode(r.ParentCode);
        QTreeWidgetItem *node = addNode(parent, r);
        if (parent)
            parent->setExpanded(true);
        TreeView1->setCurrentItem(node);
        return true;
    }
    // The node is looked up by code before the update, and the record it stores is replaced
    // afterwards.
    QTreeWidgetItem *node = NodeOfCode(r.Code);
    if (!gDepartments.UpdateDepartment(r)) {
        // The message names the department by its name before the edit.
        ShowInfo(QStringLiteral("找不到部门 \"%1\",它可能已被删除.").arg(m_editing.Name));
        return false;
    }
    if (node) {
        node->setText(0, r.Name);
        m_nodes.insert(node, r);
        // The full names below carry the new name too.
        QList<QTreeWidgetItem *> below;
        for (int i = 0; i < node->childCount(); ++i)
            below << node->child(i);
        // Every descendant is visited breadth first, and its paths are rebuilt through
        // gDepartments.FullName instead of by joining strings here.
        while (!below.isEmpty()) {
            QTreeWidgetItem *child = below.takeFirst();
            RDepartment c = m_nodes.value(child);
            c.ParentPath = gDepartments.FullName(c.ParentCode);
            c.Path = gDepartments.FullName(c.Code);
            m_nodes.insert(child, c);
            for (int i = 0; i < child->childCount(); ++i)
                below << child->child(i);
        }
        // The read-only fields are refreshed only if the changed department is the one shown.
        if (node->isSelected())
            selectionChanged();
    }
    return true;
}

// The children are visited first and the node's own entry is removed last, so no entry is left
// pointing at items that delete will free.
void TDeptPickFrm::forgetSubtree(QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forgetSubtree(node->child(i));
    m_nodes.remove(node);
}

void TDeptPickFrm::DeleteClick()
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    if (sel.isEmpty())
        return;
    gOperator.CheckRight(rtDepartments);
    QTreeWidgetItem *node = sel.first();
    if (!ConfirmDeleteItem(node->text(0)))
        return;
    // If DeleteDepartment throws, the tree and m_nodes stay as they were, and only the failure
    // message is shown.
    try {
        gDepartments.DeleteDepartment(m_nodes.value(node).Code);
    } catch (const EError &e) {
        ShowInfo(kDeleteFailed + e.text());
        return;
    }
    // The next node: the sibling below, else the one above, else the parent.
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : TreeView1->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : TreeView1->topLevelItemCount();
    auto sibling = [&](int i) { return parent ? parent->child(i) : TreeView1->topLevelItem(i); };
    // Among three siblings, deleting index 1 selects index 2, and deleting index 2 selects index
    // 1; an only child selects its parent, and a lone top-level node leaves nothing selected.
    QTreeWidgetItem *next = index + 1 < count ? sibling(index + 1) : index > 0 ? sibling(index - 1) : parent;
    if (next)
        TreeView1->setCurrentItem(next);
    else
        TreeView1->clearSelection();
    // The entries are removed from m_nodes before delete frees the item and its children.
    forgetSubtree(node);
    delete node;
    // This call brings the fields and the action states in line with the new selection.
    selectionChanged();
}

void TDeptPickFrm::pick(const RDepartment &r)
{
    // The callback decides: when it returns false the dialog stays open, and when it returns true
    // the dialog is accepted.
    if (m_pick && m_pick(r))
        accept();
}

void TDeptPickFrm::SelectClick()
{
    const QList<QTreeWidgetItem *> sel = TreeView1->selectedItems();
    if (!sel.isEmpty())
        pick(m_nodes.value(sel.first()));
}

// No-select passes a default department to the callback, which decides what an empty pick means.
void TDeptPickFrm::NoSelectClick() { pick(RDepartment()); }

void TDeptPickFrm::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the edit face first; on the view face it closes.
    if (event->key() == Qt::Key_Escape && Editing()) {
        CancelClick();
        return;
    }
    // Every other key, including Escape on the view face, goes to the base handling.
    TaFrm::keyPressEvent(event);
}

bool SelectDepartment(const QString &code, const TDepartmentPick &pick, QWidget *owner)
{
    // If RunCommand does not complete the lambda, accepted stays false.
    bool accepted = false;
    RunCommand([&] {
        // The dialog lives on the stack and is destroyed when the lambda ends, after exec returns.
        TDeptPickFrm frm(pick, owner);
        frm.SelectCode(code);
        accepted = frm.exec() == QDialog::Accepted;
    });
    return accepted;
}

void OpenDepartments(QWidget *owner)
{
    RunCommand([&] {
        gOperator.CheckRight(rtDepartments);
        // An empty callback hides the pick buttons, so the dialog only browses and edits after the
        // right check.
        SelectDepartment(QString(), {}, owner);
    });
}

void InstallDepartmentPicker()
{
    LookupPickers::Install(TLookupKind::Department,
                           [](QWidget *owner, const TLookupRecord &held, const TLookupPick &pick) {
                               // The held code preselects that department, and the picked record
                               // reaches the lookup through Lookup::Department; the lookup's
                               // answer decides whether the dialog closes.
                               return SelectDepartment(held.Code, [&](const RDepartment &r) {
                                   return pick(Lookup::Department(r));
                               }, owner);
                           });
}
