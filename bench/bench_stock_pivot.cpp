// The colour-size stock pivot over a chain's stock, on a real account:
//
// StockPivot: CKCurrStoreCS of 2,000,000 non-zero rows (20,000 goods x 4
// colours x 5 sizes x 5 warehouses; 40 sizes in JBSize, each goods using the
// 5 of its size group); "库存数量明细表（颜色尺码）" with its inputs empty,
// queried as the operator queries it: the size list, the statement built,
// the result into the report's dataset (one row per goods, warehouse and
// colour, a column per size), the grid with its footer sums (offscreen,
// unpainted).
//
// StockPivot_Floor: one GROUP BY goods, warehouse, colour and size over the
// same rows and joins, every value read.

#include "bench/BenchSupport.h"

#include "backoffice/reports/ColorSizePivot.h"
#include "backoffice/reports/QryColorSizePivots.h"
#include "backoffice/reports/ReportCatalog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <vector>

namespace {
constexpr int kGoods = 20000;
constexpr int kColours = 4;
constexpr int kStores = 5;
constexpr int kSizes = 40;
constexpr int kGroups = kSizes / 5;                     // size groups of 5
constexpr int kPivotRows = kGoods * kStores * kColours; // one per goods, warehouse and colour
constexpr int kStockRows = kPivotRows * 5;

// Everything set-based: numbers from a recursive CTE, the stock as one cross join.
void fillStock(Connection& c) {
    TransactionGuard tx(c);
    const auto numbers = [](int n) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(n - 1);
    };
    c.exec(QStringLiteral("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) ") + numbers(kSizes) +
           QStringLiteral("SELECT 'Z' || CAST(100 + i AS VARCHAR(10)), 'Z' || CAST(100 + i AS VARCHAR(10)), "
                          "'S' || CAST(i AS VARCHAR(10)), CAST(100 + i AS VARCHAR(10)) FROM n"));
    c.exec(QStringLiteral("INSERT INTO JBSGroup(SGroupNo, SGroupName) ") + numbers(kGroups) +
           QStringLiteral("SELECT 'Q' || CAST(i AS VARCHAR(10)), 'Q' || CAST(i AS VARCHAR(10)) FROM n"));
    c.exec(QStringLiteral("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) ") + numbers(kSizes) +
           QStringLiteral(
               "SELECT 'Q' || CAST(i / 5 AS VARCHAR(10)), 'Z' || CAST(100 + i AS VARCHAR(10)) FROM n"));
    c.exec(QStringLiteral("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) ") + numbers(kColours) +
           QStringLiteral("SELECT 'K' || CAST(i AS VARCHAR(10)), 'K' || CAST(i AS VARCHAR(10)), "
                          "'颜色' || CAST(i AS VARCHAR(10)) FROM n"));
    c.exec(QStringLiteral("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) ") + numbers(kStores) +
           QStringLiteral("SELECT 'W' || CAST(i AS VARCHAR(10)), 'W' || CAST(i AS VARCHAR(10)), "
                          "'门店仓' || CAST(i AS VARCHAR(10)) FROM n"));
    c.exec(
        QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, SGroupNo) ") +
        numbers(kGoods) +
        QStringLiteral(
            "SELECT 'G' || CAST(100000 + i AS VARCHAR(10)), 'B' || CAST(100000 + i AS VARCHAR(10)), "
            "'男士纯棉衬衫' || CAST(i AS VARCHAR(10)), 1, '件', 'Q' || CAST(i % %1 AS VARCHAR(10)) "
            "FROM n")
            .arg(kGroups));
    c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
           "SELECT g.GoodsNo, s.StoreNo, k.ColorNo, d.SizeNo, 1 + CAST(SUBSTR(g.GoodsNo, 2) AS INTEGER) % 7 "
           "FROM JBGoods g JOIN JBSGroupDetail d ON d.SGroupNo = g.SGroupNo "
           "CROSS JOIN JBStore s CROSS JOIN JBColor k "
           "WHERE g.GoodsNo LIKE 'G1%' AND s.StoreNo LIKE 'W%' AND k.ColorNo LIKE 'K%'");
    tx.commit();
    if (c.engine() == Engine::PostgreSQL) c.exec("ANALYZE");
    c.clearColumnCache();
}

// The main connection on this engine's account (made and filled once a process).
Connection& accountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine);
    const QString serverName =
        engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchpivot"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(serverName, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillStock(c);
    }
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(serverName, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    return c;
}

// The window, shown once (its first opening reads no row): what is timed is its query.
std::unique_ptr<TfrmRootReport> openPivot() {
    const RegisteredReport* report = FindRegisteredReport(QStringLiteral("frmQryCKCurrStoreCS"));
    std::unique_ptr<TfrmRootReport> w(CreateRegisteredReport(*report, nullptr));
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(1280, 720);
    w->show();
    QApplication::processEvents();
    return w;
}

bool queryOnce(TfrmRootReport& w) {
    w.suiBtQuery->click();
    DataGrid* grid = w.dbgReport;
    const int total = grid->columnOfField(QStringLiteral("SumQty"));
    const int first = grid->columnOfField(QStringLiteral("Size1"));
    const bool ok = w.dtsReport->rowCount() == kPivotRows && total >= 0 && first >= 0 &&
                    !grid->footerText(total).isEmpty() && !grid->footerText(first).isEmpty();
    benchmark::DoNotOptimize(grid->footerValue(total));
    return ok;
}

void StockPivot(benchmark::State& state, Engine engine) {
    accountOn(engine);
    std::unique_ptr<TfrmRootReport> w = openPivot();
    if (!queryOnce(*w)) { // caches warmed, untimed
        state.SkipWithError("wrong rows or footer");
        return;
    }
    for (auto _ : state)
        if (!queryOnce(*w)) state.SkipWithError("wrong rows or footer");
    state.SetItemsProcessed(state.iterations() * kStockRows);
}

void StockPivot_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    const QString sql = QStringLiteral(
        "SELECT a.GoodsNo, a.StoreNo, a.ColorNo, a.SizeNo, b.GoodsCode, b.GoodsName, b.BaseUnit, "
        "c.StoreName, "
        "d.ColorName, SUM(a.Quantity) AS Quantity FROM CKCurrStoreCS a LEFT JOIN JBGoods b ON b.GoodsNo = "
        "a.GoodsNo "
        "LEFT JOIN JBStore c ON c.StoreNo = a.StoreNo LEFT JOIN JBColor d ON d.ColorNo = a.ColorNo "
        "LEFT JOIN JBGoodsType f ON f.GoodsTypeNo = b.GoodsTypeNo WHERE a.Quantity <> 0 "
        "GROUP BY a.GoodsNo, a.StoreNo, a.ColorNo, a.SizeNo, b.GoodsCode, b.GoodsName, b.BaseUnit, "
        "c.StoreName, "
        "d.ColorName");
    for (auto _ : state) {
        std::vector<QVariant> out;
        out.reserve(size_t(kStockRows) * 10);
        QSqlQuery q = c.query(sql, {});
        while (q.next())
            for (int i = 0; i < 10; ++i)
                out.push_back(q.value(i));
        if (out.size() != size_t(kStockRows) * 10) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kStockRows);
}

const bool registered = [] {
    RegisterForEngines("StockPivot", StockPivot);
    RegisterForEngines("StockPivot_Floor", StockPivot_Floor);
    return true;
}();

} // namespace
