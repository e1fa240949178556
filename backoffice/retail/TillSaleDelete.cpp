#include "backoffice/retail/TillSaleDelete.h"

#include "backoffice/retail/CardTopUps.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/db/Decimal.h"

#include <QMap>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>

namespace {

// A line that returns a line of an earlier sale, as the till links it: the
// return mark and the sold line's order and serial.
const char* const kLinkedLine =
    "COALESCE(r.ReturnFlag,0) <> 0 AND COALESCE(r.OriOrderNo,'') <> '' AND r.OriSerialNo IS NOT NULL";

// What the sale's lines gave its card's points: the amount at prices that
// earn none (promotion, member and scheme prices, as the shops' parameters
// say) and the gifts taken for points, as the till's saving counted them.
struct SalePointLines {
    Decimal noPointAmount;
    Decimal gifts;
};

SalePointLines pointLinesOf(Connection& c, const QString& orderNo) {
    // The parameters every till shares: promotion prices (SPNotDiscount 0)
    // and member prices (VIPNotDiscount 0) earn points.
    bool spPoints = false, vipPoints = false;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT SPNotDiscount, VIPNotDiscount FROM QTSysSet") +
                              c.dialect().limit(1));
        if (q.next()) {
            spPoints = !q.value(0).isNull() && q.value(0).toInt() == 0;
            vipPoints = !q.value(1).isNull() && q.value(1).toInt() == 0;
        }
    }
    SalePointLines out;
    QSqlQuery q =
        c.query(QStringLiteral("SELECT COALESCE(PriceFlag,0), COALESCE(CXFlag,-1), COALESCE(Amount,0), "
                               "COALESCE(Quantity,0), COALESCE(OrigPrice,0), Memo FROM QTSaleOrderDetail "
                               "WHERE OrderNo=?"),
                {orderNo});
    while (q.next()) {
        const int flag = q.value(0).toInt();
        const int cx = q.value(1).toInt();
        const bool noPoints =
            flag == 1 || flag == 2 ? (flag == 1 ? !spPoints : !vipPoints) : cx > 0 && !spPoints;
        if (noPoints) out.noPointAmount += Decimal::fromVariant(q.value(2));
        if (flag == 11 && q.value(5).toString() == QStringLiteral("【礼品】"))
            out.gifts += Decimal::fromVariant(q.value(3)) * Decimal::fromVariant(q.value(4));
    }
    return out;
}

// The points the sale gave its card (less the gifts it took for points).
Decimal salePoints(Connection& c, const QString& orderNo, const Decimal& realAmount) {
    const SalePointLines lines = pointLinesOf(c, orderNo);
    Decimal per = Decimal::fromVariant(
        c.scalar(QStringLiteral("SELECT COALESCE(PerJFAmount,0) FROM QTSysSet") + c.dialect().limit(1)));
    if (per.isZero()) per = Decimal(1);
    Decimal points = realAmount == lines.noPointAmount ? Decimal() : (realAmount - lines.noPointAmount) / per;
    return points - lines.gifts;
}

// The sales whose linked lines return lines of this one.
QStringList returnsOf(Connection& c, const QString& orderNo) {
    QStringList out;
    QSqlQuery q = c.query(QStringLiteral("SELECT DISTINCT r.OrderNo FROM QTSaleOrderDetail r WHERE %1 "
                                         "AND r.OriOrderNo=? AND r.OrderNo<>? ORDER BY r.OrderNo")
                              .arg(QLatin1String(kLinkedLine)),
                          {orderNo, orderNo});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A sold line this sale's linked lines returned, with the quantity they took.
struct Returned {
    QString orderNo;
    int serialNo;
    Decimal quantity;
};

// The sold lines this sale's linked lines returned, by the sold line's key.
QVector<Returned> returnedLines(Connection& c, const QString& orderNo) {
    QVector<Returned> lines;
    QSqlQuery q = c.query(QStringLiteral("SELECT r.OriOrderNo, r.OriSerialNo, SUM(COALESCE(r.Quantity,0)) "
                                         "FROM QTSaleOrderDetail r WHERE r.OrderNo=? AND %1 "
                                         "GROUP BY r.OriOrderNo, r.OriSerialNo")
                              .arg(QLatin1String(kLinkedLine)),
                          {orderNo});
    while (q.next())
        lines.append({q.value(0).toString().trimmed(), q.value(1).toInt(), Decimal::fromVariant(q.value(2))});
    std::sort(lines.begin(), lines.end(), [](const Returned& a, const Returned& b) {
        return a.orderNo != b.orderNo ? a.orderNo < b.orderNo : a.serialNo < b.serialNo;
    });
    return lines;
}

// Takes the sale lines the delete writes, before the cards: the sale's own
// lines and the sold lines its returns name, one by one in the order of
// their keys, the order in which a till books its returns on sold lines.
// So a till returning a line of this sale meanwhile either books first
// (and the delete then finds the return) or waits for the delete; neither
// holds the cards' lock while waiting for a line. SQLite's write
// transaction excludes every other writer already.
void lockSaleLines(Connection& c, const QString& orderNo, const QVector<Returned>& returned) {
    if (c.isSQLite()) return;
    QVector<QPair<QString, int>> keys;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT SerialNo FROM QTSaleOrderDetail WHERE OrderNo=?"), {orderNo});
        while (q.next())
            keys.append({orderNo, q.value(0).toInt()});
    }
    for (const Returned& r : returned)
        if (r.orderNo != orderNo) keys.append({r.orderNo, r.serialNo});
    std::sort(keys.begin(), keys.end());
    for (const auto& [order, serial] : keys)
        c.queryReused(QStringLiteral("SELECT SerialNo FROM QTSaleOrderDetail WHERE OrderNo=? AND SerialNo=?") +
                          c.dialect().forUpdate(),
                      {order, serial})
            .finish();
}

// The sold lines this sale's linked lines returned take their quantities back,
// as if the return had never been rung: each sold line by its key.
void giveBackReturnedQuantities(Connection& c, const QString& orderNo, const QVector<Returned>& lines) {
    for (const Returned& r : lines)
        c.exec(QStringLiteral("UPDATE QTSaleOrderDetail SET ReturnQuantity=COALESCE(ReturnQuantity,0)+?, "
                              "ReturnFlag=CASE WHEN COALESCE(ReturnQuantity,0)+?=COALESCE(Quantity,0) THEN 1 "
                              "ELSE 0 END WHERE OrderNo=? AND SerialNo=? AND OrderNo<>?"),
               {QVariant::fromValue(r.quantity), QVariant::fromValue(r.quantity), r.orderNo, r.serialNo,
                orderNo})
            .finish();
}

// The goods promotions the sale counted: its promotion-priced quantities
// leave FinishSaleQty again, goods in the order of their keys, as the tills
// count them.
void giveBackPromotionQuantities(Connection& c, const QString& orderNo) {
    QMap<QString, Decimal> perGoods;
    {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT GoodsNo, Quantity FROM QTSaleOrderDetail WHERE OrderNo=? "
                                   "AND COALESCE(PriceFlag,0)=1 AND Quantity>0 AND GoodsNo IS NOT NULL"),
                    {orderNo});
        while (q.next())
            perGoods[q.value(0).toString()] += Decimal::fromVariant(q.value(1));
    }
    for (auto it = perGoods.cbegin(); it != perGoods.cend(); ++it)
        c.exec(QStringLiteral(
                   "UPDATE JBGoods SET FinishSaleQty=CASE WHEN COALESCE(FinishSaleQty,0)-?>0 "
                   "THEN COALESCE(FinishSaleQty,0)-? ELSE 0 END WHERE GoodsNo=? AND SalesType IN (2,3) "
                   "AND COALESCE(SalesQty,0)>0"),
               {QVariant::fromValue(it.value()), QVariant::fromValue(it.value()), it.key()})
            .finish();
}

} // namespace

TillSaleClosedError::TillSaleClosedError() : DbError(TranslateText(QStringLiteral("该单已日结，不允许删除！"))) {}

bool IsTillSaleClosed(Connection& c, const QString& orderNo) {
    return c.exists(QStringLiteral("SELECT 1 FROM QTSaleOrder WHERE OrderNo=? AND COALESCE(TotalFlag,0)<>0"),
                    {orderNo});
}

void DeleteTillSale(Connection& c, const QString& orderNo, const QString& moduleCaption, const QString& userName) {
    TransactionGuard tx(c);
    // The rows in the order every till sale, upload and card service of the
    // chain takes them: the sale's own row (which only a closing shares),
    // the sale lines, the goods rows, and last the cards' lock and the
    // card's row. Taken the other way round (the cards first), a delete and
    // a till's card sale of the same promotion goods waited on each other.
    QSqlQuery q = c.query(QStringLiteral("SELECT COALESCE(TotalFlag,0), CardCode, COALESCE(CardAmount,0), "
                                         "COALESCE(RealAmount,0) FROM QTSaleOrder WHERE OrderNo=?") +
                              c.dialect().forUpdate(),
                          {orderNo});
    if (!q.next()) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    const bool closed = q.value(0).toInt() != 0;
    const QString card = q.value(1).toString().trimmed();
    const Decimal cardAmount = Decimal::fromVariant(q.value(2));
    const Decimal realAmount = Decimal::fromVariant(q.value(3));
    q.finish();
    if (closed) throw TillSaleClosedError();
    const QVector<Returned> returned = returnedLines(c, orderNo);
    lockSaleLines(c, orderNo, returned);
    // A sale whose goods came back by a return that stands stays: the
    // return would name a sale that is gone. Read under the lines' locks,
    // so a return a till booked meanwhile is seen.
    if (const QStringList returns = returnsOf(c, orderNo); !returns.isEmpty())
        throw DbError(TranslateText(QStringLiteral("该单的商品已有退货单，不允许删除！")) +
                      QStringLiteral("\r\n") + TranslateText(QStringLiteral("单据编号")) +
                      QStringLiteral(": ") + returns.join(QStringLiteral(", ")));

    // Undone as the till's saving did it: the promotions' counted
    // quantities, then the card's payment, its totals and points; the
    // returned quantities and the rows last.
    giveBackPromotionQuantities(c, orderNo);
    if (!card.isEmpty() && c.exists(QStringLiteral("SELECT 1 FROM QTCards WHERE CardsCode=?"), {card})) {
        MoveCardBalance(c, card, cardAmount, false);
        const Decimal points = salePoints(c, orderNo, realAmount);
        const qint64 changeNo = NextChangeNo(c, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
        // Points the sale earned and the card has spent since are not
        // there to take back: refused as the till refuses points it lacks,
        // nothing changed. Points the sale took for gifts come back freely.
        QSqlQuery u = c.exec(QStringLiteral(
                                 "UPDATE QTCards SET TotalSaleAmount=COALESCE(TotalSaleAmount,0)-?, "
                                 "TotalSaleCount=COALESCE(TotalSaleCount,0)-1, PointTotal=COALESCE(PointTotal,0)-?, "
                                 "DownLogNo=? WHERE CardsCode=? AND (?<=0 OR COALESCE(PointTotal,0)-?>=0)"),
                             {QVariant::fromValue(realAmount), QVariant::fromValue(points), changeNo, card,
                              QVariant::fromValue(points), QVariant::fromValue(points)});
        if (u.numRowsAffected() == 0) throw DbError(TranslateText(QStringLiteral("没有足够的积分。")));
        u.finish();
    }
    giveBackReturnedQuantities(c, orderNo, returned);
    c.exec(QStringLiteral("DELETE FROM QTSaleOrderDetail WHERE OrderNo=?"), {orderNo}).finish();
    QSqlQuery m = c.exec(QStringLiteral("DELETE FROM QTSaleOrder WHERE OrderNo=?"), {orderNo});
    if (m.numRowsAffected() == 0) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    m.finish();
    const QString text = TranslateText(QStringLiteral("删除[")) + moduleCaption +
                         TranslateText(QStringLiteral("]完毕,单据编号为(")) + orderNo + QStringLiteral(")");
    QString logError;
    TryWriteUserLog(c, userName, text, &logError);
    tx.commit();
}
