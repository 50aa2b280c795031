#pragma once
// The filter panel of the payroll employee windows: department (picked),
// duty, keyword, employment form, optionally the account set, the check box
// "未设置账套" and the buttons "查找", "高级", "重置".

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QToolButton;
class QPushButton;
class TEmployeeWhere;
class TqxComboBox;

class TgzEmpFilterFra : public QWidget {
    Q_OBJECT
public:
    explicit TgzEmpFilterFra(bool withAccount, QWidget *parent = nullptr);

    // Clears the filter record, then sets department, duty, employment form
    // and keyword from the panel.
    void ApplyTo(TEmployeeWhere &where) const;
    // Clears the department, duty, employment form and keyword (and the
    // account set and the check box where the panel has them).
    void Reset();
    QString DeptCode() const { return m_deptCode; }
    // The chosen account set's Id; -1 when none is chosen.
    int AccountId() const;
    void PickDepartment();

    QLineEdit *edtDept1;
    QToolButton *btnDept1;
    TqxComboBox *cbxDuty1;
    QLineEdit *edtKeyword1;
    TqxComboBox *cbxEmployType1;
    TqxComboBox *cbxAccount1 = nullptr;
    QCheckBox *chkNoAccount1;
    QPushButton *btnFind1, *btnAdvanced1, *btnReset1;

Q_SIGNALS:
    void findClicked();
    void resetClicked();

private:
    QString m_deptCode;
};
