// "仓库出入库汇总表" over a chain's year, on a real account:
//
// StockInOutTotal: 20,000 goods in 5 stores; 100,000 approved documents of 10
// lines each (1,000,000 lines) over 13 months from January 2025, as the
// postings leave them: purchase receipts and returns, sales deliveries and
// returns, transfers (two legs each) and other receipts and issues. The
// window queries the last 12 months with every other input empty, as the
// operator does: its parameters, the statement over the movement view into
// its dataset, the grid's twelve footer sums.
//
// StockInOutTotal_Floor: one bare GROUP BY over the same line tables and
// their masters, per goods the opening and the period's in and out
// quantities and amounts by CASE on the date, every value read.

#include "bench/BenchSupport.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/db/Dialect.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace {
constexpr int kGoods = 20000;
constexpr int kDocuments = 100000;
constexpr int kLinesPerDocument = 10;
// Document dates run from 2025-01-01 up to 395 days later, which is kTo itself. Documents below
// number 7849 fall in January 2025, before kFrom, so they feed the opening balance and the rest
// feed the period.
const char* kFrom = "2025-02-01";
const char* kTo = "2026-01-31";

// The number i's document number with its kind's prefix.
QString numberOf(const char* prefix, const char* i) {
    // Adding 10000000 and cutting off the leading 1 pads the number to seven digits: 42 becomes
    // 10000042, then 0000042, so prefix PK gives PK0000042. The argument i is SQL text spliced in
    // as it stands, so a compound expression has to bring its own parentheses.
    return QStringLiteral("'%1' || substr(CAST(10000000 + %2 AS VARCHAR(10)), 2, 7)")
        .arg(QLatin1String(prefix), QLatin1String(i));
}

void fillMovements(Connection& c) {
    TransactionGuard tx(c);
    // These keys, S01 to S05, must equal what the store expressions below build from i % 5.
    for (int s = 1; s <= 5; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)",
               {QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), QStringLiteral("%1").arg(s),
                QStringLiteral("仓库%1").arg(s)});
    c.exec(BenchNumbers(kGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
                          "SELECT %1, %1, '商品' || %1, 0, '件' FROM n")
               .arg(QLatin1String(kBenchGoodsKey)));
    // Document i: its kind by i % 10, its day spread over 395 days, its store by i % 5.
    const QString day = c.dialect().addDays(QStringLiteral("'2025-01-01 00:00:00'"),
                                            QStringLiteral("i * 395 / %1").arg(kDocuments));
    // Document 8 gets S04 here and, as a transfer, S05 from nextStore; the outer modulo there
    // wraps S05 round to S01.
    const QString store = QStringLiteral("'S0' || CAST(1 + i % 5 AS VARCHAR(2))");
    const QString nextStore = QStringLiteral("'S0' || CAST(1 + (i + 1) % 5 AS VARCHAR(2))");
    // Last digits 0 to 2 are receipts and 3 is a return, marked by InOutTypeNo 2. The replace
    // after the last arg turns each doubled percent sign into SQL's single modulo operator.
    c.exec(BenchNumbers(kDocuments) +
           QStringLiteral("INSERT INTO CKJHCheck(OrderNo, OrderDate, StoreNo, InOutTypeNo, CheckFlag) "
                          "SELECT %1, %2, %3, CASE WHEN i %% 10 = 3 THEN 2 ELSE 1 END, 1 FROM n "
                          "WHERE i %% 10 IN (0, 1, 2, 3)")
               .arg(numberOf("PK", "i"), day, store)
               .replace("%%", "%"));
    c.exec(BenchNumbers(kDocuments) +
           QStringLiteral("INSERT INTO CKXSCheck(OrderNo, OrderDate, StoreNo, InOutTypeNo, CheckFlag) "
                          "SELECT %1, %2, %3, CASE WHEN i %% 10 = 7 THEN 2 ELSE 1 END, 1 FROM n "
                          "WHERE i %% 10 IN (4, 5, 6, 7)")
               .arg(numberOf("XJ", "i"), day, store)
               .replace("%%", "%"));
    // One header and one set of lines stand for both legs of a transfer; a reader gets the second
    // leg by reading the same rows again from the receiving side.
    c.exec(BenchNumbers(kDocuments) +
           QStringLiteral("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, CheckFlag) "
                          "SELECT %1, %2, %3, %4, 1 FROM n WHERE i %% 10 = 8")
               .arg(numberOf("DB", "i"), day, store, nextStore)
               .replace("%%", "%"));
    // The tens digit picks the direction, since the last digit is fixed at 9: document 9 gets flag
    // 0 (in), document 19 gets flag 1 (out).
    c.exec(BenchNumbers(kDocuments) +
           QStringLiteral("INSERT INTO CKOtherInOut(OrderNo, OrderDate, StoreNo, InOutFlag, CheckFlag) "
                          "SELECT %1, %2, %3, (i / 10) %% 2, 1 FROM n WHERE i %% 10 = 9")
               .arg(numberOf("SF", "i"), day, store)
               .replace("%%", "%"));
    // Line j belongs to document (j - 1) / 10 + 1; its goods spread over all of them.
    const QString doc = QStringLiteral("((i - 1) / %1 + 1)").arg(kLinesPerDocument);
    const QString goods =
        QStringLiteral("'G' || substr(CAST(1000001 + (i %% %1) * 7919 %% %1 AS VARCHAR(10)), 2, 6)")
            .arg(kGoods);
    // The kinds repeat the last digits used for the headers above, so each line finds its header;
    // change both together. In extra, the part before the bar holds column names and the part
    // after it their values, each with its leading comma. A lone bar splits into two empty
    // strings, so both indexes exist.
    const struct {
        const char* table;
        const char* prefix;
        const char* kinds;
        const char* extra; // further columns and their values
    } lines[] = {
        {"CKJHCheckDetail", "PK", "0, 1, 2, 3", ", Price, CostAmount|, 10 + i %% 50, 5 * (1 + i %% 5)"},
        {"CKXSCheckDetail", "XJ", "4, 5, 6, 7", ", Price|, 10 + i %% 50"},
        {"CKMoveDetail", "DB", "8", "|"},
        {"CKOtherInOutDetail", "SF", "9", "|"}};
    for (const auto& l : lines) {
        const QStringList extra = QString::fromLatin1(l.extra).split('|');
        c.exec(BenchNumbers(kDocuments * kLinesPerDocument) +
               QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, CKPrice, CKAmount%2) "
                   "SELECT %3, (i - 1) %% %4 + 1, %5, 0, 1 + i %% 5, 5, 5 * (1 + i %% 5)%6 FROM n "
                   "WHERE %7 %% 10 IN (%8)")
                   .arg(QLatin1String(l.table), extra[0], numberOf(l.prefix, qPrintable(doc)))
                   .arg(kLinesPerDocument)
                   .arg(goods, extra[1], doc, QLatin1String(l.kinds))
                   .replace("%%", "%"));
    }
    tx.commit();
    // PostgreSQL plans from collected statistics, which a fresh bulk load may not have yet;
    // collecting them here keeps the timed plans from resting on guesses.
    if (c.engine() == Engine::PostgreSQL)
        for (const char* t : {"CKJHCheck", "CKJHCheckDetail", "CKXSCheck", "CKXSCheckDetail", "CKMove",
                              "CKMoveDetail", "CKOtherInOut", "CKOtherInOutDetail", "JBGoods"})
            c.exec(QStringLiteral("ANALYZE %1").arg(QLatin1String(t)));
    c.clearColumnCache();
}

// The main connection on this engine's account (made and filled once a process).
Connection& accountOn(Engine engine) {
    Connection& own = BenchOwnAccount(engine, QStringLiteral("benchckio"), fillMovements);
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    Connection& c = MainConnection();
    // The main connection is shared by the benchmarks, so it is reopened only when closed or when
    // it points at another engine or database.
    if (!c.isOpen() || c.engine() != engine || c.database() != own.database())
        if (!c.open(host, "postgres", QString(), own.database())) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    return c;
}

const QStringList& footerFields() {
    static const QStringList f = {"BeginQuantity",    "BeginAmount",    "TBuyQuantity",  "TBuyAmount",
                                  "TNotBuyQuantity",  "TNotBuyAmount",  "TSaleQuantity", "TSaleAmount",
                                  "TNotSaleQuantity", "TNotSaleAmount", "EndQuantity",   "EndAmount"};
    return f;
}

// The window, opened once (its first opening reads no line): what is timed is its query.
struct OpenTotal {
    std::unique_ptr<TfrmRootReport> report;
    OpenTotal() {
        report.reset(CreateRegisteredReport(*FindRegisteredReport(QStringLiteral("frmQryCKTotal")), nullptr));
        // This must be set before show, or the window would appear on the screen.
        report->setAttribute(Qt::WA_DontShowOnScreen);
        report->resize(1280, 720);
        report->show();
        QApplication::processEvents();
        qobject_cast<QLineEdit*>(report->QueryInput(QStringLiteral("dtBeginDate")))->setText(kFrom);
        qobject_cast<QLineEdit*>(report->QueryInput(QStringLiteral("dtEndDate")))->setText(kTo);
    }
};

bool queryOnce(TfrmRootReport& report) {
    report.suiBtQuery->click();
    DataGrid* grid = report.dbgReport;
    // The row count is read right after click returns, so the query has to finish within the
    // click. One row per goods is expected because the filling gives every goods lines.
    bool ok = report.dtsReport->rowCount() == kGoods;
    for (const QString& f : footerFields())
        ok = ok && !grid->footerText(grid->columnOfField(f)).isEmpty();
    benchmark::DoNotOptimize(grid->footerValue(grid->columnOfField(QStringLiteral("EndAmount"))));
    return ok;
}

void StockInOutTotal(benchmark::State& state, Engine engine) {
    accountOn(engine);
    OpenTotal open;
    if (!queryOnce(*open.report)) { // caches warmed, untimed
        state.SkipWithError("wrong rows or footer");
        return;
    }
    for (auto _ : state)
        if (!queryOnce(*open.report)) state.SkipWithError("wrong rows or footer");
    // iterations() comes first so that the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kDocuments * kLinesPerDocument);
}

void StockInOutTotal_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    // F is the direction, 0 for in and 1 for out. Each leg carries one placeholder, the end date.
    const QString leg = QStringLiteral(
        "SELECT d.GoodsNo, m.OrderDate, %1 AS F, d.Quantity AS Q, d.CKAmount AS A FROM %2 m JOIN %3 d ON "
        "d.OrderNo = m.OrderNo WHERE m.CheckFlag = 1 AND m.OrderDate <= ?");
    // The opening adds what came in and subtracts what went out before the begin date: a return to
    // a supplier of 4 pieces in January counts as -4. Type 2 therefore means out for purchases but
    // in for sales. Transfers cancel in the opening, as grouping ignores stores, yet count in both
    // period columns. UNION ALL is needed because UNION would merge identical lines and lose their
    // quantities.
    const QString sql =
        QStringLiteral(
            "SELECT x.GoodsNo, "
            "SUM(CASE WHEN x.OrderDate < ? THEN (CASE WHEN x.F = 0 THEN x.Q ELSE -x.Q END) ELSE 0 END), "
            "SUM(CASE WHEN x.OrderDate < ? THEN (CASE WHEN x.F = 0 THEN x.A ELSE -x.A END) ELSE 0 END), "
            "SUM(CASE WHEN x.OrderDate >= ? AND x.F = 0 THEN x.Q ELSE 0 END), "
            "SUM(CASE WHEN x.OrderDate >= ? AND x.F = 0 THEN x.A ELSE 0 END), "
            "SUM(CASE WHEN x.OrderDate >= ? AND x.F = 1 THEN x.Q ELSE 0 END), "
            "SUM(CASE WHEN x.OrderDate >= ? AND x.F = 1 THEN x.A ELSE 0 END) FROM (") +
        leg.arg("CASE WHEN m.InOutTypeNo = 2 THEN 1 ELSE 0 END", "CKJHCheck", "CKJHCheckDetail") +
        QStringLiteral(" UNION ALL ") +
        leg.arg("CASE WHEN m.InOutTypeNo = 2 THEN 0 ELSE 1 END", "CKXSCheck", "CKXSCheckDetail") +
        QStringLiteral(" UNION ALL ") + leg.arg("1", "CKMove", "CKMoveDetail") +
        QStringLiteral(" UNION ALL ") + leg.arg("0", "CKMove", "CKMoveDetail") +
        QStringLiteral(" UNION ALL ") + leg.arg("m.InOutFlag", "CKOtherInOut", "CKOtherInOutDetail") +
        QStringLiteral(") x GROUP BY x.GoodsNo ORDER BY x.GoodsNo");
    // The end runs to the last second of the day so that documents dated any time on kTo are
    // included.
    const QString begin = QStringLiteral("%1 00:00:00").arg(kFrom),
                  end = QStringLiteral("%1 23:59:59").arg(kTo);
    // Values bind by position: six begin dates for the outer sums, then one end date for each of
    // the five legs. Adding a leg or a sum means changing these counts.
    QVariantList values;
    for (int i = 0; i < 6; ++i)
        values << begin;
    for (int i = 0; i < 5; ++i)
        values << end;
    for (auto _ : state) {
        std::vector<QVariant> out;
        // Seven values per goods: the key and six sums, 140,000 in all.
        out.reserve(size_t(kGoods) * 7);
        QSqlQuery q = c.query(sql, values);
        while (q.next())
            for (int i = 0; i < 7; ++i)
                out.push_back(q.value(i));
        if (out.size() != size_t(kGoods) * 7) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kDocuments * kLinesPerDocument);
}

// Initialising this constant runs the registration at program start, so nothing has to call it.
const bool registered = [] {
    RegisterForEngines("StockInOutTotal", StockInOutTotal);
    RegisterForEngines("StockInOutTotal_Floor", StockInOutTotal_Floor);
    return true;
}();

} // namespace
