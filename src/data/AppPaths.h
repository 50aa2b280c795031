#pragma once
// Where the program keeps its files: the program directory, or the directory
// named by --home DIR or the environment variable BROVAN_HOME.

#include <QString>

namespace AppPaths {

// Sets the home directory (from --home); an empty text restores the default.
void SetHome(const QString &dir);
QString Home();
QString ConfigFile();        // Home()/cfg.ini
// Where the program's own files are (pictures, help pages, readme): the
// directory of the executable unless set.
QString ProgramDir();
void SetProgramDir(const QString &dir);
// The default database: the program's name with ".db" appended, in Home().
QString DefaultDatabase();

}
