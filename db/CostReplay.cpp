#include "db/CostReplay.h"

#include "db/PostingStock.h"

#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace {

const char* const kReplayEpsilon = "0.00005";

// One kind of document that posts on cost: what each of its approved
// documents put on the sums, per goods line (GoodsNo, PostedAt, KindRank,
// OrderNo, PostSeq, Qty, Amt), as P_UpdateCKStock, the combining and the
// adjustments posted it. PostSeq is the document's place among the postings
// on cost (StampCostSequence); the stamp and the rank order the documents
// posted before there were places.
struct CostPart {
    const char* master;
    const char* select;   // up to the WHERE, which the replay completes
    const char* goodsCol; // the column naming the goods
    bool optional;        // a table an older account may lack
};

const CostPart kParts[] = {
    // Receipts at their price; a purchase return (type 2) by what it took.
    {"CKJHCheck",
     "SELECT d.GoodsNo AS GoodsNo, m.CheckDate AS PostedAt, 1 AS KindRank, m.OrderNo AS OrderNo, "
     "m.CostSeq AS PostSeq, CASE WHEN "
     "COALESCE(m.InOutTypeNo,1) = 2 THEN -COALESCE(d.Quantity,0) ELSE COALESCE(d.Quantity,0) END AS Qty, "
     "CASE WHEN COALESCE(m.InOutTypeNo,1) = 2 THEN -COALESCE(d.CostAmount,0) ELSE "
     "ROUND(COALESCE(d.Quantity,0) * COALESCE(d.Price,0), 6) END AS Amt "
     "FROM CKJHCheckDetail d JOIN CKJHCheck m ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1",
     "d.GoodsNo", false},
    {"CKInitStore",
     "SELECT d.GoodsNo, m.CheckDate, 2, m.OrderNo, m.CostSeq, COALESCE(d.Quantity,0), "
     "ROUND(COALESCE(d.Quantity,0) * COALESCE(d.CKPrice,0), 6) "
     "FROM CKInitStoreDetail d JOIN CKInitStore m ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1",
     "d.GoodsNo", false},
    // The combined product at its cost price.
    {"CKCombine",
     "SELECT m.GoodsNo, m.CheckDate, 3, m.OrderNo, m.CostSeq, COALESCE(m.Quantity,0), "
     "ROUND(COALESCE(m.Quantity,0) * COALESCE(m.CKPrice,0), 6) "
     "FROM CKCombine m WHERE m.CheckFlag = 1 AND m.GoodsNo IS NOT NULL",
     "m.GoodsNo", false},
    {"SCInStoreOrder",
     "SELECT d.GoodsNo, m.CheckDate, 4, m.OrderNo, m.CostSeq, COALESCE(d.Quantity,0), "
     "ROUND(COALESCE(d.Quantity,0) * COALESCE(d.CKPrice,0), 6) FROM SCInStoreOrderDetail d JOIN "
     "SCInStoreOrder m ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1",
     "d.GoodsNo", true},
    // An adjustment adds what it added, and moves no quantity.
    {"CKAdjustPc",
     "SELECT d.GoodsNo, m.CheckDate, 5, m.OrderNo, m.CostSeq, 0, COALESCE(d.CostAdded,0) "
     "FROM CKAdjustPcDetail d JOIN CKAdjustPc m ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1",
     "d.GoodsNo", false},
};

const CostPart* costPartOf(const QString& master) {
    for (const CostPart& p : kParts)
        if (master.compare(QLatin1String(p.master), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// The largest place given so far, of every kind (each read from its
// index); every account that has places has all five tables.
QString largestCostSequenceSql() {
    QStringList largest;
    for (const CostPart& p : kParts)
        largest << QStringLiteral("SELECT MAX(CostSeq) AS s FROM %1").arg(QLatin1String(p.master));
    return QStringLiteral("SELECT COALESCE(MAX(x.s),0) FROM (%1) x")
        .arg(largest.join(QStringLiteral(" UNION ALL ")));
}

} // namespace

QString CostSequenceStampSql(const QString& master) {
    const CostPart* part = costPartOf(master);
    if (part == nullptr) return {};
    // A posting of other goods placed at the same moment may take the same
    // place, which orders nothing, for the replay orders per goods.
    return QStringLiteral("UPDATE %1 SET CostSeq = (%2) + 1 WHERE OrderNo = ?")
        .arg(QLatin1String(part->master), largestCostSequenceSql());
}

void StampCostSequence(Connection& c, const QString& master, const QString& orderNo, bool posted) {
    const CostPart* part = costPartOf(master);
    if (part == nullptr) return;
    c.execReused(posted ? CostSequenceStampSql(master)
                        : QStringLiteral("UPDATE %1 SET CostSeq = NULL WHERE OrderNo = ?")
                              .arg(QLatin1String(part->master)),
                 {orderNo})
        .finish();
}

void StampCostSequencesInNumberOrder(Connection& c, const QString& master, const QString& condition) {
    const CostPart* part = costPartOf(master);
    if (part == nullptr) return;
    const QVariant largest = c.scalar(largestCostSequenceSql());
    c.exec(QStringLiteral("UPDATE %1 SET CostSeq = ? + r.n FROM (SELECT OrderNo, ROW_NUMBER() OVER (ORDER BY "
                          "OrderNo) AS n FROM %1 WHERE %2) r WHERE %1.OrderNo = r.OrderNo")
               .arg(QLatin1String(part->master), condition),
           {largest.toLongLong()});
}

QVector<CostSums> ReplayCostSums(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues,
                                 const CostDocument& without) {
    QStringList parts;
    QVariantList values;
    for (const CostPart& p : kParts) {
        if (p.optional && c.columns(QString::fromLatin1(p.master) + QStringLiteral("Detail")).isEmpty())
            continue;
        QString part = QString::fromLatin1(p.select);
        if (!goodsSelect.isEmpty()) {
            part += QStringLiteral(" AND %1 IN (%2)").arg(QLatin1String(p.goodsCol), goodsSelect);
            values += goodsValues;
        }
        if (!without.orderNo.isEmpty() && without.master.compare(QLatin1String(p.master), Qt::CaseInsensitive) == 0) {
            part += QStringLiteral(" AND m.OrderNo <> ?");
            values << without.orderNo;
        }
        parts << part;
    }
    // Per goods and document, in posting order: by their places, which
    // follow the postings however many fall within one second. Documents
    // posted without a place come by their stamps (a time the documents do
    // not carry first on both engines), then by kind and number: those of
    // before the account had places come before every placed one, and those
    // an older program still posts into the upgraded account (it writes no
    // place) each come before the first placed posting stamped after it, so
    // an older workstation's posting is replayed where it happened.
    const QString postings =
        QStringLiteral(
            "SELECT GoodsNo, CASE WHEN PostSeq IS NULL THEN 0 ELSE 1 END AS Placed, COALESCE(PostSeq,0) AS "
            "Place, CASE WHEN PostedAt IS NULL THEN 0 ELSE 1 END AS Dated, PostedAt, KindRank, OrderNo, "
            "SUM(Qty) AS Qty, SUM(Amt) AS Amt FROM (%1) a WHERE GoodsNo IS NOT NULL "
            "GROUP BY GoodsNo, PostSeq, PostedAt, KindRank, OrderNo "
            "ORDER BY GoodsNo, 2, 3, 4, PostedAt, KindRank, OrderNo")
            .arg(parts.join(QStringLiteral(" UNION ALL ")));
    struct Posting {
        bool placed;
        QDateTime at; // invalid when the posting carries no stamp
        Decimal qty, amount;
    };
    // Each goods' sums replayed with the posting's own rounding and clearing:
    // nothing left at cost is worth nothing, so that a quantity at cost that
    // passes through 0 leaves no remainder, as the posting leaves none.
    const Decimal epsilon = Decimal::fromString(QLatin1String(kReplayEpsilon));
    QVector<CostSums> sums;
    QVector<Posting> unplaced, placed;
    const auto replayGoods = [&] {
        if (sums.isEmpty()) return;
        CostSums& s = sums.last();
        const auto apply = [&](const Posting& p) {
            s.qty = (s.qty + p.qty).rounded(4);
            s.amount = s.qty.abs() < epsilon ? Decimal() : (s.amount + p.amount).rounded(6);
        };
        int u = 0;
        for (const Posting& p : placed) {
            while (u < unplaced.size() &&
                   (!unplaced[u].at.isValid() || (p.at.isValid() && unplaced[u].at <= p.at)))
                apply(unplaced[u++]);
            apply(p);
        }
        while (u < unplaced.size())
            apply(unplaced[u++]);
        unplaced.clear();
        placed.clear();
    };
    // Read whole before anything is written: the reading holds the connection.
    QSqlQuery q = c.query(postings, values);
    while (q.next()) {
        const QString g = q.value(0).toString();
        if (sums.isEmpty() || sums.last().goodsNo != g) {
            replayGoods();
            sums.append(CostSums{g, {}, {}});
        }
        const Posting p{q.value(1).toInt() == 1, q.value(3).toInt() == 1 ? q.value(4).toDateTime() : QDateTime(),
                        Decimal::fromVariant(q.value(7)), Decimal::fromVariant(q.value(8))};
        (p.placed ? placed : unplaced).append(p);
    }
    replayGoods();
    return sums;
}

void RederiveCostSums(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues,
                      const CostDocument& without, bool stores) {
    const QVector<CostSums> sums = ReplayCostSums(c, goodsSelect, goodsValues, without);
    // The quantity at cost as the postings left it. Quantities are never
    // cleared, so where it is not the replayed one, the goods hold quantity
    // at cost that no document carries (imported, or set by hand): the replay
    // cannot speak for them, and they keep what the posting left.
    struct Current {
        QString goodsNo;
        Decimal qty;
    };
    QVector<Current> current;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT GoodsNo, COALESCE(CostQty,0) FROM JBGoods WHERE GoodsNo IN (%1) ORDER BY GoodsNo")
                .arg(goodsSelect),
            goodsValues);
        while (q.next())
            current.append(Current{q.value(0).toString(), Decimal::fromVariant(q.value(1))});
    }
    const Decimal epsilon = Decimal::fromString(QLatin1String(kReplayEpsilon));
    // The sums, then the cost from them, 0 while CostQty is 0 (the factor 1.0
    // keeps SQLite from dividing whole numbers as integers).
    const QString write = QStringLiteral("UPDATE JBGoods SET CostQty = ?, CostAmount = ? WHERE GoodsNo = ?");
    const QString cost = QStringLiteral("UPDATE JBGoods SET CostPrice = CASE WHEN ABS(COALESCE(CostQty,0)) < %1 "
                                        "THEN 0 ELSE ROUND(COALESCE(CostAmount,0) * 1.0 / CostQty, 6) END "
                                        "WHERE GoodsNo = ?")
                             .arg(QLatin1String(kReplayEpsilon));
    const QString storeCost = StoreCostFromGoodsSql(QStringLiteral("CKCurrStore.GoodsNo = ?"));
    for (const Current& g : current) {
        CostSums replayed{g.goodsNo, {}, {}};
        for (const CostSums& s : sums)
            if (s.goodsNo == g.goodsNo) replayed = s;
        if ((g.qty - replayed.qty).abs() >= epsilon) continue;
        c.execReused(write, {replayed.qty.toVariant(), replayed.amount.toVariant(), g.goodsNo}).finish();
        c.execReused(cost, {g.goodsNo}).finish();
        if (stores) c.execReused(storeCost, {g.goodsNo}).finish();
    }
}
