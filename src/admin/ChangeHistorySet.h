#pragma once
// The change history as a list: the rows of a time range, operator,
// employee, kind, table or record, newest first, with the employee's name.
// The list is read only: nothing in the program changes a history row.

#include "data/RecordSet.h"

#include <QDate>
#include <QString>

struct RChangeFilter {
    QDate From;            // null: from the first row
    QDate To;              // null: to the last (the whole day counts)
    QString LoginId;       // empty: any operator
    int EmpId = 0;         // 0: any employee
    QString Action;        // empty: any kind
    QString Table;         // empty: any table
    QString RecordKey;     // empty: any record (only with Table)
    QString Month;         // "yyyy-MM", empty: any month
};

// One history row, whole (what the detail view shows).
struct RChangeRow {
    int Id = 0;
    QDateTime ChangedAt;
    QString LoginId;
    QString Workstation;
    QString Action;
    QString Table;
    QString RecordKey;
    int EmpId = 0;
    QString EmpName;
    QString Field;
    QString OldValue;
    QString NewValue;
    QString Month;
};

class TChangeHistorySet : public TRecordSet {
public:
    TChangeHistorySet();
    // Reads the rows the filter names (every condition a bound value);
    // returns how many.
    int OpenFiltered(const RChangeFilter &filter);
    RChangeRow CurrentRow() const;
    // Operators and tables that occur in the history, sorted (the filter's
    // choices).
    static QStringList Operators();
    static QStringList Tables();

    // A caption of a table for the list ("employee" -> "员工"); the table's
    // own name where it has none.
    static QString TableCaption(const QString &table);
};
