#pragma once
// Filter expressions of cached data sets, as the grids and the filter dialog
// write them: comparisons of a field with a literal, joined by and / or,
// with not and parentheses.
//     EmpName like '%X%' or EmpCode like '%X%'
//     Qty >= 10 and not (Note is null)
// LIKE takes % and _ as wildcards and ignores case; texts are in single
// quotes with '' for a quote.  At most 64 levels of "not" and parentheses;
// chains of and / or may be of any length.

#include <QString>
#include <functional>

class TDataSet;

namespace FilterExpr {

using Predicate = std::function<bool(const TDataSet &, int storageRow)>;

// Compiles the expression against the data set's fields; EError with the
// position for text that is not an expression, names an unknown field or
// nests deeper than the limit.
Predicate Compile(const QString &expression, const TDataSet &dataSet);

// LIKE matching with % and _, ignoring case.
bool Like(const QString &value, const QString &pattern);

}
