/*
 * Extends QLineEdit into the typed input field. keyPressEvent checks typed characters with
 * AcceptsChar according to EditType and turns Enter into a focus move, while the focus events swap
 * in the focus colour and restore the colour saved on entry. The As/SetAs pairs convert between
 * the text and values: an empty text reads as 0 or null, and a failed conversion throws EError.
 * ParseDate, FloatText, DateText and DateTimeText define the one text format that reading and
 * writing share.
 */
#include "toolkit/QxEdit.h"

#include "data/Errors.h"

#include <QKeyEvent>
#include <QLocale>
#include <cmath>

namespace {

QString notANumber(const QString &text) { return QStringLiteral("\"%1\" 不是有效的数字.").arg(text); }
QString notAnInteger(const QString &text) { return QStringLiteral("\"%1\" 不是有效的整数.").arg(text); }
QString notADate(const QString &text) { return QStringLiteral("\"%1\" 不是有效的日期.").arg(text); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A date (or date and time) value handed to the field, or an invalid one.
QDateTime dateValue(const QVariant &value)
{
    // Only QDateTime, QDate and QString are taken; any other type yields an invalid value, which
    // the callers turn into EError.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    case QMetaType::QString: {
        bool ok = false;
        // Strings go through the same parser as typed text, with a time allowed.
        const QDateTime dt = TqxEdit::ParseDate(value.toString().trimmed(), true, &ok);
        return ok ? dt : QDateTime();
    }
    default: return QDateTime();
    }
}

} // namespace

TqxEdit::TqxEdit(QWidget *parent) : QLineEdit(parent) {}

void TqxEdit::SetEditType(TEditType type)
{
    m_editType = type;
    // Composed input would go around the key rules; numbers need none.
    setAttribute(Qt::WA_InputMethodEnabled, type == etFree);
}

QColor TqxEdit::Color() const { return palette().color(QPalette::Base); }

void TqxEdit::SetColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

bool TqxEdit::AcceptsChar(QChar c) const
{
    const QString t = text();
    switch (m_editType) {
    case etFree: return true;
    // Only ASCII 0 to 9; a sign is never accepted.
    case etInteger: return c.isDigit() && c.unicode() < 128;
    case etNumber:
        // One point, and not as the first character: an empty text rejects it, "12" takes it,
        // "1.2" does not.
        if (c == QLatin1Char('.'))
            return !t.isEmpty() && !t.contains(QLatin1Char('.'));
        // Blocks leading zeros before a point: "" and "10" take a 0, "0" does not, "0." does. The
        // caret is ignored, so typing at the front is judged by the whole text.
        if (c == QLatin1Char('0'))
            return t.contains(QLatin1Char('.')) || !t.startsWith(QLatin1Char('0'));
        return c.isDigit() && c.unicode() < 128;
    }
    return false;
}

void TqxEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event->key())) {
        if (m_tabOnEnter) {
            // Shift+Enter moves to the previous field.
            focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        }
        // With TabOnEnter off, Enter reaches QLineEdit, which emits returnPressed.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_editType != etFree) {
        // Only typed characters are checked: moving the caret, Delete and
        // the editing shortcuts keep working.
        const QString typed = event->text();
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // isPrint lets control texts such as Backspace through; every character of a
        // multi-character text must pass, otherwise the whole key is swallowed.
        if (!shortcut && !typed.isEmpty() && typed.at(0).isPrint()) {
            for (QChar c : typed) {
                if (!AcceptsChar(c)) {
                    event->accept();
                    return;
                }
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TqxEdit::focusInEvent(QFocusEvent *event)
{
    // Saved only once per stay in the field: a popup focus loss keeps the flag set, so the next
    // focus-in does not save the focus colour as the original.
    if (!m_colorSaved) {
        m_savedColor = Color();
        m_colorSaved = true;
    }
    // The read-only colour is chosen at focus time, so changing ReadOnly while focused keeps the
    // colour already shown.
    if (!m_parentColor)
        SetColor(isReadOnly() ? m_colorOnReadOnly : m_colorOnEnter);
    QLineEdit::focusInEvent(event);
}

void TqxEdit::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason && m_colorSaved) {
        SetColor(m_savedColor);
        m_colorSaved = false;
    }
    QLineEdit::focusOutEvent(event);
}

QString TqxEdit::FloatText(double value)
{
    const double magnitude = std::fabs(value);
    // Fixed notation from 1e-5 up to below 1e15, e.g. 0.5 gives "0.5"; other magnitudes and
    // non-finite values use exponent form, e.g. 1e20 gives "1E+20".
    if (std::isfinite(value) && (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15)))
        return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest).toUpper();
}

QString TqxEdit::DateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString TqxEdit::DateTimeText(const QDateTime &value)
{
    // Midnight drops the time, so a date-only value is written as a date alone.
    if (value.time() == QTime(0, 0))
        return DateText(value.date());
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime TqxEdit::ParseDate(const QString &text, bool withTime, bool *ok)
{
    *ok = false;
    // simplified collapses runs of spaces, so the first space splits the date from the time.
    const QString t = text.simplified();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : t.mid(space + 1);
    const QStringList ymd = datePart.split(QLatin1Char('-'));
    if (ymd.size() != 3)
        return {};
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool good = false;
        const QString &p = ymd.at(i);
        numbers[i] = p.toInt(&good);
        // The year needs exactly four characters, and the month and day one or two; the
        // first-character test rejects a leading sign that toInt would accept.
        if (!good || p.isEmpty() || !p.at(0).isDigit() || (i == 0 ? p.size() != 4 : p.size() > 2))
            return {};
    }
    // QDate checks the calendar, so month 13, or day 31 in a 30-day month, fails here.
    const QDate date(numbers[0], numbers[1], numbers[2]);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        if (!withTime)
            return {};
        const QStringList hms = timePart.split(QLatin1Char(':'));
        // Two or three parts: "7:5" gives 07:05:00, with seconds defaulting to 0.
        if (hms.size() < 2 || hms.size() > 3)
            return {};
        int parts[3] = {0, 0, 0};
        for (int i = 0; i < hms.size(); ++i) {
            bool good = false;
            const QString &p = hms.at(i);
            parts[i] = p.toInt(&good);
            if (!good || p.isEmpty() || p.size() > 2 || !p.at(0).isDigit())
                return {};
        }
        time = QTime(parts[0], parts[1], parts[2]);
        // QTime rejects hours above 23 and minutes or seconds above 59.
        if (!time.isValid())
            return {};
    }
    *ok = true;
    return QDateTime(date, time);
}

double TqxEdit::AsDouble() const
{
    const QString t = text().trimmed();
    // Empty reads 0, matching SetAsDouble, which writes 0 as an empty text.
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A non-finite result is refused, just like a failed conversion.
    if (!ok || !std::isfinite(v))
        throw EError(notANumber(text()));
    return v;
}

void TqxEdit::SetAsDouble(double value) { setText(value == 0 ? QString() : FloatText(value)); }

int TqxEdit::AsInteger() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    // Values beyond the range of int fail toInt and throw as well.
    if (!ok)
        throw EError(notAnInteger(text()));
    return v;
}

void TqxEdit::SetAsInteger(int value) { setText(value == 0 ? QString() : QString::number(value)); }

QVariant TqxEdit::readDate(bool withTime) const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const QDateTime dt = ParseDate(t, withTime, &ok);
    if (!ok)
        throw EError(notADate(text()));
    return dt;
}

void TqxEdit::writeDate(const QVariant &value, bool withTime)
{
    // Null empties the field; a value that does not convert throws and leaves the text unchanged.
    if (value.isNull()) {
        clear();
        return;
    }
    const QDateTime dt = dateValue(value);
    if (!dt.isValid())
        throw EError(notADate(value.toString()));
    // Even with withTime, a midnight value shows the date alone.
    setText(withTime ? DateTimeText(dt) : DateText(dt.date()));
}

QVariant TqxEdit::AsDate() const { return readDate(false); }

void TqxEdit::SetAsDate(const QVariant &value) { writeDate(value, false); }

QVariant TqxEdit::AsDateTime() const { return readDate(true); }

void TqxEdit::SetAsDateTime(const QVariant &value) { writeDate(value, true); }

QVariant TqxEdit::AsVariant() const
{
    // Emptiness is judged on the trimmed text, while an etFree field returns text() untrimmed.
    const QString t = text().trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    switch (m_editType) {
    case etNumber: {
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw EError(QStringLiteral("无法将 \"%1\" 转换为浮点数.").arg(text()));
        return v;
    }
    case etInteger: {
        const int v = t.toInt(&ok);
        if (!ok)
            throw EError(QStringLiteral("无法将 \"%1\" 转换为整数.").arg(text()));
        return v;
    }
    case etFree: break;
    }
    return text();
}

void TqxEdit::SetAsVariant(const QVariant &value)
{
    if (value.isNull()) {
        clear();
        return;
    }
    bool ok = false;
    switch (m_editType) {
    case etNumber: {
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw EError(QStringLiteral("无法将 \"%1\" 转换为浮点数.").arg(value.toString()));
        setText(FloatText(v));
        return;
    }
    case etInteger: {
        const int v = value.toInt(&ok);
        if (!ok)
            throw EError(QStringLiteral("无法将 \"%1\" 转换为整数.").arg(value.toString()));
        setText(QString::number(v));
        return;
    }
    case etFree: break;
    }
    const int type = value.metaType().id();
    // In a free field, dates are written with DateTimeText and any other value with toString.
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime dt = dateValue(value);
        if (!dt.isValid())
            throw EError(notADate(value.toString()));
        setText(DateTimeText(dt));
        return;
    }
    setText(value.toString());
}
