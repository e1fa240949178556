/*
 * Runs the database administration routines (backup, restore, attach, session ending, dropping,
 * script files, template merge and account copy) against real SQLite and PostgreSQL databases and
 * checks what is left in them afterwards. Each test starts from the account that the base fixture
 * opens as conn(), and a recorder stands in for the message display so that a test can count,
 * compare and answer what would be shown. Refusals get as much attention as successes: after a
 * failed call the tests look at the old rows, the connection, open transactions and temporary
 * leftovers. The last group checks the XTTables list itself, whose levels and types steer the
 * order of emptying and copying and the choice of base data.
 */
#include "tests/support/TestDb.h"

#include "core/DbAdmin.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "platform/db/EngineAdmin.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace {
// One displayed message: its dialog type, compared with the mdt values, and its full text.
struct Shown {
    int type;
    QString message;
};

// Records what the administration routines show and answers questions.
class MessageRecorder {
  public:
    // The handler captures this, so the recorder has to stay at one address while it is
    // registered; the fixture therefore keeps it behind a unique_ptr. Each call is stored and
    // answered at once with 6 when answerYes is set and 7 otherwise, so a question never waits for
    // a user.
    MessageRecorder() {
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            shown.push_back({type, message});
            return answerYes ? 6 : 7;
        });
    }
    // Unregisters the handler, which would otherwise go on pointing at a destroyed recorder.
    ~MessageRecorder() { SetMessageHandler(nullptr); }
    // Joins the texts for failure output: two messages "a" and "b" give "a | b", and none gives an
    // empty string.
    QString all() const {
        QStringList out;
        for (const Shown& s : shown)
            out << s.message;
        return out.join(" | ");
    }
    std::vector<Shown> shown;
    // False by default, so a test has to opt in before a question is answered with 6.
    bool answerYes = false;
};

// Common start of the restore messages; some tests compare only this part because the detail after
// it differs by engine or cause.
const QString kRestoreFailed = QStringLiteral("【恢复数据】\n无法完成此项操作。");

// Replaces the whole file. A failed ASSERT leaves only this helper, not the calling test, though
// the test is still marked as failed. The bytes reach the disk when f is closed by its destructor
// on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An unreadable file gives an empty array, the same result as a file with no bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Adds a message recorder, extra accounts and a leftover check to the base fixture; the tests
// branch on engine() where the two databases behave differently.
class DbAdminTest : public DbTest {
  protected:
    // The base is set up first; messages raised while it prepares the account are not recorded, so
    // a test begins with an empty list.
    void SetUp() override {
        DbTest::SetUp();
        messages = std::make_unique<MessageRecorder>();
    }
    // Reverse order of SetUp: the handler is gone before the base starts to clean up.
    void TearDown() override {
        messages.reset();
        DbTest::TearDown();
    }

    // A further account made from the template, dropped at the end of the test.
    QString makeAccount() {
        const QString name = newDatabaseName();
        if (engine() == Engine::SQLite) {
            EXPECT_TRUE(QFile::copy(EnsureTemplateAccount(engine()), SQLiteFileFor(name)));
            // QFile::copy carries the permissions of the source over, so the copy is made writable
            // explicitly in case the template is read-only.
            QFile(SQLiteFileFor(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            CloneDatabase(*openServer(), EnsureTemplateAccount(engine()), name);
        }
        return name;
    }
    // Failure to open is reported with EXPECT, so the caller gets a Connection object in either
    // case and the test runs on.
    std::unique_ptr<Connection> openDb(const QString& name) {
        auto c = std::make_unique<Connection>();
        QString error;
        EXPECT_TRUE(c->open(server(), "postgres", QString(), name, &error)) << error.toStdString();
        return c;
    }
    // A NULL name comes back as an empty string.
    QString colorName(Connection& c, const QString& no) {
        return c.scalar("SELECT ColorName FROM JBColor WHERE ColorNo=?", {no}).toString();
    }
    // Puts the file in the data folder of the test, the same folder that restoreLeftovers() scans
    // on SQLite.
    QString backupPath(const QString& name = QStringLiteral("acct.bak")) { return dataFolder() + "/" + name; }
    // Server-side leftovers of a restore: none may stay behind.
    QStringList restoreLeftovers() {
        QStringList out;
        // On SQLite leftovers are files: ".restoring" counts anywhere in the name, ".part" only at
        // its end.
        if (engine() == Engine::SQLite) {
            for (const QString& f : QDir(dataFolder()).entryList(QDir::Files))
                if (f.contains(".restoring") || f.endsWith(".part")) out << f;
            return out;
        }
        // On PostgreSQL leftovers are databases. The underscores are escaped because a bare _ in
        // LIKE matches any character. For process id 4242 the bound pattern is %\_4242\_%, so
        // databases of another test process running at the same time are not counted.
        QSqlQuery q =
            openServer()->query("SELECT datname FROM pg_database WHERE datname LIKE 'tess\\_%' "
                                "AND datname LIKE ? ESCAPE '\\'",
                                {QStringLiteral("%\\_%1\\_%").arg(QCoreApplication::applicationPid())});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    std::unique_ptr<MessageRecorder> messages;
};
TESSALY_BOTH_ENGINES(DbAdminTest);

// --- Backup and restore ------------------------------------------------------

TEST_P(DbAdminTest, BackupThenRestoreBringsTheChangedRowBack) {
    // The state that the backup captures: colour 101 is named 红.
    conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)", {"101", "01", "红"});
    const QString file = backupPath("O'Neil 备份.bak"); // a quote and Chinese in the path
    QString error;
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file, &error)) << error.toStdString();
    EXPECT_EQ(DetectBackupFormat(file),
              engine() == Engine::SQLite ? BackupFormat::SQLite : BackupFormat::PostgreSQL);

    // One row is changed and one is added after the backup. Restoring must undo both, which tells
    // a full replacement from a merge that would leave 102 in place.
    conn().exec("UPDATE JBColor SET ColorName=? WHERE ColorNo=?", {"蓝", "101"});
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"102", "later"});

    // conn() is itself on the account being replaced, so the restore has to let go of that
    // database and return to it afterwards.
    ASSERT_TRUE(RestoreDatabase(conn(), file, accountDb(), GetSQLDataFolder(conn())))
        << messages->all().toStdString();
    EXPECT_TRUE(messages->shown.empty()) << messages->all().toStdString();
    // The caller's connection is back on the restored account.
    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(colorName(conn(), "101"), "红");
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBColor WHERE ColorNo=?", {"102"}));
    EXPECT_TRUE(restoreLeftovers().isEmpty()) << restoreLeftovers().join(',').toStdString();
}

TEST_P(DbAdminTest, BackupReplacesAnOlderBackupOfTheSameName) {
    const QString file = backupPath();
    // The text is no backup of either kind, so a recognised format afterwards can only come from
    // the new file.
    writeFile(file, "old contents");
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));
    EXPECT_NE(DetectBackupFormat(file), BackupFormat::Unknown);
    // No partly written file may remain beside the finished one.
    EXPECT_FALSE(QFile::exists(file + ".part"));
}

TEST_P(DbAdminTest, RestoreCreatesANewDatabaseFromABackup) {
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"101", "红"});
    const QString file = backupPath();
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));
    // This name has no database yet, so the restore has to create one instead of replacing one.
    const QString name = newDatabaseName();
    ASSERT_TRUE(RestoreDatabase(conn(), file, name, QString())) << messages->all().toStdString();
    auto other = openDb(name);
    EXPECT_EQ(colorName(*other, "101"), "红");
    // The caller's connection was not on that database and stays where it was.
    EXPECT_EQ(conn().database(), accountDb());
}

TEST_P(DbAdminTest, BackupOfTheOtherEngineIsRefused) {
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"101", "红"});
    const QString file = backupPath("foreign.bak");
    // Each engine is handed a file that begins with the other's signature. The lengths 12 and 16
    // are passed explicitly because the literals contain a zero byte, where a plain C string would
    // end. The filler brings the files to 212 and 4096 bytes.
    if (engine() == Engine::SQLite)
        writeFile(file, QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12) + QByteArray(200, 'x'));
    else
        writeFile(file, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    ASSERT_FALSE(RestoreDatabase(conn(), file, accountDb(), QString()));
    ASSERT_EQ(messages->shown.size(), 1u);
    const QString text = messages->shown[0].message;
    EXPECT_TRUE(text.startsWith(kRestoreFailed)) << text.toStdString();
    EXPECT_TRUE(text.contains(engine() == Engine::SQLite ? "made by PostgreSQL" : "made by SQLite"))
        << text.toStdString();
    // A refusal is shown as an error, not as a question.
    EXPECT_EQ(messages->shown[0].type, int(mdtError));
    // The refusal must come before the account is touched, so the row is still there.
    EXPECT_EQ(colorName(conn(), "101"), "红");
}

// A backup whose length disagrees with its own header (cut short, or with
// bytes appended) is refused before anything is swapped in.
TEST_P(DbAdminTest, ABackupLongerOrShorterThanItsHeaderSaysIsRefused) {
    const QString file = backupPath();
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));
    // The intact bytes are kept in memory, as the loop overwrites the backup file with each
    // damaged variant.
    const QByteArray good = readFile(file);
    // The first variant lacks the last 4096 bytes and runs on both engines.
    QList<QByteArray> bad{good.left(good.size() - 4096)};
    // An embedded backup's header states its length, so even appended bytes are caught.
    if (engine() == Engine::SQLite) bad << good + QByteArray(4096, '\0');
    for (const QByteArray& damaged : bad) {
        writeFile(file, damaged);
        // Cleared each round so that the count of one below belongs to this variant alone.
        messages->shown.clear();
        EXPECT_FALSE(RestoreDatabase(conn(), file, accountDb(), QString()));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].message.startsWith(kRestoreFailed));
        // The account must still answer after the refusal, whether or not the connection was
        // closed in between.
        EXPECT_TRUE(ProbeConnection(conn()));
        EXPECT_TRUE(restoreLeftovers().isEmpty()) << restoreLeftovers().join(',').toStdString();
    }
}

TEST_P(DbAdminTest, FailedRestoreLeavesTheOldAccountIntact) {
    const QString file = backupPath();
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));
    // Damage the backup behind its header: the engine still recognises its own kind.
    QByteArray bytes = readFile(file);
    // With more than 200 bytes the half that is kept holds at least 100, so the untouched
    // beginning survives the cut.
    ASSERT_GT(bytes.size(), 200);
    bytes.truncate(bytes.size() / 2);
    // Overwrites bytes 100, 107, 114 and so on. A 4000-byte backup thus becomes 2000 bytes with an
    // intact start of 100 bytes and damage all through the rest.
    for (int i = 100; i < bytes.size(); i += 7)
        bytes[i] = char(0xA5);
    writeFile(file, bytes);
    // Written after the backup, so this row exists only in the old account. Finding it after the
    // failure proves that the old data was kept and not replaced by the backup's content.
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"101", "after the backup"});

    EXPECT_FALSE(RestoreDatabase(conn(), file, accountDb(), QString()));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.startsWith(kRestoreFailed));
    // Asserted before the queries below, which need an open connection.
    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(colorName(conn(), "101"), "after the backup");
    EXPECT_TRUE(ProbeConnection(conn()));
    EXPECT_TRUE(restoreLeftovers().isEmpty()) << restoreLeftovers().join(',').toStdString();
}

TEST_P(DbAdminTest, RestoreOverADatabaseInUseIsRefused) {
    const QString file = backupPath();
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"101", "kept"});
    auto other = openAccount(); // another workstation on the account
    // The probe runs a query, so the second session has really worked on the account before the
    // restore is tried.
    ASSERT_TRUE(ProbeConnection(*other));

    EXPECT_FALSE(RestoreDatabase(conn(), file, accountDb(), QString()));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].message, kRestoreFailed + "可能有人正在使用该帐套。");
    // Both sessions are checked: neither the other workstation nor the caller may lose its view of
    // the account.
    EXPECT_EQ(colorName(*other, "101"), "kept");
    EXPECT_EQ(colorName(conn(), "101"), "kept");
    EXPECT_TRUE(restoreLeftovers().isEmpty());
}

TEST_P(DbAdminTest, UnsafeNamesNeverReachAStatement) {
    // One name for each rule: a quote with a second statement, a space, a leading digit, an empty
    // name, and 64 characters, one more than the 63 bytes PostgreSQL keeps of an identifier.
    const QStringList bad{"x'; DROP TABLE JBUser; --", "a b", "1abc", "", QString(64, 'a')};
    for (const QString& name : bad) {
        QString error;
        // The routines report a bad name in different ways: the backup returns false and fills
        // error, while the drop and the ending of sessions throw DbError.
        EXPECT_FALSE(BackupDatabase(conn(), name, backupPath(), &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_THROW(DropDatabase(conn(), name), DbError);
        EXPECT_THROW(KillDatabaseUsers(conn(), name), DbError);
    }
    messages->shown.clear();
    // The restore reports a bad name through a message and a false result, not by throwing.
    EXPECT_FALSE(RestoreDatabase(conn(), backupPath(), "x'y", QString()));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.startsWith(kRestoreFailed));
    // The first bad name would drop JBUser if it were ever run as SQL.
    EXPECT_TRUE(conn().hasTable("JBUser"));
}

TEST_P(DbAdminTest, RestoreOfAMissingFileSaysSo) {
    EXPECT_FALSE(RestoreDatabase(conn(), backupPath("none.bak"), accountDb(), QString()));
    ASSERT_EQ(messages->shown.size(), 1u);
    // The whole text is compared, because the user needs the full path of the file that was not
    // found.
    EXPECT_EQ(messages->shown[0].message, kRestoreFailed + "文件【" + backupPath("none.bak") + "】不存在。");
}

// --- Sessions, drop, objects ---------------------------------------------------

TEST_P(DbAdminTest, KillDatabaseUsersAsksNothingWhenNobodyElseIsOn) {
    // The caller's own connection is on this account and does not count as another user.
    EXPECT_TRUE(KillDatabaseUsers(conn(), accountDb()));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_P(DbAdminTest, KillDatabaseUsersWithAnotherSession) {
    auto other = openAccount();
    // Makes sure the second session is alive, so that its later end can be put down to
    // KillDatabaseUsers.
    ASSERT_TRUE(ProbeConnection(*other));
    if (engine() == Engine::SQLite) {
        // No server sessions to end: the file is reported as in use, without a question.
        EXPECT_FALSE(KillDatabaseUsers(conn(), accountDb()));
        EXPECT_TRUE(messages->shown.empty());
        // Closing the other connection frees the file, and the same call now succeeds.
        other->close();
        EXPECT_TRUE(KillDatabaseUsers(conn(), accountDb()));
        return;
    }
    // Answering no must leave everything as it was: the result is false and the other session
    // still works.
    messages->answerYes = false;
    EXPECT_FALSE(KillDatabaseUsers(conn(), accountDb()));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].type, int(mdtQuestion));
    EXPECT_EQ(messages->shown[0].message,
              "有其他用户正在使用该帐套，要还原数据库必须断开，连接确实要断开吗？");
    EXPECT_TRUE(ProbeConnection(*other));

    // The same call with the other answer ends the foreign session and returns true.
    messages->answerYes = true;
    EXPECT_TRUE(KillDatabaseUsers(conn(), accountDb()));
    EXPECT_FALSE(ProbeConnection(*other));
    EXPECT_TRUE(ProbeConnection(conn())); // the caller's own session stays
}

TEST_P(DbAdminTest, DropDatabaseRefusesTheConnectionsOwnDatabaseAndDropsAnother) {
    // A connection cannot drop the database it is working in; this is an exception, not a false
    // result.
    EXPECT_THROW(DropDatabase(conn(), accountDb()), DbError);
    const QString name = makeAccount();
    {
        // The inner block closes this connection at its end, so nothing holds the database when
        // the drop below has to succeed.
        auto other = openDb(name);
        if (engine() == Engine::SQLite) { // a file somebody holds is not removed under them
            EXPECT_THROW(DropDatabase(conn(), name), DbError);
        }
    }
    EXPECT_TRUE(DropDatabase(conn(), name));
    EXPECT_FALSE(DatabaseExists(conn(), name));
}

TEST_P(DbAdminTest, ObjectExistsLooksUpTablesAndViewsWithoutCase) {
    // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so a
    // mixed-case view tests the lookup on both.
    conn().exec("CREATE VIEW V_AdminTest AS SELECT UserNo FROM JBUser");
    // The name with OR '1'='1 would be found if it were pasted into the statement as text; treated
    // as a value it matches no object and gives false, as the empty name does.
    struct Case {
        const char* name;
        bool expected;
    } cases[] = {{"JBUser", true},
                 {"jbuser", true},
                 {"JBUSER", true},
                 {"v_admintest", true},
                 {"NoSuchTable", false},
                 {"JBUser' OR '1'='1", false},
                 {"", false}};
    // An empty database name means the database of the connection itself.
    for (const Case& c : cases)
        EXPECT_EQ(ObjectExists(conn(), QString(), c.name), c.expected) << c.name;
    // Another database of the server, by name.
    EXPECT_TRUE(ObjectExists(conn(), MsdbName(), "AccountInfo"));
    // AccountInfo is found there and JBUser is not, so the lookup really went to the named
    // database and not to the account.
    EXPECT_FALSE(ObjectExists(conn(), MsdbName(), "JBUser"));
    // A quote in the database name throws, unlike a quote in the object name, which only finds
    // nothing.
    EXPECT_THROW(ObjectExists(conn(), "msdb'x", "JBUser"), DbError);
}

TEST_P(DbAdminTest, DataFolderVersionAndProbe) {
    if (engine() == Engine::SQLite)
        EXPECT_EQ(GetSQLDataFolder(conn()), DataFolder() + "/");
    else
        EXPECT_EQ(GetSQLDataFolder(conn()), QString());

    // Compared as numbers, so a different count of trailing zeros in the stored version does not
    // matter.
    EXPECT_EQ(Decimal::fromString(GetDataVersion(conn())), Decimal::fromString(ProgramDataVersion()));
    // The added row with ID 100 becomes the one that is reported.
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion) VALUES(?, ?)", {100, "3.5"});
    EXPECT_EQ(GetDataVersion(conn()), "3.5");
    // Without version rows the result is an empty string, not an error.
    conn().exec("DELETE FROM XTUpgrade");
    EXPECT_EQ(GetDataVersion(conn()), QString());

    EXPECT_TRUE(ProbeConnection(conn()));
    EXPECT_FALSE(ProbeConnection(msdb())); // no JBUser there
    conn().close();
    // A closed connection gives false and does not throw.
    EXPECT_FALSE(ProbeConnection(conn()));
}

TEST_P(DbAdminTest, AttachDatabase) {
    const QString name = newDatabaseName();
    if (engine() == Engine::PostgreSQL) {
        // PostgreSQL has no database file to attach, so the call is refused with one message
        // whatever the path.
        EXPECT_FALSE(AttachDatabase(conn(), backupPath(), QString(), name));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].message.startsWith("【附加数据库】:\n无法完成此项操作。\n"));
        return;
    }
    // A marker row, by which the attached copy is recognised further down.
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"101", "红"});
    const QString file = backupPath("chosen.db");
    ASSERT_TRUE(BackupDatabase(conn(), accountDb(), file));

    // A missing file cannot be copied: false without a message.
    EXPECT_FALSE(AttachDatabase(conn(), backupPath("missing.db"), QString(), name));
    EXPECT_TRUE(messages->shown.empty());
    // A file that is no database.
    writeFile(backupPath("text.db"), "hello");
    EXPECT_FALSE(AttachDatabase(conn(), backupPath("text.db"), QString(), name));
    EXPECT_EQ(messages->shown.size(), 1u);
    // The rejected file must not stay behind under the new name, since the same name is used for
    // the successful attach next.
    EXPECT_FALSE(QFile::exists(SQLiteFileFor(name)));

    ASSERT_TRUE(AttachDatabase(conn(), file, QString(), name)) << messages->all().toStdString();
    auto attached = openDb(name);
    EXPECT_EQ(colorName(*attached, "101"), "红");
    // An existing database is never overwritten.
    messages->shown.clear();
    // accountDb() exists and is in use by conn(), so the call must refuse and leave it working.
    EXPECT_FALSE(AttachDatabase(conn(), file, QString(), accountDb()));
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(ProbeConnection(conn()));
}

// --- Script files ------------------------------------------------------------

TEST_P(DbAdminTest, ScriptFileSplitsAtGoLinesOfAnyCaseOnly) {
    const QString file = dataFolder() + "/script.sql";
    // Three batches: the CREATE, two INSERTs, and a last INSERT without a semicolon or a closing
    // separator. The colon in 'a:b' must not be taken for a named placeholder, and the second text
    // contains line breaks and a GO with spaces around it.
    writeFile(file,
              QStringLiteral("CREATE TABLE T_Script(Id INTEGER NOT NULL PRIMARY KEY, Txt VARCHAR(100));\n"
                             "go\n"
                             "INSERT INTO T_Script VALUES(1, 'a:b');\n"
                             "INSERT INTO T_Script VALUES(2, 'one\n GO \ntwo');\n"
                             "Go\n"
                             "INSERT INTO T_Script VALUES(3, '中文')\n")
                  .toUtf8());
    ASSERT_TRUE(RunSQLScriptFile(conn(), file)) << messages->all().toStdString();
    // All three rows together show that each batch ran, including the last one.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM T_Script").toInt(), 3);
    // A padded " GO " line is no separator: it stays inside the text.
    EXPECT_EQ(conn().scalar("SELECT Txt FROM T_Script WHERE Id=2").toString(), "one\n GO \ntwo");
    EXPECT_EQ(conn().scalar("SELECT Txt FROM T_Script WHERE Id=1").toString(), "a:b");
    EXPECT_EQ(conn().scalar("SELECT Txt FROM T_Script WHERE Id=3").toString(), "中文");
}

TEST_P(DbAdminTest, ScriptFileThatFailsInALaterBatchLeavesNothing) {
    const QString file = dataFolder() + "/bad.sql";
    // The first two batches succeed and the third fails on a missing table. Undoing the script
    // therefore has to take back a new table and a changed row from batches that had already run.
    writeFile(file, "CREATE TABLE T_Half(Id INTEGER);\nINSERT INTO T_Half VALUES(1);\nGO\n"
                    "UPDATE JBUser SET UserName='changed';\nGO\n"
                    "INSERT INTO NoSuchTable VALUES(1);\n");
    EXPECT_FALSE(RunSQLScriptFile(conn(), file));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.startsWith("执行SQL脚本文件错误！\n"))
        << messages->all().toStdString();
    EXPECT_FALSE(ObjectExists(conn(), QString(), "T_Half"));
    EXPECT_EQ(conn().scalar("SELECT UserName FROM JBUser WHERE UserNo='001'").toString(), "Administrator");
    // The failed script must not leave a transaction open, or later work would silently depend on
    // it.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(DbAdminTest, FailingScriptInsideTheCallersTransactionUndoesOnlyItself) {
    const QString good = dataFolder() + "/good.sql", bad = dataFolder() + "/bad.sql";
    writeFile(good, "INSERT INTO JBColor(ColorNo, ColorName) VALUES('201', 'script');\n");
    // Colour 202 is inserted in the first batch and the second fails, so there is something of the
    // script's own to undo.
    writeFile(
        bad, "INSERT INTO JBColor(ColorNo, ColorName) VALUES('202', 'x');\nGO\nSELECT * FROM NoSuchTable;\n");
    // The scripts run inside this outer transaction. A failed statement blocks a PostgreSQL
    // transaction until it is rolled back to a savepoint, so the script has to undo its own part
    // before the commit below can work.
    TransactionGuard tx(conn());
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?,?)", {"200", "caller"});
    EXPECT_TRUE(RunSQLScriptFile(conn(), good));
    EXPECT_FALSE(RunSQLScriptFile(conn(), bad));
    tx.commit();
    // Both the caller's row and the row of the successful script outlive the failing one.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBColor WHERE ColorNo IN ('200','201')").toInt(), 2);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBColor WHERE ColorNo='202'"));
}

TEST_P(DbAdminTest, MissingScriptFileSaysSo) {
    const QString file = dataFolder() + "/none.sql";
    EXPECT_FALSE(RunSQLScriptFile(conn(), file));
    ASSERT_EQ(messages->shown.size(), 1u);
    // The text stands alone here, without the heading that the restore puts before the same
    // sentence.
    EXPECT_EQ(messages->shown[0].message, "文件【" + file + "】不存在。");
}

// --- Templates and account copy ------------------------------------------------

TEST_P(DbAdminTest, MergeKeepsTheDestinationsTemplatesAndAddsTheMissingOnes) {
    const QString sourceDb = makeAccount();
    auto source = openDb(sourceDb);
    // Stores the text of blob as bytes, so that the expected string can show whose report content
    // was kept.
    auto put = [](Connection& c, const char* module, const char* no, const char* name, const char* blob) {
        c.exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report) VALUES(?,?,?,?)",
               {module, no, name, QByteArray(blob)});
    };
    // Templates that come with a new account are removed on both sides, which makes the expected
    // list exact.
    conn().exec("DELETE FROM XTReport");
    source->exec("DELETE FROM XTReport");
    put(conn(), "m1", "01", "A", "own A");
    put(conn(), "m1", "02", "#X", "own X");
    put(*source, "m1", "01", "A", "their A");  // same name: the destination keeps its own
    put(*source, "m1", "02", "B", "their B");  // number taken: gets the next free one
    put(*source, "m2", "01", "#C", "their C"); // a name that begins with # keeps it

    // Reads from the first connection and writes to the second.
    MergeReportTemplates(*source, conn());

    QStringList rows;
    // Ordered by module and number, because the rows are compared as one joined string.
    QSqlQuery q = conn().query(
        "SELECT ModuleNo, ReportNo, ReportName, Report FROM XTReport ORDER BY ModuleNo, ReportNo");
    while (q.next())
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         QString::fromUtf8(q.value(3).toByteArray()));
    EXPECT_EQ(rows.join(" ; "), "m1/01/A/own A ; m1/02/#X/own X ; m1/03/B/their B ; m2/01/#C/their C");
}

TEST_P(DbAdminTest, CopyAccountDataReplacesBaseDataAndLeavesVersionsAlone) {
    // The source: conn(). Base data, a group with members, a log line, a newer version row.
    // The account's own default colour and group (001) are not part of this fixture.
    conn().exec("DELETE FROM JBCGroupDetail");
    // Groups and colours go after the detail rows that carry their numbers.
    conn().exec("DELETE FROM JBCGroup");
    conn().exec("DELETE FROM JBColor");
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES('101','红'),('102','蓝')");
    conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('101','G1')");
    conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('101','101'),('101','102')");
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES('002','clerk','Clerk')");
    conn().exec(
        "INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('Administrator','a'),('Administrator','b')");
    // If this row were copied, the destination would report 1.5.
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion) VALUES(100, 1.5)");
    conn().exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName) VALUES('m1','01','Source template')");

    const QString destDb = makeAccount();
    auto dest = openDb(destDb);
    // Rows that only the destination has; the copy must remove them and not merge with them.
    dest->exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES('999','only in the destination')");
    dest->exec("INSERT INTO KHBStatus(KHStatusNo, KHStatusNAme) VALUES('1','dest status')");
    // Remembered before the copy, since the number of rights must come out the same.
    const int sysRights = dest->scalar("SELECT COUNT(*) FROM XTSysRight").toInt();

    CopyAccountData(conn(), *dest);

    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM JBColor").toInt(), 2);
    EXPECT_EQ(colorName(*dest, "101"), "红");
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM JBCGroupDetail").toInt(), 2);
    // The first user and the clerk: the destination's own first user is replaced, not doubled.
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM JBUser").toInt(), 2);
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), 2);
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM KHBStatus").toInt(), 0); // emptied, the source has none
    // XTUpgrade is never copied: the new account stays at the program's version.
    EXPECT_EQ(Decimal::fromString(GetDataVersion(*dest)), Decimal::fromString(ProgramDataVersion()));
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM XTSysRight").toInt(), sysRights);
    EXPECT_TRUE(dest->exists("SELECT 1 FROM XTReport WHERE ReportName='Source template'"));
    // Numbered rows go on after the copied numbers.
    dest->exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('Administrator','c')");
    // Two copied log rows and the new one have three different ids. A counter that had not moved
    // past the copied ids would repeat one or fail the insert.
    EXPECT_EQ(dest->scalar("SELECT COUNT(DISTINCT LogId) FROM XTUserLog").toInt(), 3);
}

TEST_P(DbAdminTest, CopyAccountDataThatFailsLeavesTheDestinationUnchanged) {
    const QString destDb = makeAccount();
    auto dest = openDb(destDb);
    dest->exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES('999','dest')");
    // A table both accounts have whose source rows the destination refuses (copied last).
    conn().exec("CREATE TABLE ZZ_Copy(Id VARCHAR(10))");
    // NULL is allowed in the source table but not in the destination's, so copying this row must
    // fail.
    conn().exec("INSERT INTO ZZ_Copy(Id) VALUES(NULL)");
    // Copying runs from low levels to high, so level 8 puts the failure after tables such as
    // JBColor have already been replaced.
    conn().exec("INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES('ZZ_Copy', 8, 0)");
    dest->exec("CREATE TABLE ZZ_Copy(Id VARCHAR(10) NOT NULL)");
    conn().exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES('101','source')");

    // The exception reaches the caller after the rollback. The checks below look for the old
    // colour 999, no copied 101 and the single original user.
    EXPECT_THROW(CopyAccountData(conn(), *dest), DbError);
    EXPECT_EQ(dest->transactionDepth(), 0);
    EXPECT_EQ(colorName(*dest, "999"), "dest");
    EXPECT_FALSE(dest->exists("SELECT 1 FROM JBColor WHERE ColorNo='101'"));
    EXPECT_EQ(dest->scalar("SELECT COUNT(*) FROM JBUser").toInt(), 1);
}

// --- The table list --------------------------------------------------------------

TEST_P(DbAdminTest, TableListNamesEveryTableOfANewAccount) {
    // Names are compared in lower case, as PostgreSQL reports unquoted names that way and SQLite
    // does not.
    QSet<QString> listed;
    {
        QSqlQuery q = conn().query("SELECT TableName, TLevel FROM XTTables");
        while (q.next()) {
            listed.insert(q.value(0).toString().toLower());
            // The levels run from -3 to 8, the range that emptying and copying walk through.
            EXPECT_GE(q.value(1).toInt(), -3) << q.value(0).toString().toStdString();
            EXPECT_LE(q.value(1).toInt(), 8) << q.value(0).toString().toStdString();
        }
    }
    QSet<QString> actual;
    for (const QString& t : conn().tables())
        actual.insert(t.toLower());
    // The comparison goes both ways: a table missing from the list would be passed over, and a
    // listed name without a table would point at nothing.
    QStringList missing, extra;
    for (const QString& t : actual)
        if (!listed.contains(t)) missing << t;
    for (const QString& t : listed)
        if (!actual.contains(t)) extra << t;
    // QSet has no fixed order; sorting keeps the failure text the same from run to run.
    missing.sort();
    extra.sort();
    EXPECT_TRUE(missing.isEmpty()) << "tables without a row in XTTables: "
                                   << missing.join(", ").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "XTTables rows without a table: " << extra.join(", ").toStdString();
}

TEST_P(DbAdminTest, TableListMarksTheBaseDataTables) {
    // TType decides what the reset keeps with the base data and what the
    // carry-over takes into the new period: every row says one or the other.
    QHash<QString, int> type;
    {
        QSqlQuery q = conn().query("SELECT TableName, TType FROM XTTables");
        while (q.next()) {
            // Checked before toInt(), which would turn NULL into a valid-looking 0.
            ASSERT_FALSE(q.value(1).isNull()) << q.value(0).toString().toStdString();
            type.insert(q.value(0).toString().toLower(), q.value(1).toInt());
        }
    }
    // A sample of tables with the expected TType: 1 for base data, 0 for the rest, such as current
    // stock, orders and logs.
    const struct {
        const char* table;
        int type;
    } cases[] = {
        {"JBClient", 1},       {"JBSupplier", 1},     {"JBGoods", 1},        {"JBClothBarcode", 1},
        {"JBGoodsBarCode", 1}, {"JBGoodsPhoto", 1},   {"JBWarnQty", 1},      {"JBGoodsType", 1},
        {"JBColor", 1},        {"JBSize", 1},         {"JBSGroupDetail", 1}, {"JBStore", 1},
        {"JBAccountDetail", 1}, {"JBExpense", 1},     {"JBExpenseType", 1},  {"QTShop", 1},
        {"QTShopTem", 1},      {"QTCashier", 1},      {"QTCards", 1},        {"JBClientLevel", 1},
        {"QTCardDiscount", 1}, {"JBBrand", 1},        {"KHBStatus", 1},      {"KHContactMeansE", 1},
        {"CKInitStore", 1},    {"CKInitStoreDetail", 1}, {"CKInitStoreDetailCS", 1},
        {"JBUser", 1},         {"XTOPRight", 1},
        {"CKCurrStore", 0},    {"CKCurrStoreCS", 0},  {"JHOrder", 0},        {"XSOrderDetailCS", 0},
        {"CKMove", 0},         {"QTSaleOrder", 0},    {"QTOnOverOrder", 0},  {"QTADDCardAmount", 0},
        {"KHContact", 0},      {"KHServer", 0},       {"FZAffiche", 0},      {"FZOAInfo", 0},
        {"SMOrder", 0},        {"XTUserLog", 0},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.table).toLower();
        // Needed first, because value() returns 0 for an unknown key and a missing table would
        // pass as type 0.
        ASSERT_TRUE(type.contains(t)) << c.table;
        EXPECT_EQ(type.value(t), c.type) << c.table;
    }
}

TEST_P(DbAdminTest, TableLevelsRespectTheForeignKeys) {
    // Emptied from level 8 down and copied from level -3 up: a table that
    // references another must sit at a higher level than the one it references.
    QHash<QString, int> level;
    {
        QSqlQuery q = conn().query("SELECT TableName, TLevel FROM XTTables");
        while (q.next())
            level.insert(q.value(0).toString().toLower(), q.value(1).toInt());
    }
    QList<QPair<QString, QString>> keys; // child -> parent
    if (engine() == Engine::SQLite) {
        for (const QString& t : conn().tables()) {
            QSqlQuery q = conn().query(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(t));
            while (q.next())
                keys << qMakePair(t.toLower(), q.value(2).toString().toLower());
        }
    } else {
        // In pg_constraint, conrelid is the table that holds the key and confrelid the one it
        // points to; contype 'f' selects foreign keys. The filter on the current schema leaves out
        // foreign tables of the same name.
        QSqlQuery q =
            conn().query("SELECT c.relname, p.relname FROM pg_constraint k "
                         "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_class p ON p.oid = k.confrelid "
                         "JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE k.contype = 'f' AND n.nspname = current_schema()");
        while (q.next())
            keys << qMakePair(q.value(0).toString().toLower(), q.value(1).toString().toLower());
    }
    // Without any keys the loop below would check nothing and still pass.
    EXPECT_FALSE(keys.isEmpty());
    for (const auto& [child, parent] : keys) {
        // A table cannot have a higher level than itself.
        if (child == parent) continue; // a tree within one table
        ASSERT_TRUE(level.contains(child)) << child.toStdString();
        ASSERT_TRUE(level.contains(parent)) << parent.toStdString();
        // Strictly greater: a child at 3 with its parent at 2 is right, both at 3 is not, since
        // nothing fixes the order within one level.
        EXPECT_GT(level[child], level[parent]) << child.toStdString() << " -> " << parent.toStdString();
    }
}
