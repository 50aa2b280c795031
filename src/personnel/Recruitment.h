#pragma once
// Recruitment: open positions and the applications with their interview
// and review, at most one application per person (keyed by the person).

#include "personnel/EmployeeRecords.h"
#include "personnel/Registers.h"

struct RZpjob {
    int Id = 0;
    QString JobName, Requirement, InviteWay, ForDept;
    int Amount = 0;
    QVariant Confirmday, Beginday, Enday;
    QString Notes;
};

struct RZpapply {
    int Id = 0;   // the person's key once the application is stored
    int EmpId = 0;
    QString EmpName, EmpCode;
    int JobId = 0;
    QString JobName;
    QVariant Faceday;
    QString Faceman, FaceContent, FaceResult, Checkman;
    QVariant Checkday;
    QString CheckWords, Notes;
};

class TZpjobWhere : public TCustomWhere {
public:
    TZpjobWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *JobNameFld() const { return FieldByName(QStringLiteral("JobName")); }
    TField *RequirementFld() const { return FieldByName(QStringLiteral("Requirement")); }
    TField *InviteWayFld() const { return FieldByName(QStringLiteral("InviteWay")); }
    TField *ForDeptFld() const { return FieldByName(QStringLiteral("ForDept")); }
    // Bounds of the number wanted; 0 is no bound.
    TField *Amount1Fld() const { return FieldByName(QStringLiteral("Amount1")); }
    TField *Amount2Fld() const { return FieldByName(QStringLiteral("Amount2")); }
    TField *Confirmday1Fld() const { return FieldByName(QStringLiteral("Confirmday1")); }
    TField *Confirmday2Fld() const { return FieldByName(QStringLiteral("Confirmday2")); }
    TField *Beginday1Fld() const { return FieldByName(QStringLiteral("Beginday1")); }
    TField *Beginday2Fld() const { return FieldByName(QStringLiteral("Beginday2")); }
    TField *Enday1Fld() const { return FieldByName(QStringLiteral("Enday1")); }
    TField *Enday2Fld() const { return FieldByName(QStringLiteral("Enday2")); }
    TField *NotesFld() const { return FieldByName(QStringLiteral("Notes")); }
};

class TZpjobSet : public TRegisterSet<RZpjob> {
public:
    TZpjobSet();
    static const TRegisterDef<RZpjob> &Def();
    TZpjobWhere *Where() { return &m_where; }
    int Search();
    RZpjob GetRecord() const { return AsData(); }
    void SetRecord(const RZpjob &r) { SetAsData(r); }
    // A negative number wanted or a recruitment ending before it begins is
    // refused with a message.
    static bool Save(RZpjob &r, const RZpjob *read = nullptr);
    // Save, then the record into the cached rows.
    bool SaveRow(RZpjob &r);
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    static QString InviteWays() { return DistinctValues(QStringLiteral("Zpjobs"), QStringLiteral("InviteWay")); }

private:
    TZpjobWhere m_where;
};

class TZpapplyWhere : public TCustomWhere {
public:
    TZpapplyWhere();
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *JobIdFld() const { return FieldByName(QStringLiteral("JobId")); }
    TField *JobNameFld() const { return FieldByName(QStringLiteral("JobName")); }
    TField *Faceday1Fld() const { return FieldByName(QStringLiteral("Faceday1")); }
    TField *Faceday2Fld() const { return FieldByName(QStringLiteral("Faceday2")); }
    TField *FacemanFld() const { return FieldByName(QStringLiteral("Faceman")); }
    TField *FaceContentFld() const { return FieldByName(QStringLiteral("FaceContent")); }
    TField *FaceResultFld() const { return FieldByName(QStringLiteral("FaceResult")); }
    TField *CheckmanFld() const { return FieldByName(QStringLiteral("Checkman")); }
    TField *Checkday1Fld() const { return FieldByName(QStringLiteral("Checkday1")); }
    TField *Checkday2Fld() const { return FieldByName(QStringLiteral("Checkday2")); }
    TField *CheckWordsFld() const { return FieldByName(QStringLiteral("CheckWords")); }
    TField *NotesFld() const { return FieldByName(QStringLiteral("Notes")); }
    TField *JoinedFld() const { return FieldByName(QStringLiteral("Joined")); }   // no condition
};

class TZpapplySet : public TRegisterSet<RZpapply> {
public:
    TZpapplySet();
    static const TRegisterDef<RZpapply> &Def();
    TZpapplyWhere *Where() { return &m_where; }
    // Only applications whose position exists and whose candidate has an
    // employment row.
    int Search();
    RZpapply GetRecord() const;
    void SetRecord(const RZpapply &r) { SetAsData(r); }
    // Updates the person's application, or inserts it when he has none; on
    // success Id becomes EmpId.  Given the stored application as this
    // window read it (read, with its Id), only what was changed since is
    // written, over what other workstations stored meanwhile (RowMerge); an
    // application deleted meanwhile is reported and not stored again.
    static bool SaveApplication(RZpapply &r, const RZpapply *read = nullptr);
    static bool ReadApplication(const REmployee &employee, RZpapply &out);
    static bool RemoveApplication(const RZpapply &r);

private:
    TZpapplyWhere m_where;
};
