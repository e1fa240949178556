// The account administration's heavy steps: posting a chain's opening stock
// (what the system reset and the year-end carry-over end with), and the
// goods of a chain imported from a workbook.
//
// PostOpeningStock: approved opening-stock documents of 20 stores x 2,000
// goods x 30 colour-sizes (one document per store, 1,200,000 colour-size
// rows) posted into empty stock and cost sums.
// PostOpeningStock_Floor: the same end state in one transaction: CKCurrStore
// (with cost and value) and CKCurrStoreCS by one grouped INSERT ... SELECT
// each, the goods' cost sums and cost by one UPDATE.
//
// ImportGoods: "基本资料导入" of 20,000 goods naming 200 brands and 50
// categories from an .xlsx: the workbook read, the rows imported with their
// brands, categories, keys, change numbers and neutral barcodes.
// ImportGoods_Floor: the same workbook read by WorkbookReader and the same
// rows written by one prepared INSERT per table (goods, their barcodes) in one
// transaction, the brands and categories made beforehand.
//
// Every iteration is rolled back, so each starts from the same account; the
// accounts are made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/shell/BaseDataImport.h"
#include "core/db/Decimal.h"
#include "db/OpeningStockPosting.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// ---- the opening stock ----------------------------------------------------------------------------

constexpr int kOpeningStores = 20;
constexpr int kOpeningGoods = 2000;
constexpr int kOpeningColors = 6;
constexpr int kOpeningSizes = 5;
// 6 colours x 5 sizes = 30, which is also the quantity on every document line, one piece per
// variant.
constexpr int kOpeningVariants = kOpeningColors * kOpeningSizes;

// Fills the account with approved documents but no stock, so the posting under test has everything
// still to do. The stores, goods and variants must come before the documents, whose rows are
// generated from them.
void fillOpeningStock(Connection& c) {
    TransactionGuard tx(c);
    for (int s = 1; s <= kOpeningStores; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)",
               {QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), QStringLiteral("%1").arg(s),
                QStringLiteral("仓库%1").arg(s)});
    // Cost quantity and amount start at zero, so the average cost after posting comes from the
    // documents alone; the figures in openingPosted depend on that.
    c.exec(BenchNumbers(kOpeningGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, "
                          "CostAmount) SELECT %1, %1, '商品' || %1, 3, 0, 0, 0 FROM n")
               .arg(QLatin1String(kBenchGoodsKey)));
    c.exec("CREATE TABLE BenchOpeningVariant(ColorNo VARCHAR(20), SizeNo VARCHAR(20))");
    for (int k = 0; k < kOpeningColors; ++k)
        for (int z = 0; z < kOpeningSizes; ++z)
            c.exec("INSERT INTO BenchOpeningVariant VALUES(?,?)",
                   {QStringLiteral("C%1").arg(k), QStringLiteral("Z%1").arg(z)});
    // Store s's document QC<s>: every goods, 30 pieces (one of each colour and
    // size) at 3 + (i mod 7) + 0.13 s, so every goods' cost averages over stores.
    for (int s = 1; s <= kOpeningStores; ++s) {
        // Padded to eight digits: store 7 gets QC00000007.
        const QString no = QStringLiteral("QC%1").arg(s, 8, 10, QChar('0'));
        c.exec(
            "INSERT INTO CKInitStore(OrderNo, OrderDate, Operator, StoreNo, CKAmount, CheckFlag, CheckMan) "
            "VALUES(?, '2026-12-01 00:00:00', '张三', ?, 0, 1, '李四')",
            {no, QStringLiteral("S%1").arg(s, 2, 10, QChar('0'))});
        // %1 is the goods key, %2 the quantity and %3 the store's share of the price; afterwards
        // "%%" is turned into the SQL modulo sign. For store 7 and i = 1 the price is 3 + 1 + 0.91
        // = 4.91 and the amount 30 x 4.91 = 147.30. The CAST gives the bound order number a type,
        // which a bare placeholder in a select list lacks.
        c.exec(BenchNumbers(kOpeningGoods) +
                   QStringLiteral(
                       "INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, "
                       "CKPrice, CKAmount) SELECT CAST(? AS VARCHAR(30)), i, %1, 3, %2, 3 + (i %% 7) + %3, "
                       "%2 * (3 + (i %% 7) + %3) FROM n")
                       .arg(QLatin1String(kBenchGoodsKey))
                       .arg(kOpeningVariants)
                       .arg(QString::number(13 * s / 100.0, 'f', 2))
                       .replace(QStringLiteral("%%"), QStringLiteral("%")),
               {no});
        // Copies the 30 variants under each line of this one document, tied to it by order and
        // serial number, with one piece each.
        c.exec("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
               "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 1 FROM CKInitStoreDetail d CROSS JOIN "
               "BenchOpeningVariant v WHERE d.OrderNo = ?",
               {no});
    }
    tx.commit();
    // 20 x 2,000 x 30 must give 1,200,000 rows, and the stock table must be empty, since the
    // floor's plain INSERTs count on that. qFatal ends the process: RunBenchGuarded catches
    // exceptions but cannot catch this.
    if (c.scalar("SELECT COUNT(*) FROM CKInitStoreDetailCS").toInt() !=
            kOpeningStores * kOpeningGoods * kOpeningVariants ||
        c.scalar("SELECT COUNT(*) FROM CKCurrStore").toInt() != 0)
        qFatal("bench: the opening-stock account is not as planned");
    // Refreshes PostgreSQL's planner statistics after the bulk load, so the measured statements
    // are not planned from figures for empty tables.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& openingAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchopening"), fillOpeningStock);
}

// Every piece in; G000001 (i mod 7 = 1) at 4 + 0.13 x the mean store number 10.5.
bool openingPosted(Connection& c) {
    // The mean of stores 1 to 20 is 10.5, so the cost is 4 + 0.13 x 10.5 = 5.365 over 20 x 30 =
    // 600 pieces. Store 7's stock is valued at that average, 30 x 5.365 = 160.95, and not at its
    // own document's 147.30, so the last query shows that averaging came before valuing.
    const QList<QPair<const char*, Decimal>> expected = {
        {"SELECT SUM(Quantity) FROM CKCurrStore", Decimal(kOpeningStores * kOpeningGoods * kOpeningVariants)},
        {"SELECT SUM(Quantity) FROM CKCurrStoreCS",
         Decimal(kOpeningStores * kOpeningGoods * kOpeningVariants)},
        {"SELECT COUNT(*) FROM CKCurrStoreCS", Decimal(kOpeningStores * kOpeningGoods * kOpeningVariants)},
        {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G000001'", Decimal(kOpeningStores * kOpeningVariants)},
        {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='G000001'", Decimal::fromString("5.365")},
        {"SELECT Amount FROM CKCurrStore WHERE GoodsNo='G000001' AND StoreNo='S07'",
         Decimal::fromString("160.95")},
    };
    for (const auto& [sql, value] : expected) {
        // Rounded to four places so that a tiny difference in the last digits between engines or
        // ways of calculating does not count as a failure.
        const Decimal got = Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))).rounded(4);
        if (got != value) {
            qWarning("bench: %s gives %s", sql, qPrintable(got.toString()));
            return false;
        }
    }
    return true;
}

// Named with Bench at the end because PostOpeningStock is the function being measured. The
// transaction's start and the posting are timed; the check and the rollback are not.
void PostOpeningStockBench(benchmark::State& state, Engine engine) {
    Connection& c = openingAccount(engine);
    for (auto _ : state) {
        c.begin();
        PostOpeningStock(c);
        state.PauseTiming();
        const bool ok = openingPosted(c);
        // The check has to read the tables before this rollback, which then restores the unposted
        // state for the next iteration.
        c.rollback();
        if (!ok) {
            state.SkipWithError("the opening stock is not posted as planned");
            // The loop must be left after SkipWithError, so the timer is not resumed on this path.
            break;
        }
        state.ResumeTiming();
    }
    // Counts document lines, 40,000 per iteration, not the 1,200,000 colour-size rows.
    state.SetItemsProcessed(state.iterations() * kOpeningStores * kOpeningGoods);
}

// Does the posting's work in three set-based statements and is held to the same check,
// openingPosted, so the two timings compare equal results. The order matters: the stock rows take
// their cost from the goods, so the goods are updated first.
void PostOpeningStock_Floor(benchmark::State& state, Engine engine) {
    Connection& c = openingAccount(engine);
    // Shared by the three statements. It contains " WHERE " once, and the second and third put an
    // extra join in front of that word by replacing it.
    const char* lines =
        "FROM CKInitStoreDetail d JOIN CKInitStore h ON h.OrderNo = d.OrderNo WHERE h.CheckFlag = 1";
    for (auto _ : state) {
        c.begin();
        // The right-hand sides see the row's old values, so the new price repeats both additions
        // instead of reading the new columns. For G000001 the amounts sum to 30 x (20 x 4 + 0.13 x
        // 210) = 3219, and 3219 / 600 = 5.365. The factor 1.0 keeps SQLite from dividing whole
        // numbers as integers.
        c.exec(QStringLiteral(
                   "UPDATE JBGoods SET CostQty = COALESCE(CostQty,0) + m.Qty, CostAmount = "
                   "COALESCE(CostAmount,0) + m.Amt, CostPrice = ROUND((COALESCE(CostAmount,0) + m.Amt) "
                   "* 1.0 / (COALESCE(CostQty,0) + m.Qty), 6) FROM (SELECT d.GoodsNo AS GoodsNo, "
                   "SUM(d.Quantity) AS Qty, SUM(ROUND(d.Quantity * d.CKPrice, 6)) AS Amt %1 "
                   "GROUP BY d.GoodsNo) m WHERE JBGoods.GoodsNo = m.GoodsNo")
                   .arg(QLatin1String(lines)));
        // After the replacement the goods are cross-joined, and the condition added after %1 ties
        // them to the lines. CostPrice is in GROUP BY because it is selected without an aggregate;
        // a goods has one price, so no group is split.
        c.exec(QStringLiteral("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) "
                              "SELECT d.GoodsNo, h.StoreNo, SUM(d.Quantity), g.CostPrice, "
                              "ROUND(SUM(d.Quantity) * g.CostPrice, 6) %1 AND g.GoodsNo = d.GoodsNo "
                              "GROUP BY d.GoodsNo, h.StoreNo, g.CostPrice")
                   .arg(QString::fromLatin1(lines).replace(QStringLiteral(" WHERE "),
                                                           QStringLiteral(" CROSS JOIN JBGoods g WHERE "))));
        // The join needs both order and serial number, since serial numbers start again at 1 in
        // every document.
        c.exec(QStringLiteral("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                              "SELECT d.GoodsNo, h.StoreNo, x.ColorNo, x.SizeNo, SUM(x.Quantity) %1 "
                              "GROUP BY d.GoodsNo, h.StoreNo, x.ColorNo, x.SizeNo")
                   .arg(QString::fromLatin1(lines).replace(
                       QStringLiteral(" WHERE "),
                       QStringLiteral(" JOIN CKInitStoreDetailCS x ON x.OrderNo = d.OrderNo AND x.SerialNo = "
                                      "d.SerialNo WHERE "))));
        state.PauseTiming();
        const bool ok = openingPosted(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor's opening stock is not as planned");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOpeningStores * kOpeningGoods);
}

// ---- the goods import -----------------------------------------------------------------------------

constexpr int kImportGoods = 20000;
// Must not exceed the number of goods: the names come from i modulo this figure, and imported()
// expects every one of them to turn up as a new brand. The same holds for the categories below.
constexpr int kImportBrands = 200;
constexpr int kImportCategories = 50;

// The order is fixed: the floor reads the cells by position (code, name, brand, category, price),
// while ImportGoods matches the columns by these titles.
const QStringList& importTitles() {
    static const QStringList titles = {"商品编号", "商品名称", "品牌名称", "商品类别", "参考销价"};
    return titles;
}

// Writes the workbook on the first call and returns the same path afterwards, so both benchmarks
// read an identical file on either engine. The directory is static as well, because the file would
// disappear with it.
QString importWorkbook() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
        XlsxWorkbook book(path);
        XlsxSheet& sheet = book.addSheet(QStringLiteral("商品"));
        for (int col = 0; col < importTitles().size(); ++col)
            sheet.writeText(0, col, importTitles()[col]);
        // Row 0 holds the titles, so goods i stands in row i.
        for (int i = 1; i <= kImportGoods; ++i) {
            sheet.writeText(i, 0, QStringLiteral("B%1").arg(i, 6, 10, QChar('0')));
            sheet.writeText(i, 1, QStringLiteral("商品%1").arg(i));
            sheet.writeText(i, 2, QStringLiteral("品牌%1").arg(i % kImportBrands));
            sheet.writeText(i, 3, QStringLiteral("类别%1").arg(i % kImportCategories));
            // Prices run from 10.5 to 99.5. Goods 91 gets 10 + 1 + 0.5 = 11.5, which imported()
            // looks up.
            sheet.writeNumber(i, 4, 10 + i % 90 + 0.5);
        }
        book.close();
        return path;
    }();
    return file;
}

// The import starts from the account as CreateAccountDatabase leaves it. The function exists
// because BenchOwnAccount calls its fill argument without a test.
void fillNothing(Connection&) {}

Connection& importAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchimportgoods"), fillNothing);
}

// The row counts of the four tables an import adds to; the defaulted comparison covers all four.
struct ImportCounts {
    int goods, brands, categories, barcodes;
    bool operator==(const ImportCounts&) const = default;
};
ImportCounts importCounts(Connection& c) {
    return {c.scalar("SELECT COUNT(*) FROM JBGoods").toInt(),
            c.scalar("SELECT COUNT(*) FROM JBBrand").toInt(),
            c.scalar("SELECT COUNT(*) FROM JBGoodsType").toInt(),
            c.scalar("SELECT COUNT(*) FROM JBClothBarcode").toInt()};
}
// Compares growth rather than totals, so rows already present in a new account do no harm. Two
// samples then show that the values landed in the right place: 201 mod 200 = 1 gives B000201 the
// brand 品牌1, and B000091 costs 11.5.
bool imported(Connection& c, const ImportCounts& before) {
    const ImportCounts want{before.goods + kImportGoods, before.brands + kImportBrands,
                            before.categories + kImportCategories, before.barcodes + kImportGoods};
    return importCounts(c) == want &&
           c.scalar("SELECT b.BrandName FROM JBGoods g JOIN JBBrand b ON b.BrandNo = g.BrandNo "
                    "WHERE g.GoodsCode = 'B000201'")
                   .toString() == QStringLiteral("品牌1") &&
           Decimal::fromVariant(c.scalar("SELECT SRefPrice FROM JBGoods WHERE GoodsCode = 'B000091'")) ==
               Decimal::fromString("11.5");
}

void ImportGoods(benchmark::State& state, Engine engine) {
    Connection& c = importAccount(engine);
    const QString file = importWorkbook();
    // Dereferenced without a test, so this name must be one that ImportKindFor knows.
    const ImportKind& kind = *ImportKindFor(QStringLiteral("商品资料"));
    // Taken once before the loop; it stays right because every iteration is rolled back.
    const ImportCounts before = importCounts(c);
    for (auto _ : state) {
        c.begin();
        // Opening and reading the workbook are inside the timed part, as they are in the floor.
        auto source = OpenWorkbookSource(file);
        const ImportTable table = source->read(source->tables().value(0));
        const QList<ImportField> fields = ImportTargetFields(c, kind);
        QList<ImportMapping> mapping;
        // Builds the mapping column by column from the titles, with no choices made by hand.
        for (const QString& col : table.columns)
            mapping << ImportMapping{col, AutoMappedField(col, fields)};
        const ImportReport report = ImportBaseRows(c, kind, table, mapping);
        state.PauseTiming();
        // The report's own figures are tested first; the queries of imported() run if those are
        // right.
        const bool ok = report.imported == kImportGoods && report.failed == 0 && imported(c, before);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the goods are not imported as planned");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kImportGoods);
}

// Reads the same workbook and writes the same kinds of rows with four prepared statements that are
// reused for every row, then passes the same check as the real import.
void ImportGoods_Floor(benchmark::State& state, Engine engine) {
    Connection& c = importAccount(engine);
    const QString file = importWorkbook();
    const ImportCounts before = importCounts(c);
    for (auto _ : state) {
        const WorkbookSheet sheet = WorkbookReader::readFirstSheet(file);
        c.begin();
        // The lookups beforehand: every brand and category name the sheet uses.
        QHash<QString, QString> brands, categories;
        QSqlQuery brand = c.prepare("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES(?,?,?)");
        QSqlQuery category = c.prepare("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, "
                                       "ParentNo, AutoCode) VALUES(?,?,?,'0',?)");
        // The placeholders follow the column list, not the importance of the fields: GoodsNo is
        // the last column and therefore index 7 below.
        QSqlQuery goods = c.prepare(
            "INSERT INTO JBGoods(GoodsCode, GoodsName, SRefPrice, BrandNo, GoodsTypeNo, CGroupNo, SGroupNo, "
            "CSOptions, BarcodeType, BarCode, DownLogNo, GoodsNo) VALUES(?,?,?,?,?,'001','001',0,1,?,?,?)");
        QSqlQuery barcode = c.prepare(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,'001','001')");
        // Returns the number for a name and inserts a row the first time the name is seen. The
        // hash makes later requests for that name free of SQL.
        const auto lookup = [&](QHash<QString, QString>& numbers, QSqlQuery& insert, int digits, bool tree,
                                const QString& name) {
            auto it = numbers.constFind(name);
            if (it != numbers.cend()) return it.value();
            // The first brand gets 900001 and the 200th 900200. With four digits the same sum is
            // cut from the left, so categories run from 0001 to 0050. The size is read before the
            // insert below, so each new name gets the next number.
            const QString no =
                QStringLiteral("%1").arg(numbers.size() + 900001, digits, 10, QChar('0')).right(digits);
            insert.bindValue(0, no);
            insert.bindValue(1, no);
            insert.bindValue(2, name);
            // The category statement has a fourth placeholder, AutoCode; the brand statement has
            // three, so nothing may be bound there.
            if (tree) insert.bindValue(3, no);
            c.execPrepared(insert);
            numbers.insert(name, no);
            return no;
        };
        // Indexed by sheet row, with entry 0 unused because that row holds the titles. This
        // separate pass puts the brands and categories in place before any goods refers to them.
        QVector<QPair<QString, QString>> numbers(sheet.rowCount());
        for (int r = 1; r < sheet.rowCount(); ++r)
            numbers[r] = {lookup(brands, brand, 6, false, sheet.cell(r, 2).toString()),
                          lookup(categories, category, 4, true, sheet.cell(r, 3).toString())};
        for (int r = 1; r < sheet.rowCount(); ++r) {
            const QString code = sheet.cell(r, 0).toString();
            // Keys run from 800001 to 820000 and are separate from the goods code, which serves as
            // the barcode too.
            const QString key = QStringLiteral("%1").arg(800000 + r);
            goods.bindValue(0, code);
            goods.bindValue(1, sheet.cell(r, 1).toString());
            goods.bindValue(2, Connection::toBindable(Decimal::fromVariant(sheet.cell(r, 4)).toVariant()));
            goods.bindValue(3, numbers[r].first);
            goods.bindValue(4, numbers[r].second);
            goods.bindValue(5, code);
            // The row number gives each goods its own DownLogNo.
            goods.bindValue(6, qint64(r));
            goods.bindValue(7, key);
            c.execPrepared(goods);
            // The barcode row carries the key just given to the goods, which ties the two
            // together.
            barcode.bindValue(0, key);
            barcode.bindValue(1, code);
            c.execPrepared(barcode);
        }
        state.PauseTiming();
        const bool ok = imported(c, before);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor's goods are not as planned");
            break;
        }
        state.ResumeTiming();
    }
    // Counted in goods, as in ImportGoods, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kImportGoods);
}

// The initialiser runs before main, which is when the benchmarks have to be registered; the bool
// merely gives it something to initialise. Each call adds one benchmark per available engine, and
// no account is made until a benchmark runs.
const bool registered = [] {
    RegisterForEngines("PostOpeningStock", PostOpeningStockBench);
    RegisterForEngines("PostOpeningStock_Floor", PostOpeningStock_Floor);
    RegisterForEngines("ImportGoods", ImportGoods);
    RegisterForEngines("ImportGoods_Floor", ImportGoods_Floor);
    return true;
}();

} // namespace
