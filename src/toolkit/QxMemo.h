#pragma once
// The multi-line text field: yellow while focused when read only, aqua
// otherwise, white again on leaving.

#include <QPlainTextEdit>

class TqxMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TqxMemo(QWidget *parent = nullptr);

    // The text with lines separated by CR LF, as the database keeps it, and
    // its lines.
    QString Text() const;
    void SetText(const QString &text);
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    QColor Color() const { return palette().color(QPalette::Base); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setBase(const QColor &color);
};
