#pragma once
// "职员查找": the employee picker.  All employees the operator may see, a
// keyword search, the advanced search, and the current row handed back
// through the opener's callback.  It is the picker of employee lookup
// fields.

#include "toolkit/BaseWindows.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TDBGrid;
class TEmployeeList;
struct REmployee;

// Receives the chosen employee; true accepts (the picker closes with OK).
using TEmployeePick = std::function<bool(const REmployee &)>;

class TEmpPickFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TEmpPickFrm(QWidget *parent = nullptr);
    ~TEmpPickFrm() override;

    // The profile editor for a new employee saved into this picker's list
    // (installed by the editor's window; "新建" stays disabled without it).
    static std::function<void(TEmpPickFrm *)> NewEmployee;

    // Every employee the operator may see, the row of that id current (the
    // first when none matches).
    void Start(int empId);
    // "查找": the keyword alone.
    void Find();
    // "确定": nothing on an empty list; the callback decides when there is one.
    void Choose();
    void SetPick(const TEmployeePick &pick, bool okNeedsPick);
    TEmployeeList *List() const { return m_list; }

    QLineEdit *Edit1;
    QPushButton *btnFind1, *btnAdvanced1, *btnNew1, *OkBtn1, *CancelBtn1;
    TDBGrid *Grid1;

private:
    void advanced();

    TEmployeeList *m_list;
    TEmployeePick m_pick;
};

// Shows the picker with the row of the id current; on OK copies the current
// employee out and returns true.
bool SelectEmployee(int id, REmployee &out, QWidget *owner = nullptr);
// As SelectEmployee, but "确定" hands the employee to the callback (disabled
// without one); true when the picker closed with OK.
bool SelectEmployeeFor(int id, const TEmployeePick &pick, QWidget *owner = nullptr);
// Makes the picker the one of employee lookup fields.
void InstallEmployeePicker();
