// Backup and restore on both engines: the plan, the automatic backup on a
// fixed clock, a restore that brings rows back without a restart, refused
// files that leave every row, and the server's client programs called
// without the password on their command line.

#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "admin/ChangeHistoryBatch.h"
#include "admin/Operator.h"

#include "admin/Company.h"
#include "data/Clock.h"
#include "data/ConnectionString.h"
#include "data/Errors.h"
#include "maintenance/Backup.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cerrno>
#include <unistd.h>
#include <cstdio>

namespace {

// Runs a query through the shared database and reads its single value as an int; count queries in
// the tests below compare it with expected row totals.
int scalar(const QString &sql)
{
    return gDatabase->Scalar(sql).toInt();
}

void addDepartment(int id, const QString &code, const QString &name)
{
    // Inserts one department row with bound parameters; init uses it for the two starting rows,
    // and the tests add Id 3 to see whether a later backup or restore carries it.
    gDatabase->ExecSQL("insert into department(Id, Code, Name) values(:Id, :Code, :Name)",
                       {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name)});
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QVERIFY returns from this void helper when the open fails, so the calling test goes on and
    // fails on its own later check.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the call and returns the text of an EError it throws, or an empty string when it returns
// normally; tests read an empty result as "the call was accepted".
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EError &e) {
        return e.text();
    }
    return {};
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // Runs before every test and every engine row: a fresh database with departments 1 and 2, so
    // every count below starts at 2.
    void init()
    {
        // When the engine cannot be opened nothing else is set up, and m_dir stays as it was.
        if (!TestDb::openFresh())
            return;
        addDepartment(1, "00", QStringLiteral("总部"));
        addDepartment(2, "01", QStringLiteral("销售部"));
        // A new empty directory per test, so file counts in it start at zero.
        m_dir = std::make_unique<QTemporaryDir>();
    }
    // Drops the fixed clock set by a test, so later tests see the real time.
    void cleanup() { SetClock({}); }

    void planAndAutomaticBackupByDay_data()
    {
        QTest::addColumn<int>("plan");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("written");
        // 11 March 2013 is a Monday and 1 April 2013 the first of a month, so each row pairs a
        // plan with a day that does or does not match it.
        QTest::newRow("never") << 0 << QDate(2013, 3, 11) << false;
        QTest::newRow("every exit") << 1 << QDate(2013, 3, 12) << true;
        QTest::newRow("monday on a monday") << 2 << QDate(2013, 3, 11) << true;
        QTest::newRow("monday on a tuesday") << 2 << QDate(2013, 3, 12) << false;
        QTest::newRow("first on the first") << 3 << QDate(2013, 4, 1) << true;
        QTest::newRow("first on the second") << 3 << QDate(2013, 4, 2) << false;
    }
    // Saves the plan, reads it back, fixes the clock to 17:45 on the row's day and runs one
    // automatic backup, which must write a file only when the day matches the plan.
    void planAndAutomaticBackupByDay()
    {
        QFETCH(int, plan);
        QFETCH(QDate, day);
        QFETCH(bool, written);
        Backup::SavePlan({plan, m_dir->path()});
        const RBackupPlan stored = Backup::ReadPlan();
        QCOMPARE(stored.TypeId, plan);
        QCOMPARE(stored.BackDir, m_dir->path() + "/");   // the separator is added
        // AutoBackup takes its day from this clock, which decides both whether to write and the
        // file name.
        SetClock([day] { return QDateTime(day, QTime(17, 45)); });
        RecordingSink sink;
        Backup::AutoBackup();
        // An automatic backup that runs or skips by plan must leave no message in the sink.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.lastText()));
        // For 2013-03-11 this is "bak20130311.bak": one file per day, named from the fixed clock.
        const QString file = m_dir->filePath("bak" + day.toString("yyyyMMdd") + ".bak");
        QCOMPARE(QFile::exists(file), written);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), written ? 1 : 0);
        if (written) {
            // 0x0077 covers every group and other bit of Qt's permission flags, so only the owner
            // may read or write the backup.
            QCOMPARE(QFile::permissions(file) & 0x0077, QFileDevice::Permissions());
            // The same day again replaces the file.
            addDepartment(3, "02", QStringLiteral("财务部"));
            Backup::AutoBackup();
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);
            gDatabase->ExecSQL("delete from department where Id=3");
            Backup::RestoreFrom(file);
            // Three rows come back only if the second backup replaced the first with one holding
            // Id 3, which shows the file was rewritten and not left as it was.
            QCOMPARE(scalar("select count(*) from department"), 3);
        }
    }

    void emptyDirectorySkipsWithAMessage()
    {
        // An empty directory makes AutoBackup report through the sink, not throw, and write
        // nothing.
        Backup::SavePlan({RBackupPlan::EveryExit, QString()});
        RecordingSink sink;
        Backup::AutoBackup();
        QCOMPARE(sink.texts(), QStringList{
            QStringLiteral("\r\n没有设置备份目录,本次没有自动备份.请在\"数据备份与恢复\"中设置备份目录.\t")});
        // Even with a directory set, a suppressed AutoBackup writes no file; suppression is turned
        // off again right after so later tests are unaffected.
        Backup::Suppress(true);
        Backup::SavePlan({RBackupPlan::EveryExit, m_dir->path()});
        Backup::AutoBackup();
        Backup::Suppress(false);
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    // A deleted row and a changed company come back through new queries and
    // the run-long caches, without a restart.
    void restoreBringsRowsBack()
    {
        // The company is loaded and saved under the first name before the backup, so the backup
        // holds that name.
        gCompany.LoadCompany();
        gCompany.CompanyName = QStringLiteral("博凡科技");
        QVERIFY(gCompany.SaveCompany());
        const QString file = m_dir->filePath("hand.bak");
        Backup::BackupTo(file);
        gDatabase->ExecSQL("delete from department where Id=2");
        gCompany.CompanyName = QStringLiteral("改过的名字");
        QVERIFY(gCompany.SaveCompany());
        QCOMPARE(scalar("select count(*) from department"), 1);
        // The restore must reach both the department table and the cached gCompany, whose name is
        // compared without reloading it.
        Backup::RestoreFrom(file);
        QCOMPARE(scalar("select count(*) from department"), 2);
        QCOMPARE(gCompany.CompanyName, QStringLiteral("博凡科技"));
        // The session goes on: new rows can be written.
        addDepartment(3, "02", QStringLiteral("财务部"));
        QCOMPARE(scalar("select count(*) from department"), 3);
    }

    // The history written after the backup was made survives the restore,
    // which then records itself.
    void restoreKeepsLaterHistory()
    {
        RecordingSink sink;
        // The operator's login id is what the history records as the author of each change.
        gOperator.LoginId = QStringLiteral("sa");
        auto note = [](const QString &value) {
            ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("department"), QStringLiteral("2"), 0,
                                   QStringLiteral("Name"), QString(), value, QString()});
        };
        note(QStringLiteral("备份前"));
        const QString file = m_dir->filePath("history.bak");
        Backup::BackupTo(file);
        note(QStringLiteral("备份后"));
        // The restore entry must carry the operator logged in when restoring, even though the
        // backup does not know this id.
        gOperator.LoginId = QStringLiteral("wang");   // not an operator of the backup
        Backup::RestoreFrom(file);
        TRecordSet rs;
        rs.Open("select Action, LoginId, FieldName, NewValue from changelog order by Id");
        QStringList rows;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            QStringList parts;
            for (const TField *f : rs.DataSet()->Fields())
                parts << f->AsString();
            rows << parts.join('|');
        }
        // Expected order: the edit before the backup, the edit after it kept across the restore,
        // then the restore entry with the file's absolute native path as its new value.
        QCOMPARE(rows, QStringList({QStringLiteral("修改|sa|Name|备份前"), QStringLiteral("修改|sa|Name|备份后"),
                                    QStringLiteral("恢复|wang|备份文件|") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())}));
        // Clears the login so later tests do not record under this operator.
        gOperator.Clear();
    }

    // A later history longer than the chunks it is carried over in: every
    // row, in order, with its values and its empty fields.
    void restoreCarriesLongHistory()
    {
        RecordingSink sink;
        gOperator.LoginId = QStringLiteral("sa");
        ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("department"), QStringLiteral("1"), 0,
                               QStringLiteral("Name"), QString(), QStringLiteral("备份前"), QString()});
        const QString file = m_dir->filePath("long.bak");
        Backup::BackupTo(file);
        // Reads only the employee rows, all written after the backup, with nulls shown as "<null>"
        // so a null and an empty string stay apart in the comparison.
        auto later = [] {
            TRecordSet rs;
            rs.Open("select Action, LoginId, RecordKey, EmpId, FieldName, OldValue, NewValue, MonthText, ChangedAt "
                    "from changelog where TableName='employee' order by Id");
            QStringList rows;
            for (rs.First(); !rs.Eof(); rs.Next()) {
                QStringList parts;
                for (const TField *f : rs.DataSet()->Fields())
                    parts << (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
                rows << parts.join('|');
            }
            return rows;
        };
        // Two and a half chunks of a thousand rows.
        InTransaction([] {
            ChangeHistory::TBatch batch;
            // 2517 rows split into chunks of 1000, 1000 and 517; every third row has EmpId 0,
            // every fifth an old value with a line break, and odd rows a month text.
            for (int i = 0; i < 2517; ++i) {
                batch.Add({ChangeHistory::kEdit, QStringLiteral("employee"), QString::number(i), i % 3 ? i : 0,
                           QStringLiteral("备注"), i % 5 ? QString() : QStringLiteral("旧\r\n值"), QStringLiteral("新%1").arg(i),
                           i % 2 ? QStringLiteral("2024-05") : QString()});
            }
            // Flush writes whatever the batch still holds inside the transaction.
            batch.Flush();
        });
        const QStringList before = later();
        QCOMPARE(before.size(), 2517);
        Backup::RestoreFrom(file);
        // The rows after the restore must equal those before it, field by field and in order.
        QCOMPARE(later(), before);
        // The single department edit came from the backup itself and must not be doubled, and the
        // restore adds exactly one entry of its own.
        QCOMPARE(scalar("select count(*) from changelog where TableName='department'"), 1);
        QCOMPARE(scalar("select count(*) from changelog where Action='恢复'"), 1);
        gOperator.Clear();
    }

    void refusedFilesKeepEveryRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << "text" << "不是本系统的备份文件";
        // A truncated copy has no required wording; any failure text is accepted.
        QTest::newRow("truncated copy") << "truncated" << "";
        QTest::newRow("another database") << "foreign" << "不是本系统的备份文件";
        QTest::newRow("missing") << "missing" << "备份文件不存在";
    }
    void refusedFilesKeepEveryRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A real backup is made first, both as the source of the truncated copy and to prove a
        // good file still restores after a refusal.
        const QString good = m_dir->filePath("good.bak");
        Backup::BackupTo(good);
        QFile g(good);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray bytes = g.readAll();
        const QString bad = m_dir->filePath("bad.bak");
        if (kind == "text")
            writeFile(bad, "this is not a backup\n");
        else if (kind == "truncated")
            writeFile(bad, bytes.left(bytes.size() / 2));
        else if (kind == "foreign") {
            // Builds a valid SQLite database with an unrelated table, so the file is a database
            // but not one of this system's backups.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            other.setDatabaseName(bad);
            QVERIFY(other.open());
            QSqlQuery(other).exec("create table t(x int)");
            QSqlQuery(other).exec("insert into t values(1)");
            other.close();
            // The handle must be released before removeDatabase, or Qt reports the connection as
            // still in use.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
            // On the server the file is replaced by one that starts like a PostgreSQL custom dump
            // followed by filler bytes.
            if (TestDb::isServer())
                writeFile(bad, "PGDMP" + QByteArray(200, '\x07'));
        }
        // Deleting Id 2 first shows that a refused restore leaves the current rows: the count must
        // stay at 1, not return to 2.
        gDatabase->ExecSQL("delete from department where Id=2");
        const QString text = failureOf([&] { Backup::RestoreFrom(bad); });
        QVERIFY2(!text.isEmpty(), "a bad file was restored");
        if (!reason.isEmpty())
            QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(scalar("select count(*) from department"), 1);
        // The operator table must keep the login "sa" after the refused restore.
        QCOMPARE(scalar("select count(*) from operator where LoginId='sa'"), 1);
        // The good file still restores.
        Backup::RestoreFrom(good);
        QCOMPARE(scalar("select count(*) from department"), 2);
    }

    void backupIntoAMissingDirectoryFails()
    {
        const QString text = failureOf([&] { Backup::BackupTo(m_dir->filePath("nope/x.bak")); });
        QVERIFY2(text.startsWith(QStringLiteral("备份目录不存在")), qPrintable(text));
        // A target path naming an existing directory is refused with its own message.
        QVERIFY(failureOf([&] { Backup::BackupTo(m_dir->path()); }).contains(QStringLiteral("是一个目录")));
    }

    // SQLite: a backup taken while another connection writes is a whole,
    // consistent database.
    void backupWhileAnotherConnectionWrites()
    {
        if (TestDb::isServer())
            QSKIP("SQLite only");
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(gDatabase->DataSource());
        QVERIFY(writer.open());
        QSqlQuery w(writer);
        // "begin immediate" takes SQLite's write lock, so the 190 inserts (Ids 10 to 199) stay
        // uncommitted while the backup runs.
        QVERIFY(w.exec("begin immediate"));
        for (int i = 10; i < 200; ++i)
            QVERIFY(w.exec(QStringLiteral("insert into department(Id, Code, Name) values(%1, '9%1', 'x')").arg(i)));
        const QString file = m_dir->filePath("busy.bak");
        Backup::BackupTo(file);   // the writer's transaction is still open
        QVERIFY(w.exec("commit"));
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase("writer");
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy");
        copy.setDatabaseName(file);
        QVERIFY(copy.open());
        QSqlQuery q(copy);
        QVERIFY(q.exec("pragma integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec("select count(*) from department") && q.next());
        // Only the two committed rows are in the copy; none of the 190 uncommitted ones.
        QCOMPARE(q.value(0).toInt(), 2);   // the state before the open transaction
        q.finish();
        copy.close();
        copy = QSqlDatabase();
        QSqlDatabase::removeDatabase("copy");
    }

    // PostgreSQL: a salary table made after the backup is gone after the
    // restore, and making it again works.
    void serverRestoreReplacesTheSchema()
    {
        if (!TestDb::isServer())
            QSKIP("PostgreSQL only");
        const QString file = m_dir->filePath("server.bak");
        Backup::BackupTo(file);
        gDatabase->Execute("create table gz_accoutable77 (Id integer primary key, f1 float)");
        gDatabase->ExecSQL("insert into gz_accoutable77 values(1, 2.5)");
        Backup::RestoreFrom(file);
        // The restore drops tables made after the backup instead of adding the backup's tables
        // beside them.
        QVERIFY(!gDatabase->TableNames().contains("gz_accoutable77"));
        gDatabase->Execute("create table gz_accoutable77 (Id integer primary key, f1 float)");
        QCOMPARE(scalar("select count(*) from department"), 2);
    }

    // The server's programs get the password through their environment only.
    void passwordNeverOnACommandLine()
    {
        if (!TestDb::isServer())
            QSKIP("PostgreSQL only");
        QTemporaryDir bin;
        const QString log = bin.filePath("call.log");
        // The fake pg_dump logs its arguments on the first line and its PGPASSWORD on the second,
        // then writes "PGDMP" into the --file target so the backup has an output file.
        writeFile(bin.filePath("pg_dump"),
                  QStringLiteral("#!/bin/sh\necho \"ARGS $*\" > '%1'\necho \"ENV $PGPASSWORD\" >> '%1'\n"
                                 "for a in \"$@\"; do case \"$a\" in --file=*) echo PGDMP > \"${a#--file=}\";; esac; done\n")
                      .arg(log)
                      .toUtf8());
        QFile::setPermissions(bin.filePath("pg_dump"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Trust authentication takes any password: this one is only to be seen.
        const QString connection = TConnectionString::Build(
            {{"Provider", "PostgreSQL"}, {"Data Source", gDatabase->DataSource()},
             {"Port", gDatabase->ConnectionValue("Port")}, {"Initial Catalog", gDatabase->ConnectionValue("Initial Catalog")},
             {"User ID", gDatabase->ConnectionValue("User ID")}, {"Password", "Geheim-42"}});
        // Reconnects with a password that can be searched for in the log; other values come from
        // the current connection.
        gDatabase->Open(connection);
        const QByteArray path = qgetenv("PATH");
        // Putting the temporary directory first in PATH makes the backup start the fake pg_dump;
        // PATH is put back right after.
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
        Backup::BackupTo(m_dir->filePath("fake.bak"));
        qputenv("PATH", path);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString calls = QString::fromUtf8(f.readAll());
        // The password may appear only in the environment line, never in the argument line.
        QVERIFY2(calls.contains("ARGS ") && !calls.section('\n', 0, 0).contains("Geheim-42"), qPrintable(calls));
        QVERIFY2(calls.contains("ENV Geheim-42"), qPrintable(calls));
    }

    // PostgreSQL: a backup or restore killed at any moment leaves no copy of
    // the data and no client program behind, and the database whole: as it
    // was or as restored.  A part file left beside a backup goes with the
    // next backup.
    void killedRunsLeaveNothing()
    {
        if (!TestDb::isServer())
            QSKIP("PostgreSQL only");
        // Ids 3 to 40000 give 40000 rows in the backup, large enough that the runs below take long
        // enough to be killed midway.
        gDatabase->Execute("insert into department(Id, Code, Name) select g, 'X' || g, repeat('部门名称', 7) "
                           "from generate_series(3, 40000) g");
        const QString file = m_dir->filePath("big.bak");
        Backup::BackupTo(file);
        // After this the live database holds 20000 rows, so a finished restore (40000) is told
        // apart from one that left the database as it was.
        gDatabase->Execute("delete from department where Id > 20000");
        const QString connection = TestDb::connectionString();
        // Children inherit this variable, so processesWith finds any process started by a killed
        // run; the test's pid keeps the marker apart from other test runs.
        const QString marker = QStringLiteral("brovan_kill_%1").arg(QCoreApplication::applicationPid());
        int midway = 0, restored = 0;
        const QList<int> delays{150, 300, 450, 600, 800, 1000, 1300, 1700};
        // Restore runs first, then backup, each with eight delays: sixteen runs, the total printed
        // below.
        for (const QString mode : {QStringLiteral("--restore"), QStringLiteral("--backup")}) {
            for (int delay : delays) {
                QTemporaryDir tmp;
                QProcess p;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                // Each run gets its own TMPDIR so any temporary file it leaves is found by the
                // emptiness check below.
                env.insert("TMPDIR", tmp.path());
                env.insert("BROVAN_KILL_MARKER", marker);
                p.setProcessEnvironment(env);
                const QString target = mode == "--restore" ? file : m_dir->filePath("killed.bak");
                // Starts this same program in workstation mode, handled in main, with the mode,
                // the connection and the file.
                p.start(QCoreApplication::applicationFilePath(), {mode, connection, target});
                QVERIFY(p.waitForStarted());
                QThread::msleep(delay);
                // Counts runs still working when killed; at least one is required below.
                if (p.state() == QProcess::Running)
                    ++midway;
                ::kill(pid_t(p.processId()), SIGKILL);
                p.waitForFinished();
                QString left;
                // Waits up to about five seconds (50 times 100 ms) for client programs started by
                // the killed run to exit.
                for (int i = 0; i < 50; ++i) {
                    left = processesWith(marker);
                    if (left.isEmpty())
                        break;
                    QThread::msleep(100);
                }
                QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 after %2 ms left running: %3").arg(mode).arg(delay).arg(left)));
                QVERIFY2(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
                         qPrintable(QStringLiteral("%1 after %2 ms left in the temporary directory: %3")
                                        .arg(mode).arg(delay).arg(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", "))));
                // Reopens the connection before counting, so the count reads the database as the
                // killed run left it.
                gDatabase->Open(connection);
                const int rows = scalar("select count(*) from department");
                QVERIFY2(rows == 20000 || rows == 40000, qPrintable(QString::number(rows)));
                // A finished restore is undone by deleting back to 20000, so the next run starts
                // from the same state.
                if (rows == 40000) {
                    ++restored;
                    gDatabase->Execute("delete from department where Id > 20000");
                }
            }
        }
        qInfo("%d of %d runs killed while they were working; %d restores had finished, the others left the database as it was",
              midway, int(delays.size()) * 2, restored);
        QVERIFY(midway > 0);
        // Part files of killed backups go with the next backup: of its own
        // file and of other days' backups, not other files, nor those of a
        // backup still running.
        int dead = 999999;
        // Walks down from 999999 until kill reports ESRCH, giving a pid of no running process to
        // stand for a killed backup.
        while (::kill(pid_t(dead), 0) == 0 || errno != ESRCH)
            --dead;
        for (const QString &name : {QStringLiteral("bak20240101.bak.part%1"), QStringLiteral("notes.txt.part%1")})
            writeFile(m_dir->filePath(name.arg(dead)), "x");
        // The parent process is alive, so this part file stands for a backup still running and
        // must be kept.
        writeFile(m_dir->filePath(QStringLiteral("bak20240102.bak.part%1").arg(::getppid())), "x");
        Backup::BackupTo(m_dir->filePath("killed.bak"));
        // Only the dead pid's part of another day's backup is removed; the part of a live backup
        // and the part of a non-backup file stay.
        QCOMPARE(QDir(m_dir->path()).entryList({"*.part*"}, QDir::Files),
                 (QStringList{QStringLiteral("bak20240102.bak.part%1").arg(::getppid()), QStringLiteral("notes.txt.part%1").arg(dead)}));
    }

private:
    // Processes (pid and command) whose environment holds the marker.
    static QString processesWith(const QString &marker)
    {
        QStringList found;
        const QByteArray needle = "BROVAN_KILL_MARKER=" + marker.toUtf8();
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            // Entries that are not numbers give 0 and are skipped, as is this test process.
            if (pid.toInt() <= 0 || pid.toLongLong() == QCoreApplication::applicationPid())
                continue;
            QFile env("/proc/" + pid + "/environ");
            // environ holds NUL-separated NAME=value pairs, so the marker must match one pair
            // exactly.
            if (!env.open(QIODevice::ReadOnly) || !env.readAll().split('\0').contains(needle))
                continue;
            QFile cmd("/proc/" + pid + "/cmdline");
            cmd.open(QIODevice::ReadOnly);
            // cmdline is NUL-separated too; it is turned into spaces and cut to 80 characters for
            // the failure message.
            found << pid + " " + QString::fromUtf8(cmd.readAll().replace('\0', ' ')).left(80);
        }
        return found.join("; ");
    }

    // Recreated by init for each test; files written in it are checked by count and name.
    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A workstation backing up or restoring until it is killed.
    if (argc == 4 && (qstrcmp(argv[1], "--restore") == 0 || qstrcmp(argv[1], "--backup") == 0)) {
        try {
            gDatabase->Open(QString::fromUtf8(argv[2]));
            if (qstrcmp(argv[1], "--restore") == 0)
                Backup::RestoreFrom(QString::fromUtf8(argv[3]));
            else
                Backup::BackupTo(QString::fromUtf8(argv[3]));
        } catch (const EError &e) {
            // A failure is printed to stderr and ends with exit code 1, so the parent can tell it
            // from a run that finished.
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    TestBackup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_backup.moc"
