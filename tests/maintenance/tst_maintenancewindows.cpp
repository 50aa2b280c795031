// The backup window and the data clearing window driven as a clerk would,
// offscreen, with the messages read through the recording sink.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "data/Errors.h"
#include "maintenance/Backup.h"
#include "windows/maintenance/BackupFrm.h"
#include "windows/maintenance/ClearDataFrm.h"
#include "windows/maintenance/AboutFrm.h"
#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "data/AppPaths.h"
#include "LoopbackHttp.h"
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>
#include "maintenance/Links.h"
#include "windows/maintenance/ToolEditorFrm.h"
#include "windows/maintenance/ToolsFrm.h"
#include "app/MainFrm.h"
#include <QAction>
#include <QListWidget>
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A radio button answers a click on its indicator.
void clickRadio(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
// The table name is formatted straight into the SQL; callers here pass only fixed names.
int countOf(const QString &table) { return gDatabase->Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
}

// The windows are driven through their widgets. RecordingSink records each message shown, and
// answer() sets the reply to the next question.
class TestMaintenanceWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only SQLite is used. One department and one rewards row give the restore and clearing checks
    // something to lose or keep.
    void init()
    {
        TestDb::openFreshSqlite();
        gDatabase->ExecSQL("insert into department(Id, Code, Name) values(1, '00', '总部')");
        gDatabase->ExecSQL("insert into rewards(Id, EmpId) values(1, 1)");
    }

    void backupWindowPlanBackupAndRestore()
    {
        QTemporaryDir dir;
        RecordingSink sink;
        // The Shell dialog hooks are saved and restored at the end of the test.
        const auto askSave = Shell::AskSaveFileName;
        const auto askOpen = Shell::AskOpenFileName;
        {
            TFrmBackup frm;
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            QVERIFY(frm.rgPlan1->button(0)->isChecked());   // the delivered plan: no backup
            // Plan index 2 and the typed directory are checked through Backup::ReadPlan after the
            // window has been destroyed.
            clickRadio(frm.rgPlan1->button(2));
            frm.edtBackDir1->clear();
            QTest::keyClicks(frm.edtBackDir1, dir.path());
            SaveScreenshot(&frm, "backup-window");

            // 备份 into a chosen file.
            const QString file = dir.filePath("by-hand.bak");
            // The stub returns the file only when the window passes the expected filter, suffix
            // and starting directory. Otherwise it returns an empty name, so a mismatch shows up
            // as a missing backup file.
            Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &filter, const QString &suffix,
                                         const QString &initial) {
                return filter.startsWith(QStringLiteral("备份文件(*.bak)|*.bak")) && suffix == "bak" && initial == dir.path()
                    ? file
                    : QString();
            };
            QTest::mouseClick(frm.Button3, Qt::LeftButton);
            QVERIFY(QFile::exists(file));
            QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n备份操作执行成功!")});

            // 恢复, cancelled at the question, then confirmed.
            gDatabase->ExecSQL("delete from rewards");
            Shell::AskOpenFileName = [&](QWidget *, const QString &, const QString &, const QString &) { return file; };
            sink.clear();
            // Cancelling the confirmation leaves the table empty; the confirmed second click
            // restores the one row.
            sink.answer(MsgResult::Cancel);
            QTest::mouseClick(frm.Button1, Qt::LeftButton);
            QCOMPARE(countOf("rewards"), 0);
            sink.answer(MsgResult::Ok);
            QTest::mouseClick(frm.Button1, Qt::LeftButton);
            QCOMPARE(countOf("rewards"), 1);
            // The question appears once for each click, and only the confirmed restore adds the
            // success message.
            QCOMPARE(sink.texts(), (QStringList{QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"),
                                                QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"),
                                                QStringLiteral("\r\n恢复操作执行成功!")}));

            // A backup that fails shows its reason.
            sink.clear();
            // The target directory does not exist, so the backup fails and the window shows the
            // reason.
            Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &, const QString &) {
                return dir.filePath("missing/x.bak");
            };
            QTest::mouseClick(frm.Button3, Qt::LeftButton);
            QVERIFY2(sink.lastText().startsWith(QStringLiteral("\r\n备份目录不存在")), qPrintable(sink.lastText()));
            // OkBtn1 is clicked after the failure; the saved plan then reads back below as TypeId
            // 2 with the chosen directory.
            QTest::mouseClick(frm.OkBtn1, Qt::LeftButton);
        }
        const RBackupPlan plan = Backup::ReadPlan();
        QCOMPARE(plan.TypeId, 2);
        // The stored directory has a trailing "/" added to the path that was typed.
        QCOMPARE(plan.BackDir, dir.path() + "/");
        Shell::AskSaveFileName = askSave;
        Shell::AskOpenFileName = askOpen;
    }

    void clearDataWindow()
    {
        RecordingSink sink;
        int restarts = 0;
        // The hook counts restarts instead of restarting the program.
        TClearDataFrm::Restart = [&] { ++restarts; };
        TClearDataFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        SaveScreenshot(&frm, "clear-data-window");
        // With no range chosen, OK only shows the hint and the window stays open.
        QVERIFY(!frm.RadioButton1->isChecked() && !frm.RadioButton2->isChecked());
        QTest::mouseClick(frm.OkBtn1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n必须选择要清除的数据范围!\t")});
        QVERIFY(frm.isVisible());
        // Cancelled at the confirmation: nothing deleted, the window stays.
        clickRadio(frm.RadioButton1);
        sink.clear();
        sink.answer(MsgResult::Cancel);
        QTest::mouseClick(frm.OkBtn1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r您确定要删除 所选中的数据 吗?\t\t")});
        QVERIFY(frm.isVisible());
        QCOMPARE(countOf("rewards"), 1);
        sink.clear();
        sink.answer(MsgResult::Ok);
        QTest::mouseClick(frm.OkBtn1, Qt::LeftButton);
        QCOMPARE(countOf("rewards"), 0);
        // RadioButton1 removes rewards but leaves the department row in place.
        QCOMPARE(countOf("department"), 1);   // details only
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n操作已完成,软件将需要重新启动!\t"));
        QCOMPARE(restarts, 1);
        QVERIFY(!frm.isVisible());
        // The exit that follows makes no automatic backup of the emptied data.
        QTemporaryDir dir;
        // With an every-exit plan, AutoBackup writes nothing after the clearing. Suppress(false)
        // is then called so the state left behind does not reach later tests.
        Backup::SavePlan({RBackupPlan::EveryExit, dir.path()});
        Backup::AutoBackup();
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        Backup::Suppress(false);
        TClearDataFrm::Restart = nullptr;
    }

    void toolEditorChecksAndStores()
    {
        RecordingSink sink;
        TToolEditorFrm editor(-1);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.RadioButton1->isChecked());
        QCOMPARE(editor.edtUrl->text(), QStringLiteral("http://"));
        QVERIFY(!editor.edtFile->isEnabled() && !editor.Button1->isEnabled());
        // Every problem at once, in order, framed.
        editor.edtUrl->clear();
        // Empty title and address produce a single message with the caption 提示, listing both
        // problems in order.
        QTest::mouseClick(editor.OkBtn1, Qt::LeftButton);
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(sink.messages().first().caption, QStringLiteral("提示"));
        QCOMPARE(sink.lastText(), QStringLiteral("请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r\"网址\" 不能为空且应以 "
                                                 "\"http://\" 开头."));
        QVERIFY(editor.isVisible());
        // Switching to a program enables the file field and disables the address field.
        clickRadio(editor.RadioButton2);
        QVERIFY(editor.edtFile->isEnabled() && !editor.edtUrl->isEnabled());
        editor.edtFile->setText("/no/such/program");
        sink.clear();
        QTest::mouseClick(editor.OkBtn1, Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r文件 /no/such/program 不存在."));
        editor.edtTitle->setText(QStringLiteral("回显"));
        editor.edtFile->setText("/bin/echo");
        QTest::mouseClick(editor.OkBtn1, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        TLink stored;
        // The stored id is taken from the editor when it is positive; otherwise 1, the first row
        // of the fresh database.
        QVERIFY(stored.LoadLink(editor.Link().Id > 0 ? editor.Link().Id : 1));
        QCOMPARE(stored.lpFile, QStringLiteral("/bin/echo"));
        QCOMPARE(stored.lpParameters, QString());   // the address field was emptied above
    }

    // The tools window: new through the editor, delete the middle entry; the
    // main window's tools menu follows after the window closes.
    void toolsWindowAndMenu()
    {
        RecordingSink sink;
        for (const char *title : {"甲", "乙", "丙"}) {
            TLink l;
            l.Title = QString::fromUtf8(title);
            l.lpFile = TLink::kWebLink;
            l.lpParameters = "http://example.com";
            QVERIFY(l.InsertLink());
        }
        // The main window builds one tools-menu action per stored link.
        TmainFrm main;
        QCOMPARE(main.ToolEntries().size(), 3);
        // The hook rebuilds the main window's menu whenever the tools window reports a change.
        TToolsFrm::MenuChanged = [&] { main.RebuildToolsMenu(); };
        // WhenModal is handed the checks to run on the tools window that the later TToolsFrm::Open
        // call shows.
        WhenModal<TToolsFrm>([&](TToolsFrm *w) {
            QCOMPARE(w->ListBox1->count(), 3);
            // Nothing chosen: the hint.
            w->ListBox1->clearSelection();
            // Both the selection and the current item are cleared, so delete finds nothing chosen
            // and shows the hint.
            w->ListBox1->setCurrentItem(nullptr);
            QTest::mouseClick(w->btnDelete1, Qt::LeftButton);
            QCOMPARE(sink.lastText(), QStringLiteral("请先从列表中选中一个项目再操作."));
            SaveScreenshot(w, "tools-window");
            w->ListBox1->setCurrentRow(1);
            // Row 1 holds 乙; the Ok answer confirms its deletion.
            sink.answer(MsgResult::Ok);
            QTest::mouseClick(w->btnDelete1, Qt::LeftButton);
            QCOMPARE(w->ListBox1->count(), 2);
            w->close();
        });
        TToolsFrm::Open(&main);
        QStringList titles;
        for (QAction *a : main.ToolEntries())
            titles << a->text();
        // After the window closes, the menu lists the remaining two titles in their original
        // order.
        QCOMPARE(titles, (QStringList{"甲", "丙"}));
        TToolsFrm::MenuChanged = nullptr;
    }

    void aboutTipsAndFeedback()
    {
        RecordingSink sink;
        {
            TaboutFrm about;
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QCOMPARE(about.lblData1->text(), gDatabase->DataSource());
            QVERIFY(about.lblPath1->text().contains(QDir::toNativeSeparators(AppPaths::ProgramDir())));
            SaveScreenshot(&about, "about-window");
        }
        {
            // With the prompt setting on, the checkbox starts checked, and clicking it clears the
            // setting at once.
            gKeyValues.SetDailyTipPrompt(true);
            TTipsFrm tips;
            tips.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tips));
            QVERIFY(tips.Memo1->toPlainText().startsWith("\n\n"));
            QVERIFY(tips.chkShow1->isChecked());
            tips.chkShow1->click();
            QVERIFY(!gKeyValues.DailyTipPrompt());
            SaveScreenshot(&tips, "tips-window");
        }
        QTemporaryDir home;
        // The empty temporary home holds no cfg.ini, so no feedback address is configured.
        AppPaths::SetHome(home.path());
        TFeedbackFrm::ShowFeedback(nullptr);   // no address configured: said, nothing sent
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n本系统没有设置反馈地址,不能发送用户反馈.\t"));
        // A local HTTP server that answers "ok"; its address is written to cfg.ini as feedback
        // under [publish].
        LoopbackHttp server("ok");
        QFile cfg(home.filePath("cfg.ini"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(("[publish]\r\nfeedback=" + server.url() + "\r\n").toUtf8());
        cfg.close();
        // The company name is expected to be prefilled in the feedback form.
        gCompany.CompanyName = QStringLiteral("博凡科技");
        TFeedbackFrm feedback;
        feedback.show();
        QVERIFY(QTest::qWaitForWindowExposed(&feedback));
        QCOMPARE(feedback.edtCompany1->text(), QStringLiteral("博凡科技"));
        SaveScreenshot(&feedback, "feedback-window");
        feedback.MmNote1->setPlainText(QStringLiteral("很好用"));
        sink.clear();
        QTest::mouseClick(feedback.OkBtn1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral(":) 反馈成功！谢谢您的支持！")});
        // The request body is percent-decoded before looking for the note text.
        QVERIFY(QUrl::fromPercentEncoding(server.requestBody()).contains(QStringLiteral("很好用")));
        // The home path is reset so later tests are not affected.
        AppPaths::SetHome({});
    }
};

int main(int argc, char *argv[])
{
    // A QApplication is needed because the tests create widgets; InstallToolkit runs before any
    // window is built.
    QApplication app(argc, argv);
    InstallToolkit();
    TestMaintenanceWindows t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_maintenancewindows.moc"
