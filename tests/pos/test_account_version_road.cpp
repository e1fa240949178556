// The till started as main starts it (RunQTKorvan), online, on a server
// account of another data version than its own: one version newer (a newer
// program upgraded it) or one version older (not yet upgraded to this
// program's). The till refuses it with a sentence naming both versions,
// before its start-up writes anything to the account, and does not start.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/DocumentInvariantHarness.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/UpgradePackage.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"

#include <QSqlQuery>
#include <functional>

using namespace pos;
using namespace tilldrive;

namespace {

class TillAccountVersionTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
    RoadChoices choices() const {
        RoadChoices c;
        c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
        return c;
    }
};
TESSALY_BOTH_ENGINES(TillAccountVersionTest);

} // namespace

TEST_P(TillAccountVersionTest, AnAccountOfAnotherDataVersionIsRefusedBeforeTheStartUpWrites) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    const Decimal program = Decimal::fromString(ProgramDataVersion());
    const QList<VersionScript> shipped = ProgramShippedVersions();
    const Decimal previous = Decimal::fromString(shipped.at(shipped.size() - 2).version);
    const Decimal newer = program + Decimal::fromString("0.001");
    QVariantList kept; // the program's own version row, while the account lacks it
    struct Case {
        const char* name;
        Decimal account;                        // the version the till must name
        std::function<void(Connection&)> make;  // brings the account there
        std::function<void(Connection&)> undo;  // and back
    };
    const Case cases[] = {
        {"one version newer", newer,
         [&](Connection& c) {
             // What a newer program's upgrade leaves: its version row and its stamp.
             c.exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL, ProceViewSQL) "
                    "SELECT COALESCE(MAX(UpgradeID),0)+1, ?, '', '' FROM XTUpgrade",
                    {newer.toString()});
             StampAccountVersion(c, newer);
         },
         [&](Connection& c) {
             c.exec("DELETE FROM XTUpgrade WHERE CurrVersion = ?", {newer.toString()});
             StampAccountVersion(c, program);
         }},
        {"one version older", previous,
         [&](Connection& c) {
             QSqlQuery q = c.query("SELECT UpgradeID, CurrVersion, UpgradeDate, TableSQL, ProceViewSQL, "
                                   "Description FROM XTUpgrade WHERE CurrVersion = ?",
                                   {program.toString()});
             ASSERT_TRUE(q.next());
             for (int i = 0; i < 6; ++i)
                 kept << q.value(i);
             q.finish();
             c.exec("DELETE FROM XTUpgrade WHERE CurrVersion = ?", {program.toString()});
         },
         [&](Connection& c) {
             c.exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, UpgradeDate, TableSQL, ProceViewSQL, "
                    "Description) VALUES(?,?,?,?,?,?)",
                    kept);
         }},
    };
    for (const Case& k : cases) {
        k.make(conn());
        for (const int language : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + (language == 0 ? ", Chinese" : ", English"));
            const TableSnapshot before = TakeTableSnapshot(conn(), SnapshotTableNames(conn()));
            RoadChoices c = choices();
            c.language = language;
            QStringList boxes;
            bool mainShown = false;
            RunTill(
                c, boxes, [](TfrmMain&) {}, mainShown);
            const std::string shown = boxes.join(" / ").toStdString();
            EXPECT_FALSE(mainShown) << shown;
            ASSERT_EQ(boxes.size(), 1) << shown;
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("%1|").arg(mdtError))) << shown;
            EXPECT_TRUE(boxes[0].contains(k.account.toString())) << shown;
            EXPECT_TRUE(boxes[0].contains(program.toString())) << shown;
            EXPECT_TRUE(boxes[0].contains(language == 0 ? QStringLiteral("本程序的数据版本")
                                                        : QStringLiteral("this program's data version")))
                << shown;
            EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(conn(), SnapshotTableNames(conn())))
                          .join('\n')
                          .toStdString(),
                      "");
            TDMFM::instance().closeAll();
            ResetPosGlobals();
            intLanguage = 0;
        }
        k.undo(conn());
    }
    // At its own version the same till starts.
    QStringList boxes;
    bool mainShown = false;
    RunTill(choices(), boxes, [](TfrmMain&) {}, mainShown);
    EXPECT_TRUE(mainShown) << boxes.join(" / ").toStdString();
}
