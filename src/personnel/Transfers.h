#pragma once
// Transfers between departments and posts.  Saving a transfer moves the
// employee to its department and post in the same transaction.

#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"

class TPostmoveWhere : public TCustomWhere {
public:
    TPostmoveWhere();
    TField *IdFld() const { return m_id; }
    TField *EmpIdFld() const { return m_empId; }
    TField *EmpCodeFld() const { return m_empCode; }
    TField *EmpNameFld() const { return m_empName; }
    TField *MoveDate1Fld() const { return m_moveDate1; }
    TField *MoveDate2Fld() const { return m_moveDate2; }
    TField *MoveTypeFld() const { return m_moveType; }
    TField *Dept1Fld() const { return m_dept1; }
    TField *Dept2Fld() const { return m_dept2; }
    TField *Duty1Fld() const { return m_duty1; }
    TField *Duty2Fld() const { return m_duty2; }
    TField *SanctionmanFld() const { return m_sanctionman; }
    TField *MoveReasonFld() const { return m_moveReason; }
    TField *MoveNoteFld() const { return m_moveNote; }

private:
    TField *m_id, *m_empId, *m_empCode, *m_empName, *m_moveDate1, *m_moveDate2, *m_moveType, *m_dept1, *m_dept2,
        *m_duty1, *m_duty2, *m_sanctionman, *m_moveReason, *m_moveNote;
};

inline const QString kPostmoveNotSaved = QStringLiteral("没有返回postmove的成功标记.");
inline const QString kEmpjoinNotMoved = QStringLiteral("更新empjoin失败, 没有返回成功的标志.");

class TPostmoveSet : public TRecordSet {
public:
    TPostmoveSet();
    TPostmoveWhere *Where() { return &m_where; }

    int Search();
    RPostmove AsData() const;
    void SetAsData(const RPostmove &r);
    TField *IdFld() const { return m_id; }

    // Stores the transfer and moves the employee, all or nothing; throws
    // EError (kPostmoveNotSaved, kEmpjoinNotMoved or the database error)
    // after rolling back.  A new transfer always moves the employee; an
    // edited one only when it is his latest (by date, then key).  A new key
    // is written back after the commit.  Given a stored transfer as this
    // window read it (read), only what was changed since is written, over
    // what other workstations stored meanwhile (RowMerge): their changes
    // reach r, where both changed a field the clerk chooses, the employee
    // moves by the transfer as merged, and a transfer deleted meanwhile is
    // reported (false) and not stored again.
    static bool SaveTransfer(RPostmove &r, const RPostmove *read = nullptr);
    // Deletes the transfer; the employee stays where he is.
    static bool Remove(int id);
    static bool Fetch(int id, int direction, RPostmove &out);

private:
    TPostmoveWhere m_where;
    TField *m_id;
};
