// The main window's tabs and the save dialogs on the operator's road:
// RunTessaly from an empty data folder, the administrator logged in. In the
// tabbed view every window opened from the menu fills its tab, the first one
// included, and still does when it is brought back by its menu item or when
// the view returns to tabs from floating windows. A list's "导出" opens its
// save dialog in the user's documents folder, and the next one where the
// user saved the last file. A combo box over a field (the store editor's
// price level) keeps Up and Down for its items.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/basedata/StoreWindows.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/FileFolders.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/RootBaseInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// Drives the running main window with small state machines: a test hands RunLoggedIn a callback
// that does one step per call, returning false to be called again and true to end. A step that
// needs a window looks for it and leaves the step unchanged while it is not there, so the road
// doesn't depend on how fast a window opens. Faults, folders and key results gather in locals
// captured by reference and are judged after RunLoggedIn returns. There the step must have reached
// Done, or the road stopped halfway.
QWidget* ActiveForm(TfrmMain& main, const char* formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    QWidget* w = sub ? sub->widget() : nullptr;
    return w && w->objectName() == QLatin1String(formName) && w->isVisible() ? w : nullptr;
}

// How a window sits in the MDI area: empty when it fills the area's room
// exactly, else what is wrong.
QString FillFault(TfrmMain& main, QWidget* form) {
    // A window in the MDI area has its QMdiSubWindow as parent. The cast gives null for another
    // parent or for none, and that is reported as a fault of its own.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub) return QStringLiteral("not an MDI child");
    // Sub-window geometry is relative to the viewport, so the two rectangles compare directly,
    // origin included.
    const QRect room = main.mdiArea()->viewport()->rect();
    // The state alone is not enough: a window may count as maximized and still have an old size. A
    // window at 0,0 sized 790x600 in a room of 800x600 is reported with both sizes, plus the note
    // when it isn't maximized.
    if (!sub->isMaximized() || sub->geometry() != room)
        return QStringLiteral("%1: %2,%3 %4x%5 in %6x%7%8")
            .arg(form->objectName())
            .arg(sub->x())
            .arg(sub->y())
            .arg(sub->width())
            .arg(sub->height())
            .arg(room.width())
            .arg(room.height())
            .arg(sub->isMaximized() ? QString() : QStringLiteral(" (not maximized)"));
    return QString();
}

class TabsAndFilesRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
        // The export test expects its first dialog in the documents folder, so a folder remembered
        // from an earlier test must not carry over into this one.
        ForgetSaveDialogChoice();
    }
    void TearDown() override {
        ForgetSaveDialogChoice();
        // Takes out the handler of the finished run, so that none stays behind to reach into this
        // fixture once it is gone.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(TabsAndFilesRoadTest);

} // namespace

// Each window is opened in one step and measured in a later one, four measurements in all: goods,
// colours, goods again, and the active window after the return to tabs.
TEST_P(TabsAndFilesRoadTest, EveryWindowFillsItsTab) {
    enum {
        OpenGoods,
        CheckGoods,
        OpenColours,
        CheckColours,
        BackToGoods,
        CheckGoodsAgain,
        Float,
        Tabs,
        Done
    } step = OpenGoods;
    QStringList faults;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        switch (step) {
        case OpenGoods:
            EXPECT_TRUE(main.tabbedMode());
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBGoods")));
            step = CheckGoods;
            return false;
        case CheckGoods: {
            QWidget* goods = ActiveForm(main, "frmGoodsInfo");
            if (!goods) return false;
            // Lets pending resize and layout events arrive first; otherwise the size could be read
            // before the window has settled.
            QApplication::processEvents();
            faults << FillFault(main, goods);
            SaveShot(&main, QStringLiteral("tabs-goods"));
            step = OpenColours;
            return false;
        }
        case OpenColours:
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("Color1")));
            step = CheckColours;
            return false;
        case CheckColours: {
            QWidget* colours = ActiveForm(main, "frmColorInfo");
            if (!colours) return false;
            QApplication::processEvents();
            faults << FillFault(main, colours);
            step = BackToGoods;
            return false;
        }
        case BackToGoods:
            // The goods list is open: its menu item brings it back.
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBGoods")));
            step = CheckGoodsAgain;
            return false;
        case CheckGoodsAgain: {
            // The colour list was active before the menu item ran, so finding the goods list here
            // shows that the menu item brought it to the front.
            QWidget* goods = ActiveForm(main, "frmGoodsInfo");
            if (!goods) return false;
            QApplication::processEvents();
            faults << FillFault(main, goods);
            main.SplitFormsClick(); // floating windows
            step = Float;
            return false;
        }
        case Float:
            // Checked one call after SplitFormsClick, before the view goes back to tabs, so the
            // last measurement really follows a change from floating windows.
            EXPECT_FALSE(main.tabbedMode());
            main.setTabbedMode(true);
            step = Tabs;
            return false;
        case Tabs:
            QApplication::processEvents();
            // Only the active window is measured, being the one whose tab is showing.
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (main.mdiArea()->activeSubWindow() == sub) faults << FillFault(main, sub->widget());
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    // FillFault returns an empty string for a window that fits, so four good measurements leave an
    // empty list, and what remains is the text of the real faults.
    faults.removeAll(QString());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(" / ").toStdString();
}

TEST_P(TabsAndFilesRoadTest, ExportStartsInTheDocumentsFolderThenWhereTheUserSaved) {
    // The desktop's documents folder, as the user's folder settings name it.
    QTemporaryDir config, documents, elsewhere;
    // A variable that is not set gives a null array, one set to nothing an empty array. The
    // restore at the end depends on that difference.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    {
        // The inner block closes the file, and so flushes it, before QStandardPaths reads it.
        QFile dirs(config.path() + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
    }
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A precondition for the rest: if the redirected settings file is not honoured, the folder
    // comparison at the end would mean nothing.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents.path());

    enum {
        OpenList,
        PressExport,
        SaveElsewhere,
        WaitForFile,
        PressExportAgain,
        LookAgain,
        Done
    } step = OpenList;
    QStringList startedIn;
    const QString saved = elsewhere.path() + "/colours.xlsx";
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        switch (step) {
        case OpenList:
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("Color1")));
            step = PressExport;
            return false;
        case PressExport:
        // Both presses share this code. The current step decides what follows: the first press
        // leads to saving elsewhere, the second only to a look at the starting folder.
        case PressExportAgain: {
            QWidget* list = ActiveForm(main, "frmColorInfo");
            if (!list) return false;
            auto* excel = list->findChild<QToolButton*>("suitbExcel");
            EXPECT_TRUE(excel);
            if (!excel) return true;
            // Put off until this callback has returned, since a save dialog may hold the click
            // until it is closed, while the next step has to find that dialog open.
            Later(excel, [excel] { excel->click(); });
            step = step == PressExport ? SaveElsewhere : LookAgain;
            return false;
        }
        case SaveElsewhere:
        case LookAgain: {
            auto* dialog = VisibleTopLevel<QFileDialog>();
            if (!dialog) return false;
            startedIn << QDir(dialog->directory()).absolutePath();
            if (step == LookAgain) {
                // The second dialog is only asked where it started; rejecting it ends the export
                // without another file.
                dialog->reject();
                step = Done;
                return true;
            }
            // fileNameEdit is the name of the line edit inside Qt's own file dialog, so this step
            // needs that dialog and not the desktop's native one.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
            // QFileDialog protects accept, so it is called by name, and queued so that the dialog
            // closes after this callback has returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            step = WaitForFile;
            return false;
        }
        case WaitForFile:
            // Waits for both the file and the dialog's disappearance. With the first dialog still
            // up, the next look could take it for the second one.
            if (!QFile::exists(saved) || VisibleTopLevel<QFileDialog>()) return false;
            step = PressExportAgain;
            return false;
        case Done:
            return true;
        }
        return true;
    });
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    // Exactly two entries in this order: the documents folder, then the folder of the saved file.
    // Both sides go through absolutePath, so spelling differences don't count.
    EXPECT_EQ(startedIn,
              QStringList({QDir(documents.path()).absolutePath(), QDir(elsewhere.path()).absolutePath()}));
    EXPECT_NE(QDir(QCoreApplication::applicationDirPath()).absolutePath(), startedIn.value(0));
}

TEST_P(TabsAndFilesRoadTest, TheStoreEditorsPriceLevelKeepsUpAndDown) {
    enum { OpenList, OpenEditor, Keys, Done } step = OpenList;
    QStringList levels;
    bool focusKept = true;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        switch (step) {
        case OpenList:
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBStore")));
            step = OpenEditor;
            return false;
        case OpenEditor: {
            // The cast passes a null on, so this one check covers a list that isn't showing yet as
            // well as a window of another type.
            auto* list = qobject_cast<TfrmRootBaseInfo*>(ActiveForm(main, "frmStoreInfo"));
            if (!list) return false;
            Later(list, [list] { list->bAdd->trigger(); });
            step = Keys;
            return false;
        }
        case Keys: {
            auto* editor = VisibleTopLevel<TfrmStoreEdit>();
            if (!editor) return false;
            editor->activateWindow();
            TsuiDBComboBox* level = editor->cmbPriceLevel;
            level->setFocus();
            QApplication::processEvents();
            // From no level: the blank level, the first, the second, back to the first.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
                QTest::keyClick(level, key);
                // Stays false once a key has moved the focus, even if a later key brings it back.
                // Up and Down could otherwise walk to the neighbouring fields.
                focusKept = focusKept && editor->focusWidget() == level;
                levels << level->currentText();
            }
            // Reads what the combo box wrote to its field, which is the level's value and not the
            // text shown. It must happen before the editor closes.
            if (DataSet* ds = level->dataSet()) levels << ds->value(level->dataField()).toString();
            Later(editor, [editor] { editor->close(); });
            step = Done;
            return true;
        }
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(focusKept);
    // Four texts, one per key, then the stored value: after the last Up the box shows the first
    // level and the field holds 1. Without a data set the fifth entry would be missing and the
    // comparison would fail.
    EXPECT_EQ(levels, QStringList({QString(), QStringLiteral("销价级别1"), QStringLiteral("销价级别2"),
                                   QStringLiteral("销价级别1"), QStringLiteral("1")}));
}
