// The till's 21st scan offline: a colour-size barcode among 240,000 in the
// local file goes into a sale of 20 lines whose goods are in a mode-3 scheme
// (buy 100 get 1, so no gift falls due), the sale recalculated after it. The
// floor runs the three reads the scan cannot do without (the barcode, the
// goods' prices, the goods' scheme) alone, prepared once.

#include "bench/BenchSupport.h"

#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/LocalFile.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/LinePricing.h"
#include "pos/sale/Promotions.h"
#include "pos/sale/ScriptedSaleAsk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int kGoods = 20000;   // twelve colour-size barcodes each: 240,000
constexpr int kSaleLines = 20;

// Goods are padded to six digits and the variant to two: goods 7, variant 3 gives B00000703.
// tillFile builds the same text in SQL for JBClothBarcode, so the two must change together or no
// scan finds its goods.
QString barcodeOf(int goods, int variant) {
    return QStringLiteral("B%1%2").arg(goods, 6, 10, QLatin1Char('0')).arg(variant, 2, 10, QLatin1Char('0'));
}

// The static directory is created at the first call and removed when the program ends. Each call
// gives the same path, so a benchmark that reopens the file finds the goods already there.
QString tillFilePath() {
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(QStringLiteral("Korvan.mdb"));
}

// The local file with its goods, made once per run of the program and opened
// on the till's local connection by each benchmark (closeTill closes it, so
// that no connection outlives the program's database driver).
Connection& tillFile() {
    // Kept apart from isOpen(): after a benchmark has closed the connection the file still holds
    // its rows, and filling it again would insert them twice.
    static bool made = false;
    Connection& local = pos::TDMFM::instance().conClient;
    if (local.isOpen()) return local;
    pos::OpenLocalFile(local, tillFilePath());
    if (made) return local;
    made = true;
    // One transaction round the whole fill spares SQLite a commit to disk for each statement.
    TransactionGuard tx(local);
    local.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, PriceLevel) VALUES('ST1', 'S1', 'x', 0)");
    for (int c = 0; c < 3; ++c)
        local.exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES(?, ?)",
                   {QStringLiteral("C%1").arg(c), QStringLiteral("colour %1").arg(c)});
    for (int z = 0; z < 4; ++z)
        local.exec("INSERT INTO JBSize(SizeNo, SizeName) VALUES(?, ?)",
                   {QStringLiteral("Z%1").arg(z), QStringLiteral("size %1").arg(z)});
    // Prices run from 10 to 59 (goods 7 costs 17, goods 50 costs 10). The goods' own bar codes
    // start with E, so a scanned B code can match only a colour-size row.
    local.exec(BenchNumbers(kGoods) +
               QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, CostPrice, "
                              "CSOptions, CGroupNo, SGroupNo) SELECT %1, 'K' || CAST(i AS VARCHAR(10)), "
                              "'goods ' || CAST(i AS VARCHAR(10)), 'E' || CAST(i AS VARCHAR(10)), 10 + i % 50, 5, 3, "
                              "'CG', 'SG' FROM n")
                   .arg(QLatin1String(kBenchGoodsKey)));
    // Twelve passes of 20,000 rows, one for each colour and size. The variant is c * 4 + z, from 0
    // to 11: colour C2 with size Z3 is variant 11, so barcodeOf(7, 11) names goods 7 in C2/Z3.
    for (int c = 0; c < 3; ++c)
        for (int z = 0; z < 4; ++z)
            local.exec(BenchNumbers(kGoods) +
                           QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) SELECT %1, "
                                          "'B' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6) || ?, ?, ? FROM n")
                               .arg(QLatin1String(kBenchGoodsKey)),
                       {QStringLiteral("%1").arg(c * 4 + z, 2, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(c),
                        QStringLiteral("Z%1").arg(z)});
    // The scheme's dates are set round the day of the run, so it is in force whenever the
    // benchmark is started.
    const QDate today = QDate::currentDate();
    local.exec("INSERT INTO QTCXOrder(OrderNo, CXFlag, CXQty, GiftQty, AddMoney, BeginDate, EndDate, CheckFlag) "
               "VALUES('CX3', 3, 100, 1, 0, ?, ?, 1)",
               {today.addDays(-10), today.addDays(10)});
    // Every goods is listed in the one scheme, so whichever barcode is scanned has a scheme to be
    // found.
    local.exec(BenchNumbers(kGoods) +
               QStringLiteral("INSERT INTO QTCXOrderDetail(OrderNo, SerialNo, GoodsNo) SELECT 'CX3', i, %1 FROM n")
                   .arg(QLatin1String(kBenchGoodsKey)));
    tx.commit();
    pos::EnsureLocalLookupIndexes(local);
    // Run last, so that the statistics the query planner uses describe the filled tables and the
    // indexes present by then.
    local.exec("ANALYZE");
    return local;
}

// These settings are global to the process, so each benchmark puts them in place itself and does
// not depend on which ran before. ST1 is the store that tillFile inserts.
void prepareTill() {
    tillFile();
    pos::blnPosOnLine = 0;
    pos::strPosStoreNo = QStringLiteral("ST1");
    pos::intPosBarFirstLen = pos::intPosBarLastLen = 0;
    pos::ClearSaleGlobals();
}

// The 20-line sale is made once in base, by the same calls that are timed later, and copied into
// sale before each scan.
void ScanLine(benchmark::State& state, Engine) {
    prepareTill();
    pos::ScriptedSaleAsk ask;
    pos::SaleModel sale;
    pos::SaleModel base;
    base.newSale(QStringLiteral("T0001"));
    pos::AttachLineChangeRules(base.lines, ask);
    // Takes goods 7, 14, up to 140, with variants that change from line to line. All lie below
    // 1000, where the timed scans begin, so a timed scan brings goods the sale does not yet hold
    // and has to add a line.
    for (int g = 1; g <= kSaleLines; ++g)
        pos::FindSaleGoodsLocal(ask, barcodeOf(g * 7, g % 12), base.intSerialNo, base.header, QString(), false,
                                base.lines, 100, 0, 1);
    double q = 0, a = 0;
    pos::ApplyPromotions(ask, base.header, base.lines, q, base.intSerialNo, a);
    // An error set before the loop makes it run no iterations, so a wrongly built sale is never
    // timed.
    if (base.lines.rowCount() != kSaleLines) state.SkipWithError("the sale was not made");
    // Attached once, since the loop refills this same lines object.
    pos::AttachLineChangeRules(sale.lines, ask);
    int next = 0;
    for (auto _ : state) {
        // With the clock stopped, the header, lines, current row and serial number are put back.
        // Without this the sale would grow by a line at each iteration and the later scans would
        // work on a longer sale.
        state.PauseTiming();
        sale.header.copyFrom(base.header);
        sale.lines.copyFrom(base.lines);
        sale.lines.last();
        sale.intSerialNo = base.intSerialNo;
        // Steps through goods 1000 to 19999: first 1000 variant 0, then 1037 variant 1; at next =
        // 514 it has wrapped round to 1018, variant 10. As 37 and 19,000 share no factor, all
        // 19,000 goods come up before one returns.
        const QString barcode = barcodeOf(1000 + (next * 37) % (kGoods - 1000), next % 12);
        ++next;
        state.ResumeTiming();
        pos::FindSaleGoodsLocal(ask, barcode, sale.intSerialNo, sale.header, QString(), false, sale.lines, 100, 0, 1);
        pos::ApplyPromotions(ask, sale.header, sale.lines, q, sale.intSerialNo, a);
        benchmark::DoNotOptimize(a);
    }
    // The line count is that of the last iteration's sale; the messages are looked at once here,
    // outside the timing.
    if (sale.lines.rowCount() != kSaleLines + 1 || !ask.messages.isEmpty())
        state.SkipWithError("the scan did not add its line");
    pos::TDMFM::instance().conClient.close();
}

// The first read turns the barcode into a GoodsNo, which is the key of the other two. Preparing
// and working out the dates stay outside the loop, so an iteration only binds, runs and reads.
void ScanLineFloor(benchmark::State& state, Engine) {
    prepareTill();
    Connection& local = tillFile();
    QSqlQuery barcode = local.prepare(
        "SELECT a.GoodsNo,a.ColorNo,c.ColorName,a.SizeNo,d.SizeName,a.BarCode,b.GoodsCode,b.GoodsName,b.SRefPrice,"
        "b.CostPrice,b.CSOptions FROM JBClothBarcode a JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
        "LEFT JOIN JBColor c ON a.ColorNo=c.ColorNo LEFT JOIN JBSize d ON a.SizeNo=d.SizeNo WHERE a.BarCode=?");
    QSqlQuery price = local.prepare("SELECT SRefPrice,SalesType,SalesPrice,MemberPrice FROM JBGoods WHERE GoodsNo=?");
    // BeginDate is compared with tomorrow by "less than", so a scheme that begins today counts
    // even if its date carries a time of day. EndDate may be today itself.
    QSqlQuery scheme = local.prepare(
        "SELECT a.OrderNo,b.CXFlag,b.CXQty,b.GiftQty,b.AddMoney FROM QTCXOrderDetail a JOIN QTCXOrder b ON "
        "a.OrderNo=b.OrderNo WHERE a.GoodsNo=? AND b.CheckFlag=1 AND b.BeginDate<? AND b.EndDate>=? LIMIT 1");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    int next = 0;
    for (auto _ : state) {
        // The same sequence as in ScanLine, so both benchmarks look up the same goods in the same
        // order.
        const QString code = barcodeOf(1000 + (next * 37) % (kGoods - 1000), next % 12);
        ++next;
        barcode.bindValue(0, code);
        local.execPrepared(barcode);
        QString goods;
        if (barcode.next()) goods = barcode.value(0).toString();
        // Ends the read but keeps the statement prepared, ready for the next iteration's value.
        barcode.finish();
        price.bindValue(0, goods);
        local.execPrepared(price);
        double p = price.next() ? price.value(0).toDouble() : 0;
        price.finish();
        scheme.bindValue(0, goods);
        scheme.bindValue(1, tomorrow);
        scheme.bindValue(2, today);
        local.execPrepared(scheme);
        // The sum only gives the compiler a result that depends on both reads, so neither can be
        // dropped; it is no figure of the till. Goods 1000 gives 10 + 100 = 110.
        if (scheme.next()) p += scheme.value(2).toDouble();
        scheme.finish();
        benchmark::DoNotOptimize(p);
        if (goods.isEmpty()) state.SkipWithError("the barcode was not found");
    }
    // Empty queries are assigned to let go of the prepared statements before the close, as SQLite
    // cannot fully close a connection that still has some.
    barcode = QSqlQuery();
    price = QSqlQuery();
    scheme = QSqlQuery();
    local.close();
}

// The lambda runs while the program's static variables are set up, which puts the benchmarks on
// the list before main starts them.
const bool registered = [] {
    // The local file is SQLite whatever the server's engine.
    benchmark::RegisterBenchmark("ScanLine/SQLite", [](benchmark::State& s) { ScanLine(s, Engine::SQLite); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScanLine_Floor/SQLite",
                                 [](benchmark::State& s) { ScanLineFloor(s, Engine::SQLite); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
