// What an operator reads one step past the windows the menu opens, through the
// real program (RunTessaly, the administrator logged in): the editors a list's
// "新增" opens, a bill's own menu, a dialog's choices, the workbook a category
// tree exports, the navigator's trees and tiles, the help (F1), the desktop's
// business summary and the tab strip with many windows open.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/WindowTexts.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/HelpWindow.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/RootFram.h"
#include "backoffice/shell/uGuidForm.h"
#include "backoffice/warehouse/ProductionMrpDialogs.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/TypeBase.h"
#include "platform/excel/WorkbookReader.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace {

using Step = std::function<bool(TfrmMain&)>;

// The window of a form: the active tab of the work area, or a window of its own.
QWidget* Shown(TfrmMain& main, const QString& form) {
    // Only the active tab is compared, so a window sitting in a background tab is not found by
    // this branch. The object name is matched without regard to case, and a hidden window does not
    // count.
    if (QMdiSubWindow* sub = main.mdiArea()->activeSubWindow())
        if (sub->widget() && sub->widget()->objectName().compare(form, Qt::CaseInsensitive) == 0 &&
            sub->widget()->isVisible())
            return sub->widget();
    // Forms that open outside the work area are found among the visible top-level windows. With no
    // match the result is null, which the polling steps read as "not there yet".
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && w->objectName().compare(form, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

// Picks the way of closing by how the window is held. An active tab is closed through its
// sub-window, so the frame goes along with the form. A dialog is rejected, which ends it as a
// cancel. Anything else gets a plain close. A form in a background tab does not match the first
// branch and falls to the other two.
void CloseShown(TfrmMain& main, QWidget* w) {
    if (QMdiSubWindow* sub = main.mdiArea()->activeSubWindow(); sub && sub->widget() == w)
        sub->close();
    else if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// Every node text of a tree, below its root.
QStringList NodeTexts(QTreeWidget* tree) {
    QStringList out;
    // The lambda is held in a std::function because it has to call itself by name. A node's text
    // is added before those of its children, so the list reads from top to bottom as the fully
    // expanded tree would, collapsed branches included. Only column 0 is read.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            out << node->child(i)->text(0);
            walk(node->child(i));
        }
    };
    walk(tree->invisibleRootItem());
    return out;
}

// Drives the program by polling: a test lists its steps, runSteps hands them to the logged-in
// program one at a time, and a step returns false to be called again on the next tick or true to
// let the next one start. The step index, the wait counter and the recorded message boxes are
// members, shared by the steps of one test.
class ShownTextsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The message handler is cleared before the base class tears down, so none set during the
        // test is still in place while that runs.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Runs the steps one after the other, each on every tick until it is done.
    int runSteps(int language, const QVector<Step>& steps) {
        // Only the step index starts afresh here. The wait counter keeps its value, so a test that
        // calls this in a loop sets waited to 0 itself before each run.
        at = 0;
        return RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            // Steps that finish at once run within the same tick. If step 0 returns true and step
            // 1 false, the index stays at 1 and the next tick begins with step 1 again. The run is
            // over when the index reaches the number of steps.
            while (at < steps.size() && steps[at](main))
                ++at;
            return at >= steps.size();
        });
    }
    // A step that opens a window through its menu item and waits for it.
    Step open(const QString& item, const QString& form, QPointer<QWidget>& into) {
        // The flag lives inside the step, which is why the lambda is mutable: the first call asks
        // for the window, later calls only look for it. The pointer to fill is held by reference,
        // so it must outlive the run. The item and form names are copies.
        return [this, item, form, &into, asked = false](TfrmMain& main) mutable -> bool {
            if (!asked) {
                main.resize(1200, 760);
                Later(&main, [&main, item] { main.runMenuItem(item); });
                asked = true;
                // The counter is shared, so it starts from 0 here to give this window its full
                // number of looks.
                waited = 0;
                return false;
            }
            into = Shown(main, form);
            // The 201st look without a window records a failure and still returns true, so the run
            // goes on instead of hanging. The pointer is then null, and the steps that follow have
            // to cope with that.
            if (!into && ++waited > 200) {
                ADD_FAILURE() << "no window " << form.toStdString() << " from " << item.toStdString();
                return true;
            }
            return into != nullptr;
        };
    }
    // Filled by RunLoggedIn with the boxes the program showed. Tests put it in failure messages,
    // and the help test counts its entries.
    QStringList boxes;
    // The index of the current step, and the number of looks the current wait has taken. A step
    // that needs its own limit relies on waited having been set to 0 before it.
    int at = 0, waited = 0;
};
TESSALY_BOTH_ENGINES(ShownTextsRoadTest);

} // namespace

// In English: the client editor's pages, the size-group editor's title, the
// opening stock bill's own menu, the demand query's calendar steps and the
// columns of a category tree's workbook read English; the navigator's trees
// and the home page's tiles show no accelerator mark.
TEST_P(ShownTextsRoadTest, WhatEnglishShowsOneStepFurther) {
    // Findings are collected and checked once at the end, so a single run names each text that is
    // still Chinese instead of stopping at the first.
    QStringList leftovers;
    QPointer<QWidget> list, editor, bill, dialog, tree;
    // The folder is removed with its content when the test ends, so the workbook has to be read
    // before then.
    QTemporaryDir out;
    const QString workbook = out.filePath(QStringLiteral("types.xlsx"));
    // The editor a list's "新增" opens, looked at and closed.
    const auto addAndLook = [&](const char* where) -> Step {
        // The label is captured by value because it is a parameter of the outer lambda and would
        // be gone when the step runs. The list and the findings are locals of the test and stay
        // alive, so references are enough for them.
        return [&, where, asked = false](TfrmMain& main) mutable -> bool {
            // The list pointer is null when the opening step before this one gave up. The step
            // then reports that and passes, so the later windows are still looked at.
            auto* base = qobject_cast<TfrmRootBaseInfo*>(list.data());
            if (!base) {
                ADD_FAILURE() << where << ": no list";
                return true;
            }
            if (!asked) {
                Later(base, [base] { base->bAdd->trigger(); });
                asked = true;
                waited = 0;
                return false;
            }
            // The editor is known by an object name ending in "Edit", with that exact case. If
            // several visible windows match, the last one in the list is taken.
            QWidget* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible() && w->objectName().endsWith(QLatin1String("Edit")))
                    shown = w;
            if (!shown) {
                if (++waited > 200) {
                    ADD_FAILURE() << where << ": no editor";
                    return true;
                }
                return false;
            }
            // Pending layout and paint events are worked off first, so the texts and the picture
            // show the finished window.
            QApplication::processEvents();
            for (const QString& t : ChineseCaptions(shown, true))
                leftovers << QLatin1String(where) + QStringLiteral(": ") + t;
            SaveShot(shown, QStringLiteral("shown-texts-%1-en").arg(QLatin1String(where)));
            // The closing runs later, when the editor may already be gone, so it holds a QPointer
            // and tests it. The editor is asked to close before the list that opened it.
            Later(shown, [p = QPointer<QWidget>(shown)] {
                if (auto* d = qobject_cast<QDialog*>(p.data()))
                    d->reject();
                else if (p)
                    p->close();
            });
            // The pointer is copied rather than captured by reference because the next opening
            // step stores another window in the same variable. The copy still names the list that
            // was looked at here.
            Later(&main, [&main, l = list] {
                if (l) CloseShown(main, l);
            });
            return true;
        };
    };
    const QVector<Step> steps = {
        // The navigator's home tree and the home page's tiles.
        [&](TfrmMain& main) -> bool {
            // The navigator may not be there on the first ticks; the step then returns false and
            // is tried again.
            auto* guide = main.findChild<TfrmGuidForm*>();
            if (!guide) return false;
            main.resize(1200, 760);
            // When the navigator sits in a tab, that tab is brought to the front so the picture
            // shows it.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(guide->parentWidget()))
                main.mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
            SaveShot(&main, QStringLiteral("shown-texts-navigator-en"));
            // Menu captions mark their accelerator with '&', which a menu hides but a tree or tile
            // would draw as it is. A node taken straight from a caption such as "&Goods" would
            // therefore be caught here.
            for (QTreeWidget* t : guide->findChildren<QTreeWidget*>())
                for (const QString& text : NodeTexts(t))
                    if (text.contains(QLatin1Char('&'))) leftovers << QStringLiteral("navigator: ") + text;
            for (TTileControl* tiles : guide->findChildren<TTileControl*>())
                for (int i = 0; i < tiles->items.size(); ++i)
                    if (tiles->items[i].visible && tiles->shownText(i).contains(QLatin1Char('&')))
                        leftovers << QStringLiteral("tile: ") + tiles->shownText(i);
            return true;
        },
        open(QStringLiteral("NJBClient"), QStringLiteral("frmClientInfo"), list),
        addAndLook("client-editor"),
        open(QStringLiteral("NSGroup"), QStringLiteral("frmSGroup"), list),
        addAndLook("size-group-editor"),
        open(QStringLiteral("NJBInitStoreOrder"), QStringLiteral("frmInitStoreGoods"), bill),
        [&](TfrmMain& main) -> bool {
            // Separators and hidden actions are skipped because the operator does not see them.
            // The object name goes into the finding so the action can be traced.
            if (bill)
                for (QAction* a : bill->findChildren<QAction*>())
                    if (!a->isSeparator() && a->isVisible() && HasChinese(a->text()))
                        leftovers << QStringLiteral("opening stock: ") + a->objectName() +
                                         QStringLiteral("=") + a->text();
            if (bill) CloseShown(main, bill);
            return true;
        },
        open(QStringLiteral("N12"), QStringLiteral("frmQrySCRequery"), dialog),
        [&](TfrmMain&) -> bool {
            // If the dialog did not open, the opening step has already recorded the failure and
            // this one simply passes.
            if (auto* d = qobject_cast<TfrmQrySCRequery*>(dialog.data())) {
                for (int i = 0; i < d->suiComboBox1->count(); ++i)
                    if (HasChinese(d->suiComboBox1->itemText(i)))
                        leftovers << QStringLiteral("demand query: ") + d->suiComboBox1->itemText(i);
                SaveShot(d, QStringLiteral("shown-texts-demand-query-en"));
                Later(d, [d] { d->reject(); });
            }
            return true;
        },
        open(QStringLiteral("NJBGoodsType"), QStringLiteral("frmGoodsType"), tree),
        [&, asked = false](TfrmMain&) mutable -> bool {
            // Without the category window there is nothing to export. The step passes, no workbook
            // is written, and the ASSERT on the file ends the test.
            auto* types = qobject_cast<TfrmTypeBase*>(tree.data());
            if (!types) return true;
            if (!asked) {
                // The export is asked for once. The step then returns false and looks for the file
                // dialog on the following ticks.
                Later(types, [types] { types->suiButton1->click(); });
                asked = true;
                return false;
            }
            QFileDialog* save = VisibleTopLevel<QFileDialog>();
            if (!save) return false;
            // "fileNameEdit" is the name Qt gives the line edit in its own file dialog, so this
            // works only while the dialog is Qt's widget and not the platform's native one.
            save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(workbook);
            // QFileDialog's accept is a protected slot, so it is called by name through the
            // meta-object. Queuing it lets this step return before the dialog closes.
            QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
            return true;
        },
        [&](TfrmMain&) -> bool {
            // Both conditions are needed: the dialog gone and the file on disk. The counter runs
            // on from the step that opened the category window, and once it passes 300 the step
            // gives up and passes, leaving it to the check on the file to fail the test.
            if (VisibleTopLevel<QFileDialog>() || !QFile::exists(workbook)) return ++waited > 300;
            if (auto* types = qobject_cast<TfrmTypeBase*>(tree.data()))
                Later(types, [types] { types->reject(); });
            return true;
        },
    };
    const int rc = runSteps(1, steps);
    EXPECT_EQ(rc, 0);
    // An index equal to the number of steps proves the last step was reached and passed, and that
    // the program did not end earlier.
    EXPECT_EQ(at, steps.size());
    // Fatal on purpose, as is the row count below: reading row 0 of a workbook that was not
    // written, or is empty, would go out of range.
    ASSERT_TRUE(QFile::exists(workbook));
    const WorkbookSheet sheet = WorkbookReader::readFirstSheet(workbook);
    ASSERT_GE(sheet.rowCount(), 1);
    // Only the heading row is checked. The rows below hold the account's own category names, which
    // do not change with the language.
    for (int c = 0; c < sheet.rows[0].size(); ++c)
        if (HasChinese(sheet.text(0, c)))
            leftovers << QStringLiteral("category workbook: ") + sheet.text(0, c);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join('\n').toStdString();
}

// "帮助说明" (F1) shows the shipped page of the operator's language in a
// window of the program, without a browser; its link to the other language's
// page is followed inside it.
TEST_P(ShownTextsRoadTest, HelpShowsInAWindowOfItsOwn) {
    // One run for each language: the heading its own page must contain, and the heading of the
    // page reached through the link. Language 0 starts on the Chinese page and must end on the
    // English one, language 1 the other way round.
    struct Case {
        int language;
        const char* heading;
        const char* other;
    } cases[] = {{0, "帮助说明", "Help"}, {1, "Help", "帮助说明"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QString shown, followed;
        // Stays false if the help window does not appear, so the expectation after the run fails
        // in that case too.
        bool inProgram = false;
        const QVector<Step> steps = {
            [&](TfrmMain& main) -> bool {
                main.resize(1200, 760);
                EXPECT_EQ(main.menuItem(QStringLiteral("NHelpDocunment"))->shortcut(),
                          QKeySequence(Qt::Key_F1));
                // The key, as the operator presses it.
                main.activateWindow();
                // Qt triggers a window's shortcut only while that window is active, which is why
                // the main window is activated before the key is sent.
                Later(&main, [&main] { QTest::keyClick(&main, Qt::Key_F1); });
                return true;
            },
            [&](TfrmMain& main) -> bool {
                auto* help = VisibleTopLevel<THelpWindow>();
                // After more than 100 looks the step passes without a window. The texts stay empty
                // and the expectations after the run report it.
                if (!help) return ++waited > 100;
                inProgram = help->parentWidget() == &main;
                shown = help->txtHelp->toPlainText();
                SaveShot(help, QStringLiteral("shown-texts-help-%1").arg(c.language));
                // The link at the top leads to the other language's page.
                help->txtHelp->setSource(QUrl(c.language ? QStringLiteral("tessaly-help-zh.html")
                                                         : QStringLiteral("tessaly-help-en.html")));
                followed = help->txtHelp->toPlainText();
                return true; // the window stays open; the program's end closes it
            },
        };
        // Both languages run within one fixture, so the count left by the first run must not
        // shorten the second one's wait.
        waited = 0;
        const int rc = runSteps(c.language, steps);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(inProgram);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.heading))) << shown.left(200).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("ConfigServer.ini")));
        EXPECT_TRUE(followed.contains(QString::fromUtf8(c.other))) << followed.left(200).toStdString();
        // Only the exit question was asked: the help said nothing of a missing page.
        EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    }
}

// The desktop, in both languages: every figure of the business summary can be
// read (its column as wide as its text, or the list scrolls to it), money has
// two places, and the turnover chart of an account without sales draws its
// scale whole at every size of the main window, no label cut to "...".
TEST_P(ShownTextsRoadTest, TheDesktopSummaryShowsEveryFigureWithItsPlaces) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        QStringList faults;
        int lines = 0;
        bool queried = false;
        QString retailTotal;
        const QVector<Step> steps = {
            [&](TfrmMain& main) -> bool {
                QWidget* dock = nullptr;
                // The desktop is looked for among all sub-windows, not just the active one, and is
                // brought to the front once found.
                for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                    if (sub->widget()->objectName() == QLatin1String("frmMainDock")) dock = sub->widget();
                if (!dock) return false;
                main.resize(1200, 760);
                if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(dock->parentWidget()))
                    main.mdiArea()->setActiveSubWindow(sub);
                QApplication::processEvents();
                auto* summary = dock->findChild<QTreeWidget*>(QStringLiteral("cxListView5"));
                // The summary may still be empty while it is being filled, both at the start and
                // after the query. When the wait runs out the step passes with lines at 0, and the
                // check for at least 5 lines fails.
                if (!summary || summary->topLevelItemCount() == 0) return ++waited > 200;
                // A till's sale of today with wide figures, then the block's "查询".
                if (!queried) {
                    // A sale left by the run in the other language is used again, since the
                    // expected total is that of a single sale. Its payments add up to the amount:
                    // 1000000 + 200000.5 + 34567.3 + 0 = 1234567.8. The one decimal place is
                    // deliberate input for the check on two places.
                    if (!MainConnection().exists(
                            QStringLiteral("SELECT 1 FROM QTSaleOrder WHERE OrderNo='DESK-1'")))
                        MainConnection().exec(
                            QStringLiteral(
                                "INSERT INTO QTSaleOrder(OrderNo, OrderDate, RealAmount, CashAmount, "
                                "CardAmount, BankCardAmount, Card1Amount) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("DESK-1"),
                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(" 12:00:00"),
                             QStringLiteral("1234567.8"), QStringLiteral("1000000"),
                             QStringLiteral("200000.5"), QStringLiteral("34567.3"), QStringLiteral("0")});
                    if (auto* query = dock->findChild<QPushButton*>(QStringLiteral("cxButton5")))
                        query->click();
                    // The sale is entered and the query clicked only once. Returning false leaves
                    // the reading of the figures to a later tick.
                    queried = true;
                    return false;
                }
                auto* chart = dock->findChild<QChartView*>(QStringLiteral("dbChartLine"));
                if (!chart) {
                    ADD_FAILURE() << "no turnover chart";
                    return true;
                }
                const QFontMetrics fm(summary->font());
                // The sizes go from wide to narrow, because a label or column that fits at 1200
                // may be cut at 640.
                for (const QSize size :
                     {QSize(1200, 760), QSize(1024, 700), QSize(800, 600), QSize(640, 480)}) {
                    main.resize(size);
                    QApplication::processEvents();
                    // A text such as " at 1200x760: " that goes into each finding. Within this
                    // loop the name hides the fixture's step index.
                    const QString at = QStringLiteral(" at %1x%2: ").arg(size.width()).arg(size.height());
                    SaveShot(&main,
                             QStringLiteral("shown-texts-desktop-%1-%2").arg(language).arg(size.width()));
                    // The chart's scale, read as drawn.
                    for (QGraphicsItem* item : chart->scene()->items())
                        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
                            if (t->toPlainText().contains(QChar(0x2026)) ||
                                t->toPlainText().contains(QLatin1String("...")))
                                faults << QStringLiteral("chart label") + at + t->toPlainText();
                    // The figures: each as wide as its column shows it, and the
                    // list scrolls to a column that runs past its edge.
                    const int room = summary->viewport()->width();
                    // The right edge of the value column in pixels: where it starts plus how wide
                    // it is.
                    const int needed =
                        summary->header()->sectionPosition(1) + summary->header()->sectionSize(1);
                    // A column past the edge is accepted if the scroll bar covers the overhang.
                    // With needed at 300 and room at 250, its maximum must be at least 50.
                    const bool reachable =
                        needed <= room || summary->horizontalScrollBar()->maximum() >= needed - room;
                    for (int i = 0; i < summary->topLevelItemCount(); ++i) {
                        QTreeWidgetItem* row = summary->topLevelItem(i);
                        const QString label = row->text(0), value = row->text(1);
                        // The column must be at least as wide as the text drawn in the list's
                        // font, or the figure would be cut.
                        if (summary->header()->sectionSize(1) < fm.horizontalAdvance(value))
                            faults << QStringLiteral("cut") + at + label + QStringLiteral(" ") + value;
                        if (!reachable)
                            faults << QStringLiteral("out of reach") + at + label + QStringLiteral(" ") +
                                          value;
                    }
                }
                main.resize(1200, 760);
                QApplication::processEvents();
                // The values are read once, outside the loop over the sizes, so lines counts the
                // rows and not the rows times four.
                for (int i = 0; i < summary->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* row = summary->topLevelItem(i);
                    ++lines;
                    const QString label = row->text(0), value = row->text(1);
                    // A row counts as money by its label in either language; other rows, such as
                    // plain counts, need no decimal places.
                    const bool money = label.contains(QStringLiteral("金额")) ||
                                       label.contains(QLatin1String("amount"), Qt::CaseInsensitive);
                    // The whole value must be digits, a point and exactly two digits, with an
                    // optional minus. "1234567.80" and "-5.00" pass; "1234567.8" and "1,234.50" do
                    // not.
                    if (money &&
                        !QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(value).hasMatch())
                        faults << QStringLiteral("places: ") + label + QStringLiteral(" ") + value;
                    if (label.contains(QStringLiteral("零售总金额")) ||
                        label.contains(QLatin1String("Total Retail Amount")))
                        retailTotal = value;
                }
                return true;
            },
        };
        waited = 0;
        const int rc = runSteps(language, steps);
        EXPECT_EQ(rc, 0);
        EXPECT_GE(lines, 5);
        // The stored 1234567.8 must come back with its second place added. An empty text here
        // means the row was not found.
        EXPECT_EQ(retailTotal, QStringLiteral("1234567.80"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

// With many windows open as tabs, the strip ends where its "拆分窗体" button
// begins, in either language: no tab, no tab's close button, lies under it.
TEST_P(ShownTextsRoadTest, TheLastTabIsNotUnderTheSplitButton) {
    const QStringList items = {"NJBSupplier", "NJBClient", "NJBGoods",    "NJBStore",  "Color1",
                               "Size1",       "NJBBrand",  "NJBEmployee", "NJBExpense"};
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        QStringList faults;
        int opened = 0;
        QVector<Step> steps;
        // The item is copied into the step because the loop variable is gone when the step runs,
        // while the counter is shared by reference.
        for (const QString& item : items)
            steps << [item, &opened](TfrmMain& main) -> bool {
                main.resize(1200, 760);
                const int before = main.mdiArea()->subWindowList().size();
                main.runMenuItem(item);
                QApplication::processEvents();
                // Adds 1 if the number of sub-windows grew and 0 otherwise, so an item that opens
                // no new tab is not counted.
                opened += main.mdiArea()->subWindowList().size() > before;
                return true;
            };
        steps << [&](TfrmMain& main) -> bool {
            // The first nine calls only wait, which gives the tab strip time to settle after the
            // last window has opened.
            if (++waited < 10) return false;
            QTabBar* tabs = main.mdiArea()->findChild<QTabBar*>();
            auto* split = main.findChild<QToolButton*>(QStringLiteral("dxTabbedMDIManager1Split"));
            if (!tabs || !split) {
                ADD_FAILURE() << "no tab strip";
                return true;
            }
            // Selecting the last tab makes the strip scroll to it, so its rectangle is the one the
            // operator sees beside the button.
            tabs->setCurrentIndex(tabs->count() - 1);
            QApplication::processEvents();
            SaveShot(&main, QStringLiteral("shown-texts-many-tabs-%1").arg(language));
            // The button, the strip and the tab each have their own coordinates. All are mapped to
            // the work area before they are compared; mapTo requires the work area to be an
            // ancestor of the mapped widget.
            const QRect button(split->mapTo(main.mdiArea(), QPoint(0, 0)), split->size());
            const QRect strip(tabs->mapTo(main.mdiArea(), QPoint(0, 0)), tabs->size());
            if (strip.intersects(button)) faults << QStringLiteral("the strip runs under the button");
            const int last = tabs->count() - 1;
            const QRect tab(tabs->mapTo(main.mdiArea(), tabs->tabRect(last).topLeft()),
                            tabs->tabRect(last).size());
            if (tab.intersects(button)) faults << QStringLiteral("the last tab lies under the button");
            // Which side carries the close button depends on the style, so both are asked. A side
            // without a button gives null and is skipped.
            for (QWidget* close :
                 {tabs->tabButton(last, QTabBar::RightSide), tabs->tabButton(last, QTabBar::LeftSide)})
                if (close && close->isVisible() &&
                    QRect(close->mapTo(main.mdiArea(), QPoint(0, 0)), close->size()).intersects(button))
                    faults << QStringLiteral("the last tab's close button lies under the button");
            return true;
        };
        waited = 0;
        const int rc = runSteps(language, steps);
        EXPECT_EQ(rc, 0);
        // Up to two of the nine items may open no tab of their own; seven are enough to fill the
        // strip.
        EXPECT_GE(opened, 7);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

// The client-relations menu is hidden in the main menu as shipped, but the
// navigator's group "客户关系管理" lists its windows and opens them: a double
// click on "客户进程" opens "客户进程管理".
TEST_P(ShownTextsRoadTest, TheNavigatorOpensTheClientRelationsWindows) {
    QStringList nodes;
    bool menuHidden = false;
    QString title;
    QPointer<QWidget> process;
    const QVector<Step> steps = {
        [&](TfrmMain& main) -> bool {
            auto* guide = main.findChild<TfrmGuidForm*>();
            if (!guide) return false;
            main.resize(1200, 760);
            // Read before the navigator is used, to show that its group works although the main
            // menu hides the same entries.
            menuHidden = !main.menuItem(QStringLiteral("NKH"))->isVisible();
            if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(guide->parentWidget()))
                main.mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
            SaveShot(&main, QStringLiteral("shown-texts-navigator-zh"));
            TNavBar::Group* group = guide->ZCDHMain->group(QStringLiteral("bgKH"));
            if (!group) {
                ADD_FAILURE() << "no client-relations group";
                return true;
            }
            // The group is opened by a click on its header, as an operator would do it, and its
            // tree is read only afterwards.
            QTest::mouseClick(group->header, Qt::LeftButton);
            QApplication::processEvents();
            nodes = NodeTexts(group->tree);
            SaveShot(&main, QStringLiteral("shown-texts-navigator-crm"));
            QTreeWidgetItem* manage = nullptr;
            // The node is found by its internal name, not by its caption, so the search does not
            // depend on the wording.
            for (QTreeWidgetItemIterator it(group->tree); *it; ++it)
                if (TreeNodeName(*it) == QLatin1String("NKHManage")) manage = *it;
            // Without the node no click is sent. The step passes, and the next one waits in vain
            // for the window and records the failure.
            if (!manage) return true;
            // Making the node current scrolls it into view, so that the rectangle taken below lies
            // within the visible part of the tree.
            group->tree->setCurrentItem(manage);
            // Item rectangles are given in the viewport's coordinates, and the viewport is also
            // the widget that receives the tree's mouse events.
            QWidget* view = group->tree->viewport();
            const QPoint at = group->tree->visualItemRect(manage).center();
            // A real double click begins with a single one, so both are sent. The view and the
            // point are captured by value because these locals are gone when the call runs.
            Later(view, [view, at] {
                QTest::mouseClick(view, Qt::LeftButton, {}, at);
                QTest::mouseDClick(view, Qt::LeftButton, {}, at);
            });
            waited = 0;
            return true;
        },
        [&](TfrmMain& main) -> bool {
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (sub->widget()->objectName() == QLatin1String("frmClientManage")) process = sub->widget();
            if (!process) {
                // At the 201st look the failure is recorded and the step ends, so it is reported
                // once. The boxes are named because a message may explain why no window came.
                if (++waited > 200) ADD_FAILURE() << "no window; boxes: " << boxes.join(" / ").toStdString();
                return waited > 200;
            }
            title = process->windowTitle();
            QApplication::processEvents();
            SaveShot(&main, QStringLiteral("shown-texts-client-process"));
            CloseShown(main, process);
            return true;
        },
    };
    const int rc = runSteps(0, steps);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(menuHidden);
    // The list's contains compares whole entries, so each caption must match a node exactly, not
    // just be part of a longer one.
    for (const char* node : {"客户进程", "共享客户资料", "转移客户资料", "客户基础数据", "客户关系分析"})
        EXPECT_TRUE(nodes.contains(QString::fromUtf8(node)))
            << node << " in " << nodes.join(", ").toStdString();
    EXPECT_EQ(title, QStringLiteral("客户进程管理"));
}

// The goods picker ("选商品" of "条码打印") shows a row's prices alike, as
// money with two places, in either language: the sale price, an averaged cost
// price with six places stored and a purchase price of nothing; its choice of
// search ("按编号查询", "按名称查询") reads whole.
TEST_P(ShownTextsRoadTest, TheGoodsPickerShowsEveryPriceAsMoney) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        QMap<QString, QString> shown;
        QStringList cut;
        waited = 0;
        const QVector<Step> steps = {
            [&](TfrmMain& main) -> bool {
                main.resize(1200, 760);
                // The prices are written before the picker is opened. They cover a whole number, a
                // value with six places and zero, which must read "59.00", "25.42" and "0.00".
                MainConnection().exec(
                    QStringLiteral(
                        "UPDATE JBGoods SET SRefPrice=?, CostPrice=?, BRefPrice=? WHERE BarCode=?"),
                    {QStringLiteral("59"), QStringLiteral("25.421053"), QStringLiteral("0"),
                     QStringLiteral("6920000000011")});
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("PrintBarCode1")); });
                return true;
            },
            [&](TfrmMain&) -> bool {
                auto* labels = VisibleTopLevel<TfrmPrintBarcode>();
                if (!labels) return ++waited > 200;
                labels->edtGoods->clear();
                Later(labels, [labels] { labels->btSelectGoods->click(); });
                // The wait for the labels window may have used up looks; the picker gets its own
                // 200.
                waited = 0;
                return true;
            },
            [&](TfrmMain&) -> bool {
                auto* picker = VisibleTopLevel<TfrmSelectGoods>();
                if (!picker) return ++waited > 200;
                QApplication::processEvents();
                DataGrid* grid = picker->dbgSelect;
                const int barcode = picker->dtsSelect->fieldIndex(QStringLiteral("BarCode"));
                // The row is found in the data set by its bar code, and the same row number is
                // then used for the grid. This holds as long as the grid shows the rows in the
                // data set's order.
                for (int row = 0; row < picker->dtsSelect->rowCount(); ++row)
                    if (picker->dtsSelect->valueAt(row, barcode).toString() == QLatin1String("6920000000011"))
                        for (const char* field : {"SRefPrice", "CostPrice", "BRefPrice"}) {
                            const int column = grid->columnOfField(QLatin1String(field));
                            // A price without a column is left out of the map. Its lookup then
                            // gives an empty text, and the expectation fails.
                            if (column >= 0) shown[QLatin1String(field)] = grid->cellText(row, column);
                        }
                // Its search choice shows each item whole.
                QComboBox* how = picker->suicmbSelectType;
                QStyleOptionComboBox option;
                option.initFrom(how);
                // The edit field's rectangle leaves out the frame and the arrow, so it is the
                // width that remains for the text itself.
                const QRect field = how->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                 QStyle::SC_ComboBoxEditField, how);
                for (int i = 0; i < how->count(); ++i)
                    if (field.width() < how->fontMetrics().horizontalAdvance(how->itemText(i)))
                        cut << how->itemText(i);
                SaveShot(picker, QStringLiteral("shown-texts-goods-picker-%1").arg(language));
                Later(picker, [picker] { picker->reject(); });
                return true;
            },
            [&](TfrmMain&) -> bool {
                // The labels window is left alone until the picker is gone, because the picker was
                // opened from it and has to close first.
                if (VisibleTopLevel<TfrmSelectGoods>()) return false;
                if (auto* labels = VisibleTopLevel<TfrmPrintBarcode>())
                    Later(labels, [labels] { labels->btQuit->click(); });
                return true;
            },
            [&](TfrmMain&) -> bool { return !VisibleTopLevel<TfrmPrintBarcode>(); },
        };
        const int rc = runSteps(language, steps);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(shown.value(QStringLiteral("SRefPrice")), QStringLiteral("59.00"));
        EXPECT_EQ(shown.value(QStringLiteral("CostPrice")), QStringLiteral("25.42"));
        EXPECT_EQ(shown.value(QStringLiteral("BRefPrice")), QStringLiteral("0.00"));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    }
}

// Logged in English, the editor that "新增" of every list the main menu opens
// shows its title, its pages (shown or not), labels, buttons, drop-down items
// and menu items in English.
TEST_P(ShownTextsRoadTest, EveryListsEditorShowsItsTextsInEnglish) {
    // Two lists kept in step: the form at an index belongs to the menu item at the same index.
    QStringList items, forms;
    for (const MenuItemDef& d : MainMenuItems()) {
        // Kept are items with a name and a form that open as a single or as a new window. A form
        // reached from several items is taken once, whatever the case of its name.
        if (d.name.isEmpty() || d.form.isEmpty() ||
            (d.launch != LaunchPattern::SingleInstance && d.launch != LaunchPattern::NewEachTime) ||
            forms.contains(d.form, Qt::CaseInsensitive) || d.form.startsWith(QLatin1String("frmQry")))
            continue; // a report ("frmQry…") adds nothing
        items << d.name;
        forms << d.form;
    }
    QStringList leftovers, looked;
    int index = 0;
    QPointer<QWidget> window, editor;
    // The top-level windows visible just before "新增" is triggered. The editor is whatever appears
    // in addition to them, so its name need not be known.
    QSet<QWidget*> before;
    // Each form goes from Open through Add and Look to Close, one phase per tick at most. Add
    // skips to Close when the window has no usable "新增", and goes back to Open with the next form
    // when no window appears.
    enum { Open, Add, Look, Close } phase = Open;
    const int rc = RunLoggedIn(1, boxes, [&](TfrmMain& main) -> bool {
        switch (phase) {
        case Open:
            if (index >= items.size()) return true;
            main.resize(1200, 760);
            waited = 0;
            Later(&main, [&main, item = items[index]] { main.runMenuItem(item); });
            phase = Add;
            return false;
        case Add: {
            window = Shown(main, forms[index]);
            if (!window) {
                // An item that shows no window within 40 looks is passed over without a failure.
                // The check at the end that certain editors were seen keeps this from hiding a run
                // that opened nothing.
                if (++waited < 40) return false;
                ++index;
                phase = Open;
                return false;
            }
            auto* list = qobject_cast<TfrmRootBaseInfo*>(window.data());
            // The cast is null for windows that are not lists. A list whose "新增" is disabled or
            // hidden has no editor to look at and is closed straight away.
            if (!list || !list->bAdd->isEnabled() || !list->bAdd->isVisible()) {
                phase = Close;
                return false;
            }
            // The set is filled before the action is triggered; taken later it could already
            // contain the editor, which would then not be recognised as new.
            before.clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) before.insert(w);
            waited = 0;
            Later(list, [list] { list->bAdd->trigger(); });
            phase = Look;
            return false;
        }
        case Look: {
            editor = nullptr;
            // Message boxes are left out, as a question or warning from the list is not its
            // editor.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && !qobject_cast<QMessageBox*>(w)) editor = w;
            if (!editor) {
                // No editor within 40 looks is not a failure here; the list is closed and the next
                // form follows.
                if (++waited < 40) return false;
                phase = Close;
                return false;
            }
            QApplication::processEvents();
            looked << editor->objectName();
            for (const QString& text : ChineseCaptions(editor, true) + ChineseChoices(editor))
                leftovers << forms[index] + QStringLiteral(" / ") + editor->objectName() +
                                 QStringLiteral(": ") + text;
            phase = Close;
            return false;
        }
        case Close: {
            bool open = false;
            // Whatever else is still open is asked to close first, and the phase repeats until
            // nothing is left. The list stays for last because it opened these windows. Message
            // boxes are not touched.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != window && w != &main && w->isVisible() && !qobject_cast<QMessageBox*>(w)) {
                    Later(w, [d = QPointer<QWidget>(w)] {
                        if (auto* dialog = qobject_cast<QDialog*>(d.data()))
                            dialog->reject();
                        else if (d)
                            d->close();
                    });
                    open = true;
                }
            if (open) return false;
            if (window) {
                CloseShown(main, window);
                // The pointer turns null if closing deletes the window. If it is still visible,
                // the same phase tries again on the next tick, so the next form starts without it.
                if (window && window->isVisible()) return false;
            }
            ++index;
            phase = Open;
            return false;
        }
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    // An index short of the end tells which form the run stopped at. value() gives an empty text
    // for an index past the end, so the message can be built in either case.
    EXPECT_EQ(index, items.size()) << "stopped at " << forms.value(index).toStdString() << " in phase "
                                   << phase;
    // These two editors must be among those looked at; otherwise a run in which no editor opened
    // would find no Chinese text and pass.
    for (const char* form : {"frmClientEdit", "frmSGroupEdit"})
        EXPECT_TRUE(looked.contains(QString::fromLatin1(form), Qt::CaseInsensitive))
            << form << " among " << looked.join(", ").toStdString();
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.size() << " texts:\n" << leftovers.join('\n').toStdString();
}
