// cfg.ini, the connection strings of the three kinds of connection, the DIP
// fetch against a loopback server, and the connect loop.

#include "LoopbackHttp.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/AppPaths.h"
#include "data/ConnectionString.h"
#include "data/Configer.h"
#include "data/Database.h"
#include "data/DipClient.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/qxLib.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts its calls in shown and returns what onExecute returns. With no onExecute set it returns
// false, which the connect loop sees as a cancelled dialog.
class ScriptedDialog : public IConnectionDialog {
public:
    std::function<bool(TConfiger &)> onExecute;
    int shown = 0;
    bool Execute(TConfiger &config) override
    {
        ++shown;
        return onExecute ? onExecute(config) : false;
    }
};

} // namespace

class TestConfiger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a new temporary home, so it starts with no cfg.ini. cleanup() clears the
        // home again.
        m_dir = std::make_unique<QTemporaryDir>();
        AppPaths::SetHome(m_dir->path());
        // Closes any session left open by an earlier test.
        gDatabase->Close();
    }
    void cleanup() { AppPaths::SetHome({}); }

    void defaultsWithoutFile()
    {
        TConfiger c;
        // With no file, the constructor's defaults apply: file provider, default connection, port
        // 5432, no password and no last login. Reading them must not create the file.
        QCOMPARE(c.providerIdx, int(TConfiger::ProviderFile));   // the embedded default
        QVERIFY(c.defaultCon);
        QCOMPARE(c.mssqlPort, 5432);
        QVERIFY(c.mssqlPw.isEmpty());
        QVERIFY(c.ReadLastLogin().isEmpty());
        QVERIFY(!QFile::exists(AppPaths::ConfigFile()));
    }

    void secretsSurviveSaveAndRead_data()
    {
        // The rows cover connection-string separators, backslashes, blanks at the ends, quotes and
        // brackets, and non-ASCII text.
        QTest::addColumn<QString>("secret");
        QTest::newRow("separators") << "a,b;c=d";
        QTest::newRow("at and backslash") << "@user\\domain\\";
        QTest::newRow("leading and trailing blank") << "  pass word ";
        QTest::newRow("quotes and brackets") << "\"x'[db]";
        QTest::newRow("chinese") << "口令123";
    }
    void secretsSurviveSaveAndRead()
    {
        QFETCH(QString, secret);
        {
            // This block destroys c before the file is read back, so only what SaveSettings wrote
            // can be seen.
            TConfiger c;
            c.providerIdx = TConfiger::ProviderServer;
            c.mssqlServer = "db.example";
            c.mssqlDb = "hr";
            c.mssqlUser = "clerk";
            c.mssqlPw = secret;
            c.jetfile = "/data/" + secret + ".db";
            c.jetPw = secret;
            c.SaveSettings();
        }
        const QByteArray raw = [] {
            QFile f(AppPaths::ConfigFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The raw bytes must not hold the secret's UTF-8 form or a "Password=" key.
        QVERIFY(!raw.contains(secret.toUtf8()));   // never in plain text
        QVERIFY(!raw.contains("Password="));
        TConfiger back;
        // A new TConfiger reads the file and must give back each value exactly, including blanks
        // at the ends.
        QCOMPARE(back.mssqlPw, secret);
        QCOMPARE(back.jetPw, secret);
        QCOMPARE(back.jetfile, "/data/" + secret + ".db");
        const QString conn = back.StoredConnectionString();
        // The connection string built from the stored settings must give the secret back through
        // TConnectionString::Value, even when the secret contains separators.
        QCOMPARE(TConnectionString::Value(conn, "Password"), secret);
        QCOMPARE(TConnectionString::Value(conn, "Port"), QStringLiteral("5432"));
        QCOMPARE(TConnectionString::Value(conn, "Data Source"), QStringLiteral("db.example"));
        // 0x0077 covers every group and other bit of QFileDevice::Permissions. An empty result
        // means only the owner can read or write the file.
        QCOMPARE(QFile::permissions(AppPaths::ConfigFile()) & 0x0077, QFileDevice::Permissions());
    }

    void unknownContentSurvivesRewrite()
    {
        QFile f(AppPaths::ConfigFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has CRLF endings, a remark line, a key the class does not know and extra
        // sections. All of them must survive a rewrite.
        f.write("; remark\r\n[publish]\r\nb=X\r\n[db]\r\nmssqlServer=old\r\nvendorKey= keep me\r\n[other]\r\na=1\r\n");
        f.close();
        TConfiger c;
        // ReadBuildSuffix gives the value of b in [publish].
        QCOMPARE(c.ReadBuildSuffix(), QStringLiteral("X"));
        c.mssqlServer = "new";
        c.smartConnection = true;
        c.SaveSettings();
        // Two writes in a row, a settings save and then the last login, must both keep the foreign
        // content.
        c.WriteLastLogin("张三");
        QFile r(AppPaths::ConfigFile());
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QByteArray text = r.readAll();
        // The exact prefix shows that mssqlServer changed in its own place and that vendorKey kept
        // its leading blank.
        QVERIFY(text.startsWith("; remark\r\n[publish]\r\nb=X\r\n[db]\r\nmssqlServer=new\r\nvendorKey= keep me\r\n"));
        QVERIFY(text.contains("[other]\r\na=1\r\n"));
        QCOMPARE(TConfiger().ReadLastLogin(), QStringLiteral("张三"));
        // The driver's default port: no port in the connection string.
        QCOMPARE(TConnectionString::Value(TConfiger().StoredConnectionString(), "Port"), QString());
    }

    // A file past one megabyte is read whole (later sections survive a save);
    // one past the size limit is refused and left untouched.
    void largeFileNeverTruncated()
    {
        // Each filler line is 2 + 100 + 2 = 104 bytes. The loop stops once the text passes 1048576
        // + 4096 bytes.
        const QByteArray filler = "; " + QByteArray(100, 'x') + "\r\n";
        QByteArray text = "[filler]\r\n";
        while (text.size() < (1 << 20) + 4096)
            text += filler;
        // This section lies past the first megabyte, so it survives only if the file is read
        // whole.
        text += "[late]\r\nkept=yes\r\n";
        {
            QFile f(AppPaths::ConfigFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        TConfiger c;
        c.WriteLastLogin("李四");
        QFile r(AppPaths::ConfigFile());
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QByteArray after = r.readAll();
        r.close();
        QVERIFY(after.contains("[late]\r\nkept=yes\r\n"));
        QCOMPARE(TConfiger().ReadLastLogin(), QStringLiteral("李四"));

        {
            QFile f(AppPaths::ConfigFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray huge = "[filler]\r\n";
            // Grows in steps of 1024 filler lines (106496 bytes) until the text is larger than
            // TIniFile::kMaxSize.
            while (huge.size() <= TIniFile::kMaxSize)
                huge += filler.repeated(1024);
            f.write(huge);
        }
        // The size is taken before the save, to show afterwards that the refused save wrote
        // nothing.
        const qint64 hugeSize = QFileInfo(AppPaths::ConfigFile()).size();
        TIniFile ini(AppPaths::ConfigFile());
        // Uses TIniFile directly. save() must throw an EError with the expected message instead of
        // rewriting the file.
        ini.writeString("Login", "Name", "x");
        try {
            ini.save();
            QFAIL("an oversized file was rewritten");
        } catch (const EError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("无法写入配置文件")), qPrintable(e.text()));
        }
        QCOMPARE(QFileInfo(AppPaths::ConfigFile()).size(), hugeSize);
    }

    void corruptFileGivesDefaults()
    {
        QFile f(AppPaths::ConfigFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Fills the file with 5000 bytes that do not form ini text. The constructor must still
        // give the default port, and SaveSettings must still be able to overwrite the file.
        QByteArray junk;
        for (int i = 0; i < 5000; ++i)
            junk.append(char((i * 7919) % 256));
        f.write(junk);
        f.close();
        TConfiger c;
        QCOMPARE(c.mssqlPort, 5432);
        c.mssqlServer = "s";
        c.SaveSettings();   // still writable
        QCOMPARE(TConfiger().mssqlServer, QStringLiteral("s"));
    }

    void connectionStringBranches()
    {
        RecordingSink sink;
        TConfiger c;
        // 1: the default database file, created with every fixed table.
        c.providerIdx = TConfiger::ProviderFile;
        // With defaultCon set, jetfile is ignored. The data source is AppPaths::DefaultDatabase(),
        // and that file is created with an operator table one can connect to.
        c.defaultCon = true;
        c.jetfile = "/somewhere/else.db";
        const QString def = c.GetConnectionString();
        QCOMPARE(TConnectionString::Value(def, "Data Source"), AppPaths::DefaultDatabase());
        QVERIFY(QFile::exists(AppPaths::DefaultDatabase()));
        QVERIFY(gDatabase->Connect(def));
        QVERIFY(gDatabase->TableNames().contains("operator"));
        gDatabase->Close();
        // 3: the stored string, for a file of one's own and for the server.
        c.defaultCon = false;
        c.jetfile = m_dir->path() + "/own.db";
        // Saves before asking, because this branch returns the stored string.
        c.SaveSettings();
        QCOMPARE(c.GetConnectionString(), TConfiger::FileConnectionString(c.jetfile));
        c.providerIdx = TConfiger::ProviderServer;
        c.mssqlServer = "srv";
        c.mssqlPort = 6543;
        c.SaveSettings();
        // A port other than the default must show up in the stored server string.
        QCOMPARE(TConnectionString::Value(c.GetConnectionString(), "Port"), QStringLiteral("6543"));
        // 2: DIP.
        LoopbackHttp http("srv\r\n5433\r\nu\r\np\r\nhr\r\n");
        c.providerIdx = TConfiger::ProviderDip;
        c.dipUrl = http.url();
        // The space, ampersand and equals sign check the encoding of the query. The UTF-8 bytes
        // are percent-encoded, the space becomes %20, & becomes %26 and = becomes %3D.
        c.dipUser = "张 三&x=1";
        const QString dip = c.GetConnectionString();
        QCOMPARE(TConnectionString::Value(dip, "Initial Catalog"), QStringLiteral("hr"));
        QCOMPARE(TConnectionString::Value(dip, "Port"), QStringLiteral("5433"));
        QVERIFY2(http.request().startsWith("GET /dip?user=%E5%BC%A0%20%E4%B8%89%26x%3D1 HTTP/1.1"),
                 http.request().constData());
        // A successful fetch shows no message.
        QVERIFY(sink.messages().isEmpty());
    }

    void dipReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        // Exactly five lines are valid, with CRLF or LF endings and with or without a final break.
        // Four lines, six lines, invalid UTF-8 and a reply of several megabytes give an empty
        // string.
        QTest::newRow("5 lines CRLF") << QByteArray("h\r\n1\r\nu\r\np\r\nd\r\n") << true;
        QTest::newRow("5 lines LF no final break") << QByteArray("h\n1\nu\np\nd") << true;
        QTest::newRow("4 lines") << QByteArray("h\r\n1\r\nu\r\np\r\n") << false;
        QTest::newRow("6 lines LF") << QByteArray("h\n1\nu\np\nd\nx\n") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("h\n1\nu\n\xff\xfe\nd\n") << false;
        // 3 << 20 is 3 MiB of 'd' as the fifth line.
        QTest::newRow("several megabytes") << QByteArray("h\n1\nu\np\n") + QByteArray(3 << 20, 'd') << false;
    }
    void dipReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        RecordingSink sink;
        LoopbackHttp http(body);
        const QString conn = DipClient::FetchConnectionString(http.url(), "u");
        // Valid means a non-empty string. In that case the password is the fourth line, "p".
        QCOMPARE(!conn.isEmpty(), valid);
        if (valid)
            QCOMPARE(TConnectionString::Value(conn, "Password"), QStringLiteral("p"));
        // A wrong reply fails without a message, unlike an unreachable server, which shows one.
        QVERIFY(sink.messages().isEmpty());   // wrong replies give no message
    }

    void dipUnreachable_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("server down") << false;
        QTest::newRow("never answers") << true;
    }
    void dipUnreachable()
    {
        QFETCH(bool, listening);
        RecordingSink sink;
        QString url;
        std::unique_ptr<LoopbackHttp> silent;
        if (listening) {
            // Listens on a port but is built with no body and false, which is the row where the
            // server never answers.
            silent = std::make_unique<LoopbackHttp>(QByteArray(), false);
            url = silent->url();
        } else {
            // The probe only takes a free port. It is destroyed at the end of the block, so the
            // URL points at a port nobody listens on.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            url = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
        }
        // The call is given 800 as its third argument. Both rows must return an empty string and
        // show exactly one message.
        QVERIFY(DipClient::FetchConnectionString(url, "u", 800).isEmpty());
        QCOMPARE(sink.texts(), QStringList{"\r\n无法获得DIP连接信息,请检查网络是否畅通.\t"});
    }

    void connectLoop()
    {
        RecordingSink sink;
        TConfiger c;
        c.providerIdx = TConfiger::ProviderFile;
        c.defaultCon = false;
        // Points at a file that does not exist, so the connection fails. Because cancel has no
        // onExecute, its dialog returns false after one showing, and the loop gives up with one
        // error message.
        c.jetfile = m_dir->path() + "/missing.db";
        c.SaveSettings();
        ScriptedDialog cancel;
        QVERIFY(!ConnectLoop(*gDatabase, c, cancel));
        QCOMPARE(cancel.shown, 1);
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(sink.lastText().startsWith("\r\n连接时失败,提示如下:\r\n"));

        // The operator switches to the default file: connected on the next try.
        ScriptedDialog fix;
        // cfg is the same c that was passed to ConnectLoop. Switching it to the default file and
        // saving lets the next try connect, after the dialog has been shown once.
        fix.onExecute = [](TConfiger &cfg) {
            cfg.defaultCon = true;
            cfg.SaveSettings();
            return true;
        };
        QVERIFY(ConnectLoop(*gDatabase, c, fix));
        QCOMPARE(fix.shown, 1);
        QVERIFY(gDatabase->Connected());
        // Leaves the session closed for the next test.
        gDatabase->Close();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestConfiger)
#include "tst_configer.moc"
