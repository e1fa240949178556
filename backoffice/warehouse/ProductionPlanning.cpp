/*
 * Finds sales order lines that still need a production plan and turns the ticked ones into plans.
 * P_AutoCreatePlan fills an in-memory dataset with candidates, where the user can tick rows and
 * change the proposed quantity and finish date; ConvertOrderLinesToPlans reads that dataset back
 * by field name. XSOrderDetail.PlanFlag links the two: the search leaves out flagged lines, and
 * the conversion sets the flag in the same transaction as the plan's insert.
 */
#include "backoffice/warehouse/ProductionPlanning.h"

#include "backoffice/warehouse/MrpBalance.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/Decimal.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

void P_AutoCreatePlan(Connection& c, const QDate& begin, const QDate& end, const QString& orderNo,
                      const QString& goodsCode, DataSet& out) {
    const Dialect& d = c.dialect();
    // Null flags count as 0 through COALESCE, except CheckFlag, which must really be 1. The open
    // quantity has to be above 0: 10 ordered with 4 delivered stays in with 6, while 10 ordered
    // with 10 delivered drops out. Both end days are included.
    QString where =
        QStringLiteral("o.CheckFlag=1 AND COALESCE(o.StopFlag,0)=0 AND COALESCE(o.FinishFlag,0)=0 "
                       "AND COALESCE(o.RedFlag,0)=0 AND COALESCE(l.PlanFlag,0)=0 "
                       "AND COALESCE(g.CombineFlag,0)=1 "
                       "AND l.Quantity-COALESCE(l.OutStoreQty,0)>0 "
                       "AND o.DeliveryDate>=? AND o.DeliveryDate<=?");
    // The bound values follow the order of the question marks: the two dates first, then the order
    // number, then the goods code. A new condition must add its text and its value at the same
    // place in the sequence.
    QVariantList values{begin, end};
    if (!orderNo.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + d.likeCI(QStringLiteral("o.OrderNo"));
        values << Dialect::containsPattern(orderNo.trimmed());
    }
    if (!goodsCode.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + d.likeCI(QStringLiteral("g.GoodsCode"));
        values << Dialect::containsPattern(goodsCode.trimmed());
    }
    QSqlQuery q =
        c.query(QStringLiteral("SELECT o.OrderDate, o.DeliveryDate, o.OrderNo, l.SerialNo, l.GoodsNo, "
                               "g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, l.Quantity, "
                               "l.Quantity-COALESCE(l.OutStoreQty,0) "
                               "FROM XSOrderDetail l JOIN XSOrder o ON o.OrderNo = l.OrderNo "
                               "LEFT JOIN JBGoods g ON g.GoodsNo = l.GoodsNo WHERE %1 "
                               "ORDER BY o.DeliveryDate, o.OrderNo, l.SerialNo")
                    .arg(where),
                values);
    out.close();
    out.createFields({productionField("btSelect", FieldType::Boolean),
                      productionField("OrderDate", FieldType::DateTime, true),
                      productionField("DeliveryDate", FieldType::DateTime, true),
                      productionField("OrderNo", FieldType::Text, true),
                      productionField("SerialNo", FieldType::Integer, true),
                      productionField("GoodsNo", FieldType::Text, true),
                      productionField("GoodsCode", FieldType::Text, true),
                      productionField("GoodsName", FieldType::Text, true),
                      productionField("Model", FieldType::Text, true),
                      productionField("BaseUnit", FieldType::Text, true),
                      productionField("Quantity", FieldType::Decimal, true),
                      productionField("PQuantity", FieldType::Decimal),
                      productionField("FinishDate", FieldType::DateTime)});
    while (q.next()) {
        out.append();
        out.setValue(0, false);
        // Field 0 is the tick, so the query's columns 0 to 9 land one place further on, in fields
        // 1 to 10. Changing the SELECT list or the field list means changing the other and these
        // positions too.
        for (int i = 0; i < 10; ++i)
            out.setValue(i + 1, q.value(i));
        // The open quantity goes to PQuantity as a proposal, beside the ordered Quantity in field
        // 11's neighbour: 10 ordered and 4 delivered give Quantity 10 and PQuantity 6. The
        // delivery day, at midnight, is proposed as FinishDate.
        out.setValue(11, Decimal::fromVariant(q.value(10)).toVariant());
        out.setValue(12, QDateTime(q.value(1).toDate(), QTime(0, 0)));
        out.post();
    }
    out.first();
}

// Each ticked row stands alone: its failure is recorded and the loop goes on, so one call can
// return both plans and failures. Rows without a tick appear in neither list.
PlanConversion ConvertOrderLinesToPlans(Connection& c, const DataSet& rows, const QString& operatorName) {
    PlanConversion result;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.valueAt(r, QStringLiteral("btSelect")).toBool()) continue;
        const QString order = rows.valueAt(r, QStringLiteral("OrderNo")).toString();
        const int serial = rows.valueAt(r, QStringLiteral("SerialNo")).toInt();
        const QString line = order + QStringLiteral("/") + QString::number(serial);
        try {
            TransactionGuard tx(c);
            // The line first, from unplanned only: a plan made meanwhile elsewhere stops this one.
            QSqlQuery mark = c.exec(QStringLiteral("UPDATE XSOrderDetail SET PlanFlag=1 WHERE OrderNo=? "
                                                   "AND SerialNo=? AND COALESCE(PlanFlag,0)=0"),
                                    {order, serial});
            // The update matches a line whose flag is still 0, so a count of 0 means it was
            // planned already or is not there. This comes before the number is drawn, so such a
            // line asks for none.
            if (mark.numRowsAffected() != 1) throw DbError(QStringLiteral("该行已转主生产计划单。"));
            const QString number = GetBillNo(c, QStringLiteral("SCMPlan"), 1);
            if (number.isEmpty()) throw DbError(QStringLiteral("无法生成新的单据编号！"));
            // The plan's Quantity is the proposed PQuantity, possibly changed by the user, while
            // SOQuantity keeps the ordered one. It starts unapproved, not stopped and with nothing
            // made. The nine values are bound in column order, the memo coming after the three
            // literal zeros.
            c.exec(QStringLiteral(
                       "INSERT INTO SCMPlan(OrderNo, OrderDate, Operator, GoodsNo, Quantity, FinishDate, "
                       "SaleORder, SOQuantity, StopFlag, ManuQuantity, CheckFlag, Memo) "
                       "VALUES(?,?,?,?,?,?,?,?,0,0,0,?)"),
                   {number, GetServerTime(c), operatorName, rows.valueAt(r, QStringLiteral("GoodsNo")),
                    Decimal::fromVariant(rows.valueAt(r, QStringLiteral("PQuantity"))).toVariant(),
                    rows.valueAt(r, QStringLiteral("FinishDate")), order,
                    Decimal::fromVariant(rows.valueAt(r, QStringLiteral("Quantity"))).toVariant(),
                    QStringLiteral("由销售订单转主生产计划单生成")});
            tx.commit();
            // Listed after commit(), so a number in plans belongs to a stored plan.
            result.plans << number;
        } catch (const std::exception& e) {
            result.failed << line + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return result;
}
