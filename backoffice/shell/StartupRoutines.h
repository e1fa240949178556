#pragma once
// The start-up's work without windows: the account directory and the default
// account, the account options read at selection, the operator's log-in
// check and what a successful log-in sets, and the data-version check.
//
// The main connection PADOConnetion1 is on the directory database (MSDB)
// while the wizard lists accounts and on the account database after it; the
// statements that keep AccountInfo go to the directory connection.

#include "core/db/Connection.h"

#include <QSqlRecord>
#include <QString>

constexpr int kEditionCode = 12;

// Creates AccountInfo in the directory database when it is missing.
void EnsureAccountTable(Connection& msdb);

// The default account's database and display names ("Zuta12", "服装版(后台)(默认帐套)").
QString DefaultAccountDatabase();
QString DefaultAccountName();

// Creates and registers the default account when the directory has no
// account of this edition yet and neither default name is taken. The
// database is created empty, filled from the template in one transaction,
// and registered only once complete; any failure drops it again and throws.
// A database of the default name that no row names is dropped only when it
// is this program's unfinished build or empty; one holding an account is
// registered again as it is, anything else is left alone (DbError says so).
// Returns true when an account was created or registered again.
bool CreateDefaultAccountIfMissing(Connection& msdb);

// Registers a database as an account (the next AccountNo, edition 12,
// colour/size groups off, the point-of-sale flag when no account has it yet).
// False, writing nothing, when a name is empty; statement errors throw.
bool UpdateAccountInp(Connection& msdb, const QString& accountName, const QString& dbName,
                      const QString& dataFolder);

// The statement of the wizard's account list (with the hosted database name, or without).
QString AccountListStatement(const QString& hostedDbName, QVariantList* values);

// Copies an AccountInfo row into the shared globals (account and options).
void GetAccountSet(const QSqlRecord& row, const QString& hostedDbName);

enum class LoginCheck { Ok, UnknownUser, WrongPassword };
struct OperatorRow {
    QString userNo, userCode, userName;
};
// The operator by display name (stopped operators count as unknown), the
// password, exactly as typed, compared in C++ against the stored salted hash.
// On success a hash of fewer rounds than new ones take is written anew.
LoginCheck CheckOperatorLogin(Connection& account, const QString& userName, const QString& password,
                              OperatorRow* who);

// What a successful log-in sets: the operator globals, the client-visibility
// condition, the language and the translated title.
void ApplyLogin(Connection& account, const OperatorRow& who, int language);

// Renames the language files of the folder: Chinese gives "*.txt" the
// extension txt1, English gives "*.txt1" the extension txt (the name is cut
// after its first "."). Failed renames are ignored.
void RenameLanguageFiles(const QString& folder, int language);

// The account's data version against the program's: 1 when they agree; 0
// with a clear message when the account is at another version (upgrades of
// older accounts come with the account upgrade).
int CheckAccountDataVersion(Connection& account, QString* message);

// Connects to the directory database of a server (creating it on a
// PostgreSQL server that has none yet). False with the reason on failure.
bool ConnectToDirectory(Connection& c, const QString& server, const QString& user, const QString& password,
                        QString* error);
