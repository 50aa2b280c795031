#pragma once
// Employees: personal data (employee) with employment data (empjoin), the
// query of the employee list inside the operator's view rights, and the
// saves and deletes of one employee.  Leaving, return and the hire columns
// are written by the movement operations (EmployeeMoves.cpp).

#include "data/Errors.h"
#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"
#include "personnel/EmployeeWhere.h"

#include <QHash>

#include <functional>

class TConditions;

// The text of the editor when a save did not succeed (duplicate code among
// the possible reasons).
inline const QString kEmployeeNotSavedText = QStringLiteral("\r\n对不起, 保存不成功! 记录不存在或编号重复等原因.");
inline const QString kNoValidFlagText = QStringLiteral("保存失败, 没有返回有效标志");
inline const QString kNotDeletedText = QStringLiteral("没有返回成功删除的标志,记录可能已被其他用户删除.");

class TEmployeeSet : public TRecordSet {
public:
    TEmployeeSet();
    ~TEmployeeSet() override;

    TEmployeeWhere *Where() { return &m_where; }

    // Builds the statement from Where and the view rights; returns the
    // record count.
    int Search();
    // The number of rows Search would give, counted by the database.
    int Count();

    // The current row.  Read: DutyDate, the payroll fields and the account
    // stay empty.  Write: copies the record into the current cached row
    // (posting it when the row was not being edited).
    REmployee AsEmployee() const;
    void SetAsEmployee(const REmployee &r);
    // The current row with its leaving, probation, images and photograph.
    REmployees AsEmployees() const;

    // ---- Class-level operations -------------------------------------------
    // One employee with his post date, regular-employee date and payroll
    // account set, without view restriction; true when exactly one row was
    // found.
    static bool ReadEmployee(int id, REmployee &r);
    // Personal data, code, join date, department, post and post date, and the
    // regular-employee date, in one transaction.  A new employee (Id 0) gets
    // his key written back after the commit.  False after a failure, shown
    // as "保存失败, 没有返回有效标志" or the database error; a duplicate code is
    // not shown here (the caller reports kEmployeeNotSavedText).
    static bool SaveEmployee(REmployee &r);
    // The same without messages: throws EError (EDbError for database
    // errors, EDuplicateCode for a code already in use).  Joins an enclosing
    // transaction.  alsoWrite, when given, writes further columns of the
    // stored employee (his key passed) before the history of the save is
    // taken, so that they are recorded with the rest.
    static void StoreEmployee(REmployee &r, const std::function<void(int id)> &alsoWrite = {});
    static bool SaveExtraFields(const REmployee &r);
    static bool SaveOtherInfo(const REmployee &r);
    // The pay columns of the employee's employment row (inserted when he
    // has none).  Given the row as the window read it (read), only what was
    // changed since is written, over what other workstations stored
    // meanwhile (RowMerge); a row deleted meanwhile is reported and not
    // stored again.
    static bool SaveSalaryInfo(REmpjoin &r, const REmpjoin *read = nullptr);
    // Deletes the employee with every record that belongs to him (right 10).
    static bool DeleteEmployee(int id);
    // This (0), the next (1) or the previous (2) employee within the view
    // rights; true when found.
    static bool FetchEmployee(int id, int direction, REmployees &out);

    // A key for a new employee: above every key ever handed out, also of
    // employees deleted since.  Call inside the inserting transaction.
    static int NewEmployeeKey();

    // The names the change history gives the columns of an employee's rows
    // (employee, empjoin, emptrials): the captions of this data set's
    // fields, the configurable ones as currently set; a column without a
    // field keeps its name.  Keys are lower-case column names.
    static QHash<QString, QString> HistoryCaptions();

    // ---- Movements (EmployeeMoves.cpp) -------------------------------------
    // Edits of stored rows given the row as the window read it (read) write
    // only what was changed since, over what other workstations stored
    // meanwhile (RowMerge): their changes to other fields reach r, where
    // both changed a field the clerk chooses, and a row deleted meanwhile is
    // reported and not stored again.  Without read the row is written whole.
    //
    // A new leaving (JoutId 0) or an edit of one (right 22).  A new leaving
    // and the employee's link to it are stored together or not at all; the
    // new key goes into JoutId.
    static bool SaveLeaving(REmpback &r, const REmpback *read = nullptr);
    // Deletes the employee's current leaving and puts him back in service
    // (right 23); nothing changes unless both writes hit one row.
    static bool CancelLeaving(const REmpback &r);
    // A new return (BackId < 1) for the employee's current leaving, or an
    // edit of one.  After a new return BackId is the leaving's key.
    static bool SaveReturn(REmpback &r, const REmpback *read = nullptr);
    // The hire columns of the employee's employment row (inserted when he
    // has none).
    static bool SaveHireInfo(REmpjoin &r, const REmpjoin *read = nullptr);

    TField *IdFld() const { return m_id; }
    TField *JoutIdFld() const { return m_joutId; }
    TField *CodeFld() const { return m_code; }
    TField *DutyDeptCodeFld() const { return m_dutyDeptCode; }
    TField *DutyDeptNameFld() const { return m_dutyDeptName; }
    TField *DutyNameFld() const { return m_dutyName; }
    TField *BankIdFld() const { return m_bankId; }
    TField *YangBaoIdFld() const { return m_yangBaoId; }
    TField *YiBaoIdFld() const { return m_yiBaoId; }
    TField *JoindateFld() const { return m_joindate; }
    TField *EmployTypeFld() const { return m_employType; }
    TField *ComeFromFld() const { return m_comeFrom; }
    TField *SFld(int i) const { return m_s[i - 1]; }
    TField *FFld(int i) const { return m_f[i - 1]; }
    TField *DFld(int i) const { return m_d[i - 1]; }
    TField *CompellationFld() const { return m_name; }
    TField *NickNameFld() const { return m_nickName; }
    TField *SexFld() const { return m_sex; }
    TField *BirthPlaceFld() const { return m_birthPlace; }
    TField *BirthdayFld() const { return m_birthday; }
    TField *NativeFld() const { return m_native; }
    TField *HukouFld() const { return m_hukou; }
    TField *AddressFld() const { return m_address; }
    TField *MiliviceFld() const { return m_milivice; }
    TField *IsMryFld() const { return m_isMry; }
    TField *StatureFld() const { return m_stature; }
    TField *BloodtypeFld() const { return m_bloodtype; }
    TField *ReligionFld() const { return m_religion; }
    TField *FolkFld() const { return m_folk; }
    TField *DiplomaFld() const { return m_diploma; }
    TField *DegreeFld() const { return m_degree; }
    TField *PartyFld() const { return m_party; }
    TField *JobTitleFld() const { return m_jobTitle; }
    TField *IdCodeFld() const { return m_idCode; }
    TField *AgeFld() const { return m_age; }
    TField *AgeOfWorkFld() const { return m_ageOfWork; }
    TField *TelFld() const { return m_tel; }
    TField *SchoolFld() const { return m_school; }
    TField *GraduateDateFld() const { return m_graduateDate; }
    TField *MajorFld() const { return m_specialty; }
    TField *BiographyFld() const { return m_biography; }
    TField *SocialRelationFld() const { return m_socialRelation; }
    TField *RewardsFld() const { return m_rewards; }
    TField *TechtitlesFld() const { return m_techtitles; }
    TField *TrainingFld() const { return m_training; }
    TField *OtherNoteFld() const { return m_otherNote; }
    TField *DeptIdFld() const { return m_deptId; }
    TField *TryIdFld() const { return m_tryId; }
    TField *TryJobFld() const { return m_tryJob; }
    TField *TryDate1Fld() const { return m_tryDate1; }
    TField *TryDate2Fld() const { return m_tryDate2; }
    TField *TryWageFld() const { return m_tryWage; }
    TField *TryPlanFld() const { return m_tryPlan; }
    TField *TestDateFld() const { return m_testDate; }
    TField *TestmanFld() const { return m_testman; }
    TField *TryResultFld() const { return m_tryResult; }
    TField *DisDateFld() const { return m_disDate; }
    TField *DisTypeFld() const { return m_disType; }
    TField *DismarksFld() const { return m_dismarks; }
    TField *DismanFld() const { return m_disman; }

private:
    static bool saveOtherInfo(const REmployee &r);
    static bool saveSalaryInfo(const REmpjoin &r);
    void calcFields(TDataSet &ds);
    void addConditions(TConditions &c) const;

    TEmployeeWhere m_where;
    TField *m_id, *m_joutId, *m_name, *m_nickName, *m_sex, *m_birthPlace, *m_birthday, *m_native, *m_hukou,
        *m_address, *m_milivice, *m_isMry, *m_stature, *m_bloodtype, *m_religion, *m_folk, *m_diploma, *m_degree,
        *m_party, *m_jobTitle, *m_idCode, *m_age, *m_ageOfWork, *m_tel, *m_school, *m_graduateDate, *m_specialty,
        *m_biography, *m_socialRelation, *m_rewards, *m_techtitles, *m_training, *m_otherNote;
    TField *m_s[12];
    TField *m_f[3];
    TField *m_d[3];
    TField *m_code, *m_yangBaoId, *m_yiBaoId, *m_joindate, *m_employType, *m_comeFrom, *m_deptId, *m_dutyDeptCode,
        *m_dutyDeptName, *m_dutyName, *m_bankId, *m_disDate, *m_disType, *m_dismarks, *m_disman, *m_tryId, *m_tryJob,
        *m_tryDate1, *m_tryDate2, *m_tryWage, *m_tryPlan, *m_testDate, *m_testman, *m_tryResult;
    TField *m_birthYear, *m_joinYear;   // hidden: the years the ages are counted from
    int m_thisYear;
};

// A save refused because another employee already has the code.
class EDuplicateCode : public EError {
public:
    explicit EDuplicateCode(const QString &code)
        : EError(QStringLiteral("编号重复: %1").arg(code)), m_code(code) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};
