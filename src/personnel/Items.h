#pragma once
// Items the company hands out (tools, equipment, work clothes) and their
// issues to employees or departments, with returns and a reminder date.
// The quantity available is shown with the item and never written.

#include "personnel/Registers.h"

struct RTool {
    int Id = 0;
    QString Cata, Code, Name, Partno, Unitx;
    QVariant Price, QtyTotal, QtyFree;
    QString Notes;
};

struct RTooluse {
    int Id = 0;
    QVariant Bizdate;
    int ToolId = 0;
    QString ToolName, ToolPartno;
    QVariant EmpId;
    QString EmpName;
    QVariant DeptId;
    QString DeptName;
    double Qty = 0;
    bool Retmust = false;
    double QtyReturn = 0;
    QVariant Hintdate;
    QString Notes, Billman;
    QVariant BillTime;
};

class TToolWhere : public TCustomWhere {
public:
    TToolWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *KeywordFld() const { return FieldByName(QStringLiteral("Keyword")); }
};

class TToolSet : public TRegisterSet<RTool> {
public:
    TToolSet();
    static const TRegisterDef<RTool> &Def();
    TToolWhere *Where() { return &m_where; }
    int Search();
    RTool GetRecord() const { return AsData(); }
    void SetRecord(const RTool &r) { SetAsData(r); }
    // A negative price or quantity is refused with a message.
    static bool Save(RTool &r, const RTool *read = nullptr);
    static bool Remove(int id) { return RemoveKey(Def(), id); }

private:
    TToolWhere m_where;
};

// Return states of the issue filter.
enum TRetFlag { rfNotReturned = 0, rfReturned = 1, rfMustReturn = 2, rfNoReturn = 3 };
// Reminder weeks of the issue filter.
enum THintFlag { hfThisWeek = 0, hfNextWeek = 1 };

class TTooluseWhere : public TCustomWhere {
public:
    TTooluseWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *Bizdate1Fld() const { return FieldByName(QStringLiteral("Bizdate1")); }
    TField *Bizdate2Fld() const { return FieldByName(QStringLiteral("Bizdate2")); }
    TField *ToolIdFld() const { return FieldByName(QStringLiteral("ToolId")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *DeptIdFld() const { return FieldByName(QStringLiteral("DeptId")); }
    TField *Hintdate1Fld() const { return FieldByName(QStringLiteral("Hintdate1")); }
    TField *Hintdate2Fld() const { return FieldByName(QStringLiteral("Hintdate2")); }
    TField *RetFlagFld() const { return FieldByName(QStringLiteral("RetFlag")); }
    TField *HintFlagFld() const { return FieldByName(QStringLiteral("HintFlag")); }
};

class TTooluseSet : public TRegisterSet<RTooluse> {
public:
    TTooluseSet();
    static const TRegisterDef<RTooluse> &Def();
    TTooluseWhere *Where() { return &m_where; }
    int Search();
    RTooluse GetRecord() const { return AsData(); }
    void SetRecord(const RTooluse &r) { SetAsData(r); }
    // A negative quantity issued or returned is refused with a message.
    static bool Save(RTooluse &r, const RTooluse *read = nullptr);
    static bool Remove(int id) { return RemoveKey(Def(), id); }

private:
    TTooluseWhere m_where;
};
