/*
 * Runs the program's console commands and chooses between them and the desktop start-up.
 * IsConsoleCommand scans the raw arguments before any application object exists, so the caller can
 * create a console or a GUI application. RunCommandLine then parses the options, applies --home
 * before any command that reads cfg.ini, and runs one command in a fixed order: --read-xls, then
 * create, check and demo. Each database command opens gDatabase with the connection from TConfiger
 * and closes it at the end. An EError from a command is printed to stderr and becomes exit code 1.
 */
#include "app/CommandLine.h"

#include "data/AppPaths.h"
#include "data/Configer.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "data/Errors.h"
#include "data/Workbook.h"
#include "maintenance/DemoCompany.h"

#include "app/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Writes one line to stderr in the local 8-bit encoding, so messages reach the user without a
// window.
void say(const QString &text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// Creates the fixed tables in the database named by cfg.ini.
int createDatabase()
{
    TConfiger config;
    const QString connection = config.providerIdx == TConfiger::ProviderFile && config.defaultCon
        ? TConfiger::FileConnectionString(AppPaths::DefaultDatabase())
        : config.GetConnectionString();
    // For the default SQLite file, the creator makes the file itself and the function returns. The
    // open, create and close path below serves every other provider and any file that is not the
    // default.
    if (config.providerIdx == TConfiger::ProviderFile && config.defaultCon) {
        DatabaseCreator::CreateSQLiteFile(AppPaths::DefaultDatabase());
        say(QStringLiteral("已建立数据库: %1").arg(AppPaths::DefaultDatabase()));
        return 0;
    }
    gDatabase->Open(connection, false);
    DatabaseCreator::CreateFixedTables(*gDatabase);
    gDatabase->Close();
    say(QStringLiteral("已建立数据库的全部数据表."));
    return 0;
}

// Connects without a dialog: the configured connection or nothing.
int checkConnection()
{
    TConfiger config;
    // Opens only the configured connection. Unlike the desktop start-up, no settings dialog is
    // offered here.
    gDatabase->Open(config.GetConnectionString());
    say(QStringLiteral("已连接数据库: %1 (%2)").arg(gDatabase->DataSource(), gDatabase->Provider()));
    gDatabase->Close();
    return 0;
}

// Fills the configured database with a generated company.
int generateDemo(int employees)
{
    TConfiger config;
    gDatabase->Open(config.GetConnectionString());
    DemoCompany::Options options;
    options.employees = employees;
    // The generator works on the gDatabase opened above, which the command line help describes as
    // empty.
    const DemoCompany::Summary s = DemoCompany::Generate(options);
    say(QStringLiteral("已生成演示数据: %1 个部门, %2 名职员, %3 份合同.").arg(s.departments).arg(s.employees).arg(s.contracts));
    gDatabase->Close();
    return 0;
}

} // namespace

bool IsConsoleCommand(int argc, char *argv[])
{
    // Matches raw argv bytes, because no QCoreApplication exists yet. --home alone does not count,
    // since it only moves where cfg.ini is found. '--demo N' matches the exact form and '--demo=N'
    // matches the prefix.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--create-database" || a == "--check-connection" || a == "--demo" || a.startsWith("--demo=")
            || a == "--read-xls" || a == "--help" || a == "-h")
            return true;
    }
    return false;
}

int RunCommandLine(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("博凡人力资源管理系统"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("cfg.ini 和默认数据库所在的目录"),
                                  QStringLiteral("DIR"));
    const QCommandLineOption create(QStringLiteral("create-database"), QStringLiteral("在配置的数据库中建立全部数据表"));
    const QCommandLineOption check(QStringLiteral("check-connection"), QStringLiteral("按 cfg.ini 连接数据库并报告结果"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("在空数据库中生成 N 名职员的演示公司"),
                                  QStringLiteral("N"));
    QCommandLineOption readXls(QStringLiteral("read-xls"), QStringLiteral("内部使用: 读取 .xls 文件"), QStringLiteral("FILE"));
    readXls.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({home, create, check, demo, readXls});
    // QCommandLineParser::process handles --help and unknown options itself and ends the program
    // in those cases.
    parser.process(app);
    // --read-xls is served before --home is applied and outside the try block, so its return code
    // passes straight out.
    if (parser.isSet(readXls))
        return Workbook::ServeXls(parser.value(readXls));
    // Set before any command runs, so cfg.ini and the default database are looked up in DIR.
    if (parser.isSet(home))
        AppPaths::SetHome(parser.value(home));

    try {
        if (parser.isSet(create))
            return createDatabase();
        if (parser.isSet(check))
            return checkConnection();
        if (parser.isSet(demo)) {
            bool ok = false;
            // Example: '--demo 25' gives n = 25. '--demo abc' fails toInt and '--demo 0' fails n >
            // 0, and both end as exit code 1.
            const int n = parser.value(demo).toInt(&ok);
            if (!ok || n <= 0)
                throw EError(QStringLiteral("--demo 需要职员人数."));
            return generateDemo(n);
        }
        // With no console option, a GUI application goes on to the desktop. A plain
        // QCoreApplication falls back to a connection check.
        if (auto *gui = qobject_cast<QApplication *>(&app))
            return RunDesktop(*gui);
        return checkConnection();
    } catch (const EError &e) {
        say(e.text());
        return 1;
    }
}
