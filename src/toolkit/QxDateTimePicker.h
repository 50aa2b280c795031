#pragma once
// The date (or time) picker of every window.  With its check box shown, an
// unchecked box means "no date": the typed values then read null, whatever
// date the picker shows.  It turns aqua while focused.

#include <QDateTimeEdit>
#include <QVariant>

class QCheckBox;

enum TDateTimeKind { dtkDate, dtkTime };

class TqxDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    // Shows the current date and time, check box hidden and unchecked.
    explicit TqxDateTimePicker(QWidget *parent = nullptr);
    // A date that may be left empty: the check box shown, unchecked.
    static TqxDateTimePicker *OptionalDate(QWidget *parent, const QString &name = QString());

    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind kind);
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool on);
    bool Checked() const { return m_checked; }
    void SetChecked(bool on);
    QCheckBox *CheckBox() const { return m_box; }

    // Null while the shown check box is unchecked; otherwise the shown value
    // (QDateTime; AsDate at midnight, AsTime a QTime).
    QVariant AsDateTime() const;
    QVariant AsDate() const;
    QVariant AsTime() const;
    // A value is shown as present (the box gets checked); null shows the
    // current date and time with the box unchecked.
    void SetAsDateTime(const QVariant &value);
    void SetAsDate(const QVariant &value);
    // Null unchecks the box (without a box it shows the current time).
    void SetAsTime(const QVariant &value);
    // Today, with no value.
    void ClearValue();

    // Wide enough for the whole date beside the check box.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void checkedChanged(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue(const QDateTime &value);
    void showNow();
    void placeBox();
    void updateLook();
    void setBase(const QColor &color);

    QCheckBox *m_box;
    TDateTimeKind m_kind = dtkDate;
    bool m_showCheckbox = false;
    bool m_checked = false;
    bool m_programmatic = false;
};
