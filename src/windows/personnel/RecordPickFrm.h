#pragma once
// A modal picker over the rows of a list ("课程查找", "招聘项目"): the grid,
// "确定" (also a double click) on the current row, "取消", and an optional
// "新建" that adds a row through the list's own dialog.

#include <QDialog>
#include <functional>

class QPushButton;
class TDataSet;
class TDBGrid;

class TRecordPickFrm : public QDialog {
    Q_OBJECT
public:
    TRecordPickFrm(const QString &caption, TDataSet *rows, int layoutId, QWidget *parent = nullptr);
    // Shows "新建", which runs this.
    void SetNew(std::function<void()> create);
    TDBGrid *Grid() const { return grdList1; }

    QPushButton *btnOk1, *btnCancel1, *btnNew1;

private:
    TDataSet *m_rows;
    TDBGrid *grdList1;
    std::function<void()> m_new;
};
