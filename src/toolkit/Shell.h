#pragma once
// What the windows ask of the desktop: file dialogs and opening a file with
// its program.  Tests replace the functions to answer without a screen.

#include <QString>
#include <functional>

class QWidget;

namespace Shell {

// A save dialog; the filter is written "说明|*.ext;*.ext2|..."; empty when cancelled.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &filter,
                             const QString &defaultSuffix, const QString &initial)>
    AskSaveFileName;
// An open dialog; empty when cancelled.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &filter, const QString &initial)>
    AskOpenFileName;
// A folder dialog; empty when cancelled.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &initial)> AskFolder;
// Opens a file, folder or address with the desktop's program; false when none.
extern std::function<bool(const QString &pathOrUrl)> OpenDocument;

// "说明|*.a;*.b|说明2|*.c" in the form Qt's dialogs take.
QString QtFilter(const QString &filter);

}
