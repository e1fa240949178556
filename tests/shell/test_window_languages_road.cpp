// The back office's windows in each language on the operator's road:
// RunTessaly from an empty data folder, the administrator logged in, once in
// Chinese and once in English. The main window's status bar and tab strip,
// the goods editor, the colour list, the store list, the purchase receipt and
// its bill picker show no text of the other language, and no grid title is
// cut by its column. Logged in English, every window the main menu opens, and
// every document window's bill picker, shows its own texts in English.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/WindowTexts.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/documents/RootOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/Root.h"
#include "core/ui/RootBaseInfo.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QApplication>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// A window that runs its own loop until it is answered (message boxes aside:
// the driver answers those).
bool IsDialog(QWidget* w) {
    return (qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w)) || qobject_cast<TfrmRootDialog*>(w);
}
void Reject(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else if (auto* r = qobject_cast<TfrmRootDialog*>(w))
        r->reject();
}

QWidget* ActiveForm(TfrmMain& main, const char* formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    QWidget* w = sub ? sub->widget() : nullptr;
    return w && w->objectName() == QLatin1String(formName) && w->isVisible() ? w : nullptr;
}

class WindowLanguagesRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(WindowLanguagesRoadTest);

} // namespace

TEST_P(WindowLanguagesRoadTest, NamedWindowsShowNoTextOfTheOtherLanguage) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // What is left of the other language, and titles cut, as "window: text".
        QStringList leftovers, cut;
        const auto look = [&](const QString& where, QWidget* w) {
            const QStringList found = language ? ChineseCaptions(w, true) : EnglishCaptions(w);
            for (const QString& f : found)
                leftovers << where + QStringLiteral(": ") + f;
            for (const QString& c : CutGridTitles(w))
                cut << where + QStringLiteral(": ") + c;
        };
        const auto other = [&](const QString& text) {
            return language ? HasChinese(text) : !HasChinese(text);
        };
        enum {
            MainWindow,
            OpenGoods,
            OpenEditor,
            Editor,
            OpenColours,
            Colours,
            OpenStores,
            Stores,
            OpenReceipt,
            Receipt,
            Picker,
            Done
        } step = MainWindow;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            switch (step) {
            case MainWindow: {
                main.resize(1200, 760);
                // The panels' names (their values are data) and the version whole.
                const QStringList status = main.statusTexts();
                for (int i = 0; i < status.size(); ++i) {
                    const QString name = status[i].section(QRegularExpression(QStringLiteral("[:：]")), 0, 0);
                    if (other(name)) leftovers << QStringLiteral("status bar: ") + status[i];
                }
                if (status.size() == 4 && language == 1 && HasChinese(status[3]))
                    leftovers << QStringLiteral("status bar: ") + status[3];
                if (auto* split = main.findChild<QToolButton*>("dxTabbedMDIManager1Split"))
                    if (other(split->text())) leftovers << QStringLiteral("tab strip: ") + split->text();
                step = OpenGoods;
                return false;
            }
            case OpenGoods:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBGoods")));
                step = OpenEditor;
                return false;
            case OpenEditor: {
                auto* list = qobject_cast<TfrmRootBaseInfo*>(ActiveForm(main, "frmGoodsInfo"));
                if (!list) return false;
                Later(list, [list] { list->bAdd->trigger(); });
                step = Editor;
                return false;
            }
            case Editor: {
                auto* editor = VisibleTopLevel<TfrmGoodsEdit>();
                if (!editor) return false;
                QStringList tabs;
                for (int i = 0; i < editor->pgcPages->count(); ++i)
                    if (editor->pgcPages->isTabVisible(i) && other(editor->pgcPages->tabText(i)))
                        leftovers << QStringLiteral("goods editor: ") + editor->pgcPages->tabText(i);
                SaveShot(editor, QStringLiteral("languages-goods-editor-%1").arg(lang));
                Later(editor, [editor] { editor->close(); });
                step = OpenColours;
                return false;
            }
            case OpenColours:
                if (VisibleTopLevel<TfrmGoodsEdit>()) return false;
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("Color1")));
                step = Colours;
                return false;
            case Colours: {
                auto* list = qobject_cast<TfrmRootBaseInfo*>(ActiveForm(main, "frmColorInfo"));
                if (!list) return false;
                DataGrid* grid = list->dbgBaseInfo;
                const int nameColumn = grid->columnOfField(QStringLiteral("ColorName"));
                EXPECT_GE(nameColumn, 0);
                // The colour of goods without colours, in the operator's language.
                for (int row = 0; nameColumn >= 0 && row < grid->model()->rowCount(); ++row) {
                    const QString shown = grid->cellText(row, nameColumn);
                    if (list->dtsBaseData->valueAt(row, "ColorNo").toString() == "001" && other(shown))
                        leftovers << QStringLiteral("colour list: ") + shown;
                }
                look(QStringLiteral("colour list"), list);
                step = OpenStores;
                return false;
            }
            case OpenStores:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBStore")));
                step = Stores;
                return false;
            case Stores: {
                QWidget* list = ActiveForm(main, "frmStoreInfo");
                if (!list) return false;
                QApplication::processEvents();
                look(QStringLiteral("store list"), list);
                SaveShot(&main, QStringLiteral("languages-stores-%1").arg(lang));
                step = OpenReceipt;
                return false;
            }
            case OpenReceipt:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKBuyOrder")));
                step = Receipt;
                return false;
            case Receipt: {
                QWidget* receipt = ActiveForm(main, "frmCKJHOrder");
                if (!receipt) return false;
                QApplication::processEvents();
                for (const QString& c : CutGridTitles(receipt))
                    cut << QStringLiteral("receipt: ") + c;
                SaveShot(&main, QStringLiteral("languages-receipt-%1").arg(lang));
                auto* query = receipt->findChild<QToolButton*>("suitbQuery");
                EXPECT_TRUE(query);
                if (!query) return true;
                Later(query, [query] { query->click(); });
                step = Picker;
                return false;
            }
            case Picker: {
                auto* picker = VisibleTopLevel<TfrmRootSelectOrder>();
                if (!picker) return false;
                QApplication::processEvents();
                for (const QString& c : CutGridTitles(picker))
                    cut << QStringLiteral("bill picker: ") + c;
                SaveShot(picker, QStringLiteral("languages-picker-%1").arg(lang));
                Later(picker, [picker] { picker->reject(); });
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
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(" / ").toStdString();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" / ").toStdString();
    }
}

// "切换操作员" to the other language: the administrator logs in in Chinese,
// switches the operator choosing English in the log-in page, and the main
// window follows at once: its status bar and the tab strip's "拆分窗体" in
// English, the desktop and the guide each filling the work area as tabs, not
// the one lying over the other.
TEST_P(WindowLanguagesRoadTest, SwitchingTheOperatorToEnglishTurnsTheMainWindowToEnglish) {
    enum { FirstLogIn, Switch, SecondLogIn, Settle, Look, Closing, Finished } phase = FirstLogIn;
    int ticks = 0, settled = 0;
    QStringList status, subWindowsAfter;
    QString split, activeAfter;
    bool tabbed = false;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end at phase " << phase << "; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) return;
        TfrmMain* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TfrmMain*>(w)) main = m;
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (w->page() == TfrmUseAccount::tbsLogin) w->suiComboBox1->setCurrentIndex(phase == FirstLogIn ? 0 : 1);
            if (phase == SecondLogIn) phase = Settle;
            DriveLoginWizard();
            return;
        }
        if (!main) return;
        switch (phase) {
        case FirstLogIn:
            if (!main->isVisible() || main->mdiArea()->subWindowList().size() < 2) return;
            main->resize(1200, 760);
            SaveShot(main, QStringLiteral("switch-operator-before"));
            phase = Switch;
            return;
        case Switch:
            QTimer::singleShot(0, main, [main] { main->runMenuItem(QStringLiteral("NXTChangeUeser")); });
            phase = SecondLogIn;
            return;
        case SecondLogIn:
            return;
        case Settle:
            if (++settled < 10) return;
            phase = Look;
            return;
        case Look: {
            status = main->statusTexts();
            if (auto* b = main->findChild<QToolButton*>(QStringLiteral("dxTabbedMDIManager1Split"))) split = b->text();
            for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
                subWindowsAfter << sub->widget()->objectName() +
                                       (sub->isMaximized() ? QStringLiteral(" maximized") : QString());
            if (QMdiSubWindow* a = main->mdiArea()->activeSubWindow()) activeAfter = a->widget()->objectName();
            tabbed = main->mdiArea()->viewMode() == QMdiArea::TabbedView;
            SaveShot(main, QStringLiteral("switch-operator-after"));
            phase = Closing;
            QTimer::singleShot(0, main, [main] { main->close(); });
            return;
        }
        case Closing:
            if (main->isVisible()) return;
            phase = Finished;
            driver.stop();
            QApplication::quit();
            return;
        case Finished:
            return;
        }
    });
    driver.start();
    const int rc = RunTessaly();
    driver.stop();
    EXPECT_EQ(rc, 0);
    ASSERT_GE(phase, Closing); // the program ends with its main window
    // The panels' names (their values are data) and the version whole.
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    ASSERT_EQ(status.size(), 4);
    for (const QString& text : status)
        EXPECT_FALSE(text.section(QRegularExpression(QStringLiteral("[:：]")), 0, 0).contains(han)) << text.toStdString();
    EXPECT_FALSE(status[3].contains(han)) << status[3].toStdString();
    EXPECT_EQ(split, QStringLiteral("Split Windows"));
    // In the tab strip every window fills the work area: the desktop does not lie over the guide.
    EXPECT_TRUE(tabbed);
    EXPECT_TRUE(subWindowsAfter.contains(QStringLiteral("frmMainDock maximized")))
        << subWindowsAfter.join(", ").toStdString();
    EXPECT_TRUE(subWindowsAfter.contains(QStringLiteral("frmGuidForm")) ||
                subWindowsAfter.contains(QStringLiteral("frmGuidForm maximized")))
        << subWindowsAfter.join(", ").toStdString();
    EXPECT_EQ(activeAfter, QStringLiteral("frmMainDock"));
}

// Logged in English, every window the main menu opens shows its title, labels,
// buttons, tabs, grid titles and footers, the items of its own drop-down lists
// and its menu items in English; a document window's bill picker ("查询单")
// too. Each window is opened from its menu item, looked at and closed again,
// one after the other in one run of the program.
TEST_P(WindowLanguagesRoadTest, EveryRegisteredWindowShowsItsCaptionsInEnglish) {
    // The menu items that open a window, each window once.
    QStringList items, forms;
    for (const MenuItemDef& d : MainMenuItems()) {
        if (d.name.isEmpty() || d.form.isEmpty() || d.launch == LaunchPattern::None ||
            d.launch == LaunchPattern::OwnCode || forms.contains(d.form, Qt::CaseInsensitive))
            continue;
        items << d.name;
        forms << d.form;
    }
    // The window of a form: the active tab of the work area, or a window of its own.
    const auto shown = [](TfrmMain& main, const QString& form) -> QWidget* {
        if (QMdiSubWindow* sub = main.mdiArea()->activeSubWindow())
            if (sub->widget() && sub->widget()->objectName().compare(form, Qt::CaseInsensitive) == 0 &&
                sub->widget()->isVisible())
                return sub->widget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() && w->objectName().compare(form, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    };
    // What windows show that is data, not their own text: the account's name,
    // the stores a colour-size pivot spreads across its columns, and the kinds
    // of dictionary statement the statement editor files them under (stored as
    // they stand).
    const auto isData = [](const QString& form, const QString& text) {
        return text.startsWith(QLatin1String("lblAccountNAme=")) ||
               (form == QLatin1String("frmQryCKSalesHP") && text.startsWith(QLatin1String("dbgReport="))) ||
               (form == QLatin1String("frmSQLMade") && text.startsWith(QLatin1String("cmbType[")));
    };
    QStringList leftovers, looked, unopened;
    int at = 0, waited = 0;
    QPointer<QWidget> window, picker;
    enum { Open, Look, Pick, LookPicker, Close } phase = Open;
    const int rc = RunLoggedIn(1, boxes, [&](TfrmMain& main) -> bool {
        switch (phase) {
        case Open:
            if (at >= items.size()) return true;
            main.resize(1200, 760);
            waited = 0;
            Later(&main, [&main, item = items[at]] { main.runMenuItem(item); });
            phase = Look;
            return false;
        case Look: {
            window = shown(main, forms[at]);
            if (!window) {
                if (++waited < 40) return false;
                unopened << forms[at];
                ++at;
                phase = Open;
                return false;
            }
            QApplication::processEvents();
            looked << forms[at];
            for (const QString& text : ChineseCaptions(window, true) + ChineseChoices(window))
                if (!isData(forms[at], text)) leftovers << forms[at] + QStringLiteral(": ") + text;
            auto* bill = qobject_cast<TfrmRootOrder*>(window.data());
            auto* query = bill ? bill->findChild<QToolButton*>(QStringLiteral("suitbQuery")) : nullptr;
            if (query && query->isVisible() && query->isEnabled()) {
                waited = 0;
                Later(query, [query] { query->click(); });
                phase = Pick;
                return false;
            }
            phase = Close;
            return false;
        }
        case Pick:
            picker = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != window && w->isVisible() && IsDialog(w)) picker = w;
            if (!picker) {
                if (++waited < 40) return false;
                phase = Close;
                return false;
            }
            phase = LookPicker;
            return false;
        case LookPicker:
            QApplication::processEvents();
            looked << picker->objectName();
            for (const QString& text : ChineseCaptions(picker, true) + ChineseChoices(picker))
                leftovers << forms[at] + QStringLiteral(" / ") + picker->objectName() + QStringLiteral(": ") +
                                 text;
            Later(picker, [p = picker] { Reject(p); });
            phase = Close;
            return false;
        case Close: {
            // Whatever the window opened goes first.
            bool open = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != window && w->isVisible() && IsDialog(w)) {
                    Later(w, [d = QPointer<QWidget>(w)] { Reject(d); });
                    open = true;
                }
            if (open) return false;
            if (window) {
                if (QMdiSubWindow* sub = main.mdiArea()->activeSubWindow(); sub && sub->widget() == window)
                    sub->close();
                else if (IsDialog(window))
                    Reject(window);
                else
                    window->close();
                if (window && window->isVisible()) return false;
            }
            ++at;
            phase = Open;
            return false;
        }
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(at, items.size()) << "stopped at " << forms.value(at).toStdString() << " in phase " << phase;
    for (const char* form : {"frmCGroupInfo", "frmSGroup", "frmSelectSCMPlan"})
        EXPECT_TRUE(looked.contains(QString::fromLatin1(form), Qt::CaseInsensitive)) << form;
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.size() << " texts:\n" << leftovers.join('\n').toStdString();
    // Every window the menu offers opens; the hidden "结算方式" item shows no window of its form name.
    EXPECT_TRUE(unopened.isEmpty() || unopened == QStringList{QStringLiteral("frmBalanceType")})
        << unopened.join(", ").toStdString();
}
