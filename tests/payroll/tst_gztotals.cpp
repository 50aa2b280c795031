// Salary totals against a plain filter-and-sum over every stored
// employee-month (the way a clerk would add them up by hand), on a random
// three-year company with sub-departments, people who changed department,
// two account sets, empty values and months without salary; on both engines.

#include "GzSheetFixture.h"
#include "TestDb.h"

#include "payroll/GzDbs.h"

#include <QRandomGenerator>
#include <QTest>

using GzFixture::BulkInsert;

namespace {

// One stored employee-month as the hand-made totals see it. values holds one entry per number item
// of the account, and a null entry stands for an empty cell.
struct Salary {
    int year = 0, month = 0, emp = 0;
    QString deptCode;   // the frozen department's code, empty without one
    double total = 0;
    QString employType;
    // build draws this as -1, 0 or 1, so account 2 (text items only) never gets rows and totals by
    // account show nothing for it.
    int account = 0;          // index into accounts, -1 for no row in any table
    QList<QVariant> values;   // the account's number items
};

// A person as of today. The totals by employee select people by this department, not by the
// department frozen in each month.
struct Person {
    int id = 0;
    QString code, name, deptCode;   // current department
    bool hired = true;
};

// Department codes are prefixes of their sub-departments' codes ("0101" and "0102" under "01").
// The tests match sub-departments with startsWith, and department Id i + 1 matches the code at
// index i.
struct Fixture {
    QList<RgzAccount> accounts;        // 0 and 1 with number items, 2 only text
    QList<QList<int>> numberItems;     // per account
    QList<Person> people;
    QList<Salary> rows;
    QStringList deptCodes{"01", "0101", "0102", "02", "03"};
    QStringList deptNames{"生产部", "一车间", "二车间", "销售部", "后勤部"};
};

// Fills the database and returns the same data as Fixture for the hand-made sums. The seed is
// fixed, so every run and both engines see the same company.
Fixture build()
{
    Fixture fx;
    for (int i = 0; i < fx.deptCodes.size(); ++i)
        gDatabase->Execute("insert into department(Id, Code, Name) values(:Id, :Code, :Name)",
                           {DBParam("Id", i + 1), DBParam("Code", fx.deptCodes.at(i)), DBParam("Name", fx.deptNames.at(i))});
    const QList<QStringList> items{{"基本", "奖金", "备注"}, {"计件"}, {"说明"}};
    for (int a = 0; a < 3; ++a) {
        TgzAccountSet set;
        RgzAccount r;
        r.AcountName = QStringLiteral("帐套%1").arg(a + 1);
        set.SaveAccount(r);
        fx.accounts << r;
        fx.numberItems << QList<int>();
        TgzAccountfieldsSet fields;
        for (const QString &label : items.at(a)) {
            RgzAccountfield f;
            f.AcountId = r.Id;
            f.FieldLabel = label;
            // A field is a number item (type 0) unless it belongs to account 2 or is the remark
            // item; only number items go into numberItems.
            f.FieldType = (a == 2 || label == QStringLiteral("备注")) ? 1 : 0;
            f.Xiaoshu = 2;
            fields.SaveField(f);
            if (f.FieldType == 0)
                fx.numberItems.last() << f.Id;
        }
    }

    QRandomGenerator rng(20261213);
    // Eight people; the last was never hired (no code), one has no department.
    for (int i = 1; i <= 8; ++i) {
        Person p;
        p.id = i;
        // Codes are zero-padded to three digits ("E001"), so their text order matches the order of
        // the people.
        p.code = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0'));
        p.name = QStringLiteral("员工%1").arg(i);
        // bounded(4) picks among the first four codes, so "03" never has anyone in it.
        p.deptCode = i == 7 ? QString() : fx.deptCodes.at(int(rng.bounded(4)));
        p.hired = i != 8;
        fx.people << p;
        gDatabase->Execute("insert into employee(Id, Name) values(:Id, :Name)", {DBParam("Id", i), DBParam("Name", p.name)});
        // Person 8 gets no join row, so he has no code. His salary rows are still written and
        // count in every total that does not list people.
        if (p.hired)
            gDatabase->Execute("insert into empjoin(EmpId, Code, DutyDeptId) values(:Id, :Code, "
                               "(select Id from department where Code=:Dept))",
                               {DBParam("Id", i), DBParam("Code", p.code), DBParam("Dept", p.deptCode)});
    }

    const QStringList forms{"正式", "临时", "实习"};
    int monthId = 0, monthempId = 0;
    // The whole fixture is written in one transaction. Employee-months are flushed before the
    // account tables, whose rows refer to them by MonthempId.
    InTransaction([&] {
        BulkInsert months("gz_month", {"Id", "YearX", "MonthX", "Title", "Locked"});
        BulkInsert monthemps("gz_monthemp", {"Id", "MonthId", "EmpId", "EmpDeptId", "EmployType", "MonthTotal"});
        QList<QList<QVariantList>> tableRows(2);   // written after the employee-months they refer to
        for (int year = 2011; year <= 2013; ++year)
            for (int month = 1; month <= 12; ++month) {
                if (rng.bounded(6) == 0)
                    continue;   // a month without salary
                months.add({++monthId, year, month, QStringLiteral("%1-%2").arg(year).arg(month), 0});
                for (const Person &p : std::as_const(fx.people)) {
                    if (rng.bounded(4) == 0)
                        continue;
                    Salary s;
                    s.year = year;
                    s.month = month;
                    s.emp = p.id;
                    // Mostly the current department, sometimes another or none.
                    const int d = int(rng.bounded(10));
                    // 0-5 keeps the current department (none for person 7), 6-8 takes "01", "0101"
                    // or "0102", and 9 leaves the month without a department.
                    s.deptCode = d < 6 ? p.deptCode : d < 9 ? fx.deptCodes.at(d - 6) : QString();
                    // Between 0 and 9999.99 in whole cents.
                    s.total = rng.bounded(1000000) / 100.0;
                    s.employType = forms.at(int(rng.bounded(3)));
                    s.account = int(rng.bounded(3)) - 1;   // -1: in no account set's table (the third has none)
                    ++monthempId;
                    monthemps.add({monthempId, monthId, p.id,
                                   s.deptCode.isEmpty() ? QVariant() : QVariant(fx.deptCodes.indexOf(s.deptCode) + 1),
                                   s.employType, s.total});
                    if (s.account >= 0) {
                        // Id and MonthempId both take the employee-month id, then one value per
                        // number item, each empty one time in five and otherwise between -1000 and
                        // 3999.99.
                        QVariantList v{monthempId, monthempId};
                        for (int k = 0; k < fx.numberItems.at(s.account).size(); ++k)
                            s.values << (rng.bounded(5) == 0 ? QVariant() : QVariant(rng.bounded(500000) / 100.0 - 1000));
                        v << s.values;
                        tableRows[s.account] << v;
                    }
                    fx.rows << s;
                }
            }
        months.flush();
        monthemps.flush();
        for (int a = 0; a < 2; ++a) {
            QStringList columns{"Id", "MonthempId"};
            for (int id : fx.numberItems.at(a))
                columns << QStringLiteral("f%1").arg(id);
            BulkInsert table(fx.accounts.at(a).Acountable, columns);
            for (const QVariantList &v : std::as_const(tableRows.at(a)))
                table.add(v);
        }
    });
    return fx;
}

// A bound of zero or less is open. Years and months are compared separately, so 2011-3 to 2012-5
// takes March to May of each year, not the span between.
bool inPeriod(const Salary &s, int yFrom, int mFrom, int yTo, int mTo)
{
    return (yFrom <= 0 || s.year >= yFrom) && (yTo <= 0 || s.year <= yTo) && (mFrom <= 0 || s.month >= mFrom)
        && (mTo <= 0 || s.month <= mTo);
}

// A column's sum as the database gives it: NULL when no row had a value.
struct RawSum {
    double sum = 0;
    bool any = false;
    void add(const QVariant &v)
    {
        if (v.isNull())
            return;
        sum += v.toDouble();
        any = true;
    }
    QVariant value() const { return any ? QVariant(sum) : QVariant(); }
};

// Expected form of a total: zero is shown empty, and any other sum is rounded to two decimals with
// TGzRounding.
QVariant rounded(double v) { return v == 0 ? QVariant() : QVariant(TGzRounding::FormatDecimals(v, 2).toDouble()); }

// Null matches only null; other values match within 1e-6.
bool sameNumber(const QVariant &actual, const QVariant &expected)
{
    if (actual.isNull() || expected.isNull())
        return actual.isNull() == expected.isNull();
    return qAbs(actual.toDouble() - expected.toDouble()) < 1e-6;
}

#define COMPARE_NUMBER(actual, expected, what)                                                                      \
    QVERIFY2(sameNumber(actual, expected),                                                                           \
             qPrintable(QStringLiteral("%1: %2 instead of %3").arg(what, (actual).toString(), (expected).toString())))

} // namespace

// Runs on each engine. A fixture is built only when openFresh returns true; otherwise m_fx keeps
// what the last build produced.
class TestGzTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (TestDb::openFresh())
            m_fx = build();
    }

    void byMonth_data()
    {
        QTest::addColumn<int>("yearFrom");
        QTest::addColumn<int>("yearTo");
        QTest::newRow("all years") << 0 << 0;
        QTest::newRow("one year") << 2012 << 2012;
        QTest::newRow("from 2012") << 2012 << -1;
        QTest::newRow("up to 2011") << 0 << 2011;
        QTest::newRow("no year in range") << 2014 << 2020;
    }
    // For each way of grouping, every row's twelve month columns and its total must equal the sum
    // of the matching fixture rows, in the order given by ids.
    void byMonth()
    {
        QFETCH(int, yearFrom);
        QFETCH(int, yearTo);
        const auto years = [&](const Salary &s) { return inPeriod(s, yearFrom, 0, yearTo, 0); };
        const auto check = [&](TgzTotalByMonthSet &set, const QStringList &ids,
                               const std::function<bool(const Salary &, int)> &belongs) {
            TDataSet &ds = *set.DataSet();
            QCOMPARE(ds.RecordCount(), int(ids.size()));
            int row = 0;
            for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
                QCOMPARE(set.ItemIdFld()->AsString(), ids.at(row));
                double total = 0;
                for (int m = 1; m <= 12; ++m) {
                    double sum = 0;
                    for (const Salary &s : std::as_const(m_fx.rows))
                        if (years(s) && s.month == m && belongs(s, row))
                            sum += s.total;
                    total += sum;
                    COMPARE_NUMBER(set.MonthFld(m)->Value(), rounded(sum), ids.at(row) + QString::number(m));
                }
                COMPARE_NUMBER(set.TotFld()->Value(), rounded(total), ids.at(row));
            }
        };

        TgzTotalByMonthSet set;
        // Only hired people are listed, in fixture order. Person 8's months are left out.
        set.ByEmployee(yearFrom, yearTo);
        QStringList codes;
        QList<int> ids;
        for (const Person &p : std::as_const(m_fx.people))
            if (p.hired) {
                codes << p.code;
                ids << p.id;
            }
        check(set, codes, [&](const Salary &s, int row) { return s.emp == ids.at(row); });
        set.DataSet()->First();
        QCOMPARE(set.ItemNameFld()->AsString(), QStringLiteral("员工1"));

        set.ByDepartment(yearFrom, yearTo);
        // A department takes its own rows and its sub-departments' rows. Months without a
        // department count nowhere.
        check(set, m_fx.deptCodes,
              [&](const Salary &s, int row) { return !s.deptCode.isEmpty() && s.deptCode.startsWith(m_fx.deptCodes.at(row)); });

        set.ByAccount(yearFrom, yearTo);
        QStringList accountIds;
        for (const RgzAccount &a : std::as_const(m_fx.accounts))
            accountIds << QString::number(a.Id);
        // Row index equals account index: accounts 0 and 1 get their rows, account 2 gets empty
        // totals, and rows with account -1 go to no account.
        check(set, accountIds, [&](const Salary &s, int row) { return s.account == row; });
    }

    void byItem_data()
    {
        QTest::addColumn<int>("yearFrom");
        QTest::addColumn<int>("monthFrom");
        QTest::addColumn<int>("yearTo");
        QTest::addColumn<int>("monthTo");
        QTest::addColumn<QString>("dept");
        QTest::newRow("everything") << 0 << 0 << 0 << 0 << "";
        QTest::newRow("March to May of 2011 and 2012") << 2011 << 3 << 2012 << 5 << "";
        QTest::newRow("one month, a department with sub-departments") << 2013 << 12 << 2013 << 12 << "01";
        QTest::newRow("a leaf department, from June on") << 0 << 6 << 0 << 0 << "0102";
        QTest::newRow("a department without people") << 0 << 0 << 0 << 0 << "03";
    }
    void byItem()
    {
        QFETCH(int, yearFrom);
        QFETCH(int, monthFrom);
        QFETCH(int, yearTo);
        QFETCH(int, monthTo);
        QFETCH(QString, dept);
        const auto period = [&](const Salary &s) { return inPeriod(s, yearFrom, monthFrom, yearTo, monthTo); };

        // Each account set has four fixed columns plus one per number item; for account 2 that
        // makes four columns and no item ids.
        for (int a = 0; a < 3; ++a) {
            TgzTotalByItemSet set(m_fx.accounts.at(a));
            const QList<int> items = m_fx.numberItems.at(a);
            QCOMPARE(set.ItemIds(), items);
            QCOMPARE(set.DataSet()->FieldCount(), 4 + int(items.size()));
            int progressCalls = 0;
            set.OnProgress = [&](int, int) { ++progressCalls; };

            // By department: every department, its sub-departments included.
            set.ByDepartment(yearFrom, monthFrom, yearTo, monthTo);
            TDataSet &ds = *set.DataSet();
            QCOMPARE(ds.RecordCount(), int(m_fx.deptCodes.size()));
            QCOMPARE(progressCalls, int(m_fx.deptCodes.size()));
            int row = 0;
            for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
                const QString code = m_fx.deptCodes.at(row);
                QCOMPARE(set.ObjectIdFld()->AsString(), code);
                QList<double> sums(items.size(), 0.0);
                double amount = 0;
                int renchi = 0;
                // Amount and count take every row of the department in the period, whatever its
                // account. Item sums take only this account's rows, with an empty cell counted as
                // 0.
                for (const Salary &s : std::as_const(m_fx.rows)) {
                    if (!period(s) || s.deptCode.isEmpty() || !s.deptCode.startsWith(code))
                        continue;
                    amount += s.total;
                    ++renchi;
                    if (s.account == a)
                        for (int k = 0; k < items.size(); ++k)
                            sums[k] += s.values.at(k).toDouble();
                }
                for (int k = 0; k < items.size(); ++k)
                    COMPARE_NUMBER(set.ItemFld(items.at(k))->Value(), rounded(sums.at(k)), code);
                COMPARE_NUMBER(set.AmountFld()->Value(), rounded(amount), code);
                QCOMPARE(set.RenchiFld()->AsInteger(), renchi);
            }
            ds.Locate("ObjectId", "0102");
            // A sub-department's name is shown after its parent's: "0102" reads as "01"'s name
            // followed by its own.
            QCOMPARE(set.ObjectNameFld()->AsString(), QStringLiteral("生产部二车间"));

            // By employment form: one row per form among this set's rows.
            set.ByEmployType(yearFrom, monthFrom, dept, yearTo, monthTo);
            QMap<QString, QPair<QList<RawSum>, int>> forms;
            QMap<QString, double> formAmounts;
            // Only this account's rows count here. With a department filter, rows without a
            // department are dropped and the rest must start with the filter code.
            for (const Salary &s : std::as_const(m_fx.rows)) {
                if (s.account != a || !period(s) || (!dept.isEmpty() && !s.deptCode.startsWith(dept)) ||
                    (!dept.isEmpty() && s.deptCode.isEmpty()))
                    continue;
                auto &f = forms[s.employType];
                f.first.resize(items.size());
                for (int k = 0; k < items.size(); ++k)
                    f.first[k].add(s.values.at(k));
                ++f.second;
                formAmounts[s.employType] += s.total;
            }
            QCOMPARE(ds.RecordCount(), int(forms.size()));
            row = 0;
            for (ds.First(); !ds.Eof(); ds.Next()) {
                // Forms are numbered 1, 2, ... in the order the set returns them. Item sums keep
                // SQL's null for a form whose cells were all empty, and the amount is compared
                // unrounded.
                QCOMPARE(set.ObjectIdFld()->AsString(), QString::number(++row));
                const QString form = set.ObjectNameFld()->AsString();
                QVERIFY2(forms.contains(form), qPrintable(form));
                for (int k = 0; k < items.size(); ++k)
                    COMPARE_NUMBER(set.ItemFld(items.at(k))->Value(), forms[form].first.at(k).value(), form);
                COMPARE_NUMBER(set.AmountFld()->Value(), QVariant(formAmounts[form]), form);
                QCOMPARE(set.RenchiFld()->AsInteger(), forms[form].second);
            }

            // By employee: hired people of the department (by where they are
            // now), with all their rows of the period wherever they were.
            set.ByEmployee(yearFrom, monthFrom, dept, yearTo, monthTo);
            QList<Person> listed;
            for (const Person &p : std::as_const(m_fx.people))
                if (p.hired && (dept.isEmpty() || (!p.deptCode.isEmpty() && p.deptCode.startsWith(dept))))
                    listed << p;
            QCOMPARE(ds.RecordCount(), int(listed.size()));
            row = 0;
            for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
                const Person &p = listed.at(row);
                QCOMPARE(set.ObjectIdFld()->AsString(), p.code);
                QCOMPARE(set.ObjectNameFld()->AsString(), p.name);
                QList<RawSum> sums(items.size());
                double amount = 0;
                int renchi = 0;
                for (const Salary &s : std::as_const(m_fx.rows)) {
                    if (s.emp != p.id || s.account != a || !period(s))
                        continue;
                    for (int k = 0; k < items.size(); ++k)
                        sums[k].add(s.values.at(k));
                    amount += s.total;
                    ++renchi;
                }
                // A listed person with no rows of this account in the period shows empty amount
                // and count, not zero.
                if (renchi == 0) {
                    QVERIFY(set.AmountFld()->IsNull());
                    QVERIFY(set.RenchiFld()->IsNull());
                    continue;
                }
                for (int k = 0; k < items.size(); ++k)
                    COMPARE_NUMBER(set.ItemFld(items.at(k))->Value(), sums.at(k).value(), p.code);
                COMPARE_NUMBER(set.AmountFld()->Value(), rounded(amount), p.code);
                QCOMPARE(set.RenchiFld()->AsInteger(), renchi);
            }
        }
    }

private:
    // The fixture kept between tests, which the hand-made sums read.
    Fixture m_fx;
};

QTEST_GUILESS_MAIN(TestGzTotals)
#include "tst_gztotals.moc"
