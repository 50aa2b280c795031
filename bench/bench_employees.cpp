// The employee list and the employee save against the plain driver, side by
// side in one run, on the demonstration company.
//
//   bench_employees [employees]                 SQLite in a temporary directory
//   BROVAN_TEST_PG_PORT=... bench_employees     also on that PostgreSQL server
//                                               (database brovan_bench_emp, recreated)
//
// Prints ratios (ours / floor):
//   Search with a view restriction over the company (every row cached, ages
//   calculated) against the very same SELECT read row by row from the driver;
//   SaveEmployee of 10,000 employees in one transaction against a prepared
//   insert loop writing the same three rows per employee.

#include "BenchTools.h"

#include "admin/Operator.h"
#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "maintenance/DemoCompany.h"
#include "personnel/Employees.h"
#include "personnel/ViewRights.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Takes the list by value, so sorting leaves the caller's timings alone. With five timings,
// v.size() / 2 is 2, the third of the sorted values. With an even count it takes the upper of the
// two middle values.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Only Search is timed. The SQL text and parameters are read after the timer stops, so searchFloor
// can replay exactly the statement Search sent, including the view restriction that run sets in
// gViewRights.
double searchOurs(int *rows, QString *sql, TDBParameters *params)
{
    QElapsedTimer t;
    t.start();
    TEmployeeSet set;
    *rows = set.Search();
    const double ms = t.nsecsElapsed() / 1e6;
    *sql = set.SqlText();
    *params = set.Params();
    return ms;
}

// Runs the captured statement through the database's own query call and reads every column of
// every row. This gives the bare cost of fetching what Search caches.
double searchFloor(const QString &sql, const TDBParameters &params, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    const int n = q.record().count();
    qint64 touched = 0;
    int count = 0;
    while (q.next()) {
        ++count;
        for (int i = 0; i < n; ++i)
            touched += q.value(i).isValid();
    }
    q.finish();
    *rows = count;
    // touched is a sum of counts and is never negative, so this adds 0. It only ties the result to
    // the values read.
    return t.nsecsElapsed() / 1e6 + (touched < 0 ? 1 : 0);
}

// Builds the same record for the same i. Example: i = 13 gives sex 男 (odd), IdCode
// 330102199000000013, birthday 1993-02-14 (1980 + 13 % 20, 1 + 13 % 12, 1 + 13 % 28), Tel
// 13800000013 and Code B0000013.
REmployee person(int i)
{
    REmployee r;
    r.Name = QStringLiteral("测试职员%1").arg(i);
    r.Sex = i % 2 ? QStringLiteral("男") : QStringLiteral("女");
    r.IdCode = QStringLiteral("3301021990%1").arg(i, 8, 10, QLatin1Char('0'));
    r.Birthday = QDate(1980 + i % 20, 1 + i % 12, 1 + i % 28);
    r.Tel = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    r.Code = QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'));
    r.Joindate = QDate(2020, 1, 1);
    r.DutyDeptId = 1;
    r.DutyName = QStringLiteral("文员");
    return r;
}

double saveOurs(int count)
{
    QElapsedTimer t;
    t.start();
    // All count saves share one transaction, so the commit is paid once. A failed save is printed
    // and the loop goes on.
    gDatabase->BeginTrans();
    for (int i = 1; i <= count; ++i) {
        REmployee r = person(i);
        if (!TEmployeeSet::SaveEmployee(r))
            std::printf("save %d failed\n", i);
    }
    gDatabase->CommitTrans();
    return t.nsecsElapsed() / 1e6;
}

// Ids run from firstId + 1 to firstId + count. run passes 10000000, so they are 10000001 to
// 10010000. The three statements are prepared once and re-executed for every employee.
double saveFloor(int count, int firstId)
{
    QElapsedTimer t;
    t.start();
    gDatabase->BeginTrans();
    QSqlQuery e(gDatabase->Connection()), j(gDatabase->Connection()), tr(gDatabase->Connection());
    e.prepare(QStringLiteral("insert into employee(JoutId, Name, NickName, Sex, IsMry, Folk, Diploma, Party, JobTitle, "
                             "Native, BirthPlace, IdCode, Birthday, Tel, Hukou, Address, Id) "
                             "values(null, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    j.prepare(QStringLiteral("insert into empjoin(Code, JoinDate, DutyDate, DutyDeptId, DutyName, EmpId) values(?, ?, ?, ?, ?, ?)"));
    tr.prepare(QStringLiteral("insert into emptrials(TestDate, EmpId) values(?, ?)"));
    for (int i = 1; i <= count; ++i) {
        const REmployee r = person(i);
        const int id = firstId + i;
        // The bind order follows the sixteen placeholders, with Id last. The birthday is bound as
        // text with a zero time of day.
        for (const QVariant &v : {QVariant(r.Name), QVariant(r.NickName), QVariant(r.Sex), QVariant(r.IsMry),
                                  QVariant(r.Folk), QVariant(r.Diploma), QVariant(r.Party), QVariant(r.JobTitle),
                                  QVariant(r.Native), QVariant(r.BirthPlace), QVariant(r.IdCode),
                                  QVariant(r.Birthday.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))),
                                  QVariant(r.Tel), QVariant(r.Hukou), QVariant(r.Address), QVariant(id)})
            e.addBindValue(v);
        if (!e.exec())
            std::printf("raw insert failed: %s\n", qPrintable(e.lastError().text()));
        // The suffix "r" keeps these codes apart from the ones saveOurs writes for the same i
        // (B0000013r against B0000013).
        j.addBindValue(QString(r.Code + QStringLiteral("r")));
        j.addBindValue(QStringLiteral("2020-01-01 00:00:00"));
        // A null QString variant binds a typed NULL for DutyDate.
        j.addBindValue(QVariant(QMetaType::fromType<QString>()));
        j.addBindValue(1);
        j.addBindValue(r.DutyName);
        j.addBindValue(id);
        j.exec();
        tr.addBindValue(QVariant(QMetaType::fromType<QString>()));
        tr.addBindValue(id);
        tr.exec();
    }
    gDatabase->CommitTrans();
    return t.nsecsElapsed() / 1e6;
}

void run(const QString &label, const QString &connection, int employees)
{
    gDatabase->Open(connection);
    gOperator.LoginId = QStringLiteral("sa");
    QElapsedTimer t;
    t.start();
    DemoCompany::Options o;
    o.employees = employees;
    o.photos = false;   // the list does not read them
    DemoCompany::Generate(o);
    std::printf("%-10s demo company of %d employees generated in %.1f s\n", qPrintable(label), employees,
                t.nsecsElapsed() / 1e9);

    // The operator sees the two largest top-level departments and everything below.
    gViewRights = ROperatorRight();
    // Groups employees by the first two characters of their department's code, largest group
    // first, ties by code. The loop below takes the first two prefixes into EmpViewDepts, each
    // with an empty second member.
    QSqlQuery codes = gDatabase->RunQuery(
        QStringLiteral("select substr(a.Code, 1, 2) as c, count(*) as n from empjoin j join department a on a.Id=j.DutyDeptId "
                       "group by substr(a.Code, 1, 2) order by n desc, c"),
        {});
    while (codes.next() && gViewRights.EmpViewDepts.size() < 2)
        gViewRights.EmpViewDepts << RShortDept{codes.value(0).toString(), QString()};
    codes.finish();

    int rows = 0, rawRows = 0;
    QString sql;
    TDBParameters params;
    // This first call is untimed. It fills caches and captures the SQL, so every timed call of
    // either side runs warm.
    searchOurs(&rows, &sql, &params);   // warm the caches
    QList<double> ours, floor;
    // The floor and Search alternate five times each, and medians are compared, so one slow run
    // does not set the ratio.
    for (int i = 0; i < 5; ++i) {
        floor << searchFloor(sql, params, &rawRows);
        ours << searchOurs(&rows, &sql, &params);
    }
    std::printf("%-10s Search within the view (%d of %d rows): driver %.1f ms, Search %.1f ms, ratio %.2f\n",
                qPrintable(label), rows, employees, median(floor), median(ours), median(ours) / median(floor));
    if (rows != rawRows)
        std::printf("row counts differ: %d and %d\n", rows, rawRows);

    const int saves = 10000;
    // The driver loop runs before SaveEmployee, on its own id range. Both write 10,000 employees
    // in a single transaction each.
    const double rawMs = saveFloor(saves, 10000000);
    const double oursMs = saveOurs(saves);
    std::printf("%-10s %d employees saved in one transaction: insert loop %.1f ms, SaveEmployee %.1f ms, ratio %.2f\n",
                qPrintable(label), saves, rawMs, oursMs, oursMs / rawMs);
    gDatabase->Close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/bench.db");
    // SQLite always runs, on a fresh file in a temporary folder.
    DatabaseCreator::CreateSQLiteFile(file);
    run(QStringLiteral("SQLite"), DatabaseCreator::SQLiteConnectionString(file), employees);
    // Empty when no PostgreSQL port is set or the server refused, and then only the SQLite run
    // happens.
    const QString server = FreshPgDatabase(QStringLiteral("brovan_bench_emp"));
    if (!server.isEmpty())
        run(QStringLiteral("PostgreSQL"), server, employees);
    return 0;
}
