// Approving a large "清货" purchase order and a large "清货" purchase return
// on an account of a chain's size.
//
// ApproveOrder: DocumentEngine::approve() on a saved purchase order of 1,000
// lines with 10 colour-size rows each, over FillBenchChainStock's stock (10
// stores, 10,000 goods: 1,000,000 CKCurrStoreCS rows): the claim, the order
// read as stored, its receipt generated and approved (master, lines,
// colour-size rows), the stock, cost sums and costs, the order's progress and
// the supplier's payable posted, the link written, the order shown again.
// ApproveOrder_Floor: the same end state written in one transaction by
// prepared statements with positional binds, row by row: the order's lines
// and colour-size rows read, the receipt's master, 1,000 lines and 10,000
// colour-size rows inserted, 11,000 stock increments, the goods' cost sums
// and costs and their stores' costs, the order lines' and colour-size rows'
// progress, the payable, the link and the approval stamp.
//
// ApproveReturn: a "清货" purchase return of that size, loaded from an
// approved order of its own by the return's order button and saved, approved
// the same way: its return receipt takes the goods out at their cost, lowers
// the payable, posts the return's progress and the order lines' ReturnQty.
// ApproveReturn_Floor: ApproveOrder_Floor's statements for the return's
// receipt, plus its ReturnQty updates.
//
// Every iteration rolls back at the end; the account is made and filled once
// per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/OrderKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"

#include <QDateTime>

namespace {

constexpr int kGoods = 10000;
constexpr int kStores = 10;
constexpr int kLines = 1000;
const char* kOrder = "PO00000001";  // saved, approved by ApproveOrder
const char* kSource = "PO00000002"; // approved: the return's source
const char* kReturn = "PR00000001"; // saved, loaded from kSource
const char* kStore = "S03";

void useGlobals() {
    ResetGlobals();
    strCurUserName = QStringLiteral("李四");
    intBillNoType = 1;
    intOrderNoLength = 8;
    blnMinusStorage = false;
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
}

// A saved "清货" purchase order of the supplier X for store S03: goods
// number i * 10 - offset for line i, 50 pieces at 7.25, 5 of each variant.
void insertOrder(Connection& c, const QString& no, int offset) {
    c.exec(
        "INSERT INTO JHOrder(OrderNo, OrderDate, Operator, SupplierNo, StoreNo, SettleTypeFlag, BuyAmount, "
        "TaxAmount, Amount, CheckFlag, HasRed, RedFlag, FinishFlag, StopFlag) "
        "VALUES(?, '2026-12-10 00:00:00', '张三', 'X', ?, 1, ?, 0, ?, 0, 0, 0, 0, 0)",
        {no, kStore, 362500, 362500});
    c.exec(BenchNumbers(kLines) +
           QStringLiteral(
               "INSERT INTO JHOrderDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, OrigPrice, "
               "Price, DisCount, BuyAmount, TaxAmount, Amount, InStoreQty, ReturnQty, UnitRate, "
               "UnitQuantity) SELECT '%1', i, "
               "'G' || substr(CAST(1000000+i*10-%2 AS VARCHAR(10)), 2, 6), 3, 50, 7.25, 7.25, 100, "
               "362.5, 0, 362.5, 0, 0, 1, 50 FROM n")
               .arg(no)
               .arg(offset));
    c.exec("INSERT INTO JHOrderDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, InStoreQty) "
           "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 5, 0 FROM JHOrderDetail d CROSS JOIN "
           "BenchVariant v WHERE d.OrderNo = ?",
           {no});
}

void fillAccount(Connection& c) {
    {
        TransactionGuard tx(c);
        FillBenchChainStock(c, kStores, kGoods);
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('X','X','供应商',0,0)");
        insertOrder(c, kOrder, 0);
        insertOrder(c, kSource, 5);
        c.exec("UPDATE JBBill SET OrderNo=2, BillDate=NULL WHERE BillName='JHOrder'");
        tx.commit();
    }
    if (c.isPostgres()) c.exec("ANALYZE");
    // The return's source approved and the return loaded from it, as a user does.
    useGlobals();
    {
        DocumentEngine order(c, PurchaseOrderKind());
        order.openBill(kSource);
        const QString error = order.approve();
        if (!error.isEmpty()) qFatal("bench: the return's order was not approved: %s", qPrintable(error));
    }
    DocumentEngine e(c, PurchaseReturnKind());
    e.newBill();
    e.master().setValue("SettleTypeFlag", 1);
    e.master().post();
    const QString refused = LoadReturnLinesFromOrder(c, e, PurchaseReturnKind(), kSource);
    if (!refused.isEmpty()) qFatal("bench: the return was not loaded: %s", qPrintable(refused));
    const QString error = e.save();
    if (!error.isEmpty() || e.strMTableIDValue != kReturn)
        qFatal("bench: the return was not saved as %s: %s", kReturn, qPrintable(error));
    SetMessageHandler(nullptr);
    if (c.scalar("SELECT COUNT(*) FROM CKCurrStoreCS").toInt() != kGoods * kStores * 10 ||
        c.scalar("SELECT COUNT(*) FROM JHReOrderDetailCS WHERE OrderNo=?", {kReturn}).toInt() !=
            kLines * 10 ||
        Decimal::fromVariant(c.scalar("SELECT SUM(Quantity) FROM JHReOrderDetail WHERE OrderNo=?",
                                      {kReturn})) != Decimal(kLines * 50))
        qFatal("bench: the order account is not as planned");
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& account(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchorder"), fillAccount);
}

bool expect(Connection& c, const QList<QPair<QString, Decimal>>& expected) {
    for (const auto& [sql, value] : expected) {
        const Decimal got = Decimal::fromVariant(c.scalar(sql));
        if (got != value) {
            qWarning("bench: %s gives %s", qPrintable(sql), qPrintable(got.toString()));
            return false;
        }
    }
    return true;
}

// What ApproveOrder and its floor leave behind before the rollback (the
// return's source came in before).
bool orderApproved(Connection& c) {
    return expect(
        c, {{"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S03'",
             Decimal(kGoods * 100 + 2 * kLines * 50)},
            {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S03'",
             Decimal(kGoods * 100 + 2 * kLines * 50)},
            {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G000010' AND StoreNo='S03' AND ColorNo='C0' "
             "AND SizeNo='Z0'",
             Decimal(15)},
            // (5000 + 50 * 7.25) / 1050
            {"SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G000010' AND StoreNo='S07'",
             Decimal::fromString("5.107143")},
            {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G010000'", Decimal(1050)},
            {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='X'", Decimal(2 * 362500)},
            {"SELECT SUM(InStoreQty) FROM JHOrderDetail WHERE OrderNo='PO00000001'", Decimal(kLines * 50)},
            {"SELECT SUM(InStoreQty) FROM JHOrderDetailCS WHERE OrderNo='PO00000001'", Decimal(kLines * 50)},
            {"SELECT COUNT(*) FROM CKJHCheckDetailCS d JOIN JHOrder o ON o.CKJHCheckOrderNO=d.OrderNo "
             "WHERE o.OrderNo='PO00000001' AND o.CheckFlag=1",
             Decimal(kLines * 10)},
            {"SELECT SUM(Amount) FROM CKJHCheck WHERE BillOrderNo='PO00000001' AND CheckFlag=1",
             Decimal(362500)}});
}

// What ApproveReturn and its floor leave behind before the rollback: the
// source's goods out of S03 again at the cost they met, the payable back to
// the source's, ReturnQty once.
bool returnApproved(Connection& c) {
    return expect(
        c,
        {{"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S03'", Decimal(kGoods * 100)},
         {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S03'", Decimal(kGoods * 100)},
         {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G000005' AND StoreNo='S03' AND ColorNo='C0' "
          "AND SizeNo='Z0'",
          Decimal(10)},
         {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G009995'", Decimal(1000)},
         {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='X'", Decimal(0)},
         {"SELECT SUM(ReturnQty) FROM JHOrderDetail WHERE OrderNo='PO00000002'", Decimal(kLines * 50)},
         {"SELECT SUM(InStoreQty) FROM JHReOrderDetail WHERE OrderNo='PR00000001'", Decimal(kLines * 50)},
         {"SELECT SUM(InStoreQty) FROM JHReOrderDetailCS WHERE OrderNo='PR00000001'", Decimal(kLines * 50)},
         {"SELECT COUNT(*) FROM CKJHCheckDetailCS d JOIN JHReOrder o ON o.CKJHCheckOrderNO=d.OrderNo "
          "WHERE o.OrderNo='PR00000001' AND o.CheckFlag=1",
          Decimal(kLines * 10)},
         {"SELECT COUNT(*) FROM CKJHCheck WHERE BillOrderNo='PR00000001' AND InOutTypeNo=2", Decimal(1)}});
}

void approveBench(benchmark::State& state, Engine engine, const OrderKind& kind, const char* number,
                  bool (*check)(Connection&)) {
    Connection& c = account(engine);
    useGlobals();
    DocumentEngine e(c, kind);
    for (auto _ : state) {
        state.PauseTiming();
        c.begin();
        e.openBill(number);
        state.ResumeTiming();
        const QString error = e.approve();
        state.PauseTiming();
        const bool ok = error.isEmpty() && check(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError(("not approved as planned: " + error).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void ApproveOrder(benchmark::State& state, Engine engine) {
    approveBench(state, engine, PurchaseOrderKind(), kOrder, orderApproved);
}

void ApproveReturn(benchmark::State& state, Engine engine) {
    approveBench(state, engine, PurchaseReturnKind(), kReturn, returnApproved);
}

// The floor of both: the receipt of the document `number` (of `table`)
// written row by row, `sign` 1 bringing the goods in at their price, -1
// taking them out at their cost; a return's lines also raise their order
// lines' ReturnQty.
void floorBench(benchmark::State& state, Engine engine, const QString& table, const char* number, int sign,
                bool (*check)(Connection&)) {
    Connection& c = account(engine);
    const bool isReturn = sign < 0;
    QSqlQuery readLines = c.prepare(
        QStringLiteral(
            "SELECT d.SerialNo, d.GoodsNo, d.Quantity, d.Price, d.BuyAmount, d.Amount, g.CostPrice%1 "
            "FROM %2Detail d JOIN JBGoods g ON g.GoodsNo=d.GoodsNo WHERE d.OrderNo=? "
            "ORDER BY d.SerialNo")
            .arg(isReturn ? QStringLiteral(", d.RelateOrderNo, d.OrderSerialNo") : QString(), table));
    QSqlQuery readCS = c.prepare(
        QStringLiteral("SELECT x.SerialNo, d.GoodsNo, x.ColorNo, x.SizeNo, x.Quantity FROM %1DetailCS x "
                       "JOIN %1Detail d ON d.OrderNo=x.OrderNo AND d.SerialNo=x.SerialNo WHERE x.OrderNo=?")
            .arg(table));
    QSqlQuery master = c.prepare(
        "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, BillOrderNo, Operator, "
        "PayAmount, Amount, CKAmount, PatchAmount, CheckFlag, CheckDate, CheckMan, Memo, CollateType) "
        "VALUES(?,?,?,?,?,?,?,0,?,?,0,1,?,?,?,0)");
    QSqlQuery line = c.prepare("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, "
                               "BuyAmount, Amount, CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo) "
                               "VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery cs = c.prepare(
        "INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)");
    QSqlQuery stock =
        c.prepare("UPDATE CKCurrStore SET Quantity = Quantity + ? WHERE GoodsNo = ? AND StoreNo = ?");
    QSqlQuery stockCS = c.prepare("UPDATE CKCurrStoreCS SET Quantity = Quantity + ? WHERE GoodsNo = ? "
                                  "AND StoreNo = ? AND ColorNo = ? AND SizeNo = ?");
    QSqlQuery goods =
        c.prepare("UPDATE JBGoods SET CostQty = CostQty + ?, CostAmount = CostAmount + ?, "
                  "CostPrice = ROUND((CostAmount + ?) * 1.0 / (CostQty + ?), 6) WHERE GoodsNo = ?");
    QSqlQuery stores = c.prepare(
        "UPDATE CKCurrStore SET CostPrice = (SELECT g.CostPrice FROM JBGoods g WHERE g.GoodsNo = ?), "
        "Amount = ROUND(Quantity * (SELECT g.CostPrice FROM JBGoods g WHERE g.GoodsNo = ?), 6) "
        "WHERE GoodsNo = ?");
    QSqlQuery progress = c.prepare(
        QStringLiteral("UPDATE %1Detail SET InStoreQty = InStoreQty + ? WHERE OrderNo = ? AND SerialNo = ?")
            .arg(table));
    QSqlQuery progressCS =
        c.prepare(QStringLiteral("UPDATE %1DetailCS SET InStoreQty = InStoreQty + ? WHERE OrderNo = ? AND "
                                 "SerialNo = ? AND ColorNo = ? AND SizeNo = ?")
                      .arg(table));
    QSqlQuery returned =
        c.prepare("UPDATE JHOrderDetail SET ReturnQty = ReturnQty + ? WHERE OrderNo = ? AND SerialNo = ?");
    QSqlQuery payable = c.prepare("UPDATE JBSupplier SET NeedPay = NeedPay + ? WHERE SupplierNo = ?");
    QSqlQuery link = c.prepare(
        QStringLiteral("UPDATE %1 SET CKJHCheckOrderNO = ?, CheckFlag = 1, CheckMan = ?, CheckDate = ? "
                       "WHERE OrderNo = ?")
            .arg(table));
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, Connection::toBindable(values[i]));
        c.execPrepared(q);
    };
    const QString store = QString::fromLatin1(kStore);
    const QString receipt = QStringLiteral("PK00000009");
    const QDateTime date(QDate(2026, 12, 10), QTime(0, 0));
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        c.begin();
        QVector<QVector<QVariant>> lines, rows;
        run(readLines, {number});
        while (readLines.next()) {
            QVector<QVariant> v;
            for (int i = 0; i < (isReturn ? 9 : 7); ++i)
                v << readLines.value(i);
            lines << v;
        }
        run(readCS, {number});
        while (readCS.next())
            rows << QVector<QVariant>{readCS.value(0), readCS.value(1), readCS.value(2), readCS.value(3),
                                      readCS.value(4)};
        Decimal total;
        for (const auto& v : lines)
            total += Decimal::fromVariant(v[5]);
        run(master, {receipt, date, "X", store, isReturn ? 2 : 1, number, QStringLiteral("张三"),
                     total.toVariant(), total.toVariant(), now, QStringLiteral("李四"),
                     QStringLiteral("由采购订单《%1》的<清货>方式生成").arg(number)});
        for (const auto& v : lines) {
            const QString g = v[1].toString();
            const Decimal qty = Decimal::fromVariant(v[2]);
            // A receipt comes in at its price, a return goes out at the cost it meets.
            const Decimal price = Decimal::fromVariant(isReturn ? v[6] : v[3]);
            const Decimal amount = qty * price;
            run(line, {receipt, v[0], g, v[2], v[3], v[4], v[5], price.toVariant(), amount.toVariant(),
                       number, v[0]});
            const Decimal moved = sign > 0 ? qty : -qty;
            const Decimal movedAmount = sign > 0 ? amount : -amount;
            run(stock, {moved.toVariant(), g, store});
            run(goods,
                {moved.toVariant(), movedAmount.toVariant(), movedAmount.toVariant(), moved.toVariant(), g});
            run(stores, {g, g, g});
            run(progress, {v[2], number, v[0]});
            if (isReturn) run(returned, {v[2], v[7], v[8]});
        }
        for (const auto& v : rows) {
            const Decimal qty = Decimal::fromVariant(v[4]);
            run(cs, {receipt, v[0], v[2], v[3], v[4]});
            run(stockCS, {(sign > 0 ? qty : -qty).toVariant(), v[1], store, v[2], v[3]});
            run(progressCS, {v[4], number, v[0], v[2], v[3]});
        }
        run(payable, {(sign > 0 ? total : -total).toVariant(), "X"});
        run(link, {receipt, QStringLiteral("李四"), now, number});
        state.PauseTiming();
        const bool ok = check(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor did not post as planned");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void ApproveOrder_Floor(benchmark::State& state, Engine engine) {
    floorBench(state, engine, QStringLiteral("JHOrder"), kOrder, 1, orderApproved);
}

void ApproveReturn_Floor(benchmark::State& state, Engine engine) {
    floorBench(state, engine, QStringLiteral("JHReOrder"), kReturn, -1, returnApproved);
}

const bool registered = [] {
    RegisterForEngines("ApproveOrder", ApproveOrder);
    RegisterForEngines("ApproveOrder_Floor", ApproveOrder_Floor);
    RegisterForEngines("ApproveReturn", ApproveReturn);
    RegisterForEngines("ApproveReturn_Floor", ApproveReturn_Floor);
    return true;
}();

} // namespace
