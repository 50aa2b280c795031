/*
 * Turns filter fields into query conditions, adds the operator's department view restriction,
 * lists a column's distinct values, steps to a neighbouring cached row and forwards printing to an
 * installed handler. The register template's Search, Neighbour and the print calls build on these.
 * The print handler is one function-local static shared by all callers, and PrintDataSets reads it
 * again on each call.
 */
#include "personnel/Registers.h"

#include "data/qxLib.h"
#include "personnel/ViewRights.h"

void AddFilters(TConditions &c, std::initializer_list<TFilter> filters)
{
    for (const TFilter &f : filters) {
        const QString column = QString::fromLatin1(f.Column);
        const TField *field = f.Field;
        // An unfilled field adds nothing: text kinds skip an empty string, the rest skip null. Key
        // also skips 0 and negatives, so a Key field holding 0 adds no condition, while a Number
        // field holding 0 adds column = 0.
        switch (f.Kind) {
        case TFilterKind::Contains:
            if (!field->AsString().isEmpty())
                c.AddContains(column, field->AsString());
            break;
        case TFilterKind::Equals:
            if (!field->AsString().isEmpty())
                c.AddEquals(column, field->AsString());
            break;
        case TFilterKind::Key:
            if (!field->IsNull() && field->AsInteger() > 0)
                c.AddEquals(column, field->AsInteger());
            break;
        case TFilterKind::Number:
            if (!field->IsNull())
                c.AddEquals(column, field->Value());
            break;
        case TFilterKind::AtLeast:
            if (!field->IsNull())
                c.AddAtLeast(column, field->Value());
            break;
        case TFilterKind::AtMost:
            if (!field->IsNull())
                c.AddAtMost(column, field->Value());
            break;
        case TFilterKind::DateFrom:
            // Only the day is passed on, so any time of day held in the field is dropped.
            if (!field->IsNull())
                c.AddDateFrom(column, field->AsDateTime().date());
            break;
        case TFilterKind::DateTo:
            if (!field->IsNull())
                c.AddDateTo(column, field->AsDateTime().date());
            break;
        }
    }
}

void AddEmployeeView(TConditions &c, const QString &empIdColumn)
{
    // The restriction text is appended after a.Id=vj.DutyDeptId, and its own parameters go along
    // with it.
    const TViewRestriction view = TOperatorRightSet::ViewRestriction();
    if (view.Text.isEmpty())
        return;
    // The restriction is written on the department alias "a".
    c.Add(QStringLiteral("%1 in (select vj.EmpId from empjoin vj, department a where a.Id=vj.DutyDeptId%2)")
              .arg(empIdColumn, view.Text),
          view.Params);
}

QString DistinctValues(const QString &table, const QString &column)
{
    // Table and column are spliced into the statement text rather than bound, so they must be
    // names taken from the code; grouping yields each value once.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select %1 from %2 group by %1 order by %1").arg(column, table), {});
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    q.finish();
    return values.join(QStringLiteral("\r\n"));
}

bool CachedNeighbour(TDataSet &ds, const QString &keyField, int key, int step)
{
    if (ds.IsEmpty() || !ds.Locate(keyField, key))
        return false;
    // When the step leaves the set, false comes back with the cursor already moved by Locate onto
    // the key's row.
    const int row = ds.RecNo() + step;
    if (row < 0 || row >= ds.RecordCount())
        return false;
    ds.SetRecNo(row);
    return true;
}

void RefuseRecord(const QString &reason) { ShowInfo(reason); }

TPrintHandler &ListPrintHandler()
{
    static TPrintHandler handler;
    return handler;
}

bool PrintDataSets(const QList<TDataSet *> &dataSets, int group)
{
    if (!ListPrintHandler())
        return false;
    ListPrintHandler()(dataSets, group);
    return true;
}
