#pragma once
// Probation: one emptrials row per employee, with the probation period, wage
// and plan, and the date he became a regular employee.

#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"

class TTrialWhere : public TCustomWhere {
public:
    TTrialWhere();
    TField *EmpIdFld() const { return m_empId; }
    TField *EmpCodeFld() const { return m_empCode; }
    TField *EmpNameFld() const { return m_empName; }
    TField *TryJobFld() const { return m_tryJob; }
    TField *TryDate1AFld() const { return m_tryDate1A; }
    TField *TryDate1BFld() const { return m_tryDate1B; }
    TField *TryDate2AFld() const { return m_tryDate2A; }
    TField *TryDate2BFld() const { return m_tryDate2B; }
    TField *TryWage1Fld() const { return m_tryWage1; }
    TField *TryWage2Fld() const { return m_tryWage2; }
    TField *TestDate1Fld() const { return m_testDate1; }
    TField *TestDate2Fld() const { return m_testDate2; }
    TField *TestmanFld() const { return m_testman; }

private:
    TField *m_empId, *m_empCode, *m_empName, *m_tryJob, *m_tryDate1A, *m_tryDate1B, *m_tryDate2A, *m_tryDate2B,
        *m_tryWage1, *m_tryWage2, *m_testDate1, *m_testDate2, *m_testman;
};

class TTrialSet : public TRecordSet {
public:
    TTrialSet();
    TTrialWhere *Where() { return &m_where; }

    int Search();
    // The current row; empty dates stay null.
    REmpTrial AsData() const;
    void SetAsData(const REmpTrial &r);

    // Updates the employee's probation row or inserts it; TryId becomes the
    // employee key on success.  Given the stored row as this window read it
    // (read, with its TryId), only what was changed since is written, over
    // what other workstations stored meanwhile (RowMerge): their changes to
    // other fields reach r, where both changed a field the clerk chooses,
    // and a row deleted meanwhile is reported and not stored again.
    static bool SaveTrial(REmpTrial &r, const REmpTrial *read = nullptr);
    static bool RemoveTrial(int empId);

private:
    TTrialWhere m_where;
};
