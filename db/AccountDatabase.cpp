#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"

#include "platform/db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void RequireSafeDatabaseName(const QString& name) {
    const QString why = CheckIdentifierName(name);
    if (!why.isEmpty())
        throw DbError(QStringLiteral("【%1】: %2").arg(name, why));
}

bool DatabaseExists(Connection& server, const QString& name) {
    if (server.isSQLite())
        return QFileInfo::exists(SQLiteFileFor(name));
    return server.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                         {NormalizeDatabaseName(name)});
}

void CreateEmptyDatabase(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString file = SQLiteFileFor(name);
        if (QFileInfo::exists(file))
            throw DbError(QStringLiteral("database \"%1\" already exists").arg(name));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("cannot create %1: %2").arg(file, f.errorString()));
        f.close();
        return;
    }
    server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(NormalizeDatabaseName(name)));
}

void DropDatabaseNamed(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString file = SQLiteFileFor(name);
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("database \"%1\" does not exist").arg(name));
        if (!QFile::remove(file))
            throw DbError(QStringLiteral("cannot remove %1").arg(file));
        QFile::remove(file + "-journal");
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        return;
    }
    server.exec(QStringLiteral("DROP DATABASE %1").arg(NormalizeDatabaseName(name)));
}

void CloneDatabase(Connection& server, const QString& templateName, const QString& name) {
    RequireSafeDatabaseName(templateName);
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString target = SQLiteFileFor(name);
        if (QFileInfo::exists(target))
            throw DbError(QStringLiteral("database \"%1\" already exists").arg(name));
        if (!QFile::copy(SQLiteFileFor(templateName), target))
            throw DbError(QStringLiteral("cannot copy database \"%1\"").arg(templateName));
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return;
    }
    server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                    .arg(NormalizeDatabaseName(name), NormalizeDatabaseName(templateName)));
}

QString ReadScriptResource(const QString& resource) {
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("missing script %1").arg(resource));
    return QString::fromUtf8(f.readAll());
}

QStringList AccountScriptResources(bool demo) {
    QStringList out;
    const QStringList folders = demo ? QStringList{"schema", "defaults", "dictionary", "demo"}
                                     : QStringList{"schema", "defaults", "dictionary"};
    for (const QString& folder : folders) {
        QDir dir(":/db/" + folder);
        QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
        for (const QString& f : files)
            out << ":/db/" + folder + "/" + f;
    }
    return out;
}

void RunScriptText(Connection& c, const QString& script) {
    const QStringList statements = SplitSqlStatements(script, c.dialect());
    for (const QString& s : statements)
        c.exec(s).finish();
    c.clearColumnCache();
}

void FillAccountDatabase(Connection& account, bool demo) {
    TransactionGuard tx(account);
    for (const QString& r : AccountScriptResources(demo))
        RunScriptText(account, ReadScriptResource(r));
    // The template already has every later version's structure: it is born at the newest.
    AppendVersionRows(account, ProgramVersionScripts());
    tx.commit();
}

void CreateAccountDatabase(Connection& server, const QString& name, bool demo) {
    CreateEmptyDatabase(server, name);
    try {
        Connection account;
        QString error;
        if (!account.open(server.server(), server.user(), server.password(), name, &error))
            throw DbError(error);
        FillAccountDatabase(account, demo);
        account.close();
    } catch (...) {
        try {
            DropDatabaseNamed(server, name);
        } catch (...) {
        }
        throw;
    }
}

QString MsdbScriptResource() { return QStringLiteral(":/db/msdb/account.sql"); }

void CreateMsdbTables(Connection& msdb) {
    TransactionGuard tx(msdb);
    RunScriptText(msdb, ReadScriptResource(MsdbScriptResource()));
    tx.commit();
}

void EnsureMsdbDatabase(Connection& server) {
    if (server.isSQLite())
        return; // the embedded engine creates the directory file when it is opened
    if (!DatabaseExists(server, MsdbName()))
        CreateEmptyDatabase(server, MsdbName());
}

QString ProgramDataVersion() {
    // The template's first version row (db/defaults/10_system.sql), raised by each version file.
    const QList<VersionScript> versions = ProgramVersionScripts();
    return versions.isEmpty() ? QStringLiteral("1.0") : versions.last().version;
}
