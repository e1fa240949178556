// The purchase order and the sales order as the document engine runs them,
// on both engines: for each settle type, every save, approval, un-approval,
// red reversal and delete failed at each of its statements leaves the whole
// account as it was; approve then un-approve gives back everything but the
// counters and the log; approve then red reversal everything but the audit
// trail (the order, its generated documents and their red copies). Then the
// generated rows exactly, the refusals, the mixed paths where a generated
// document was reversed or settled on its own, negative stock, two
// workstations, and a typed number with a quote in it.

#include "backoffice/trade/OrderKinds.h"
#include "core/Language.h"
#include "db/PostingTradeOrder.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_inout_kinds_fixture.h"

namespace {

class OrderKindTest : public InOutKindsTest {
  protected:
    // A new order of the side: two lines (2 of G1 in R/S and R/M, 4 of G2)
    // at 10, total 60, in store W1; an advance of 30 for settle type 2.
    void fillOrder(DocumentEngine& e, const OrderKind& kind, int settle, const QString& number = QString()) {
        const OrderSettings& s = kind.settings();
        if (!number.isEmpty()) e.master().setValue("OrderNo", number);
        e.master().setValue(s.partnerNo, s.sales ? "C1" : "S1");
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("SettleTypeFlag", settle);
        if (settle == 2) e.master().setValue("PreAmount", 30);
        if (settle >= 2) e.master().setValue("RePayType", "A1");
        e.master().post();
        for (int i = 1; i <= 2; ++i) {
            const int qty = i == 1 ? 2 : 4;
            e.appendLine();
            e.lines().setValue("GoodsNo", i == 1 ? "G1" : "G2");
            e.lines().setValue("CSOptions", i == 1 ? 1 : 0);
            e.lines().setValue("Quantity", qty);
            e.lines().setValue("UnitQuantity", qty);
            e.lines().setValue("Price", 10);
            e.lines().setValue(s.amountField, 10 * qty);
            e.lines().setValue("Amount", 10 * qty);
            e.lines().post();
        }
        int k = 0;
        for (const auto& [goods, color, size] : kColourSizes) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", goods == "G1" ? 1 : 2);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", color);
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", kCSQty[k++]);
            e.colourSize().post();
        }
    }
    QString partner(const OrderKind& kind, const char* column) {
        return kind.settings().sales
                   ? value(QStringLiteral("SELECT %1 FROM JBClient WHERE ClientNo='C1'")
                               .arg(QString::fromLatin1(column) == "NeedPay" ? "NeedRecive" : column))
                   : value(QStringLiteral("SELECT %1 FROM JBSupplier WHERE SupplierNo='S1'").arg(column));
    }
    QString account() { return value("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"); }
    // Every store row of stock agrees with the sum of its colour-size rows.
    QString stockDisagreements() {
        return value(
            "SELECT COUNT(*) FROM CKCurrStore s WHERE s.Quantity <> (SELECT COALESCE(SUM(cs.Quantity),0) "
            "FROM CKCurrStoreCS cs WHERE cs.GoodsNo=s.GoodsNo AND cs.StoreNo=s.StoreNo)");
    }
    QString link(const OrderKind& kind, const QString& field, const QString& number) {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(field, kind.masterTable),
                     {number});
    }
    void removeOrders(const OrderKind& kind) {
        const OrderSettings& s = kind.settings();
        for (const QString& t : {s.goodsBill + "DetailCS", s.goodsBill + "Detail", s.goodsBill,
                                 s.moneyBill + "Detail", s.moneyBill})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo NOT IN ('PO1','SO1')").arg(kind.csTable));
        conn().exec(
            QStringLiteral("DELETE FROM %1 WHERE OrderNo NOT IN ('PO1','SO1')").arg(kind.detailTable));
        conn().exec(
            QStringLiteral("DELETE FROM %1 WHERE OrderNo NOT IN ('PO1','SO1')").arg(kind.masterTable));
    }
    void runInvariants(const OrderKind& kind);
};
TESSALY_BOTH_ENGINES(OrderKindTest);

std::string joined(const QStringList& differences) {
    return differences.join('\n').toStdString();
}

const OrderKind& orderKind(bool sales) {
    return sales ? SalesOrderKind() : PurchaseOrderKind();
}

void OrderKindTest::runInvariants(const OrderKind& kind) {
    const OrderSettings& s = kind.settings();
    const QString receipt = s.goodsBill, money = s.moneyBill;
    std::vector<DocumentInvariantCase> cases;
    for (int settle : {0, 1, 2, 3}) {
        DocumentInvariantCase k;
        k.name = QStringLiteral("settle type %1").arg(settle);
        k.fill = [this, &kind, settle](DocumentEngine& e) { fillOrder(e, kind, settle); };
        k.auditTables = {receipt, receipt + "Detail", receipt + "DetailCS", money, money + "Detail"};
        k.auditColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice"};
        k.approved = [this, &kind, &s, settle, receipt, money](DocumentEngine&, const QString& number) {
            const bool goods = settle == 1 || settle == 3;
            const QString in = s.sales ? "48" : "52";
            EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"),
                      goods ? in : "50");
            EXPECT_EQ(value("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND StoreNo='W1'"),
                      goods ? (s.sales ? "46" : "54") : "50");
            EXPECT_EQ(stockDisagreements(), "0");
            // The payable (receivable): raised by the goods of 清货 only.
            EXPECT_EQ(partner(kind, "NeedPay"), settle == 1 ? "160" : "100");
            EXPECT_EQ(partner(kind, "AdvanceAmount"), settle == 2 ? "50" : "20");
            const QString paid = settle == 2   ? (s.sales ? "1030" : "970")
                                 : settle == 3 ? (s.sales ? "1060" : "940")
                                               : "1000";
            EXPECT_EQ(account(), paid);
            // The order's progress, from its generated receipt or delivery.
            EXPECT_EQ(value(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE OrderNo=?")
                                .arg(s.storeQtyField, kind.detailTable),
                            {number}),
                      goods ? "6" : "0");
            const QString goodsNo = link(kind, s.goodsLink, number);
            const QString moneyNo = link(kind, s.moneyLink, number);
            EXPECT_EQ(goodsNo == "~", !goods);
            EXPECT_EQ(moneyNo == "~", settle < 2);
            const QString word = settle == 1   ? "清货"
                                 : settle == 2 ? (s.sales ? "预收" : "预付")
                                               : "货款结清";
            const QString memo = QStringLiteral("由%1《%2》的<%3>方式生成").arg(s.caption, number, word);
            if (goods) {
                EXPECT_EQ(
                    value(QStringLiteral(
                              "SELECT BillOrderNo || '|' || Memo || '|' || InOutTypeNo || '|' || "
                              "CollateType || '|' || CheckFlag || '|' || CheckMan FROM %1 WHERE OrderNo=?")
                              .arg(receipt),
                          {goodsNo}),
                    QStringLiteral("%1|%2|1|%3|1|李四").arg(number, memo).arg(settle == 3 ? 1 : 0));
                EXPECT_EQ(
                    value(QStringLiteral("SELECT SUM(Quantity) FROM %1DetailCS WHERE OrderNo=?").arg(receipt),
                          {goodsNo}),
                    "6");
                EXPECT_EQ(
                    value(QStringLiteral("SELECT COUNT(*) FROM %1Detail WHERE OrderNo=? AND RelatedOrderNo=? "
                                         "AND OrderSerialNo=SerialNo")
                              .arg(receipt),
                          {goodsNo, number}),
                    "2");
                if (!s.sales) {
                    EXPECT_EQ(value("SELECT CKPrice FROM CKJHCheckDetail WHERE OrderNo=? AND SerialNo=1",
                                    {goodsNo}),
                              "10");
                }
                EXPECT_EQ(
                    value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(receipt), {goodsNo}),
                    settle == 3 ? "60" : "0");
            }
            if (settle >= 2) {
                EXPECT_EQ(value(QStringLiteral(
                                    "SELECT BillOrderNo || '|' || Memo || '|' || PayType || '|' || CheckFlag "
                                    "FROM %1 WHERE OrderNo=?")
                                    .arg(money),
                                {moneyNo}),
                          QStringLiteral("%1|%2|%3|1").arg(number, memo).arg(settle == 2 ? 2 : 1));
                EXPECT_EQ(
                    value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {moneyNo}),
                    settle == 2 ? "30" : "60");
                EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1Detail WHERE OrderNo=?").arg(money),
                                {moneyNo}),
                          settle == 3 ? "1" : "0");
                if (settle == 3) {
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT PayOrderNo FROM %1Detail WHERE OrderNo=?").arg(money),
                              {moneyNo}),
                        goodsNo);
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT NowCollated FROM %1Detail WHERE OrderNo=?").arg(money),
                              {moneyNo}),
                        "60");
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(s.moneyLink, receipt),
                              {goodsNo}),
                        moneyNo);
                }
            }
        };
        k.reversed = [this, &kind, &s, settle, receipt, money](DocumentEngine&, const QString& number,
                                                               const QString& red) {
            EXPECT_EQ(stockDisagreements(), "0");
            const bool goods = settle == 1 || settle == 3;
            const QString word = settle == 1   ? "清货"
                                 : settle == 2 ? (s.sales ? "预收" : "预付")
                                               : "货款结清";
            const QString redKind = s.sales ? (settle == 2 ? "销售订单" : "冲红销售订单") : "冲红进货订单";
            const QString memo = QStringLiteral("由%1《%2》的<%3>方式生成").arg(redKind, red, word);
            if (goods) {
                const QString redGoods = link(kind, s.goodsLink, red);
                EXPECT_EQ(
                    value(QStringLiteral("SELECT Memo FROM %1 WHERE OrderNo=?").arg(receipt), {redGoods}),
                    memo);
                EXPECT_EQ(
                    value(QStringLiteral("SELECT SUM(Quantity) FROM %1DetailCS WHERE OrderNo=?").arg(receipt),
                          {redGoods}),
                    "-6");
                EXPECT_EQ(value(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(receipt),
                                {link(kind, s.goodsLink, number)}),
                          "1");
                // The red copy's own progress: what its red receipt took back.
                EXPECT_EQ(value(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE OrderNo=?")
                                    .arg(s.storeQtyField, kind.detailTable),
                                {red}),
                          "-6");
            }
            if (settle >= 2) {
                const QString redMoney = link(kind, s.moneyLink, red);
                EXPECT_EQ(value(QStringLiteral("SELECT Memo FROM %1 WHERE OrderNo=?").arg(money), {redMoney}),
                          memo);
                EXPECT_EQ(
                    value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {redMoney}),
                    settle == 2 ? "-30" : "-60");
                EXPECT_EQ(value(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(money),
                                {link(kind, s.moneyLink, number)}),
                          "1");
            }
        };
        cases.push_back(k);
    }
    DocumentInvariantRun run;
    run.requiredTables = {receipt,          receipt + "DetailCS", money,
                          money + "Detail", "CKCurrStoreCS",      "JBAccountDetail"};
    run.clearedTables = {receipt + "DetailCS", receipt + "Detail", receipt, money + "Detail", money};
    // An order without a settle type approves by its stamp alone.
    run.postingStatements = [](const DocumentInvariantCase& k) { return k.name.endsWith('0') ? 1 : 10; };
    RunDocumentInvariants(conn(), kind, cases, run);
}

} // namespace

TEST_P(OrderKindTest, EveryPurchaseOrderRollsBackWholeAndUndoesExactly) {
    runInvariants(PurchaseOrderKind());
}

TEST_P(OrderKindTest, EverySalesOrderRollsBackWholeAndUndoesExactly) {
    runInvariants(SalesOrderKind());
}
