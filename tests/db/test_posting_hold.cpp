#include "tests/support/TestDb.h"

#include "db/PostingDelivery.h"
#include "db/PostingReceipt.h"
#include "db/PostingStock.h"
#include "db/PostingStockBill.h"

#include <QSqlQuery>
#include <QSqlRecord>

// While an approval holds its goods and store rows, every other workstation
// posting those goods waits; what it reads from its own document it reads
// before. And a document of any size posts every line and colour-size row
// exactly, in as many statements as it takes. Both engines.
class PostingHoldTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = conn();
        for (const char* s : {"S1", "S2"})
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {s, s, s});
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('P1','P1','supplier')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('K1','K1','client')");
    }

    static QString goodsKey(int i) { return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')); }
    // Goods i: kept by colour and size when odd (red 1.2345 and blue
    // 0.5 + i/10000), else without (2.5 as "001"), bought at 3 + i % 5; one
    // of each already in S2, at no cost.
    static Decimal redQty() { return Decimal::fromString("1.2345"); }
    static Decimal blueQty(int i) { return Decimal::fromString("0.5") + Decimal::fromUnits(qint64(i) * 100); }
    static Decimal lineQty(int i) { return i % 2 ? redQty() + blueQty(i) : Decimal::fromString("2.5"); }
    static Decimal price(int i) { return Decimal(3 + i % 5); }

    void makeGoods(int count) {
        Connection& c = conn();
        TransactionGuard tx(c);
        for (int i = 1; i <= count; ++i) {
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, "
                   "CostAmount) "
                   "VALUES(?,?,?,?,0,0,0)",
                   {goodsKey(i), goodsKey(i), goodsKey(i), i % 2});
            c.exec(
                "INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES(?,'S2',1,0,0)",
                {goodsKey(i)});
        }
        tx.commit();
    }
    // A receipt, delivery or transfer (table) of goods 1 to `count`, one line each.
    void makeDocument(const QString& table, const QString& no, int count) {
        Connection& c = conn();
        TransactionGuard tx(c);
        if (table == "CKMove")
            c.exec("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, CheckFlag) "
                   "VALUES(?,'2026-12-01 00:00:00','S1','S2',0)",
                   {no});
        else
            c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, InOutTypeNo, CollateType, "
                                  "Amount, CheckFlag) VALUES(?,'2026-12-01 00:00:00',?,'S1',1,0,10,0)")
                       .arg(table, table == "CKJHCheck" ? "SupplierNo" : "ClientNo"),
                   {no, table == "CKJHCheck" ? "P1" : "K1"});
        for (int i = 1; i <= count; ++i) {
            c.exec(QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price) "
                                  "VALUES(?,?,?,?,?)")
                       .arg(table),
                   {no, i, goodsKey(i), lineQty(i).toVariant(), price(i).toVariant()});
            if (i % 2 == 0) continue;
            for (const auto& [color, qty] : {std::pair{"RED", redQty()}, std::pair{"BLUE", blueQty(i)}})
                c.exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                                      "VALUES(?,?,?,'M',?)")
                           .arg(table),
                       {no, i, color, qty.toVariant()});
        }
        tx.commit();
    }

    // Rows of a statement, numbers as exact text after the first `keys` columns.
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q = conn().query(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << (i < 2 ? q.value(i).toString() : Decimal::fromVariant(q.value(i)).toString());
            out << row.join('|');
        }
        return out;
    }
    QStringList stores() {
        return rows("SELECT GoodsNo, StoreNo, Quantity, CostPrice, Amount FROM CKCurrStore "
                    "WHERE Quantity <> 0 OR CostPrice <> 0 ORDER BY GoodsNo, StoreNo");
    }
    QStringList colorSizes() {
        return rows("SELECT GoodsNo, StoreNo || '/' || ColorNo || '/' || SizeNo, Quantity FROM CKCurrStoreCS "
                    "WHERE Quantity <> 0 ORDER BY GoodsNo, StoreNo, ColorNo, SizeNo");
    }
    QStringList costs() {
        return rows(
            "SELECT GoodsNo, GoodsCode, CostQty, CostAmount, CostPrice FROM JBGoods ORDER BY GoodsNo");
    }
    static QString row(const QStringList& keys, const QList<Decimal>& numbers) {
        QStringList out = keys;
        for (const Decimal& n : numbers)
            out << n.toString();
        return out.join('|');
    }
};
TESSALY_BOTH_ENGINES(PostingHoldTest);

// A receipt of one line, of the most lines and colour-size rows a posting
// reads ahead (100 lines, 100 rows), of one more line, and of many: every
// store row takes its quantity and the new cost (the goods' other store the
// cost alone), every colour-size row its quantity, the cost sums the lines'
// amounts; un-approval gives all of it back.
TEST_P(PostingHoldTest, AReceiptOfAnySizePostsEveryLineAndColourSizeRowExactly) {
    makeGoods(450);
    int n = 0;
    for (const int count : {1, 100, 101, 450}) {
        SCOPED_TRACE(count);
        const QString no = QStringLiteral("R%1").arg(++n);
        makeDocument("CKJHCheck", no, count);
        const QStringList beforeStores = stores(), beforeCS = colorSizes(), beforeCosts = costs();
        {
            TransactionGuard tx(conn());
            P_UpdateCKStock(conn(), no, kStockIn, 0, 1, 0, "CKJHCheck", 4, QString());
            tx.commit();
        }
        QStringList wantStores, wantCS, wantCosts;
        for (int i = 1; i <= 450; ++i) {
            const QString g = goodsKey(i);
            if (i > count) {
                wantStores << row({g, "S2"}, {Decimal(1), Decimal(0), Decimal(0)});
                wantCosts << row({g, g}, {Decimal(0), Decimal(0), Decimal(0)});
                continue;
            }
            const Decimal q = lineQty(i), amount = (q * price(i)).rounded(6);
            wantStores << row({g, "S1"}, {q, price(i), amount})
                       << row({g, "S2"}, {Decimal(1), price(i), price(i)});
            if (i % 2)
                wantCS << row({g, "S1/BLUE/M"}, {blueQty(i)}) << row({g, "S1/RED/M"}, {redQty()});
            else
                wantCS << row({g, "S1/001/001"}, {q});
            wantCosts << row({g, g}, {q, amount, price(i)});
        }
        EXPECT_EQ(stores(), wantStores);
        EXPECT_EQ(colorSizes(), wantCS);
        EXPECT_EQ(costs(), wantCosts);
        {
            TransactionGuard tx(conn());
            P_UpdateCKStock(conn(), no, kStockOut, 0, 1, 0, "CKJHCheck", 4, QString());
            tx.commit();
        }
        EXPECT_EQ(stores(), beforeStores);
        EXPECT_EQ(colorSizes(), beforeCS);
        EXPECT_EQ(costs(), beforeCosts);
    }
}

// From the moment an approval takes its goods rows (on the server engine;
// its first stock write on the embedded one, whose write transaction holds
// everything) to its commit, it writes: it reads none of its document's
// colour-size rows, its bill or its lines' links again, and runs no more
// statements than its writes and its locks.
TEST_P(PostingHoldTest, WhileAnApprovalHoldsItsRowsItOnlyWrites) {
    struct Case {
        const char* table;
        int writes; // besides the two locks of the server engine, the COMMIT included
    };
    // A receipt: colour-size rows, cost sums, store rows, payable. A delivery:
    // store rows, colour-size rows, receivable. A transfer: both of them in
    // each of its two stores.
    const Case cases[] = {{"CKJHCheck", 5}, {"CKXSCheck", 4}, {"CKMove", 5}};
    makeGoods(6);
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        const QString table = k.table, no = QStringLiteral("A%1").arg(++n);
        makeDocument(table, no, 6);
        QStringList held;
        bool holding = false;
        conn().setStatementHook([&](const QString& sql) {
            const QString s = sql.simplified();
            if (!holding && ((s.contains("FROM JBGoods WHERE GoodsNo IN", Qt::CaseInsensitive) &&
                              s.contains("FOR NO KEY UPDATE", Qt::CaseInsensitive)) ||
                             s.startsWith("INSERT INTO CKCurrStore", Qt::CaseInsensitive)))
                holding = true;
            if (holding) held << s;
        });
        {
            TransactionGuard tx(conn());
            if (table == "CKJHCheck")
                PostInCheckApproval(conn(), no, QStringLiteral("张三"), true);
            else if (table == "CKXSCheck")
                PostOutCheckApproval(conn(), no, QStringLiteral("张三"), true);
            else
                PostStockBillApproval(conn(), table, no, QStringLiteral("张三"), true);
            tx.commit();
        }
        conn().setStatementHook({});
        ASSERT_FALSE(held.isEmpty());
        EXPECT_TRUE(held.last().startsWith("COMMIT", Qt::CaseInsensitive)) << held.last().toStdString();
        for (const QString& s : held) {
            EXPECT_FALSE(s.contains(table + "DetailCS", Qt::CaseInsensitive)) << s.toStdString();
            EXPECT_FALSE(s.startsWith("SELECT", Qt::CaseInsensitive) && !s.contains("FOR NO KEY UPDATE"))
                << s.toStdString();
        }
        EXPECT_EQ(held.size(), k.writes + (engine() == Engine::PostgreSQL ? 2 : 0))
            << held.join("\n").toStdString();
    }
}
