#pragma once
// Typed fields of a cached data set.  A field reads and writes the current
// row of its data set (or the edit buffer while a row is being edited);
// values are kept as the driver delivered them and converted on access.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDataSet;

// A number as int: truncated, clamped to int's range, NaN as 0.
int ClampToInt(double d);

enum class TFieldKind { Integer, String, WideString, Memo, Float, DateTime, Boolean, Blob };

// The field classes by their usual names.
inline constexpr TFieldKind TIntegerField = TFieldKind::Integer;
inline constexpr TFieldKind TStringField = TFieldKind::String;
inline constexpr TFieldKind TWideStringField = TFieldKind::WideString;
inline constexpr TFieldKind TMemoField = TFieldKind::Memo;
inline constexpr TFieldKind TFloatField = TFieldKind::Float;
inline constexpr TFieldKind TDateTimeField = TFieldKind::DateTime;
inline constexpr TFieldKind TBooleanField = TFieldKind::Boolean;
inline constexpr TFieldKind TBlobField = TFieldKind::Blob;

class TField {
public:
    TField(TDataSet *owner, TFieldKind kind, const QString &name);

    TDataSet *DataSet() const { return m_owner; }
    TFieldKind Kind() const { return m_kind; }
    const QString &FieldName() const { return m_name; }
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    const QString &Caption() const { return m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    // The decimals a number is typed with; -1 (the default): as many as it
    // has, up to 12.
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    bool Calculated() const { return m_calculated; }
    void SetCalculated(bool calculated) { m_calculated = calculated; }
    bool Persistent() const { return m_persistent; }
    bool IsNumeric() const { return m_kind == TFieldKind::Integer || m_kind == TFieldKind::Float; }
    bool IsText() const
    {
        return m_kind == TFieldKind::String || m_kind == TFieldKind::WideString || m_kind == TFieldKind::Memo;
    }

    // Current row.
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // Display text: dates as yyyy-mm-dd (with the time when it is not
    // midnight), NULL as empty, booleans as "√" or empty.
    QString DisplayText() const;

    // Writes the current row; the data set must be in edit or insert state.
    void SetValue(const QVariant &value);
    void SetAsString(const QString &v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v); }
    void SetAsDateTime(const QDateTime &v) { SetValue(v.isValid() ? QVariant(v) : QVariant()); }
    void Clear() { SetValue(QVariant()); }

    // Conversions shared with the item model.
    static QVariant Typed(TFieldKind kind, const QVariant &raw);
    static QString Display(TFieldKind kind, const QVariant &raw);

private:
    friend class TDataSet;
    TDataSet *m_owner;
    TFieldKind m_kind;
    QString m_name;
    QString m_label;
    bool m_visible = true;
    int m_size = 0;
    int m_displayWidth = -1;
    int m_decimals = -1;
    bool m_calculated = false;
    bool m_persistent = false;
    int m_column = -1;       // position in the row storage
};
