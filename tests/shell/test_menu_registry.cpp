/*
 * Checks the menu table against the program's registered windows, the module rows in the database,
 * a live main window, the reconnection after a lost database and the timed day closing. The plain
 * tests need no database; the parameterised ones run on an account database under both engines.
 * The main window tests trigger real menu actions and then look at the MDI windows, the recorded
 * messages and the number of terminations. They replace process-wide state (window factories,
 * message handler, termination hook, globals), so the fixture has to put it all back for the tests
 * that follow. After a factory is replaced, the menu must be refreshed before its item is
 * triggered.
 */
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/reports/ReportWindows.h"
#include "backoffice/retail/RetailWindows.h"
#include "backoffice/shell/AdminWindows.h"
#include "backoffice/shell/AutoDayClose.h"
#include "backoffice/shell/HomeWindows.h"
#include "backoffice/trade/TradeWindows.h"
#include "backoffice/warehouse/WarehouseWindows.h"
#include "core/ui/CoreWindows.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/Reconnect.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

namespace {

// Looks only for the code range 4E00 to 9FFF, so full-width punctuation such as "！" (FF01) does
// not count as Chinese, and an accelerator like "(&A)" passes.
bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// Forms the menu opens that have no module row: the guide page and the
// desktops open for everyone.
bool needsModuleRow(const QString& form) {
    // Letter case is ignored here just as in the row query, which lowers both sides.
    return form.compare("frmGuidForm", Qt::CaseInsensitive) != 0 &&
           form.compare("frmMainDock", Qt::CaseInsensitive) != 0 &&
           form.compare("frmMainDockC", Qt::CaseInsensitive) != 0;
}

} // namespace

// ---- the table -------------------------------------------------------------------------------

// A form name is made by one area only: two makers of one name would leave the
// window a user gets to the order in which the areas happen to be read.
TEST(WindowLists, EveryFormNameHasOneMaker) {
    QHash<QString, QString> makers; // lower-case form name -> area
    const std::pair<const char*, const WindowList*> areas[] = {
        {"core", &CoreWindows()},     {"basedata", &BaseDataWindows()}, {"reports", &ReportWindows()},
        {"admin", &AdminWindows()},   {"trade", &TradeWindows()},       {"warehouse", &WarehouseWindows()},
        {"retail", &RetailWindows()}, {"home", &HomeWindows()}};
    for (const auto& [area, list] : areas)
        for (const WindowEntry& w : *list) {
            // With lower-case keys, two spellings of one form name that differ only in case count
            // as the same name and fail.
            const QString key = w.formName.toLower();
            EXPECT_FALSE(makers.contains(key))
                << w.formName.toStdString() << " in " << area << " and " << makers.value(key).toStdString();
            // Inserting replaces the earlier area, so a third maker of a name would be reported
            // against the second one, not the first.
            makers.insert(key, QString::fromLatin1(area));
        }
    // Empty lists would pass the loop above without a check. This known entry fails in that case,
    // because value() returns an empty string for a missing key.
    EXPECT_EQ(makers.value(QStringLiteral("frmqryxsordertojh")), QStringLiteral("trade"));
}

TEST(MenuTable, NamesAreUniqueAndEveryParentIsAMenu) {
    QSet<QString> names;
    // Unlike names, this set keeps the exact spelling, so an item's parent must be written in the
    // same letter case as the menu it points to.
    QSet<QString> menus;
    for (const MenuItemDef& d : MainMenuItems()) {
        if (d.separator) {
            EXPECT_TRUE(d.name.isEmpty());
        } else {
            ASSERT_FALSE(d.name.isEmpty()) << d.caption.toStdString();
            EXPECT_FALSE(names.contains(d.name.toLower())) << "duplicate item " << d.name.toStdString();
            names.insert(d.name.toLower());
        }
        // A parent comes before its items and is a menu.
        if (!d.parent.isEmpty()) {
            EXPECT_TRUE(menus.contains(d.parent)) << d.name.toStdString() << " in " << d.parent.toStdString();
        }
        // Added after the parent check, so an item that names itself as its parent fails, as does
        // one listed before its menu.
        if (d.submenu) menus.insert(d.name);
        // Every leaf opens a window or runs code of the main window.
        if (!d.separator && !d.submenu) {
            EXPECT_TRUE(!d.form.isEmpty() || d.launch == LaunchPattern::OwnCode) << d.name.toStdString();
        }
        // Together with the check above, this gives each leaf exactly one way to act: NJHPay has a
        // form and a launch pattern for it, while N45 has no form and must be OwnCode.
        if (!d.form.isEmpty()) {
            EXPECT_NE(d.launch, LaunchPattern::OwnCode) << d.name.toStdString();
        }
    }
    // A lower bound, so that a table cut short does not pass merely because the few items left are
    // consistent. Separators are not counted.
    EXPECT_GT(names.size(), 300);
}

TEST(MenuTable, TopMenusHiddenItemsAndLaunchPatterns) {
    QStringList tops;
    int hidden = 0;
    for (const MenuItemDef& d : MainMenuItems()) {
        if (d.parent.isEmpty()) tops << d.name;
        // The flag adds 0 or 1. Menus such as NKH count as well as leaves, and hiding or showing
        // any entry means changing the expected number below.
        hidden += d.hidden;
    }
    EXPECT_EQ(tops, QStringList({"NJB", "NQT", "NJH", "NXS", "NCK", "NSC", "NKH", "NCW", "NReport", "NFZ",
                                 "N61", "NXT", "NWindow", "NHelp"}));
    EXPECT_EQ(hidden, 44);

    struct Case {
        const char* item;
        const char* form;
        LaunchPattern launch;
        bool hidden;
    };
    // Several items may share one form: NJHPay and NCWJhPay both open frmJHPay, so both rows must
    // carry the same single-instance pattern. A submenu such as NKH has no form and the pattern
    // None.
    const Case cases[] = {
        {"NJHORder", "frmBuyOrder", LaunchPattern::SingleInstance, false},
        {"NJHReORder", "frmBuyReturnOrder", LaunchPattern::SingleInstance, true},
        {"NCWJhPay", "frmJHPay", LaunchPattern::SingleInstance, false},
        {"NJHPay", "frmJHPay", LaunchPattern::SingleInstance, false},
        {"NJBEmployee", "frmEmployeeInfo", LaunchPattern::SingleInstance, false},
        {"NQTEmployee", "frmEmployeeInfo", LaunchPattern::SingleInstance, false},
        {"NJBPayType", "frmRePayTypeInfo", LaunchPattern::NewEachTime, false},
        {"N62", "frmGuidForm", LaunchPattern::NewEachTime, false},
        {"NXTLog", "frmSystemLog", LaunchPattern::SingleInstance, false},
        {"NQTCashierLog", "frmQTOnOverLog", LaunchPattern::TopLevel, false},
        {"NJBGoodsType", "frmGoodsType", LaunchPattern::Modal, false},
        {"PrintBarCode1", "frmPrintBarcode", LaunchPattern::Modal, false},
        {"NJBCompany", "frmOrgan", LaunchPattern::Modal, true},
        {"N206", "frmQryPayTotal", LaunchPattern::SingleInstance, false},
        {"N268", "frmQryQTXSShopTemTotal", LaunchPattern::SingleInstance, true},
        {"SQL1", "frmSQLMade", LaunchPattern::Modal, false},
        {"N45", "", LaunchPattern::OwnCode, false},
        {"l1", "", LaunchPattern::OwnCode, false},
        {"NKH", "", LaunchPattern::None, true},
        {"NDesign", "", LaunchPattern::None, true},
    };
    for (const Case& c : cases) {
        // The name is upper-cased on purpose: NJHPay is asked for as "NJHPAY", so the lookup has
        // to ignore letter case.
        const MenuItemDef* d = FindMenuItemDef(QString::fromLatin1(c.item).toUpper());
        ASSERT_NE(d, nullptr) << c.item;
        EXPECT_EQ(d->form, QString::fromLatin1(c.form)) << c.item;
        EXPECT_EQ(d->launch, c.launch) << c.item;
        EXPECT_EQ(d->hidden, c.hidden) << c.item;
    }
    EXPECT_EQ(FindMenuItemDef("NHelpDocunment")->shortcut, "F1");
    // An unknown name gives a null pointer, so a caller must test the result before using it.
    EXPECT_EQ(FindMenuItemDef("nosuchitem"), nullptr);
}

// ---- the module rows -------------------------------------------------------------------------

class ModuleRowsTest : public DbTest {};
TESSALY_BOTH_ENGINES(ModuleRowsTest);

TEST_P(ModuleRowsTest, EveryWindowOfTheMenuHasItsMainModuleRow) {
    // The forms named by the menu are joined with those that are only registered, so a window
    // opened from elsewhere also needs its module row.
    QStringList forms = MenuWindowForms();
    for (const QString& f : RegisteredWindowForms())
        if (!forms.contains(f, Qt::CaseInsensitive)) forms << f;
    // Stops here if the list is suspiciously short, since the loop below would then pass while
    // checking next to nothing.
    ASSERT_GT(forms.size(), 200);
    for (const QString& form : forms) {
        if (!needsModuleRow(form)) continue;
        // The count has to be exactly one: 0 means the form has no main module row, and 2 means a
        // lookup by form name could pick either row.
        const int rows =
            conn()
                .scalar("SELECT COUNT(*) FROM XTModule WHERE IsMain=1 AND LOWER(ModuleNo)=LOWER(?)", {form})
                .toInt();
        EXPECT_EQ(rows, 1) << form.toStdString();
    }
    // These names are looked up apart from the form lists and, unlike the forms, in their exact
    // spelling.
    for (const char* pseudo : {"CostPriceView", "BPriceView", "SeeShopMoney", "SeeMonthMoney"})
        EXPECT_TRUE(conn().exists("SELECT 1 FROM XTModule WHERE IsMain=1 AND ModuleNo=?", {pseudo}))
            << pseudo;
}

TEST_P(ModuleRowsTest, ModulesSitInGroupsThatFormOneTree) {
    // Every module's group exists; every group's parent exists or is the root "0";
    // a group's code starts with its parent's.
    EXPECT_FALSE(conn().exists("SELECT 1 FROM XTModule m WHERE NOT EXISTS "
                               "(SELECT 1 FROM XTModuleGroup g WHERE g.GroupNo=m.GroupNo)"));
    QHash<QString, QPair<QString, QString>> groups; // number -> (parent, code)
    QSqlQuery q = conn().query("SELECT GroupNo, ParentNo, AutoCode FROM XTModuleGroup");
    while (q.next())
        groups.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    ASSERT_GT(groups.size(), 10);
    QSet<QString> codes;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString& parent = it.value().first;
        const QString& code = it.value().second;
        EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        codes.insert(code);
        if (parent == "0") {
            EXPECT_EQ(code.size(), 4) << code.toStdString();
            continue;
        }
        // Stops the test here because value() would return an empty code for a missing parent, and
        // every code starts with an empty string.
        ASSERT_TRUE(groups.contains(parent)) << it.key().toStdString();
        EXPECT_TRUE(code.startsWith(groups.value(parent).second)) << code.toStdString();
        // Each level adds four characters: a group under the root has 4, its child 8, a grandchild
        // 12. As a child's code is longer than its parent's, groups that pass these checks cannot
        // form a circle of parents.
        EXPECT_EQ(code.size(), groups.value(parent).second.size() + 4);
    }
    // The viewing right is one kind of right among the kinds the rights check knows.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTSysRight WHERE SysFlag=1").toInt(), 1);
}

// ---- the main window's menu -----------------------------------------------------------------

namespace {
// One message box caught by the handler instead of being shown. The title and the other arguments
// are dropped, as the tests compare only type and text.
struct Recorded {
    int type;
    QString message;
};
} // namespace

// Fixture for tests that drive a real TfrmMain. It sets the operator's globals directly instead of
// going through the log-in, answers message boxes from a handler and counts terminations, so a
// test can go on after the program would have ended.
class MainMenuTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // These tests count the MDI windows the menu opens: the guide page and
        // the desktop, which open with the main window, stay out of them.
        guidePage = WindowFactoryFor(QStringLiteral("frmGuidForm"));
        // The old factory has to be read before this call. Read afterwards, it would be the empty
        // one, and TearDown would leave the program without its guide page.
        RegisterWindow(QStringLiteral("frmGuidForm"), {});
        desktop = WindowFactoryFor(QStringLiteral("frmMainDock"));
        RegisterWindow(QStringLiteral("frmMainDock"), {});
        // A fatal failure in the base SetUp only returns from that function, so it is checked
        // here. The check comes after both factories are saved because TearDown runs even then and
        // would otherwise register empty ones.
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << Recorded{type, message};
            // Only a question receives the test's own answer; every other box gets 7. A test
            // changes the field before it triggers the action, as the declined exit does by
            // setting 7.
            return type == mdtQuestion ? answer : 7;
        });
        SetTerminationHook([this]() { ++terminations; });
        qputenv("TESSALY_NO_BROWSER", "1");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strAccountDB = accountDb();
        // The ini file lies in the test's data folder, so a test can write settings there before
        // calling IniForm.
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    WindowFactory guidePage, desktop;
    void TearDown() override {
        RegisterWindow(QStringLiteral("frmGuidForm"), guidePage);
        RegisterWindow(QStringLiteral("frmMainDock"), desktop);
        // The program's own windows come back for the tests that follow.
        for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it)
            RegisterWindow(it.key(), it.value());
        // The pointer is null if no test step built the window, and deleting null does nothing.
        // The window goes first, while the message handler and the connections it may use are
        // still in place. The handler and the hook capture this fixture, so they must be cleared
        // before it is destroyed.
        delete m_main.data();
        SetTerminationHook({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // Builds the window on the first call and returns the same one afterwards. It is not shown
    // here: a test that needs visible or active windows calls show() itself.
    TfrmMain& mainWindow() {
        if (!m_main) {
            m_main = new TfrmMain;
            m_main->resize(1000, 700);
        }
        return *m_main;
    }
    // A tiny window for a form of the menu; counts what it creates.
    void registerTestWindow(const QString& form) {
        // Only the factory found at the first registration is kept. On a second call for the same
        // form the registry already holds the test's own factory, and saving that would leave
        // behind a function pointing to a destroyed fixture.
        if (!m_registered.contains(form)) m_registered.insert(form, WindowFactoryFor(form));
        RegisterWindow(form, [this, form](QWidget* owner) -> QWidget* {
            ++created;
            auto* w = new QWidget(owner);
            w->setWindowTitle("测试 " + form);
            return w;
        });
        // Lets the menu take up the changed registry. It also builds the main window if the test
        // has not done so yet.
        mainWindow().refreshMenu();
    }
    // Finds windows by object name. The test factory sets only a title, so a match also shows that
    // the opening code named the window after its form.
    QList<QWidget*> mdiWindows(const QString& form) {
        QList<QWidget*> out;
        for (QMdiSubWindow* s : mainWindow().mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == form) out << s->widget();
        return out;
    }
    // Runs what the event loop would do between two clicks. Deferred deletions need the explicit
    // call, since processEvents leaves them pending; without it a closed window would still be in
    // the list. Several rounds are made because handling one event can post another.
    void flush() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QPointer<TfrmMain> m_main;
    QHash<QString, WindowFactory> m_registered; // form -> the factory it had before
    QList<Recorded> messages;
    int answer = 6;
    int created = 0;
    int terminations = 0;
};
TESSALY_BOTH_ENGINES(MainMenuTest);

TEST_P(MainMenuTest, TheMenuBarHoldsTheWholeMenuInChineseAndInEnglish) {
    TfrmMain& main = mainWindow();
    // These action pointers are kept through both language changes below, so translating has to
    // change the captions in place and not rebuild the bar.
    const QList<QAction*> tops = main.suiMainMenu1->actions();
    // Hidden menus are still actions of the bar, so NKH and N61 are part of the 14.
    ASSERT_EQ(tops.size(), 14);
    EXPECT_EQ(tops.first()->objectName(), "NJB");
    EXPECT_EQ(tops.first()->text(), "资料管理(&A)");
    EXPECT_FALSE(main.menuItem("NKH")->isVisible());
    EXPECT_FALSE(main.menuItem("N61")->isVisible());
    // Every item of the table is in the bar under its name, found in any letter case.
    for (const MenuItemDef& d : MainMenuItems()) {
        if (!d.separator) {
            EXPECT_NE(main.menuItem(d.name.toLower()), nullptr) << d.name.toStdString();
        }
    }
    EXPECT_EQ(main.menuItem("NHelpDocunment")->shortcut(), QKeySequence(Qt::Key_F1));

    // Logged in in English: every top menu and the common items speak English.
    intLanguage = 1;
    main.IniForm();
    // IniForm is followed by stopping Timer2, so that no tick of it runs into the checks below.
    main.Timer2->stop();
    QStringList english;
    for (QAction* a : tops) {
        // The hidden "短信群发" has no English text in the phrase table.
        if (a->isVisible()) {
            EXPECT_FALSE(hasChinese(a->text()))
                << a->objectName().toStdString() << " " << a->text().toStdString();
        }
        english << a->text();
    }
    EXPECT_EQ(english.first(), "Data Management(&A)");
    for (const char* item : {"N45", "NXTChangeUeser", "NHelpAbount", "C1", "N30"})
        EXPECT_FALSE(hasChinese(main.menuItem(item)->text())) << item;

    // Back in Chinese the designed captions return, not translations of translations.
    intLanguage = 0;
    TranslateMainMenu(main.suiMainMenu1);
    EXPECT_EQ(tops.first()->text(), "资料管理(&A)");
    EXPECT_EQ(main.menuItem("N45")->text(), "退出系统");
}

TEST_P(MainMenuTest, ARegisteredWindowOpensOnceAndComesForwardOnTheSecondClick) {
    TfrmMain& main = mainWindow();
    main.show();
    flush();
    QAction* item = main.menuItem("NJHPay");
    // The action fetched above is used again after this call, which refreshes the menu, so a
    // refresh must update the existing actions and not replace them.
    registerTestWindow("frmJHPay"); // a window that counts its makings in place of the program's
    ASSERT_TRUE(item->isEnabled());

    item->trigger();
    flush();
    ASSERT_EQ(mdiWindows("frmJHPay").size(), 1);
    QWidget* first = mdiWindows("frmJHPay").first();
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Minimised here and covered by another window next, the first window can only pass the later
    // checks if it is both restored and activated.
    sub->showMinimized();
    registerTestWindow("frmJHExpense");
    main.menuItem("NJHExpense")->trigger(); // another window comes to the front meanwhile
    flush();

    // The finance menu's item opens the same window, restored and active.
    main.menuItem("NCWJhPay")->trigger();
    flush();
    // One making for frmJHPay and one for frmJHExpense; the click on the finance item must add
    // none.
    EXPECT_EQ(created, 2);
    ASSERT_EQ(mdiWindows("frmJHPay").size(), 1);
    EXPECT_EQ(mdiWindows("frmJHPay").first(), first);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), sub);

    // Closed, it is freed with its frame; the next click makes a new one.
    first->close();
    flush();
    EXPECT_TRUE(mdiWindows("frmJHPay").isEmpty());
    // The frame that remains belongs to frmJHExpense.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    main.menuItem("NJHPay")->trigger();
    flush();
    EXPECT_EQ(created, 3);
    EXPECT_EQ(mdiWindows("frmJHPay").size(), 1);
}

TEST_P(MainMenuTest, OtherLaunchPatterns) {
    TfrmMain& main = mainWindow();
    main.show();
    flush();

    // A new list window on every click; the newest is the shared one.
    registerTestWindow("frmRePayTypeInfo");
    main.menuItem("NJBPayType")->trigger();
    main.menuItem("NJBPayType")->trigger();
    flush();
    ASSERT_EQ(mdiWindows("frmRePayTypeInfo").size(), 2);
    EXPECT_EQ(SharedFormInstance("frmRePayTypeInfo"), main.mdiArea()->activeSubWindow()->widget());

    // A free top-level window only hides on close and comes back the same.
    registerTestWindow("frmQTOnOverLog");
    main.menuItem("NQTCashierLog")->trigger();
    flush();
    // A guarded pointer turns null when its window is destroyed, so the check after close() can
    // tell a hidden window from a freed one.
    QPointer<QWidget> log = SharedFormInstance("frmQTOnOverLog");
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isWindow());
    EXPECT_TRUE(log->isVisible());
    log->close();
    flush();
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->isVisible());
    main.menuItem("NQTCashierLog")->trigger();
    flush();
    EXPECT_EQ(SharedFormInstance("frmQTOnOverLog"), log.data());
    EXPECT_TRUE(log->isVisible());

    // A modal dialog is shown modally, with its field set, and released.
    if (!m_registered.contains("frmPrintBarcode"))
        m_registered.insert("frmPrintBarcode", WindowFactoryFor("frmPrintBarcode"));
    QPointer<QDialog> dialog;
    QString goodsNo;
    bool wasModal = false;
    // Registered directly because this factory writes to local variables by reference. That holds
    // only while this test runs; the entry made in m_registered just above lets TearDown put the
    // program's factory back.
    RegisterWindow("frmPrintBarcode", [&](QWidget* owner) -> QWidget* {
        dialog = new QDialog(owner);
        // The modal dialog blocks inside trigger(), so its checks must run from its own event
        // loop. The timer fires there, reads the state and accepts the dialog; without it
        // trigger() would not return. As strGoodsNo is read at this moment, it must have been set
        // before the dialog was shown.
        QTimer::singleShot(0, dialog, [&]() {
            wasModal = dialog->isModal() && dialog->isVisible();
            goodsNo = dialog->property("strGoodsNo").toString();
            dialog->accept();
        });
        return dialog;
    });
    main.refreshMenu();
    main.menuItem("PrintBarCode1")->trigger();
    flush();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(goodsNo, "01");
    EXPECT_TRUE(dialog.isNull());
}

TEST_P(MainMenuTest, DisabledItemsDoNothingAndHiddenItemsRunByName) {
    TfrmMain& main = mainWindow();
    main.show();
    flush();
    // A visible window item whose window no part of the program registers.
    QString disabled;
    // Takes the first visible modal item whose form is neither registered nor enabled, so the test
    // does not depend on a fixed name.
    for (const MenuItemDef& def : MainMenuItems())
        if (disabled.isEmpty() && !def.name.isEmpty() && !def.form.isEmpty() &&
            def.launch == LaunchPattern::Modal && !def.hidden && !IsWindowRegistered(def.form) &&
            !MenuItemEnabled(def))
            disabled = def.name;
    // (Once every such window is built there is none left to try.)
    if (!disabled.isEmpty()) {
        QAction* item = main.menuItem(disabled);
        EXPECT_FALSE(item->isEnabled());
        // A disabled action emits nothing when triggered, so runMenuItem is tried as well: it
        // takes the other way in and must refuse by returning false.
        item->trigger();
        EXPECT_FALSE(main.runMenuItem(disabled));
        flush();
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(messages.isEmpty());
    }

    // A hidden item keeps its handler.
    registerTestWindow("frmBuyReturnOrder");
    EXPECT_FALSE(main.menuItem("NJHReORder")->isVisible());
    // The lower-case name shows that runMenuItem ignores letter case, and it runs an item the user
    // cannot see.
    EXPECT_TRUE(main.runMenuItem("njhreorder"));
    flush();
    EXPECT_EQ(mdiWindows("frmBuyReturnOrder").size(), 1);
    EXPECT_FALSE(main.runMenuItem("NoSuchItem"));
}

TEST_P(MainMenuTest, VersionPrcShowsMenusByTheAccountOptions) {
    TfrmMain& main = mainWindow();
    struct Case {
        bool useOA, birthAlarm;
    };
    // The first case hides NFZOA, NCGroup and NSGroup, the second shows all three. Both run on one
    // window, so VersionPrc must also bring back what an earlier call has hidden.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        blnUseOA = c.useOA;
        blnBirthAlarm = c.birthAlarm;
        // Cleared before each call, so that the true value checked at the end can only come from
        // VersionPrc.
        blnPosAccount = false;
        main.VersionPrc();
        EXPECT_EQ(main.menuItem("NFZOA")->isVisible(), c.useOA);
        EXPECT_EQ(main.menuItem("NCGroup")->isVisible(), !c.birthAlarm);
        EXPECT_EQ(main.menuItem("NSGroup")->isVisible(), !c.birthAlarm);
        EXPECT_TRUE(main.menuItem("NQT")->isVisible());
        EXPECT_TRUE(main.menuItem("NReportQT")->isVisible());
        EXPECT_TRUE(blnPosAccount);
    }
}

TEST_P(MainMenuTest, TabbedModeFromTheSettingAndFromTheMenu) {
    struct Case {
        const char* flag;
        bool tabbed;
    };
    // The setting is compared letter for letter: an empty value and "True" give tabs, while "true"
    // does not. All cases use the same window, so each IniForm has to read the file again and be
    // able to switch in both directions.
    for (const Case c : {Case{"", true}, Case{"True", true}, Case{"true", false}, Case{"False", false}}) {
        WriteIniString(strIniFileName, "MainForm", "MainShowFlag", c.flag);
        TfrmMain& main = mainWindow();
        main.IniForm();
        main.Timer2->stop();
        EXPECT_EQ(main.tabbedMode(), c.tabbed) << c.flag;
        EXPECT_EQ(main.mdiArea()->viewMode() == QMdiArea::TabbedView, c.tabbed);
    }
    TfrmMain& main = mainWindow();
    main.show();
    // The loop ended with "False", so the window is not tabbed here and N30 really has to change
    // the mode.
    main.menuItem("N30")->trigger();
    EXPECT_TRUE(main.tabbedMode());
    auto* split = main.findChild<QToolButton*>("dxTabbedMDIManager1Split");
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->isVisible());
    split->click();
    EXPECT_FALSE(main.tabbedMode());
    EXPECT_FALSE(split->isVisible());
}

TEST_P(MainMenuTest, ADeclinedExitKeepsTheMessagePolling) {
    TfrmMain& main = mainWindow();
    main.show();
    flush();
    // Started by hand so that there is a running timer to lose: if the exit stopped the polling
    // before asking, the check after the declined question would fail.
    main.Timer1->start();
    answer = 7;
    main.menuItem("N45")->trigger();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.Timer1->isActive());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().message, "你真的要退出系统吗？");
    main.Timer1->stop();
}

// ---- the reconnection ---------------------------------------------------------------------------

TEST_P(MainMenuTest, ALostConnectionIsOpenedAgainOnTheAccount) {
    Connection& c = MainConnection();
    if (engine() == Engine::PostgreSQL) {
        // The server ends the session, as when the network drops it.
        auto server = openServer();
        // Ends every session on the account database except the one sending this command, which
        // would otherwise cut itself off. The name is lowered because datname is compared exactly.
        server->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname=? AND "
                     "pid<>pg_backend_pid()",
                     {accountDb().toLower()});
        // Proves the session is really dead before the recovery is tried; otherwise a connection
        // still alive would make the next check meaningless.
        EXPECT_THROW(c.query("SELECT UserNo FROM JBUser").finish(), DbError);
    } else {
        c.close();
    }
    EXPECT_EQ(HandleActionError(DbError("connection lost")), ConnectionRecovery::Reconnected);
    ASSERT_TRUE(c.isOpen());
    EXPECT_EQ(NormalizeDatabaseName(c.database()), NormalizeDatabaseName(accountDb()));
    EXPECT_EQ(c.scalar("SELECT UserName FROM JBUser WHERE UserNo='001'").toString(), "Administrator");
    EXPECT_TRUE(messages.isEmpty()); // the failed action is not repeated, nothing is said
    EXPECT_EQ(terminations, 0);

    // A connection that answers: the error is shown and nothing else happens.
    EXPECT_EQ(HandleActionError(DbError("constraint violated")), ConnectionRecovery::Alive);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().type, int(mdtError));
    EXPECT_EQ(messages.first().message, "constraint violated");
    EXPECT_EQ(terminations, 0);
}

TEST_P(MainMenuTest, AServerThatCannotBeReachedEndsTheProgram) {
    Connection c;
    const QString server = engine() == Engine::PostgreSQL ? QStringLiteral("127.0.0.1:1") : QString();
    // PostgreSQL: nothing listens on the port; embedded: the database file is gone.
    EXPECT_FALSE(c.open(server, "postgres", QString(), "acct_gone", nullptr, 2));
    // The unreachable connection is a local one passed in explicitly, so the main connection stays
    // usable. The hook counts the termination, which lets the test check that the message came
    // exactly once.
    EXPECT_EQ(HandleActionError(DbError("connection lost"), c, "acct_gone"), ConnectionRecovery::Failed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().type, int(mdtError));
    EXPECT_EQ(messages.first().message, "无法连接到服务器！系统将退出。");
    EXPECT_EQ(terminations, 1);
}

TEST_P(MainMenuTest, ActionErrorsReachTheHandler) {
    RunAction([]() { throw DbError("duplicate key"); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().message, "duplicate key");
    // RunAction also has to catch exceptions that are not database errors. Here too the
    // exception's own text becomes the message.
    RunAction([]() { throw std::runtime_error("bad value"); });
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last().message, "bad value");
}

// ---- the timed day closing ---------------------------------------------------------------------

TEST(AutoDayClose, TimesAreReadInTheirOrderAndComparedAsWritten) {
    QTemporaryDir dir;
    const QString ini = dir.path() + "/Auto.ini";
    EXPECT_EQ(ReadAutoCloseTimes(ini), QStringList({"", "", "", ""})); // no file: nothing runs
    WriteIniString(ini, "SysSet", "AutoTime1", "8:30:0");
    WriteIniString(ini, "SysSet", "AutoTime", "23:5:0");
    WriteIniString(ini, "SysSet", "AutoTime3", "23:05:00");
    // The result has fixed places whatever order the keys were written in: AutoTime comes first,
    // AutoTime3 third and AutoTime1 last. The second place is empty because its key was not
    // written, and each text comes back unchanged.
    EXPECT_EQ(ReadAutoCloseTimes(ini), QStringList({"23:5:0", "", "23:05:00", "8:30:0"}));
    // Hours, minutes and seconds are written without leading zeros. Times are compared as text, so
    // a setting of "23:05:00" does not match the clock's "23:5:0".
    EXPECT_EQ(AutoCloseClockText(QTime(23, 5, 0)), "23:5:0");
    EXPECT_EQ(AutoCloseClockText(QTime(8, 30, 9)), "8:30:9");
    EXPECT_EQ(AutoCloseClockText(QTime(0, 0, 0)), "0:0:0");
}

TEST(AutoDayClose, Ticks) {
    const QDate day(2026, 3, 14);
    const auto at = [&](int h, int m, int s, int ms = 0) { return QDateTime(day, QTime(h, m, s, ms)); };
    struct Case {
        const char* what;
        QStringList times;
        QDateTime previous, now;
        int runs;
        int mode; // intUnattendedMode afterwards (it starts at 5)
    };
    // A tick covers the seconds after the previous tick up to its own. From 23:04:59.900 to
    // 23:05:01.100 these are 23:5:0 and 23:5:1, so a time of 23:5:0 still runs. With no previous
    // tick, or one later than now, the current second still counts. The mode ends as 1 after a
    // run, 0 when times are set but none is due, and stays 5 when all are empty.
    const Case cases[] = {
        {"exact second", {"23:5:0", "", "", ""}, at(23, 4, 59, 200), at(23, 5, 0, 200), 1, 1},
        {"leading zeros never match", {"23:05:00", "", "", ""}, at(23, 4, 59, 200), at(23, 5, 0, 200), 0, 0},
        {"a late tick keeps the time", {"23:5:0", "", "", ""}, at(23, 4, 59, 900), at(23, 5, 1, 100), 1, 1},
        {"the next tick does not run again",
         {"23:5:0", "", "", ""},
         at(23, 5, 0, 200),
         at(23, 5, 1, 200),
         0,
         0},
        {"two keys with one time run twice", {"8:30:0", "", "", "8:30:0"}, QDateTime(), at(8, 30, 0), 2, 1},
        {"the first tick stands for its own second",
         {"8:29:59", "", "", ""},
         QDateTime(),
         at(8, 30, 0),
         0,
         0},
        {"empty keys leave the mode alone", {"", "", "", ""}, at(8, 29, 59), at(8, 30, 0), 0, 5},
        {"a clock set back", {"8:0:0", "", "", ""}, at(9, 0, 0), at(8, 0, 0), 1, 1},
        {"yesterday's seconds do not count",
         {"23:59:59", "", "", ""},
         at(23, 59, 58).addDays(-1),
         at(0, 0, 1),
         0,
         0},
    };
    for (const Case& c : cases) {
        // The start value 5 differs from both values a tick can set, so a mode left alone can be
        // told from one set to 0.
        intUnattendedMode = 5;
        int calls = 0;
        int modeDuringRun = -1;
        const int runs = AutoDayClosingTick(c.times, c.previous, c.now, [&]() {
            ++calls;
            // The mode is copied inside the callback because the closing itself must already see
            // 1, not only the code after the tick.
            modeDuringRun = intUnattendedMode;
        });
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_EQ(calls, c.runs) << c.what;
        if (calls > 0) {
            EXPECT_EQ(modeDuringRun, 1) << c.what;
        }
        EXPECT_EQ(intUnattendedMode, c.mode) << c.what;
    }
    // This test has no fixture to reset the globals, so it puts the mode back itself for the tests
    // that follow.
    intUnattendedMode = 0;
}
