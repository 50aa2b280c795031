#pragma once
// Saving what one window changed over what other workstations stored since
// the window read its records.  A window that writes records back keeps the
// values as it read them; at the save every field is compared three ways:
// as read, as this window saves it, and as stored now.
//  - changed here only: written;
//  - changed elsewhere only: the stored value is taken over (nothing written);
//  - changed in both to different values: the clerk is asked, once for the
//    whole save, naming each record and field; "是" writes this window's
//    value, "否" takes the stored one.
// A record that is gone from the table is reported, never stored again.

#include "admin/ChangeHistory.h"
#include "data/DataClass.h"

#include <QHash>
#include <QList>
#include <functional>
#include <QString>
#include <QVariant>

namespace RowMerge {

struct TField {
    QString Column;    // the stored column
    QString Caption;   // the field as the question names it
    QVariant Read;     // as this window read it
    QVariant Mine;     // as this window saves it
    QVariant Stored;   // as stored now
    // How the question shows a value of the field (a name for a key);
    // the history's value text when empty.
    std::function<QString(const QVariant &)> Text = {};
    // Filled by Resolve.
    bool Write = false;      // store Mine
    bool TakeOver = false;   // the window takes Stored
};

struct TRecord {
    QString Name;   // how the question names the record ("张三的劳动合同")
    QList<TField> Fields;
    // The columns to write, in field order.
    QStringList Written() const;
};

// "a=:a, b=:b" for the fields to write, their values added to p.
QString Assignments(const TRecord &record, TDBParameters &p);

// Two values of one field alike: null, invalid and empty text alike,
// numbers by value, dates and times by their day and time.
bool Same(const QVariant &a, const QVariant &b);

// Decides every field of every record as above, asking at most once.
// Returns how many fields both sides changed.
int Resolve(QList<TRecord> &records);

// The question Resolve asks, for the given lines (at most ten shown).
QString QuestionText(const QStringList &lines);

// Reports that the record was deleted at another workstation since it was
// read: "<name>在您读取后已被其他工作站删除, 不能保存." in the information
// frame (ShowInfo).
void ReportDeleted(const QString &name);
QString DeletedText(const QString &name);

// Reports a save that kept meeting newer stored values.
void ReportBusy(const QString &name);

// The course of a merged save.
enum class TStep {
    Done,    // written (or nothing to write)
    Gone,    // the record is no longer stored
    Moved    // the stored values changed since they were merged: merge again
};
enum class TOutcome { Saved, Gone, Busy };

// True for a saved record; otherwise reports it (ReportDeleted naming
// goneName, or name when none is given; ReportBusy naming name) and false.
bool Saved(TOutcome outcome, const QString &name, const QString &goneName = QString());

// Runs a merged save.  prepare() reads the stored values and merges this
// window's changes over them (asking when needed); it returns Gone for a
// record no longer stored.  write() runs in a transaction: it locks the
// record (an update that changes nothing), reads the stored values again and
// returns Moved when they differ from those merged (the transaction is
// rolled back and the save starts over with the newer values), else writes
// and returns Done.  Busy after five rounds that kept meeting newer values.
template <typename Prepare, typename Write>
TOutcome Save(Prepare &&prepare, Write &&write)
{
    struct Undo {
        TStep step;
    };
    for (int round = 0; round < 5; ++round) {
        if (prepare() == TStep::Gone)
            return TOutcome::Gone;
        try {
            InTransaction([&] {
                const TStep step = write();
                if (step != TStep::Done)
                    throw Undo{step};
            });
            return TOutcome::Saved;
        } catch (const Undo &undo) {
            if (undo.step == TStep::Gone)
                return TOutcome::Gone;
        }
    }
    return TOutcome::Busy;
}

// One column of a row that SaveRow writes: how the record gives its value
// and takes the stored one.
template <class R>
struct TColumn {
    QString Name;      // the stored column
    QString Caption;   // as the question names it (the column when empty)
    std::function<QVariant(const R &)> Get;
    std::function<void(R &, const QVariant &)> Set;
};

// One stored row as a merged save writes it.
template <class R>
struct TRow {
    QString Table;
    QString KeyColumn;
    QVariant Key;
    QString Name;   // the record in the question and the messages
    QList<TColumn<R>> Columns;
    // The fields' names in the change history (see TRowChange::SetCaptions).
    QHash<QString, QString> HistoryCaptions = {};
    // Runs in the save's transaction once the row is written, with the
    // record as it is stored now; throws to undo the whole save.
    std::function<void(const R &)> AfterWrite = {};
};

// The columns of the row as stored now (null for an empty value); false
// when the row is gone.
bool ReadRow(const QString &table, const QString &keyColumn, const QVariant &key, const QStringList &columns,
             QList<QVariant> &values);

// Writes what this window changed in r since it read the row (read) over
// what is stored now, as described at the top: only the columns changed
// here (or chosen by the clerk) are written, the row's history holds what
// was written, and on Saved the values taken over from the other
// workstations reach r.  Gone and Busy are left for the caller to report
// (Saved()).
template <class R>
TOutcome SaveRow(const TRow<R> &row, R &r, const R &read)
{
    QStringList names;
    for (const TColumn<R> &c : row.Columns)
        names << c.Name;
    QList<QVariant> stored;
    TRecord rec;
    R merged = r;
    const TOutcome outcome = Save(
        [&] {
            if (!ReadRow(row.Table, row.KeyColumn, row.Key, names, stored))
                return TStep::Gone;
            QList<TRecord> recs(1);
            recs[0].Name = row.Name;
            for (qsizetype i = 0; i < row.Columns.size(); ++i) {
                const TColumn<R> &c = row.Columns.at(i);
                recs[0].Fields << TField{c.Name, c.Caption.isEmpty() ? c.Name : c.Caption, c.Get(read), c.Get(r),
                                         stored.at(i)};
            }
            Resolve(recs);
            rec = recs.at(0);
            merged = r;
            for (qsizetype i = 0; i < row.Columns.size(); ++i) {
                if (rec.Fields.at(i).TakeOver)
                    row.Columns.at(i).Set(merged, stored.at(i));
            }
            return TStep::Done;
        },
        [&] {
            // The row locked for the rest of the transaction, then read
            // again: what was merged must still be what is stored.
            const TDBParameters key{DBParam(QStringLiteral("MergeKey"), row.Key)};
            if (gDatabase->ExecSQL(QStringLiteral("update %1 set %2=%2 where %2=:MergeKey").arg(row.Table, row.KeyColumn), key)
                != 1)
                return TStep::Gone;
            QList<QVariant> now;
            if (!ReadRow(row.Table, row.KeyColumn, row.Key, names, now))
                return TStep::Gone;
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (!Same(now.at(i), stored.at(i)))
                    return TStep::Moved;
            }
            ChangeHistory::TRowChange change(row.Table, row.KeyColumn, row.Key);
            change.SetCaptions(row.HistoryCaptions);
            TDBParameters p;
            const QString sets = Assignments(rec, p);
            if (!sets.isEmpty()
                && gDatabase->ExecSQL(QStringLiteral("update %1 set %2 where %3=:MergeKey").arg(row.Table, sets, row.KeyColumn),
                                      p << key.first())
                       != 1)
                return TStep::Gone;
            if (row.AfterWrite)
                row.AfterWrite(merged);
            change.Record();
            return TStep::Done;
        });
    if (outcome == TOutcome::Saved)
        r = merged;
    return outcome;
}

} // namespace RowMerge
