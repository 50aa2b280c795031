/*
 * Computes the values that salary formula references need for one sheet (a gz_month row) and
 * caches them per sheet. The constructor sorts the references once: year-to-date references share
 * one index per distinct item name, and the matching number items of every account set are
 * collected as table, field and name index. LoadSheet reads, for the employees on the sheet at
 * that moment, the year-to-date sums in one grouped query over a union of the item tables. It also
 * reads the low-income flags and the parameters when a reference asks for them. Value answers from
 * the cached Sheet without querying, so LoadSheet must run for a sheet first; a sheet that was not
 * loaded reads as empty.
 */
#include "payroll/GzYearToDate.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "payroll/GzAccounts.h"
#include "payroll/GzParams.h"

TgzYearToDate::TgzYearToDate(int accountId, const QList<RGzFormulaRef> &refs) : m_accountId(accountId), m_refs(refs)
{
    for (const RGzFormulaRef &r : m_refs) {
        // -1 for every reference that is not a year-to-date sum.
        int sum = -1;
        if (r.kind == RGzFormulaRef::YearToDate) {
            // References naming the same item share one index, so each name is summed only once.
            sum = int(m_sumNames.indexOf(r.name));
            if (sum < 0) {
                sum = int(m_sumNames.size());
                m_sumNames << r.name;
            }
        }
        m_sumOfRef << sum;
        // LoadSheet runs the low-income and parameter lookups only when some reference needs them.
        m_wantsLowIncome = m_wantsLowIncome || r.kind == RGzFormulaRef::LowIncomeLastYear;
        m_wantsParams = m_wantsParams || r.kind == RGzFormulaRef::Param;
    }
    // Without year-to-date references no item is looked up, and m_sumItems stays empty.
    if (m_sumNames.isEmpty())
        return;
    // The number items of every account set named so.
    TDBParameters params;
    QStringList marks;
    // One placeholder per name, :L0, :L1, ..., for the in-list.
    for (int k = 0; k < m_sumNames.size(); ++k) {
        marks << QStringLiteral(":L%1").arg(k);
        params << DBParam(QStringLiteral("L%1").arg(k), m_sumNames.at(k));
    }
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select a.Acountable, f.Id, f.FieldLabel from gz_accountfields f, gz_account a "
                       "where f.AcountId=a.Id and (f.FieldType is null or f.FieldType<>1) and f.FieldLabel in (%1) "
                       "order by a.Id, f.Id")
            .arg(marks.join(QLatin1Char(','))),
        params);
    while (q.next()) {
        SumItem item;
        item.table = q.value(0).toString();
        item.fieldId = q.value(1).toInt();
        // A label that indexOf does not find exactly in m_sumNames gives -1, and the item is
        // dropped.
        item.name = int(m_sumNames.indexOf(q.value(2).toString()));
        // The table name is later spliced into SQL text.
        GzCheckTableName(item.table);
        if (item.name >= 0)
            m_sumItems << item;
    }
}

void TgzYearToDate::Clear() { m_sheets.clear(); }

bool TgzYearToDate::Loaded(int monthId, int empId) const
{
    const auto it = m_sheets.constFind(monthId);
    // True only when the sheet was loaded and the employee was on it at that time; employees added
    // afterwards need another LoadSheet.
    return it != m_sheets.constEnd() && it->employees.contains(empId);
}

void TgzYearToDate::LoadSheet(int monthId, int year, int month)
{
    Sheet sheet;
    const TDBParameters own{DBParam(QStringLiteral("MonthId"), monthId)};
    QSqlQuery e = gDatabase->RunQuery(QStringLiteral("select EmpId from gz_monthemp where MonthId=:MonthId"), own);
    while (e.next())
        sheet.employees.insert(e.value(0).toInt());
    e.finish();

    // Skipped when no item matched or the sheet has no employees, which leaves sums empty.
    if (!m_sumItems.isEmpty() && !sheet.employees.isEmpty()) {
        // Every salary table with one of the names, its columns side by side,
        // under the employee-months of the earlier sheets of the year.
        QHash<QString, QStringList> columnsOf;   // table: one column per name
        QStringList tables;
        // A typed NULL fills each name a table does not carry, so every part of the union has the
        // same columns and types.
        const QString nothing = QStringLiteral("cast(null as %1)").arg(gDatabase->Dialect().columnType(ColType::Float, 0));
        for (const SumItem &item : std::as_const(m_sumItems)) {
            if (!columnsOf.contains(item.table)) {
                tables << item.table;
                // A new table starts with one filler column per name; tables keeps the order in
                // which they were first seen.
                columnsOf.insert(item.table, QStringList(m_sumNames.size(), nothing));
            }
            QString &c = columnsOf[item.table][item.name];
            const QString column = QStringLiteral("t.f%1").arg(item.fieldId);
            // Items of the same name in one table are added with NULLs taken as 0: items 3 and 5
            // become coalesce(t.f3, 0)+coalesce(t.f5, 0).
            c = c == nothing ? column : QStringLiteral("coalesce(%1, 0)+coalesce(%2, 0)").arg(c, column);
        }
        QStringList parts;
        for (const QString &table : std::as_const(tables)) {
            QStringList cols;
            for (int k = 0; k < m_sumNames.size(); ++k)
                cols << QStringLiteral("%1 as c%2").arg(columnsOf.value(table).at(k)).arg(k);
            // Each part yields MonthempId and c0..cN-1, so union all lines the columns up by
            // position.
            parts << QStringLiteral("select t.MonthempId, %1 from %2 t").arg(cols.join(QStringLiteral(", ")), table);
        }
        QStringList sums;
        for (int k = 0; k < m_sumNames.size(); ++k)
            sums << QStringLiteral("sum(u.c%1)").arg(k);
        // Takes the employee-months of the same year with an earlier month, or with the same month
        // and a smaller gz_month.Id, for employees on this sheet. The sheet itself is never
        // included.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select me.EmpId, %1 from gz_monthemp me, gz_month m, (%2) u "
                           "where u.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=:YearX "
                           "and (m.MonthX<:MonthX or (m.MonthX=:SameMonth and m.Id<:MonthId)) "
                           "and me.EmpId in (select s.EmpId from gz_monthemp s where s.MonthId=:Sheet) "
                           "group by me.EmpId")
                .arg(sums.join(QStringLiteral(", ")), parts.join(QStringLiteral(" union all "))),
            {DBParam(QStringLiteral("YearX"), year), DBParam(QStringLiteral("MonthX"), month),
             DBParam(QStringLiteral("SameMonth"), month), DBParam(QStringLiteral("MonthId"), monthId),
             DBParam(QStringLiteral("Sheet"), monthId)});
        while (q.next()) {
            QList<double> values;
            for (int k = 0; k < m_sumNames.size(); ++k)
                values << (q.value(k + 1).isNull() ? 0.0 : q.value(k + 1).toDouble());
            sheet.sums.insert(q.value(0).toInt(), values);
        }
    }

    if (m_wantsLowIncome && !sheet.employees.isEmpty()) {
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select ae.EmpId, ae.LowIncomeLastYear from gz_accountemp ae "
                           "where ae.EmpId in (select s.EmpId from gz_monthemp s where s.MonthId=:MonthId)"),
            own);
        while (q.next()) {
            // Only a non-null, non-zero flag marks the employee.
            if (!q.value(1).isNull() && q.value(1).toInt() != 0)
                sheet.lowIncome.insert(q.value(0).toInt());
        }
    }

    if (m_wantsParams)
        sheet.params = TgzParamSet::ValuesFor(m_accountId, year, month);
    // Replaces any earlier load of the same sheet.
    m_sheets.insert(monthId, sheet);
}

// Joined in April of the same year, month 6 gives 6 - 4 + 1 = 3; joined in a later year gives 0.
// An invalid join date or an earlier year gives month itself, and a month below 1 gives 0.
int TgzYearToDate::MonthsEmployed(int year, int month, const QDate &joined)
{
    if (month < 1)
        return 0;
    if (!joined.isValid() || joined.year() < year)
        return month;
    if (joined.year() > year)
        return 0;
    // qMax keeps a join after the month at 0 rather than a negative count.
    return qMax(0, month - joined.month() + 1);
}

QVariant TgzYearToDate::Value(int k, int monthId, int empId, int year, int month, const QDate &joined, QString *why) const
{
    const RGzFormulaRef &r = m_refs.at(k);
    // An empty sheet is used when monthId was not loaded, so every lookup below returns its empty
    // result.
    static const Sheet none;
    const auto found = m_sheets.constFind(monthId);
    const Sheet &sheet = found == m_sheets.constEnd() ? none : *found;
    switch (r.kind) {
    case RGzFormulaRef::MonthsEmployed:
        return MonthsEmployed(year, month, joined);
    case RGzFormulaRef::LowIncomeLastYear:
        return sheet.lowIncome.contains(empId) ? 1 : 0;
    case RGzFormulaRef::Param: {
        const auto it = sheet.params.constFind(r.name);
        if (it == sheet.params.constEnd()) {
            if (why)
                *why = QStringLiteral("参数\"%1\"在%2年%3月没有有效的值").arg(r.name).arg(year).arg(month);
            return {};
        }
        return *it;
    }
    case RGzFormulaRef::YearToDate: {
        const int name = m_sumOfRef.at(k);
        bool known = false;
        // A name with no number item in any account set is reported as unknown, with the reason in
        // why, instead of reading as 0.
        for (const SumItem &item : m_sumItems)
            known = known || item.name == name;
        if (!known) {
            if (why)
                *why = QStringLiteral("没有名为\"%1\"的数字型工资项目").arg(r.name);
            return {};
        }
        // An employee with no earlier rows, or a sheet that was not loaded, gives 0.
        return sheet.sums.value(empId).value(name, 0.0);
    }
    }
    return {};
}
