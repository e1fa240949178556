#pragma once
// The account data upgrade without windows: the upgrade package beside the
// program, the comparison of the account's data version with it, the upgrade
// in place (one transaction: the version scripts, the package's system tables
// and the merge of print templates, all or nothing) and the copy into a
// rebuilt account when the whole-number part of the version grows.

#include "backoffice/shell/AccountManager.h"
#include "core/db/Connection.h"
#include "core/db/Decimal.h"
#include "db/UpgradePackage.h"

#include <QList>
#include <QString>
#include <memory>

// Upgrade.dat beside the program; tests point it elsewhere (empty = beside the program).
QString UpgradePackagePath();
void SetUpgradePackagePath(const QString& path);

// The package opened read-only: a private copy in the data folder on the
// embedded engine, removed again when the package is closed.
class UpgradePackage {
  public:
    UpgradePackage() = default;
    ~UpgradePackage();
    UpgradePackage(const UpgradePackage&) = delete;
    UpgradePackage& operator=(const UpgradePackage&) = delete;
    // False with the reason when the file is missing or no package.
    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_conn && m_conn->isOpen(); }
    Connection& connection() { return *m_conn; }
    void close();

  private:
    std::unique_ptr<Connection> m_conn;
    QString m_copy;
};

// Removes the private package copies (with their -wal and -shm) that
// programs killed while their package was open left in the data folder:
// those of processes that no longer run. Each open does it first. Returns
// how many files went.
int RemoveStalePackageCopies();

struct UpgradeStep {
    Decimal version;
    QString tableSql;
    QString proceViewSql;
};
enum class UpgradeKind {
    None,        // the account is at the package's version
    InPlace,     // newer versions of the same whole-number part
    Rebuild,     // the whole-number part grows: a new account and a copy
    AccountNewer // the account was made by a newer program
};
struct UpgradePlan {
    UpgradeKind kind = UpgradeKind::None;
    Decimal current; // the account's version (0 when XTUpgrade is empty)
    Decimal newest;  // the package's newest version
    QList<UpgradeStep> steps; // the package's versions above the account's, lowest first
};

// The versions the installed package ships (Upgrade.dat), or this program's
// own when the package cannot be read.
QList<VersionScript> InstalledShippedVersions();
// The account's data version, read alike by the status bar, the start-up
// check and the upgrade: the newest version it holds of those the installed
// package ships (see AccountDataVersion in db/UpgradePackage.h); 0 when none.
Decimal AccountDataVersion(Connection& account);
// The same as text with its own places ("1.991"); empty when it holds none.
QString AccountDataVersionText(Connection& account);
UpgradePlan PlanAccountUpgrade(Connection& account, Connection& package);

// The upgrade in place, in one transaction on the account: each newer
// version's table script and view script, lowest version first, then the
// package's system tables replace the account's (XTFCondition and its English
// twin, the dictionary, modules, module groups, rights, XTTables, XTUpgrade;
// each one the package carries), the package's rows of JBBill and XTSetField
// that the account lacks are added (its own, with their running numbers, stay),
// then the package's print templates are merged into the account's.
// The scripts run first so that the system rows are copied into tables that
// already have the newest columns. Throws DbError ("升级表结构时发生错误！" or
// "升级存储过程和视图时发生错误！" with the database's text, or the database's
// text alone); the account is then as before.
void UpgradeAccountInPlace(Connection& account, Connection& package, const UpgradePlan& plan);

// The rebuild's copy: the old account's data into the new account (already
// created at the newest version and registered). When the copy fails the new
// account's database and directory row are removed again and DbError is
// thrown; when that removal fails too, the error says so ("删除新建升级帐套时
// 失败！可能有人正在使用该帐套。") and *leftBehind is set.
void CopyIntoRebuiltAccount(Connection& oldAccount, Connection& msdb, const AccountRow& created,
                            bool* leftBehind = nullptr);

// Gives a new account the package's version rows, so it starts at the newest
// data version. One transaction on the account.
void StampDataVersion(Connection& account, Connection& package);

// The program's data version: the package's newest, or the template's when
// there is no package.
QString ProgramDataVersionText();
