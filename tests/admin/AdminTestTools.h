#pragma once
// Small helpers of the administration tests: statements and one-value
// lookups straight against the database, bypassing the data classes.

#include "data/Database.h"
#include "data/RecordSet.h"

#include <QStringList>

namespace AdminTest {

inline void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// The first column of the first row (invalid when there is none).
inline QVariant scalar(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    if (rs.Open(sql, params) == 0)
        return {};
    return rs.DataSet()->Fields().first()->Value();
}

// The first column of every row, as texts.
inline QStringList column(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    rs.Open(sql, params);
    QStringList out;
    for (rs.First(); !rs.Eof(); rs.Next())
        out << rs.DataSet()->Fields().first()->AsString();
    return out;
}

inline int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

} // namespace AdminTest
