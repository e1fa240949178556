// The requirement integration: the balance rule on the Part's examples
// (two shortfalls; the safety stock; a balance of exactly zero), the query's
// periods from Wednesday 15 May 2024 by day, week and month; then on both
// engines a run and its confirmation, a confirmation failed halfway, two
// connections integrating one goods at once (the later confirmation of a
// line planned meanwhile refused, also in a race), the period sums, and an
// MRP run failed halfway.

#include "backoffice/warehouse/MrpBalance.h"
#include "backoffice/warehouse/ProductionMrp.h"
#include "backoffice/warehouse/ProductionPlanning.h"
#include "core/Language.h"
#include "core/Globals.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <latch>
#include <thread>
#include <tuple>

namespace {

// Renders a row as "day name flag quantity", for example "03-09 建议生产 0 5", where flag 0 comes in
// and 1 goes out. Comparing the lists also fixes the order of the rows.
QStringList texts(const QVector<MrpBalanceRow>& rows) {
    QStringList out;
    for (const MrpBalanceRow& r : rows)
        out << r.workDate.toString("MM-dd") + " " + r.orderName + " " + QString::number(r.inOutFlag) + " " +
                   r.quantity.toString();
    return out;
}

TEST(MrpBalance, EachShortfallIsOneSuggestionTheDayBefore) {
    const QDateTime d(QDate(2026, 3, 10), QTime(0, 0));
    const QDateTime run(QDate(2026, 3, 1), QTime(9, 30));
    const QVector<MrpEvent> events = {{d, "销售订单", "SO1", 1, Decimal(15)},
                                      {d.addDays(2), "主生产计划", "MP1", 0, Decimal(3)},
                                      {d.addDays(5), "销售订单", "SO2", 1, Decimal(10)}};
    // The opening 10 is dated with the run's day. Taking 15 on the 10th leaves -5, so 5 is
    // suggested for the 9th and the balance returns to 0. The plan lifts it to 3, and taking 10 on
    // the 15th leaves -7, hence 7 for the 14th. A suggestion stands before the demand that caused
    // it.
    EXPECT_EQ(texts(MrpBalanceRows(Decimal(10), Decimal(), events, run)),
              (QStringList{"03-01 期初库存 0 10", "03-09 建议生产 0 5", "03-10 销售订单 1 15",
                           "03-12 主生产计划 0 3", "03-14 建议生产 0 7", "03-15 销售订单 1 10"}));
    // Safety stock 4, stock 10, demand 7: a suggestion of 1.
    EXPECT_EQ(texts(MrpBalanceRows(Decimal(10), Decimal(4), {{d, "销售订单", "SO1", 1, Decimal(7)}}, run)),
              (QStringList{"03-01 期初库存 0 10", "03-09 建议生产 0 1", "03-10 销售订单 1 7"}));
    // Exactly zero needs none.
    EXPECT_EQ(texts(MrpBalanceRows(Decimal(10), Decimal(), {{d, "销售订单", "SO1", 1, Decimal(10)}}, run)),
              (QStringList{"03-01 期初库存 0 10", "03-10 销售订单 1 10"}));
}

TEST(MrpBalance, ThePeriodsOfWednesday15May2024) {
    const QDateTime q(QDate(2024, 5, 15), QTime(10, 20));
    const auto span = [](const MrpPeriod& p) {
        return p.begin.toString("MM-dd") + ".." + p.end.toString("MM-dd") + "=" + p.label;
    };
    // Period 0 holds what is overdue and ends the day before the run, period 1 is the run's day
    // alone, period 2 runs from Thursday to that week's Sunday, and whole weeks from Monday
    // follow. From period 1 on, the label is the period's last day.
    const QVector<MrpPeriod> week = MrpQueryPeriods(q, MrpCalendar::Week);
    ASSERT_GE(week.size(), 5);
    EXPECT_EQ(week[0].label, QStringLiteral("已经超期"));
    EXPECT_EQ(week[0].end, q.addDays(-1));
    EXPECT_EQ(span(week[1]), "05-15..05-15=2024-05-15");
    EXPECT_EQ(span(week[2]), "05-16..05-19=2024-05-19");
    EXPECT_EQ(span(week[3]), "05-20..05-26=2024-05-26");
    EXPECT_EQ(span(week.last()), "07-29..08-04=2024-08-04");
    EXPECT_EQ(week[2].begin.time(), QTime(10, 20)); // the run's time of day is kept
    // Months are cut after the 1st, not at the month's end: after the overdue period and the run's
    // day come the spans ending on 1 June, 1 July and 1 August, which makes five.
    const QVector<MrpPeriod> month = MrpQueryPeriods(q, MrpCalendar::Month);
    ASSERT_EQ(month.size(), 5);
    EXPECT_EQ(span(month[2]), "05-16..06-01=2024-06-01");
    EXPECT_EQ(span(month[3]), "06-02..07-01=2024-07-01");
    EXPECT_EQ(span(month[4]), "07-02..08-01=2024-08-01");
    // The end is midnight at the start of its day, although a begin carries the run's time.
    // Comparing full timestamps against it would lose nearly the whole last day.
    EXPECT_EQ(month[3].end.time(), QTime(0, 0));
    const QVector<MrpPeriod> day = MrpQueryPeriods(q, MrpCalendar::Day);
    EXPECT_EQ(day.last().label, "2024-07-31");
    EXPECT_EQ(day[2].label, "2024-05-16");
}

// Seeds one goods, P, whose figures the tests trace by hand: 10 usable in stock, 15 wanted on 10
// March, 3 due on the 12th and 10 wanted on the 15th. The plan MP9 is there from the start, so
// counts of SCMPlan include it unless they leave it out by name.
class MrpTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, MrpFlag) VALUES('W1','01','a',1)");
        // W2 is not flagged for MRP. Its 50 would cover both orders, so a run that counted it
        // would suggest nothing.
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, MrpFlag) VALUES('W2','02','b',0)");
        // The minimum of 4 only matters to a run given true after the order lines; with false the
        // shortfall is measured against zero.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag, MinStorage) "
               "VALUES('P','P1','p',1,4)");
        c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('W1','P',10)");
        c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('W2','P',50)");
        for (const auto& [no, day] : {std::pair<const char*, int>{"SO1", 10}, {"SO2", 15}})
            c.exec("INSERT INTO XSOrder(OrderNo, OrderDate, DeliveryDate, CheckFlag) VALUES(?,?,?,1)",
                   {no, QDateTime(QDate(2026, 3, 1), {}), QDate(2026, 3, day)});
        c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO1',1,'P',15)");
        c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO2',1,'P',10)");
        // 5 planned less 2 already made leaves a supply of 3.
        c.exec("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate) "
               "VALUES('MP9','P',5,2,?)",
               {QDateTime(QDate(2026, 3, 12), {})});
    }
    // The order lines as the wizard lists them, the ones named ticked.
    void lines(DataSet& d, const QStringList& ticked) {
        d.close();
        d.createFields(
            {productionField("btSelect", FieldType::Boolean), productionField("OrderNo", FieldType::Text),
             productionField("SerialNo", FieldType::Integer), productionField("GoodsNo", FieldType::Text)});
        QStringList listed{"SO1", "SO2"};
        for (const QString& o : ticked)
            if (!listed.contains(o)) listed << o;
        for (const QString& o : listed) {
            d.append();
            d.setValue("btSelect", ticked.contains(o));
            d.setValue("OrderNo", o);
            d.setValue("SerialNo", 1);
            d.setValue("GoodsNo", "P");
            d.post();
        }
    }
    QStringList suggestionsOf(DataSet& s) {
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r)
            out << s.valueAt(r, "WorkDate").toDateTime().toString("MM-dd") + " " +
                       Decimal::fromVariant(s.valueAt(r, "Quantity")).toString();
        return out;
    }
};

TEST_P(MrpTest, ARunAndItsConfirmation) {
    DataSet orders, suggestions;
    lines(orders, {"SO1", "SO2"});
    // Stock 10 (MRP stores only); SO1 15 on the 10th; plan 3 on the 12th; SO2 10 on the 15th.
    RunMrpIntegration(conn(), orders, false, suggestions);
    EXPECT_EQ(suggestionsOf(suggestions), (QStringList{"03-09 5", "03-14 7"}));
    // A run alone stores nothing among the confirmed rows; its result stays pending until the
    // confirmation.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrpPlanBala").toInt(), 0);
    // Pending sums, by day.
    const MrpPeriodQty p = P_GetTSStoreQty(conn(), "P", QDateTime(QDate(2026, 3, 9), QTime(12, 0)),
                                           QDateTime(QDate(2026, 3, 12), QTime(8, 0)), 0);
    // The span begins at 12:00 on the 9th, yet the 5 suggested for the 9th is counted, because
    // whole days decide and not the time.
    EXPECT_EQ(p.orderNeedQty, Decimal(15));
    EXPECT_EQ(p.planReciveQty, Decimal(3));
    EXPECT_EQ(p.scQty, Decimal(5));
    // SO2 left out: only the first shortfall.
    lines(orders, {"SO1"});
    RunMrpIntegration(conn(), orders, true, suggestions);
    // 10 less 15 leaves -5, and 4 must remain as safety stock, so 5 + 4 = 9 is suggested.
    EXPECT_EQ(suggestionsOf(suggestions), (QStringList{"03-09 9"}));
    lines(orders, {"SO1", "SO2"});
    // The run before replaced the pending rows with those for SO1 alone, so the full run is
    // repeated: a confirmation takes what the last run on its connection left.
    RunMrpIntegration(conn(), orders, false, suggestions);
    const QStringList plans = ConfirmMrpIntegration(conn(), orders, "王五");
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT Quantity FROM SCMPlan WHERE OrderNo=?", {plans[1]})),
              Decimal(7));
    EXPECT_EQ(conn().scalar("SELECT Memo FROM SCMPlan WHERE OrderNo=?", {plans[0]}).toString(),
              QStringLiteral("由销售订单需求整合生成"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrpPlanBala WHERE IsZhenghe=1").toInt(), 6);
    // With 1 as the last argument the confirmed rows are summed instead of the pending ones: 5 + 7
    // = 12.
    EXPECT_EQ(
        P_GetTSStoreQty(conn(), "P", QDateTime(QDate(2026, 3, 1), {}), QDateTime(QDate(2026, 3, 31), {}), 1)
            .scQty,
        Decimal(12));
    // A second confirmed integration (of a new order's line) replaces the goods' rows.
    conn().exec("INSERT INTO XSOrder(OrderNo, OrderDate, DeliveryDate, CheckFlag) VALUES('SO3',?,?,1)",
                {QDateTime(QDate(2026, 3, 1), {}), QDate(2026, 3, 20)});
    conn().exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO3',1,'P',4)");
    lines(orders, {"SO3"});
    RunMrpIntegration(conn(), orders, false, suggestions);
    ConfirmMrpIntegration(conn(), orders, "王五");
    // Had the second confirmation added its rows beside the first one's, there would be two
    // opening rows.
    EXPECT_EQ(conn()
                  .scalar("SELECT COUNT(*) FROM SCMrpPlanBala WHERE IsZhenghe=1 AND OrderName='期初库存'")
                  .toInt(),
              1);
}

// One run over several goods balances each on its own stock and events:
// a sales-order demand, a manufacturing order's supply, and a goods whose
// only line is delivered (its opening row alone).
TEST_P(MrpTest, ARunOverSeveralGoodsBalancesEachOnItsOwn) {
    Connection& c = conn();
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag) VALUES('Q','Q1','q',1)");
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CombineFlag) VALUES('R','R1','r',1)");
    // Q has 3 usable; the 40 in W2 do not count. Taking 8 leaves -5, so 5 is suggested for the
    // 9th; SC1 brings 4, and taking 6 leaves -2, so 2 is suggested for the 14th.
    c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('W1','Q',3)");
    c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('W2','Q',40)");
    c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO1',2,'Q',8)");
    c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO2',2,'Q',6)");
    // All 5 are delivered, so R has no open demand. It has no stock row either, and still gets its
    // opening row.
    c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, OutStoreQty) "
           "VALUES('SO2',3,'R',5,5)");
    c.exec("INSERT INTO SCManuOrder(OrderNo, GoodsNo, Quantity, EndDate, CheckFlag) VALUES('SC1','Q',4,?,1)",
           {QDateTime(QDate(2026, 3, 12), {})});
    DataSet orders, suggestions;
    orders.createFields(
        {productionField("btSelect", FieldType::Boolean), productionField("OrderNo", FieldType::Text),
         productionField("SerialNo", FieldType::Integer), productionField("GoodsNo", FieldType::Text)});
    for (const auto& [order, serial, goods] : {std::tuple<const char*, int, const char*>{"SO1", 1, "P"},
                                               {"SO1", 2, "Q"},
                                               {"SO2", 1, "P"},
                                               {"SO2", 2, "Q"},
                                               {"SO2", 3, "R"}}) {
        orders.append();
        orders.setValue("btSelect", true);
        orders.setValue("OrderNo", order);
        orders.setValue("SerialNo", serial);
        orders.setValue("GoodsNo", goods);
        orders.post();
    }
    RunMrpIntegration(c, orders, false, suggestions);
    QStringList made;
    for (int r = 0; r < suggestions.rowCount(); ++r)
        made << suggestions.valueAt(r, "GoodsNo").toString() + " " +
                    suggestions.valueAt(r, "WorkDate").toDateTime().toString("MM-dd") + " " +
                    Decimal::fromVariant(suggestions.valueAt(r, "Quantity")).toString();
    // P: stock 10, SO1 15, plan 3, SO2 10. Q: stock 3, SO1 8, order 4, SO2 6.
    EXPECT_EQ(made, (QStringList{"P 03-09 5", "P 03-14 7", "Q 03-09 5", "Q 03-14 2"}));
    QStringList rows;
    // Read over the run's own connection, because pending rows belong to the connection that made
    // them. GROUP BY promises no order, hence the sort below.
    QSqlQuery q = c.query("SELECT GoodsNo, OrderName, COUNT(*) FROM TmpMrpPlanBala "
                          "GROUP BY GoodsNo, OrderName");
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"P 主生产计划 1", "P 建议生产 2", "P 期初库存 1", "P 销售订单 2",
                                 "Q 加工单 1", "Q 建议生产 2", "Q 期初库存 1", "Q 销售订单 2", "R 期初库存 1"}));
    // The one goods' events as the run read them.
    QStringList events;
    // The opening stock is not among the events; demand from sales orders and supply from SC1 come
    // in one list by date.
    for (const MrpEvent& e : P_MrpCalSCPlan(c, "Q"))
        events << e.workDate.toString("MM-dd") + " " + e.orderNo + " " + e.quantity.toString();
    EXPECT_EQ(events, (QStringList{"03-10 SO1 8", "03-12 SC1 4", "03-15 SO2 6"}));
}

TEST_P(MrpTest, AFailedConfirmationLeavesNothing) {
    DataSet orders, suggestions;
    lines(orders, {"SO1", "SO2"});
    // One run serves all the attempts below, so a failed confirmation must also leave the pending
    // rows in place for the next attempt.
    RunMrpIntegration(conn(), orders, false, suggestions);
    const QStringList tables = SnapshotTableNames(conn());
    int failures = 0;
    // The action tells its outcome by its return value: an empty text means the confirmation went
    // through, any other is the message of the failure. Exceptions are turned into text here and
    // do not reach the harness.
    const QStringList found = CheckEveryStatementRollsBack(
        conn(), "confirm", tables,
        [&]() -> QString {
            try {
                ConfirmMrpIntegration(conn(), orders, "王五");
                return QString();
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        },
        &failures);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    // Guards against passing without having tested anything: several failures must really have
    // occurred.
    EXPECT_GT(failures, 3);
    // MP9 and the two suggested plans: one attempt went through, and the failed ones left no plan
    // behind.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMPlan").toInt(), 3);
}

TEST_P(MrpTest, TwoConnectionsIntegratingOneGoods) {
    std::unique_ptr<Connection> other = openAccount();
    DataSet a, b, sa, sb;
    lines(a, {"SO1", "SO2"});
    lines(b, {"SO1"});
    // Both runs come before either confirmation, so the second planner's result rests on SO1 being
    // still unplanned.
    RunMrpIntegration(conn(), a, false, sa);
    RunMrpIntegration(*other, b, false, sb);
    // Each connection keeps its own pending rows.
    EXPECT_EQ(suggestionsOf(sa), (QStringList{"03-09 5", "03-14 7"}));
    EXPECT_EQ(suggestionsOf(sb), (QStringList{"03-09 5"}));
    EXPECT_EQ(ConfirmMrpIntegration(conn(), a, "甲").size(), 2);
    // SO1 was planned by the first confirmation: the second would plan its
    // demand twice, and is refused whole.
    try {
        ConfirmMrpIntegration(*other, b, "乙");
        ADD_FAILURE() << "a line planned meanwhile was confirmed again";
    } catch (const DbError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), TranslateText(QStringLiteral("该行已转主生产计划单。")));
    }
    // The first confirmation's rows stay the goods' integration: opening,
    // two suggestions, SO1, SO2 and the plan MP9; its two plans beside MP9.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrpPlanBala WHERE IsZhenghe=1").toInt(), 6);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMPlan").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1").toInt(), 2);
}

// A line converted by "转主生产计划" after the run stops the confirmation.
TEST_P(MrpTest, ALineConvertedMeanwhileStopsTheConfirmation) {
    DataSet orders, suggestions, converted;
    // SO2 alone causes no shortfall: 10 in stock and 3 from MP9 cover its 10 and leave 3. The
    // confirmation would create no plan at all, and must still be refused because its ticked line
    // was converted in the meantime.
    lines(orders, {"SO2"});
    RunMrpIntegration(conn(), orders, false, suggestions);
    std::unique_ptr<Connection> other = openAccount();
    P_AutoCreatePlan(*other, QDate(2026, 3, 1), QDate(2026, 3, 31), "SO2", QString(), converted);
    ASSERT_EQ(converted.rowCount(), 1);
    converted.edit();
    converted.setValue("btSelect", true);
    converted.post();
    ASSERT_EQ(ConvertOrderLinesToPlans(*other, converted, "乙").plans.size(), 1);
    EXPECT_THROW(ConfirmMrpIntegration(conn(), orders, "甲"), DbError);
    // MP9 and the plan made by the conversion; the refused confirmation adds none.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMPlan").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrpPlanBala").toInt(), 0);
}

// Two planners confirming overlapping integrations at the same moment, each
// on its own connection: exactly one lands, the other is refused whole.
TEST_P(MrpTest, TwoPlannersConfirmingAtOnceLandOnce) {
    const QString srv = server(), db = accountDb();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Puts the data back to the unplanned state, since the previous round's winner left flags,
        // plans and confirmed rows. MP9 stays as the supply of the 12th.
        conn().exec("UPDATE XSOrderDetail SET PlanFlag=0");
        conn().exec("DELETE FROM SCMPlan WHERE OrderNo<>'MP9'");
        conn().exec("DELETE FROM SCMrpPlanBala");
        // Holds both planners until both runs are done, so each has read SO1 as unplanned before
        // either confirms.
        std::latch start(2);
        QString results[2];
        bool ran[2] = {false, false};
        const auto planner = [&](int n) {
            // Opened inside the thread, because a Qt SQL connection may only be used by the thread
            // that created it.
            Connection c;
            const bool opened = c.open(srv, "postgres", QString(), db);
            DataSet orders, suggestions;
            if (opened) {
                lines(orders, n == 0 ? QStringList{"SO1", "SO2"} : QStringList{"SO1"});
                RunMrpIntegration(c, orders, false, suggestions);
            }
            // Reached even when the connection did not open; returning earlier would leave the
            // other planner waiting at the latch for ever.
            start.arrive_and_wait();
            if (!opened) return;
            ran[n] = true;
            // An exception leaving the thread's function would end the whole program, so the
            // refusal is kept as text. Each planner writes only its own element, and the test
            // reads them after both joins.
            try {
                ConfirmMrpIntegration(c, orders, n == 0 ? "甲" : "乙");
            } catch (const std::exception& e) {
                results[n] = QString::fromUtf8(e.what());
            }
            c.close();
        };
        std::thread one(planner, 0), two(planner, 1);
        one.join();
        two.join();
        ASSERT_TRUE(ran[0] && ran[1]);
        const QStringList both{results[0], results[1]};
        EXPECT_EQ(both.count(QString()), 1) << both.join(" / ").toStdString();
        EXPECT_TRUE(both.contains(TranslateText(QStringLiteral("该行已转主生产计划单。"))))
            << both.join(" / ").toStdString();
        // SO1's demand is planned once: by the first planner's two plans, or
        // the second's one.
        const int plans = conn().scalar("SELECT COUNT(*) FROM SCMPlan WHERE OrderNo<>'MP9'").toInt();
        // An empty text marks the winner. If it is the first planner, SO1 and SO2 give two plans
        // and two flagged lines; if it is the second, SO1 alone gives one of each.
        EXPECT_EQ(plans, results[0].isEmpty() ? 2 : 1);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1").toInt(),
                  results[0].isEmpty() ? 2 : 1);
    }
}

TEST_P(MrpTest, AnMrpRunFailedHalfwayLeavesNothing) {
    // Both plans carry CheckFlag 1 before they are listed for the MRP run.
    conn().exec("UPDATE SCMPlan SET CheckFlag=1");
    conn().exec(
        "INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, FinishDate, CheckFlag) VALUES('MP8','P',9,?,1)",
        {QDateTime(QDate(2026, 3, 20), {})});
    DataSet plans;
    P_MrpPlanORder(conn(), plans);
    ASSERT_EQ(plans.rowCount(), 2);
    // The listed quantity is what remains to be made: 5 less 2 for MP9.
    EXPECT_EQ(Decimal::fromVariant(plans.valueAt(0, "Quantity")), Decimal(3));
    for (int r = 0; r < 2; ++r) {
        plans.setCurrentRow(r);
        plans.edit();
        plans.setValue("btSelect", true);
        plans.post();
    }
    const QStringList tables = SnapshotTableNames(conn());
    int failures = 0;
    const QStringList found = CheckEveryStatementRollsBack(
        conn(), "mrp", tables,
        [&]() -> QString {
            try {
                CreateMrpRun(conn(), plans, "王五");
                return QString();
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        },
        &failures);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_GE(failures, 3);
    // One run with a line for each of the two ticked plans: a single attempt went through, and the
    // failed ones left neither a run nor lines.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrp").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SCMrpDetail").toInt(), 2);
}

TESSALY_BOTH_ENGINES(MrpTest);

} // namespace
