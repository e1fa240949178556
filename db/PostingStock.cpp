#include "db/PostingStock.h"

#include "core/Language.h"
#include "db/CostReplay.h"
#include "db/PostingOrders.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Half of the smallest quantity step (four places): SQLite keeps decimals as
// doubles, so "is zero" and "below zero" leave room for the last bit.
const char* const kQtyEpsilon = "0.00005";

const PostingTables& tablesFor(const QString& tableName) {
    for (const PostingTables& t : StockPostingTables())
        if (t.master.compare(tableName.trimmed(), Qt::CaseInsensitive) == 0) return t;
    throw DbError(QStringLiteral("stock posting: unknown document table \"%1\"").arg(tableName));
}

QString storeColumnFor(int jxFlag) {
    switch (jxFlag) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return QStringLiteral("StoreNo");
    case 12:
        return QStringLiteral("OutStoreNo");
    case 13:
        return QStringLiteral("InStoreNo");
    default:
        throw DbError(QStringLiteral("stock posting: unknown JXFlag %1").arg(jxFlag));
    }
}

void requireDirection(int inOutFlag) {
    if (inOutFlag != kStockIn && inOutFlag != kStockOut)
        throw DbError(QStringLiteral("stock posting: unknown InOutFlag %1").arg(inOutFlag));
}

// The factor a document's quantities are posted with.
QString signOf(int inOutFlag) {
    return inOutFlag == kStockIn ? QStringLiteral("1") : QStringLiteral("-1");
}

// Per goods, colour and size, what a document's colour-size rows move (before
// the sign); a line without colour-size rows moves colour and size "001".
// Binds the order number twice.
// A colour-size row finds its line, and a line its colour-size rows, through
// a correlated subquery on the whole key rather than a join: a document saved
// in the same transaction (a red copy, a freshly saved bill) has no
// statistics yet, and PostgreSQL, estimating one row on each side, joins the
// two on the order number alone and compares every row with every row. The
// subquery is looked up by the primary key whatever the estimate.
QString colorSizeMovement(const PostingTables& t) {
    return QStringLiteral(
               "SELECT u.GoodsNo AS GoodsNo, u.ColorNo AS ColorNo, u.SizeNo AS SizeNo, SUM(u.Qty) AS Qty "
               "FROM ("
               "SELECT (SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo) "
               "AS GoodsNo, x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, COALESCE(x.Quantity,0) AS Qty "
               "FROM %2 x WHERE x.OrderNo = ? "
               "UNION ALL "
               "SELECT d.GoodsNo, '001', '001', COALESCE(d.Quantity,0) FROM %1 d WHERE d.OrderNo = ? "
               "AND (SELECT COUNT(*) FROM %2 x WHERE x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo) = 0"
               ") u WHERE u.GoodsNo IS NOT NULL GROUP BY u.GoodsNo, u.ColorNo, u.SizeNo")
        .arg(t.detail, t.detailCS);
}

// The same row by row, not summed: each colour-size row of the document (and
// each line without such rows) once, with its goods. For an adding upsert on
// an engine that adds a key met twice (Dialect::upsertAddsRepeatedKeys).
// Binds the order number twice.
QString colorSizeRowMovement(const PostingTables& t) {
    return QStringLiteral(
               "SELECT u.GoodsNo AS GoodsNo, u.ColorNo AS ColorNo, u.SizeNo AS SizeNo, u.Qty AS Qty FROM ("
               "SELECT (SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo) "
               "AS GoodsNo, x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, COALESCE(x.Quantity,0) AS Qty "
               "FROM %2 x WHERE x.OrderNo = ? "
               "UNION ALL "
               "SELECT d.GoodsNo, '001', '001', COALESCE(d.Quantity,0) FROM %1 d WHERE d.OrderNo = ? "
               "AND NOT EXISTS (SELECT 1 FROM %2 x WHERE x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo)"
               ") u WHERE u.GoodsNo IS NOT NULL")
        .arg(t.detail, t.detailCS);
}

// Per goods, what a document's lines move (before the sign). Binds the order number once.
QString lineMovement(const PostingTables& t) {
    return QStringLiteral("SELECT d.GoodsNo AS GoodsNo, SUM(COALESCE(d.Quantity,0)) AS Qty FROM %1 d "
                          "WHERE d.OrderNo = ? GROUP BY d.GoodsNo")
        .arg(t.detail);
}

QString goodsName(Connection& c, const QString& goodsNo) {
    return c.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?"), {goodsNo}).toString();
}

// Writes the goods' cost (from its sums) into its stores and their values;
// `storeNo` empty: every store of the goods.
void refreshStoreCost(Connection& c, const QString& goodsNo, const QString& storeNo) {
    QString rows = QStringLiteral("CKCurrStore.GoodsNo = ?");
    QVariantList values{goodsNo};
    if (!storeNo.isEmpty()) {
        rows += QStringLiteral(" AND CKCurrStore.StoreNo = ?");
        values << storeNo;
    }
    c.exec(StoreCostFromGoodsSql(rows), values);
}

// The cost from the sums: CostAmount / CostQty, 0 while CostQty is 0. SQLite
// divides whole numbers as integers: the factor 1.0 makes it a decimal division.
QString costFromSums(const QString& qty, const QString& amount) {
    return QStringLiteral("CASE WHEN ABS(%1) < %3 THEN 0 ELSE ROUND((%2) * 1.0 / (%1), 6) END")
        .arg(qty, amount, QLatin1String(kQtyEpsilon));
}

} // namespace

QString StoreCostFromGoodsSql(const QString& storeRows) {
    // The goods' cost looked up row by row through its key: SQLite's
    // UPDATE ... FROM first copies every joined row aside, which costs
    // several times the look-ups on a large document.
    return QStringLiteral("UPDATE CKCurrStore SET (CostPrice, Amount) = (SELECT COALESCE(g.CostPrice,0), "
                          "ROUND(COALESCE(CKCurrStore.Quantity,0) * COALESCE(g.CostPrice,0), 6) "
                          "FROM JBGoods g WHERE g.GoodsNo = CKCurrStore.GoodsNo) "
                          "WHERE EXISTS (SELECT 1 FROM JBGoods g WHERE g.GoodsNo = CKCurrStore.GoodsNo)") +
           (storeRows.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(storeRows));
}

QString PostingRowsLockKey(const QString& master, const QString& orderNo) {
    return QStringLiteral("posting rows %1 %2").arg(master.toLower(), orderNo);
}

void LockGoodsRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues) {
    const Dialect& d = c.dialect();
    if (d.isSQLite()) return;
    c.execReused(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE GoodsNo IN (%1) ORDER BY GoodsNo%2")
                     .arg(goodsSelect, d.forNoKeyUpdate()),
                 goodsValues)
        .finish();
}

void LockGoodsKeys(Connection& c, QStringList goodsNos) {
    if (c.dialect().isSQLite() || goodsNos.isEmpty()) return;
    goodsNos.sort();
    constexpr int kChunk = 500;
    for (int from = 0; from < goodsNos.size(); from += kChunk) {
        const QStringList part = goodsNos.mid(from, kChunk);
        QVariantList values;
        for (const QString& g : part)
            values << g;
        LockGoodsRows(c, QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')), values);
    }
}

void LockPostingRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues,
                     const QStringList& stores) {
    const Dialect& d = c.dialect();
    if (d.isSQLite()) return;
    LockGoodsRows(c, goodsSelect, goodsValues);
    QString storeCondition;
    QVariantList values = goodsValues;
    if (!stores.isEmpty()) {
        QStringList marks;
        for (const QString& s : stores) {
            marks << QStringLiteral("?");
            values << s;
        }
        storeCondition = QStringLiteral(" AND StoreNo IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    c.execReused(QStringLiteral("SELECT GoodsNo, StoreNo FROM CKCurrStore WHERE GoodsNo IN (%1)%2 "
                          "ORDER BY GoodsNo, StoreNo%3")
               .arg(goodsSelect, storeCondition, d.forNoKeyUpdate()),
           values)
        .finish();
}

const QVector<PostingTables>& StockPostingTables() {
    static const QVector<PostingTables> tables = {
        {QStringLiteral("CKJHCheck"), QStringLiteral("CKJHCheckDetail"), QStringLiteral("CKJHCheckDetailCS"),
         QStringLiteral("Price"), QStringLiteral("CostAmount")},
        {QStringLiteral("CKXSCheck"), QStringLiteral("CKXSCheckDetail"), QStringLiteral("CKXSCheckDetailCS"),
         QStringLiteral("Price")},
        {QStringLiteral("CKInitStore"), QStringLiteral("CKInitStoreDetail"),
         QStringLiteral("CKInitStoreDetailCS"), QStringLiteral("CKPrice")},
        {QStringLiteral("CKMove"), QStringLiteral("CKMoveDetail"), QStringLiteral("CKMoveDetailCS"),
         QStringLiteral("Price")},
        {QStringLiteral("CKOtherInOut"), QStringLiteral("CKOtherInOutDetail"),
         QStringLiteral("CKOtherInOutDetailCS"), QStringLiteral("Price")},
        {QStringLiteral("CKLose"), QStringLiteral("CKLoseDetail"), QStringLiteral("CKLoseDetailCS"),
         QStringLiteral("Price")},
        {QStringLiteral("CKCombine"), QStringLiteral("CKCombineDetail"), QStringLiteral("CKCombineDetailCS"),
         QStringLiteral("CKPrice")},
        {QStringLiteral("CKDepart"), QStringLiteral("CKDepartDetail"), QStringLiteral("CKDepartDetailCS"),
         QStringLiteral("CKPrice")},
        {QStringLiteral("CKCheck"), QStringLiteral("CKCheckDetail"), QStringLiteral("CKCheckDetailCS"),
         QStringLiteral("Price")},
        {QStringLiteral("CKWholeCheck"), QStringLiteral("CKWholeCheckDetail"),
         QStringLiteral("CKWholeCheckDetailCS"), QStringLiteral("Price")},
        {QStringLiteral("SCInStoreOrder"), QStringLiteral("SCInStoreOrderDetail"),
         QStringLiteral("SCInStoreOrderDetailCS"), QStringLiteral("CKPrice")},
        {QStringLiteral("SCTakeMaterial"), QStringLiteral("SCTakeMaterialDetail"),
         QStringLiteral("SCTakeMaterialDetailCS"), QStringLiteral("Price")},
        {QStringLiteral("SCReturnMaterial"), QStringLiteral("SCReturnMaterialDetail"),
         QStringLiteral("SCReturnMaterialDetailCS"), QStringLiteral("Price")},
    };
    return tables;
}

void CheckStockPostingLines(Connection& c, const QString& tableName, const QString& orderNo) {
    const PostingTables& t = tablesFor(tableName);
    // Goods kept by colour and size move only by their colour-size rows: a
    // line of such goods without rows would post into colour and size "001",
    // which the goods do not have. Refused, naming the goods.
    {
        QSqlQuery& q = c.queryReused(QStringLiteral("SELECT d.GoodsNo, g.GoodsName FROM %1 d "
                                             "JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                                             "WHERE d.OrderNo = ? AND COALESCE(g.CSOptions,0) > 0 "
                                             "AND NOT EXISTS (SELECT 1 FROM %2 x WHERE x.OrderNo = d.OrderNo "
                                             "AND x.SerialNo = d.SerialNo) ORDER BY d.SerialNo")
                                      .arg(t.detail, t.detailCS) +
                                  c.dialect().limit(1),
                              {orderNo});
        if (q.next()) {
            const QString name =
                q.value(1).toString().isEmpty() ? q.value(0).toString() : q.value(1).toString();
            q.finish();
            throw DbError(TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + name + QLatin1Char('"') +
                          TranslateText(QStringLiteral(" 没有颜色尺码数量，不能过帐！")));
        }
        q.finish();
    }

    // A line whose colour-size rows say another quantity than the line itself
    // would move the two stock tables apart: refused, naming the goods.
    {
        // The rows' sum by a correlated subquery on the key (see colorSizeMovement).
        QSqlQuery& q =
            c.queryReused(QStringLiteral("SELECT d.GoodsNo, g.GoodsName FROM %1 d "
                                   "LEFT JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                                   "WHERE d.OrderNo = ? AND ABS(COALESCE(d.Quantity,0) - COALESCE((SELECT "
                                   "SUM(COALESCE(x.Quantity,0)) FROM %2 x WHERE x.OrderNo = d.OrderNo AND "
                                   "x.SerialNo = d.SerialNo), COALESCE(d.Quantity,0))) > %3 "
                                   "ORDER BY d.SerialNo")
                            .arg(t.detail, t.detailCS, QLatin1String(kQtyEpsilon)) +
                        c.dialect().limit(1),
                    {orderNo});
        if (q.next()) {
            const QString name =
                q.value(1).toString().isEmpty() ? q.value(0).toString() : q.value(1).toString();
            q.finish();
            throw DbError(TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + name + QLatin1Char('"') +
                          TranslateText(QStringLiteral(" 的颜色尺码数量合计与数量不符，不能过帐！")));
        }
        q.finish();
    }
}

namespace {

// A document of at most this many lines and colour-size rows together is
// read ahead and its figures written as bound rows, all in one statement per
// table: four values a row stay far below the engines' limit on bound values
// (the oldest SQLite takes 999).
constexpr int kReadAheadRows = 200;

// A table of `rows` bound rows, each `texts` text columns and then a
// quantity, read as "v" with the columns column1, column2, … (both engines
// name a VALUES list's columns so). The quantity is cast in every row, so
// that PostgreSQL reads the bound text as a number and SQLite computes with one.
QString valuesTable(int rows, int texts) {
    QString row = QStringLiteral("(");
    for (int i = 0; i < texts; ++i)
        row += QStringLiteral("?,");
    row += QStringLiteral("CAST(? AS NUMERIC))");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << row;
    return QStringLiteral("(VALUES %1) v").arg(all.join(QLatin1Char(',')));
}

// The adding upsert by which store rows (CKCurrStore) take the quantities of
// `source` (columns GoodsNo, StoreNo, Qty), each row its goods' cost and its
// value at the new quantity in the same write, each row written once (a goods
// missing from JBGoods fails the insert on its reference).
QString storeRowsAtCost(const Dialect& d, const QString& source) {
    return d.upsertAddingSelect(
        QStringLiteral("CKCurrStore"), {"GoodsNo", "StoreNo", "Quantity", "CostPrice", "Amount"},
        {"GoodsNo", "StoreNo"}, {"Quantity"},
        QStringLiteral("SELECT u.GoodsNo AS GoodsNo, u.StoreNo AS StoreNo, u.Qty AS Qty, "
                       "COALESCE(g.CostPrice,0) AS CostPrice, ROUND(u.Qty * COALESCE(g.CostPrice,0), 6) AS Amount "
                       "FROM (%1) u LEFT JOIN JBGoods g ON g.GoodsNo = u.GoodsNo")
            .arg(source),
        {{QStringLiteral("Amount"), QStringLiteral("ROUND((COALESCE(CKCurrStore.Quantity,0) + "
                                                   "COALESCE(excluded.Quantity,0)) * excluded.CostPrice, 6)")}});
}

// The store rows (CKCurrStore) of the document's store take its lines'
// quantities, each row its goods' cost and its value at the new quantity in
// the same write. With `costChanged` (the goods' cost sums have just moved)
// the goods' rows in every other store take the new cost and their value too.
void writeStoreRows(Connection& c, const StockPosting& p, bool costChanged) {
    const Dialect& d = c.dialect();
    const PostingTables& t = *p.tables;
    if (!p.readAhead) {
        // A large document: the server's statements from its lines.
        const QString sign = signOf(p.inOutFlag);
        if (!costChanged) {
            c.execReused(storeRowsAtCost(d, QStringLiteral("SELECT m.GoodsNo AS GoodsNo, CAST(? AS "
                                                           "VARCHAR(20)) AS StoreNo, (%1) * m.Qty AS Qty "
                                                           "FROM (%2) m")
                                                .arg(sign, lineMovement(t))),
                         {p.storeNo, p.orderNo})
                .finish();
            return;
        }
        c.execReused(
             d.upsertAddingSelect(QStringLiteral("CKCurrStore"), {"GoodsNo", "StoreNo", "Quantity"},
                                  {"GoodsNo", "StoreNo"}, {"Quantity"},
                                  QStringLiteral("SELECT m.GoodsNo AS GoodsNo, CAST(? AS VARCHAR(20)) AS "
                                                 "StoreNo, (%1) * m.Qty AS Qty FROM (%2) m")
                                      .arg(sign, lineMovement(t))),
             {p.storeNo, p.orderNo})
            .finish();
        c.execReused(
             StoreCostFromGoodsSql(
                 QStringLiteral("CKCurrStore.GoodsNo IN (SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = ?)")
                     .arg(t.detail)),
             {p.orderNo})
            .finish();
        return;
    }
    if (p.lines.isEmpty()) return;
    QString source =
        QStringLiteral("SELECT v.column1 AS GoodsNo, CAST(? AS VARCHAR(20)) AS StoreNo, v.column2 AS Qty "
                       "FROM %1")
            .arg(valuesTable(p.lines.size(), 1));
    QVariantList values{p.storeNo};
    for (const StockPosting::Line& l : p.lines)
        values << l.goodsNo << l.qty.toVariant();
    if (costChanged) {
        source += QStringLiteral(" UNION ALL SELECT s.GoodsNo, s.StoreNo, 0 FROM CKCurrStore s "
                                 "WHERE s.StoreNo <> ? AND s.GoodsNo IN (SELECT d.GoodsNo FROM %1 d "
                                 "WHERE d.OrderNo = ?)")
                      .arg(t.detail);
        values << p.storeNo << p.orderNo;
    }
    c.execReused(storeRowsAtCost(d, source), values).finish();
}

// The colour-size rows (CKCurrStoreCS) of the document's store take its
// colour-size movement.
void writeColorSizeRows(Connection& c, const StockPosting& p) {
    const Dialect& d = c.dialect();
    const auto write = [&](const QString& source, const QVariantList& values) {
        c.execReused(d.upsertAddingSelect(QStringLiteral("CKCurrStoreCS"),
                                          {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
                                          {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"}, source),
                     values)
            .finish();
    };
    if (!p.readAhead) {
        write(QStringLiteral(
                  "SELECT m.GoodsNo AS GoodsNo, CAST(? AS VARCHAR(20)) AS StoreNo, m.ColorNo AS ColorNo, "
                  "m.SizeNo AS SizeNo, (%1) * m.Qty AS Qty FROM (%2) m")
                  .arg(signOf(p.inOutFlag), d.upsertAddsRepeatedKeys() ? colorSizeRowMovement(*p.tables)
                                                                       : colorSizeMovement(*p.tables)),
              {p.storeNo, p.orderNo, p.orderNo});
    } else if (!p.colorSize.isEmpty()) {
        QVariantList values{p.storeNo};
        for (const StockPosting::ColorSize& r : p.colorSize)
            values << r.goodsNo << r.colorNo << r.sizeNo << r.qty.toVariant();
        write(QStringLiteral(
                  "SELECT v.column1 AS GoodsNo, CAST(? AS VARCHAR(20)) AS StoreNo, v.column2 AS ColorNo, "
                  "v.column3 AS SizeNo, v.column4 AS Qty FROM %1")
                  .arg(valuesTable(p.colorSize.size(), 3)),
              values);
    }
}

} // namespace

StockPosting PrepareStockPosting(Connection& c, const QString& orderNo, int inOutFlag, int negInFlag,
                                 int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                 const QString& checkMan, bool linesChecked) {
    requireDirection(inOutFlag);
    StockPosting p;
    p.tables = &tablesFor(tableName);
    const PostingTables& t = *p.tables;
    const QString storeColumn = storeColumnFor(jxFlag);
    if (isUnCheck != 0 && isUnCheck != 1 && isUnCheck != 4)
        throw DbError(QStringLiteral("stock posting: unknown IsUnCheck %1").arg(isUnCheck));
    p.orderNo = orderNo;
    p.inOutFlag = inOutFlag;
    p.negInFlag = negInFlag;
    p.changCPrice = changCPrice;
    p.jxFlag = jxFlag;
    const QString sign = signOf(inOutFlag);
    // A purchase return goes out at cost; its red copy gives back what the
    // original took (see the cost sums below).
    const bool returnAtCost = changCPrice == 1 && jxFlag == 1;
    if (returnAtCost && t.takenCostColumn.isEmpty())
        throw DbError(QStringLiteral("stock posting: %1 does not go out at cost").arg(t.master));

    {
        // With the store: how many lines and colour-size rows the document
        // has (counted no further than the most that is read ahead), which
        // tells whether its figures are read ahead.
        const QString most = c.dialect().limit(kReadAheadRows + 1);
        QSqlQuery& q = c.queryReused(
            QStringLiteral(
                "SELECT %1, (SELECT COUNT(*) FROM (SELECT 1 AS n FROM %3 d WHERE d.OrderNo = ?%6) dn), "
                "(SELECT COUNT(*) FROM (SELECT 1 AS n FROM %4 x WHERE x.OrderNo = ?%6) xn)%5 "
                "FROM %2 WHERE OrderNo = ?")
                .arg(storeColumn, t.master, t.detail, t.detailCS,
                     returnAtCost ? QStringLiteral(", COALESCE(RedFlag,0)") : QString(), most),
            {orderNo, orderNo, orderNo});
        const bool found = q.next();
        if (found) {
            p.storeNo = q.value(0).toString().trimmed();
            p.readAhead = q.value(1).toLongLong() + q.value(2).toLongLong() <= kReadAheadRows;
            if (returnAtCost) p.redCopy = q.value(3).toInt() == 1;
        }
        q.finish();
        if (!found) throw DbError(QStringLiteral("stock posting: no document %1 in %2").arg(orderNo, t.master));
    }
    if (p.storeNo.isEmpty())
        throw DbError(QStringLiteral("stock posting: document %1 names no store").arg(orderNo));

    if (!linesChecked) CheckStockPostingLines(c, tableName, orderNo);

    // What the lines move per goods (part 0) and per goods, colour and size
    // (part 1); whether a line or colour-size row takes stock away (part 2:
    // only such a posting can leave stock below zero, so one that only brings
    // stock in needs no search) and whether a line came from an order or a
    // return (part 3: a bill typed in by hand moves no progress). All of it
    // is the document's own, which no other posting writes: read in one
    // round trip before the rows are taken.
    const bool progress = jxFlag >= 0 && jxFlag <= 3 &&
                          (t.master.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0 ||
                           t.master.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0);
    // A larger document leaves its figures to the server: its writes fill
    // the hold whatever is read ahead.
    QStringList parts;
    QVariantList values;
    if (p.readAhead) {
        parts << QStringLiteral(
                     "SELECT 0 AS Part, m.GoodsNo AS GoodsNo, '' AS ColorNo, '' AS SizeNo, m.Qty AS Qty "
                     "FROM (%1) m UNION ALL SELECT 1, s.GoodsNo, s.ColorNo, s.SizeNo, s.Qty FROM (%2) s")
                     .arg(lineMovement(t), colorSizeMovement(t));
        values << orderNo << orderNo << orderNo;
    }
    // The flags' rows say what they are by their first column; the others are
    // there for the union.
    const QString flagRow =
        QStringLiteral("SELECT %1 AS Part, '' AS GoodsNo, '' AS ColorNo, '' AS SizeNo, 0 AS Qty ");
    if (negInFlag == 1) {
        parts << flagRow.arg(2) +
                     QStringLiteral(
                         "WHERE EXISTS (SELECT 1 FROM %1 WHERE OrderNo = ? AND (%3) * COALESCE(Quantity,0) "
                         "< 0) OR EXISTS (SELECT 1 FROM %2 WHERE OrderNo = ? AND (%3) * "
                         "COALESCE(Quantity,0) < 0)")
                         .arg(t.detail, t.detailCS, sign);
        values << orderNo << orderNo;
    }
    if (progress) {
        parts << flagRow.arg(3) + QStringLiteral("WHERE EXISTS (SELECT 1 FROM %1 WHERE OrderNo = ? AND "
                                                 "RelatedOrderNo IS NOT NULL AND RelatedOrderNo <> '')")
                                      .arg(t.detail);
        values << orderNo;
    }
    const Decimal factor = inOutFlag == kStockIn ? Decimal(1) : Decimal(-1);
    if (!parts.isEmpty()) {
        QSqlQuery& q = c.queryReused(parts.join(QStringLiteral(" UNION ALL ")), values);
        while (q.next()) {
            switch (q.value(0).toInt()) {
            case 0:
                p.lines.push_back({q.value(1).toString(), factor * Decimal::fromVariant(q.value(4))});
                break;
            case 1:
                p.colorSize.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                       factor * Decimal::fromVariant(q.value(4))});
                break;
            case 2:
                p.takesStock = true;
                break;
            default:
                p.orderProgress = true;
                break;
            }
        }
        q.finish();
    }

    // The stamp is the document's own row, which the action's claim holds.
    if (isUnCheck == 0)
        c.execReused(
             QStringLiteral("UPDATE %1 SET CheckFlag = 1, CheckMan = ?, CheckDate = %2 WHERE OrderNo = ?")
                 .arg(t.master, c.dialect().now()),
             {checkMan, orderNo})
            .finish();
    else if (isUnCheck == 1)
        c.execReused(QStringLiteral(
                         "UPDATE %1 SET CheckFlag = 0, CheckMan = NULL, CheckDate = NULL WHERE OrderNo = ?")
                         .arg(t.master),
                     {orderNo})
            .finish();
    // The embedded engine's write transaction has excluded every other
    // writer from its start: an approval on cost takes its place among the
    // postings on cost here, before it holds its rows (the server engine's
    // takes it with its cost sums, under its goods rows).
    if (c.isSQLite() && changCPrice == 1 && (jxFlag == 1 ? inOutFlag == kStockOut : inOutFlag == kStockIn))
        StampCostSequence(c, t.master, orderNo, true);
    return p;
}

StockPostResult ApplyStockPosting(Connection& c, const StockPosting& p) {
    const PostingTables& t = *p.tables;
    const QString& orderNo = p.orderNo;
    const QString& storeNo = p.storeNo;
    const QString sign = signOf(p.inOutFlag);
    const Dialect& d = c.dialect();
    // Before the first write: the rows of the orders and returns its lines
    // came from (whose progress it writes last), then the document's goods
    // rows, then its store rows (those of its store, or of every store where
    // the cost changes), unless the document's whole posting took them
    // already (a transfer's two legs).
    if (p.orderProgress) LockDocumentSources(c, t.master, orderNo, false);
    if (c.noteTransactionLock(PostingRowsLockKey(t.master, orderNo)))
        LockPostingRows(c, QStringLiteral("SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = ?").arg(t.detail),
                        {orderNo}, p.changCPrice == 1 ? QStringList() : QStringList{storeNo});

    if (p.changCPrice != 1) {
        // The cost stays: each store row takes its goods' cost with its quantity.
        writeStoreRows(c, p, false);
        writeColorSizeRows(c, p);
    } else {
        writeColorSizeRows(c, p);
        // What each line moves on the cost sums: quantity * its price going in
        // (and taken back by the same), but a purchase return goes out at the
        // cost it meets, so that returning at another price than the average
        // never bends the cost of what stays.
        QString lineAmount =
            QStringLiteral("ROUND(COALESCE(d.Quantity,0) * COALESCE(d.%1,0), 6)").arg(t.costColumn);
        if (p.jxFlag == 1) {
            // The return's approval takes quantity * CostAmount / CostQty as the
            // sums stand now and keeps it on the line; its un-approval and its red
            // copy (which carries the original's figures negated) give back what
            // is kept, whatever the cost has become since.
            if (p.inOutFlag == kStockOut && !p.redCopy)
                c.execReused(QStringLiteral(
                                 "UPDATE %1 SET %2 = ROUND(COALESCE(Quantity,0) * COALESCE((SELECT CASE WHEN "
                                 "ABS(COALESCE(g.CostQty,0)) < %3 THEN COALESCE(g.CostPrice,0) ELSE "
                                 "COALESCE(g.CostAmount,0) * 1.0 / g.CostQty END FROM JBGoods g "
                                 "WHERE g.GoodsNo = %1.GoodsNo),0), 6) WHERE OrderNo = ?")
                                 .arg(t.detail, t.takenCostColumn, QLatin1String(kQtyEpsilon)),
                             {orderNo})
                    .finish();
            lineAmount = QStringLiteral("COALESCE(d.%1,0)").arg(t.takenCostColumn);
        }
        // The cost sums take the lines' quantity and amount at cost; the cost
        // follows from the new sums, and every store of the goods takes it.
        // Nothing left at cost is worth nothing: a CostQty of 0 leaves no
        // rounding remainder in CostAmount.
        const QString newQty = QStringLiteral("(COALESCE(JBGoods.CostQty,0) + m.Qty)");
        const QString newAmount = QStringLiteral("(COALESCE(JBGoods.CostAmount,0) + m.Amt)");
        // An approval (a red copy's posting too) takes its place among the
        // postings on cost in the same statement on the server engine, where
        // it holds its goods rows by now; the embedded engine's took it when
        // the posting was prepared.
        const bool unApproval = p.jxFlag == 1 ? p.inOutFlag == kStockIn : p.inOutFlag == kStockOut;
        const QString placed = unApproval || c.isSQLite() ? QString() : CostSequenceStampSql(t.master);
        c.execReused(
             (placed.isEmpty() ? QString() : QStringLiteral("WITH placed AS (%1 RETURNING 1) ").arg(placed)) +
                 QStringLiteral(
                     "UPDATE JBGoods SET CostQty = ROUND(%3, 4), CostAmount = CASE WHEN ABS(%3) < %7 "
                     "THEN 0 ELSE ROUND(%4, 6) END, CostPrice = %5 "
                     "FROM (SELECT d.GoodsNo AS GoodsNo, (%1) * SUM(COALESCE(d.Quantity,0)) AS Qty, "
                     "(%1) * SUM(%6) AS Amt "
                     "FROM %2 d WHERE d.OrderNo = ? GROUP BY d.GoodsNo) m "
                     "WHERE JBGoods.GoodsNo = m.GoodsNo")
                     .arg(sign, t.detail, newQty, newAmount, costFromSums(newQty, newAmount), lineAmount,
                          QLatin1String(kQtyEpsilon)),
             placed.isEmpty() ? QVariantList{orderNo} : QVariantList{orderNo, orderNo})
            .finish();
        // Given back on un-approval: the line keeps nothing, as before its approval.
        if (p.jxFlag == 1 && p.inOutFlag == kStockIn)
            c.execReused(
                 QStringLiteral("UPDATE %1 SET %2 = 0 WHERE OrderNo = ?").arg(t.detail, t.takenCostColumn),
                 {orderNo})
                .finish();
        // An un-approval (the opposite of approval's direction: a red copy
        // posts in approval's) leaves the goods as if the document had never
        // been approved: their sums replayed without it, which differs from
        // taking its figures off where the quantity at cost met 0 since.
        // It gives up its place among the postings on cost.
        if (unApproval) {
            RederiveCostSums(c, QStringLiteral("SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = ?").arg(t.detail),
                             {orderNo}, {t.master, orderNo}, false);
            StampCostSequence(c, t.master, orderNo, false);
        }
        // The document's store takes the quantities at the new cost, the
        // goods' other stores the new cost, in one write.
        writeStoreRows(c, p, true);
    }

    StockPostResult result;
    if (p.takesStock) {
        // A goods item this posting took stock from, now below zero in the
        // store or in one of its colours and sizes.
        QSqlQuery q = c.query(
            // The document's goods first, each looked up in the store by its
            // key (CROSS JOIN keeps that order on SQLite).
            QStringLiteral("SELECT s.GoodsNo, s.Quantity - (%1) * m.Qty FROM (%2) m CROSS JOIN CKCurrStore s "
                           "WHERE s.GoodsNo = m.GoodsNo AND s.StoreNo = ? AND (%1) * m.Qty < 0 "
                           "AND s.Quantity < -%3 ORDER BY s.GoodsNo")
                    .arg(sign, lineMovement(t), QLatin1String(kQtyEpsilon)) +
                d.limit(1),
            {orderNo, storeNo});
        QString goods;
        if (q.next()) {
            goods = q.value(0).toString();
            result.returnQty = Decimal::fromVariant(q.value(1));
        } else if (c.exists(QStringLiteral("SELECT 1 FROM %1 d CROSS JOIN CKCurrStoreCS s WHERE d.OrderNo = ? "
                                           "AND s.GoodsNo = d.GoodsNo AND s.StoreNo = ? AND s.Quantity < -%2")
                                    .arg(t.detail, QLatin1String(kQtyEpsilon)) +
                                d.limit(1),
                            {orderNo, storeNo})) {
            // A colour or size of the document's goods is below zero in the
            // store: was it one this posting took from?
            QSqlQuery cs = c.query(
                QStringLiteral("SELECT s.GoodsNo FROM CKCurrStoreCS s JOIN (%2) m ON m.GoodsNo = s.GoodsNo "
                               "AND m.ColorNo = s.ColorNo AND m.SizeNo = s.SizeNo "
                               "WHERE s.StoreNo = ? AND (%1) * m.Qty < 0 AND s.Quantity < -%3 "
                               "ORDER BY s.GoodsNo")
                        .arg(sign, colorSizeMovement(t), QLatin1String(kQtyEpsilon)) +
                    d.limit(1),
                {orderNo, orderNo, storeNo});
            if (cs.next()) {
                goods = cs.value(0).toString();
                QSqlQuery before =
                    c.query(QStringLiteral("SELECT s.Quantity - (%1) * m.Qty FROM CKCurrStore s JOIN (%2) m "
                                           "ON m.GoodsNo = s.GoodsNo WHERE s.StoreNo = ? AND s.GoodsNo = ?")
                                .arg(sign, lineMovement(t)),
                            {orderNo, storeNo, goods});
                if (before.next()) result.returnQty = Decimal::fromVariant(before.value(0));
            }
        }
        if (!goods.isEmpty()) {
            result.returnMsg = 1;
            result.goodsName = goodsName(c, goods);
        }
    }

    // Receipts and deliveries move the orders and returns their lines came
    // from in the same call, so no caller can post the stock and forget the
    // progress, or post the progress twice. The direction is InOutFlag's.
    if (p.orderProgress) PostBillOrderProgress(c, t.master, orderNo, p.inOutFlag);
    return result;
}

StockPostResult P_UpdateCKStock(Connection& c, const QString& orderNo, int inOutFlag, int negInFlag,
                                int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                const QString& checkMan, bool linesChecked) {
    return ApplyStockPosting(c, PrepareStockPosting(c, orderNo, inOutFlag, negInFlag, changCPrice, jxFlag,
                                                    tableName, isUnCheck, checkMan, linesChecked));
}
namespace {

// The documents of a set with the store each posts into: "OrderNo", "StoreNo".
QString setDocuments(const PostingTables& t, const QString& storeColumn, const Condition& documents) {
    return QStringLiteral("SELECT OrderNo AS OrderNo, %1 AS StoreNo FROM %2 WHERE %3")
        .arg(storeColumn, t.master, documents.whereText());
}

// Per goods and store, what the set's lines move (before the sign). Binds the condition once.
QString setLineMovement(const PostingTables& t, const QString& docs) {
    return QStringLiteral("SELECT d.GoodsNo AS GoodsNo, m.StoreNo AS StoreNo, SUM(COALESCE(d.Quantity,0)) AS Qty "
                          "FROM (%1) m JOIN %2 d ON d.OrderNo = m.OrderNo GROUP BY d.GoodsNo, m.StoreNo")
        .arg(docs, t.detail);
}

// Per goods, store, colour and size, what the set's colour-size rows move
// (a line without rows: colour and size "001"). Binds the condition twice.
QString setColorSizeMovement(const PostingTables& t, const QString& docs) {
    return QStringLiteral(
               "SELECT u.GoodsNo AS GoodsNo, u.StoreNo AS StoreNo, u.ColorNo AS ColorNo, u.SizeNo AS SizeNo, "
               "SUM(u.Qty) AS Qty FROM ("
               "SELECT d.GoodsNo AS GoodsNo, m.StoreNo AS StoreNo, x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, "
               "COALESCE(x.Quantity,0) AS Qty FROM (%1) m JOIN %3 x ON x.OrderNo = m.OrderNo "
               "JOIN %2 d ON d.OrderNo = x.OrderNo AND d.SerialNo = x.SerialNo "
               "UNION ALL "
               "SELECT d.GoodsNo, m.StoreNo, '001', '001', COALESCE(d.Quantity,0) FROM (%1) m "
               "JOIN %2 d ON d.OrderNo = m.OrderNo "
               "WHERE NOT EXISTS (SELECT 1 FROM %3 x WHERE x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo)"
               ") u GROUP BY u.GoodsNo, u.StoreNo, u.ColorNo, u.SizeNo")
        .arg(docs, t.detail, t.detailCS);
}

QString nameOrNo(const QSqlQuery& q) {
    return q.value(1).toString().isEmpty() ? q.value(0).toString() : q.value(1).toString();
}

} // namespace

StockSetPostResult P_UpdateCKStockSet(Connection& c, const Condition& documents, int inOutFlag, int negInFlag,
                                      int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                      const QString& checkMan) {
    requireDirection(inOutFlag);
    const PostingTables& t = tablesFor(tableName);
    const QString storeColumn = storeColumnFor(jxFlag);
    if (isUnCheck != 0 && isUnCheck != 1 && isUnCheck != 4)
        throw DbError(QStringLiteral("stock posting: unknown IsUnCheck %1").arg(isUnCheck));
    if (changCPrice != 0)
        throw DbError(QStringLiteral("stock posting: a set of documents posts only with ChangCPrice 0"));
    const QString sign = signOf(inOutFlag);
    const Dialect& d = c.dialect();
    const QString docs = setDocuments(t, storeColumn, documents);
    const QVariantList once = documents.values();
    const QVariantList twice = once + once;

    if (c.exists(QStringLiteral("SELECT 1 FROM (%1) m WHERE m.StoreNo IS NULL OR TRIM(m.StoreNo) = ''").arg(docs) +
                     d.limit(1),
                 once)) {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT m.OrderNo FROM (%1) m WHERE m.StoreNo IS NULL OR TRIM(m.StoreNo) = '' "
                           "ORDER BY m.OrderNo")
                    .arg(docs) +
                d.limit(1),
            once);
        q.next();
        throw DbError(QStringLiteral("stock posting: document %1 names no store").arg(q.value(0).toString()));
    }
    // The documents of the set that move the orders their lines came from:
    // their sources' rows come first in the lock order.
    QStringList linked;
    if (jxFlag >= 0 && jxFlag <= 3) {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT DISTINCT m.OrderNo FROM (%1) m JOIN %2 d ON d.OrderNo = m.OrderNo "
                                   "WHERE COALESCE(d.RelatedOrderNo,'') <> '' ORDER BY m.OrderNo")
                        .arg(docs, t.detail),
                    once);
        while (q.next())
            linked << q.value(0).toString();
        for (const QString& orderNo : linked)
            LockDocumentSources(c, t.master, orderNo, false);
    }
    // The set's goods rows, then their rows in the set's stores.
    if (d.isPostgres()) {
        QStringList stores;
        QSqlQuery q = c.query(QStringLiteral("SELECT DISTINCT m.StoreNo FROM (%1) m").arg(docs), once);
        while (q.next())
            stores << q.value(0).toString();
        if (!stores.isEmpty())
            LockPostingRows(c,
                            QStringLiteral("SELECT d.GoodsNo FROM (%1) m JOIN %2 d ON d.OrderNo = m.OrderNo")
                                .arg(docs, t.detail),
                            once, stores);
    }
    // The refusals of the single form, for the first offending line of the set.
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT d.GoodsNo, g.GoodsName FROM (%1) m JOIN %2 d "
                                             "ON d.OrderNo = m.OrderNo JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                                             "WHERE COALESCE(g.CSOptions,0) > 0 AND NOT EXISTS (SELECT 1 FROM %3 x "
                                             "WHERE x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo) "
                                             "ORDER BY d.OrderNo, d.SerialNo")
                                      .arg(docs, t.detail, t.detailCS) +
                                  d.limit(1),
                              once);
        if (q.next())
            throw DbError(TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + nameOrNo(q) +
                          QLatin1Char('"') + TranslateText(QStringLiteral(" 没有颜色尺码数量，不能过帐！")));
    }
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT d.GoodsNo, g.GoodsName FROM (%1) m JOIN %2 d ON d.OrderNo = m.OrderNo "
                           "LEFT JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                           "WHERE ABS(COALESCE(d.Quantity,0) - COALESCE((SELECT SUM(COALESCE(x.Quantity,0)) "
                           "FROM %3 x WHERE x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo), "
                           "COALESCE(d.Quantity,0))) > %4 ORDER BY d.OrderNo, d.SerialNo")
                    .arg(docs, t.detail, t.detailCS, QLatin1String(kQtyEpsilon)) +
                d.limit(1),
            once);
        if (q.next())
            throw DbError(TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + nameOrNo(q) +
                          QLatin1Char('"') +
                          TranslateText(QStringLiteral(" 的颜色尺码数量合计与数量不符，不能过帐！")));
    }

    // One adding upsert per stock table.
    c.exec(storeRowsAtCost(d, QStringLiteral("SELECT m.GoodsNo AS GoodsNo, m.StoreNo AS StoreNo, "
                                             "(%1) * m.Qty AS Qty FROM (%2) m")
                                  .arg(sign, setLineMovement(t, docs))),
           once);
    c.exec(d.upsertAddingSelect(
               QStringLiteral("CKCurrStoreCS"), {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
               {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"},
               QStringLiteral("SELECT m.GoodsNo AS GoodsNo, m.StoreNo AS StoreNo, m.ColorNo AS ColorNo, "
                              "m.SizeNo AS SizeNo, (%1) * m.Qty AS Qty FROM (%2) m")
                   .arg(sign, setColorSizeMovement(t, docs))),
           twice);

    StockSetPostResult result;
    if (negInFlag == 1) {
        // A goods item the set took stock from, now below zero in a store.
        QSqlQuery q = c.query(QStringLiteral("SELECT s.GoodsNo, s.StoreNo, s.Quantity - (%1) * m.Qty FROM (%2) m "
                                             "JOIN CKCurrStore s ON s.GoodsNo = m.GoodsNo AND s.StoreNo = m.StoreNo "
                                             "WHERE (%1) * m.Qty < 0 AND s.Quantity < -%3 "
                                             "ORDER BY s.StoreNo, s.GoodsNo")
                                      .arg(sign, setLineMovement(t, docs), QLatin1String(kQtyEpsilon)) +
                                  d.limit(1),
                              once);
        QString goods;
        if (q.next()) {
            goods = q.value(0).toString();
            result.returnQty = Decimal::fromVariant(q.value(2));
            result.storeShort = true;
        } else {
            QSqlQuery cs = c.query(
                QStringLiteral("SELECT s.GoodsNo, s.StoreNo FROM (%2) m JOIN CKCurrStoreCS s ON s.GoodsNo = m.GoodsNo "
                               "AND s.StoreNo = m.StoreNo AND s.ColorNo = m.ColorNo AND s.SizeNo = m.SizeNo "
                               "WHERE (%1) * m.Qty < 0 AND s.Quantity < -%3 ORDER BY s.StoreNo, s.GoodsNo")
                        .arg(sign, setColorSizeMovement(t, docs), QLatin1String(kQtyEpsilon)) +
                    d.limit(1),
                twice);
            if (cs.next()) {
                goods = cs.value(0).toString();
                const QString store = cs.value(1).toString();
                QSqlQuery before = c.query(
                    QStringLiteral("SELECT s.Quantity - (%1) * m.Qty FROM CKCurrStore s JOIN (%2) m "
                                   "ON m.GoodsNo = s.GoodsNo AND m.StoreNo = s.StoreNo "
                                   "WHERE s.StoreNo = ? AND s.GoodsNo = ?")
                        .arg(sign, setLineMovement(t, docs)),
                    once + QVariantList{store, goods});
                if (before.next()) result.returnQty = Decimal::fromVariant(before.value(0));
            }
        }
        if (!goods.isEmpty()) {
            result.returnMsg = 1;
            result.goodsName = goodsName(c, goods);
        }
    }

    // Receipts and deliveries move the orders their lines came from: only the
    // documents of the set that name one need the single form's step.
    for (const QString& orderNo : linked)
        PostBillOrderProgress(c, t.master, orderNo, inOutFlag);

    if (isUnCheck == 0)
        c.exec(QStringLiteral("UPDATE %1 SET CheckFlag = 1, CheckMan = ?, CheckDate = %2 WHERE OrderNo IN "
                              "(SELECT m.OrderNo FROM (%3) m)")
                   .arg(t.master, d.now(), docs),
               QVariantList{checkMan} + once);
    else if (isUnCheck == 1)
        c.exec(QStringLiteral("UPDATE %1 SET CheckFlag = 0, CheckMan = NULL, CheckDate = NULL WHERE OrderNo IN "
                              "(SELECT m.OrderNo FROM (%2) m)")
                   .arg(t.master, docs),
               once);
    return result;
}

void CarryTakenCostToRedCopy(Connection& c, const QString& tableName, const QString& redNo,
                             const QString& reversedNo) {
    const PostingTables& t = tablesFor(tableName);
    if (t.takenCostColumn.isEmpty()) return;
    c.exec(QStringLiteral("UPDATE %1 SET %2 = -COALESCE((SELECT o.%2 FROM %1 o WHERE o.OrderNo = ? "
                          "AND o.SerialNo = %1.SerialNo),0) WHERE OrderNo = ?")
               .arg(t.detail, t.takenCostColumn),
           {reversedNo, redNo});
}

StockPostResult P_InOutCurrStock(Connection& c, const QString& goodsNo, const QString& storeNo,
                                 const Decimal& quantity, int negInFlag, int inOutFlag) {
    requireDirection(inOutFlag);
    const Decimal moved = inOutFlag == kStockIn ? quantity : -quantity;
    StockPostResult result;
    result.returnQty = Decimal::fromVariant(
        c.scalar(QStringLiteral("SELECT Quantity FROM CKCurrStore WHERE GoodsNo = ? AND StoreNo = ?"),
                 {goodsNo, storeNo}));
    c.exec(c.dialect().upsertAdding(QStringLiteral("CKCurrStore"), {"GoodsNo", "StoreNo", "Quantity"},
                                    {"GoodsNo", "StoreNo"}, {"Quantity"}),
           {goodsNo, storeNo, moved.toVariant()});
    refreshStoreCost(c, goodsNo, storeNo);
    if (negInFlag == 1 && moved < Decimal(0) && result.returnQty + moved < Decimal(0)) {
        result.returnMsg = 1;
        result.goodsName = goodsName(c, goodsNo);
    }
    return result;
}

int P_InOutCurrStockCS(Connection& c, const QString& goodsNo, const QString& storeNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, int negInFlag, int inOutFlag) {
    requireDirection(inOutFlag);
    const Decimal moved = inOutFlag == kStockIn ? quantity : -quantity;
    UpsertCurrStoreCS(c, goodsNo, storeNo, colorNo, sizeNo, moved, false);
    if (negInFlag == 1 && moved < Decimal(0)) {
        const Decimal now = Decimal::fromVariant(c.scalar(
            QStringLiteral(
                "SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo = ? AND StoreNo = ? AND ColorNo = ? "
                "AND SizeNo = ?"),
            {goodsNo, storeNo, colorNo, sizeNo}));
        if (now < Decimal(0)) return -1;
    }
    return 0;
}

void P_UpdateCostPrice(Connection& c, const QString& goodsNo, const Decimal& buyQty, const Decimal& buyPrice,
                       int inOutFlag) {
    requireDirection(inOutFlag);
    const Decimal qty = inOutFlag == kStockIn ? buyQty : -buyQty;
    const Decimal amount = qty * buyPrice; // six places, as the document posting rounds each line
    c.exec(QStringLiteral("UPDATE JBGoods SET CostQty = ROUND(COALESCE(CostQty,0) + ?, 4), "
                          "CostAmount = ROUND(COALESCE(CostAmount,0) + ?, 6) WHERE GoodsNo = ?"),
           {qty.toVariant(), amount.toVariant(), goodsNo});
    c.exec(QStringLiteral(
               "UPDATE JBGoods SET CostAmount = 0 WHERE GoodsNo = ? AND ABS(COALESCE(CostQty,0)) < %1")
               .arg(QLatin1String(kQtyEpsilon)),
           {goodsNo});
    c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = %1 WHERE GoodsNo = ?")
               .arg(costFromSums(QStringLiteral("COALESCE(CostQty,0)"),
                                 QStringLiteral("COALESCE(CostAmount,0)"))),
           {goodsNo});
    refreshStoreCost(c, goodsNo, QString());
}

void UpsertCurrStoreCS(Connection& c, const QString& goodsNo, const QString& storeNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, bool outOfStock) {
    c.exec(c.dialect().upsertAdding(QStringLiteral("CKCurrStoreCS"),
                                    {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
                                    {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"}),
           {goodsNo, storeNo, colorNo, sizeNo, (outOfStock ? -quantity : quantity).toVariant()});
}

QString NegativeStockText(const QString& goodsName) {
    return TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + goodsName + QLatin1Char('"') +
           TranslateText(QStringLiteral(" 的出库数量可能使库存变为负数！")) + QStringLiteral("\r\n\r\n") +
           TranslateText(QStringLiteral("如果允许负库存，请在帐套参数中设置。"));
}

QString NegativeStockText(const QString& goodsName, const Decimal& currentQty) {
    return TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + goodsName + QLatin1Char('"') +
           TranslateText(QStringLiteral(" 的出库数量可能使库存变为负数！该商品当前库存为")) +
           currentQty.toString() + QStringLiteral("\r\n\r\n") +
           TranslateText(QStringLiteral("如果允许负库存，请在帐套参数中设置。"));
}

void RequireNoNegativeStock(const StockPostResult& result, bool allowNegative) {
    if (result.returnMsg == 1 && !allowNegative) throw DbError(NegativeStockText(result.goodsName));
}
