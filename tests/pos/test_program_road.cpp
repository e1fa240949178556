// The till started as main starts it (RunQTKorvan), from an empty data
// folder, driven through its windows by a timer as a cashier would.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/LocalFile.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uQTSystemSet.h"
#include "pos/uSelectShop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <QCheckBox>
#include <QTest>

using namespace pos;

using namespace tilldrive;


// Builds on DbTest and not on TillTest, because here the program makes its own connections, local
// file and log-in. The fixture supplies the server's database and the data folder, and resets the
// globals on both sides of a test, so that no shop or cashier is carried from one to the next.
class TillProgramTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
    }
    void TearDown() override {
        // The till's connections are closed first, before DbTest takes down what they are
        // connected to.
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
    // What the driver enters on the server page depends on the engine: PostgreSQL gets the
    // fixture's server and the user "postgres", the other engine "." and "sa".
    RoadChoices choices() const {
        RoadChoices c;
        c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
        return c;
    }
};
TESSALY_BOTH_ENGINES(TillProgramTest);

TEST_P(TillProgramTest, AFirstStartGoesFromTheServerPageToTheMainWindow) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    // Both rounds use the same data folder and database, so the second one starts from what the
    // first left behind. Their order matters.
    for (int language : {0, 1}) {
        if (language == 1) {
            // The second start: the till keeps its server and shop, and the shop was claimed.
            EXPECT_EQ(conn().scalar("SELECT IsRegist FROM QTShop WHERE ShopName=?", {QStringLiteral("演示零售店")}).toInt(), 1);
        }
        RoadChoices c = choices();
        c.language = language;
        QStringList boxes;
        bool mainShown = false;
        QString cashier, mode;
        int goods = 0;
        // The callback works while the main window is up. What is needed later is copied into
        // locals, since the window and the till's state need not last beyond RunTill.
        const int rc = RunTill(c, boxes, [&](TfrmMain& main) {
            cashier = strPosCashierName;
            mode = main.lblMode->text();
            goods = TDMFM::instance().conClient.scalar("SELECT COUNT(*) FROM JBGoods").toInt();
            EXPECT_TRUE(main.spbtQTSale->isEnabled());
            EXPECT_TRUE(main.spbtOnClass->isEnabled());
            // F7: the cashier fits a receipt printer in the settings dialog and confirms.
            bool settingsShown = false;
            // The key press for F7 does not return while the settings dialog is open, so a timer
            // started beforehand looks for the dialog every 20 ms and operates it.
            QTimer settings;
            settings.setInterval(20);
            QObject::connect(&settings, &QTimer::timeout, [&] {
                auto* dialog = Visible<TfrmQTSystemSet>();
                // Lets one tick do the work. A second pass would press Space again and undo the
                // choice.
                if (!dialog || settingsShown) return;
                settingsShown = true;
                dialog->suiChkPrinter->setFocus();
                // Space toggles the box and does not set it. The first round goes from off to on
                // and saves "Y"; the second finds it on, turns it off and saves "N".
                QTest::keyClick(dialog->suiChkPrinter, Qt::Key_Space);
                SaveShot(dialog, language == 1 ? "till_settings_en" : "till_settings_zh");
                dialog->btnOK->click();
            });
            settings.start();
            QTest::keyClick(&main, Qt::Key_F7);
            settings.stop();
            EXPECT_TRUE(settingsShown);
            EXPECT_EQ(ReadIniString(strPosIniFile, "HardWareSet", "HavePrinter"), language == 0 ? "Y" : "N");
            if (language == 1) {
                // In English no button may still show a Chinese character; the range covers the
                // common CJK ideographs.
                for (QPushButton* b : main.findChildren<QPushButton*>())
                    EXPECT_FALSE(b->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"))) << b->text().toStdString();
            }
        }, mainShown);
        EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
        // Without the main window the callback did not run and the copied values mean nothing, so
        // the test stops here with the boxes shown so far.
        ASSERT_TRUE(mainShown) << boxes.join(" / ").toStdString();
        EXPECT_EQ(cashier, QStringLiteral("张三"));
        EXPECT_GT(goods, 0);
        // The saved shop number is what the second start relies on to know its shop.
        EXPECT_FALSE(ReadIniString(PosSettingsPath(dataFolder()), "SysSet", "ShopNo").isEmpty());
    }
}

TEST_P(TillProgramTest, OfflineWithoutAShopEndsWithTheTwoLineMessage) {
    RoadChoices c = choices();
    c.online = false;
    QStringList boxes;
    bool mainShown = false;
    // The callback is empty because the main window must not come.
    const int rc = RunTill(c, boxes, [](TfrmMain&) {}, mainShown);
    // Ending for want of a shop counts as a normal end, with exit code 0.
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(mainShown);
    // Must be fatal, since first() on an empty list is not allowed.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    EXPECT_EQ(boxes.first(), QStringLiteral("3|连接服务器失败，无法选择零售店。\n请以连网模式登陆选择零售店。"));
    // The local file was made all the same.
    EXPECT_TRUE(QFile::exists(LocalFilePath(dataFolder())));
}
