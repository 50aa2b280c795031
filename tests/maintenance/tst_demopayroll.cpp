// The demonstration company's payroll on both engines: two account sets of
// thirty-seven items, the employees' assignments, two years of saved sheets
// whose stored values are what the database works out, the same on both
// engines; the insurance bases within the parameters and the income tax
// withheld by the cumulative method, worked out again here from the stored
// monthly figures.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "maintenance/DemoPayroll.h"
#include "payroll/GzDbs.h"
#include "payroll/GzExportProfiles.h"
#include "payroll/GzExportWriter.h"
#include "data/Workbook.h"
#include "payroll/GzTax.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

// Holds the digest from the first engine row that runs twoYearsOfSheets. It stays empty until
// then, so the first engine sets it and every later engine must match it. It lives at file scope
// so its value survives from one data row to the next.
QByteArray gFirstEngineDigest;

// Every stored item of one account set, the totals and the net pay.
QByteArray digestOf(const QString &table, const QStringList &items)
{
    // Columns 0 to 3 are always the row id, employee, gross total and net pay, and the items
    // follow, so the hash loop reads 4 + items.size() columns. Ordering by t.Id makes the digest
    // independent of the order in which an engine returns rows.
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select t.Id, me.EmpId, me.MonthTotal, me.MonthPayment, %1 from %2 t, "
                                                     "gz_monthemp me where me.Id=t.MonthempId order by t.Id")
                                          .arg(items.join(", "), table),
                                      {});
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (q.next()) {
        for (int c = 0; c < 4 + items.size(); ++c) {
            const QVariant v = q.value(c);
            // Each cell is written in the same form on both engines: null as "-", strings
            // unchanged, anything else as a number with two decimals. An integer 100 and a double
            // 100.0 therefore both hash as "100.00". The trailing '|' keeps cells "1","23" apart
            // from "12","3".
            const QString text = v.isNull() ? QStringLiteral("-")
                : v.metaType().id() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'f', 2);
            hash.addData(QByteArray(text.toUtf8() + '|'));
        }
    }
    // Tells the driver no more rows will be fetched from this result before the digest is
    // returned.
    q.finish();
    return hash.result().toHex();
}

} // namespace

// Each slot runs once per engine row added in initTestCase_data. Before each run, init opens a
// fresh database, freezes the clock and logs in the operator, and cleanup undoes the clock and
// login afterwards.
class TestDemoPayroll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // When the fresh database cannot be opened, neither the clock nor the login is set.
        if (!TestDb::openFresh())
            return;
        // Freezing the clock at 15 June 2024 10:30 fixes the time the tests below depend on:
        // history ending in May 2024, piece records up to the 15th, and day 16 being after today.
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        // twoYearsOfSheets expects the checked months to carry this login as Checkman.
        gOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup()
    {
        // An empty clock and a cleared login keep one run's settings out of the next test or
        // engine row.
        SetClock({});
        gOperator.LoginId.clear();
    }

    void twoYearsOfSheets()
    {
        // The sink collects messages emitted while generating, and the test requires that there be
        // none.
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 200;
        // A fixed seed generates the same company on every engine, and the digest comparison at
        // the end depends on that.
        o.seed = 77;
        o.photos = false;
        QElapsedTimer timer;
        timer.start();
        DemoCompany::Generate(o);
        // The timing is printed for information only and nothing is asserted on it.
        qInfo("%s: 200 employees with %d employee-months in %lld ms", qPrintable(TestDb::engine()),
              scalar("select count(*) from gz_monthemp").toInt(), timer.elapsed());
        QVERIFY(sink.texts().isEmpty());

        QCOMPARE(column("select AcountName from gz_account order by Id"), (QStringList{"生产人员", "管理人员"}));
        for (int account : {1, 2}) {
            // Each account set has 37 items, and 24 of them carry a non-empty formula. Only those
            // 24 are recomputed in the cell check below.
            QCOMPARE(scalar("select count(*) from gz_accountfields where AcountId=:A", {DBParam("A", account)}).toInt(), 37);
            QCOMPARE(scalar("select count(*) from gz_accountfields where AcountId=:A and FieldFormula<>''",
                            {DBParam("A", account)}).toInt(), 24);
        }
        // 24 months before June 2024, all checked but the last, locked but the last two.
        QCOMPARE(scalar("select count(*) from gz_month").toInt(), 24);
        // YearX*100+MonthX turns year 2022, month 6 into 202206, so the first and last months
        // compare as single values: June 2022 through May 2024.
        QCOMPARE(column("select YearX*100+MonthX from gz_month order by Id").first(), QStringLiteral("202206"));
        QCOMPARE(column("select YearX*100+MonthX from gz_month order by Id").last(), QStringLiteral("202405"));
        // Of the 24 months, 22 are locked and 23 are checked. The newest month is neither, and the
        // one before it is checked but still open.
        QCOMPARE(scalar("select count(*) from gz_month where Locked<>0").toInt(), 22);
        QCOMPARE(scalar("select count(*) from gz_month where Checkman='sa'").toInt(), 23);
        // Every employee-month has exactly one salary row, and only assigned
        // employees are paid, once a month.
        QCOMPARE(scalar("select count(*) from gz_monthemp me where (select count(*) from gz_accoutable1 t where "
                        "t.MonthempId=me.Id)+(select count(*) from gz_accoutable2 t where t.MonthempId=me.Id)<>1").toInt(), 0);
        // The left join yields a null AccountId both when an employee has no assignment row and
        // when the assignment has no account, so neither kind of employee may have been paid.
        QCOMPARE(scalar("select count(*) from gz_monthemp me left join gz_accountemp ae on ae.EmpId=me.EmpId "
                        "where ae.AccountId is null").toInt(), 0);
        // Grouping by month and employee finds any employee paid twice in one month, and there
        // must be none.
        QCOMPARE(scalar("select count(*) from (select MonthId, EmpId from gz_monthemp group by MonthId, EmpId "
                        "having count(*)>1) x").toInt(), 0);
        const int rows = scalar("select count(*) from gz_monthemp").toInt();
        // On average more than 100 employees are paid per month over 24 months, but no more than
        // the generator's cap. On failure the message shows the actual count.
        QVERIFY2(rows > 24 * 100 && rows <= DemoCompany::detail::kMaxEmployeeMonths, qPrintable(QString::number(rows)));
        // Some assignments have no account, so those employees exist without ever being paid, as
        // the join check above requires.
        QVERIFY(scalar("select count(*) from gz_accountemp where AccountId is null").toInt() > 0);
        // At least some employee-months must have a positive Jijian.
        QVERIFY(scalar("select count(*) from gz_monthemp where Jijian>0").toInt() > 0);
        // Saved: every gross total and net pay is filled and plausible.
        QCOMPARE(scalar("select count(*) from gz_monthemp where MonthTotal>1500 and MonthPayment>0").toInt(), rows);

        // The stored values of the last sheet are what the database works
        // out now, cell for cell; the gross total is the total item.
        RGzMonth last;
        // LastMonth fills last with the newest sheet, which must be May.
        QVERIFY(TgzMonthSet::LastMonth(last));
        QCOMPARE(last.MonthX, 5);
        QByteArray both;
        for (int account : {1, 2}) {
            TgzAccountSet accounts;
            accounts.OpenAll();
            QVERIFY(accounts.DataSet()->Locate("Id", account));
            const RgzAccount a = accounts.GetRecord();
            // For every item, the opened sheet holds the stored cell plus a recomputed companion
            // field whose name ends in 'c'. Rows must open without calculation errors.
            TgzAccountableSet sheet(a);
            sheet.OpenRows(last, QString(), false);
            QVERIFY(sheet.RecordCount() > 10);
            QVERIFY(sheet.CalcErrors().isEmpty());
            TgzAccountfieldsSet fields;
            fields.OpenByAccount(account);
            QStringList items;
            QString total;
            for (fields.First(); !fields.Eof(); fields.Next()) {
                const RgzAccountfield f = fields.GetRecord();
                items << f.FieldName;
                // The item flagged IsTotal is compared with the employee-month's gross total after
                // this loop.
                if (f.IsTotal)
                    total = f.FieldName;
                // Typed items have no formula, so there is nothing to recompute for them. They
                // were still added to the items list above, so they are included in the digest.
                if (f.FieldFormula.isEmpty())
                    continue;
                for (int r = 0; r < sheet.RecordCount(); ++r) {
                    const QVariant stored = sheet.DataSet()->Value(r, sheet.FieldByName(f.FieldName));
                    const QVariant shown = sheet.DataSet()->Value(r, sheet.FieldByName(f.FieldName + 'c'));
                    // Items of FieldType 1 compare as text. All others compare as numbers rounded
                    // to two decimals, so 12.001 stored and 12.004 recomputed both give "12.00".
                    if (f.FieldType == 1)
                        QCOMPARE(stored.toString(), shown.toString());
                    else
                        QCOMPARE(QString::number(stored.toDouble(), 'f', 2), QString::number(shown.toDouble(), 'f', 2));
                }
            }
            // Counts the rows whose total item differs from MonthTotal by more than 0.001, in the
            // table named by the set's Acountable. None may exist.
            QCOMPARE(scalar(QStringLiteral("select count(*) from %1 t, gz_monthemp me where me.Id=t.MonthempId and "
                                           "abs(me.MonthTotal-t.%2)>0.001").arg(a.Acountable, total)).toInt(), 0);
            // The digests of set 1 and then set 2 are appended in that order, forming the single
            // value compared across engines.
            both += digestOf(a.Acountable, items);
        }
        // Both engines hold the very same values.
        if (gFirstEngineDigest.isEmpty())
            gFirstEngineDigest = both;
        else
            QCOMPARE(both, gFirstEngineDigest);
    }

    // The shipped profiles on the last sheet of each account set: every
    // account number 19 digits and every ID number 18 characters, as text;
    // the amounts those of the sheet, the total line their sum.
    void exportProfilesOnTheDemo()
    {
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 60;
        o.seed = 5;
        o.photos = false;
        DemoCompany::Generate(o);
        QVERIFY(sink.texts().isEmpty());
        // Exactly two export profiles must be loaded: one keyed on the bank account column and one
        // keyed on the ID-number column.
        QList<RGzExportProfile> profiles = GzExportProfiles::LoadAll();
        QCOMPARE(profiles.size(), 2);
        RGzMonth last;
        QVERIFY(TgzMonthSet::LastMonth(last));
        // Exported files go into a temporary directory that is removed together with dir.
        QTemporaryDir dir;
        // A valid account number is exactly 19 digits.
        const QRegularExpression account(QStringLiteral("^\\d{19}$"));
        // A valid ID number is 17 digits followed by a digit or X.
        const QRegularExpression idCode(QStringLiteral("^\\d{17}[\\dX]$"));
        for (int accountId : {1, 2}) {
            TgzAccountSet accounts;
            accounts.OpenAll();
            QVERIFY(accounts.DataSet()->Locate("Id", accountId));
            TgzAccountableSet sheet(accounts.GetRecord());
            sheet.OpenRows(last, QString(), false);
            QVERIFY(sheet.RecordCount() > 5);
            // The summed net pay for the last month in this account set is the value the bank
            // profile's total line must show.
            const double paid = scalar(QStringLiteral("select sum(me.MonthPayment) from %1 t, gz_monthemp me "
                                                      "where me.Id=t.MonthempId and me.MonthId=:M")
                                           .arg(accounts.GetRecord().Acountable),
                                       {DBParam("M", last.Id)}).toDouble();
            // The profile is taken by value, so turning TotalLine on changes a copy and not the
            // loaded list.
            for (RGzExportProfile p : profiles) {
                p.TotalLine = true;
                const QString path = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(accountId).arg(p.Id));
                // Write must report one written row per sheet record.
                QCOMPARE(GzExportWriter::Write(p, sheet, path), sheet.RecordCount());
                const Workbook book = Workbook::open(path);
                const WorkbookSheet &ws = book.sheet(book.sheetNames().first());
                // The extra row is the total line appended after the employee rows.
                QCOMPARE(ws.rows.size(), sheet.RecordCount() + 1);
                // The profile with this name is treated as the bank one, keyed on the account
                // column. Every other profile is keyed on the ID column.
                const bool bank = p.ProfileName == QStringLiteral("银行代发工资");
                const int keyColumn = ws.columns.indexOf(bank ? QStringLiteral("帐号") : QStringLiteral("证件号码"));
                QVERIFY(keyColumn >= 0);
                for (int r = 0; r < sheet.RecordCount(); ++r) {
                    const QVariant v = ws.rows.at(r).at(keyColumn);
                    // Key cells must come back as strings, not numbers, so that 19-digit and
                    // 18-character values survive intact.
                    QCOMPARE(v.metaType().id(), int(QMetaType::QString));
                    QVERIFY2((bank ? account : idCode).match(v.toString()).hasMatch(), qPrintable(v.toString()));
                }
                // Only the bank profile's total line is checked, reading column 2 of the last row.
                if (bank)
                    QCOMPARE(QString::number(ws.rows.last().at(2).toDouble(), 'f', 2), QString::number(paid, 'f', 2));
            }
        }
    }

    void lawfulWithholding()
    {
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 150;
        o.seed = 5;
        o.photos = false;
        DemoCompany::Generate(o);
        QVERIFY(sink.texts().isEmpty());
        // At least one assignment is flagged as low income last year, so the higher-allowance
        // branch below is exercised.
        QVERIFY(scalar("select count(*) from gz_accountemp where LowIncomeLastYear<>0").toInt() > 0);
        // fieldOf turns an item label into the sheet column named after the item's id. For
        // example, id 12 gives "t.f12".
        auto fieldOf = [](int account, const char *label) {
            return QStringLiteral("t.f%1").arg(scalar("select Id from gz_accountfields where AcountId=:A and FieldLabel=:L",
                                                      {DBParam("A", account), DBParam("L", QString::fromUtf8(label))})
                                                   .toInt());
        };
        int taxedRows = 0, lowIncomeRows = 0, clamped = 0;
        for (int account : {1, 2}) {
            const QString table = QStringLiteral("gz_accoutable%1").arg(account);
            // The two account sets label their typed base and their applied base differently.
            const QString base = fieldOf(account, account == 1 ? "社保基数" : "缴费基数");
            const QString used = fieldOf(account, account == 1 ? "缴费工资" : "核定基数");
            // Rows come ordered by employee, year and month, so the running sums below only need
            // to reset when the employee or year changes.
            QSqlQuery q = gDatabase->RunQuery(
                QStringLiteral("select me.EmpId, m.YearX, m.MonthX, me.Joindate, ae.LowIncomeLastYear, %1, %2, %3, %4, %5 "
                               "from %6 t, gz_monthemp me, gz_month m, gz_accountemp ae where t.MonthempId=me.Id and "
                               "me.MonthId=m.Id and ae.EmpId=me.EmpId order by me.EmpId, m.YearX, m.MonthX")
                    .arg(fieldOf(account, "本期收入"), fieldOf(account, "本期扣除"), fieldOf(account, "个人所得税"), base, used,
                         table),
                {});
            int emp = -1, year = 0;
            double income = 0, deducted = 0, withheld = 0;
            while (q.next()) {
                const int y = q.value(1).toInt(), m = q.value(2).toInt();
                // Cumulative withholding restarts for each employee and each calendar year, so a
                // change of either clears income, deductions and tax withheld.
                if (q.value(0).toInt() != emp || y != year) {
                    emp = q.value(0).toInt();
                    year = y;
                    income = deducted = withheld = 0;
                }
                // The base within the limits valid in the month.
                const bool raised = y * 100 + m >= 202307;
                // From 202307 onward the second pair of bounds applies. For example, a typed base
                // of 5000 in 2024 must be stored as 7310, and one of 40000 as 36549.
                const double lower = raised ? 7310 : 6520, upper = raised ? 36549 : 34188;
                const double typed = q.value(8).toDouble();
                QCOMPARE(q.value(9).toDouble(), qMin(qMax(typed, lower), upper));
                clamped += typed < lower || typed > upper ? 1 : 0;

                income += q.value(5).toDouble();
                deducted += q.value(6).toDouble();
                // The join date arrives either as text, cut to its first ten characters, or as a
                // date-time, depending on the engine.
                const QVariant join = q.value(3);
                const QDate joined = join.metaType().id() == QMetaType::QString
                    ? QDate::fromString(join.toString().left(10), QStringLiteral("yyyy-MM-dd"))
                    : join.toDateTime().date();
                QVERIFY(joined.isValid());
                // The allowance counts months from joining when the employee joined this year,
                // otherwise from January. For example, joining in March 2024 gives, in May, 5 - 3
                // + 1 = 3 months, worth 15000.
                const int months = joined.year() == y ? m - joined.month() + 1 : m;
                // The 60,000 of a low earner apply in the year they were set for.
                const bool low = y == 2024 && q.value(4).toInt() != 0;
                // A low earner gets at least 60000 from the first month. In March that is 60000
                // instead of 15000, and beyond 12 months the monthly sum would take over.
                const double allowance = low ? qMax(60000.0, 5000.0 * months) : 5000.0 * months;
                // The tax due is computed on the year's cumulative taxable income floored at zero.
                // This month's tax is that due amount minus what has already been withheld, also
                // floored at zero.
                const double due = TGzTax::Cumulative(qMax(income - deducted - allowance, 0.0));
                const double tax = q.value(7).toDouble();
                QCOMPARE(QString::number(tax, 'f', 2), QString::number(qMax(due - withheld, 0.0), 'f', 2));
                // Withheld accumulates the stored tax rather than the recomputed one, so each
                // month is checked against the sheet's own history.
                withheld += tax;
                taxedRows += tax > 0 ? 1 : 0;
                lowIncomeRows += low ? 1 : 0;
            }
        }
        // The thresholds make sure taxed rows, low-earner rows and clamped bases all actually
        // occur.
        QVERIFY(taxedRows > 100);
        QVERIFY(lowIncomeRows > 0);
        QVERIFY(clamped > 100);
    }

    void pieceRateAndBenefits()
    {
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 120;
        o.seed = 31;
        o.photos = false;
        const DemoCompany::Summary s = DemoCompany::Generate(o);
        QVERIFY(sink.texts().isEmpty());
        // The summary returned by Generate must agree with the table counts: 3 products and 15
        // steps.
        QCOMPARE(s.products, 3);
        QCOMPARE(s.steps, 15);
        QCOMPARE(scalar("select count(*) from gz_fagongxu").toInt(), 15);
        QCOMPARE(scalar("select count(*) from gz_touchans").toInt(), 3);
        // Records of June 2024 up to the 15th, no Sunday, by employees in
        // service, each at its step's price.
        QVERIFY(s.pieceRecords > 100);
        QCOMPARE(scalar("select count(*) from gz_jijians").toInt(), s.pieceRecords);
        // Both bounds are midnight, so a record later in the day on the 15th would fall outside
        // and fail the check.
        QCOMPARE(scalar("select count(*) from gz_jijians where BizDate<:A or BizDate>:B",
                        {DBParam("A", QDateTime(QDate(2024, 6, 1), QTime())), DBParam("B", QDateTime(QDate(2024, 6, 15), QTime()))})
                     .toInt(),
                 0);
        // Each record's price must match its step's price within 0.0001.
        QCOMPARE(scalar("select count(*) from gz_jijians j join gz_fagongxu g on g.Id=j.GongxuId where "
                        "abs(j.Price-g.Price)>0.0001").toInt(), 0);
        // No record may belong to an employee whose JoutId is set.
        QCOMPARE(scalar("select count(*) from gz_jijians j join employee e on e.Id=j.EmpId where e.JoutId is not null").toInt(), 0);
        TjjDaily grid;
        grid.LoadDays(2024, 6, QString());
        // All records lie in June, so the grid's total column, summed over every row, must equal
        // the quantity-times-price sum of all records.
        double total = 0;
        for (int r = 0; r < grid.DataSet()->RecordCount(); ++r)
            total += grid.DataSet()->Value(r, grid.TotalFld()).toDouble();
        QCOMPARE(QString::number(total, 'f', 2),
                 QString::number(scalar("select sum(BizQty*Price) from gz_jijians").toDouble(), 'f', 2));
        int worked = 0;
        for (int r = 0; r < grid.DataSet()->RecordCount(); ++r) {
            QVERIFY(grid.DataSet()->Value(r, grid.DayFld(2)).isNull());   // a Sunday
            QVERIFY(grid.DataSet()->Value(r, grid.DayFld(16)).isNull());  // after today
            // Day 3, the Monday after the empty Sunday, must have work in more than ten rows.
            worked += grid.DataSet()->Value(r, grid.DayFld(3)).isNull() ? 0 : 1;
        }
        QVERIFY(worked > 10);
        // Three bills, the first checked, each with details.
        QCOMPARE(s.benefitBills, 3);
        // Of the three bills, only one may carry a CheckTime.
        QCOMPARE(scalar("select count(*) from benepay where CheckTime is not null").toInt(), 1);
        // Every bill must have at least one detail row pointing at it.
        QCOMPARE(scalar("select count(*) from benepay p where not exists(select 1 from benepaydl d where d.MastId=p.Id)").toInt(), 0);
        RBenepayBill bill;
        // The bill with id 2 must load, with this item name and still unchecked.
        QVERIFY(TBenepaySet::LoadBill(2, bill));
        QCOMPARE(bill.ItemName, QStringLiteral("高温补贴"));
        QVERIFY(!bill.Checked());
    }

    void largerCompanyShorterHistory()
    {
        DemoCompany::Options o;
        o.employees = 2000;
        o.seed = 5;
        o.photos = false;
        DemoCompany::Generate(o);
        const int months = scalar("select count(*) from gz_month").toInt();
        // With 2000 employees the history is shorter than 24 months but still has at least one
        // month, so employee-months stay within the cap.
        QVERIFY2(months >= 1 && months < 24, qPrintable(QString::number(months)));
        QVERIFY(scalar("select count(*) from gz_monthemp").toInt() <= DemoCompany::detail::kMaxEmployeeMonths);
        // More than 1800 of the 2000 employees must have an account.
        QVERIFY(scalar("select count(*) from gz_accountemp where AccountId is not null").toInt() > 1800);
    }
};

QTEST_GUILESS_MAIN(TestDemoPayroll)
#include "tst_demopayroll.moc"
