/*
 * Declares the details query window, which owns its TBenepayDetails row set and exposes it, its
 * grid, the filter widgets and the query and reset commands.
 */
#pragma once
// "福费查询": the details of the bills by date, item, department and employee.

#include "payroll/Bene.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QPushButton;
class TDBGrid;
class TEdit;
class TqxDateTimePicker;

class TBenepayDetailsFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TBenepayDetailsFrm(QWidget *parent = nullptr);
    ~TBenepayDetailsFrm() override;
    static TBenepayDetailsFrm *Open(QWidget *owner);

    TBenepayDetails *Rows() const { return m_rows.get(); }
    TDBGrid *Grid() const { return grdList1; }
    int QueryClick();
    void ResetClick();

    TqxDateTimePicker *dtpDate1, *dtpDate2;
    TEdit *edtItem1, *edtDept1, *edtEmp1;
    QPushButton *btnQuery1, *btnReset1;

private:
    // Owned here and bound to grdList1; the destructor removes the grid before this set is
    // destroyed.
    std::unique_ptr<TBenepayDetails> m_rows;
    TDBGrid *grdList1;
};
