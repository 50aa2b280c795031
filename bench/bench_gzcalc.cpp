// Salary sheet of N employees x 30 items (18 formulas): creating a sheet
// (set-based INSERT ... SELECT as its floor), opening it (rows loaded and
// worked out), the calculation alone, one edit with its recalculation,
// moving through the rows and saving, against the floors: the same compiled
// formulas over the same values held in plain arrays, hand-written C++ for
// the fixture's formulas over arrays of doubles, and a set-based write
// (UPDATE ... FROM (VALUES ...), 500 rows per statement).
//
//   bench_gzcalc [N ...]                 SQLite in a temporary directory
//   BROVAN_TEST_PG_PORT=... bench_gzcalc   also on that PostgreSQL server
//                                          (database brovan_bench_gz, recreated)
//
// Prints times, ratios (ours / floor), statements per operation and a
// checksum of every stored value, which must be the same on both engines.

#include "admin/ChangeHistory.h"
#include "../tests/payroll/GzSheetFixture.h"
#include "BenchTools.h"

#include "data/ConnectionString.h"
#include "data/DatabaseCreator.h"
#include "data/MessageSink.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Every stored item value, in row order, hashed.
QByteArray checksum(const GzFixture::Built &b)
{
    // Columns are the f<id> of every item in itemIds order, and rows are ordered by Id, so the
    // hash depends on the stored values only and not on engine row order.
    QStringList columns;
    for (int id : b.itemIds)
        columns << QStringLiteral("f%1").arg(id);
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select %1 from %2 order by Id").arg(columns.join(", "), b.account.Acountable), {});
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            // NULL hashes as "null", text as it is, and numbers with 17 significant digits, so any
            // difference in a stored double shows in the checksum.
            const QString text = v.isNull() ? QStringLiteral("null")
                : v.metaType().id() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'g', 17);
            hash.addData(text.toUtf8());
            // The separator keeps neighbouring values from running together ("1" "23" against "12"
            // "3").
            hash.addData("|");
        }
    }
    q.finish();
    // The first 16 hex digits of the SHA-1.
    return hash.result().toHex().left(16);
}

// Row by row through one prepared driver statement, the other floor of saving.
double preparedFloor(TgzAccountableSet &set, const GzFixture::Built &b)
{
    QStringList assignments;
    for (int id : b.itemIds)
        assignments << QStringLiteral("f%1=?").arg(id);
    QElapsedTimer t;
    t.start();
    gDatabase->BeginTrans();
    QSqlQuery q(gDatabase->Connection());
    // One UPDATE per row with a ? for each item and the Id last, matching the bind order below.
    q.prepare(QStringLiteral("update %1 set %2 where Id=?").arg(b.account.Acountable, assignments.join(", ")));
    for (int r = 0; r < set.RecordCount(); ++r) {
        for (int k = 0; k < b.itemIds.size(); ++k) {
            // A calculated item's value is read from its field with the suffix c and stored into
            // the plain column. For example, a calculated item 7 goes from f7c into f7.
            const QString name = QStringLiteral("f%1%2").arg(b.itemIds.at(k)).arg(b.calculated.at(k) ? "c" : "");
            q.addBindValue(set.DataSet()->Value(r, set.FieldByName(name)));
        }
        q.addBindValue(set.DataSet()->Value(r, set.FieldByName("Id")));
        q.exec();
    }
    q.finish();
    gDatabase->CommitTrans();
    return t.nsecsElapsed() / 1e6;
}

// The floor of the calculation: the sheet's compiled formulas worked out
// over the same values held in plain arrays, rounded and handed on as the
// data set does, without the data set.  Returns the net pay sum.
double arraysFloor(TgzAccountableSet &set, const GzFixture::Built &b, double *netSum)
{
    const QList<GzFixture::ItemDef> &defs = GzFixture::Items();
    const int n = int(defs.size());
    // Each row holds n item slots followed by VarCount extra slots, reached as n + AgeOfWork, n +
    // Duty and so on. Numbers and texts are parallel arrays of that width.
    const int width = n + TGzCompiledFormula::VarCount;
    QList<RGzSlotDef> slotDefs;
    for (const GzFixture::ItemDef &d : defs)
        slotDefs << RGzSlotDef{QString::fromUtf8(d.label), d.type == 1};
    // Only calculated items are compiled, and the others keep a default-constructed formula that
    // is never evaluated.
    std::vector<TGzCompiledFormula> compiled(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (b.calculated.at(i))
            compiled[size_t(i)] = TGzCompiledFormula::Compile(QString::fromUtf8(defs.at(i).formula), slotDefs, i);
    }
    const int rows = set.RecordCount();
    std::vector<double> numbers(size_t(rows) * size_t(width), 0.0);
    std::vector<QString> texts(size_t(rows) * size_t(width));
    // The () zero-initialises the array, so every slot is numeric except the text items and the
    // Duty and EmployType variables set just below.
    std::unique_ptr<bool[]> isText(new bool[size_t(width)]());
    for (int i = 0; i < n; ++i)
        isText[size_t(i)] = defs.at(i).type == 1;
    isText[size_t(n + TGzCompiledFormula::Duty)] = isText[size_t(n + TGzCompiledFormula::EmployType)] = true;
    TDataSet *ds = set.DataSet();
    // Filling the arrays from the data set is untimed. Only the evaluation loop below counts.
    for (int r = 0; r < rows; ++r) {
        double *num = &numbers[size_t(r) * size_t(width)];
        QString *txt = &texts[size_t(r) * size_t(width)];
        for (int i = 0; i < n; ++i) {
            if (b.calculated.at(i))
                continue;
            const QVariant v = ds->Value(r, set.FieldByName(QStringLiteral("f%1").arg(b.itemIds.at(i))));
            if (defs.at(i).type == 1)
                txt[i] = TGzFormulaText::ValueText(v);
            else
                num[i] = v.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(v.toDouble());
        }
        num[n + TGzCompiledFormula::AgeOfWork] = ds->Value(r, set.FieldByName("AgeOfWork")).toInt();
        num[n + TGzCompiledFormula::YearX] = ds->Value(r, set.FieldByName("YearX")).toInt();
        num[n + TGzCompiledFormula::MonthX] = ds->Value(r, set.FieldByName("MonthX")).toInt();
        num[n + TGzCompiledFormula::Jijian] = ds->Value(r, set.FieldByName("Jijian")).toDouble();
        txt[n + TGzCompiledFormula::Duty] = ds->Value(r, set.FieldByName("EmpDuty")).toString();
        txt[n + TGzCompiledFormula::EmployType] = ds->Value(r, set.FieldByName("EmployType")).toString();
    }
    QElapsedTimer t;
    t.start();
    double sum = 0;
    for (int r = 0; r < rows; ++r) {
        double *num = &numbers[size_t(r) * size_t(width)];
        QString *txt = &texts[size_t(r) * size_t(width)];
        const TFxSlots slots{num, txt, isText.get()};
        // Items are evaluated in index order and each result is stored in its slot before the next
        // formula runs, so later formulas read values worked out earlier in the same row.
        for (int i = 0; i < n; ++i) {
            if (!b.calculated.at(i))
                continue;
            const TFxValue v = compiled[size_t(i)].Evaluate(slots);
            if (defs.at(i).type == 1) {
                // A text formula that yields NULL becomes "0". A numeric one becomes 0.0 before
                // rounding.
                txt[i] = v.null ? QStringLiteral("0") : v.text;
            } else {
                const double rounded = v.null ? 0.0 : TGzRounding::Rounded(v.number, defs.at(i).decimals);
                num[i] = TGzFormulaText::SubstitutedNumber(rounded);
            }
        }
        // Slot 28 is the item handFloor rounds as net and run reads as the net field, so the two
        // floors' sums can be compared.
        sum += num[28];
    }
    const double ms = t.nsecsElapsed() / 1e6;
    *netSum = sum;
    return ms;
}

// Hand-written C++ for the fixture's formulas over arrays of doubles, each
// rounded to its item's decimals: the floor of the compiled trees.
double handFloor(TgzAccountableSet &set, const GzFixture::Built &b, double *netSum)
{
    const QList<GzFixture::ItemDef> &defs = GzFixture::Items();
    const int rows = set.RecordCount();
    // Holds the first twelve inputs of a row and the variables the formulas use, with the duty
    // already reduced to a number so the timed loop compares no strings.
    struct In {
        double v[12];
        double age, jijian;
        int duty;   // 0 manager, 1 group leader, 2 other
        QString employType;
    };
    std::vector<In> in(static_cast<size_t>(rows));
    TDataSet *ds = set.DataSet();
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 12; ++i)
            in[size_t(r)].v[i] = ds->Value(r, set.FieldByName(QStringLiteral("f%1").arg(b.itemIds.at(i)))).toDouble();
        in[size_t(r)].age = ds->Value(r, set.FieldByName("AgeOfWork")).toInt();
        in[size_t(r)].jijian = ds->Value(r, set.FieldByName("Jijian")).toDouble();
        const QString duty = ds->Value(r, set.FieldByName("EmpDuty")).toString();
        in[size_t(r)].duty = duty == QStringLiteral("经理") ? 0 : duty == QStringLiteral("组长") ? 1 : 2;
        in[size_t(r)].employType = ds->Value(r, set.FieldByName("EmployType")).toString();
    }
    // R rounds to the item's decimals. round2 rounds to hundredths half away from zero.
    auto R = [&](double x, int item) { return TGzRounding::Rounded(x, defs.at(item).decimals); };
    auto round2 = [](double x) { return TGzFormulaEval::RoundHalfAway(x * 100) / 100; };
    QElapsedTimer t;
    t.start();
    double sum = 0;
    QString mark;
    for (const In &row : in) {
        const double *v = row.v;
        // Manager 1.5 times, group leader 1.2 times, others unchanged. For example, v[1] = 1000
        // with duty 0 gives 1500.
        const double gangtie = R(row.duty == 0 ? v[1] * 1.5 : row.duty == 1 ? v[1] * 1.2 : v[1], 12);
        // Fifteen per year of service plus 100 past ten years: age 12 gives 280, age 10 gives 150.
        const double seniority = R(row.age * 15 + (row.age > 10 ? 100 : 0), 13);
        const double piece = R(row.jijian * 1, 14);
        const double overtime = R(round2(v[3] * v[0] / 21.75 / 8 * 1.5), 15);
        const double gross1 = R(v[0] + gangtie + v[2] + seniority + piece + overtime, 16);
        // v[3] = 0 is treated as no night allowance instead of dividing by zero.
        const double night = R((v[3] == 0 ? 0 : v[4] * 300 / v[3]) / 10, 17);
        const double allowances = R(v[5] + v[6] + v[7] + night, 18);
        const double gross = R(gross1 + allowances, 19);
        const double pension = R(v[10] * 8 / 100, 20);
        const double medical = R(v[10] * 2 / 100 + 3, 21);
        const double unemployment = R(v[10] * 0.5 / 100, 22);
        const double fund = R(TGzFormulaEval::RoundHalfAway(v[10] * 12 / 100), 23);
        const double personal = R(pension + medical + unemployment + fund, 24);
        // Taxable above 5000. Example: taxable 10000 falls in the 10 % band, giving 1000 - 210 =
        // 790.
        const double taxable = R(gross - personal - 5000, 25);
        const double tax = R(taxable <= 0 ? 0 : taxable <= 3000 ? taxable * 3 / 100
                             : taxable <= 12000 ? taxable * 10 / 100 - 210 : taxable * 20 / 100 - 1410, 26);
        const double deductions = R(v[8] - v[9], 27);
        const double net = R(gross - personal - tax - deductions, 28);
        mark = (net > 8000 ? QStringLiteral("高") : QStringLiteral("普通")) + QLatin1Char('-') + row.employType;
        sum += net;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    *netSum = sum;
    return ms;
}

// The floor of saving: the shown values of every row written set-based.
double saveFloor(TgzAccountableSet &set, const GzFixture::Built &b, qint64 *statements)
{
    // A server dialect needs each VALUES marker cast to its column type, and SQLite takes plain
    // named markers.
    const bool pg = gDatabase->Dialect().isServer();
    QStringList assignments;
    for (int k = 0; k < b.itemIds.size(); ++k)
        assignments << QStringLiteral("f%1=v.column%2").arg(b.itemIds.at(k)).arg(k + 2);
    Clock c;
    c.start();
    gDatabase->BeginTrans();
    const int rows = set.RecordCount();
    // Batches of 500 rows, one UPDATE each: 1200 rows give 3 statements (500, 500, 200). The
    // parameter names p0, p1 and so on start again in every batch.
    for (int from = 0; from < rows; from += 500) {
        QStringList tuples;
        TDBParameters params;
        for (int r = from; r < qMin(rows, from + 500); ++r) {
            QStringList marks;
            auto add = [&](const QVariant &v, const char *type) {
                const QString name = QStringLiteral("p%1").arg(params.size());
                params << DBParam(name, v);
                marks << (pg ? QStringLiteral("cast(:%1 as %2)").arg(name, QLatin1String(type)) : QLatin1Char(':') + name);
            };
            add(set.DataSet()->Value(r, set.FieldByName("Id")), "integer");
            for (int k = 0; k < b.itemIds.size(); ++k) {
                const QString name = QStringLiteral("f%1%2").arg(b.itemIds.at(k)).arg(b.calculated.at(k) ? "c" : "");
                // The cast type follows the item's position in GzFixture::Items(), with type 1
                // meaning text.
                const bool text = GzFixture::Items().at(k).type == 1;
                add(set.DataSet()->Value(r, set.FieldByName(name)), text ? "varchar(50)" : "double precision");
            }
            tuples << QLatin1Char('(') + marks.join(',') + QLatin1Char(')');
        }
        gDatabase->Execute(QStringLiteral("update %1 set %2 from (values %3) as v where %1.Id=v.column1")
                               .arg(b.account.Acountable, assignments.join(", "), tuples.join(',')),
                           params);
    }
    gDatabase->CommitTrans();
    *statements = c.count();
    return c.ms();
}

// The floor of creating a sheet: the sheet row and two INSERT ... SELECT
// (employee-months, salary rows) in one transaction, without the checks.
double createFloor(const GzFixture::Built &b, int monthId, int year, int month)
{
    Clock c;
    c.start();
    gDatabase->BeginTrans();
    gDatabase->Execute(QStringLiteral("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(:Id, :Y, :M, 'floor', 0)"),
                       {DBParam("Id", monthId), DBParam("Y", year), DBParam("M", month)});
    // New ids are offset from the current maximum, so the base plus employee id cannot clash with
    // rows already there. The same holds for the salary rows below.
    const int base = gDatabase->Scalar(QStringLiteral("select coalesce(max(Id), 0) from gz_monthemp")).toInt();
    gDatabase->Execute(QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, "
                                      "Gangchi, GangchiBZ, Jineng, JinengBZ) select cast(:Base as integer)+e.Id, "
                                      "cast(:MonthId as integer), e.Id, ej.DutyDeptId, ej.DutyName, ej.EmployType, ej.Joindate, "
                                      "ej.Gangchi, ej.GangchiBZ, ej.Jineng, ej.JinengBZ from employee e join empjoin ej on "
                                      "ej.EmpId=e.Id"),
                       {DBParam("Base", base), DBParam("MonthId", monthId)});
    const int rowBase = gDatabase->Scalar(QStringLiteral("select coalesce(max(Id), 0) from %1").arg(b.account.Acountable)).toInt();
    // One salary row per employee-month of the new month, numbered rowBase + EmpId.
    gDatabase->Execute(QStringLiteral("insert into %1(Id, MonthempId) select cast(:Base as integer)+me.EmpId, me.Id "
                                      "from gz_monthemp me where me.MonthId=:MonthId").arg(b.account.Acountable),
                       {DBParam("Base", rowBase), DBParam("MonthId", monthId)});
    gDatabase->CommitTrans();
    return c.ms();
}

void run(const QString &label, int n)
{
    QuietSink sink;
    SetMessageSink(&sink);
    Clock c;
    c.start();
    const GzFixture::Built b = GzFixture::Build(n, 20241213);
    const double buildMs = c.ms();

    // Opening: the rows loaded with one statement and worked out in one pass.
    TgzAccountableSet set(b.account);
    c.start();
    set.OpenRows(b.month, QString(), false);
    const double openMs = c.ms();
    const qint64 openStatements = c.count();
    // The calculation alone, over the loaded rows, and its floors: the
    // best of three runs each, the machine being shared.
    double calcMs = 1e300, arraysMs = 1e300, handMs = 1e300;
    qint64 calcStatements = 0;
    double arraysSum = 0, handSum = 0;
    // Each run recalculates the data set and then both floors. Statements are summed over the
    // three calculations, so any nonzero count is three times the per-run count.
    for (int run = 0; run < 3; ++run) {
        c.start();
        set.CalculateAll();
        calcMs = qMin(calcMs, c.ms());
        calcStatements += c.count();
        arraysMs = qMin(arraysMs, arraysFloor(set, b, &arraysSum));
        handMs = qMin(handMs, handFloor(set, b, &handSum));
    }

    c.start();
    // Edits the first item on the middle row: n = 1000 gives row 500. The time covers the
    // recalculation this triggers.
    set.SetValue(n / 2, QStringLiteral("f%1").arg(b.itemIds.first()), 8888.88);
    const double editMs = c.ms();
    const qint64 editStatements = c.count();

    c.start();
    double sum = 0;
    const TField *net = set.FieldByName(QStringLiteral("f%1c").arg(b.itemIds.at(28)));
    // Walks every row through the data set's cursor only to show how many statements moving sends.
    // The sum is printed later.
    for (set.First(); !set.Eof(); set.Next())
        sum += net->AsFloat();
    const qint64 scrollStatements = c.count();

    qint64 floorSaveStatements = 0;
    const double valuesMs = saveFloor(set, b, &floorSaveStatements);
    const double preparedMs = preparedFloor(set, b);
    // The better of the two floors is the one the save is measured against.
    const double floorSaveMs = qMin(valuesMs, preparedMs);
    c.start();
    set.SaveValues();
    const double saveMs = c.ms();
    const qint64 saveStatements = c.count();

    // A save that changes one input cell on every row, with the change
    // history written and without it (best of three each, alternating).
    double historyOnMs = 1e300, historyOffMs = 1e300;
    qint64 historyRows = 0;
    {
        const QString basic = QStringLiteral("f%1").arg(b.itemIds.first());
        const bool sqlite = gDatabase->Dialect().engine() == DbEngine::SQLite;
        double bump = 0;
        // Even runs save with history on and odd runs with it off, three each. bump grows every
        // run, so every save changes every row: run 2 (bump 3) sets row 0 to 5003.
        for (int run = 0; run < 6; ++run) {
            const bool history = run % 2 == 0;
            bump += 1;
            for (int r = 0; r < n; ++r)
                set.SetValue(r, basic, 5000.0 + bump + r);
            ChangeHistory::SetEnabled(history);
            // historyRows is the log growth of the last history-on run, run 4.
            const qint64 before = gDatabase->Scalar(QStringLiteral("select count(*) from changelog")).toLongLong();
            // SQLite: each save starts from an empty log and pays for copying
            // its own pages into the database file (otherwise the copy of
            // both runs' pages falls to whichever run crosses the log's limit).
            if (sqlite)
                gDatabase->Execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
            c.start();
            set.SaveValues();
            if (sqlite)
                gDatabase->Execute(QStringLiteral("pragma wal_checkpoint(passive)"));
            const double ms = c.ms();
            // History is switched back on after each timed save, so the rest of the benchmark runs
            // with it enabled.
            ChangeHistory::SetEnabled(true);
            if (history) {
                historyOnMs = qMin(historyOnMs, ms);
                historyRows = gDatabase->Scalar(QStringLiteral("select count(*) from changelog")).toLongLong() - before;
            } else {
                historyOffMs = qMin(historyOffMs, ms);
            }
        }
    }

    // Creating a sheet for every employee (all assigned to the account set),
    // against the floor; both sheets are removed again.
    InTransaction([&] {
        // Assigns employees 1 to n to the account set in one transaction before either sheet is
        // created.
        GzFixture::BulkInsert assign("gz_accountemp", {"EmpId", "AccountId"});
        for (int i = 1; i <= n; ++i)
            assign.add({i, b.account.Id});
    });
    // The floor sheet uses month Id 1000 for 2024-08 and is deleted by that Id alone. CreateMonth
    // then builds 2024-07, is timed, and is deleted too.
    const double floorCreateMs = createFloor(b, 1000, 2024, 8);
    RGzMonth floorMonth;
    floorMonth.Id = 1000;
    TgzMonthSet::DeleteMonth(floorMonth);
    RGzMonth created;
    created.YearX = 2024;
    created.MonthX = 7;
    c.start();
    const RGzCreateResult made = TgzMonthSet::CreateMonth(created);
    const double createMs = c.ms();
    const qint64 createStatements = c.count();
    TgzMonthSet::DeleteMonth(created);

    std::printf("%-10s N=%-6d fixture %.0f ms\n", qPrintable(label), n, buildMs);
    std::printf("  create:      %.0f ms in %lld statements for %d rows (floor INSERT...SELECT %.0f ms; ratio %.1f)\n", createMs,
                createStatements, made.Rows, floorCreateMs, createMs / floorCreateMs);
    std::printf("  open (load + work out): %.0f ms in %lld statements\n", openMs, openStatements);
    std::printf("  calculation (best of 3): %.1f ms in %lld statements; compiled trees over arrays %.1f ms (ratio %.2f); "
                "hand-written C++ %.2f ms (arrays / hand-written %.1f); net pay sums %.2f / %.2f\n",
                calcMs, calcStatements, arraysMs, calcMs / arraysMs, handMs, arraysMs / handMs, arraysSum, handSum);
    std::printf("  one edit:    %.1f ms in %lld statements; moving through all rows: %lld statements\n", editMs,
                editStatements, scrollStatements);
    std::printf("  save:        %.0f ms in %lld statements (floor: set-based %.0f ms in %lld, prepared row by row %.0f ms; "
                "ratio %.1f)\n", saveMs, saveStatements, valuesMs, floorSaveStatements, preparedMs, saveMs / floorSaveMs);
    std::printf("  save of %d changed input cells: history on %.0f ms (%lld history rows), off %.0f ms; ratio %.2f\n", n,
                historyOnMs, historyRows, historyOffMs, historyOnMs / historyOffMs);
    std::printf("  net pay sum %.2f; checksum %s; %d messages\n", sum, checksum(b).constData(), sink.shown);
    // The whole month sums create, open and save against the create and save floors. The
    // calculation is already inside the open time.
    std::printf("  whole month (create + open and work out + save) %.0f ms against create floor + save floor %.0f ms: "
                "ratio %.2f\n",
                createMs + openMs + saveMs, floorCreateMs + floorSaveMs,
                (createMs + openMs + saveMs) / (floorCreateMs + floorSaveMs));
    SetMessageSink(nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // Each argument is one size. With none, 1000 and then 10000 are run.
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    QTemporaryDir dir;
    for (int n : sizes) {
        // Setting BROVAN_GZ_SKIP_SQLITE leaves the loop before any SQLite run.
        if (qEnvironmentVariableIsSet("BROVAN_GZ_SKIP_SQLITE"))
            break;
        // Each size gets its own new SQLite file, gz<n>.db.
        const QString path = dir.path() + QStringLiteral("/gz%1.db").arg(n);
        DatabaseCreator::CreateSQLiteFile(path);
        gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
        run(QStringLiteral("SQLite"), n);
        gDatabase->Close();
    }
    if (!qEnvironmentVariable("BROVAN_TEST_PG_PORT").isEmpty()) {
        for (int n : sizes) {
            // The PostgreSQL database is dropped and made again for every size. A refusal ends the
            // program with 1.
            const QString server = FreshPgDatabase(QStringLiteral("brovan_bench_gz"));
            if (server.isEmpty())
                return 1;
            gDatabase->Open(server);
            run(QStringLiteral("PostgreSQL"), n);
            gDatabase->Close();
        }
    }
    return 0;
}
