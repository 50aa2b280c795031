#pragma once
// Payroll parameters: named numbers of an account set (社保基数上限, 养老个人
// 比例, 减除费用 ...), each valid from a month on until a later row of the
// same name.  Formulas read the value valid for the sheet's month as
// "[参数:<名称>]".

#include "data/RecordSet.h"

#include <QHash>
#include <QString>

struct RgzParam {
    int Id = 0;
    int AcountId = 0;
    QString ParamName;
    double ParamValue = 0;
    int ValidYear = 0;
    int ValidMonth = 1;
    QString Note;
};

class TgzParamSet : public TQuerySet {
public:
    TgzParamSet();

    // The parameters of an account set by name, then by the month they are
    // valid from.
    void OpenByAccount(int accountId);
    RgzParam GetRecord() const;

    // Inserts (Id 0 or less) or updates one parameter, after checking it:
    // a name (no brackets or colons, at most 50 characters), a year from
    // 1900 to 9999 and a month from 1 to 12; one row per name and month.
    // The record takes its new Id; the open rows show the change.
    bool SaveParam(RgzParam &r);
    void DeleteParam(const RgzParam &r);

    // The value of every parameter of an account set valid in a month.
    static QHash<QString, double> ValuesFor(int accountId, int year, int month);

private:
    void writeRow(const RgzParam &r);

    TField *m_id;
    TField *m_account;
    TField *m_name;
    TField *m_value;
    TField *m_year;
    TField *m_month;
    TField *m_note;
};
