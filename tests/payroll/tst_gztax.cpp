// The cumulative withholding of income tax through real salary sheets on
// both engines: an account set whose formulas read the year-to-date sums,
// the months employed, the low-income switch and a payroll parameter;
// sheets made month by month, worked out and saved.  Then an earlier month
// edited after a later one was saved, a locked sheet, a second sheet in a
// month, parameters by month, names refused, and an older database that
// gains the new table and column.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/Errors.h"
#include "payroll/GzDbs.h"
#include "payroll/GzParams.h"
#include "payroll/GzTax.h"
#include "personnel/Employees.h"

#include <QTest>

using TestQuery::scalar;

namespace {

// Runs one statement on the global connection; the tests use it to seed rows that no set class
// writes for them.
void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// One payroll item as the test defines it. An empty formula marks an item that is typed in rather
// than calculated.
struct ItemDef {
    const char *label;
    const char *formula;
};

// The items of a lawful monthly payroll with the cumulative method.
const QList<ItemDef> &TaxItems()
{
    // The first four items have no formula and are the only ones payMonth types in. The
    // withheld-tax formula subtracts what earlier sheets withheld and floors the result at zero,
    // so a falling cumulative tax gives nothing back. The deduction item applies the low-income
    // switch as max(60000, parameter x months employed); with 8,000 salary and 1,000 insurance,
    // that leaves nothing taxable for three months.
    static const QList<ItemDef> items = {
        {"工资", ""},
        {"社保公积金", ""},
        {"专项附加扣除", ""},
        {"年终奖", ""},
        {"累计收入", "[累计:工资]+工资"},
        {"累计扣除", "[累计:社保公积金]+社保公积金+[累计:专项附加扣除]+专项附加扣除"},
        {"累计减除费用", "iif([上年六万以下]=1, max(60000, [参数:减除费用]*[任职月数]), [参数:减除费用]*[任职月数])"},
        {"累计应纳税所得额", "累计收入-累计扣除-累计减除费用"},
        {"累计应纳税额", "个税累计(累计应纳税所得额)"},
        {"代扣个税", "max(累计应纳税额-[累计:代扣个税], 0)"},
        {"奖金个税", "年终奖个税(年终奖)"},
        {"实发工资", "工资-社保公积金-代扣个税+年终奖-奖金个税"},
    };
    return items;
}

// One account set with the items of TaxItems. ids maps each item label to its saved field id,
// which names the column in the account's table.
struct Payroll {
    RgzAccount account;
    QHash<QString, int> ids;
    QList<RGzMonth> sheets;

    // Builds the column name "f<id>" for an item label. A label that is not in ids gives "f0".
    QString field(const QString &label) const { return QStringLiteral("f%1").arg(ids.value(label)); }
};

// Saves department 1, the account set, every item and one deduction parameter of 5000 valid from
// January 2019. Any failed save throws, so a test stops before it uses a half-built account.
Payroll makePayroll()
{
    Payroll p;
    // addEmployee fixes every employee's duty department to Id 1, so this row must exist first.
    exec("insert into department(Id, Code, Name) values(1, '01', '总部')");
    TgzAccountSet accounts;
    p.account.AcountName = QStringLiteral("月薪");
    if (!accounts.SaveAccount(p.account))
        throw EError("account not saved");
    TgzAccountfieldsSet fields;
    for (const ItemDef &d : TaxItems()) {
        RgzAccountfield f;
        f.AcountId = p.account.Id;
        f.FieldLabel = QString::fromUtf8(d.label);
        f.FieldFormula = QString::fromUtf8(d.formula);
        // Two decimals on every item, so withheld amounts compare as whole cents.
        f.Xiaoshu = 2;
        if (!fields.SaveField(f))
            throw EError("item not saved: " + f.FieldLabel);
        p.ids.insert(f.FieldLabel, f.Id);
    }
    TgzParamSet params;
    RgzParam deduction;
    deduction.AcountId = p.account.Id;
    deduction.ParamName = QStringLiteral("减除费用");
    deduction.ParamValue = 5000;
    // Valid from 2019-1: months from then on read 5000 until a later value takes over, and a sheet
    // of 2018-12 finds no value at all.
    deduction.ValidYear = 2019;
    deduction.ValidMonth = 1;
    if (!params.SaveParam(deduction))
        throw EError("parameter not saved");
    return p;
}

// Writes the three rows that put a person on the payroll: the employee, the join record (employee
// code "E<id>", department 1) and the link to an account set with the low-income switch.
void addEmployee(int id, const QString &name, const QDate &joined, int account, bool lowIncome = false)
{
    exec("insert into employee(Id, Name) values(:Id, :N)", {DBParam("Id", id), DBParam("N", name)});
    exec("insert into empjoin(EmpId, Code, DutyDeptId, DutyName, EmployType, Joindate) values(:Id, :C, 1, '职员', '正式', :J)",
         {DBParam("Id", id), DBParam("C", QStringLiteral("E%1").arg(id)), DBParam("J", QDateTime(joined, QTime(0, 0)))});
    exec("insert into gz_accountemp(EmpId, AccountId, LowIncomeLastYear) values(:E, :A, :L)",
         {DBParam("E", id), DBParam("A", account), DBParam("L", lowIncome)});
}

// Creates the sheet of the given month through CreateMonth and returns the record as that call
// left it. Later code uses its Id, for example jan.Id + 1 for a second January sheet.
RGzMonth createSheet(int year, int month)
{
    RGzMonth m;
    m.YearX = year;
    m.MonthX = month;
    m.Title = QStringLiteral("%1年%2月").arg(year).arg(month);
    TgzMonthSet::CreateMonth(m);
    return m;
}

// Reads a cell as the sheet shows it. The column named with a trailing 'c' is used when the set
// has one, otherwise the plain field.
QVariant shown(TgzAccountableSet &set, int row, const QString &field)
{
    TField *f = set.FindField(field + QLatin1Char('c'));
    return set.DataSet()->Value(row, f ? f : set.FieldByName(field));
}

// Linear search by EmpId. It returns -1 when the employee has no row, and callers check for that.
int rowOf(TgzAccountableSet &set, int empId)
{
    for (int r = 0; r < set.RecordCount(); ++r) {
        if (set.DataSet()->Value(r, set.FieldByName("EmpId")).toInt() == empId)
            return r;
    }
    return -1;
}

// One month's inputs of one employee.
struct Inputs {
    double salary = 0;
    double insurance = 0;
    double special = 0;
    double bonus = 0;
};

// Opens the sheet, types the inputs, saves and returns the withheld tax and
// the bonus tax of the employee.
QPair<double, double> payMonth(const Payroll &p, const RGzMonth &m, int empId, const Inputs &in)
{
    TgzAccountableSet set(p.account);
    set.OpenRows(m, QString(), false);
    const int r = rowOf(set, empId);
    if (r < 0)
        throw EError("no row");
    set.SetValue(r, p.field("工资"), in.salary);
    set.SetValue(r, p.field("社保公积金"), in.insurance);
    set.SetValue(r, p.field("专项附加扣除"), in.special);
    set.SetValue(r, p.field("年终奖"), in.bonus);
    if (!set.CalcErrors().isEmpty())
        throw EError("calculation failed: " + set.CalcErrors().first().Message);
    const double tax = shown(set, r, p.field("代扣个税")).toDouble();
    const double bonusTax = shown(set, r, p.field("奖金个税")).toDouble();
    set.SaveValues();
    return {tax, bonusTax};
}

using Taxes = QList<double>;

} // namespace

// Runs every test once per engine listed by TestDb::addEngines. Each test starts on a freshly
// opened database with the operator logged in as "sa".
class TestGzTax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    // Each row gives an income and the expected results of TGzTax::Cumulative and
    // TGzTax::AnnualBonus for the same amount. At 36000.01 the cumulative tax stays at 1080.0, but
    // the bonus tax jumps to 3390.0: 36000.01 / 12 is just above 3000, and 36000.01 x 10% - 210
    // gives 3390.0. Negative income gives 0.
    void brackets_data()
    {
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("cumulative");
        QTest::addColumn<double>("bonus");
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative") << -1500.0 << 0.0 << 0.0;
        // 36000 x 3% = 1080 on both scales. One yuan more moves the cumulative tax into 10% less
        // 2520: 36001 x 10% - 2520 = 1080.1.
        QTest::newRow("first bracket's top") << 36000.0 << 1080.0 << 1080.0;
        QTest::newRow("a cent above") << 36000.01 << 1080.0 << 3390.0;
        QTest::newRow("one yuan above") << 36001.0 << 1080.1 << 3390.1;
        QTest::newRow("second bracket") << 144000.0 << 11880.0 << 14190.0;
        QTest::newRow("third bracket") << 300000.0 << 43080.0 << 58590.0;
        QTest::newRow("fourth bracket") << 420000.0 << 73080.0 << 102340.0;
        QTest::newRow("fifth bracket") << 660000.0 << 145080.0 << 193590.0;
        QTest::newRow("sixth bracket") << 960000.0 << 250080.0 << 328840.0;
        QTest::newRow("top bracket") << 1000000.0 << 268080.0 << 434840.0;
        QTest::newRow("a third of a cent") << 12345.67 << 370.37 << 370.37;
        // 0.5 x 3% = 0.015, which rounds half up to 0.02. 12345.67 x 3% = 370.3701 gives 370.37.
        QTest::newRow("half a cent rounds up") << 0.5 << 0.02 << 0.02;
    }
    void brackets()
    {
        QFETCH(double, income);
        QFETCH(double, cumulative);
        QFETCH(double, bonus);
        QCOMPARE(TGzTax::Cumulative(income), cumulative);
        QCOMPARE(TGzTax::AnnualBonus(income), bonus);
    }

    // salary, insurance and special list the inputs month by month; a list shorter than taxes
    // repeats its last value. taxes also sets how many monthly sheets are made. The bonus is paid
    // only in the first month.
    void withholding_data()
    {
        QTest::addColumn<QDate>("joined");
        QTest::addColumn<bool>("lowIncome");
        QTest::addColumn<int>("firstMonth");
        QTest::addColumn<QList<double>>("salary");      // per month from the first; the last repeats
        QTest::addColumn<QList<double>>("insurance");
        QTest::addColumn<QList<double>>("special");
        QTest::addColumn<double>("bonus");                 // in the first month
        QTest::addColumn<Taxes>("taxes");                  // withheld, month by month
        QTest::addColumn<double>("bonusTax");

        const QDate before(2020, 3, 1);
        // Jan: 30000 - 4500 - 2000 - 5000 = 18500, x 3% = 555. Feb: 37000 x 10% - 2520 = 1180, and
        // 1180 - 555 = 625. Mar: 55500 x 10% - 2520 = 3030, and 3030 - 1180 = 1850.
        QTest::newRow("30,000 a month") << before << false << 1 << QList<double>{30000} << QList<double>{4500}
                                        << QList<double>{2000} << 0.0 << Taxes{555, 625, 1850} << 0.0;
        // 10000 - 1500 - 2000 - 5000 = 1500, x 3% = 45 in every month; the cumulative total never
        // leaves the 3% bracket (18000 by December).
        QTest::newRow("10,000 a month, whole year")
            << before << false << 1 << QList<double>{10000} << QList<double>{1500} << QList<double>{2000} << 0.0
            << Taxes(12, 45.0) << 0.0;
        // Months employed count from July, so July deducts 5000 once: 20000 - 3000 - 5000 = 12000,
        // x 3% = 360. By October the total is 48000, x 10% - 2520 = 2280, less the 1080 already
        // withheld = 1200.
        QTest::newRow("joined in July") << QDate(2024, 7, 15) << false << 7 << QList<double>{20000} << QList<double>{3000}
                                        << QList<double>{0} << 0.0 << Taxes{360, 360, 360, 1200} << 0.0;
        QTest::newRow("bonus 36,000") << before << false << 1 << QList<double>{0} << QList<double>{0} << QList<double>{0}
                                      << 36000.0 << Taxes{0} << 1080.0;
        QTest::newRow("bonus 36,001") << before << false << 1 << QList<double>{0} << QList<double>{0} << QList<double>{0}
                                      << 36001.0 << Taxes{0} << 3390.10;
        // A late deduction makes the cumulative tax fall below what was
        // withheld: nothing is refunded, and March subtracts only what was
        // really withheld.
        QTest::newRow("no refund") << before << false << 1 << QList<double>{30000} << QList<double>{4500}
                                   << QList<double>{0, 40000, 0} << 0.0 << Taxes{615, 0, 30} << 0.0;
        // With the switch the deduction is at least 60000 from January, above the 21000 earned by
        // March, so nothing is withheld. The next row shows 7000 - 5000 = 2000, x 3% = 60 a month
        // without it.
        QTest::newRow("low income last year") << before << true << 1 << QList<double>{8000} << QList<double>{1000}
                                              << QList<double>{0} << 0.0 << Taxes{0, 0, 0} << 0.0;
        QTest::newRow("same without the switch") << before << false << 1 << QList<double>{8000} << QList<double>{1000}
                                                 << QList<double>{0} << 0.0 << Taxes{60, 60, 60} << 0.0;
    }
    // Employee 2 is paid 50000 on every sheet before employee 1, so a year-to-date sum that mixed
    // employees would change employee 1's figures.
    void withholding()
    {
        QFETCH(QDate, joined);
        QFETCH(bool, lowIncome);
        QFETCH(int, firstMonth);
        QFETCH(QList<double>, salary);
        QFETCH(QList<double>, insurance);
        QFETCH(QList<double>, special);
        QFETCH(double, bonus);
        QFETCH(Taxes, taxes);
        QFETCH(double, bonusTax);

        RecordingSink sink;
        const Payroll p = makePayroll();
        addEmployee(1, QStringLiteral("张三"), joined, p.account.Id, lowIncome);
        // A colleague with other figures on the same sheets.
        addEmployee(2, QStringLiteral("李四"), QDate(2015, 1, 1), p.account.Id);
        // Index clamped to the last element, which is how the shorter input lists repeat.
        auto at = [](const QList<double> &l, int k) { return l.at(qMin(k, int(l.size()) - 1)); };
        Taxes withheld;
        double sumWithheld = 0;
        for (int k = 0; k < taxes.size(); ++k) {
            const RGzMonth m = createSheet(2024, firstMonth + k);
            payMonth(p, m, 2, Inputs{50000, 5000, 0, 0});
            // Months are 2024 from firstMonth on, so firstMonth + taxes.size() - 1 must not pass
            // 12.
            Inputs in{at(salary, k), at(insurance, k), at(special, k), k == 0 ? bonus : 0.0};
            const QPair<double, double> t = payMonth(p, m, 1, in);
            withheld << t.first;
            sumWithheld += t.first;
            if (k == 0)
                QCOMPARE(t.second, bonusTax);
        }
        QCOMPARE(withheld, taxes);
        // The sink must have recorded no message at all during the run.
        QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join('|')));
        // What was stored is what the next year-to-date adds up.
        QCOMPARE(scalar(QStringLiteral("select sum(t.%1) from %2 t, gz_monthemp me where t.MonthempId=me.Id and me.EmpId=1")
                            .arg(p.field("代扣个税"), p.account.Acountable))
                     .toDouble(),
                 sumWithheld);
    }

    // Three months saved in order; then February changes.  March, opened
    // unlocked, shows the new cumulative figures and counts as changed until
    // it is saved; once locked it keeps what it stored.
    void earlierMonthEdited()
    {
        // Jan 555, Feb 625 and Mar 1850, as in the withholding test. March, reopened right after
        // saving, has nothing to save.
        RecordingSink sink;
        const Payroll p = makePayroll();
        addEmployee(1, QStringLiteral("张三"), QDate(2020, 3, 1), p.account.Id);
        QList<RGzMonth> months;
        for (int m = 1; m <= 3; ++m) {
            months << createSheet(2024, m);
            QCOMPARE(payMonth(p, months.last(), 1, Inputs{30000, 4500, 2000, 0}).first, QList<double>({555, 625, 1850}).at(m - 1));
        }
        {
            TgzAccountableSet march(p.account);
            march.OpenRows(months.at(2), QString(), false);
            QVERIFY(!march.HasUnsavedResults());
        }
        // Feb becomes 130000: income 160000, less 13000 deductions and 10000 for two months, gives
        // 137000; x 10% - 2520 = 11180, less January's 555 = 10625.
        QCOMPARE(payMonth(p, months.at(1), 1, Inputs{130000, 4500, 2000, 0}).first, 10625.0);
        {
            TgzAccountableSet march(p.account);
            march.OpenRows(months.at(2), QString(), false);
            // March now adds up 30000 + 130000 + 30000 = 190000. 190000 - 19500 - 15000 = 155500,
            // x 20% - 16920 = 14180, less 555 + 10625 withheld = 3000.
            QCOMPARE(shown(march, 0, p.field("累计收入")).toDouble(), 190000.0);
            QCOMPARE(shown(march, 0, p.field("代扣个税")).toDouble(), 3000.0);
            QVERIFY(march.HasUnsavedResults());
            QCOMPARE(march.TextPathCells(), 0);   // every formula compiled
            // Saving stores the recalculated March, so the next open has nothing unsaved.
            march.SaveValues();
        }
        {
            TgzAccountableSet march(p.account);
            march.OpenRows(months.at(2), QString(), false);
            QVERIFY(!march.HasUnsavedResults());
        }
        RGzMonth locked = months.at(2);
        // Once March is locked, February goes back to 30000. The locked March, opened with true as
        // the third argument, must still show the 3000 and 190000 it stored.
        QVERIFY(TgzMonthSet::SetLocked(locked, true));
        payMonth(p, months.at(1), 1, Inputs{30000, 4500, 2000, 0});
        {
            TgzAccountableSet march(p.account);
            march.OpenRows(months.at(2), QString(), true);
            QCOMPARE(shown(march, 0, p.field("代扣个税")).toDouble(), 3000.0);
            QCOMPARE(shown(march, 0, p.field("累计收入")).toDouble(), 190000.0);
            QVERIFY(!march.HasUnsavedResults());
        }
        QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join('|')));
    }

    // A second sheet of a month (an older database may hold one for the same
    // employee) counts the first; the first does not count the second.
    void secondSheetOfAMonth()
    {
        // Writes a second January sheet straight into the tables: the month with the next Id,
        // employee-month 100 and an empty row in the account's table.
        const Payroll p = makePayroll();
        addEmployee(1, QStringLiteral("张三"), QDate(2020, 3, 1), p.account.Id);
        const RGzMonth jan = createSheet(2024, 1);
        QCOMPARE(payMonth(p, jan, 1, Inputs{30000, 4500, 2000, 0}).first, 555.0);
        exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(:Id, 2024, 1, '一月补发', 0)",
             {DBParam("Id", jan.Id + 1)});
        exec("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, Joindate) values(100, :M, 1, 1, :J)",
             {DBParam("M", jan.Id + 1), DBParam("J", QDateTime(QDate(2020, 3, 1), QTime(0, 0)))});
        exec(QStringLiteral("insert into %1(Id, MonthempId) values(100, 100)").arg(p.account.Acountable));
        RGzMonth second;
        QVERIFY(TgzMonthSet::LoadMonth(jan.Id + 1, second));
        // 10,000 more in January: 28,500 taxable in all, 855 due, 555 withheld.
        QCOMPARE(payMonth(p, second, 1, Inputs{10000, 0, 0, 0}).first, 300.0);
        // The first sheet must not take in the second one's 10000: it still shows 555 and has
        // nothing to save.
        TgzAccountableSet first(p.account);
        first.OpenRows(jan, QString(), false);
        QCOMPARE(shown(first, 0, p.field("代扣个税")).toDouble(), 555.0);
        QVERIFY(!first.HasUnsavedResults());
    }

    // An employee added to an open sheet gets his own year-to-date figures.
    void employeeAddedToAnOpenSheet()
    {
        // Both employees are paid in January: 555 and 45. Employee 2 then loses his account set
        // before February is created, so February starts without him and the sink records a
        // warning that one person has no account set.
        RecordingSink sink;
        const Payroll p = makePayroll();
        addEmployee(1, QStringLiteral("张三"), QDate(2020, 3, 1), p.account.Id);
        addEmployee(2, QStringLiteral("李四"), QDate(2020, 3, 1), p.account.Id);
        const RGzMonth jan = createSheet(2024, 1);
        QCOMPARE(payMonth(p, jan, 1, Inputs{30000, 4500, 2000, 0}).first, 555.0);
        QCOMPARE(payMonth(p, jan, 2, Inputs{10000, 1500, 2000, 0}).first, 45.0);
        exec("update gz_accountemp set AccountId=null where EmpId=2");
        const RGzMonth feb = createSheet(2024, 2);
        QVERIFY2(sink.lastText().contains(QStringLiteral("1 名没有设置工资账套")), qPrintable(sink.lastText()));
        sink.clear();
        exec("update gz_accountemp set AccountId=:A where EmpId=2", {DBParam("A", p.account.Id)});

        TgzAccountableSet set(p.account);
        // The sheet holds employee 1 only until employee 2 is added to it by hand.
        set.OpenRows(feb, QString(), false);
        QCOMPARE(set.RecordCount(), 1);
        REmployee li;
        QVERIFY(TEmployeeSet::ReadEmployee(2, li));
        QVERIFY(set.AddEmployee(feb, li));
        const int r = rowOf(set, 2);
        QVERIFY(r >= 0);
        QCOMPARE(shown(set, r, p.field("累计收入")).toDouble(), 10000.0);   // January's, nothing typed yet
        set.SetValue(r, p.field("工资"), 10000.0);
        set.SetValue(r, p.field("社保公积金"), 1500.0);
        set.SetValue(r, p.field("专项附加扣除"), 2000.0);
        // Feb: income 20000, less 3000 deductions and 10000 for two months, gives 7000; x 3% =
        // 210? No: 20000 - 7000 - 10000 = 3000, x 3% = 90, less January's 45 = 45.
        QCOMPARE(shown(set, r, p.field("代扣个税")).toDouble(), 45.0);
        // Employee 1 has nothing typed in February, so his cumulative income is still January's
        // 30000 and is not mixed with the new row.
        QCOMPARE(shown(set, rowOf(set, 1), p.field("累计收入")).toDouble(), 30000.0);
        QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join('|')));
    }

    // The value valid in the sheet's month; a month before any value is an
    // error of the cell, named in the message.
    void parametersByMonth()
    {
        RecordingSink sink;
        // Adds 6000 from July 2024 next to the 5000 that makePayroll saves from January 2019. A
        // second value for the same name and month, an empty name, a name with "]" or ":", and
        // month 13 are each refused with an EError.
        Payroll p = makePayroll();
        TgzParamSet params;
        params.OpenByAccount(p.account.Id);
        RgzParam raised;
        raised.AcountId = p.account.Id;
        raised.ParamName = QStringLiteral("减除费用");
        raised.ParamValue = 6000;
        raised.ValidYear = 2024;
        raised.ValidMonth = 7;
        QVERIFY(params.SaveParam(raised));
        QCOMPARE(params.RecordCount(), 2);
        RgzParam twice = raised;
        twice.Id = 0;
        QVERIFY_THROWS_EXCEPTION(EError, params.SaveParam(twice));
        for (const char *bad : {"", "a]b", "a:b"}) {
            RgzParam r = raised;
            r.Id = 0;
            r.ParamName = QString::fromUtf8(bad);
            QVERIFY_THROWS_EXCEPTION(EError, params.SaveParam(r));
        }
        RgzParam month13 = raised;
        month13.Id = 0;
        month13.ValidMonth = 13;
        QVERIFY_THROWS_EXCEPTION(EError, params.SaveParam(month13));

        // ValuesFor takes the latest value that starts on or before the given month: June 2024
        // still reads 5000, July and any later month read 6000, and 2018-12 has no entry.
        QCOMPARE(TgzParamSet::ValuesFor(p.account.Id, 2024, 6).value(QStringLiteral("减除费用")), 5000.0);
        QCOMPARE(TgzParamSet::ValuesFor(p.account.Id, 2024, 7).value(QStringLiteral("减除费用")), 6000.0);
        QCOMPARE(TgzParamSet::ValuesFor(p.account.Id, 2025, 1).value(QStringLiteral("减除费用")), 6000.0);
        QVERIFY(!TgzParamSet::ValuesFor(p.account.Id, 2018, 12).contains(QStringLiteral("减除费用")));

        addEmployee(1, QStringLiteral("张三"), QDate(2000, 1, 1), p.account.Id);
        const RGzMonth july = createSheet(2024, 7);
        TgzAccountableSet set(p.account);
        set.OpenRows(july, QString(), false);
        // Joined in 2000, so July counts 7 months employed at July's 6000.
        QCOMPARE(shown(set, 0, p.field("累计减除费用")).toDouble(), 42000.0);   // 6,000 x 7 months

        const RGzMonth old = createSheet(2018, 12);
        sink.clear();
        TgzAccountableSet before(p.account);
        before.OpenRows(old, QString(), false);
        // A sheet before any parameter value gets exactly one cell error, named in the message,
        // and the sink records one message.
        QCOMPARE(before.CalcErrors().size(), 1);
        QCOMPARE(before.CalcErrors().first().Message, QStringLiteral("参数\"减除费用\"在2018年12月没有有效的值"));
        QCOMPARE(sink.texts().size(), 1);

        // Deleting the account set takes its parameters along.
        exec(QStringLiteral("delete from %1").arg(p.account.Acountable));
        TgzAccountSet accounts;
        accounts.OpenAll();
        accounts.DeleteAccount(p.account);
        QCOMPARE(scalar("select count(*) from gz_params").toInt(), 0);
    }

    // Names that would break a variable or function name where the names
    // are replaced are refused; names that merely contain a function's
    // Chinese name are not, and the function still reads.
    void itemNames()
    {
        // Each label in the loop is refused with a message that starts by quoting the label. A
        // label that only contains a function's name, such as the tax item here, is accepted, and
        // its formula still calls both functions.
        Payroll p = makePayroll();
        TgzAccountfieldsSet fields;
        for (const char *bad : {"tax", "Duty", "任职月数", "累计:", "上年六万"}) {
            RgzAccountfield f;
            f.AcountId = p.account.Id;
            f.FieldLabel = QString::fromUtf8(bad);
            try {
                fields.SaveField(f);
                QFAIL(bad);
            } catch (const EError &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("项目名称\"%1\"不能用").arg(f.FieldLabel)), qPrintable(e.text()));
            }
        }
        RgzAccountfield tax;
        tax.AcountId = p.account.Id;
        tax.FieldLabel = QStringLiteral("个税");
        tax.FieldFormula = QStringLiteral("个税累计(代扣个税*100)+年终奖个税(36000)");
        QVERIFY(fields.SaveField(tax));
        RgzAccountfield unknownFunction = tax;
        unknownFunction.Id = 0;
        unknownFunction.FieldLabel = QStringLiteral("错");
        // Calling the cumulative-tax function with two arguments is refused, and the message names
        // the function.
        unknownFunction.FieldFormula = QStringLiteral("个税累计(1, 2)");
        try {
            fields.SaveField(unknownFunction);
            QFAIL("two arguments taken");
        } catch (const EError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("函数 个税累计 的参数个数不对")), qPrintable(e.text()));
        }

        addEmployee(1, QStringLiteral("张三"), QDate(2000, 1, 1), p.account.Id);
        const RGzMonth jan = createSheet(2024, 1);
        const double withheld = payMonth(p, jan, 1, Inputs{30000, 4500, 2000, 0}).first;
        QCOMPARE(withheld, 555.0);
        TgzAccountableSet set(p.account);
        set.OpenRows(jan, QString(), false);
        // The tax item's displayed column reads the withheld 555 x 100 = 55500 through Cumulative,
        // plus AnnualBonus(36000) = 1080.
        QCOMPARE(set.DataSet()->Value(0, set.FieldByName(QStringLiteral("f%1c").arg(tax.Id))).toDouble(),
                 TGzTax::Cumulative(55500) + 1080.0);
    }

    // A database made before the parameters and the low-income switch
    // existed gets both when it is opened.
    void olderDatabase()
    {
        // Removes the table and column to imitate an older database. Opening again must create
        // both, empty.
        exec("drop table gz_params");
        exec("alter table gz_accountemp drop column LowIncomeLastYear");
        gDatabase->Open(TestDb::connectionString());
        QCOMPARE(scalar("select count(*) from gz_params").toInt(), 0);
        exec("insert into gz_accountemp(EmpId, AccountId, LowIncomeLastYear) values(1, null, 1)");
        QCOMPARE(scalar("select LowIncomeLastYear from gz_accountemp where EmpId=1").toInt(), 1);
        // Opening again changes nothing.
        gDatabase->Open(TestDb::connectionString());
        QCOMPARE(scalar("select count(*) from gz_accountemp").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGzTax)
#include "tst_gztax.moc"
