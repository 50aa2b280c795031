/*
 * Extends QLabel with a link look. SetLink switches the colour and the cursor, and the enter and
 * leave events swap the hover look while m_link is set. A left press followed by a left release
 * inside the label emits clicked.
 */
#include "toolkit/QxLabel.h"

#include <QApplication>
#include <QMouseEvent>

TqxLabel::TqxLabel(QWidget *parent) : QLabel(parent) {}

TqxLabel::TqxLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void TqxLabel::setLook(const QColor &color, bool underline)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void TqxLabel::SetLink(bool on)
{
    m_link = on;
    if (on) {
        setLook(QColor(0, 0, 255), false);
        setCursor(Qt::PointingHandCursor);
    } else {
        // Back to the application palette's text colour for this widget.
        setLook(QApplication::palette(this).color(QPalette::WindowText), false);
        unsetCursor();
    }
}

void TqxLabel::enterEvent(QEnterEvent *event)
{
    if (m_link)
        setLook(QColor(255, 0, 0), true);
    QLabel::enterEvent(event);
}

void TqxLabel::leaveEvent(QEvent *event)
{
    if (m_link)
        setLook(QColor(0, 0, 255), false);
    QLabel::leaveEvent(event);
}

void TqxLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TqxLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label, or one after a press of another button, counts as no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, after the base handling and the reset of the press state.
    if (click)
        Q_EMIT clicked();
}
