/*
 * Declares the record structs and the criteria and register classes for training organisations,
 * courses and participations. Each register set derives from TRegisterSet over its struct,
 * converts its current row to and from that struct through GetRecord and SetRecord, and owns a
 * criteria object reached through Where(). The static Save, Remove and Fetch members hand the
 * register's definition from Def() to the shared helpers SaveRecord, RemoveKey and FetchRecord, so
 * they work on a key or a struct without an open set. Pick lists of types and grades come from one
 * table column each through DistinctValues.
 */
#pragma once
// Training: organisations, the courses they offer, and the employees'
// participation in courses with their results.

#include "personnel/Registers.h"

struct RTrainOrgan {
    int OrganId = 0;
    QString Organization, Organtype, Tel, Fax, Website, Addr, Linkman, LinkmanTel, LinkmanEmail, Notes;
};
using RTrainOrgans = QList<RTrainOrgan>;

struct RTrainCourse {
    int CourseId = 0;
    QString CourseName, CourseType;
    int OrganId = 0;
    QString OrganName, ForDept, ForObject;
    // Dates, hours and cost are QVariant, which, unlike an int or QString, can also hold no value
    // at all.
    QVariant BeginDate, EndDate, CourseHours, CourseFund;
    QString CourseNotes;
};

struct RTrain {
    int TrnId = 0;
    int TrnEmpid = 0;
    // Besides the participation and course ids, the struct carries the employee's name, code and
    // department and the course's name, organisation, department, dates, hours and cost.
    QString TrnEmpname, TrnEmpcode, TrnEmpdept;
    int TrnCourseId = 0;
    QString TrnCourseName, TrnOrgan, CrsForDept;
    QVariant CrsBeginDate, CrsEndDate, CrsHours, CrsFund, TrnPoint;
    QString TrnGrade, TrnComment, TrnNotes;
    QVariant TrnLogdate;
};

// Fld converts the column name with fromLatin1, so the name passed must be plain ASCII to match a
// field.
class TTrainOrganWhere : public TCustomWhere {
public:
    TTrainOrganWhere();
    // One text per organisation column, by its name (Organization ... Notes).
    TField *Fld(const char *column) const { return FieldByName(QString::fromLatin1(column)); }
};

class TTrainOrganSet : public TRegisterSet<RTrainOrgan> {
public:
    TTrainOrganSet();
    static const TRegisterDef<RTrainOrgan> &Def();
    // Where() returns the member m_where, so the pointer stays valid only as long as this set
    // lives; the course and participation sets do the same.
    TTrainOrganWhere *Where() { return &m_where; }
    int Search();
    RTrainOrgan GetRecord() const { return AsData(); }
    void SetRecord(const RTrainOrgan &r) { SetAsData(r); }
    // Save and Remove are static: they need no open set, only the definition from Def(); read
    // defaults to null and is passed on to SaveRecord as given.
    static bool Save(RTrainOrgan &r, const RTrainOrgan *read = nullptr) { return SaveRecord(Def(), r, read); }
    bool SaveRow(RTrainOrgan &r);
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    // OrganTypes returns the distinct Organtype values of table TrainOrgans as the single QString
    // that DistinctValues yields; CourseTypes and Grades do the same for their own tables.
    static QString OrganTypes() { return DistinctValues(QStringLiteral("TrainOrgans"), QStringLiteral("Organtype")); }
    static RTrainOrgans AllOrgans();

private:
    TTrainOrganWhere m_where;
};

class TTrainCourseWhere : public TCustomWhere {
public:
    TTrainCourseWhere();
    TField *CourseNameFld() const { return FieldByName(QStringLiteral("CourseName")); }
    TField *CourseTypeFld() const { return FieldByName(QStringLiteral("CourseType")); }
    TField *ForDeptFld() const { return FieldByName(QStringLiteral("ForDept")); }
    TField *ForObjectFld() const { return FieldByName(QStringLiteral("ForObject")); }
    // These fields come in pairs suffixed 1 and 2 on one course column, as the cost pair below
    // does. Each accessor looks its field up by name on every call instead of keeping a pointer,
    // unlike TPostmoveWhere.
    TField *BeginDate1Fld() const { return FieldByName(QStringLiteral("BeginDate1")); }
    TField *BeginDate2Fld() const { return FieldByName(QStringLiteral("BeginDate2")); }
    TField *EndDate1Fld() const { return FieldByName(QStringLiteral("EndDate1")); }
    TField *EndDate2Fld() const { return FieldByName(QStringLiteral("EndDate2")); }
    TField *CourseHours1Fld() const { return FieldByName(QStringLiteral("CourseHours1")); }
    TField *CourseHours2Fld() const { return FieldByName(QStringLiteral("CourseHours2")); }
    // Cost bounds, compared with two decimals.
    TField *CourseFund1Fld() const { return FieldByName(QStringLiteral("CourseFund1")); }
    TField *CourseFund2Fld() const { return FieldByName(QStringLiteral("CourseFund2")); }
    TField *CourseNotesFld() const { return FieldByName(QStringLiteral("CourseNotes")); }
};

class TTrainCourseSet : public TRegisterSet<RTrainCourse> {
public:
    TTrainCourseSet();
    static const TRegisterDef<RTrainCourse> &Def();
    TTrainCourseWhere *Where() { return &m_where; }
    int Search();
    RTrainCourse GetRecord() const { return AsData(); }
    void SetRecord(const RTrainCourse &r) { SetAsData(r); }
    // Negative hours or cost, or an end before the start, are refused with
    // a message; the cost is kept to two decimals.
    static bool Save(RTrainCourse &r, const RTrainCourse *read = nullptr);
    bool SaveRow(RTrainCourse &r);
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    static QString CourseTypes() { return DistinctValues(QStringLiteral("TrainCourses"), QStringLiteral("CourseType")); }

private:
    TTrainCourseWhere m_where;
};

class TTrainWhere : public TCustomWhere {
public:
    TTrainWhere();
    TField *TrnIdFld() const { return FieldByName(QStringLiteral("TrnId")); }
    TField *TrnEmpnameFld() const { return FieldByName(QStringLiteral("TrnEmpname")); }
    TField *TrnEmpidFld() const { return FieldByName(QStringLiteral("TrnEmpid")); }
    TField *TrnEmpdeptFld() const { return FieldByName(QStringLiteral("TrnEmpdept")); }
    TField *TrnCourseFld() const { return FieldByName(QStringLiteral("TrnCourse")); }
    TField *TrnOrganFld() const { return FieldByName(QStringLiteral("TrnOrgan")); }
    TField *TrnPoint1Fld() const { return FieldByName(QStringLiteral("TrnPoint1")); }
    TField *TrnPoint2Fld() const { return FieldByName(QStringLiteral("TrnPoint2")); }
    TField *TrnGradeFld() const { return FieldByName(QStringLiteral("TrnGrade")); }
    TField *TrnCommentFld() const { return FieldByName(QStringLiteral("TrnComment")); }
    TField *TrnNotesFld() const { return FieldByName(QStringLiteral("TrnNotes")); }
    TField *TrnLogdate1Fld() const { return FieldByName(QStringLiteral("TrnLogdate1")); }
    TField *TrnLogdate2Fld() const { return FieldByName(QStringLiteral("TrnLogdate2")); }
};

class TTrainSet : public TRegisterSet<RTrain> {
public:
    TTrainSet();
    static const TRegisterDef<RTrain> &Def();
    TTrainWhere *Where() { return &m_where; }
    // Participations whose course exists, of employees with an employment
    // row, within the operator's department view.
    int Search();
    RTrain GetRecord() const { return AsData(); }
    void SetRecord(const RTrain &r) { SetAsData(r); }
    static bool Save(RTrain &r, const RTrain *read = nullptr) { return SaveRecord(Def(), r, read); }
    bool SaveRow(RTrain &r);
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    // Fetch passes id and direction unchanged to FetchRecord, which fills out from the row it
    // finds; of the three registers, only participations offer it.
    static bool Fetch(int id, int direction, RTrain &out) { return FetchRecord(Def(), id, direction, out); }
    static QString Grades() { return DistinctValues(QStringLiteral("Trains"), QStringLiteral("TrnGrade")); }
    // Lists that one participation and prints it with report group 25.
    static void PrintTrain(int trnId);

private:
    TTrainWhere m_where;
};
