/*
 * Starts desktop helper programs by looking up fixed lists of executable names on the search path,
 * and opens files of the program directory through the shell. Every failure ends in an information
 * message rather than an error return.
 */
#include "app/ToolsMenu.h"

#include "data/AppPaths.h"
#include "data/qxLib.h"
#include "toolkit/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ToolsMenu {

QString FindProgram(const QStringList &candidates)
{
    // The order of the candidates is the order of preference: the first one found wins, and an
    // empty result means that none was found.
    for (const QString &c : candidates) {
        const QString path = QStandardPaths::findExecutable(c);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

namespace {
void start(const QStringList &candidates, const QString &what)
{
    const QString program = FindProgram(candidates);
    // A program that is found but fails to start gets the same message as one that is missing; the
    // message names the first candidate as the example to install.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        ShowInfo(QStringLiteral("没有找到%1程序,请先安装(例如 %2).").arg(what, candidates.first()));
    }
}
} // namespace

void StartTextEditor()
{
    start({QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"), QStringLiteral("mousepad"),
           QStringLiteral("kate"), QStringLiteral("kwrite"), QStringLiteral("xed"), QStringLiteral("pluma"),
           QStringLiteral("featherpad"), QStringLiteral("leafpad")},
          QStringLiteral("文本编辑"));
}

void StartCalculator()
{
    start({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
           QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")},
          QStringLiteral("计算器"));
}

void OpenProgramFile(const QString &name)
{
    const QString path = AppPaths::ProgramDir() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("找不到文件 %1").arg(path));
        return;
    }
    if (!Shell::OpenDocument(path))
        ShowInfo(QStringLiteral("没有可以打开 %1 的程序.").arg(path));
}

} // namespace ToolsMenu
