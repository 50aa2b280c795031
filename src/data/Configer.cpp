/*
 * Reads the db section of cfg.ini into public fields on construction, and writes them back in
 * SaveSettings together with a freshly built connection string. Passwords, the file path and the
 * connection string pass through Scramble on both read and write. GetConnectionString picks its
 * source by provider: the default SQLite file, a DIP lookup, or the stored string. ConnectLoop
 * retries that string, offering the dialog after each failure.
 */
#include "data/Configer.h"

#include "data/AppPaths.h"
#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "data/DipClient.h"
#include "data/Errors.h"
#include "data/qxLib.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const char *const kDb = "db";
}

TConfiger::TConfiger(const QString &path) : m_ini(path.isEmpty() ? AppPaths::ConfigFile() : path)
{
    // Without a configuration the embedded default database is used, so that a
    // first start needs no setup.
    providerIdx = m_ini.readInteger(kDb, "providerIdx", ProviderFile);
    defaultCon = m_ini.readBool(kDb, "defaultCon", true);
    mssqlServer = m_ini.readString(kDb, "mssqlServer");
    // 5432 is used when the key is missing from the file.
    mssqlPort = m_ini.readInteger(kDb, "mssqlPort", 5432);
    mssqlDb = m_ini.readString(kDb, "mssqlDb");
    mssqlUser = m_ini.readString(kDb, "mssqlUser");
    mssqlPw = readScrambled("mssqlPw");
    jetfile = readScrambled("jetfile");
    jetUser = m_ini.readString(kDb, "jetUser");
    jetPw = readScrambled("jetPw");
    dipUrl = m_ini.readString(kDb, "dipUrl");
    dipUser = m_ini.readString(kDb, "dipUser");
}

QStringList TConfiger::ProviderNames()
{
    return {QStringLiteral("PostgreSQL 数据库服务器"), QStringLiteral("SQLite 数据库文件"),
            QStringLiteral("Tessel Dip Provider for PostgreSQL")};
}

QString TConfiger::readScrambled(const char *key) const
{
    // Reading and writing both use the same Scramble call; the stored bytes are the UTF-8 text.
    return QString::fromUtf8(Scramble(m_ini.value(kDb, key)));
}

void TConfiger::writeScrambled(const char *key, const QString &value)
{
    m_ini.setValue(kDb, key, Scramble(value.toUtf8()));
}

QString TConfiger::ServerConnectionString(const QString &server, int port, bool defaultPort,
                                          const QString &database, const QString &user, const QString &password)
{
    QList<TConnectionString::Pair> pairs{{QStringLiteral("Provider"), QStringLiteral("PostgreSQL")},
                                         {QStringLiteral("Data Source"), server}};
    // With the default port (the smart connection), no Port pair is written at all.
    if (!defaultPort)
        pairs << TConnectionString::Pair{QStringLiteral("Port"), QString::number(port)};
    pairs << TConnectionString::Pair{QStringLiteral("Initial Catalog"), database}
          << TConnectionString::Pair{QStringLiteral("User ID"), user}
          << TConnectionString::Pair{QStringLiteral("Password"), password};
    return TConnectionString::Build(pairs);
}

QString TConfiger::FileConnectionString(const QString &file) { return DatabaseCreator::SQLiteConnectionString(file); }

QString TConfiger::DefaultConnectionString()
{
    const QString file = AppPaths::DefaultDatabase();
    // The file is created only when missing, so an existing database is kept; GetConnectionString
    // catches any EError raised here.
    if (!QFileInfo::exists(file))
        DatabaseCreator::CreateSQLiteFile(file);
    return FileConnectionString(file);
}

void TConfiger::SaveSettings()
{
    m_ini.writeString(kDb, "mssqlServer", mssqlServer);
    m_ini.writeInteger(kDb, "mssqlPort", mssqlPort);
    m_ini.writeString(kDb, "mssqlDb", mssqlDb);
    m_ini.writeString(kDb, "mssqlUser", mssqlUser);
    writeScrambled("mssqlPw", mssqlPw);
    writeScrambled("jetfile", jetfile);
    m_ini.writeString(kDb, "jetUser", jetUser);
    writeScrambled("jetPw", jetPw);
    m_ini.writeString(kDb, "dipUrl", dipUrl);
    m_ini.writeString(kDb, "dipUser", dipUser);
    m_ini.writeInteger(kDb, "providerIdx", providerIdx);
    m_ini.writeBool(kDb, "defaultCon", defaultCon);

    QString connection;
    switch (providerIdx) {
    case ProviderServer:
        // The port travels in the connection string itself.
        connection = ServerConnectionString(mssqlServer, mssqlPort, smartConnection, mssqlDb, mssqlUser, mssqlPw);
        break;
    case ProviderFile:
        // Stored also while the default file is in use.
        connection = FileConnectionString(jetfile);
        break;
    // For the DIP provider, the connection string is stored empty, since GetConnectionString
    // fetches it afresh each time.
    default:
        break;
    }
    writeScrambled("ConnStr", connection);
    m_ini.save();
}

QString TConfiger::StoredConnectionString() const { return readScrambled("ConnStr"); }

QString TConfiger::GetConnectionString()
{
    // The default file is used instead of jetfile whenever defaultCon is set.
    if (providerIdx == ProviderFile && defaultCon) {
        try {
            return DefaultConnectionString();
        } catch (const EError &e) {
            ShowInfo(e.text());
            // An empty string makes ConnectLoop report that nothing is configured, and then offer
            // the dialog.
            return {};
        }
    }
    if (providerIdx == ProviderDip)
        return DipClient::FetchConnectionString(dipUrl, dipUser);
    return StoredConnectionString();
}

QString TConfiger::ReadLastLogin() const { return m_ini.readString("Login", "LastLoginId"); }

void TConfiger::WriteLastLogin(const QString &loginId)
{
    m_ini.writeString("Login", "LastLoginId", loginId);
    // Saved immediately, independent of SaveSettings.
    m_ini.save();
}

QString TConfiger::ReadBuildSuffix() const { return m_ini.readString("publish", "b"); }

QString TConfiger::ReadFeedbackAddress() const { return m_ini.readString("publish", "feedback").trimmed(); }

bool ConnectLoop(TDatabase &db, TConfiger &config, IConnectionDialog &dialog)
{
    // Each round rereads the connection string, so settings saved by the dialog take effect on the
    // next attempt.
    for (;;) {
        const QString connection = config.GetConnectionString();
        if (connection.isEmpty()) {
            // Nothing configured yet (or no DIP reply): no connection to try.
            ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(QStringLiteral("没有配置数据库连接.")));
        } else if (db.Connect(connection)) {
            return true;
        }
        if (!dialog.Execute(config))
            return db.Connected();
        // Lets pending events run before the next attempt.
        QCoreApplication::processEvents();
    }
}
