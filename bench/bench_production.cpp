// Production planning on a manufacturer's data.
//
// MrpIntegrate: the requirement integration run (RunMrpIntegration) over
// 500 products, 20,000 open sales-order lines and 1,000 plans, every line
// ticked: each goods' events read, balanced, its pending rows written, the
// suggestions listed.
// MrpIntegrate_Floor: the same events read by one SELECT ordered by goods and
// date (with the stock by one more), balanced by the same rule, and the same
// balance rows written by one prepared INSERT, in one transaction.
//
// BomTree: the whole bill-of-material tree (BuildBomTree) and its work rows
// (WriteBomWorkRows) for 2,000 products of 8 components each, three of the
// eight products themselves, three levels deep.
// BomTree_Floor: one SELECT of JBGoodsCombine joined to JBGoods into a vector,
// and the same work rows written by one prepared INSERT, in one transaction.
//
// Each account is made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/warehouse/BomTree.h"
#include "backoffice/warehouse/MrpBalance.h"
#include "backoffice/warehouse/ProductionMrp.h"
#include "core/Globals.h"
#include "core/SqlHelpers.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// ---- requirement integration --------------------------------------------------------------

constexpr int kMrpProducts = 500;
// With 10 lines each, the orders give 20,000 lines over 500 goods, so a goods has 40 order lines
// and, from 1,000 plans, two plans.
constexpr int kMrpOrders = 2000;
constexpr int kMrpLinesPerOrder = 10;
constexpr int kMrpPlans = 1000;

// Fills the account in one transaction so that every goods ends short. P0001, for example, is
// ordered 519 pieces over its 40 lines against 50 in stock and two plans of 40, which leaves 389
// to suggest. MrpIntegrate counts on such a shortage, since it stops when no suggestion comes
// back.
void fillMrpAccount(Connection& c) {
    TransactionGuard tx(c);
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, MrpFlag) VALUES('S1','S1','总仓',1)");
    // The key is cut from 10000+i to keep its leading zeros: i = 7 gives 10007, then P0007. Four
    // digits hold up to i = 9999; beyond that keys would repeat.
    c.exec(BenchNumbers(kMrpProducts) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag, MinStorage) "
                          "SELECT 'P' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), "
                          "'P' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), 'product', 1, 0 FROM n"));
    c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) SELECT 'S1', GoodsNo, 50 FROM JBGoods");
    // Orders delivered over 60 days from a fixed day, approved and open.
    c.exec(
        BenchNumbers(kMrpOrders) +
        QStringLiteral("INSERT INTO XSOrder(OrderNo, OrderDate, DeliveryDate, CheckFlag) "
                       "SELECT 'SO' || substr(CAST(100000+i AS VARCHAR(10)), 2, 5), '2027-01-01 00:00:00', "
                       "%1, 1 FROM n")
            .arg(c.dialect().addDays(QStringLiteral("'2027-01-05'"), QStringLiteral("(i % 60)"))));
    c.exec(BenchNumbers(kMrpOrders * kMrpLinesPerOrder) +
           QStringLiteral("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, OutStoreQty) "
                          "SELECT 'SO' || substr(CAST(100000+((i-1)/%1)+1 AS VARCHAR(10)), 2, 5), "
                          "((i-1) % %1)+1, 'P' || substr(CAST(10000+((i-1) % %2)+1 AS VARCHAR(10)), 2, 4), "
                          "10 + (i % 7), 0 FROM n")
               .arg(kMrpLinesPerOrder)
               .arg(kMrpProducts));
    // The goods repeat after 500 plans, so plans 1 and 501 are both for P0001, each with 40 pieces
    // and nothing made yet.
    c.exec(
        BenchNumbers(kMrpPlans) +
        QStringLiteral("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag) "
                       "SELECT 'MP' || substr(CAST(100000+i AS VARCHAR(10)), 2, 5), "
                       "'P' || substr(CAST(10000+((i-1) % %1)+1 AS VARCHAR(10)), 2, 4), 40, 0, %2, 1 FROM n")
            .arg(kMrpProducts)
            .arg(c.dialect().addDays(QStringLiteral("'2027-01-03'"), QStringLiteral("(i % 50)"))));
    tx.commit();
    // Both benchmarks report this number of lines as items processed, so a different count would
    // make their rates wrong; the process ends instead.
    if (c.scalar("SELECT COUNT(*) FROM XSOrderDetail").toInt() != kMrpOrders * kMrpLinesPerOrder)
        qFatal("bench: the integration account is not as planned");
    // The planner has no statistics for freshly loaded tables; gathering them here keeps the first
    // measured runs from being planned on guesses.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& mrpAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchmrp"), fillMrpAccount);
}

// Every order line, ticked, as the wizard lists them.
void tickedLines(Connection& c, DataSet& out) {
    out.close();
    // The rows below are filled by position, so the order of these fields must stay the same as
    // the indexes 0 to 3.
    out.createFields(
        {productionField("btSelect", FieldType::Boolean), productionField("OrderNo", FieldType::Text),
         productionField("SerialNo", FieldType::Integer), productionField("GoodsNo", FieldType::Text)});
    QSqlQuery q = c.query("SELECT OrderNo, SerialNo, GoodsNo FROM XSOrderDetail ORDER BY OrderNo, SerialNo");
    while (q.next()) {
        out.append();
        out.setValue(0, true);
        out.setValue(1, q.value(0));
        out.setValue(2, q.value(1));
        out.setValue(3, q.value(2));
        out.post();
    }
}

// The ticked lines are built once, before the loop, so only the integration run is timed. The same
// line set goes into every iteration.
void MrpIntegrate(benchmark::State& state, Engine engine) {
    Connection& c = mrpAccount(engine);
    DataSet lines, suggestions;
    tickedLines(c, lines);
    for (auto _ : state) {
        RunMrpIntegration(c, lines, false, suggestions);
        // A run that suggests nothing has not done the work to be measured. The loop must be left
        // after SkipWithError, which does not end it by itself.
        if (suggestions.rowCount() == 0) {
            state.SkipWithError("no suggestion made");
            break;
        }
    }
    // Read after the loop and therefore untimed: the count is of the balance rows that the last
    // run left, for comparison with the floor's counter of the same name.
    const int pending = c.scalar("SELECT COUNT(*) FROM TmpMrpPlanBala").toInt();
    state.counters["rows"] = pending;
    state.SetItemsProcessed(state.iterations() * kMrpOrders * kMrpLinesPerOrder);
}

// Brings a date to one type whatever the driver returns. A date alone becomes midnight; text is
// cut to 19 characters, which drops fractions of a second, and when it holds no time, as in
// 2027-01-05, it is read as a date at midnight. Text that is no date gives an invalid value.
QDateTime floorDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime t = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t : QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
}

void MrpIntegrate_Floor(benchmark::State& state, Engine engine) {
    Connection& c = mrpAccount(engine);
    const Dialect& d = c.dialect();
    // The benchmark library may call this function several times while it settles the iteration
    // count, so a table left on the connection by an earlier call has to go before it is created
    // again.
    c.exec(d.dropTempTable(QStringLiteral("FloorMrpBala")));
    c.exec(
        d.createTempTable(QStringLiteral("FloorMrpBala"),
                          QStringLiteral("GoodsNo VARCHAR(20), WorkDate TIMESTAMP, OrderName VARCHAR(40), "
                                         "OrderNo VARCHAR(30), InOutFlag SMALLINT, Quantity NUMERIC(18,4), "
                                         "IsSafe SMALLINT")));
    // Orders count as demand (InOutFlag 1), plans and manufacturing orders as supply (0), each
    // with only its open remainder. UNION ALL keeps equal events, which would otherwise be merged
    // and their quantity lost. Sorting by goods first is what lets the loop below balance one
    // goods at a time; within a day supply comes before demand.
    const QString events = QStringLiteral(
        "SELECT GoodsNo, WorkDate, OrderName, OrderNo, InOutFlag, Quantity FROM ("
        "SELECT l.GoodsNo, o.DeliveryDate AS WorkDate, ? AS OrderName, o.OrderNo, 1 AS InOutFlag, "
        "l.Quantity-COALESCE(l.OutStoreQty,0) AS Quantity FROM XSOrderDetail l JOIN XSOrder o ON o.OrderNo = "
        "l.OrderNo WHERE o.CheckFlag=1 AND COALESCE(o.StopFlag,0)=0 AND COALESCE(o.FinishFlag,0)=0 "
        "AND COALESCE(o.RedFlag,0)=0 AND l.Quantity-COALESCE(l.OutStoreQty,0)>0 AND o.DeliveryDate IS NOT "
        "NULL "
        "UNION ALL SELECT GoodsNo, FinishDate, ?, OrderNo, 0, Quantity-COALESCE(ManuQuantity,0) FROM SCMPlan "
        "WHERE COALESCE(StopFlag,0)=0 AND Quantity-COALESCE(ManuQuantity,0)>0 AND FinishDate IS NOT NULL "
        "UNION ALL SELECT GoodsNo, EndDate, ?, OrderNo, 0, Quantity-COALESCE(InStoreQty,0) FROM SCManuOrder "
        "WHERE CheckFlag=1 AND COALESCE(InAllFlag,0)=0 AND Quantity-COALESCE(InStoreQty,0)>0 "
        "AND EndDate IS NOT NULL) e ORDER BY GoodsNo, WorkDate, InOutFlag, OrderNo");
    // Prepared once, outside the loop, so the iterations pay only for binding and running it. The
    // placeholders follow the order of the value list in flush.
    QSqlQuery insert =
        c.prepare(QStringLiteral("INSERT INTO FloorMrpBala(GoodsNo, WorkDate, OrderName, OrderNo, "
                                 "InOutFlag, Quantity, IsSafe) VALUES(?,?,?,?,?,?,0)"));
    int written = 0;
    for (auto _ : state) {
        TransactionGuard tx(c);
        // Without this, each iteration would add its rows to those of the one before, and the
        // table would grow with the iteration count.
        c.exec(QStringLiteral("DELETE FROM FloorMrpBala"));
        // Stock per goods over the stores with MrpFlag set. A goods without a row here gets a
        // default Decimal from the lookup in flush.
        QHash<QString, Decimal> stock;
        QSqlQuery s =
            c.query(QStringLiteral("SELECT a.GoodsNo, SUM(a.Quantity) FROM CKCurrStore a JOIN JBStore b "
                                   "ON a.StoreNo = b.StoreNo WHERE COALESCE(b.MrpFlag,0)=1 "
                                   "GROUP BY a.GoodsNo"));
        while (s.next())
            stock.insert(s.value(0).toString(), Decimal::fromVariant(s.value(1)));
        // The events are read whole before the first write: PostgreSQL's
        // driver drops the rest of an open result when another statement runs.
        struct EventRow {
            QString goods;
            MrpEvent event;
        };
        QVector<EventRow> read;
        {
            // The three names are bound in the order of the branches: sales orders, plans,
            // manufacturing orders. The block ends the query before the first insert.
            QSqlQuery q = c.query(
                events, {QStringLiteral("销售订单"), QStringLiteral("主生产计划"), QStringLiteral("加工单")});
            while (q.next())
                read.append({q.value(0).toString(),
                             {floorDateTime(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toInt(), Decimal::fromVariant(q.value(5))}});
        }
        // Taken once per iteration, so every goods is balanced against the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        // Reset so that the counter shows the rows of one iteration, not their sum.
        written = 0;
        QString goods;
        QVector<MrpEvent> list;
        // Balances the events gathered for the current goods, writes the resulting rows and
        // empties the list for the next goods. It does nothing while no goods has been met, as on
        // the very first event.
        const auto flush = [&] {
            if (goods.isEmpty()) return;
            for (const MrpBalanceRow& b : MrpBalanceRows(stock.value(goods), Decimal(), list, now)) {
                const QVariantList values = {goods,     b.workDate,  b.orderName,
                                             b.orderNo, b.inOutFlag, b.quantity.toVariant()};
                for (int i = 0; i < values.size(); ++i)
                    insert.bindValue(i, Connection::toBindable(values[i]));
                c.execPrepared(insert);
                ++written;
            }
            list.clear();
        };
        for (const EventRow& e : read) {
            // A change of goods closes the group before it. When P0002 first appears, the list
            // holds all events of P0001, because the query sorts by goods.
            if (e.goods != goods) {
                flush();
                goods = e.goods;
            }
            list.append(e.event);
        }
        // No change of goods follows the last group, so it is written here; without this call the
        // rows of P0500 would be missing.
        flush();
        tx.commit();
    }
    state.counters["rows"] = written;
    state.SetItemsProcessed(state.iterations() * kMrpOrders * kMrpLinesPerOrder);
}

// ---- the bill-of-material tree ----------------------------------------------------------------

constexpr int kBomProducts = 2000;
constexpr int kBomComponents = 8;
// Must stay below the component count, so that products of the upper levels also take materials: 8
// - 3 = 5.
constexpr int kBomSubProducts = 3; // of the eight components, products of the next level
constexpr int kBomMaterials = 5000;

// Products P0001..P2000 in three levels of a third each; a product of the
// first two levels takes three products of the next level and five materials,
// one of the last level eight materials.
void fillBomAccount(Connection& c) {
    TransactionGuard tx(c);
    // Products carry CombineFlag 1 and the materials below 0. Their keys must equal those the key
    // lambda makes, since the combine rows refer to them.
    c.exec(
        BenchNumbers(kBomProducts) +
        QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag) "
                       "SELECT 'P' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), "
                       "'P' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), 'product', 'M', 'pcs', 1 FROM n"));
    c.exec(BenchNumbers(kBomMaterials) +
           QStringLiteral(
               "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag) "
               "SELECT 'M' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), "
               "'M' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), 'material', 'S', 'pcs', 0 FROM n"));
    QSqlQuery insert =
        c.prepare(QStringLiteral("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES(?,?,?)"));
    // Integer division gives 666, so the levels are P0001 to P0666, P0667 to P1332 and P1333 to
    // P2000; the last level takes the two left over.
    const int third = kBomProducts / 3;
    const auto key = [](char prefix, int i) {
        return QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
    };
    for (int p = 1; p <= kBomProducts; ++p) {
        const int level = p <= third ? 0 : p <= 2 * third ? 1 : 2;
        for (int k = 0; k < kBomComponents; ++k) {
            QString component;
            // A product takes components only from the next level, so the tree cannot contain a
            // cycle. For p = 1 and k = 0 this gives 666 + 1 + 3 = 670, P0670. Consecutive k give
            // consecutive numbers modulo 666, so the three differ. The materials work alike: p = 1
            // takes M0012 to M0016.
            if (level < 2 && k < kBomSubProducts)
                component = key('P', (level + 1) * third + 1 + (p * kBomSubProducts + k) % third);
            else
                component = key('M', 1 + (p * kBomComponents + k) % kBomMaterials);
            insert.bindValue(0, key('P', p));
            insert.bindValue(1, component);
            insert.bindValue(2, 1 + k);
            c.execPrepared(insert);
        }
    }
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& bomAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchbom"), fillBomAccount);
}

// Both steps are timed together, the tree being read from the tables anew in each iteration. The
// counter keeps the size of the last tree.
void BomTree(benchmark::State& state, Engine engine) {
    Connection& c = bomAccount(engine);
    int nodes = 0;
    for (auto _ : state) {
        const QVector<BomNode> tree = BuildBomTree(c, QString(), QString());
        WriteBomWorkRows(c, tree);
        nodes = tree.size();
    }
    state.counters["nodes"] = nodes;
}

// The tree is built once before the loop, untimed, and serves only as the source of the rows to
// write. The timed part is the plain read, the delete and the inserts.
void BomTree_Floor(benchmark::State& state, Engine engine) {
    Connection& c = bomAccount(engine);
    // The rows the operation writes, to write again.
    const QVector<BomNode> tree = BuildBomTree(c, QString(), QString());
    const Dialect& d = c.dialect();
    c.exec(d.dropTempTable(QStringLiteral("AA")));
    c.exec(d.createTempTable(QStringLiteral("AA"), QStringLiteral("GoodsNo VARCHAR(20), L VARCHAR(20)")));
    QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO AA(GoodsNo, L) VALUES(?, ?)"));
    struct Row {
        QString goods, component, code, name, model, unit;
        Decimal quantity;
    };
    for (auto _ : state) {
        TransactionGuard tx(c);
        c.exec(QStringLiteral("DELETE FROM AA"));
        QVector<Row> rows;
        // The left join keeps a combine row even when its component has no goods row; its texts
        // then come out empty. All 16,000 rows are read before the inserts begin.
        QSqlQuery q =
            c.query(QStringLiteral("SELECT a.GoodsNo, a.CGoodsNo, k.GoodsCode, k.GoodsName, k.Model, "
                                   "k.BaseUnit, a.Quantity FROM JBGoodsCombine a "
                                   "LEFT JOIN JBGoods k ON k.GoodsNo = a.CGoodsNo"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                         Decimal::fromVariant(q.value(6))});
        // Nothing else uses the rows read, so this keeps the compiler from treating the vector as
        // unneeded work.
        benchmark::DoNotOptimize(rows.data());
        for (const BomNode& n : tree) {
            insert.bindValue(0, n.goodsNo);
            insert.bindValue(1, n.L);
            c.execPrepared(insert);
        }
        tx.commit();
    }
    state.counters["nodes"] = tree.size();
}

// Initialising this constant registers the four benchmarks at program start; its value only gives
// the lambda something to return.
[[maybe_unused]] const bool registered = [] {
    RegisterForEngines("MrpIntegrate", MrpIntegrate);
    RegisterForEngines("MrpIntegrate_Floor", MrpIntegrate_Floor);
    RegisterForEngines("BomTree", BomTree);
    RegisterForEngines("BomTree_Floor", BomTree_Floor);
    return true;
}();

} // namespace
