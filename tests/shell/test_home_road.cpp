// The home screens on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, in Chinese and then in English. The
// guide page opens with the main window; a group click brings its page with
// its tab caption; a tree leaf double-clicked and a tile clicked open what
// the menu opens; a notice and a memo are entered from the menu; colour and
// layout preferences survive the restart into the English run; with the
// retail menu hidden a new guide page has no retail group, not even in its
// customisation menu.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/uAfficheInfo.h"
#include "backoffice/shell/uFZMemory.h"
#include "backoffice/shell/uGuidForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// Object name of the form in the active MDI window, or an empty string when no window is active or
// it has no widget. The steps compare it with the form they wait for.
QString activeForm(TfrmMain& main) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

// Depth-first search that tests the node itself before its children, so a group is found as well
// as a leaf. Returns null when the name is not in the tree; the starting node must not be null.
QTreeWidgetItem* nodeNamed(QTreeWidgetItem* n, const QString& name) {
    if (TreeNodeName(n) == name) return n;
    for (int i = 0; i < n->childCount(); ++i)
        if (QTreeWidgetItem* f = nodeNamed(n->child(i), name)) return f;
    return nullptr;
}

bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// Fixture for the full program run. The data folder is set up once per test, not once per
// language, and so the second run meets what the first one left behind.
class HomeRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Set before the program starts, since the run begins from an empty data folder.
        SetUpgradePackagePath(BaseUpgradePackage());
        // chooseColor is a static hook shared by all guide pages. The test replaces it, and
        // TearDown puts this saved value back so that later tests are not given a fixed colour.
        savedChooser = TfrmGuidForm::chooseColor;
    }
    void TearDown() override {
        TfrmGuidForm::chooseColor = savedChooser;
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
    std::function<std::optional<QColor>(const QColor&)> savedChooser;
};
TESSALY_BOTH_ENGINES(HomeRoadTest);

} // namespace

TEST_P(HomeRoadTest, TheGuidePageOpensWithTheProgramAndLeadsToTheWindows) {
    // The order counts: the Chinese run, 0, stores the colour and layout preferences, and the
    // English run, 1, expects to find them again.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // The lambda below is called again and again while the program runs, so the test is
        // written as a list of steps. A call that finds its window not ready returns false and
        // leaves the step as it is; a finished step names the next one; true ends the run.
        enum Step {
            Guide,
            GroupClick,
            DoubleClick,
            LeafOpens,
            TileOpens,
            NoticeList,
            NoticeEditor,
            NoticeSaved,
            MemoList,
            MemoEditor,
            MemoSaved,
            Preferences,
            Collapsed,
            NoRetail,
            Done
        } step = Guide;
        // Forms reached through the tree and the tile, in order, compared after the program has
        // ended.
        QStringList opened;
        bool waiting = false, typed = false;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            // Looked up afresh in each call and null until the page exists, which the first step
            // waits for.
            auto* guide = qobject_cast<TfrmGuidForm*>(FindOpenForm(QStringLiteral("frmGuidForm")));
            switch (step) {
            case Guide:
                if (!guide || !guide->isVisible()) return false;
                EXPECT_EQ(guide->frontPage()->objectName(), QStringLiteral("frmframsysmsg1"));
                // The tab caption is compared with the translation of the Chinese text, so that
                // one line serves both runs.
                EXPECT_EQ(guide->MainForm->tabText(0), TranslateText(QStringLiteral("我的工作台")));
                // The home tree holds the whole menu, and the menu no separators now.
                EXPECT_GT(guide->ZCDHMain->group("bgSysMsg")->tree->topLevelItem(0)->childCount(), 10);
                // Goes through the actions at any depth below the menu bar. Separators may exist
                // but must be hidden, and a failure names the menu that owns the visible one.
                for (QAction* a : main.findChild<QMenuBar*>()->findChildren<QAction*>()) {
                    if (!a->isSeparator()) continue;
                    EXPECT_FALSE(a->isVisible()) << a->parent()->objectName().toStdString();
                }
                if (language == 1) {
                    // What the Chinese run chose is back.
                    EXPECT_TRUE(guide->ZCDHMain->isCollapsed());
                    EXPECT_TRUE(guide->pages->styleSheet().contains(QColor(Qt::red).name()))
                        << guide->pages->styleSheet().toStdString();
                    // Opened again because the next steps click group headers and tree leaves.
                    guide->ZCDHMain->setCollapsed(false);
                    for (const TNavBar::Group& g : guide->ZCDHMain->groups) {
                        // Hidden groups are passed over; the check concerns captions that can be
                        // seen.
                        if (g.hidden) continue;
                        EXPECT_FALSE(hasChinese(g.header->text())) << g.header->text().toStdString();
                    }
                    EXPECT_FALSE(hasChinese(guide->MainForm->tabText(0)));
                }
                SaveShot(&main, QStringLiteral("home_guide_") + lang);
                step = GroupClick;
                return false;
            case GroupClick: {
                // One click on a group header has to do three things: bring the group's page to
                // the front, change the tab caption and open the group's tree.
                QTest::mouseClick(guide->ZCDHMain->group("bgCK")->header, Qt::LeftButton);
                EXPECT_EQ(guide->frontPage()->objectName(), QStringLiteral("frmFramJH1"));
                EXPECT_EQ(guide->MainForm->tabText(0), TranslateText(QStringLiteral("采购管理-图形导航")));
                EXPECT_TRUE(guide->ZCDHMain->group("bgCK")->tree->isVisible());
                SaveShot(&main, QStringLiteral("home_guide_purchase_") + lang);
                // Opens the next group already, so that its tree is showing when the following
                // step looks for a leaf.
                QTest::mouseClick(guide->ZCDHMain->group("bgJB")->header, Qt::LeftButton);
                step = DoubleClick;
                return false;
            }
            case DoubleClick: {
                QTreeWidget* tree = guide->ZCDHMain->group("bgJB")->tree;
                QTreeWidgetItem* store = nodeNamed(tree->topLevelItem(0), "NJBStore");
                EXPECT_TRUE(store);
                // Ends the run early when the leaf is missing. The step then never reaches Done,
                // so the check after the run fails too.
                if (!store) return true;
                // The item's rectangle is relative to the visible part of the tree, so the leaf is
                // scrolled into view before its centre is taken; otherwise the click could land
                // outside the viewport.
                tree->scrollToItem(store);
                const QPoint at = tree->visualItemRect(store).center();
                // A plain click first and then the double click, as from a real mouse. Both go to
                // the viewport, which receives the mouse events of an item view.
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
                step = LeafOpens;
                return false;
            }
            case LeafOpens:
                // The window may need more than one round to open; until it is the active one,
                // this step is simply tried again.
                if (activeForm(main) != QLatin1String("frmStoreInfo")) return false;
                opened << activeForm(main);
                main.mdiArea()->activeSubWindow()->close();
                // The guide page is a child of its MDI window. That window is activated so that
                // the tile page is in front for the click.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(guide->parentWidget()))
                    main.mdiArea()->setActiveSubWindow(sub);
                {
                    TTileControl* tiles = guide->page("frmFramBaseInfo1")->dtxTile1;
                    const int supplier = tiles->indexOf("NJBSupplier");
                    EXPECT_TRUE(tiles->isVisible());
                    // A tile is not a widget of its own but an area of the tile control, so its
                    // rectangle gives the point to click.
                    QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->tileRect(supplier).center());
                }
                step = TileOpens;
                return false;
            case TileOpens:
                if (activeForm(main) != QLatin1String("frmSupplierInfo")) return false;
                opened << activeForm(main);
                main.mdiArea()->activeSubWindow()->close();
                EXPECT_TRUE(main.runMenuItem("NFZAffic"));
                step = NoticeList;
                return false;
            case NoticeList: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                if (!list || !list->isVisible()) return false;
                // Adding opens a modal editor, which would hold up this call. The click is
                // therefore handed to Later, and the next step finds the editor open.
                Later(list, [list] { list->suitbAdd->click(); });
                step = NoticeEditor;
                return false;
            }
            case NoticeEditor: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                // The editor is reached through its list and may not be there or not be visible
                // yet; both cases mean another round.
                auto* editor = list ? qobject_cast<TfrmAfficheEdit*>(list->frmSRootSet.data()) : nullptr;
                if (!editor || !editor->isVisible()) return false;
                editor->suidbAfficheSubject->setFocus();
                // The language number makes the subject unique to the run: "Stocktaking 0", then
                // "Stocktaking 1". The check after saving can so pick out its own notice.
                QTest::keyClicks(editor->suidbAfficheSubject, QStringLiteral("Stocktaking %1").arg(language));
                editor->suidbAfficheContent->setFocus();
                QTest::keyClicks(editor->suidbAfficheContent, "Friday");
                SaveShot(editor, QStringLiteral("home_notice_editor_") + lang);
                Later(editor, [editor] { editor->suibtSave->click(); });
                step = NoticeSaved;
                return false;
            }
            case NoticeSaved: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                // The editor closing is the sign that the save went through; a refused save would
                // leave it open and this step waiting.
                if (!list || (list->frmSRootSet && list->frmSRootSet->isVisible())) return false;
                // The author was not typed in anywhere: the saved notice must carry the name of
                // the logged-in operator.
                EXPECT_EQ(MainConnection()
                              .scalar("SELECT AfficheMan FROM FZAffiche WHERE AfficheSubject=?",
                                      {QStringLiteral("Stocktaking %1").arg(language)})
                              .toString(),
                          strCurUserName);
                SaveShot(list, QStringLiteral("home_notices_road_") + lang);
                list->close();
                EXPECT_TRUE(main.runMenuItem("NFZMemory"));
                step = MemoList;
                return false;
            }
            case MemoList: {
                auto* list = qobject_cast<TfrmFZMemory*>(FindOpenForm("frmFZMemory"));
                if (!list || !list->isVisible()) return false;
                Later(list, [list] { list->suitbAdd->click(); });
                step = MemoEditor;
                return false;
            }
            case MemoEditor: {
                auto* list = qobject_cast<TfrmFZMemory*>(FindOpenForm("frmFZMemory"));
                auto* editor = list ? qobject_cast<TfrmFZMemoryEdit*>(list->frmSRootSet.data()) : nullptr;
                if (!editor || !editor->isVisible()) return false;
                editor->suidbMemoryContent->setFocus();
                QTest::keyClicks(editor->suidbMemoryContent,
                                 QStringLiteral("Call supplier %1").arg(language));
                // A memo is not accepted without a due date, so one is set; tomorrow, counted from
                // the day of the test, lies in the future on any run.
                editor->dtExcutDate->setDate(QDate::currentDate().addDays(1));
                SaveShot(editor, QStringLiteral("home_memo_editor_") + lang);
                Later(editor, [editor] { editor->suibtSave->click(); });
                step = MemoSaved;
                return false;
            }
            case MemoSaved: {
                auto* list = qobject_cast<TfrmFZMemory*>(FindOpenForm("frmFZMemory"));
                if (!list || (list->frmSRootSet && list->frmSRootSet->isVisible())) return false;
                // As with the notice, the owner comes from the login, and the text with the
                // language number finds this run's memo.
                EXPECT_EQ(MainConnection()
                              .scalar("SELECT Operator FROM FZMemory WHERE MemoryContent=?",
                                      {QStringLiteral("Call supplier %1").arg(language)})
                              .toString(),
                          strCurUserName);
                list->close();
                // Preferences are chosen in the first run alone. The second run has already
                // checked them on its first step and goes straight on to the retail menu.
                step = language == 0 ? Preferences : NoRetail;
                return false;
            }
            case Preferences: {
                // A cancelled colour dialog changes nothing; a chosen colour is kept.
                TfrmGuidForm::chooseColor = [](const QColor&) { return std::optional<QColor>(); };
                guide->pmColor->findChild<QAction*>("MenuItem15")->trigger();
                EXPECT_EQ(ReadIniString(strIniFileName, "TileColor", "DHForm1"), QString());
                // From here on the hook answers red without showing a dialog.
                TfrmGuidForm::chooseColor = [](const QColor&) {
                    return std::optional<QColor>(QColor(Qt::red));
                };
                guide->pmColor->findChild<QAction*>("MenuItem13")->trigger();
                // The colour is written to the ini file at once and by its name, not as a number.
                EXPECT_EQ(ReadIniString(strIniFileName, "TileColor", "MainForm"), QStringLiteral("clRed"));
                // Its question is answered Yes by the driver.
                QAction* collapse = guide->pmColor->findChild<QAction*>("MenuItem19");
                // The action asks a question and would block this call while the box is open, so
                // it too goes through Later.
                Later(guide, [collapse] { collapse->trigger(); });
                step = Collapsed;
                return false;
            }
            case Collapsed:
                // The stored value is the sign that the question has been answered and the
                // collapse carried out; until then the step waits.
                if (ReadIniString(strIniFileName, "ZCDHColor", "ZCDHForm") != QLatin1String("True"))
                    return false;
                EXPECT_TRUE(guide->ZCDHMain->isCollapsed());
                step = NoRetail;
                return false;
            case NoRetail: {
                // The menu item is hidden before the new page is opened, since the page works out
                // its groups from the menu when it is built. The page already open is not the one
                // examined.
                main.menuItem("NQT")->setVisible(false);
                EXPECT_TRUE(main.runMenuItem("N62"));
                auto* fresh = qobject_cast<TfrmGuidForm*>(SharedFormInstance("frmGuidForm"));
                // The menu must have made a new page. The old one was built with the retail menu
                // showing and would prove nothing.
                EXPECT_TRUE(fresh && fresh != guide);
                if (fresh) {
                    EXPECT_TRUE(fresh->ZCDHMain->group("bgQT")->hidden);
                    EXPECT_FALSE(fresh->ZCDHMain->group("bgQT")->header->isVisible());
                    QMenu* custom = fresh->ZCDHMain->customisationMenu();
                    // The two groups must be missing from the customisation menu, or a user could
                    // switch them on again from there. The third check makes sure that the menu is
                    // filled at all and the first two do not pass on an empty one.
                    EXPECT_FALSE(custom->findChild<QAction*>("cust_bgQT"));
                    EXPECT_FALSE(custom->findChild<QAction*>("cust_bgYD"));
                    EXPECT_TRUE(custom->findChild<QAction*>("cust_bgJB"));
                    fresh->close();
                }
                // Shown again, so that the program closes with its menu as it was.
                main.menuItem("NQT")->setVisible(true);
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // A zero exit code alone would not show that the road was walked to its end; the last step
        // reached does.
        EXPECT_EQ(step, Done);
        EXPECT_EQ(opened, QStringList({"frmStoreInfo", "frmSupplierInfo"}));
        (void)waiting;
        (void)typed;
    }
}
