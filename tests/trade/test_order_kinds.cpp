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
#include "backoffice/trade/MoneyKinds.h"
#include "backoffice/documents/DocumentEngine.h"
#include "core/Language.h"
#include "db/PostingTradeOrder.h"
#include "db/Settlement.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_inout_kinds_fixture.h"

#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Base fixture for the order tests and, through ReturnKindTest, the return tests. Its helpers read
// the table and field names from the kind's OrderSettings, so one test body serves both purchase
// and sales. The numbers expected below build on the opening figures of the test account: 50 of G1
// and 50 of G2 in W1, 1000 on account A1, 100 payable or receivable and 20 advance.
class OrderKindTest : public InOutKindsTest {
  protected:
    // A new order of the side: two lines (2 of G1 in R/S and R/M, 4 of G2)
    // at 10, total 60, in store W1; an advance of 30 for settle type 2.
    void fillOrder(DocumentEngine& e, const OrderKind& kind, int settle, const QString& number = QString()) {
        const OrderSettings& s = kind.settings();
        // Without a number given, OrderNo stays as newBill left it. A test that passes its own
        // number switches intBillNoType to 2 first, as the typed-number test does.
        if (!number.isEmpty()) e.master().setValue("OrderNo", number);
        e.master().setValue(s.partnerNo, s.sales ? "C1" : "S1");
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("SettleTypeFlag", settle);
        if (settle == 2) e.master().setValue("PreAmount", 30);
        // Types 2 and 3 both move money and so need an account. Type 2 moves the advance of 30,
        // type 3 the whole total of 60; types 0 and 1 leave the account empty.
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
            // The side's own amount field and Amount get the same figure: 20 for the two of G1 and
            // 40 for the four of G2. That makes the 60 which the balance and payment checks below
            // count on.
            e.lines().setValue(s.amountField, 10 * qty);
            e.lines().setValue("Amount", 10 * qty);
            e.lines().post();
        }
        // k walks kCSQty in step with kColourSizes, so the two must have the same length and
        // order. The quantities of one goods must also add up to its line (2 for G1, 4 for G2), or
        // stock and colour-size stock would part after an approval.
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
    // Reads a balance of the order's partner by its purchase-side column name. For sales, NeedPay
    // is turned into the client's NeedRecive; other names, such as AdvanceAmount, are used
    // unchanged on both tables.
    QString partner(const OrderKind& kind, const char* column) {
        return kind.settings().sales
                   ? value(QStringLiteral("SELECT %1 FROM JBClient WHERE ClientNo='C1'")
                               .arg(QString::fromLatin1(column) == "NeedPay" ? "NeedRecive" : column))
                   : value(QStringLiteral("SELECT %1 FROM JBSupplier WHERE SupplierNo='S1'").arg(column));
    }
    QString account() { return value("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"); }
    // Every store row of stock agrees with the sum of its colour-size rows.
    QString stockDisagreements() {
        // Gives the number of store rows that disagree, so "0" means agreement. COALESCE matters
        // for a store row without colour-size rows: the sum would be NULL, the comparison would
        // not be true, and the row would slip through instead of being compared with 0.
        return value(
            "SELECT COUNT(*) FROM CKCurrStore s WHERE s.Quantity <> (SELECT COALESCE(SUM(cs.Quantity),0) "
            "FROM CKCurrStoreCS cs WHERE cs.GoodsNo=s.GoodsNo AND cs.StoreNo=s.StoreNo)");
    }
    // Reads one field of a document's master row, mostly the number of the receipt or payment
    // generated from it. Where the settle type generates none, the tests expect "~" here, so a
    // result is a usable document number only after the settle type has been considered.
    QString link(const OrderKind& kind, const QString& field, const QString& number) {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(field, kind.masterTable),
                     {number});
    }
    // Clears the documents between rounds without undoing their postings: stock, balances and the
    // account stay as the last round left them. A test that goes on after this must either have
    // reversed its documents or take its snapshot or starting figures anew. Details are deleted
    // before their masters, and the receipt and payment tables are emptied completely.
    void removeOrders(const OrderKind& kind) {
        const OrderSettings& s = kind.settings();
        for (const QString& t : {s.goodsBill + "DetailCS", s.goodsBill + "Detail", s.goodsBill,
                                 s.moneyBill + "Detail", s.moneyBill})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
        // PO1 and SO1 survive because they are the approved orders that the return tests take
        // goods back from.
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

// Hands out a reference to the kind, which the tests keep for a whole round and the invariant
// hooks capture by reference. The kind must therefore outlive the call.
const OrderKind& orderKind(bool sales) {
    return sales ? SalesOrderKind() : PurchaseOrderKind();
}

// Builds one case per settle type and hands them to the harness. The fill hook enters the
// document, the approved hook checks the exact rows and balances after an approval, and the
// reversed hook checks them after a red reversal. The harness does the failing, undoing and
// comparing; the hooks only read.
void OrderKindTest::runInvariants(const OrderKind& kind) {
    const OrderSettings& s = kind.settings();
    const QString receipt = s.goodsBill, money = s.moneyBill;
    std::vector<DocumentInvariantCase> cases;
    for (int settle : {0, 1, 2, 3}) {
        DocumentInvariantCase k;
        k.name = QStringLiteral("settle type %1").arg(settle);
        // settle is captured by value because the hooks run after the loop has moved on. kind and
        // s are captured by reference, which holds because RunDocumentInvariants is called before
        // this method returns.
        k.fill = [this, &kind, settle](DocumentEngine& e) { fillOrder(e, kind, settle); };
        k.auditTables = {receipt, receipt + "Detail", receipt + "DetailCS", money, money + "Detail"};
        // A purchase also changes the last buy date and price of the goods, which a reversal is
        // not expected to put back. The mixed-path test below ignores the same two columns.
        k.auditColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice"};
        k.approved = [this, &kind, &s, settle, receipt, money](DocumentEngine&, const QString& number) {
            // Types 1 and 3 carry the goods out at once, so they generate a receipt or delivery.
            // Types 0 and 2 leave stock at 50.
            const bool goods = settle == 1 || settle == 3;
            const QString in = s.sales ? "48" : "52";
            EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"),
                      goods ? in : "50");
            EXPECT_EQ(value("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND StoreNo='W1'"),
                      goods ? (s.sales ? "46" : "54") : "50");
            EXPECT_EQ(stockDisagreements(), "0");
            // The payable (receivable): raised by the goods of 清货 only.
            EXPECT_EQ(partner(kind, "NeedPay"), settle == 1 ? "160" : "100");
            // The advance of 30 goes on top of the opening 20, giving 50, and leaves the payable
            // at 100. Type 3 also shows 100 there, but for another reason: its goods raise it by
            // 60 and its payment takes the 60 off again.
            EXPECT_EQ(partner(kind, "AdvanceAmount"), settle == 2 ? "50" : "20");
            // Money leaves the account for a purchase and enters it for a sale: 1000 - 30 = 970 or
            // 1000 + 30 = 1030 for the advance, 940 or 1060 when the whole 60 is settled.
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
            // Compared in both directions: a link must be there when the settle type generates a
            // document and must be missing when it does not. Type 3 has both links, type 0
            // neither.
            EXPECT_EQ(goodsNo == "~", !goods);
            EXPECT_EQ(moneyNo == "~", settle < 2);
            const QString word = settle == 1   ? "清货"
                                 : settle == 2 ? (s.sales ? "预收" : "预付")
                                               : "货款结清";
            // The memo of a generated document names the order's caption, its number and the
            // settle type's word. The receipt and the payment of one order carry the same memo, so
            // it is built once for both checks.
            const QString memo = QStringLiteral("由%1《%2》的<%3>方式生成").arg(s.caption, number, word);
            if (goods) {
                // Joins the receipt's header into one string, so that a wrong field shows up next
                // to its neighbours. The receipt must point back to the order, be approved
                // already, and have CollateType 1 only when the order was settled in full.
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
                // Both receipt lines must lead back to the order line with the same serial. This
                // link is how the goods moved are traced to the order's own progress.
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
                // Type 3 is paid on the spot, so its receipt shows the whole 60 as paid. The
                // receipt of type 1 stays open at 0, which matches the payable of 160 above.
                EXPECT_EQ(
                    value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(receipt), {goodsNo}),
                    settle == 3 ? "60" : "0");
            }
            if (settle >= 2) {
                // The kind of money document follows the settle type: PayType 2 for an advance, 1
                // for a payment that settles goods.
                EXPECT_EQ(value(QStringLiteral(
                                    "SELECT BillOrderNo || '|' || Memo || '|' || PayType || '|' || CheckFlag "
                                    "FROM %1 WHERE OrderNo=?")
                                    .arg(money),
                                {moneyNo}),
                          QStringLiteral("%1|%2|%3|1").arg(number, memo).arg(settle == 2 ? 2 : 1));
                EXPECT_EQ(
                    value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {moneyNo}),
                    settle == 2 ? "30" : "60");
                // An advance settles no document yet and has no lines. A full settlement has
                // exactly one line, which the checks below follow in both directions: it names the
                // receipt with 60 collated, and the receipt names the payment.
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
        // Runs after a red reversal with the numbers of the original and of its red copy. The red
        // copy has links of its own to red documents with negative figures, while the original's
        // documents stay and are marked HasRed.
        k.reversed = [this, &kind, &s, settle, receipt, money](DocumentEngine&, const QString& number,
                                                               const QString& red) {
            EXPECT_EQ(stockDisagreements(), "0");
            const bool goods = settle == 1 || settle == 3;
            const QString word = settle == 1   ? "清货"
                                 : settle == 2 ? (s.sales ? "预收" : "预付")
                                               : "货款结清";
            // The expected wording differs in one case: the red memo of a sales order with an
            // advance names the kind without 冲红. The other sales types carry it, and so do the
            // purchase types.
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
                // Looked up through the original order's link, not the red one: the receipt that
                // was reversed must bear the mark, or it could be reversed again from its own
                // window.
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
                // The red money document repeats the original's amount with the sign turned, -30
                // for the advance or -60 for the full settlement, so adding both up gives zero.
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
    // Listed in the order they can be emptied, colour-size and detail rows before their masters,
    // as in removeOrders.
    run.clearedTables = {receipt + "DetailCS", receipt + "Detail", receipt, money + "Detail", money};
    // An order without a settle type approves by its stamp alone.
    run.postingStatements = [](const DocumentInvariantCase& k) { return k.name.endsWith('0') ? 1 : 10; };
    RunDocumentInvariants(conn(), kind, cases, run);
}

} // namespace

// Purchase side of the four settle types: goods come in, and the advance or payment goes out of
// the account.
TEST_P(OrderKindTest, EveryPurchaseOrderRollsBackWholeAndUndoesExactly) {
    runInvariants(PurchaseOrderKind());
}

// Sales side of the same cases, where the signs turn: stock falls, the receivable takes the place
// of the payable, and money comes in.
TEST_P(OrderKindTest, EverySalesOrderRollsBackWholeAndUndoesExactly) {
    runInvariants(SalesOrderKind());
}

// Each refusal with its text, in the information box, changing nothing:
// un-approval of an order whose goods were received (delivered) in part, or
// whose generated documents were reversed or settled on their own (deleting
// them would undo their postings a second time), a second approval and a
// second reversal.
TEST_P(OrderKindTest, RefusalsChangeNothingAndSayWhy) {
    enum class Act { Approve, UnApprove, Red };
    // One refusal: the settle type of the order, a change made between its approval and the
    // refused action, the action itself and the text expected on each side. The settle type must
    // be one that generates the document which the change touches.
    struct Case {
        const char* name;
        int settle;
        std::function<void(const OrderKind&, const QString& number)> between; // after the approval
        Act act;
        const char* purchaseText;
        const char* salesText;
    };
    // Makes a change that sets a field directly on the generated receipt or payment, found through
    // the order's link. The assignment is pasted into the statement as SQL text, while the number
    // is bound. With a settle type that generates no such document the update would touch no row
    // and the case would test nothing.
    const auto setOn = [this](bool goods, const char* assignment) {
        return [this, goods, assignment](const OrderKind& kind, const QString& number) {
            const OrderSettings& s = kind.settings();
            conn().exec(QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo=?")
                            .arg(goods ? s.goodsBill : s.moneyBill, QString::fromLatin1(assignment)),
                        {link(kind, goods ? s.goodsLink : s.moneyLink, number)});
        };
    };
    const auto received = [this](const OrderKind& kind, const QString& number) {
        conn().exec(QStringLiteral("UPDATE %1 SET %2=1 WHERE OrderNo=? AND SerialNo=2")
                        .arg(kind.detailTable, kind.settings().storeQtyField),
                    {number});
    };
    // A payment (client receipt) of its own settling 10 of the generated receipt.
    const auto settledApart = [this](const OrderKind& kind, const QString& number) {
        const OrderSettings& s = kind.settings();
        conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, %2, PayType, RePayType, CheckFlag, Amount) "
                                   "VALUES('CF9',?,1,'A1',1,10)")
                        .arg(s.moneyBill, s.partnerNo),
                    {s.sales ? "C1" : "S1"});
        conn().exec(
            QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
                           "VALUES('CF9',1,?,10,0,10)")
                .arg(s.moneyBill),
            {link(kind, s.goodsLink, number)});
    };
    const auto nothing = [](const OrderKind&, const QString&) {};
    const std::vector<Case> cases = {
        {"received in part", 0, received, Act::UnApprove, "该单已入库，不能反审核！",
         "该单已出库，不能反审核！"},
        {"receipt reversed on its own", 1, setOn(true, "HasRed=1"), Act::UnApprove,
         "该单已结款，不能反审核。", "该单已结款，不能反审核。"},
        {"receipt settled by a payment of its own", 3, settledApart, Act::UnApprove,
         "该单已结款，不能反审核。", "该单已结款，不能反审核。"},
        {"advance reversed on its own", 2, setOn(false, "HasRed=1"), Act::UnApprove,
         "该单已结款，不能反审核。", "该单已结款，不能反审核。"},
        {"second approval", 1, nothing, Act::Approve, "该单已审核，不能再次审核。",
         "该单已审核，不能再次审核。"},
        {"second reversal", 2, nothing, Act::Red, "该单已冲红，不能再次冲红。", "该单已冲红，不能再次冲红。"},
    };
    const QStringList tables = SnapshotTableNames(conn());
    // The log is left out of the comparison, so a refused attempt may leave an entry there without
    // counting as a change.
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    for (bool sales : {false, true})
        for (const Case& k : cases) {
            const OrderKind& kind = orderKind(sales);
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(kind.masterTable, k.name).toStdString());
            DocumentEngine e(conn(), kind);
            e.newBill();
            fillOrder(e, kind, k.settle);
            ASSERT_EQ(e.save(), QString());
            const QString number = e.strMTableIDValue;
            ASSERT_EQ(e.approve(), QString());
            k.between(kind, number);
            // After a reversal the engine shows the red copy. The original has to be opened again,
            // or the second redBill would be tried on the copy instead of the order already
            // reversed.
            if (k.act == Act::Red) {
                ASSERT_EQ(e.redBill(), QString());
                e.openBill(number);
            }
            // Taken after the approval and the change in between, so the comparison covers the
            // refused action alone.
            const TableSnapshot before = TakeTableSnapshot(conn(), tables);
            messages.clear();
            const QString text = k.act == Act::Approve     ? e.approve()
                                 : k.act == Act::UnApprove ? e.unApprove()
                                                           : e.redBill();
            const QString expected = QString::fromUtf8(sales ? k.salesText : k.purchaseText);
            EXPECT_EQ(text, expected);
            EXPECT_TRUE(messages.contains(expected)) << messages.join('\n').toStdString();
            const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
            EXPECT_TRUE(found.isEmpty()) << joined(found);
            EXPECT_EQ(e.master().text("OrderNo"), number); // the refused document stays shown
            // The approval is not undone here, so stock and balances drift from case to case. That
            // does no harm, because each round compares with a snapshot of its own and no absolute
            // figure is checked.
            removeOrders(kind);
        }
}

// A generated document reversed in red on its own, then the order reversed:
// stock, colour-size stock, balances and the account come back to what they
// were before the approval, each once, and no generated document is reversed twice.
TEST_P(OrderKindTest, RedReversalAfterAGeneratedDocumentsOwnReversalGivesBackOnce) {
    // Settle types 1 and 3 are used because both generate goods documents. Type 1 has its receipt
    // reversed beforehand and type 3 its payment, so the order's own reversal finds part of the
    // work done and must do just the rest.
    const QStringList tables = SnapshotTableNames(conn());
    for (bool sales : {false, true})
        for (int settle : {1, 3}) {
            const OrderKind& kind = orderKind(sales);
            const OrderSettings& s = kind.settings();
            SCOPED_TRACE(QStringLiteral("%1 settle type %2").arg(kind.masterTable).arg(settle).toStdString());
            DocumentEngine e(conn(), kind);
            e.newBill();
            fillOrder(e, kind, settle);
            ASSERT_EQ(e.save(), QString());
            const QString number = e.strMTableIDValue;
            // Taken after the save but before the approval: this is the state the two reversals
            // together have to bring back.
            const TableSnapshot saved = TakeTableSnapshot(conn(), tables);
            ASSERT_EQ(e.approve(), QString());
            const QString goods = link(kind, s.goodsLink, number);
            if (settle == 1) {
                // The receipt (delivery) reversed from its own window.
                DocumentEngine own(conn(), sales ? static_cast<const DocumentKind&>(SalesDeliveryKind())
                                                 : static_cast<const DocumentKind&>(PurchaseReceiptKind()));
                own.openBill(goods);
                ASSERT_EQ(own.redBill(), QString()) << messages.join('\n').toStdString();
            } else {
                // The payment (receipt) reversed in red from its own window.
                DocumentEngine own(conn(), sales ? static_cast<const DocumentKind&>(ClientReceiptKind())
                                                 : static_cast<const DocumentKind&>(SupplierPayKind()));
                own.openBill(link(kind, s.moneyLink, number));
                ASSERT_EQ(own.redBill(), QString()) << messages.join('\n').toStdString();
                // Reversing the payment takes its 60 off the receipt again, so the receipt is open
                // when the order is reversed.
                EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(s.goodsBill),
                                {goods}),
                          "0");
            }
            // Counted after the document's own reversal and before the order's. For type 1 the
            // receipt and its red copy are both there, so the count must not grow. For type 3 just
            // the receipt exists, so exactly one red receipt is added, while the payment and its
            // red copy stay as they are.
            const QString goodsBills = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.goodsBill));
            const QString moneyBills = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.moneyBill));
            // e still shows the order as it was before the other window reversed a generated
            // document, so it is opened again before its own reversal.
            e.openBill(number);
            ASSERT_EQ(e.redBill(), QString()) << messages.join('\n').toStdString();
            const QString red = e.strMTableIDValue;
            EXPECT_NE(red, number);
            // One red receipt at most, and no second red payment.
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.goodsBill)),
                      settle == 1 ? goodsBills : QString::number(goodsBills.toInt() + 1));
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.moneyBill)), moneyBills);
            SnapshotCompare audit;
            // The orders, the generated documents, the number counters and the log legitimately
            // keep traces of both reversals. What is left to compare is the effect on stock,
            // balances and the account.
            audit.ignoredTables = {
                "JBBill",     "XTUserLog",           kind.masterTable,       kind.detailTable,
                kind.csTable, s.goodsBill,           s.goodsBill + "Detail", s.goodsBill + "DetailCS",
                s.moneyBill,  s.moneyBill + "Detail"};
            audit.ignoredColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice"};
            // A field that was NULL and has come back as empty text is not counted as a
            // difference.
            audit.emptyTextIsNull = true;
            const QStringList found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), audit);
            EXPECT_TRUE(found.isEmpty()) << joined(found);
            EXPECT_EQ(stockDisagreements(), "0");
            // The red copy's own progress is posted all the same.
            EXPECT_EQ(value(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE OrderNo=?")
                                .arg(s.storeQtyField, kind.detailTable),
                            {red}),
                      "-6");
            removeOrders(kind);
        }
}

// Without negative stock a 清货 sales order that takes more than the store
// holds is refused whole; two workstations approving one order make one
// receipt; a failed red reversal leaves the reversed order shown.
TEST_P(OrderKindTest, NegativeStockTwoWorkstationsAndAFailedReversal) {
    // Negative stock stays forbidden for the whole test, including the two-workstation part, whose
    // quantities of 2 and 4 remain well within the 50 held.
    blnMinusStorage = false;
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    {
        DocumentEngine e(conn(), SalesOrderKind());
        e.newBill();
        fillOrder(e, SalesOrderKind(), 1);
        ASSERT_TRUE(e.lines().locate("GoodsNo", "G2"));
        // The store holds 50 of G2, so a sale of 60 would leave -10. The line and its colour-size
        // row are raised together to keep the document consistent, so that stock is what the
        // approval fails on.
        e.lines().setValue("Quantity", 60);
        e.lines().post();
        ASSERT_TRUE(e.colourSize().locate("SerialNo", 2));
        e.colourSize().setValue("Quantity", 60);
        e.colourSize().post();
        ASSERT_EQ(e.save(), QString());
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        const QString error = e.approve();
        EXPECT_TRUE(error.contains(QStringLiteral("库存变为负数"))) << error.toStdString();
        // The shown document must go back to not approved along with the database; otherwise the
        // window would offer actions for an approval that was rolled back.
        EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
        const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        removeOrders(SalesOrderKind());
    }
    for (bool sales : {false, true}) {
        const OrderKind& kind = orderKind(sales);
        const OrderSettings& s = kind.settings();
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine a(conn(), kind);
        a.newBill();
        fillOrder(a, kind, 3);
        ASSERT_EQ(a.save(), QString());
        const QString number = a.strMTableIDValue;
        // The second workstation gets its own connection. It is declared before b, so it is
        // destroyed after the engine that uses it.
        std::unique_ptr<Connection> other = openAccount();
        DocumentEngine b(*other, kind);
        b.openBill(number);
        EXPECT_EQ(b.approve(), QString());
        // a still shows the order as not approved, because b approved it behind its back. The
        // refusal must therefore rest on the stored state, and the counts below confirm that just
        // one receipt and one payment were made.
        EXPECT_EQ(a.approve(), QStringLiteral("该单已审核，不能再次审核。"));
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillOrderNo=?").arg(s.goodsBill), {number}),
            "1");
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillOrderNo=?").arg(s.moneyBill), {number}),
            "1");
        EXPECT_EQ(b.unApprove(), QString());
        // The same stale state the other way round: b has already un-approved the order, so a
        // second un-approval must be refused rather than take the postings back twice.
        EXPECT_EQ(a.unApprove(), QStringLiteral("该单未审核，不能反审核。"));
        ASSERT_EQ(a.approve(), QString());
        b.reopenBill();
        // A reversal failed at its tenth statement: rolled back, the order shown as it was.
        FailTransactionStatementAt(conn(), 10);
        EXPECT_FALSE(a.redBill().isEmpty());
        // The hook is taken off before the retry, which must then succeed from the same engine: a
        // failed reversal leaves the document ready to be reversed again.
        conn().setStatementHook({});
        EXPECT_EQ(a.master().text("OrderNo"), number);
        EXPECT_EQ(a.master().asInt("HasRed"), 0);
        EXPECT_EQ(a.redBill(), QString());
        EXPECT_EQ(b.redBill(), QStringLiteral("该单已冲红，不能再次冲红。"));
        // Three attempts were made, one failed, one carried out and one refused, so exactly one
        // red copy may exist and the 60 must be back on the account.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RedFlag=1").arg(kind.masterTable)),
                  "1");
        EXPECT_EQ(account(), "1000");
        removeOrders(kind);
    }
}

// The checks of a save in their order, each fixed in turn bringing the next
// one's text and focus; a typed number with a quote in it works throughout.
TEST_P(OrderKindTest, ChecksRunInOrderAndATypedNumberIsJustText) {
    for (bool sales : {false, true}) {
        const OrderKind& kind = orderKind(sales);
        const OrderSettings& s = kind.settings();
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine e(conn(), kind);
        e.newBill();
        DataSet& m = e.master();
        // Empties what newBill filled in, so that the checks start with the first one. Type 1 is
        // chosen because it needs a store, which lets the store check appear in the chain.
        m.setValue("OrderNo", QVariant());
        m.setValue("OrderDate", QVariant());
        m.setValue("SettleTypeFlag", 1);
        m.post();
        // text and focus are what validation must answer before fix is applied; fix then cures
        // just that complaint and brings up the next step. The order of the steps is therefore the
        // order of the checks.
        struct Step {
            QString text, focus;
            std::function<void()> fix;
        };
        const std::vector<Step> steps = {
            {"【单据编号】不能为空。", "dbOrderNo", [&] { m.setValue("OrderNo", "X1"); }},
            {"【单据日期】不能为空。", "dbOrderDate",
             [&] { m.setValue("OrderDate", QDateTime::currentDateTime()); }},
            {sales ? "【客户】不能为空。" : "【供应商】不能为空。", s.partnerControl,
             [&] { m.setValue(s.partnerNo, sales ? "C1" : "S1"); }},
            {"请选择【仓库】", "suidbStoreName", [&] { m.setValue("StoreNo", "W1"); }},
            {"【单据明细】不能为空。", "",
             [&] {
                 // Besides adding a line, this fix changes the order to settle type 2. Type 1
                 // would pass at this point, while type 2 goes on to ask for the advance and then
                 // the account.
                 e.appendLine();
                 e.lines().setValue("GoodsNo", "G2");
                 e.lines().setValue("Quantity", 1);
                 e.lines().post();
                 m.edit();
                 m.setValue("SettleTypeFlag", 2);
             }},
            {sales ? "请输入【预收金额】" : "请输入【预付金额】", "suidbRePayType",
             [&] { m.setValue("PreAmount", 5); }},
            {"请选择【结算账户】", "suidbRePayType", [&] { m.setValue("RePayType", "A1"); }},
            {"", "", [] {}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.text.toStdString());
            // Posted before validating, so the checks see the values of the last fix. validate is
            // called directly instead of save, which keeps the unfinished order out of the
            // database.
            m.post();
            EXPECT_EQ(kind.validate(m, e.lines()), step.text);
            EXPECT_EQ(kind.validateFocus(m, e.lines()), step.focus);
            m.edit();
            step.fix();
        }
        // Drops the order of the checks, X1, without storing it, so the engine can start the
        // typed-number order afresh.
        e.cancel();

        // Under manual numbering the typed number is stored, found and posted as typed.
        intBillNoType = 2;
        // The quote would end a text literal if the number were ever pasted into a statement.
        // Approval, un-approval, a second approval and the reversal each have to carry it through
        // to the generated documents.
        const QString typed = sales ? "XD'1" : "PO'1";
        e.newBill();
        fillOrder(e, kind, 3, typed);
        ASSERT_EQ(e.save(), QString()) << messages.join('\n').toStdString();
        EXPECT_EQ(e.strMTableIDValue, typed);
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillOrderNo=?").arg(s.goodsBill), {typed}),
            "1");
        ASSERT_EQ(e.unApprove(), QString());
        ASSERT_EQ(e.approve(), QString());
        ASSERT_EQ(e.redBill(), QString());
        EXPECT_EQ(
            value(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {typed}),
            "1");
        EXPECT_EQ(account(), "1000");
        // Back to the numbering the other rounds use, since the setting is global and would
        // otherwise reach the sales round's first newBill.
        intBillNoType = 1;
        removeOrders(kind);
    }
}

namespace {

// Runs the return kinds through the helpers of the order fixture. A return is entered like an
// order, but its goods and money move the opposite way, and it also raises ReturnQty on the lines
// of the order it takes from.
class ReturnKindTest : public OrderKindTest {
  protected:
    void SetUp() override {
        OrderKindTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be asked for
        // here before the connection is used.
        if (HasFatalFailure()) return;
        receiveWhole(PurchaseReturnKind());
        receiveWhole(SalesReturnKind());
        // No other return of the orders stands.
        for (const char* t : {"JHReOrder", "XSReOrder"})
            for (const char* part : {"DetailCS", "Detail", ""})
                conn().exec(QStringLiteral("DELETE FROM %1%2").arg(QLatin1String(t), QLatin1String(part)));
    }
    // A return of the approved order PO1 (SO1): its two lines (2 of G1 in R/S
    // and R/M, 4 of G2) at 10, total 60, from store W1.
    void fillReturn(DocumentEngine& e, const OrderKind& kind, int settle) {
        const OrderSettings& s = kind.settings();
        const QString order = s.sales ? "SO1" : "PO1";
        // A return starts as an ordinary order of the same two lines; what follows adds the links
        // to the order it comes from.
        fillOrder(e, kind, settle);
        e.master().setValue("ReturnOrderNo", order);
        e.master().post();
        for (int r = 0; r < e.lines().rowCount(); ++r) {
            // Rows without goods are blank lines of the grid and must not be given a link.
            if (e.lines().valueAt(r, "GoodsNo").toString().isEmpty()) continue;
            e.lines().setCurrentRow(r);
            e.lines().setValue("RelateOrderNo", order);
            e.lines().setValue("OrderSerialNo", e.lines().valueAt(r, "SerialNo"));
            // Gives a sales return a cost amount of 3 per piece, so 6 for the two of G1 and 12 for
            // the four of G2.
            if (s.sales) e.lines().setValue("CKAmount", e.lines().valueAt(r, "Quantity").toInt() * 3);
            e.lines().post();
        }
    }
    // PO1 (SO1) received (delivered) in whole: what a return may take back.
    void receiveWhole(const OrderKind& kind) {
        // The order's tables are named here because the kind passed in is the return, whose
        // masterTable is the return's own. Line and colour-size rows are both set to the ordered
        // quantity, as loading reads the two levels.
        const QString table = kind.settings().sales ? "XSOrder" : "JHOrder";
        for (const QString& t : {table + "Detail", table + "DetailCS"})
            conn().exec(QStringLiteral("UPDATE %1 SET %2=Quantity WHERE OrderNo=?")
                            .arg(t, kind.settings().storeQtyField),
                        {kind.settings().sales ? "SO1" : "PO1"});
    }
    // A new return of the order's lines as the order button loads them,
    // settled by 清货 (or the settle type given) from W1, saved; its number.
    QString loadedReturn(const OrderKind& kind, int settle = 1) {
        // The engine ends with this method, so callers open the saved return by its number.
        // Failures are reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("SettleTypeFlag", settle);
        e.master().post();
        EXPECT_EQ(LoadReturnLinesFromOrder(conn(), e, kind, kind.settings().sales ? "SO1" : "PO1"),
                  QString());
        e.master().setValue("StoreNo", "W1");
        e.master().post();
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
    // Sums ReturnQty over the lines of PO1 or SO1, not over the return's own lines. 6 means the
    // whole order went back, 0 that nothing did.
    QString returned(const OrderKind& kind) {
        return value(QStringLiteral("SELECT SUM(ReturnQty) FROM %1 WHERE OrderNo=?")
                         .arg(kind.settings().sales ? "XSOrderDetail" : "JHOrderDetail"),
                     {kind.settings().sales ? "SO1" : "PO1"});
    }
    // The counterpart of runInvariants for returns, with the same four settle types but mirrored
    // figures. In addition it watches that the order's returned quantity goes up with an approval
    // and comes back to 0 after a reversal.
    void runReturnInvariants(const OrderKind& kind) {
        const OrderSettings& s = kind.settings();
        const QString receipt = s.goodsBill, money = s.moneyBill;
        std::vector<DocumentInvariantCase> cases;
        for (int settle : {0, 1, 2, 3}) {
            DocumentInvariantCase k;
            k.name = QStringLiteral("settle type %1").arg(settle);
            k.fill = [this, &kind, settle](DocumentEngine& e) { fillReturn(e, kind, settle); };
            k.auditTables = {receipt, receipt + "Detail", receipt + "DetailCS", money, money + "Detail"};
            k.auditColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice"};
            k.approved = [this, &kind, &s, settle, receipt, money](DocumentEngine&, const QString& number) {
                const bool goods = settle == 1 || settle == 3;
                // A sales return brings 2 of G1 back into the store, 50 + 2 = 52; a purchase
                // return sends them out, 50 - 2 = 48.
                EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"),
                          goods ? (s.sales ? "52" : "48") : "50");
                EXPECT_EQ(stockDisagreements(), "0");
                // The goods go back once: the order lines' returned quantity.
                EXPECT_EQ(returned(kind), goods ? "6" : "0");
                // The returned goods lower the debt: 100 - 60 = 40 for type 1. The advance is
                // lowered likewise, 20 - 30 = -10, so a balance below zero is a valid result here.
                EXPECT_EQ(partner(kind, "NeedPay"), settle == 1 ? "40" : "100");
                EXPECT_EQ(partner(kind, "AdvanceAmount"), settle == 2 ? "-10" : "20");
                // Money flows against the order's direction: a sales return pays the client, 1000
                // - 30 = 970 or 1000 - 60 = 940, and a purchase return brings in the same sums.
                EXPECT_EQ(account(), settle == 2   ? (s.sales ? "970" : "1030")
                                     : settle == 3 ? (s.sales ? "940" : "1060")
                                                   : "1000");
                const QString goodsNo = link(kind, s.goodsLink, number);
                const QString word = settle == 1   ? "清货"
                                     : settle == 2 ? (s.sales ? "预收" : "预付")
                                                   : "货款结清";
                const QString memo = QStringLiteral("由%1《%2》的<%3>方式生成")
                                         .arg(s.sales ? "销售退回单" : "进货退回单", number, word);
                if (goods) {
                    // InOutTypeNo is 2 on a return's goods document, where an order's has 1. Both
                    // kinds share the same receipt and delivery tables, so this is what tells them
                    // apart.
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT Memo || '|' || InOutTypeNo FROM %1 WHERE OrderNo=?")
                                  .arg(receipt),
                              {goodsNo}),
                        memo + "|2");
                    // Returns keep the receipt and payment tables but with negative amounts, so a
                    // fully settled return has -60 paid and the money document below carries -30
                    // or -60.
                    EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(receipt),
                                    {goodsNo}),
                              settle == 3 ? "-60" : "0");
                }
                if (settle >= 2) {
                    const QString moneyNo = link(kind, s.moneyLink, number);
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {moneyNo}),
                        settle == 2 ? "-30" : "-60");
                }
            };
            k.reversed = [this, &kind](DocumentEngine&, const QString&, const QString&) {
                EXPECT_EQ(stockDisagreements(), "0");
                EXPECT_EQ(returned(kind), "0");
            };
            cases.push_back(k);
        }
        DocumentInvariantRun run;
        run.requiredTables = {receipt, money, "JHOrderDetail", "XSOrderDetail"};
        run.clearedTables = {receipt + "DetailCS", receipt + "Detail", receipt, money + "Detail", money};
        // As in runInvariants, the case's name must end in the settle type's digit: type 0 posts
        // no goods or money and has the low count.
        run.postingStatements = [](const DocumentInvariantCase& k) { return k.name.endsWith('0') ? 1 : 10; };
        RunDocumentInvariants(conn(), kind, cases, run);
    }
};
TESSALY_BOTH_ENGINES(ReturnKindTest);

} // namespace

// Goods go back to the supplier and leave the store, and the money comes back into the account.
TEST_P(ReturnKindTest, EveryPurchaseReturnRollsBackWholeAndUndoesExactly) {
    runReturnInvariants(PurchaseReturnKind());
}

// Goods come back from the client into the store, and the money goes out.
TEST_P(ReturnKindTest, EverySalesReturnRollsBackWholeAndUndoesExactly) {
    runReturnInvariants(SalesReturnKind());
}

// The receipt (delivery) a return generated cannot be un-approved from its
// own window: the return's un-approval undoes it.
TEST_P(ReturnKindTest, TheReturnsGeneratedReceiptRefusesItsOwnUnApproval) {
    for (bool sales : {false, true}) {
        const OrderKind& kind = sales ? SalesReturnKind() : PurchaseReturnKind();
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine e(conn(), kind);
        e.newBill();
        fillReturn(e, kind, 1);
        ASSERT_EQ(e.save(), QString());
        ASSERT_EQ(e.approve(), QString());
        DocumentEngine own(conn(), sales ? static_cast<const DocumentKind&>(SalesDeliveryKind())
                                         : static_cast<const DocumentKind&>(PurchaseReceiptKind()));
        // Opens the goods document through the return's link, as its own window would show it.
        // Settle type 1 was chosen because it generates this document without a payment that could
        // cause another refusal.
        own.openBill(link(kind, kind.settings().goodsLink, e.strMTableIDValue));
        EXPECT_EQ(own.unApprove(), QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
        // The refusal must leave the returned quantity at 6; the return's own un-approval then
        // brings it to 0, which shows that this way stays open.
        EXPECT_EQ(returned(kind), "6");
        ASSERT_EQ(e.unApprove(), QString());
        EXPECT_EQ(returned(kind), "0");
    }
}

// Loading a return from its order: only the received (delivered) lines, with
// the received colour-size quantities, a line's serial shared with its rows,
// its unit quantity following its own quantity, a sales line at the current
// cost; an order with nothing received is refused. Approved, un-approved and
// reversed, the loaded return moves the order's ReturnQty once each way.
TEST_P(ReturnKindTest, ALoadedReturnTakesTheReceivedQuantitiesAndReturnsThemOnce) {
    for (bool sales : {false, true}) {
        const OrderKind& kind = sales ? SalesReturnKind() : PurchaseReturnKind();
        const OrderSettings& s = kind.settings();
        SCOPED_TRACE(kind.masterTable.toStdString());
        const QString order = sales ? "SO1" : "PO1", orderTable = sales ? "XSOrder" : "JHOrder";
        // SetUp has marked the order as received in whole. That is taken back first, on both
        // levels, to reach the refusal for an order with nothing received.
        for (const QString& t : {orderTable + "Detail", orderTable + "DetailCS"})
            conn().exec(QStringLiteral("UPDATE %1 SET %2=0 WHERE OrderNo=?").arg(t, s.storeQtyField),
                        {order});
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("SettleTypeFlag", 1);
        e.master().post();
        messages.clear();
        EXPECT_EQ(LoadReturnLinesFromOrder(conn(), e, kind, order),
                  sales ? QStringLiteral("该销售订单商品未出库！")
                        : QStringLiteral("该进货订单商品未入库！"));
        // Line 1 received in part (R/S only), line 2 in whole.
        conn().exec(
            QStringLiteral("UPDATE %1Detail SET %2=CASE SerialNo WHEN 1 THEN 1 ELSE 4 END WHERE OrderNo=?")
                .arg(orderTable, s.storeQtyField),
            {order});
        // Matches the line quantities set above: without size M, G1 keeps R/S with 1, and G2 keeps
        // its single row with 4. The two levels must agree, or the loaded line and its colour-size
        // rows would differ.
        conn().exec(QStringLiteral("UPDATE %1DetailCS SET %2=CASE WHEN SizeNo='M' THEN 0 ELSE Quantity END "
                                   "WHERE OrderNo=?")
                        .arg(orderTable, s.storeQtyField),
                    {order});
        // The same engine is used after the refusal, so a refused load must leave the new document
        // usable.
        EXPECT_EQ(LoadReturnLinesFromOrder(conn(), e, kind, order), QString());
        EXPECT_EQ(e.master().text("ReturnOrderNo"), order);
        EXPECT_EQ(e.master().text(s.partnerNo), sales ? "C1" : "S1");
        EXPECT_EQ(e.master().text("Memo"),
                  QStringLiteral("由%1《%2》生成").arg(sales ? "销售订单" : "进货订单", order));
        QStringList got;
        for (int r = 0; r < e.lines().rowCount(); ++r) {
            if (e.lines().valueAt(r, "GoodsNo").toString().isEmpty()) continue;
            QStringList cells;
            for (const char* f :
                 {"SerialNo", "GoodsNo", "Quantity", "UnitQuantity", "RelateOrderNo", "OrderSerialNo"})
                cells << Decimal::fromVariant(e.lines().valueAt(r, f)).toString();
            cells[1] = e.lines().valueAt(r, "GoodsNo").toString();
            cells[4] = e.lines().valueAt(r, "RelateOrderNo").toString();
            if (sales) cells << Decimal::fromVariant(e.lines().valueAt(r, "CKAmount")).toString();
            got << cells.join('|');
        }
        // G2 is ordered in boxes of 2: 4 pieces are 2 boxes. Sales at cost 7.5 and 3.
        EXPECT_EQ(got, sales ? QStringList({"1|G1|1|1|SO1|1|7.5", "2|G2|4|2|SO1|2|12"})
                             : QStringList({"1|G1|1|1|PO1|1", "2|G2|4|2|PO1|2"}));
        QStringList rows;
        for (int r = 0; r < e.colourSize().rowCount(); ++r)
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(e.colourSize().valueAt(r, "SerialNo").toString(),
                             e.colourSize().valueAt(r, "ColorNo").toString(),
                             e.colourSize().valueAt(r, "SizeNo").toString(),
                             Decimal::fromVariant(e.colourSize().valueAt(r, "Quantity")).toString());
        // Sorted because the order of the rows is not part of what is tested. The first part of
        // each row is the serial, which must be that of the line it belongs to.
        rows.sort();
        EXPECT_EQ(rows, QStringList({"1|R|S|1", "2|001|001|4"}));

        e.master().setValue("StoreNo", "W1");
        e.master().post();
        ASSERT_EQ(e.save(), QString()) << messages.join('\n').toStdString();
        ASSERT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
        // 1 of G1 and 4 of G2 make 5. The steps below take it to 0, back to 5 and to 0 again
        // through the reversal, so a quantity posted twice in either direction would show.
        EXPECT_EQ(returned(kind), "5");
        ASSERT_EQ(e.unApprove(), QString());
        EXPECT_EQ(returned(kind), "0");
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(returned(kind), "5");
        ASSERT_EQ(e.redBill(), QString());
        EXPECT_EQ(returned(kind), "0");
        EXPECT_EQ(stockDisagreements(), "0");
        removeOrders(kind);
    }
}

// What went back is not offered again: a second return loaded from the same
// order takes only what each colour and size has left, leaves out a line
// with nothing left, and a return past what is left is refused at approval
// naming the order, with nothing moved.
TEST_P(ReturnKindTest, ASecondReturnTakesOnlyWhatIsLeft) {
    for (bool sales : {false, true}) {
        const OrderKind& kind = sales ? SalesReturnKind() : PurchaseReturnKind();
        const OrderSettings& s = kind.settings();
        SCOPED_TRACE(kind.masterTable.toStdString());
        const QString order = sales ? "SO1" : "PO1", orderTable = sales ? "XSOrder" : "JHOrder";
        // G1 received in R/S only, G2 in whole: the first return takes 1 and 4.
        conn().exec(
            QStringLiteral("UPDATE %1Detail SET %2=CASE SerialNo WHEN 1 THEN 1 ELSE 4 END WHERE OrderNo=?")
                .arg(orderTable, s.storeQtyField),
            {order});
        conn().exec(QStringLiteral("UPDATE %1DetailCS SET %2=CASE WHEN SizeNo='M' THEN 0 ELSE Quantity END "
                                   "WHERE OrderNo=?")
                        .arg(orderTable, s.storeQtyField),
                    {order});
        DocumentEngine first(conn(), kind);
        // The first return is loaded while R/M has not been received, so it takes R/S and G2 and
        // leaves R/M to the later ones.
        first.openBill(loadedReturn(kind));
        ASSERT_EQ(first.approve(), QString()) << messages.join('\n').toStdString();
        EXPECT_EQ(returned(kind), "5");
        // R/M comes in later: only it is left to return.
        receiveWhole(kind);
        // Both are loaded before either is approved, and a saved return does not reduce what is
        // offered. Each therefore holds the same last piece: G1 has 2 received less 1 returned,
        // and G2 has nothing left and is missing from the lines.
        const QString second = loadedReturn(kind), third = loadedReturn(kind);
        DocumentEngine e(conn(), kind);
        e.openBill(second);
        QStringList got;
        for (int r = 0; r < e.lines().rowCount(); ++r)
            if (!e.lines().valueAt(r, "GoodsNo").toString().isEmpty())
                got << e.lines().valueAt(r, "GoodsNo").toString() + "|" +
                           Decimal::fromVariant(e.lines().valueAt(r, "Quantity")).toString();
        EXPECT_EQ(got, QStringList{"G1|1"});
        QStringList rows;
        for (int r = 0; r < e.colourSize().rowCount(); ++r)
            rows << e.colourSize().valueAt(r, "ColorNo").toString() + "|" +
                        e.colourSize().valueAt(r, "SizeNo").toString() + "|" +
                        Decimal::fromVariant(e.colourSize().valueAt(r, "Quantity")).toString();
        EXPECT_EQ(rows, QStringList{"R|M|1"});
        // Two returns of that one piece: the second is refused, naming the order.
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(returned(kind), "6");
        // Read after the second return has been posted, so the comparison below shows whether the
        // refused third one moved stock.
        const QString stock = value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'");
        DocumentEngine late(conn(), kind);
        late.openBill(third);
        messages.clear();
        // Decimal() is zero: nothing is left to return. The text is both the result of the
        // approval and the one message shown.
        EXPECT_EQ(late.approve(), ReturnPastReceivedText(order, Decimal()));
        EXPECT_EQ(messages, QStringList{ReturnPastReceivedText(order, Decimal())});
        EXPECT_EQ(returned(kind), "6");
        EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"), stock);
        // Everything returned: nothing is offered.
        DocumentEngine none(conn(), kind);
        none.newBill();
        // An order that has been returned in full gets the same text as one that was not received
        // at all, since in both cases no quantity is left to offer.
        EXPECT_EQ(LoadReturnLinesFromOrder(conn(), none, kind, order),
                  sales ? QStringLiteral("该销售订单商品未出库！")
                        : QStringLiteral("该进货订单商品未入库！"));
        // Reversed in red, the first return gives its goods back to be returned again.
        ASSERT_EQ(first.redBill(), QString());
        // 6 returned less the 5 of the first return leaves the 1 of the second, which still
        // stands.
        EXPECT_EQ(returned(kind), "1");
        // The third return was refused and posted nothing, so its rows can simply be deleted,
        // details before the master.
        conn().exec(QStringLiteral("DELETE FROM %1DetailCS WHERE OrderNo=?").arg(kind.masterTable), {third});
        conn().exec(QStringLiteral("DELETE FROM %1Detail WHERE OrderNo=?").arg(kind.masterTable), {third});
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {third});
        DocumentEngine again(conn(), kind);
        again.openBill(loadedReturn(kind));
        QStringList back;
        for (int r = 0; r < again.colourSize().rowCount(); ++r)
            back << again.colourSize().valueAt(r, "ColorNo").toString() + "|" +
                        again.colourSize().valueAt(r, "SizeNo").toString() + "|" +
                        Decimal::fromVariant(again.colourSize().valueAt(r, "Quantity")).toString();
        back.sort();
        // What the first return had taken is offered again. R/M is missing because the second
        // return still holds it.
        EXPECT_EQ(back, QStringList({"001|001|4", "R|S|1"}));
        EXPECT_EQ(stockDisagreements(), "0");
        removeOrders(kind);
        // removeOrders does not touch the order's own lines, so the piece still counted as
        // returned has to be cleared here.
        conn().exec(QStringLiteral("UPDATE %1Detail SET ReturnQty=0 WHERE OrderNo=?").arg(orderTable),
                    {order});
    }
}

// Two workstations approving two returns of the whole received order at the
// same moment, carried out at once (清货) or later: one is approved, the
// other is refused naming the order, and what goes back never passes what
// the order received.
TEST_P(ReturnKindTest, TwoReturnsOfOneOrderApprovedAtOnceTakeTheGoodsBackOnce) {
    // Fetched on the test's own thread, so the two workstation threads just read the copies and do
    // not call into the fixture.
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    QStringList boxes;
    // Both threads can raise a box at the same moment, so the list is filled under a lock. It
    // replaces the fixture's own message list for this test.
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    for (bool sales : {false, true})
        for (int settle : {0, 1}) {
            const OrderKind& kind = sales ? SalesReturnKind() : PurchaseReturnKind();
            SCOPED_TRACE(kind.masterTable.toStdString() + " settle type " + std::to_string(settle));
            const QString order = sales ? "SO1" : "PO1";
            // Both returns are then loaded with all 6 pieces, so together they would take back 12
            // of an order that received 6.
            receiveWhole(kind);
            const QString numbers[2] = {loadedReturn(kind, settle), loadedReturn(kind, settle)};
            const QString stock =
                value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'");
            boxes.clear();
            // Holds both threads until each has its return open, so the two approvals start
            // together from the same view of the order.
            std::latch start(2);
            QString results[2];
            bool opened[2] = {false, false};
            const auto workstation = [&](int n) {
                Connection c;
                opened[n] = c.open(srv, "postgres", QString(), db);
                // The engine can be created only on an open connection, hence the optional. It is
                // reset before the connection is closed, because it works on that connection.
                std::optional<DocumentEngine> e;
                if (opened[n]) {
                    e.emplace(c, kind);
                    e->openBill(numbers[n]);
                }
                // Reached even when the connection failed to open; otherwise the other thread
                // would wait here forever. The failure is reported after both threads have been
                // joined.
                start.arrive_and_wait();
                if (opened[n]) results[n] = e->approve();
                e.reset();
                c.close();
            };
            std::thread one(workstation, 0), two(workstation, 1);
            one.join();
            two.join();
            ASSERT_TRUE(opened[0] && opened[1]);
            const QString refusal = ReturnPastReceivedText(order, Decimal());
            // Which workstation wins is left open: exactly one result must be empty, and the other
            // must be the refusal naming the order with nothing left.
            EXPECT_EQ(int(results[0].isEmpty()) + int(results[1].isEmpty()), 1)
                << results[0].toStdString() << " / " << results[1].toStdString();
            EXPECT_TRUE(results[0] == refusal || results[1] == refusal)
                << results[0].toStdString() << " / " << results[1].toStdString();
            EXPECT_EQ(boxes, QStringList{refusal});
            EXPECT_EQ(
                value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CheckFlag=1").arg(kind.masterTable)),
                "1");
            // With settle type 0 the approval moves no goods and ReturnQty stays 0, yet the other
            // return is refused all the same. An approved return must therefore count against the
            // order before it is carried out.
            EXPECT_EQ(returned(kind), settle == 1 ? "6" : "0");
            // Compared with the figure read at the start of the round, because removeOrders leaves
            // stock moved by earlier rounds. For type 1 the 2 of G1 come in for a sales return and
            // go out for a purchase return.
            EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"),
                      (Decimal::fromString(stock) + Decimal(settle == 0 ? 0
                                                            : sales     ? 2
                                                                        : -2))
                          .toString());
            EXPECT_EQ(stockDisagreements(), "0");
            removeOrders(kind);
            conn().exec(QStringLiteral("UPDATE %1Detail SET ReturnQty=0 WHERE OrderNo=?")
                            .arg(sales ? "XSOrder" : "JHOrder"),
                        {order});
        }
}

// The returns' own check texts, and a 清货 purchase return that takes more
// than the store holds refused whole in an account without negative stock.
TEST_P(ReturnKindTest, ChecksSayTheReturnsTextsAndNegativeStockIsRefused) {
    for (bool sales : {false, true}) {
        const OrderKind& kind = sales ? SalesReturnKind() : PurchaseReturnKind();
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine e(conn(), kind);
        e.newBill();
        fillReturn(e, kind, 1);
        DataSet& m = e.master();
        m.edit();
        // Starts from a complete return and takes away one needed value at a time, so each
        // expected text can have just one cause. The texts are compared exactly, including the
        // space at the end of some of them.
        m.setValue("StoreNo", QVariant());
        m.post();
        EXPECT_EQ(kind.validate(m, e.lines()), QStringLiteral("清货或或货款结清时请选择仓库！"));
        m.edit();
        m.setValue("StoreNo", "W1");
        // Puts the store back and moves on to type 2. fillReturn entered type 1, which sets
        // neither an advance nor an account, so the amount is asked for first and the account once
        // the amount is given.
        m.setValue("SettleTypeFlag", 2);
        m.setValue("PreAmount", QVariant());
        m.post();
        EXPECT_EQ(kind.validate(m, e.lines()), sales ? QStringLiteral("预收时,请选输入预付金额！ ")
                                                     : QStringLiteral("预付时,请选输入预付金额！ "));
        m.edit();
        m.setValue("PreAmount", 5);
        m.setValue("RePayType", QVariant());
        m.post();
        EXPECT_EQ(kind.validate(m, e.lines()), sales ? QStringLiteral("货款结清或预收时,请选择结算帐户！ ")
                                                     : QStringLiteral("货款结清或预付时,请选择结算帐户！ "));
        EXPECT_EQ(kind.validateFocus(m, e.lines()), "suidbRePayType");
        e.cancel();
    }
    // The second half uses the purchase return alone, as it is the one that takes goods out of the
    // store.
    blnMinusStorage = false;
    DocumentEngine e(conn(), PurchaseReturnKind());
    e.newBill();
    fillReturn(e, PurchaseReturnKind(), 1);
    ASSERT_TRUE(e.lines().locate("GoodsNo", "G2"));
    e.lines().setValue("Quantity", 60);
    e.lines().post();
    ASSERT_TRUE(e.colourSize().locate("SerialNo", 2));
    e.colourSize().setValue("Quantity", 60);
    e.colourSize().post();
    ASSERT_EQ(e.save(), QString());
    // Received, so the return may take it back; the store no longer holds it.
    conn().exec("UPDATE JHOrderDetail SET InStoreQty=60 WHERE OrderNo='PO1' AND SerialNo=2");
    const QStringList tables = SnapshotTableNames(conn());
    // Taken after the received quantity has been raised, so that this preparation does not appear
    // among the differences.
    const TableSnapshot before = TakeTableSnapshot(conn(), tables);
    EXPECT_TRUE(e.approve().contains(QStringLiteral("库存变为负数")));
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    // The returned quantity must be rolled back with the stock; if it stayed raised, the order
    // would count goods as gone back that are still in the store.
    EXPECT_EQ(returned(PurchaseReturnKind()), "0");
}
