#include "db/PostingStockBill.h"

#include "core/Language.h"
#include "db/CostReplay.h"
#include "db/PostingStock.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

namespace {

const QStringList& stockBillTables() {
    static const QStringList tables = {QStringLiteral("CKInitStore"),  QStringLiteral("CKMove"),
                                       QStringLiteral("CKOtherInOut"), QStringLiteral("CKLose"),
                                       QStringLiteral("CKCombine"),    QStringLiteral("CKDepart")};
    return tables;
}

// The name as the fixed list spells it; refused when it is not there.
QString tableOf(const QString& table) {
    for (const QString& t : stockBillTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    throw DbError(QStringLiteral("stock document posting: unknown table %1").arg(table));
}

bool is(const QString& table, const char* name) {
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

int oppositeFlag(int inOutFlag) {
    return inOutFlag == kStockIn ? kStockOut : kStockIn;
}

QString masterStore(Connection& c, const QString& table, const QString& orderNo) {
    const QVariant v =
        c.scalar(QStringLiteral("SELECT StoreNo FROM %1 WHERE OrderNo = ?").arg(table), {orderNo});
    if (!v.isValid())
        throw DbError(QStringLiteral("stock posting: no document %1 in %2").arg(orderNo, table));
    return v.toString().trimmed();
}

bool hasProduct(const QString& table) {
    return is(table, "CKCombine") || is(table, "CKDepart");
}

// Every row the document's posting will change, locked at its start in the
// one order of all postings: its goods (a combined or split product
// included), then their rows in its stores, so that a transfer takes its two
// stores in store order, not the out-store leg first. Opening stock and
// combining change the cost, which every store of the goods carries.
void lockBill(Connection& c, const QString& table, const QString& orderNo) {
    if (c.isSQLite() || !c.noteTransactionLock(PostingRowsLockKey(table, orderNo))) return;
    const bool product = is(table, "CKCombine") || is(table, "CKDepart");
    const QString goods = product ? QStringLiteral("SELECT d.GoodsNo FROM %1Detail d WHERE d.OrderNo = ? "
                                                   "UNION SELECT m.GoodsNo FROM %1 m WHERE m.OrderNo = ?")
                                        .arg(table)
                                  : QStringLiteral("SELECT d.GoodsNo FROM %1Detail d WHERE d.OrderNo = ?").arg(table);
    const QVariantList values = product ? QVariantList{orderNo, orderNo} : QVariantList{orderNo};
    QStringList stores;
    if (is(table, "CKMove")) {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT OutStoreNo, InStoreNo FROM CKMove WHERE OrderNo = ?"), {orderNo});
        if (q.next()) stores << q.value(0).toString().trimmed() << q.value(1).toString().trimmed();
    } else if (!is(table, "CKInitStore") && !is(table, "CKCombine")) {
        stores << masterStore(c, table, orderNo);
    }
    LockPostingRows(c, goods, values, stores);
}

// A shortage in an account without negative stock throws the kind's text.
void requireStock(const QString& table, const StockPostResult& r, bool allowNegative) {
    if (r.returnMsg != 1 || allowNegative) return;
    if (is(table, "CKMove")) throw DbError(TransferNegativeStockText(r.goodsName, r.returnQty.toString()));
    throw DbError(NegativeStockText(r.goodsName));
}

// One leg of combining or splitting through P_UpdateCKStock, which refuses its
// lines in each leg, after the product's own step, as their refusals have
// always come in that order.
void postLeg(Connection& c, const QString& table, const QString& orderNo, const StockBillLeg& leg,
             int isUnCheck, const QString& checkMan, bool allowNegative) {
    requireStock(table,
                 P_UpdateCKStock(c, orderNo, leg.inOutFlag, NegInFlagFor(allowNegative),
                                 StockBillChangCPrice(table), leg.jxFlag, table, isUnCheck, checkMan),
                 allowNegative);
}

// A document without a product, its legs in the order given (the last one
// stamping the master with `lastIsUnCheck`): the refusals on its lines once
// for all its legs, and every leg read from the document, before its rows
// are taken, so they are held for the writes alone
// (a transfer's two stores as one posting's); a loss then adds its lines to
// the store's loss quantity (`loseAdd` as P_UpdateCKLose's blnAdd).
void postPlainBill(Connection& c, const QString& table, const QString& orderNo,
                   const QVector<StockBillLeg>& legs, int lastIsUnCheck, const QString& checkMan,
                   bool allowNegative, int loseAdd) {
    CheckStockPostingLines(c, table, orderNo);
    QVector<StockPosting> prepared;
    for (int i = 0; i < legs.size(); ++i)
        prepared << PrepareStockPosting(c, orderNo, legs[i].inOutFlag, NegInFlagFor(allowNegative),
                                        StockBillChangCPrice(table), legs[i].jxFlag, table,
                                        i == legs.size() - 1 ? lastIsUnCheck : 4, checkMan, true);
    lockBill(c, table, orderNo);
    for (const StockPosting& p : prepared)
        requireStock(table, ApplyStockPosting(c, p), allowNegative);
    if (is(table, "CKLose") && !prepared.isEmpty())
        P_UpdateCKLose(c, prepared.front().storeNo, orderNo, loseAdd);
}

// The product of a combining or splitting: into (inOutFlag 0) or out of the
// store at its colour and size, by the master's quantity as stored (a red
// copy's is negative, so it moves back); combining also moves the cost sums
// by the master's cost price. A shortage is refused with the line text.
void postProduct(Connection& c, const QString& table, const QString& orderNo, int inOutFlag,
                 bool allowNegative) {
    QSqlQuery q = c.query(
        QStringLiteral("SELECT m.GoodsNo, m.StoreNo, m.ColorNo, m.SizeNo, m.Quantity, m.CKPrice, g.GoodsName "
                       "FROM %1 m LEFT JOIN JBGoods g ON g.GoodsNo = m.GoodsNo WHERE m.OrderNo = ?")
            .arg(table),
        {orderNo});
    if (!q.next()) throw DbError(QStringLiteral("stock posting: no document %1 in %2").arg(orderNo, table));
    const QString goods = q.value(0).toString().trimmed(), store = q.value(1).toString().trimmed();
    const QString color = q.value(2).toString().trimmed(), size = q.value(3).toString().trimmed();
    const Decimal qty = Decimal::fromVariant(q.value(4)), price = Decimal::fromVariant(q.value(5));
    if (goods.isEmpty() || store.isEmpty())
        throw DbError(QStringLiteral("stock posting: document %1 names no product or store").arg(orderNo));
    const int neg = NegInFlagFor(allowNegative);
    if (is(table, "CKCombine")) {
        P_UpdateCostPrice(c, goods, qty, price, inOutFlag);
        // Its un-approval leaves the product as if never combined: the sums
        // replayed without it (as every un-approval on cost does).
        if (inOutFlag == kStockOut)
            RederiveCostSums(c, QStringLiteral("SELECT GoodsNo FROM CKCombine WHERE OrderNo = ?"), {orderNo},
                             {QStringLiteral("CKCombine"), orderNo}, true);
        StampCostSequence(c, table, orderNo, inOutFlag == kStockIn);
    }
    const StockPostResult r = P_InOutCurrStock(c, goods, store, qty, neg, inOutFlag);
    const int cs = P_InOutCurrStockCS(c, goods, store, color.isEmpty() ? QStringLiteral("001") : color,
                                      size.isEmpty() ? QStringLiteral("001") : size, qty, neg, inOutFlag);
    if (!allowNegative && (r.returnMsg == 1 || cs == -1))
        throw DbError(TransferNegativeStockText(q.value(6).toString(), r.returnQty.toString()));
}

} // namespace

bool IsStockBillTable(const QString& table) {
    for (const QString& t : stockBillTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int StockBillChangCPrice(const QString& table) {
    return is(table, "CKInitStore") ? 1 : 0;
}

QVector<StockBillLeg> StockBillApprovalLegs(Connection& c, const QString& tableName, const QString& orderNo) {
    const QString table = tableOf(tableName);
    if (is(table, "CKMove")) return {{12, kStockOut}, {13, kStockIn}};
    if (is(table, "CKInitStore")) return {{4, kStockIn}};
    if (is(table, "CKLose")) return {{4, kStockOut}};
    // The components: out of the store when combined, back in when split.
    if (is(table, "CKCombine")) return {{4, kStockOut}};
    if (is(table, "CKDepart")) return {{4, kStockIn}};
    // Other in and out: the class of the document says the direction.
    const QVariant flag =
        c.scalar(QStringLiteral("SELECT InOutFlag FROM CKOtherInOut WHERE OrderNo = ?"), {orderNo});
    if (!flag.isValid())
        throw DbError(QStringLiteral("stock posting: no document %1 in CKOtherInOut").arg(orderNo));
    const int f = flag.isNull() ? -1 : flag.toInt();
    if (f != kStockIn && f != kStockOut)
        throw DbError(QStringLiteral("stock posting: document %1 has no class (InOutFlag)").arg(orderNo));
    return {{4, f}};
}

void PostStockBillApproval(Connection& c, const QString& tableName, const QString& orderNo,
                           const QString& checkMan, bool allowNegative) {
    const QString table = tableOf(tableName);
    const QVector<StockBillLeg> legs = StockBillApprovalLegs(c, table, orderNo);
    if (!hasProduct(table)) return postPlainBill(c, table, orderNo, legs, 0, checkMan, allowNegative, 1);
    lockBill(c, table, orderNo);
    // Splitting takes the product out before its components come in.
    if (is(table, "CKDepart")) postProduct(c, table, orderNo, kStockOut, allowNegative);
    // The last leg stamps the master approved.
    for (int i = 0; i < legs.size(); ++i)
        postLeg(c, table, orderNo, legs[i], i == legs.size() - 1 ? 0 : 4, checkMan, allowNegative);
    if (is(table, "CKCombine")) postProduct(c, table, orderNo, kStockIn, allowNegative);
    if (is(table, "CKLose")) P_UpdateCKLose(c, masterStore(c, table, orderNo), orderNo, 1);
}

void PostStockBillUnApproval(Connection& c, const QString& tableName, const QString& orderNo,
                             const QString& checkMan, bool allowNegative) {
    const QString table = tableOf(tableName);
    const QVector<StockBillLeg> legs = StockBillApprovalLegs(c, table, orderNo);
    if (!hasProduct(table)) {
        QVector<StockBillLeg> back;
        for (const StockBillLeg& leg : legs)
            back << StockBillLeg{leg.jxFlag, oppositeFlag(leg.inOutFlag)};
        return postPlainBill(c, table, orderNo, back, 1, checkMan, allowNegative, 0);
    }
    lockBill(c, table, orderNo);
    // The combined product goes out again, checked as splitting checks it.
    if (is(table, "CKCombine")) postProduct(c, table, orderNo, kStockOut, allowNegative);
    for (int i = 0; i < legs.size(); ++i)
        postLeg(c, table, orderNo, {legs[i].jxFlag, oppositeFlag(legs[i].inOutFlag)},
                i == legs.size() - 1 ? 1 : 4, checkMan, allowNegative);
    if (is(table, "CKDepart")) postProduct(c, table, orderNo, kStockIn, allowNegative);
    if (is(table, "CKLose")) P_UpdateCKLose(c, masterStore(c, table, orderNo), orderNo, 0);
}

void PostStockBillRed(Connection& c, const QString& tableName, const QString& redNo, bool allowNegative) {
    const QString table = tableOf(tableName);
    // The red copy is stored approved: its legs only post. In the reverse
    // order, so the leg that takes the goods back from where they went comes
    // first and is judged on that stock.
    const QVector<StockBillLeg> legs = StockBillApprovalLegs(c, table, redNo);
    if (!hasProduct(table)) {
        QVector<StockBillLeg> reversed;
        for (int i = legs.size() - 1; i >= 0; --i)
            reversed << legs[i];
        return postPlainBill(c, table, redNo, reversed, 4, QString(), allowNegative, 1);
    }
    lockBill(c, table, redNo);
    // Combining's product (negative on the red copy) leaves first, checked.
    if (is(table, "CKCombine")) postProduct(c, table, redNo, kStockIn, allowNegative);
    for (int i = legs.size() - 1; i >= 0; --i)
        postLeg(c, table, redNo, legs[i], 4, QString(), allowNegative);
    if (is(table, "CKDepart")) postProduct(c, table, redNo, kStockOut, allowNegative);
    // The red lines' negative quantities, added, take the loss back.
    if (is(table, "CKLose")) P_UpdateCKLose(c, masterStore(c, table, redNo), redNo, 1);
}

void P_UpdateCKLose(Connection& c, const QString& storeNo, const QString& orderNo, int blnAdd) {
    if (blnAdd != 0 && blnAdd != 1)
        throw DbError(QStringLiteral("P_UpdateCKLose: unknown blnAdd %1").arg(blnAdd));
    if (storeNo.trimmed().isEmpty())
        throw DbError(QStringLiteral("P_UpdateCKLose: document %1 names no store").arg(orderNo));
    c.exec(c.dialect().upsertAddingSelect(
               QStringLiteral("CKCurrStore"), {"GoodsNo", "StoreNo", "LoseQty"}, {"GoodsNo", "StoreNo"},
               {"LoseQty"},
               QStringLiteral("SELECT d.GoodsNo AS GoodsNo, CAST(? AS VARCHAR(20)) AS StoreNo, "
                              "(%1) * SUM(COALESCE(d.Quantity,0)) AS Qty FROM CKLoseDetail d "
                              "WHERE d.OrderNo = ? GROUP BY d.GoodsNo")
                   .arg(blnAdd == 1 ? QStringLiteral("1") : QStringLiteral("-1"))),
           {storeNo, orderNo});
}

QString TransferNegativeStockText(const QString& goodsName, const QString& stockBefore) {
    return TranslateText(QStringLiteral("商品名称")) + QStringLiteral("【") + goodsName +
           QStringLiteral("】") + TranslateText(QStringLiteral("当前库存")) + QStringLiteral(": ") +
           stockBefore + QStringLiteral("\r\n") +
           TranslateText(QStringLiteral(
               "系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。"));
}
