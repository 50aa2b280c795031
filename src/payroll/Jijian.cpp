/*
 * Manages piece-work records in gz_jijians. TJijianWhere holds the list's filter fields, and
 * TJijianSet lists, checks, saves and deletes records. TjjDaily fills a month grid of each
 * employee's daily piece-work amounts. Saving a record that the open list already holds goes
 * through RowMerge: the row as the list read it, the window's edit and the stored row are
 * resolved, and only the resolved assignments are written. Values taken over from the stored row
 * reach the caller's record. The other saves and the delete run in InTransaction with a
 * ChangeHistory::TRowChange, and each successful save refreshes the list's cached row.
 */
#include "payroll/Jijian.h"

#include "admin/ChangeHistory.h"
#include "admin/KeyValues.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/qxLib.h"

#include <QHash>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
// A date as midnight of that day for the date-time columns; an invalid date becomes a null value.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

const QString kTable = QStringLiteral("gz_jijians");

// Captions keyed by lower-case column name; mergeRecord looks them up with toLower(), and each
// TRowChange receives them through SetCaptions.
QHash<QString, QString> captions()
{
    return {{QStringLiteral("bizdate"), S("日期")},   {QStringLiteral("empid"), S("职员")},
            {QStringLiteral("gongxuid"), S("工序")},  {QStringLiteral("bizqty"), S("数量")},
            {QStringLiteral("price"), S("单价")},     {QStringLiteral("notes"), S("备注")}};
}

// The first column of the single row that sql returns for :Id; any other row count falls back to
// the Id's text.
QString nameOf(const QString &sql, const QVariant &id)
{
    TQuerySet q;
    if (q.Open(sql, {DBParam(QStringLiteral("Id"), id)}) != 1)
        return id.toString();
    return q.DataSet()->Fields().first()->AsString();
}
QString employeeName(const QVariant &id) { return nameOf(QStringLiteral("select Name from employee where Id=:Id"), id); }
QString stepName(const QVariant &id) { return nameOf(QStringLiteral("select Name from gz_fagongxu where Id=:Id"), id); }

// The stored columns of a record as stored now; false when it is gone.
bool readStored(int id, RJijian &out)
{
    TQuerySet q;
    if (q.Open(QStringLiteral("select BizDate, EmpId, GongxuId, BizQty, Price, Notes from gz_jijians where Id=:Id"),
               {DBParam(QStringLiteral("Id"), id)})
        != 1)
        return false;
    out.BizDate = q.FieldByName(QStringLiteral("BizDate"))->AsDateTime().date();
    out.EmpId = q.FieldByName(QStringLiteral("EmpId"))->AsInteger();
    out.GongxuId = q.FieldByName(QStringLiteral("GongxuId"))->AsInteger();
    out.BizQty = q.FieldByName(QStringLiteral("BizQty"))->AsInteger();
    out.Price = q.FieldByName(QStringLiteral("Price"))->AsFloat();
    out.Notes = q.FieldByName(QStringLiteral("Notes"))->AsString();
    return true;
}

// The stored columns of the three states of one record.
RowMerge::TRecord mergeRecord(const RJijian &read, const RJijian &mine, const RJijian &stored)
{
    RowMerge::TRecord rec;
    rec.Name = S("%1的计件记录").arg(read.EmpName);
    const QHash<QString, QString> shown = captions();
    auto add = [&](const char *column, const QVariant &a, const QVariant &b, const QVariant &c,
                   std::function<QString(const QVariant &)> text = {}) {
        const QString name = QString::fromLatin1(column);
        rec.Fields << RowMerge::TField{name, shown.value(name.toLower()), a, b, c, std::move(text)};
    };
    add("BizDate", dateValue(read.BizDate), dateValue(mine.BizDate), dateValue(stored.BizDate));
    add("EmpId", read.EmpId, mine.EmpId, stored.EmpId, employeeName);
    add("GongxuId", read.GongxuId, mine.GongxuId, stored.GongxuId, stepName);
    add("BizQty", read.BizQty, mine.BizQty, stored.BizQty);
    add("Price", read.Price, mine.Price, stored.Price);
    add("Notes", read.Notes, mine.Notes, stored.Notes);
    return rec;
}

// A value taken over from the stored record into the window's record.
void takeOver(RJijian &r, const RowMerge::TField &f)
{
    // Sets only the named column; the two Id columns also refresh their display name, which costs
    // one query each.
    if (f.Column == QLatin1String("BizDate"))
        r.BizDate = f.Stored.toDateTime().date();
    else if (f.Column == QLatin1String("EmpId")) {
        r.EmpId = f.Stored.toInt();
        r.EmpName = employeeName(r.EmpId);
    } else if (f.Column == QLatin1String("GongxuId")) {
        r.GongxuId = f.Stored.toInt();
        r.GongxuName = stepName(r.GongxuId);
    } else if (f.Column == QLatin1String("BizQty"))
        r.BizQty = f.Stored.toInt();
    else if (f.Column == QLatin1String("Price"))
        r.Price = f.Stored.toDouble();
    else if (f.Column == QLatin1String("Notes"))
        r.Notes = f.Stored.toString();
}

// Compares the stored columns only; Price goes through RowMerge::Same rather than an exact double
// comparison.
bool sameStored(const RJijian &a, const RJijian &b)
{
    return a.BizDate == b.BizDate && a.EmpId == b.EmpId && a.GongxuId == b.GongxuId && a.BizQty == b.BizQty
        && RowMerge::Same(a.Price, b.Price) && a.Notes == b.Notes;
}

// Writes what this window changed in a stored record since it was read
// (RowMerge); the other workstations' changes reach r.
bool saveMerged(RJijian &r, const RJijian &read)
{
    // Filled by the first step, then compared with a fresh read in the second.
    RJijian stored;
    RowMerge::TRecord rec;
    // The first step reads the stored row and resolves the three states into rec; the second
    // writes. The TStep each returns decides the outcome.
    const RowMerge::TOutcome outcome = RowMerge::Save(
        [&] {
            if (!readStored(r.Id, stored))
                return RowMerge::TStep::Gone;
            QList<RowMerge::TRecord> recs{mergeRecord(read, r, stored)};
            // Resolve takes a list; only this one record is passed and taken back.
            RowMerge::Resolve(recs);
            rec = recs.first();
            return RowMerge::TStep::Done;
        },
        [&] {
            const TDBParameters key{DBParam(QStringLiteral("Id"), r.Id)};
            // An update that changes nothing; an affected count other than 1 means the row is
            // gone.
            if (gDatabase->ExecSQL(QStringLiteral("update gz_jijians set Id=Id where Id=:Id"), key) != 1)
                return RowMerge::TStep::Gone;
            RJijian now;
            if (!readStored(r.Id, now))
                return RowMerge::TStep::Gone;
            // When the row changed after the first step read it, Moved is returned instead of
            // writing over the newer values.
            if (!sameStored(now, stored))
                return RowMerge::TStep::Moved;
            // Created before the update, with the stored EmpId.
            ChangeHistory::TRowChange change(kTable, QStringLiteral("Id"), r.Id, stored.EmpId);
            change.SetCaptions(captions());
            TDBParameters p;
            // When no column needs writing the update is skipped, but the change is still
            // recorded.
            const QString sets = RowMerge::Assignments(rec, p);
            if (!sets.isEmpty()
                && gDatabase->ExecSQL(QStringLiteral("update gz_jijians set %1 where Id=:Id").arg(sets),
                                      p << key.first())
                       != 1)
                return RowMerge::TStep::Gone;
            change.Record();
            return RowMerge::TStep::Done;
        });
    const QString name = S("%1的计件记录").arg(read.EmpName);
    // On any outcome other than saved, r is left unchanged.
    if (!RowMerge::Saved(outcome, name))
        return false;
    // Values the merge took over from the stored row are copied into r, so the caller sees the
    // changes made elsewhere.
    for (const RowMerge::TField &f : std::as_const(rec.Fields)) {
        if (f.TakeOver)
            takeOver(r, f);
    }
    return true;
}
} // namespace

// Filter fields read by OpenRecords; a null date, an Id of 0 or less, or an empty code sets no
// condition.
TJijianWhere::TJijianWhere()
{
    AddFieldDef(TDateTimeField, QStringLiteral("BizDate1"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("BizDate2"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("DeptCode"), 50, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("GongxuId"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("FactureId"), 0, false, QString());
    Init();
}

TJijianSet::TJijianSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_bizDate = AddField(TDateTimeField, QStringLiteral("BizDate"), 0, true, S("日期"));
    m_empId = AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    m_empName = AddField(TWideStringField, QStringLiteral("EmpName"), 30, true, S("姓名"));
    AddField(TWideStringField, QStringLiteral("ProductName"), 50, true, S("产品名称"));
    AddField(TWideStringField, QStringLiteral("PartNo"), 30, true, S("型号规格"));
    AddField(TWideStringField, QStringLiteral("OrderCode"), 30, true, S("订单号"));
    AddField(TWideStringField, QStringLiteral("OrderCompany"), 50, true, S("订单客户"));
    m_gongxuId = AddField(TIntegerField, QStringLiteral("GongxuId"), 0, false, QString());
    m_gongxuName = AddField(TWideStringField, QStringLiteral("GongxuName"), 30, true, S("工序"));
    m_qty = AddField(TIntegerField, QStringLiteral("BizQty"), 0, true, S("数量"));
    m_price = AddField(TFloatField, QStringLiteral("Price"), 0, true, S("单价"));
    // A calculated field, not a stored column.
    m_fund = m_dataSet.AddCalcField(TFloatField, QStringLiteral("Fund"), true, S("金额"));
    m_notes = AddField(TWideStringField, QStringLiteral("Notes"), 50, true, S("备注"));
    // Copied into locals so the lambda captures the field pointers, not this.
    TField *qty = m_qty, *price = m_price, *fund = m_fund;
    // Fund = BizQty * Price for each row: 12 pieces at 0.5 give 6.
    m_dataSet.OnCalcFields = [qty, price, fund](TDataSet &) { fund->SetAsFloat(qty->AsInteger() * price->AsFloat()); };
}

int TJijianSet::OpenRecords()
{
    const TJijianWhere &w = m_where;
    TConditions c;
    if (!w.BizDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("j.BizDate"), w.BizDate1Fld()->AsDateTime().date());
    if (!w.BizDate2Fld()->IsNull()) {
        // The whole last day, whatever time of day a record carries.
        c.Add(QStringLiteral("j.BizDate<:BizDateTo"),
              {DBParam(QStringLiteral("BizDateTo"), dateValue(w.BizDate2Fld()->AsDateTime().date().addDays(1)))});
    }
    // An Id of 0 or less adds no condition, as for the step and facture below.
    if (w.EmpIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("j.EmpId"), w.EmpIdFld()->AsInteger());
    // Matches the employee's current duty department and those below it by code prefix.
    if (!w.DeptCodeFld()->AsString().isEmpty())
        c.Add(QStringLiteral("dj.Code like :DeptCode") + TDialect::LikeEscapeClause(),
              {DBParam(QStringLiteral("DeptCode"), TDialect::EscapeLikeText(w.DeptCodeFld()->AsString()) + QLatin1Char('%'))});
    if (w.GongxuIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("j.GongxuId"), w.GongxuIdFld()->AsInteger());
    if (w.FactureIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("g.FaId"), w.FactureIdFld()->AsInteger());
    // One row per record.  A record does not name its production order: the
    // order is shown where the product has only one, and left empty where it
    // has several (joining every order would list the record once per order).
    return Open(c.ApplyWhere(QStringLiteral(
                    "select j.*, e.Name as EmpName, g.Name as GongxuName, f.ProductName, f.PartNo, t.OrderCode, "
                    "t.OrderCompany from ((((((gz_jijians j left join employee e on j.EmpId=e.Id) left join gz_fagongxu g "
                    "on g.Id=j.GongxuId)  left join gz_factures f on f.Id=g.FaId)  left join (select ProductId, "
                    "min(OrderCode) as OrderCode, min(OrderCompany) as OrderCompany from gz_touchans group by ProductId "
                    "having count(*)=1) t on t.ProductId=f.Id) left join empjoin ji on ji.EmpId=e.Id) left join "
                    "department dj on dj.Id=ji.DutyDeptId) %s order by j.Id")),
                c.Params());
}

// Reads the list's current row; the product and order columns are not copied.
RJijian TJijianSet::GetRecord() const
{
    RJijian r;
    r.Id = m_id->AsInteger();
    r.BizDate = m_bizDate->AsDateTime().date();
    r.EmpId = m_empId->AsInteger();
    r.EmpName = m_empName->AsString();
    r.GongxuId = m_gongxuId->AsInteger();
    r.GongxuName = m_gongxuName->AsString();
    r.BizQty = m_qty->AsInteger();
    r.Price = m_price->AsFloat();
    r.Notes = m_notes->AsString();
    return r;
}

// Returns the first failed check's message, checked in the order employee, date, step, quantity,
// price, or an empty string when all pass. A price of 0 is accepted.
QString TJijianSet::CheckRecord(const RJijian &r)
{
    if (r.EmpId <= 0)
        return S("请先选择职员.");
    if (!r.BizDate.isValid())
        return S("请输入计件日期.");
    if (r.GongxuId <= 0)
        return S("请先选择工序.");
    if (r.BizQty <= 0)
        return S("计件数量必须是大于0的整数.");
    if (r.Price < 0)
        return S("工序单价不能小于0.");
    return QString();
}

bool TJijianSet::SaveJijian(RJijian &r)
{
    const QString refused = CheckRecord(r);
    if (!refused.isEmpty()) {
        ShowInfo(refused);
        return false;
    }
    // The cached row of a stored record is the record as this list read it:
    // only what was changed since is written.
    RJijian read;
    // Merging applies only when the list is open and holds a row with this Id; Locate also makes
    // it the current row, which GetRecord reads.
    const bool known = r.Id > 0 && Active() && m_dataSet.Locate(QStringLiteral("Id"), r.Id);
    if (known)
        read = GetRecord();
    // Parameters for the plain update and insert; the merge path builds its own assignments.
    TDBParameters p{DBParam(QStringLiteral("BizDate"), dateValue(r.BizDate)), DBParam(QStringLiteral("EmpId"), r.EmpId),
                    DBParam(QStringLiteral("GongxuId"), r.GongxuId), DBParam(QStringLiteral("BizQty"), r.BizQty),
                    DBParam(QStringLiteral("Price"), r.Price), DBParam(QStringLiteral("Notes"), r.Notes)};
    // A copy is saved, so r keeps its values when the save fails.
    RJijian saved = r;
    if (known) {
        if (!saveMerged(saved, read))
            return false;
    } else if (saved.Id > 0) {
        // A stored Id the list does not hold is written in full, without merging.
        p << DBParam(QStringLiteral("Id"), saved.Id);
        const bool updated = InTransaction([&] {
            ChangeHistory::TRowChange change(kTable, QStringLiteral("Id"), saved.Id, saved.EmpId);
            change.SetCaptions(captions());
            // Any affected count other than 1 returns false from the transaction, and the save
            // fails.
            if (gDatabase->ExecSQL(QStringLiteral("update gz_jijians set BizDate=:BizDate, EmpId=:EmpId, GongxuId=:GongxuId, "
                                                  "BizQty=:BizQty, Price=:Price, Notes=:Notes where Id=:Id"),
                                   p)
                != 1)
                return false;
            change.Record();
            return true;
        });
        if (!updated)
            return false;
    } else {
        // p carries no Id, so InsertWithNewKey supplies the :Id of the insert and reports the key
        // it used.
        int key = 0;
        const bool inserted = InTransaction([&] {
            ChangeHistory::TRowChange change(kTable, QStringLiteral("Id"), 0, saved.EmpId);
            change.SetCaptions(captions());
            if (InsertWithNewKey(kTable, QStringLiteral("Id"),
                                 QStringLiteral("insert into gz_jijians(BizDate, EmpId, GongxuId, BizQty, Price, Notes, Id)"
                                                "values(:BizDate, :EmpId, :GongxuId, :BizQty, :Price, :Notes, :Id)"),
                                 p, &key)
                != 1)
                return false;
            // The change was created with key 0 and receives the real key once it is known.
            change.SetKey(key);
            change.Record();
            return true;
        });
        if (!inserted)
            return false;
        saved.Id = key;
    }
    r = saved;
    // The list is updated in place: the row with this Id is edited, or else a new row is appended,
    // so the list need not be reopened.
    if (Active()) {
        if (m_dataSet.Locate(QStringLiteral("Id"), r.Id))
            m_dataSet.Edit();
        else
            m_dataSet.Append();
        m_id->SetAsInteger(r.Id);
        // Stored as midnight, as dateValue does for the database.
        m_bizDate->SetAsDateTime(QDateTime(r.BizDate, QTime(0, 0)));
        m_empId->SetAsInteger(r.EmpId);
        m_empName->SetAsString(r.EmpName);
        m_gongxuId->SetAsInteger(r.GongxuId);
        m_gongxuName->SetAsString(r.GongxuName);
        m_qty->SetAsInteger(r.BizQty);
        m_price->SetAsFloat(r.Price);
        m_notes->SetAsString(r.Notes);
        m_dataSet.Post();
    }
    return true;
}

bool TJijianSet::DeleteJijian(int id)
{
    const int rows = InTransaction([&] {
        RJijian was;
        // Read only for the employee Id of the change record; when the row is already gone, was
        // keeps its initial values.
        readStored(id, was);
        ChangeHistory::TRowChange change(kTable, QStringLiteral("Id"), id, was.EmpId);
        change.SetCaptions(captions());
        const int n = gDatabase->ExecSQL(QStringLiteral("delete from gz_jijians where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
        change.Record();
        return n;
    });
    // The cached row is removed whatever the delete returned.
    if (Active() && m_dataSet.Locate(QStringLiteral("Id"), id))
        m_dataSet.Delete();
    // True only when exactly one row was deleted.
    return rows == 1;
}

// ---- Day grid -----------------------------------------------------------------

TjjDaily::TjjDaily()
{
    m_empId = AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    m_empCode = AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 30, true, gFieldCaptions.Code);
    m_empName = AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 30, true, S("姓名"));
    // Day columns D1..D31, with m_days[d - 1] for day d; days past the month's length stay empty.
    for (int d = 1; d <= 31; ++d)
        m_days[d - 1] = AddFieldDef(TFloatField, QStringLiteral("D%1").arg(d), 0, true, S("%1日").arg(d));
    m_total = AddFieldDef(TFloatField, QStringLiteral("Total"), 0, true, S("合计"));
    // A month across the screen: narrow day columns.
    m_empCode->SetDisplayWidth(80);
    m_empName->SetDisplayWidth(70);
    for (TField *day : m_days)
        day->SetDisplayWidth(56);
    m_total->SetDisplayWidth(80);
    // Created at once, so the grid is usable before LoadDays runs.
    CreateDataSet();
}

void TjjDaily::LoadDays(int year, int month, const QString &deptCode)
{
    m_year = year;
    m_month = month;
    // An invalid year or month gives an invalid date: no sums are read and no day is filled, but
    // the employees are still listed.
    const QDate first(year, month, 1);
    QHash<int, QHash<int, double>> sums;   // employee, day
    if (first.isValid()) {
        // Summed per day here, so that a time of day stored with a date does not split the day.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select EmpId, BizDate, sum(BizQty*Price) from gz_jijians where BizDate>=:From and BizDate<:To "
                           "group by EmpId, BizDate"),
            {DBParam(QStringLiteral("From"), QDateTime(first, QTime(0, 0))),
             DBParam(QStringLiteral("To"), QDateTime(first.addMonths(1), QTime(0, 0)))});
        while (q.next()) {
            const QVariant v = q.value(1);
            // The driver can return the date as a QDateTime, a QDate or text; each is reduced to a
            // calendar date.
            const QDate when = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                             : v.typeId() == QMetaType::QDate   ? v.toDate()
                                                                : TDialect::parseDateTime(v.toString()).date();
            // Rows of one day stored with different times add into the same day.
            sums[q.value(0).toInt()][when.day()] += q.value(2).toDouble();
        }
        q.finish();
    }
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
    TQuerySet emps;
    // Employees whose current duty department code starts with deptCode. An empty code matches
    // every department, but an employee without a department is left out because its d.Code is
    // NULL.
    emps.Open(QStringLiteral("select e.Id, j.Code, e.Name from ((employee e left join empjoin j on e.Id=j.EmpId) left join "
                             "department d on d.Id=j.DutyDeptId) where d.Code like :Code") + TDialect::LikeEscapeClause()
                  + QStringLiteral(" order by e.Id"),
              {DBParam(QStringLiteral("Code"), TDialect::EscapeLikeText(deptCode) + QLatin1Char('%'))});
    // 0 for an invalid month, so the day loop does nothing.
    const int days = first.isValid() ? first.daysInMonth() : 0;
    const QList<TField *> &cols = emps.DataSet()->Fields();
    for (emps.First(); !emps.Eof(); emps.Next()) {
        const int empId = cols.at(0)->AsInteger();
        m_dataSet.Append();
        m_empId->SetAsInteger(empId);
        m_empCode->SetAsString(cols.at(1)->AsString());
        m_empName->SetAsString(cols.at(2)->AsString());
        double total = 0;
        const QHash<int, double> mine = sums.value(empId);
        for (int d = 1; d <= days; ++d) {
            auto it = mine.constFind(d);
            // Days without records stay null rather than 0.
            if (it == mine.constEnd())
                continue;
            m_days[d - 1]->SetAsFloat(it.value());
            total += it.value();
        }
        // Total is set even when it is 0.
        m_total->SetAsFloat(total);
        m_dataSet.Post();
    }
    m_dataSet.First();
    m_dataSet.EnableControls();
}

RJjEmp TjjDaily::GetEmp() const
{
    RJjEmp r;
    r.EmpId = m_empId->AsInteger();
    r.EmpName = m_empName->AsString();
    return r;
}
