// Saving a document through the generic row insertion, and opening a large
// list into a dataset and its grid model, each beside its floor.

#include "bench/BenchSupport.h"

#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// With ten colour-size rows to a line, one save writes 300 + 3,000 = 3,300 rows, which is the
// count both save benchmarks report per iteration.
constexpr int kDocLines = 300;
constexpr int kColoursSizes = 10; // colour-size rows per line: 3,000 in all
// The fill and the row-count checks share this number. A table made earlier is kept as it is, so
// after a change here BenchOpen has to be dropped, or the checks fail.
constexpr int kOpenRows = 50000;

FieldDef field(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

// BenchDocLine stands for both tables: if it exists, nothing is created. A changed column
// definition therefore takes effect only after both tables have been dropped.
void ensureDocTables(Connection& c) {
    if (c.hasTable("BenchDocLine")) return;
    c.exec("CREATE TABLE BenchDocLine (DocNo VARCHAR(20) NOT NULL, SerialNo INTEGER NOT NULL, "
           "GoodsNo VARCHAR(20), Qty NUMERIC(18,4), Price NUMERIC(18,4), Amount NUMERIC(18,4), "
           "Memo VARCHAR(200), PRIMARY KEY (DocNo, SerialNo))");
    c.exec("CREATE TABLE BenchDocCS (DocNo VARCHAR(20) NOT NULL, SerialNo INTEGER NOT NULL, "
           "ColorNo VARCHAR(10) NOT NULL, SizeNo VARCHAR(10) NOT NULL, Qty NUMERIC(18,4), "
           "PRIMARY KEY (DocNo, SerialNo, ColorNo, SizeNo))");
    // Column lists cached before the tables were made would no longer match the database.
    c.clearColumnCache();
}

// The document's detail and colour-size rows as the document window holds them.
struct Document {
    DataSet lines;
    DataSet sizes;
    Document() {
        // The order fixes the indexes used by setValue below and by the field lists in
        // SaveRows_Floor. GoodsName, index 3, has no column in BenchDocLine, so the dataset holds
        // one field more than the table can store.
        lines.createFields({field("DocNo", FieldType::Text, 20), field("SerialNo", FieldType::Integer),
                            field("GoodsNo", FieldType::Text, 20), field("GoodsName", FieldType::Text),
                            field("Qty", FieldType::Decimal), field("Price", FieldType::Decimal),
                            field("Amount", FieldType::Decimal), field("Memo", FieldType::Text, 200)});
        sizes.createFields({field("DocNo", FieldType::Text, 20), field("SerialNo", FieldType::Integer),
                            field("ColorNo", FieldType::Text, 10), field("SizeNo", FieldType::Text, 10),
                            field("Qty", FieldType::Decimal)});
        // Paired with the enableControls calls after the loop; the 3,300 appended rows fall
        // between them.
        lines.disableControls();
        sizes.disableControls();
        for (int i = 1; i <= kDocLines; ++i) {
            // i = 1 gives 101.50 and i = 299 gives 399.50, while i = 300 wraps round to 100.50.
            // The amount is ten times the price, so 1015.00 on the first line.
            const Decimal price = Decimal::fromString(QString("%1.50").arg(100 + i % 300));
            lines.append();
            lines.setValue(0, "XS20240501-0001");
            lines.setValue(1, i);
            // Padded with zeros to six digits: i = 7 gives G000007.
            lines.setValue(2, QString("G%1").arg(i, 6, 10, QChar('0')));
            lines.setValue(3, QStringLiteral("衬衫 O'Brien"));
            lines.setValue(4, QVariant::fromValue(Decimal(kColoursSizes)));
            lines.setValue(5, QVariant::fromValue(price));
            lines.setValue(6, QVariant::fromValue(price * Decimal(kColoursSizes)));
            lines.setValue(7, i % 3 ? QVariant() : QVariant(QStringLiteral("备注 it's")));
            lines.post();
            // k / 5 gives the colour and k % 5 the size, so k = 7 is C1 and S2. The ten pairs
            // differ, as the primary key demands, and their quantities of 1 add up to the line's
            // 10.
            for (int k = 0; k < kColoursSizes; ++k) {
                sizes.append();
                sizes.setValue(0, "XS20240501-0001");
                sizes.setValue(1, i);
                sizes.setValue(2, QString("C%1").arg(k / 5));
                sizes.setValue(3, QString("S%1").arg(k % 5));
                sizes.setValue(4, 1);
                sizes.post();
            }
        }
        lines.enableControls();
        sizes.enableControls();
    }
};

// The document has the same number in every iteration, so rows left from the previous save would
// collide with the primary keys.
void clearDoc(Connection& c) {
    c.exec("DELETE FROM BenchDocCS");
    c.exec("DELETE FROM BenchDocLine");
}

void SaveRows(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureDocTables(c);
    Document doc;
    for (auto _ : state) {
        state.PauseTiming();
        clearDoc(c);
        c.clearColumnCache(); // the column look-up is part of every save
        state.ResumeTiming();
        // Opened after the timer resumes, so that beginning and committing the transaction count
        // towards the save, as they do in the floor.
        TransactionGuard tx(c);
        InsertDataSetRows(c, doc.lines, "BenchDocLine");
        InsertDataSetRows(c, doc.sizes, "BenchDocCS");
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kDocLines * (1 + kColoursSizes));
}

// The same rows written by two statements prepared in advance, values already bindable.
void SaveRows_Floor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureDocTables(c);
    Document doc;
    // Reads the chosen fields of every row and converts them for this connection before the loop,
    // which keeps dataset access and conversion out of the floor's time.
    auto bindable = [&c](const DataSet& ds, const QVector<int>& fields) {
        QVector<QVariantList> rows;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QVariantList row;
            for (int f : fields)
                row << BindableValue(c, ds.valueAt(r, f));
            rows << row;
        }
        return rows;
    };
    // Index 3, GoodsName, is left out. The remaining seven follow the column order of the INSERT
    // below, because values are bound by position.
    const QVector<QVariantList> lineRows = bindable(doc.lines, {0, 1, 2, 4, 5, 6, 7});
    const QVector<QVariantList> sizeRows = bindable(doc.sizes, {0, 1, 2, 3, 4});
    QSqlQuery insLine = c.prepare("INSERT INTO BenchDocLine(DocNo,SerialNo,GoodsNo,Qty,Price,Amount,Memo) "
                                  "VALUES(?,?,?,?,?,?,?)");
    QSqlQuery insSize =
        c.prepare("INSERT INTO BenchDocCS(DocNo,SerialNo,ColorNo,SizeNo,Qty) VALUES(?,?,?,?,?)");
    for (auto _ : state) {
        state.PauseTiming();
        clearDoc(c);
        state.ResumeTiming();
        TransactionGuard tx(c);
        // Each row rebinds every placeholder, so no value of the row before it can remain, even
        // where the new one is null.
        for (const QVariantList& row : lineRows) {
            for (int i = 0; i < row.size(); ++i)
                insLine.bindValue(i, row[i]);
            c.execPrepared(insLine);
        }
        for (const QVariantList& row : sizeRows) {
            for (int i = 0; i < row.size(); ++i)
                insSize.bindValue(i, row[i]);
            c.execPrepared(insSize);
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kDocLines * (1 + kColoursSizes));
}

// Shared by the benchmark and its floor, so both read the same twelve columns in table order.
const char* kOpenSql = "SELECT * FROM BenchOpen";

void ensureOpenTable(Connection& c) {
    if (c.hasTable("BenchOpen")) return;
    c.exec("CREATE TABLE BenchOpen (Id INTEGER NOT NULL PRIMARY KEY, GoodsCode VARCHAR(20), "
           "GoodsName VARCHAR(60), ColorNo VARCHAR(10), SizeNo VARCHAR(10), Qty INTEGER, "
           "Price NUMERIC(18,2), Amount NUMERIC(18,4), Discount NUMERIC(9,4), BillDate TIMESTAMP, "
           "Memo VARCHAR(200), StopFlag SMALLINT)");
    // There is no column list, so the twelve values must stay in the order of the CREATE TABLE
    // above.
    QSqlQuery ins = c.prepare("INSERT INTO BenchOpen VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    TransactionGuard tx(c);
    const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < kOpenRows; ++i) {
        // i = 1234 gives G001234, style 257, C10, S4, quantity 34, price 284.34, amount 1234.1234,
        // the time 2024-01-09 22:40:00, a null memo and StopFlag 0.
        const QVariantList row = {i,
                                  QString("G%1").arg(i, 6, 10, QChar('0')),
                                  QString("款式 %1 Style").arg(i % 977),
                                  QString("C%1").arg(i % 12),
                                  QString("S%1").arg(i % 6),
                                  i % 40,
                                  QString("%1.%2").arg(50 + i % 500).arg(i % 100),
                                  QString("%1.1234").arg(i % 10000),
                                  "0.8500",
                                  base.addSecs(qint64(i) * 600).toString("yyyy-MM-dd HH:mm:ss"),
                                  i % 4 ? QVariant() : QVariant(QStringLiteral("备注 memo")),
                                  i % 9 == 0 ? 1 : 0};
        for (int k = 0; k < row.size(); ++k)
            ins.bindValue(k, row[k]);
        c.execPrepared(ins);
    }
    tx.commit();
    // Tells the driver that the statement is done with, so that it can release what it holds for
    // it.
    ins.finish();
    c.clearColumnCache();
}

void OpenDataset(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureOpenTable(c);
    {
        // One untimed opening first, so neither side pays the process's first touch of the memory.
        DataSet warm;
        warm.open(c, kOpenSql);
    }
    for (auto _ : state) {
        // The model is attached before the dataset opens, so the opening includes whatever the
        // model does to take in the rows. Declared second, it is destroyed before the dataset it
        // points to. Both are destroyed within the timed iteration.
        DataSet ds;
        DataSetModel model(&ds);
        ds.open(c, kOpenSql);
        if (model.rowCount() != kOpenRows) state.SkipWithError("wrong row count");
        // Column 7 is Amount. Reading it in the last row takes one cell through the model, and
        // DoNotOptimize keeps the compiler from dropping the read.
        benchmark::DoNotOptimize(model.data(model.index(kOpenRows - 1, 7)));
    }
    state.SetItemsProcessed(state.iterations() * kOpenRows);
}

void OpenDataset_Floor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureOpenTable(c);
    {
        DataSet warm;
        warm.open(c, kOpenSql);
    }
    for (auto _ : state) {
        QSqlQuery q = c.query(kOpenSql);
        const int n = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                // Every cell is fetched as a QVariant and then discarded, so the floor is the cost
                // of reading without that of storing.
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
        if (rows != kOpenRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kOpenRows);
}

// The initialiser of this constant does the registering as the program starts; nothing has to call
// it.
const bool registered = [] {
    RegisterForEngines("SaveRows", SaveRows);
    RegisterForEngines("SaveRows_Floor", SaveRows_Floor);
    RegisterForEngines("OpenDataset", OpenDataset);
    RegisterForEngines("OpenDataset_Floor", OpenDataset_Floor);
    return true;
}();
} // namespace
