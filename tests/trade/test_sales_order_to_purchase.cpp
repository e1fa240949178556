// "转成采购订单" of the sales-order-against-stock report, on both engines:
// the ticked shortfalls summed per goods, colour and size into one purchase
// order saved by its document kind, the sales rows marked once and only
// once, and every refusal or failure leaving the account as it was.

#include "backoffice/trade/SalesOrderToPurchase.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/OrderKinds.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <latch>
#include <mutex>
#include <thread>

namespace {

// Supplier P (and Q), client C, store W1, goods G (reference price 12.5)
// and H (none), colours red and blue, sizes S and M; stock of G in W1: red/M 4.
class SalesOrderToPurchaseTest : public DbTest {
  protected:
    // Seeds the base records that the sales orders and their conversion need. The only stock is 4
    // pieces of red/M, so any other colour and size is short by its full open quantity.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("王五");
        intBillNoType = 1;
        intOrderNoLength = 6;
        // The lock is there for the test that converts from two threads, where messages could
        // arrive at the same moment. Questions are answered with 6 and everything else with 7.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            std::lock_guard<std::mutex> lock(m_shown);
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('P','P','供应商P')");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('Q','Q','供应商Q')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C','C','客户C')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','仓库一')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('R','R','红')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('B','B','蓝')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES('S','S','小','1')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES('M','M','中','2')");
        // The reference price of 12.5 becomes the purchase price: 6 pieces make the 75 checked
        // later.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, SRefPrice) "
               "VALUES('G','G','衬衫',1,'件',12.5)");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('H','H','裤子',1,'条')");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G','W1','R','M',4)");
    }
    void TearDown() override {
        // The hook goes first, so a failure planted by a test can't strike the statements of the
        // clean-up.
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // One line of a sales order: its goods and how the quantity splits over colours and sizes. The
    // pointers own nothing and are given string literals.
    struct Line {
        const char* goods;
        QVector<std::tuple<const char*, const char*, int>> colourSizes; // colour, size, quantity
    };
    // An approved sales order of client C in W1, saved and approved by its kind.
    QString salesOrder(const QVector<Line>& lines) {
        // Going through the document engine gives the order a real number and real approval, so
        // the report sees it as it would see one entered by hand. The header is posted first, then
        // each line, then the colour and size rows of that line.
        DocumentEngine e(conn(), SalesOrderKind());
        e.newBill();
        e.master().setValue("ClientNo", "C");
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("SettleTypeFlag", 0);
        e.master().post();
        for (const Line& l : lines) {
            // The line's quantity is the sum of its colour and size rows, so the two levels can't
            // disagree: 2 red/S and 1 blue/M make a line of 3, worth 60 at a price of 20.
            int quantity = 0;
            for (const auto& cs : l.colourSizes)
                quantity += std::get<2>(cs);
            e.appendLine();
            e.lines().setValue("GoodsNo", l.goods);
            e.lines().setValue("CSOptions", 1);
            e.lines().setValue("Quantity", quantity);
            e.lines().setValue("UnitQuantity", quantity);
            e.lines().setValue("Price", 20);
            e.lines().setValue("SaleAmount", 20 * quantity);
            e.lines().setValue("Amount", 20 * quantity);
            e.lines().post();
            // Read once the line is posted; every colour and size row below carries this number to
            // tie it to its line.
            const QVariant serial = e.lines().value("SerialNo");
            for (const auto& [colour, size, qty] : l.colourSizes) {
                e.colourSize().append();
                e.colourSize().setValue("SerialNo", serial);
                e.colourSize().setValue("GoodsNo", l.goods);
                e.colourSize().setValue("ColorNo", colour);
                e.colourSize().setValue("SizeNo", size);
                e.colourSize().setValue("Quantity", qty);
                e.colourSize().post();
            }
        }
        // Both calls return an empty string on success and the reason otherwise. EXPECT is used
        // because ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(e.save(), QString()) << messages.join('\n').toStdString();
        EXPECT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
        return e.strMTableIDValue;
    }
    // The report's rows as its statement gives them, every one ticked.
    QVector<SalesOrderShortfall> reportRows(Connection& c) {
        // The result is a snapshot that later changes don't touch. Several tests rely on this and
        // convert rows that are already out of date.
        DataSet rows;
        rows.open(c, ReadModuleSQL(c, "SQLQryXSOrderToJH"), Condition::all());
        QVector<SalesOrderShortfall> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << SalesOrderShortfall{
                rows.valueAt(r, "OrderNo").toString(), rows.valueAt(r, "SerialNo").toInt(),
                rows.valueAt(r, "GoodsNo").toString(), rows.valueAt(r, "ColorNo").toString(),
                rows.valueAt(r, "SizeNo").toString(),  Decimal::fromVariant(rows.valueAt(r, "NoStQty"))};
        return out;
    }
    // A NULL gives an empty string here, so it never passes for a stored 0.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        return conn().scalar(sql, values).toString();
    }
    // What a refused or failed conversion must leave alone.
    QString written() {
        // Joins the counts of purchase orders, lines, colour and size rows and marked sales rows
        // with the order counter into one string. Comparing it before and after a call shows a
        // change in any of the five at once.
        return QStringList{value("SELECT COUNT(*) FROM JHOrder"), value("SELECT COUNT(*) FROM JHOrderDetail"),
                           value("SELECT COUNT(*) FROM JHOrderDetailCS"),
                           value("SELECT COUNT(*) FROM XSOrderDetailCS WHERE SendFlag=1"),
                           text("SELECT COALESCE(OrderNo,0) FROM JBBill WHERE BillName='JHOrder'")}
            .join('/');
    }
    // Three rows: SO1 G red S 2 and blue M 1 (stock red/M 4 is another size),
    // SO2 G red S 3.
    void threeRows() {
        // Red/S adds up to 2 + 3 = 5 and blue/M to 1, 6 pieces in all; the totals expected in the
        // tests below rest on these numbers.
        so1 = salesOrder({{"G", {{"R", "S", 2}, {"B", "M", 1}}}});
        so2 = salesOrder({{"G", {{"R", "S", 3}}}});
    }
    // Guards messages while two threads convert at once.
    std::mutex m_shown;
    QStringList messages;
    // Filled only by threeRows(), so they are empty in tests that don't call it.
    QString so1, so2;
};

TEST_P(SalesOrderToPurchaseTest, TheReportListsOpenRowsWithTheirShortfall) {
    // Red/M has 6 ordered against 4 in stock, a shortfall of 2; red/S has no stock, so its whole 2
    // are missing.
    const QString so = salesOrder({{"G", {{"R", "M", 6}, {"R", "S", 2}}}});
    DataSet rows;
    rows.open(conn(), ReadModuleSQL(conn(), "SQLQryXSOrderToJH"), Condition::all());
    // Fatal, because the checks below read rows 0 and 1.
    ASSERT_EQ(rows.rowCount(), 2);
    // Ordered by number, line, colour and size: M before S.
    EXPECT_EQ(rows.valueAt(0, "SizeNo").toString(), "M");
    EXPECT_EQ(Decimal::fromVariant(rows.valueAt(0, "NoSendQty")).toString(), "6");
    EXPECT_EQ(Decimal::fromVariant(rows.valueAt(0, "STQty")).toString(), "4");
    EXPECT_EQ(Decimal::fromVariant(rows.valueAt(0, "NoStQty")).toString(), "2");
    EXPECT_EQ(Decimal::fromVariant(rows.valueAt(1, "NoStQty")).toString(), "2");
    // The rows arrive unticked; choosing them is left to the user.
    EXPECT_EQ(rows.valueAt(1, "SelectFlag").toInt(), 0);
    EXPECT_EQ(rows.valueAt(1, "ClientName").toString(), "客户C");
}

TEST_P(SalesOrderToPurchaseTest, ThreeTickedRowsBecomeOneOrderLineWithTwoColourSizeRows) {
    threeRows();
    // Read beforehand to show that a successful conversion moves the purchase order counter on.
    const QString counter = text("SELECT COALESCE(OrderNo,0) FROM JBBill WHERE BillName='JHOrder'");
    const SalesOrderConversion r =
        ConvertSalesOrdersToPurchaseOrder(conn(), reportRows(conn()), "P", false, QStringLiteral("赵六"));
    // Fatal, since the queries below all look for r.orderNo.
    ASSERT_EQ(r.outcome, SalesOrderConversion::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.message, TranslateText("转换成功！"));
    // Counts the sales rows taken over, not the purchase rows written: three are marked, though
    // they merge into two colour and size rows.
    EXPECT_EQ(r.markedRows, 3);
    EXPECT_NE(text("SELECT COALESCE(OrderNo,0) FROM JBBill WHERE BillName='JHOrder'"), counter);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JHOrder"), "1");
    EXPECT_EQ(text("SELECT SupplierNo FROM JHOrder WHERE OrderNo=?", {r.orderNo}), "P");
    EXPECT_EQ(text("SELECT Operator FROM JHOrder WHERE OrderNo=?", {r.orderNo}), "赵六");
    EXPECT_EQ(text("SELECT Memo FROM JHOrder WHERE OrderNo=?", {r.orderNo}), SalesOrderConversionMemo());
    // The conversion leaves the new order unapproved.
    EXPECT_EQ(value("SELECT COALESCE(CheckFlag,0) FROM JHOrder WHERE OrderNo=?", {r.orderNo}), "0");
    // 6 pieces at 12.5 make 75, the same as the amount of the single line below.
    EXPECT_EQ(value("SELECT BuyAmount FROM JHOrder WHERE OrderNo=?", {r.orderNo}), "75");
    EXPECT_EQ(value("SELECT COUNT(*) FROM JHOrderDetail WHERE OrderNo=?", {r.orderNo}), "1");
    EXPECT_EQ(value("SELECT Quantity FROM JHOrderDetail WHERE OrderNo=? AND SerialNo=1 AND GoodsNo='G'",
                    {r.orderNo}),
              "6");
    EXPECT_EQ(value("SELECT Price FROM JHOrderDetail WHERE OrderNo=?", {r.orderNo}), "12.5");
    EXPECT_EQ(value("SELECT Amount FROM JHOrderDetail WHERE OrderNo=?", {r.orderNo}), "75");
    EXPECT_EQ(value("SELECT DisCount FROM JHOrderDetail WHERE OrderNo=?", {r.orderNo}), "100");
    // 2 from the first sales order and 3 from the second, merged because goods, colour and size
    // are the same.
    EXPECT_EQ(value("SELECT Quantity FROM JHOrderDetailCS WHERE OrderNo=? AND SerialNo=1 AND ColorNo='R' "
                    "AND SizeNo='S'",
                    {r.orderNo}),
              "5");
    EXPECT_EQ(value("SELECT Quantity FROM JHOrderDetailCS WHERE OrderNo=? AND SerialNo=1 AND ColorNo='B' "
                    "AND SizeNo='M'",
                    {r.orderNo}),
              "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM JHOrderDetailCS WHERE OrderNo=?", {r.orderNo}), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM XSOrderDetailCS WHERE SendFlag=1"), "3");
    // Passed on: the report no longer lists them.
    EXPECT_TRUE(reportRows(conn()).isEmpty());
    // The purchase order window's own routines take it up: it approves.
    DocumentEngine e(conn(), PurchaseOrderKind());
    e.openBill(r.orderNo);
    EXPECT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
}

// Each refusal says why and writes nothing, counter included.
TEST_P(SalesOrderToPurchaseTest, RefusalsWriteNothing) {
    threeRows();
    // 4 ordered against 4 in stock. The report still lists such a row, which makes four rows with
    // the three above.
    salesOrder({{"G", {{"R", "M", 4}}}}); // covered by the stock: shortfall 0
    const QVector<SalesOrderShortfall> all = reportRows(conn());
    ASSERT_EQ(all.size(), 4);
    QVector<SalesOrderShortfall> zero;
    for (const SalesOrderShortfall& row : all)
        if (row.noStQty.isZero()) zero << row;
    ASSERT_EQ(zero.size(), 1);
    // Only the shortfall is altered. The row still points to a real, open sales row, so the
    // refusal is due to the quantity alone.
    QVector<SalesOrderShortfall> negative = zero;
    negative[0].noStQty = Decimal(-2);
    // Each case has one thing wrong; the missing supplier, for instance, comes with rows that
    // could otherwise be ordered. A zero row is refused whether it is skipped or kept, because its
    // total is 0 either way.
    const struct {
        const char* name;
        QVector<SalesOrderShortfall> rows;
        const char* supplier;
        bool skipZero;
        SalesOrderConversion::Outcome outcome;
        const char* message;
    } cases[] = {
        {"no tick", {}, "P", false, SalesOrderConversion::Outcome::NoRows, "请选择商品！"},
        {"no supplier", all, "", false, SalesOrderConversion::Outcome::NoSupplier, "请选择供应商！"},
        {"only a zero shortfall, skipped", zero, "P", true, SalesOrderConversion::Outcome::NothingToOrder,
         "没有需要采购的商品！"},
        {"only a zero shortfall, kept", zero, "P", false, SalesOrderConversion::Outcome::NothingToOrder,
         "没有需要采购的商品！"},
        {"stock exceeds the order", negative, "P", false, SalesOrderConversion::Outcome::NothingToOrder,
         "没有需要采购的商品！"},
    };
    // Taken once for all the cases, since none of them may write anything.
    const QString before = written();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const SalesOrderConversion r =
            ConvertSalesOrdersToPurchaseOrder(conn(), k.rows, k.supplier, k.skipZero, "王五");
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.message, TranslateText(QString::fromUtf8(k.message)));
        EXPECT_EQ(written(), before);
    }
}

// "不足数为0的不采购": a zero row beside a shortfall of the same goods, colour
// and size is marked with it unless the box is ticked.
TEST_P(SalesOrderToPurchaseTest, ZeroShortfallRowsAreSkippedOnlyWhenAsked) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "kept");
        // Marks every row of earlier passes, so the report lists only the two orders made next.
        // Without it the zero row skipped in the first pass would turn up again in the second.
        conn().exec("UPDATE XSOrderDetailCS SET SendFlag=1");
        const QString zeroOrder = salesOrder({{"G", {{"R", "S", 1}}}});
        const QString shortOrder = salesOrder({{"G", {{"R", "S", 3}}}});
        QVector<SalesOrderShortfall> rows = reportRows(conn());
        ASSERT_EQ(rows.size(), 2);
        // The report is ordered by number and this order was saved first, so row 0 is its row. Its
        // true shortfall of 1 is overwritten.
        rows[0].noStQty = Decimal(0); // as if stock covered it
        const SalesOrderConversion r = ConvertSalesOrdersToPurchaseOrder(conn(), rows, "P", skip, "王五");
        ASSERT_EQ(r.outcome, SalesOrderConversion::Outcome::Done) << r.message.toStdString();
        // 0 + 3 = 3 in both passes, so the purchase order looks the same; only the mark on the
        // zero row tells them apart.
        EXPECT_EQ(value("SELECT Quantity FROM JHOrderDetailCS WHERE OrderNo=?", {r.orderNo}), "3");
        EXPECT_EQ(value("SELECT COALESCE(SendFlag,0) FROM XSOrderDetailCS WHERE OrderNo=?", {zeroOrder}),
                  skip ? "0" : "1");
        EXPECT_EQ(value("SELECT COALESCE(SendFlag,0) FROM XSOrderDetailCS WHERE OrderNo=?", {shortOrder}),
                  "1");
    }
}

// A failure at any statement after the first marked row rolls everything
// back: no order, no mark, the counter as it was; the message gives the reason.
TEST_P(SalesOrderToPurchaseTest, AFailureAfterTheFirstRowWritesNothing) {
    threeRows();
    const QVector<SalesOrderShortfall> rows = reportRows(conn());
    const QString before = written();
    // The same rows serve for all four positions, which works only because each failure leaves
    // them unmarked.
    for (int k : {2, 4, 6, 8}) {
        SCOPED_TRACE(k);
        FailStatementAt(conn(), k);
        const SalesOrderConversion r = ConvertSalesOrdersToPurchaseOrder(conn(), rows, "P", false, "王五");
        // Must come before written(), whose own queries run on this connection and could otherwise
        // meet the hook.
        conn().setStatementHook({});
        EXPECT_EQ(r.outcome, SalesOrderConversion::Outcome::Failed);
        EXPECT_TRUE(r.message.startsWith(TranslateText("转采购订单失败，原因："))) << r.message.toStdString();
        EXPECT_EQ(written(), before);
    }
    // And then it goes through.
    EXPECT_EQ(ConvertSalesOrdersToPurchaseOrder(conn(), rows, "P", false, "王五").outcome,
              SalesOrderConversion::Outcome::Done);
}

TEST_P(SalesOrderToPurchaseTest, AMissingNumberingRowFailsWithItsMessage) {
    threeRows();
    const QVector<SalesOrderShortfall> rows = reportRows(conn());
    // Without this row there is no counter to number the purchase order from.
    conn().exec("DELETE FROM JBBill WHERE BillName='JHOrder'");
    // Taken after the delete, so the missing counter is part of the state to be kept.
    const QString before = written();
    const SalesOrderConversion r = ConvertSalesOrdersToPurchaseOrder(conn(), rows, "P", false, "王五");
    EXPECT_EQ(r.outcome, SalesOrderConversion::Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith(TranslateText("转采购订单失败，原因："))) << r.message.toStdString();
    // The fixed opening alone would tell the user nothing, so a reason must follow it.
    EXPECT_GT(r.message.size(), TranslateText("转采购订单失败，原因：").size());
    EXPECT_EQ(written(), before);
}

// Rows read before another conversion took them are not ordered again.
TEST_P(SalesOrderToPurchaseTest, ARowIsNeverConvertedTwice) {
    threeRows();
    const QVector<SalesOrderShortfall> rows = reportRows(conn());
    // Converts only the first of the three rows and leaves the snapshot as it was.
    ASSERT_EQ(ConvertSalesOrdersToPurchaseOrder(conn(), rows.mid(0, 1), "P", false, "王五").outcome,
              SalesOrderConversion::Outcome::Done);
    const QString before = written();
    // The snapshot now holds one row already taken and two still open. The whole conversion is
    // refused; the two open rows are not ordered without the third.
    const SalesOrderConversion again = ConvertSalesOrdersToPurchaseOrder(conn(), rows, "Q", false, "王五");
    EXPECT_EQ(again.outcome, SalesOrderConversion::Outcome::Failed);
    EXPECT_EQ(again.message, TranslateText("转采购订单失败，原因：") +
                                 TranslateText("所选商品已转成采购订单，请重新查询！"));
    EXPECT_EQ(written(), before);
}

// Two workstations at the same moment: on the same rows one order is made
// and the other is refused; on separate rows each gets its own order.
TEST_P(SalesOrderToPurchaseTest, TwoWorkstationsConvertingAtOnce) {
    threeRows();
    const QVector<SalesOrderShortfall> rows = reportRows(conn());
    ASSERT_EQ(rows.size(), 3);
    const QString srv = server(), db = accountDb();
    // Runs two conversions side by side, the first for supplier P and the second for Q, and
    // returns both results once the threads have ended.
    const auto race = [&](const QVector<SalesOrderShortfall>& a, const QVector<SalesOrderShortfall>& b) {
        // Holds both threads until each has its connection, so the conversions start as close
        // together as possible.
        std::latch start(2);
        SalesOrderConversion results[2];
        const auto workstation = [&](int n) {
            // Each thread opens its own connection, because a Qt database connection may be used
            // only in the thread that created it.
            Connection c;
            const bool opened = c.open(srv, QStringLiteral("postgres"), QString(), db);
            // Reached even when opening failed; otherwise the other thread would wait forever.
            start.arrive_and_wait();
            if (opened)
                results[n] =
                    ConvertSalesOrdersToPurchaseOrder(c, n == 0 ? a : b, n == 0 ? "P" : "Q", false, "王五");
            c.close();
        };
        // Each thread writes only its own result, and both are joined before the results are read,
        // so no lock is needed. Joining also keeps the latch and the array alive for as long as
        // the threads use them.
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        return std::pair{results[0], results[1]};
    };
    {
        // Which workstation wins is left open, so the test counts the successes: exactly one.
        const auto [a, b] = race(rows, rows);
        EXPECT_EQ(int(a.outcome == SalesOrderConversion::Outcome::Done) +
                      int(b.outcome == SalesOrderConversion::Outcome::Done),
                  1)
            << a.message.toStdString() << " / " << b.message.toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM JHOrder"), "1");
        // 6 pieces, not 12: the losing side added nothing.
        EXPECT_EQ(value("SELECT SUM(Quantity) FROM JHOrderDetailCS"), "6");
    }
    // Takes back the marks and the purchase order so the same snapshot can be converted again.
    // Detail rows are deleted before the order they belong to.
    conn().exec("UPDATE XSOrderDetailCS SET SendFlag=0");
    conn().exec("DELETE FROM JHOrderDetailCS");
    conn().exec("DELETE FROM JHOrderDetail");
    conn().exec("DELETE FROM JHOrder");
    {
        // SO1's rows and SO2's: each its own order, of its own supplier.
        QVector<SalesOrderShortfall> first, second;
        // Splits the rows by sales order: the first gets 2 red/S and 1 blue/M, the second 3 red/S,
        // so each side orders 3 pieces.
        for (const SalesOrderShortfall& r : rows)
            (r.orderNo == so1 ? first : second) << r;
        const auto [a, b] = race(first, second);
        // Both must succeed here, since they share no sales row. Fatal, because the order numbers
        // are used below.
        ASSERT_EQ(a.outcome, SalesOrderConversion::Outcome::Done) << a.message.toStdString();
        ASSERT_EQ(b.outcome, SalesOrderConversion::Outcome::Done) << b.message.toStdString();
        // Both orders are numbered at the same moment, yet they must not get the same number.
        EXPECT_NE(a.orderNo, b.orderNo);
        EXPECT_EQ(value("SELECT SUM(Quantity) FROM JHOrderDetailCS WHERE OrderNo=?", {a.orderNo}), "3");
        EXPECT_EQ(value("SELECT SUM(Quantity) FROM JHOrderDetailCS WHERE OrderNo=?", {b.orderNo}), "3");
        EXPECT_EQ(text("SELECT SupplierNo FROM JHOrder WHERE OrderNo=?", {b.orderNo}), "Q");
        // All three sales rows end up marked, two by one workstation and one by the other.
        EXPECT_EQ(value("SELECT COUNT(*) FROM XSOrderDetailCS WHERE SendFlag=1"), "3");
    }
}

TESSALY_BOTH_ENGINES(SalesOrderToPurchaseTest);

} // namespace
