/*
 * Tests how an account database is brought up to the version of an upgrade package, and how such a
 * package is built, opened and tidied up. In the parameterized cases two databases face each
 * other: the account and a package opened afresh for the test. A case usually appends version rows
 * to the package, asks PlanAccountUpgrade for a plan, hands it to UpgradeAccountInPlace, then
 * reads columns, views and dumped tables back from the account. Nothing written to the package
 * shows in the account until an upgrade carries it over, so edits to the package before that call
 * are the input and reads of the account after it are the result. The plain cases use packages,
 * script files and stray copies without an account.
 */
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "core/DbAdmin.h"
#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

// conn() is the account to be upgraded and pkg() the package that upgrades it. Mixing them up in a
// check can make it pass for the wrong reason, as both hold XTUpgrade, XTSqlData and XTReport.
class AccountUpgradeTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no case runs against
        // a package that did not open.
        ASSERT_TRUE(m_package.open(BaseUpgradePackage()));
    }
    void TearDown() override {
        // Clears the hook so that a fault set during one test cannot strike in the next.
        SetAccountFaultHook(nullptr);
        m_package.close();
        DbTest::TearDown();
    }
    Connection& pkg() { return m_package.connection(); }
    // Adds a version row to the package (its private copy).
    void addVersion(const QString& version, const QString& tableSql, const QString& viewSql = QString()) {
        // One above the highest id, so the new row sorts last by id; COALESCE makes an empty table
        // yield 0+1 = 1 instead of null.
        const int id = pkg().scalar("SELECT COALESCE(MAX(UpgradeID),0)+1 FROM XTUpgrade").toInt();
        pkg().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, ProceViewSQL) VALUES(?,?,?,?)",
                   {id, version, tableSql, viewSql});
    }
    // A version a little above the program's own (the template's accounts are born at it),
    // still short of the next whole number, which would call for a rebuild.
    static QString later(const char* step) {
        // The sum is made in Decimal and turned back into text: a program version of 1.1, say,
        // with the step 0.001 gives exactly 1.101, which can be compared with the text
        // GetDataVersion returns.
        return (Decimal::fromString(ProgramDataVersion()) + Decimal::fromString(QLatin1String(step))).toString();
    }
    bool hasColumn(const QString& table, const QString& column) {
        // The connection remembers column lists, and one read before an upgrade or a rollback
        // would give a stale answer.
        conn().clearColumnCache();
        // Case is ignored because PostgreSQL folds unquoted names to lower case: a column added as
        // NextStep is listed there as nextstep.
        for (const QString& c : conn().columns(table))
            if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    UpgradePackage m_package;
};
// The cases run once per engine, so the SQL in their bodies and in the version scripts they add
// must be accepted by both.
TESSALY_BOTH_ENGINES(AccountUpgradeTest);

TEST(UpgradePackageFile, CarriesTheSystemTablesAndTheTemplateVersion) {
    UpgradePackage package;
    ASSERT_TRUE(package.open(BaseUpgradePackage()));
    Connection& p = package.connection();
    for (const char* t : {"XTUpgrade", "XTSqlData", "XTSqlField", "XTModule", "XTModuleGroup", "XTSysRight",
                          "XTTables", "XTReport", "XTFCondition"})
        EXPECT_TRUE(p.hasTable(t)) << t;
    // Goods and users are the account's own data, so the package must not have tables for them.
    EXPECT_FALSE(p.hasTable("JBGoods"));
    EXPECT_FALSE(p.hasTable("JBUser"));
    // Compared as numbers, since 1.1 and 1.10 are one version spelled in two ways.
    EXPECT_EQ(Decimal::fromString(GetDataVersion(p)), Decimal::fromString(ProgramDataVersion()));
    EXPECT_GT(p.scalar("SELECT COUNT(*) FROM XTModule").toInt(), 0);
    package.close();

    QString error;
    // The same object is opened again after its close; a missing file must give false and a
    // reason, not an exception.
    EXPECT_FALSE(package.open("/nonexistent/Upgrade.dat", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UpgradePackageFile, VersionFilesAreParsedAndAppended) {
    // The header lines fill the fields, and the ProceViewSQL line divides the table script from
    // the view script. Neither that line nor the newline at the end of a part is kept, which the
    // exact comparisons below rely on.
    const VersionScript v = ParseVersionScript("-- Version: 1.2\n-- Date: 2027-02-01\n-- Description: 季节\n"
                                               "ALTER TABLE JBGoods ADD COLUMN Season VARCHAR(20);\n"
                                               "-- ProceViewSQL\nCREATE VIEW V_S AS SELECT GoodsNo FROM JBGoods;\n",
                                               "x");
    EXPECT_EQ(v.version, "1.2");
    EXPECT_EQ(v.date, "2027-02-01");
    EXPECT_EQ(v.description, "季节");
    EXPECT_EQ(v.tableSql, "ALTER TABLE JBGoods ADD COLUMN Season VARCHAR(20);");
    EXPECT_EQ(v.proceViewSql, "CREATE VIEW V_S AS SELECT GoodsNo FROM JBGoods;");

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/versions");
    // This pair tells decimal order from order by dotted parts: read as parts, 10 would come after
    // 9, and 1.10 would be the newest version.
    for (const auto& [name, text] : {std::pair{"1.10.sql", "ALTER TABLE JBGoods ADD COLUMN B INTEGER;"},
                                     std::pair{"1.9.sql", "ALTER TABLE JBGoods ADD COLUMN A INTEGER;"}}) {
        // The file closes at the end of each turn, so both texts are on disk before the folder is
        // read.
        QFile f(dir.path() + "/versions/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QList<VersionScript> all = ReadVersionScripts(dir.path() + "/versions");
    ASSERT_EQ(all.size(), 2);
    // versions are numbers, as CurrVersion is: 1.10 is 1.1 and comes before 1.9
    EXPECT_EQ(all[0].version, "1.10");
    // The data folder is one setting for the whole process, so it is put back as soon as the
    // package is built.
    const QString previous = DataFolder();
    SetDataFolder(dir.path());
    BuildUpgradePackage(dir.path() + "/Upgrade.dat", dir.path() + "/versions");
    SetDataFolder(previous);
    UpgradePackage package;
    ASSERT_TRUE(package.open(dir.path() + "/Upgrade.dat"));
    EXPECT_EQ(GetDataVersion(package.connection()), "1.9");
    // The two scripts come on top of the one version row the package starts with.
    EXPECT_EQ(package.connection().scalar("SELECT COUNT(*) FROM XTUpgrade").toInt(), 3);
}

TEST_P(AccountUpgradeTest, PlansByTheWholeNumberPart) {
    // Account and package start at the same version, so there is nothing to do.
    EXPECT_EQ(PlanAccountUpgrade(conn(), pkg()).kind, UpgradeKind::None);
    addVersion(later("0.001"), "");
    // Rows up to the account's version are left out of the steps, which leaves just the one added
    // above.
    UpgradePlan plan = PlanAccountUpgrade(conn(), pkg());
    EXPECT_EQ(plan.kind, UpgradeKind::InPlace);
    ASSERT_EQ(plan.steps.size(), 1);
    // The whole number now rises, and that outweighs the small step still pending: the plan turns
    // from in place to rebuild.
    addVersion("2.0", "");
    EXPECT_EQ(PlanAccountUpgrade(conn(), pkg()).kind, UpgradeKind::Rebuild);
    // A version the package lacks (saved by the package maker) leaves the account where it was.
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion) VALUES(50, 2.5)");
    plan = PlanAccountUpgrade(conn(), pkg());
    // Had the 2.5 counted, the account would stand above the package's 2.0 and no upgrade would be
    // planned.
    EXPECT_EQ(plan.current, Decimal::fromString(ProgramDataVersion()));
    EXPECT_EQ(plan.kind, UpgradeKind::Rebuild);
    // An account without version rows counts as version 0.
    conn().exec("DELETE FROM XTUpgrade");
    plan = PlanAccountUpgrade(conn(), pkg());
    // A default Decimal is zero, and from 0 to 2.0 the whole number changes, hence the rebuild.
    EXPECT_EQ(plan.current, Decimal());
    EXPECT_EQ(plan.kind, UpgradeKind::Rebuild);
}

// The package maker's row of a version that a later package really ships
// does not count as that version applied: the status bar, the start-up check
// and the plan read one version, and the package's step runs.
TEST_P(AccountUpgradeTest, AMakersRowOfAShippedVersionDoesNotCountAsApplied) {
    const QString next = later("0.001");
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, Description) VALUES(900, ?, ?, ?)",
                {next, QStringLiteral("-- to be written"), QStringLiteral("saved by the maker")});
    const Decimal program = Decimal::fromString(ProgramDataVersion());
    // The shipped versions do not hold this number yet, so the maker's row is passed over.
    EXPECT_EQ(AccountDataVersion(conn(), ProgramShippedVersions()), program);
    addVersion(next, "ALTER TABLE JBGoods ADD COLUMN NextStep INTEGER;");
    // Now the number is among the shipped ones, yet the row still must not count. Matching by
    // number alone would take the step as done, and NextStep would never be added.
    EXPECT_EQ(AccountDataVersion(conn(), ShippedVersions(pkg())), program);
    const UpgradePlan plan = PlanAccountUpgrade(conn(), pkg());
    ASSERT_EQ(plan.kind, UpgradeKind::InPlace);
    EXPECT_EQ(plan.current, program);
    UpgradeAccountInPlace(conn(), pkg(), plan);
    EXPECT_TRUE(hasColumn("JBGoods", "NextStep"));
    // After the upgrade the version does count, although the maker's row used the same number
    // first; the plan below then finds nothing left to do.
    EXPECT_EQ(AccountDataVersion(conn(), ShippedVersions(pkg())), Decimal::fromString(next));
    EXPECT_EQ(PlanAccountUpgrade(conn(), pkg()).kind, UpgradeKind::None);
}

TEST_P(AccountUpgradeTest, InPlaceRunsEveryVersionAndReplacesTheSystemTables) {
    addVersion(later("0.001"), "ALTER TABLE JBGoods ADD COLUMN X INTEGER;");
    // The view reads the column X that the earlier version adds, so it can be created only once
    // that table script has run.
    addVersion(later("0.002"), "", "CREATE VIEW V_T AS SELECT GoodsNo, X FROM JBGoods;");
    // Makes the package's texts differ from the account's; without this the equal dumps below
    // would prove nothing.
    pkg().exec("UPDATE XTSqlData SET Name='新名字'");
    pkg().exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName) VALUES('frmX', '01', '包模板')");
    conn().exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName) VALUES('frmX', '01', '自己的模板')");
    const UpgradePlan plan = PlanAccountUpgrade(conn(), pkg());
    ASSERT_EQ(plan.kind, UpgradeKind::InPlace);
    UpgradeAccountInPlace(conn(), pkg(), plan);
    EXPECT_EQ(GetDataVersion(conn()), later("0.002"));
    EXPECT_TRUE(hasColumn("JBGoods", "X"));
    EXPECT_TRUE(ObjectExists(conn(), QString(), "V_T"));
    EXPECT_EQ(DumpTable(conn(), "XTSqlData"), DumpTable(pkg(), "XTSqlData"));
    EXPECT_EQ(DumpTable(conn(), "XTModule"), DumpTable(pkg(), "XTModule"));
    // The account's own template stays; the package's of the same module comes beside it.
    EXPECT_EQ(conn().scalar("SELECT ReportName FROM XTReport WHERE ModuleNo='frmX' AND ReportNo='01'").toString(),
              "自己的模板");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTReport WHERE ModuleNo='frmX'").toInt(), 2);
    EXPECT_EQ(PlanAccountUpgrade(conn(), pkg()).kind, UpgradeKind::None);
}

// A version renews system print templates: its script deletes the
// account's old system rows and the package brings the new ones. An
// operator's template saved under exactly the system template's name (as the
// designer's export proposes it) keeps neither the renewed system template
// out nor is touched itself; an account that keeps its system template gets
// no second one.
TEST_P(AccountUpgradeTest, TheRenewedSystemTemplateComesWhateverTheOperatorsTemplatesAreCalled) {
    struct Case {
        const char* name;
        bool renewed;        // the version deletes the account's system row
        bool sameName;       // the operator's template has the system template's name
    };
    const Case cases[] = {
        {"an operator's template named like the system's", true, true},
        {"an operator's template of its own name", true, false},
        {"the account keeps its system template", false, true},
    };
    QStringList modules;
    {
        // One module per case, ordered so that the choice is the same on each run. The block ends
        // the query before the package is written to.
        QSqlQuery q = pkg().query("SELECT ModuleNo FROM XTReport WHERE IsDefault = 1 ORDER BY ModuleNo LIMIT 3");
        while (q.next()) modules << q.value(0).toString();
    }
    // The loops below index modules by case number, so fewer than three must stop the test here.
    ASSERT_EQ(modules.size(), 3);
    QStringList deleted;
    for (int i = 0; i < 3; ++i) {
        const Case& k = cases[i];
        const QString m = modules[i];
        // Read before the operator's row goes in, as that row may take this very name.
        const QString system =
            conn().scalar("SELECT ReportName FROM XTReport WHERE ModuleNo = ? AND IsDefault = 1", {m}).toString();
        ASSERT_FALSE(system.isEmpty()) << k.name;
        // IsDefault 0 marks the row as the operator's. Together with the number 901 it lets the
        // checks find the row again even when its name equals the system template's.
        conn().exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
                    {m, QStringLiteral("901"), k.sameName ? system : QStringLiteral("我的格式"),
                     QStringLiteral("operator's copy")});
        pkg().exec("UPDATE XTReport SET Report = ? WHERE ModuleNo = ? AND IsDefault = 1",
                   {QStringLiteral("renewed layout"), m});
        // The first two cases are collected, giving a list like 'A','B' for the IN clause. At
        // least one case must stay renewed, since an empty IN () is not valid on PostgreSQL.
        if (k.renewed) deleted << QStringLiteral("'%1'").arg(m);
    }
    addVersion(later("0.001"), QStringLiteral("DELETE FROM XTReport WHERE COALESCE(IsDefault, 0) = 1 AND ModuleNo IN (%1);")
                                   .arg(deleted.join(',')));
    UpgradeAccountInPlace(conn(), pkg(), PlanAccountUpgrade(conn(), pkg()));
    for (int i = 0; i < 3; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        const QString m = modules[i];
        QStringList system;
        QSqlQuery q = conn().query(
            "SELECT Report FROM XTReport WHERE ModuleNo = ? AND COALESCE(IsDefault, 0) = 1", {m});
        while (q.next()) system << q.value(0).toString();
        // Exactly one row rules out both faults: none means the operator's template kept the
        // renewed one out, two means the package's was added beside one the account had kept.
        ASSERT_EQ(system.size(), 1) << system.join(" | ").toStdString();
        if (k.renewed) EXPECT_EQ(system[0], "renewed layout");
        else EXPECT_NE(system[0], "renewed layout");
        EXPECT_EQ(conn().scalar("SELECT Report FROM XTReport WHERE ModuleNo = ? AND ReportNo = '901' AND "
                                "COALESCE(IsDefault, 0) = 0",
                                {m})
                      .toString(),
                  "operator's copy");
    }
}

// A program killed while its package was open left its private copy with
// the -wal and -shm beside it; the next open removes those of a process that
// is gone and leaves a running program's copy alone.
TEST(UpgradePackageFile, TheCopiesOfAProgramThatIsGoneAreRemoved) {
    QTemporaryDir dir;
    const QString previous = DataFolder();
    // Private copies are looked for in the data folder, so the planted files go into a temporary
    // one.
    SetDataFolder(dir.path());
    qint64 gone = 0;
    {
        QProcess p;
        p.start("sleep", {"0.1"});
        ASSERT_TRUE(p.waitForStarted());
        // The id has to be read while the process runs, as QProcess reports 0 once it has ended.
        // Waiting for the end then makes it the id of a process that is really gone.
        gone = p.processId();
        ASSERT_TRUE(p.waitForFinished());
    }
    QProcess running;
    // Stands for another running program; it must outlive the package's open below.
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    struct Row {
        qint64 pid;
        bool stays;
    };
    const Row rows[] = {{gone, false}, {running.processId(), true}};
    for (const Row& r : rows)
        for (const char* end : {".db", ".db-wal", ".db-shm"}) {
            // For process 4711 this gives upgpkg_4711_3.db, upgpkg_4711_3.db-wal and
            // upgpkg_4711_3.db-shm; the process id in the name is what tells whose copy it is.
            QFile f(dir.filePath(QStringLiteral("upgpkg_%1_3%2").arg(r.pid).arg(QLatin1String(end))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    UpgradePackage package;
    // Opening is what triggers the removal. EXPECT lets the test go on to stop the sleeper and
    // restore the data folder even if the open fails.
    EXPECT_TRUE(package.open(BaseUpgradePackage()));
    package.close();
    for (const Row& r : rows)
        for (const char* end : {".db", ".db-wal", ".db-shm"})
            EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("upgpkg_%1_3%2").arg(r.pid).arg(QLatin1String(end)))),
                      r.stays)
                << r.pid << end;
    running.kill();
    running.waitForFinished();
    SetDataFolder(previous);
}

TEST_P(AccountUpgradeTest, AFailureAnywhereLeavesTheAccountAsBefore) {
    addVersion(later("0.001"), "ALTER TABLE JBGoods ADD COLUMN X INTEGER;");
    // Fails after the first version's column has been added, so there is work to undo.
    addVersion(later("0.002"), "", "CREATE VIEW V_T AS SELECT GoodsNo FROM NoSuchTable;");
    pkg().exec("UPDATE XTSqlData SET Name='新名字'");
    const QStringList before = DumpTable(conn(), "XTSqlData");
    const QString version = GetDataVersion(conn());
    const UpgradePlan plan = PlanAccountUpgrade(conn(), pkg());
    // Caught by hand rather than with EXPECT_THROW because the wording matters: the message must
    // begin by naming the part that failed.
    try {
        UpgradeAccountInPlace(conn(), pkg(), plan);
        ADD_FAILURE() << "a failing view script was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("升级存储过程和视图时发生错误！")) << e.message().toStdString();
    }
    // Looks at the three things an upgrade changes: the version, the tables' structure and the
    // system tables. A partial rollback would show in one of them.
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(GetDataVersion(conn()), version) << what;
        EXPECT_FALSE(hasColumn("JBGoods", "X")) << what;
        EXPECT_EQ(DumpTable(conn(), "XTSqlData"), before) << what;
    };
    unchanged("view script");

    // A good package failing after the scripts, or after the system tables.
    pkg().exec("UPDATE XTUpgrade SET ProceViewSQL='CREATE VIEW V_T AS SELECT GoodsNo FROM JBGoods;' "
               "WHERE CurrVersion = ?",
               {later("0.002")});
    // Planned again because the script has changed. One plan serves both faults, since a failed
    // run must leave the account where the plan found it.
    const UpgradePlan good = PlanAccountUpgrade(conn(), pkg());
    for (const QString step : {"upgrade:scripts", "upgrade:tables"}) {
        // The fault lasts for one turn of the loop, so the next turn starts with its own step
        // alone.
        InjectFault fault(step);
        EXPECT_THROW(UpgradeAccountInPlace(conn(), pkg(), good), DbError);
        unchanged(step.toLatin1().constData());
        // The view script succeeded this time, so the view too has to be rolled back.
        EXPECT_FALSE(ObjectExists(conn(), QString(), "V_T"));
    }
    // A table script that fails names its part.
    addVersion(later("0.003"), "ALTER TABLE NoSuchTable ADD COLUMN Y INTEGER;");
    try {
        UpgradeAccountInPlace(conn(), pkg(), PlanAccountUpgrade(conn(), pkg()));
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("升级表结构时发生错误！")) << e.message().toStdString();
    }
    unchanged("table script");
}

TEST_P(AccountUpgradeTest, ColumnChangeRecipeRunsInsideTheUpgrade) {
    // A row with a known text shows whether the recipe carries data over, not just the column.
    conn().exec("INSERT INTO XTBackUpRun(Slot, Message) VALUES('2026-01-01 08:00:00', 'kept')");
    // The order matters: the text is copied before the old column is dropped, and the old name
    // must be free before the new column can take it.
    addVersion(later("0.001"), "ALTER TABLE XTBackUpRun ADD COLUMN Message_new TEXT;\n"
                      "UPDATE XTBackUpRun SET Message_new = Message;\n"
                      "ALTER TABLE XTBackUpRun DROP COLUMN Message;\n"
                      "ALTER TABLE XTBackUpRun RENAME COLUMN Message_new TO Message;\n");
    UpgradeAccountInPlace(conn(), pkg(), PlanAccountUpgrade(conn(), pkg()));
    EXPECT_EQ(conn().scalar("SELECT Message FROM XTBackUpRun").toString(), "kept");
    EXPECT_FALSE(hasColumn("XTBackUpRun", "Message_new"));
    // The column now takes more than its old 400 characters.
    conn().exec("UPDATE XTBackUpRun SET Message=?", {QString(1000, 'x')});
    EXPECT_EQ(conn().scalar("SELECT LENGTH(Message) FROM XTBackUpRun").toInt(), 1000);
}

TEST_P(AccountUpgradeTest, RebuildCopiesIntoANewAccountOrRemovesIt) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '旧帐套的')");
    const QStringList goods = DumpTable(conn(), "JBGoods");
    registerAccount("旧");
    // The account's name is built from the database name, so the two accounts made here do not
    // clash.
    const auto createNew = [&](const QString& name) {
        NewAccountRequest r;
        r.accountName = "新" + name;
        r.dbName = name;
        return CreateAccount(msdb(), r, BaseUpgradePackage());
    };
    const QString failing = newDatabaseName();
    const AccountRow bad = createNew(failing);
    {
        InjectFault fault("rebuild:copied");
        // Starts as true so that the false expected below must have been set by the call.
        bool leftBehind = true;
        EXPECT_THROW(CopyIntoRebuiltAccount(conn(), msdb(), bad, &leftBehind), DbError);
        EXPECT_FALSE(leftBehind);
    }
    EXPECT_FALSE(DatabaseExists(msdb(), failing));
    // An account number of 0 means no such account: the failed rebuild must take back the
    // registration as well as the database.
    EXPECT_EQ(FindAccount(msdb(), bad.accountNo).accountNo, 0);
    EXPECT_EQ(DumpTable(conn(), "JBGoods"), goods); // the old account is unchanged

    const QString name = newDatabaseName();
    const AccountRow row = createNew(name);
    CopyIntoRebuiltAccount(conn(), msdb(), row);
    // Reads through a connection of its own, so the rows are seen as stored in the new database.
    Connection fresh;
    ASSERT_TRUE(fresh.open(server(), "postgres", QString(), name));
    EXPECT_EQ(DumpTable(fresh, "JBGoods"), goods);
    EXPECT_EQ(FindAccount(msdb(), row.accountNo).dbName, name);
}
