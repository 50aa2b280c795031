/*
 * Loads, searches and saves employees stored across the employee, employment (empjoin), leaving
 * (empjout) and probation (emptrials) tables. TEmployeeSet is a data set whose fields mirror the
 * joined list query. Search and Count build the same conditions in the same order: view rights,
 * then the filter's person conditions, then the leaving, probation and reminder conditions.
 * Records move in and out through AsEmployee, SetAsEmployee and AsEmployees. The static methods
 * read one employee through the shared gScratch set and write rows inside transactions or tracked
 * changes, with captions taken from HistoryCaptions. New employee keys come from a mark row in
 * keyvalue that only ever rises.
 */
#include "personnel/Employees.h"

#include "admin/ChangeHistory.h"
#include "admin/ChangeHistoryBatch.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/Rights.h"
#include "admin/RowMerge.h"
#include "data/Clock.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Registers.h"
#include "personnel/ViewRights.h"

using namespace EmpRows;

namespace {

// Turns the UTF-8 literals of this file into the captions and messages the fields and errors show.
QString S(const char *text) { return QString::fromUtf8(text); }

// The joins of the employee list and of ReadEmployee: employees without
// employment row, leaving, department or probation stay in the result.
// The years of birth and joining come with the rows, so that the ages are
// calculated without reading a date per row.
QString listSelect()
{
    // The dialect supplies the database-specific expression that takes the year of a date column.
    const TDialect &d = gDatabase->Dialect();
    // Only %1 and %2 are arg() placeholders. The %s marker survives unchanged into the text handed
    // to ApplyWhere.
    return QStringLiteral(
               "select e.*, j.*, a.Name as DutyDeptName, j.DutyDeptId, a.Code as DutyDeptCode, a.Id as DeptId, "
               "d.Disdate, d.Distype, d.Disman, d.Dismarks, t.*, t.EmpId as TryId, %1 as BirthYear, %2 as JoinYear "
               "from employee e left join empjoin j on e.Id=j.EmpId left join empjout d on e.JoutId=d.Id "
               "left join department a on a.Id=j.DutyDeptId left join emptrials t on e.Id=t.EmpId %s")
        .arg(d.YearOf(QStringLiteral("e.Birthday")), d.YearOf(QStringLiteral("j.Joindate")));
}

// The same rows, counted only.
QString countSelect()
{
    // Uses exactly the joins of listSelect, so the count matches the number of rows Search would
    // load with the same conditions.
    return QStringLiteral(
        "select count(*) from employee e left join empjoin j on e.Id=j.EmpId left join empjout d on e.JoutId=d.Id "
        "left join department a on a.Id=j.DutyDeptId left join emptrials t on e.Id=t.EmpId %s");
}

// The settings row keeping the largest employee key ever handed out.  It
// never goes down, so a deleted employee's key (and whatever rows still
// refer to it: salary rows, bills, item issues) never reaches a newcomer.
constexpr int kEmployeeKeyMark = 1001;

// Checks first and inserts only when the row is missing. If another session inserts it in between,
// the unique violation is ignored; any other database error propagates.
void ensureKeyMarkRow()
{
    if (exists(QStringLiteral("select KeyId from keyvalue where KeyId=:K"), {DBParam(QStringLiteral("K"), kEmployeeKeyMark)}))
        return;
    try {
        gDatabase->ExecSQL(QStringLiteral("insert into keyvalue(KeyId, Vint, Vstr, Vfloat, Vbool) values(:K, 0, '', 0, 0)"),
                           {DBParam(QStringLiteral("K"), kEmployeeKeyMark)});
    } catch (const EDbError &e) {
        if (!e.isUniqueViolation())   // another workstation was first
            throw;
    }
}

// The update only ever raises the mark. With the mark at 1200, deleting employee 1100 leaves it at
// 1200, while deleting 1250 moves it to 1250.
void raiseKeyMark(int id)
{
    ensureKeyMarkRow();
    gDatabase->ExecSQL(QStringLiteral("update keyvalue set Vint=:Id where KeyId=:K and (Vint is null or Vint<:Id)"),
                       {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("K"), kEmployeeKeyMark)});
}

// A missing row or a null value reads as 0 days through toInt.
int reminderDays(int key)
{
    return scalar(QStringLiteral("select Vint from keyvalue where KeyId=:K"), {DBParam(QStringLiteral("K"), key)}).toInt();
}

// These are the same emptiness tests the filter uses: numbers above 0, non-empty texts, non-null
// values.
bool hasInt(const TField *f) { return !f->IsNull() && f->AsInteger() > 0; }
bool hasText(const TField *f) { return !f->AsString().isEmpty(); }
bool hasValue(const TField *f) { return !f->IsNull(); }

} // namespace

// ============================================================================
// Fields
// ============================================================================

TEmployeeSet::TEmployeeSet()
{
    // The field names are the column names and aliases of listSelect, such as DutyDeptName,
    // DeptId, TryId, BirthYear and JoinYear.
    const TFieldCaptions &cap = gFieldCaptions;
    auto wide = [this](const char *name, int size, const QString &caption, bool visible = true) {
        return AddField(TWideStringField, QString::fromLatin1(name), size, visible, caption);
    };
    auto memo = [this](const char *name, const QString &caption, bool visible) {
        return AddField(TMemoField, QString::fromLatin1(name), 0, visible, caption);
    };
    auto date = [this](const char *name, const QString &caption) {
        return AddField(TDateTimeField, QString::fromLatin1(name), 0, true, caption);
    };
    // The key and the leaving-row key are hidden fields.
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QStringLiteral("Id"));
    m_joutId = AddField(TIntegerField, QStringLiteral("JoutId"), 0, false, QString());
    m_name = wide("Name", 30, S("姓名"));
    m_nickName = wide("NickName", 30, S("曾用名"));
    m_sex = wide("Sex", 4, S("性别"));
    m_birthPlace = wide("BirthPlace", 50, S("出生地"));
    m_birthday = date("Birthday", S("出生日期"));
    m_native = wide("Native", 40, S("籍贯"));
    m_hukou = wide("Hukou", 50, S("户口地址"));
    m_address = wide("Address", 50, S("居住地址"));
    m_milivice = wide("Milivice", 20, S("兵役状况"));
    m_isMry = wide("IsMry", 4, S("婚否"));
    m_stature = AddField(TIntegerField, QStringLiteral("Stature"), 0, true, S("身高"));
    m_bloodtype = wide("Bloodtype", 10, S("血型"));
    m_religion = wide("Religion", 20, S("宗教信仰"));
    m_folk = wide("Folk", 20, S("民族"));
    m_diploma = wide("Diploma", 10, S("学历"));
    m_degree = wide("Degree", 10, S("学位"));
    m_party = wide("Party", 20, cap.Party);
    m_jobTitle = wide("JobTitle", 20, S("职称"));
    m_idCode = wide("IdCode", 50, S("身份证号"));
    // Age and AgeOfWork are calculated fields that calcFields fills; the query does not supply
    // them.
    m_age = m_dataSet.AddCalcField(TIntegerField, QStringLiteral("Age"), true, S("年龄"));
    m_ageOfWork = m_dataSet.AddCalcField(TIntegerField, QStringLiteral("AgeOfWork"), true, S("工龄"));
    m_tel = wide("Tel", 50, S("联系电话"));
    m_school = wide("School", 50, S("毕业学校"));
    m_graduateDate = date("GraduateDate", S("毕业日期"));
    m_specialty = wide("Specialty", 50, S("所学专业"));
    m_biography = memo("Biography", S("个人简历"), false);
    m_socialRelation = memo("SocialRelation", S("社会关系"), false);
    m_rewards = memo("Rewards", S("奖惩记录"), false);
    m_techtitles = memo("Techtitles", S("职称评定"), false);
    m_training = memo("Training", S("培训记录"), false);
    m_otherNote = memo("OtherNote", S("备注"), false);
    // The configurable fields are named from 1 (S1 to S12, F1 to F3, D1 to D3), while their
    // caption arrays are indexed from 0.
    for (int i = 0; i < 12; ++i)
        m_s[i] = AddField(TWideStringField, QStringLiteral("S%1").arg(i + 1), 50, true, cap.S[i]);
    for (int i = 0; i < 3; ++i)
        m_f[i] = AddField(TFloatField, QStringLiteral("F%1").arg(i + 1), 0, true, cap.F[i]);
    for (int i = 0; i < 3; ++i)
        m_d[i] = AddField(TDateTimeField, QStringLiteral("D%1").arg(i + 1), 0, true, cap.D[i]);
    m_code = wide("Code", 20, cap.Code);
    m_yangBaoId = wide("YangBaoId", 50, S("养保帐号"));
    m_yiBaoId = wide("YiBaoId", 50, S("医保帐号"));
    m_joindate = date("Joindate", S("入职日期"));
    m_employType = wide("EmployType", 20, cap.EmployType);
    m_comeFrom = wide("ComeFrom", 50, S("聘用来源"));
    m_deptId = AddField(TIntegerField, QStringLiteral("DeptId"), 0, false, QString());
    m_dutyDeptCode = AddField(TStringField, QStringLiteral("DutyDeptCode"), 50, false, QString());
    m_dutyDeptName = wide("DutyDeptName", 50, S("部门"));
    m_dutyName = wide("DutyName", 50, cap.Duty);
    m_bankId = wide("BankId", 50, S("工资帐号"));
    m_disDate = date("DisDate", S("离职日期"));
    m_disType = wide("DisType", 20, S("离职原因"));
    // The leaving and probation fields come from the empjout and emptrials joins and stay null for
    // employees without those rows.
    m_dismarks = memo("Dismarks", S("离职描述"), true);
    m_disman = wide("Disman", 20, S("离职批准人"));
    m_tryId = AddField(TIntegerField, QStringLiteral("TryId"), 0, false, QString());
    m_tryJob = wide("TryJob", 50, S("试用职位"));
    m_tryDate1 = date("TryDate1", S("试用日期"));
    m_tryDate2 = date("TryDate2", S("试用截止"));
    m_tryWage = AddField(TFloatField, QStringLiteral("TryWage"), 0, true, S("试用工资"));
    m_tryPlan = memo("TryPlan", S("试用计划"), true);
    m_testDate = date("TestDate", S("转正日期"));
    m_testman = wide("Testman", 30, S("考核人"));
    m_tryResult = memo("TryResult", S("考核结果"), true);
    // These hidden year columns are the only inputs of calcFields.
    m_birthYear = AddField(TIntegerField, QStringLiteral("BirthYear"), 0, false, QString());
    m_joinYear = AddField(TIntegerField, QStringLiteral("JoinYear"), 0, false, QString());
    // The year is captured when the set is built; Search refreshes it before each open.
    m_thisYear = ClockToday().year();
    // Registers the hook that computes the calculated fields for each row.
    m_dataSet.OnCalcFields = [this](TDataSet &ds) { calcFields(ds); };
}

TEmployeeSet::~TEmployeeSet() = default;

void TEmployeeSet::calcFields(TDataSet &)
{
    // Calendar years: the year of today minus the year of the date; the
    // joining year counts as the first year of work.
    if (m_birthYear->IsNull())
        m_age->Clear();
    else
        m_age->SetValue(m_thisYear - m_birthYear->AsInteger());
    // For example, someone who joined in the current year gets a work age of 1, and someone who
    // joined the year before gets 2.
    if (m_joinYear->IsNull())
        m_ageOfWork->Clear();
    else
        m_ageOfWork->SetValue(m_thisYear - m_joinYear->AsInteger() + 1);
}

// ============================================================================
// Search
// ============================================================================

int TEmployeeSet::Search()
{
    // Search and Count share addConditions, so a filter always gives the same rows to both.
    TConditions c;
    addConditions(c);
    // Refreshing the year here keeps the ages right for a set that has stayed open across a change
    // of year.
    m_thisYear = ClockToday().year();
    return Open(c.ApplyWhere(listSelect()), c.Params());
}

int TEmployeeSet::Count()
{
    TConditions c;
    addConditions(c);
    // The count is read as a single value; a missing result becomes 0 through toInt.
    return gDatabase->Scalar(c.ApplyWhere(countSelect()), c.Params()).toInt();
}

void TEmployeeSet::addConditions(TConditions &c) const
{
    const TEmployeeWhere &w = m_where;
    const TDialect &dl = gDatabase->Dialect();

    // View rights come first. The restriction text is cut at the front by the length of " and "
    // (five characters) before it is added as a condition with its own parameters.
    const TViewRestriction view = TOperatorRightSet::ViewRestriction();
    if (!view.Text.isEmpty())
        c.Add(view.Text.mid(int(QStringLiteral(" and ").size())), view.Params);

    // The aliases "j" and "a" are the empjoin and department aliases of listSelect and
    // countSelect.
    w.AddPersonConditions(c, QStringLiteral("j"), QStringLiteral("a"));

    // These helpers follow the same skip-when-empty rule as the filter's own helpers.
    auto equals = [&c](const TField *f, const char *column) {
        if (hasText(f))
            c.AddEquals(QString::fromLatin1(column), f->AsString());
    };
    auto contains = [&c](const TField *f, const char *column) {
        if (hasText(f))
            c.AddContains(QString::fromLatin1(column), f->AsString());
    };
    auto dateFrom = [&c](const TField *f, const char *column) {
        if (hasValue(f))
            c.AddDateFrom(QString::fromLatin1(column), f->AsDateTime().date());
    };
    auto dateTo = [&c](const TField *f, const char *column) {
        if (hasValue(f))
            c.AddDateTo(QString::fromLatin1(column), f->AsDateTime().date());
    };

    // The server's date is queried only when a leaving or probation condition needs it, so that
    // the client clock plays no part.
    const bool needsServerDate = hasValue(w.DisyesFld()) || hasInt(w.DisMonthFld()) || hasInt(w.TryMonthFld());
    const QDate serverToday = needsServerDate ? gDatabase->ServerNow().date() : QDate();
    if (hasValue(w.DisyesFld())) {
        // Left as of today: the leave date is today or earlier (whatever its
        // time of day); a leave date in the future is still in service.
        const QString tomorrow = gDatabase->DateLiteral(serverToday.addDays(1));
        // True keeps employees who left today or earlier. False keeps employees with no leave date
        // or one still to come.
        if (w.DisyesFld()->AsBoolean())
            c.Add(QStringLiteral("(d.DisDate<%1)").arg(tomorrow));
        else
            c.Add(QStringLiteral("(d.DisDate is null or d.DisDate>=%1)").arg(tomorrow));
    }
    // The leave month always refers to the server's current year: month 3 finds leave dates in
    // March of this year only.
    if (hasInt(w.DisMonthFld())) {
        c.AddEquals(dl.YearOf(QStringLiteral("d.DisDate")), serverToday.year());
        c.AddEquals(dl.MonthOf(QStringLiteral("d.DisDate")), w.DisMonthFld()->AsInteger());
    }
    // Only a true flag filters: it keeps employees with a probation start date and no
    // regular-employee date. False adds nothing.
    if (hasValue(w.TryingFld()) && w.TryingFld()->AsBoolean())
        c.Add(QStringLiteral("(not t.TryDate1 is null) and (t.TestDate is null)"));
    // The probation end month also refers to the server's current year.
    if (hasInt(w.TryMonthFld())) {
        c.AddEquals(dl.YearOf(QStringLiteral("t.TryDate2")), serverToday.year());
        c.AddEquals(dl.MonthOf(QStringLiteral("t.TryDate2")), w.TryMonthFld()->AsInteger());
    }
    // Keeps employees with a contract that has not yet expired and expires within the configured
    // number of reminder days, bound as a parameter.
    if (hasValue(w.ContractHintFld()) && w.ContractHintFld()->AsBoolean()) {
        c.Add(QStringLiteral("e.Id in (select EmpId from contracts where Invalidate > %1 and %2 <= :ContractDays)")
                  .arg(dl.NowFunction(), dl.DaysFromNow(QStringLiteral("Invalidate"))),
              {DBParam(QStringLiteral("ContractDays"), reminderDays(skContractRemindDays))});
    }
    // Same rule for certificates, using their own reminder setting.
    if (hasValue(w.CertHintFld()) && w.CertHintFld()->AsBoolean()) {
        c.Add(QStringLiteral("e.Id in (select EmpId from certificates where ValidateTo > %1 and %2 <= :CertDays)")
                  .arg(dl.NowFunction(), dl.DaysFromNow(QStringLiteral("ValidateTo"))),
              {DBParam(QStringLiteral("CertDays"), reminderDays(skCertRemindDays))});
    }
    // The leaving conditions come last.
    equals(w.DisTypeFld(), "d.DisType");
    // The leave date range is matched on the leaving row's date column.
    dateFrom(w.DisDate1Fld(), "d.DisDate");
    dateTo(w.DisDate2Fld(), "d.DisDate");
    contains(w.DismarksFld(), "d.Dismarks");
    equals(w.DismanFld(), "d.Disman");
}

// ============================================================================
// Records
// ============================================================================

REmployee TEmployeeSet::AsEmployee() const
{
    // Reads the current row. Dates go through var, so a null date becomes an invalid QVariant
    // rather than a default date.
    REmployee r;
    r.Id = m_id->AsInteger();
    r.JoutId = m_joutId->AsInteger();
    r.Name = m_name->AsString();
    r.NickName = m_nickName->AsString();
    r.Sex = m_sex->AsString();
    r.IsMry = m_isMry->AsString();
    r.Folk = m_folk->AsString();
    r.Diploma = m_diploma->AsString();
    r.Degree = m_degree->AsString();
    r.Party = m_party->AsString();
    r.JobTitle = m_jobTitle->AsString();
    r.Native = m_native->AsString();
    r.BirthPlace = m_birthPlace->AsString();
    r.Hukou = m_hukou->AsString();
    r.Bloodtype = m_bloodtype->AsString();
    r.Religion = m_religion->AsString();
    r.Milivice = m_milivice->AsString();
    r.IdCode = m_idCode->AsString();
    r.Birthday = var(*this, QStringLiteral("Birthday"));
    r.GraduateDate = var(*this, QStringLiteral("GraduateDate"));
    r.Stature = m_stature->AsInteger();
    r.Tel = m_tel->AsString();
    r.Address = m_address->AsString();
    r.School = m_school->AsString();
    r.Specialty = m_specialty->AsString();
    r.Biography = m_biography->AsString();
    r.SocialRelation = m_socialRelation->AsString();
    r.Rewards = m_rewards->AsString();
    r.Techtitles = m_techtitles->AsString();
    r.Training = m_training->AsString();
    r.OtherNote = m_otherNote->AsString();
    for (int i = 0; i < 12; ++i)
        r.S[i] = m_s[i]->AsString();
    for (int i = 0; i < 3; ++i) {
        // Null configurable numbers and dates stay invalid instead of turning into 0 or a default
        // date.
        r.F[i] = m_f[i]->IsNull() ? QVariant() : m_f[i]->Value();
        r.D[i] = m_d[i]->IsNull() ? QVariant() : m_d[i]->Value();
    }
    r.Code = m_code->AsString();
    r.YangBaoId = m_yangBaoId->AsString();
    r.YiBaoId = m_yiBaoId->AsString();
    r.ComeFrom = m_comeFrom->AsString();
    r.EmployType = m_employType->AsString();
    // A missing department stays null instead of becoming key 0.
    r.DutyDeptId = m_deptId->IsNull() ? QVariant() : QVariant(m_deptId->AsInteger());
    r.DutyDeptCode = m_dutyDeptCode->AsString();
    r.DutyDeptName = m_dutyDeptName->AsString();
    r.DutyName = m_dutyName->AsString();
    r.Joindate = var(*this, QStringLiteral("Joindate"));
    r.TestDate = var(*this, QStringLiteral("TestDate"));
    // The work age is taken from the calculated field, so it is as current as the last
    // calculation.
    r.AgeOfWork = m_ageOfWork->AsInteger();
    r.BankId = m_bankId->AsString();
    return r;
}

void TEmployeeSet::SetAsEmployee(const REmployee &r)
{
    TDataSet &ds = m_dataSet;
    // The set enters Edit only when it is not already editing, and it posts only in that case. An
    // edit or insert that the caller opened stays open for the caller to post.
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    if (!editing)
        ds.Edit();
    m_id->SetValue(r.Id);
    m_name->SetValue(r.Name);
    m_nickName->SetValue(r.NickName);
    m_sex->SetValue(r.Sex);
    m_isMry->SetValue(r.IsMry);
    m_folk->SetValue(r.Folk);
    m_diploma->SetValue(r.Diploma);
    m_degree->SetValue(r.Degree);
    m_party->SetValue(r.Party);
    m_jobTitle->SetValue(r.JobTitle);
    m_native->SetValue(r.Native);
    m_birthPlace->SetValue(r.BirthPlace);
    m_birthday->SetValue(r.Birthday);
    m_hukou->SetValue(r.Hukou);
    m_address->SetValue(r.Address);
    m_idCode->SetValue(r.IdCode);
    m_tel->SetValue(r.Tel);
    m_otherNote->SetValue(r.OtherNote);
    for (int i = 0; i < 12; ++i)
        m_s[i]->SetValue(r.S[i]);
    for (int i = 0; i < 3; ++i) {
        m_f[i]->SetValue(r.F[i]);
        m_d[i]->SetValue(r.D[i]);
    }
    m_code->SetValue(r.Code);
    m_yangBaoId->SetValue(r.YangBaoId);
    m_yiBaoId->SetValue(r.YiBaoId);
    m_comeFrom->SetValue(r.ComeFrom);
    m_employType->SetValue(r.EmployType);
    m_joindate->SetValue(r.Joindate);
    m_deptId->SetValue(r.DutyDeptId);
    m_dutyDeptCode->SetValue(r.DutyDeptCode);
    m_dutyDeptName->SetValue(r.DutyDeptName);
    m_dutyName->SetValue(r.DutyName);
    m_testDate->SetValue(r.TestDate);
    // A QDate value is first turned into a datetime at midnight. A null or invalid value gives a
    // null year, and calcFields then clears the matching age.
    auto yearOf = [](const QVariant &v) {
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return v.isNull() || !dt.isValid() ? QVariant() : QVariant(dt.date().year());
    };
    // Writing the hidden years keeps the calculated ages in step with the new birth and joining
    // dates.
    m_birthYear->SetValue(yearOf(r.Birthday));
    m_joinYear->SetValue(yearOf(r.Joindate));
    if (!editing)
        ds.Post();
}

// Builds the leaving and probation parts from the same current row as the employee part.
REmployees TEmployeeSet::AsEmployees() const
{
    REmployees out;
    out.Employee = AsEmployee();
    REmpback &b = out.Empback;
    b.JoutId = m_joutId->AsInteger();
    b.EmpId = m_id->AsInteger();
    b.EmpCode = m_code->AsString();
    b.EmpName = m_name->AsString();
    b.Disdate = var(*this, QStringLiteral("DisDate"));
    b.Distype = m_disType->AsString();
    b.Dismarks = m_dismarks->AsString();
    b.Disman = m_disman->AsString();
    REmpTrial &t = out.Trial;
    t.TryId = m_tryId->AsInteger();
    t.EmpId = m_id->AsInteger();
    t.EmpCode = m_code->AsString();
    t.EmpName = m_name->AsString();
    t.TryJob = m_tryJob->AsString();
    t.TryDate1 = var(*this, QStringLiteral("TryDate1"));
    t.TryDate2 = var(*this, QStringLiteral("TryDate2"));
    t.TryWage = m_tryWage->AsFloat();
    t.TryPlan = m_tryPlan->AsString();
    t.TestDate = var(*this, QStringLiteral("TestDate"));
    t.Testman = m_testman->AsString();
    t.TryResult = m_tryResult->AsString();
    out.EmpId = m_id->AsInteger();
    // Images and the photo are read with extra queries for this employee on every call.
    out.Images = TEmpimgSet::LoadImages(out.EmpId);
    out.Photo = TPhotoSet::LoadPhoto(out.EmpId);
    return out;
}

// ============================================================================
// Class-level reads and writes
// ============================================================================

bool TEmployeeSet::ReadEmployee(int id, REmployee &r)
{
    // Uses the shared gScratch data set. Besides the list's joins, this query adds the salary
    // account tables so that AccountId and AcountName come with the row.
    const int count = gScratch->Open(
        QStringLiteral("select e.*, j.*, a.Code as DutyDeptCode, a.Name as DutyDeptName, ae.AccountId, ac.AcountName, "
                       "d.Disdate, d.Distype, d.Disman, d.Dismarks, t.*, t.EmpId as TryId from employee e "
                       "left join empjoin j on e.Id=j.EmpId left join empjout d on e.JoutId=d.Id "
                       "left join department a on a.Id=j.DutyDeptId left join emptrials t on e.Id=t.EmpId "
                       "left join gz_accountemp ae on ae.EmpId=e.Id left join gz_account ac on ac.Id=ae.AccountId "
                       "where e.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    // Any count other than one, none included, leaves r untouched and closes the shared set before
    // returning false.
    if (count != 1) {
        gScratch->Close();
        return false;
    }
    const TSqlDataSet &s = *gScratch;
    // Starts from an empty record so that no value from an earlier read survives.
    r = REmployee();
    r.Id = integer(s, QStringLiteral("Id"));
    r.JoutId = integer(s, QStringLiteral("JoutId"));
    // The names and the target pointers are parallel lists, so the n-th column goes into the n-th
    // member. Adding a field means adding it to both lists at the same position.
    static const char *const texts[] = {"Name", "NickName", "Sex", "IsMry", "Folk", "Diploma", "Degree", "Party",
                                        "JobTitle", "Native", "BirthPlace", "Hukou", "Bloodtype", "Religion",
                                        "Milivice", "IdCode", "Tel", "Address", "School", "Specialty", "Biography",
                                        "SocialRelation", "Rewards", "Techtitles", "Training", "OtherNote", "Code",
                                        "YangBaoId", "YiBaoId", "ComeFrom", "EmployType", "DutyDeptCode",
                                        "DutyDeptName", "DutyName", "BankId", "Gangchi", "Jineng", "AcountName"};
    QString *targets[] = {&r.Name, &r.NickName, &r.Sex, &r.IsMry, &r.Folk, &r.Diploma, &r.Degree, &r.Party,
                          &r.JobTitle, &r.Native, &r.BirthPlace, &r.Hukou, &r.Bloodtype, &r.Religion, &r.Milivice,
                          &r.IdCode, &r.Tel, &r.Address, &r.School, &r.Specialty, &r.Biography, &r.SocialRelation,
                          &r.Rewards, &r.Techtitles, &r.Training, &r.OtherNote, &r.Code, &r.YangBaoId, &r.YiBaoId,
                          &r.ComeFrom, &r.EmployType, &r.DutyDeptCode, &r.DutyDeptName, &r.DutyName, &r.BankId,
                          &r.Gangchi, &r.Jineng, &r.AcountName};
    // Catches a length mismatch between the two lists at compile time; it cannot catch a wrong
    // order.
    static_assert(std::size(texts) == std::size(targets));
    for (size_t i = 0; i < std::size(texts); ++i)
        *targets[i] = text(s, QString::fromLatin1(texts[i]));
    r.Birthday = var(s, QStringLiteral("Birthday"));
    r.GraduateDate = var(s, QStringLiteral("GraduateDate"));
    r.Stature = integer(s, QStringLiteral("Stature"));
    for (int i = 0; i < 12; ++i)
        r.S[i] = text(s, QStringLiteral("S%1").arg(i + 1));
    for (int i = 0; i < 3; ++i) {
        r.F[i] = var(s, QStringLiteral("F%1").arg(i + 1));
        r.D[i] = var(s, QStringLiteral("D%1").arg(i + 1));
    }
    r.DutyDeptId = var(s, QStringLiteral("DutyDeptId"));
    r.Joindate = var(s, QStringLiteral("Joindate"));
    r.DutyDate = var(s, QStringLiteral("DutyDate"));
    r.TestDate = var(s, QStringLiteral("TestDate"));
    r.GangchiBZ = var(s, QStringLiteral("GangchiBZ"));
    r.JinengBZ = var(s, QStringLiteral("JinengBZ"));
    r.AccountId = var(s, QStringLiteral("AccountId"));
    // Closing releases gScratch for its next user.
    gScratch->Close();
    return true;
}

int TEmployeeSet::NewEmployeeKey()
{
    // One statement moves the mark past both itself and the largest key in
    // the table and returns it; its row lock makes concurrent savers wait
    // their turn.
    const QString sql = QStringLiteral(
        "update keyvalue set Vint=(case when coalesce(Vint, 0)>=(select coalesce(max(Id), 0) from employee) "
        "then coalesce(Vint, 0) else (select coalesce(max(Id), 0) from employee) end)+1 where KeyId=:K returning Vint");
    // If the statement returns no value, there is no mark row yet. The row is created and the
    // update runs once more. For example, with the mark at 1200 and the largest key at 1150 the
    // result is 1201; with the mark at 0 and the largest key at 1150 it is 1151.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QVariant key = scalar(sql, {DBParam(QStringLiteral("K"), kEmployeeKeyMark)});
        if (key.isValid() && !key.isNull())
            return key.toInt();
        ensureKeyMarkRow();
    }
    // The error is thrown only when the second attempt also yields no key.
    throw EError(QStringLiteral("无法分配新的职员编号."));
}

// The key is built from every configurable caption, joined with a zero character so that different
// splits of the same letters give different keys.
QHash<QString, QString> TEmployeeSet::HistoryCaptions()
{
    // Built from the data set's fields once for each state of the
    // configurable captions.
    static QString builtFor;
    static QHash<QString, QString> captions;
    const TFieldCaptions &cap = gFieldCaptions;
    QStringList state{cap.Code, cap.Duty, cap.Party, cap.EmployType};
    for (const QString &s : cap.S)
        state << s;
    for (const QString &s : cap.F)
        state << s;
    for (const QString &s : cap.D)
        state << s;
    const QString key = state.join(QChar(0));
    // The cache is rebuilt when it is empty or when any configurable caption has changed since the
    // last build.
    if (captions.isEmpty() || key != builtFor) {
        captions.clear();
        // A temporary set supplies the field labels. Names are stored in lower case, so lookups
        // must lower-case the column name too.
        TEmployeeSet set;
        for (const TField *f : set.DataSet()->Fields())
            captions.insert(f->FieldName().toLower(), f->DisplayLabel());
        builtFor = key;
    }
    // Returns a copy, so callers cannot change the cached map.
    return captions;
}

void TEmployeeSet::StoreEmployee(REmployee &r, const std::function<void(int id)> &alsoWrite)
{
    // The key reaches the record only after the commit: a failed save
    // leaves a new record new.
    int newId = 0;
    {
        InTransaction([&] {
            // What the save changes in the three rows of the employee.
            ChangeHistory::TRowChange personRow(QStringLiteral("employee"), QStringLiteral("Id"), r.Id);
            ChangeHistory::TRowChange joinRow(QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.Id);
            ChangeHistory::TRowChange trialRow(QStringLiteral("emptrials"), QStringLiteral("EmpId"), r.Id);
            TDBParameters person = {
                DBParam(QStringLiteral("Name"), r.Name), DBParam(QStringLiteral("NickName"), r.NickName),
                DBParam(QStringLiteral("Sex"), r.Sex), DBParam(QStringLiteral("IsMry"), r.IsMry),
                DBParam(QStringLiteral("Folk"), r.Folk), DBParam(QStringLiteral("Diploma"), r.Diploma),
                DBParam(QStringLiteral("Party"), r.Party), DBParam(QStringLiteral("JobTitle"), r.JobTitle),
                DBParam(QStringLiteral("Native"), r.Native), DBParam(QStringLiteral("BirthPlace"), r.BirthPlace),
                DBParam(QStringLiteral("IdCode"), r.IdCode), DBParam(QStringLiteral("Birthday"), orNull(r.Birthday)),
                DBParam(QStringLiteral("Tel"), r.Tel), DBParam(QStringLiteral("Hukou"), r.Hukou),
                DBParam(QStringLiteral("Address"), r.Address)};
            // A positive key means updating an existing employee; a key of 0 or below means
            // inserting one with a fresh key.
            int id = r.Id;
            if (id > 0) {
                person << DBParam(QStringLiteral("Id"), id);
                // needOne turns an update that hits no row, for example a deleted employee, into
                // an exception that rolls the transaction back.
                needOne(gDatabase->ExecSQL(
                            QStringLiteral("update Employee set Name=:Name,NickName=:NickName,Sex=:Sex,IsMry=:IsMry,"
                                           "Folk=:Folk,Diploma=:Diploma,Party=:Party,JobTitle=:JobTitle,Native=:Native,"
                                           "BirthPlace=:BirthPlace,IdCode=:IdCode,Birthday=:Birthday,Tel=:Tel,"
                                           "Hukou=:Hukou, Address=:Address where Id=:Id"),
                            person),
                        kNoValidFlagText);
            } else {
                // The key is taken inside the same transaction, so a rollback also undoes the
                // raised mark.
                id = NewEmployeeKey();
                person << DBParam(QStringLiteral("Id"), id);
                needOne(gDatabase->ExecSQL(
                            QStringLiteral("insert into Employee(JoutId, Name,NickName,Sex,IsMry,Folk,Diploma,Party,"
                                           "JobTitle,Native,BirthPlace,IdCode,Birthday,Tel, Hukou, Address, F1, F2, F3, "
                                           "D1, D2, D3,Id)values(null, :Name,:NickName,:Sex,:IsMry,:Folk,:Diploma,"
                                           ":Party,:JobTitle,:Native,:BirthPlace,:IdCode,:Birthday,:Tel,:Hukou,"
                                           ":Address,null, null, null, null, null, null, :Id)"),
                            person),
                        kNoValidFlagText);
                newId = id;
            }

            // Employment row.  An update without a post date keeps the one
            // stored (set by the last transfer).
            TDBParameters join = {DBParam(QStringLiteral("Code"), r.Code),
                                  DBParam(QStringLiteral("JoinDate"), orNull(r.Joindate)),
                                  DBParam(QStringLiteral("DutyDeptId"), orNull(r.DutyDeptId)),
                                  DBParam(QStringLiteral("DutyName"), r.DutyName), DBParam(QStringLiteral("EmpId"), id)};
            // A post date counts only when it is a real value, since orNull turns an invalid value
            // into null.
            const bool withDutyDate = !orNull(r.DutyDate).isNull();
            if (withDutyDate)
                join << DBParam(QStringLiteral("DutyDate"), r.DutyDate);
            try {
                // A new key has no employment row yet: nobody ever had it.
                if (newId > 0
                    || !exists(QStringLiteral("select EmpId from empjoin where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), id)})) {
                    // The insert statement always names DutyDate, so it is bound as null when the
                    // record has none.
                    if (!withDutyDate)
                        join << DBParam(QStringLiteral("DutyDate"), QVariant());
                    needOne(gDatabase->ExecSQL(
                                QStringLiteral("insert into empjoin(Code, JoinDate, DutyDate, DutyDeptId, DutyName, EmpId)"
                                               "values(:Code,:JoinDate,:DutyDate,:DutyDeptId,:DutyName,:EmpId)"),
                                join),
                            kNoValidFlagText);
                } else if (withDutyDate) {
                    needOne(gDatabase->ExecSQL(
                                QStringLiteral("update empjoin set Code=:Code,JoinDate=:JoinDate,DutyDate=:DutyDate, "
                                               "DutyDeptId=:DutyDeptId, DutyName=:DutyName where EmpId=:EmpId"),
                                join),
                            kNoValidFlagText);
                } else {
                    needOne(gDatabase->ExecSQL(
                                QStringLiteral("update empjoin set Code=:Code,JoinDate=:JoinDate, "
                                               "DutyDeptId=:DutyDeptId, DutyName=:DutyName where EmpId=:EmpId"),
                                join),
                            kNoValidFlagText);
                }
            } catch (const EDbError &e) {
                // A unique violation on the employment row becomes EDuplicateCode only when
                // another employee holds the same code. Any other failure is rethrown unchanged.
                if (e.isUniqueViolation() && !r.Code.isEmpty()
                    && exists(QStringLiteral("select EmpId from empjoin where Code=:Code and EmpId<>:EmpId"),
                              {DBParam(QStringLiteral("Code"), r.Code), DBParam(QStringLiteral("EmpId"), id)}))
                    throw EDuplicateCode(r.Code);
                throw;
            }

            // Probation row: the regular-employee date.
            const TDBParameters trial = {DBParam(QStringLiteral("TestDate"), orNull(r.TestDate)),
                                         DBParam(QStringLiteral("EmpId"), id)};
            // The probation row is inserted for new keys or when it is missing, and updated
            // otherwise, so each saved employee ends with one.
            if (newId > 0
                || !exists(QStringLiteral("select EmpId from emptrials where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), id)})) {
                needOne(gDatabase->ExecSQL(QStringLiteral("insert into emptrials(TestDate, EmpId)values(:TestDate, :EmpId)"), trial),
                        kNoValidFlagText);
            } else {
                needOne(gDatabase->ExecSQL(QStringLiteral("update emptrials set TestDate=:TestDate where EmpId=:EmpId"), trial),
                        kNoValidFlagText);
            }
            // Extra writes run with the final key, inside the same transaction, after the three
            // rows exist.
            if (alsoWrite)
                alsoWrite(id);
            // History is recorded after every write, including the caller's, and is flushed inside
            // the transaction, so a rollback drops it too.
            const QHash<QString, QString> captions = HistoryCaptions();
            ChangeHistory::TBatch history;
            for (ChangeHistory::TRowChange *row : {&personRow, &joinRow, &trialRow}) {
                // Each tracker gets the final key here, which for a new employee differs from the
                // 0 it was created with.
                row->SetKey(id);
                row->SetEmpId(id);
                row->SetCaptions(captions);
                row->Record(QString(), &history);
            }
            history.Flush();
        });
    }
    // The key is copied into the record only once InTransaction has returned without an exception.
    if (newId > 0)
        r.Id = newId;
}

// A duplicate code returns false without a message, while other errors of type EError are shown
// first. Either way a new record keeps its key of 0.
bool TEmployeeSet::SaveEmployee(REmployee &r)
{
    try {
        StoreEmployee(r);
        return true;
    } catch (const EDuplicateCode &) {
        return false;
    } catch (const EError &e) {
        ShowInfo(e.text());
        return false;
    }
}

bool TEmployeeSet::SaveExtraFields(const REmployee &r)
{
    // Null configurable numbers and dates are bound as null through orNull; texts are bound as
    // they are.
    TDBParameters p = {DBParam(QStringLiteral("OtherNote"), r.OtherNote), DBParam(QStringLiteral("Id"), r.Id)};
    for (int i = 0; i < 12; ++i)
        p << DBParam(QStringLiteral("S%1").arg(i + 1), r.S[i]);
    for (int i = 0; i < 3; ++i) {
        p << DBParam(QStringLiteral("F%1").arg(i + 1), orNull(r.F[i]));
        p << DBParam(QStringLiteral("D%1").arg(i + 1), orNull(r.D[i]));
    }
    // The write counts as saved only when exactly one employee row is updated.
    return ChangeHistory::Tracked({{QStringLiteral("employee"), QStringLiteral("Id"), r.Id, nullptr, TEmployeeSet::HistoryCaptions()}}, [&] {
        return gDatabase->ExecSQL(QStringLiteral("update Employee set OtherNote=:OtherNote, S1=:S1, S2=:S2, S3=:S3, S4=:S4, "
                                                 "S5=:S5, S6=:S6, S7=:S7, S8=:S8,S9=:S9, S10=:S10, S11=:S11, S12=:S12, "
                                                 "F1=:F1, F2=:F2, F3=:F3, D1=:D1, D2=:D2, D3=:D3 where Id=:Id"),
                                  p)
            == 1;
    });
}

bool TEmployeeSet::SaveOtherInfo(const REmployee &r)
{
    // Tracks both rows because saveOtherInfo writes to the employee row and to the employment row.
    return ChangeHistory::Tracked({{QStringLiteral("employee"), QStringLiteral("Id"), r.Id, nullptr, TEmployeeSet::HistoryCaptions()},
                                   {QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.Id, nullptr, TEmployeeSet::HistoryCaptions()}},
                                  [&] { return saveOtherInfo(r); });
}

bool TEmployeeSet::saveOtherInfo(const REmployee &r)
{
    const int rows = gDatabase->ExecSQL(
        QStringLiteral("update Employee set Milivice=:Milivice, Stature=:Stature, Bloodtype=:Bloodtype, "
                       "Religion=:Religion,School=:School,GraduateDate=:GraduateDate,Degree=:Degree,"
                       "Specialty=:Specialty, Biography=:Biography,SocialRelation=:SocialRelation, Rewards=:Rewards,"
                       "Techtitles=:Techtitles,Training=:Training where Id=:Id"),
        {DBParam(QStringLiteral("Milivice"), r.Milivice), DBParam(QStringLiteral("Stature"), r.Stature),
         DBParam(QStringLiteral("Bloodtype"), r.Bloodtype), DBParam(QStringLiteral("Religion"), r.Religion),
         DBParam(QStringLiteral("School"), r.School), DBParam(QStringLiteral("GraduateDate"), orNull(r.GraduateDate)),
         DBParam(QStringLiteral("Degree"), r.Degree), DBParam(QStringLiteral("Specialty"), r.Specialty),
         DBParam(QStringLiteral("Biography"), r.Biography), DBParam(QStringLiteral("SocialRelation"), r.SocialRelation),
         DBParam(QStringLiteral("Rewards"), r.Rewards), DBParam(QStringLiteral("Techtitles"), r.Techtitles),
         DBParam(QStringLiteral("Training"), r.Training), DBParam(QStringLiteral("Id"), r.Id)});
    // Stops before the employment update when the employee row was not hit.
    if (rows != 1)
        return false;
    // The employment row must already exist; this update never inserts one.
    return gDatabase->ExecSQL(QStringLiteral("update empjoin set YangBaoId=:YangBaoId, YiBaoId=:YiBaoId where EmpId=:EmpId"),
                              {DBParam(QStringLiteral("YangBaoId"), r.YangBaoId),
                               DBParam(QStringLiteral("YiBaoId"), r.YiBaoId), DBParam(QStringLiteral("EmpId"), r.Id)})
        == 1;
}

bool TEmployeeSet::SaveSalaryInfo(REmpjoin &r, const REmpjoin *read)
{
    // When the caller passes the values it read earlier for the same positive key, the five salary
    // columns are merged against that earlier read instead of being overwritten.
    if (read && read->EmpId == r.EmpId && r.EmpId > 0) {
        using R = REmpjoin;
        const RowMerge::TRow<R> row{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId,
                                    S("%1的薪资情况").arg(read->EmpName.isEmpty() ? r.EmpName : read->EmpName),
                                    {MergeColumn(&R::BankId, "BankId", S("工资帐号")), MergeColumn(&R::Gangchi, "Gangchi", S("岗次")),
                                     MergeColumn(&R::GangchiBZ, "GangchiBZ", S("岗次标准")),
                                     MergeColumn(&R::Jineng, "Jineng", S("技能")),
                                     MergeColumn(&R::JinengBZ, "JinengBZ", S("技能标准"))},
                                    HistoryCaptions()};
        // The merged save is reported under the row's caption, which uses the employee name from
        // the earlier read or else from r.
        return RowMerge::Saved(RowMerge::SaveRow(row, r, *read), row.Name);
    }
    // Without a matching earlier read, the salary columns are written directly under change
    // tracking.
    return ChangeHistory::Tracked({{QStringLiteral("empjoin"), QStringLiteral("EmpId"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}},
                                  [&] { return saveSalaryInfo(r); });
}

bool TEmployeeSet::saveSalaryInfo(const REmpjoin &r)
{
    const TDBParameters p = {DBParam(QStringLiteral("BankId"), r.BankId), DBParam(QStringLiteral("Gangchi"), r.Gangchi),
                             DBParam(QStringLiteral("GangchiBZ"), orNull(r.GangchiBZ)),
                             DBParam(QStringLiteral("Jineng"), r.Jineng),
                             DBParam(QStringLiteral("JinengBZ"), orNull(r.JinengBZ)),
                             DBParam(QStringLiteral("EmpId"), r.EmpId)};
    // An employee without an employment row gets one holding only the salary columns.
    if (!exists(QStringLiteral("select EmpId from empjoin where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), r.EmpId)})) {
        return gDatabase->ExecSQL(QStringLiteral("insert into empjoin(BankId, Gangchi, GangchiBZ, Jineng, JinengBZ, EmpId)"
                                                 "values(:BankId,:Gangchi,:GangchiBZ,:Jineng,:JinengBZ,:EmpId)"),
                                  p)
            == 1;
    }
    return gDatabase->ExecSQL(QStringLiteral("update empjoin set BankId=:BankId,Gangchi=:Gangchi, GangchiBZ=:GangchiBZ, "
                                             "Jineng=:Jineng, JinengBZ=:JinengBZ where EmpId=:EmpId"),
                              p)
        == 1;
}

bool TEmployeeSet::DeleteEmployee(int id)
{
    // The right is checked before any row is touched.
    gOperator.CheckRight(rtEmployeeDelete);
    // Dependent rows are removed before the employee row. empback goes before empjout because its
    // statement finds the leaving rows through empjout. Tool use rows are kept, with their
    // employee cleared.
    static const char *const statements[] = {
        "delete from certificates where EmpId=:EmpId",
        "delete from empimages where EmpId=:EmpId",
        "delete from contracts where EmpId=:EmpId",
        "delete from postmove where EmpId=:EmpId",
        "delete from trains where TrnEmpid=:EmpId",
        "delete from tests where EmpId=:EmpId",
        "delete from vacation where EmpId=:EmpId",
        "delete from rewards where EmpId=:EmpId",
        "delete from Zpapply where EmpId=:EmpId",
        "delete from emptrials where EmpId=:EmpId",
        "delete from empjoin where EmpId=:EmpId",
        "delete from empback where JoutId in (select Id from empjout where EmpId=:EmpId)",
        "delete from empjout where EmpId=:EmpId",
        "delete from photo where EmpId=:EmpId",
        "delete from gz_accountemp where EmpId=:EmpId",
        "delete from relationship where EmpId=:EmpId",
        "delete from workstory where EmpId=:EmpId",
        "delete from education where EmpId=:EmpId",
        "update tooluse set EmpId=null where EmpId=:EmpId",
    };
    try {
        ChangeHistory::Tracked({{QStringLiteral("employee"), QStringLiteral("Id"), id, nullptr, TEmployeeSet::HistoryCaptions()},
                                {QStringLiteral("empjoin"), QStringLiteral("EmpId"), id, nullptr, TEmployeeSet::HistoryCaptions()}}, [&] {
            const TDBParameters p = {DBParam(QStringLiteral("EmpId"), id)};
            // Row counts are not checked, so tables without rows for this employee pass through
            // unchanged.
            for (const char *sql : statements)
                gDatabase->ExecSQL(QString::fromLatin1(sql), p);
            // The mark is raised before the employee row goes, so this key stays above every key
            // handed out later.
            raiseKeyMark(id);
            // Only the final delete must hit exactly one row; otherwise the whole tracked change
            // fails and the error message is shown.
            needOne(gDatabase->ExecSQL(QStringLiteral("delete from employee where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}),
                    kNotDeletedText);
        });
        return true;
    } catch (const EError &e) {
        ShowInfo(e.text());
        return false;
    }
}

bool TEmployeeSet::FetchEmployee(int id, int direction, REmployees &out)
{
    QString condition;
    switch (direction) {
    // FetchThis reads the given key, FetchNext the next higher key, and any other value the next
    // lower one.
    case FetchThis: condition = QStringLiteral("e.Id=:Id"); break;
    case FetchNext: condition = QStringLiteral("e.Id>:Id order by e.Id"); break;
    default: condition = QStringLiteral("e.Id<:Id order by e.Id desc"); break;
    }
    // Only the first row of the ordered result is read. When no row qualifies, the key reads as 0.
    const int key = scalar(TDialect::FirstRowOnly(QStringLiteral("select e.Id from employee e where ") + condition),
                           {DBParam(QStringLiteral("Id"), id)})
                        .toInt();
    TEmployeeSet set;
    // The fetched key goes through a normal search, so the view rights of addConditions also apply
    // here.
    set.Where()->EmpIdFld()->SetValue(key);
    if (set.Search() == 0)
        return false;
    out = set.AsEmployees();
    return true;
}
