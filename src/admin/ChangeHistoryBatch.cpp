#include "admin/ChangeHistoryBatch.h"

#include "admin/Operator.h"
#include "data/Database.h"

namespace ChangeHistory {

namespace {
// Rows per statement: at most 8 values each, well below every engine's
// limit of values per statement.
constexpr qsizetype kRowsPerStatement = 100;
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
    TDBParameters params{DBParam(QStringLiteral("LoginId"), Fitted(QStringLiteral("LoginId"), gOperator.LoginId)),
                         DBParam(QStringLiteral("Workstation"), Fitted(QStringLiteral("Workstation"), Workstation()))};
    if (shared) {
        params << DBParam(QStringLiteral("A"), first.Action)
               << DBParam(QStringLiteral("T"), Fitted(QStringLiteral("TableName"), first.Table))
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
                   << DBParam(QStringLiteral("T") + n, Fitted(QStringLiteral("TableName"), c.Table))
                   << DBParam(QStringLiteral("M") + n, c.Month);
        }
        params << DBParam(QStringLiteral("K") + n, Fitted(QStringLiteral("RecordKey"), c.Key))
               << DBParam(QStringLiteral("E") + n, c.EmpId > 0 ? QVariant(c.EmpId) : QVariant(QMetaType(QMetaType::Int)))
               << DBParam(QStringLiteral("F") + n, Fitted(QStringLiteral("FieldName"), c.Field))
               << DBParam(QStringLiteral("O") + n, c.OldValue) << DBParam(QStringLiteral("N") + n, c.NewValue);
    }
    gDatabase->ExecSQL(QStringLiteral("insert into %1 (%2) values %3").arg(kTable, kColumns, tuples.join(QStringLiteral(", "))),
                       params);
    m_rows.remove(0, count);
}

}
