#pragma once
// Small helpers shared by the personnel data classes: reading a cached row
// into record values and running one-row statements.

#include "data/Database.h"
#include "data/Errors.h"
#include "data/RecordSet.h"

namespace EmpRows {

// The field's value, null when the field is absent or empty.
inline QVariant var(const TSqlDataSet &set, const QString &name)
{
    const TField *f = set.FindField(name);
    return f && !f->IsNull() ? f->Value() : QVariant();
}
inline QString text(const TSqlDataSet &set, const QString &name)
{
    const TField *f = set.FindField(name);
    return f ? f->AsString() : QString();
}
inline int integer(const TSqlDataSet &set, const QString &name)
{
    const TField *f = set.FindField(name);
    return f ? f->AsInteger() : 0;
}
inline double number(const TSqlDataSet &set, const QString &name)
{
    const TField *f = set.FindField(name);
    return f ? f->AsFloat() : 0.0;
}

// An empty text as null, so that no field is stored as '' by accident.
inline QVariant orNull(const QVariant &v) { return v.isValid() && !v.isNull() ? v : QVariant(); }

// True when the statement returns a row.
inline bool exists(const QString &sql, const TDBParameters &params)
{
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    const bool found = q.next();
    q.finish();
    return found;
}

// The first column of the first row (invalid when there is none).
inline QVariant scalar(const QString &sql, const TDBParameters &params) { return gDatabase->Scalar(sql, params); }

// Thrown inside a transaction when a write did not hit exactly one row;
// the transaction is rolled back and the caller reports the failure.
class ENoRow : public EError {
public:
    explicit ENoRow(const QString &text) : EError(text) {}
};

inline void needOne(int rows, const QString &text)
{
    if (rows != 1)
        throw ENoRow(text);
}

// Writes a field of the row being edited, by name; a field the data set
// does not have is skipped.
inline void put(TSqlDataSet &set, const QString &name, const QVariant &value)
{
    if (TField *f = set.FindField(name))
        f->SetValue(value);
}

} // namespace EmpRows
