#pragma once
// "职员列表": the tree of ready-made selections and categories at the left,
// the employees at the right, the quick search above and the toolbar from
// which every personnel action on the current employee starts.  Several
// copies may be open, each with its own employee list.

#include "toolkit/BaseWindows.h"

#include <QVariant>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TDBGrid;
class TEmployeeList;
class TEmployeeWhere;
class TTreeView2;
struct TRowColors;

// The selection of one tree node; all empty when created.
struct RWhere {
    QVariant InService;   // null, true or false
    bool DisMonth = false;
    bool Trying = false;
    bool TryMonth = false;
    bool BirthMonth = false;
    bool ContractHint = false;
    bool CertHint = false;
    QVariant JoinDate1;
    QVariant JoinDate2;
};
Q_DECLARE_METATYPE(RWhere)

// The categories of the tree.  The value is the category's position among
// the settings 17 to 24 and in the options dialog; the tree and the "视图"
// menu list them in their own order and find them by this identity.
enum class TEmpCategory : int { Dept = 0, Jobtitle = 1, Duty = 2, Diploma = 3, Marry = 4, Party = 5, Comefrom = 6, EmployType = 7 };

class TEmponListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TEmponListFrm(QWidget *parent = nullptr);
    ~TEmponListFrm() override;

    // A new window, shown with its tree built and the first node's query run.
    static TEmponListFrm *Open(QWidget *owner);

    // The windows the list opens that belong to other parts of the program;
    // an empty one leaves its action disabled ("(此功能尚未提供)").
    struct TOpeners {
        std::function<void(TEmponListFrm *, bool isNew)> Profile;   // 新建 / 打开
        std::function<void(TEmponListFrm *)> Leaving;                 // 离职
        std::function<void(TEmponListFrm *)> Transfer;                // 调职
        std::function<void(TEmponListFrm *)> Vacation;                // 休假
        std::function<void(TEmponListFrm *)> Reward;                  // 奖惩
        std::function<void(TEmponListFrm *)> Assessment;              // 考核
        std::function<void(TEmponListFrm *)> Training;                // 培训
        std::function<void(TEmponListFrm *)> TransferList;            // 调职记录
        std::function<void(TEmponListFrm *)> VacationList;            // 休假记录
        std::function<void(TEmponListFrm *)> Statistics;              // 统计
    };
    static TOpeners &Openers();

    // Shows the window, builds the tree and selects "在职人员", which runs
    // its query; a window whose query was already run (a preset filter)
    // keeps its rows and no node is selected.
    void ShowTree();
    TEmployeeWhere *Where();
    TEmployeeList *List() const { return m_list; }
    // Runs the query with the current filter; on no rows shows
    // "\r\n没有找到相关记录.\t\t".  The tree's node is deselected.  True when
    // rows were found.
    bool RunQuery();
    // Copies the filter and runs the query (the advanced search's callback).
    bool ApplyWhere(const TEmployeeWhere &where);
    // The current employee's key (0 when the list is empty).
    int CurrentEmployeeId() const;

    bool CategoryVisible(TEmpCategory category) const { return m_visible[int(category)]; }
    // Flips one switch and rebuilds the categories (not stored).
    void SetCategoryVisible(TEmpCategory category, bool on);
    QTreeWidgetItem *CategoryNode(TEmpCategory category) const { return m_categoryNodes[int(category)]; }
    QTreeWidgetItem *InServiceNode() const { return m_inService; }
    // The six summary nodes in their order.
    QList<QTreeWidgetItem *> SummaryNodes() const { return m_summary; }
    // Counts the summary nodes again.
    void CountSummaries();
    // The colours of a row of the grid.
    TRowColors RowColorsOf(int row) const;

    TTreeView2 *TreeView1;
    TDBGrid *Grid1;
    QToolBar *ToolBar1;
    QWidget *FindPanel1;
    QLineEdit *Edit1;
    QPushButton *btnFind1, *btnAdvanced1;
    QLabel *lblRec1;
    QToolButton *tbNew1, *ToolButton16, *ToolButton14, *tbFind1, *ToolButton8, *tbOption1, *ToolButton17, *ToolButton4;
    QAction *NewAction1, *OpenAction1, *DeleteAction1, *LoadAction1, *PrintAction1, *RefreshAction1, *ExitAction1,
        *JoutAction1, *PostmoveAction1, *VocationAction1, *RewardAction1, *TestAction1, *TrainAction1, *CountAction1,
        *OptionAction1, *PostmoveFindAction1, *VacationFindAction1, *SortAction1;
    // The category switches of the "视图" menu, by category.
    QAction *ViewSwitch(TEmpCategory category) const { return m_switches[int(category)]; }
    QMenu *ViewMenu1;

private:
    void buildActions();
    void buildToolbar();
    void buildCategories();
    QTreeWidgetItem *addCategory(TEmpCategory category);
    void selectWhereNode(QTreeWidgetItem *node);
    void selectCategoryItem(QTreeWidgetItem *node);
    void search();
    void updateState();
    void relabel();
    void quickSearch();
    void advancedSearch();
    void refresh();
    void editOptions();

    TEmployeeList *m_list;
    QSplitter *m_splitter;
    QTreeWidgetItem *m_inService = nullptr, *m_left = nullptr, *m_trying = nullptr;
    QList<QTreeWidgetItem *> m_summary;
    QTreeWidgetItem *m_categoryNodes[8] = {};
    bool m_visible[8] = {};
    QAction *m_switches[8] = {};
    bool m_queried = false;   // RunQuery ran before the tree was built
    bool m_treeBuilt = false;
};
