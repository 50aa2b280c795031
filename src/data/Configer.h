#pragma once
// The configuration file "cfg.ini": the database section, the last login
// name and the build suffix, and the connection string built from them.
//
// Provider index 0 is a PostgreSQL server, 1 a SQLite database file (with
// "use the default connection": the default file beside the program, created
// with every fixed table when missing), 2 a PostgreSQL server whose
// connection data comes from a DIP address.

#include "data/IniFile.h"

#include <QString>

class TDatabase;

class TConfiger {
public:
    enum Provider { ProviderServer = 0, ProviderFile = 1, ProviderDip = 2 };

    // Opens the file (default: cfg.ini in the program's home) and reads the
    // database section; scrambled values are unscrambled.
    explicit TConfiger(const QString &path = QString());

    // The names of the providers in the dialog's list, in index order.
    static QStringList ProviderNames();

    int providerIdx = ProviderFile;
    bool defaultCon = true;
    QString mssqlServer;
    int mssqlPort = 5432;
    QString mssqlDb;
    QString mssqlUser;
    QString mssqlPw;
    QString jetfile;
    QString jetUser;
    QString jetPw;
    QString dipUrl;
    QString dipUser;
    // "采用智能连接": the driver's default port instead of mssqlPort.  Set
    // from the dialog only, never stored.
    bool smartConnection = false;

    // Writes every key, builds and stores the connection string.  Throws
    // EError when the file cannot be written.
    void SaveSettings();
    // The connection string to use now.
    QString GetConnectionString();
    // The stored connection string, unscrambled.
    QString StoredConnectionString() const;

    QString ReadLastLogin() const;
    void WriteLastLogin(const QString &loginId);
    // Section "publish", key "b": the build label's suffix.
    QString ReadBuildSuffix() const;
    // Section "publish", key "feedback": where the feedback form is posted
    // (empty: feedback is not set up on this installation).
    QString ReadFeedbackAddress() const;

    // The connection strings of the kinds of connection.
    static QString ServerConnectionString(const QString &server, int port, bool defaultPort, const QString &database,
                                          const QString &user, const QString &password);
    static QString FileConnectionString(const QString &file);
    // The default database, created first when it does not exist yet.
    static QString DefaultConnectionString();

    const QString &path() const { return m_ini.path(); }

private:
    QString readScrambled(const char *key) const;
    void writeScrambled(const char *key, const QString &value);

    TIniFile m_ini;
};

// The connection dialog as the connect loop sees it.
class IConnectionDialog {
public:
    virtual ~IConnectionDialog() = default;
    // Shows the settings modally; true when the operator confirmed them
    // (they are then saved), false for Cancel.
    virtual bool Execute(TConfiger &config) = 0;
};

// Tries the configured connection and offers the dialog after every failure
// until the session is open or the operator cancels.  Returns whether the
// session is open.
bool ConnectLoop(TDatabase &db, TConfiger &config, IConnectionDialog &dialog);
