// Payables and receivables of receipts and deliveries: approval with the flag
// rows the receipt and delivery windows pass, and un-approval with theirs,
// which must leave every balance, bill and generated document as before.

#include "tests/db/PostingFixture.h"

#include "db/PostingPay.h"
#include "db/Settlement.h"

class PostingPayTest : public PostingTest {
  protected:
    void SetUp() override {
        PostingTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec(
            "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, DepartmentNo, "
            "Operator, Amount, CollateType, RePayType, PatchAmount) "
            "VALUES('PK9','2026-12-03 00:00:00','S1','W1',1,NULL,'王五',300,0,'A1',0)");
        conn().exec(
            "INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, Operator, Amount, "
            "CollateType, RePayType, PatchAmount) "
            "VALUES('XJ9','2026-12-03 00:00:00','C1','W1',1,'王五',300,0,'A1',0)");
    }
    void setBill(const QString& table, int type, int collate) {
        conn().exec(QStringLiteral("UPDATE %1 SET InOutTypeNo=?, CollateType=?").arg(table), {type, collate});
    }
};

TESSALY_BOTH_ENGINES(PostingPayTest);

struct PayCase {
    bool supplier;
    int type;    // InOutTypeNo: 1 the usual way, 2 a return
    int collate; // settled at once
    const char* balanceDelta;
    const char* accountDelta;
    const char* moneyAmount; // the generated payment or client receipt; "" when none
    const char* memo;
};

TEST_P(PostingPayTest, ApprovalPostsAndUnApprovalRestoresExactly) {
    const std::vector<PayCase> cases = {
        {true, 1, 0, "300", "0", "", ""},
        {true, 2, 0, "-300", "0", "", ""},
        {true, 1, 1, "0", "-300", "300", "由进货入库单《PK9》进货收货的<结款>方式生成"},
        {true, 2, 1, "0", "300", "-300", "由进货入库单《PK9》进货退回的<结款>方式生成"},
        {false, 1, 0, "300", "0", "", ""},
        {false, 2, 0, "-300", "0", "", ""},
        {false, 1, 1, "0", "300", "300", "由销售出库单《XJ9》销售出货的<结款>方式生成"},
        {false, 2, 1, "0", "-300", "-300", "由销售出库单《XJ9》销售退回的<结款>方式生成"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 type %2 collate %3")
                         .arg(k.supplier ? "supplier" : "client")
                         .arg(k.type)
                         .arg(k.collate)
                         .toStdString());
        const QString bill = k.supplier ? "CKJHCheck" : "CKXSCheck";
        const QString no = k.supplier ? "PK9" : "XJ9";
        const QString money = k.supplier ? "JHPay" : "XSReceive";
        const QString link = k.supplier ? "JHPayOrderNO" : "XSReceiveOrderNO";
        const QString balanceSql = k.supplier ? "SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"
                                              : "SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'";
        setBill(bill, k.type, k.collate);
        QStringList tables = tradeTables();
        const std::string before = snapshot(tables);
        const Decimal balance = num(balanceSql);
        const Decimal account = num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'");

        // The windows' approval rows: blnAddFlag 1 for the usual way, 0 for a return.
        TransactionGuard tx(conn());
        const int addOnApproval = k.type == 1 ? 1 : 0;
        if (k.supplier)
            PostSupplierPay(conn(), no, 0, k.collate, 0, addOnApproval, 0, "操作员");
        else
            PostClientPay(conn(), no, 0, k.collate, 0, addOnApproval, 0, "操作员");
        EXPECT_EQ(num(balanceSql) - balance, d(k.balanceDelta));
        EXPECT_EQ(num("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'") - account,
                  d(k.accountDelta));
        if (k.supplier) {
            // The receipt's form writes no stamp: the procedure does.
            EXPECT_EQ(num("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo='PK9'"), d("1"));
            EXPECT_EQ(text("SELECT CheckMan FROM CKJHCheck WHERE OrderNo='PK9'"), "操作员");
            EXPECT_FALSE(text("SELECT CheckDate FROM CKJHCheck WHERE OrderNo='PK9'").isEmpty());
        } else {
            // The delivery stamps itself, as its window does in the same transaction.
            EXPECT_EQ(num("SELECT CheckFlag FROM CKXSCheck WHERE OrderNo='XJ9'"), d("0"));
            conn().exec("UPDATE CKXSCheck SET CheckFlag=1 WHERE OrderNo='XJ9'");
        }
        const QString moneyNo = GetBillField(conn(), bill, link, no);
        if (QString(k.moneyAmount).isEmpty()) {
            EXPECT_TRUE(moneyNo.isEmpty());
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), d("0"));
        } else {
            ASSERT_FALSE(moneyNo.isEmpty());
            EXPECT_TRUE(moneyNo.startsWith(k.supplier ? "CF" : "XS")) << moneyNo.toStdString();
            const QString where = QStringLiteral(" FROM %1 WHERE OrderNo='%2'").arg(money, moneyNo);
            EXPECT_EQ(num("SELECT Amount" + where), d(k.moneyAmount));
            EXPECT_EQ(num("SELECT PayType" + where), d("1"));
            EXPECT_EQ(num("SELECT CheckFlag" + where), d("1"));
            EXPECT_EQ(text("SELECT CheckMan" + where), "操作员");
            EXPECT_EQ(text("SELECT BillOrderNo" + where), no);
            EXPECT_EQ(text("SELECT RePayType" + where), "A1");
            EXPECT_EQ(text("SELECT Memo" + where), QString::fromUtf8(k.memo));
            const QString lines = QStringLiteral(" FROM %1Detail WHERE OrderNo='%2'").arg(money, moneyNo);
            EXPECT_EQ(num("SELECT COUNT(*)" + lines), d("1"));
            EXPECT_EQ(text("SELECT PayOrderNo" + lines), no);
            EXPECT_EQ(num("SELECT NowCollated" + lines), d(k.moneyAmount));
            // The payment settles the bill.
            EXPECT_EQ(num(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo='%2'").arg(bill, no)),
                      d(k.moneyAmount));
            EXPECT_TRUE(IsMadeByCollate(conn(), money, bill, moneyNo, link));
        }

        // The windows' un-approval rows: blnAddFlag 0 for the usual way, 1 for a return.
        if (!k.supplier) conn().exec("UPDATE CKXSCheck SET CheckFlag=0 WHERE OrderNo='XJ9'");
        if (k.supplier)
            PostSupplierPay(conn(), no, 0, k.collate, 1, 1 - addOnApproval, 0, "操作员");
        else
            PostClientPay(conn(), no, 0, k.collate, 1, 1 - addOnApproval, 0, "操作员");
        EXPECT_EQ(snapshot(tables), before);
        tx.commit();
    }
}

TEST_P(PostingPayTest, Refusals) {
    // The orders' pay types name a payment or client receipt, never a
    // receipt or delivery; an unknown pay type is refused.
    for (int intType : {1, 2}) {
        EXPECT_THROW(P_UpdateJHPay(conn(), "PK9", intType, 1, "操作员", 0, 1, 1), DbError);
        EXPECT_THROW(P_UpdateXSPay(conn(), "XJ9", intType, 1, "操作员", 0, 1, 1), DbError);
    }
    EXPECT_THROW(P_UpdateJHPay(conn(), "PK9", 3, 0, "操作员", 0, 1, 0), DbError);
    EXPECT_THROW(P_UpdateJHPay(conn(), "nobody", 0, 0, "操作员", 0, 1, 0), DbError);
    EXPECT_THROW(P_UpdateXSPay(conn(), "XJ9", 0, 0, "操作员", 4, 1, 0), DbError);
    // Settled at once needs a settlement account.
    conn().exec("UPDATE CKJHCheck SET CollateType=1, RePayType=NULL");
    {
        TransactionGuard tx(conn());
        EXPECT_THROW(P_UpdateJHPay(conn(), "PK9", 0, 1, "操作员", 0, 1, 0), DbError);
    }
    // A generated payment reversed in red from its own window has given its
    // money back already: the receipt's un-approval refuses to give it twice.
    conn().exec("UPDATE CKXSCheck SET CollateType=1");
    P_UpdateXSPay(conn(), "XJ9", 0, 1, "操作员", 0, 1, 0);
    const QString receipt = GetBillField(conn(), "CKXSCheck", "XSReceiveOrderNO", "XJ9");
    UpdateBillField(conn(), "XSReceive", receipt, "HasRed", "1");
    const std::string before = snapshot(tradeTables());
    {
        TransactionGuard tx(conn());
        try {
            P_UpdateXSPay(conn(), "XJ9", 0, 1, "操作员", 1, 0, 0);
            ADD_FAILURE() << "un-approved past a reversed payment";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), "该单已结款，不能反审核。");
        }
    }
    EXPECT_EQ(snapshot(tradeTables()), before);
}

// The money documents an order or return generated: an advance (intType 1)
// moves the partner's advance and the account, the payment settling the
// order's goods (2) the account alone; a return's negative one turns every
// sign; blnAddFlag 0 takes back exactly what 1 posted.
TEST_P(PostingPayTest, TheOrdersAdvanceAndSettlingPayments) {
    struct Case {
        bool supplier;
        int intType;
        const char* amount;
        const char* advanceDelta;
        const char* accountDelta;
    };
    const Case cases[] = {
        {true, 1, "30", "30", "-30"}, {true, 2, "60", "0", "-60"}, {true, 1, "-30", "-30", "30"},
        {false, 1, "30", "30", "30"}, {false, 2, "60", "0", "60"}, {false, 2, "-60", "0", "-60"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(k.supplier ? "JHPay" : "XSReceive")
                         .arg(k.intType)
                         .arg(k.amount)
                         .toStdString());
        const QString money = k.supplier ? "JHPay" : "XSReceive";
        const QString partner = k.supplier ? "SupplierNo" : "ClientNo";
        conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, %2, PayType, RePayType, CheckFlag, Amount) "
                                   "VALUES('CF1', ?, ?, 'A1', 1, ?)")
                        .arg(money, partner),
                    {k.supplier ? "S1" : "C1", k.intType == 1 ? 2 : 1, QString::fromLatin1(k.amount)});
        const QString advance = k.supplier ? "SELECT AdvanceAmount FROM JBSupplier WHERE SupplierNo='S1'"
                                           : "SELECT AdvanceAmount FROM JBClient WHERE ClientNo='C1'";
        const QString payable = k.supplier ? "SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"
                                           : "SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'";
        const QString account = "SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'";
        const Decimal advance0 = num(advance), payable0 = num(payable), account0 = num(account);
        const auto post = [&](int isUnCheck, int add) {
            if (k.supplier)
                P_UpdateJHPay(conn(), "CF1", k.intType, 1, "操作员", isUnCheck, add, 1);
            else
                P_UpdateXSPay(conn(), "CF1", k.intType, 1, "操作员", isUnCheck, add, 1);
        };
        post(0, 1);
        EXPECT_EQ(num(advance) - advance0, d(k.advanceDelta));
        EXPECT_EQ(num(account) - account0, d(k.accountDelta));
        EXPECT_EQ(num(payable), payable0);
        post(1, 0);
        EXPECT_EQ(num(advance), advance0);
        EXPECT_EQ(num(account), account0);
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo='CF1'").arg(money));
    }
}
