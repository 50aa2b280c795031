#include "admin/ChangeHistoryBatch.h"

#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace ChangeHistory {

namespace {
// Rows per statement: at most 8 values each, well below every engine's
// limit of values per statement.
constexpr qsizetype kRowsPerStatement = 100;

QString fitted(const QString &column, const QString &text)
{
    const int size = FixedTextSize(kTable, column);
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
    const QString now = gDatabase->NowFunction();
    // The kind, table and month of a sheet's cells are the same for every
    // row: bound once for the statement.
    const RChange &first = m_rows.first();
    bool shared = true;
    for (qsizetype i = 1; i < count && shared; ++i) {
        const RChange &c = m_rows.at(i);
        shared = c.Action == first.Action && c.Table == first.Table && c.Month == first.Month;
    }
    TDBParameters params{DBParam(QStringLiteral("LoginId"), fitted(QStringLiteral("LoginId"), gOperator.LoginId)),
                         DBParam(QStringLiteral("Workstation"), fitted(QStringLiteral("Workstation"), Workstation()))};
    if (shared) {
        params << DBParam(QStringLiteral("A"), first.Action)
               << DBParam(QStringLiteral("T"), fitted(QStringLiteral("TableName"), first.Table))
               << DBParam(QStringLiteral("M"), first.Month);
    }
    QStringList tuples;
    tuples.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const RChange &c = m_rows.at(i);
        const QString n = QString::number(i);
        if (shared) {
            tuples << QStringLiteral("(%1, :LoginId, :Workstation, :A, :T, :K%2, :E%2, :F%2, :O%2, :N%2, :M)").arg(now, n);
        } else {
            tuples << QStringLiteral("(%1, :LoginId, :Workstation, :A%2, :T%2, :K%2, :E%2, :F%2, :O%2, :N%2, :M%2)").arg(now, n);
            params << DBParam(QStringLiteral("A") + n, c.Action)
                   << DBParam(QStringLiteral("T") + n, fitted(QStringLiteral("TableName"), c.Table))
                   << DBParam(QStringLiteral("M") + n, c.Month);
        }
        params << DBParam(QStringLiteral("K") + n, fitted(QStringLiteral("RecordKey"), c.Key))
               << DBParam(QStringLiteral("E") + n, c.EmpId > 0 ? QVariant(c.EmpId) : QVariant(QMetaType(QMetaType::Int)))
               << DBParam(QStringLiteral("F") + n, fitted(QStringLiteral("FieldName"), c.Field))
               << DBParam(QStringLiteral("O") + n, c.OldValue) << DBParam(QStringLiteral("N") + n, c.NewValue);
    }
    gDatabase->ExecSQL(QStringLiteral("insert into changelog (ChangedAt, LoginId, Workstation, Action, TableName, RecordKey, "
                                      "EmpId, FieldName, OldValue, NewValue, MonthText) values %1")
                           .arg(tuples.join(QStringLiteral(", "))),
                       params);
    m_rows.remove(0, count);
}

}
