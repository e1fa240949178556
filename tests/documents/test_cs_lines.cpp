// A bill's colour-size rows in step with its lines, on both engines: the one
// "001"/"001" row of goods without colours and sizes follows the line's
// quantity; copying an order line's open quantities leaves out what is fully
// delivered; the pivot views put each line's own size (colour) names on its
// goods row and its quantities under them.

#include "tests/support/TestDb.h"

#include "backoffice/documents/CSLines.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

namespace {

// A field of a test dataset.
FieldDef F(const QString& name, FieldType type = FieldType::Text, int scale = -1) {
    // Fields that are not decimal keep the scale of -1; the quantity columns pass 4.
    FieldDef f;
    f.name = name;
    f.type = type;
    f.scale = scale;
    return f;
}

// One definition serves the lines and the colour-size rows, so a quantity carried from one dataset
// to the other meets the same type and scale.
const FieldDef kQuantity = F("Quantity", FieldType::Decimal, 4);

void makeLines(DataSet& lines) {
    lines.createFields({F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"), F("GoodsCode"),
                        F("GoodsName"), F("CSOptions", FieldType::Integer), kQuantity});
}

void makeCsRows(DataSet& rows) {
    rows.createFields({F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"), F("ColorNo"),
                       F("ColorName"), F("SizeNo"), F("SizeName"), kQuantity});
}

// Leaves the new line unposted, unlike addCsRow. The default-row test depends on that, because it
// calls KeepDefaultCSRow while the line is still being edited. A caller that wants its last line
// settled has to post it itself, as the view fixture does.
void addLine(DataSet& lines, int serial, const QString& goods, int csOptions, int quantity) {
    lines.append();
    lines.setValue("OrderNo", "CK1");
    lines.setValue("SerialNo", serial);
    lines.setValue("GoodsNo", goods);
    // Goods "G1" get the code "A-G1"; a line without goods gets a null string.
    lines.setValue("GoodsCode", goods == "" ? QString() : "A-" + goods);
    lines.setValue("CSOptions", csOptions);
    lines.setValue("Quantity", quantity);
}

// The names of colour and size stay unset here, so names that appear in the pivot views have to
// come from JBColor and JBSize, which the fixture fills.
void addCsRow(DataSet& rows, int serial, const char* colour, const char* size, int quantity) {
    rows.append();
    rows.setValue("OrderNo", "CK1");
    rows.setValue("SerialNo", serial);
    rows.setValue("ColorNo", colour);
    rows.setValue("SizeNo", size);
    rows.setValue("Quantity", quantity);
    rows.post();
}

// Keeps the dataset's own row order, so a comparison checks the order as well as the content. A
// default row with quantity 9 reads "1/001/001 Non-Color Non-Size:9".
QStringList csTexts(const DataSet& rows) {
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << QStringLiteral("%1/%2/%3 %4 %5:%6")
                   .arg(rows.valueAt(i, "SerialNo").toString(), rows.valueAt(i, "ColorNo").toString(),
                        rows.valueAt(i, "SizeNo").toString(), rows.valueAt(i, "ColorName").toString(),
                        rows.valueAt(i, "SizeName").toString(),
                        Decimal::fromVariant(rows.valueAt(i, "Quantity")).toString());
    return out;
}

TEST(CSLinesTest, TheDefaultRowMirrorsALineWithoutColoursAndSizes) {
    const struct {
        const char* name;
        QString goods;
        int csOptions;
        std::vector<int> quantities; // posted one after the other
        // The rows left after the last quantity, written as csTexts does; an empty list means that
        // no default row may have been added.
        QStringList rows;
    } cases[] = {
        {"first post adds the row, later posts follow the quantity",
         "G1",
         0,
         {7, 9},
         {"1/001/001 Non-Color Non-Size:9"}},
        {"goods with colours and sizes get no default row", "G1", 3, {7}, {}},
        {"an empty line gets none", "", 0, {7}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet lines, rows;
        makeLines(lines);
        makeCsRows(rows);
        addLine(lines, 1, c.goods, c.csOptions, 0);
        // The first case runs 7 and then 9. The second pass has to find the row added by the first
        // and change it: adding again would give two entries, and leaving it alone would still
        // show 7.
        for (int q : c.quantities) {
            lines.setValue("Quantity", q);
            // Runs before the post, so the quantity has to be taken from the line as it is being
            // edited.
            KeepDefaultCSRow(lines, rows, "CK1");
            lines.post();
        }
        EXPECT_EQ(csTexts(rows), c.rows);
    }
    // A closed colour-size dataset is left alone.
    DataSet lines, closed;
    makeLines(lines);
    addLine(lines, 1, "G1", 0, 3);
    KeepDefaultCSRow(lines, closed, "CK1");
    EXPECT_FALSE(closed.isActive());
}

TEST(CSLinesTest, QuantityEntryAndEditModes) {
    DataSet lines;
    makeLines(lines);
    addLine(lines, 1, "G1", 3, 0);
    // The lower-case field name has to match as well, so column names are compared without regard
    // to case.
    EXPECT_TRUE(QuantityGoesThroughCSDialog(lines, "SQLCKJHCheckDetailCS", "quantity"));
    // The quantity in the line's own unit too: every quantity column of such a line.
    EXPECT_TRUE(QuantityGoesThroughCSDialog(lines, "SQLCKJHCheckDetailCS", "UnitQuantity"));
    // Each refusal takes away one condition: here the colour-size data name is empty, next the
    // column is not a quantity, and last the line's CSOptions is 0.
    EXPECT_FALSE(QuantityGoesThroughCSDialog(lines, "", "Quantity"));
    EXPECT_FALSE(QuantityGoesThroughCSDialog(lines, "SQLCKJHCheckDetailCS", "Price"));
    lines.setValue("CSOptions", 0);
    EXPECT_FALSE(QuantityGoesThroughCSDialog(lines, "SQLCKJHCheckDetailCS", "Quantity"));
    // With true as first argument the given mode 1 turns into 0; with false the modes 1 and 2 come
    // back as they are.
    EXPECT_EQ(GetCSEditMode(true, 1), 0);
    EXPECT_EQ(GetCSEditMode(false, 1), 1);
    EXPECT_EQ(GetCSEditMode(false, 2), 2);
}

TEST(CSLinesTest, CopyingAnOrderLineTakesOnlyWhatIsStillOpen) {
    const struct {
        const char* name;
        // The source gets just this one of the two columns, so the copy has to work with whichever
        // is present.
        const char* doneColumn;
        QStringList rows;
        const char* total;
    } cases[] = {
        {"deliveries (OutStoreQty)", "OutStoreQty", {"5/C1/S1 红 S:3"}, "3"},
        {"receipts (InStoreQty)", "InStoreQty", {"5/C1/S1 红 S:3"}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet source, target;
        source.createFields({F("OrderNo"), F("SerialNo", FieldType::Integer), F("ColorNo"), F("ColorName"),
                             F("SizeNo"), F("SizeName"), kQuantity,
                             F(QString::fromLatin1(c.doneColumn), FieldType::Decimal, 4)});
        // Open 3; fully delivered; over-delivered; another line.
        const std::array<std::tuple<int, const char*, const char*, int, int>, 4> rows = {
            {{2, "C1", "S1", 5, 2}, {2, "C1", "S2", 4, 4}, {2, "C2", "S1", 2, 5}, {3, "C1", "S1", 9, 0}}};
        for (const auto& [serial, colour, size, quantity, done] : rows) {
            source.append();
            source.setValue("OrderNo", "XD1");
            source.setValue("SerialNo", serial);
            source.setValue("ColorNo", colour);
            source.setValue("ColorName", QString::fromUtf8(QByteArray(colour) == "C1" ? "红" : "蓝"));
            source.setValue("SizeNo", size);
            source.setValue("SizeName", QByteArray(size) == "S1" ? "S" : "M");
            source.setValue("Quantity", quantity);
            source.setValue(QString::fromLatin1(c.doneColumn), done);
            source.post();
        }
        makeCsRows(target);
        EXPECT_EQ(CopyOpenCSRows("CK9", "G1", target, source, 5, 2), Decimal::fromString(c.total));
        EXPECT_EQ(csTexts(target), c.rows);
        // The source has no GoodsNo column and carries order number XD1, so both values checked
        // here have to come from the arguments.
        EXPECT_EQ(target.valueAt(0, "GoodsNo").toString(), "G1");
        EXPECT_EQ(target.valueAt(0, "OrderNo").toString(), "CK9");
    }
}

// ---- the pivot views ---------------------------------------------------------------------------

class CSViewTest : public DbTest {
  protected:
    // Sets up names in the database and the bill in memory, since the views combine the two:
    // numbers and quantities from the datasets, names from the tables.
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this return the
        // inserts would run on a connection that may not be there.
        if (HasFatalFailure()) return;
        for (auto [no, name] : {std::pair{"C1", "红"}, std::pair{"C2", "蓝"}})
            conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                        {no, no, QString::fromUtf8(name)});
        for (auto [no, name] : {std::pair{"S1", "S"}, std::pair{"S2", "M"}, std::pair{"S3", "L"},
                                std::pair{"S4", "38"}, std::pair{"S5", "39"}})
            conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)", {no, no, name});
        makeLines(lines);
        makeCsRows(rows);
        // A shirt in S, M, L and a shoe in 38, 39, and a line without goods.
        addLine(lines, 1, "G1", 3, 9);
        addLine(lines, 2, "G2", 2, 3);
        addLine(lines, 3, "", 0, 0);
        // Settles the third line, which addLine left open.
        lines.post();
        // Entered as S1, S3, S2 so that the two directions can be told apart: names across come
        // out by number (S, M, L), while names going down keep the order of entry (S, L, M).
        addCsRow(rows, 1, "C1", "S1", 1);
        addCsRow(rows, 1, "C1", "S3", 3);
        addCsRow(rows, 1, "C1", "S2", 2);
        addCsRow(rows, 1, "C2", "S2", 3);
        addCsRow(rows, 2, "C2", "S5", 1);
        addCsRow(rows, 2, "C2", "S4", 2);
    }
    // Each view row as GoodsNo|CSName|F1|F2|F3.
    QStringList viewTexts(const DataSet& view, int n) const {
        // The first cell is read from GoodsCode, so a goods row starts with "A-G1" and the
        // quantity rows below it start empty. The caller passes n because the number of F columns
        // differs from view to view.
        QStringList out;
        for (int i = 0; i < view.rowCount(); ++i) {
            QStringList cells{view.valueAt(i, "GoodsCode").toString(), view.valueAt(i, "CSName").toString()};
            for (int k = 1; k <= n; ++k)
                cells << view.valueAt(i, QStringLiteral("F%1").arg(k)).toString();
            out << cells.join('|');
        }
        return out;
    }
    DataSet lines, rows;
};
TESSALY_BOTH_ENGINES(CSViewTest);

// Blue exists for G1 in size M only, so its row reads "|蓝||3|" with the missing sizes left empty
// rather than 0. The shoe's names restart at F1, which is why its two sizes sit under the shirt's
// S and M. An empty row follows the block of each goods.
TEST_P(CSViewTest, EachLineShowsItsOwnNamesAcrossAndItsQuantitiesBelow) {
    const struct {
        const char* name;
        CSView mode;
        // The most names a single line needs, not the number used on the whole bill: G1 has three
        // sizes and G2 two, which gives 3 and not 5.
        int n;
        QStringList view;
    } cases[] = {
        {"sizes across",
         CSView::SizesAcross,
         3,
         {"A-G1||S|M|L", QStringLiteral("|红|1|2|3"), QStringLiteral("|蓝||3|"), "||||", "A-G2||38|39|",
          QStringLiteral("|蓝|2|1|"), "||||"}},
        {"colours across",
         CSView::ColoursAcross,
         2,
         {QStringLiteral("A-G1||红|蓝"), "|S|1|", "|L|3|", "|M|2|3", "|||", QStringLiteral("A-G2||蓝|"),
          "|39|1|", "|38|2|", "|||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaxLineCSCount(lines, rows, c.mode), c.n);
        DataSet view;
        ASSERT_TRUE(BuildCSView(conn(), "CKJHCheckDetail", lines, rows, c.mode, view));
        EXPECT_EQ(viewTexts(view, c.n), c.view);
        // Together with viewTexts, which reads F1 to Fn, this pins the number of F columns to
        // exactly n.
        EXPECT_FALSE(view.hasField(QStringLiteral("F%1").arg(c.n + 1)));
        // The rows under a goods row carry its line's number.
        ASSERT_TRUE(view.locate("GoodsNo", "G2"));
        // Moves from the goods row of G2 to the first quantity row beneath it.
        view.next();
        EXPECT_EQ(view.asInt("SerialNo"), 2);
    }
    // An empty data name and the plain line mode both have to be turned down before the target
    // dataset is opened.
    DataSet untouched;
    EXPECT_FALSE(BuildCSView(conn(), "", lines, rows, CSView::SizesAcross, untouched));
    EXPECT_FALSE(BuildCSView(conn(), "CKJHCheckDetail", lines, rows, CSView::Lines, untouched));
    EXPECT_FALSE(untouched.isActive());
}

TEST_P(CSViewTest, TheViewColumnsPutTheNamesBeforeTheQuantity) {
    int serial = 0;
    // The widths 80 and 70 differ, and so do the two visible flags of SerialNo, so the result
    // shows which ones count: the client values, giving 70 and a hidden SerialNo. The counter
    // fixes the order of the columns.
    for (auto [field, caption, visible] :
         {std::tuple{"GoodsCode", "商品编号", 1}, std::tuple{"SerialNo", "序号", 0},
          std::tuple{"Quantity", "数量", 1}})
        conn().exec(
            "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
            "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
            "VALUES('SQLTstDetail',?,?,?,80,0,1,0,0,?,70,?)",
            {++serial, field, QString::fromUtf8(caption), QString::fromUtf8(caption), visible});
    QStringList shown;
    // Asking for two names with sizes across yields CSName under the colour title, then F1 and F2,
    // all placed directly before Quantity. The F titles stay generic because the names differ from
    // line to line.
    for (const CSViewColumn& col : CSViewColumns(conn(), "SQLTstDetail", 2, CSView::SizesAcross))
        shown << QStringLiteral("%1 %2 %3%4")
                     .arg(col.field, col.title)
                     .arg(col.width)
                     .arg(col.visible ? "" : " hidden");
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("GoodsCode 商品编号 70"), QStringLiteral("SerialNo 序号 70 hidden"),
                           QStringLiteral("CSName 颜色 55"), QStringLiteral("F1 尺码|  55"),
                           QStringLiteral("F2 尺码|  55"), QStringLiteral("Quantity 数量 70")}));
}

} // namespace
