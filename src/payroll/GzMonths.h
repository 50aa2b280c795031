#pragma once
// Salary sheets ("工资表"): one row of gz_month per sheet, visible to an
// operator by his payroll rights; listing, navigation by creation order,
// header, lock, check and deletion.

#include "data/RecordSet.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

struct RGzMonth {
    int Id = 0;
    int YearX = 0;
    int MonthX = 0;
    QVariant DeptId;      // null for the whole company
    QString DeptCode;     // filled by the new-sheet dialog only
    QString DeptName;
    QString Title;
    QString Billman;
    QString Checkman;
    QDateTime BillTime;   // invalid: null
    QDateTime CheckTime;  // invalid: null
    bool Locked = false;
};

// What a new sheet received and whom it left out.
struct RGzCreateResult {
    int Rows = 0;               // employee-months made
    int SkippedExisting = 0;    // already paid in that year and month (any sheet)
    int SkippedNoAccount = 0;   // without a salary account set
    int Skipped() const { return SkippedExisting + SkippedNoAccount; }
};

class TgzMonthSet : public TQuerySet {
public:
    TgzMonthSet();

    // The sheets the logged-in operator may see (only sheet monthId when it
    // is above 0), newest year and month first.
    void OpenVisible(int monthId = 0);
    RGzMonth GetRecord() const;
    bool LocateMonth(const RGzMonth &r);

    // "sa", or a rights row with AllDepts set for the logged-in operator.
    static bool HasAllDepts();
    // " and (<alias>.DeptId in (...the operator's departments...))" with its
    // parameter added, or nothing for an operator who sees every sheet.
    static QString VisibleCondition(const QString &alias, TDBParameters &params);
    // The smallest employee Id with a row in a sheet the operator may see;
    // 0 when there is none.
    static int FirstVisibleEmployee();
    static bool LoadMonth(int id, RGzMonth &r);
    // Neighbours by Id (creation order) among the visible sheets; false,
    // leaving r unchanged, when there is none.
    static bool LastMonth(RGzMonth &r);
    static bool PriorMonth(int id, RGzMonth &r);
    static bool NextMonth(int id, RGzMonth &r);
    static RGzMonth PreviousYearMonth(const RGzMonth &r);

    // Title and department, with the server time as BillTime.
    static bool UpdateHeader(RGzMonth &r);
    // One history row of the sheet (a kind of ChangeHistory), in the open
    // transaction.
    static void RecordHistory(const QString &action, const RGzMonth &r, const QString &field,
                              const QString &before, const QString &after);
    static bool SetLocked(RGzMonth &r, bool locked);
    // The stored flag, not the record's.
    static bool IsLocked(const RGzMonth &r);
    // Checks an unchecked sheet (the operator and the server time) or
    // unchecks it; only its checker may uncheck it, anyone else gets
    // "您不是表格审核人,不能取消审核该表格" and nothing changes.
    static bool ToggleCheck(RGzMonth &r);
    static bool MonthExists(const RGzMonth &r);
    // The titles of the sheets of a year and month made for the same
    // department (deptId null or 0: the whole company), oldest first.
    static QStringList SheetTitles(int year, int month, const QVariant &deptId);
    // Whether the employee has an employee-month in that year and month, in
    // any sheet.
    static bool PaidInMonth(int year, int month, int empId);
    // Employees with more than one employee-month in one year and month (paid
    // twice), one line each: name, year, month and the sheets.  When there
    // are any the operator is shown them, and nothing is deleted; else a
    // database made before it receives the index that keeps one employee to
    // one row per sheet.  Run when the program has opened its database.
    static QStringList CheckDuplicatePayments();
    // A new sheet for the year and month, in one transaction: one
    // employee-month for every employee in service of the department
    // (DeptCode, else the code of DeptId; none: the whole company) and the
    // departments below it, with his department, duty, employment form, join
    // date and grades frozen, and one empty row in the salary table of his
    // account set.  Employees already paid in that year and month (in any
    // sheet) and employees without an account set are left out and counted;
    // when any were left out the operator is told how many.  The record
    // takes the new Id, maker and time.  Errors roll back and are raised.
    static RGzCreateResult CreateMonth(RGzMonth &r);
    // In one transaction, for every account set with items: each row of the
    // target sheet takes the stored item values of the same employee's row
    // in the source's year and month (any sheet, the earliest).  Only the
    // target sheet is written; the piece-rate wage, gross total and net pay
    // are not copied.  Returns the number of rows written.  The history
    // gets one row for the copy, naming the source month and the count.
    static int CopyMonthValues(const RGzMonth &source, const RGzMonth &target);
    // Its rows in every account set's table, its employee-months, then the
    // sheet; in a transaction of its own when ownTransaction is set.
    static void DeleteMonth(const RGzMonth &r, bool ownTransaction = true);
    // Every visible sheet, in one transaction.
    static void DeleteAllMonths();

private:
    static bool loadFrom(const QString &sql, const TDBParameters &params, RGzMonth &r);
    static RGzMonth fromFields(const TDataSet *ds);
};
