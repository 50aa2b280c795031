/*
 * Compiles a salary formula once by running the text substitution's steps on the names instead of
 * the values. TemplateBuilder replaces each used reference, each earlier item and each bracket
 * variable with its slot marker, in the substitution's order, and the finished template is then
 * scanned for where every marker stands. Any layout in which a row's value could change how the
 * text reads sends the formula to fallback, which keeps no tree and lists every earlier item,
 * variable and reference as used. Otherwise the template is parsed once, checked against the
 * reader's limits using the longest values, and quoted text items get TextChecks for RowNeedsText.
 */
#include "payroll/GzFormulaCompiled.h"

#include "data/Errors.h"
#include "payroll/GzFormulaRefs.h"
#include "payroll/GzFormulaText.h"

#include <QSet>
#include <algorithm>

namespace {

// Markers run from 0xE000 to 0xE000 + 2*3200 - 1 = 0xF8FF, which is exactly this range, so any
// such character in the input could be read as a marker.
bool isPrivateUse(QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; }

bool hasPrivateUse(const QString &text) { return std::any_of(text.cbegin(), text.cend(), isPrivateUse); }

// Whether a name could match where a number has been written into the
// text: a match that takes in the number takes in its first or last
// character (a digit, "-" or a parenthesis of the minus rule) or lies
// inside it.
bool mayMeetNumber(const QString &label)
{
    // Characters a written number can begin or end with, the parentheses coming from the minus
    // rule.
    static const QString edges = QStringLiteral("0123456789-()");
    static const QString inner = QStringLiteral(".+eE");
    bool onlyInner = true;
    for (const QChar c : label) {
        if (edges.contains(c))
            return true;
        if (!inner.contains(c))
            onlyInner = false;
    }
    // A label made only of '.', '+', 'e' or 'E', or an empty one, could lie inside a number such
    // as 1.5e+3: "e" gives true and "a.b" gives false.
    return onlyInner;
}

// A replacement step of the substitution, with a marker for the value.
class TemplateBuilder {
public:
    // isText tells, for a slot, whether its marker stands for a text value.
    explicit TemplateBuilder(QString text, std::function<bool(int)> isText)
        : m_text(std::move(text)), m_isText(std::move(isText))
    {
    }

    // As TGzFormulaText::ReplaceAll: each occurrence, with the minus rule
    // noted in the marker.  False when what stands before an occurrence is
    // a text value, so that the rule depends on the row.
    bool replace(const QString &token, int slot, bool minusRule)
    {
        // Stays true unless some occurrence follows a text-value marker.
        bool known = true;
        m_text = TGzFormulaText::ReplaceEach(m_text, token, [&](const QString &before) {
            bool afterMinus = false;
            if (minusRule) {
                // When the last non-blank character before the occurrence is a text marker,
                // whether a minus ends up there depends on the row's text, so the marker's minus
                // bit cannot be fixed once for every row.
                const QChar last = TGzFormulaText::LastNonBlank(before);
                if (TGzFormula::IsMarker(last) && m_isText(TGzFormula::SlotOf(last)))
                    known = false;
                afterMinus = last == QLatin1Char('-');
            }
            // Slot s becomes MarkerBase + 2s, plus one after a minus; for example slot 3 after "-"
            // gives 0xE007.
            return QString(QChar(char16_t(TGzFormula::MarkerBase + 2 * slot + (afterMinus ? 1 : 0))));
        });
        return known;
    }
    QString &text() { return m_text; }

private:
    QString m_text;
    std::function<bool(int)> m_isText;
};

// Characters that would join a value into a longer name or number: markers, letters, digits, "_",
// "." and quotes.
bool gluesTo(QChar c)
{
    return TGzFormula::IsMarker(c) || c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')
        || c == QLatin1Char('\'');
}

} // namespace

TGzCompiledFormula TGzCompiledFormula::Compile(const QString &formula, const QList<RGzSlotDef> &items, int position,
                                               const QStringList &refs)
{
    TGzCompiledFormula c;
    const int n = int(items.size());
    // The position is clamped to 0..n, so too large a position counts every item as earlier.
    position = qBound(0, position, n);
    // With n = 10 items, the variables take slots 10..15 (Duty 14, EmployType 15) and the first
    // reference takes slot 16.
    const int dutySlot = n + Duty;
    const int employTypeSlot = n + EmployType;
    // Of the variables, only Duty and EmployType are text; references are always numbers.
    auto isText = [&](int slot) {
        return slot < n ? items.at(slot).IsText : (slot == dutySlot || slot == employTypeSlot);
    };
    // Clears any partial result and lists every earlier item, every variable and every reference,
    // so the text path is given each value it could need.
    auto fallback = [&](const QString &why) {
        c.m_tree.reset();
        c.m_checks.clear();
        c.m_reason = why;
        c.m_uses.clear();
        for (int j = 0; j < position; ++j)
            c.m_uses << j;
        for (int v = 0; v < VarCount + int(refs.size()); ++v)
            c.m_uses << n + v;
        return c;
    };
    const int firstRef = n + VarCount;
    // Every marker must fit below MaxSlots, or it would collide with characters outside the marker
    // range.
    if (firstRef + int(refs.size()) > TGzFormula::MaxSlots)
        return fallback(QStringLiteral("too many items"));
    if (hasPrivateUse(formula))
        return fallback(QStringLiteral("private-use characters in the formula"));
    for (int j = 0; j < position; ++j) {
        if (hasPrivateUse(items.at(j).Label))
            return fallback(QStringLiteral("private-use characters in a name"));
    }

    // The substitution's steps, in its order (GzFormulaText.h).
    TemplateBuilder b(formula, isText);
    bool refUsed = false;
    // References are replaced first, and only those whose text appears; refUsed is set before the
    // private-use check.
    for (int k = 0; k < refs.size(); ++k) {
        if (!b.text().contains(refs.at(k)))
            continue;
        refUsed = true;
        if (hasPrivateUse(refs.at(k)))
            return fallback(QStringLiteral("private-use characters in a reference"));
        // Only reference markers, which are numbers, can stand before a reference here, so the
        // result need not be checked.
        b.replace(refs.at(k), firstRef + k, true);
    }
    // Function names are resolved between the references and the item names, in the order the
    // substitution uses.
    b.text() = TGzFormulaRefs::ResolveFunctions(b.text());
    // Items are taken in calculation order, up to but not including the item being compiled.
    for (int j = 0; j < position; ++j) {
        if (!b.replace(items.at(j).Label, j, true))
            return fallback(QStringLiteral("a value after a minus follows a text value"));
    }
    b.text() = TGzFormulaText::PerCent(b.text());
    if (!b.replace(QStringLiteral("[AgeOfWork]"), n + AgeOfWork, true) || !b.replace(QStringLiteral("[YearX]"), n + YearX, true)
        || !b.replace(QStringLiteral("[MonthX]"), n + MonthX, true))
        return fallback(QStringLiteral("a value after a minus follows a text value"));
    // Duty and EmployType get plain markers with no minus bit, because they are text values.
    b.text().replace(QStringLiteral("[Duty]"), QString(QChar(char16_t(TGzFormula::MarkerBase + 2 * dutySlot))));
    b.text().replace(QStringLiteral("[EmployType]"), QString(QChar(char16_t(TGzFormula::MarkerBase + 2 * employTypeSlot))));
    if (!b.replace(QStringLiteral("[Jijian]"), n + Jijian, true))
        return fallback(QStringLiteral("a value after a minus follows a text value"));
    const QString text = b.text();

    // Where each marker stands, and what stands beside it.
    QSet<int> used;
    QSet<int> quotedTexts;   // text items inside a quoted text
    int numbersOutside = 0, numbersInside = 0, textsInside = 0, variablesOutside = 0, markers = 0;
    bool quoted = false;
    // A bracket variable cannot reach into a text value without a bracket
    // of the same quoted text (a value with one is checked row by row).
    bool bracketInText = false, valueInText = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar ch = text.at(k);
        // A quote either opens or closes a quoted text, and the flags are reset on each one. When
        // the segment that has just ended held both a bracket and a text value, the formula is
        // refused.
        if (ch == QLatin1Char('\'')) {
            if (bracketInText && valueInText)
                return fallback(QStringLiteral("a text value beside a bracket in a quoted text"));
            quoted = !quoted;
            bracketInText = valueInText = false;
        }
        if (quoted && (ch == QLatin1Char('[') || ch == QLatin1Char(']')))
            bracketInText = true;
        if (!TGzFormula::IsMarker(ch))
            continue;
        ++markers;
        const int slot = TGzFormula::SlotOf(ch);
        used.insert(slot);
        const bool variableText = slot == dutySlot || slot == employTypeSlot;
        if (quoted) {
            if (variableText)
                return fallback(QStringLiteral("[Duty] or [EmployType] inside a quoted text"));
            if (isText(slot)) {
                quotedTexts.insert(slot);
                valueInText = true;
                ++textsInside;
            } else {
                ++numbersInside;
            }
            continue;
        }
        // A text item outside quotes would be read as formula text, so it could change the grammar
        // from row to row.
        if (isText(slot) && !variableText)
            return fallback(QStringLiteral("a text item outside a quoted text"));
        // A neighbour that glues on would let the written value join the token next to it.
        if ((k > 0 && gluesTo(text.at(k - 1))) || (k + 1 < text.size() && gluesTo(text.at(k + 1))))
            return fallback(QStringLiteral("a value glued to its neighbour"));
        if (variableText)
            ++variablesOutside;
        else
            ++numbersOutside;
    }

    // A later name meeting a number written into the text.
    if (refUsed) {
        // A reference number is in the text before any name is replaced, so every earlier name is
        // tested against it.
        for (int k = 0; k < position; ++k) {
            if (mayMeetNumber(items.at(k).Label))
                return fallback(QStringLiteral("a name could meet a number"));
        }
    }
    // A numeric item's number is written before the names that come after it, so only names with k
    // > j can meet it. Text items are left to RowNeedsText.
    for (int j : std::as_const(used)) {
        if (j >= position || isText(j))
            continue;   // references are numbers put in before every name
        for (int k = j + 1; k < position; ++k) {
            if (mayMeetNumber(items.at(k).Label))
                return fallback(QStringLiteral("a later name could meet a number"));
        }
    }

    // The limits of the reader, with the longest values.
    const int longest = int(text.size()) - markers + 24 * (numbersOutside + numbersInside)
        + MaxTextValue * textsInside + (2 * MaxTextValue + 2) * variablesOutside;
    // Each marker is one character of the template. A number counts as 24 characters, a quoted
    // text as 50 and an unquoted Duty or EmployType as 102; for example, 100 characters with 3
    // numbers outside quotes give 100 - 3 + 72 = 169.
    if (longest > TGzFormula::MaxLength)
        return fallback(QStringLiteral("the text could grow beyond its limit"));

    TGzFormula tree;
    try {
        // A template the reader refuses falls back with the reader's message, so that the text
        // path reports each row with its own values.
        tree = TGzFormula::ParseTemplate(text, isText);
    } catch (const EError &e) {
        return fallback(e.text());
    }
    // A negative value can add "(", "-" and ")" and two levels.
    if (tree.tokenCount() + 3 * numbersOutside > TGzFormula::MaxTokens
        || (numbersOutside > 0 && tree.depth() + 2 > TGzFormula::MaxDepth))
        return fallback(QStringLiteral("the text could reach the reader's limits"));

    // Each quoted text item collects the characters of the names replaced after it. With later
    // names "ab" and "bc", laterChars holds a, b and c, in the set's order.
    for (int slot : std::as_const(quotedTexts)) {
        TextCheck check;
        check.slot = slot;
        QSet<QChar> chars;
        for (int k = slot + 1; k < position; ++k) {
            for (const QChar ch : items.at(k).Label)
                chars.insert(ch);
        }
        for (const QChar ch : std::as_const(chars))
            check.laterChars += ch;
        c.m_checks << check;
    }
    // Duty and EmployType only get the length check and the "[" check.
    for (int slot : {dutySlot, employTypeSlot}) {
        if (used.contains(slot)) {
            TextCheck check;
            check.slot = slot;
            check.quotedVariable = true;
            c.m_checks << check;
        }
    }
    // A QSet has no order, so the slots are sorted to give Uses a stable, ascending order.
    c.m_uses = QList<int>(used.cbegin(), used.cend());
    std::sort(c.m_uses.begin(), c.m_uses.end());
    // The tree is shared and const, so copies of the compiled formula share one tree.
    c.m_tree = std::make_shared<const TGzFormula>(std::move(tree));
    return c;
}

// A row is sent to the text path as soon as any single check fails; a formula with no checks never
// sends a row.
bool TGzCompiledFormula::RowNeedsText(const TFxSlots &slots) const
{
    static const QString risky = QStringLiteral("'%[]-");
    for (const TextCheck &check : m_checks) {
        // slots.texts must hold an entry for every checked slot.
        const QString &v = slots.texts[check.slot];
        if (v.size() > MaxTextValue)
            return true;
        if (check.quotedVariable) {
            if (v.contains(QLatin1Char('[')))
                return true;
            continue;
        }
        // A value made only of blanks, such as "  ", needs the text path, while an empty value
        // does not.
        if (!v.isEmpty() && v.trimmed().isEmpty())
            return true;
        for (const QChar ch : v) {
            if (risky.contains(ch) || check.laterChars.contains(ch))
                return true;
        }
    }
    return false;
}
