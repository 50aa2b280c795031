/*
 * Converts grid column states to and from their stored text, and reads or writes that text in
 * syscols through TRecordSet and gDatabase. ToText writes each column as its name, "=", True or
 * False, then the width. Apply parses those lines back by case-insensitive field name, sets
 * visibility and width, then reorders the columns.
 */
#include "data/ColumnLayout.h"

#include "data/Database.h"
#include "data/RecordSet.h"

#include <QRegularExpression>

namespace ColumnLayout {

QString ToText(const QList<TColumnState> &columns)
{
    QStringList lines;
    for (const TColumnState &c : columns)
        lines << c.field + QLatin1Char('=') + (c.visible ? QStringLiteral("True") : QStringLiteral("False"))
                     + QString::number(c.width);
    return lines.join(QStringLiteral("\r\n"));
}

void Apply(QList<TColumnState> &columns, const QString &text)
{
    if (text.isEmpty())
        return;
    // Accepts any line-ending style, although ToText writes CR LF.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QList<QPair<QString, QString>> entries;   // name, value, in line order
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" gets an empty value; if its field matches a column, the width parse
        // fails and the applying stops there.
        entries << (eq < 0 ? qMakePair(line, QString()) : qMakePair(line.left(eq), line.mid(eq + 1)));
    }
    // When a field appears on two lines, the first matching line wins.
    auto lineOf = [&entries](const QString &field) -> int {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).first.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    for (TColumnState &c : columns) {
        const int i = lineOf(c.field);
        if (i < 0)
            continue;
        QString value = entries.at(i).second;
        c.visible = value.contains(QStringLiteral("True"));
        // Removing both words leaves only the width digits, e.g. True80 leaves 80.
        value.remove(QStringLiteral("True"), Qt::CaseInsensitive).remove(QStringLiteral("False"), Qt::CaseInsensitive);
        bool ok = false;
        const int width = value.trimmed().toInt(&ok);
        if (!ok)
            return;
        c.width = width;
    }
    // Walking from the last line to the first, each named column moves to its line's index,
    // clamped to the last column. Lines for unknown fields still take up indexes.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        int at = -1;
        for (int k = 0; k < columns.size(); ++k) {
            if (columns.at(k).field.compare(entries.at(i).first, Qt::CaseInsensitive) == 0) {
                at = k;
                break;
            }
        }
        if (at >= 0)
            columns.move(at, qMin(i, int(columns.size()) - 1));
    }
}

QString Load(int layoutId, bool *found)
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select F06 from syscols where F02=:KeyId"), {DBParam(QStringLiteral("KeyId"), layoutId)});
    const bool has = rs.RecordCount() > 0;
    if (found)
        *found = has;
    // The row's first field is F06, the layout text.
    return has ? rs.DataSet()->Fields().first()->AsString() : QString();
}

bool Save(int layoutId, const QString &text)
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select 1 from syscols where F02=:Id"), {DBParam(QStringLiteral("Id"), layoutId)});
    int rows;
    // Updates when exactly one row exists for the id; in every other case it inserts.
    if (rs.RecordCount() == 1) {
        rows = gDatabase->ExecSQL(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                                  {DBParam(QStringLiteral("Value"), text), DBParam(QStringLiteral("KeyId"), layoutId)});
    } else {
        rows = gDatabase->ExecSQL(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                                  {DBParam(QStringLiteral("Id"), layoutId), DBParam(QStringLiteral("S"), text)});
    }
    return rows == 1;
}

} // namespace ColumnLayout
