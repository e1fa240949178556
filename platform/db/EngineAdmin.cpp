/*
 * Backs up, checks and restores whole databases, for SQLite through files and for PostgreSQL
 * through its client programs and administration statements. Both engines follow one pattern: the
 * result is built under a temporary name, checked, and only then renamed to its final name, so a
 * failure before that leaves the old data in place. ScopedDb provides short-lived connections for
 * this work, and runTool starts the client programs. A restore first identifies the backup by its
 * leading bytes, lets the caller's verifier look into the finished copy, and refuses to replace a
 * database that others are using.
 */
#include "platform/db/EngineAdmin.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
QAtomicInt g_adminCounter;

// The hook lives in a function-local static, so it exists from the first call on. It starts empty,
// and adminStep then does nothing.
AdminStepHook& stepHook() {
    static AdminStepHook hook;
    return hook;
}
void adminStep(const QString& step) {
    if (stepHook()) stepHook()(step);
}

// The comment that marks a database this program is still building.
const QString kUnfinishedComment = QStringLiteral("tessaly:unfinished");

// Process number plus a running counter, for example 4711_0 and then 4711_1. Connection names and
// temporary PostgreSQL databases both rely on it for not colliding.
QString uniqueTag() {
    return QStringLiteral("%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(g_adminCounter.fetchAndAddRelaxed(1));
}

QString sqlErrorText(const QSqlError& e) {
    // The database's own message is preferred; the general text serves for failures where the
    // engine gave none.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// A Qt connection of its own, closed and removed when the scope ends. Queries
// are made through run()/first() so none outlives the connection.
class ScopedDb {
  public:
    // SQLiteFileInUse recognises these connections by the name's prefix and skips them, so the two
    // must change together.
    explicit ScopedDb(const QString& driver) : m_name(QStringLiteral("tessaly_admin_") + uniqueTag()) {
        QSqlDatabase::addDatabase(driver, m_name);
    }
    // The inner block ends the handle d before removeDatabase, because Qt complains about a
    // connection that is removed while a QSqlDatabase copy of it still exists.
    ~ScopedDb() {
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            if (d.isOpen()) d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedDb(const ScopedDb&) = delete;
    ScopedDb& operator=(const ScopedDb&) = delete;

    // The false keeps Qt from opening the connection as a side effect of the lookup; opening is
    // left to open(), which reports the error.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool open(QString* error) {
        QSqlDatabase d = db();
        if (d.open()) return true;
        if (error) *error = sqlErrorText(d.lastError());
        return false;
    }
    // Statements without values are executed directly instead of being prepared, which suits
    // commands such as BEGIN or CREATE DATABASE. With values, a failed prepare skips both binding
    // and execution. The error text is written only on failure, so an earlier text stays in the
    // caller's variable after a success.
    bool run(const QString& sql, const QVariantList& values = {}, QString* error = nullptr) {
        QSqlQuery q(db());
        bool ok;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (int i = 0; ok && i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = ok && q.exec();
        }
        if (!ok && error) *error = sqlErrorText(q.lastError());
        return ok;
    }
    // Gives the first column of the first row. An invalid QVariant means either no row or a
    // failure, and only a failure writes the error text; PgRestore uses isValid() on the result to
    // see whether a row exists.
    QVariant first(const QString& sql, const QVariantList& values = {}, QString* error = nullptr) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ok = ok && q.exec();
        if (!ok) {
            if (error) *error = sqlErrorText(q.lastError());
            return QVariant();
        }
        return q.next() ? q.value(0) : QVariant();
    }

  private:
    QString m_name;
};

// Replaces `to` by `from` in one step (both in the same folder).
bool replaceFile(const QString& from, const QString& to) {
    // The C function is used because it replaces an existing target in one step, which
    // QFile::rename refuses to do.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Takes the side files along, since a journal or log left behind could be applied to the next
// database created under the same name.
void removeSQLiteFile(const QString& file) {
    QFile::remove(file);
    QFile::remove(file + "-journal");
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
}

QString canonical(const QString& file) {
    // A missing file has no canonical path, so the absolute one stands in. Resolving links lets
    // two spellings of one file compare equal.
    const QString c = QFileInfo(file).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(file).absoluteFilePath() : c;
}

// Opens an embedded database file that must exist (opening creates missing files).
bool openSQLite(ScopedDb& s, const QString& file, const QString& options, QString* error) {
    if (!QFileInfo::exists(file)) {
        if (error) *error = QStringLiteral("the file %1 does not exist").arg(file);
        return false;
    }
    // The handle d shares its connection with the ones db() returns later, so these settings are
    // in effect when s.open() runs.
    QSqlDatabase d = s.db();
    d.setDatabaseName(file);
    d.setConnectOptions(options);
    return s.open(error);
}

// Takes the exclusive lock on a database file with a short wait; true when
// nobody else holds any lock on it.
bool takeExclusiveLock(ScopedDb& s, const QString& file, int waitMs, QString* error) {
    if (!openSQLite(s, file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(waitMs), error)) return false;
    // On success the transaction stays open, and with it the lock, until the caller rolls back or
    // the connection closes.
    return s.run(QStringLiteral("BEGIN EXCLUSIVE"), {}, error);
}

// Compares the link targets under /proc with the path, which must therefore already be canonical.
// Processes whose handles this user may not list look as if they had nothing open, so false does
// not prove the file free; SQLiteFileInUse adds a lock test for that reason.
bool fileOpenInOtherProcess(const QString& path, QString* who) {
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // Process folders are named by number; the digit test leaves out the other entries of
        // /proc.
        if (pid == own || pid.isEmpty() || !pid.at(0).isDigit()) continue;
        QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid),
                        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString target = QFile::symLinkTarget(it.next());
            if (target == path) {
                if (who) *who = QStringLiteral("process %1 has the file open").arg(pid);
                return true;
            }
        }
    }
    return false;
}

QProcessEnvironment pgEnvironment(const PgServer& s) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment rather than among the arguments, where process
    // listings would show it. Without one, whatever the environment already holds stays in force.
    if (!s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("53"));
    return env;
}

QStringList pgConnectionArgs(const PgServer& s) {
    QStringList a;
    // With no host given the option is left out and the client library picks its default
    // connection.
    if (!s.host.isEmpty()) a << QStringLiteral("--host") << s.host;
    a << QStringLiteral("--port") << QString::number(s.port);
    a << QStringLiteral("--username") << (s.user.isEmpty() ? QStringLiteral("postgres") : s.user);
    // Keeps the tool from prompting: nobody could answer, and runTool waits without a time limit.
    // A server that demands a missing password makes the tool fail instead.
    a << QStringLiteral("--no-password");
    return a;
}

// Runs a client program to its end (no time-out, like every administration
// statement); false with its error output in *error.
bool runTool(const QString& tool, const QStringList& args, const PgServer& s, QString* error) {
    // Unlike in ScopedDb's methods, the error pointer is written without a test here, so callers
    // must pass a string.
    const QString program = PgToolPath(tool);
    if (program.isEmpty()) {
        *error = QStringLiteral("%1 was not found; the PostgreSQL client programs (postgresql-client) "
                                "must be installed")
                     .arg(tool);
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(pgEnvironment(s));
    StartBoundToThisProgram(p, program, args);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("%1 could not be started: %2").arg(tool, p.errorString());
        return false;
    }
    adminStep(QStringLiteral("tool:started"));
    // Closing the input gives a tool that reads it an end of file instead of an endless wait.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // A crash and a non-zero exit code both count as failure. When the tool wrote nothing to its
    // error output, the text names the code, as in "pg_dump ended with code 1".
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString text = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (text.isEmpty()) text = QStringLiteral("%1 ended with code %2").arg(tool).arg(p.exitCode());
        *error = text;
        return false;
    }
    return true;
}

bool openDatabase(ScopedDb& s, const PgServer& server, const QString& database, QString* error) {
    QSqlDatabase d = s.db();
    d.setHostName(server.host);
    d.setPort(server.port);
    d.setUserName(server.user.isEmpty() ? QStringLiteral("postgres") : server.user);
    d.setPassword(server.password);
    d.setDatabaseName(database);
    d.setConnectOptions(QStringLiteral("connect_timeout=53"));
    return s.open(error);
}

// PostgreSQL neither drops nor renames the database a session is connected to, so administration
// runs from the postgres database.
bool openMaintenance(ScopedDb& s, const PgServer& server, QString* error) {
    return openDatabase(s, server, QStringLiteral("postgres"), error);
}

// Drops the restore copies whose restore ended without finishing (a crash):
// marked unfinished, and their owner's session lock is free because that
// session is gone. A restore still running holds its lock and is left alone.
void dropAbandonedRestores(ScopedDb& admin) {
    // The names are gathered first so that the query is finished before the DROP statements run on
    // the same connection.
    QStringList abandoned;
    {
        QSqlQuery q(admin.db());
        // The underscores are escaped because a bare one matches any character in LIKE. The
        // pattern has to fit the names PgRestore makes, and the comment has to be the one it sets.
        q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'tess\\_restore\\_%' "
                                 "AND shobj_description(oid, 'pg_database') = ?"));
        q.bindValue(0, kUnfinishedComment);
        if (q.exec())
            while (q.next())
                abandoned << q.value(0).toString();
    }
    for (const QString& name : abandoned) {
        // A database name cannot be bound as a value, so it is pasted into the DROP statement and
        // must pass this check first.
        if (!IsSafeIdentifier(name)) continue;
        // The try form returns false at once while another session holds the lock, so a running
        // restore causes no wait here.
        if (!admin.first(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?))"), {name}).toBool()) continue;
        admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        // A session-level lock outlasts its statement, and this connection stays open for the
        // whole restore, so the lock is given back by hand.
        admin.run(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
    }
}

QString engineName(Engine e) {
    return e == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}
// What a database file's header says of the file: sound (its page count times
// its page size is the file's length, and the header's count is current),
// damaged (the count is current but the length differs), or unknown (the
// header does not vouch for the count, as with files of old writers).
enum class HeaderVerdict { Sound, Damaged, Unknown };

// Only the first 100 bytes and the file's length are looked at. Sound means the length fits, not
// that the pages are intact; the restore runs the engine's page check on its copy afterwards.
HeaderVerdict checkSQLiteHeader(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return HeaderVerdict::Unknown;
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3"))) return HeaderVerdict::Unknown;
    // Reads four bytes, highest first: 00 00 01 02 gives 258. Each char passes through quint8
    // because a signed one above 0x7F would otherwise spread its sign over the higher bits.
    const auto be32 = [&h](int at) {
        return (quint32(quint8(h[at])) << 24) | (quint32(quint8(h[at + 1])) << 16) |
               (quint32(quint8(h[at + 2])) << 8) | quint32(quint8(h[at + 3]));
    };
    quint32 pageSize = (quint32(quint8(h[16])) << 8) | quint32(quint8(h[17]));
    // The two-byte field cannot hold 65536, so the format stores 1 for it. Bytes 10 00 give the
    // common 4096 directly.
    if (pageSize == 1) pageSize = 65536;
    const quint32 pages = be32(28);
    // The page count is relied on only when the two counters agree. A writer that does not
    // maintain the count leaves them different, and its file must not be called damaged on that
    // basis.
    if (pageSize < 512 || pages == 0 || be32(24) != be32(92)) return HeaderVerdict::Unknown;
    // A backup with a write-ahead log beside it may hold pages the file lacks.
    if (QFileInfo::exists(file + QStringLiteral("-wal"))) return HeaderVerdict::Unknown;
    // With 4096-byte pages and a count of 25 the file must be 102400 bytes long. The product is
    // taken in 64 bits because 65536 pages of 65536 bytes already exceed 32.
    return qint64(pageSize) * pages == f.size() ? HeaderVerdict::Sound : HeaderVerdict::Damaged;
}

} // namespace

// Replaces the previous hook; an empty one switches the step reports off.
void SetAdminStepHook(AdminStepHook hook) { stepHook() = std::move(hook); }

// Makes the kernel kill the child when this program dies, so no dump or restore runs on alone. The
// modifier runs in the child between fork and exec, where only simple system calls are permitted,
// and the parent's number is taken before the fork for the comparison. Linux ties the signal to
// the thread that started the child, so that thread must live until the child ends.
void StartBoundToThisProgram(QProcess& process, const QString& program, const QStringList& args) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent]() {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have died before the request took hold.
        if (::getppid() != parent) ::_exit(127);
    });
    process.start(program, args);
}

BackupFormat DetectBackupFormat(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return BackupFormat::Unknown;
    // Sixteen bytes cover both signatures, of 15 and 5 characters. A match tells the kind of file,
    // not that the rest of it is whole; a shorter or empty file comes out as Unknown.
    const QByteArray head = f.read(16);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3"))) return BackupFormat::SQLite;
    if (head.startsWith(QByteArrayLiteral("PGDMP"))) return BackupFormat::PostgreSQL;
    return BackupFormat::Unknown;
}

QString WrongEngineMessage(BackupFormat made, Engine target) {
    // Anything but SQLite is named PostgreSQL, so callers pass only a format they have recognised.
    const QString maker =
        made == BackupFormat::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    return QStringLiteral("this backup was made by %1 and can only be restored on %1, not on %2")
        .arg(maker, engineName(target));
}

// --- Embedded engine -------------------------------------------------------

AdminResult SQLiteBackup(const QString& databaseFile, const QString& backupFile) {
    if (backupFile.trimmed().isEmpty())
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("no backup file was given"));
    // The copy grows beside the backup file, which keeps the final rename within one folder and
    // leaves an earlier backup untouched if this one fails. A leftover part file is removed first
    // because VACUUM INTO refuses a target with content.
    const QString part = backupFile + ".part";
    QFile::remove(part);
    QString error;
    {
        // The engine writes a consistent copy that includes what still sits in a write-ahead log,
        // which a plain file copy would miss. The block closes the connection before the rename.
        ScopedDb s(QStringLiteral("QSQLITE"));
        if (!openSQLite(s, databaseFile, QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"), &error) ||
            !s.run(QStringLiteral("VACUUM INTO ?"), {part}, &error)) {
            QFile::remove(part);
            return AdminResult::fail(AdminFailure::Failed, error);
        }
    }
    if (!replaceFile(part, backupFile)) {
        QFile::remove(part);
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("cannot write %1").arg(backupFile));
    }
    return AdminResult::success();
}

// An SQLite file goes through the engine and replaces an existing target. Anything else is copied
// byte for byte, and QFile::copy returns false when the target already exists.
bool SQLiteCopyFile(const QString& from, const QString& to) {
    if (DetectBackupFormat(from) == BackupFormat::SQLite) return SQLiteBackup(from, to).ok();
    return QFile::copy(from, to);
}

// Asks in three stages: this program's Qt connections, open handles of other processes, then a
// trial lock. A missing file is not in use. The answer holds only for the moment, so SQLiteRestore
// takes a lock of its own afterwards.
bool SQLiteFileInUse(const QString& databaseFile, const QString& exceptConnection, QString* who) {
    if (!QFileInfo::exists(databaseFile)) return false;
    const QString path = canonical(databaseFile);
    // Other connections of this program: after a swap they would go on with the old file.
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& name : names) {
        // The excepted connection is one the caller accounts for itself; the administration
        // connections belong to the code here and are passed over.
        if (name == exceptConnection || name.startsWith(QLatin1String("tessaly_admin_"))) continue;
        const QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen() && d.driverName() == QLatin1String("QSQLITE") && canonical(d.databaseName()) == path) {
            if (who) *who = QStringLiteral("the connection %1 of this program is open on the file").arg(name);
            return true;
        }
    }
    if (fileOpenInOtherProcess(path, who)) return true;
    // A process whose file handles we cannot see may still hold a lock.
    ScopedDb probe(QStringLiteral("QSQLITE"));
    QString error;
    // Waits up to 300 ms for the lock. Any failure, including one to open the file, counts as in
    // use, and its text becomes the reason.
    if (!takeExclusiveLock(probe, databaseFile, 300, &error)) {
        if (who) *who = error;
        return true;
    }
    probe.run(QStringLiteral("ROLLBACK"));
    return false;
}

AdminResult SQLiteCheckFile(const QString& file) {
    // Tested first because the engine would report a foreign file merely as an error, while
    // callers get NotABackup for it.
    if (DetectBackupFormat(file) != BackupFormat::SQLite)
        return AdminResult::fail(AdminFailure::NotABackup,
                                 QStringLiteral("%1 is not an SQLite database").arg(file));
    ScopedDb check(QStringLiteral("QSQLITE"));
    QString error;
    QString verdict;
    if (openSQLite(check, file, QStringLiteral("QSQLITE_OPEN_READONLY"), &error))
        verdict = check.first(QStringLiteral("PRAGMA integrity_check"), {}, &error).toString();
    // The engine answers a single "ok" or a list of problems, of which the first is reported. An
    // empty verdict means the check never ran, so the error from opening or querying is given
    // instead.
    if (verdict != QLatin1String("ok"))
        return AdminResult::fail(AdminFailure::Failed, verdict.isEmpty() ? error : verdict);
    return AdminResult::success();
}

// Works in three steps: a copy beside the database, checks on that copy, and the swap. Every
// failure path removes the copy and leaves the current database under its name, and a missing
// target is simply created.
AdminResult SQLiteRestore(const QString& backupFile, const QString& databaseFile, const RestoreVerifier& verify) {
    const BackupFormat format = DetectBackupFormat(backupFile);
    if (format == BackupFormat::PostgreSQL)
        return AdminResult::fail(AdminFailure::WrongEngine, WrongEngineMessage(format, Engine::SQLite));
    if (format != BackupFormat::SQLite)
        return AdminResult::fail(AdminFailure::NotABackup,
                                 QStringLiteral("%1 is not a database backup").arg(backupFile));

    // 1. A complete copy beside the database. A backup written by VACUUM INTO
    // is a plain, self-contained database file: copying it is as good as
    // rebuilding it and several times faster. Its header says how many pages
    // it has, so a file cut short or padded is refused at once; a file whose
    // header cannot vouch for its size is rebuilt through the engine.
    const QString fresh = databaseFile + ".restoring";
    // Both ways of making the copy refuse an existing target, so the remains of an interrupted
    // restore go first.
    removeSQLiteFile(fresh);
    QString error;
    const HeaderVerdict header = checkSQLiteHeader(backupFile);
    if (header == HeaderVerdict::Damaged)
        return AdminResult::fail(AdminFailure::Failed,
                                 QStringLiteral("the backup is damaged: %1 is not as long as its header says")
                                     .arg(backupFile));
    if (header == HeaderVerdict::Sound) {
        if (!QFile::copy(backupFile, fresh)) {
            removeSQLiteFile(fresh);
            return AdminResult::fail(AdminFailure::Failed, QStringLiteral("the backup cannot be read: %1")
                                                               .arg(backupFile));
        }
    } else {
        // Read-only, so the backup itself is not changed by the rebuild.
        ScopedDb src(QStringLiteral("QSQLITE"));
        if (!openSQLite(src, backupFile, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"),
                        &error) ||
            !src.run(QStringLiteral("VACUUM INTO ?"), {fresh}, &error)) {
            removeSQLiteFile(fresh);
            return AdminResult::fail(AdminFailure::Failed,
                                     QStringLiteral("the backup cannot be read: %1").arg(error));
        }
    }
    // QFile::copy carries over the backup's permissions; a read-only backup would otherwise become
    // a database that cannot be written.
    QFile(fresh).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // 2. The engine's own check of every page, then the caller's check of
    // what the copy holds. Nothing has been touched yet.
    QString refusal;
    AdminFailure refusalKind = AdminFailure::Failed;
    {
        ScopedDb check(QStringLiteral("QSQLITE"));
        if (!openSQLite(check, fresh, QString(), &error)) {
            refusal = QStringLiteral("the backup is damaged: %1").arg(error);
        } else {
            const QVariant verdict = check.first(QStringLiteral("PRAGMA quick_check"), {}, &error);
            if (verdict.toString() != QLatin1String("ok")) {
                refusal = QStringLiteral("the backup is damaged: %1")
                              .arg(verdict.isValid() ? verdict.toString() : error);
            } else if (verify) {
                // The verifier answers with an empty text to accept the copy. Its objection is
                // reported as NotABackup, while damage found by the engine stays Failed. The
                // connection closes with this block, before the copy is removed or renamed.
                refusal = verify(check.db());
                refusalKind = AdminFailure::NotABackup;
            }
        }
    }
    if (!refusal.isEmpty()) {
        removeSQLiteFile(fresh);
        return AdminResult::fail(refusalKind, refusal);
    }
    adminStep(QStringLiteral("restore:copied"));

    // 3. The swap, while nobody else has the old file.
    if (!QFileInfo::exists(databaseFile)) {
        // Whatever lies beside a missing file belongs to no database of ours.
        for (const char* beside : {"-journal", "-wal", "-shm"})
            QFile::remove(databaseFile + QLatin1String(beside));
        if (!replaceFile(fresh, databaseFile)) {
            removeSQLiteFile(fresh);
            return AdminResult::fail(AdminFailure::Failed,
                                     QStringLiteral("cannot create %1").arg(databaseFile));
        }
        return AdminResult::success();
    }
    QString who;
    // No connection is excepted, so the caller must have closed its own connection to this
    // database before restoring.
    if (SQLiteFileInUse(databaseFile, QString(), &who)) {
        removeSQLiteFile(fresh);
        return AdminResult::fail(AdminFailure::InUse, who);
    }
    ScopedDb lock(QStringLiteral("QSQLITE"));
    if (!openSQLite(lock, databaseFile, QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"), &error)) {
        removeSQLiteFile(fresh);
        return AdminResult::fail(AdminFailure::InUse, error);
    }
    // The old file's write-ahead log would be read against the new file after
    // the rename: fold it into the old file and leave WAL mode first, which
    // the engine allows only when no other connection is on the file.
    if (lock.first(QStringLiteral("PRAGMA journal_mode"), {}, &error).toString().toLower() ==
        QLatin1String("wal")) {
        const QString mode =
            lock.first(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, &error).toString().toLower();
        if (mode != QLatin1String("delete")) {
            removeSQLiteFile(fresh);
            return AdminResult::fail(AdminFailure::InUse,
                                     error.isEmpty() ? QStringLiteral("the database is in use") : error);
        }
    }
    // Held across the rename, so nobody can write to the old file in a moment when the change
    // would vanish with it.
    if (!lock.run(QStringLiteral("BEGIN EXCLUSIVE"), {}, &error)) {
        removeSQLiteFile(fresh);
        return AdminResult::fail(AdminFailure::InUse, error);
    }
    for (const char* beside : {"-wal", "-shm"})
        QFile::remove(databaseFile + QLatin1String(beside));
    // If the rename fails, the old file is still in place; the lock is released and only the copy
    // is discarded.
    if (!replaceFile(fresh, databaseFile)) {
        lock.run(QStringLiteral("ROLLBACK"));
        removeSQLiteFile(fresh);
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("cannot replace %1").arg(databaseFile));
    }
    // The lock belongs to the old file, which is gone now; it wrote nothing.
    lock.run(QStringLiteral("ROLLBACK"));
    return AdminResult::success();
}

// --- Server engine ---------------------------------------------------------

QString PgToolPath(const QString& tool) {
    // Searches the folder from the environment, then the versioned install folders, then the PATH.
    // A folder that lacks the tool does not end the search, and an empty result means it was found
    // nowhere, which runTool reports.
    const QString fromEnv = qEnvironmentVariable("TESSALY_PG_BIN");
    if (!fromEnv.isEmpty()) {
        const QString p = QDir(fromEnv).filePath(tool);
        if (QFileInfo(p).isExecutable()) return p;
    }
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest first, because pg_dump refuses a server newer than itself. Comparing numbers gives
    // 16, 14, 9.6; comparing texts would put 9.6 in front.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versions) {
        const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, tool);
        if (QFileInfo(p).isExecutable()) return p;
    }
    return QStandardPaths::findExecutable(tool);
}

AdminResult PgBackup(const PgServer& server, const QString& database, const QString& backupFile) {
    if (!IsSafeIdentifier(database))
        return AdminResult::fail(AdminFailure::BadName, CheckIdentifierName(database));
    if (backupFile.trimmed().isEmpty())
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("no backup file was given"));
    const QString part = backupFile + ".part";
    QFile::remove(part);
    // The custom format is the one pg_restore reads and the one whose signature DetectBackupFormat
    // knows.
    QStringList args{QStringLiteral("--format=custom")};
    // PostgreSQL folds unquoted names to lower case in statements but takes this argument
    // literally, so the name is folded here.
    args << pgConnectionArgs(server) << QStringLiteral("--file") << part << QStringLiteral("--dbname")
         << database.toLower();
    QString error;
    if (!runTool(QStringLiteral("pg_dump"), args, server, &error)) {
        QFile::remove(part);
        return AdminResult::fail(AdminFailure::Failed, error);
    }
    // The rename runs only if the finished file carries the right signature, so a dump that ended
    // normally without producing one never replaces an earlier backup.
    if (DetectBackupFormat(part) != BackupFormat::PostgreSQL || !replaceFile(part, backupFile)) {
        QFile::remove(part);
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("cannot write %1").arg(backupFile));
    }
    return AdminResult::success();
}

// Restores into a new database, lets the verifier look at it, then renames it into place. Up to
// the swap the target stays untouched, and the failures after creation drop the new database.
AdminResult PgRestore(const PgServer& server, const QString& backupFile, const QString& database,
                      const RestoreVerifier& verify) {
    const BackupFormat format = DetectBackupFormat(backupFile);
    if (format == BackupFormat::SQLite)
        return AdminResult::fail(AdminFailure::WrongEngine, WrongEngineMessage(format, Engine::PostgreSQL));
    if (format != BackupFormat::PostgreSQL)
        return AdminResult::fail(AdminFailure::NotABackup,
                                 QStringLiteral("%1 is not a database backup").arg(backupFile));
    if (!IsSafeIdentifier(database))
        return AdminResult::fail(AdminFailure::BadName, CheckIdentifierName(database));
    // The catalogue queries below compare the name as bound text, which is case-sensitive, while
    // the unquoted names in the statements are folded by the server.
    const QString target = database.toLower();

    ScopedDb admin(QStringLiteral("QPSQL"));
    QString error;
    if (!openMaintenance(admin, server, &error)) return AdminResult::fail(AdminFailure::Failed, error);
    dropAbandonedRestores(admin);

    // 1. Restore into a database of its own, marked as unfinished and held by
    // this session's lock for as long as the restore runs.
    const QString tag = uniqueTag();
    const QString fresh = QStringLiteral("tess_restore_") + tag;
    // The lock is taken before the database exists, so another program's clean-up never finds it
    // marked with its lock free. The template0 base permits UTF8 whatever encoding the server's
    // default template has.
    if (!admin.run(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {fresh}, &error) ||
        !admin.run(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(fresh), {},
                   &error))
        return AdminResult::fail(AdminFailure::Failed, error);
    // Passes no error pointer, so the text of the failure that led here is kept for the result.
    auto dropFresh = [&] { admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(fresh)); };
    if (!admin.run(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(fresh, kUnfinishedComment), {}, &error)) {
        dropFresh();
        return AdminResult::fail(AdminFailure::Failed, error);
    }
    QStringList args;
    // Owners and privileges are left out because the roles of the source server need not exist
    // here. The other two options stop at the first error and undo the whole load, so a partial
    // restore is never taken for a good one.
    args << pgConnectionArgs(server) << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--single-transaction")
         << QStringLiteral("--dbname") << fresh << backupFile;
    if (!runTool(QStringLiteral("pg_restore"), args, server, &error)) {
        dropFresh();
        return AdminResult::fail(AdminFailure::Failed, error);
    }
    // The caller's check of what the copy holds, before it replaces anything.
    if (verify) {
        QString refusal;
        {
            // This connection must be closed before the verdict is acted on: PostgreSQL neither
            // drops nor renames a database while another session is connected to it.
            ScopedDb copy(QStringLiteral("QPSQL"));
            if (!openDatabase(copy, server, fresh, &error))
                refusal = error;
            else
                refusal = verify(copy.db());
        }
        if (!refusal.isEmpty()) {
            dropFresh();
            return AdminResult::fail(AdminFailure::NotABackup, refusal);
        }
    }
    adminStep(QStringLiteral("restore:copied"));

    // 2. Swap it in by renaming: the renames and the cleared mark commit
    // together or not at all.
    const bool exists =
        admin.first(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {target}, &error)
            .isValid();
    // The mark stays with the database through the rename, so this statement uses the target's
    // name and must run after it.
    const QString clearMark = QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(target);
    if (!exists) {
        const bool renamed = admin.run(QStringLiteral("BEGIN")) &&
                             admin.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(fresh, target), {},
                                       &error) &&
                             admin.run(clearMark, {}, &error) && admin.run(QStringLiteral("COMMIT"), {}, &error);
        if (!renamed) {
            admin.run(QStringLiteral("ROLLBACK"));
            dropFresh();
            return AdminResult::fail(AdminFailure::Failed, error);
        }
        return AdminResult::success();
    }
    // Counted beforehand to give a clear message with the number; a session that arrives later is
    // still caught when the rename is refused.
    const int sessions = admin
                             .first(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? "
                                                   "AND pid <> pg_backend_pid()"),
                                    {target}, &error)
                             .toInt();
    if (sessions > 0) {
        dropFresh();
        return AdminResult::fail(AdminFailure::InUse,
                                 QStringLiteral("%1 other session(s) use the database").arg(sessions));
    }
    // Carries the same tag as the restored copy: tess_restore_4711_3 takes the place of what
    // becomes tess_replaced_4711_3.
    const QString replaced = QStringLiteral("tess_replaced_") + tag;
    // The old database has to move aside first to free its name. As everything is one transaction,
    // a failure in the second rename also undoes the first.
    const bool swapped =
        admin.run(QStringLiteral("BEGIN")) &&
        admin.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(target, replaced), {}, &error) &&
        admin.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(fresh, target), {}, &error) &&
        admin.run(clearMark, {}, &error) && admin.run(QStringLiteral("COMMIT"), {}, &error);
    if (!swapped) {
        // The rollback must come before the drop, because DROP DATABASE cannot run inside a
        // transaction and a failed one accepts no further statements.
        admin.run(QStringLiteral("ROLLBACK"));
        dropFresh();
        // Recognises a session that connected after the count, by the server's message or its code
        // for an object in use, so the caller hears InUse instead of a general failure.
        const bool inUse =
            error.contains(QLatin1String("other users")) || error.contains(QLatin1String("55006"));
        return AdminResult::fail(inUse ? AdminFailure::InUse : AdminFailure::Failed, error);
    }
    // Runs after the commit, when the restored database is already in place. A failure is
    // therefore reported as success with a note naming the database that remains.
    if (!admin.run(QStringLiteral("DROP DATABASE %1").arg(replaced), {}, &error))
        return {AdminFailure::None,
                QStringLiteral("the replaced database %1 is left behind: %2").arg(replaced, error)};
    return AdminResult::success();
}
