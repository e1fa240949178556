// Plans from sales orders on both engines: which lines P_AutoCreatePlan
// offers (products only, approved, unstopped, unfinished orders, open
// quantity, delivery day in range, unplanned, narrowed by number and code,
// matched literally) and what it proposes; the conversion of ticked lines
// into plans with consecutive numbers; a line planned meanwhile by another
// workstation named and given no second plan.

#include "backoffice/warehouse/ProductionPlanning.h"
#include "core/Globals.h"
#include "core/db/Decimal.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>

namespace {

// The orders and lines are laid out so that most of them break a single condition of the offer. A
// change to one row therefore shifts the expected lists of the tests below.
class ProductionPlanningTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag) VALUES('P','P100',?,1)",
               {QStringLiteral("礼盒")});
        // The percent sign in this code is deliberate: it gives the filter "%" one product to
        // match literally.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag) VALUES('Q','Q%1',?,1)",
               {QStringLiteral("套装")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag) VALUES('N','N1',?,0)",
               {QStringLiteral("袜子")});
        // SO1 meets every condition. SO2 is unapproved, SO3 stopped, SO4 finished, and SO5 is good
        // but due on 1 March 2027, so it appears only when the range reaches that day.
        const struct {
            const char* no;
            int check, stop, finish;
            QDate delivery;
        } orders[] = {{"SO1", 1, 0, 0, {2026, 12, 20}},
                      {"SO2", 0, 0, 0, {2026, 12, 20}},
                      {"SO3", 1, 1, 0, {2026, 12, 20}},
                      {"SO4", 1, 0, 1, {2026, 12, 20}},
                      {"SO5", 1, 0, 0, {2027, 3, 1}}};
        for (const auto& o : orders)
            c.exec("INSERT INTO XSOrder(OrderNo, OrderDate, DeliveryDate, CheckFlag, StopFlag, FinishFlag) "
                   "VALUES(?,?,?,?,?,?)",
                   {o.no, QDateTime(QDate(2026, 12, 1), {}), o.delivery, o.check, o.stop, o.finish});
        const struct {
            const char *order, *goods;
            int serial, qty, out, planned;
        } lines[] = {{"SO1", "P", 1, 80, 0, 0}, {"SO1", "Q", 2, 10, 4, 0}, {"SO1", "N", 3, 5, 0, 0},
                     {"SO1", "P", 4, 6, 6, 0},  {"SO1", "P", 5, 9, 0, 1},  {"SO2", "P", 1, 1, 0, 0},
                     {"SO3", "P", 1, 1, 0, 0},  {"SO4", "P", 1, 1, 0, 0},  {"SO5", "P", 1, 7, 0, 0}};
        for (const auto& l : lines)
            c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, OutStoreQty, PlanFlag) "
                   "VALUES(?,?,?,?,?,?)",
                   {l.order, l.serial, l.goods, l.qty, l.out, l.planned});
    }
    // Gives entries such as "SO1/2 6": order, line and proposed quantity. The rows' order is
    // compared as well.
    static QStringList offered(const DataSet& d) {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.valueAt(r, "OrderNo").toString() + "/" + d.valueAt(r, "SerialNo").toString() + " " +
                       Decimal::fromVariant(d.valueAt(r, "PQuantity")).toString();
        return out;
    }
};

TEST_P(ProductionPlanningTest, TheLinesOffered) {
    // "so5" finds SO5 whatever the case. Taken as a wildcard, "%" would bring all three lines
    // instead of the one for Q%1. The quote must reach the query as plain text and find nothing.
    const struct {
        const char* name;
        QDate begin, end;
        const char *order, *code;
        QStringList lines;
    } cases[] = {
        {"December", {2026, 12, 1}, {2026, 12, 31}, "", "", {"SO1/1 80", "SO1/2 6"}},
        {"to March", {2026, 12, 1}, {2027, 3, 31}, "", "", {"SO1/1 80", "SO1/2 6", "SO5/1 7"}},
        {"by number", {2026, 12, 1}, {2027, 3, 31}, "so5", "", {"SO5/1 7"}},
        {"a literal %", {2026, 12, 1}, {2027, 3, 31}, "", "%", {"SO1/2 6"}},
        {"a quote", {2026, 12, 1}, {2027, 3, 31}, "O'", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet d;
        P_AutoCreatePlan(conn(), c.begin, c.end, QString::fromUtf8(c.order), QString::fromUtf8(c.code), d);
        EXPECT_EQ(offered(d), c.lines);
    }
    DataSet d;
    // Null strings for number and code narrow nothing, just like the empty ones above.
    P_AutoCreatePlan(conn(), {2026, 12, 1}, {2026, 12, 31}, QString(), QString(), d);
    // The proposed finish date is the order's delivery day, and lines come unticked, so nothing is
    // converted unless the user picks it.
    EXPECT_EQ(d.valueAt(0, "FinishDate").toDateTime().date(), QDate(2026, 12, 20));
    EXPECT_FALSE(d.valueAt(0, "btSelect").toBool());
}

TEST_P(ProductionPlanningTest, TickedLinesBecomePlansAndAPlannedOneIsNamed) {
    DataSet d;
    P_AutoCreatePlan(conn(), {2026, 12, 1}, {2027, 3, 31}, QString(), QString(), d);
    // The loop below addresses the rows by position: SO1/1, SO1/2 and SO5/1.
    ASSERT_EQ(d.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        d.setCurrentRow(r);
        d.edit();
        d.setValue("btSelect", true);
        // Lowers the proposal from 80 to 50, to tell the planned quantity from the ordered one
        // later.
        if (r == 0) d.setValue("PQuantity", 50);
        d.post();
    }
    // Another workstation plans SO5/1 first.
    std::unique_ptr<Connection> other = openAccount();
    // Happens after the lines were read, so d still shows this line as ticked and unplanned. The
    // conversion has to notice the stored PlanFlag.
    other->exec("UPDATE XSOrderDetail SET PlanFlag=1 WHERE OrderNo='SO5' AND SerialNo=1");
    const PlanConversion done = ConvertOrderLinesToPlans(conn(), d, QStringLiteral("王五"));
    // The refused line doesn't stop the others: two plans are made and one failure is reported.
    ASSERT_EQ(done.plans.size(), 2);
    ASSERT_EQ(done.failed.size(), 1);
    EXPECT_TRUE(done.failed[0].startsWith("SO5/1")) << done.failed[0].toStdString();
    // Consecutive numbers.
    EXPECT_EQ(done.plans[0].right(4).toInt() + 1, done.plans[1].right(4).toInt());
    QSqlQuery q =
        conn().query("SELECT Quantity, SOQuantity, SaleORder, Memo, CheckFlag, GoodsNo FROM SCMPlan "
                     "WHERE OrderNo=?",
                     {done.plans[0]});
    ASSERT_TRUE(q.next());
    // The plan takes the user's 50 and keeps the ordered 80 beside it in SOQuantity.
    EXPECT_EQ(Decimal::fromVariant(q.value(0)), Decimal(50));
    EXPECT_EQ(Decimal::fromVariant(q.value(1)), Decimal(80));
    EXPECT_EQ(q.value(2).toString(), "SO1");
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("由销售订单转主生产计划单生成"));
    // Plans made this way start unapproved.
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMPlan").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1").toInt(), 4);
    // Converting again finds nothing left.
    P_AutoCreatePlan(conn(), {2026, 12, 1}, {2027, 3, 31}, QString(), QString(), d);
    // The range and the filters are those of the first call, so the empty result is due to the
    // flags alone.
    EXPECT_EQ(d.rowCount(), 0);
}

TESSALY_BOTH_ENGINES(ProductionPlanningTest);

} // namespace
