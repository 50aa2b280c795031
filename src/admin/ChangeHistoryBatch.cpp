/*
 * Gathers history rows and writes them as one JSON array bound to a single parameter, which the
 * dialect's JSON functions unpack into the rows of an insert-select. Add writes a full statement
 * as soon as 500 rows are gathered. Flush writes the rest in chunks of at most 500. Login,
 * workstation and time are shared by every row of one statement.
 */
#include "admin/ChangeHistoryBatch.h"

#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace ChangeHistory {

namespace {
// Rows per statement.
constexpr qsizetype kRowsPerStatement = 500;

// A text cut to the size of its column.
QString cut(const QString &text, int size)
{
    return size > 0 && text.size() > size ? text.left(size) : text;
}
}

void TBatch::Add(const RChange &change)
{
    if (!Enabled())
        return;
    m_rows << change;
    if (m_rows.size() >= kRowsPerStatement)
        write(kRowsPerStatement);
}

void TBatch::Flush()
{
    while (!m_rows.isEmpty())
        write(qMin(m_rows.size(), kRowsPerStatement));
}

void TBatch::write(qsizetype count)
{
    // Sizes are looked up once per process; each row's table, key and field are cut to them here,
    // as Fitted does for a single row.
    static const int tableSize = FixedTextSize(kTable, QStringLiteral("TableName"));
    static const int keySize = FixedTextSize(kTable, QStringLiteral("RecordKey"));
    static const int fieldSize = FixedTextSize(kTable, QStringLiteral("FieldName"));
    // The rows go as one value: binding a value per cell costs more than
    // the insert itself.
    QJsonArray rows;
    for (qsizetype i = 0; i < count; ++i) {
        const RChange &c = m_rows.at(i);
        rows.append(QJsonArray{c.Action, cut(c.Table, tableSize), cut(c.Key, keySize),
                               c.EmpId > 0 ? QJsonValue(c.EmpId) : QJsonValue(), cut(c.Field, fieldSize), c.OldValue,
                               c.NewValue, c.Month});
    }
    const TDialect &d = gDatabase->Dialect();
    static QHash<int, QString> texts;   // per engine
    // The statement depends only on the engine, so it is built once per engine and reused. JSON
    // positions 0 to 7 are Action, TableName, RecordKey, EmpId, FieldName, OldValue, NewValue and
    // MonthText, following kColumns after ChangedAt, LoginId and Workstation.
    QString &sql = texts[int(d.engine())];
    if (sql.isEmpty()) {
        sql = QStringLiteral("insert into %1 (%2) select %3, :LoginId, :Workstation, %4, %5, %6, %7, %8, %9, %10, %11 from %12")
                  .arg(kTable, kColumns, d.NowFunction(), d.JsonText(0), d.JsonText(1), d.JsonText(2), d.JsonInt(3),
                       d.JsonText(4), d.JsonText(5))
                  .arg(d.JsonText(6), d.JsonText(7), d.JsonRows(QStringLiteral(":Rows")));
    }
    gDatabase->ExecSQL(sql, {DBParam(QStringLiteral("LoginId"), Fitted(QStringLiteral("LoginId"), gOperator.LoginId)),
                             DBParam(QStringLiteral("Workstation"), Fitted(QStringLiteral("Workstation"), Workstation())),
                             DBParam(QStringLiteral("Rows"),
                                     QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)))});
    // Rows are removed only once ExecSQL has returned; when it throws, they stay gathered for
    // Discard.
    m_rows.remove(0, count);
}

}
