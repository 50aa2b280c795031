/*
 * Every reader fetches the raw cell from the owning TDataSet and converts it through Typed, and
 * SetValue converts through Typed before writing, so stored values already match the field's kind.
 * Display builds the shown text from the same typed value and is shared with the item model.
 * ClampToInt bounds doubles into int for the integer readers.
 */
#include "data/Field.h"

#include "data/DataSet.h"
#include "data/Dialect.h"
#include "data/Errors.h"

#include <cmath>
#include <limits>

TField::TField(TDataSet *owner, TFieldKind kind, const QString &name)
    : m_owner(owner), m_kind(kind), m_name(name)
{
    // Text fields start with size 20, all other kinds with 0.
    if (kind == TFieldKind::String || kind == TFieldKind::WideString)
        m_size = 20;
}

int TField::DisplayWidth() const
{
    if (m_displayWidth >= 0)
        return m_displayWidth;
    // In pixels: texts by their size, the others by what they show.
    switch (m_kind) {
    case TFieldKind::String:
    // Example: size 10 gives 70 px, size 40 gives 280 clamped to 220, size 0 is taken as 20 and
    // gives 140.
    case TFieldKind::WideString: return qBound(60, (m_size > 0 ? m_size : 20) * 7, 220);
    case TFieldKind::Memo: return 160;
    case TFieldKind::DateTime: return 90;
    case TFieldKind::Boolean: return 40;
    default: return 75;
    }
}

int ClampToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (d >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    // The range tests above run in double; the cast truncates toward zero, so -2.7 gives -2.
    return int(d);
}

QVariant TField::Typed(TFieldKind kind, const QVariant &raw)
{
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (kind) {
    case TFieldKind::Integer: {
        bool ok = false;
        // Examples from text: "12" gives int 12, "5000000000" stays a qlonglong, "2.5" fails here
        // and, being within int range, is truncated to int 2; "1e20" stays a double.
        const qlonglong v = raw.toLongLong(&ok);
        if (!ok) {
            // A fraction or a number beyond 64 bits: whole numbers in range
            // keep an integer type, the rest stay a double (never an
            // undefined conversion), so comparisons remain numeric.
            const double d = raw.toDouble(&ok);
            if (!ok || std::isnan(d))
                return {};
            if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
                return int(d);
            return d;
        }
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        // A QDateTime in a text field becomes the canonical text, so it orders like the dates
        // SQLite keeps as text.
        if (raw.metaType().id() == QMetaType::QDateTime)
            return TDialect::canonicalDateTime(raw.toDateTime());
        return raw.toString();
    case TFieldKind::Float: return raw.toDouble();
    case TFieldKind::DateTime:
        switch (raw.metaType().id()) {
        case QMetaType::QDateTime: return raw.toDateTime();
        case QMetaType::QDate: return QDateTime(raw.toDate(), QTime(0, 0));
        default: {
            // Any other input is parsed as text; text that does not parse gives NULL.
            const QDateTime dt = TDialect::parseDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        }
    case TFieldKind::Boolean:
        if (raw.metaType().id() == QMetaType::QString) {
            const QString s = raw.toString().trimmed().toLower();
            // Text is true for "true", "t" or a nonzero whole number after trimming and lowering:
            // " 1 " is true, "yes", "0" and "" are false.
            return s == QLatin1String("true") || s == QLatin1String("t") || (s.toLongLong() != 0);
        }
        return raw.toLongLong() != 0 || raw.toBool();
    case TFieldKind::Blob: return raw.toByteArray();
    }
    // Reached only for a kind the switch does not list.
    return raw;
}

QString TField::Display(TFieldKind kind, const QVariant &raw)
{
    const QVariant v = Typed(kind, raw);
    if (!v.isValid())
        return {};
    switch (kind) {
    case TFieldKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly 00:00:00 shows as a date alone, the same as a date-only value.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TFieldKind::Boolean: return v.toBool() ? QStringLiteral("√") : QString();
    // 15 significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    case TFieldKind::Float: return QString::number(v.toDouble(), 'g', 15);
    case TFieldKind::Blob: return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

QVariant TField::Value() const { return Typed(m_kind, m_owner->readCell(this)); }

bool TField::IsNull() const
{
    const QVariant raw = m_owner->readCell(this);
    return !raw.isValid() || raw.isNull();
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    if (m_kind == TFieldKind::DateTime)
        return Display(m_kind, v);
    if (m_kind == TFieldKind::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (m_kind == TFieldKind::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    // Floats round half away from zero (2.5 gives 3); other values that toInt rejects, such as a
    // qlonglong of 5000000000, are clamped to int's maximum.
    if (m_kind == TFieldKind::Float)
        return ClampToInt(std::round(v.toDouble()));
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : ClampToInt(v.toDouble());
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    return v.isValid() ? v.toLongLong() : 0;
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    return v.isValid() ? v.toDouble() : 0.0;
}

bool TField::AsBoolean() const
{
    // Converts as Boolean whatever the field's kind, so an Integer field holding 2 or a text field
    // holding "t" reads true.
    const QVariant v = Typed(TFieldKind::Boolean, m_owner->readCell(this));
    return v.isValid() && v.toBool();
}

QDateTime TField::AsDateTime() const
{
    // NULL and unparseable text give an invalid QDateTime.
    return Typed(TFieldKind::DateTime, m_owner->readCell(this)).toDateTime();
}

QByteArray TField::AsBytes() const { return m_owner->readCell(this).toByteArray(); }

QString TField::DisplayText() const { return Display(m_kind, m_owner->readCell(this)); }

void TField::SetValue(const QVariant &value)
{
    QVariant v = value;
    // A value Typed cannot convert, such as date text that does not parse, is stored as NULL; so
    // is any null or invalid input.
    if (v.isValid() && !v.isNull()) {
        // Store what reads back the same: the typed value of the field.
        v = Typed(m_kind, v);
    } else {
        v = QVariant();
    }
    m_owner->writeCell(this, v);
}
