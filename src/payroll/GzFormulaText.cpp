/*
 * Builds the plain text the formula reader parses by textual replacement in a fixed order.
 * NumberText and ValueText fix how values are written. ReplaceAll adds the minus rule on top of
 * ReplaceEach, whose callback sees the output built so far. PerCent tracks quotes with one flag.
 */
#include "payroll/GzFormulaText.h"

#include "payroll/GzFormulaRefs.h"

#include <cmath>

QString TGzFormulaText::NumberText(double v)
{
    // -0.0 compares equal to 0, so it is caught here too.
    if (v == 0)
        return QStringLiteral("0");   // never "-0"
    return QString::number(v, 'g', 15);
}

double TGzFormulaText::SubstitutedNumber(double v)
{
    if (v == 0)
        return 0.0;
    // v is the double nearest to k/10^d with |k| < 10^15: that decimal is
    // what NumberText writes, and it reads back as v.
    static const double scale[] = {1, 10, 100, 1000, 10000};
    for (const double s : scale) {
        // For 666.08 at s = 100, k = 66608 and 66608/100 == 666.08, so v returns unchanged.
        const double k = std::nearbyint(v * s);
        if (std::fabs(k) < 1e15 && k / s == v)
            return v;
    }
    // Reached when no scale fits; NaN and infinity fail every test above.
    if (!std::isfinite(v))
        return v;
    // 0.1+0.2 fits no scale, writes "0.3", and reads back as 0.3.
    return NumberText(v).toDouble();
}

QString TGzFormulaText::ValueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers go through NumberText too, so 3 prints "3" and large ones use at most 15
        // significant digits.
        return NumberText(v.toDouble());
    default: {
        const QString text = v.toString();
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    }
}

QChar TGzFormulaText::LastNonBlank(const QString &text)
{
    qsizetype k = text.size() - 1;
    // Trailing blanks are skipped, so "A - " still ends in "-".
    while (k >= 0 && text.at(k).isSpace())
        --k;
    return k >= 0 ? text.at(k) : QChar();
}

QString TGzFormulaText::ReplaceEach(const QString &text, const QString &token,
                                    const std::function<QString(const QString &before)> &valueFor)
{
    if (token.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(token, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        // out holds everything before this occurrence, including earlier replacements, and that is
        // what the callback inspects.
        out += valueFor(out);
        // Search resumes in the source text, so a value that contains the token is not replaced
        // again.
        from = at + token.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString TGzFormulaText::ReplaceAll(const QString &text, const QString &token, const QString &value)
{
    const bool negative = value.startsWith(QLatin1Char('-'));
    const QString wrapped = QLatin1Char('(') + value + QLatin1Char(')');
    return ReplaceEach(text, token, [&](const QString &before) {
        // "A-B" with B = "-50" gives "A-(-50)"; "A+B" gives "A+-50".
        return negative && LastNonBlank(before) == QLatin1Char('-') ? wrapped : value;
    });
}

QString TGzFormulaText::PerCent(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    bool quoted = false;   // a doubled quote inside a text closes and reopens it
    for (const QChar c : text) {
        // A doubled quote flips the flag twice, leaving it as it was. In "5%*'x%'", the first "%"
        // becomes "/100" and the second stays.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('%') && !quoted)
            out += QStringLiteral("/100");
        else
            out += c;
    }
    return out;
}

QString TGzFormulaText::Substitute(const QString &formula, const QList<RGzFormulaTerm> &earlier,
                                   const RGzFormulaRow &row)
{
    QString s = formula;
    // References go first, before item labels could alter their brackets. One without a value
    // stays as written.
    for (const RGzFormulaTerm &t : row.Refs) {
        if (t.Value.isValid())
            s = ReplaceAll(s, t.Label, ValueText(t.Value));
    }
    s = TGzFormulaRefs::ResolveFunctions(s);
    for (const RGzFormulaTerm &t : earlier)
        s = ReplaceAll(s, t.Label, ValueText(t.Value));
    // This runs after values are in place, so a "%" brought in by a value outside quotes is
    // converted too.
    s = PerCent(s);
    s = ReplaceAll(s, QStringLiteral("[AgeOfWork]"),
                   row.AgeOfWork.isNull() || !row.AgeOfWork.isValid() ? QStringLiteral("0")
                                                                     : QString::number(row.AgeOfWork.toInt()));
    s = ReplaceAll(s, QStringLiteral("[YearX]"), QString::number(row.YearX));
    s = ReplaceAll(s, QStringLiteral("[MonthX]"), QString::number(row.MonthX));
    // "O'Brien" becomes "'O''Brien'".
    auto quoted = [](QString t) -> QString { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    s.replace(QStringLiteral("[Duty]"), quoted(row.Duty));
    s.replace(QStringLiteral("[EmployType]"), quoted(row.EmployType));
    s = ReplaceAll(s, QStringLiteral("[Jijian]"), ValueText(row.Jijian));
    return s;
}
