#include "backoffice/shell/AccountUpgrade.h"

#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"
#include "platform/db/EngineAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {
QString& packagePathOverride() {
    static QString path;
    return path;
}

// The system tables the upgrade replaces, in the order they are emptied
// (children of the module tree before the tree) and then refilled (reversed).
const char* const kReplacedFirst[] = {"XTFCondition", "XTFConditionE"};
const char* const kEmptied[] = {"XTSqlField", "XTSqlFieldE",  "XTSqlData",     "XTSqlDataE",
                                "XTModule",   "XTModuleE",    "XTGroupRight",  "XTSysRight",
                                "XTModuleGroup", "XTModuleGroupE"};
const char* const kFilled[] = {"XTModuleGroup", "XTModuleGroupE", "XTSysRight", "XTGroupRight", "XTModuleE",
                               "XTModule",      "XTSqlData",      "XTSqlDataE", "XTSqlField",   "XTSqlFieldE"};
const char* const kReplacedLast[] = {"XTTables", "XTUpgrade"};
// Tables whose rows come from the template but whose rows the account changes
// afterwards (JBBill keeps the running numbers): the package's rows that the
// account lacks are added, the account's own stay as they are.
const char* const kMerged[] = {"JBBill", "XTSetField"};

// Replaces the account's rows of the table with the package's. A table the
// package does not carry is left alone; one the account lacks fails the upgrade.
void replaceRows(Connection& account, Connection& package, const QString& table) {
    if (!package.hasTable(table)) return;
    DeleteRows(account, table, Condition());
}

void fillRows(Connection& account, Connection& package, const QString& table) {
    if (!package.hasTable(table)) return;
    if (!account.hasTable(table))
        throw DbError(QStringLiteral("the account has no table %1").arg(table));
    CopyTableRows(package, account, table, Condition(), table);
}

void mergeMissingRows(Connection& account, Connection& package, const QString& table) {
    if (!package.hasTable(table)) return;
    if (!account.hasTable(table))
        throw DbError(QStringLiteral("the account has no table %1").arg(table));
    // The package is an embedded database: its catalogue names the key.
    QList<QPair<int, QString>> keyed;
    {
        QSqlQuery q = package.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            if (q.value(5).toInt() > 0) keyed << qMakePair(q.value(5).toInt(), q.value(1).toString());
    }
    std::sort(keyed.begin(), keyed.end());
    QStringList key;
    for (const auto& k : keyed)
        key << k.second;
    if (key.isEmpty()) return; // without a key no row can be told missing
    QStringList columns;
    const QStringList accountColumns = account.columns(table);
    for (const QString& c : package.columns(table))
        if (IsSafeIdentifier(c) && accountColumns.contains(c, Qt::CaseInsensitive)) columns << c;
    QStringList where, marks;
    QList<int> keyAt;
    for (const QString& k : key) {
        int at = -1;
        for (int i = 0; i < columns.size() && at < 0; ++i)
            if (columns[i].compare(k, Qt::CaseInsensitive) == 0) at = i;
        if (at < 0) return;
        keyAt << at;
        where << k + QStringLiteral("=?");
    }
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString exists =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
    const QString insert =
        QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, columns.join(','), marks.join(','));
    QSqlQuery rows = package.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), table));
    while (rows.next()) {
        QVariantList values, keyValues;
        for (int i = 0; i < columns.size(); ++i)
            values << rows.value(i);
        for (int at : keyAt)
            keyValues << values[at];
        if (!account.exists(exists, keyValues)) account.exec(insert, values);
    }
}
} // namespace

QString UpgradePackagePath() {
    if (!packagePathOverride().isEmpty()) return packagePathOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Upgrade.dat");
}

void SetUpgradePackagePath(const QString& path) { packagePathOverride() = path; }

// ---- the package ---------------------------------------------------------------------------

UpgradePackage::~UpgradePackage() { close(); }

void UpgradePackage::close() {
    if (m_conn) {
        m_conn->close();
        m_conn.reset();
    }
    if (!m_copy.isEmpty()) {
        QFile::remove(m_copy);
        m_copy.clear();
    }
}

namespace {
// Whether a process of that id runs now.
bool processRuns(qint64 pid) {
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true; // without a way to tell, a copy is never taken for stale
#endif
}
} // namespace

int RemoveStalePackageCopies() {
    // upgpkg_<process>_<n>.db with its -wal and -shm: a program killed while
    // its package was open leaves them. Only copies of processes that are
    // gone are removed; a running program's copy is its own.
    static const QRegularExpression copy(QStringLiteral("^upgpkg_(\\d+)_\\d+\\.db(-wal|-shm)?$"));
    QDir folder(DataFolder());
    int removed = 0;
    for (const QString& name : folder.entryList({QStringLiteral("upgpkg_*")}, QDir::Files)) {
        const QRegularExpressionMatch m = copy.match(name);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || processRuns(pid)) continue;
        if (folder.remove(name)) ++removed;
    }
    return removed;
}

bool UpgradePackage::open(const QString& path, QString* error) {
    close();
    RemoveStalePackageCopies();
    if (!QFileInfo::exists(path)) {
        if (error) *error = TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + path +
                            QStringLiteral("】") + TranslateText(QStringLiteral("不存在。"));
        return false;
    }
    if (DetectBackupFormat(path) != BackupFormat::SQLite) {
        if (error) *error = QStringLiteral("%1 is not an upgrade package").arg(path);
        return false;
    }
    // The embedded engine opens databases of the data folder by name: the
    // package is read from a private copy there, so the installed file is
    // never written.
    static std::atomic<int> counter{0};
    const QString name =
        QStringLiteral("upgpkg_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    m_copy = SQLiteFileFor(name);
    QFile::remove(m_copy);
    if (!QFile::copy(path, m_copy)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(path);
        m_copy.clear();
        return false;
    }
    QFile(m_copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_conn = std::make_unique<Connection>();
    QString why;
    if (!m_conn->open(QString(), QString(), QString(), name, &why) || !m_conn->hasTable(QStringLiteral("XTUpgrade"))) {
        if (error) *error = why.isEmpty() ? QStringLiteral("%1 holds no XTUpgrade").arg(path) : why;
        close();
        return false;
    }
    return true;
}

// ---- the plan --------------------------------------------------------------------------------

QList<VersionScript> InstalledShippedVersions() {
    UpgradePackage package;
    if (package.open(UpgradePackagePath())) {
        try {
            QList<VersionScript> shipped = ShippedVersions(package.connection());
            if (!shipped.isEmpty()) return shipped;
        } catch (const DbError&) {
        }
    }
    return ProgramShippedVersions();
}

Decimal AccountDataVersion(Connection& account) {
    return AccountDataVersion(account, InstalledShippedVersions());
}

QString AccountDataVersionText(Connection& account) {
    const Decimal v = AccountDataVersion(account);
    return v.isZero() ? QString() : v.toString();
}

UpgradePlan PlanAccountUpgrade(Connection& account, Connection& package) {
    UpgradePlan plan;
    // Versions are compared as exact decimals (bound as text, never as a float).
    const QList<VersionScript> shipped = ShippedVersions(package);
    plan.newest = NewestShippedVersion(shipped);
    // The account stands at the newest version it holds as this package ships
    // it: a version row the package lacks, or one of its numbers saved by the
    // package maker with other scripts, never makes the account newer than the
    // program, nor stops the package's own version from running.
    plan.current = AccountDataVersion(account, shipped);
    QSqlQuery q = package.query(QStringLiteral("SELECT CurrVersion, TableSQL, ProceViewSQL FROM XTUpgrade "
                                               "ORDER BY CurrVersion"));
    while (q.next()) {
        const Decimal v = Decimal::fromVariant(q.value(0));
        if (v > plan.current) plan.steps << UpgradeStep{v, q.value(1).toString(), q.value(2).toString()};
    }
    // A newer program that filled or upgraded the account stamped its own
    // version, which this one does not ship: the account is not this one's.
    const Decimal stamped = AccountStampedVersion(account);
    if (stamped > plan.newest) {
        plan.current = stamped;
        plan.steps.clear();
        plan.kind = UpgradeKind::AccountNewer;
    } else if (plan.current > plan.newest)
        plan.kind = UpgradeKind::AccountNewer;
    else if (plan.steps.isEmpty())
        plan.kind = UpgradeKind::None;
    else {
        // The whole-number part marks a structural generation.
        const auto whole = [](Decimal d) { return d.units() / Decimal::kOne; };
        plan.kind = whole(plan.newest) - whole(plan.current) >= 1 ? UpgradeKind::Rebuild : UpgradeKind::InPlace;
    }
    return plan;
}

// ---- in place -----------------------------------------------------------------------------------

namespace {
// SQLite accepts a view over a table that does not exist and fails only when
// the view is read; reading every view once makes a bad view script fail
// inside the upgrade's transaction, as it does on PostgreSQL.
void checkViewsCompile(Connection& account) {
    if (account.engine() != Engine::SQLite) return;
    QStringList views;
    QSqlQuery q = account.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    while (q.next()) views << q.value(0).toString();
    for (const QString& v : views) {
        // The name comes from the engine's own catalogue, never from user text.
        QString quoted = v;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        account.query(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(quoted));
    }
}
} // namespace

void UpgradeAccountInPlace(Connection& account, Connection& package, const UpgradePlan& plan) {
    try {
        TransactionGuard tx(account);
        for (const UpgradeStep& step : plan.steps) {
            try {
                RunSQLScriptText(account, step.tableSql);
            } catch (const DbError& e) {
                throw DbError(TranslateText(QStringLiteral("升级表结构时发生错误！")) + QStringLiteral("\n") +
                              step.version.toString() + QStringLiteral(": ") + e.message());
            }
            try {
                RunSQLScriptText(account, step.proceViewSql);
                checkViewsCompile(account);
            } catch (const DbError& e) {
                throw DbError(TranslateText(QStringLiteral("升级存储过程和视图时发生错误！")) +
                              QStringLiteral("\n") + step.version.toString() + QStringLiteral(": ") +
                              e.message());
            }
        }
        AccountFaultPoint(QStringLiteral("upgrade:scripts"));
        for (const char* t : kReplacedFirst) {
            replaceRows(account, package, QLatin1String(t));
            fillRows(account, package, QLatin1String(t));
        }
        for (const char* t : kEmptied)
            replaceRows(account, package, QLatin1String(t));
        for (const char* t : kFilled)
            fillRows(account, package, QLatin1String(t));
        for (const char* t : kReplacedLast) {
            replaceRows(account, package, QLatin1String(t));
            fillRows(account, package, QLatin1String(t));
        }
        for (const char* t : kMerged)
            mergeMissingRows(account, package, QLatin1String(t));
        AccountFaultPoint(QStringLiteral("upgrade:tables"));
        MergeReportTemplates(package, account);
        StampAccountVersion(account, plan.newest);
        tx.commit();
    } catch (...) {
        // Column lists read inside the rolled-back transaction are stale.
        account.clearColumnCache();
        throw;
    }
    account.clearColumnCache();
}

// ---- rebuild ----------------------------------------------------------------------------------

void CopyIntoRebuiltAccount(Connection& oldAccount, Connection& msdb, const AccountRow& created, bool* leftBehind) {
    if (leftBehind) *leftBehind = false;
    try {
        Connection fresh;
        QString error;
        if (!fresh.open(msdb.server(), msdb.user(), msdb.password(), created.dbName, &error)) throw DbError(error);
        CopyAccountData(oldAccount, fresh);
        AccountFaultPoint(QStringLiteral("rebuild:copied"));
    } catch (const DbError& e) {
        // Undo: the new account goes again, row and database together.
        try {
            DropAccount(msdb, created.accountNo);
        } catch (const DbError& dropError) {
            if (leftBehind) *leftBehind = true;
            throw DbError(TranslateText(QStringLiteral("删除新建升级帐套时失败！可能有人正在使用该帐套。")) +
                          QStringLiteral("\n") + e.message() + QStringLiteral("\n") + dropError.message());
        }
        throw;
    }
}

void StampDataVersion(Connection& account, Connection& package) {
    TransactionGuard tx(account);
    DeleteRows(account, QStringLiteral("XTUpgrade"), Condition());
    CopyTableRows(package, account, QStringLiteral("XTUpgrade"), Condition(), QStringLiteral("XTUpgrade"));
    StampAccountVersion(account, NewestShippedVersion(ShippedVersions(package)));
    tx.commit();
}

QString ProgramDataVersionText() {
    return NewestShippedVersion(InstalledShippedVersions()).toString();
}
