/*
 * Builds report grids of salary totals. TgzTotalByMonthSet spreads the gross MonthTotal of
 * gz_monthemp over twelve month columns per employee, department or account set. TgzTotalByItemSet
 * sums one account set's number items per department, employment form or employee. Each report
 * runs a grouped query filtered by a Period and collects the sums in memory, in a hash or in
 * PrefixSums where a department must include the departments below it. It then calls begin(),
 * appends one row per output object and calls end(). Zero sums show as empty cells through
 * GzRoundedSum.
 */
#include "payroll/GzTotals.h"

#include "data/DataClass.h"
#include "payroll/GzAccountFields.h"
#include "payroll/GzRounding.h"
#include "personnel/Departments.h"

#include <QHash>

namespace {
// Turns the UTF-8 captions used in this file into QString.
QString S(const char *text) { return QString::fromUtf8(text); }

// Field names of the month columns; index 0 is January, matching MonthFld(month) =
// m_months.at(month - 1).
const char *const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Captions for the same columns, index for index with kMonthNames.
const char *const kMonthCaptions[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};

// The period of the employee-months, as conditions on gz_month; bounds of 0
// or less are left out.
struct Period {
    // Conditions appended after a where clause that already has a term ("where 1=1" or another
    // condition), each starting with " and "; empty when no bound is set.
    QString text;
    // The values bound to the placeholders in text, one per condition added.
    TDBParameters params;

    // Month bounds default to 0, so the monthly reports filter by year only. Each bound is checked
    // on its own: Period(0, Y) yields only " and gz_month.YearX <= :YearTo".
    Period(int yearFrom, int yearTo, int monthFrom = 0, int monthTo = 0)
    {
        add(yearFrom, "gz_month.YearX >= :YearFrom", "YearFrom");
        add(yearTo, "gz_month.YearX <= :YearTo", "YearTo");
        add(monthFrom, "gz_month.MonthX >= :MonthFrom", "MonthFrom");
        add(monthTo, "gz_month.MonthX <= :MonthTo", "MonthTo");
    }
    // The department's code and those below it, on the column given.
    void addDepartment(const QString &column, const QString &deptCode)
    {
        // An empty code adds no condition, so every department is kept.
        if (deptCode.isEmpty())
            return;
        // A LIKE on the code with the dialect's escape clause; the caller must name a column of a
        // department table joined in its query.
        text += QStringLiteral(" and %1 like :DeptCode%2").arg(column, TDialect::LikeEscapeClause());
        // The code's own wildcard characters are escaped and a trailing % is appended, so code
        // "01" matches "01", "0102" and so on.
        params << DBParam(QStringLiteral("DeptCode"), QString(TDialect::EscapeLikeText(deptCode) + QLatin1Char('%')));
    }

private:
    void add(int bound, const char *condition, const char *name)
    {
        // Zero or a negative bound means no bound in that direction.
        if (bound <= 0)
            return;
        text += QStringLiteral(" and ") + QLatin1String(condition);
        // The parameter takes the placeholder's name without its colon.
        params << DBParam(QLatin1String(name), bound);
    }
};

// Sums keyed by a department code, read back for a department with every
// code that begins with its own (the codes of the departments below it).
template <typename Value>
class PrefixSums {
public:
    // Repeated codes accumulate into the same entry.
    void add(const QString &code, const Value &v) { m_byCode[code] += v; }
    // Walks every stored code on each read, so each call costs one pass over the hash. For "01" it
    // adds the sums of "01" and "0103" but not those of "02". An empty code matches every key, and
    // a code with no match gives a value-initialized Value.
    Value of(const QString &deptCode) const
    {
        Value total{};
        for (auto it = m_byCode.cbegin(); it != m_byCode.cend(); ++it)
            if (it.key().startsWith(deptCode))
                total += it.value();
        return total;
    }

private:
    // Keyed by the exact department code returned by the sum query.
    QHash<QString, Value> m_byCode;
};

// Monthly sums indexed by month number 1..12; element 0 is unused so that MonthX can index the
// array directly.
struct MonthSums {
    double m[13] = {};
    MonthSums &operator+=(const MonthSums &o)
    {
        // Only months 1..12 are added; element 0 stays zero.
        for (int i = 1; i <= 12; ++i)
            m[i] += o.m[i];
        return *this;
    }
};

// Per-item sums in sumsList() order, plus the gross total and the row count (renchi) of a group.
struct ItemSums {
    QList<double> items;
    double amount = 0;
    qint64 renchi = 0;
    ItemSums &operator+=(const ItemSums &o)
    {
        // A default ItemSums starts with an empty list, so the first addition grows it to the
        // other's length with zeros before adding.
        if (items.size() < o.items.size())
            items.resize(o.items.size(), 0.0);
        for (int i = 0; i < o.items.size(); ++i)
            items[i] += o.items.at(i);
        amount += o.amount;
        renchi += o.renchi;
        return *this;
    }
};
} // namespace

// Zero, including the sum of no rows, gives a null QVariant so the cell shows empty; any other sum
// is formatted to two decimals by TGzRounding and read back as a double.
QVariant GzRoundedSum(double sum)
{
    if (sum == 0.0)
        return {};
    return TGzRounding::FormatDecimals(sum, 2).toDouble();
}

// ---- Monthly totals ----------------------------------------------------------

TgzTotalByMonthSet::TgzTotalByMonthSet()
{
    // Holds the employee code, department code or account Id, depending on the report.
    m_itemId = AddFieldDef(TWideStringField, QStringLiteral("ItemId"), 50, false, S("项目编码"));
    m_itemName = AddFieldDef(TWideStringField, QStringLiteral("ItemName"), 100, true, S("项目名称"));
    // One float column per calendar month; m_months keeps them in month order for MonthFld and
    // addRow.
    for (int i = 0; i < 12; ++i)
        m_months << AddFieldDef(TFloatField, QLatin1String(kMonthNames[i]), 0, true, S(kMonthCaptions[i]));
    m_tot = AddFieldDef(TFloatField, QStringLiteral("Tot"), 0, true, S("合计"));
    for (TField *f : m_months)
        f->SetDisplayWidth(80);
    m_tot->SetDisplayWidth(96);   // a year of a large company
}

// Detaches the views and recreates the data set empty, so every report refills from nothing; each
// begin() is paired with an end().
void TgzTotalByMonthSet::begin()
{
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
}

void TgzTotalByMonthSet::end()
{
    // Moves back to the first row before the controls are enabled again.
    m_dataSet.First();
    m_dataSet.EnableControls();
}

// sums is indexed by month number and index 0 is ignored. The total adds the unrounded month sums
// and is rounded once, so it can differ by a cent from the sum of the rounded cells.
void TgzTotalByMonthSet::addRow(const QVariant &id, const QString &name, const double (&sums)[13])
{
    m_dataSet.Append();
    m_itemId->SetValue(id.toString());
    m_itemName->SetValue(name);
    double total = 0;
    for (int m = 1; m <= 12; ++m) {
        m_months.at(m - 1)->SetValue(GzRoundedSum(sums[m]));
        total += sums[m];
    }
    m_tot->SetValue(GzRoundedSum(total));
    m_dataSet.Post();
}

void TgzTotalByMonthSet::ByEmployee(int yearFrom, int yearTo)
{
    // Only the year bounds apply; months are not restricted.
    const Period period(yearFrom, yearTo);
    QHash<int, MonthSums> byEmployee;
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select gz_monthemp.EmpId, gz_month.MonthX, sum(gz_monthemp.MonthTotal) "
                       "from gz_monthemp join gz_month on gz_monthemp.MonthId=gz_month.Id where 1=1")
            + period.text + QStringLiteral(" group by gz_monthemp.EmpId, gz_month.MonthX"),
        period.params);
    while (q.next()) {
        const int month = q.value(1).toInt();
        // Rows whose MonthX lies outside 1..12 are dropped instead of indexing outside the array.
        if (month >= 1 && month <= 12)
            byEmployee[q.value(0).toInt()].m[month] += q.value(2).toDouble();
    }
    // Released first: freeing a prepared statement is a statement of its own,
    // which would discard the rows of the next query on the server.
    q = QSqlQuery();

    begin();
    // Lists every employee that has an empjoin row, in code order, with or without salary rows.
    q = gDatabase->RunQuery(QStringLiteral("select empjoin.Code, employee.Name, employee.Id from employee, empjoin "
                                           "where employee.Id=empjoin.EmpId order by empjoin.Code"),
                            {});
    while (q.next())
        addRow(q.value(0), q.value(1).toString(), byEmployee.value(q.value(2).toInt()).m);
    end();
}

void TgzTotalByMonthSet::ByDepartment(int yearFrom, int yearTo)
{
    const Period period(yearFrom, yearTo);
    // Keyed by the department stored with each employee-month (EmpDeptId), not by the employee's
    // current department.
    PrefixSums<MonthSums> sums;
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select d.Code, gz_month.MonthX, sum(gz_monthemp.MonthTotal) "
                       "from (gz_monthemp left join gz_month on gz_monthemp.MonthId=gz_month.Id) "
                       "left join department d on d.Id=gz_monthemp.EmpDeptId "
                       "where d.Code is not null")
            + period.text + QStringLiteral(" group by d.Code, gz_month.MonthX"),
        period.params);
    while (q.next()) {
        const int month = q.value(1).toInt();
        if (month < 1 || month > 12)
            continue;
        // Each row holds one month of one department, so it is added as a MonthSums with only that
        // month set.
        MonthSums one;
        one.m[month] = q.value(2).toDouble();
        sums.add(q.value(0).toString(), one);
    }
    // Released first: freeing a prepared statement is a statement of its own,
    // which would discard the rows of the next query on the server.
    q = QSqlQuery();

    begin();
    q = gDatabase->RunQuery(QStringLiteral("select Code, Name from department order by Code"), {});
    while (q.next()) {
        const QString code = q.value(0).toString();
        // Each department gets its own months plus those of every code that starts with its code.
        addRow(code, q.value(1).toString(), sums.of(code).m);
    }
    end();
}

void TgzTotalByMonthSet::ByAccount(int yearFrom, int yearTo)
{
    const Period period(yearFrom, yearTo);
    struct Account {
        int id;
        QString name, table;
    };
    QList<Account> accounts;
    // The accounts are read in full and the query finished before the per-account queries run.
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Id, AcountName, Acountable from gz_account order by Id"), {});
    while (q.next())
        accounts << Account{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    q.finish();

    begin();
    for (const Account &a : accounts) {
        // The table name is spliced into the SQL text below, not bound as a parameter, so it is
        // passed to GzCheckTableName first.
        GzCheckTableName(a.table);
        double m[13] = {};
        // The inner join on the account's table keeps only employee-months that have a row in it.
        QSqlQuery s = gDatabase->RunQuery(
            QStringLiteral("select gz_month.MonthX, sum(gz_monthemp.MonthTotal) "
                           "from gz_monthemp join gz_month on gz_monthemp.MonthId=gz_month.Id "
                           "join %1 on gz_monthemp.Id=%1.MonthempId where 1=1")
                    .arg(a.table)
                + period.text + QStringLiteral(" group by gz_month.MonthX"),
            period.params);
        while (s.next()) {
            const int month = s.value(0).toInt();
            if (month >= 1 && month <= 12)
                m[month] += s.value(1).toDouble();
        }
        s.finish();
        // One row per account in Id order, even for an account with no employee-months.
        addRow(a.id, a.name, m);
    }
    end();
}

// ---- Item totals -------------------------------------------------------------

struct TgzTotalByItemSet::Group {
    // Column 0 of the group row: a department code, an employment form or an employee Id.
    QVariant key;
    ItemSums sums;
    QVariantList raw;   // the item sums as read: NULL where no row had a value
};

TgzTotalByItemSet::TgzTotalByItemSet(const RgzAccount &account)
    : m_account(account)
{
    // The account's table name is later spliced into every report query.
    GzCheckTableName(account.Acountable);
    m_objectId = AddFieldDef(TWideStringField, QStringLiteral("ObjectId"), 50, true, S("编码"));
    m_objectId->SetDisplayWidth(80);
    m_objectName = AddFieldDef(TWideStringField, QStringLiteral("ObjectName"), 150, true, S("项目"));
    TgzAccountfieldsSet fields;
    fields.OpenByAccount(account.Id);
    TDataSet &f = *fields.DataSet();
    for (f.First(); !f.Eof(); f.Next()) {
        const RgzAccountfield item = fields.GetRecord();
        // Only items of types 0 and 2 get columns: type 2 becomes an integer column, type 0 a
        // float column, and every other type is skipped.
        if (item.FieldType != 0 && item.FieldType != 2)
            continue;
        // m_itemIds and m_items are kept index for index, which sumsList, readGroups and ItemFld
        // depend on.
        m_itemIds << item.Id;
        // Column names are f plus the item Id, the same names that sumsList reads from the
        // account's table.
        m_items << AddFieldDef(item.FieldType == 2 ? TIntegerField : TFloatField, QStringLiteral("f%1").arg(item.Id), 0,
                               true, item.FieldLabel);
    }
    m_amount = AddFieldDef(TFloatField, QStringLiteral("Amount"), 0, true, S("合计"));
    m_amount->SetDisplayWidth(96);
    m_renchi = AddFieldDef(TIntegerField, QStringLiteral("Renchi"), 0, true, S("人次"));
}

TField *TgzTotalByItemSet::ItemFld(int itemId) const
{
    // A linear search; an Id that is not among the number items gives nullptr.
    const qsizetype i = m_itemIds.indexOf(itemId);
    return i < 0 ? nullptr : m_items.at(i);
}

// For items 3 and 7 this yields ", sum(t1.f3) as tf3, sum(t1.f7) as tf7,
// sum(gz_monthemp.MonthTotal) as tMonthTotal", which each report query places after its key column
// and before count(*).
QString TgzTotalByItemSet::sumsList() const
{
    QString list;
    for (int id : m_itemIds)
        list += QStringLiteral(", sum(t1.f%1) as tf%1").arg(id);
    return list + QStringLiteral(", sum(gz_monthemp.MonthTotal) as tMonthTotal");
}

// Rows of: the key columns, one sum per item, the gross total, the count.
QList<TgzTotalByItemSet::Group> TgzTotalByItemSet::readGroups(QSqlQuery &q, int keyColumns) const
{
    QList<Group> groups;
    while (q.next()) {
        Group g;
        // Only column 0 is kept as the key; keyColumns only sets where the item sums begin.
        g.key = q.value(0);
        int c = keyColumns;
        for (qsizetype i = 0; i < m_itemIds.size(); ++i) {
            // raw keeps the value with its NULL, while sums.items turns a NULL into 0.0 so it can
            // be added.
            g.raw << q.value(c);
            g.sums.items << q.value(c++).toDouble();
        }
        // The gross total follows the item sums, and the count is the last column.
        g.sums.amount = q.value(c++).toDouble();
        g.sums.renchi = q.value(c).toLongLong();
        groups << g;
    }
    // Finished here so its rows are released before the caller runs its next statement.
    q.finish();
    return groups;
}

void TgzTotalByItemSet::begin()
{
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
}

void TgzTotalByItemSet::end()
{
    m_dataSet.First();
    m_dataSet.EnableControls();
}

void TgzTotalByItemSet::ByDepartment(int yearFrom, int monthFrom, int yearTo, int monthTo)
{
    // Years and months are bounded separately, so the month range applies within each year.
    const Period period(yearFrom, yearTo, monthFrom, monthTo);
    // The left joins keep employee-months without a row in the account's table; they add to Amount
    // and Renchi, while their item sums are NULL.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select d.Code as DeptCode%1, count(*) as Renchi "
                       "from ((gz_monthemp left join gz_month on gz_month.Id=gz_monthemp.MonthId) "
                       "left join %2 t1 on gz_monthemp.Id=t1.MonthempId) "
                       "left join department d on d.Id=gz_monthemp.EmpDeptId "
                       "where d.Code is not null")
                .arg(sumsList(), m_account.Acountable)
            + period.text + QStringLiteral(" group by d.Code"),
        period.params);
    PrefixSums<ItemSums> sums;
    for (const Group &g : readGroups(q, 1))
        sums.add(g.key.toString(), g.sums);

    TDepartmentSet departments;
    // Rows follow the order of TDepartmentSet.
    departments.Load();
    TDataSet &d = *departments.DataSet();
    begin();
    int position = 0;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString code = departments.CodeFld()->AsString();
        // The department's own sums plus those of every code below it.
        const ItemSums s = sums.of(code);
        m_dataSet.Append();
        m_objectId->SetValue(code);
        m_objectName->SetValue(departments.FullName(code));
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_items.at(i)->SetValue(GzRoundedSum(i < s.items.size() ? s.items.at(i) : 0.0));
        m_amount->SetValue(GzRoundedSum(s.amount));
        m_renchi->SetValue(s.renchi);
        m_dataSet.Post();
        // Reports the rows done so far against the department count.
        ReportProgress(d.RecordCount(), ++position);
    }
    end();
}

void TgzTotalByItemSet::ByEmployType(int yearFrom, int monthFrom, const QString &deptCode, int yearTo, int monthTo)
{
    Period period(yearFrom, yearTo, monthFrom, monthTo);
    // Filters on the department stored with each employee-month, together with the departments
    // below it.
    period.addDepartment(QStringLiteral("d.Code"), deptCode);
    // The inner joins keep only employee-months that have a row in the account's table.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select gz_monthemp.EmployType%1, count(*) as Renchi "
                       "from gz_month join gz_monthemp on gz_month.Id=gz_monthemp.MonthId "
                       "join %2 t1 on gz_monthemp.Id=t1.MonthempId "
                       "left join department d on d.Id=gz_monthemp.EmpDeptId where 1=1")
                .arg(sumsList(), m_account.Acountable)
            + period.text + QStringLiteral(" group by gz_monthemp.EmployType order by gz_monthemp.EmployType"),
        period.params);
    // Read in full first, so the progress total is known.
    const QList<Group> groups = readGroups(q, 1);
    begin();
    int position = 0;
    for (const Group &g : groups) {
        m_dataSet.Append();
        // Rows are numbered from 1 in employment-form order; the form itself goes into the name
        // column.
        m_objectId->SetValue(QString::number(++position));
        m_objectName->SetValue(g.key.toString());
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_items.at(i)->SetValue(g.raw.at(i));
        m_amount->SetValue(g.sums.amount);
        m_renchi->SetValue(g.sums.renchi);
        m_dataSet.Post();
        ReportProgress(int(groups.size()), position);
    }
    end();
}

void TgzTotalByItemSet::ByEmployee(int yearFrom, int monthFrom, const QString &deptCode, int yearTo, int monthTo)
{
    // Only the period filters the salary sums; the department code filters the employee list
    // below.
    const Period period(yearFrom, yearTo, monthFrom, monthTo);
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select gz_monthemp.EmpId%1, count(*) as Renchi "
                       "from gz_month join gz_monthemp on gz_month.Id=gz_monthemp.MonthId "
                       "join %2 t1 on gz_monthemp.Id=t1.MonthempId where 1=1")
                .arg(sumsList(), m_account.Acountable)
            + period.text + QStringLiteral(" group by gz_monthemp.EmpId"),
        period.params);
    // Groups keyed by employee Id, for lookup while the employees are listed.
    QHash<int, Group> byEmployee;
    for (const Group &g : readGroups(q, 1))
        byEmployee.insert(g.key.toInt(), g);

    // A Period with no bounds, carrying only the condition on the employee's current duty
    // department.
    Period current(0, 0);
    current.addDepartment(QStringLiteral("d.Code"), deptCode);
    QList<QVariantList> people;
    q = QSqlQuery();   // released before the next query (see ByEmployee above)
    q = gDatabase->RunQuery(QStringLiteral("select empjoin.Code, employee.Name, employee.Id "
                                           "from (employee join empjoin on employee.Id=empjoin.EmpId) "
                                           "left join department d on d.Id=empjoin.DutyDeptId where 1=1")
                                + current.text + QStringLiteral(" order by empjoin.Code"),
                            current.params);
    // Employees are copied out and the query finished before any row is appended.
    while (q.next())
        people << QVariantList{q.value(0), q.value(1), q.value(2)};
    q.finish();

    begin();
    int position = 0;
    for (const QVariantList &p : people) {
        m_dataSet.Append();
        m_objectId->SetValue(p.at(0).toString());
        m_objectName->SetValue(p.at(1).toString());
        const auto found = byEmployee.constFind(p.at(2).toInt());
        // Employees without salary rows get only their code and name.
        if (found != byEmployee.cend()) {
            for (qsizetype i = 0; i < m_items.size(); ++i)
                m_items.at(i)->SetValue(found->raw.at(i));
            m_amount->SetValue(GzRoundedSum(found->sums.amount));
            m_renchi->SetValue(found->sums.renchi);
        }
        m_dataSet.Post();
        ReportProgress(int(people.size()), ++position);
    }
    end();
}
