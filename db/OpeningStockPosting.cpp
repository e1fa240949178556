#include "db/OpeningStockPosting.h"

#include "core/Language.h"
#include "db/CostReplay.h"
#include "db/PostingStock.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>
#include <tuple>

namespace {

// Half of the smallest quantity step, as the stock posting uses it.
const char* const kOpeningQtyEpsilon = "0.00005";

// The lines of the approved opening-stock documents with their store.
const char* const kApprovedOpeningLines =
    "SELECT d.OrderNo AS OrderNo, d.SerialNo AS SerialNo, d.GoodsNo AS GoodsNo, "
    "COALESCE(d.Quantity,0) AS Qty, ROUND(COALESCE(d.Quantity,0) * COALESCE(d.CKPrice,0), 6) AS Amt, "
    "h.StoreNo AS StoreNo FROM CKInitStoreDetail d JOIN CKInitStore h ON h.OrderNo = d.OrderNo "
    "WHERE COALESCE(h.CheckFlag,0) = 1";

// Only lines coming in onto consistent, non-negative cost sums keep every
// goods' running quantity away from zero once it has left it, which is what
// lets the sums be added at once.
bool needsDocumentOrder(Connection& c) {
    return c.exists(
               QStringLiteral("SELECT 1 FROM CKInitStoreDetail d JOIN CKInitStore h ON h.OrderNo = d.OrderNo "
                              "WHERE COALESCE(h.CheckFlag,0) = 1 AND COALESCE(d.Quantity,0) < 0") +
               c.dialect().limit(1)) ||
           c.exists(QStringLiteral(
                        "SELECT 1 FROM JBGoods g WHERE (COALESCE(g.CostQty,0) < 0 OR "
                        "(ABS(COALESCE(g.CostQty,0)) < %1 AND COALESCE(g.CostAmount,0) <> 0)) "
                        "AND g.GoodsNo IN (SELECT d.GoodsNo FROM CKInitStoreDetail d JOIN CKInitStore h "
                        "ON h.OrderNo = d.OrderNo WHERE COALESCE(h.CheckFlag,0) = 1)")
                        .arg(QLatin1String(kOpeningQtyEpsilon)) +
                    c.dialect().limit(1));
}

// The refusal the first document in number order would meet, checked in the
// order one document's posting checks: its store, goods kept by colour and
// size without colour-size rows, colour-size rows not adding up to the line.
struct OpeningRefusal {
    QString orderNo;
    int step = 0;
    QString message;
};

void refuseAsByDocument(Connection& c) {
    std::optional<OpeningRefusal> first;
    const auto consider = [&first](OpeningRefusal r) {
        if (!first || std::tie(r.orderNo, r.step) < std::tie(first->orderNo, first->step))
            first = std::move(r);
    };
    {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT OrderNo FROM CKInitStore WHERE COALESCE(CheckFlag,0) = 1 "
                                   "AND TRIM(COALESCE(StoreNo,'')) = '' ORDER BY OrderNo") +
                    c.dialect().limit(1));
        if (q.next())
            consider(
                {q.value(0).toString(), 0,
                 QStringLiteral("stock posting: document %1 names no store").arg(q.value(0).toString())});
    }
    const auto goodsText = [](const QSqlQuery& q, const char* tail) {
        const QString name = q.value(2).toString().isEmpty() ? q.value(1).toString() : q.value(2).toString();
        return TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + name + QLatin1Char('"') +
               TranslateText(QString::fromUtf8(tail));
    };
    {
        QSqlQuery q =
            c.query(QStringLiteral(
                        "SELECT d.OrderNo, d.GoodsNo, g.GoodsName FROM CKInitStoreDetail d "
                        "JOIN CKInitStore h ON h.OrderNo = d.OrderNo JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                        "WHERE COALESCE(h.CheckFlag,0) = 1 AND COALESCE(g.CSOptions,0) > 0 AND NOT EXISTS "
                        "(SELECT 1 FROM CKInitStoreDetailCS x WHERE x.OrderNo = d.OrderNo AND x.SerialNo = "
                        "d.SerialNo) ORDER BY d.OrderNo, d.SerialNo") +
                    c.dialect().limit(1));
        if (q.next()) consider({q.value(0).toString(), 1, goodsText(q, " 没有颜色尺码数量，不能过帐！")});
    }
    {
        QSqlQuery q =
            c.query(QStringLiteral(
                        "SELECT d.OrderNo, d.GoodsNo, g.GoodsName FROM CKInitStoreDetail d "
                        "JOIN CKInitStore h ON h.OrderNo = d.OrderNo "
                        "JOIN (SELECT x.OrderNo AS OrderNo, x.SerialNo AS SerialNo, "
                        "SUM(COALESCE(x.Quantity,0)) AS Qty FROM CKInitStoreDetailCS x GROUP BY x.OrderNo, "
                        "x.SerialNo) s ON s.OrderNo = d.OrderNo AND s.SerialNo = d.SerialNo "
                        "LEFT JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                        "WHERE COALESCE(h.CheckFlag,0) = 1 AND ABS(COALESCE(d.Quantity,0) - s.Qty) > %1 "
                        "ORDER BY d.OrderNo, d.SerialNo")
                        .arg(QLatin1String(kOpeningQtyEpsilon)) +
                    c.dialect().limit(1));
        if (q.next())
            consider({q.value(0).toString(), 2, goodsText(q, " 的颜色尺码数量合计与数量不符，不能过帐！")});
    }
    if (first) throw DbError(first->message);
}

} // namespace

void PostOpeningStockByDocument(Connection& c) {
    QStringList orders;
    {
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT OrderNo FROM CKInitStore WHERE COALESCE(CheckFlag,0) = 1 ORDER BY OrderNo"));
        while (q.next())
            orders << q.value(0).toString();
    }
    for (const QString& orderNo : orders)
        P_UpdateCKStock(c, orderNo, kStockIn, 0, 1, 4, QStringLiteral("CKInitStore"), 4, QString());
}

void PostOpeningStock(Connection& c) {
    if (needsDocumentOrder(c)) {
        PostOpeningStockByDocument(c);
        return;
    }
    refuseAsByDocument(c);
    const Dialect& d = c.dialect();
    const QString lines = QString::fromLatin1(kApprovedOpeningLines);
    // The goods rows, then every store row of them (the cost moves), in the
    // one order of every posting, before the first write.
    LockPostingRows(c, QStringLiteral("SELECT l.GoodsNo FROM (%1) l").arg(lines), {}, {});
    // Each document takes its place among the postings on cost as one by one.
    StampCostSequencesInNumberOrder(c, QStringLiteral("CKInitStore"),
                                    QStringLiteral("COALESCE(CheckFlag,0) = 1"));
    // Stock per store from the lines, per colour and size from their rows; a
    // line without colour-size rows moves colour and size "001".
    c.exec(d.upsertAddingSelect(
        QStringLiteral("CKCurrStore"), {"GoodsNo", "StoreNo", "Quantity"}, {"GoodsNo", "StoreNo"},
        {"Quantity"},
        QStringLiteral("SELECT l.GoodsNo AS GoodsNo, TRIM(l.StoreNo) AS StoreNo, "
                       "SUM(l.Qty) AS Qty FROM (%1) l GROUP BY l.GoodsNo, TRIM(l.StoreNo)")
            .arg(lines)));
    c.exec(d.upsertAddingSelect(
        QStringLiteral("CKCurrStoreCS"), {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
        {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"},
        QStringLiteral(
            "SELECT u.GoodsNo AS GoodsNo, u.StoreNo AS StoreNo, u.ColorNo AS ColorNo, u.SizeNo AS SizeNo, "
            "SUM(u.Qty) AS Qty FROM ("
            "SELECT l.GoodsNo AS GoodsNo, TRIM(l.StoreNo) AS StoreNo, x.ColorNo AS ColorNo, "
            "x.SizeNo AS SizeNo, COALESCE(x.Quantity,0) AS Qty FROM (%1) l JOIN CKInitStoreDetailCS x "
            "ON x.OrderNo = l.OrderNo AND x.SerialNo = l.SerialNo "
            "UNION ALL "
            "SELECT l.GoodsNo, TRIM(l.StoreNo), '001', '001', l.Qty FROM (%1) l WHERE NOT EXISTS "
            "(SELECT 1 FROM CKInitStoreDetailCS x WHERE x.OrderNo = l.OrderNo AND x.SerialNo = l.SerialNo)"
            ") u GROUP BY u.GoodsNo, u.StoreNo, u.ColorNo, u.SizeNo")
            .arg(lines)));
    // The cost sums take every line's quantity and amount at cost; the cost
    // follows from the new sums, as each document's posting leaves it.
    const QString newQty = QStringLiteral("(COALESCE(JBGoods.CostQty,0) + m.Qty)");
    const QString newAmount = QStringLiteral("(COALESCE(JBGoods.CostAmount,0) + m.Amt)");
    c.exec(QStringLiteral(
               "UPDATE JBGoods SET CostQty = ROUND(%1, 4), CostAmount = CASE WHEN ABS(%1) < %3 THEN 0 "
               "ELSE ROUND(%2, 6) END, CostPrice = CASE WHEN ABS(%1) < %3 THEN 0 ELSE "
               "ROUND((%2) * 1.0 / (%1), 6) END "
               "FROM (SELECT l.GoodsNo AS GoodsNo, SUM(l.Qty) AS Qty, SUM(l.Amt) AS Amt FROM (%4) l "
               "GROUP BY l.GoodsNo) m WHERE JBGoods.GoodsNo = m.GoodsNo")
               .arg(newQty, newAmount, QLatin1String(kOpeningQtyEpsilon), lines));
    // Every store of those goods takes the cost, and its value with it.
    c.exec(StoreCostFromGoodsSql(
        QStringLiteral("CKCurrStore.GoodsNo IN (SELECT l.GoodsNo FROM (%1) l)").arg(lines)));
}
