/*
 * Gives account tests hooks that last as long as an object does: a constructor installs a message
 * handler or a fault hook capturing this, and the destructor takes it out. The other functions
 * build an upgrade package in a temporary folder and turn tables into sorted text for comparison.
 */
#include "tests/shell/AccountTestSupport.h"

#include "db/UpgradePackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

AccountMessages::AccountMessages() {
    SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString& detail) {
        entries << Entry{type, message, detail};
        return type == mdtQuestion ? answer : 7;
    });
}

AccountMessages::~AccountMessages() { SetMessageHandler(nullptr); }

QStringList AccountMessages::of(int type) const {
    QStringList out;
    for (const Entry& e : entries)
        if (e.type == type) out << e.message;
    return out;
}

QString AccountMessages::all() const {
    QStringList out;
    for (const Entry& e : entries)
        out << QString::number(e.type) + ": " + e.message + " | " + e.detail;
    return out.join("\n");
}

InjectFault::InjectFault(const QString& step) {
    SetAccountFaultHook([this, step](const QString& at) {
        if (at == step) {
            // Counted before the throw, so a test can tell the step was reached even if the code
            // under test handles the error.
            ++hits;
            throw DbError(QStringLiteral("injected failure at ") + at);
        }
    });
}

InjectFault::~InjectFault() { SetAccountFaultHook(nullptr); }

QString BaseUpgradePackage() {
    static std::unique_ptr<QTemporaryDir> dir;
    // Later calls stop here. The static directory, and the package in it, lasts until the process
    // exits.
    if (dir) return dir->path() + "/Upgrade.dat";
    dir = std::make_unique<QTemporaryDir>();
    // The builder works in the current data folder; give it one of its own.
    const QString previous = DataFolder();
    SetDataFolder(dir->path());
    BuildUpgradePackage(dir->path() + "/Upgrade.dat", QString());
    SetDataFolder(previous);
    QFile::remove(dir->path() + "/msdb.db");
    return dir->path() + "/Upgrade.dat";
}

QStringList DumpTable(Connection& c, const QString& table) {
    QStringList columns = c.columns(table);
    for (QString& col : columns)
        col = col.toLower();
    // Sorted lower-case names make the text independent of the order and case in which a table
    // declares its columns.
    columns.sort();
    QStringList rows;
    QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), table));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            // Keeps NULL apart from an empty string: 1, NULL and '' give "1|<null>|".
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

QStringList ListedTables(Connection& c) {
    QStringList out;
    QSqlQuery q = c.query(QStringLiteral("SELECT TableName FROM XTTables ORDER BY TableName"));
    while (q.next())
        out << q.value(0).toString();
    // The list is read to its end and the query finished before hasTable uses the same connection.
    q.finish();
    QStringList present;
    for (const QString& t : out)
        if (c.hasTable(t)) present << t;
    return present;
}
