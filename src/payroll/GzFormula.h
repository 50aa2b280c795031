#pragma once
// Salary formulas after the item names and bracket variables have been
// replaced (see GzFormulaText.h): the text is read with a closed grammar into
// a typed tree, which is then either turned into the engine's SQL
// (GzFormulaSql.h) or worked out in the program (GzFormulaEval.h).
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
    ToBool,       // a number used as a condition: not zero
    ToNumber      // a condition used as a number: 1, 0 or null
};

enum class TFxFunc {
    None, Iif, Abs, Round, Floor, Trunc, Ceil, Sign, Sqrt, Power, Mod, Min, Max,
    Coalesce, Length, Substr, Left, Right, Trim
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
};
