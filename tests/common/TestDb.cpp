/*
 * Gives each test a new database: a numbered SQLite file in one temporary directory kept for the
 * process, or one PostgreSQL database per process whose public schema is dropped and recreated
 * each time. openFresh takes the engine from the global data column added by addEngines;
 * openFreshSqlite always uses SQLite. The chosen connection string is kept for connectionString().
 */
#include "TestDb.h"

#include "data/ConnectionString.h"
#include "data/DatabaseCreator.h"
#include "data/Errors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace TestDb {

namespace {
QString gConnectionString;
QString gEngine = QStringLiteral("sqlite");
QString gPgDatabase;
int gFileCounter = 0;

// Static, so the directory and its files last for the whole process, across cases.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

// Runs one statement on the server's postgres database through a separately named connection,
// reused once added; any failure throws EError with the driver's text.
void pgAdminExec(const QString &sql)
{
    const QString name = QStringLiteral("brovan_test_admin");
    {
        QSqlDatabase admin = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(qEnvironmentVariable("BROVAN_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
        admin.setPort(qEnvironmentVariableIntValue("BROVAN_TEST_PG_PORT"));
        admin.setUserName(qEnvironmentVariable("BROVAN_TEST_PG_USER"));
        admin.setPassword(qEnvironmentVariable("BROVAN_TEST_PG_PASSWORD"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.isOpen() && !admin.open())
            throw EError(QStringLiteral("PostgreSQL: ") + admin.lastError().text());
        QSqlQuery q(admin);
        // Raises the message level so that "drop if exists" on a missing database prints no
        // notice.
        q.exec(QStringLiteral("set client_min_messages = warning"));
        if (!q.exec(sql))
            throw EError(QStringLiteral("PostgreSQL: ") + q.lastError().text() + QStringLiteral(" / ") + sql);
    }
}
} // namespace

bool pgConfigured() { return !qEnvironmentVariable("BROVAN_TEST_PG_PORT").isEmpty(); }

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QString engine() { return gEngine; }

bool isServer() { return gEngine == QLatin1String("postgresql"); }

QString tempDir() { return dir().path(); }

QString pgConnectionString(const QString &database)
{
    return TConnectionString::Build({
        {QStringLiteral("Provider"), QStringLiteral("PostgreSQL")},
        {QStringLiteral("Data Source"), qEnvironmentVariable("BROVAN_TEST_PG_HOST", QStringLiteral("127.0.0.1"))},
        {QStringLiteral("Port"), qEnvironmentVariable("BROVAN_TEST_PG_PORT")},
        {QStringLiteral("Initial Catalog"), database},
        {QStringLiteral("User ID"), qEnvironmentVariable("BROVAN_TEST_PG_USER")},
        {QStringLiteral("Password"), qEnvironmentVariable("BROVAN_TEST_PG_PASSWORD")},
    });
}

QString connectionString() { return gConnectionString; }

void openFreshSqlite()
{
    gEngine = QStringLiteral("sqlite");
    gDatabase->Close();
    // Example: the third fresh database is db3.db in the temporary directory; the counter only
    // grows, so no file is reused.
    const QString path = QStringLiteral("%1/db%2.db").arg(tempDir()).arg(++gFileCounter);
    DatabaseCreator::CreateSQLiteFile(path);
    gConnectionString = DatabaseCreator::SQLiteConnectionString(path);
    gDatabase->Open(gConnectionString);
}

bool openFresh(bool withTables)
{
    QFETCH_GLOBAL(QString, engine);
    gEngine = engine;
    gDatabase->Close();
    if (!isServer()) {
        const QString path = QStringLiteral("%1/db%2.db").arg(tempDir()).arg(++gFileCounter);
        if (withTables) {
            DatabaseCreator::CreateSQLiteFile(path);
        } else {
            // Without tables an empty file is created, so the path exists before Open.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
        }
        gConnectionString = DatabaseCreator::SQLiteConnectionString(path);
        gDatabase->Open(gConnectionString, withTables);
        return true;
    }
    if (!pgConfigured()) {
        // With BROVAN_REQUIRE_PG=1, a missing server fails the case instead of skipping it.
        if (qEnvironmentVariableIntValue("BROVAN_REQUIRE_PG") == 1) {
            QTest::qFail("PostgreSQL is required (BROVAN_REQUIRE_PG=1) but BROVAN_TEST_PG_PORT is not set",
                         __FILE__, __LINE__);
            return false;
        }
        QTest::qSkip("PostgreSQL not configured: set BROVAN_TEST_PG_PORT (the test script does)", __FILE__, __LINE__);
        return false;
    }
    // Created only once per process and then reused. The name comes from the application name and
    // process id, so separate test programs get separate databases.
    if (gPgDatabase.isEmpty()) {
        gPgDatabase = QStringLiteral("brovan_t_%1_%2")
                          .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                          .arg(QCoreApplication::applicationPid());
        pgAdminExec(QStringLiteral("drop database if exists %1").arg(gPgDatabase));
        pgAdminExec(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(gPgDatabase));
    }
    gConnectionString = pgConnectionString(gPgDatabase);
    // Opened first to reset the schema, and opened again after any tables are created.
    gDatabase->Open(gConnectionString, false);
    gDatabase->Execute(QStringLiteral("drop schema if exists public cascade"));
    gDatabase->Execute(QStringLiteral("create schema public"));
    if (withTables)
        DatabaseCreator::CreateFixedTables(*gDatabase);
    gDatabase->Open(gConnectionString, withTables);
    return true;
}

} // namespace TestDb
