// The purchase receipt and the sales delivery as the document engine runs
// them, on both engines: every save, edit-save, delete, approval,
// un-approval and red reversal failed at each of its statements leaves the
// whole account as it was; approve then un-approve gives back everything but
// the counters and the log; approve then red reversal everything but the
// audit trail. Then the refusals with their texts, the checks in their order
// with their focus, and settling at once for the whole total.

#include "core/Language.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_inout_kinds_fixture.h"

namespace {

class InOutKindTest : public InOutKindsTest {
  protected:
    void removeDocuments(const InOutKind& kind) {
        const InOutSettings& s = kind.settings();
        for (const QString& t :
             {kind.csTable, kind.detailTable, kind.masterTable, s.moneyDetailTable, s.moneyTable})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
    QString partnerBalance(const InOutKind& kind) {
        return kind.settings().sales ? value("SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'")
                                     : value("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'");
    }
    QString account() { return value("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"); }
    void runInvariants(const InOutKind& kind);
};
TESSALY_BOTH_ENGINES(InOutKindTest);

std::string joined(const QStringList& differences) {
    return differences.join('\n').toStdString();
}

const InOutKind& kindOf(bool sales) {
    return sales ? SalesDeliveryKind() : PurchaseReceiptKind();
}

void InOutKindTest::runInvariants(const InOutKind& kind) {
    const InOutSettings& s = kind.settings();
    // Goods come in on a receipt of type 1 and a delivery of type 2.
    const auto in = [&](int type) { return (type == 1) != s.sales; };
    std::vector<DocumentInvariantCase> cases;
    for (int type : {1, 2})
        for (int collate : {0, 1})
            for (bool fromSource : {false, true}) {
                DocumentInvariantCase k;
                k.name = QStringLiteral("type %1 settled %2%3")
                             .arg(type)
                             .arg(collate)
                             .arg(fromSource ? " from its source" : "");
                k.fill = [this, &kind, type, collate, fromSource](DocumentEngine& e) {
                    // An approved return claims what it returns of its order,
                    // which has received nothing here: it waits unapproved
                    // while the order's own receipt (delivery) is the case.
                    conn().exec(QStringLiteral("UPDATE %1 SET CheckFlag=? WHERE OrderNo=?")
                                    .arg(kind.settings().returnTable),
                                {type == 2 ? 1 : 0, sourceNo(kind.settings().returnTable)});
                    fill(e, kind, type, collate, fromSource);
                };
                // The audit trail of a red reversal: the money document settled
                // at once and its red copy, the last purchase price.
                k.auditTables = {s.moneyTable, s.moneyDetailTable};
                k.auditColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice",
                                  s.returnTable + ".CheckFlag"};
                k.saved = [this, &kind, collate](DocumentEngine&, const QString& number) {
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.csTable),
                              {number}),
                        "3");
                    EXPECT_EQ(value(QStringLiteral("SELECT PatchAmount FROM %1").arg(kind.masterTable)),
                              collate == 1 ? "60" : "~");
                };
                k.approved = [this, &kind, &s, in, type, collate, fromSource](DocumentEngine&,
                                                                              const QString& number) {
                    // Stock, balance, account and paid amount after approval.
                    EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'"),
                              in(type) ? "52" : "48");
                    EXPECT_EQ(value("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND StoreNo='W1'"),
                              in(type) ? "54" : "46");
                    const bool pays = (type == 1) != s.sales; // money leaves the account
                    EXPECT_EQ(partnerBalance(kind), collate == 1 ? "100" : (type == 1 ? "160" : "40"));
                    EXPECT_EQ(account(), collate == 0 ? "1000" : (pays ? "940" : "1060"));
                    EXPECT_EQ(
                        value(
                            QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                            {number}),
                        collate == 0 ? "0" : (type == 1 ? "60" : "-60"));
                    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 p JOIN %2 b ON b.%3=p.OrderNo "
                                                   "AND p.BillOrderNo=b.OrderNo")
                                        .arg(s.moneyTable, kind.masterTable, s.moneyLink)),
                              collate == 1 ? "1" : "0");
                    if (fromSource) {
                        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2Detail WHERE SerialNo=2")
                                            .arg(s.storeQtyField, sourceTable(kind, type))),
                                  "4");
                    }
                };
                k.reversed = [this, &kind](DocumentEngine& e, const QString& number, const QString& red) {
                    EXPECT_EQ(e.master().asDecimal("Amount"), Decimal(-60));
                    EXPECT_EQ(
                        value(
                            QStringLiteral("SELECT SUM(Quantity) FROM %1 WHERE OrderNo=?").arg(kind.csTable),
                            {red}),
                        "-6");
                    // The red lines' quantities in their own unit are negated too.
                    const QString unitQty = QStringLiteral("SELECT SUM(UnitQuantity) FROM %1 WHERE OrderNo=?")
                                                .arg(kind.detailTable);
                    EXPECT_NE(value(unitQty, {number}), "0");
                    EXPECT_EQ(value(unitQty, {red}),
                              (-Decimal::fromString(value(unitQty, {number}))).toString());
                };
                cases.push_back(k);
            }
    DocumentInvariantRun run;
    run.clearedTables = {kind.csTable, kind.detailTable, kind.masterTable, s.moneyDetailTable, s.moneyTable};
    run.requiredTables = {s.moneyTable, s.moneyDetailTable, "CKCurrStoreCS", s.orderTable + "DetailCS"};
    RunDocumentInvariants(conn(), kind, cases, run);
}

} // namespace

TEST_P(InOutKindTest, EveryReceiptRollsBackWholeAndUndoesExactly) {
    runInvariants(PurchaseReceiptKind());
}

TEST_P(InOutKindTest, EveryDeliveryRollsBackWholeAndUndoesExactly) {
    runInvariants(SalesDeliveryKind());
}

// The kinds' settings as the windows and the engine read them.
// An approval that makes stock rows: the first rows of a store, and a
// colour-size row of a colour the store never held. Un-approval leaves them
// at 0 (a row at 0 is no stock), and so does a red reversal: both give back
// everything else exactly.
TEST_P(InOutKindTest, StockRowsAnApprovalMadeStayAtZeroAfterItIsUndone) {
    blnMinusStorage = true; // the kinds that take goods out take them from nothing here
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare trail;
    trail.ignoredTables = {"JBBill", "XTUserLog"};
    trail.emptyTextIsNull = true;
    for (const bool sales : {false, true})
        for (const int type : {1, 2})
            for (const bool newStore : {true, false}) {
                const InOutKind& kind = kindOf(sales);
                SCOPED_TRACE(QStringLiteral("%1 type %2 %3")
                                 .arg(kind.masterTable)
                                 .arg(type)
                                 .arg(newStore ? "into an empty store" : "in a new colour")
                                 .toStdString());
                SnapshotCompare audit = trail;
                audit.ignoredTables << kind.masterTable << kind.detailTable << kind.csTable;
                audit.ignoredColumns << "JBGoods.LastBuyDate"
                                     << "JBGoods.LastBuyPrice";
                DocumentEngine e(conn(), kind);
                fill(e, kind, type, 0, false, newStore ? QStringLiteral("W2") : QStringLiteral("W1"));
                if (!newStore) {
                    // G1's first colour-size row in a colour W1 holds none of.
                    e.colourSize().first();
                    e.colourSize().setValue("ColorNo", "N");
                    e.colourSize().post();
                }
                ASSERT_EQ(e.save(), QString());
                const QString number = e.strMTableIDValue;
                const TableSnapshot saved = TakeTableSnapshot(conn(), tables);
                const QString made =
                    newStore ? QStringLiteral("SELECT COUNT(*) FROM CKCurrStore WHERE StoreNo='W2'")
                             : QStringLiteral("SELECT COUNT(*) FROM CKCurrStoreCS WHERE "
                                              "StoreNo='W1' AND ColorNo='N'");
                const QString before = value(made);
                ASSERT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
                EXPECT_NE(value(made), before);
                ASSERT_EQ(e.unApprove(), QString());
                // The rows stay, at 0.
                EXPECT_NE(value(made), before);
                QStringList found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail);
                EXPECT_TRUE(found.isEmpty()) << joined(found);
                ASSERT_EQ(e.approve(), QString());
                ASSERT_EQ(e.redBill(), QString());
                found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), audit);
                EXPECT_TRUE(found.isEmpty()) << joined(found);
                EXPECT_NE(e.strMTableIDValue, number);
                removeDocuments(kind);
                conn().exec("DELETE FROM CKCurrStore WHERE StoreNo='W2'");
                conn().exec("DELETE FROM CKCurrStoreCS WHERE StoreNo='W2' OR ColorNo='N'");
            }
}

TEST_P(InOutKindTest, TheTwoKindsDifferOnlyInTheirData) {
    const InOutKind& r = PurchaseReceiptKind();
    const InOutKind& d = SalesDeliveryKind();
    EXPECT_EQ(r.moduleNo, "frmCKJHOrder");
    EXPECT_EQ(d.moduleNo, "frmCKXSOrder");
    EXPECT_EQ(r.billName, "CKJHCheck");
    EXPECT_EQ(d.billName, "CKXSCheck");
    EXPECT_EQ(r.footerFields, QStringList({"GoodsCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"}));
    EXPECT_EQ(d.footerFields, QStringList({"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}));
    EXPECT_EQ(d.redLineNegated,
              QStringList({"Quantity", "Amount", "TaxAmount", "SaleAmount", "CKAmount", "UnitQuantity"}));
    EXPECT_EQ(r.csKey, "a.OrderNo");
    EXPECT_TRUE(r.redCopiesColourSize && d.redCopiesColourSize);
    for (const InOutKind* k : {&r, &d})
        for (auto op : {DocumentKind::Operation::Approve, DocumentKind::Operation::UnApprove,
                        DocumentKind::Operation::Red})
            EXPECT_TRUE(k->supports(op));
}

// Each refusal with its text, in the information box, changing nothing.
TEST_P(InOutKindTest, RefusalsChangeNothingAndSayWhy) {
    enum class Act { Approve, UnApprove, Red };
    struct Case {
        const char* name;
        int type;
        std::function<void(const QString& number, const QString& source)> prepare; // after save
        bool approveFirst;
        std::function<void(const QString& number)> between; // after the approval
        Act act;
        const char* receiptText;
        const char* deliveryText;
    };
    for (bool sales : {false, true}) {
        const InOutKind& kind = kindOf(sales);
        const InOutSettings& s = kind.settings();
        const auto flagSource = [&](int type, const char* flags) {
            return [this, &kind, type, flags](const QString&, const QString& source) {
                conn().exec(QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo=?")
                                .arg(sourceTable(kind, type), QString::fromLatin1(flags)),
                            {source});
            };
        };
        // The source's approval made this document (settle type 1, linked).
        const auto generatedBy = [&](int type) {
            return [this, &kind, type](const QString& number) {
                conn().exec(QStringLiteral("UPDATE %1 SET SettleTypeFlag=1, %2=? WHERE OrderNo=?")
                                .arg(sourceTable(kind, type), kind.settings().linkField),
                            {number, sourceNo(sourceTable(kind, type))});
            };
        };
        // A payment (client receipt) of its own settling 10 of the document.
        const auto settled = [this, &s](const QString& number) {
            const QString partner = s.sales ? "ClientNo" : "SupplierNo";
            conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, %2, PayType, RePayType, CheckFlag, Amount) "
                                       "VALUES('CF9',?,1,'A1',1,10)")
                            .arg(s.moneyTable, partner),
                        {s.sales ? "C1" : "S1"});
            conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, PayOrderNo, NowCollated, "
                                       "Adjust, Amount) VALUES('CF9',1,?,10,0,10)")
                            .arg(s.moneyDetailTable),
                        {number});
        };
        const auto none = [](const QString&, const QString&) {};
        const auto nothing = [](const QString&) {};
        const std::vector<Case> cases = {
            {"finished source", 1, flagSource(1, "FinishFlag=1"), false, nothing, Act::Approve,
             "该单引用的进货订单已完成!，不能再入库！", "该单引用的销售订单已完成！不能再引用！"},
            {"stopped source", 1, flagSource(1, "StopFlag=1"), false, nothing, Act::Approve,
             "该单引用的进货订单已终止!，不能再入库！", "该单引用的销售订单已终止！不能再引用！"},
            {"stopped return", 2, flagSource(2, "StopFlag=1"), false, nothing, Act::Approve,
             "该单引用的进货订单已终止!，不能再入库！", "该单引用的销售订单已终止！不能再引用！"},
            {"second approval", 1, none, true, nothing, Act::Approve, "该单已审核，不能再次审核。",
             "该单已审核，不能再次审核。"},
            {"not approved", 1, none, false, nothing, Act::UnApprove, "该单未审核，不能反审核。",
             "该单未审核，不能反审核。"},
            {"settled", 1, none, true, settled, Act::UnApprove, "该单已发生付款单结款，不能反审核。",
             "该单已结款，不能反审核。"},
            {"made by an order", 1, none, true, generatedBy(1), Act::UnApprove,
             "该单为订单自动生成，不允许反审核，请反审核对应单据！",
             "该单为订单自动生成，不允许反审核，请反审核对应单据！"},
            {"made by a return", 2, none, true, generatedBy(2), Act::UnApprove,
             "该单为订单自动生成，不允许反审核，请反审核对应单据！",
             "该单为订单自动生成，不允许反审核，请反审核对应单据！"},
            {"second reversal", 1, none, true, nothing, Act::Red, "该单已冲红，不能再次冲红。",
             "该单已冲红，不能再次冲红。"},
        };
        const QStringList tables = SnapshotTableNames(conn());
        SnapshotCompare noLog;
        noLog.ignoredTables = {"XTUserLog"};
        for (const Case& k : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(kind.masterTable, k.name).toStdString());
            // An approved return claims what it returns of its order, which
            // has received nothing here: it waits unapproved while a receipt
            // (delivery) of the order is the case.
            conn().exec(QStringLiteral("UPDATE %1 SET CheckFlag=? WHERE OrderNo=?").arg(s.returnTable),
                        {k.type == 2 ? 1 : 0, sourceNo(s.returnTable)});
            const TableSnapshot clean = TakeTableSnapshot(conn(), tables);
            DocumentEngine e(conn(), kind);
            fill(e, kind, k.type, 0, true);
            ASSERT_EQ(e.save(), QString());
            const QString number = e.strMTableIDValue;
            k.prepare(number, sourceNo(sourceTable(kind, k.type)));
            if (k.approveFirst) {
                ASSERT_EQ(e.approve(), QString());
            }
            k.between(number);
            if (k.act == Act::Red && k.approveFirst) {
                ASSERT_EQ(e.redBill(), QString());
                e.openBill(number);
            }
            const TableSnapshot before = TakeTableSnapshot(conn(), tables);
            messages.clear();
            const QString text = k.act == Act::Approve     ? e.approve()
                                 : k.act == Act::UnApprove ? e.unApprove()
                                                           : e.redBill();
            const QString expected = QString::fromUtf8(sales ? k.deliveryText : k.receiptText);
            EXPECT_EQ(text, expected);
            EXPECT_TRUE(messages.contains(expected)) << messages.join('\n').toStdString();
            const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
            EXPECT_TRUE(found.isEmpty()) << joined(found);
            // Back to the account as it was, for the next case: the blockers
            // removed, the document un-approved (a reversed one is already
            // balanced by its red copy), the sources open again.
            for (const QString& t : {s.moneyDetailTable, s.moneyTable})
                conn().exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo='CF9'").arg(t));
            for (const QString& t : {s.orderTable, s.returnTable})
                conn().exec(QStringLiteral("UPDATE %1 SET SettleTypeFlag=0, %2=NULL").arg(t, s.linkField));
            e.openBill(number);
            if (e.master().asInt("CheckFlag") == 1 && e.master().asInt("HasRed") == 0) {
                ASSERT_EQ(e.unApprove(), QString());
            }
            for (const QString& t : {s.orderTable, s.returnTable})
                conn().exec(QStringLiteral("UPDATE %1 SET FinishFlag=0, StopFlag=0").arg(t));
            removeDocuments(kind);
            SnapshotCompare reset = noLog;
            reset.ignoredTables << "JBBill";
            reset.ignoredColumns << "JBGoods.LastBuyDate"
                                 << "JBGoods.LastBuyPrice";
            reset.emptyTextIsNull = true;
            const QStringList left = SnapshotDifferences(clean, TakeTableSnapshot(conn(), tables), reset);
            ASSERT_TRUE(left.isEmpty()) << joined(left);
        }
    }
}

// The checks of a save run in their order: each fixed in turn brings the
// next one's text and focus; the save shows the text in the error box and
// stores nothing.
TEST_P(InOutKindTest, ChecksRunInOrderWithTheirFocus) {
    for (bool sales : {false, true}) {
        const InOutKind& kind = kindOf(sales);
        const InOutSettings& s = kind.settings();
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine e(conn(), kind);
        e.newBill();
        DataSet& m = e.master();
        m.setValue("OrderNo", QVariant());
        m.setValue("OrderDate", QVariant());
        m.setValue("CollateType", 1);
        m.post();
        struct Step {
            QString text, focus;
            std::function<void()> fix;
        };
        const std::vector<Step> steps = {
            {"【单据编号】不能为空。", "dbOrderNo", [&] { m.setValue("OrderNo", "X1"); }},
            {"【单据日期】不能为空。", "dbOrderDate",
             [&] { m.setValue("OrderDate", QDateTime::currentDateTime()); }},
            {sales ? "【客户】不能为空。" : "【供应商】不能为空。", sales ? "suidbClient" : "suidbSupplier",
             [&] { m.setValue(s.partnerNo, sales ? "C1" : "S1"); }},
            {"【仓库】不能为空。", "suidbStoreName", [&] { m.setValue("StoreNo", "W1"); }},
            {"【单据明细】不能为空。", "",
             [&] {
                 e.appendLine();
                 e.lines().setValue("GoodsNo", "G2");
                 e.lines().setValue("Quantity", 1);
                 e.lines().post();
             }},
            {sales ? "请选择【结算账户】" : "结款时,请选择结算帐户！", "suidbRePayType",
             [&] { m.setValue("RePayType", "A1"); }},
            {"", "", [] {}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.text.toStdString());
            m.post();
            EXPECT_EQ(kind.validate(m, e.lines()), step.text);
            EXPECT_EQ(kind.validateFocus(m, e.lines()), step.focus);
            if (!step.text.isEmpty()) {
                messages.clear();
                EXPECT_EQ(e.save(), step.text);
                EXPECT_EQ(messages, QStringList({step.text}));
                EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable)), "0");
            }
            m.edit();
            step.fix();
        }
        // In English the words of the messages are translated too.
        intLanguage = 1;
        m.setValue("StoreNo", QVariant());
        m.post();
        EXPECT_EQ(kind.validate(m, e.lines()), EmptyFieldText("仓库"));
        EXPECT_NE(kind.validate(m, e.lines()), "【仓库】不能为空。");
        intLanguage = 0;
        e.cancel();
    }
}

// Settled at once settles the whole total: the save writes Amount into
// PatchAmount whatever was typed there, approval pays it out of the account
// and the red reversal gives exactly that back.
TEST_P(InOutKindTest, SettledAtOnceMeansTheWholeTotal) {
    for (bool sales : {false, true})
        for (int type : {1, 2}) {
            const InOutKind& kind = kindOf(sales);
            SCOPED_TRACE(QStringLiteral("%1 type %2").arg(kind.masterTable).arg(type).toStdString());
            DocumentEngine e(conn(), kind);
            fill(e, kind, type, 1, false);
            e.master().setValue("PatchAmount", 10);
            e.master().post();
            ASSERT_EQ(e.save(), QString());
            const QString number = e.strMTableIDValue;
            EXPECT_EQ(e.master().asDecimal("PatchAmount"), Decimal(60));
            EXPECT_EQ(
                value(QStringLiteral("SELECT PatchAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                      {number}),
                "60");
            const Decimal before = Decimal::fromString(account());
            ASSERT_EQ(e.approve(), QString());
            const bool pays = (type == 1) != sales;
            EXPECT_EQ(Decimal::fromString(account()), before + (pays ? Decimal(-60) : Decimal(60)));
            EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                            {number}),
                      type == 1 ? "60" : "-60");
            ASSERT_EQ(e.redBill(), QString());
            EXPECT_EQ(Decimal::fromString(account()), before);
            EXPECT_EQ(partnerBalance(kind), "100");
        }
}
