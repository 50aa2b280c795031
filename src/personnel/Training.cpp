/*
 * Implements the three training registers, organisations, courses and participations, each as a
 * filter, a static register definition and a set. Each Search turns filled filter fields into
 * conditions and opens a joined list ordered by key; only participations are limited by the
 * operator's department view. SaveRow on each set takes the cached row of the record's key as the
 * record as read, so Save writes only the columns changed since, then mirrors the saved record
 * into the cache. Course saves check hours, fund and dates, and round the fund to two decimals.
 */
#include "personnel/Training.h"

#include "admin/KeyValues.h"

#include <cmath>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// Shared by the organisation filter's field definitions and by its Search. The order must match
// the captions list in the constructor, and each name must also be a filter field for Fld to find.
const char *const kOrganColumns[] = {"Organization", "Organtype", "Tel", "Fax", "Website",
                                     "Addr", "Linkman", "LinkmanTel", "LinkmanEmail", "Notes"};
} // namespace

TTrainOrganWhere::TTrainOrganWhere()
{
    const QStringList captions = {S("机构名称"), S("机构类型"), S("电话号码"), S("传真号码"), S("构构网站"),
                                  S("机构地址"), S("联系人"), S("联系人电话"), S("联系人电邮"), S("机构备注")};
    // 10 is the number of entries in kOrganColumns and in captions; adding a column means
    // extending both lists.
    for (int i = 0; i < 10; ++i)
        AddFieldDef(TWideStringField, QString::fromLatin1(kOrganColumns[i]), 50, true, captions.at(i));
    Init();
}

const TRegisterDef<RTrainOrgan> &TTrainOrganSet::Def()
{
    using R = RTrainOrgan;
    // OrganId is Shown and hidden: it is never written as a column, only used as the key in
    // updates, deletes and fetches.
    static const TRegisterDef<R> def{
        QStringLiteral("TrainOrgans"), QStringLiteral("OrganId"), &R::OrganId,
        {Shown(&R::OrganId, TIntegerField, "OrganId", 0, false, QString()),
         Stored(&R::Organization, TWideStringField, "Organization", 50, true, S("机构名称")),
         Stored(&R::Organtype, TWideStringField, "Organtype", 50, true, S("机构类型")),
         Stored(&R::Tel, TWideStringField, "Tel", 50, true, S("电话号码")),
         Stored(&R::Fax, TWideStringField, "Fax", 50, true, S("传真号码")),
         Stored(&R::Website, TWideStringField, "Website", 50, true, S("构构网站")),
         Stored(&R::Addr, TWideStringField, "Addr", 50, true, S("机构地址")),
         Stored(&R::Linkman, TWideStringField, "Linkman", 50, true, S("联系人")),
         Stored(&R::LinkmanTel, TWideStringField, "LinkmanTel", 50, true, S("联系人电话")),
         Stored(&R::LinkmanEmail, TWideStringField, "LinkmanEmail", 50, true, S("联系人电邮")),
         Stored(&R::Notes, TMemoField, "Notes", 0, true, S("机构备注"))},
        QStringLiteral("select v.* from TrainOrgans v where %s"),
        QStringLiteral("v.OrganId"),
        [](const R &r) { return S("培训机构 %1").arg(r.Organization); }};
    return def;
}

TTrainOrganSet::TTrainOrganSet() : TRegisterSet(Def()) {}

int TTrainOrganSet::Search()
{
    const TTrainOrganWhere &w = m_where;
    TConditions c;
    // Each filled field adds one condition on the column of the same name; empty fields add none.
    for (const char *column : kOrganColumns) {
        const QString value = w.Fld(column)->AsString();
        if (value.isEmpty())
            continue;
        // The kind is picked from a list and compared exactly.
        if (QLatin1String(column) == QLatin1String("Organtype"))
            c.AddEquals(QString::fromLatin1(column), value);
        else
            c.AddContains(QString::fromLatin1(column), value);
    }
    // No department view is added, so every organisation matching the filter is listed.
    return Open(c.ApplyWhere(QStringLiteral("select * from TrainOrgans %s order by OrganId")), c.Params());
}

bool TTrainOrganSet::SaveRow(RTrainOrgan &r)
{
    // A stored record among the rows: the row is the record as read, and
    // only what was changed since is written.
    RTrainOrgan read;
    // The key is read through the definition's member pointer, so a key of 0 or less means a new
    // record.
    const int key = r.*(Def().Key);
    // Locate runs only for a positive key on an open set. A new record, or one not among the
    // cached rows, is saved with no read record, as a plain insert or an update of every stored
    // column.
    const bool known = key > 0 && m_dataSet.Active() && m_dataSet.Locate(Def().KeyColumn, key);
    if (known)
        read = AsData();
    // On a failed or refused save the cached rows stay untouched.
    if (!Save(r, known ? &read : nullptr))
        return false;
    // After an insert r carries the new key, so MirrorRecord appends a row for it; after an update
    // it rewrites the located row.
    MirrorRecord(r);
    return true;
}

RTrainOrgans TTrainOrganSet::AllOrgans()
{
    // A fresh set with its own filter, searched with no filter field set by this code.
    TTrainOrganSet set;
    set.Search();
    RTrainOrgans all;
    // Each row is copied out as a record, in the OrganId order of the search.
    for (set.First(); !set.Eof(); set.Next())
        all << set.AsData();
    return all;
}

TTrainCourseWhere::TTrainCourseWhere()
{
    for (const char *name : {"CourseName", "CourseType", "ForDept", "ForObject"})
        AddFieldDef(TWideStringField, QString::fromLatin1(name), 50, true, QString());
    // Paired 1 and 2 fields give lower and upper bounds; Search maps them to DateFrom/DateTo and
    // AtLeast/AtMost.
    AddFieldDef(TDateTimeField, QStringLiteral("BeginDate1"), 0, true, S("开课时间"));
    AddFieldDef(TDateTimeField, QStringLiteral("BeginDate2"), 0, true, S("开课时间"));
    AddFieldDef(TDateTimeField, QStringLiteral("EndDate1"), 0, true, S("结束时间"));
    AddFieldDef(TDateTimeField, QStringLiteral("EndDate2"), 0, true, S("结束时间"));
    AddFieldDef(TIntegerField, QStringLiteral("CourseHours1"), 0, true, S("课时"));
    AddFieldDef(TIntegerField, QStringLiteral("CourseHours2"), 0, true, S("课时"));
    AddFieldDef(TFloatField, QStringLiteral("CourseFund1"), 0, true, S("费用"));
    AddFieldDef(TFloatField, QStringLiteral("CourseFund2"), 0, true, S("费用"));
    AddFieldDef(TWideStringField, QStringLiteral("CourseNotes"), 50, true, S("课程备注"));
    Init();
}

const TRegisterDef<RTrainCourse> &TTrainCourseSet::Def()
{
    using R = RTrainCourse;
    // OrganId is stored but hidden and holds the organisation link, while OrganName comes from the
    // left join and is never written.
    static const TRegisterDef<R> def{
        QStringLiteral("TrainCourses"), QStringLiteral("CourseId"), &R::CourseId,
        {Shown(&R::CourseId, TIntegerField, "CourseId", 0, true, QString()),
         Stored(&R::CourseName, TWideStringField, "CourseName", 50, true, S("课程名称")),
         Stored(&R::CourseType, TWideStringField, "CourseType", 50, true, S("课程类别")),
         Stored(&R::OrganId, TIntegerField, "OrganId", 0, false, QString()),
         Shown(&R::OrganName, TWideStringField, "OrganName", 50, true, S("培训机构")),
         Stored(&R::ForDept, TWideStringField, "ForDept", 50, true, S("主办部门")),
         Stored(&R::ForObject, TWideStringField, "ForObject", 50, true, S("培训对象")),
         Stored(&R::BeginDate, TDateTimeField, "BeginDate", 0, true, S("开课时间")),
         Stored(&R::EndDate, TDateTimeField, "EndDate", 0, true, S("结束时间")),
         Stored(&R::CourseHours, TIntegerField, "CourseHours", 0, true, S("课时")),
         Stored(&R::CourseFund, TFloatField, "CourseFund", 0, true, S("费用")),
         Stored(&R::CourseNotes, TMemoField, "CourseNotes", 0, true, S("课程备注"))},
        QStringLiteral("select v.*, to1.Organization as OrganName from TrainCourses v left join TrainOrgans to1 "
                       "on v.OrganId=to1.OrganId where %s"),
        QStringLiteral("v.CourseId"),
        [](const R &r) { return S("培训课程 %1").arg(r.CourseName); }};
    return def;
}

TTrainCourseSet::TTrainCourseSet() : TRegisterSet(Def()) {}

namespace {
// Example: 3.14159 becomes 314.159, rounds to 314, giving 3.14; 0.006 becomes 0.6, rounds to 1,
// giving 0.01.
double twoDecimals(double v) { return std::round(v * 100.0) / 100.0; }
}

int TTrainCourseSet::Search()
{
    const TTrainCourseWhere &w = m_where;
    TConditions c;
    // These bounds use the filter kinds; the fund bounds are handled apart below because they are
    // rounded first.
    AddFilters(c, {{w.CourseNameFld(), "tc.CourseName", TFilterKind::Contains},
                   {w.CourseTypeFld(), "tc.CourseType", TFilterKind::Contains},
                   {w.ForDeptFld(), "tc.ForDept", TFilterKind::Contains},
                   {w.ForObjectFld(), "tc.ForObject", TFilterKind::Contains},
                   {w.BeginDate1Fld(), "tc.BeginDate", TFilterKind::DateFrom},
                   {w.BeginDate2Fld(), "tc.BeginDate", TFilterKind::DateTo},
                   {w.EndDate1Fld(), "tc.EndDate", TFilterKind::DateFrom},
                   {w.EndDate2Fld(), "tc.EndDate", TFilterKind::DateTo},
                   {w.CourseHours1Fld(), "tc.CourseHours", TFilterKind::AtLeast},
                   {w.CourseHours2Fld(), "tc.CourseHours", TFilterKind::AtMost}});
    // Fund bounds are rounded as stored funds are, so a bound of 99.999 compares as 100.
    if (!w.CourseFund1Fld()->IsNull())
        c.AddAtLeast(QStringLiteral("tc.CourseFund"), twoDecimals(w.CourseFund1Fld()->AsFloat()));
    if (!w.CourseFund2Fld()->IsNull())
        c.AddAtMost(QStringLiteral("tc.CourseFund"), twoDecimals(w.CourseFund2Fld()->AsFloat()));
    // Notes come last, so the conditions keep the order of the filter fields.
    AddFilters(c, {{w.CourseNotesFld(), "tc.CourseNotes", TFilterKind::Contains}});
    // The left join keeps courses that have no organisation, with an empty OrganName.
    return Open(c.ApplyWhere(QStringLiteral("select tc.*, to1.Organization as OrganName from TrainCourses tc left join "
                                            "TrainOrgans to1 on tc.OrganId=to1.OrganId %s order by tc.CourseId")),
                c.Params());
}

bool TTrainCourseSet::Save(RTrainCourse &r, const RTrainCourse *read)
{
    // Empty hours or fund pass; only a negative value is refused, for example hours of -1.
    if ((!r.CourseHours.isNull() && r.CourseHours.toDouble() < 0) || (!r.CourseFund.isNull() && r.CourseFund.toDouble() < 0)) {
        RefuseRecord(S("课时和费用不能小于0,请重新输入."));
        return false;
    }
    const QVariant from = EmpRows::orNull(r.BeginDate), to = EmpRows::orNull(r.EndDate);
    // Only the days are compared, so an end on the start day but at an earlier time passes.
    if (from.isValid() && to.isValid() && to.toDateTime().date() < from.toDateTime().date()) {
        RefuseRecord(S("结束时间不能早于开课时间,请重新输入."));
        return false;
    }
    // Rounding happens after the checks and changes r itself, so the rounded fund is what is
    // written and what MirrorRecord later puts in the cache.
    if (!r.CourseFund.isNull() && r.CourseFund.isValid())
        r.CourseFund = twoDecimals(r.CourseFund.toDouble());
    // With read given and a positive key, only the columns changed since that read are written.
    return SaveRecord(Def(), r, read);
}

bool TTrainCourseSet::SaveRow(RTrainCourse &r)
{
    // A stored record among the rows: the row is the record as read, and
    // only what was changed since is written.
    RTrainCourse read;
    const int key = r.*(Def().Key);
    const bool known = key > 0 && m_dataSet.Active() && m_dataSet.Locate(Def().KeyColumn, key);
    if (known)
        read = AsData();
    if (!Save(r, known ? &read : nullptr))
        return false;
    MirrorRecord(r);
    return true;
}

TTrainWhere::TTrainWhere()
{
    AddFieldDef(TIntegerField, QStringLiteral("TrnId"), 0, true, QString());
    // The participation filter's fields, with TrnPoint1/2 and TrnLogdate1/2 as lower and upper
    // bounds.
    AddFieldDef(TWideStringField, QStringLiteral("TrnEmpname"), 50, true, S("姓名"));
    AddFieldDef(TIntegerField, QStringLiteral("TrnEmpid"), 0, true, QString());
    AddFieldDef(TWideStringField, QStringLiteral("TrnEmpdept"), 50, true, S("所在部门"));
    AddFieldDef(TWideStringField, QStringLiteral("TrnCourse"), 50, true, S("课程名称"));
    AddFieldDef(TWideStringField, QStringLiteral("TrnOrgan"), 50, true, S("培训机构"));
    AddFieldDef(TIntegerField, QStringLiteral("TrnPoint1"), 0, true, S("考核成绩"));
    AddFieldDef(TIntegerField, QStringLiteral("TrnPoint2"), 0, true, S("考核成绩"));
    AddFieldDef(TWideStringField, QStringLiteral("TrnGrade"), 50, true, S("考核等级"));
    AddFieldDef(TWideStringField, QStringLiteral("TrnComment"), 50, true, S("评论"));
    AddFieldDef(TWideStringField, QStringLiteral("TrnNotes"), 50, true, S("备注"));
    AddFieldDef(TDateTimeField, QStringLiteral("TrnLogdate1"), 0, true, S("记录日期"));
    AddFieldDef(TDateTimeField, QStringLiteral("TrnLogdate2"), 0, true, S("记录日期"));
    Init();
}

const TRegisterDef<RTrain> &TTrainSet::Def()
{
    using R = RTrain;
    // TrnCourseId is stored but hidden. The course columns named Crs, TrnCourseName and TrnOrgan
    // come only from the search joins and are never written; the FetchSql joins employee and join
    // rows but no course or organisation, so a fetched record leaves those empty.
    static const TRegisterDef<R> def{
        QStringLiteral("Trains"), QStringLiteral("TrnId"), &R::TrnId,
        {Shown(&R::TrnId, TIntegerField, "TrnId", 0, true, QString()),
         Stored(&R::TrnEmpid, TIntegerField, "TrnEmpid", 0, true, QString()),
         Shown(&R::TrnEmpname, TWideStringField, "TrnEmpname", 50, true, S("姓名")),
         EmployeeCode(&R::TrnEmpcode, "TrnEmpcode", 50),
         Stored(&R::TrnEmpdept, TWideStringField, "TrnEmpdept", 50, true, S("培训部门")),
         Stored(&R::TrnCourseId, TIntegerField, "TrnCourseId", 0, false, QString()),
         Shown(&R::TrnCourseName, TWideStringField, "TrnCourseName", 50, true, S("课程名称")),
         Shown(&R::TrnOrgan, TWideStringField, "TrnOrgan", 50, true, S("培训机构")),
         Shown(&R::CrsForDept, TWideStringField, "CrsForDept", 50, true, S("主办部门")),
         Shown(&R::CrsBeginDate, TDateTimeField, "CrsBeginDate", 0, true, S("开课时间")),
         Shown(&R::CrsEndDate, TDateTimeField, "CrsEndDate", 0, true, S("结束时间")),
         Shown(&R::CrsHours, TIntegerField, "CrsHours", 0, true, S("课时")),
         Shown(&R::CrsFund, TFloatField, "CrsFund", 0, true, S("费用")),
         Stored(&R::TrnPoint, TFloatField, "TrnPoint", 0, true, S("考核成绩")),
         Stored(&R::TrnGrade, TWideStringField, "TrnGrade", 50, true, S("考核等级")),
         Stored(&R::TrnComment, TMemoField, "TrnComment", 0, true, S("评论")),
         Stored(&R::TrnNotes, TMemoField, "TrnNotes", 0, true, S("备注")),
         Stored(&R::TrnLogdate, TDateTimeField, "TrnLogdate", 0, true, S("记录日期"))},
        QStringLiteral("select v.*, ej.Code as TrnEmpcode, e.Name as TrnEmpname from Trains v, employee e, empjoin ej "
                       "where v.TrnEmpid=e.Id and e.Id=ej.EmpId and %s"),
        QStringLiteral("v.TrnId"),
        [](const R &r) { return S("%1的培训记录").arg(r.TrnEmpname); }};
    return def;
}

TTrainSet::TTrainSet() : TRegisterSet(Def()) {}

int TTrainSet::Search()
{
    const TTrainWhere &w = m_where;
    TConditions c;
    // The view is tested on Trains.TrnEmpid because the search statement uses the Trains table
    // without an alias.
    AddEmployeeView(c, QStringLiteral("Trains.TrnEmpid"));
    // TrnId and TrnEmpid use Number, so any non-null value, including 0, adds an equality;
    // TrnPoint1 and TrnPoint2 bound the score from both sides.
    AddFilters(c, {{w.TrnIdFld(), "Trains.TrnId", TFilterKind::Number},
                   {w.TrnEmpidFld(), "Trains.TrnEmpid", TFilterKind::Number},
                   {w.TrnEmpnameFld(), "e.Name", TFilterKind::Contains},
                   {w.TrnEmpdeptFld(), "Trains.TrnEmpdept", TFilterKind::Contains},
                   {w.TrnCourseFld(), "tc.CourseName", TFilterKind::Contains},
                   {w.TrnOrganFld(), "to1.Organization", TFilterKind::Contains},
                   {w.TrnPoint1Fld(), "Trains.TrnPoint", TFilterKind::AtLeast},
                   {w.TrnPoint2Fld(), "Trains.TrnPoint", TFilterKind::AtMost},
                   {w.TrnGradeFld(), "Trains.TrnGrade", TFilterKind::Equals},
                   {w.TrnCommentFld(), "Trains.TrnComment", TFilterKind::Contains},
                   {w.TrnNotesFld(), "Trains.TrnNotes", TFilterKind::Contains},
                   {w.TrnLogdate1Fld(), "Trains.TrnLogdate", TFilterKind::DateFrom},
                   {w.TrnLogdate2Fld(), "Trains.TrnLogdate", TFilterKind::DateTo}});
    // Inner joins list a participation only when its course, employee and join rows all exist; the
    // organisation is a left join and may be empty.
    return Open(c.ApplyWhere(QStringLiteral(
                    "select Trains.*, tc.CourseName as TrnCourseName, tc.ForDept as CrsForDept, tc.BeginDate as "
                    "CrsBeginDate, tc.EndDate as CrsEndDate, tc.CourseHours as CrsHours, tc.CourseFund as CrsFund, "
                    "to1.Organization as TrnOrgan, ej.Code as TrnEmpcode, e.Name as TrnEmpname from ((((TrainCourses tc "
                    "left join TrainOrgans to1 on to1.OrganId=tc.OrganId) inner join Trains on "
                    "Trains.TrnCourseId=tc.CourseId) inner join employee e on Trains.TrnEmpid=e.Id) inner join empjoin ej "
                    "on e.Id=ej.EmpId) %s order by Trains.TrnId")),
                c.Params());
}

bool TTrainSet::SaveRow(RTrain &r)
{
    // A stored record among the rows: the row is the record as read, and
    // only what was changed since is written.
    RTrain read;
    // Same read-then-save path as the other two registers: the key decides whether a cached row
    // counts as the record as read.
    const int key = r.*(Def().Key);
    const bool known = key > 0 && m_dataSet.Active() && m_dataSet.Locate(Def().KeyColumn, key);
    if (known)
        read = AsData();
    if (!Save(r, known ? &read : nullptr))
        return false;
    // Mirrors the saved participation, including a new TrnId after an insert, into the cached
    // rows.
    MirrorRecord(r);
    return true;
}

void TTrainSet::PrintTrain(int trnId)
{
    TTrainSet set;
    // Only the one participation is selected; as a Number filter, any id adds the equality.
    set.Where()->TrnIdFld()->SetValue(trnId);
    set.Search();
    // Hands the searched set to the installed print handler with group 25; with no handler
    // installed, nothing is printed.
    PrintDataSets({set.DataSet()}, 25);
}
