/*
 * Builds the fixed tables and seed rows of a new database, and creates a SQLite database file
 * holding them. CreateSQLiteFile makes a ".new" file beside the target with owner-only
 * permissions. It opens a TDatabase on that file without the fixed-table check, switches the
 * journal to delete mode and calls CreateFixedTables. It then closes the session, removes stale
 * companion files of the target and renames the new file into place. CreateFixedTables refuses a
 * database that already holds a fixed table, then runs each table's DDL and inserts each seed row
 * inside one transaction, rolled back on any exception. The target name only ever appears through
 * the final rename.
 */
#include "data/DatabaseCreator.h"

#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace DatabaseCreator {

namespace {
// The files SQLite keeps beside a database.
QStringList companionsOf(const QString &path)
{
    // The write-ahead log, its shared-memory index and the rollback journal: for "hr.db" these are
    // "hr.db-wal", "hr.db-shm" and "hr.db-journal".
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

void removeWithCompanions(const QString &path)
{
    // QFile::remove just returns false for a missing file, so this works whether or not any of the
    // files exist.
    QFile::remove(path);
    for (const QString &f : companionsOf(path))
        QFile::remove(f);
}
} // namespace

QString SQLiteConnectionString(const QString &path)
{
    return TConnectionString::Build({{QStringLiteral("Provider"), QStringLiteral("SQLite")},
                                     {QStringLiteral("Data Source"), path}});
}

void CreateFixedTables(TDatabase &db)
{
    // Names are lower-cased on both sides, so the check ignores case.
    QSet<QString> present;
    for (const QString &t : db.TableNames())
        present.insert(t.toLower());
    // Every table is checked before anything is written, so a refusal leaves the database
    // untouched.
    for (const TableDef &t : FixedTables()) {
        if (present.contains(t.name.toLower()))
            throw EError(QStringLiteral("数据库中已经有本系统的数据表(%1),不能再次建立.").arg(t.name));
    }
    const TDialect &dialect = db.Dialect();
    db.BeginTrans();
    try {
        for (const TableDef &t : FixedTables()) {
            // The list holds the create-table statement first and then its indexes, so they run in
            // that order.
            for (const QString &sql : dialect.createTableSql(t))
                db.Execute(sql);
        }
        for (const SeedRow &row : SeedRows()) {
            QStringList columns, markers;
            TDBParameters params;
            // Columns are quoted by the dialect, but markers use the raw name: columns A and B on
            // PostgreSQL give insert into "t" ("a", "b") values (:A, :B).
            for (const auto &[column, value] : row.values) {
                columns << dialect.quoteIdentifier(column);
                markers << QLatin1Char(':') + column;
                params << DBParam(column, value);
            }
            db.ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(dialect.quoteIdentifier(row.table), columns.join(QStringLiteral(", ")),
                                markers.join(QStringLiteral(", "))),
                       params);
        }
        db.CommitTrans();
    } catch (...) {
        // Undoes the outer level before rethrowing, so the caller sees the original error with
        // nothing committed.
        db.RollbackTrans();
        throw;
    }
}

void CreateSQLiteFile(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists())
        throw EError(QStringLiteral("数据库文件已经存在: %1").arg(path));
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(target.absolutePath()))
        throw EError(QStringLiteral("无法建立目录: %1").arg(target.absolutePath()));
    // The temporary file sits in the target's directory, so the final rename never crosses
    // filesystems.
    const QString temp = target.absoluteFilePath() + QStringLiteral(".new");
    // Clears what an earlier failed attempt left, including its logs, so nothing is replayed into
    // the new file.
    removeWithCompanions(temp);
    {
        // Salaries and password hashes: readable by the owner only.  SQLite
        // gives its journal and log files the mode of the database file.
        QFile f(temp);
        // Creating the empty file here sets its mode before SQLite writes anything; the QFile
        // closes at the end of the block.
        if (!f.open(QIODevice::WriteOnly))
            throw EError(QStringLiteral("无法建立数据库文件 %1: %2").arg(temp, f.errorString()));
        if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw EError(QStringLiteral("无法设置数据库文件的权限 %1: %2").arg(temp, f.errorString()));
    }
    try {
        TDatabase db;
        // The fixed tables do not exist yet, so the check that requires them is switched off.
        db.Open(SQLiteConnectionString(temp), false);
        // The finished file must not depend on a write-ahead log beside it.
        db.Execute(QStringLiteral("pragma journal_mode = delete"));
        CreateFixedTables(db);
        // Closed before the rename so that no session still holds the file.
        db.Close();
    } catch (...) {
        removeWithCompanions(temp);
        throw;
    }
    // A log left beside a deleted database of the same name would be replayed
    // into the new one on its first open.
    const QStringList stale = companionsOf(target.absoluteFilePath());
    for (const QString &f : stale) {
        // A missing companion is fine; one that cannot be deleted stops the build before the
        // rename.
        if (QFile::exists(f) && !QFile::remove(f)) {
            QFile::remove(temp);
            throw EError(QStringLiteral("无法删除旧的数据库日志文件: %1").arg(f));
        }
    }
    // QFile::rename does not overwrite, so a file that appears at the target meanwhile makes this
    // fail instead of being replaced.
    if (!QFile::rename(temp, target.absoluteFilePath())) {
        QFile::remove(temp);
        throw EError(QStringLiteral("无法建立数据库文件: %1").arg(path));
    }
}

} // namespace DatabaseCreator
