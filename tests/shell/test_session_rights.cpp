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

#include "backoffice/documents/RootOrder.h"
#include "backoffice/reports/RootReport.h"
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
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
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
            WriteIniString(ini, "SysSet", "ServerName", server());
            WriteIniString(ini, "SysSet", "AdministratorName", "postgres");
            WriteIniString(ini, "SysSet", "admpsw", ScrambleText(QString()));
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
