#pragma once
// The drop-down of every window: no automatic completion, Enter moves the
// focus on, Delete clears the choice of a drop-down list, aqua while focused.

#include <QComboBox>

class TqxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TqxComboBox(QWidget *parent = nullptr);

    // A drop-down list (choice only) or a drop-down with a typed text.
    bool IsDropDownList() const { return !isEditable(); }
    void SetDropDownList(bool on);
    // The text of the selected item; empty when none is selected.
    QString SelectedText() const;
    // A drop-down's typed text (trimmed), a list's chosen item.
    QString Text() const;
    // Shows a text: typed into a drop-down, chosen in a list; a list that
    // lacks it gets it as an item, so that a stored value stays shown.
    void ShowText(const QString &text);

Q_SIGNALS:
    // The operator changed the choice or the text (like currentIndexChanged
    // for a choice, also raised when Delete clears the choice).
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setBase(const QColor &color);
};
