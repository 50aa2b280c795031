// The administration windows driven as a person would: the operator list and
// editor, logging in as the new operator, changing his password, the
// advanced rights and the company window, and the refusal of every window
// to an operator without its right.

#include "RecordingSink.h"
#include "TestDb.h"
#include "WindowTestTools.h"

#include "admin/qxProj.h"
#include "data/Configer.h"
#include "personnel/Objs.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxMemo.h"
#include "windows/admin/CompanyInfoFrm.h"
#include "windows/personnel/DeptPickFrm.h"
#include "windows/admin/LoginFrm.h"
#include "windows/admin/OperatorEditorFrm.h"
#include "windows/admin/OperatorsFrm.h"
#include "windows/admin/OptionEditorFrm.h"
#include "windows/admin/PasswordChangerFrm.h"
#include "windows/admin/UserRightsFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace WinTest;

namespace {

// The arg call fills %1 with the number of the missing right, so each window's refusal can be
// matched exactly.
const QString kNoRight = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");

// A successful TryLogin makes the given login the current operator; the rights checks of every
// opened window are made against that operator.
void loginAs(const QString &login, const QString &password)
{
    QVERIFY(TLogin().TryLogin(login, password));
}

// Fills the editor of a new operator and presses OK.
void fillEditor(TOperatorEditorFrm *ed, const QString &login, const QString &name, const QString &pw,
                const QString &pw2)
{
    // Only types into the four fields; each caller presses OK itself, which lets a test check a
    // field after typing.
    retype(ed->edtUserId1, login);
    retype(ed->edtName1, name);
    retype(ed->edtPassword1, pw);
    retype(ed->edtPassword2, pw2);
}

QString xrights(const QString &login)
{
    // XRights holds the advanced-rights text that TUserRightsFrm writes, one key=value pair per
    // line.
    return scalar("select XRights from operator where LoginId=:L", {DBParam("L", login)}).toString();
}

} // namespace

class TestAdminWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallToolkit();          // fonts
        SetMessageSink(nullptr);   // no real boxes: each test records its own
    }

    // Each test gets a fresh SQLite database, and the cached key values and pick lists are closed
    // so they reload from it. Global view rights and the operator are reset, then sa logs in with
    // an empty password so every window's right is held.
    void init()
    {
        TestDb::openFreshSqlite();
        gKeyValues.Close();
        gPickLists.Close();
        gViewRights = ROperatorRight();
        gOperator.Clear();
        loginAs("sa", "");
    }

    void operatorListAddEditDelete()
    {
        RecordingSink sink;
        QStringList editorRights;
        QStringList listed;
        // Opening a window blocks in its modal loop, so each handler is registered before the call
        // or click that opens the window. All the driving happens inside the handlers.
        WhenModal<TOperatorsFrm>([&](TOperatorsFrm *frm) {
            const auto guard = takeOver(frm);
            QCOMPARE(frm->windowTitle(), QStringLiteral("操作员及权限"));
            QVERIFY(!frm->btnProp1->isEnabled());
            QVERIFY(!frm->btnDelete1->isEnabled());
            // Add "zhang" with the rights 11 and 10000; the passwords first disagree.
            WhenModal<TOperatorEditorFrm>([&](TOperatorEditorFrm *ed) {
                const auto guard = takeOver(ed);
                for (int i = 0; i < ed->CheckListBox1->count(); ++i)
                    editorRights << ed->CheckListBox1->item(i)->text();
                QVERIFY(ed->edtUserId1->isEnabled());
                // Nothing typed: the login name is asked for.
                click(ed->OkBtn1);
                // An empty login name is refused first, before the passwords are compared.
                QCOMPARE(sink.lastText(), QStringLiteral("\r\n必须填写登陆名.\t"));
                QTRY_COMPARE(QApplication::focusWidget(), ed->edtUserId1);
                fillEditor(ed, "zhang", "张三", "abc123", "abc124");
                // A 51st character of the login name cannot be typed.
                type(ed->edtUserId1, QString(60, QLatin1Char('x')));
                QCOMPARE(ed->edtUserId1->text().size(), 50);
                retype(ed->edtUserId1, "zhang");
                // A double click on the item's text toggles its check box; these two toggles grant
                // rights 11 and 10000.
                doubleClickItem(ed->CheckListBox1, ed->RightItem(rtDepartments));
                doubleClickItem(ed->CheckListBox1, ed->RightItem(rtCompanyInfo));
                click(ed->OkBtn1);
                QCOMPARE(sink.lastText(), QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t"));
                QVERIFY(ed->isVisible());
                // The mismatch clears both password fields and puts the focus back on the first,
                // so the retry types them from scratch.
                QVERIFY(ed->edtPassword1->text().isEmpty() && ed->edtPassword2->text().isEmpty());
                QTRY_COMPARE(QApplication::focusWidget(), ed->edtPassword1);
                type(ed->edtPassword1, "abc123");
                type(ed->edtPassword2, "abc123");
                SaveScreenshot(ed, "operator-editor");
                click(ed->OkBtn1);
            });
            click(frm->Button2);
            QCOMPARE(frm->LoginIds(), QStringList{"zhang"});
            // Rights are stored as numbers each wrapped in commas, so two rights give
            // ",11,,10000,".
            QCOMPARE(scalar("select Rights from operator where LoginId='zhang'").toString(),
                     QStringLiteral(",11,,10000,"));

            // The same login again: the database refuses, the editor comes back
            // with the typed values, nothing changes.
            QString typedAgain;
            WhenModal<TOperatorEditorFrm>([&](TOperatorEditorFrm *ed) {
                const auto guard = takeOver(ed);
                fillEditor(ed, "zhang", "另一个张三", "x", "x");
                // This second handler is nested so it catches the editor that reopens after the
                // database refuses the duplicate login. Cancelling there ends the add without a
                // change.
                WhenModal<TOperatorEditorFrm>([&](TOperatorEditorFrm *again) {
                    const auto guard = takeOver(again);
                    typedAgain = again->edtName1->text();
                    click(again->CancelBtn1);
                });
                click(ed->OkBtn1);
            });
            sink.clear();
            click(frm->Button2);
            // The failed insert produces exactly one message, and it carries the SQL text.
            QCOMPARE(sink.texts().size(), 1);
            QVERIFY(sink.lastText().contains("insert into operator"));
            QCOMPARE(typedAgain, QStringLiteral("另一个张三"));
            QCOMPARE(frm->LoginIds(), QStringList{"zhang"});

            // Properties: the stored password is not shown; an empty one keeps it.
            QVERIFY(frm->SelectLogin("zhang"));
            QVERIFY(frm->btnProp1->isEnabled());
            QStringList loaded;
            WhenModal<TOperatorEditorFrm>([&](TOperatorEditorFrm *ed) {
                const auto guard = takeOver(ed);
                auto checked = [&](int right) { return ed->RightItem(right)->checkState() == Qt::Checked; };
                // Login editability, the five field texts and three check states are packed into
                // one list so a single comparison checks them all.
                loaded << (ed->edtUserId1->isEnabled() ? "login editable" : "login fixed") << ed->edtUserId1->text()
                       << ed->edtName1->text() << ed->edtPassword1->text() << ed->edtPassword2->text()
                       << QString::number(checked(rtDepartments)) << QString::number(checked(rtCompanyInfo))
                       << QString::number(checked(rtOperators));
                // Unchecking company info leaves only right 11, which the stored text ",11,"
                // confirms after the window closes.
                doubleClickItem(ed->CheckListBox1, ed->RightItem(rtCompanyInfo));   // off again
                retype(ed->edtContact1, "13800000000");
                click(ed->OkBtn1);
            });
            click(frm->btnProp1);
            QCOMPARE(loaded, (QStringList{"login fixed", "zhang", QStringLiteral("张三"), "", "", "1", "1", "0"}));

            // A second operator, deleted again.
            WhenModal<TOperatorEditorFrm>([&](TOperatorEditorFrm *ed) {
                const auto guard = takeOver(ed);
                // Empty passwords are accepted for a new operator.
                fillEditor(ed, "li", "李四", "", "");
                click(ed->OkBtn1);
            });
            click(frm->Button2);
            QCOMPARE(frm->LoginIds(), (QStringList{"zhang", "li"}));
            SaveScreenshot(frm, "operator-list");
            QVERIFY(frm->SelectLogin("li"));
            sink.clear();
            // The recorded confirmation is answered OK, so the delete goes ahead.
            sink.answer(MsgResult::Ok);
            click(frm->btnDelete1);
            QCOMPARE(sink.texts(), QStringList{"\r您确定要删除 li 吗?\t\t"});
            listed = frm->LoginIds();
            click(frm->CloseBtn1);
        });
        // Open returns only after the handler clicks Close, which is why the database checks come
        // after it.
        TOperatorsFrm::Open(nullptr);

        QStringList expected;
        for (const TRightItem &r : RightsList())
            expected << r.Caption;
        QCOMPARE(editorRights.size(), 55);   // with 变更记录查看
        // The editor lists the captions of RightsList in the same order.
        QCOMPARE(editorRights, expected);
        QCOMPARE(listed, QStringList{"zhang"});
        QCOMPARE(column("select LoginId from operator order by LoginId"), (QStringList{"sa", "zhang"}));
        QCOMPARE(scalar("select Rights from operator where LoginId='zhang'").toString(), QStringLiteral(",11,"));
        QCOMPARE(scalar("select Contact from operator where LoginId='zhang'").toString(), QStringLiteral("13800000000"));
        TOperator zhang;
        zhang.LoadOperator("zhang");
        // The properties edit left the password fields empty, and the stored password still
        // checks.
        QVERIFY(zhang.CheckPassword("abc123"));

        // He logs in with the password given in the editor and has the rights checked there.
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            const auto guard = takeOver(dlg);
            retype(dlg->edtLoginId1->lineEdit(), "zhang");
            // The trailing newline presses Enter in the password field, which submits the dialog.
            retype(dlg->edtPassword1, "abc123\n");
        });
        QVERIFY(ShowLogin(nullptr, nullptr));
        QCOMPARE(gOperator.LoginId, QStringLiteral("zhang"));
        QVERIFY(gOperator.HasRight(rtDepartments));
        QVERIFY(!gOperator.HasRight(rtCompanyInfo));
        QVERIFY(!gOperator.HasRight(rtOperators));
    }

    void loginAndChangePassword()
    {
        TOperatorSet set;
        set.InsertOperator("zhang", "abc123", ",11,", "", "", QStringLiteral("张三"));
        set.InsertOperator("li", "pw", "", "", "", QStringLiteral("李四"));
        QTemporaryDir dir;
        TConfiger config(dir.filePath("cfg.ini"));
        TLastLoginOf<TConfiger> store(config);
        gOperator.Clear();
        RecordingSink sink;

        QStringList offered;
        QString proposed;
        bool stayedAfterWrongPassword = false;
        QString selectedAfterWrong;
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            const auto guard = takeOver(dlg);
            for (int i = 0; i < dlg->edtLoginId1->count(); ++i)
                offered << dlg->edtLoginId1->itemText(i);
            proposed = dlg->edtLoginId1->currentText();
            QCOMPARE(dlg->edtPassword1->echoMode(), QLineEdit::Password);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("登陆"));
            SaveScreenshot(dlg, "login");
            retype(dlg->edtLoginId1->lineEdit(), "zhang");
            // Enter in the login combo moves the focus on to the password instead of submitting.
            QTest::keyClick(dlg->edtLoginId1, Qt::Key_Return);   // on to the password
            QTRY_COMPARE(QApplication::focusWidget(), dlg->edtPassword1);
            type(dlg->edtPassword1, "wrong\n");
            stayedAfterWrongPassword = dlg->isVisible();
            // A wrong password keeps the dialog open with its text selected. The next typing
            // replaces it, so "wrong" followed by "abc123" leaves just "abc123".
            selectedAfterWrong = dlg->edtPassword1->selectedText();
            type(dlg->edtPassword1, "abc123\n");
        });
        QVERIFY(ShowLogin(nullptr, &store));
        // With no last login stored, the combo offers li and zhang while proposing sa.
        QCOMPARE(offered, (QStringList{"li", "zhang"}));
        QCOMPARE(proposed, QStringLiteral("sa"));
        QVERIFY(stayedAfterWrongPassword);
        QCOMPARE(selectedAfterWrong, QStringLiteral("wrong"));
        QVERIFY(sink.texts().isEmpty());   // a failed login says nothing
        QCOMPARE(gOperator.LoginId, QStringLiteral("zhang"));
        // A successful login through a store writes the login name to the configuration file.
        QCOMPARE(config.ReadLastLogin(), QStringLiteral("zhang"));

        // Next time the name is proposed; Cancel changes nothing.
        proposed.clear();
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            const auto guard = takeOver(dlg);
            proposed = dlg->edtLoginId1->currentText();
            type(dlg->edtPassword1, "abc123");
            click(dlg->CancelBtn1);
        });
        // Cancel returns false and leaves the current operator as it was.
        QVERIFY(!ShowLogin(nullptr, &store));
        QCOMPARE(proposed, QStringLiteral("zhang"));
        QCOMPARE(gOperator.LoginId, QStringLiteral("zhang"));

        // An unknown name never gets in; Escape gives up.
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            const auto guard = takeOver(dlg);
            retype(dlg->edtLoginId1->lineEdit(), "nobody");
            // Enter with an unknown name keeps the dialog open, and it shows no message.
            retype(dlg->edtPassword1, "\n");
            QVERIFY(dlg->isVisible());
            QTest::keyClick(dlg->edtPassword1, Qt::Key_Escape);
        });
        QVERIFY(!ShowLogin(nullptr, &store));
        QVERIFY(sink.texts().isEmpty());

        // The password change of the logged-in operator.
        QStringList steps;
        // The dialog stays open through two refusals. A wrong current password gives a message;
        // mismatched new passwords give another and clear both new fields. The third OK reuses the
        // current password typed on the second try.
        WhenModal<TPasswordChangerFrm>([&](TPasswordChangerFrm *dlg) {
            const auto guard = takeOver(dlg);
            steps << dlg->lblUser1->text();
            SaveScreenshot(dlg, "password-change");
            type(dlg->edtPassword1, "nope");
            type(dlg->edtNewPassword1, "new-pw");
            type(dlg->edtNewPassword2, "new-pw");
            click(dlg->OkBtn1);
            steps << sink.lastText() << (dlg->isVisible() ? "open" : "closed");
            retype(dlg->edtPassword1, "abc123");
            retype(dlg->edtNewPassword1, "new-pw");
            retype(dlg->edtNewPassword2, "new-px");
            click(dlg->OkBtn1);
            steps << sink.lastText() << dlg->edtNewPassword1->text() << dlg->edtNewPassword2->text();
            type(dlg->edtNewPassword1, "new-pw");
            type(dlg->edtNewPassword2, "new-pw");
            click(dlg->OkBtn1);
            steps << sink.lastText();
        });
        QVERIFY(TPasswordChangerFrm::ChangePassword(nullptr));
        QCOMPARE(steps, (QStringList{"zhang", "\r\n当前密码验证失败,请确认并重新输入.\t", "open",
                                     "两次输入的新密码不一样,请确认并重新输入.", "", "",
                                     "\r\n密码更改成功! 下次登陆时请使用新密码.\t"}));
        // After the change only the new password logs in.
        QVERIFY(!TLogin().TryLogin("zhang", "abc123"));
        QVERIFY(TLogin().TryLogin("zhang", "new-pw"));
    }

    void loginWithUnwritableConfiguration()
    {
        TOperatorSet set;
        set.InsertOperator("li", "l", "", "", "", QStringLiteral("李四"));
        RDepartment sales;
        sales.Name = QStringLiteral("销售部");
        QVERIFY(gDepartments.AddDepartment(sales));
        ROperatorRight restricted;
        restricted.LoginId = "li";
        restricted.EmpViewDepts << RShortDept{"00", QStringLiteral("销售部")};
        QVERIFY(TOperatorRightSet::WriteViewRights({restricted}));
        QTemporaryDir dir;
        // The folder is never created, so writing the last login must fail.
        TConfiger config(dir.filePath("missing/cfg.ini"));   // its folder does not exist
        TLastLoginOf<TConfiger> store(config);
        RecordingSink sink;
        WhenModal<TLoginFrm>([&](TLoginFrm *dlg) {
            const auto guard = takeOver(dlg);
            retype(dlg->edtLoginId1->lineEdit(), "li");
            retype(dlg->edtPassword1, "l\n");
        });
        // The write failure is reported in one message, but the login itself still succeeds and
        // loads li's view rights.
        QVERIFY(ShowLogin(nullptr, &store));
        // Logged in completely, his view rights included; the name is not remembered.
        QCOMPARE(gOperator.LoginId, QStringLiteral("li"));
        QCOMPARE(gViewRights.LoginId, QStringLiteral("li"));
        QCOMPARE(gViewRights.EmpViewDepts.size(), 1);
        QCOMPARE(sink.texts().size(), 1);
        QVERIFY(sink.lastText().startsWith(QStringLiteral("\r\n登陆名没有记住: 无法写入配置文件")));
    }

    void advancedRights()
    {
        TOperatorSet set;
        set.InsertOperator("zhang", "z", "", "", "", QStringLiteral("张三"));
        set.InsertOperator("li", "l", "", "", "", QStringLiteral("李四"));
        RDepartment sales;
        sales.Name = QStringLiteral("销售部");
        QVERIFY(gDepartments.AddDepartment(sales));
        RDepartment office;
        office.Name = QStringLiteral("办公室");
        QVERIFY(gDepartments.AddDepartment(office));
        RecordingSink sink;

        QStringList seen;
        WhenModal<TUserRightsFrm>([&](TUserRightsFrm *frm) {
            const auto guard = takeOver(frm);
            // The operator tree shows li and zhang, and the label names the selected operator.
            seen << topTexts(frm->TreeView1).join(',') << frm->Label1->text();
            // No restriction stored means all departments.
            seen << (frm->RadioButton1->isChecked() ? "all" : "listed");
            seen << (frm->Button3->isEnabled() ? "add on" : "add off");
            click(frm->RadioButton2);
            seen << (frm->Button3->isEnabled() ? "add on" : "add off");
            // Restricted to nothing: refused, naming him.
            click(frm->Button1);
            seen << sink.lastText() << (frm->isVisible() ? "open" : "closed");
            WhenModal<TDeptPickFrm>([&](TDeptPickFrm *pick) {
                const auto guard = takeOver(pick);
                seen << (pick->btnSelect1->isVisible() ? "pick" : "no pick");
                clickItem(pick->TreeView1, findItem(pick->TreeView1, QStringLiteral("销售部")));
                // The picker shows its select button, and the chosen department appears in the
                // list.
                click(pick->btnSelect1);
            });
            click(frm->Button3);
            seen << topTexts(frm->ListView1).join(',');
            SaveScreenshot(frm, "advanced-rights");
            // The other operator keeps "all"; the list follows the selection.
            clickItem(frm->TreeView1, findItem(frm->TreeView1, "zhang"));
            seen << frm->Label1->text() << topTexts(frm->ListView1).join(',');
            click(frm->Button1);
        });
        TUserRightsFrm::Open(nullptr);
        QCOMPARE(seen, (QStringList{"li,zhang", "为操作员 li 指定高级权限", "all", "add off", "add on",
                                    "\r\n操作员 li 设为\"只允许看到以下部门人员的档案\",但没有指定任何部门.\r\n"
                                    "请为他添加部门,或者选择\"可以看到所有部门人员的档案\".\t",
                                    "open", "pick", QStringLiteral("销售部"), "为操作员 zhang 指定高级权限", ""}));
        QCOMPARE(xrights("li"), QStringLiteral("EmpViewAllDept=0\r\nEmpViewDept0=00\r\nGzViewAllDept=0"));
        QCOMPARE(xrights("zhang"), QStringLiteral("EmpViewAllDept=-1\r\nGzViewAllDept=0"));
        // Logging in as li loads the stored restriction into gViewRights.
        QVERIFY(TLogin().TryLogin("li", "l"));
        QCOMPARE(gViewRights.EmpViewDepts.size(), 1);
        QCOMPARE(gViewRights.EmpViewDepts.first().Name, QStringLiteral("销售部"));

        // Cancel writes nothing.
        loginAs("sa", "");
        WhenModal<TUserRightsFrm>([&](TUserRightsFrm *frm) {
            const auto guard = takeOver(frm);
            click(frm->RadioButton1);
            // Button2 cancels, so the switch to all departments is never written.
            click(frm->Button2);
        });
        TUserRightsFrm::Open(nullptr);
        QCOMPARE(xrights("li"), QStringLiteral("EmpViewAllDept=0\r\nEmpViewDept0=00\r\nGzViewAllDept=0"));
    }

    void companyWindow()
    {
        gCompany.LoadCompany();
        RecordingSink sink;
        WhenModal<TCompanyInfoFrm>([&](TCompanyInfoFrm *frm) {
            const auto guard = takeOver(frm);
            QVERIFY(frm->OkBtn1->isEnabled());
            type(frm->EdtCompany1, QString(120, QLatin1Char('N')));
            // A field that takes 120 typed characters keeps 100, so the company name is capped at
            // 100.
            QCOMPARE(frm->EdtCompany1->text().size(), 100);
            retype(frm->EdtCompany1, QStringLiteral("博凡科技有限公司\n"));
            // Enter in a single-line field moves the focus to the next field, so the newline is
            // not kept in the name.
            QTRY_COMPARE(QApplication::focusWidget(), frm->EdtLawMan1);   // Enter moves on
            type(frm->EdtLawMan1, QStringLiteral("王总\n"));
            type(frm->EdtTel1, "010-12345678\n");
            type(frm->EdtFax1, "010-12345679\n");
            type(frm->EdtAddress1, QStringLiteral("北京市海淀区\n"));
            type(frm->edtZip1, "100080");
            frm->MemIntrol1->setFocus();
            // Inside the memo the newline stays a line break; it is stored as "\r\n".
            type(frm->MemIntrol1, QStringLiteral("软件开发\n人力资源"));
            SaveScreenshot(frm, "company");
            click(frm->OkBtn1);
        });
        QVERIFY(TCompanyInfoFrm::EditCompany(nullptr));
        QVERIFY(sink.texts().isEmpty());
        QCOMPARE(scalar("select CompanyName from Company").toString(), QStringLiteral("博凡科技有限公司"));
        QCOMPARE(scalar("select Manager from Company").toString(), QStringLiteral("王总"));
        QCOMPARE(scalar("select Zip from Company").toString(), QStringLiteral("100080"));
        QCOMPARE(scalar("select Profile from Company").toString(), QStringLiteral("软件开发\r\n人力资源"));
        // Once the name is saved, the company counts as named.
        QVERIFY(gCompany.IsNamed());

        // Read only: nothing can be changed or saved.
        QString shown;
        bool okEnabled = true;
        bool readOnly = false;
        WhenModal<TCompanyInfoFrm>([&](TCompanyInfoFrm *frm) {
            const auto guard = takeOver(frm);
            shown = frm->EdtCompany1->text();
            okEnabled = frm->OkBtn1->isEnabled();
            readOnly = frm->EdtCompany1->isReadOnly() && frm->MemIntrol1->isReadOnly();
            SaveScreenshot(frm, "company-readonly");
            click(frm->CancelBtn1);
        });
        // In read-only mode the fields refuse edits, OK is disabled, and Cancel returns false.
        QVERIFY(!TCompanyInfoFrm::EditCompany(nullptr, true));
        QCOMPARE(shown, QStringLiteral("博凡科技有限公司"));
        QVERIFY(!okEnabled);
        QVERIFY(readOnly);

        // Cancel leaves the table as it was.
        WhenModal<TCompanyInfoFrm>([&](TCompanyInfoFrm *frm) {
            const auto guard = takeOver(frm);
            retype(frm->EdtCompany1, QStringLiteral("别的公司"));
            click(frm->CancelBtn1);
        });
        // Cancel returns false and leaves the stored name unchanged.
        QVERIFY(!TCompanyInfoFrm::EditCompany(nullptr));
        QCOMPARE(scalar("select CompanyName from Company").toString(), QStringLiteral("博凡科技有限公司"));
    }

    void windowsNeedTheirRights_data()
    {
        // Each row pairs a window with the right number whose absence must be reported.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("right");
        QTest::newRow("operators") << "operators" << 100001;
        QTest::newRow("advanced rights") << "rights" << 53;
        QTest::newRow("options") << "options" << 6;
        QTest::newRow("company") << "company" << 10000;
        QTest::newRow("departments") << "departments" << 11;
    }
    void windowsNeedTheirRights()
    {
        QFETCH(QString, window);
        QFETCH(int, right);
        TOperatorSet set;
        // Every right but the one the window needs (10000 for 100001 shows
        // that the commas keep the numbers apart).
        QList<int> granted;
        for (const TRightItem &r : RightsList()) {
            if (r.Number != right)
                granted << r.Number;
        }
        set.InsertOperator("clerk", "c", BuildRightsText(granted), "", "", QStringLiteral("职员"));
        loginAs("clerk", "c");
        RecordingSink sink;
        // The catcher rejects any modal dialog found on its 20 ms poll and records its class. An
        // empty record proves that the refused window never opened.
        ModalCatcher catcher;
        if (window == "operators")
            TOperatorsFrm::Open(nullptr);
        else if (window == "rights")
            TUserRightsFrm::Open(nullptr);
        else if (window == "options")
            TOptionEditorFrm::Open(TOptionEditorFrm::opPickItems | TOptionEditorFrm::opLabels, nullptr);
        else if (window == "company")
            TCompanyInfoFrm::EditCompany(nullptr);
        else
            OpenDepartments(nullptr);
        // Exactly one message is expected: the no-right text carrying the missing right's number.
        QCOMPARE(sink.texts(), QStringList{kNoRight.arg(right)});
        QCOMPARE(catcher.Opened(), QStringList());
    }
};

QTEST_MAIN(TestAdminWindows)
#include "tst_adminwindows.moc"
