// The start-up's upgrade loses its server session halfway. The program runs
// as main() runs it: a first start makes the default account; then the
// Upgrade.dat beside the program carries one version more (a new column, new
// dictionary texts), the administrator logs in and answers the upgrade
// question Yes, and the server ends the session while the upgrade replaces
// the system tables, after the version's column was already added. The user
// sees the program take the connection up again and the upgrade's failure in
// the program's words, never the engine's; the account is left whole at its
// old version; the next start upgrades it.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

namespace {

class UpgradeLostConnectionTest : public EmptyDataFolderTest {
  protected:
    // One start of the program: the log-in wizard driven, every question
    // answered Yes and recorded ("type: text"); `atQuestion` runs as the
    // upgrade's question shows, before it is answered.
    int start(const std::function<void()>& atQuestion) {
        m_boxes.clear();
        int ticks = 0;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (++ticks > 3000) {
                ADD_FAILURE() << "the run did not end; boxes: " << m_boxes.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
                if (!box || !box->isVisible()) continue;
                // The dialog shows a short text as its title, a longer one below it.
                QString message = box->lblTitle->text();
                if (!box->txtMessage->toPlainText().isEmpty())
                    message += " | " + box->txtMessage->toPlainText();
                if (box->DialogType == mdtQuestion &&
                    message.contains(TranslateText(QStringLiteral("是否需要升级？"))) && atQuestion)
                    atQuestion();
                m_boxes << QStringLiteral("%1: %2").arg(box->DialogType).arg(message);
                (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
                return;
            }
            if (DriveLoginWizard()) return;
            // Each start here ends at the upgrade; a main window means it never came.
            if (VisibleTopLevelMain()) {
                ADD_FAILURE() << "logged in without the upgrade; boxes: "
                              << m_boxes.join(" / ").toStdString();
                AbandonRun(driver);
            }
        });
        driver.start();
        const int rc = RunTessaly();
        driver.stop();
        return rc;
    }
    static bool VisibleTopLevelMain() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmMain*>(w) && w->isVisible()) return true;
        return false;
    }
    std::unique_ptr<Connection> account() {
        auto c = std::make_unique<Connection>();
        if (!c->open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase()))
            ADD_FAILURE() << "cannot open the account";
        return c;
    }
    static bool hasProbeColumn(Connection& c) {
        for (const QString& column : c.columns(QStringLiteral("JBGoods")))
            if (column.compare(QLatin1String("UpgradeProbe"), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    QStringList m_boxes;
};
// The embedded engine has no server session to lose halfway.
INSTANTIATE_TEST_SUITE_P(Engines, UpgradeLostConnectionTest, testing::Values(Engine::PostgreSQL),
                         EngineTestName);

} // namespace

TEST_P(UpgradeLostConnectionTest, ASessionLostInTheUpgradeLeavesTheAccountWholeAndTheNextStartUpgradesIt) {
    // The first start makes the default account at the program's version.
    SetUpgradePackagePath(BaseUpgradePackage());
    EXPECT_EQ(RunLoggedIn(0, m_boxes, [](TfrmMain&) { return true; }), 0);
    const QString oldVersion = Decimal::fromString(ProgramDataVersion()).toString();
    QStringList dictionaryBefore;
    {
        auto c = account();
        ASSERT_EQ(Decimal::fromString(GetDataVersion(*c)).toString(), oldVersion);
        dictionaryBefore = DumpTable(*c, QStringLiteral("XTSqlData"));
        ASSERT_FALSE(dictionaryBefore.isEmpty());
    }

    // The package beside the program one version further: a column, new texts.
    const QString next =
        (Decimal::fromString(ProgramDataVersion()) + Decimal::fromString("0.001")).toString();
    const QString package = m_dir.path() + QStringLiteral("/Upgrade-next.dat");
    ASSERT_TRUE(QFile::copy(BaseUpgradePackage(), package));
    QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner);
    {
        Connection p;
        ASSERT_TRUE(p.openFile(package, false));
        p.exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, ProceViewSQL) "
               "SELECT COALESCE(MAX(UpgradeID),0)+1, ?, ?, '' FROM XTUpgrade",
               {next, QStringLiteral("ALTER TABLE JBGoods ADD COLUMN UpgradeProbe INTEGER;")});
        p.exec("UPDATE XTSqlData SET Name = ?", {QStringLiteral("升级探针")});
        p.close();
    }
    SetUpgradePackagePath(package);

    // The session ends once the version's column is in and the system
    // tables are being replaced.
    int reconnections = 0;
    QObject context;
    OnReconnected(&context, [&] { ++reconnections; });
    std::unique_ptr<Connection> killer;
    QVariant pid;
    bool altered = false, killed = false;
    const int rc = start([&] {
        Connection& c = MainConnection();
        killer = std::make_unique<Connection>();
        ASSERT_TRUE(killer->open(TestServerFor(GetParam()), "postgres", QString(), QString()));
        pid = c.scalar("SELECT pg_backend_pid()");
        c.setStatementHook([&](const QString& sql) {
            if (killed) return;
            if (sql.contains(QLatin1String("ADD COLUMN UpgradeProbe"), Qt::CaseInsensitive))
                altered = true;
            else if (altered && sql.contains(QLatin1String("XTTables"), Qt::CaseInsensitive)) {
                killed = true;
                killer->exec("SELECT pg_terminate_backend(?, 10000)", {pid});
            }
        });
    });
    MainConnection().setStatementHook({});
    killer.reset();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(altered);
    EXPECT_TRUE(killed);
    EXPECT_EQ(reconnections, 1);
    // The question, then the upgrade's failure in the program's words: no
    // engine text, nothing else.
    const QString failed = TranslateText(QStringLiteral("系统升级")) + " " +
                           TranslateText(QStringLiteral("失败")) + "！" +
                           TranslateText(QStringLiteral("请重新登陆。"));
    ASSERT_EQ(m_boxes.size(), 2) << m_boxes.join(" / ").toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("%1: ").arg(mdtQuestion))) << m_boxes[0].toStdString();
    EXPECT_EQ(m_boxes[1].mid(m_boxes[1].indexOf(": ") + 2), failed) << m_boxes[1].toStdString();
    {
        // Whole at its old version: no column, the dictionary as it was.
        auto c = account();
        EXPECT_EQ(Decimal::fromString(GetDataVersion(*c)).toString(), oldVersion);
        EXPECT_FALSE(hasProbeColumn(*c));
        EXPECT_EQ(DumpTable(*c, QStringLiteral("XTSqlData")), dictionaryBefore);
    }

    // The next start upgrades it.
    EXPECT_EQ(start(nullptr), 0);
    EXPECT_EQ(m_boxes.size(), 2) << m_boxes.join(" / ").toStdString();
    EXPECT_EQ(m_boxes.value(1).mid(m_boxes.value(1).indexOf(": ") + 2),
              TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("完毕")) + "！" +
                  TranslateText(QStringLiteral("系统将退出。")) +
                  TranslateText(QStringLiteral("请重新登陆。")));
    auto c = account();
    EXPECT_EQ(Decimal::fromString(GetDataVersion(*c)).toString(), Decimal::fromString(next).toString());
    EXPECT_TRUE(hasProbeColumn(*c));
    EXPECT_GT(
        c->scalar("SELECT COUNT(*) FROM XTSqlData WHERE Name = ?", {QStringLiteral("升级探针")}).toInt(), 0);
}
