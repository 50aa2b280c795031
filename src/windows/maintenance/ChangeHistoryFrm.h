#pragma once
// "变更记录": who changed which value, when, from what to what.  Filters by
// time, operator, employee, kind and table; the grid keeps its layout,
// exports and prints like every list; a double click shows the whole change.
// Nothing here changes the history.

#include "admin/ChangeHistorySet.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TDBGrid;
class TEdit;
class TqxDateTimePicker;

class TChangeHistoryFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TChangeHistoryFrm(QWidget *parent = nullptr);
    ~TChangeHistoryFrm() override;

    // The window on the whole history (right "变更记录查看").
    static TChangeHistoryFrm *Open(QWidget *owner);
    // The window on what concerns one salary month or one employee: the
    // filter's fixed part (shown above the grid) stays while the operator
    // narrows the rest.
    static TChangeHistoryFrm *OpenForMonth(QWidget *owner, int year, int month, const QString &title);
    static TChangeHistoryFrm *OpenForEmployee(QWidget *owner, int empId, const QString &name);

    TChangeHistorySet *Rows() const { return m_rows.get(); }
    TDBGrid *Grid() const { return grdList1; }
    int QueryClick();
    void ResetClick();
    // The whole current change as text (what the detail box shows).
    QString DetailText() const;
    void DetailClick();

    TqxDateTimePicker *dtpDate1, *dtpDate2;
    QComboBox *cmbOperator1, *cmbAction1, *cmbTable1;
    TEdit *edtEmp1;
    QLabel *lblFixed1;
    QPushButton *btnQuery1, *btnReset1;
    QAction *actDetail1, *actPrint1, *actExit1;

private:
    void fillChoices();

    std::unique_ptr<TChangeHistorySet> m_rows;
    RChangeFilter m_fixed;   // the part of the filter the opener set
    TDBGrid *grdList1;
};
