/*
 * Lists, describes and saves employee leave rows. TVacationSet::Def describes the vacation table
 * once for the generic register code. Search builds its own joined query from the criteria held in
 * TVacationWhere. Save checks the dates before passing the row to SaveRecord with that same
 * definition.
 */
#include "personnel/Vacations.h"

#include "admin/KeyValues.h"

namespace {
// Turns a UTF-8 source literal into a QString, for the captions and the message below.
QString S(const char *text) { return QString::fromUtf8(text); }
}

TVacationWhere::TVacationWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    for (const char *name : {"EmpCode", "EmpName", "Typ"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    // Each date is filtered by a pair of fields: Search maps the 1 field to DateFrom (the lower
    // bound) and the 2 field to DateTo (the upper bound).
    for (const char *name : {"Bgndate1", "Bgndate2", "Endate1", "Endate2"})
        AddFieldDef(TDateTimeField, QString::fromLatin1(name), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Sanctionman"), 50, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Remarks"), 50, true, QString());
    // Init must follow the last AddFieldDef; Clear then empties every criterion.
    Init();
    Clear();
}

const TRegisterDef<RVacation> &TVacationSet::Def()
{
    using R = RVacation;
    // Built on the first call and shared afterwards. Vadays is an Extra column with no member in
    // RVacation: only Search gives it a value, by computing it. The final lambda builds a record's
    // caption from the employee name.
    static const TRegisterDef<R> def{
        QStringLiteral("vacation"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, false, QStringLiteral("Id")),
         Stored(&R::EmpId, TIntegerField, "EmpId", 0, false, QString()),
         EmployeeCode(&R::EmpCode, "EmpCode", 50),
         Shown(&R::EmpName, TWideStringField, "EmpName", 50, true, S("姓名")),
         Stored(&R::Appdate, TDateTimeField, "Appdate", 0, true, S("申请日期")),
         Stored(&R::Typ, TWideStringField, "Typ", 20, true, S("休假类型")),
         Stored(&R::Bgndate, TDateTimeField, "Bgndate", 0, true, S("开始日期")),
         Stored(&R::Endate, TDateTimeField, "Endate", 0, true, S("截止日期")),
         Extra<R>(TIntegerField, "Vadays", 0, true, S("休假天数")),
         Stored(&R::Sanctionman, TWideStringField, "Sanctionman", 30, true, S("批准人")),
         Stored(&R::Remarks, TMemoField, "Remarks", 0, true, S("备注")),
         Stored(&R::Termdate, TDateTimeField, "Termdate", 0, true, S("销假日期"))},
        QStringLiteral("select v.*, ej.Code as EmpCode, e.Name as EmpName from vacation v, employee e, empjoin ej "
                       "where v.EmpId=e.Id and e.Id=ej.EmpId and %s"),
        QStringLiteral("v.Id"),
        [](const R &r) { return S("%1的休假记录").arg(r.EmpName); }};
    return def;
}

TVacationSet::TVacationSet() : TRegisterSet(Def()) {}

int TVacationSet::Search()
{
    const TVacationWhere &w = m_where;
    TConditions c;
    // Limits the rows to the employees the operator may see, matched through the vacation's EmpId.
    AddEmployeeView(c, QStringLiteral("v.EmpId"));
    AddFilters(c, {{w.IdFld(), "v.Id", TFilterKind::Key},
                   {w.EmpIdFld(), "v.EmpId", TFilterKind::Key},
                   {w.EmpCodeFld(), "ej.Code", TFilterKind::Contains},
                   {w.EmpNameFld(), "e.Name", TFilterKind::Contains},
                   {w.TypFld(), "v.Typ", TFilterKind::Equals},
                   {w.Bgndate1Fld(), "v.Bgndate", TFilterKind::DateFrom},
                   {w.Bgndate2Fld(), "v.Bgndate", TFilterKind::DateTo},
                   {w.Endate1Fld(), "v.Endate", TFilterKind::DateFrom},
                   {w.Endate2Fld(), "v.Endate", TFilterKind::DateTo},
                   {w.SanctionmanFld(), "v.Sanctionman", TFilterKind::Equals},
                   {w.RemarksFld(), "v.Remarks", TFilterKind::Contains}});
    // The dialect renders the day difference from Bgndate to Endate, so the database computes the
    // count.
    const QString days = gDatabase->Dialect().DateDiff(TDialect::DatePartArg(QStringLiteral("d")),
                                                       QStringLiteral("v.Bgndate"), QStringLiteral("v.Endate"));
    // The left joins keep a vacation listed even when its employee row or join row is gone, with
    // an empty code and name. The conditions collected above take the place of %s after 1=1.
    return Open(c.Append(QStringLiteral("select v.*, %1 as Vadays, ej.Code as EmpCode, e.Name as EmpName from ((vacation v "
                                        "left join employee e on v.EmpId=e.Id)  left join empjoin ej on e.Id=ej.EmpId)  "
                                        "where 1=1 %s order by v.Id")
                             .arg(days)),
                c.Params());
}

bool TVacationSet::Save(RVacation &r, const RVacation *read)
{
    // orNull yields an invalid QVariant for an empty date, so the order check runs only when both
    // ends are set. Only the dates are compared: a leave that starts 3 May 18:00 and ends 3 May
    // 08:00 passes.
    const QVariant from = EmpRows::orNull(r.Bgndate), to = EmpRows::orNull(r.Endate);
    if (from.isValid() && to.isValid() && to.toDateTime().date() < from.toDateTime().date()) {
        // The message is shown, nothing is stored and false is returned.
        RefuseRecord(S("截止日期不能早于开始日期,请重新输入."));
        return false;
    }
    return SaveRecord(Def(), r, read);
}
