#pragma once
// Reading the database in tests: one value, or the first column of every row.

#include "data/RecordSet.h"

#include <QStringList>
#include <QVariant>

namespace TestQuery {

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

}
