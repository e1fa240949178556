// Adding many barcodes at once on both engines: AddBarcodesToFreeLines leaves
// the bill's lines and colour-size rows, their current rows and states, and
// the messages exactly as AddBarcodeToFreeLine called row by row does, for
// goods already on the bill, unknown, cut, empty, repeated and stopped
// barcodes, quantities of 0, the stock-take form, a window's own line filler
// and more rows than one lookup statement takes; and likewise when each row
// comes with the variant an import wrote its barcode for.

#include "tests/support/TestDb.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

namespace {

FieldDef F(const QString& name, FieldType type = FieldType::Text, int scale = -1) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.scale = scale;
    return f;
}

// One bill: its datasets and what the entry said.
struct Bill {
    DataSet master, lines, csRows;
    QStringList messages;

    explicit Bill(bool withLines) {
        master.createFields({F("OrderNo"), F("StoreNo")});
        master.append();
        master.setValue("OrderNo", "PK0001");
        master.setValue("StoreNo", "ST1");
        master.post();
        const QVector<FieldDef> quantities = {F("Quantity", FieldType::Decimal, 4),
                                              F("RealQuantity", FieldType::Decimal, 4),
                                              F("AccountQuantity", FieldType::Decimal, 4)};
        lines.createFields(QVector<FieldDef>{F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"),
                                             F("GoodsCode"), F("GoodsName"), F("BaseUnit"),
                                             F("CSOptions", FieldType::Integer)} +
                           quantities);
        csRows.createFields(QVector<FieldDef>{F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"),
                                              F("ColorNo"), F("SizeNo")} +
                            quantities);
        if (!withLines) return;
        // A free line, a line of G1 (SerialNo 7) with its row, another free line.
        lines.append();
        lines.post();
        lines.append();
        lines.setValue("SerialNo", 7);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Quantity", 2);
        lines.post();
        lines.append();
        lines.post();
        csRows.append();
        csRows.setValue("SerialNo", 7);
        csRows.setValue("GoodsNo", "G1");
        csRows.setValue("ColorNo", "C1");
        csRows.setValue("SizeNo", "S1");
        csRows.setValue("Quantity", 2);
        csRows.post();
        lines.first();
    }

    // Every row with every value, the current row and the state.
    QStringList dump() const {
        QStringList out;
        for (const DataSet* ds : {&lines, &csRows}) {
            for (int i = 0; i < ds->rowCount(); ++i) {
                QStringList values;
                for (int f = 0; f < ds->fieldCount(); ++f)
                    values << ds->textAt(i, f);
                out << values.join(QLatin1Char('|'));
            }
            out << QStringLiteral("current %1 state %2").arg(ds->currentRow()).arg(int(ds->state()));
        }
        return out;
    }
};

// The rows with the variant an import would say it wrote each barcode for;
// a code with no variant is told one anyway, and "DUP" the row a lookup
// does not give first on either engine's order of insertion.
QVector<BarcodeQuantity> withHints(QVector<BarcodeQuantity> rows) {
    const QHash<QString, QStringList> variants = {
        {"11", {"G1", "C1", "S1"}},  {"12", {"G1", "C1", "S2"}},  {"21", {"G1", "C2", "S1"}},
        {"111", {"G2", "C1", "S1"}}, {"122", {"G2", "C2", "S2"}}, {"211", {"G3", "C1", "S1"}},
        {"DUP", {"G1", "C2", "S2"}}};
    for (BarcodeQuantity& r : rows) {
        QString code = r.barcode;
        if (code.startsWith(QLatin1String("M"))) {
            // ManyRows' goods: the code is the goods, colour and size run together.
            r.goodsNo = code.left(5);
            r.colorNo = code.mid(5, 2);
            r.sizeNo = code.mid(7, 2);
            continue;
        }
        const QStringList v = variants.value(code, {"G2", "C1", "S1"});
        r.goodsNo = v[0];
        r.colorNo = v[1];
        r.sizeNo = v[2];
    }
    return rows;
}

class BarcodeEntryBatchTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            if (current) current->messages << (type == mdtError ? "E:" : "I:") + message;
            return 7;
        });
        Connection& c = conn();
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','01','R')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C2','02','B')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('S1','S','S')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('S2','M','M')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('ST1','01','Main')");
        const char* goods[][4] = {{"G1", "A100", "Shirt", "0"},
                                  {"G2", "A200", "Trousers", "0"},
                                  {"G3", "A300", "Stopped coat", "1"}};
        for (const auto& g : goods)
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, StopFlag) "
                   "VALUES(?,?,?,'pc',3,?)",
                   {g[0], g[1], g[2], QString::fromLatin1(g[3]).toInt()});
        // "DUP" names two variants: the entry takes whichever the lookup gives first.
        const char* barcodes[][4] = {{"G1", "11", "C1", "S1"},  {"G1", "12", "C1", "S2"},
                                     {"G1", "21", "C2", "S1"},  {"G2", "111", "C1", "S1"},
                                     {"G2", "122", "C2", "S2"}, {"G3", "211", "C1", "S1"},
                                     {"G2", "DUP", "C2", "S1"}, {"G1", "DUP", "C2", "S2"}};
        for (const auto& b : barcodes)
            c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)",
                   {b[0], b[1], b[2], b[3]});
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G1','ST1','C2','S1',4)");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }
    Bill* current = nullptr;
};
TESSALY_BOTH_ENGINES(BarcodeEntryBatchTest);

TEST_P(BarcodeEntryBatchTest, AddsAsTheRowsOneByOneWould) {
    const struct {
        const char* name;
        const char* module;
        bool withLines;
        int first, last;
        bool filler;
        QVector<BarcodeQuantity> rows;
    } cases[] = {
        {"new goods and a colour joining its line",
         "frmCKJHOrder",
         false,
         0,
         0,
         false,
         {{"11", Decimal(1)}, {"111", Decimal(2)}, {"21", Decimal(3)}, {"11", Decimal(4)}}},
        {"goods already on the bill and free lines between",
         "frmCKJHOrder",
         true,
         0,
         0,
         false,
         {{"12", Decimal(1)}, {"111", Decimal(1)}, {"11", Decimal(5)}, {"122", Decimal(2)}}},
        {"unknown, empty and stopped barcodes are said in their place",
         "frmCKJHOrder",
         true,
         0,
         0,
         false,
         {{"999", Decimal(1)},
          {"11", Decimal(1)},
          {"", Decimal(1)},
          {"211", Decimal(3)},
          {"111", Decimal(1)}}},
        {"a quantity of 0 still makes the line and row",
         "frmCKJHOrder",
         false,
         0,
         0,
         false,
         {{"111", Decimal(0)}, {"11", Decimal(0)}, {"111", Decimal(2)}}},
        {"a barcode on two variants",
         "frmCKJHOrder",
         false,
         0,
         0,
         false,
         {{"DUP", Decimal(1)}, {"11", Decimal(1)}, {"DUP", Decimal(2)}}},
        {"prefix and suffix are cut",
         "frmCKJHOrder",
         false,
         2,
         1,
         false,
         {{"AB11X", Decimal(1)}, {"11", Decimal(1)}, {"XY111Z", Decimal(2)}}},
        {"the stock-take counts against the book",
         "frmCKCheck",
         true,
         0,
         0,
         false,
         {{"21", Decimal(1)}, {"11", Decimal(2)}, {"21", Decimal(1)}, {"999", Decimal(1)}}},
        {"the window's own line filler",
         "frmCKJHOrder",
         true,
         0,
         0,
         true,
         {{"111", Decimal(1)}, {"21", Decimal(1)}, {"122", Decimal(1)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        intBarFirstLen = c.first;
        intBarLastLen = c.last;
        QStringList filled[3];
        const auto filler = [&filled](int road) {
            return [&filled, road](DataSet& lines, const BarcodeGoods& hit) -> qlonglong {
                filled[road] << hit.goodsNo + "/" + hit.code + "/" + hit.goods.value("goodsname").toString();
                lines.setValue("SerialNo", 100 + lines.currentRow());
                lines.setValue("GoodsNo", hit.goodsNo);
                return 100 + lines.currentRow();
            };
        };
        Bill single(c.withLines), batch(c.withLines);
        {
            current = &single;
            BarcodeEntry entry(conn(), single.master, single.lines, single.csRows, c.module);
            if (c.filler) entry.setLineFiller(filler(0));
            for (const BarcodeQuantity& r : c.rows)
                entry.AddBarcodeToFreeLine(r.barcode, r.quantity);
        }
        int added = 0;
        {
            current = &batch;
            BarcodeEntry entry(conn(), batch.master, batch.lines, batch.csRows, c.module);
            if (c.filler) entry.setLineFiller(filler(1));
            added = entry.AddBarcodesToFreeLines(c.rows);
        }
        // The same rows told the variant each barcode was written for: the
        // outcome is the same, though a hint for an unknown, doubled, cut or
        // stopped code is not to be trusted ("DUP" is told its other row).
        Bill hinted(c.withLines);
        int addedHinted = 0;
        {
            current = &hinted;
            BarcodeEntry entry(conn(), hinted.master, hinted.lines, hinted.csRows, c.module);
            if (c.filler) entry.setLineFiller(filler(2));
            addedHinted = entry.AddBarcodesToFreeLines(withHints(c.rows));
        }
        current = nullptr;
        EXPECT_EQ(batch.dump(), single.dump());
        EXPECT_EQ(batch.messages, single.messages);
        EXPECT_EQ(filled[1], filled[0]);
        EXPECT_EQ(added, c.rows.size() - single.messages.size());
        EXPECT_GT(single.csRows.rowCount(), 0);
        EXPECT_EQ(hinted.dump(), single.dump());
        EXPECT_EQ(hinted.messages, single.messages);
        EXPECT_EQ(filled[2], filled[0]);
        EXPECT_EQ(addedHinted, added);
    }
}

// More rows than one lookup statement takes, over many goods, and the entry
// goes on by single scans as before afterwards.
TEST_P(BarcodeEntryBatchTest, ManyRowsAndScansAfterwards) {
    Connection& c = conn();
    {
        TransactionGuard tx(c);
        for (int g = 0; g < 300; ++g) {
            const QString no = QStringLiteral("M%1").arg(g, 4, 10, QChar('0'));
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, StopFlag) "
                   "VALUES(?,?,?,'pc',3,?)",
                   {no, no, no, g % 50 == 7 ? 1 : 0});
            for (const char* colour : {"C1", "C2"})
                for (const char* size : {"S1", "S2"})
                    c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)",
                           {no, no + colour + size, colour, size});
        }
        tx.commit();
    }
    QVector<BarcodeQuantity> rows;
    for (int i = 0; i < 1300; ++i) {
        const int g = (i * 7) % 300;
        rows.append({QStringLiteral("M%1%2%3")
                         .arg(g, 4, 10, QChar('0'))
                         .arg(i % 2 ? "C1" : "C2")
                         .arg(i % 3 ? "S1" : "S2"),
                     Decimal(i % 4)});
    }
    rows.append({QStringLiteral("NOPE"), Decimal(1)});
    Bill single(true), batch(true);
    {
        current = &single;
        BarcodeEntry entry(conn(), single.master, single.lines, single.csRows, "frmCKJHOrder");
        for (const BarcodeQuantity& r : rows)
            entry.AddBarcodeToFreeLine(r.barcode, r.quantity);
        entry.AddBarcodeToFreeLine("11", Decimal(1));
        entry.AddBarcodeToFreeLine("111", Decimal(1));
    }
    {
        current = &batch;
        BarcodeEntry entry(conn(), batch.master, batch.lines, batch.csRows, "frmCKJHOrder");
        entry.AddBarcodesToFreeLines(rows);
        entry.AddBarcodeToFreeLine("11", Decimal(1));
        entry.AddBarcodeToFreeLine("111", Decimal(1));
    }
    // Told each variant, as an import tells it: full chunks counted, not read.
    Bill hinted(true);
    {
        current = &hinted;
        BarcodeEntry entry(conn(), hinted.master, hinted.lines, hinted.csRows, "frmCKJHOrder");
        entry.AddBarcodesToFreeLines(withHints(rows));
        entry.AddBarcodeToFreeLine("11", Decimal(1));
        entry.AddBarcodeToFreeLine("111", Decimal(1));
    }
    current = nullptr;
    EXPECT_EQ(batch.dump(), single.dump());
    EXPECT_EQ(batch.messages, single.messages);
    EXPECT_EQ(hinted.dump(), single.dump());
    EXPECT_EQ(hinted.messages, single.messages);
    EXPECT_GT(single.messages.size(), 1); // stopped goods and the unknown code
    EXPECT_GT(single.lines.rowCount(), 250);
}

} // namespace
