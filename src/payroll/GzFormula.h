#pragma once
// Salary formulas after the item names and bracket variables have been
// replaced (see GzFormulaText.h), or a template of it with markers for the
// values (GzFormulaCompiled.h): the text is read with a closed grammar into
// a typed tree, which is worked out in the program (GzFormulaEval.h).
//
// The grammar (keywords and function names in any case):
//   expr      := or
//   or        := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | predicate
//   predicate := concat [ cmp concat | IS [NOT] NULL
//                        | [NOT] BETWEEN concat AND concat
//                        | [NOT] IN ( expr {, expr} ) | [NOT] LIKE concat ]
//   cmp       := = | <> | != | < | <= | > | >=
//   concat    := sum { (|| | &) sum }
//   sum       := product { (+ | -) product }
//   product   := unary { (* | /) unary }
//   unary     := (- | +) unary | primary
//   primary   := number | 'text' | NULL | TRUE | FALSE | ( expr )
//              | CASE [expr] WHEN expr THEN expr {WHEN expr THEN expr} [ELSE expr] END
//              | function ( expr {, expr} )
// Anything else is refused: names that are not keywords or functions, ";",
// comments, double quotes, brackets, parameters and other characters.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

enum class TFxType { Null, Number, Text, Bool };

enum class TFxOp {
    Number, Text, Null, True, False,
    Neg, Add, Sub, Mul, Div, Concat,
    Eq, Ne, Lt, Le, Gt, Ge,
    And, Or, Not, IsNull, IsNotNull,
    Between, NotBetween, In, NotIn, Like, NotLike,
    Case,         // args: when, then, when, then, ... [, else]
    CaseSimple,   // args: subject, value, result, value, result, ... [, else]
    Func,
    Slot,         // a value given when the formula is worked out (number: the slot)
    TextTemplate, // a quoted text with slot markers in it (GzFormulaCompiled.h)
    ToBool,       // a number used as a condition: not zero
    ToNumber      // a condition used as a number: 1, 0 or null
};

enum class TFxFunc {
    None, Iif, Abs, Round, Floor, Trunc, Ceil, Sign, Sqrt, Power, Mod, Min, Max,
    Coalesce, Length, Substr, Left, Right, Trim,
    TaxCumulative, TaxAnnualBonus   // GzTax.h
};

struct TFxNode {
    TFxOp op = TFxOp::Null;
    TFxType type = TFxType::Null;
    TFxFunc func = TFxFunc::None;
    double number = 0;       // Number literals; for round: the decimals
    QString text;            // Text literals
    bool hasElse = false;    // Case, CaseSimple
    QList<int> args;         // child nodes
};

// A parsed formula.  Parsing throws EError with the reason; the limits are
// 4,000 characters, 1,000 tokens and 64 levels of nesting.
class TGzFormula {
public:
    static constexpr int MaxLength = 4000;
    static constexpr int MaxTokens = 1000;
    static constexpr int MaxDepth = 64;
    static constexpr int MaxRoundDecimals = 12;

    static TGzFormula Parse(const QString &text);

    // Templates: a formula text in which marker characters stand for values
    // known only when it is worked out.  The marker of slot s is
    // MarkerBase + 2*s, or MarkerBase + 2*s + 1 where it follows a minus.
    // Outside a quoted text a marker reads as a value of the type slotIsText
    // gives; inside one it is kept in the text (op TextTemplate).
    static constexpr char16_t MarkerBase = 0xE000;
    static constexpr int MaxSlots = 3200;
    static bool IsMarker(QChar c) { return c.unicode() >= MarkerBase && c.unicode() < MarkerBase + 2 * MaxSlots; }
    static int SlotOf(QChar c) { return (c.unicode() - MarkerBase) / 2; }
    static bool FollowsMinus(QChar c) { return (c.unicode() - MarkerBase) % 2 == 1; }
    static TGzFormula ParseTemplate(const QString &text, const std::function<bool(int)> &slotIsText);
    // The deepest nesting reached while reading (the whole formula is 0).
    int depth() const { return m_depth; }
    // The units (numbers, texts, names, operators, markers) read.
    int tokenCount() const { return m_tokenCount; }

    const TFxNode &node(int i) const { return m_nodes[size_t(i)]; }
    int root() const { return m_root; }
    TFxType type() const { return node(m_root).type; }
    int nodeCount() const { return int(m_nodes.size()); }

    // The function of a name as written in a formula (None when unknown).
    static TFxFunc FunctionOf(const QString &name);

private:
    friend class TFxParser;
    std::vector<TFxNode> m_nodes;
    int m_root = -1;
    int m_depth = 0;
    int m_tokenCount = 0;
};
