// Posting a large stock transfer, and importing a large opening-stock file.
//
// TransferPosting: a transfer of 2,000 lines with 10 colour-size rows each
// from store S01 to S02 of FillBenchChainStock's stock (10 stores, 10,000
// goods: 1,000,000 CKCurrStoreCS rows), both holding the goods.
//  - approval: PostStockBillApproval, both legs (out of S01, into S02) and
//    the approval stamp;
//  - red reversal: DocumentEngine::redBill() on an approved transfer of that
//    size: the red copy made and stored, both legs posted back, HasRed.
// TransferPosting_Floor: the same end state in one transaction: (red case)
// the copy's master, lines and colour-size rows by one prepared INSERT per
// table; then per leg and stock table one INSERT of the missing rows and one
// UPDATE adding the summed quantities; the stamp or HasRed.
//
// ImportOpeningStock: "导入期初" of the opening-stock window on a new document:
// a 10,000-line file whose barcodes are half unknown (5,000 goods and
// barcodes made, one transaction each) read into the document's lines.
// ImportOpeningStock_Floor: reading and splitting the file and inserting the
// same JBGoods and JBClothBarcode rows by prepared statements, a transaction
// per goods item.
//
// Every iteration leaves the account as it found it (rolled back, or the
// imported goods deleted untimed); the account is made and filled once per
// process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/warehouse/OpeningStockImport.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/PostingStockBill.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <set>

namespace {

// ---- the transfer -----------------------------------------------------------------------------

constexpr int kGoods = 10000;
constexpr int kStores = 10;
// Line i takes goods number i * 5 less an offset, so kLines * 5 must not exceed kGoods: 2000 * 5 =
// 10000 just fits.
constexpr int kLines = 2000;
const char* kTransfer = "DB00000001"; // saved: approved by the approval case
const char* kApproved = "DB00000002"; // approved: reversed by the red case
// The number redBill() is expected to give the red copy. It follows from the counter set in
// fillTransfers, and TransferPosting compares the two.
const char* kRed = "DB00000003";

// These settings are process-wide, so a benchmark calls this before it uses the document code. The
// reset comes first because it would otherwise undo the values set after it. The handler answers
// messages in place of an operator: 6 to a question, 7 to anything else.
void useGlobals() {
    ResetGlobals();
    strCurUserName = QStringLiteral("李四");
    intBillNoType = 1;
    intOrderNoLength = 8;
    blnMinusStorage = false;
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
}

// A transfer of 10 pieces of goods number i * 5 - offset on line i, one of each variant.
void insertTransfer(Connection& c, const QString& no, int offset) {
    // The totals agree with the lines below: 10 pieces at 10 make 100 a line, or 200,000 for the
    // transfer, and at the cost of 5 they make 50 a line, or 100,000.
    c.exec(
        "INSERT INTO CKMove(OrderNo, OrderDate, Operator, OutStoreNo, InStoreNo, Amount, CKAmount, "
        "CheckFlag, RedFlag, HasRed) VALUES(?, '2026-12-10 00:00:00', '张三', 'S01', 'S02', ?, ?, 0, 0, 0)",
        {no, kLines * 100, kLines * 50});
    c.exec(BenchNumbers(kLines) +
           QStringLiteral("INSERT INTO CKMoveDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, "
                          "Amount, CKPrice, CKAmount, UnitRate, UnitQuantity) SELECT '%1', i, "
                          "'G' || substr(CAST(1000000+i*5-%2 AS VARCHAR(10)), 2, 6), 3, 10, 10, 100, 5, 50, "
                          "1, 10 FROM n")
               .arg(no)
               .arg(offset));
    // One piece of each of the 10 variants adds up to the line's quantity of 10. The lines must be
    // there first, as this reads them back.
    c.exec("INSERT INTO CKMoveDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
           "SELECT d.OrderNo, d.SerialNo, v.ColorNo, v.SizeNo, 1 FROM CKMoveDetail d CROSS JOIN "
           "BenchVariant v WHERE d.OrderNo = ?",
           {no});
}

// Stock comes first, then both transfers, and then one of them is approved, so the account starts
// with the goods of kApproved already moved from S01 to S02 and those of kTransfer not.
void fillTransfers(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, kStores, kGoods);
    insertTransfer(c, kTransfer, 0);
    insertTransfer(c, kApproved, 2);
    PostStockBillApproval(c, QStringLiteral("CKMove"), kApproved, QStringLiteral("李四"), false);
    // Two numbers were used by hand above, so the counter is moved to 2 and the next document made
    // by the engine is DB00000003.
    c.exec("UPDATE JBBill SET OrderNo=2, BillDate=NULL WHERE BillName='CKMove'");
    tx.commit();
    // The plan is 10,000 * 10 * 10 = 1,000,000 colour-size stock rows and 2 * 2,000 * 10 = 40,000
    // transfer rows. Anything else ends the process, since timings on other data could not be
    // compared.
    if (c.scalar("SELECT COUNT(*) FROM CKCurrStoreCS").toInt() != kGoods * kStores * 10 ||
        c.scalar("SELECT COUNT(*) FROM CKMoveDetailCS").toInt() != 2 * kLines * 10 ||
        c.scalar("SELECT CheckFlag FROM CKMove WHERE OrderNo=?", {kApproved}).toInt() != 1)
        qFatal("bench: the transfer account is not as planned");
    // PostgreSQL's planner gets fresh statistics after the bulk load, so its plans fit the real
    // table sizes.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& transferAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchmove"), fillTransfers);
}

// Runs the queries in order and compares exact decimals, stopping at the first difference. The
// warning names the query and the value found, which the benchmark's own error text does not.
bool expect(Connection& c, const QList<QPair<QString, Decimal>>& expected) {
    for (const auto& [sql, value] : expected) {
        const Decimal got = Decimal::fromVariant(c.scalar(sql));
        if (got != value) {
            qWarning("bench: %s gives %s", qPrintable(sql), qPrintable(got.toString()));
            return false;
        }
    }
    return true;
}

// The approved transfer's goods (number i * 5 - 2) moved, the new one's (i * 5) not yet.
const Decimal kMoved(kLines * 10);
// A store starts with 100 pieces of each of 10,000 goods, 1,000,000 in all, and a transfer moves
// 2,000 * 10 = 20,000. With both transfers posted S01 holds 960,000 and S02 1,040,000. G010000 is
// on the last line of the new transfer, so one variant of it in S02 goes from 10 to 11. CostQty
// stays at 1000, 100 in each of 10 stores, because a move between stores does not change the
// total.
bool approved(Connection& c) {
    return expect(
        c,
        {{"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S01'", Decimal(kGoods * 100) - kMoved * 2},
         {"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S02'", Decimal(kGoods * 100) + kMoved * 2},
         {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S01'", Decimal(kGoods * 100) - kMoved * 2},
         {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S02'", Decimal(kGoods * 100) + kMoved * 2},
         {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G010000' AND StoreNo='S02' AND "
          "ColorNo='C4' AND SizeNo='Z1'",
          Decimal(11)},
         {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G000005'", Decimal(1000)},
         {"SELECT CheckFlag FROM CKMove WHERE OrderNo='DB00000001' AND CheckMan='李四'", Decimal(1)}});
}
// The red copy undoes the one approved transfer and kTransfer is still unposted, so both stores
// are back at 1,000,000. The copy itself must carry -20,000 pieces both in its lines and in its
// colour-size rows.
bool reversed(Connection& c) {
    return expect(c, {{"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S01'", Decimal(kGoods * 100)},
                      {"SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='S02'", Decimal(kGoods * 100)},
                      {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S01'", Decimal(kGoods * 100)},
                      {"SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S02'", Decimal(kGoods * 100)},
                      {"SELECT HasRed FROM CKMove WHERE OrderNo='DB00000002'", Decimal(1)},
                      {"SELECT COUNT(*) FROM CKMove WHERE OrderNo='DB00000003' AND RedFlag=1 AND CheckFlag=1",
                       Decimal(1)},
                      {"SELECT SUM(Quantity) FROM CKMoveDetail WHERE OrderNo='DB00000003'", -kMoved},
                      {"SELECT SUM(Quantity) FROM CKMoveDetailCS WHERE OrderNo='DB00000003'", -kMoved}});
}

void TransferPosting(benchmark::State& state, Engine engine, bool red) {
    Connection& c = transferAccount(engine);
    useGlobals();
    DocumentEngine e(c, StockMoveKind());
    for (auto _ : state) {
        state.PauseTiming();
        // This transaction surrounds the whole posting, so the rollback below returns the account
        // to its starting state for the next iteration. Opening the bill to be reversed is kept
        // out of the time.
        c.begin();
        if (red) e.openBill(kApproved);
        state.ResumeTiming();
        QString error;
        if (red)
            error = e.redBill();
        else
            PostStockBillApproval(c, QStringLiteral("CKMove"), kTransfer, strCurUserName, false);
        state.PauseTiming();
        // The result has to be checked before the rollback, which removes it. The rollback in turn
        // comes before the test of ok, so a failed run also leaves the account as it was.
        const bool ok = error.isEmpty() && (red ? e.strMTableIDValue == kRed && reversed(c) : approved(c));
        c.rollback();
        if (!ok) {
            state.SkipWithError(("the transfer is not posted as planned: " + error).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kLines);
}

// All statements are prepared once, ahead of the loop, so an iteration pays for binding and
// running them. The number no is the document whose lines the legs read: the red copy in the red
// case, the new transfer otherwise.
void TransferPosting_Floor(benchmark::State& state, Engine engine, bool red) {
    Connection& c = transferAccount(engine);
    const QString no = QString::fromLatin1(red ? kRed : kTransfer);
    QSqlQuery copyMaster = c.prepare(
        "INSERT INTO CKMove(OrderNo, OrderDate, Operator, OutStoreNo, InStoreNo, Amount, CKAmount, "
        "CheckFlag, "
        "CheckMan, CheckDate, RedFlag, RedMan, RedDate, HasRed, Memo) SELECT ?, OrderDate, Operator, "
        "OutStoreNo, "
        "InStoreNo, -Amount, -CKAmount, 1, CheckMan, CheckDate, 1, ?, ?, 0, ? FROM CKMove WHERE OrderNo = ?");
    // Quantities and amounts change sign but prices do not, so a line still adds up: -10 pieces at
    // 10 make -100.
    QSqlQuery copyLines = c.prepare(
        "INSERT INTO CKMoveDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, Amount, CKPrice, "
        "CKAmount, Unit, MixUnit, UnitRate, UnitQuantity, UnitPrice, Memo) SELECT ?, SerialNo, GoodsNo, "
        "CSOptions, -Quantity, Price, -Amount, CKPrice, -CKAmount, Unit, MixUnit, UnitRate, -UnitQuantity, "
        "UnitPrice, Memo FROM CKMoveDetail WHERE OrderNo = ?");
    QSqlQuery copyCS = c.prepare("INSERT INTO CKMoveDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                                 "SELECT ?, SerialNo, ColorNo, SizeNo, -Quantity FROM CKMoveDetailCS "
                                 "WHERE OrderNo = ?");
    // Per leg (store, sign) and stock table: the missing rows, then the sums.
    const auto legStatements = [&](const char* legSign) {
        // The sign is an operator and cannot be bound as a value, so it is put into the text; the
        // two calls below pass "-" and "+".
        const QString s = QString::fromLatin1(legSign);
        // The order matters, as leg() runs these by index: an UPDATE cannot create a stock row, so
        // missing rows are inserted with 0 first. DISTINCT and SUM let the same goods stand on
        // several lines. The IN condition of the first UPDATE keeps other goods out; for them the
        // sum would be null and would wipe their quantity. The CAST gives the bare parameter in
        // the select list a type.
        return std::array<QSqlQuery, 4>{
            c.prepare(
                "INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) SELECT DISTINCT d.GoodsNo, "
                "CAST(? AS VARCHAR(20)), 0 FROM CKMoveDetail d WHERE d.OrderNo = ? AND NOT EXISTS (SELECT 1 "
                "FROM CKCurrStore s WHERE s.GoodsNo = d.GoodsNo AND s.StoreNo = ?)"),
            c.prepare(
                QStringLiteral("UPDATE CKCurrStore SET Quantity = Quantity %1 (SELECT SUM(d.Quantity) FROM "
                               "CKMoveDetail d WHERE d.OrderNo = ? AND d.GoodsNo = CKCurrStore.GoodsNo) "
                               "WHERE StoreNo = ? AND GoodsNo IN (SELECT GoodsNo FROM CKMoveDetail "
                               "WHERE OrderNo = ?)")
                    .arg(s)),
            c.prepare(
                "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) SELECT DISTINCT "
                "d.GoodsNo, CAST(? AS VARCHAR(20)), x.ColorNo, x.SizeNo, 0 FROM CKMoveDetailCS x JOIN "
                "CKMoveDetail d ON d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo WHERE x.OrderNo = ? "
                "AND NOT EXISTS (SELECT 1 FROM CKCurrStoreCS s WHERE s.GoodsNo = d.GoodsNo AND s.StoreNo = ? "
                "AND s.ColorNo = x.ColorNo AND s.SizeNo = x.SizeNo)"),
            c.prepare(
                QStringLiteral(
                    "UPDATE CKCurrStoreCS SET Quantity = Quantity %1 m.Qty FROM (SELECT d.GoodsNo AS "
                    "GoodsNo, "
                    "x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, SUM(x.Quantity) AS Qty FROM CKMoveDetailCS x "
                    "JOIN CKMoveDetail d ON d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo WHERE "
                    "x.OrderNo = ? GROUP BY d.GoodsNo, x.ColorNo, x.SizeNo) m WHERE CKCurrStoreCS.StoreNo = "
                    "? "
                    "AND CKCurrStoreCS.GoodsNo = m.GoodsNo AND CKCurrStoreCS.ColorNo = m.ColorNo AND "
                    "CKCurrStoreCS.SizeNo = m.SizeNo")
                    .arg(s))};
    };
    auto out = legStatements("-");
    auto in = legStatements("+");
    QSqlQuery stamp =
        c.prepare("UPDATE CKMove SET CheckFlag = 1, CheckMan = ?, CheckDate = ? WHERE OrderNo = ?");
    QSqlQuery hasRed = c.prepare("UPDATE CKMove SET HasRed = 1 WHERE OrderNo = ?");
    // Values are bound by position, so a list must have as many entries, in the same order, as the
    // statement has question marks.
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, Connection::toBindable(values[i]));
        c.execPrepared(q);
    };
    // The store is bound twice in the inserts, once as the value to store and once in the search
    // for an existing row. The first update needs the document number twice, for the sum and for
    // the filter.
    const auto leg = [&](std::array<QSqlQuery, 4>& q, const QString& store) {
        run(q[0], {store, no, store});
        run(q[1], {no, store, no});
        run(q[2], {store, no, store});
        run(q[3], {no, store});
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        c.begin();
        if (red) {
            // The copy has to be complete before the legs run, because they read the lines stored
            // under the red number and would find none.
            run(copyMaster,
                {no, QStringLiteral("李四"), now, QStringLiteral("冲红单据[%1]").arg(kApproved), kApproved});
            run(copyLines, {no, kApproved});
            run(copyCS, {no, kApproved});
            // The red copy's negative lines in the original's direction, legs reversed.
            leg(in, QStringLiteral("S02"));
            // Subtracting a negative line returns the goods: S01 went from 100 to 90 pieces at
            // approval, and 90 - (-10) makes 100 again. In the leg above, adding -10 takes S02
            // from 110 back to 100.
            leg(out, QStringLiteral("S01"));
            run(hasRed, {kApproved});
        } else {
            leg(out, QStringLiteral("S01"));
            leg(in, QStringLiteral("S02"));
            run(stamp, {QStringLiteral("李四"), now, no});
        }
        // Check and rollback are left out of the time, and the state is read before it is undone,
        // as in TransferPosting.
        state.PauseTiming();
        const bool ok = red ? reversed(c) : approved(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor did not post as planned");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// ---- the opening-stock import -----------------------------------------------------------------

constexpr int kImportLines = 10000;
// Must be at least kImportLines, because the even lines of the import file use the barcodes of
// goods 2 to 10,000 and count on finding them.
constexpr int kKnownGoods = 20000;

// 20,000 goods with their barcodes (keys 000001..), 5 stores.
void fillGoods(Connection& c) {
    TransactionGuard tx(c);
    for (int s = 1; s <= 5; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)",
               {QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), QStringLiteral("%1").arg(s),
                QStringLiteral("仓库%1").arg(s)});
    // Goods 1 becomes number 000001 with barcode 691000001, and the last is 020000. The number and
    // DownLogNo both end at kKnownGoods, which is where the floor's counters start.
    c.exec(BenchNumbers(kKnownGoods) +
           "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CSOptions, BarcodeType, CGroupNo, "
           "SGroupNo, CostPrice, SRefPrice, DownLogNo) SELECT substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), "
           "'C' || i, '商品' || i, '69' || (1000000+i), 0, 1, '001', '001', 5, 9.5, i FROM n");
    // Read from the goods just inserted, one barcode row for each, so both tables hold 20,000
    // rows. The counts in imported() build on that.
    c.exec(
        "INSERT INTO JBClothBarcode(GoodsNo, BarCode, SizeNo, ColorNo) SELECT GoodsNo, BarCode, '001', '001' "
        "FROM JBGoods");
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& importAccount(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchinit"), fillGoods);
}

// The window reads the system database (prices, parameters): one of this
// run's own on the engine, made once.
void useBenchMsdb(Engine engine) {
    static std::set<Engine> made;
    // The process id in the name keeps runs that go on at the same time from sharing a system
    // database.
    const QString name = QStringLiteral("msdb_bench_%1").arg(QCoreApplication::applicationPid());
    // Set on every call, before the early return, so the name is in force even when the database
    // was made by an earlier call.
    SetMsdbName(name);
    if (made.count(engine)) return;
    BenchConnection(engine); // sets the data folder
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    Connection admin;
    if (!admin.open(host, "postgres", QString(), QString())) qFatal("bench: cannot connect");
    if (!DatabaseExists(admin, name)) CreateEmptyDatabase(admin, name);
    Connection msdb;
    if (!msdb.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the system database");
    CreateMsdbTables(msdb);
    made.insert(engine);
}

// The file: line i names a known barcode (of goods i * 2) when i is even, else a new one.
QString importFile() {
    // The directory is static, so the file lasts until the process ends and both import
    // benchmarks, on every engine, read the same one.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opening.txt"));
    if (QFile::exists(path)) return path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("bench: cannot write the import file");
    QByteArray text;
    for (int i = 1; i <= kImportLines; ++i)
        text += (i % 2 == 0
                     ? QStringLiteral("69%1,%2,9.5,商品%3\r\n").arg(1000000 + i).arg(i % 7 + 1).arg(i)
                     : QStringLiteral("77%1,%2,12.5,新品 %3, 红\r\n").arg(1000000 + i).arg(i % 7 + 1).arg(i))
                    .toUtf8();
    f.write(text);
    return path;
}

// The goods the import made, gone again (untimed).
void removeImported(Connection& c) {
    // The import commits its goods, so they are deleted by prefix instead of rolled back. The
    // benchmarks also call this before their loops, to start from exactly 20,000 goods.
    TransactionGuard tx(c);
    c.exec("DELETE FROM JBClothBarcode WHERE BarCode LIKE '77%'");
    c.exec("DELETE FROM JBGoods WHERE BarCode LIKE '77%'");
    tx.commit();
}

// Half of the 10,000 lines are new, so both tables must reach 25,000 rows. The other two queries
// check the price of the first new line and that a name with a comma arrived whole.
bool imported(Connection& c) {
    return expect(
        c, {{"SELECT COUNT(*) FROM JBGoods", Decimal(kKnownGoods + kImportLines / 2)},
            {"SELECT COUNT(*) FROM JBClothBarcode", Decimal(kKnownGoods + kImportLines / 2)},
            {"SELECT SRefPrice FROM JBGoods WHERE BarCode='771000001'", Decimal::fromString("12.5")},
            {"SELECT COUNT(*) FROM JBGoods WHERE GoodsName='新品 9999, 红' AND CSOptions=0", Decimal(1)}});
}

void ImportOpeningStock(benchmark::State& state, Engine engine) {
    Connection& c = importAccount(engine);
    useBenchMsdb(engine);
    useGlobals();
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    // The window works on the main connection, not on c, so that one is closed and opened again on
    // the same account database.
    MainConnection().close();
    if (!MainConnection().open(engine == Engine::SQLite ? QString()
                                                        : qEnvironmentVariable("TESSALY_BENCH_PG"),
                               QStringLiteral("postgres"), QString(), c.database()))
        qFatal("bench: cannot open the import account");
    const QString path = importFile();
    removeImported(c);
    // What the window says, for the error report.
    QStringList said;
    // Replaces the handler from useGlobals with one that gives the same answers and also collects
    // the texts. It refers to the local list said, so it must be removed before this function
    // returns.
    SetMessageHandler([&said](int type, const QString&, const QString& message, int, const QString&) {
        said << message;
        return type == mdtQuestion ? 6 : 7;
    });
    for (auto _ : state) {
        state.PauseTiming();
        said.clear();
        auto w = std::make_unique<TfrmInitStoreGoods>();
        w->show();
        // Pending events of the newly shown window are handled here, outside the time, so that the
        // import is not charged for them.
        QApplication::processEvents();
        w->suitbAdd->click();
        // Stands in for the file choice, so the import gets its path without a dialog. The path is
        // captured by reference and outlives the window.
        w->chooseImportFile = [&] { return path; };
        state.ResumeTiming();
        // The action's handlers run inside this call, so the time between the two timer calls is
        // the import itself.
        w->N20->trigger();
        state.PauseTiming();
        int lines = 0;
        // Rows without a goods number are not counted, so a line whose barcode was not resolved
        // makes the total fall short of 10,000.
        for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
            if (!w->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty()) ++lines;
        const bool ok = lines == kImportLines && imported(c);
        // The document is not saved: its edits are dropped in all three datasets before the window
        // is destroyed. The goods made by the import are already in the database and are removed
        // separately.
        w->dtsMain->cancelAll();
        w->dtsDetail->cancelAll();
        w->dtsDetailCS->cancelAll();
        w.reset();
        removeImported(c);
        if (!ok) {
            state.SkipWithError(qPrintable(QStringLiteral("the file is not imported as planned: %1 lines; %2")
                                               .arg(lines)
                                               .arg(said.join(" | "))));
            break;
        }
        state.ResumeTiming();
    }
    TDMFM::instance().closeAll();
    MainConnection().close();
    // The handler still points at said, which ends with this function.
    SetMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kImportLines);
}

void ImportOpeningStock_Floor(benchmark::State& state, Engine engine) {
    Connection& c = importAccount(engine);
    const QString path = importFile();
    removeImported(c);
    QSqlQuery known = c.prepare("SELECT BarCode FROM JBClothBarcode");
    QSqlQuery goods = c.prepare("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, SRefPrice, "
                                "DownLogNo, CSOptions, BarcodeType, "
                                "CGroupNo, SGroupNo) VALUES(?,?,?,?,?,?,0,1,'001','001')");
    QSqlQuery barcode =
        c.prepare("INSERT INTO JBClothBarcode(GoodsNo, BarCode, SizeNo, ColorNo) VALUES(?,?,'001','001')");
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, Connection::toBindable(values[i]));
        c.execPrepared(q);
    };
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) qFatal("bench: cannot read the import file");
        // The file ends with a line break, so the split gives 10,001 strings, the last one empty.
        // The loop below passes over whatever the parser rejects.
        const QStringList text = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        QSet<QString> barcodes;
        // The known barcodes are read again in each iteration, within the time, and later lookups
        // are made in memory instead of with one query a line.
        run(known, {});
        while (known.next())
            barcodes.insert(known.value(0).toString());
        // Both counters go on from the last known goods, so the first new item is 020001 and the
        // last 025000. They can start over in each iteration because the rows of the one before
        // have been deleted.
        qint64 key = kKnownGoods, change = kKnownGoods;
        for (const QString& line : text) {
            OpeningStockLine l;
            if (!ParseOpeningStockLine(line, l) || barcodes.contains(l.barcode)) continue;
            const QString goodsNo = QStringLiteral("%1").arg(++key, 6, 10, QChar('0'));
            // One transaction for each new goods item, as the import does it, so the floor pays
            // for the same 5,000 commits.
            c.begin();
            run(goods,
                {goodsNo, l.barcode, l.barcode, l.name, Decimal::fromString(l.price).toVariant(), ++change});
            run(barcode, {goodsNo, l.barcode});
            c.commit();
            // A barcode that came up again later in the file would now count as known and make no
            // second goods item.
            barcodes.insert(l.barcode);
        }
        state.PauseTiming();
        const bool ok = imported(c);
        removeImported(c);
        if (!ok) {
            state.SkipWithError("the floor did not import as planned");
            break;
        }
        state.ResumeTiming();
    }
    // All 10,000 lines count as items, including the half that insert nothing, so the rate
    // compares directly with ImportOpeningStock.
    state.SetItemsProcessed(state.iterations() * kImportLines);
}

// "<name>/approval/<engine>" and "<name>/red/<engine>".
void registerTransfer(const char* name, void (*fn)(benchmark::State&, Engine, bool)) {
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        // An engine that is not available gets no benchmark at all, rather than one that fails.
        if (!BenchEngineAvailable(e)) continue;
        for (bool red : {false, true}) {
            const std::string full = std::string(name) + (red ? "/red/" : "/approval/") + EngineLabel(e);
            // fn, e and red are captured by value, because the benchmark runs long after this
            // function and its loop variables are gone. The inner lambda may use references, as it
            // is called while they still exist.
            benchmark::RegisterBenchmark(full.c_str(), [fn, e, red](benchmark::State& s) {
                RunBenchGuarded(s, [&] { fn(s, e, red); });
            })->Unit(benchmark::kMillisecond);
        }
    }
}

// Registered before main, like the other benchmarks. The transfers go through registerTransfer
// because their functions take the extra red argument, which the two import functions do not have.
const bool registered = [] {
    registerTransfer("TransferPosting", TransferPosting);
    registerTransfer("TransferPosting_Floor", TransferPosting_Floor);
    RegisterForEngines("ImportOpeningStock", ImportOpeningStock);
    RegisterForEngines("ImportOpeningStock_Floor", ImportOpeningStock_Floor);
    return true;
}();

} // namespace
