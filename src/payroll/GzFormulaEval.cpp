/*
 * Works out a parsed formula tree over a row's slot values and gives what reading the substituted
 * text would give. Evaluator walks the tree by node index from the root. eval sends number-typed
 * nodes to number, which returns a double with a known flag, and conditions go through condition,
 * which returns 1, 0 or -1. Both of them hand any op they do not cover to general, which builds
 * TFxValue results with three-valued null logic. The static helpers for rounding, power, mod,
 * substrings, LIKE and template expansion are used by both paths. Evaluate turns a Bool result
 * into the number 1, 0 or null.
 */
#include "payroll/GzFormulaEval.h"

#include "payroll/GzFormulaText.h"
#include "payroll/GzTax.h"

#include <cmath>

namespace {

using V = TFxValue;

// Character codes, the order in which both engines compare texts.
int compareText(const QString &a, const QString &b)
{
    // Compares code points rather than UTF-16 units, so a character outside the basic plane sorts
    // by its full code. A shorter prefix sorts first, so "ab" is less than "abc".
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (x.at(i) != y.at(i))
            return x.at(i) < y.at(i) ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// Null when either is null, otherwise the sign of a - b.
bool compare(const V &a, const V &b, int *result)
{
    // Only a's type chooses how the values are compared; both sides are taken to have that type.
    if (a.null || b.null)
        return false;
    if (a.type == TFxType::Text)
        *result = compareText(a.text, b.text);
    else if (a.type == TFxType::Bool)
        *result = int(a.boolean) - int(b.boolean);
    else
        *result = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return true;
}

V boolOf(bool known, bool value) { return known ? V::Bool(value) : V::Null(TFxType::Bool); }

V notOf(const V &v) { return v.null ? v : V::Bool(!v.boolean); }

// False wins over null: null AND false is false, while null AND true is null.
V andOf(const V &a, const V &b)
{
    if ((!a.null && !a.boolean) || (!b.null && !b.boolean))
        return V::Bool(false);
    return a.null || b.null ? V::Null(TFxType::Bool) : V::Bool(true);
}

// True wins over null: null OR true is true, while null OR false is null.
V orOf(const V &a, const V &b)
{
    if ((!a.null && a.boolean) || (!b.null && b.boolean))
        return V::Bool(true);
    return a.null || b.null ? V::Null(TFxType::Bool) : V::Bool(false);
}

QString chars(const QList<uint> &codes, qsizetype from, qsizetype count)
{
    // A start past the end, or a count of zero or less, gives an empty text; otherwise the count
    // is cut to the code points that remain.
    if (from >= codes.size() || count <= 0)
        return QStringLiteral("");
    count = qMin(count, codes.size() - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData() + from), count);
}

// A null leaves out untouched and returns false; otherwise the value is clamped and floored by
// IntArg.
bool intArg(const V &v, qint64 *out)
{
    if (v.null)
        return false;
    *out = TGzFormulaEval::IntArg(v.number);
    return true;
}

// Only A-Z are folded, so LIKE ignores case for ASCII letters and compares any other character
// exactly.
uint lowerAscii(uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Matches code points recursively, with "%" standing for any run of characters and "_" for exactly
// one.
bool likeAt(const QList<uint> &t, qsizetype ti, const QList<uint> &p, qsizetype pi)
{
    while (pi < p.size()) {
        const uint pc = p.at(pi);
        if (pc == '%') {
            // A run of "%" acts as a single one; a trailing "%" matches whatever text remains.
            while (pi < p.size() && p.at(pi) == '%')
                ++pi;
            if (pi == p.size())
                return true;
            // Every split point is tried, including the empty tail at k == t.size(). For "abc"
            // LIKE "a%c", k = 1 leaves "bc" against "c" and fails, while k = 2 leaves "c" and
            // matches.
            for (qsizetype k = ti; k <= t.size(); ++k) {
                if (likeAt(t, k, p, pi))
                    return true;
            }
            return false;
        }
        if (ti >= t.size())
            return false;
        if (pc != '_' && lowerAscii(pc) != lowerAscii(t.at(ti)))
            return false;
        ++ti;
        ++pi;
    }
    // The pattern has run out, so the match holds only if the text has run out too.
    return ti == t.size();
}

// Holds references to the formula and the slots, so it must not outlive either of them.
class Evaluator {
public:
    Evaluator(const TGzFormula &f, const TFxSlots &slots) : m_f(f), m_slots(slots) {}

    // Number-typed nodes take the path that builds no values; every other type goes to general.
    V eval(int i)
    {
        if (m_f.node(i).type != TFxType::Number)
            return general(i);
        double d = 0;
        return number(i, &d) ? V::Number(d) : V::Null(TFxType::Number);
    }

private:
    // The arithmetic and conditions of salary formulas without building
    // values, with the same results as general(): false (or -1) is null.
    bool number(int i, double *out)
    {
        const TFxNode &n = m_f.node(i);
        switch (n.op) {
        case TFxOp::Number: *out = n.number; return true;
        // For a Slot node, the number field holds the slot index.
        case TFxOp::Slot: *out = m_slots.numbers[int(n.number)]; return true;
        case TFxOp::Neg:
            if (!number(n.args.at(0), out))
                return false;
            *out = -*out;
            return true;
        case TFxOp::Add: case TFxOp::Sub: case TFxOp::Mul: case TFxOp::Div: {
            double a = 0, b = 0;
            const bool knownA = number(n.args.at(0), &a);
            const bool knownB = number(n.args.at(1), &b);
            // Both sides are worked out before the null test, as general does.
            if (!knownA || !knownB)
                return false;
            switch (n.op) {
            case TFxOp::Add: *out = a + b; return true;
            case TFxOp::Sub: *out = a - b; return true;
            case TFxOp::Mul: *out = a * b; return true;
            default:
                // Division by zero gives null, just as it does in general.
                if (b == 0)
                    return false;
                *out = a / b;
                return true;
            }
        }
        // A condition used as a number gives 1 or 0, and a null condition (-1) gives null.
        case TFxOp::ToNumber: {
            const int c = condition(n.args.at(0));
            if (c < 0)
                return false;
            *out = c;
            return true;
        }
        case TFxOp::Func:
            switch (n.func) {
            case TFxFunc::Iif:
                // A null condition takes the third argument, the same as general's !c.null &&
                // c.boolean.
                return condition(n.args.at(0)) == 1 ? number(n.args.at(1), out) : number(n.args.at(2), out);
            case TFxFunc::Round: {
                // The table is indexed by the decimals held in n.number, which go up to
                // MaxRoundDecimals (12). For example, round(1.25, 1) works out 12.5, which rounds
                // to 13 and gives 1.3.
                static const double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
                double a = 0;
                if (!number(n.args.at(0), &a))
                    return false;
                const int d = int(n.number);
                *out = d > 0 ? TGzFormulaEval::RoundHalfAway(a * scale[d]) / scale[d] : TGzFormulaEval::RoundHalfAway(a);
                return true;
            }
            // The first argument that is known is the result.
            case TFxFunc::Coalesce:
                for (int a : n.args) {
                    if (number(a, out))
                        return true;
                }
                return false;
            default: break;
            }
            break;
        default: break;
        }
        // The other ops go through general, and its number is used.
        const V v = general(i);
        *out = v.number;
        return !v.null;
    }
    // 1 true, 0 false, -1 null.
    int condition(int i)
    {
        const TFxNode &n = m_f.node(i);
        switch (n.op) {
        case TFxOp::Eq: case TFxOp::Ne: case TFxOp::Lt: case TFxOp::Le: case TFxOp::Gt: case TFxOp::Ge: {
            // Only a number on the left takes this path; text and Bool comparisons are left to
            // general.
            if (m_f.node(n.args.at(0)).type != TFxType::Number)
                break;
            double a = 0, b = 0;
            const bool knownA = number(n.args.at(0), &a);
            const bool knownB = number(n.args.at(1), &b);
            if (!knownA || !knownB)
                return -1;
            const int c = a < b ? -1 : (a > b ? 1 : 0);
            switch (n.op) {
            case TFxOp::Eq: return c == 0;
            case TFxOp::Ne: return c != 0;
            case TFxOp::Lt: return c < 0;
            case TFxOp::Le: return c <= 0;
            case TFxOp::Gt: return c > 0;
            default: return c >= 0;
            }
        }
        case TFxOp::ToBool: {
            double a = 0;
            if (!number(n.args.at(0), &a))
                return -1;
            return a != 0;
        }
        default: break;
        }
        // Any other op is worked out by general, and its null becomes -1.
        const V v = general(i);
        return v.null ? -1 : int(v.boolean);
    }

    V general(int i)
    {
        const TFxNode &n = m_f.node(i);
        auto arg = [&](int k) { return eval(n.args.at(k)); };
        switch (n.op) {
        case TFxOp::Number: return V::Number(n.number);
        case TFxOp::Text: return V::Text(n.text);
        case TFxOp::Null: return V::Null(n.type);
        case TFxOp::Slot: {
            const int slot = int(n.number);
            // Whether a slot is read as a text or a number depends on the node's type, which was
            // fixed when the tree was built.
            return n.type == TFxType::Text ? V::Text(m_slots.texts[slot]) : V::Number(m_slots.numbers[slot]);
        }
        // Quoted text holding markers is rebuilt from this row's values.
        case TFxOp::TextTemplate: return V::Text(TGzFormulaEval::ExpandTemplate(n.text, m_slots));
        case TFxOp::True: return V::Bool(true);
        case TFxOp::False: return V::Bool(false);
        case TFxOp::Neg: {
            const V a = arg(0);
            return a.null ? a : V::Number(-a.number);
        }
        case TFxOp::Add: case TFxOp::Sub: case TFxOp::Mul: case TFxOp::Div: {
            const V a = arg(0);
            const V b = arg(1);
            if (a.null || b.null)
                return V::Null(TFxType::Number);
            switch (n.op) {
            case TFxOp::Add: return V::Number(a.number + b.number);
            case TFxOp::Sub: return V::Number(a.number - b.number);
            case TFxOp::Mul: return V::Number(a.number * b.number);
            default: return b.number == 0 ? V::Null(TFxType::Number) : V::Number(a.number / b.number);
            }
        }
        case TFxOp::Concat: {
            const V a = arg(0);
            const V b = arg(1);
            // Concat reads only the text fields of its operands and gives null when either one is
            // null.
            return a.null || b.null ? V::Null(TFxType::Text) : V::Text(a.text + b.text);
        }
        case TFxOp::Eq: case TFxOp::Ne: case TFxOp::Lt: case TFxOp::Le: case TFxOp::Gt: case TFxOp::Ge: {
            int c = 0;
            if (!compare(arg(0), arg(1), &c))
                return V::Null(TFxType::Bool);
            switch (n.op) {
            case TFxOp::Eq: return V::Bool(c == 0);
            case TFxOp::Ne: return V::Bool(c != 0);
            case TFxOp::Lt: return V::Bool(c < 0);
            case TFxOp::Le: return V::Bool(c <= 0);
            case TFxOp::Gt: return V::Bool(c > 0);
            default: return V::Bool(c >= 0);
            }
        }
        case TFxOp::And: return andOf(arg(0), arg(1));
        case TFxOp::Or: return orOf(arg(0), arg(1));
        case TFxOp::Not: return notOf(arg(0));
        // IS NULL and IS NOT NULL are never null themselves.
        case TFxOp::IsNull: return V::Bool(arg(0).null);
        case TFxOp::IsNotNull: return V::Bool(!arg(0).null);
        case TFxOp::Between: case TFxOp::NotBetween: {
            const V x = arg(0);
            int lo = 0, hi = 0;
            const bool knownLo = compare(x, arg(1), &lo);
            const bool knownHi = compare(x, arg(2), &hi);
            // BETWEEN is x >= lo AND x <= hi under null rules, so 5 BETWEEN null AND 3 gives null
            // AND false, which is false.
            const V r = andOf(boolOf(knownLo, lo >= 0), boolOf(knownHi, hi <= 0));
            return n.op == TFxOp::Between ? r : notOf(r);
        }
        case TFxOp::In: case TFxOp::NotIn: {
            const V x = arg(0);
            V r = V::Bool(false);
            if (x.null) {
                r = V::Null(TFxType::Bool);
            } else {
                // A null comparison makes the result null unless a later value matches: 2 IN
                // (null, 2) is true, while 2 IN (null, 3) is null.
                for (int k = 1; k < n.args.size(); ++k) {
                    int c = 0;
                    if (!compare(x, arg(k), &c))
                        r = V::Null(TFxType::Bool);
                    else if (c == 0) {
                        r = V::Bool(true);
                        break;
                    }
                }
            }
            return n.op == TFxOp::In ? r : notOf(r);
        }
        case TFxOp::Like: case TFxOp::NotLike: {
            const V t = arg(0);
            const V p = arg(1);
            if (t.null || p.null)
                return V::Null(TFxType::Bool);
            const bool m = TGzFormulaEval::Like(t.text, p.text);
            return V::Bool(n.op == TFxOp::Like ? m : !m);
        }
        case TFxOp::Case: case TFxOp::CaseSimple: {
            int k = 0;
            V subject;
            if (n.op == TFxOp::CaseSimple)
                subject = arg(k++);
            // When there is an ELSE, it is the last argument, so the pairs end just before it.
            const int pairsEnd = int(n.args.size()) - (n.hasElse ? 1 : 0);
            for (; k < pairsEnd; k += 2) {
                const V w = arg(k);
                int c = 0;
                // A searched CASE takes the first WHEN that is true; a simple CASE takes the first
                // value equal to the subject, and a null never matches.
                const bool hit = n.op == TFxOp::Case ? (!w.null && w.boolean) : (compare(subject, w, &c) && c == 0);
                if (hit)
                    return arg(k + 1);
            }
            // Without an ELSE, a CASE that matches nothing gives a null of the node's type.
            return n.hasElse ? arg(int(n.args.size()) - 1) : V::Null(n.type);
        }
        case TFxOp::ToBool: {
            const V a = arg(0);
            return a.null ? V::Null(TFxType::Bool) : V::Bool(a.number != 0);
        }
        case TFxOp::ToNumber: {
            const V a = arg(0);
            return a.null ? V::Null(TFxType::Number) : V::Number(a.boolean ? 1 : 0);
        }
        case TFxOp::Func: return func(n);
        }
        // Reached for any op that has no case above.
        return V::Null(n.type);
    }

private:
    V func(const TFxNode &n)
    {
        auto arg = [&](int k) { return eval(n.args.at(k)); };
        // A null argument passes straight through; otherwise fn is applied to the number.
        auto unary = [&](double (*fn)(double)) {
            const V a = arg(0);
            return a.null ? a : V::Number(fn(a.number));
        };
        switch (n.func) {
        case TFxFunc::Iif: {
            const V c = arg(0);
            return !c.null && c.boolean ? arg(1) : arg(2);
        }
        case TFxFunc::Abs: return unary(std::fabs);
        case TFxFunc::TaxCumulative: return unary(TGzTax::Cumulative);
        case TFxFunc::TaxAnnualBonus: return unary(TGzTax::AnnualBonus);
        case TFxFunc::Floor: return unary(std::floor);
        case TFxFunc::Trunc: return unary(std::trunc);
        case TFxFunc::Ceil: return unary(std::ceil);
        case TFxFunc::Sign: {
            const V a = arg(0);
            return a.null ? a : V::Number(a.number > 0 ? 1 : (a.number < 0 ? -1 : 0));
        }
        case TFxFunc::Sqrt: {
            const V a = arg(0);
            // The square root of a negative number gives null.
            return a.null || a.number < 0 ? V::Null(TFxType::Number) : V::Number(std::sqrt(a.number));
        }
        case TFxFunc::Power: {
            const V a = arg(0);
            const V b = arg(1);
            double r = 0;
            if (a.null || b.null || !TGzFormulaEval::Power(a.number, b.number, &r))
                return V::Null(TFxType::Number);
            return V::Number(r);
        }
        case TFxFunc::Mod: {
            const V a = arg(0);
            const V b = arg(1);
            double r = 0;
            if (a.null || b.null || !TGzFormulaEval::Mod(a.number, b.number, &r))
                return V::Null(TFxType::Number);
            return V::Number(r);
        }
        case TFxFunc::Round: {
            const V a = arg(0);
            if (a.null)
                return a;
            // Positive decimals scale by 10^n; zero or negative decimals round to a whole number,
            // as the fast path does.
            const double scale = std::pow(10.0, n.number);
            if (n.number > 0)
                return V::Number(TGzFormulaEval::RoundHalfAway(a.number * scale) / scale);
            return V::Number(TGzFormulaEval::RoundHalfAway(a.number));
        }
        // A null argument makes the whole result null; the first argument is the starting best,
        // and later ones replace it only if strictly smaller or larger.
        case TFxFunc::Min: case TFxFunc::Max: {
            V best;
            for (int k = 0; k < n.args.size(); ++k) {
                const V a = arg(k);
                if (a.null)
                    return V::Null(TFxType::Number);
                if (k == 0 || (n.func == TFxFunc::Min ? a.number < best.number : a.number > best.number))
                    best = a;
            }
            return best;
        }
        case TFxFunc::Coalesce: {
            for (int k = 0; k < n.args.size(); ++k) {
                const V a = arg(k);
                if (!a.null)
                    return a;
            }
            return V::Null(n.type);
        }
        case TFxFunc::Length: {
            const V a = arg(0);
            // The length counts code points, so a character outside the basic plane counts as one.
            return a.null ? V::Null(TFxType::Number) : V::Number(double(a.text.toUcs4().size()));
        }
        case TFxFunc::Trim: {
            const V a = arg(0);
            if (a.null)
                return a;
            qsizetype b = 0, e = a.text.size();
            // Only spaces are trimmed, not tabs or other blanks.
            while (b < e && a.text.at(b) == QLatin1Char(' '))
                ++b;
            while (e > b && a.text.at(e - 1) == QLatin1Char(' '))
                --e;
            return V::Text(a.text.mid(b, e - b));
        }
        case TFxFunc::Substr: case TFxFunc::Left: {
            const V t = arg(0);
            qint64 start = 1, length = 0;
            bool known = true;
            // left(t, n) works as substr(t, 1, n); substr takes a length only when it is given
            // three arguments.
            const bool hasLength = n.func == TFxFunc::Left || n.args.size() == 3;
            if (n.func == TFxFunc::Left) {
                known = intArg(arg(1), &length);
            } else {
                known = intArg(arg(1), &start);
                if (hasLength)
                    known = intArg(arg(2), &length) && known;
            }
            if (t.null || !known)
                return V::Null(TFxType::Text);
            return V::Text(TGzFormulaEval::Mid(t.text, start, hasLength ? &length : nullptr));
        }
        case TFxFunc::Right: {
            const V t = arg(0);
            qint64 count = 0;
            if (!intArg(arg(1), &count) || t.null)
                return V::Null(TFxType::Text);
            return V::Text(TGzFormulaEval::Right(t.text, count));
        }
        case TFxFunc::None: break;
        }
        return V::Null(n.type);
    }

    const TGzFormula &m_f;
    const TFxSlots &m_slots;
};

} // namespace

// Beyond 2^52 every double is already whole and is returned unchanged. Inside that range, 0.5 is
// added away from zero and the result is truncated, so -2.5 gives -3 and 2.4 gives 2.
double TGzFormulaEval::RoundHalfAway(double v)
{
    if (v < -4503599627370496.0 || v > 4503599627370496.0)
        return v;
    return double(qint64(v + (v < 0 ? -0.5 : 0.5)));
}

bool TGzFormulaEval::Power(double a, double b, double *result)
{
    // Zero raised to a negative power, or a negative base with a fractional exponent, gives false,
    // which callers turn into null.
    if ((a == 0 && b < 0) || (a < 0 && b != std::trunc(b)))
        return false;
    *result = std::pow(a, b);
    return true;
}

bool TGzFormulaEval::Mod(double a, double b, double *result)
{
    // The quotient is truncated, so the result has a's sign: Mod(-7, 3) gives -7 - 3*(-2) = -1.
    if (b == 0)
        return false;
    *result = a - b * std::trunc(a / b);
    return true;
}

qint64 TGzFormulaEval::IntArg(double w)
{
    // The value is clamped to ±1e9 and then floored, so 2.7 gives 2 and -2.3 gives -3.
    if (w > 1e9)
        w = 1e9;
    else if (w < -1e9)
        w = -1e9;
    return qint64(std::floor(w));
}

// start is 1-based. Without a length the result runs from max(start, 1) to the end; a negative
// length gives an empty text.
QString TGzFormulaEval::Mid(const QString &text, qint64 start, const qint64 *length)
{
    const QList<uint> codes = text.toUcs4();
    if (!length)
        return chars(codes, qMax<qint64>(start, 1) - 1, codes.size());
    const qint64 n = *length;
    if (n < 0)
        return QStringLiteral("");
    // A start below 1 shortens the length: start 0 with length 3 gives the first 2 code points.
    if (start < 1)
        return chars(codes, 0, qMax<qint64>(n + start - 1, 0));
    return chars(codes, start - 1, n);
}

QString TGzFormulaEval::Right(const QString &text, qint64 count)
{
    // A count of zero or less gives an empty text, and a count beyond the length gives the whole
    // text.
    if (count <= 0)
        return QStringLiteral("");
    const QList<uint> codes = text.toUcs4();
    const qsizetype from = qMax<qsizetype>(0, codes.size() - count);
    return chars(codes, from, codes.size() - from);
}

bool TGzFormulaEval::Like(const QString &text, const QString &pattern)
{
    return likeAt(text.toUcs4(), 0, pattern.toUcs4(), 0);
}

// Text markers become the row's text. Number markers become the number as the substitution writes
// it, wrapped in parentheses when the marker carries the minus bit and the number is negative, so
// "a-" followed by -5 gives "a-(-5)".
QString TGzFormulaEval::ExpandTemplate(const QString &text, const TFxSlots &slots)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!TGzFormula::IsMarker(c)) {
            out += c;
            continue;
        }
        const int slot = TGzFormula::SlotOf(c);
        // slots.isText, texts and numbers must all have an entry for every slot the template
        // holds.
        if (slots.isText[slot]) {
            out += slots.texts[slot];
            continue;
        }
        // As the text substitution writes it, with its minus rule.
        const QString number = TGzFormulaText::NumberText(slots.numbers[slot]);
        if (TGzFormula::FollowsMinus(c) && number.startsWith(QLatin1Char('-')))
            out += QLatin1Char('(') + number + QLatin1Char(')');
        else
            out += number;
    }
    return out;
}

TFxValue TGzFormulaEval::Evaluate(const TGzFormula &formula) { return Evaluate(formula, TFxSlots()); }

TFxValue TGzFormulaEval::Evaluate(const TGzFormula &formula, const TFxSlots &slots)
{
    Evaluator e(formula, slots);
    TFxValue v = e.eval(formula.root());
    // A Bool result becomes 1, 0 or a null number, so callers never receive a Bool.
    if (v.type == TFxType::Bool)
        v = v.null ? TFxValue::Null(TFxType::Number) : TFxValue::Number(v.boolean ? 1 : 0);
    return v;
}
