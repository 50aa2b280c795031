/*
 * Stores three per-employee history tables (relationship, workstory, education) that share one
 * layout: an Id key, an EmpId owner and a table-specific column list held in the k… constants.
 * TEmpHistorySet keeps the table name and columns and opens one employee's rows into its cache. It
 * turns rows given as value lists in column order into SQL inserts, updates and deletes, each
 * wrapped in ChangeHistory tracking. Each concrete set converts its record struct to and from such
 * a value list with valuesOf and GetRecord. SaveRow either does a merged update of a cached row,
 * writing only fields changed since the row was read, or does a plain save, and then mirrors the
 * result into the cache.
 */
#include "personnel/FamilyHistory.h"

#include "admin/ChangeHistory.h"
#include "admin/RowMerge.h"

#include "data/DataClass.h"
#include "personnel/EmployeeRows.h"

using namespace EmpRows;

namespace {

using Column = TEmpHistorySet::Column;

// Column order here fixes the order of every value list: valuesOf and GetRecord index by position,
// so adding or moving a column means changing both to match.
const QList<Column> kRelationship = {{"Name", TWideStringField, 30, "姓名"},
                                     {"Relation", TWideStringField, 20, "关系"},
                                     {"Birthday", TDateTimeField, 0, "出生日期"},
                                     {"CompanyDuty", TWideStringField, 150, "工作单位及职务"},
                                     {"Note", TMemoField, 0, "备注"}};
// Same positional contract as kRelationship; position 2 is Company and position 3 is Duty.
const QList<Column> kWorkstory = {{"BeginDate", TDateTimeField, 0, "开始日期"},
                                  {"EndDate", TDateTimeField, 0, "截止日期"},
                                  {"Company", TWideStringField, 50, "工作单位"},
                                  {"Duty", TWideStringField, 50, "职务"},
                                  {"Attester", TWideStringField, 30, "证明人"},
                                  {"Note", TMemoField, 0, "备注"}};
// Same shape as kWorkstory, but positions 2 and 3 are School and Major, so the two lists are kept
// apart.
const QList<Column> kEducation = {{"BeginDate", TDateTimeField, 0, "开始日期"},
                                  {"EndDate", TDateTimeField, 0, "截止日期"},
                                  {"School", TWideStringField, 50, "所在学校"},
                                  {"Major", TWideStringField, 50, "学历"},
                                  {"Attester", TWideStringField, 30, "证明人"},
                                  {"Note", TMemoField, 0, "备注"}};

// "Note" is a reserved word on some engines: written in brackets.
QString columnSql(const Column &c)
{
    const QString n = QString::fromLatin1(c.name);
    // Only the exact name Note is bracketed; parameter names stay bare, giving clauses such as
    // [Note]=:Note.
    return n == QLatin1String("Note") ? QStringLiteral("[Note]") : n;
}

// The stored values of a row in column order; false when it is gone.
bool storedValues(const QString &table, const QList<Column> &columns, int id, QVariantList &out)
{
    TQuerySet set;
    // Exactly one row must match the Id; zero rows (deleted meanwhile) or any other count returns
    // false, and out is then left as it was.
    if (set.Open(QStringLiteral("select * from %1 where Id=:Id").arg(table), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    out.clear();
    // Values are fetched by column name but kept by list position, so out lines up with the
    // columns list and with valuesOf.
    for (const Column &c : columns)
        out << var(set, QString::fromLatin1(c.name));
    return true;
}

// Writes what this list changed in a stored row since it read it
// (RowMerge): values holds this list's values and receives the merged ones.
bool saveMergedValues(const QString &table, const QList<Column> &columns, int id, QVariantList &values,
                      const QVariantList &read, const QString &name)
{
    QVariantList stored;
    RowMerge::TRecord rec;
    // RowMerge::Save is given two steps, a resolve step and a write step. The resolve step reads
    // the row and, per column, weighs the value this list read, the value it now wants and the
    // value stored. Both steps capture stored and rec by reference, so the write step sees what
    // the resolve step saw.
    const RowMerge::TOutcome outcome = RowMerge::Save(
        [&] {
            // A row deleted since this list read it ends the save as Gone.
            if (!storedValues(table, columns, id, stored))
                return RowMerge::TStep::Gone;
            QList<RowMerge::TRecord> recs(1);
            recs[0].Name = name;
            for (int i = 0; i < columns.size(); ++i)
                recs[0].Fields << RowMerge::TField{QString::fromLatin1(columns.at(i).name),
                                                   QString::fromUtf8(columns.at(i).caption), orNull(read.value(i)),
                                                   orNull(values.value(i)), stored.value(i)};
            // Resolve marks each field either to write this list's value (Write) or to keep the
            // stored one (TakeOver); the single record is copied out for the write step.
            RowMerge::Resolve(recs);
            rec = recs.first();
            return RowMerge::TStep::Done;
        },
        [&] {
            const TDBParameters key{DBParam(QStringLiteral("Id"), id)};
            // A no-op update that must touch exactly one row: it confirms the row still exists
            // before it is read again.
            if (gDatabase->ExecSQL(QStringLiteral("update %1 set Id=Id where Id=:Id").arg(table), key) != 1)
                return RowMerge::TStep::Gone;
            QVariantList now;
            if (!storedValues(table, columns, id, now))
                return RowMerge::TStep::Gone;
            // If any column now differs from what the resolve step saw, another save landed in
            // between; Moved hands that back to RowMerge::Save instead of writing over it.
            for (int i = 0; i < columns.size(); ++i) {
                if (!RowMerge::Same(now.value(i), stored.value(i)))
                    return RowMerge::TStep::Moved;
            }
            // The change recorder is created before the update and recorded after it; Record is
            // also reached when no field needs writing.
            ChangeHistory::TRowChange change(table, QStringLiteral("Id"), id);
            TDBParameters p;
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i) {
                const RowMerge::TField &f = rec.Fields.at(i);
                if (!f.Write)
                    continue;
                p << DBParam(f.Column, f.Mine);
                sets << columnSql(columns.at(i)) + QStringLiteral("=:") + f.Column;
            }
            // Only fields marked Write become SET clauses. For example, if only Relation changed,
            // the statement is "update relationship set Relation=:Relation where Id=:Id", with the
            // Id parameter appended last. When nothing needs writing, no SQL runs and the step
            // still returns Done.
            if (!sets.isEmpty()
                && gDatabase->ExecSQL(QStringLiteral("update %1 set %2 where Id=:Id").arg(table, sets.join(QStringLiteral(", "))),
                                      p << key.first())
                       != 1)
                return RowMerge::TStep::Gone;
            change.Record();
            return RowMerge::TStep::Done;
        });
    if (!RowMerge::Saved(outcome, name))
        return false;
    // Fields taken over from the stored row overwrite this list's values, so the caller's mirror
    // shows what the table now holds.
    for (int i = 0; i < columns.size(); ++i) {
        if (rec.Fields.at(i).TakeOver)
            values[i] = rec.Fields.at(i).Stored;
    }
    return true;
}

// "张三的<kind>" for the messages of a merged save.
QString rowName(int empId, const char *kind)
{
    TQuerySet q;
    q.Open(QStringLiteral("select Name from employee where Id=:Id"), {DBParam(QStringLiteral("Id"), empId)});
    // With no employee row the name part is empty, leaving only 的 followed by the kind.
    return QString::fromUtf8("%1的%2").arg(q.RecordCount() ? q.DataSet()->Fields().first()->AsString() : QString(),
                                          QString::fromUtf8(kind));
}

} // namespace

// ============================================================================
// Shared part
// ============================================================================

TEmpHistorySet::TEmpHistorySet(const QString &table, const QList<Column> &columns) : m_table(table), m_columns(columns)
{
    // Id and EmpId come first and are not part of columns; the listed columns follow in their
    // declared order.
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QStringLiteral("Id"));
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QStringLiteral("EmpId"));
    for (const Column &c : columns)
        AddField(c.kind, QString::fromLatin1(c.name), c.size, true, QString::fromUtf8(c.caption));
}

void TEmpHistorySet::OpenFor(int empId)
{
    // Loads every row of one employee ordered by Id; later Locate, mirror and removeCurrent calls
    // work on this cache.
    Open(QStringLiteral("select * from %1 where EmpId=:EmpId order by Id").arg(m_table), {DBParam(QStringLiteral("EmpId"), empId)});
}

bool TEmpHistorySet::saveValues(const QString &table, const QList<Column> &columns, int &id, int empId,
                                const QVariantList &values)
{
    // The tracker receives the key and also the address of id; the lambda writes a newly assigned
    // key into that same variable.
    return ChangeHistory::Tracked({{table, QStringLiteral("Id"), id, &id}}, [&]() -> bool {
        TDBParameters p = {DBParam(QStringLiteral("EmpId"), empId)};
        QStringList sets, cols, marks;
        for (int i = 0; i < columns.size(); ++i) {
            const QString name = QString::fromLatin1(columns.at(i).name);
            // One parameter per column plus EmpId, shared by both statements. For relationship,
            // the update sets EmpId, Name, Relation, Birthday, CompanyDuty and [Note].
            p << DBParam(name, orNull(values.value(i)));
            sets << columnSql(columns.at(i)) + QStringLiteral("=:") + name;
            cols << columnSql(columns.at(i));
            marks << QLatin1Char(':') + name;
        }
        // A positive id means an update that also rewrites EmpId; zero or a negative id means an
        // insert.
        if (id > 0) {
            p << DBParam(QStringLiteral("Id"), id);
            return gDatabase->ExecSQL(QStringLiteral("update %1 set EmpId=:EmpId, %2 where Id=:Id").arg(table, sets.join(QStringLiteral(", "))), p)
                == 1;
        }
        int key = 0;
        // The insert leaves :Id to InsertWithNewKey, which returns the row count and fills key. id
        // changes only when exactly one row went in, so a failed insert leaves it at 0 or below.
        const int rows = InsertWithNewKey(table, QStringLiteral("Id"),
                                          QStringLiteral("insert into %1(EmpId, %2, Id)values(:EmpId, %3, :Id)")
                                              .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                          p, &key);
        if (rows == 1)
            id = key;
        return rows == 1;
    });
}

bool TEmpHistorySet::removeKey(const QString &table, int id)
{
    // True only when exactly one row was deleted; an id with no row returns false.
    return ChangeHistory::Tracked({{table, QStringLiteral("Id"), id}}, [&]() -> bool {
        return gDatabase->ExecSQL(QStringLiteral("delete from %1 where Id=:Id").arg(table), {DBParam(QStringLiteral("Id"), id)}) == 1;
    });
}

QVariantList TEmpHistorySet::currentValues() const
{
    QVariantList out;
    // The cached current row's values in column order, without Id and EmpId.
    for (const Column &c : m_columns)
        out << var(*this, QString::fromLatin1(c.name));
    return out;
}

void TEmpHistorySet::mirror(int id, int empId, const QVariantList &values)
{
    TDataSet *ds = DataSet();
    // With no open cache there is nothing to mirror, and the call does nothing.
    if (!ds->Active())
        return;
    // Locate moves to an existing row so it can be edited; an unknown id, such as one from a fresh
    // insert, appends a row instead.
    if (ds->Locate(QStringLiteral("Id"), id))
        ds->Edit();
    else
        ds->Append();
    put(*this, QStringLiteral("Id"), id);
    put(*this, QStringLiteral("EmpId"), empId);
    for (int i = 0; i < m_columns.size(); ++i)
        put(*this, QString::fromLatin1(m_columns.at(i).name), values.value(i));
    ds->Post();
}

bool TEmpHistorySet::removeCurrent(const QString &table)
{
    TDataSet *ds = DataSet();
    // Nothing is removed when the cache is closed or empty.
    if (!ds->Active() || ds->IsEmpty())
        return false;
    // The table row is deleted first; the cached row goes only if that delete hit one row, so a
    // failed delete leaves the list unchanged.
    if (!removeKey(table, integer(*this, QStringLiteral("Id"))))
        return false;
    ds->Delete();
    return true;
}

// ============================================================================
// The three tables
// ============================================================================

namespace {

// Position i here must match column i of the matching k… list, because GetRecord reads back with
// the same indices.
QVariantList valuesOf(const TRelationshipData &r) { return {r.Name, r.Relation, r.Birthday, r.CompanyDuty, r.Note}; }
QVariantList valuesOf(const TWorkstoryData &r) { return {r.BeginDate, r.EndDate, r.Company, r.Duty, r.Attester, r.Note}; }
QVariantList valuesOf(const TEducationData &r) { return {r.BeginDate, r.EndDate, r.School, r.Major, r.Attester, r.Note}; }

} // namespace

TRelationshipSet::TRelationshipSet() : TEmpHistorySet(QStringLiteral("relationship"), kRelationship) {}
// Static: writes straight to the table and leaves every cache alone.
bool TRelationshipSet::Save(TRelationshipData &r) { return saveValues(QStringLiteral("relationship"), kRelationship, r.Id, r.EmpId, valuesOf(r)); }
bool TRelationshipSet::Remove(int id) { return removeKey(QStringLiteral("relationship"), id); }
TRelationshipData TRelationshipSet::GetRecord() const
{
    const QVariantList v = currentValues();
    TRelationshipData r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.Name = v.at(0).toString();
    r.Relation = v.at(1).toString();
    r.Birthday = v.at(2);
    r.CompanyDuty = v.at(3).toString();
    r.Note = v.at(4).toString();
    return r;
}
void TRelationshipSet::SetRecord(const TRelationshipData &r) { mirror(r.Id, r.EmpId, valuesOf(r)); }
bool TRelationshipSet::SaveRow(TRelationshipData &r)
{
    // A stored row among the cached rows: the row is what this list read,
    // and only what was changed since is written.
    if (r.Id > 0 && DataSet()->Active() && DataSet()->Locate(QStringLiteral("Id"), r.Id)) {
        // The Locate in the condition made the stored row current, so GetRecord below yields what
        // this list read, which serves as the merge base.
        QVariantList values = valuesOf(r);
        if (!saveMergedValues(m_table, kRelationship, r.Id, values, valuesOf(GetRecord()), rowName(r.EmpId, "家庭成员记录")))
            return false;
        // values now holds the merged result; mirroring it and rereading r gives the caller the
        // same row the cache shows.
        mirror(r.Id, r.EmpId, values);
        r = GetRecord();
        return true;
    }
    // Rows not in the cache, and new rows, are saved whole; SetRecord then edits or appends the
    // cached row, carrying the new key after an insert.
    const bool ok = Save(r);
    if (ok)
        SetRecord(r);
    return ok;
}

TWorkstorySet::TWorkstorySet() : TEmpHistorySet(QStringLiteral("workstory"), kWorkstory) {}
bool TWorkstorySet::Save(TWorkstoryData &r) { return saveValues(QStringLiteral("workstory"), kWorkstory, r.Id, r.EmpId, valuesOf(r)); }
bool TWorkstorySet::Remove(int id) { return removeKey(QStringLiteral("workstory"), id); }
TWorkstoryData TWorkstorySet::GetRecord() const
{
    const QVariantList v = currentValues();
    TWorkstoryData r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.BeginDate = v.at(0);
    r.EndDate = v.at(1);
    r.Company = v.at(2).toString();
    r.Duty = v.at(3).toString();
    r.Attester = v.at(4).toString();
    r.Note = v.at(5).toString();
    return r;
}
void TWorkstorySet::SetRecord(const TWorkstoryData &r) { mirror(r.Id, r.EmpId, valuesOf(r)); }
bool TWorkstorySet::SaveRow(TWorkstoryData &r)
{
    // A stored row among the cached rows: the row is what this list read,
    // and only what was changed since is written.
    if (r.Id > 0 && DataSet()->Active() && DataSet()->Locate(QStringLiteral("Id"), r.Id)) {
        QVariantList values = valuesOf(r);
        // Same merge as for relationship rows, run over the workstory column list.
        if (!saveMergedValues(m_table, kWorkstory, r.Id, values, valuesOf(GetRecord()), rowName(r.EmpId, "工作经历")))
            return false;
        mirror(r.Id, r.EmpId, values);
        r = GetRecord();
        return true;
    }
    const bool ok = Save(r);
    if (ok)
        SetRecord(r);
    return ok;
}

TEducationSet::TEducationSet() : TEmpHistorySet(QStringLiteral("education"), kEducation) {}
bool TEducationSet::Save(TEducationData &r) { return saveValues(QStringLiteral("education"), kEducation, r.Id, r.EmpId, valuesOf(r)); }
bool TEducationSet::Remove(int id) { return removeKey(QStringLiteral("education"), id); }
TEducationData TEducationSet::GetRecord() const
{
    const QVariantList v = currentValues();
    TEducationData r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.BeginDate = v.at(0);
    r.EndDate = v.at(1);
    r.School = v.at(2).toString();
    r.Major = v.at(3).toString();
    r.Attester = v.at(4).toString();
    r.Note = v.at(5).toString();
    return r;
}
void TEducationSet::SetRecord(const TEducationData &r) { mirror(r.Id, r.EmpId, valuesOf(r)); }
bool TEducationSet::SaveRow(TEducationData &r)
{
    // A stored row among the cached rows: the row is what this list read,
    // and only what was changed since is written.
    if (r.Id > 0 && DataSet()->Active() && DataSet()->Locate(QStringLiteral("Id"), r.Id)) {
        QVariantList values = valuesOf(r);
        // Same merge again, run over the education column list.
        if (!saveMergedValues(m_table, kEducation, r.Id, values, valuesOf(GetRecord()), rowName(r.EmpId, "教育经历")))
            return false;
        mirror(r.Id, r.EmpId, values);
        r = GetRecord();
        return true;
    }
    const bool ok = Save(r);
    if (ok)
        SetRecord(r);
    return ok;
}
