/*
 * Exercises creating, copying, backing up, restoring, dropping and configuring accounts, each of
 * which is a database plus a row in the directory table AccountInfo. Two connections carry the
 * work: msdb() reaches the directory, conn() the account under test, and openDb() adds further
 * sessions where a test needs them. Failures are provoked with InjectFault, which names a step
 * inside the tested call; the tests then look at both row and database, because the two must not
 * drift apart. The last test concerns only the file paths of backups and needs no database.
 */
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "core/DbAdmin.h"
#include "db/AccountDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

class AccountManagerTest : public DbTest {
  protected:
    // The fault hook goes first, so that none is still set while the base class cleans up or when
    // the next test starts.
    void TearDown() override {
        SetAccountFaultHook(nullptr);
        DbTest::TearDown();
    }
    // A database name of this test (dropped at its end).
    QString freshName() { return newDatabaseName(); }
    // Asks over the directory connection instead of opening the database: a session opened just to
    // look would itself count as use and get in the way of a drop.
    bool databaseExists(const QString& name) { return DatabaseExists(msdb(), name); }
    // Compares without regard to case, as the name check does when it refuses the existing name in
    // capitals. The count, unlike a yes or no, also shows a row entered twice.
    int accountRows(const QString& dbName) {
        return msdb().scalar("SELECT COUNT(*) FROM AccountInfo WHERE lower(DBName)=lower(?)", {dbName}).toInt();
    }
    // Opens a session of its own, owned by the caller and open as long as the pointer lives. A
    // failed open marks the test as failed but still returns the unopened connection, so the
    // queries after it fail too.
    std::unique_ptr<Connection> openDb(const QString& name) {
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->open(server(), "postgres", QString(), name, &error)) ADD_FAILURE() << error.toStdString();
        return c;
    }
    // Runs the whole creation with the base upgrade package. The file matters to the tests only
    // with AccountSource::Backup; a failure comes out as DbError, and success returns the row
    // whose accountNo the later calls need.
    AccountRow create(const QString& accountName, const QString& dbName,
                      AccountSource source = AccountSource::Template, const QString& file = QString()) {
        NewAccountRequest r;
        r.accountName = accountName;
        r.dbName = dbName;
        r.source = source;
        r.backupFile = file;
        return CreateAccount(msdb(), r, BaseUpgradePackage());
    }
};
TESSALY_BOTH_ENGINES(AccountManagerTest);

TEST_P(AccountManagerTest, NameChecksRunInTheirOrderAndRefuseUnsafeNames) {
    registerAccount("老帐套");
    struct Case {
        QString account, db, expected;
    };
    // One letter and 63 more make 64 characters, one above PostgreSQL's limit of 63 bytes for a
    // name. All of them are letters, so only the length can be the reason for the refusal.
    const QString longName = "a" + QString(63, 'b');
    // Expected texts are beginnings of the message, and an empty one means the names are accepted.
    // "Demo1" is refused and "demo1" accepted, so the prefix rule minds the case, while the
    // duplicate check does not: the existing database name in capitals is still taken. "1abc"
    // fails on its leading digit, "abc1" passes.
    const QList<Case> cases = {
        {"", "x", "【帐套名称】不能为空。"},
        {"A", "", "【数据库名称】不能为空。"},
        {"A", "Demo1", "数据库名前4位不能为 Demo"},
        {"A", "1abc", "数据库名的第一个字符不能为数字! "},
        {"老帐套", "other", "已存在相同的帐套名"},
        {"新的", accountDb().toUpper(), "已存在相同的数据名"},
        {"A", "a;drop", "【数据库名称】"},
        {"A", "a b", "【数据库名称】"},
        {"A", longName, "【数据库名称】"},
        {"A", "demo1", ""},
        {"A", "abc1", ""},
    };
    for (const Case& c : cases) {
        const AccountNameCheck r = CheckAccountNames(msdb(), c.account, c.db);
        // Accepted names need their own branch: every string starts with the empty string, so
        // startsWith would pass here whatever the message said.
        if (c.expected.isEmpty())
            EXPECT_TRUE(r.ok()) << c.db.toStdString() << ": " << r.message.toStdString();
        else
            EXPECT_TRUE(r.message.startsWith(c.expected)) << c.db.toStdString() << ": " << r.message.toStdString();
    }
    // A database that no account names is not taken over.
    const QString orphan = freshName();
    // The database gets no directory row, so a check that read only AccountInfo would let the name
    // through.
    CreateEmptyDatabase(msdb(), orphan);
    EXPECT_EQ(CheckAccountNames(msdb(), "孤儿", orphan).message, "已存在相同的数据名");
}

TEST_P(AccountManagerTest, CreatedAccountIsCompleteRegisteredAndAtTheNewestVersion) {
    // An account that already has PosFlag 1, which is why the new one must come out with 0.
    registerAccount("POS", 1);
    const QString name = freshName();
    const AccountRow row = create("Acme", name);
    EXPECT_TRUE(databaseExists(name));
    QSqlQuery q = msdb().query("SELECT PosFlag, VersionFlag, BirthAlarm, AccountName FROM AccountInfo WHERE AccountNo=?",
                               {row.accountNo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0); // another account is the point-of-sale one
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), "Acme");
    q.finish();
    auto acct = openDb(name);
    UpgradePackage package;
    ASSERT_TRUE(package.open(BaseUpgradePackage()));
    // Measured against the package it was created from, the account must leave nothing to upgrade,
    // and its data version must equal the package's own.
    EXPECT_EQ(PlanAccountUpgrade(*acct, package.connection()).kind, UpgradeKind::None);
    EXPECT_EQ(GetDataVersion(*acct), GetDataVersion(package.connection()));
}

TEST_P(AccountManagerTest, DemoAccountHoldsTheDemonstrationData) {
    const QString name = freshName();
    create("演示", name, AccountSource::Demo);
    auto acct = openDb(name);
    // Three goods of the back office's demonstration, two the demonstration shop sells.
    EXPECT_EQ(acct->scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 5);
    EXPECT_EQ(acct->scalar("SELECT OrganName FROM JBOrgan").toString(), "演示服装公司");
}

TEST_P(AccountManagerTest, AFailureAnywhereInCreationLeavesNoDatabaseAndNoRow) {
    // Every round stops the creation at a different step and uses a new name, so that leftovers of
    // one round cannot be mistaken for those of another.
    for (const QString step : {"create:filled", "create:stamped", "register:inserted"}) {
        const QString name = freshName();
        InjectFault fault(step);
        EXPECT_THROW(create("失败", name), DbError) << step.toStdString();
        // One hit proves that the named step was reached. Without it, a DbError from some earlier
        // cause would pass for the injected one.
        EXPECT_EQ(fault.hits, 1) << step.toStdString();
        EXPECT_FALSE(databaseExists(name)) << step.toStdString();
        EXPECT_EQ(accountRows(name), 0) << step.toStdString();
    }
    // Counts the whole directory, which this test never filled itself, and so also finds a row
    // left under another database name.
    EXPECT_EQ(msdb().scalar("SELECT COUNT(*) FROM AccountInfo").toInt(), 0);
}

TEST_P(AccountManagerTest, CreatingFromABackupFileCopiesTheAccount) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '衬衫')");
    const QString file = dataFolder() + "/New.dat";
    ASSERT_TRUE(BackupAccount(msdb(), accountDb(), file).ok());
    const QString name = freshName();
    const AccountRow row = create("滚动", name, AccountSource::Backup, file);
    EXPECT_GT(row.accountNo, 0);
    auto copy = openDb(name);
    EXPECT_EQ(DumpTable(*copy, "JBGoods"), DumpTable(conn(), "JBGoods"));

    // A file that is no backup, or one of the other engine, creates nothing.
    const QString junk = dataFolder() + "/junk.dat";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each engine is given the opening bytes of the other's format. The SQLite header is 15
    // characters and a closing zero byte, hence the explicit length of 16.
    f.write(engine() == Engine::SQLite ? QByteArray("PGDMP\x01\x0e") : QByteArray("SQLite format 3", 16));
    f.close();
    const QString other = freshName();
    EXPECT_THROW(create("坏", other, AccountSource::Backup, junk), DbError);
    EXPECT_FALSE(databaseExists(other));
    EXPECT_EQ(accountRows(other), 0);
}

TEST_P(AccountManagerTest, DroppingRemovesRowAndDatabaseTogether) {
    const QString name = freshName();
    const AccountRow row = create("删除我", name);
    {
        // The directory's commit failing after the drop: the row goes anyway.
        InjectFault fault("drop:dropped");
        // Must return without throwing: the database is already gone and cannot be brought back,
        // so keeping the row would leave an account that leads nowhere.
        DropAccount(msdb(), row.accountNo);
        EXPECT_EQ(fault.hits, 1);
        EXPECT_FALSE(databaseExists(name));
        EXPECT_EQ(accountRows(name), 0);
    }
    {
        // Stops between deleting the row and dropping the database. The row must come back, which
        // works because the drop, the one step that cannot be undone, comes after it. The fault is
        // set before create() but names a step of the drop, so the creation runs undisturbed.
        InjectFault fault("drop:row-deleted");
        const QString again = freshName();
        const AccountRow second = create("再删", again);
        EXPECT_THROW(DropAccount(msdb(), second.accountNo), DbError);
        EXPECT_TRUE(databaseExists(again));
        EXPECT_EQ(accountRows(again), 1);
    }
    // In use by another session: refused, both stay.
    const QString busy = freshName();
    const AccountRow third = create("忙", busy);
    {
        auto user = openDb(busy);
        // The query is finished at once, so what blocks the drop is the open session alone and not
        // a running statement.
        user->query("SELECT COUNT(*) FROM JBUser").finish();
        // A plain try block in place of EXPECT_THROW, because the text shown to the user is
        // checked as well.
        try {
            DropAccount(msdb(), third.accountNo);
            ADD_FAILURE() << "an account in use was dropped";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("可能有人正在使用该帐套。")) << e.message().toStdString();
        }
        EXPECT_TRUE(databaseExists(busy));
        EXPECT_EQ(accountRows(busy), 1);
    }
    // The other session closed at the end of the block above, so the same call now succeeds; the
    // refusal has left nothing behind that would hinder it.
    DropAccount(msdb(), third.accountNo);
    EXPECT_FALSE(databaseExists(busy));
    EXPECT_EQ(accountRows(busy), 0);
}

TEST_P(AccountManagerTest, ABackupRestoredReadsBackEqualRowForRow) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES('G1', 'C1', '衬衫', 12.5)");
    conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('K1', 'K1', '客户')");
    const QStringList tables = ListedTables(conn());
    // With an empty list the comparison at the end would run over nothing and pass.
    ASSERT_FALSE(tables.isEmpty());
    QMap<QString, QStringList> before;
    for (const QString& t : tables)
        before[t] = DumpTable(conn(), t);
    const QString file = BackupTargetPath(dataFolder() + "/round");
    ASSERT_TRUE(BackupAccount(conn(), accountDb(), file).ok());
    EXPECT_TRUE(file.endsWith("/round.dat"));

    // One update, one delete and one insert, so the restore has to undo every kind of change.
    // Merging the backup into the present rows would leave G2 standing.
    conn().exec("UPDATE JBGoods SET GoodsName='改了'");
    conn().exec("DELETE FROM JBClient");
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G2', 'C2', '新')");
    const AdminResult r = RestoreAccount(conn(), accountDb(), file);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The restore is given the session of the very account it replaces and must hand it back open,
    // since the dumps below read through it.
    ASSERT_TRUE(conn().isOpen());
    for (const QString& t : tables)
        EXPECT_EQ(DumpTable(conn(), t), before[t]) << t.toStdString();
}

TEST_P(AccountManagerTest, AFailedOrRefusedRestoreLeavesTheAccountAsItWas) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '原来')");
    const QString file = dataFolder() + "/good.dat";
    ASSERT_TRUE(BackupAccount(conn(), accountDb(), file).ok());
    // Made after the backup, so the name tells the two states apart: "现在" means untouched, "原来"
    // would mean the backup got in.
    conn().exec("UPDATE JBGoods SET GoodsName='现在'");

    // A backup cut off halfway.
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = dataFolder() + "/cut.dat";
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // The first half keeps the opening bytes intact, so a look at the header alone would take this
    // file for a good backup.
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    EXPECT_FALSE(RestoreAccount(conn(), accountDb(), cut).ok());
    EXPECT_EQ(conn().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "现在");

    // Another session on the account: refused as in use.
    {
        auto other = openAccount();
        other->query("SELECT COUNT(*) FROM JBGoods").finish();
        // The file is the good one, which leaves the second session as the only ground for
        // refusal.
        const AdminResult r = RestoreAccount(conn(), accountDb(), file);
        EXPECT_EQ(r.failure, AdminFailure::InUse) << r.message.toStdString();
    }
    EXPECT_EQ(conn().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "现在");

    // A backup of the other engine.
    const QString foreign = dataFolder() + "/foreign.dat";
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length keeps the closing zero byte, at which a QByteArray built from the bare
    // literal would stop.
    f.write(engine() == Engine::SQLite ? QByteArray("PGDMP\x01\x0e\x00", 8) : QByteArray("SQLite format 3", 16));
    f.close();
    EXPECT_EQ(RestoreAccount(conn(), accountDb(), foreign).failure, AdminFailure::WrongEngine);
    EXPECT_EQ(conn().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "现在");
}

TEST_P(AccountManagerTest, OptionsKeepOnePointOfSaleAccount) {
    const int mine = registerAccount("本帐套", 0);
    msdb().exec("INSERT INTO AccountInfo(AccountNo, AccountName, DBName, VersionFlag, PosFlag) "
                "VALUES(99, 'POS', 'posdb', 12, 1)");
    AccountOptions o = ReadAccountOptions(msdb(), mine);
    // Account 99 holds the flag, so asking for it on this account must be refused and the stored
    // value must stay 0.
    EXPECT_TRUE(OtherPosAccountExists(msdb(), mine));
    o.posFlag = 1;
    EXPECT_THROW(SaveAccountOptions(msdb(), o), DbError);
    EXPECT_EQ(ReadAccountOptions(msdb(), mine).posFlag, 0);

    // The struct still carries the refused 1; left in place, it would make the next save fail as
    // well.
    o.posFlag = 0;
    o.getBillType = 1;
    o.orderNoLength = 5;
    o.cPriceX = "1.25";
    o.minusStorage = true;
    SaveAccountOptions(msdb(), o);
    const AccountOptions back = ReadAccountOptions(msdb(), mine);
    EXPECT_EQ(back.getBillType, 1);
    EXPECT_EQ(back.orderNoLength, 5);
    EXPECT_EQ(back.cPriceX, "1.25");
    EXPECT_TRUE(back.minusStorage);
    {
        // Fails the save after its writing step: the 7 must not survive, and the 5 saved before
        // must still be read.
        InjectFault fault("options:written");
        o.orderNoLength = 7;
        EXPECT_THROW(SaveAccountOptions(msdb(), o), DbError);
    }
    EXPECT_EQ(ReadAccountOptions(msdb(), mine).orderNoLength, 5);
}

TEST_P(AccountManagerTest, CompanyInformationAndTheDirectoryChangeTogether) {
    const int no = registerAccount();
    // The code is kept twice, as OrgDptNo in the directory and as organCode in the account. A
    // known old value here shows whether a failed save touched the directory.
    msdb().exec("UPDATE AccountInfo SET OrgDptNo='1111' WHERE AccountNo=?", {no});
    struct Case {
        QString code, expected;
    };
    // "0999" has four digits and fails only on its leading zero; "12a4" has the right length but a
    // letter, and gets the same message as the three digits of "999". 1000 and 1999 are the two
    // ends of the accepted range, 2000 the first value above it.
    for (const Case& c : QList<Case>{{"0999", "机构标志第一位数不能为0 ！"},
                                     {"999", "机构标志应为4位数！"},
                                     {"2000", "机构标志不能大于1999！"},
                                     {"12a4", "机构标志应为4位数！"},
                                     {"", "机构标志不能为空"},
                                     {"1000", ""},
                                     {"1999", ""}}) {
        OrganInfo i;
        i.organNo = "001";
        i.organName = "公司";
        i.organCode = c.code;
        EXPECT_EQ(CheckOrganInfo(i).message, c.expected) << c.code.toStdString();
    }
    OrganInfo info = ReadOrganInfo(conn());
    info.organNo = "001";
    info.organName = "新公司";
    info.organCode = "1234";
    info.telephone = "123";
    info.memo = "备注";
    // After a stop at any of the three steps neither side may show 1234. The last one falls behind
    // the account's own commit, as it is named, where a mere rollback no longer helps.
    for (const QString step : {"organ:directory-written", "organ:account-written", "organ:account-committed"}) {
        InjectFault fault(step);
        EXPECT_THROW(SaveOrganInfo(conn(), msdb(), no, info), DbError) << step.toStdString();
        EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {no}).toString(), "1111");
        EXPECT_NE(ReadOrganInfo(conn()).organCode, "1234") << step.toStdString();
    }
    SaveOrganInfo(conn(), msdb(), no, info);
    EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {no}).toString(), "1234");
    const OrganInfo back = ReadOrganInfo(conn());
    EXPECT_EQ(back.organCode, "1234");
    EXPECT_EQ(back.organName, "新公司");
    EXPECT_EQ(back.memo, "备注");

    EXPECT_FALSE(OrganFlagInUse(conn()));
    // The number 12340001 begins with the saved code 1234, and this single row is enough to turn
    // the answer from false to true.
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('12340001', 'C', 'G')");
    EXPECT_TRUE(OrganFlagInUse(conn()));
}

TEST_P(AccountManagerTest, RolloverMarksItsAccountAndHidesTheOthers) {
    registerAccount("甲");
    msdb().exec("INSERT INTO AccountInfo(AccountNo, AccountName, DBName, VersionFlag, Statues) "
                "VALUES(50, '乙', 'newone', 12, 0)");
    {
        InjectFault fault("rollover:marked");
        // The directory holds "newone" and the call says "NewOne", so the account must be found
        // whatever the case. The fault must leave no account marked.
        EXPECT_THROW(MarkRolloverAccount(msdb(), "NewOne"), DbError);
        EXPECT_EQ(msdb().scalar("SELECT COUNT(*) FROM AccountInfo WHERE Statues=1").toInt(), 0);
    }
    MarkRolloverAccount(msdb(), "NewOne");
    EXPECT_EQ(msdb().scalar("SELECT Statues FROM AccountInfo WHERE AccountNo=50").toInt(), 1);
    // A missing HideFlag counts as 0, that is, not hidden.
    EXPECT_EQ(msdb().scalar("SELECT COALESCE(HideFlag,0) FROM AccountInfo WHERE AccountNo=50").toInt(), 0);
    EXPECT_EQ(msdb().scalar("SELECT HideFlag FROM AccountInfo WHERE AccountNo<>50").toInt(), 1);
}

TEST(BackupPaths, OneDatAndTheDefaultFolder) {
    QTemporaryDir dir;
    SetDataFolder(dir.path());
    const QString backup = dir.path() + "/Backup/";
    struct Case {
        QString typed, expected;
    };
    // An ending ".dat" counts in either case and stays as typed, so "x.DAT" is kept. "x.dat.bak"
    // ends in something else and gets another ".dat". A name with a folder stays where it points,
    // a bare one goes to Backup, and blanks give an empty path.
    for (const Case& c : QList<Case>{{"x", backup + "x.dat"},
                                     {"x.dat", backup + "x.dat"},
                                     {"x.DAT", backup + "x.DAT"},
                                     {"x.dat.bak", backup + "x.dat.bak.dat"},
                                     {"/tmp/a/b.dat", "/tmp/a/b.dat"},
                                     {"/tmp/a/b", "/tmp/a/b.dat"},
                                     {"  ", ""}})
        EXPECT_EQ(BackupTargetPath(c.typed), c.expected) << c.typed.toStdString();
    // The test never makes this folder itself, so it has to come from the calls above.
    EXPECT_TRUE(QFileInfo(backup).isDir());
    EXPECT_FALSE(HasFolderPart("name.dat"));
    EXPECT_TRUE(HasFolderPart("sub/name.dat"));
    // The setting outlives the test while the temporary folder does not, so it must not go on
    // pointing there.
    SetDataFolder(QString());
}
