// The goods save and the stock-limit query, on accounts of realistic size.
//
// SaveGoods: 200 goods saved one by one through the goods save (SaveGoods,
// colour/size group management off), on an account that holds 20,000 goods
// with their own colour and size groups and 600,000 colour-size barcodes.
// Each goods item has 6 colours and 8 sizes of its own (48 barcodes) and 3
// price breaks; half of them are new, half re-saves of existing goods (only
// the saves are timed, not opening the record and typing).
// SaveGoods_Floor: the same rows written by the same statements, prepared in
// advance, one transaction per goods item (keys, codes and barcodes known).
//
// WarnSync_Empty / WarnSync_AllBut20: the stock-limit query's first steps
// (SyncStockLimits) over 5,000 goods of 6 colours x 5 sizes, 500 of them
// with default limits, and 10 active stores: with JBWarnQty empty, and with
// it complete but for the rows of 20 goods. Their floors run one orphan
// DELETE and one INSERT ... SELECT ... WHERE NOT EXISTS, prepared in advance.
//
// Each account is made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/basedata/StockLimits.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <map>

namespace {

// ---- the goods account ---------------------------------------------------------------------------

constexpr int kExistingGoods = 20000;
// colourKey and colourCode are called with 0 to 59, sizeKey and sizeCode with 0 to 39. The modulo
// in coloursOf, sizesOf and the SQL of fillGoodsAccount keeps generated keys within those ranges,
// so they match rows that fillColoursAndSizes inserted.
constexpr int kColours = 60;
constexpr int kSizes = 40;
// Has to stay even, because savedGoodsComplete expects exactly half of the saved goods to be new.
constexpr int kSaved = 200;
// Equals keyOf(kExistingGoods) and has to change with it. The keys have a fixed width, so
// comparing them as text orders them by serial, and "GoodsNo > ?" picks out just the goods added
// by a pass.
const char* kLastExistingKey = "1111020000";

// Six digits after the prefix: keyOf(98) is 1111000098. kKeyExpr builds the same text in SQL, and
// the two must agree for a re-save to find its goods.
QString keyOf(int serial) {
    return QStringLiteral("1111%1").arg(serial, 6, 10, QChar('0'));
}
QString colourKey(int j) {
    return QStringLiteral("CL%1").arg(j, 3, 10, QChar('0'));
}
// Key and code are numbered differently: the code starts at one, so colour key CL003 has code 04.
// The fixed width keeps barcodes unambiguous, since they are goods code, colour code and size code
// joined without separators.
QString colourCode(int j) {
    return QStringLiteral("%1").arg(j + 1, 2, 10, QChar('0'));
}
QString sizeKey(int j) {
    return QStringLiteral("SZ%1").arg(j, 3, 10, QChar('0'));
}
QString sizeCode(int j) {
    return QStringLiteral("Z%1").arg(j + 1, 2, 10, QChar('0'));
}

// "WITH RECURSIVE n(i) ..." numbers 1..count; k(k) numbers 0..kMax.
QString numbers(int count, int kMax) {
    // Goes in front of an INSERT ... SELECT. The first row of each list is unconditional, so a
    // count of 1 and a kMax of 0 are the smallest useful values; with kMax 0 the second list has
    // the single row 0 and multiplies nothing.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1), "
                          "k(k) AS (SELECT 0 UNION ALL SELECT k+1 FROM k WHERE k<%2) ")
        .arg(count)
        .arg(kMax);
}
// A goods key or code from the number i (SQL).
const char* kKeyExpr = "'1111' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6)";
// Adding 100000 and cutting off the leading 1 pads with zeros: i = 98 gives 100098 and then 00098.
// It holds up to i = 99999; kKeyExpr does the same with six digits.
const char* kCodeExpr = "substr(CAST(100000+i AS VARCHAR(10)), 2, 5)";

// Opens no transaction of its own; both fill functions call it inside theirs.
void fillColoursAndSizes(Connection& c) {
    for (int j = 0; j < kColours; ++j)
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {colourKey(j), colourCode(j), QStringLiteral("颜色%1").arg(j)});
    for (int j = 0; j < kSizes; ++j)
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {sizeKey(j), sizeCode(j), QStringLiteral("尺码%1").arg(j)});
}

// Builds the account with set-based statements in one transaction, parents first: the barcode
// INSERT at the end joins the goods, group, colour and size rows written before it.
void fillGoodsAccount(Connection& c) {
    TransactionGuard tx(c);
    fillColoursAndSizes(c);
    const QString key = QString::fromLatin1(kKeyExpr), code = QString::fromLatin1(kCodeExpr);
    // Every goods item's own groups: 5 colours and 6 sizes.
    c.exec(numbers(kExistingGoods, 0) +
           QStringLiteral("INSERT INTO JBCGroup(CGroupNo, CGroupName) SELECT %1, %2 FROM n").arg(key, code));
    c.exec(numbers(kExistingGoods, 0) +
           QStringLiteral("INSERT INTO JBSGroup(SGroupNo, SGroupName) SELECT %1, %2 FROM n").arg(key, code));
    // The five offsets 0, 7, 14, 21 and 28 stay distinct modulo 60, so no goods item gets a colour
    // twice. Item 1 has CL001, CL008, CL015, CL022 and CL029. The lone % is SQL's modulo;
    // QString::arg replaces only a % that is directly followed by a number.
    c.exec(numbers(kExistingGoods, 4) +
           QStringLiteral("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) SELECT %1, 'CL' || "
                          "substr(CAST(1000 + ((i + k*7) % %2) AS VARCHAR(10)), 2, 3) FROM n CROSS JOIN k")
               .arg(key)
               .arg(kColours));
    // The same scheme with six steps of 5 modulo 40: item 1 has SZ001, SZ006, SZ011, SZ016, SZ021
    // and SZ026.
    c.exec(numbers(kExistingGoods, 5) +
           QStringLiteral("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) SELECT %1, 'SZ' || "
                          "substr(CAST(1000 + ((i + k*5) % %2) AS VARCHAR(10)), 2, 3) FROM n CROSS JOIN k")
               .arg(key)
               .arg(kSizes));
    // The goods key doubles as the number of both groups, which the floor relies on when it
    // replaces group details by goods key. DownLogNo runs from 1 to 20000, so numbering can go on
    // from its maximum.
    c.exec(numbers(kExistingGoods, 0) +
           QStringLiteral(
               "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CSOptions, CGroupNo, "
               "SGroupNo, BarcodeType, SRefPrice, CostPrice, DownLogNo, StopFlag, NewFlag, DiscountFlag, "
               "StoreFlag) SELECT %1, %2, '商品' || %2, %2, '件', 3, %1, %1, 1, 99, 50, i, 0, 0, 0, 0 FROM n")
               .arg(key, code));
    // Five colours times six sizes give 30 barcodes per goods item. Item 1 with CL001 (code 02)
    // and SZ001 (code Z02) gets 0000102Z02.
    c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
           "SELECT g.GoodsNo, g.BarCode || o.ColorCode || z.SizeCode, o.ColorNo, z.SizeNo FROM JBGoods g "
           "JOIN JBCGroupDetail b ON b.CGroupNo=g.CGroupNo JOIN JBColor o ON o.ColorNo=b.ColorNo "
           "JOIN JBSGroupDetail d ON d.SGroupNo=g.SGroupNo JOIN JBSize z ON z.SizeNo=d.SizeNo");
    tx.commit();
    // 20,000 * 30 = 600,000. A join that lost or doubled rows would quietly change what is
    // measured, so a wrong count ends the process.
    if (c.scalar("SELECT COUNT(*) FROM JBClothBarcode").toInt() != kExistingGoods * 30)
        qFatal("bench: the goods account is not as planned");
}

// Returns the main connection, opened on the account for this engine and prefix. The first request
// for a pair creates and fills the database, later ones reopen it if needed. The connection is
// shared, so asking for another account switches it under anyone still holding the reference.
Connection& accountOn(Engine engine, const char* prefix, void (*fill)(Connection&)) {
    // Remembers what this process has made, by engine and prefix; the same prefix on two engines
    // means two accounts.
    static std::map<std::pair<Engine, std::string>, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name =
        BenchAccountName(QString::fromLatin1(prefix));
    Connection& c = MainConnection();
    const auto id = std::make_pair(engine, std::string(prefix));
    if (!made.count(id)) {
        CreateAccountDatabase(server, name);
        made[id] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fill(c);
        // A live server has analysed tables of this size long before anyone
        // saves into them; without statistics its planner takes 20,000 goods
        // for a handful and scans where an index answers.
        if (engine == Engine::PostgreSQL) c.exec("ANALYZE");
    }
    // Benchmarks of another engine or prefix may have moved the shared connection in the meantime.
    // After a fresh creation the three tests normally find nothing to do.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    // These globals are set again on each call, before a save runs. strOrgDptNo carries the same
    // 1111 that keyOf puts in front of its serials; goods added by a save must get keys above
    // kLastExistingKey, or removeNewGoods and savedGoodsComplete would miss them.
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    return c;
}

// The i-th goods item saved (0..199): even ones new, odd ones existing.
bool isNew(int i) {
    return i % 2 == 0;
}
// Spreads the re-saved goods over the table: i = 1 gives serial 98 and i = 199 gives 19304. Below
// 200 the product never reaches 20,000, so no goods item is picked twice in a pass.
int existingSerial(int i) {
    return (i * 97) % kExistingGoods + 1;
}
QStringList coloursOf(int i) {
    QStringList l;
    // The offsets 0, 9, 18, 27, 36 and 45 are distinct modulo 60, so there are six different
    // colours; i = 1 gives CL003, CL012, CL021, CL030, CL039 and CL048.
    for (int k = 0; k < 6; ++k)
        l << colourKey((i * 3 + k * 9) % kColours);
    return l;
}
QStringList sizesOf(int i) {
    QStringList l;
    // Eight steps of 4 stay below 40, so the sizes differ as well. Six colours by eight sizes make
    // the 48 barcodes that savedGoodsComplete counts.
    for (int k = 0; k < 8; ++k)
        l << sizeKey((i + k * 4) % kSizes);
    return l;
}
QVector<PriceBreak> breaksOf(int i) {
    // Three adjoining quantity ranges with falling prices; i = 1 gives 101, 91 and 81. The
    // completeness check counts on three rows per goods item.
    return {{1, 9, 100 + i % 7, 0}, {10, 49, 90 + i % 7, 0}, {50, 999, 80 + i % 7, 0}};
}

// Back to the 20,000 existing goods: the new ones go with their groups.
void removeNewGoods(Connection& c) {
    const QString last = QString::fromLatin1(kLastExistingKey);
    TransactionGuard tx(c);
    // Rows that refer to goods or groups go before the rows they refer to. Re-saved existing goods
    // are not put back: after the first pass they keep 48 barcodes and three price breaks, so
    // later passes replace 48 barcodes where the first replaced 30.
    c.exec("DELETE FROM JBClothBarcode WHERE GoodsNo > ?", {last});
    c.exec("DELETE FROM JBGoodsDiscount WHERE GoodsNo > ?", {last});
    c.exec("DELETE FROM JBGoods WHERE GoodsNo > ?", {last});
    c.exec("DELETE FROM JBCGroupDetail WHERE CGroupNo > ?", {last});
    c.exec("DELETE FROM JBCGroup WHERE CGroupNo > ?", {last});
    c.exec("DELETE FROM JBSGroupDetail WHERE SGroupNo > ?", {last});
    c.exec("DELETE FROM JBSGroup WHERE SGroupNo > ?", {last});
    // Emptied so that log rows do not pile up from pass to pass.
    c.exec("DELETE FROM XTUserLog");
    tx.commit();
}

bool savedGoodsComplete(Connection& c) {
    const QString last = QString::fromLatin1(kLastExistingKey);
    // Expects 100 new goods with 4,800 barcodes, 48 barcodes on one re-saved item as a sample
    // (serial 98), and 600 price breaks. The last count covers the whole table, which works
    // because the filled account has none and both benchmarks re-save the same existing goods.
    return c.scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo > ?", {last}).toInt() == kSaved / 2 &&
           c.scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE GoodsNo > ?", {last}).toInt() ==
               kSaved / 2 * 48 &&
           c.scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE GoodsNo=?", {keyOf(existingSerial(1))})
                   .toInt() == 48 &&
           c.scalar("SELECT COUNT(*) FROM JBGoodsDiscount").toInt() == kSaved * 3;
}

void SaveGoodsBench(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine, "benchgoods", fillGoodsAccount);
    const GoodsSaveOptions off{true};
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, goods added by the previous pass would stay, the table would grow, and the
        // count of new goods would fail.
        removeNewGoods(c);
        state.ResumeTiming();
        for (int i = 0; i < kSaved; ++i) {
            state.PauseTiming();
            DataSet ds;
            const bool adding = isNew(i);
            // An empty key opens a record for a new goods item, a key opens the existing one. This
            // and the values set below run with the clock stopped.
            OpenGoodsRecord(c, ds, adding ? QString() : keyOf(existingSerial(i)));
            ds.setValue("GoodsName", QStringLiteral("新款%1 O'Neil").arg(i));
            if (adding) {
                ds.setValue("BaseUnit", QStringLiteral("件"));
                ds.setValue("SRefPrice", 129);
            }
            // Built before the clock resumes, so the lists of colours, sizes and prices cost the
            // measured save nothing.
            const GoodsDetails details{coloursOf(i), sizesOf(i), breaksOf(i), std::nullopt};
            state.ResumeTiming();
            SaveGoods(c, ds, details, off, adding);
        }
        state.PauseTiming();
        // Checked after the whole pass with the clock stopped; a save that silently wrote too
        // little then shows as an error and not as a good time.
        if (!savedGoodsComplete(c)) state.SkipWithError("the saved goods are not all there");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSaved);
}

void SaveGoods_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine, "benchgoods", fillGoodsAccount);
    // What the saves write, worked out beforehand.
    QHash<QString, QString> colourCodes, sizeCodes;
    // Lookup tables from key to code, so the timed loop forms barcodes without querying the colour
    // and size tables.
    for (int j = 0; j < kColours; ++j)
        colourCodes.insert(colourKey(j), colourCode(j));
    for (int j = 0; j < kSizes; ++j)
        sizeCodes.insert(sizeKey(j), sizeCode(j));
    for (auto _ : state) {
        state.PauseTiming();
        removeNewGoods(c);
        // Read after the removal and with the clock stopped. Re-saved goods keep the numbers of
        // earlier passes, so the maximum moves on and ++changeNo gives each goods item a number
        // above those present.
        qint64 changeNo = c.scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong();
        state.ResumeTiming();
        // The twelve statements are prepared with the clock running, but once per pass and not
        // once per goods item, which spreads the cost over 200 saves.
        QSqlQuery insGroupC = c.prepare("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES(?,?)");
        QSqlQuery insGroupS = c.prepare("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?,?)");
        QSqlQuery delDetailC = c.prepare("DELETE FROM JBCGroupDetail WHERE CGroupNo=?");
        QSqlQuery delDetailS = c.prepare("DELETE FROM JBSGroupDetail WHERE SGroupNo=?");
        QSqlQuery insDetailC = c.prepare("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES(?,?)");
        QSqlQuery insDetailS = c.prepare("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?,?)");
        QSqlQuery insGoods = c.prepare(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, SRefPrice, CSOptions, "
            "CGroupNo, SGroupNo, BarcodeType, StopFlag, NewFlag, DiscountFlag, StoreFlag, DownLogNo) "
            "VALUES(?,?,?,?,?,?,3,?,?,1,0,0,0,0,?)");
        QSqlQuery updGoods = c.prepare("UPDATE JBGoods SET GoodsName=?, DownLogNo=? WHERE GoodsNo=?");
        // In SQLite the unary plus stops the planner from using an index on BarNo, which leaves
        // the condition on GoodsNo to choose the access path.
        QSqlQuery delBarcodes = c.prepare("DELETE FROM JBClothBarcode WHERE GoodsNo=? AND +BarNo IS NULL");
        QSqlQuery insBarcode =
            c.prepare("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)");
        QSqlQuery delBreaks = c.prepare("DELETE FROM JBGoodsDiscount WHERE GoodsNo=?");
        QSqlQuery insBreak = c.prepare(
            "INSERT INTO JBGoodsDiscount(GoodsNo, Quantity, EndQty, Price, Amount) VALUES(?,?,?,?,?)");
        // Binds by position, so each list must follow the order of the question marks. insGoods
        // takes nine values, because its constants stand in the statement itself.
        auto run = [&](QSqlQuery& q, const QVariantList& v) {
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            c.execPrepared(q);
        };
        int added = 0;
        for (int i = 0; i < kSaved; ++i) {
            const bool adding = isNew(i);
            // ++added has to happen here, before the next statement reads added: the first new
            // item then gets key 1111020001 and code 20001, both from the same serial.
            const QString key = adding ? keyOf(kExistingGoods + ++added) : keyOf(existingSerial(i));
            const QString code = adding ? QStringLiteral("%1").arg(kExistingGoods + added, 5, 10, QChar('0'))
                                        : QStringLiteral("%1").arg(existingSerial(i), 5, 10, QChar('0'));
            const QString name = QStringLiteral("新款%1 O'Neil").arg(i);
            const QStringList colours = coloursOf(i), sizes = sizesOf(i);
            TransactionGuard tx(c);
            // A new item needs its two group rows before their details. An existing one has the
            // groups already, under its own key, and just loses the old details so that the
            // inserts below do not double them.
            if (adding) {
                run(insGroupC, {key, code});
                run(insGroupS, {key, code});
            } else {
                run(delDetailC, {key});
                run(delDetailS, {key});
            }
            for (const QString& m : colours)
                run(insDetailC, {key, m});
            for (const QString& m : sizes)
                run(insDetailS, {key, m});
            if (adding)
                run(insGoods, {key, code, name, code, QStringLiteral("件"), 129, key, key, ++changeNo});
            else
                run(updGoods, {name, ++changeNo, key});
            // Finds nothing for a new item, but runs for both kinds.
            run(delBarcodes, {key});
            // For i = 1 the item is serial 98 with code 00098; its first colour CL003 has code 04
            // and its first size SZ001 code Z02, which makes 0009804Z02.
            for (const QString& colour : colours)
                for (const QString& size : sizes)
                    run(insBarcode,
                        {key, code + colourCodes.value(colour) + sizeCodes.value(size), colour, size});
            // Deleting first keeps three breaks per item however many passes run over the same
            // existing goods.
            run(delBreaks, {key});
            for (const PriceBreak& b : breaksOf(i))
                run(insBreak, {key, b.quantity, b.endQty, b.price, b.amount});
            tx.commit();
        }
        // Lets the driver release what the statements still hold before removeNewGoods works on
        // the same tables in the next pass.
        for (QSqlQuery* q : {&insGroupC, &insGroupS, &delDetailC, &delDetailS, &insDetailC, &insDetailS,
                             &insGoods, &updGoods, &delBarcodes, &insBarcode, &delBreaks, &insBreak})
            q->finish();
        state.PauseTiming();
        if (!savedGoodsComplete(c)) state.SkipWithError("the written goods are not all there");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSaved);
}

// ---- the stock-limit account ------------------------------------------------------------------------

constexpr int kWarnGoods = 5000;
// These goods carry limits. With 6 colours, 5 sizes and 10 active stores each needs 300 rows, so a
// full table has 500 * 300 = 150,000.
constexpr int kWarnDefaults = 500;
constexpr int kStores = 10;
// Must not exceed kWarnDefaults, since only goods with limits have rows to lose; 20 * 300 = 6,000
// rows go missing.
constexpr int kMissingGoods = 20;

void fillWarnAccount(Connection& c) {
    TransactionGuard tx(c);
    fillColoursAndSizes(c);
    // Ten colour groups of 6 colours and ten size groups of 5 sizes, shared.
    for (int g = 0; g < 10; ++g) {
        const QString key = QStringLiteral("G%1").arg(g);
        c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES(?,?)", {key, key});
        c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?,?)", {key, key});
        // Group g takes colours g * 6 to g * 6 + 5, so the ten groups use the 60 colours exactly
        // once. The size groups below step by 3 and overlap: group 0 has SZ000 to SZ004, group 1
        // SZ003 to SZ007, and group 9 ends at SZ031.
        for (int k = 0; k < 6; ++k)
            c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES(?,?)", {key, colourKey(g * 6 + k)});
        for (int k = 0; k < 5; ++k)
            c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?,?)", {key, sizeKey(g * 3 + k)});
    }
    // Twelve stores, the last two stopped. A query that ignored StopFlag would add more rows than
    // expected and fail the check.
    for (int s = 1; s <= kStores + 2; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES(?,?,?,?)",
               {keyOf(s), QStringLiteral("%1").arg(s, 3, 10, QChar('0')), QStringLiteral("仓库%1").arg(s),
                s > kStores ? 1 : 0});
    const QString key = QString::fromLatin1(kKeyExpr), code = QString::fromLatin1(kCodeExpr);
    // The last digit of i picks the colour group and the tens digit the size group: i = 123 gets
    // G3 and G2. The space in "% 10" matters, because QString::arg would take "%10" for a
    // placeholder.
    c.exec(numbers(kWarnGoods, 0) +
           QStringLiteral(
               "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CGroupNo, SGroupNo, "
               "MinStorage, MaxStorage) SELECT %1, %2, '商品' || %2, 3, 'G' || CAST(i % 10 AS VARCHAR(2)), "
               "'G' || CAST((i / 10) % 10 AS VARCHAR(2)), CASE WHEN i <= %3 THEN 5 ELSE 0 END, "
               "CASE WHEN i <= %3 THEN 50 ELSE 0 END FROM n")
               .arg(key, code)
               .arg(kWarnDefaults));
    tx.commit();
}

// JBWarnQty as the case wants it: empty, or complete but for the first 20 goods.
void prepareWarn(Connection& c, bool empty) {
    if (empty) {
        c.exec("DELETE FROM JBWarnQty");
        return;
    }
    // Each timed pass leaves the table complete again, so the filling sync is normally needed just
    // once and later preparations come down to the DELETE. It runs with the clock stopped in
    // either case.
    if (c.scalar("SELECT COUNT(*) FROM JBWarnQty").toInt() != kWarnDefaults * 30 * kStores)
        SyncStockLimits(c);
    c.exec("DELETE FROM JBWarnQty WHERE GoodsNo <= ?", {keyOf(kMissingGoods)});
}

void warnSync(benchmark::State& state, Engine engine, bool empty) {
    Connection& c = accountOn(engine, "benchwarn", fillWarnAccount);
    // 150,000 rows when the table starts empty, 6,000 when 20 goods are missing.
    const int expected = empty ? kWarnDefaults * 30 * kStores : kMissingGoods * 30 * kStores;
    for (auto _ : state) {
        state.PauseTiming();
        prepareWarn(c, empty);
        state.ResumeTiming();
        const StockLimitSync s = SyncStockLimits(c);
        if (s.added != expected) state.SkipWithError("the stock limits added are not as planned");
    }
}

void warnSyncFloor(benchmark::State& state, Engine engine, bool empty) {
    Connection& c = accountOn(engine, "benchwarn", fillWarnAccount);
    const int expected = empty ? kWarnDefaults * 30 * kStores : kMissingGoods * 30 * kStores;
    // No row of this account is an orphan, so this deletes nothing; what it costs is the check of
    // each row against four tables.
    QSqlQuery del = c.prepare("DELETE FROM JBWarnQty WHERE NOT EXISTS(SELECT 1 FROM JBGoods g WHERE "
                              "g.GoodsNo=JBWarnQty.GoodsNo) OR "
                              "NOT EXISTS(SELECT 1 FROM JBStore s WHERE s.StoreNo=JBWarnQty.StoreNo) OR "
                              "NOT EXISTS(SELECT 1 FROM JBColor o WHERE o.ColorNo=JBWarnQty.ColorNo) OR "
                              "NOT EXISTS(SELECT 1 FROM JBSize z WHERE z.SizeNo=JBWarnQty.SizeNo)");
    // The joins give one candidate per colour, size and active store of a goods item that has a
    // limit, and NOT EXISTS drops those already present. With the table nearly complete, most of
    // the work is finding out that 144,000 of 150,000 candidates exist.
    QSqlQuery ins = c.prepare(
        "INSERT INTO JBWarnQty(GoodsNo, StoreNo, ColorNo, SizeNo, MinStorage, MaxStorage) "
        "SELECT a.GoodsNo, s.StoreNo, b.ColorNo, d.SizeNo, a.MinStorage, a.MaxStorage FROM JBGoods a "
        "JOIN JBCGroupDetail b ON b.CGroupNo=a.CGroupNo JOIN JBSGroupDetail d ON d.SGroupNo=a.SGroupNo "
        "CROSS JOIN JBStore s WHERE (a.MinStorage<>0 OR a.MaxStorage<>0) AND s.StopFlag<>1 AND NOT EXISTS("
        "SELECT 1 FROM JBWarnQty w WHERE w.GoodsNo=a.GoodsNo AND w.StoreNo=s.StoreNo AND w.ColorNo=b.ColorNo "
        "AND w.SizeNo=d.SizeNo)");
    for (auto _ : state) {
        state.PauseTiming();
        prepareWarn(c, empty);
        state.ResumeTiming();
        // Both statements share one transaction, and its commit is timed along with them.
        TransactionGuard tx(c);
        c.execPrepared(del);
        c.execPrepared(ins);
        // Read before anything else runs on this query, since the count belongs to its latest
        // execution.
        const int added = ins.numRowsAffected();
        tx.commit();
        if (added != expected) state.SkipWithError("the stock limits added are not as planned");
    }
    del.finish();
    ins.finish();
}

// RegisterForEngines is given functions taking a state and an engine, so these four wrappers fix
// the remaining choice between an empty and a nearly complete table.
void WarnSync_Empty(benchmark::State& s, Engine e) {
    warnSync(s, e, true);
}
void WarnSync_Empty_Floor(benchmark::State& s, Engine e) {
    warnSyncFloor(s, e, true);
}
void WarnSync_AllBut20(benchmark::State& s, Engine e) {
    warnSync(s, e, false);
}
void WarnSync_AllBut20_Floor(benchmark::State& s, Engine e) {
    warnSyncFloor(s, e, false);
}

// Runs during static initialisation, before main; the constant exists for that effect and is not
// read.
const bool registered = [] {
    RegisterForEngines("SaveGoods", SaveGoodsBench);
    RegisterForEngines("SaveGoods_Floor", SaveGoods_Floor);
    RegisterForEngines("WarnSync_Empty", WarnSync_Empty);
    RegisterForEngines("WarnSync_Empty_Floor", WarnSync_Empty_Floor);
    RegisterForEngines("WarnSync_AllBut20", WarnSync_AllBut20);
    RegisterForEngines("WarnSync_AllBut20_Floor", WarnSync_AllBut20_Floor);
    return true;
}();
} // namespace
