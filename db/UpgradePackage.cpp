/*
 * Turns version scripts into a package database and compares the versions an account holds with
 * those the program ships. Script files are parsed into VersionScript values, checked and sorted
 * by number, and then either appended to XTUpgrade or used as the shipped list for the
 * comparisons. An account is judged by two separate records: the XTUpgrade rows whose scripts
 * match shipped ones, and the stamp in XTDataVersion. Building a package fills a scratch database
 * from the template, strips it down, appends the versions and writes a compact copy. Failures
 * along the way surface as DbError, and transactions for stamping and appending are left to the
 * caller.
 */
#include "db/UpgradePackage.h"

#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/ReportTemplates.h"
#include "core/Language.h"
#include "core/SqlHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

QStringList UpgradePackageTables() {
    return {QStringLiteral("XTUpgrade"),      QStringLiteral("XTFCondition"), QStringLiteral("XTSqlField"),
            QStringLiteral("XTSqlFieldE"),    QStringLiteral("XTSqlData"),    QStringLiteral("XTSqlDataE"),
            QStringLiteral("XTModule"),       QStringLiteral("XTModuleE"),    QStringLiteral("XTModuleGroup"),
            QStringLiteral("XTModuleGroupE"), QStringLiteral("XTSysRight"),   QStringLiteral("XTGroupRight"),
            QStringLiteral("XTTables"),       QStringLiteral("XTReport"),     QStringLiteral("JBBill"),
            QStringLiteral("XTFConditionE"),  QStringLiteral("XTSetField")};
}

// Header lines are recognised wherever they stand, even after the ProceViewSQL mark, and a
// repeated one overrides the earlier value. Header and mark lines are dropped; every other line
// goes unchanged into the table part or, once the mark was met, into the view part. A text without
// the mark therefore yields an empty proceViewSql.
VersionScript ParseVersionScript(const QString& text, const QString& fallbackVersion) {
    VersionScript v;
    v.version = fallbackVersion;
    static const QRegularExpression header(QStringLiteral("^--\\s*(Version|Date|Description)\\s*:\\s*(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression split(QStringLiteral("^--\\s*ProceViewSQL\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList tables, views;
    bool inViews = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a CRLF file on each line; it is
        // cut here so that the joined scripts carry plain line feeds.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (split.match(trimmed).hasMatch()) {
            inViews = true;
            continue;
        }
        const QRegularExpressionMatch m = header.match(trimmed);
        if (m.hasMatch()) {
            const QString key = m.captured(1).toLower();
            const QString value = m.captured(2).trimmed();
            if (key == QLatin1String("version"))
                v.version = value;
            else if (key == QLatin1String("date"))
                v.date = value;
            else
                v.description = value;
            continue;
        }
        (inViews ? views : tables) << line;
    }
    v.tableSql = tables.join(QLatin1Char('\n')).trimmed();
    v.proceViewSql = views.join(QLatin1Char('\n')).trimmed();
    return v;
}

QList<VersionScript> ReadVersionScripts(const QString& folder) {
    QList<VersionScript> out;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return out;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("cannot read %1").arg(f.fileName()));
        out << ParseVersionScript(QString::fromUtf8(f.readAll()), QFileInfo(name).completeBaseName());
    }
    // Checked before sorting, because the comparison below parses the same texts without looking
    // at the result. The fallback version, taken from a file name, must pass too.
    for (const VersionScript& v : out) {
        bool ok = false;
        Decimal::fromString(v.version, &ok);
        if (!ok) throw DbError(QStringLiteral("the version \"%1\" is not a number").arg(v.version));
    }
    // The order goes by number, not by the file names used for reading: as text "10.0" would come
    // before "9.0", here 9.0 comes first.
    std::sort(out.begin(), out.end(), [](const VersionScript& a, const VersionScript& b) {
        return Decimal::fromString(a.version) < Decimal::fromString(b.version);
    });
    return out;
}

QList<VersionScript> ProgramVersionScripts() {
    return ReadVersionScripts(QStringLiteral(":/db/upgrade/versions"));
}

namespace {
// Scripts compare as written, whatever line ends or surrounding blanks they took on the way.
QString scriptKey(const QVariant& v) {
    return v.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
}
} // namespace

QList<VersionScript> ProgramShippedVersions() {
    // The template's first version row (db/defaults/10_system.sql) carries no scripts.
    QList<VersionScript> out{VersionScript{QStringLiteral("1.0"), {}, {}, {}, {}}};
    // The list is not sorted again after joining, so it runs lowest first only while the version
    // files lie above 1.0.
    out << ProgramVersionScripts();
    return out;
}

QList<VersionScript> ShippedVersions(Connection& package) {
    QList<VersionScript> out;
    QSqlQuery q = package.query(
        QStringLiteral("SELECT CurrVersion, TableSQL, ProceViewSQL FROM XTUpgrade ORDER BY CurrVersion"));
    // Date and description stay empty because the query does not read them; the comparisons use
    // only the number and the two scripts.
    while (q.next())
        out << VersionScript{Decimal::fromVariant(q.value(0)).toString(),
                             {},
                             {},
                             q.value(1).toString(),
                             q.value(2).toString()};
    return out;
}

Decimal NewestShippedVersion(const QList<VersionScript>& shipped) {
    Decimal newest;
    for (const VersionScript& v : shipped)
        newest = std::max(newest, Decimal::fromString(v.version));
    return newest;
}

// Looks up each held row by its number and takes the highest one whose two scripts both match.
// With 1.0, 1.1 and 1.2 shipped, an account whose 1.2 row has a different TableSQL gets 1.1. Lower
// rows that are absent or differ do not reduce the result.
Decimal AccountDataVersion(Connection& account, const QList<VersionScript>& shipped) {
    QHash<QString, QPair<QString, QString>> scripts; // by the version's exact number
    for (const VersionScript& v : shipped)
        scripts.insert(Decimal::fromString(v.version).toString(),
                       {scriptKey(v.tableSql), scriptKey(v.proceViewSql)});
    Decimal current;
    QSqlQuery held =
        account.query(QStringLiteral("SELECT CurrVersion, TableSQL, ProceViewSQL FROM XTUpgrade"));
    while (held.next()) {
        const Decimal v = Decimal::fromVariant(held.value(0));
        const auto it = scripts.constFind(v.toString());
        if (it == scripts.cend() || it->first != scriptKey(held.value(1)) ||
            it->second != scriptKey(held.value(2)))
            continue;
        current = std::max(current, v);
    }
    return current;
}

Decimal AccountStampedVersion(Connection& account) {
    // An account without the table has no stamp and counts as version 0, which can never make it
    // newer than the program.
    if (!account.hasTable(QStringLiteral("XTDataVersion"))) return Decimal();
    return Decimal::fromVariant(account.scalar(QStringLiteral("SELECT MAX(CurrVersion) FROM XTDataVersion")));
}

// Deleting first keeps the table at one row. The caller's transaction matters here: a failed
// insert after a committed delete would leave the account without a stamp.
void StampAccountVersion(Connection& account, const Decimal& version) {
    DeleteRows(account, QStringLiteral("XTDataVersion"), Condition());
    account.exec(QStringLiteral("INSERT INTO XTDataVersion(CurrVersion) VALUES(?)"), {version.toString()}).finish();
}

AccountVersionCheck CheckAccountVersion(Connection& account, const QList<VersionScript>& shipped) {
    AccountVersionCheck check;
    check.program = NewestShippedVersion(shipped);
    // The stamp is tested first and only for being above the program's version. With a program at
    // 1.2, a stamp of 1.3 gives AccountNewer at once; a stamp of 1.2 with matching rows only up to
    // 1.1 gives AccountOlder and reports 1.1.
    const Decimal stamped = AccountStampedVersion(account);
    if (stamped > check.program) {
        check.match = AccountVersionMatch::AccountNewer;
        check.account = stamped;
        return check;
    }
    check.account = AccountDataVersion(account, shipped);
    if (check.account < check.program) check.match = AccountVersionMatch::AccountOlder;
    return check;
}

QString AccountNewerText(const AccountVersionCheck& check) {
    return TranslateText(QStringLiteral("该帐套的数据版本是%1，比本程序的数据版本%2新，本程序不能使用该帐套。请先更新本程序。"))
        .arg(check.account.toString(), check.program.toString());
}

QString AccountOlderText(const AccountVersionCheck& check) {
    return TranslateText(QStringLiteral("该帐套的数据版本是%1，比本程序的数据版本%2旧，须由系统管理员升级后才能使用。"))
        .arg(check.account.isZero() ? QStringLiteral("0") : check.account.toString(), check.program.toString());
}

void AppendVersionRows(Connection& account, const QList<VersionScript>& versions) {
    if (versions.isEmpty()) return;
    qlonglong id = account.scalar(QStringLiteral("SELECT COALESCE(MAX(UpgradeID),0) FROM XTUpgrade")).toLongLong();
    Decimal newest = Decimal::fromVariant(account.scalar(QStringLiteral("SELECT MAX(CurrVersion) FROM XTUpgrade")));
    for (const VersionScript& v : versions) {
        const Decimal version = Decimal::fromString(v.version);
        // Since newest moves up with every row, the list itself must rise strictly: after a
        // template at 1.0, the versions 1.1 and 1.1 fail at the second. Rows already inserted by
        // then go away only with the caller's rollback.
        if (version <= newest)
            throw DbError(
                QStringLiteral("the version %1 is not above the template's %2").arg(v.version, newest.toString()));
        // An empty date is stored as NULL; 2027-01-15 becomes "2027-01-15 00:00:00".
        account.exec(QStringLiteral("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, UpgradeDate, TableSQL, "
                                    "ProceViewSQL, Description) VALUES(?,?,?,?,?,?)"),
                     {++id, v.version, v.date.isEmpty() ? QVariant() : QVariant(v.date + QStringLiteral(" 00:00:00")),
                      v.tableSql, v.proceViewSql, v.description});
        newest = version;
    }
}

void BuildUpgradePackage(const QString& output, const QString& versionsFolder) {
    const QList<VersionScript> versions =
        versionsFolder.isEmpty() ? ProgramVersionScripts() : ReadVersionScripts(versionsFolder);
    const QString scratch = QStringLiteral("upgpkg_%1").arg(QCoreApplication::applicationPid());
    Connection server;
    QString error;
    if (!server.open(QString(), QString(), QString(), QString(), &error)) throw DbError(error);
    // The process number keeps simultaneous builds apart. A database of that name can only be left
    // from an earlier run, so it is dropped before the new one is created.
    if (DatabaseExists(server, scratch)) DropDatabaseNamed(server, scratch);
    CreateEmptyDatabase(server, scratch);
    const QString temporary = output + QStringLiteral(".building");
    try {
        Connection pkg;
        if (!pkg.open(QString(), QString(), QString(), scratch, &error)) throw DbError(error);
        {
            // The template's own scripts only: the version rows come from the
            // folder named here, not from those compiled into this program.
            TransactionGuard tx(pkg);
            for (const QString& r : AccountScriptResources(false))
                RunScriptText(pkg, ReadScriptResource(r));
            // As a new account has them, so the upgrade merges them in.
            WriteShippedReportTemplates(pkg);
            tx.commit();
        }
        QStringList keep;
        for (const QString& t : UpgradePackageTables())
            keep << t.toLower();
        pkg.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        QStringList views, tables;
        {
            // The names are collected and the query is closed before anything is dropped, as
            // SQLite refuses to drop a table while a statement is still reading.
            QSqlQuery q = pkg.query(QStringLiteral("SELECT type, name FROM sqlite_master "
                                                   "WHERE type IN ('view','table') AND name NOT LIKE 'sqlite_%'"));
            while (q.next())
                (q.value(0).toString() == QLatin1String("view") ? views : tables) << q.value(1).toString();
        }
        {
            TransactionGuard tx(pkg);
            for (const QString& v : views)
                if (IsSafeIdentifier(v)) pkg.exec(QStringLiteral("DROP VIEW %1").arg(v));
            for (const QString& t : tables)
                if (IsSafeIdentifier(t) && !keep.contains(t.toLower()))
                    pkg.exec(QStringLiteral("DROP TABLE %1").arg(t));
            AppendVersionRows(pkg, versions);
            tx.commit();
        }
        // VACUUM INTO wants a target that is missing or empty and cannot run inside a transaction,
        // hence the removal here and the commit above.
        QFile::remove(temporary);
        pkg.exec(QStringLiteral("VACUUM INTO ?"), {temporary});
        pkg.close();
        // QFile::rename does not overwrite, so the old output has to go first. The new file is
        // already complete at this point.
        QFile::remove(output);
        if (!QFile::rename(temporary, output)) throw DbError(QStringLiteral("cannot write %1").arg(output));
    } catch (...) {
        QFile::remove(temporary);
        // Unwinding has destroyed pkg by now. A failure to drop the scratch database is swallowed
        // so that the caller gets the error that stopped the build.
        try {
            DropDatabaseNamed(server, scratch);
        } catch (...) {
        }
        throw;
    }
    DropDatabaseNamed(server, scratch);
}
