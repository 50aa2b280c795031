/*
 * Keeps each employee's probation row in emptrials, keyed by EmpId alone: a criteria form, a
 * record set listing rows with the employee's code and name, and save and remove operations.
 * REmpTrial has a TryId that is no column; AsData and a successful save set it to EmpId. SaveTrial
 * takes a positive TryId in the read copy as the sign that a stored row was read, and then chooses
 * the RowMerge path. Otherwise the save updates the row and inserts one when the update changed no
 * row, under ChangeHistory tracking with the employee history captions.
 */
#include "personnel/Trials.h"

#include "admin/ChangeHistory.h"
#include "personnel/Employees.h"

#include "admin/KeyValues.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// The columns of an employee's probation row that a save writes.
QList<RowMerge::TColumn<REmpTrial>> trialColumns()
{
    using R = REmpTrial;
    // EmpId is not listed, because it is the row key passed to TRow separately, so a merge never
    // changes whose probation the row is.
    return {MergeColumn(&R::TryJob, "TryJob", S("试用职位")),     MergeColumn(&R::TryDate1, "TryDate1", S("试用日期")),
            MergeColumn(&R::TryDate2, "TryDate2", S("试用截止")), MergeColumn(&R::TryWage, "TryWage", S("试用工资")),
            MergeColumn(&R::TryPlan, "TryPlan", S("试用计划")),   MergeColumn(&R::TestDate, "TestDate", S("转正日期")),
            MergeColumn(&R::Testman, "Testman", S("考核人")),     MergeColumn(&R::TryResult, "TryResult", S("试用结果"))};
}
} // namespace

// The criteria come in bound pairs, as Search applies them: TryDate1A/B and TryDate2A/B are the
// from and to dates of TryDate1 and TryDate2, TryWage1/2 are the low and high wage, and
// TestDate1/2 the confirmation date range.
TTrialWhere::TTrialWhere()
{
    m_empId = AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    m_empCode = AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 50, true, QString());
    m_empName = AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 50, true, QString());
    m_tryJob = AddFieldDef(TWideStringField, QStringLiteral("TryJob"), 50, true, QString());
    m_tryDate1A = AddFieldDef(TDateTimeField, QStringLiteral("TryDate1A"), 0, true, QString());
    m_tryDate1B = AddFieldDef(TDateTimeField, QStringLiteral("TryDate1B"), 0, true, QString());
    m_tryDate2A = AddFieldDef(TDateTimeField, QStringLiteral("TryDate2A"), 0, true, QString());
    m_tryDate2B = AddFieldDef(TDateTimeField, QStringLiteral("TryDate2B"), 0, true, QString());
    m_tryWage1 = AddFieldDef(TFloatField, QStringLiteral("TryWage1"), 0, true, QString());
    m_tryWage2 = AddFieldDef(TFloatField, QStringLiteral("TryWage2"), 0, true, QString());
    m_testDate1 = AddFieldDef(TDateTimeField, QStringLiteral("TestDate1"), 0, true, QString());
    m_testDate2 = AddFieldDef(TDateTimeField, QStringLiteral("TestDate2"), 0, true, QString());
    m_testman = AddFieldDef(TWideStringField, QStringLiteral("Testman"), 50, true, QString());
    Init();
}

// There is no Id column; EmpId is the row's key.
TTrialSet::TTrialSet()
{
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpCode"), 50, true, gFieldCaptions.Code);
    AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, S("姓名"));
    AddField(TWideStringField, QStringLiteral("TryJob"), 50, true, S("试用职位"));
    AddField(TDateTimeField, QStringLiteral("TryDate1"), 0, true, S("试用日期"));
    AddField(TDateTimeField, QStringLiteral("TryDate2"), 0, true, S("试用截止"));
    AddField(TFloatField, QStringLiteral("TryWage"), 0, true, S("试用工资"));
    AddField(TMemoField, QStringLiteral("TryPlan"), 0, true, S("试用计划"));
    AddField(TDateTimeField, QStringLiteral("TestDate"), 0, true, S("转正日期"));
    AddField(TWideStringField, QStringLiteral("Testman"), 30, true, S("考核人"));
    AddField(TMemoField, QStringLiteral("TryResult"), 0, true, S("试用结果"));
}

int TTrialSet::Search()
{
    const TTrialWhere &w = m_where;
    TConditions c;
    // The employee-view restriction on t.EmpId goes in first; the EmpId filter applies only when
    // positive.
    AddEmployeeView(c, QStringLiteral("t.EmpId"));
    if (!w.EmpIdFld()->IsNull() && w.EmpIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("t.EmpId"), w.EmpIdFld()->AsInteger());
    if (!w.EmpCodeFld()->AsString().isEmpty())
        c.AddContains(QStringLiteral("ej.Code"), w.EmpCodeFld()->AsString());
    if (!w.EmpNameFld()->AsString().isEmpty())
        c.AddContains(QStringLiteral("e.Name"), w.EmpNameFld()->AsString());
    if (!w.TryJobFld()->AsString().isEmpty())
        c.AddContains(QStringLiteral("t.TryJob"), w.TryJobFld()->AsString());
    // Each entry maps a criteria field to its column and to true for a lower bound. With only
    // TryDate2B set, the loop adds one AddDateTo on t.TryDate2 and skips the three null fields.
    const QList<QPair<const TField *, QPair<const char *, bool>>> dates = {
        {w.TryDate1AFld(), {"t.TryDate1", true}}, {w.TryDate1BFld(), {"t.TryDate1", false}},
        {w.TryDate2AFld(), {"t.TryDate2", true}}, {w.TryDate2BFld(), {"t.TryDate2", false}}};
    for (const auto &[f, bound] : dates) {
        if (f->IsNull())
            continue;
        if (bound.second)
            c.AddDateFrom(QString::fromLatin1(bound.first), f->AsDateTime().date());
        else
            c.AddDateTo(QString::fromLatin1(bound.first), f->AsDateTime().date());
    }
    // Wage bounds compare the float value through AddAtLeast and AddAtMost; either may be left
    // null for an open range.
    if (!w.TryWage1Fld()->IsNull())
        c.AddAtLeast(QStringLiteral("t.TryWage"), w.TryWage1Fld()->AsFloat());
    if (!w.TryWage2Fld()->IsNull())
        c.AddAtMost(QStringLiteral("t.TryWage"), w.TryWage2Fld()->AsFloat());
    if (!w.TestDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("t.TestDate"), w.TestDate1Fld()->AsDateTime().date());
    if (!w.TestDate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("t.TestDate"), w.TestDate2Fld()->AsDateTime().date());
    if (!w.TestmanFld()->AsString().isEmpty())
        c.AddContains(QStringLiteral("t.Testman"), w.TestmanFld()->AsString());
    // Inner joins: probation rows of employees without an employee or empjoin row are not listed.
    return Open(c.Append(QStringLiteral("select t.*, ej.Code as EmpCode, e.Name as EmpName from emptrials t, employee e, "
                                        "empjoin ej where t.EmpId=e.Id and ej.EmpId=e.Id %s")),
                c.Params());
}

REmpTrial TTrialSet::AsData() const
{
    REmpTrial r;
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    // TryId mirrors EmpId, so a record read here passes SaveTrial's read->TryId > 0 test whenever
    // the employee id is positive.
    r.TryId = r.EmpId;
    r.EmpCode = text(*this, QStringLiteral("EmpCode"));
    r.EmpName = text(*this, QStringLiteral("EmpName"));
    r.TryJob = text(*this, QStringLiteral("TryJob"));
    r.TryDate1 = var(*this, QStringLiteral("TryDate1"));
    r.TryDate2 = var(*this, QStringLiteral("TryDate2"));
    r.TryWage = number(*this, QStringLiteral("TryWage"));
    r.TryPlan = text(*this, QStringLiteral("TryPlan"));
    r.TestDate = var(*this, QStringLiteral("TestDate"));
    r.Testman = text(*this, QStringLiteral("Testman"));
    r.TryResult = text(*this, QStringLiteral("TryResult"));
    return r;
}

void TTrialSet::SetAsData(const REmpTrial &r)
{
    TDataSet &ds = m_dataSet;
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    // Same rule as in TPostmoveSet: the dataset is posted here only when this call started the
    // edit.
    if (!editing)
        ds.Edit();
    put(*this, QStringLiteral("EmpId"), r.EmpId);
    put(*this, QStringLiteral("EmpCode"), r.EmpCode);
    put(*this, QStringLiteral("EmpName"), r.EmpName);
    put(*this, QStringLiteral("TryJob"), r.TryJob);
    put(*this, QStringLiteral("TryDate1"), orNull(r.TryDate1));
    put(*this, QStringLiteral("TryDate2"), orNull(r.TryDate2));
    put(*this, QStringLiteral("TryWage"), r.TryWage);
    put(*this, QStringLiteral("TryPlan"), r.TryPlan);
    put(*this, QStringLiteral("TestDate"), orNull(r.TestDate));
    put(*this, QStringLiteral("Testman"), r.Testman);
    put(*this, QStringLiteral("TryResult"), r.TryResult);
    if (!editing)
        ds.Post();
}

bool TTrialSet::SaveTrial(REmpTrial &r, const REmpTrial *read)
{
    // Merge only when the read copy came from a stored row (TryId > 0) for the same employee; a
    // record built fresh with TryId 0 goes to the plain update-or-insert.
    if (read && read->TryId > 0 && read->EmpId == r.EmpId) {
        const RowMerge::TRow<REmpTrial> row{QStringLiteral("emptrials"), QStringLiteral("EmpId"), r.EmpId,
                                            S("%1的试用记录").arg(read->EmpName.isEmpty() ? r.EmpName : read->EmpName),
                                            trialColumns(), TEmployeeSet::HistoryCaptions()};
        // When Saved reports failure, false is returned and r.TryId is left as it was.
        if (!RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name))
            return false;
        r.TryId = r.EmpId;
        return true;
    }
    return ChangeHistory::Tracked({{QStringLiteral("emptrials"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        const TDBParameters p = {DBParam(QStringLiteral("TryJob"), r.TryJob),
                                 DBParam(QStringLiteral("TryDate1"), orNull(r.TryDate1)),
                                 DBParam(QStringLiteral("TryDate2"), orNull(r.TryDate2)),
                                 DBParam(QStringLiteral("TryWage"), r.TryWage),
                                 DBParam(QStringLiteral("TryPlan"), r.TryPlan),
                                 DBParam(QStringLiteral("TestDate"), orNull(r.TestDate)),
                                 DBParam(QStringLiteral("Testman"), r.Testman),
                                 DBParam(QStringLiteral("TryResult"), r.TryResult),
                                 DBParam(QStringLiteral("EmpId"), r.EmpId)};
        // The update runs first, overwriting an existing row for EmpId in place.
        int rows = gDatabase->ExecSQL(QStringLiteral("update emptrials set TryJob=:TryJob,TryDate1=:TryDate1,TryDate2=:TryDate2,"
                                                     "TryWage=:TryWage,TryPlan=:TryPlan,TestDate=:TestDate,Testman=:Testman,"
                                                     "TryResult=:TryResult where EmpId=:EmpId"),
                                      p);
        // When the update did not change exactly one row, as for an employee with no probation row
        // yet, the same parameters are used to insert one, and the insert's row count decides the
        // result.
        if (rows != 1) {
            rows = gDatabase->ExecSQL(QStringLiteral("insert into emptrials(TryJob, TryDate1, TryDate2, TryWage, TryPlan, TestDate, "
                                                     "Testman, TryResult, EmpId)values(:TryJob,:TryDate1,:TryDate2,:TryWage,"
                                                     ":TryPlan,:TestDate,:Testman,:TryResult,:EmpId)"),
                                      p);
        }
        // TryId is set only on success, so after a failed save the record still looks unstored to
        // a later merge check.
        if (rows == 1)
            r.TryId = r.EmpId;
        return rows == 1;
    });
}

bool TTrialSet::RemoveTrial(int empId)
{
    // Returns true only when exactly one row was deleted; an employee with no probation row gives
    // false.
    return ChangeHistory::Tracked({{QStringLiteral("emptrials"), QStringLiteral("EmpId"), empId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        return gDatabase->ExecSQL(QStringLiteral("delete from emptrials where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), empId)}) == 1;
    });
}
