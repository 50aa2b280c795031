// The connection to the database server lost under a running program: a
// private PostgreSQL server, started here on a free loopback port, is
// restarted or stopped while the session is open.  The next command tells
// the operator, offers to reconnect, never reports an open transaction as
// saved, and after reconnecting the same objects work again.

#include "RecordingSink.h"

#include "data/ConnectionString.h"
#include "data/DataClass.h"
#include "data/DatabaseCreator.h"
#include "data/Errors.h"
#include "personnel/Departments.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString kLost = QStringLiteral("\r\n与数据库服务器的连接已断开.\r\n是否重新连接?\t");
const QString kLostUnsaved = QStringLiteral("\r\n与数据库服务器的连接已断开,刚才的修改没有保存.\r\n是否重新连接?\t");

// A server of its own in a temporary directory, run as "postgres" when the
// test runs as root (the server refuses root).
class PrivateServer {
public:
    bool start(QString *why)
    {
        const QStringList dirs = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &d : dirs) {
            if (QFileInfo(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(d)).isExecutable())
                m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(d);
        }
        if (m_bin.isEmpty()) {
            *why = QStringLiteral("the PostgreSQL server programs are not installed");
            return false;
        }
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
                *why = QStringLiteral("running as root without runuser");
                return false;
            }
            m_runAs = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")};
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()});
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("brovan"),
                                            QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                            QStringLiteral("--locale=C.UTF-8")}, why))
            return false;
        return control(QStringLiteral("start"), why);
    }
    // pg_ctl start, stop or restart ("fast": every session is ended).
    bool control(const QString &action, QString *why = nullptr)
    {
        QStringList args{QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                         QStringLiteral("-m"), QStringLiteral("fast")};
        if (action != QLatin1String("stop"))
            args << QStringLiteral("-l") << m_dir.filePath(QStringLiteral("server.log")) << QStringLiteral("-o")
                 << QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_dir.path());
        QString ignored;
        return run(QStringLiteral("pg_ctl"), args << action, why ? why : &ignored);
    }
    ~PrivateServer()
    {
        if (m_port > 0)
            control(QStringLiteral("stop"));
    }
    QString connection(const QString &database) const
    {
        return TConnectionString::Build({{"Provider", "PostgreSQL"}, {"Data Source", "127.0.0.1"},
                                         {"Port", QString::number(m_port)}, {"Initial Catalog", database},
                                         {"User ID", "brovan"}, {"Password", ""}});
    }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    bool run(const QString &program, const QStringList &args, QString *why)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QStringList all = m_runAs;
        all << m_bin + QLatin1Char('/') + program << args;
        p.start(all.takeFirst(), all);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            *why = QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(p.readAll()).right(600));
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QStringList m_runAs;
    int m_port = 0;
};

int count(const QString &sql) { return gDatabase->Scalar(sql).toInt(); }

void addDepartment(const QString &name)
{
    RDepartment d;
    d.Name = name;
    if (!gDepartments.AddDepartment(d))
        throw EError(QStringLiteral("not added"));
}

} // namespace

class TestConnectionLoss : public QObject {
    Q_OBJECT
private:
    PrivateServer *m_server = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new PrivateServer;
        QString why;
        if (!m_server->start(&why))
            QSKIP(qPrintable(why));
        gDatabase->Open(m_server->connection(QStringLiteral("postgres")), false);
        gDatabase->Execute(QStringLiteral("create database brovan_loss encoding 'UTF8' template template0"));
        gDatabase->Open(m_server->connection(QStringLiteral("brovan_loss")), false);
        DatabaseCreator::CreateFixedTables(*gDatabase);
        gDatabase->Open(m_server->connection(QStringLiteral("brovan_loss")));
        gDepartments.Load();
    }
    void cleanupTestCase()
    {
        gDatabase->Close();
        delete m_server;
    }

    // A server restarted between two commands: the next one tells, the
    // operator reconnects, and the command after it works.
    void restartBetweenCommands()
    {
        RecordingSink sink;
        sink.answer(MsgResult::Yes);
        addDepartment(QStringLiteral("甲"));
        QVERIFY(m_server->control(QStringLiteral("restart")));
        QVERIFY_THROWS_EXCEPTION(EAbort, addDepartment(QStringLiteral("乙")));
        QCOMPARE(sink.texts(), QStringList{kLost});
        QCOMPARE(sink.messages().first().buttons, MsgButtons::YesNo);
        QVERIFY(gDatabase->Connected());
        addDepartment(QStringLiteral("乙"));
        QCOMPARE(count("select count(*) from department"), 2);
        QCOMPARE(sink.texts().size(), 1);
    }

    // Lost inside a transaction: reported as not saved, and nothing of it
    // is in the database; the session is out of the transaction.
    void restartInsideATransaction()
    {
        RecordingSink sink;
        sink.answer(MsgResult::Yes);
        const int before = count("select count(*) from agecount");
        auto insert = [](int id) {
            gDatabase->ExecSQL("insert into agecount(Id, ItemName, Agemin) values(:Id, 'x', 1)", {DBParam("Id", id)});
        };
        QVERIFY_THROWS_EXCEPTION(EAbort, InTransaction([&] {
            insert(1001);
            QVERIFY(m_server->control(QStringLiteral("restart")));
            insert(1002);
        }));
        QCOMPARE(sink.texts(), QStringList{kLostUnsaved});
        QCOMPARE(gDatabase->TransactionDepth(), 0);
        QCOMPARE(count("select count(*) from agecount"), before);
        // The same data class and statements work again, in a transaction too.
        InTransaction([&] { insert(1003); });
        QCOMPARE(count("select count(*) from agecount where Id=1003"), 1);
    }

    // The server still down when the operator answers: the reconnection
    // fails with its reason; once the server is back the next command
    // connects by itself.
    void serverStillDown()
    {
        RecordingSink sink;
        sink.answer(MsgResult::Yes);
        QVERIFY(m_server->control(QStringLiteral("stop")));
        QVERIFY_THROWS_EXCEPTION(EAbort, addDepartment(QStringLiteral("丙")));
        QCOMPARE(sink.texts().size(), 2);
        QCOMPARE(sink.texts().at(0), kLost);
        QVERIFY2(sink.texts().at(1).startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")), qPrintable(sink.texts().at(1)));
        QVERIFY(!gDatabase->Connected());
        QVERIFY(m_server->control(QStringLiteral("start")));
        addDepartment(QStringLiteral("丙"));
        QCOMPARE(count("select count(*) from department where Name='丙'"), 1);
        QCOMPARE(sink.texts().size(), 2);
    }

    // "否": the session stays closed until the next command.
    void declined()
    {
        RecordingSink sink;
        sink.answer(MsgResult::No);
        QVERIFY(m_server->control(QStringLiteral("restart")));
        QVERIFY_THROWS_EXCEPTION(EAbort, count("select count(*) from department"));
        QCOMPARE(sink.texts(), QStringList{kLost});
        QVERIFY(!gDatabase->Connected());
        QCOMPARE(count("select count(*) from department where Name='甲'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
