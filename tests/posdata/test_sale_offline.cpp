#include "SaleFixture.h"

#include "pos/data/Upload.h"
#include "pos/sale/Cards.h"

#include <QDir>

// Stored-value payments while the till sells offline, and their upload.
class SaleOfflineTest : public SaleTest {
  protected:
    void SetUp() override {
        SaleTest::SetUp();
        addCard(server(), "V1", "储值卡", 100, 0);
        insert(server(), "QTADDCardAmount", {"AddCardNo", "CardsCode", "EndAmount", "Amount"}, {"000001", "V1", "0", "100"});
        addCard(local, "V1", "储值卡", 100, 0); // as downloaded
        useCard("V1", 2);
    }
    // Top-ups less card payments equal the balance.
    void expectMovementsAddUp() {
        EXPECT_EQ(num(server(), "SELECT (SELECT SUM(Amount) FROM QTADDCardAmount WHERE CardsCode='V1') - "
                                "(SELECT COALESCE(SUM(CardAmount),0) FROM QTSaleOrder WHERE CardCode='V1') - Amount "
                                "FROM QTCards WHERE CardsCode='V1'"),
                  0.0);
    }
};

TEST_P(SaleOfflineTest, TheDownloadedBalanceLessWaitingPaymentsIsWhatCanBeSpent) {
    makeSale(local, "L1", {{"HG1", 6, 10}}, "V1", 60);
    ASSERT_TRUE(saveOffline().ok);
    // The local balance stays as downloaded; 40 is left to spend.
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 100.0);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, false, "V1"), Decimal(40));
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(40));
    makeSale(local, "L2", {{"HG1", 5, 10}}, "V1", 50);
    const auto r = saveOffline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    EXPECT_EQ(count(local, "QTSaleOrder"), 1);
    makeSale(local, "L3", {{"HG1", 4, 10}}, "V1", 40);
    EXPECT_TRUE(saveOffline().ok);
}

// Card 100 spent 80 online: the local copy takes the server's 20, so the
// till gone offline cannot spend the same 80 again.
TEST_P(SaleOfflineTest, MoneySpentOnlineIsNotSpentAgainOffline) {
    makeSale(server(), "S1", {{"HG1", 8, 10}}, "V1", 80);
    const auto online = saveOnline();
    ASSERT_TRUE(online.ok) << online.message.toStdString();
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 20.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 20.0);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, false, "V1"), Decimal(20));
    makeSale(local, "L1", {{"HG1", 8, 10}}, "V1", 80);
    auto r = saveOffline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    makeSale(local, "L2", {{"HG1", 2, 10}}, "V1", 20);
    ASSERT_TRUE(saveOffline().ok);
    const pos::UploadResult up = pos::UploadToServer(server(), local);
    EXPECT_TRUE(up.ok()) << up.messages.join('\n').toStdString();
    EXPECT_TRUE(up.notices.isEmpty()) << up.notices.join('\n').toStdString();
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    expectMovementsAddUp();
}

// 80 spent offline, then the till goes online before the upload: the server
// still shows 100, but only 20 of it is left, online as offline, and the
// upload books the waiting 80 without taking the card below 0.
TEST_P(SaleOfflineTest, MoneySpentOfflineIsNotSpentAgainOnlineBeforeTheUpload) {
    makeSale(local, "L1", {{"HG1", 8, 10}}, "V1", 80);
    ASSERT_TRUE(saveOffline().ok);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(20));
    makeSale(server(), "S1", {{"HG1", 8, 10}}, "V1", 80);
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='S1'"), 0);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 100.0);
    makeSale(server(), "S2", {{"HG1", 2, 10}}, "V1", 20);
    r = saveOnline();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The local copy is the server's 80; the waiting 80 leaves nothing.
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 80.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 80.0);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(0));
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, false, "V1"), Decimal(0));
    makeSale(local, "L2", {{"HG1", 1, 10}}, "V1", 10);
    r = saveOffline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    const pos::UploadResult up = pos::UploadToServer(server(), local);
    EXPECT_TRUE(up.ok()) << up.messages.join('\n').toStdString();
    EXPECT_TRUE(up.notices.isEmpty()) << up.notices.join('\n').toStdString();
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(0));
    expectMovementsAddUp();
}

// The other order: 80 spent offline and uploaded. The local copy takes the
// server's 20 with the upload, so neither an online nor an offline sale
// spends more than the 20 left.
TEST_P(SaleOfflineTest, MoneySpentOfflineAndUploadedIsNotSpentAgain) {
    makeSale(local, "L1", {{"HG1", 8, 10}}, "V1", 80);
    ASSERT_TRUE(saveOffline().ok);
    const pos::UploadResult up = pos::UploadToServer(server(), local);
    EXPECT_TRUE(up.ok()) << up.messages.join('\n').toStdString();
    EXPECT_EQ(count(local, "QTSaleOrder"), 0);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 20.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 20.0);
    makeSale(server(), "S1", {{"HG1", 8, 10}}, "V1", 80);
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    makeSale(local, "L2", {{"HG1", 3, 10}}, "V1", 30);
    r = saveOffline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    makeSale(local, "L3", {{"HG1", 2, 10}}, "V1", 20);
    EXPECT_TRUE(saveOffline().ok);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, false, "V1"), Decimal(0));
    expectMovementsAddUp();
}

// Card 100 spent online to 0; offline, a return pays 40 back onto the card.
// Offline that 40 may be spent again; online the server has not got it back
// until the upload, so an online sale never spends it before (the server
// would read -40 for every other till and the back office).
TEST_P(SaleOfflineTest, AWaitingOfflineRefundIsNotSpentOnlineBeforeItsUpload) {
    makeSale(server(), "S1", {{"HG1", 10, 10}}, "V1", 100);
    ASSERT_TRUE(saveOnline().ok);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    makeSale(local, "L1", {{"HG1", -4, 10}}, "V1", -40);
    ASSERT_TRUE(saveOffline().ok);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, false, "V1"), Decimal(40));
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(0));
    makeSale(server(), "S2", {{"HG1", 4, 10}}, "V1", 40);
    auto r = saveOnline();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("卡内余额不够！"))) << r.message.toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='S2'"), 0);
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    // Uploaded, the refund is the server's: now it is spent online.
    const pos::UploadResult up = pos::UploadToServer(server(), local);
    EXPECT_TRUE(up.ok()) << up.messages.join('\n').toStdString();
    EXPECT_TRUE(up.notices.isEmpty()) << up.notices.join('\n').toStdString();
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 40.0);
    EXPECT_EQ(pos::AvailableCardBalance(server(), local, true, "V1"), Decimal(40));
    makeSale(server(), "S3", {{"HG1", 4, 10}}, "V1", 40);
    r = saveOnline();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 0.0);
    expectMovementsAddUp();
}

// Two tills spend one card offline, more than it holds between them: both
// sales were made, so both are booked, and the upload names the card.
TEST_P(SaleOfflineTest, TwoTillsSpendOneCardOfflineAndBothAreBooked) {
    Connection second;
    pos::OpenLocalFile(second, dataFolder() + "/second/Korvan.mdb");
    addCard(second, "V1", "储值卡", 100, 0);
    makeSale(local, "A1", {{"HG1", 7, 10}}, "V1", 70);
    ASSERT_TRUE(saveOffline().ok);
    makeSale(second, "B1", {{"HG1", 6, 10}}, "V1", 60);
    ASSERT_TRUE(pos::SaveSaleOrder(server(), second, false, header, detail, false).ok);
    pos::UploadResult a = pos::UploadToServer(server(), local);
    EXPECT_TRUE(a.ok()) << a.messages.join('\n').toStdString();
    EXPECT_TRUE(a.notices.isEmpty());
    pos::UploadResult b = pos::UploadToServer(server(), second);
    EXPECT_TRUE(b.ok()) << b.messages.join('\n').toStdString();
    ASSERT_EQ(b.notices.size(), 1);
    EXPECT_TRUE(b.notices[0].contains("V1") && b.notices[0].contains(QStringLiteral("卡内余额不够！")));
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), -30.0);
    expectMovementsAddUp();
    second.close();
}

// An offline return of an offline sale: booked on the local copy at once,
// and exactly once on the server after both went up; the return waits
// while its sale cannot go.
TEST_P(SaleOfflineTest, AnOfflineReturnIsBookedOnceAndWaitsForItsSale) {
    pos::intPosCardKind = 0;
    pos::strPosCardCode.clear();
    makeSale(local, "S1", {{"HG1", 3, 10}});
    ASSERT_TRUE(saveOffline().ok);
    makeSale(local, "S2", {{"HG1", -1, 10, 0, "S1", 1}});
    header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(11, 0)));
    header.post();
    ASSERT_TRUE(saveOffline().ok);
    EXPECT_EQ(num(local, "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='S1'"), 1.0);
    // Another till's sale holds the number S1 on the server: S1 stays, S2 waits.
    insert(server(), "QTSaleOrder", {"OrderNo", "UploadID"}, {"S1", "other"});
    pos::UploadResult r = pos::UploadToServer(server(), local);
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_TRUE(r.messages[1].startsWith(QStringLiteral("上传销售单[S2]"))) << r.messages[1].toStdString();
    EXPECT_EQ(count(server(), "QTSaleOrder", "OrderNo='S2'"), 0);
    server().exec("DELETE FROM QTSaleOrder WHERE OrderNo='S1'");
    r = pos::UploadToServer(server(), local);
    EXPECT_TRUE(r.ok()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(num(server(), "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='S1'"), 1.0);
    EXPECT_EQ(num(server(), "SELECT ReturnFlag FROM QTSaleOrderDetail WHERE OrderNo='S1'"), 0.0);
}

TESSALY_BOTH_ENGINES(SaleOfflineTest);

// A till's file made before return lines named their sold line gains the
// two columns when the till opens it, its sales kept.
class LocalFileReturnLinkTest : public PosDataTest {};

TEST_P(LocalFileReturnLinkTest, AnOlderLocalFileGainsTheReturnLink) {
    const QString path = dataFolder() + "/older/Korvan.mdb";
    QDir().mkpath(dataFolder() + "/older");
    {
        Connection older;
        ASSERT_TRUE(older.openFile(path, true));
        older.exec("CREATE TABLE QTSaleOrderDetail (OrderNo VARCHAR(40) NOT NULL, SerialNo INTEGER NOT NULL, "
                   "Quantity NUMERIC(18,4), PRIMARY KEY (OrderNo, SerialNo))");
        older.exec("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, Quantity) VALUES('L1', 1, 2)");
        older.close();
    }
    Connection till;
    pos::OpenLocalFile(till, path);
    const QStringList columns = till.columns("QTSaleOrderDetail");
    EXPECT_TRUE(columns.contains("OriOrderNo", Qt::CaseInsensitive)) << columns.join(',').toStdString();
    EXPECT_TRUE(columns.contains("OriSerialNo", Qt::CaseInsensitive));
    EXPECT_EQ(count(till, "QTSaleOrderDetail", "OrderNo='L1'"), 1);
    till.close();
}

TESSALY_BOTH_ENGINES(LocalFileReturnLinkTest);

// An offline sale of goods the server no longer has in its store was sold all
// the same: the upload books it (never refusing it for good) and names the
// goods, and the back office finds the notice in the action log.
TEST_P(SaleOfflineTest, AnOfflineSaleBeyondTheServersStockIsBookedAndNamed) {
    pos::intPosCardKind = 0;
    pos::strPosCardCode.clear();
    setStock("HG1", 2);
    makeSale(local, "K1", {{"HG1", 3, 10}});
    ASSERT_TRUE(saveOffline().ok);
    const pos::UploadResult r = pos::UploadToServer(server(), local, {}, QStringLiteral("张三"));
    EXPECT_TRUE(r.ok()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(r.salesSent, 1);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(r.notices[0], QStringLiteral("上传销售单[K1]\r\n商品名称【衬衫】库存不足，已按实际销售入账。"));
    EXPECT_EQ(count(server(), "QTSaleOrderDetail", "OrderNo='K1'"), 1);
    EXPECT_EQ(count(local, "QTSaleOrder"), 0);
    EXPECT_EQ(value(server(), "SELECT UserNo FROM XTUserLog WHERE ActionContent=?",
                    {QStringLiteral("上传销售单[K1] 商品名称【衬衫】库存不足，已按实际销售入账。")}),
              QStringLiteral("张三"));
    // Online, the same shortage still refuses the sale.
    makeSale(server(), "K2", {{"HG1", 1, 10}});
    const pos::SaleSaveResult online = pos::SaveSaleOrder(server(), local, true, header, detail, false);
    EXPECT_FALSE(online.ok);
    EXPECT_TRUE(online.message.contains(QStringLiteral("衬衫"))) << online.message.toStdString();
}
