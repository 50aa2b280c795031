#pragma once
// The change history: who changed which value of which record, when, from
// what to what.  The data classes record their changes here, inside the
// transaction of the change itself: a change rolled back leaves no history,
// and a history row that cannot be written undoes the change with it.
// Nothing in the program updates or deletes a history row.

#include "data/DataClass.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <vector>

namespace ChangeHistory {

// The kinds of change, as stored and shown.
inline const QString kAdd = QStringLiteral("新增");
inline const QString kEdit = QStringLiteral("修改");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kLock = QStringLiteral("锁定");
inline const QString kUnlock = QStringLiteral("解锁");
inline const QString kCheck = QStringLiteral("审核");
inline const QString kUncheck = QStringLiteral("反审");
inline const QString kImport = QStringLiteral("导入");
inline const QString kRestore = QStringLiteral("恢复");
inline const QString kClear = QStringLiteral("清理");
inline const QString kLogin = QStringLiteral("登录");
inline const QString kLoginFailed = QStringLiteral("登录失败");
// Every kind, in the order the history window offers them.
QStringList Kinds();

inline const QString kTable = QStringLiteral("changelog");

struct RChange {
    QString Action;       // one of the kinds above
    QString Table;        // the table of the record ("employee", "gz_accoutable3")
    QString Key;          // the record's key as text
    int EmpId = 0;        // the employee it concerns, 0 for none
    QString Field;        // the field (a caption where the table has one), empty for the record as a whole
    QString OldValue;
    QString NewValue;
    QString Month;        // the salary month as "yyyy-MM", empty for none
};

// Writes one history row with the database's "now", the logged-in
// operator's login name and this workstation's name.  Inside a transaction
// it is a statement of that transaction; a failure throws (EDbError).
void Record(const RChange &change);
// The same for an operator given by name (a failed login has nobody logged in).
void Record(const RChange &change, const QString &loginId);

// One "修改" row for each field whose value differs between before and after
// (pairs of field name and value; a field missing from before counts as
// empty).  Returns the number of rows written.
// The rows go to the batch into when one is given (its owner writes them),
// else in one statement before the call returns.
class TBatch;
using TFieldValues = QList<QPair<QString, QVariant>>;
int RecordFields(const QString &action, const QString &table, const QString &key, int empId,
                 const TFieldValues &before, const TFieldValues &after, const QString &month = QString(),
                 TBatch *into = nullptr);

// One stored row of a fixed table around a change: constructed before the
// change (it reads the row as stored, inside the transaction), Record()
// after it writes "新增" rows for a row that is new (every field with a
// value), "删除" rows for a row that is gone (every field that had one) and
// "修改" rows for the fields that differ.  A binary column (a picture) is
// recorded by its size, "(N 字节)", never by its bytes; a picture replaced
// by another of the same size still leaves its row.
class TRowChange {
public:
    // key may be 0 (or null) for a row about to be inserted: SetKey then
    // names the new row before Record.
    TRowChange(const QString &table, const QString &keyColumn, const QVariant &key, int empId = 0);
    void SetKey(const QVariant &key) { m_key = key; }
    void SetEmpId(int empId) { m_empId = empId; }
    // Field names as shown (lower-case column name -> caption); a column
    // without one is recorded under its name.
    void SetCaptions(const QHash<QString, QString> &captions) { m_captions = captions; }
    // Writes the rows (to the batch into when one is given, as
    // RecordFields); returns how many.
    int Record(const QString &month = QString(), TBatch *into = nullptr);

private:
    // The row's values; binary columns as their size, with a digest of
    // their bytes in *digests (by column name).
    TFieldValues read(QHash<QString, QByteArray> *digests) const;
    int recordInto(const QString &month, TBatch &batch);

    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    int m_empId;
    QHash<QString, QString> m_captions;
    TFieldValues m_before;
    QHash<QString, QByteArray> m_beforeDigests;
};

// A stored row named by table, key column and key.
struct RRowRef {
    QString Table;
    QString KeyColumn;
    QVariant Key;
    // The key of a row the change inserts: read once the change is done.
    const int *KeyAfter = nullptr;
    // The fields' names as shown (see TRowChange::SetCaptions).
    QHash<QString, QString> Captions = {};
};

// Records the changes of several rows in one statement.
void RecordAll(std::vector<TRowChange> &changes);

// Runs fn in a transaction and records what it changed in the given rows
// (TRowChange for each); the result of fn is passed on.
template <typename Fn>
auto Tracked(const QList<RRowRef> &rows, Fn &&fn) -> decltype(fn())
{
    return InTransaction([&] {
        std::vector<TRowChange> changes;
        changes.reserve(size_t(rows.size()));
        for (const RRowRef &r : rows) {
            changes.emplace_back(r.Table, r.KeyColumn, r.Key);
            changes.back().SetCaptions(r.Captions);
        }
        auto record = [&] {
            for (size_t i = 0; i < changes.size(); ++i) {
                if (const int *key = rows.at(qsizetype(i)).KeyAfter)
                    changes[i].SetKey(*key);
            }
            RecordAll(changes);
        };
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            record();
        } else {
            auto result = fn();
            record();
            return result;
        }
    });
}

// A value as the history shows it: NULL empty, dates "yyyy-MM-dd" (with the
// time when it has one), numbers without trailing zeros, flags "是"/"否".
QString ValueText(const QVariant &value);
QString MonthText(int year, int month);
// The name this workstation is recorded under.
QString Workstation();
// A text cut to its history column's size (a long value never fails the
// change it records).
QString Fitted(const QString &column, const QString &text);
// The history's columns as every insert names them, in this order.
inline const QString kColumns = QStringLiteral(
    "ChangedAt, LoginId, Workstation, Action, TableName, RecordKey, EmpId, FieldName, OldValue, NewValue, MonthText");

// Recording can be switched off for this process (measurements of the cost
// of the history); it is on unless switched off.
void SetEnabled(bool enabled);
bool Enabled();

}
