#pragma once
// The dialog "导入..." of the salary table window: employees found by
// department, duty and employment form are added to a sheet in the account
// set of the current tab, one by one (an employee already paid that month
// is refused with his name and the others go on).

#include "payroll/GzMonths.h"
#include "toolkit/BaseWindows.h"

class QLineEdit;
class QToolButton;
class TgzAccountableSet;
class TqxComboBox;

class TgzAddEmployeesFrm : public TADlgFrm {
    Q_OBJECT
public:
    TgzAddEmployeesFrm(TgzAccountableSet *sheet, const RGzMonth &month, QWidget *parent = nullptr);

    QLineEdit *edtDept1;
    QToolButton *btnDept1;
    TqxComboBox *cmbDuty1;
    TqxComboBox *cmbEmployType1;
    QPushButton *btnSelect1;

    void SetDepartment(const QString &code, const QString &name);
    void DeptClick();
    // The employee picker; every employee picked is added.
    void SelectClick();
    // Employees added by the last "确定" or "选择".
    int Added() const { return m_added; }

protected:
    bool confirm() override;

private:
    TgzAccountableSet *m_sheet;
    RGzMonth m_month;
    QString m_deptCode;
    int m_added = 0;
};
