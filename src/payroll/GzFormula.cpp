/*
 * Turns formula text into a typed tree of nodes. tokenize splits the text into numbers, quoted
 * texts, names, operators and, in template mode, slot markers, and refuses characters the grammar
 * does not use. TFxParser then reads the tokens by recursive descent from OR down to primaries. It
 * appends each node to the formula's node list, refers to nodes by their index, and types each
 * node as it is built: asNumber and asBool insert conversion nodes, and untyped nulls wait until
 * settle gives them the type their context needs. Parse and ParseTemplate are the entry points,
 * and the template form supplies a slot predicate that both turns marker characters into slot
 * tokens and decides whether each slot is text or a number; every error leaves as an EError thrown
 * through refuse.
 */
#include "payroll/GzFormula.h"

#include "data/Errors.h"
#include "payroll/GzFormulaRefs.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Slot tokens occur only when tokenize runs with markers on. End is appended once as a sentinel,
// so cur() can always look at the token after the last real one.
enum class TokKind { Number, Text, Name, Op, Slot, End };

struct Token {
    TokKind kind = TokKind::End;
    QString text;     // operator, name (as written) or text value
    // Holds the value of a Number token and the slot index of a Slot token; other kinds leave it
    // at 0.
    double number = 0;
};

// Every refusal of the reader and the parser comes through here, so every formula error reaches
// the caller as one EError type with a common prefix. Being noreturn lets helpers such as asNumber
// end without a return.
[[noreturn]] void refuse(const QString &reason) { throw EError(QStringLiteral("公式错误: ") + reason); }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Uses QChar's Unicode letter tests, so Chinese characters may start and continue names. A digit
// cannot start a name, so 1abc is read as a number and refused.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QList<Token> tokenize(const QString &s, bool markers)
{
    // The length limit is checked before any scanning, and the token limit inside add, so an
    // oversized input is refused before the token list grows with it.
    if (s.size() > TGzFormula::MaxLength)
        refuse(QStringLiteral("公式长度超过 %1 个字符").arg(TGzFormula::MaxLength));
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto add = [&](TokKind kind, const QString &text, double number = 0) {
        if (out.size() >= TGzFormula::MaxTokens)
            refuse(QStringLiteral("公式超过 %1 个单元").arg(TGzFormula::MaxTokens));
        out << Token{kind, text, number};
    };
    while (i < n) {
        const QChar c = s.at(i);
        // At the end of the text this is a null QChar, which matches no digit or operator, so the
        // two-character tests below simply fail there.
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (markers && TGzFormula::IsMarker(c)) {
            add(TokKind::Slot, QString(c), TGzFormula::SlotOf(c));
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    refuse(QStringLiteral("字符串没有结束"));
                if (s.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s.at(j++);
            }
            add(TokKind::Text, value);
            // j stands on the closing quote, so scanning resumes just after it.
            i = j + 1;
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(next))) {
            qsizetype j = i;
            while (j < n && isDigit(s.at(j)))
                ++j;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && isDigit(s.at(j)))
                    ++j;
            }
            // The exponent is taken only when a digit follows the optional sign; otherwise j stays
            // before the e, and the check below refuses it because e is a name character. So 2.5e3
            // gives 2500, while 1e and 1e+ are refused.
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && isDigit(s.at(k))) {
                    while (k < n && isDigit(s.at(k)))
                        ++k;
                    j = k;
                }
            }
            // A number running straight into a name character or another dot, such as 12abc or
            // 1.2.3, is refused rather than split into two tokens. The message shows the text up
            // to and including the offending character.
            if (j < n && (isNameChar(s.at(j)) || s.at(j) == QLatin1Char('.')))
                refuse(QStringLiteral("数字 \"%1\" 的写法不对").arg(s.mid(i, j - i + 1)));
            const QString text = s.mid(i, j - i);
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                refuse(QStringLiteral("数字 \"%1\" 的写法不对").arg(text));
            add(TokKind::Number, text, v);
            i = j;
        } else if (isNameStart(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            // Names keep their case as written; keywords and function names are compared without
            // case later on.
            add(TokKind::Name, s.mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char(';')) {
            refuse(QStringLiteral("不允许使用分号"));
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-'))
                   || (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            refuse(QStringLiteral("不允许使用注释"));
        } else if (c == QLatin1Char('"')) {
            refuse(QStringLiteral("不允许使用双引号"));
        } else if (c == QLatin1Char('[') || c == QLatin1Char(']')) {
            refuse(QStringLiteral("不认识的变量或方括号: \"%1\"").arg(s.mid(i, 20)));
        } else if (c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('@')
                   || c == QLatin1Char('$')) {
            refuse(QStringLiteral("不允许使用参数或 \"%1\"").arg(c));
        } else {
            // Pairs are tried before single characters, so <= is one token rather than < followed
            // by =. The characters | and ! exist only inside pairs; alone, they reach the final
            // refusal.
            static const QStringList two = {QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("!="),
                                            QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = s.mid(i, 2);
            if (two.contains(pair)) {
                add(TokKind::Op, pair);
                i += 2;
            } else if (QStringLiteral("()+-*/&=<>,").contains(c)) {
                add(TokKind::Op, QString(c));
                ++i;
            } else {
                refuse(QStringLiteral("不允许使用字符 \"%1\"").arg(c));
            }
        }
    }
    // The sentinel is always last, which is why run subtracts one when it counts tokens.
    out << Token{TokKind::End, QString(), 0};
    return out;
}

// Keys are lower case, and several spellings share one function: int and floor, fix and trunc, and
// nz, coalesce and ifnull. The table is built once, on first use.
const QHash<QString, TFxFunc> &functionNames()
{
    static const QHash<QString, TFxFunc> names = {
        {QStringLiteral("iif"), TFxFunc::Iif},        {QStringLiteral("abs"), TFxFunc::Abs},
        {QStringLiteral("round"), TFxFunc::Round},    {QStringLiteral("int"), TFxFunc::Floor},
        {QStringLiteral("floor"), TFxFunc::Floor},    {QStringLiteral("fix"), TFxFunc::Trunc},
        {QStringLiteral("trunc"), TFxFunc::Trunc},    {QStringLiteral("ceiling"), TFxFunc::Ceil},
        {QStringLiteral("ceil"), TFxFunc::Ceil},      {QStringLiteral("sgn"), TFxFunc::Sign},
        {QStringLiteral("sign"), TFxFunc::Sign},      {QStringLiteral("sqrt"), TFxFunc::Sqrt},
        {QStringLiteral("power"), TFxFunc::Power},    {QStringLiteral("mod"), TFxFunc::Mod},
        {QStringLiteral("min"), TFxFunc::Min},        {QStringLiteral("max"), TFxFunc::Max},
        {QStringLiteral("nz"), TFxFunc::Coalesce},    {QStringLiteral("coalesce"), TFxFunc::Coalesce},
        {QStringLiteral("ifnull"), TFxFunc::Coalesce}, {QStringLiteral("len"), TFxFunc::Length},
        {QStringLiteral("length"), TFxFunc::Length},  {QStringLiteral("mid"), TFxFunc::Substr},
        {QStringLiteral("substr"), TFxFunc::Substr},  {QStringLiteral("left"), TFxFunc::Left},
        {QStringLiteral("right"), TFxFunc::Right},    {QStringLiteral("trim"), TFxFunc::Trim},
        {QStringLiteral("tax_cumulative"), TFxFunc::TaxCumulative},
        {QStringLiteral("tax_annual_bonus"), TFxFunc::TaxAnnualBonus},
    };
    return names;
}

} // namespace

// Lower-cases the name first, so ROUND and Round both match; any name not in the table gives None.
TFxFunc TGzFormula::FunctionOf(const QString &name) { return functionNames().value(name.toLower(), TFxFunc::None); }

// The recursive-descent reader; it types every node as it builds it.
class TFxParser {
public:
    // The presence of a predicate is what switches on template mode. tokenize reads the parameter,
    // not the member, because m_tokens is initialised first in declaration order and the member is
    // only moved in afterwards.
    explicit TFxParser(const QString &text, std::function<bool(int)> slotIsText = {})
        : m_tokens(tokenize(text, bool(slotIsText))), m_slotIsText(std::move(slotIsText))
    {
    }

    // After the top expression, the whole input must have been used up; otherwise the first
    // leftover token is reported, so 1 2 is refused at 2.
    TGzFormula run()
    {
        m_f.m_tokenCount = int(m_tokens.size()) - 1;
        m_f.m_root = parseExpr();
        if (cur().kind != TokKind::End)
            unexpected();
        // This leaves the parser's formula moved-from; Parse and ParseTemplate each call run once
        // on a fresh parser.
        return std::move(m_f);
    }

private:
    const Token &cur() const { return m_tokens.at(m_pos); }
    bool isOp(const char *op) const { return cur().kind == TokKind::Op && cur().text == QLatin1String(op); }
    bool isWord(const char *word) const
    {
        return cur().kind == TokKind::Name && cur().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isWordAt(int offset, const char *word) const
    {
        // An offset past the end is clamped to the End token, so lookahead near the tail never
        // reads out of range.
        const Token &t = m_tokens.at(qMin<qsizetype>(m_pos + offset, m_tokens.size() - 1));
        return t.kind == TokKind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptOp(const char *op)
    {
        if (!isOp(op))
            return false;
        ++m_pos;
        return true;
    }
    bool acceptWord(const char *word)
    {
        if (!isWord(word))
            return false;
        ++m_pos;
        return true;
    }
    void expectOp(const char *op)
    {
        if (!acceptOp(op))
            refuse(QStringLiteral("这里缺少 \"%1\"%2").arg(QLatin1String(op), where()));
    }
    void expectWord(const char *word)
    {
        if (!acceptWord(word))
            refuse(QStringLiteral("这里缺少 %1%2").arg(QString::fromLatin1(word).toUpper(), where()));
    }
    QString where() const
    {
        return cur().kind == TokKind::End ? QStringLiteral(" (公式已结束)")
                                          : QStringLiteral(" (在 \"%1\" 处)").arg(tokenText(cur()));
    }
    static QString tokenText(const Token &t)
    {
        // Text tokens get their quotes back, so a message can tell the text 'or' apart from the
        // keyword OR.
        return t.kind == TokKind::Text ? QLatin1Char('\'') + t.text + QLatin1Char('\'') : t.text;
    }
    [[noreturn]] void unexpected() const
    {
        if (cur().kind == TokKind::End)
            refuse(QStringLiteral("公式不完整"));
        refuse(QStringLiteral("不应出现 \"%1\"").arg(tokenText(cur())));
    }

    // Raises the nesting level when it is built and lowers it when destroyed, even while an
    // exception unwinds. It records the deepest level in the formula and refuses once MaxDepth is
    // passed, which bounds the recursion on deeply nested input.
    struct DepthGuard {
        DepthGuard(int &d, int &deepest) : depth(d)
        {
            if (++depth > TGzFormula::MaxDepth)
                refuse(QStringLiteral("嵌套超过 %1 层").arg(TGzFormula::MaxDepth));
            deepest = qMax(deepest, depth);
        }
        ~DepthGuard() { --depth; }
        int &depth;
    };

    // ---- Nodes and types -----------------------------------------------------
    TFxNode &at(int i) { return m_f.m_nodes[size_t(i)]; }
    // A node's index in the list is its identity. Children are always added before their parent,
    // so every argument index is smaller than its parent's index.
    int add(TFxNode node)
    {
        m_f.m_nodes.push_back(std::move(node));
        return int(m_f.m_nodes.size()) - 1;
    }
    int make(TFxOp op, TFxType type, QList<int> args = {})
    {
        TFxNode n;
        n.op = op;
        n.type = type;
        n.args = std::move(args);
        return add(std::move(n));
    }
    TFxType typeOf(int i) { return at(i).type; }

    // A node of unknown type (a null) takes the type the context gives it,
    // and so do the branches that hand their value on.
    void settle(int i, TFxType type)
    {
        // Only null-typed nodes change, so settle never retypes a node that already has a type. In
        // Case the results sit at argument indexes 1, 3, 5 and so on; in CaseSimple, after the
        // subject, they sit at 2, 4 and so on. An ELSE is always the last argument.
        if (at(i).type != TFxType::Null)
            return;
        at(i).type = type;
        const TFxNode n = at(i);
        if (n.op == TFxOp::Case || n.op == TFxOp::CaseSimple) {
            const int first = n.op == TFxOp::CaseSimple ? 2 : 1;
            for (int k = first; k < n.args.size(); k += 2)
                settle(n.args.at(k), type);
            if (n.hasElse)
                settle(n.args.last(), type);
        } else if (n.op == TFxOp::Func && n.func == TFxFunc::Iif) {
            settle(n.args.at(1), type);
            settle(n.args.at(2), type);
        } else if (n.op == TFxOp::Func && n.func == TFxFunc::Coalesce) {
            for (int a : n.args)
                settle(a, type);
        }
    }
    // Conditions become numbers through a new ToNumber node, and text is refused. Callers must
    // keep the returned index, since it may belong to the wrapper rather than to i.
    int asNumber(int i, const QString &what)
    {
        switch (typeOf(i)) {
        case TFxType::Number: return i;
        case TFxType::Null: settle(i, TFxType::Number); return i;
        case TFxType::Bool: return make(TFxOp::ToNumber, TFxType::Number, {i});
        case TFxType::Text: break;
        }
        refuse(QStringLiteral("%1 需要数字, 不能用文字").arg(what));
    }
    // Nothing is converted into text: numbers and conditions are refused, and only a null is
    // settled as text.
    int asText(int i, const QString &what)
    {
        if (typeOf(i) == TFxType::Null)
            settle(i, TFxType::Text);
        if (typeOf(i) != TFxType::Text)
            refuse(QStringLiteral("%1 需要文字").arg(what));
        return i;
    }
    // A number is accepted as a condition by wrapping it in a ToBool node; text is refused.
    int asBool(int i, const QString &what)
    {
        switch (typeOf(i)) {
        case TFxType::Bool: return i;
        case TFxType::Null: settle(i, TFxType::Bool); return i;
        case TFxType::Number: return make(TFxOp::ToBool, TFxType::Bool, {i});
        case TFxType::Text: break;
        }
        refuse(QStringLiteral("%1 需要条件, 不能用文字").arg(what));
    }
    // Brings values that meet (compared, or handed on as one result) to one
    // type: text stays text, numbers and conditions meet as numbers.
    TFxType unify(QList<int> &items, bool keepBool, const QString &what)
    {
        bool text = false, number = false, boolean = false;
        for (int i : items) {
            switch (typeOf(i)) {
            case TFxType::Text: text = true; break;
            case TFxType::Number: number = true; break;
            case TFxType::Bool: boolean = true; break;
            case TFxType::Null: break;
            }
        }
        if (text && (number || boolean))
            refuse(QStringLiteral("%1 中文字与数字不能混用").arg(what));
        if (!text && !number && !boolean)
            return TFxType::Null;   // nulls only: the context decides later
        TFxType type = TFxType::Number;
        if (text)
            type = TFxType::Text;
        else if (boolean && !number && keepBool)
            type = TFxType::Bool;
        for (int &i : items) {
            if (type == TFxType::Number)
                i = asNumber(i, what);
            else
                settle(i, type);
        }
        return type;
    }

    // ---- Grammar -------------------------------------------------------------
    int parseExpr()
    {
        // Each parseExpr call is one nesting level: the whole formula, a parenthesised group, a
        // function argument, each part of a CASE and each IN item.
        DepthGuard guard(m_depth, m_f.m_depth);
        return parseOr();
    }
    // The binary levels loop instead of recursing, so a OR b OR c builds ((a OR b) OR c) without
    // deepening the guard. The precedence from loosest to tightest is OR, AND, NOT, comparison,
    // concatenation, sum, product, unary.
    int parseOr()
    {
        int left = parseAnd();
        while (acceptWord("or")) {
            const int right = parseAnd();
            left = make(TFxOp::Or, TFxType::Bool, {asBool(left, QStringLiteral("OR")), asBool(right, QStringLiteral("OR"))});
        }
        return left;
    }
    int parseAnd()
    {
        int left = parseNot();
        while (acceptWord("and")) {
            const int right = parseNot();
            left = make(TFxOp::And, TFxType::Bool,
                        {asBool(left, QStringLiteral("AND")), asBool(right, QStringLiteral("AND"))});
        }
        return left;
    }
    int parseNot()
    {
        // NOT recurses into itself, so NOT NOT x nests two nodes, and each NOT counts as a nesting
        // level.
        if (acceptWord("not")) {
            DepthGuard guard(m_depth, m_f.m_depth);
            const int operand = parseNot();
            return make(TFxOp::Not, TFxType::Bool, {asBool(operand, QStringLiteral("NOT"))});
        }
        return parsePredicate();
    }
    int comparison(TFxOp op, const QString &name, QList<int> operands)
    {
        unify(operands, false, name);
        return make(op, TFxType::Bool, operands);
    }
    // A predicate holds at most one comparison. In a = b = c, the second = is left over and
    // refused by run, and since operands are parsed at the concatenation level, a = b AND c groups
    // as (a = b) AND c.
    int parsePredicate()
    {
        const int left = parseConcat();
        static const QList<QPair<const char *, TFxOp>> cmps = {
            {"=", TFxOp::Eq}, {"<>", TFxOp::Ne}, {"!=", TFxOp::Ne}, {"<", TFxOp::Lt},
            {"<=", TFxOp::Le}, {">", TFxOp::Gt}, {">=", TFxOp::Ge}};
        for (const auto &c : cmps) {
            if (acceptOp(c.first))
                return comparison(c.second, QString::fromLatin1(c.first), {left, parseConcat()});
        }
        if (acceptWord("is")) {
            const bool negated = acceptWord("not");
            expectWord("null");
            // IS NULL accepts a subject of any type; a bare NULL subject is typed Number, so no
            // node is left untyped, as in NULL IS NULL.
            if (typeOf(left) == TFxType::Null)
                settle(left, TFxType::Number);
            return make(negated ? TFxOp::IsNotNull : TFxOp::IsNull, TFxType::Bool, {left});
        }
        bool negated = false;
        // NOT is taken here only when BETWEEN, IN or LIKE follows it. Any other NOT is left for
        // the caller, where it ends up refused as an unexpected token.
        if (isWord("not") && (isWordAt(1, "between") || isWordAt(1, "in") || isWordAt(1, "like"))) {
            ++m_pos;
            negated = true;
        }
        // The bounds are parsed at the concatenation level, which stops before AND, so the AND
        // here belongs to BETWEEN. So x BETWEEN 1 AND 5 AND y reads as (x BETWEEN 1 AND 5) AND y,
        // and all three operands are unified to one type.
        if (acceptWord("between")) {
            const int low = parseConcat();
            expectWord("and");
            const int high = parseConcat();
            return comparison(negated ? TFxOp::NotBetween : TFxOp::Between, QStringLiteral("BETWEEN"),
                              {left, low, high});
        }
        // IN items are full expressions, unlike the other operands, and each one is a nesting
        // level. The subject and all items are unified together, so x IN (1, 'a') is refused.
        if (acceptWord("in")) {
            expectOp("(");
            QList<int> operands{left};
            do {
                operands << parseExpr();
            } while (acceptOp(","));
            expectOp(")");
            return comparison(negated ? TFxOp::NotIn : TFxOp::In, QStringLiteral("IN"), operands);
        }
        if (acceptWord("like")) {
            const int pattern = parseConcat();
            return make(negated ? TFxOp::NotLike : TFxOp::Like, TFxType::Bool,
                        {asText(left, QStringLiteral("LIKE")), asText(pattern, QStringLiteral("LIKE"))});
        }
        if (negated)
            unexpected();
        return left;
    }
    // Both || and & concatenate, and both sides must be text or null, so 'a' || 1 is refused
    // because asText converts nothing.
    int parseConcat()
    {
        int left = parseSum();
        for (;;) {
            QString op;
            if (acceptOp("||"))
                op = QStringLiteral("||");
            else if (acceptOp("&"))
                op = QStringLiteral("&");
            else
                return left;
            const int right = parseSum();
            left = make(TFxOp::Concat, TFxType::Text, {asText(left, op), asText(right, op)});
        }
    }
    int parseSum()
    {
        int left = parseProduct();
        for (;;) {
            TFxOp op;
            if (acceptOp("+"))
                op = TFxOp::Add;
            else if (acceptOp("-"))
                op = TFxOp::Sub;
            else
                return left;
            const QString name = op == TFxOp::Add ? QStringLiteral("+") : QStringLiteral("-");
            const int right = parseProduct();
            left = make(op, TFxType::Number, {asNumber(left, name), asNumber(right, name)});
        }
    }
    int parseProduct()
    {
        int left = parseUnary();
        for (;;) {
            TFxOp op;
            if (acceptOp("*"))
                op = TFxOp::Mul;
            else if (acceptOp("/"))
                op = TFxOp::Div;
            else
                return left;
            const QString name = op == TFxOp::Mul ? QStringLiteral("*") : QStringLiteral("/");
            const int right = parseUnary();
            left = make(op, TFxType::Number, {asNumber(left, name), asNumber(right, name)});
        }
    }
    // A minus in front of a number literal is folded into the literal itself: -5 is one Number
    // node holding -5. In - -5 the inner minus folds to -5 and the outer one back to 5, and -(5)
    // folds too, because parentheses return the inner node.
    int parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const bool minus = isOp("-");
            ++m_pos;
            DepthGuard guard(m_depth, m_f.m_depth);
            const int operand = asNumber(parseUnary(), minus ? QStringLiteral("-") : QStringLiteral("+"));
            if (minus && at(operand).op == TFxOp::Number) {
                at(operand).number = -at(operand).number;   // a negative number is one literal
                return operand;
            }
            return minus ? make(TFxOp::Neg, TFxType::Number, {operand}) : operand;
        }
        return parsePrimary();
    }
    int parsePrimary()
    {
        // The token is copied because m_pos moves past it before it is used.
        const Token t = cur();
        switch (t.kind) {
        case TokKind::Number: {
            ++m_pos;
            TFxNode n;
            n.op = TFxOp::Number;
            n.type = TFxType::Number;
            n.number = t.number;
            return add(n);
        }
        case TokKind::Text: {
            ++m_pos;
            TFxNode n;
            n.op = TFxOp::Text;
            n.type = TFxType::Text;
            n.text = t.text;
            // In template mode a text literal that contains a marker becomes a TextTemplate node,
            // still of type Text.
            if (m_slotIsText && std::any_of(t.text.cbegin(), t.text.cend(), TGzFormula::IsMarker))
                n.op = TFxOp::TextTemplate;
            return add(n);
        }
        case TokKind::Slot: {
            ++m_pos;
            TFxNode n;
            n.op = TFxOp::Slot;
            n.number = t.number;
            // Slot tokens occur only in template mode, where m_slotIsText is always set, and the
            // predicate decides from the slot index whether the slot is text or a number.
            n.type = m_slotIsText(int(t.number)) ? TFxType::Text : TFxType::Number;
            return add(n);
        }
        case TokKind::Op:
            // Parentheses make no node of their own; the group's inner node is returned directly.
            if (acceptOp("(")) {
                const int inner = parseExpr();
                expectOp(")");
                return inner;
            }
            unexpected();
        case TokKind::End:
            unexpected();
        case TokKind::Name:
            break;
        }
        // The keywords NULL, TRUE, FALSE and CASE are tested before function names, and without
        // regard to case.
        if (acceptWord("null"))
            return make(TFxOp::Null, TFxType::Null);
        if (acceptWord("true"))
            return make(TFxOp::True, TFxType::Bool);
        if (acceptWord("false"))
            return make(TFxOp::False, TFxType::Bool);
        if (acceptWord("case"))
            return parseCase();
        const TFxFunc func = TGzFormula::FunctionOf(t.text);
        // A name is a call only when the next token is an opening parenthesis; blanks were dropped
        // by tokenize, so abs (x) still counts as a call. A bare name never yields a node in this
        // parser.
        const bool call = m_pos + 1 < m_tokens.size() && m_tokens.at(m_pos + 1).kind == TokKind::Op
            && m_tokens.at(m_pos + 1).text == QLatin1String("(");
        if (func == TFxFunc::None || !call) {
            if (call)
                refuse(QStringLiteral("不允许使用函数 \"%1\"").arg(t.text));
            refuse(QStringLiteral("不认识 \"%1\" (只能引用排在本项目之前的项目)").arg(t.text));
        }
        // Skips past the name and the opening parenthesis. An empty argument list passes here and
        // is then refused by arity.
        m_pos += 2;
        QList<int> args;   // each argument is a level of its own
        if (!isOp(")")) {
            do {
                args << parseExpr();
            } while (acceptOp(","));
        }
        expectOp(")");
        // The name as written goes on to function, which uses it in messages and, lower-cased, to
        // tell nz and ifnull apart.
        return function(func, TGzFormulaRefs::WrittenName(t.text), args);
    }
    int parseCase()
    {
        TFxNode n;
        // A CASE followed directly by WHEN is the searched form, with boolean conditions; anything
        // else is a subject compared against each WHEN value.
        const bool simple = !isWord("when");
        n.op = simple ? TFxOp::CaseSimple : TFxOp::Case;
        QList<int> subjects;   // the subject and the values compared with it
        QList<int> results;
        if (simple)
            subjects << parseExpr();
        if (!isWord("when"))
            refuse(QStringLiteral("CASE 后缺少 WHEN%1").arg(where()));
        QList<int> conditions;
        while (acceptWord("when")) {
            const int w = parseExpr();
            if (simple)
                subjects << w;
            else
                conditions << asBool(w, QStringLiteral("WHEN"));
            expectWord("then");
            results << parseExpr();
        }
        if (acceptWord("else")) {
            results << parseExpr();
            n.hasElse = true;
        }
        expectWord("end");
        if (simple)
            unify(subjects, false, QStringLiteral("CASE"));
        // The results are unified with keepBool on, so a CASE whose results are all conditions
        // stays a condition, while a mix of numbers and conditions becomes Number.
        n.type = unify(results, true, QStringLiteral("CASE"));
        if (std::all_of(results.cbegin(), results.cend(), [&](int r) { return typeOf(r) == TFxType::Null; }))
            n.type = TFxType::Null;
        // The arguments are laid out in the order that settle expects: the subject first for the
        // simple form, then each (value or condition, result) pair, then the ELSE.
        const int pairs = int(simple ? subjects.size() - 1 : conditions.size());
        if (simple)
            n.args << subjects.first();
        for (int k = 0; k < pairs; ++k)
            n.args << (simple ? subjects.at(k + 1) : conditions.at(k)) << results.at(k);
        if (n.hasElse)
            n.args << results.last();
        return add(n);
    }
    void arity(const QString &name, const QList<int> &args, int low, int high)
    {
        if (args.size() < low || (high >= 0 && args.size() > high))
            refuse(QStringLiteral("函数 %1 的参数个数不对").arg(name));
    }
    // Checks the argument count of each function, gives its operands the types it needs, and types
    // the node.
    int function(TFxFunc func, const QString &name, QList<int> args)
    {
        TFxNode n;
        n.op = TFxOp::Func;
        n.func = func;
        const QString lower = name.toLower();
        switch (func) {
        case TFxFunc::Iif: {
            arity(name, args, 3, 3);
            // The condition becomes a boolean, and the two branches are unified keeping
            // conditions. So IIF(c, 1, NULL) is Number, with its null settled to Number.
            args[0] = asBool(args[0], name);
            QList<int> branches{args[1], args[2]};
            n.type = unify(branches, true, name);
            args[1] = branches[0];
            args[2] = branches[1];
            if (typeOf(args[1]) == TFxType::Null && typeOf(args[2]) == TFxType::Null)
                n.type = TFxType::Null;
            break;
        }
        case TFxFunc::Abs: case TFxFunc::Floor: case TFxFunc::Trunc: case TFxFunc::Ceil:
        case TFxFunc::Sign: case TFxFunc::Sqrt: case TFxFunc::TaxCumulative: case TFxFunc::TaxAnnualBonus:
            arity(name, args, 1, 1);
            args[0] = asNumber(args[0], name);
            n.type = TFxType::Number;
            break;
        case TFxFunc::Round: {
            // The decimals must be a literal whole number from 0 to MaxRoundDecimals, so ROUND(x,
            // 1+1) is refused because 1+1 is an Add node, and ROUND(x, -1) because the folded
            // literal is negative. The decimals are kept in n.number and dropped from the
            // arguments, leaving one argument.
            arity(name, args, 1, 2);
            args[0] = asNumber(args[0], name);
            if (args.size() == 2) {
                const TFxNode &d = at(args[1]);
                if (d.op != TFxOp::Number || d.number != std::floor(d.number) || d.number < 0
                    || d.number > TGzFormula::MaxRoundDecimals)
                    refuse(QStringLiteral("函数 %1 的小数位必须是 0 到 %2 的整数").arg(name).arg(TGzFormula::MaxRoundDecimals));
                n.number = d.number;
                args.removeLast();
            }
            n.type = TFxType::Number;
            break;
        }
        case TFxFunc::Power: case TFxFunc::Mod:
            arity(name, args, 2, 2);
            args[0] = asNumber(args[0], name);
            args[1] = asNumber(args[1], name);
            n.type = TFxType::Number;
            break;
        case TFxFunc::Min: case TFxFunc::Max:
            // MIN and MAX take two or more arguments, each turned into a number.
            arity(name, args, 2, -1);
            for (int &a : args)
                a = asNumber(a, name);
            n.type = TFxType::Number;
            break;
        case TFxFunc::Coalesce:
            // nz takes one or two arguments, ifnull exactly two, and coalesce two or more.
            if (lower == QLatin1String("nz"))
                arity(name, args, 1, 2);
            else if (lower == QLatin1String("ifnull"))
                arity(name, args, 2, 2);
            else
                arity(name, args, 2, -1);
            n.type = unify(args, true, name);
            if (args.size() == 1) {
                // nz(x): zero, or an empty text, in place of null.
                TFxNode fallback;
                fallback.op = n.type == TFxType::Text ? TFxOp::Text : TFxOp::Number;
                fallback.type = n.type == TFxType::Text ? TFxType::Text : TFxType::Number;
                // A condition is made a number first, so nz(TRUE) is Number. nz(NULL) is also
                // Number, because the fallback is only text when the argument is text.
                if (n.type == TFxType::Bool)
                    args[0] = make(TFxOp::ToNumber, TFxType::Number, {args[0]});
                n.type = fallback.type;
                settle(args[0], n.type);
                args << add(fallback);
            } else if (std::all_of(args.cbegin(), args.cend(), [&](int a) { return typeOf(a) == TFxType::Null; })) {
                n.type = TFxType::Null;
            }
            break;
        case TFxFunc::Length: case TFxFunc::Trim:
            arity(name, args, 1, 1);
            // LEN gives a number and TRIM gives text; both take a single text argument.
            args[0] = asText(args[0], name);
            n.type = func == TFxFunc::Length ? TFxType::Number : TFxType::Text;
            break;
        case TFxFunc::Substr:
            // The text comes first, followed by one or two numeric arguments.
            arity(name, args, 2, 3);
            args[0] = asText(args[0], name);
            for (int k = 1; k < args.size(); ++k)
                args[k] = asNumber(args[k], name);
            n.type = TFxType::Text;
            break;
        case TFxFunc::Left: case TFxFunc::Right:
            arity(name, args, 2, 2);
            args[0] = asText(args[0], name);
            args[1] = asNumber(args[1], name);
            n.type = TFxType::Text;
            break;
        case TFxFunc::None:
            // parsePrimary has already refused names without a function, so None arrives here only
            // if the table maps a name to None.
            refuse(QStringLiteral("不允许使用函数 \"%1\"").arg(name));
        }
        n.args = args;
        return add(n);
    }

    QList<Token> m_tokens;
    std::function<bool(int)> m_slotIsText;
    qsizetype m_pos = 0;
    // Starts at -1 so that the guard raised around the whole formula brings it to level 0.
    int m_depth = -1;   // the whole formula is level 0
    TGzFormula m_f;
};

TGzFormula TGzFormula::Parse(const QString &text)
{
    // A blank or all-whitespace formula is refused before tokenizing. Without a predicate, markers
    // are not recognised, so no slot or template node can appear.
    if (text.trimmed().isEmpty())
        refuse(QStringLiteral("公式是空的"));
    TFxParser parser(text);
    return parser.run();
}

TGzFormula TGzFormula::ParseTemplate(const QString &text, const std::function<bool(int)> &slotIsText)
{
    if (text.trimmed().isEmpty())
        refuse(QStringLiteral("公式是空的"));
    std::function<bool(int)> isText = slotIsText;
    // An empty predicate is replaced by one that always returns false. This keeps template mode
    // on, and every slot is then a number unless the caller's predicate says it is text.
    if (!isText)
        isText = [](int) { return false; };
    TFxParser parser(text, isText);
    return parser.run();
}
