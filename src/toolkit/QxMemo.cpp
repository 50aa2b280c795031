/*
 * Wraps QPlainTextEdit so that Tab moves the focus, with focus colours like the other fields. Text
 * and SetText use CR LF line breaks, while the editor itself holds LF.
 */
#include "toolkit/QxMemo.h"

#include <QFocusEvent>
#include <QRegularExpression>

TqxMemo::TqxMemo(QWidget *parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

QString TqxMemo::Text() const { return Lines().join(QStringLiteral("\r\n")); }

void TqxMemo::SetText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // Any of CR LF, CR or LF becomes LF: "a\rb" reads back from Text as "a\r\nb".
    setPlainText(QString(text).replace(breaks, QStringLiteral("\n")));
}

// An empty editor gives one empty line, not an empty list.
QStringList TqxMemo::Lines() const { return toPlainText().split(QLatin1Char('\n')); }

void TqxMemo::SetLines(const QStringList &lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

void TqxMemo::setBase(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TqxMemo::focusInEvent(QFocusEvent *event)
{
    setBase(isReadOnly() ? QColor(255, 255, 0) : QColor(0, 255, 255));
    QPlainTextEdit::focusInEvent(event);
}

void TqxMemo::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        setBase(QColor(255, 255, 255));
    QPlainTextEdit::focusOutEvent(event);
}
