// The colour-size matrix without widgets: cells keyed by colour and size
// numbers (two colours of one name stay two cells), totals only where there is
// more than one row or column, swapping changes nothing that is written, and
// writing back keeps, adds, deletes and refuses rows as a table of cases shows.
// The goods' colours and sizes come from its groups on both engines.

#include "tests/support/TestDb.h"

#include "backoffice/documents/CSMatrix.h"
#include "core/db/DataSet.h"

#include <stdexcept>

namespace {

// A field of a test dataset.
FieldDef F(const QString& name, FieldType type = FieldType::Text, int scale = -1) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.scale = scale;
    return f;
}

// The positions matter to the tests that use row and column indexes: with sizes across, row 1 is
// C2 and column 2 is S3.
const QVector<CSAxisEntry> kColours = {{"C1", QStringLiteral("红")}, {"C2", QStringLiteral("蓝")}};
const QVector<CSAxisEntry> kSizes = {{"S1", "S"}, {"S2", "M"}, {"S3", "L"}};

// A line's colour-size rows: "SerialNo/ColorNo/SizeNo:Quantity[:RealQuantity]".
void loadRows(DataSet& ds, const QStringList& rows) {
    // The names of colour and size are left unset, so a name found later on an added row was
    // written by the matrix.
    ds.createFields({F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"), F("ColorNo"),
                     F("ColorName"), F("SizeNo"), F("SizeName"), F("Quantity", FieldType::Decimal, 4),
                     F("RealQuantity", FieldType::Decimal, 4)});
    for (const QString& r : rows) {
        const QStringList key = r.section(':', 0, 0).split('/');
        ds.append();
        ds.setValue("OrderNo", "JH1");
        ds.setValue("SerialNo", key[0].toInt());
        ds.setValue("GoodsNo", "G1");
        ds.setValue("ColorNo", key[1]);
        ds.setValue("SizeNo", key[2]);
        ds.setValue("Quantity", Decimal::fromString(r.section(':', 1, 1)).toVariant());
        // Without a second colon RealQuantity is not set at all, which differs from setting it to
        // 0.
        if (r.count(':') > 1)
            ds.setValue("RealQuantity", Decimal::fromString(r.section(':', 2, 2)).toVariant());
        ds.post();
    }
    ds.acceptChanges();
}

// The field is chosen by the caller because the matrix can write to Quantity or to another column
// of the same rows. Rows of other lines are listed too, so a change to them would be noticed.
QStringList rowsOf(const DataSet& ds, const QString& field) {
    QStringList out;
    for (int i = 0; i < ds.rowCount(); ++i)
        out << QStringLiteral("%1/%2/%3:%4")
                   .arg(ds.valueAt(i, "SerialNo").toString(), ds.valueAt(i, "ColorNo").toString(),
                        ds.valueAt(i, "SizeNo").toString(),
                        Decimal::fromVariant(ds.valueAt(i, field)).toString());
    return out;
}

// Types into the cell of a colour and size, wherever the layout puts it.
void type(CSMatrix& m, const QString& colorNo, const QString& sizeNo, const QString& text) {
    // Looks the cell up by its numbers, since two colours may share a name, and asks the matrix
    // for both axes at each position, so the same call works after swapping.
    for (int r = 0; r < m.dataRows(); ++r)
        for (int c = 0; c < m.dataColumns(); ++c)
            if (m.colourAt(r, c).no == colorNo && m.sizeAt(r, c).no == sizeNo) {
                m.setCellText(r, c, text);
                return;
            }
    // FAIL leaves only this helper; the test that called it records the failure and goes on.
    FAIL() << "no cell " << colorNo.toStdString() << "/" << sizeNo.toStdString();
}

// Each direction counts one header, the entries, and one total if there is more than one entry.
// One colour with three sizes across gives 1+1=2 rows and 1+3+1=5 columns; swapping turns that
// into 5 rows and 2 columns, and the total column becomes a total row.
TEST(CSMatrixTest, LayoutAndTotalsFollowTheRowsAndColumns) {
    const struct {
        const char* name;
        QVector<CSAxisEntry> colours, sizes;
        bool sizesAcross;
        int gridRows, gridColumns;
        bool totalRow, totalColumn;
    } cases[] = {
        {"one colour, one size: the cell is its own total",
         {kColours[0]},
         {kSizes[0]},
         true,
         2,
         2,
         false,
         false},
        {"one colour, three sizes across", {kColours[0]}, kSizes, true, 2, 5, false, true},
        {"the same, swapped", {kColours[0]}, kSizes, false, 5, 2, true, false},
        {"two colours, three sizes", kColours, kSizes, true, 4, 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSMatrix m(c.colours, c.sizes);
        m.setSizesAcross(c.sizesAcross);
        EXPECT_EQ(m.gridRows(), c.gridRows);
        EXPECT_EQ(m.gridColumns(), c.gridColumns);
        EXPECT_EQ(m.hasTotalRow(), c.totalRow);
        EXPECT_EQ(m.hasTotalColumn(), c.totalColumn);
        // The first data column is named after a size or a colour depending on the direction.
        EXPECT_EQ(m.columnHeader(0), c.sizesAcross ? c.sizes[0].name : c.colours[0].name);
    }
    // No direction is set here, so the totals rely on sizes running across by default: row 0 is C1
    // with 2+1.5=3.5, and column 0 is S1 with 2 plus the unreadable cell's 0.
    CSMatrix m(kColours, kSizes);
    type(m, "C1", "S1", "2");
    type(m, "C1", "S3", "1.5");
    type(m, "C2", "S1", "abc"); // counts as 0 in the totals
    EXPECT_EQ(m.rowTotal(0), Decimal::fromString("3.5"));
    EXPECT_EQ(m.columnTotal(0), Decimal(2));
    EXPECT_EQ(CSMatrix::totalText(m.columnTotal(1)), QString()); // a 0 total shows empty
    EXPECT_EQ(m.grandTotal(), Decimal::fromString("3.5"));
    // The position counts data cells without the header: row 1 is C2 and column 0 is S1, where
    // "abc" was typed.
    EXPECT_EQ(m.firstBadCell(), std::make_optional(std::make_pair(1, 0)));
}

// Each case fills the matrix from stored rows, types into it and saves. A cell left empty deletes
// its row when Quantity is being written, but in another column it writes 0 and keeps the row,
// because the row still holds its Quantity.
TEST(CSMatrixTest, WritingBackKeepsAddsDeletesAndRefusesRows) {
    // Both entries are called 红. Cells keyed by name would merge the typed 1 and 4 into a single
    // row instead of keeping C1 and C3 apart.
    const QVector<CSAxisEntry> twoReds = {{"C1", QStringLiteral("红")}, {"C3", QStringLiteral("红")}};
    const struct {
        const char* name;
        QVector<CSAxisEntry> colours;
        bool sizesAcross;
        QString field;
        QStringList before;
        std::vector<std::array<const char*, 3>> typed;
        QStringList after; // in the dataset's order; a string "throws" when refused
        const char* total;
    } cases[] = {
        {"typed cells become rows",
         kColours,
         true,
         "Quantity",
         {},
         {{"C1", "S1", "2"}, {"C2", "S2", "3"}},
         {"1/C1/S1:2", "1/C2/S2:3"},
         "5"},
        {"the same typed after swapping writes the same rows",
         kColours,
         false,
         "Quantity",
         {},
         {{"C1", "S1", "2"}, {"C2", "S2", "3"}},
         {"1/C1/S1:2", "1/C2/S2:3"},
         "5"},
        {"a cleared cell deletes its Quantity row, others change in place",
         kColours,
         true,
         "Quantity",
         {"1/C1/S1:2", "1/C2/S2:3"},
         {{"C1", "S1", ""}, {"C2", "S2", "4"}},
         {"1/C2/S2:4"},
         "4"},
        {"a cleared cell keeps its row with 0 in any other column",
         kColours,
         true,
         "RealQuantity",
         {"1/C1/S1:2:5"},
         {{"C1", "S1", ""}},
         {"1/C1/S1:0"},
         "0"},
        {"two colours of one name stay two rows",
         twoReds,
         true,
         "Quantity",
         {},
         {{"C1", "S1", "1"}, {"C3", "S1", "4"}},
         {"1/C1/S1:1", "1/C3/S1:4"},
         "5"},
        {"rows of other lines are left alone, rows outside the groups go",
         kColours,
         true,
         "Quantity",
         {"2/C1/S1:7", "1/C9/S1:3", "1/C1/S1:1"},
         {{"C1", "S1", "2"}},
         {"2/C1/S1:7", "1/C1/S1:2"},
         "2"},
        {"a cell that is no number is refused and nothing changes",
         kColours,
         true,
         "Quantity",
         {"1/C1/S1:2"},
         {{"C1", "S1", ""}, {"C2", "S1", "1.2.3"}},
         {"throws"},
         ""},
        {"a lone minus sign is no number either",
         kColours,
         true,
         "Quantity",
         {"1/C1/S1:2"},
         {{"C2", "S1", "-"}},
         {"throws"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet ds;
        loadRows(ds, c.before);
        CSMatrix m(c.colours, kSizes);
        m.setSizesAcross(c.sizesAcross);
        m.fillFrom(ds, c.field, 1);
        for (const auto& t : c.typed)
            type(m, QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), QString::fromLatin1(t[2]));
        // Taken after typing, which also shows that typing alone leaves the dataset as it was.
        const QStringList before = rowsOf(ds, c.field);
        if (c.after == QStringList{"throws"}) {
            // In the "1.2.3" case the cleared cell C1/S1 comes first and would delete its row.
            // Finding that row still there proves that the cells are checked before the first row
            // is touched.
            EXPECT_THROW(m.saveTo(ds, c.field, "JH1", 1, "G1"), std::invalid_argument);
            EXPECT_EQ(rowsOf(ds, c.field), before);
            continue;
        }
        EXPECT_EQ(m.saveTo(ds, c.field, "JH1", 1, "G1"), Decimal::fromString(QString::fromLatin1(c.total)));
        EXPECT_EQ(rowsOf(ds, c.field), c.after);
    }
}

TEST(CSMatrixTest, FillingShowsTheLinesRowsAndAddedRowsCarryTheirNames) {
    DataSet ds;
    loadRows(ds, {"1/C1/S2:6", "2/C1/S2:9", "1/C2/S3:1.25"});
    CSMatrix m(kColours, kSizes);
    m.fillFrom(ds, "Quantity", 1);
    EXPECT_EQ(m.cellText(0, 1), "6");
    EXPECT_EQ(m.cellText(1, 2), "1.25");
    // A combination without a row shows as empty text, not as "0".
    EXPECT_EQ(m.cellText(0, 0), "");
    EXPECT_EQ(m.rowsOutsideGroups(ds, 1), 0);
    type(m, "C2", "S1", "3");
    // Order number and goods differ on purpose from the loaded JH1 and G1, so the added row can
    // only have them from the arguments.
    m.saveTo(ds, "Quantity", "JH9", 1, "G7");
    // No loaded row has size S1, so this finds the row that was just added.
    ASSERT_TRUE(ds.locate("SizeNo", "S1"));
    EXPECT_EQ(ds.text("OrderNo"), "JH9");
    EXPECT_EQ(ds.text("GoodsNo"), "G7");
    EXPECT_EQ(ds.text("ColorName"), QStringLiteral("蓝"));
    EXPECT_EQ(ds.text("SizeName"), "S");
}

// ---- the goods' colours and sizes ----------------------------------------------------------------

class GoodsAxesTest : public DbTest {};
TESSALY_BOTH_ENGINES(GoodsAxesTest);

// Colours are inserted as C2, C1, C3 and have to come back by number. Sizes carry the memos 3, 1
// and 2, so S2 comes first, then S3, then S1, which neither their numbers nor their names would
// give.
TEST_P(GoodsAxesTest, ColoursComeFromTheGroupAndSizesInTheOrderOfTheirMemo) {
    Connection& c = conn();
    for (auto [no, name] : {std::pair{"C2", "蓝"}, std::pair{"C1", "红"}, std::pair{"C3", "红"}})
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {no, no, QString::fromUtf8(name)});
    for (auto [no, name, memo] :
         {std::tuple{"S1", "L", "3"}, std::tuple{"S2", "S", "1"}, std::tuple{"S3", "M", "2"}})
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES(?,?,?,?)", {no, no, name, memo});
    c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('CG','g')");
    c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG','g')");
    for (const char* no : {"C2", "C1", "C3"})
        c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG',?)", {no});
    for (const char* no : {"S1", "S2", "S3"})
        c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG',?)", {no});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CGroupNo, SGroupNo, CSOptions) "
           "VALUES('G1','A1','x','CG','SG',3)");
    // G2 belongs to no group, which has to give an empty list rather than the colours of some
    // other group.
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES('G2','A2','y',0)");
    // Puts number and name together, since C1 and C3 could not be told apart by name.
    auto texts = [](const QVector<CSAxisEntry>& v) {
        QStringList out;
        for (const CSAxisEntry& e : v)
            out << e.no + "=" + e.name;
        return out;
    };
    EXPECT_EQ(texts(GoodsColours(c, "G1")),
              (QStringList{QStringLiteral("C1=红"), QStringLiteral("C2=蓝"), QStringLiteral("C3=红")}));
    EXPECT_EQ(texts(GoodsSizes(c, "G1")), (QStringList{"S2=S", "S3=M", "S1=L"}));
    EXPECT_TRUE(GoodsColours(c, "G2").isEmpty());
    // An unknown goods number is answered with an empty list, not with an error.
    EXPECT_TRUE(GoodsSizes(c, "nobody").isEmpty());
}

} // namespace
