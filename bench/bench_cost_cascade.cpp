// Setting cost prices on a chain's data: every stored sale re-costed.
//
// CostCascade: 50,000 goods in 10 stores (500,000 stock rows), 1,000,000 till
// sale lines, 20,000 deliveries of 10 lines (200,000) and 30,000 approved
// receipts of 10 lines (300,000). Cases:
//  - adjustment: approving a cost price adjustment of 10 lines
//    (ApproveCostAdjustment): the adjusted goods' cost sums and costs, their
//    stores' cost and value, their till and delivery lines and the deliveries
//    holding them re-costed;
//  - recompute: RecomputeCostPrices: the cost sums rebuilt from the receipts,
//    then the same.
// CostCascade_Floor: the same end state in one transaction: the new sums
// grouped first into a temporary table, then one set-based UPDATE per table
// (goods, adjustment lines, stock, till lines, delivery lines, deliveries),
// in the adjustment case over the adjusted goods' rows only.
//
// Every iteration is rolled back; the account is made and filled once per
// process and engine.

#include "bench/BenchSupport.h"

#include "core/db/Decimal.h"
#include "db/CostAdjustment.h"

namespace {

// The goods keys carry six digits, and the line counts below are multiples of this number, so that
// each goods gets an equal share: 20 till lines, 4 delivery lines and 6 receipt lines. recosted()
// relies on these shares.
constexpr int kCascadeGoods = 50000;
constexpr int kCascadeStores = 10;
constexpr int kTillLines = 1000000;
constexpr int kDeliveries = 20000;
constexpr int kReceipts = 30000;
constexpr int kLinesPerDocument = 10;
constexpr int kAdjustLines = 10;
// The floor's statements spell this number out in their SQL text, so a change here has to be made
// there too.
const char* const kAdjustment = "TJ00000001";

// The goods of line i of a generated document: 1 .. kCascadeGoods in turn.
QString cascadeGoodsOf(const char* number) {
    return QStringLiteral("'G' || substr(CAST(1000001 + ((%1 - 1) %% %2) AS VARCHAR(10)), 2, 6)")
        .arg(QLatin1String(number))
        .arg(kCascadeGoods)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

void fillCascade(Connection& c) {
    TransactionGuard tx(c);
    for (int s = 1; s <= kCascadeStores; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)",
               {QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), QStringLiteral("%1").arg(s),
                QStringLiteral("仓库%1").arg(s)});
    // Sums of 1,000 at 5 that the receipts (60 each at 4, 5 or 6) do not give.
    c.exec(BenchNumbers(kCascadeGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, "
                          "CostAmount) SELECT %1, %1, '商品' || %1, 0, 5, 1000, 5000 FROM n")
               .arg(QLatin1String(kBenchGoodsKey)));
    // Goods and stores have to be there already, as the rows come from their cross join. Ten
    // stores of 100 at 5 add up to the 1,000 and 5,000 of the goods' own sums.
    c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) "
           "SELECT g.GoodsNo, s.StoreNo, 100, 5, 500 FROM JBGoods g CROSS JOIN JBStore s");
    c.exec(BenchNumbers(kTillLines) +
           QStringLiteral(
               "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, "
               "Price, Amount, CKPrice, CKAmount) SELECT 'T' || CAST(1000000 + (i - 1) / %1 AS "
               "VARCHAR(10)), 1 + (i - 1) %% %1, %2, '001', '001', 1 + i %% 2, 20, 20 * (1 + i %% 2), "
               "5, 5 * (1 + i %% 2) FROM n")
               .arg(kLinesPerDocument)
               .arg(cascadeGoodsOf("i * 7"))
               .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // The master's 150 is its ten lines at 15 each, so masters and lines agree before any
    // re-costing.
    c.exec(BenchNumbers(kDeliveries) +
           "INSERT INTO CKXSCheck(OrderNo, OrderDate, StoreNo, CKAmount, CheckFlag) SELECT 'XS' || "
           "CAST(10000000 + i AS VARCHAR(10)), '2026-12-01 00:00:00', 'S01', 150, 1 FROM n");
    // The step of 3 gives each goods 4 lines of 3 pieces, the 12 pieces recosted() multiplies by
    // the cost price.
    c.exec(
        BenchNumbers(kDeliveries * kLinesPerDocument) +
        QStringLiteral("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, "
                       "CKPrice, CKAmount) SELECT 'XS' || CAST(10000000 + 1 + (i - 1) / %1 AS VARCHAR(10)), "
                       "1 + (i - 1) %% %1, %2, 3, 20, 60, 5, 15 FROM n")
            .arg(kLinesPerDocument)
            .arg(cascadeGoodsOf("i * 3"))
            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    c.exec(BenchNumbers(kReceipts) +
           "INSERT INTO CKJHCheck(OrderNo, OrderDate, StoreNo, InOutTypeNo, CheckFlag) SELECT 'JH' || "
           "CAST(10000000 + i AS VARCHAR(10)), '2026-11-01 00:00:00', 'S01', 1, 1 FROM n");
    // A goods comes round every 50,000 lines, and 50,000 leaves 2 when divided by 3, so its six
    // lines take each of the prices 4, 5 and 6 twice: 60 pieces for 300. A goods count divisible
    // by 3 would give a goods the same price on all its lines and break the average of 5.
    c.exec(
        BenchNumbers(kReceipts * kLinesPerDocument) +
        QStringLiteral("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
                       "SELECT 'JH' || CAST(10000000 + 1 + (i - 1) / %1 AS VARCHAR(10)), 1 + (i - 1) %% %1, "
                       "%2, 10, 4 + i %% 3, 10 * (4 + i %% 3) FROM n")
            .arg(kLinesPerDocument)
            .arg(cascadeGoodsOf("i"))
            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    c.exec("INSERT INTO CKAdjustPc(OrderNo, OrderDate, Operator, Amount, CheckFlag) "
           "VALUES(?, '2026-12-10 00:00:00', '张三', 0, 0)",
           {kAdjustment});
    // The goods are G004999, G009998 and so on to G049990; an eleventh line would name a goods
    // beyond the 50,000. G000002 is not among them, which lets recosted() use it as the goods an
    // adjustment must leave alone.
    for (int l = 1; l <= kAdjustLines; ++l)
        c.exec(
            "INSERT INTO CKAdjustPcDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKOPrice, CkNPrice, Price, "
            "Amount) VALUES(?,?,?,1000,5,6.5,1.5,1500)",
            {kAdjustment, l, QStringLiteral("G%1").arg(l * 4999, 6, 10, QChar('0'))});
    tx.commit();
    // A wrong fill stops the whole program instead of yielding times for other data. The distinct
    // count guards the step of the till lines: a step of 5, for example, would reach only 10,000
    // goods.
    if (c.scalar("SELECT COUNT(*) FROM QTSaleOrderDetail").toInt() != kTillLines ||
        c.scalar("SELECT COUNT(*) FROM CKXSCheckDetail").toInt() != kDeliveries * kLinesPerDocument ||
        c.scalar("SELECT COUNT(*) FROM CKJHCheckDetail").toInt() != kReceipts * kLinesPerDocument ||
        c.scalar("SELECT COUNT(DISTINCT GoodsNo) FROM QTSaleOrderDetail").toInt() != kCascadeGoods)
        qFatal("bench: the cost cascade account is not as planned");
    // After the commit, so that the planner's statistics cover the filled tables.
    if (c.isPostgres()) c.exec("ANALYZE");
}

// Both benchmarks use this one account on an engine, so each has to leave it as the fill made it.
Connection& cascadeAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchcascade"), fillCascade);
}

// The adjusted goods G004999 at 6.5, the others at 5; recomputed: every goods
// at the receipts' average, 5 (4, 5 and 6 twice each).
bool recosted(Connection& c, bool adjusted) {
    // Has to run inside the still open transaction, after the costs are set and before the
    // rollback.
    const Decimal adjustedPrice = adjusted ? Decimal::fromString("6.5") : Decimal(5);
    // In the recompute case the price is 5 before and after, so the CostQty of G000002, going from
    // 1,000 to 60, is what shows that the sums were rebuilt. With the adjustment, G004999 must
    // show 650 in store S03 and 12 * 6.5 = 78 over its delivery lines. The last entry compares two
    // sums from the account itself: the deliveries' totals must equal those of their lines.
    const QList<QPair<const char*, Decimal>> expected = {
        {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='G004999'", adjustedPrice},
        {"SELECT Amount FROM CKCurrStore WHERE GoodsNo='G004999' AND StoreNo='S03'",
         adjustedPrice * Decimal(100)},
        {"SELECT MAX(CKPrice) FROM QTSaleOrderDetail WHERE GoodsNo='G004999'", adjustedPrice},
        {"SELECT MIN(CKPrice) FROM CKXSCheckDetail WHERE GoodsNo='G004999'", adjustedPrice},
        {"SELECT SUM(CKAmount) FROM CKXSCheckDetail WHERE GoodsNo='G004999'",
         adjustedPrice * Decimal(3 * kDeliveries * kLinesPerDocument / kCascadeGoods)},
        {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G000002'", Decimal(adjusted ? 1000 : 60)},
        {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='G000002'", Decimal(5)},
        {"SELECT SUM(CKAmount) FROM CKXSCheck",
         Decimal(0) + Decimal::fromVariant(c.scalar("SELECT SUM(CKAmount) FROM CKXSCheckDetail"))},
    };
    for (const auto& [sql, value] : expected) {
        // Both sides are cut to four decimals, so a difference further down does not fail the run.
        const Decimal got = Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))).rounded(4);
        if (got != value.rounded(4)) {
            qWarning("bench: %s gives %s, not %s", sql, qPrintable(got.toString()),
                     qPrintable(value.toString()));
            return false;
        }
    }
    return true;
}

void CostCascade(benchmark::State& state, Engine engine, bool adjust) {
    Connection& c = cascadeAccount(engine);
    for (auto _ : state) {
        // The transaction is opened here and never committed, so the time holds the statements'
        // work but no commit.
        c.begin();
        if (adjust)
            ApproveCostAdjustment(c, QString::fromLatin1(kAdjustment));
        else
            RecomputeCostPrices(c);
        // The checking queries and the rollback are kept out of the time.
        state.PauseTiming();
        const bool ok = recosted(c, adjust);
        // Rolled back before the result is looked at, so a failed check also leaves the account
        // unchanged for the next benchmark.
        c.rollback();
        if (!ok) {
            state.SkipWithError("the costs are not set as planned");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        state.ResumeTiming();
    }
}

void CostCascade_Floor(benchmark::State& state, Engine engine, bool adjust) {
    Connection& c = cascadeAccount(engine);
    for (auto _ : state) {
        c.begin();
        if (adjust) {
            // Added needs the old CostAmount, so this table is made before JBGoods is updated:
            // 1,000 * 6.5 - 5,000 = 1,500. SerialNo leads each result back to its adjustment line.
            c.exec(
                "CREATE TEMP TABLE BenchNewCost AS SELECT d.GoodsNo AS GoodsNo, g.CostQty AS Qty, "
                "ROUND(g.CostQty * d.CkNPrice, 6) AS Amt, ROUND(g.CostQty * d.CkNPrice, 6) - g.CostAmount AS "
                "Added, d.SerialNo AS SerialNo FROM CKAdjustPcDetail d JOIN JBGoods g ON g.GoodsNo = "
                "d.GoodsNo "
                "WHERE d.OrderNo = 'TJ00000001'");
            c.exec("UPDATE CKAdjustPcDetail SET CostAdded = t.Added FROM BenchNewCost t WHERE "
                   "CKAdjustPcDetail.OrderNo = 'TJ00000001' AND CKAdjustPcDetail.SerialNo = t.SerialNo");
        } else {
            // Only approved receipts count, and each line is rounded before the summing. Every
            // goods here gets 60 pieces and 300.
            c.exec("CREATE TEMP TABLE BenchNewCost AS SELECT d.GoodsNo AS GoodsNo, SUM(d.Quantity) AS Qty, "
                   "SUM(ROUND(d.Quantity * d.Price, 6)) AS Amt FROM CKJHCheckDetail d JOIN CKJHCheck m ON "
                   "m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1 GROUP BY d.GoodsNo");
        }
        // This comes before the updates of stock, till and delivery lines, which read the new
        // CostPrice from JBGoods. The factor 1.0 keeps the division out of integer arithmetic, and
        // Qty must not be zero; the fill gives 1,000 or 60.
        c.exec("UPDATE JBGoods SET CostQty = t.Qty, CostAmount = t.Amt, CostPrice = ROUND(t.Amt * 1.0 / "
               "t.Qty, 6) "
               "FROM BenchNewCost t WHERE JBGoods.GoodsNo = t.GoodsNo");
        // An adjustment moves only its own goods' costs: only their rows change.
        const auto only = [adjust](const char* table) {
            // The text is appended to a statement that ends in its WHERE condition, hence the
            // leading AND. The column carries its table's name because JBGoods, joined in the same
            // statement, has a GoodsNo as well.
            return adjust ? QStringLiteral(" AND %1.GoodsNo IN (SELECT GoodsNo FROM BenchNewCost)")
                                .arg(QLatin1String(table))
                          : QString();
        };
        c.exec("UPDATE CKCurrStore SET CostPrice = g.CostPrice, Amount = ROUND(CKCurrStore.Quantity * "
               "g.CostPrice, 6) FROM JBGoods g WHERE g.GoodsNo = CKCurrStore.GoodsNo" +
               only("CKCurrStore"));
        // Here the price is rounded to four decimals before it is multiplied, while the delivery
        // lines below round only the product. At a cost of 1.234567, two pieces come to 2.4692
        // here and 2.4691 there.
        c.exec("UPDATE QTSaleOrderDetail SET CKPrice = ROUND(g.CostPrice, 4), CKAmount = "
               "ROUND(ROUND(g.CostPrice, 4) * QTSaleOrderDetail.Quantity, 4) FROM JBGoods g "
               "WHERE g.GoodsNo = QTSaleOrderDetail.GoodsNo" +
               only("QTSaleOrderDetail"));
        c.exec("UPDATE CKXSCheckDetail SET CKPrice = g.CostPrice, CKAmount = ROUND(g.CostPrice * "
               "CKXSCheckDetail.Quantity, 4) FROM JBGoods g WHERE g.GoodsNo = CKXSCheckDetail.GoodsNo" +
               only("CKXSCheckDetail"));
        // Made after the delivery lines are re-costed, since it sums their new amounts. The
        // condition picks deliveries, not lines: a delivery with one adjusted goods needs its
        // other nine lines in the sum too, 9 * 15 + 19.5 = 154.5.
        c.exec(QStringLiteral("CREATE TEMP TABLE BenchDeliveryCost AS SELECT OrderNo, SUM(CKAmount) AS Amt "
                              "FROM CKXSCheckDetail%1 GROUP BY OrderNo")
                   .arg(adjust ? QStringLiteral(" WHERE OrderNo IN (SELECT d.OrderNo FROM CKXSCheckDetail d "
                                                "WHERE d.GoodsNo IN (SELECT GoodsNo FROM BenchNewCost))")
                               : QString()));
        c.exec("UPDATE CKXSCheck SET CKAmount = t.Amt FROM BenchDeliveryCost t WHERE t.OrderNo = "
               "CKXSCheck.OrderNo");
        state.PauseTiming();
        const bool ok = recosted(c, adjust);
        // The rollback also removes the two temporary tables, so the next iteration can create
        // them again under the same names.
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor's costs are not as planned");
            break;
        }
        state.ResumeTiming();
    }
}

// "<name>/adjustment/<engine>" and "<name>/recompute/<engine>".
void registerCascade(const char* name, void (*fn)(benchmark::State&, Engine, bool)) {
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        if (!BenchEngineAvailable(e)) continue;
        for (bool adjust : {true, false}) {
            const std::string full =
                std::string(name) + (adjust ? "/adjustment/" : "/recompute/") + EngineLabel(e);
            // The benchmark runs long after this loop has ended, so the function, engine and case
            // are captured by value.
            benchmark::RegisterBenchmark(full.c_str(), [fn, e, adjust](benchmark::State& s) {
                RunBenchGuarded(s, [&] { fn(s, e, adjust); });
            })->Unit(benchmark::kMillisecond);
        }
    }
}

// Initialising this constant registers the benchmarks before main starts; its value carries no
// result.
const bool registered = [] {
    registerCascade("CostCascade", CostCascade);
    registerCascade("CostCascade_Floor", CostCascade_Floor);
    return true;
}();

} // namespace
