#pragma once
// "离职" / "复职": an employee's leaving and his return, each with a view
// face and an edit face.  Saves go through operations of the opener (the
// leaving list, the employee list); the data classes stand in for those
// not supplied.

#include "personnel/EmployeeRecords.h"
#include "toolkit/BaseWindows.h"

#include <QHash>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TqxComboBox;
class TqxDateTimePicker;

struct TDisbackOps {
    std::function<bool(REmpback &)> SaveLeaving;
    std::function<bool(REmpback &)> SaveReturn;
    std::function<bool(const REmpback &)> DeleteReturn;
    std::function<bool(const REmpback &)> CancelLeaving;
    std::function<bool(const REmpback &, REmpback &)> Prior;
    std::function<bool(const REmpback &, REmpback &)> Next;
    std::function<void(const REmpback &)> Print;
    std::function<bool(REmployee &)> PickEmployee;
};

class TDisbackEditFrm : public TWinFrm {
    Q_OBJECT
public:
    enum Face { LeavingEdit, LeavingView, ReturnEdit, ReturnView };

    explicit TDisbackEditFrm(const TDisbackOps &ops, QWidget *parent = nullptr);

    // A leaving of the employee from his current department and post.
    // Refused with a message for an employee who has left already.
    bool NewLeaving(const REmployee &employee);
    void EditLeaving(const REmpback &r);
    void ShowRecord(const REmpback &r);
    void SetCloseAfterSave(bool on) { m_closeAfterSave = on; }

    bool SaveLeavingClick();
    bool SaveReturnClick();
    void CancelClick();
    void ReturnClick();      // "复职": the return edit face
    void UndoClick();        // "撤消" in either view
    void EditClick();        // "修改" in either view
    void NewClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();

    Face CurrentFace() const;
    const REmpback &Record() const { return m_record; }
    QLabel *View(const QString &key) const { return m_views.value(key); }

    // Leaving edit face.
    TqxDateTimePicker *dtpDisdate1;
    TqxComboBox *cbxDistype1, *cbxDisman1;
    QPlainTextEdit *memDismarks1;
    // Return edit face.
    TqxDateTimePicker *dtpBackdate1;
    QLineEdit *edtBackDept1;
    QToolButton *btnBackDept1;
    TqxComboBox *cbxBackDuty1, *cbxBackman1;
    QPlainTextEdit *memBackmarks1;
    QPushButton *btnLeaveOk1, *btnLeaveCancel1, *btnBackOk1, *btnBackCancel1;
    QAction *actNew1, *actEdit1, *actReturn1, *actUndo1, *actPrior1, *actNext1, *actRefresh1, *actPrint1, *actExit1;
    QAction *actNew2, *actEdit2, *actUndo2, *actPrior2, *actNext2, *actRefresh2, *actPrint2, *actExit2;

private:
    QWidget *buildLeavingEdit();
    QWidget *buildReturnEdit();
    QWidget *buildView(bool withReturn);
    void fillViews();
    void fillLeavingEdit();
    void fillReturnEdit();
    void showFace(Face face);
    void afterSave();
    void pickBackDepartment();

    TDisbackOps m_ops;
    REmpback m_record;
    QStackedWidget *Faces1;
    QHash<QString, QLabel *> m_views;   // "<face>.<field>"
    QHash<QString, QLineEdit *> m_readOnly;
    bool m_closeAfterSave = false;
};
