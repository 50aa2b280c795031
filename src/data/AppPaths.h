#pragma once
// Where the program keeps its files: the directory named by --home DIR or
// the environment variable BROVAN_HOME; else the program directory when it
// is writable (a program unpacked or built in place), else (an installed
// program) the user's data directory, ~/.local/share/brovan.

#include <QString>

namespace AppPaths {

// Sets the home directory (from --home); an empty text restores the default.
void SetHome(const QString &dir);
QString Home();
QString UserDataDir();
QString ConfigFile();        // Home()/cfg.ini
// Where the program's own files are (pictures, help pages, readme): the
// directory of the executable unless set.
QString ProgramDir();
void SetProgramDir(const QString &dir);
// The default database: the program's name with ".db" appended, in Home().
QString DefaultDatabase();

}
