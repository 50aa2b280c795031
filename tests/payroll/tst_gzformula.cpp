// Salary formulas: the text substitution, the closed grammar with its
// refusals, the rounding of results, and agreement of both engines with the
// program's own evaluator.

#include "GzFormulaSql.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "payroll/GzDbs.h"

#include <QRandomGenerator>
#include <cmath>
#include <memory>
#include <QTest>

namespace {

// The database's value of one formula, or of many in one statement.
QVariant onDatabase(const TGzFormula &f) { return TGzFormulaSql::Select({&f}).value(0); }

// A value as the salary sheet keeps it: numbers to the cent, texts as they are.
QString shown(const TFxType type, const QVariant &v)
{
    // An invalid or null variant shows as "<null>", so a database NULL and a program null compare
    // equal as text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    // Texts are shown in quotes, so a text '1.00' can never match the number 1.00.
    if (type == TFxType::Text)
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    // A text-typed result is quoted above, so from here the value is read as a number.
    const double d = v.toDouble();
    // Infinities and NaN all collapse to the one marker "<error>" instead of being formatted.
    if (!std::isfinite(d))
        return QStringLiteral("<error>");
    // Numbers go through the same two-decimal formatting the sheet uses, so 8326*8/100 shows as
    // 666.08 on both sides.
    return TGzRounding::FormatDecimals(d, 2);
}

// Turns the program's evaluated value into the same text as the database's value by feeding it
// through the QVariant overload. The null flag is checked first, so a null number or text shows as
// "<null>".
QString shown(const TFxValue &v)
{
    if (v.null)
        return QStringLiteral("<null>");
    // The text or the number is picked by the value's own type, so a text result never reaches the
    // number formatting.
    return shown(v.type, v.type == TFxType::Text ? QVariant(v.text) : QVariant(v.number));
}

// Returns the text of the EError that Parse throws, or an empty string when the formula is
// accepted; an empty result means "accepted". The parsed formula is discarded.
QString refusal(const QString &text)
{
    try {
        TGzFormula::Parse(text);
    } catch (const EError &e) {
        return e.text();
    }
    // Reached only when Parse did not throw.
    return QString();
}

// Random formulas over numbers with two decimals, negatives and zeros,
// reaching every operator and function the grammar offers.
class FormulaGen {
public:
    // A fixed seed gives the same sequence of formulas on every run, so a failing formula can be
    // reproduced.
    explicit FormulaGen(quint32 seed) : m_rng(seed) {}

    // Builds a number-typed formula. At depth 0, or on a 1-in-4 draw, it stops at a leaf, so depth
    // bounds the nesting. Both operands are drawn before the branch is chosen, so some branches
    // draw operands and then discard them.
    QString number(int depth)
    {
        if (depth <= 0 || pick(4) == 0)
            return leaf();
        const QString a = number(depth - 1);
        const QString b = number(depth - 1);
        // pick(26) gives 0 to 25, and 25 falls to the default, which only adds parentheses.
        switch (pick(26)) {
        case 0: return a + QStringLiteral(" + ") + b;
        case 1: return a + QStringLiteral(" - ") + b;
        case 2: return a + QStringLiteral("*") + b;
        case 3: return a + QStringLiteral(" / ") + b;
        // Mirrors how the substitution writes a per cent, as in "甲*10%" becoming "100*10/100".
        case 4: return QStringLiteral("(") + a + QStringLiteral(") * 10/100");
        case 5: return QStringLiteral("iif(%1, %2, %3)").arg(condition(depth - 1), a, b);
        // The decimals are a literal 0 to 3. The grammar refuses a computed count, as in "round(1,
        // 1+1)".
        case 6: return QStringLiteral("round(%1, %2)").arg(a).arg(pick(4));
        case 7: return QStringLiteral("round(%1)").arg(a);
        case 8: return QStringLiteral("abs(%1)").arg(a);
        // Every alias is drawn, so each spelling the reader accepts reaches both engines.
        case 9: return QStringLiteral("%1(%2)").arg(oneOf({"int", "floor", "fix", "trunc", "ceiling", "ceil"}), a);
        case 10: return QStringLiteral("%1(%2)").arg(oneOf({"sgn", "sign"}), a);
        case 11: return QStringLiteral("sqrt(%1)").arg(a);
        case 12: return QStringLiteral("power(%1, %2)").arg(a, oneOf({"2", "-1", "0.5", "0"}));
        case 13: return QStringLiteral("mod(%1, %2)").arg(a, b);
        case 14: return QStringLiteral("%1(%2, %3, %4)").arg(oneOf({"min", "max"}), a, b, leaf());
        case 15: return QStringLiteral("%1(%2, %3)").arg(oneOf({"nz", "coalesce", "ifnull"}), a, b);
        // Division by zero gives null, and nz turns that null back into a number, which exercises
        // the null path in the middle of arithmetic.
        case 16: return QStringLiteral("nz(%1 / %2)").arg(a, b);
        // A condition used as a number counts true as 1 and false as 0, as in "(3 > 2) * 5" giving
        // 5.
        case 17: return QStringLiteral("(%1) * %2").arg(condition(depth - 1), a);
        case 18: return QStringLiteral("case when %1 then %2 when %3 then %4 else %5 end")
                     .arg(condition(depth - 1), a, condition(depth - 1), b, leaf());
        // There is no else here. The selector 3 never matches either when value, so the formula
        // reaches a case in which no branch is taken.
        case 19: return QStringLiteral("case %1 when %2 then %3 end").arg(oneOf({"1", "2", "3"}), oneOf({"1", "2"}), a);
        // This is how text subformulas enter a number formula: through their length.
        case 20: return QStringLiteral("%1(%2)").arg(oneOf({"len", "length"}), text(depth - 1));
        case 21: return QStringLiteral("-(%1)").arg(a);
        // negative() already carries its own parentheses, so the minus is never followed directly
        // by a second minus, which would read as a comment.
        case 22: return QStringLiteral("%1 - %2").arg(a, negative());
        case 23: return QStringLiteral("(%1 + %2) * %3").arg(a, b, leaf());
        // Adds 1 when a is null and 0 otherwise, so the null test itself is compared between the
        // engines.
        case 24: return QStringLiteral("iif(%1 is null, 0, 1) + %2").arg(a, b);
        default: return QStringLiteral("(") + a + QStringLiteral(")");
        }
    }

    // Builds a condition. The operands are one level shallower, clamped at 0, so the depth passed
    // to number never goes below zero.
    QString condition(int depth)
    {
        const QString a = number(qMax(depth - 1, 0));
        const QString b = number(qMax(depth - 1, 0));
        switch (pick(11)) {
        case 0: return QStringLiteral("%1 %2 %3").arg(a, oneOf({"=", "<>", "!=", "<", "<=", ">", ">="}), b);
        case 1: return QStringLiteral("%1 between %2 and %3").arg(a, leaf(), leaf());
        case 2: return QStringLiteral("%1 not in (%2, %3, 0)").arg(a, b, leaf());
        // The patterns cover %, _ and a non-ASCII prefix. "'%'" matches any non-null text.
        case 3: return QStringLiteral("%1 like %2").arg(text(depth - 1), oneOf({"'a%'", "'_B%'", "'%c'", "'经%'", "'%'"}));
        // Texts are compared by order; the grammar rows expect 'B' < 'a', so the order is
        // case-sensitive.
        case 4: return QStringLiteral("%1 %2 %3").arg(text(depth - 1), oneOf({"<", ">", "=", ">="}), text(depth - 1));
        case 5: return QStringLiteral("not (%1)").arg(condition(depth - 1));
        case 6: return QStringLiteral("(%1) and (%2)").arg(condition(depth - 1), condition(depth - 1));
        case 7: return QStringLiteral("(%1) or (%2)").arg(condition(depth - 1), condition(depth - 1));
        // True whenever the division gives null, for example when b is 0 or the null leaf.
        case 8: return QStringLiteral("%1 / %2 is null").arg(a, b);
        // One of the lists contains null, which tests how "in" treats a null member.
        case 9: return QStringLiteral("%1 in (%2)").arg(text(depth - 1), texts());
        // Cases 10 and above use a plain number as the condition.
        default: return a;   // a number as a condition
        }
    }

    // Builds a text-typed formula; it stops at a leaf at depth 0 or on a 1-in-3 draw.
    QString text(int depth)
    {
        if (depth <= 0 || pick(3) == 0)
            return textLeaf();
        switch (pick(8)) {
        case 0: return QStringLiteral("%1 & %2").arg(text(depth - 1), textLeaf());
        case 1: return QStringLiteral("%1 || %2").arg(textLeaf(), text(depth - 1));
        // The start and length come from smallInt, so negative values, 0 and the fraction 1.5
        // reach mid, substr, left and right.
        case 2: return QStringLiteral("mid(%1, %2, %3)").arg(text(depth - 1), smallInt(), smallInt());
        case 3: return QStringLiteral("substr(%1, %2)").arg(text(depth - 1), smallInt());
        case 4: return QStringLiteral("%1(%2, %3)").arg(oneOf({"left", "right"}), text(depth - 1), smallInt());
        case 5: return QStringLiteral("trim(%1)").arg(text(depth - 1));
        case 6: return QStringLiteral("iif(%1, %2, %3)").arg(condition(depth - 1), textLeaf(), textLeaf());
        // A text default for nz, so a null text leaf still yields a text.
        default: return QStringLiteral("nz(%1, 'y')").arg(textLeaf());
        }
    }

private:
    // Returns 0 to n-1; n must be positive for bounded.
    int pick(int n) { return int(m_rng.bounded(n)); }
    QString oneOf(std::initializer_list<const char *> list)
    {
        // Chooses one member uniformly; the list must not be empty.
        const auto *it = list.begin() + pick(int(list.size()));
        return QString::fromUtf8(*it);
    }
    // Picks a number leaf. Cases 6 and 7 fall to the default, which makes thousandths the most
    // frequent kind.
    QString leaf()
    {
        switch (pick(8)) {
        case 0: return QStringLiteral("0");
        case 1: return QString::number(pick(100));
        case 2: return negative();
        case 3: return QStringLiteral("null");
        // Whole cents from 0 to 19999.99, written the way a value is written into a formula text.
        case 4: return TGzFormulaText::NumberText(pick(2000000) / 100.0);
        // Halves of a cent whose doubles lie on either side of the half, the inexact 0.1 and 0.2,
        // and 8326 from the grammar rows.
        case 5: return oneOf({"2.125", "2.675", "1.005", "0.125", "9.995", "999.995", "0.1", "0.2", "8326"});
        // Thousandths from -1000 to 999.999, so results often land between two cents.
        default: return TGzFormulaText::NumberText((pick(2000000) - 1000000) / 1000.0);
        }
    }
    // Values from 1 to 1000.98, always wrapped as "(-x)" so they can follow a minus, like the
    // substitution's minus rule.
    QString negative() { return QStringLiteral("(-") + TGzFormulaText::NumberText(1 + pick(99999) / 100.0) + QLatin1Char(')'); }
    // Mixes in a negative, zero and the fraction 1.5 so that text-position arguments hit their
    // edge cases.
    QString smallInt() { return oneOf({"-2", "0", "1", "2", "3", "7", "1.5"}); }
    QString textLeaf()
    {
        // Includes the empty text, an escaped quote ('a''b'), a "--" inside a string that must not
        // read as a comment, a non-ASCII text and null.
        return oneOf({"'abc'", "'ABC'", "' pad '", "''", "'经理'", "'a''b'", "'Zz'", "'b'", "'a--b'", "null"});
    }
    // Lists for "in", one of them with a null member.
    QString texts() { return oneOf({"'abc', 'b'", "'经理', null", "'ABC'"}); }

    QRandomGenerator m_rng;
};

} // namespace

class TestGzFormula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global data rows from TestDb::addEngines make Qt run every test function once per row.
    void initTestCase_data() { TestDb::addEngines(); }
    // Runs before each test function and each data row, so no test sees another's data.
    void init() { TestDb::openFresh(); }

    // Each row gives a formula, the values of the three earlier items and the exact text
    // Substitute must produce.
    void substitution_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariantList>("values");   // values of items "甲", "甲1", "乙" (in this order)
        QTest::addColumn<QString>("expected");
        const QVariantList plain{100.0, 7.0, 3.0};
        QTest::newRow("two earlier items") << "甲+乙" << plain << "100+3";
        QTest::newRow("every occurrence") << "甲*甲" << plain << "100*100";
        // Names are replaced in list order, not by the longest match. "甲" goes first, so "甲1"
        // becomes "100" followed by "1", which gives "1001".
        QTest::newRow("shorter name first eats the longer") << "甲1+乙" << plain << "1001+3";
        QTest::newRow("case-sensitive") << "a+乙" << plain << "a+3";
        // Only the per cent outside quotes is rewritten, as "10/100".
        QTest::newRow("per cent") << "甲*10%" << plain << "100*10/100";
        // [Duty] becomes a quoted text with its apostrophe doubled. Item names inside quotes are
        // still replaced ('甲%' becomes '100%'), but a % inside quotes stays.
        QTest::newRow("per cent inside a text stays")
            << "iif([Duty] like '经%', 甲*10%, 0) + iif('50%' = '甲%', 1, 0)" << plain
            << "iif('经''理' like '经%', 100*10/100, 0) + iif('50%' = '100%', 1, 0)";
        // A null item value is written as 0. Here both 甲 and 乙 are null, which gives "0+0".
        QTest::newRow("empty value is 0") << "乙+甲" << QVariantList{QVariant(), 1.0, QVariant()} << "0+0";
        // An empty QString is written as 0 as well.
        QTest::newRow("empty text is 0") << "甲" << QVariantList{QString(), 1.0, 2.0} << "0";
        // Numbers are written in their shortest form: 2.10 becomes "2.1".
        QTest::newRow("shortest number") << "甲" << QVariantList{2.10, 0.0, 0.0} << "2.1";
        // In doubles the sum is 0.30000000000000004, but it is written with fewer significant
        // digits, as "0.3".
        QTest::newRow("15 digits") << "甲" << QVariantList{0.1 + 0.2, 0.0, 0.0} << "0.3";
        QTest::newRow("integer without point") << "甲" << QVariantList{666.0, 0.0, 0.0} << "666";
        // Right after a minus, a negative value is wrapped as "(-50)". Here 甲 is 7, so "甲1" reads
        // "71".
        QTest::newRow("negative after minus") << "甲1-乙" << QVariantList{7.0, 0.0, -50.0} << "71-(-50)";
        // A blank between the minus and the name still triggers the parentheses.
        QTest::newRow("negative after minus and blank") << "甲 - 乙" << QVariantList{7.0, 0.0, -50.0} << "7 - (-50)";
        // Anywhere else a negative value goes in bare: "-50*2+-50".
        QTest::newRow("negative elsewhere") << "乙*2+乙" << QVariantList{7.0, 0.0, -50.0} << "-50*2+-50";
        // An item's text is put inside the formula's own quotes without doubling, so "O'x" yields
        // "'O'x'".
        QTest::newRow("text inserted as it is") << "'甲'" << QVariantList{QStringLiteral("O'x"), 0.0, 0.0} << "'O'x'";
        // Unset Jijian is written as 0; the text variables come quoted, and Duty's apostrophe is
        // doubled.
        QTest::newRow("variables")
            << "[AgeOfWork]*[YearX]+[MonthX]+[Jijian]+iif([Duty]='a',1,0)+len([EmployType])"
            << plain << "3*2024+5+0+iif('经''理'='a',1,0)+len('正式')";
    }
    void substitution()
    {
        QFETCH(QString, formula);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        // The order of this list decides which name is replaced first (see the row "shorter name
        // first eats the longer").
        const QList<RGzFormulaTerm> earlier{{"甲", values.at(0)}, {"甲1", values.at(1)}, {"乙", values.at(2)}};
        RGzFormulaRow row;
        row.AgeOfWork = 3;
        row.YearX = 2024;
        row.MonthX = 5;
        // The apostrophe shows how a quoted variable is escaped.
        row.Duty = QStringLiteral("经'理");
        row.EmployType = QStringLiteral("正式");
        QCOMPARE(TGzFormulaText::Substitute(formula, earlier, row), expected);
        // An empty seniority is 0.
        row.AgeOfWork = QVariant();
        // The variable is replaced even when there are no items.
        QCOMPARE(TGzFormulaText::Substitute("[AgeOfWork]", {}, row), QStringLiteral("0"));
    }

    // A formula compiled once gives what the values written into its text
    // give; where a value could change how the text reads it is not
    // compiled.  Items in order: 甲, 甲1, 职级 (text), 乙.
    void compiled_data()
    {
        // compiled says whether Compile can evaluate the formula from slots without rewriting its
        // text.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("compiled");
        QTest::addColumn<QString>("expected");   // value, or "!" and the refusal
        // -50*10/100 gives -5.
        QTest::newRow("per cent") << "乙*10%" << true << "-5";
        // "100-(-50)" gives 150.
        QTest::newRow("negative after a minus") << "100-乙" << true << "150";
        // The minus rule gives "-50 - (-50)*2", which is -50 + 100 = 50.
        QTest::newRow("same item twice") << "乙 - 乙*2" << true << "50";
        QTest::newRow("text item in quotes") << "iif('职级'='A', 100, 0)" << true << "100";
        // The minus rule applies inside quotes too: 'x-乙' becomes 'x-(-50)', and len('-50') is 3.
        QTest::newRow("number in quotes with the minus rule") << "iif('x-乙'='x-(-50)', len('乙'), 0)" << true << "3";
        QTest::newRow("per cent in a text") << "iif([Duty] like '经%', 1, 0)" << true << "1";
        // 3*2024 + 5 + 0 gives 6077.
        QTest::newRow("variables") << "[AgeOfWork]*[YearX]+[MonthX]+[Jijian]" << true << "6077";
        // len('经理') is 2, plus 10 gives 12.
        QTest::newRow("duty outside quotes") << "len([Duty]) + iif([EmployType]='正式', 10, 0)" << true << "12";
        // 甲 is a prefix of the later item 甲1, so the result depends on the text and the formula
        // stays uncompiled; 100*2 gives 200.
        QTest::newRow("prefix of a later name") << "甲*2" << false << "200";
        // "1001-(-50)" gives 1051, which only the text path reproduces.
        QTest::newRow("shorter name eats the longer") << "甲1-乙" << false << "1051";
        // Outside quotes the text A is inserted bare and read as an unknown name.
        QTest::newRow("text item outside quotes") << "职级" << false << "!公式错误: 不认识 \"A\" (只能引用排在本项目之前的项目)";
        // The quoted Duty lands inside the formula's quotes and closes the string early.
        QTest::newRow("duty inside quotes") << "len('[Duty]')" << false << "!公式错误: 这里缺少 \")\" (在 \"经理\" 处)";
        // "2乙" reads "2-50", which is -48; the value changes how the text parses.
        QTest::newRow("glued to a number") << "2乙" << false << "-48";
        // A formula the reader refuses is not compiled either.
        QTest::newRow("refused template") << "乙 +" << false << "!公式错误: 公式不完整";
    }
    // The oracle runs substitute, parse and evaluate. For compiled formulas the slot evaluation
    // must give the same text.
    void compiled()
    {
        QFETCH(QString, formula);
        QFETCH(bool, compiled);
        QFETCH(QString, expected);
        const QList<RGzSlotDef> items{{"甲", false}, {"甲1", false}, {"职级", true}, {"乙", false}};
        // The item count is passed as 4; the row variables take the slots after the items.
        const TGzCompiledFormula c = TGzCompiledFormula::Compile(formula, items, 4);
        QCOMPARE(c.Compiled(), compiled);
        // Numbers print with 17 significant digits, so any difference in the last bit shows.
        auto text = [](const TFxValue &v) { return v.type == TFxType::Text ? v.text : QString::number(v.number, 'g', 17); };
        RGzFormulaRow row;
        row.AgeOfWork = 3;
        row.YearX = 2024;
        row.MonthX = 5;
        row.Duty = QStringLiteral("经理");
        row.EmployType = QStringLiteral("正式");
        QString oracle;
        try {
            oracle = text(TGzFormulaEval::Evaluate(TGzFormula::Parse(TGzFormulaText::Substitute(
                formula, {{"甲", 100.0}, {"甲1", 7.0}, {"职级", QStringLiteral("A")}, {"乙", -50.0}}, row))));
        } catch (const EError &e) {
            oracle = QLatin1Char('!') + e.text();
        }
        QCOMPARE(oracle, expected);
        if (!compiled)
            return;
        // The slot layout: four items first, then AgeOfWork, YearX, MonthX, Jijian, Duty and
        // EmployType.
        const double numbers[] = {100, 7, 0, -50, 3, 2024, 5, 0, 0, 0};
        const QString texts[] = {{}, {}, QStringLiteral("A"), {}, {}, {}, {}, {}, QStringLiteral("经理"), QStringLiteral("正式")};
        const bool isText[] = {false, false, true, false, false, false, false, false, true, true};
        // The three arrays are read in parallel by slot index.
        const TFxSlots slots{numbers, texts, isText};
        // With plain values the compiled formula must not need the text path.
        QVERIFY(!c.RowNeedsText(slots));
        QCOMPARE(text(c.Evaluate(slots)), expected);
        // A text value that could change how the text reads goes through it.
        const QString quote[] = {{}, {}, QStringLiteral("O'x"), {}, {}, {}, {}, {}, QStringLiteral("经理"), QStringLiteral("正式")};
        // Only quoted item names can be broken by an apostrophe in the value, so only those
        // formulas must fall back.
        if (formula.contains(QStringLiteral("'职级'")))
            QVERIFY(c.RowNeedsText({numbers, quote, isText}));
    }

    // The references and the tax functions are read before the names: the
    // compiled formula and the text give the same, a name inside a
    // reference is left alone, an unknown reference is refused by the
    // reader.  Items in order: 甲, 乙, 职级 (text); the year-to-date of 乙
    // is -1,200 and of 甲 3, five months employed, 减除费用 5,000.
    void references_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("compiled");
        QTest::addColumn<QString>("expected");
        // -1200 + -50 gives -1250.
        QTest::newRow("year-to-date plus this month") << "[累计:乙]+乙" << true << "-1250";
        // "100-(-1200)" gives 1300; the minus rule applies to references as well.
        QTest::newRow("negative after a minus") << "100-[累计:乙]" << true << "1300";
        // 甲 inside the brackets is left alone; 3*100 gives 300.
        QTest::newRow("a name inside a reference") << "[累计:甲]*甲" << true << "300";
        // A full-width colon reads as the same reference.
        QTest::newRow("full-width colon") << "[累计：甲]" << true << "3";
        // The argument is 5000*5*2 - 50, which is 49950.
        QTest::newRow("cumulative tax") << "个税累计([参数:减除费用]*[任职月数]*2+乙)" << true << "2475";
        // The argument is 36000. In the next row 36001 gives 3390.1, shown times 10 as 33901.
        QTest::newRow("annual bonus") << "年终奖个税(甲*360)" << true << "1080";
        QTest::newRow("annual bonus one yuan more") << "年终奖个税(甲*360+1)*10" << true << "33901";
        // A blank between the name and the bracket is allowed; 1000 gives 30.
        QTest::newRow("blank before the bracket") << "个税累计 (1000)" << true << "30";
        // A reference inside a quoted text is still replaced, so '5'='5' holds.
        QTest::newRow("reference in a quoted text") << "iif('[任职月数]'='5', 1, 0)" << true << "1";
        // Find reports the reference, but the loop skips it, so it stays in the text for the
        // reader to refuse.
        QTest::newRow("unknown reference") << "[参数:未知]+1" << false << "!公式错误: 不认识的变量或方括号: \"[参数:未知]+1\"";
        // A function name that is not called is read as an unknown item name.
        QTest::newRow("function name without a call") << "个税累计" << false
                                                        << "!公式错误: 不认识 \"个税累计\" (只能引用排在本项目之前的项目)";
    }
    void references()
    {
        QFETCH(QString, formula);
        QFETCH(bool, compiled);
        QFETCH(QString, expected);
        const QList<RGzSlotDef> items{{"甲", false}, {"乙", false}, {"职级", true}};
        QStringList tokens;
        RGzFormulaRow row;
        row.YearX = 2024;
        row.MonthX = 5;
        // Three items, then the six row variables; the reference values are appended after these
        // nine slots.
        std::vector<double> numbers{100, -50, 0, 0, 2024, 5, 0, 0, 0};
        // Each known reference gets a value. The text path gets it through row.Refs, the compiled
        // path through a slot, with tokens in the same order as the appended numbers.
        for (const RGzFormulaRef &r : TGzFormulaRefs::Find(formula)) {
            double v = 0;
            if (r.kind == RGzFormulaRef::MonthsEmployed)
                v = 5;
            else if (r.kind == RGzFormulaRef::YearToDate)
                v = r.name == QStringLiteral("乙") ? -1200 : 3;
            else if (r.name == QStringLiteral("减除费用"))
                v = 5000;
            else
                continue;   // unknown: left as written
            tokens << r.token;
            row.Refs << RGzFormulaTerm{r.token, v};
            numbers.push_back(v);
        }
        auto text = [](const TFxValue &v) { return v.type == TFxType::Text ? v.text : QString::number(v.number, 'g', 17); };
        QString oracle;
        try {
            oracle = text(TGzFormulaEval::Evaluate(TGzFormula::Parse(
                TGzFormulaText::Substitute(formula, {{"甲", 100.0}, {"乙", -50.0}, {"职级", QStringLiteral("A")}}, row))));
        } catch (const EError &e) {
            oracle = QLatin1Char('!') + e.text();
        }
        QCOMPARE(oracle, expected);
        // The item count is 3; the tokens tell Compile which slots follow the variables.
        const TGzCompiledFormula c = TGzCompiledFormula::Compile(formula, items, 3, tokens);
        QCOMPARE(c.Compiled(), compiled);
        if (!compiled)
            return;
        std::vector<QString> texts(numbers.size());
        texts[2] = QStringLiteral("A");
        // The value-initialised array starts all false.
        std::unique_ptr<bool[]> isText(new bool[numbers.size()]());
        // The variable offsets are counted from the item count, 3.
        isText[2] = isText[3 + TGzCompiledFormula::Duty] = isText[3 + TGzCompiledFormula::EmployType] = true;
        const TFxSlots slots{numbers.data(), texts.data(), isText.get()};
        QCOMPARE(text(c.Evaluate(slots)), expected);
    }

    // Accepted formulas give this value on the engine and in the program;
    // refused ones name their reason.
    void grammar_data()
    {
        QTest::addColumn<QString>("formula");
        // A value is written to the cent; a leading "!" means the refusal must contain the rest.
        QTest::addColumn<QString>("expected");   // value to the cent, or the refusal's key words
        // Division is real, not integer division: 8326*8/100 gives 666.08.
        QTest::newRow("real division") << "8326*8/100" << "666.08";
        QTest::newRow("per cent of a value") << "10/100*7" << "0.70";
        QTest::newRow("division by zero is null") << "1/0" << "<null>";
        // The parentheses keep the two minuses apart, so they are not read as a comment.
        QTest::newRow("negative in parentheses") << "100-(-50)" << "150.00";
        QTest::newRow("two lines") << "100 +\r\n 50" << "150.00";
        QTest::newRow("double minus in a string") << "iif('a--b' = 'a--b', 1, 2)" << "1.00";
        QTest::newRow("iif on a duty") << "iif('经理'='经理', 300, 100)" << "300.00";
        // True counts as 1: 5 + 0.
        QTest::newRow("condition as number") << "(3 > 2) * 5 + (1 > 2)" << "5.00";
        QTest::newRow("keywords in any case") << "CASE WHEN 1 Between 0 AND 2 then 1 ELSE 0 End" << "1.00";
        QTest::newRow("simple case") << "case 2 when 1 then 10 when 2 then 20 end" << "20.00";
        QTest::newRow("in") << "iif(3 not in (1, 2), 1, 0) + iif('b' in ('a', 'b'), 10, 0)" << "11.00";
        QTest::newRow("like") << "iif('Abc' like 'a_C', 1, 0) + iif('经理' like '经_', 10, 0)" << "11.00";
        QTest::newRow("null tests") << "iif(null is null and 1 is not null, 1, 0)" << "1.00";
        QTest::newRow("text order") << "iif('B' < 'a' and 'a' < 'b', 1, 0)" << "1.00";
        // round(2.5) is 3, round(-2.5)*10 is -30 and round(0.125, 2)*100 is 13, which gives -14.
        QTest::newRow("round half away") << "round(2.5) + round(-2.5)*10 + round(0.125, 2)*100" << "-14.00";
        // In doubles 2.675*100 is exactly 267.5 (the item's own decimals give 2.67).
        QTest::newRow("round in doubles") << "round(2.675, 2) + round(1.005, 2)" << "3.68";
        QTest::newRow("nested functions") << QString(QString("abs(").repeated(25) + "-1" + QString(")").repeated(25)) << "1.00";
        QTest::newRow("nested text functions") << QString(QString("mid(").repeated(20) + "'abc'" + QString(", 1, 9)").repeated(20)) << "'abc'";
        // Each repetition adds 0, so the chain stays at 1.
        QTest::newRow("long chain") << QString("1" + QString("-1*2/2+1").repeated(100)) << "1.00";
        // int(-2.5) is -3, giving -300; fix(-2.5) is -2, giving -20; ceiling(2.1) is 3. The total
        // is -317.
        QTest::newRow("integer parts") << "int(-2.5)*100 + fix(-2.5)*10 + ceiling(2.1)" << "-317.00";
        // mod(-7, 3) is -1, taking the sign of the dividend, so the sum is 1 - 10 + 1024 = 1015.
        QTest::newRow("mod and power") << "mod(7, 3) + mod(-7, 3)*10 + power(2, 10)" << "1015.00";
        QTest::newRow("sqrt of negative is null") << "sqrt(-4)" << "<null>";
        // 1 + 30 - 100 + 4 gives -65.
        QTest::newRow("min max sign abs") << "min(3, 1, 2) + max(3, 1)*10 + sgn(-2)*100 + abs(-4)" << "-65.00";
        // 0 + 5 + 7 + 1 gives 13.
        QTest::newRow("nz") << "nz(null) + nz(null, 5) + coalesce(null, null, 7) + ifnull(1, 2)" << "13.00";
        // & and || both join: 'bcd', 'ab', 'bc' and 'x', where trim strips both sides.
        QTest::newRow("texts") << "mid('abcdef', 2, 3) & left('abc', 2) || right('abc', 2) & trim('  x ')" << "'bcdabbcx'";
        // Length counts characters, not bytes: 3 here, and 0 for the empty text.
        QTest::newRow("text lengths") << "len('工资表') * 10 + length('')" << "30.00";
        QTest::newRow("number") << "1.5e2 + .5" << "150.50";
        // 999 characters padded with blanks to exactly 4000 are accepted; 4001 is refused below.
        QTest::newRow("4000 characters") << QString(QString("1" + QString("+1").repeated(499)).leftJustified(4000)) << "500.00";
        // 1 + 499*2 gives 999 tokens, just under the limit named in the refusal. 600 repetitions
        // give 1201 tokens.
        QTest::newRow("999 tokens") << QString("1" + QString("+1").repeated(499)) << "500.00";
        // 64 levels pass; 65 are refused.
        QTest::newRow("64 levels") << QString(QString("(").repeated(64) + "1" + QString(")").repeated(64)) << "1.00";

        QTest::newRow("comment") << "--5" << "!注释";
        QTest::newRow("statement after") << "1); drop table x; --" << "!分号";
        QTest::newRow("block comment") << "1 /* x */" << "!注释";
        QTest::newRow("subquery") << "(select 1)" << "!select";
        // A quoted text cannot splice a subquery into the statement.
        QTest::newRow("text value breaking out") << "'A'||(select max(Id) from gz_account)||''" << "!select";
        QTest::newRow("union") << "1 union select 2" << "!union";
        QTest::newRow("left-over item") << "基本工资*2" << "!基本工资";
        QTest::newRow("other function") << "random()" << "!random";
        QTest::newRow("double quotes") << "\"x\"" << "!双引号";
        QTest::newRow("brackets") << "[Foo]+1" << "![Foo]";
        // "::", ":Id" and "?" are all refused under the same key.
        QTest::newRow("cast") << "1::text" << "!参数";
        QTest::newRow("parameter") << ":Id" << "!参数";
        QTest::newRow("question mark") << "?" << "!参数";
        QTest::newRow("4001 characters") << QString(QString("1" + QString("+1").repeated(499)).leftJustified(4001)) << "!4000";
        QTest::newRow("too many tokens") << QString("1" + QString("+1").repeated(600)) << "!1000";
        QTest::newRow("too deep") << QString(QString("(").repeated(65) + "1" + QString(")").repeated(65)) << "!64";
        QTest::newRow("text plus number") << "'a' + 1" << "!数字";
        QTest::newRow("number and text mixed") << "iif(1 > 0, 1, 'a')" << "!混用";
        QTest::newRow("number joined") << "'a' & 1" << "!文字";
        QTest::newRow("round decimals") << "round(1, 1+1)" << "!小数位";
        QTest::newRow("wrong arity") << "iif(1, 2)" << "!参数个数";
        QTest::newRow("unfinished") << "1 +" << "!不完整";
        QTest::newRow("unfinished string") << "'abc" << "!没有结束";
        // Comparisons do not chain.
        QTest::newRow("chained comparison") << "1 < 2 < 3" << "!<";
        QTest::newRow("empty") << "  " << "!空";
        QTest::newRow("number glued to name") << "12abc" << "!12a";
        QTest::newRow("semicolon alone") << "1;" << "!分号";
        // The reader itself takes no per cent; only Substitute rewrites a per cent as "/100".
        QTest::newRow("percent left") << "5%" << "!%";
    }
    void grammar()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        // A refusal must start with the common prefix and contain the row's key words.
        if (expected.startsWith('!')) {
            const QString why = refusal(formula);
            QVERIFY2(why.startsWith(QStringLiteral("公式错误: ")), qPrintable(formula));
            QVERIFY2(why.contains(expected.mid(1)), qPrintable(why));
            return;
        }
        // refusal is called a second time only to put the reason into the message.
        QVERIFY2(refusal(formula).isEmpty(), qPrintable(refusal(formula)));
        const TGzFormula f = TGzFormula::Parse(formula);
        // The program's evaluator comes first, then the database, and both are held against the
        // same text.
        QCOMPARE(shown(TGzFormulaEval::Evaluate(f)), expected);
        try {
            // A database error is caught so that it fails with its text instead of escaping the
            // test.
            QCOMPARE(shown(f.type(), onDatabase(f)), expected);
        } catch (const EError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("stored");
        // 2.125 is exact in doubles and rounds half away from zero, giving 2.13.
        QTest::newRow("2.125") << 2.125 << 2 << "2.13" << QVariant(2.13);
        // Unlike round() in a formula, the item's rounding gives 2.67, as does 1.005 → 1.00 and
        // 9.995 → 9.99.
        QTest::newRow("2.675") << 2.675 << 2 << "2.67" << QVariant(2.67);
        QTest::newRow("1.005") << 1.005 << 2 << "1.00" << QVariant(1.0);
        QTest::newRow("0.125") << 0.125 << 2 << "0.13" << QVariant(0.13);
        QTest::newRow("-2.125") << -2.125 << 2 << "-2.13" << QVariant(-2.13);
        QTest::newRow("9.995") << 9.995 << 2 << "9.99" << QVariant(9.99);
        // A carry through every digit: 999.995 gives 1000.00.
        QTest::newRow("999.995") << 999.995 << 2 << "1000.00" << QVariant(1000.0);
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 2 << "0.30" << QVariant(0.3);
        // With 0 decimals a zero result is stored as null; with decimals a zero stays 0.0.
        QTest::newRow("zero, 0 decimals, cleared") << 0.0 << 0 << "0" << QVariant();
        QTest::newRow("small, 0 decimals, cleared") << 0.4 << 0 << "0" << QVariant();
        // -0.4 with 0 decimals shows "0", never "-0".
        QTest::newRow("negative small, never -0") << -0.4 << 0 << "0" << QVariant();
        // -0.001 with 2 decimals shows "0.00" and stores 0.0.
        QTest::newRow("negative zero with decimals") << -0.001 << 2 << "0.00" << QVariant(0.0);
        QTest::newRow("zero with decimals stays") << 0.0 << 2 << "0.00" << QVariant(0.0);
        QTest::newRow("half to one") << 0.5 << 0 << "1" << QVariant(1.0);
        QTest::newRow("carry at the front") << 99.5 << 0 << "100" << QVariant(100.0);
        QTest::newRow("0.005") << 0.005 << 2 << "0.01" << QVariant(0.01);
        QTest::newRow("tiny") << 1e-7 << 2 << "0.00" << QVariant(0.0);
        QTest::newRow("large") << 12345678901234.5 << 0 << "12345678901235" << QVariant(12345678901235.0);
        // Beyond 18 digits the text still carries every integer digit.
        QTest::newRow("beyond 18 digits") << 1e20 << 1 << "100000000000000000000.0" << QVariant(1e20);
        QTest::newRow("12 decimals") << 1.0 / 3 << 12 << "0.333333333333" << QVariant(0.333333333333);
        QTest::newRow("666.08") << 8326.0 * 8 / 100 << 2 << "666.08" << QVariant(666.08);
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QVariant, stored);
        QCOMPARE(TGzRounding::FormatDecimals(value, decimals), text);
        const QVariant v = TGzRounding::CalculatedValue(value, decimals);
        // Null and non-null must agree before the numbers are compared.
        QCOMPARE(v.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(v.toDouble(), stored.toDouble());
    }

    // The quick rounding of common values gives what the decimal expansion
    // gives, halves and their neighbours included; so does the number a
    // value is written into a formula as.
    void roundingAgainstDigits()
    {
        // A fixed seed keeps the 200000 values the same on every run.
        QRandomGenerator rng(4711);
        for (int k = 0; k < 200000; ++k) {
            double v = 0;
            // The draws cycle through five families in turn.
            switch (k % 5) {
            case 0: v = (double(rng.bounded(2000000)) - 1000000) / 100.0; break;
            // Thousandths shifted by 0.0005, which lands on halves of a thousandth, near where
            // rounding decides.
            case 1: v = (double(rng.bounded(200000)) - 100000) / 1000.0 + 0.0005; break;   // halves of cents
            // Magnitudes from 1e-10 up to 1e19.
            case 2: v = (rng.generateDouble() - 0.5) * std::pow(10.0, double(rng.bounded(30)) - 10); break;
            // Multiples of 1/8 are exact in binary; nudging them one step up or down tests the
            // neighbours of exact halves.
            case 3: v = std::nextafter(double(rng.bounded(100000)) / 8.0, k % 2 ? 1e300 : -1e300); break;
            // The division by 7 gives values with long expansions.
            default: v = double(rng.bounded(1000000)) * 1.15 / 7.0; break;
            }
            // 0 to 12 decimals.
            const int decimals = int(rng.bounded(13));
            const QString text = TGzRounding::FormatDecimals(v, decimals);
            const QString what = QString::number(v, 'g', 17) + QStringLiteral(" with %1 decimals").arg(decimals);
            // Exactly, to the last bit.
            QVERIFY2(TGzRounding::Rounded(v, decimals) == text.toDouble(), qPrintable(what));
            const QVariant cell = TGzRounding::CalculatedValue(v, decimals);
            // The cell is null exactly when the text is "0", that is, a zero with no decimals.
            QCOMPARE(cell.isNull(), text == QLatin1String("0"));
            QVERIFY2(cell.isNull() || cell.toDouble() == text.toDouble(), qPrintable(what));
            // The number written into a formula must read back to the same double.
            QVERIFY2(TGzFormulaText::SubstitutedNumber(v) == TGzFormulaText::NumberText(v).toDouble(), qPrintable(what));
        }
    }

    // Many generated formulas, a few hundred per statement: the engine and
    // the program agree to the cent, nulls and texts included.
    void agreement()
    {
        // A fixed seed gives the same 3000 formulas on every run.
        FormulaGen gen(20241213);
        int compared = 0;
        // 12 batches of 250 give 3000 comparisons.
        for (int batch = 0; batch < 12; ++batch) {
            std::vector<TGzFormula> formulas;
            QStringList texts;
            while (formulas.size() < 250) {
                // Every fifth formula is a text formula.
                const QString text = formulas.size() % 5 == 4 ? gen.text(4) : gen.number(4);
                try {
                    formulas.push_back(TGzFormula::Parse(text));
                    texts << text;
                } catch (const EError &e) {
                    // The generator only emits the grammar, so every formula must parse.
                    QFAIL(qPrintable(text + " -> " + e.text()));
                }
            }
            QList<const TGzFormula *> list;
            for (const TGzFormula &f : formulas)
                list << &f;
            QList<QVariant> values;
            try {
                // The whole batch goes to the database in one statement.
                values = TGzFormulaSql::Select(list);
            } catch (const EError &e) {
                // The engine refused the batch: find the formula.
                for (int i = 0; i < int(formulas.size()); ++i) {
                    // Each formula is retried alone to name the culprit; if none fails alone, the
                    // batch error is reported.
                    try {
                        onDatabase(formulas[size_t(i)]);
                    } catch (const EError &e2) {
                        QFAIL(qPrintable(texts.at(i) + " -> " + e2.text()));
                    }
                }
                QFAIL(qPrintable(e.text()));
            }
            // One value per formula, in the order given.
            QCOMPARE(values.size(), int(formulas.size()));
            for (int i = 0; i < int(formulas.size()); ++i) {
                const TGzFormula &f = formulas[size_t(i)];
                // Both sides pass through shown, so nulls, texts and cents compare as equal
                // strings.
                const QString db = shown(f.type(), values.at(i));
                const QString program = shown(TGzFormulaEval::Evaluate(f));
                if (db != program)
                    QFAIL(qPrintable(QStringLiteral("%1\n  database %2, program %3").arg(texts.at(i), db, program)));
                ++compared;
            }
        }
        // 12 × 250 gives 3000.
        QCOMPARE(compared, 3000);
    }
};

// A test main without a GUI application.
QTEST_GUILESS_MAIN(TestGzFormula)
#include "tst_gzformula.moc"
