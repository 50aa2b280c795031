// Several workstations adding rows at the same moment: four processes each
// add departments and keyed rows to one database.  None may fail, no key or
// department code may be handed out twice, nothing may be lost, and keys stay
// "largest plus one" (1, 2, 3, ... without gaps).

#include "TestDb.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "personnel/Departments.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

// kWorkers processes each make kAdds passes, and the final counts come from these numbers: 4 * 200
// = 800 keyed rows and 10 + 800 = 810 departments.
constexpr int kWorkers = 4;
constexpr int kAdds = 200;
// Worker w gives pass i the parent code (w + i) % kParents, so the codes run 00 to 09. Over 200
// passes each residue comes up 20 times per worker, which puts 80 children under each parent.
constexpr int kParents = 10;   // at most 100 children under one department

// One workstation: adds kAdds departments (spread over the top-level
// departments) and kAdds keyed rows; prints the number of failures and the
// first failure's text.
int runWorker(const QString &connection, int worker)
{
    // failures counts departments and keyed rows together. first keeps only the text of the
    // earliest failure, so each report stays short.
    int failures = 0;
    QString first;
    try {
        // If opening or loading fails, the worker reports all 2 * kAdds operations as failed and
        // exits with 1. The parent's exit-code check then fails and shows this text.
        gDatabase->Open(connection);
        gDepartments.Load();
    } catch (const EError &e) {
        printf("failures=%d first=%s\n", kAdds * 2, qPrintable(e.text()));
        return 1;
    }
    // Each pass makes both adds in separate try blocks, so a failed department does not skip the
    // keyed row. Each failure is counted on its own.
    for (int i = 0; i < kAdds; ++i) {
        try {
            RDepartment d;
            // arg(n, 2, 10, '0') pads to two digits. For example, worker 3 in pass 9 gives (3 + 9)
            // % 10 = 2, which becomes "02".
            d.ParentCode = QStringLiteral("%1").arg((worker + i) % kParents, 2, 10, QLatin1Char('0'));
            // The name holds both the worker and the pass, so all 800 names differ.
            d.Name = QStringLiteral("部门%1-%2").arg(worker).arg(i);
            if (!gDepartments.AddDepartment(d))
                throw EError(QStringLiteral("AddDepartment returned false"));
        } catch (const EError &e) {
            // The post-increment compares the old count with 0, so only the first failure stores
            // its text.
            if (failures++ == 0)
                first = e.text();
        }
        try {
            int key = 0;
            // ItemName holds the pass number and Agemin holds the worker number. The last check
            // counts each worker's rows by Agemin.
            const int rows = InsertWithNewKey(
                QStringLiteral("agecount"), QStringLiteral("Id"),
                QStringLiteral("insert into agecount(Id, ItemName, Agemin) values(:Id, :ItemName, :Agemin)"),
                {DBParam(QStringLiteral("ItemName"), QString::number(i)), DBParam(QStringLiteral("Agemin"), worker)},
                &key);
            // key starts at 0, so a call that never set a positive key also counts as a failure.
            if (rows != 1 || key <= 0)
                throw EError(QStringLiteral("InsertWithNewKey did not insert"));
        } catch (const EError &e) {
            if (failures++ == 0)
                first = e.text();
        }
    }
    // Line breaks in the text become spaces, so the report is one line. The parent reads the count
    // up to the first space after "failures=".
    printf("failures=%d first=%s\n", failures, qPrintable(QString(first).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    gDatabase->Close();
    return 0;
}

// Returns the first column of the first row as an int, or -1 when there is no row. finish()
// releases the query before the next one runs.
int scalar(const QString &sql)
{
    QSqlQuery q = gDatabase->RunQuery(sql, {});
    const int v = q.next() ? q.value(0).toInt() : -1;
    q.finish();
    return v;
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test function runs once for each engine row added by TestDb::addEngines.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // When openFresh reports false, init adds no parents.
        if (!TestDb::openFresh())
            return;
        // These kParents top-level departments have no ParentCode. They exist before any worker
        // starts and are part of the 810 departments checked at the end.
        for (int p = 0; p < kParents; ++p) {
            RDepartment d;
            d.Name = QStringLiteral("总部%1").arg(p);
            QVERIFY(gDepartments.AddDepartment(d));
        }
    }

    void fourWorkstationsAddAtOnce()
    {
        const QString connection = TestDb::connectionString();
        // The parent closes its own session while the workers run. It opens it again only after
        // every worker has finished.
        gDatabase->Close();
        QList<QProcess *> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto *p = new QProcess(this);
            // Worker stderr goes through to the test's stderr, and stdout is kept as the report.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each child is this same executable with --worker, the connection and its index. main
            // sends that form to runWorker.
            p->start(QCoreApplication::applicationFilePath(), {"--worker", connection, QString::number(w)});
            workers << p;
        }
        int failures = 0;
        QStringList reports;
        for (QProcess *p : workers) {
            // Waits up to 300000 ms for each worker, one after another.
            QVERIFY(p->waitForFinished(300000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
            reports << out;
            const int at = out.indexOf("failures=");
            // If the marker is missing or the exit code is not zero, the test fails and shows the
            // worker's whole output.
            QVERIFY2(at >= 0 && p->exitCode() == 0, qPrintable(out));
            // at + 9 skips "failures=", which is 9 characters, and section() takes the text before
            // the next space. For example, "failures=3 first=..." gives 3.
            failures += out.mid(at + 9).section(' ', 0, 0).toInt();
        }
        // Deletes the workers only after every report has been read.
        qDeleteAll(workers);
        QVERIFY2(failures == 0, qPrintable(reports.join(" | ")));

        gDatabase->Open(connection);
        // 10 parents + 4 * 200 children = 810.
        const int departments = kParents + kWorkers * kAdds;
        QCOMPARE(scalar("select count(*) from department"), departments);
        // The distinct count of Code must equal the row count, so no department code was handed
        // out twice.
        QCOMPARE(scalar("select count(distinct Code) from department"), departments);
        // Together with the count and the minimum of 1, a maximum of 810 shows that department
        // keys ran from 1 upward with no room for gaps.
        QCOMPARE(scalar("select max(Id) from department"), departments);
        QCOMPARE(scalar("select min(Id) from department"), 1);
        // Equal values for count, maximum and distinct count (800 each) mean the keys are exactly
        // 1 to 800.
        QCOMPARE(scalar("select count(*) from agecount"), kWorkers * kAdds);
        QCOMPARE(scalar("select max(Id) from agecount"), kWorkers * kAdds);
        QCOMPARE(scalar("select count(distinct Id) from agecount"), kWorkers * kAdds);
        // Each worker's 200 rows, found by its Agemin, must all be there.
        for (int w = 0; w < kWorkers; ++w)
            QCOMPARE(scalar(QStringLiteral("select count(*) from agecount where Agemin=%1").arg(w)), kAdds);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Four arguments (program, --worker, connection, index) select worker mode. Any other command
    // line runs the test suite.
    if (argc == 4 && qstrcmp(argv[1], "--worker") == 0)
        return runWorker(QString::fromUtf8(argv[2]), atoi(argv[3]));
    TestConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"
