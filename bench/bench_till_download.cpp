// A till's first download into an empty local file: 20,000 goods, 240,000
// barcodes, 100,000 cards and the small tables, from a server account on
// either engine (the local file is SQLite). The floor copies the same tables
// with one SELECT and one INSERT prepared in advance per table and one
// transaction per table.

#include "bench/BenchSupport.h"

#include "db/AccountDatabase.h"
#include "pos/data/Download.h"
#include "pos/data/LocalFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>

namespace {
constexpr int kGoods = 20000;
constexpr int kBarcodesPerGoods = 12;
constexpr int kCards = 100000;

// Everything is written in one transaction. Keys are built from loop or row numbers, so later rows
// can name earlier ones without a look-up: shop SH7 belongs to store ST7, and cashier CA7 to shop
// SH7.
void fillServer(Connection& c) {
    TransactionGuard tx(c);
    for (int i = 1; i <= 20; ++i) {
        const QString n = QString::number(i);
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, DownLogNo) VALUES(?,?,?,?)",
               {"ST" + n, "ST" + n, "store " + n, i});
        c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, DownLogNo) VALUES(?,?,?,?)",
               {"E" + n, "E" + n, "employee " + n, i});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {"C" + n, "C" + n, "colour " + n});
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {"Z" + n, "Z" + n, "size " + n});
        c.exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName) VALUES(?,?,?)",
               {"T" + n, "T" + n, "type " + n});
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo, DownLogNo) VALUES(?,?,?,?,?)",
               {"SH" + n, "SH" + n, "shop " + n, "ST" + n, i});
        c.exec(
            "INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo, DownLogNo) VALUES(?,?,?,?,?)",
            {"CA" + n, "CA" + n, "cashier " + n, "SH" + n, i});
        // 18 rights for each of the 20 cashiers give 360 rows.
        for (int r = 1; r <= 18; ++r)
            c.exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES(?,?)", {"CA" + n, r});
    }
    for (int g = 1; g <= 10; ++g) {
        const QString n = QString::number(g);
        c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES(?,?)", {"CG" + n, "group " + n});
        c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?,?)", {"SG" + n, "group " + n});
        // Each group lists colours C1 to C5 and sizes Z1 to Z5, which the loop above has inserted
        // among its 20 of each.
        for (int k = 1; k <= 5; ++k) {
            c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES(?,?)",
                   {"CG" + n, "C" + QString::number(k)});
            c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?,?)",
                   {"SG" + n, "Z" + QString::number(k)});
        }
    }
    // The goods are spread evenly over the ten groups: row 9 gets CG10 and SG10, row 10 wraps
    // round to CG1 and SG1. All of them share goods type T1.
    c.exec(
        BenchNumbers(kGoods) +
        QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, GoodsTypeNo, CGroupNo, SGroupNo, "
                       "SRefPrice, DownLogNo) SELECT %1, %1, 'goods ' || %1, 'T1', 'CG' || (1 + i % 10), "
                       "'SG' || (1 + i % 10), 99.5, i FROM n")
            .arg(QLatin1String(kBenchGoodsKey)));
    // Integer division gives 12 consecutive rows the same goods: i = 1 to 12 yield 1000001, cut to
    // G000001, i = 13 starts G000002, and i = 240000 ends at G020000. These keys must be spelled
    // as kBenchGoodsKey spells them, or the barcodes belong to no goods. The barcode itself is
    // unique per row, 69100000001 for i = 1. Colour and size come from the same remainder, so they
    // stay within the five that each group lists.
    c.exec(BenchNumbers(kGoods * kBarcodesPerGoods) +
           QStringLiteral(
               "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
               "SELECT 'G' || substr(CAST(1000000 + 1 + (i - 1) / %1 AS VARCHAR(10)), 2, 6), "
               "'69' || CAST(100000000 + i AS VARCHAR(12)), 'C' || (1 + i % 5), 'Z' || (1 + i % 5), i "
               "FROM n")
               .arg(kBarcodesPerGoods));
    c.exec(BenchNumbers(kCards) +
           QStringLiteral(
               "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, Discount, Amount, "
               "PointTotal, DownLogNo) SELECT 'K' || CAST(i AS VARCHAR(10)), "
               "'8' || CAST(1000000 + i AS VARCHAR(10)), 'holder ' || i, '普通会员卡', 95, 0, i % 1000, i "
               "FROM n"));
    c.exec("INSERT INTO QTCardDiscount(IntegralNo, DownAmount, UpAmount, Discount) VALUES('1', 0, 1000, 95)");
    c.exec("INSERT INTO QTSysSet(Header, AmountPoint, BackDays) VALUES('bench', 2, 7)");
    tx.commit();
    // The tables were just filled in bulk, so PostgreSQL's planner needs fresh statistics before
    // the downloads are timed.
    if (c.isPostgres()) c.exec("ANALYZE");
}

// Both benchmarks pass the same account name and fill function, so the download and its floor read
// the same data.
Connection& serverOn(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchtilldownload"), fillServer);
}

// An empty local file of its own for each run.
void freshLocal(Connection& local, Engine engine) {
    // Closed before the removal: an open database file may refuse deletion or live on behind the
    // connection.
    local.close();
    const QString path =
        QDir(DataFolder()).filePath(QStringLiteral("till_%1/Korvan.mdb").arg(EngineLabel(engine)));
    // SQLite's write-ahead log and shared-memory files go too, since a leftover log must not meet
    // a new database of the same name. On a first run there is nothing to remove, and the false
    // result is of no interest.
    for (const QString& f : {path, path + "-wal", path + "-shm"})
        QFile::remove(f);
    pos::OpenLocalFile(local, path);
}

// The tables the download brings, as the floor copies them.
const char* const kTables[] = {
    "JBGoodsDiscount", "JBStore",   "JBEmployee", "JBGoodsType",    "JBClothBarcode", "JBCGroup",
    "JBCGroupDetail",  "JBColor",   "JBSGroup",   "JBSGroupDetail", "JBSize",         "JBGoods",
    "QTShop",          "QTShopTem", "QTCards",    "QTCashier",      "QTCashierRight", "QTCardDiscount",
    "QTSysSet",        "JBOrgan",   "QTCXOrder",  "QTCXOrderDetail"};

// Only the download is timed; replacing the local file happens while the clock is paused. The rows
// counter is the last run's figure, not a sum, as each run starts again from an empty file.
void TillDownload(benchmark::State& state, Engine engine) {
    Connection& server = serverOn(engine);
    Connection local;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshLocal(local, engine);
        state.ResumeTiming();
        const pos::DownloadResult r =
            pos::DownloadBaseData(server, local, pos::DownloadMode::Incremental, true);
        // SkipWithError marks the run as failed but does not leave the loop body, so the line
        // below still executes.
        if (!r.ok()) state.SkipWithError(qPrintable(pos::DownloadFailureText(r.failures.first())));
        rows = r.rowsCopied;
    }
    state.counters["rows"] = double(rows);
    local.close();
}

void TillDownloadFloor(benchmark::State& state, Engine engine) {
    Connection& server = serverOn(engine);
    Connection local;
    for (auto _ : state) {
        state.PauseTiming();
        freshLocal(local, engine);
        // Both statements of every table prepared in advance.
        struct Prepared {
            QSqlQuery select, insert;
            int columns = 0;
        };
        // Declared inside the loop body so that these queries are destroyed before the next
        // freshLocal closes the connection they belong to.
        std::vector<Prepared> prepared;
        for (const char* t : kTables) {
            QStringList shared;
            const QStringList localColumns = local.columns(t);
            // Only columns present on both sides are copied. Case is ignored because PostgreSQL
            // folds unquoted names to lower case while SQLite keeps them as written.
            for (const QString& col : server.columns(t))
                if (localColumns.contains(col, Qt::CaseInsensitive)) shared << col;
            QStringList marks;
            for (int i = 0; i < shared.size(); ++i)
                marks << QStringLiteral("?");
            // The one list shared sets the order of the selected columns, the inserted columns and
            // the marks, so value i of a row always binds to mark i.
            Prepared p{server.prepare(QStringLiteral("SELECT %1 FROM %2").arg(shared.join(','), t)),
                       local.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                         .arg(t, shared.join(','), marks.join(','))),
                       int(shared.size())};
            // Must be set before the query is executed; it lets the driver drop rows already read,
            // which matters for the 240,000 barcodes.
            p.select.setForwardOnly(true);
            prepared.push_back(std::move(p));
        }
        state.ResumeTiming();
        for (Prepared& p : prepared) {
            // Without a transaction SQLite would commit every inserted row on its own, and those
            // commits would dominate the time.
            local.begin();
            server.execPrepared(p.select);
            while (p.select.next()) {
                for (int i = 0; i < p.columns; ++i)
                    p.insert.bindValue(i, Connection::toBindable(p.select.value(i)));
                local.execPrepared(p.insert);
            }
            local.commit();
        }
    }
    local.close();
}

// Initialising this constant registers both benchmarks during static initialisation, before main
// runs; the value true only gives the lambda something to return.
const bool registered = [] {
    RegisterForEngines("TillDownload", TillDownload);
    RegisterForEngines("TillDownload_Floor", TillDownloadFloor);
    return true;
}();

} // namespace
