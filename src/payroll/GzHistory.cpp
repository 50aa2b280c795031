/*
 * Reads a salary item's stored row as labelled values and records, as an add or an edit, how it
 * differs from a snapshot taken earlier.
 */
#include "payroll/GzHistory.h"

#include "data/Database.h"

namespace GzHistory {

ChangeHistory::TFieldValues StoredItem(int itemId)
{
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select FieldLabel, FieldType, FieldFormula, FieldNote, IsTotal, Xiaoshu, AcountId, OnPayslip "
                       "from gz_accountfields where Id=:Id"),
        {DBParam(QStringLiteral("Id"), itemId)});
    ChangeHistory::TFieldValues values;
    if (q.next()) {
        // The flag columns become booleans, and null stays null. The indexes follow the select's
        // column order.
        values = {{QStringLiteral("项目名称"), q.value(0)},
                  {QStringLiteral("类型"), q.value(1)},
                  {QStringLiteral("公式"), q.value(2)},
                  {QStringLiteral("说明"), q.value(3)},
                  {QStringLiteral("合计项"), q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt() != 0)},
                  {QStringLiteral("小数位"), q.value(5)},
                  {QStringLiteral("帐套"), q.value(6)},
                  {QStringLiteral("印工资条"), q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toInt() != 0)}};
    }
    q.finish();
    return values;
}

void RecordItem(bool isNew, int itemId, const ChangeHistory::TFieldValues &before)
{
    // The after-state is read here again, so this call must follow the write of the item row. For
    // a new item, before is the empty map StoredItem gives.
    ChangeHistory::RecordFields(isNew ? ChangeHistory::kAdd : ChangeHistory::kEdit, QStringLiteral("gz_accountfields"),
                                QString::number(itemId), 0, before, StoredItem(itemId));
}

}
