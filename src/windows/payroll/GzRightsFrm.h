#pragma once
// "工资表权限": which salary sheets each operator may see, all of them or
// those of the departments listed for him.

#include "payroll/GzPayrollRights.h"
#include "toolkit/BaseWindows.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TgzRightsFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzRightsFrm(QWidget *parent = nullptr);
    // Right 52, then the dialog; true when the rights were saved.
    static bool Open(QWidget *owner);
    // Loads the rights and selects the first operator.
    void Start();
    // Appends a department to the selected operator's list.
    void AddDepartment(int deptId, const QString &deptName);

    QLabel *lblTitle1;
    QListWidget *lstOperators1;
    QRadioButton *rbAll1;
    QRadioButton *rbListed1;
    QPushButton *btnAdd1;
    QPushButton *btnDelete1;
    QListWidget *lstDepts1;

protected:
    bool confirm() override;

private:
    QString selectedLogin() const;
    void operatorChanged();
    void showDepartments();
    void updateButtons();
    void AddClick();
    void DeleteClick();

    QList<Rgz_operatorights> m_rights;
    QList<Rgz_operatordept> m_depts;
    bool m_showing = false;
};
