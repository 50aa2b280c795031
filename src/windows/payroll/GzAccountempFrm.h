#pragma once
// "员工设置" of the payroll: the current employees with their salary
// account set, changed in the grid for many at once and saved together.

#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class TEditGrid;
class TgzAccountempSet;
class TgzEmpFilterFra;

class TgzAccountempFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzAccountempFrm(QWidget *parent = nullptr);
    ~TgzAccountempFrm() override;
    // Right 45, then the window listing the employees without account set.
    static TgzAccountempFrm *Open(QWidget *owner);

    // Opens the rows with the filter panel's conditions: accountFilter as
    // for the data class (above 0 one account set, 0 none, below 0 all).
    void OpenRows(int accountFilter);
    void FindClick();
    void SaveClick();
    void CancelClick();
    void RefreshClick();
    // Sets the account set of a row as a choice in the grid does (0: none).
    void ChooseAccount(int row, int accountId);

    TgzAccountempSet *Assignments() const { return m_set.get(); }
    TEditGrid *Grid() const { return grdEmployees1; }
    bool Changed() const { return m_changed; }

    TgzEmpFilterFra *pnlFilter1;
    QAction *actSave1, *actCancel1, *actAccounts1, *actRefresh1, *actOutput1, *actPrint1, *actSetup1, *actExit1;
    QMenu *mnuAccounts1;
    QLabel *lblHint1;
    QProgressBar *Progress1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reopenKeepingEmployee();
    void markChanged();
    void updateActions();

    std::unique_ptr<TgzAccountempSet> m_set;
    TEditGrid *grdEmployees1;
    QToolBar *ToolBar1;
    int m_filter = 0;
    bool m_changed = false;
};
