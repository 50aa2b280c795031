/*
 * Resolves the program's directories from overrides kept in file-local state. Home() falls back in
 * order to the environment variable, then the executable's directory if writable, then the user
 * data directory. It is re-evaluated on each call unless SetHome fixed it. ConfigFile and
 * DefaultDatabase are both derived from Home().
 */
#include "data/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {
QString gHome;
QString gProgramDir;
}

QString ProgramDir() { return gProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : gProgramDir; }

void SetProgramDir(const QString &dir) { gProgramDir = dir; }

// Stored absolute, so a relative --home resolves against the working directory at the moment of
// this call.
void SetHome(const QString &dir) { gHome = dir.isEmpty() ? QString() : QDir(dir).absolutePath(); }

QString Home()
{
    if (!gHome.isEmpty())
        return gHome;
    const QString env = qEnvironmentVariable("BROVAN_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir).isWritable())
        return programDir;
    // An installed program: the user's own data directory.
    const QString data = UserDataDir();
    // Created here so that the config file and the default database can be written into it
    // straight away.
    QDir().mkpath(data);
    return data;
}

QString UserDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a standard location it falls back to ~/.local/share; either way the path ends in
    // /brovan.
    return (base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base) + QStringLiteral("/brovan");
}

QString ConfigFile() { return Home() + QStringLiteral("/cfg.ini"); }

QString DefaultDatabase()
{
    // E.g. an executable named brovan gives Home()/brovan.db.
    return Home() + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        + QStringLiteral(".db");
}

} // namespace AppPaths
