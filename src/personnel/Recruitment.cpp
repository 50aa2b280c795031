/*
 * Describes and queries two registers, the open positions and the applications for them, and
 * validates and stores their records. Each register has a filter class whose fields Search turns
 * into SQL conditions, and a static definition mapping record members to columns, which the
 * generic save, merge and remove helpers work from. Positions are keyed by their own Id.
 * Applications are keyed by the person, so saving one updates the person's row or inserts it.
 * Row-based saves first locate the record among the cached rows, which moves the data set's
 * cursor, then read the row as the record was last seen.
 */
#include "personnel/Recruitment.h"

#include "admin/KeyValues.h"

namespace {
// Turns a UTF-8 literal into a QString; every label and refusal message below goes through it.
QString S(const char *text) { return QString::fromUtf8(text); }

// True only when both values are still valid after orNull and the end's calendar day comes before
// the begin's. Times are ignored: an end at 09:00 and a begin at 17:00 on the same day pass.
bool endsBeforeStart(const QVariant &from, const QVariant &to)
{
    const QVariant a = EmpRows::orNull(from), b = EmpRows::orNull(to);
    return a.isValid() && b.isValid() && b.toDateTime().date() < a.toDateTime().date();
}
} // namespace

// Filter fields for positions. Each numbered pair is the lower and upper bound of the stored
// column of the same name. Requirement and Notes filter as short strings, though the definition
// stores them as memos.
TZpjobWhere::TZpjobWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("JobName"), 50, true, S("岗位名称"));
    AddFieldDef(TWideStringField, QStringLiteral("Requirement"), 50, true, S("岗位要求"));
    AddFieldDef(TWideStringField, QStringLiteral("InviteWay"), 50, true, S("招聘渠道"));
    AddFieldDef(TWideStringField, QStringLiteral("ForDept"), 50, true, S("需求部门"));
    AddFieldDef(TIntegerField, QStringLiteral("Amount1"), 0, true, S("需求数量"));
    AddFieldDef(TIntegerField, QStringLiteral("Amount2"), 0, true, S("需求数量"));
    AddFieldDef(TDateTimeField, QStringLiteral("Confirmday1"), 0, true, S("确立日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Confirmday2"), 0, true, S("确立日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Beginday1"), 0, true, S("开始日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Beginday2"), 0, true, S("开始日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Enday1"), 0, true, S("结束日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Enday2"), 0, true, S("结束日期"));
    AddFieldDef(TWideStringField, QStringLiteral("Notes"), 50, true, S("备注"));
    Init();
}

// Built once, on first call. Id is only shown, so the generic save never writes it, while every
// other member is stored. The select template receives its conditions at %s, and the lambda names
// a record in messages.
const TRegisterDef<RZpjob> &TZpjobSet::Def()
{
    using R = RZpjob;
    static const TRegisterDef<R> def{
        QStringLiteral("Zpjobs"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, true, QString()),
         Stored(&R::JobName, TWideStringField, "JobName", 50, true, S("岗位名称")),
         Stored(&R::Requirement, TMemoField, "Requirement", 0, true, S("岗位要求")),
         Stored(&R::InviteWay, TWideStringField, "InviteWay", 50, true, S("招聘渠道")),
         Stored(&R::ForDept, TWideStringField, "ForDept", 50, true, S("需求部门")),
         Stored(&R::Amount, TIntegerField, "Amount", 0, true, S("需求数量")),
         Stored(&R::Confirmday, TDateTimeField, "Confirmday", 0, true, S("确立日期")),
         Stored(&R::Beginday, TDateTimeField, "Beginday", 0, true, S("开始日期")),
         Stored(&R::Enday, TDateTimeField, "Enday", 0, true, S("结束日期")),
         Stored(&R::Notes, TMemoField, "Notes", 0, true, S("备注"))},
        QStringLiteral("select v.* from Zpjobs v where %s"),
        QStringLiteral("v.Id"),
        [](const R &r) { return S("招聘职位 %1").arg(r.JobName); }};
    return def;
}

TZpjobSet::TZpjobSet() : TRegisterSet(Def()) {}

// Filled filter fields become conditions; empty ones are presumably skipped by AddFilters. Rows
// come back in Id order. ReadApplication treats a return below 1 as nothing found.
int TZpjobSet::Search()
{
    const TZpjobWhere &w = m_where;
    TConditions c;
    AddFilters(c, {{w.IdFld(), "Id", TFilterKind::Number},
                   {w.JobNameFld(), "JobName", TFilterKind::Contains},
                   {w.RequirementFld(), "Requirement", TFilterKind::Contains},
                   {w.InviteWayFld(), "InviteWay", TFilterKind::Contains},
                   {w.ForDeptFld(), "ForDept", TFilterKind::Contains}});
    // A zero bound of the number wanted is no bound.
    if (w.Amount1Fld()->AsInteger() > 0)
        c.AddAtLeast(QStringLiteral("Amount"), w.Amount1Fld()->AsInteger());
    // The bounds are checked by hand so that 0 means no bound. For example, Amount1 = 2 and
    // Amount2 = 0 keep only positions with Amount >= 2.
    if (w.Amount2Fld()->AsInteger() > 0)
        c.AddAtMost(QStringLiteral("Amount"), w.Amount2Fld()->AsInteger());
    AddFilters(c, {{w.Confirmday1Fld(), "Confirmday", TFilterKind::DateFrom},
                   {w.Confirmday2Fld(), "Confirmday", TFilterKind::DateTo},
                   {w.Beginday1Fld(), "Beginday", TFilterKind::DateFrom},
                   {w.Beginday2Fld(), "Beginday", TFilterKind::DateTo},
                   {w.Enday1Fld(), "Enday", TFilterKind::DateFrom},
                   {w.Enday2Fld(), "Enday", TFilterKind::DateTo},
                   {w.NotesFld(), "Notes", TFilterKind::Contains}});
    // The conditions are placed into the query at %s, before the order clause.
    return Open(c.ApplyWhere(QStringLiteral("select * from Zpjobs %s order by Id")), c.Params());
}

// Checks run before anything is written. A number wanted of 0 is accepted, and only a negative one
// is refused. When both dates are set, the end may fall on the begin's day but not before it.
bool TZpjobSet::Save(RZpjob &r, const RZpjob *read)
{
    if (r.Amount < 0) {
        RefuseRecord(S("需求数量不能小于0,请重新输入."));
        return false;
    }
    if (endsBeforeStart(r.Beginday, r.Enday)) {
        RefuseRecord(S("结束日期不能早于开始日期,请重新输入."));
        return false;
    }
    return SaveRecord(Def(), r, read);
}

// A key of 0 or less is a new record and is saved with a null read. Locate also makes the found
// row current, which is why AsData reads that row.
bool TZpjobSet::SaveRow(RZpjob &r)
{
    // A stored record among the rows: the row is the record as read, and
    // only what was changed since is written.
    RZpjob read;
    const int key = r.*(Def().Key);
    const bool known = key > 0 && m_dataSet.Active() && m_dataSet.Locate(Def().KeyColumn, key);
    if (known)
        read = AsData();
    if (!Save(r, known ? &read : nullptr))
        return false;
    // Reached only after a successful save, so a refused or failed save leaves the cached rows
    // unchanged.
    MirrorRecord(r);
    return true;
}

// Filter fields for applications. Faceman, FaceContent, FaceResult and Checkman are added by the
// loop with empty labels. Search builds no condition from Joined.
TZpapplyWhere::TZpapplyWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 50, true, S("应聘人"));
    AddFieldDef(TIntegerField, QStringLiteral("JobId"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("JobName"), 50, true, S("应聘岗位"));
    AddFieldDef(TDateTimeField, QStringLiteral("Faceday1"), 0, true, S("面试日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Faceday2"), 0, true, S("面试日期"));
    for (const char *name : {"Faceman", "FaceContent", "FaceResult", "Checkman"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Checkday1"), 0, true, S("审核日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("Checkday2"), 0, true, S("审核日期"));
    AddFieldDef(TWideStringField, QStringLiteral("CheckWords"), 16, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Notes"), 50, true, QString());
    AddFieldDef(TBooleanField, QStringLiteral("Joined"), 0, true, S("包括入职的"));
    Init();
}

// The key column and key member are both EmpId, so a person has at most one application. EmpName,
// EmpCode and JobName come from the joined employee, empjoin and Zpjobs rows and are not stored.
const TRegisterDef<RZpapply> &TZpapplySet::Def()
{
    using R = RZpapply;
    static const TRegisterDef<R> def{
        QStringLiteral("Zpapply"), QStringLiteral("EmpId"), &R::EmpId,
        {Stored(&R::EmpId, TIntegerField, "EmpId", 0, false, QString()),
         Shown(&R::EmpName, TWideStringField, "EmpName", 50, true, S("应聘人")),
         EmployeeCode(&R::EmpCode, "EmpCode", 50),
         Stored(&R::JobId, TIntegerField, "JobId", 0, true, QString()),
         Shown(&R::JobName, TWideStringField, "JobName", 50, true, S("应聘岗位")),
         Stored(&R::Faceday, TDateTimeField, "Faceday", 0, true, S("面试日期")),
         Stored(&R::Faceman, TWideStringField, "Faceman", 50, true, S("面试人")),
         Stored(&R::FaceContent, TMemoField, "FaceContent", 0, true, S("面试内容")),
         Stored(&R::FaceResult, TMemoField, "FaceResult", 0, true, S("面试结果")),
         Stored(&R::Checkman, TWideStringField, "Checkman", 50, true, S("审核人")),
         Stored(&R::Checkday, TDateTimeField, "Checkday", 0, true, S("审核日期")),
         Stored(&R::CheckWords, TWideStringField, "CheckWords", 50, true, S("审核意见")),
         Stored(&R::Notes, TMemoField, "Notes", 0, true, S("备注"))},
        QStringLiteral("select v.*, e.Name as EmpName, ej.Code as EmpCode, zj.JobName from Zpapply v, employee e, "
                       "Zpjobs zj, empjoin ej where v.JobId=zj.Id and v.EmpId=e.Id and e.Id=ej.EmpId and %s"),
        QStringLiteral("v.EmpId"), [](const R &r) { return S("%1的应聘记录").arg(r.EmpName); }};
    return def;
}

TZpapplySet::TZpapplySet() : TRegisterSet(Def()) {}

// The inner joins drop applications whose position, person or employment row is missing. Faceman
// and Checkman must match exactly, while text fields match on containment. Conditions are appended
// after the join conditions at %s, and rows are ordered by person.
int TZpapplySet::Search()
{
    const TZpapplyWhere &w = m_where;
    TConditions c;
    AddFilters(c, {{w.EmpIdFld(), "e.Id", TFilterKind::Number},
                   {w.EmpNameFld(), "e.Name", TFilterKind::Contains},
                   {w.JobIdFld(), "JobId", TFilterKind::Number},
                   {w.JobNameFld(), "zj.JobName", TFilterKind::Contains},
                   {w.Faceday1Fld(), "Faceday", TFilterKind::DateFrom},
                   {w.Faceday2Fld(), "Faceday", TFilterKind::DateTo},
                   {w.FacemanFld(), "Faceman", TFilterKind::Equals},
                   {w.FaceContentFld(), "FaceContent", TFilterKind::Contains},
                   {w.FaceResultFld(), "FaceResult", TFilterKind::Contains},
                   {w.CheckmanFld(), "Checkman", TFilterKind::Equals},
                   {w.Checkday1Fld(), "Checkday", TFilterKind::DateFrom},
                   {w.Checkday2Fld(), "Checkday", TFilterKind::DateTo},
                   {w.CheckWordsFld(), "CheckWords", TFilterKind::Contains},
                   {w.NotesFld(), "Zpapply.Notes", TFilterKind::Contains}});
    return Open(c.Append(QStringLiteral("select Zpapply.*, e.Name as EmpName, ej.Code as EmpCode, zj.JobName from Zpapply, "
                                        "employee e, Zpjobs zj, empjoin ej where Zpapply.JobId=zj.Id and "
                                        "Zpapply.EmpId=e.Id and e.Id=ej.EmpId %s order by Zpapply.EmpId")),
                c.Params());
}

// Id is not a column of the definition, so it is filled from EmpId. TZpapplyList reads its current
// record through this method.
RZpapply TZpapplySet::GetRecord() const
{
    RZpapply r = AsData();
    r.Id = r.EmpId;
    return r;
}

// A missing person is refused without a message. Only a stored read with the same person takes the
// merged path. A new application (read->Id 0), or one whose EmpId was changed from the read, takes
// the update-or-insert path, which stores it under the new person.
bool TZpapplySet::SaveApplication(RZpapply &r, const RZpapply *read)
{
    if (r.EmpId <= 0)
        return false;
    if (read && read->Id > 0 && read->EmpId == r.EmpId) {
        if (!saveMerged(Def(), r, *read))
            return false;
        r.Id = r.EmpId;
        return true;
    }
    // Every column marked Stored becomes a named parameter, EmpId among them, and the update and
    // the insert share these parameters.
    TDBParameters p;
    for (const TRegisterColumn<RZpapply> &c : Def().Columns)
        if (c.Stored)
            p << DBParam(c.Name, c.Get(r));
    // The update wins only when it touches exactly one row. Otherwise an insert is tried, and the
    // save succeeds only if that inserts exactly one row. Both statements run in one transaction.
    const bool saved = InTransaction([&] {
        if (gDatabase->ExecSQL(QStringLiteral("update Zpapply set JobId=:JobId, Faceday=:Faceday, Faceman=:Faceman, "
                                              "FaceContent=:FaceContent, FaceResult=:FaceResult, Checkman=:Checkman, "
                                              "Checkday=:Checkday, CheckWords=:CheckWords, Notes=:Notes where EmpId=:EmpId"),
                               p)
            == 1)
            return true;
        return gDatabase->ExecSQL(QStringLiteral("insert into Zpapply(JobId, Faceday, Faceman, FaceContent, FaceResult, "
                                                 "Checkman, Checkday, CheckWords, Notes, EmpId)values(:JobId,:Faceday,"
                                                 ":Faceman,:FaceContent,:FaceResult,:Checkman,:Checkday,:CheckWords,"
                                                 ":Notes,:EmpId)"),
                                  p)
            == 1;
    });
    // Id stays unchanged when the save failed.
    if (saved)
        r.Id = r.EmpId;
    return saved;
}

// Uses a separate set, so the caller's cached rows and cursor are untouched. When rows are found,
// out is the first row, with Id set to EmpId by GetRecord.
bool TZpapplySet::ReadApplication(const REmployee &employee, RZpapply &out)
{
    TZpapplySet set;
    set.Where()->JoinedFld()->SetValue(true);
    set.Where()->EmpIdFld()->SetValue(employee.Id);
    if (set.Search() < 1)
        return false;
    out = set.GetRecord();
    return true;
}

// Removes by the person's key; the record's Id is not consulted.
bool TZpapplySet::RemoveApplication(const RZpapply &r) { return RemoveKey(Def(), r.EmpId); }
