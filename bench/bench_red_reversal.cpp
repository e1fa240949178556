// Reversing a large purchase receipt in red on an account of a chain's size.
//
// RedReversal: DocumentEngine::redBill() on a freshly approved receipt of
// 1,000 lines with 10 colour-size rows each, over the stock of PostBill's
// account (20,000 goods in 10 stores, 5 colours x 2 sizes each: 200,000
// CKCurrStore and 2,000,000 CKCurrStoreCS rows): the red copy made and stored
// (master, lines and colour-size rows negated), its stock, cost sums and
// costs, last purchase prices and the supplier's payable posted by
// the purchase receipt's kind (PostInCheckRed), the receipt marked reversed, the red copy shown.
// RedReversal_Floor: the same end state written in one transaction by
// prepared statements with positional binds, row by row: the receipt's lines
// and colour-size rows read, the red master, 1,000 lines and 10,000
// colour-size rows inserted, 11,000 stock increments, the 1,000 goods' cost
// sums, costs and last purchase prices, their store rows' costs, the payable
// and HasRed.
// The approval is set-up (untimed); every iteration rolls back at the end.
// The account is made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/PostingReceipt.h"

#include <QCoreApplication>
#include <map>

namespace {

constexpr int kGoods = 20000;
constexpr int kStores = 10;
constexpr int kLines = 1000;
const char* kReceipt = "PK00000001";
const char* kRed = "PK00000002";

// PostBill's account, and its receipt saved (not approved) with a date, a
// supplier and the amounts a saved receipt carries.
void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, kStores, kGoods);
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
           "VALUES('X','X','供应商',0,0)");
    // The receipt: every 20th goods item, 50 pieces at 7.25, 5 of each variant.
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, StoreNo, InOutTypeNo, SupplierNo, Operator, Amount, "
           "CKAmount, CollateType, PayAmount, AdjustAmount, PatchAmount, CheckFlag, HasRed, RedFlag) "
           "VALUES(?, '2026-12-10 00:00:00', 'S03', 1, 'X', '张三', ?, ?, 0, 0, 0, 0, 0, 0, 0)",
           {kReceipt, 362500, 362500});
    c.exec(BenchNumbers(kLines) +
           QStringLiteral("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, "
                          "Quantity, Price, BuyAmount, TaxAmount, Amount, CKPrice, CKAmount) SELECT '%1', i, "
                          "'G' || substr(CAST(1000000+i*20 AS VARCHAR(10)), 2, 6), 3, 50, "
                          "7.25, 362.5, 0, 362.5, 7.25, 362.5 FROM n")
               .arg(kReceipt));
    c.exec("INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
           "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 5 FROM CKJHCheckDetail d CROSS JOIN "
           "BenchVariant v");
    // The red copy takes the number after the receipt's.
    c.exec("UPDATE JBBill SET OrderNo=1, BillDate=NULL WHERE BillName='CKJHCheck'");
    tx.commit();
    if (c.scalar("SELECT COUNT(*) FROM CKCurrStoreCS").toInt() != kGoods * kStores * 10 ||
        c.scalar("SELECT COUNT(*) FROM CKJHCheckDetailCS").toInt() != kLines * 10)
        qFatal("bench: the red reversal account is not as planned");
}

Connection& account(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchred"));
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

void useGlobals() {
    ResetGlobals();
    strCurUserName = QStringLiteral("李四");
    intBillNoType = 1;
    intOrderNoLength = 8;
    blnMinusStorage = false;
    // The confirmation question is answered Yes; a refusal or failure shown
    // is answered and reported by the action's result.
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
}

// The approval the reversal starts from (set-up): stock, cost and payable in.
void approve(Connection& c, DocumentEngine* e) {
    if (e) {
        e->openBill(kReceipt);
        if (!e->approve().isEmpty()) qFatal("bench: the receipt was not approved");
        return;
    }
    c.exec("UPDATE CKJHCheck SET CheckFlag=1, CheckMan='李四' WHERE OrderNo=?", {kReceipt});
    PostInCheckApproval(c, kReceipt, QStringLiteral("李四"), false);
}

// What both leave behind before the rollback: the receipt's goods back where
// they started, the red copy stored, the receipt reversed.
bool reversed(Connection& c) {
    const QList<QPair<const char*, Decimal>> expected = {
        {"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S03'", Decimal(kGoods * 100)},
        {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G000020' AND StoreNo='S03' AND ColorNo='C0' "
         "AND SizeNo='Z0'",
         Decimal(10)},
        {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G020000'", Decimal(1000)},
        {"SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G000020' AND StoreNo='S07'", Decimal(5)},
        {"SELECT Amount FROM CKCurrStore WHERE GoodsNo='G000020' AND StoreNo='S03'", Decimal(500)},
        {"SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G000020'", Decimal::fromString("7.25")},
        {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='X'", Decimal(0)},
        {"SELECT HasRed FROM CKJHCheck WHERE OrderNo='PK00000001'", Decimal(1)},
        {"SELECT Amount FROM CKJHCheck WHERE RedFlag=1", Decimal::fromString("-362500")},
        {"SELECT COUNT(*) FROM CKJHCheckDetail WHERE Quantity<0", Decimal(kLines)},
        {"SELECT SUM(Quantity) FROM CKJHCheckDetailCS WHERE Quantity<0", Decimal(-kLines * 50)},
    };
    for (const auto& [sql, value] : expected)
        if (Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))) != value) {
            qWarning("bench: %s gives %s", sql,
                     qPrintable(Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))).toString()));
            return false;
        }
    return true;
}

void RedReversal(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    useGlobals();
    DocumentEngine e(c, PurchaseReceiptKind());
    for (auto _ : state) {
        state.PauseTiming();
        c.begin();
        approve(c, &e);
        state.ResumeTiming();
        const QString error = e.redBill();
        state.PauseTiming();
        const bool ok = error.isEmpty() && e.strMTableIDValue == kRed && reversed(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError(("the receipt is not reversed as planned: " + error).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void RedReversal_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    useGlobals();
    QSqlQuery readLines =
        c.prepare("SELECT SerialNo, GoodsNo, Quantity, Price, BuyAmount, TaxAmount, Amount, "
                  "CKPrice, CKAmount FROM CKJHCheckDetail WHERE OrderNo=? ORDER BY SerialNo");
    QSqlQuery readCS = c.prepare(
        "SELECT x.SerialNo, d.GoodsNo, x.ColorNo, x.SizeNo, x.Quantity FROM CKJHCheckDetailCS x "
        "JOIN CKJHCheckDetail d ON d.OrderNo=x.OrderNo AND d.SerialNo=x.SerialNo WHERE x.OrderNo=?");
    QSqlQuery master = c.prepare("INSERT INTO CKJHCheck(OrderNo, OrderDate, StoreNo, InOutTypeNo, "
                                 "SupplierNo, Operator, Amount, CKAmount, "
                                 "CollateType, PayAmount, AdjustAmount, PatchAmount, CheckFlag, CheckMan, "
                                 "RedFlag, RedMan, HasRed, Memo) "
                                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,1,?,1,?,0,?)");
    QSqlQuery line = c.prepare("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, "
                               "BuyAmount, TaxAmount, Amount, "
                               "CKPrice, CKAmount) VALUES(?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery cs = c.prepare(
        "INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)");
    QSqlQuery stock =
        c.prepare("UPDATE CKCurrStore SET Quantity = Quantity + ? WHERE GoodsNo = ? AND StoreNo = ?");
    QSqlQuery stockCS = c.prepare("UPDATE CKCurrStoreCS SET Quantity = Quantity + ? WHERE GoodsNo = ? "
                                  "AND StoreNo = ? AND ColorNo = ? AND SizeNo = ?");
    QSqlQuery goods = c.prepare(
        "UPDATE JBGoods SET CostQty = CostQty + ?, CostAmount = CostAmount + ?, "
        "CostPrice = ROUND((CostAmount + ?) * 1.0 / (CostQty + ?), 6), LastBuyPrice = ?, LastBuyDate = ? "
        "WHERE GoodsNo = ?");
    QSqlQuery stores = c.prepare(
        "UPDATE CKCurrStore SET CostPrice = (SELECT g.CostPrice FROM JBGoods g WHERE g.GoodsNo = ?), "
        "Amount = ROUND(Quantity * (SELECT g.CostPrice FROM JBGoods g WHERE g.GoodsNo = ?), 6) "
        "WHERE GoodsNo = ?");
    QSqlQuery payable = c.prepare("UPDATE JBSupplier SET NeedPay = NeedPay + ? WHERE SupplierNo = ?");
    QSqlQuery hasRed = c.prepare("UPDATE CKJHCheck SET HasRed = 1 WHERE OrderNo = ?");
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, Connection::toBindable(values[i]));
        c.execPrepared(q);
    };
    const QString store = QStringLiteral("S03");
    const QDateTime date(QDate(2026, 12, 10), QTime(0, 0));
    for (auto _ : state) {
        state.PauseTiming();
        c.begin();
        approve(c, nullptr);
        state.ResumeTiming();
        const Decimal total = Decimal(kLines) * Decimal::fromString("362.5");
        run(master, {kRed, date, store, 1, "X", QStringLiteral("张三"), (-total).toVariant(),
                     (-total).toVariant(), 0, 0, 0, 0, QStringLiteral("李四"), QStringLiteral("李四"),
                     QStringLiteral("冲红单据[PK00000001]")});
        // The receipt as stored: its lines and colour-size rows, read whole.
        QVector<QVector<QVariant>> lines, rows;
        run(readLines, {kReceipt});
        while (readLines.next()) {
            QVector<QVariant> v;
            for (int i = 0; i < 9; ++i)
                v << readLines.value(i);
            lines << v;
        }
        run(readCS, {kReceipt});
        while (readCS.next())
            rows << QVector<QVariant>{readCS.value(0), readCS.value(1), readCS.value(2), readCS.value(3),
                                      readCS.value(4)};
        const auto negated = [](const QVariant& v) { return (-Decimal::fromVariant(v)).toVariant(); };
        for (const auto& v : lines) {
            const QString g = v[1].toString();
            const Decimal qty = -Decimal::fromVariant(v[2]);
            const Decimal price = Decimal::fromVariant(v[3]);
            const Decimal amount = qty * price;
            run(line, {kRed, v[0], g, qty.toVariant(), v[3], negated(v[4]), negated(v[5]), negated(v[6]),
                       v[7], negated(v[8])});
            run(stock, {qty.toVariant(), g, store});
            run(goods, {qty.toVariant(), amount.toVariant(), amount.toVariant(), qty.toVariant(),
                        price.toVariant(), date, g});
            run(stores, {g, g, g});
        }
        for (const auto& v : rows) {
            const QVariant qty = negated(v[4]);
            run(cs, {kRed, v[0], v[2], v[3], qty});
            run(stockCS, {qty, v[1], store, v[2], v[3]});
        }
        run(payable, {(-total).toVariant(), "X"});
        run(hasRed, {kReceipt});
        state.PauseTiming();
        const bool ok = reversed(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor did not reverse as planned");
            break;
        }
        state.ResumeTiming();
    }
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kLines);
}

const bool registered = [] {
    RegisterForEngines("RedReversal", RedReversal);
    RegisterForEngines("RedReversal_Floor", RedReversal_Floor);
    return true;
}();

} // namespace
