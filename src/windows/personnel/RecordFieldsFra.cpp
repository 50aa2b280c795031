/*
 * Builds one typed control per TEditField into a form, fills the controls from a record's values
 * by name, and reads them back over those same values, so keys with no control pass through
 * untouched. Fill must run before Values, Set or PickField, because read-only and picked fields
 * answer from the values Fill stored and not from their controls. A field with a Pick gets a "..."
 * button. The button runs Pick on the current values and then refills every control from the
 * result. CheckRequired checks a built record against each field's message.
 */
#include "windows/personnel/RecordFieldsFra.h"

#include "admin/PickLists.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
// Empty means null, invalid, or text that is blank after trimming. A check box's 0 reads as "0"
// and so counts as filled.
bool isEmpty(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }
} // namespace

QString TRecordFields::Shown(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    // Dates and date-times both go through toDateTime, so any time part is dropped: a date-time at
    // 14:30 shows only its day.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    // 'g' with 15 significant digits gives 12.5 as "12.5" and 0.1 as "0.1", with no padding zeros
    // or rounding noise.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

TRecordFields::TRecordFields(const QList<TEditField> &fields, QWidget *inner, QFormLayout *form)
    : QObject(inner), m_fields(fields), m_owner(inner)
{
    // Controls are created in field order. That is also the row order of the form and the order in
    // which CheckRequired reports missing fields.
    for (const TEditField &f : std::as_const(m_fields)) {
        QWidget *w = nullptr;
        QWidget *row = nullptr;
        switch (f.Kind) {
        case TEditKind::ReadOnly: {
            auto *e = new QLineEdit(inner);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case TEditKind::Text:
            w = new QLineEdit(inner);
            break;
        case TEditKind::Number: {
            auto *e = new QLineEdit(inner);
            auto *v = new QDoubleValidator(e);
            v->setNotation(QDoubleValidator::StandardNotation);
            e->setValidator(v);
            w = e;
            break;
        }
        case TEditKind::Memo: {
            auto *m = new QPlainTextEdit(inner);
            m->setMaximumHeight(90);
            w = m;
            break;
        }
        case TEditKind::Date:
        case TEditKind::OptionalDate: {
            auto *d = new TqxDateTimePicker(inner);
            d->SetShowCheckbox(f.Kind == TEditKind::OptionalDate);
            w = d;
            break;
        }
        case TEditKind::PickList:
        case TEditKind::Values: {
            auto *c = new TqxComboBox(inner);
            c->SetDropDownList(false);
            w = c;
            break;
        }
        case TEditKind::Picked: {
            auto *e = new QLineEdit(inner);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case TEditKind::Check:
            w = new QCheckBox(inner);
            break;
        case TEditKind::Choice: {
            auto *c = new TqxComboBox(inner);
            c->SetDropDownList(true);
            w = c;
            break;
        }
        case TEditKind::Digits: {
            auto *e = new QLineEdit(inner);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w = e;
            break;
        }
        }
        // The prefixes "edit" and "btn" followed by the field name let a control or its button be
        // found by object name.
        w->setObjectName(QStringLiteral("edit") + f.Name);
        // A field with a "..." beside it.
        if (f.Pick) {
            // The control is moved into a margin-less row next to the button, so one form row
            // holds both. m_controls still maps the name to the control itself, not to the row.
            row = new QWidget(inner);
            auto *box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            w->setParent(row);
            auto *b = new QToolButton(row);
            b->setText(QStringLiteral("..."));
            b->setObjectName(QStringLiteral("btn") + f.Name);
            box->addWidget(w, 1);
            box->addWidget(b);
            const QString name = f.Name;
            // The field name is copied into the lambda, so each button picks its own field after
            // the loop variable is gone.
            connect(b, &QToolButton::clicked, this, [this, name] { RunCommand([this, name] { PickField(name); }); });
        }
        form->addRow(f.Caption, row ? row : w);
        // A duplicate field name replaces the earlier entry, so only the last control with that
        // name is filled and read.
        m_controls.insert(f.Name, w);
    }
}

void TRecordFields::show(const TEditField &f, const QVariant &v)
{
    QWidget *w = m_controls.value(f.Name);
    switch (f.Kind) {
    case TEditKind::ReadOnly:
    case TEditKind::Text:
    case TEditKind::Number:
    case TEditKind::Picked:
    case TEditKind::Digits:
        static_cast<QLineEdit *>(w)->setText(Shown(v));
        break;
    case TEditKind::Choice: {
        auto *c = static_cast<TqxComboBox *>(w);
        // findText returns -1 for a value not in the list, and that leaves no item selected. Fill
        // puts an empty first item into every Choice, so an empty value selects that item.
        c->setCurrentIndex(c->findText(v.toString(), Qt::MatchExactly));
        break;
    }
    case TEditKind::Memo:
        static_cast<QPlainTextEdit *>(w)->setPlainText(Shown(v));
        break;
    case TEditKind::Date:
    case TEditKind::OptionalDate:
        static_cast<TqxDateTimePicker *>(w)->SetAsDate(v);
        break;
    case TEditKind::PickList:
    case TEditKind::Values:
        static_cast<TqxComboBox *>(w)->setEditText(Shown(v));
        break;
    case TEditKind::Check:
        static_cast<QCheckBox *>(w)->setChecked(v.toInt() != 0);
        break;
    }
}

void TRecordFields::Fill(const QVariantMap &values)
{
    // Stored first, because value() reads read-only and picked fields from here rather than from
    // their controls.
    m_values = values;
    for (const TEditField &f : std::as_const(m_fields)) {
        if (f.Kind == TEditKind::PickList || f.Kind == TEditKind::Values || f.Kind == TEditKind::Choice) {
            auto *c = static_cast<TqxComboBox *>(m_controls.value(f.Name));
            // Items are cleared and reloaded on every Fill, so a pick list or stored-values source
            // that changed since the last fill is seen. The record's own value is shown
            // afterwards, over the new items.
            c->clear();
            QStringList lines;
            RunCommand([&] {
                lines = f.Kind == TEditKind::PickList
                    ? gPickLists.Lines(f.PickList)
                    : (f.Values ? f.Values().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList());
            });
            if (f.Kind == TEditKind::Choice)
                c->addItem(QString());
            c->addItems(lines);
        }
        show(f, values.value(f.Name));
    }
}

QVariant TRecordFields::value(const TEditField &f) const
{
    QWidget *w = m_controls.value(f.Name);
    switch (f.Kind) {
    case TEditKind::ReadOnly:
    // Read-only and picked controls are never read back. Their value comes from m_values, which
    // only Fill, Set and PickField change.
    case TEditKind::Picked: return m_values.value(f.Name);
    case TEditKind::Text: return static_cast<QLineEdit *>(w)->text().trimmed();
    case TEditKind::Number: {
        const QString text = static_cast<QLineEdit *>(w)->text().trimmed();
        // Empty text gives a null value rather than 0, so an unfilled number stays apart from
        // zero. Text "12.50" gives 12.5.
        return text.isEmpty() ? QVariant() : QVariant(text.toDouble());
    }
    case TEditKind::Memo: return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case TEditKind::Date:
    case TEditKind::OptionalDate: return static_cast<TqxDateTimePicker *>(w)->AsDate();
    case TEditKind::PickList:
    case TEditKind::Values: return static_cast<TqxComboBox *>(w)->currentText().trimmed();
    case TEditKind::Check: return static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0;
    // Unlike PickList and Values, a Choice item is returned untrimmed, exactly as listed.
    case TEditKind::Choice: return static_cast<TqxComboBox *>(w)->currentText();
    case TEditKind::Digits: {
        const QString text = static_cast<QLineEdit *>(w)->text().trimmed();
        // The validator admits at most nine digits, so the largest value, 999999999, fits in an
        // int. Empty text gives null.
        return text.isEmpty() ? QVariant() : QVariant(text.toInt());
    }
    }
    return {};
}

QVariantMap TRecordFields::Values() const
{
    // Starts from the filled values, so keys without a control come back unchanged. Each field's
    // entry is then replaced by its control's current value.
    QVariantMap v = m_values;
    for (const TEditField &f : std::as_const(m_fields))
        v.insert(f.Name, value(f));
    return v;
}

void TRecordFields::Set(const QString &name, const QVariant &value)
{
    for (const TEditField &f : std::as_const(m_fields)) {
        if (f.Name != name)
            continue;
        // A read-only or picked control only displays its value, so the value also goes into
        // m_values, where value() will read it.
        if (f.Kind == TEditKind::ReadOnly || f.Kind == TEditKind::Picked)
            m_values.insert(name, value);
        show(f, value);
    }
}

bool TRecordFields::PickField(const QString &name)
{
    for (const TEditField &f : std::as_const(m_fields)) {
        if (f.Name != name || !f.Pick)
            continue;
        // Pick receives the values as currently typed, so its choice can depend on them. If it
        // returns false, the form and m_values stay as they were.
        QVariantMap v = Values();
        if (!f.Pick(m_owner, v))
            return false;
        // Every control is reshown from v, not only the picked one, because a Pick may fill
        // several fields. Typed but unsaved values survive because v was built from them.
        m_values = v;
        for (const TEditField &g : std::as_const(m_fields))
            show(g, v.value(g.Name));
        return true;
    }
    // Also false when no field has this name or the field has no Pick.
    return false;
}

bool TRecordFields::CheckRequired(const QVariantMap &values) const
{
    for (const TEditField &f : std::as_const(m_fields)) {
        // Only fields with a message are checked. The first empty one, in field order, ends the
        // check.
        if (f.Required.isEmpty() || !isEmpty(values.value(f.Name)))
            continue;
        MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + f.Required + QLatin1Char('\t'),
                           MsgButtons::Ok);
        // Focus goes to the control itself, not to the row that holds its "..." button.
        if (QWidget *w = m_controls.value(f.Name))
            w->setFocus();
        return false;
    }
    return true;
}
