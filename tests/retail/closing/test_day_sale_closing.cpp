// The retail day closing on both engines: the documents, postings and
// account change it writes for till sales saved by the till, its refusals
// (everything rolled back), its statements failed one by one, two closings at
// once, a sale written while it runs, and the set form of the stock posting.

#include "ClosingTestSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/trade/MoneyKinds.h"
#include "core/Numbering.h"
#include "backoffice/retail/closing/RetailDataCheck.h"
#include "db/PostingStock.h"
#include "db/PostingStockBill.h"
#include "pos/data/LocalFile.h"
#include "pos/data/Upload.h"
#include "tests/support/DocumentInvariantHarness.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QDateTime kDay(QDate(2024, 3, 5), QTime(10, 30));

class DaySaleClosingTest : public ClosingTest {
  protected:
    // The notes' fixture: sale A by E1 with a sold and a returned line of G1
    // at 80 less 20 % and 0.5 rounded off; sale B without a salesperson, G2
    // at 50 with no discount written.
    void notesFixture() {
        save({"A", kDay, "S1", "E1", 0.5, {{"G1", 2, 80, 80, 160}, {"G1", -1, 80, 80, -80}}});
        save({"B", kDay.addSecs(60), "S1", QVariant(), 0, {{"G2", 1, 50, QVariant(), 50}}});
    }
    QString counters() {
        return rows("SELECT BillName, OrderNo FROM JBBill WHERE BillName IN "
                    "('XSOrder','XSReOrder','CKXSCheck','XSReceive') ORDER BY BillName")
            .join(' ');
    }
    DaySaleClosingResult close() { return DaySaleClosing(conn(), options()); }
    QString failureOf(const DaySaleClosingOptions& o) {
        try {
            DaySaleClosing(conn(), o);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};
TESSALY_BOTH_ENGINES(DaySaleClosingTest);

TEST_P(DaySaleClosingTest, ClosesTheDayIntoDeliveriesReceiptsStockAndTheAccount) {
    notesFixture();
    const DaySaleClosingResult r = close();
    EXPECT_EQ(r.closedSales, 2);
    EXPECT_EQ(r.deliveries, QStringList({"XJ000001", "XJ000002", "XJ000003"}));
    EXPECT_EQ(r.receipts, QStringList({"XS000001", "XS000002", "XS000003"}));
    // Sales first, the sales without a salesperson before E1's.
    EXPECT_EQ(
        rows("SELECT OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, BillOrderNo, EmployeeNo, Operator, "
             "Amount, CKAmount, PayAmount, AdjustAmount, CollateType, RePayType, CheckFlag, CheckMan, "
             "DaySaleFlag, Memo FROM CKXSCheck ORDER BY OrderNo"),
        QStringList({"XJ000001|2024-03-05|0|S1|1||~|零售收银员|50|20|50|0|1|003|1|李四|1|由(零售)"
                     "单《日结》的方式生成",
                     "XJ000002|2024-03-05|0|S1|1||E1|零售收银员|160|80|159.5|0.5|1|003|1|李四|1|由(零售)"
                     "单《日结》的方式生成",
                     "XJ000003|2024-03-05|0|S1|2||E1|零售收银员|80|40|80|0|1|003|1|李四|1|由(零售)"
                     "单《日结》的方式生成"}));
    EXPECT_EQ(
        rows("SELECT OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount, Amount, CKPrice, "
             "CKAmount, OrderSerialNo FROM CKXSCheckDetail ORDER BY OrderNo, SerialNo"),
        QStringList({"XJ000001|1|G2|1|50|50|100|50|20|20|1", "XJ000002|1|G1|2|100|80|80|160|40|80|1",
                     "XJ000003|1|G1|1|100|80|80|80|40|40|1"}));
    EXPECT_EQ(
        rows("SELECT OrderNo, SerialNo, ColorNo, SizeNo, Quantity FROM CKXSCheckDetailCS ORDER BY OrderNo"),
        QStringList({"XJ000001|1|001|001|1", "XJ000002|1|001|001|2", "XJ000003|1|001|001|1"}));
    EXPECT_EQ(
        rows("SELECT OrderNo, ClientNo, EmployeeNo, PayType, RePayType, CheckFlag, Amount, TAdjustAmount, "
             "RecordCount, DaySaleFlag FROM XSReceive ORDER BY OrderNo"),
        QStringList({"XS000001|0|~|1|003|1|50|0|1|1", "XS000002|0|E1|1|003|1|160|0.5|1|1",
                     "XS000003|0|E1|1|003|1|-80|0|1|1"}));
    EXPECT_EQ(rows("SELECT OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount FROM XSReceiveDetail "
                   "ORDER BY OrderNo"),
              QStringList({"XS000001|1|XJ000001|50|0|50", "XS000002|1|XJ000002|159.5|0.5|160",
                           "XS000003|1|XJ000003|-80|0|-80"}));
    // 10 - 2 + 1 of G1, 10 - 1 of G2, in both stock tables.
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity, Amount FROM CKCurrStore WHERE StoreNo='S1' ORDER BY GoodsNo"),
              QStringList({"G1|9|360", "G2|9|180"}));
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM CKCurrStoreCS WHERE StoreNo='S1' ORDER BY GoodsNo"),
              QStringList({"G1|9", "G2|9"}));
    // What the tills took in: 50 + 160 - 80, less the 0.5 rounded off, once.
    EXPECT_EQ(one("SELECT AccSubjectName, Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"),
              "零售帐户|129.5");
    EXPECT_EQ(one("SELECT ClientCode, ClientName FROM JBClient WHERE ClientNo='0'"),
              "RetailClient-999|零售顾客");
    EXPECT_EQ(rows("SELECT OrderNo, TotalFlag, Memo FROM QTSaleOrder ORDER BY OrderNo"),
              QStringList({"A|1|", "B|1|"}));
    // The order records' numbers are taken as theirs, though not stored.
    EXPECT_EQ(counters(), "CKXSCheck|3 XSOrder|2 XSReOrder|1 XSReceive|3");
    EXPECT_EQ(one("SELECT COUNT(*) FROM XSOrder"), "0");

    // Nothing is left open: a second run writes nothing.
    EXPECT_TRUE(close().nothingToClose());
    EXPECT_EQ(counters(), "CKXSCheck|3 XSOrder|2 XSReOrder|1 XSReceive|3");
}

// The till's rounding, booked once per group: on the sales order, or negated
// on the return order of a group that sold nothing.
TEST_P(DaySaleClosingTest, TheRoundingIsBookedOnceOnTheSaleOrOnALoneReturn) {
    struct Case {
        const char* name;
        QList<TillSale> sales;
        QStringList deliveries; // InOutTypeNo, Amount, PayAmount, AdjustAmount
        QStringList receipts;   // Amount, TAdjustAmount, NowCollated, Adjust, line Amount
        const char* account;
    } cases[] = {
        {"a sale of 100 with 2 off",
         {{"T1", kDay, "S1", "E1", 2, {{"G1", 1, 100, 100, 100}}}},
         {"1|100|98|2"},
         {"100|2|98|2|100"},
         "98"},
        {"a return of 100 paying 98",
         {{"T1", kDay, "S1", "E1", -2, {{"G1", -1, 100, 100, -100}}}},
         {"2|100|98|2"},
         {"-100|-2|-98|-2|-100"},
         "-98"},
        {"a sale and a return in one group",
         {{"T1", kDay, "S1", "E1", 0.5, {{"G1", 2, 80, 100, 160}}},
          {"T2", kDay, "S1", "E1", 0.25, {{"G1", -1, 80, 100, -80}}}},
         {"1|160|159.25|0.75", "2|80|80|0"},
         {"160|0.75|159.25|0.75|160", "-80|0|-80|0|-80"},
         "79.25"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* t : {"XSReceiveDetail", "XSReceive", "CKXSCheckDetailCS", "CKXSCheckDetail",
                              "CKXSCheck", "QTSaleOrderDetail", "QTSaleOrder"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        conn().exec("UPDATE JBAccountDetail SET Amount=0 WHERE AccSubjectNo='003'");
        for (const TillSale& s : k.sales)
            save(s);
        close();
        EXPECT_EQ(rows("SELECT InOutTypeNo, Amount, PayAmount, AdjustAmount FROM CKXSCheck ORDER BY OrderNo"),
                  k.deliveries);
        EXPECT_EQ(rows("SELECT r.Amount, r.TAdjustAmount, d.NowCollated, d.Adjust, d.Amount FROM XSReceive r "
                       "JOIN XSReceiveDetail d ON d.OrderNo = r.OrderNo ORDER BY r.OrderNo"),
                  k.receipts);
        EXPECT_EQ(one("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"),
                  QString::fromUtf8(k.account));
    }
}

// The grouping: days, stores and salespeople apart; equal goods, price,
// discount and memo summed into one line; null discounts and flags read as
// the till means them.
TEST_P(DaySaleClosingTest, LinesAreGroupedByDayStoreSalespersonAndPrice) {
    setStock("G1", "S2", 10);
    save({"D1", kDay, "S1", "E1", 0, {{"G1", 1, 80, 80, 80}, {"G1", 2, 80, 80, 160}, {"G1", 1, 90, 90, 90}}});
    save({"D2", kDay.addSecs(3600), "S1", "E1", 0, {{"G1", 1, 80, 80, 80}, {"G2", 1, 50, 0, 50}}});
    save({"D3", kDay.addDays(1), "S1", "E1", 0, {{"G1", 1, 80, 80, 80}}, QVariant()});
    save({"D4", kDay, "S2", "E1", 0, {{"G1", 1, 80, 80, 80}}});
    save({"D5", kDay, "S1", QVariant(), 0, {{"G1", 1, 80, QVariant(), 80}}});
    save({"D6", kDay, "S1", QVariant(), 0, {{"G1", 1, 80, 100, 80}}, QVariant()});
    close();
    EXPECT_EQ(rows("SELECT m.OrderDate, m.StoreNo, m.EmployeeNo, d.SerialNo, d.GoodsNo, d.Quantity, d.Price, "
                   "d.DisCount, d.OrigPrice FROM CKXSCheck m JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo "
                   "ORDER BY m.OrderNo, d.SerialNo"),
              QStringList({"2024-03-05|S1|~|1|G1|2|80|100|80", "2024-03-05|S1|E1|1|G1|4|80|80|100",
                           "2024-03-05|S1|E1|2|G1|1|90|90|100", "2024-03-05|S1|E1|3|G2|1|50|0|50",
                           "2024-03-05|S2|E1|1|G1|1|80|80|100", "2024-03-06|S1|E1|1|G1|1|80|80|100"}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM QTSaleOrder WHERE TotalFlag = 1 AND Memo = ''"), "6");
}

TEST_P(DaySaleClosingTest, NoOpenSaleWritesNothingAndTakesNoNumber) {
    save({"C1", kDay, "S1", "E1", 0, {{"G1", 1, 80, 80, 80}}, 1});
    const QString before = counters();
    const QStringList tables = SnapshotTableNames(conn());
    const TableSnapshot snapshot = TakeTableSnapshot(conn(), tables);
    EXPECT_TRUE(close().nothingToClose());
    EXPECT_EQ(counters(), before);
    EXPECT_TRUE(SnapshotDifferences(snapshot, TakeTableSnapshot(conn(), tables)).isEmpty());
}

// Refusals roll the whole run back: no document, no posting, no number, the
// sales open and unmarked; the reason names what failed.
TEST_P(DaySaleClosingTest, RefusalsLeaveTheAccountAsItWas) {
    const QString tail = QStringLiteral(
        "\r\n系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString reason;
    } cases[] = {
        {"a colour and size short", [&] { setStock("G2", "S1", 10, 0); },
         QStringLiteral(
             "仓库名称【门店一】商品名称【长裤】颜色【均色】尺码【均码】短缺数量: 1 单据编号: B") +
             tail},
        {"the store short", [&] { setStock("G2", "S1", 0, 5); },
         QStringLiteral("商品名称【长裤】当前库存: 0") + tail},
        {"goods gone", [&] { conn().exec("UPDATE QTSaleOrderDetail SET GoodsNo='GX' WHERE OrderNo='B'"); },
         QStringLiteral("系统在检查商品资料时发生错误！某些商品可能后台已删除！")},
        {"store gone", [&] { conn().exec("UPDATE QTSaleOrder SET StoreNo='SX' WHERE OrderNo='B'"); },
         QStringLiteral("系统在检查仓库资料时发生错误！某些仓库可能后台已删除！")},
    };
    notesFixture();
    const QStringList tables = SnapshotTableNames(conn());
    const auto restore = [&] {
        setStock("G1", "S1", 10);
        setStock("G2", "S1", 10);
        conn().exec("UPDATE QTSaleOrderDetail SET GoodsNo='G2' WHERE OrderNo='B'");
        conn().exec("UPDATE QTSaleOrder SET StoreNo='S1' WHERE OrderNo='B'");
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        restore();
        k.prepare();
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        EXPECT_EQ(failureOf(options()), k.reason);
        EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(conn(), tables)).isEmpty());
        EXPECT_EQ(one("SELECT COUNT(*) FROM QTSaleOrder WHERE COALESCE(TotalFlag,0) = 0 AND "
                      "COALESCE(Memo,'') <> '1'"),
                  "2");
    }
    // Negative stock allowed: the same short store closes.
    DaySaleClosingOptions allowed = options();
    allowed.allowNegative = true;
    restore();
    setStock("G2", "S1", 0);
    EXPECT_EQ(failureOf(allowed), QString());
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM CKCurrStoreCS WHERE StoreNo='S1' ORDER BY GoodsNo"),
              QStringList({"G1|9", "G2|-1"}));
}

// Every statement of the run failed in turn: the account is left as it was
// each time, and the run that goes through closes each sale once.
TEST_P(DaySaleClosingTest, EveryStatementFailedRollsTheWholeRunBack) {
    notesFixture();
    save({"R", kDay, "S2", QVariant(), 1, {{"G1", -1, 30, 100, -30}}});
    const QStringList tables = SnapshotTableNames(conn());
    int failures = 0;
    const QStringList found = CheckEveryStatementRollsBack(
        conn(), QStringLiteral("day closing"), tables, [&]() { return failureOf(options()); }, &failures);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_GT(failures, 15);
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck"), "4");
    EXPECT_EQ(one("SELECT COUNT(*) FROM XSReceive"), "4");
    EXPECT_EQ(counters(), "CKXSCheck|4 XSOrder|2 XSReOrder|2 XSReceive|4");
    EXPECT_EQ(one("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"), "98.5");
    EXPECT_EQ(rows("SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStore ORDER BY StoreNo, GoodsNo"),
              QStringList({"S1|G1|9", "S1|G2|9", "S2|G1|1"}));
}

// A sale a till writes after the run marked the open ones stays open, and its
// rounding waits for the run that closes it.
TEST_P(DaySaleClosingTest, ASaleWrittenMidRunStaysOpenForTheNextRun) {
    save({"M1", kDay, "S1", "E1", 1, {{"G1", 1, 100, 100, 100}}});
    std::unique_ptr<Connection> till = engine() == Engine::PostgreSQL ? openAccount() : nullptr;
    DaySaleClosingOptions o = options();
    // On SQLite the closing holds the file's write lock: the till's sale is
    // written on the closing's own connection, unmarked, as it would be
    // after the commit.
    o.afterMark = [&] {
        save({"M2", kDay, "S1", "E1", 3, {{"G1", 1, 100, 100, 100}}}, till ? till.get() : &conn());
    };
    const DaySaleClosingResult r = DaySaleClosing(conn(), o);
    EXPECT_EQ(r.closedSales, 1);
    EXPECT_EQ(rows("SELECT OrderNo, COALESCE(TotalFlag,0), Memo FROM QTSaleOrder ORDER BY OrderNo"),
              QStringList({"M1|1|", "M2|0|~"}));
    EXPECT_EQ(one("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"), "99");
    EXPECT_EQ(close().closedSales, 1);
    EXPECT_EQ(rows("SELECT AdjustAmount, Amount FROM CKXSCheck ORDER BY OrderNo"),
              QStringList({"1|100", "3|100"}));
    EXPECT_EQ(one("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"), "196");
}

// Two closings started at the same moment on two connections: one closes the
// day; the other, on PostgreSQL, says at once that a closing runs on another
// workstation, or finds nothing left when it came after; each sale once.
TEST_P(DaySaleClosingTest, TwoClosingsAtOnceCloseEachSaleOnce) {
    notesFixture();
    save({"C", kDay, "S1", "E1", 0, {{"G2", 2, 50, 100, 100}}});
    std::atomic<int> ready{0};
    std::vector<int> closed(2, -1);
    std::vector<QString> errors(2);
    auto run = [&](int k) {
        std::unique_ptr<Connection> c = openAccount();
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        try {
            closed[k] = DaySaleClosing(*c, options()).closedSales;
        } catch (const DaySaleClosingRunningElsewhere& e) {
            errors[k] = e.message();
            closed[k] = 0;
        }
        c->close();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (const QString& e : errors)
        EXPECT_TRUE(e.isEmpty() || e == QStringLiteral("另一工作站正在进行零售数据日结，请稍后再试。"))
            << e.toStdString();
    EXPECT_EQ(closed[0] + closed[1], 3);
    EXPECT_TRUE(closed[0] == 0 || closed[1] == 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck"), "3");
    EXPECT_EQ(one("SELECT SUM(Quantity) FROM CKXSCheckDetail"), "6");
    EXPECT_EQ(counters(), "CKXSCheck|3 XSOrder|2 XSReOrder|1 XSReceive|3");
    EXPECT_EQ(one("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'"), "229.5");
}

// A closing started on a second workstation while one is running: on
// PostgreSQL it says at once, in the program's words, that a closing runs
// on another workstation, and changes nothing; on SQLite, whose claim is
// the write transaction, it waits for the first and finds nothing left.
TEST_P(DaySaleClosingTest, AClosingBehindAClosingSaysSoAtOnceAndChangesNothing) {
    notesFixture();
    std::unique_ptr<Connection> second = openAccount();
    std::atomic<bool> secondDone{false}, secondStarted{false};
    QString secondError;
    int secondClosed = -1;
    qint64 secondMs = -1;
    std::thread other;
    DaySaleClosingOptions o = options();
    o.afterMark = [&] {
        other = std::thread([&] {
            secondStarted = true;
            QElapsedTimer t;
            t.start();
            try {
                secondClosed = DaySaleClosing(*second, options()).closedSales;
            } catch (const DbError& e) {
                secondError = e.message();
            }
            secondMs = t.elapsed();
            secondDone = true;
        });
        while (!secondStarted)
            std::this_thread::yield();
        // PostgreSQL: the first closing holds on until the second has
        // answered (bounded, so that a second that waits fails the test
        // instead of hanging it). SQLite: the second waits on the write
        // transaction, which the first holds a moment longer.
        QElapsedTimer t;
        t.start();
        const int bound = engine() == Engine::PostgreSQL ? 20000 : 300;
        while (!secondDone && t.elapsed() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    EXPECT_EQ(DaySaleClosing(conn(), o).closedSales, 2);
    other.join();
    second->close();
    if (engine() == Engine::PostgreSQL) {
        EXPECT_EQ(secondError, QStringLiteral("另一工作站正在进行零售数据日结，请稍后再试。"));
        EXPECT_LT(secondMs, 5000);
    } else {
        EXPECT_EQ(secondError, QString());
        EXPECT_EQ(secondClosed, 0);
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck"), "3");
    EXPECT_EQ(counters(), "CKXSCheck|3 XSOrder|2 XSReOrder|1 XSReceive|3");
}

// Stock 1, sold online at one till and offline at another, uploaded: the
// closing refuses, naming in one message every short goods with its store,
// colour, size, shortfall and sales, and the data check lists the same
// goods; nothing closes, in any store. An "其他入库单" for them, and the
// closing closes every sale.
TEST_P(DaySaleClosingTest, AShortSaleIsNamedAndAnIncomingStockLetsEverySaleClose) {
    setStock("G1", "S1", 1);
    setStock("G1", "S2", 5);
    // Till one, online: the last piece of G1.
    save({"O1", kDay, "S1", "E1", 0, {{"G1", 1, 80, 100, 80}}}, nullptr, false, true);
    // Till two, offline: the same piece and twelve of G2, uploaded later.
    Connection till;
    pos::OpenLocalFile(till, pos::LocalFilePath(dataFolder() + "/till2"));
    save({"F1", kDay.addSecs(60), "S1", QVariant(), 0, {{"G1", 1, 80, 100, 80}, {"G2", 12, 50, 100, 600}}},
         &till, false, false);
    const pos::UploadResult up = pos::UploadToServer(conn(), till);
    EXPECT_TRUE(up.ok()) << up.messages.join('\n').toStdString();
    EXPECT_EQ(up.notices.size(), 2); // each short goods, booked as sold
    till.close();
    // Another store's sale, covered.
    save({"P1", kDay, "S2", QVariant(), 0, {{"G1", 1, 80, 100, 80}}}, nullptr, false, true);

    // In the screen's words: the system colour and size read 均色 and 均码 on
    // a Chinese screen, as everywhere else the till and the back office show them.
    const struct {
        int language;
        const char* refusal;
    } refusals[] = {
        {0, "仓库名称【门店一】商品名称【衬衫】颜色【均色】尺码【均码】短缺数量: 1 单据编号: F1, O1\r\n"
            "仓库名称【门店一】商品名称【长裤】颜色【均色】尺码【均码】短缺数量: 2 单据编号: F1\r\n"
            "系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。"},
        {1, "Warehouse Name【门店一】Goods Name【衬衫】Color【Non-Color】Size【Non-Size】Shortage Qty: 1 "
            "Bill No.: F1, O1\r\n"
            "Warehouse Name【门店一】Goods Name【长裤】Color【Non-Color】Size【Non-Size】Shortage Qty: 2 "
            "Bill No.: F1\r\n"
            "An error occurred while checking stock! Some goods may go negative. To allow negative stock, set "
            "it in the account book options."},
    };
    for (const auto& k : refusals) {
        SCOPED_TRACE(k.language);
        intLanguage = k.language;
        const QString refusal = failureOf(options());
        intLanguage = 0;
        EXPECT_EQ(refusal, QString::fromUtf8(k.refusal));
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM QTSaleOrder WHERE COALESCE(TotalFlag,0) = 0"), "3");
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck"), "0");
    DataSet list;
    const RetailDataCheckResult check = CheckRetailData(conn(), false, &list);
    QStringList listed;
    for (int row = 0; row < list.rowCount(); ++row)
        listed << list.valueAt(row, "StoreCode").toString() + '|' +
                      list.valueAt(row, "GoodsCode").toString() + '|' + shown(list.valueAt(row, "XSQty")) +
                      '|' + shown(list.valueAt(row, "CKQty")) + '|' + shown(list.valueAt(row, "TQty"));
    EXPECT_EQ(listed, QStringList({"S1|G1|2|1|-1", "S1|G2|12|10|-2"}));
    EXPECT_TRUE(check.stockChecked);

    // "其他入库单" of the missing pieces, approved by its posting.
    {
        TransactionGuard tx(conn());
        conn().exec("INSERT INTO CKOtherInOut(OrderNo, OrderDate, Operator, StoreNo, InOutFlag, InOutTypeNo) "
                    "VALUES('QR000001', ?, '李四', 'S1', 0, '')",
                    {kDay});
        conn().exec("INSERT INTO CKOtherInOutDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
                    "VALUES('QR000001', 1, 'G1', 1, 40, 40), ('QR000001', 2, 'G2', 2, 20, 40)");
        conn().exec("INSERT INTO CKOtherInOutDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                    "VALUES('QR000001', 1, '001', '001', 1), ('QR000001', 2, '001', '001', 2)");
        PostStockBillApproval(conn(), "CKOtherInOut", "QR000001", "李四", false);
        tx.commit();
    }
    EXPECT_EQ(failureOf(options()), QString());
    EXPECT_EQ(one("SELECT COUNT(*) FROM QTSaleOrder WHERE COALESCE(TotalFlag,0) = 0"), "0");
    EXPECT_EQ(rows("SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStoreCS ORDER BY StoreNo, GoodsNo"),
              QStringList({"S1|G1|0", "S1|G2|0", "S2|G1|4"}));
}

// A closing whose process dies halfway (its documents written, its stock not
// yet posted) leaves nothing behind: the sales are open and unmarked, no
// number is gone, and the next run closes each of them once.
TEST_P(DaySaleClosingTest, ARunKilledHalfwayLeavesNothingAndTheNextRunClosesAll) {
    notesFixture();
    const QStringList tables = SnapshotTableNames(conn());
    const TableSnapshot before = TakeTableSnapshot(conn(), tables);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: a connection of its own, killed once the documents are written.
        std::unique_ptr<Connection> c = openAccount();
        DaySaleClosingOptions o = options();
        o.progress = [](int percent) {
            if (percent == 75) raise(SIGKILL);
        };
        try {
            DaySaleClosing(*c, o);
        } catch (...) {
        }
        _exit(0); // not reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ran through: " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables));
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_EQ(close().closedSales, 2);
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck"), "3");
    EXPECT_EQ(counters(), "CKXSCheck|3 XSOrder|2 XSReOrder|1 XSReceive|3");
}

// A closing's delivery and receipt are undone only with the sales they
// closed: their windows refuse un-approval and red reversal, changing nothing.
TEST_P(DaySaleClosingTest, TheClosingsDocumentsRefuseUnApprovalAndReversal) {
    notesFixture();
    close();
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    struct Doc {
        const DocumentKind& kind;
        const char* number;
    } docs[] = {{SalesDeliveryKind(), "XJ000002"}, {ClientReceiptKind(), "XS000003"}};
    for (const Doc& doc : docs) {
        SCOPED_TRACE(doc.number);
        DocumentEngine e(conn(), doc.kind);
        e.openBill(QString::fromLatin1(doc.number));
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        messages.clear();
        EXPECT_EQ(e.unApprove(), QStringLiteral("由零售单日结生成。"));
        e.openBill(QString::fromLatin1(doc.number));
        EXPECT_EQ(e.redBill(), QStringLiteral("由零售单日结生成。"));
        EXPECT_TRUE(messages.contains(QStringLiteral("由零售单日结生成。")));
        const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
}

// The set form of the stock posting leaves the stock tables row for row as
// posting the same documents one by one does.
TEST_P(DaySaleClosingTest, TheSetFormPostsAsTheDocumentsOneByOne) {
    setStock("G1", "S2", 3);
    Connection& c = conn();
    c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, InOutTypeNo, DaySaleFlag) VALUES('P1','S1',1,1)");
    c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, InOutTypeNo, DaySaleFlag) VALUES('P2','S2',1,1)");
    c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, InOutTypeNo, DaySaleFlag) VALUES('P3','S1',1,1)");
    c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, InOutTypeNo, DaySaleFlag) VALUES('P4','S1',1,0)");
    // G2 has no stock row in S2 yet, and its row in S1 a cost the posting takes again.
    c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, InOutTypeNo, DaySaleFlag) VALUES('P5','S2',1,1)");
    c.exec("UPDATE CKCurrStore SET CostPrice = 1, Amount = 7 WHERE GoodsNo = 'G2' AND StoreNo = 'S1'");
    const struct {
        const char* order;
        int serial;
        const char* goods;
        double qty;
    } lines[] = {
        {"P1", 1, "G1", 2}, {"P1", 2, "G2", 1}, {"P2", 1, "G1", 5},
        {"P3", 1, "G1", 1}, {"P4", 1, "G2", 4}, {"P5", 1, "G2", 3}};
    for (const auto& l : lines)
        c.exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES(?,?,?,?)",
               {l.order, l.serial, l.goods, l.qty});
    c.exec("INSERT INTO CKXSCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
           "VALUES('P1',1,'001','001',2)");
    const QStringList stock = {"CKCurrStore", "CKCurrStoreCS", "CKXSCheck"};
    const auto posted = [&](const std::function<StockPostResult()>& post) {
        TransactionGuard tx(c);
        const StockPostResult r = post();
        TableSnapshot s = TakeTableSnapshot(c, stock);
        s.columns.insert("shortfall", {"r"});
        s.tables.insert("shortfall",
                        {QString::number(r.returnMsg) + "|" + r.goodsName + "|" + r.returnQty.toString()});
        return s; // rolled back
    };
    for (const int negIn : {0, 1}) {
        SCOPED_TRACE(negIn);
        const TableSnapshot single = posted([&] {
            StockPostResult first;
            for (const char* no : {"P1", "P2", "P3", "P5"}) {
                const StockPostResult r =
                    P_UpdateCKStock(c, no, kStockOut, negIn, 0, 2, "CKXSCheck", 0, "王五");
                if (r.returnMsg == 1 && first.returnMsg == 0) first = r;
            }
            return first;
        });
        const TableSnapshot set = posted([&] {
            return P_UpdateCKStockSet(c, Condition("DaySaleFlag = ? AND InOutTypeNo = 1", {1}), kStockOut,
                                      negIn, 0, 2, "CKXSCheck", 0, "王五");
        });
        SnapshotCompare how;
        how.ignoredColumns = {"CKXSCheck.CheckDate"};
        const QStringList found = SnapshotDifferences(single, set, how);
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
}

// The unattended closing's reason, however long, comes back whole from the
// action log, its lines each within the log's column; a reason past a
// hundred lines comes back cut, ending with "…". Another workstation's closing
// line written between two of its lines is passed by.
TEST_P(DaySaleClosingTest, AnUnattendedFailuresReasonIsReadBackWhole) {
    const QString head = QStringLiteral("【零售数据日结】失败！");
    const int firstRoom = 400 - int(head.size());
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // two halves in UTF-16
    const QString chinese = QStringLiteral("商品名称【纯棉T恤】颜色【白色】尺码【S】短缺数量: 10\r\n");
    struct Case {
        const char* name;
        QString reason;
        QString readBack; // empty: the reason itself
    } cases[] = {
        {"short", QStringLiteral("没有足够的库存。"), {}},
        {"one line exactly", QString(firstRoom, QChar(u'甲')), {}},
        {"one character more", QString(firstRoom + 1, QChar(u'乙')), {}},
        {"a character of two halves at the cut", QString(firstRoom - 1, QChar(u'丙')) + clef + clef, {}},
        {"twenty goods", chinese.repeated(20), {}},
        {"past a hundred lines", QString(60000, QChar(u'丁')), QString()},
    };
    cases[5].readBack = cases[5].reason.left(firstRoom + 99 * (400 - 9) - 1) + QStringLiteral("…");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn().exec("DELETE FROM XTUserLog");
        LogUnattendedDaySaleClosingFailure(conn(), QStringLiteral("李四"), k.reason);
        const QString told = LastUnattendedDaySaleClosingFailure(conn());
        const QString expected = k.readBack.isEmpty() ? k.reason : k.readBack;
        const int at = int(told.indexOf(QStringLiteral("出错原因:")));
        ASSERT_GE(at, 0) << told.toStdString();
        EXPECT_EQ(told.mid(at + 5), expected);
        EXPECT_LE(one("SELECT MAX(LENGTH(ActionContent)) FROM XTUserLog").toInt(), 400);
    }
    // Another workstation's closing line between two lines of the reason is
    // passed by; a closing that succeeds after it leaves nothing to tell.
    conn().exec("DELETE FROM XTUserLog");
    const QString insert = QStringLiteral("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) "
                                          "VALUES(?, '2024-03-05 10:00:00', ?, ?)");
    conn().exec(insert, {QStringLiteral("李四"), QStringLiteral("A"), head + QStringLiteral("甲乙")});
    conn().exec(insert, {QStringLiteral("王五"), QStringLiteral("B"), head + QStringLiteral("另一工作站")});
    conn().exec(insert, {QStringLiteral("李四"), QStringLiteral("A"), QStringLiteral("【零售数据日结】…丙丁")});
    EXPECT_TRUE(LastUnattendedDaySaleClosingFailure(conn()).endsWith(QStringLiteral("出错原因:甲乙丙丁")))
        << LastUnattendedDaySaleClosingFailure(conn()).toStdString();
    conn().exec(insert, {QStringLiteral("王五"), QStringLiteral("B"), QStringLiteral("【零售数据日结】成功")});
    EXPECT_EQ(LastUnattendedDaySaleClosingFailure(conn()), QString());
}

} // namespace
