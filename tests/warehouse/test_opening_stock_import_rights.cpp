// Making a goods item is the goods list's add, also when the opening stock's
// text import makes it for a barcode the account does not know: an operator
// without 新增 on 商品资料 makes none, the import stops before writing
// anything and names the first barcode it would have made; barcodes the
// account knows need no such right.

#include "tests/support/TestDb.h"

#include "backoffice/warehouse/OpeningStockImport.h"
#include "core/AddRights.h"
#include "core/Globals.h"

namespace {

class OpeningStockImportRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, CSOptions) "
                    "VALUES('OLD','OLD1','OLD1','Shirt',0)");
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('OLD','OLD1','001','001')");
        // A clerk with every right on the opening stock and all but 新增 on the goods list.
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                    "VALUES('002','clerk','Clerk',0,0)");
        conn().exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, r.RightTypeNo "
            "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo='frmInitStoreGoods' "
            "OR (m.ModuleNo='frmGoodsInfo' AND r.AsRightName<>'bAdd')");
        strCurUserNo = "002";
        strCurUserCode = "clerk";
        strCurUserName = "Clerk";
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    void grantGoodsAdd() {
        conn().exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, r.RightTypeNo "
            "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo='frmGoodsInfo' AND "
            "r.AsRightName='bAdd'");
    }
    QString goodsAndBarcodes() {
        return conn().scalar("SELECT COUNT(*) FROM JBGoods").toString() + "|" +
               conn().scalar("SELECT COUNT(*) FROM JBClothBarcode").toString() + "|" +
               conn().scalar("SELECT COALESCE(MAX(DownLogNo),0) FROM JBGoods").toString();
    }
    static QVector<OpeningStockLine> lines(const QStringList& text) {
        QVector<OpeningStockLine> out;
        for (const QString& t : text) {
            OpeningStockLine l;
            if (ParseOpeningStockLine(t, l)) out << l;
        }
        return out;
    }
};
TESSALY_BOTH_ENGINES(OpeningStockImportRightsTest);

} // namespace

TEST_P(OpeningStockImportRightsTest, WithoutTheGoodsAddRightNoGoodsIsMadeAndTheFirstNewBarcodeIsNamed) {
    const struct {
        const char* what;
        QStringList file;
        const char* refused; // the barcode named, or none
    } cases[] = {
        {"new barcodes after a known one", {"OLD1,1,5,Shirt", "NEW1,2,9,Coat", "NEW2,1,9,Hat"}, "NEW1"},
        {"a new barcode twice", {"NEW2,1,9,Hat", "NEW2,1,9,Hat"}, "NEW2"},
        {"known barcodes only", {"OLD1,1,5,Shirt", "OLD1,3,5,Shirt"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = goodsAndBarcodes();
        QHash<QString, QString> known;
        ASSERT_EQ(CheckOpeningStockLines(conn(), c.file, known), QString());
        if (c.refused) {
            try {
                AddImportedGoodsOfFile(conn(), lines(c.file), known);
                ADD_FAILURE() << "no refusal";
            } catch (const AddRightRefused& e) {
                EXPECT_EQ(e.message(),
                          AddRefusalText(QStringLiteral("条形码"), QString::fromLatin1(c.refused)));
                EXPECT_TRUE(e.message().contains(QStringLiteral("对不起！您没有权限使用该功能")));
            }
            // The single goods' road refuses alike.
            EXPECT_THROW(AddImportedGoods(conn(), QString::fromLatin1(c.refused), "x", "1"), AddRightRefused);
        } else {
            EXPECT_TRUE(AddImportedGoodsOfFile(conn(), lines(c.file), known).isEmpty());
            EXPECT_EQ(AddImportedGoods(conn(), "OLD1", "x", "1").goodsNo, "OLD");
        }
        EXPECT_EQ(goodsAndBarcodes(), before);
    }
    // With the right the same file makes its two goods.
    grantGoodsAdd();
    QHash<QString, QString> known;
    const QStringList file = {"OLD1,1,5,Shirt", "NEW1,2,9,Coat", "NEW2,1,9,Hat"};
    ASSERT_EQ(CheckOpeningStockLines(conn(), file, known), QString());
    EXPECT_EQ(AddImportedGoodsOfFile(conn(), lines(file), known).size(), 2);
    EXPECT_TRUE(AddImportedGoods(conn(), "NEW3", "Cap", "1").created);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode IN ('NEW1','NEW2','NEW3')").toInt(),
              3);
}
