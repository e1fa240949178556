/*
 * Checks how backup files are recognised, how SQLite files are backed up, restored and found to be
 * in use, and how the PostgreSQL tools are located and database names refused. No test needs a
 * running server: each works on small files in a temporary folder of its own. The helpers build a
 * one-row database and read its text back, so a restore is judged by which text the file holds
 * afterwards. Their Qt connections are removed again after use, because an open one would itself
 * make the file count as in use.
 */
#include "platform/db/EngineAdmin.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Truncates, so a test can put one backup after another under the same name. ASSERT_ macros work
// only in functions returning void, which is why this helper returns nothing.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A small SQLite database file with one table and one row.
void makeDatabase(const QString& file, const QString& value) {
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase() runs; Qt complains about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "engine_admin_make");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE T(Id INTEGER PRIMARY KEY, Txt TEXT)"));
        ASSERT_TRUE(q.prepare("INSERT INTO T VALUES(1, ?)"));
        q.bindValue(0, value);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("engine_admin_make");
}

// Failure to open or read gives an empty text, which then fails the comparison in the test.
QString readValue(const QString& file) {
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "engine_admin_read");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("SELECT Txt FROM T WHERE Id=1") && q.next()) out = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("engine_admin_read");
    return out;
}
} // namespace

TEST(EngineAdmin, BackupFilesSayWhichEngineMadeThem) {
    QTemporaryDir dir;
    // The lengths are given explicitly because the bytes contain NUL, where a plain C string would
    // end: 15 letters, the NUL and "rest" make 20.
    struct Case {
        QByteArray bytes;
        BackupFormat expected;
    } cases[] = {{QByteArray("SQLite format 3\0rest", 20), BackupFormat::SQLite},
                 {QByteArray("PGDMP\x01\x0e\x00", 8), BackupFormat::PostgreSQL},
                 {QByteArray("TAPE backup of another server"), BackupFormat::Unknown},
                 {QByteArray(), BackupFormat::Unknown}};
    int i = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::number(i++));
        writeFile(file, c.bytes);
        // The counter has already moved on, so the message numbers the cases from 1 while the
        // files are named from 0.
        EXPECT_EQ(DetectBackupFormat(file), c.expected) << i;
    }
    EXPECT_EQ(DetectBackupFormat(dir.filePath("missing")), BackupFormat::Unknown);
    EXPECT_TRUE(WrongEngineMessage(BackupFormat::PostgreSQL, Engine::SQLite).contains("PostgreSQL"));
}

TEST(EngineAdmin, SQLiteBackupAndRestoreRoundTrip) {
    QTemporaryDir dir;
    // The blank and the quotes in the backup's name must survive wherever the path is put into a
    // command.
    const QString db = dir.filePath("a.db"), bak = dir.filePath("a 'backup'.bak");
    makeDatabase(db, "before");
    ASSERT_TRUE(SQLiteBackup(db, bak).ok());
    EXPECT_EQ(DetectBackupFormat(bak), BackupFormat::SQLite);
    // The old file has to go first, since creating table T in it a second time would fail.
    QFile::remove(db);
    makeDatabase(db, "after");
    const AdminResult r = SQLiteRestore(bak, db);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(readValue(db), "before");
    // The working copy beside the target must not stay behind.
    EXPECT_FALSE(QFile::exists(db + ".restoring"));
    // A restore to a name that does not exist yet creates it.
    ASSERT_TRUE(SQLiteRestore(bak, dir.filePath("new.db")).ok());
    EXPECT_EQ(readValue(dir.filePath("new.db")), "before");
}

TEST(EngineAdmin, SQLiteRestoreRefusesForeignAndDamagedBackups) {
    QTemporaryDir dir;
    const QString db = dir.filePath("a.db"), bak = dir.filePath("a.bak");
    makeDatabase(db, "live");
    // Three stages of refusal: a header of the other engine, no known header, and a correct
    // 16-byte SQLite header followed by junk, which is recognised as SQLite and fails only later.
    // The live file must outlast all three.
    writeFile(bak, QByteArray("PGDMP", 5) + QByteArray(100, 'x'));
    EXPECT_EQ(SQLiteRestore(bak, db).failure, AdminFailure::WrongEngine);
    writeFile(bak, "plain text");
    EXPECT_EQ(SQLiteRestore(bak, db).failure, AdminFailure::NotABackup);
    writeFile(bak, QByteArray("SQLite format 3\0", 16) + QByteArray(3000, '\x5a'));
    EXPECT_EQ(SQLiteRestore(bak, db).failure, AdminFailure::Failed);
    EXPECT_EQ(readValue(db), "live");
    EXPECT_FALSE(QFile::exists(db + ".restoring"));
}

TEST(EngineAdmin, SQLiteFileHeldByAnotherProcessIsInUse) {
    QTemporaryDir dir;
    const QString db = dir.filePath("held.db"), bak = dir.filePath("held.bak");
    makeDatabase(db, "live");
    ASSERT_TRUE(SQLiteBackup(db, bak).ok());
    EXPECT_FALSE(SQLiteFileInUse(db));

    // Another program with the file open (idle: it holds no lock).
    QProcess holder;
    // "holder" becomes $0 and the file $1. The shell opens the file as descriptor 3 before it
    // prints, so the output tells that the file is held. The last exec turns the shell itself into
    // sleep, so kill() ends the process that has the descriptor.
    holder.start("sh", {"-c", "exec 3<\"$1\"; echo ready; exec sleep 30", "holder", db});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    QString who;
    EXPECT_TRUE(SQLiteFileInUse(db, QString(), &who));
    EXPECT_TRUE(who.contains("process")) << who.toStdString();
    EXPECT_EQ(SQLiteRestore(bak, db).failure, AdminFailure::InUse);
    holder.kill();
    // Waits until the process is gone and its descriptor closed, or the next check could still see
    // it.
    holder.waitForFinished();
    EXPECT_FALSE(SQLiteFileInUse(db));
}

TEST(EngineAdmin, SQLiteFileOpenInThisProgramIsInUseUnlessExcepted) {
    QTemporaryDir dir;
    const QString db = dir.filePath("own.db");
    makeDatabase(db, "live");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "engine_admin_own");
        c.setDatabaseName(db);
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(SQLiteFileInUse(db));
        // The exception is made by connection name, for a caller that knows its own connection has
        // the file open.
        EXPECT_FALSE(SQLiteFileInUse(db, "engine_admin_own"));
        // Excepted, but inside a write transaction: the lock still tells.
        QSqlQuery q(c);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
        // statement.
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        EXPECT_TRUE(SQLiteFileInUse(db, "engine_admin_own"));
        ASSERT_TRUE(q.exec("ROLLBACK"));
        c.close();
    }
    QSqlDatabase::removeDatabase("engine_admin_own");
    EXPECT_FALSE(SQLiteFileInUse(db));
}

TEST(EngineAdmin, PostgreSQLToolsAreFoundAndNamesChecked) {
    // The machine running the tests must have both PostgreSQL tools installed.
    EXPECT_FALSE(PgToolPath("pg_dump").isEmpty());
    EXPECT_FALSE(PgToolPath("pg_restore").isEmpty());
    EXPECT_TRUE(PgToolPath("no_such_tool_here").isEmpty());
    QTemporaryDir dir;
    EXPECT_EQ(PgBackup(PgServer{}, "bad name; --", dir.filePath("x")).failure, AdminFailure::BadName);
    // The file starts with the PostgreSQL header, so the database name is what gets refused and
    // not the backup.
    writeFile(dir.filePath("p.bak"), QByteArray("PGDMP", 5) + QByteArray(50, 'x'));
    EXPECT_EQ(PgRestore(PgServer{}, dir.filePath("p.bak"), "x'y").failure, AdminFailure::BadName);
}
