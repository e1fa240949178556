// The manufacturing order on both engines: driven offscreen through its
// window, the product's materials scale with the quantity (A×2, B×0.5 at 1,
// 5, 10, 0 and 4: the 0 zeroes them and the 4 scales from the 10); a plan of
// 100 of which 30 were taken proposes 70, approval books 100 on the plan and
// un-approval takes it back to 30 and withdraws the completion; then the
// kind's refusals: a received order, the completion's texts, a second
// workstation un-approving again, the dates' order.

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/ProductionOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the order both ways: through its window and as a bare document engine. The recorded
// messages include the "selector:" entries of the lookup runner, so an assertion that the list is
// empty also proves that no lookup had to ask for a choice.
class ProductionOrderTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // inserts below would run on an account that was never prepared.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Boxes are recorded and answered at once, so none can block the offscreen run. Questions
        // get 6, other types 7.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        // The window is constructed without a connection, unlike the engines that are handed
        // conn(), so the main connection has to be open before a window is created.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        SetDepartmentPickerForTest([] { return QStringLiteral("D1"); });
        // An empty choice comes back instead of a selection window; the entry in messages shows
        // which text the lookup could not settle by itself.
        SetLookupSelectorRunner([this](LookupKind, const QString& value, const Condition&) {
            messages << "selector:" + value;
            return LookupChoice{};
        });
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('D1','01',?)",
               {QStringLiteral("一车间")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CombineFlag) "
               "VALUES('P','P100',?,?,0,1)",
               {QStringLiteral("礼盒"), QStringLiteral("套")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES('A','A1',?,?,0,6)",
               {QStringLiteral("部件甲"), QStringLiteral("个")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES('B','B1',?,?,0,4)",
               {QStringLiteral("部件乙"), QStringLiteral("个")});
        // The recipe for one P. The 0.5 makes fractions appear in the lines: 5 P need 10 A and 2.5
        // B.
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','A',2)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','B',0.5)");
    }
    // The message handler and the lookup runner capture this fixture, so they are taken out before
    // it is destroyed. The data modules are closed before the main connection.
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetDepartmentPickerForTest({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        MainConnection().close();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Going through Decimal lets the tests compare with plain text such as "980" on either engine.
    // A null becomes "~", which can't be mistaken for a 0.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        return v.isNull() ? QStringLiteral("~") : Decimal::fromVariant(v).toString();
    }
    std::unique_ptr<TfrmSCManuOrder> open() {
        auto w = std::make_unique<TfrmSCManuOrder>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Selecting the old text first makes the typing replace it. Tab then leaves the field as a
    // user would, so the window's reaction to the finished entry is part of the test.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        TypeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Rows without a product are skipped, so blank entry rows don't count. The row order is kept
    // and compared too.
    static QStringList lines(TfrmSCManuOrder& w) {
        QStringList out;
        for (int r = 0; r < w.dtsDetail->rowCount(); ++r)
            if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                out << w.dtsDetail->valueAt(r, "GoodsNo").toString() + "×" +
                           Decimal::fromVariant(w.dtsDetail->valueAt(r, "Quantity")).toString();
        return out;
    }
    // An approved plan of P: 100 to make, 30 of them taken.
    QString approvedPlan() {
        // Written straight into the table with CheckFlag=1, so the plan counts as approved without
        // running the plan's own engine. 100 - 30 leaves 70 open.
        conn().exec("INSERT INTO SCMPlan(OrderNo, OrderDate, GoodsNo, Quantity, ManuQuantity, FinishDate, "
                    "CheckFlag) VALUES('MP0001', ?, 'P', 100, 30, ?, 1)",
                    {QDateTime(QDate(2026, 12, 1), {}), QDateTime(QDate(2026, 12, 20), {})});
        return QStringLiteral("MP0001");
    }
    QStringList messages;
};

// No quantity is typed before the first comparison: choosing the product alone gives the lines for
// 1 P.
TEST_P(ProductionOrderTest, MaterialsScaleWithTheQuantity) {
    auto w = open();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->suidbGoodsName->setText(QStringLiteral("礼盒"));
    w->suitbGoodsName->click();
    EXPECT_EQ(lines(*w), QStringList({"A×2", "B×0.5"}));
    // The steps share one window, so their order matters. After 0 both lines read 0, and no factor
    // on them could give 8 and 2; from the 10 it works: 20 × 4 / 10 = 8 and 5 × 4 / 10 = 2.
    const struct {
        const char* qty;
        QStringList lines;
    } steps[] = {
        {"5", {"A×10", "B×2.5"}}, {"10", {"A×20", "B×5"}}, {"0", {"A×0", "B×0"}}, {"4", {"A×8", "B×2"}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.qty);
        messages.clear();
        type(w->suidbQuantity, QString::fromLatin1(s.qty));
        EXPECT_EQ(lines(*w), s.lines);
        // Compares two booleans, so the notice must appear at 0 and must be absent at 5, 10 and 4.
        // Clearing the messages in each step keeps the 0's notice out of the step for 4.
        EXPECT_EQ(messages.contains(QStringLiteral("成品数量不能为0！")), QByteArray(s.qty) == "0");
    }
}

// One order goes through its whole life in one window: plan taken, saved, approved, completed,
// un-approved. Each step needs the state the one before it left.
TEST_P(ProductionOrderTest, APlanIsTakenBookedAndGivenBack) {
    const QString plan = approvedPlan();
    auto w = open();
    QString where;
    // Takes the place of showing the picker: it keeps the condition the window set and answers
    // with the plan's number, as if the user had chosen it.
    w->runPicker = [&](TfrmRootSelectOrder& picker) {
        where = picker.strWhere.text();
        return plan;
    };
    // Not in entry: only the notice.
    w->btBBClick();
    // value(0) gives an empty string when nothing was recorded, so a missing notice fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(messages.value(0), QStringLiteral("单据不在编辑状态，不能选主生产计划单!"));
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->btBB->click();
    EXPECT_TRUE(where.contains(QStringLiteral("CheckFlag=1"))) << where.toStdString();
    EXPECT_EQ(w->dtsMain->text("MPlanOrderNo"), plan);
    // The open rest of the plan, 100 - 30 = 70, becomes the order's quantity, and the lines follow
    // it: 70 × 2 = 140 and 70 × 0.5 = 35.
    EXPECT_EQ(w->dtsMain->asDecimal("Quantity"), Decimal(70));
    EXPECT_EQ(lines(*w), QStringList({"A×140", "B×35"}));
    // Only the first character of the department's name is typed, and it must still resolve to D1.
    type(w->suidbDepartment, QStringLiteral("一"));
    EXPECT_EQ(w->dtsMain->text("DepartmentNo"), "D1");
    w->dtsMain->edit();
    w->dtsMain->setValue("BeginDate", QDateTime(QDate(2026, 12, 2), {}));
    w->dtsMain->post();
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // Fatal, because the steps below need the number of a stored order.
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString number = w->dtsMain->text("OrderNo");
    EXPECT_TRUE(number.startsWith("SC")) << number.toStdString();
    // The materials' cost: 140 × 6 + 35 × 4.
    EXPECT_EQ(value("SELECT CKAmount FROM SCManuOrder WHERE OrderNo=?", {number}), "980");
    // Approval adds the order's 70 to the 30 already taken.
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(value("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?", {plan}), "100");
    w->btAA->click();
    EXPECT_EQ(value("SELECT InAllFlag FROM SCManuOrder WHERE OrderNo=?", {number}), "1");
    messages.clear();
    // The second click meets an order that is already complete and must be refused with its own
    // text.
    w->btAA->click();
    EXPECT_EQ(messages.value(0), QStringLiteral("该单已完工，不需再完工！"));
    // Un-approving a completed order is allowed here: it takes the 70 back from the plan and
    // resets InAllFlag along with CheckFlag.
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(value("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?", {plan}), "30");
    EXPECT_EQ(value("SELECT InAllFlag FROM SCManuOrder WHERE OrderNo=?", {number}), "0");
    EXPECT_EQ(value("SELECT CheckFlag FROM SCManuOrder WHERE OrderNo=?", {number}), "0");
    messages.clear();
    w->btAA->click();
    EXPECT_EQ(messages.value(0), QStringLiteral("该单未审核，不能完工！"));
}

// Works on engines without a window, where save, approve and unApprove return the refusal's text
// and an empty string means success.
TEST_P(ProductionOrderTest, RefusalsOfTheKind) {
    const QString plan = approvedPlan();
    using V = QVector<QPair<QString, QVariant>>;
    // The fields in more are set after the defaults and so override them. The order is only posted
    // to the data set; the caller decides when to save it.
    const auto newOrder = [&](DocumentEngine& e, const V& more) {
        e.newBill();
        for (const auto& [f, v] : V{{"DepartmentNo", "D1"},
                                    {"GoodsNo", "P"},
                                    {"Quantity", 10},
                                    {"MPlanOrderNo", plan},
                                    {"BeginDate", QDateTime(QDate(2026, 12, 2), {})},
                                    {"EndDate", QDateTime(QDate(2026, 12, 9), {})}})
            e.master().setValue(f, v);
        for (const auto& [f, v] : more)
            e.master().setValue(f, v);
        e.master().post();
    };
    {
        DocumentEngine e(conn(), SCManuOrderKind());
        // Begins on the 10th against the default end on the 9th, one day too late.
        newOrder(e, {{"BeginDate", QDateTime(QDate(2026, 12, 10), {})}});
        EXPECT_EQ(e.save(), QStringLiteral("开工日期不能大于完工日期！"));
        e.cancel();
    }
    DocumentEngine a(conn(), SCManuOrderKind());
    newOrder(a, {});
    ASSERT_EQ(a.save(), QString());
    const QString number = a.strMTableIDValue;
    ASSERT_EQ(a.approve(), QString());
    // 30 + 10 = 40.
    EXPECT_EQ(value("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?", {plan}), "40");
    // Finished goods received: un-approval refused, nothing changed.
    conn().exec("UPDATE SCManuOrder SET InStoreQty=3 WHERE OrderNo=?", {number});
    EXPECT_EQ(a.unApprove(), QStringLiteral("该单入库，不能反审核！"));
    EXPECT_EQ(value("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?", {plan}), "40");
    // Puts the receipt back to 0, or it would also block the un-approvals below.
    conn().exec("UPDATE SCManuOrder SET InStoreQty=0 WHERE OrderNo=?", {number});
    // Two workstations un-approving: the plan loses the quantity once.
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, SCManuOrderKind());
    // Both engines open the order while it is approved, so the copy in a is out of date once b has
    // acted. The refusal must then come from the stored state; taking the 10 off twice would leave
    // 20 on the plan instead of 30.
    b.openBill(number);
    a.openBill(number);
    EXPECT_EQ(b.unApprove(), QString());
    EXPECT_EQ(a.unApprove(), TranslateText(QStringLiteral("该单未审核，不能反审核。")));
    EXPECT_EQ(value("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?", {plan}), "30");
    // Completion of an unapproved order, and of a missing one.
    try {
        // An unapproved order is refused by an exception, so returning normally is the failure. An
        // unknown number gives false and no exception.
        CompleteManuOrder(conn(), number);
        ADD_FAILURE() << "completed an unapproved order";
    } catch (const DocumentRefused& r) {
        EXPECT_EQ(r.text(), QStringLiteral("该单未审核，不能完工！"));
    }
    EXPECT_FALSE(CompleteManuOrder(conn(), QStringLiteral("SC-none")));
}

TESSALY_BOTH_ENGINES(ProductionOrderTest);

} // namespace
