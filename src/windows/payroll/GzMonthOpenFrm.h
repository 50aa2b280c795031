#pragma once
// The sheet choice dialog "打开": the sheets the operator may see, newest
// first, positioned on the sheet given.

#include "payroll/GzMonths.h"
#include "toolkit/BaseWindows.h"

#include <functional>

class TDBGrid;

class TgzMonthOpenFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzMonthOpenFrm(QWidget *parent = nullptr);

    // Lists the sheets and selects the one of current (the first when it is
    // not listed).
    void ShowMonths(const RGzMonth &current);
    // Receives the chosen sheet; true closes the dialog.
    std::function<bool(const RGzMonth &)> Accept;

    TDBGrid *Grid() const { return m_grid; }
    TgzMonthSet *Months() { return &m_months; }

protected:
    bool confirm() override;

private:
    TgzMonthSet m_months;
    TDBGrid *m_grid;
};
