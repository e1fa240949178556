#include "core/db/Connection.h"
#include "core/db/StatementHooks.h"
#include "core/db/Decimal.h"

#include <QAtomicInt>
#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {
QString g_dataFolder;
QString g_msdbName = QStringLiteral("MSDB");
QAtomicInt g_connectionCounter;
QAtomicInteger<quint64> g_statementGeneration;
quint64 nextStatementGeneration() {
    return g_statementGeneration.fetchAndAddRelaxed(1) + 1;
}

QString (*g_connectionTranslate)(const QString&) = nullptr;

QString connectionText(const QString& text) {
    return g_connectionTranslate ? g_connectionTranslate(text) : text;
}

QString errorText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}
} // namespace

DbError Connection::errorFrom(const QSqlError& e) const {
    const QString text = errorText(e);
    const QString code = e.nativeErrorCode();
    DbFailure kind = Dialect::classifyError(m_dialect.engine(), code, text);
    // A statement on a session the server already closed says little itself;
    // the driver's own view of the socket settles it.
    if (kind == DbFailure::Other && m_dialect.isPostgres() && e.type() == QSqlError::ConnectionError)
        kind = DbFailure::ConnectionLost;
    return DbError(text, code, kind);
}

QString DataFolder() {
    QString folder = g_dataFolder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TESSALY_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tessaly";
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

void SetDataFolder(const QString& folder) { g_dataFolder = folder; }

QString MsdbName() { return g_msdbName; }
void SetMsdbName(const QString& name) { g_msdbName = name.isEmpty() ? QStringLiteral("MSDB") : name; }

QString NormalizeDatabaseName(const QString& name) { return name.trimmed().toLower(); }

QString SQLiteFileFor(const QString& database) {
    return DataFolder() + "/" + NormalizeDatabaseName(database) + ".db";
}

bool IsEmbeddedServer(const QString& server) {
    const QString s = server.trimmed();
    return s.isEmpty() || s == ".";
}

ServerAddress ParseServerAddress(const QString& server) {
    ServerAddress a;
    QString s = server.trimmed();
    const int colon = s.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = s.mid(colon + 1).toInt(&ok);
        if (ok) {
            a.port = port;
            s = s.left(colon);
        }
    }
    a.host = s;
    return a;
}

Connection::Connection() {
    m_connectionName = QStringLiteral("tessaly_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
}

namespace {
// The hooks run after statements (StatementHooks.h), by connection; tests only.
QHash<const Connection*, Connection::StatementHook>& afterHooks() {
    static QHash<const Connection*, Connection::StatementHook> hooks;
    return hooks;
}
void runAfterHook(const Connection* c, const QString& sql, bool rollingBack) {
    if (rollingBack)
        return;
    auto& hooks = afterHooks();
    if (hooks.isEmpty())
        return;
    const auto it = hooks.constFind(c);
    if (it != hooks.constEnd() && *it)
        (*it)(sql);
}
} // namespace

Connection::~Connection() {
    close();
    afterHooks().remove(this);
}

bool Connection::open(const QString& server, const QString& user, const QString& password,
                      const QString& database, QString* error, int connectTimeoutSeconds) {
    close();
    m_server = server.trimmed();
    m_user = user;
    m_password = password;
    m_database = database.trimmed();
    m_filePath.clear();
    m_dialect = Dialect(IsEmbeddedServer(m_server) ? Engine::SQLite : Engine::PostgreSQL);
    return openInternal(error, connectTimeoutSeconds);
}

bool Connection::openFile(const QString& path, bool create, QString* error) {
    close();
    m_server.clear();
    m_user.clear();
    m_password.clear();
    m_database.clear();
    m_dialect = Dialect(Engine::SQLite);
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || info.isDir() || (!create && !info.isFile())) {
        if (error)
            *error = QStringLiteral("database file \"%1\" does not exist")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (create && !info.exists() && !QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("folder \"%1\" cannot be made")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    m_filePath = info.absoluteFilePath();
    if (openInternal(error, 53))
        return true;
    m_filePath.clear();
    return false;
}

bool Connection::openInternal(QString* error, int connectTimeoutSeconds) {
    m_releasePending = false;
    m_columnCache.clear();
    m_statementCache.clear();
    m_generation = nextStatementGeneration();
    m_reused.clear();
    m_heldLocks.clear();
    m_depth = 0;
    if (m_dialect.isSQLite()) {
        // Without a database the embedded engine opens its directory database.
        const QString name = m_database.isEmpty() ? MsdbName() : m_database;
        const bool byPath = !m_filePath.isEmpty();
        const QString file = byPath ? m_filePath : SQLiteFileFor(name);
        const bool isDirectory = NormalizeDatabaseName(name) == NormalizeDatabaseName(MsdbName());
        if (!byPath && !isDirectory && !QFileInfo::exists(file)) {
            if (error)
                *error = QStringLiteral("database \"%1\" does not exist").arg(name);
            return false;
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        const ServerAddress a = ParseServerAddress(m_server);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        m_db.setHostName(a.host);
        m_db.setPort(a.port);
        m_db.setUserName(m_user.isEmpty() ? QStringLiteral("postgres") : m_user);
        m_db.setPassword(m_password);
        m_db.setDatabaseName(m_database.isEmpty() ? QStringLiteral("postgres")
                                                  : NormalizeDatabaseName(m_database));
        m_db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, connectTimeoutSeconds)));
    }
    if (!m_db.open()) {
        if (error)
            *error = errorText(m_db.lastError());
        const QString name = m_connectionName;
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    try {
        prepareSession();
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        close();
        return false;
    }
    return true;
}

void Connection::prepareSession() {
    if (m_dialect.isSQLite()) {
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Several programs share one file: in WAL mode readers never wait for
        // the writer, and FULL makes every commit durable before it returns.
        // The mode is kept in the file; setting it again is cheap.
        exec(QStringLiteral("PRAGMA journal_mode=WAL")).finish();
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // A savepoint (a nested transaction, a log line's try) keeps the
        // pages it changes in a sub-journal, and temporary tables and sorts
        // need room of their own: in memory, not in temporary files that
        // every larger save inside a transaction would write and read back.
        exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // The default page cache (2 MB) holds a small part of a chain's
        // stock: a large document's posting would read the same pages from
        // the file again at each of its statements.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
    } else {
        // Long administration statements are allowed half an hour.
        exec(QStringLiteral("SET statement_timeout = 1800000"));
        exec(QStringLiteral("SET client_min_messages = WARNING"));
        // Every statement of this program runs once per query: compiling a
        // large report's plan to machine code (the server's own choice above
        // a cost) takes seconds that its one run never wins back.
        exec(QStringLiteral("SET jit = off"));
    }
}

void Connection::close() {
    // Kept statements go before their database does.
    m_statementCache.clear();
    m_generation = nextStatementGeneration();
    // Prepared statements end with the session, before it.
    m_releasePending = false;
    m_reused.clear();
    m_heldLocks.clear();
    if (m_db.isValid()) {
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_depth = 0;
    m_columnCache.clear();
}

bool Connection::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

bool Connection::use(const QString& database, QString* error) {
    const QString previous = m_database;
    const QString previousFile = m_filePath;
    close();
    m_database = database.trimmed();
    m_filePath.clear();
    if (openInternal(error, 53))
        return true;
    m_database = previous;
    m_filePath = previousFile;
    openInternal(nullptr, 53);
    return false;
}

QVariant Connection::toBindable(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::QString)); // a typed Null
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v;
}

void Connection::settleSavepoint() {
    if (!m_releasePending)
        return;
    m_releasePending = false;
    exec(QStringLiteral("RELEASE SAVEPOINT tess_try"));
}

void SetConnectionTextTranslator(QString (*translate)(const QString&)) {
    g_connectionTranslate = translate;
}

QString TranslateConnectionText(const QString& text) {
    return connectionText(text);
}

void Connection::checkBoundTexts(const QVariantList& values) const {
    for (const QVariant& v : values)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(u'\0')))
            throw DbError(QStringLiteral("【") + connectionText(QStringLiteral("输入的内容")) +
                          QStringLiteral("】") +
                          connectionText(QStringLiteral("含有空字符（NUL），请删除后重试。")));
}

void Connection::beforeStatement(const QString& sql) {
    if (m_statementHook && !m_rollingBack) m_statementHook(sql);
}


void SetAfterStatementHook(Connection& c, Connection::StatementHook hook) {
    if (hook)
        afterHooks().insert(&c, std::move(hook));
    else
        afterHooks().remove(&c);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    checkBoundTexts(values);
    settleSavepoint();
    beforeStatement(sql);
    QSqlQuery q(m_db);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, toBindable(values[i]));
            ok = q.exec();
        }
    }
    if (!ok)
        throw errorFrom(q.lastError());
    runAfterHook(this, sql, m_rollingBack);
    return q;
}

QSqlQuery Connection::query(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    checkBoundTexts(values);
    settleSavepoint();
    beforeStatement(sql);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, toBindable(values[i]));
            ok = q.exec();
        }
    }
    if (!ok)
        throw errorFrom(q.lastError());
    runAfterHook(this, sql, m_rollingBack);
    return q;
}

QSqlQuery Connection::prepare(const QString& sql) {
    if (!isOpen())
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        throw errorFrom(q.lastError());
    return q;
}

void Connection::clearColumnCache() {
    m_columnCache.clear();
    m_statementCache.clear();
    m_reused.clear();
    m_generation = nextStatementGeneration();
}

QSqlQuery& Connection::cachedQuery(const QString& sql) {
    auto it = m_statementCache.find(sql);
    if (it != m_statementCache.end()) return it->second;
    // A bound on what is kept: texts that vary (a condition written out) would grow it forever.
    if (m_statementCache.size() >= 64) m_statementCache.clear();
    if (!isOpen())
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        throw errorFrom(q.lastError());
    return m_statementCache.emplace(sql, std::move(q)).first->second;
}

QSqlQuery& Connection::runReused(const QString& sql, const QVariantList& values, bool forwardOnly) {
    if (!isOpen())
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    checkBoundTexts(values);
    settleSavepoint();
    beforeStatement(sql);
    auto it = m_reused.find(sql);
    if (it == m_reused.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(forwardOnly);
        if (forwardOnly)
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->prepare(sql))
            throw errorFrom(q->lastError());
        // A bounded set: the texts that repeat are few and come from the code.
        if (m_reused.size() >= 256)
            m_reused.clear();
        it = m_reused.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    q.finish(); // the text's last result ends here
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, toBindable(values[i]));
    if (!q.exec()) {
        const DbError e = errorFrom(q.lastError());
        q.finish();
        throw e;
    }
    runAfterHook(this, sql, m_rollingBack);
    return q;
}

QSqlQuery& Connection::execReused(const QString& sql, const QVariantList& values) {
    return runReused(sql, values, false);
}

QSqlQuery& Connection::queryReused(const QString& sql, const QVariantList& values) {
    return runReused(sql, values, true);
}

bool Connection::noteTransactionLock(const QString& key) {
    if (m_depth <= 0)
        return true;
    if (m_heldLocks.contains(key))
        return false;
    m_heldLocks.insert(key, m_depth);
    return true;
}

void Connection::execPrepared(QSqlQuery& q) {
    checkBoundTexts(q.boundValues());
    settleSavepoint();
    beforeStatement(q.lastQuery());
    if (!q.exec())
        throw errorFrom(q.lastError());
    runAfterHook(this, q.lastQuery(), m_rollingBack);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery q = query(sql, values);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

bool Connection::exists(const QString& sql, const QVariantList& values) {
    QSqlQuery q = query(sql, values);
    const bool found = q.next();
    q.finish();
    return found;
}

bool Connection::tryExec(const QString& sql, const QVariantList& values, QString* error, DbFailure* kind) {
    const bool guarded = m_depth > 0;
    if (guarded)
        exec(QStringLiteral("SAVEPOINT tess_try"));
    try {
        execReused(sql, values).finish();
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        if (kind)
            *kind = e.kind();
        if (guarded) {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT tess_try"));
            exec(QStringLiteral("RELEASE SAVEPOINT tess_try"));
        }
        return false;
    }
    // Released by the next statement, or ended with the transaction by its commit.
    if (guarded)
        m_releasePending = true;
    return true;
}

void Connection::begin() {
    if (m_depth == 0) {
        m_commitInDoubt = false;
        exec(m_dialect.isSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else
        exec(QStringLiteral("SAVEPOINT tess_sp%1").arg(m_depth));
    ++m_depth;
}

void Connection::beginLocked(const QString& lockKey) {
    const QString key = lockKey.toLower();
    const QString lock = m_dialect.advisoryLock();
    begin();
    if (lock.isEmpty() || !noteTransactionLock(key)) return;
    // The lock is its own statement, checked on its own: sent together with
    // the start, a lock that failed (a deadlock, a time-out) would pass for
    // taken and the next statement would fail for a reason that hides it.
    try {
        execReused(lock, {key}).finish();
    } catch (...) {
        // A guard under construction never runs its undo: the start is ended here.
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::beginLocked(QList<qint64> lockNumbers, const QString& lastKey) {
    std::sort(lockNumbers.begin(), lockNumbers.end());
    lockNumbers.erase(std::unique(lockNumbers.begin(), lockNumbers.end()), lockNumbers.end());
    QList<qint64> wanted;
    for (const qint64 k : lockNumbers)
        if (m_depth == 0 || !m_heldLocks.contains(QString::number(k)))
            wanted << k;
    const QString key = lastKey.toLower();
    const bool wantKey = !key.isEmpty() && (m_depth == 0 || !m_heldLocks.contains(key));
    if (wantKey && !IsSafeIdentifier(key))
        throw DbError(QStringLiteral("lock key %1 is not a table name").arg(lastKey));
    // The numbers in order, then the key: one statement, whose text depends
    // only on how many locks it takes.
    const QString locks = m_dialect.advisoryLock().isEmpty()
                              ? QString()
                              : m_dialect.advisoryLocksOf(int(wanted.size()), wantKey);
    QVariantList keys;
    for (const qint64 k : wanted)
        keys << k;
    if (wantKey) keys << key;
    begin();
    // The locks are a statement of their own, checked on their own: sent
    // together with the start, a lock that failed (a deadlock, a time-out)
    // would pass for taken and the next statement would fail for a reason
    // that hides it.
    try {
        if (!locks.isEmpty()) execReused(locks, keys).finish();
    } catch (...) {
        // A guard under construction never runs its undo: the start is ended here.
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
    for (const qint64 k : wanted)
        noteTransactionLock(QString::number(k));
    if (wantKey)
        noteTransactionLock(key);
}

void Connection::commit() {
    if (m_depth <= 0)
        throw DbError(QStringLiteral("commit without a transaction"));
    // The commit (or the release of the enclosing savepoint) ends tryExec's savepoint too.
    m_releasePending = false;
    if (m_depth == 1) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (const DbError& e) {
            // The server's own refusal says the work did not land; anything
            // else (no answer at all) leaves it open.
            m_commitInDoubt = e.isConnectionLost() || e.nativeCode().isEmpty();
            throw;
        } catch (...) {
            m_commitInDoubt = true;
            throw;
        }
    } else
        exec(QStringLiteral("RELEASE SAVEPOINT tess_sp%1").arg(m_depth - 1));
    --m_depth;
    // Locks end with the transaction; a released savepoint's stay with its parent.
    for (auto it = m_heldLocks.begin(); it != m_heldLocks.end();) {
        if (m_depth == 0) {
            it = m_heldLocks.erase(it);
            continue;
        }
        if (*it > m_depth)
            *it = m_depth;
        ++it;
    }
}

void Connection::rollback() {
    if (m_depth <= 0)
        return;
    m_releasePending = false; // rolled back with the level that holds it
    --m_depth;
    // What was locked inside the level rolled back is no longer held.
    for (auto it = m_heldLocks.begin(); it != m_heldLocks.end();)
        it = *it > m_depth ? m_heldLocks.erase(it) : std::next(it);
    m_rollingBack = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_rollingBack};
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT tess_sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE SAVEPOINT tess_sp%1").arg(m_depth));
    }
}

QDateTime Connection::serverTime() {
    const QVariant v = scalar("SELECT " + m_dialect.now());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList Connection::tables() {
    QStringList out;
    if (m_dialect.isSQLite()) {
        QSqlQuery q = query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (q.next())
            out << q.value(0).toString();
    } else {
        QSqlQuery q = query(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() AND table_type='BASE TABLE'"));
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

bool Connection::hasTable(const QString& table) {
    if (m_dialect.isSQLite())
        return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name)=lower(?)"),
                      {table});
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND table_name = lower(?)"),
                  {table});
}

QStringList Connection::columns(const QString& table) {
    const QString key = table.toLower();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd())
        return *it;
    QStringList out;
    if (m_dialect.isSQLite()) {
        if (!IsSafeIdentifier(table))
            throw DbError(QStringLiteral("invalid table name: %1").arg(table));
        QSqlQuery q = query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            out << q.value(1).toString();
    } else {
        QSqlQuery q = query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                           "WHERE table_schema = current_schema() AND table_name = lower(?) "
                                           "ORDER BY ordinal_position"),
                            {table});
        while (q.next())
            out << q.value(0).toString();
    }
    m_columnCache.insert(key, out);
    return out;
}

QString ExceptionText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->message();
    return QString::fromUtf8(e.what());
}
