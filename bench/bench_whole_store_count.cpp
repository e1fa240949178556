// Stock-taking a whole store by count sheets (method two).
//
// WholeStoreCount: store S01 of 20,000 goods x 10 colour-size rows
// (FillBenchChainStock: 10 of each, 100 a goods), its whole-store sheet
// QP00000001 as "开始盘点" stored it (book stock, counted 0), and four
// approved count sheets of 5,000 goods each covering it (the first colour
// and size of every goods counted one off in two goods of three). Cases:
//  - start: WholeStoreStock, the store's goods with the columns the sheet
//    shows and their book stock per colour and size (all "开始盘点" reads);
//  - gather: GatherCheckCounts and WholeCheckFindings, the counts and the
//    goods missed or counted without a line;
//  - approval: what approving the sheet does: the counts gathered again,
//    written into the sheet with the book stock afresh, the differences
//    posted, the sheet stamped (PostWholeCheckApproval).
// WholeStoreCount_Floor:
//  - start: one SELECT joining CKCurrStore, JBGoods and CKCurrStoreCS for the
//    store, every value the sheet takes read;
//  - gather: the stored sheet's lines read, and one grouped SELECT of the
//    count sheets' colour-size sums;
//  - approval: the sheet's lines and colour-size rows written again by
//    prepared INSERTs (values worked out beforehand), and per stock table one
//    INSERT of the missing rows and one UPDATE adding the differences, the
//    stamp, in one transaction.
//
// Every iteration that writes is rolled back; the account is made and filled
// once per process and engine.

#include "bench/BenchSupport.h"

#include "core/db/Decimal.h"
#include "db/StockTaking.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

constexpr int kCountGoods = 20000;
constexpr int kCountSheets = 4;
constexpr int kCountVariants = 10;
const char* const kWholeSheet = "QP00000001";

void fillWholeStore(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, 1, kCountGoods);
    c.exec("INSERT INTO CKWholeCheck(OrderNo, OrderDate, Operator, StoreNo, BeginTime, Amount, CheckFlag) "
           "VALUES(?, '2026-12-10 00:00:00', '张三', 'S01', '2026-12-10 08:00:00', 0, 0)",
           {kWholeSheet});
    // The sheet as "开始盘点" saved it: every goods with stock, in code order.
    c.exec(BenchNumbers(kCountGoods) +
               QStringLiteral("INSERT INTO CKWholeCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, "
                              "AccountQuantity, RealQuantity, Quantity, CKPrice, CKAmount, UnitRate) "
                              "SELECT CAST(? AS VARCHAR(30)), i, %1, 3, 100, 0, -100, 5, -500, 1 FROM n")
                   .arg(QLatin1String(kBenchGoodsKey)),
           {kWholeSheet});
    c.exec(
        "INSERT INTO CKWholeCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
        "Quantity) SELECT d.OrderNo, d.SerialNo, s.ColorNo, s.SizeNo, s.Quantity, 0, -s.Quantity FROM "
        "CKWholeCheckDetail d JOIN CKCurrStoreCS s ON s.GoodsNo = d.GoodsNo AND s.StoreNo = 'S01'");
    // Count sheet k counts the goods i with i mod 4 = k - 1: 10 of each colour
    // and size, but 9, 10 or 11 of C0/Z0 as i mod 3 is 0, 1 or 2.
    for (int k = 1; k <= kCountSheets; ++k) {
        const QString no = QStringLiteral("BP%1").arg(k, 8, 10, QChar('0'));
        c.exec("INSERT INTO CKSaveCheck(OrderNo, OrderDate, Operator, WholeOrderNo, StoreNo, CheckFlag, "
               "CheckMan) "
               "VALUES(?, '2026-12-10 00:00:00', '张三', ?, 'S01', 1, '李四')",
               {no, kWholeSheet});
        c.exec(BenchNumbers(kCountGoods / kCountSheets) +
                   QStringLiteral(
                       "INSERT INTO CKSaveCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity) "
                       "SELECT CAST(? AS VARCHAR(30)), i, 'G' || substr(CAST(1000000 + (i - 1) * %1 + %2 AS "
                       "VARCHAR(10)), "
                       "2, 6), 3, 0 FROM n")
                       .arg(kCountSheets)
                       .arg(k),
               {no});
        c.exec("INSERT INTO CKSaveCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
               "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 10 FROM CKSaveCheckDetail d CROSS JOIN "
               "BenchVariant v WHERE d.OrderNo = ?",
               {no});
    }
    c.exec("UPDATE CKSaveCheckDetailCS SET Quantity = 9 + (SELECT CAST(substr(d.GoodsNo, 2) AS INTEGER) % 3 "
           "FROM CKSaveCheckDetail d WHERE d.OrderNo = CKSaveCheckDetailCS.OrderNo AND d.SerialNo = "
           "CKSaveCheckDetailCS.SerialNo) WHERE ColorNo = 'C0' AND SizeNo = 'Z0'");
    c.exec("UPDATE CKSaveCheckDetail SET Quantity = (SELECT SUM(x.Quantity) FROM CKSaveCheckDetailCS x WHERE "
           "x.OrderNo = CKSaveCheckDetail.OrderNo AND x.SerialNo = CKSaveCheckDetail.SerialNo)");
    tx.commit();
    if (c.scalar("SELECT COUNT(*) FROM CKSaveCheckDetailCS").toInt() != kCountGoods * kCountVariants ||
        c.scalar("SELECT COUNT(DISTINCT GoodsNo) FROM CKSaveCheckDetail").toInt() != kCountGoods ||
        c.scalar("SELECT COUNT(*) FROM CKWholeCheckDetailCS").toInt() != kCountGoods * kCountVariants)
        qFatal("bench: the whole-store account is not as planned");
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& wholeStoreAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchwhole"), fillWholeStore);
}

// The counted figures: goods i at 99 + (i mod 3), a difference of (i mod 3) - 1;
// over goods 1 to 20,000 (6,667 of residue 1 and of 2, 6,666 of 0) one more
// than the book.
bool countPosted(Connection& c) {
    const Decimal counted = Decimal(kCountGoods * 100) + Decimal(1);
    const QList<QPair<const char*, Decimal>> expected = {
        {"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S01'", counted},
        {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S01'", counted},
        {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G000003' AND StoreNo='S01' AND ColorNo='C0' AND "
         "SizeNo='Z0'",
         Decimal(9)},
        {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G000005' AND StoreNo='S01'", Decimal(101)},
        {"SELECT SUM(Quantity) FROM CKWholeCheckDetail WHERE OrderNo='QP00000001'", Decimal(1)},
        {"SELECT COUNT(*) FROM CKWholeCheck WHERE OrderNo='QP00000001' AND CheckFlag=1 AND EndTime IS NOT "
         "NULL",
         Decimal(1)},
    };
    for (const auto& [sql, value] : expected) {
        const Decimal got = Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))).rounded(4);
        if (got != value) {
            qWarning("bench: %s gives %s, not %s", sql, qPrintable(got.toString()),
                     qPrintable(value.toString()));
            return false;
        }
    }
    return true;
}

enum class CountCase { Start, Gather, Approval };

void WholeStoreCount(benchmark::State& state, Engine engine, CountCase which) {
    Connection& c = wholeStoreAccount(engine);
    const QString sheet = QString::fromLatin1(kWholeSheet);
    for (auto _ : state) {
        bool ok = true;
        switch (which) {
        case CountCase::Start: {
            const QVector<WholeCheckStockLine> lines = WholeStoreStock(c, QStringLiteral("S01"));
            ok = lines.size() == kCountGoods && lines.last().book.rows.size() == kCountVariants &&
                 lines.last().book.total == Decimal(100);
            break;
        }
        case CountCase::Gather: {
            const GatheredCounts counts = GatherCheckCounts(c, sheet);
            const CountFindings findings = WholeCheckFindings(c, sheet, counts);
            ok = counts.refusal.isEmpty() && counts.goods.size() == kCountGoods &&
                 findings.missed.isEmpty() && findings.counted.isEmpty();
            break;
        }
        case CountCase::Approval: {
            c.begin();
            const GatheredCounts counts = GatherCheckCounts(c, sheet);
            PostWholeCheckApproval(c, sheet, counts, QStringLiteral("李四"), QDateTime::currentDateTime(),
                                   false);
            state.PauseTiming();
            ok = countPosted(c);
            c.rollback();
            state.ResumeTiming();
            break;
        }
        }
        if (!ok) {
            state.SkipWithError("the count is not as planned");
            break;
        }
    }
}

// The approval's rows as the floor writes them: every line and colour-size
// row of the sheet with its book stock, count and difference.
struct FloorSheet {
    QVariantList lines; // OrderNo, SerialNo, GoodsNo, CSOptions, AccountQuantity, RealQuantity, Quantity,
                        // CKPrice, CKAmount
    QVariantList rows;  // OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, Quantity
};
FloorSheet floorSheet(Connection& c) {
    FloorSheet out;
    QSqlQuery q = c.query(
        "SELECT d.SerialNo, d.GoodsNo, x.ColorNo, x.SizeNo, s.Quantity, (SELECT SUM(k.Quantity) FROM "
        "CKSaveCheckDetailCS k JOIN CKSaveCheckDetail kd ON kd.OrderNo = k.OrderNo AND kd.SerialNo = "
        "k.SerialNo "
        "WHERE kd.GoodsNo = d.GoodsNo AND k.ColorNo = x.ColorNo AND k.SizeNo = x.SizeNo) FROM "
        "CKWholeCheckDetail d "
        "JOIN CKWholeCheckDetailCS x ON x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo JOIN CKCurrStoreCS "
        "s ON "
        "s.GoodsNo = d.GoodsNo AND s.StoreNo = 'S01' AND s.ColorNo = x.ColorNo AND s.SizeNo = x.SizeNo "
        "WHERE d.OrderNo = 'QP00000001' ORDER BY d.SerialNo, x.ColorNo, x.SizeNo");
    int serial = 0;
    Decimal book, real;
    QString goods;
    const auto closeLine = [&] {
        if (serial == 0) return;
        out.lines << kWholeSheet << serial << goods << 3 << book.toVariant() << real.toVariant()
                  << (real - book).toVariant() << 5 << ((real - book) * Decimal(5)).toVariant();
    };
    while (q.next()) {
        if (q.value(0).toInt() != serial) {
            closeLine();
            serial = q.value(0).toInt();
            goods = q.value(1).toString();
            book = real = Decimal();
        }
        const Decimal b = Decimal::fromVariant(q.value(4)), r = Decimal::fromVariant(q.value(5));
        book += b;
        real += r;
        out.rows << kWholeSheet << serial << q.value(2) << q.value(3) << b.toVariant() << r.toVariant()
                 << (r - b).toVariant();
    }
    closeLine();
    return out;
}

// Rows by a prepared INSERT of 16 rows at a time, the rest one by one.
void floorInsert(Connection& c, const QString& head, int width, const QVariantList& values) {
    constexpr int kRows = 16;
    const QString marks =
        QStringLiteral("(") + QStringLiteral("?,").repeated(width).chopped(1) + QStringLiteral(")");
    QString many = head + QStringLiteral(" VALUES ") + marks;
    for (int i = 1; i < kRows; ++i)
        many += QStringLiteral(",") + marks;
    QSqlQuery batch = c.prepare(many);
    QSqlQuery one = c.prepare(head + QStringLiteral(" VALUES ") + marks);
    const int rows = int(values.size() / width);
    int r = 0;
    for (; r + kRows <= rows; r += kRows) {
        for (int k = 0; k < kRows * width; ++k)
            batch.bindValue(k, Connection::toBindable(values[r * width + k]));
        c.execPrepared(batch);
    }
    for (; r < rows; ++r) {
        for (int k = 0; k < width; ++k)
            one.bindValue(k, Connection::toBindable(values[r * width + k]));
        c.execPrepared(one);
    }
}

void WholeStoreCount_Floor(benchmark::State& state, Engine engine, CountCase which) {
    Connection& c = wholeStoreAccount(engine);
    const FloorSheet sheet = which == CountCase::Approval ? floorSheet(c) : FloorSheet{};
    for (auto _ : state) {
        bool ok = true;
        switch (which) {
        case CountCase::Start: {
            QSqlQuery q =
                c.query("SELECT s.GoodsNo, g.CSOptions, g.CostPrice, s.Quantity, x.ColorNo, x.SizeNo, "
                        "x.Quantity, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.BigUnitQty "
                        "FROM CKCurrStore s JOIN JBGoods g ON g.GoodsNo = s.GoodsNo JOIN "
                        "CKCurrStoreCS x ON x.GoodsNo = s.GoodsNo AND x.StoreNo = s.StoreNo WHERE "
                        "s.StoreNo = 'S01' ORDER BY g.GoodsCode, x.ColorNo, x.SizeNo");
            int rows = 0;
            while (q.next()) {
                for (int k = 0; k < 13; ++k)
                    benchmark::DoNotOptimize(q.value(k));
                ++rows;
            }
            ok = rows == kCountGoods * kCountVariants;
            break;
        }
        case CountCase::Gather: {
            int lines = 0, sums = 0;
            QSqlQuery d =
                c.query("SELECT d.SerialNo, d.GoodsNo, g.GoodsName FROM CKWholeCheckDetail d LEFT JOIN "
                        "JBGoods g ON g.GoodsNo = d.GoodsNo WHERE d.OrderNo = 'QP00000001' ORDER BY "
                        "d.SerialNo");
            while (d.next()) {
                for (int k = 0; k < 3; ++k)
                    benchmark::DoNotOptimize(d.value(k));
                ++lines;
            }
            QSqlQuery q =
                c.query("SELECT d.GoodsNo, k.ColorNo, k.SizeNo, SUM(k.Quantity) FROM CKSaveCheckDetailCS "
                        "k JOIN CKSaveCheckDetail d ON d.OrderNo = k.OrderNo AND d.SerialNo = k.SerialNo "
                        "JOIN CKSaveCheck m ON m.OrderNo = k.OrderNo WHERE m.WholeOrderNo = 'QP00000001' "
                        "AND m.CheckFlag = 1 GROUP BY d.GoodsNo, k.ColorNo, k.SizeNo ORDER BY d.GoodsNo, "
                        "k.ColorNo, k.SizeNo");
            while (q.next()) {
                for (int k = 0; k < 4; ++k)
                    benchmark::DoNotOptimize(q.value(k));
                ++sums;
            }
            ok = lines == kCountGoods && sums == kCountGoods * kCountVariants;
            break;
        }
        case CountCase::Approval: {
            c.begin();
            c.exec("DELETE FROM CKWholeCheckDetailCS WHERE OrderNo = 'QP00000001'");
            c.exec("DELETE FROM CKWholeCheckDetail WHERE OrderNo = 'QP00000001'");
            floorInsert(
                c,
                "INSERT INTO CKWholeCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, AccountQuantity, "
                "RealQuantity, Quantity, CKPrice, CKAmount)",
                9, sheet.lines);
            floorInsert(
                c,
                "INSERT INTO CKWholeCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, "
                "RealQuantity, Quantity)",
                7, sheet.rows);
            c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) SELECT d.GoodsNo, 'S01', 0 FROM "
                   "CKWholeCheckDetail d WHERE d.OrderNo = 'QP00000001' AND NOT EXISTS (SELECT 1 FROM "
                   "CKCurrStore "
                   "s WHERE s.GoodsNo = d.GoodsNo AND s.StoreNo = 'S01')");
            c.exec("UPDATE CKCurrStore SET Quantity = Quantity + m.Qty FROM (SELECT GoodsNo, SUM(Quantity) "
                   "AS Qty "
                   "FROM CKWholeCheckDetail WHERE OrderNo = 'QP00000001' GROUP BY GoodsNo) m WHERE "
                   "CKCurrStore.GoodsNo = m.GoodsNo AND CKCurrStore.StoreNo = 'S01'");
            c.exec(
                "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) SELECT DISTINCT "
                "d.GoodsNo, 'S01', x.ColorNo, x.SizeNo, 0 FROM CKWholeCheckDetailCS x JOIN "
                "CKWholeCheckDetail d "
                "ON d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo WHERE x.OrderNo = 'QP00000001' AND NOT "
                "EXISTS (SELECT 1 FROM CKCurrStoreCS s WHERE s.GoodsNo = d.GoodsNo AND s.StoreNo = 'S01' AND "
                "s.ColorNo = x.ColorNo AND s.SizeNo = x.SizeNo)");
            c.exec("UPDATE CKCurrStoreCS SET Quantity = Quantity + m.Qty FROM (SELECT d.GoodsNo AS GoodsNo, "
                   "x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, SUM(x.Quantity) AS Qty FROM "
                   "CKWholeCheckDetailCS x "
                   "JOIN CKWholeCheckDetail d ON d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo WHERE "
                   "x.OrderNo = 'QP00000001' GROUP BY d.GoodsNo, x.ColorNo, x.SizeNo) m WHERE "
                   "CKCurrStoreCS.StoreNo "
                   "= 'S01' AND CKCurrStoreCS.GoodsNo = m.GoodsNo AND CKCurrStoreCS.ColorNo = m.ColorNo AND "
                   "CKCurrStoreCS.SizeNo = m.SizeNo");
            c.exec("UPDATE CKWholeCheck SET CheckFlag = 1, CheckMan = ?, CheckDate = ?, EndTime = ? WHERE "
                   "OrderNo = "
                   "'QP00000001'",
                   {QStringLiteral("李四"), QDateTime::currentDateTime(), QDateTime::currentDateTime()});
            state.PauseTiming();
            ok = countPosted(c);
            c.rollback();
            state.ResumeTiming();
            break;
        }
        }
        if (!ok) {
            state.SkipWithError("the floor's count is not as planned");
            break;
        }
    }
}

// "<name>/start/<engine>", "<name>/gather/<engine>", "<name>/approval/<engine>".
void registerCount(const char* name, void (*fn)(benchmark::State&, Engine, CountCase)) {
    const std::pair<CountCase, const char*> cases[] = {
        {CountCase::Start, "/start/"}, {CountCase::Gather, "/gather/"}, {CountCase::Approval, "/approval/"}};
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        if (!BenchEngineAvailable(e)) continue;
        for (const auto& [which, label] : cases) {
            const std::string full = std::string(name) + label + EngineLabel(e);
            benchmark::RegisterBenchmark(full.c_str(), [fn, e, which = which](benchmark::State& s) {
                RunBenchGuarded(s, [&] { fn(s, e, which); });
            })->Unit(benchmark::kMillisecond);
        }
    }
}

const bool registered = [] {
    registerCount("WholeStoreCount", WholeStoreCount);
    registerCount("WholeStoreCount_Floor", WholeStoreCount_Floor);
    return true;
}();

} // namespace
