#pragma once
// Small helpers of the administration tests: statements and one-value
// lookups straight against the database, bypassing the data classes.

#include "QueryTools.h"
#include "data/Database.h"
#include "data/RecordSet.h"

#include <QStringList>

namespace AdminTest {

inline void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

using TestQuery::scalar;

using TestQuery::column;

inline int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

} // namespace AdminTest
