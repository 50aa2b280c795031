#include "data/DataClass.h"

#include "data/Errors.h"
#include "data/SqlStatement.h"

void LockKeys(const QString &table) { gDatabase->LockKeys(table); }

int NextKey(const QString &table, const QString &keyColumn)
{
    LockKeys(table);
    // NULL (an empty table) reads as 0.
    const TDialect &d = gDatabase->Dialect();
    return gDatabase
               ->Scalar(QStringLiteral("select max(%1) from %2").arg(d.quoteIdentifier(keyColumn), d.quoteIdentifier(table)))
               .toInt()
        + 1;
}

int InsertWithNewKey(const QString &table, const QString &keyColumn, const QString &insertSql,
                     const TDBParameters &params, int *newKey, const QString &keyParam)
{
    // The insert computes its own key and hands it back: one statement a
    // row, with the table's keys locked for the transaction.
    const TDialect &d = gDatabase->Dialect();
    const QString key = d.quoteIdentifier(keyColumn);
    const QString sql = ReplaceParameter(insertSql, keyParam.isEmpty() ? keyColumn : keyParam,
                                         QStringLiteral("(select coalesce(max(%1),0)+1 from %2)").arg(key, d.quoteIdentifier(table)))
        + QStringLiteral(" returning ") + key;
    const auto insert = [&] {
        LockKeys(table);
        try {
            const QVariant stored = gDatabase->Scalar(sql, params);
            if (!stored.isValid())
                return 0;
            if (newKey)
                *newKey = stored.toInt();
            return 1;
        } catch (const EDbError &e) {
            // Another unique column, or a writer that does not lock keys.
            if (e.isUniqueViolation())
                throw EError(QStringLiteral("保存失败, 已经存在相同的记录."));
            throw;
        }
    };
    // Inside a transaction the statement is one of its level (a failure
    // undoes the level, as for any statement); alone it gets a transaction
    // of its own for the lock.
    if (gDatabase->TransactionDepth() > 0)
        return insert();
    return InTransaction(insert);
}

bool FetchRow(TSqlDataSet &set, const QString &selectWithPlaceholder, const QString &keyExpr,
              const QString &keyField, int key, int direction)
{
    QString condition;
    switch (direction) {
    case FetchThis: condition = QStringLiteral("%1=:Id").arg(keyExpr); break;
    case FetchNext: condition = QStringLiteral("%1>:Id order by %1").arg(keyExpr); break;
    default: condition = QStringLiteral("%1<:Id order by %1 desc").arg(keyExpr); break;
    }
    const QString sql = TDialect::FirstRowOnly(QString(selectWithPlaceholder).replace(QStringLiteral("%s"), condition));
    set.Open(sql, {DBParam(QStringLiteral("Id"), key)});
    const TDataSet *ds = set.DataSet();
    if (ds->IsEmpty())
        return false;
    const TField *f = ds->FindField(keyField);
    return f && f->AsInteger() > 0;
}
