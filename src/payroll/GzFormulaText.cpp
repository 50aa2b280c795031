#include "payroll/GzFormulaText.h"

QString TGzFormulaText::NumberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");   // never "-0"
    return QString::number(v, 'g', 15);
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
        return NumberText(v.toDouble());
    default: {
        const QString text = v.toString();
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    }
}

QString TGzFormulaText::ReplaceAll(const QString &text, const QString &token, const QString &value)
{
    if (token.isEmpty())
        return text;
    const bool negative = value.startsWith(QLatin1Char('-'));
    QString out;
    out.reserve(text.size() + value.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(token, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        bool afterMinus = false;
        if (negative) {
            qsizetype k = out.size() - 1;
            while (k >= 0 && out.at(k).isSpace())
                --k;
            afterMinus = k >= 0 && out.at(k) == QLatin1Char('-');
        }
        out += afterMinus ? QLatin1Char('(') + value + QLatin1Char(')') : value;
        from = at + token.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString TGzFormulaText::PerCent(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    bool quoted = false;   // a doubled quote inside a text closes and reopens it
    for (const QChar c : text) {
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
    for (const RGzFormulaTerm &t : earlier)
        s = ReplaceAll(s, t.Label, ValueText(t.Value));
    s = PerCent(s);
    s = ReplaceAll(s, QStringLiteral("[AgeOfWork]"),
                   row.AgeOfWork.isNull() || !row.AgeOfWork.isValid() ? QStringLiteral("0")
                                                                     : QString::number(row.AgeOfWork.toInt()));
    s = ReplaceAll(s, QStringLiteral("[YearX]"), QString::number(row.YearX));
    s = ReplaceAll(s, QStringLiteral("[MonthX]"), QString::number(row.MonthX));
    auto quoted = [](QString t) -> QString { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    s.replace(QStringLiteral("[Duty]"), quoted(row.Duty));
    s.replace(QStringLiteral("[EmployType]"), quoted(row.EmployType));
    s = ReplaceAll(s, QStringLiteral("[Jijian]"), ValueText(row.Jijian));
    return s;
}
