/*
 * Extends QDateTimeEdit into a date or time picker that may carry a check box meaning "no value".
 * m_checked records whether a value is present: SetChecked keeps it, the box and the grey text
 * look in step and emits checkedChanged, and the typed getters read null while the box is shown
 * and unchecked. Values set from code pass through showValue under a Programmatic guard, so only
 * dates the operator changes check the box through the dateTimeChanged connection. The box sits at
 * the left edge of the field, and placeBox widens the line edit's text margin to make room for it.
 */
#include "toolkit/QxDateTimePicker.h"

#include "data/Clock.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
const QColor kAqua(0, 255, 255);
const QColor kWhite(255, 255, 255);

// Sets a value without counting it as the operator's choice.
class Programmatic {
public:
    // Saves the flag and raises it. The destructor restores the saved value rather than clearing
    // it, so nested guards, as in the constructor, leave the flag raised until the outermost guard
    // ends.
    explicit Programmatic(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Programmatic() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};
} // namespace

TqxDateTimePicker::TqxDateTimePicker(QWidget *parent) : QDateTimeEdit(parent), m_box(new QCheckBox(this))
{
    // No focus, so clicking the box leaves the focus and the aqua colour in the field.
    m_box->setFocusPolicy(Qt::NoFocus);
    m_box->setCursor(Qt::ArrowCursor);
    m_box->hide();
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) {
        // SetChecked blocks the box's signals, so this only reacts to a click; the test skips a
        // toggle that already matches the flag.
        if (on != m_checked)
            SetChecked(on);
    });
    // A date chosen by the operator (typed, scrolled or picked from the
    // calendar) is a value: the box gets checked.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_programmatic && m_showCheckbox && !m_checked)
            SetChecked(true);
    });
    {
        Programmatic guard(m_programmatic);
        SetKind(dtkDate);
        showNow();
    }
    updateLook();
}

void TqxDateTimePicker::SetKind(TDateTimeKind kind)
{
    Programmatic guard(m_programmatic);
    m_kind = kind;
    if (kind == dtkDate) {
        setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        setCalendarPopup(true);
    } else {
        setCalendarPopup(false);
        setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
}

void TqxDateTimePicker::SetShowCheckbox(bool on)
{
    m_showCheckbox = on;
    m_box->setVisible(on);
    placeBox();
    updateLook();
}

void TqxDateTimePicker::SetChecked(bool on)
{
    // Both the flag and the box are compared, so a call with the current value still updates a box
    // that shows otherwise.
    if (m_checked == on && m_box->isChecked() == on)
        return;
    m_checked = on;
    {
        // Blocked so the toggled connection does not call back into SetChecked.
        const QSignalBlocker block(m_box);
        m_box->setChecked(on);
    }
    updateLook();
    Q_EMIT checkedChanged(on);
}

QVariant TqxDateTimePicker::AsDateTime() const
{
    if (m_showCheckbox && !m_checked)
        return {};
    return dateTime();
}

QVariant TqxDateTimePicker::AsDate() const
{
    if (m_showCheckbox && !m_checked)
        return {};
    // The time of day is dropped: a shown 14:30 reads as the same date at 00:00.
    return QDateTime(date(), QTime(0, 0));
}

QVariant TqxDateTimePicker::AsTime() const
{
    if (m_showCheckbox && !m_checked)
        return {};
    return time();
}

void TqxDateTimePicker::showValue(const QDateTime &value)
{
    Programmatic guard(m_programmatic);
    setDateTime(value);
}

void TqxDateTimePicker::showNow()
{
    const QDateTime now = ClockNow();
    // Milliseconds are dropped, so the suggested value holds whole seconds.
    showValue(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
}

void TqxDateTimePicker::SetAsDateTime(const QVariant &value)
{
    // A QDate is taken at midnight; any other type goes through toDateTime, which yields an
    // invalid value when it cannot convert.
    const QDateTime dt = value.metaType().id() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                    : value.toDateTime();
    if (value.isNull() || !dt.isValid()) {
        showNow();
        if (m_showCheckbox)
            SetChecked(false);
        return;
    }
    showValue(dt);
    SetChecked(true);
}

void TqxDateTimePicker::SetAsDate(const QVariant &value)
{
    const QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    if (value.isNull() || !d.isValid()) {
        SetAsDateTime(QVariant());
        return;
    }
    // The current time of day is kept; only the date changes.
    showValue(QDateTime(d, time()));
    SetChecked(true);
}

void TqxDateTimePicker::SetAsTime(const QVariant &value)
{
    const QTime t = value.metaType().id() == QMetaType::QTime ? value.toTime() : value.toDateTime().time();
    if (value.isNull() || !t.isValid()) {
        // With a box shown, null only unchecks it and leaves the shown date and time as they are.
        if (m_showCheckbox)
            SetChecked(false);
        else
            showNow();
        return;
    }
    showValue(QDateTime(date(), t));
    SetChecked(true);
}

TqxDateTimePicker *TqxDateTimePicker::OptionalDate(QWidget *parent, const QString &name)
{
    auto *d = new TqxDateTimePicker(parent);
    if (!name.isEmpty())
        d->setObjectName(name);
    d->SetShowCheckbox(true);
    return d;
}

void TqxDateTimePicker::ClearValue()
{
    showNow();
    SetAsDateTime(QVariant());
}

QSize TqxDateTimePicker::sizeHint() const
{
    QSize s = QDateTimeEdit::sizeHint();
    if (m_showCheckbox)
        s.rwidth() += m_box->sizeHint().width() + 4;
    return s;
}

QSize TqxDateTimePicker::minimumSizeHint() const
{
    QSize s = QDateTimeEdit::minimumSizeHint();
    // The longest text the field shows, with the arrows and the frame.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88 ")) + 28;
    s.setWidth(qMax(s.width(), text + (m_showCheckbox ? m_box->sizeHint().width() + 4 : 0)));
    return s;
}

void TqxDateTimePicker::placeBox()
{
    const int side = m_box->sizeHint().height();
    const int left = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 2;
    // Centred vertically: a field 24 high with a box 16 high puts the box's top at 4.
    m_box->setGeometry(left, (height() - side) / 2, m_box->sizeHint().width(), side);
    if (QLineEdit *edit = lineEdit())
        edit->setTextMargins(m_showCheckbox ? m_box->sizeHint().width() + 2 : 0, 0, 0, 0);
}

void TqxDateTimePicker::updateLook()
{
    // Without a value the shown date is only a suggestion: greyed.
    QPalette p = palette();
    const bool empty = m_showCheckbox && !m_checked;
    // Active and Inactive are set alike, so the grey survives the window losing activation.
    p.setColor(QPalette::Active, QPalette::Text, empty ? QColor(128, 128, 128) : QColor(Qt::black));
    p.setColor(QPalette::Inactive, QPalette::Text, empty ? QColor(128, 128, 128) : QColor(Qt::black));
    setPalette(p);
}

void TqxDateTimePicker::setBase(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TqxDateTimePicker::resizeEvent(QResizeEvent *event)
{
    QDateTimeEdit::resizeEvent(event);
    placeBox();
}

void TqxDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Space toggles; with any modifier the key goes to QDateTimeEdit.
    if (m_showCheckbox && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        SetChecked(!m_checked);
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TqxDateTimePicker::focusInEvent(QFocusEvent *event)
{
    setBase(kAqua);
    QDateTimeEdit::focusInEvent(event);
}

void TqxDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    // The calendar popup takes the focus only for a moment; the field stays aqua meanwhile.
    if (event->reason() != Qt::PopupFocusReason)
        setBase(kWhite);
    QDateTimeEdit::focusOutEvent(event);
}
