#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

#include "db/OpeningStockPosting.h"

#include <functional>

// The opening stock posted all at once against the same documents approved
// one by one: every stock row, colour-size row, cost sum, cost, store cost and
// value alike, and the same refusal where one document cannot be posted.
//
// The account: stores S1, S2, S3; goods G1 kept by colour and size, G2 and G3
// without. G1 already holds 4 in S3 at cost 2 (sums 4 and 8), which must take
// the new cost too; G3 is in no document.
class OpeningStockPostingTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = conn();
        for (const char* s : {"S1", "S2", "S3"})
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {s, s, s});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, CostAmount) "
            "VALUES('G1','1001',?,3,2,4,8)",
            {QStringLiteral("纯棉衬衫")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES('G2','1002',?,0)",
               {QStringLiteral("牛仔长裤")});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, CostAmount) "
            "VALUES('G3','1003','Hat',0,1,1,1)");
        c.exec(
            "INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES('G1','S3',4,2,8)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G1','S3','R','M',4)");
    }

  public:
    // The table of refusals below fills documents through these.
    void document(const QString& no, const QString& store, int checked) {
        conn().exec("INSERT INTO CKInitStore(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES(?, "
                    "'2026-12-01 00:00:00', ?, ?)",
                    {no, store.isEmpty() ? QVariant() : QVariant(store), checked});
    }
    void line(const QString& no, int serial, const QString& goods, const QString& qty, const QString& price,
              const QList<QStringList>& cs = {}) {
        conn().exec(
            "INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice) VALUES(?,?,?,?,?)",
            {no, serial, goods, qty, price});
        for (const QStringList& r : cs)
            conn().exec("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                        "VALUES(?,?,?,?,?)",
                        {no, serial, r[0], r[1], r[2]});
    }

  protected:
    // What a posting leaves, or the refusal's text.
    struct Outcome {
        TableSnapshot snapshot;
        QString error;
    };
    Outcome run(const std::function<void(Connection&)>& post) {
        Connection& c = conn();
        Outcome out;
        c.begin();
        try {
            post(c);
            out.snapshot = TakeTableSnapshot(c, {"CKCurrStore", "CKCurrStoreCS", "JBGoods", "CKInitStore",
                                                 "CKInitStoreDetail", "CKInitStoreDetailCS"});
        } catch (const DbError& e) {
            out.error = e.message();
        }
        c.rollback();
        return out;
    }
    void expectAlike() {
        const Outcome byDocument = run(PostOpeningStockByDocument);
        const Outcome together = run(PostOpeningStock);
        EXPECT_EQ(together.error, byDocument.error);
        EXPECT_EQ(SnapshotDifferences(byDocument.snapshot, together.snapshot), QStringList());
    }
    QString stock(const QString& sql) { return conn().scalar(sql).toString(); }
};

TEST_P(OpeningStockPostingTest, PostedTogetherAsOneByOne) {
    // Prices that leave long fractions, a goods in several documents and
    // stores, a line without colour-size rows (001/001), an unapproved document.
    document("QC3", "S2", 1);
    document("QC1", "S1", 1);
    document("QC2", "S1", 1);
    document("QC9", "S1", 0);
    line("QC1", 1, "G1", "3", "7.333333", {{"R", "M", "1"}, {"B", "L", "2"}});
    line("QC1", 2, "G2", "7", "1.1");
    line("QC2", 1, "G1", "5", "9.99", {{"R", "M", "5"}});
    line("QC2", 2, "G2", "0", "4");
    line("QC3", 1, "G1", "11", "0.015", {{"B", "L", "11"}});
    line("QC3", 2, "G2", "1", "3.333333");
    line("QC3", 3, "G2", "2.5", "2");
    line("QC9", 1, "G2", "100", "1000");
    expectAlike();

    conn().begin();
    PostOpeningStock(conn());
    // G1: 4 + 3 + 5 + 11 = 23 at (8 + 21.999999 + 49.95 + 0.165) / 23.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostQty FROM JBGoods WHERE GoodsNo='G1'")),
              Decimal(23));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostAmount FROM JBGoods WHERE GoodsNo='G1'")),
              Decimal::fromString("80.114999"));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G1' AND "
                                                 "StoreNo='S3'")),
              Decimal::fromString("3.483261"));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND "
                                                 "StoreNo='S2' AND ColorNo='001' AND SizeNo='001'")),
              Decimal::fromString("3.5"));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostQty FROM JBGoods WHERE GoodsNo='G3'")),
              Decimal(1));
    EXPECT_EQ(Decimal::fromVariant(
                  conn().scalar("SELECT COALESCE(CheckFlag,0) FROM CKInitStore WHERE OrderNo='QC9'")),
              Decimal(0));
    conn().rollback();
}

TEST_P(OpeningStockPostingTest, RefusedAsTheFirstDocumentThatCannotPost) {
    // Each row: the documents' faults; the refusal must be the one the first
    // faulty document (in number order) meets first.
    struct Case {
        const char* name;
        std::function<void(OpeningStockPostingTest&)> fill;
        const char* expected; // a fragment of the refusal
    };
    const Case cases[] = {
        {"a later document's store missing, an earlier's colour sizes wrong",
         [](OpeningStockPostingTest& t) {
             t.document("QC1", "S1", 1);
             t.line("QC1", 1, "G1", "3", "1", {{"R", "M", "2"}});
             t.document("QC2", "", 1);
         },
         "不符"},
        {"the store missing comes before its own lines' faults",
         [](OpeningStockPostingTest& t) {
             t.document("QC1", "", 1);
             t.line("QC1", 1, "G1", "3", "1");
         },
         "names no store"},
        {"no colour sizes before wrong colour sizes in the same document",
         [](OpeningStockPostingTest& t) {
             t.document("QC1", "S1", 1);
             t.line("QC1", 1, "G1", "3", "1", {{"R", "M", "2"}});
             t.line("QC1", 2, "G1", "3", "1");
         },
         "没有颜色尺码数量"},
        {"an unapproved faulty document is no refusal",
         [](OpeningStockPostingTest& t) {
             t.document("QC1", "", 0);
             t.document("QC2", "S1", 1);
             t.line("QC2", 1, "G2", "3", "1");
         },
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn().begin();
        k.fill(*this);
        const Outcome byDocument = run(PostOpeningStockByDocument);
        const Outcome together = run(PostOpeningStock);
        conn().rollback();
        EXPECT_EQ(together.error, byDocument.error);
        EXPECT_TRUE(together.error.contains(QString::fromUtf8(k.expected))) << together.error.toStdString();
        EXPECT_EQ(SnapshotDifferences(byDocument.snapshot, together.snapshot), QStringList());
    }
}

TEST_P(OpeningStockPostingTest, GoodsWhoseRunningQuantityMeetsZeroPostAsOneByOne) {
    // A line going out (G2 10 in, then 10 out, then 4 in at another price)
    // and cost sums already below zero: the running sums meet zero on the way,
    // where one document's posting clears the amount.
    conn().exec("UPDATE JBGoods SET CostQty=-2, CostAmount=-6 WHERE GoodsNo='G1'");
    document("QC1", "S1", 1);
    document("QC2", "S1", 1);
    document("QC3", "S2", 1);
    line("QC1", 1, "G2", "10", "3");
    line("QC1", 2, "G1", "2", "5", {{"R", "M", "2"}});
    line("QC2", 1, "G2", "-10", "1");
    line("QC3", 1, "G2", "4", "2.5");
    line("QC3", 2, "G1", "1", "4", {{"R", "M", "1"}});
    expectAlike();
    conn().begin();
    PostOpeningStock(conn());
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostAmount FROM JBGoods WHERE GoodsNo='G2'")),
              Decimal(10));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostAmount FROM JBGoods WHERE GoodsNo='G1'")),
              Decimal(4));
    conn().rollback();
}

TESSALY_BOTH_ENGINES(OpeningStockPostingTest);
