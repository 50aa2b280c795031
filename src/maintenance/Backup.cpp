/*
 * Backs up and restores the program's database, either SQLite through the SQLite backup API or,
 * when IsSqlServer holds, a server through the PostgreSQL client programs pg_dump, pg_restore and
 * psql. Each backup is written to a part file beside its target and renamed into place only after
 * it succeeded, so a failed run leaves the previous backup in place. A restore first spools the
 * current change history to a temporary file, replaces the database, reconnects, adds back the
 * history rows newer than the restored ones, records the restore and reloads the cached settings.
 * The plan kept in the [backup] table tells AutoBackup when to write a dated file and into which
 * folder.
 */
#include "maintenance/Backup.h"

#include "admin/ChangeHistory.h"
#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "data/SchemaAdded.h"
#include "data/qxLib.h"
#include "personnel/Departments.h"
#include "personnel/ViewRights.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <signal.h>
#include <sys/prctl.h>

namespace Backup {

namespace {

// Set by Suppress; while true AutoBackup returns without reading the plan.
bool gSuppressed = false;

// Every failure leaves through this exception, so destructors such as TPartFile's run on the way
// out and remove unfinished files.
[[noreturn]] void fail(const QString &text) { throw EError(text); }

// ---- plan -------------------------------------------------------------------

QString withSlash(const QString &dir)
{
    // An empty folder stays empty and a trailing slash is not doubled: "/srv/bak" becomes
    // "/srv/bak/", while "/srv/bak/" is kept as it is.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

// ---- files --------------------------------------------------------------------

// A file written beside its target, readable by its owner only, moved into
// place by Commit(); removed when it was not committed.
class TPartFile {
public:
    // The part name is the absolute target plus ".part" and this process's id, e.g.
    // "/srv/bak/a.bak.part4711", so two processes never share a part file. The constructor checks
    // the folder, clears orphaned parts and creates the part file empty and owner-only before any
    // data goes in.
    explicit TPartFile(const QString &target)
        : m_target(QFileInfo(target).absoluteFilePath()),
          m_part(m_target + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid()))
    {
        const QFileInfo dir(QFileInfo(m_target).absolutePath());
        if (!dir.isDir())
            fail(QStringLiteral("备份目录不存在: %1").arg(QDir::toNativeSeparators(dir.absoluteFilePath())));
        if (QFileInfo(m_target).isDir())
            fail(QStringLiteral("%1 是一个目录,不能作为备份文件.").arg(QDir::toNativeSeparators(m_target)));
        removeLeftovers();
        // A part file with this process's own id is a stale one from this process; it is replaced,
        // not appended to.
        QFile::remove(m_part);
        QFile f(m_part);
        if (!f.open(QIODevice::WriteOnly))
            fail(QStringLiteral("无法写入备份文件 %1: %2").arg(QDir::toNativeSeparators(m_target), f.errorString()));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Runs on every exit path, so a failed or interrupted backup leaves no part file behind and
    // the old target untouched.
    ~TPartFile()
    {
        if (!m_committed)
            QFile::remove(m_part);
    }
    const QString &Path() const { return m_part; }
    void Commit()
    {
        // An empty part means the writer produced nothing; failing here keeps the old backup
        // rather than replacing it with an empty file.
        if (QFileInfo(m_part).size() == 0)
            fail(QStringLiteral("备份文件是空的: %1").arg(QDir::toNativeSeparators(m_target)));
        // rename() replaces the old backup in one step.
        if (::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_target).constData()) != 0)
            fail(QStringLiteral("无法写入备份文件 %1: %2").arg(QDir::toNativeSeparators(m_target),
                                                               QString::fromLocal8Bit(strerror(errno))));
        // From here the destructor leaves the path alone, since it now names the target.
        m_committed = true;
    }

private:
    // Part files left beside their targets by runs that were killed (their
    // process, the number after ".part", no longer exists): of this target,
    // and of backups ("*.bak") of other days in the same folder.
    void removeLeftovers() const
    {
        const QFileInfo target(m_target);
        const QDir dir = target.absoluteDir();
        // Group 1 is the file the part belongs to, group 2 the process id that wrote it.
        static const QRegularExpression part(QStringLiteral("^(.+)\\.part(\\d+)$"));
        for (const QString &name : dir.entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden)) {
            const QRegularExpressionMatch m = part.match(name);
            if (!m.hasMatch())
                continue;
            const QString of = m.captured(1);
            // Only parts of this target or of some "*.bak" file are considered; other part-named
            // files in the folder are left alone.
            if (of != target.fileName() && !of.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
                continue;
            bool ok = false;
            const qint64 pid = m.captured(2).toLongLong(&ok);
            // Unparsable, non-positive or out-of-range ids and this process's own id are skipped;
            // the range check keeps the cast to pid_t from wrapping.
            if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() || pid > std::numeric_limits<pid_t>::max())
                continue;
            // kill with signal 0 only probes: ESRCH means no such process, so the part is
            // orphaned; any other error, such as EPERM for another user's live process, keeps the
            // file.
            if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QFile::remove(dir.filePath(name));
        }
    }

    QString m_target;
    QString m_part;
    bool m_committed = false;
};

// ---- SQLite -------------------------------------------------------------------

sqlite3 *liveHandle()
{
    // The Qt SQLite driver exposes its connection as a QVariant of type "sqlite3*"; with another
    // driver or no handle the name does not match and the call fails.
    const QVariant h = gDatabase->Connection().driver()->handle();
    sqlite3 *db = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data())
                                                                          : nullptr;
    if (!db)
        fail(QStringLiteral("数据库没有连接."));
    return db;
}

QString sqliteError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Copies the whole database from one connection into another, in one step
// (the destination is locked meanwhile).
void copyDatabase(sqlite3 *from, sqlite3 *to, const QString &what)
{
    // Both ends use their "main" database, so the destination's content is replaced by the
    // source's.
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        fail(QStringLiteral("%1失败: %2").arg(what, sqliteError(to)));
    // -1 copies every page in one step; finish is always called to free the backup object, and the
    // step's error is reported in preference to finish's.
    const int stepped = sqlite3_backup_step(b, -1);
    const int finished = sqlite3_backup_finish(b);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        fail(QStringLiteral("%1失败: %2").arg(what, QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished))));
}

// Closes the handle when it leaves scope; sqlite3_open_v2 usually returns a handle even when
// opening fails, so that one is closed too, and a null handle is harmless to sqlite3_close_v2.
struct TSqliteFile {
    sqlite3 *db = nullptr;
    ~TSqliteFile() { sqlite3_close_v2(db); }
};

void backupSqlite(const QString &file)
{
    TPartFile part(file);
    TSqliteFile target;
    // The part file already exists but is empty, which SQLite opens as a new database.
    if (sqlite3_open_v2(QFile::encodeName(part.Path()).constData(), &target.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("无法写入备份文件 %1: %2").arg(QDir::toNativeSeparators(file), sqliteError(target.db)));
    copyDatabase(liveHandle(), target.db, QStringLiteral("备份"));
    // A backup is one self-contained file, without a log beside it.
    sqlite3_exec(target.db, "pragma journal_mode = delete", nullptr, nullptr, nullptr);
    // Closed before Commit so the file is complete when it is renamed; clearing the pointer keeps
    // the destructor from closing it a second time.
    sqlite3_close_v2(target.db);
    target.db = nullptr;
    part.Commit();
}

// The file is a database of this system that passes the integrity check.
void checkSqliteBackup(const QString &file, TSqliteFile &source)
{
    const QString shown = QDir::toNativeSeparators(file);
    QFile f(file);
    // The first 16 bytes must be the SQLite header text, so a file of another kind is refused
    // before SQLite opens it.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        fail(QStringLiteral("%1 不是本系统的备份文件.").arg(shown));
    f.close();
    // The handle goes into the caller's object, so it stays open read-only for restoreSqlite to
    // copy from and closes when that object goes.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QStringLiteral("无法打开备份文件 %1: %2").arg(shown, sqliteError(source.db)));
    sqlite3_stmt *st = nullptr;
    QString integrity;
    // Each result row of integrity_check is one finding; an intact file gives the single row "ok",
    // and a failed prepare leaves the text empty, which is refused as well.
    if (sqlite3_prepare_v2(source.db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            integrity += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (integrity != QLatin1String("ok"))
        fail(QStringLiteral("备份文件 %1 已损坏,不能恢复.").arg(shown));
    QStringList missing;
    // Each required table is looked up case-insensitively by name; only the first missing one is
    // named in the message.
    for (const TableDef &t : FixedTables()) {
        if (CreatedWhenMissing(t.name))
            continue;   // an older backup gets it when it is opened
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(source.db, "select 1 from sqlite_master where type='table' and lower(name)=lower(?)", -1, &q,
                           nullptr);
        const QByteArray name = t.name.toUtf8();
        sqlite3_bind_text(q, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(q) != SQLITE_ROW)
            missing << t.name;
        sqlite3_finalize(q);
    }
    if (!missing.isEmpty())
        fail(QStringLiteral("%1 不是本系统的备份文件(缺少数据表 %2).").arg(shown, missing.first()));
}

void restoreSqlite(const QString &file)
{
    if (gDatabase->TransactionDepth() > 0)
        fail(QStringLiteral("正在保存数据,不能恢复."));
    TSqliteFile source;
    checkSqliteBackup(file, source);
    // The database as it was, in case the backup turns out to be the wrong one.
    const QString current = gDatabase->DataSource();
    // The live database is first saved beside itself under the data source path plus
    // ".before-restore", replacing any copy from an earlier restore and finished before the live
    // database is touched.
    const QString keep = current + QStringLiteral(".before-restore");
    backupSqlite(keep);
    gDatabase->SetConnected(false);
    gDatabase->SetConnected(true);   // no statement of ours holds the database now
    // Copies into the live connection's database; the read-only source closes when this function
    // returns.
    copyDatabase(source.db, liveHandle(), QStringLiteral("恢复"));
}

// ---- PostgreSQL ---------------------------------------------------------------

QString clientProgram(const QString &name)
{
    // PATH first; otherwise the versioned folders under /usr/lib/postgresql are tried in
    // descending name order, e.g. "16" before "15", and the first executable found is used.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        // Debian keeps the versioned client programs here.
        const QStringList dirs = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                                        QDir::Name | QDir::Reversed);
        for (const QString &d : dirs) {
            const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(d, name);
            if (QFileInfo(candidate).isExecutable()) {
                path = candidate;
                break;
            }
        }
    }
    if (path.isEmpty())
        fail(QStringLiteral("找不到 PostgreSQL 的程序 %1 (软件包 postgresql-client).").arg(name));
    return path;
}

// The connection as arguments and environment: the password travels in the
// environment of the child only, never on its command line.
QStringList connectionArgs()
{
    // --no-password makes the client fail instead of waiting for a typed password; empty settings
    // are left out so the client's own defaults apply.
    QStringList args{QStringLiteral("--no-password")};
    // For the server the data source holds the host.
    const QString host = gDatabase->DataSource();
    if (!host.isEmpty())
        args << QStringLiteral("--host=") + host;
    const QString port = gDatabase->ConnectionValue(QStringLiteral("Port"));
    if (!port.isEmpty())
        args << QStringLiteral("--port=") + port;
    const QString user = gDatabase->ConnectionValue(QStringLiteral("User ID"));
    if (!user.isEmpty())
        args << QStringLiteral("--username=") + user;
    return args;
}

QString databaseName() { return gDatabase->ConnectionValue(QStringLiteral("Initial Catalog")); }

// A client program ends with this program, however it ends (a killed
// backup must not leave pg_dump writing, a killed restore no psql holding
// its transaction).
void dieWithProgram(QProcess &p)
{
    // The modifier runs in the child before exec and asks the kernel to send it SIGKILL when its
    // parent dies.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QProcessEnvironment clientEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password and a 10-second connect timeout are added to a copy of this process's
    // environment.
    env.insert(QStringLiteral("PGPASSWORD"), gDatabase->ConnectionValue(QStringLiteral("Password")));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return env;
}

void runClient(QProcess &p, const QString &what)
{
    // The child gets 10 seconds to start.
    if (!p.waitForStarted(10000))
        fail(QStringLiteral("%1失败: 无法启动 %2").arg(what, p.program()));
    // Closing the write channel gives the child end-of-input at once.
    p.closeWriteChannel();
    // The wait for the end is unbounded; a crash or nonzero exit fails with the child's trimmed
    // error output, or Qt's error text when it printed none.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        fail(QStringLiteral("%1失败: %2").arg(what, err.isEmpty() ? p.errorString() : err));
    }
}

void backupServer(const QString &file)
{
    TPartFile part(file);
    QProcess dump;
    dieWithProgram(dump);
    dump.setProcessEnvironment(clientEnvironment());
    // pg_dump writes the custom-format archive straight into the part file, without owner or
    // privilege statements.
    dump.start(clientProgram(QStringLiteral("pg_dump")),
               connectionArgs() << QStringLiteral("--format=custom") << QStringLiteral("--no-owner")
                                << QStringLiteral("--no-privileges") << (QStringLiteral("--file=") + part.Path())
                                << (QStringLiteral("--dbname=") + databaseName()));
    runClient(dump, QStringLiteral("备份"));
    part.Commit();
}

void restoreServer(const QString &file)
{
    if (gDatabase->TransactionDepth() > 0)
        fail(QStringLiteral("正在保存数据,不能恢复."));
    const QString shown = QDir::toNativeSeparators(file);
    QFile f(file);
    // A custom-format archive starts with "PGDMP"; anything else is refused before any client
    // program runs.
    if (!f.open(QIODevice::ReadOnly) || f.read(5) != QByteArray("PGDMP"))
        fail(QStringLiteral("%1 不是本系统的备份文件.").arg(shown));
    f.close();
    const QString pgRestore = clientProgram(QStringLiteral("pg_restore"));
    // The archive must list our tables before anything is touched.
    QProcess list;
    dieWithProgram(list);
    list.setProcessEnvironment(clientEnvironment());
    // --list only prints the archive's table of contents; no database is touched.
    list.start(pgRestore, {QStringLiteral("--list"), file});
    try {
        runClient(list, QStringLiteral("恢复"));
    } catch (const EError &e) {
        // The client's error is kept, appended below the not-a-backup message.
        fail(QStringLiteral("%1 不是本系统的备份文件或已损坏.\r\n%2").arg(shown, e.text()));
    }
    const QString contents = QString::fromUtf8(list.readAllStandardOutput());
    // Each of these three tables must appear as a " TABLE public <name> " entry of the listing.
    for (const QString &table : {QStringLiteral("operator"), QStringLiteral("employee"), QStringLiteral("department")}) {
        if (!contents.contains(QStringLiteral(" TABLE public %1 ").arg(table)))
            fail(QStringLiteral("%1 不是本系统的备份文件(缺少数据表 %2).").arg(shown, table));
    }
    // The archive as statements, streamed from pg_restore into psql within
    // one transaction after the schema was emptied; it is committed only
    // when pg_restore has written the whole archive, so a failure or an
    // interruption anywhere leaves the database as it was.  No copy of the
    // data is written anywhere.
    gDatabase->SetConnected(false);
    // The connection stays closed for the whole stream and is reopened on every way out: by the
    // catch below on failure, by the last line on success.
    try {
        QProcess psql;
        dieWithProgram(psql);
        psql.setProcessEnvironment(clientEnvironment());
        // psql's output is discarded so it cannot block on a full pipe; its error output is kept
        // for the message.
        psql.setStandardOutputFile(QProcess::nullDevice());
        psql.start(clientProgram(QStringLiteral("psql")),
                   connectionArgs() << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet")
                                    << QStringLiteral("--set=ON_ERROR_STOP=1")
                                    << (QStringLiteral("--dbname=") + databaseName()));
        if (!psql.waitForStarted(10000))
            fail(QStringLiteral("恢复失败: 无法启动 %1").arg(psql.program()));
        // The transaction opens before the schema is dropped, so the drop is undone with
        // everything else when no commit follows.
        psql.write("begin;\ndrop schema public cascade;\ncreate schema public;\n");
        QProcess script;
        dieWithProgram(script);
        script.setProcessEnvironment(clientEnvironment());
        // --file=- makes pg_restore print the archive as SQL on its standard output instead of
        // applying it.
        script.start(pgRestore, {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file=-"), file});
        if (!script.waitForStarted(10000))
            fail(QStringLiteral("恢复失败: 无法启动 %1").arg(pgRestore));
        // 1 << 18 = 262144 bytes: reading from pg_restore pauses while more than this still waits
        // to reach psql, which bounds memory when psql is the slower side.
        constexpr qint64 kBuffered = 1 << 18;
        for (;;) {
            // Waits at most 200 ms for output, so the loop also notices a stopped psql or a
            // finished pg_restore.
            const bool more = script.bytesAvailable() > 0 || script.waitForReadyRead(200);
            if (more)
                psql.write(script.readAllStandardOutput());
            while (psql.bytesToWrite() > kBuffered && psql.state() == QProcess::Running)
                psql.waitForBytesWritten(200);
            if (psql.state() != QProcess::Running) {
                // psql stopped at an error (its message follows): nobody
                // reads pg_restore any more.
                script.kill();
                break;
            }
            // The loop ends only when no output came and pg_restore has exited.
            if (!more && script.state() == QProcess::NotRunning)
                break;
        }
        script.waitForFinished(-1);
        // True only for a normal exit with code 0; a killed or failed pg_restore never leads to a
        // commit.
        const bool whole = script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
        if (psql.state() == QProcess::Running) {
            // Output left unread after the loop is still sent, before the commit.
            psql.write(script.readAllStandardOutput());
            if (whole)
                psql.write("commit;\n");
        }
        // Without the commit psql ends with the transaction open, which the
        // server rolls back.
        psql.closeWriteChannel();
        psql.waitForFinished(-1);
        // psql's failure is reported first, since its stop is what had pg_restore killed in the
        // loop.
        if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
            const QString err = QString::fromLocal8Bit(psql.readAllStandardError()).trimmed();
            fail(QStringLiteral("恢复失败: %1").arg(err.isEmpty() ? psql.errorString() : err));
        }
        // psql can end cleanly without a commit; then pg_restore's own error is the reason given.
        if (!whole) {
            const QString err = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
            fail(QStringLiteral("恢复失败: %1").arg(err.isEmpty() ? script.errorString() : err));
        }
    } catch (...) {
        // Reconnects before passing the error on, so a failed restore leaves the program connected
        // to the unchanged database.
        gDatabase->SetConnected(true);
        throw;
    }
    gDatabase->SetConnected(true);
}

} // namespace

// ---- plan -------------------------------------------------------------------

RBackupPlan ReadPlan()
{
    // Only the first row of [backup] is read; with no row the plan keeps its default values.
    TRecordSet rs;
    rs.Open(QStringLiteral("select * from [backup]"));
    RBackupPlan plan;
    if (!rs.Eof()) {
        plan.TypeId = rs.FieldByName(QStringLiteral("TypeId"))->AsInteger();
        plan.BackDir = rs.FieldByName(QStringLiteral("BackDir"))->AsString();
    }
    return plan;
}

void SavePlan(RBackupPlan plan)
{
    // The folder is stored trimmed and ending in "/", so AutoBackupFile can append the file name
    // directly.
    plan.BackDir = withSlash(plan.BackDir.trimmed());
    const TDBParameters params{DBParam(QStringLiteral("TypeId"), plan.TypeId),
                               DBParam(QStringLiteral("BackDir"), plan.BackDir)};
    // Update first; when it touched no row the table is empty and the plan is inserted.
    if (gDatabase->ExecSQL(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"), params) == 0)
        gDatabase->ExecSQL(QStringLiteral("insert into [backup](TypeId, BackDir) values(:TypeId, :BackDir)"), params);
}

QString AutoBackupFile(const RBackupPlan &plan, const QDate &day)
{
    // "bak" plus the day as yyyyMMdd plus ".bak" in the plan's folder, so each day has one name
    // and a second backup on the same day replaces the first.
    return QStringLiteral("%1bak%2.bak").arg(withSlash(plan.BackDir), day.toString(QStringLiteral("yyyyMMdd")));
}

bool Due(const RBackupPlan &plan, const QDate &day)
{
    // Any other plan type is never due.
    switch (plan.TypeId) {
    case RBackupPlan::EveryExit: return true;
    case RBackupPlan::Mondays: return day.dayOfWeek() == Qt::Monday;
    case RBackupPlan::FirstOfMonth: return day.day() == 1;
    default: return false;
    }
}

// ---- backup and restore ---------------------------------------------------------

void BackupTo(const QString &file)
{
    // Blank names are refused; the database kind chooses pg_dump or the SQLite copy.
    if (file.trimmed().isEmpty())
        fail(QStringLiteral("没有指定备份文件."));
    if (gDatabase->IsSqlServer())
        backupServer(file);
    else
        backupSqlite(file);
}

namespace {
// The columns of a history row that travel over a restore (all but the key).
const QStringList &historyColumns()
{
    // The same order serves the spool's writing and reading and the insert's columns and parameter
    // names; Id is left out, so inserted rows get no key from the spool.
    static const QStringList columns{QStringLiteral("ChangedAt"), QStringLiteral("LoginId"), QStringLiteral("Workstation"),
                                     QStringLiteral("Action"), QStringLiteral("TableName"), QStringLiteral("RecordKey"),
                                     QStringLiteral("EmpId"), QStringLiteral("FieldName"), QStringLiteral("OldValue"),
                                     QStringLiteral("NewValue"), QStringLiteral("MonthText")};
    return columns;
}

// The history as it stood before a restore, kept in a temporary file: read
// from the database and written back a chunk of rows at a time, so that a
// long history is never held in memory whole.
class THistorySpool {
public:
    // Rows fetched per query while spooling.
    static constexpr int kChunk = 1000;

    void Take()
    {
        // QTemporaryFile gives a unique file that is deleted when the spool is destroyed.
        if (!m_file.open())
            fail(QStringLiteral("无法建立临时文件, 没有恢复: %1").arg(m_file.errorString()));
        QDataStream out(&m_file);
        // Paged by key: each query takes the next kChunk rows with Id above the last one seen,
        // never an offset.
        const QString select = QStringLiteral("select Id, %1 from changelog where Id>:After order by Id limit %2")
                                   .arg(historyColumns().join(QStringLiteral(", ")))
                                   .arg(kChunk);
        // The lowest int, so the first page starts at the smallest key.
        QVariant after = std::numeric_limits<int>::min();
        // Stops after the first page shorter than kChunk: 2500 rows give pages of 1000, 1000 and
        // 500; exactly 2000 rows need a third, empty query.
        for (int read = kChunk; read == kChunk;) {
            read = 0;
            QSqlQuery q = gDatabase->RunQuery(select, {DBParam(QStringLiteral("After"), after)});
            while (q.next()) {
                after = q.value(0);
                // Each record is the Id as an int followed by the 11 column values as QVariants,
                // the layout ForEach reads back.
                out << q.value(0).toInt();
                for (int c = 1; c <= historyColumns().size(); ++c)
                    out << q.value(c);
                ++read;
            }
            // The query is released before the next page is asked for.
            q.finish();
            m_rows += read;
        }
        // Stream and flush errors are checked once at the end; a failure stops RestoreFrom before
        // the database is touched.
        if (out.status() != QDataStream::Ok || !m_file.flush())
            fail(QStringLiteral("无法写入临时文件, 没有恢复: %1").arg(m_file.errorString()));
    }

    // fn(id, values) for every row taken, in key order.
    template <typename Fn>
    void ForEach(Fn &&fn)
    {
        // Reads exactly the counted records from the start of the file; a stream error in any
        // record stops the walk.
        m_file.seek(0);
        QDataStream in(&m_file);
        QVariantList values;
        for (qint64 i = 0; i < m_rows; ++i) {
            int id = 0;
            in >> id;
            values.clear();
            for (int c = 0; c < historyColumns().size(); ++c) {
                QVariant v;
                in >> v;
                values << v;
            }
            if (in.status() != QDataStream::Ok)
                fail(QStringLiteral("无法读取临时文件中的修改记录."));
            fn(id, values);
        }
    }

    qint64 Rows() const { return m_rows; }

private:
    QTemporaryFile m_file;
    qint64 m_rows = 0;
};

// The history written after the backup was made (the rows past the
// backup's last one) is added to the restored history, then the restore
// itself.
void carryHistoryOver(THistorySpool &before, const QString &file, const QString &login)
{
    InTransaction([&] {
        // The highest key in the restored history; an empty changelog gives null, read as 0, so
        // every spooled row with a positive key is added.
        const int last = gDatabase->Scalar(QStringLiteral("select max(Id) from changelog")).toInt();
        QStringList marks;
        for (const QString &c : historyColumns())
            marks << QLatin1Char(':') + c;
        const QString insert = QStringLiteral("insert into changelog(%1) values(%2)")
                                   .arg(historyColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        before.ForEach([&](int id, const QVariantList &values) {
            // Keys up to last are skipped: if the restored history ends at 500 and the spool
            // reaches 620, rows 501 to 620 are inserted.
            if (id <= last)
                return;
            TDBParameters params;
            for (int c = 0; c < historyColumns().size(); ++c)
                params << DBParam(historyColumns().at(c), values.at(c));
            gDatabase->ExecSQL(insert, params);
        });
        // The restore is recorded last, inside the same InTransaction call, under the login taken
        // before the restore.
        ChangeHistory::Record({ChangeHistory::kRestore, QString(), QString(), 0, QStringLiteral("备份文件"), QString(),
                               QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), QString()},
                              login);
    });
}
} // namespace

void RestoreFrom(const QString &file)
{
    // Checked first, so a wrong path fails before the history is spooled.
    if (!QFileInfo(file).isFile())
        fail(QStringLiteral("备份文件不存在: %1").arg(QDir::toNativeSeparators(file)));
    // Taken before anything changes, for the history entry written after the restore.
    const QString login = gOperator.LoginId;
    THistorySpool history;
    // The spool is filled from the current database before that database is replaced.
    history.Take();
    if (gDatabase->IsSqlServer())
        restoreServer(file);
    else
        restoreSqlite(file);
    // Opened again: a backup older than the history gets its table.
    gDatabase->SetConnected(false);
    gDatabase->SetConnected(true);
    // Runs on the reopened connection, so the changelog table is there even after restoring an
    // older backup.
    carryHistoryOver(history, file, login);
    // The caches are reloaded last, from the restored data with the carried history in place.
    ReloadCaches();
}

void ReloadCaches()
{
    gKeyValues.Close();
    gPickLists.Close();
    gFieldCaptions.Load(gKeyValues);
    gCompany.LoadCompany();
    gDepartments.Load();
    // The operator and their view rights are reloaded by login only when someone is logged in,
    // since the restored data may hold a different record for them.
    if (!gOperator.LoginId.isEmpty()) {
        const QString login = gOperator.LoginId;
        TOperator again;
        again.LoadOperator(login);
        gOperator = again;
        LoadViewRights(login);
    }
}

void AutoBackup()
{
    // Does nothing while suppressed or without a connection.
    if (gSuppressed || !gDatabase->Connected())
        return;
    // Errors are shown, not thrown, so the caller continues whether or not the backup was written.
    try {
        const RBackupPlan plan = ReadPlan();
        const QDate today = ClockToday();
        if (!Due(plan, today))
            return;
        // Without a folder the file name would be relative to the current folder, so the run is
        // skipped with a message instead.
        if (plan.BackDir.trimmed().isEmpty()) {
            ShowInfo(QStringLiteral("没有设置备份目录,本次没有自动备份.请在\"数据备份与恢复\"中设置备份目录."));
            return;
        }
        BackupTo(AutoBackupFile(plan, today));
    } catch (const EError &e) {
        ShowInfo(e.text());
    }
}

// Suppress(true) keeps AutoBackup idle until Suppress(false).
void Suppress(bool suppressed) { gSuppressed = suppressed; }

} // namespace Backup
