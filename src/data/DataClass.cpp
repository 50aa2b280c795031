#include "data/DataClass.h"

#include "data/Errors.h"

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
    const QString param = keyParam.isEmpty() ? keyColumn : keyParam;
    return InTransaction([&] {
        for (int attempt = 0;; ++attempt) {
            const int key = NextKey(table, keyColumn);
            TDBParameters all = params;
            all << DBParam(param, key);
            try {
                const int rows = gDatabase->ExecSQL(insertSql, all);
                if (newKey)
                    *newKey = key;
                return rows;
            } catch (const EDbError &e) {
                if (!e.isUniqueViolation())
                    throw;
                if (attempt > 0)
                    throw EError(QStringLiteral("保存失败, 已经存在相同的记录."));
            }
        }
    });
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
