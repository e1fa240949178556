/*
 * Creates account databases as files on SQLite or as server databases on PostgreSQL, fills them
 * from compiled-in scripts, and judges databases left behind under a wanted name.
 * CreateAccountDatabase ties the steps together: an empty database, the unfinished mark, a second
 * connection that fills it in one transaction, then the mark's removal, or a drop on failure.
 * Creating, marking and classifying work through the server connection, while filling needs a
 * connection to the new database itself. ClassifyLeftoverDatabase later reads the same mark, then
 * the tables, to decide what a leftover is.
 */
#include "db/AccountDatabase.h"

#include "db/PostingStockBill.h"

#include "core/Language.h"
#include "db/ReportTemplates.h"
#include "db/UpgradePackage.h"

#include "platform/db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The name check comes first because the name is joined into a path or into SQL text, where an
// identifier cannot be bound as a parameter.
void CreateEmptyDatabase(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString file = SQLiteFileFor(name);
        // This test must precede the open below: WriteOnly truncates, so an existing database
        // would be emptied.
        if (QFileInfo::exists(file))
            throw DbError(QStringLiteral("database \"%1\" already exists").arg(name));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("cannot create %1: %2").arg(file, f.errorString()));
        // SQLite accepts a zero-byte file as an empty database, and ClassifyLeftoverDatabase
        // recognises it by that size.
        f.close();
        return;
    }
    // PostgreSQL lets the encoding differ from the template's only when the template is template0.
    // A duplicate name is refused by the server itself here.
    server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(NormalizeDatabaseName(name)));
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
        // QFile::copy carries the source's permissions over, so a read-only template would
        // otherwise give a copy that cannot be written.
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

QStringList AccountScriptResources(bool demo, bool newcomerShop) {
    QStringList out;
    QStringList folders{"schema", "defaults", "dictionary"};
    // A demo account takes the newcomer folder even when newcomerShop is false, and takes it
    // before its own: schema, defaults, dictionary, newcomer, demo.
    if (demo || newcomerShop) folders << QStringLiteral("newcomer");
    if (demo) folders << QStringLiteral("demo");
    for (const QString& folder : folders) {
        QDir dir(":/db/" + folder);
        // Files run in name order, compared as text, so their number prefixes need equal width:
        // 9_x.sql would run after 10_x.sql.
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
    // The scripts may have created or altered tables, so column lists cached before them could be
    // stale.
    c.clearColumnCache();
}

void PostNewcomerOpeningStock(Connection& account) {
    const QString orderNo = QStringLiteral("QC000001");
    const Dialect& d = account.dialect();
    // The date goes in as a SQL expression and not as a bound value. Only a missing date is
    // filled, so one already set stays, and it must be there before the approval below.
    account.exec(
        QStringLiteral("UPDATE CKInitStore SET OrderDate = %1 WHERE OrderNo = ? AND OrderDate IS NULL")
            .arg(d.addDays(d.today(), QStringLiteral("0"))),
        {orderNo});
    PostStockBillApproval(account, QStringLiteral("CKInitStore"), orderNo, QStringLiteral("Administrator"),
                          true);
}

// The order matters: the scripts create the tables that the posting, the report templates and the
// version rows write to. An exception in any step leaves before the commit, so no half-filled
// template is kept.
void FillAccountDatabase(Connection& account, bool demo, bool newcomerShop) {
    TransactionGuard tx(account);
    for (const QString& r : AccountScriptResources(demo, newcomerShop))
        RunScriptText(account, ReadScriptResource(r));
    if (demo || newcomerShop) PostNewcomerOpeningStock(account);
    // The report windows' system templates, laid out from their grid columns.
    WriteShippedReportTemplates(account);
    // The template already has every later version's structure: it is born at the newest.
    AppendVersionRows(account, ProgramVersionScripts());
    StampAccountVersion(account, Decimal::fromString(ProgramDataVersion()));
    tx.commit();
}

void CreateAccountDatabase(Connection& server, const QString& name, bool demo, bool leaveUnfinished,
                           bool newcomerShop) {
    // Stays outside the try block: if the name is already taken this throws, and the handler below
    // would otherwise drop a database this call did not create.
    CreateEmptyDatabase(server, name);
    try {
        // A crash before the mark leaves an empty database, which counts as unfinished too.
        MarkDatabaseUnfinished(server, name);
        // A PostgreSQL session is tied to one database, so the fill needs its own connection,
        // opened with the server connection's credentials. Being local to the try block, it is
        // destroyed before the handler drops the database, which PostgreSQL refuses while sessions
        // are open.
        Connection account;
        QString error;
        if (!account.open(server.server(), server.user(), server.password(), name, &error))
            throw DbError(error);
        FillAccountDatabase(account, demo, newcomerShop);
        account.close();
        if (!leaveUnfinished)
            MarkDatabaseComplete(server, name);
    } catch (...) {
        // A failing drop is swallowed so that the caller still gets the first error.
        try {
            DropDatabaseNamed(server, name);
        } catch (...) {
        }
        // Rethrows the exception that ended the build, not one from the drop.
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
    // Takes the last entry, so the version list must be in ascending order. With no version files
    // the template's own 1.0 stands.
    return versions.isEmpty() ? QStringLiteral("1.0") : versions.last().version;
}

namespace {
// Written as the mark and compared when it is read back: with another text, databases marked
// earlier would no longer be recognised.
const QString kUnfinishedComment = QStringLiteral("tessaly:unfinished");

QString unfinishedMarkFile(const QString& name) { return SQLiteFileFor(name) + QStringLiteral(".unfinished"); }
} // namespace

void MarkDatabaseUnfinished(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        // Only the file's existence counts, so it stays empty, and marking a database twice does
        // no harm.
        QFile mark(unfinishedMarkFile(name));
        if (!mark.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("cannot create %1: %2").arg(mark.fileName(), mark.errorString()));
        return;
    }
    // COMMENT ON takes no bound parameters, so the name and the constant text are placed in the
    // statement.
    server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(NormalizeDatabaseName(name), kUnfinishedComment))
        .finish();
}

void MarkDatabaseComplete(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    if (server.isSQLite()) {
        const QString mark = unfinishedMarkFile(name);
        // A mark that is already gone is no error; only one that cannot be removed is.
        if (QFileInfo::exists(mark) && !QFile::remove(mark))
            throw DbError(QStringLiteral("cannot remove %1").arg(mark));
        return;
    }
    server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(NormalizeDatabaseName(name))).finish();
}

bool IsMarkedUnfinished(Connection& server, const QString& name) {
    if (server.isSQLite())
        return QFileInfo::exists(unfinishedMarkFile(name));
    // Database comments are kept in a catalog shared by the whole server, so the query works
    // without connecting to the named database. The name is normalized because datname is compared
    // exactly.
    return server.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? "
                                        "AND shobj_description(oid, 'pg_database') = ?"),
                         {NormalizeDatabaseName(name), kUnfinishedComment});
}

LeftoverDatabase ClassifyLeftoverDatabase(Connection& server, const QString& name) {
    RequireSafeDatabaseName(name);
    // The mark is tested before the contents: a database created with leaveUnfinished already has
    // its tables and version row, yet still counts as unfinished.
    if (IsMarkedUnfinished(server, name))
        return LeftoverDatabase::Unfinished;
    // Decided without opening the file. QFileInfo also reports size 0 for a file that does not
    // exist, so that case is Empty too.
    if (server.isSQLite() && QFileInfo(SQLiteFileFor(name)).size() == 0)
        return LeftoverDatabase::Empty;
    Connection other;
    QString error;
    if (!other.open(server.server(), server.user(), server.password(), name, &error))
        return LeftoverDatabase::Foreign; // cannot be read: certainly not ours to drop
    const QString tables =
        other.isSQLite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view')")
                         : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                          "WHERE table_schema NOT IN ('pg_catalog','information_schema')");
    // Foreign is the starting answer, and only positive evidence changes it, since Empty allows a
    // drop.
    LeftoverDatabase kind = LeftoverDatabase::Foreign;
    try {
        // MAX over a table without rows gives Null, so an XTUpgrade table with no version in it
        // leaves the database Foreign, as do tables without XTUpgrade.
        if (other.scalar(tables).toInt() == 0)
            kind = LeftoverDatabase::Empty;
        else if (other.hasTable(QStringLiteral("XTUpgrade")) &&
                 !other.scalar(QStringLiteral("SELECT MAX(CurrVersion) FROM XTUpgrade")).isNull())
            kind = LeftoverDatabase::Account;
    } catch (const DbError&) {
        kind = LeftoverDatabase::Foreign;
    }
    other.close();
    return kind;
}

// The name is filled in after translation, so the lookup key is the fixed sentence with its %1.
// Every kind except Account gets the second text.
QString LeftoverDatabaseText(const QString& name, LeftoverDatabase kind) {
    // In the operator's language: the start-up shows it.
    if (kind == LeftoverDatabase::Account)
        return TranslateText(QStringLiteral("数据库%1中有帐套，但帐套列表中没有它。")).arg(name);
    return TranslateText(QStringLiteral("数据库%1已经存在，但其中没有本系统的帐套，已保持原样。")).arg(name);
}
