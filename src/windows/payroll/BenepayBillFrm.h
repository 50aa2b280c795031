#pragma once
// The benefit bill window: header, details with their amount sum, maker
// and checker, in five states (new, changed, empty, unchecked, checked);
// and its selection mode "导入..." adding employees by sex and department
// or from the employee picker.

#include "payroll/BeneLists.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class TEdit;
class TEditGrid;
class TqxDateTimePicker;

enum class TBillState { New = 0, Changed = 1, Empty = 2, Unchecked = 3, Checked = 4 };

class TBenepayBillFrm : public TWinFrm {
    Q_OBJECT
public:
    // Bills of the list (prior, next, and the list's rows follow saves);
    // without a list the window works on single bills.
    explicit TBenepayBillFrm(TBenepayList *list, QWidget *parent = nullptr);
    ~TBenepayBillFrm() override;
    // Right 57, then the window on the bill (0: empty).
    static TBenepayBillFrm *Open(TBenepayList *list, int billId, QWidget *owner);

    TBillState State() const { return m_state; }
    QString StateCaption() const;
    const RBenepayBill &Bill() const { return m_bill; }
    TBenepaydlSet *Details() const { return m_details.get(); }
    TEditGrid *Grid() const { return grdDetails1; }

    // Shows the stored bill; false when it does not exist.
    bool LoadBill(int id);
    void Empty();
    void NewClick();
    bool SaveClick();
    void CancelClick();
    void DeleteClick();
    void CheckClick();
    void PriorClick();
    void NextClick();
    void PrintClick();
    void AddDetailClick();
    void DeleteDetailClick();
    // The bill as the window shows it.
    RBenepayBill Collect();

    QLineEdit *edtTitle1;
    TEdit *edtItem1, *edtDept1;
    TqxDateTimePicker *dtpPaydate1;
    QLineEdit *edtBillman1, *edtBillTime1, *edtCheckman1, *edtCheckTime1;
    QLabel *lblState1;
    QPushButton *btnAddDetail1, *btnDeleteDetail1;
    QAction *actNew1, *actDelete1, *actCheck1, *actSave1, *actCancel1, *actPrior1, *actNext1, *actPrint1, *actExit1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showBill(const RBenepayBill &b);
    void setState(TBillState s);
    void changed();

    TBenepayList *m_list;
    RBenepayBill m_bill;
    std::unique_ptr<TBenepaydlSet> m_details;
    TEditGrid *grdDetails1;
    QToolBar *ToolBar1;
    QAction *m_menuAdd, *m_menuDelete;
    TBillState m_state = TBillState::Empty;
    bool m_loading = false;
};

// "导入...": employees for the bill's details.
class TBenepayAddFrm : public TADlgFrm {
    Q_OBJECT
public:
    TBenepayAddFrm(TBenepaydlSet *details, QWidget *parent = nullptr);
    int Added() const { return m_added; }
    void SelectClick();

    QComboBox *cmbSex1;
    TEdit *edtDept1;
    QPushButton *btnSelect1;

protected:
    bool confirm() override;

private:
    bool add(int empId);

    TBenepaydlSet *m_details;
    int m_added = 0;
};
