#pragma once
// Labour contracts, any number per employee, listed with the employee's
// personal data beside them (the contract register), with their validity
// categories and the reminder of contracts that expire soon.

#include "personnel/Registers.h"

struct RContract {
    int ContractId = 0;
    int EmpId = 0;
    QString EmpCode, EmpName, ContractNo, ContractName, ContractType;
    QVariant Signdate, Validate, Invalidate;   // no Invalidate: without fixed term
    QString Contractmarks;
};

class TContractWhere : public TCustomWhere {
public:
    TContractWhere();
    TField *IdFld() const { return FieldByName(QStringLiteral("Id")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpCodeFld() const { return FieldByName(QStringLiteral("EmpCode")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *ContractNoFld() const { return FieldByName(QStringLiteral("ContractNo")); }
    TField *ContractNameFld() const { return FieldByName(QStringLiteral("ContractName")); }
    TField *ContractTypeFld() const { return FieldByName(QStringLiteral("ContractType")); }
    TField *Signdate1Fld() const { return FieldByName(QStringLiteral("Signdate1")); }
    TField *Signdate2Fld() const { return FieldByName(QStringLiteral("Signdate2")); }
    TField *Validate1Fld() const { return FieldByName(QStringLiteral("Validate1")); }
    TField *Validate2Fld() const { return FieldByName(QStringLiteral("Validate2")); }
    TField *Invalidate1Fld() const { return FieldByName(QStringLiteral("Invalidate1")); }
    TField *Invalidate2Fld() const { return FieldByName(QStringLiteral("Invalidate2")); }
    TField *ContractmarksFld() const { return FieldByName(QStringLiteral("Contractmarks")); }
    // Contracts that stay valid for more than this many days from now.
    TField *ValidaysFld() const { return FieldByName(QStringLiteral("Validays")); }
    // "失效", "有效", "无固定期限", "本周到期", "下周到期" or "提醒"; any other
    // text is no condition.
    TField *InvalidHintFld() const { return FieldByName(QStringLiteral("InvalidHint")); }
    TField *KeywordFld() const { return FieldByName(QStringLiteral("Keyword")); }
};

class TContractSet : public TRegisterSet<RContract> {
public:
    TContractSet();
    static const TRegisterDef<RContract> &Def();
    TContractWhere *Where() { return &m_where; }

    int Search();
    TField *IdFld() const { return FieldByName(QStringLiteral("ContractId")); }
    TField *EmpIdFld() const { return FieldByName(QStringLiteral("EmpId")); }
    TField *EmpNameFld() const { return FieldByName(QStringLiteral("EmpName")); }
    TField *ContractNoFld() const { return FieldByName(QStringLiteral("ContractNo")); }
    TField *ContractNameFld() const { return FieldByName(QStringLiteral("ContractName")); }
    TField *ContractTypeFld() const { return FieldByName(QStringLiteral("ContractType")); }
    TField *SigndateFld() const { return FieldByName(QStringLiteral("Signdate")); }
    TField *ValidateFld() const { return FieldByName(QStringLiteral("Validate")); }
    TField *InvalidateFld() const { return FieldByName(QStringLiteral("Invalidate")); }
    TField *ContractmarksFld() const { return FieldByName(QStringLiteral("Contractmarks")); }

    // Insert when ContractId is 0 or less (the new key written back), else
    // update; true when one row was affected.  A contract whose last day lies
    // before its first is refused with a message.
    static bool Save(RContract &r, const RContract *read = nullptr);
    static bool Remove(int contractId);
    static bool Fetch(int contractId, int direction, RContract &out);
    static QString ContractNames();
    static QString ContractTypes();
    // |end - start| + 1 days; null without end (an empty start counts as
    // the zero date).
    static QVariant Validays(const QVariant &validate, const QVariant &invalidate);

private:
    TContractWhere m_where;
};

// The validity categories shared by contracts and certificates: the
// condition on the end-date column for one category text, "now" being the
// workstation's clock (bound, so that it is the same instant on both
// engines) and remindDays the reminder period.  False for a text that is no
// category.
// The reminder period stored under the key (0 when never set).
int RemindDays(int key);

bool AddValidityCondition(TConditions &c, const QString &endColumn, const QString &category,
                          const QStringList &texts, int remindDays);
