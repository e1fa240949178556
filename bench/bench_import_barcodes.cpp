// The custom-barcode import of a chain's workbook.
//
// ImportBarcodes: 100,000 sheet rows naming 20,000 goods (8 colours x 6 sizes
// each, 5 variants a goods) matched against the account's goods, colour and
// size names (MatchCustomBarcodeSheet) and stored as new custom barcodes
// (SaveCustomBarcodes), as "导入" then "保存" do. The sheet is held in memory
// as the workbook reader gives it: reading the file is the reader's work,
// measured by its own tests, and the floor reads no file either.
// ImportBarcodes_Floor: the same 100,000 rows, keys worked out in memory,
// written by one prepared insert in one transaction.
// Both roll back at the end of every iteration; the account is made once per
// process and engine, outside the timing.

#include "bench/BenchSupport.h"

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "platform/excel/WorkbookReader.h"

#include <QSqlQuery>

namespace {

constexpr int kGoods = 20000;
constexpr int kColours = 8;
constexpr int kSizes = 6;
constexpr int kRowsPerGoods = 5;
constexpr int kRows = kGoods * kRowsPerGoods;

QString key(int i) {
    return QStringLiteral("1111%1").arg(i, 6, 10, QChar('0'));
}
QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QChar('0'));
}
QString colourName(int k) {
    return QStringLiteral("颜色%1").arg(k + 1);
}
QString sizeName(int z) {
    return QStringLiteral("尺码%1").arg(z + 1);
}

// 20,000 goods in one colour group of 8 colours and one size group of 6 sizes.
void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    for (int k = 0; k < kColours; ++k)
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {key(k + 1), QStringLiteral("C%1").arg(k + 1), colourName(k)});
    for (int z = 0; z < kSizes; ++z)
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {key(z + 1), QStringLiteral("S%1").arg(z + 1), sizeName(z)});
    c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('1111000001', 'ALL')");
    c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) SELECT '1111000001', ColorNo FROM JBColor "
           "WHERE ColorNo<>'001'");
    c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('1111000001', 'ALL')");
    c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) SELECT '1111000001', SizeNo FROM JBSize "
           "WHERE SizeNo<>'001'");
    c.exec(BenchNumbers(kGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CSOptions, "
                          "CGroupNo, SGroupNo, BarcodeType, StopFlag, DownLogNo) "
                          "SELECT '1111' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), "
                          "'G' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), '款' || i, "
                          "'G' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), '件', 3, '1111000001', "
                          "'1111000001', 1, 0, i FROM n"));
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& account(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchbarcodes"), fillAccount);
}

// The variant of a goods' row: 5 of its 48, spread over colours and sizes.
int colourOf(int goods, int n) {
    return (goods + n * 3) % kColours;
}
int sizeOf(int goods, int n) {
    return (goods + n) % kSizes;
}
QString barcodeOf(int goods, int n) {
    return QStringLiteral("Z%1%2").arg(goods, 6, 10, QChar('0')).arg(n);
}

// The sheet as the reader gives it: titles, then 100,000 rows.
const WorkbookSheet& sheet() {
    static const WorkbookSheet s = [] {
        WorkbookSheet w;
        w.rows.reserve(kRows + 1);
        w.rows.append({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("颜色名称"),
                       QStringLiteral("尺码名称"), QStringLiteral("条形码")});
        for (int g = 1; g <= kGoods; ++g)
            for (int n = 0; n < kRowsPerGoods; ++n)
                w.rows.append({goodsCode(g), QStringLiteral("款%1").arg(g), colourName(colourOf(g, n)),
                               sizeName(sizeOf(g, n)), barcodeOf(g, n)});
        return w;
    }();
    return s;
}

bool written(Connection& c) {
    return c.scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE BarNo IS NOT NULL").toInt() == kRows &&
           c.scalar("SELECT COUNT(*) FROM JBClothBarcode b JOIN JBGoods g ON g.GoodsNo=b.GoodsNo "
                    "JOIN JBColor k ON k.ColorNo=b.ColorNo JOIN JBSize z ON z.SizeNo=b.SizeNo "
                    "WHERE b.BarCode = 'Z' || substr(g.GoodsCode, 2, 6) || '3' AND k.ColorCode <> '' "
                    "AND z.SizeCode <> ''")
                   .toInt() == kGoods;
}

void ImportBarcodes(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const WorkbookSheet& s = sheet();
    for (auto _ : state) {
        state.PauseTiming();
        c.begin();
        state.ResumeTiming();

        const QVector<CustomBarcodeImportRow> matched = MatchCustomBarcodeSheet(c, s);
        QVector<CustomBarcodeRow> rows;
        rows.reserve(matched.size());
        for (const CustomBarcodeImportRow& r : matched)
            rows.append({r.goodsNo, r.goodsCode, r.colorNo, r.sizeNo, r.barCode, QVariant()});
        SaveCustomBarcodes(c, rows);

        state.PauseTiming();
        const bool ok = matched.size() == kRows && written(c);
        c.rollback();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the import did not store the rows as planned");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void ImportBarcodes_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    struct Row {
        QString goodsNo, barCode, colorNo, sizeNo;
    };
    QVector<Row> rows;
    rows.reserve(kRows);
    for (int g = 1; g <= kGoods; ++g)
        for (int n = 0; n < kRowsPerGoods; ++n)
            rows.append({key(g), barcodeOf(g, n), key(colourOf(g, n) + 1), key(sizeOf(g, n) + 1)});
    for (auto _ : state) {
        c.begin();
        QSqlQuery ins = c.prepare(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES(?,?,?,?,?)");
        qint64 barNo = 0;
        for (const Row& r : rows) {
            ins.bindValue(0, r.goodsNo);
            ins.bindValue(1, r.barCode);
            ins.bindValue(2, r.colorNo);
            ins.bindValue(3, r.sizeNo);
            ins.bindValue(4, ++barNo);
            c.execPrepared(ins);
        }
        state.PauseTiming();
        const bool ok = written(c);
        c.rollback();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the floor did not store the rows as planned");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

const bool kRegistered = [] {
    RegisterForEngines("ImportBarcodes", ImportBarcodes);
    RegisterForEngines("ImportBarcodes_Floor", ImportBarcodes_Floor);
    return true;
}();

} // namespace
