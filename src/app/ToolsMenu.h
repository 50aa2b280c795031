#pragma once
// The desktop programs of the tools and help menus.

#include <QString>
#include <QStringList>

namespace ToolsMenu {
// Starts the first text editor / calculator found on this desktop; a clear
// message when none is installed.
void StartTextEditor();
void StartCalculator();
// Opens a file of the program directory with its program.
void OpenProgramFile(const QString &name);
// The first of the programs found on the search path, or empty.
QString FindProgram(const QStringList &candidates);
}
