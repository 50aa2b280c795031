#pragma once
// "计件明细表": the piece-rate records by date range, employee, department,
// step and product.

#include "payroll/Jijian.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QPushButton;
class QToolBar;
class TDBGrid;
class TEdit;
class TqxDateTimePicker;

class TgzJJListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzJJListFrm(QWidget *parent = nullptr);
    ~TgzJJListFrm() override;

    TJijianSet *Records() const { return m_records.get(); }
    TDBGrid *Grid() const { return grdList1; }
    // The filter controls into the filter record, then the query.
    int QueryClick();
    void ResetClick();

    TqxDateTimePicker *dtpDate1, *dtpDate2;
    TEdit *edtEmp1, *edtDept1, *edtStep1, *edtProduct1;
    QPushButton *btnQuery1, *btnReset1;
    QAction *actExit1;

private:
    std::unique_ptr<TJijianSet> m_records;
    TDBGrid *grdList1;
};
