#pragma once
// The filter object of the employee list: one field per condition.  Numbers
// count when greater than 0, texts when not empty, dates, flags and the
// employee key when not null.

#include "data/RecordSet.h"

class TConditions;

class TEmployeeWhere : public TCustomWhere {
public:
    TEmployeeWhere();

    // Copies every field value, by position, from another filter.
    void CopyFrom(const TEmployeeWhere &other);

    // The conditions on the person and his employment, in the list's order,
    // every value bound: "e" is the employee, join the alias of his
    // employment row (empjoin), dept that of his duty department.  Callers
    // add what is theirs (view rights before, leaving and hints after).
    void AddPersonConditions(TConditions &c, const QString &join, const QString &dept) const;

    TField *Age1Fld() const { return m_age1; }
    TField *Age2Fld() const { return m_age2; }
    TField *BirthMonthFld() const { return m_birthMonth; }
    TField *BirthDayFld() const { return m_birthDay; }
    TField *DeptIdFld() const { return m_deptId; }
    TField *DeptCodeFld() const { return m_deptCode; }
    TField *EmpIdFld() const { return m_empId; }
    TField *CodeFld() const { return m_code; }
    TField *NameFld() const { return m_name; }
    TField *WorkAge1Fld() const { return m_workAge1; }
    TField *WorkAge2Fld() const { return m_workAge2; }
    TField *DutyFld() const { return m_duty; }
    TField *DiplomaFld() const { return m_diploma; }
    TField *SexFld() const { return m_sex; }
    TField *FolkFld() const { return m_folk; }
    TField *TelFld() const { return m_tel; }
    TField *SchoolFld() const { return m_school; }
    TField *MarryFld() const { return m_marry; }
    TField *NativeFld() const { return m_native; }
    TField *IdCodeFld() const { return m_idCode; }
    TField *ComeFromFld() const { return m_comeFrom; }
    TField *EmployTypeFld() const { return m_employType; }
    TField *PartyFld() const { return m_party; }
    TField *KeywordFld() const { return m_keyword; }
    TField *MiliviceFld() const { return m_milivice; }
    TField *Stature1Fld() const { return m_stature1; }
    TField *Stature2Fld() const { return m_stature2; }
    TField *BloodtypeFld() const { return m_bloodtype; }
    TField *ReligionFld() const { return m_religion; }
    TField *GraduateDate1Fld() const { return m_graduateDate1; }
    TField *GraduateDate2Fld() const { return m_graduateDate2; }
    TField *DegreeFld() const { return m_degree; }
    TField *JobTitleFld() const { return m_jobTitle; }
    TField *Joindate1Fld() const { return m_joindate1; }
    TField *Joindate2Fld() const { return m_joindate2; }
    TField *BankIdFld() const { return m_bankId; }
    TField *YangBaoIdFld() const { return m_yangBaoId; }
    TField *YiBaoIdFld() const { return m_yiBaoId; }
    TField *DisyesFld() const { return m_disyes; }
    TField *DisMonthFld() const { return m_disMonth; }
    TField *DisDate1Fld() const { return m_disDate1; }
    TField *DisDate2Fld() const { return m_disDate2; }
    TField *DisTypeFld() const { return m_disType; }
    TField *DismarksFld() const { return m_dismarks; }
    TField *DismanFld() const { return m_disman; }
    TField *TryingFld() const { return m_trying; }
    TField *TryMonthFld() const { return m_tryMonth; }
    TField *ContractHintFld() const { return m_contractHint; }
    TField *CertHintFld() const { return m_certHint; }

private:
    TField *m_age1, *m_age2, *m_birthMonth, *m_birthDay, *m_deptId, *m_deptCode, *m_empId, *m_code, *m_name,
        *m_workAge1, *m_workAge2, *m_duty, *m_diploma, *m_sex, *m_folk, *m_tel, *m_school, *m_marry, *m_native,
        *m_idCode, *m_comeFrom, *m_employType, *m_party, *m_keyword, *m_milivice, *m_stature1, *m_stature2,
        *m_bloodtype, *m_religion, *m_graduateDate1, *m_graduateDate2, *m_degree, *m_jobTitle, *m_joindate1,
        *m_joindate2, *m_bankId, *m_yangBaoId, *m_yiBaoId, *m_disyes, *m_disMonth, *m_disDate1, *m_disDate2,
        *m_disType, *m_dismarks, *m_disman, *m_trying, *m_tryMonth, *m_contractHint, *m_certHint;
};
