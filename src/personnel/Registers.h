#pragma once
// The common shape of the personnel registers (contracts, rewards,
// vacations, assessments, recruitment, training, items): a record type, a
// record set listing the rows with the employee beside them, and the
// class-level Save, Remove and Fetch.  A register is described once, by its
// table, its key and one line per column (field, caption, record member);
// everything else here follows from that description.

#include "admin/ChangeHistory.h"
#include "admin/KeyValues.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/RecordSet.h"
#include "personnel/EmployeeRows.h"

#include <functional>

namespace RegisterValues {
// Record members to field values and back.  Empty dates stay null; a
// boolean reads true for any non-zero number (-1 and 1 alike).
inline QVariant toValue(int v) { return v; }
inline QVariant toValue(double v) { return v; }
inline QVariant toValue(bool v) { return v ? 1 : 0; }
inline QVariant toValue(const QString &v) { return v; }
inline QVariant toValue(const QVariant &v) { return EmpRows::orNull(v); }
inline void fromValue(int &m, const QVariant &v) { m = v.toInt(); }
inline void fromValue(double &m, const QVariant &v) { m = v.toDouble(); }
inline void fromValue(bool &m, const QVariant &v) { m = v.toInt() != 0 || (v.typeId() == QMetaType::Bool && v.toBool()); }
inline void fromValue(QString &m, const QVariant &v) { m = v.isNull() ? QString() : v.toString(); }
inline void fromValue(QVariant &m, const QVariant &v) { m = EmpRows::orNull(v); }
} // namespace RegisterValues

// One field of a register's record set.
template <class R>
struct TRegisterColumn {
    TFieldKind Kind;
    QString Name;
    int Size;
    bool Visible;
    QString Caption;
    bool Stored;   // a column of the table, written by Save
    std::function<QVariant(const R &)> Get;
    std::function<void(R &, const QVariant &)> Set;
    bool CodeLabel = false;   // captioned with the employee code's configurable label
};

// A stored column bound to a record member.
template <class R, class T>
TRegisterColumn<R> Stored(T R::*member, TFieldKind kind, const char *name, int size, bool visible, const QString &caption)
{
    return {kind, QString::fromLatin1(name), size, visible, caption, true,
            [member](const R &r) { return RegisterValues::toValue(r.*member); },
            [member](R &r, const QVariant &v) { RegisterValues::fromValue(r.*member, v); }};
}
// A field shown with the rows (from a join or computed) but never written.
template <class R, class T>
TRegisterColumn<R> Shown(T R::*member, TFieldKind kind, const char *name, int size, bool visible, const QString &caption)
{
    TRegisterColumn<R> c = Stored(member, kind, name, size, visible, caption);
    c.Stored = false;
    return c;
}
// The employee's code, captioned with the label configured when the set is
// created.
template <class R>
TRegisterColumn<R> EmployeeCode(QString R::*member, const char *name, int size)
{
    TRegisterColumn<R> c = Shown(member, TWideStringField, name, size, true, QString());
    c.CodeLabel = true;
    return c;
}
// A field without a record member.
template <class R>
TRegisterColumn<R> Extra(TFieldKind kind, const char *name, int size, bool visible, const QString &caption)
{
    return {kind, QString::fromLatin1(name), size, visible, caption, false, {}, {}};
}

// A column of a merged row save (RowMerge::SaveRow) bound to a record member.
template <class R, class T>
RowMerge::TColumn<R> MergeColumn(T R::*member, const char *name, const QString &caption)
{
    return {QString::fromLatin1(name), caption, [member](const R &r) { return RegisterValues::toValue(r.*member); },
            [member](R &r, const QVariant &v) { RegisterValues::fromValue(r.*member, v); }};
}

template <class R>
struct TRegisterDef {
    QString Table;
    QString KeyColumn;
    int R::*Key;
    QList<TRegisterColumn<R>> Columns;   // the key column among them (not Stored)
    // The one-row statement of Fetch ("%s" receives the key condition) and
    // the key expression in it.
    QString FetchSql;
    QString FetchKey;
    // How a message names one record ("张三的劳动合同").
    std::function<QString(const R &)> Name = {};
};

// How a filter field becomes a condition.
enum class TFilterKind {
    Contains,   // text: column contains it (bound LIKE pattern)
    Equals,     // text: column equals it
    Key,        // integer greater than 0: column equals it
    Number,     // any non-null number: column equals it
    AtLeast,    // non-null number: column >= it
    AtMost,     // non-null number: column <= it
    DateFrom,   // non-null date: column >= that day
    DateTo      // non-null date: column <= that day
};
struct TFilter {
    const TField *Field;
    const char *Column;
    TFilterKind Kind;
};
// Appends the conditions of the filled filter fields, in the given order.
void AddFilters(TConditions &c, std::initializer_list<TFilter> filters);

// The operator's department view restriction on a register of employees'
// records: only rows whose employee works in a department the operator may
// see.  No condition for an operator who sees every department.
void AddEmployeeView(TConditions &c, const QString &empIdColumn);

// The distinct values of one column, one per line, in text order (the
// editors offer them as choices).
QString DistinctValues(const QString &table, const QString &column);

// The neighbour of a key among the cached rows: the row after (step 1) or
// before (step -1) the row holding the key; false at either end, for an
// empty set and for a key not cached.
bool CachedNeighbour(TDataSet &ds, const QString &keyField, int key, int step);

// Prints data sets with the report templates of a group (the report window
// of the window library installs it).  False when none is installed.
using TPrintHandler = std::function<void(const QList<TDataSet *> &dataSets, int group)>;
TPrintHandler &ListPrintHandler();
bool PrintDataSets(const QList<TDataSet *> &dataSets, int group);

// Shown by Save when the record cannot be stored as it is.
void RefuseRecord(const QString &reason);

template <class R>
class TRegisterSet : public TRecordSet {
public:
    explicit TRegisterSet(const TRegisterDef<R> &def) : m_def(def)
    {
        for (const TRegisterColumn<R> &c : def.Columns)
            AddField(c.Kind, c.Name, c.Size, c.Visible, c.CodeLabel ? gFieldCaptions.Code : c.Caption);
    }
    const TRegisterDef<R> &Def() const { return m_def; }

    // The current row as a record.
    R AsData() const { return ReadRecord(m_def, *this); }
    // The current row of any set as a record; fields it lacks stay empty.
    static R ReadRecord(const TRegisterDef<R> &def, const TSqlDataSet &set)
    {
        R r;
        for (const TRegisterColumn<R> &c : def.Columns)
            if (c.Set)
                c.Set(r, EmpRows::var(set, c.Name));
        return r;
    }
    // The record into the current cached row (posted unless the row was
    // already being edited).
    void SetAsData(const R &r)
    {
        const bool editing = m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert;
        if (!editing)
            m_dataSet.Edit();
        for (const TRegisterColumn<R> &c : m_def.Columns)
            if (c.Get)
                EmpRows::put(*this, c.Name, c.Get(r));
        if (!editing)
            m_dataSet.Post();
    }
    // After a successful save: the row of the record's key takes the record,
    // or a row is appended for it; the cursor stays on it.  Nothing is read
    // from the database.
    void MirrorRecord(const R &r)
    {
        if (!m_dataSet.Active())
            return;
        if (m_dataSet.Locate(m_def.KeyColumn, r.*(m_def.Key)))
            m_dataSet.Edit();
        else
            m_dataSet.Append();
        SetAsData(r);
        m_dataSet.Post();
    }
    // The cached record after (step 1) or before (step -1) the key.
    bool Neighbour(int key, int step, R &out)
    {
        if (!m_dataSet.Active() || !CachedNeighbour(m_dataSet, m_def.KeyColumn, key, step))
            return false;
        out = AsData();
        return true;
    }
    // Removes the current row's record and, on success, the cached row.
    bool RemoveCurrent()
    {
        if (!m_dataSet.Active() || m_dataSet.IsEmpty())
            return false;
        if (!RemoveKey(m_def, EmpRows::integer(*this, m_def.KeyColumn)))
            return false;
        m_dataSet.Delete();
        return true;
    }

    // Insert when the key is 0 or less (the new key written back), else
    // update; true when one row was affected.  With the record as this
    // window read it (read), an update writes only the columns changed
    // since, over what other workstations stored meanwhile (RowMerge): their
    // changes to other columns reach r, and where both changed a column the
    // clerk chooses.  A record deleted meanwhile is reported and not stored.
    static bool SaveRecord(const TRegisterDef<R> &def, R &r, const R *read = nullptr)
    {
        if (read && r.*(def.Key) > 0)
            return saveMerged(def, r, *read);
        return InTransaction([&] {
            ChangeHistory::TRowChange change(def.Table, def.KeyColumn, r.*(def.Key));
            change.SetCaptions(captionsOf(def));
            if (!writeRecord(def, r))
                return false;
            change.SetKey(r.*(def.Key));
            change.Record();
            return true;
        });
    }
    static QString NameOf(const TRegisterDef<R> &def, const R &r)
    {
        return def.Name ? def.Name(r) : QStringLiteral("%1 %2").arg(def.Table).arg(r.*(def.Key));
    }
    static bool RemoveKey(const TRegisterDef<R> &def, int key)
    {
        return InTransaction([&] {
            ChangeHistory::TRowChange change(def.Table, def.KeyColumn, key);
            change.SetCaptions(captionsOf(def));
            if (!removeRow(def, key))
                return false;
            change.Record();
            return true;
        });
    }
    static QHash<QString, QString> captionsOf(const TRegisterDef<R> &def)
    {
        QHash<QString, QString> captions;
        for (const TRegisterColumn<R> &c : def.Columns) {
            if (c.Stored && !c.Caption.isEmpty())
                captions.insert(c.Name.toLower(), c.Caption);
        }
        return captions;
    }
    static bool writeRecord(const TRegisterDef<R> &def, R &r)
    {
        TDBParameters p;
        QStringList sets, names, marks;
        for (const TRegisterColumn<R> &c : def.Columns) {
            if (!c.Stored)
                continue;
            p << DBParam(c.Name, c.Get(r));
            sets << QStringLiteral("%1=:%1").arg(c.Name);
            names << c.Name;
            marks << QLatin1Char(':') + c.Name;
        }
        const int key = r.*(def.Key);
        if (key > 0) {
            p << DBParam(def.KeyColumn, key);
            return gDatabase->ExecSQL(QStringLiteral("update %1 set %2 where %3=:%3")
                                          .arg(def.Table, sets.join(QStringLiteral(", ")), def.KeyColumn),
                                      p)
                == 1;
        }
        names << def.KeyColumn;
        marks << QLatin1Char(':') + def.KeyColumn;
        int newKey = 0;
        const int rows = InsertWithNewKey(def.Table, def.KeyColumn,
                                          QStringLiteral("insert into %1(%2)values(%3)")
                                              .arg(def.Table, names.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))),
                                          p, &newKey);
        if (rows != 1)
            return false;
        r.*(def.Key) = newKey;
        return true;
    }
    static bool removeRow(const TRegisterDef<R> &def, int key)
    {
        return gDatabase->ExecSQL(QStringLiteral("delete from %1 where %2=:%2").arg(def.Table, def.KeyColumn),
                                  {DBParam(def.KeyColumn, key)})
            == 1;
    }
    static bool saveMerged(const TRegisterDef<R> &def, R &r, const R &read)
    {
        RowMerge::TRow<R> row{def.Table, def.KeyColumn, r.*(def.Key), NameOf(def, read), {}, captionsOf(def)};
        for (const TRegisterColumn<R> &c : def.Columns) {
            if (c.Stored)
                row.Columns << RowMerge::TColumn<R>{c.Name, c.Caption, c.Get, c.Set};
        }
        return RowMerge::Saved(RowMerge::SaveRow(row, r, read), row.Name);
    }
    static bool FetchRecord(const TRegisterDef<R> &def, int key, int direction, R &out)
    {
        // The fetch statement brings the record's own columns only.
        TRecordSet set;
        if (!FetchRow(set, def.FetchSql, def.FetchKey, def.KeyColumn, key, direction))
            return false;
        out = ReadRecord(def, set);
        return true;
    }

private:
    const TRegisterDef<R> &m_def;
};
