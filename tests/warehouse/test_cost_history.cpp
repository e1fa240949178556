// One cost rule for every history, on both engines: after any order of
// approvals, un-approvals and red reversals of the documents that post on
// cost (receipts, purchase returns, opening stock, finished-goods receipts,
// combining, cost adjustments), run through their kinds as the windows run
// them, "重算成本" changes no goods row, no store row and no line. Random
// histories with several postings within one second (the seed is printed;
// TESSALY_COST_SEED runs one again), documents approved against their
// numbers within one second, and the history where a clearing at 0
// happened while a since-undone receipt counted.

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/warehouse/CostRecomputation.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <iostream>
#include <latch>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

using Fields = QVector<QPair<QString, QVariant>>;

// The masters of the documents that post on cost, whose approval stamps the
// histories move.
const char* const kCostMasters[] = {"CKJHCheck", "CKInitStore", "CKCombine", "SCInStoreOrder", "CKAdjustPc"};

class CostHistoryTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        blnMinusStorage = true; // the histories are about cost, not about running short
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','仓库一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','S2','仓库二')");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('SU','SU','供应商')");
        c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, CheckFlag, CKAmount) VALUES('XJ1','S1',1,0)");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Goods `g` (without colours and sizes), sold once by a delivery and once
    // at the till, so that the recomputation's re-costing of sales shows.
    void addGoods(const QString& g) {
        auto& c = conn();
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) VALUES(?,?,?,0,'件')",
               {g, g, g});
        const int serial = c.scalar("SELECT COUNT(*) FROM CKXSCheckDetail").toInt() + 1;
        c.exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('XJ1',?,?,2,0,0)",
               {serial, g});
        c.exec("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, CKPrice, "
               "CKAmount) VALUES('T1',?,?,'001','001',1,0,0)",
               {serial, g});
    }

    static void newWith(DocumentEngine& e, const Fields& fields) {
        e.newBill();
        for (const auto& [f, v] : fields)
            e.master().setValue(f, v);
        e.master().post();
    }
    // One line of `qty` at `price`, which the receipt takes as Price and the
    // other kinds as CKPrice.
    static void addLine(DocumentEngine& e, const QString& goods, int qty, const QString& price) {
        const Decimal p = Decimal::fromString(price);
        e.appendLine();
        e.lines().setValue("GoodsNo", goods);
        e.lines().setValue("CSOptions", 0);
        e.lines().setValue("Quantity", qty);
        for (const char* f : {"UnitQuantity", "UnitRate"})
            if (e.lines().hasField(f)) e.lines().setValue(f, QString(f) == "UnitRate" ? 1 : qty);
        for (const char* f : {"Price", "CKPrice"})
            if (e.lines().hasField(f)) e.lines().setValue(f, p.toVariant());
        for (const char* f : {"Amount", "BuyAmount", "CKAmount"})
            if (e.lines().hasField(f)) e.lines().setValue(f, (p * Decimal(qty)).toVariant());
        e.lines().post();
    }

    // Every goods, store and line the recomputation may write.
    TableSnapshot costSnapshot() {
        return TakeTableSnapshot(conn(), {"JBGoods", "CKCurrStore", "CKJHCheckDetail", "CKInitStoreDetail",
                                          "CKCombine", "CKCombineDetail", "SCInStoreOrderDetail",
                                          "CKAdjustPcDetail", "CKXSCheckDetail", "CKXSCheck",
                                          "QTSaleOrderDetail"});
    }
    // The sales take the cost the postings left (as an adjustment's cascade
    // would); then "重算成本" must change nothing at all.
    QStringList recomputationChanges() {
        RecostStoredSales(conn());
        const TableSnapshot before = costSnapshot();
        const CostRecomputationResult r = RunCostRecomputation(conn(), "system");
        if (r.outcome != CostRecomputationResult::Done) return {r.text};
        return SnapshotDifferences(before, costSnapshot());
    }
    std::string sums(const QString& g) {
        QSqlQuery q = conn().query("SELECT CostQty, CostAmount, CostPrice FROM JBGoods WHERE GoodsNo=?", {g});
        if (!q.next()) return "none";
        return (Decimal::fromVariant(q.value(0)).toString() + " " + Decimal::fromVariant(q.value(1)).toString() +
                " " + Decimal::fromVariant(q.value(2)).toString())
            .toStdString();
    }
    // A day passes between two actions, as it does between a user's clicks:
    // every approval stamp so far moves a day back.
    void aDayPasses() {
        auto& c = conn();
        for (const char* m : kCostMasters)
            c.exec(QStringLiteral("UPDATE %1 SET CheckDate = %2 WHERE CheckDate IS NOT NULL")
                       .arg(QLatin1String(m), c.dialect().addDays(QStringLiteral("CheckDate"), QStringLiteral("-1"))));
    }

    // The clock stands still: every stamp made since the last call is the
    // same second, the one every earlier call's stamps had (before the days
    // that passed since moved them back), so the postings in between fall
    // within one second, whatever their kinds and numbers.
    void withinOneSecond() {
        auto& c = conn();
        const QDateTime second(QDate(2001, 1, 1), QTime(10, 0));
        for (const char* m : kCostMasters)
            c.exec(QStringLiteral("UPDATE %1 SET CheckDate = ? WHERE CheckDate > ?").arg(QLatin1String(m)),
                   {second, second});
    }

    // A receipt (type 1) or purchase return (type 2) of one line, approved.
    QString receipt(int type, const QString& g, int qty, const QString& price) {
        DocumentEngine e(conn(), PurchaseReceiptKind());
        newWith(e, {{"InOutTypeNo", type}, {"CollateType", 0}, {"SupplierNo", "SU"}, {"StoreNo", "S1"}});
        addLine(e, g, qty, price);
        return saveAndApprove(e);
    }
    QString saveAndApprove(DocumentEngine& e) {
        const QString saved = e.save();
        EXPECT_EQ(saved, QString()) << messages.join('|').toStdString();
        if (!saved.isEmpty()) return {};
        const QString number = e.strMTableIDValue;
        return e.approve().isEmpty() ? number : QString();
    }

    QStringList messages;
};
TESSALY_BOTH_ENGINES(CostHistoryTest);

// Receipt 10 at 5, receipt 10 at 7, a purchase return of 10 (taking 60 at
// cost 6), receipt 10 at 9, then the first receipt un-approved or reversed
// in red. Un-approved, it is as if never received: the return cleared the
// sums at 0, the last receipt sets the cost, 9. Reversed in red at its own
// moment, after the return: it takes its 50 off 20 / 150, so 10 / 100.
TEST_P(CostHistoryTest, AReceiptUndoneAfterAClearingAgreesWithTheRecomputation) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "reversed in red" : "un-approved");
        const QString g = red ? "RR" : "RU";
        addGoods(g);
        const QString first = receipt(1, g, 10, "5");
        ASSERT_FALSE(first.isEmpty());
        aDayPasses();
        ASSERT_FALSE(receipt(1, g, 10, "7").isEmpty());
        aDayPasses();
        ASSERT_FALSE(receipt(2, g, 10, "6").isEmpty());
        EXPECT_EQ(sums(g), "10 60 6");
        aDayPasses();
        ASSERT_FALSE(receipt(1, g, 10, "9").isEmpty());
        aDayPasses();
        DocumentEngine e(conn(), PurchaseReceiptKind());
        e.openBill(first);
        ASSERT_EQ(red ? e.redBill() : e.unApprove(), QString()) << messages.join('|').toStdString();
        EXPECT_EQ(sums(g), red ? "10 100 10" : "10 90 9");
        EXPECT_EQ(recomputationChanges().join('\n').toStdString(), "");
        EXPECT_EQ(sums(g), red ? "10 100 10" : "10 90 9");
    }
}

// The red copy is approved at the moment of the reversal, by whoever reversed.
TEST_P(CostHistoryTest, TheRedCopyIsStampedWithTheReversal) {
    addGoods("R");
    const QString first = receipt(1, "R", 10, "5");
    ASSERT_FALSE(first.isEmpty());
    aDayPasses();
    strCurUserName = QStringLiteral("王五");
    DocumentEngine e(conn(), PurchaseReceiptKind());
    e.openBill(first);
    ASSERT_EQ(e.redBill(), QString());
    const QString red = e.strMTableIDValue;
    ASSERT_NE(red, first);
    QSqlQuery q = conn().query("SELECT r.CheckMan, CASE WHEN r.CheckDate > o.CheckDate THEN 1 ELSE 0 END "
                               "FROM CKJHCheck r, CKJHCheck o WHERE r.OrderNo = ? AND o.OrderNo = ?",
                               {red, first});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(), "王五");
    EXPECT_EQ(q.value(1).toInt(), 1);
}

// Documents saved in one order and approved in another, all within one
// second: the postings' order is the approvals', which neither the stamps
// nor the kinds and numbers tell, and the recomputation replays it.
TEST_P(CostHistoryTest, PostingsWithinOneSecondAreReplayedInTheirOrder) {
    enum Doc { Receipt, Return, Opening };
    struct Step {
        Doc doc;
        int qty;
        const char* price;
    };
    struct Case {
        const char* name;
        std::vector<Step> saved;   // numbered in this order
        std::vector<int> approved; // indexes into saved, in approval order
        const char* sums;          // CostQty CostAmount CostPrice
    };
    const Case cases[] = {
        // Receipt PK1 10 at 5, return PK2 of 10, receipt PK3 10 at 7, approved
        // PK3, PK2, PK1: the return takes the 70 of PK3, PK1 brings 50.
        {"receipts and a return approved against their numbers",
         {{Receipt, 10, "5"}, {Return, 10, "6"}, {Receipt, 10, "7"}},
         {2, 1, 0},
         "10 50 5"},
        // Opening stock 10 at 5, then a return of 10 (taking the 50), then a
        // receipt 10 at 9: the receipts' kind sorts before opening stock.
        {"opening stock before a return and a receipt",
         {{Return, 10, "6"}, {Receipt, 10, "9"}, {Opening, 10, "5"}},
         {2, 0, 1},
         "10 90 9"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString g = QStringLiteral("W%1").arg(++n);
        addGoods(g);
        std::vector<std::pair<const DocumentKind*, QString>> docs;
        for (const Step& st : k.saved) {
            const DocumentKind& kind = st.doc == Opening
                                           ? static_cast<const DocumentKind&>(InitStoreKind())
                                           : static_cast<const DocumentKind&>(PurchaseReceiptKind());
            DocumentEngine e(conn(), kind);
            if (st.doc == Opening)
                newWith(e, {{"StoreNo", "S1"}});
            else
                newWith(e, {{"InOutTypeNo", st.doc == Return ? 2 : 1},
                            {"CollateType", 0},
                            {"SupplierNo", "SU"},
                            {"StoreNo", "S1"}});
            addLine(e, g, st.qty, st.price);
            ASSERT_EQ(e.save(), QString()) << messages.join('|').toStdString();
            docs.emplace_back(&kind, e.strMTableIDValue);
        }
        for (const int i : k.approved) {
            DocumentEngine e(conn(), *docs[size_t(i)].first);
            e.openBill(docs[size_t(i)].second);
            ASSERT_EQ(e.approve(), QString()) << messages.join('|').toStdString();
        }
        withinOneSecond();
        EXPECT_EQ(sums(g), k.sums);
        EXPECT_EQ(recomputationChanges().join('\n').toStdString(), "");
        EXPECT_EQ(sums(g), k.sums);
    }
}

// Two workstations approving a receipt and a purchase return of one goods at
// the same moment, each on its own connection: whichever posts first, the
// recomputation replays them in the order they posted, although both fall
// within one second and the return has the lower number.
TEST_P(CostHistoryTest, TwoWorkstationsPostingOneGoodsAtOnceAreReplayedInTheirOrder) {
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        messages << message;
        return type == mdtQuestion ? 6 : 7;
    });
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString g = QStringLiteral("X%1").arg(round);
        addGoods(g);
        ASSERT_FALSE(receipt(1, g, 10, "5").isEmpty());
        aDayPasses();
        // Saved in this order: the return's number is the lower one.
        QString numbers[2];
        for (int i = 0; i < 2; ++i) {
            DocumentEngine e(conn(), PurchaseReceiptKind());
            newWith(e, {{"InOutTypeNo", i == 0 ? 2 : 1},
                        {"CollateType", 0},
                        {"SupplierNo", "SU"},
                        {"StoreNo", "S1"}});
            addLine(e, g, 10, i == 0 ? "6" : "7");
            ASSERT_EQ(e.save(), QString()) << messages.join('|').toStdString();
            numbers[i] = e.strMTableIDValue;
        }
        std::latch start(2);
        QString results[2] = {QStringLiteral("not run"), QStringLiteral("not run")};
        const auto workstation = [&](int n) {
            Connection c;
            const bool opened = c.open(srv, "postgres", QString(), db);
            std::optional<DocumentEngine> e;
            if (opened) {
                e.emplace(c, PurchaseReceiptKind());
                e->openBill(numbers[n]);
            }
            start.arrive_and_wait();
            if (!opened) return;
            results[n] = e->approve();
            e.reset();
            c.close();
        };
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        ASSERT_EQ(results[0] + results[1], QString()) << messages.join('|').toStdString();
        withinOneSecond();
        // Return first: 0 and 0, then 10 at 7; receipt first: 20 and 120, the
        // return takes 60.
        const std::string posted = sums(g);
        EXPECT_TRUE(posted == "10 70 7" || posted == "10 60 6") << posted;
        EXPECT_EQ(recomputationChanges().join('\n').toStdString(), "");
        EXPECT_EQ(sums(g), posted);
    }
}

// A workstation still on the release before the places posts into the
// upgraded account: its cost adjustment (10 to 13) carries no place, only its
// stamp, between a placed receipt before it and a placed one after it. The
// replay puts it where it happened: "重算成本" keeps what the postings left,
// and un-approving the later receipt leaves the adjusted cost.
TEST_P(CostHistoryTest, AnOlderWorkstationsPostingWithoutAPlaceIsReplayedByItsStamp) {
    addGoods("OW");
    ASSERT_FALSE(receipt(1, "OW", 10, "10").isEmpty());
    aDayPasses();
    DocumentEngine adjust(conn(), CKAdjustPcKind());
    adjust.newBill();
    adjust.appendLine();
    adjust.lines().setValue("GoodsNo", "OW");
    adjust.lines().setValue("Quantity", 10);
    adjust.lines().setValue("CKOPrice", 10);
    adjust.lines().setValue("CkNPrice", 13);
    adjust.lines().setValue("Price", 13);
    adjust.lines().setValue("Amount", 130);
    adjust.lines().post();
    const QString adjustment = saveAndApprove(adjust);
    ASSERT_FALSE(adjustment.isEmpty()) << messages.join('|').toStdString();
    // As the older program writes it: no place.
    conn().exec("UPDATE CKAdjustPc SET CostSeq = NULL WHERE OrderNo = ?", {adjustment});
    EXPECT_EQ(sums("OW"), "10 130 13");
    aDayPasses();
    const QString later = receipt(1, "OW", 2, "13");
    ASSERT_FALSE(later.isEmpty());
    aDayPasses();
    EXPECT_EQ(sums("OW"), "12 156 13");
    EXPECT_EQ(recomputationChanges().join('\n').toStdString(), "");
    EXPECT_EQ(sums("OW"), "12 156 13");
    DocumentEngine e(conn(), PurchaseReceiptKind());
    e.openBill(later);
    ASSERT_EQ(e.unApprove(), QString()) << messages.join('|').toStdString();
    EXPECT_EQ(sums("OW"), "10 130 13");
    EXPECT_EQ(recomputationChanges().join('\n').toStdString(), "");
    EXPECT_EQ(sums("OW"), "10 130 13");
}

// Random histories over two goods and a product made of the second.
TEST_P(CostHistoryTest, RandomHistoriesLeaveNothingForTheRecomputationToChange) {
    const QByteArray fixed = qgetenv("TESSALY_COST_SEED");
    const unsigned seed = fixed.isEmpty() ? std::random_device{}() : fixed.toUInt();
    std::cout << "[ cost history seed " << seed << " ] (TESSALY_COST_SEED=" << seed << " runs it again)\n";
    RecordProperty("seed", std::to_string(seed));
    const int histories = 12, steps = 10;
    const char* const prices[] = {"5", "7", "9", "6.3", "4.15"};
    for (int h = 0; h < histories; ++h) {
        SCOPED_TRACE(QStringLiteral("seed %1, history %2").arg(seed).arg(h).toStdString());
        std::mt19937 rng(seed + unsigned(h));
        const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        const QString a = QStringLiteral("A%1").arg(h), b = QStringLiteral("B%1").arg(h),
                      p = QStringLiteral("P%1").arg(h);
        for (const QString& g : {a, b, p})
            addGoods(g);
        conn().exec("UPDATE JBGoods SET CombineFlag = 1 WHERE GoodsNo = ?", {p});
        conn().exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES(?,?,1)", {p, b});
        const QString goods[] = {a, b, p};
        // The documents of this history that stand approved, by kind.
        struct Done {
            const DocumentKind* kind;
            QString number;
        };
        std::vector<Done> approved;
        QStringList story;
        for (int s = 0; s < steps; ++s) {
            const QString g = goods[pick(3)];
            const int qty = pick(2) == 0 ? 5 : 10;
            const QString price = QString::fromLatin1(prices[pick(5)]);
            // Receipts thrice as often as any other kind; un-doing only what stands.
            const int roll = approved.empty() ? pick(8) : pick(11);
            const int action = roll <= 2 ? 0 : roll - 2;
            messages.clear();
            if (action <= 1) {
                const QString no = receipt(action + 1, g, qty, price);
                story << QStringLiteral("%1 %2 %3@%4 %5").arg(action == 0 ? "receipt" : "return", g).arg(qty).arg(price, no);
                if (!no.isEmpty()) approved.push_back({&PurchaseReceiptKind(), no});
            } else if (action <= 4) {
                const DocumentKind& kind = action == 2   ? static_cast<const DocumentKind&>(InitStoreKind())
                                           : action == 3 ? static_cast<const DocumentKind&>(InStoreOrderKind())
                                                         : static_cast<const DocumentKind&>(CombineKind());
                DocumentEngine e(conn(), kind);
                if (action == 4) {
                    newWith(e, {{"StoreNo", "S1"}, {"GoodsNo", p}, {"Quantity", qty},
                                {"CKPrice", Decimal::fromString(price).toVariant()},
                                {"CKAmount", (Decimal::fromString(price) * Decimal(qty)).toVariant()}});
                    addLine(e, b, qty, "6");
                } else {
                    newWith(e, {{"StoreNo", pick(2) == 0 ? "S1" : "S2"}});
                    addLine(e, g, qty, price);
                }
                const QString no = saveAndApprove(e);
                story << QStringLiteral("%1 %2 %3@%4 %5")
                             .arg(kind.masterTable, action == 4 ? p : g)
                             .arg(qty)
                             .arg(price, no);
                if (!no.isEmpty()) approved.push_back({&kind, no});
            } else if (action == 5) {
                // A goods without quantity at cost refuses its adjustment.
                DocumentEngine e(conn(), CKAdjustPcKind());
                e.newBill();
                e.appendLine();
                e.lines().setValue("GoodsNo", g);
                e.lines().setValue("Quantity", 1);
                e.lines().setValue("CKOPrice", 0);
                e.lines().setValue("CkNPrice", Decimal::fromString(price).toVariant());
                e.lines().setValue("Price", Decimal::fromString(price).toVariant());
                e.lines().setValue("Amount", Decimal::fromString(price).toVariant());
                e.lines().post();
                const QString no = saveAndApprove(e);
                story << QStringLiteral("adjustment %1 to %2 %3").arg(g, price, no);
                if (!no.isEmpty()) approved.push_back({&CKAdjustPcKind(), no});
            } else {
                // Un-approve (6, 7) or reverse in red (8) one of them; the
                // adjustment has no red reversal.
                const int i = pick(int(approved.size()));
                const Done d = approved[size_t(i)];
                const bool red = action == 8 && d.kind != &CKAdjustPcKind();
                DocumentEngine e(conn(), *d.kind);
                e.openBill(d.number);
                const QString error = red ? e.redBill() : e.unApprove();
                story << QStringLiteral("%1 %2%3").arg(red ? "red" : "un-approve", d.number,
                                                      error.isEmpty() ? QString() : " refused: " + error);
                if (error.isEmpty()) approved.erase(approved.begin() + i);
            }
            // Mostly several postings within one second, now and then a day
            // between two of them.
            withinOneSecond();
            if (pick(3) == 0) aDayPasses();
        }
        const QStringList changes = recomputationChanges();
        EXPECT_TRUE(changes.isEmpty()) << story.join("; ").toStdString() << "\n" << changes.join('\n').toStdString();
        if (HasFailure()) break;
    }
}

} // namespace
