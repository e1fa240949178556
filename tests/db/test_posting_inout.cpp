// What the purchase receipt's and the sales delivery's approval, un-approval
// and red reversal post, row by row: one table of cases over the kind, the
// type and settling at once, each approved (expected rows), un-approved
// (every touched table exactly as before) and approved then reversed in red
// (stock, cost, balances and sources back where they started). Also the
// negative-stock refusal of a delivery, and the all-documents view's names of
// unapproved receipts and deliveries.

#include "tests/db/PostingFixture.h"

#include "core/db/Connection.h"
#include "db/PostingDelivery.h"
#include "db/PostingReceipt.h"
#include "db/PostingStock.h"
#include "db/Settlement.h"

#include <functional>

class PostingInOutTest : public PostingTest {
  protected:
    void SetUp() override {
        PostingTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        // Stock and cost to start from: 50 of each goods item in W1, G1 in two
        // colour-size rows (R/S 30, B/S 20), G2 without colours and sizes
        // (001/001); cost 7.5 and 3 from the sums.
        UpsertCurrStoreCS(c, "G1", "W1", "R", "S", Decimal(30), false);
        UpsertCurrStoreCS(c, "G1", "W1", "B", "S", Decimal(20), false);
        UpsertCurrStoreCS(c, "G2", "W1", "001", "001", Decimal(50), false);
        for (const char* goods : {"G1", "G2"}) {
            P_InOutCurrStock(c, goods, "W1", Decimal(50), 0, kStockIn);
            P_UpdateCostPrice(c, goods, Decimal(50), d(QString(goods) == "G1" ? "7.5" : "3"), kStockIn);
        }
        // The figures postings move start at 0, as the document engine stores them.
        for (const char* t : {"JHOrder", "JHReOrder", "XSOrder", "XSReOrder"})
            c.exec(QStringLiteral("UPDATE %1 SET FinishFlag=0").arg(t));
        for (const char* t : {"JHOrderDetail", "JHOrderDetailCS", "JHReOrderDetail", "JHReOrderDetailCS"})
            c.exec(QStringLiteral("UPDATE %1 SET InStoreQty=0").arg(t));
        for (const char* t : {"XSOrderDetail", "XSOrderDetailCS", "XSReOrderDetail", "XSReOrderDetailCS"})
            c.exec(QStringLiteral("UPDATE %1 SET OutStoreQty=0").arg(t));
        for (const char* t : {"JHOrderDetail", "XSOrderDetail"})
            c.exec(QStringLiteral("UPDATE %1 SET ReturnQty=0").arg(t));
    }

    // A receipt (CKJHCheck) or delivery (CKXSCheck) of 40: 2 of G1 at 10 in
    // colour R/S from line 1 of the source order or return, 5 of G2 at 4
    // typed in (no source, no colour-size rows).
    void makeBill(bool receipt, const QString& no, int type, int collate, const QString& source) {
        const QString table = receipt ? "CKJHCheck" : "CKXSCheck";
        conn().exec(
            QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, InOutTypeNo, Operator, "
                           "Amount, CKAmount, CollateType, RePayType, PatchAmount, PayAmount, "
                           "AdjustAmount, CheckFlag, HasRed, RedFlag, BillOrderNo) "
                           "VALUES(?,'2026-12-05 00:00:00',?,'W1',?,'王五',40,35,?,'A1',?,0,0,0,0,0,?)")
                .arg(table, receipt ? "SupplierNo" : "ClientNo"),
            {no, receipt ? "S1" : "C1", type, collate, collate == 1 ? 40 : 0, source});
        const QString amount = receipt ? "BuyAmount" : "SaleAmount";
        line(table + "Detail", no, 1, "G1", "2", "10", amount, source, 1);
        line(table + "Detail", no, 2, "G2", "5", "4", amount);
        conn().exec(
            QStringLiteral("UPDATE %1Detail SET CKPrice=7.5, CKAmount=15 WHERE OrderNo=? AND SerialNo=1")
                .arg(table),
            {no});
        conn().exec(
            QStringLiteral("UPDATE %1Detail SET CKPrice=4, CKAmount=20 WHERE OrderNo=? AND SerialNo=2")
                .arg(table),
            {no});
        cs(table + "DetailCS", no, 1, "R", "S", "2");
    }

    // The red copy as the document engine stores it: every column copied,
    // under the new number, amounts and quantities negated (lines and
    // colour-size rows too), approved, red, not reversed itself.
    void storeRedCopy(bool receipt, const QString& no, const QString& redNo) {
        const QString table = receipt ? "CKJHCheck" : "CKXSCheck";
        copyRows(table, no, redNo, {"Amount", "CKAmount", "PayAmount", "AdjustAmount"},
                 {{"RedFlag", "1"}, {"CheckFlag", "1"}, {"HasRed", "0"}, {"RedMan", "'李四'"}});
        copyRows(table + "Detail", no, redNo,
                 {"Quantity", "Amount", "TaxAmount", receipt ? "BuyAmount" : "SaleAmount", "CKAmount"}, {});
        copyRows(table + "DetailCS", no, redNo, {"Quantity"}, {});
    }
    void copyRows(const QString& table, const QString& no, const QString& redNo, const QStringList& negated,
                  const QList<QPair<QString, QString>>& fixed) {
        QStringList columns = conn().columns(table), select;
        for (const QString& col : columns) {
            QString expr = col;
            if (col.compare("OrderNo", Qt::CaseInsensitive) == 0) expr = "?";
            for (const QString& n : negated)
                if (col.compare(n, Qt::CaseInsensitive) == 0) expr = "-" + col;
            for (const auto& [name, value] : fixed)
                if (col.compare(name, Qt::CaseInsensitive) == 0) expr = value;
            select << expr;
        }
        conn().exec(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %1 WHERE OrderNo=?")
                        .arg(table, columns.join(','), select.join(',')),
                    {redNo, no});
    }

    // What the document engine's claim writes beside the postings.
    void stamp(const QString& table, const QString& no, bool approved) {
        if (approved)
            conn().exec(
                QStringLiteral("UPDATE %1 SET CheckFlag=1, CheckMan='李四', CheckDate=%2 WHERE OrderNo=?")
                    .arg(table, conn().dialect().now()),
                {no});
        else
            conn().exec(
                QStringLiteral("UPDATE %1 SET CheckFlag=0, CheckMan=NULL, CheckDate=NULL WHERE OrderNo=?")
                    .arg(table),
                {no});
    }

    QStringList touchedTables() {
        return tradeTables() << "CKCurrStore"
                             << "CKCurrStoreCS";
    }
    // Stock, cost, balances and the sources: what a red reversal gives back
    // (the bills themselves keep the audit trail, the goods their last price).
    QStringList givenBack() {
        return {"CKCurrStore",
                "CKCurrStoreCS",
                "(SELECT GoodsNo, CostQty, CostAmount, CostPrice FROM JBGoods) g",
                "JBSupplier",
                "JBClient",
                "JBAccountDetail",
                "JHOrder",
                "JHOrderDetail",
                "JHOrderDetailCS",
                "JHReOrder",
                "JHReOrderDetail",
                "JHReOrderDetailCS",
                "XSOrder",
                "XSOrderDetail",
                "XSOrderDetailCS",
                "XSReOrder",
                "XSReOrderDetail",
                "XSReOrderDetailCS"};
    }
};

TESSALY_BOTH_ENGINES(PostingInOutTest);

namespace {

// One row of the expected-rows table. From a start of 50 of each goods item
// (G1 R/S 30), costs 7.5 and 3 (sums 50/375 and 50/150), NeedPay 100,
// NeedRecive 500.125, account 1000, and a bill of 40 (2 of G1 from the source's
// line 1, 5 of G2 at 4).
struct InOutCase {
    bool receipt;
    int type;
    int collate;
    const char* g1Stock;
    const char* g2Stock;
    const char* g1RS;   // CKCurrStoreCS of G1 R/S
    const char* g2CS;   // CKCurrStoreCS of G2 001/001
    const char* g1Sums; // CostQty/CostAmount/CostPrice of G1
    const char* g2Sums;
    const char* balance; // NeedPay or NeedRecive
    const char* account;
    const char* paid;      // the bill's PayAmount
    const char* returnQty; // ReturnQty of the order line the return line came from
    const char* money;     // the generated payment's or client receipt's Amount, "" when none
    const char* memo;
};

QString sums(const char* goods, const std::function<Decimal(const QString&)>& num) {
    const QString where = QStringLiteral(" FROM JBGoods WHERE GoodsNo='%1'").arg(goods);
    return num("SELECT CostQty" + where).toString() + "/" + num("SELECT CostAmount" + where).toString() +
           "/" + num("SELECT CostPrice" + where).toString();
}

} // namespace

TEST_P(PostingInOutTest, ApprovalPostsTheExpectedRowsAndUnApprovalAndRedReversalGiveThemBack) {
    const std::vector<InOutCase> cases = {
        {true, 1, 0, "52", "55", "32", "55", "52/395/7.596154", "55/170/3.090909", "140", "1000", "0", "0",
         "", ""},
        {true, 1, 1, "52", "55", "32", "55", "52/395/7.596154", "55/170/3.090909", "100", "960", "40", "0",
         "40", "由进货入库单《B1》进货收货的<结款>方式生成"},
        // A return goes out at the cost it meets: the cost of what stays is unchanged.
        {true, 2, 0, "48", "45", "28", "45", "48/360/7.5", "45/135/3", "60", "1000", "0", "2", "", ""},
        {true, 2, 1, "48", "45", "28", "45", "48/360/7.5", "45/135/3", "100", "1040", "-40", "2", "-40",
         "由进货入库单《B1》进货退回的<结款>方式生成"},
        {false, 1, 0, "48", "45", "28", "45", "50/375/7.5", "50/150/3", "540.125", "1000", "0", "0", "", ""},
        {false, 1, 1, "48", "45", "28", "45", "50/375/7.5", "50/150/3", "500.125", "1040", "40", "0", "40",
         "由销售出库单《B1》销售出货的<结款>方式生成"},
        {false, 2, 0, "52", "55", "32", "55", "50/375/7.5", "50/150/3", "460.125", "1000", "0", "2", "", ""},
        {false, 2, 1, "52", "55", "32", "55", "50/375/7.5", "50/150/3", "500.125", "960", "-40", "2", "-40",
         "由销售出库单《B1》销售退回的<结款>方式生成"},
    };
    const auto number = [&](const QString& sql) { return num(sql); };
    for (const InOutCase& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 type %2 collate %3")
                         .arg(k.receipt ? "receipt" : "delivery")
                         .arg(k.type)
                         .arg(k.collate)
                         .toStdString());
        const QString table = k.receipt ? "CKJHCheck" : "CKXSCheck";
        const QString source = k.receipt ? (k.type == 1 ? "PO1" : "PR1") : (k.type == 1 ? "SO1" : "SR1");
        const QString sourceTable =
            k.receipt ? (k.type == 1 ? "JHOrder" : "JHReOrder") : (k.type == 1 ? "XSOrder" : "XSReOrder");
        const QString done = k.receipt ? "InStoreQty" : "OutStoreQty";
        const QString money = k.receipt ? "JHPay" : "XSReceive";
        const QString link = k.receipt ? "JHPayOrderNO" : "XSReceiveOrderNO";
        const QString balanceSql = k.receipt ? "SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"
                                             : "SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'";
        const auto approve = [&](const QString& no) {
            stamp(table, no, true);
            if (k.receipt)
                PostInCheckApproval(conn(), no, "李四", false);
            else
                PostOutCheckApproval(conn(), no, "李四", false);
        };

        TransactionGuard tx(conn());
        makeBill(k.receipt, "B1", k.type, k.collate, source);
        const std::string before = snapshot(touchedTables());
        const std::string startState = snapshot(givenBack());

        // Approval: the expected rows.
        approve("B1");
        const auto stock = [&](const char* goods) {
            return num(QStringLiteral("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='%1' AND StoreNo='W1'")
                           .arg(goods));
        };
        EXPECT_EQ(stock("G1"), d(k.g1Stock));
        EXPECT_EQ(stock("G2"), d(k.g2Stock));
        EXPECT_EQ(num("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G1' AND ColorNo='R' AND SizeNo='S'"),
                  d(k.g1RS));
        EXPECT_EQ(num("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G1' AND ColorNo='B'"), d("20"));
        EXPECT_EQ(num("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND ColorNo='001'"), d(k.g2CS));
        EXPECT_EQ(sums("G1", number), k.g1Sums);
        EXPECT_EQ(sums("G2", number), k.g2Sums);
        // Every store row of the goods carries its cost, and the value at it.
        EXPECT_EQ(num("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G1'"),
                  num("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'"));
        EXPECT_EQ(num(balanceSql), d(k.balance));
        EXPECT_EQ(num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"), d(k.account));
        EXPECT_EQ(num(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo='B1'").arg(table)), d(k.paid));
        // The source line and its colour-size row count the 2 taken; the line
        // typed in counts nowhere.
        EXPECT_EQ(num(QStringLiteral("SELECT %1 FROM %2Detail WHERE OrderNo=? AND SerialNo=1")
                          .arg(done, sourceTable),
                      {source}),
                  d("2"));
        EXPECT_EQ(
            num(QStringLiteral("SELECT %1 FROM %2DetailCS WHERE OrderNo=? AND SerialNo=1 AND ColorNo='R'")
                    .arg(done, sourceTable),
                {source}),
            d("2"));
        EXPECT_EQ(num(QStringLiteral("SELECT SUM(%1) FROM %2Detail WHERE OrderNo=? AND SerialNo<>1")
                          .arg(done, sourceTable),
                      {source}),
                  d("0"));
        EXPECT_EQ(num(QStringLiteral("SELECT ReturnQty FROM %1 WHERE OrderNo=? AND SerialNo=1")
                          .arg(k.receipt ? "JHOrderDetail" : "XSOrderDetail"),
                      {k.receipt ? "PO1" : "SO1"}),
                  d(k.returnQty));
        const QString moneyNo = text(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo='B1'").arg(link, table));
        if (QString(k.money).isEmpty()) {
            EXPECT_TRUE(moneyNo.isEmpty());
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), d("0"));
        } else {
            ASSERT_FALSE(moneyNo.isEmpty());
            const QString where = QStringLiteral(" FROM %1 WHERE OrderNo=?").arg(money);
            EXPECT_EQ(num("SELECT Amount" + where, {moneyNo}), d(k.money));
            EXPECT_EQ(num("SELECT CheckFlag" + where, {moneyNo}), d("1"));
            EXPECT_EQ(num("SELECT PayType" + where, {moneyNo}), d("1"));
            EXPECT_EQ(text("SELECT BillOrderNo" + where, {moneyNo}), "B1");
            EXPECT_EQ(text("SELECT Memo" + where, {moneyNo}), QString::fromUtf8(k.memo));
            const QString lines = QStringLiteral(" FROM %1Detail WHERE OrderNo=?").arg(money);
            EXPECT_EQ(num("SELECT COUNT(*)" + lines, {moneyNo}), d("1"));
            EXPECT_EQ(text("SELECT PayOrderNo" + lines, {moneyNo}), "B1");
            EXPECT_EQ(num("SELECT NowCollated" + lines, {moneyNo}), d(k.money));
            // The bill's own generated document does not count as settling it.
            EXPECT_FALSE(IsSettledByPayment(conn(), table, "B1"));
        }

        // Un-approval: every touched table exactly as before; the generated
        // document is gone with its line.
        if (k.receipt)
            PostInCheckUnApproval(conn(), "B1", "李四", false);
        else
            PostOutCheckUnApproval(conn(), "B1", "李四", false);
        stamp(table, "B1", false);
        EXPECT_EQ(snapshot(touchedTables()), before);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillOrderNo='B1'").arg(money)), d("0"));
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1Detail WHERE PayOrderNo='B1'").arg(money)),
                  d("0"));

        // Approval, then red reversal of the stored red copy: stock, cost,
        // balances and sources back where they started.
        approve("B1");
        conn().exec(QStringLiteral("UPDATE %1 SET HasRed=1 WHERE OrderNo='B1'").arg(table));
        storeRedCopy(k.receipt, "B1", "R1");
        if (k.receipt)
            PostInCheckRed(conn(), "R1", "B1", "李四", false);
        else
            PostOutCheckRed(conn(), "R1", "B1", "李四", false);
        EXPECT_EQ(snapshot(givenBack()), startState);
        EXPECT_EQ(num(QStringLiteral("SELECT SUM(Quantity) FROM %1DetailCS WHERE OrderNo='R1'").arg(table)),
                  d("-2"));
        if (k.receipt && k.type == 1)
            EXPECT_EQ(num("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G2'"), d("4"));
        else
            EXPECT_EQ(num("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G2'"), d("0"));
        if (k.collate == 1) {
            // The approval's document is marked reversed; a red one settles
            // the red bill, with the opposite amount.
            const QString approvalMoney =
                text(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo='B1'").arg(link, table));
            EXPECT_EQ(
                num(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(money), {approvalMoney}),
                d("1"));
            const QString redMoney =
                text(QStringLiteral("SELECT OrderNo FROM %1Detail WHERE PayOrderNo='R1'").arg(money));
            ASSERT_FALSE(redMoney.isEmpty());
            EXPECT_NE(redMoney, approvalMoney);
            const Decimal red = -d(k.money);
            EXPECT_EQ(num(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {redMoney}),
                      red);
            EXPECT_EQ(num(QStringLiteral("SELECT NowCollated FROM %1Detail WHERE OrderNo=?").arg(money),
                          {redMoney}),
                      red);
            const QString memo = QString::fromUtf8(k.memo).replace(
                k.receipt ? "由进货入库单《B1》" : "由销售出库单《B1》",
                k.receipt ? "由冲红进货入库单《R1》" : "由冲红销售出库单《R1》");
            EXPECT_EQ(text(QStringLiteral("SELECT Memo FROM %1 WHERE OrderNo=?").arg(money), {redMoney}),
                      memo);
            EXPECT_EQ(
                text(QStringLiteral("SELECT Memo FROM %1Detail WHERE OrderNo=?").arg(money), {redMoney}),
                memo);
        } else {
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), d("0"));
        }
        // Each case starts from the same account.
    }
}

// A purchase return takes quantity * the cost it meets off the cost sums,
// whatever its own price, keeps that on its line and gives exactly that back
// on un-approval and red reversal; returning all that came in at cost leaves
// nothing at cost. Steps over one goods item without stock, each followed by
// G3's CostQty/CostAmount/CostPrice.
TEST_P(PostingInOutTest, PurchaseReturnsTakeTheCostTheyMeet) {
    auto& c = conn();
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G3','G3','外套')");
    const auto bill = [&](const QString& no, int type, const char* qty, const char* price) {
        c.exec(
            "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, Operator, Amount, "
            "CollateType, PayAmount, AdjustAmount, CheckFlag, HasRed, RedFlag) "
            "VALUES(?,'2026-12-05 00:00:00','S1','W1',?,'王五',?,0,0,0,0,0,0)",
            {no, type, (d(qty) * d(price)).toVariant()});
        line("CKJHCheckDetail", no, 1, "G3", qty, price, "BuyAmount");
    };
    enum Action { Approve, UnApprove, Red };
    struct Step {
        const char* name;
        Action action;
        const char* no;
        int type;
        const char *qty, *price;
        const char* sums;
    };
    const Step steps[] = {
        {"receive 10 at 5", Approve, "A", 1, "10", "5", "10/50/5"},
        {"return all 10 at 6", Approve, "B", 2, "10", "6", "0/0/0"},
        {"receive 10 at 5 again", Approve, "C", 1, "10", "5", "10/50/5"},
        {"return 9 at 6: the last unit costs 5", Approve, "D", 2, "9", "6", "1/5/5"},
        {"receive 10 at 8", Approve, "E", 1, "10", "8", "11/85/7.727273"},
        {"un-approve the return: 45 back, not 9 at today's cost", UnApprove, "D", 2, "", "", "20/130/6.5"},
        {"approve the return again at today's cost 6.5", Approve, "D", 2, "", "", "11/71.5/6.5"},
        {"reverse it in red: the 58.5 it took come back", Red, "D", 2, "", "", "20/130/6.5"},
        {"return 20 at 1: nothing stays at cost", Approve, "F", 2, "20", "1", "0/0/0"},
        {"un-approve it", UnApprove, "F", 2, "", "", "20/130/6.5"},
    };
    const auto number = [&](const QString& sql) { return num(sql); };
    TransactionGuard tx(c);
    for (const Step& k : steps) {
        SCOPED_TRACE(k.name);
        if (*k.qty) bill(k.no, k.type, k.qty, k.price);
        switch (k.action) {
        case Approve:
            PostInCheckApproval(c, k.no, "李四", true);
            break;
        case UnApprove:
            PostInCheckUnApproval(c, k.no, "李四", true);
            break;
        case Red:
            c.exec("UPDATE CKJHCheck SET HasRed=1 WHERE OrderNo=?", {k.no});
            storeRedCopy(true, k.no, QStringLiteral("R") + k.no);
            PostInCheckRed(c, QStringLiteral("R") + k.no, k.no, "李四", true);
            break;
        }
        EXPECT_EQ(sums("G3", number), k.sums);
        EXPECT_EQ(num("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='G3' AND StoreNo='W1'"),
                  num("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G3'"));
    }
}

// A bill settled at once whose generated payment or client receipt was
// reversed in red from its own window: that reversal gave the money back and
// put the balance up again, so the bill's reversal draws no number and makes
// no second red document; type 1 only takes the balance down.
TEST_P(PostingInOutTest, RedReversalAfterTheMoneysOwnReversalGivesNothingBackTwice) {
    for (bool receipt : {true, false})
        for (int type : {1, 2}) {
            SCOPED_TRACE(
                QStringLiteral("%1 type %2").arg(receipt ? "receipt" : "delivery").arg(type).toStdString());
            const QString table = receipt ? "CKJHCheck" : "CKXSCheck";
            const QString money = receipt ? "JHPay" : "XSReceive";
            const QString balanceSql = receipt ? "SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"
                                               : "SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'";
            TransactionGuard tx(conn());
            makeBill(receipt, "B1", type, 1,
                     receipt ? (type == 1 ? "PO1" : "PR1") : (type == 1 ? "SO1" : "SR1"));
            stamp(table, "B1", true);
            if (receipt)
                PostInCheckApproval(conn(), "B1", "李四", false);
            else
                PostOutCheckApproval(conn(), "B1", "李四", false);
            const QString generated =
                text(QStringLiteral("SELECT %1OrderNO FROM %2 WHERE OrderNo='B1'").arg(money, table));
            conn().exec(QStringLiteral("UPDATE %1 SET HasRed=1 WHERE OrderNo=?").arg(money), {generated});
            const Decimal balance = num(balanceSql);
            const Decimal account = num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'");
            const QStringList counterTable = {
                QStringLiteral("(SELECT * FROM JBBill WHERE BillName='%1') b").arg(money)};
            const std::string counter = snapshot(counterTable);
            conn().exec(QStringLiteral("UPDATE %1 SET HasRed=1 WHERE OrderNo='B1'").arg(table));
            storeRedCopy(receipt, "B1", "R1");
            if (receipt)
                PostInCheckRed(conn(), "R1", "B1", "李四", false);
            else
                PostOutCheckRed(conn(), "R1", "B1", "李四", false);
            EXPECT_EQ(num(balanceSql) - balance, type == 1 ? d("-40") : d("0"));
            EXPECT_EQ(num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"), account);
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), d("1"));
            EXPECT_EQ(snapshot(counterTable), counter);
            EXPECT_EQ(num("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'"), d("50"));
        }
}

// A type-1 delivery above the store's stock: refused with the message naming
// the goods, the caller's transaction rolled back whole; allowed, the stock
// goes below zero.
TEST_P(PostingInOutTest, DeliveryAboveStockIsRefusedUnlessNegativeStockIsAllowed) {
    makeBill(false, "B1", 1, 1, "SO1");
    conn().exec("UPDATE CKXSCheckDetail SET Quantity=60 WHERE OrderNo='B1' AND SerialNo=1");
    conn().exec("UPDATE CKXSCheckDetailCS SET Quantity=60 WHERE OrderNo='B1'");
    const std::string before = snapshot(touchedTables());
    {
        TransactionGuard tx(conn());
        try {
            PostOutCheckApproval(conn(), "B1", "李四", false);
            ADD_FAILURE() << "delivered past the stock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), NegativeStockText("衬衫"));
            EXPECT_TRUE(e.message().contains("衬衫"));
        }
    }
    EXPECT_EQ(snapshot(touchedTables()), before);

    {
        TransactionGuard tx(conn());
        PostOutCheckApproval(conn(), "B1", "李四", true);
        tx.commit();
    }
    EXPECT_EQ(num("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'"), d("-10"));
    EXPECT_EQ(num("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G1' AND ColorNo='R'"), d("-30"));
    EXPECT_EQ(num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"), d("1040"));
}

// The flags each action passes, as the delivery's window hands them on.
TEST_P(PostingInOutTest, DeliveryFlags) {
    const auto tuple = [](const OutCheckFlags& f) {
        return QStringLiteral("%1,%2,%3,%4 %5,%6,%7,%8,%9")
            .arg(f.inOutFlag)
            .arg(f.changCPrice)
            .arg(f.jxFlag)
            .arg(f.isUnCheck)
            .arg(f.intType)
            .arg(f.isQingKuan)
            .arg(f.payIsUnCheck)
            .arg(f.blnAddFlag)
            .arg(f.blnGetJHPay);
    };
    EXPECT_EQ(tuple(OutCheckApprovalFlags(1, true)), "1,0,2,4 0,1,0,1,0");
    EXPECT_EQ(tuple(OutCheckApprovalFlags(2, false)), "0,0,3,4 0,0,0,0,0");
    EXPECT_EQ(tuple(OutCheckUnApprovalFlags(1, false)), "0,0,2,4 0,0,1,0,0");
    EXPECT_EQ(tuple(OutCheckUnApprovalFlags(2, true)), "1,0,3,4 0,1,1,1,0");
    const InCheckFlags r = InCheckApprovalFlags(2, true);
    EXPECT_EQ(tuple({r.inOutFlag, r.changCPrice, r.jxFlag, r.isUnCheck, r.intType, r.isQingKuan,
                     r.payIsUnCheck, r.blnAddFlag, r.blnGetJHPay}),
              "1,1,1,4 0,1,0,0,0");
    const InCheckFlags u = InCheckUnApprovalFlags(1, false);
    EXPECT_EQ(tuple({u.inOutFlag, u.changCPrice, u.jxFlag, u.isUnCheck, u.intType, u.isQingKuan,
                     u.payIsUnCheck, u.blnAddFlag, u.blnGetJHPay}),
              "1,1,0,4 0,0,1,0,0");
}

// The all-documents view names unapproved receipts and deliveries of each
// type by the kinds the all-documents report and the desktop filter by.
TEST_P(PostingInOutTest, AllDocumentsViewNamesReceiptsAndDeliveriesByType) {
    makeBill(true, "PK1", 1, 0, "PO1");
    makeBill(true, "PK2", 2, 0, "PR1");
    makeBill(false, "XJ1", 1, 0, "SO1");
    makeBill(false, "XJ2", 2, 0, "SR1");
    const QList<QPair<const char*, const char*>> expected = {
        {"PK1", "采购入库单"}, {"PK2", "采购退回单"}, {"XJ1", "销售出库单"}, {"XJ2", "销售退回单"}};
    for (const auto& [no, kind] : expected) {
        EXPECT_EQ(text("SELECT OrderType FROM V_JXCAllOrder WHERE OrderNo=?", {no}), QString::fromUtf8(kind))
            << no;
        EXPECT_EQ(text("SELECT StoreNo FROM V_JXCAllOrder WHERE OrderNo=?", {no}), "W1") << no;
        EXPECT_EQ(num("SELECT COUNT(*) FROM V_JXCAllOrder WHERE OrderNo=? AND COALESCE(CheckFlag,0)=0", {no}),
                  d("1"))
            << no;
    }
    // The desktop's count of unapproved documents per kind.
    EXPECT_EQ(num("SELECT COUNT(*) FROM V_JXCAllOrder WHERE COALESCE(CheckFlag,0)=0 AND OrderType=?",
                  {QStringLiteral("采购退回单")}),
              d("1")); // the purchase return PR1 is approved; PK2 is not
}
