#pragma once
// Account administration without windows: checking a new account's names,
// creating an account (from the template scripts, with the demonstration data,
// or by restoring a backup file such as New.dat), registering it in the
// directory, deleting it, backing it up and restoring it, its options and the
// company information that the directory mirrors.
//
// An account is two things that cannot share one transaction: its database
// and its directory row (AccountInfo in MSDB). They are kept in agreement by
// a fixed order and an undo step, written down at each routine:
// - create: the database is built and committed first, the directory row is
//   written last in its own transaction; when anything fails after the
//   database was made, the database is dropped again. An account is therefore
//   either complete and registered or absent.
// - delete: the directory row is deleted inside an open transaction, the
//   database is dropped, and only then is the row's deletion committed; a drop
//   that fails rolls the row back.
//
// Names typed by the user reach SQL only as bound values; a database name
// becomes an identifier only after CheckIdentifierName accepted it.

#include "core/db/Connection.h"
#include "platform/db/EngineAdmin.h"

#include <QDateTime>
#include <QString>
#include <functional>

// Tests fail account work at a named step by throwing from this hook. Steps:
// "create:filled", "create:stamped", "register:inserted", "drop:row-deleted",
// "drop:dropped", "options:written", "organ:account-written",
// "organ:directory-written", "upgrade:scripts", "upgrade:tables",
// "rebuild:copied", "rollover:marked".
using AccountFaultHook = std::function<void(const QString& step)>;
void SetAccountFaultHook(AccountFaultHook hook);
// Runs the hook (nothing without one).
void AccountFaultPoint(const QString& step);

// ---- names ---------------------------------------------------------------------------
enum class AccountNameField { None, AccountName, DBName };
struct AccountNameCheck {
    QString message; // empty = accepted
    AccountNameField field = AccountNameField::None;
    bool ok() const { return message.isEmpty(); }
};
// The checks of a new account's names, in this order: account name empty,
// database name empty, database name beginning with "Demo", beginning with a
// digit, an account of that name, an account on that database (both compared
// ignoring case), then the strict pattern of a database name (letters, digits,
// underscore, at most 63 bytes), then a database of that name on the server
// that no account names. The names are compared trimmed.
AccountNameCheck CheckAccountNames(Connection& msdb, const QString& accountName, const QString& dbName);

// ---- creating, registering, deleting ----------------------------------------------------
// Attach: an existing database file of the embedded engine is copied into the
// data folder and registered. A PostgreSQL server has no database files to
// attach: there the request is refused with a note (restore a backup instead).
enum class AccountSource { Template, Demo, Backup, Attach };
struct NewAccountRequest {
    QString accountName;
    QString dbName;
    AccountSource source = AccountSource::Template;
    // A template account that also holds a newcomer's shop for a first till.
    bool newcomerShop = false;
    QString backupFile; // for AccountSource::Backup
    QString dataFile;   // for AccountSource::Attach
};
// The note a PostgreSQL server gives for an attach.
QString AttachNotOnServerText();
struct AccountRow {
    int accountNo = 0;
    QString accountName;
    QString dbName;
};

// Creates and registers the account; the names must have passed
// CheckAccountNames. A new account from the scripts gets the version rows of
// the upgrade package (when there is one), so it starts at the program's
// newest data version. Throws DbError; whatever failed, no database and no
// directory row of the request remain. `msdb` is the directory connection (it
// also serves as the server connection that creates the database).
AccountRow CreateAccount(Connection& msdb, const NewAccountRequest& request, const QString& packagePath);

// Registers a database as an account in one transaction: the next AccountNo
// (taken under the directory's write lock), edition 12, colour/size groups
// off, the point-of-sale flag only when no account has it yet. Returns the
// AccountNo. Throws DbError.
int RegisterAccount(Connection& msdb, const QString& accountName, const QString& dbName,
                    const QString& dataFolder);

// The directory row of an account, by number; accountNo 0 when there is none.
AccountRow FindAccount(Connection& msdb, int accountNo);

// Deletes the account: its directory row and its database, both or neither.
// A database another session uses is refused (DbError with "可能有人正在使用该帐套。").
void DropAccount(Connection& msdb, int accountNo);

// ---- backup and restore ----------------------------------------------------------------------
// The default backup folder: Backup/ in the data folder (created on demand).
QString DefaultBackupFolder();
// The file a typed backup name stands for: ".dat" is added unless the name
// already ends in it (any letter case); a name without a folder goes into the
// default backup folder.
QString BackupTargetPath(const QString& typed);
// True when the typed path names a folder ("a/b.dat", "/x/b.dat"), false for a bare name.
bool HasFolderPart(const QString& typed);

// Backs the database up to the file (the file appears only when complete).
AdminResult BackupAccount(Connection& server, const QString& dbName, const QString& file);
// Restores the file over the database: the backup goes into a new database
// or file first and replaces the account only when complete, so a failure or a
// refusal leaves the account as it was. A backup of the other engine is
// refused. When `c` is on that database it is closed for the swap and opened
// again afterwards. On the embedded engine a file that another connection or
// program holds open is refused (AdminFailure::InUse).
AdminResult RestoreAccount(Connection& c, const QString& dbName, const QString& file);

// ---- options --------------------------------------------------------------------------------
struct AccountOptions {
    int accountNo = 0;
    int storageCountType = 0;
    int getBillType = 0;
    int orderNoLength = 4;
    bool minusStorage = false;
    bool useOA = false;
    bool underCostSale = false;
    bool printPreview = true;
    bool birthAlarm = true;
    int alarmBeforeDay = 0;
    QString cPriceX = QStringLiteral("1");
    QString cPriceY = QStringLiteral("1");
    int sGetPriceType = 0;
    int buyPriceType = 0;
    int posFlag = 0;
};
AccountOptions ReadAccountOptions(Connection& msdb, int accountNo);
// True when another account of the directory is the point-of-sale account.
bool OtherPosAccountExists(Connection& msdb, int accountNo);
// Writes the options in one transaction. The point-of-sale flag is checked
// again under the directory's write lock, so two workstations cannot both make
// their account the point-of-sale one: DbError with the refusal text then.
void SaveAccountOptions(Connection& msdb, const AccountOptions& options);

// ---- company information -------------------------------------------------------------------
struct OrganInfo {
    QString organNo, organCode, organName, telephone, fax, legMan, address, email, url, memo;
    int firstLen = 0;
    int lastLen = 0;
};
enum class OrganField { None, OrganNo, OrganCode, OrganName };
struct OrganCheck {
    QString message;
    OrganField field = OrganField::None;
    bool ok() const { return message.isEmpty(); }
};
// The company row (the first one; an empty value when the table has none).
OrganInfo ReadOrganInfo(Connection& account);
// True when records keyed with the organisation flag exist (V_CheckUsedFlag has rows).
bool OrganFlagInUse(Connection& account);
// The saving checks in order: number, flag and name required, the flag of four
// digits, not beginning with 0, at most 1999.
OrganCheck CheckOrganInfo(const OrganInfo& info);
// Saves the company row and copies the flag into the account's directory row.
// Order: the directory row is updated inside an open transaction on MSDB, the
// company row is written and committed on the account, then the directory's
// transaction commits. A failure before the account's commit rolls back both;
// the directory's commit cannot meet a conflict after that (its write lock is
// held since its update), and should it still fail the account's flag is
// written back to the directory on the next log-in (InitOrganSettings).
void SaveOrganInfo(Connection& account, Connection& msdb, int accountNo, const OrganInfo& info);

// ---- roll-over ------------------------------------------------------------------------------
// The new account's own step of the roll-over: records the period and the
// discount it was made for in the action log.
void CreateNewAccount(Connection& account, const QDateTime& begin, const QDateTime& end, double discount,
                      const QString& userName);
// Marks the roll-over's account (Statues 1, every other 0) and hides every
// other account, in one transaction.
void MarkRolloverAccount(Connection& msdb, const QString& dbName);
