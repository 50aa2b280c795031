/*
 * Keeps the register of department and post transfers: a criteria form, a record set that lists
 * transfers with the employee's code and name, and static save, remove and fetch operations. A
 * save writes the postmove row and also points the employee's empjoin row at the new department,
 * post and date through moveEmployee. New transfers always move him; edited and merged ones move
 * him only when they are his latest. Writes go through ChangeHistory::Tracked or
 * RowMerge::SaveRow, with the empjoin change tracked alongside the transfer. AsData and SetAsData
 * convert the current row to and from RPostmove.
 */
#include "personnel/Transfers.h"

#include "admin/ChangeHistory.h"
#include "personnel/Employees.h"

#include "admin/KeyValues.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {
// Converts the UTF-8 captions below into QString.
QString S(const char *text) { return QString::fromUtf8(text); }

// The columns of a transfer that a save writes.
QList<RowMerge::TColumn<RPostmove>> transferColumns()
{
    using R = RPostmove;
    // Id is not listed, because the merge row gets the key separately, so only these fields are
    // compared and written. The duty captions are built from gFieldCaptions.Duty, as in both
    // constructors, so all three use the same wording.
    const QString duty = gFieldCaptions.Duty;
    return {MergeColumn(&R::EmpId, "EmpId", S("职员")),
            MergeColumn(&R::MoveDate, "MoveDate", S("调动日期")),
            MergeColumn(&R::DeptId1, "DeptId1", S("调前部门Id")),
            MergeColumn(&R::DeptId2, "DeptId2", S("调后部门Id")),
            MergeColumn(&R::DeptName1, "DeptName1", S("调前部门")),
            MergeColumn(&R::DeptName2, "DeptName2", S("调后部门")),
            MergeColumn(&R::Duty1, "Duty1", S("调前") + duty),
            MergeColumn(&R::Duty2, "Duty2", S("调后") + duty),
            MergeColumn(&R::Sanctionman, "Sanctionman", S("批准人")),
            MergeColumn(&R::MoveReason, "MoveReason", S("调动原因")),
            MergeColumn(&R::MoveNote, "MoveNote", S("备注"))};
}

// Puts the employee where the transfer takes him: always for a new
// transfer, for an edited one only when it is his latest (by date, then
// key), so that correcting an older transfer leaves him where his latest
// put him.  Throws kEmpjoinNotMoved when his employment row was not moved.
void moveEmployee(const RPostmove &r, bool always)
{
    // For an edited transfer, fetch the key of the employee's newest transfer. Ordering by Id
    // after MoveDate breaks ties: of two transfers on the same day, Id 7 and Id 9, only editing 9
    // moves him, and editing 7 returns here.
    if (!always) {
        const int latest = scalar(TDialect::FirstRowOnly(QStringLiteral("select Id from postmove where EmpId=:EmpId "
                                                                        "order by MoveDate desc, Id desc")),
                                  {DBParam(QStringLiteral("EmpId"), r.EmpId)})
                               .toInt();
        if (latest != r.Id)
            return;
    }
    // Exactly one empjoin row must change. An employee without an employment row gives 0 and
    // throws, which in SaveTransfer's insert or update path rolls back the transfer as well.
    if (gDatabase->ExecSQL(QStringLiteral("update empjoin set DutyDeptId=:DeptId, DutyName=:DutyName, DutyDate=:DutyDate "
                                          "where EmpId=:EmpId "),
                           {DBParam(QStringLiteral("DeptId"), orNull(r.DeptId2)), DBParam(QStringLiteral("DutyName"), r.Duty2),
                            DBParam(QStringLiteral("DutyDate"), orNull(r.MoveDate)), DBParam(QStringLiteral("EmpId"), r.EmpId)})
        != 1)
        throw EError(kEmpjoinNotMoved);
}
} // namespace

// Builds the search criteria. MoveDate1 and MoveDate2 are the from and to dates that Search
// applies to p.MoveDate, and Dept1 and Dept2 match department names, not ids.
TPostmoveWhere::TPostmoveWhere()
{
    const QString duty = gFieldCaptions.Duty;
    m_id = AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    m_empId = AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    m_empCode = AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 20, true, QString());
    m_empName = AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 30, true, QString());
    m_moveDate1 = AddFieldDef(TDateTimeField, QStringLiteral("MoveDate1"), 0, true, S("开始日期"));
    m_moveDate2 = AddFieldDef(TDateTimeField, QStringLiteral("MoveDate2"), 0, true, S("截止日期"));
    m_moveType = AddFieldDef(TWideStringField, QStringLiteral("MoveType"), 20, true, S("调动类别"));
    m_dept1 = AddFieldDef(TWideStringField, QStringLiteral("Dept1"), 20, true, S("调前部门"));
    m_dept2 = AddFieldDef(TWideStringField, QStringLiteral("Dept2"), 20, true, S("调后部门"));
    m_duty1 = AddFieldDef(TWideStringField, QStringLiteral("Duty1"), 20, true, S("调前") + duty);
    m_duty2 = AddFieldDef(TWideStringField, QStringLiteral("Duty2"), 20, true, S("调后") + duty);
    m_sanctionman = AddFieldDef(TWideStringField, QStringLiteral("Sanctionman"), 20, true, S("批准人"));
    m_moveReason = AddFieldDef(TWideStringField, QStringLiteral("MoveReason"), 250, true, S("调动原因"));
    m_moveNote = AddFieldDef(TWideStringField, QStringLiteral("MoveNote"), 250, true, S("备注"));
    Init();
}

// Columns of the listing. EmpCode and EmpName come from the joins in Search and Fetch, not from
// postmove, and m_id is kept so that IdFld needs no name lookup.
TPostmoveSet::TPostmoveSet()
{
    const QString duty = gFieldCaptions.Duty;
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpCode"), 50, true, gFieldCaptions.Code);
    AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, S("姓名"));
    AddField(TDateTimeField, QStringLiteral("MoveDate"), 0, true, S("调动日期"));
    AddField(TIntegerField, QStringLiteral("DeptId1"), 0, true, S("调前部门Id"));
    AddField(TWideStringField, QStringLiteral("DeptName1"), 250, true, S("调前部门"));
    AddField(TIntegerField, QStringLiteral("DeptId2"), 0, true, S("调后部门Id"));
    AddField(TWideStringField, QStringLiteral("DeptName2"), 250, true, S("调后部门"));
    AddField(TWideStringField, QStringLiteral("Duty1"), 50, true, S("调前") + duty);
    AddField(TWideStringField, QStringLiteral("Duty2"), 50, true, S("调后") + duty);
    AddField(TWideStringField, QStringLiteral("Sanctionman"), 50, true, S("批准人"));
    AddField(TWideStringField, QStringLiteral("MoveReason"), 250, true, S("调动原因"));
    AddField(TMemoField, QStringLiteral("MoveNote"), 0, true, S("备注"));
}

int TPostmoveSet::Search()
{
    const TPostmoveWhere &w = m_where;
    TConditions c;
    // The employee-view restriction on p.EmpId goes in first. The id filters below apply only to
    // positive values, so a zero or empty id means no filter.
    AddEmployeeView(c, QStringLiteral("p.EmpId"));
    if (!w.IdFld()->IsNull() && w.IdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("p.Id"), w.IdFld()->AsInteger());
    if (!w.EmpIdFld()->IsNull() && w.EmpIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("p.EmpId"), w.EmpIdFld()->AsInteger());
    // Adds a contains test only for non-empty text, so blank criteria fields are ignored.
    auto contains = [&c](const TField *f, const char *column) {
        if (!f->AsString().isEmpty())
            c.AddContains(QString::fromLatin1(column), f->AsString());
    };
    contains(w.EmpCodeFld(), "ej.Code");
    contains(w.EmpNameFld(), "e.Name");
    // Only the date part of the bound is passed, so a time of day in the criteria field has no
    // effect.
    if (!w.MoveDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("p.MoveDate"), w.MoveDate1Fld()->AsDateTime().date());
    if (!w.MoveDate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("p.MoveDate"), w.MoveDate2Fld()->AsDateTime().date());
    contains(w.Dept1Fld(), "p.DeptName1");
    contains(w.Dept2Fld(), "p.DeptName2");
    contains(w.Duty1Fld(), "p.Duty1");
    contains(w.Duty2Fld(), "p.Duty2");
    // The approver is matched exactly, while the other text criteria use contains.
    if (!w.SanctionmanFld()->AsString().isEmpty())
        c.AddEquals(QStringLiteral("p.Sanctionman"), w.SanctionmanFld()->AsString());
    contains(w.MoveReasonFld(), "p.MoveReason");
    contains(w.MoveNoteFld(), "p.MoveNote");
    // Left joins keep transfers whose employee or employment row is missing, showing empty code
    // and name. The 1=1 gives the where clause a term even when c adds none.
    return Open(c.Append(QStringLiteral("select p.*, ej.Code as EmpCode, e.Name as EmpName from postmove p "
                                        "left join employee e on p.EmpId=e.Id left join empjoin ej on ej.EmpId=e.Id "
                                        "where 1=1 %s")),
                c.Params());
}

RPostmove TPostmoveSet::AsData() const
{
    RPostmove r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.EmpCode = text(*this, QStringLiteral("EmpCode"));
    r.EmpName = text(*this, QStringLiteral("EmpName"));
    // Dates and department ids are read as QVariant so that a null survives the round trip;
    // SetAsData passes them back through orNull.
    r.MoveDate = var(*this, QStringLiteral("MoveDate"));
    r.DeptId1 = var(*this, QStringLiteral("DeptId1"));
    r.DeptId2 = var(*this, QStringLiteral("DeptId2"));
    r.DeptName1 = text(*this, QStringLiteral("DeptName1"));
    r.DeptName2 = text(*this, QStringLiteral("DeptName2"));
    r.Duty1 = text(*this, QStringLiteral("Duty1"));
    r.Duty2 = text(*this, QStringLiteral("Duty2"));
    r.Sanctionman = text(*this, QStringLiteral("Sanctionman"));
    r.MoveReason = text(*this, QStringLiteral("MoveReason"));
    r.MoveNote = text(*this, QStringLiteral("MoveNote"));
    return r;
}

void TPostmoveSet::SetAsData(const RPostmove &r)
{
    TDataSet &ds = m_dataSet;
    // If the dataset is already in Edit or Insert, the values are only put and posting is left to
    // the caller. Otherwise the dataset is put into Edit here and posted at the end.
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    if (!editing)
        ds.Edit();
    put(*this, QStringLiteral("Id"), r.Id);
    put(*this, QStringLiteral("EmpId"), r.EmpId);
    put(*this, QStringLiteral("EmpCode"), r.EmpCode);
    put(*this, QStringLiteral("EmpName"), r.EmpName);
    put(*this, QStringLiteral("MoveDate"), orNull(r.MoveDate));
    put(*this, QStringLiteral("DeptId1"), orNull(r.DeptId1));
    put(*this, QStringLiteral("DeptId2"), orNull(r.DeptId2));
    put(*this, QStringLiteral("DeptName1"), r.DeptName1);
    put(*this, QStringLiteral("DeptName2"), r.DeptName2);
    put(*this, QStringLiteral("Duty1"), r.Duty1);
    put(*this, QStringLiteral("Duty2"), r.Duty2);
    put(*this, QStringLiteral("Sanctionman"), r.Sanctionman);
    put(*this, QStringLiteral("MoveReason"), r.MoveReason);
    put(*this, QStringLiteral("MoveNote"), r.MoveNote);
    if (!editing)
        ds.Post();
}

bool TPostmoveSet::SaveTransfer(RPostmove &r, const RPostmove *read)
{
    // The merge path is taken only when the caller passes the transfer as it was read and that
    // read has the same positive key. A new transfer or a mismatched read falls through to the
    // plain save below.
    if (read && r.Id > 0 && read->Id == r.Id) {
        RowMerge::TRow<RPostmove> row{QStringLiteral("postmove"), QStringLiteral("Id"), r.Id,
                                      S("%1的调动记录").arg(read->EmpName.isEmpty() ? r.EmpName : read->EmpName),
                                      transferColumns()};
        row.AfterWrite = [](const RPostmove &merged) {
            // The placement change is created before moveEmployee and recorded after it,
            // bracketing the empjoin update. moveEmployee gets false, so merging an older transfer
            // leaves the employee in place.
            ChangeHistory::TRowChange placement(QStringLiteral("empjoin"), QStringLiteral("EmpId"), merged.EmpId);
            placement.SetCaptions(TEmployeeSet::HistoryCaptions());
            moveEmployee(merged, false);
            placement.Record();
        };
        // SaveRow's outcome goes to Saved together with the row's caption, and Saved turns it into
        // the bool returned.
        return RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name);
    }
    // The plain path tracks two rows around the lambda: the postmove row by r.Id, given &r.Id,
    // which the lambda sets before returning, and the employee's empjoin row.
    return ChangeHistory::Tracked({{QStringLiteral("postmove"), QStringLiteral("Id"), r.Id, &r.Id}, {QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        TDBParameters p = {DBParam(QStringLiteral("EmpId"), r.EmpId), DBParam(QStringLiteral("MoveDate"), orNull(r.MoveDate)),
                           DBParam(QStringLiteral("DeptId1"), orNull(r.DeptId1)),
                           DBParam(QStringLiteral("DeptId2"), orNull(r.DeptId2)),
                           DBParam(QStringLiteral("DeptName1"), r.DeptName1), DBParam(QStringLiteral("DeptName2"), r.DeptName2),
                           DBParam(QStringLiteral("Duty1"), r.Duty1), DBParam(QStringLiteral("Duty2"), r.Duty2),
                           DBParam(QStringLiteral("Sanctionman"), r.Sanctionman),
                           DBParam(QStringLiteral("MoveReason"), r.MoveReason), DBParam(QStringLiteral("MoveNote"), r.MoveNote)};
        // key starts as the current Id and InsertWithNewKey overwrites it. r.Id takes the new key
        // only after InTransaction returns, so an exception during a failed insert leaves r.Id at
        // 0.
        int key = r.Id;
        InTransaction([&] {
            if (r.Id != 0) {
                // Only the update binds :Id here; for the insert, :Id is left to InsertWithNewKey
                // together with key.
                p << DBParam(QStringLiteral("Id"), r.Id);
                if (gDatabase->ExecSQL(QStringLiteral("update postmove set EmpId=:EmpId, MoveDate=:MoveDate, DeptId1=:DeptId1, "
                                                      "DeptId2=:DeptId2, DeptName1=:DeptName1, DeptName2=:DeptName2, "
                                                      "Duty1=:Duty1, Duty2=:Duty2, Sanctionman=:Sanctionman, "
                                                      "MoveReason=:MoveReason, MoveNote=:MoveNote where Id=:Id"),
                                       p)
                    != 1)
                    throw EError(kPostmoveNotSaved);
                moveEmployee(r, false);
            } else {
                const int rows = InsertWithNewKey(QStringLiteral("postmove"), QStringLiteral("Id"),
                                                  QStringLiteral("insert into postmove(EmpId, MoveDate, DeptId1, DeptId2, "
                                                                 "DeptName1, DeptName2, Duty1, Duty2, Sanctionman, MoveReason, "
                                                                 "MoveNote, Id)values(:EmpId, :MoveDate, :DeptId1, :DeptId2, "
                                                                 ":DeptName1, :DeptName2, :Duty1, :Duty2, :Sanctionman, "
                                                                 ":MoveReason, :MoveNote, :Id)"),
                                                  p, &key);
                if (rows != 1)
                    throw EError(kPostmoveNotSaved);
                // A copy carries the new key, so r stays untouched until the transaction has
                // returned. With always set to true, moveEmployee moves the employee without
                // checking which transfer is latest.
                RPostmove stored = r;
                stored.Id = key;
                moveEmployee(stored, true);
            }
        });
        r.Id = key;
        return true;
    });
}

bool TPostmoveSet::Remove(int id)
{
    // Only the postmove row is tracked and deleted. The result is true only when exactly one row
    // was removed, so an unknown id returns false.
    return ChangeHistory::Tracked({{QStringLiteral("postmove"), QStringLiteral("Id"), id}}, [&]() -> bool {
        return gDatabase->ExecSQL(QStringLiteral("delete from postmove where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
    });
}

bool TPostmoveSet::Fetch(int id, int direction, RPostmove &out)
{
    TPostmoveSet set;
    // Unlike Search, this uses inner joins, so stepping skips transfers whose employee or empjoin
    // row is missing. On failure, out is left as it was.
    if (!FetchRow(set, QStringLiteral("select p.*, ej.Code as EmpCode, e.Name as EmpName from postmove p, employee e, "
                                      "empjoin ej where p.EmpId=e.Id and e.Id=ej.EmpId and %s"),
                  QStringLiteral("p.Id"), QStringLiteral("Id"), id, direction))
        return false;
    out = set.AsData();
    return true;
}
