#pragma once
// Stored column layouts of the grids: which columns are shown, their widths
// and their order, kept in the table syscols under a layout id as text, one
// line per column "<field name>=<True|False><width>", lines joined by CR LF.
// Layouts are keyed by field name, never by column position.

#include <QList>
#include <QString>

struct TColumnState {
    QString field;
    bool visible = true;
    int width = 75;
};

namespace ColumnLayout {

QString ToText(const QList<TColumnState> &columns);

// Applies a layout text to columns as built from the fields.  For each
// column the line of its field sets visibility (the value contains "True")
// and width (the rest, as an integer); a column without a line keeps its
// state.  Then columns named by lines move to the line's position, from the
// last line to the first.  A width that is not an integer ends the applying
// there: what was applied before stays.
void Apply(QList<TColumnState> &columns, const QString &text);

// The stored text of a layout id; empty when none is stored.  found tells
// whether a row exists.
QString Load(int layoutId, bool *found = nullptr);
// Stores the text under the id (update or insert); true when exactly one row
// was written.
bool Save(int layoutId, const QString &text);

}
