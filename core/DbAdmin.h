#pragma once
// Database administration that the start-up, the account wizard, account
// creation, backup and restore, the upgrade and the carry-over share: drop,
// backup, restore, the data folder, ending other sessions, an object test,
// running a script file, copying an account's base data into another account,
// merging print templates, a connection probe, attaching a database file and
// the account's data version.
//
// Database names reach an administration statement only after
// RequireSafeDatabaseName; file paths travel as bound values or process
// arguments. Engine details (VACUUM INTO, pg_dump, pg_restore, the file swap)
// live in platform/db/EngineAdmin.

#include "core/db/Connection.h"
#include "platform/db/EngineAdmin.h"

#include <QString>

// The PostgreSQL server a connection is on, with its log-in, for the engine's
// client programs (pg_dump, pg_restore).
PgServer PgServerOf(const Connection& c);

// Throws DbError when the name is not a plain identifier of at most 63 bytes.
void RequireSafeDatabaseName(const QString& name);
// True when the database exists on the server of the connection (or, on the
// embedded engine, when its file exists in the data folder).
bool DatabaseExists(Connection& server, const QString& name);
// Drops a database with no further check (the connection must not be on it):
// the embedded engine's file goes with its journal, write-ahead log and the
// marks of an unfinished build. Throws DbError.
void DropDatabaseNamed(Connection& server, const QString& name);

// "可能有人正在使用该帐套。", translated: the refusal when an account is in use.
QString AccountInUseText();

// Drops the database. The connection must not be on it; an embedded database
// that another connection or process uses is refused. Errors throw DbError.
bool DropDatabase(Connection& c, const QString& database);

// Writes a backup of the database to the file (replacing an older backup only
// once the new one is complete). False on error, without a message; the reason
// goes to *error when given.
bool BackupDatabase(Connection& c, const QString& database, const QString& filePath,
                    QString* error = nullptr);

// What a restore requires of its copy before the copy replaces anything: an
// account of this program, i.e. its version row in XTUpgrade and the tables
// every account has, and every table its own XTTables lists.
RestoreVerifier AccountRestoreCheck();

// Restores a backup as the database. The backup goes into a new database (or
// file) first and replaces the old one only when complete, so a failure leaves
// the old account as it was; only a sound account (AccountRestoreCheck) goes
// in. When `c` is on that database it is closed for the
// swap and reopened afterwards. The folder is where the server engine keeps its
// files and is not used: the embedded engine keeps every database in the data
// folder, PostgreSQL places its files itself. False after an error message.
bool RestoreDatabase(Connection& c, const QString& backupFile, const QString& database,
                     const QString& folder);

// The embedded engine's data folder; empty for a PostgreSQL server, whose data
// folder is none of the program's business. The no-argument form asks the main
// connection.
QString GetSQLDataFolder(const Connection& c);
QString GetSQLDataFolder();

// Ends the other sessions on the database after the user agreed. PostgreSQL:
// lists them from pg_stat_activity and ends them with pg_terminate_backend.
// SQLite has no server sessions: when another connection or process holds the
// file it cannot be ended from here, and the result is false. False also when
// the user declined or a right is missing (with a message).
bool KillDatabaseUsers(Connection& c, const QString& database);

// True when a table or view of that name (any letter case) exists in the
// database, or in the connection's own database when `database` is empty.
bool ObjectExists(Connection& c, const QString& database, const QString& name);

// Runs a UTF-8 script file whose batches are separated by lines reading "GO"
// (any case, nothing else on the line). The whole script runs in one
// transaction (a savepoint inside the caller's), so a failure leaves nothing
// of it behind. False after an error message.
bool RunSQLScriptFile(Connection& c, const QString& path);
// The same for a script text; throws DbError (used by the upgrade's checks and tests).
void RunSQLScriptText(Connection& c, const QString& script);

// Replaces the destination account's base data with the source's, in one
// transaction on the destination: the tables listed in the source's XTTables
// (except system tables and XTUpgrade) are emptied from the highest level down
// and copied from the lowest level up, then the print templates are merged.
// Errors throw DbError and leave the destination unchanged.
void CopyAccountData(Connection& source, Connection& destination);

// Adds the source's print templates whose module and name the destination
// lacks, in one transaction; the destination's own templates stay as they are.
// A source's system template (IsDefault 1) of a module where the destination
// has none comes whatever the destination's templates are called, so an
// operator's template saved under the system template's name never keeps the
// system template out. A copied template whose number is taken gets the next
// free number.
void MergeReportTemplates(Connection& source, Connection& destination);

// True when the connection can still run a query on the account.
bool ProbeConnection(Connection& c);

// Embedded engine: copies the data file into the data folder as the database
// and checks that it opens (the log file is not used). PostgreSQL has no
// database files to attach and refuses with a message. False after a message,
// or without one when the file cannot be copied.
bool AttachDatabase(Connection& c, const QString& dataFile, const QString& logFile, const QString& database);

// The account's data version, Max(CurrVersion) of XTUpgrade, as text ("1",
// "3.5"); empty when the table has no row. Errors throw DbError.
QString GetDataVersion(Connection& c);
