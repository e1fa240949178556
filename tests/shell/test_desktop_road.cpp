// The desktop on the operator's road: RunTessaly from an empty data folder,
// the administrator logged in, in Chinese and then in English. The desktop
// opens with the main window; a notice entered through "公告栏" and a memo
// through "个人备忘录" appear on it after its "查询"; a click on the notice
// row opens the notice list on that notice; "简易桌面" of the menu opens the
// desktop of the operator's language, the English one without Chinese.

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
#include "backoffice/shell/uMainDock.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// Compares UTF-16 code units with U+4E00 to U+9FFF, the main block of Chinese characters.
// Full-width punctuation such as "：" (U+FF1A) lies outside it, so a caption that keeps only such a
// colon still passes as English.
bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// Looks at top-level rows only and wants the whole cell text, so "Stocktaking 1" does not match a
// longer subject. With duplicates the first row wins; without a match the result is null, which
// the caller has to check before it uses the row.
QTreeWidgetItem* rowWith(QTreeWidget* list, int column, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
    return nullptr;
}

class DesktopRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Set after the base's SetUp, so nothing done there can replace the path, and before the
        // test body starts the program.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler is program-wide and may refer to this test object, so it is taken out before
        // the base cleans up.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(DesktopRoadTest);

} // namespace

TEST_P(DesktopRoadTest, TheDesktopShowsWhatTheOperatorEntered) {
    // Both passes share one fixture and its data folder. The language number in the subject and
    // the memo keeps them apart: the English pass looks for "Stocktaking 1" and cannot be
    // satisfied by the "Stocktaking 0" of the pass before.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        const QString subject = QStringLiteral("Stocktaking %1").arg(language);
        const QString memo = QStringLiteral("Call supplier %1").arg(language);
        // The step lives outside the callback because the callback is entered again and again.
        // Returning false asks for another call, either to wait for a window or to go on with the
        // next step; returning true ends the run.
        enum Step { Desktop, NoticeList, NoticeEditor, NoticeSaved, MemoList, MemoEditor, MemoSaved, Query,
                    NoticeOpened, MenuDesktop, Done } step = Desktop;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 800);
            // Looked up anew on each call and null while no such window is open. The English pass
            // also begins on frmMainDock; only the menu item at the end leads it to frmMainDockC.
            auto* dock = qobject_cast<TfrmMainDock*>(FindOpenForm(QStringLiteral("frmMainDock")));
            switch (step) {
            case Desktop:
                if (!dock || !dock->isVisible() || !dock->isOpened()) return false;
                EXPECT_TRUE(dock->dxLayoutGroup2->isVisible()); // the administrator sees the curve
                if (language == 1) {
                    for (QLabel* l : dock->findChildren<QLabel*>())
                        EXPECT_FALSE(hasChinese(l->text())) << l->text().toStdString();
                }
                // The desktop sits inside an MDI subwindow, so it is that parent which has to be
                // maximized for the picture.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(dock->parentWidget())) sub->showMaximized();
                SaveShot(&main, QStringLiteral("desktop_road_") + lang);
                EXPECT_TRUE(main.runMenuItem("NFZAffic"));
                step = NoticeList;
                return false;
            case NoticeList: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                if (!list || !list->isVisible()) return false;
                // The click goes through Later, so this call can return and the step can move on
                // even if the editor runs an event loop of its own.
                Later(list, [list] { list->suitbAdd->click(); });
                step = NoticeEditor;
                return false;
            }
            case NoticeEditor: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                auto* editor = list ? qobject_cast<TfrmAfficheEdit*>(list->frmSRootSet.data()) : nullptr;
                if (!editor || !editor->isVisible()) return false;
                editor->suidbAfficheSubject->setFocus();
                QTest::keyClicks(editor->suidbAfficheSubject, subject);
                editor->suidbAfficheContent->setFocus();
                QTest::keyClicks(editor->suidbAfficheContent, "Friday");
                Later(editor, [editor] { editor->suibtSave->click(); });
                step = NoticeSaved;
                return false;
            }
            case NoticeSaved: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                // An editor that is gone or hidden counts as saved. While it stays visible, for
                // instance because the save was refused, this step keeps waiting.
                if (!list || (list->frmSRootSet && list->frmSRootSet->isVisible())) return false;
                // Closed here because NoticeOpened searches for the same form name later: a list
                // left open could be taken for the one the row click opens.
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
                QTest::keyClicks(editor->suidbMemoryContent, memo);
                // Counted from the current day, so the test does not depend on the date it runs
                // on.
                editor->dtExcutDate->setDate(QDate::currentDate().addDays(1));
                Later(editor, [editor] { editor->suibtSave->click(); });
                step = MemoSaved;
                return false;
            }
            case MemoSaved: {
                auto* list = qobject_cast<TfrmFZMemory*>(FindOpenForm("frmFZMemory"));
                if (!list || (list->frmSRootSet && list->frmSRootSet->isVisible())) return false;
                list->close();
                step = Query;
                return false;
            }
            case Query: {
                EXPECT_TRUE(dock);
                // EXPECT_TRUE does not stop the callback, so the null case leaves by hand. The
                // step then stays at Query and the check for Done after the run fails as well.
                if (!dock) return true;
                if (auto* sub = qobject_cast<QMdiSubWindow*>(dock->parentWidget()))
                    main.mdiArea()->setActiveSubWindow(sub);
                // The rows are read directly after the click, with no waiting step between, so the
                // query has to fill both lists before the click returns.
                QTest::mouseClick(dock->cxButton5, Qt::LeftButton);
                QTreeWidgetItem* notice = rowWith(dock->cxListView2, 1, subject);
                EXPECT_TRUE(notice);
                EXPECT_TRUE(rowWith(dock->cxListView3, 1, memo));
                SaveShot(&main, QStringLiteral("desktop_road_filled_") + lang);
                if (!notice) return true;
                // The row must be scrolled into view first: visualItemRect gives viewport
                // coordinates, and a row outside the visible part could not be hit. The click goes
                // to the viewport because that is the widget of an item view which receives the
                // mouse.
                dock->cxListView2->scrollToItem(notice);
                QTest::mouseClick(dock->cxListView2->viewport(), Qt::LeftButton, {},
                                  dock->cxListView2->visualItemRect(notice).center());
                step = NoticeOpened;
                return false;
            }
            case NoticeOpened: {
                auto* list = qobject_cast<TfrmAfficheInfo*>(FindOpenForm("frmAfficheInfo"));
                if (!list || !list->isVisible() || !list->isOpened()) return false;
                // In the English pass the table already holds the notices of both passes, so a
                // single row shows that the list was filtered and not just opened.
                EXPECT_EQ(list->dbgBaseInfo->dataSet()->rowCount(), 1);
                EXPECT_EQ(list->suidbAfficheSubject->text(), subject);
                list->close();
                EXPECT_TRUE(main.runMenuItem("N28"));
                step = MenuDesktop;
                return false;
            }
            case MenuDesktop: {
                const QString form = language ? QStringLiteral("frmMainDockC") : QStringLiteral("frmMainDock");
                // Cast to the common base, since the two languages open different classes and the
                // checks below need only what both share.
                auto* shown = qobject_cast<TfrmMainDockBase*>(FindOpenForm(form));
                if (!shown || !shown->isVisible() || !shown->isOpened()) return false;
                EXPECT_EQ(shown->isEnglish(), language == 1);
                if (language == 1) {
                    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Easy Desktop"));
                    for (QLabel* l : shown->findChildren<QLabel*>())
                        EXPECT_FALSE(hasChinese(l->text())) << l->text().toStdString();
                    // No query button was pressed on this desktop, so the notice must have been
                    // loaded by opening it.
                    EXPECT_TRUE(rowWith(shown->cxListView2, 1, subject));
                    SaveShot(&main, QStringLiteral("desktop_road_menu_en"));
                }
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // The exit code alone is not enough: the callback can end the run early from Query, and
        // only the step tells whether the whole road was walked.
        EXPECT_EQ(step, Done);
    }
}
