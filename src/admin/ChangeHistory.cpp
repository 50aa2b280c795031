/*
 * Writes change-history rows. Record writes one row straight to the database. RecordFields and
 * TRowChange compare before and after values and pass each differing field to a TBatch: the
 * caller's batch, or a local one flushed before returning. TRowChange reads the stored row in its
 * constructor and again in Record. Binary columns become size text plus a SHA-1 digest, so a
 * picture replaced by one of the same size is still caught. Values are compared by their
 * ValueText, and a process-wide flag turns recording off in Record, TRowChange and TBatch::Add.
 */
#include "admin/ChangeHistory.h"

#include "admin/ChangeHistoryBatch.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSysInfo>

#include <charconv>
#include <cstdio>

namespace ChangeHistory {

namespace {
// Process-wide switch, read by Record, the TRowChange constructor and Record, and TBatch::Add
// through Enabled(); it starts on.
bool gEnabled = true;
}

QString Fitted(const QString &column, const QString &text)
{
    // A size of zero or below is taken as unlimited and the text passes whole; with a size of 50,
    // a 60-character login keeps its first 50 characters.
    const int size = FixedTextSize(kTable, column);
    return size > 0 && text.size() > size ? text.left(size) : text;
}

QStringList Kinds()
{
    return {kAdd, kEdit, kDelete, kLock, kUnlock, kCheck, kUncheck, kImport, kRestore, kClear, kLogin, kLoginFailed};
}

void Record(const RChange &change)
{
    Record(change, gOperator.LoginId);
}

void Record(const RChange &change, const QString &loginId)
{
    // Checked here as well as by callers, so direct calls also write nothing while recording is
    // off.
    if (!gEnabled)
        return;
    // The first value is the dialect's now expression placed into the text, so the time is the
    // database's; every other value is bound, in kColumns' order after ChangedAt.
    const QString sql = QStringLiteral(
        "insert into %1 (%2) values (%3, :LoginId, :Workstation, :Action, :TableName, :RecordKey, :EmpId, "
        ":FieldName, :OldValue, :NewValue, :MonthText)").arg(kTable, kColumns, gDatabase->NowFunction());
    // An EmpId of zero or below binds a typed null integer, so the row concerns no employee; only
    // the short text columns are cut, while OldValue, NewValue and Action go whole.
    gDatabase->ExecSQL(sql, {
        DBParam(QStringLiteral("LoginId"), Fitted(QStringLiteral("LoginId"), loginId)),
        DBParam(QStringLiteral("Workstation"), Fitted(QStringLiteral("Workstation"), Workstation())),
        DBParam(QStringLiteral("Action"), change.Action),
        DBParam(QStringLiteral("TableName"), Fitted(QStringLiteral("TableName"), change.Table)),
        DBParam(QStringLiteral("RecordKey"), Fitted(QStringLiteral("RecordKey"), change.Key)),
        DBParam(QStringLiteral("EmpId"), change.EmpId > 0 ? QVariant(change.EmpId) : QVariant(QMetaType(QMetaType::Int))),
        DBParam(QStringLiteral("FieldName"), Fitted(QStringLiteral("FieldName"), change.Field)),
        DBParam(QStringLiteral("OldValue"), change.OldValue),
        DBParam(QStringLiteral("NewValue"), change.NewValue),
        DBParam(QStringLiteral("MonthText"), change.Month),
    });
}

// Each field of after is matched in before by case-insensitive name with a linear scan; a missing
// name compares as an invalid QVariant, whose text is empty. Because texts are compared, an int 5
// and a string "5" are unchanged, and a field only in before is never seen. For example, after
// {Tel:"123"} with before {tel:"120"} adds one row from "120" to "123" and returns 1.
int RecordFields(const QString &action, const QString &table, const QString &key, int empId,
                 const TFieldValues &before, const TFieldValues &after, const QString &month, TBatch *into)
{
    TBatch own;
    // Without a caller batch, rows gather in own and the Flush below writes them before returning;
    // with one, the caller flushes.
    TBatch &batch = into ? *into : own;
    int written = 0;
    for (const auto &[field, value] : after) {
        QVariant old;
        for (const auto &[name, was] : before) {
            if (name.compare(field, Qt::CaseInsensitive) == 0) {
                old = was;
                break;
            }
        }
        const QString oldText = ValueText(old);
        const QString newText = ValueText(value);
        // Equal texts leave no row; this also drops a change between null and an empty string,
        // since both show as empty.
        if (oldText == newText)
            continue;
        batch.Add(RChange{action, table, key, empId, field, oldText, newText, month});
        ++written;
    }
    if (!into)
        own.Flush();
    return written;
}

TRowChange::TRowChange(const QString &table, const QString &keyColumn, const QVariant &key, int empId)
    : m_table(table), m_keyColumn(keyColumn), m_key(key), m_empId(empId)
{
    // The row is read now, before the change runs, unless recording is off or the key is null or
    // the text "0". In those cases m_before stays empty and Record treats the row as added.
    if (gEnabled && !key.isNull() && key.toString() != QLatin1String("0"))
        m_before = read(&m_beforeDigests);
}

// An unknown table yields an empty list, which recordInto treats as no row. All columns are
// selected in schema order, found by the quoted key column, and only the first row returned is
// used. Values are normalised so before and after compare alike.
TFieldValues TRowChange::read(QHash<QString, QByteArray> *digests) const
{
    const TableDef *def = FindFixedTable(m_table);
    if (!def)
        return {};
    const TDialect &dialect = gDatabase->Dialect();
    QStringList columns;
    QList<const ColumnDef *> read;
    for (const ColumnDef &c : def->columns) {
        columns << dialect.quoteIdentifier(c.name);
        read << &c;
    }
    const QVariantList row = gDatabase->FirstRow(QStringLiteral("select %1 from %2 where %3=:Key")
                                                     .arg(columns.join(QStringLiteral(", ")), dialect.quoteIdentifier(def->name),
                                                          dialect.quoteIdentifier(m_keyColumn)),
                                                 {DBParam(QStringLiteral("Key"), m_key)});
    TFieldValues values;
    if (!row.isEmpty()) {
        for (int i = 0; i < read.size(); ++i) {
            // row.value gives an invalid QVariant if the result has fewer columns than the schema.
            QVariant v = row.value(i);
            if (read.at(i)->type == ColType::Blob) {
                // Only the size is shown; the digest tells a replaced
                // picture of the same size.
                const QByteArray bytes = v.toByteArray();
                // An empty picture counts as no value and keeps no digest, so a cleared picture
                // compares as null.
                if (v.isNull() || bytes.isEmpty()) {
                    v = QVariant();
                } else {
                    digests->insert(read.at(i)->name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
                    v = ValueText(bytes);
                }
            } else if (read.at(i)->type == ColType::Boolean && !v.isNull())
                v = v.toInt() != 0;
            else if (read.at(i)->type == ColType::DateTime && !v.isNull() && v.metaType().id() == QMetaType::QString)
                v = TDialect::parseDateTime(v.toString());
            values << qMakePair(read.at(i)->name, v);
        }
    }
    return values;
}

int TRowChange::Record(const QString &month, TBatch *into)
{
    // Off: nothing written and 0 returned; otherwise the same own-or-caller batch rule as
    // RecordFields.
    if (!gEnabled)
        return 0;
    TBatch own;
    TBatch &batch = into ? *into : own;
    const int n = recordInto(month, batch);
    if (!into)
        own.Flush();
    return n;
}

int TRowChange::recordInto(const QString &month, TBatch &batch)
{
    QHash<QString, QByteArray> afterDigests;
    // Read again after the change, in the same transaction, so after holds the change itself.
    const TFieldValues after = read(&afterDigests);
    // An employee not given is taken from the row's EmpId column (after, or before when the row is
    // gone); for the employee table the key itself is the employee. For example, a deleted
    // contracts row with EmpId 12 records 12.
    if (m_empId == 0) {
        const TFieldValues &row = after.isEmpty() ? m_before : after;
        for (const auto &[name, value] : row) {
            if (name.compare(QLatin1String("EmpId"), Qt::CaseInsensitive) == 0)
                m_empId = value.toInt();
        }
        if (m_table.compare(QLatin1String("employee"), Qt::CaseInsensitive) == 0)
            m_empId = m_key.toInt();
    }
    QString action = kEdit;
    // With no row on either side there is nothing to record.
    if (m_before.isEmpty() && after.isEmpty())
        return 0;
    if (m_before.isEmpty())
        action = kAdd;
    else if (after.isEmpty())
        action = kDelete;
    // Drops the key column, and on add or delete the EmpId column, then renames each field to its
    // caption by lower-case name; applied to both sides so RecordFields matches them under the
    // same names.
    auto shown = [&](const TFieldValues &values) {
        TFieldValues out;
        for (const auto &[name, value] : values) {
            if (name.compare(m_keyColumn, Qt::CaseInsensitive) == 0)
                continue;
            // The employee a new or removed record belongs to is the row's
            // own column; a record moved to another employee shows it.
            if (action != kEdit && name.compare(QLatin1String("EmpId"), Qt::CaseInsensitive) == 0)
                continue;
            out << qMakePair(m_captions.value(name.toLower(), name), value);
        }
        return out;
    };
    // Each shown field of before is compared with null, so only fields that had non-empty text
    // leave a row. When none did, one row without a field stands for the deletion, hence at least
    // 1.
    if (action == kDelete) {
        // Every field that had a value, to nothing.
        TFieldValues cleared;
        for (const auto &[name, value] : shown(m_before))
            cleared << qMakePair(name, QVariant());
        const int n = RecordFields(action, m_table, m_key.toString(), m_empId, shown(m_before), cleared, month, &batch);
        if (n == 0)
            batch.Add(RChange{action, m_table, m_key.toString(), m_empId, QString(), QString(), QString(), month});
        return qMax(n, 1);
    }
    // For an add m_before is empty, so each field of after with a value gives a row.
    int n = RecordFields(action, m_table, m_key.toString(), m_empId, shown(m_before), shown(after), month, &batch);
    // A picture replaced by one of the same size: the sizes alone do not
    // show it.
    for (auto it = afterDigests.cbegin(); action == kEdit && it != afterDigests.cend(); ++it) {
        const QByteArray was = m_beforeDigests.value(it.key());
        if (was.isEmpty() || was == it.value())
            continue;
        QString size;
        // after and m_before keep column names, not captions, so they are searched with the
        // digest's key directly.
        for (const auto &[name, value] : after) {
            if (name == it.key())
                size = value.toString();
        }
        QString oldSize;
        for (const auto &[name, value] : m_before) {
            if (name == it.key())
                oldSize = value.toString();
        }
        // A size change already gave a row through RecordFields; only an equal size needs this
        // row, whose old and new values are the same size text.
        if (oldSize != size)
            continue;   // recorded above
        batch.Add(RChange{action, m_table, m_key.toString(), m_empId, m_captions.value(it.key().toLower(), it.key()),
                                      oldSize, size, month});
        ++n;
    }
    // An added row whose fields all lack a value still leaves one row for the record.
    if (n == 0 && action == kAdd) {
        batch.Add(RChange{action, m_table, m_key.toString(), m_empId, QString(), QString(), QString(), month});
        return 1;
    }
    return n;
}

void RecordAll(std::vector<TRowChange> &changes)
{
    // All changes share one batch, so the rows of several records are written together and flushed
    // once at the end.
    TBatch batch;
    for (TRowChange &change : changes)
        change.Record(QString(), &batch);
    batch.Flush();
}

QString ValueText(const QVariant &value)
{
    // Invalid and null both become empty text, the same as an empty string.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows only its date, so it compares equal to a plain
        // date of that day.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // 15 significant digits, as "%.15g" writes them.
        const double d = value.toDouble();
        // Returned directly because -0.0 would otherwise print as "-0".
        if (d == 0)
            return QStringLiteral("0");
        char text[32];
        // General format with precision 15 drops trailing zeros: 2.50 gives "2.5", and 0.1+0.2
        // gives "0.3".
        const auto end = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15).ptr;
        return QString::fromLatin1(text, end - text);
    }
    case QMetaType::QByteArray:
        // Binary values show only their byte count, never their content.
        return QStringLiteral("(%1 字节)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

QString MonthText(int year, int month)
{
    char text[24];
    // The year is padded to four digits and the month to two: 2024 and 3 give "2024-03".
    const int length = std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return QString::fromLatin1(text, length);
}

QString Workstation()
{
    // Looked up once per process; a later host rename is not seen.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void SetEnabled(bool enabled) { gEnabled = enabled; }
bool Enabled() { return gEnabled; }

}
