#pragma once
// The values of a salary sheet's references (GzFormulaRefs.h), loaded for a
// whole sheet at once:
//   - the year-to-date sums: for each item name, the employee's stored
//     values of every item of that name (number items of every account set)
//     on the sheets of the same year with an earlier month, and on the
//     sheets of the same month made before this one (a second payment in a
//     month); one grouped statement per sheet;
//   - the previous year's low-income switch of each employee
//     (gz_accountemp.LowIncomeLastYear);
//   - the account set's parameters valid for the sheet's month (GzParams.h);
//   - the months employed this year, from the join date frozen with the
//     row: from January, or from the month he joined when that is later.

#include "payroll/GzFormulaRefs.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>

class TgzYearToDate {
public:
    TgzYearToDate(int accountId, const QList<RGzFormulaRef> &refs);

    const QList<RGzFormulaRef> &Refs() const { return m_refs; }
    bool IsEmpty() const { return m_refs.isEmpty(); }

    // Forgets every sheet loaded.
    void Clear();
    // Loads the values of one sheet for the employees it has now.
    void LoadSheet(int monthId, int year, int month);
    // Whether the sheet was loaded with this employee in it.
    bool Loaded(int monthId, int empId) const;

    // The value of reference k for an employee's row of a sheet; null with
    // the reason in *why when there is none (an unknown item or parameter).
    QVariant Value(int k, int monthId, int empId, int year, int month, const QDate &joined, QString *why) const;

    // The months employed in a year up to a month: from January, or from the
    // month joined when that is later in the same year; none when he joined
    // after that month.
    static int MonthsEmployed(int year, int month, const QDate &joined);

private:
    struct Sheet {
        QSet<int> employees;
        QHash<int, QList<double>> sums;    // employee: one sum per item name
        QSet<int> lowIncome;
        QHash<QString, double> params;
    };
    struct SumItem {
        QString table;
        int fieldId = 0;
        int name = 0;      // index into m_sumNames
    };

    int m_accountId = 0;
    QList<RGzFormulaRef> m_refs;
    QStringList m_sumNames;       // item names summed
    QList<int> m_sumOfRef;        // per reference: its index in m_sumNames, or -1
    QList<SumItem> m_sumItems;
    QHash<int, Sheet> m_sheets;   // by sheet (gz_month.Id)
    bool m_wantsLowIncome = false;
    bool m_wantsParams = false;
};
