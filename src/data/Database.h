#pragma once
// The database session: one connection for the whole program, statements
// with named ":Name" parameters, nested transactions and the dialect.

#include "data/Dialect.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringBuilder>
#include <QVariant>
#include <cstddef>
#include <memory>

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
    // A statement with parameters is prepared once per session and reused
    // for the same text (a Save of many rows prepares its insert once).
    int ExecSQL(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    void Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    // The first column of the first row (NULL when there is none), read
    // through the reused statement: for one-value lookups such as the
    // largest key.
    QVariant Scalar(const QString &sql, const TDBParameters &params = {});
    // The first row (empty when there is none), read through the reused
    // statement: for reading one record by its key.
    QVariantList FirstRow(const QString &sql, const TDBParameters &params = {});

    // A statement that finds the connection to the server lost shows
    // "与数据库服务器的连接已断开.\r\n是否重新连接?" (with ",刚才的修改没有保存"
    // when a transaction was open, which the server has rolled back),
    // reconnects on "是" and ends the command (EAbort); the next command
    // works on the new connection.

    // Nested transactions: the outermost level begins and commits, inner
    // levels are savepoints.  A statement failing inside a transaction rolls
    // its level back at once, so the session stays usable on every engine.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return m_depth; }
    // Inside a transaction: no other workstation takes new keys of the table
    // until the transaction ends (once per table and transaction; a level
    // rolled back gives its locks up).  Outside one it does nothing.
    void LockKeys(const QString &table);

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
    // After a statement failed: its level undone (onStatementFailed), and
    // when the connection to the server was lost, the operator told and
    // offered to reconnect (lostConnection).
    void statementFailed(const QSqlError &error);
    bool connectionLost(const QSqlError &error);
    // Forgets the session's state (an open transaction is gone with the
    // connection), tells the operator that the connection was lost (and that
    // an open transaction was not saved), reconnects when he agrees, and
    // ends the command with EAbort.
    [[noreturn]] void lostConnection(bool inTransaction);
    // Checks the parameters against the statement's markers and returns the
    // values in marker order (EDbError for a stray or a missing value).
    QVariantList orderedValues(const QString &sql, const QStringList &paramNames, const TDBParameters &params,
                               const TxDBParameters &blobs) const;
    struct TCachedStatement;
    // The reused statement of a text; nullptr when it is not reused (no
    // parameters: definitions cannot be prepared on every engine).
    TCachedStatement *cachedStatement(const QString &sql, bool query);
    void dropCachedStatement(const QString &sql);
    void clearStatements();
    // Runs the reused statement of sql, or prepares a one-off; positioned
    // before the first row.
    QSqlQuery &runReused(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs,
                         QSqlQuery &oneOff, bool query = false);
    void forgetLocksAbove(int depth);

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_connectionString;
    TDialect m_dialect;
    int m_depth = 0;
    bool m_registered = false;
    qint64 m_statementCount = 0;
    QHash<QString, std::shared_ptr<TCachedStatement>> m_statements;
    qint64 m_statementUse = 0;
    QHash<int, int> m_lockedKeys;   // key lock of a table -> transaction level that took it
};

extern TDatabase *gDatabase;
extern TRecordSet *gScratch;
