// The master production plan as the document engine runs it, on both
// engines: its checks in their order, a quantity of 0 accepted; un-approval
// refused while manufacturing orders took any of it (also a negative
// quantity); a counter number under manual numbering; no red reversal; an
// approved plan neither edited nor deleted; two workstations un-approving
// one plan; the plan picker locked on "已审核" by its opener's condition.

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/db/Condition.h"
#include "tests/warehouse/StockBillFixture.h"

#include <QComboBox>
#include <memory>

namespace {

// Runs the plan's kind on engines without a window, over the stock fixture's goods and helpers.
class ProductionPlanTest : public StockBillTest {
  protected:
    using V = QVector<QPair<QString, QVariant>>;
    // A saved plan of product P (100 to make by the end of the year).
    QString savedPlan(DocumentEngine& e) {
        newWith(e,
                V{{"GoodsNo", "P"}, {"Quantity", 100}, {"FinishDate", QDateTime(QDate(2026, 12, 31), {})}});
        // A non-fatal check, since the fatal ones can only be used in functions that return
        // nothing. A failed save therefore still returns to the caller.
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
};

TEST_P(ProductionPlanTest, ChecksInTheirOrderAndAZeroQuantityPasses) {
    // Each case spoils one field of an otherwise complete plan, so the text names the check that
    // stopped it. The trailing blank in some texts is part of the message and is compared too.
    const struct {
        const char* name;
        V fields;
        QString text;
    } cases[] = {
        {"no date", {{"OrderDate", QVariant()}}, EmptyFieldText(QStringLiteral("单据日期"))},
        {"no product", {{"GoodsNo", QVariant()}}, QStringLiteral("商品不能为空！ ")},
        {"no finish date", {{"FinishDate", QVariant()}}, QStringLiteral("计划完工日期不能为空！ ")},
        {"no quantity", {{"Quantity", QVariant()}}, QStringLiteral("计划数量不能为空！ ")},
        {"quantity 0", {{"Quantity", 0}}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEngine e(conn(), SCMPlanKind());
        newWith(e, V{{"GoodsNo", "P"}, {"Quantity", 5}, {"FinishDate", QDateTime(QDate(2026, 12, 31), {})}});
        // Reopens the complete plan for the one change of this case. A null QVariant empties the
        // field, while 0 is a value.
        e.master().edit();
        for (const auto& [f, v] : c.fields)
            e.master().setValue(f, v);
        e.master().post();
        // Drops what filling the plan may have shown, so that the first message is the one from
        // the save.
        messages.clear();
        EXPECT_EQ(e.save(), c.text);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(messages.value(0), c.text);
            e.cancel();
        }
    }
    // The four refused plans left no row; the one stored has quantity 0, not null.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCMPlan"), "1");
    EXPECT_EQ(value("SELECT Quantity FROM SCMPlan"), "0");
}

TEST_P(ProductionPlanTest, UnApprovalIsRefusedWhileManufacturingOrdersTookAny) {
    // The -5 shows that any quantity other than 0 blocks un-approval, not just a positive one.
    const struct {
        int manufactured;
        bool refused;
    } cases[] = {{30, true}, {-5, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manufactured);
        DocumentEngine e(conn(), SCMPlanKind());
        const QString number = savedPlan(e);
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(value("SELECT CheckFlag FROM SCMPlan WHERE OrderNo=?", {number}), "1");
        // Changed behind the engine's back after approval, so un-approval has to go by the stored
        // quantity. No manufacturing order is needed for it.
        conn().exec("UPDATE SCMPlan SET ManuQuantity=? WHERE OrderNo=?", {c.manufactured, number});
        EXPECT_EQ(e.unApprove(), c.refused ? QStringLiteral("该单已加工，不能反审核！") : QString());
        EXPECT_EQ(value("SELECT CheckFlag FROM SCMPlan WHERE OrderNo=?", {number}), c.refused ? "1" : "0");
        // A refused un-approval keeps the approver's name and a successful one clears it. COALESCE
        // lets a cleared name be null or empty.
        EXPECT_EQ(value("SELECT COALESCE(CheckMan,'')  FROM SCMPlan WHERE OrderNo=?", {number}),
                  c.refused ? QStringLiteral("李四") : QString());
    }
}

TEST_P(ProductionPlanTest, ManualNumberingStillNumbersPlansByTheCounter) {
    // Switches to manual numbering before the plan is made. The typed TYPED1 must still give way
    // to a counter number beginning with MP.
    intBillNoType = 2;
    DocumentEngine e(conn(), SCMPlanKind());
    newWith(e, V{{"OrderNo", "TYPED1"},
                 {"GoodsNo", "P"},
                 {"Quantity", 3},
                 {"FinishDate", QDateTime(QDate(2026, 12, 31), {})}});
    ASSERT_EQ(e.save(), QString());
    EXPECT_TRUE(e.strMTableIDValue.startsWith(QStringLiteral("MP"))) << e.strMTableIDValue.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCMPlan WHERE OrderNo='TYPED1'"), "0");
}

TEST_P(ProductionPlanTest, ApprovedPlansAreNeitherReversedEditedNorDeleted) {
    DocumentEngine e(conn(), SCMPlanKind());
    const QString number = savedPlan(e);
    EXPECT_FALSE(SCMPlanKind().supports(DocumentKind::Operation::Red));
    // A second window holds the plan open for editing while the first approves it.
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, SCMPlanKind());
    // Opened and changed before the approval, so b holds a valid edit of an unapproved plan. Only
    // its save, after the approval, can meet the new state.
    b.openBill(number);
    b.editBill();
    b.master().setValue("Quantity", 7);
    b.master().post();
    ASSERT_EQ(e.approve(), QString());
    // Any refusal text will do here. The two queries below prove the effect: the quantity stays
    // 100, not 7, and the approval stands.
    EXPECT_NE(b.save(), QString());
    EXPECT_EQ(value("SELECT Quantity FROM SCMPlan WHERE OrderNo=?", {number}), "100");
    EXPECT_EQ(value("SELECT CheckFlag FROM SCMPlan WHERE OrderNo=?", {number}), "1");
    // An empty return means only that nothing was refused. The unchanged count of 1 shows that no
    // reversing plan was written.
    EXPECT_EQ(e.redBill(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCMPlan"), "1");
}

TEST_P(ProductionPlanTest, TwoWorkstationsUnApprovingOnePlan) {
    DocumentEngine a(conn(), SCMPlanKind());
    const QString number = savedPlan(a);
    ASSERT_EQ(a.approve(), QString());
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, SCMPlanKind());
    // Both engines load the approved plan before either acts, so a still believes it approved when
    // b has already taken the approval back.
    b.openBill(number);
    a.openBill(number);
    EXPECT_EQ(b.unApprove(), QString());
    EXPECT_EQ(a.unApprove(), TranslateText(QStringLiteral("该单未审核，不能反审核。")));
}

TEST_P(ProductionPlanTest, ThePickerLocksOnApprovedForAnOpenersApprovedCondition) {
    // The picker is created without being handed a connection, so the main one is opened for this
    // test and closed at its end.
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    // The exact condition, the same one in lower case inside a longer condition, and none at all,
    // which must leave the status free to choose.
    for (const char* where : {"CheckFlag=1", "a.Quantity>0 AND checkflag=1", ""}) {
        SCOPED_TRACE(where);
        std::unique_ptr<TfrmRootSelectOrder> p(
            CreateWarehousePicker(QStringLiteral("TfrmSelectSCMPlan"), nullptr));
        ASSERT_TRUE(p);
        // Set before IniForm, as an opener would, because the initial state of the status box
        // depends on this condition.
        p->strWhere = Condition(QString::fromLatin1(where));
        p->IniForm();
        // Derives the expectation from the condition itself, ignoring case: true for the first
        // two, false for the empty one.
        const bool locked =
            QString::fromLatin1(where).contains(QLatin1String("heckflag"), Qt::CaseInsensitive);
        EXPECT_EQ(p->suicmbStatus->isEnabled(), !locked);
        EXPECT_EQ(p->suicmbStatus->currentIndex(), locked ? 1 : 0);
    }
    MainConnection().close();
}

TESSALY_BOTH_ENGINES(ProductionPlanTest);

} // namespace
