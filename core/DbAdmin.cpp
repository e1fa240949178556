/*
 * Administers account databases on SQLite and PostgreSQL: backs up, restores, drops and attaches
 * them, runs scripts, and copies data and report templates between accounts. Where the engines
 * differ the code branches on the connection, an account being one file under SQLite and a server
 * database under PostgreSQL. Backup, restore, drop and attach check the database name before they
 * build a path or statement from it. Copying empties the destination, refills it table by table
 * and then merges the templates, all inside one outer transaction. Restoring and running a script
 * file show their failures and return false, while the copy functions let DbError reach the
 * caller.
 */
#include "core/DbAdmin.h"

#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "platform/db/EngineAdmin.h"
#include "platform/db/SqlScript.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace {
// The tables an account copy always empties in the destination, in this order.
const char* const kAccountCopyEmptied[] = {"JBUser",          "JBOrgan",          "JBAccountDetail",
                                           "JBSTInOutType",   "JBExpenseType",    "JBClientLevel",
                                           "KHBChanceLevel",  "KHBClientKind",    "KHBCreditLevel",
                                           "KHBIndustry",     "KHBInterviewType", "KHBSourece",
                                           "KHBStatus",       "KHContactKind",    "KHContactMeans",
                                           "JBClientLevelE",  "KHBChanceLevelE",  "KHBClientKindE",
                                           "KHBCreditLevelE", "KHBIndustryE",     "KHBInterviewTypeE",
                                           "KHBSoureceE",     "KHBStatusE",       "KHContactKindE",
                                           "KHContactMeansE", "XTUserLog",        "JBSgroupDetail",
                                           "JBSgroup",        "JBCgroupDetail",   "JBCgroup",
                                           "JBSize",          "JBColor",          "JBCardtype"};

const QString kBreak = QStringLiteral("\n");


// Both names are normalized first, so two spellings of one database match. A closed connection, or
// one without a database name, matches nothing.
bool sameDatabase(const Connection& c, const QString& database) {
    return c.isOpen() && !c.database().isEmpty() &&
           NormalizeDatabaseName(c.database()) == NormalizeDatabaseName(database);
}

QString connectionNameOf(Connection& c) {
    return c.db().isValid() ? c.db().connectionName() : QString();
}

// Table names are spliced into the SQL text because an identifier cannot be bound as a parameter,
// so a name that fails the check stops the work here.
void requireSafeTable(const QString& table) {
    if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
}


// The columns of a table that both databases have, in the source's order.
QStringList commonColumns(Connection& source, Connection& destination, const QString& table) {
    // Matching goes by lower-cased names, as the two databases may report a column in different
    // case; the result keeps the source's spelling.
    QSet<QString> target;
    for (const QString& c : destination.columns(table))
        target.insert(c.toLower());
    QStringList out;
    // A column whose name fails the identifier check is left out of the copy without an error,
    // unlike a table name, which throws.
    for (const QString& c : source.columns(table))
        if (target.contains(c.toLower()) && IsSafeIdentifier(c)) out << c;
    return out;
}

// After rows were copied with their own numbers, a PostgreSQL identity column
// must continue after the largest one.
void realignIdentityColumns(Connection& c, const QString& table) {
    if (!c.isPostgres()) return;
    QStringList identity;
    {
        // PostgreSQL folds unquoted names to lower case in its catalog, hence lower(?). The names
        // are collected in a block of their own, so this query is gone before the setval
        // statements run.
        QSqlQuery q =
            c.query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() AND table_name = lower(?) "
                                   "AND is_identity = 'YES'"),
                    {table});
        while (q.next())
            identity << q.value(0).toString();
    }
    for (const QString& column : identity) {
        if (!IsSafeIdentifier(column)) continue;
        // The false makes setval's number the next one handed out. With a largest value of 41 the
        // sequence is set to 42 and the next insert gets 42; an empty table gives COALESCE(NULL,
        // 0) + 1, so numbering starts at 1.
        c.query(QStringLiteral(
                    "SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                    .arg(column, table),
                {table.toLower(), column.toLower()})
            .finish();
    }
}

// Appends every row of the source's table to the destination's table of the same
// name, the columns both have. Nothing when either database lacks the table.
void copyWholeTable(Connection& source, Connection& destination, const QString& table) {
    requireSafeTable(table);
    if (!destination.hasTable(table) || !source.hasTable(table)) return;
    const QStringList columns = commonColumns(source, destination, table);
    if (columns.isEmpty()) return;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // One prepared insert serves all rows. The insert and the select below use the same column
    // list, so value i of a row belongs to placeholder i.
    QSqlQuery insert = destination.prepare(
        QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, columns.join(','), marks.join(',')));
    QSqlQuery rows = source.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), table));
    // Declared after the statements so that a failure rolls back before they
    // are freed (PostgreSQL frees nothing in a failed transaction).
    TransactionGuard tx(destination);
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bindValue(i, Connection::toBindable(rows.value(i)));
        destination.execPrepared(insert);
    }
    // Done before the commit, since MAX already sees the rows inserted in this transaction.
    realignIdentityColumns(destination, table);
    tx.commit();
}

// Accepts only the ASCII digits 0 to 9 and refuses an empty text. The number parser alone is not
// enough for nextReportNo, because it also tolerates blanks around the digits.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

// The next number for a template whose number the destination already uses:
// one more than the largest all-digit number of the module, as wide as the
// number it replaces.
QString nextReportNo(const QSet<QString>& taken, const QString& wanted) {
    quint64 largest = 0;
    for (const QString& n : taken) {
        bool ok = false;
        const quint64 v = n.toULongLong(&ok);
        // Numbers with letters, or too large for 64 bits, do not take part in finding the largest.
        if (ok && allDigits(n) && v > largest) largest = v;
    }
    for (quint64 v = largest + 1;; ++v) {
        // With 0001, 0007 and A12 taken and 0001 wanted, the largest is 7, so the first candidate
        // is 0008. Padding only widens: when 99 is the largest and the wanted number has two
        // characters, the result is 100, not a shortened number.
        const QString candidate = QString::number(v).rightJustified(wanted.size(), QLatin1Char('0'));
        if (!taken.contains(candidate)) return candidate;
    }
}

QString restoreFailure(const QString& message) {
    return Bracketed(QStringLiteral("恢复数据")) + kBreak +
           TranslateText(QStringLiteral("无法完成此项操作。")) + message;
}

QString attachFailure(const QString& message) {
    return Bracketed(QStringLiteral("附加数据库")) + QStringLiteral(":") +
           kBreak + TranslateText(QStringLiteral("无法完成此项操作。")) + kBreak + message;
}

// A database in use gets the same translated sentence that DropDatabase shows; any other failure
// keeps its own message.
QString failureText(const AdminResult& r) {
    return r.failure == AdminFailure::InUse ? AccountInUseText() : r.message;
}

// Opens no transaction itself; RunSQLScriptText wraps it in one. The two engines need the script
// cut differently, into single statements or into whole batches.
void runScriptBatches(Connection& c, const QString& script) {
    if (c.isSQLite()) {
        // The embedded driver runs one statement per call.
        for (const QString& statement : SplitSqlStatements(script, c.dialect()))
            c.exec(statement).finish();
    } else {
        // The server takes a batch whole, so function bodies keep their semicolons.
        for (const QString& batch : SplitScriptBatches(script))
            c.exec(ReplaceEngineTokens(batch, c.dialect())).finish();
    }
    // The script may have created or altered tables, and cached column lists would still describe
    // the old ones. An exception skips this line, which is why RunSQLScriptFile clears the cache
    // itself after a failure.
    c.clearColumnCache();
}
} // namespace

// CheckIdentifierName answers with an empty text for an acceptable name and otherwise with the
// reason, which becomes part of the DbError.
void RequireSafeDatabaseName(const QString& name) {
    const QString why = CheckIdentifierName(name);
    if (!why.isEmpty())
        throw DbError(QStringLiteral("【%1】: %2").arg(name, why));
}

// For SQLite the file is the database, so no query is needed. On PostgreSQL the catalog is
// searched for the normalized name, the same form that the drop, backup and restore use.
bool DatabaseExists(Connection& server, const QString& name) {
    if (server.isSQLite())
        return QFileInfo::exists(SQLiteFileFor(name));
    return server.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                         {NormalizeDatabaseName(name)});
}

// The bare removal behind DropDatabase, without its tests for the connection's own database or a
// file in use. A database that does not exist is an error on both engines.
void DropDatabaseNamed(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString file = SQLiteFileFor(name);
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("database \"%1\" does not exist").arg(name));
        // The main file goes first, so if it cannot be removed its journal and write-ahead log,
        // which may still hold data, stay with it.
        if (!QFile::remove(file))
            throw DbError(QStringLiteral("cannot remove %1").arg(file));
        // Left behind, a journal or write-ahead log could be taken for part of a later database of
        // the same name. These files are often absent, so the results are not looked at.
        for (const char* beside : {"-journal", "-wal", "-shm", ".unfinished", ".restoring"})
            QFile::remove(file + QLatin1String(beside));
        return;
    }
    // DROP DATABASE takes an identifier, which cannot be bound, hence the name check at the top.
    // PostgreSQL also refuses this statement inside a transaction block.
    server.exec(QStringLiteral("DROP DATABASE %1").arg(NormalizeDatabaseName(name)));
}

// Takes the server address apart and gathers the login for the backup and restore calls. A
// connection without a user name falls back to postgres.
PgServer PgServerOf(const Connection& c) {
    const ServerAddress a = ParseServerAddress(c.server());
    PgServer s;
    s.host = a.host;
    s.port = a.port;
    s.user = c.user().isEmpty() ? QStringLiteral("postgres") : c.user();
    s.password = c.password();
    return s;
}

QString AccountInUseText() {
    return TranslateText(QStringLiteral("可能有人正在使用该帐套。"));
}

// Returns true or throws; a refusal is never reported as false.
bool DropDatabase(Connection& c, const QString& database) {
    RequireSafeDatabaseName(database);
    // PostgreSQL will not drop the database a session is connected to, and with SQLite the file
    // would be deleted under the open connection.
    if (sameDatabase(c, database))
        throw DbError(
            QStringLiteral("the database %1 cannot be dropped while this connection is on it").arg(database));
    if (c.isSQLite()) {
        QString who;
        // No server stands guard over an SQLite file, so its users are looked for here and named
        // in the message. PostgreSQL itself refuses the drop while other sessions are connected.
        if (SQLiteFileInUse(SQLiteFileFor(database), QString(), &who))
            throw DbError(AccountInUseText() + kBreak + who);
    }
    DropDatabaseNamed(c, database);
    return true;
}

// A bad name is not thrown but becomes a failed result like any other, so the caller has one place
// to look: the return value, with the reason in error if a pointer was given.
bool BackupDatabase(Connection& c, const QString& database, const QString& filePath, QString* error) {
    const QString why = CheckIdentifierName(database);
    AdminResult r;
    if (!why.isEmpty())
        r = AdminResult::fail(AdminFailure::BadName, QStringLiteral("【%1】: %2").arg(database, why));
    else if (c.isSQLite())
        r = SQLiteBackup(SQLiteFileFor(database), filePath);
    else
        r = PgBackup(PgServerOf(c), NormalizeDatabaseName(database), filePath);
    if (!r.ok() && error) *error = r.message;
    return r.ok();
}

// Builds the check that RestoreDatabase passes to the restore of either engine. It returns an
// empty text to accept the database or the reason to refuse it. The order matters: the fixed
// tables come first because the later steps read XTUpgrade and XTTables.
RestoreVerifier AccountRestoreCheck() {
    return [](const QSqlDatabase& copy) -> QString {
        // The check receives a plain Qt database handle rather than a Connection, so the engine is
        // told from the driver name.
        const bool embedded = copy.driverName() == QLatin1String("QSQLITE");
        const QString tableSql =
            embedded ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                      "AND lower(name) = lower(?)")
                     : QStringLiteral("SELECT 1 FROM information_schema.tables "
                                      "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
        // A query that fails counts as a missing table, which leads to a refusal.
        auto hasTable = [&](const QString& table) {
            QSqlQuery q(copy);
            q.prepare(tableSql);
            q.bindValue(0, table);
            return q.exec() && q.next();
        };
        const QString notAnAccount = QStringLiteral("the backup holds no account of this program: ");
        for (const char* table : {"XTUpgrade", "XTTables", "XTSqlData", "XTSqlField", "JBUser", "XTUserLog"})
            if (!hasTable(QLatin1String(table)))
                return notAnAccount + QStringLiteral("the table %1 is missing").arg(QLatin1String(table));
        {
            QSqlQuery q(copy);
            // MAX over an empty table still returns one row, holding NULL, so the null test is
            // what catches an XTUpgrade without entries.
            if (!q.exec(QStringLiteral("SELECT MAX(CurrVersion) FROM XTUpgrade")) || !q.next() ||
                q.value(0).isNull())
                return notAnAccount + QStringLiteral("it has no data version");
        }
        QStringList listed;
        {
            QSqlQuery q(copy);
            if (!q.exec(QStringLiteral("SELECT TableName FROM XTTables")))
                return notAnAccount + QStringLiteral("its table list cannot be read");
            while (q.next())
                listed << q.value(0).toString().trimmed();
        }
        // The backup is measured against its own table list: if XTTables names ten tables and one
        // of them is absent, the restore is refused with that name. Blank entries are skipped.
        for (const QString& table : listed)
            if (!table.isEmpty() && !hasTable(table))
                return notAnAccount + QStringLiteral("the table %1 is missing").arg(table);
        return QString();
    };
}

bool RestoreDatabase(Connection& c, const QString& backupFile, const QString& database,
                     const QString& folder) {
    Q_UNUSED(folder);
    const QString why = CheckIdentifierName(database);
    if (!why.isEmpty()) {
        ShowError(restoreFailure(QStringLiteral("【%1】: %2").arg(database, why)));
        return false;
    }
    if (!QFileInfo::exists(backupFile)) {
        ShowError(restoreFailure(TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + backupFile +
                                 QStringLiteral("】") + TranslateText(QStringLiteral("不存在。"))));
        return false;
    }
    // A connection that stands on the database to be replaced has to let go of it for the restore
    // and is opened again afterwards; a connection on another database stays open throughout.
    const bool reopen = sameDatabase(c, database);
    // Closing the connection would lose the uncommitted work of an open transaction, so the
    // restore is refused before anything is touched.
    if (reopen && c.transactionDepth() > 0) {
        ShowError(
            restoreFailure(QStringLiteral("the connection on %1 is inside a transaction").arg(database)));
        return false;
    }
    // Copied before the close, so that reopening does not depend on what a closed connection still
    // remembers.
    const QString server = c.server(), user = c.user(), password = c.password(), current = c.database();
    if (reopen) c.close();

    AdminResult r = c.isSQLite()
                        ? SQLiteRestore(backupFile, SQLiteFileFor(database), AccountRestoreCheck())
                        : PgRestore(PgServerOf(c), backupFile, NormalizeDatabaseName(database), AccountRestoreCheck());
    if (reopen) {
        QString error;
        // The open stands first in the condition so that it also runs after a failed restore and
        // the caller gets the connection back. Its error is reported only if the restore itself
        // succeeded; otherwise the restore's own reason is kept.
        if (!c.open(server, user, password, current, &error) && r.ok())
            r = AdminResult::fail(AdminFailure::Failed, error);
    }
    if (!r.ok()) {
        ShowError(restoreFailure(failureText(r)));
        return false;
    }
    return true;
}

// Empty on PostgreSQL, where the server manages its files itself.
QString GetSQLDataFolder(const Connection& c) {
    return c.isSQLite() ? DataFolder() + "/" : QString();
}

QString GetSQLDataFolder() {
    return GetSQLDataFolder(MainConnection());
}

// True means that no other user was found on the database, either from the start or after their
// sessions were ended. False means that the user declined, a session could not be ended, or some
// were still there when the waiting ran out.
bool KillDatabaseUsers(Connection& c, const QString& database) {
    RequireSafeDatabaseName(database);
    if (c.isSQLite()) {
        // No server sessions to end: another holder of the file makes a restore impossible.
        return !SQLiteFileInUse(SQLiteFileFor(database), connectionNameOf(c));
    }
    const QString name = NormalizeDatabaseName(database);
    QList<qlonglong> sessions;
    {
        // The connection's own session is excluded, as it would otherwise end itself. The numbers
        // are read into a list first, so no query stays open while the question is on screen.
        QSqlQuery q = c.query(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? "
                                             "AND pid <> pg_backend_pid()"),
                              {name});
        while (q.next())
            sessions << q.value(0).toLongLong();
    }
    if (sessions.isEmpty()) return true;
    if (!AskYesNo(TranslateText(
            QStringLiteral("有其他用户正在使用该帐套，要还原数据库必须断开，连接确实要断开吗？"))))
        return false;
    for (qlonglong pid : sessions) {
        QString error;
        // A session that has ended in the meantime does not stop the loop: PostgreSQL answers
        // false with a warning for an unknown pid, not with an error.
        if (!c.tryExec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}, &error)) {
            ShowError(AccountInUseText() + kBreak +
                          QStringLiteral("The database user %1 has no right to end other sessions "
                                         "(it needs the role pg_signal_backend or to be a superuser).")
                              .arg(PgServerOf(c).user),
                      error);
            return false;
        }
    }
    // Ending a session is asynchronous: wait until they are gone.
    for (int i = 0; i < 100; ++i) {
        // Asked up to 100 times with a pause of 50 ms, so the wait lasts about five seconds plus
        // the time of the queries.
        if (!c.exists(QStringLiteral(
                          "SELECT 1 FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"),
                      {name}))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Finds tables and views alike, ignoring case.
bool ObjectExists(Connection& c, const QString& database, const QString& name) {
    const QString sql =
        c.isSQLite()
            ? QStringLiteral(
                  "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)")
            : QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(?)");
    // An empty database name means the one the connection is on. A PostgreSQL session cannot query
    // another database, and each SQLite account is a separate file, so any other name needs the
    // second connection opened below with the same login.
    if (database.trimmed().isEmpty() || sameDatabase(c, database)) return c.exists(sql, {name});
    RequireSafeDatabaseName(database);
    Connection other;
    QString error;
    if (!other.open(c.server(), c.user(), c.password(), database, &error)) throw DbError(error);
    return other.exists(sql, {name});
}

// All batches share one transaction: if the third of five fails, the exception passes the commit
// by and the first two are rolled back as well.
void RunSQLScriptText(Connection& c, const QString& script) {
    TransactionGuard tx(c);
    runScriptBatches(c, script);
    tx.commit();
}

bool RunSQLScriptFile(Connection& c, const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        ShowError(TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + path + QStringLiteral("】") +
                  TranslateText(QStringLiteral("不存在。")));
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    file.close();
    try {
        RunSQLScriptText(c, script);
    } catch (const DbError& e) {
        // The rollback has undone the script's tables, but the cache may have picked up their
        // columns while it ran.
        c.clearColumnCache();
        ShowError(TranslateText(QStringLiteral("执行SQL脚本文件错误！")) + kBreak + e.message());
        return false;
    }
    return true;
}

void CopyAccountData(Connection& source, Connection& destination) {
    // The source's table list, lowest level first.
    QStringList listed;
    {
        // The level order puts parents before children, which the inserts below follow and the
        // deletes reverse. A NULL in SysDefault counts as 0, so such a table is copied too.
        QSqlQuery q =
            source.query(QStringLiteral("SELECT TableName FROM XTTables WHERE TLevel BETWEEN -3 AND 8 "
                                        "AND COALESCE(SysDefault, 0) = 0 ORDER BY TLevel, TableName"));
        while (q.next()) {
            const QString table = q.value(0).toString().trimmed();
            requireSafeTable(table);
            // XTUpgrade holds the data version that GetDataVersion reads; the destination keeps
            // its own entry.
            if (table.compare(QLatin1String("XTUpgrade"), Qt::CaseInsensitive) != 0) listed << table;
        }
    }
    // Encloses the guards that copyWholeTable and MergeReportTemplates open for themselves, so
    // that a failure in a late table can undo the deletes as well.
    TransactionGuard tx(destination);
    // Empty what is copied, children before parents, so no row of the
    // destination collides with a copied one; then the fixed list.
    for (auto it = listed.crbegin(); it != listed.crend(); ++it)
        if (destination.hasTable(*it)) destination.exec(QStringLiteral("DELETE FROM %1").arg(*it)).finish();
    // These tables are emptied whether or not the source lists them; one that stands in both lists
    // is just emptied twice.
    for (const char* table : kAccountCopyEmptied)
        destination.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))).finish();
    for (const QString& table : listed)
        copyWholeTable(source, destination, table);
    MergeReportTemplates(source, destination);
    tx.commit();
}

// Adds the source's templates to those of the destination without changing or deleting a row
// already there. Names, numbers and the default flag are compared within one module, first against
// what the destination has and then also against the rows added during the run.
void MergeReportTemplates(Connection& source, Connection& destination) {
    const QString table = QStringLiteral("XTReport");
    if (!destination.hasTable(table)) return;
    const QStringList columns = commonColumns(source, destination, table);
    auto indexOf = [&](const char* name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const int moduleAt = indexOf("ModuleNo"), numberAt = indexOf("ReportNo"), nameAt = indexOf("ReportName"),
              defaultAt = indexOf("IsDefault");
    // These three columns identify a template, so the merge cannot work without them. IsDefault
    // may be missing; then no template is treated as a default.
    if (moduleAt < 0 || numberAt < 0 || nameAt < 0)
        throw DbError(QStringLiteral("XTReport lacks ModuleNo, ReportNo or ReportName"));

    // What the destination has, per module.
    QHash<QString, QSet<QString>> names, numbers;
    QSet<QString> withDefault;
    {
        const bool hasDefault = defaultAt >= 0;
        QSqlQuery q =
            destination.query(QStringLiteral("SELECT ModuleNo, ReportNo, ReportName%1 FROM XTReport")
                                  .arg(hasDefault ? QStringLiteral(", IsDefault") : QString()));
        while (q.next()) {
            const QString module = q.value(0).toString();
            numbers[module].insert(q.value(1).toString());
            names[module].insert(q.value(2).toString());
            if (hasDefault && q.value(3).toInt() == 1) withDefault.insert(module);
        }
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert = destination.prepare(
        QStringLiteral("INSERT INTO XTReport(%1) VALUES(%2)").arg(columns.join(','), marks.join(',')));
    // The fixed order makes the outcome repeatable, since an earlier row can take the number or
    // the default place that a later one wants.
    QSqlQuery rows = source.query(
        QStringLiteral("SELECT %1 FROM XTReport ORDER BY ModuleNo, ReportNo").arg(columns.join(',')));
    // After the statements: a failure rolls back before they are freed.
    TransactionGuard tx(destination);
    while (rows.next()) {
        const QString module = rows.value(moduleAt).toString();
        const QString name = rows.value(nameAt).toString();
        bool isDefault = defaultAt >= 0 && rows.value(defaultAt).toInt() == 1;
        // A system template stands under its own flag: where the destination
        // has none, it comes whatever the operators' templates are called
        // (theirs stay as they are). Any other template of a name the
        // destination has is the destination's own.
        const bool systemWanted = isDefault && !withDefault.contains(module);
        // Say the destination has template A under 001 in a module without a default, and the
        // source brings a default A, also 001. It is wanted despite the name, gets 002 and becomes
        // the default. An ordinary A following it is skipped, because the name is there.
        if (!systemWanted && names[module].contains(name)) continue;
        QString number = rows.value(numberAt).toString();
        if (numbers[module].contains(number)) number = nextReportNo(numbers[module], number);
        // A default template with a new name still comes over, but as an ordinary one if the
        // module already has its default.
        if (isDefault && withDefault.contains(module))
            isDefault = false; // one default template per module: the destination's
        for (int i = 0; i < columns.size(); ++i) {
            // Only the number and the default flag may differ from the source row; the other
            // shared columns pass through as read. A missing IsDefault has position -1, which no
            // column index equals.
            QVariant v = rows.value(i);
            if (i == numberAt)
                v = number;
            else if (i == defaultAt)
                v = isDefault ? 1 : 0;
            insert.bindValue(i, Connection::toBindable(v));
        }
        destination.execPrepared(insert);
        // Recorded at once, so that the next source rows are compared with this one too.
        names[module].insert(name);
        numbers[module].insert(number);
        if (isDefault) withDefault.insert(module);
    }
    tx.commit();
}

bool ProbeConnection(Connection& c) {
    if (!c.isOpen()) return false;
    try {
        // The condition matches no row; what counts is that the statement reaches the server and
        // comes back. A connection can still be marked open after the server has dropped it, which
        // isOpen alone would not show.
        c.query(QStringLiteral("Select UserNo From JBUser Where 1<>1")).finish();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool AttachDatabase(Connection& c, const QString& dataFile, const QString& logFile, const QString& database) {
    Q_UNUSED(logFile);
    if (c.isPostgres()) {
        ShowError(attachFailure(
            QStringLiteral("A PostgreSQL server keeps no database files that could be attached; "
                           "restore a backup of the account instead.")));
        return false;
    }
    const QString why = CheckIdentifierName(database);
    if (!why.isEmpty()) {
        ShowError(attachFailure(QStringLiteral("【%1】: %2").arg(database, why)));
        return false;
    }
    const QString target = SQLiteFileFor(database);
    if (QFileInfo::exists(target)) {
        ShowError(attachFailure(QStringLiteral("a database named %1 already exists").arg(database)));
        return false;
    }
    // The copy is made beside the target under another name, so an unfinished or damaged file does
    // not appear as an account. The line below clears what an interrupted attempt may have left.
    const QString copy = target + ".attaching";
    QFile::remove(copy);
    // Through the engine: a file in use keeps part of its data in its write-ahead log.
    if (!SQLiteCopyFile(dataFile, copy)) return false;
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const AdminResult checked = SQLiteCheckFile(copy);
    // The copy takes the account's name only after it has passed the check. QFile::rename does not
    // overwrite, so it fails if the target has appeared since the test above.
    if (!checked.ok() || !QFile::rename(copy, target)) {
        QFile::remove(copy);
        ShowError(
            attachFailure(checked.ok() ? QStringLiteral("cannot create %1").arg(target) : checked.message));
        return false;
    }
    Connection probe;
    QString error;
    // The last test opens the new account with the connection's own login. If that fails the file
    // is removed again, or the next attempt would stop at the message that the database already
    // exists.
    if (!probe.open(c.server(), c.user(), c.password(), database, &error)) {
        QFile::remove(target);
        ShowError(attachFailure(error));
        return false;
    }
    return true;
}

QString GetDataVersion(Connection& c) {
    // MAX over an empty XTUpgrade yields NULL, which is returned as an empty text. The value goes
    // through Decimal rather than a floating-point number to become text.
    const QVariant v = c.scalar(QStringLiteral("Select Max(CurrVersion) As CurrVersion From XTUpgrade"));
    if (v.isNull() || !v.isValid()) return QString();
    return Decimal::fromVariant(v).toString();
}
