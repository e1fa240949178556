#pragma once
// Engine-level backup and restore of one database, and the test whether a
// database is in use.
//
// The embedded engine (SQLite): a backup is "VACUUM INTO" a new file, which is
// renamed over the backup path only when complete. A restore copies the backup
// into a new file next to the database, checks it, and swaps it in by a rename
// while holding an exclusive lock on the old file; a file that another
// connection or process holds open is refused as in use.
//
// The server engine (PostgreSQL): pg_dump -Fc and pg_restore run as processes,
// with the password in PGPASSWORD (never on the command line). A restore goes
// into a new database first; only when pg_restore has succeeded is the old
// database renamed away and the new one renamed into its place, in one
// transaction, and the old one dropped.
//
// A backup file says which engine made it: SQLite files begin with
// "SQLite format 3", pg_dump custom-format files with "PGDMP". A backup of the
// other engine is refused.
//
// Database names must already be safe identifiers (IsSafeIdentifier); paths
// are passed as bound values or process arguments, never pasted into SQL.

#include "platform/db/Dialect.h"

class QProcess;

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

enum class BackupFormat { Unknown, SQLite, PostgreSQL };

// Reads the first bytes of a file; Unknown for a missing or foreign file.
BackupFormat DetectBackupFormat(const QString& file);

enum class AdminFailure {
    None,
    InUse,       // another connection or process uses the database
    WrongEngine, // a backup made by the other engine
    NotABackup,  // not a backup file of either engine, or missing
    BadName,     // a database name that is not a safe identifier
    Failed       // anything else; the message says what
};

struct AdminResult {
    AdminFailure failure = AdminFailure::None;
    QString message;
    bool ok() const { return failure == AdminFailure::None; }
    static AdminResult success() { return {}; }
    static AdminResult fail(AdminFailure f, const QString& m) { return {f, m}; }
};

// The clear text for a backup of the wrong engine ("made by PostgreSQL ...").
QString WrongEngineMessage(BackupFormat made, Engine target);

// What a restore checks in its complete copy, on an open connection to that
// copy, before the copy replaces anything: empty when the copy may go in,
// else the reason it is refused. (The caller knows what an account is.)
using RestoreVerifier = std::function<QString(const QSqlDatabase& copy)>;

// Tests stop an administration routine at a named step by blocking or throwing
// from this hook: "restore:copied" (the restore's complete copy exists, nothing
// is swapped yet), "tool:started" (pg_dump or pg_restore runs).
using AdminStepHook = std::function<void(const QString& step)>;
void SetAdminStepHook(AdminStepHook hook);

// Starts a helper program so that it ends with this program, also when this
// program is killed (the child asks the kernel for SIGKILL at its parent's death).
void StartBoundToThisProgram(QProcess& process, const QString& program, const QStringList& args);

// --- Embedded engine -------------------------------------------------------

// Copies the database file into backupFile (replacing it only when complete).
AdminResult SQLiteBackup(const QString& databaseFile, const QString& backupFile);
// Copies a file that may be a live database: a database file through the
// engine (its write-ahead log included), any other file byte by byte (for the
// caller's check to refuse). False when nothing was written.
bool SQLiteCopyFile(const QString& from, const QString& to);
// Replaces (or creates) databaseFile from the backup; the old file stays
// untouched unless the new one is complete, passes the engine's own check
// (PRAGMA quick_check) and the verifier, and the old one is not in use. The
// old file's write-ahead log is folded in and removed before the swap, so no
// log of the old file is ever read against the new one.
AdminResult SQLiteRestore(const QString& backupFile, const QString& databaseFile,
                          const RestoreVerifier& verify = {});
// Opens the file read-only and runs the engine's integrity check.
AdminResult SQLiteCheckFile(const QString& file);
// True when the file is open in another connection of this process (except the
// Qt connection named exceptConnection), open in another process, or locked.
// *who says which.
bool SQLiteFileInUse(const QString& databaseFile, const QString& exceptConnection = QString(),
                     QString* who = nullptr);

// --- Server engine ---------------------------------------------------------

struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString password;
};

// The full path of a PostgreSQL client program (pg_dump, pg_restore): the
// folder $TESSALY_PG_BIN when set, else the newest /usr/lib/postgresql/*/bin,
// else the PATH; empty when not found.
QString PgToolPath(const QString& tool);

AdminResult PgBackup(const PgServer& server, const QString& database, const QString& backupFile);
// The restore goes into a database of its own, marked with the comment
// "tessaly:unfinished"; a copy that a crash left behind (marked, no session on
// it) is dropped by the next restore on the server.
AdminResult PgRestore(const PgServer& server, const QString& backupFile, const QString& database,
                      const RestoreVerifier& verify = {});
