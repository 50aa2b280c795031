#pragma once
// The words of a salary formula that are read before the items' names are
// replaced (GzFormulaText.h), so that no item name can break them:
//   - the tax functions "个税累计(x)" and "年终奖个税(x)" (GzTax.h), written
//     with the names the reader knows (tax_cumulative, tax_annual_bonus);
//   - the values of a row beyond its own items:
//       "[累计:<项目名称>]"  the item's sum over the employee's earlier sheets
//                            of the same year (every account set, by name);
//       "[任职月数]"         the months employed here this year up to the
//                            sheet's month;
//       "[上年六万以下]"     1 when his previous year's income here did not
//                            exceed 60,000, else 0;
//       "[参数:<参数名称>]"  the account set's payroll parameter valid for
//                            the sheet's month (GzParams.h).
// A full-width colon "：" reads as ":".  An item name that occurs inside
// one of these words (or the older bracket variables) is refused when the
// item is saved.

#include <QList>
#include <QString>
#include <QStringList>

struct RGzFormulaRef {
    enum Kind { YearToDate, MonthsEmployed, LowIncomeLastYear, Param };
    Kind kind = YearToDate;
    QString name;    // the item or parameter name; empty for the others
    QString token;   // the text as written in the formula

    bool operator==(const RGzFormulaRef &o) const { return kind == o.kind && name == o.name && token == o.token; }
};

class TGzFormulaRefs {
public:
    TGzFormulaRefs() = delete;

    // The references of a formula, each once, in the order first written.
    static QList<RGzFormulaRef> Find(const QString &formula);
    // Every tax function's name written as the reader knows it.
    static QString ResolveFunctions(const QString &formula);
    // A function's name as the operator writes it (the name itself when it
    // is no tax function).
    static QString WrittenName(const QString &name);
    // The words an item name must not occur in.
    static const QStringList &ReservedWords();
    // The reserved word the label occurs in (empty when none).
    static QString ClashOf(const QString &label);

    static QString MonthsEmployedToken() { return QStringLiteral("[任职月数]"); }
    static QString LowIncomeToken() { return QStringLiteral("[上年六万以下]"); }
};
