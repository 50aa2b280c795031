#pragma once
// The salary table window: one sheet at a time, one tab per active account
// set with the sheet's rows of that set in an editing grid, the sheet's
// header above and below, and the sheet's life on the toolbar: open, new,
// delete, save, cancel, lock and unlock, check, the neighbouring sheets,
// refresh, removing rows, the imports, export, print.
//
// The window's state follows the sheet and the current tab:
//   0 no sheet, 1 own sheet, 2 own sheet changed, 3 another operator's
//   sheet, 4 locked, 5 checked.

#include "payroll/GzAccounts.h"
#include "payroll/GzMonths.h"
#include "toolkit/BaseWindows.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TGzGrid;
class TgzAccountableSet;

class TgzAccountableFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzAccountableFrm(QWidget *parent = nullptr);
    ~TgzAccountableFrm() override;

    // Right 51, then the window with the newest sheet the operator may see.
    // Without any account set the operator is told so and nothing opens.
    static TgzAccountableFrm *Open(QWidget *owner);
    // Builds the tabs and opens the newest sheet; false without account sets.
    bool Start();

    int State() const { return m_state; }
    QString StatusText() const;
    const RGzMonth &Month() const { return m_month; }
    int TabCount() const;
    TgzAccountableSet *Sheet(int tab) const;
    TGzGrid *Grid(int tab) const;
    bool TabChanged(int tab) const;
    int CurrentTab() const;

    // Shows a sheet in every tab (no sheet: the window is cleared).
    void OpenMonth(const RGzMonth &month);
    void ClearWindow();

    QToolBar *ToolBar1;
    QAction *actOpen1;
    QAction *actNew1;
    QAction *actDelete1;
    QAction *actSave1;
    QAction *actCancel1;
    QAction *actLock1;
    QAction *actCheck1;
    QAction *actPrior1;
    QAction *actNext1;
    QAction *actRefresh1;
    QAction *actPeople1;
    QAction *actRemove1;
    QAction *actJijian1;
    QAction *actExcel1;
    QAction *actExport1;
    QAction *actSetup1;
    QAction *actPrint1;
    QAction *actPayslip1;
    QAction *actHistory1;
    QAction *actExit1;
    QMenu *mnuPeople1;
    QMenu *mnuExport1;
    QMenu *mnuSetup1;

    QLineEdit *edtTitle1;
    QLabel *lblNo1;
    QLabel *lblStatus1;
    QLineEdit *edtDept1;
    QToolButton *btnDept1;
    QPushButton *btnAdd1;
    QPushButton *btnRemove1;
    QTabWidget *Tabs1;
    QLabel *lblCreating1;
    QLineEdit *edtBillman1;
    QLineEdit *edtBillTime1;
    QLineEdit *edtCheckman1;
    QLineEdit *edtCheckTime1;
    QLabel *lblHint1;
    QProgressBar *Progress1;

    void OpenClick();
    void NewClick();
    void DeleteClick();
    void SaveClick();
    void CancelClick();
    void LockClick();
    void CheckClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void AddClick();
    void RemoveClick();
    void JijianClick();
    void ExcelClick();
    void PrintClick();
    void PayslipClick();
    void DeptClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Tab {
        std::unique_ptr<TgzAccountableSet> set;
        TGzGrid *grid = nullptr;
        bool changed = false;
    };

    void buildToolBar();
    QWidget *buildTop();
    QWidget *buildBottom();
    void addTab(const RgzAccount &account);
    void cellEdited(int tab, int row, int column);
    void recalculate(int tab, int row);
    void showHeader();
    void updateState();
    // The first tab with unsaved values, or -1.
    int unsavedTab() const;
    bool refuseUnsaved(const QString &verb);
    void saveAll();
    void markUnsavedResults();
    void tabSwitched();
    Tab *current() const;
    void reopenTab(Tab &tab);
    // Asks "表格已修改,是否保存?" when a tab or the header holds unsaved
    // edits and saves every changed tab on Yes.  False when the operator
    // cancelled or a save failed: the caller then leaves the sheet alone.
    bool askSaveAll();
    void saveHeader();
    void saveTab(Tab &tab);
    bool isMaker() const;

    QList<Tab *> m_tabs;
    RGzMonth m_month;
    int m_state = 0;
    bool m_headerChanged = false;
    bool m_busy = false;
    bool m_showing = false;
};
