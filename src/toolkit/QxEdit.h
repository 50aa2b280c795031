#pragma once
// The single-line input field of every window: it colours itself while
// focused, moves on with Enter, accepts only numbers where asked and reads
// and writes typed values, an empty field standing for null.

#include <QColor>
#include <QDateTime>
#include <QLineEdit>
#include <QVariant>

enum TEditType { etFree, etNumber, etInteger };

class TqxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TqxEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    QColor ColorOnEnter() const { return m_colorOnEnter; }
    void SetColorOnEnter(const QColor &color) { m_colorOnEnter = color; }
    QColor ColorOnReadOnly() const { return m_colorOnReadOnly; }
    void SetColorOnReadOnly(const QColor &color) { m_colorOnReadOnly = color; }
    // With ParentColor the field keeps its colour while focused.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on) { m_parentColor = on; }
    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType type);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }

    // The background colour shown now.
    QColor Color() const;
    void SetColor(const QColor &color);

    // Typed values.  Reading a text that does not convert throws EError with
    // the message of its kind; the text stays as it is.
    double AsDouble() const;          // empty reads 0
    void SetAsDouble(double value);   // 0 empties the field
    int AsInteger() const;            // empty reads 0
    void SetAsInteger(int value);     // 0 empties the field
    QVariant AsDate() const;          // QDateTime at midnight, null when empty
    void SetAsDate(const QVariant &value);
    QVariant AsDateTime() const;      // QDateTime, null when empty
    void SetAsDateTime(const QVariant &value);
    // By EditType a double, an integer or the text; null when empty.
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant &value);

    // Whether a typed character would be accepted now (the whole text is
    // looked at, not the caret position).
    bool AcceptsChar(QChar c) const;

    // Texts as this field writes them.
    static QString FloatText(double value);
    static QString DateText(const QDate &date);
    static QString DateTimeText(const QDateTime &value);
    // Texts as this field reads them: yyyy-mm-dd (month and day may have one
    // digit), for date and time followed by hh:nn or hh:nn:ss.
    static QDateTime ParseDate(const QString &text, bool withTime, bool *ok);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QVariant readDate(bool withTime) const;
    void writeDate(const QVariant &value, bool withTime);
    QColor m_colorOnEnter = QColor(0, 255, 255);
    QColor m_colorOnReadOnly = QColor(255, 255, 0);
    QColor m_savedColor;
    bool m_colorSaved = false;
    bool m_parentColor = false;
    bool m_tabOnEnter = true;
    TEditType m_editType = etFree;
};
