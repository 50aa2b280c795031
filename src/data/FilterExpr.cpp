/*
 * Compiles a filter text into a Predicate over a TDataSet's rows. Parser reads one token ahead in
 * m_tok, and its recursive descent runs or, then and, then not or parentheses, then single
 * comparisons, each level returning a closure. Field names are resolved against the data set once,
 * at compile time, so the predicate holds TField pointers and is only usable while those fields
 * exist. Literals are converted by the field's Typed conversion once; row values are converted on
 * every test. Every syntax error raises EError with the 1-based character position.
 */
#include "data/FilterExpr.h"

#include "data/DataSet.h"
#include "data/Errors.h"

#include <memory>

namespace FilterExpr {

// "%" matches any run and "_" any single character; both texts are case-folded and there is no
// escape character. An empty value matches only a pattern made of "%" alone.
bool Like(const QString &value, const QString &pattern)
{
    // Iterative wildcard match with backtracking on the last '%'.
    const QString v = value.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    qsizetype vi = 0, pi = 0, starP = -1, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && (p.at(pi) == QLatin1Char('_') || p.at(pi) == v.at(vi))) {
            ++vi;
            ++pi;
        } else if (pi < p.size() && p.at(pi) == QLatin1Char('%')) {
            starP = pi++;
            starV = vi;
        } else if (starP >= 0) {
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    // Trailing "%" match the empty remainder.
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

namespace {

struct Token {
    enum Kind { End, Name, Text, Number, Op, LParen, RParen } kind = End;
    QString text;
    // 0-based offset of the token's start, used for error messages.
    qsizetype pos = 0;
};

class Parser {
public:
    // Reading the first token here keeps m_tok as the lookahead from the start.
    Parser(const QString &text, const TDataSet &ds) : m_text(text), m_ds(ds) { advance(); }

    Predicate parse()
    {
        Predicate p = orExpr();
        if (m_tok.kind != Token::End)
            fail(QStringLiteral("多余的内容"));
        return p;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        // A long expression is shown by its start.
        const QString shown = m_text.size() > 200 ? m_text.left(200) + QStringLiteral("...") : m_text;
        // Reports the current token's position 1-based and shows at most the first 200 characters
        // of the expression.
        throw EError(QStringLiteral("过滤条件错误(第 %1 个字符): %2\r\n%3").arg(m_tok.pos + 1).arg(what, shown));
    }

    bool isKeyword(const char *word) const
    {
        return m_tok.kind == Token::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        // Quoted text; a doubled quote yields one, so 'O''Brien' reads as O'Brien.
        if (c == QLatin1Char('\'')) {
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= n)
                    fail(QStringLiteral("引号没有结束"));
                if (m_text.at(m_pos) == QLatin1Char('\'')) {
                    if (m_pos + 1 < n && m_text.at(m_pos + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text.at(m_pos++);
            }
            m_tok.kind = Token::Text;
            m_tok.text = s;
        } else if (c.isDigit() || (c == QLatin1Char('-') && m_pos + 1 < n && m_text.at(m_pos + 1).isDigit())) {
            qsizetype j = m_pos + 1;
            while (j < n && (m_text.at(j).isDigit() || m_text.at(j) == QLatin1Char('.')))
                ++j;
            m_tok.kind = Token::Number;
            m_tok.text = m_text.mid(m_pos, j - m_pos);
            m_pos = j;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('[')) {
            // A bracketed name may hold any characters except "]", which it cannot contain.
            if (c == QLatin1Char('[')) {
                const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
                if (close < 0)
                    fail(QStringLiteral("方括号没有结束"));
                m_tok.text = m_text.mid(m_pos + 1, close - m_pos - 1);
                m_pos = close + 1;
            } else {
                qsizetype j = m_pos + 1;
                while (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == QLatin1Char('_')))
                    ++j;
                m_tok.text = m_text.mid(m_pos, j - m_pos);
                m_pos = j;
            }
            m_tok.kind = Token::Name;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.kind = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
            ++m_pos;
        } else if (QStringLiteral("=<>!").contains(c)) {
            qsizetype j = m_pos + 1;
            if (j < n && QStringLiteral("=>").contains(m_text.at(j)))
                ++j;
            m_tok.kind = Token::Op;
            m_tok.text = m_text.mid(m_pos, j - m_pos);
            m_pos = j;
        } else {
            fail(QStringLiteral("不认识的字符 %1").arg(c));
        }
    }

    // Chains of "or" and "and" are kept flat, so that a long chain costs no
    // stack when it is tested or freed.
    Predicate orExpr()
    {
        // "or" binds loosest: "a=1 or b=2 and c=3" reads as a=1 or (b=2 and c=3).
        QList<Predicate> terms{andExpr()};
        while (isKeyword("or")) {
            advance();
            terms << andExpr();
        }
        if (terms.size() == 1)
            return terms.first();
        // Stops at the first true term; the closure owns its copy of the terms.
        return [terms](const TDataSet &d, int r) {
            for (const Predicate &p : terms) {
                if (p(d, r))
                    return true;
            }
            return false;
        };
    }

    Predicate andExpr()
    {
        QList<Predicate> terms{notExpr()};
        while (isKeyword("and")) {
            advance();
            terms << notExpr();
        }
        if (terms.size() == 1)
            return terms.first();
        return [terms](const TDataSet &d, int r) {
            for (const Predicate &p : terms) {
                if (!p(d, r))
                    return false;
            }
            return true;
        };
    }

    // Each "not" and each parenthesis is one level deeper.
    struct DepthGuard {
        // Caps nesting at MaxDepth so deep input fails with a message instead of exhausting the
        // stack; the destructor restores the depth on success and when fail throws.
        DepthGuard(Parser &p) : parser(p)
        {
            if (++parser.m_depth > MaxDepth)
                parser.fail(QStringLiteral("嵌套超过 %1 层").arg(MaxDepth));
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser &parser;
    };

    Predicate notExpr()
    {
        if (isKeyword("not")) {
            DepthGuard guard(*this);
            advance();
            // "not" binds tighter than "and": "not a=1 and b=2" reads as (not a=1) and b=2.
            Predicate inner = notExpr();
            return [inner](const TDataSet &d, int r) { return !inner(d, r); };
        }
        if (m_tok.kind == Token::LParen) {
            DepthGuard guard(*this);
            advance();
            Predicate inner = orExpr();
            if (m_tok.kind != Token::RParen)
                fail(QStringLiteral("缺少右括号"));
            advance();
            return inner;
        }
        return comparison();
    }

    Predicate comparison()
    {
        if (m_tok.kind != Token::Name)
            fail(QStringLiteral("应为字段名"));
        // An unknown field fails here, at compile time, not when rows are tested.
        const TField *field = m_ds.FindField(m_tok.text);
        if (!field)
            fail(QStringLiteral("没有字段 %1").arg(m_tok.text));
        advance();
        if (isKeyword("is")) {
            advance();
            bool negate = false;
            if (isKeyword("not")) {
                negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail(QStringLiteral("应为 null"));
            advance();
            return [field, negate](const TDataSet &d, int r) {
                const QVariant v = d.StorageValue(r, field);
                // Tests the stored value directly, with no conversion.
                return (!v.isValid() || v.isNull()) != negate;
            };
        }
        bool negateLike = false;
        // After a field name, "not" is accepted only as part of "not like".
        if (isKeyword("not")) {
            negateLike = true;
            advance();
            if (!isKeyword("like"))
                fail(QStringLiteral("应为 like"));
        }
        if (isKeyword("like")) {
            advance();
            if (m_tok.kind != Token::Text)
                fail(QStringLiteral("like 后应为文字"));
            const QString pattern = m_tok.text;
            advance();
            return [field, pattern, negateLike](const TDataSet &d, int r) {
                const QVariant v = d.StorageValue(r, field);
                if (!v.isValid() || v.isNull())
                    return false;
                // Matches the displayed text, so a midnight date matches as yyyy-MM-dd and a
                // boolean as the check mark or empty; a NULL matches neither like nor not like.
                return Like(TField::Display(field->Kind(), v), pattern) != negateLike;
            };
        }
        if (m_tok.kind != Token::Op)
            fail(QStringLiteral("应为比较符"));
        const QString op = m_tok.text;
        advance();
        if (m_tok.kind != Token::Text && m_tok.kind != Token::Number)
            fail(QStringLiteral("应为文字或数字"));
        // A literal the field's kind cannot take, such as 'abc' against a DateTime field, becomes
        // invalid, and then no row matches, not even with "<>".
        const QVariant literal = TField::Typed(field->Kind(), m_tok.text);
        advance();
        // Each operator becomes the set of orderings it accepts: "<=" takes less and equal, "<>"
        // less and greater.
        int wantLess = 0, wantEqual = 0, wantGreater = 0;
        if (op == QLatin1String("="))
            wantEqual = 1;
        else if (op == QLatin1String("<>") || op == QLatin1String("!="))
            wantLess = wantGreater = 1;
        else if (op == QLatin1String("<"))
            wantLess = 1;
        else if (op == QLatin1String("<="))
            wantLess = wantEqual = 1;
        else if (op == QLatin1String(">"))
            wantGreater = 1;
        else if (op == QLatin1String(">="))
            wantGreater = wantEqual = 1;
        else
            fail(QStringLiteral("不认识的比较符 %1").arg(op));
        return [field, literal, wantLess, wantEqual, wantGreater](const TDataSet &d, int r) {
            // A NULL row value matches no comparison.
            const QVariant v = TField::Typed(field->Kind(), d.StorageValue(r, field));
            if (!v.isValid() || !literal.isValid())
                return false;
            // Text fields compare as strings, case-sensitively; other kinds through
            // QVariant::compare, where an unordered result matches nothing.
            const QPartialOrdering c = field->IsText() ? QVariant::compare(v.toString(), literal.toString())
                                                       : QVariant::compare(v, literal);
            return (c == QPartialOrdering::Less && wantLess) || (c == QPartialOrdering::Equivalent && wantEqual)
                || (c == QPartialOrdering::Greater && wantGreater);
        };
    }

    // A reference: the expression text must outlive the Parser, which Compile guarantees; the
    // closures never capture it.
    const QString &m_text;
    const TDataSet &m_ds;
    qsizetype m_pos = 0;
    Token m_tok;
    int m_depth = 0;
    static constexpr int MaxDepth = 64;
};

} // namespace

// An empty expression fails as a missing field name; any syntax error propagates as EError.
Predicate Compile(const QString &expression, const TDataSet &dataSet)
{
    Parser p(expression, dataSet);
    return p.parse();
}

} // namespace FilterExpr
