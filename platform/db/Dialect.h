#pragma once
// What differs between the embedded engine (SQLite) and the server engine
// (PostgreSQL). Every statement of the system is written once in portable SQL;
// the few fragments that cannot be are produced here, and nowhere else.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class Engine { SQLite, PostgreSQL };

// The kinds of database failure the program treats apart from the rest.
enum class DbFailure {
    Other,
    ConnectionLost,      // the engine says the connection is gone
    ForeignKeyViolation, // a row is still referenced (or references a missing one)
    UniqueViolation,     // a key or unique index already holds the value
    Busy,                // another program holds the lock longer than the busy time-out
    Conflict             // the server undid the transaction because another one met it
                         // (a deadlock, a serialization failure): nothing of it stayed,
                         // and the same work run again normally goes through
};

class Dialect {
public:
    explicit Dialect(Engine engine = Engine::SQLite) : m_engine(engine) {}
    Engine engine() const { return m_engine; }
    bool isSQLite() const { return m_engine == Engine::SQLite; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }

    // The server's local date and time, to the second ("today" is its date part).
    QString now() const;
    // The server's local date (no time).
    QString today() const;
    // expr + days (days may be a placeholder or a literal integer text).
    QString addDays(const QString& expr, const QString& days) const;
    // Whole days from a to b (b - a), both date or date-time expressions. Every
    // fragment writes its arguments in the order given, so bound values keep their order.
    QString daysBetween(const QString& a, const QString& b) const;
    // Date part of a date-time expression, as a date.
    QString datePart(const QString& expr) const;
    // Month and day of a date or date-time expression as one integer,
    // month * 100 + day (3 May gives 503), so dates compare by their place in the year.
    QString monthDay(const QString& expr) const;
    // A condition true when the yearly return of the date in expr (a birthday)
    // falls within the `days` days beginning on `from` (from itself counts as
    // the first day), across the year end: from 28 December over 7 days takes
    // 28 December to 3 January. 29 February counts as 28 February in years
    // without it. The bound values are appended to `values` in the order of the
    // fragment's placeholders. days <= 0 gives a condition true for no row.
    // Call:
    //   QVariantList values;
    //   const QString where = dialect.anniversaryWithin("BirthDay", today, 7, values);
    //   conn.query("SELECT ... WHERE " + where, values);
    QString anniversaryWithin(const QString& expr, const QDate& from, int days, QVariantList& values) const;
    // Case-insensitive LIKE of expr against one bound pattern ("?"), with the
    // escape character '\'. The pattern must be built with likePattern/escapeLike.
    QString likeCI(const QString& expr) const;
    // String aggregation of expr separated by sep (a literal).
    QString stringAgg(const QString& expr, const QString& sep) const;
    // Column type of an auto-numbered integer primary key.
    QString identityColumn() const;
    QString blobType() const;
    // Lock the rows a SELECT reads until the transaction ends (" FOR UPDATE" or nothing:
    // SQLite's write transaction already excludes every other writer).
    QString forUpdate() const;
    // The same lock as an UPDATE of non-key columns takes (" FOR NO KEY UPDATE"
    // or nothing): it leaves a row free for inserts elsewhere that reference
    // it (their key-share lock), so a transaction that saved document lines
    // naming a goods item may still lock that goods item for its posting.
    QString forNoKeyUpdate() const;
    // A statement that serialises writers keyed on a text until the transaction ends,
    // or an empty text where the write transaction already does so. Bind the key.
    QString advisoryLock() const;
    // The same lock asked for without waiting: a statement answering true
    // when it was taken, false when another transaction holds it; empty on
    // SQLite, where the write transaction is the claim.
    QString tryAdvisoryLock() const;
    // A statement bounding how long the rest of the transaction waits for a
    // lock (0: no bound), or an empty text on SQLite, where the busy time-out
    // of the connection bounds the wait for the write transaction.
    QString lockWaitLimit(int seconds) const;
    // One statement taking the transaction-level locks of the numeric keys in
    // the order given (empty on SQLite, whose write transaction excludes every
    // other writer already): one placeholder per key, bound by the caller, so
    // the text depends only on how many keys there are and is prepared once.
    // With `textKey` one more placeholder follows: a text key, locked last
    // under the number advisoryLock() gives it.
    QString advisoryLocksOf(int count, bool textKey = false) const;
    // "CREATE TEMPORARY TABLE" in both; kept here so callers do not spell it twice.
    QString createTempTable(const QString& name, const QString& columns) const;
    // Drops the connection's temporary table of that name when there is one,
    // never a table of the database.
    QString dropTempTable(const QString& name) const;
    // A statement refreshing the planner's figures of a table filled within
    // the running transaction ("ANALYZE", which PostgreSQL never runs by
    // itself on a temporary table and runs on a shared one only some time
    // after the commit), or an empty text on SQLite, whose planner goes by
    // the indexes.
    QString refreshStatistics(const QString& table) const;
    // The statement that lets the running transaction's sorts and groupings
    // use up to `megabytes` of memory each before they spill to disk
    // (PostgreSQL's work_mem, back to the server's own at the transaction's
    // end), or an empty text on SQLite, which has no such limit.
    QString transactionWorkMemory(int megabytes) const;
    // Top-n: both engines take LIMIT n at the end of the statement.
    QString limit(int n) const;
    // Insert-or-update on a key: both engines share the ON CONFLICT form.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keyColumns) const;

    // Insert-or-add on a key, for running totals. A new key is inserted with the
    // given values; on an existing key each of addColumns grows by the inserted
    // value ("Quantity = CKCurrStoreCS.Quantity + excluded.Quantity", a Null
    // stored value counting as 0) and the other non-key columns are replaced.
    // The VALUES form binds one "?" per column, in the order of columns.
    QString upsertAdding(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                         const QStringList& addColumns) const;
    // The same fed by a SELECT that yields the columns in the order given. Each
    // key must come at most once from it (group by the key) unless
    // upsertAddsRepeatedKeys(): PostgreSQL refuses to change one row twice in
    // one statement. The SELECT is wrapped so that
    // SQLite reads ON CONFLICT as the upsert's, not as a join's. A column of
    // `computed` takes its expression on an existing key instead (it reads the
    // stored row as "<table>.Column" and the offered one as "excluded.Column").
    QString upsertAddingSelect(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                               const QStringList& addColumns, const QString& select,
                               const QHash<QString, QString>& computed = {}) const;
    // True when an adding upsert may meet one key several times: SQLite takes
    // the SELECT's rows one by one, so a key offered twice grows by both, and
    // a source need not be grouped first (grouping costs it a sort of every
    // row). PostgreSQL's must be.
    bool upsertAddsRepeatedKeys() const { return isSQLite(); }
    // Text concatenation operator (both engines "||").
    QString concat(const QStringList& parts) const;

    // Tells the kind of a failure from the engine's error code (SQLSTATE on
    // PostgreSQL, extended result code on SQLite) and, where the driver gives
    // no code (a connection that is gone), its message.
    static DbFailure classifyError(Engine engine, const QString& nativeCode, const QString& message);

    // ---- unique violations ----------------------------------------------
    // True when a failure is a unique-key violation (a second row with the
    // same document number): SQLSTATE 23505 on PostgreSQL; on SQLite the
    // extended codes of a primary-key or unique constraint, or the bare
    // constraint code when the driver gives no extended one and its message
    // names a unique or primary-key constraint. Takes the code DbError keeps.
    static bool isUniqueViolation(Engine engine, const QString& nativeCode, const QString& message = QString());
    // ---- end of unique violations --------------------------------------

    // Escapes %, _ and the escape character itself for a LIKE pattern.
    static QString escapeLike(const QString& text);
    // "%text%", "text%" or "%text" with the text escaped.
    static QString containsPattern(const QString& text) { return "%" + escapeLike(text) + "%"; }
    static QString startsPattern(const QString& text) { return escapeLike(text) + "%"; }
    static QString endsPattern(const QString& text) { return "%" + escapeLike(text); }

private:
    Engine m_engine;
};

// Names that go into administration statements (database, account file and
// backup names): letters, digits and underscore, beginning with a letter or
// underscore, at most 63 bytes, and no reserved word of SQL on either engine
// ("user", "select", ...). Returns an empty text when valid, else the reason.
QString CheckIdentifierName(const QString& name);
// Table and column names: the same pattern, reserved words not checked.
bool IsSafeIdentifier(const QString& name);
