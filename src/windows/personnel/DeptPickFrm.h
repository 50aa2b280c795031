#pragma once
// The department window "部门机构": the department tree with a read-only
// view of the selected department, adding children and siblings, changing
// and deleting (each of them needs right 11, also when the window was opened
// from a lookup field), and, when opened to pick, "选定" and "不选".
// The tree is built from gDepartments, reloaded when the window opens, and
// afterwards follows the window's own changes node by node.

#include "personnel/Departments.h"
#include "toolkit/BaseWindows.h"

#include <QHash>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TqxEdit;

// Receives the picked department (empty for "不选"); true closes the window.
using TDepartmentPick = std::function<bool(const RDepartment &)>;

class TDeptPickFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDeptPickFrm(const TDepartmentPick &pick = {}, QWidget *parent = nullptr);

    // Selects the department of the code (the first node stays selected
    // when no department has it).
    void SelectCode(const QString &code);
    // The payload of the selected node (empty when none is selected).
    RDepartment SelectedDepartment() const;
    RDepartment NodeDepartment(const QTreeWidgetItem *node) const { return m_nodes.value(node); }
    QTreeWidgetItem *NodeOfCode(const QString &code) const;
    bool Editing() const;

    // View face.
    QWidget *pnlView1;
    QTreeWidget *TreeView1;
    QStackedWidget *pnlFields1;
    QLineEdit *edtCode1;
    QLineEdit *edtViewName1;
    QLineEdit *edtViewManager1;
    QLineEdit *edtViewTel1;
    QLineEdit *edtViewFax1;
    QLineEdit *edtViewAddress1;
    QLineEdit *edtViewNote1;
    QPushButton *btnAdd1;
    QPushButton *btnEdit1;
    QPushButton *btnDelete1;
    QPushButton *btnSelect1;
    QPushButton *btnNoSelect1;
    QPushButton *btnClose1;
    QAction *actAddChild1;
    QAction *actAddSibling1;
    QAction *actEdit1;
    QAction *actDelete1;
    QMenu *PopupMenu1;

    // Edit face.
    QWidget *pnlEdit1;
    QLabel *lblEditTitle1;
    QLineEdit *edtParent1;
    TqxEdit *edtName1;
    TqxEdit *edtManager1;
    TqxEdit *edtTel1;
    TqxEdit *edtFax1;
    TqxEdit *edtAddress1;
    TqxEdit *edtNote1;
    QPushButton *btnOk1;
    QPushButton *btnCancel1;

    void AddChildClick();
    void AddSiblingClick();
    void EditClick();
    void DeleteClick();
    void SelectClick();
    void NoSelectClick();
    void OkClick();
    void CancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class TStep { Insert, Update };

    QWidget *buildViewFace();
    QWidget *buildEditFace();
    void buildTree();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const RDepartment &r);
    void selectionChanged();
    void showFields(const RDepartment &r);
    void openEditFace(const RDepartment &r, TStep step);
    bool runStep(RDepartment &r);
    void forgetSubtree(QTreeWidgetItem *node);
    void pick(const RDepartment &r);

    TDepartmentPick m_pick;
    QStackedWidget *m_faces;
    QHash<const QTreeWidgetItem *, RDepartment> m_nodes;
    RDepartment m_editing;
    TStep m_step = TStep::Insert;
};

// Shows the department window modally with the department of the code
// selected; with a pick callback "选定" and "不选" are offered.  True when
// it closed with OK (a department was accepted by the callback).
bool SelectDepartment(const QString &code = QString(), const TDepartmentPick &pick = {}, QWidget *owner = nullptr);
// The main window's "部门设置": right 11, then the window without picking.
void OpenDepartments(QWidget *owner);
// Makes the department window the picker of department lookup fields.
void InstallDepartmentPicker();
