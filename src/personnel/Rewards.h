/*
 * Declares the rewards record, its filter and its register set. RReward holds one member per
 * column of the definition. TRewardWhere holds the search fields, with paired 1 and 2 fields
 * giving lower and upper date bounds. TRewardSet owns one filter and reads it in Search, while its
 * static Save, Remove and Fetch work by key without an open set.
 */
#pragma once
// Rewards and punishments of the employees.

#include "personnel/Registers.h"

struct RReward {
    // 0 marks a record not yet stored; Save then inserts it and writes the new key back here.
    int Id = 0;
    int EmpId = 0;
    QString EmpCode, EmpName, Title, Contents, Reasons;
    // Kept as QVariant so that an empty date stays null rather than becoming a default date.
    QVariant GrantDate, CancelDate;
    QString CancelReason, SanctionDept, Sanctionman, Notes;
};

class TRewardWhere : public TCustomWhere {
public:
    TRewardWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpCodeFld() const { return FieldByName(QStringLiteral("EmpCode")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *TitleFld() const { return FieldByName(QStringLiteral("Title")); }
    TField *ContentsFld() const { return FieldByName(QStringLiteral("Contents")); }
    TField *ReasonsFld() const { return FieldByName(QStringLiteral("Reasons")); }
    TField *GrantDate1Fld() const { return FieldByName(QStringLiteral("GrantDate1")); }
    TField *GrantDate2Fld() const { return FieldByName(QStringLiteral("GrantDate2")); }
    TField *CancelDate1Fld() const { return FieldByName(QStringLiteral("CancelDate1")); }
    TField *CancelDate2Fld() const { return FieldByName(QStringLiteral("CancelDate2")); }
    TField *CancelReasonFld() const { return FieldByName(QStringLiteral("CancelReason")); }
    TField *SanctionDeptFld() const { return FieldByName(QStringLiteral("SanctionDept")); }
    TField *SanctionmanFld() const { return FieldByName(QStringLiteral("Sanctionman")); }
    TField *NotesFld() const { return FieldByName(QStringLiteral("Notes")); }
};

class TRewardSet : public TRegisterSet<RReward> {
public:
    TRewardSet();
    static const TRegisterDef<RReward> &Def();
    // Points at the set's own filter; fill its fields before calling Search.
    TRewardWhere *Where() { return &m_where; }
    int Search();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }

    // Insert when Id is 0 (the new key written back), else update.  A
    // revocation dated before the grant is refused with a message.
    static bool Save(RReward &r, const RReward *read = nullptr);
    // Deletes inside a transaction and records the change history; the result is false unless
    // exactly one row was deleted.
    static bool Remove(int id) { return RemoveKey(Def(), id); }
    // id and direction go to FetchRow unchanged, and only the columns bound to RReward are read
    // back.
    static bool Fetch(int id, int direction, RReward &out) { return FetchRecord(Def(), id, direction, out); }

private:
    // One filter per set, kept alive for as long as the set is.
    TRewardWhere m_where;
};
