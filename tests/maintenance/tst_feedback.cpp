// The feedback form's text and its post to a loopback server: the decoded
// field exactly, "ok" and other replies, a server that never answers, one
// that sends megabytes, and no address configured.

#include "LoopbackHttp.h"

#include "data/AppPaths.h"
#include "maintenance/Http.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Each slot starts its own loopback server. Only the last slot changes the application home, and
// it restores it before returning.
class TestFeedback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textHasTenLinesWithEmptyFields()
    {
        // Empty feedback still gives ten lines. The labels are padded to a common width of 15
        // characters, and a blank line sits between two rules of 45 dashes.
        const QString text = FeedbackText({});
        const QStringList lines = text.split("\r\n");
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.at(0), QStringLiteral("      Company: "));
        QCOMPARE(lines.at(5), QStringLiteral("        Email: "));
        QCOMPARE(lines.at(6), QStringLiteral("         Note: "));
        QCOMPARE(lines.at(7), QString(45, '-'));
        QCOMPARE(lines.at(8), QString());
        QCOMPARE(lines.at(9), QString(45, '-'));
    }

    void postsTheDecodedFieldExactly()
    {
        RFeedback f;
        f.Company = QStringLiteral("博凡 & Co.");
        f.Email = QStringLiteral("a+b@example.com");
        f.Note = QStringLiteral("100% 满意=是\r\n第二行");
        const QString text = FeedbackText(f);
        LoopbackHttp server("ok");
        THttper http;
        http.AddField("Data", text);
        // The post must succeed. Decoding everything after "Data=" must then give back the text
        // exactly, including the "&", "=", "%" and CRLF in it.
        QVERIFY(http.PostForm(server.url()));
        const QByteArray body = server.requestBody();
        QVERIFY2(body.startsWith("Data="), body.constData());
        QVERIFY(!body.contains('+') && !body.contains(' '));   // "+" travels as %2B
        QCOMPARE(QUrl::fromPercentEncoding(body.mid(5)), text);
        QVERIFY(server.request().contains("application/x-www-form-urlencoded"));
    }

    void repliesOtherThanOkFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("sent");
        QTest::newRow("ok") << QByteArray("ok") << true;
        // A line break after ok still counts as success.
        QTest::newRow("ok with a line break") << QByteArray("ok\r\n") << true;
        QTest::newRow("refused") << QByteArray("error") << false;
        // A reply of 3 << 20 = 3145728 bytes of 'o' is not "ok" and must count as a failure.
        QTest::newRow("megabytes") << QByteArray(3 << 20, 'o') << false;
    }
    void repliesOtherThanOkFail()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, sent);
        LoopbackHttp server(reply);
        THttper http;
        http.AddField("Data", "x");
        QCOMPARE(http.PostForm(server.url()), sent);
    }

    void silentServerTimesOut()
    {
        // The false argument gives a server that never answers, as the timeout check below
        // requires.
        LoopbackHttp server("ok", false);
        THttper http;
        http.AddField("Data", "x");
        QElapsedTimer t;
        t.start();
        // PostForm gets 500 as its timeout and must give up well within five seconds.
        QVERIFY(!http.PostForm(server.url(), 500));
        QVERIFY(t.elapsed() < 5000);
    }

    void noAddressConfiguredSendsNothing()
    {
        QTemporaryDir home;
        // An empty temporary home has no cfg.ini, so no address is configured and PostForm without
        // a URL must fail.
        AppPaths::SetHome(home.path());
        QCOMPARE(THttper::FeedbackAddress(), QString());
        THttper http;
        http.AddField("Data", "x");
        QVERIFY(!http.PostForm());
        LoopbackHttp server("ok");
        QFile cfg(home.filePath("cfg.ini"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // Writes the feedback key of the [publish] section. FeedbackAddress then reads it back,
        // and the same THttper can post without a URL.
        cfg.write(("[publish]\r\nfeedback=" + server.url() + "\r\n").toUtf8());
        cfg.close();
        QCOMPARE(THttper::FeedbackAddress(), server.url());
        QVERIFY(http.PostForm());
        // The home is reset before the temporary directory is removed on return.
        AppPaths::SetHome({});
    }
};

QTEST_GUILESS_MAIN(TestFeedback)
#include "tst_feedback.moc"
