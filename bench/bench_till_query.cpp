// The till's sales and stock windows on a server account of realistic size,
// each beside the one SELECT of the same rows read whole. The windows are
// shown once; each run is the query button's work: the datasets the grids
// show, the lines of the first sale and every footer sum (the repainting of
// the visible rows that follows on the next pass of the event loop is not
// timed).
//   TillQrySaleDetail: one shop's two days (about 600 sales) among 1,000,000
//     sale lines: the window's query with its grids, line grid and footer sums.
//   TillQryStock: a store of 50,000 colour-size stock rows with 20,000 till
//     lines not yet closed (and as many closed): the window's query and sums.

#include "bench/BenchSupport.h"

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/query/TillQueries.h"
#include "pos/query/TillQueryWindows.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
constexpr int kDays = 111;
constexpr int kSalesPerDay = 3003; // ten shops, three lines each: 1,000,000 lines in all
constexpr int kStockGoods = 5000;  // ten colour-size rows each per store
constexpr int kOpenSales = 5000;   // four lines each

const QDate kLastDay(2026, 12, 13);

void fillSales(Connection& c) {
    TransactionGuard tx(c);
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName) VALUES('CA1','001','甲')");
    c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('EM1','E1','李四')");
    for (int right : {4, 18})
        c.exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES('CA1', ?)", {right});
    for (int d = 0; d < kDays; ++d) {
        const QString day = kLastDay.addDays(d - kDays + 1).toString("yyyy-MM-dd");
        c.exec(BenchNumbers(kSalesPerDay) +
                   QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, ShopNo, CashierNo, EmployeeNo, "
                                  "Amount, RealAmount, CashAmount, TotalFlag) SELECT 'D%1-' || CAST(i AS "
                                  "VARCHAR(10)), ?, 'SH' || CAST(i % 10 AS VARCHAR(2)), 'CA1', 'EM1', 30, 30, "
                                  "30, 1 FROM n")
                       .arg(d),
               {day + QStringLiteral(" 10:00:00")});
    }
    for (int line = 1; line <= 3; ++line)
        c.exec("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, Price, Amount) "
               "SELECT OrderNo, ?, 'G000001', 'C1', 'Z1', 1, 10, 10 FROM QTSaleOrder",
               {line});
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

void fillStock(Connection& c) {
    TransactionGuard tx(c);
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName) VALUES('CA1','001','甲')");
    c.exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES('CA1', 18)");
    FillBenchChainStock(c, 2, kStockGoods);
    for (int k = 0; k < 5; ++k)
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {QStringLiteral("C%1").arg(k), QStringLiteral("C%1").arg(k), QStringLiteral("颜色%1").arg(k)});
    for (int z = 0; z < 2; ++z)
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {QStringLiteral("Z%1").arg(z), QStringLiteral("Z%1").arg(z), QStringLiteral("尺码%1").arg(z)});
    // Till sales from store S01: open ones (TotalFlag 0) and as many closed.
    for (int closed : {0, 1}) {
        c.exec(BenchNumbers(kOpenSales) +
                   QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, Amount, "
                                  "RealAmount, CashAmount, TotalFlag) SELECT 'T%1-' || CAST(i AS VARCHAR(10)), "
                                  "'2026-12-13 10:00:00', 'S01', 'SH1', 'CA1', 40, 40, 40, ? FROM n")
                       .arg(closed),
               {closed});
        for (int line = 0; line < 4; ++line)
            c.exec(BenchNumbers(kOpenSales) +
                       QStringLiteral("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, "
                                      "Quantity, Price, Amount) SELECT 'T%1-' || CAST(i AS VARCHAR(10)), ?, %2, ?, "
                                      "?, 1, 10, 10 FROM n")
                           .arg(closed)
                           .arg(QLatin1String(kBenchGoodsKey)),
                   {line + 1, QStringLiteral("C%1").arg(line), QStringLiteral("Z%1").arg(line % 2)});
    }
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

// The till's server connection on the benchmark's account, and a cashier with the rights.
Connection& till(Engine engine, const QString& prefix, void (*fill)(Connection&)) {
    Connection& account = BenchOwnAccount(engine, prefix, fill);
    Connection& server = pos::TDMFM::instance().conServer;
    server.close();
    if (!server.open(account.server(), account.user(), account.password(), account.database()))
        qFatal("bench: cannot open the till's server connection");
    pos::blnPosOnLine = 1;
    pos::strPosCashierNo = QStringLiteral("CA1");
    return server;
}

// Reads every value of every row, as a window's dataset must: amounts exact,
// as the program reads every amount.
int readWhole(Connection& c, const pos::TillStatement& st) {
    QSqlQuery q = c.prepare(st.sql);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    for (int i = 0; i < st.values.size(); ++i)
        q.bindValue(i, Connection::toBindable(st.values[i]));
    c.execPrepared(q);
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

void sumFooters(DataGrid* grid) {
    for (int i = 0; i < grid->columnCount(); ++i)
        benchmark::DoNotOptimize(grid->footerText(i));
}

void TillQrySaleDetail(benchmark::State& state, Engine engine) {
    till(engine, QStringLiteral("benchqrysale"), fillSales);
    pos::strPosShopNo = QStringLiteral("SH3");
    {
        pos::TfrmQrySaleDetail w;
        w.edtBeginDate->setText(kLastDay.addDays(-1).toString("yyyy-MM-dd"));
        w.edtEndDate->setText(kLastDay.toString("yyyy-MM-dd"));
        w.show();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            if (!w.Query()) state.SkipWithError("the query failed");
            sumFooters(w.gridMaster);
            sumFooters(w.gridDetail);
            if (w.dtsMaster->rowCount() < 500) state.SkipWithError("too few sales listed");
        }
        state.counters["sales"] = w.dtsMaster->rowCount();
    }
    pos::TDMFM::instance().closeAll();
}

void TillQrySaleDetailFloor(benchmark::State& state, Engine engine) {
    Connection& server = till(engine, QStringLiteral("benchqrysale"), fillSales);
    const pos::SaleQueryFilter filter{kLastDay.addDays(-1), kLastDay, {}, {}, {}};
    for (auto _ : state) {
        const int rows = readWhole(server, pos::SaleMasterStatement(server.dialect(), QStringLiteral("SH3"), filter));
        if (rows < 500) state.SkipWithError("too few sales");
    }
    pos::TDMFM::instance().closeAll();
}

void TillQryStock(benchmark::State& state, Engine engine) {
    till(engine, QStringLiteral("benchqrystock"), fillStock);
    pos::strPosStoreNo = QStringLiteral("S01");
    {
        pos::TfrmQryCKCurrStore w;
        w.show();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            if (!w.Query()) state.SkipWithError("the query failed");
            sumFooters(w.grid);
            if (w.dts->rowCount() != kStockGoods * 10) state.SkipWithError("wrong number of stock rows");
        }
    }
    pos::TDMFM::instance().closeAll();
}

void TillQryStockFloor(benchmark::State& state, Engine engine) {
    Connection& server = till(engine, QStringLiteral("benchqrystock"), fillStock);
    for (auto _ : state) {
        const int rows = readWhole(server, pos::StockStatement(server.dialect(), QStringLiteral("S01"), {}, {}));
        if (rows != kStockGoods * 10) state.SkipWithError("wrong number of stock rows");
    }
    pos::TDMFM::instance().closeAll();
}

const bool registered = [] {
    RegisterForEngines("TillQrySaleDetail", TillQrySaleDetail);
    RegisterForEngines("TillQrySaleDetail_Floor", TillQrySaleDetailFloor);
    RegisterForEngines("TillQryStock", TillQryStock);
    RegisterForEngines("TillQryStock_Floor", TillQryStockFloor);
    return true;
}();

} // namespace
