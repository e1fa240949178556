// Stock-taking on both engines: the book stock of a goods per colour and
// size, the partial and the full method, a re-approval reading the book
// afresh, method two gathering its count sheets, and every sheet through the
// document invariants (each action failed at each statement leaves the
// account as it was; approve then un-approve gives everything back).

#include "backoffice/warehouse/CountSheetSnapshot.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/Language.h"
#include "db/StockTaking.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/warehouse/StockBillFixture.h"
#include "core/db/StatementHooks.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// One colour and size of a counted line: book stock and count.
struct Count {
    const char* color;
    const char* size;
    int book;
    int real;
};

class StockTakingTest : public StockBillTest {
  protected:
    void SetUp() override {
        StockBillTest::SetUp();
        CKCheckKind().fullCount = false;
    }
    void TearDown() override {
        CKCheckKind().fullCount = false;
        StockBillTest::TearDown();
    }

  public:
    // A counted line with its colour-size rows (book, count, difference).
    static void addCount(DocumentEngine& e, const QString& goods, const QVector<Count>& rows,
                         bool plain = false) {
        e.appendLine();
        const int serial = int(e.lines().asInt("SerialNo"));
        int book = 0, real = 0;
        for (const Count& r : rows) {
            book += r.book;
            real += r.real;
        }
        e.lines().setValue("GoodsNo", goods);
        e.lines().setValue("CSOptions", plain ? 0 : 1);
        e.lines().setValue("UnitRate", 1);
        e.lines().setValue("UnitQuantity", real);
        e.lines().setValue("AccountQuantity", book);
        e.lines().setValue("RealQuantity", real);
        e.lines().setValue("Quantity", real - book);
        e.lines().setValue("CKPrice", 6);
        e.lines().setValue("CKAmount", 6 * (real - book));
        e.lines().post();
        for (const Count& r : rows) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", serial);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
            e.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
            e.colourSize().setValue("AccountQuantity", r.book);
            e.colourSize().setValue("RealQuantity", r.real);
            e.colourSize().setValue("Quantity", r.real - r.book);
            e.colourSize().post();
        }
    }
    // H counted at 3 of C1/Z1 (the rest as booked), N at 12.
    static void fillS1Count(DocumentEngine& e) {
        newWith(e, {{"StoreNo", "S1"}});
        addCount(e, "H", {{"C1", "Z1", 5, 3}, {"C1", "Z2", 5, 5}, {"C2", "Z1", 5, 5}, {"C2", "Z2", 5, 5}});
        addCount(e, "N", {{"001", "001", 10, 12}}, true);
    }
    // A count sheet of the whole-store sheet `whole`: goods, colour, size, count.
    struct Counted {
        const char* goods;
        const char* color;
        const char* size;
        int qty;
    };
    static void addCounted(DocumentEngine& e, const Counted& r) {
        e.appendLine();
        const int serial = int(e.lines().asInt("SerialNo"));
        e.lines().setValue("GoodsNo", QString::fromLatin1(r.goods));
        e.lines().setValue("Quantity", r.qty);
        e.lines().setValue("UnitQuantity", r.qty);
        e.lines().post();
        e.colourSize().append();
        e.colourSize().setValue("SerialNo", serial);
        e.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
        e.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
        e.colourSize().setValue("Quantity", r.qty);
        e.colourSize().post();
    }
    QString countSheet(const QString& whole, const QVector<Counted>& rows, bool approve) {
        DocumentEngine e(conn(), CKSaveCheckKind());
        newWith(e, {{"WholeOrderNo", whole}, {"StoreNo", "S2"}});
        for (const Counted& r : rows)
            addCounted(e, r);
        EXPECT_EQ(e.save(), QString());
        if (approve) {
            EXPECT_EQ(e.approve(), QString());
        }
        return e.strMTableIDValue;
    }
    // Store S2: G (colours) 5 at C1/Z1, K (plain) 2; a whole-store sheet of
    // it, saved as "开始盘点" fills it.
    QString wholeSheetOfS2() {
        auto& c = conn();
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('G','G','衬衫',1,'件')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('K','K','围巾',0,'条')");
        UpsertCurrStoreCS(c, "G", "S2", "C1", "Z1", Decimal(5), false);
        P_InOutCurrStock(c, "G", "S2", Decimal(5), 0, kStockIn);
        UpsertCurrStoreCS(c, "K", "S2", "001", "001", Decimal(2), false);
        P_InOutCurrStock(c, "K", "S2", Decimal(2), 0, kStockIn);
        DocumentEngine e(c, CKWholeCheckKind());
        newWith(e, {{"StoreNo", "S2"}});
        for (const WholeCheckStockLine& l : WholeStoreStock(c, "S2")) {
            e.appendLine();
            const int serial = int(e.lines().asInt("SerialNo"));
            e.lines().setValue("GoodsNo", l.goodsNo);
            e.lines().setValue("CSOptions", l.csOptions);
            e.lines().setValue("AccountQuantity", l.book.total.toVariant());
            e.lines().setValue("Quantity", (-l.book.total).toVariant());
            e.lines().setValue("CKPrice", l.costPrice.toVariant());
            e.lines().post();
            for (const BookStockRow& b : l.book.rows) {
                e.colourSize().append();
                e.colourSize().setValue("SerialNo", serial);
                e.colourSize().setValue("ColorNo", b.colorNo);
                e.colourSize().setValue("SizeNo", b.sizeNo);
                e.colourSize().setValue("AccountQuantity", b.quantity.toVariant());
                e.colourSize().setValue("RealQuantity", 0);
                e.colourSize().setValue("Quantity", (-b.quantity).toVariant());
                e.colourSize().post();
            }
        }
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
};
TESSALY_BOTH_ENGINES(StockTakingTest);

TEST_P(StockTakingTest, BookStockIsReadPerColourAndSize) {
    const BookStock h = FillBookStock(conn(), "S1", "H");
    ASSERT_EQ(h.rows.size(), 4);
    EXPECT_EQ(h.total, Decimal(20));
    EXPECT_EQ(h.rows[0].colorNo, "C1");
    EXPECT_EQ(h.rows[0].quantity, Decimal(5));
    const BookStock n = FillBookStock(conn(), "S1", "N");
    ASSERT_EQ(n.rows.size(), 1);
    EXPECT_EQ(n.rows[0].colorNo, "001");
    EXPECT_EQ(n.total, Decimal(10));
    const BookStock f = FillBookStock(conn(), "S1", "F");
    EXPECT_TRUE(f.rows.isEmpty());
    EXPECT_EQ(f.total, Decimal());
    // A goods with a store row but no colour-size rows: the store's figure.
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES('F','S2',4)");
    EXPECT_EQ(FillBookStock(conn(), "S2", "F").total, Decimal(4));
}

// The partial method keeps the goods not on the sheet, the full one zeroes
// them with lines of their own; un-approval restores every stock and the
// added lines stay.
TEST_P(StockTakingTest, PartialAndFullMethodsAndTheirUnApproval) {
    const struct {
        bool full;
        const char* a;  // A's stock after approval
        int linesAfter; // the sheet's lines after approval (and after un-approval)
    } cases[] = {{false, "20", 2}, {true, "0", 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.full ? "full" : "partial");
        DocumentEngine e(conn(), CKCheckKind());
        fillS1Count(e);
        ASSERT_EQ(e.save(), QString());
        const QString no = e.strMTableIDValue;
        CKCheckKind().fullCount = k.full;
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "3");
        EXPECT_EQ(stock("H", "S1"), "18");
        EXPECT_EQ(stock("N", "S1"), "12");
        EXPECT_EQ(stock("A", "S1"), k.a);
        EXPECT_EQ(stock("P", "S1"), k.full ? "0" : "6");
        EXPECT_EQ(stockCS("P", "S1", "C1", "Z1"), k.full ? "0" : "6");
        EXPECT_EQ(value("SELECT COUNT(*) FROM CKCheckDetail WHERE OrderNo=?", {no}),
                  QString::number(k.linesAfter));
        EXPECT_EQ(value("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {no}), "1");
        ASSERT_EQ(e.unApprove(), QString());
        EXPECT_EQ(stock("H", "S1"), "20");
        EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "5");
        EXPECT_EQ(stock("N", "S1"), "10");
        EXPECT_EQ(stock("A", "S1"), "20");
        EXPECT_EQ(stock("P", "S1"), "6");
        EXPECT_EQ(value("SELECT COUNT(*) FROM CKCheckDetail WHERE OrderNo=?", {no}),
                  QString::number(k.linesAfter));
    }
}

// Approve, un-approve, move the stock, approve again: the second approval
// reads the book afresh and the store ends at the count, not at an old
// book figure's difference.
TEST_P(StockTakingTest, ReApprovalReadsTheBookAfresh) {
    DocumentEngine e(conn(), CKCheckKind());
    fillS1Count(e);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    ASSERT_EQ(e.unApprove(), QString());
    // Four N and one H at C1/Z1 delivered meanwhile.
    P_InOutCurrStock(conn(), "N", "S1", Decimal(4), 0, kStockOut);
    UpsertCurrStoreCS(conn(), "N", "S1", "001", "001", Decimal(4), true);
    P_InOutCurrStock(conn(), "H", "S1", Decimal(1), 0, kStockOut);
    UpsertCurrStoreCS(conn(), "H", "S1", "C1", "Z1", Decimal(1), true);
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(stock("N", "S1"), "12");
    EXPECT_EQ(stockCS("N", "S1", "001", "001"), "12");
    EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "3");
    EXPECT_EQ(stock("H", "S1"), "18");
    EXPECT_EQ(value("SELECT AccountQuantity FROM CKCheckDetail WHERE OrderNo=? AND GoodsNo='N'",
                    {e.strMTableIDValue}),
              "6");
    EXPECT_EQ(
        value("SELECT Quantity FROM CKCheckDetail WHERE OrderNo=? AND GoodsNo='N'", {e.strMTableIDValue}),
        "6");
}

TEST_P(StockTakingTest, ChecksInTheirOrder) {
    DocumentEngine e(conn(), CKCheckKind());
    e.newBill();
    EXPECT_EQ(FirstFailedCountCheck("CKCheck", e.master(), e.lines()).text, EmptyFieldText("盘点仓库"));
    DocumentEngine s(conn(), CKSaveCheckKind());
    s.newBill();
    EXPECT_EQ(FirstFailedCountCheck("CKSaveCheck", s.master(), s.lines()).text,
              TranslateText(QStringLiteral("盘点单号不能为空！")));
    s.master().setValue("WholeOrderNo", "QP0001");
    s.master().post();
    EXPECT_EQ(FirstFailedCountCheck("CKSaveCheck", s.master(), s.lines()).text, EmptyFieldText("单据明细"));
}

TEST_P(StockTakingTest, TillSalesNotClosedAndUnapprovedDocumentsAreSeen) {
    EXPECT_FALSE(HasUntotalledTillSales(conn()));
    conn().exec("INSERT INTO QTSaleOrder(OrderNo, TotalFlag) VALUES('T1', 0)");
    EXPECT_TRUE(HasUntotalledTillSales(conn()));
    conn().exec("UPDATE QTSaleOrder SET TotalFlag = 1");
    EXPECT_FALSE(HasUntotalledTillSales(conn()));

    EXPECT_FALSE(HasUnapprovedStoreDocs(conn(), "S1", false));
    DocumentEngine e(conn(), CKCheckKind());
    fillS1Count(e);
    ASSERT_EQ(e.save(), QString());
    // A stock-take counts only when asked for.
    EXPECT_FALSE(HasUnapprovedStoreDocs(conn(), "S1", false));
    EXPECT_TRUE(HasUnapprovedStoreDocs(conn(), "S1", true));
    DocumentEngine l(conn(), StockLoseKind());
    newWith(l, {{"StoreNo", "S1"}});
    addLine(l, "N", 1, "6");
    ASSERT_EQ(l.save(), QString());
    EXPECT_TRUE(HasUnapprovedStoreDocs(conn(), "S1", false));
    EXPECT_FALSE(HasUnapprovedStoreDocs(conn(), "S2", false));
}

// ---- method two ---------------------------------------------------------------------------

// G book 5 at C1/Z1, K book 2; count sheets G C1 3, G C1 4, G C2 1: G 8 (C2
// with book 0), K missed; approval posts G +3 and K -2 and EndTime;
// un-approval takes both back.
TEST_P(StockTakingTest, WholeStoreCountGathersItsCountSheets) {
    const QString whole = wholeSheetOfS2();
    ASSERT_FALSE(whole.isEmpty());
    // None yet.
    EXPECT_EQ(GatherCheckCounts(conn(), whole).refusal,
              TranslateText(QStringLiteral("没有找到该单的盘点数录入单（方法二），请先录入盘点数据。")));
    countSheet(whole, {{"G", "C1", "Z1", 3}}, true);
    countSheet(whole, {{"G", "C1", "Z1", 4}, {"G", "C2", "Z1", 1}}, true);
    const GatheredCounts counts = GatherCheckCounts(conn(), whole);
    ASSERT_EQ(counts.refusal, QString());
    ASSERT_NE(counts.find("G"), nullptr);
    EXPECT_EQ(counts.find("G")->total, Decimal(8));
    EXPECT_EQ(counts.find("K"), nullptr);
    const CountFindings f = WholeCheckFindings(conn(), whole, counts);
    ASSERT_EQ(f.missed.size(), 1);
    EXPECT_EQ(f.missed[0].goodsName, "围巾");
    EXPECT_TRUE(f.counted.isEmpty());

    // Approved without a gather in the window: the counts gathered now are posted.
    DocumentEngine e(conn(), CKWholeCheckKind());
    e.openBill(whole);
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(stock("G", "S2"), "8");
    EXPECT_EQ(stockCS("G", "S2", "C1", "Z1"), "7");
    EXPECT_EQ(stockCS("G", "S2", "C2", "Z1"), "1");
    EXPECT_EQ(stock("K", "S2"), "0");
    EXPECT_EQ(
        value("SELECT AccountQuantity FROM CKWholeCheckDetailCS a WHERE OrderNo=? AND ColorNo='C2'", {whole}),
        "0");
    EXPECT_NE(value("SELECT EndTime FROM CKWholeCheck WHERE OrderNo=?", {whole}), "~");
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(stock("G", "S2"), "5");
    EXPECT_EQ(stockCS("G", "S2", "C2", "Z1"), "0");
    EXPECT_EQ(stock("K", "S2"), "2");
    EXPECT_EQ(value("SELECT EndTime FROM CKWholeCheck WHERE OrderNo=?", {whole}), "~");
}

// An unapproved count sheet, or none at all, stops the approval: stock and
// approval stay as they were.
TEST_P(StockTakingTest, WholeStoreApprovalStopsOnMissingOrUnapprovedCounts) {
    const QString whole = wholeSheetOfS2();
    DocumentEngine e(conn(), CKWholeCheckKind());
    e.openBill(whole);
    messages.clear();
    EXPECT_EQ(e.approve(),
              TranslateText(QStringLiteral("没有找到该单的盘点数录入单（方法二），请先录入盘点数据。")));
    countSheet(whole, {{"G", "C1", "Z1", 3}}, true);
    countSheet(whole, {{"K", "001", "001", 1}}, false);
    EXPECT_EQ(e.approve(),
              TranslateText(QStringLiteral("该单的盘点数录入单（方法二）有单据未审核，请先审核。！")));
    EXPECT_EQ(stock("G", "S2"), "5");
    EXPECT_EQ(stock("K", "S2"), "2");
    EXPECT_EQ(value("SELECT CheckFlag FROM CKWholeCheck WHERE OrderNo=?", {whole}), "0");
}

// Goods counted without a line on the sheet get a line of their own, book
// stock included, and are listed as possibly over-counted.
TEST_P(StockTakingTest, GoodsCountedOffTheSheetGetALine) {
    const QString whole = wholeSheetOfS2();
    countSheet(whole, {{"G", "C1", "Z1", 5}, {"K", "001", "001", 2}, {"N", "001", "001", 3}}, true);
    const GatheredCounts counts = GatherCheckCounts(conn(), whole);
    const CountFindings f = WholeCheckFindings(conn(), whole, counts);
    ASSERT_EQ(f.counted.size(), 1);
    EXPECT_EQ(f.counted[0].goodsName, "袜子");
    DocumentEngine e(conn(), CKWholeCheckKind());
    e.openBill(whole);
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(stock("N", "S2"), "3");
    EXPECT_EQ(stock("G", "S2"), "5");
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKWholeCheckDetail WHERE OrderNo=?", {whole}), "3");
}

// A goods on two lines takes its book stock and its counts on the first of
// them only; a line of goods kept by colour and size that has neither rows
// nor stock sums to 0. Every row, line sum and amount as the sheet shows it.
TEST_P(StockTakingTest, AGoodsOnTwoLinesIsBookedAndCountedOnce) {
    auto& c = conn();
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
           "VALUES('X','X','手套',1,'副')");
    const struct {
        const char* master;
        const char* no;
    } sheets[] = {{"CKCheck", "PD1"}, {"CKWholeCheck", "QP1"}};
    for (const auto& sheet : sheets)
        c.exec(QStringLiteral("INSERT INTO %1(OrderNo, StoreNo, CheckFlag) VALUES(?, 'S1', 0)")
                   .arg(QLatin1String(sheet.master)),
               {QString::fromLatin1(sheet.no)});
    const struct {
        const char* detail;
        const char* no;
        int serial;
        const char* goods;
        int csOptions, book, real;
    } lines[] = {
        {"CKCheckDetail", "PD1", 1, "H", 1, 9, 3},      {"CKCheckDetail", "PD1", 2, "N", 0, 9, 12},
        {"CKCheckDetail", "PD1", 3, "H", 1, 9, 3},      {"CKCheckDetail", "PD1", 4, "X", 1, 7, 0},
        {"CKWholeCheckDetail", "QP1", 1, "H", 1, 5, 0}, {"CKWholeCheckDetail", "QP1", 2, "H", 1, 5, 0},
        {"CKWholeCheckDetail", "QP1", 3, "N", 0, 10, 0}};
    for (const auto& l : lines)
        c.exec(
            QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, GoodsNo, CSOptions, UnitRate, AccountQuantity, "
                           "RealQuantity, Quantity, CKPrice, CKAmount) VALUES(?,?,?,?,1,?,?,0,6,0)")
                .arg(QLatin1String(l.detail)),
            {QString::fromLatin1(l.no), l.serial, QString::fromLatin1(l.goods), l.csOptions, l.book, l.real});
    const struct {
        const char* cs;
        const char* no;
        int serial;
        const char* color;
        const char* size;
        int book, real;
    } rows[] = {{"CKCheckDetailCS", "PD1", 1, "C1", "Z1", 9, 3},
                {"CKCheckDetailCS", "PD1", 3, "C1", "Z1", 9, 2},
                {"CKCheckDetailCS", "PD1", 3, "C2", "Z2", 9, 1},
                {"CKWholeCheckDetailCS", "QP1", 1, "C1", "Z1", 5, 0},
                {"CKWholeCheckDetailCS", "QP1", 2, "C2", "Z2", 5, 0},
                {"CKWholeCheckDetailCS", "QP1", 3, "001", "001", 10, 0}};
    for (const auto& r : rows)
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                   "Quantity) VALUES(?,?,?,?,?,?,0)")
                   .arg(QLatin1String(r.cs)),
               {QString::fromLatin1(r.no), r.serial, QString::fromLatin1(r.color),
                QString::fromLatin1(r.size), r.book, r.real});
    // Two approved count sheets of QP1: H 3 + 1 at C1/Z1 and 2 at C2/Z1 (a
    // colour and size line 1 lacks), N 4.
    const struct {
        const char* no;
        int serial;
        const char* goods;
        const char* color;
        const char* size;
        int qty;
    } counted[] = {{"BP1", 1, "H", "C1", "Z1", 3},
                   {"BP1", 2, "H", "C2", "Z1", 2},
                   {"BP1", 3, "N", "001", "001", 4},
                   {"BP2", 1, "H", "C1", "Z1", 1}};
    for (const char* no : {"BP1", "BP2"})
        c.exec("INSERT INTO CKSaveCheck(OrderNo, WholeOrderNo, StoreNo, CheckFlag) VALUES(?, 'QP1', 'S1', 1)",
               {QString::fromLatin1(no)});
    for (const auto& k : counted) {
        c.exec("INSERT INTO CKSaveCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES(?,?,?,?)",
               {QString::fromLatin1(k.no), k.serial, QString::fromLatin1(k.goods), k.qty});
        c.exec(
            "INSERT INTO CKSaveCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)",
            {QString::fromLatin1(k.no), k.serial, QString::fromLatin1(k.color), QString::fromLatin1(k.size),
             k.qty});
    }

    RefreshCountBookStock(c, "CKCheck", "PD1");
    const CountFindings findings = ApplyGatheredCounts(c, "QP1", GatherCheckCounts(c, "QP1"));
    EXPECT_TRUE(findings.missed.isEmpty());
    EXPECT_TRUE(findings.counted.isEmpty());

    const auto rowsOf = [&](const char* cs, const char* no) {
        QStringList out;
        QSqlQuery q =
            c.query(QStringLiteral("SELECT SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                                   "Quantity FROM %1 WHERE OrderNo = ? ORDER BY SerialNo, ColorNo, SizeNo")
                        .arg(QLatin1String(cs)),
                    {QString::fromLatin1(no)});
        while (q.next())
            out << QStringLiteral("%1 %2/%3 %4 %5 %6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            Decimal::fromVariant(q.value(3)).toString(),
                            Decimal::fromVariant(q.value(4)).toString(),
                            Decimal::fromVariant(q.value(5)).toString());
        return out;
    };
    const auto linesOf = [&](const char* detail, const char* no) {
        QStringList out;
        QSqlQuery q =
            c.query(QStringLiteral("SELECT SerialNo, AccountQuantity, RealQuantity, Quantity, CKAmount, "
                                   "UnitQuantity FROM %1 WHERE OrderNo = ? ORDER BY SerialNo")
                        .arg(QLatin1String(detail)),
                    {QString::fromLatin1(no)});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                            Decimal::fromVariant(q.value(2)).toString(),
                            Decimal::fromVariant(q.value(3)).toString(),
                            Decimal::fromVariant(q.value(4)).toString(),
                            Decimal::fromVariant(q.value(5)).toString());
        return out;
    };
    // Method one: H's book on line 1 (its missing colours and sizes added,
    // counted 0), none on line 3; N's count moved to its row "001"; X nothing.
    EXPECT_EQ(rowsOf("CKCheckDetailCS", "PD1"),
              QStringList({"1 C1/Z1 5 3 -2", "1 C1/Z2 5 0 -5", "1 C2/Z1 5 0 -5", "1 C2/Z2 5 0 -5",
                           "2 001/001 10 12 2", "3 C1/Z1 0 2 2", "3 C2/Z2 0 1 1"}));
    EXPECT_EQ(linesOf("CKCheckDetail", "PD1"),
              QStringList({"1 20 3 -17 -102 3", "2 10 12 2 12 12", "3 0 3 3 18 3", "4 0 0 0 0 0"}));
    EXPECT_EQ(value("SELECT Amount FROM CKCheck WHERE OrderNo='PD1'"), "-72");
    // Method two: H's counts and book on line 1 only.
    EXPECT_EQ(rowsOf("CKWholeCheckDetailCS", "QP1"),
              QStringList({"1 C1/Z1 5 4 -1", "1 C1/Z2 5 0 -5", "1 C2/Z1 5 2 -3", "1 C2/Z2 5 0 -5",
                           "2 C2/Z2 0 0 0", "3 001/001 10 4 -6"}));
    EXPECT_EQ(linesOf("CKWholeCheckDetail", "QP1"),
              QStringList({"1 20 6 -14 -84 6", "2 0 0 0 0 0", "3 10 4 -6 -36 4"}));
    EXPECT_EQ(value("SELECT Amount FROM CKWholeCheck WHERE OrderNo='QP1'"), "-120");

    // "开始盘点" takes the goods' columns with the stock.
    for (const WholeCheckStockLine& l : WholeStoreStock(c, "S1")) {
        if (l.goodsNo != "H") continue;
        EXPECT_EQ(l.goodsName.toString(), "外套");
        EXPECT_EQ(l.baseUnit.toString(), "件");
        EXPECT_EQ(l.goodsCode.toString(), "H");
        EXPECT_EQ(l.book.total, Decimal(20));
    }
}

TEST_P(StockTakingTest, CountSheetApprovalMovesNoStock) {
    const QString whole = wholeSheetOfS2();
    const QString sheet = countSheet(whole, {{"G", "C1", "Z1", 9}}, true);
    EXPECT_EQ(value("SELECT CheckFlag FROM CKSaveCheck WHERE OrderNo=?", {sheet}), "1");
    EXPECT_EQ(stock("G", "S2"), "5");
}

// "导出数据集" then "导入数据集": the unsaved sheet comes back into a new one
// with its Nulls; a file of another kind is refused before anything changes.
TEST_P(StockTakingTest, ExportedSheetImportsWithItsEditsAndNulls) {
    DocumentEngine e(conn(), CKCheckKind());
    fillS1Count(e);
    e.master().setValue("Memo", "未保存的备注");
    e.master().setValue("EmployeeNo", QVariant());
    e.master().post();
    e.lines().first();
    e.lines().setValue("Memo", QVariant());
    e.lines().post();
    ExportCountSheet("frmCKCheck", e.master(), e.lines(), e.colourSize());
    EXPECT_THROW(ReadCountSheet("frmCKAllCheck"), std::runtime_error);
    {
        QFile f(CountSnapshotPath("dtsDetailCS.tmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray text = f.readAll();
        f.resize(0);
        f.write(QByteArray(text).replace("\"version\":1", "\"version\":9"));
    }
    EXPECT_THROW(ReadCountSheet("frmCKCheck"), std::runtime_error);
    ExportCountSheet("frmCKCheck", e.master(), e.lines(), e.colourSize());

    DocumentEngine f(conn(), CKCheckKind());
    f.newBill();
    const QString number = f.master().text("OrderNo");
    ImportCountSheet(ReadCountSheet("frmCKCheck"), f.master(), f.lines(), f.colourSize());
    EXPECT_EQ(f.master().text("OrderNo"), number);
    EXPECT_EQ(f.master().text("Memo"), "未保存的备注");
    EXPECT_EQ(f.master().text("StoreNo"), "S1");
    EXPECT_TRUE(f.master().isNull("EmployeeNo"));
    int lines = 0;
    for (int r = 0; r < f.lines().rowCount(); ++r)
        if (!f.lines().valueAt(r, "GoodsNo").toString().isEmpty()) ++lines;
    EXPECT_EQ(lines, 2);
    ASSERT_TRUE(f.lines().locate("GoodsNo", "H"));
    EXPECT_TRUE(f.lines().isNull("Memo"));
    EXPECT_EQ(f.lines().asDecimal("RealQuantity"), Decimal(18));
    ASSERT_EQ(f.save(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKCheckDetailCS WHERE OrderNo=?", {f.strMTableIDValue}), "5");
    EXPECT_EQ(
        value("SELECT RealQuantity FROM CKCheckDetailCS WHERE OrderNo=? AND ColorNo='C1' AND SizeNo='Z1'",
              {f.strMTableIDValue}),
        "3");
}

// ---- the invariants ---------------------------------------------------------------------------

TEST_P(StockTakingTest, EverySheetRollsBackWholeAndUndoesExactly) {
    DocumentInvariantRun run;
    run.minimumPostingStatements = 5;
    {
        SCOPED_TRACE("method one");
        std::vector<DocumentInvariantCase> cases = {{"partial count of H and N",
                                                     [](DocumentEngine& e) { fillS1Count(e); },
                                                     {},
                                                     {},
                                                     {},
                                                     [this](DocumentEngine&, const QString&) {
                                                         EXPECT_EQ(stock("N", "S1"), "12");
                                                         EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "3");
                                                     },
                                                     {}}};
        RunDocumentInvariants(conn(), CKCheckKind(), cases, run);
    }
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("method two");
        const QString whole = wholeSheetOfS2();
        countSheet(whole, {{"G", "C1", "Z1", 7}, {"K", "001", "001", 1}}, true);
        // The sheet as its gathering leaves it, so that approving stores
        // nothing new; the count sheets name the sheet the harness saved.
        std::vector<DocumentInvariantCase> cases = {{"whole store S2",
                                                     [](DocumentEngine& e) {
                                                         newWith(e, {{"StoreNo", "S2"}});
                                                         addCount(e, "G", {{"C1", "Z1", 5, 7}});
                                                         addCount(e, "K", {{"001", "001", 2, 1}}, true);
                                                     },
                                                     {},
                                                     {},
                                                     {},
                                                     {},
                                                     {}}};
        cases[0].saved = [this, whole](DocumentEngine&, const QString& number) {
            conn().exec("UPDATE CKSaveCheck SET WholeOrderNo=? WHERE WholeOrderNo=?", {number, whole});
        };
        cases[0].approved = [this](DocumentEngine&, const QString&) {
            EXPECT_EQ(stock("G", "S2"), "7");
            EXPECT_EQ(stock("K", "S2"), "1");
        };
        conn().exec("DELETE FROM CKWholeCheckDetailCS");
        conn().exec("DELETE FROM CKWholeCheckDetail");
        conn().exec("DELETE FROM CKWholeCheck");
        RunDocumentInvariants(conn(), CKWholeCheckKind(), cases, run);
    }
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("count sheet");
        DocumentInvariantRun sheets;
        sheets.postingStatements = [](const DocumentInvariantCase&) { return 0; };
        std::vector<DocumentInvariantCase> cases = {
            {"two goods",
             [](DocumentEngine& e) {
                 newWith(e, {{"WholeOrderNo", "QP9"}, {"StoreNo", "S1"}});
                 addCounted(e, {"N", "001", "001", 3});
                 addCounted(e, {"H", "C1", "Z1", 2});
             },
             {},
             {},
             {},
             {},
             {}}};
        RunDocumentInvariants(conn(), CKSaveCheckKind(), cases, sheets);
    }
}

} // namespace

namespace {

// A line of goods kept by colour and size whose rows do not add up to its
// count is refused at save on every kind of sheet, naming the goods, and
// nothing is stored; a plain goods' line keeps its one row.
TEST_P(StockTakingTest, AColourSizeLineNotAddingUpIsRefusedAtSave) {
    const struct {
        const char* name;
        const DocumentKind& kind;
        std::function<void(DocumentEngine&)> fill;
    } cases[] = {
        {"method one", CKCheckKind(),
         [](DocumentEngine& e) {
             newWith(e, {{"StoreNo", "S1"}});
             addCount(e, "N", {{"001", "001", 10, 12}}, true);
             addCount(e, "H", {{"C1", "Z1", 5, 3}, {"C1", "Z2", 5, 5}});
             e.lines().setValue("RealQuantity", 20); // typed over its rows' 8
             e.lines().post();
         }},
        {"whole store", CKWholeCheckKind(),
         [](DocumentEngine& e) {
             newWith(e, {{"StoreNo", "S1"}});
             addCount(e, "H", {{"C1", "Z1", 5, 0}});
             e.lines().setValue("RealQuantity", 2);
             e.lines().post();
         }},
        {"count sheet", CKSaveCheckKind(),
         [](DocumentEngine& e) {
             newWith(e, {{"WholeOrderNo", "QP0001"}, {"StoreNo", "S1"}});
             addCounted(e, {"H", "C1", "Z1", 4});
             e.lines().setValue("Quantity", 7);
             e.lines().post();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString count = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.kind.masterTable));
        DocumentEngine e(conn(), k.kind);
        k.fill(e);
        messages.clear();
        const QString refusal = e.save();
        EXPECT_EQ(refusal, "【H 外套】" + TranslateText("明细数量不一致！") + "\n" +
                               TranslateText("请双击或按回车录入颜色尺码数量。"));
        EXPECT_EQ(messages, QStringList{refusal});
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.kind.masterTable)), count);
    }
    // A method-one sheet stored so by an earlier version is refused at approval, its stock untouched.
    DocumentEngine e(conn(), CKCheckKind());
    fillS1Count(e);
    ASSERT_EQ(e.save(), QString());
    conn().exec("UPDATE CKCheckDetail SET RealQuantity = 20 WHERE OrderNo=? AND GoodsNo='H'", {e.strMTableIDValue});
    e.openBill(e.strMTableIDValue);
    EXPECT_EQ(e.approve(), "【H 外套】" + TranslateText("明细数量不一致！") + "\n" +
                               TranslateText("请双击或按回车录入颜色尺码数量。"));
    EXPECT_EQ(stock("H", "S1"), "20");
    EXPECT_EQ(value("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {e.strMTableIDValue}), "0");
}

// A goods the store keeps without colour-size rows is booked at the store's
// figure at approval, as the window shows it, and the store ends at the count.
TEST_P(StockTakingTest, BookStockWithoutColourSizeRowsIsTheStoresFigure) {
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES('F','S2',4)");
    EXPECT_EQ(FillBookStock(conn(), "S2", "F").total, Decimal(4));
    DocumentEngine e(conn(), CKCheckKind());
    newWith(e, {{"StoreNo", "S2"}});
    addCount(e, "F", {{"001", "001", 4, 6}}, true);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(value("SELECT AccountQuantity FROM CKCheckDetail WHERE OrderNo=?", {e.strMTableIDValue}), "4");
    EXPECT_EQ(value("SELECT Quantity FROM CKCheckDetail WHERE OrderNo=?", {e.strMTableIDValue}), "2");
    EXPECT_EQ(stock("F", "S2"), "6");
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(stock("F", "S2"), "4");
}

// Deliveries from other workstations post while a count is being approved:
// they are released the moment the approval has read the book stock. Those
// that committed before it posted are in the count; the others come after
// it, so the store ends at the count less the deliveries not in it, per
// colour and size. Without the count's lock the deliveries commit in between
// and are taken off the count as well.
TEST_P(StockTakingTest, ACountApprovedWhileDeliveriesPostEndsAtTheCountPlusLaterMovements) {
    constexpr int kDeliveries = 3;
    DocumentEngine sheet(conn(), CKCheckKind());
    fillS1Count(sheet); // H at C1/Z2 counted 5, N counted 12
    ASSERT_EQ(sheet.save(), QString());
    const QString count = sheet.strMTableIDValue;
    QStringList deliveries;
    for (int i = 0; i < kDeliveries; ++i) {
        DocumentEngine d(conn(), OtherInOutKind());
        newWith(d, {{"StoreNo", "S1"}, {"InOutFlag", 1}, {"InOutTypeNo", "T-OUT"}});
        addLine(d, "N", 1, "6");
        addLine(d, "H", 1, "6", {{"C1", "Z2", 1}});
        ASSERT_EQ(d.save(), QString());
        deliveries << d.strMTableIDValue;
    }
    const QString srv = server(), db = accountDb();
    const bool pg = engine() == Engine::PostgreSQL;
    std::mutex shown;
    QStringList boxes;
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    std::latch ready(kDeliveries + 1), go(1);
    std::atomic<int> done{0};
    int doneBeforePosting = -1;
    QString approval;
    QString results[kDeliveries];
    const auto delivery = [&](int n) {
        Connection c;
        const bool opened = c.open(srv, "postgres", QString(), db);
        std::optional<DocumentEngine> e;
        if (opened) {
            e.emplace(c, OtherInOutKind());
            e->openBill(deliveries[n]);
        }
        ready.arrive_and_wait();
        go.wait();
        results[n] = opened ? e->approve() : QStringLiteral("not opened");
        ++done;
        e.reset();
        c.close();
    };
    const auto approver = [&] {
        Connection c, watch;
        const bool opened =
            c.open(srv, "postgres", QString(), db) && watch.open(srv, "postgres", QString(), db);
        std::optional<DocumentEngine> e;
        if (opened) {
            e.emplace(c, CKCheckKind());
            e->openBill(count);
        }
        bool fired = false;
        // Right after the book stock is read: the deliveries go, and the
        // approval waits until each has committed or waits on a lock.
        SetAfterStatementHook(c, [&](const QString& sql) {
            if (fired || !sql.contains(QLatin1String("SET AccountQuantity = b.Qty"))) return;
            fired = true;
            go.count_down();
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 10000) {
                int blocked = 0;
                if (pg)
                    blocked = watch
                                  .scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                          "current_database() AND wait_event_type = 'Lock'")
                                  .toInt();
                else if (t.elapsed() > 500)
                    break; // the write transaction keeps every other writer out
                if (done + blocked >= kDeliveries) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            doneBeforePosting = done;
        });
        ready.arrive_and_wait();
        approval = opened ? e->approve() : QStringLiteral("not opened");
        SetAfterStatementHook(c, {});
        if (!fired) go.count_down();
        e.reset();
        c.close();
        watch.close();
    };
    std::vector<std::thread> threads;
    threads.emplace_back(approver);
    for (int i = 0; i < kDeliveries; ++i)
        threads.emplace_back(delivery, i);
    for (std::thread& t : threads)
        t.join();
    SetMessageHandler(nullptr);
    ASSERT_EQ(approval, QString()) << boxes.join('\n').toStdString();
    for (const QString& r : results)
        EXPECT_EQ(r, QString()) << boxes.join('\n').toStdString();
    ASSERT_GE(doneBeforePosting, 0);
    const int later = kDeliveries - doneBeforePosting;
    EXPECT_EQ(later, kDeliveries) << "deliveries committed between the book's reading and the posting";
    EXPECT_EQ(stock("N", "S1"), QString::number(12 - later));
    EXPECT_EQ(stockCS("N", "S1", "001", "001"), QString::number(12 - later));
    EXPECT_EQ(stockCS("H", "S1", "C1", "Z2"), QString::number(5 - later));
    EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "3");
    EXPECT_EQ(stock("H", "S1"), QString::number(18 - later));
}

} // namespace

namespace {

// "盘点数据汇总" on one workstation and the approval on another at the same
// moment: whichever comes first, the sheet is approved once with the counts,
// its stored differences are what was posted, and un-approval gives the
// book back exactly. A gathering after the approval is refused.
TEST_P(StockTakingTest, GatheringAndApprovingAtTheSameMomentKeepTheApprovedDifferences) {
    const QString whole = wholeSheetOfS2();
    ASSERT_FALSE(whole.isEmpty());
    countSheet(whole, {{"G", "C1", "Z1", 3}, {"K", "001", "001", 1}}, true);
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    QStringList boxes;
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    std::latch start(2);
    QString gathered = QStringLiteral("not run"), approved = QStringLiteral("not run");
    std::thread gathering([&] {
        Connection c;
        const bool opened = c.open(srv, "postgres", QString(), db);
        start.arrive_and_wait();
        if (!opened) return;
        try {
            TransactionGuard guard(c);
            const GatheringResult r = GatherIntoOpenWholeCheck(c, whole);
            if (r.refusal.isEmpty()) guard.commit();
            gathered = r.refusal;
        } catch (const std::exception& e) {
            gathered = QString::fromUtf8(e.what());
        }
        c.close();
    });
    std::thread approving([&] {
        Connection c;
        const bool opened = c.open(srv, "postgres", QString(), db);
        std::optional<DocumentEngine> e;
        if (opened) {
            e.emplace(c, CKWholeCheckKind());
            e->openBill(whole);
        }
        start.arrive_and_wait();
        if (opened) approved = e->approve();
        e.reset();
        c.close();
    });
    gathering.join();
    approving.join();
    SetMessageHandler(nullptr);
    ASSERT_EQ(approved, QString()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(gathered.isEmpty() ||
                gathered == TranslateText(QStringLiteral("该单已审核，不能修改或者删除。")))
        << gathered.toStdString();
    EXPECT_EQ(stock("G", "S2"), "3");
    EXPECT_EQ(stock("K", "S2"), "1");
    EXPECT_EQ(value("SELECT SUM(Quantity) FROM CKWholeCheckDetail WHERE OrderNo=?", {whole}), "-3");
    // After the approval a gathering is refused and changes nothing.
    {
        TransactionGuard guard(conn());
        EXPECT_EQ(GatherIntoOpenWholeCheck(conn(), whole).refusal,
                  TranslateText(QStringLiteral("该单已审核，不能修改或者删除。")));
    }
    EXPECT_EQ(value("SELECT SUM(Quantity) FROM CKWholeCheckDetail WHERE OrderNo=?", {whole}), "-3");
    DocumentEngine e(conn(), CKWholeCheckKind());
    e.openBill(whole);
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(stock("G", "S2"), "5");
    EXPECT_EQ(stock("K", "S2"), "2");
}

} // namespace
