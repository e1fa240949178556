// Rights and passwords along the operator's own road: the real program run
// (RunTessaly) with its wizard, menu, buttons and keys, driven from a timer.
// Covered: windows of a previous operator or account after a switch, a hidden
// window shown again, the SQL dictionary editor's door, the log-in's password
// rules, the administrator re-login before an account is deleted, and
// database names that are reserved words, and the cost columns of documents
// and reports hidden from an operator without the cost right.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include "tests/shell/PrintRoad.h"
#include "tests/shell/ReportRoadSteps.h"

#include "backoffice/documents/RootOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uGuidForm.h"
#include "backoffice/shell/uMainDock.h"
#include "backoffice/shell/uOpertorLogin.h"
#include "backoffice/shell/uSystemLog.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DataControls.h"
#include "core/ui/uMessageBoxDialog.h"
#include "core/ui/uSQLMade.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const Qt::KeyboardModifiers kMaintainer = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
const QString kRefusedModule = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");
const QString kAdminOnly = QStringLiteral("对不起，只有系统管理员有该权限！");

QWidget* shown(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible()) return w;
    return nullptr;
}
TfrmUseAccount* wizard() { return qobject_cast<TfrmUseAccount*>(shown(QStringLiteral("frmUseAccount"))); }
TfrmMain* mainWindow() { return qobject_cast<TfrmMain*>(shown(QStringLiteral("frmMain"))); }
// The log opens in the main window's work area.
TfrmSystemLog* systemLog() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* log = qobject_cast<TfrmSystemLog*>(w); log && log->isVisible()) return log;
    return nullptr;
}

// Runs after the present timer tick: a click or a menu item may open a modal loop.
void later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }
void clickLater(QWidget* w, const char* button) {
    QPushButton* b = w->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    later([b]() { b->click(); });
}

QStringList logContents(TfrmSystemLog* log) {
    QStringList out;
    for (int r = 0; log && r < log->dtsSystemLog->rowCount(); ++r)
        out << log->dtsSystemLog->valueAt(r, QStringLiteral("ActionContent")).toString();
    return out;
}
} // namespace

class SessionRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        TfrmMain::splashMilliseconds = 0;
        qputenv("TESSALY_NO_BROWSER", "1");
        SetUpgradePackagePath(BaseUpgradePackage());
        if (engine() == Engine::PostgreSQL) {
            const QString ini = dataFolder() + "/ConfigServer.ini";
            WriteTestServerIni(ini, engine());
        }
        registerAccount(QStringLiteral("甲帐套"), 1);
        // A clerk without any right whose password ends in a blank (saved as
        // typed), stored with few rounds as an older program wrote it; and an
        // operator whose password is Null.
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('002','clerk',?,?,0,0)",
                    {QStringLiteral("店员"), HashPasswordWithSalt(QStringLiteral("pw "), QByteArray(16, 'c'), 1000)});
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('003','nopw',?,NULL,0,0)",
                    {QStringLiteral("空密码")});
        WriteUserLog(conn(), QStringLiteral("Administrator"), QStringLiteral("甲帐套的记录"));
    }
    void TearDown() override {
        SetUpgradePackagePath(QString());
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // A second account from the template, registered after the first.
    QString addSecondAccount(const QString& accountName) {
        const QString name = newDatabaseName();
        const QString tpl = EnsureTemplateAccount(engine());
        if (engine() == Engine::SQLite) {
            EXPECT_TRUE(QFile::copy(tpl, SQLiteFileFor(name)));
            QFile(SQLiteFileFor(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            auto s = openServer();
            for (int attempt = 0;; ++attempt) {
                try {
                    CloneDatabase(*s, tpl, name);
                    break;
                } catch (const DbError&) {
                    if (attempt >= 20) throw; // another process cloning the template this instant
                    QThread::msleep(100);
                }
            }
        }
        const int no = msdb().scalar("SELECT COALESCE(MAX(AccountNo),0)+1 FROM AccountInfo").toInt();
        msdb().exec("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,SqlPath,VersionFlag,BirthAlarm,PosFlag,"
                    "UseOA) VALUES(?,?,?,?,12,1,0,0)",
                    {no, accountName, name, QString()});
        Connection c;
        EXPECT_TRUE(c.open(server(), "postgres", QString(), name));
        WriteUserLog(c, QStringLiteral("Administrator"), QStringLiteral("乙帐套的记录"));
        // An operator who shares the administrator's name but is none.
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
               "VALUES('009','fake','Administrator',?,0,0)",
               {HashPasswordWithSalt(QStringLiteral("clerkpw"), QByteArray(16, 'f'), 1000)});
        c.close();
        return name;
    }

    // Runs the program; each step runs on a timer tick until it returns true.
    // Message boxes are answered first (Yes / OK) and kept as "type: text | detail".
    int runProgram(QList<std::function<bool()>> steps) {
        const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
        const QFont appFont = QApplication::font();
        int step = 0, ticks = 0;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (++ticks > 3000) {
                ADD_FAILURE() << "the run stopped at step " << step << "; boxes: " << boxes.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            if (AnswerMessageBox(boxes, true)) return;
            if (step < steps.size() && steps[step]()) ++step;
        });
        driver.start();
        const int rc = RunTessaly();
        driver.stop();
        QApplication::setApplicationName(appName);
        QApplication::setOrganizationName(orgName);
        QApplication::setFont(appFont);
        EXPECT_EQ(step, steps.size()) << "boxes: " << boxes.join(" / ").toStdString();
        return rc;
    }
    bool boxSaid(const QString& text) const {
        for (const QString& b : boxes)
            if (b.contains(text)) return true;
        return false;
    }

    // Steps of the wizard: choose the account in row `row`, then log in.
    static std::function<bool()> chooseAccount(int row) {
        return [row]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsSelectAccount) return false;
            w->dbgAccount->setCurrentIndex(w->dbgAccount->model()->index(row, 0));
            clickLater(w, "suibtNext");
            return true;
        };
    }
    static std::function<bool()> logIn(const QString& name, const QString& password) {
        return [name, password]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsLogin) return false;
            w->suicmbName->setCurrentText(name);
            w->suidbPassWord->clear();
            TypeText(w->suidbPassWord, password);
            clickLater(w, "suibtLogin");
            return true;
        };
    }
    // Waits until `name` is the operator in the main window, then runs `then`.
    static std::function<bool()> loggedIn(const QString& name, std::function<void(TfrmMain*)> then) {
        return [name, then]() {
            TfrmMain* m = mainWindow();
            if (!m || wizard() || strCurUserName != name) return false;
            then(m);
            return true;
        };
    }
    static std::function<bool()> menu(const char* item) {
        const QString name = QString::fromLatin1(item);
        return [name]() {
            TfrmMain* m = mainWindow();
            if (!m) return false;
            later([m, name]() { m->runMenuItem(name); });
            return true;
        };
    }
    static std::function<bool()> closeProgram() {
        return []() {
            if (TfrmMain* m = mainWindow()) later([m]() { m->close(); });
            return true;
        };
    }

    QStringList boxes;
};
TESSALY_BOTH_ENGINES(SessionRightsTest);

// The administrator leaves the system log open and hands over to a clerk who
// has no right to it: the window goes with the administrator, and the clerk's
// own menu click meets the rights check instead of the hidden window.
TEST_P(SessionRightsTest, AWindowOfThePreviousOperatorIsClosedAndShowingItAgainChecksTheRights) {
    bool logHadRows = false, openDuringSwitch = true, openAfterSwitch = true, openAfterMenu = true;
    int waited = 0;
    const int rc = runProgram({
        chooseAccount(0),
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain* m) { later([m]() { m->runMenuItem("NXTLog"); }); }),
        [&]() {
            TfrmSystemLog* log = systemLog();
            if (!log) return false;
            logHadRows = logContents(log).contains(QStringLiteral("甲帐套的记录"));
            later([]() { mainWindow()->runMenuItem("NXTChangeUeser"); });
            return true;
        },
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsLogin) return false;
            openDuringSwitch = systemLog() != nullptr;
            return true;
        },
        logIn("店员", "pw "),
        loggedIn("店员", [&](TfrmMain* m) {
            openAfterSwitch = systemLog() != nullptr;
            later([m]() { m->runMenuItem("NXTLog"); });
        }),
        [&]() {
            if (!boxSaid(kRefusedModule) || ++waited < 5) return false;
            openAfterMenu = systemLog() != nullptr;
            return true;
        },
        closeProgram(), // the exit question is answered Yes; closing ends the run
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(logHadRows);
    EXPECT_FALSE(openDuringSwitch);
    EXPECT_FALSE(openAfterSwitch);
    EXPECT_TRUE(boxSaid(kRefusedModule)) << boxes.join(" / ").toStdString();
    EXPECT_FALSE(openAfterMenu);
    // The clerk logged in with the password exactly as saved, and the old
    // hash of few rounds was replaced by one of the full count.
    const QString stored = conn().scalar("SELECT Password FROM JBUser WHERE UserNo='002'").toString();
    EXPECT_FALSE(PasswordNeedsRehash(stored)) << stored.toStdString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pw "), stored));
}

// After a change of account the log shows the new account's rows only.
TEST_P(SessionRightsTest, AfterAnAccountSwitchTheSystemLogShowsTheNewAccount) {
    const QString second = addSecondAccount(QStringLiteral("乙帐套"));
    QStringList before, after;
    bool openAfterSwitch = true;
    const int rc = runProgram({
        chooseAccount(0),
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain* m) { later([m]() { m->runMenuItem("NXTLog"); }); }),
        [&]() {
            TfrmSystemLog* log = systemLog();
            if (!log) return false;
            before = logContents(log);
            later([]() { mainWindow()->runMenuItem("NXTChangeAccount"); });
            return true;
        },
        chooseAccount(1),
        logIn("Administrator", ""),
        [&]() {
            TfrmMain* m = mainWindow();
            if (!m || wizard() || strAccountDB.compare(second, Qt::CaseInsensitive) != 0) return false;
            openAfterSwitch = systemLog() != nullptr;
            later([m]() { m->runMenuItem("NXTLog"); });
            return true;
        },
        [&]() {
            TfrmSystemLog* log = systemLog();
            if (!log) return false;
            after = logContents(log);
            return true;
        },
        closeProgram(), // the exit question is answered Yes; closing ends the run
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(before.contains(QStringLiteral("甲帐套的记录")));
    EXPECT_FALSE(openAfterSwitch);
    EXPECT_TRUE(after.contains(QStringLiteral("乙帐套的记录"))) << after.join(" / ").toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("甲帐套的记录")));
}

// The SQL dictionary editor: shut on the log-in page, to an operator and to
// a Null password; open to the administrator, who can save one statement only.
TEST_P(SessionRightsTest, OnlyALoggedInAdministratorEditsTheDictionaryAndOnlyOneStatement) {
    const QString original =
        conn().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo='frmSupplierType'").toString();
    int refusalsOnLoginPage = 0, refusalsAsClerk = 0;
    bool editorOnLoginPage = true, editorAsClerk = true, savedTwoStatements = true;
    int waited = 0;
    const auto countAdminOnly = [this]() { return int(boxes.filter(kAdminOnly).size()); };
    const int rc = runProgram({
        chooseAccount(0),
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsLogin) return false;
            later([w]() { QTest::keyClick(w->suidbPassWord, Qt::Key_A, kMaintainer); });
            return true;
        },
        [&]() {
            if (countAdminOnly() < 1 || ++waited < 5) return false;
            editorOnLoginPage = shown("frmSQLMade") != nullptr;
            refusalsOnLoginPage = countAdminOnly();
            return true;
        },
        // A stored Null password lets nobody in, not even with an empty one.
        logIn("空密码", ""),
        [&]() { return boxSaid(QStringLiteral("您输入的密码不正确。")) && wizard(); },
        logIn("店员", "pw "),
        loggedIn("店员", [](TfrmMain* m) { later([m]() { m->runMenuItem("SQL1"); }); }),
        [&]() {
            if (countAdminOnly() < refusalsOnLoginPage + 1) return false;
            waited = 0;
            return true;
        },
        [&]() {
            if (++waited < 5) return false;
            editorAsClerk = shown("frmSQLMade") != nullptr;
            refusalsAsClerk = countAdminOnly() - refusalsOnLoginPage;
            later([]() { mainWindow()->runMenuItem("NXTChangeUeser"); });
            return true;
        },
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain* m) { later([m]() { m->runMenuItem("NXTLog"); }); }),
        [&]() {
            TfrmSystemLog* log = systemLog();
            if (!log) return false;
            later([log]() { QTest::keyClick(log, Qt::Key_A, kMaintainer); });
            return true;
        },
        [&]() {
            auto* editor = qobject_cast<TfrmSQLMade*>(shown("frmSQLMade"));
            if (!editor) return false;
            editor->suiEditKeyword->setText("frmSupplierType");
            editor->Search();
            editor->txtSql->setPlainText(original + "; DELETE FROM JBUser");
            clickLater(editor, "btnSave");
            return true;
        },
        [&]() {
            if (!boxSaid("exactly one SQL statement")) return false;
            savedTwoStatements =
                conn().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo='frmSupplierType'").toString() != original;
            auto* editor = qobject_cast<TfrmSQLMade*>(shown("frmSQLMade"));
            editor->txtSql->setPlainText(original + ";");
            clickLater(editor, "btnSave");
            waited = 0;
            return true;
        },
        [&]() {
            if (++waited < 5) return false;
            if (QWidget* editor = shown("frmSQLMade")) later([editor]() { editor->close(); });
            return true;
        },
        [&]() { return !shown("frmSQLMade"); },
        closeProgram(), // the exit question is answered Yes; closing ends the run
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(refusalsOnLoginPage, 1);
    EXPECT_FALSE(editorOnLoginPage);
    EXPECT_EQ(refusalsAsClerk, 1); // the menu item
    EXPECT_FALSE(editorAsClerk);
    EXPECT_FALSE(savedTwoStatements);
    EXPECT_EQ(conn().exists("SELECT 1 FROM JBUser WHERE UserNo='002'"), true);
    // One statement with its closing ";" is one statement, and is saved.
    EXPECT_EQ(conn().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo='frmSupplierType'").toString(),
              original + ";");
    EXPECT_EQ(boxes.filter("保存数据失败！").size(), 1) << boxes.join(" / ").toStdString();
}

// Deleting an account asks an administrator of it to log in again: an operator
// who only bears the administrator's name is refused, the administrator passes.
TEST_P(SessionRightsTest, DeletingAnAccountNeedsTheAdministratorNotHisName) {
    const QString second = addSecondAccount(QStringLiteral("乙帐套"));
    bool keptAfterImpostor = false, dialogStayed = false;
    int accountsAtEnd = -1;
    const auto reLogin = []() {
        return qobject_cast<TfrmOpertorLogin*>(shown(QStringLiteral("frmOpertorLogin")));
    };
    const int rc = runProgram({
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsSelectAccount) return false;
            w->dbgAccount->setCurrentIndex(w->dbgAccount->model()->index(1, 0));
            clickLater(w, "suibtDeleteAccount");
            return true;
        },
        [&]() {
            TfrmOpertorLogin* d = reLogin();
            if (!d) return false;
            d->suicmbName->setCurrentText("Administrator");
            TypeText(d->suicmbPassword, "clerkpw");
            clickLater(d, "suibtOK");
            return true;
        },
        [&]() {
            if (!boxSaid(QStringLiteral("只有系统管理员才可以进行该操作！"))) return false;
            TfrmOpertorLogin* d = reLogin();
            dialogStayed = d != nullptr;
            keptAfterImpostor = msdb().exists("SELECT 1 FROM AccountInfo WHERE DBName=?", {second});
            if (!d) return true;
            d->suicmbPassword->clear(); // the administrator's own password is empty
            clickLater(d, "suibtOK");
            return true;
        },
        [&]() {
            TfrmUseAccount* w = wizard();
            if (reLogin() || !w || msdb().exists("SELECT 1 FROM AccountInfo WHERE DBName=?", {second}))
                return false;
            accountsAtEnd = w->dbgAccount->model()->rowCount();
            later([w]() { w->close(); });
            return true;
        },
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(dialogStayed);
    EXPECT_TRUE(keptAfterImpostor);
    EXPECT_EQ(accountsAtEnd, 1);
}

// A database name that is a reserved word is refused, in the operator's
// language, as it is typed into the account-creation window, and nothing is made.
TEST_P(SessionRightsTest, ReservedWordsAreRefusedAsDatabaseNames) {
    const QStringList names = {"user", "select", "Table", "ORDER", "group", "where"};
    int next = 0, answered = 0;
    const auto creation = []() {
        return qobject_cast<TfrmCreateAccount*>(shown(QStringLiteral("frmCreateAccount")));
    };
    const int rc = runProgram({
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsSelectAccount) return false;
            clickLater(w, "suibtCreateAccount");
            return true;
        },
        [&]() {
            TfrmCreateAccount* d = creation();
            if (!d) return false;
            // One name per pass: type it, press "下一步", wait for the answer.
            if (boxes.size() < answered) return false;
            if (next == names.size()) {
                later([d]() { d->close(); });
                return true;
            }
            answered = int(boxes.size()) + 1;
            d->suiedtAccountName->clear();
            TypeText(d->suiedtAccountName, QStringLiteral("新帐套"));
            d->suiedtDBName->clear();
            TypeText(d->suiedtDBName, names[next++]);
            later([d]() { d->suibtNext->click(); });
            return false;
        },
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || creation()) return false;
            later([w]() { w->close(); });
            return true;
        },
    });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(boxes.size(), names.size()) << boxes.join(" / ").toStdString();
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(boxes[i].startsWith(QStringLiteral("%1: 【数据库名称】").arg(int(mdtInformation))))
            << boxes[i].toStdString();
        // In the operator's language throughout: no English words in Chinese.
        EXPECT_TRUE(boxes[i].contains(QStringLiteral("是SQL的保留字"))) << boxes[i].toStdString();
        EXPECT_FALSE(boxes[i].contains("reserved")) << boxes[i].toStdString();
        EXPECT_FALSE(DatabaseExists(msdb(), names[i])) << names[i].toStdString();
    }
    EXPECT_FALSE(msdb().exists("SELECT 1 FROM AccountInfo WHERE AccountName=?", {QStringLiteral("新帐套")}));
}

namespace {
QStringList listTexts(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}
} // namespace

// The administrator hands over to a clerk without the money rights: the
// desktop and the guide page close with the administrator and open again for
// the clerk, without the administrator's memo, the money summary or the
// turnover curve, and the clerk's own "查询" clicks bring none of them back.
TEST_P(SessionRightsTest, AfterAnOperatorSwitchTheDesktopShowsTheNewOperatorOnly) {
    const QString now = QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00";
    conn().exec(
        "INSERT INTO FZMemory(FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
        "VALUES('000001',?,?,'admin memo',0,'Administrator'),('000002',?,?,'clerk memo',0,?)",
        {now, now, now, now, QStringLiteral("店员")});
    conn().exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, Amount, CheckFlag) VALUES('D1',?,100,1)", {now});
    QPointer<TfrmMainDock> before;
    QPointer<TfrmGuidForm> guideBefore;
    QStringList memosBefore, memosAfter;
    int summaryBefore = -1, summaryAfter = -1, summaryAfterQuery = -1, pointsAfterQuery = -1;
    bool curveBefore = false, curveAfter = true, curveAfterQuery = true, newGuide = false;
    const int rc = runProgram({
        chooseAccount(0),
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain*) {}),
        [&]() {
            before = VisibleWindow<TfrmMainDock>();
            guideBefore = VisibleWindow<TfrmGuidForm>();
            if (!before || before->cxListView5->topLevelItemCount() == 0) return false;
            memosBefore = listTexts(before->cxListView3, 1);
            summaryBefore = before->cxListView5->topLevelItemCount();
            curveBefore = before->dxLayoutGroup2->isVisible() && before->LineSeries1->count() > 0;
            later([]() { mainWindow()->runMenuItem("NXTChangeUeser"); });
            return true;
        },
        logIn("店员", "pw "),
        loggedIn("店员", [](TfrmMain*) {}),
        [&]() {
            TfrmMainDock* after = VisibleWindow<TfrmMainDock>();
            if (!after || after == before.data()) return false;
            newGuide = VisibleWindow<TfrmGuidForm>() && VisibleWindow<TfrmGuidForm>() != guideBefore.data();
            memosAfter = listTexts(after->cxListView3, 1);
            summaryAfter = after->cxListView5->topLevelItemCount();
            curveAfter = after->dxLayoutGroup2->isVisible();
            QTest::mouseClick(after->cxButton5, Qt::LeftButton);
            QTest::mouseClick(after->cxButton4, Qt::LeftButton);
            summaryAfterQuery = after->cxListView5->topLevelItemCount();
            pointsAfterQuery = int(after->LineSeries1->count());
            curveAfterQuery = after->dxLayoutGroup2->isVisible();
            return true;
        },
        closeProgram(),
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(memosBefore.contains("admin memo")) << memosBefore.join(" / ").toStdString();
    EXPECT_GT(summaryBefore, 0);
    EXPECT_TRUE(curveBefore);
    EXPECT_TRUE(before.isNull() || !before->isVisible());
    EXPECT_TRUE(newGuide);
    EXPECT_EQ(memosAfter, QStringList{"clerk memo"});
    EXPECT_EQ(summaryAfter, 0);
    EXPECT_FALSE(curveAfter);
    EXPECT_EQ(summaryAfterQuery, 0);
    EXPECT_EQ(pointsAfterQuery, 0);
    EXPECT_FALSE(curveAfterQuery);
}

// After a change of account the desktop shows the new account's notices only.
TEST_P(SessionRightsTest, AfterAnAccountSwitchTheDesktopShowsTheNewAccountsNotices) {
    conn().exec("INSERT INTO FZAffiche(AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) "
                "VALUES('000001',?,'Administrator',?,'x')",
                {QDateTime::currentDateTime(), QStringLiteral("甲帐套的公告")});
    const QString second = addSecondAccount(QStringLiteral("乙帐套"));
    QStringList noticesBefore, noticesAfter;
    QPointer<TfrmMainDock> before;
    const int rc = runProgram({
        chooseAccount(0),
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain*) {}),
        [&]() {
            before = VisibleWindow<TfrmMainDock>();
            if (!before) return false;
            noticesBefore = listTexts(before->cxListView2, 1);
            later([]() { mainWindow()->runMenuItem("NXTChangeAccount"); });
            return true;
        },
        chooseAccount(1),
        logIn("Administrator", ""),
        [&]() {
            TfrmMainDock* after = VisibleWindow<TfrmMainDock>();
            if (wizard() || strAccountDB.compare(second, Qt::CaseInsensitive) != 0 || !after ||
                after == before.data())
                return false;
            noticesAfter = listTexts(after->cxListView2, 1);
            return true;
        },
        closeProgram(),
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(noticesBefore.contains(QStringLiteral("甲帐套的公告")));
    EXPECT_FALSE(noticesAfter.contains(QStringLiteral("甲帐套的公告")))
        << noticesAfter.join(" / ").toStdString();
}

// Inside "切换帐套" the administrator deletes another account (logging in to
// it again) and then creates one: the creation is his, in the account he works in.
TEST_P(SessionRightsTest, AfterDeletingAnAccountTheAdministratorCreatesOne) {
    const QString second = addSecondAccount(QStringLiteral("乙帐套"));
    const auto reLogin = []() {
        return qobject_cast<TfrmOpertorLogin*>(shown(QStringLiteral("frmOpertorLogin")));
    };
    const auto creation = []() {
        return qobject_cast<TfrmCreateAccount*>(shown(QStringLiteral("frmCreateAccount")));
    };
    bool creationShown = false;
    QString accountAtEnd;
    const int rc = runProgram({
        chooseAccount(0),
        logIn("Administrator", ""),
        loggedIn("Administrator", [](TfrmMain* m) { later([m]() { m->runMenuItem("NXTChangeAccount"); }); }),
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || w->page() != TfrmUseAccount::tbsSelectAccount) return false;
            w->dbgAccount->setCurrentIndex(w->dbgAccount->model()->index(1, 0));
            clickLater(w, "suibtDeleteAccount");
            return true;
        },
        [&]() {
            TfrmOpertorLogin* d = reLogin();
            if (!d) return false;
            d->suicmbName->setCurrentText("Administrator");
            d->suicmbPassword->clear();
            clickLater(d, "suibtOK");
            return true;
        },
        [&]() {
            TfrmUseAccount* w = wizard();
            if (reLogin() || !w || msdb().exists("SELECT 1 FROM AccountInfo WHERE DBName=?", {second}))
                return false;
            clickLater(w, "suibtCreateAccount");
            return true;
        },
        [&]() {
            TfrmCreateAccount* d = creation();
            if (!d) return boxSaid(kAdminOnly);
            creationShown = true;
            later([d]() { d->reject(); });
            return true;
        },
        [&]() {
            TfrmUseAccount* w = wizard();
            if (!w || creation()) return false;
            later([w]() { w->close(); }); // no log-in: the program goes on where it was
            return true;
        },
        [&]() {
            if (wizard() || !mainWindow()) return false;
            accountAtEnd = MainConnection().database();
            return true;
        },
        closeProgram(),
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(creationShown);
    EXPECT_FALSE(boxSaid(kAdminOnly)) << boxes.join(" / ").toStdString();
    EXPECT_EQ(NormalizeDatabaseName(accountAtEnd), NormalizeDatabaseName(accountDb()));
}

// Two clerks open a stock bill, a combining bill, a count sheet, a sales
// delivery and the combining and splitting totals from the menu: the one
// without "CostPriceView" sees "******" in every cost column, its footer and
// the combining bill's cost edits; the one holding it sees the figures.
TEST_P(SessionRightsTest, CostColumnsShowOnlyToAnOperatorWithTheCostRight) {
    struct Window {
        const char* menu;
        const char* form;
        const char* field; // the cost column looked at
    };
    const QVector<Window> windows = {
        {"NCKMove", "frmCKMove", "CKAmount"},         {"NCKCombine", "frmCKCombine", "CKAmount"},
        {"NCKCheck", "frmCKCheck", "CKAmount"},       {"NCKSaleORder", "frmCKXSOrder", "CKAmount"},
        {"N129", "frmQryCKCombineTotal", "CkAmount"}, {"N132", "frmQryCKDepartTotal", "CkAmount"},
    };
    for (const auto& [no, code, name] :
         {std::tuple{"004", "keeper", "仓管"}, std::tuple{"005", "boss", "主管"}}) {
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES(?,?,?,?,0,0)",
                    {QString::fromLatin1(no), QString::fromLatin1(code), QString::fromUtf8(name),
                     HashPassword(QStringLiteral("pw"))});
        for (const Window& w : windows)
            conn().exec(
                "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT ?, m.ModuleId, r.RightTypeNo "
                "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=?",
                {QString::fromLatin1(no), QString::fromLatin1(w.form)});
    }
    conn().exec(
        "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '005', ModuleId, 1 FROM XTModule "
        "WHERE ModuleNo='CostPriceView'");
    // Today's combining bill: 2 of a component at cost 3.5 (7 in all).
    conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('CW1','CW',?,0)",
                {QStringLiteral("总仓")});
    conn().exec(
        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions) VALUES('CG1','C100',?,?,0)",
        {QStringLiteral("套装"), QStringLiteral("套")});
    conn().exec(
        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions) VALUES('CG2','C200',?,?,0)",
        {QStringLiteral("衬衫"), QStringLiteral("件")});
    conn().exec(
        "INSERT INTO CKCombine(OrderNo, OrderDate, Operator, StoreNo, GoodsNo, Quantity, CKPrice, CKAmount, "
        "CheckFlag) VALUES('ZZ1', ?, 'Administrator', 'CW1', 'CG1', 1, 7, 7, 1)",
        {QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
    conn().exec("INSERT INTO CKCombineDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
                "VALUES('ZZ1', 1, 'CG2', 2, 3.5, 7)");
    // What each window shows of its cost column: "masked" or "shown" (its
    // cells and footer as text), per operator.
    QMap<QString, QStringList> seen;
    const auto look = [&](const QString& who, const Window& w) -> std::function<bool()> {
        return [&seen, who, w]() {
            TfrmMain* m = mainWindow();
            if (!m) return false;
            QWidget* shownWindow = nullptr;
            for (QWidget* x : m->findChildren<QWidget*>(QString::fromLatin1(w.form)))
                if (x->isVisible()) shownWindow = x;
            if (!shownWindow) return false;
            DataGrid* g = nullptr;
            if (auto* d = qobject_cast<TfrmRootOrder*>(shownWindow)) g = d->dbgDetail;
            if (auto* r = qobject_cast<TfrmRootReport*>(shownWindow)) g = r->dbgReport;
            if (!g) {
                seen[who] << QString::fromLatin1(w.form) + ": no grid";
                return true;
            }
            const int col = g->columnOfField(QString::fromLatin1(w.field));
            if (col < 0) return false; // its columns are still being read
            QString text = QString::fromLatin1(w.form) + ": " + (g->isColumnMasked(col) ? "masked" : "shown");
            if (g->dataSet() && g->dataSet()->rowCount() > 0) text += " cell " + g->cellText(0, col);
            if (!g->footerText(col).isEmpty()) text += " footer " + g->footerText(col);
            for (const char* edit : {"suidbPrice", "suidbAmount"})
                if (auto* e = shownWindow->findChild<TsuiDBEdit*>(QLatin1String(edit)))
                    text +=
                        QStringLiteral(" %1 %2").arg(QLatin1String(edit), e->isMasked() ? "masked" : "shown");
            seen[who] << text;
            SaveShot(m, QStringLiteral("cost-%1-%2").arg(QLatin1String(w.form), who));
            return true;
        };
    };
    QList<std::function<bool()>> steps = {chooseAccount(0), logIn("仓管", "pw"),
                                          loggedIn("仓管", [](TfrmMain*) {})};
    for (const Window& w : windows) {
        steps << menu(w.menu);
        steps << look("keeper", w);
    }
    steps << [] {
        later([]() { mainWindow()->runMenuItem("NXTChangeUeser"); });
        return true;
    };
    steps << logIn("主管", "pw") << loggedIn("主管", [](TfrmMain*) {});
    for (const Window& w : windows) {
        steps << menu(w.menu);
        steps << look("boss", w);
    }
    steps << closeProgram();
    EXPECT_EQ(runProgram(steps), 0);
    const QStringList keeper = seen.value("keeper"), boss = seen.value("boss");
    ASSERT_EQ(keeper.size(), windows.size()) << keeper.join('\n').toStdString();
    ASSERT_EQ(boss.size(), windows.size()) << boss.join('\n').toStdString();
    for (int i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(windows[i].form);
        EXPECT_TRUE(keeper[i].contains(": masked")) << keeper[i].toStdString();
        EXPECT_FALSE(keeper[i].contains(" shown")) << keeper[i].toStdString();
        EXPECT_FALSE(keeper[i].contains(QRegularExpression("(cell|footer) [0-9]")))
            << keeper[i].toStdString();
        EXPECT_TRUE(boss[i].contains(": shown")) << boss[i].toStdString();
        EXPECT_FALSE(boss[i].contains("masked") || boss[i].contains("******")) << boss[i].toStdString();
    }
    EXPECT_TRUE(keeper[1].contains("suidbPrice masked suidbAmount masked")) << keeper[1].toStdString();
    // The combining total lists today's bill: its cost for one clerk only.
    EXPECT_TRUE(keeper[4].contains("cell ******")) << keeper[4].toStdString();
    EXPECT_TRUE(boss[4].contains("cell 7")) << boss[4].toStdString();
}

namespace {
// What a cost is, read from the statements themselves: a column titled with
// 成本 (cost) or 毛利 (margin), and the amounts a statement sums at cost from
// the stock movements (v_CKInOutDetail) or the stock (CKCurrStore), or a cost
// adjustment's price difference and amount.
bool CostTitle(const QString& title) {
    return title.contains(QStringLiteral("成本")) || title.contains(QStringLiteral("毛利"));
}
const QHash<QString, QStringList>& AmountsAtCost() {
    static const QHash<QString, QStringList> at = {
        {"sqlqrycktotal",
         {"BeginAmount", "TBuyAmount", "TNotBuyAmount", "TSaleAmount", "TNotSaleAmount", "EndAmount"}},
        {"sqlqryckdetail", {"InAmount", "OutAmount"}},
        {"sqlqryckxsmonthtotal", {"BeginAmount", "EndAmount"}},
        {"sqlqrynewgoodstotal", {"InAmount", "OutAmount", "Amount"}},
        {"sqlqryxszstotal", {"Amount"}},
        {"sqlselectckadjprice", {"Amount"}},
        {"sqlselectckadjpricedetail", {"Price", "Amount"}},
    };
    return at;
}
bool IsCost(const QString& dataNo, const QString& field, const QString& title) {
    return CostTitle(title) || AmountsAtCost().value(dataNo.toLower()).contains(field, Qt::CaseInsensitive);
}

// What an operator reads of the cost columns of a grid laid out from `dataNo`.
struct CostLook {
    QStringList columns; // "where.field" of every cost column
    QStringList shown;   // ... those not masked
    QStringList figures; // "where.field=text": a cell or footer of a cost column showing a figure
};
void LookAtCosts(const DataGrid* g, const QString& dataNo, const QString& where, CostLook& look) {
    if (!g) return;
    const QStringList design = g->property("tessDesignCaptions").toStringList();
    const int rows = g->dataSet() ? g->dataSet()->rowCount() : 0;
    for (int col = 0; col < g->columnCount(); ++col) {
        if (!g->isColumnVisible(col)) continue;
        const QString field = g->column(col).fieldName;
        const QString title = col < design.size() ? design[col] : g->column(col).caption;
        if (!IsCost(dataNo, field, title)) continue;
        const QString name = where + QLatin1Char('.') + field;
        look.columns << name;
        if (!g->isColumnMasked(col)) look.shown << name;
        QStringList texts;
        for (int r = 0; r < rows && r < 50; ++r)
            texts << g->cellText(r, col);
        texts << g->footerText(col);
        for (const QString& t : texts)
            if (t.contains(QRegularExpression(QStringLiteral("[0-9]")))) look.figures << name + "=" + t;
    }
}

// The menu item that opens a form, if the main menu has one.
QString MenuItemOf(const QString& form) {
    for (const MenuItemDef& item : MainMenuItems())
        if (!item.name.isEmpty() && item.form.compare(form, Qt::CaseInsensitive) == 0) return item.name;
    return QString();
}
} // namespace

// A clerk without "CostPriceView" and one holding it, on their own road:
// every document window whose bill picker ("查询单") lists its costs, every
// report with a cost-valued column (queried), and an opening-stock bill
// printed to PDF from its print menu. The clerk reads no cost figure anywhere,
// only "******", in the cells, the sums and the printed totals in figures and
// in words; the other reads the figures.
TEST_P(SessionRightsTest, NoCostFigureReachesAnOperatorWithoutTheCostRight) {
    struct Document {
        const char* form;
        const char* title; // for the messages
    };
    const QVector<Document> documents = {
        {"frmInitStoreGoods", "期初库存商品录入单"}, {"frmCKMove", "仓库调拨单"},
        {"frmCKOtherInOut", "其他出入库单"},         {"frmCKCombine", "组装单"},
        {"frmCKDepart", "拆卸单"},                   {"frmCKLose", "报损单"},
        {"frmSCTakeMaterial", "领料单"},             {"frmReturnMaterial", "退料单"},
        {"frmSCInStoreOrder", "生产入库单"},         {"frmCKCheck", "盘点单（方法一）"},
        {"frmCKAllCheck", "盘点单（方法二）"},       {"frmCKAdjPrice", "成本调价单"},
    };
    const QString printed = QStringLiteral("frmInitStoreGoods");

    // Every report whose grid shows a cost, with its menu item.
    struct Report {
        QString form, item, dataNo;
    };
    QVector<Report> reports;
    for (const RegisteredReport& r : RegisteredReports()) {
        if (r.statementInCode || r.windowElsewhere) continue;
        const QString dataNo = r.description.dataNo.isEmpty() ? r.description.formName : r.description.dataNo;
        bool cost = false;
        QSqlQuery q = conn().query("SELECT SqFieldName, SqCFieldName FROM XTSqlField WHERE DataNo=?", {dataNo});
        while (q.next())
            cost = cost || IsCost(dataNo, q.value(0).toString(), q.value(1).toString());
        if (!cost) continue;
        // A report the menu does not open (a drill-down's detail) is reached through its total.
        const QString item = MenuItemOf(r.description.formName);
        if (!item.isEmpty()) reports.append({r.description.formName, item, dataNo});
    }
    for (const char* form : {"frmQryCKTotal", "frmQryCKDetail", "frmQryCKCurrStoreDetail", "frmQryXSMLClientTotal"})
        EXPECT_TRUE(std::any_of(reports.cbegin(), reports.cend(), [&](const Report& r) { return r.form == form; }))
            << form;

    for (const auto& [no, code, name] :
         {std::tuple{"004", "keeper", "仓管"}, std::tuple{"005", "boss", "主管"}}) {
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES(?,?,?,?,0,0)",
                    {QString::fromLatin1(no), QString::fromLatin1(code), QString::fromUtf8(name),
                     HashPassword(QStringLiteral("pw"))});
        conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT ?, m.ModuleId, r.RightTypeNo "
                    "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo <> 'CostPriceView'",
                    {QString::fromLatin1(no)});
    }
    conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '005', ModuleId, 1 FROM XTModule "
                "WHERE ModuleNo='CostPriceView'");

    // Today's bills at cost: 5 shirts at 7 (35 in all) taken in as opening
    // stock (approved: the stock movements and the stock hold them) and again
    // unapproved; a transfer of them; a count sheet 60 short at 25 (-1500); a
    // cost adjustment from 7 to 9 (2 a piece, 10 in all).
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('CW1','CW',?,0)",
                {QStringLiteral("总仓")});
    conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('CW2','CX',?,0)",
                {QStringLiteral("门店仓")});
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
                "VALUES('CG2','C200',?,?,0,7)",
                {QStringLiteral("衬衫"), QStringLiteral("件")});
    for (const auto& [order, checked] : {std::pair{"QC1", 1}, std::pair{"QC2", 0}}) {
        conn().exec("INSERT INTO CKInitStore(OrderNo, OrderDate, Operator, StoreNo, CKAmount, CheckFlag) "
                    "VALUES(?, ?, 'Administrator', 'CW1', 35, ?)",
                    {QString::fromLatin1(order), now, checked});
        conn().exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, "
                    "UnitRate) VALUES(?, 1, 'CG2', 5, 7, 35, 1)",
                    {QString::fromLatin1(order)});
    }
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES('CG2','CW1',5,7,35)");
    conn().exec("INSERT INTO CKMove(OrderNo, OrderDate, Operator, OutStoreNo, InStoreNo, Amount, CKAmount, "
                "CheckFlag) VALUES('DB1', ?, 'Administrator', 'CW1', 'CW2', 0, 35, 0)",
                {now});
    conn().exec("INSERT INTO CKMoveDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
                "VALUES('DB1', 1, 'CG2', 5, 7, 35)");
    conn().exec("INSERT INTO CKCheck(OrderNo, OrderDate, Operator, StoreNo, Amount, CheckFlag) "
                "VALUES('PD1', ?, 'Administrator', 'CW1', -1500, 0)",
                {now});
    conn().exec("INSERT INTO CKCheckDetail(OrderNo, SerialNo, GoodsNo, AccountQuantity, RealQuantity, Quantity, "
                "CKPrice, CKAmount) VALUES('PD1', 1, 'CG2', 65, 5, -60, 25, -1500)");
    conn().exec("INSERT INTO CKAdjustPc(OrderNo, OrderDate, Operator, Amount, CheckFlag) "
                "VALUES('TJ1', ?, 'Administrator', 10, 0)",
                {now});
    conn().exec("INSERT INTO CKAdjustPcDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKOPrice, CkNPrice, Price, "
                "Amount) VALUES('TJ1', 1, 'CG2', 5, 7, 9, 2, 10)");

    // Per operator and window ("picker frmCKMove", "report frmQryCKTotal"): what was seen.
    QMap<QString, QMap<QString, CostLook>> seen;
    QMap<QString, QString> pdfs; // per operator
    QTemporaryDir dir;
    PdfPrintSteps printing;
    QString failure, chosen; // chosen: the opening-stock bill taken from the picker

    const auto shownDocument = [](const QString& form) -> TfrmRootOrder* {
        TfrmMain* m = mainWindow();
        for (TfrmRootOrder* d : m ? m->findChildren<TfrmRootOrder*>() : QList<TfrmRootOrder*>())
            if (d->objectName() == form && d->isVisible()) return d;
        return nullptr;
    };
    const auto closeLater = [](QWidget* w) { later([p = QPointer<QWidget>(w)]() { if (p) p->close(); }); };
    const auto roadOf = [&](const QString& who) {
        QList<std::function<bool()>> steps;
        for (const Document& d : documents) {
            const QString form = QString::fromLatin1(d.form);
            steps << menu(MenuItemOf(form).toLatin1().constData());
            steps << [=]() {
                TfrmRootOrder* w = shownDocument(form);
                if (!w) return false;
                later([b = QPointer<QToolButton>(w->suitbQuery)]() { if (b) b->click(); });
                return true;
            };
            steps << [=, &seen, &chosen]() {
                auto* picker = VisibleTopLevel<TfrmRootSelectOrder>();
                if (!picker || !picker->dtsMain->isActive()) return false;
                CostLook& look = seen[who][QStringLiteral("picker ") + form];
                LookAtCosts(picker->dbgMain, picker->strMDataSQL, picker->objectName(), look);
                LookAtCosts(picker->dbgDetail, picker->strDDataSQL, picker->objectName() + "Detail", look);
                if (form == printed) {
                    chosen.clear();
                    for (const char* order : {"QC2", "QC1"})
                        if (chosen.isEmpty() &&
                            picker->dtsMain->locate(QStringLiteral("OrderNo"), QString::fromLatin1(order)))
                            chosen = QString::fromLatin1(order);
                    EXPECT_FALSE(chosen.isEmpty()) << "no opening-stock bill in its picker";
                    clickLater(picker, chosen.isEmpty() ? "suiButton6" : "btSelect");
                } else {
                    if (form == QLatin1String("frmCKMove")) SaveShot(picker, QStringLiteral("cost-picker-") + who);
                    clickLater(picker, "suiButton6");
                }
                return true;
            };
            if (form == printed) {
                steps << [=, &printing, &dir, &chosen]() {
                    if (chosen.isEmpty()) return true; // nothing to print; said above
                    TfrmRootOrder* w = shownDocument(form);
                    if (!w || VisibleTopLevel<TfrmRootSelectOrder>() || chosen.isEmpty() ||
                        w->dtsMain->text(QStringLiteral("OrderNo")) != chosen)
                        return false;
                    printing.start(w->suitbPrint, dir.path() + QStringLiteral("/opening-%1.pdf").arg(who));
                    return true;
                };
                steps << [=, &printing, &pdfs, &failure]() {
                    if (!printing.tick()) return false;
                    if (!printing.failure().isEmpty()) failure += who + ": " + printing.failure() + "\n";
                    pdfs[who] = printing.pdf();
                    return true;
                };
            }
            steps << [=]() {
                if (VisibleTopLevel<TfrmRootSelectOrder>()) return false;
                if (TfrmRootOrder* w = shownDocument(form)) closeLater(w);
                return true;
            };
        }
        for (const Report& r : reports) {
            steps << menu(r.item.toLatin1().constData());
            steps << [=]() {
                TfrmMain* m = mainWindow();
                auto* w = m ? ShownReportForm<TfrmRootReport>(*m, r.form) : nullptr;
                if (!w || !w->dtsReport->isActive()) return false;
                later([b = QPointer<QPushButton>(w->suiBtQuery)]() { if (b) b->click(); });
                return true;
            };
            steps << [=, &seen]() {
                TfrmMain* m = mainWindow();
                auto* w = m ? ShownReportForm<TfrmRootReport>(*m, r.form) : nullptr;
                if (!w) return false;
                LookAtCosts(w->dbgReport, r.dataNo, r.form, seen[who][QStringLiteral("report ") + r.form]);
                if (r.form == QLatin1String("frmQryCKTotal")) SaveShot(m, QStringLiteral("cost-report-") + who);
                closeLater(w);
                return true;
            };
        }
        return steps;
    };

    QList<std::function<bool()>> steps = {chooseAccount(0), logIn("仓管", "pw"),
                                          loggedIn("仓管", [](TfrmMain* m) { m->resize(1200, 760); })};
    steps << roadOf("keeper");
    steps << [] {
        later([]() { mainWindow()->runMenuItem("NXTChangeUeser"); });
        return true;
    };
    steps << logIn("主管", "pw") << loggedIn("主管", [](TfrmMain*) {});
    steps << roadOf("boss");
    steps << closeProgram();
    EXPECT_EQ(runProgram(steps), 0);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();

    const auto keeper = seen.value("keeper"), boss = seen.value("boss");
    ASSERT_EQ(keeper.size(), documents.size() + reports.size());
    ASSERT_EQ(boss.size(), keeper.size());
    for (auto it = keeper.cbegin(); it != keeper.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const CostLook& k = it.value();
        const CostLook& b = boss.value(it.key());
        EXPECT_FALSE(k.columns.isEmpty()) << "no cost column";
        EXPECT_TRUE(k.shown.isEmpty()) << k.shown.join(", ").toStdString();
        EXPECT_TRUE(k.figures.isEmpty()) << k.figures.join(", ").toStdString();
        EXPECT_EQ(b.shown, b.columns);
    }
    // The figures themselves, for the one who may see them.
    const auto figures = [&](const char* window) { return boss.value(QString::fromLatin1(window)).figures.join(" "); };
    EXPECT_TRUE(figures("picker frmCKMove").contains("35")) << figures("picker frmCKMove").toStdString();
    EXPECT_TRUE(figures("picker frmCKMove").contains("7")) << figures("picker frmCKMove").toStdString();
    EXPECT_TRUE(figures("picker frmCKCheck").contains("1500")) << figures("picker frmCKCheck").toStdString();
    EXPECT_TRUE(figures("picker frmCKAdjPrice").contains("9")) << figures("picker frmCKAdjPrice").toStdString();
    EXPECT_TRUE(figures("report frmQryCKTotal").contains("EndAmount=35")) << figures("report frmQryCKTotal").toStdString();
    EXPECT_TRUE(figures("report frmQryCKDetail").contains("InAmount=35")) << figures("report frmQryCKDetail").toStdString();
    EXPECT_TRUE(figures("report frmQryCKCurrStoreDetail").contains("35"))
        << figures("report frmQryCKCurrStoreDetail").toStdString();

    // The printed bill: the clerk's shows its cost only as "******", in the
    // lines, the total and the amount in words; the other's shows them.
    ASSERT_EQ(pdfs.size(), 2);
    const QString clerkPrint = PdfPlainText(pdfs.value("keeper")), bossPrint = PdfPlainText(pdfs.value("boss"));
    for (const QString& figure : {QStringLiteral("35.00"), QStringLiteral("7.00"), QStringLiteral("叁拾伍")}) {
        EXPECT_FALSE(clerkPrint.contains(figure)) << figure.toStdString() << " in:\n" << clerkPrint.toStdString();
        EXPECT_TRUE(bossPrint.contains(figure)) << figure.toStdString() << " not in:\n" << bossPrint.toStdString();
    }
    EXPECT_TRUE(clerkPrint.contains(QStringLiteral("******"))) << clerkPrint.toStdString();
    EXPECT_TRUE(bossPrint.contains(QStringLiteral("C200"))) << bossPrint.toStdString();
    EXPECT_TRUE(clerkPrint.contains(QStringLiteral("C200"))) << clerkPrint.toStdString();
}
