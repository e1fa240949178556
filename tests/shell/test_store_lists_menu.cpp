// The warehouse, settlement-account, expense-item, brand and in/out-type
// lists as the main menu opens them: each item is enabled and opens its list
// in the MDI area, and the lists' report button carries copies of the main
// menu's report items, which stay disabled while their reports are not built
// and follow their item once one is.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/RootBaseInfo.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives the real main window against an open account database: a menu item is triggered, the list
// it opens is looked up among the MDI subwindows by object name, and the list's report popup is
// compared entry by entry with the menu's own actions. SetUp has to connect and fill the globals
// before mainWindow() is first called, because that call builds the window. Message texts are
// gathered in messages for the whole run, and forms a test registers are noted in m_registered so
// that TearDown can take them back.
class StoreListsMenuTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // setup would go on without its database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The handler answers at once, so no message box can hold up the run. It captures the
        // fixture, so TearDown must remove it before the fixture is gone.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        qputenv("TESSALY_NO_BROWSER", "1");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strAccountDB = accountDb();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
    }
    void TearDown() override {
        // The factory a test registers holds a reference to a local variable of the test body,
        // which has ended by now, so it must not stay registered.
        for (const QString& form : m_registered)
            RegisterWindow(form, {});
        delete m_main.data();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Built on first use and shared afterwards. Timer2 is stopped before flush() handles events,
    // so that its timeout does not cut into the test.
    TfrmMain& mainWindow() {
        if (!m_main) {
            m_main = new TfrmMain;
            m_main->resize(1000, 700);
            m_main->show();
            m_main->Timer2->stop();
            flush();
        }
        return *m_main;
    }
    // processEvents() alone leaves deferred deletes pending, so they are sent explicitly. Three
    // rounds let events posted by one round's handlers be handled in the next.
    void flush() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Gives null when no subwindow holds a widget of that name, and also when the widget is of
    // another type.
    TfrmRootBaseInfo* openedList(const QString& form) {
        for (QMdiSubWindow* s : mainWindow().mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == form)
                return qobject_cast<TfrmRootBaseInfo*>(s->widget());
        return nullptr;
    }
    // A widget in a toolbar is shown and hidden through its action, so the action is asked, not
    // the button. A button that is not on the toolbar counts as not shown.
    static bool reportButtonShown(TfrmRootBaseInfo& list) {
        for (QAction* a : list.suitbHead->actions())
            if (list.suitbHead->widgetForAction(a) == list.bbtAA) return a->isVisible();
        return false;
    }

    QPointer<TfrmMain> m_main;
    QStringList m_registered;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(StoreListsMenuTest);

} // namespace

TEST_P(StoreListsMenuTest, TheMenuOpensTheListsAndTheirReportShortcutsFollowTheMenusReportItems) {
    // Shortcuts are compared by position, separators included: frmStoreInfo must have eight
    // actions, six reports and two separators. An empty list means the report button must be
    // hidden.
    const struct {
        const char* item;
        const char* form;
        QStringList shortcuts; // object names, "-" a separator
    } cases[] = {
        {"NJBStore", "frmStoreInfo", {"N183", "N195", "-", "N199", "N202", "-", "N214", "N215"}},
        {"NJBPayType",
         "frmRePayTypeInfo",
         {"N106", "N107", "-", "N112", "N113", "-", "NReportBankTotal", "NReportBankDetail"}},
        {"NJBExpense",
         "frmExpenseInfo",
         {"N148", "N149", "-", "N154", "N155", "-", "N142", "N143", "-", "N4", "N5", "-", "N7", "N8"}},
        {"NJBBrand", "frmBrandInfo", {}},
        {"NJBOtherInOut", "frmInOutTypeInFo", {}},
    };
    TfrmMain& main = mainWindow();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        QAction* item = main.menuItem(QString::fromLatin1(tc.item));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        flush();
        TfrmRootBaseInfo* list = openedList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), item->text());
        SaveShot(&main, QStringLiteral("main_") + tc.form);
        EXPECT_EQ(reportButtonShown(*list), !tc.shortcuts.isEmpty());
        const QList<QAction*> copies = list->suipopReport->actions();
        // Has to stop the test on a mismatch, since the loop below indexes the expected names by
        // the position of the copies.
        ASSERT_EQ(copies.size(), tc.shortcuts.size());
        for (int i = 0; i < copies.size(); ++i) {
            if (tc.shortcuts[i] == "-") {
                EXPECT_TRUE(copies[i]->isSeparator());
                continue;
            }
            QAction* original = main.menuItem(tc.shortcuts[i]);
            ASSERT_TRUE(original) << tc.shortcuts[i].toStdString();
            EXPECT_EQ(copies[i]->objectName(), original->objectName());
            EXPECT_EQ(copies[i]->text(), original->text());
            // A shortcut is there exactly when the menu's report is.
            EXPECT_EQ(copies[i]->isEnabled(), original->isEnabled()) << tc.shortcuts[i].toStdString();
        }
    }

    // Once a report is there, its shortcut opens it as the menu does.
    TfrmRootBaseInfo* stores = openedList("frmStoreInfo");
    ASSERT_TRUE(stores);
    int opened = 0;
    // Noted before registering, so TearDown cleans up even if an assertion ends the test early.
    m_registered << "frmQryCKTotal";
    RegisterWindow("frmQryCKTotal", [&opened](QWidget* owner) -> QWidget* {
        ++opened;
        auto* w = new QWidget(owner);
        w->setObjectName("frmQryCKTotal");
        return w;
    });
    // The store list was opened before the form was registered, so its existing N199 copy has to
    // become enabled without the list being opened again.
    main.refreshMenu();
    QAction* shortcut = nullptr;
    for (QAction* a : stores->suipopReport->actions())
        if (a->objectName() == "N199") shortcut = a;
    ASSERT_TRUE(shortcut);
    EXPECT_TRUE(shortcut->isEnabled());
    shortcut->trigger();
    flush();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}
