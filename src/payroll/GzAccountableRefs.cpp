// The values of a sheet beyond its rows that its formulas read: the
// year-to-date sums, the months employed, the low-income switch and the
// payroll parameters (GzYearToDate.h).

#include "payroll/GzAccountable.h"

#include "payroll/GzFormulaText.h"

// Collects the distinct references over the formulas of calculated items. Each item's refs hold
// indexes into that list, and m_refTokens gets each token in the same order, so index k names the
// same reference in both. Two formulas reading one reference share its index. The year-to-date
// object is created only when at least one reference exists.
void TgzAccountableSet::findRefs()
{
    QList<RGzFormulaRef> all;
    for (Item &item : m_items) {
        if (!item.calc)
            continue;
        for (const RGzFormulaRef &r : TGzFormulaRefs::Find(item.formula)) {
            // Duplicates are merged through RGzFormulaRef equality.
            qsizetype k = all.indexOf(r);
            if (k < 0) {
                k = all.size();
                all << r;
                m_refTokens << r.token;
            }
            item.refs << int(k);
        }
    }
    if (!all.isEmpty())
        m_yearToDate = std::make_unique<TgzYearToDate>(m_account.Id, all);
}

// Every sheet of the open rows, one load each.
void TgzAccountableSet::loadRefs()
{
    // Nothing loads when there are no references or when stored values are in use. A data set
    // without MonthId stops after the clear.
    if (!m_yearToDate || m_useStored)
        return;
    m_yearToDate->Clear();
    const TField *monthId = FindField(QStringLiteral("MonthId"));
    if (!monthId)
        return;
    // Rows sharing a MonthId load their sheet once, using the year and month of the first such
    // row.
    QSet<int> done;
    for (int r = 0; r < RecordCount(); ++r) {
        const int id = m_dataSet.Value(r, monthId).toInt();
        if (done.contains(id))
            continue;
        done.insert(id);
        m_yearToDate->LoadSheet(id, m_dataSet.Value(r, m_yearX).toInt(), m_dataSet.Value(r, m_monthX).toInt());
    }
}

// A row added since its sheet was loaded loads the sheet again.
void TgzAccountableSet::ensureRefs(int row)
{
    if (!m_yearToDate || m_useStored)
        return;
    const TField *monthId = FindField(QStringLiteral("MonthId"));
    const TField *empId = FindField(QStringLiteral("EmpId"));
    if (!monthId || !empId)
        return;
    const int id = m_dataSet.Value(row, monthId).toInt();
    // The sheet is loaded again only when this employee is not yet loaded for it.
    if (!m_yearToDate->Loaded(id, m_dataSet.Value(row, empId).toInt()))
        m_yearToDate->LoadSheet(id, m_dataSet.Value(row, m_yearX).toInt(), m_dataSet.Value(row, m_monthX).toInt());
}

// Fills one slot per reference token, so numbers and missing must each hold at least
// m_refTokens.size() entries. A missing MonthId or EmpId field gives 0 for that id, and a null
// join date gives an invalid QDate.
void TgzAccountableSet::refSlots(int row, double *numbers, QString *missing) const
{
    if (!m_yearToDate || m_useStored)
        return;
    const TField *monthId = FindField(QStringLiteral("MonthId"));
    const TField *empId = FindField(QStringLiteral("EmpId"));
    const int sheet = monthId ? m_dataSet.Value(row, monthId).toInt() : 0;
    const int emp = empId ? m_dataSet.Value(row, empId).toInt() : 0;
    const int year = m_dataSet.Value(row, m_yearX).toInt();
    const int month = m_dataSet.Value(row, m_monthX).toInt();
    const QVariant join = m_dataSet.Value(row, m_joindate);
    const QDate joined = join.isNull() ? QDate() : join.toDateTime().date();
    for (int k = 0; k < m_refTokens.size(); ++k) {
        QString why;
        const QVariant v = m_yearToDate->Value(k, sheet, emp, year, month, joined, &why);
        // A null value stores its reason in missing and 0.0 in numbers; a found value clears the
        // reason.
        missing[k] = v.isNull() ? why : QString();
        numbers[k] = v.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(v.toDouble());
    }
}

// Reports the first of the item's references whose slot holds a reason through fail, and returns
// true. Returns false when none is missing.
bool TgzAccountableSet::refMissing(int item, int row, const QString *missing)
{
    for (int k : m_items.at(item).refs) {
        const QString &why = missing[k];
        if (!why.isEmpty()) {
            fail(item, row, why);
            return true;
        }
    }
    return false;
}
