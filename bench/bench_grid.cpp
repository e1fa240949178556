// Opening a 50,000-row list into the data grid with its footer sums and
// painting it once, beside opening the same rows into the dataset alone.
// The grid may only add work proportional to what it shows plus one pass over
// the rows for the sums.

#include "bench/BenchSupport.h"

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>

namespace {
constexpr int kRows = 50000;
const char* kSql = "SELECT * FROM BenchGridList ORDER BY Id";

void ensureTable(Connection& c) {
    if (c.hasTable("BenchGridList")) return;
    c.exec("CREATE TABLE BenchGridList (Id INTEGER NOT NULL PRIMARY KEY, GoodsNo VARCHAR(20), "
           "GoodsName VARCHAR(60), TypeName VARCHAR(20), ColorName VARCHAR(10), SizeName VARCHAR(10), "
           "Qty INTEGER, Price NUMERIC(18,2), Amount NUMERIC(18,2), CostPrice NUMERIC(18,4), "
           "BillDate TIMESTAMP, Memo VARCHAR(100))");
    static const char* names[] = {"男士纯棉衬衫", "女士修身牛仔裤", "儿童羽绒服",
                                  "真丝领带",     "羊毛围巾",       "运动休闲裤"};
    static const char* types[] = {"上装", "下装", "外套", "配饰"};
    static const char* colours[] = {"藏青", "米白", "大红", "墨绿", "浅灰"};
    static const char* sizes[] = {"S", "M", "L", "XL", "XXL"};
    QSqlQuery ins = c.prepare("INSERT INTO BenchGridList VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    TransactionGuard tx(c);
    const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRows; ++i) {
        const int qty = i % 40;
        const QString price = QString("%1.%2").arg(50 + i % 500).arg(i % 100, 2, 10, QChar('0'));
        const QVariantList row = {i,
                                  QString("G%1").arg(i, 6, 10, QChar('0')),
                                  QString::fromUtf8(names[i % 6]) + QString::number(i % 977),
                                  QString::fromUtf8(types[i % 4]),
                                  QString::fromUtf8(colours[i % 5]),
                                  QString::fromUtf8(sizes[i % 5]),
                                  qty,
                                  price,
                                  (Decimal::fromString(price) * Decimal(qty)).toString(2),
                                  QString("%1.1234").arg(20 + i % 300),
                                  base.addSecs(qint64(i) * 600).toString("yyyy-MM-dd HH:mm:ss"),
                                  i % 4 ? QVariant() : QVariant(QStringLiteral("春季新款 备注"))};
        for (int k = 0; k < row.size(); ++k)
            ins.bindValue(k, row[k]);
        c.execPrepared(ins);
    }
    tx.commit();
    ins.finish();
    c.clearColumnCache();
}

QVector<GridColumn> listColumns() {
    auto col = [](const char* field, const char* caption, int width, FooterKind footer = FooterKind::None,
                  const char* format = "") {
        GridColumn c = GridColumn::forField(field, QString::fromUtf8(caption), width);
        c.footer = footer;
        c.displayFormat = QString::fromUtf8(format);
        return c;
    };
    QVector<GridColumn> cols = {col("Id", "序号", 50),
                                col("GoodsNo", "货号", 80, FooterKind::Text),
                                col("GoodsName", "品名", 140, FooterKind::Count),
                                col("TypeName", "类别", 60),
                                col("ColorName", "颜色", 60),
                                col("SizeName", "尺码", 50),
                                col("Qty", "数量", 60, FooterKind::Sum),
                                col("Price", "金额|单价", 80, FooterKind::None, "0.00"),
                                col("Amount", "金额|金额", 100, FooterKind::Sum, "#,##0.00"),
                                col("CostPrice", "成本价", 80, FooterKind::Sum, "0.###"),
                                col("BillDate", "日期", 90, FooterKind::None, "yyyy-MM-dd"),
                                col("Memo", "备注", 160)};
    cols[1].footerText = QString::fromUtf8("合计");
    return cols;
}

// One opening as a list window does it: the grid set up, the dataset opened
// into it, laid out and painted once.
void openIntoGrid(Connection& c, benchmark::State* state) {
    DataSet ds;
    DataGrid grid;
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.setColumns(listColumns());
    grid.setFrozenColumns(2);
    grid.setDataSet(&ds);
    ds.open(c, kSql);
    grid.resize(1280, 720);
    grid.show();
    QApplication::processEvents();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image);
    if (state && (ds.rowCount() != kRows || grid.footerText(2) != QString::number(kRows)))
        state->SkipWithError("wrong rows or footer");
    benchmark::DoNotOptimize(image.constBits());
}

void OpenGrid(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureTable(c);
    openIntoGrid(c, nullptr); // fonts, styles and memory touched once, untimed
    for (auto _ : state)
        openIntoGrid(c, &state);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void OpenGrid_Floor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureTable(c);
    {
        DataSet warm;
        warm.open(c, kSql);
    }
    for (auto _ : state) {
        DataSet ds;
        ds.open(c, kSql);
        if (ds.rowCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

const bool registered = [] {
    RegisterForEngines("OpenGrid", OpenGrid);
    RegisterForEngines("OpenGrid_Floor", OpenGrid_Floor);
    return true;
}();
} // namespace
