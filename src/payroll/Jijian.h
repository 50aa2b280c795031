#pragma once
// Piece-rate records: which step an employee did how many times on a day,
// at the unit price the step had when the record was made; their query
// and the month as a grid of days per employee.

#include "data/RecordSet.h"

#include <QDate>
#include <QString>

struct RJijian {
    int Id = 0;
    QDate BizDate;
    int EmpId = 0;
    QString EmpName;
    int GongxuId = 0;
    QString GongxuName;
    int BizQty = 0;
    double Price = 0;
    QString Notes;
};

struct RJjEmp {
    int EmpId = 0;
    QString EmpName;
};

class TJijianWhere : public TCustomWhere {
public:
    TJijianWhere();
    TField *BizDate1Fld() const { return FieldByName(QStringLiteral("BizDate1")); }
    TField *BizDate2Fld() const { return FieldByName(QStringLiteral("BizDate2")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *DeptCodeFld() const { return FieldByName(QStringLiteral("DeptCode")); }
    TField *GongxuIdFld() const { return FieldByName(QStringLiteral("GongxuId")); }
    TField *FactureIdFld() const { return FieldByName(QStringLiteral("FactureId")); }
};

class TJijianSet : public TQuerySet {
public:
    TJijianSet();
    TJijianWhere *Where() { return &m_where; }
    // The records the filter selects, in Id order.
    int OpenRecords();
    RJijian GetRecord() const;
    // Inserts (Id 0 or less) or updates one record; the open list shows it.
    // A record without employee, date or step, with a quantity not above 0
    // or a negative price is refused with a message.  A record among the
    // open rows is updated with only what was changed since it was read,
    // over what other workstations stored meanwhile: their changes to other
    // fields reach r, where both changed a field the clerk is asked, and a
    // record deleted meanwhile is reported and not stored again.  Saves and
    // deletes leave their change history.
    bool SaveJijian(RJijian &r);
    bool DeleteJijian(int id);
    // The message a record is refused with; empty when it may be stored.
    static QString CheckRecord(const RJijian &r);

private:
    TJijianWhere m_where;
    TField *m_id, *m_bizDate, *m_empId, *m_empName, *m_gongxuId, *m_gongxuName, *m_qty, *m_price, *m_fund, *m_notes;
};

// The month as a grid: one row per employee, the amounts of each day in
// D1..D31 and their sum in Total.
class TjjDaily : public TQxClientDataSet {
public:
    TjjDaily();
    // Employees of the department and those below it (every employee with
    // a department for an empty code), each with his day sums of the month.
    void LoadDays(int year, int month, const QString &deptCode);
    RJjEmp GetEmp() const;
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    TField *DayFld(int day) const { return m_days[day - 1]; }
    TField *TotalFld() const { return m_total; }

private:
    TField *m_empId, *m_empCode, *m_empName, *m_total;
    TField *m_days[31];
    int m_year = 0, m_month = 0;
};
