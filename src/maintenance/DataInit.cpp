/*
 * Empties the database for a fresh start inside InTransaction. First come the rows of every
 * account set's salary table, whose names are read from gz_account. Then go the employee-months
 * and the months, then the detail tables and, for Scope::All, the employee and department tables,
 * each by a plain delete in list order. The change history is not touched; it gets one entry
 * naming the scope and the tables that were emptied.
 */
#include "maintenance/DataInit.h"

#include "admin/ChangeHistory.h"
#include "data/DataClass.h"
#include "data/Database.h"
#include "payroll/GzAccounts.h"

#include <QSqlQuery>

namespace DataInit {

QStringList DetailTables()
{
    // The list order is the order in which Clear deletes these tables.
    return {QStringLiteral("gz_accountemp"), QStringLiteral("certificates"), QStringLiteral("tests"),
            QStringLiteral("Zpapply"),       QStringLiteral("Zpjobs"),       QStringLiteral("Trains"),
            QStringLiteral("TrainCourses"),  QStringLiteral("TrainOrgans"),  QStringLiteral("contracts"),
            QStringLiteral("postmove"),      QStringLiteral("rewards"),      QStringLiteral("vacation"),
            QStringLiteral("emptrials"),     QStringLiteral("benepaydl"),    QStringLiteral("benepay"),
            QStringLiteral("beneitems")};
}

QStringList EmployeeTables()
{
    // Family, work history and education belong to the employees and go
    // with them.
    return {QStringLiteral("empback"),      QStringLiteral("empjout"),   QStringLiteral("empjoin"),
            QStringLiteral("photo"),        QStringLiteral("empimages"), QStringLiteral("relationship"),
            QStringLiteral("workstory"),    QStringLiteral("education"), QStringLiteral("employee"),
            QStringLiteral("department")};
}

void Clear(Scope scope)
{
    InTransaction([&] {
        // Every salary sheet: the rows of each account set's table, the
        // employee-months, the sheets.
        QStringList salaryTables;
        // The table names come from data, and a table name cannot be bound as a parameter, so each
        // is passed to GzCheckTableName before it becomes part of the statement text.
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Acountable from gz_account order by Id"), {});
        while (q.next())
            salaryTables << q.value(0).toString();
        // The read is finished before any delete runs, so the select is not left open while the
        // tables change.
        q.finish();
        for (const QString &table : salaryTables) {
            GzCheckTableName(table);
            gDatabase->Execute(QStringLiteral("delete from %1").arg(table));
        }
        gDatabase->Execute(QStringLiteral("delete from gz_monthemp"));
        gDatabase->Execute(QStringLiteral("delete from gz_month"));
        QStringList tables = DetailTables();
        // With Scope::Details the employees, their own records and the departments stay.
        if (scope == Scope::All)
            tables += EmployeeTables();
        for (const QString &table : tables)
            gDatabase->Execute(QStringLiteral("delete from %1").arg(table));
        // The history stays, and keeps that it was cleared.
        ChangeHistory::Record({ChangeHistory::kClear, QString(), QString(), 0,
                               scope == Scope::All ? QStringLiteral("全部数据") : QStringLiteral("明细数据"), QString(),
                               tables.join(QStringLiteral(", ")), QString()});
    });
}

}
