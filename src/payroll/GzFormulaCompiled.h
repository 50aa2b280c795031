#pragma once
// A salary formula compiled once per sheet.  The text substitution of
// GzFormulaText.h is done on the names instead of the values: every earlier
// item and every bracket variable becomes a slot marker (see
// TGzFormula::ParseTemplate), and the tree read from that template stands
// for every row.  Worked out over a row's slot values it gives exactly what
// substituting the row's values into the text and reading it gives.
//
// Where a value could change how the text reads, the formula is not
// compiled and every row goes through the text substitution instead:
//   - a text item named outside a quoted text (its value is read as formula
//     text);
//   - [Duty] or [EmployType] inside a quoted text (their quotes end it);
//   - a value glued to a name, a number, a point, a quote or another value,
//     as a shorter name eating the start of a longer one ("甲1" after "甲");
//   - a later name that could meet the characters of a number written into
//     the text (it holds a digit, "-" or a parenthesis, or only ".", "+", "e");
//   - a value after a minus where what stands before it is a text value;
//   - a template the reader refuses: the text path then gives each row its
//     own message, with the row's values in it;
//   - a text that could reach the limits of length, units or nesting;
//   - private-use characters in the formula or in the names.
//   - a text item inside a quoted text that also holds a bracket.
// A text value inside a quoted text is checked row by row (RowNeedsText):
// quotes, "%", brackets, "-", blanks only, more than 50 characters, or a
// character shared with a name replaced after it send that row through the
// text substitution.

#include "payroll/GzFormula.h"
#include "payroll/GzFormulaEval.h"

#include <QList>
#include <QString>
#include <memory>

struct RGzSlotDef {
    QString Label;
    bool IsText = false;
};

class TGzCompiledFormula {
public:
    // The variables' slots follow the items' slots.
    enum Var { AgeOfWork, YearX, MonthX, Jijian, Duty, EmployType, VarCount };

    // The formula of the item at `position` in `items` (all items of the
    // account set in calculation order; those before `position` are the
    // earlier ones).  Item j is slot j, variable v is slot items.size() + v,
    // reference k (GzFormulaRefs.h, its text as written) is slot
    // items.size() + VarCount + k: a number, replaced before the names.
    static TGzCompiledFormula Compile(const QString &formula, const QList<RGzSlotDef> &items, int position,
                                      const QStringList &refs = {});

    bool Compiled() const { return bool(m_tree); }
    // Why the formula was not compiled.
    const QString &Reason() const { return m_reason; }
    // The slots the formula reads; every earlier item, every variable and
    // every reference when it is not compiled.
    const QList<int> &Uses() const { return m_uses; }
    TFxType Type() const { return m_tree->type(); }

    // Whether this row's text values must go through the text substitution.
    bool RowNeedsText(const TFxSlots &slots) const;
    TFxValue Evaluate(const TFxSlots &slots) const { return TGzFormulaEval::Evaluate(*m_tree, slots); }

    // The longest text value checked row by row.
    static constexpr int MaxTextValue = 50;

private:
    struct TextCheck {
        int slot = 0;
        bool quotedVariable = false;   // [Duty], [EmployType] outside a quoted text
        QString laterChars;            // characters of the names replaced after it
    };
    std::shared_ptr<const TGzFormula> m_tree;
    QString m_reason;
    QList<int> m_uses;
    QList<TextCheck> m_checks;
};
