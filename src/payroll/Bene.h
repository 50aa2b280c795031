#pragma once
// Benefit distribution: benefit items, bills (a title, an item, a pay date,
// a department, a maker and a checker) with one detail row per employee,
// and the query over the details of many bills.  Only the maker may change
// or delete a bill, and only while it is not checked.

#include "personnel/Registers.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

struct RBeneItem {
    int Id = 0;
    QString Name;
    QString Note;
};

struct RBenepaydl {
    int dlId = 0;
    int MastId = 0;
    int EmpId = 0;
    int DeptId = 0;
    QString EmpName;
    QString DeptName;
    QString EmpSex;
    QVariant Joindate;
    QVariant Passdate;
    double Fund = 0;
    QString dlNote;
};
using RBenepaydls = QList<RBenepaydl>;

struct RBenepayBill {
    int Id = 0;
    QString Title;
    int ItemId = 0;
    QString ItemName;
    QVariant DeptId;   // null: no department
    QString DeptName;
    QDate Paydate;
    QString Billman;
    QString Checkman;
    QVariant BillTime;    // null or a date-time
    QVariant CheckTime;   // null while not checked
    QString Note;
    RBenepaydls Details;

    bool Checked() const { return CheckTime.isValid() && !CheckTime.isNull(); }
};

class TBeneItemSet : public TRegisterSet<RBeneItem> {
public:
    TBeneItemSet();
    static const TRegisterDef<RBeneItem> &Def();
    int OpenAll();
    int Search() { return OpenAll(); }
    RBeneItem GetRecord() const { return AsData(); }
    // Insert or update; on success the open rows show the item.
    bool SaveItem(RBeneItem &r);
    static bool Save(RBeneItem &r, const RBeneItem *read = nullptr);
    static bool DeleteItem(int id) { return RemoveKey(Def(), id); }
};

class TBenepayWhere : public TCustomWhere {
public:
    TBenepayWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *DeptIdFld() const { return FieldByName(QStringLiteral("DeptId")); }
    TField *DeptCodeFld() const { return FieldByName(QStringLiteral("DeptCode")); }
    TField *ItemIdFld() const { return FieldByName(QStringLiteral("ItemId")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *Paydate1Fld() const { return FieldByName(QStringLiteral("Paydate1")); }
    TField *Paydate2Fld() const { return FieldByName(QStringLiteral("Paydate2")); }
};

class TBenepaySet : public TRecordSet {
public:
    TBenepaySet();
    TBenepayWhere *Where() { return &m_where; }
    int OpenBills();
    // The bill with its details; false when it does not exist.
    static bool LoadBill(int id, RBenepayBill &r);
    // In one transaction: the master row (an existing one only by its maker
    // and while unchecked), the details left out deleted, every detail
    // inserted or updated.  A refusal shows its reason; nothing is written.
    // With the bill as the window read it (read), only what was changed
    // since is written over what other workstations stored meanwhile:
    // details removed here are deleted, details added elsewhere kept, their
    // changes to other fields reach r, where both changed a field the clerk
    // is asked, and a bill (or a detail changed here) deleted meanwhile is
    // reported and not stored again.  Saves and deletes leave their change
    // history (details added or removed as one row per bill).
    static bool SaveBill(RBenepayBill &r, const RBenepayBill *read = nullptr);
    // In one transaction, the details and the bill, by its maker while
    // unchecked; a refusal or an error shows its reason.
    static bool DeleteBill(const RBenepayBill &r);
    // Checks or unchecks; only the checker may uncheck.
    static bool ToggleCheck(RBenepayBill &r);
    // The bill into the open rows (its row, or one appended).
    void ShowBillRow(const RBenepayBill &r);
    int CurrentId() const;

protected:
    TBenepayWhere m_where;
};

// The details of one bill while it is edited (in memory).
class TBenepaydlSet : public TQxClientDataSet {
public:
    TBenepaydlSet();
    void LoadDetails(const RBenepaydls &details);
    RBenepaydls GetDetails();
    // Appends the detail unless the bill has one for the employee already;
    // true when appended.
    bool AddDetail(const RBenepaydl &d);
    bool HasEmployee(int empId) const;
};

class TBenepayDetails : public TQuerySet {
public:
    TBenepayDetails();
    TBenepayWhere *Where() { return &m_where; }
    int OpenDetails();

private:
    TBenepayWhere m_where;
};

// A new detail for an employee: his duty department, sex, join and
// probation test dates, amount 0.  False when the employee does not exist.
bool BenepayDetailFor(int empId, RBenepaydl &d);
// Employees for a bill: those of the department (and below; every one for
// an empty code) of the sex (any for empty), in service.
QList<int> BenepayEmployees(const QString &sex, const QString &deptCode);
