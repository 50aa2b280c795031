/*
 * Describes the rewards register: its filter fields, a static definition binding RReward members
 * to the rewards table, a joined search and a date check on save. Search adds the operator's
 * department view first, then one condition per filled filter field, and opens the list joined to
 * the employee and join rows, ordered by Id. Save refuses a cancellation dated before the grant;
 * otherwise it hands the record to the shared SaveRecord, which either inserts or writes only the
 * changed columns.
 */
#include "personnel/Rewards.h"

#include "admin/KeyValues.h"

namespace {
// Converts from UTF-8 because the captions and messages are not Latin-1 text.
QString S(const char *text) { return QString::fromUtf8(text); }
}

TRewardWhere::TRewardWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 50, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 50, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Title"), 10, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Contents"), 150, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Reasons"), 150, true, QString());
    // Each date column gets two filter fields, a lower and an upper bound, which Search maps to
    // DateFrom and DateTo on the same column.
    for (const char *name : {"GrantDate1", "GrantDate2", "CancelDate1", "CancelDate2"})
        AddFieldDef(TDateTimeField, QString::fromLatin1(name), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("CancelReason"), 150, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("SanctionDept"), 50, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Sanctionman"), 30, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Notes"), 50, true, QString());
    Init();
    // Clearing after Init leaves a new filter empty, so a Search before any field is filled adds
    // only the view restriction.
    Clear();
}

const TRegisterDef<RReward> &TRewardSet::Def()
{
    using R = RReward;
    // Built once on first call and shared by every set and every static call. Id is Shown, so
    // writeRecord keeps it out of the column list and uses it only in the where clause or as the
    // new key. EmpCode and EmpName come from the join and are never written.
    static const TRegisterDef<R> def{
        QStringLiteral("rewards"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, true, QStringLiteral("Id")),
         Stored(&R::EmpId, TIntegerField, "EmpId", 0, true, QString()),
         EmployeeCode(&R::EmpCode, "EmpCode", 20),
         Shown(&R::EmpName, TWideStringField, "EmpName", 30, true, S("姓名")),
         Stored(&R::Title, TWideStringField, "Title", 10, true, S("奖惩类别")),
         Stored(&R::Contents, TMemoField, "Contents", 0, true, S("奖惩内容")),
         Stored(&R::Reasons, TWideStringField, "Reasons", 150, true, S("奖惩原因")),
         Stored(&R::GrantDate, TDateTimeField, "GrantDate", 0, true, S("奖惩日期")),
         Stored(&R::CancelDate, TDateTimeField, "CancelDate", 0, true, S("撤消日期")),
         Stored(&R::CancelReason, TWideStringField, "CancelReason", 150, true, S("撤消原因")),
         Stored(&R::SanctionDept, TWideStringField, "SanctionDept", 50, true, S("批准部门")),
         Stored(&R::Sanctionman, TWideStringField, "Sanctionman", 30, true, S("批准人")),
         Stored(&R::Notes, TWideStringField, "Notes", 250, true, S("备注"))},
        QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from rewards r, employee e, empjoin ej "
                       "where r.EmpId=e.Id and ej.EmpId=e.Id and %s"),
        QStringLiteral("r.Id"),
        [](const R &r) { return S("%1的奖惩记录").arg(r.EmpName); }};
    return def;
}

TRewardSet::TRewardSet() : TRegisterSet(Def()) {}

int TRewardSet::Search()
{
    const TRewardWhere &w = m_where;
    TConditions c;
    // The view restriction is tested on r.EmpId, the reward's employee, before any filter is
    // added.
    AddEmployeeView(c, QStringLiteral("r.EmpId"));
    // Example: with only GrantDate1 and GrantDate2 filled, two conditions bound r.GrantDate from
    // the first day to the second. A 0 in Id or EmpId adds nothing, because they are Key filters.
    AddFilters(c, {{w.IdFld(), "r.Id", TFilterKind::Key},
                   {w.EmpIdFld(), "r.EmpId", TFilterKind::Key},
                   {w.EmpCodeFld(), "ej.Code", TFilterKind::Contains},
                   {w.EmpNameFld(), "e.Name", TFilterKind::Contains},
                   {w.TitleFld(), "r.Title", TFilterKind::Equals},
                   {w.ContentsFld(), "r.Contents", TFilterKind::Contains},
                   {w.ReasonsFld(), "r.Reasons", TFilterKind::Contains},
                   {w.GrantDate1Fld(), "r.GrantDate", TFilterKind::DateFrom},
                   {w.GrantDate2Fld(), "r.GrantDate", TFilterKind::DateTo},
                   {w.CancelDate1Fld(), "r.CancelDate", TFilterKind::DateFrom},
                   {w.CancelDate2Fld(), "r.CancelDate", TFilterKind::DateTo},
                   {w.CancelReasonFld(), "r.CancelReason", TFilterKind::Contains},
                   {w.SanctionDeptFld(), "r.SanctionDept", TFilterKind::Contains},
                   {w.SanctionmanFld(), "r.Sanctionman", TFilterKind::Equals},
                   {w.NotesFld(), "r.Notes", TFilterKind::Contains}});
    // The left joins keep a reward listed even without a matching employee row, whereas the
    // FetchSql of Def uses inner joins and so fetches it only when both rows exist.
    return Open(c.ApplyWhere(QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from ((rewards r left join "
                                            "employee e on r.EmpId=e.Id) left join empjoin ej on ej.EmpId=e.Id) %s "
                                            "order by r.Id")),
                c.Params());
}

bool TRewardSet::Save(RReward &r, const RReward *read)
{
    // Only when both dates are present is the order checked; a record with either date empty
    // passes.
    const QVariant granted = EmpRows::orNull(r.GrantDate), cancelled = EmpRows::orNull(r.CancelDate);
    // The comparison uses full date-times, so a cancellation on the grant day but at an earlier
    // time is also refused.
    if (granted.isValid() && cancelled.isValid() && cancelled.toDateTime() < granted.toDateTime()) {
        RefuseRecord(S("撤消日期不能早于奖惩日期,请重新输入."));
        return false;
    }
    // With read given and a positive Id, SaveRecord merges only the changed columns; without read,
    // it inserts or updates every stored column.
    return SaveRecord(Def(), r, read);
}
