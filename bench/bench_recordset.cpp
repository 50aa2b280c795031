// Record set load and Save against the plain driver, side by side in one run.
//
//   bench_recordset [rows]                 SQLite in a temporary directory
//   BROVAN_TEST_PG_PORT=... bench_recordset   also on that PostgreSQL server
//                                             (database brovan_bench, recreated)
//
// Prints ratios (ours / floor) and the cache's bytes per cell.

#include "BenchTools.h"

#include "data/ConnectionString.h"
#include "data/DataClass.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "data/RecordSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Used only by saveOurs; rowParams carries no Id, so the key column is left to InsertWithNewKey,
// which also reports the key it used.
const QString kInsert = QStringLiteral(
    "insert into tools (Id, Cata, Code, Name, Partno, Unitx, Price, QtyTotal, QtyFree, Notes) "
    "values (:Id, :Cata, :Code, :Name, :Partno, :Unitx, :Price, :QtyTotal, :QtyFree, :Notes)");

// The nine values of row i other than the key, in the column order of the insert statements,
// because fill and saveFloor bind them by position right after the Id. For i = 1234: Code T001234,
// Partno PN-8638, Price 12.5 + 34 = 46.5, QtyTotal 234, QtyFree 234.
TDBParameters rowParams(int i)
{
    return {DBParam("Cata", QStringLiteral("办公用品")), DBParam("Code", QStringLiteral("T%1").arg(i, 6, 10, QChar('0'))),
            DBParam("Name", QStringLiteral("物品名称%1").arg(i)), DBParam("Partno", QStringLiteral("PN-%1").arg(i * 7)),
            DBParam("Unitx", QStringLiteral("个")), DBParam("Price", 12.5 + i % 100),
            DBParam("QtyTotal", double(i % 1000)), DBParam("QtyFree", double(i % 500)),
            DBParam("Notes", QStringLiteral("备注文本 %1").arg(i))};
}

void fill(int rows)
{
    // Every fill insert runs inside one transaction, so setting up the table costs one commit
    // rather than one per row.
    gDatabase->BeginTrans();
    QSqlQuery q(gDatabase->Connection());
    q.prepare(QStringLiteral("insert into tools (Id, Cata, Code, Name, Partno, Unitx, Price, QtyTotal, QtyFree, Notes) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Keys run from 1 to rows, the same numbers handed to rowParams, so each row's key and values
    // agree.
    for (int i = 1; i <= rows; ++i) {
        q.addBindValue(i);
        for (const TDBParameter &p : rowParams(i))
            q.addBindValue(p.Value);
        q.exec();
    }
    gDatabase->CommitTrans();
}

double loadFloor()
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(gDatabase->Connection());
    // Forward only, so the driver need not keep rows already passed, and the floor is the bare
    // cost of stepping through the result.
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select * from tools"));
    const int n = q.record().count();
    qint64 touched = 0;
    // Every value of every row is fetched and the valid ones counted, so the driver cannot skip a
    // column the record set would read.
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            touched += q.value(i).isValid();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // The count gives the reading loop a result that is used; the time has already been taken, so
    // this print does not affect it.
    if (touched == 0)
        std::printf("(no rows)\n");
    return ms;
}

double loadRecordSet(qint64 *bytes, qint64 *cells)
{
    QElapsedTimer t;
    t.start();
    TRecordSet rs;
    // The clock covers only the open; the cache size and cell count below are read after the time
    // is taken.
    rs.Open(QStringLiteral("select * from tools"));
    const double ms = t.nsecsElapsed() / 1e6;
    *bytes = rs.DataSet()->CacheBytes();
    *cells = qint64(rs.RecordCount()) * rs.DataSet()->FieldCount();
    return ms;
}

double saveFloor(int rows, int offset)
{
    QElapsedTimer t;
    t.start();
    gDatabase->BeginTrans();
    QSqlQuery q(gDatabase->Connection());
    q.prepare(QStringLiteral("insert into tools (Id, Cata, Code, Name, Partno, Unitx, Price, QtyTotal, QtyFree, Notes) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        // The offset shifts the keys; run passes 0 after emptying the table, so the keys are again
        // 1 to rows and the values match fill's.
        q.addBindValue(offset + i);
        for (const TDBParameter &p : rowParams(i))
            q.addBindValue(p.Value);
        q.exec();
    }
    gDatabase->CommitTrans();
    return t.nsecsElapsed() / 1e6;
}

double saveOurs(int rows)
{
    QElapsedTimer t;
    t.start();
    gDatabase->BeginTrans();
    // The same rows as saveFloor inside one transaction, with one InsertWithNewKey call per row,
    // so the ratio compares only the cost of each insert.
    for (int i = 1; i <= rows; ++i) {
        // Receives the new key, which is not used further.
        int key = 0;
        InsertWithNewKey(QStringLiteral("tools"), QStringLiteral("Id"), kInsert, rowParams(i), &key);
    }
    gDatabase->CommitTrans();
    return t.nsecsElapsed() / 1e6;
}

void run(const QString &label, const QString &connection, bool create, int rows)
{
    // Only the SQLite run creates its file here; the server run opens the connection string that
    // main passes in.
    if (create)
        DatabaseCreator::CreateSQLiteFile(TConnectionString::Value(connection, "Data Source"));
    gDatabase->Open(connection);
    // Emptied before filling, so fill's keys from 1 to rows cannot clash with rows left by an
    // earlier run.
    gDatabase->ExecSQL(QStringLiteral("delete from tools"));
    fill(rows);
    // The first load of a process also pays for fresh memory pages; later
    // loads reuse the freed heap.  Both are reported.
    qint64 bytes = 0, cells = 0;
    const double coldFloor = loadFloor();
    const double coldOurs = loadRecordSet(&bytes, &cells);
    double floorMs = 0, oursMs = 0;
    // Five rounds alternate the driver load and the record set load so both meet the same heap;
    // bytes and cells keep the last load's figures.
    for (int i = 0; i < 5; ++i) {
        floorMs += loadFloor();
        oursMs += loadRecordSet(&bytes, &cells);
    }
    std::printf("%-10s load %d rows, first: driver %.1f ms, record set %.1f ms, ratio %.2f\n", qPrintable(label), rows,
                coldFloor, coldOurs, coldOurs / coldFloor);
    // The ratio of the two sums equals the ratio of the averages, because both are divided by the
    // same 5.
    std::printf("%-10s load %d rows, steady: driver %.1f ms, record set %.1f ms, ratio %.2f, %.1f bytes per cell\n",
                qPrintable(label), rows, floorMs / 5, oursMs / 5, oursMs / floorMs, double(bytes) / double(cells));

    // Both saves start from an empty table.  On PostgreSQL a deleted row
    // stays in the key index until vacuum can drop it, and each new key's
    // max() would step over all of them: emptied with truncate instead.
    const int saves = 10000;
    const QString empty = gDatabase->Dialect().isServer() ? QStringLiteral("truncate table tools") : QStringLiteral("delete from tools");
    gDatabase->ExecSQL(empty);
    const double rawMs = saveFloor(saves, 0);
    gDatabase->ExecSQL(empty);
    const double saveMs = saveOurs(saves);
    std::printf("%-10s save %d rows in one transaction: prepared insert %.1f ms, Save %.1f ms, ratio %.2f\n",
                qPrintable(label), saves, rawMs, saveMs, saveMs / rawMs);
    gDatabase->Close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives toInt's 0, so nothing is filled and loadFloor prints "(no
    // rows)".
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    run(QStringLiteral("SQLite"), DatabaseCreator::SQLiteConnectionString(dir.path() + "/bench.db"), true, rows);
    // An empty string from FreshPgDatabase skips the PostgreSQL run, and only SQLite is reported.
    const QString server = FreshPgDatabase(QStringLiteral("brovan_bench"));
    if (!server.isEmpty())
        run(QStringLiteral("PostgreSQL"), server, false, rows);
    return 0;
}
