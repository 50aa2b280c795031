#pragma once
// The piece-rate entry dialog "日计件" of the day grid: for one employee and
// one day, a step by its code and a quantity, added with Enter; then on to
// the next employee of the grid.  Its records of the day are listed below,
// to be changed ("修改", the dialog "修改") or deleted.

#include "payroll/Jijian.h"
#include "payroll/JijianProducts.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;
class TjjDaily;

class TgzJJEditFrm : public TaFrm {
    Q_OBJECT
public:
    // The employees come from the day grid's rows (its current row is the
    // employee shown); the day is fixed.
    TgzJJEditFrm(TjjDaily *daily, const QDate &day, QWidget *parent = nullptr);
    ~TgzJJEditFrm() override;

    RJjEmp Employee() const { return m_emp; }
    const RGongxu &Step() const { return m_step; }
    TJijianSet *Records() const { return m_records.get(); }
    TDBGrid *Grid() const { return grdRecords1; }
    int Beeps() const { return m_beeps; }

    // Enter in the step code.
    void CodeEntered();
    // True when a record was stored.
    bool AddClick();
    void PriorClick() { moveEmployee(-1); }
    void NextClick() { moveEmployee(1); }
    void DeleteClick();
    void EditClick();
    void PickStepClick();
    void PickEmployeeClick();

    QLineEdit *edtEmp1, *edtDate1, *edtCode1, *edtName1, *edtQty1;
    QToolButton *btnEmp1, *btnCode1;
    QCheckBox *chkAuto1;
    QPushButton *btnAdd1, *btnPrior1, *btnNext1, *btnDelete1, *btnEdit1, *btnClose1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beep();
    void backFromPicker();
    void takeStep(const RGongxu &g);
    void showEmployee();
    void moveEmployee(int step);
    void openRecords();

    TjjDaily *m_daily;
    QDate m_day;
    RJjEmp m_emp;
    RGongxu m_step;
    std::unique_ptr<TJijianSet> m_records;
    std::unique_ptr<TGongxuSet> m_steps;
    bool m_stepsLoaded = false;
    TDBGrid *grdRecords1;
    int m_beeps = 0;
};

// The edit mode "修改" of one record: price, quantity and note.
class TgzJJRecordFrm : public TADlgFrm {
    Q_OBJECT
public:
    TgzJJRecordFrm(TJijianSet *records, const RJijian &r, QWidget *parent = nullptr);
    const RJijian &Record() const { return m_record; }
    QLineEdit *edtDate1, *edtEmp1, *edtStep1, *edtPrice1, *edtQty1, *edtNotes1;

protected:
    bool confirm() override;

private:
    TJijianSet *m_records;
    RJijian m_record;
};
