// An account made by an earlier build, brought forward by the program's own
// upgrade, must be the account a new one is: same tables, columns, keys,
// indexes, views, default and dictionary rows, on both engines.
#include "tests/shell/AccountShape.h"
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>

namespace {
// The account template as the first landed build shipped it (data version 1.0).
const QString kOldTemplate = QStringLiteral(TESSALY_FIXTURES_DIR "/template-1.0");

// Fills a new database from a kept template's scripts, as account creation
// ran them in that build: schema, default rows, dictionary, one transaction.
void createFromKeptTemplate(Connection& server, const QString& folder, const QString& name) {
    CreateEmptyDatabase(server, name);
    Connection account;
    QString error;
    if (!account.open(server.server(), server.user(), server.password(), name, &error)) throw DbError(error);
    TransactionGuard tx(account);
    for (const char* part : {"schema", "defaults", "dictionary"}) {
        QDir dir(folder + QLatin1Char('/') + QLatin1String(part));
        if (!dir.exists()) throw DbError(QStringLiteral("no folder %1").arg(dir.path()));
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("cannot read %1").arg(f.fileName()));
            RunScriptText(account, QString::fromUtf8(f.readAll()));
        }
    }
    tx.commit();
}

QString joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class UpgradedAccountTest : public DbTest {
  protected:
    void TearDown() override {
        TDMFM::instance().closeAll();
        SetMessageHandler(nullptr);
        SetUpgradePackagePath(QString());
        ResetGlobals();
        DbTest::TearDown();
    }
    std::unique_ptr<Connection> open(const QString& name) {
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->open(server(), QStringLiteral("postgres"), QString(), name, &error))
            ADD_FAILURE() << error.toStdString();
        return c;
    }
    // The program's start-up as the operator meets it, on the one registered
    // account: Next, the administrator's empty password, Yes to every
    // question (the upgrade's). Returns IniMain's result; no error may show.
    bool startAndLogIn(const QString& package) {
        TDMFM::instance().closeAll();
        ResetGlobals();
        TfrmMain::splashMilliseconds = 0;
        qputenv("TESSALY_NO_BROWSER", "1");
        SetUpgradePackagePath(package);
        if (engine() == Engine::PostgreSQL) {
            const QString ini = dataFolder() + "/ConfigServer.ini";
            WriteTestServerIni(ini, engine());
        }
        AccountMessages messages;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* wizard = qobject_cast<TfrmUseAccount*>(w);
                if (w->isVisible() && qobject_cast<TfrmCreateAccount*>(w)) {
                    // The rebuild's account dialog (a structural version) is
                    // not driven here: fail rather than wait for it.
                    ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
                    w->close();
                }
                if (!wizard || !wizard->isVisible()) continue;
                if (wizard->page() == TfrmUseAccount::tbsSelectAccount) {
                    wizard->findChild<QPushButton*>("suibtNext")->click();
                } else if (wizard->page() == TfrmUseAccount::tbsLogin) {
                    wizard->suidbPassWord->setText(QString());
                    wizard->findChild<QPushButton*>("suibtLogin")->click();
                    if (wizard->isVisible()) wizard->close();
                } else {
                    wizard->close();
                }
            }
        });
        driver.start();
        TfrmMain main;
        const bool started = main.IniMain();
        driver.stop();
        EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
        TDMFM::instance().closeAll();
        return started;
    }
    QMap<QString, QString> shapeOf(const QString& name, const AccountShapeOptions& options = {}) {
        auto c = open(name);
        return ReadAccountShape(*c, options);
    }
};
TESSALY_BOTH_ENGINES(UpgradedAccountTest);

// The guard of every template change: the account the first build made is
// logged into by the real start-up, which finds the program's Upgrade.dat
// beside the program and upgrades it; the result equals an account created
// now through the account manager.
TEST_P(UpgradedAccountTest, AnAccountOfTheFirstBuildUpgradedByTheStartUpEqualsANewAccount) {
    const QString shipped = QStringLiteral(TESSALY_SHIPPED_UPGRADE_PACKAGE);
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    {
        UpgradePackage package;
        ASSERT_TRUE(package.open(shipped));
        EXPECT_EQ(Decimal::fromString(GetDataVersion(package.connection())),
                  Decimal::fromString(ProgramDataVersion()));
    }
    auto server = openServer();
    const QString old = newDatabaseName();
    ASSERT_NO_THROW(createFromKeptTemplate(*server, kOldTemplate, old));
    msdb().exec(
        "INSERT INTO AccountInfo(AccountNo,AccountName,DBName,SqlPath,VersionFlag,BirthAlarm,PosFlag,UseOA) "
        "VALUES(1,?,?,?,12,1,1,0)",
        {QStringLiteral("旧帐套"), old, QString()});
    const bool due = Decimal::fromString(ProgramDataVersion()) > Decimal::fromString(QStringLiteral("1.0"));
    // An upgrade ends the run ("系统升级完毕！"); an account already at the newest goes on.
    EXPECT_EQ(startAndLogIn(shipped), !due);

    // The account created now through the account manager, then logged into
    // once the same way, so that what a first log-in writes (the organisation
    // code) is on both sides.
    msdb().exec("DELETE FROM AccountInfo");
    NewAccountRequest request;
    request.accountName = QStringLiteral("新帐套");
    request.dbName = newDatabaseName();
    ASSERT_NO_THROW(CreateAccount(msdb(), request, shipped));
    EXPECT_TRUE(startAndLogIn(shipped));

    // Each log-in's own line and the administrator's hash (renewed with a new
    // salt) are no part of the template.
    AccountShapeOptions options;
    options.rowsIgnored = {QStringLiteral("XTUserLog")};
    options.valuesIgnored = {QStringLiteral("JBUser.Password")};
    const QMap<QString, QString> fresh = shapeOf(request.dbName, options);
    const QMap<QString, QString> upgraded = shapeOf(old, options);
    ASSERT_GT(fresh.size(), 500); // the catalogue was read: tables, columns, keys and rows
    EXPECT_EQ(joined(CompareAccountShapes(fresh, upgraded)).toStdString(), "");
    EXPECT_EQ(Decimal::fromString(GetDataVersion(*open(old))), Decimal::fromString(ProgramDataVersion()));
}

// The comparison names each difference precisely: the item, what a new
// account has and what the other has. Each change runs in a transaction that
// is rolled back, on the account of the test.
TEST_P(UpgradedAccountTest, TheComparisonNamesEveryKindOfDifference) {
    const QString base =
        QStringLiteral("CREATE TABLE T_Probe (A VARCHAR(10) NOT NULL PRIMARY KEY, "
                       "B NUMERIC(18,2) NOT NULL DEFAULT 0, C VARCHAR(20) REFERENCES JBColor(ColorNo))");
    struct Case {
        QString name, expectedSql, gotSql;
        QStringList lines; // every difference, exactly
    } cases[] = {
        {"column only in one",
         "",
         "ALTER TABLE JBColor ADD COLUMN Season INTEGER",
         {"jbcolor.season: expected nothing vs got INTEGER"}},
        {"type",
         base,
         QString(base).replace("NUMERIC(18,2)", "NUMERIC(18,4)"),
         {"t_probe.b: expected NUMERIC(18,2) NOT NULL DEFAULT 0 vs got NUMERIC(18,4) NOT NULL DEFAULT 0"}},
        {"nullability and default",
         base,
         QString(base).replace(" NOT NULL DEFAULT 0", ""),
         {"t_probe.b: expected NUMERIC(18,2) NOT NULL DEFAULT 0 vs got NUMERIC(18,2)"}},
        {"primary key",
         base,
         "CREATE TABLE T_Probe (A VARCHAR(10) NOT NULL, B NUMERIC(18,2) NOT NULL DEFAULT 0, "
         "C VARCHAR(20) REFERENCES JBColor(ColorNo), PRIMARY KEY (A, B))",
         {"t_probe: primary key: expected (a) vs got (a, b)"}},
        {"foreign key",
         base,
         QString(base).replace(" REFERENCES JBColor(ColorNo)", ""),
         {"t_probe: foreign key (c): expected references jbcolor(colorno) on update no action on delete no "
          "action "
          "vs got nothing"}},
        {"index",
         "CREATE INDEX IX_Probe ON JBColor(ColorName)",
         "",
         {"jbcolor: index ix_probe: expected (colorname) vs got nothing"}},
        {"unique index",
         "CREATE INDEX IX_Probe ON JBColor(ColorName)",
         "CREATE UNIQUE INDEX IX_Probe ON JBColor(ColorName)",
         {"jbcolor: index ix_probe: expected (colorname) vs got unique (colorname)"}},
        {"default row", "", "UPDATE JBColor SET ColorName='x' WHERE ColorNo='001'", {}},
        {"dictionary row",
         "",
         "DELETE FROM XTSqlField WHERE DataNo = (SELECT MIN(DataNo) FROM XTSqlField)",
         {}},
        {"view", "", "CREATE VIEW V_Probe AS SELECT ColorNo FROM JBColor", {}},
    };
    const auto shapeAfter = [&](const QString& sql) {
        TransactionGuard tx(conn());
        if (!sql.isEmpty()) conn().exec(sql);
        conn().clearColumnCache();
        return ReadAccountShape(conn());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QStringList diff = CompareAccountShapes(shapeAfter(c.expectedSql), shapeAfter(c.gotSql));
        if (!c.lines.isEmpty()) {
            // The named items, and beside them only the rows that show the new column.
            QStringList named = diff;
            named.erase(std::remove_if(named.begin(), named.end(),
                                       [](const QString& l) { return l.startsWith("jbcolor: row ("); }),
                        named.end());
            EXPECT_EQ(joined(named).toStdString(), joined(c.lines).toStdString());
        } else if (c.name == "default row") {
            ASSERT_EQ(diff.size(), 1) << joined(diff).toStdString();
            EXPECT_TRUE(diff[0].startsWith("jbcolor: row (colorno=001): expected ")) << diff[0].toStdString();
            EXPECT_TRUE(diff[0].mid(diff[0].indexOf(" vs got ")).contains("colorname=x"))
                << diff[0].toStdString();
        } else if (c.name == "dictionary row") {
            ASSERT_FALSE(diff.isEmpty());
            for (const QString& line : diff)
                EXPECT_TRUE(line.startsWith("xtsqlfield: row (") && line.endsWith(" vs got nothing"))
                    << line.toStdString();
        } else {
            // The view, its column and (where the engine keeps a normal form) its text.
            EXPECT_TRUE(diff.contains("v_probe: expected nothing vs got view")) << joined(diff).toStdString();
            EXPECT_TRUE(diff.contains(engine() == Engine::SQLite
                                          ? "v_probe.colorno: expected nothing vs got VARCHAR(20)"
                                          : "v_probe.colorno: expected nothing vs got "
                                            "CHARACTER VARYING(20)"))
                << joined(diff).toStdString();
            EXPECT_EQ(diff.size(), engine() == Engine::SQLite ? 2 : 3) << joined(diff).toStdString();
        }
    }
}

// What one version step can say - a new table with its key, a foreign key and
// an index, a view, default rows of a new and of an existing table - and what
// the package brings beside it (dictionary rows, a numbering row, the table
// list): the upgraded account equals one made from the changed template.
TEST_P(UpgradedAccountTest, AVersionStepCarriesTablesIndexesViewsAndRows) {
    const QString version =
        (Decimal::fromString(ProgramDataVersion()) + Decimal::fromString("0.001")).toString();
    const QString tableSql =
        "CREATE TABLE JBSeason (SeasonNo VARCHAR(20) NOT NULL PRIMARY KEY, SeasonName VARCHAR(40) NOT "
        "NULL);\n"
        "CREATE INDEX IX_JBSeason_Name ON JBSeason(SeasonName);\n"
        "ALTER TABLE JBGoods ADD COLUMN SeasonNo VARCHAR(20) REFERENCES JBSeason(SeasonNo);\n"
        "INSERT INTO JBSeason(SeasonNo, SeasonName) VALUES('01', '春');\n"
        "UPDATE JBColor SET ColorName='本色' WHERE ColorNo='001';\n";
    const QString viewSql = "CREATE VIEW V_GoodsSeason AS SELECT g.GoodsNo, s.SeasonName FROM JBGoods g "
                            "LEFT JOIN JBSeason s ON s.SeasonNo = g.SeasonNo;\n";
    // The rows the changed template's system tables gain, carried by the package.
    const QStringList systemRows = {
        "INSERT INTO JBBill(BillName, PreNo, OrderNo, BillLine, BillCount) VALUES('JBSeason', 'SE', 0, 4, 0)",
        "INSERT INTO XTTables(TableName, TLevel) VALUES('JBSeason', 1)",
        "INSERT INTO XTSqlData(DataNo, Name, DataSql) VALUES('frmSeason', '季节', "
        "'SELECT SeasonNo, SeasonName FROM JBSeason WHERE %s')",
    };

    UpgradePackage package;
    ASSERT_TRUE(package.open(BaseUpgradePackage()));
    Connection& pkg = package.connection();
    pkg.exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, ProceViewSQL) "
             "VALUES((SELECT MAX(UpgradeID)+1 FROM XTUpgrade), ?, ?, ?)",
             {version, tableSql, viewSql});
    for (const QString& sql : systemRows)
        pkg.exec(sql);

    // The changed template: today's, with the same structure and rows.
    auto server = openServer();
    const QString made = newDatabaseName();
    CreateAccountDatabase(*server, made, false);
    {
        auto c = open(made);
        TransactionGuard tx(*c);
        RunScriptText(*c, tableSql);
        RunScriptText(*c, viewSql);
        for (const QString& sql : systemRows)
            c->exec(sql);
        tx.commit();
        StampDataVersion(*c, pkg);
    }

    const UpgradePlan plan = PlanAccountUpgrade(conn(), pkg);
    ASSERT_EQ(plan.kind, UpgradeKind::InPlace);
    UpgradeAccountInPlace(conn(), pkg, plan);
    EXPECT_EQ(joined(CompareAccountShapes(shapeOf(made), ReadAccountShape(conn()))).toStdString(), "");
}
