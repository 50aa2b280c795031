#pragma once
// Runs data tests on both engines.  A test class declares
//     void initTestCase_data() { TestDb::addEngines(); }
//     void init() { TestDb::openFresh(); }
// and every test function then runs once on SQLite and once on PostgreSQL,
// each time on a fresh database holding every fixed table and seed row.
//
// PostgreSQL comes from the environment (set by the test script):
// BROVAN_TEST_PG_HOST, BROVAN_TEST_PG_PORT, BROVAN_TEST_PG_USER,
// BROVAN_TEST_PG_PASSWORD.  Without it the PostgreSQL rows are skipped
// visibly, unless BROVAN_REQUIRE_PG=1, which makes them fail.

#include "data/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace TestDb {

void addEngines();
// The engine of the row openFresh opened last ("sqlite" or "postgresql").
QString engine();
bool isServer();
// Opens gDatabase on a fresh database for the current row's engine.
// withTables false leaves it empty (no fixed tables).  False when the row
// is skipped (PostgreSQL not configured): the caller returns at once, as
// nothing is open.
bool openFresh(bool withTables = true);
// A fresh SQLite database with every fixed table, for window tests that do
// not run per engine.
void openFreshSqlite();
// The connection string of the database openFresh made last.
QString connectionString();
// A connection string for PostgreSQL with the given database name.
QString pgConnectionString(const QString &database);
bool pgConfigured();
// A directory that lives as long as the test program.
QString tempDir();

}
