/*
 * Evaluates the bracketed expressions of report texts and turns their values into display text.
 * Fill finds each "[...]" span and passes it to Evaluate, which runs a recursive-descent Parser
 * over it: sum handles + and -, product handles * and /, and factor reads literals, names and
 * aggregate calls. Names are resolved by value and aggregate against the TReportScope: its current
 * row and aggregate range per data set, page numbers, and variables. FormatValue then renders the
 * result. Each unknown data set or field is recorded once in the scope's problem list. The Parser
 * holds references to the text and the scope, so both must outlive it.
 */
#include "report/ReportExpr.h"

#include "data/DataSet.h"
#include "data/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

void TReportData::AddVariable(const QString &name, const QString &value)
{
    variables << qMakePair(name, value.isEmpty() ? QStringLiteral(" ") : value);
}

QString TReportData::Variable(const QString &name, bool *found) const
{
    // Linear, case-insensitive search. AddVariable appends without replacing, so with duplicate
    // names the first one added wins. A miss returns the name itself, so "[Company]" with no such
    // variable prints "Company".
    for (const auto &[n, v] : variables) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return name;
}

namespace ReportExpr {

namespace {

// Only Double, Int and LongLong count. A value of any other type, float included, is joined as
// text by "+".
bool isNumber(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong;
}

class Parser {
public:
    Parser(const QString &text, const TReportScope &scope) : m_s(text), m_scope(scope) {}

    // The whole input must be consumed; "1 2" stops after 1 with "2" left over and gives an
    // invalid value.
    QVariant parse()
    {
        QVariant v = sum();
        skip();
        return m_pos < m_s.size() ? QVariant() : v;
    }

private:
    void skip()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    bool take(QChar c)
    {
        skip();
        if (m_pos < m_s.size() && m_s.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // "+" adds only when both sides are numbers and otherwise joins them as text: "'1' + 2" gives
    // "12" because a quoted literal is a string. "-" always converts both sides to numbers.
    QVariant sum()
    {
        QVariant left = product();
        for (;;) {
            if (take(QLatin1Char('+'))) {
                const QVariant right = product();
                if (isNumber(left) && isNumber(right))
                    left = left.toDouble() + right.toDouble();
                else
                    left = QString(text(left) + text(right));
            } else if (take(QLatin1Char('-'))) {
                left = left.toDouble() - product().toDouble();
            } else {
                return left;
            }
        }
    }

    QVariant product()
    {
        QVariant left = factor();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                left = left.toDouble() * factor().toDouble();
            } else if (take(QLatin1Char('/'))) {
                const double d = factor().toDouble();
                // Division by zero yields an invalid value, which FormatValue prints as empty.
                left = d == 0 ? QVariant() : QVariant(left.toDouble() / d);
            } else {
                return left;
            }
        }
    }

    QVariant factor()
    {
        skip();
        if (m_pos >= m_s.size())
            return {};
        const QChar c = m_s.at(m_pos);
        if (take(QLatin1Char('('))) {
            const QVariant v = sum();
            // A missing ")" is tolerated because the result of take is ignored.
            take(QLatin1Char(')'));
            return v;
        }
        if (take(QLatin1Char('-')))
            return -factor().toDouble();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unterminated quote takes the rest of the input as the text.
            const qsizetype end = m_s.indexOf(c, m_pos + 1);
            const QString t = m_s.mid(m_pos + 1, (end < 0 ? m_s.size() : end) - m_pos - 1);
            m_pos = end < 0 ? m_s.size() : end + 1;
            return t;
        }
        if (c.isDigit()) {
            qsizetype j = m_pos;
            while (j < m_s.size() && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char('.')))
                ++j;
            const double d = m_s.mid(m_pos, j - m_pos).toDouble();
            m_pos = j;
            return d;
        }
        const QString name = identifier();
        if (name.isEmpty()) {
            // An unrecognised character gives an empty operand and jumps to the end, so parse
            // still accepts the input. For example, "1+%" evaluates to the text "1".
            m_pos = m_s.size();
            return {};
        }
        // A name followed by "(" is an aggregate whose single argument is read as one identifier.
        if (take(QLatin1Char('('))) {
            const QString arg = identifier();
            take(QLatin1Char(')'));
            return aggregate(name.toUpper(), arg);
        }
        return value(name);
    }

    QString identifier()
    {
        skip();
        qsizetype j = m_pos;
        // Dots, "#" and "_" are part of an identifier, so "d0.Name", "Page#" and "u_Company" are
        // each one token.
        while (j < m_s.size()
               && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_') || m_s.at(j) == QLatin1Char('.')
                   || m_s.at(j) == QLatin1Char('#')))
            ++j;
        const QString id = m_s.mid(m_pos, j - m_pos);
        m_pos = j;
        return id;
    }

    static QString text(const QVariant &v)
    {
        // Using 'g' with 15 digits prints 3.0 as "3".
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }

    // The field of a data set, or nullptr (noted as a problem).
    const TField *field(const QString &dataSetName, const QString &fieldName, const TDataSet **ds) const
    {
        *ds = m_scope.data ? m_scope.data->dataSets.value(dataSetName.toLower()) : nullptr;
        const TField *f = *ds ? (*ds)->FindField(fieldName) : nullptr;
        // Each missing reference is added only if the exact same text is not already in the list.
        if (!f && m_scope.problems) {
            const QString ref = dataSetName + QLatin1Char('.') + fieldName;
            if (!m_scope.problems->contains(ref))
                *m_scope.problems << ref;
        }
        return f;
    }

    QVariant value(const QString &name) const
    {
        const QString lower = name.toLower();
        if (lower == QLatin1String("page") || lower == QLatin1String("page#"))
            return m_scope.page;
        if (lower == QLatin1String("totalpages") || lower == QLatin1String("totalpages#"))
            return m_scope.totalPages;
        if (lower == QLatin1String("line") || lower == QLatin1String("line#"))
            return m_scope.line;
        if (lower == QLatin1String("date"))
            return ClockToday();
        if (lower == QLatin1String("time"))
            return ClockNow().time().toString(QStringLiteral("HH:mm:ss"));
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // A name without a dot is treated as a variable. Without data it yields the name itself.
        if (dot < 0)
            return m_scope.data ? m_scope.data->Variable(name) : name;
        const QString set = name.left(dot);
        const QString fieldName = name.mid(dot + 1);
        // The "u." prefix reads the variable named after the dot.
        if (set.compare(QLatin1String("u"), Qt::CaseInsensitive) == 0)
            return m_scope.data ? m_scope.data->Variable(fieldName) : fieldName;
        const TDataSet *ds = nullptr;
        const TField *f = field(set, fieldName, &ds);
        if (!f)
            return {};
        // A data set with no current row reads row 0, for example in a band placed before any
        // master row.
        const int row = m_scope.row.value(set.toLower(), 0);
        return ds->Value(row, f);
    }

    QVariant aggregate(const QString &function, const QString &arg) const
    {
        const qsizetype dot = arg.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return {};
        const QString set = arg.left(dot).toLower();
        const TDataSet *ds = nullptr;
        const TField *f = field(set, arg.mid(dot + 1), &ds);
        if (!f)
            return {};
        // Without a range for the set, all rows are covered. An empty set gives (0, -1), so the
        // loop never runs.
        const auto range = m_scope.range.value(set, qMakePair(0, ds->RecordCount() - 1));
        double total = 0, low = 0, high = 0;
        int count = 0;
        // The bound on RecordCount keeps a range larger than the data set inside it.
        for (int r = range.first; r <= range.second && r < ds->RecordCount(); ++r) {
            const QVariant v = ds->Value(r, f);
            // Invalid values are neither summed nor counted. For 2, invalid, 6: SUM 8, COUNT 2,
            // AVG 4, MIN 2, MAX 6.
            if (!v.isValid())
                continue;
            const double d = v.toDouble();
            total += d;
            low = count == 0 ? d : qMin(low, d);
            high = count == 0 ? d : qMax(high, d);
            ++count;
        }
        // Over no counted rows, SUM gives 0 and COUNT gives 0, while AVG, MIN and MAX give an
        // invalid value. An unknown function name also gives an invalid value.
        if (function == QLatin1String("SUM"))
            return total;
        if (function == QLatin1String("COUNT"))
            return count;
        if (function == QLatin1String("AVG"))
            return count ? QVariant(total / count) : QVariant();
        if (function == QLatin1String("MIN"))
            return count ? QVariant(low) : QVariant();
        if (function == QLatin1String("MAX"))
            return count ? QVariant(high) : QVariant();
        return {};
    }

    const QString &m_s;
    const TReportScope &m_scope;
    qsizetype m_pos = 0;
};

QString formatNumber(double value, const QString &format)
{
    // Each "0" after the dot is a fixed decimal place and each "#" is an optional one. A ","
    // anywhere in the format turns on grouping. For "#,##0.0#", 1234.5 becomes "1,234.50" and then
    // "1,234.5".
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    int optional = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < format.size(); ++i) {
            if (format.at(i) == QLatin1Char('0'))
                ++decimals;
            else if (format.at(i) == QLatin1Char('#'))
                ++optional;
        }
    }
    const bool grouping = format.contains(QLatin1Char(','));
    QLocale c(QLocale::C);
    // The C locale omits group separators by default; clearing the options turns them back on.
    c.setNumberOptions({});   // with group separators
    QString s = grouping ? c.toString(value, 'f', decimals + optional) : QString::number(value, 'f', decimals + optional);
    // Optional places drop their trailing zeros.
    if (optional > 0) {
        int drop = 0;
        while (drop < optional && s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            ++drop;
        }
        // For "0.##", 2 becomes "2.00", then "2.", then "2".
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace

QVariant Evaluate(const QString &expression, const TReportScope &scope)
{
    Parser p(expression, scope);
    return p.parse();
}

QString FormatValue(const QVariant &value, const QString &format)
{
    // Invalid and null values both print as empty, whatever the format.
    if (!value.isValid() || value.isNull())
        return {};
    const int t = value.metaType().id();
    if (t == QMetaType::QDateTime || t == QMetaType::QDate) {
        const QDateTime dt = t == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        if (!format.isEmpty()) {
            QString f = format;
            // Formats use "mm" for months and "nn" for minutes, as Qt's "MM" and "mm". Months must
            // be replaced first, or the minutes just written would become months: "hh:nn" becomes
            // "hh:mm".
            f.replace(QStringLiteral("mm"), QStringLiteral("MM")).replace(QStringLiteral("nn"), QStringLiteral("mm"));
            return dt.toString(f);
        }
        // Without a format, a midnight time prints as the date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (isNumber(value)) {
        if (!format.isEmpty() && (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'))))
            return formatNumber(value.toDouble(), format);
        const double d = value.toDouble();
        // Whole numbers below 1e15 print without decimals: 1234.0 gives "1234", while 1e20 gives
        // "1e+20".
        return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    if (t == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("√") : QString();
    return value.toString();
}

QString Fill(const QString &text, const QString &format, const TReportScope &scope)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        // A "[" with no closing "]" leaves the rest of the text as it is. Brackets do not nest:
        // the first "]" closes the span.
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        // The single format applies to every placeholder in the text.
        out += FormatValue(Evaluate(text.mid(open + 1, close - open - 1), scope), format);
        i = close + 1;
    }
    return out;
}

QStringList References(const QString &text)
{
    // Only "d" plus digits, a dot and a name is matched. Variables and built-in names are not
    // listed, and repeated references appear each time.
    static const QRegularExpression ref(QStringLiteral("\\b(d\\d+)\\.([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList out;
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + QLatin1Char('.') + m.captured(2);
    }
    return out;
}

} // namespace ReportExpr
