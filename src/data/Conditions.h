#pragma once
// The WHERE conditions a data class's Search builds from its filter object.
// Conditions are kept in the order they are added, each as " and ..."; every
// value an operator typed travels as a bound parameter (a LIKE pattern is
// built in the parameter's value), never inside the statement text.

#include "data/Database.h"

#include <QString>
#include <QStringList>

class TConditions {
public:
    // A condition with its own parameters, written with ":" markers.
    void Add(const QString &condition, const TDBParameters &params = {});
    // column = value
    void AddEquals(const QString &column, const QVariant &value);
    // column >= value (bound 1) and column <= value (bound 2).
    void AddAtLeast(const QString &column, const QVariant &value);
    void AddAtMost(const QString &column, const QVariant &value);
    // Date bounds: compared with the date literal of the day (midnight).
    void AddDateFrom(const QString &column, const QDate &date);
    void AddDateTo(const QString &column, const QDate &date);
    // Free text: one column or a parenthesised "or" group of several, each
    // containing the text (case-insensitive).
    void AddContains(const QStringList &columns, const QString &text);
    void AddContains(const QString &column, const QString &text) { AddContains(QStringList{column}, text); }

    bool IsEmpty() const { return m_text.isEmpty(); }
    // " and c1 and c2 ..."
    const QString &Text() const { return m_text; }
    const TDBParameters &Params() const { return m_params; }

    // The first " and " becomes " where "; the result replaces the "%s" of
    // the statement (no condition: no WHERE clause).
    QString ApplyWhere(const QString &selectWithPlaceholder) const;
    // For statements ending in "where 1=1 %s": the conditions as they are.
    QString Append(const QString &selectWithPlaceholder) const;

private:
    QString nextName();

    QString m_text;
    TDBParameters m_params;
    int m_counter = 0;
};
