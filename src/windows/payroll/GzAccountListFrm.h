#pragma once
// "工资帐套": the account sets in two groups (in use, history) and the
// salary items of the one selected, with their dialogs and the item order.

#include "payroll/GzAccountFields.h"
#include "payroll/GzAccounts.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGrid;
class TgzAccountfieldsSet;

class TgzAccountListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzAccountListFrm(QWidget *parent = nullptr);
    ~TgzAccountListFrm() override;
    // Right 44, then the window on the account set last open.
    static TgzAccountListFrm *Open(QWidget *owner);

    // Rebuilds the tree and selects the account set (none for 0).
    void LoadTree(int selectId);
    // The account set open (Id 0 when none).
    RgzAccount Current() const { return m_current; }
    TgzAccountfieldsSet *Items() const { return m_items.get(); }
    TDBGrid *Grid() const { return grdItems1; }
    QTreeWidgetItem *NodeOf(int accountId) const;
    QString PathText() const;
    QString MakerText() const;

    void NewAccountClick();
    void EditAccountClick();
    void DeleteAccountClick();
    void AddItemClick();
    void EditItemClick();
    void MoveClick(bool up);
    void RefreshClick();
    void PrintClick();

    QTreeWidget *tvAccounts1;
    QLabel *lblSubject1;
    QPushButton *btnAddItem1, *btnEditItem1, *btnUp1, *btnDown1;
    QToolButton *btnAccount1;
    QAction *actNew1, *actEdit1, *actDelete1, *actRefresh1, *actOutput1, *actPrint1, *actSetup1, *actExit1;
    QLabel *lblPath1;
    QLabel *lblMaker1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void selectionChanged();
    void showAccount(const RgzAccount &a);
    void updateActions();
    QTreeWidgetItem *groupOf(bool active) const;
    QTreeWidgetItem *addNode(const RgzAccount &a);
    RgzAccount accountById(int id);
    void itemSaved(const RgzAccountfield &r);

    std::unique_ptr<TgzAccountSet> m_accounts;
    std::unique_ptr<TgzAccountfieldsSet> m_items;
    RgzAccount m_current;
    TDBGrid *grdItems1;
    QTreeWidgetItem *m_active = nullptr;
    QTreeWidgetItem *m_history = nullptr;
    QToolBar *ToolBar1;
    bool m_loading = false;
};

