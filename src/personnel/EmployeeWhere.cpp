#include "personnel/EmployeeWhere.h"

TEmployeeWhere::TEmployeeWhere()
{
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
    Init();
}

void TEmployeeWhere::CopyFrom(const TEmployeeWhere &other)
{
    const QList<TField *> &mine = m_dataSet.Fields();
    const QList<TField *> &theirs = other.DataSet()->Fields();
    for (int i = 0; i < mine.size() && i < theirs.size(); ++i)
        mine.at(i)->SetValue(theirs.at(i)->Value());
}
