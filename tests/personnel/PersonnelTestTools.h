#pragma once
// Fixture helpers of the personnel tests: rows written straight into the
// tables, one-value lookups, and the logged-in operator.

#include "QueryTools.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "personnel/ViewRights.h"

#include <QDate>
#include <QStringList>

namespace PersonnelTest {

using TestQuery::column;
using TestQuery::scalar;

inline void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }
inline int count(const QString &table, const QString &where = QString(), const TDBParameters &params = {})
{
    return scalar(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                  params)
        .toInt();
}

// Logs in "sa" (every right) or an operator with the given rights text, and
// lifts any view restriction.
inline void loginAs(const QString &login = QStringLiteral("sa"), const QString &rights = QString())
{
    gOperator.Clear();
    gOperator.LoginId = login;
    gOperator.Rights = rights;
    gViewRights = ROperatorRight();
}

inline void restrictView(const QStringList &codes)
{
    gViewRights = ROperatorRight();
    for (const QString &c : codes)
        gViewRights.EmpViewDepts << RShortDept{c, QString()};
}

inline void addDepartment(int id, const QString &code, const QString &name)
{
    exec(QStringLiteral("insert into department(Id, Code, Name) values(:Id, :Code, :Name)"),
         {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), name)});
}

inline QDate today() { return QDate::currentDate(); }

} // namespace PersonnelTest

namespace PersonnelTest {

// Inserts one row of the named columns (values bound by name).
inline void insertRow(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    QStringList cols, marks;
    TDBParameters params;
    for (const auto &[name, value] : values) {
        cols << name;
        marks << QLatin1Char(':') + name;
        params << DBParam(name, value);
    }
    exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         params);
}

} // namespace PersonnelTest
