/*
 * Finds the bracket references of a formula's text with one pattern, keeping each distinct
 * spelling once and in first-written order. It also rewrites the tax functions' written names to
 * the reader's names (only where a call follows) and maps them back for display. It builds the
 * reserved-word list once and checks an item label against it.
 */
#include "payroll/GzFormulaRefs.h"

#include <QRegularExpression>

namespace {

struct FunctionName {
    const char16_t *written;
    const char *known;
};

const FunctionName functions[] = {
    {u"个税累计", "tax_cumulative"},
    {u"年终奖个税", "tax_annual_bonus"},
};

} // namespace

QList<RGzFormulaRef> TGzFormulaRefs::Find(const QString &formula)
{
    QList<RGzFormulaRef> refs;
    // Every reference begins with "[", so a formula without one skips the pattern.
    if (!formula.contains(QLatin1Char('[')))
        return refs;
    // Only the first alternative has groups: group 1 is the kind word and group 2 the name, which
    // may hold no bracket. Either colon matches.
    static const QRegularExpression re(QStringLiteral("\\[(累计|参数)[:：]([^\\[\\]]*)\\]|\\[任职月数\\]|\\[上年六万以下\\]"));
    for (auto it = re.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        RGzFormulaRef r;
        r.token = m.captured(0);
        if (r.token == MonthsEmployedToken()) {
            r.kind = RGzFormulaRef::MonthsEmployed;
        } else if (r.token == LowIncomeToken()) {
            r.kind = RGzFormulaRef::LowIncomeLastYear;
        } else {
            r.kind = m.captured(1) == QStringLiteral("累计") ? RGzFormulaRef::YearToDate : RGzFormulaRef::Param;
            // The name is trimmed but the token is not, so "[累计: A ]" has name "A" and keeps its
            // spaces in the token that is replaced later.
            r.name = m.captured(2).trimmed();
        }
        // Equality compares the token too, so "[累计:A]" and "[累计：A]" are both kept, each replaced
        // by its own spelling.
        if (!refs.contains(r))
            refs << r;
    }
    return refs;
}

QString TGzFormulaRefs::ResolveFunctions(const QString &formula)
{
    // Only a name followed by "(" is a call: an item named "个税累计额" or
    // "个税累计" stays an item.
    QString s = formula;
    for (const FunctionName &f : functions) {
        const QString written = QString::fromUtf16(f.written);
        qsizetype at = s.indexOf(written);
        while (at >= 0) {
            qsizetype k = at + written.size();
            while (k < s.size() && s.at(k).isSpace())
                ++k;
            // "个税累计 (x)" becomes "tax_cumulative (x)", while "个税累计额" stays an item name.
            if (k < s.size() && s.at(k) == QLatin1Char('(')) {
                const QString known = QString::fromLatin1(f.known);
                s.replace(at, written.size(), known);
                // Searching resumes after the inserted name, so the replacement is never scanned
                // again.
                at = s.indexOf(written, at + known.size());
            } else {
                at = s.indexOf(written, at + written.size());
            }
        }
    }
    return s;
}

QString TGzFormulaRefs::WrittenName(const QString &name)
{
    for (const FunctionName &f : functions) {
        // The match ignores case, so "TAX_CUMULATIVE" maps back as well.
        if (name.compare(QLatin1String(f.known), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(f.written);
    }
    return name;
}

const QStringList &TGzFormulaRefs::ReservedWords()
{
    static const QStringList words = [] {
        QStringList w{QStringLiteral("[AgeOfWork]"), QStringLiteral("[YearX]"), QStringLiteral("[MonthX]"),
                      QStringLiteral("[Duty]"), QStringLiteral("[EmployType]"), QStringLiteral("[Jijian]"),
                      MonthsEmployedToken(), LowIncomeToken(), QStringLiteral("[累计:"), QStringLiteral("[累计："),
                      QStringLiteral("[参数:"), QStringLiteral("[参数：")};
        for (const FunctionName &f : functions)
            w << QString::fromLatin1(f.known);
        return w;
    }();
    return words;
}

QString TGzFormulaRefs::ClashOf(const QString &label)
{
    if (label.isEmpty())
        return {};
    for (const QString &word : ReservedWords()) {
        // The label is sought inside each word, not the reverse. "Year" clashes with "[YearX]",
        // and "累计" clashes with "[累计:". The first word in list order is returned.
        if (word.contains(label))
            return word;
    }
    return {};
}
