#include "db/CostAdjustment.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/CostReplay.h"
#include "db/PostingStock.h"

#include <QHash>
#include <QSqlQuery>

namespace {

const char* const kCostEpsilon = "0.00005";

void adjStep(const CostProgress& progress, int n) {
    if (progress) progress(n);
}

// The cost from the sums: CostAmount / CostQty, 0 while CostQty is 0 (the
// factor 1.0 keeps SQLite from dividing whole numbers as integers).
QString adjCostFromSums(const QString& qty, const QString& amount) {
    return QStringLiteral("CASE WHEN ABS(%1) < %3 THEN 0 ELSE ROUND((%2) * 1.0 / (%1), 6) END")
        .arg(qty, amount, QLatin1String(kCostEpsilon));
}

// Adds `amount` to the goods' CostAmount (a CostQty of 0 keeps none) and
// writes the cost from the new sums to the goods, in one statement: SET reads
// the row as it was, so the cost repeats the new amount's expression.
void adjAddCostAmount(Connection& c, const QString& goodsNo, const Decimal& amount) {
    const QString newAmount = QStringLiteral("CASE WHEN ABS(COALESCE(CostQty,0)) < %1 THEN 0 "
                                             "ELSE ROUND(COALESCE(CostAmount,0) + ?, 6) END")
                                  .arg(QLatin1String(kCostEpsilon));
    c.execReused(QStringLiteral("UPDATE JBGoods SET CostAmount = %1, CostPrice = %2 WHERE GoodsNo = ?")
                     .arg(newAmount, adjCostFromSums(QStringLiteral("COALESCE(CostQty,0)"), newAmount)),
                 {amount.toVariant(), amount.toVariant(), goodsNo});
}

struct CostAdjustLine {
    int serial;
    QString goodsNo, goodsName;
    Decimal newPrice, added;
};

QVector<CostAdjustLine> costAdjustLines(Connection& c, const QString& orderNo) {
    if (!c.exists(QStringLiteral("SELECT 1 FROM CKAdjustPc WHERE OrderNo = ?"), {orderNo}))
        throw DbError(QStringLiteral("cost adjustment: no document %1").arg(orderNo));
    QVector<CostAdjustLine> lines;
    QSqlQuery q =
        c.query(QStringLiteral("SELECT d.SerialNo, d.GoodsNo, g.GoodsName, COALESCE(d.CkNPrice,0), "
                               "COALESCE(d.CostAdded,0) FROM CKAdjustPcDetail d LEFT JOIN JBGoods g "
                               "ON g.GoodsNo = d.GoodsNo WHERE d.OrderNo = ? ORDER BY d.SerialNo"),
                {orderNo});
    while (q.next())
        lines << CostAdjustLine{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                Decimal::fromVariant(q.value(3)), Decimal::fromVariant(q.value(4))};
    return lines;
}

// The goods an adjustment re-costs: those its lines name.
QString adjustedGoods() {
    return QStringLiteral("SELECT a.GoodsNo FROM CKAdjustPcDetail a WHERE a.OrderNo = ?");
}

// Re-costs what the goods `goodsSelect` names (every goods when empty)
// carry: their store rows' cost and value, their till and delivery lines'
// cost, and the cost of every delivery holding such a line.
void recost(Connection& c, const QString& goodsSelect, const QVariantList& values,
            const CostProgress& progress) {
    const auto only = [&](const QString& column) {
        return goodsSelect.isEmpty() ? QString() : QStringLiteral(" AND %1 IN (%2)").arg(column, goodsSelect);
    };
    c.execReused(StoreCostFromGoodsSql(goodsSelect.isEmpty()
                                           ? QString()
                                           : QStringLiteral("CKCurrStore.GoodsNo IN (%1)").arg(goodsSelect)),
                 values);
    adjStep(progress, 20);
    // The cost as the lines keep it: QTSaleOrderDetail.CKPrice has four
    // places, CKXSCheckDetail.CKPrice six.
    c.execReused(QStringLiteral("UPDATE QTSaleOrderDetail SET CKPrice = ROUND(COALESCE(g.CostPrice,0), 4), "
                                "CKAmount = ROUND(ROUND(COALESCE(g.CostPrice,0), 4) * "
                                "COALESCE(QTSaleOrderDetail.Quantity,0), 4) FROM JBGoods g "
                                "WHERE g.GoodsNo = QTSaleOrderDetail.GoodsNo") +
                     only(QStringLiteral("QTSaleOrderDetail.GoodsNo")),
                 values);
    adjStep(progress, 20);
    c.execReused(
        QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = COALESCE(g.CostPrice,0), "
                       "CKAmount = ROUND(COALESCE(g.CostPrice,0) * COALESCE(CKXSCheckDetail.Quantity,0), 4) "
                       "FROM JBGoods g WHERE g.GoodsNo = CKXSCheckDetail.GoodsNo") +
            only(QStringLiteral("CKXSCheckDetail.GoodsNo")),
        values);
    adjStep(progress, 20);
    QString deliveries =
        QStringLiteral("UPDATE CKXSCheck SET CKAmount = COALESCE((SELECT SUM(COALESCE(d.CKAmount,0)) "
                       "FROM CKXSCheckDetail d WHERE d.OrderNo = CKXSCheck.OrderNo), 0)");
    if (!goodsSelect.isEmpty())
        deliveries +=
            QStringLiteral(
                " WHERE OrderNo IN (SELECT x.OrderNo FROM CKXSCheckDetail x WHERE x.GoodsNo IN (%1))")
                .arg(goodsSelect);
    c.execReused(deliveries, values);
    adjStep(progress, 20);
}

} // namespace

QString CostAdjustmentNoQuantityText(const QString& goodsName) {
    return TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + goodsName + QLatin1Char('"') +
           TranslateText(QStringLiteral(" 没有成本数量，不能调整成本价！"));
}

void LockRecostedRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues) {
    const Dialect& d = c.dialect();
    if (d.isSQLite()) return;
    c.queryReused(
         QStringLiteral(
             "SELECT OrderNo FROM CKXSCheck WHERE OrderNo IN (SELECT x.OrderNo FROM CKXSCheckDetail x "
             "WHERE x.GoodsNo IN (%1)) ORDER BY OrderNo%2")
             .arg(goodsSelect, d.forNoKeyUpdate()),
         goodsValues)
        .finish();
    c.queryReused(
         QStringLiteral(
             "SELECT OrderNo FROM QTSaleOrder WHERE OrderNo IN (SELECT x.OrderNo FROM QTSaleOrderDetail x "
             "WHERE x.GoodsNo IN (%1)) ORDER BY OrderNo%2")
             .arg(goodsSelect, d.forNoKeyUpdate()),
         goodsValues)
        .finish();
    LockPostingRows(c, goodsSelect, goodsValues, {});
}

void ApproveCostAdjustment(Connection& c, const QString& orderNo, const CostProgress& progress) {
    const QVector<CostAdjustLine> lines = costAdjustLines(c, orderNo);
    // Every row it changes in the one order, before the first write; the
    // sums are read under that lock.
    LockRecostedRows(c, adjustedGoods(), {orderNo});
    StampCostSequence(c, QStringLiteral("CKAdjustPc"), orderNo, true);
    // The adjusted goods' sums, read once under that lock; a goods named on
    // two lines carries the first line's new amount into the second.
    QHash<QString, std::pair<Decimal, Decimal>> sums; // qty, amount
    {
        QSqlQuery& q =
            c.queryReused(QStringLiteral("SELECT g.GoodsNo, COALESCE(g.CostQty,0), COALESCE(g.CostAmount,0) "
                                         "FROM JBGoods g WHERE g.GoodsNo IN (%1)")
                              .arg(adjustedGoods()),
                          {orderNo});
        while (q.next())
            sums.insert(q.value(0).toString(),
                        {Decimal::fromVariant(q.value(1)), Decimal::fromVariant(q.value(2))});
        q.finish();
    }
    for (const CostAdjustLine& l : lines) {
        const auto it = sums.find(l.goodsNo);
        if (it == sums.end()) throw DbError(CostAdjustmentNoQuantityText(l.goodsNo));
        const Decimal qty = it->first, amount = it->second;
        if (qty.abs() < Decimal::fromString(QLatin1String(kCostEpsilon)))
            throw DbError(CostAdjustmentNoQuantityText(l.goodsName.isEmpty() ? l.goodsNo : l.goodsName));
        const Decimal added = (qty * l.newPrice).rounded(6) - amount;
        adjAddCostAmount(c, l.goodsNo, added);
        it->second = (amount + added).rounded(6);
        c.execReused(
            QStringLiteral("UPDATE CKAdjustPcDetail SET CostAdded = ? WHERE OrderNo = ? AND SerialNo = ?"),
            {added.toVariant(), orderNo, l.serial});
    }
    adjStep(progress, 10);
    recost(c, adjustedGoods(), {orderNo}, progress);
}

void UnApproveCostAdjustment(Connection& c, const QString& orderNo, const CostProgress& progress) {
    const QVector<CostAdjustLine> lines = costAdjustLines(c, orderNo);
    LockRecostedRows(c, adjustedGoods(), {orderNo});
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        adjAddCostAmount(c, it->goodsNo, -it->added);
    c.exec(QStringLiteral("UPDATE CKAdjustPcDetail SET CostAdded = 0 WHERE OrderNo = ?"), {orderNo});
    // As if never approved: the goods' sums replayed without it.
    RederiveCostSums(c, QStringLiteral("SELECT GoodsNo FROM CKAdjustPcDetail WHERE OrderNo = ?"), {orderNo},
                     {QStringLiteral("CKAdjustPc"), orderNo}, false);
    StampCostSequence(c, QStringLiteral("CKAdjustPc"), orderNo, false);
    adjStep(progress, 10);
    recost(c, adjustedGoods(), {orderNo}, progress);
}

void RecostStoredSales(Connection& c, const CostProgress& progress) {
    recost(c, QString(), {}, progress);
}

void RecomputeCostPrices(Connection& c, const CostProgress& progress) {
    // Every goods' sums replayed from the approved documents that post on
    // cost (db/CostReplay.h), the same replay an un-approval runs for its
    // goods. They are written into a work table; the goods then take them in
    // one pass, and the goods no document names go back to nothing.
    const QVector<CostSums> sums = ReplayCostSums(c);
    const Dialect& d = c.dialect();
    const QString work = QStringLiteral("tmp_CostSums");
    c.exec(d.dropTempTable(work));
    c.exec(d.createTempTable(
        work, QStringLiteral("GoodsNo VARCHAR(20) NOT NULL PRIMARY KEY, Qty NUMERIC(18,4), Amt NUMERIC(24,6)")));
    const QString insert = QStringLiteral("INSERT INTO %1(GoodsNo, Qty, Amt) VALUES(?,?,?)").arg(work);
    for (const CostSums& s : sums)
        c.execReused(insert, {s.goodsNo, s.qty.toVariant(), s.amount.toVariant()});
    if (const QString sql = d.refreshStatistics(work); !sql.isEmpty()) c.exec(sql);
    adjStep(progress, 10);
    c.exec(QStringLiteral("UPDATE JBGoods SET CostQty = 0, CostAmount = 0, CostPrice = 0 WHERE NOT EXISTS "
                          "(SELECT 1 FROM %1 t WHERE t.GoodsNo = JBGoods.GoodsNo) AND (CostQty IS NULL OR "
                          "CostQty <> 0 OR CostAmount IS NULL OR CostAmount <> 0 OR CostPrice IS NULL OR "
                          "CostPrice <> 0)")
               .arg(work));
    c.exec(QStringLiteral("UPDATE JBGoods SET CostQty = t.Qty, CostAmount = t.Amt, CostPrice = %2 FROM %1 t "
                          "WHERE t.GoodsNo = JBGoods.GoodsNo")
               .arg(work, adjCostFromSums(QStringLiteral("t.Qty"), QStringLiteral("t.Amt"))));
    c.exec(d.dropTempTable(work));
    adjStep(progress, 10);
    RecostStoredSales(c, progress);
}

void CostAdjustmentLineChange(DataSet& line, const QString& field) {
    const Decimal oldPrice = line.asDecimal(QStringLiteral("CKOPrice"));
    Decimal diff;
    if (field.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0) {
        diff = line.asDecimal(QStringLiteral("Price"));
        line.setValue(QStringLiteral("CkNPrice"), (oldPrice + diff).toVariant());
    } else if (field.compare(QLatin1String("CkNPrice"), Qt::CaseInsensitive) == 0) {
        diff = line.asDecimal(QStringLiteral("CkNPrice")) - oldPrice;
        line.setValue(QStringLiteral("Price"), diff.toVariant());
    } else {
        return;
    }
    line.setValue(QStringLiteral("Amount"),
                  (line.asDecimal(QStringLiteral("Quantity")) * diff).rounded(4).toVariant());
}
