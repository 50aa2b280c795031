#pragma once
// Salary totals over the stored employee-months: gross totals per calendar
// month (by employee, department or account set) and the number items of
// one account set over a period (by department, employment form or
// employee).  Each is summed by the database in one grouped statement and
// spread over the output rows here.

#include "data/RecordSet.h"
#include "payroll/GzAccounts.h"

#include <QList>
#include <QString>
#include <QVariant>

// A rounded sum: empty for 0, otherwise the sum rounded to two decimals.
QVariant GzRoundedSum(double sum);

class TgzTotalByMonthSet : public TQxClientDataSet {
public:
    TgzTotalByMonthSet();

    // Each clears and refills the rows; a year of 0 or less is no bound.
    // ByEmployee: every hired employee (also those who left) by code.
    // ByDepartment: every department by code, with the employee-months of
    // the departments below it (by the department frozen in each month).
    // ByAccount: every account set by Id.
    void ByEmployee(int yearFrom, int yearTo);
    void ByDepartment(int yearFrom, int yearTo);
    void ByAccount(int yearFrom, int yearTo);

    TField *ItemIdFld() const { return m_itemId; }
    TField *ItemNameFld() const { return m_itemName; }
    TField *MonthFld(int month) const { return m_months.at(month - 1); }   // 1..12
    TField *TotFld() const { return m_tot; }

private:
    void begin();
    void end();
    // Appends one row from per-month raw sums (index 0 unused).
    void addRow(const QVariant &id, const QString &name, const double (&sums)[13]);

    TField *m_itemId;
    TField *m_itemName;
    QList<TField *> m_months;
    TField *m_tot;
};

class TgzTotalByItemSet : public TQxClientDataSet {
public:
    // Opens the account set's items: one column per number item.
    explicit TgzTotalByItemSet(const RgzAccount &account);

    const RgzAccount &Acount() const { return m_account; }

    // Each clears and refills the rows.  Bounds of 0 or less and an empty
    // department code are no condition; months are compared by number only,
    // so 2011-2012 with months 3-5 covers March to May of both years.
    // ByDepartment: every department in tree order with its full name; the
    // item columns add up this account set's rows, Amount and Renchi every
    // employee-month of the department and those below it.
    void ByDepartment(int yearFrom, int monthFrom, int yearTo, int monthTo);
    // One row per employment form, numbered 1, 2, ...; a department code
    // keeps the employee-months whose frozen department lies in it.
    void ByEmployType(int yearFrom, int monthFrom, const QString &deptCode, int yearTo, int monthTo);
    // Every hired employee by code (a department code keeps those whose
    // current department lies in it); employees without salary rows keep
    // empty columns.
    void ByEmployee(int yearFrom, int monthFrom, const QString &deptCode, int yearTo, int monthTo);

    TField *ObjectIdFld() const { return m_objectId; }
    TField *ObjectNameFld() const { return m_objectName; }
    TField *AmountFld() const { return m_amount; }
    TField *RenchiFld() const { return m_renchi; }
    // The column of an item (nullptr for a text item or an unknown Id).
    TField *ItemFld(int itemId) const;
    QList<int> ItemIds() const { return m_itemIds; }

private:
    struct Group;
    QString sumsList() const;
    QList<Group> readGroups(QSqlQuery &q, int keyColumns) const;
    void begin();
    void end();

    RgzAccount m_account;
    QList<int> m_itemIds;
    QList<TField *> m_items;
    TField *m_objectId;
    TField *m_objectName;
    TField *m_amount;
    TField *m_renchi;
};
