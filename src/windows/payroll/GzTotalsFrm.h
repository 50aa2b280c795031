#pragma once
// The two salary statistics windows: gross totals per month ("月工资统计表")
// and the items of each account set over a period ("工资项目统计表").

#include "toolkit/BaseWindows.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDBGrid;
class TEditGrid;
class TgzTotalByItemSet;
class TgzTotalByMonthSet;
class TqxGridcx;

class TgzTotalByMonthFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzTotalByMonthFrm(QWidget *parent = nullptr);
    ~TgzTotalByMonthFrm() override;
    // Right 54, then the window.
    static TgzTotalByMonthFrm *Open(QWidget *owner);

    enum class TSubject { Department, Employee, Account };
    void Count(TSubject subject);

    TgzTotalByMonthSet *Totals() const { return m_totals.get(); }
    TDBGrid *Grid() const { return grdTotals1; }

    QLineEdit *edtYearFrom1;
    QLineEdit *edtYearTo1;
    QLabel *lblSubject1;
    QToolButton *btnCount1;
    QMenu *mnuSubject1;
    QAction *actDept1, *actEmployee1, *actAccount1, *actExport1, *actPrint1, *actSetup1, *actExit1;
    QProgressBar *Progress1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TgzTotalByMonthSet> m_totals;
    TDBGrid *grdTotals1;
    QToolBar *ToolBar1;
};

class TgzTotalByItemFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzTotalByItemFrm(QWidget *parent = nullptr);
    ~TgzTotalByItemFrm() override;
    // Right 54; without any account set a message and no window.
    static TgzTotalByItemFrm *Open(QWidget *owner);
    // One tab per active account set; false when there is no account set.
    bool Start();
    // Works out every tab with the grouping and the bounds typed.
    void Compute();
    void PickDepartment();

    int TabCount() const;
    TgzTotalByItemSet *Totals(int tab) const;
    TEditGrid *Grid(int tab) const;
    QString DeptCode() const { return m_deptCode; }

    QRadioButton *rbDept1, *rbEmployee1, *rbEmployType1;
    QLineEdit *edtYearFrom1, *edtYearTo1, *edtMonthFrom1, *edtMonthTo1;
    QLabel *lblDept1;
    QLineEdit *edtDept1;
    QToolButton *btnDept1;
    QToolButton *btnOpen1;
    QTabWidget *Tabs1;
    QAction *actExport1, *actPrint1, *actSetup1, *actExit1;
    QProgressBar *Progress1;

private:
    struct Tab;
    void tabSwitched();
    void updateDepartment();

    QList<Tab *> m_tabs;
    QString m_deptCode;
    QToolBar *ToolBar1;
};
