#pragma once
// The payroll's short employee editor: the data payroll needs (department,
// duty, employment form, pay grades, bank account, account set), working on
// the rows of the payroll employee list.

#include "personnel/EmployeeRecords.h"
#include "toolkit/BaseWindows.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QTabWidget;
class QToolBar;
class QToolButton;
class TgzAccountempSet;
class TqxComboBox;
class TqxDateTimePicker;

class TgzEmpEditFrm : public TaFrm {
    Q_OBJECT
public:
    TgzEmpEditFrm(TgzAccountempSet *rows, QWidget *parent = nullptr);

    // Shows the employee as stored, unchanged.
    void ShowEmployee(const REmployee &r);
    // An empty employee, changed, caption "新建".
    void NewEmployee();
    bool Changed() const { return m_changed; }
    REmployee Employee() const { return m_employee; }

    bool SaveClick();
    void CancelClick();
    void DeleteClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();

    QLineEdit *edtName1, *edtCode1, *edtDept1, *edtBankId1, *edtIdCode1, *edtTel1;
    QToolButton *btnDept1;
    TqxComboBox *cbxDuty1, *cbxSex1, *cbxDiploma1, *cbxJobTitle1, *cbxEmployType1, *cbxAccount1;
    // His whole previous year's income here did not exceed 60,000.
    QCheckBox *chkLowIncome1;
    TqxComboBox *cbxGangchi1, *cbxGangchiBZ1, *cbxJineng1, *cbxJinengBZ1;
    TqxDateTimePicker *dtpJoindate1, *dtpBirthday1;
    QPlainTextEdit *memBiography1, *memOtherNote1;
    QTabWidget *Pages1;
    QAction *actNew1, *actSave1, *actCancel1, *actDelete1, *actPrior1, *actNext1, *actFind1, *actRefresh1, *actPrint1,
        *actExit1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void markChanged();
    void updateActions();
    REmployee fromControls() const;
    void pickDepartment();

    TgzAccountempSet *m_rows;
    REmployee m_employee;
    bool m_changed = false;
    bool m_loading = false;
    QToolBar *ToolBar1;
};
