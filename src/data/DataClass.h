#pragma once
// Conventions shared by the data classes: new keys as the largest key plus
// one, success as exactly one row affected, and fetching the neighbour of a
// record for the editors' previous and next buttons.

#include "data/Database.h"
#include "data/RecordSet.h"

// Inside a transaction: no other workstation reads new keys of the table
// (NextKey) until this transaction ends.  Outside one it does nothing.  Call
// it first when more than the key is derived from the table's rows (the next
// department code).
void LockKeys(const QString &table);

// One more than the largest value of the key column (1 for an empty table).
// Inside a transaction the table's keys are locked first (LockKeys), so two
// workstations never read the same key.
int NextKey(const QString &table, const QString &keyColumn = QStringLiteral("Id"));

// Runs an INSERT whose key parameter (named like the key column unless
// keyParam says otherwise) receives a new key: the statement itself takes
// the largest key plus one (and returns it), with the table's keys locked
// for the transaction, so two workstations never take the same key.
// Inside a transaction it is one statement of the current level (a failure
// undoes that level, like any statement); alone it runs in a transaction
// of its own.  A violation of another unique column fails with
// "保存失败, 已经存在相同的记录." (EError).  Returns the number of rows
// inserted (1); the key used is written to *newKey.
int InsertWithNewKey(const QString &table, const QString &keyColumn, const QString &insertSql,
                     const TDBParameters &params, int *newKey, const QString &keyParam = QString());

// Directions of Fetch.
enum FetchDirection { FetchThis = 0, FetchNext = 1, FetchPrior = 2 };

// Opens the one-row statement of a data class on the record set: the "%s"
// of selectWithPlaceholder receives the condition on the key expression
// (equal, greater ascending, or less descending) and the statement is cut to
// its first row.  True when a row with a key greater than 0 was found.
bool FetchRow(TSqlDataSet &set, const QString &selectWithPlaceholder, const QString &keyExpr,
              const QString &keyField, int key, int direction);

// Runs fn inside a transaction: committed when fn returns, rolled back when
// it throws (and the error passed on).
template <typename Fn>
auto InTransaction(Fn &&fn) -> decltype(fn())
{
    gDatabase->BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            gDatabase->CommitTrans();
        } else {
            auto result = fn();
            gDatabase->CommitTrans();
            return result;
        }
    } catch (...) {
        gDatabase->RollbackTrans();
        throw;
    }
}
