#pragma once
// Emptying the database to start over: the detail records only, or all
// user data with the employees and departments.  One transaction: on any
// failure nothing is deleted.

#include <QStringList>

namespace DataInit {

enum class Scope { Details, All };

// The statements in their order, after the salary months (every month of
// every account set, whoever may see it) are gone.
QStringList DetailTables();
QStringList EmployeeTables();   // with Scope::All besides

// Deletes; throws the error of the failing statement after rolling back.
void Clear(Scope scope);

}
