#pragma once
// "计件工资": a month of piece-rate amounts as a grid of days per employee
// of a department, with the entry dialog on a double-clicked day.

#include "payroll/Jijian.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolBar;
class TDBGrid;
class TEdit;

class TgzJJDailyFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TgzJJDailyFrm(QWidget *parent = nullptr);
    ~TgzJJDailyFrm() override;
    static TgzJJDailyFrm *Open(QWidget *owner);

    TjjDaily *Daily() const { return m_daily.get(); }
    TDBGrid *Grid() const { return grdDays1; }

    void OpenClick();
    void PriorMonthClick() { moveMonth(-1); }
    void NextMonthClick() { moveMonth(1); }
    // The entry dialog for the current employee and the day (today for
    // "录入"); the grid is loaded again afterwards.
    void InputClick(const QDate &day = QDate());
    void DayDoubleClicked(TField *field);
    void QueryClick();
    void PrintClick();

    QSpinBox *spnYear1, *spnMonth1;
    TEdit *edtDept1;
    QPushButton *btnOpen1;
    QLabel *lblHint1;
    QAction *actInput1, *actPriorMonth1, *actNextMonth1, *actQuery1, *actPrint1, *actExit1;

private:
    void moveMonth(int step);

    std::unique_ptr<TjjDaily> m_daily;
    TDBGrid *grdDays1;
    QToolBar *ToolBar1;
};
