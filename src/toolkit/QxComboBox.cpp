/*
 * Wraps QComboBox as the shared drop-down, with one changed signal that covers an operator's
 * choice, a typed text and a Delete that clears a drop-down list. Return and Enter move the focus
 * instead of confirming, and typed texts are never inserted as items. The base colour turns aqua
 * on focus and white again on leaving, except when the box's own popup took the focus.
 */
#include "toolkit/QxComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

TqxComboBox::TqxComboBox(QWidget *parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // activated fires only for the operator's choice, so setCurrentIndex called from code raises
    // no changed.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT changed(); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (isEditable())
            Q_EMIT changed();
    });
}

void TqxComboBox::SetDropDownList(bool on)
{
    setEditable(!on);
    if (isEditable()) {
        setCompleter(nullptr);   // no automatic completion
        setInsertPolicy(QComboBox::NoInsert);
    }
}

QString TqxComboBox::SelectedText() const { return currentIndex() < 0 ? QString() : itemText(currentIndex()); }

void TqxComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // Only a drop-down list clears on Delete; in an editable box Delete edits the text. Index -1
    // shows a blank.
    if (event->key() == Qt::Key_Delete && !isEditable()) {
        setCurrentIndex(-1);
        Q_EMIT changed();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TqxComboBox::setBase(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    setPalette(p);
}

void TqxComboBox::focusInEvent(QFocusEvent *event)
{
    // setEditable gives every editable combo box a completer; none here.
    if (isEditable() && completer())
        setCompleter(nullptr);
    setBase(QColor(0, 255, 255));
    QComboBox::focusInEvent(event);
}

void TqxComboBox::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        setBase(QColor(255, 255, 255));
    QComboBox::focusOutEvent(event);
}

QString TqxComboBox::Text() const { return isEditable() ? currentText().trimmed() : SelectedText(); }

void TqxComboBox::ShowText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    int i = findText(text);
    if (i < 0 && !text.isEmpty()) {
        addItem(text);
        i = count() - 1;
    }
    // When the text is not found and is empty, the first item is chosen; with no items qMax still
    // gives 0, but the box stays without a selection.
    setCurrentIndex(qMax(0, i));
}
