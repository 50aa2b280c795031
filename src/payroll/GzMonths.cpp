/*
 * Reads and changes salary sheet headers in gz_month. TgzMonthSet works both as an open dataset
 * (OpenVisible, GetRecord, LocateMonth) and as a set of static helpers that run SQL directly.
 * Unless the login sees all departments, each query is limited to the operator's departments in
 * gz_operatordepts, bound as :LoginId. Lock, check, delete and copy changes run inside
 * InTransaction and add a history row through RecordHistory. A sheet's data hangs below it in
 * gz_monthemp and in each account set's salary table, linked by MonthempId. Deletion therefore
 * removes those children before the sheet.
 */
#include "payroll/GzMonths.h"

#include "admin/ChangeHistory.h"

#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/Schema.h"
#include "data/qxLib.h"
#include "payroll/GzAccountFields.h"
#include "payroll/GzAccounts.h"

namespace {

// LoadMonth uses this select. The left join still returns company-wide sheets, whose DeptId is
// null, with a null DeptName.
const QString kSelect = QStringLiteral("select m.*, d.Name as DeptName  from (gz_month m left join department d on d.Id=m.DeptId) ");
// The operator's departments, the login bound as :LoginId.
const QString kOwnDepts = QStringLiteral("DeptId in (select DeptId from gz_operatordepts where LoginId=:LoginId)");

TDBParameters loginParam() { return {DBParam(QStringLiteral("LoginId"), gOperator.LoginId)}; }

// An invalid time is bound as null, so unchecking a sheet clears CheckTime in the table.
QVariant dateOrNull(const QDateTime &dt) { return dt.isValid() ? QVariant(dt) : QVariant(); }

// Returns the first column of the first row, or 0 when there is no row. A null aggregate, such as
// max over no rows, also reads as 0.
int scalarInt(const QString &sql, const TDBParameters &params)
{
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    const int v = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return v;
}

} // namespace

// DeptName is not a column of gz_month. It comes from the department join that OpenVisible
// selects.
TgzMonthSet::TgzMonthSet()
{
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TIntegerField, QStringLiteral("YearX"), 0, true, QStringLiteral("年"));
    AddField(TIntegerField, QStringLiteral("MonthX"), 0, true, QStringLiteral("月"));
    AddField(TWideStringField, QStringLiteral("Title"), 30, true, QStringLiteral("标题"));
    AddField(TIntegerField, QStringLiteral("DeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("DeptName"), 50, true, QStringLiteral("部门"));
    AddField(TWideStringField, QStringLiteral("Billman"), 30, true, QStringLiteral("制表人"));
    AddField(TDateTimeField, QStringLiteral("BillTime"), 0, true, QStringLiteral("制表时间"));
    AddField(TWideStringField, QStringLiteral("Checkman"), 30, true, QStringLiteral("审核人"));
    AddField(TDateTimeField, QStringLiteral("CheckTime"), 0, true, QStringLiteral("审核时间"));
    AddField(TBooleanField, QStringLiteral("Locked"), 0, false, QString());
}

// kSuperUser always sees everything. Other logins need a rights row whose AllDepts is 1 or -1. The
// abs accepts either stored form of true. The result is true only when exactly one such row
// matches.
bool TgzMonthSet::HasAllDepts()
{
    if (gOperator.LoginId == kSuperUser)
        return true;
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select LoginId from gz_operatorights where LoginId=:LoginId and abs(AllDepts)=1"), loginParam());
    int rows = 0;
    while (q.next())
        ++rows;
    q.finish();
    return rows == 1;
}

// The returned text starts with " and ", so it can follow an existing where, or a caller can swap
// that prefix out as OpenVisible does. The login parameter is only added when the text is not
// empty.
QString TgzMonthSet::VisibleCondition(const QString &alias, TDBParameters &params)
{
    if (HasAllDepts())
        return QString();
    params << loginParam();
    return QStringLiteral(" and (") + alias + QLatin1Char('.') + kOwnDepts + QStringLiteral(") ");
}

// "where 1=1" gives the leading " and" something to attach to. A login with no visible rows gets
// 0.
int TgzMonthSet::FirstVisibleEmployee()
{
    TDBParameters params;
    const QString visible = VisibleCondition(QStringLiteral("m"), params);
    return scalarInt(QStringLiteral("select min(me.EmpId) from gz_monthemp me join gz_month m on m.Id=me.MonthId where 1=1")
                         + visible,
                     params);
}

// For monthId 5 and a restricted login, conditions becomes " and m.Id=:Id and (m.DeptId in ...) ".
// Its first five characters are then replaced to read " where m.Id=:Id and ...".
void TgzMonthSet::OpenVisible(int monthId)
{
    QString conditions;
    TDBParameters params;
    if (monthId > 0) {
        conditions += QStringLiteral(" and m.Id=:Id");
        params << DBParam(QStringLiteral("Id"), monthId);
    }
    conditions += VisibleCondition(QStringLiteral("m"), params);
    if (!conditions.isEmpty())
        conditions.replace(0, 5, QStringLiteral(" where "));
    Open(QStringLiteral("select m.*, d.Name as DeptName from (gz_month m left join department d on d.Id=m.DeptId)  %1 "
                        "order by m.YearX desc, m.MonthX desc, m.Id desc").arg(conditions),
         params);
}

// A null DeptId stays a null QVariant, so company-wide sheets keep their null. DeptCode is not
// filled here.
RGzMonth TgzMonthSet::fromFields(const TDataSet *ds)
{
    RGzMonth r;
    auto f = [ds](const char *name) { return ds->FieldByName(QString::fromLatin1(name)); };
    r.Id = f("Id")->AsInteger();
    r.YearX = f("YearX")->AsInteger();
    r.MonthX = f("MonthX")->AsInteger();
    r.DeptId = f("DeptId")->IsNull() ? QVariant() : QVariant(f("DeptId")->AsInteger());
    r.DeptName = f("DeptName")->AsString();
    r.Title = f("Title")->AsString();
    r.Billman = f("Billman")->AsString();
    r.Checkman = f("Checkman")->AsString();
    r.BillTime = f("BillTime")->AsDateTime();
    r.CheckTime = f("CheckTime")->AsDateTime();
    r.Locked = f("Locked")->AsBoolean();
    return r;
}

RGzMonth TgzMonthSet::GetRecord() const { return fromFields(DataSet()); }

bool TgzMonthSet::LocateMonth(const RGzMonth &r) { return m_dataSet.Locate(QStringLiteral("Id"), r.Id); }

// Only a query that yields exactly one row fills r. Any other count leaves r untouched.
bool TgzMonthSet::loadFrom(const QString &sql, const TDBParameters &params, RGzMonth &r)
{
    TRecordSet rs;
    if (rs.Open(sql, params) != 1)
        return false;
    r = fromFields(rs.DataSet());
    return true;
}

bool TgzMonthSet::LoadMonth(int id, RGzMonth &r)
{
    return loadFrom(kSelect + QStringLiteral(" where m.Id=:Id"), {DBParam(QStringLiteral("Id"), id)}, r);
}

// "Last" means the highest Id, that is the sheet created last. It is not the latest year and
// month.
bool TgzMonthSet::LastMonth(RGzMonth &r)
{
    const int id = HasAllDepts() ? scalarInt(QStringLiteral("select max(Id) from gz_month"), {})
                                 : scalarInt(QStringLiteral("select max(Id) from gz_month where ") + kOwnDepts, loginParam());
    return id > 0 && LoadMonth(id, r);
}

// This is the nearest lower Id among the visible sheets. Zero means none was found.
bool TgzMonthSet::PriorMonth(int id, RGzMonth &r)
{
    TDBParameters params{DBParam(QStringLiteral("Id"), id)};
    QString sql = QStringLiteral("select max(Id) from gz_month where Id<:Id");
    if (!HasAllDepts()) {
        sql += QStringLiteral(" and (") + kOwnDepts + QStringLiteral(") ");
        params << loginParam();
    }
    const int found = scalarInt(sql, params);
    return found > 0 && LoadMonth(found, r);
}

bool TgzMonthSet::NextMonth(int id, RGzMonth &r)
{
    TDBParameters params{DBParam(QStringLiteral("Id"), id)};
    QString sql = QStringLiteral("select min(Id) from gz_month where Id>:Id");
    if (!HasAllDepts()) {
        sql += QStringLiteral(" and (") + kOwnDepts + QStringLiteral(") ");
        params << loginParam();
    }
    const int found = scalarInt(sql, params);
    return found > 0 && LoadMonth(found, r);
}

// Only YearX and MonthX change. Month 1 of year Y becomes month 12 of year Y-1, and month 5
// becomes month 4 of the same year.
RGzMonth TgzMonthSet::PreviousYearMonth(const RGzMonth &r)
{
    RGzMonth p = r;
    if (p.MonthX == 1) {
        p.MonthX = 12;
        p.YearX -= 1;
    } else {
        p.MonthX -= 1;
    }
    return p;
}

// This runs without a transaction or history row. r.BillTime takes the server time only when
// exactly one row changed.
bool TgzMonthSet::UpdateHeader(RGzMonth &r)
{
    const QDateTime now = gDatabase->ServerNow();
    const int rows = gDatabase->ExecSQL(
        QStringLiteral("update gz_month set Title=:Title, DeptId=:DeptId, BillTime=:BillTime where Id=:Id"),
        {DBParam(QStringLiteral("Title"), r.Title), DBParam(QStringLiteral("DeptId"), r.DeptId),
         DBParam(QStringLiteral("BillTime"), now), DBParam(QStringLiteral("Id"), r.Id)});
    if (rows != 1)
        return false;
    r.BillTime = now;
    return true;
}

// The row is keyed by table name and sheet Id. It carries the sheet's year and month as text.
void TgzMonthSet::RecordHistory(const QString &action, const RGzMonth &r, const QString &field,
                                const QString &before, const QString &after)
{
    ChangeHistory::Record({action, QStringLiteral("gz_month"), QString::number(r.Id), 0, field, before, after,
                           ChangeHistory::MonthText(r.YearX, r.MonthX)});
}

// The "before" value in the history is the record's Locked, not the stored one. r is updated only
// after the transaction returns one changed row.
bool TgzMonthSet::SetLocked(RGzMonth &r, bool locked)
{
    const int rows = InTransaction([&] {
        const int n = gDatabase->ExecSQL(QStringLiteral("update gz_month set Locked=:Locked where Id=:Id"),
                                         {DBParam(QStringLiteral("Locked"), locked), DBParam(QStringLiteral("Id"), r.Id)});
        if (n == 1)
            RecordHistory(locked ? ChangeHistory::kLock : ChangeHistory::kUnlock, r, QStringLiteral("锁定"),
                          ChangeHistory::ValueText(r.Locked), ChangeHistory::ValueText(locked));
        return n;
    });
    if (rows != 1)
        return false;
    r.Locked = locked;
    return true;
}

// A sheet that no longer exists reads as 0 and so counts as unlocked.
bool TgzMonthSet::IsLocked(const RGzMonth &r)
{
    return scalarInt(QStringLiteral("select Locked from gz_month where Id=:Id"), {DBParam(QStringLiteral("Id"), r.Id)}) != 0;
}

// The choice is made from r.Checkman in memory. An unchecked record is checked by this login. A
// checked one is cleared, with an empty checker and a null time, but only by its own checker.
bool TgzMonthSet::ToggleCheck(RGzMonth &r)
{
    QString checkman;
    QDateTime checkTime;
    if (!r.Checkman.isEmpty()) {
        if (r.Checkman != gOperator.LoginId) {
            ShowInfo(QStringLiteral("您不是表格审核人,不能取消审核该表格"));
            return false;
        }
    } else {
        checkman = gOperator.LoginId;
        checkTime = gDatabase->ServerNow();
    }
    const int rows = InTransaction([&] {
        const int n = gDatabase->ExecSQL(
            QStringLiteral("update gz_month set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
            {DBParam(QStringLiteral("Checkman"), checkman), DBParam(QStringLiteral("CheckTime"), dateOrNull(checkTime)),
             DBParam(QStringLiteral("Id"), r.Id)});
        if (n == 1)
            RecordHistory(checkman.isEmpty() ? ChangeHistory::kUncheck : ChangeHistory::kCheck, r,
                          QStringLiteral("审核人"), r.Checkman, checkman);
        return n;
    });
    if (rows != 1)
        return false;
    r.Checkman = checkman;
    r.CheckTime = checkTime;
    return true;
}

// This covers any department. A company-wide sheet and a department sheet of the same month both
// count.
bool TgzMonthSet::MonthExists(const RGzMonth &r)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select 1 from gz_month where YearX=:YearX and MonthX=:MonthX"),
                                      {DBParam(QStringLiteral("YearX"), r.YearX), DBParam(QStringLiteral("MonthX"), r.MonthX)});
    const bool found = q.next();
    q.finish();
    return found;
}

QStringList TgzMonthSet::SheetTitles(int year, int month, const QVariant &deptId)
{
    // A deptId that is null, invalid, 0 or negative all count as the whole company. The SQL
    // matches that by also accepting a stored DeptId at or below 0.
    const bool company = deptId.isNull() || !deptId.isValid() || deptId.toInt() <= 0;
    TDBParameters params{DBParam(QStringLiteral("YearX"), year), DBParam(QStringLiteral("MonthX"), month)};
    QString sql = QStringLiteral("select Title from gz_month where YearX=:YearX and MonthX=:MonthX and ");
    if (company) {
        sql += QStringLiteral("(DeptId is null or DeptId<=0)");
    } else {
        sql += QStringLiteral("DeptId=:DeptId");
        params << DBParam(QStringLiteral("DeptId"), deptId.toInt());
    }
    QSqlQuery q = gDatabase->RunQuery(sql + QStringLiteral(" order by Id"), params);
    QStringList titles;
    while (q.next())
        titles << q.value(0).toString();
    q.finish();
    return titles;
}

// This counts employee-months across all sheets of that year and month, whatever the department.
bool TgzMonthSet::PaidInMonth(int year, int month, int empId)
{
    return scalarInt(QStringLiteral("select count(*) from gz_monthemp me, gz_month m where me.MonthId=m.Id "
                                    "and m.YearX=:YearX and m.MonthX=:MonthX and me.EmpId=:EmpId"),
                     {DBParam(QStringLiteral("YearX"), year), DBParam(QStringLiteral("MonthX"), month),
                      DBParam(QStringLiteral("EmpId"), empId)})
        > 0;
}

QStringList TgzMonthSet::CheckDuplicatePayments()
{
    constexpr int kShown = 30;
    QStringList lines;
    // The exists clause keeps only employee-months that share employee, year and month with
    // another row. The ordering makes each such group contiguous, so one pass can gather it.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select m.YearX, m.MonthX, me.EmpId, e.Name, m.Id from gz_monthemp me "
                       "join gz_month m on m.Id=me.MonthId left join employee e on e.Id=me.EmpId "
                       "where exists (select 1 from gz_monthemp me2, gz_month m2 where me2.MonthId=m2.Id "
                       "and me2.EmpId=me.EmpId and m2.YearX=m.YearX and m2.MonthX=m.MonthX and me2.Id<>me.Id) "
                       "order by m.YearX, m.MonthX, me.EmpId, m.Id"),
        {});
    int year = 0, month = 0, empId = 0;
    QString name;
    QStringList sheets;
    // Each group becomes one line: name, employee Id, year, month, the row count and the sheet
    // Ids. For example, employee 7 in sheets 12 and 15 gives "2 条, 工资表 12, 15".
    auto flush = [&] {
        if (!sheets.isEmpty())
            lines << QStringLiteral("%1(%2) %3年%4月: %5 条, 工资表 %6")
                         .arg(name).arg(empId).arg(year).arg(month).arg(sheets.size()).arg(sheets.join(QStringLiteral(", ")));
        sheets.clear();
    };
    while (q.next()) {
        const int y = q.value(0).toInt(), mo = q.value(1).toInt(), e = q.value(2).toInt();
        // When the key changes, the previous group is written out. The starting zeros only cause
        // an empty flush, which adds nothing.
        if (y != year || mo != month || e != empId)
            flush();
        year = y;
        month = mo;
        empId = e;
        name = q.value(3).toString();
        sheets << q.value(4).toString();
    }
    flush();
    q.finish();
    if (!lines.isEmpty()) {
        // At most 30 lines are shown, followed by the total. The caller still gets every line.
        QStringList shown = lines.mid(0, kShown);
        if (lines.size() > kShown)
            shown << QStringLiteral("...共 %1 处").arg(lines.size());
        ShowInfo(QStringLiteral("以下员工在同一月份有多条工资记录(重复发放), 请核对后删除多余的记录:\r\n%1")
                     .arg(shown.join(QStringLiteral("\r\n"))));
        return lines;
    }
    // A login that may not change the tables still works: adding an
    // employee checks the month inside its transaction anyway.
    const TableDef *table = FindFixedTable(QStringLiteral("gz_monthemp"));
    for (int i = 0; table && i < table->indexes.size(); ++i) {
        if (!table->indexes.at(i).unique)
            continue;
        try {
            gDatabase->Execute(gDatabase->Dialect().createIndexSql(*table, i, true));
        } catch (const EDbError &) {
        }
    }
    return lines;
}

// The order matters. Salary rows are found through gz_monthemp, so they must go before it, and the
// header goes last. The history row is written only if the header row was really deleted.
void TgzMonthSet::DeleteMonth(const RGzMonth &r, bool ownTransaction)
{
    auto run = [&] {
        const TDBParameters id{DBParam(QStringLiteral("Id"), r.Id)};
        QStringList tables;
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Acountable from gz_account order by Id"), {});
        while (q.next())
            tables << q.value(0).toString();
        q.finish();
        // Each account set's table is cleared of this sheet's rows. The name is vetted before it
        // is pasted into the SQL.
        for (const QString &table : tables) {
            GzCheckTableName(table);
            gDatabase->ExecSQL(QStringLiteral("delete from %1 where MonthempId in (select Id from gz_monthemp where "
                                              "MonthId in (select Id from gz_month where Id=:Id))").arg(table), id);
        }
        gDatabase->ExecSQL(QStringLiteral("delete from gz_monthemp where MonthId in (select Id from gz_month where gz_month.Id=:Id)"), id);
        if (gDatabase->ExecSQL(QStringLiteral("delete from gz_month where Id=:Id"), id) == 1)
            RecordHistory(ChangeHistory::kDelete, r, QString(), r.Title, QString());
    };
    if (ownTransaction)
        InTransaction(run);
    else
        run();
}

// The records are collected first, from a separate visible-only set. All deletes then share one
// transaction, which is why DeleteMonth runs with ownTransaction false.
void TgzMonthSet::DeleteAllMonths()
{
    TgzMonthSet months;
    months.OpenVisible();
    QList<RGzMonth> all;
    for (months.First(); !months.Eof(); months.Next())
        all << months.GetRecord();
    InTransaction([&] {
        for (const RGzMonth &m : all)
            DeleteMonth(m, false);
    });
}

// The account sets are read before the transaction starts. Item columns are named f plus the field
// Id, so for example field 14 becomes f14. Rows are matched by employee, and only the item columns
// are set.
int TgzMonthSet::CopyMonthValues(const RGzMonth &source, const RGzMonth &target)
{
    TgzAccountSet accounts;
    accounts.OpenAll();
    QList<RgzAccount> sets;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        sets << accounts.GetRecord();
    return InTransaction([&] {
        int written = 0;
        for (const RgzAccount &a : std::as_const(sets)) {
            GzCheckTableName(a.Acountable);
            TgzAccountfieldsSet fields;
            fields.OpenByAccount(a.Id);
            QStringList columns;
            for (fields.First(); !fields.Eof(); fields.Next())
                columns << QStringLiteral("f%1").arg(fields.IdFld()->AsInteger());
            // An account set with no item fields has nothing to copy and is skipped.
            if (columns.isEmpty())
                continue;
            // The source: the earliest row of each employee in that year and month.
            TRecordSet src;
            src.Open(QStringLiteral("select tb.*, me.EmpId from %1 tb, gz_monthemp me, gz_month m where tb.MonthempId=me.Id "
                                    "and me.MonthId=m.Id and m.YearX=:YearX and m.MonthX=:MonthX order by m.Id, tb.Id")
                         .arg(a.Acountable),
                     {DBParam(QStringLiteral("YearX"), source.YearX), DBParam(QStringLiteral("MonthX"), source.MonthX)});
            QHash<int, QVariantList> byEmployee;
            const TField *emp = src.FieldByName(QStringLiteral("EmpId"));
            // The rows arrive ordered by sheet Id and then row Id. Keeping only the first row seen
            // for each employee takes the earliest sheet's values when that month has several.
            for (src.First(); !src.Eof(); src.Next()) {
                const int e = emp->AsInteger();
                if (byEmployee.contains(e))
                    continue;
                QVariantList values;
                for (const QString &c : std::as_const(columns))
                    values << src.FieldByName(c)->Value();
                byEmployee.insert(e, values);
            }
            // The target: this sheet's rows only.
            TRecordSet dst;
            dst.Open(QStringLiteral("select tb.Id, me.EmpId from %1 tb, gz_monthemp me where tb.MonthempId=me.Id "
                                    "and me.MonthId=:MonthId").arg(a.Acountable),
                     {DBParam(QStringLiteral("MonthId"), target.Id)});
            QStringList assignments;
            for (const QString &c : std::as_const(columns))
                assignments << c + QStringLiteral("=:") + c;
            const QString update = QStringLiteral("update %1 set %2 where Id=:Id").arg(a.Acountable, assignments.join(QStringLiteral(", ")));
            // Target rows whose employee has no source row keep their current values. written sums
            // the rows the updates report.
            for (dst.First(); !dst.Eof(); dst.Next()) {
                const auto found = byEmployee.constFind(dst.FieldByName(QStringLiteral("EmpId"))->AsInteger());
                if (found == byEmployee.constEnd())
                    continue;
                TDBParameters params;
                for (int i = 0; i < columns.size(); ++i)
                    params << DBParam(columns.at(i), found->at(i));
                params << DBParam(QStringLiteral("Id"), dst.FieldByName(QStringLiteral("Id"))->AsInteger());
                written += gDatabase->ExecSQL(update, params);
            }
        }
        // One row for the copy, not one per value: which month the values
        // came from and how many rows took them.
        if (written > 0) {
            RecordHistory(ChangeHistory::kEdit, target, QStringLiteral("复制数据"), QString(),
                          QStringLiteral("从 %1 复制 %2 条工资记录")
                              .arg(ChangeHistory::MonthText(source.YearX, source.MonthX))
                              .arg(written));
        }
        return written;
    });
}
