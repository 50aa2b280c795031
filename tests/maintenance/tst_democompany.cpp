// The demonstration company on both engines: the same seed gives the same
// rows, codes and identity numbers are well formed, dates agree with each
// other, and a refused or failed run writes nothing.

#include "TestDb.h"

#include "data/Clock.h"
#include "data/Dialect.h"
#include "data/Errors.h"
#include "maintenance/DemoCompany.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include "personnel/RsDbs.h"
#include "personnel/TrainDbs.h"
#include "personnel/ZpDbs.h"

#include <QTest>

namespace {

// Runs a parameterised query and returns every row as a list of its column values, in select
// order; a query with no rows gives an empty list.
QList<QVariantList> rowsOf(const QString &sql, const TDBParameters &params = {})
{
    QList<QVariantList> rows;
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        rows << row;
    }
    // finish() releases the driver's result set and any cursor or lock it holds before the rows
    // are returned.
    q.finish();
    return rows;
}

int countOf(const QString &table)
{
    // A count(*) query always yields exactly one row, so first().first() is always there.
    return rowsOf(QStringLiteral("select count(*) from %1").arg(table)).first().first().toInt();
}

QDate dateOf(const QVariant &v)
{
    // A null gives an invalid QDate, which compares below every valid date; the contract check
    // below reads an invalid end date as open-ended.
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    // Otherwise the engine returned text, which is parsed with the dialect's date-time format.
    return TDialect::parseDateTime(v.toString()).date();
}

// One text for a value, the same on both engines.
QString canonical(const QVariant &v)
{
    // A marker distinct from the empty string, so null and '' hash differently.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return TDialect::canonicalDateTime(v.toDateTime());
    // Doubles are fixed to two decimals, so 100 and 100.0 from different engines both give
    // "100.00".
    case QMetaType::Double: return QString::number(v.toDouble(), 'f', 2);
    default: return v.toString();
    }
}

// The tables the generator fills; the digest and the failure test walk this same list.
const QStringList kTables = {"department", "employee", "empjoin", "empjout", "emptrials", "postmove", "contracts",
                             "certificates", "relationship", "education", "workstory", "empback", "photo",
                             "rewards", "vacation", "tests", "Zpjobs", "Zpapply", "TrainOrgans", "TrainCourses",
                             "Trains", "tools", "tooluse"};

// A digest of every generated row and of the filled settings.
QByteArray digest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList queries;
    for (const QString &t : kTables)
        queries << QStringLiteral("select * from %1 order by 1").arg(t);
    queries << QStringLiteral("select [Key], [List] from options order by [Key]")
            << QStringLiteral("select KeyId, Vint from keyvalue order by KeyId")
            << QStringLiteral("select CompanyName, Manager, Address from Company order by Id");
    for (const QString &sql : queries) {
        for (const QVariantList &row : rowsOf(sql)) {
            for (const QVariant &v : row)
                hash.addData(QByteArray(canonical(v).toUtf8() + '\x1f'));
            hash.addData("\n");
        }
        hash.addData("--\n");
    }
    return hash.result().toHex();
}

// The identity card check character, computed here independently.
QChar checkCharacter(const QString &first17)
{
    // Each of the 17 digits is multiplied by its weight and the sum taken modulo 11, which indexes
    // the character string. For "11010519491231002" the sum is 167, and 167 % 11 = 2 selects 'X'.
    const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * weights[i];
    return QLatin1Char("10X98765432"[sum % 11]);
}

void fixToday(const QDate &date)
{
    // Pins "now" to 10:30 on the given day, so every generated date depends only on the seed;
    // cleanup removes the override.
    SetClock([date] { return QDateTime(date, QTime(10, 30)); });
}

// Only the employee count and the seed are set; all other options keep their defaults.
DemoCompany::Options options(int employees, quint32 seed)
{
    DemoCompany::Options o;
    o.employees = employees;
    o.seed = seed;
    return o;
}

// Holds the first engine's digest across the per-engine runs of sameSeedSameCompany; the second
// engine must match it.
QByteArray gFirstEngineDigest;

} // namespace

class TestDemoCompany : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test function runs once for each engine row added here.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        // A fixed today keeps the generated dates, and therefore the digests, equal between runs.
        fixToday(QDate(2024, 6, 15));
    }
    void cleanup() { SetClock({}); }

    void sameSeedSameCompany()
    {
        const DemoCompany::Summary s = DemoCompany::Generate(options(300, 4711));
        const QByteArray first = digest();
        QCOMPARE(s.employees, 300);
        QCOMPARE(countOf("employee"), 300);
        QCOMPARE(countOf("empjoin"), 300);
        QCOMPARE(countOf("department"), s.departments);
        // Each return also has its own leaving row, so empjout holds leavings plus returns.
        QCOMPARE(countOf("empjout"), s.leavings + s.returns);
        QCOMPARE(countOf("empback"), s.returns);
        QCOMPARE(countOf("photo"), s.photos);
        QCOMPARE(countOf("emptrials"), s.trials);
        QCOMPARE(countOf("postmove"), s.transfers);
        QCOMPARE(countOf("contracts"), s.contracts);
        QCOMPARE(countOf("certificates"), s.certificates);
        QCOMPARE(countOf("relationship"), s.relations);
        QCOMPARE(countOf("education"), s.educations);
        QCOMPARE(countOf("workstory"), s.workHistories);
        // Every optional kind appears at least once, so the checks in later tests never pass over
        // empty tables.
        for (int n : {s.leavings, s.returns, s.photos, s.trials, s.transfers, s.contracts, s.certificates, s.relations, s.educations,
                      s.workHistories})
            QVERIFY(n > 0);
        QCOMPARE(s.settings, 2);
        QVERIFY(s.companyFilled);
        // Twelve pick lists are filled on an empty database; employeesAreConsistent pre-fills one
        // and expects 11.
        QCOMPARE(s.pickLists, 12);

        // A fresh database and the same seed must give the same digest; seed 4712 must give a
        // different one.
        if (!TestDb::openFresh())
            return;
        DemoCompany::Generate(options(300, 4711));
        QCOMPARE(digest(), first);

        if (!TestDb::openFresh())
            return;
        DemoCompany::Generate(options(300, 4712));
        QVERIFY(digest() != first);

        // Both engines hold the very same rows.
        if (gFirstEngineDigest.isEmpty())
            gFirstEngineDigest = first;
        else
            QCOMPARE(first, gFirstEngineDigest);
    }

    void departmentCodesFollowTheScheme()
    {
        const DemoCompany::Summary s = DemoCompany::Generate(options(200, 1));
        QHash<QString, QStringList> children;   // parent code -> child suffixes in Id order
        QSet<QString> codes;
        QSet<int> ids;
        int grandchildren = 0;
        const auto departments = rowsOf("select Id, Code, Name, Manager, Tel, Address from department order by Id");
        QCOMPARE(departments.size(), s.departments);
        for (const QVariantList &d : departments) {
            const QString code = d.at(1).toString();
            // A code is one to three two-digit pairs, so it is 2, 4 or 6 characters long.
            QVERIFY2(QRegularExpression("^([0-9]{2}){1,3}$").match(code).hasMatch(), qPrintable(code));
            QVERIFY(!codes.contains(code));
            codes.insert(code);
            ids.insert(d.at(0).toInt());
            // The parent is the code minus its last pair; a top-level department has an empty
            // parent.
            const QString parent = code.chopped(2);
            // Because rows are read in Id order, this proves every parent was inserted before its
            // children.
            QVERIFY2(parent.isEmpty() || codes.contains(parent), qPrintable(code));   // parents come first
            children[parent] << code.right(2);
            if (code.size() == 6)
                ++grandchildren;
            for (int c = 2; c <= 5; ++c)
                QVERIFY2(!d.at(c).toString().isEmpty(), qPrintable(code));
        }
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            for (int i = 0; i < it.value().size(); ++i)
                QCOMPARE(it.value().at(i), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
            // Each top-level division has 2 to 5 departments, and there are 6 or 7 top-level
            // divisions.
            if (!it.key().isEmpty() && it.key().size() == 2) {
                QVERIFY(it.value().size() >= 2);
                QVERIFY(it.value().size() <= 5);
            }
        }
        QVERIFY(children.value(QString()).size() >= 6);
        QVERIFY(children.value(QString()).size() <= 7);
        QVERIFY(grandchildren > 0);
        QCOMPARE(rowsOf("select Name from department where Code='00'").first().first().toString(),
                 QStringLiteral("总经理办公室"));

        for (const QVariantList &j : rowsOf("select DutyDeptId, JoinDeptId from empjoin")) {
            QVERIFY(ids.contains(j.at(0).toInt()));
            QVERIFY(ids.contains(j.at(1).toInt()));
        }
        // Transfers move between departments of the same division.
        const auto moves = rowsOf("select d1.Code, d2.Code from postmove p join department d1 on d1.Id=p.DeptId1 "
                                  "join department d2 on d2.Id=p.DeptId2");
        QCOMPARE(moves.size(), s.transfers);
        for (const QVariantList &m : moves) {
            // A transfer changes department but keeps the first pair of the code, so it stays in
            // one division.
            QVERIFY(m.at(0).toString() != m.at(1).toString());
            QCOMPARE(m.at(0).toString().left(2), m.at(1).toString().left(2));
        }
    }

    void employeesAreConsistent()
    {
        // A 29 February today puts addYears and addDays at the leap day.
        const QDate today(2024, 2, 29);
        fixToday(today);
        // A pick list the operator already filled stays as it is.
        gDatabase->ExecSQL("update options set [List]=:List where [Key]=:Key",
                           {DBParam("List", QStringLiteral("汉族\r\n回族")), DBParam("Key", 0)});
        const DemoCompany::Summary s = DemoCompany::Generate(options(500, 99));
        QCOMPARE(s.pickLists, 11);

        // Checks the helper itself against a known value before relying on it.
        QCOMPARE(checkCharacter("11010519491231002"), QLatin1Char('X'));   // the standard's own example
        const QRegularExpression mobile("^1(3[0-9]|5[0-35-9]|8[0-9])[0-9]{8}$");
        const QRegularExpression empCode("^E[0-9]{6}$");
        QSet<QString> codes, idCodes;
        QHash<int, QDate> joins;
        const auto employees = rowsOf("select e.Id, e.Name, e.Sex, e.Birthday, e.IdCode, e.Tel, e.JoutId, j.Code, "
                                      "j.Joindate, j.DutyDate, e.Diploma from employee e join empjoin j on j.EmpId=e.Id "
                                      "order by e.Id");
        QCOMPARE(employees.size(), 500);
        const QStringList diplomas = rowsOf("select [List] from options where [Key]=:Key", {DBParam("Key", 1)})
                                         .first().first().toString().split("\r\n");
        QVERIFY(diplomas.contains(QStringLiteral("本科")));
        int left = 0;
        for (const QVariantList &e : employees) {
            const QString name = e.at(1).toString();
            QVERIFY(name.size() >= 2 && name.size() <= 4);
            const QString code = e.at(7).toString();
            QVERIFY2(empCode.match(code).hasMatch(), qPrintable(code));
            QVERIFY(!codes.contains(code));
            codes.insert(code);

            const QDate birthday = dateOf(e.at(3));
            QVERIFY(birthday >= QDate(1960, 1, 1) && birthday <= QDate(2004, 12, 31));
            const QString idCode = e.at(4).toString();
            QCOMPARE(idCode.size(), 18);
            // The eight characters from index 6 must spell the birthday as yyyyMMdd.
            QCOMPARE(idCode.mid(6, 8), birthday.toString("yyyyMMdd"));
            QCOMPARE(idCode.at(17), checkCharacter(idCode.left(17)));
            // The parity of the 17th character must agree with the Sex column: odd exactly when
            // Sex holds the value compared here.
            QCOMPARE(idCode.at(16).digitValue() % 2 == 1, e.at(2).toString() == QStringLiteral("男"));
            QVERIFY(!idCodes.contains(idCode));
            idCodes.insert(idCode);
            QVERIFY2(mobile.match(e.at(5).toString()).hasMatch(), qPrintable(e.at(5).toString()));
            QVERIFY(diplomas.contains(e.at(10).toString()));

            const QDate join = dateOf(e.at(8));
            // Nobody joins before turning 18, and the duty date lies between the join date and
            // today.
            QVERIFY2(join >= birthday.addYears(18), qPrintable(code));
            QVERIFY(join <= today);
            QVERIFY(dateOf(e.at(9)) >= join && dateOf(e.at(9)) <= today);
            joins.insert(e.at(0).toInt(), join);
            // A set JoutId marks a leaver; the row it points at must belong to the same employee
            // and lie between the join date and today.
            if (!e.at(6).isNull()) {
                ++left;
                const auto jout = rowsOf("select EmpId, Disdate from empjout where Id=:Id", {DBParam("Id", e.at(6))});
                QCOMPARE(jout.size(), 1);
                QCOMPARE(jout.first().at(0).toInt(), e.at(0).toInt());
                QVERIFY(dateOf(jout.first().at(1)) >= join && dateOf(jout.first().at(1)) <= today);
            }
        }
        QCOMPARE(left, s.leavings);
        // Some of the 500 leave, but fewer than 100.
        QVERIFY(left > 0 && left < 100);

        // Contracts for most, some ending within the reminder period.
        QSet<int> withContract;
        int expiringSoon = 0;
        for (const QVariantList &c : rowsOf("select EmpId, Signdate, Validate, Invalidate from contracts")) {
            withContract.insert(c.at(0).toInt());
            const QDate from = dateOf(c.at(2));
            const QDate to = dateOf(c.at(3));
            // A contract starts no earlier than the join date and is signed no later than its
            // start; a null end is allowed.
            QVERIFY(from >= joins.value(c.at(0).toInt()));
            QVERIFY(dateOf(c.at(1)) <= from);
            QVERIFY(!to.isValid() || to >= from);
            // Counts contracts ending in the 30 days after today, a window that matches the value
            // 30 checked in keyvalue 122.
            if (to > today && to <= today.addDays(30))
                ++expiringSoon;
        }
        QVERIFY(withContract.size() >= 400);
        QVERIFY(expiringSoon > 0);
        QCOMPARE(rowsOf("select Vint from keyvalue where KeyId=:Key", {DBParam("Key", 122)}).first().first().toInt(), 30);

        // Every row in these tables must belong to an employee read above.
        for (const char *table : {"relationship", "education", "workstory", "emptrials", "certificates"}) {
            for (const QVariantList &r : rowsOf(QStringLiteral("select EmpId from %1").arg(QLatin1String(table))))
                QVERIFY2(joins.contains(r.first().toInt()), table);
        }
        // Returns end a leaving of an employee who is in service again.
        for (const QVariantList &b : rowsOf("select o.EmpId, o.Disdate, b.Backdate, e.JoutId from empback b "
                                            "join empjout o on o.Id=b.JoutId join employee e on e.Id=o.EmpId")) {
            // A return applies only to someone back in service, so JoutId is null; the leaving
            // comes after joining, and the return after the leaving but not after today.
            QVERIFY(b.at(3).isNull());
            QVERIFY(dateOf(b.at(1)) >= joins.value(b.at(0).toInt()));
            QVERIFY(dateOf(b.at(2)) > dateOf(b.at(1)) && dateOf(b.at(2)) <= today);
        }
        QCOMPARE(countOf("empback"), s.returns);
        // Photographs for most, each a small JPEG portrait.
        QVERIFY(s.photos > 250 && s.photos < 500);
        for (const QVariantList &p : rowsOf("select EmpId, Ext, Photo from photo")) {
            QVERIFY(joins.contains(p.at(0).toInt()));
            QCOMPARE(p.at(1).toString(), QString(".jpg"));
            // Each photo must decode as JPEG at 48×64 pixels.
            const QImage image = QImage::fromData(p.at(2).toByteArray(), "JPG");
            QCOMPARE(image.size(), QSize(48, 64));
        }
        for (const QVariantList &t : rowsOf("select EmpId, TryDate1, TryDate2, TestDate from emptrials")) {
            // A trial starts on the join date and ends after it; its test date is either null or
            // not after today.
            QCOMPARE(dateOf(t.at(1)), joins.value(t.at(0).toInt()));
            QVERIFY(dateOf(t.at(2)) > dateOf(t.at(1)));
            QVERIFY(t.at(3).isNull() || dateOf(t.at(3)) <= today);
        }
        QCOMPARE(rowsOf("select [List] from options where [Key]=:Key", {DBParam("Key", 0)}).first().first().toString(),
                 QStringLiteral("汉族\r\n回族"));
    }

    // The registers, read back through their own data classes.
    void registersAreConsistent()
    {
        const DemoCompany::Summary s = DemoCompany::Generate(options(300, 4711));
        for (int n : {s.rewards, s.vacations, s.assessments, s.positions, s.applications, s.trainOrgans, s.courses,
                      s.trainings, s.items, s.issues})
            QVERIFY(n > 0);
        for (const char *table : {"rewards", "vacation", "tests", "Zpapply", "tooluse"}) {
            // Counts rows whose EmpId matches no employee; each of these tables must have none.
            const QString sql = QStringLiteral("select count(*) from %1 x where not exists (select 1 from employee e "
                                               "where e.Id=x.EmpId)").arg(QString::fromLatin1(table));
            QVERIFY2(rowsOf(sql).first().first().toInt() == 0, table);
        }
        TRewardSet rewards;
        // Each data class's Search must find exactly the number of rows the summary reports.
        QCOMPARE(rewards.Search(), s.rewards);
        TVacationSet vacations;
        QCOMPARE(vacations.Search(), s.vacations);
        for (vacations.First(); !vacations.Eof(); vacations.Next())
            QVERIFY(vacations.FieldByName("Vadays")->AsInteger() >= 0);
        TTestSet tests;
        QCOMPARE(tests.Search(), s.assessments);
        TZpapplySet applications;
        QCOMPARE(applications.Search(), s.applications);
        TTrainSet trainings;
        QCOMPARE(trainings.Search(), s.trainings);
        TTooluseSet issues;
        QCOMPARE(issues.Search(), s.issues);
        // Filtering on a return flag of 0 must still find issued items.
        issues.Where()->RetFlagFld()->SetValue(0);
        QVERIFY(issues.Search() > 0);
        // Some contracts end within the reminder period.
        TContractSet contracts;
        // Filtering on the contract set's hint field must return at least one contract.
        contracts.Where()->InvalidHintFld()->SetValue(QStringLiteral("提醒"));
        QVERIFY(contracts.Search() > 0);
        QCOMPARE(countOf("tools"), s.items);
        QCOMPARE(countOf("TrainCourses"), s.courses);
    }

    void refusesAnOccupiedDatabase()
    {
        // A request for zero employees is refused with EError.
        QVERIFY_THROWS_EXCEPTION(EError, DemoCompany::Generate(options(0, 1)));
        DemoCompany::Generate(options(1, 5));
        QCOMPARE(countOf("employee"), 1);
        const QByteArray before = digest();
        try {
            DemoCompany::Generate(options(50, 6));
            QFAIL("a second run was not refused");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("数据库中已经有职员,不能生成演示数据."));
        }
        // The refused run leaves the digest unchanged and no transaction open.
        QCOMPARE(digest(), before);
        QCOMPARE(gDatabase->TransactionDepth(), 0);

        if (!TestDb::openFresh())
            return;
        // A database holding only a department is refused as well, with its own message, and gains
        // no rows.
        gDatabase->ExecSQL("insert into department(Id, Code, Name) values (:Id, :Code, :Name)",
                           {DBParam("Id", 1), DBParam("Code", "00"), DBParam("Name", QStringLiteral("总部"))});
        try {
            DemoCompany::Generate(options(50, 6));
            QFAIL("a database with departments was not refused");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("数据库中已经有部门,不能生成演示数据."));
        }
        QCOMPARE(countOf("department"), 1);
        QCOMPARE(countOf("employee"), 0);
    }

    void failureWritesNothing()
    {
        // The pick lists are written last: without their table the run fails
        // after every other row went out, and all of it is undone.
        gDatabase->Execute("drop table options");
        // Dropping options makes the run fail with EDbError; afterwards no transaction is open and
        // every generated table, keyvalue and the company name are empty again.
        QVERIFY_THROWS_EXCEPTION(EDbError, DemoCompany::Generate(options(200, 8)));
        QCOMPARE(gDatabase->TransactionDepth(), 0);
        for (const QString &table : kTables)
            QVERIFY2(countOf(table) == 0, qPrintable(table));
        QCOMPARE(countOf("keyvalue"), 0);
        QCOMPARE(rowsOf("select CompanyName from Company").first().first().toString(), QString());
    }

    void tenThousandEmployeesInOneGo()
    {
        QElapsedTimer timer;
        timer.start();
        // The summed counts are only logged; the checks are 10000 distinct join codes and a run
        // under 60 seconds.
        const DemoCompany::Summary s = DemoCompany::Generate(options(10000, 20130312));
        const qint64 ms = timer.elapsed();
        qInfo("%s: 10000 employees and %d further rows in %lld ms", qPrintable(TestDb::engine()),
              s.departments + s.leavings + s.trials + s.transfers + s.contracts + s.certificates + s.relations
                  + s.educations + s.workHistories,
              ms);
        QCOMPARE(countOf("employee"), 10000);
        QCOMPARE(rowsOf("select count(distinct Code) from empjoin").first().first().toInt(), 10000);
        QVERIFY2(ms < 60000, qPrintable(QString::number(ms)));
    }
};

QTEST_GUILESS_MAIN(TestDemoCompany)
#include "tst_democompany.moc"
