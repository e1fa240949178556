// The opening stock's text import: the line rule as a table; a barcode
// already known makes no goods, a new one makes goods and barcode together;
// driven through the window, a file goes in whole or, when a line's field
// cannot be taken, not at all ("发生错误。" naming the line and the field);
// a UTF-16 file with its mark reads alike; a line the database cannot take
// (no barcode, a NUL, a text longer than its column, a quantity or price
// that is no number) stops the import before
// any goods is made; workstations importing one new barcode at once make one
// goods, one barcode at a time or a whole file at a time. Both engines.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/BarcodeEntry.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/warehouse/OpeningStockImport.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <latch>
#include <thread>

namespace {

TEST(OpeningStockLineRule, SplitsAtTheFirstThreeCommas) {
    struct Case {
        const char* line;
        bool kept;
        const char *barcode, *quantity, *price, *name;
    };
    const Case cases[] = {
        {"B1,5,,Coat", true, "B1", "5", "0", "Coat"},
        {"B1,5,Coat", true, "B1", "5", "0", "Coat"},
        {"B1,5,9.5,Coat, red", true, "B1", "5", "9.5", "Coat, red"},
        {"B1,5,9.5,", false, "B1", "5", "9.5", ""},
        {"", false, "", "", "0", ""},
        {"X9,abc,1,Hat", true, "X9", "abc", "1", "Hat"},
        {"B1", true, "", "", "0", "B1"},
    };
    for (const Case& c : cases) {
        OpeningStockLine l;
        EXPECT_EQ(ParseOpeningStockLine(QString::fromUtf8(c.line), l), c.kept) << c.line;
        EXPECT_EQ(l.barcode, QString::fromUtf8(c.barcode)) << c.line;
        EXPECT_EQ(l.quantity, QString::fromUtf8(c.quantity)) << c.line;
        EXPECT_EQ(l.price, QString::fromUtf8(c.price)) << c.line;
        EXPECT_EQ(l.name, QString::fromUtf8(c.name)) << c.line;
    }
    for (const auto& [text, ok] :
         {std::pair{"5", true}, {"2.5", true}, {"abc", false}, {"", false}, {"5,5", false}}) {
        OpeningStockLine l;
        l.quantity = QString::fromUtf8(text);
        Decimal q;
        EXPECT_EQ(OpeningStockQuantity(l, q), ok) << text;
    }
}

TEST(OpeningStockLineRule, AUtf16FileWithItsMarkReadsAlike) {
    const QString text = QStringLiteral("B1,5,,大衣\r\nB2,1,2,帽子\r\n");
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    const QByteArray leBytes = QByteArray("\xff\xfe") + QByteArray(le.encode(text));
    const QByteArray beBytes = QByteArray("\xfe\xff") + QByteArray(be.encode(text));
    const QStringList expected = {QStringLiteral("B1,5,,大衣"), QStringLiteral("B2,1,2,帽子")};
    EXPECT_EQ(DecodeCountFile(leBytes), expected);
    EXPECT_EQ(DecodeCountFile(beBytes), expected);
    EXPECT_EQ(DecodeCountFile(text.toUtf8()), expected);
}

class OpeningStockImportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
                    {QStringLiteral("总仓")});
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, CSOptions) "
                    "VALUES('OLD','OLD1','OLD1',?,0)",
                    {QStringLiteral("衬衫")});
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('OLD','OLD1','001','001')");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    QString file(const QByteArray& bytes) {
        const QString path = m_dir.path() + QStringLiteral("/import.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(OpeningStockImportTest);

TEST_P(OpeningStockImportTest, AKnownBarcodeMakesNoGoodsANewOneMakesGoodsAndBarcode) {
    EXPECT_EQ(AddImportedGoods(conn(), "OLD1", "x", "1").goodsNo, "OLD");
    EXPECT_FALSE(AddImportedGoods(conn(), "OLD1", "x", "1").created);
    const ImportedGoods g = AddImportedGoods(conn(), "B1", "Coat", "0");
    EXPECT_TRUE(g.created);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 2);
    EXPECT_EQ(conn()
                  .scalar("SELECT GoodsCode || '|' || BarCode || '|' || GoodsName || '|' || "
                          "CAST(CSOptions AS VARCHAR(5)) || '|' || CAST(BarcodeType AS VARCHAR(5)) || '|' || "
                          "CGroupNo || '|' || SGroupNo FROM JBGoods WHERE GoodsNo=?",
                          {g.goodsNo})
                  .toString(),
              "B1|B1|Coat|0|1|001|001");
    EXPECT_TRUE(
        Decimal::fromVariant(conn().scalar("SELECT SRefPrice FROM JBGoods WHERE GoodsNo=?", {g.goodsNo}))
            .isZero());
    EXPECT_GT(conn().scalar("SELECT DownLogNo FROM JBGoods WHERE GoodsNo=?", {g.goodsNo}).toLongLong(), 0);
    EXPECT_EQ(conn()
                  .scalar("SELECT ColorNo || SizeNo FROM JBClothBarcode WHERE BarCode='B1' AND BarNo IS NULL")
                  .toString(),
              "001001");
    // Goods and barcode are one: a failed barcode row leaves no goods.
    conn().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBClothBarcode")) throw DbError("injected failure");
    });
    EXPECT_THROW(AddImportedGoods(conn(), "B9", "Hat", "2"), DbError);
    conn().setStatementHook({});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode='B9'").toInt(), 0);
}

TEST_P(OpeningStockImportTest, AFilesKnownBarcodesAreFoundTogetherAsOneByOne) {
    // A goods item's own barcode with no barcode row, and more than a chunk
    // of bound values, so full and short statements both run.
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode) VALUES('OWN','OWN','Own','G7')");
    QStringList file = {"OLD1", "G7", "NEW", "OLD1", "old1"};
    for (int i = 0; i < 70; ++i) file << QStringLiteral("N%1").arg(i);
    const QHash<QString, QString> known = KnownImportBarcodes(conn(), file);
    EXPECT_EQ(known, (QHash<QString, QString>{{"OLD1", "OLD"}, {"G7", "OWN"}}));
    // What it finds is what the single lookup finds; the rest is made under
    // the lock, once, even when the file names it twice.
    for (const QString& b : {QStringLiteral("OLD1"), QStringLiteral("G7")})
        EXPECT_EQ(AddImportedGoods(conn(), b, "x", "1", &known).goodsNo, AddImportedGoods(conn(), b, "x", "1").goodsNo);
    EXPECT_TRUE(AddImportedGoods(conn(), "NEW", "x", "1", &known).created);
    EXPECT_FALSE(AddImportedGoods(conn(), "NEW", "x", "1", &known).created);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods WHERE BarCode='NEW'").toInt(), 1);
    // A bad price fails a known barcode too.
    EXPECT_THROW(AddImportedGoods(conn(), "OLD1", "x", "1,5", &known), DbError);
}

TEST_P(OpeningStockImportTest, TheWindowImportsAFileWholeOrNotAtAll) {
    TfrmInitStoreGoods w;
    w.show();
    QApplication::processEvents();
    // Not being edited: nothing is asked.
    bool asked = false;
    w.chooseImportFile = [&] {
        asked = true;
        return QString();
    };
    w.N20->trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("单据不在编辑状态。"))}));

    QTest::mouseClick(w.suitbAdd, Qt::LeftButton);
    const auto goodsLines = [&] {
        QStringList lines;
        for (int r = 0; r < w.dtsDetail->rowCount(); ++r)
            if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                lines << w.dtsDetail->valueAt(r, "GoodsCode").toString() + "×" +
                             Decimal::fromVariant(w.dtsDetail->valueAt(r, "Quantity")).toString();
        return lines;
    };
    // A quantity that does not convert, met after lines of new goods, stops
    // the import before any goods is made, naming its line and field.
    messages.clear();
    const QByteArray lines = "B1,5,,Coat\r\nOLD1,2,9.5,Shirt\r\n\r\nB2,3,1.5,Hat, red\r\n";
    QString path = file(lines + "X9,abc,1,Bag\r\nB3,1,1,Cap\r\n");
    w.chooseImportFile = [&] { return path; };
    w.N20->trigger();
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("发生错误。")) + "\r\n" +
                                     QStringLiteral("第5行：【数量】必须是数字。")}));
    EXPECT_TRUE(goodsLines().isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 1);

    // The file mended: every line goes in, in file order.
    messages.clear();
    path = file(lines + "B3,1,1,Cap\r\n");
    w.N20->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(goodsLines(), QStringList({"B1×5", "OLD1×2", "B2×3", "B3×1"}));
    EXPECT_EQ(conn().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsCode='B2'").toString(), "Hat, red");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 4);

    // Saved into a store and approved: stock and cost of the typed cost price.
    w.suidbStoreName->setFocus();
    QTest::keyClicks(w.suidbStoreName, "01");
    QTest::keyClick(w.suidbStoreName, Qt::Key_Return);
    EXPECT_EQ(w.dtsMain->text("StoreNo"), "W1");
    w.dtsDetail->first();
    w.dtsDetail->setValue("CKPrice", 12);
    w.dtsDetail->post();
    // The line's cost value follows its cost price.
    EXPECT_EQ(w.dtsDetail->asDecimal("CKAmount"), Decimal(60));
    messages.clear();
    QTest::mouseClick(w.suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QTest::mouseClick(w.suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT s.Quantity FROM CKCurrStore s JOIN JBGoods g ON "
                                                 "g.GoodsNo=s.GoodsNo WHERE g.GoodsCode='B1'")),
              Decimal(5));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsCode='B1'")),
              Decimal(12));
}

// A line with a field that cannot be taken (a text the database cannot hold,
// a number that is none) stops the import at that line, naming it and the
// field, before any goods is made: nothing of the file is written,
// no line enters the document, alike on both engines (SQLite would keep an
// over-long code whole, PostgreSQL refuse it with its own English).
TEST_P(OpeningStockImportTest, ALineWithAFieldThatCannotBeTakenStopsTheImportBeforeAnyGoodsIsMade) {
    TfrmInitStoreGoods w;
    w.show();
    QApplication::processEvents();
    QTest::mouseClick(w.suitbAdd, Qt::LeftButton);
    const QByteArray good = "B1,5,,Coat\r\nOLD1,2,9.5," + QByteArray(120, 'n') + "\r\n";
    const QString head = TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n");
    struct Case {
        const char* what;
        QByteArray line;
        QString refusal;
    };
    const Case cases[] = {
        {"no barcode", ",3,1,Hat", QStringLiteral("第3行：【条形码】不能为空。")},
        {"a quantity of letters", "NEWQ02,abc,10,新品B", QStringLiteral("第3行：【数量】必须是数字。")},
        {"an empty quantity", "NEWQ02,,10,新品B", QStringLiteral("第3行：【数量】必须是数字。")},
        {"a quantity past the range", "NEWQ02,99999999999999,10,新品B",
         QStringLiteral("第3行：【数量】数值超出范围：99999999999999")},
        {"a price with letters", "NEWQ02,1,12x,新品B", QStringLiteral("第3行：【参考销价】必须是数字。")},
        {"a known barcode's price with letters", "OLD1,1,12x,Shirt",
         QStringLiteral("第3行：【参考销价】必须是数字。")},
        {"a NUL in the name", QByteArray("B2,3,1,Ha") + '\0' + "t",
         QStringLiteral("第3行：【商品名称】含有空字符（NUL），请删除后重试。")},
        {"a NUL in the barcode", QByteArray("B") + '\0' + "2,3,1,Hat",
         QStringLiteral("第3行：【条形码】含有空字符（NUL），请删除后重试。")},
        {"a barcode past the code's length", QByteArray(41, '7') + ",3,1,Hat",
         QStringLiteral("第3行：【条形码】不能超过40个字符。")},
        {"a new goods' name past its length", "B2,3,1," + QByteArray(101, 'n'),
         QStringLiteral("第3行：【商品名称】不能超过100个字符。")},
    };
    for (const Case& c : cases) {
        messages.clear();
        const QString path = file(good + c.line + "\r\nB3,1,1,Cap\r\n");
        w.chooseImportFile = [&] { return path; };
        w.N20->trigger();
        EXPECT_EQ(messages, QStringList({head + c.refusal})) << c.what;
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 1) << c.what;
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClothBarcode").toInt(), 1) << c.what;
        int lines = 0;
        for (int r = 0; r < w.dtsDetail->rowCount(); ++r)
            if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty()) ++lines;
        EXPECT_EQ(lines, 0) << c.what;
    }
    // The goods' own routine makes no goods without a barcode either.
    EXPECT_THROW(AddImportedGoods(conn(), QString(), "Hat", "1"), DbError);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 1);
}

// Workstations importing one new barcode at the same moment make one goods:
// the look-up under the goods table's lock sees the goods the first one made,
// and every workstation gets that goods. Real connections, released together.
TEST_P(OpeningStockImportTest, WorkstationsImportingOneNewBarcodeAtOnceMakeOneGoods) {
    constexpr int kStations = 4;
    const QString srv = server(), db = accountDb();
    // Rounds 0 to 2 one barcode at a time; rounds 3 to 5 a whole file each, as
    // the window makes its goods: the shared barcode and one of its own.
    for (int round = 0; round < 6; ++round) {
        const bool file = round >= 3;
        const QString barcode = QStringLiteral("RACE%1").arg(round);
        std::latch start(kStations);
        QString goods[kStations], errors[kStations];
        bool created[kStations] = {};
        const auto station = [&](int n) {
            Connection c;
            const bool opened = c.open(srv, "postgres", QString(), db);
            start.arrive_and_wait();
            if (!opened) {
                errors[n] = QStringLiteral("not opened");
                return;
            }
            try {
                if (file) {
                    QVector<OpeningStockLine> lines(2);
                    lines[0] = {barcode, "1", "1", "Race"};
                    lines[1] = {QStringLiteral("OWN%1-%2").arg(round).arg(n), "1", "1", "Own"};
                    const QStringList barcodes = {lines[0].barcode, lines[1].barcode};
                    const QHash<QString, QString> made =
                        AddImportedGoodsOfFile(c, lines, KnownImportBarcodes(c, barcodes));
                    created[n] = made.contains(barcode);
                    if (!made.contains(lines[1].barcode)) errors[n] = QStringLiteral("its own goods not made");
                    goods[n] = KnownImportBarcodes(c, barcodes).value(barcode);
                } else {
                    const QHash<QString, QString> known = KnownImportBarcodes(c, {barcode});
                    const ImportedGoods g = AddImportedGoods(c, barcode, "Race", "1", &known);
                    goods[n] = g.goodsNo;
                    created[n] = g.created;
                }
            } catch (const std::exception& e) {
                errors[n] = ExceptionText(e);
            }
            c.close();
        };
        std::vector<std::thread> threads;
        for (int n = 0; n < kStations; ++n)
            threads.emplace_back(station, n);
        for (std::thread& t : threads)
            t.join();
        int made = 0;
        for (int n = 0; n < kStations; ++n) {
            EXPECT_TRUE(errors[n].isEmpty()) << errors[n].toStdString();
            EXPECT_EQ(goods[n], goods[0]) << n;
            made += created[n] ? 1 : 0;
        }
        EXPECT_EQ(made, 1) << barcode.toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods WHERE BarCode=?", {barcode}).toInt(), 1);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE BarCode=?", {barcode}).toInt(), 1);
        if (file) {
            EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT DownLogNo) FROM JBGoods WHERE BarCode LIKE ?",
                                    {QStringLiteral("OWN%1-%").arg(round)})
                          .toInt(),
                      kStations);
        }
    }
}

} // namespace
