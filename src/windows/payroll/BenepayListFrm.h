#pragma once
// "福利费发放": the benefit bills by pay date, opening the bill window, the
// details query and the benefit items.

#include "payroll/BeneLists.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QPushButton;
class TDBGrid;
class TEdit;
class TqxDateTimePicker;

class TBenepayListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TBenepayListFrm(QWidget *parent = nullptr);
    ~TBenepayListFrm() override;
    // Right 57, then the window with the bills.
    static TBenepayListFrm *Open(QWidget *owner);

    TBenepayList *Bills() const { return m_bills.get(); }
    TDBGrid *Grid() const { return grdBills1; }
    int QueryClick();

    TqxDateTimePicker *dtpDate1, *dtpDate2;
    QPushButton *btnQuery1;
    QAction *actNew1, *actOpen1, *actDetails1, *actItems1, *actPrint1, *actExit1;

protected:
    // The bill windows close first; one that stays (its changes not given
    // up) keeps this window open.
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<TBenepayList> m_bills;
    TDBGrid *grdBills1;
};
