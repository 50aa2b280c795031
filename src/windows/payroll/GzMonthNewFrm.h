#pragma once
// The new salary sheet dialog "新建工资表": year, month, the copy of last
// month's values, title and department.  The title follows the department,
// the year and the month as they are typed.

#include "payroll/GzMonths.h"
#include "toolkit/BaseWindows.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QToolButton;

class TgzMonthNewFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzMonthNewFrm(QWidget *parent = nullptr);

    // Receives the new sheet and the copy choice; true closes the dialog.
    std::function<bool(RGzMonth &, bool copyPrevious)> Accept;

    void SetYearMonth(int year, int month);
    void SetDepartment(int id, const QString &code, const QString &name);

    QLineEdit *edtYear1;
    QLineEdit *edtMonth1;
    QCheckBox *chkCopy1;
    QLineEdit *edtTitle1;
    QLineEdit *edtDept1;
    QToolButton *btnDept1;

    void DeptClick();

protected:
    bool confirm() override;

private:
    void updateTitle();
    bool refuse(const QString &text, QWidget *focus);

    int m_deptId = 0;
    QString m_deptCode;
    QString m_deptName;
};
