#pragma once
// Declarative description of every fixed table of the database.  One list
// drives the DDL for every engine (see TDialect::createTableSql) and the
// seed rows a new database starts with.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class ColType {
    Integer,   // 32-bit integer: keys, counts, small codes
    Text,      // short text with a size in characters (varchar)
    Memo,      // long text without a size
    Float,     // amounts, quantities, prices (double precision)
    DateTime,  // date or date-time, second precision
    Boolean,   // flag
    Blob       // binary: photographs, scanned documents, templates
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int size = 0;            // Text only: length in characters
    bool notNull = false;
    QString defaultValue;    // dialect-neutral literal ("0", "''"), empty for none
    bool autoNumber = false; // Integer key numbered by the database on insert

    static ColumnDef Make(const QString &n, ColType t, int size = 0)
    {
        ColumnDef c;
        c.name = n;
        c.type = t;
        c.size = size;
        return c;
    }
    static ColumnDef Int(const QString &n) { return Make(n, ColType::Integer); }
    static ColumnDef Text(const QString &n, int size) { return Make(n, ColType::Text, size); }
    static ColumnDef Memo(const QString &n) { return Make(n, ColType::Memo); }
    static ColumnDef Float(const QString &n) { return Make(n, ColType::Float); }
    static ColumnDef Date(const QString &n) { return Make(n, ColType::DateTime); }
    static ColumnDef Bool(const QString &n) { return Make(n, ColType::Boolean); }
    static ColumnDef Blob(const QString &n) { return Make(n, ColType::Blob); }

    ColumnDef required() const { ColumnDef c = *this; c.notNull = true; return c; }
    ColumnDef withDefault(const QString &v) const { ColumnDef c = *this; c.defaultValue = v; return c; }
    ColumnDef numbered() const { ColumnDef c = *this; c.autoNumber = true; c.notNull = true; return c; }
};

struct IndexDef {
    QStringList columns;
    bool unique = false;
    QString where;           // partial index condition, plain SQL common to all engines
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const;
};

struct SeedRow {
    QString table;
    QList<QPair<QString, QVariant>> values;
};

// Every fixed table, in creation order (tables referenced by others first).
const QList<TableDef> &FixedTables();
// The tables and columns added since the first databases were made: a
// database without them gets them when it is opened.
const QList<TableDef> &LaterTables();
const QList<QPair<QString, ColumnDef>> &LaterColumns();
// The rows every new database starts with.
const QList<SeedRow> &SeedRows();
// Lookup by name, case-insensitive; nullptr when the table is not fixed.
const TableDef *FindFixedTable(const QString &name);
// The length of a text column of a fixed table (case-insensitive names); 0
// for an unbounded or unknown column.
int FixedTextSize(const QString &table, const QString &column);
