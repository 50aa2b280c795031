#include "data/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppPaths {

namespace {
QString gHome;
QString gProgramDir;
}

QString ProgramDir() { return gProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : gProgramDir; }

void SetProgramDir(const QString &dir) { gProgramDir = dir; }

void SetHome(const QString &dir) { gHome = dir.isEmpty() ? QString() : QDir(dir).absolutePath(); }

QString Home()
{
    if (!gHome.isEmpty())
        return gHome;
    const QString env = qEnvironmentVariable("BROVAN_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ConfigFile() { return Home() + QStringLiteral("/cfg.ini"); }

QString DefaultDatabase()
{
    return Home() + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        + QStringLiteral(".db");
}

} // namespace AppPaths
