// "重算成本" meeting a lost connection, on both engines: the window hands it
// to the program's reconnection (the one catch of every action) instead of
// showing it as a failed recomputation and going on with a dead connection;
// nothing of the interrupted recomputation stays, and the next click
// recomputes over the new connection.

#include "backoffice/shell/Reconnect.h"
#include "backoffice/warehouse/StockTakingForms.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "tests/support/TestDb.h"

#include <QPushButton>

namespace {

class CostRecomputationLostTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            shown << QStringLiteral("%1: %2").arg(type).arg(message);
            return 6;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strAccountDB = accountDb();
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        auto& c = MainConnection();
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostQty, CostAmount, CostPrice) "
               "VALUES('G1','G1','衬衫',10,50,99)");
        SetConnectionLostHandler([this](const DbError& e) {
            ++reconnections;
            return HandleActionError(e, MainConnection(), accountDb()) == ConnectionRecovery::Reconnected;
        });
    }
    void TearDown() override {
        MainConnection().setStatementHook({});
        SetConnectionLostHandler(nullptr);
        SetMessageHandler(nullptr);
        MainConnection().close();
        ResetGlobals();
        DbTest::TearDown();
    }
    QStringList shown;
    int reconnections = 0;
};
TESSALY_BOTH_ENGINES(CostRecomputationLostTest);

TEST_P(CostRecomputationLostTest, ALostConnectionGoesToTheReconnectionAndTheNextClickRecomputes) {
    Connection& c = MainConnection();
    std::unique_ptr<Connection> killer = engine() == Engine::PostgreSQL ? openServer() : nullptr;
    const QVariant pid = killer ? c.scalar("SELECT pg_backend_pid()") : QVariant();
    // The session ends at the recomputation's first change of the goods.
    bool killed = false;
    c.setStatementHook([&](const QString& sql) {
        if (killed || !sql.trimmed().startsWith(QLatin1String("UPDATE JBGoods"), Qt::CaseInsensitive)) return;
        killed = true;
        if (killer) {
            killer->exec("SELECT pg_terminate_backend(?, 10000)", {pid});
            return;
        }
        c.close(); // the embedded counterpart of a dropped session
        throw DbError(QStringLiteral("the database connection is not open"), QString(), DbFailure::ConnectionLost);
    });
    TfrmAdjCostPrice window;
    window.show();
    window.suiButton1->click();
    c.setStatementHook({});
    ASSERT_TRUE(killed);
    EXPECT_EQ(reconnections, 1);
    ASSERT_TRUE(c.isOpen());
    // Asked to go on, then nothing more: no failure box over a dead connection.
    for (const QString& s : shown)
        EXPECT_FALSE(s.contains(TranslateText(QStringLiteral("无法完成此项操作。")))) << s.toStdString();
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'")).toString(), "99");

    // The next click works over the new connection: no approved document
    // brings anything in at cost, so the recomputed cost is 0.
    shown.clear();
    window.suiButton1->click();
    EXPECT_EQ(reconnections, 1);
    EXPECT_TRUE(shown.last().endsWith(TranslateText(QStringLiteral("完成操作。")))) << shown.join(" / ").toStdString();
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'")).toString(), "0");
}

} // namespace
