#pragma once
// A label that can look and act like a link: blue with a hand cursor, red and
// underlined under the mouse.  The quick links of the list windows use it.

#include <QLabel>

class TqxLabel : public QLabel {
    Q_OBJECT
public:
    explicit TqxLabel(QWidget *parent = nullptr);
    explicit TqxLabel(const QString &text, QWidget *parent = nullptr);

    bool IsLink() const { return m_link; }
    void SetLink(bool on);
    QColor TextColor() const { return palette().color(QPalette::WindowText); }
    bool Underlined() const { return font().underline(); }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setLook(const QColor &color, bool underline);

    bool m_link = false;
    bool m_pressed = false;
};
