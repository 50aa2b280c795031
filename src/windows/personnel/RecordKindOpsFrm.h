/*
 * Connects each personnel record kind to the shared list window and record editor. A TKindCodec
 * turns a kind's record into a map of field values keyed by column name, and back again. TKindOps
 * wraps the kind's list so each editor operation converts the map to a record, calls the list or
 * register, and converts the result back into the map. Editor and list therefore need to agree
 * only on column names and on which field holds the key. The remaining inline helpers build
 * filters, quick links and edit fields from UTF-8 literals.
 */
#pragma once
// What the record windows of the personnel registers share: how a kind's
// record travels to its editor, the list operations over a kind's list
// glue, and short builders for filter controls, links and edit fields.

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/Employees.h"
#include "windows/personnel/RecordDialogFrm.h"
#include "windows/personnel/RecordEditFrm.h"
#include "windows/personnel/RecordListFrm.h"
#include "personnel/RecordLists.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

namespace RecordKinds {


// Captions and messages in these builders are UTF-8 literals, so they go through fromUtf8. Field
// names are passed separately and use fromLatin1.
inline QString S(const char *text) { return QString::fromUtf8(text); }
// Wraps a message in the frame CheckRequired also uses: framed("ab") gives "\rab\t".
inline QString framed(const char *text) { return QLatin1Char('\r') + S(text) + QLatin1Char('\t'); }

// How a kind's record travels to its editor: as the values of its fields
// by name, and back; the reload and the delete by key.
template <class R>
struct TKindCodec {
    QList<TRegisterColumn<R>> Columns;
    std::function<bool(int key, R &out)> Fetch;
    // Fetch may stay empty (see registerCodec). Remove deletes by key in the store only.
    std::function<bool(int key)> Remove;

    // Only columns with a getter appear, so a column without Get never reaches the editor.
    QVariantMap To(const R &r) const
    {
        QVariantMap v;
        for (const TRegisterColumn<R> &c : Columns)
            if (c.Get)
                v.insert(c.Name, c.Get(r));
        return v;
    }
    // Starts from a value-initialised record and sets only columns that have a setter and appear
    // in the map. A field missing from the map keeps its default instead of being set from a null
    // value.
    R From(const QVariantMap &v) const
    {
        R r{};
        for (const TRegisterColumn<R> &c : Columns)
            if (c.Set && v.contains(c.Name))
                c.Set(r, v.value(c.Name));
        return r;
    }
};

// The codec of a register kind: its register's fields.
template <class Set, class R>
TKindCodec<R> registerCodec()
{
    TKindCodec<R> c;
    c.Columns = Set::Def().Columns;
    // Checked at compile time: a Set without Fetch(key, 0, record) leaves Fetch empty, and the
    // editor's Reload then returns false.
    if constexpr (requires(R &r) { Set::Fetch(0, 0, r); })
        c.Fetch = [](int key, R &out) { return Set::Fetch(key, 0, out); };
    c.Remove = [](int key) { return Set::Remove(key); };
    return c;
}

// A record member by field name, for the kinds kept outside the registers.
template <class R, class T>
TRegisterColumn<R> member(T R::*m, const char *name)
{
    // Passes TWideStringField for every member, whatever the member's type T.
    return Stored(m, TWideStringField, name, 0, true, QString());
}

// The employee picker; the employee's key, code and name.
inline bool pickEmployee(QWidget *owner, QVariantMap &out)
{
    // picked stays 0 unless the picker calls back. The callback answers true only for a positive
    // key.
    int picked = 0;
    LookupPickers::Open(TLookupKind::Employee, owner, TLookupRecord(), [&picked](const TLookupRecord &r) {
        picked = r.Id.toInt();
        return picked > 0;
    });
    REmployee e;
    // If nothing was picked, or the employee can no longer be read, this returns false and leaves
    // out unchanged.
    if (picked <= 0 || !TEmployeeSet::ReadEmployee(picked, e))
        return false;
    out.insert(QStringLiteral("EmpId"), e.Id);
    out.insert(QStringLiteral("EmpCode"), e.Code);
    out.insert(QStringLiteral("EmpName"), e.Name);
    return true;
}

// "..." of a department field: the department picker; its key, name and
// (when asked for) code into the fields, all emptied by "不选".
inline std::function<bool(QWidget *, QVariantMap &)> pickDepartment(const char *idField, const char *nameField,
                                                                    const char *codeField = nullptr)
{
    // The field names are captured as raw pointers, so they must outlive the returned function;
    // the string literals at the call sites do.
    return [idField, nameField, codeField](QWidget *owner, QVariantMap &v) {
        TLookupRecord held;
        held.Kind = TLookupKind::Department;
        // The picker is handed the current key and, when a code field is given, the current code.
        held.Id = v.value(QString::fromLatin1(idField));
        if (codeField)
            held.Code = v.value(QString::fromLatin1(codeField)).toString();
        bool picked = false;
        LookupPickers::Open(TLookupKind::Department, owner, held, [&](const TLookupRecord &r) {
            // An empty pick clears key, name and code together, so no stale part of an earlier
            // department remains.
            v.insert(QString::fromLatin1(idField), r.IsEmpty() ? QVariant() : r.Id);
            v.insert(QString::fromLatin1(nameField), r.IsEmpty() ? QString() : r.Text);
            if (codeField)
                v.insert(QString::fromLatin1(codeField), r.IsEmpty() ? QString() : r.Code);
            picked = true;
            return true;
        });
        // picked is false when the picker returns without calling back. PickField then leaves the
        // form unchanged.
        return picked;
    };
}

// A register kind's list behind its list window: the list glue of the
// kind, its editor and the counts of the quick links.
template <class L, class R>
class TKindOps : public IRecordListOps {
public:
    // Records of employees: an editor window with its two faces.
    TKindOps(TRecordEditorDef editor, TKindCodec<R> codec, const QString &keyField)
        : m_editor(std::move(editor)), m_codec(std::move(codec)), m_keyField(keyField)
    {
        // Editing an existing list row opens the editor window on that row, using the callbacks
        // the list supplies.
        m_list.OnEdit = [this](const R &r, const typename L::Callbacks &c) { openEditor(r, c, false); };
    }
    // Records of their own (organisations, courses, posts): a modal dialog.
    TKindOps(TRecordDialogDef dialog, TKindCodec<R> codec, const QString &keyField)
        : m_dialog(std::move(dialog)), m_codec(std::move(codec)), m_keyField(keyField), m_modal(true)
    {
        // Dialog kinds edit the row in a modal dialog instead, with the same list callbacks.
        m_list.OnEdit = [this](const R &r, const typename L::Callbacks &c) { openDialog(r, c); };
    }

    // The list's field of the key when it differs from the editor's.
    void SetRowKey(const QString &field) { m_rowKey = field; }

    TDataSet *Rows() override { return m_list.DataSet(); }
    TCustomWhere *Where() override { return m_list.Where(); }
    int Search() override { return m_list.Search(); }
    // Counts with a separate list object, so the window's own filter and rows are untouched. Its
    // filter is cleared, each map entry is set as a filter field, and the search result is the
    // count. For example, thisMonth("GrantDate1", "GrantDate2") counts the rewards granted this
    // month.
    int CountWith(const QVariantMap &filter) override
    {
        L other;
        other.Where()->Clear();
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            other.Where()->FieldByName(it.key())->SetValue(it.value());
        return other.Search();
    }
    void New(QWidget *owner) override
    {
        m_owner = owner;
        // Dialog kinds belong to no employee, so the list starts its own new record without a
        // picker.
        if (m_modal) {
            m_list.New();
            return;
        }
        QVariantMap employee;
        // Cancelling the employee picker opens no editor.
        if (pickEmployee(owner, employee))
            NewFor(owner, employee);
    }
    void NewFor(QWidget *owner, const QVariantMap &employee) override
    {
        m_owner = owner;
        // A new record has no list row to start from, so the callbacks are built here from the
        // list's record operations.
        typename L::Callbacks c;
        c.Save = [this](R &rec) { return m_list.SaveRecord(rec); };
        c.Prior = [this](const R &from, R &out) { return m_list.PriorRecord(from, out); };
        c.Next = [this](const R &from, R &out) { return m_list.NextRecord(from, out); };
        // The editor opens on an empty record without ShowRecord. NewRecord then shows the edit
        // face with the employee and the kind's defaults.
        TRecordEditFrm *editor = openEditor(R{}, c, true);
        editor->NewRecord(employee);
    }
    void Edit(QWidget *owner) override
    {
        // m_owner is set before the list edit because openEditor and openDialog use it as the
        // parent window.
        m_owner = owner;
        m_list.Edit();
    }
    bool Delete() override { return m_list.Delete(); }
    bool PrintList() override { return m_list.PrintList(); }

protected:
    L m_list;

private:
    void openDialog(const R &r, const typename L::Callbacks &c)
    {
        // The save lambda keeps a pointer to m_codec, so the dialog's save works only while this
        // object lives.
        const TKindCodec<R> *codec = &m_codec;
        QVariantMap v = codec->To(r);
        TRecordDialog::Edit(m_dialog, v, [c, codec](QVariantMap &values) {
            R rec = codec->From(values);
            if (!c.Save(rec))
                return false;
            // The map is rebuilt from the saved record, so values the save assigned, such as a new
            // key, return to the dialog.
            values = codec->To(rec);
            return true;
        }, m_owner);
    }
    TRecordEditFrm *openEditor(const R &r, const typename L::Callbacks &c, bool isNew)
    {
        // Every op below refers to m_codec, and delete and print also refer to this. The editor's
        // operations therefore hold only while this TKindOps exists.
        const TKindCodec<R> &def = m_codec;
        TRecordEditorOps ops;
        ops.Save = [c, &def](QVariantMap &v) {
            R rec = def.From(v);
            if (!c.Save(rec))
                return false;
            v = def.To(rec);
            return true;
        };
        ops.Prior = [c, &def](const QVariantMap &from, QVariantMap &out) {
            R rec;
            if (!c.Prior(def.From(from), rec))
                return false;
            out = def.To(rec);
            return true;
        };
        ops.Next = [c, &def](const QVariantMap &from, QVariantMap &out) {
            R rec;
            if (!c.Next(def.From(from), rec))
                return false;
            out = def.To(rec);
            return true;
        };
        const QString keyField = m_keyField;
        // The list may key its rows by a different field than the editor's record. SetRowKey names
        // that field; otherwise the editor's key field serves for both.
        const QString rowKey = m_rowKey.isEmpty() ? m_keyField : m_rowKey;
        ops.Delete = [this, keyField, rowKey, &def](const QVariantMap &v) {
            // With keyField "Id" and {"Id": 42}, record 42 is removed from the store, and then the
            // list row whose row key is 42 is removed.
            const int key = v.value(keyField).toInt();
            if (!def.Remove(key))
                return false;
            TDataSet *ds = m_list.DataSet();
            // The matching row is dropped from the open list, so the list need not be queried
            // again. A closed list, or one without the row, is left alone, and the delete still
            // counts as done.
            if (ds->Active() && ds->Locate(rowKey, key))
                ds->Delete();
            return true;
        };
        ops.Reload = [keyField, &def](QVariantMap &v) {
            R rec;
            // Fails when the kind has no Fetch or the key is not found. The map is replaced only
            // on success.
            if (!def.Fetch || !def.Fetch(v.value(keyField).toInt(), rec))
                return false;
            v = def.To(rec);
            return true;
        };
        ops.Print = [this, keyField, rowKey](const QVariantMap &v) {
            TDataSet *ds = m_list.DataSet();
            // PrintOne prints the row just located, so a record that is not in the list prints
            // nothing.
            if (ds->Active() && ds->Locate(rowKey, v.value(keyField)))
                m_list.PrintOne();
        };
        QWidget *owner = m_owner;
        // The picker's parent is the owner captured when the editor opens, not a later m_owner.
        ops.PickEmployee = [owner](QVariantMap &out) { return pickEmployee(owner, out); };
        auto *editor = new TRecordEditFrm(m_editor, ops, keyField, owner);
        // A new record skips ShowRecord; NewFor calls NewRecord on the editor returned here.
        if (!isNew)
            editor->ShowRecord(def.To(r));
        editor->show();
        return editor;
    }

    TRecordEditorDef m_editor;
    TRecordDialogDef m_dialog;
    TKindCodec<R> m_codec;
    QString m_keyField;
    QString m_rowKey;
    bool m_modal = false;
    QWidget *m_owner = nullptr;
};

inline QVariantMap thisMonth(const char *from, const char *to)
{
    // thisMonth("A", "B") gives {A: MonthStart(), B: MonthEnd()}, a range filter covering the
    // current month.
    return {{QString::fromLatin1(from), MonthStart()}, {QString::fromLatin1(to), MonthEnd()}};
}

inline TListFilter filter(const QString &caption, TFilterControl kind, const char *field)
{
    TListFilter f;
    f.Caption = caption;
    f.Kind = kind;
    f.Field = QString::fromLatin1(field);
    return f;
}
inline TListFilter text(const char *caption, const char *field) { return filter(S(caption), TFilterControl::Text, field); }
inline TListFilter codeFilter() { return filter(gFieldCaptions.Code, TFilterControl::Text, "EmpCode"); }
inline TListFilter pick(const char *caption, const char *field, int list)
{
    TListFilter f = filter(S(caption), TFilterControl::PickList, field);
    f.PickList = list;
    return f;
}
inline TListFilter values(const char *caption, const char *field, std::function<QString()> source)
{
    TListFilter f = filter(S(caption), TFilterControl::Values, field);
    f.Values = std::move(source);
    return f;
}
// The second caption defaults to "截止"; callers pass their own, such as "截止日期".
inline TListFilter dates(const char *caption, const char *from, const char *to, const char *between = "截止")
{
    TListFilter f = filter(S(caption), TFilterControl::DateRange, from);
    f.Field2 = QString::fromLatin1(to);
    f.Caption2 = S(between);
    return f;
}
inline TListFilter numbers(const char *caption, const char *from, const char *to)
{
    TListFilter f = filter(S(caption), TFilterControl::NumberRange, from);
    f.Field2 = QString::fromLatin1(to);
    // A number range always reads "from" and then "至" and "to".
    f.Caption2 = S("至");
    return f;
}
inline TListFilter choice(const char *caption, const char *field, const QStringList &choices)
{
    TListFilter f = filter(S(caption), TFilterControl::Choice, field);
    f.Choices = choices;
    return f;
}
inline TListLink link(const char *format, std::function<QVariantMap()> values) { return {S(format), std::move(values)}; }

// Without a message, Required stays empty and CheckRequired skips the field.
inline TEditField field(const char *name, const char *caption, TEditKind kind, const char *required = nullptr)
{
    TEditField f;
    f.Name = QString::fromLatin1(name);
    f.Caption = S(caption);
    f.Kind = kind;
    if (required)
        f.Required = S(required);
    return f;
}
// The same as field("EmpCode", ...) read-only, but with the shared caption gFieldCaptions.Code.
inline TEditField codeField()
{
    TEditField f;
    f.Name = QStringLiteral("EmpCode");
    f.Caption = gFieldCaptions.Code;
    f.Kind = TEditKind::ReadOnly;
    return f;
}
inline TEditField pickField(const char *name, const char *caption, int list, const char *required = nullptr)
{
    TEditField f = field(name, caption, TEditKind::PickList, required);
    f.PickList = list;
    return f;
}
inline TEditField valuesField(const char *name, const char *caption, std::function<QString()> source, const char *required = nullptr)
{
    TEditField f = field(name, caption, TEditKind::Values, required);
    f.Values = std::move(source);
    return f;
}
inline std::function<QString()> labelledList(const char *label)
{
    // The list is looked up on each call, that is on each Fill, so its latest lines appear. The
    // label pointer must outlive the function.
    return [label] { return gPickLists.GetListByLabel(S(label)); };
}

inline void setNow(QVariantMap &v, std::initializer_list<const char *> names)
{
    // Each named field is overwritten with today at 00:00, whatever the map held before.
    for (const char *n : names)
        v.insert(QString::fromLatin1(n), QDateTime(ClockToday(), QTime(0, 0)));
}

inline TRecordListFrm *show(const TRecordListDef &def, IRecordListOps *ops, QWidget *owner)
{
    // Shows the window without querying it; the Open functions query afterwards.
    auto *frm = new TRecordListFrm(def, ops, owner);
    frm->show();
    return frm;
}

// The editor of a new record of one employee, opened from a window of his
// (the employee list): saved through the kind's own save, then
// "数据已成功保存" and the editor closes.
template <class Set, class R>
void newRecordFor(const TRecordEditorDef &def, QWidget *owner, int empId, const QString &keyField)
{
    REmployee e;
    // Without a readable employee, no editor opens and nothing is reported.
    if (empId <= 0 || !TEmployeeSet::ReadEmployee(empId, e))
        return;
    const TKindCodec<R> codec = registerCodec<Set, R>();
    TRecordEditorOps ops;
    // Saves straight to the register, not through a list, because no list window is involved. Save
    // is the only op set.
    ops.Save = [codec](QVariantMap &v) {
        R r = codec.From(v);
        if (!Set::Save(r))
            return false;
        v = codec.To(r);
        // The message follows only a successful save, and the map is refreshed from the saved
        // record first.
        MessageSink().show(MsgKind::Information, QStringLiteral("信息"), S("\r\n数据已成功保存.\t\t"), MsgButtons::Ok);
        return true;
    };
    auto *editor = new TRecordEditFrm(def, ops, keyField, owner);
    // Set before NewRecord, so the first successful save closes the editor instead of showing the
    // record.
    editor->SetCloseAfterSave(true);
    editor->NewRecord({{QStringLiteral("EmpId"), e.Id}, {QStringLiteral("EmpCode"), e.Code}, {QStringLiteral("EmpName"), e.Name}});
    editor->show();
}

// The kinds whose records an employee's profile lists, and their list
// operations (owned by the caller).
enum class TRecordKind { Contracts, Transfers, Rewards, Vacations, Trainings, Assessments, Certificates };
// Each returned object belongs to the caller.
IRecordListOps *NewKindOps(TRecordKind kind);
IRecordListOps *NewTransferOps();
IRecordListOps *NewTrainingOps();
IRecordListOps *NewCertificateOps();

} // namespace RecordKinds
