#pragma once
// Lookup fields and lookup drop-downs of the windows.
//
// A lookup field (TEdit) holds at most one record of one kind (an employee,
// a department, an item, a benefit item, a process step or a product) as a
// private copy, shows it and opens the kind's picker.  A lookup drop-down
// (TComboBox) lets each item own a record copy, or is filled from a pick
// list.  Records travel as TLookupRecord: the key, the code, the text shown
// and a copy of the full record.
//
// The pickers belong to the windows that provide them; each installs itself
// for its kind with LookupPickers::Install.  A kind without a picker leaves
// the field's pick button disabled.

#include "personnel/Departments.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxEdit.h"

#include <QMetaType>
#include <any>
#include <type_traits>
#include <functional>

class QAction;

// The record types of the other families; a lookup needs them only where it
// is used with them.
struct REmployee;
struct RTool;
struct RBeneItem;
struct RGongxu;
struct RFacture;
struct RgzAccount;

enum class TLookupKind { None, Employee, Department, Tool, BeneItem, Gongxu, Facture, Account };

struct TLookupRecord {
    TLookupKind Kind = TLookupKind::None;
    QVariant Id;       // the key; null when the record has none
    QString Code;      // a department's code
    QString Text;      // what the field shows
    std::any Record;   // a copy of the full record, when known

    // No key, no code and no text: an empty record ("不选" hands one).
    bool IsEmpty() const
    {
        return (Id.isNull() || (Id.canConvert<qlonglong>() && Id.toLongLong() == 0)) && Code.isEmpty()
            && Text.trimmed().isEmpty();
    }
};
Q_DECLARE_METATYPE(TLookupRecord)

namespace Lookup {

namespace detail {
template <typename R>
QVariant idOf(const R &r)
{
    if constexpr (requires { r.Id; })
        return QVariant::fromValue(r.Id);
    else if constexpr (requires { r.AcountId; })
        return QVariant::fromValue(r.AcountId);
    else
        return QVariant();
}

template <typename R>
TLookupRecord named(TLookupKind kind, const R &r)
{
    TLookupRecord out;
    out.Kind = kind;
    out.Id = idOf(r);
    out.Text = r.Name;
    out.Record = r;
    return out;
}
} // namespace detail

// The lookup record of a record of each kind.
template <typename R> TLookupRecord Employee(const R &r) { return detail::named(TLookupKind::Employee, r); }
TLookupRecord Department(const RDepartment &r);
template <typename R> TLookupRecord Tool(const R &r) { return detail::named(TLookupKind::Tool, r); }
template <typename R> TLookupRecord BeneItem(const R &r) { return detail::named(TLookupKind::BeneItem, r); }
template <typename R> TLookupRecord Gongxu(const R &r) { return detail::named(TLookupKind::Gongxu, r); }
// A product shows "%s %s" with its name and part number.
template <typename R>
TLookupRecord Facture(const R &r)
{
    TLookupRecord out;
    out.Kind = TLookupKind::Facture;
    out.Id = detail::idOf(r);
    out.Text = QStringLiteral("%1 %2").arg(r.ProductName, r.PartNo);
    out.Record = r;
    return out;
}
// A salary account set shows its AcountName.
template <typename R>
TLookupRecord Account(const R &r)
{
    TLookupRecord out;
    out.Kind = TLookupKind::Account;
    out.Id = detail::idOf(r);
    out.Text = r.AcountName;
    out.Record = r;
    return out;
}

// A copy of the record held; when only key and texts are held (set from an
// id), a record with just those values; an empty record when nothing is held.
template <typename R>
R As(const TLookupRecord &held)
{
    if (const R *r = std::any_cast<R>(&held.Record))
        return *r;
    R r{};
    if (held.Kind == TLookupKind::None)
        return r;
    if constexpr (requires { r.Id = 0; }) {
        if (!held.Id.isNull())
            r.Id = held.Id.value<std::remove_cvref_t<decltype(r.Id)>>();
    }
    if constexpr (requires { r.Code = QString(); })
        r.Code = held.Code;
    if constexpr (requires { r.Name = QString(); }) {
        if (held.Kind != TLookupKind::Facture)
            r.Name = held.Text;
    }
    return r;
}

} // namespace Lookup

// Called with the record the operator chose; true accepts it (the picker
// then closes with OK), false keeps the picker open.
using TLookupPick = std::function<bool(const TLookupRecord &)>;
// Opens a picker modally: owner window, the record held now (to preselect),
// the pick callback.  True when the picker closed with OK.
using TLookupPicker = std::function<bool(QWidget *owner, const TLookupRecord &held, const TLookupPick &pick)>;

namespace LookupPickers {
// Installs the picker of a kind; an empty function removes it.
void Install(TLookupKind kind, const TLookupPicker &picker);
bool Installed(TLookupKind kind);
// Opens the picker of the kind; false when none is installed.
bool Open(TLookupKind kind, QWidget *owner, const TLookupRecord &held, const TLookupPick &pick);
} // namespace LookupPickers

// The lookup field.
class TEdit : public TqxEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    // Makes the field a lookup field of the kind: read only, with a pick
    // button that is enabled while a picker for the kind is installed.
    TLookupKind LookupKind() const { return m_kind; }
    void SetLookupKind(TLookupKind kind);
    QAction *PickAction() const { return m_pickAction; }

    const TLookupRecord &Held() const { return m_held; }
    bool HasRecord() const { return m_held.Kind != TLookupKind::None; }
    // Holds a copy of the record and shows it: the text, and the key in the
    // tag (employee, benefit item, process step) or the code in the hint
    // (department).  An empty record clears the field.  Always true: it is
    // the pick callback of the pickers.
    bool Hold(const TLookupRecord &record);
    // Frees the held record and empties the text.
    void Clear();
    // Opens the picker of the field's kind.
    bool Pick();

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint) { setToolTip(hint); }

    // Employee: text Name, tag Id.
    template <typename R = REmployee> R GetEmployee() const { return Lookup::As<R>(heldOf(TLookupKind::Employee)); }
    template <typename R> bool SetEmployee(const R &r) { return Hold(Lookup::Employee(r)); }
    QVariant EmployeeId() const { return idOf(TLookupKind::Employee); }
    void SetEmployeeById(const QVariant &id, const QString &name);
    bool PickEmployee() { return pick(TLookupKind::Employee); }

    // Department: text Name, hint Code.
    RDepartment GetDepartment() const { return Lookup::As<RDepartment>(heldOf(TLookupKind::Department)); }
    bool SetDepartment(const RDepartment &r) { return Hold(Lookup::Department(r)); }
    QVariant DepartmentId() const { return idOf(TLookupKind::Department); }
    void SetDepartmentById(const QVariant &id, const QString &code, const QString &name);
    bool PickDepartment() { return pick(TLookupKind::Department); }

    // Item: text Name.
    template <typename R = RTool> R GetTool() const { return Lookup::As<R>(heldOf(TLookupKind::Tool)); }
    template <typename R> bool SetTool(const R &r) { return Hold(Lookup::Tool(r)); }
    QVariant ToolId() const { return idOf(TLookupKind::Tool); }
    void SetToolById(const QVariant &id, const QString &name);
    bool PickTool() { return pick(TLookupKind::Tool); }

    // Benefit item: text Name, tag Id.
    template <typename R = RBeneItem> R GetBeneItem() const { return Lookup::As<R>(heldOf(TLookupKind::BeneItem)); }
    template <typename R> bool SetBeneItem(const R &r) { return Hold(Lookup::BeneItem(r)); }
    QVariant BeneItemId() const { return idOf(TLookupKind::BeneItem); }
    bool PickBeneItem() { return pick(TLookupKind::BeneItem); }

    // Process step: text Name, tag Id.
    template <typename R = RGongxu> R GetGongxu() const { return Lookup::As<R>(heldOf(TLookupKind::Gongxu)); }
    template <typename R> bool SetGongxu(const R &r) { return Hold(Lookup::Gongxu(r)); }
    bool PickGongxu() { return pick(TLookupKind::Gongxu); }

    // Product: text "%s %s" with ProductName and PartNo.
    template <typename R = RFacture> R GetFacture() const { return Lookup::As<R>(heldOf(TLookupKind::Facture)); }
    template <typename R> bool SetFacture(const R &r) { return Hold(Lookup::Facture(r)); }
    bool PickFacture() { return pick(TLookupKind::Facture); }

Q_SIGNALS:
    // The held record was replaced or cleared.
    void recordChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TLookupRecord heldOf(TLookupKind kind) const;
    QVariant idOf(TLookupKind kind) const;
    void setById(TLookupKind kind, const QVariant &id, const QString &code, const QString &text);
    bool pick(TLookupKind kind);
    void updatePickAction();

    TLookupKind m_kind = TLookupKind::None;
    TLookupRecord m_held;
    QAction *m_pickAction = nullptr;
    int m_tag = 0;
};

// A lookup field of the kind, named for tests and layouts.
TEdit *NewLookupEdit(QWidget *parent, const QString &name, TLookupKind kind);

// The lookup drop-down.
class TComboBox : public TqxComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    // Frees the items' records and removes the items.
    void FreeItems();
    // An item owning a copy of the record; returns its index.
    int AddRecordItem(const QString &text, const TLookupRecord &record);
    int AddRecordItem(const TLookupRecord &record) { return AddRecordItem(record.Text, record); }
    // A copy of an item's record (kind None for an item without one).
    TLookupRecord ItemRecord(int index) const;
    // The first item whose record's key equals the integer id, or -1.
    int IndexOfId(const QVariant &id) const;

    // Salary account sets, in the order given: AcountName shown.
    template <typename R = RgzAccount>
    void LoadAccounts(const QList<R> &accounts)
    {
        FreeItems();
        for (const R &a : accounts)
            AddRecordItem(Lookup::Account(a));
    }
    // Selects the item of the account id; for null, a value that is not an
    // integer or an id not in the list, no item is selected and false returned.
    bool SelectAccount(const QVariant &id);
    // A copy of the selected account set, with AcountId -1 when none is selected.
    template <typename R = RgzAccount>
    R SelectedAccount() const
    {
        R r{};
        if (!SelectedAccount(r))
            r.AcountId = -1;
        return r;
    }
    template <typename R>
    bool SelectedAccount(R &out) const
    {
        const TLookupRecord rec = ItemRecord(currentIndex());
        const R *r = std::any_cast<R>(&rec.Record);
        if (!r)
            return false;
        out = *r;
        return true;
    }

    // Products, in the order given: "%s %s" with name and part number.
    template <typename R = RFacture>
    void LoadProducts(const QList<R> &products)
    {
        FreeItems();
        for (const R &p : products)
            AddRecordItem(Lookup::Facture(p));
    }
    template <typename R = RFacture>
    R SelectedProduct() const
    {
        return Lookup::As<R>(ItemRecord(currentIndex()));
    }
    // Opens the product picker; the chosen product replaces the item of the
    // same id (which becomes selected) or is added, then the change and
    // select signals are raised.  False when nothing was picked.
    bool PickProduct();

    // Remembers the id and replaces the items by the lines of the pick list.
    void LoadPickList(int pickListId);
    // Loads the remembered pick list again (after the pick lists changed);
    // the typed or chosen text is kept.
    void ReloadPickList();
    int PickListId() const { return m_pickListId; }

private:
    bool takeProduct(const TLookupRecord &record);

    int m_pickListId = -1;
};
