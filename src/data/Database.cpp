#include "data/Database.h"

#include "data/ConnectionString.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "data/qxLib.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>

#include <sys/vfs.h>

namespace {

const QString kProviderSQLite = QStringLiteral("SQLite");
const QString kProviderPostgreSQL = QStringLiteral("PostgreSQL");

QAtomicInt gConnectionCounter;

// Journals in WAL mode need shared memory, which network file systems do not
// offer reliably: a database file on a share keeps the rollback journal.
bool onNetworkShare(const QString &path)
{
    struct statfs fs {};
    if (statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:       // NFS
    case 0x517BUL:       // SMB
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2
    case 0x65735546UL:   // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

QVariant bindValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        // Dates and texts alike bind as NULL.
        return QVariant(QMetaType::fromType<QString>());
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QString(v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    case QMetaType::QDateTime:
        return TDialect::canonicalDateTime(v.toDateTime());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

} // namespace

bool EDbError::isUniqueViolation() const
{
    // PostgreSQL: SQLSTATE 23505; SQLite: SQLITE_CONSTRAINT_PRIMARYKEY (1555),
    // SQLITE_CONSTRAINT_UNIQUE (2067), or the plain constraint code with its text.
    if (m_nativeCode == QLatin1String("23505") || m_nativeCode == QLatin1String("1555")
        || m_nativeCode == QLatin1String("2067"))
        return true;
    return m_driverMessage.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

TDBParameter DBParam(const QString &name, const QVariant &value) { return {name, value}; }
TxDBParameter DBBlobParam(const QString &name, const QByteArray &bytes) { return {name, bytes}; }

// ============================================================================
// Session globals: the session first, then the shared lookup record set.
// ============================================================================

namespace {
TDatabase gDatabaseObject;
TRecordSet gScratchObject;
} // namespace

TDatabase *gDatabase = &gDatabaseObject;
TRecordSet *gScratch = &gScratchObject;

// ============================================================================
// Connecting
// ============================================================================

TDatabase::TDatabase()
    : m_connectionName(QStringLiteral("brovan_%1").arg(gConnectionCounter.fetchAndAddRelaxed(1)))
{
}

TDatabase::~TDatabase() { releaseConnection(); }

void TDatabase::releaseConnection()
{
    // Only while the connection is registered: at program exit the driver's
    // registry may already be gone, so the global session is released by the
    // application's post routine instead.
    if (!m_registered)
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_registered = false;
    m_depth = 0;
}

namespace {
void releaseGlobalSession() { gDatabase->releaseConnection(); }
} // namespace

void TDatabase::addConnection(const QString &driver)
{
    if (m_registered && m_db.driverName() == driver)
        return;
    releaseConnection();
    m_db = QSqlDatabase::addDatabase(driver, m_connectionName);
    m_registered = true;
    static bool postRoutineAdded = false;
    if (this == gDatabase && !postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(releaseGlobalSession);
        postRoutineAdded = true;
    }
}

bool TDatabase::Connect(const QString &connectionString)
{
    try {
        Open(connectionString);
    } catch (const EError &e) {
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.text()));
    }
    return Connected();
}

void TDatabase::Open(const QString &connectionString, bool requireFixedTables)
{
    Close();
    m_connectionString = connectionString;
    openConnection();
    if (!requireFixedTables)
        return;
    try {
        checkFixedTables();
    } catch (...) {
        Close();
        throw;
    }
}

void TDatabase::openConnection()
{
    const QString provider = Provider();
    if (provider == kProviderSQLite) {
        m_dialect = TDialect(DbEngine::SQLite);
        const QString file = DataSource();
        if (file.isEmpty())
            throw EError(QStringLiteral("没有指定数据库文件."));
        // Opening a missing file would silently create an empty database.
        if (!QFileInfo(file).isFile())
            throw EError(QStringLiteral("数据库文件不存在: %1").arg(file));
        addConnection(QStringLiteral("QSQLITE"));
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else if (provider == kProviderPostgreSQL) {
        m_dialect = TDialect(DbEngine::PostgreSQL);
        addConnection(QStringLiteral("QPSQL"));
        m_db.setHostName(DataSource());
        const QString port = ConnectionValue(QStringLiteral("Port"));
        m_db.setPort(port.isEmpty() ? -1 : port.toInt());
        m_db.setDatabaseName(ConnectionValue(QStringLiteral("Initial Catalog")));
        m_db.setUserName(ConnectionValue(QStringLiteral("User ID")));
        m_db.setPassword(ConnectionValue(QStringLiteral("Password")));
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        throw EError(QStringLiteral("不支持的数据库提供者: %1").arg(provider));
    }
    if (!m_db.open()) {
        const QString reason = errorText(m_db.lastError());
        m_db.close();
        throw EError(reason.isEmpty() ? QStringLiteral("无法打开数据库.") : reason);
    }
    try {
        applySessionSettings();
    } catch (...) {
        m_db.close();
        throw;
    }
}

void TDatabase::applySessionSettings()
{
    if (m_dialect.engine() == DbEngine::SQLite) {
        // The first statement also tells a file that is not a database.
        execRaw(QStringLiteral("pragma foreign_keys = on"));
        execRaw(QStringLiteral("select count(*) from sqlite_master"));
        if (!onNetworkShare(DataSource())) {
            execRaw(QStringLiteral("pragma journal_mode = wal"));
            execRaw(QStringLiteral("pragma synchronous = normal"));
        }
    } else {
        execRaw(QStringLiteral("set client_encoding = 'UTF8'"));
        execRaw(QStringLiteral("set client_min_messages = warning"));
        execRaw(QStringLiteral("set datestyle = 'ISO, YMD'"));
        execRaw(QStringLiteral("set statement_timeout = 300000"));
        // "Now" is the workstation's local time on every engine.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty() && QTimeZone(zone).isValid()) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("set time zone '%1'").arg(QString::fromLatin1(zone).remove(QLatin1Char('\''))));
        }
    }
}

void TDatabase::checkFixedTables()
{
    QSet<QString> present;
    for (const QString &t : TableNames())
        present.insert(t.toLower());
    QStringList missing;
    for (const TableDef &t : FixedTables()) {
        if (!present.contains(t.name.toLower()))
            missing << t.name;
    }
    if (missing.size() == FixedTables().size())
        throw EError(QStringLiteral("数据库中没有本系统的数据表,请先建立数据库."));
    if (!missing.isEmpty())
        throw EError(QStringLiteral("数据库中缺少数据表: %1").arg(missing.join(QStringLiteral(", "))));
}

bool TDatabase::Connected() const { return m_registered && m_db.isOpen(); }

void TDatabase::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected)
        Open(m_connectionString);
    else
        Close();
}

void TDatabase::Close()
{
    if (!m_registered)
        return;
    if (m_depth > 0 && m_db.isOpen())
        m_db.rollback();
    m_depth = 0;
    m_db.close();
}

void TDatabase::ensureOpen()
{
    if (Connected())
        return;
    if (m_connectionString.isEmpty())
        throw EError(QStringLiteral("数据库没有连接."));
    openConnection();
}

QStringList TDatabase::TableNames()
{
    ensureOpen();
    QStringList names;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(m_dialect.listTablesSql()))
        throw EDbError(errorText(q.lastError()), m_dialect.listTablesSql(), q.lastError().nativeErrorCode());
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// ============================================================================
// Statements
// ============================================================================

void TDatabase::execRaw(const QString &sql)
{
    QSqlQuery q(m_db);
    ++m_statementCount;
    if (!q.exec(sql))
        throw EDbError(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
}

QSqlQuery TDatabase::RunQuery(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs,
                              bool forwardOnly)
{
    ensureOpen();
    const TPreparedSql prepared = PrepareSql(sql, m_dialect);

    // Every value must have its placeholder and every placeholder its value:
    // a stray name is a caller's mistake, and a missing one would write NULL.
    QHash<QString, QVariant> values;
    for (const TDBParameter &p : params)
        values.insert(p.Name.toLower(), bindValue(p.Value));
    for (const TxDBParameter &p : blobs)
        values.insert(p.Name.toLower(), QVariant(p.Stream.isNull() ? QByteArray("") : p.Stream));
    QSet<QString> used;
    for (const QString &name : prepared.paramNames)
        used.insert(name.toLower());
    for (const TDBParameter &p : params) {
        if (!used.contains(p.Name.toLower()))
            throw EDbError(QStringLiteral("参数 %1 在语句中不存在.").arg(p.Name), sql);
    }
    for (const TxDBParameter &p : blobs) {
        if (!used.contains(p.Name.toLower()))
            throw EDbError(QStringLiteral("参数 %1 在语句中不存在.").arg(p.Name), sql);
    }
    for (const QString &name : prepared.paramNames) {
        if (!values.contains(name.toLower()))
            throw EDbError(QStringLiteral("参数 %1 没有赋值.").arg(name), sql);
    }

    QSqlQuery q(m_db);
    q.setForwardOnly(forwardOnly);
    // Server numerics (averages, sums of integers) read as numbers, not texts.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ++m_statementCount;
    bool ok;
    if (prepared.paramNames.isEmpty()) {
        // Nothing to bind: sent as it is (the server prepares only queries and
        // data changes, not definitions).
        ok = q.exec(prepared.text);
    } else {
        ok = q.prepare(prepared.text);
        if (ok) {
            for (const QString &name : prepared.paramNames)
                q.addBindValue(values.value(name.toLower()));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        // Undo the level first: the server frees the failed statement only
        // outside an aborted transaction.
        onStatementFailed();
        q.finish();
        q = QSqlQuery();
        throw EDbError(errorText(err), sql, err.nativeErrorCode());
    }
    return q;
}

int TDatabase::ExecSQL(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    QSqlQuery q = RunQuery(sql, params, blobs);
    const int rows = q.numRowsAffected();
    q.finish();
    return rows < 0 ? 0 : rows;
}

void TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    RunQuery(sql, params, blobs).finish();
}

QDateTime TDatabase::ServerNow()
{
    QSqlQuery q = RunQuery(QStringLiteral("select ") + m_dialect.NowFunction(), {});
    QDateTime now;
    if (q.next()) {
        const QVariant v = q.value(0);
        now = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : TDialect::parseDateTime(v.toString());
    }
    return now;
}

// ============================================================================
// Transactions
// ============================================================================

void TDatabase::BeginTrans()
{
    ensureOpen();
    if (m_depth == 0) {
        if (!m_db.transaction())
            throw EDbError(errorText(m_db.lastError()), QStringLiteral("begin"));
    }
    ++m_depth;
    // Every level has its savepoint, so a failed statement can undo its level
    // and leave the session usable (the server refuses everything after an
    // error until the transaction is rolled back).
    try {
        execRaw(QStringLiteral("savepoint brovan_%1").arg(m_depth));
    } catch (...) {
        if (--m_depth == 0)
            m_db.rollback();
        throw;
    }
}

void TDatabase::CommitTrans()
{
    if (m_depth <= 0)
        throw EError(QStringLiteral("没有可以提交的事务."));
    if (m_depth == 1) {
        m_depth = 0;
        if (!m_db.commit()) {
            const QString reason = errorText(m_db.lastError());
            m_db.rollback();
            throw EDbError(reason, QStringLiteral("commit"));
        }
        return;
    }
    const int level = m_depth--;
    try {
        execRaw(QStringLiteral("release savepoint brovan_%1").arg(level));
    } catch (...) {
        onStatementFailed();
        throw;
    }
}

void TDatabase::RollbackTrans()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        m_depth = 0;
        m_db.rollback();
        return;
    }
    const int level = m_depth--;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("rollback to savepoint brovan_%1").arg(level));
    q.exec(QStringLiteral("release savepoint brovan_%1").arg(level));
}

void TDatabase::onStatementFailed()
{
    if (m_depth <= 0 || !m_db.isOpen())
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("rollback to savepoint brovan_%1").arg(m_depth));
}

// ============================================================================
// Connection string values
// ============================================================================

QString TDatabase::ConnectionValue(const QString &key) const
{
    return TConnectionString::Value(m_connectionString, key);
}

QString TDatabase::Provider() const { return ConnectionValue(QStringLiteral("Provider")); }

QString TDatabase::DataSource() const { return ConnectionValue(QStringLiteral("Data Source")); }

bool TDatabase::IsSqlServer() const { return Provider() != kProviderSQLite; }
