#pragma once
// The upgrade package Upgrade.dat: an SQLite file with the system tables of
// this program's template (dictionary, modules and rights, table list, print
// templates) and one XTUpgrade row per data version, each with the scripts
// that bring an account from the previous version to that one. It is built
// from db/ when the program is built and installed beside the program.
//
// A data version after the template's first is one file in db/upgrade/versions
// (see docs/upgrade.md):
//     -- Version: 1.1
//     -- Date: 2027-01-15
//     -- Description: what the version changes
//     <statements that change tables>
//     -- ProceViewSQL
//     <statements that create or change views>

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tables the package may carry, in the order the upgrade names them. The
// package holds those of them that the template has.
QStringList UpgradePackageTables();

struct VersionScript {
    QString version;     // "1.1"
    QString date;        // "2027-01-15" (may be empty)
    QString description;
    QString tableSql;     // changes of tables
    QString proceViewSql; // views
};

// Parses one version file's text; the file's base name is the version when
// the text names none.
VersionScript ParseVersionScript(const QString& text, const QString& fallbackVersion);
// The version files of a folder, lowest version first (none when the folder is missing).
QList<VersionScript> ReadVersionScripts(const QString& folder);
// The version files of db/upgrade/versions compiled into the program, lowest first.
QList<VersionScript> ProgramVersionScripts();
// The versions this program ships: the template's first (its version row in
// db/defaults, without scripts) and every version file, lowest first.
QList<VersionScript> ProgramShippedVersions();
// The versions a package ships: its XTUpgrade rows, lowest first.
QList<VersionScript> ShippedVersions(Connection& package);
// The newest of them (0 when there is none).
Decimal NewestShippedVersion(const QList<VersionScript>& shipped);
// An account's data version: the newest shipped version it holds, a row of
// the same number and the same scripts. A row nobody ships (one the package
// maker saved), or one of a shipped number with other scripts (the maker's
// row of a version a later package really ships), does not count, so the
// status bar, the start-up checks and the upgrade read one version and a
// package that ships the version still runs it. 0 when it holds none.
Decimal AccountDataVersion(Connection& account, const QList<VersionScript>& shipped);

// The data version that the program which last filled or upgraded the
// account brought it to (XTDataVersion). The package maker's version rows
// never raise it, so a developer's account stays his program's; 0 when no
// program wrote it (an account of an earlier release, which is older anyway).
Decimal AccountStampedVersion(Connection& account);
// Writes it. No transaction of its own; the caller's covers it.
void StampAccountVersion(Connection& account, const Decimal& version);

// An account's data version held against a program's (`shipped`: the
// versions the program ships). Newer: a newer program filled or upgraded it,
// and this one must not work on it. Older: it lacks versions this program's
// routines rely on, and is not opened for work until an administrator
// upgrades it.
enum class AccountVersionMatch { Same, AccountNewer, AccountOlder };
struct AccountVersionCheck {
    AccountVersionMatch match = AccountVersionMatch::Same;
    Decimal account; // the account's version (the stamped one when newer)
    Decimal program; // the program's newest
};
AccountVersionCheck CheckAccountVersion(Connection& account, const QList<VersionScript>& shipped);
// The refusals, translated, naming both versions.
QString AccountNewerText(const AccountVersionCheck& check);
QString AccountOlderText(const AccountVersionCheck& check);

// Appends one XTUpgrade row per version (scripts, date and description), so
// the account says it is at the newest of them. Each version must lie above
// the account's newest; throws DbError otherwise. No transaction of its own.
void AppendVersionRows(Connection& account, const QList<VersionScript>& versions);

// Builds the package file: the template's scripts fill a scratch database of
// the embedded engine in the current data folder, everything but the package's
// tables is dropped, the versions of the folder (none named: those compiled
// into this program) are appended to XTUpgrade, and the result is written to
// `output` (replacing it only when complete).
// Throws DbError.
void BuildUpgradePackage(const QString& output, const QString& versionsFolder);
