// The way into the till a newcomer reads in the README: start the back office
// once on an empty data folder (it makes the default account with the
// demonstration shop), then the till on the same folder: online, the server
// as offered, the shop "演示零售店", cashier "001" with an empty password.

#include "tests/pos/TillDriver.h"
#include "tests/shell/ProgramTestSupport.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"

#include <QPushButton>

namespace {

class NewcomerRoadTest : public EmptyDataFolderTest {
  protected:
    void TearDown() override {
        pos::TDMFM::instance().closeAll();
        pos::ResetPosGlobals();
        EmptyDataFolderTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(NewcomerRoadTest);

TEST_P(NewcomerRoadTest, TheBackOfficeOnceThenTheTillAtTheDemonstrationShop) {
    QStringList boxes;
    ASSERT_EQ(RunLoggedIn(0, boxes, [](TfrmMain&) { return true; }), 0) << boxes.join(" / ").toStdString();
    TDMFM::instance().closeAll();
    ResetGlobals();
    pos::ResetPosGlobals();

    tilldrive::RoadChoices c;
    // The server page offers "." (this computer's database); on the server
    // engine the newcomer types the server's address and its administrator.
    if (GetParam() == Engine::PostgreSQL) {
        c.server = TestServerFor(GetParam());
        c.login = QStringLiteral("postgres");
    } else {
        c.server = QStringLiteral(".");
        c.login = QStringLiteral("sa");
    }
    QStringList tillBoxes;
    bool mainShown = false;
    QString cashier;
    int goods = -1;
    bool onDutyOffered = false;
    const int rc = tilldrive::RunTill(
        c, tillBoxes,
        [&](pos::TfrmMain& main) {
            cashier = pos::strPosCashierName;
            goods = pos::TDMFM::instance().conClient.scalar("SELECT COUNT(*) FROM JBGoods").toInt();
            onDutyOffered = main.spbtOnClass->isEnabled();
        },
        mainShown);
    EXPECT_EQ(rc, 0) << tillBoxes.join(" / ").toStdString();
    ASSERT_TRUE(mainShown) << tillBoxes.join(" / ").toStdString();
    EXPECT_EQ(cashier, QStringLiteral("张三"));
    EXPECT_GE(goods, 0);
    EXPECT_TRUE(onDutyOffered);
}

} // namespace
