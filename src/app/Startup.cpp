#include "app/Startup.h"

#include "admin/Operator.h"
#include "data/AppIdentity.h"
#include "app/DBConfigFrm.h"
#include "app/Facade.h"
#include "app/MainFrm.h"
#include "app/Splash.h"
#include "data/Configer.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "windows/personnel/ListGlueWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <memory>

int RunDesktop(QApplication &app)
{
    // No display name: the platform would append it to every window title
    // (the main window's caption already starts with the title).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallToolkit();
    InstallListGlueWindows();
    app.processEvents();

    TConfiger config;
    if (QFileInfo::exists(config.path()))
        AppIdentity::SetBuildSuffix(config.ReadBuildSuffix());

    auto splash = std::make_unique<TSplashFrm>();
    splash->show();
    splash->Hint(QStringLiteral("正在连接数据库,请稍候..."));

    TDBConfigDialog dialog;
    bool connected = false;
    RunCommand([&] { connected = ConnectLoop(*gDatabase, config, dialog); });
    if (!connected)
        return 0;

    splash->Hint(QStringLiteral("连接成功,正在创建对象..."));
    try {
        Tmall::LoadSettings();
    } catch (const EError &e) {
        splash.reset();
        ShowInfo(e.text());
        gDatabase->Close();
        return 1;
    } catch (const EAbort &) {
        gDatabase->Close();
        return 1;
    }

    Tmall::Available(QString());   // registers the windows of this build
    auto mainWindow = std::make_unique<TmainFrm>();
    splash.reset();

    if (!TmainFrm::LoginDialog || !TmainFrm::LoginDialog(mainWindow.get())) {
        mainWindow.reset();
        gDatabase->Close();
        return 0;
    }
    mainWindow->OnLoggedIn();
    // Closing the main window ends the program, also while another window
    // is still open.
    QObject::connect(mainWindow.get(), &TmainFrm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow->showMaximized();
    Tmall::OnStart(mainWindow.get());
    const int status = mainWindow->isVisible() ? app.exec() : 0;
    mainWindow.reset();
    gDatabase->Close();
    return status;
}
