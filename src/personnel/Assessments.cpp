/*
 * Defines the search form, the register definition and the search of the employee assessments. Def
 * describes the tests table, its columns and how a record is named in messages, and it is shared
 * by every TTestSet and by the static Save, Remove and Fetch. Search turns the filled search
 * fields into conditions on the joined query.
 */
#include "personnel/Assessments.h"

#include "admin/KeyValues.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

TTestWhere::TTestWhere()
{
    // The numbered pairs, Testday1/Testday2 and Tesmark1/Tesmark2, are the lower and upper bound
    // of one range in Search.
    AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    for (const char *name : {"EmpCode", "EmpName", "TesType", "TesTerm"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Testday1"), 0, true, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("Testday2"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("Tesmark1"), 0, true, QString());
    AddFieldDef(TIntegerField, QStringLiteral("Tesmark2"), 0, true, QString());
    for (const char *name : {"Tesgrade", "TesOpinion", "Tesman", "Tesnote"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    Init();
}

const TRegisterDef<RTest> &TTestSet::Def()
{
    using R = RTest;
    // A function-local static, so the definition is built once on first use. The query joins
    // employee and empjoin for the code and the name, and its %s takes the conditions; r.Id names
    // the key column in it.
    static const TRegisterDef<R> def{
        QStringLiteral("tests"), QStringLiteral("Id"), &R::Id,
        {Shown(&R::Id, TIntegerField, "Id", 0, true, QStringLiteral("Id")),
         Stored(&R::EmpId, TIntegerField, "EmpId", 0, true, QString()),
         EmployeeCode(&R::EmpCode, "EmpCode", 20),
         Shown(&R::EmpName, TWideStringField, "EmpName", 30, true, S("姓名")),
         Stored(&R::TesType, TWideStringField, "TesType", 50, true, S("考核类别")),
         Stored(&R::TesTerm, TWideStringField, "TesTerm", 50, true, S("考核期间")),
         Stored(&R::Testday, TDateTimeField, "Testday", 0, true, S("考核日期")),
         Stored(&R::Tesmark, TFloatField, "Tesmark", 0, true, S("考核成绩")),
         Stored(&R::Tesgrade, TWideStringField, "Tesgrade", 50, true, S("考核等级")),
         Stored(&R::TesOpinion, TMemoField, "TesOpinion", 0, true, S("考核评价")),
         Stored(&R::Tesman, TWideStringField, "Tesman", 50, true, S("考核人")),
         Stored(&R::Tesnote, TWideStringField, "Tesnote", 50, true, S("备注"))},
        QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from tests r, employee e, empjoin ej "
                       "where r.EmpId=e.Id and ej.EmpId=e.Id and %s"),
        QStringLiteral("r.Id"),
        [](const R &r) { return S("%1的考核记录").arg(r.EmpName); }};
    return def;
}

TTestSet::TTestSet() : TRegisterSet(Def()) {}

int TTestSet::Search()
{
    const TTestWhere &w = m_where;
    TConditions c;
    AddEmployeeView(c, QStringLiteral("r.EmpId"));
    // Each pair bounds the same column from both sides: Testday1 and Testday2 make a date range on
    // r.Testday, and Tesmark1 and Tesmark2 a score range on r.Tesmark. TesType has no entry, so it
    // filters nothing.
    AddFilters(c, {{w.IdFld(), "r.Id", TFilterKind::Key},
                   {w.EmpIdFld(), "r.EmpId", TFilterKind::Key},
                   {w.EmpCodeFld(), "ej.Code", TFilterKind::Contains},
                   {w.EmpNameFld(), "e.Name", TFilterKind::Contains},
                   {w.TesTermFld(), "r.TesTerm", TFilterKind::Contains},
                   {w.Testday1Fld(), "r.Testday", TFilterKind::DateFrom},
                   {w.Testday2Fld(), "r.Testday", TFilterKind::DateTo},
                   {w.Tesmark1Fld(), "r.Tesmark", TFilterKind::AtLeast},
                   {w.Tesmark2Fld(), "r.Tesmark", TFilterKind::AtMost},
                   {w.TesgradeFld(), "r.Tesgrade", TFilterKind::Equals},
                   {w.TesOpinionFld(), "r.TesOpinion", TFilterKind::Contains},
                   {w.TesmanFld(), "r.Tesman", TFilterKind::Equals},
                   {w.TesnoteFld(), "r.Tesnote", TFilterKind::Contains}});
    // The inner joins keep only assessments whose employee has both an employee row and an empjoin
    // row. The conditions take the place of %s, and the result is what Open returns.
    return Open(c.Append(QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from tests r, employee e, "
                                        "empjoin ej where r.EmpId=e.Id and ej.EmpId=e.Id %s order by r.Id")),
                c.Params());
}
