// Approving a large purchase receipt on an account of a chain's size.
//
// PostBill: P_UpdateCKStock approving one receipt of 1,000 lines with 10
// colour-size rows each (stock in, cost changed, negative stock looked for)
// on an account of 20,000 goods in 10 stores: 200,000 CKCurrStore rows and
// 2,000,000 CKCurrStoreCS rows. Each goods item has 5 colours x 2 sizes in
// every store; the receipt's rows name existing variants.
// PostBill_Floor: the same end state written in one transaction by one adding
// upsert per stock table from the document's rows, one update of the goods'
// cost sums and costs and one of their stores' costs and values.
// Both roll back at the end of every iteration; the account is made and filled
// once per process and engine.

#include "bench/BenchSupport.h"

#include "core/DMFM.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/PostingStock.h"

#include <QCoreApplication>
#include <map>

namespace {

constexpr int kGoods = 20000;
constexpr int kStores = 10;
constexpr int kLines = 1000;
const char* kReceipt = "PK00000001";

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, kStores, kGoods);
    // The receipt: every 20th goods item, 50 pieces at 7.25, 5 of each variant.
    c.exec("INSERT INTO CKJHCheck(OrderNo, StoreNo, InOutTypeNo, SupplierNo) VALUES(?, 'S03', 1, 'X')",
           {kReceipt});
    c.exec(BenchNumbers(kLines) +
           QStringLiteral("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, "
                          "Quantity, Price, Amount) SELECT '%1', i, "
                          "'G' || substr(CAST(1000000+i*20 AS VARCHAR(10)), 2, 6), 3, 50, "
                          "7.25, 362.5 FROM n")
               .arg(kReceipt));
    c.exec("INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
           "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 5 FROM CKJHCheckDetail d CROSS JOIN "
           "BenchVariant v");
    tx.commit();
    if (c.scalar("SELECT COUNT(*) FROM CKCurrStoreCS").toInt() != kGoods * kStores * 10 ||
        c.scalar("SELECT COUNT(*) FROM CKJHCheckDetailCS").toInt() != kLines * 10)
        qFatal("bench: the posting account is not as planned");
}

Connection& account(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchpost"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
        if (c.isPostgres()) c.exec("ANALYZE");
    }
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    return c;
}

// What both leave behind before the rollback: the receipt's goods in S03.
bool posted(Connection& c) {
    const Decimal qty =
        Decimal::fromVariant(c.scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S03'"));
    const Decimal cs =
        Decimal::fromVariant(c.scalar("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G000020' "
                                      "AND StoreNo='S03' AND ColorNo='C0' AND SizeNo='Z0'"));
    const Decimal cost =
        Decimal::fromVariant(c.scalar("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G000020' "
                                      "AND StoreNo='S07'"));
    // (5000 + 50 * 7.25) / 1050
    return qty == Decimal(kGoods * 100 + kLines * 50) && cs == Decimal(15) &&
           cost == Decimal::fromString("5.107143");
}

void PostBill(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    for (auto _ : state) {
        c.begin();
        const StockPostResult r = P_UpdateCKStock(c, kReceipt, kStockIn, 1, 1, 0, "CKJHCheck", 4, QString());
        state.PauseTiming();
        if (r.returnMsg != 0 || !posted(c)) state.SkipWithError("the receipt is not posted as planned");
        state.ResumeTiming();
        c.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void PostBill_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const Dialect& d = c.dialect();
    const QString stock = d.upsertAddingSelect(
        "CKCurrStore", {"GoodsNo", "StoreNo", "Quantity"}, {"GoodsNo", "StoreNo"}, {"Quantity"},
        "SELECT d.GoodsNo AS GoodsNo, 'S03' AS StoreNo, SUM(d.Quantity) AS Qty FROM CKJHCheckDetail d "
        "WHERE d.OrderNo = ? GROUP BY d.GoodsNo");
    const QString stockCS = d.upsertAddingSelect(
        "CKCurrStoreCS", {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
        {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"},
        "SELECT d.GoodsNo AS GoodsNo, 'S03' AS StoreNo, x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, "
        "SUM(x.Quantity) AS Qty FROM CKJHCheckDetailCS x JOIN CKJHCheckDetail d ON d.OrderNo = x.OrderNo "
        "AND d.SerialNo = x.SerialNo WHERE x.OrderNo = ? GROUP BY d.GoodsNo, x.ColorNo, x.SizeNo");
    const QString goods =
        "UPDATE JBGoods SET CostQty = JBGoods.CostQty + m.Qty, CostAmount = JBGoods.CostAmount + m.Amt, "
        "CostPrice = ROUND((JBGoods.CostAmount + m.Amt) * 1.0 / (JBGoods.CostQty + m.Qty), 6) "
        "FROM (SELECT GoodsNo, SUM(Quantity) AS Qty, SUM(Quantity * Price) AS Amt FROM CKJHCheckDetail "
        "WHERE OrderNo = ? GROUP BY GoodsNo) m WHERE JBGoods.GoodsNo = m.GoodsNo";
    const QString stores =
        "UPDATE CKCurrStore SET CostPrice = g.CostPrice, Amount = CKCurrStore.Quantity * g.CostPrice "
        "FROM JBGoods g WHERE g.GoodsNo = CKCurrStore.GoodsNo "
        "AND CKCurrStore.GoodsNo IN (SELECT GoodsNo FROM CKJHCheckDetail WHERE OrderNo = ?)";
    for (auto _ : state) {
        c.begin();
        c.exec(stock, {kReceipt});
        c.exec(stockCS, {kReceipt});
        c.exec(goods, {kReceipt});
        c.exec(stores, {kReceipt});
        state.PauseTiming();
        if (!posted(c)) state.SkipWithError("the floor did not post as planned");
        state.ResumeTiming();
        c.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

const bool registered = [] {
    RegisterForEngines("PostBill", PostBill);
    RegisterForEngines("PostBill_Floor", PostBill_Floor);
    return true;
}();

} // namespace
