#pragma once
// Creates the fixed tables and the rows a new database starts with, on an
// empty database of either engine.

#include <QString>

class TDatabase;

namespace DatabaseCreator {

// Creates every fixed table and its seed rows in one transaction on the open
// session.  Refuses (EError) a database that already holds any fixed table.
void CreateFixedTables(TDatabase &db);

// Creates a new SQLite database file with every fixed table.  The file is
// built beside the target and renamed into place only when complete.
void CreateSQLiteFile(const QString &path);

// The connection string of a SQLite database file.
QString SQLiteConnectionString(const QString &path);

}
