#pragma once
// The typed controls of one personnel record, laid out as a form: the edit
// face of a record editor and the body of a record dialog.  The record
// travels as its field values by name; values without a control (keys, the
// employee's key ...) are kept as they came.

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <functional>

class QFormLayout;
class QWidget;

// How a field is shown and typed.
enum class TEditKind {
    ReadOnly,       // shown, never typed (the employee's code and name)
    Text,
    Memo,
    Date,           // a date that is always there
    OptionalDate,   // with a check box: unchecked is no date
    PickList,       // a drop-down of a pick list, with a typed text
    Values,         // a drop-down of the values stored so far, with a typed text
    Number,
    Picked,         // read only, chosen with "...": Pick fills one or more fields
    Check,          // a check box: 1 or 0
    Choice,         // a fixed list (Values), chosen, never typed; the item as it is
    Digits          // digits only, right aligned: a whole number or nothing
};

struct TEditField {
    QString Name;      // the record set's field
    QString Caption;
    TEditKind Kind = TEditKind::Text;
    int PickList = -1;                   // TEditKind::PickList
    std::function<QString()> Values;     // TEditKind::Values: lines
    QString Required;                    // the message when left empty
    // "..." beside the field (always with TEditKind::Picked): changes the
    // values, shown again when true.
    std::function<bool(QWidget *owner, QVariantMap &values)> Pick;
};

class TRecordFields : public QObject {
public:
    // The controls go into the form, their parent is the form's widget.
    TRecordFields(const QList<TEditField> &fields, QWidget *inner, QFormLayout *form);

    void Fill(const QVariantMap &values);
    // The values filled, with every control's value over them.
    QVariantMap Values() const;
    // Sets a control as a person would type it.
    void Set(const QString &name, const QVariant &value);
    // Runs a picked field's "...".
    bool PickField(const QString &name);
    QWidget *Control(const QString &name) const { return m_controls.value(name); }
    // The first required field left empty: its message ("\r" text "\t"),
    // the focus on it; false then.
    bool CheckRequired(const QVariantMap &values) const;

    // How a value reads on a face: dates as yyyy-MM-dd, numbers plain.
    static QString Shown(const QVariant &v);

private:
    QVariant value(const TEditField &f) const;
    void show(const TEditField &f, const QVariant &v);

    QList<TEditField> m_fields;
    QHash<QString, QWidget *> m_controls;
    QVariantMap m_values;
    QWidget *m_owner;
};
