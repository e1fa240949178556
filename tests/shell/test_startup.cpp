#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/AccountTestSupport.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/ui/QueryLookups.h"
#include "core/ui/Root.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

namespace {
struct RecordedMessage {
    int type;
    QString message;
    QString detail;
};

// Records every message box instead of showing it; questions answer `answer`.
struct MessageRecorder {
    QList<RecordedMessage> messages;
    int answer = 6;
    MessageRecorder() {
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString& detail) {
            messages << RecordedMessage{type, message, detail};
            return type == mdtQuestion ? answer : 7;
        });
    }
    ~MessageRecorder() { SetMessageHandler(nullptr); }
    QStringList errors() const {
        QStringList out;
        for (const auto& m : messages)
            if (m.type == mdtError)
                out << m.message + " | " + m.detail;
        return out;
    }
};

} // namespace

// The whole start-up, from an empty data folder to a logged-in main window.
class StartupTest : public EmptyDataFolderTest {
protected:
    // Drives the wizard from a timer while IniMain runs its modal loop.
    void driveWizard(const QString& password, int language) {
        auto* t = new QTimer(qApp);
        t->setInterval(30);
        QObject::connect(t, &QTimer::timeout, [t, password, language, this]() {
            TfrmUseAccount* w = VisibleWizard();
            if (!w)
                return;
            if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                m_accountsListed = w->dbgAccount->model()->rowCount();
                if (m_accountsListed == 0) {
                    w->close();
                    t->deleteLater();
                    return;
                }
                w->findChild<QPushButton*>("suibtNext")->click();
            } else if (w->page() == TfrmUseAccount::tbsLogin) {
                w->suidbPassWord->setText(password);
                w->suiComboBox1->setCurrentIndex(language);
                w->findChild<QPushButton*>("suibtLogin")->click();
                if (++m_loginAttempts >= 2 || w->Loginflag == 1) {
                    if (w->isVisible())
                        w->close();
                    t->deleteLater();
                }
            } else {
                w->close();
                t->deleteLater();
            }
        });
        t->start();
    }

    int m_accountsListed = -1;
    int m_loginAttempts = 0;
};
TESSALY_BOTH_ENGINES(StartupTest);

TEST_P(StartupTest, FromEmptyDataFolderToLoggedInMainWindow) {
    MessageRecorder recorder;
    TfrmMain main;
    driveWizard(QString(), 0);
    ASSERT_TRUE(main.IniMain()) << recorder.errors().join("\n").toStdString();
    EXPECT_TRUE(recorder.errors().isEmpty()) << recorder.errors().join("\n").toStdString();
    EXPECT_EQ(m_accountsListed, 1);
    EXPECT_EQ(strCurUserName, "Administrator");
    EXPECT_EQ(strCurUserNo, "001");
    EXPECT_EQ(strAccountDB.toLower(), "zuta12");
    EXPECT_EQ(strAccountName, "服装版(后台)(默认帐套)");
    EXPECT_TRUE(blnAccountUpToDate);

    // The directory row of the default account.
    QSqlQuery q = MsdbConnection().query(
        "SELECT DBName, PosFlag, UseOA, BirthAlarm, VersionFlag FROM AccountInfo ORDER BY AccountNo");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Zuta12");
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 12);
    EXPECT_FALSE(q.next());
    q.finish();

    // The log-in wrote its line and the organisation code was set up.
    EXPECT_EQ(strOrgDptNo, "1111");
    EXPECT_TRUE(MainConnection().exists("SELECT 1 FROM XTUserLog WHERE UserNo=? AND ActionContent LIKE ?",
                                        {"Administrator", "%登陆系统%"}));

    main.show();
    QApplication::processEvents();
    const QStringList status = main.statusTexts();
    EXPECT_TRUE(status[1].contains("服装版(后台)(默认帐套)")) << status.join("|").toStdString();
    EXPECT_TRUE(status[2].contains("Administrator"));
    EXPECT_TRUE(status[3].contains(" V1")) << status[3].toStdString();
    EXPECT_EQ(ReadIniString(DataFolder() + "/ConfigServer.ini", "SysSet", "DBName"), "Zuta12");

    // A second start finds the default account and creates nothing more.
    TDMFM::instance().closeAll();
    ResetGlobals();
    TfrmMain again;
    m_loginAttempts = 0;
    driveWizard(QString(), 1);
    ASSERT_TRUE(again.IniMain());
    EXPECT_EQ(MsdbConnection().scalar("SELECT COUNT(*) FROM AccountInfo").toInt(), 1);
    EXPECT_EQ(intLanguage, 1);
    EXPECT_EQ(ReadIniString(DataFolder() + "/ConfigServer.ini", "Language", "LanguageFlag"), "1");
}

// The program's own run (what backoffice/main.cpp calls) with the real message
// dialog: from an empty data folder through the wizard to the maximised main
// window, and out again through the exit question.
TEST_P(StartupTest, TheProgramRunsFromAnEmptyDataFolderToALoggedInMainWindowAndEnds) {
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    SetUpgradePackagePath(BaseUpgradePackage()); // the package that ships beside the program
    // Every message box the run showed ("type: text"), and the operator when
    // the main window was first seen.
    QStringList dialogs;
    QString loggedInAs;
    bool sawMaximised = false, closeRequested = false;
    // What the start-up installs for the report windows: their lookups, and
    // the way a window they open reaches the MDI area.
    bool lookupsRegistered = false, shownInMdiArea = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 2000) { // a minute: something waits for what this driver never does
            ADD_FAILURE() << "the run did not end; dialogs: " << dialogs.join(" / ").toStdString();
            driver.stop();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->close();
            QApplication::exit(99);
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
            if (!box || !box->isVisible()) continue;
            dialogs << QStringLiteral("%1: %2").arg(box->DialogType).arg(box->lblTitle->text());
            (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
            return;
        }
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                w->findChild<QPushButton*>("suibtNext")->click();
            } else if (w->page() == TfrmUseAccount::tbsLogin) {
                w->suidbPassWord->setText(QString());
                w->findChild<QPushButton*>("suibtLogin")->click();
            } else {
                w->close();
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TfrmMain*>(w);
            if (!main) continue;
            if (main->isVisible() && !closeRequested) {
                loggedInAs = strCurUserName;
                sawMaximised = main->isMaximized();
                lookupsRegistered = true;
                for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 31, 32, 60})
                    lookupsRegistered = lookupsRegistered && bool(QueryLookupFor(kind));
                auto* opened = new QWidget;
                ShowFormInMdi(opened, main);
                auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget());
                shownInMdiArea = sub && sub->mdiArea() == main->findChild<QMdiArea*>("mdiArea");
                opened->close();
                closeRequested = true;
                // Closing asks first; the close runs outside this tick, so the
                // next tick can answer the question.
                QTimer::singleShot(0, main, &QWidget::close);
            } else if (!main->isVisible() && closeRequested) {
                driver.stop();
                QApplication::quit();
            }
        }
    });
    driver.start();

    const int rc = RunTessaly();
    SetMessageHandler(nullptr);
    SetUpgradePackagePath(QString());
    QApplication::setApplicationName(appName);
    QApplication::setOrganizationName(orgName);
    QApplication::setFont(appFont);

    EXPECT_EQ(rc, 0);
    EXPECT_EQ(loggedInAs, "Administrator");
    EXPECT_TRUE(sawMaximised);
    EXPECT_TRUE(lookupsRegistered);
    EXPECT_TRUE(shownInMdiArea);
    // The only box of the run is the exit question.
    ASSERT_EQ(dialogs.size(), 1) << dialogs.join(" / ").toStdString();
    EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("%1: ").arg(int(mdtQuestion))));
    EXPECT_TRUE(QFile::exists(DataFolder() + "/ConfigServer.ini"));
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(QFile::exists(DataFolder() + "/msdb.db"));
        EXPECT_TRUE(QFile::exists(DataFolder() + "/zuta12.db"));
    }
    // The account was created, logged into and left: both lines are in its log.
    Connection account;
    ASSERT_TRUE(account.open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase()));
    for (const char* action : {"%登陆系统%", "%退出系统%"})
        EXPECT_TRUE(account.exists("SELECT 1 FROM XTUserLog WHERE UserNo=? AND ActionContent LIKE ?",
                                   {"Administrator", QString::fromUtf8(action)}))
            << action;
}

TEST_P(StartupTest, WrongPasswordKeepsTheWizardOpenAndLogsNobodyIn) {
    MessageRecorder recorder;
    TfrmMain main;
    driveWizard(QStringLiteral("' or '1'='1"), 0);
    EXPECT_FALSE(main.IniMain());
    EXPECT_TRUE(strCurUserName.isEmpty());
    ASSERT_FALSE(recorder.errors().isEmpty());
    EXPECT_TRUE(recorder.errors().first().startsWith("您输入的密码不正确。"));
}

// The start-up's routines on an existing directory and account.
class StartupRoutinesTest : public DbTest {};
TESSALY_BOTH_ENGINES(StartupRoutinesTest);

TEST_P(StartupRoutinesTest, OperatorCheck) {
    conn().exec("INSERT INTO JBUser(UserNo,UserCode,UserName,Password,SystemFlag,StopFlag) VALUES(?,?,?,?,0,0)",
                {"002", "clerk", "张三", HashPassword("secret")});
    conn().exec("INSERT INTO JBUser(UserNo,UserCode,UserName,Password,SystemFlag,StopFlag) VALUES(?,?,?,?,0,1)",
                {"003", "gone", "李四", HashPassword("secret")});
    struct Case {
        QString name, password;
        LoginCheck expected;
    } cases[] = {
        {"Administrator", "", LoginCheck::Ok},
        {"Administrator", "x", LoginCheck::WrongPassword},
        {"张三", "secret", LoginCheck::Ok},
        {"张三", "SECRET", LoginCheck::WrongPassword},
        {"李四", "secret", LoginCheck::UnknownUser}, // stopped operators are reported as unknown
        {"nobody", "", LoginCheck::UnknownUser},
        {"' or '1'='1", "' or '1'='1", LoginCheck::UnknownUser},
        {"张三", "' or '1'='1", LoginCheck::WrongPassword},
    };
    for (const Case& c : cases) {
        OperatorRow who;
        EXPECT_EQ(CheckOperatorLogin(conn(), c.name, c.password, &who), c.expected)
            << c.name.toStdString() << " / " << c.password.toStdString();
    }
    OperatorRow who;
    ASSERT_EQ(CheckOperatorLogin(conn(), "张三", "secret", &who), LoginCheck::Ok);
    EXPECT_EQ(who.userNo, "002");
    EXPECT_EQ(who.userCode, "clerk");
}

TEST_P(StartupRoutinesTest, DefaultAccountIsCreatedOnceAndTakesThePosFlagOnlyWhenFree) {
    // An account of another edition already holds the point-of-sale flag.
    msdb().exec("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,VersionFlag,PosFlag) VALUES(7,'x','other',11,1)");
    ASSERT_TRUE(CreateDefaultAccountIfMissing(msdb()));
    EXPECT_FALSE(CreateDefaultAccountIfMissing(msdb()));
    QSqlQuery q = msdb().query("SELECT AccountNo, PosFlag, BirthAlarm FROM AccountInfo WHERE VersionFlag=12");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 1);
    q.finish();
    // The new account is complete: it opens and holds the administrator.
    Connection acct;
    ASSERT_TRUE(acct.open(server(), "postgres", QString(), DefaultAccountDatabase()));
    EXPECT_EQ(acct.scalar("SELECT UserCode FROM JBUser WHERE SystemFlag=1").toString(), "system");
    acct.close();
    auto s = openServer();
    DropTestDatabase(*s, DefaultAccountDatabase());
}

TEST_P(StartupRoutinesTest, AnEditionTwelveAccountOfAnyNameStopsTheDefault) {
    registerAccount("我的帐套");
    EXPECT_FALSE(CreateDefaultAccountIfMissing(msdb()));
    EXPECT_EQ(msdb().scalar("SELECT COUNT(*) FROM AccountInfo").toInt(), 1);
}

TEST_P(StartupRoutinesTest, DataVersionCheck) {
    QString message;
    EXPECT_EQ(CheckAccountDataVersion(conn(), &message), 1);
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion) VALUES(100, 0.5)");
    EXPECT_EQ(CheckAccountDataVersion(conn(), &message), 1); // the largest version counts
    // A row nobody ships (the package maker's) leaves the account where it is.
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion) VALUES(101, 2.5)");
    EXPECT_EQ(CheckAccountDataVersion(conn(), &message), 1);
    // Short of the program's newest version, the account is refused.
    conn().exec("DELETE FROM XTUpgrade WHERE CurrVersion = (SELECT MAX(CurrVersion) FROM XTUpgrade WHERE "
                "CurrVersion < 2)");
    EXPECT_EQ(CheckAccountDataVersion(conn(), &message), 0);
    EXPECT_FALSE(message.isEmpty());
}

TEST(LanguageFiles, RenamedByTheChosenLanguage) {
    QTemporaryDir dir;
    auto touch = [&](const QString& n) {
        QFile f(dir.path() + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("a.b.txt");
    touch("c.txt1");
    RenameLanguageFiles(dir.path(), 0);
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"a.txt1", "c.txt1"}));
    RenameLanguageFiles(dir.path(), 1);
    files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"a.txt", "c.txt"}));
}

TEST_P(StartupTest, ClosingAsksFirstAndLogsTheExit) {
    MessageRecorder recorder;
    TfrmMain main;
    driveWizard(QString(), 0);
    ASSERT_TRUE(main.IniMain());
    main.show();
    QApplication::processEvents();

    recorder.answer = 7; // No: the window stays and internal messages keep arriving
    main.Timer1->start();
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.Timer1->isActive());
    EXPECT_FALSE(MainConnection().exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?", {"%退出系统%"}));

    recorder.answer = 6;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(MainConnection().exists("SELECT 1 FROM XTUserLog WHERE UserNo=? AND ActionContent LIKE ?",
                                        {"Administrator", "%退出系统%"}));
}

// A server that cannot be reached: the read-me page takes the place of the
// offer to download a database server, and the wizard opens on its connection page.
TEST(StartupWithoutServer, OpensTheReadMeAndTheConnectionPage) {
    QTemporaryDir dir;
    SetDataFolder(dir.path());
    ResetGlobals();
    TfrmMain::splashMilliseconds = 0;
    qputenv("TESSALY_NO_BROWSER", "1");
    WriteIniString(dir.path() + "/ConfigServer.ini", "SysSet", "ServerName", "127.0.0.1:1");
    MessageRecorder recorder;
    int page = -1;
    QString shownServer;
    auto* t = new QTimer(qApp);
    t->setInterval(30);
    QObject::connect(t, &QTimer::timeout, [&, t]() {
        if (TfrmUseAccount* w = VisibleWizard()) {
            page = w->page();
            shownServer = w->suiSerName->text();
            w->close();
            t->deleteLater();
        }
    });
    t->start();
    TfrmMain main;
    EXPECT_FALSE(main.IniMain());
    EXPECT_EQ(page, int(TfrmUseAccount::tbsConnect));
    EXPECT_EQ(shownServer, "127.0.0.1:1");
    EXPECT_TRUE(QFile::exists(dir.path() + "/korvanread/korvanreadme.html"));
    // Nothing was asked: no download is offered.
    for (const auto& m : recorder.messages)
        EXPECT_NE(m.type, int(mdtQuestion));
    TDMFM::instance().closeAll();
    SetDataFolder(QString());
    ResetGlobals();
}
