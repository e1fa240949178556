// A stock count read into a new bill by barcode, on a real account.
//
// BarcodeEntry: a count file of 20,000 lines (10,000 colour-size barcodes of
// 2,000 goods, each counted twice) read from disk into empty line and
// colour-size datasets through BarcodeEntry::ImportCheckFile, against 200,000
// JBClothBarcode rows of 20,000 goods: 2,000 lines and 10,000 colour-size rows,
// every quantity 2.
// BarcodeEntry_Floor: the same 20,000 barcode lookups by one prepared
// statement, each row read in full.

#include "bench/BenchSupport.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <map>

namespace {
// Both benchmarks look up the same list from countedBarcodes on the same filled account, one by
// way of a file on disk and the import, the other by binding each code itself. accountOn creates
// and fills an account the first time an engine asks for it and leaves the main connection open on
// it. The import gets new datasets in each iteration, so it starts from an empty bill, and its row
// counts are checked before the result is accepted.
constexpr int kGoods = 20000;
constexpr int kBarcodesPerGoods = 10;
constexpr int kCountedGoods = 2000;
constexpr int kCountedPerGoods = 5; // 10,000 barcodes

// The statement a scan runs.
const char* kLookupSql =
    "SELECT a.GoodsNo AS BarGoodsNo, a.ColorNo AS BarColorNo, a.SizeNo AS BarSizeNo, b.* "
    "FROM JBClothBarcode a LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
    "WHERE a.BarCode=? AND COALESCE(b.StopFlag,0)=0";

// Goods 7 becomes 0001000007; the fixed width keeps the numbers in order as text.
QString goodsNo(int g) {
    return QStringLiteral("0001%1").arg(g, 6, 10, QChar('0'));
}
// Goods 7 with k = 3 becomes 6900000703. Both parts have a fixed width, so two different pairs
// cannot give the same barcode.
QString barcode(int g, int k) {
    return QStringLiteral("69%1%2").arg(g, 6, 10, QChar('0')).arg(k, 2, 10, QChar('0'));
}

// Inserts rows many at a time: one statement of `perStatement` rows, prepared once.
void insertMany(Connection& c, const QString& head, int columns, const std::vector<QVariantList>& rows) {
    // Seven columns make 1,400 placeholders in one statement; a larger batch or more columns must
    // stay within the database's limit on bound parameters.
    constexpr int perStatement = 200;
    QString one = QStringLiteral("(") + QStringLiteral("?,").repeated(columns);
    // Drops the comma after the last placeholder, so that the group can be closed.
    one.chop(1);
    one += QStringLiteral(")");
    QStringList all;
    for (int i = 0; i < perStatement; ++i)
        all << one;
    // The groups are appended directly to head, so head has to end with VALUES.
    QSqlQuery q = c.prepare(head + all.join(','));
    size_t i = 0;
    // Sends full batches only and leaves i at the first row not yet sent. The 20,000 goods make
    // 100 batches and the 200,000 barcodes 1,000, with no remainder.
    for (; i + perStatement <= rows.size(); i += perStatement) {
        // The position runs on across the rows of a batch, so each row must hold exactly `columns`
        // values or the ones after it would shift.
        int p = 0;
        for (size_t r = i; r < i + perStatement; ++r)
            for (const QVariant& v : rows[r])
                q.bindValue(p++, v);
        c.execPrepared(q);
    }
    q.finish();
    // Rows short of a full batch go one by one, through a statement with a single group.
    for (; i < rows.size(); ++i)
        c.exec(head + one, rows[i]);
}

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    static const char* names[] = {"男士纯棉衬衫", "女士修身牛仔裤", "儿童羽绒服", "真丝连衣裙", "羊毛大衣"};
    std::vector<QVariantList> goods;
    goods.reserve(kGoods);
    for (int g = 0; g < kGoods; ++g)
        goods.push_back({goodsNo(g), QStringLiteral("G%1").arg(g, 6, 10, QChar('0')),
                         QString::fromUtf8(names[g % 5]) + QString::number(g % 997), QStringLiteral("件"), 3,
                         QStringLiteral("%1.00").arg(99 + g % 500), 0});
    // The 7 must equal both the columns named here and the values in each row. The last value,
    // StopFlag 0, lets the goods pass the filter of the lookup statement.
    insertMany(c,
               "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, SRefPrice, StopFlag) "
               "VALUES ",
               7, goods);
    std::vector<QVariantList> barcodes;
    barcodes.reserve(kGoods * kBarcodesPerGoods);
    // Ten barcodes cover two colours in five sizes: k = 7 gives colour C1 (7 / 5) and size S2 (7 %
    // 5).
    for (int g = 0; g < kGoods; ++g)
        for (int k = 0; k < kBarcodesPerGoods; ++k)
            barcodes.push_back({goodsNo(g), barcode(g, k), QStringLiteral("C%1").arg(k / 5),
                                QStringLiteral("S%1").arg(k % 5)});
    insertMany(c, "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ", 4, barcodes);
    tx.commit();
    // Gives the planner statistics on the rows just loaded; it runs after the commit, when they
    // are in place.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& accountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchbarcode"));
    Connection& c = MainConnection();
    // The map lives as long as the process, so the costly fill happens once per engine however
    // often the benchmarks are called.
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
    }
    // Both engines share the one main connection, so after a run on the other engine it has to be
    // opened again on this account.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    intBarFirstLen = intBarLastLen = 0;
    return c;
}

// The counted barcodes: 5 of each of 2,000 goods spread over the table, in a
// scattered order, then all of them once more.
QStringList countedBarcodes() {
    QStringList once;
    for (int i = 0; i < kCountedGoods * kCountedPerGoods; ++i) {
        // 7919 has no factor in common with 20,000, so the 2,000 values of i % kCountedGoods reach
        // 2,000 different goods: 0, 7919, 15838, then 3757 after wrapping.
        const int g = int((qint64(i % kCountedGoods) * 7919) % kGoods);
        // The five passes over the goods pick k = 0, 3, 4, 7 and 8. They are all different, so the
        // 10,000 barcodes hold no duplicate before the list is doubled.
        once << barcode(g, (i / kCountedGoods) * 2 % kBarcodesPerGoods + (i / kCountedGoods) % 2);
    }
    // The second count follows in the same order, so a barcode comes back 10,000 lines after its
    // first appearance.
    return once + once;
}

// The count file on disk, written once.
const QString& countFile() {
    // Static, because destroying the QTemporaryDir removes the folder and the file with it, while
    // later runs still read the path.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("count.txt");
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly)) qFatal("bench: cannot write the count file");
        for (const QString& b : countedBarcodes())
            f.write((b + QStringLiteral(",1\r\n")).toLatin1());
        // Returning destroys f, which flushes and closes the file before the import opens it.
        return p;
    }();
    return path;
}

void BarcodeEntry_Import(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    const QString& path = countFile();
    for (auto _ : state) {
        // Made inside the loop because an import adds to the datasets; rows kept from an earlier
        // iteration would spoil the counts checked below.
        DataSet master, lines, csRows;
        FieldDef order, serial, goods, code, name, options, quantity, colour, size;
        order.name = "OrderNo";
        serial.name = "SerialNo";
        serial.type = FieldType::Integer;
        goods.name = "GoodsNo";
        code.name = "GoodsCode";
        name.name = "GoodsName";
        options.name = "CSOptions";
        options.type = FieldType::Integer;
        quantity.name = "Quantity";
        quantity.type = FieldType::Decimal;
        quantity.scale = 4;
        colour.name = "ColorNo";
        size.name = "SizeNo";
        master.createFields({order});
        master.append();
        master.setValue("OrderNo", "PD0001");
        master.post();
        lines.createFields({order, serial, goods, code, name, options, quantity});
        csRows.createFields({order, serial, goods, colour, size, quantity});
        BarcodeEntry entry(c, master, lines, csRows, QStringLiteral("frmCKJHOrder"));
        if (!entry.ImportCheckFile(path)) {
            state.SkipWithError("the count file was not imported");
            return;
        }
        lines.post();
        // The doubled count must merge into existing rows: 20,000 file lines have to end as
        // exactly 10,000 colour-size rows. The goods lines are only checked for a minimum of
        // 2,000.
        if (csRows.rowCount() != kCountedGoods * kCountedPerGoods || lines.rowCount() < kCountedGoods) {
            state.SkipWithError("the bill does not hold the counted rows");
            return;
        }
        benchmark::DoNotOptimize(lines.rowCount());
    }
    // 2 x 2,000 x 5 makes 20,000 items per iteration, the same number the floor reports through
    // codes.size(), so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 2 * kCountedGoods * kCountedPerGoods);
}

void BarcodeEntry_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    const QStringList codes = countedBarcodes();
    QSqlQuery q = c.prepare(QString::fromLatin1(kLookupSql));
    // Has to be set before the statement is executed; the result is then read once forward, with
    // no need to keep rows for going back.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    std::vector<QVariant> row;
    for (auto _ : state) {
        for (const QString& code : codes) {
            q.bindValue(0, code);
            c.execPrepared(q);
            // One fetch is enough, because the fill gives each barcode to a single goods, colour
            // and size.
            if (!q.next()) {
                state.SkipWithError("a counted barcode was not found");
                return;
            }
            const int n = q.record().count();
            // The vector keeps its capacity from one lookup to the next, so it does not allocate
            // again for rows of the same width.
            row.resize(n);
            for (int i = 0; i < n; ++i)
                row[i] = q.value(i);
            benchmark::DoNotOptimize(row.data());
        }
    }
    q.finish();
    state.SetItemsProcessed(state.iterations() * codes.size());
}

const bool registered = [] {
    RegisterForEngines("BarcodeEntry", BarcodeEntry_Import);
    RegisterForEngines("BarcodeEntry_Floor", BarcodeEntry_Floor);
    return true;
}();
} // namespace
