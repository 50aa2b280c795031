#pragma once
// Prepares a statement written with named ":Name" parameters for the driver:
// the parameters become positional "?" markers (a name used twice is bound
// twice) and bracketed identifiers are put into the engine's form.  String
// literals, quoted identifiers and comments are copied untouched; "::" (a cast
// on the server) is not a parameter.

#include "data/Dialect.h"

#include <QString>
#include <QStringList>

struct TPreparedSql {
    QString text;             // driver text with "?" markers
    QStringList paramNames;   // one name per marker, in order, as written
};

TPreparedSql PrepareSql(const QString &statement, const TDialect &dialect);

// The statement with every ":name" parameter (names compare without case)
// replaced by an SQL expression; everything else stays as written.
QString ReplaceParameter(const QString &statement, const QString &name, const QString &expression);
