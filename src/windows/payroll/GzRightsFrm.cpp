/*
 * Edits, for each operator, whether he sees every department's salary sheets or only those of the
 * listed departments. Start loads both lists into m_rights and m_depts. Every change made with the
 * radios, 添加 and 删除 stays in these in-memory lists, and confirm writes them back in one
 * SavePayrollRights call. The operator list drives the rest: a new current row resets the title,
 * the radios and the department list, and the buttons are enabled from the radio choice and the
 * selection.
 */
#include "windows/payroll/GzRightsFrm.h"

#include "admin/Operator.h"
#include "data/qxLib.h"
#include "personnel/Departments.h"
#include "toolkit/MessageBoxes.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The right that Open checks before it builds the dialog.
enum : int { rtPayrollRights = 52 };
}

TgzRightsFrm::TgzRightsFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("gzRightsFrm"))
{
    setWindowTitle(QStringLiteral("工资表权限"));
    setPosition(Position::CenterOwner);
    auto *box = new QVBoxLayout(clientArea());
    lblTitle1 = new QLabel(QStringLiteral("为操作员指定工资表的查看范围"), clientArea());
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    box->addWidget(lblTitle1);
    auto *row = new QHBoxLayout;
    box->addLayout(row, 1);
    lstOperators1 = new QListWidget(clientArea());
    lstOperators1->setObjectName(QStringLiteral("lstOperators1"));
    lstOperators1->setMaximumWidth(160);
    row->addWidget(lstOperators1);
    auto *right = new QVBoxLayout;
    row->addLayout(right, 1);
    rbAll1 = new QRadioButton(QStringLiteral("可以看到所有部门人员的工资表"), clientArea());
    rbAll1->setObjectName(QStringLiteral("rbAll1"));
    rbListed1 = new QRadioButton(QStringLiteral("只允许看到以下部门人员的工资表"), clientArea());
    rbListed1->setObjectName(QStringLiteral("rbListed1"));
    right->addWidget(rbAll1);
    right->addWidget(rbListed1);
    auto *buttons = new QHBoxLayout;
    btnAdd1 = new QPushButton(QStringLiteral("添加"), clientArea());
    btnAdd1->setObjectName(QStringLiteral("btnAdd1"));
    btnDelete1 = new QPushButton(QStringLiteral("删除"), clientArea());
    btnDelete1->setObjectName(QStringLiteral("btnDelete1"));
    for (QPushButton *b : {btnAdd1, btnDelete1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    right->addLayout(buttons);
    lstDepts1 = new QListWidget(clientArea());
    lstDepts1->setObjectName(QStringLiteral("lstDepts1"));
    right->addWidget(lstDepts1, 1);

    // Switching operator reloads the radios and his departments from the in-memory lists.
    connect(lstOperators1, &QListWidget::currentRowChanged, this, [this] { operatorChanged(); });
    connect(lstDepts1, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    for (QRadioButton *rb : {rbAll1, rbListed1})
        connect(rb, &QRadioButton::toggled, this, [this] {
            // m_showing is set while operatorChanged sets the radios, so showing an operator
            // writes nothing into m_rights. With no operator selected there is no entry to change.
            if (m_showing || selectedLogin().isEmpty())
                return;
            // Both radios report toggled on each switch. Each call stores the current state of
            // rbAll1, so the result is the same whichever signal comes last.
            m_rights[Tgz_operatordeptSet::EntryOf(m_rights, selectedLogin())].AllDepts = rbAll1->isChecked();
            updateButtons();
        });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { DeleteClick(); });
    resize(520, 380);
    updateButtons();
}

bool TgzRightsFrm::Open(QWidget *owner)
{
    bool saved = false;
    RunCommand([&] {
        gOperator.CheckRight(rtPayrollRights);
        TgzRightsFrm dlg(owner);
        // Start loads the rights before exec, so the dialog opens on the first operator.
        dlg.Start();
        saved = dlg.exec() == QDialog::Accepted;
    });
    return saved;
}

void TgzRightsFrm::Start()
{
    // From here on, both lists are edited only in memory; nothing is written until confirm.
    Tgz_operatordeptSet::LoadPayrollRights(m_rights, m_depts);
    TOperatorSet operators;
    lstOperators1->clear();
    for (operators.First(); !operators.Eof(); operators.Next())
        lstOperators1->addItem(operators.UserIdField()->AsString());
    if (lstOperators1->count() > 0)
        lstOperators1->setCurrentRow(0);
    // Also called directly, so the title, radios and list are reset when there are no operators
    // and no row becomes current.
    operatorChanged();
}

QString TgzRightsFrm::selectedLogin() const
{
    const QListWidgetItem *item = lstOperators1->currentItem();
    return item ? item->text() : QString();
}

// An operator without rights of his own is shown as he is: seeing the
// sheets of no department (the listed ones, none listed), so that 确定
// without a change grants him nothing.
void TgzRightsFrm::operatorChanged()
{
    const QString login = selectedLogin();
    m_showing = true;
    if (login.isEmpty()) {
        lblTitle1->setText(QStringLiteral("为操作员指定工资表的查看范围"));
        // Auto-exclusive radio buttons cannot all be unchecked, so exclusivity is lifted while
        // both are cleared.
        rbAll1->setAutoExclusive(false);
        rbAll1->setChecked(false);
        rbListed1->setChecked(false);
        rbAll1->setAutoExclusive(true);
    } else {
        lblTitle1->setText(QStringLiteral("为操作员 %1 指定工资表的查看范围").arg(login));
        const int at = Tgz_operatordeptSet::EntryOf(m_rights, login);
        (m_rights.at(at).AllDepts ? rbAll1 : rbListed1)->setChecked(true);
    }
    m_showing = false;
    showDepartments();
}

void TgzRightsFrm::showDepartments()
{
    const QString login = selectedLogin();
    lstDepts1->clear();
    // m_depts holds the departments of every operator. Only the selected login's entries are
    // listed, and each item carries its DeptId for DeleteClick.
    for (int i = 0; i < m_depts.size(); ++i) {
        if (m_depts.at(i).LoginId != login)
            continue;
        auto *item = new QListWidgetItem(m_depts.at(i).DeptName, lstDepts1);
        item->setData(Qt::UserRole, m_depts.at(i).DeptId);
    }
    updateButtons();
}

void TgzRightsFrm::updateButtons()
{
    // Departments can be added only when an operator is selected and 只允许看到以下部门 is checked.
    // Deleting also needs a current department.
    const bool listed = !selectedLogin().isEmpty() && rbListed1->isChecked();
    btnAdd1->setEnabled(listed);
    btnDelete1->setEnabled(listed && lstDepts1->currentItem());
}

void TgzRightsFrm::AddDepartment(int deptId, const QString &deptName)
{
    const QString login = selectedLogin();
    if (login.isEmpty() || deptId <= 0)
        return;
    // A department is kept once per operator, so DeleteClick can stop at the first match.
    for (const Rgz_operatordept &d : std::as_const(m_depts))
        if (d.LoginId == login && d.DeptId == deptId)
            return;   // listed already
    // The new entry gets 0 in its first field and goes at the end of m_depts. It is therefore the
    // last row after showDepartments, and that row is selected.
    m_depts << Rgz_operatordept{0, login, deptId, deptName};
    showDepartments();
    lstDepts1->setCurrentRow(lstDepts1->count() - 1);
}

void TgzRightsFrm::AddClick()
{
    if (selectedLogin().isEmpty())
        return;
    // The chooser's callback receives the picked department and adds it through AddDepartment.
    SelectDepartment(QString(), [this](const RDepartment &d) {
        AddDepartment(d.Id, d.Name);
        return true;
    }, this);
}

void TgzRightsFrm::DeleteClick()
{
    const QString login = selectedLogin();
    const QListWidgetItem *item = lstDepts1->currentItem();
    if (login.isEmpty() || !item)
        return;
    // The entry is found by the DeptId stored in the item, not by the row number, because the list
    // shows only one operator's part of m_depts.
    const int deptId = item->data(Qt::UserRole).toInt();
    for (int i = 0; i < m_depts.size(); ++i)
        if (m_depts.at(i).LoginId == login && m_depts.at(i).DeptId == deptId) {
            m_depts.removeAt(i);
            break;
        }
    showDepartments();
}

bool TgzRightsFrm::confirm()
{
    if (m_rights.isEmpty())
        return true;   // no operator besides "sa": nothing to keep
    bool saved = false;
    // RunCommand's result tells whether the save ran. The extra message appears only when the save
    // ran and reported failure. In either case the dialog stays open while saved is false.
    const bool ran = RunCommand([&] { saved = Tgz_operatordeptSet::SavePayrollRights(m_rights, m_depts); });
    if (ran && !saved)
        ShowInfo(QStringLiteral("保存失败."));
    return saved;
}
