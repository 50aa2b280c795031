#pragma once
// Everything in which the two database engines differ, in one place.
// SQLite is the embedded engine (one file, one workstation); PostgreSQL is the
// server that several workstations share.  No SQL text elsewhere branches on
// the engine: it asks one of these helpers instead.

#include "data/Schema.h"

#include <QDate>
#include <QString>

enum class DbEngine { SQLite, PostgreSQL };

class TDialect {
public:
    explicit TDialect(DbEngine engine = DbEngine::SQLite) : m_engine(engine) {}
    DbEngine engine() const { return m_engine; }
    bool isServer() const { return m_engine == DbEngine::PostgreSQL; }

    // ---- Date and time values -------------------------------------------------
    // Dates are stored with second precision.  SQLite keeps them as text in the
    // canonical form below (so that text order is date order); PostgreSQL as
    // timestamp(0).  A date literal stands for midnight of that day on both.
    static QString canonicalDateTime(const QDateTime &dt);   // 'yyyy-MM-dd HH:mm:ss'
    static QDateTime parseDateTime(const QString &text);      // canonical, ISO or date only
    QString DateLiteral(const QDate &date) const;
    // The workstation's current local date and time.
    QString NowFunction() const;

    // ---- Date arithmetic ------------------------------------------------------
    // Whole years from the date expression to today, counted at year boundaries
    // (a person born on 31 December is one year old on 1 January).  The blanks
    // around the expression are part of the result.
    QString AgeExpr(const QString &dateExpr) const;
    // Normalises an interval letter ("yyyy", "m", "d") for DateDiff.
    static QString DatePartArg(const QString &letter);
    // Number of year, month or day boundaries between two date expressions
    // (to minus from); part as returned by DatePartArg.
    QString DateDiff(const QString &part, const QString &fromExpr, const QString &toExpr) const;
    // Days (with fraction) from now until the date expression: negative when
    // the date lies in the past.  Replaces "column - Now".
    QString DaysFromNow(const QString &dateExpr) const;
    QString YearOf(const QString &dateExpr) const;
    QString MonthOf(const QString &dateExpr) const;
    QString DayOf(const QString &dateExpr) const;

    // ---- Statement forms ------------------------------------------------------
    // Case-insensitive LIKE: SQLite's LIKE already ignores case for ASCII,
    // PostgreSQL needs ILIKE.
    QString LikeOp() const;
    // The escape clause every LIKE of a typed text carries, so that "\\" in
    // the text is a backslash on both engines (PostgreSQL treats "\\" as its
    // escape by default, SQLite has none).  The text goes through
    // EscapeLikeText first; "%" and "_" stay wildcards.
    static QString LikeEscapeClause();
    static QString EscapeLikeText(const QString &text);

    // ---- Transactions and keys ------------------------------------------------
    // How a transaction begins.  SQLite: "begin immediate", which takes the
    // write lock at once and waits for it (busy timeout); a deferred
    // transaction that read first cannot upgrade its lock while another
    // connection writes and fails at once with "database is locked".
    // PostgreSQL: a plain "begin".
    QString BeginTransactionSql() const;
    // Serialises new keys of one table until the transaction ends, so that
    // "largest key plus one" is never read by two workstations at once.
    // PostgreSQL: a transaction-scoped advisory lock on (KeyLockSpace,
    // KeyLockKey of the table), both numbers computed here; SQLite: empty,
    // the write lock of "begin immediate" already serialises writers.
    QString KeyLockSql(const QString &table) const;
    static int KeyLockSpace();
    static int KeyLockKey(const QString &table);
    // First row only ("select top 1" elsewhere): appends a LIMIT clause.
    static QString FirstRowOnly(const QString &select);
    // Many rows bound as one value: a JSON array of arrays, read as a table
    // (a bulk insert ... select binds one value, not one per cell).
    // JsonRows(":Rows") is the from-clause; JsonText(i) and JsonInt(i) are
    // the i'th value of its row (NULL for a JSON null).
    QString JsonRows(const QString &param) const;
    QString JsonText(int index) const;
    QString JsonInt(int index) const;
    // An identifier written in brackets ([Note], [Password]): SQLite accepts the
    // brackets; PostgreSQL takes it double-quoted in lower case, which is how
    // the DDL creates every column.
    QString bracketIdentifier(const QString &name) const;
    // Quoted identifier for DDL.
    QString quoteIdentifier(const QString &name) const;

    // ---- Types and DDL --------------------------------------------------------
    // Booleans are stored as integers 1/0 on both engines so that arithmetic
    // on flags (abs(Flag)=1, Flag<>0) reads the same everywhere.
    QString columnType(ColType type, int size) const;
    QString columnDefinition(const ColumnDef &column) const;
    QStringList createTableSql(const TableDef &table) const;
    // The index'th index of a fixed table (0-based); with ifNotExists it
    // leaves an index of that name alone (for databases made before it).
    QString createIndexSql(const TableDef &table, int index, bool ifNotExists = false) const;
    QString dropTableSql(const QString &table) const;
    QString addColumnSql(const QString &table, const ColumnDef &column) const;
    QString dropColumnSql(const QString &table, const QString &column) const;
    // Lists the user tables of the current database (one column, lower case on PostgreSQL).
    QString listTablesSql() const;

private:
    DbEngine m_engine;
};
