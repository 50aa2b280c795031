/*
 * Turns the filled-in fields of the employee filter into bound SQL conditions. The constructor
 * declares one field per condition, in a fixed order that CopyFrom relies on when it copies values
 * by position, and calls Init once every field exists. AddPersonConditions reads each field and
 * skips the ones the local tests treat as empty. For each remaining field it adds an equality,
 * range, substring or date-range condition to the caller's TConditions, prefixing employment
 * columns with the alias the caller passes and department columns with the other alias.
 */
#include "personnel/EmployeeWhere.h"

#include "data/Conditions.h"
#include "data/Database.h"

namespace {
// A number counts only above 0, so a bound of 0 or below adds no condition.
bool hasInt(const TField *f) { return !f->IsNull() && f->AsInteger() > 0; }
// A text counts only when its string form is not empty.
bool hasText(const TField *f) { return !f->AsString().isEmpty(); }
// Dates, flags and the employee key count whenever they are not null, so an employee key of 0
// still filters.
bool hasValue(const TField *f) { return !f->IsNull(); }
} // namespace

TEmployeeWhere::TEmployeeWhere()
{
    // Each helper adds one field definition and returns its field; passing visible as false hides
    // that field.
    auto integer = [this](const char *name, bool visible = true) {
        return AddFieldDef(TIntegerField, QString::fromLatin1(name), 0, visible, QString());
    };
    auto text = [this](const char *name, int size, bool visible = true) {
        return AddFieldDef(TWideStringField, QString::fromLatin1(name), size, visible, QString());
    };
    auto date = [this](const char *name) { return AddFieldDef(TDateTimeField, QString::fromLatin1(name), 0, true, QString()); };
    auto flag = [this](const char *name, bool visible = true) {
        return AddFieldDef(TBooleanField, QString::fromLatin1(name), 0, visible, QString());
    };
    m_age1 = integer("Age1");
    m_age2 = integer("Age2");
    m_birthMonth = integer("BirthMonth");
    m_birthDay = integer("BirthDay");
    m_deptId = integer("DeptId", false);
    // The department code is a plain string field, unlike the wide text fields around it.
    m_deptCode = AddFieldDef(TStringField, QStringLiteral("DeptCode"), 50, false, QString());
    m_empId = integer("EmpId");
    m_code = text("Code", 30);
    m_name = text("Name", 30);
    m_workAge1 = integer("WorkAge1");
    m_workAge2 = integer("WorkAge2");
    m_duty = text("Duty", 30);
    m_diploma = text("Diploma", 30);
    m_sex = text("Sex", 30);
    m_folk = text("Folk", 30);
    m_tel = text("Tel", 50);
    m_school = text("School", 50);
    m_marry = text("Marry", 30);
    m_native = text("Native", 50);
    m_idCode = text("IdCode", 50);
    m_comeFrom = text("ComeFrom", 30);
    m_employType = text("EmployType", 50);
    m_party = text("Party", 30);
    m_keyword = text("Keyword", 30);
    m_milivice = text("Milivice", 50);
    m_stature1 = integer("Stature1");
    m_stature2 = integer("Stature2");
    m_bloodtype = text("Bloodtype", 20);
    m_religion = text("Religion", 50);
    m_graduateDate1 = date("GraduateDate1");
    m_graduateDate2 = date("GraduateDate2");
    m_degree = text("Degree", 50);
    m_jobTitle = text("JobTitle", 50);
    m_joindate1 = date("Joindate1");
    m_joindate2 = date("Joindate2");
    m_bankId = text("BankId", 50);
    m_yangBaoId = text("YangBaoId", 50);
    m_yiBaoId = text("YiBaoId", 50);
    m_disyes = flag("Disyes");
    m_disMonth = integer("DisMonth", false);
    m_disDate1 = date("DisDate1");
    m_disDate2 = date("DisDate2");
    m_disType = text("DisType", 20);
    m_dismarks = text("Dismarks", 250);
    m_disman = text("Disman", 20);
    m_trying = flag("Trying", false);
    m_tryMonth = integer("TryMonth", false);
    m_contractHint = flag("ContractHint", false);
    m_certHint = flag("CertHint", false);
    // Init runs only after all the field definitions have been added.
    Init();
}

// Both filters are built by the same constructor, so their field lists line up position by
// position.
void TEmployeeWhere::CopyFrom(const TEmployeeWhere &other)
{
    const QList<TField *> &mine = m_dataSet.Fields();
    const QList<TField *> &theirs = other.DataSet()->Fields();
    // The loop stops at the shorter list, so a size mismatch copies what it can instead of reading
    // past the end.
    for (int i = 0; i < mine.size() && i < theirs.size(); ++i)
        mine.at(i)->SetValue(theirs.at(i)->Value());
}

void TEmployeeWhere::AddPersonConditions(TConditions &c, const QString &join, const QString &dept) const
{
    const TEmployeeWhere &w = *this;
    const TDialect &dl = gDatabase->Dialect();
    // J is the employment alias with its dot: with join "j", the columns become "j.Code",
    // "j.JoinDate" and so on.
    const QString J = join + QLatin1Char('.');
    // Age1 and Age2 act as independent bounds. With Age1 25 and Age2 40, the age expression on
    // e.Birthday must be at least 25 and at most 40; leaving one of them at 0 makes the range open
    // on that side.
    if (hasInt(w.Age1Fld()))
        c.AddAtLeast(dl.AgeExpr(QStringLiteral("e.Birthday")), w.Age1Fld()->AsInteger());
    if (hasInt(w.Age2Fld()))
        c.AddAtMost(dl.AgeExpr(QStringLiteral("e.Birthday")), w.Age2Fld()->AsInteger());
    // Birth month and day are matched on their own, so month 5 alone finds everyone born in May of
    // any year.
    if (hasInt(w.BirthMonthFld()))
        c.AddEquals(dl.MonthOf(QStringLiteral("e.Birthday")), w.BirthMonthFld()->AsInteger());
    if (hasInt(w.BirthDayFld()))
        c.AddEquals(dl.DayOf(QStringLiteral("e.Birthday")), w.BirthDayFld()->AsInteger());
    if (hasText(w.DeptCodeFld())) {
        // The department and every department below it: the code's prefix.
        const QString code = w.DeptCodeFld()->AsString();
        // The comparison takes as many characters as the code has: for code "0102", substr(a.Code,
        // 1, 4) = '0102' matches "0102" and "010203" but not "0103".
        c.AddEquals(QStringLiteral("substr(%1.Code, 1, %2)").arg(dept).arg(code.size()), code);
    }
    // hasValue is used here instead of hasInt, so any non-null key, 0 included, becomes an
    // equality on e.Id.
    if (hasValue(w.EmpIdFld()))
        c.AddEquals(QStringLiteral("e.Id"), w.EmpIdFld()->AsInteger());
    if (hasText(w.CodeFld()))
        c.AddContains((J + QStringLiteral("Code")), w.CodeFld()->AsString());
    // A single name text is searched in both the current name and the former name.
    if (hasText(w.NameFld()))
        c.AddContains(QStringList{QStringLiteral("e.Name"), QStringLiteral("e.NickName")}, w.NameFld()->AsString());
    // Work age uses the same age expression as the person's age, applied to the joining date.
    if (hasInt(w.WorkAge1Fld()))
        c.AddAtLeast(dl.AgeExpr((J + QStringLiteral("JoinDate"))), w.WorkAge1Fld()->AsInteger());
    if (hasInt(w.WorkAge2Fld()))
        c.AddAtMost(dl.AgeExpr((J + QStringLiteral("JoinDate"))), w.WorkAge2Fld()->AsInteger());

    // These helpers capture the conditions by reference and add their condition only when the
    // field passes its emptiness test.
    auto equals = [&c](const TField *f, const QString &column) {
        if (hasText(f))
            c.AddEquals(column, f->AsString());
    };
    auto contains = [&c](const TField *f, const QString &column) {
        if (hasText(f))
            c.AddContains(column, f->AsString());
    };
    auto dateFrom = [&c](const TField *f, const QString &column) {
        if (hasValue(f))
            c.AddDateFrom(column, f->AsDateTime().date());
    };
    auto dateTo = [&c](const TField *f, const QString &column) {
        if (hasValue(f))
            c.AddDateTo(column, f->AsDateTime().date());
    };

    // Choice-like values such as duty, sex and party must match exactly, while free texts such as
    // phone or school only need to contain the entered text.
    equals(w.DutyFld(), J + QStringLiteral("DutyName"));
    equals(w.DiplomaFld(), QStringLiteral("e.Diploma"));
    equals(w.SexFld(), QStringLiteral("e.Sex"));
    contains(w.TelFld(), QStringLiteral("e.Tel"));
    equals(w.FolkFld(), QStringLiteral("e.Folk"));
    contains(w.NativeFld(), QStringLiteral("e.Native"));
    contains(w.SchoolFld(), QStringLiteral("e.School"));
    contains(w.IdCodeFld(), QStringLiteral("e.IdCode"));
    equals(w.MarryFld(), QStringLiteral("e.IsMry"));
    equals(w.ComeFromFld(), J + QStringLiteral("ComeFrom"));
    equals(w.EmployTypeFld(), J + QStringLiteral("EmployType"));
    equals(w.PartyFld(), QStringLiteral("e.Party"));
    equals(w.DegreeFld(), QStringLiteral("e.Degree"));
    if (hasText(w.KeywordFld())) {
        // The quick search: the keyword anywhere in any of these columns.
        c.AddContains(QStringList{(J + QStringLiteral("Code")), QStringLiteral("e.Name"), QStringLiteral("e.NickName"),
                                  QStringLiteral("e.Sex"), QStringLiteral("e.Tel"), QStringLiteral("e.Folk"),
                                  QStringLiteral("e.Native"), QStringLiteral("e.School"), QStringLiteral("e.IdCode")},
                      w.KeywordFld()->AsString());
    }
    equals(w.MiliviceFld(), QStringLiteral("e.Milivice"));
    // Stature bounds follow the same open-range rule as the ages.
    if (hasInt(w.Stature1Fld()))
        c.AddAtLeast(QStringLiteral("e.Stature"), w.Stature1Fld()->AsInteger());
    if (hasInt(w.Stature2Fld()))
        c.AddAtMost(QStringLiteral("e.Stature"), w.Stature2Fld()->AsInteger());
    equals(w.BloodtypeFld(), QStringLiteral("e.Bloodtype"));
    equals(w.ReligionFld(), QStringLiteral("e.Religion"));
    // Each date range uses one field for its start and another for its end on the same column;
    // either end may be empty.
    dateFrom(w.GraduateDate1Fld(), QStringLiteral("e.GraduateDate"));
    dateTo(w.GraduateDate2Fld(), QStringLiteral("e.GraduateDate"));
    equals(w.JobTitleFld(), QStringLiteral("e.JobTitle"));
    dateFrom(w.Joindate1Fld(), J + QStringLiteral("Joindate"));
    dateTo(w.Joindate2Fld(), J + QStringLiteral("Joindate"));
    // The account numbers are matched as substrings on the employment row.
    contains(w.BankIdFld(), J + QStringLiteral("BankId"));
    contains(w.YangBaoIdFld(), J + QStringLiteral("YangBaoId"));
    contains(w.YiBaoIdFld(), J + QStringLiteral("YiBaoId"));
}
