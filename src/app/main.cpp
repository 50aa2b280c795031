// Start-up of the program.  The administrative options run without a
// window system; everything else starts the desktop.

#include "app/CommandLine.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (IsConsoleCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("brovan"));
        return RunCommandLine(app);
    }
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brovan"));
    return RunCommandLine(app);
}
