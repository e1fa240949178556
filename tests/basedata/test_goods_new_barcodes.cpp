// Many new goods at once, on both engines: BuildNewGoodsGroups with
// CreateNewGoodsClothBarcode (codes read once by ReadMemberCodes), or with
// NewGoodsClothBarcodes and the engine's InsertOwnGroupBarcodes, leave the
// same groups and the same barcode rows in the same order as
// BuildGoodsGroups with CreateClothBarcode do for a goods not stored before.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/ColorSizeData.h"
#include "backoffice/basedata/GoodsData.h"

namespace {

// Puts the same goods through three ways of creating it and compares what each leaves in the
// database. SetUp stores the colours and sizes the cases choose from. The test then runs each way
// in its own transaction, takes a snapshot with leftBehind and rolls back, so the next way starts
// from the same tables. Road 0 gives the expected result for roads 1 and 2.
class GoodsNewBarcodesTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        // Keys whose order differs from the order they are chosen in, and codes
        // whose order differs from the keys'.
        addColour("1111000003", "09", "Red");
        // Sorted by key the colours read 02, 01, 09, sorted by code 01, 02, 09. A road that sorts
        // by the wrong one gives another order of written barcodes.
        addColour("1111000001", "02", "Black");
        addColour("1111000002", "01", "White");
        addSize("1111000002", "S");
        addSize("1111000001", "XL");
        addSize("1111000010", "M");
    }
    // What the road left: the groups' members and the barcodes as written and stored.
    QStringList leftBehind(const QVector<ClothBarcode>& written) {
        QStringList out;
        // The written list is taken in its own order, unsorted, so a difference in order alone
        // fails the comparison. The table rows below are sorted by their queries and show only
        // content.
        for (const ClothBarcode& b : written)
            out << b.colorNo + "/" + b.sizeNo + "/" + b.barCode;
        out << column("SELECT CGroupNo || ':' || ColorNo FROM JBCGroupDetail ORDER BY CGroupNo, ColorNo")
            << column("SELECT SGroupNo || ':' || SizeNo FROM JBSGroupDetail ORDER BY SGroupNo, SizeNo")
            << column(
                   "SELECT GoodsNo || '/' || ColorNo || '/' || SizeNo || '/' || BarCode FROM JBClothBarcode "
                   "ORDER BY GoodsNo, ColorNo, SizeNo, BarCode");
        return out;
    }
};
TESSALY_BOTH_ENGINES(GoodsNewBarcodesTest);

TEST_P(GoodsNewBarcodesTest, WriteWhatTheSingleGoodsRoadWrites) {
    const struct {
        const char* name;
        QStringList colours, sizes;
        int barcodeType;
    } cases[] = {
        {"keys in the order chosen", {"1111000001", "1111000003"}, {"1111000010", "1111000001"}, 1},
        {"repeated and padded keys", {"1111000003", " 1111000001", "1111000003"}, {"1111000002"}, 1},
        {"every key, size before colour",
         {"1111000002", "1111000003", "1111000001"},
         {"1111000001", "1111000002", "1111000010"},
         2},
    };
    Connection& c = conn();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList results[3];
        for (int road = 0; road < 3; ++road) {
            // The three roads use the same goods key and code, so each must be rolled back before
            // the next begins, or the second insert would meet the first one's rows.
            c.begin();
            const QString goodsNo = QStringLiteral("1111000100");
            const QString code = QStringLiteral("NEW1");
            const GoodsGroups groups = road == 0 ? BuildGoodsGroups(c, goodsNo, code, k.colours, k.sizes)
                                                 : BuildNewGoodsGroups(c, goodsNo, code, k.colours, k.sizes);
            ASSERT_EQ(groups.csOptions, 3);
            // The goods row goes in before any barcode. InsertOwnGroupBarcodes is handed only the
            // goods key and barcode type, so the code and groups have to be stored by then.
            c.exec(
                "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
                "BarcodeType) VALUES(?,?,'x',?,?,?,3,?)",
                {goodsNo, code, code, groups.cGroupNo, groups.sGroupNo, k.barcodeType});
            QVector<ClothBarcode> written;
            int n = 0;
            if (road == 0) {
                n = CreateClothBarcode(c, goodsNo, code, code, 3, k.barcodeType, groups.cGroupNo,
                                       groups.sGroupNo, &written);
            } else if (road == 1) {
                const MemberCodes colours = ReadMemberCodes(c, ColourKind());
                const MemberCodes sizes = ReadMemberCodes(c, SizeKind());
                n = CreateNewGoodsClothBarcode(c, goodsNo, code, 3, k.barcodeType, k.colours, k.sizes,
                                               colours, sizes, &written);
            } else {
                const MemberCodes colours = ReadMemberCodes(c, ColourKind());
                const MemberCodes sizes = ReadMemberCodes(c, SizeKind());
                // On this road the list is worked out without the connection and the rows are
                // inserted separately. Counting the stored rows makes the size check below compare
                // the two.
                written = NewGoodsClothBarcodes(code, 3, k.barcodeType, k.colours, k.sizes, colours, sizes);
                InsertOwnGroupBarcodes(c, {goodsNo}, k.barcodeType);
                n = c.scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE GoodsNo=?", {goodsNo}).toInt();
            }
            EXPECT_EQ(n, written.size());
            results[road] = leftBehind(written);
            c.rollback();
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[2], results[0]);
        // Three empty results would also be equal. The smallest case has two distinct colours and
        // one size, which already gives three group members before any barcode.
        EXPECT_GT(results[0].size(), 3);
    }
}

} // namespace
