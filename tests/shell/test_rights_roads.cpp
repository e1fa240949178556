// Every road to a guarded action tests the action's right: the table of
// RightsRoads.h run through the real program. For each row the clerk, who
// lacks the right, takes the road and must meet a refusal or a greyed control
// with the database unchanged; then, after a change of operator, an operator
// holding the right (or an administrator) takes the same road and the action
// works.

#include "tests/shell/RightsRoads.h"

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/uGuidForm.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

// Turns each row into a flat list of small steps that a 30 ms timer polls while RunTessaly holds
// the event loop. A step returning false is tried again on a later tick, and one returning true
// hands over to the next. Open message boxes are answered before any step runs. The clerk and the
// holder share one list of box texts, and each remembers where its own part begins. The road's
// state is read before the run and after each half, and compared once the program has ended.
const QString kRoadRefusedRight = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");
const QString kRoadAdminOnly = QStringLiteral("对不起，只有系统管理员有该权限！");

// Runs the call on a later turn of the event loop, after the current step has returned. A modal
// window opened directly inside a step would keep the driver's timer from ticking, and nothing
// would be left to operate that window.
void RoadLater(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

namespace {
// Hidden windows can stay among the top-level ones, so the name alone is not enough. Gives null
// when none is shown; the casts below pass that null on, so callers test one pointer.
QWidget* shownTop(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible()) return w;
    return nullptr;
}
TfrmUseAccount* roadWizard() { return qobject_cast<TfrmUseAccount*>(shownTop(QStringLiteral("frmUseAccount"))); }
TfrmMain* roadMain() { return qobject_cast<TfrmMain*>(shownTop(QStringLiteral("frmMain"))); }
} // namespace

TfrmMain* RoadContext::main() const { return roadMain(); }

// Looks only at boxes from this context's start onward. With boxesAtStart 3 and five boxes, it
// reads numbers 3 and 4, so a refusal met by the clerk is not taken for the holder's.
bool RoadContext::boxSaid(const QString& text) const {
    for (int i = boxesAtStart; i < boxes.size(); ++i)
        if (boxes[i].contains(text)) return true;
    return false;
}

// True means the item has been posted, not that its window is up. The step that follows has to
// wait for the window itself.
RoadStep RoadMenu(const QString& item) {
    return [item](RoadContext&) {
        TfrmMain* m = roadMain();
        if (!m) return false;
        RoadLater([m, item]() { m->runMenuItem(item); });
        return true;
    };
}

RoadStep RoadCloseWindows() {
    return [](RoadContext&) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The main window must survive for the next half of the road, and message boxes are
            // left to the driver, which answers them.
            if (!w->isVisible() || qobject_cast<TfrmMain*>(w) || qobject_cast<TfrmMessageBoxDialog*>(w)) continue;
            if (w->objectName() == QLatin1String("frmGuidForm")) continue;
            w->close();
        }
        // Windows inside the MDI area are not top-level widgets, so the loop above does not reach
        // them.
        if (TfrmMain* m = roadMain(); m && m->mdiArea()) m->mdiArea()->closeAllSubWindows();
        return true;
    };
}

class RightsRoadsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before its database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        TfrmMain::splashMilliseconds = 0;
        qputenv("TESSALY_NO_BROWSER", "1");
        SetUpgradePackagePath(BaseUpgradePackage());
        if (engine() == Engine::PostgreSQL) {
            const QString ini = dataFolder() + "/ConfigServer.ini";
            WriteTestServerIni(ini, engine());
        }
        registerAccount(QStringLiteral("权限帐套"), 1);
        // Both operators get the password that logIn types and start without administrator rights;
        // runRoad sets the flag of 004 anew for each row.
        for (const auto& [no, code, name] : {std::tuple{"002", "clerk", "店员"}, std::tuple{"004", "boss", "主管"}})
            conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                        "VALUES(?,?,?,?,0,0)",
                        {QString::fromLatin1(no), QString::fromLatin1(code), QString::fromUtf8(name),
                         HashPasswordWithSalt(QStringLiteral("pw"), QByteArray(16, 'r'), 1000)});
    }
    void TearDown() override {
        SetUpgradePackagePath(QString());
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // A right of '*' gives every right type for the module. Rights already held are skipped, so
    // base and needed may overlap without duplicate rows. A module number that matches nothing
    // inserts nothing and raises no error.
    void grant(const QString& userNo, const QList<RightGrant>& rights) {
        for (const RightGrant& g : rights)
            conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT ?, m.ModuleId, r.RightTypeNo "
                        "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=? AND (r.AsRightName=? OR ?='*') "
                        "AND NOT EXISTS (SELECT 1 FROM XTOPRight o WHERE o.UserNo=? AND o.ModuleId=m.ModuleId "
                        "AND o.RightTypeNo=r.RightTypeNo)",
                        {userNo, g.module, g.right, g.right, userNo});
    }

    // On the account page it presses Next and returns false, so that a later tick finds the login
    // page. It returns true once the login press is posted, which is why loggedIn follows it in
    // the step list.
    static std::function<bool()> logIn(const QString& name) {
        return [name]() {
            TfrmUseAccount* w = roadWizard();
            if (!w) return false;
            if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                QTimer::singleShot(0, w->findChild<QPushButton*>("suibtNext"), &QPushButton::click);
                return false;
            }
            if (w->page() != TfrmUseAccount::tbsLogin) return false;
            w->suicmbName->setCurrentText(name);
            w->suidbPassWord->clear();
            TypeText(w->suidbPassWord, QStringLiteral("pw"));
            QTimer::singleShot(0, w->findChild<QPushButton*>("suibtLogin"), &QPushButton::click);
            return true;
        };
    }
    // The name matters at the change of operator: the main window alone could still be the
    // clerk's.
    static std::function<bool()> loggedIn(const QString& name) {
        return [name]() { return roadMain() && !roadWizard() && strCurUserName == name; };
    }

    // One row: the clerk's half, a change of operator, the holder's half.
    void runRoad(const RightsRoad& road) {
        SCOPED_TRACE(road.name.toStdString());
        // The rows of a list share one database, so rights and the administrator flag left by the
        // previous row are cleared first. Both operators then get the base rights, and only 004
        // the needed ones, which makes those the difference under test.
        conn().exec("DELETE FROM XTOPRight WHERE UserNo IN ('002','004')");
        conn().exec("UPDATE JBUser SET SystemFlag=? WHERE UserNo='004'", {road.administrator ? 1 : 0});
        grant(QStringLiteral("002"), road.base);
        grant(QStringLiteral("004"), road.base);
        grant(QStringLiteral("004"), road.needed);
        // Comes before the first reading of the state, so that rows written as preparation do not
        // count as a change made by the clerk.
        if (road.prepare) road.prepare(conn());
        const QString before = road.state(conn());
        QString afterClerk, afterHolder;

        QStringList boxes;
        RoadContext clerk{conn(), boxes, false, {}, {}, 0};
        RoadContext holder{conn(), boxes, true, {}, {}, 0};
        QList<std::function<bool()>> steps;
        steps << logIn(QStringLiteral("店员")) << loggedIn(QStringLiteral("店员"));
        // Marked only after the login, so that boxes shown while logging in are not searched for a
        // refusal.
        steps << [&]() {
            clerk.boxesAtStart = boxes.size();
            return true;
        };
        // The step is copied because the loop variable is gone when the timer runs it; the context
        // is held by reference because its start mark is set later.
        for (const RoadStep& s : road.steps) steps << [&clerk, s]() { return s(clerk); };
        // The state is read before the windows close and the operator changes, so that it shows
        // what the clerk's road alone did.
        steps << [&]() {
            afterClerk = road.state(conn());
            RoadCloseWindows()(clerk);
            RoadLater([]() { roadMain()->runMenuItem(QStringLiteral("NXTChangeUeser")); });
            return true;
        };
        steps << logIn(QStringLiteral("主管")) << loggedIn(QStringLiteral("主管"));
        steps << [&]() {
            holder.boxesAtStart = boxes.size();
            return true;
        };
        for (const RoadStep& s : road.steps) steps << [&holder, s]() { return s(holder); };
        steps << [&]() {
            afterHolder = road.state(conn());
            RoadCloseWindows()(holder);
            RoadLater([]() {
                if (TfrmMain* m = roadMain()) m->close();
            });
            return true;
        };

        // The program's run may replace these application-wide settings, so they are kept and put
        // back for the tests that follow.
        const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
        const QFont appFont = QApplication::font();
        int step = 0, ticks = 0;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            // Limits the whole row, both halves together: 4000 ticks of 30 ms are about two
            // minutes.
            if (++ticks > 4000) {
                ADD_FAILURE() << "the run stopped at step " << step << "; boxes: " << boxes.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            // A tick that answers a box does nothing else, so a step does not act while a question
            // is waiting.
            if (AnswerMessageBox(boxes, true)) return;
            if (step < steps.size() && steps[step]()) ++step;
        });
        driver.start();
        RunTessaly();
        driver.stop();
        QApplication::setApplicationName(appName);
        QApplication::setOrganizationName(orgName);
        QApplication::setFont(appFont);
        // Stops the row here if a step was not reached, since the states and marks compared below
        // would not have been filled.
        ASSERT_EQ(step, steps.size()) << "boxes: " << boxes.join(" / ").toStdString();

        // With the clerk starting at 1, the holder at 4 and seven boxes in all, the clerk's part
        // is 1 to 3 and the holder's 4 to 6.
        const QStringList clerkBoxes = boxes.mid(0, holder.boxesAtStart).mid(clerk.boxesAtStart);
        const QStringList holderBoxes = boxes.mid(holder.boxesAtStart);
        // Without the right: refused or greyed, and nothing written.
        EXPECT_EQ(afterClerk.toStdString(), before.toStdString()) << "boxes: " << clerkBoxes.join(" / ").toStdString();
        // A row with its own refusal text accepts that text alone; the two common ones then no
        // longer count.
        const QStringList refusals = road.refusal.isEmpty() ? QStringList{kRoadRefusedRight, kRoadAdminOnly}
                                                            : QStringList{road.refusal};
        // A greyed control is enough by itself, since a clerk who cannot press it meets no
        // message.
        bool refused = !clerk.greyed.isEmpty();
        for (const QString& b : clerkBoxes)
            for (const QString& r : refusals)
                refused = refused || b.contains(r);
        EXPECT_TRUE(refused) << "neither refused nor greyed; boxes: " << clerkBoxes.join(" / ").toStdString();
        // With the right: no refusal, and the action did its work.
        for (const QString& b : holderBoxes)
            for (const QString& r : refusals)
                EXPECT_FALSE(b.contains(r)) << b.toStdString();
        EXPECT_TRUE(holder.greyed.isEmpty()) << holder.greyed.join(" / ").toStdString();
        // Guards against a road that passes without doing anything: the row's state must cover
        // something the action writes.
        EXPECT_NE(afterHolder.toStdString(), before.toStdString())
            << "the holder's road changed nothing; boxes: " << holderBoxes.join(" / ").toStdString();
    }

    // An empty list fails instead of passing untested. An ASSERT in runRoad leaves only that row,
    // so later rows still run, which is why windows and globals are reset after each one.
    void runRoads(const QList<RightsRoad>& roads) {
        ASSERT_FALSE(roads.isEmpty());
        for (const RightsRoad& road : roads) {
            runRoad(road);
            TDMFM::instance().closeAll();
            ResetGlobals();
            TfrmMain::splashMilliseconds = 0;
        }
    }
};
TESSALY_BOTH_ENGINES(RightsRoadsTest);

// Each list is a test of its own and gets a fresh SetUp, while the rows inside a list follow one
// another on the same account.
TEST_P(RightsRoadsTest, OperatorsRowsAndTheContinueBox) { runRoads(AdministratorRowRoads()); }
TEST_P(RightsRoadsTest, NestedAddsAndImports) { runRoads(EditorRoads()); }
TEST_P(RightsRoadsTest, WindowActions) { runRoads(WindowActionRoads()); }
TEST_P(RightsRoadsTest, OfferedRightsAndAdministratorsActions) { runRoads(OfferedRightRoads()); }
