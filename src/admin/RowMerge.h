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

#include "data/DataClass.h"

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

} // namespace RowMerge
