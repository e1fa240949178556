#pragma once
// One connection class for both engines.
//
// A server name that is empty or "." is the embedded engine: every database is
// one SQLite file "<name in lower case>.db" in the data folder (MSDB included).
// Any other server name is a PostgreSQL host, "host" or "host:port"; every
// account is one database there, and MSDB is a database too. A connection
// without a database opens the maintenance database ("postgres" on a server,
// "msdb" on the embedded engine, which has no server-wide catalogue).
//
// Every statement goes through exec()/query() with bound values; a failure
// throws DbError carrying the engine's message. A bound text holding a NUL
// character is refused before the statement runs, on both engines alike:
// PostgreSQL's driver writes the values into the text it sends, which ends at
// the NUL, so the server would answer with a complaint about quoting. The
// windows and imports name the input themselves before that; this is the net
// under them. Writes on SQLite run inside
// "BEGIN IMMEDIATE" transactions with a busy time-out; PRAGMA foreign_keys is on
// at every open, and every open puts the file in WAL mode with durable commits
// (synchronous=FULL), so readers in other programs never wait for a writer. Dates and times are bound as text
// "yyyy-MM-dd HH:mm:ss" on both engines; decimals are read exactly (see Decimal).

#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& nativeCode = QString(),
                     DbFailure kind = DbFailure::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(nativeCode), m_kind(kind) {}
    const QString& message() const { return m_message; }
    // The engine's own error code (SQLSTATE on PostgreSQL, the extended result
    // code on SQLite); empty for failures the program found itself.
    const QString& nativeCode() const { return m_code; }
    // What kind of failure the engine reported (Dialect::classifyError).
    DbFailure kind() const { return m_kind; }
    bool isConnectionLost() const { return m_kind == DbFailure::ConnectionLost; }
    bool isForeignKeyViolation() const { return m_kind == DbFailure::ForeignKeyViolation; }
    bool isUniqueViolation() const { return m_kind == DbFailure::UniqueViolation; }
    // A deadlock or serialization failure: the transaction was undone whole.
    bool isConflict() const { return m_kind == DbFailure::Conflict; }

private:
    QString m_message;
    QString m_code;
    DbFailure m_kind;
};

// The text a failure shows the user: a database error's own message, else
// what the exception says.
QString ExceptionText(const std::exception& e);

// How the connection words its own refusals (a bound text holding a NUL
// character): the program installs its translation routine, as for the
// number type (this library has none of its own).
void SetConnectionTextTranslator(QString (*translate)(const QString&));
// A text of this library in the program's language (itself before the
// program installed its routine).
QString TranslateConnectionText(const QString& text);

// The folder that holds the embedded databases, ConfigServer.ini, Auto.ini,
// Temp/, Backup/ and the language files: $TESSALY_DATA_DIR when set, else the
// user's application data folder. Created on first use.
QString DataFolder();
// Overrides the data folder for this process (tests); empty restores the default.
void SetDataFolder(const QString& folder);

// The name of the account-directory database ("MSDB"). Tests that share one
// PostgreSQL server give each process its own directory database.
QString MsdbName();
void SetMsdbName(const QString& name);

// Database names are folded to lower case on both engines.
QString NormalizeDatabaseName(const QString& name);
// Path of an embedded database's file.
QString SQLiteFileFor(const QString& database);

struct ServerAddress {
    QString host;
    int port = 5432;
};
ServerAddress ParseServerAddress(const QString& server);
bool IsEmbeddedServer(const QString& server);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or reopens) the connection; false with a reason in *error on failure.
    bool open(const QString& server, const QString& user, const QString& password, const QString& database,
              QString* error = nullptr, int connectTimeoutSeconds = 53);
    // Opens an SQLite file by its path, wherever it lies (a file an outside
    // program shares, such as barcode.mdb), with the same session settings as
    // every embedded database. A missing file is made when create is true,
    // else refused. False with a reason in *error on failure.
    bool openFile(const QString& path, bool create, QString* error = nullptr);
    // The file openFile() opened; empty for a connection opened by server and database.
    QString filePath() const { return m_filePath; }
    void close();
    bool isOpen() const;
    // Reopens on another database of the same server: the "Use" statement.
    bool use(const QString& database, QString* error = nullptr);

    Engine engine() const { return m_dialect.engine(); }
    const Dialect& dialect() const { return m_dialect; }
    bool isSQLite() const { return m_dialect.isSQLite(); }
    bool isPostgres() const { return m_dialect.isPostgres(); }
    QString server() const { return m_server; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // The database as the caller named it ("" for a connection without one).
    QString database() const { return m_database; }
    QSqlDatabase& db() { return m_db; }

    // Runs one statement with positional "?" values; throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // A SELECT that is read forward only; throws DbError.
    QSqlQuery query(const QString& sql, const QVariantList& values = {});
    // A statement prepared once and run many times (bind with bindValue(i, v)).
    QSqlQuery prepare(const QString& sql);
    // A SELECT prepared on first use and kept by the connection until it
    // closes, for a statement that runs again and again with other values (a
    // code typed on every document line). Read forward only, decimals exactly.
    // The caller reads its rows before the same text runs again.
    QSqlQuery& cachedQuery(const QString& sql);
    // exec() and query() for the statements a save runs again and again (its
    // lock, key, code, row and log line): the text is prepared once per
    // session and run again with new values, which saves PostgreSQL two of
    // its three round trips (prepare, run, deallocate). The result is the
    // connection's own query for the text: read it (and finish it) before
    // the same text runs again, which ends it. Throws DbError.
    QSqlQuery& execReused(const QString& sql, const QVariantList& values);
    QSqlQuery& queryReused(const QString& sql, const QVariantList& values);
    void execPrepared(QSqlQuery& q);
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    bool exists(const QString& sql, const QVariantList& values = {});
    // Runs a statement whose failure the caller ignores. Inside a transaction it
    // runs under a savepoint so the failure does not doom the whole transaction.
    // After a success the savepoint is released with the next statement, or
    // ended by the commit (a log line written last costs no extra round trip).
    // `kind`, when given, takes the kind of the failure (a lost connection is
    // not a refused statement).
    bool tryExec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
                 DbFailure* kind = nullptr);

    // Transactions nest: the outermost begins (BEGIN IMMEDIATE on SQLite), the
    // inner ones are savepoints.
    void begin();
    // begin(), holding the lock of the key (as TakeUnderLock takes it) from the
    // start. A lock that fails ends what was begun and throws its own error.
    void beginLocked(const QString& lockKey);
    // begin(), holding the locks of the numeric keys from the start, taken in
    // ascending order so two transactions asking for overlapping sets never
    // wait on each other in a circle, and then the lock of `lastKey` (a table
    // name, as beginLocked(key) takes it) when given; on PostgreSQL the
    // outermost level asks for them all with its BEGIN in one round trip.
    void beginLocked(QList<qint64> lockNumbers, const QString& lastKey = QString());
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // True when the last outermost COMMIT failed without the server's answer
    // (the connection went with it): its work may or may not have landed, so
    // it is never simply run again. A COMMIT the server refused (a conflict,
    // a deferred check) landed nothing and is not in doubt. Cleared by the
    // next begin().
    bool commitInDoubt() const { return m_commitInDoubt; }
    // Notes a lock of the current transaction by its key; false when the
    // transaction (or the savepoint level it is in) already holds it, so the
    // lock is not asked for again. Rolled-back savepoints forget their locks.
    bool noteTransactionLock(const QString& key);

    // The server's local date and time.
    QDateTime serverTime();

    // Table names of the current database (user tables only), as the engine reports them.
    QStringList tables();
    bool hasTable(const QString& table);
    // Column names of a table, in their order.
    QStringList columns(const QString& table);
    // Forget cached column lists and kept statements after the schema changed.
    void clearColumnCache();
    // Changes whenever what the kept statements return may have changed (the
    // connection opened or closed, the schema changed); unique across all
    // connections, so it also tells one connection from another.
    quint64 statementGeneration() const { return m_generation; }

    // Converts a value for binding: dates and times become text, Decimals text.
    static QVariant toBindable(const QVariant& v);

    // The DbError for a failed statement: the engine's message, code and kind.
    DbError errorFrom(const QSqlError& e) const;

    // Tests only: called with the SQL before every statement that exec(),
    // query() and execPrepared() run, it may throw (a DbError) to fail that
    // statement, so a test can break a save in its middle and watch it roll
    // back whole. The statements of rollback() never pass through it. An
    // empty function disarms it. (tests/support's FailStatementAt counts.)
    using StatementHook = std::function<void(const QString& sql)>;
    void setStatementHook(StatementHook hook) { m_statementHook = std::move(hook); }

private:
    bool openInternal(QString* error, int connectTimeoutSeconds);
    void prepareSession();

    QSqlDatabase m_db;
    QString m_connectionName;
    Dialect m_dialect;
    QString m_server, m_user, m_password, m_database;
    QString m_filePath; // openFile()'s file
    int m_depth = 0;
    QHash<QString, QStringList> m_columnCache;
    // cachedQuery's statements (nodes stay where they are); emptied before closing.
    std::unordered_map<QString, QSqlQuery> m_statementCache;
    quint64 m_generation = 0;
    QSqlQuery& runReused(const QString& sql, const QVariantList& values, bool forwardOnly);
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_reused; // statement text -> its prepared query
    bool m_releasePending = false; // tryExec's savepoint, released with the next statement
    bool m_commitInDoubt = false;
    void settleSavepoint();
    QHash<QString, int> m_heldLocks;    // lock key -> transaction depth that took it
    StatementHook m_statementHook;
    bool m_rollingBack = false;
    void beforeStatement(const QString& sql);
    void checkBoundTexts(const QVariantList& values) const;
};

// Rolls back unless committed: every multi-statement change runs under one.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& c) : m_c(c) { m_c.begin(); }
    // The transaction holds the key's lock from its start (Connection::beginLocked).
    TransactionGuard(Connection& c, const QString& lockKey) : m_c(c) { m_c.beginLocked(lockKey); }
    TransactionGuard(Connection& c, const QList<qint64>& lockNumbers, const QString& lastKey = QString()) : m_c(c) {
        m_c.beginLocked(lockNumbers, lastKey);
    }
    ~TransactionGuard() {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_c.commit();
        m_done = true;
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};
