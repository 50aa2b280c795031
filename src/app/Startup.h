#pragma once
// The start-up of the desktop program, in its order: identity, splash,
// connection (with the settings dialog after every failure), shared
// settings, main window, login, the start hook, the event loop and the exit.

class QApplication;

int RunDesktop(QApplication &app);
