#pragma once
// Backup and restore of the whole database, and the automatic backup at
// exit by the plan stored in the table "backup".
//
// SQLite: a backup is made with the engine's online backup (a consistent
// copy while the program stays connected, also in WAL mode); a restore
// checks the file first (an SQLite database holding our fixed tables that
// passes an integrity check), keeps a copy of the current database beside
// it, and copies the backup into the open database in one step.
// PostgreSQL: pg_dump and pg_restore of the server's client programs, run
// with an argument list (no shell); the password reaches them through the
// environment only.  A restore checks the archive first, then replaces the
// whole schema in one transaction: tables made after the backup are gone,
// and a failing restore leaves every row as it was.
//
// Every backup file is written beside its target and moved into place when
// complete, readable by its owner only.  After a restore every run-long
// cache (settings, captions, company, departments, view rights, the
// operator) is read again, so new queries see the restored data.

#include <QDate>
#include <QString>

struct RBackupPlan {
    enum Type { None = 0, EveryExit = 1, Mondays = 2, FirstOfMonth = 3 };
    int TypeId = None;
    QString BackDir;   // ends in "/" when saved
};

namespace Backup {

RBackupPlan ReadPlan();
// Stores the plan; a directory without a trailing "/" gets one.
void SavePlan(RBackupPlan plan);
// The file of the automatic backup of a day: "<BackDir>bak<yyyymmdd>.bak".
QString AutoBackupFile(const RBackupPlan &plan, const QDate &day);
// Whether the plan wants a backup on that day.
bool Due(const RBackupPlan &plan, const QDate &day);

// Writes a backup of the open database into the file (replacing it).
// Throws EError with the reason; an existing file is replaced only by a
// complete backup.
void BackupTo(const QString &file);
// Replaces the open database with the backup in the file.  Throws EError;
// on any failure the database is left as it was.
void RestoreFrom(const QString &file);

// At exit: the day's backup when the plan says so.  A failure is shown with
// ShowInfo and the exit goes on.  An empty backup directory skips the
// backup with a message.  Suppress() keeps the next AutoBackup from
// running (after the data was cleared: today's backup must not be
// replaced by an empty database).
void AutoBackup();
void Suppress(bool suppressed);

// Run-long caches are read again (after a restore).
void ReloadCaches();

}
