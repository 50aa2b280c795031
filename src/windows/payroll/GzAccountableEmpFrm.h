#pragma once
// "工资记录明细表": the stored salary rows of one employee across the sheets
// the operator may see, or of one department in one sheet, one read-only
// tab per active account set.

#include "payroll/GzMonths.h"
#include "toolkit/BaseWindows.h"

#include <QList>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class TGzGrid;
class TgzAccountableSet;

class TgzAccountableEmpFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzAccountableEmpFrm(QWidget *parent = nullptr);
    ~TgzAccountableEmpFrm() override;
    // Right 51, then the window on the first employee the operator may see.
    static TgzAccountableEmpFrm *Open(QWidget *owner);
    // One tab per active account set, then the first employee's rows.
    void Start();

    // Every tab: the employee's rows of all visible sheets (in the
    // department chosen last, if any); his account set's tab comes first.
    void OpenEmployee(int empId);
    // Every tab: the rows of the department in the sheet.
    void OpenDepartment(const QString &deptCode, const QString &deptName, const RGzMonth &month);
    void EmployeeClick();
    void DepartmentClick();

    int TabCount() const;
    TgzAccountableSet *Rows(int tab) const;
    TGzGrid *Grid(int tab) const;

    QLabel *lblSubject1;
    QTabWidget *Tabs1;
    QAction *actEmployee1, *actDept1, *actQuery1, *actExport1, *actSetup1, *actPrint1, *actExit1;

private:
    struct Tab;
    void tabSwitched();

    QList<Tab *> m_tabs;
    QString m_deptCode;
    QToolBar *ToolBar1;
};
