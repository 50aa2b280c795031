// The session on both engines: parameters, transactions, dates, errors and
// opening databases that are missing, foreign or incomplete.

#include "RecordingSink.h"
#include "TestDb.h"

#include "data/DataClass.h"
#include "data/DatabaseCreator.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The where text follows the table name and may be empty. The count is read through the alias n.
int countRows(const QString &table, const QString &where = QString())
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select count(*) as n from %1 %2").arg(table, where));
    return rs.FieldByName(QStringLiteral("n"))->AsInteger();
}

// Binds both values. Inserting an Id that already exists raises EDbError in the tests below.
void insertTool(int id, const QString &name)
{
    gDatabase->ExecSQL(QStringLiteral("insert into tools (Id, Name) values (:Id, :Name)"),
                       {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Name"), name)});
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // Each test starts from a fresh database on the current engine row.
    void init() { TestDb::openFresh(); }

    void fixedTablesAndSeedRows()
    {
        QStringList names = gDatabase->TableNames();
        // Each fixed table must appear in TableNames, compared against the name in lower case.
        for (const TableDef &t : FixedTables())
            QVERIFY2(names.contains(t.name.toLower()), qPrintable(t.name));
        // The seeded operator row with LoginId 'sa' must be present.
        QCOMPARE(countRows(QStringLiteral("operator"), QStringLiteral("where LoginId='sa'")), 1);
        QCOMPARE(gDatabase->IsSqlServer(), TestDb::isServer());
    }

    void parameterChecking_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("message");
        // A given parameter name that the statement does not contain is an error that names it.
        QTest::newRow("unknown name") << "insert into tools (Id, Name) values (:Id, 'x')" << QStringList{"Id", "Nmae"}
                                      << "参数 Nmae 在语句中不存在.";
        QTest::newRow("missing value") << "insert into tools (Id, Name) values (:Id, :Name)" << QStringList{"Id"}
                                       << "参数 Name 没有赋值.";
        // Parameter names match regardless of case.
        QTest::newRow("names ignore case") << "insert into tools (Id, Name) values (:ID, :name)"
                                           << QStringList{"Id", "Name"} << "";
        // ':Name' inside quotes is literal text, not a parameter, so only Id has to be given.
        QTest::newRow("colon inside a literal") << "insert into tools (Id, Name) values (:Id, ':Name [x]')"
                                                << QStringList{"Id"} << "";
    }
    void parameterChecking()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, given);
        QFETCH(QString, message);
        TDBParameters params;
        for (const QString &n : given)
            params << DBParam(n, n == QLatin1String("Id") ? QVariant(7) : QVariant(QStringLiteral("v")));
        // StatementCount is read before the call, so the check below can show that the error came
        // before anything was sent.
        const qint64 before = gDatabase->StatementCount();
        if (message.isEmpty()) {
            QCOMPARE(gDatabase->ExecSQL(sql, params), 1);
            return;
        }
        try {
            gDatabase->ExecSQL(sql, params);
            QFAIL("no error raised");
        } catch (const EDbError &e) {
            QCOMPARE(e.driverMessage(), message);
            // The text is the driver message, then CRLF, then the statement as written.
            QCOMPARE(e.text(), message + "\r\n" + sql);
        }
        QCOMPARE(gDatabase->StatementCount(), before);   // nothing reached the database
        QCOMPARE(countRows("tools"), 0);
    }

    void literalZeroBindsAsInteger()
    {
        insertTool(0, "zero");
        // Binding 0 must match the row whose Id is 0, so the update affects exactly one row.
        QCOMPARE(gDatabase->ExecSQL("update tools set Name=:N where Id=:Id", {DBParam("N", "x"), DBParam("Id", 0)}), 1);
    }

    void nestedTransactions()
    {
        // Inner rollback keeps the outer work.
        gDatabase->BeginTrans();
        insertTool(1, "outer");
        gDatabase->BeginTrans();
        insertTool(2, "inner");
        // The rollback undoes only the inner level. The outer commit keeps row 1.
        gDatabase->RollbackTrans();
        gDatabase->CommitTrans();
        QCOMPARE(countRows("tools"), 1);

        // Outer rollback removes the committed inner level too.
        gDatabase->BeginTrans();
        insertTool(3, "outer");
        gDatabase->BeginTrans();
        insertTool(4, "inner");
        gDatabase->CommitTrans();
        // The outer rollback also removes row 4, which the inner level had committed. Row 1 from
        // the first block stays, so the count is still 1 and no level is left open.
        gDatabase->RollbackTrans();
        QCOMPARE(countRows("tools"), 1);
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    void failureInsideTransactionLeavesSessionUsable()
    {
        gDatabase->BeginTrans();
        insertTool(1, "kept");
        gDatabase->BeginTrans();
        insertTool(2, "undone");
        // The duplicate fails inside the inner level. Rolling back that level drops row 2 but
        // keeps the outer level's row 1.
        QVERIFY_THROWS_EXCEPTION(EDbError, insertTool(1, "duplicate"));
        gDatabase->RollbackTrans();
        insertTool(3, "after the failure");   // the next statement works
        gDatabase->CommitTrans();
        TRecordSet rs;
        rs.Open("select Name from tools order by Id");
        // Only rows 1 and 3 remain, read in Id order.
        QCOMPARE(rs.DataSet()->JoinValues(rs.FieldByName("Name"), ","), QStringLiteral("kept,after the failure"));
    }

    void duplicateKeyIsRecognised()
    {
        insertTool(1, "a");
        try {
            insertTool(1, "b");
            QFAIL("duplicate accepted");
        } catch (const EDbError &e) {
            // The error must be recognised as a unique violation. Its text ends with the statement
            // as written, with parameters not filled in.
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.text()));
            QVERIFY(e.text().endsWith("\r\ninsert into tools (Id, Name) values (:Id, :Name)"));
        }
    }

    void execSqlCountsRowsExactly()
    {
        insertTool(1, "a");
        insertTool(2, "b");
        // ExecSQL returns the number of rows changed: 0 when no row matches and 2 when both rows
        // match.
        QCOMPARE(gDatabase->ExecSQL("update tools set Name='c' where Id=99"), 0);
        QCOMPARE(gDatabase->ExecSQL("update tools set Name='c'"), 2);
        gDatabase->Close();
        QVERIFY(!gDatabase->Connected());
        // Called on a closed session, ExecSQL connects again and still returns the exact row
        // count.
        QCOMPARE(gDatabase->ExecSQL("delete from tools where Id=1"), 1);   // reopens by itself
        QVERIFY(gDatabase->Connected());
    }

    void valuesRoundTrip()
    {
        const QDateTime when(QDate(2013, 3, 12), QTime(15, 4, 5));
        // The length is given explicitly, so the leading zero byte does not end the array. The
        // tenth byte is the literal's closing NUL.
        const QByteArray blob("\x00\x01\xff\xfe jpeg", 10);
        gDatabase->ExecSQL("insert into contracts (ContractId, ContractName, Signdate) values (1, :Name, :Sign)",
                           {DBParam("Name", QStringLiteral("劳动合同 O'Brien")), DBParam("Sign", when)});
        // The blob goes in the third argument as a DBBlobParam, with no plain parameters.
        gDatabase->ExecSQL("insert into photo (EmpId, Photo) values (1, :Photo)", {},
                           {DBBlobParam("Photo", blob)});
        gDatabase->ExecSQL("update Company set Updated=:U where Id=1", {DBParam("U", true)});
        TRecordSet rs;
        rs.Open("select * from contracts");
        QCOMPARE(rs.FieldByName("ContractName")->AsString(), QStringLiteral("劳动合同 O'Brien"));
        // Field lookups ignore case, so SIGNDATE and Signdate find the same column, which must
        // read as DateTime.
        QCOMPARE(rs.FieldByName("SIGNDATE")->Kind(), TFieldKind::DateTime);
        QCOMPARE(rs.FieldByName("Signdate")->AsDateTime(), when);
        // Validate was never set, so it must read as null.
        QVERIFY(rs.FieldByName("Validate")->IsNull());
        rs.Open("select * from photo");
        QCOMPARE(rs.FieldByName("Photo")->AsBytes(), blob);
        rs.Open("select Updated from Company");
        QCOMPARE(rs.FieldByName("Updated")->Kind(), TFieldKind::Boolean);
        QVERIFY(rs.FieldByName("Updated")->AsBoolean());
        // max over an empty table is NULL, which AsInteger gives as 0.
        rs.Open("select max(Id) as m from tools");   // NULL reads as 0
        QCOMPARE(rs.FieldByName("m")->AsInteger(), 0);
    }

    void dateComparisons()
    {
        // Stored at a time of day that is not midnight, relative to now.
        const QDateTime now = QDateTime::currentDateTime();
        const QTime odd(15, 30, 0);
        // Offsets of -3, 10, 29, 31 and 400 days, at 15:30. Only rows 2 and 3 are both after now
        // and within 30 days. Row 1 fails the first condition, and rows 4 and 5 fail the second.
        const struct { int id; int days; } rows[] = {{1, -3}, {2, 10}, {3, 29}, {4, 31}, {5, 400}};
        for (const auto &r : rows) {
            gDatabase->ExecSQL("insert into contracts (ContractId, Invalidate) values (:Id, :D)",
                               {DBParam("Id", r.id), DBParam("D", QDateTime(now.date().addDays(r.days), odd))});
        }
        const TDialect &d = gDatabase->Dialect();
        TRecordSet rs;
        rs.Open(QStringLiteral("select ContractId from contracts where Invalidate > %1 and %2 <= 30 order by ContractId")
                    .arg(d.NowFunction(), d.DaysFromNow("Invalidate")));
        QCOMPARE(rs.DataSet()->JoinValues(rs.FieldByName("ContractId"), ","), QStringLiteral("2,3"));

        // A date bound includes a row stored at midnight of that day only.
        gDatabase->ExecSQL("delete from contracts");
        // Row 1 is at midnight on the 12th, row 2 at 10:00 on the 12th and row 3 on the 11th.
        gDatabase->ExecSQL("insert into contracts (ContractId, Signdate) values (1, :D)",
                           {DBParam("D", QDateTime(QDate(2013, 3, 12), QTime(0, 0)))});
        gDatabase->ExecSQL("insert into contracts (ContractId, Signdate) values (2, :D)",
                           {DBParam("D", QDateTime(QDate(2013, 3, 12), QTime(10, 0)))});
        gDatabase->ExecSQL("insert into contracts (ContractId, Signdate) values (3, :D)", {DBParam("D", QDate(2013, 3, 11))});
        rs.Open(QStringLiteral("select ContractId from contracts where Signdate <= %1 order by ContractId")
                    .arg(gDatabase->DateLiteral(QDate(2013, 3, 12))));
        // "<= the 12th" gives 1 and 3: row 2's 10:00 is later than the bound.
        QCOMPARE(rs.DataSet()->JoinValues(rs.FieldByName("ContractId"), ","), QStringLiteral("1,3"));
        rs.Open(QStringLiteral("select ContractId from contracts where Signdate >= %1 order by ContractId")
                    .arg(gDatabase->DateLiteral(QDate(2013, 3, 12))));
        // ">= the 12th" gives 1 and 2.
        QCOMPARE(rs.DataSet()->JoinValues(rs.FieldByName("ContractId"), ","), QStringLiteral("1,2"));
        // Bound parameters compare the same way.
        rs.Open("select ContractId from contracts where Signdate < :D order by ContractId",
                {DBParam("D", QDate(2013, 3, 12))});
        // "< the bound date" gives only row 3.
        QCOMPARE(rs.DataSet()->JoinValues(rs.FieldByName("ContractId"), ","), QStringLiteral("3"));
    }

    void dateArithmetic()
    {
        const TDialect &d = gDatabase->Dialect();
        const QDate today = QDate::currentDate();
        // The birthday is 31 December of last year.
        gDatabase->ExecSQL("insert into employee (Id, Birthday) values (1, :B)",
                           {DBParam("B", QDate(today.year() - 1, 12, 31))});
        // 2013 is not a leap year, so 27 February 17:00 to 1 March 08:00 crosses two day
        // boundaries in under 40 hours. DateDiff "d" must give 2.
        gDatabase->ExecSQL("insert into vacation (Id, Bgndate, Endate) values (1, :B, :E)",
                           {DBParam("B", QDateTime(QDate(2013, 2, 27), QTime(17, 0))),
                            DBParam("E", QDateTime(QDate(2013, 3, 1), QTime(8, 0)))});
        TRecordSet rs;
        rs.Open(QStringLiteral("select %1 as age, %2 as m, %3 as dd from employee")
                    .arg(d.AgeExpr("Birthday"), d.MonthOf("Birthday"), d.DayOf("Birthday")));
        QCOMPARE(rs.FieldByName("age")->AsInteger(), 1);   // counted at the year boundary
        QCOMPARE(rs.FieldByName("m")->AsInteger(), 12);
        QCOMPARE(rs.FieldByName("dd")->AsInteger(), 31);
        rs.Open(QStringLiteral("select %1 as days from vacation").arg(d.DateDiff("d", "Bgndate", "Endate")));
        QCOMPARE(rs.FieldByName("days")->AsInteger(), 2);
        const QDateTime server = gDatabase->ServerNow();
        // The server clock must be within 120 seconds of the test's clock.
        QVERIFY2(qAbs(server.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(server.toString()));
    }

    void bracketedIdentifiers()
    {
        // The column names in the statement are written in brackets, while the brackets inside the
        // bound Note value are plain data.
        gDatabase->ExecSQL("update operator set [Password]=:P, [Note]=:N where LoginId='sa'",
                           {DBParam("P", "x"), DBParam("N", "[not an identifier]")});
        TRecordSet rs;
        rs.Open("select [Note], [Password] from operator where LoginId=:L", {DBParam("L", "sa")});
        QCOMPARE(rs.FieldByName("Note")->AsString(), QStringLiteral("[not an identifier]"));
        // Looked up in lower case, which still finds Password.
        QCOMPARE(rs.FieldByName("password")->AsString(), QStringLiteral("x"));
    }

    // Texts longer than their column and texts with a NUL character are
    // refused by the system, the same on both engines, and nothing is written.
    void oversizedAndNulTextsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");   // empty: written
        // The insert uses Id 9. The update targets row 1, which the test body adds before each row
        // runs.
        const QString insert = "insert into gz_month(Id, YearX, MonthX, Title, Locked) values(9, 2024, 1, :Title, 0)";
        const QString update = "update gz_month set Title=:Title, DeptId=null where Id=1";
        const QString tooLong = "保存失败: Title 超过 30 个字符(输入了 %1 个字符),请修改后再保存.";
        QTest::newRow("insert, 30 characters") << insert << QString(30, QChar(0x5DE5)) << "";
        QTest::newRow("insert, 31 characters") << insert << QString(31, QChar(0x5DE5)) << tooLong.arg(31);
        QTest::newRow("insert, 100,000 characters") << insert << QString(100000, 'x') << tooLong.arg(100000);
        // 30 emoji are 60 UTF-16 units but 30 characters. They must be accepted, so the limit
        // counts characters.
        QTest::newRow("update, 30 characters outside the BMP") << update << QString::fromUcs4(U"😀").repeated(30) << "";
        QTest::newRow("update, 31 characters") << update << QString(31, 'x') << tooLong.arg(31);
        // The NUL sits between two ordinary characters.
        QTest::newRow("insert, NUL") << insert << QString(QString("a") + QChar(0) + "b") << "文字中含有无效的字符(NUL),请重新输入.";
        QTest::newRow("update, NUL") << update << QString(QChar(0)) << "文字中含有无效的字符(NUL),请重新输入.";
    }
    void oversizedAndNulTextsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The database is fresh for each row, so this seed row with Id 1 and 'old' exists once.
        gDatabase->Execute("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(1, 2024, 1, 'old', 0)");
        QString why;
        try {
            // why stays empty when no exception is raised, which matches the rows that expect the
            // text to be written.
            gDatabase->ExecSQL(sql, {DBParam("Title", value)});
        } catch (const EError &e) {
            why = e.text();
        }
        QCOMPARE(why, message);
        // The same through the data classes' insert with a new key.
        if (sql.startsWith("insert") && !message.isEmpty()) {
            try {
                // The same refused text goes through InsertWithNewKey with a null key pointer and
                // must give the same message.
                InsertWithNewKey("gz_month", "Id", "insert into gz_month(Id, YearX, MonthX, Title, Locked) values(:Id, 2024, 2, :Title, 0)",
                                 {DBParam("Title", value)}, nullptr);
                // Cleared on success, so an insert that is wrongly accepted makes the comparison
                // fail.
                why.clear();
            } catch (const EError &e) {
                why = e.text();
            }
            QCOMPARE(why, message);
        }
        TRecordSet rs;
        rs.Open("select Title from gz_month order by Id");
        if (message.isEmpty()) {
            // The accepted row is last in Id order: Id 9 for the insert, or Id 1 when the update
            // changed the seed row.
            rs.DataSet()->Last();
            QCOMPARE(rs.FieldByName("Title")->AsString(), value);
        } else {
            // A refused statement leaves only the seed row, with its old title.
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs.FieldByName("Title")->AsString(), QStringLiteral("old"));
            // The session goes on.
            QCOMPARE(gDatabase->ExecSQL("update gz_month set Title=:Title where Id=1", {DBParam("Title", "new")}), 1);
        }
    }
};

// Opening databases that cannot be used (SQLite files; the server side is
// covered by the connection loop's tests).
class TestOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileFailsAndCreatesNothing()
    {
        RecordingSink sink;
        const QString path = TestDb::tempDir() + "/missing.db";
        // Connecting to a path that does not exist must fail, create no file and show one message
        // that includes the path.
        QVERIFY(!gDatabase->Connect(DatabaseCreator::SQLiteConnectionString(path)));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(sink.texts(), QStringList{"\r\n连接时失败,提示如下:\r\n数据库文件不存在: " + path + "\t"});
    }

    void foreignFilesFailClearly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << QByteArray("this is a text file, not a database\n").repeated(200)
                                        << "file is not a database";
        // An empty file gives no SQLite error, so the failure is the check for the program's own
        // tables.
        QTest::newRow("empty database") << QByteArray() << "数据库中没有本系统的数据表,请先建立数据库.";
    }
    void foreignFilesFailClearly()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // The file name comes from the row's data tag, so each row uses its own file.
        const QString path = TestDb::tempDir() + "/" + QTest::currentDataTag() + ".db";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        RecordingSink sink;
        QVERIFY(!gDatabase->Connect(DatabaseCreator::SQLiteConnectionString(path)));
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY2(sink.lastText().contains(reason), qPrintable(sink.lastText()));
        QVERIFY(!gDatabase->Connected());
    }

    // A new database never replays the log of a deleted one of the same
    // name, and it (with its log) is readable by the owner only.
    void newDatabaseIgnoresStaleLogAndIsPrivate()
    {
        const QString path = TestDb::tempDir() + "/reused.db";
        DatabaseCreator::CreateSQLiteFile(path);
        gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
        // The same 0x0077 mask checks that only the owner can use the new file.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        // Keep the log: a second connection holds the database open while
        // the first writes, so the rows stay in "-wal" only.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "stale-reader");
        other.setDatabaseName(path);
        QVERIFY(other.open());
        // Automatic checkpoints are turned off on both connections. With the second connection
        // open, the insert stays in the -wal file.
        QSqlQuery(other).exec("pragma wal_autocheckpoint = 0");
        gDatabase->Execute("pragma wal_autocheckpoint = 0");
        gDatabase->ExecSQL("insert into department (Id, Code, Name) values (77, '77', 'stale')");
        QVERIFY(QFileInfo(path + "-wal").size() > 0);
        QCOMPARE(QFile::permissions(path + "-wal") & 0x0077, QFileDevice::Permissions());
        const QString keptLog = TestDb::tempDir() + "/kept.wal";
        QFile::remove(keptLog);
        // The log is copied while both connections are still open, because closing the last
        // connection lets SQLite fold the log into the database and remove it.
        QVERIFY(QFile::copy(path + "-wal", keptLog));
        gDatabase->Close();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("stale-reader");

        // The database is deleted, its log stays behind.
        QFile::remove(path);
        QFile::remove(path + "-shm");
        QFile::remove(path + "-wal");
        // The old log is placed under the name of the database about to be created.
        QVERIFY(QFile::copy(keptLog, path + "-wal"));
        DatabaseCreator::CreateSQLiteFile(path);
        // After creation, the -wal file is gone or empty.
        QVERIFY(!QFile::exists(path + "-wal") || QFileInfo(path + "-wal").size() == 0);
        gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
        QSqlQuery q = gDatabase->RunQuery("select count(*) from department where Name = 'stale'", {});
        QVERIFY(q.next());
        // The stale row from the old log must not be visible.
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();
        gDatabase->Close();
    }

    void incompleteDatabaseNamesMissingTables()
    {
        const QString path = TestDb::tempDir() + "/partial.db";
        DatabaseCreator::CreateSQLiteFile(path);
        gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
        // Dropping one fixed table makes the next Open fail, with a message naming that table.
        gDatabase->Execute("drop table tooluse");
        gDatabase->Close();
        try {
            gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
            QFAIL("opened");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("数据库中缺少数据表: tooluse"));
        }
        // Creating the tables again is refused rather than mixing two databases.
        gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path), false);
        QVERIFY_THROWS_EXCEPTION(EError, DatabaseCreator::CreateFixedTables(*gDatabase));
        gDatabase->Close();
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Both test classes run in one process. status ORs their results, so any failure makes it
    // non-zero. Each object is destroyed before the next class runs.
    int status = 0;
    {
        TestDatabase t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestOpening t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_database.moc"
