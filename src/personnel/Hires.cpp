/*
 * Reads and writes employees' hire records in the empjoin table, where each employee's row is
 * selected by EmpId. TEmpjoinSet caches rows of a view that joins the employee, his application
 * and the applied job; AsData turns the current cached row into an REmpjoin. SaveHire writes a
 * cached row through RowMerge so only changed hire columns are stored; otherwise it updates or
 * inserts directly while keeping the cache in step. RemoveHire, Fetch and ReadJoining are static
 * and work without this set's cache, and ReadJoining goes through the shared gScratch query.
 */
#include "personnel/Hires.h"

#include "admin/ChangeHistory.h"
#include "personnel/Employees.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

constexpr int kRightHireDelete = 39;

// %s is replaced by a where condition, such as e.Id=:Id in OpenHire. The inner joins drop
// employees with no application row or whose JobId matches no job.
const QString kHireSelect = QStringLiteral(
    "select ji.*, e.Id, e.Name as EmpName, e.Sex, e.Birthday, e.Idcode, e.Tel as Linktel, b.Jobname, a.Faceman, "
    "a.Faceday from employee e, empjoin ji, Zpapply a, Zpjobs b where ji.EmpId=e.Id and a.EmpId=e.Id and "
    "a.JobId=b.Id and %s");

} // namespace

TEmpjoinSet::TEmpjoinSet()
{
    // JoinDuty and DutyName share the global duty caption.
    const QString duty = gFieldCaptions.Duty;
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, S("姓名"));
    AddField(TWideStringField, QStringLiteral("Sex"), 50, true, S("性别"));
    AddField(TDateTimeField, QStringLiteral("Birthday"), 0, true, S("出生日期"));
    AddField(TWideStringField, QStringLiteral("Idcode"), 50, true, S("身份证号"));
    AddField(TWideStringField, QStringLiteral("Jobname"), 50, true, S("应聘岗位"));
    AddField(TWideStringField, QStringLiteral("Linktel"), 50, true, S("联系电话"));
    AddField(TDateTimeField, QStringLiteral("Faceday"), 0, true, S("面试日期"));
    AddField(TWideStringField, QStringLiteral("Faceman"), 50, true, S("面试人"));
    AddField(TWideStringField, QStringLiteral("Jointype"), 20, true, QString());
    AddField(TDateTimeField, QStringLiteral("Joindate"), 0, true, S("聘用日期"));
    AddField(TWideStringField, QStringLiteral("EmployType"), 50, true, S("聘用方式"));
    AddField(TIntegerField, QStringLiteral("JoinDeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("JoinDuty"), 50, true, duty);
    AddField(TWideStringField, QStringLiteral("Code"), 50, true, gFieldCaptions.Code);
    AddField(TWideStringField, QStringLiteral("ComeFrom"), 50, true, S("来源"));
    AddField(TMemoField, QStringLiteral("Joinmarks"), 0, true, S("入职描述"));
    AddField(TDateTimeField, QStringLiteral("Dutydate"), 0, true, S("入职日期"));
    AddField(TIntegerField, QStringLiteral("DutyDeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("DutyName"), 50, true, duty);
}

void TEmpjoinSet::OpenHire(int empId)
{
    // replace runs on a copy, so kHireSelect keeps its placeholder for Fetch.
    Open(QString(kHireSelect).replace(QStringLiteral("%s"), QStringLiteral("e.Id=:Id")), {DBParam(QStringLiteral("Id"), empId)});
}

// Reads the set's current row, so callers must position it first, as SaveHire does with Locate.
REmpjoin TEmpjoinSet::AsData() const
{
    REmpjoin r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.EmpName = text(*this, QStringLiteral("EmpName"));
    r.Sex = text(*this, QStringLiteral("Sex"));
    r.Idcode = text(*this, QStringLiteral("Idcode"));
    r.Birthday = var(*this, QStringLiteral("Birthday"));
    r.Code = text(*this, QStringLiteral("Code"));
    r.Linktel = text(*this, QStringLiteral("Linktel"));
    r.Jobname = text(*this, QStringLiteral("Jobname"));
    r.Faceman = text(*this, QStringLiteral("Faceman"));
    r.Faceday = var(*this, QStringLiteral("Faceday"));
    r.ComeFrom = text(*this, QStringLiteral("ComeFrom"));
    r.EmployType = text(*this, QStringLiteral("EmployType"));
    r.Dutydate = var(*this, QStringLiteral("Dutydate"));
    r.DutyDeptId = var(*this, QStringLiteral("DutyDeptId"));
    r.DutyName = text(*this, QStringLiteral("DutyName"));
    r.Jointype = text(*this, QStringLiteral("Jointype"));
    r.Joindate = var(*this, QStringLiteral("Joindate"));
    r.JoinDeptId = var(*this, QStringLiteral("JoinDeptId"));
    r.JoinDuty = text(*this, QStringLiteral("JoinDuty"));
    r.Joinmarks = text(*this, QStringLiteral("Joinmarks"));
    return r;
}

QList<RowMerge::TColumn<REmpjoin>> TEmpjoinSet::HireColumns(bool withType)
{
    using R = REmpjoin;
    QList<RowMerge::TColumn<R>> columns;
    // When included, the hire type is the first column; SaveHire asks for it, so a merged save can
    // change the type too.
    if (withType)
        columns << MergeColumn(&R::Jointype, "Jointype", S("入职类型"));
    columns << MergeColumn(&R::Code, "Code", gFieldCaptions.Code) << MergeColumn(&R::Joindate, "Joindate", S("入职日期"))
            << MergeColumn(&R::JoinDeptId, "JoinDeptId", S("入职部门")) << MergeColumn(&R::JoinDuty, "JoinDuty", S("入职岗位"))
            << MergeColumn(&R::Joinmarks, "Joinmarks", S("入职描述")) << MergeColumn(&R::EmployType, "EmployType", S("用工方式"))
            << MergeColumn(&R::ComeFrom, "ComeFrom", S("聘用来源"));
    return columns;
}

bool TEmpjoinSet::SaveHire(REmpjoin &r)
{
    TDataSet *cached = DataSet();
    // Merged path: it needs a positive Id that the open cache holds, and the Locate also makes
    // that row current for AsData.
    if (r.Id > 0 && cached->Active() && cached->Locate(QStringLiteral("Id"), r.Id)) {
        // The cached row is the hire as this set read it.
        const REmpjoin read = AsData();
        // The merge is keyed by EmpId, not Id, and named after the employee name read from the
        // cache; the history captions are passed along with it.
        const RowMerge::TRow<REmpjoin> row{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId,
                                           S("%1的入职记录").arg(read.EmpName), HireColumns(true),
                                           TEmployeeSet::HistoryCaptions()};
        // A failed or refused merge returns before the cache is touched.
        if (!RowMerge::Saved(RowMerge::SaveRow(row, r, read), row.Name))
            return false;
        cached->Edit();
        // Only the hire columns are copied from r into the cached row; r is then reread so its
        // other fields match the cached view row.
        for (const RowMerge::TColumn<REmpjoin> &c : row.Columns)
            put(*this, c.Name, c.Get(r));
        cached->Post();
        r = AsData();
        return true;
    }
    // Direct path: the change is tracked by EmpId, matching the update below, which selects the
    // row by EmpId.
    return ChangeHistory::Tracked({{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        TDataSet *ds = DataSet();
        // Without an open cache nothing is saved.
        if (!ds->Active())
            return false;
        if (r.Id > 0) {
            // A positive Id must be in the cache; otherwise an info message names it and nothing
            // is written.
            if (!ds->Locate(QStringLiteral("Id"), r.Id)) {
                ShowInfo(QStringLiteral("没有定位到%1").arg(r.Id));
                return false;
            }
            ds->Edit();
        } else {
            ds->Append();
        }
        const QList<QPair<QString, QVariant>> values = {
            {QStringLiteral("Jointype"), r.Jointype}, {QStringLiteral("Joindate"), orNull(r.Joindate)},
            {QStringLiteral("EmployType"), r.EmployType}, {QStringLiteral("JoinDeptId"), orNull(r.JoinDeptId)},
            {QStringLiteral("JoinDuty"), r.JoinDuty}, {QStringLiteral("Code"), r.Code},
            {QStringLiteral("ComeFrom"), r.ComeFrom}, {QStringLiteral("Joinmarks"), r.Joinmarks},
            {QStringLiteral("EmpId"), r.EmpId}};
        TDBParameters p;
        // Each value goes both into the cached row and into a parameter of the same name, so the
        // cache holds exactly what the SQL writes.
        for (const auto &[name, value] : values) {
            put(*this, name, value);
            p << DBParam(name, value);
        }
        // EmpName is written to the cache only; the statements below do not include it.
        put(*this, QStringLiteral("EmpName"), r.EmpName);
        int rows = 0;
        try {
            // Any nonzero Id updates the employee's row selected by EmpId; an Id of zero inserts
            // one.
            if (r.Id != 0) {
                rows = gDatabase->ExecSQL(QStringLiteral("update empjoin set Jointype=:Jointype, Joindate=:Joindate, "
                                                         "EmployType=:EmployType, JoinDeptId=:JoinDeptId, JoinDuty=:JoinDuty, "
                                                         "Code=:Code, ComeFrom=:ComeFrom, Joinmarks=:Joinmarks where EmpId=:EmpId"),
                                          p);
            } else {
                rows = gDatabase->ExecSQL(QStringLiteral("insert into empjoin(Jointype, Joindate, EmployType, JoinDeptId, "
                                                         "JoinDuty, Code, ComeFrom, Joinmarks, EmpId)values(:Jointype,:Joindate,"
                                                         ":EmployType,:JoinDeptId,:JoinDuty,:Code,:ComeFrom,:Joinmarks,:EmpId)"),
                                          p);
                // After a successful insert, the cached Id is set to the EmpId.
                if (rows == 1)
                    put(*this, QStringLiteral("Id"), r.EmpId);
            }
        } catch (...) {
            // A database exception cancels the pending edit or append before being rethrown, so
            // the cache is not left in edit mode.
            ds->Cancel();
            throw;
        }
        // Anything other than one affected row cancels the cached change and reports failure.
        if (rows != 1) {
            ds->Cancel();
            return false;
        }
        ds->Post();
        // r is reread from the posted row.
        r = AsData();
        return true;
    });
}

bool TEmpjoinSet::SaveHireOf(REmpjoin &r)
{
    // A fresh set is opened with r.Id as the employee key; SaveHire takes the merged path when
    // that row is found in it.
    TEmpjoinSet set;
    set.OpenHire(r.Id);
    return set.SaveHire(r);
}

bool TEmpjoinSet::RemoveHire(const REmpjoin &r)
{
    return ChangeHistory::Tracked({{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        // The right check runs inside the tracked step, before the transaction starts.
        gOperator.CheckRight(kRightHireDelete);
        return InTransaction([&] {
            // True only when exactly one employment row was deleted.
            return gDatabase->ExecSQL(QStringLiteral("delete from empjoin where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), r.EmpId)})
                == 1;
        });
    });
}

bool TEmpjoinSet::Fetch(int empId, int direction, REmpjoin &out)
{
    TEmpjoinSet set;
    // FetchRow opens the fresh set over the hire view, keyed on e.Id and moving in the given
    // direction; out is filled only on success.
    if (!FetchRow(set, kHireSelect, QStringLiteral("e.Id"), QStringLiteral("Id"), empId, direction))
        return false;
    out = set.AsData();
    return true;
}

bool TEmpjoinSet::ReadJoining(int empId, REmpjoin &out)
{
    // Unlike the hire view, this query needs no application. Employee inner-joins empjoin, so an
    // employee with no employment row gives a count of 0. The department is left-joined, so a
    // missing one only leaves JoinDeptCode and JoinDeptName empty.
    const int count = gScratch->Open(
        QStringLiteral("select ji.*, e.Name as EmpName, e.Sex, e.Birthday, e.IdCode as Idcode, e.Tel as Linktel, "
                       "d.Code as JoinDeptCode, d.Name as JoinDeptName from employee e "
                       "join empjoin ji on ji.EmpId=e.Id left join department d on d.Id=ji.JoinDeptId where e.Id=:Id"),
        {DBParam(QStringLiteral("Id"), empId)});
    // Any count other than one closes the shared scratch query and returns false, leaving out
    // unchanged.
    if (count != 1) {
        gScratch->Close();
        return false;
    }
    const TSqlDataSet &s = *gScratch;
    REmpjoin r;
    // Id and EmpId both take the employee's Id, matching the EmpId key that SaveHire and
    // RemoveHire use.
    r.Id = r.EmpId = integer(s, QStringLiteral("EmpId"));
    r.EmpName = text(s, QStringLiteral("EmpName"));
    r.Sex = text(s, QStringLiteral("Sex"));
    r.Idcode = text(s, QStringLiteral("Idcode"));
    r.Birthday = var(s, QStringLiteral("Birthday"));
    r.Linktel = text(s, QStringLiteral("Linktel"));
    r.Code = text(s, QStringLiteral("Code"));
    r.Jointype = text(s, QStringLiteral("Jointype"));
    r.Joindate = var(s, QStringLiteral("Joindate"));
    r.EmployType = text(s, QStringLiteral("EmployType"));
    r.ComeFrom = text(s, QStringLiteral("ComeFrom"));
    r.JoinDeptId = var(s, QStringLiteral("JoinDeptId"));
    r.JoinDeptCode = text(s, QStringLiteral("JoinDeptCode"));
    r.JoinDeptName = text(s, QStringLiteral("JoinDeptName"));
    r.JoinDuty = text(s, QStringLiteral("JoinDuty"));
    r.Joinmarks = text(s, QStringLiteral("Joinmarks"));
    r.Dutydate = var(s, QStringLiteral("DutyDate"));
    r.DutyDeptId = var(s, QStringLiteral("DutyDeptId"));
    r.DutyName = text(s, QStringLiteral("DutyName"));
    r.BankId = text(s, QStringLiteral("BankId"));
    r.YangBaoId = text(s, QStringLiteral("YangBaoId"));
    r.YiBaoId = text(s, QStringLiteral("YiBaoId"));
    r.Gangchi = text(s, QStringLiteral("Gangchi"));
    r.GangchiBZ = var(s, QStringLiteral("GangchiBZ"));
    r.Jineng = text(s, QStringLiteral("Jineng"));
    r.JinengBZ = var(s, QStringLiteral("JinengBZ"));
    // The scratch query is closed before out is assigned, so gScratch is released on both return
    // paths.
    gScratch->Close();
    out = r;
    return true;
}
