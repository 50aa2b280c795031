/*
 * Accumulates SQL condition text and its bound parameters side by side, each new condition
 * prefixed with " and ". Each value-carrying condition gets a fresh parameter name (w1, w2, ...)
 * from a per-object counter, so no two conditions share a name. The text is spliced into a
 * statement at its "%s" marker, either as a WHERE clause or appended after an existing one.
 */
#include "data/Conditions.h"

#include "data/Errors.h"

// Pre-increment, so the first name handed out is w1.
QString TConditions::nextName() { return QStringLiteral("w%1").arg(++m_counter); }

void TConditions::Add(const QString &condition, const TDBParameters &params)
{
    m_text += QStringLiteral(" and ") + condition;
    m_params += params;
}

void TConditions::AddEquals(const QString &column, const QVariant &value)
{
    const QString n = nextName();
    Add(QStringLiteral("%1=:%2").arg(column, n), {DBParam(n, value)});
}

void TConditions::AddAtLeast(const QString &column, const QVariant &value)
{
    const QString n = nextName();
    Add(QStringLiteral("%1>=:%2").arg(column, n), {DBParam(n, value)});
}

void TConditions::AddAtMost(const QString &column, const QVariant &value)
{
    const QString n = nextName();
    Add(QStringLiteral("%1<=:%2").arg(column, n), {DBParam(n, value)});
}

void TConditions::AddDateFrom(const QString &column, const QDate &date)
{
    // The date goes into the statement text as the dialect's literal, not as a bound parameter.
    Add(QStringLiteral("%1>=%2").arg(column, gDatabase->DateLiteral(date)));
}

void TConditions::AddDateTo(const QString &column, const QDate &date)
{
    Add(QStringLiteral("%1<=%2").arg(column, gDatabase->DateLiteral(date)));
}

void TConditions::AddContains(const QStringList &columns, const QString &text)
{
    // No engine stores a NUL character in a text; PostgreSQL refuses it with
    // an encoding error.
    if (text.contains(QChar(0)))
        throw EError(QStringLiteral("查询的文字中含有无效的字符(NUL),请重新输入."));
    const QString n = nextName();
    const QString like = gDatabase->Dialect().LikeOp();
    const QString escape = TDialect::LikeEscapeClause();
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("%1 %2 :%3%4").arg(c, like, n, escape);
    const QString group = parts.size() == 1 ? parts.first()
                                            : QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // The typed text passes through EscapeLikeText and is wrapped in %, so it may match anywhere
    // in the column.
    Add(group, {DBParam(n, QString(QLatin1Char('%') + TDialect::EscapeLikeText(text) + QLatin1Char('%')))});
}

QString TConditions::ApplyWhere(const QString &selectWithPlaceholder) const
{
    QString cond = m_text;
    // Only the leading five characters are replaced, and later " and "s stay. With no conditions,
    // "%s" simply becomes empty.
    if (cond.startsWith(QStringLiteral(" and ")))
        cond.replace(0, 5, QStringLiteral(" where "));
    // Every "%s" in the statement is replaced, not just the first.
    return QString(selectWithPlaceholder).replace(QStringLiteral("%s"), cond);
}

QString TConditions::Append(const QString &selectWithPlaceholder) const
{
    return QString(selectWithPlaceholder).replace(QStringLiteral("%s"), m_text);
}
