// Operators, rights, login and password storage, on both engines.

#include "AdminTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/qxProj.h"
#include "data/Errors.h"

#include <QElapsedTimer>
#include <QTest>

using namespace AdminTest;

namespace {

// An in-memory last-login store. It counts writes so that a test can prove a failed login wrote
// nothing.
class MemoryLastLogin : public ILastLoginStore {
public:
    QString value;
    int writes = 0;
    QString ReadLastLogin() override { return value; }
    void WriteLastLogin(const QString &loginId) override
    {
        value = loginId;
        ++writes;
    }
};

QString storedPassword(const QString &login)
{
    // Reads the raw stored column: a hash, or clear text for rows inserted with insertClear.
    return scalar(QStringLiteral("select [Password] from operator where LoginId=:L"), {DBParam("L", login)}).toString();
}

void insertClear(const QString &login, const QString &password, const QString &rights = QString())
{
    // Inserts around TOperatorSet, so the password is stored as clear text. This is the state the
    // login upgrade starts from.
    exec(QStringLiteral("insert into operator(LoginId,[Password],Rights) values(:L,:P,:R)"),
         {DBParam("L", login), DBParam("P", password), DBParam("R", rights)});
}

} // namespace

// Rights checks, the rights list and the password format: no database.
class TestRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rights are tokens each wrapped in commas, matched whole. ",100001," therefore grants neither
    // 10000 nor 1, and "10" without commas grants nothing. The login "sa" has every right whatever
    // its Rights text, but the match is case-sensitive, so "SA" does not. An empty login has none.
    void hasRight_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("expected");
        QTest::newRow("100001 is not 10000") << "li" << ",100001," << 10000 << false;
        QTest::newRow("100001 itself") << "li" << ",100001," << 100001 << true;
        QTest::newRow("10 is not 1") << "li" << ",10,,11," << 1 << false;
        QTest::newRow("10 is not 0") << "li" << ",10,,11," << 0 << false;
        QTest::newRow("10") << "li" << ",10,,11," << 10 << true;
        QTest::newRow("11") << "li" << ",10,,11," << 11 << true;
        QTest::newRow("no commas no right") << "li" << "10" << 10 << false;
        QTest::newRow("sa has every right") << "sa" << "" << 100001 << true;
        QTest::newRow("sa right 0") << "sa" << ",9," << 0 << true;
        QTest::newRow("SA is not sa") << "SA" << "" << 100001 << false;
        QTest::newRow("nobody logged in") << "" << "" << 9 << false;
    }
    void hasRight()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(int, right);
        QFETCH(bool, expected);
        TOperator op;
        op.LoginId = login;
        op.Rights = rights;
        QCOMPARE(op.HasRight(right), expected);
    }

    // With the right, CheckRight returns true and shows nothing. Without it, the message naming
    // the right number is always shown. The call then returns false when the second argument is
    // false, and throws EAbort by default.
    void checkRightShowsMessageAndAborts()
    {
        RecordingSink sink;
        TOperator op;
        op.LoginId = "li";
        op.Rights = ",11,";
        QVERIFY(op.CheckRight(11));
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(!op.CheckRight(53, false));
        QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(53).\t"});
        QCOMPARE(sink.messages().first().caption, QStringLiteral("信息"));
        QVERIFY_THROWS_EXCEPTION(EAbort, op.CheckRight(100001));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t"));
    }

    // The list follows the editor's order, not numeric order. The first 45 entries end at 53, and
    // the next one, at index kOperatorMenuRightCount, is 10000.
    void rightsListInEditorOrder()
    {
        const QList<TRightItem> &list = RightsList();
        QStringList numbers;
        for (const TRightItem &r : list)
            numbers << QString::number(r.Number);
        QCOMPARE(numbers.join(","),
                 QStringLiteral("9,10,11,13,14,22,23,39,43,42,16,17,25,26,27,28,33,29,34,30,32,31,36,35,37,38,50,49,"
                                "41,40,44,45,52,51,54,46,47,48,55,57,58,56,0,6,53,"
                                "10000,100001,10002,10003,10004,10008,10006,10005,10007,10009"));
        QCOMPARE(list.at(kOperatorMenuRightCount).Number, 10000);
        QCOMPARE(list.at(0).Caption, QStringLiteral("职员记录增加,修改权限"));
        QCOMPARE(list.at(10).Caption, QStringLiteral("奖惩增加, 修改权限"));
        QCOMPARE(list.at(26).Caption, QStringLiteral("试用信息增加修改"));
        QCOMPARE(list.at(33).Caption, QStringLiteral("工资表查看(在部门权限范围内)"));
        QCOMPARE(list.at(35).Caption, QStringLiteral("工资表新建,编辑,锁定权限"));
        QCOMPARE(list.at(44).Caption, QStringLiteral("操作员高级权限设置"));
        QCOMPARE(list.at(46).Caption, QStringLiteral("操作员及权限管理"));
        QCOMPARE(list.last().Caption, QStringLiteral("变更记录查看"));
    }

    void rightsTextFollowsListOrder()
    {
        // Rights are written in list order: 9, 10, 11 regardless of the order given, and 43 before
        // 42 before 0. 777 is not in the list and is dropped.
        QCOMPARE(BuildRightsText({11, 9, 10}), QStringLiteral(",9,,10,,11,"));
        QCOMPARE(BuildRightsText({10000, 0, 42, 43, 777}), QStringLiteral(",43,,42,,0,,10000,"));
        // GrantedRights also returns list order, so 9 comes before 100001. Empty text gives an
        // empty list.
        QCOMPARE(GrantedRights(QStringLiteral(",100001,,9,")), (QList<int>{9, 100001}));
        QCOMPARE(GrantedRights(QString()), QList<int>());
    }

    void passwordHashFormat()
    {
        const QString a = HashPassword("机密 pw");
        const QString b = HashPassword("机密 pw");
        // The stored form is "pbkdf2-sha256$iterations$salt$hash", with a 16-byte salt in base64.
        const QStringList parts = a.split('$');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts.at(1).toInt(), kPasswordIterations);
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QVERIFY(a.size() <= 128);
        // Two hashes of the same password differ because each has its own salt, yet both verify.
        QVERIFY(a != b);   // salted
        QVERIFY(VerifyPassword(a, "机密 pw"));
        QVERIFY(VerifyPassword(b, "机密 pw"));
        QVERIFY(!VerifyPassword(a, "机密 PW"));
        QVERIFY(!VerifyPassword(a, ""));
    }

    void malformedHashNeverMatches_data()
    {
        QTest::addColumn<QString>("stored");
        // The second argument is the iteration count. A cheap valid hash is built here, and its
        // parts are then broken one at a time.
        const QString good = HashPassword("x", 1000);
        const QStringList p = good.split('$');
        QTest::newRow("no fields") << "pbkdf2-sha256$";
        QTest::newRow("iterations not a number") << QStringList{p[0], "many", p[2], p[3]}.join('$');
        QTest::newRow("too few iterations") << QStringList{p[0], "1", p[2], p[3]}.join('$');
        QTest::newRow("bad base64") << QStringList{p[0], p[1], "***", p[3]}.join('$');
        QTest::newRow("short hash") << QStringList{p[0], p[1], p[2], "AAAA"}.join('$');
        QTest::newRow("extra field") << good + "$x";
    }
    void malformedHashNeverMatches()
    {
        QFETCH(QString, stored);
        // Each row is still recognised as a hash. VerifyPassword must reject it rather than
        // compare it as clear text, so even the stored string itself does not match.
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(!VerifyPassword(stored, "x"));
        QVERIFY(!VerifyPassword(stored, stored));
    }

    void clearPasswordsCompareExactly()
    {
        // Text not in hash form is compared exactly: case and trailing spaces count, and empty
        // matches only empty.
        QVERIFY(VerifyPassword("", ""));
        QVERIFY(VerifyPassword("Secret", "Secret"));
        QVERIFY(!VerifyPassword("Secret", "secret"));
        QVERIFY(!VerifyPassword("Secret", "Secret "));
        QVERIFY(!VerifyPassword("", "x"));
    }
};

class TestOperators : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        // Each test starts with no operator logged in.
        gOperator.Clear();
    }

    void insertUpdateDeleteMirrored()
    {
        TOperatorSet set;
        // The set never lists sa, so a fresh database shows no rows.
        QCOMPARE(set.RecordCount(), 0);   // "sa" is never listed
        set.InsertOperator("zhang", "pw1", ",9,,10,", "备注", "电话 1", "张三");
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(set.UserIdField()->AsString(), QStringLiteral("zhang"));
        QCOMPARE(set.NameField()->AsString(), QStringLiteral("张三"));
        QCOMPARE(set.RightsField()->AsString(), QStringLiteral(",9,,10,"));
        // The set's password field stays empty. The hash lives only in the table.
        QVERIFY(set.PasswdField()->AsString().isEmpty());
        const QString hash = storedPassword("zhang");
        QVERIFY(IsPasswordHash(hash));
        QVERIFY(VerifyPassword(hash, "pw1"));

        // Update without a password keeps the stored one.
        set.InsertOperator("li", "", "", "", "", "李四");
        // An empty password argument leaves the stored hash as it was.
        set.UpdateOperator("zhang", "", ",11,", "新备注", "电话 2", "张三丰");
        QCOMPARE(storedPassword("zhang"), hash);
        QVERIFY(set.DataSet()->Locate("LoginId", "zhang"));
        QCOMPARE(set.AsData().Name, QStringLiteral("张三丰"));
        QCOMPARE(set.AsData().Note, QStringLiteral("新备注"));
        QCOMPARE(set.AsData().Rights, QStringLiteral(",11,"));
        QVERIFY(set.AsData().Password.isEmpty());
        QCOMPARE(scalar("select Name from operator where LoginId='zhang'").toString(), QStringLiteral("张三丰"));
        set.UpdateOperator("zhang", "pw2", ",11,", "", "", "张三丰");
        QVERIFY(VerifyPassword(storedPassword("zhang"), "pw2"));

        // Delete also removes the payroll rights, and the cached row.
        exec("insert into gz_operatorights(LoginId, AllDepts) values('zhang', 1)");
        exec("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhang', 5)");
        exec("insert into gz_operatordepts(Id, LoginId, DeptId) values(2, 'li', 5)");
        // Deleting zhang removes its payroll rights and department rows, leaves li's, and drops
        // the cached row.
        set.DeleteOperator("zhang");
        QCOMPARE(set.RecordCount(), 1);
        QVERIFY(!set.DataSet()->Locate("LoginId", "zhang"));
        QCOMPARE(count("operator"), 2);   // sa and li
        QCOMPARE(count("gz_operatorights"), 0);
        QCOMPARE(column("select LoginId from gz_operatordepts"), QStringList{"li"});
        // LoginNames also omits sa.
        QCOMPARE(TLogin::LoginNames(), QStringList{"li"});
    }

    void duplicateInsertRefused_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("existing operator") << "zhang";
        QTest::newRow("sa") << "sa";
    }
    void duplicateInsertRefused()
    {
        QFETCH(QString, login);
        TOperatorSet set;
        set.InsertOperator("zhang", "pw1", ",9,", "", "", "张三");
        const QString saBefore = storedPassword("sa");
        // A duplicate login, including sa, is refused by the database layer. No row, field or
        // password changes.
        QVERIFY_THROWS_EXCEPTION(EDbError, set.InsertOperator(login, "other", ",100001,", "", "", "冒名"));
        QCOMPARE(count("operator"), 2);
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(scalar("select Name from operator where LoginId='zhang'").toString(), QStringLiteral("张三"));
        QCOMPARE(storedPassword("sa"), saBefore);
        QVERIFY(VerifyPassword(storedPassword("zhang"), "pw1"));
    }

    void zeroRowChangesAreFailures()
    {
        TOperatorSet set;
        set.InsertOperator("zhang", "pw", "", "", "", "张三");
        try {
            // An update matching no row is an error, not a silent success. The same holds for
            // deleting an unknown login, deleting sa and inserting an empty login.
            set.UpdateOperator("nobody", "x", ",9,", "", "", "无名");
            QFAIL("an update of no row succeeded");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("找不到操作员 nobody,可能已被删除."));
        }
        QVERIFY_THROWS_EXCEPTION(EError, set.DeleteOperator("nobody"));
        QVERIFY_THROWS_EXCEPTION(EError, set.DeleteOperator("sa"));
        QVERIFY_THROWS_EXCEPTION(EError, set.InsertOperator("", "pw", "", "", "", ""));
        QCOMPARE(count("operator"), 2);
        QCOMPARE(set.RecordCount(), 1);
    }

    void loginUpgradesClearPassword_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        // A newly created database stores sa's password as empty clear text.
        QTest::newRow("delivered sa") << "sa" << "";
        QTest::newRow("clear Secret") << "li" << "Secret";
    }
    void loginUpgradesClearPassword()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        if (login != "sa")
            insertClear(login, password, ",9,");
        RecordingSink sink;
        MemoryLastLogin last;
        TLogin dialog(&last);
        // A wrong password must not trigger the upgrade, so the stored value stays clear.
        QVERIFY(!dialog.TryLogin(login, password + "x"));
        QVERIFY(!IsPasswordHash(storedPassword(login)));

        QElapsedTimer timer;
        timer.start();
        // The first correct login replaces the clear text with a hash. It records the login as
        // last used and keeps the stored hash in gOperator.Password.
        QVERIFY(dialog.TryLogin(login, password));
        // Timings are only logged and are not checked.
        qInfo("login with upgrade: %lld ms", timer.elapsed());
        QCOMPARE(gOperator.LoginId, login);
        QCOMPARE(last.value, login);
        const QString stored = storedPassword(login);
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(VerifyPassword(stored, password));
        QCOMPARE(gOperator.Password, stored);

        // Later logins check the hash.
        gOperator.Clear();
        timer.restart();
        QVERIFY(dialog.TryLogin(login, password));
        qInfo("login with hash: %lld ms", timer.elapsed());
        QCOMPARE(storedPassword(login), stored);
        // Appending "X" keeps the attempt wrong even when the password is empty, as for sa.
        QVERIFY(!dialog.TryLogin(login, password.toUpper() + "X"));
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(gOperator.HasRight(9));
    }

    void wrongLoginFailsSilently_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "zhang" << "PW";
        QTest::newRow("unknown name") << "nobody" << "";
        QTest::newRow("SA") << "SA" << "";
        QTest::newRow("empty name") << "" << "";
        QTest::newRow("quote in name") << "zhang' or '1'='1" << "";
    }
    // A failed login shows no message, writes no last login and leaves the previous operator
    // logged in. A name containing a quote is just an unknown name.
    void wrongLoginFailsSilently()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        TOperatorSet set;
        set.InsertOperator("zhang", "pw", ",9,", "", "", "张三");
        gOperator.LoadOperator("sa");
        RecordingSink sink;
        MemoryLastLogin last;
        TLogin dialog(&last);
        QVERIFY(!dialog.TryLogin(login, password));
        QVERIFY(sink.messages().isEmpty());
        QCOMPARE(last.writes, 0);
        QCOMPARE(gOperator.LoginId, QStringLiteral("sa"));   // the previous operator stays
    }

    void initialLoginName()
    {
        MemoryLastLogin last;
        // With no store, or an empty stored value, the initial name is sa.
        QCOMPARE(TLogin(&last).InitialLoginId(), QStringLiteral("sa"));
        QCOMPARE(TLogin().InitialLoginId(), QStringLiteral("sa"));
        last.value = "li";
        QCOMPARE(TLogin(&last).InitialLoginId(), QStringLiteral("li"));
    }

    // validPassword is the password that must work after the call. Only a successful change moves
    // it from "old" to "n1".
    void changePassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("validPassword");
        QTest::newRow("new passwords differ")
            << "old" << "n1" << "n2" << int(TOperator::TPasswordChange::NewPasswordsDiffer)
            << "两次输入的新密码不一样,请确认并重新输入." << "old";
        QTest::newRow("current wrong") << "OLD" << "n1" << "n1" << int(TOperator::TPasswordChange::CurrentPasswordWrong)
                                       << "\r\n当前密码验证失败,请确认并重新输入.\t" << "old";
        QTest::newRow("changed") << "old" << "n1" << "n1" << int(TOperator::TPasswordChange::Changed)
                                 << "\r\n密码更改成功! 下次登陆时请使用新密码.\t" << "n1";
    }
    void changePassword()
    {
        QFETCH(QString, current);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(QString, validPassword);
        insertClear("li", "old");
        TLogin dialog;
        QVERIFY(dialog.TryLogin("li", "old"));
        RecordingSink sink;
        QCOMPARE(int(gOperator.ChangePassword(current, new1, new2)), result);
        QCOMPARE(sink.texts(), QStringList{message});
        // The plain box carries the program's title, the others "信息".
        QCOMPARE(sink.messages().first().caption,
                 result == int(TOperator::TPasswordChange::NewPasswordsDiffer) ? QStringLiteral("博凡人力资源管理系统")
                                                                                : QStringLiteral("信息"));
        QVERIFY(VerifyPassword(storedPassword("li"), validPassword));
        // The stored row, the in-memory operator and a fresh login must all agree on the valid
        // password.
        QVERIFY(gOperator.CheckPassword(validPassword));
        QVERIFY(TLogin().TryLogin("li", validPassword));
        // The old password still works only if the change failed.
        QCOMPARE(TLogin().TryLogin("li", "old"), validPassword == "old");
    }
};

int main(int argc, char *argv[])
{
    // Two test classes share one executable, so main creates the application object itself.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestRights t;
        // Each status is ORed in, so a failure in either class makes the exit status non-zero.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestOperators t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_operators.moc"
