#pragma once
// The leavings list: every leaving with its return, if any; cancelling a
// return; and navigation for the leaving and return dialogs.

#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"

class TEmpbackWhere : public TCustomWhere {
public:
    TEmpbackWhere();
    TField *JoutIdFld() const { return m_joutId; }
    TField *DisDate1Fld() const { return m_disDate1; }
    TField *DisDate2Fld() const { return m_disDate2; }
    TField *BackDate1Fld() const { return m_backDate1; }
    TField *BackDate2Fld() const { return m_backDate2; }
    TField *BackmanFld() const { return m_backman; }
    TField *BackmarksFld() const { return m_backmarks; }

private:
    TField *m_joutId, *m_disDate1, *m_disDate2, *m_backDate1, *m_backDate2, *m_backman, *m_backmarks;
};

class TEmpbackSet : public TRecordSet {
public:
    TEmpbackSet();
    TEmpbackWhere *Where() { return &m_where; }

    int Search();
    REmpback AsData() const;
    void SetAsData(const REmpback &r);

    // Deletes the return and links the employee to the leaving again; true
    // only when both writes hit one row (else nothing changes).  Without
    // right 23 the operator is told so and nothing changes.
    static bool CancelReturn(const REmpback &r);
    // False, after "\r%s已于yyyy年M月d日离职,不能删除.\t", when the employee
    // has left again since the return.
    static bool CanCancelReturn(const REmpback &r);
    // This (0), the next (1) or the previous (2) leaving, with or without a
    // return; true when found.
    static bool Fetch(int joutId, int direction, REmpback &out);

    TField *JoutIdFld() const { return m_id; }

private:
    TEmpbackWhere m_where;
    TField *m_id;
};
