#pragma once
// The employee list's glue: the callbacks the profile editor saves through,
// each updating only the cached columns its save wrote, so the list shows
// the change at once and keeps its cursor.  A callback given a record as
// the editor read it (read) hands it to the data class, which then writes
// only what was changed since.

#include "personnel/Employees.h"
#include "personnel/RecordLists.h"

class TEmployeeList : public TEmployeeSet {
public:
    TEmployeeList();

    // The editor for a new employee or the current one (installed by the
    // window as OnEdit); nothing when the list is empty.
    std::function<void(const REmployees &employee)> OnEdit;
    void New();
    void Edit();

    bool SaveEmployeeCallback(REmployee &r);
    bool SaveExtraFieldsCallback(const REmployee &r);
    bool SaveOtherInfoCallback(const REmployee &r);
    bool SaveHireInfoCallback(REmpjoin &r, const REmpjoin *read = nullptr);
    bool SaveSalaryInfoCallback(REmpjoin &r, const REmpjoin *read = nullptr);
    bool SaveLeavingCallback(REmpback &r, const REmpback *read = nullptr);
    bool CancelLeavingCallback(const REmpback &r);
    bool SaveTrialCallback(REmpTrial &r, const REmpTrial *read = nullptr);
    // Stores the transfer (which moves the employee), then shows in his row
    // the department and post he has now, so that a later save of the row
    // cannot put him back.
    bool SaveTransferCallback(RPostmove &r, const RPostmove *read = nullptr);
    // Puts the stored department and post of the employee into his row.
    void ShowPlacement(int empId);
    bool RemoveTrialCallback(const REmpTrial &r);
    // Asks "\r\n您确定要删除%s的所有信息吗?" with the name, deletes (right 10
    // checked there) and drops the cached row.
    bool DeleteEmployeeCallback(int empId, const QString &name);
    // Deletes without asking (the caller asked) and drops the cached row.
    bool RemoveEmployeeCallback(int empId);
    bool PriorCallback(int empId, REmployees &out) { return neighbour(empId, -1, out); }
    bool NextCallback(int empId, REmployees &out) { return neighbour(empId, 1, out); }

    bool PrintList();   // report group 1
    // Right 9, then the import window with an employee importer.
    bool Import();

private:
    // Edits the employee's cached row with fn; false when it is not cached.
    bool updateRow(int empId, const std::function<void()> &fn);
    bool neighbour(int empId, int step, REmployees &out);
};
