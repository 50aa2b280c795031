#pragma once
// Items the company hands out and their issues: the item window "物品管理"
// (the catalogue with issue, return and the reminder links), the item use
// records of one item ("领用记录") and the item use record window "报表".

#include "personnel/RecordLists.h"
#include "toolkit/BaseWindows.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TDBGrid;
class TEdit;
class TqxDateTimePicker;

class TTooluseListFrm : public TWinFrm {
    Q_OBJECT
public:
    enum Face { ItemFace, RecordFace };

    // "物品管理": the item face, "查找" run at once.
    static TTooluseListFrm *OpenItems(QWidget *owner);
    // "报表": the record face; "归还" preset to retFlag (0 to 3) and "提醒"
    // to hintFlag (0, 1) when not -1, then "查询".
    static TTooluseListFrm *OpenRecords(QWidget *owner, int retFlag = -1, int hintFlag = -1);

    TTooluseListFrm(Face face, QWidget *parent = nullptr);
    Face CurrentFace() const { return m_face; }

    // Item face.
    int Find();
    void AddClick();
    void CopyClick();
    void EditClick();
    void DeleteClick();
    void IssueClick();    // "领用"
    void ReturnClick();   // "归还": the item's use records
    int LinkCount(int index) const { return m_counts.value(index); }
    QString LinkText(int index) const;
    void ClickLink(int index);

    // Record face.
    int Query();
    void Reset();
    void SetRetFlag(int flag);     // -1: no condition
    void SetHintFlag(int flag);    // -1: no condition
    void EditRecordClick();

    TDBGrid *Grid() const { return grdList1; }
    TDataSet *Rows() const;

    // Item face.
    QAction *actAdd1 = nullptr, *actCopy1 = nullptr, *actEdit1 = nullptr, *actDelete1 = nullptr, *actOutput1 = nullptr,
            *actExit1 = nullptr;
    QLineEdit *edtKeyword1 = nullptr;
    QPushButton *btnFind1 = nullptr, *btnIssue1 = nullptr, *btnReturn1 = nullptr, *btnReport1 = nullptr;
    QList<QPushButton *> Links;
    // Record face.
    TqxDateTimePicker *dtpDate1 = nullptr, *dtpDate2 = nullptr;
    TEdit *edtDept1 = nullptr, *edtEmp1 = nullptr, *edtTool1 = nullptr;
    QComboBox *cbxRet1 = nullptr, *cbxHint1 = nullptr;
    QPushButton *btnQuery1 = nullptr, *btnReset1 = nullptr;

private:
    void buildItemFace();
    void buildRecordFace();
    void countLinks();

    Face m_face;
    TToolList m_tools;
    TTooluseList m_uses;
    TDBGrid *grdList1 = nullptr;
    QList<int> m_counts;
};

// "领用记录": every use record of one item, with "编辑", "删除" and "领用".
class TToolUsesFrm : public QDialog {
    Q_OBJECT
public:
    TToolUsesFrm(const RTool &tool, QWidget *parent = nullptr);
    void EditClick();
    void DeleteClick();
    void IssueClick();
    TDBGrid *Grid() const { return grdList1; }
    TDataSet *Rows() const { return const_cast<TTooluseList &>(m_uses).DataSet(); }

    QPushButton *btnEdit1, *btnDelete1, *btnIssue1;

private:
    RTool m_tool;
    TTooluseList m_uses;
    TDBGrid *grdList1;
};

// Items picked in lookup fields go through the general picker.
void InstallToolPicker();

namespace ItemDialogs {
// The item use dialog ("添加" or "修改"); true when saved, the saved record
// back in r.  save stores it (the list glue's save, or the data class's).
bool EditUse(QWidget *owner, RTooluse &r, const std::function<bool(RTooluse &)> &save);
// A new use record of the item: today, quantity 1, nothing returned, made
// by the operator now.
RTooluse NewUse(const RTool &tool);
} // namespace ItemDialogs
