// Common routines: message texts, the scramble, default date ranges and
// connection strings.

#include "RecordingSink.h"

#include "data/Clock.h"
#include "data/ConnectionString.h"
#include "data/Dialect.h"
#include "data/SqlStatement.h"
#include "data/qxLib.h"

#include <QTest>

class TestQxLib : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resets the clock with an empty function after each test, so the fixed time set in dateRanges
    // does not carry into later tests.
    void cleanup() { SetClock({}); }

    void messageTexts()
    {
        RecordingSink sink;
        ShowInfo("保存失败");
        // The Cancel answer serves only the next question: ConfirmDelete() then returns false,
        // while ConfirmDelete("张三") right after it returns true.
        sink.answer(MsgResult::Cancel);
        QVERIFY(!ConfirmDelete());
        QVERIFY(ConfirmDelete("张三"));
        sink.answer(MsgResult::Cancel);
        QVERIFY(!ConfirmDeleteItem("财务部"));
        // The exact framing is part of each text. ShowInfo wraps its text in a leading CRLF and
        // one tab, ConfirmDelete uses a leading CR and two tabs, and ConfirmDeleteItem a leading
        // CR and one tab.
        QCOMPARE(sink.texts(), (QStringList{"\r\n保存失败\t", "\r您确定要删除 当前记录 吗?\t\t", "\r您确定要删除 张三 吗?\t\t",
                                            "\r您确定要删除 财务部 吗?\t"}));
        QCOMPARE(sink.messages().at(0).caption, QStringLiteral("信息"));
        QCOMPARE(sink.messages().at(1).caption, QStringLiteral("警告"));
        QCOMPARE(sink.messages().at(1).buttons, MsgButtons::OkCancel);
        // Clearing first makes lastText the message from CheckActive, which returns false for a
        // null data set.
        sink.clear();
        QVERIFY(!CheckActive(nullptr));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n\r\n系统提示：请先打开数据集再操作.\t"));
    }

    void scramble_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("Provider=PostgreSQL;Password=s3cret;");
        QTest::newRow("specials") << QByteArray(" a,b@c\\d;e=f\"g'");
        QTest::newRow("utf8") << QStringLiteral("口令密码").toUtf8();
        QTest::newRow("control") << QByteArray("\x01\x02\x03\x09", 4);
    }
    // Scramble keeps the length and undoes itself when applied twice. Only inputs longer than 8
    // bytes must come out changed, so the empty and short rows check the round trip alone.
    void scramble()
    {
        QFETCH(QByteArray, plain);
        const QByteArray once = Scramble(plain);
        QCOMPARE(once.size(), plain.size());
        QCOMPARE(Scramble(once), plain);
        if (plain.size() > 8)
            QVERIFY(once != plain);
    }

    void dateRanges_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("weekStart");
        QTest::addColumn<QDate>("monthEnd");
        // Weeks start on Sunday: 2013-03-10 is a Sunday and is its own week start, and Saturday
        // the 16th goes back to it. February ends on the 29th in 2012 and on the 28th in 2013.
        QTest::newRow("sunday") << QDateTime(QDate(2013, 3, 10), QTime(9, 30)) << QDate(2013, 3, 10) << QDate(2013, 3, 31);
        QTest::newRow("saturday") << QDateTime(QDate(2013, 3, 16), QTime(9, 30)) << QDate(2013, 3, 10)
                                  << QDate(2013, 3, 31);
        QTest::newRow("feb 2012") << QDateTime(QDate(2012, 2, 7), QTime(1, 0)) << QDate(2012, 2, 5) << QDate(2012, 2, 29);
        QTest::newRow("feb 2013") << QDateTime(QDate(2013, 2, 7), QTime(1, 0)) << QDate(2013, 2, 3) << QDate(2013, 2, 28);
    }
    void dateRanges()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, weekStart);
        QFETCH(QDate, monthEnd);
        SetClock([now] { return now; });
        // Week start and end keep the clock's time of day, while month start and end fall at
        // midnight. WeekEnd is six days on, 2013-03-16 for both March rows.
        QCOMPARE(WeekStart(), QDateTime(weekStart, now.time()));
        QCOMPARE(WeekEnd(), QDateTime(weekStart.addDays(6), now.time()));
        QCOMPARE(MonthStart(), QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
        QCOMPARE(MonthEnd(), QDateTime(monthEnd, QTime(0, 0)));
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A value counts only when a ';' closes it, so the last pair without one yields an empty
        // value. Keys match case-sensitively, and a quoted value may hold ';' and '=', with ""
        // standing for one quote.
        QTest::newRow("middle") << "Provider=SQLite;Data Source=/a/b.db;" << "Data Source" << "/a/b.db";
        QTest::newRow("last without ;") << "Provider=SQLite;Data Source=/a/b.db" << "Data Source" << "";
        QTest::newRow("missing") << "Provider=SQLite;" << "Port" << "";
        QTest::newRow("case-sensitive") << "provider=SQLite;" << "Provider" << "";
        QTest::newRow("quoted") << "Provider=PostgreSQL;Password=\"a;b=\"\"c\";Port=5432;" << "Password" << "a;b=\"c";
    }
    void connectionStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(TConnectionString::Value(text, key), value);
    }

    void connectionStringBuildQuotesValues()
    {
        // The password has edge spaces, a ';', an '=', and a double and a single quote. Build must
        // quote it so that Value returns it unchanged, and Parse must still find exactly three
        // pairs.
        const QString password = " p;w=\"x' ";
        const QString s = TConnectionString::Build({{"Provider", "PostgreSQL"}, {"Password", password}, {"Port", "5432"}});
        QVERIFY(s.endsWith(";"));
        QCOMPARE(TConnectionString::Value(s, "Password"), password);
        QCOMPARE(TConnectionString::Value(s, "Port"), QStringLiteral("5432"));
        QCOMPARE(TConnectionString::Parse(s).size(), 3);
    }

    void replaceParameter_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // Parameter names match without regard to case and only as whole names, so :Idx and :Note
        // stay. A name inside a quoted literal, the :: of a cast and anything after -- are left
        // alone.
        QTest::newRow("value") << "insert into t([Note], Id) values(:Note, :Id)"
                               << "insert into t([Note], Id) values(:Note, (K))";
        QTest::newRow("case and repeats") << "select :id, :ID, :Idx" << "select (K), (K), :Idx";
        QTest::newRow("literal, cast, comment") << "select ':Id', x::int, :Id -- :Id\n" << "select ':Id', x::int, (K) -- :Id\n";
    }
    void replaceParameter()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceParameter(statement, "Id", "(K)"), expected);
    }

    void dialectLiterals()
    {
        const QDate d(2013, 3, 12);
        QCOMPARE(TDialect(DbEngine::PostgreSQL).DateLiteral(d), QStringLiteral("'2013-03-12'"));
        QCOMPARE(TDialect(DbEngine::SQLite).DateLiteral(d), QStringLiteral("'2013-03-12 00:00:00'"));
        QVERIFY(TDialect(DbEngine::SQLite).AgeExpr("e.Birthday").startsWith(' '));
        QVERIFY(TDialect(DbEngine::PostgreSQL).AgeExpr("e.Birthday").endsWith(' '));
        // The trailing space of the input is not doubled: the result has one space before limit 1.
        QCOMPARE(TDialect::FirstRowOnly("select * from t order by Id "), QStringLiteral("select * from t order by Id limit 1"));
    }
};

QTEST_GUILESS_MAIN(TestQxLib)
#include "tst_qxlib.moc"
