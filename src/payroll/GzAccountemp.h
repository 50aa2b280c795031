#pragma once
// Which salary account set each employee belongs to (gz_accountemp, one row
// per employee, AccountId null for none): the assignment list over the
// current employees with the employee filter, saving the assignments, and
// the save of an employee from the payroll employee editor.

#include "data/RecordSet.h"
#include "payroll/GzAccounts.h"
#include "personnel/EmployeeRecords.h"
#include "personnel/EmployeeWhere.h"

#include <functional>

class TgzAccountempSet : public TQuerySet {
public:
    TgzAccountempSet();

    TEmployeeWhere *Where() { return &m_where; }
    // The account sets the AccountName column looks its names up in.
    TgzAccountSet *Accounts() { return &m_accounts; }

    // Every hired employee without an assignment row gets one (no account
    // set).  Joins an enclosing transaction.
    static void AddMissingAssignments();

    // The employees in service matching the filter: accountFilter above 0
    // keeps that account set's employees, 0 those without account set, any
    // value below 0 all.  Missing assignment rows are added first.
    int OpenAssignments(int accountFilter);
    // Sets the current row's account set (null: none) with its name.
    void SetAccountId(const QVariant &accountId);
    // Writes every row's account set in one transaction, reporting
    // OnProgress(total, position) after each row; at a failure nothing is
    // written and the error is raised.  The current row stays current.
    void SaveAssignments();
    std::function<void(int, int)> OnProgress;

    bool CurrentEmployee(REmployee &r);
    // Moves to the row of that employee, then one row back or forward
    // (staying at the ends), and reads that row's employee.
    bool PriorEmployee(int empId, REmployee &r);
    bool NextEmployee(int empId, REmployee &r);

    // Personal data, hire row and account set of an employee from the
    // payroll editor, in one transaction; each statement must write exactly
    // one row.  A new employee (Id 0) gets his key.  On failure everything
    // is undone and the text shown ("保存失败, 没有返回有效标志" or the
    // database error); the row of that employee is updated or appended on
    // success.
    bool SavePayrollEmployee(REmployee &r);
    // The full deletion of an employee; on success his row goes.
    bool DeletePayrollEmployee(int empId);
    // The employee's account set; 0 when he has no assignment row or none.
    static int AccountOfEmployee(int empId);
    // Whether his whole previous year's income here did not exceed 60,000
    // (the formulas' "[上年六万以下]"); false without an assignment row.
    static bool LowIncomeLastYear(int empId);
    // Sets it on his assignment row; false when he has none.
    static bool SetLowIncomeLastYear(int empId, bool low);

    TField *AccountIdFld() const { return m_accountId; }
    TField *AccountNameFld() const { return m_accountName; }
    TField *EmpIdFld() const { return m_empId; }
    TField *EmpNameFld() const { return m_empName; }

private:
    bool moveAndRead(int empId, bool forward, REmployee &r);
    void showEmployeeRow(const REmployee &r);

    TEmployeeWhere m_where;
    TgzAccountSet m_accounts;
    TField *m_accountId, *m_accountName, *m_empId, *m_empName;
};
