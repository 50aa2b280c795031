/*
 * Builds lookup records, keeps one process-wide registry of pickers by kind, and implements the
 * lookup field and drop-down on top of that registry. A field asks the registry through Pick, and
 * the picker hands the chosen record back through Hold, which stores the copy, shows its text and
 * raises recordChanged. The drop-down keeps each record in its item's data and finds items by
 * integer key; filled from gPickLists instead, its items carry no record.
 */
#include "toolkit/UisLookup.h"

#include "admin/PickLists.h"
#include "toolkit/MessageBoxes.h"

#include <QAction>
#include <QHash>
#include <QPainter>
#include <QPixmap>

// ---------------------------------------------------------------- records and pickers

TLookupRecord Lookup::Department(const RDepartment &r)
{
    TLookupRecord out;
    out.Kind = TLookupKind::Department;
    out.Id = r.Id;
    out.Code = r.Code;
    out.Text = r.Name;
    out.Record = r;
    return out;
}

namespace {

// A function-local static, so the registry exists on first use, whatever order the windows install
// their pickers in.
QHash<int, TLookupPicker> &pickers()
{
    static QHash<int, TLookupPicker> all;
    return all;
}

// The "..." of a pick button, dark, and light grey while no picker is there.
QIcon pickIcon()
{
    auto dots = [](const QColor &color) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < 3; ++i)
            p.drawRect(3 + i * 4, 11, 2, 2);
        return pm;
    };
    QIcon icon(dots(QColor(40, 40, 40)));
    icon.addPixmap(dots(QColor(190, 190, 190)), QIcon::Disabled);
    return icon;
}

bool isIntegerId(const QVariant &v)
{
    // Only integer types count: a QVariant holding the string "5" or the double 5.0 is not an id
    // here, so IndexOfId rejects it.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

} // namespace

void LookupPickers::Install(TLookupKind kind, const TLookupPicker &picker)
{
    if (picker)
        pickers().insert(int(kind), picker);
    else
        pickers().remove(int(kind));
}

bool LookupPickers::Installed(TLookupKind kind) { return pickers().contains(int(kind)); }

bool LookupPickers::Open(TLookupKind kind, QWidget *owner, const TLookupRecord &held, const TLookupPick &pick)
{
    const auto it = pickers().constFind(int(kind));
    if (it == pickers().constEnd())
        return false;
    // A copy: a picker may install another while it runs.
    const TLookupPicker picker = it.value();
    return picker(owner, held, pick);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget *parent) : TqxEdit(parent) {}

void TEdit::SetLookupKind(TLookupKind kind)
{
    m_kind = kind;
    // Kind None removes the pick button; the held record stays as it is.
    if (kind == TLookupKind::None) {
        delete m_pickAction;
        m_pickAction = nullptr;
        return;
    }
    setReadOnly(true);
    // The button is made once; later calls with another kind reuse it and only refresh its enabled
    // state.
    if (!m_pickAction) {
        m_pickAction = addAction(pickIcon(), QLineEdit::TrailingPosition);
        m_pickAction->setToolTip(QStringLiteral("选择..."));
        connect(m_pickAction, &QAction::triggered, this, [this] { RunCommand([this] { Pick(); }); });
    }
    updatePickAction();
}

void TEdit::updatePickAction()
{
    if (m_pickAction)
        m_pickAction->setEnabled(LookupPickers::Installed(m_kind));
}

void TEdit::showEvent(QShowEvent *event)
{
    // Pickers may be installed after the field was set up, so the button's state is checked again
    // each time the field is shown.
    updatePickAction();
    TqxEdit::showEvent(event);
}

bool TEdit::Hold(const TLookupRecord &record)
{
    // An empty record, such as the one "不选" hands, clears the field and still counts as accepted.
    if (record.Kind == TLookupKind::None || record.IsEmpty()) {
        Clear();
        return true;
    }
    m_held = record;
    setText(record.Text);
    setCursorPosition(0);
    switch (record.Kind) {
    case TLookupKind::Employee:
    case TLookupKind::BeneItem:
    case TLookupKind::Gongxu: m_tag = record.Id.toInt(); break;
    case TLookupKind::Department: setToolTip(record.Code); break;
    default: break;
    }
    Q_EMIT recordChanged();
    return true;
}

void TEdit::Clear()
{
    // Remembers whether there was anything to clear, so clearing an already empty field raises no
    // recordChanged.
    const bool had = HasRecord() || !text().isEmpty();
    m_held = TLookupRecord();
    clear();
    m_tag = 0;
    setToolTip(QString());
    if (had)
        Q_EMIT recordChanged();
}

// A record of another kind reads as empty, so GetEmployee on a department field returns an empty
// employee.
TLookupRecord TEdit::heldOf(TLookupKind kind) const { return m_held.Kind == kind ? m_held : TLookupRecord(); }

QVariant TEdit::idOf(TLookupKind kind) const { return m_held.Kind == kind ? m_held.Id : QVariant(); }

void TEdit::setById(TLookupKind kind, const QVariant &id, const QString &code, const QString &text)
{
    // Clearing first means a null id leaves the field empty; a non-null id is held with only key
    // and texts, and Lookup::As later builds a record from those.
    Clear();
    if (id.isNull())
        return;
    TLookupRecord r;
    r.Kind = kind;
    r.Id = id;
    r.Code = code;
    r.Text = text;
    Hold(r);
}

void TEdit::SetEmployeeById(const QVariant &id, const QString &name) { setById(TLookupKind::Employee, id, {}, name); }

void TEdit::SetDepartmentById(const QVariant &id, const QString &code, const QString &name)
{
    setById(TLookupKind::Department, id, code, name);
}

void TEdit::SetToolById(const QVariant &id, const QString &name) { setById(TLookupKind::Tool, id, {}, name); }

bool TEdit::Pick() { return pick(m_kind); }

bool TEdit::pick(TLookupKind kind)
{
    if (kind == TLookupKind::None)
        return false;
    // The held record is passed only if it is of the asked kind; Hold is the callback, and since
    // it always returns true, the first choice is accepted.
    return LookupPickers::Open(kind, window(), heldOf(kind), [this](const TLookupRecord &r) { return Hold(r); });
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(QWidget *parent) : TqxComboBox(parent) {}

void TComboBox::FreeItems()
{
    // The records live in the items' data and go with them.
    clear();
}

int TComboBox::AddRecordItem(const QString &text, const TLookupRecord &record)
{
    addItem(text, QVariant::fromValue(record));
    return count() - 1;
}

TLookupRecord TComboBox::ItemRecord(int index) const
{
    // An index out of range, including -1 for no selection, and any item filled from a pick list
    // give a record of kind None.
    if (index < 0 || index >= count())
        return {};
    const QVariant data = itemData(index);
    if (data.metaType() != QMetaType::fromType<TLookupRecord>())
        return {};
    return data.value<TLookupRecord>();
}

int TComboBox::IndexOfId(const QVariant &id) const
{
    if (!isIntegerId(id))
        return -1;
    // Example: an id of int 7 matches an item whose record Id holds qlonglong 7; items without a
    // record or without a key are skipped.
    const qlonglong wanted = id.toLongLong();
    for (int i = 0; i < count(); ++i) {
        const TLookupRecord r = ItemRecord(i);
        if (r.Kind != TLookupKind::None && !r.Id.isNull() && r.Id.toLongLong() == wanted)
            return i;
    }
    return -1;
}

bool TComboBox::SelectAccount(const QVariant &id)
{
    const int index = IndexOfId(id);
    setCurrentIndex(index);
    return index >= 0;
}

bool TComboBox::takeProduct(const TLookupRecord &record)
{
    // Products are matched by key, so picking one already listed updates its text and record in
    // place instead of adding a second item.
    int index = IndexOfId(record.Id);
    if (index >= 0) {
        setItemText(index, record.Text);
        setItemData(index, QVariant::fromValue(record));
    } else {
        index = AddRecordItem(record);
    }
    setCurrentIndex(index);
    Q_EMIT activated(index);   // the select signal, which raises the change signal too
    return true;
}

bool TComboBox::PickProduct()
{
    // The current product, if any, goes to the picker to be preselected; without an installed
    // product picker this returns false.
    return LookupPickers::Open(TLookupKind::Facture, window(), ItemRecord(currentIndex()),
                               [this](const TLookupRecord &r) { return takeProduct(r); });
}

void TComboBox::LoadPickList(int pickListId)
{
    m_pickListId = pickListId;
    FreeItems();
    // The new items carry no records, so ItemRecord and IndexOfId find nothing in them.
    addItems(gPickLists.Lines(pickListId));
}

void TComboBox::ReloadPickList()
{
    if (m_pickListId < 0)
        return;
    const QString kept = currentText();
    const int keptIndex = currentIndex();
    LoadPickList(m_pickListId);
    if (isEditable()) {
        // In an editable box a line that is gone gives index -1, and setEditText then puts the
        // typed text back.
        setCurrentIndex(findText(kept));
        setEditText(kept);
    } else {
        // Example: with "B" selected among A, B, C and the list reloaded as A, C, B, index 2
        // becomes selected; with nothing selected it stays -1, and a line that is gone also gives
        // -1.
        setCurrentIndex(keptIndex < 0 ? -1 : findText(kept));
    }
}

TEdit *NewLookupEdit(QWidget *parent, const QString &name, TLookupKind kind)
{
    auto *e = new TEdit(parent);
    e->setObjectName(name);
    e->SetLookupKind(kind);
    return e;
}
