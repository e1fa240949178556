#include "tests/support/TestDb.h"

#include "db/PostingStock.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Stock and cost posting on both engines. The account starts with goods G1
// (colours and sizes) holding 10 in store S1 at cost 5 (sums 10 and 50; red/M
// 4, blue/M 6) and 2 in S2 (red/M 2), and goods G2 (no colours) holding 5 in
// S1 as 001/001. Documents of one line each for G1 (6 at 8: red 2, blue 4)
// and G2 (3 at 2, no colour-size rows).
class PostingStockTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = conn();
        for (const char* s : {"S1", "S2"})
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {s, s, s});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, CostAmount) "
            "VALUES('G1','1001',?,3,5,12,60)",
            {QStringLiteral("纯棉衬衫")});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, CostAmount) "
            "VALUES('G2','1002',?,0,2,5,10)",
            {QStringLiteral("牛仔长裤")});
        const char* stock[][4] = {{"G1", "S1", "10", "5"}, {"G1", "S2", "2", "5"}, {"G2", "S1", "5", "2"}};
        for (const auto& r : stock)
            c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES(?,?,?,?,?)",
                   {r[0], r[1], r[2], r[3], QString::number(QString(r[2]).toInt() * QString(r[3]).toInt())});
        const char* cs[][5] = {{"G1", "S1", "RED", "M", "4"},
                               {"G1", "S1", "BLUE", "M", "6"},
                               {"G1", "S2", "RED", "M", "2"},
                               {"G2", "S1", "001", "001", "5"}};
        for (const auto& r : cs)
            c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)",
                   {r[0], r[1], r[2], r[3], r[4]});
    }

    // A document of `table` (CKJHCheck, CKXSCheck, CKMove) with the two lines.
    void makeDocument(const QString& table, const QString& no, int type = 1) {
        Connection& c = conn();
        if (table == "CKMove")
            c.exec("INSERT INTO CKMove(OrderNo, OutStoreNo, InStoreNo) VALUES(?, 'S1', 'S2')", {no});
        else
            c.exec(QString("INSERT INTO %1(OrderNo, StoreNo, InOutTypeNo) VALUES(?, 'S1', ?)").arg(table),
                   {no, type});
        c.exec(
            QString("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price) VALUES(?,1,'G1',6,8)")
                .arg(table),
            {no});
        c.exec(
            QString("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price) VALUES(?,2,'G2',3,2)")
                .arg(table),
            {no});
        for (const auto& [color, qty] : {std::pair{"RED", "2"}, std::pair{"BLUE", "4"}})
            c.exec(QString("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                           "VALUES(?,1,?,'M',?)")
                       .arg(table),
                   {no, color, qty});
    }
    // The transfer's tables come with the account; the document the test
    // inserts needs only their keys, stores and quantities.
    void makeTransferTables() {
        for (const char* t : {"CKMove", "CKMoveDetail", "CKMoveDetailCS"})
            ASSERT_TRUE(conn().columns(QString::fromLatin1(t)).contains("OrderNo", Qt::CaseInsensitive)) << t;
    }

    Decimal num(const QString& sql, const QVariantList& v = {}) {
        return Decimal::fromVariant(conn().scalar(sql, v));
    }
    Decimal stock(const char* goods, const char* store) {
        return num("SELECT Quantity FROM CKCurrStore WHERE GoodsNo=? AND StoreNo=?", {goods, store});
    }
    Decimal stockCS(const char* goods, const char* store, const char* color, const char* size) {
        return num(
            "SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo=? AND StoreNo=? AND ColorNo=? AND SizeNo=?",
            {goods, store, color, size});
    }
    Decimal goods(const char* goodsNo, const char* column) {
        return num(QString("SELECT %1 FROM JBGoods WHERE GoodsNo=?").arg(column), {goodsNo});
    }
    Decimal store(const char* goodsNo, const char* storeNo, const char* column) {
        return num(QString("SELECT %1 FROM CKCurrStore WHERE GoodsNo=? AND StoreNo=?").arg(column),
                   {goodsNo, storeNo});
    }

    // Everything posting may touch, numbers as exact text, to compare before
    // and after. A stock row at 0 counts as no row.
    QStringList snapshot() {
        QStringList out;
        const std::pair<const char*, int> reads[] = {
            {"SELECT GoodsNo, StoreNo, Quantity, CostPrice, Amount FROM CKCurrStore WHERE Quantity <> 0 "
             "ORDER BY GoodsNo, StoreNo",
             2},
            {"SELECT GoodsNo, StoreNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS WHERE Quantity <> 0 "
             "ORDER BY GoodsNo, StoreNo, ColorNo, SizeNo",
             4},
            {"SELECT GoodsNo, CostQty, CostAmount, CostPrice FROM JBGoods ORDER BY GoodsNo", 1}};
        for (const auto& [sql, keys] : reads) {
            QSqlQuery q = conn().query(sql);
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (i < keys ? q.value(i).toString() : Decimal::fromVariant(q.value(i)).toString());
                out << row.join('|');
            }
        }
        return out;
    }
    static Decimal d(const char* text) { return Decimal::fromString(text); }
};
TESSALY_BOTH_ENGINES(PostingStockTest);

// A transfer larger than what is read ahead, so the server's statements post
// it: 120 lines of G1 with one colour-size row each, RED/M on the odd ones and
// GREEN/M (which S2 lacks) on the even ones, every colour and size met sixty
// times. Each row counts, the one inserted into S2 as well; un-approving
// gives back exactly what went.
TEST_P(PostingStockTest, ALargeTransferMovesEveryRowOfAColourAndSizeMetOnManyLines) {
    makeTransferTables();
    Connection& c = conn();
    c.exec("UPDATE CKCurrStoreCS SET Quantity = 100 WHERE GoodsNo='G1' AND StoreNo='S1' AND ColorNo='RED'");
    c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
           "VALUES('G1','S1','GREEN','M',100)");
    c.exec("UPDATE CKCurrStore SET Quantity = 206, Amount = 1030 WHERE GoodsNo='G1' AND StoreNo='S1'");
    c.exec("INSERT INTO CKMove(OrderNo, OutStoreNo, InStoreNo) VALUES('DBL', 'S1', 'S2')");
    for (int i = 1; i <= 120; ++i) {
        c.exec(
            "INSERT INTO CKMoveDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price) VALUES('DBL',?,'G1',1,8)",
            {i});
        c.exec("INSERT INTO CKMoveDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
               "VALUES('DBL',?,?,'M',1)",
               {i, i % 2 ? QStringLiteral("RED") : QStringLiteral("GREEN")});
    }
    const QStringList before = snapshot();
    const auto post = [&](int outFlag, int inFlag, int unCheck) {
        TransactionGuard tx(c);
        P_UpdateCKStock(c, "DBL", outFlag, 1, 0, 12, "CKMove", 4, QString());
        P_UpdateCKStock(c, "DBL", inFlag, 1, 0, 13, "CKMove", unCheck,
                        unCheck == 0 ? QStringLiteral("张三") : QString());
        tx.commit();
    };
    post(kStockOut, kStockIn, 0);
    EXPECT_EQ(stock("G1", "S1"), d("86"));
    EXPECT_EQ(stock("G1", "S2"), d("122"));
    EXPECT_EQ(stockCS("G1", "S1", "RED", "M"), d("40"));
    EXPECT_EQ(stockCS("G1", "S1", "GREEN", "M"), d("40"));
    EXPECT_EQ(stockCS("G1", "S1", "BLUE", "M"), d("6"));
    EXPECT_EQ(stockCS("G1", "S2", "RED", "M"), d("62"));
    EXPECT_EQ(stockCS("G1", "S2", "GREEN", "M"), d("60"));
    post(kStockIn, kStockOut, 1);
    EXPECT_EQ(snapshot(), before);
}

// One row per flag combination the documents pass: where G1 and G2 stand
// afterwards, what the cost sums hold and whether the approval stamp is set.
// Reversing with the opposite InOutFlag (and IsUnCheck 1 for 0) restores all.
TEST_P(PostingStockTest, DocumentPostingByFlags) {
    struct Case {
        const char* name;
        const char* table;
        int type, inOut, chang, jx, unCheck;
        const char *g1s1, *g1s2, *redS1, *blueS1, *redS2, *g2s1, *g2cs;
        const char *costQty, *costAmount, *cost, *g1s1Amount;
        int checkFlag;
    };
    const Case cases[] = {
        // Receipt approved: 6 in at 8 on a cost of 12 at 5: (60 + 48) / 18 = 6.
        {"receipt in", "CKJHCheck", 1, 0, 1, 0, 4, "16", "2", "6", "10", "2", "8", "8", "18", "108", "6",
         "96", 0},
        // Receipt un-approved: 6 out at 8, what its approval added: (60 - 48) / 6 = 2.
        {"receipt out", "CKJHCheck", 1, 1, 1, 0, 4, "4", "2", "2", "2", "2", "2", "2", "6", "12", "2", "8",
         0},
        // A return to the supplier goes out at the cost it meets (5), not at its price.
        {"return to supplier", "CKJHCheck", 2, 1, 1, 1, 4, "4", "2", "2", "2", "2", "2", "2", "6", "30", "5",
         "20", 0},
        // Delivery and sales return: stock moves, the cost stays.
        {"delivery", "CKXSCheck", 1, 1, 0, 2, 4, "4", "2", "2", "2", "2", "2", "2", "12", "60", "5", "20", 0},
        {"sales return", "CKXSCheck", 2, 0, 0, 3, 4, "16", "2", "6", "10", "2", "8", "8", "12", "60", "5",
         "80", 0},
        // Warehouse style: the posting stamps the approval itself.
        {"warehouse in", "CKJHCheck", 1, 0, 1, 4, 0, "16", "2", "6", "10", "2", "8", "8", "18", "108", "6",
         "96", 1},
        {"warehouse out", "CKXSCheck", 1, 1, 0, 4, 0, "4", "2", "2", "2", "2", "2", "2", "12", "60", "5",
         "20", 1},
        // Transfer legs: out of S1, into S2.
        {"transfer out leg", "CKMove", 1, 1, 0, 12, 0, "4", "2", "2", "2", "2", "2", "2", "12", "60", "5",
         "20", 1},
        {"transfer in leg", "CKMove", 1, 0, 0, 13, 0, "10", "8", "4", "6", "4", "5", "5", "12", "60", "5",
         "50", 1},
    };
    makeTransferTables();
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString no = QString("D%1").arg(++n);
        makeDocument(k.table, no, k.type);
        const QStringList before = snapshot();
        StockPostResult r;
        {
            TransactionGuard tx(conn());
            r = P_UpdateCKStock(conn(), no, k.inOut, 1, k.chang, k.jx, k.table, k.unCheck,
                                k.unCheck == 0 ? QStringLiteral("张三") : QString());
            tx.commit();
        }
        EXPECT_EQ(r.returnMsg, 0);
        EXPECT_EQ(stock("G1", "S1"), d(k.g1s1));
        EXPECT_EQ(stock("G1", "S2"), d(k.g1s2));
        EXPECT_EQ(stockCS("G1", "S1", "RED", "M"), d(k.redS1));
        EXPECT_EQ(stockCS("G1", "S1", "BLUE", "M"), d(k.blueS1));
        EXPECT_EQ(stockCS("G1", "S2", "RED", "M"), d(k.redS2));
        EXPECT_EQ(stock("G2", "S1"), d(k.g2s1));
        EXPECT_EQ(stockCS("G2", "S1", "001", "001"), d(k.g2cs));
        EXPECT_EQ(goods("G1", "CostQty"), d(k.costQty));
        EXPECT_EQ(goods("G1", "CostAmount"), d(k.costAmount));
        EXPECT_EQ(goods("G1", "CostPrice"), d(k.cost));
        // Every store holds the goods' one cost, and its value at that cost.
        EXPECT_EQ(store("G1", "S1", "CostPrice"), d(k.cost));
        EXPECT_EQ(store("G1", "S2", "CostPrice"), d(k.cost));
        EXPECT_EQ(store("G1", "S1", "Amount"), d(k.g1s1Amount));
        const QString table = k.table;
        EXPECT_EQ(
            conn()
                .scalar(QString("SELECT COALESCE(CheckFlag,0) FROM %1 WHERE OrderNo=?").arg(table), {no})
                .toInt(),
            k.checkFlag);
        if (k.checkFlag == 1) {
            EXPECT_EQ(
                conn().scalar(QString("SELECT CheckMan FROM %1 WHERE OrderNo=?").arg(table), {no}).toString(),
                QStringLiteral("张三"));
        }

        {
            TransactionGuard tx(conn());
            P_UpdateCKStock(conn(), no, 1 - k.inOut, 1, k.chang, k.jx, k.table,
                            k.unCheck == 0 ? 1 : k.unCheck, QString());
            tx.commit();
        }
        // The reversal takes off exactly what the posting added; the cost comes
        // back from the sums, the stores' values with it.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(
            conn()
                .scalar(QString("SELECT COALESCE(CheckFlag,0) FROM %1 WHERE OrderNo=?").arg(table), {no})
                .toInt(),
            0);
    }
}

// Negative stock: reported only for an account that refuses it, only for
// stock this posting took, per store and per colour and size.
TEST_P(PostingStockTest, NegativeStockIsReportedWithTheGoods) {
    struct Case {
        const char* name;
        const char* g1;  // G1's line quantity
        const char* red; // of which red (the rest blue)
        int inOut, negIn;
        int returnMsg;
        const char* returnQty;
    };
    const Case cases[] = {
        {"more than the store holds", "12", "2", 1, 1, 1, "10"},
        {"allowed by the account", "12", "2", 1, 0, 0, "0"},
        {"one colour short, the store enough", "6", "5", 1, 1, 1, "10"},
        {"within the stock", "10", "4", 1, 1, 0, "0"},
        {"coming in never reports", "6", "2", 0, 1, 0, "0"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString no = QString("N%1").arg(++n);
        conn().exec("INSERT INTO CKXSCheck(OrderNo, StoreNo) VALUES(?, 'S1')", {no});
        conn().exec(
            "INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price) VALUES(?,1,'G1',?,9)",
            {no, k.g1});
        conn().exec("INSERT INTO CKXSCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                    "VALUES(?,1,'RED','M',?)",
                    {no, k.red});
        conn().exec("INSERT INTO CKXSCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                    "VALUES(?,1,'BLUE','M',?)",
                    {no, (d(k.g1) - d(k.red)).toString()});
        const QStringList before = snapshot();
        conn().begin();
        const StockPostResult r =
            P_UpdateCKStock(conn(), no, k.inOut, k.negIn, 0, 2, "CKXSCheck", 4, QString());
        EXPECT_EQ(r.returnMsg, k.returnMsg);
        EXPECT_EQ(r.returnQty, d(k.returnQty));
        if (k.returnMsg == 1) {
            EXPECT_EQ(r.goodsName, QStringLiteral("纯棉衬衫"));
            // The caller's refusal rolls the whole posting back.
            try {
                RequireNoNegativeStock(r, false);
                ADD_FAILURE() << "no refusal";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("商品\"纯棉衬衫\" 的出库数量可能使库存变为负数！\r\n\r\n"
                                         "如果允许负库存，请在帐套参数中设置。"));
            }
            EXPECT_NO_THROW(RequireNoNegativeStock(r, true));
        }
        conn().rollback();
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(NegativeStockText(QStringLiteral("纯棉衬衫"), d("3.5")),
              QStringLiteral("商品\"纯棉衬衫\" 的出库数量可能使库存变为负数！该商品当前库存为3.5\r\n\r\n"
                             "如果允许负库存，请在帐套参数中设置。"));
}

// What the posting refuses before it writes anything.
TEST_P(PostingStockTest, RefusalsLeaveStockAlone) {
    makeDocument("CKJHCheck", "R1");
    // The colour-size rows of G1's line add up to 5, the line says 6.
    conn().exec("UPDATE CKJHCheckDetailCS SET Quantity = 3 WHERE OrderNo='R1' AND ColorNo='BLUE'");
    // G1 is kept by colour and size; R2's line of it has no colour-size rows.
    makeDocument("CKJHCheck", "R2");
    conn().exec("DELETE FROM CKJHCheckDetailCS WHERE OrderNo='R2'");
    const QStringList before = snapshot();
    struct Case {
        const char* name;
        const char* orderNo;
        const char* table;
        int inOut, jx, unCheck;
        const char* says;
    };
    const Case cases[] = {
        {"rows do not add up", "R1", "CKJHCheck", 0, 0, 4, "纯棉衬衫"},
        {"colour-size goods without rows", "R2", "CKJHCheck", 0, 0, 4, "纯棉衬衫\" 没有颜色尺码数量"},
        {"unknown table", "R1", "JBGoods", 0, 0, 4, "JBGoods"},
        {"unknown direction", "R1", "CKJHCheck", 2, 0, 4, "InOutFlag"},
        {"unknown kind", "R1", "CKJHCheck", 0, 7, 4, "JXFlag"},
        {"unknown stamp", "R1", "CKJHCheck", 0, 0, 2, "IsUnCheck"},
        {"no such document", "R9", "CKJHCheck", 0, 0, 4, "R9"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn().begin();
        try {
            P_UpdateCKStock(conn(), k.orderNo, k.inOut, 0, 1, k.jx, k.table, k.unCheck, QString());
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.says))) << e.message().toStdString();
        }
        conn().rollback();
        EXPECT_EQ(snapshot(), before);
    }
}

// The single-goods routines the client-side postings use, step by step.
TEST_P(PostingStockTest, SingleGoodsRoutines) {
    Connection& c = conn();
    TransactionGuard tx(c);
    // 10 in at 7 on 12 at 5: (60 + 70) / 22; every store takes the cost.
    P_UpdateCostPrice(c, "G1", d("10"), d("7"), kStockIn);
    EXPECT_EQ(goods("G1", "CostQty"), d("22"));
    EXPECT_EQ(goods("G1", "CostAmount"), d("130"));
    EXPECT_EQ(goods("G1", "CostPrice"), d("5.909091"));
    EXPECT_EQ(store("G1", "S2", "CostPrice"), d("5.909091"));
    EXPECT_EQ(store("G1", "S1", "Amount"), d("59.09091"));
    P_UpdateCostPrice(c, "G1", d("10"), d("7"), kStockOut);
    EXPECT_EQ(goods("G1", "CostPrice"), d("5"));
    // All that came in at cost taken off again: no quantity, cost 0.
    P_UpdateCostPrice(c, "G1", d("12"), d("5"), kStockOut);
    EXPECT_EQ(goods("G1", "CostQty"), d("0"));
    EXPECT_EQ(goods("G1", "CostPrice"), d("0"));
    EXPECT_EQ(store("G1", "S1", "Amount"), d("0"));
    P_UpdateCostPrice(c, "G1", d("12"), d("5"), kStockIn);

    struct Step {
        const char* name;
        const char* qty;
        int negIn, inOut;
        int returnMsg;
        const char *before, *after;
    };
    const Step steps[] = {
        {"out within stock", "3", 1, kStockOut, 0, "10", "7"},
        {"out below zero, refused account", "8", 1, kStockOut, 1, "7", "-1"},
        {"in on negative stock", "2", 1, kStockIn, 0, "-1", "1"},
        {"out below zero, allowed", "4", 0, kStockOut, 0, "1", "-3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const StockPostResult r = P_InOutCurrStock(c, "G1", "S1", d(s.qty), s.negIn, s.inOut);
        EXPECT_EQ(r.returnMsg, s.returnMsg);
        EXPECT_EQ(r.returnQty, d(s.before));
        EXPECT_EQ(stock("G1", "S1"), d(s.after));
        EXPECT_EQ(store("G1", "S1", "Amount"), d(s.after) * d("5"));
        if (s.returnMsg) {
            EXPECT_EQ(r.goodsName, QStringLiteral("纯棉衬衫"));
        }
    }
    // A store the goods never was in gets a row at the goods' cost.
    P_InOutCurrStock(c, "G2", "S2", d("4"), 1, kStockIn);
    EXPECT_EQ(store("G2", "S2", "CostPrice"), d("2"));
    EXPECT_EQ(store("G2", "S2", "Amount"), d("8"));

    EXPECT_EQ(P_InOutCurrStockCS(c, "G1", "S1", "RED", "M", d("4"), 1, kStockOut), 0);
    EXPECT_EQ(P_InOutCurrStockCS(c, "G1", "S1", "RED", "M", d("1"), 1, kStockOut), -1);
    EXPECT_EQ(P_InOutCurrStockCS(c, "G1", "S1", "RED", "M", d("1"), 0, kStockOut), 0);
    EXPECT_EQ(stockCS("G1", "S1", "RED", "M"), d("-2"));
    // Taking out of a row that does not exist yet leaves it negative.
    UpsertCurrStoreCS(c, "G1", "S2", "BLUE", "L", d("2.5"), true);
    EXPECT_EQ(stockCS("G1", "S2", "BLUE", "L"), d("-2.5"));
    UpsertCurrStoreCS(c, "G1", "S2", "BLUE", "L", d("4"), false);
    EXPECT_EQ(stockCS("G1", "S2", "BLUE", "L"), d("1.5"));
    tx.commit();
}
