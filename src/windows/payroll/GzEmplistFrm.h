#pragma once
// "员工设置" of the payroll staff: the current employees with their account
// set, searched by the filter panel, opened in the short employee editor.

#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QLabel;
class QToolBar;
class TDBGrid;
class TgzAccountempSet;
class TgzEmpFilterFra;

class TgzEmplistFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzEmplistFrm(QWidget *parent = nullptr);
    ~TgzEmplistFrm() override;
    // Right 9, then the window listing every current employee.
    static TgzEmplistFrm *Open(QWidget *owner);

    void FindClick();
    void Reopen();
    void NewClick();
    void OpenClick();
    void DeleteClick();

    TgzAccountempSet *Rows() const { return m_set.get(); }
    TDBGrid *Grid() const { return grdEmployees1; }

    TgzEmpFilterFra *pnlFilter1;
    QAction *actNew1, *actOpen1, *actRefresh1, *actOutput1, *actPrint1, *actSetup1, *actExit1, *actDelete1;
    QLabel *lblHint1;

private:
    std::unique_ptr<TgzAccountempSet> m_set;
    TDBGrid *grdEmployees1;
    QToolBar *ToolBar1;
    int m_filter = -1;
};
