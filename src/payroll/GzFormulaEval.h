#pragma once
// Works out a parsed formula in the program: the salary calculation.  The
// tests check it against both engines, through SQL generated from the same
// tree, on many random formulas.

#include "payroll/GzFormula.h"

#include <QString>

struct TFxValue {
    TFxType type = TFxType::Null;
    bool null = true;
    double number = 0;
    QString text;
    bool boolean = false;

    static TFxValue Null(TFxType t) { TFxValue v; v.type = t; return v; }
    static TFxValue Number(double d) { TFxValue v; v.type = TFxType::Number; v.null = false; v.number = d; return v; }
    static TFxValue Text(const QString &s) { TFxValue v; v.type = TFxType::Text; v.null = false; v.text = s; return v; }
    static TFxValue Bool(bool b) { TFxValue v; v.type = TFxType::Bool; v.null = false; v.boolean = b; return v; }
};

// What the slots of a template (TGzFormula::ParseTemplate) stand for in one
// evaluation, as they would have been substituted into the text: numbers
// (empty as 0, to 15 significant digits) and, for text slots, texts.
struct TFxSlots {
    const double *numbers = nullptr;
    const QString *texts = nullptr;
    const bool *isText = nullptr;
};

class TGzFormulaEval {
public:
    // The value of the formula; a condition comes back as the number 1 or 0
    // (or null), as from the database.
    static TFxValue Evaluate(const TGzFormula &formula);
    static TFxValue Evaluate(const TGzFormula &formula, const TFxSlots &slots);
    // A quoted text of a template with its markers replaced.
    static QString ExpandTemplate(const QString &text, const TFxSlots &slots);

    // The embedded engine's round(v) (no decimals), which the server's SQL
    // imitates: half away from zero, whole numbers beyond 2^52 unchanged.
    static double RoundHalfAway(double v);
    // LIKE with % and _, ASCII letters in either case, no escape character.
    static bool Like(const QString &text, const QString &pattern);
    // power(a, b): false (null) at 0 to a negative power and for a negative
    // base with a broken exponent.
    static bool Power(double a, double b, double *result);
    // mod(a, b) = a - b*trunc(a/b); false (null) for b = 0.
    static bool Mod(double a, double b, double *result);
    // A count or position: rounded down, kept within +-10^9.
    static qint64 IntArg(double v);
    // mid(t, start[, length]) and right(t, count), counting characters.
    static QString Mid(const QString &text, qint64 start, const qint64 *length);
    static QString Right(const QString &text, qint64 count);
};
