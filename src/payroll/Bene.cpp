/*
 * Keeps welfare bills, each a head row in benepay with detail rows in benepaydl, together with the
 * register of welfare items in beneitems. LoadBill reads a whole bill into RBenepayBill. SaveBill
 * either merges a window's edits into the stored bill through RowMerge, when the bill as first
 * read is supplied, or writes the bill directly inside one transaction. DeleteBill and ToggleCheck
 * run guarded statements that hold only for the bill's maker and for the check state the window
 * shows. Every write leaves ChangeHistory rows. TBenepaydlSet holds the details being edited in
 * memory, while TBenepaySet and TBenepayDetails list bills and details filtered through
 * TBenepayWhere.
 */
#include "payroll/Bene.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "admin/RowMerge.h"
#include "data/Clock.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "personnel/Employees.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
// An invalid variant and a null one both become one default-constructed QVariant, so the callers
// compare and write a single empty form.
QVariant orNull(const QVariant &v) { return v.isValid() && !v.isNull() ? v : QVariant(); }
// A valid date becomes midnight of that day; an invalid date, such as an unset Paydate, becomes an
// empty variant.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// A bill's save or delete refused, with the reason shown.
struct Refused {
    // Thrown out of the InTransaction lambdas and out of saveMergedBill; SaveBill and DeleteBill
    // catch it, show this text and return false.
    QString reason;
};

// The reason a guarded statement on the bill touched no row.
struct BillState {
    // exists is false when the Id no longer has a row; the other fields are then left empty.
    bool exists = false;
    QVariant checkTime;
    QString checkman, billman;
};
// Called only after a guarded update or delete touched no row, to tell a deleted bill from a
// checked one or from one with a different maker.
BillState readState(int id)
{
    BillState s;
    TQuerySet q;
    q.Open(QStringLiteral("select CheckTime, Checkman, Billman from benepay where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (q.RecordCount() == 0)
        return s;
    s.exists = true;
    s.checkTime = EmpRows::var(q, QStringLiteral("CheckTime"));
    s.checkman = EmpRows::text(q, QStringLiteral("Checkman"));
    s.billman = EmpRows::text(q, QStringLiteral("Billman"));
    return s;
}

// An empty or invalid time yields an empty string rather than an error.
QString timeText(const QVariant &v)
{
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// ---- What a bill's save changed, for the change history and the merge ----

const QString kBill = QStringLiteral("benepay");
// The detail table's name, used both as the history table and as the key table for NextKey.
const QString kDetail = QStringLiteral("benepaydl");

// Keys are lower-case column names. The captions label the ChangeHistory rows of a bill head and
// the head fields offered in a merge.
QHash<QString, QString> billCaptions()
{
    return {{QStringLiteral("title"), S("名称")},    {QStringLiteral("itemid"), S("项目")},
            {QStringLiteral("deptid"), S("部门")},   {QStringLiteral("paydate"), S("日期")},
            {QStringLiteral("note"), S("备注")},     {QStringLiteral("billman"), S("制表人")},
            {QStringLiteral("billtime"), S("制表时间")}, {QStringLiteral("checkman"), S("审核人")},
            {QStringLiteral("checktime"), S("审核时间")}};
}
QHash<QString, QString> detailCaptions()
{
    return {{QStringLiteral("empid"), S("职员")},
            {QStringLiteral("deptid"), S("部门")},
            {QStringLiteral("fund"), S("金额")},
            {QStringLiteral("dlnote"), S("备注")}};
}

// Details added or removed in bulk: one history row for the bill.
void recordDetails(const QString &action, int billId, int rows)
{
    // One summary row carries the count, for example three details deleted give a single row with
    // the text "3条"; a count of zero records nothing.
    if (rows > 0)
        ChangeHistory::Record({action, kDetail, QString::number(billId), 0, S("明细"), QString(),
                               S("%1条").arg(rows), QString()});
}

// Turns a key into a display name for RowMerge fields; unless exactly one row is found, the key
// itself is shown as text.
QString nameOf(const QString &sql, const QVariant &id)
{
    TQuerySet q;
    if (q.Open(sql, {DBParam(QStringLiteral("Id"), id)}) != 1)
        return id.toString();
    return q.DataSet()->Fields().first()->AsString();
}
QString employeeName(const QVariant &id) { return nameOf(QStringLiteral("select Name from employee where Id=:Id"), id); }
QString departmentName(const QVariant &id) { return nameOf(QStringLiteral("select Name from department where Id=:Id"), id); }
QString itemName(const QVariant &id) { return nameOf(QStringLiteral("select Name from beneitems where Id=:Id"), id); }

// Zero and negative keys mean no selection; mapping them to an empty variant makes such keys
// compare equal and show as empty in a merge.
QVariant keyOrNull(int id) { return id > 0 ? QVariant(id) : QVariant(); }

QString billName(int id) { return S("福利单据%1号").arg(id); }

// Holds three versions of each mergeable head field: as read when the window opened, as edited in
// the window, and as stored now. Only Title, Paydate, ItemId, DeptId and Note take part; maker and
// check fields never merge. ItemId and DeptId carry lookups so the conflict shows names instead of
// keys.
RowMerge::TRecord headRecord(const RBenepayBill &read, const RBenepayBill &mine, const RBenepayBill &stored)
{
    RowMerge::TRecord rec;
    rec.Name = billName(read.Id);
    const QHash<QString, QString> c = billCaptions();
    rec.Fields << RowMerge::TField{QStringLiteral("Title"), c.value(QStringLiteral("title")), read.Title, mine.Title, stored.Title}
               << RowMerge::TField{QStringLiteral("Paydate"), c.value(QStringLiteral("paydate")), dateValue(read.Paydate),
                                   dateValue(mine.Paydate), dateValue(stored.Paydate)}
               << RowMerge::TField{QStringLiteral("ItemId"), c.value(QStringLiteral("itemid")), keyOrNull(read.ItemId),
                                   keyOrNull(mine.ItemId), keyOrNull(stored.ItemId), itemName}
               << RowMerge::TField{QStringLiteral("DeptId"), c.value(QStringLiteral("deptid")), orNull(read.DeptId),
                                   orNull(mine.DeptId), orNull(stored.DeptId), departmentName}
               << RowMerge::TField{QStringLiteral("Note"), c.value(QStringLiteral("note")), read.Note, mine.Note, stored.Note};
    return rec;
}

// The record is named after the bill and the employee as read, so it stays recognisable even when
// the employee itself is changed.
RowMerge::TRecord detailRecord(int billId, const RBenepaydl &read, const RBenepaydl &mine, const RBenepaydl &stored)
{
    RowMerge::TRecord rec;
    rec.Name = S("%1 %2").arg(billName(billId), read.EmpName);
    const QHash<QString, QString> c = detailCaptions();
    rec.Fields << RowMerge::TField{QStringLiteral("EmpId"), c.value(QStringLiteral("empid")), keyOrNull(read.EmpId),
                                   keyOrNull(mine.EmpId), keyOrNull(stored.EmpId), employeeName}
               << RowMerge::TField{QStringLiteral("DeptId"), c.value(QStringLiteral("deptid")), keyOrNull(read.DeptId),
                                   keyOrNull(mine.DeptId), keyOrNull(stored.DeptId), departmentName}
               << RowMerge::TField{QStringLiteral("Fund"), c.value(QStringLiteral("fund")), read.Fund, mine.Fund, stored.Fund}
               << RowMerge::TField{QStringLiteral("dlNote"), c.value(QStringLiteral("dlnote")), read.dlNote, mine.dlNote,
                                   stored.dlNote};
    return rec;
}

bool sameDetail(const RBenepaydl &a, const RBenepaydl &b)
{
    // Only the stored columns are compared, not joined names, and Fund goes through RowMerge::Same
    // rather than ==.
    return a.dlId == b.dlId && a.EmpId == b.EmpId && a.DeptId == b.DeptId && RowMerge::Same(a.Fund, b.Fund)
        && a.dlNote == b.dlNote;
}

bool sameBill(const RBenepayBill &a, const RBenepayBill &b)
{
    // Billman and CheckTime are included, so a bill checked elsewhere after the first read counts
    // as changed. Details are compared position by position, which holds because LoadBill orders
    // them by dlId.
    if (a.Title != b.Title || a.Paydate != b.Paydate || a.ItemId != b.ItemId || !RowMerge::Same(a.DeptId, b.DeptId)
        || a.Note != b.Note || a.Billman != b.Billman || !RowMerge::Same(a.CheckTime, b.CheckTime)
        || a.Details.size() != b.Details.size())
        return false;
    for (qsizetype i = 0; i < a.Details.size(); ++i) {
        if (!sameDetail(a.Details.at(i), b.Details.at(i)))
            return false;
    }
    return true;
}


QString detailIds(const RBenepaydls &details)
{
    QStringList ids;
    for (const RBenepaydl &d : details)
        ids << QString::number(d.dlId > 0 ? d.dlId : 0);
    // With no details the list would be empty and "not in ()" would not parse; this fallback keeps
    // the statement valid.
    return ids.isEmpty() ? QStringLiteral("-1, -2") : ids.join(QStringLiteral(", "));
}

} // namespace

// ---- Items ----------------------------------------------------------------------

const TRegisterDef<RBeneItem> &TBeneItemSet::Def()
{
    using R = RBeneItem;
    // The table, its key column and key member, the shown and stored fields, a search query whose
    // %s takes the conditions, the ordering column and the text that names a record.
    static const TRegisterDef<R> def{QStringLiteral("beneitems"), QStringLiteral("Id"), &R::Id,
                                     {Shown(&R::Id, TIntegerField, "Id", 0, false, QString()),
                                      Stored(&R::Name, TWideStringField, "Name", 30, true, S("福利名称")),
                                      Stored(&R::Note, TWideStringField, "Note", 50, true, S("备注"))},
                                     QStringLiteral("select v.* from beneitems v where %s"),
                                     QStringLiteral("v.Id"),
                                     [](const R &r) { return S("福利项目 %1").arg(r.Name); }};
    return def;
}

TBeneItemSet::TBeneItemSet() : TRegisterSet(Def()) {}

int TBeneItemSet::OpenAll() { return Open(QStringLiteral("select * from beneitems order by Id")); }

bool TBeneItemSet::Save(RBeneItem &r, const RBeneItem *read)
{
    // A name of blanks only is refused as well as an empty one, before anything is written.
    if (r.Name.trimmed().isEmpty()) {
        RefuseRecord(S("名称不能为空"));
        return false;
    }
    return SaveRecord(Def(), r, read);
}

bool TBeneItemSet::SaveItem(RBeneItem &r)
{
    // A stored record among the rows: the row is the record as read, and
    // only what was changed since is written.
    RBeneItem read;
    // The key is read through the member pointer held in Def, so this code does not name
    // RBeneItem's key field.
    const int key = r.*(Def().Key);
    // Locate moves the cursor onto the matching row, which is what AsData then reads; with a
    // closed set or a new record (key 0 or less), Save gets no read version.
    const bool known = key > 0 && m_dataSet.Active() && m_dataSet.Locate(Def().KeyColumn, key);
    if (known)
        read = AsData();
    if (!Save(r, known ? &read : nullptr))
        return false;
    // The on-screen row is refreshed only after a successful save.
    MirrorRecord(r);
    return true;
}

// ---- Bills ----------------------------------------------------------------------

TBenepayWhere::TBenepayWhere()
{
    // Filters for bill and detail lists. Paydate1 and Paydate2 bound the pay date from and to;
    // OpenBills reads only Id and the dates, OpenDetails reads them all.
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("DeptId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("DeptCode"), 50, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("ItemId"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Paydate1"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Paydate2"), 0, false, QString());
    Init();
}

TBenepaySet::TBenepaySet()
{
    // The columns match OpenBills' select; ItemName and DeptName come from the joins, not from
    // benepay.
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("Title"), 50, true, S("名称"));
    AddField(TWideStringField, QStringLiteral("ItemName"), 30, true, S("项目"));
    AddField(TWideStringField, QStringLiteral("DeptName"), 50, true, S("部门"));
    AddField(TDateTimeField, QStringLiteral("Paydate"), 0, true, S("日期"));
    AddField(TWideStringField, QStringLiteral("Billman"), 30, true, S("制表人"));
    AddField(TDateTimeField, QStringLiteral("BillTime"), 0, true, S("制表时间"));
    AddField(TWideStringField, QStringLiteral("Checkman"), 30, true, S("审核人"));
    AddField(TDateTimeField, QStringLiteral("CheckTime"), 0, true, S("审核时间"));
    AddField(TWideStringField, QStringLiteral("Note"), 50, true, S("备注"));
}

int TBenepaySet::OpenBills()
{
    TConditions c;
    // An Id of zero or less means no Id filter. The date filters apply only when set, so an empty
    // filter lists every bill.
    if (m_where.IdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("p.Id"), m_where.IdFld()->AsInteger());
    if (!m_where.Paydate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("p.Paydate"), m_where.Paydate1Fld()->AsDateTime().date());
    if (!m_where.Paydate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("p.Paydate"), m_where.Paydate2Fld()->AsDateTime().date());
    // The left joins keep bills with no item or department; their names are then empty.
    return Open(c.ApplyWhere(QStringLiteral("select p.*, n.Name as ItemName, d.Name as DeptName  from ((benepay p left join "
                                            "beneitems n on n.Id=p.ItemId)  left join department d on d.Id=p.DeptId)  %s "
                                            "order by p.Id")),
                c.Params());
}

int TBenepaySet::CurrentId() const
{
    // Zero when the set is closed or has no rows, which no stored bill uses as its key.
    return m_dataSet.Active() && !m_dataSet.IsEmpty() ? FieldByName(QStringLiteral("Id"))->AsInteger() : 0;
}

bool TBenepaySet::LoadBill(int id, RBenepayBill &r)
{
    TQuerySet head;
    // Anything but exactly one head row fails. The bill is assembled in a local and assigned to r
    // only at the end, so r is untouched on failure.
    if (head.Open(QStringLiteral("select p.*, n.Name as ItemName, d.Name as DeptName  from ((benepay p left join beneitems n "
                                 "on n.Id=p.ItemId) left join department d on d.Id=p.DeptId) where p.Id=:Id"),
                  {DBParam(QStringLiteral("Id"), id)})
        != 1)
        return false;
    RBenepayBill b;
    b.Id = EmpRows::integer(head, QStringLiteral("Id"));
    b.Title = EmpRows::text(head, QStringLiteral("Title"));
    b.ItemId = EmpRows::integer(head, QStringLiteral("ItemId"));
    b.ItemName = EmpRows::text(head, QStringLiteral("ItemName"));
    b.DeptId = EmpRows::var(head, QStringLiteral("DeptId"));
    b.DeptName = EmpRows::text(head, QStringLiteral("DeptName"));
    // A null Paydate converts to an invalid QDate, which dateValue writes back as an empty value.
    b.Paydate = EmpRows::var(head, QStringLiteral("Paydate")).toDateTime().date();
    b.Billman = EmpRows::text(head, QStringLiteral("Billman"));
    b.Checkman = EmpRows::text(head, QStringLiteral("Checkman"));
    b.BillTime = EmpRows::var(head, QStringLiteral("BillTime"));
    b.CheckTime = EmpRows::var(head, QStringLiteral("CheckTime"));
    b.Note = EmpRows::text(head, QStringLiteral("Note"));
    TQuerySet dl;
    // Ordered by dlId, which sameBill relies on when it compares details position by position.
    dl.Open(QStringLiteral("SELECT d.*, e.Name as EmpName, e.Sex, p.Name as DeptName, j.Joindate, t.TestDate as Passdate  "
                           "FROM ((((benepaydl d left JOIN employee e ON d.EmpId=e.Id)  left join department p on "
                           "p.Id=d.DeptId) left join empjoin j on j.EmpId=e.Id) left join emptrials t on t.EmpId=e.Id) "
                           "where d.MastId=:MastId  order by d.dlId"),
            {DBParam(QStringLiteral("MastId"), id)});
    for (dl.First(); !dl.Eof(); dl.Next()) {
        RBenepaydl d;
        d.dlId = EmpRows::integer(dl, QStringLiteral("dlId"));
        d.MastId = EmpRows::integer(dl, QStringLiteral("MastId"));
        d.EmpId = EmpRows::integer(dl, QStringLiteral("EmpId"));
        d.DeptId = EmpRows::integer(dl, QStringLiteral("DeptId"));
        d.EmpName = EmpRows::text(dl, QStringLiteral("EmpName"));
        d.DeptName = EmpRows::text(dl, QStringLiteral("DeptName"));
        d.EmpSex = EmpRows::text(dl, QStringLiteral("Sex"));
        d.Joindate = EmpRows::var(dl, QStringLiteral("Joindate"));
        d.Passdate = EmpRows::var(dl, QStringLiteral("Passdate"));
        d.Fund = EmpRows::number(dl, QStringLiteral("Fund"));
        d.dlNote = EmpRows::text(dl, QStringLiteral("dlNote"));
        b.Details << d;
    }
    r = b;
    return true;
}

namespace {

// Writes what the bill window changed in a stored bill since it was read
// (RowMerge): details removed here are deleted, new ones inserted, details
// another workstation added are kept, and the other workstations' changes
// reach r.  Only the maker changes a bill, and only while it is unchecked
// (Refused).
bool saveMergedBill(RBenepayBill &r, const RBenepayBill &read)
{
    // The operator is read once, so the maker check and the history rows use the same login.
    const QString op = gOperator.LoginId;
    RBenepayBill stored;
    QList<RowMerge::TRecord> recs;   // the master row, then each detail both sides still have
    QList<qsizetype> detailAt;       // the position in r.Details of each detail record
    QList<int> removed;              // details removed here
    QSet<int> dropped;               // details removed elsewhere that this window left alone
    QList<int> newIds;               // the keys of the details inserted
    // The name of the bill or detail found deleted, passed to RowMerge::Saved for its message.
    QString gone;
    // The first step rereads the stored bill and builds the merge records; the second writes them
    // after checking that nothing moved meanwhile. Its outcome decides whether this save
    // succeeded.
    const RowMerge::TOutcome outcome = RowMerge::Save(
        [&] {
            // Cleared first so the step starts empty every time it runs, rather than adding to a
            // previous run's lists.
            recs.clear();
            detailAt.clear();
            removed.clear();
            dropped.clear();
            // A bill deleted elsewhere cannot be merged into.
            if (!TBenepaySet::LoadBill(r.Id, stored)) {
                gone = billName(read.Id);
                return RowMerge::TStep::Gone;
            }
            QHash<int, RBenepaydl> storedRows, readRows;
            QSet<int> mine;
            for (const RBenepaydl &d : std::as_const(stored.Details))
                storedRows.insert(d.dlId, d);
            for (const RBenepaydl &d : read.Details)
                readRows.insert(d.dlId, d);
            for (const RBenepaydl &d : std::as_const(r.Details))
                mine.insert(d.dlId);
            recs << headRecord(read, r, stored);
            // A detail read, removed in the window and still stored is deleted; if it is already
            // gone elsewhere, nothing is left to delete.
            for (const RBenepaydl &d : read.Details) {
                if (!mine.contains(d.dlId) && storedRows.contains(d.dlId))
                    removed << d.dlId;
            }
            for (qsizetype i = 0; i < r.Details.size(); ++i) {
                const RBenepaydl &d = r.Details.at(i);
                // New details have no stored version; they are inserted in the second step.
                if (d.dlId <= 0)
                    continue;
                // The version as read, or the window's own version when the detail was not among
                // those read.
                const RBenepaydl was = readRows.value(d.dlId, d);
                // Deleted elsewhere: if the window also changed it, that is a conflict (Gone); if
                // the window left it alone, it is dropped quietly. Example: another workstation
                // deletes a detail. With its Fund untouched here it is dropped; with Fund changed
                // here from 100 to 150 the save fails.
                if (!storedRows.contains(d.dlId)) {
                    if (!RowMerge::Same(was.Fund, d.Fund) || was.EmpId != d.EmpId || was.DeptId != d.DeptId
                        || was.dlNote != d.dlNote) {
                        gone = S("%1 %2").arg(billName(read.Id), was.EmpName);
                        return RowMerge::TStep::Gone;
                    }
                    dropped.insert(d.dlId);
                    continue;
                }
                recs << detailRecord(read.Id, was, d, storedRows.value(d.dlId));
                detailAt << i;
            }
            // Every field is settled across the three versions before the write step uses recs.
            RowMerge::Resolve(recs);
            return RowMerge::TStep::Done;
        },
        [&] {
            const TDBParameters key{DBParam(QStringLiteral("Id"), r.Id)};
            // A write that changes nothing. Its row count tells whether the bill still exists, and
            // it comes before the reread, so the checks and writes that follow act on a row this
            // step has already written.
            if (gDatabase->ExecSQL(QStringLiteral("update benepay set Id=Id where Id=:Id"), key) != 1) {
                gone = billName(read.Id);
                return RowMerge::TStep::Gone;
            }
            RBenepayBill now;
            // If the bill now differs from the version merged against in the first step, the merge
            // is out of date, and Moved is returned instead of writing.
            if (!TBenepaySet::LoadBill(r.Id, now) || !sameBill(now, stored))
                return RowMerge::TStep::Moved;
            // The maker and check guards are tested on the row as reread, not on the window's
            // copy.
            if (now.Checked())
                throw Refused{S("单据已经被用户%1在%2时审核.").arg(now.Checkman, timeText(now.CheckTime))};
            if (now.Billman != op)
                throw Refused{S("操作员%1不是单据的编制人%2,不允许修改.").arg(op, now.Billman)};
            ChangeHistory::TRowChange head(kBill, QStringLiteral("Id"), r.Id);
            head.SetCaptions(billCaptions());
            TDBParameters p;
            // Only the fields the merge says to write go into the SET list and into p. With none,
            // the head is not updated, but the history row is still recorded.
            const QString sets = RowMerge::Assignments(recs.first(), p);
            if (!sets.isEmpty())
                gDatabase->ExecSQL(QStringLiteral("update benepay set %1 where Id=:Id").arg(sets), p << key.first());
            head.Record();
            int deleted = 0;
            // MastId in the condition limits the delete to this bill's details. The counts are
            // summed into a single history row.
            for (int id : std::as_const(removed))
                deleted += gDatabase->ExecSQL(QStringLiteral("delete from benepaydl where dlId=:dlId and MastId=:MastId"),
                                              {DBParam(QStringLiteral("dlId"), id), DBParam(QStringLiteral("MastId"), r.Id)});
            recordDetails(ChangeHistory::kDelete, r.Id, deleted);
            // recs[0] is the head, so detail record k belongs to r.Details[detailAt[k - 1]].
            for (qsizetype k = 1; k < recs.size(); ++k) {
                TDBParameters dp;
                const QString dsets = RowMerge::Assignments(recs.at(k), dp);
                if (dsets.isEmpty())
                    continue;
                const RBenepaydl &d = r.Details.at(detailAt.at(k - 1));
                ChangeHistory::TRowChange row(kDetail, QStringLiteral("dlId"), d.dlId, d.EmpId);
                row.SetCaptions(detailCaptions());
                gDatabase->ExecSQL(QStringLiteral("update benepaydl set %1 where dlId=:dlId and MastId=:MastId").arg(dsets),
                                   dp << DBParam(QStringLiteral("dlId"), d.dlId) << DBParam(QStringLiteral("MastId"), r.Id));
                row.Record();
            }
            newIds.clear();
            for (const RBenepaydl &d : std::as_const(r.Details)) {
                if (d.dlId > 0)
                    continue;
                // The keys are collected in insertion order, so the loop after the save can hand
                // them to the new details in the same order.
                newIds << NextKey(kDetail, QStringLiteral("dlId"));
                gDatabase->ExecSQL(QStringLiteral("insert into benepaydl(MastId, EmpId, DeptId, Fund, dlNote, dlId)"
                                                  "values(:MastId,:EmpId,:DeptId,:Fund,:dlNote,:dlId)"),
                                   {DBParam(QStringLiteral("MastId"), r.Id), DBParam(QStringLiteral("EmpId"), d.EmpId),
                                    DBParam(QStringLiteral("DeptId"), keyOrNull(d.DeptId)),
                                    DBParam(QStringLiteral("Fund"), d.Fund), DBParam(QStringLiteral("dlNote"), d.dlNote),
                                    DBParam(QStringLiteral("dlId"), newIds.last())});
            }
            recordDetails(ChangeHistory::kAdd, r.Id, int(newIds.size()));
            return RowMerge::TStep::Done;
        });
    if (!RowMerge::Saved(outcome, billName(read.Id), gone))
        return false;
    // Fields where the stored value wins are copied into r so the window shows them. The names
    // come from the stored bill because they belong to the stored keys. The final else takes Note,
    // so any field added to headRecord needs its own branch here.
    for (const RowMerge::TField &f : std::as_const(recs.first().Fields)) {
        if (!f.TakeOver)
            continue;
        if (f.Column == QLatin1String("Title"))
            r.Title = f.Stored.toString();
        else if (f.Column == QLatin1String("Paydate"))
            r.Paydate = f.Stored.toDateTime().date();
        else if (f.Column == QLatin1String("ItemId")) {
            r.ItemId = f.Stored.toInt();
            r.ItemName = stored.ItemName;
        } else if (f.Column == QLatin1String("DeptId")) {
            r.DeptId = f.Stored;
            r.DeptName = stored.DeptName;
        } else
            r.Note = f.Stored.toString();
    }
    // Rebuilt here because the map built in the first step was local to that lambda.
    QHash<int, RBenepaydl> storedRows;
    for (const RBenepaydl &d : std::as_const(stored.Details))
        storedRows.insert(d.dlId, d);
    for (qsizetype k = 1; k < recs.size(); ++k) {
        RBenepaydl &d = r.Details[detailAt.at(k - 1)];
        // Present for every k, because detail records are built only for details that are still
        // stored.
        const RBenepaydl &theirs = storedRows[d.dlId];
        for (const RowMerge::TField &f : recs.at(k).Fields) {
            if (!f.TakeOver)
                continue;
            // Names follow their keys: taking over EmpId also takes the stored employee's name and
            // sex.
            if (f.Column == QLatin1String("EmpId")) {
                d.EmpId = theirs.EmpId;
                d.EmpName = theirs.EmpName;
                d.EmpSex = theirs.EmpSex;
            } else if (f.Column == QLatin1String("DeptId")) {
                d.DeptId = theirs.DeptId;
                d.DeptName = theirs.DeptName;
            } else if (f.Column == QLatin1String("Fund"))
                d.Fund = theirs.Fund;
            else
                d.dlNote = theirs.dlNote;
        }
    }
    qsizetype next = 0;
    for (RBenepaydl &d : r.Details) {
        d.MastId = r.Id;
        if (d.dlId <= 0)
            d.dlId = newIds.value(next++);
    }
    // Details removed elsewhere and left alone here stay removed; details
    // added elsewhere join the bill.
    r.Details.removeIf([&](const RBenepaydl &d) { return dropped.contains(d.dlId); });
    // Stored details that were not read were added elsewhere; they are appended to the window's
    // bill.
    QSet<int> known;
    for (const RBenepaydl &d : read.Details)
        known.insert(d.dlId);
    for (const RBenepaydl &d : std::as_const(stored.Details)) {
        if (!known.contains(d.dlId))
            r.Details << d;
    }
    return true;
}

} // namespace

bool TBenepaySet::SaveBill(RBenepayBill &r, const RBenepayBill *read)
{
    // A stored bill with its first-read version goes through the merge. The merge works on a copy,
    // so r changes only when it succeeds.
    if (read && r.Id > 0) {
        RBenepayBill saved = r;
        try {
            if (!saveMergedBill(saved, *read))
                return false;
        } catch (const Refused &refused) {
            ShowInfo(refused.reason);
            return false;
        }
        r = saved;
        return true;
    }
    // The direct path writes whatever the window holds, with no merge. Id 0 inserts a new bill,
    // and any other Id updates one.
    RBenepayBill saved = r;
    const QString op = gOperator.LoginId;
    try {
        InTransaction([&] {
            // The history row is created before the writes and recorded after them. SetKey at the
            // end supplies a new bill's key, which NextKey produces only later.
            ChangeHistory::TRowChange head(kBill, QStringLiteral("Id"), saved.Id);
            head.SetCaptions(billCaptions());
            TDBParameters p{DBParam(QStringLiteral("Title"), saved.Title),
                            DBParam(QStringLiteral("Paydate"), dateValue(saved.Paydate)),
                            DBParam(QStringLiteral("ItemId"), saved.ItemId > 0 ? QVariant(saved.ItemId) : QVariant()),
                            DBParam(QStringLiteral("DeptId"), orNull(saved.DeptId)),
                            DBParam(QStringLiteral("Note"), saved.Note)};
            if (saved.Id != 0) {
                p << DBParam(QStringLiteral("BillTime"), orNull(saved.BillTime)) << DBParam(QStringLiteral("Id"), saved.Id)
                  << DBParam(QStringLiteral("Billman"), op);
                // The guard admits only the maker's own unchecked bill. When no row is touched,
                // readState finds out which condition failed.
                const int rows = gDatabase->ExecSQL(
                    QStringLiteral("update benepay set Title=:Title, Paydate=:Paydate, ItemId=:ItemId, DeptId=:DeptId, "
                                   "BillTime=:BillTime, Note=:Note where Id=:Id and Billman=:Billman and CheckTime is null"),
                    p);
                if (rows != 1) {
                    const BillState s = readState(saved.Id);
                    if (!s.exists)
                        throw Refused{S("单据已经被删除.")};
                    if (!s.checkTime.isNull())
                        throw Refused{S("单据已经被用户%1在%2时审核.").arg(s.checkman, timeText(s.checkTime))};
                    if (s.billman != op)
                        throw Refused{S("操作员%1不是单据的编制人%2,不允许修改.").arg(op, s.billman)};
                    throw Refused{S("主表update未返回正确标识,未知原因.")};
                }
            } else {
                // The key, bill time and maker are set in saved, so the caller's r receives them
                // on success.
                saved.Id = NextKey(QStringLiteral("benepay"));
                saved.BillTime = ClockNow();
                saved.Billman = op;
                p << DBParam(QStringLiteral("Billman"), op) << DBParam(QStringLiteral("BillTime"), saved.BillTime)
                  << DBParam(QStringLiteral("Id"), saved.Id);
                if (gDatabase->ExecSQL(QStringLiteral("insert into benepay(Title, Paydate, ItemId, DeptId, Billman, BillTime,"
                                                      "Note, Id)values(:Title,:Paydate,:ItemId,:DeptId,:Billman,:BillTime,"
                                                      ":Note,:Id)"),
                                       p)
                    != 1)
                    throw Refused{S("主表insert未返回正确标识,原因未知.")};
            }
            head.SetKey(saved.Id);
            head.Record();
            // Deletes this bill's stored details that are no longer in the window, and records the
            // count in one history row.
            recordDetails(ChangeHistory::kDelete, saved.Id,
                          gDatabase->ExecSQL(QStringLiteral("delete from benepaydl where MastId=:MastId and dlId not in (%1)")
                                                 .arg(detailIds(saved.Details)),
                                             {DBParam(QStringLiteral("MastId"), saved.Id)}));
            int added = 0;
            // Each detail must affect exactly one row. A new detail is inserted under a fresh key;
            // an existing one is updated only while it still belongs to this bill (MastId).
            for (RBenepaydl &d : saved.Details) {
                d.MastId = saved.Id;
                TDBParameters dp{DBParam(QStringLiteral("MastId"), saved.Id), DBParam(QStringLiteral("EmpId"), d.EmpId),
                                 DBParam(QStringLiteral("DeptId"), d.DeptId > 0 ? QVariant(d.DeptId) : QVariant()),
                                 DBParam(QStringLiteral("Fund"), d.Fund), DBParam(QStringLiteral("dlNote"), d.dlNote)};
                int rows = 0;
                if (d.dlId < 1) {
                    ++added;
                    d.dlId = NextKey(QStringLiteral("benepaydl"), QStringLiteral("dlId"));
                    rows = gDatabase->ExecSQL(QStringLiteral("insert into benepaydl(MastId, EmpId, DeptId, Fund, dlNote, dlId)"
                                                             "values(:MastId,:EmpId,:DeptId,:Fund,:dlNote,:dlId)"),
                                              dp << DBParam(QStringLiteral("dlId"), d.dlId));
                } else {
                    // Only a detail of this bill.
                    ChangeHistory::TRowChange row(kDetail, QStringLiteral("dlId"), d.dlId, d.EmpId);
                    row.SetCaptions(detailCaptions());
                    rows = gDatabase->ExecSQL(QStringLiteral("update benepaydl set EmpId=:EmpId, DeptId=:DeptId, Fund=:Fund, "
                                                             "dlNote=:dlNote where dlId=:dlId and MastId=:MastId"),
                                              dp << DBParam(QStringLiteral("dlId"), d.dlId));
                    // The history row is recorded only for an update that actually matched.
                    if (rows == 1)
                        row.Record();
                }
                if (rows != 1)
                    throw Refused{S("细表保存未返回正确标识,单据可能已被其他用户修改,请重新打开单据.")};
            }
            recordDetails(ChangeHistory::kAdd, saved.Id, added);
        });
    } catch (const Refused &refused) {
        ShowInfo(refused.reason);
        return false;
    }
    // r is replaced only once the whole transaction has run without a refusal.
    r = saved;
    return true;
}

bool TBenepaySet::DeleteBill(const RBenepayBill &r)
{
    const QString op = gOperator.LoginId;
    try {
        InTransaction([&] {
            ChangeHistory::TRowChange head(kBill, QStringLiteral("Id"), r.Id);
            head.SetCaptions(billCaptions());
            // The details are deleted first and counted. The count is recorded only if the guarded
            // head delete below succeeds.
            const int details =
                gDatabase->ExecSQL(QStringLiteral("delete from benepaydl where MastId=:Id"), {DBParam(QStringLiteral("Id"), r.Id)});
            // Only the maker's own unchecked bill is deleted. When no row is deleted, readState
            // decides which message to show.
            if (gDatabase->ExecSQL(
                    QStringLiteral("delete from benepay where Id=:Id and Billman=:Billman and CheckTime is null"),
                    {DBParam(QStringLiteral("Id"), r.Id), DBParam(QStringLiteral("Billman"), op)})
                == 1) {
                head.Record();
                recordDetails(ChangeHistory::kDelete, r.Id, details);
                return;
            }
            const BillState s = readState(r.Id);
            if (!s.exists)
                throw Refused{S("记录已经被其他用户删除.")};
            if (!s.checkTime.isNull())
                throw Refused{S("单据已经被其他用户%1审核,不允许删除.").arg(s.checkman)};
            if (s.billman != op)
                throw Refused{S("操作员%1不是单据的编制人%2,不允许删除.").arg(op, s.billman)};
            throw Refused{S("未知原因.")};
        });
    } catch (const Refused &refused) {
        ShowInfo(refused.reason);
        return false;
    } catch (const EError &e) {
        // Rolled back; the operator learns why.
        ShowInfo(e.text());
        return false;
    }
    return true;
}

bool TBenepaySet::ToggleCheck(RBenepayBill &r)
{
    const QString op = gOperator.LoginId;
    const bool checked = r.Checked();
    // Only the checker may uncheck; anyone may check an unchecked bill.
    if (checked && r.Checkman != op) {
        ShowInfo(S("您不是单据审核人,不能取消审核该单据"));
        return false;
    }
    // Unchecking stores an empty Checkman string and a null CheckTime. Checking stamps the
    // database server's clock, not this workstation's.
    const QVariant newMan = checked ? QVariant(QString()) : QVariant(op);
    const QVariant newTime = checked ? QVariant() : QVariant(gDatabase->ServerNow());
    // Guarded by the state the window shows, so a bill checked or unchecked
    // at another workstation meanwhile is not overwritten.
    const QString guard = checked ? QStringLiteral(" and Checkman=:Old and CheckTime is not null")
                                  : QStringLiteral(" and CheckTime is null");
    TDBParameters p{DBParam(QStringLiteral("Checkman"), newMan), DBParam(QStringLiteral("CheckTime"), newTime),
                    DBParam(QStringLiteral("Id"), r.Id)};
    if (checked)
        p << DBParam(QStringLiteral("Old"), r.Checkman);
    // InTransaction passes back the lambda's result; false means the guard matched no row, and no
    // history is written then.
    const bool toggled = InTransaction([&] {
        if (gDatabase->ExecSQL(QStringLiteral("update benepay set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id") + guard, p)
            != 1)
            return false;
        ChangeHistory::Record({checked ? ChangeHistory::kUncheck : ChangeHistory::kCheck, kBill, QString::number(r.Id), 0,
                               QString(), QString(), QString(), QString()});
        return true;
    });
    if (!toggled) {
        ShowInfo(S("单据已经被其他用户修改或删除,请重新打开单据."));
        return false;
    }
    // The window copy changes only after the database did.
    r.Checkman = newMan.toString();
    r.CheckTime = newTime;
    return true;
}

void TBenepaySet::ShowBillRow(const RBenepayBill &r)
{
    // Edits the listing row in place, or appends it when missing, so a saved bill shows without
    // reopening the list; nothing happens when the list is closed.
    if (!m_dataSet.Active())
        return;
    if (m_dataSet.Locate(QStringLiteral("Id"), r.Id))
        m_dataSet.Edit();
    else
        m_dataSet.Append();
    FieldByName(QStringLiteral("Id"))->SetAsInteger(r.Id);
    FieldByName(QStringLiteral("Title"))->SetAsString(r.Title);
    FieldByName(QStringLiteral("ItemName"))->SetAsString(r.ItemName);
    FieldByName(QStringLiteral("DeptName"))->SetAsString(r.DeptName);
    FieldByName(QStringLiteral("Paydate"))->SetValue(dateValue(r.Paydate));
    FieldByName(QStringLiteral("Billman"))->SetAsString(r.Billman);
    FieldByName(QStringLiteral("BillTime"))->SetValue(orNull(r.BillTime));
    FieldByName(QStringLiteral("Checkman"))->SetAsString(r.Checkman);
    FieldByName(QStringLiteral("CheckTime"))->SetValue(orNull(r.CheckTime));
    FieldByName(QStringLiteral("Note"))->SetAsString(r.Note);
    m_dataSet.Post();
}

// ---- Details of a bill -------------------------------------------------------------

TBenepaydlSet::TBenepaydlSet()
{
    // An in-memory table of one bill's details; nothing here is read from or written to the
    // database directly.
    AddFieldDef(TIntegerField, QStringLiteral("dlId"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("MastId"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 30, true, S("职员"));
    AddFieldDef(TIntegerField, QStringLiteral("DeptId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("DeptName"), 50, true, S("部门"));
    AddFieldDef(TWideStringField, QStringLiteral("EmpSex"), 10, true, S("性别"));
    AddFieldDef(TDateTimeField, QStringLiteral("Joindate"), 0, true, S("入职日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Passdate"), 0, true, S("转正日期"));
    AddFieldDef(TFloatField, QStringLiteral("Fund"), 0, true, S("金额"));
    AddFieldDef(TWideStringField, QStringLiteral("dlNote"), 30, true, S("备注"));
    FieldByName(QStringLiteral("EmpName"))->SetDisplayWidth(90);
    FieldByName(QStringLiteral("DeptName"))->SetDisplayWidth(120);
    FieldByName(QStringLiteral("EmpSex"))->SetDisplayWidth(50);
    CreateDataSet();
}

namespace {
void writeDetail(TDataSet &ds, const RBenepaydl &d)
{
    ds.FieldByName(QStringLiteral("dlId"))->SetAsInteger(d.dlId);
    ds.FieldByName(QStringLiteral("MastId"))->SetAsInteger(d.MastId);
    ds.FieldByName(QStringLiteral("EmpId"))->SetAsInteger(d.EmpId);
    ds.FieldByName(QStringLiteral("EmpName"))->SetAsString(d.EmpName);
    ds.FieldByName(QStringLiteral("DeptId"))->SetAsInteger(d.DeptId);
    ds.FieldByName(QStringLiteral("DeptName"))->SetAsString(d.DeptName);
    ds.FieldByName(QStringLiteral("EmpSex"))->SetAsString(d.EmpSex);
    ds.FieldByName(QStringLiteral("Joindate"))->SetValue(orNull(d.Joindate));
    ds.FieldByName(QStringLiteral("Passdate"))->SetValue(orNull(d.Passdate));
    ds.FieldByName(QStringLiteral("Fund"))->SetAsFloat(d.Fund);
    ds.FieldByName(QStringLiteral("dlNote"))->SetAsString(d.dlNote);
}
} // namespace

void TBenepaydlSet::LoadDetails(const RBenepaydls &details)
{
    // Controls are disabled while rows are rebuilt, so bound views do not refresh once per
    // appended row. The cursor ends on the first row.
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
    for (const RBenepaydl &d : details) {
        m_dataSet.Append();
        writeDetail(m_dataSet, d);
        m_dataSet.Post();
    }
    m_dataSet.First();
    m_dataSet.EnableControls();
}

RBenepaydls TBenepaydlSet::GetDetails()
{
    // Posts a pending edit first, so a value still being typed is included.
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    RBenepaydls out;
    auto v = [this](int row, const char *name) { return m_dataSet.Value(row, m_dataSet.FieldByName(QString::fromLatin1(name))); };
    for (int row = 0; row < m_dataSet.RecordCount(); ++row) {
        RBenepaydl d;
        // The rows are read by index without moving the cursor; GetDetails and SaveBill treat a
        // dlId of 0 as a new detail.
        d.dlId = v(row, "dlId").toInt();
        d.MastId = v(row, "MastId").toInt();
        d.EmpId = v(row, "EmpId").toInt();
        d.EmpName = v(row, "EmpName").toString();
        d.DeptId = v(row, "DeptId").toInt();
        d.DeptName = v(row, "DeptName").toString();
        d.EmpSex = v(row, "EmpSex").toString();
        d.Joindate = orNull(v(row, "Joindate"));
        d.Passdate = orNull(v(row, "Passdate"));
        d.Fund = v(row, "Fund").toDouble();
        d.dlNote = v(row, "dlNote").toString();
        out << d;
    }
    return out;
}

bool TBenepaydlSet::HasEmployee(int empId) const
{
    // A linear scan over posted rows; AddDetail posts any pending edit before calling this.
    const TField *f = m_dataSet.FieldByName(QStringLiteral("EmpId"));
    for (int row = 0; row < m_dataSet.RecordCount(); ++row)
        if (m_dataSet.Value(row, f).toInt() == empId)
            return true;
    return false;
}

bool TBenepaydlSet::AddDetail(const RBenepaydl &d)
{
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    // Each employee appears at most once among a bill's details in the window; a duplicate is
    // refused and nothing is appended.
    if (HasEmployee(d.EmpId))
        return false;
    m_dataSet.Append();
    writeDetail(m_dataSet, d);
    m_dataSet.Post();
    return true;
}

bool BenepayDetailFor(int empId, RBenepaydl &d)
{
    TQuerySet q;
    // The department comes from the employee's duty department in empjoin. The call fails only
    // when no row is found; Fund, dlNote and dlId stay as a default RBenepaydl has them.
    if (q.Open(QStringLiteral("select e.Id, e.Name, e.Sex, j.DutyDeptId, p.Name as DeptName, j.Joindate, t.TestDate from "
                              "(((employee e left join empjoin j on j.EmpId=e.Id) left join department p on "
                              "p.Id=j.DutyDeptId) left join emptrials t on t.EmpId=e.Id) where e.Id=:Id"),
               {DBParam(QStringLiteral("Id"), empId)})
        < 1)
        return false;
    RBenepaydl out;
    out.EmpId = empId;
    out.EmpName = EmpRows::text(q, QStringLiteral("Name"));
    out.EmpSex = EmpRows::text(q, QStringLiteral("Sex"));
    out.DeptId = EmpRows::integer(q, QStringLiteral("DutyDeptId"));
    out.DeptName = EmpRows::text(q, QStringLiteral("DeptName"));
    out.Joindate = EmpRows::var(q, QStringLiteral("Joindate"));
    out.Passdate = EmpRows::var(q, QStringLiteral("TestDate"));
    d = out;
    return true;
}

QList<int> BenepayEmployees(const QString &sex, const QString &deptCode)
{
    TEmployeeSet set;
    // An empty sex or department code leaves that filter off; the Ids follow the search result's
    // order.
    if (!sex.isEmpty())
        set.Where()->SexFld()->SetAsString(sex);
    if (!deptCode.isEmpty())
        set.Where()->DeptCodeFld()->SetAsString(deptCode);
    set.Search();
    QList<int> out;
    const TField *id = set.FieldByName(QStringLiteral("Id"));
    for (set.First(); !set.Eof(); set.Next())
        out << id->AsInteger();
    return out;
}

// ---- Details of many bills -------------------------------------------------------------

TBenepayDetails::TBenepayDetails()
{
    // The head and detail columns in one row, one row per detail, matching the select of
    // OpenDetails.
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("Title"), 50, true, S("名称"));
    AddField(TWideStringField, QStringLiteral("ItemName"), 30, true, S("项目"));
    AddField(TWideStringField, QStringLiteral("DeptName"), 50, true, S("部门"));
    AddField(TDateTimeField, QStringLiteral("Paydate"), 0, true, S("日期"));
    AddField(TWideStringField, QStringLiteral("EmpName"), 30, true, S("职员"));
    AddField(TWideStringField, QStringLiteral("EmpSex"), 10, true, S("性别"));
    AddField(TDateTimeField, QStringLiteral("Joindate"), 0, true, S("入职日期"));
    AddField(TDateTimeField, QStringLiteral("Passdate"), 0, true, S("转正日期"));
    AddField(TFloatField, QStringLiteral("Fund"), 0, true, S("金额"));
    AddField(TWideStringField, QStringLiteral("dlNote"), 30, true, S("细表备注"));
    AddField(TWideStringField, QStringLiteral("Billman"), 30, true, S("制表人"));
    AddField(TDateTimeField, QStringLiteral("BillTime"), 0, true, S("制表时间"));
    AddField(TWideStringField, QStringLiteral("Checkman"), 30, true, S("审核人"));
    AddField(TDateTimeField, QStringLiteral("CheckTime"), 0, true, S("审核时间"));
    AddField(TWideStringField, QStringLiteral("Note"), 50, true, S("备注"));
}

int TBenepayDetails::OpenDetails()
{
    const TBenepayWhere &w = m_where;
    TConditions c;
    // Unlike OpenBills, every filter here applies whenever its field is not null, so an Id of 0
    // that is set filters for Id 0.
    if (!w.IdFld()->IsNull())
        c.AddEquals(QStringLiteral("m.Id"), w.IdFld()->AsInteger());
    if (!w.DeptIdFld()->IsNull())
        c.AddEquals(QStringLiteral("m.DeptId"), w.DeptIdFld()->AsInteger());
    // A prefix match on the head's department code, with the typed text escaped; "A_1" therefore
    // matches only codes that begin literally with "A_1", including those of sub-departments.
    if (!w.DeptCodeFld()->AsString().isEmpty())
        c.Add(QStringLiteral("d1.Code like :DeptCode") + TDialect::LikeEscapeClause(),
              {DBParam(QStringLiteral("DeptCode"), TDialect::EscapeLikeText(w.DeptCodeFld()->AsString()) + QLatin1Char('%'))});
    if (!w.ItemIdFld()->IsNull())
        c.AddEquals(QStringLiteral("m.ItemId"), w.ItemIdFld()->AsInteger());
    if (!w.EmpIdFld()->IsNull())
        c.AddEquals(QStringLiteral("d.EmpId"), w.EmpIdFld()->AsInteger());
    if (!w.Paydate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("m.Paydate"), w.Paydate1Fld()->AsDateTime().date());
    if (!w.Paydate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("m.Paydate"), w.Paydate2Fld()->AsDateTime().date());
    // The bill's and the detail's Id, DeptId and note columns have their own names here.
    return Open(c.ApplyWhere(QStringLiteral(
                    "select m.Id, m.Title, m.ItemId, m.Paydate, m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.Note, "
                    "d.dlId, d.MastId, d.EmpId, d.Fund, d.dlNote, d1.Name as DeptName, n.Name as ItemName, e.Name as EmpName, "
                    "e.Sex as EmpSex, ej.Joindate, et.TestDate as Passdate  from ((((((benepaydl d left join benepay m on "
                    "m.Id=d.MastId) left join beneitems n on n.Id=m.ItemId) left join department d1 on d1.Id=m.DeptId) left "
                    "join employee e on e.Id=d.EmpId) left join empjoin ej on ej.EmpId=e.Id) left join emptrials et on "
                    "et.EmpId=e.Id) %s order by m.Id, d.dlId")),
                c.Params());
}
