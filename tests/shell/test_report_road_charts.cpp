// A client chart as the program opens it: RunTessaly from an empty data
// folder, the log-in in Chinese and then in English, and "客户等级分析" run by
// its name from the client-relations menu, which stays hidden. The chart
// shows the clients of the account, and a second run of the item brings the
// same window to the front.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootQryChart.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Moves the log-in wizard one page on, logging in with the language.
bool LogInWith(int language) {
    // True means the wizard was on screen and this tick was spent on it; the caller goes on to the
    // main window only after false.
    TfrmUseAccount* w = VisibleWizard();
    if (!w) return false;
    if (w->page() == TfrmUseAccount::tbsSelectAccount) {
        w->findChild<QPushButton*>("suibtNext")->click();
    } else if (w->page() == TfrmUseAccount::tbsLogin) {
        w->suidbPassWord->setText(QString());
        // Chosen before the log-in click, so that the session starts in this language.
        w->suiComboBox1->setCurrentIndex(language);
        w->findChild<QPushButton*>("suibtLogin")->click();
    } else {
        w->close();
    }
    return true;
}

// Matches the object name as well as the class, so another chart built on TfrmRootQryChart is not
// counted. A subwindow without a widget gives a null cast and is passed over. The test uses the
// list both to find the window and to count how many a second run leaves.
QList<TfrmRootQryChart*> OpenCharts(TfrmMain& main) {
    QList<TfrmRootQryChart*> charts;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* c = qobject_cast<TfrmRootQryChart*>(sub->widget());
            c && c->objectName() == "frmQryClientLevel")
            charts << c;
    return charts;
}

} // namespace

class ReportRoadChartsTest : public EmptyDataFolderTest {};
TESSALY_BOTH_ENGINES(ReportRoadChartsTest);

TEST_P(ReportRoadChartsTest, TheClientLevelChartOpensByNameFromTheHiddenClientRelationsMenu) {
    // RunTessaly runs inside the test process, so the application's name, organization and font
    // are kept here and put back after each run; a change to them would otherwise reach later
    // tests.
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    SetUpgradePackagePath(BaseUpgradePackage());
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        QStringList dialogs;
        enum Step { LogIn, Open, Again, Leave, Done } step = LogIn;
        QStringList rows, bars;
        QString title, gridToggle;
        bool menuHidden = false, itemRuns = false;
        int chartsAfterAgain = -1;
        int ticks = 0;
        // RunTessaly does not return until the program ends, so the test acts from this timer,
        // inside the program's event loop.
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            // The limit keeps a stuck run from hanging the suite: 2000 ticks of 30 ms are about 60
            // seconds at the least, and the next tick records the failure and gives up.
            if (++ticks > 2000) {
                ADD_FAILURE() << "the run did not end at step " << int(step)
                              << "; dialogs: " << dialogs.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            // The order matters: a message box is answered first, then the wizard, and the steps
            // below run only on a tick that found neither. A tick does one of these things at
            // most.
            if (AnswerMessageBox(dialogs)) return;
            if (LogInWith(language)) return;
            TfrmMain* main = VisibleWindow<TfrmMain>();
            switch (step) {
            case LogIn:
                if (main) {
                    // Two clients of level A, filed before the chart opens.
                    Connection& c = MainConnection();
                    // Both languages use one data folder, so a second pass that finds level L1
                    // adds nothing; clients filed twice would spoil the expected count of 2.
                    if (!c.exists("SELECT 1 FROM JBClientLevel WHERE ClientLevelNo=?", {"L1"})) {
                        c.exec("INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) "
                               "VALUES('L1','01','A')");
                        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, ClientLevelNo) "
                               "VALUES('C1','C1','C1','L1')");
                        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, ClientLevelNo) "
                               "VALUES('C2','C2','C2','L1')");
                    }
                    QAction* menu = main->menuItem("NKH");
                    menuHidden = menu && !menu->isVisible();
                    const MenuItemDef* item = FindMenuItemDef("N280");
                    itemRuns = main->menuItem("N280") && item && item->parent == "NKHReport" &&
                               MenuItemEnabled(*item);
                    // The step moves on before the item is run, so no later tick can queue it
                    // twice. The zero-delay call runs after this tick returns, so a box that opens
                    // its own loop does not hold up the driver's callback.
                    step = Open;
                    QTimer::singleShot(0, main, [main] { EXPECT_TRUE(main->runMenuItem("N280")); });
                }
                break;
            case Open: {
                if (!main) break;
                const QList<TfrmRootQryChart*> charts = OpenCharts(*main);
                if (charts.isEmpty()) break;
                TfrmRootQryChart* chart = charts.first();
                QApplication::processEvents();
                for (int r = 0; r < chart->dtsReport->rowCount(); ++r)
                    rows << chart->dtsReport->textAt(r, chart->dtsReport->fieldIndex("LevelName")) + ":" +
                                chart->dtsReport->textAt(r, chart->dtsReport->fieldIndex("Qty"));
                // The bars are read apart from the rows, from the first value of each bar set. Two
                // clients at level A must give "A:2" both ways, so the picture has to agree with
                // the data.
                for (QBarSet* set : chart->Series2->barSets())
                    bars << set->label() + ":" + QString::number(set->at(0));
                title = chart->windowTitle();
                gridToggle = chart->tbB->text();
                step = Again;
                // The count is taken right after the second run, in the same call: 1 means the
                // open window was used again, 2 that another was made. Until then it stays -1,
                // which holds the Again step back.
                QTimer::singleShot(0, main, [main, &chartsAfterAgain] {
                    main->runMenuItem("N280");
                    chartsAfterAgain = OpenCharts(*main).size();
                });
                break;
            }
            case Again:
                if (main && chartsAfterAgain >= 0) {
                    // Drawn by now: the picture a person looks at.
                    SaveShot(main,
                             language == 0 ? "road-client-level-chart-zh" : "road-client-level-chart-en");
                    step = Leave;
                    // Queued so that the close, and the question it may ask, happens outside this
                    // tick; later ticks answer the box.
                    QTimer::singleShot(0, main, &QWidget::close);
                }
                break;
            case Leave:
                if (!main) {
                    step = Done;
                    driver.stop();
                    QApplication::quit();
                }
                break;
            case Done:
                break;
            }
        });
        driver.start();
        const int rc = RunTessaly();
        QApplication::setApplicationName(appName);
        QApplication::setOrganizationName(orgName);
        QApplication::setFont(appFont);

        EXPECT_EQ(rc, 0);
        EXPECT_GE(int(step), int(Leave)); // the program may end before the driver sees it closed
        EXPECT_TRUE(menuHidden);
        EXPECT_TRUE(itemRuns);
        EXPECT_EQ(rows, QStringList({"A:2"}));
        EXPECT_EQ(bars, QStringList({"A:2"}));
        EXPECT_EQ(title, language == 0 ? QStringLiteral("客户等级分析统计")
                                       : QStringLiteral("Customer Level Analysis"));
        EXPECT_EQ(gridToggle, language == 0 ? QStringLiteral("隐藏网格") : QStringLiteral("Hide Grid"));
        EXPECT_EQ(chartsAfterAgain, 1);
        // An entry is matched by the box's type number and a colon at its start; only error boxes
        // fail the test, other questions may appear.
        for (const QString& d : dialogs)
            EXPECT_FALSE(d.startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << d.toStdString();
    }
}
