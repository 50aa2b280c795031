#pragma once
// The program's command line:
//   --home DIR          the directory of cfg.ini and the default database
//   --create-database   create the fixed tables in the configured database
//   --demo N            fill the configured (empty) database with a demo company

class QCoreApplication;

// True for the options that need no window system.
bool IsConsoleCommand(int argc, char *argv[]);
int RunCommandLine(QCoreApplication &app);
