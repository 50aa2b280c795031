#pragma once
// Vacations (leave) of the employees, with the number of days between the
// first and the last day.

#include "personnel/Registers.h"

struct RVacation {
    int Id = 0;
    int EmpId = 0;
    QString EmpCode, EmpName;
    QVariant Appdate;
    QString Typ;
    QVariant Bgndate, Endate;
    QString Sanctionman, Remarks;
    QVariant Termdate;
};

class TVacationWhere : public TCustomWhere {
public:
    TVacationWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpCodeFld() const { return FieldByName(QStringLiteral("EmpCode")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *TypFld() const { return FieldByName(QStringLiteral("Typ")); }
    TField *Bgndate1Fld() const { return FieldByName(QStringLiteral("Bgndate1")); }
    TField *Bgndate2Fld() const { return FieldByName(QStringLiteral("Bgndate2")); }
    TField *Endate1Fld() const { return FieldByName(QStringLiteral("Endate1")); }
    TField *Endate2Fld() const { return FieldByName(QStringLiteral("Endate2")); }
    TField *SanctionmanFld() const { return FieldByName(QStringLiteral("Sanctionman")); }
    TField *RemarksFld() const { return FieldByName(QStringLiteral("Remarks")); }
};

class TVacationSet : public TRegisterSet<RVacation> {
public:
    TVacationSet();
    static const TRegisterDef<RVacation> &Def();
    TVacationWhere *Where() { return &m_where; }
    // Vadays: the day boundaries from the first to the last day (1 to 3 May
    // is 2, a one-day leave 0).
    int Search();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *TypFld() const { return FieldByName(QStringLiteral("Typ")); }
    TField *BgndateFld() const { return FieldByName(QStringLiteral("Bgndate")); }
    TField *EndateFld() const { return FieldByName(QStringLiteral("Endate")); }
    TField *SanctionmanFld() const { return FieldByName(QStringLiteral("Sanctionman")); }
    TField *RemarksFld() const { return FieldByName(QStringLiteral("Remarks")); }

    // Insert when Id is 0 (the new key written back), else update.  A leave
    // ending before it begins is refused with a message.
    static bool Save(RVacation &r, const RVacation *read = nullptr);
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    static bool Fetch(int id, int direction, RVacation &out) { return FetchRecord(Def(), id, direction, out); }

private:
    TVacationWhere m_where;
};
