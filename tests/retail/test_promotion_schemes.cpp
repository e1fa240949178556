// Promotion schemes on both engines: the kind through the document
// invariants (approval then its cancellation leaves the account as it was,
// the goods' change numbers aside; every statement of save, delete, approval
// and cancellation failed in turn changes nothing); a price promotion written
// into the goods in line order and taken off again; the rebate goods "ZS001"
// made once, also by two workstations at the same moment; the checks before
// saving; the proposed discount; "加载所有商品".

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/retail/promotions/PromotionKind.h"
#include "backoffice/retail/promotions/uQTCXOrder.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "tests/retail/CrmTestSupport.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <latch>
#include <thread>

namespace {

// One line of a scheme in whole units: the promotion's price and quantity, then those the goods
// has before it. The old figures must match the goods' row, because cancelling writes them back
// and the tests compare the result with the starting state.
struct SchemeLine {
    const char* goods;
    int salesPrice, salesQty;
    int oldPrice, oldQty;
};

// Runs each test on an account with four goods and collects the program's messages instead of
// showing them. Settings held in globals are reset first, as they outlive a single test.
class PromotionSchemeTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        // The handler answers at once, so no dialog can hold up the test. It keeps a pointer to
        // this fixture and therefore has to be removed in TearDown.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        // G1 and G2 sell at 80 and 120 without promotion; G3 is stopped; G9
        // carries the highest change number so far.
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesPrice, SalesQty, SalesType, "
            "ProduceArea, DownLogNo) VALUES('G1','A1',?,80,80,0,0,'85',3)",
            {QStringLiteral("夹克")});
        // The ProduceArea doubles as the proposed discount. G1's "85" is a number and is used;
        // G2's place name is not, so G2 gets 100.
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesPrice, SalesQty, SalesType, "
            "ProduceArea, DownLogNo) VALUES('G2','A2',?,120,120,0,0,?,5)",
            {QStringLiteral("大衣"), QStringLiteral("广州")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, StopFlag, DownLogNo) "
               "VALUES('G3','A3',?,60,1,7)",
               {QStringLiteral("停售衬衫")});
        // With 40 as the largest DownLogNo, the next change number handed out is 41, a value
        // several tests expect.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, DownLogNo) "
               "VALUES('G9','A9',?,10,40)",
               {QStringLiteral("袜子")});
    }
    void TearDown() override {
        // The handler must go before the fixture does, or a later message would call into a
        // destroyed object.
        SetMessageHandler(nullptr);
        DbTest::TearDown();
    }

    // Returns one value as text that reads the same on both engines. NULL becomes "~", which keeps
    // it apart from an empty text, and whatever parses as a number passes through Decimal. That
    // includes text columns made of digits, so this is not the place to check leading zeros.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        if (v.isNull()) return QStringLiteral("~");
        bool number = false;
        v.toString().toDouble(&number);
        return number ? Decimal::fromVariant(v).toString() : v.toString();
    }
    // SalesPrice|SalesQty|SalesType|SBeginDate|SEndDate of a goods.
    QString promotionOf(const char* goods) {
        QSqlQuery q =
            conn().query("SELECT SalesPrice, SalesQty, SalesType, SBeginDate, SEndDate FROM JBGoods "
                         "WHERE GoodsNo=?",
                         {QString::fromLatin1(goods)});
        if (!q.next()) return QStringLiteral("missing");
        // Drops the time of day, so a column read as a date and one read as a date with time give
        // the same text.
        const auto day = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("~") : v.toDate().toString(Qt::ISODate);
        };
        return QStringList{Decimal::fromVariant(q.value(0)).toString(),
                           Decimal::fromVariant(q.value(1)).toString(), q.value(2).toString(),
                           day(q.value(3)), day(q.value(4))}
            .join('|');
    }
    // Gives 0 for a goods that does not exist or has no number, which the comparisons in the tests
    // would show as a failure.
    qint64 changeNo(const char* goods) {
        return conn()
            .scalar("SELECT DownLogNo FROM JBGoods WHERE GoodsNo=?", {QString::fromLatin1(goods)})
            .toLongLong();
    }

    // A new scheme of the mode for March 2024 with the lines, unsaved.
    static void fillScheme(DocumentEngine& e, int mode, const std::vector<SchemeLine>& lines, int cxQty = 0,
                           int giftQty = 0) {
        DataSet& m = e.master();
        m.setValue("Memo", QStringLiteral("三月促销"));
        m.setValue("BeginDate", QDate(2024, 3, 1));
        m.setValue("EndDate", QDate(2024, 3, 31));
        m.setValue("CXFlag", mode);
        m.setValue("CXQty", cxQty);
        m.setValue("GiftQty", giftQty);
        m.post();
        DataSet& l = e.lines();
        // No row is appended here: the loop writes from the first row of the new document and
        // steps on with next(). Each line is posted before the step, so its values are complete
        // when the cursor leaves it.
        l.first();
        int serial = 0;
        for (const SchemeLine& line : lines) {
            l.setValue("SerialNo", ++serial);
            l.setValue("GoodsNo", QString::fromLatin1(line.goods));
            // One old price fills SPrice, OldSPrice and OldSalesPrice. OldSalesPrice and
            // OldSalesQty are what the goods show again after a cancellation.
            l.setValue("SPrice", line.oldPrice);
            l.setValue("OldSPrice", line.oldPrice);
            l.setValue("SalesPrice", line.salesPrice);
            l.setValue("OldSalesPrice", line.oldPrice);
            l.setValue("SalesQty", line.salesQty);
            l.setValue("OldSalesQty", line.oldQty);
            l.setValue("Discount", 100);
            l.setValue("OldDiscount", 100);
            l.post();
            l.next();
        }
    }

    QStringList messages;
};
TESSALY_BOTH_ENGINES(PromotionSchemeTest);

} // namespace

TEST_P(PromotionSchemeTest, EveryModeKeepsTheDocumentInvariants) {
    // The rebate goods exists already: an approval that made it would leave
    // it behind its cancellation, by design (the rebate tests below).
    EnsureRebateGoods(conn());
    // An approval and its cancellation each take new change numbers, so this column cannot return
    // to its old value and would spoil a comparison of before and after.
    const QStringList changeNumbers = {QStringLiteral("JBGoods.DownLogNo")};
    const auto mode = [&](const char* name, int flag, std::vector<SchemeLine> lines, int cx, int gift,
                          std::function<void(DocumentEngine&, const QString&)> approved) {
        DocumentInvariantCase k;
        k.name = QString::fromUtf8(name);
        // Captured by copy, because the case calls this after mode() has returned and its
        // parameters are gone.
        k.fill = [=](DocumentEngine& e) { fillScheme(e, flag, lines, cx, gift); };
        k.auditColumns = changeNumbers;
        k.approved = std::move(approved);
        return k;
    };
    const std::vector<DocumentInvariantCase> cases = {
        mode("限时限量", 8, {{"G2", 99, 10, 120, 0}, {"G1", 59, 100, 80, 0}}, 0, 0,
             [this](DocumentEngine&, const QString&) {
                 // The goods' SalesType follows the mode: 8 gives type 3 with quantity and dates,
                 // 6 gives type 1 with dates and quantity 0, and 7 gives type 2 with a quantity
                 // and no dates. Mode 4, further down, leaves the goods' price, type and dates
                 // alone.
                 EXPECT_EQ(promotionOf("G1"), "59|100|3|2024-03-01|2024-03-31");
                 EXPECT_EQ(promotionOf("G2"), "99|10|3|2024-03-01|2024-03-31");
                 // Above every other goods, in line order: G2 is the first line.
                 const qint64 others = conn()
                                           .scalar("SELECT MAX(DownLogNo) FROM JBGoods WHERE GoodsNo NOT IN "
                                                   "('G1','G2')")
                                           .toLongLong();
                 EXPECT_EQ(changeNo("G2"), others + 1);
                 EXPECT_EQ(changeNo("G1"), others + 2);
             }),
        mode("限时", 6, {{"G1", 70, 0, 80, 0}}, 0, 0,
             [this](DocumentEngine&, const QString&) {
                 EXPECT_EQ(promotionOf("G1"), "70|0|1|2024-03-01|2024-03-31");
             }),
        mode("限量", 7, {{"G1", 75, 20, 80, 0}}, 0, 0,
             [this](DocumentEngine&, const QString&) { EXPECT_EQ(promotionOf("G1"), "75|20|2|~|~"); }),
        mode("买满送", 4, {{"G1", 80, 0, 80, 0}}, 300, 50,
             [this](DocumentEngine&, const QString&) {
                 // The rebate goods was there before the approval, so a count of 1 shows that the
                 // approval found it and did not add another.
                 EXPECT_EQ(value("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode='ZS001'"), "1");
                 EXPECT_EQ(promotionOf("G1"), "80|0|0|~|~");
             }),
        mode("特价", 1, {{"G1", 80, 0, 80, 0}, {"G2", 120, 0, 120, 0}}, 0, 0, {}),
    };
    DocumentInvariantRun run;
    run.ignoredColumns = changeNumbers;
    run.lineFigure = QStringLiteral("SalesQty");
    run.minimumPostingStatements = 3;
    RunDocumentInvariants(conn(), QTCXOrderKind(), cases, run);
}

TEST_P(PromotionSchemeTest, ChangeNumbersStartAboveEveryGoodsWhateverTheLinesSerialNumbers) {
    // Lines left with gaps by deletions in the window: their goods still take
    // numbers above every other goods, the first line the next free one.
    auto& c = conn();
    // Written by SQL, as a scheme filled through the engine in these tests would have the serial
    // numbers 1 and 2 without gaps.
    c.exec("INSERT INTO QTCXOrder(OrderNo, OrderDate, BeginDate, EndDate, CXFlag, CheckFlag) "
           "VALUES('CX9', ?, ?, ?, 8, 0)",
           {QDateTime(QDate(2024, 2, 20), QTime(9, 0)), QDate(2024, 3, 1), QDate(2024, 3, 31)});
    // Serial numbers 5 and 9 tell two ways of numbering apart: the largest number plus the serial
    // number would give G2 40 + 5 = 45, while the next free one is 41.
    c.exec("INSERT INTO QTCXOrderDetail(OrderNo, SerialNo, GoodsNo, SPrice, SalesPrice, SalesQty, OldSPrice, "
           "OldSalesPrice, OldSalesQty) VALUES('CX9', 5, 'G2', 120, 99, 10, 120, 120, 0), "
           "('CX9', 9, 'G1', 80, 59, 100, 80, 80, 0)");
    {
        TransactionGuard tx(c);
        // Returns the number of goods written, one for each of the two lines. The last argument
        // chooses between putting the promotion on (true) and taking it off (false). The guard
        // needs the commit, or the changes are rolled back at the end of the block.
        EXPECT_EQ(WriteGoodsPromotion(c, QStringLiteral("CX9"), 8, true), 2);
        tx.commit();
    }
    EXPECT_EQ(changeNo("G2"), 41);
    // G1 just has to be higher than G2; the gap between the serial numbers may show up between the
    // change numbers.
    EXPECT_GT(changeNo("G1"), changeNo("G2"));
    EXPECT_EQ(promotionOf("G2"), "99|10|3|2024-03-01|2024-03-31");
    // Kept because the cancellation overwrites it. G1 has the highest number after the approval,
    // so the first line's new number must be above this one.
    const qint64 approvedG1 = changeNo("G1");
    {
        TransactionGuard tx(c);
        EXPECT_EQ(WriteGoodsPromotion(c, QStringLiteral("CX9"), 8, false), 2);
        tx.commit();
    }
    // Again above every number so far, in line order.
    EXPECT_GT(changeNo("G2"), approvedG1);
    EXPECT_GT(changeNo("G1"), changeNo("G2"));
    EXPECT_EQ(promotionOf("G1"), "80|0|0|~|~");
}

TEST_P(PromotionSchemeTest, CancellingTakesThePromotionOffTheGoods) {
    DocumentEngine e(conn(), QTCXOrderKind());
    e.newBill();
    fillScheme(e, 8, {{"G1", 59, 100, 80, 0}});
    // The engine reports failure by text: save, approve, unApprove and deleteBill return an empty
    // string on success and the reason otherwise.
    ASSERT_EQ(e.save().toStdString(), "");
    const QString number = e.strMTableIDValue;
    EXPECT_TRUE(number.startsWith("CX")) << number.toStdString();
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(value("SELECT CheckMan FROM QTCXOrder WHERE OrderNo=?", {number}), QStringLiteral("李四"));
    EXPECT_EQ(promotionOf("G1"), "59|100|3|2024-03-01|2024-03-31");
    const qint64 approved = changeNo("G1");
    // G9 holds 40, the highest number so far, and the scheme has one line: 40 + 1.
    EXPECT_EQ(approved, 41);

    // An approved scheme is neither edited nor deleted.
    messages.clear();
    // The refusal is a text that is not empty, and the count after it shows that the scheme is
    // still there.
    EXPECT_FALSE(e.deleteBill().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM QTCXOrder WHERE OrderNo=?", {number}), "1");

    // The till must not sell the restored price as a promotion: no type, no dates.
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(promotionOf("G1"), "80|0|0|~|~");
    // Taking the promotion off is a change to the goods like putting it on, so it uses up a number
    // of its own: 41, then 42.
    EXPECT_EQ(changeNo("G1"), approved + 1);
    EXPECT_EQ(value("SELECT CheckFlag FROM QTCXOrder WHERE OrderNo=?", {number}), "0");
    // Editable again, and deleted.
    EXPECT_EQ(e.deleteBill(), QString());
    // Counts the detail rows, since deleting the header alone would leave lines without a scheme.
    EXPECT_EQ(value("SELECT COUNT(*) FROM QTCXOrderDetail WHERE OrderNo=?", {number}), "0");
}

// After an approval or its undoing the window shows the scheme as stored: its
// own lines when nobody saved the scheme meanwhile, else the lines read again.
TEST_P(PromotionSchemeTest, AfterAnApprovalTheWindowShowsTheLinesAsStored) {
    // Two engines on one connection stand for two windows. Each holds its own copy of the header
    // and lines, so what one saves does not appear in the other until that one reads again.
    DocumentEngine mine(conn(), QTCXOrderKind());
    mine.newBill();
    fillScheme(mine, 8, {{"G1", 59, 100, 80, 0}, {"G2", 99, 10, 120, 0}});
    ASSERT_EQ(mine.save(), QString());
    const QString number = mine.strMTableIDValue;
    const QString stampSql = QStringLiteral("SELECT EditStamp FROM QTCXOrder WHERE OrderNo=?");
    const QString firstStamp = value(stampSql, {number});
    EXPECT_EQ(firstStamp.size(), 36);
    const int price = mine.lines().fieldIndex("SalesPrice");
    // Reads the lines held by this window and not the database, so rows that were kept can be told
    // from rows that were read again.
    const auto shownPrices = [&] {
        QStringList out;
        for (int r = 0; r < 2; ++r)
            out << Decimal::fromString(mine.lines().textAt(r, price)).toString();
        return out;
    };
    // A mark only the window's own rows carry: lines read again lose it.
    const auto mark = [&] { mine.lines().setDisplayValue(1, price, 12345); };

    // Another workstation changes a line and saves.
    DocumentEngine other(conn(), QTCXOrderKind());
    other.openBill(number);
    other.editBill();
    ASSERT_TRUE(other.lines().locate("GoodsNo", "G1"));
    other.lines().setValue("SalesPrice", 55);
    other.lines().post();
    ASSERT_EQ(other.save(), QString());
    // Saving gives the scheme a new stamp. The first window still holds the old one, and the
    // difference shows that its lines are out of date.
    EXPECT_NE(value(stampSql, {number}), firstStamp);

    mark();
    ASSERT_EQ(mine.approve(), QString());
    // The approval works from the stored line with 55, not from the 59 this window still held. The
    // lines are then read again, so the mark in the second row is gone and 99 is back.
    EXPECT_EQ(promotionOf("G1"), "55|100|3|2024-03-01|2024-03-31");
    EXPECT_EQ(shownPrices(), QStringList({"55", "99"}));
    EXPECT_EQ(mine.master().asInt("CheckFlag"), 1);

    // Nothing saved meanwhile: the window keeps its lines, which are the stored ones.
    mark();
    ASSERT_EQ(mine.unApprove(), QString());
    EXPECT_EQ(mine.master().asInt("CheckFlag"), 0);
    EXPECT_EQ(promotionOf("G1"), "80|0|0|~|~");
    // The stamps agree now, so the lines are not read and the mark 12345 is still in the second
    // row.
    EXPECT_EQ(shownPrices(), QStringList({"55", "12345"}));

    // A scheme without a stamp (saved before stamps) is read again.
    conn().exec("UPDATE QTCXOrder SET EditStamp = NULL WHERE OrderNo=?", {number});
    ASSERT_EQ(mine.approve(), QString());
    EXPECT_EQ(shownPrices(), QStringList({"55", "99"}));
    mark();
    // The scheme still counts as unstamped after its approval, so the cancellation reads the lines
    // again too and the mark is lost a second time.
    ASSERT_EQ(mine.unApprove(), QString());
    EXPECT_EQ(shownPrices(), QStringList({"55", "99"}));
}

TEST_P(PromotionSchemeTest, TwoRebateApprovalsMakeTheRebateGoodsOnceAndAFailedOneNone) {
    DocumentEngine e(conn(), QTCXOrderKind());
    QStringList numbers;
    for (int i = 0; i < 2; ++i) {
        e.newBill();
        // Mode 4 with a spend of 300 and 50 back, the kind of scheme whose approval needs the
        // rebate goods.
        fillScheme(e, 4, {{"G1", 80, 0, 80, 0}}, 300, 50);
        ASSERT_EQ(e.save(), QString());
        numbers << e.strMTableIDValue;
    }
    // The first approval, failed at each of its statements, makes nothing.
    int failures = 0;
    e.openBill(numbers[0]);
    // Approves the open scheme again and again with a different statement failing, and returns the
    // differences it finds between the tables before and after. An empty list means that no failed
    // approval left a trace, a half-made rebate goods included.
    const QStringList found = CheckEveryStatementRollsBack(
        conn(), QStringLiteral("approve"), SnapshotTableNames(conn()), [&] { return e.approve(); },
        &failures);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    // Guards against an empty result that comes from nothing having been failed: more than five
    // statements must have been hit.
    EXPECT_GT(failures, 5);
    e.openBill(numbers[1]);
    ASSERT_EQ(e.approve(), QString());
    QSqlQuery q =
        conn().query("SELECT GoodsNo, GoodsName, BarCode, SalesType, StopFlag, StoreFlag, CSOptions, "
                     "BarcodeType, CGroupNo, SGroupNo, DownLogNo FROM JBGoods WHERE GoodsCode='ZS001'");
    QStringList rows;
    // Collects each row with the code, so a second rebate goods would add an entry and break the
    // comparison. The cells are taken as plain text, which keeps the zeros of the key 000001.
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 11; ++i)
            cells << q.value(i).toString();
        rows << cells.join('|');
    }
    // A six-digit key after the largest, the change number after G9's 40.
    EXPECT_EQ(rows, QStringList{QStringLiteral("000001|优惠返利(买送)|ZS001|0|0|1|0|1|001|001|41")});
}

TEST_P(PromotionSchemeTest, TwoWorkstationsEnsuringTheRebateGoodsAtOnceMakeItOnce) {
    const QString srv = server(), db = accountDb();
    // Each thread writes its own element and the test reads them after both joins, so no lock is
    // needed.
    QString keys[2], errors[2];
    // Holds both workers until each has its connection open, so that their calls overlap as far as
    // possible and do not simply follow one another.
    std::latch start(2);
    auto worker = [&](int n) {
        // The connection is made inside the thread because a Qt database connection may be used
        // only by the thread that created it.
        Connection c;
        if (!c.open(srv, QStringLiteral("postgres"), QString(), db, &errors[n])) {
            // A worker that cannot connect still counts down; otherwise the other one would wait
            // at the latch without end.
            start.count_down();
            return;
        }
        try {
            start.arrive_and_wait();
            // If anything below throws, the guard's destructor rolls back while the connection is
            // still open, as it is declared after it.
            TransactionGuard guard(c);
            keys[n] = EnsureRebateGoods(c);
            guard.commit();
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole program, so it is
            // turned into a text for the checks after the joins.
            errors[n] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    EXPECT_FALSE(keys[0].isEmpty());
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode='ZS001'"), "1");
    // And a third time, alone: the same goods.
    EXPECT_EQ(EnsureRebateGoods(conn()), keys[0]);
}

TEST_P(PromotionSchemeTest, TheChecksBeforeSavingInTheirOrder) {
    // change spoils a complete scheme in one respect. text is the message then expected and focus
    // the name of the control to go to; both are empty when the scheme passes or, for focus, when
    // no control is named.
    struct Case {
        const char* name;
        std::function<void(DataSet& m, DataSet& l)> change;
        QString text, focus;
    };
    const std::vector<Case> cases = {
        {"complete", [](DataSet&, DataSet&) {}, QString(), QString()},
        {"no number", [](DataSet& m, DataSet&) { m.setValue("OrderNo", QVariant()); },
         EmptyFieldText(QStringLiteral("单据编号")), "dbOrderNo"},
        {"no begin", [](DataSet& m, DataSet&) { m.setValue("BeginDate", QVariant()); },
         EmptyFieldText(QStringLiteral("开始日期")), "dbdtBegin"},
        {"no end", [](DataSet& m, DataSet&) { m.setValue("EndDate", QVariant()); },
         EmptyFieldText(QStringLiteral("结束日期")), "dbdtEnd"},
        {"no mode", [](DataSet& m, DataSet&) { m.setValue("CXFlag", 0); },
         EmptyFieldText(QStringLiteral("促销方式")), "dbCXFlag"},
        {"no goods",
         [](DataSet&, DataSet& l) {
             l.first();
             // The scheme has one line, so clearing its goods leaves none that counts, although
             // the row itself is still there.
             l.setValue("GoodsNo", QVariant());
             l.post();
         },
         EmptyFieldText(QStringLiteral("单据明细")), QString()},
        {"buy 3 get nothing",
         [](DataSet& m, DataSet&) {
             m.setValue("CXFlag", 3);
             m.setValue("CXQty", 3);
             m.setValue("GiftQty", 0);
         },
         EmptyFieldText(QStringLiteral("买赠方式")), "suidbCXQty"},
        {"spend 0",
         [](DataSet& m, DataSet&) {
             m.setValue("CXFlag", 5);
             m.setValue("CXQty", 0);
             m.setValue("GiftQty", 90);
         },
         EmptyFieldText(QStringLiteral("买赠方式")), "suidbCXQty"},
        {"pieces at 0 %",
         [](DataSet& m, DataSet&) {
             // Mode 9 accepts two zeros, whereas modes 3 and 5 above are refused as soon as one of
             // the two figures is 0.
             m.setValue("CXFlag", 9);
             m.setValue("CXQty", 0);
             m.setValue("GiftQty", 0);
         },
         QString(), QString()},
    };
    DocumentEngine e(conn(), QTCXOrderKind());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        e.newBill();
        // Mode 1 needs no quantities, so this scheme passes as it stands and a refusal comes from
        // the change that follows.
        fillScheme(e, 1, {{"G1", 80, 0, 80, 0}});
        k.change(e.master(), e.lines());
        // A change to the header leaves it in edit state and has to be posted before the check.
        // Cases that touch just the lines, or nothing, leave it in Browse with nothing to post.
        if (e.master().state() != DataSetState::Browse) e.master().post();
        const PromotionCheck check = FirstFailedPromotionCheck(e.master(), e.lines());
        EXPECT_EQ(check.text, k.text);
        EXPECT_EQ(check.focus, k.focus);
        // Drops the unsaved scheme, so the next case starts from a new one and not from this one's
        // changes.
        e.cancel();
    }
    // A refused scheme is not stored.
    e.newBill();
    fillScheme(e, 3, {{"G1", 80, 0, 80, 0}}, 3, 0);
    // save() runs the same check itself and returns its text, so a caller that skips the check
    // cannot store such a scheme.
    EXPECT_EQ(e.save(), EmptyFieldText(QStringLiteral("买赠方式")));
    EXPECT_EQ(value("SELECT COUNT(*) FROM QTCXOrder"), "0");
}

TEST(PromotionDiscountTest, ANewLineProposesItsProduceAreaAsDiscountWhenItIsANumberAbove0) {
    // Blanks around the number are ignored. Zero, negative numbers, words and a missing value give
    // 100, which is no discount. "1e3" is refused although many parsers read it as 1000, and
    // "100000" is refused as well; the cases do not show where between 92.5 and that the limit
    // lies.
    const struct {
        QVariant area;
        const char* discount;
    } cases[] = {{QVariant(), "100"},
                 {QString(), "100"},
                 {QStringLiteral("85"), "85"},
                 {QStringLiteral(" 92.5 "), "92.5"},
                 {QStringLiteral("0"), "100"},
                 {QStringLiteral("-5"), "100"},
                 {QStringLiteral("广州"), "100"},
                 {QStringLiteral("1e3"), "100"},
                 {QStringLiteral("100000"), "100"}};
    for (const auto& k : cases)
        EXPECT_EQ(ProposedLineDiscount(k.area).toString(), QString::fromLatin1(k.discount))
            << k.area.toString().toStdString();
}

TEST_P(PromotionSchemeTest, LoadingAllGoodsReplacesTheLinesByEveryGoodsNotStopped) {
    DocumentEngine e(conn(), QTCXOrderKind());
    e.newBill();
    fillScheme(e, 2, {{"G9", 10, 0, 10, 0}});
    EnsureRebateGoods(conn()); // never loaded
    const QString number = e.master().text("OrderNo");
    // Three of the five goods are loaded: G3 is stopped and the rebate goods is left out.
    EXPECT_EQ(LoadAllGoodsLines(conn(), e.lines(), number), 3);
    QStringList lines;
    for (int r = 0; r < e.lines().rowCount(); ++r) {
        QStringList cells;
        for (const char* f :
             {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "SPrice", "OldSPrice", "SalesPrice",
              "OldSalesPrice", "SalesQty", "Discount", "OldDiscount"}) {
            const QVariant v = e.lines().valueAt(r, QString::fromLatin1(f));
            // A figure may arrive as Decimal, integer or double. Going by the type and not by the
            // look of the text brings figures to one form and leaves keys and codes as they are.
            const bool figure = v.userType() == qMetaTypeId<Decimal>() || v.typeId() == QMetaType::Int ||
                                v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
            cells << (figure ? Decimal::fromVariant(v).toString() : v.toString());
        }
        lines << cells.join('|');
    }
    const QString n = number + QLatin1Char('|');
    // The prices come from different columns: SPrice and OldSPrice from SRefPrice, SalesPrice and
    // OldSalesPrice from SalesPrice. G9 has no SalesPrice, hence 10, 10, 0, 0. The discount is
    // G1's ProduceArea of 85 and 100 for the other two.
    EXPECT_EQ(lines, QStringList({n + QStringLiteral("1|G1|A1|夹克|80|80|80|80|0|85|85"),
                                  n + QStringLiteral("2|G2|A2|大衣|120|120|120|120|0|100|100"),
                                  n + QStringLiteral("3|G9|A9|袜子|10|10|0|0|0|100|100")}));
    // Saved as loaded.
    e.intSeria = 3;
    ASSERT_EQ(e.save(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM QTCXOrderDetail WHERE OrderNo=?", {e.strMTableIDValue}), "3");
}

namespace {
class PromotionWindowTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = MainConnection();
        // G1 costs 80 but sells at 75, unlike in the tests above, so a line that mixed up the two
        // prices would be noticed.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesPrice, ProduceArea) "
               "VALUES('G1','A1',?,80,75,'85')",
               {QStringLiteral("夹克")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesPrice) "
               "VALUES('G2','A2',?,120,120)",
               {QStringLiteral("大衣")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, StopFlag) "
               "VALUES('G3','A3',?,60,1)",
               {QStringLiteral("停售衬衫")});
    }
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user. It is emitted by hand so that the window reacts as it would to a click.
    static void chooseMode(TfrmQTCXOrder& w, int mode) {
        const int index = w.dbCXFlag->findData(mode);
        w.dbCXFlag->setCurrentIndex(index);
        emit w.dbCXFlag->activated(index);
    }
    // A column the grid does not have also gives false, so a false result does not tell a hidden
    // column from a missing one.
    static bool columnShown(TfrmQTCXOrder& w, const char* field) {
        const int c = w.dbgDetail->columnOfField(QString::fromLatin1(field));
        return c >= 0 && w.dbgDetail->isColumnVisible(c);
    }
    // Skips rows without goods, as the grid keeps empty rows ready for entry.
    static QStringList goodsOfLines(TfrmQTCXOrder& w) {
        QStringList out;
        for (int r = 0; r < w.dtsDetail->rowCount(); ++r) {
            const QString g = w.dtsDetail->valueAt(r, QStringLiteral("GoodsNo")).toString();
            if (!g.isEmpty()) out << g;
        }
        return out;
    }
};
TESSALY_BOTH_ENGINES(PromotionWindowTest);
} // namespace

TEST_P(PromotionWindowTest, TheModeLayoutTheLineEntryAndTheTwoButtons) {
    CrmMessages messages;
    QPointer<TfrmQTCXOrder> w = openWindow<TfrmQTCXOrder>();
    // Opening the window makes no rebate goods: a money-back scheme's approval does.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode='ZS001'"), 0);
    // Made here, after the count above, because the line entry and the loading of goods are both
    // tested against it below.
    const QString rebate = EnsureRebateGoods(MainConnection());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->asDateTime("EndDate").date(), QDate::currentDate().addDays(30));
    // isHidden() tells whether the widget itself was hidden; isVisible() would also depend on its
    // parents.
    EXPECT_FALSE(w->suiButton1->isHidden());

    // Mode by mode: what is shown.
    chooseMode(*w, 2);
    EXPECT_TRUE(columnShown(*w, "Discount"));
    EXPECT_FALSE(columnShown(*w, "SalesPrice"));
    EXPECT_FALSE(w->suiBtDiscount->isHidden());
    EXPECT_TRUE(w->GroupBox1->isHidden());
    chooseMode(*w, 8);
    EXPECT_TRUE(columnShown(*w, "SalesPrice"));
    EXPECT_TRUE(columnShown(*w, "SalesQty"));
    EXPECT_FALSE(columnShown(*w, "Discount"));
    EXPECT_TRUE(w->suiBtDiscount->isHidden());
    chooseMode(*w, 3);
    EXPECT_FALSE(w->GroupBox1->isHidden());
    EXPECT_EQ(w->lblBuy->text(), QStringLiteral("件"));
    EXPECT_FALSE(w->suidbAddAmt->isHidden());
    // Mode 9 uses the same group as mode 3 with other labels: the figures are percentages for a
    // number of pieces bought.
    chooseMode(*w, 9);
    EXPECT_EQ(w->Label9->text(), QStringLiteral("买1件"));
    EXPECT_EQ(w->lblAddAmount->text(), QStringLiteral("买3件"));
    EXPECT_EQ(w->Lable8->text(), QStringLiteral("折(%)"));
    // Back to mode 2, where the button for one discount on every line is shown; mode 9 would not
    // do for the clicks below.
    chooseMode(*w, 2);

    // A goods fills a line with its prices and proposed discount; the same
    // goods again is refused and leaves the line empty.
    w->dtsDetail->first();
    // The chosen goods goes into the current row, so the row is set before each call. Afterwards
    // the cursor is put back before the values are read, in case the entry has moved it on.
    w->lineEntry().WMGoodsChosen(QStringLiteral("G1"));
    w->dtsDetail->first();
    EXPECT_EQ(w->dtsDetail->asDecimal("SPrice"), Decimal(80));
    EXPECT_EQ(w->dtsDetail->asDecimal("SalesPrice"), Decimal(75));
    EXPECT_EQ(w->dtsDetail->asDecimal("OldSalesPrice"), Decimal(75));
    EXPECT_EQ(w->dtsDetail->asDecimal("Discount"), Decimal(85));
    w->dtsDetail->setCurrentRow(1);
    w->lineEntry().WMGoodsChosen(QStringLiteral("G1"));
    // The message names the goods by its code A1 and not by its key G1, since the code is what the
    // operator knows.
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("【A1】已存在。"));
    EXPECT_EQ(goodsOfLines(*w), QStringList{"G1"});
    // The rebate goods is never a scheme's goods.
    w->dtsDetail->setCurrentRow(1);
    w->lineEntry().WMGoodsChosen(rebate);
    EXPECT_EQ(messages.texts.value(1), QStringLiteral("【ZS001】系统自动生成，不可修改！"));
    EXPECT_EQ(goodsOfLines(*w), QStringList{"G1"});

    // "统一打折": 85.5 on every line with goods; a text that is no number refused.
    w->dtsDetail->setCurrentRow(1);
    w->lineEntry().WMGoodsChosen(QStringLiteral("G2"));
    QString answer = QStringLiteral("85.5");
    // Takes the place of the input dialog. answer is captured by reference, so a new value set
    // before the next click is what the window then receives; ok set to true stands for a
    // confirmed entry.
    w->askText = [&](const QString& title, const QString&, bool* ok) {
        EXPECT_EQ(title, QStringLiteral("统一折扣"));
        *ok = true;
        return answer;
    };
    QTest::mouseClick(w->suiBtDiscount, Qt::LeftButton);
    EXPECT_EQ(w->dtsDetail->valueAt(0, QStringLiteral("Discount")).value<Decimal>(),
              Decimal::fromString("85.5"));
    EXPECT_EQ(w->dtsDetail->valueAt(1, QStringLiteral("Discount")).value<Decimal>(),
              Decimal::fromString("85.5"));
    answer = QStringLiteral("八五折");
    QTest::mouseClick(w->suiBtDiscount, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("请输入整数！"));

    // "加载所有商品": every goods that is not stopped, but the rebate goods.
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);
    EXPECT_EQ(goodsOfLines(*w), QStringList({"G1", "G2"}));
    SaveShot(w, QStringLiteral("frmQTCXOrder-mode2"));
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // Once saved there is nothing left to store, and the disabled button shows it; the count then
    // confirms both lines in the database.
    EXPECT_FALSE(w->bSave->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM QTCXOrderDetail"), 2);
    w->close();
}
