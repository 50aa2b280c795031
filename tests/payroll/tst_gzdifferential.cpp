// Compiled formulas against the text substitution they replace.
//   - Random items (names that are prefixes of later names, a text item
//     named inside quoted texts, per cent inside and outside texts, negative
//     and empty values, the bracket variables) over random rows: the
//     compiled tree gives exactly what substituting and reading the text
//     gives, messages included, and to the cent what the engine gives.
//   - 1,000 rows x 30 items of the benchmark's sheet: every calculated cell
//     as the engine works out the substituted text, and every stored value
//     the same on SQLite and PostgreSQL.

#include "GzFormulaSql.h"
#include "GzSheetFixture.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

namespace {

// Every stored item value of the sheet, one text per row.
QStringList storedValues(const GzFixture::Built &b)
{
    // Checks compiled formulas (TGzCompiledFormula) against the older path, which substitutes row
    // values into the formula text and then parses and evaluates it, and against the SQL engine
    // evaluating that same text. compiledAgainstText builds 400 random formulas from a fixed seed
    // and compares both paths on 25 random rows each, exactly. It then sends the parsed texts to
    // the database in batches and compares them to the cent. thousandRows opens the 1000-row
    // fixture sheet with a single statement and checks every calculated cell against the engine.
    // It then saves the sheet and compares the stored values across engines through gFirstEngine,
    // which the first engine's run fills and the second reads.
    QStringList columns;
    for (int id : b.itemIds)
        columns << QStringLiteral("f%1").arg(id);
    TRecordSet rs;
    // The columns are f<itemId>; ordering by Id lines rows up between engines.
    rs.Open(QStringLiteral("select %1 from %2 order by Id").arg(columns.join(", "), b.account.Acountable));
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList cells;
        for (const TField *f : rs.DataSet()->Fields()) {
            const QVariant v = f->Value();
            // Numbers are written with 17 significant digits, so stored doubles from the two
            // engines must match to the last bit.
            cells << (v.isNull() ? QStringLiteral("null")
                      : v.metaType().id() == QMetaType::QString ? v.toString()
                      : QString::number(v.toDouble(), 'g', 17));
        }
        rows << cells.join('|');
    }
    return rows;
}

// A value exactly: numbers to the last bit.
QString exact(const TFxValue &v)
{
    if (v.null)
        return QStringLiteral("null");
    // Quoting keeps the text '1' distinct from the number 1.
    if (v.type == TFxType::Text)
        return QLatin1Char('\'') + v.text + QLatin1Char('\'');
    return QString::number(v.number, 'g', 17);
}

// A value to the cent, as the sheet keeps it.
QString cents(TFxType type, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (type == TFxType::Text)
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    const double d = v.toDouble();
    // An infinite or NaN result maps to one marker instead of a formatted figure, so such values
    // match only one another.
    return std::isfinite(d) ? TGzRounding::FormatDecimals(d, 2) : QStringLiteral("<error>");
}

struct RandomItem {
    QString label;
    bool text;
};

// Items in calculation order: prefixes before the longer names, a text item.
const QList<RandomItem> &randomItems()
{
    // 甲 precedes 甲1, 乙 precedes 乙丙 and 工资 precedes 工资合计, so substituting a shorter name could also
    // hit a longer one. 职级 and 备注 are the text items.
    static const QList<RandomItem> items = {
        {"甲", false}, {"甲1", false}, {"职级", true}, {"乙", false}, {"乙丙", false}, {"工资", false},
        {"工资合计", false}, {"备注", true}, {"丁", false},
    };
    return items;
}

class Generator {
public:
    // A fixed seed makes the same formulas and rows come back on every run and engine.
    explicit Generator(quint32 seed) : m_rng(seed) {}
    int pick(int n) { return int(m_rng.bounded(n)); }
    QString oneOf(const QStringList &list) { return list.at(pick(int(list.size()))); }

    // A formula over the first `earlier` items.
    QString formula(int earlier, int depth = 3)
    {
        // Leaves may only name items before the formula's own position.
        m_earlier = earlier;
        return number(depth);
    }

    QVariant numberValue()
    {
        // The cases are null, zero, a negative value, 0.1+0.2 (not exactly 0.3), a tiny negative,
        // 1e20 to provoke overflow, a negative with cents and a repeating third. Cases 8 and 9
        // fall to the default of 0 to 19999.99.
        switch (pick(10)) {
        case 0: return QVariant();
        case 1: return 0.0;
        case 2: return -50.0;
        case 3: return 0.1 + 0.2;
        case 4: return -0.001;
        case 5: return 1e20;
        case 6: return -(1 + pick(99999) / 100.0);
        case 7: return 1.0 / 3;
        default: return pick(2000000) / 100.0;
        }
    }
    QVariant textValue()
    {
        return QVariant(oneOf({"", "A", "B", "O'x", "a-b", " ", "甲", "经理", "50%", "1", "-3", "工", "A[MonthX]", "Z"}));
    }

private:
    QString numericLabel()
    {
        QList<int> numeric;
        for (int j = 0; j < m_earlier; ++j) {
            if (!randomItems().at(j).text)
                numeric << j;
        }
        // With no numeric item earlier, the leaf falls back to the [Jijian] variable.
        return numeric.isEmpty() ? QStringLiteral("[Jijian]") : randomItems().at(numeric.at(pick(int(numeric.size())))).label;
    }
    QString anyLabel() { return m_earlier == 0 ? QStringLiteral("x") : randomItems().at(pick(m_earlier)).label; }
    QString leaf()
    {
        switch (pick(12)) {
        // Cases 0 to 3 and 9 to 11 name an item, so about seven leaves in twelve refer to earlier
        // values.
        case 0: case 1: case 2: case 3: return numericLabel();
        case 4: return oneOf({"[AgeOfWork]", "[YearX]", "[MonthX]", "[Jijian]"});
        case 5: return QString::number(pick(100));
        // A negative constant is parenthesised so that it stays a single operand.
        case 6: return QStringLiteral("(-%1)").arg(1 + pick(50));
        case 7: return oneOf({"2.125", "0.5", "null", "1.005"});
        case 8: return QStringLiteral("len('%1')").arg(anyLabel());
        default: return numericLabel() + oneOf({"%", "*10%", "", ""});
        }
    }
    QString condition(int depth)
    {
        switch (pick(8)) {
        case 0: return QStringLiteral("'%1'=%2").arg(anyLabel(), oneOf({"'A'", "'0'", "'经理'", "'1'"}));
        // 'O''Brien' writes the quote doubled, inside an SQL-style literal.
        case 1: return QStringLiteral("[Duty]=%1").arg(oneOf({"'经理'", "'O''Brien'", "'工人'"}));
        case 2: return QStringLiteral("'%1' like %2").arg(anyLabel(), oneOf({"'A%'", "'%'", "'_'", "'5%'", "'%0'"}));
        case 3: return QStringLiteral("[EmployType] like '正%'");
        case 4: return QStringLiteral("'[Duty]'='经理'");
        default: return QStringLiteral("%1 %2 %3").arg(number(depth - 1), oneOf({"<", ">=", "=", "<>"}), number(depth - 1));
        }
    }
    QString number(int depth)
    {
        // Stopping a quarter of the time varies tree size, and depth caps the nesting at three
        // levels below the root.
        if (depth <= 0 || pick(4) == 0)
            return leaf();
        const QString a = number(depth - 1);
        const QString b = number(depth - 1);
        switch (pick(10)) {
        case 0: return a + QStringLiteral("+") + b;
        case 1: return a + QStringLiteral("-") + b;
        case 2: return a + QStringLiteral(" - ") + b;
        case 3: return a + QStringLiteral("*") + b;
        case 4: return a + QStringLiteral("/") + b;
        case 5: return QStringLiteral("iif(%1, %2, %3)").arg(condition(depth), a, b);
        case 6: return QStringLiteral("round(%1, 2)").arg(a);
        case 7: return QStringLiteral("-%1").arg(a);
        case 8: return QStringLiteral("nz(%1, 0)").arg(a);
        default: return QStringLiteral("(%1)").arg(a);
        }
    }

    QRandomGenerator m_rng;
    int m_earlier = 0;
};

// Holds the stored rows from the first engine's run of thousandRows. Being a file-level variable,
// it survives into the next engine's run in the same process.
QStringList gFirstEngine;

} // namespace

class TestGzDifferential : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    void compiledAgainstText()
    {
        Generator gen(20261213);
        const QList<RandomItem> &items = randomItems();
        QList<RGzSlotDef> defs;
        for (const RandomItem &item : items)
            defs << RGzSlotDef{item.label, item.text};
        const int n = int(items.size());
        int compiledCells = 0, textCells = 0, failures = 0;
        // Cells whose text reads, for the engine.
        std::vector<TGzFormula> parsed;
        QStringList program, texts;
        for (int f = 0; f < 400; ++f) {
            // Position runs from 1 to n, so the formula sees between one and all of the items.
            const int position = 1 + gen.pick(n);   // the formula's own place
            QString formula = gen.formula(position);
            if (f % 10 == 0)   // a text item in a quoted text, as operators write it
                formula = QStringLiteral("iif('职级'='A', 100, 0) + iif('备注' like '%1', 1, 0)").arg(gen.oneOf({"5%", "A", "%-%"}));
            // Each formula is compiled once against the item definitions and then evaluated on 25
            // rows.
            const TGzCompiledFormula compiled = TGzCompiledFormula::Compile(formula, defs, position);
            for (int row = 0; row < 25; ++row) {
                QList<RGzFormulaTerm> earlier;
                // The slots hold n item values, followed by VarCount bracket variables at n plus
                // each TGzCompiledFormula index.
                std::vector<double> numbers(size_t(n + TGzCompiledFormula::VarCount), 0.0);
                std::vector<QString> slotTexts(numbers.size());
                // The trailing () zero-fills the array, so every slot starts out as a number.
                std::unique_ptr<bool[]> isText(new bool[numbers.size()]());
                for (int j = 0; j < n; ++j) {
                    const QVariant v = items.at(j).text ? gen.textValue() : gen.numberValue();
                    isText[size_t(j)] = items.at(j).text;
                    if (items.at(j).text)
                        slotTexts[size_t(j)] = TGzFormulaText::ValueText(v);
                    else
                        numbers[size_t(j)] = v.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(v.toDouble());
                    if (j < position)
                        earlier << RGzFormulaTerm{items.at(j).label, v};
                }
                RGzFormulaRow vars;
                vars.AgeOfWork = gen.pick(4) == 0 ? QVariant() : QVariant(gen.pick(30) - 2);
                vars.YearX = 2024;
                vars.MonthX = 1 + gen.pick(12);
                vars.Duty = gen.oneOf({"经理", "O'Brien", "工人", "A[Jijian]"});
                vars.EmployType = gen.oneOf({"正式", "临时"});
                // Jijian is null whenever "" is drawn, about one row in three.
                vars.Jijian = gen.oneOf({"", "1", "2"}) == QLatin1String("") ? QVariant() : gen.numberValue();
                numbers[size_t(n + TGzCompiledFormula::AgeOfWork)] = vars.AgeOfWork.isNull() ? 0 : vars.AgeOfWork.toInt();
                numbers[size_t(n + TGzCompiledFormula::YearX)] = vars.YearX;
                numbers[size_t(n + TGzCompiledFormula::MonthX)] = vars.MonthX;
                numbers[size_t(n + TGzCompiledFormula::Jijian)] =
                    vars.Jijian.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(vars.Jijian.toDouble());
                slotTexts[size_t(n + TGzCompiledFormula::Duty)] = vars.Duty;
                slotTexts[size_t(n + TGzCompiledFormula::EmployType)] = vars.EmployType;
                isText[size_t(n + TGzCompiledFormula::Duty)] = true;
                isText[size_t(n + TGzCompiledFormula::EmployType)] = true;
                const TFxSlots slots{numbers.data(), slotTexts.data(), isText.get()};

                // Today's pipeline: the values written into the text, read.
                const QString text = TGzFormulaText::Substitute(formula, earlier, vars);
                QString expected;
                try {
                    // parsed, texts and program grow only for texts that parse, so parsed and
                    // texts stay aligned for the engine pass.
                    parsed.push_back(TGzFormula::Parse(text));
                    expected = exact(TGzFormulaEval::Evaluate(parsed.back()));
                    texts << text;
                    program << expected;
                } catch (const EError &e) {
                    // A refusal is recorded as "!" plus its message, so the compiled path must
                    // fail with the same message.
                    expected = QStringLiteral("!") + e.text();
                    ++failures;
                }
                // Cells the compiled form declines, because compiling failed or the row needs the
                // text path, are counted but not compared.
                if (!compiled.Compiled() || compiled.RowNeedsText(slots)) {
                    ++textCells;
                    continue;
                }
                ++compiledCells;
                QString got;
                try {
                    got = exact(compiled.Evaluate(slots));
                } catch (const EError &e) {
                    got = QStringLiteral("!") + e.text();
                }
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("%1\n  text: %2\n  compiled %3, text %4").arg(formula, text, got, expected)));
            }
        }
        qInfo("%d cells compiled, %d through the text, %d refused", compiledCells, textCells, failures);
        // Many cells are compiled; those near prefixes of later names, glued
        // names and odd texts are not.
        QVERIFY2(compiledCells > 3000, qPrintable(QString::number(compiledCells)));
        QVERIFY(textCells > 100);
        QVERIFY(failures > 10);

        // The engine agrees with the program to the cent.  The server
        // refuses a double beyond its range where the program goes on with
        // infinity: such formulas are left out, and they are few.
        int refused = 0;
        for (size_t from = 0; from < parsed.size(); from += 100) {
            QList<const TGzFormula *> batch;
            for (size_t k = from; k < qMin(parsed.size(), from + 100); ++k)
                batch << &parsed[k];
            QList<QVariant> values;
            QList<bool> skip(batch.size(), false);
            try {
                // Each batch holds up to 100 formulas in one Select. If the batch fails, every
                // formula is retried alone to find the refused ones.
                values = TGzFormulaSql::Select(batch);
            } catch (const EError &) {
                values.clear();
                for (int k = 0; k < batch.size(); ++k) {
                    try {
                        values << TGzFormulaSql::Select({batch.at(k)}).value(0);
                    } catch (const EError &e) {
                        // Only a range refusal is tolerated; any other error fails the test.
                        QVERIFY2(e.text().contains(QStringLiteral("out of range")), qPrintable(e.text().left(300)));
                        values << QVariant();
                        skip[k] = true;
                        ++refused;
                    }
                }
            }
            for (int k = 0; k < batch.size(); ++k) {
                if (skip.at(k))
                    continue;
                const size_t at = from + size_t(k);
                const TFxValue v = TGzFormulaEval::Evaluate(parsed[at]);
                // The program's result is turned back into a QVariant, so both sides pass through
                // cents with the formula's type.
                const QString mine = cents(parsed[at].type(), v.null ? QVariant() : v.type == TFxType::Text ? QVariant(v.text) : QVariant(v.number));
                // Appending the text makes a mismatch show the formula that caused it.
                QCOMPARE(cents(parsed[at].type(), values.at(k)) + "  " + texts.at(int(at)), mine + "  " + texts.at(int(at)));
            }
        }
        // Fewer than one formula in a hundred may be refused.
        QVERIFY2(refused * 100 < int(parsed.size()), qPrintable(QString::number(refused)));
    }

    void thousandRows()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(1000, 4711);
        TgzAccountableSet set(b.account);
        // A statement count rising by exactly one shows every calculation happens in the program.
        const qint64 before = gDatabase->StatementCount();
        set.OpenRows(b.month, QString(), false);
        QCOMPARE(gDatabase->StatementCount() - before, 1);   // the rows; no statement to work them out
        QCOMPARE(set.RecordCount(), 1000);
        QVERIFY2(set.CalcErrors().isEmpty(), qPrintable(sink.lastText()));
        // Zero text-path cells means every cell on the 1000 rows was compiled.
        QCOMPARE(set.TextPathCells(), 0);

        // Each calculated cell against the engine's value of the text with
        // the row's values written in, rounded as the sheet rounds.
        const QList<GzFixture::ItemDef> &defs = GzFixture::Items();
        int compared = 0;
        for (int k = 0; k < b.itemIds.size(); ++k) {
            if (!b.calculated.at(k))
                continue;
            std::vector<TGzFormula> parsed;
            parsed.reserve(1000);
            for (int r = 0; r < 1000; ++r) {
                QList<RGzFormulaTerm> earlier;
                for (int j = 0; j < k; ++j) {
                    // Calculated items are read from f<id>c and entered ones from f<id>; for item
                    // id 12 calculated, the column is f12c. The engine's text is thus built from
                    // the program's earlier results.
                    const QString name = QStringLiteral("f%1%2").arg(b.itemIds.at(j)).arg(b.calculated.at(j) ? "c" : "");
                    earlier << RGzFormulaTerm{QString::fromUtf8(defs.at(j).label), set.DataSet()->Value(r, set.FieldByName(name))};
                }
                RGzFormulaRow vars;
                vars.AgeOfWork = set.DataSet()->Value(r, set.FieldByName("AgeOfWork"));
                vars.YearX = 2024;
                vars.MonthX = 6;
                vars.Duty = set.DataSet()->Value(r, set.FieldByName("EmpDuty")).toString();
                vars.EmployType = set.DataSet()->Value(r, set.FieldByName("EmployType")).toString();
                vars.Jijian = set.DataSet()->Value(r, set.FieldByName("Jijian"));
                parsed.push_back(TGzFormula::Parse(TGzFormulaText::Substitute(QString::fromUtf8(defs.at(k).formula), earlier, vars)));
            }
            const TField *field = set.FieldByName(QStringLiteral("f%1c").arg(b.itemIds.at(k)));
            for (int from = 0; from < 1000; from += 100) {
                QList<const TGzFormula *> batch;
                for (int r = from; r < from + 100; ++r)
                    batch << &parsed[size_t(r)];
                const QList<QVariant> values = TGzFormulaSql::Select(batch);
                for (int r = from; r < from + 100; ++r) {
                    const QVariant db = values.at(r - from);
                    QVariant expected;
                    if (defs.at(k).type == 1) {
                        const QString text = db.toString();
                        // For a text item (type 1), an engine null or "0" counts as an empty cell.
                        expected = db.isNull() || text == QLatin1String("0") ? QVariant() : QVariant(text);
                    } else {
                        QVERIFY(!db.isNull());
                        // Numeric engine results are rounded with the item's decimals, as the
                        // sheet rounds them.
                        expected = TGzRounding::CalculatedValue(db.toDouble(), defs.at(k).decimals);
                    }
                    const QVariant got = set.DataSet()->Value(r, field);
                    if (got != expected)
                        QFAIL(qPrintable(QStringLiteral("row %1 item %2: engine %3, program %4")
                                             .arg(r).arg(QString::fromUtf8(defs.at(k).label), expected.toString(), got.toString())));
                    ++compared;
                }
            }
        }
        // 18 calculated items times 1000 rows.
        QCOMPARE(compared, 18000);

        // SaveValues writes the calculated values into the account table, which storedValues then
        // reads.
        set.SaveValues();
        const QStringList stored = storedValues(b);
        QCOMPARE(stored.first().split('|').size(), 30);
        // Net pay (item 29) is worked out on every row, the taxes on some.
        int taxed = 0;
        for (const QString &row : stored) {
            const QStringList cells = row.split('|');
            // Index 28 is the 29th item, net pay, and index 26 is one of the tax items.
            QVERIFY(cells.at(28) != QLatin1String("null"));
            taxed += cells.at(26) != QLatin1String("null") ? 1 : 0;
        }
        QVERIFY(taxed > 100);

        // The first engine records its rows and the later one compares against them row by row, so
        // both runs depend on the same fixture seed 4711.
        if (gFirstEngine.isEmpty()) {
            gFirstEngine = stored;
        } else {
            QCOMPARE(stored.size(), gFirstEngine.size());
            for (int r = 0; r < stored.size(); ++r)
                QCOMPARE(stored.at(r), gFirstEngine.at(r));
        }
    }
};

QTEST_GUILESS_MAIN(TestGzDifferential)
#include "tst_gzdifferential.moc"
