// "前台商品销售汇总表" over a chain's three months of till sales, on a real
// account (its dictionary statement, schema and indexes as a new account has
// them):
//
// TillGoodsTotal: 3,000,000 till sale lines over April to June 2026 (50
// shops, 20,000 goods, 1,200,000 sales of 2 or 3 lines, every 40th sale with
// a returned line), written as the till writes them (QTSaleOrder and
// QTSaleOrderDetail); the registered window for May with its other inputs
// empty, run as the operator runs it: the date pair on the panel, "查 询"
// (condition rows, bound condition, the statement into the report's
// dataset) and the footer sums.
//
// TillGoodsTotal_Floor: one bare SELECT of GoodsNo with its summed Quantity
// and Amount over the lines joined to their sales, May a bound range on the
// sale date, every value read.

#include "bench/BenchSupport.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace {

constexpr int kTillSales = 1200000;
constexpr int kTillGoods = 20000;
constexpr int kTillShops = 50;
constexpr int kTillHours = 91 * 24; // the sales are spread over the hours of April to June
const QDate kTillFirst(2026, 4, 1);
const QDate kMayBegin(2026, 5, 1), kMayEnd(2026, 5, 31);

// The key of number x in a statement over n(i): a letter and `digits` digits.
QString TillKey(const char* letter, const QString& x, int digits) {
    return QStringLiteral("'%1' || substr(CAST(%2 + (%3) AS VARCHAR(12)), 2, %4)")
        .arg(QLatin1String(letter), QStringLiteral("1") + QString(digits, QLatin1Char('0')), x)
        .arg(digits);
}

// Set-based, in one transaction: base data, the sales, their lines; the
// lines' goods index is built after the rows.
void FillTillSales(Connection& c) {
    TransactionGuard tx(c);
    c.exec(BenchNumbers(kTillShops) +
           QStringLiteral(
               "INSERT INTO JBStore(StoreNo, StoreCode, StoreName) SELECT %1, %1, '门店' || %1 FROM n")
               .arg(TillKey("S", "i", 2)));
    c.exec(BenchNumbers(kTillShops) +
           QStringLiteral(
               "INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) SELECT %1, %2, '零售店' || %2, %3 "
               "FROM n")
               .arg(TillKey("H", "i", 2), TillKey("", "i", 2), TillKey("S", "i", 2)));
    c.exec(BenchNumbers(kTillShops * 2) +
           QStringLiteral("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) "
                          "SELECT %1, %1, '收银员' || %1, %2 FROM n")
               .arg(TillKey("C", "i", 3), TillKey("H", "(i - 1) % 50 + 1", 2)));
    c.exec(BenchNumbers(kTillGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, SRefPrice) "
                          "SELECT %1, %1, '商品' || %1, '件', 10 + i % 90 FROM n")
               .arg(QLatin1String(kBenchGoodsKey)));
    // The hours, one row each, bound as the program binds times.
    c.exec("CREATE TABLE BenchTillHour (H INTEGER NOT NULL PRIMARY KEY, T TIMESTAMP)");
    {
        QSqlQuery ins = c.prepare(QStringLiteral("INSERT INTO BenchTillHour VALUES(?,?)"));
        const QDateTime start(kTillFirst, QTime(0, 30));
        for (int h = 0; h < kTillHours; ++h) {
            ins.bindValue(0, h);
            ins.bindValue(1, start.addSecs(qint64(h) * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            c.execPrepared(ins);
        }
    }
    // Sale i has lines 1 and 2, and 3 when i is even; its third line is a
    // return every 40th sale.
    const QString qty = QStringLiteral("(CASE WHEN k = 3 AND i % 40 = 0 THEN -1 ELSE 1 + (i + k) % 3 END)");
    const QString price = QStringLiteral("(10 + (i * 7 + k * 13) % 90)");
    const QString lineGoods = TillKey("G", "(i * 7 + k * 131) % 20000 + 1", 6);
    c.exec("DROP INDEX IX_QTSaleOrderDetail_Goods");
    for (int k = 1; k <= 3; ++k)
        c.exec(BenchNumbers(kTillSales) +
               QStringLiteral(
                   "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, "
                   "Price, OrigPrice, Discount, Amount, PriceFlag) "
                   "SELECT %1, k, %2, '001', '001', %3, %4, %4, 100, %3 * %4, 0 "
                   "FROM (SELECT i, %5 AS k FROM n) m WHERE k < 3 OR i % 2 = 0")
                   .arg(TillKey("Q", "i", 7), lineGoods, qty, price)
                   .arg(k));
    c.exec("CREATE INDEX IX_QTSaleOrderDetail_Goods ON QTSaleOrderDetail(GoodsNo, ColorNo, SizeNo, OrderNo, "
           "Quantity)");
    c.exec(QStringLiteral(
               "INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, Amount, RealAmount, "
               "CashAmount, TotalFlag, UploadID) "
               "SELECT d.OrderNo, h.T, %3, %4, %5, d.Amount, d.Amount, d.Amount, 0, d.OrderNo "
               "FROM (SELECT OrderNo, CAST(substr(OrderNo, 2, 7) AS BIGINT) AS i, SUM(Amount) AS Amount "
               "FROM QTSaleOrderDetail GROUP BY OrderNo) d "
               "JOIN BenchTillHour h ON h.H = (d.i - 1) * %1 / %2")
               .arg(kTillHours)
               .arg(kTillSales)
               .arg(TillKey("S", "d.i % 50 + 1", 2), TillKey("H", "d.i % 50 + 1", 2),
                    TillKey("C", "d.i % 100 + 1", 3)));
    tx.commit();
    if (c.engine() == Engine::PostgreSQL)
        for (const char* t :
             {"QTSaleOrder", "QTSaleOrderDetail", "JBGoods", "JBStore", "QTShop", "QTCashier"})
            c.exec(QStringLiteral("ANALYZE %1").arg(QLatin1String(t)));
    else
        c.exec("ANALYZE");
    c.clearColumnCache();
}

// The main connection on this engine's till account (made and filled once a process).
Connection& TillAccountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchtill"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        FillTillSales(c);
    }
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    return c;
}

// The registered window, opened once on an empty first result: what is timed is its query.
struct OpenTillGoodsTotal {
    std::unique_ptr<TfrmRootReport> report;
    OpenTillGoodsTotal() {
        const RegisteredReport* r = FindRegisteredReport(QStringLiteral("frmQryQTXSGoodsTotal"));
        if (!r) qFatal("bench: no goods total window");
        report.reset(CreateRegisteredReport(*r, nullptr));
        report->setAttribute(Qt::WA_DontShowOnScreen);
        report->strFixQueryStr = Condition(QStringLiteral("1=0")); // the first opening reads no line
        report->resize(1280, 720);
        report->show();
        QApplication::processEvents();
        report->strFixQueryStr = Condition::all();
        qobject_cast<QLineEdit*>(report->QueryInput("dtBeginDate"))
            ->setText(kMayBegin.toString("yyyy-MM-dd"));
        qobject_cast<QLineEdit*>(report->QueryInput("dtEndDate"))->setText(kMayEnd.toString("yyyy-MM-dd"));
    }
};

bool TillQueryOnce(TfrmRootReport& report) {
    report.suiBtQuery->click();
    DataGrid* grid = report.dbgReport;
    const DataSet& rows = *report.dtsReport;
    bool ok = rows.rowCount() == kTillGoods;
    for (const char* f : {"Quantity", "Amount"})
        ok = ok && !grid->footerText(grid->columnOfField(QString::fromLatin1(f))).isEmpty();
    benchmark::DoNotOptimize(grid->footerValue(grid->columnOfField(QStringLiteral("Amount"))));
    return ok;
}

void TillGoodsTotal(benchmark::State& state, Engine engine) {
    TillAccountOn(engine);
    OpenTillGoodsTotal open;
    if (!TillQueryOnce(*open.report)) { // caches warmed, untimed
        state.SkipWithError("wrong rows or footer");
        return;
    }
    for (auto _ : state)
        if (!TillQueryOnce(*open.report)) state.SkipWithError("wrong rows or footer");
    state.SetItemsProcessed(state.iterations() * kTillGoods);
}

void TillGoodsTotal_Floor(benchmark::State& state, Engine engine) {
    Connection& c = TillAccountOn(engine);
    const QString sql = QStringLiteral(
        "SELECT d.GoodsNo, SUM(d.Quantity) AS Quantity, SUM(d.Amount) AS Amount FROM QTSaleOrderDetail d "
        "JOIN QTSaleOrder b ON b.OrderNo = d.OrderNo WHERE b.OrderDate >= ? AND b.OrderDate < ? GROUP BY "
        "d.GoodsNo");
    const QVariantList values = {kMayBegin.toString("yyyy-MM-dd"), kMayEnd.addDays(1).toString("yyyy-MM-dd")};
    for (auto _ : state) {
        std::vector<QVariant> out;
        out.reserve(size_t(kTillGoods) * 3);
        QSqlQuery q = c.query(sql, values);
        while (q.next())
            for (int i = 0; i < 3; ++i)
                out.push_back(q.value(i));
        if (out.size() != size_t(kTillGoods) * 3) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTillGoods);
}

const bool tillGoodsRegistered = [] {
    RegisterForEngines("TillGoodsTotal", TillGoodsTotal);
    RegisterForEngines("TillGoodsTotal_Floor", TillGoodsTotal_Floor);
    return true;
}();

} // namespace
