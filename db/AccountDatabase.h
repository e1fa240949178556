#pragma once
// Creating, filling, cloning and dropping databases on either engine.
//
// An account database is created empty, filled from the template scripts in
// one transaction, and only then registered by the caller; a failure drops it
// again. CREATE/DROP DATABASE run outside any transaction (PostgreSQL refuses
// them inside one). Database names are checked against a strict pattern before
// they reach a statement.

#include "core/db/Connection.h"

#include <QStringList>

// Throws DbError when the name is not a plain identifier of at most 63 bytes.
void RequireSafeDatabaseName(const QString& name);

// True when the database exists on the server of the connection (or, on the
// embedded engine, when its file exists in the data folder).
bool DatabaseExists(Connection& server, const QString& name);
// Creates an empty database; throws DbError (also when it already exists).
void CreateEmptyDatabase(Connection& server, const QString& name);
// Drops a database; the connection must not be on it. Throws DbError.
void DropDatabaseNamed(Connection& server, const QString& name);
// Creates `name` as a copy of `templateName` (a file copy on SQLite, CREATE
// DATABASE ... TEMPLATE on PostgreSQL; the template must have no other sessions).
void CloneDatabase(Connection& server, const QString& templateName, const QString& name);

// The template's scripts in the order they run: schema, default rows, dictionary.
QStringList AccountScriptResources(bool demo = false);
// Runs a script text statement by statement on the connection (no transaction of its own).
void RunScriptText(Connection& c, const QString& script);
// Reads a script compiled in as a resource (":/db/...").
QString ReadScriptResource(const QString& resource);

// Fills an empty database with the account template in one transaction.
void FillAccountDatabase(Connection& account, bool demo = false);
// Creates `name`, fills it, and drops it again when filling fails.
void CreateAccountDatabase(Connection& server, const QString& name, bool demo = false);

// The directory database's tables (AccountInfo): the script that the start-up
// runs when MSDB has no AccountInfo table yet.
QString MsdbScriptResource();
void CreateMsdbTables(Connection& msdb);
// Makes sure the directory database exists (PostgreSQL: CREATE DATABASE when missing).
void EnsureMsdbDatabase(Connection& server);

// The data version this program's template creates (the largest XTUpgrade row).
QString ProgramDataVersion();
