/*
 * Edits, for each operator, whether he sees the employees of all departments or only of the listed
 * ones. The constructor reads every stored record except the one for kSuperUser into m_rights and
 * adds one tree node per record, carrying that record's index. Selecting a node fills the radio
 * buttons and the department list from its record, and every edit changes only m_rights.
 * Button1Click checks that no restricted operator has an empty list, then writes all records at
 * once through TOperatorRightSet::WriteViewRights and closes.
 */
#include "windows/admin/UserRightsFrm.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TUserRightsFrm::TUserRightsFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("UserRightsFrm"))
{
    setWindowTitle(QStringLiteral("高级权限"));
    setPosition(Position::CenterOwner);
    setModal(true);
    auto *outer = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("为操作员指定高级权限"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    heading->setFont(headingFont);
    outer->addWidget(heading);

    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderLabels({QStringLiteral("操作员")});
    TreeView1->setRootIsDecorated(false);
    TreeView1->setMaximumWidth(180);
    body->addWidget(TreeView1);

    auto *right = new QGroupBox(this);
    auto *rightLayout = new QVBoxLayout(right);
    Label1 = new QLabel(right);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("可以看到所有部门人员的档案"), right);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("只允许看到以下部门人员的档案"), right);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ListView1 = new QTreeWidget(right);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("部门"), QStringLiteral("编码")});
    ListView1->setRootIsDecorated(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Button3 = new QPushButton(QStringLiteral("添加"), right);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("删除"), right);
    Button4->setObjectName(QStringLiteral("Button4"));
    rightLayout->addWidget(Label1);
    rightLayout->addWidget(RadioButton1);
    rightLayout->addWidget(RadioButton2);
    auto *listRow = new QHBoxLayout;
    listRow->addSpacing(20);
    listRow->addWidget(ListView1, 1);
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(Button3);
    listButtons->addWidget(Button4);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    rightLayout->addLayout(listRow, 1);
    body->addWidget(right, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    outer->addLayout(row);
    // With auto-default off, pressing Enter does not click whichever button last had focus.
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        b->setAutoDefault(false);

    // Every operator but "sa", with his stored restriction (an empty one
    // when none was stored).
    for (const ROperatorRight &r : TOperatorRightSet::ReadViewRights()) {
        // The login kSuperUser gets no node and no record, so it is never written back from this
        // window.
        if (r.LoginId == kSuperUser)
            continue;
        ROperatorRight shown = r;
        // No flag and no department restricts nothing: that is "all".
        if (!shown.EmpViewAllDept && shown.EmpViewDepts.isEmpty())
            shown.EmpViewAllDept = true;
        auto *node = new QTreeWidgetItem(TreeView1, {shown.LoginId});
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        // The node keeps the index the record is about to get in m_rights, so m_rights stays in
        // tree order and currentIndex maps a node to its record.
        node->setData(0, Qt::UserRole, int(m_rights.size()));
        m_rights << shown;
    }

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TUserRightsFrm::operatorSelected);
    connect(RadioButton1, &QRadioButton::toggled, this, &TUserRightsFrm::flagChanged);
    // Button3, Button4 and Button1 run their handlers inside RunCommand; Button2 rejects directly.
    connect(Button3, &QPushButton::clicked, this, [this] { RunCommand([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { RunCommand([this] { Button4Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunCommand([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    // Called directly as well: with no operators setCurrentItem is skipped and no signal comes,
    // yet the message and the disabled controls are still needed.
    operatorSelected();
    resize(600, 400);
}

void TUserRightsFrm::Open(QWidget *owner)
{
    RunCommand([&] {
        // The right is checked inside the same RunCommand before the window is built, so the
        // window is built only after the check returns.
        gOperator.CheckRight(rtAdvancedRights);
        TUserRightsFrm frm(owner);
        frm.exec();
    });
}

int TUserRightsFrm::currentIndex() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Returns -1 when no node is current, which every caller treats as no operator.
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

// Matches the node text exactly; the first match becomes current, which runs operatorSelected
// through the signal. Returns false when no node has that login.
bool TUserRightsFrm::SelectLogin(const QString &loginId)
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        if (TreeView1->topLevelItem(i)->text(0) == loginId) {
            TreeView1->setCurrentItem(TreeView1->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void TUserRightsFrm::operatorSelected()
{
    const int i = currentIndex();
    const bool any = i >= 0;
    RadioButton1->setEnabled(any);
    RadioButton2->setEnabled(any);
    if (!any) {
        Label1->setText(QStringLiteral("没有可以指定高级权限的操作员."));
        ListView1->clear();
        Button3->setEnabled(false);
        Button4->setEnabled(false);
        return;
    }
    const ROperatorRight &r = m_rights.at(i);
    Label1->setText(QStringLiteral("为操作员 %1 指定高级权限").arg(r.LoginId));
    // Stops flagChanged from writing while the buttons merely show the record. The flagChanged
    // call below is still needed because toggled fires only for RadioButton1, and only when its
    // state changes.
    m_loading = true;
    (r.EmpViewAllDept ? RadioButton1 : RadioButton2)->setChecked(true);
    m_loading = false;
    listDepartments();
    flagChanged();
}

void TUserRightsFrm::listDepartments()
{
    ListView1->clear();
    const int i = currentIndex();
    if (i < 0)
        return;
    for (const RShortDept &d : m_rights.at(i).EmpViewDepts)
        new QTreeWidgetItem(ListView1, {d.Name.isEmpty() ? QStringLiteral("(已删除的部门)") : d.Name, d.Code});
}

void TUserRightsFrm::flagChanged()
{
    const int i = currentIndex();
    // The flag is written only for user clicks; the buttons and the list follow the radio state
    // either way.
    if (i >= 0 && !m_loading)
        m_rights[i].EmpViewAllDept = RadioButton1->isChecked();
    const bool listed = i >= 0 && RadioButton2->isChecked();
    Button3->setEnabled(listed);
    Button4->setEnabled(listed);
    ListView1->setEnabled(listed);
}

void TUserRightsFrm::Button3Click()
{
    const int i = currentIndex();
    if (i < 0 || !RadioButton2->isChecked())
        return;
    // Nothing is added unless RadioButton2 is checked. The callback ignores an empty code and a
    // code already listed, and otherwise appends code and name, so picking code 03 twice lists it
    // once.
    SelectDepartment(QString(), [this, i](const RDepartment &d) {
        if (d.Code.isEmpty())   // "不选"
            return true;
        for (const RShortDept &known : m_rights.at(i).EmpViewDepts) {
            if (known.Code == d.Code)
                return true;   // listed already
        }
        m_rights[i].EmpViewDepts << RShortDept{d.Code, d.Name};
        return true;
    }, this);
    // The list is rebuilt from m_rights after the picker returns.
    listDepartments();
}

void TUserRightsFrm::Button4Click()
{
    const int i = currentIndex();
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (i < 0 || !item)
        return;
    // The row equals the index in EmpViewDepts because listDepartments adds departments in list
    // order; the bounds check keeps removeAt inside the list.
    const int row = ListView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    if (row >= 0 && row < m_rights.at(i).EmpViewDepts.size())
        m_rights[i].EmpViewDepts.removeAt(row);
    listDepartments();
}

void TUserRightsFrm::Button1Click()
{
    // A restriction to no department at all would quietly mean "all".
    for (int i = 0; i < m_rights.size(); ++i) {
        const ROperatorRight &r = m_rights.at(i);
        if (!r.EmpViewAllDept && r.EmpViewDepts.isEmpty()) {
            // The first offending operator is made current so the message appears next to his
            // settings, and nothing is written.
            SelectLogin(r.LoginId);
            ShowInfo(QStringLiteral("操作员 %1 设为\"只允许看到以下部门人员的档案\",但没有指定任何部门.\r\n"
                                    "请为他添加部门,或者选择\"可以看到所有部门人员的档案\".")
                         .arg(r.LoginId));
            return;
        }
    }
    // With no operators there is nothing to write, so the window just closes.
    if (m_rights.isEmpty()) {
        accept();
        return;
    }
    // All records go in one call; on false the window stays open with the edits kept.
    if (TOperatorRightSet::WriteViewRights(m_rights)) {
        accept();
        return;
    }
    ShowInfo(QStringLiteral("高级权限没有保存,可能有操作员已被删除.请关闭窗口后重新打开."));
}
