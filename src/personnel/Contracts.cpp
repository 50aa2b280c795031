/*
 * TContractWhere holds the filter fields, and Search turns them into conditions on a join of
 * contracts with employee data. Def describes the register once: table, key, field mapping,
 * captions and the text naming a contract. Save, Remove and Fetch pass that description to the
 * register helpers. The Validays calculated field and the shared validity categories supply the
 * validity filters and reminders, with the reminder period read by RemindDays.
 */
#include "personnel/Contracts.h"

#include "admin/KeyValues.h"
#include "data/Clock.h"
#include "data/qxLib.h"

namespace {
// Converts the UTF-8 literals used for captions and category texts.
QString S(const char *text) { return QString::fromUtf8(text); }
}

TContractWhere::TContractWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    for (const char *name : {"EmpCode", "EmpName", "ContractNo", "ContractName", "ContractType"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    // Each pair is a range: the field ending in 1 is the lower bound and the field ending in 2 is
    // the upper bound.
    for (const char *name : {"Signdate1", "Signdate2", "Validate1", "Validate2", "Invalidate1", "Invalidate2"})
        AddFieldDef(TDateTimeField, QString::fromLatin1(name), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Contractmarks"), 50, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("Validays"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("InvalidHint"), 50, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("Keyword"), 50, true, QString());
    Init();
}

const TRegisterDef<RContract> &TContractSet::Def()
{
    using R = RContract;
    // Built on the first call and shared by every set and static call. The last member names a
    // contract after its employee for the change history.
    static const TRegisterDef<R> def{
        QStringLiteral("contracts"), QStringLiteral("ContractId"), &R::ContractId,
        {Shown(&R::ContractId, TIntegerField, "ContractId", 0, true, QString()),
         Stored(&R::EmpId, TIntegerField, "EmpId", 0, false, QString()),
         EmployeeCode(&R::EmpCode, "EmpCode", 50),
         Shown(&R::EmpName, TWideStringField, "EmpName", 50, true, S("姓名")),
         Stored(&R::ContractNo, TWideStringField, "ContractNo", 50, true, S("合同编号")),
         Stored(&R::ContractName, TWideStringField, "ContractName", 50, true, S("合同名称")),
         Stored(&R::ContractType, TWideStringField, "ContractType", 50, true, S("合同类型")),
         Stored(&R::Signdate, TDateTimeField, "Signdate", 0, true, S("签订日期")),
         Stored(&R::Validate, TDateTimeField, "Validate", 0, true, S("生效日期")),
         Stored(&R::Invalidate, TDateTimeField, "Invalidate", 0, true, S("失效日期")),
         Stored(&R::Contractmarks, TMemoField, "Contractmarks", 0, true, S("备注")),
         Extra<R>(TWideStringField, "EmpSex", 20, true, S("性别")),
         Extra<R>(TDateTimeField, "EmpBirthday", 0, true, S("出生年月")),
         Extra<R>(TWideStringField, "EmpDiploma", 50, true, S("文化程度")),
         Extra<R>(TWideStringField, "EmpFolk", 50, true, S("民族")),
         Extra<R>(TWideStringField, "EmpIsMry", 50, true, S("婚姻状况")),
         Extra<R>(TWideStringField, "EmpAddress", 150, true, S("家庭住址")),
         Extra<R>(TDateTimeField, "EmpJoinDate", 0, true, S("录用时间")),
         Extra<R>(TWideStringField, "EmpIdCode", 50, true, S("身份证号"))},
        QStringLiteral("select v.*, ej.Code as EmpCode, e.Name as EmpName from contracts v, employee e, empjoin ej "
                       "where v.EmpId=e.Id and e.Id=ej.EmpId and %s"),
        QStringLiteral("v.ContractId"),
        [](const R &r) { return S("%1的劳动合同").arg(r.EmpName); }};
    return def;
}

TContractSet::TContractSet() : TRegisterSet(Def())
{
    // Not stored; OnCalcFields sets it for every row from Validate and Invalidate.
    TField *validays = m_dataSet.AddCalcField(TIntegerField, QStringLiteral("Validays"), true, S("有效期"));
    m_dataSet.OnCalcFields = [validays](TDataSet &ds) {
        validays->SetValue(Validays(ds.FieldByName(QStringLiteral("Validate"))->Value(),
                                    ds.FieldByName(QStringLiteral("Invalidate"))->Value()));
    };
}

QVariant TContractSet::Validays(const QVariant &validate, const QVariant &invalidate)
{
    // No end date means a contract without fixed term, so there is no count.
    if (!invalidate.isValid() || invalidate.isNull())
        return QVariant();
    auto day = [](const QVariant &v) {
        // A missing start date falls back to the fixed day 1899-12-30.
        return v.isValid() && !v.isNull() ? v.toDateTime().date() : QDate(1899, 12, 30);
    };
    // Both ends count, and qAbs makes the order irrelevant: an end on the start day gives 1, and
    // an end 9 days later gives 10.
    return int(qAbs(day(validate).daysTo(day(invalidate)))) + 1;
}

bool AddValidityCondition(TConditions &c, const QString &end, const QString &category, const QStringList &texts,
                          int remindDays)
{
    // texts: expired, valid, open-ended, this week, next week, reminder.
    const QDateTime now = ClockNow();
    // The category's position in texts chooses the case, so callers must pass the six texts in the
    // order listed above.
    const int which = int(texts.indexOf(category));
    switch (which) {
    // Expired: the end is before now. A null end never satisfies a comparison in SQL, so
    // open-ended rows are left out.
    case 0:
        c.Add(QStringLiteral("%1 < :ValidNow").arg(end), {DBParam(QStringLiteral("ValidNow"), now)});
        return true;
    case 1:
        // Valid also includes rows with no end at all.
        c.Add(QStringLiteral("(%1 > :ValidNow or %1 is null)").arg(end), {DBParam(QStringLiteral("ValidNow"), now)});
        return true;
    case 2:
        c.Add(QStringLiteral("(%1 is null)").arg(end));
        return true;
    case 3:
    case 4: {
        // Weeks run from Sunday to Saturday, both days included.
        QDate from = WeekStart().date(), to = WeekEnd().date();
        if (which == 4) {
            // Next week runs from the Sunday after this week's Saturday through the following
            // Saturday, that is to+1 through to+7.
            from = to.addDays(1);
            to = to.addDays(7);
        }
        c.AddDateFrom(end, from);
        c.AddDateTo(end, to);
        return true;
    }
    // With remindDays 30, ends in the range (now, now + 30 days] match. With 0, the range is
    // empty.
    case 5:
        // After now and at most the reminder period after now.
        c.Add(QStringLiteral("%1 > :ValidNow and %1 <= :ValidLimit").arg(end),
              {DBParam(QStringLiteral("ValidNow"), now),
               DBParam(QStringLiteral("ValidLimit"), now.addDays(remindDays))});
        return true;
    // Unknown text: nothing is added and the caller sees false.
    default: return false;
    }
}

int TContractSet::Search()
{
    const TContractWhere &w = m_where;
    TConditions c;
    // Restricts the rows to the employees the operator may see.
    AddEmployeeView(c, QStringLiteral("c.EmpId"));
    const QString keyword = w.KeywordFld()->AsString();
    if (!keyword.isEmpty())
        c.AddContains({QStringLiteral("ej.Code"), QStringLiteral("e.Name"), QStringLiteral("c.ContractNo"),
                       QStringLiteral("c.ContractName")},
                      keyword);
    AddFilters(c, {{w.IdFld(), "c.ContractId", TFilterKind::Number},
                   {w.EmpIdFld(), "c.EmpId", TFilterKind::Key},
                   {w.EmpCodeFld(), "ej.Code", TFilterKind::Contains},
                   {w.EmpNameFld(), "e.Name", TFilterKind::Contains},
                   {w.ContractNoFld(), "c.ContractNo", TFilterKind::Contains},
                   {w.ContractNameFld(), "c.ContractName", TFilterKind::Contains},
                   {w.ContractTypeFld(), "c.ContractType", TFilterKind::Equals},
                   {w.Signdate1Fld(), "c.Signdate", TFilterKind::DateFrom},
                   {w.Signdate2Fld(), "c.Signdate", TFilterKind::DateTo},
                   {w.Validate1Fld(), "c.Validate", TFilterKind::DateFrom},
                   {w.Validate2Fld(), "c.Validate", TFilterKind::DateTo},
                   {w.Invalidate1Fld(), "c.Invalidate", TFilterKind::DateFrom},
                   {w.Invalidate2Fld(), "c.Invalidate", TFilterKind::DateTo},
                   {w.ContractmarksFld(), "c.Contractmarks", TFilterKind::Contains}});
    // With 30, only contracts ending later than 30 days from now remain. Open-ended ones fail the
    // comparison.
    if (!w.ValidaysFld()->IsNull())
        c.Add(QStringLiteral("c.Invalidate > :ValidUntil"),
              {DBParam(QStringLiteral("ValidUntil"), ClockNow().addDays(w.ValidaysFld()->AsInteger()))});
    const QString hint = w.InvalidHintFld()->AsString();
    if (!hint.isEmpty()) {
        const QStringList texts = {S("失效"), S("有效"), S("无固定期限"), S("本周到期"), S("下周到期"), S("提醒")};
        // The reminder period is read only for the reminder text. The other categories ignore the
        // days passed.
        const int days = texts.indexOf(hint) == 5 ? RemindDays(skContractRemindDays) : 0;
        AddValidityCondition(c, QStringLiteral("c.Invalidate"), hint, texts, days);
    }
    // Left joins keep contracts whose employee or join row is missing, with empty employee
    // columns.
    return Open(c.ApplyWhere(QStringLiteral(
                    // The contract's own columns come right after code and name; the employee's follow.
                    "select ej.Code as EmpCode, e.Name as EmpName, c.*, e.Sex as EmpSex, e.Birthday as EmpBirthday, "
                    "e.Diploma as EmpDiploma, e.Folk as EmpFolk, e.IsMry as EmpIsMry, e.Address as EmpAddress, "
                    "ej.JoinDate as EmpJoinDate, e.IdCode as EmpIdCode, e.* from ((contracts c left join employee e "
                    "on c.EmpId=e.Id) left join empjoin ej on e.Id=ej.EmpId)  %s order by c.ContractId ")),
                c.Params());
}

bool TContractSet::Save(RContract &r, const RContract *read)
{
    const QVariant from = EmpRows::orNull(r.Validate), to = EmpRows::orNull(r.Invalidate);
    // Compares only when both dates are present. An end on the start day itself is allowed.
    if (from.isValid() && to.isValid() && to.toDateTime() < from.toDateTime()) {
        RefuseRecord(S("失效日期不能早于生效日期,请重新输入."));
        return false;
    }
    return SaveRecord(Def(), r, read);
}

bool TContractSet::Remove(int contractId) { return RemoveKey(Def(), contractId); }

bool TContractSet::Fetch(int contractId, int direction, RContract &out)
{
    return FetchRecord(Def(), contractId, direction, out);
}

// The distinct values of one contracts column, for choice lists.
QString TContractSet::ContractNames() { return DistinctValues(QStringLiteral("contracts"), QStringLiteral("ContractName")); }
QString TContractSet::ContractTypes() { return DistinctValues(QStringLiteral("contracts"), QStringLiteral("ContractType")); }

int RemindDays(int key)
{
    // A missing row yields an invalid value, and toInt turns that into 0.
    return EmpRows::scalar(QStringLiteral("select Vint from keyvalue where KeyId=:K"), {DBParam(QStringLiteral("K"), key)})
        .toInt();
}
