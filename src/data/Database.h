#pragma once
// The database session: one connection for the whole program, statements
// with named ":Name" parameters, nested transactions and the dialect.

#include "data/Dialect.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringBuilder>
#include <QVariant>
#include <cstddef>

struct TDBParameter {
    QString Name;
    QVariant Value;
};
using TDBParameters = QList<TDBParameter>;

struct TxDBParameter {
    QString Name;
    QByteArray Stream;   // passed whole as a binary value
};
using TxDBParameters = QList<TxDBParameter>;

TDBParameter DBParam(const QString &name, const QVariant &value);
// String expressions (a + b) and literals.
template <typename A, typename B>
TDBParameter DBParam(const QString &name, const QStringBuilder<A, B> &value)
{
    return DBParam(name, QVariant(QString(value)));
}
// A string literal (an array, so that the literal 0 stays an integer).
template <std::size_t N>
TDBParameter DBParam(const QString &name, const char (&value)[N])
{
    return DBParam(name, QVariant(QString::fromUtf8(value)));
}
TxDBParameter DBBlobParam(const QString &name, const QByteArray &bytes);

class TRecordSet;

class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Opens the connection; on failure shows "连接时失败,提示如下:\r\n%s" and
    // returns false.  Never throws.
    bool Connect(const QString &connectionString);
    // The same without a message: throws EError with the reason.  A database
    // without the fixed tables is refused unless requireFixedTables is false
    // (for creating them).
    void Open(const QString &connectionString, bool requireFixedTables = true);
    bool Connected() const;
    // Opens (with the last connection string) or closes the session.
    void SetConnected(bool connected);
    void Close();

    // Runs a data-changing statement; returns the number of rows affected.
    int ExecSQL(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    void Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});

    // Nested transactions: the outermost level begins and commits, inner
    // levels are savepoints.  A statement failing inside a transaction rolls
    // its level back at once, so the session stays usable on every engine.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return m_depth; }

    QString ConnectionString() const { return m_connectionString; }
    QString ConnectionValue(const QString &key) const;
    QString Provider() const;
    QString DataSource() const;
    bool IsSqlServer() const;

    const TDialect &Dialect() const { return m_dialect; }
    QString DateLiteral(const QDate &date) const { return m_dialect.DateLiteral(date); }
    QString NowFunction() const { return m_dialect.NowFunction(); }
    QString AgeExpr(const QString &expr) const { return m_dialect.AgeExpr(expr); }
    QString DatePartArg(const QString &letter) const { return TDialect::DatePartArg(letter); }
    QDateTime ServerNow();

    // Prepares and runs a statement; throws EDbError.  Used by record sets;
    // the query is positioned before the first row.
    QSqlQuery RunQuery(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs = {},
                       bool forwardOnly = true);
    // Table names of the connected database, lower case.
    QStringList TableNames();
    // How many statements have been sent since the session was created.
    qint64 StatementCount() const { return m_statementCount; }
    QSqlDatabase &Connection() { return m_db; }

    // Closes and unregisters the driver connection.
    void releaseConnection();

private:
    void addConnection(const QString &driver);
    void openConnection();
    void ensureOpen();
    void checkFixedTables();
    void applySessionSettings();
    void execRaw(const QString &sql);
    void onStatementFailed();

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_connectionString;
    TDialect m_dialect;
    int m_depth = 0;
    bool m_registered = false;
    qint64 m_statementCount = 0;
};

extern TDatabase *gDatabase;
extern TRecordSet *gScratch;
