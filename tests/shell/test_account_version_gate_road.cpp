// The program opens an account only at its own data version, on the user's
// road: the program runs as main() runs it, the log-in wizard is driven. An
// account a newer program has upgraded is refused on the account page, with
// both versions named, before the log-in writes anything to it. An account a
// version older than the program is not opened for work, whether the operator
// is no administrator or the administrator declines the upgrade: no main
// window (so no business window posts), no engine text, the account as it
// was; in Chinese and in English.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/db/Decimal.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

// The program's own data version and the shipped one before it.
Decimal programVersion() { return Decimal::fromString(ProgramDataVersion()); }
Decimal previousVersion() {
    const QList<VersionScript> shipped = ProgramShippedVersions();
    return Decimal::fromString(shipped.at(shipped.size() - 2).version);
}

// Texts an engine writes, which no user should read.
bool holdsEngineText(const QString& text) {
    for (const char* t : {"no such", "does not exist", "SQLSTATE", "42703", "42P01", "syntax error"})
        if (text.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
    return false;
}

class AccountVersionGateTest : public EmptyDataFolderTest {
  protected:
    struct Run {
        QStringList boxes;       // "type: title | message"
        bool loginPage = false;  // the wizard reached its log-in page
        bool mainShown = false;  // the main window came
        int rc = -1;
    };
    // One start: the first account, then `operatorName` (empty: the first,
    // the administrator) with an empty password in `language`; the upgrade
    // question answered `upgradeAnswer`, every other box OK or Yes. A refusal
    // on the account page closes the wizard, as the user would.
    Run start(const QString& operatorName, int language, bool upgradeAnswer) {
        Run run;
        int ticks = 0;
        bool refusedOnAccountPage = false;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (++ticks > 3000) {
                ADD_FAILURE() << "the run did not end; boxes: " << run.boxes.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
                if (!box || !box->isVisible()) continue;
                run.boxes << QStringLiteral("%1: %2 | %3")
                                 .arg(box->DialogType)
                                 .arg(box->lblTitle->text(), box->txtMessage->toPlainText());
                SaveShot(box, QStringLiteral("account_version_%1_%2_%3")
                                  .arg(GetParam() == Engine::SQLite ? "sqlite" : "pg")
                                  .arg(language)
                                  .arg(run.boxes.size()));
                if (VisibleWizard() && VisibleWizard()->page() == TfrmUseAccount::tbsSelectAccount &&
                    box->DialogType == mdtError)
                    refusedOnAccountPage = true;
                const bool upgradeQuestion =
                    box->DialogType == mdtQuestion &&
                    box->lblTitle->text().contains(TranslateText(QStringLiteral("是否需要升级？")));
                QPushButton* answer = box->DialogType != mdtQuestion ? box->btnOK
                                      : upgradeQuestion && !upgradeAnswer ? box->btnNo
                                                                          : box->btnYes;
                QTimer::singleShot(0, answer, &QPushButton::click);
                return;
            }
            if (TfrmUseAccount* w = VisibleWizard()) {
                if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                    if (refusedOnAccountPage)
                        QTimer::singleShot(0, w, &QWidget::close);
                    else
                        QTimer::singleShot(0, w->findChild<QPushButton*>("suibtNext"), &QPushButton::click);
                } else if (w->page() == TfrmUseAccount::tbsLogin) {
                    run.loginPage = true;
                    if (!operatorName.isEmpty()) w->suicmbName->setCurrentIndex(w->suicmbName->findText(operatorName));
                    w->suiComboBox1->setCurrentIndex(language);
                    w->suidbPassWord->setText(QString());
                    QTimer::singleShot(0, w->findChild<QPushButton*>("suibtLogin"), &QPushButton::click);
                } else {
                    QTimer::singleShot(0, w, &QWidget::close);
                }
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<TfrmMain*>(w);
                if (!main || !main->isVisible()) continue;
                // The account was opened for work: that is the fault looked for.
                run.mainShown = true;
                QTimer::singleShot(0, main, [main] { main->close(); });
                return;
            }
        });
        driver.start();
        run.rc = RunTessaly();
        driver.stop();
        SetMessageHandler(nullptr);
        return run;
    }

    std::unique_ptr<Connection> account() {
        auto c = std::make_unique<Connection>();
        if (!c->open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase()))
            ADD_FAILURE() << "cannot open the account";
        return c;
    }
    // What an account holds that the log-in or an upgrade would change.
    QStringList accountState() {
        auto c = account();
        QStringList state;
        for (const char* t : {"XTUpgrade", "XTDataVersion", "XTUserLog", "JBUser", "XTSqlData"})
            state << QStringLiteral("%1: %2").arg(QLatin1String(t)).arg(DumpTable(*c, QLatin1String(t)).join('\n'));
        for (const QString& column : c->columns(QStringLiteral("JBGoods")))
            state << column.toLower();
        return state;
    }
    // What a newer program's upgrade leaves in the account: its package is
    // this one's and one version more, run through the upgrade in place.
    void upgradeAsNewerProgram(Connection& account, const Decimal& newer) {
        const QString path = m_dir.filePath(QStringLiteral("Upgrade-%1.dat").arg(account.database()));
        ASSERT_TRUE(QFile::copy(BaseUpgradePackage(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        UpgradePackage package;
        ASSERT_TRUE(package.open(path));
        package.connection().exec(
            "INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, ProceViewSQL) "
            "SELECT COALESCE(MAX(UpgradeID),0)+1, ?, ?, '' FROM XTUpgrade",
            {newer.toString(), QStringLiteral("ALTER TABLE JBGoods ADD COLUMN NewerProgram INTEGER;")});
        const UpgradePlan plan = PlanAccountUpgrade(account, package.connection());
        ASSERT_EQ(plan.kind, UpgradeKind::InPlace);
        UpgradeAccountInPlace(account, package.connection(), plan);
    }
    // The first start makes the default account at the program's version.
    void makeAccount() {
        SetUpgradePackagePath(BaseUpgradePackage());
        QStringList boxes;
        ASSERT_EQ(RunLoggedIn(0, boxes, [](TfrmMain&) { return true; }), 0) << boxes.join(" / ").toStdString();
    }
};
TESSALY_BOTH_ENGINES(AccountVersionGateTest);

} // namespace

// A newer program's upgrade brought the account one version past this
// program's; this program refuses it on the account page, naming both
// versions, and the log-in writes nothing. The start also clears the package
// copies a killed program left behind.
TEST_P(AccountVersionGateTest, AnAccountOneVersionNewerIsRefusedBeforeTheLogInWrites) {
    makeAccount();
    if (HasFatalFailure()) return;
    const Decimal newer = programVersion() + Decimal::fromString("0.001");
    {
        auto c = account();
        upgradeAsNewerProgram(*c, newer);
        if (HasFatalFailure()) return;
    }
    // A program killed while its package was open left its copy.
    qint64 gone = 0;
    {
        QProcess p;
        p.start("sleep", {"0.1"});
        ASSERT_TRUE(p.waitForStarted());
        gone = p.processId();
        ASSERT_TRUE(p.waitForFinished());
    }
    const QString left = DataFolder() + QStringLiteral("/upgpkg_%1_1.db").arg(gone);
    for (const char* end : {"", "-wal", "-shm"}) {
        QFile f(left + QLatin1String(end));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    SetUpgradePackagePath(BaseUpgradePackage()); // this, the older program
    const QStringList before = accountState();
    const Run run = start(QString(), 0, true);
    EXPECT_FALSE(run.loginPage) << run.boxes.join(" / ").toStdString();
    EXPECT_FALSE(run.mainShown);
    ASSERT_EQ(run.boxes.size(), 1) << run.boxes.join(" / ").toStdString();
    EXPECT_TRUE(run.boxes[0].startsWith(QStringLiteral("%1: ").arg(mdtError))) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].contains(newer.toString())) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].contains(programVersion().toString())) << run.boxes[0].toStdString();
    EXPECT_FALSE(holdsEngineText(run.boxes.join('\n'))) << run.boxes.join(" / ").toStdString();
    EXPECT_EQ(accountState(), before);
    for (const char* end : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(left + QLatin1String(end))) << end;
}

// An account whose version cannot be read (here its version table is gone)
// is refused on the account page with the reason, never logged in to as if
// it were of this program's version; the log-in writes nothing.
TEST_P(AccountVersionGateTest, AnAccountWhoseVersionCannotBeReadIsRefusedWithTheReason) {
    makeAccount();
    if (HasFatalFailure()) return;
    int logLines = 0;
    {
        auto c = account();
        c->exec("ALTER TABLE XTUpgrade RENAME TO XTUpgradeAway");
        logLines = c->scalar("SELECT COUNT(*) FROM XTUserLog").toInt();
    }
    SetUpgradePackagePath(BaseUpgradePackage());
    const Run run = start(QString(), 0, true);
    EXPECT_FALSE(run.loginPage) << run.boxes.join(" / ").toStdString();
    EXPECT_FALSE(run.mainShown);
    ASSERT_EQ(run.boxes.size(), 1) << run.boxes.join(" / ").toStdString();
    EXPECT_TRUE(run.boxes[0].startsWith(QStringLiteral("%1: ").arg(mdtError))) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].contains(TranslateText(QStringLiteral("存取数据库错误！"))))
        << run.boxes[0].toStdString();
    auto c = account();
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), logLines);
}

// The account one version older than the program (the program's newest
// version not yet run on it): neither an operator who is no administrator
// nor an administrator who declines opens it for work.
TEST_P(AccountVersionGateTest, AnAccountOneVersionOlderIsNotOpenedForWorkUntilUpgraded) {
    makeAccount();
    if (HasFatalFailure()) return;
    {
        auto c = account();
        c->exec("DELETE FROM XTUpgrade WHERE CurrVersion = ?", {programVersion().toString()});
        c->exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                "VALUES('009', '009', ?, ?, 0, 0)",
                {QStringLiteral("营业员九"), HashPassword(QString())});
        ASSERT_EQ(GetDataVersion(*c), previousVersion().toString());
    }
    struct Case {
        const char* name;
        QString operatorName; // empty: the administrator
        int language;
        bool answer; // to the upgrade question
        const char* refusal; // the words the operator reads
    };
    const Case cases[] = {
        {"no administrator, Chinese", QStringLiteral("营业员九"), 0, true, "对不起，只有系统管理员有该权限！"},
        {"no administrator, English", QStringLiteral("营业员九"), 1, true, "对不起，只有系统管理员有该权限！"},
        {"the administrator declines, Chinese", QString(), 0, false, nullptr},
        {"the administrator declines, English", QString(), 1, false, nullptr},
    };
    const QStringList before = accountState();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Run run = start(k.operatorName, k.language, k.answer);
        const std::string shown = run.boxes.join(" / ").toStdString();
        EXPECT_TRUE(run.loginPage) << shown;
        EXPECT_FALSE(run.mainShown) << shown;
        EXPECT_FALSE(holdsEngineText(run.boxes.join('\n'))) << shown;
        // The question, then the refusal in the operator's language, naming
        // both versions and who must upgrade.
        ASSERT_EQ(run.boxes.size(), 2) << shown;
        EXPECT_TRUE(run.boxes[0].startsWith(QStringLiteral("%1: ").arg(mdtQuestion))) << shown;
        const QString& refusal = run.boxes[1];
        intLanguage = k.language;
        if (k.refusal) {
            EXPECT_TRUE(refusal.contains(TranslateText(QString::fromUtf8(k.refusal)))) << shown;
        }
        EXPECT_TRUE(refusal.contains(previousVersion().toString())) << shown;
        EXPECT_TRUE(refusal.contains(programVersion().toString())) << shown;
        EXPECT_TRUE(refusal.contains(k.language == 0 ? QStringLiteral("须由系统管理员升级")
                                                     : QStringLiteral("a system administrator must upgrade it")))
            << shown;
        // Whatever the log-in wrote, the account is at its version, as it was.
        QStringList after = accountState();
        QStringList expected = before;
        after.removeIf([](const QString& s) { return s.startsWith("XTUserLog: "); });
        expected.removeIf([](const QString& s) { return s.startsWith("XTUserLog: "); });
        EXPECT_EQ(after, expected);
        intLanguage = 0;
    }
}

// At an account switch the newer account is refused on the account page in
// the same way: nothing is written to it, and the program works on with the
// account it had.
TEST_P(AccountVersionGateTest, AnAccountSwitchToANewerAccountKeepsTheAccountInUse) {
    makeAccount();
    if (HasFatalFailure()) return;
    const Decimal newer = programVersion() + Decimal::fromString("0.001");
    const QString second = QStringLiteral("vergate2");
    // The second account lives on the test server beside the default one;
    // the run leaves it behind on neither engine's server.
    const auto dropSecond = [&] {
        if (GetParam() != Engine::PostgreSQL) return;
        Connection server;
        if (server.open(TestServerFor(GetParam()), "postgres", QString(), QString()))
            DropTestDatabase(server, second);
    };
    dropSecond();
    {
        Connection msdb;
        ASSERT_TRUE(msdb.open(TestServerFor(GetParam()), "postgres", QString(), MsdbName()));
        NewAccountRequest request;
        request.accountName = QStringLiteral("乙帐套");
        request.dbName = second;
        CreateAccount(msdb, request, BaseUpgradePackage());
        Connection b;
        ASSERT_TRUE(b.open(TestServerFor(GetParam()), "postgres", QString(), second));
        upgradeAsNewerProgram(b, newer);
        if (HasFatalFailure()) return;
    }
    const auto secondState = [&] {
        Connection b;
        EXPECT_TRUE(b.open(TestServerFor(GetParam()), "postgres", QString(), second));
        QStringList state;
        for (const char* t : {"XTUpgrade", "XTDataVersion", "XTUserLog", "JBUser"})
            state << DumpTable(b, QLatin1String(t)).join('\n');
        return state;
    };
    const QStringList before = secondState();

    enum { LoggingIn, Switch, Choose, Refused, Back, Closing } phase = LoggingIn;
    QStringList boxes;
    QString accountAfter;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) {
            if (phase == Choose && boxes.last().startsWith(QStringLiteral("%1: ").arg(mdtError)))
                phase = Refused;
            return;
        }
        TfrmMain* main = VisibleWindow<TfrmMain>();
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (phase == LoggingIn) {
                DriveLoginWizard();
            } else if (phase == Choose && w->page() == TfrmUseAccount::tbsSelectAccount) {
                QAbstractItemModel* m = w->dbgAccount->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->index(r, 2).data().toString().compare(second, Qt::CaseInsensitive) == 0) {
                        w->dbgAccount->selectRow(r);
                        w->dbgAccount->setCurrentIndex(m->index(r, 1));
                    }
                QTimer::singleShot(0, w->findChild<QPushButton*>("suibtNext"), &QPushButton::click);
            } else if (phase == Refused) {
                // Refused, the user leaves the wizard.
                phase = Back;
                QTimer::singleShot(0, w, &QWidget::close);
            } else if (phase == Choose && w->page() == TfrmUseAccount::tbsLogin) {
                ADD_FAILURE() << "the newer account reached the log-in page";
                QTimer::singleShot(0, w, &QWidget::close);
                phase = Back;
            }
            return;
        }
        if (!main) return;
        if (phase == LoggingIn) {
            phase = Switch;
        } else if (phase == Switch) {
            phase = Choose;
            QTimer::singleShot(0, main, [main] { main->runMenuItem(QStringLiteral("NXTChangeAccount")); });
        } else if (phase == Back) {
            accountAfter = MainConnection().database();
            phase = Closing;
            QTimer::singleShot(0, main, [main] { main->close(); });
        }
    });
    driver.start();
    const int rc = RunTessaly();
    driver.stop();
    SetMessageHandler(nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(phase, Closing) << boxes.join(" / ").toStdString();
    EXPECT_EQ(accountAfter.toLower(), DefaultAccountDatabase().toLower());
    const QStringList refusals = boxes.filter(QStringLiteral("%1: ").arg(mdtError));
    ASSERT_EQ(refusals.size(), 1) << boxes.join(" / ").toStdString();
    EXPECT_TRUE(refusals[0].contains(newer.toString())) << refusals[0].toStdString();
    EXPECT_TRUE(refusals[0].contains(programVersion().toString())) << refusals[0].toStdString();
    EXPECT_FALSE(holdsEngineText(boxes.join('\n'))) << boxes.join(" / ").toStdString();
    EXPECT_EQ(secondState(), before);
    TDMFM::instance().closeAll();
    dropSecond();
}
