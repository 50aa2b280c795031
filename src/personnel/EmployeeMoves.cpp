// The writes of TEmployeeSet that move an employee between in service and
// left, and the hire columns of his employment row.  Each change of state
// is one transaction that stands only when the employee's link changed
// exactly one row.

#include "personnel/Employees.h"

#include "admin/ChangeHistory.h"

#include "admin/Operator.h"
#include "admin/RowMerge.h"
#include "data/DataClass.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Hires.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {

constexpr int kRightLeavingEdit = 22;     // leaving add and edit
constexpr int kRightLeavingDelete = 23;   // leaving delete

// The parameters shared by the empjout insert and the empjout update; the update adds Id, and
// empty optional values pass through orNull.
TDBParameters leavingParams(const REmpback &r)
{
    return {DBParam(QStringLiteral("EmpId"), r.EmpId),
            DBParam(QStringLiteral("OutDutyDate"), orNull(r.OutDutyDate)),
            DBParam(QStringLiteral("OutDeptId"), orNull(r.OutDeptId)),
            DBParam(QStringLiteral("OutDuty"), r.OutDuty),
            DBParam(QStringLiteral("Disdate"), orNull(r.Disdate)),
            DBParam(QStringLiteral("Distype"), r.Distype),
            DBParam(QStringLiteral("Disman"), r.Disman),
            DBParam(QStringLiteral("Dismarks"), r.Dismarks)};
}

QString S(const char *text) { return QString::fromUtf8(text); }

// Builds the record caption used in merge messages: the name the editor read wins, and the current
// name is used only when that one is empty.
QString nameOf(const QString &empName, const QString &fallback, const char *record)
{
    return S(record).arg(empName.isEmpty() ? fallback : empName);
}

// The code and name of a department taken over from another workstation.
void nameDepartment(const QVariant &id, QString &name, QString *code = nullptr)
{
    // A null id is queried as 0. When no department matches, name (and code when asked) are set
    // empty rather than left as they were.
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Code, Name from department where Id=:Id"),
                                      {DBParam(QStringLiteral("Id"), id.isNull() ? QVariant(0) : id)});
    const bool found = q.next();
    name = found ? q.value(1).toString() : QString();
    if (code)
        *code = found ? q.value(0).toString() : QString();
    q.finish();
}

// True when the merge took the column's value over from another workstation.
template <class R>
bool tookOver(const R &before, const R &after, QVariant R::*member)
{
    // Compares the value the editor held before the merge with the value after it; any difference
    // means SaveRow replaced it in the record.
    return !RowMerge::Same(before.*member, after.*member);
}

// The same eight empjout columns leavingParams writes, each with the caption shown when a merge
// reports it.
QList<RowMerge::TColumn<REmpback>> leavingColumns()
{
    using R = REmpback;
    return {MergeColumn(&R::EmpId, "EmpId", S("职员")),
            MergeColumn(&R::OutDutyDate, "OutDutyDate", S("入职日期")),
            MergeColumn(&R::OutDeptId, "OutDeptId", S("离职部门")),
            MergeColumn(&R::OutDuty, "OutDuty", gFieldCaptions.Duty),
            MergeColumn(&R::Disdate, "Disdate", S("离职日期")),
            MergeColumn(&R::Distype, "Distype", S("离职原因")),
            MergeColumn(&R::Disman, "Disman", S("离职批准人")),
            MergeColumn(&R::Dismarks, "Dismarks", S("离职叙述"))};
}

// The five empback columns a return writes; JoutId is the row key and is therefore not merged.
QList<RowMerge::TColumn<REmpback>> returnColumns()
{
    using R = REmpback;
    return {MergeColumn(&R::Backdate, "Backdate", S("复职日期")),
            MergeColumn(&R::BackDeptId, "BackDeptId", S("复职部门")),
            MergeColumn(&R::BackDuty, "BackDuty", S("复职") + gFieldCaptions.Duty),
            MergeColumn(&R::Backman, "Backman", S("复职批准人")),
            MergeColumn(&R::Backmarks, "Backmarks", S("复职叙述"))};
}

// Runs fn in a transaction; false (rolled back) when a write missed its row.
template <typename Fn>
bool allOrNothing(Fn &&fn)
{
    // Only ENoRow becomes false; any other exception passes on to the caller.
    try {
        InTransaction(fn);
        return true;
    } catch (const ENoRow &) {
        return false;
    }
}

} // namespace

// Two paths. When the editor read this same existing leaving (r.JoutId above 0 and equal to
// read->JoutId), the row is merged against read. Otherwise a tracked plain update or insert runs.
// Example: read->JoutId 5 with r.JoutId 5 merges; r.JoutId 0 inserts; r.JoutId 5 without read
// updates.
bool TEmployeeSet::SaveLeaving(REmpback &r, const REmpback *read)
{
    if (read && r.JoutId > 0 && read->JoutId == r.JoutId) {
        // Right 22 is checked on the merge path too, before any write.
        gOperator.CheckRight(kRightLeavingEdit);
        const RowMerge::TRow<REmpback> row{QStringLiteral("empjout"), QStringLiteral("Id"), r.JoutId,
                                           nameOf(read->EmpName, r.EmpName, "%1的离职记录"), leavingColumns()};
        // SaveRow takes r by reference and may change it, so mine keeps the values as edited for
        // the comparison below.
        const REmpback mine = r;
        if (!RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name))
            return false;
        // A department taken over from another workstation has no matching OutDeptName in r, so
        // the name is read from the department table.
        if (tookOver(mine, r, &REmpback::OutDeptId))
            nameDepartment(r.OutDeptId, r.OutDeptName);
        return true;
    }
    // The employee row is tracked as well as empjout, because an insert also sets the employee's
    // JoutId.
    return ChangeHistory::Tracked({{QStringLiteral("empjout"), QStringLiteral("Id"), r.JoutId, &r.JoutId}, {QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        gOperator.CheckRight(kRightLeavingEdit);
        // An existing leaving without an editor copy is overwritten in full; the result is true
        // only when exactly one row changed.
        if (r.JoutId > 0) {
            TDBParameters p = leavingParams(r);
            p << DBParam(QStringLiteral("Id"), r.JoutId);
            return gDatabase->ExecSQL(QStringLiteral("update empjout set EmpId=:EmpId, OutDutyDate=:OutDutyDate, "
                                                     "OutDeptId=:OutDeptId, OutDuty=:OutDuty, Disdate=:Disdate, "
                                                     "Distype=:Distype, Disman=:Disman, Dismarks=:Dismarks where Id=:Id"),
                                      p)
                == 1;
        }
        int key = 0;
        // The insert and the employee link commit together: if the employee already has a leaving,
        // the link update matches no row, and the new empjout row is rolled back with it.
        const bool ok = allOrNothing([&] {
            const int rows = InsertWithNewKey(
                QStringLiteral("empjout"), QStringLiteral("Id"),
                QStringLiteral("insert into empjout(EmpId, OutDutyDate, OutDeptId, OutDuty, Disdate, Distype, Disman, "
                               "Dismarks, Id)values(:EmpId,:OutDutyDate,:OutDeptId,:OutDuty,:Disdate,:Distype,:Disman,"
                               ":Dismarks,:Id)"),
                leavingParams(r), &key);
            needOne(rows, QString());
            // The employee becomes "left" only when he was in service.
            needOne(gDatabase->ExecSQL(QStringLiteral("update employee set JoutId=:JoutId where Id=:Id and JoutId is null"),
                                       {DBParam(QStringLiteral("JoutId"), key), DBParam(QStringLiteral("Id"), r.EmpId)}),
                    QString());
        });
        // key reaches r only after a commit, so a rolled-back insert leaves r.JoutId at 0 and a
        // retry inserts again.
        if (ok)
            r.JoutId = key;
        return ok;
    });
}

bool TEmployeeSet::CancelLeaving(const REmpback &r)
{
    // The employee link is cleared before the leaving row is deleted, both matched by the
    // leaving's key. If no employee points at this leaving any more, the first update changes no
    // row and the whole cancel is rolled back.
    return ChangeHistory::Tracked({{QStringLiteral("empjout"), QStringLiteral("Id"), r.JoutId}, {QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        // Right 23, not right 22, guards removing a leaving.
        gOperator.CheckRight(kRightLeavingDelete);
        return allOrNothing([&] {
            const TDBParameters p = {DBParam(QStringLiteral("JoutId"), r.JoutId)};
            needOne(gDatabase->ExecSQL(QStringLiteral("update employee set JoutId=null where JoutId=:JoutId"), p), QString());
            needOne(gDatabase->ExecSQL(QStringLiteral("delete from empjout where Id=:JoutId"), p), QString());
        });
    });
}

bool TEmployeeSet::SaveReturn(REmpback &r, const REmpback *read)
{
    // The merge path needs a stored return in both r and read for the same leaving; otherwise the
    // tracked update or insert below runs.
    if (read && r.BackId >= 1 && read->BackId >= 1 && read->JoutId == r.JoutId) {
        // empback is keyed by the leaving's key, so the merge row is found by JoutId.
        const RowMerge::TRow<REmpback> row{QStringLiteral("empback"), QStringLiteral("JoutId"), r.JoutId,
                                           nameOf(read->EmpName, r.EmpName, "%1的复职记录"), returnColumns()};
        const REmpback mine = r;
        if (!RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name))
            return false;
        // A return department taken over from another workstation gets its name read again, as
        // with the leaving department.
        if (tookOver(mine, r, &REmpback::BackDeptId))
            nameDepartment(r.BackDeptId, r.BackDeptName);
        return true;
    }
    return ChangeHistory::Tracked({{QStringLiteral("empback"), QStringLiteral("JoutId"), r.JoutId}, {QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        const TDBParameters p = {DBParam(QStringLiteral("Backdate"), orNull(r.Backdate)),
                                 DBParam(QStringLiteral("BackDeptId"), orNull(r.BackDeptId)),
                                 DBParam(QStringLiteral("BackDuty"), r.BackDuty),
                                 DBParam(QStringLiteral("Backman"), r.Backman),
                                 DBParam(QStringLiteral("Backmarks"), r.Backmarks),
                                 DBParam(QStringLiteral("JoutId"), r.JoutId)};
        // An existing return is updated by its JoutId; true only when exactly one row changed.
        if (r.BackId >= 1) {
            return gDatabase->ExecSQL(QStringLiteral("update empback set Backdate=:Backdate, BackDeptId=:BackDeptId, "
                                                     "BackDuty=:BackDuty, Backman=:Backman, Backmarks=:Backmarks "
                                                     "where JoutId=:JoutId"),
                                      p)
                == 1;
        }
        const bool ok = allOrNothing([&] {
            needOne(gDatabase->ExecSQL(QStringLiteral("insert into empback(Backdate, BackDeptId, BackDuty, Backman, Backmarks, "
                                                      "JoutId)values(:Backdate,:BackDeptId,:BackDuty,:Backman,:Backmarks,:JoutId)"),
                                       p),
                    QString());
            // Back in service only from this leaving, not from a later one.
            needOne(gDatabase->ExecSQL(QStringLiteral("update employee set JoutId=null where Id=:Id and JoutId=:JoutId"),
                                       {DBParam(QStringLiteral("Id"), r.EmpId), DBParam(QStringLiteral("JoutId"), r.JoutId)}),
                    QString());
        });
        // BackId takes the empback key, which is the leaving's key; it stays 0 when the insert was
        // rolled back.
        if (ok)
            r.BackId = r.JoutId;
        return ok;
    });
}

bool TEmployeeSet::SaveHireInfo(REmpjoin &r, const REmpjoin *read)
{
    // The merge path is taken when the editor read this same employee's hire row; r.EmpId 0 always
    // goes to the tracked write below.
    if (read && read->EmpId == r.EmpId && r.EmpId > 0) {
        const RowMerge::TRow<REmpjoin> row{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId,
                                           nameOf(read->EmpName, r.EmpName, "%1的入职记录"), TEmpjoinSet::HireColumns(false),
                                           HistoryCaptions()};
        const REmpjoin mine = r;
        if (!RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name))
            return false;
        // Both code and name of a taken-over hire department are read again, since r carries them
        // for display.
        if (tookOver(mine, r, &REmpjoin::JoinDeptId))
            nameDepartment(r.JoinDeptId, r.JoinDeptName, &r.JoinDeptCode);
        return true;
    }
    // Only empjoin is tracked here; the employee row is not written by this save.
    return ChangeHistory::Tracked({{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        const TDBParameters p = {DBParam(QStringLiteral("Code"), r.Code), DBParam(QStringLiteral("JoinDate"), orNull(r.Joindate)),
                                 DBParam(QStringLiteral("JoinDeptId"), orNull(r.JoinDeptId)),
                                 DBParam(QStringLiteral("JoinDuty"), r.JoinDuty),
                                 DBParam(QStringLiteral("Joinmarks"), r.Joinmarks),
                                 DBParam(QStringLiteral("EmployType"), r.EmployType),
                                 DBParam(QStringLiteral("ComeFrom"), r.ComeFrom), DBParam(QStringLiteral("EmpId"), r.EmpId)};
        // An employee without a hire row gets one inserted; otherwise the row is updated. Either
        // way the result is true only when exactly one row changed.
        if (!exists(QStringLiteral("select EmpId from empjoin where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), r.EmpId)})) {
            return gDatabase->ExecSQL(QStringLiteral("insert into empjoin(Code, JoinDate, JoinDeptId, JoinDuty, Joinmarks, "
                                                     "EmployType, ComeFrom, EmpId)values(:Code,:JoinDate,:JoinDeptId, "
                                                     ":JoinDuty, :Joinmarks, :EmployType,:ComeFrom,:EmpId)"),
                                      p)
                == 1;
        }
        return gDatabase->ExecSQL(QStringLiteral("update empjoin set Code=:Code,JoinDate=:JoinDate,JoinDeptId=:JoinDeptId,"
                                                 "JoinDuty=:JoinDuty,Joinmarks=:Joinmarks,EmployType=:EmployType,"
                                                 "ComeFrom=:ComeFrom  where EmpId=:EmpId"),
                                  p)
            == 1;
    });
}
