// Opening a 50,000-row dictionary list as a list window does it: the
// statement from XTSqlData, the columns from XTSqlField, the rows into the
// data grid with its footer sums, painted once; beside opening the same rows
// into the dataset alone. The grid may only add work proportional to what it
// shows plus one pass over the rows for the sums.

#include "bench/BenchSupport.h"

#include "core/Rights.h"
#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>

namespace {
// Measures what a grid adds to loading a dataset. ensureTable and ensureDictionary first put the
// rows and their column descriptions into the engine's database, doing nothing where these exist.
// openIntoGrid then builds dataset and grid from scratch on every call, while the floor opens just
// a dataset with the same rows in the same order. Both timings include destroying what was built,
// and both check the row count, so a short load is reported as an error.
constexpr int kRows = 50000;
// Has to match the statement stored by ensureDictionary except for its condition; otherwise the
// two benchmarks load different rows.
const char* kSql = "SELECT * FROM BenchGridList ORDER BY Id";

void ensureTable(Connection& c) {
    // An existing table is taken as it is. After a change to kRows or to the generated values, a
    // database that keeps the table has to lose it first.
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
    // Without a column list the twelve values must follow the column order of the CREATE TABLE
    // above.
    QSqlQuery ins = c.prepare("INSERT INTO BenchGridList VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    TransactionGuard tx(c);
    const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRows; ++i) {
        const int qty = i % 40;
        // Padded to two digits, so i = 5 gives 55.05. With quantity 5 the amount is 275.25,
        // computed in Decimal and bound as text, so no binary rounding gets in.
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
    // The table is new, so column information remembered from before it existed must not be used.
    c.clearColumnCache();
}

// The list's dictionary entry: its statement with the "%s" a list fills
// with its condition, and its columns with the operator's captions.
const char* kDataNo = "BenchGridList";
void ensureDictionary(Connection& c) {
    // Tables and entry are tested separately: a database that already has the dictionary tables
    // just gains this one entry.
    if (!c.hasTable("XTSqlData")) {
        c.exec("CREATE TABLE XTSqlData (DataNo VARCHAR(60) NOT NULL PRIMARY KEY, Name VARCHAR(100), "
               "DataType VARCHAR(20), DataSql TEXT, ClientUseFlag SMALLINT DEFAULT 0)");
        c.exec("CREATE TABLE XTSqlField (DataNo VARCHAR(60) NOT NULL, SerialNo INTEGER NOT NULL, "
               "SqFieldName VARCHAR(60) NOT NULL, SqCFieldName VARCHAR(100), FieldWidth INTEGER DEFAULT 80, "
               "ReadFlag SMALLINT DEFAULT 1, VisibleFlag SMALLINT DEFAULT 1, FixFlag SMALLINT DEFAULT 0, "
               "KeyFlag SMALLINT DEFAULT 0, CClientName VARCHAR(100), ClientWidth INTEGER, "
               "ClientVisibleFlag SMALLINT, PRIMARY KEY (DataNo, SerialNo))");
        c.clearColumnCache();
    }
    if (c.exists("SELECT 1 FROM XTSqlData WHERE DataNo=?", {QString::fromLatin1(kDataNo)})) return;
    // The test above looks at XTSqlData alone. One transaction keeps the statement and its twelve
    // columns together, as an entry stored without its columns would pass that test on the next
    // run.
    TransactionGuard tx(c);
    c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES(?,?,?,?,1)",
           {QString::fromLatin1(kDataNo), QStringLiteral("商品明细"), QStringLiteral("基本资料"),
            QStringLiteral("SELECT * FROM BenchGridList WHERE %s ORDER BY Id")});
    struct Col {
        const char* field;
        const char* caption;
        int width;
    };
    // List order becomes SerialNo, and the first column, Id, is the one marked with KeyFlag.
    // GoodsName has to stay third, because openIntoGrid reads the footer of column 2.
    const Col cols[] = {{"Id", "序号", 50},          {"GoodsNo", "货号", 80},    {"GoodsName", "品名", 140},
                        {"TypeName", "类别", 60},    {"ColorName", "颜色", 60},  {"SizeName", "尺码", 50},
                        {"Qty", "数量", 60},         {"Price", "金额|单价", 80}, {"Amount", "金额|金额", 100},
                        {"CostPrice", "成本价", 80}, {"BillDate", "日期", 90},   {"Memo", "备注", 160}};
    int serial = 0;
    for (const Col& col : cols) {
        ++serial;
        c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
               "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
               "VALUES(?,?,?,?,?,1,1,0,?,?,?,1)",
               {QString::fromLatin1(kDataNo), serial, QString::fromLatin1(col.field),
                QString::fromUtf8(col.caption), col.width, serial == 1 ? 1 : 0,
                QString::fromUtf8(col.caption), col.width});
    }
    tx.commit();
}

// What the list window adds to the dictionary's columns: its sums and formats.
void setListFooters(DataGrid& grid) {
    // Columns are looked up by field name, so they must exist already; openIntoGrid therefore
    // calls this after InitDictionaryGrid.
    auto col = [&](const char* field) { return grid.columnOfField(QString::fromLatin1(field)); };
    grid.setFooter(col("GoodsNo"), FooterKind::Text, QStringLiteral("合计"));
    // This count is what openIntoGrid compares with kRows.
    grid.setFooter(col("GoodsName"), FooterKind::Count);
    grid.setFooter(col("Qty"), FooterKind::Sum);
    grid.setFooter(col("Amount"), FooterKind::Sum);
    grid.setFooter(col("CostPrice"), FooterKind::Sum);
    grid.setColumnDisplayFormat(col("Price"), QStringLiteral("0.00"));
    grid.setColumnDisplayFormat(col("Amount"), QStringLiteral("#,##0.00"));
    grid.setColumnDisplayFormat(col("CostPrice"), QStringLiteral("0.###"));
    grid.setColumnDisplayFormat(col("BillDate"), QStringLiteral("yyyy-MM-dd"));
}

// One opening as a list window does it: the grid set up, the dataset opened
// into it, laid out and painted once.
void openIntoGrid(Connection& c, benchmark::State* state) {
    // Declared before the grid so that it is destroyed after it; the grid is given a pointer to
    // this dataset.
    DataSet ds;
    DataGrid grid;
    // Set before show, so the widget is laid out as a visible one without appearing on the screen.
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    const QString sql = OpenModuleSQL(c, QString::fromLatin1(kDataNo));
    // The grid call stands on the left of && because it must run during the warm-up too, when
    // state is null and errors go unreported.
    if (!InitDictionaryGrid(c, grid, QString::fromLatin1(kDataNo)) && state)
        state->SkipWithError("no columns");
    setListFooters(grid);
    grid.setFrozenColumns(2);
    // Attached before the open, so the rows arrive in a connected grid and its work on them is
    // part of the timing.
    grid.setDataSet(&ds);
    ds.open(c, sql, Condition::all());
    // A fixed size keeps the number of visible rows, and so the painting work, the same in each
    // pass.
    grid.resize(1280, 720);
    grid.show();
    // Delivers the pending layout events before the grid is drawn into the image.
    QApplication::processEvents();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image);
    // The footer must read 50000, which shows that the grid's own pass over the rows took place
    // and not just the load.
    if (state && (ds.rowCount() != kRows || grid.footerText(2) != QString::number(kRows)))
        state->SkipWithError("wrong rows or footer");
    benchmark::DoNotOptimize(image.constBits());
}

void OpenGrid(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureTable(c);
    ensureDictionary(c);
    openIntoGrid(c, nullptr); // fonts, styles and memory touched once, untimed
    for (auto _ : state)
        openIntoGrid(c, &state);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void OpenGrid_Floor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureTable(c);
    {
        // An untimed first read, matching the warm-up in OpenGrid; the block frees these rows
        // before timing starts.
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

// Registers both benchmarks for the engines before main runs; the value itself is not used.
const bool registered = [] {
    RegisterForEngines("OpenGrid", OpenGrid);
    RegisterForEngines("OpenGrid_Floor", OpenGrid_Floor);
    return true;
}();
} // namespace
