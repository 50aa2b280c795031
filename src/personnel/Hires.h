#pragma once
// Hire records: the hire columns of an employee's employment row, shown
// with his application (the hire view exists only for applicants).

#include "admin/RowMerge.h"
#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"

class TEmpjoinSet : public TQuerySet {
public:
    TEmpjoinSet();

    void OpenHire(int empId);
    REmpjoin AsData() const;
    // Writes the hire columns (update when the row's Id is not 0, else
    // insert), then posts the cached row and returns it in the record; on
    // failure the row edit is cancelled.  An Id not in the cache shows
    // "没有定位到%d".  An update writes only what was changed since the
    // cached row was read, over what other workstations stored meanwhile
    // (RowMerge); a row deleted meanwhile is reported and not stored again.
    bool SaveHire(REmpjoin &r);
    static bool SaveHireOf(REmpjoin &r);
    // Deletes the employee's employment row (right 39).
    static bool RemoveHire(const REmpjoin &r);
    static bool Fetch(int empId, int direction, REmpjoin &out);
    // An employee's employment row with its hire and pay data, whether he
    // came through an application or not; false when he has none.
    static bool ReadJoining(int empId, REmpjoin &out);
    // The hire columns of an employment row as a merged save writes them;
    // with the hire type too when withType.
    static QList<RowMerge::TColumn<REmpjoin>> HireColumns(bool withType);
};
