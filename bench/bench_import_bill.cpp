// Filling a new bill from a workbook on an account of a chain's size.
//
// ImportBill: ImportBillWorkbook reading an .xlsx of 2,000 goods new to the
// account, 2 colours x 5 sizes each, sizes across (4,000 rows, 20,000
// quantities), checking the rows, creating the goods with their own colour
// and size groups and their 20,000 colour-size barcodes in one transaction,
// then every row added to a new receipt's datasets through the barcode entry's
// batch road (2,000 lines, 20,000 colour-size rows), as the bill window does. The
// account holds 20,000 goods with 10 barcodes each beside them.
// ImportBill_Floor: minizip and QXmlStreamReader reading the same cells, and
// the same base-data rows inserted in one transaction by one prepared
// statement per table (keys and barcodes worked out in memory).
// Both roll back at the end of every iteration; the workbook is written and
// the account made once per process and engine, outside the timing.

#include "bench/BenchSupport.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "backoffice/documents/BillImport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "db/AccountDatabase.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <unzip.h>

namespace {

// Times filling a bill from a workbook, and beside it the same reading and base-data inserts done
// with as little as possible in between. Both benchmarks call account() first, which opens the
// main connection on the account and sets the session globals, then workbook(), which writes the
// file on first use. Each iteration works between c.begin() and c.rollback(), and baseDataWritten
// counts the rows in between with the clock paused. The constants, name tables, code prefixes and
// quantityOf are used by the writers and the checks alike, so a change to one has to suit both.
constexpr int kExistingGoods = 20000;
constexpr int kNewGoods = 2000;
constexpr int kColours = 2;
constexpr int kSizes = 5;
const char* const kColourNames[kColours] = {"红色", "黑色"};
const char* const kSizeNames[kSizes] = {"S", "M", "L", "XL", "XXL"};

// Gives only the head of a statement: the caller appends an INSERT that selects from n. numbers(3)
// makes n hold 1, 2 and 3. The first row comes before the limit is tested, so a count of 0 would
// still give one row.
QString numbers(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ")
        .arg(count);
}

// The account: the colours and sizes, and 20,000 goods with one colour and size
// group of all of them and their 10 barcodes each.
void fillAccount(Connection& c) {
    // One transaction around the whole fill, so the 20,000 goods and 200,000 barcodes are not
    // committed statement by statement.
    TransactionGuard tx(c);
    // The first colour gets ColorNo 1111000001 and ColorCode 01. The code becomes part of every
    // barcode below, and the floor reads it back by colour name.
    for (int k = 0; k < kColours; ++k)
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {QStringLiteral("1111%1").arg(k + 1, 6, 10, QChar('0')), QStringLiteral("0%1").arg(k + 1),
                QString::fromUtf8(kColourNames[k])});
    // A size's code is its name, so barcodes end in S, M, L, XL or XXL.
    for (int z = 0; z < kSizes; ++z)
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {QStringLiteral("1111%1").arg(z + 1, 6, 10, QChar('0')), QString::fromUtf8(kSizeNames[z]),
                QString::fromUtf8(kSizeNames[z])});
    c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('1111000001', 'ALL')");
    // The keys inserted above all start with 1111. The condition keeps a row keyed 001 out of the
    // group, and the same filter stands in the barcode insert below.
    c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) SELECT '1111000001', ColorNo FROM JBColor "
           "WHERE ColorNo<>'001'");
    c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('1111000001', 'ALL')");
    c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) SELECT '1111000001', SizeNo FROM JBSize "
           "WHERE SizeNo<>'001'");
    // Adding 1000000 and cutting off the first digit pads the number with zeros on either engine:
    // i = 42 gives 1000042, then 000042, so GoodsNo 1111000042 and GoodsCode E000042. DownLogNo
    // runs up to 20,000, which is where the floor's own numbering carries on.
    c.exec(numbers(kExistingGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CSOptions, "
                          "CGroupNo, SGroupNo, BarcodeType, StopFlag, DownLogNo) "
                          "SELECT '1111' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), "
                          "'E' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), '旧款' || i, "
                          "'E' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), '件', 3, '1111000001', "
                          "'1111000001', 1, 0, i FROM n"));
    // The cross joins pair every goods with 2 colours and 5 sizes. Goods E000042 in the first
    // colour and size XL gets the barcode E00004201XL.
    c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
           "SELECT g.GoodsNo, g.BarCode || c.ColorCode || s.SizeCode, c.ColorNo, s.SizeNo FROM JBGoods g "
           "CROSS JOIN JBColor c CROSS JOIN JBSize s WHERE g.GoodsCode LIKE 'E%' AND c.ColorNo<>'001' "
           "AND s.SizeNo<>'001'");
    tx.commit();
    // Expects 20,000 x 2 x 5 = 200,000 barcodes. A wrong account stops the whole process, since
    // times measured on it would mean nothing.
    if (c.scalar("SELECT COUNT(*) FROM JBClothBarcode").toInt() != kExistingGoods * kColours * kSizes)
        qFatal("bench: the import account is not as planned");
}

// Makes the account on the first call for an engine and afterwards only makes sure that the main
// connection still points at it. It must be called before the connection is used, and outside the
// timed loop.
Connection& account(Engine engine) {
    // Remembers for which engines this process has already made and filled the account, so a
    // second benchmark does not create it again.
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    // SQLite gets an empty host, while PostgreSQL takes its server from the environment variable.
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchimport"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
        // Right after a bulk load PostgreSQL may have no statistics on the new rows, and the
        // planner would then choose its plans blindly.
        if (c.isPostgres()) c.exec("ANALYZE");
    }
    // There is one main connection for all engines and benchmarks, so an earlier one may have left
    // it closed, on the other engine or on another account.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    // These globals belong to the process and not to the account, so they are set on every call
    // and not just when the account is made. The value 1111 is also the prefix of the keys written
    // in this file.
    strOrgDptNo = QStringLiteral("1111");
    strCurUserNo = QStringLiteral("001");
    strCurUserName = QStringLiteral("Administrator");
    intBarFirstLen = intBarLastLen = 0;
    return c;
}

// The workbook: sizes across, goods N000001..N002000, two rows each.
QString goodsCode(int i) {
    // Counts from zero, so i = 0 is N000001. The padding to six digits makes every code here start
    // with N0, which is what baseDataWritten searches for, and the N keeps them apart from the E
    // codes already in the account.
    return QStringLiteral("N%1").arg(i + 1, 6, 10, QChar('0'));
}
// Always between 1 and 7 for the indexes used here, so no size cell is zero. Goods 10, colour 1,
// size 2 gives 1 + 15 % 7 = 2.
int quantityOf(int goods, int colour, int size) {
    return 1 + (goods + colour * 3 + size) % 7;
}

// The directory is static too, and is set up before the path, because the file has to outlive this
// call: it is removed with the directory when the process ends.
const QString& workbook() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("import.xlsx"));
        XlsxWorkbook book(p);
        XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
        const QStringList headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                      QStringLiteral("基本单位"), QStringLiteral("参考进价"),
                                      QStringLiteral("参考销价"), QStringLiteral("颜色")};
        int col = 0;
        // The six headings take columns 0 to 5 and the sizes follow in 6 to 10. The rows below and
        // the floor's reading both count on these positions.
        for (const QString& h : headings)
            sheet.writeText(0, col++, h);
        // The floor cuts this three-character prefix off again with mid(3), so the two must be
        // changed together.
        for (int z = 0; z < kSizes; ++z)
            sheet.writeText(0, col++, QStringLiteral("尺码-") + QString::fromUtf8(kSizeNames[z]));
        // Row 0 holds the headings. Goods i takes rows 2i + 1 and 2i + 2, one for each colour, so
        // i = 3 is in rows 7 and 8. The floor depends on the colours of a goods being adjacent.
        int row = 1;
        for (int i = 0; i < kNewGoods; ++i)
            for (int k = 0; k < kColours; ++k, ++row) {
                sheet.writeText(row, 0, goodsCode(i));
                sheet.writeText(row, 1, QStringLiteral("新款%1").arg(i + 1));
                sheet.writeText(row, 2, QStringLiteral("件"));
                sheet.writeNumber(row, 3, 40 + i % 50);
                sheet.writeNumber(row, 4, 99.5);
                sheet.writeText(row, 5, QString::fromUtf8(kColourNames[k]));
                for (int z = 0; z < kSizes; ++z)
                    sheet.writeNumber(row, 6 + z, quantityOf(i, k, z));
            }
        // Closed before the path is handed out, since both benchmarks read the file from disk.
        book.close();
        return p;
    }();
    return path;
}

// Adds up the same formula that filled the cells, which comes to 79,999 for the present constants.
// The sum is kept in whole numbers and turned into a Decimal once, at the end.
Decimal expectedQuantity() {
    qint64 sum = 0;
    for (int i = 0; i < kNewGoods; ++i)
        for (int k = 0; k < kColours; ++k)
            for (int z = 0; z < kSizes; ++z)
                sum += quantityOf(i, k, z);
    return Decimal(sum);
}

// What both leave behind before the rollback.
bool baseDataWritten(Connection& c) {
    // Expects 2,000 goods, 20,000 barcodes, 10,000 size group rows and 4,000 colour group rows.
    // The groups are found by name, so they must carry the goods code as their name. It has to run
    // on the connection that wrote the rows and before the rollback, because nothing is committed.
    return c.scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode LIKE 'N0%'").toInt() == kNewGoods &&
           c.scalar("SELECT COUNT(*) FROM JBClothBarcode b JOIN JBGoods g ON g.GoodsNo=b.GoodsNo "
                    "WHERE g.GoodsCode LIKE 'N0%'")
                   .toInt() == kNewGoods * kColours * kSizes &&
           c.scalar("SELECT COUNT(*) FROM JBSGroupDetail d JOIN JBSGroup g ON g.SGroupNo=d.SGroupNo "
                    "WHERE g.SGroupName LIKE 'N0%'")
                   .toInt() == kNewGoods * kSizes &&
           c.scalar("SELECT COUNT(*) FROM JBCGroupDetail d JOIN JBCGroup g ON g.CGroupNo=d.CGroupNo "
                    "WHERE g.CGroupName LIKE 'N0%'")
                   .toInt() == kNewGoods * kColours &&
           c.scalar("SELECT MIN(CSOptions) FROM JBGoods WHERE GoodsCode LIKE 'N0%'").toInt() == 3;
}

void ImportBill(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const QString file = workbook();
    const Decimal expected = expectedQuantity();
    for (auto _ : state) {
        state.PauseTiming();
        // A new receipt's datasets, as the bill window holds them.
        DataSet master, lines, cs;
        // The condition 1=0 gives each dataset its columns but no rows.
        master.open(c, QStringLiteral("SELECT * FROM CKJHCheck WHERE 1=0"));
        lines.open(c,
                   QStringLiteral("SELECT a.*, g.GoodsCode, g.GoodsName, g.BaseUnit FROM CKJHCheckDetail a "
                                  "LEFT JOIN JBGoods g ON g.GoodsNo=a.GoodsNo WHERE 1=0"));
        cs.open(c, QStringLiteral("SELECT a.* FROM CKJHCheckDetailCS a WHERE 1=0"));
        master.append();
        master.setValue(QStringLiteral("OrderNo"), QStringLiteral("PK00000001"));
        master.post();
        BarcodeEntry entry(c, master, lines, cs, QStringLiteral("frmCKJHOrder"));
        // Opened before the import, so that the rollback below takes back everything the import
        // writes.
        c.begin();
        state.ResumeTiming();

        const BillImportResult r = ImportBillWorkbook(c, file, BillImportLayout::SizesAcross);
        lines.disableControls();
        QVector<BarcodeQuantity> rows;
        rows.reserve(r.lines.size());
        // As the bill window passes them: each barcode with the goods, colour
        // and size the import has just written it for.
        for (const BillImportLine& line : r.lines)
            rows.append({line.barCode, line.quantity, line.goodsNo, line.colorNo, line.sizeNo});
        // All 20,000 quantities go in with one call. The ten barcodes of a goods end up on one
        // line, hence the check for 2,000 lines beside 20,000 colour-size rows.
        entry.AddBarcodesToFreeLines(rows);
        lines.enableControls();

        state.PauseTiming();
        Decimal total;
        int goodsLines = 0;
        // Lines without a GoodsNo are passed over, so blank lines do not count against the 2,000
        // expected.
        for (int i = 0; i < lines.rowCount(); ++i)
            if (!lines.valueAt(i, QStringLiteral("GoodsNo")).toString().isEmpty()) {
                ++goodsLines;
                total += Decimal::fromVariant(lines.valueAt(i, QStringLiteral("Quantity")));
            }
        const bool ok = r.status == BillImportStatus::Imported && baseDataWritten(c) &&
                        goodsLines == kNewGoods && cs.rowCount() == kNewGoods * kColours * kSizes &&
                        total == expected;
        // Printed before the rollback and with each figure, since the message given to the
        // benchmark does not tell which check failed.
        if (!ok)
            qWarning("ImportBill: status %d (%s), %d lines, %d colour-size rows, quantity %s", int(r.status),
                     qPrintable(r.message), goodsLines, int(cs.rowCount()), qPrintable(total.toString()));
        // Done whether or not the checks held, so the next benchmark finds the account without
        // these rows even after a failure.
        c.rollback();
        // The clock must run again before SkipWithError, because the library allows no timing
        // calls on a run already marked as skipped. SkipWithError does not leave the loop by
        // itself, hence the break.
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the import did not fill the bill as planned");
            break;
        }
    }
    // One item is one quantity cell, 20,000 an iteration, in the floor as well, so their rates can
    // be compared directly.
    state.SetItemsProcessed(state.iterations() * kNewGoods * kColours * kSizes);
}

// ---- the floor: the cells by minizip and QXmlStreamReader, the rows by prepared statements -------

QByteArray readPart(unzFile zip, const char* name) {
    QByteArray bytes;
    // A part that is not found or cannot be opened gives empty bytes. The 1 asks for a
    // case-sensitive match of the name.
    if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return bytes;
    char buffer[65536];
    int n = 0;
    // The call returns the number of bytes read, 0 at the end of the part and a negative number on
    // an error, so the loop ends on either.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    unzCloseCurrentFile(zip);
    return bytes;
}

// The first sheet's cells by row, shared strings resolved.
QVector<QVector<QString>> readCells(const QString& path) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    const QByteArray shared = readPart(zip, "xl/sharedStrings.xml");
    const QByteArray sheet = readPart(zip, "xl/worksheets/sheet1.xml");
    unzClose(zip);
    QVector<QString> strings;
    {
        // Cells refer to shared strings by position, so one string is appended for each si
        // element, even an empty one. An si may hold several t elements, whose texts are joined.
        QXmlStreamReader xml(shared);
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                text.clear();
            else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                text += xml.readElementText();
            else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
                strings << text;
        }
    }
    QVector<QVector<QString>> rows;
    QXmlStreamReader xml(sheet);
    bool sharedCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("row")) {
            rows.append(QVector<QString>());
        } else if (xml.name() == QLatin1String("c")) {
            // A cell of type s holds an index into the shared strings, and other cells hold the
            // value itself. The flag is kept until the v element inside this cell is reached.
            sharedCell = xml.attributes().value(QLatin1String("t")) == QLatin1String("s");
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // Cells are stored in the order they come, without looking at their reference.
            // Position equals column only because the workbook fills every column of every row.
            rows.last() << (sharedCell ? strings.value(v.toInt()) : v);
        }
    }
    return rows;
}

void ImportBill_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const QString file = workbook();
    // Looked up by the names that stand in the sheet. They are filled before the loop, so these
    // two queries are not timed.
    QHash<QString, QString> colourKeys, colourCodes, sizeKeys, sizeCodes;
    {
        QSqlQuery q = c.query("SELECT ColorName, ColorNo, ColorCode FROM JBColor");
        while (q.next()) {
            colourKeys.insert(q.value(0).toString(), q.value(1).toString());
            colourCodes.insert(q.value(0).toString(), q.value(2).toString());
        }
        QSqlQuery z = c.query("SELECT SizeName, SizeNo, SizeCode FROM JBSize");
        while (z.next()) {
            sizeKeys.insert(z.value(0).toString(), z.value(1).toString());
            sizeCodes.insert(z.value(0).toString(), z.value(2).toString());
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        // 20,000 on every iteration, as the rollback removes the higher numbers. The first new
        // goods then gets 20,001.
        const qint64 changeNo = c.scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong();
        state.ResumeTiming();
        const QVector<QVector<QString>> cells = readCells(file);
        QStringList sizeNames;
        for (int col = 6; col < cells[0].size(); ++col)
            sizeNames << cells[0][col].mid(3);

        c.begin();
        // Prepared within the timed part, so the floor pays for preparing its six statements once
        // an iteration.
        QSqlQuery insGroupC = c.prepare("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES(?,?)");
        QSqlQuery insDetailC = c.prepare("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES(?,?)");
        QSqlQuery insGroupS = c.prepare("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?,?)");
        QSqlQuery insDetailS = c.prepare("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?,?)");
        QSqlQuery insGoods = c.prepare(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, BRefPrice, SRefPrice, "
            "CSOptions, CGroupNo, SGroupNo, SalesType, StopFlag, DiscountFlag, CombineFlag, StoreFlag, "
            "BarcodeType, DownLogNo) VALUES(?,?,?,?,?,?,?,3,?,?,1,0,0,0,0,1,?)");
        QSqlQuery insBarcode =
            c.prepare("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)");
        // Binds by position, so the list must hold one value for each placeholder, in the order of
        // the column list.
        auto run = [&](QSqlQuery& q, const QVariantList& v) {
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            c.execPrepared(q);
        };
        // The existing goods end at 1111020000, so the first new key is 1111020001. The same key
        // serves for the goods and for both its groups.
        int serial = kExistingGoods;
        qint64 change = changeNo;
        // Steps over the two rows of a goods at a time. With 4,001 rows the last pass starts at
        // 3999, and r + 1 < cells.size() makes sure the second colour's row is there too.
        for (int r = 1; r + 1 < cells.size(); r += kColours) {
            const QVector<QString>& first = cells[r];
            const QString code = first[0];
            const QString key = QStringLiteral("1111%1").arg(++serial, 6, 10, QChar('0'));
            run(insGroupC, {key, code});
            run(insGroupS, {key, code});
            for (int k = 0; k < kColours; ++k)
                run(insDetailC, {key, colourKeys.value(cells[r + k][5])});
            for (const QString& size : sizeNames)
                run(insDetailS, {key, sizeKeys.value(size)});
            run(insGoods, {key, code, code, first[1], first[2], first[3].toDouble(), first[4].toDouble(), key,
                           key, ++change});
            for (int k = 0; k < kColours; ++k) {
                const QString colour = cells[r + k][5];
                for (const QString& size : sizeNames)
                    run(insBarcode, {key, code + colourCodes.value(colour) + sizeCodes.value(size),
                                     colourKeys.value(colour), sizeKeys.value(size)});
            }
        }
        // Releases the statements before the rows are counted and the transaction is rolled back.
        for (QSqlQuery* q : {&insGroupC, &insDetailC, &insGroupS, &insDetailS, &insGoods, &insBarcode})
            q->finish();

        state.PauseTiming();
        const bool ok = baseDataWritten(c);
        c.rollback();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the floor did not write as planned");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kNewGoods * kColours * kSizes);
}

// The constant exists for its initialiser, which registers both benchmarks as the program starts.
const bool registered = [] {
    RegisterForEngines("ImportBill", ImportBill);
    RegisterForEngines("ImportBill_Floor", ImportBill_Floor);
    return true;
}();

} // namespace
