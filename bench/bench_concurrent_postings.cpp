// Eight workstations approving at once on the server engine: each of eight
// connections, on its own thread, approves receipts, deliveries, transfers
// (half of them W1 to W2, half W2 to W1) and cost adjustments whose lines
// name the same hot goods in opposite orders, and bank transfers between the
// same two settlement accounts in opposite directions, through the posting
// routines in the claimed transaction an approval runs (a deadlock met is
// run once more, as the action does). Beside the floor: the same rows written by eight
// connections, each document in one transaction that locks its goods rows in
// key order and then writes every row the approval changes that another
// workstation's also changes, one prepared statement a row: a receipt its
// goods' cost sums, the goods' store rows in every store (its own store's
// quantity, the others' cost and value), its colour-size rows, the supplier's
// payable and its master; a delivery its store rows, colour-size rows, the
// client's receivable and its master; a transfer the store and colour-size
// rows of both its stores and its master; a cost adjustment, after the
// deliveries holding its goods and the goods, each in key order, its goods'
// cost, their store rows in every store, those deliveries' lines and the
// deliveries; a bank transfer, after both accounts in key order, the two
// accounts and its master. All threads
// are released together; the time runs until the last has ended. Any failed
// action ends the benchmark with its message.

#include "bench/BenchSupport.h"

#include "core/ActionErrors.h"
#include "db/CostAdjustment.h"
#include "db/PostingDelivery.h"
#include "db/PostingFinance.h"
#include "db/PostingReceipt.h"
#include "db/PostingStockBill.h"

#include <QSqlQuery>
#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kConnections = 8;
constexpr int kDocumentsEach = 15; // three of each kind
constexpr int kGoods = 20000;      // the account's goods; the documents take the first kHot
constexpr int kHot = 6;
const char* const kStores[] = {"S01", "S02", "S03"};

enum class Kind { Receipt, Delivery, Transfer, CostAdjustment, BankTransfer };
constexpr int kKinds = 5;

QString tableOf(Kind kind) {
    switch (kind) {
    case Kind::Receipt:
        return QStringLiteral("CKJHCheck");
    case Kind::Delivery:
        return QStringLiteral("CKXSCheck");
    case Kind::Transfer:
        return QStringLiteral("CKMove");
    case Kind::CostAdjustment:
        return QStringLiteral("CKAdjustPc");
    case Kind::BankTransfer:
        break;
    }
    return QStringLiteral("CWBank");
}
struct Planned {
    Kind kind;
    QString number;
    QString out, in; // a transfer's stores; a receipt's or delivery's store in `out`
    QStringList goods;
};

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, 3, kGoods);
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('P1','P1','supplier')");
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('K1','K1','client')");
    c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
           "VALUES('B1','B1','bank one',100000),('B2','B2','bank two',100000)");
    tx.commit();
    c.exec("ANALYZE");
}

QString goodsKey(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The documents of one round, stored unapproved; each workstation's list.
std::vector<std::vector<Planned>> makeDocuments(Connection& c, int round) {
    std::vector<std::vector<Planned>> plans(kConnections);
    TransactionGuard tx(c);
    // The rounds before are gone, so every round, ours or the floor's in
    // whatever order they run, finds the same deliveries to re-cost; kept,
    // each round's cost adjustments would carry every earlier round's
    // delivery lines and the later rounds would cost more than the first.
    for (const QString& table :
         {QStringLiteral("CKJHCheck"), QStringLiteral("CKXSCheck"), QStringLiteral("CKMove"),
          QStringLiteral("CKAdjustPc"), QStringLiteral("CWBank")}) {
        QStringList parts = {QStringLiteral("Detail"), QString()};
        if (table.startsWith(QLatin1String("CK")) && table != QLatin1String("CKAdjustPc"))
            parts.prepend(QStringLiteral("DetailCS"));
        for (const QString& part : parts)
            c.exec(QStringLiteral("DELETE FROM %1%2 WHERE OrderNo LIKE 'CP%'").arg(table, part));
    }
    int n = 0;
    for (int w = 0; w < kConnections; ++w) {
        for (int k = 0; k < kDocumentsEach; ++k) {
            const Kind kind = Kind(k % kKinds);
            const bool backward = (w + k) % 2 == 1;
            Planned p{kind, QStringLiteral("CP%1-%2").arg(round).arg(++n, 4, 10, QLatin1Char('0')), {}, {}, {}};
            for (int g = 1; g <= kHot; ++g)
                p.goods << goodsKey(backward ? kHot + 1 - g : g);
            const QString table = tableOf(kind);
            if (kind == Kind::BankTransfer) {
                // B1 to B2 or back, by the same rule as the goods' order.
                p.out = backward ? "B2" : "B1";
                p.in = backward ? "B1" : "B2";
                c.exec("INSERT INTO CWBank(OrderNo, OrderDate, Operator, Amount, CheckFlag, RedFlag, HasRed) "
                       "VALUES(?,'2026-12-01 00:00:00','bench',10,0,0,0)",
                       {p.number});
                c.exec("INSERT INTO CWBankDetail(OrderNo, SerialNo, OutRePayType, InRePayType, Amount) "
                       "VALUES(?,1,?,?,10)",
                       {p.number, p.out, p.in});
                plans[w].push_back(p);
                continue;
            }
            if (kind == Kind::CostAdjustment) {
                c.exec("INSERT INTO CKAdjustPc(OrderNo, OrderDate, Operator, Amount, CheckFlag) "
                       "VALUES(?,'2026-12-01 00:00:00','bench',0,0)",
                       {p.number});
                int serial = 0;
                for (const QString& g : p.goods)
                    c.exec("INSERT INTO CKAdjustPcDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKOPrice, "
                           "CkNPrice, Price, Amount, CostAdded) VALUES(?,?,?,0,0,?,0,0,0)",
                           {p.number, ++serial, g, 4 + (w + k) % 3});
                plans[w].push_back(p);
                continue;
            }
            if (kind == Kind::Transfer) {
                p.out = backward ? "S02" : "S01";
                p.in = backward ? "S01" : "S02";
                c.exec("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, Operator, CheckFlag, RedFlag, "
                       "HasRed) VALUES(?,'2026-12-01 00:00:00',?,?,'bench',0,0,0)",
                       {p.number, p.out, p.in});
            } else {
                p.out = kStores[(w + k) % 3];
                c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, Operator, InOutTypeNo, "
                                      "CollateType, Amount, CheckFlag, RedFlag, HasRed) "
                                      "VALUES(?,'2026-12-01 00:00:00',?,?,'bench',1,0,0,0,0,0)")
                           .arg(table, kind == Kind::Receipt ? "SupplierNo" : "ClientNo"),
                       {p.number, kind == Kind::Receipt ? "P1" : "K1", p.out});
            }
            int serial = 0;
            for (const QString& g : p.goods) {
                ++serial;
                c.exec(QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
                                      "VALUES(?,?,?,2,5,10)")
                           .arg(table),
                       {p.number, serial, g});
                c.exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                                      "VALUES(?,?,'C0','Z0',2)")
                           .arg(table),
                       {p.number, serial});
            }
            plans[w].push_back(p);
        }
    }
    tx.commit();
    return plans;
}

// Our side: the claim and the posting of the document's approval, in one
// transaction, run once more when it met another workstation's.
void approve(Connection& c, const Planned& p) {
    WriteAfterReconnect(c, [&] {
        TransactionGuard tx(c);
        const QString table = tableOf(p.kind);
        QSqlQuery claimed = c.exec(
            QStringLiteral("UPDATE %1 SET CheckMan='bench', CheckFlag=1 WHERE OrderNo=? AND COALESCE(CheckFlag,0)=0")
                .arg(table),
            {p.number});
        if (claimed.numRowsAffected() != 1) throw DbError(QStringLiteral("document %1 was claimed twice").arg(p.number));
        if (p.kind == Kind::Receipt)
            PostInCheckApproval(c, p.number, QStringLiteral("bench"), true);
        else if (p.kind == Kind::Delivery)
            PostOutCheckApproval(c, p.number, QStringLiteral("bench"), true);
        else if (p.kind == Kind::CostAdjustment)
            ApproveCostAdjustment(c, p.number);
        else if (p.kind == Kind::BankTransfer)
            PostFinanceDocument(c, FinanceDocument::Bank, p.number, true);
        else
            PostStockBillApproval(c, table, p.number, QStringLiteral("bench"), true);
        tx.commit();
    });
}

// The floor: the same rows, each document in one transaction claiming its
// master and locking its goods in key order, each row written by one
// prepared statement.
struct FloorStatements {
    QSqlQuery lock, goodsCost, store, colorSize, supplier, client, receipt, delivery, transfer;
    QSqlQuery lockDeliveries, adjustGoods, adjustStores, adjustLines, adjustDeliveries, adjustment;
    QSqlQuery lockAccounts, account, bank;
};
void approveFloor(Connection& c, FloorStatements& s, const Planned& p) {
    TransactionGuard tx(c);
    if (p.kind == Kind::BankTransfer) {
        const QString first = qMin(p.out, p.in), second = qMax(p.out, p.in);
        s.lockAccounts.bindValue(0, first);
        s.lockAccounts.bindValue(1, second);
        c.execPrepared(s.lockAccounts);
        s.lockAccounts.finish();
        for (const auto& [account, amount] : {std::pair{p.out, -10}, std::pair{p.in, 10}}) {
            s.account.bindValue(0, amount);
            s.account.bindValue(1, account);
            c.execPrepared(s.account);
        }
        s.bank.bindValue(0, p.number);
        c.execPrepared(s.bank);
        tx.commit();
        return;
    }
    // The master first, as the approval's claim takes it.
    QSqlQuery& master = p.kind == Kind::Receipt    ? s.receipt
                        : p.kind == Kind::Delivery ? s.delivery
                        : p.kind == Kind::Transfer ? s.transfer
                                                   : s.adjustment;
    master.bindValue(0, p.number);
    c.execPrepared(master);
    if (p.kind == Kind::CostAdjustment) {
        // The deliveries holding the goods, then the goods, each in key
        // order; then each table once for all the goods.
        s.lockDeliveries.bindValue(0, p.number);
        c.execPrepared(s.lockDeliveries);
        s.lockDeliveries.finish();
    }

    QStringList sorted = p.goods;
    sorted.sort();
    for (int i = 0; i < sorted.size(); ++i)
        s.lock.bindValue(i, sorted[i]);
    c.execPrepared(s.lock);
    s.lock.finish();
    const auto writeStore = [&](const QString& g, const QString& store, int qty) {
        s.store.bindValue(0, qty);
        s.store.bindValue(1, qty);
        s.store.bindValue(2, g);
        s.store.bindValue(3, store);
        c.execPrepared(s.store);
    };
    const auto writeColorSize = [&](const QString& g, const QString& store, int qty) {
        s.colorSize.bindValue(0, qty);
        s.colorSize.bindValue(1, g);
        s.colorSize.bindValue(2, store);
        c.execPrepared(s.colorSize);
    };
    if (p.kind == Kind::Transfer) {
        // The two stores in store order.
        const bool outFirst = p.out < p.in;
        const QString first = outFirst ? p.out : p.in, second = outFirst ? p.in : p.out;
        const int firstQty = outFirst ? -2 : 2;
        for (const QString& g : sorted) {
            writeStore(g, first, firstQty);
            writeStore(g, second, -firstQty);
        }
        for (const QString& g : sorted) {
            writeColorSize(g, first, firstQty);
            writeColorSize(g, second, -firstQty);
        }
    } else if (p.kind == Kind::CostAdjustment) {
        for (QSqlQuery* q : {&s.adjustGoods, &s.adjustStores, &s.adjustLines, &s.adjustDeliveries}) {
            q->bindValue(0, p.number);
            c.execPrepared(*q);
        }
        tx.commit();
        return;
    } else if (p.kind == Kind::Receipt) {
        // The cost moves: the goods' sums, then every store of the goods.
        for (const QString& g : sorted) {
            s.goodsCost.bindValue(0, 2);
            s.goodsCost.bindValue(1, 10);
            s.goodsCost.bindValue(2, g);
            c.execPrepared(s.goodsCost);
        }
        for (const QString& g : sorted)
            for (const char* store : kStores)
                writeStore(g, QLatin1String(store), p.out == QLatin1String(store) ? 2 : 0);
        for (const QString& g : sorted)
            writeColorSize(g, p.out, 2);
    } else {
        for (const QString& g : sorted)
            writeStore(g, p.out, -2);
        for (const QString& g : sorted)
            writeColorSize(g, p.out, -2);
    }
    if (p.kind != Kind::Transfer) {
        QSqlQuery& partner = p.kind == Kind::Receipt ? s.supplier : s.client;
        partner.bindValue(0, 10);
        partner.bindValue(1, p.kind == Kind::Receipt ? "P1" : "K1");
        c.execPrepared(partner);
    }
    tx.commit();
}

void run(benchmark::State& state, bool floor) {
    Connection& admin = BenchOwnAccount(Engine::PostgreSQL, QStringLiteral("benchconcurrent"), fillAccount);
    // The workstations stay logged in from one round to the next, as they
    // do over a working day: a round measures their approvals, not the
    // first statements of eight fresh connections.
    std::vector<std::unique_ptr<Connection>>& connections = BenchKeptConnections(
        admin, floor ? QStringLiteral("concurrent floor") : QStringLiteral("concurrent"), kConnections);
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::vector<Planned>> plans = makeDocuments(admin, ++round);
        std::vector<FloorStatements> statements(kConnections);
        if (floor)
            for (int w = 0; w < kConnections; ++w) {
                Connection& c = *connections[w];
                QStringList marks;
                for (int g = 0; g < kHot; ++g)
                    marks << QStringLiteral("?");
                statements[w].lock =
                    c.prepare(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE GoodsNo IN (%1) ORDER BY GoodsNo%2")
                                  .arg(marks.join(QLatin1Char(',')), c.dialect().forNoKeyUpdate()));
                statements[w].goodsCost =
                    c.prepare("UPDATE JBGoods SET CostQty = CostQty + ?, CostAmount = CostAmount + ?, "
                              "CostPrice = 5 WHERE GoodsNo = ?");
                statements[w].store = c.prepare("UPDATE CKCurrStore SET Quantity = Quantity + ?, CostPrice = 5, "
                                                "Amount = (Quantity + ?) * 5 WHERE GoodsNo = ? AND StoreNo = ?");
                statements[w].supplier =
                    c.prepare("UPDATE JBSupplier SET NeedPay = COALESCE(NeedPay,0) + ? WHERE SupplierNo = ?");
                statements[w].client =
                    c.prepare("UPDATE JBClient SET NeedRecive = COALESCE(NeedRecive,0) + ? WHERE ClientNo = ?");
                statements[w].colorSize = c.prepare("UPDATE CKCurrStoreCS SET Quantity = Quantity + ? WHERE GoodsNo = ? "
                                                    "AND StoreNo = ? AND ColorNo = 'C0' AND SizeNo = 'Z0'");
                statements[w].receipt = c.prepare("UPDATE CKJHCheck SET CheckFlag = 1 WHERE OrderNo = ?");
                statements[w].delivery = c.prepare("UPDATE CKXSCheck SET CheckFlag = 1 WHERE OrderNo = ?");
                statements[w].transfer = c.prepare("UPDATE CKMove SET CheckFlag = 1 WHERE OrderNo = ?");
                const QString adjusted =
                    QStringLiteral("SELECT a.GoodsNo FROM CKAdjustPcDetail a WHERE a.OrderNo = ?");
                statements[w].lockDeliveries = c.prepare(
                    QStringLiteral(
                        "SELECT OrderNo FROM CKXSCheck WHERE OrderNo IN (SELECT x.OrderNo FROM "
                        "CKXSCheckDetail x WHERE x.GoodsNo IN (%1)) ORDER BY OrderNo FOR NO KEY UPDATE")
                        .arg(adjusted));
                statements[w].adjustGoods = c.prepare(
                    QStringLiteral(
                        "UPDATE JBGoods SET CostAmount = CostQty * 5, CostPrice = 5 WHERE GoodsNo IN (%1)")
                        .arg(adjusted));
                statements[w].adjustStores = c.prepare(
                    QStringLiteral(
                        "UPDATE CKCurrStore SET CostPrice = 5, Amount = Quantity * 5 WHERE GoodsNo IN (%1)")
                        .arg(adjusted));
                statements[w].adjustLines = c.prepare(
                    QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = 5, CKAmount = Quantity * 5 "
                                   "WHERE GoodsNo IN (%1)")
                        .arg(adjusted));
                statements[w].adjustDeliveries = c.prepare(
                    QStringLiteral(
                        "UPDATE CKXSCheck SET CKAmount = 10 WHERE OrderNo IN (SELECT x.OrderNo FROM "
                        "CKXSCheckDetail x WHERE x.GoodsNo IN (%1))")
                        .arg(adjusted));
                statements[w].adjustment = c.prepare("UPDATE CKAdjustPc SET CheckFlag = 1 WHERE OrderNo = ?");
                statements[w].lockAccounts =
                    c.prepare("SELECT AccSubjectNo FROM JBAccountDetail WHERE AccSubjectNo IN (?,?) "
                              "ORDER BY AccSubjectNo FOR NO KEY UPDATE");
                statements[w].account = c.prepare(
                    "UPDATE JBAccountDetail SET Amount = COALESCE(Amount,0) + ? WHERE AccSubjectNo = ?");
                statements[w].bank = c.prepare("UPDATE CWBank SET CheckFlag = 1 WHERE OrderNo = ?");
            }
        std::latch start(kConnections + 1);
        std::mutex failedLock;
        QString failed;
        std::vector<std::thread> threads;
        for (int w = 0; w < kConnections; ++w)
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                try {
                    for (const Planned& p : plans[w]) {
                        if (floor)
                            approveFloor(*connections[w], statements[w], p);
                        else
                            approve(*connections[w], p);
                    }
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> lock(failedLock);
                    failed = ExceptionText(e);
                }
            });
        state.ResumeTiming();
        start.arrive_and_wait();
        for (std::thread& t : threads)
            t.join();
        state.PauseTiming();
        if (!failed.isEmpty()) {
            state.SkipWithError(("a workstation's approval failed: " + failed).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kConnections * kDocumentsEach);
}

void ConcurrentPostings(benchmark::State& state, Engine) { run(state, false); }
void ConcurrentPostingsFloor(benchmark::State& state, Engine) { run(state, true); }

const bool registered = [] {
    if (!BenchEngineAvailable(Engine::PostgreSQL)) return false;
    // The server engine only: the embedded one lets one writer in at a time.
    for (const auto& [name, fn] : {std::pair{"ConcurrentPostings/PostgreSQL", &ConcurrentPostings},
                                   std::pair{"ConcurrentPostings_Floor/PostgreSQL", &ConcurrentPostingsFloor}})
        benchmark::RegisterBenchmark(name, [fn = fn](benchmark::State& s) {
            RunBenchGuarded(s, [&] { fn(s, Engine::PostgreSQL); });
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}();

} // namespace
