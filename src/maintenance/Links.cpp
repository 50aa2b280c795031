/*
 * Stores tools-menu entries in the table "link" and opens them. LoadLink fills the object from one
 * row by Id, and InsertLink, UpdateLink and DeleteLink each report success only when exactly one
 * row is affected. RunLink sends a web entry to the browser, an executable file to a detached
 * process and anything else to the desktop's default handler, always through the replaceable
 * OpenUrl and StartProgram hooks. TLinkSet lists every row.
 */
#include "maintenance/Links.h"

#include "data/Database.h"
#include "data/Errors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

std::function<bool(const QUrl &)> TLink::OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
// startDetached returns as soon as the process is launched; RunLink neither waits for the program
// nor sees its exit code.
std::function<bool(const QString &, const QStringList &)> TLink::StartProgram =
    [](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); };

namespace {
// Shared by insert and update so both bind the same five columns; only UpdateLink appends the Id,
// and InsertLink neither writes nor reads back an Id, so the object keeps the Id it had.
TDBParameters linkParams(const TLink &l)
{
    return {DBParam(QStringLiteral("GroupId"), l.GroupId), DBParam(QStringLiteral("Title"), l.Title),
            DBParam(QStringLiteral("lpFile"), l.lpFile), DBParam(QStringLiteral("lpParameters"), l.lpParameters),
            DBParam(QStringLiteral("Note"), l.Note)};
}
} // namespace

bool TLink::LoadLink(int id)
{
    TRecordSet rs;
    // Anything but exactly one row, including an unknown Id, returns false and leaves every member
    // as it was.
    if (rs.Open(QStringLiteral("select * from link where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    Id = rs.FieldByName(QStringLiteral("Id"))->AsInteger();
    GroupId = rs.FieldByName(QStringLiteral("GroupId"))->AsInteger();
    Title = rs.FieldByName(QStringLiteral("Title"))->AsString();
    lpFile = rs.FieldByName(QStringLiteral("lpFile"))->AsString();
    lpParameters = rs.FieldByName(QStringLiteral("lpParameters"))->AsString();
    Note = rs.FieldByName(QStringLiteral("Note"))->AsString();
    return true;
}

bool TLink::InsertLink()
{
    return gDatabase->ExecSQL(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])"
                                             "values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
                              linkParams(*this))
        == 1;
}

bool TLink::UpdateLink()
{
    return gDatabase->ExecSQL(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                                             "lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                              linkParams(*this) << DBParam(QStringLiteral("Id"), Id))
        == 1;
}

bool TLink::DeleteLink()
{
    return gDatabase->ExecSQL(QStringLiteral("delete from link where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)}) == 1;
}

void TLink::RunLink() const
{
    if (IsWebLink()) {
        // fromUserInput turns host-like input such as "example.org" into an http URL, so the
        // scheme check below also covers addresses typed without a scheme; file:, ftp: and other
        // schemes are refused.
        const QUrl url = QUrl::fromUserInput(lpParameters.trimmed());
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            throw EError(QStringLiteral("网址 %1 无效,只能打开 http:// 或 https:// 开头的网址.").arg(lpParameters));
        if (!OpenUrl(url))
            throw EError(QStringLiteral("没有可以打开网址 %1 的浏览器.").arg(lpParameters));
        return;
    }
    // A relative lpFile resolves against the current working directory, and absoluteFilePath hands
    // that resolved path on.
    const QFileInfo file(lpFile);
    if (!file.exists())
        throw EError(QStringLiteral("文件 %1 不存在").arg(QDir::toNativeSeparators(lpFile)));
    // Only an existing regular file with execute permission is started; a directory or a
    // non-executable document falls through to the default handler below, so a folder, for
    // example, opens in the file manager.
    if (file.isFile() && file.isExecutable()) {
        // The parameters as separate arguments: quotes group, nothing else is
        // interpreted (no shell, no expansion, no ";").
        if (!StartProgram(file.absoluteFilePath(), QProcess::splitCommand(lpParameters)))
            throw EError(QStringLiteral("无法运行程序 %1").arg(QDir::toNativeSeparators(lpFile)));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        throw EError(QStringLiteral("没有可以打开 %1 的程序.").arg(QDir::toNativeSeparators(lpFile)));
}

TLinkSet::TLinkSet()
{
    // The field list shows Id, Title, lpFile, lpParameters and Note; the query below also selects
    // GroupId.
    AddField(TIntegerField, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    AddField(TWideStringField, QStringLiteral("Title"), 100, true, QStringLiteral("标题"));
    AddField(TWideStringField, QStringLiteral("lpFile"), 255, true, QStringLiteral("文件"));
    AddField(TWideStringField, QStringLiteral("lpParameters"), 255, true, QStringLiteral("参数"));
    AddField(TWideStringField, QStringLiteral("Note"), 255, true, QStringLiteral("说明"));
    Open(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"));
}
