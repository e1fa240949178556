// Deleting a category: only rows that refer to it make it "in use"; a delete
// that fails for any other reason (here a trigger refuses it, as a lock or a
// lost connection would) reaches the window with its own reason, and the
// category stays.

#include "tests/support/TestDb.h"

#include "core/CategoryTree.h"

namespace {
const CategoryTableDef kGoodsTypes{"JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", "GoodsTypeName"};

class CategoryDeleteFailureTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('11110001', '0001', ?, '0', '11110001')",
                    {QStringLiteral("鞋")});
    }
    int categories() { return conn().scalar("SELECT COUNT(*) FROM JBGoodsType").toInt(); }
};
TESSALY_BOTH_ENGINES(CategoryDeleteFailureTest);

TEST_P(CategoryDeleteFailureTest, AFailureOtherThanAReferenceIsThrownWithItsOwnReason) {
    if (conn().isSQLite()) {
        conn().exec("CREATE TRIGGER TR_RefuseTypeDelete BEFORE DELETE ON JBGoodsType "
                    "BEGIN SELECT RAISE(ABORT, 'type deletes are paused'); END");
    } else {
        conn().exec("CREATE FUNCTION refuse_type_delete() RETURNS trigger AS $$ BEGIN "
                    "RAISE EXCEPTION 'type deletes are paused'; END $$ LANGUAGE plpgsql");
        conn().exec("CREATE TRIGGER TR_RefuseTypeDelete BEFORE DELETE ON JBGoodsType "
                    "FOR EACH ROW EXECUTE FUNCTION refuse_type_delete()");
    }
    QString detail;
    try {
        const CategoryDeleteResult r = DeleteCategory(conn(), kGoodsTypes, "11110001", &detail);
        ADD_FAILURE() << "the failed delete returned " << int(r) << " (" << detail.toStdString() << ")";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("type deletes are paused")) << e.message().toStdString();
        EXPECT_FALSE(e.isForeignKeyViolation());
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(categories(), 1);

    // A reference is still "in use", with the engine's text as the detail.
    conn().exec(conn().isSQLite() ? "DROP TRIGGER TR_RefuseTypeDelete"
                                  : "DROP TRIGGER TR_RefuseTypeDelete ON JBGoodsType");
    conn().exec("CREATE TABLE TstGoods (GoodsNo VARCHAR(20) PRIMARY KEY, "
                "GoodsTypeNo VARCHAR(20) REFERENCES JBGoodsType(GoodsTypeNo))");
    conn().exec("INSERT INTO TstGoods(GoodsNo, GoodsTypeNo) VALUES('1', '11110001')");
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, "11110001", &detail), CategoryDeleteResult::InUse);
    EXPECT_FALSE(detail.isEmpty());
    conn().exec("DELETE FROM TstGoods");
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, "11110001"), CategoryDeleteResult::Deleted);
    EXPECT_EQ(categories(), 0);
}
} // namespace
