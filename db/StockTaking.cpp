#include "db/StockTaking.h"

#include "core/Language.h"
#include "db/PostingStock.h"

#include <QSet>
#include <QSqlQuery>

namespace {

const char* const kCountEpsilon = "0.00005";

struct CountTables {
    QString master, detail, cs;
};

CountTables countTables(const QString& table) {
    for (const char* t : {"CKCheck", "CKWholeCheck"}) {
        const QString name = QString::fromLatin1(t);
        if (name.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return {name, name + QStringLiteral("Detail"), name + QStringLiteral("DetailCS")};
    }
    throw DbError(QStringLiteral("stock-taking: unknown sheet table \"%1\"").arg(table));
}

// The first line of each goods on the sheet (GoodsNo, SerialNo), one bound
// OrderNo: a goods item on several lines takes its book stock and its counts
// once, on that line. Joined as a table, so that a whole store's sheet is
// matched in one pass rather than looked up again for every colour-size row.
QString firstLinesOfGoods(const QString& detail) {
    return QStringLiteral("(SELECT GoodsNo, MIN(SerialNo) AS SerialNo FROM %1 WHERE OrderNo = ? "
                          "GROUP BY GoodsNo)")
        .arg(detail);
}

QString countStoreOf(Connection& c, const QString& master, const QString& orderNo) {
    QSqlQuery q = c.query(QStringLiteral("SELECT StoreNo FROM %1 WHERE OrderNo = ?").arg(master), {orderNo});
    if (!q.next()) throw DbError(QStringLiteral("stock-taking: no sheet %1 in %2").arg(orderNo, master));
    const QString store = q.value(0).toString().trimmed();
    if (store.isEmpty()) throw DbError(QStringLiteral("stock-taking: sheet %1 names no store").arg(orderNo));
    return store;
}

int countLastSerialNo(Connection& c, const QString& detail, const QString& orderNo) {
    return c
        .scalar(QStringLiteral("SELECT COALESCE(MAX(SerialNo),0) FROM %1 WHERE OrderNo = ?").arg(detail),
                {orderNo})
        .toInt();
}

// Appends a line, counted 0, for each goods (in the order given).
void appendUncountedLines(Connection& c, const QString& detail, const QString& orderNo,
                          const QStringList& goods) {
    int serial = countLastSerialNo(c, detail, orderNo);
    const QString sql =
        QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, GoodsNo, CSOptions, Unit, UnitRate, UnitQuantity, "
                       "MixUnit, BigUnitQty, AccountQuantity, RealQuantity, Quantity, CKPrice, CKAmount) "
                       "SELECT ?, ?, GoodsNo, COALESCE(CSOptions,0), BaseUnit, 1, 0, "
                       "'0' || COALESCE(BaseUnit,''), COALESCE(BigUnitQty,0), 0, 0, 0, "
                       "COALESCE(CostPrice,0), 0 FROM JBGoods WHERE GoodsNo = ?")
            .arg(detail);
    for (const QString& g : goods)
        c.execReused(sql, {orderNo, ++serial, g});
}

// The column of a sheet's lines and rows the count is kept in.
struct CountedColumn {
    QString detail, cs, column;
};
CountedColumn countedColumn(const QString& table) {
    if (table.trimmed().compare(QLatin1String("CKSaveCheck"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("CKSaveCheckDetail"), QStringLiteral("CKSaveCheckDetailCS"),
                QStringLiteral("Quantity")};
    const CountTables t = countTables(table);
    return {t.detail, t.cs, QStringLiteral("RealQuantity")};
}

} // namespace

QString UnbalancedCountLineText(Connection& c, const QString& table, const QString& orderNo) {
    const CountedColumn t = countedColumn(table);
    QSqlQuery q = c.query(
        QStringLiteral("SELECT g.GoodsCode, g.GoodsName FROM %1 d JOIN JBGoods g ON g.GoodsNo = d.GoodsNo "
                       "WHERE d.OrderNo = ? AND COALESCE(g.CSOptions,0) <> 0 AND ABS(COALESCE(d.%3,0) - "
                       "COALESCE((SELECT SUM(COALESCE(x.%3,0)) FROM %2 x WHERE x.OrderNo = d.OrderNo AND "
                       "x.SerialNo = d.SerialNo),0)) > %4 ORDER BY d.SerialNo")
                .arg(t.detail, t.cs, t.column, QLatin1String(kCountEpsilon)) +
            c.dialect().limit(1),
        {orderNo});
    if (!q.next()) return QString();
    const QString goods = (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed();
    return QStringLiteral("【") + goods + QStringLiteral("】") +
           TranslateText(QStringLiteral("明细数量不一致！")) + QLatin1Char('\n') +
           TranslateText(QStringLiteral("请双击或按回车录入颜色尺码数量。"));
}

void LockCountedRows(Connection& c, const QString& table, const QString& orderNo, bool wholeStore) {
    const QString lock = c.dialect().forUpdate();
    // SQLite's write transaction already keeps every other writer out.
    if (lock.isEmpty()) return;
    const CountTables t = countTables(table);
    const QString store = countStoreOf(c, t.master, orderNo);
    // The goods counted: the sheet's lines, and for a whole store every goods
    // it keeps (the full method zeroes those nobody counted).
    QString goods = QStringLiteral("SELECT d.GoodsNo FROM %1 d WHERE d.OrderNo = ?").arg(t.detail);
    QVariantList values{orderNo};
    if (wholeStore) {
        goods += QStringLiteral(" UNION SELECT s.GoodsNo FROM CKCurrStore s WHERE s.StoreNo = ?");
        values << store;
    }
    // Counted on the server: a whole store's rows are locked, not fetched.
    // Every posting takes a goods' store row before its colour-size rows, so
    // the store rows held keep the colour-size rows still as well.
    c.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT g.GoodsNo FROM JBGoods g WHERE g.GoodsNo IN (%1) "
                          "ORDER BY g.GoodsNo%2) x")
               .arg(goods, lock),
           values);
    values << store;
    c.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT s.GoodsNo FROM CKCurrStore s WHERE s.GoodsNo IN (%1) "
                          "AND s.StoreNo = ? ORDER BY s.GoodsNo, s.StoreNo%2) x")
               .arg(goods, lock),
           values);
}

BookStock FillBookStock(Connection& c, const QString& storeNo, const QString& goodsNo) {
    BookStock book;
    QSqlQuery q = c.query(QStringLiteral("SELECT ColorNo, SizeNo, Quantity FROM CKCurrStoreCS "
                                         "WHERE StoreNo = ? AND GoodsNo = ? ORDER BY ColorNo, SizeNo"),
                          {storeNo, goodsNo});
    while (q.next()) {
        BookStockRow r{q.value(0).toString(), q.value(1).toString(), Decimal::fromVariant(q.value(2))};
        book.total += r.quantity;
        book.rows << r;
    }
    if (book.rows.isEmpty()) {
        const QVariant v =
            c.scalar(QStringLiteral("SELECT Quantity FROM CKCurrStore WHERE StoreNo = ? AND GoodsNo = ?"),
                     {storeNo, goodsNo});
        book.total = v.isNull() ? Decimal() : Decimal::fromVariant(v);
    }
    return book;
}

bool HasUntotalledTillSales(Connection& c) {
    return c.exists(QStringLiteral("SELECT OrderNo FROM QTSaleOrder WHERE COALESCE(TotalFlag,0) = 0"));
}

bool HasUnapprovedStoreDocs(Connection& c, const QString& storeNo, bool includeCounts) {
    QString sql = QStringLiteral("SELECT 1 FROM V_JXCAllOrder WHERE COALESCE(StoreNo,'') = ? "
                                 "AND COALESCE(CheckFlag,0) = 0");
    QVariantList values{storeNo};
    if (!includeCounts) {
        sql += QStringLiteral(" AND OrderType NOT LIKE ?");
        values << QStringLiteral("%盘点%");
    }
    return c.exists(sql + c.dialect().limit(1), values);
}

bool IsCountSheetTable(const QString& table) {
    try {
        countTables(table);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void P_CreateNoCheckGoods(Connection& c, const QString& orderNo, const QString& storeNo) {
    const CountTables t = countTables(QStringLiteral("CKCheck"));
    QStringList goods;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT s.GoodsNo FROM CKCurrStore s LEFT JOIN JBGoods g ON g.GoodsNo = s.GoodsNo "
                       "WHERE s.StoreNo = ? AND (ABS(COALESCE(s.Quantity,0)) > %1 OR EXISTS (SELECT 1 FROM "
                       "CKCurrStoreCS x WHERE x.StoreNo = s.StoreNo AND x.GoodsNo = s.GoodsNo AND "
                       "ABS(COALESCE(x.Quantity,0)) > %1)) AND NOT EXISTS (SELECT 1 FROM %2 d WHERE "
                       "d.OrderNo = ? AND d.GoodsNo = s.GoodsNo) ORDER BY g.GoodsCode, s.GoodsNo")
            .arg(QLatin1String(kCountEpsilon), t.detail),
        {storeNo, orderNo});
    while (q.next())
        goods << q.value(0).toString();
    appendUncountedLines(c, t.detail, orderNo, goods);
    RefreshCountBookStock(c, t.master, orderNo);
}

void RefreshCountBookStock(Connection& c, const QString& table, const QString& orderNo) {
    const CountTables t = countTables(table);
    const QString store = countStoreOf(c, t.master, orderNo);
    const QString firsts = firstLinesOfGoods(t.detail);
    // Goods without colours and sizes keep their count on the row "001".
    c.exec(QStringLiteral(
               "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
               "Quantity) SELECT d.OrderNo, d.SerialNo, '001', '001', 0, COALESCE(d.RealQuantity,0), 0 "
               "FROM %2 d LEFT JOIN JBGoods g ON g.GoodsNo = d.GoodsNo WHERE d.OrderNo = ? "
               "AND COALESCE(g.CSOptions,0) = 0 AND NOT EXISTS (SELECT 1 FROM %1 x WHERE "
               "x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo)")
               .arg(t.cs, t.detail),
           {orderNo});
    // The book stock of every row as it stands now: 0, then the store's
    // figure on each goods' first line; and the difference with it.
    const bool sqlite = c.isSQLite();
    if (sqlite) {
        // After this every row's Quantity is set; a row the next statement
        // adds is told apart by its Quantity of Null.
        c.exec(QStringLiteral("UPDATE %1 SET AccountQuantity = 0, Quantity = COALESCE(RealQuantity,0) "
                              "WHERE OrderNo = ?")
                   .arg(t.cs),
               {orderNo});
        // Every colour-size row of the store in one pass, first lines first,
        // each store row found by its key: a row the line has takes the
        // store's figure as its book, a row it lacks is added counted 0.
        // Each key comes once (one first line per goods, one store row per
        // goods, colour and size).
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                   "Quantity) SELECT * FROM (SELECT CAST(? AS VARCHAR(30)) AS OrderNo, f.SerialNo AS "
                   "SerialNo, s.ColorNo AS ColorNo, s.SizeNo AS SizeNo, COALESCE(s.Quantity,0) AS "
                   "AccountQuantity, 0 AS RealQuantity, NULL AS Quantity FROM %2 f CROSS JOIN "
                   "CKCurrStoreCS s ON s.GoodsNo = f.GoodsNo AND s.StoreNo = ?) book WHERE true "
                   "ON CONFLICT (OrderNo, SerialNo, ColorNo, SizeNo) DO UPDATE SET AccountQuantity = "
                   "excluded.AccountQuantity, Quantity = COALESCE(%1.RealQuantity,0) - "
                   "excluded.AccountQuantity")
                   .arg(t.cs, firsts),
               {orderNo, orderNo, store});
        // Of the rows added only those in stock stay, with their difference.
        c.exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo = ? AND Quantity IS NULL AND "
                              "ABS(COALESCE(AccountQuantity,0)) <= %2")
                   .arg(t.cs, QLatin1String(kCountEpsilon)),
               {orderNo});
        c.exec(
            QStringLiteral("UPDATE %1 SET Quantity = -AccountQuantity WHERE OrderNo = ? AND Quantity IS NULL")
                .arg(t.cs),
            {orderNo});
    } else {
        // PostgreSQL in one write of every row: rewriting each row twice (0,
        // then its book) would leave it two dead versions instead of one.
        c.exec(QStringLiteral(
                   "UPDATE %1 SET AccountQuantity = b.Qty, Quantity = COALESCE(%1.RealQuantity,0) - b.Qty "
                   "FROM (SELECT x.SerialNo AS SerialNo, x.ColorNo AS ColorNo, x.SizeNo AS SizeNo, "
                   "COALESCE(SUM(s.Quantity),0) AS Qty FROM %1 x LEFT JOIN %2 f ON f.SerialNo = x.SerialNo "
                   "LEFT JOIN CKCurrStoreCS s ON s.GoodsNo = f.GoodsNo AND s.StoreNo = ? AND s.ColorNo = "
                   "x.ColorNo AND s.SizeNo = x.SizeNo WHERE x.OrderNo = ? GROUP BY x.SerialNo, x.ColorNo, "
                   "x.SizeNo) b WHERE %1.OrderNo = ? AND %1.SerialNo = b.SerialNo AND %1.ColorNo = b.ColorNo "
                   "AND %1.SizeNo = b.SizeNo")
                   .arg(t.cs, firsts),
               {orderNo, store, orderNo, orderNo});
    }
    // A goods the store keeps without colour-size rows has the store's
    // figure as its book, as the window shows it: on the line's row "001".
    const QString storeOnly =
        QStringLiteral(
            "(SELECT f.SerialNo AS SerialNo, s.Quantity AS Qty FROM %1 f JOIN CKCurrStore s ON s.GoodsNo = "
            "f.GoodsNo AND s.StoreNo = ? WHERE ABS(COALESCE(s.Quantity,0)) > %2 AND NOT EXISTS (SELECT 1 "
            "FROM "
            "CKCurrStoreCS x WHERE x.GoodsNo = f.GoodsNo AND x.StoreNo = s.StoreNo))")
            .arg(firsts, QLatin1String(kCountEpsilon));
    c.exec(
        QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                       "Quantity) SELECT CAST(? AS VARCHAR(30)), b.SerialNo, '001', '001', 0, 0, 0 FROM %2 b "
                       "WHERE NOT EXISTS (SELECT 1 FROM %1 y WHERE y.OrderNo = ? AND y.SerialNo = b.SerialNo "
                       "AND y.ColorNo = '001' AND y.SizeNo = '001')")
            .arg(t.cs, storeOnly),
        {orderNo, orderNo, store, orderNo});
    c.exec(QStringLiteral(
               "UPDATE %1 SET AccountQuantity = b.Qty, Quantity = COALESCE(%1.RealQuantity,0) - b.Qty "
               "FROM %2 b WHERE %1.OrderNo = ? AND %1.SerialNo = b.SerialNo AND %1.ColorNo = '001' "
               "AND %1.SizeNo = '001'")
               .arg(t.cs, storeOnly),
           {orderNo, store, orderNo});
    // Colours and sizes in stock that the line lacks: counted 0 (SQLite has
    // added them above).
    if (!sqlite)
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                   "Quantity) SELECT CAST(? AS VARCHAR(30)), f.SerialNo, s.ColorNo, s.SizeNo, "
                   "s.Quantity, 0, -s.Quantity FROM %2 f JOIN CKCurrStoreCS s ON s.GoodsNo = "
                   "f.GoodsNo AND s.StoreNo = ? WHERE ABS(COALESCE(s.Quantity,0)) > %3 AND NOT EXISTS "
                   "(SELECT 1 FROM %1 x WHERE x.OrderNo = ? AND x.SerialNo = f.SerialNo AND "
                   "x.ColorNo = s.ColorNo AND x.SizeNo = s.SizeNo)")
                   .arg(t.cs, firsts, QLatin1String(kCountEpsilon)),
               {orderNo, orderNo, store, orderNo});
    // The lines' sums of their rows (0 without rows), CKAmount and the
    // counted quantity in the line's unit.
    c.exec(
        QStringLiteral("UPDATE %1 SET AccountQuantity = 0, RealQuantity = 0, Quantity = 0 WHERE OrderNo = ? "
                       "AND NOT EXISTS (SELECT 1 FROM %2 x WHERE x.OrderNo = %1.OrderNo AND x.SerialNo = "
                       "%1.SerialNo)")
            .arg(t.detail, t.cs),
        {orderNo});
    c.exec(QStringLiteral(
               "UPDATE %1 SET AccountQuantity = v.AccountQty, RealQuantity = v.RealQty, Quantity = v.Qty "
               "FROM (SELECT SerialNo, SUM(COALESCE(AccountQuantity,0)) AS AccountQty, "
               "SUM(COALESCE(RealQuantity,0)) AS RealQty, SUM(COALESCE(Quantity,0)) AS Qty FROM %2 "
               "WHERE OrderNo = ? GROUP BY SerialNo) v WHERE %1.OrderNo = ? AND %1.SerialNo = "
               "v.SerialNo")
               .arg(t.detail, t.cs),
           {orderNo, orderNo});
    c.exec(
        QStringLiteral("UPDATE %1 SET CKAmount = ROUND(COALESCE(CKPrice,0) * COALESCE(Quantity,0), 4), "
                       "UnitQuantity = ROUND(COALESCE(RealQuantity,0) * (CASE WHEN COALESCE(UnitRate,0) = 0 "
                       "THEN 1 ELSE UnitRate END), 4) WHERE OrderNo = ?")
            .arg(t.detail),
        {orderNo});
    c.exec(QStringLiteral("UPDATE %1 SET Amount = COALESCE((SELECT SUM(COALESCE(d.CKAmount,0)) FROM %2 d "
                          "WHERE d.OrderNo = %1.OrderNo),0) WHERE OrderNo = ?")
               .arg(t.master, t.detail),
           {orderNo});
}

void PostCountApproval(Connection& c, const QString& orderNo, bool fullCount, const QString& checkMan,
                       bool allowNegative) {
    // The book figure is read under the lock the posting holds.
    LockCountedRows(c, QStringLiteral("CKCheck"), orderNo, fullCount);
    if (fullCount) P_CreateNoCheckGoods(c, orderNo, countStoreOf(c, QStringLiteral("CKCheck"), orderNo));
    RefreshCountBookStock(c, QStringLiteral("CKCheck"), orderNo);
    RequireNoNegativeStock(P_UpdateCKStock(c, orderNo, kStockIn, NegInFlagFor(allowNegative), 0, 4,
                                           QStringLiteral("CKCheck"), 0, checkMan),
                           allowNegative);
}

void PostCountUnApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative) {
    RequireNoNegativeStock(P_UpdateCKStock(c, orderNo, kStockOut, NegInFlagFor(allowNegative), 0, 4,
                                           QStringLiteral("CKCheck"), 1, checkMan),
                           allowNegative);
}

// ---- method two -------------------------------------------------------------------------------

const CountedGoods* GatheredCounts::find(const QString& goodsNo) const {
    for (const CountedGoods& g : goods)
        if (g.goodsNo == goodsNo) return &g;
    return nullptr;
}

GatheredCounts GatherCheckCounts(Connection& c, const QString& wholeOrderNo) {
    GatheredCounts out;
    const QString sheets = QStringLiteral("SELECT 1 FROM CKSaveCheck m WHERE m.WholeOrderNo = ? AND "
                                          "COALESCE(m.CheckFlag,0) = %1 AND EXISTS (SELECT 1 FROM "
                                          "CKSaveCheckDetail d WHERE d.OrderNo = m.OrderNo)");
    if (!c.exists(sheets.arg(1), {wholeOrderNo})) {
        out.refusal =
            TranslateText(QStringLiteral("没有找到该单的盘点数录入单（方法二），请先录入盘点数据。"));
        return out;
    }
    if (c.exists(sheets.arg(0), {wholeOrderNo})) {
        out.refusal = TranslateText(QStringLiteral("该单的盘点数录入单（方法二）有单据未审核，请先审核。！"));
        return out;
    }
    // One row per goods, in order, so `find` and the findings meet them once.
    QSqlQuery q = c.query(
        QStringLiteral("SELECT d.GoodsNo, SUM(COALESCE(k.Quantity,0)) FROM CKSaveCheckDetailCS k "
                       "JOIN CKSaveCheckDetail d ON d.OrderNo = k.OrderNo AND d.SerialNo = "
                       "k.SerialNo JOIN CKSaveCheck m ON m.OrderNo = k.OrderNo WHERE "
                       "m.WholeOrderNo = ? AND m.CheckFlag = 1 GROUP BY d.GoodsNo ORDER BY d.GoodsNo"),
        {wholeOrderNo});
    while (q.next())
        out.goods.append(CountedGoods{q.value(0).toString(), Decimal::fromVariant(q.value(1))});
    return out;
}

QVector<WholeCheckStockLine> WholeStoreStock(Connection& c, const QString& storeNo) {
    // One read, in the sheet's order: each store row with its goods and its
    // colour-size rows (none: one row of Nulls). A goods whose store row and
    // colour-size rows are all zero has no stock and gets no line.
    QVector<WholeCheckStockLine> lines;
    const Decimal epsilon = Decimal::fromString(QLatin1String(kCountEpsilon));
    QSqlQuery q = c.query(
        QStringLiteral("SELECT s.GoodsNo, COALESCE(g.CSOptions,0), COALESCE(g.CostPrice,0), "
                       "COALESCE(s.Quantity,0), g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, "
                       "g.BigUnitQty, x.ColorNo, x.SizeNo, COALESCE(x.Quantity,0) FROM CKCurrStore s "
                       "JOIN JBGoods g ON g.GoodsNo = s.GoodsNo LEFT JOIN CKCurrStoreCS x ON x.GoodsNo = "
                       "s.GoodsNo AND x.StoreNo = s.StoreNo WHERE s.StoreNo = ? "
                       "ORDER BY g.GoodsCode, s.GoodsNo, x.ColorNo, x.SizeNo"),
        {storeNo});
    WholeCheckStockLine l;
    bool open = false, inStock = false;
    const auto close = [&] {
        if (open && inStock) lines << l;
        open = false;
    };
    while (q.next()) {
        const QString goodsNo = q.value(0).toString();
        if (!open || goodsNo != l.goodsNo) {
            close();
            l = WholeCheckStockLine{};
            l.goodsNo = goodsNo;
            l.csOptions = q.value(1).toInt();
            l.costPrice = Decimal::fromVariant(q.value(2));
            l.book.total = Decimal::fromVariant(q.value(3));
            l.goodsCode = q.value(4);
            l.goodsName = q.value(5);
            l.barCode = q.value(6);
            l.model = q.value(7);
            l.baseUnit = q.value(8);
            l.bigUnitQty = Decimal::fromVariant(q.value(9));
            open = true;
            inStock = l.book.total.abs() > epsilon;
        }
        if (q.isNull(10)) continue;
        // With colour-size rows the book is their sum.
        if (l.book.rows.isEmpty()) l.book.total = Decimal();
        const BookStockRow r{q.value(10).toString(), q.value(11).toString(),
                             Decimal::fromVariant(q.value(12))};
        if (r.quantity.abs() > epsilon) inStock = true;
        l.book.rows << r;
        l.book.total += r.quantity;
    }
    close();
    return lines;
}

namespace {

struct WholeSheetLine {
    int serial;
    QString goodsNo, goodsName;
};
QVector<WholeSheetLine> wholeSheetLines(Connection& c, const QString& wholeOrderNo) {
    QVector<WholeSheetLine> lines;
    QSqlQuery q =
        c.query(QStringLiteral("SELECT d.SerialNo, d.GoodsNo, g.GoodsName FROM CKWholeCheckDetail d "
                               "LEFT JOIN JBGoods g ON g.GoodsNo = d.GoodsNo WHERE d.OrderNo = ? "
                               "ORDER BY d.SerialNo"),
                {wholeOrderNo});
    while (q.next())
        lines << WholeSheetLine{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    return lines;
}

QString countGoodsName(Connection& c, const QString& goodsNo) {
    return c.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?"), {goodsNo}).toString();
}

} // namespace

CountFindings WholeCheckFindings(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts) {
    CountFindings f;
    const QVector<WholeSheetLine> lines = wholeSheetLines(c, wholeOrderNo);
    // A whole store is tens of thousands of goods on both sides: each side
    // is looked up in a set of the other's, never searched through.
    QSet<QString> countedGoods;
    countedGoods.reserve(counts.goods.size());
    for (const CountedGoods& g : counts.goods)
        countedGoods.insert(g.goodsNo);
    QSet<QString> onSheet;
    int last = 0;
    for (const WholeSheetLine& l : lines) {
        last = qMax(last, l.serial);
        if (onSheet.contains(l.goodsNo)) continue;
        onSheet.insert(l.goodsNo);
        if (!countedGoods.contains(l.goodsNo)) f.missed << CountFinding{l.serial, l.goodsName};
    }
    for (const CountedGoods& g : counts.goods)
        if (!onSheet.contains(g.goodsNo)) f.counted << CountFinding{++last, countGoodsName(c, g.goodsNo)};
    return f;
}

CountFindings ApplyGatheredCounts(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts) {
    const CountFindings findings = WholeCheckFindings(c, wholeOrderNo, counts);
    const CountTables t = countTables(QStringLiteral("CKWholeCheck"));
    // Goods counted without a line: lines of their own, in the order counted.
    QStringList newGoods;
    {
        QSet<QString> onSheet;
        for (const WholeSheetLine& l : wholeSheetLines(c, wholeOrderNo))
            onSheet.insert(l.goodsNo);
        for (const CountedGoods& g : counts.goods)
            if (!onSheet.contains(g.goodsNo)) newGoods << g.goodsNo;
    }
    appendUncountedLines(c, t.detail, wholeOrderNo, newGoods);
    // Every goods now on the sheet, locked before its book stock is read.
    LockCountedRows(c, t.master, wholeOrderNo, false);
    const QString firsts = firstLinesOfGoods(t.detail);
    // What the approved count sheets counted, per goods, colour and size.
    const QString counted = QStringLiteral(
        "(SELECT kd.GoodsNo AS GoodsNo, k.ColorNo AS ColorNo, k.SizeNo AS SizeNo, "
        "SUM(COALESCE(k.Quantity,0)) AS Qty FROM CKSaveCheckDetailCS k JOIN CKSaveCheckDetail kd ON "
        "kd.OrderNo = k.OrderNo AND kd.SerialNo = k.SerialNo JOIN CKSaveCheck km ON km.OrderNo = k.OrderNo "
        "WHERE km.WholeOrderNo = ? AND COALESCE(km.CheckFlag,0) = 1 GROUP BY kd.GoodsNo, k.ColorNo, "
        "k.SizeNo)");
    // Every colour-size row: 0, then what was counted of it on its goods'
    // first line. A row that holds 0 already is left alone: a sheet as
    // "开始盘点" made it counts nothing yet, and rewriting its every row
    // would only cost time.
    c.exec(QStringLiteral("UPDATE %1 SET RealQuantity = 0 WHERE OrderNo = ? AND (RealQuantity IS NULL OR "
                          "RealQuantity <> 0)")
               .arg(t.cs),
           {wholeOrderNo});
    if (c.isSQLite()) {
        // The counts in one pass over the count sheets' rows, ungrouped: a
        // row the line has adds its count, a colour and size counted that
        // the line lacks is added with book stock 0, and a key met again
        // adds to it (every row holds 0 now). Grouping the count sheets
        // first would cost a sort of all their rows.
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                   "Quantity) SELECT * FROM (SELECT CAST(? AS VARCHAR(30)) AS OrderNo, f.SerialNo AS "
                   "SerialNo, k.ColorNo AS ColorNo, k.SizeNo AS SizeNo, 0 AS AccountQuantity, "
                   "COALESCE(k.Quantity,0) AS RealQuantity, 0 AS Quantity FROM CKSaveCheck km JOIN "
                   "CKSaveCheckDetail kd ON kd.OrderNo = km.OrderNo JOIN CKSaveCheckDetailCS k ON "
                   "k.OrderNo = kd.OrderNo AND k.SerialNo = kd.SerialNo CROSS JOIN %2 f ON f.GoodsNo = "
                   "kd.GoodsNo WHERE km.WholeOrderNo = ? AND COALESCE(km.CheckFlag,0) = 1) counts WHERE "
                   "true ON CONFLICT (OrderNo, SerialNo, ColorNo, SizeNo) DO UPDATE SET RealQuantity = "
                   "%1.RealQuantity + excluded.RealQuantity")
                   .arg(t.cs, firsts),
               {wholeOrderNo, wholeOrderNo, wholeOrderNo});
    } else {
        // PostgreSQL joins the counts by hash in each statement, which costs
        // it less than looking every offered row up for a conflict.
        c.exec(
            QStringLiteral("UPDATE %1 SET RealQuantity = n.Qty FROM %2 f JOIN %3 n ON n.GoodsNo = f.GoodsNo "
                           "WHERE %1.OrderNo = ? AND %1.SerialNo = f.SerialNo AND %1.ColorNo = n.ColorNo AND "
                           "%1.SizeNo = n.SizeNo")
                .arg(t.cs, firsts, counted),
            {wholeOrderNo, wholeOrderNo, wholeOrderNo});
        // A colour and size counted that the line lacks: added with book stock 0.
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, RealQuantity, "
                   "Quantity) SELECT CAST(? AS VARCHAR(30)), f.SerialNo, n.ColorNo, n.SizeNo, 0, n.Qty, "
                   "0 FROM %2 f JOIN %3 n ON n.GoodsNo = f.GoodsNo WHERE NOT EXISTS (SELECT 1 FROM %1 x "
                   "WHERE x.OrderNo = ? AND x.SerialNo = f.SerialNo AND x.ColorNo = n.ColorNo AND "
                   "x.SizeNo = n.SizeNo)")
                   .arg(t.cs, firsts, counted),
               {wholeOrderNo, wholeOrderNo, wholeOrderNo, wholeOrderNo});
    }
    RefreshCountBookStock(c, t.master, wholeOrderNo);
    return findings;
}

GatheringResult GatherIntoOpenWholeCheck(Connection& c, const QString& wholeOrderNo) {
    GatheringResult r;
    // The row approval claims, locked before it is judged: an approval made
    // meanwhile on another workstation is seen here or waits for this one.
    QSqlQuery q = c.query(QStringLiteral("SELECT COALESCE(CheckFlag,0) FROM CKWholeCheck WHERE OrderNo = ?%1")
                              .arg(c.dialect().forUpdate()),
                          {wholeOrderNo});
    if (!q.next()) {
        r.refusal = TranslateText(QStringLiteral("空单不能进行盘点数据的汇总。"));
        return r;
    }
    if (q.value(0).toInt() == 1) {
        r.refusal = TranslateText(QStringLiteral("该单已审核，不能修改或者删除。"));
        return r;
    }
    const GatheredCounts counts = GatherCheckCounts(c, wholeOrderNo);
    if (!counts.refusal.isEmpty()) {
        r.refusal = counts.refusal;
        return r;
    }
    r.findings = ApplyGatheredCounts(c, wholeOrderNo, counts);
    return r;
}

void PostWholeCheckApproval(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts,
                            const QString& checkMan, const QDateTime& endTime, bool allowNegative) {
    if (!counts.refusal.isEmpty()) throw DbError(counts.refusal);
    ApplyGatheredCounts(c, wholeOrderNo, counts);
    RequireNoNegativeStock(P_UpdateCKStock(c, wholeOrderNo, kStockIn, NegInFlagFor(allowNegative), 0, 4,
                                           QStringLiteral("CKWholeCheck"), 0, checkMan),
                           allowNegative);
    c.exec(QStringLiteral("UPDATE CKWholeCheck SET EndTime = ? WHERE OrderNo = ?"), {endTime, wholeOrderNo});
}

void PostWholeCheckUnApproval(Connection& c, const QString& wholeOrderNo, const QString& checkMan,
                              bool allowNegative) {
    RequireNoNegativeStock(P_UpdateCKStock(c, wholeOrderNo, kStockOut, NegInFlagFor(allowNegative), 0, 4,
                                           QStringLiteral("CKWholeCheck"), 1, checkMan),
                           allowNegative);
    c.exec(QStringLiteral("UPDATE CKWholeCheck SET EndTime = NULL WHERE OrderNo = ?"), {wholeOrderNo});
}
