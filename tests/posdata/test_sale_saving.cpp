#include "SaleFixture.h"

#include "pos/sale/Cards.h"
#include "pos/sale/Returns.h"
#include "db/Procedures.h"

#include <QDeadlineTimer>
#include <QThread>
#include <mutex>
#include <vector>
#include <atomic>
#include <thread>

class SaleSavingTest : public SaleTest {
  protected:
    // A sold sale SOLD of 3 × HG1 on the server (line 1) and 1 × HG1 (line 2).
    void soldSale(Connection& c) {
        makeSale(c, "SOLD", {{"HG1", 3}, {"HG1", 1}});
        const auto r = pos::SaveSaleOrderTo(c, &c == &server(), header, detail, false);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
};

// A line of a sale tied to sold line (SOLD, 1) of quantity 3, 1 of it back.
TEST_P(SaleSavingTest, CheckReturnLineAgainstWhatIsLeft) {
    soldSale(server());
    server().exec("UPDATE QTSaleOrderDetail SET ReturnQuantity=1 WHERE OrderNo='SOLD' AND SerialNo=1");
    struct Case {
        double quantity;
        bool linked;
        const char* starts; // "" = allowed
    } cases[] = {
        {-2, true, ""},
        {-3, true, "该商品是按单退回的。"},
        {0, true, "该商品是客户退回的，数量必须是负数。"},
        {2, true, "该商品是客户退回的，数量必须是负数。"},
        {-9, false, ""}, // not tied to a sold line
    };
    for (const Case& c : cases) {
        makeSale(server(), "R1", {{"HG1", -1, 10, 0, c.linked ? "SOLD" : "", 1}});
        detail.first();
        const QString m = pos::CheckReturnLine(server(), detail, Decimal::fromDouble(c.quantity));
        EXPECT_TRUE(*c.starts ? m.startsWith(QString::fromUtf8(c.starts)) : m.isEmpty())
            << c.quantity << " " << m.toStdString();
    }
}

TEST_P(SaleSavingTest, ReturnsAgainstOneSoldLineAreSummedAndBookedOnce) {
    soldSale(server());
    // −1 and −1 against the line of 1: refused whole, nothing saved.
    makeSale(server(), "R1", {{"HG1", -1, 10, 0, "SOLD", 2}, {"HG1", -1, 10, 0, "SOLD", 2}});
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("商品【A001|衬衫】该商品是按单退回的。"))) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='R1'"), 0);
    // −2 of line 1 then −1 of line 1: booked once each, the line then wholly back.
    makeSale(server(), "R2", {{"HG1", -2, 10, 0, "SOLD", 1}});
    r = saveOnline();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(num(server(), "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 2.0);
    EXPECT_EQ(num(server(), "SELECT ReturnFlag FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 0.0);
    makeSale(server(), "R3", {{"HG1", -1, 10, 0, "SOLD", 1}});
    ASSERT_TRUE(saveOnline().ok);
    EXPECT_EQ(num(server(), "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 3.0);
    EXPECT_EQ(num(server(), "SELECT ReturnFlag FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 1.0);
    // The return lines keep their link.
    EXPECT_EQ(value(server(), "SELECT OriOrderNo FROM QTSaleOrderDetail WHERE OrderNo='R3'"), "SOLD");
    // Nothing left to return: refused.
    makeSale(server(), "R4", {{"HG1", -1, 10, 0, "SOLD", 1}});
    EXPECT_FALSE(saveOnline().ok);
    EXPECT_EQ(num(server(), "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 3.0);
}

TEST_P(SaleSavingTest, ReturnLinesComeInWithWhatIsLeftAndTheLinkedLinesAreExcluded) {
    soldSale(server());
    server().exec("UPDATE QTSaleOrderDetail SET ReturnQuantity=1 WHERE OrderNo='SOLD' AND SerialNo=1");
    makeSale(server(), "NEW", {});
    int serial = 5;
    EXPECT_EQ(pos::LoadReturnLines(server(), "SOLD", {1}, "NEW", 2, detail, serial), 1);
    EXPECT_EQ(serial, 6);
    detail.first();
    EXPECT_EQ(detail.asDecimal("Quantity"), Decimal(-2));
    EXPECT_EQ(detail.asDecimal("Amount"), Decimal(-20));
    EXPECT_EQ(detail.text("Memo"), QStringLiteral("退：SOLD"));
    EXPECT_EQ(detail.asInt("SerialNo"), 5);
    EXPECT_EQ(pos::TakenReturnLines(detail), QStringList{"SOLD|1"});
    DataSet lines;
    pos::OpenReturnableLines(server(), "SOLD", pos::TakenReturnLines(detail), lines);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.asInt("SerialNo"), 2);
    EXPECT_FALSE(lines.asBool("Checked"));
    DataSet sales;
    pos::ReturnQuery q;
    q.storeNo = "HS1";
    q.orderNo = "OL%"; // typed texts are bound and match themselves
    pos::OpenReturnableSales(server(), q, sales);
    EXPECT_EQ(sales.rowCount(), 0);
    q.orderNo = "ol";
    pos::OpenReturnableSales(server(), q, sales);
    EXPECT_EQ(sales.rowCount(), 1);
}

TEST_P(SaleSavingTest, ReturnPeriodCountsDateAndTime) {
    const QDateTime sold(QDate(2026, 12, 6), QTime(10, 0));
    EXPECT_TRUE(pos::CheckReturnPeriod(sold.addDays(7), sold, 7).isEmpty());
    EXPECT_EQ(pos::CheckReturnPeriod(sold.addDays(7).addSecs(3600), sold, 7),
              QStringLiteral("7天前售出的商品不允许退换货！"));
}

TEST_P(SaleSavingTest, AnotherAssistantsSaleIsRefusedByName) {
    insert(server(), "JBEmployee", {"EmployeeNo", "EmployeeCode", "EmployeeName"}, {"HE1", "E1", "小王"});
    soldSale(server());
    server().exec("UPDATE QTSaleOrder SET EmployeeNo='HE1' WHERE OrderNo='SOLD'");
    QString earlier;
    EXPECT_TRUE(pos::CheckReturnAssistant(server(), "SOLD", false, "", earlier).isEmpty());
    EXPECT_EQ(earlier, "HE1");
    EXPECT_EQ(pos::CheckReturnAssistant(server(), "SOLD", true, "HE9", earlier),
              QStringLiteral("【退货】无法完成此项操作。\r\n小王"));
    EXPECT_TRUE(pos::CheckReturnAssistant(server(), "SOLD", true, "HE1", earlier).isEmpty());
}

// Member and stored-value cards: what one sale books on its card.
TEST_P(SaleSavingTest, CardTotalsMoveOnlyTheSalesCard) {
    addCard(server(), "M1", "普通会员卡", 0, 10, "固定折扣", QVariant());
    addCard(server(), "M2", "普通会员卡", 0, 0, "固定折扣", QVariant());
    addCard(server(), "V1", "储值卡", 80, 0);
    // Each card sale gives its card the next change number of all cards.
    server().exec("UPDATE QTCards SET DownLogNo=40 WHERE CardsCode='M2'");
    struct Case {
        QString card;
        int kind;
        double cardAmount, noPoint, gifts, perPoint;
        double points, amount, total;
    } cases[] = {
        {"M1", 1, 0, 0, 0, 0, 10 + 30, 0, 30},   // per point 0 taken as 1
        {"M1", 1, 0, 10, 5, 2, 40 + 5, 0, 60},   // (30 − 10) / 2 − 5
        {"V1", 2, 30, 0, 0, 1, 30, 50, 30},
    };
    for (const Case& c : cases) {
        useCard(c.card, c.kind);
        pos::fltPosNoPointAmount = c.noPoint;
        pos::fltPosGiftAmount = c.gifts;
        pos::fltPosPerJFAmount = c.perPoint;
        pos::fltPosCardPoints = 0;
        makeSale(server(), "C-" + c.card + QString::number(c.perPoint), {{"HG1", 3, 10}}, c.card, c.cardAmount);
        const auto r = saveOnline();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(num(server(), "SELECT PointTotal FROM QTCards WHERE CardsCode=?", {c.card}), c.points);
        EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode=?", {c.card}), c.amount);
        EXPECT_EQ(num(server(), "SELECT TotalSaleAmount FROM QTCards WHERE CardsCode=?", {c.card}), c.total);
    }
    // The other card's empty figures stay empty.
    EXPECT_TRUE(server().scalar("SELECT TotalSaleAmount FROM QTCards WHERE CardsCode='M2'").isNull());
    EXPECT_EQ(num(server(), "SELECT DownLogNo FROM QTCards WHERE CardsCode='M1'"), 42.0);
    EXPECT_EQ(num(server(), "SELECT DownLogNo FROM QTCards WHERE CardsCode='V1'"), 43.0);
}

// A long sale goes to the server several lines to a statement: every line
// arrives, with its own values, on both sides of a statement's end.
TEST_P(SaleSavingTest, ALongSaleIsStoredLineByLine) {
    QList<SaleLine> lines;
    for (int i = 1; i <= 35; ++i) lines << SaleLine(i % 2 ? "HG1" : "HG2", 1, i);
    makeSale(server(), "L1", lines);
    const auto r = saveOnline();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrderDetail", "OrderNo='L1'"), 35);
    for (int serial : {1, 16, 17, 32, 33, 35})
        EXPECT_EQ(num(server(), "SELECT Price FROM QTSaleOrderDetail WHERE OrderNo='L1' AND SerialNo=?", {serial}),
                  double(serial))
            << serial;
    EXPECT_EQ(num(server(), "SELECT SUM(Amount) FROM QTSaleOrderDetail WHERE OrderNo='L1'"), 35.0 * 36 / 2);
}

TEST_P(SaleSavingTest, TheCardFloorRefusesTheWholeSale) {
    addCard(server(), "V1", "储值卡", 80, 3);
    useCard("V1", 2);
    makeSale(server(), "F1", {{"HG1", 9, 10}}, "V1", 90);
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    // Gifts worth more than the points: refused.
    pos::fltPosGiftAmount = 20;
    makeSale(server(), "F2", {{"HG1", 1, 0, 11, "", 0, "【礼品】", 20}}, "V1", 0);
    r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("没有足够的积分。"))) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder"), 0);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 80.0);
    EXPECT_EQ(num(server(), "SELECT PointTotal FROM QTCards WHERE CardsCode='V1'"), 3.0);
}

// Two tills spend the last 80 of one card at the same moment: one sale
// stands, the other is refused, and the balance ends at 0.
TEST_P(SaleSavingTest, TwoConnectionsSpendTheLastEightyOnce) {
    addCard(server(), "V1", "储值卡", 80, 0);
    useCard("V1", 2);
    std::atomic<int> ready{0}, saved{0}, refused{0};
    auto till = [&](const QString& orderNo) {
        std::unique_ptr<Connection> c = openAccount();
        {
            DataSet h, d;
            makeSale(*c, orderNo, {{"HG1", 8, 10}}, "V1", 80, &h, &d);
            ++ready;
            while (ready < 2) QThread::yieldCurrentThread();
            const auto r = pos::SaveSaleOrderTo(*c, true, h, d, false);
            if (r.ok)
                ++saved;
            else if (r.message.contains(QStringLiteral("卡内余额不够！")))
                ++refused;
        }
        c->close();
    };
    std::thread a(till, QStringLiteral("T1")), b(till, QStringLiteral("T2"));
    a.join();
    b.join();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    EXPECT_EQ(count(server(), "QTSaleOrder"), 1);
}

// Two tills sell the last piece at the same moment: each has written its
// sale and waits at its stock check until the other gets there too (a few
// seconds at most: a till that holds the stock keeps the other from getting
// there at all). Exactly one sale stands; the other is refused.
TEST_P(SaleSavingTest, TwoConnectionsSellTheLastPieceOnce) {
    setStock("HG1", 1);
    std::atomic<int> ready{0}, atCheck{0}, saved{0}, refused{0};
    auto till = [&](const QString& orderNo) {
        std::unique_ptr<Connection> c = openAccount();
        {
            DataSet h, d;
            makeSale(*c, orderNo, {{"HG2", 1, 20}, {"HG1", 1, 10}}, {}, 0, &h, &d);
            c->setStatementHook([&](const QString& sql) {
                if (!sql.contains(QStringLiteral("CKCurrStoreCS"))) return;
                ++atCheck;
                QDeadlineTimer until(3000);
                while (atCheck < 2 && !until.hasExpired()) QThread::msleep(5);
            });
            ++ready;
            while (ready < 2) QThread::yieldCurrentThread();
            const auto r = pos::SaveSaleOrderTo(*c, true, h, d, false);
            c->setStatementHook({});
            if (r.ok)
                ++saved;
            else if (r.message.contains(QStringLiteral("商品名称【衬衫】")))
                ++refused;
        }
        c->close();
    };
    std::thread a(till, QStringLiteral("T1")), b(till, QStringLiteral("T2"));
    a.join();
    b.join();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count(server(), "QTSaleOrder"), 1);
    EXPECT_EQ(num(server(), "SELECT SUM(Quantity) FROM QTSaleOrderDetail WHERE GoodsNo='HG1'"), 1.0);
}

// Top-ups of one card beside card sales of it and of another card, from
// several connections at once, each taking its locks in its own moment:
// none fails, and the balance is what the top-ups and payments add up to.
TEST_P(SaleSavingTest, TopUpsBesideCardSalesNeverFail) {
    addCard(server(), "V1", "储值卡", 1000, 0);
    addCard(server(), "V2", "储值卡", 1000, 0);
    useCard("V1", 2);
    constexpr int kSellers = 4, kSalesEach = 15, kToppers = 2, kTopUpsEach = 10;
    std::atomic<int> ready{0}, saved{0}, toppedUp{0};
    std::vector<std::string> failures;
    std::mutex failed;
    auto seller = [&](int till) {
        std::unique_ptr<Connection> c = openAccount();
        ++ready;
        while (ready < kSellers + kToppers) QThread::yieldCurrentThread();
        for (int k = 0; k < kSalesEach; ++k) {
            DataSet h, d;
            const QString card = (till + k) % 3 ? QStringLiteral("V1") : QStringLiteral("V2");
            makeSale(*c, QStringLiteral("S%1-%2").arg(till).arg(k), {{"HG1", 1, 10}, {"HG2", 1, 20}}, card, 5, &h,
                     &d);
            const auto r = pos::SaveSaleOrderTo(*c, true, h, d, false);
            if (r.ok) {
                ++saved;
            } else {
                std::lock_guard<std::mutex> l(failed);
                failures.push_back(r.message.toStdString());
            }
        }
        c->close();
    };
    auto topper = [&](int till) {
        std::unique_ptr<Connection> c = openAccount();
        Connection own;
        pos::OpenLocalFile(own, dataFolder() + QStringLiteral("/topper%1/Korvan.mdb").arg(till));
        ++ready;
        while (ready < kSellers + kToppers) QThread::yieldCurrentThread();
        for (int k = 0; k < kTopUpsEach; ++k) {
            try {
                pos::TopUpCard(*c, own, QStringLiteral("V1"), Decimal(7), QStringLiteral("cashier"),
                               QDate(2026, 12, 13));
                ++toppedUp;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(failed);
                failures.push_back(ExceptionText(e).toStdString());
            }
        }
        own.close();
        c->close();
    };
    std::vector<std::thread> tills;
    for (int i = 0; i < kSellers; ++i) tills.emplace_back(seller, i);
    for (int i = 0; i < kToppers; ++i) tills.emplace_back(topper, i);
    for (std::thread& t : tills) t.join();
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(saved, kSellers * kSalesEach);
    EXPECT_EQ(toppedUp, kToppers * kTopUpsEach);
    const int onV1 = count(server(), "QTSaleOrder", "CardCode='V1'");
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"),
              1000.0 + 7.0 * kToppers * kTopUpsEach - 5.0 * onV1);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V2'"),
              1000.0 - 5.0 * (kSellers * kSalesEach - onV1));
    EXPECT_EQ(count(server(), "QTADDCardAmount"), kToppers * kTopUpsEach);
}

TEST_P(SaleSavingTest, PromotionQuantityGrowsOnlyBySavedSalesWithinItsLimit) {
    // HG2: a promotion of 5, 2 sold already. A sale of 3 at the promotion price fits, then 1 more does not.
    makeSale(server(), "P1", {{"HG2", 2, 8, 1}, {"HG2", 1, 8, 1}, {"HG1", 1, 10, 0}});
    ASSERT_TRUE(saveOnline().ok);
    EXPECT_EQ(num(server(), "SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='HG2'"), 5.0);
    makeSale(server(), "P2", {{"HG2", 1, 8, 1}});
    const auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("可促销量:0"))) << r.message.toStdString();
    EXPECT_EQ(num(server(), "SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='HG2'"), 5.0);
    // The till never clears the promotion.
    EXPECT_EQ(num(server(), "SELECT SalesType FROM JBGoods WHERE GoodsNo='HG2'"), 2.0);
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='P2'"), 0);
}

TEST_P(SaleSavingTest, StockCheckCountsTheStoresOpenSales) {
    setStock("HG1", 5);
    makeSale(server(), "K1", {{"HG1", 3}});
    ASSERT_TRUE(saveOnline().ok);
    // 5 in stock, 3 already sold by an open sale: 3 more would leave −1.
    makeSale(server(), "K2", {{"HG1", 3}});
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("商品名称【衬衫】"))) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='K2'"), 0);
    // A closed sale no longer counts; an account allowing negative stock checks nothing.
    server().exec("UPDATE QTSaleOrder SET TotalFlag=1 WHERE OrderNo='K1'");
    ASSERT_TRUE(saveOnline().ok);
    pos::blnPosMinusStorage = true;
    makeSale(server(), "K3", {{"HG1", 50}});
    EXPECT_TRUE(saveOnline().ok);
    const DaySaleTotalResult none = P_QTDaySale_Total(server(), "c", "K3", true);
    EXPECT_EQ(none.ReturnMsg, 0);
    const DaySaleTotalResult some = P_QTDaySale_Total(server(), "c", "K3", false);
    EXPECT_EQ(some.ReturnMsg, 1);
    EXPECT_EQ(some.GoodsName, QStringLiteral("衬衫"));
}

// The check reads only the goods' lines numbered within the store's open
// sales: the sale being saved counts wherever its number falls, and a closed
// sale or another store's open sale numbered in between never does.
TEST_P(SaleSavingTest, StockCheckCountsTheOpenSalesWhateverTheirNumbers) {
    insert(server(), "JBStore", {"StoreNo", "StoreCode", "StoreName"}, {"HS2", "HS2", "门店二"});
    struct Earlier {
        const char* orderNo;
        const char* store;
        int totalFlag;
        int quantity;
    };
    const struct {
        const char* what;
        QList<Earlier> earlier;
        const char* orderNo;
        int quantity;
        bool saves; // 5 in stock
    } cases[] = {
        {"the new sale numbered last", {{"A1", "HS1", 0, 3}}, "Z9", 3, false},
        {"the new sale numbered first", {{"Z9", "HS1", 0, 3}}, "A1", 3, false},
        {"between two open ones", {{"A1", "HS1", 0, 1}, {"Z9", "HS1", 0, 1}}, "M6", 4, false},
        {"a closed one between",
         {{"A1", "HS1", 0, 1}, {"Z9", "HS1", 0, 1}, {"M5", "HS1", 1, 9}},
         "M6",
         3,
         true},
        {"another store's between",
         {{"A1", "HS1", 0, 1}, {"Z9", "HS1", 0, 1}, {"M5", "HS2", 0, 9}},
         "M6",
         3,
         true},
        {"another store's around it", {{"A1", "HS2", 0, 9}, {"Z9", "HS2", 0, 9}}, "M6", 5, true},
    };
    setStock("HG1", 5);
    for (const auto& c : cases) {
        server().exec("DELETE FROM QTSaleOrderDetail");
        server().exec("DELETE FROM QTSaleOrder");
        for (const Earlier& e : c.earlier) {
            insert(server(), "QTSaleOrder", {"OrderNo", "StoreNo", "ShopNo", "TotalFlag"},
                   {e.orderNo, e.store, "SH1", e.totalFlag});
            insert(server(), "QTSaleOrderDetail",
                   {"OrderNo", "SerialNo", "GoodsNo", "ColorNo", "SizeNo", "Quantity"},
                   {e.orderNo, 1, "HG1", "001", "001", e.quantity});
        }
        makeSale(server(), c.orderNo, {{"HG1", double(c.quantity)}});
        const auto r = saveOnline();
        EXPECT_EQ(r.ok, c.saves) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo=?", {c.orderNo}), c.saves ? 1 : 0) << c.what;
    }
}

// Every statement of a card sale with a return fails in turn: nothing of
// the sale stays, the card, the sold line and the shift are as before.
TEST_P(SaleSavingTest, AFailingStatementAnywhereLeavesNothing) {
    soldSale(server());
    addCard(server(), "V1", "储值卡", 80, 5);
    useCard("V1", 2);
    insert(local, "QTOnOverOrder", {"OrderNo", "SaleAmount", "OverFlag"}, {"JB-1", "0", 0});
    pos::SaleSaveSteps steps;
    steps.addToShift = [&](DataSet& h) {
        local.exec("UPDATE QTOnOverOrder SET SaleAmount=SaleAmount+? WHERE OrderNo='JB-1'",
                   {QVariant::fromValue(h.asDecimal("CashAmount"))});
    };
    int failures = 0;
    for (int k = 1; k < 60; ++k) {
        makeSale(server(), "H1", {{"HG2", 1, 8, 1}, {"HG1", -1, 10, 0, "SOLD", 1}, {"HG1", 2, 10}}, "V1", 10);
        const auto armed = FailStatementAt(server(), k);
        const auto r = pos::SaveSaleOrder(server(), local, true, header, detail, true, steps);
        server().setStatementHook({});
        if (r.ok) break;
        ++failures;
        EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='H1'"), 0) << k;
        EXPECT_EQ(count(server(), "QTSaleOrderDetail", "OrderNo='H1'"), 0) << k;
        EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 80.0) << k;
        EXPECT_EQ(num(server(), "SELECT PointTotal FROM QTCards WHERE CardsCode='V1'"), 5.0) << k;
        EXPECT_EQ(num(server(), "SELECT COALESCE(ReturnQuantity,0) FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 0.0) << k;
        EXPECT_EQ(num(server(), "SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='HG2'"), 2.0) << k;
        EXPECT_EQ(num(local, "SELECT SaleAmount FROM QTOnOverOrder WHERE OrderNo='JB-1'"), 0.0) << k;
    }
    EXPECT_GE(failures, 6);
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='H1'"), 1);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 70.0);
    EXPECT_EQ(num(server(), "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='SOLD' AND SerialNo=1"), 1.0);
    // The shift's cash is added once, after the server's commit.
    EXPECT_EQ(num(local, "SELECT SaleAmount FROM QTOnOverOrder WHERE OrderNo='JB-1'"), 8.0);
}

// A card sale the server undid for meeting another workstation's work (a
// deadlock) runs once more and stands; undone twice, the cashier reads the
// program's sentence, never the engine's, which goes to the action log, and
// nothing of the sale is saved.
TEST_P(SaleSavingTest, ASaleUndoneByTheServerRunsOnceMoreThenSaysSoInTheProgramsWords) {
    addCard(server(), "V1", "储值卡", 80, 5);
    useCard("V1", 2);
    pos::strPosCashierName = QStringLiteral("张三");
    for (const int undone : {1, 2}) {
        SCOPED_TRACE(undone);
        const QString no = QStringLiteral("K%1").arg(undone);
        makeSale(server(), no, {{"HG2", 1, 8, 1}, {"HG1", 2, 10}}, "V1", 10);
        auto left = std::make_shared<int>(undone);
        server().setStatementHook([left](const QString& sql) {
            if (*left == 0 || !sql.contains(QLatin1String("UPDATE QTCards"))) return;
            --*left;
            throw DbError(QStringLiteral("ERROR:  deadlock detected\nDETAIL:  Process 4711 waits for ShareLock"),
                          QStringLiteral("40P01"), DbFailure::Conflict);
        });
        const auto r = saveOnline();
        server().setStatementHook({});
        if (undone == 1) {
            EXPECT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo=?", {no}), 1);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, QStringLiteral("保存失败！\r\n其他工作站正在过帐相同的数据，本次操作没有保存，请重试！"));
            EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo=?", {no}), 0);
            EXPECT_EQ(count(server(), "XTUserLog", "ActionContent LIKE '%deadlock detected%' AND UserNo=?",
                            {QStringLiteral("张三")}),
                      1);
        }
        // The first sale's payment, points and promotion count, once.
        EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 70.0);
        EXPECT_EQ(num(server(), "SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='HG2'"), 3.0);
        EXPECT_EQ(count(server(), "QTSaleOrderDetail"), 2);
    }
}

TESSALY_BOTH_ENGINES(SaleSavingTest);
