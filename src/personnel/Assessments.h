/*
 * Declares the assessment record, the search form whose fields feed TTestSet::Search, and the list
 * that opens results and reaches the stored rows through the shared definition in Def.
 */
#pragma once
// Assessments of the employees: kind, period, score and grade.

#include "personnel/Registers.h"

struct RTest {
    int Id = 0;
    int EmpId = 0;
    QString EmpCode, EmpName, TesType, TesTerm;
    // A QVariant, so it can hold no date at all.
    QVariant Testday;
    // A float column, while the search bounds in TTestWhere are integer fields.
    double Tesmark = 0;
    QString Tesgrade, TesOpinion, Tesman, Tesnote;
};

class TTestWhere : public TCustomWhere {
public:
    TTestWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpCodeFld() const { return FieldByName(QStringLiteral("EmpCode")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *TesTypeFld() const { return FieldByName(QStringLiteral("TesType")); }   // no condition
    TField *TesTermFld() const { return FieldByName(QStringLiteral("TesTerm")); }
    TField *Testday1Fld() const { return FieldByName(QStringLiteral("Testday1")); }
    TField *Testday2Fld() const { return FieldByName(QStringLiteral("Testday2")); }
    // Whole-number score bounds; 0 is a bound too.
    TField *Tesmark1Fld() const { return FieldByName(QStringLiteral("Tesmark1")); }
    TField *Tesmark2Fld() const { return FieldByName(QStringLiteral("Tesmark2")); }
    TField *TesgradeFld() const { return FieldByName(QStringLiteral("Tesgrade")); }
    TField *TesOpinionFld() const { return FieldByName(QStringLiteral("TesOpinion")); }
    TField *TesmanFld() const { return FieldByName(QStringLiteral("Tesman")); }
    TField *TesnoteFld() const { return FieldByName(QStringLiteral("Tesnote")); }
};

class TTestSet : public TRegisterSet<RTest> {
public:
    TTestSet();
    static const TRegisterDef<RTest> &Def();
    TTestWhere *Where() { return &m_where; }
    // Only assessments of employees with an employment row are listed.
    int Search();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }

    // read is the record as the editor read it, or null. All three statics go through Def(), so
    // they need no open list.
    static bool Save(RTest &r, const RTest *read = nullptr) { return SaveRecord(Def(), r, read); }
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    static bool Fetch(int id, int direction, RTest &out) { return FetchRecord(Def(), id, direction, out); }

private:
    // The search form; Search reads its fields each time it runs.
    TTestWhere m_where;
};
