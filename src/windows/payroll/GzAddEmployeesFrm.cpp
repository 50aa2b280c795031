/*
 * Adds employees to one sheet for a given month, either by search conditions or through the
 * employee picker. The department comes from the department picker: its code is kept in m_deptCode
 * and its name is shown. Duty and employment form come from pick lists, where an empty entry means
 * no condition. confirm searches, asks, then hands each found employee to the sheet's AddEmployee,
 * counting successes in m_added. SelectClick is the picker path and accepts the dialog when at
 * least one employee was added; callers read the count through Added().
 */
#include "windows/payroll/GzAddEmployeesFrm.h"

#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountable.h"
#include "personnel/Employees.h"
#include "toolkit/QxComboBox.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TgzAddEmployeesFrm::TgzAddEmployeesFrm(TgzAccountableSet *sheet, const RGzMonth &month, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzAddEmployeesFrm")), m_sheet(sheet), m_month(month)
{
    setWindowTitle(QStringLiteral("导入..."));
    setModal(true);
    auto *form = new QFormLayout(clientArea());
    auto *deptRow = new QHBoxLayout;
    edtDept1 = new QLineEdit(clientArea());
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(clientArea());
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    deptRow->addWidget(edtDept1, 1);
    deptRow->addWidget(btnDept1);
    form->addRow(QStringLiteral("部门"), deptRow);

    // The pick lists are loaded once, when the dialog is built; the boxes take lists 2 and 8, each
    // headed by an empty entry.
    TPickListSet lists;
    lists.OpenLists();
    auto list = [&](int index, const char *name) {
        auto *c = new TqxComboBox(clientArea());
        c->setObjectName(QString::fromLatin1(name));
        c->SetDropDownList(true);
        c->addItem(QString());
        c->addItems(lists.Lines(index));
        return c;
    };
    cmbDuty1 = list(2, "cmbDuty1");
    cmbEmployType1 = list(8, "cmbEmployType1");
    form->addRow(gFieldCaptions.Duty, cmbDuty1);
    form->addRow(gFieldCaptions.EmployType, cmbEmployType1);

    // "选择" takes employees from the employee picker, when the build has one.
    btnSelect1 = new QPushButton(QStringLiteral("选择"), this);
    btnSelect1->setObjectName(QStringLiteral("btnSelect1"));
    btnSelect1->setAutoDefault(false);
    // Select works only when an employee picker is installed.
    btnSelect1->setEnabled(LookupPickers::Installed(TLookupKind::Employee));
    if (!btnSelect1->isEnabled())
        btnSelect1->setToolTip(QStringLiteral("(此功能尚未提供)"));
    connect(btnSelect1, &QPushButton::clicked, this, [this] { RunCommand([this] { SelectClick(); }); });
    // Beside the dialog's own buttons.
    for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
        // The Select button is put just before the Help button in the layout that holds it, before
        // Help is hidden.
        if (const int at = row->indexOf(HelpBtn1); at >= 0) {
            row->insertWidget(at, btnSelect1);
            break;
        }
    }
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    connect(btnDept1, &QToolButton::clicked, this, &TgzAddEmployeesFrm::DeptClick);
    resize(340, 180);
}

void TgzAddEmployeesFrm::SetDepartment(const QString &code, const QString &name)
{
    m_deptCode = code;
    edtDept1->setText(name);
}

void TgzAddEmployeesFrm::DeptClick()
{
    SelectDepartment(m_deptCode, [this](const RDepartment &d) {
        SetDepartment(d.Code, d.Name);
        return true;
    }, this);
}

// Every employee picked is added; one already on the sheet is refused with
// the sheet's message and the others still come.
void TgzAddEmployeesFrm::SelectClick()
{
    // The count is reset, so Added reports only this pick.
    m_added = 0;
    LookupPickers::Open(TLookupKind::Employee, this, TLookupRecord(), [this](const TLookupRecord &picked) {
        REmployee r;
        // Picked Ids of 0 or less are skipped; a failed read or a refusal by AddEmployee leaves
        // the count as it is.
        if (picked.Id.toInt() > 0 && TEmployeeSet::ReadEmployee(picked.Id.toInt(), r) && m_sheet->AddEmployee(m_month, r))
            ++m_added;
        return true;
    });
    // Nothing added keeps the dialog open.
    if (m_added > 0)
        accept();
}

bool TgzAddEmployeesFrm::confirm()
{
    m_added = 0;
    TEmployeeSet employees;
    TEmployeeWhere *w = employees.Where();
    // Only conditions that were filled in are set, so with none chosen every employee matches.
    w->Clear();
    if (!m_deptCode.isEmpty())
        w->DeptCodeFld()->SetValue(m_deptCode);
    if (!cmbDuty1->SelectedText().isEmpty())
        w->DutyFld()->SetValue(cmbDuty1->SelectedText());
    if (!cmbEmployType1->SelectedText().isEmpty())
        w->EmployTypeFld()->SetValue(cmbEmployType1->SelectedText());
    const int count = employees.Search();
    // An empty result returns false, so the dialog stays open for new conditions.
    if (count == 0) {
        ShowInfo(QStringLiteral("找不到符合条件的任何记录, 请重新查询"));
        return false;
    }
    if (MessageSink().show(MsgKind::Question, kInfoCaption,
                           QStringLiteral("\r\n共查询到 %1 条职员记录, 确定要导入吗?\t").arg(count), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return false;
    QList<int> ids;
    // Ids are gathered first, and each employee is then read in full for AddEmployee.
    for (employees.First(); !employees.Eof(); employees.Next())
        ids << employees.IdFld()->AsInteger();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every exit from the function, including an exception
    // thrown inside the loop.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    for (int id : std::as_const(ids)) {
        REmployee r;
        if (TEmployeeSet::ReadEmployee(id, r) && m_sheet->AddEmployee(m_month, r))
            ++m_added;
    }
    // Returns true even when every employee was refused; Added() is then 0.
    return true;
}
