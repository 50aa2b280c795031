/*
 * A search panel shared by the payroll employee windows: the user picks a department, duty,
 * employment form, keyword and, when asked for, an account set, and the owner reads them back.
 * ApplyTo copies the department, duty, employment form and keyword into a TEmployeeWhere, and
 * AccountId gives the chosen account set. The panel runs no query itself: the Find button and
 * Enter in the keyword field emit findClicked, and Reset clears the fields and then emits
 * resetClicked. The department is kept as a code in m_deptCode, set only by PickDepartment; the
 * field shows a name or path.
 */
#include "windows/payroll/GzEmpFilterFra.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "payroll/GzAccounts.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeWhere.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// A choice list of a pick list with an empty first entry (no condition).
void fillFromPickList(TqxComboBox *box, int list)
{
    // Clearing first means filling again does not duplicate entries; the empty entry at index 0 is
    // what Reset goes back to.
    box->clear();
    box->addItem(QString());
    RunCommand([&] { box->addItems(gPickLists.Lines(list)); });
}
} // namespace

// withAccount adds the account set combo to the second row; without it, the check box and buttons
// move two columns left.
TgzEmpFilterFra::TgzEmpFilterFra(bool withAccount, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlFilter1"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    edtDept1 = new QLineEdit(this);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    // Read-only because the department condition comes from m_deptCode, which only the picker
    // sets.
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(this);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    cbxDuty1 = new TqxComboBox(this);
    cbxDuty1->setObjectName(QStringLiteral("cbxDuty1"));
    cbxDuty1->SetDropDownList(true);
    fillFromPickList(cbxDuty1, plDuty);
    edtKeyword1 = new QLineEdit(this);
    edtKeyword1->setObjectName(QStringLiteral("edtKeyword1"));
    cbxEmployType1 = new TqxComboBox(this);
    cbxEmployType1->setObjectName(QStringLiteral("cbxEmployType1"));
    cbxEmployType1->SetDropDownList(true);
    fillFromPickList(cbxEmployType1, plEmployType);
    chkNoAccount1 = new QCheckBox(QStringLiteral("未设置账套"), this);
    chkNoAccount1->setObjectName(QStringLiteral("chkNoAccount1"));
    btnFind1 = new QPushButton(QStringLiteral("查找"), this);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnAdvanced1 = new QPushButton(QStringLiteral("高级"), this);
    btnAdvanced1->setObjectName(QStringLiteral("btnAdvanced1"));
    // The advanced employee search is not part of this build yet.
    btnAdvanced1->setEnabled(false);
    btnAdvanced1->setToolTip(QStringLiteral("(此功能尚未提供)"));
    btnReset1 = new QPushButton(QStringLiteral("重置"), this);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    // With auto-default off, none of these buttons becomes the default button of a dialog holding
    // the panel, so Enter in the keyword field goes through returnPressed only.
    for (QPushButton *b : {btnFind1, btnAdvanced1, btnReset1})
        b->setAutoDefault(false);

    auto *dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(edtDept1, 1);
    dept->addWidget(btnDept1);
    grid->addWidget(new QLabel(QStringLiteral("部门"), this), 0, 0);
    grid->addLayout(dept, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("职务"), this), 0, 2);
    grid->addWidget(cbxDuty1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("关键字"), this), 0, 4);
    grid->addWidget(edtKeyword1, 0, 5);
    grid->addWidget(new QLabel(gFieldCaptions.EmployType, this), 1, 0);
    grid->addWidget(cbxEmployType1, 1, 1);
    int column = 2;
    if (withAccount) {
        cbxAccount1 = new TqxComboBox(this);
        cbxAccount1->setObjectName(QStringLiteral("cbxAccount1"));
        cbxAccount1->SetDropDownList(true);
        // Entry 0 carries -1, the same value AccountId returns when no account set is chosen.
        cbxAccount1->addItem(QString(), -1);
        RunCommand([this] {
            // A local account list, opened here and read row by row with First, Eof and Next into
            // name and Id entries.
            TgzAccountSet accounts;
            accounts.OpenAll();
            for (accounts.First(); !accounts.Eof(); accounts.Next())
                cbxAccount1->addItem(accounts.NameFld()->AsString(), accounts.IdFld()->AsInteger());
        });
        grid->addWidget(new QLabel(QStringLiteral("账套"), this), 1, 2);
        grid->addWidget(cbxAccount1, 1, 3);
        column = 4;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkNoAccount1);
    buttons->addStretch(1);
    for (QPushButton *b : {btnFind1, btnAdvanced1, btnReset1})
        buttons->addWidget(b);
    // The button row fills the columns after the last combo up to column 5: from column 4 it spans
    // 2 columns with the account combo, and from column 2 it spans 4 columns without it.
    grid->addLayout(buttons, 1, column, 1, 6 - column);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    connect(btnDept1, &QToolButton::clicked, this, [this] { PickDepartment(); });
    connect(btnFind1, &QPushButton::clicked, this, &TgzEmpFilterFra::findClicked);
    // Reset clears the fields before resetClicked is emitted, so a handler that searches again
    // sees an empty filter.
    connect(btnReset1, &QPushButton::clicked, this, [this] {
        Reset();
        Q_EMIT resetClicked();
    });
    // Enter in the keyword field emits findClicked directly, the same as the Find button.
    connect(edtKeyword1, &QLineEdit::returnPressed, this, &TgzEmpFilterFra::findClicked);
}

// Only non-empty conditions are set, so an empty field does not restrict the search. The
// department condition uses the stored code, not the displayed text. The account combo and
// chkNoAccount1 are not copied here.
void TgzEmpFilterFra::ApplyTo(TEmployeeWhere &where) const
{
    where.Clear();
    if (!m_deptCode.isEmpty())
        where.DeptCodeFld()->SetValue(m_deptCode);
    if (!cbxDuty1->SelectedText().isEmpty())
        where.DutyFld()->SetValue(cbxDuty1->SelectedText());
    if (!cbxEmployType1->SelectedText().isEmpty())
        where.EmployTypeFld()->SetValue(cbxEmployType1->SelectedText());
    if (!edtKeyword1->text().trimmed().isEmpty())
        where.KeywordFld()->SetValue(edtKeyword1->text().trimmed());
}

void TgzEmpFilterFra::Reset()
{
    m_deptCode.clear();
    edtDept1->clear();
    cbxDuty1->setCurrentIndex(0);
    cbxEmployType1->setCurrentIndex(0);
    edtKeyword1->clear();
    // The account combo exists only when the panel was built with withAccount, and the check box
    // is cleared only in that case.
    if (cbxAccount1) {
        cbxAccount1->setCurrentIndex(0);
        chkNoAccount1->setChecked(false);
    }
}

// Returns -1 when there is no account combo, when it has no current entry, or for its empty first
// entry, whose data is -1.
int TgzEmpFilterFra::AccountId() const
{
    if (!cbxAccount1 || cbxAccount1->currentIndex() < 0)
        return -1;
    return cbxAccount1->currentData().toInt();
}

void TgzEmpFilterFra::PickDepartment()
{
    // A result with Id 0 or less clears the condition. Otherwise the field shows the department's
    // path when it has one, else its name. The picker belongs to the top-level window rather than
    // the panel.
    SelectDepartment(m_deptCode, [this](const RDepartment &d) {
        m_deptCode = d.Id > 0 ? d.Code : QString();
        edtDept1->setText(d.Id > 0 ? (d.Path.isEmpty() ? d.Name : d.Path) : QString());
        return true;
    }, window());
}
