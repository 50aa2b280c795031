// The program as a newcomer meets it: the connection dialog, the start-up
// that ends on Cancel, and the main window with its menus, panels, hint line
// and pictures.

#include "../toolkit/UiTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/AppIdentity.h"
#include "app/DBConfigFrm.h"
#include "app/MainFrm.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "data/AppPaths.h"
#include "data/ConnectionString.h"
#include "data/Configer.h"
#include "toolkit/BaseWindows.h"
#include "toolkit/QxComboBox.h"
#include "windows/admin/CompanyInfoFrm.h"
#include "windows/admin/LoginFrm.h"
#include "personnel/EmployeeList.h"
#include "windows/personnel/EmpPickFrm.h"
#include "windows/personnel/EmponEditFrm.h"

#include <QPointer>
#include <QCheckBox>
#include <QRegularExpression>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <algorithm>

// Qt Test runs each private slot as one case; the cases that call RunDesktop drive the real
// start-up and rely on modal handlers and timers queued before the call to answer its dialogs.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every case. It gives each case a new SQLite file, an operator reset to sa, and
    // the program directory pointed at the build directory so the pictures are found. It also
    // resets MissingPictures and the LoginDialog hook, which are static on TmainFrm and would
    // otherwise carry over from the previous case.
    void init()
    {
        TestDb::openFreshSqlite();
        gOperator.Clear();
        gOperator.LoginId = "sa";
        AppPaths::SetProgramDir(QStringLiteral(BROVAN_BUILD_DIR));
        TmainFrm::MissingPictures.clear();
        TmainFrm::LoginDialog = {};
    }

    // A non-numeric port for the server provider gives exactly one message, keeps the dialog open
    // and writes no cfg.ini. A numeric port is then accepted and stored as the Port key of the
    // connection string.
    void connectionDialogCatchesBadPort()
    {
        QTemporaryDir dir;
        TConfiger config(dir.filePath("cfg.ini"));
        TDBConfigFrm dlg(config);
        dlg.show();
        // ProviderServer selects the server settings, so the server and port edits are the ones
        // validated.
        dlg.ComboBox1->setCurrentIndex(TConfiger::ProviderServer);
        QTest::keyClicks(dlg.mssqlServerEdit1, "db.example");
        // Cleared first so the typed text is the whole port value and not appended to what the
        // field held.
        dlg.mssqlPortEdit1->clear();
        QTest::keyClicks(dlg.mssqlPortEdit1, "abc");
        SaveScreenshot(&dlg, "connection-dialog");
        RecordingSink sink;
        // The sink takes the message box instead of showing it, so its text is compared exactly,
        // line breaks and tab included.
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{"\r\n\"abc\" 不是有效的端口号.\t"});
        QVERIFY(dlg.isVisible());   // stays open with the typed values
        QCOMPARE(dlg.mssqlServerEdit1->text(), QStringLiteral("db.example"));
        QVERIFY(!QFile::exists(dir.filePath("cfg.ini")));   // nothing saved
        dlg.mssqlPortEdit1->setText("6543");
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // A new TConfiger reads the file back, so the check sees what reached the disk rather than
        // the dialog's own state.
        QCOMPARE(TConnectionString::Value(TConfiger(dir.filePath("cfg.ini")).StoredConnectionString(), "Port"),
                 QStringLiteral("6543"));
        // The default file switch disables the file controls.
        dlg.jetDefaultCheckBox1->setChecked(true);
        QVERIFY(!dlg.jetfileEdit1->isEnabled());
        QVERIFY(!dlg.jetFileButton1->isEnabled());
        dlg.jetDefaultCheckBox1->setChecked(false);
        QVERIFY(dlg.jetfileEdit1->isEnabled());
    }

    // A server address where nothing listens makes the connection fail. The start-up should then
    // show the connection dialog once, and Cancel there ends RunDesktop with exit code 0 before
    // any login is asked.
    void unreachableServerAndCancelEndsTheProgram()
    {
        QTemporaryDir dir;
        // SetHome redirects where cfg.ini is read and written; it is reset after RunDesktop so
        // later cases use the default home again.
        AppPaths::SetHome(dir.path());
        {
            TConfiger c;
            c.providerIdx = TConfiger::ProviderServer;
            c.mssqlServer = "127.0.0.1";
            c.mssqlPort = 1;   // nothing listens there
            c.mssqlDb = "none";
            c.SaveSettings();
        }
        bool loginAsked = false;
        // The hook only records whether start-up ever reaches the login; returning false stands
        // for a cancelled login.
        TmainFrm::LoginDialog = [&](QWidget *) {
            loginAsked = true;
            return false;
        };
        int dialogs = 0;
        // The handler answers the dialog that RunDesktop opens inside its own event loop; the
        // counter shows how many times it came up.
        WhenModal<TDBConfigFrm>([&](TDBConfigFrm *dlg) {
            ++dialogs;
            dlg->Button2->click();
        });
        RecordingSink sink;
        QCOMPARE(RunDesktop(*qApp), 0);
        AppPaths::SetHome({});
        QCOMPARE(dialogs, 1);
        QVERIFY(!loginAsked);
        // Exactly one message, the connection failure, whose text begins with the fixed prefix
        // followed by the reason.
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(sink.lastText().startsWith("\r\n连接时失败,提示如下:\r\n"));
    }

    // With an empty home the start-up should create the default SQLite database, reach the login
    // and end quietly when it is cancelled.
    void firstStartCreatesDatabaseAndCancelledLoginEnds()
    {
        QTemporaryDir dir;
        AppPaths::SetHome(dir.path());   // no cfg.ini, no database
        bool loginAsked = false;
        TmainFrm::LoginDialog = [&](QWidget *parent) {
            loginAsked = true;
            return !parent->isVisible() && false;   // cancelled; the main window was never shown
        };
        RecordingSink sink;
        QCOMPARE(RunDesktop(*qApp), 0);
        AppPaths::SetHome({});
        QVERIFY(loginAsked);
        // The database file is the executable's file name plus .db, inside the home directory.
        QVERIFY(QFile::exists(dir.path() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".db"));
        QVERIFY(sink.messages().isEmpty());
    }

    void newcomerLogsInAsSa()
    {
        // No cfg.ini and no database: the default database is created, the
        // login offers "sa" with an empty password, the main window shows.
        QTemporaryDir dir;
        AppPaths::SetHome(dir.path());
        {
            QFile cfg(dir.filePath("cfg.ini"));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            // cfg.ini holds only a [publish] entry and no connection setting, so the default
            // database is still used.
            cfg.write("[publish]\r\nb=X\r\n");
        }
        // The real login dialog is used here, unlike in the other start-up cases.
        TmainFrm::LoginDialog = [](QWidget *parent) { return ShowLogin(parent); };
        QString offered;
        // Records the login id the dialog offers, then accepts it as it stands.
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            offered = dlg->edtLoginId1->currentText();
            SaveScreenshot(dlg, "login");
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        // "sa" with an empty company name is asked for the company first.
        bool companyAsked = false;
        // Polls every 50 ms for the company dialog, which opens only after login, and stops once
        // it has been seen and rejected. The lambda reschedules itself through the std::function
        // it is captured in.
        std::function<void()> answerCompany = [&] {
            if (auto *c = qobject_cast<TCompanyInfoFrm *>(QApplication::activeModalWidget())) {
                companyAsked = true;
                c->reject();
                return;
            }
            if (!companyAsked)
                QTimer::singleShot(50, answerCompany);
        };
        QTimer::singleShot(50, answerCompany);
        bool mainShown = false;
        QString hintAfterLogin;
        // Polls the top-level widgets every 50 ms until a visible main window appears, then reads
        // its hint and closes it so that RunDesktop can return.
        std::function<void()> closeMain = [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *m = qobject_cast<TmainFrm *>(w); m && m->isVisible()) {
                    mainShown = true;
                    hintAfterLogin = m->HintText();
                    m->close();
                    return;
                }
            }
            QTimer::singleShot(50, closeMain);
        };
        QTimer::singleShot(50, closeMain);
        // Installed just before RunDesktop so that it catches every message box of the whole
        // start-up.
        RecordingSink sink;
        QCOMPARE(RunDesktop(*qApp), 0);
        AppPaths::SetHome({});
        QCOMPARE(offered, QStringLiteral("sa"));
        QVERIFY(mainShown);
        // The welcome line names the operator right after the first login.
        QCOMPARE(hintAfterLogin, QStringLiteral("sa: 您好! 欢迎您使用本系统."));
        // No display name: the platform would append it to every window title.
        QVERIFY(QGuiApplication::applicationDisplayName() != QStringLiteral("博凡人力资源管理系统"));
        QVERIFY(companyAsked);
        QCOMPARE(gOperator.LoginId, QStringLiteral("sa"));
        // The X written under [publish] is expected as the suffix of the build label. The suffix
        // is cleared afterwards so it does not leak into later cases.
        QCOMPARE(AppIdentity::BuildLabel(), QStringLiteral("(Build130312X)"));
        AppIdentity::SetBuildSuffix({});
    }

    void mainWindowMenusPanelsAndHint()
    {
        RecordingSink sink;
        // ScreenWidth is a static hook, so the width the window sees is fixed before construction
        // and changed again before the 800-pixel resize.
        TmainFrm::ScreenWidth = [](const QWidget *) { return 1280; };
        TmainFrm w;
        w.resize(1280, 1024);
        w.show();
        QVERIFY(w.BannersShown());
        // The pictures load from the build directory set in init, so none should be missing.
        QVERIFY(TmainFrm::MissingPictures.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("博凡人力资源管理系统 - 网络版 2.71.130312"));
        QStringList menus;
        for (QAction *a : w.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"文件(&F)", "人事(&R)", "工资(&G)", "工具(&T)", "窗口(&W)", "帮助(&H)"}));
        QCOMPARE(w.HintText(), QStringLiteral("sa: 您好! 欢迎您使用本系统."));
        QVERIFY(w.PersonnelPanelShown());
        // A window not in this build: its entries are disabled with the hint.
        for (QAction *menu : w.menuBar()->actions())
            for (QAction *a : menu->menu()->actions())
                if (!a->isSeparator() && !a->isEnabled() && a->text() != QStringLiteral("重新登陆"))
                    QCOMPARE(a->toolTip(), QStringLiteral("(此功能尚未提供)"));
        // The entries and buttons that belong to this build must stay enabled beside the disabled
        // ones.
        QVERIFY(w.MenuAction("工资帐套")->isEnabled());
        QVERIFY(w.MenuAction("导出方案")->isEnabled());
        QVERIFY(w.Button("201")->isEnabled());
        QVERIFY(w.MenuAction("工资表")->isEnabled());
        QVERIFY(w.Button("203")->isEnabled());
        QVERIFY(w.MenuAction("退出系统")->isEnabled());
        SaveScreenshot(&w, "main-personnel-1280");
        // imgBtnGZ1 switches to the payroll panel and hides the personnel one; imgBtnRS1 later
        // switches back.
        QTest::mouseClick(w.findChild<TImageButton *>("imgBtnGZ1"), Qt::LeftButton);
        QVERIFY(!w.PersonnelPanelShown());
        SaveScreenshot(&w, "main-payroll-1280");
        QVERIFY(sink.messages().isEmpty());
        // On a screen 800 pixels wide the banners go; the panels stay usable.
        TmainFrm::ScreenWidth = [](const QWidget *) { return 800; };
        // The hook is changed first, so the resize is handled with an 800-pixel screen.
        w.resize(800, 600);
        QVERIFY(!w.BannersShown());
        QTest::mouseClick(w.findChild<TImageButton *>("imgBtnRS1"), Qt::LeftButton);
        QVERIFY(w.PersonnelPanelShown());
        SaveScreenshot(&w, "main-personnel-800");
    }

    // The employee picker's 新建 opens the profile of a new employee, saved
    // into the picker's list, which then shows him.
    void employeePickerMakesANewEmployee()
    {
        RecordingSink sink;
        TmainFrm w;   // installs the windows' openers
        TEmpPickFrm picker;
        picker.Start(0);
        picker.show();
        QVERIFY(picker.btnNew1->isEnabled());
        // Taken after Start, so the count reflects the list as loaded.
        const int before = picker.List()->DataSet()->RecordCount();
        QTest::mouseClick(picker.btnNew1, Qt::LeftButton);
        // The profile is looked up as a child of the picker; the QPointer becomes null if the
        // window is deleted.
        QPointer<TEmponEditFrm> profile = picker.findChild<TEmponEditFrm *>();
        QVERIFY(profile);
        QVERIFY(profile->Editing());
        profile->edtName1->setText(QStringLiteral("新来的"));
        QTest::keyClicks(profile->edtCode1, QStringLiteral("N-001"));
        // SaveClick reports whether the save went through. The picker's list should then hold one
        // more row, with the new name in its CompellationFld.
        QVERIFY(profile->SaveClick());
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(picker.List()->DataSet()->RecordCount(), before + 1);
        QCOMPARE(picker.List()->CompellationFld()->AsString(), QStringLiteral("新来的"));
        profile->close();
    }

    // Each row pairs a menu caption with the right number expected in the refusal message.
    void rightsGuardEveryEntry_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("right");
        QTest::newRow("company") << "公司信息" << 10000;
        QTest::newRow("operators") << "操作员及权限" << 100001;
        QTest::newRow("advanced rights") << "操作员高级权限" << 53;
        QTest::newRow("departments") << "部门设置" << 11;
        QTest::newRow("options") << "选项设置" << 6;
    }
    // Each entry is enabled for sa and refused, with its number, for an operator without rights.
    // As sa again it opens a dialog.
    void rightsGuardEveryEntry()
    {
        QFETCH(QString, caption);
        QFETCH(int, right);
        TmainFrm w;
        w.show();
        QAction *a = w.MenuAction(caption);
        QVERIFY(a && a->isEnabled());
        // Without the right: the message with its number, and nothing opens.
        gOperator.LoginId = "clerk";
        gOperator.Rights.clear();
        const int before = QApplication::topLevelWidgets().size();
        {
            // Scoped so that the sink restores the previous one before the second trigger.
            RecordingSink sink;
            a->trigger();
            QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right)});
        }
        // No new top-level window, so the refused entry opened nothing.
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
        // As "sa" the window opens.
        gOperator.LoginId = "sa";
        bool opened = false;
        // A modal dialog is answered by this handler; a non-modal one is found afterwards among
        // the top-level widgets and closed.
        WhenModal<QDialog>([&](QDialog *dlg) {
            opened = true;
            SaveScreenshot(dlg, "window-" + QString(QTest::currentDataTag()).replace(' ', '-'));
            dlg->reject();
        });
        // Takes any message the window shows while opening.
        RecordingSink quiet;
        a->trigger();
        if (!opened) {
            for (QWidget *t : QApplication::topLevelWidgets()) {
                if (t != &w && t->isVisible() && qobject_cast<QDialog *>(t)) {
                    opened = true;
                    t->close();
                }
            }
        }
        QVERIFY2(opened, qPrintable(caption));
    }

    // Hint with no argument adds one dot to the current hint, as the two expected texts show; the
    // splash also has a fixed size.
    void splashHints()
    {
        TSplashFrm splash;
        splash.show();
        QCOMPARE(splash.HintText(), QStringLiteral("正在创建数据连接..."));
        splash.Hint(QStringLiteral("正在连接数据库,请稍候..."));
        splash.Hint();
        QCOMPARE(splash.HintText(), QStringLiteral("正在连接数据库,请稍候...."));
        QCOMPARE(splash.size(), QSize(386, 271));
        SaveScreenshot(&splash, "splash");
    }

    void missingPictureIsReportedOncePerFile()
    {
        QTemporaryDir empty;
        // An empty program directory leaves every picture missing.
        AppPaths::SetProgramDir(empty.path());
        RecordingSink sink;
        TmainFrm w;
        // The second window loads the same pictures; the duplicate check shows each missing file
        // is reported once across both windows.
        TmainFrm again;
        QVERIFY(!sink.messages().isEmpty());
        const QStringList texts = sink.texts();
        QCOMPARE(texts.size(), int(QSet<QString>(texts.begin(), texts.end()).size()));   // once per file
        // The reason comes from the picture reader, in Chinese where Qt's
        // translation is installed.
        QVERIFY2(std::any_of(texts.begin(), texts.end(),
                             [](const QString &t) { return t.startsWith("\r\n100:") && t.size() > 8 && t.endsWith('\t'); }),
                 qPrintable(texts.join('|')));
        // banner_top is the first picture loaded, so its message comes first.
        QVERIFY2(texts.first().startsWith("\r\nbanner_top:"), qPrintable(texts.first()));
    }

    // A cancelled relogin leaves the open windows alone. An accepted one closes them and greets
    // the new operator in the hint.
    void reloginClosesTheWindowsOfTheOperatorBefore()
    {
        TmainFrm w;
        w.show();
        // A child window of the main window stands for a window left open by the previous
        // operator.
        auto *list = new TWinFrm(&w, "EmponListFrm");
        list->show();
        QPointer<TWinFrm> guard(list);
        TmainFrm::LoginDialog = [](QWidget *) { return false; };
        QVERIFY(!w.Relogin());
        QVERIFY(guard && guard->isVisible());   // cancelled: nothing changes
        TmainFrm::LoginDialog = [](QWidget *) {
            gOperator.LoginId = "clerk";
            return true;
        };
        QVERIFY(w.Relogin());
        // QTRY_VERIFY keeps processing events until the window is gone, since its deletion need
        // not happen at once.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(w.HintText(), QStringLiteral("clerk: 您好! 欢迎您使用本系统."));
    }
};

// QTEST_MAIN creates the QApplication that RunDesktop and the widgets use.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
