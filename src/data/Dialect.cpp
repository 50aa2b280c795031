/*
 * Produces SQL text for SQLite or PostgreSQL, chosen by m_engine: date literals and arithmetic,
 * transaction and key-lock statements, JSON row expansion, LIKE forms, identifier quoting and DDL
 * built from TableDef. None of these methods runs a statement; callers splice the returned text
 * into their own. Date-time values travel as canonical "yyyy-MM-dd HH:mm:ss" text, written by
 * canonicalDateTime and read back by parseDateTime, which tries a fast hand parser before slower
 * fallbacks. The switch-based methods return an empty string for an engine value outside their two
 * cases.
 */
#include "data/Dialect.h"

#include "data/Errors.h"

#include <QDateTime>
#include <QStringList>

namespace {
const QString kCanonicalFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Embedded single quotes are doubled: it's becomes 'it''s'.
QString sqlQuoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
} // namespace

// ============================================================================
// Date and time values
// ============================================================================

QString TDialect::canonicalDateTime(const QDateTime &dt)
{
    return dt.toString(kCanonicalFormat);
}

namespace {

// The canonical form read by hand: the format parser costs some ten
// microseconds a value, which a sheet of many rows feels.
QDateTime canonicalQuickly(const QString &t)
{
    // Only the exact 19-character form is read here; anything else is left to the slower parsers
    // in parseDateTime.
    if (t.size() != 19)
        return {};
    int parts[6] = {};
    static const int starts[6] = {0, 5, 8, 11, 14, 17};
    static const int lengths[6] = {4, 2, 2, 2, 2, 2};
    // Reads six digit groups at fixed offsets: year 0–3, month 5–6, day 8–9, hour 11–12, minute
    // 14–15 and second 17–18. Any non-digit in a group rejects the text.
    for (int p = 0; p < 6; ++p) {
        int v = 0;
        for (int k = starts[p]; k < starts[p] + lengths[p]; ++k) {
            const char16_t c = t.at(k).unicode();
            if (c < u'0' || c > u'9')
                return {};
            v = v * 10 + (c - u'0');
        }
        parts[p] = v;
    }
    // Separators are checked after the digits; a 'T' at offset 10 fails here and leaves ISO text
    // to the fallbacks.
    if (t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') || t.at(10) != QLatin1Char(' ')
        || t.at(13) != QLatin1Char(':') || t.at(16) != QLatin1Char(':'))
        return {};
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    // Out-of-range parts such as month 13 or hour 24 make QDate or QTime invalid, and the text is
    // rejected.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime TDialect::parseDateTime(const QString &text)
{
    // Surrounding whitespace is ignored; empty or blank text gives an invalid QDateTime.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Tries the fast reader, the canonical format parser, a bare date at midnight, then ISO 8601
    // with and without milliseconds; the first valid result wins.
    if (const QDateTime quick = canonicalQuickly(t); quick.isValid())
        return quick;
    QDateTime dt = QDateTime::fromString(t, kCanonicalFormat);
    if (dt.isValid())
        return dt;
    // Only 10-character text is tried as a plain date, which becomes midnight of that day.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

QString TDialect::DateLiteral(const QDate &date) const
{
    // A PostgreSQL date literal compared with a timestamp column means midnight of that day; the
    // SQLite form spells midnight out for text comparison.
    switch (m_engine) {
    case DbEngine::SQLite:
        // Text comparison against the canonical stored form: midnight spelled out.
        return sqlQuoted(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    case DbEngine::PostgreSQL:
        return sqlQuoted(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    return {};
}

QString TDialect::NowFunction() const
{
    switch (m_engine) {
    // Both forms give local time in whole seconds. SQLite returns the canonical text form;
    // localtimestamp(0) matches the timestamp(0) columns.
    case DbEngine::SQLite: return QStringLiteral("datetime('now','localtime')");
    case DbEngine::PostgreSQL: return QStringLiteral("localtimestamp(0)");
    }
    return {};
}

// ============================================================================
// Date arithmetic
// ============================================================================

QString TDialect::YearOf(const QString &e) const
{
    switch (m_engine) {
    // strftime returns text on SQLite; the cast makes both engines yield integers.
    case DbEngine::SQLite: return QStringLiteral("cast(strftime('%Y', %1) as integer)").arg(e);
    case DbEngine::PostgreSQL: return QStringLiteral("cast(extract(year from %1) as integer)").arg(e);
    }
    return {};
}

QString TDialect::MonthOf(const QString &e) const
{
    switch (m_engine) {
    case DbEngine::SQLite: return QStringLiteral("cast(strftime('%m', %1) as integer)").arg(e);
    case DbEngine::PostgreSQL: return QStringLiteral("cast(extract(month from %1) as integer)").arg(e);
    }
    return {};
}

QString TDialect::DayOf(const QString &e) const
{
    switch (m_engine) {
    case DbEngine::SQLite: return QStringLiteral("cast(strftime('%d', %1) as integer)").arg(e);
    case DbEngine::PostgreSQL: return QStringLiteral("cast(extract(day from %1) as integer)").arg(e);
    }
    return {};
}

QString TDialect::AgeExpr(const QString &dateExpr) const
{
    // Counts calendar years only: a date in December of last year gives 1 in January. The spaces
    // around it let it be spliced between words.
    return QStringLiteral(" (%1 - %2) ").arg(YearOf(NowFunction()), YearOf(dateExpr));
}

QString TDialect::DatePartArg(const QString &letter)
{
    // Trimmed and case-insensitive. Each spelling folds to one of three arguments, and any other
    // letter, such as "w", throws EError.
    const QString l = letter.trimmed().toLower();
    if (l == QLatin1String("yyyy") || l == QLatin1String("yy") || l == QLatin1String("year"))
        return QStringLiteral("yyyy");
    if (l == QLatin1String("m") || l == QLatin1String("mm") || l == QLatin1String("month"))
        return QStringLiteral("m");
    if (l == QLatin1String("d") || l == QLatin1String("dd") || l == QLatin1String("day"))
        return QStringLiteral("d");
    throw EError(QStringLiteral("不支持的日期间隔: %1").arg(letter));
}

QString TDialect::DateDiff(const QString &part, const QString &fromExpr, const QString &toExpr) const
{
    // The month count ignores the days: from November of one year to February of the next gives
    // (1) * 12 + 2 - 11 = 3.
    const QString p = DatePartArg(part);
    if (p == QLatin1String("yyyy"))
        return QStringLiteral("(%1 - %2)").arg(YearOf(toExpr), YearOf(fromExpr));
    if (p == QLatin1String("m"))
        return QStringLiteral("((%1 - %2) * 12 + %3 - %4)")
            .arg(YearOf(toExpr), YearOf(fromExpr), MonthOf(toExpr), MonthOf(fromExpr));
    // Day counts drop the times first: date() before julianday on SQLite, a cast to date on
    // PostgreSQL, where subtracting dates gives whole days. %2 is the end and %1 the start.
    switch (m_engine) {
    case DbEngine::SQLite:
        return QStringLiteral("cast(julianday(date(%2)) - julianday(date(%1)) as integer)").arg(fromExpr, toExpr);
    case DbEngine::PostgreSQL:
        return QStringLiteral("(cast(%2 as date) - cast(%1 as date))").arg(fromExpr, toExpr);
    }
    return {};
}

QString TDialect::DaysFromNow(const QString &dateExpr) const
{
    // SQLite: subtracting two date texts silently yields 0, hence julianday.
    switch (m_engine) {
    // Positive for a future date and negative for a past one. The result keeps fractional days
    // because times are not dropped; PostgreSQL divides epoch seconds by 86400.0.
    case DbEngine::SQLite:
        return QStringLiteral("(julianday(%1) - julianday('now','localtime'))").arg(dateExpr);
    case DbEngine::PostgreSQL:
        return QStringLiteral("(extract(epoch from (%1 - localtimestamp)) / 86400.0)").arg(dateExpr);
    }
    return {};
}

// ============================================================================
// Transactions and keys
// ============================================================================

QString TDialect::BeginTransactionSql() const
{
    // begin immediate takes SQLite's write lock at the start, so a second writer is stopped at
    // begin and not partway through.
    return m_engine == DbEngine::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin");
}

QString TDialect::KeyLockSql(const QString &table) const
{
    // Nothing is returned for SQLite, whose immediate transaction already keeps other writers out.
    // PostgreSQL's transaction-level advisory lock is released when the transaction ends.
    if (m_engine == DbEngine::SQLite)
        return {};
    return QStringLiteral("select pg_advisory_xact_lock(%1, %2)").arg(KeyLockSpace()).arg(KeyLockKey(table));
}

QString TDialect::JsonRows(const QString &param) const
{
    // Both forms yield one row per element of a JSON array in a column named value, which
    // PostgreSQL gets from the alias. There the parameter is cast so that text is accepted.
    if (m_engine == DbEngine::SQLite)
        return QStringLiteral("json_each(%1)").arg(param);
    return QStringLiteral("json_array_elements(cast(%1 as json)) as r(value)").arg(param);
}

QString TDialect::JsonText(int index) const
{
    // The index is a position inside each element, so every element is itself an array:
    // JsonText(2) reads its third item.
    if (m_engine == DbEngine::SQLite)
        return QStringLiteral("json_extract(value, '$[%1]')").arg(index);
    return QStringLiteral("(value->>%1)").arg(index);
}

QString TDialect::JsonInt(int index) const
{
    // On PostgreSQL ->> yields text, hence the cast; SQLite's json_extract already returns a JSON
    // number as an integer.
    if (m_engine == DbEngine::SQLite)
        return JsonText(index);
    return QStringLiteral("cast(value->>%1 as integer)").arg(index);
}

int TDialect::KeyLockSpace()
{
    return 0x42524F56;   // "BROV": keeps our locks apart from other programs' locks
}

int TDialect::KeyLockKey(const QString &table)
{
    // FNV-1a of the lower-case table name: the same on every workstation.
    quint32 h = 2166136261u;
    // Hashing the lower-case UTF-8 bytes gives names that differ only in case the same key. int(h)
    // reinterprets the result as signed, so values from 2^31 up become negative, which the int
    // argument of the lock accepts.
    for (const char c : table.toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return int(h);
}

// ============================================================================
// Statement forms
// ============================================================================

QString TDialect::LikeOp() const
{
    // ilike ignores case on PostgreSQL; SQLite's like already ignores case for ASCII letters by
    // default.
    return m_engine == DbEngine::PostgreSQL ? QStringLiteral("ilike") : QStringLiteral("like");
}

QString TDialect::LikeEscapeClause()
{
    // PostgreSQL reads '\' as one backslash (standard conforming strings).
    return QStringLiteral(" escape '\\'");
}

QString TDialect::EscapeLikeText(const QString &text)
{
    // Doubling each backslash makes it match literally under the escape clause.
    QString out = text;
    return out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QString TDialect::FirstRowOnly(const QString &select)
{
    // Both engines take LIMIT at the very end of a SELECT.
    return select.trimmed() + QStringLiteral(" limit 1");
}

QString TDialect::bracketIdentifier(const QString &name) const
{
    switch (m_engine) {
    // SQLite takes the name inside brackets as it stands; PostgreSQL gets the double-quoted form.
    case DbEngine::SQLite: return QLatin1Char('[') + name + QLatin1Char(']');
    case DbEngine::PostgreSQL: return quoteIdentifier(name);
    }
    return {};
}

QString TDialect::quoteIdentifier(const QString &name) const
{
    // PostgreSQL folds unquoted names to lower case; quoting in lower case keeps
    // reserved words usable and matches every unquoted reference.
    QString n = m_engine == DbEngine::PostgreSQL ? name.toLower() : name;
    // Embedded double quotes are doubled. On PostgreSQL, Order becomes "order".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// ============================================================================
// Types and DDL
// ============================================================================

QString TDialect::columnType(ColType type, int size) const
{
    const bool pg = m_engine == DbEngine::PostgreSQL;
    switch (type) {
    case ColType::Integer: return QStringLiteral("integer");
    // Text without a positive size becomes varchar(255); a size of 20 gives varchar(20).
    case ColType::Text: return QStringLiteral("varchar(%1)").arg(size > 0 ? size : 255);
    case ColType::Memo: return QStringLiteral("text");
    case ColType::Float: return pg ? QStringLiteral("double precision") : QStringLiteral("double");
    case ColType::DateTime: return pg ? QStringLiteral("timestamp(0)") : QStringLiteral("datetime");
    // A boolean is an integer 1/0; smallint on the server marks it as a flag.
    case ColType::Boolean: return pg ? QStringLiteral("smallint") : QStringLiteral("boolean");
    case ColType::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    }
    return {};
}

QString TDialect::columnDefinition(const ColumnDef &c) const
{
    QString def = quoteIdentifier(c.name) + QLatin1Char(' ') + columnType(c.type, c.size);
    // SQLite numbers an "integer" primary key by itself (the row id).
    if (c.autoNumber && m_engine == DbEngine::PostgreSQL)
        def += QStringLiteral(" generated by default as identity");
    // A PostgreSQL identity column is already not null, so the clause is left out there; on SQLite
    // not null is kept.
    if (c.notNull && !(c.autoNumber && m_engine == DbEngine::PostgreSQL))
        def += QStringLiteral(" not null");
    // The default is spliced in verbatim as an SQL expression, so a text default must carry its
    // own quotes.
    if (!c.defaultValue.isEmpty())
        def += QStringLiteral(" default ") + c.defaultValue;
    return def;
}

QStringList TDialect::createTableSql(const TableDef &t) const
{
    QStringList parts;
    for (const ColumnDef &c : t.columns)
        parts << columnDefinition(c);
    // Added as a table-level constraint. In SQLite, a single-column key on an "integer" column
    // still becomes the row id.
    if (!t.primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString &k : t.primaryKey)
            keys << quoteIdentifier(k);
        parts << QStringLiteral("primary key (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    QStringList out;
    // The list holds the create-table statement first, then one create-index statement per
    // IndexDef in list order.
    out << QStringLiteral("create table %1 (\n  %2\n)")
               .arg(quoteIdentifier(t.name), parts.join(QStringLiteral(",\n  ")));
    for (int i = 0; i < t.indexes.size(); ++i)
        out << createIndexSql(t, i);
    return out;
}

QString TDialect::createIndexSql(const TableDef &t, int index, bool ifNotExists) const
{
    const IndexDef &ix = t.indexes.at(index);
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << quoteIdentifier(c);
    // Indexes are named by position from 1: the second index of table emp is "ix_emp_2", so
    // reordering t.indexes renames them. ifNotExists lets the statement run on a database that may
    // already have the index.
    QString sql = QStringLiteral("create %1index %2%3 on %4 (%5)")
                      .arg(ix.unique ? QStringLiteral("unique ") : QString(),
                           ifNotExists ? QStringLiteral("if not exists ") : QString(),
                           quoteIdentifier(QStringLiteral("ix_%1_%2").arg(t.name).arg(index + 1)),
                           quoteIdentifier(t.name), cols.join(QStringLiteral(", ")));
    // The partial-index condition is spliced in verbatim.
    if (!ix.where.isEmpty())
        sql += QStringLiteral(" where ") + ix.where;
    return sql;
}

QString TDialect::dropTableSql(const QString &table) const
{
    return QStringLiteral("drop table %1").arg(quoteIdentifier(table));
}

QString TDialect::addColumnSql(const QString &table, const ColumnDef &column) const
{
    // Uses the same column definition as create table, so an added column gets the same type,
    // identity, not-null and default rules.
    return QStringLiteral("alter table %1 add column %2").arg(quoteIdentifier(table), columnDefinition(column));
}

QString TDialect::dropColumnSql(const QString &table, const QString &column) const
{
    return QStringLiteral("alter table %1 drop column %2").arg(quoteIdentifier(table), quoteIdentifier(column));
}

QString TDialect::listTablesSql() const
{
    switch (m_engine) {
    case DbEngine::SQLite:
        return QStringLiteral("select name from sqlite_master where type='table'");
    case DbEngine::PostgreSQL:
        // Lists only base tables of the current schema, leaving out views and other schemas.
        return QStringLiteral("select table_name from information_schema.tables "
                              "where table_schema = current_schema() and table_type = 'BASE TABLE'");
    }
    return {};
}
