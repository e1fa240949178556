// A promotion scheme over a chain's whole range, beside the floor it cannot
// beat: 20,000 goods.
//
// PromotionApprove: the scheme as the window runs it: a new time-and-quantity
// scheme (mode 8), "加载所有商品" filling one line per goods, the save, and the
// approval, which writes the promotion into every goods with its change
// number (DocumentEngine, LoadAllGoodsLines, WriteGoodsPromotion).
//
// PromotionApprove_Floor: one transaction of one SELECT of the goods, one
// prepared INSERT of the lines and one UPDATE of the goods.

#include "bench/BenchSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/retail/promotions/PromotionKind.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// Loaded, checked after each run and reported as items processed. The six-digit keys run from
// G000001 to G020000.
constexpr int kPromotionGoods = 20000;

// Each goods starts without a promotion, at price 100 and with its own DownLogNo from 1 to 20,000.
// The count afterwards uses the StopFlag condition by which the floor picks its goods, so a goods
// it would skip is noticed here.
void fillPromotionGoods(Connection& c) {
    TransactionGuard tx(c);
    c.exec(
        BenchNumbers(kPromotionGoods) +
        QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, SRefPrice, BRefPrice, "
                       "SalesPrice, SalesQty, SalesType, StopFlag, DownLogNo) SELECT "
                       "'G' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), "
                       "'P' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), 'goods', 'pc', 100, 60, 100, 0, "
                       "0, 0, i FROM n"));
    tx.commit();
    if (c.scalar("SELECT COUNT(*) FROM JBGoods WHERE COALESCE(StopFlag,0)=0").toInt() != kPromotionGoods)
        qFatal("bench: the promotion account is not as planned");
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& promotionAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchpromo"), fillPromotionGoods);
}

// Back to no scheme and no promotion.
void resetPromotions(Connection& c) {
    {
        // The inner block ends the transaction before the VACUUM below, which PostgreSQL refuses
        // to run inside one.
        TransactionGuard tx(c);
        c.exec("DELETE FROM QTCXOrderDetail");
        c.exec("DELETE FROM QTCXOrder");
        c.exec("UPDATE JBGoods SET SalesType = 0, SalesPrice = 100, SalesQty = 0, SBeginDate = NULL, "
               "SEndDate = NULL");
        // Clears the stored number of this bill kind, so each iteration numbers its scheme from
        // the same state.
        c.exec("UPDATE JBBill SET OrderNo = NULL, BillDate = NULL WHERE BillName = 'QTCXOrder'");
        tx.commit();
    }
    // Every iteration rewrites all goods at least twice, in the reset and in the promotion, and
    // PostgreSQL keeps the old row versions. Clearing them here, untimed, keeps later iterations
    // from slowing down.
    if (c.isPostgres()) c.exec("VACUUM JBGoods");
}

// The end state both benchmarks must reach. The price is not tested, since it is 100 before and
// after and would prove nothing.
bool promotedEverywhere(Connection& c) {
    return c.scalar("SELECT COUNT(*) FROM JBGoods WHERE SalesType = 3 AND SalesQty = 5").toInt() ==
           kPromotionGoods;
}

// Runs the scheme through the document engine, from the new bill to the approval. The reset and
// the final check are outside the timing; creating the engine and editing the lines are inside it.
void Promotion(benchmark::State& state, Engine engine) {
    Connection& c = promotionAccount(engine);
    ResetGlobals();
    strCurUserName = QStringLiteral("李四");
    intBillNoType = 1;
    intOrderNoLength = 6;
    // Answers messages in place of an operator, 6 to a question and 7 to anything else, so the run
    // never waits for one.
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    for (auto _ : state) {
        state.PauseTiming();
        resetPromotions(c);
        state.ResumeTiming();
        DocumentEngine e(c, QTCXOrderKind());
        e.newBill();
        DataSet& m = e.master();
        m.setValue("Memo", QStringLiteral("全场限时限量"));
        m.setValue("BeginDate", QDate(2026, 12, 1));
        m.setValue("EndDate", QDate(2026, 12, 31));
        m.setValue("CXFlag", 8);
        m.post();
        // Needs the order number, so it must come after newBill has made the master row.
        e.intSeria = LoadAllGoodsLines(c, e.lines(), m.text("OrderNo"));
        // The operator's figures: five pieces each at the loaded price.
        DataSet& l = e.lines();
        // With the hooks suspended, 20,000 edits do not each set them off. They are back on before
        // the save.
        l.suspendHooks();
        for (bool more = l.first(); more; more = l.next()) {
            l.setValue("SalesQty", 5);
            l.post();
        }
        l.resumeHooks();
        QString error = e.save();
        // Approval is tried only when the save returned no error, so the message reported is that
        // of the first step that failed.
        if (error.isEmpty()) error = e.approve();
        state.PauseTiming();
        if (!error.isEmpty() || !promotedEverywhere(c)) {
            state.SkipWithError(("the scheme is not approved as planned: " + error).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    // Also reached after a break, so the handler does not stay in place for benchmarks that run
    // later.
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kPromotionGoods);
}

void PromotionFloor(benchmark::State& state, Engine engine) {
    Connection& c = promotionAccount(engine);
    for (auto _ : state) {
        state.PauseTiming();
        resetPromotions(c);
        // The master row is set-up and untimed; the floor measures only the lines and the goods.
        // The fixed number CX000001 can be used again because the reset has deleted the scheme.
        c.exec("INSERT INTO QTCXOrder(OrderNo, OrderDate, BeginDate, EndDate, CXFlag, CheckFlag) "
               "VALUES('CX000001', ?, ?, ?, 8, 0)",
               {QDateTime::currentDateTime(), QDate(2026, 12, 1), QDate(2026, 12, 31)});
        state.ResumeTiming();
        TransactionGuard tx(c);
        struct Row {
            QString goods;
            QVariant ref, price, qty;
        };
        QVector<Row> rows;
        rows.reserve(kPromotionGoods);
        {
            // The goods are read whole and the query closed before the first insert. The sort
            // decides which serial number each goods gets.
            QSqlQuery q = c.query("SELECT GoodsNo, SRefPrice, SalesPrice, SalesQty FROM JBGoods "
                                  "WHERE COALESCE(StopFlag,0) = 0 ORDER BY GoodsCode, GoodsNo");
            while (q.next())
                rows.push_back({q.value(0).toString(), q.value(1), q.value(2), q.value(3)});
        }
        // The current prices are bound twice, once as the line's own figures and once as the old
        // ones. The quantity 5 is fixed in the text, while the old quantity comes from the goods.
        QSqlQuery ins = c.prepare("INSERT INTO QTCXOrderDetail(OrderNo, SerialNo, GoodsNo, SPrice, Discount, "
                                  "SalesPrice, SalesQty, OldSPrice, OldSalesPrice, OldSalesQty, OldDiscount) "
                                  "VALUES('CX000001', ?, ?, ?, 100, ?, 5, ?, ?, ?, 100)");
        int serial = 0;
        for (const Row& r : rows) {
            ins.bindValue(0, ++serial);
            ins.bindValue(1, r.goods);
            ins.bindValue(2, r.ref);
            ins.bindValue(3, r.price);
            ins.bindValue(4, r.ref);
            ins.bindValue(5, r.price);
            ins.bindValue(6, r.qty);
            c.execPrepared(ins);
        }
        ins.finish();
        // One statement joins the goods to their lines instead of updating them row by row. The
        // serial number makes each DownLogNo distinct, from 100001 to 120000, above the numbers
        // loaded at the start.
        c.exec("UPDATE JBGoods SET SalesPrice = d.SalesPrice, SalesQty = d.SalesQty, SalesType = 3, "
               "SBeginDate = '2026-12-01', SEndDate = '2026-12-31', DownLogNo = 100000 + d.SerialNo FROM "
               "QTCXOrderDetail d WHERE d.OrderNo = 'CX000001' AND JBGoods.GoodsNo = d.GoodsNo");
        // The commit belongs to the timed work; the check that follows does not.
        tx.commit();
        state.PauseTiming();
        if (!promotedEverywhere(c)) {
            state.SkipWithError("the floor did not promote every goods");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPromotionGoods);
}

// Registers both benchmarks while the program starts, before any of them is run.
const bool registered = [] {
    RegisterForEngines("PromotionApprove", Promotion);
    RegisterForEngines("PromotionApprove_Floor", PromotionFloor);
    return true;
}();
} // namespace
