#pragma once
// The one rule every delete of a base-data row follows: a row that a
// document, a till sale, a client record or any other business row names is
// never deleted. Foreign keys guard what the schema declares; the rest is
// listed in the in-use registry of the account template (db/InUseRegistry.h),
// which the back office installs here at its start-up, so the lists and trees
// of the core can ask it without knowing the template's tables.

#include <QString>
#include <functional>

class Connection;

// Throws DbError (kind ForeignKeyViolation, naming the table and column that
// still name the row) when the row `key` of the base table is in use. Runs on
// the caller's connection, inside the delete's own transaction.
using InUseCheck = std::function<void(Connection& c, const QString& baseTable, const QString& key)>;
void SetInUseCheck(InUseCheck check);
bool HasInUseCheck();

// Asks the installed check; without one (a program that deletes no base data)
// nothing is refused here and the foreign keys alone decide.
void RefuseIfInUse(Connection& c, const QString& baseTable, const QString& key);
