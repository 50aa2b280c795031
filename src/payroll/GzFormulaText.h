#pragma once
// The text of a salary formula before it is read: earlier items' names and
// the bracket variables are replaced by the row's values.
//   0. the references of GzFormulaRefs.h by their values (as numbers; one
//      without a value stays as written), then the tax functions' names;
//   1. every earlier item (lower position in the calculation order), in that
//      order: each occurrence of its label (case-sensitive, plain text) by
//      its value; an empty value is "0", a number is written in its shortest
//      form with up to 15 significant digits and "." as decimal point, a
//      text is inserted as it stands;
//   2. "%" outside quoted texts by "/100" (a per cent belongs to a number;
//      inside a text, as in a LIKE pattern, it stays);
//   3. "[AgeOfWork]" ("0" when empty), "[YearX]", "[MonthX]";
//   4. "[Duty]" and "[EmployType]" as quoted texts (quotes doubled);
//   5. "[Jijian]" ("0" when empty).
// A value starting with "-" that follows a minus is put in parentheses, so
// that "A-B" with B = -50 reads "A-(-50)" and never "A--50".

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

struct RGzFormulaTerm {
    QString Label;
    QVariant Value;   // double, text or null
};

struct RGzFormulaRow {
    QVariant AgeOfWork;   // integer or null
    int YearX = 0;
    int MonthX = 0;
    QString Duty;
    QString EmployType;
    QVariant Jijian;      // double or null
    // The references (GzFormulaRefs.h): Label is the text as written, Value
    // a number, or invalid when it has none.
    QList<RGzFormulaTerm> Refs;
};

class TGzFormulaText {
public:
    TGzFormulaText() = delete;

    static QString Substitute(const QString &formula, const QList<RGzFormulaTerm> &earlier, const RGzFormulaRow &row);
    // Shortest form with up to 15 significant digits ("2.1", "666.08", "3").
    static QString NumberText(double v);
    // The number NumberText(v) reads back as (v itself for every value
    // with up to 15 significant digits).
    static double SubstitutedNumber(double v);
    // A value as it is substituted: "0" when empty.
    static QString ValueText(const QVariant &v);
    // Every occurrence of token in text by value, with the minus rule above.
    static QString ReplaceAll(const QString &text, const QString &token, const QString &value);
    // Every occurrence of token by what valueFor gives for the text written
    // before it (earlier replacements included).
    static QString ReplaceEach(const QString &text, const QString &token,
                               const std::function<QString(const QString &before)> &valueFor);
    // The last character of a text that is not blank (null when none).
    static QChar LastNonBlank(const QString &text);
    // Step 2: every "%" that stands outside a quoted text by "/100".
    static QString PerCent(const QString &text);
};
