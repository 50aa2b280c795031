/*
 * Defines two registers: tools, a list of items, and tooluse, which records items handed to
 * employees or departments. Each register has a filter set (TToolWhere, TTooluseWhere) and a
 * static TRegisterDef giving its table, key column, columns, view query and row name. Search turns
 * the filled filter fields into SQL conditions and opens the matching rows. Save refuses negative
 * amounts before passing the record and the version it was read as to SaveRecord.
 */
#include "personnel/Items.h"

#include "data/qxLib.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
// Invalid or null values count as not negative, so a blank price or quantity passes; for example,
// -0.5 is refused and 0 is not.
bool negative(const QVariant &v) { return v.isValid() && !v.isNull() && v.toDouble() < 0; }
} // namespace

TToolWhere::TToolWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Keyword"), 50, true, QString());
    // Init is called only after all field definitions are added.
    Init();
}

const TRegisterDef<RTool> &TToolSet::Def()
{
    using R = RTool;
    // Built once on first call and shared by every TToolSet. Id and QtyFree are declared with
    // Shown, the rest with Stored. The lambda builds a row's name from the item name.
    static const TRegisterDef<R> def{
        QStringLiteral("tools"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, false, QString()),
         Stored(&R::Cata, TWideStringField, "Cata", 30, true, S("类别")),
         Stored(&R::Code, TWideStringField, "Code", 30, true, S("物品编码")),
         Stored(&R::Name, TWideStringField, "Name", 50, true, S("物品名称")),
         Stored(&R::Partno, TWideStringField, "Partno", 50, true, S("型号规格")),
         Stored(&R::Unitx, TWideStringField, "Unitx", 20, true, S("单位")),
         Stored(&R::Price, TFloatField, "Price", 0, true, S("单价")),
         Stored(&R::QtyTotal, TFloatField, "QtyTotal", 0, true, S("数量")),
         Shown(&R::QtyFree, TFloatField, "QtyFree", 0, false, S("可用数量")),
         Stored(&R::Notes, TWideStringField, "Notes", 250, true, S("备注"))},
        QStringLiteral("select v.* from tools v where %s"),
        QStringLiteral("v.Id"),
        [](const R &r) { return S("物品 %1").arg(r.Name); }};
    return def;
}

TToolSet::TToolSet() : TRegisterSet(Def()) {}

int TToolSet::Search()
{
    TConditions c;
    // The Id filter is a number match on t.Id.
    AddFilters(c, {{m_where.IdFld(), "t.Id", TFilterKind::Number}});
    // A non-empty keyword must be contained in either the code or the name; an empty keyword adds
    // no condition.
    if (!m_where.KeywordFld()->AsString().isEmpty())
        c.AddContains({QStringLiteral("t.Code"), QStringLiteral("t.Name")}, m_where.KeywordFld()->AsString());
    return Open(c.ApplyWhere(QStringLiteral("select * from tools t %s order by t.Id")), c.Params());
}

bool TToolSet::Save(RTool &r, const RTool *read)
{
    // Price and QtyTotal are checked before any write, and blank values pass.
    if (negative(r.Price) || negative(r.QtyTotal)) {
        RefuseRecord(S("单价和数量不能小于0,请重新输入."));
        return false;
    }
    return SaveRecord(Def(), r, read);
}

TTooluseWhere::TTooluseWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Bizdate1"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Bizdate2"), 0, false, QString());
    // ToolId, EmpId and DeptId are plain integer filters.
    for (const char *name : {"ToolId", "EmpId", "DeptId"})
        AddFieldDef(TIntegerField, QString::fromLatin1(name), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Hintdate1"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Hintdate2"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("RetFlag"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("HintFlag"), 0, false, QString());
    Init();
}

const TRegisterDef<RTooluse> &TTooluseSet::Def()
{
    using R = RTooluse;
    // The Shown name columns are filled by the joins in Search, which use the aliases ToolName,
    // ToolPartno, EmpName and DeptName.
    static const TRegisterDef<R> def{
        QStringLiteral("tooluse"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, false, QString()),
         Stored(&R::Bizdate, TDateTimeField, "Bizdate", 0, true, S("日期")),
         Stored(&R::ToolId, TIntegerField, "ToolId", 0, false, QString()),
         Shown(&R::ToolName, TWideStringField, "ToolName", 50, true, S("物品名称")),
         Shown(&R::ToolPartno, TWideStringField, "ToolPartno", 50, true, S("规格型号")),
         Stored(&R::EmpId, TIntegerField, "EmpId", 0, false, QString()),
         Shown(&R::EmpName, TWideStringField, "EmpName", 30, true, S("姓名")),
         Stored(&R::DeptId, TIntegerField, "DeptId", 0, false, QString()),
         Shown(&R::DeptName, TWideStringField, "DeptName", 50, true, S("部门")),
         Stored(&R::Qty, TFloatField, "Qty", 0, true, S("数量")),
         Stored(&R::Retmust, TBooleanField, "Retmust", 0, true, S("需要归还")),
         Stored(&R::QtyReturn, TFloatField, "QtyReturn", 0, true, S("归还数量")),
         Stored(&R::Hintdate, TDateTimeField, "Hintdate", 0, true, S("提醒日期")),
         Stored(&R::Notes, TMemoField, "Notes", 0, true, S("备注")),
         Stored(&R::Billman, TWideStringField, "Billman", 30, true, S("编制人")),
         Stored(&R::BillTime, TDateTimeField, "BillTime", 0, true, S("编制时间"))},
        QStringLiteral("select v.* from tooluse v where %s"),
        QStringLiteral("v.Id"),
        [](const R &r) { return S("%1的物品领用记录").arg(r.EmpName); }};
    return def;
}

TTooluseSet::TTooluseSet() : TRegisterSet(Def()) {}

int TTooluseSet::Search()
{
    const TTooluseWhere &w = m_where;
    TConditions c;
    AddFilters(c, {{w.IdFld(), "u.Id", TFilterKind::Number},
                   {w.Bizdate1Fld(), "u.Bizdate", TFilterKind::DateFrom},
                   {w.Bizdate2Fld(), "u.Bizdate", TFilterKind::DateTo},
                   {w.ToolIdFld(), "u.ToolId", TFilterKind::Number},
                   {w.EmpIdFld(), "u.EmpId", TFilterKind::Number},
                   {w.DeptIdFld(), "u.DeptId", TFilterKind::Number},
                   {w.Hintdate1Fld(), "u.Hintdate", TFilterKind::DateFrom},
                   {w.Hintdate2Fld(), "u.Hintdate", TFilterKind::DateTo}});
    // An empty return filter adds nothing, and a value outside the four cases adds nothing either.
    if (!w.RetFlagFld()->IsNull()) {
        // Both stored forms of true (-1 and 1) count.
        switch (w.RetFlagFld()->AsInteger()) {
        // For example, Retmust 1, Qty 5 and QtyReturn 3 counts as not returned; with QtyReturn 5
        // the row counts as returned.
        case rfNotReturned: c.Add(QStringLiteral("abs(u.Retmust)=1 and u.QtyReturn<u.Qty")); break;
        case rfReturned: c.Add(QStringLiteral("abs(u.Retmust)=1 and u.QtyReturn>=u.Qty")); break;
        case rfMustReturn: c.Add(QStringLiteral("abs(u.Retmust)=1")); break;
        case rfNoReturn: c.Add(QStringLiteral("abs(u.Retmust)=0")); break;
        default: break;
        }
    }
    if (!w.HintFlagFld()->IsNull()) {
        const int flag = w.HintFlagFld()->AsInteger();
        // Only this week and next week restrict Hintdate; any other flag value is ignored.
        if (flag == hfThisWeek || flag == hfNextWeek) {
            QDate from = WeekStart().date(), to = WeekEnd().date();
            if (flag == hfNextWeek) {
                // Next week runs from the day after this week's end through seven days after it,
                // so an end day D gives D+1 to D+7.
                from = to.addDays(1);
                to = to.addDays(7);
            }
            c.AddDateFrom(QStringLiteral("u.Hintdate"), from);
            c.AddDateTo(QStringLiteral("u.Hintdate"), to);
        }
    }
    // The left joins keep tooluse rows whose tool, employee or department is missing, with the
    // joined names empty.
    return Open(c.ApplyWhere(QStringLiteral("select u.*, t.Name as ToolName, t.Partno as ToolPartno, e.Name as EmpName, "
                                            "d.Name as DeptName from (((tooluse u left join tools t on u.ToolId=t.Id) left "
                                            "join employee e on e.Id=u.EmpId) left join department d on u.DeptId=d.Id) %s "
                                            "order by u.Id")),
                c.Params());
}

bool TTooluseSet::Save(RTooluse &r, const RTooluse *read)
{
    // Negative issued or returned quantities are refused before SaveRecord runs.
    if (r.Qty < 0 || r.QtyReturn < 0) {
        RefuseRecord(S("领用数量和归还数量不能小于0,请重新输入."));
        return false;
    }
    return SaveRecord(Def(), r, read);
}
