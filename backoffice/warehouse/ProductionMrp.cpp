/*
 * Balances stock against dated demand and supply per goods and turns the shortages into production
 * plans. RunMrpIntegration writes the balance of the ticked order lines' goods into temporary
 * tables, which belong to the connection, so ConfirmMrpIntegration must follow on the same
 * connection to make plans from the suggested rows and move the balance to SCMrpPlanBala. The
 * period, opening and detail queries read either of the two balance tables, chosen by isZhengHe.
 * Rows are told apart by the texts in OrderName, which writers and readers must therefore spell
 * alike. CreateMrpRun is a separate road that records ticked plans as a numbered run.
 */
#include "backoffice/warehouse/ProductionMrp.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

// InOutFlag is 0 for supply and 1 for demand, as readMrpEvents sets it and P_GetTSStoreQty reads
// it. The columns match those copied into SCMrpPlanBala on confirmation, where IsZhenghe is added.
const QString kPendingColumns = QStringLiteral("GoodsNo VARCHAR(20), WorkDate TIMESTAMP, OrderName "
                                               "VARCHAR(40), OrderNo VARCHAR(30), InOutFlag SMALLINT, "
                                               "Quantity NUMERIC(18,4), IsSafe SMALLINT");

// The connection's temporary tables of a run, made when missing.
void ensureMrpTables(Connection& c) {
    const Dialect& d = c.dialect();
    for (const auto& [name, columns] :
         {std::pair<QString, QString>{QStringLiteral("TmpMrpPlanBala"), kPendingColumns},
          {QStringLiteral("TmpMrpGoods"), QStringLiteral("GoodsNo VARCHAR(20) PRIMARY KEY")},
          {QStringLiteral("TmpMrpExcluded"), QStringLiteral("OrderNo VARCHAR(30), SerialNo INTEGER")}}) {
        QString create = d.createTempTable(name, columns);
        // The functions below call this at their start, often on a connection that already has the
        // tables. IF NOT EXISTS lets the repeated call pass and keeps the rows, which the
        // confirmation needs from the run before it.
        create.replace(QStringLiteral("CREATE TEMPORARY TABLE "),
                       QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS "));
        c.exec(create);
    }
}

// Compares the day first and the time of day only after the direction. A receipt at 17:00 thus
// sorts before a delivery at 08:00 of the same day and can cover it, so no shortage arises within
// the day.
bool mrpEventBefore(const MrpEvent& a, const MrpEvent& b) {
    if (a.workDate.date() != b.workDate.date()) return a.workDate.date() < b.workDate.date();
    if (a.inOutFlag != b.inOutFlag) return a.inOutFlag < b.inOutFlag; // supply first
    if (a.workDate != b.workDate) return a.workDate < b.workDate;
    return a.orderNo < b.orderNo;
}

// A date or date-time column as either engine returns it.
QDateTime mrpDateTime(const QVariant& v) {
    // NULL gives an invalid date-time, not a default day.
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    // Each format must fit the whole text, so a bare day is matched by the last one alone and
    // becomes midnight.
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    // Last resort for other ISO forms; a text that fits none of them ends as an invalid date-time.
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

// The same for a run's many rows: the texts the embedded engine returns
// repeat (a few hundred delivery days over thousands of lines), and each
// parse of a local time asks the C library for the time zone again, so each
// distinct text is parsed once.
class MrpDateTimeReader {
  public:
    // Values that are not text need no parsing and go past the cache. The key is the untrimmed
    // text, so two spellings of one moment are merely parsed twice.
    QDateTime operator()(const QVariant& v) {
        if (v.typeId() != QMetaType::QString) return mrpDateTime(v);
        const QString s = v.toString();
        auto it = m_seen.constFind(s);
        if (it == m_seen.constEnd()) it = m_seen.insert(s, mrpDateTime(v));
        return *it;
    }

  private:
    QHash<QString, QDateTime> m_seen;
};

// Drops the time of day, so that period bounds fall on midnight.
QDateTime dayStart(const QDateTime& t) {
    return QDateTime(t.date(), QTime(0, 0));
}

} // namespace

namespace {

// The three sources of a run's events, for the goods the filter keeps (its
// "%1" stands for the goods column as each branch names it). Each row:
// goods, day, number, quantity, kind (0 sales order, 1 plan, 2
// manufacturing order).
QString mrpEventsSql(const QString& goodsFilter) {
    // The sales branch joins two tables and needs the goods column qualified; the other two
    // branches read one table each.
    const QString sales = goodsFilter.arg(QStringLiteral("l.GoodsNo"));
    const QString own = goodsFilter.arg(QStringLiteral("GoodsNo"));
    // The quantity is what is still open: a sales line of 100 with 30 delivered counts 70. Sales
    // orders and manufacturing orders must be approved, but plans count without that test, so the
    // plans ConfirmMrpIntegration creates with CheckFlag 0 are already supply in the next run. The
    // filter lands in the text three times, and a placeholder in it must be bound three times.
    return QStringLiteral(
               "SELECT l.GoodsNo, o.DeliveryDate, o.OrderNo, l.Quantity-COALESCE(l.OutStoreQty,0), 0 "
               "FROM XSOrderDetail l JOIN XSOrder o ON o.OrderNo = l.OrderNo "
               "WHERE %1 AND o.CheckFlag=1 AND COALESCE(o.StopFlag,0)=0 "
               "AND COALESCE(o.FinishFlag,0)=0 AND COALESCE(o.RedFlag,0)=0 "
               "AND l.Quantity-COALESCE(l.OutStoreQty,0)>0 AND o.DeliveryDate IS NOT NULL "
               "AND NOT EXISTS (SELECT 1 FROM TmpMrpExcluded x WHERE x.OrderNo = l.OrderNo "
               "AND x.SerialNo = l.SerialNo) "
               "UNION ALL SELECT GoodsNo, FinishDate, OrderNo, Quantity-COALESCE(ManuQuantity,0), 1 "
               "FROM SCMPlan WHERE %2 AND COALESCE(StopFlag,0)=0 "
               "AND Quantity-COALESCE(ManuQuantity,0)>0 AND FinishDate IS NOT NULL "
               "UNION ALL SELECT GoodsNo, EndDate, OrderNo, Quantity-COALESCE(InStoreQty,0), 2 "
               "FROM SCManuOrder WHERE %2 AND CheckFlag=1 AND COALESCE(InAllFlag,0)=0 "
               "AND Quantity-COALESCE(InStoreQty,0)>0 AND EndDate IS NOT NULL")
        .arg(sales, own);
}

// Reads the events into lists per goods, each list in balancing order.
QHash<QString, QVector<MrpEvent>> readMrpEvents(Connection& c, const QString& goodsFilter,
                                                const QVariantList& values) {
    // Indexed by the kind the query returns. These texts are stored as OrderName, and
    // P_GetTSStoreQty picks sales demand by the first of them.
    static const QString kNames[] = {QStringLiteral("销售订单"), QStringLiteral("主生产计划"),
                                     QStringLiteral("加工单")};
    QHash<QString, QVector<MrpEvent>> byGoods;
    MrpDateTimeReader dateTime;
    QSqlQuery q = c.query(mrpEventsSql(goodsFilter), values);
    while (q.next()) {
        // Keeps the index inside kNames whatever the query returns.
        const int kind = std::clamp(q.value(4).toInt(), 0, 2);
        byGoods[q.value(0).toString()].append({dateTime(q.value(1)), kNames[kind], q.value(2).toString(),
                                               kind == 0 ? 1 : 0, Decimal::fromVariant(q.value(3))});
    }
    // The query has no ORDER BY, so the balancing order comes from here. The stable sort leaves
    // events that compare equal in the order they were read.
    for (QVector<MrpEvent>& events : byGoods)
        std::stable_sort(events.begin(), events.end(), mrpEventBefore);
    return byGoods;
}

} // namespace

// The events query names TmpMrpExcluded, so the tables must exist even without a run. Lines that
// an earlier run on this connection excluded stay excluded here.
QVector<MrpEvent> P_MrpCalSCPlan(Connection& c, const QString& goodsNo) {
    ensureMrpTables(c);
    // The goods number is bound once per branch of the union. Goods without events give an empty
    // list.
    return readMrpEvents(c, QStringLiteral("%1=?"), {goodsNo, goodsNo, goodsNo}).value(goodsNo);
}

// Counts stock in warehouses flagged for MRP alone. RunMrpIntegration has the same condition in
// its grouped stock query, and the two must change together to give equal figures.
Decimal GetMrpStoreQty(Connection& c, const QString& goodsNo) {
    return Decimal::fromVariant(c.scalar(QStringLiteral("SELECT SUM(a.Quantity) FROM CKCurrStore a "
                                                        "JOIN JBStore b ON a.StoreNo = b.StoreNo "
                                                        "WHERE COALESCE(b.MrpFlag,0)=1 AND a.GoodsNo=?"),
                                         {goodsNo}));
}

// Expects order lines with btSelect, GoodsNo, OrderNo and SerialNo. Leaves the balance in the
// connection's temporary table for a later confirmation and opens the suggested rows in the
// caller's data set.
void RunMrpIntegration(Connection& c, const DataSet& orderLines, bool withSafetyStock, DataSet& suggestions) {
    TransactionGuard tx(c);
    ensureMrpTables(c);
    // The tables outlive a run, so rows of the previous one would otherwise join this run's goods,
    // exclusions and balance.
    c.exec(QStringLiteral("DELETE FROM TmpMrpGoods"));
    c.exec(QStringLiteral("DELETE FROM TmpMrpExcluded"));
    c.exec(QStringLiteral("DELETE FROM TmpMrpPlanBala"));
    // The goods of the ticked lines, in the order first met; the unticked
    // lines leave the demand.
    QStringList goods;
    QSet<QString> seen;
    const int ticked = orderLines.fieldIndex(QStringLiteral("btSelect"));
    const int goodsField = orderLines.fieldIndex(QStringLiteral("GoodsNo"));
    const int orderField = orderLines.fieldIndex(QStringLiteral("OrderNo"));
    const int serialField = orderLines.fieldIndex(QStringLiteral("SerialNo"));
    for (int r = 0; r < orderLines.rowCount(); ++r) {
        // If goods G stand on a ticked line of 10 and an unticked line of 5, G enters the run with
        // a demand of 10 from them. Goods found on unticked lines alone do not enter it. Sales
        // lines of G that are not in this list still count as demand.
        if (orderLines.valueAt(r, ticked).toBool()) {
            const QString g = orderLines.valueAt(r, goodsField).toString();
            // GoodsNo is the primary key of TmpMrpGoods, so a goods number repeated in the list
            // would make the insert below fail.
            if (!seen.contains(g)) {
                seen.insert(g);
                goods << g;
            }
        } else {
            c.execReused(QStringLiteral("INSERT INTO TmpMrpExcluded(OrderNo, SerialNo) VALUES(?, ?)"),
                         {orderLines.valueAt(r, orderField), orderLines.valueAt(r, serialField)})
                .finish();
        }
    }
    for (const QString& g : goods)
        c.execReused(QStringLiteral("INSERT INTO TmpMrpGoods(GoodsNo) VALUES(?)"), {g}).finish();

    // Stock, safety stock and events of every goods of the run, each read once.
    const QString inRun = QStringLiteral("%1 IN (SELECT GoodsNo FROM TmpMrpGoods)");
    QHash<QString, Decimal> stock, safety;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT a.GoodsNo, SUM(a.Quantity) FROM CKCurrStore a "
                                             "JOIN JBStore b ON a.StoreNo = b.StoreNo "
                                             "WHERE COALESCE(b.MrpFlag,0)=1 AND %1 GROUP BY a.GoodsNo")
                                  .arg(inRun.arg(QStringLiteral("a.GoodsNo"))));
        while (q.next())
            stock.insert(q.value(0).toString(), Decimal::fromVariant(q.value(1)));
    }
    // Without safety stock the table stays empty, and the lookup below hands a default Decimal to
    // the balance for each goods.
    if (withSafetyStock) {
        QSqlQuery q = c.query(QStringLiteral("SELECT GoodsNo, MinStorage FROM JBGoods WHERE %1")
                                  .arg(inRun.arg(QStringLiteral("GoodsNo"))));
        while (q.next())
            safety.insert(q.value(0).toString(), Decimal::fromVariant(q.value(1)));
    }
    // The filter reads the goods from TmpMrpGoods and holds no placeholder, hence the empty value
    // list.
    const QHash<QString, QVector<MrpEvent>> events = readMrpEvents(c, inRun, {});

    // Read once, so that the goods of one run are balanced against the same moment.
    const QDateTime now = GetServerTime(c);
    const QString insert = QStringLiteral("INSERT INTO TmpMrpPlanBala(GoodsNo, WorkDate, OrderName, OrderNo, "
                                          "InOutFlag, Quantity, IsSafe) VALUES(?,?,?,?,?,?,?)");
    const int isSafe = withSafetyStock ? 1 : 0;
    // MrpBalanceRows does the balancing; its rows are stored as they come. Goods without stock or
    // events are still passed to it, with default values from the lookups.
    for (const QString& g : goods)
        for (const MrpBalanceRow& b : MrpBalanceRows(stock.value(g), safety.value(g), events.value(g), now))
            c.execReused(insert, {g, b.workDate, b.orderName, b.orderNo, b.inOutFlag, b.quantity.toVariant(),
                                  isSafe})
                .finish();
    // Only the suggested rows are shown. The LEFT JOIN keeps a suggestion even when its goods
    // record is gone.
    suggestions.open(
        c,
        QStringLiteral("SELECT a.GoodsNo, b.GoodsCode, b.GoodsName, b.Model, b.BaseUnit, a.WorkDate, "
                       "a.Quantity FROM TmpMrpPlanBala a LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo "
                       "WHERE a.OrderName=? ORDER BY b.GoodsCode, a.GoodsNo, a.WorkDate"),
        {QStringLiteral("建议生产")});
    // The commit keeps the temporary rows for the confirmation; a rollback would take them away as
    // well.
    tx.commit();
}

namespace {

// The ticked lines marked planned, and with each every line of its goods on
// its order. The lines are taken first, before anything is written, order
// by order and each order's lines by serial number (two planners over
// overlapping orders meet at the first line they share, never in a
// circle), and a ticked line planned meanwhile, by "转主生产计划" or by
// another integration confirmed since this run, stops the whole
// confirmation: its demand is planned already.
void markOrderLinesPlanned(Connection& c, const DataSet& orderLines) {
    // Per order, the ticked serial numbers and their goods.
    QMap<QString, QSet<int>> tickedSerials;
    // QMap walks its keys in sorted order, which gives the fixed locking sequence over the orders.
    // A hash would lose it.
    QMap<QString, QStringList> tickedGoods;
    for (int r = 0; r < orderLines.rowCount(); ++r) {
        if (!orderLines.valueAt(r, QStringLiteral("btSelect")).toBool()) continue;
        const QString order = orderLines.valueAt(r, QStringLiteral("OrderNo")).toString();
        const QString goods = orderLines.valueAt(r, QStringLiteral("GoodsNo")).toString();
        tickedSerials[order].insert(orderLines.valueAt(r, QStringLiteral("SerialNo")).toInt());
        if (!tickedGoods[order].contains(goods)) tickedGoods[order] << goods;
    }
    const QString lock = c.dialect().forNoKeyUpdate();
    for (auto it = tickedGoods.cbegin(); it != tickedGoods.cend(); ++it) {
        QStringList marks;
        // The order number comes first and the goods follow, as the placeholders stand in both
        // statements below, so one list serves the SELECT and the UPDATE.
        QVariantList values{it.key()};
        for (const QString& g : it.value()) {
            marks << QStringLiteral("?");
            values << g;
        }
        const QString among = marks.join(QLatin1Char(','));
        QSqlQuery q = c.query(QStringLiteral("SELECT SerialNo, COALESCE(PlanFlag,0) FROM XSOrderDetail "
                                             "WHERE OrderNo=? AND GoodsNo IN (%1) ORDER BY SerialNo%2")
                                  .arg(among, lock),
                              values);
        const QSet<int>& serials = tickedSerials.value(it.key());
        while (q.next())
            if (serials.contains(q.value(0).toInt()) && q.value(1).toInt() != 0)
                throw DbError(TranslateText(QStringLiteral("该行已转主生产计划单。")));
        // Ends the read before the same rows are updated.
        q.finish();
        c.exec(QStringLiteral("UPDATE XSOrderDetail SET PlanFlag=1 WHERE OrderNo=? AND GoodsNo IN (%1)")
                   .arg(among),
               values);
    }
}

} // namespace

// Takes its suggestions from the last RunMrpIntegration on this connection. Marks, plans and the
// stored balance share one transaction, so a failure leaves none of them behind. The returned
// numbers follow goods and then day.
QStringList ConfirmMrpIntegration(Connection& c, const DataSet& orderLines, const QString& operatorName) {
    TransactionGuard tx(c);
    ensureMrpTables(c);
    // Comes first, so a line planned meanwhile stops the work before a plan number is drawn.
    markOrderLinesPlanned(c, orderLines);
    QStringList plans;
    const QDateTime now = GetServerTime(c);
    QSqlQuery s =
        c.query(QStringLiteral("SELECT GoodsNo, WorkDate, Quantity FROM TmpMrpPlanBala WHERE OrderName=? "
                               "ORDER BY GoodsNo, WorkDate"),
                {QStringLiteral("建议生产")});
    struct Suggestion {
        QString goods;
        QVariant when, qty;
    };
    // The suggestions are read to the end before the loop, so their query is not being stepped
    // through while numbers are drawn and plans inserted.
    QVector<Suggestion> list;
    while (s.next())
        list.append({s.value(0).toString(), s.value(1), s.value(2)});
    for (const Suggestion& g : list) {
        const QString number = GetBillNo(c, QStringLiteral("SCMPlan"), 1);
        if (number.isEmpty()) throw DbError(QStringLiteral("无法生成新的单据编号！"));
        // Each suggestion becomes one plan, not yet approved and with nothing manufactured. The
        // suggestion's day becomes the plan's finish date.
        c.execReused(QStringLiteral(
                         "INSERT INTO SCMPlan(OrderNo, OrderDate, Operator, GoodsNo, Quantity, FinishDate, "
                         "StopFlag, ManuQuantity, CheckFlag, Memo) VALUES(?,?,?,?,?,?,0,0,0,?)"),
                     {number, now, operatorName, g.goods, Decimal::fromVariant(g.qty).toVariant(), g.when,
                      QStringLiteral("由销售订单需求整合生成")})
            .finish();
        plans << number;
    }
    // Replaces the confirmed balance of this run's goods; rows of other goods stay from earlier
    // confirmations.
    c.exec(QStringLiteral(
        "DELETE FROM SCMrpPlanBala WHERE IsZhenghe=1 AND GoodsNo IN (SELECT GoodsNo FROM TmpMrpGoods)"));
    c.exec(QStringLiteral(
        "INSERT INTO SCMrpPlanBala(GoodsNo, WorkDate, OrderName, OrderNo, IsZhenghe, InOutFlag, "
        "Quantity, IsSafe) SELECT GoodsNo, WorkDate, OrderName, OrderNo, 1, InOutFlag, Quantity, "
        "IsSafe FROM TmpMrpPlanBala"));
    // Once emptied, the table offers no suggestions, so confirming again without a new run creates
    // no second set of plans.
    c.exec(QStringLiteral("DELETE FROM TmpMrpPlanBala"));
    tx.commit();
    return plans;
}

// Both days are included whole. From 1 to 7 March the bounds are 1 March 00:00 and, exclusively, 8
// March 00:00, so an event on the 7th at 17:00 counts.
MrpPeriodQty P_GetTSStoreQty(Connection& c, const QString& goodsNo, const QDateTime& begin,
                             const QDateTime& end, int isZhengHe) {
    ensureMrpTables(c);
    // 1 reads the confirmed balance in SCMrpPlanBala, another value the unconfirmed one of this
    // connection's run.
    const QString table = isZhengHe == 1 ? QStringLiteral("SCMrpPlanBala") : QStringLiteral("TmpMrpPlanBala");
    const QString state = isZhengHe == 1 ? QStringLiteral(" AND IsZhenghe=1") : QString();
    // The sums do not overlap: suggestions have a column of their own, and the opening stock is
    // left out of the receipts because MrpProjection starts from it. The values are bound in the
    // order of the question marks, which is why some texts repeat.
    QSqlQuery q =
        c.query(QStringLiteral(
                    "SELECT "
                    "SUM(CASE WHEN InOutFlag=1 AND OrderName=? THEN Quantity ELSE 0 END), "
                    "SUM(CASE WHEN InOutFlag=1 AND OrderName<>? THEN Quantity ELSE 0 END), "
                    "SUM(CASE WHEN InOutFlag=0 AND OrderName<>? AND OrderName<>? THEN Quantity ELSE 0 END), "
                    "SUM(CASE WHEN OrderName=? THEN Quantity ELSE 0 END) "
                    "FROM %1 WHERE GoodsNo=? AND WorkDate>=? AND WorkDate<?%2")
                    .arg(table, state),
                {QStringLiteral("销售订单"), QStringLiteral("销售订单"), QStringLiteral("期初库存"),
                 QStringLiteral("建议生产"), QStringLiteral("建议生产"), goodsNo, dayStart(begin),
                 dayStart(end).addDays(1)});
    MrpPeriodQty r;
    // An aggregate without GROUP BY returns one row even when nothing matches; its sums are then
    // NULL.
    if (q.next()) {
        r.orderNeedQty = Decimal::fromVariant(q.value(0));
        r.otherNeedQty = Decimal::fromVariant(q.value(1));
        r.planReciveQty = Decimal::fromVariant(q.value(2));
        r.scQty = Decimal::fromVariant(q.value(3));
    }
    return r;
}

// Lists approved, running plans with an open quantity, earliest finish date first. CreateMrpRun
// reads the ticks, the numbers and the quantities from a table of this shape.
void P_MrpPlanORder(Connection& c, DataSet& out) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT a.OrderDate, a.FinishDate, a.OrderNo, a.GoodsNo, b.GoodsCode, "
                               "b.GoodsName, b.Model, b.BaseUnit, a.Quantity-COALESCE(a.ManuQuantity,0) "
                               "FROM SCMPlan a LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo "
                               "WHERE a.CheckFlag=1 AND COALESCE(a.StopFlag,0)=0 "
                               "AND a.Quantity>COALESCE(a.ManuQuantity,0) ORDER BY a.FinishDate, a.OrderNo"));
    out.close();
    // The order of the fields matters, because the rows below are filled by index.
    out.createFields(
        {productionField("btSelect", FieldType::Boolean),
         productionField("PlanDate", FieldType::DateTime, true),
         productionField("FinishDate", FieldType::DateTime, true),
         productionField("OrderNo", FieldType::Text, true), productionField("GoodsNo", FieldType::Text, true),
         productionField("GoodsCode", FieldType::Text, true),
         productionField("GoodsName", FieldType::Text, true), productionField("Model", FieldType::Text, true),
         productionField("BaseUnit", FieldType::Text, true),
         productionField("Quantity", FieldType::Decimal, true)});
    while (q.next()) {
        out.append();
        out.setValue(0, false);
        // Query columns 0 to 7 go to fields 1 to 8, since field 0 is the tick. Column 8, the open
        // quantity, passes through Decimal into field 9.
        for (int i = 0; i < 8; ++i)
            out.setValue(i + 1, q.value(i));
        out.setValue(9, Decimal::fromVariant(q.value(8)).toVariant());
        out.post();
    }
    out.first();
}

// Writes the run's head and one line per ticked plan under a number drawn in the same transaction,
// so a failed line leaves no head behind.
QString CreateMrpRun(Connection& c, const DataSet& plans, const QString& operatorName) {
    TransactionGuard tx(c);
    const QString number = GetBillNo(c, QStringLiteral("MrpCal"), 1);
    if (number.isEmpty()) throw DbError(QStringLiteral("无法生成新的单据编号！"));
    c.exec(QStringLiteral("INSERT INTO SCMrp(OrderNo, OrderDate, Operator) VALUES(?,?,?)"),
           {number, GetServerTime(c), operatorName});
    for (int r = 0; r < plans.rowCount(); ++r) {
        if (!plans.valueAt(r, QStringLiteral("btSelect")).toBool()) continue;
        // BillOrderNo keeps the plan a line came from, and the plan's finish date becomes the
        // line's day.
        c.execReused(
             QStringLiteral("INSERT INTO SCMrpDetail(OrderNo, GoodsNo, Quantity, OrderName, BillOrderNo, "
                            "WorkDate, InOutFlag) VALUES(?,?,?,?,?,?,0)"),
             {number, plans.valueAt(r, QStringLiteral("GoodsNo")),
              Decimal::fromVariant(plans.valueAt(r, QStringLiteral("Quantity"))).toVariant(),
              QStringLiteral("计划生产需求"), plans.valueAt(r, QStringLiteral("OrderNo")),
              plans.valueAt(r, QStringLiteral("FinishDate"))})
            .finish();
    }
    tx.commit();
    return number;
}

// With both texts given, both must match. When several goods match, the one with the lowest code
// is taken; an empty result means that none did.
QString FindRequeryGoods(Connection& c, const QString& goodsCode, const QString& goodsName) {
    Condition where = Condition::all();
    if (!goodsCode.isEmpty()) where &= Condition::equals(QStringLiteral("GoodsCode"), goodsCode);
    if (!goodsName.isEmpty()) where &= Condition::equals(QStringLiteral("GoodsName"), goodsName);
    QSqlQuery q = c.query(
        QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE %1 ORDER BY GoodsCode, GoodsNo").arg(where.text()),
        where.values());
    return q.next() ? q.value(0).toString() : QString();
}

// Finds the opening stock row of the goods in the chosen balance, together with the goods' own
// data.
MrpOpening ReadMrpOpening(Connection& c, const QString& goodsNo, int isZhengHe) {
    ensureMrpTables(c);
    const QString from =
        isZhengHe == 1 ? QStringLiteral("SCMrpPlanBala a") : QStringLiteral("TmpMrpPlanBala a");
    const QString state = isZhengHe == 1 ? QStringLiteral(" AND a.IsZhenghe=1") : QString();
    QSqlQuery q = c.query(QStringLiteral("SELECT b.GoodsCode, b.GoodsName, b.Model, b.BaseUnit, a.WorkDate, "
                                         "a.Quantity, b.MinStorage, a.IsSafe FROM %1 "
                                         "LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo "
                                         "WHERE a.OrderName=? AND a.GoodsNo=?%2")
                              .arg(from, state),
                          {QStringLiteral("期初库存"), goodsNo});
    MrpOpening o;
    // The caller sees from found whether the goods had a balance at all; without one MrpProjection
    // adds no rows.
    if (!q.next()) return o;
    o.found = true;
    o.goodsCode = q.value(0).toString();
    o.goodsName = q.value(1).toString();
    o.model = q.value(2).toString();
    o.baseUnit = q.value(3).toString();
    o.workDate = mrpDateTime(q.value(4));
    o.quantity = Decimal::fromVariant(q.value(5));
    o.minStorage = Decimal::fromVariant(q.value(6));
    o.isSafe = q.value(7).toInt() == 1;
    return o;
}

// Walks the periods from the opening day and carries the balance forward. From 50, a need of 30
// and a receipt of 10 leave 30; a need of 45 with a suggestion of 15 in the next period then
// leaves 0.
void MrpProjection(Connection& c, const QString& goodsNo, const MrpOpening& opening, MrpCalendar calendar,
                   int isZhengHe, DataSet& out) {
    out.close();
    out.createFields({productionField("WorkDate", FieldType::Text, true),
                      productionField("OrderNeedQty", FieldType::Decimal, true),
                      productionField("OtherNeedQty", FieldType::Decimal, true),
                      productionField("PlanReciveQty", FieldType::Decimal, true),
                      productionField("SCQty", FieldType::Decimal, true),
                      productionField("TuiSuanQty", FieldType::Decimal, true)});
    // Tested after the fields are made, so that goods without an opening still give an open table
    // with its columns.
    if (!opening.found) return;
    Decimal carried = opening.quantity; // the safety stock is not taken off here
    for (const MrpPeriod& p : MrpQueryPeriods(opening.workDate, calendar)) {
        const MrpPeriodQty s = P_GetTSStoreQty(c, goodsNo, p.begin, p.end, isZhengHe);
        carried = carried - s.orderNeedQty - s.otherNeedQty + s.planReciveQty + s.scQty;
        out.append();
        out.setValue(0, p.label);
        out.setValue(1, s.orderNeedQty.toVariant());
        out.setValue(2, s.otherNeedQty.toVariant());
        out.setValue(3, s.planReciveQty.toVariant());
        out.setValue(4, s.scQty.toVariant());
        out.setValue(5, carried.toVariant());
        out.post();
    }
    out.first();
}

// Shows the single movements behind the projection, suggestions included. The opening row is left
// out because it is a starting stock, not a movement.
void MrpProjectionDetail(Connection& c, const QString& goodsNo, int isZhengHe, DataSet& out) {
    ensureMrpTables(c);
    const QString from = isZhengHe == 1 ? QStringLiteral("SCMrpPlanBala") : QStringLiteral("TmpMrpPlanBala");
    const QString state = isZhengHe == 1 ? QStringLiteral(" AND IsZhenghe=1") : QString();
    QSqlQuery q = c.query(QStringLiteral("SELECT WorkDate, OrderName, OrderNo, InOutFlag, Quantity FROM %1 "
                                         "WHERE OrderName<>? AND GoodsNo=?%2 ORDER BY WorkDate")
                              .arg(from, state),
                          {QStringLiteral("期初库存"), goodsNo});
    out.close();
    out.createFields({productionField("WorkDate", FieldType::Text, true),
                      productionField("OrderName", FieldType::Text, true),
                      productionField("OrderNo", FieldType::Text, true),
                      productionField("InQuantity", FieldType::Decimal, true),
                      productionField("OutQuantity", FieldType::Decimal, true)});
    while (q.next()) {
        const Decimal qty = Decimal::fromVariant(q.value(4));
        // The flag decides which of the two columns receives the quantity; the other is filled
        // with a default Decimal.
        const bool in = q.value(3).toInt() == 0;
        out.append();
        out.setValue(0, mrpDateTime(q.value(0)).toString(QStringLiteral("yyyy-MM-dd")));
        out.setValue(1, q.value(1));
        out.setValue(2, q.value(2));
        out.setValue(3, (in ? qty : Decimal()).toVariant());
        out.setValue(4, (in ? Decimal() : qty).toVariant());
        out.post();
    }
    out.first();
}
