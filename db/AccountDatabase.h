#pragma once
// Creating, filling, cloning and dropping databases on either engine.
//
// An account database is created empty, filled from the template scripts in
// one transaction, and only then registered by the caller; a failure drops it
// again. CREATE/DROP DATABASE run outside any transaction (PostgreSQL refuses
// them inside one). Database names are checked against a strict pattern before
// they reach a statement.

#include "core/DbAdmin.h" // RequireSafeDatabaseName, DatabaseExists, DropDatabaseNamed
#include "core/db/Connection.h"

#include <QStringList>

// Creates an empty database; throws DbError (also when it already exists).
void CreateEmptyDatabase(Connection& server, const QString& name);
// Creates `name` as a copy of `templateName` (a file copy on SQLite, CREATE
// DATABASE ... TEMPLATE on PostgreSQL; the template must have no other sessions).
void CloneDatabase(Connection& server, const QString& templateName, const QString& name);

// The template's scripts in the order they run: schema, default rows,
// dictionary; then a newcomer's shop (a store, an unclaimed shop and its
// cashier for a first till) when asked, and the demonstration rows, which
// include that shop, for a demonstration account.
QStringList AccountScriptResources(bool demo = false, bool newcomerShop = false);
// Runs a script text statement by statement on the connection (no transaction of its own).
void RunScriptText(Connection& c, const QString& script);
// Reads a script compiled in as a resource (":/db/...").
QString ReadScriptResource(const QString& resource);

// Fills an empty database with the account template in one transaction.
void FillAccountDatabase(Connection& account, bool demo = false, bool newcomerShop = false);
// The newcomer's demonstration stock: the opening-stock document its script
// writes, dated today and approved by the document's own posting. Run once
// after the newcomer's scripts (FillAccountDatabase does), inside the
// caller's transaction.
void PostNewcomerOpeningStock(Connection& account);
// Creates `name`, fills it, and drops it again when filling fails. The
// database carries the mark of an unfinished build from its creation on; it
// is marked complete at the end unless the caller has further steps of its
// own (then the caller marks it complete when they are done).
void CreateAccountDatabase(Connection& server, const QString& name, bool demo = false,
                           bool leaveUnfinished = false, bool newcomerShop = false);

// The mark of a database this program is still building (an account being
// created, a restore's copy): a file beside the embedded engine's database,
// the database's comment on PostgreSQL. A crash leaves the mark, and the next
// attempt knows the database for its own unfinished work.
void MarkDatabaseUnfinished(Connection& server, const QString& name);
void MarkDatabaseComplete(Connection& server, const QString& name);
bool IsMarkedUnfinished(Connection& server, const QString& name);

// What an existing database that no account row names is: this program's
// unfinished build, empty (no table at all), an account of this program (its
// version row in XTUpgrade), or something else.
enum class LeftoverDatabase { Unfinished, Empty, Account, Foreign };
LeftoverDatabase ClassifyLeftoverDatabase(Connection& server, const QString& name);
// True for the two kinds that may be dropped to free the name.
inline bool MayDropLeftover(LeftoverDatabase kind) {
    return kind == LeftoverDatabase::Unfinished || kind == LeftoverDatabase::Empty;
}
// The clear text for a database of that name left alone ("... was left as it is").
QString LeftoverDatabaseText(const QString& name, LeftoverDatabase kind);

// The directory database's tables (AccountInfo): the script that the start-up
// runs when MSDB has no AccountInfo table yet.
QString MsdbScriptResource();
void CreateMsdbTables(Connection& msdb);
// Makes sure the directory database exists (PostgreSQL: CREATE DATABASE when missing).
void EnsureMsdbDatabase(Connection& server);

// The data version this program's template creates (the largest XTUpgrade row).
QString ProgramDataVersion();
