#include "data/Database.h"
#include "data/WriteNotice.h"

#include "data/ConnectionString.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "data/SchemaAdded.h"
#include "data/SqlStatement.h"
#include "data/qxLib.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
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
    clearStatements();
    m_lockedKeys.clear();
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
    clearStatements();
    m_lockedKeys.clear();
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
        // A page cache that holds a large company's salary sheet: without it
        // every pass over the sheet reads its pages from the file again.
        execRaw(QStringLiteral("pragma cache_size = -65536"));
        if (!onNetworkShare(DataSource())) {
            execRaw(QStringLiteral("pragma journal_mode = wal"));
            execRaw(QStringLiteral("pragma synchronous = normal"));
        }
    } else {
        execRaw(QStringLiteral("set client_encoding = 'UTF8'"));
        // A backslash in a text literal is a backslash (LIKE escapes rely on it).
        execRaw(QStringLiteral("set standard_conforming_strings = on"));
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
    // Tables and columns added since the database was made are added now.
    QList<const TableDef *> later;
    for (const TableDef &t : LaterTables()) {
        if (missing.removeAll(t.name) > 0)
            later << &t;
    }
    for (const QString &name : QStringList(missing)) {
        const TableDef *t = FindFixedTable(name);
        if (t && CreatedWhenMissing(t->name)) {
            missing.removeAll(name);
            later << t;
        }
    }
    if (!missing.isEmpty())
        throw EError(QStringLiteral("数据库中缺少数据表: %1").arg(missing.join(QStringLiteral(", "))));
    QList<QPair<QString, const ColumnDef *>> columns;
    for (const auto &[table, column] : LaterColumns()) {
        if (m_db.record(m_dialect.quoteIdentifier(table)).indexOf(column.name) < 0
            && m_db.record(table).indexOf(column.name) < 0)
            columns << qMakePair(table, &column);
    }
    if (later.isEmpty() && columns.isEmpty())
        return;
    BeginTrans();
    try {
        for (const TableDef *t : std::as_const(later)) {
            for (const QString &sql : m_dialect.createTableSql(*t))
                Execute(sql);
        }
        for (const auto &[table, column] : std::as_const(columns))
            Execute(m_dialect.addColumnSql(table, *column));
        CommitTrans();
    } catch (...) {
        RollbackTrans();
        throw;
    }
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
    clearStatements();
    if (m_depth > 0 && m_db.isOpen())
        m_db.rollback();
    m_depth = 0;
    m_lockedKeys.clear();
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
    if (m_dialect.engine() == DbEngine::SQLite) {
        // Savepoints and the like run for every nested save: kept prepared.
        QSqlQuery oneOff;
        runReused(sql, {}, {}, oneOff, true).finish();
        return;
    }
    QSqlQuery q(m_db);
    ++m_statementCount;
    if (!q.exec(sql)) {
        const QSqlError err = q.lastError();
        if (connectionLost(err))
            lostConnection(m_depth > 0);
        throw EDbError(errorText(err), sql, err.nativeErrorCode());
    }
}

// ============================================================================
// Text lengths
// ============================================================================
// A text longer than its column is refused before it reaches the database,
// the same on every engine (SQLite would keep it whole, PostgreSQL refuses
// it with its own message).  The columns written by a statement are read
// from its text: "insert into T(c1, c2) values(:p1, :p2)" (also with a
// key computed in the statement and "returning") and
// "update T set c1=:p1, c2=:p2 where ...", for the fixed tables.

namespace {

struct TTextTarget {
    QString param;    // lower case
    QString column;
    int size;
};

// Splits at commas outside parentheses.
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << text.mid(start).trimmed();
    return parts;
}

QString bareName(QString name)
{
    name = name.trimmed();
    if (name.size() > 1 && (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char('"'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

QList<TTextTarget> textTargets(const QString &sql)
{
    static QHash<QString, QList<TTextTarget>> cache;
    if (const auto it = cache.constFind(sql); it != cache.constEnd())
        return *it;
    QList<TTextTarget> targets;
    static const QRegularExpression insert(
        QStringLiteral("^\\s*insert\\s+into\\s+([\\w\\[\\]\"]+)\\s*\\((.*?)\\)\\s*values\\s*\\((.*)\\)\\s*(returning\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(
        QStringLiteral("^\\s*update\\s+([\\w\\[\\]\"]+)\\s+set\\s+(.*?)(\\s+where\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto add = [&](const QString &table, const QString &column, const QString &value) {
        const QString v = value.trimmed();
        if (!v.startsWith(QLatin1Char(':')))
            return;
        const QString col = bareName(column);
        if (const int size = FixedTextSize(table, col); size > 0)
            targets << TTextTarget{v.mid(1).toLower(), col, size};
    };
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        const QString table = bareName(m.captured(1));
        const QStringList columns = splitTopLevel(m.captured(2));
        const QStringList values = splitTopLevel(m.captured(3));
        if (columns.size() == values.size()) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                add(table, columns.at(i), values.at(i));
        }
    } else if (const QRegularExpressionMatch u = update.match(sql); u.hasMatch()) {
        const QString table = bareName(u.captured(1));
        for (const QString &assignment : splitTopLevel(u.captured(2))) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            if (eq > 0)
                add(table, assignment.left(eq), assignment.mid(eq + 1));
        }
    }
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(sql, targets);
    return targets;
}

} // namespace

namespace {

// How the values of a statement's parameters reach its markers, worked out
// once per statement text and list of parameter names: a statement run
// many times (a bulk save's rows) finds its values by position.
struct TBindPlan {
    QStringList names;            // the parameters' names as given (values, then pictures)
    QList<int> order;             // per marker: the parameter it takes
    QList<QPair<int, TTextTarget>> texts;   // parameter -> the fixed text column it fills
};

bool sameNames(const TBindPlan &plan, const TDBParameters &params, const TxDBParameters &blobs)
{
    if (plan.names.size() != params.size() + blobs.size())
        return false;
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (plan.names.at(i) != params.at(i).Name)
            return false;
    }
    for (qsizetype i = 0; i < blobs.size(); ++i) {
        if (plan.names.at(params.size() + i) != blobs.at(i).Name)
            return false;
    }
    return true;
}

// Every value must have its marker and every marker its value: a stray name
// is a caller's mistake, and a missing one would write NULL.
TBindPlan bindPlan(const QString &sql, const QStringList &paramNames, const TDBParameters &params,
                   const TxDBParameters &blobs)
{
    TBindPlan plan;
    QHash<QString, int> index;   // lower-case name -> parameter (the last one given)
    for (const TDBParameter &p : params) {
        index.insert(p.Name.toLower(), int(plan.names.size()));
        plan.names << p.Name;
    }
    for (const TxDBParameter &p : blobs) {
        index.insert(p.Name.toLower(), int(plan.names.size()));
        plan.names << p.Name;
    }
    QSet<QString> used;
    for (const QString &name : paramNames)
        used.insert(name.toLower());
    for (const QString &name : std::as_const(plan.names)) {
        if (!used.contains(name.toLower()))
            throw EDbError(QStringLiteral("参数 %1 在语句中不存在.").arg(name), sql);
    }
    plan.order.reserve(paramNames.size());
    for (const QString &name : paramNames) {
        const auto it = index.constFind(name.toLower());
        if (it == index.constEnd())
            throw EDbError(QStringLiteral("参数 %1 没有赋值.").arg(name), sql);
        plan.order << *it;
    }
    for (const TTextTarget &t : textTargets(sql)) {
        const auto it = index.constFind(t.param);
        if (it != index.constEnd() && *it < params.size())
            plan.texts << qMakePair(*it, t);
    }
    return plan;
}

} // namespace

QVariantList TDatabase::orderedValues(const QString &sql, const QStringList &paramNames, const TDBParameters &params,
                                      const TxDBParameters &blobs) const
{
    QVariantList values;
    values.reserve(params.size() + blobs.size());
    for (const TDBParameter &p : params) {
        // No engine keeps a NUL character in a text: PostgreSQL's driver
        // cuts the statement at it, SQLite cuts the value when reading.
        if (p.Value.metaType().id() == QMetaType::QString && p.Value.toString().contains(QChar(0)))
            throw EError(QStringLiteral("文字中含有无效的字符(NUL),请重新输入."));
        values << bindValue(p.Value);
    }
    for (const TxDBParameter &p : blobs)
        values << QVariant(p.Stream.isNull() ? QByteArray("") : p.Stream);

    static QHash<QString, TBindPlan> plans;
    auto it = plans.find(sql);
    if (it == plans.end() || !sameNames(*it, params, blobs)) {
        TBindPlan plan = bindPlan(sql, paramNames, params, blobs);
        if (it == plans.end() && plans.size() > 2000)
            plans.clear();
        it = plans.insert(sql, std::move(plan));
    }
    const TBindPlan &plan = *it;
    for (const auto &[i, t] : plan.texts) {
        const QVariant &v = values.at(i);
        if (v.metaType().id() == QMetaType::QString && v.toString().size() > t.size
            && v.toString().toUcs4().size() > t.size)
            throw EError(QStringLiteral("保存失败: %1 超过 %2 个字符(输入了 %3 个字符),请修改后再保存.")
                             .arg(t.column).arg(t.size).arg(v.toString().toUcs4().size()));
    }
    QVariantList ordered;
    ordered.reserve(plan.order.size());
    for (int i : plan.order)
        ordered << values.at(i);
    return ordered;
}

QSqlQuery TDatabase::RunQuery(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs,
                              bool forwardOnly)
{
    ensureOpen();
    const TPreparedSql prepared = PrepareSql(sql, m_dialect);
    const QVariantList values = orderedValues(sql, prepared.paramNames, params, blobs);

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
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        // Undo the level first: the server frees the failed statement only
        // outside an aborted transaction.
        statementFailed(err);
        q.finish();
        q = QSqlQuery();
        throw EDbError(errorText(err), sql, err.nativeErrorCode());
    }
    return q;
}

// ============================================================================
// Reused statements
// ============================================================================
// A statement with parameters is prepared once and kept, by its text, for
// the rest of the session (PostgreSQL: PREPARE once, then only EXECUTE).
// Only ExecSQL, Execute and Scalar use them: they finish the statement
// before returning, so no caller ever holds a reused statement.  The
// least recently used one goes when more than kMaxStatements are kept.

namespace {
constexpr int kMaxStatements = 64;
}

struct TDatabase::TCachedStatement {
    QSqlQuery query;
    QStringList paramNames;
    qint64 lastUse = 0;
};

TDatabase::TCachedStatement *TDatabase::cachedStatement(const QString &sql, bool query)
{
    if (const auto it = m_statements.constFind(sql); it != m_statements.constEnd()) {
        (*it)->lastUse = ++m_statementUse;
        return it->get();
    }
    const TPreparedSql prepared = PrepareSql(sql, m_dialect);
    // Without parameters only a query is kept, and only on SQLite, which
    // prepares it again by itself when a table changes (PostgreSQL refuses a
    // kept query whose result columns changed; there a plain query costs one
    // round trip anyway).
    if (prepared.paramNames.isEmpty() && !(query && m_dialect.engine() == DbEngine::SQLite))
        return nullptr;
    if (m_statements.size() >= kMaxStatements) {
        auto oldest = m_statements.begin();
        for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
            if ((*it)->lastUse < (*oldest)->lastUse)
                oldest = it;
        }
        m_statements.erase(oldest);
    }
    auto st = std::make_shared<TCachedStatement>();
    st->query = QSqlQuery(m_db);
    st->query.setForwardOnly(true);
    st->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    st->paramNames = prepared.paramNames;
    st->lastUse = ++m_statementUse;
    ++m_statementCount;
    if (!st->query.prepare(prepared.text)) {
        const QSqlError err = st->query.lastError();
        statementFailed(err);
        throw EDbError(errorText(err), sql, err.nativeErrorCode());
    }
    m_statements.insert(sql, st);
    return st.get();
}

void TDatabase::dropCachedStatement(const QString &sql) { m_statements.remove(sql); }

void TDatabase::clearStatements() { m_statements.clear(); }

QSqlQuery &TDatabase::runReused(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs,
                                QSqlQuery &oneOff, bool query)
{
    ensureOpen();
    // Parameters are checked before anything reaches the server.
    if (!m_statements.contains(sql))
        orderedValues(sql, PrepareSql(sql, m_dialect).paramNames, params, blobs);
    TCachedStatement *st = cachedStatement(sql, query);
    if (!st) {
        oneOff = RunQuery(sql, params, blobs);
        return oneOff;
    }
    const QVariantList values = orderedValues(sql, st->paramNames, params, blobs);
    QSqlQuery &q = st->query;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ++m_statementCount;
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        statementFailed(err);
        // Freed after the level was undone (see RunQuery).
        q.finish();
        dropCachedStatement(sql);
        throw EDbError(errorText(err), sql, err.nativeErrorCode());
    }
    return q;
}

int TDatabase::ExecSQL(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    QSqlQuery oneOff;
    QSqlQuery &q = runReused(sql, params, blobs, oneOff);
    const int rows = q.numRowsAffected();
    q.finish();
    WriteNotice::Raise();
    return rows < 0 ? 0 : rows;
}

void TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    QSqlQuery oneOff;
    runReused(sql, params, blobs, oneOff).finish();
    WriteNotice::Raise();
}

QVariant TDatabase::Scalar(const QString &sql, const TDBParameters &params)
{
    QSqlQuery oneOff;
    QSqlQuery &q = runReused(sql, params, {}, oneOff, true);
    QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QVariantList TDatabase::FirstRow(const QString &sql, const TDBParameters &params)
{
    QSqlQuery oneOff;
    QSqlQuery &q = runReused(sql, params, {}, oneOff, true);
    QVariantList row;
    if (q.next()) {
        const int n = q.record().count();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
    }
    q.finish();
    return row;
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
    if (m_depth == 0)
        execRaw(m_dialect.BeginTransactionSql());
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
        m_lockedKeys.clear();
        if (!m_db.commit()) {
            const QSqlError err = m_db.lastError();
            if (connectionLost(err))
                lostConnection(true);
            m_db.rollback();
            throw EDbError(errorText(err), QStringLiteral("commit"));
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
    // The level's locks now belong to the level around it.
    for (auto it = m_lockedKeys.begin(); it != m_lockedKeys.end(); ++it) {
        if (*it > m_depth)
            *it = m_depth;
    }
}

void TDatabase::RollbackTrans()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        m_depth = 0;
        m_lockedKeys.clear();
        m_db.rollback();
        return;
    }
    const int level = m_depth--;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("rollback to savepoint brovan_%1").arg(level));
    q.exec(QStringLiteral("release savepoint brovan_%1").arg(level));
    forgetLocksAbove(m_depth);
}

void TDatabase::statementFailed(const QSqlError &error)
{
    const bool inTransaction = m_depth > 0;
    onStatementFailed();
    if (connectionLost(error))
        lostConnection(inTransaction);
}

bool TDatabase::connectionLost(const QSqlError &error)
{
    // A database file is never "lost" this way.
    if (m_dialect.engine() != DbEngine::PostgreSQL)
        return false;
    const QString code = error.nativeErrorCode();
    // Class 08: connection exceptions; 57P01 to 57P03: the server shut down
    // or restarted.
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03") || error.type() == QSqlError::ConnectionError || !m_db.isOpen())
        return true;
    if (!code.isEmpty())
        return false;   // the server itself refused the statement
    // The driver's own failures carry no code: a server that still answers
    // has the connection.  (A failed level was already undone.)
    QSqlQuery probe(m_db);
    return !probe.exec(QStringLiteral("select 1"));
}

void TDatabase::lostConnection(bool inTransaction)
{
    // Nothing of the session is left on the server: statements, locks and an
    // open transaction went with the connection.
    clearStatements();
    m_lockedKeys.clear();
    m_depth = 0;
    m_db.close();
    const QString text = QStringLiteral("与数据库服务器的连接已断开%1.\r\n是否重新连接?")
                             .arg(inTransaction ? QStringLiteral(",刚才的修改没有保存") : QString());
    if (MessageSink().show(MsgKind::Question, kInfoCaption, QStringLiteral("\r\n") + text + QStringLiteral("\t"),
                           MsgButtons::YesNo)
        == MsgResult::Yes) {
        try {
            openConnection();
        } catch (const EError &e) {
            ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.text()));
        }
    }
    throw EAbort();
}

void TDatabase::onStatementFailed()
{
    if (m_depth <= 0 || !m_db.isOpen())
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("rollback to savepoint brovan_%1").arg(m_depth));
    // Locks taken since the savepoint went with it.
    forgetLocksAbove(m_depth - 1);
}

void TDatabase::forgetLocksAbove(int depth)
{
    for (auto it = m_lockedKeys.begin(); it != m_lockedKeys.end();) {
        if (*it > depth)
            it = m_lockedKeys.erase(it);
        else
            ++it;
    }
}

void TDatabase::LockKeys(const QString &table)
{
    if (m_depth == 0)
        return;
    const QString sql = m_dialect.KeyLockSql(table);
    if (sql.isEmpty())
        return;
    const int key = TDialect::KeyLockKey(table);
    if (m_lockedKeys.contains(key))
        return;
    Execute(sql);
    m_lockedKeys.insert(key, m_depth);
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
