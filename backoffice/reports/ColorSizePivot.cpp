/*
 * Builds the SQL and the grid columns of the colour-size and warehouse pivots. A caller reads the
 * keys with ReadPivotSizes or ReadPivotStores, hands them to BuildPivotStatement, and passes the
 * result with the query's condition to PivotWithCondition. Each builder grows the select list, the
 * bound values and the column list in the same loop, and they must stay in step because the
 * placeholders are positional. Field names such as "Size2" mean a position in the keys of that one
 * call, not a fixed size. Apart from this, the code keeps one registered photo reader for the
 * whole program.
 */
#include "backoffice/reports/ColorSizePivot.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Takes the first two result columns as number and name, in the order the statement returns them;
// the sorting is left to the SQL.
QVector<PivotKey> readKeys(Connection& c, const QString& sql, const QVariantList& values) {
    QVector<PivotKey> keys;
    QSqlQuery q = c.exec(sql, values);
    while (q.next())
        keys << PivotKey{q.value(0).toString(), q.value(1).toString()};
    return keys;
}

PivotColumn fixedColumn(const char* field, const QString& title, int width, bool hidden = false) {
    PivotColumn col;
    col.field = QString::fromLatin1(field);
    col.title = title;
    col.width = width;
    col.hidden = hidden;
    return col;
}

PivotColumn summedColumn(const QString& field, const QString& title) {
    PivotColumn col;
    col.field = field;
    col.title = title;
    col.summed = true;
    col.width = 40;
    return col;
}

// The function-local static is made on first use, so a reader can be registered at any point of
// start-up. It starts as an empty function, which ReadPivotPhoto tests for.
GoodsPhotoReader& photoReader() {
    static GoodsPhotoReader reader;
    return reader;
}

// The stock pivot: one row per goods, warehouse and colour of non-zero stock.
PivotStatement stockPivot(const QVector<PivotKey>& sizes, bool english) {
    const auto caption = [english](const char* en, const char* zh) {
        return english ? QString::fromLatin1(en) : TranslateText(QString::fromUtf8(zh));
    };
    PivotStatement st;
    // The three hidden keys identify the row behind the names shown; ReadPivotPhoto needs the
    // goods and colour numbers, and no other pivot here selects them.
    st.columns = {fixedColumn("GoodsNo", QStringLiteral("GoodsNo"), 0, true),
                  fixedColumn("ColorNo", QStringLiteral("ColorNo"), 0, true),
                  fixedColumn("StoreNo", QStringLiteral("StoreNo"), 0, true),
                  fixedColumn("GoodsCode", caption("Goods Code", "商品编号"), 110),
                  fixedColumn("GoodsName", caption("Goods Name", "商品名称"), 150),
                  fixedColumn("BaseUnit", caption("Unit", "基本单位"), 40),
                  fixedColumn("StoreName", caption("Store Name", "仓库名称"), 80),
                  fixedColumn("ColorName", caption("Color", "颜色"), 60)};
    st.labelField = QStringLiteral("GoodsCode");
    // The sizes are summed per goods, warehouse and colour over the stock
    // table alone, in the order of its key, and the names joined to the
    // summed rows only: no sort of every stock row by the names first. The
    // condition still sees every join, so it narrows the same stock rows.
    // A goods, warehouse, colour and size is one stock row (the table's key),
    // so a size's column takes that row's quantity (MAX, cheaper than a sum
    // where the engine combines partial results).
    QStringList summed = {QStringLiteral("a.GoodsNo"), QStringLiteral("a.StoreNo"),
                          QStringLiteral("a.ColorNo")};
    // Same order as the columns above. The names come from the outer joins, whose b, c and d are
    // separate from the inner aliases of the same letters.
    QStringList select = {QStringLiteral("q.GoodsNo"),   QStringLiteral("q.ColorNo"),
                          QStringLiteral("q.StoreNo"),   QStringLiteral("b.GoodsCode"),
                          QStringLiteral("b.GoodsName"), QStringLiteral("b.BaseUnit"),
                          QStringLiteral("c.StoreName"), QStringLiteral("d.ColorName")};
    // One size adds to four lists at once. A key with number "7" in second place becomes field
    // "Size2", binds "7" to the second placeholder and puts its name in the title only.
    for (int i = 0; i < sizes.size(); ++i) {
        const QString field = QStringLiteral("Size%1").arg(i + 1);
        // Without an ELSE, a size that has no stock row gives Null and not 0.
        summed << QStringLiteral("MAX(CASE WHEN a.SizeNo = ? THEN a.Quantity END) AS %1").arg(field);
        select << QStringLiteral("q.") + field;
        st.values << sizes[i].no;
        st.columns << summedColumn(field, english ? sizes[i].name : ShownColorSizeName(sizes[i].name));
    }
    // Sums every row the condition lets through, so stock of a size outside the key list still
    // counts in the total. Rows of 5 and -5 leave a line with a total of 0, as nothing filters the
    // groups.
    summed << QStringLiteral("SUM(a.Quantity) AS SumQty");
    select << QStringLiteral("q.SumQty");
    st.columns << summedColumn(QStringLiteral("SumQty"), caption("Sum", "合计"));
    // The condition lands in the inner SELECT and may use its aliases a, b, c, d and f; f is
    // joined for the condition alone. The size placeholders stand before it in the text, which is
    // why their values are bound first.
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM (SELECT ") + summed.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM CKCurrStoreCS a LEFT JOIN JBGoods b ON b.GoodsNo = a.GoodsNo "
                            "LEFT JOIN JBStore c ON c.StoreNo = a.StoreNo "
                            "LEFT JOIN JBColor d ON d.ColorNo = a.ColorNo "
                            "LEFT JOIN JBGoodsType f ON f.GoodsTypeNo = b.GoodsTypeNo "
                            "WHERE a.Quantity <> 0 AND %s "
                            "GROUP BY a.GoodsNo, a.StoreNo, a.ColorNo) q "
                            "LEFT JOIN JBGoods b ON b.GoodsNo = q.GoodsNo "
                            "LEFT JOIN JBStore c ON c.StoreNo = q.StoreNo "
                            "LEFT JOIN JBColor d ON d.ColorNo = q.ColorNo "
                            "ORDER BY b.GoodsCode, c.StoreName, d.ColorName");
    return st;
}

// The sales, purchase and sales-order pivots: quantity and amount per size.
PivotStatement amountPivot(PivotKind kind, const QVector<PivotKey>& sizes) {
    // Any kind other than Sales and Purchase ends up on the sales-order view, so a new kind needs
    // its own branch here and in BuildPivotStatement.
    const QString view = kind == PivotKind::Sales      ? QStringLiteral("v_CKXSDetailCS")
                         : kind == PivotKind::Purchase ? QStringLiteral("v_CKJHDetailCS")
                                                       : QStringLiteral("v_CKXSOrderDetailCS");
    const bool totals = kind != PivotKind::SalesOrder;
    const QString quantity = TranslateText(QStringLiteral("数量"));
    const QString amount = TranslateText(QStringLiteral("金额"));
    PivotStatement st;
    st.columns = {fixedColumn("GoodsCode", TranslateText(QStringLiteral("商品编号")), 110),
                  fixedColumn("GoodsName", TranslateText(QStringLiteral("商品名称")), 150),
                  fixedColumn("BaseUnit",
                              TranslateText(kind == PivotKind::SalesOrder ? QStringLiteral("基本单位")
                                                                          : QStringLiteral("单位")),
                              40),
                  fixedColumn("ColorName", TranslateText(QStringLiteral("颜色")), 60)};
    st.labelField = QStringLiteral("GoodsCode");
    // GoodsNo is grouped by but not selected: two goods with the same code and name stay two rows.
    // The HAVING test also drops a group whose quantities are all Null, because Null <> 0 is not
    // true.
    QStringList select = {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"),
                          QStringLiteral("BaseUnit"), QStringLiteral("ColorName")};
    for (int i = 0; i < sizes.size(); ++i) {
        const QString qty = QStringLiteral("Size%1").arg(i + 1);
        const QString amt = QStringLiteral("Size%1Amt").arg(i + 1);
        select << QStringLiteral("SUM(CASE WHEN SizeNo = ? THEN Quantity END) AS %1").arg(qty)
               << QStringLiteral("SUM(CASE WHEN SizeNo = ? THEN Amount END) AS %1").arg(amt);
        // The number is bound twice, once for the quantity CASE and once for the amount CASE.
        // Sizes 3 and 5 give the values 3, 3, 5, 5.
        st.values << sizes[i].no << sizes[i].no;
        const QString size = ShownColorSizeName(sizes[i].name);
        // The part before "|" is the upper title level, so the quantity and amount of one size
        // share a heading.
        st.columns << summedColumn(qty, size + QLatin1Char('|') + quantity)
                   << summedColumn(amt, size + QLatin1Char('|') + amount);
    }
    if (totals) {
        const QString sum = TranslateText(QStringLiteral("合计"));
        // The totals cover every size in the filtered rows, also one that has no column of its
        // own. COALESCE makes a group without amounts total 0 where a plain sum would be Null.
        select << QStringLiteral("SUM(COALESCE(Quantity, 0)) AS SumQty")
               << QStringLiteral("SUM(COALESCE(Amount, 0)) AS SumAmt");
        st.columns << summedColumn(QStringLiteral("SumQty"), sum + QLatin1Char('|') + quantity)
                   << summedColumn(QStringLiteral("SumAmt"), sum + QLatin1Char('|') + amount);
    }
    // A goods and colour whose quantities cancel out is dropped, even with an amount left.
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + view +
             QStringLiteral(" WHERE %s GROUP BY GoodsNo, GoodsCode, GoodsName, BaseUnit, ColorName "
                            "HAVING SUM(Quantity) <> 0 ORDER BY GoodsCode, ColorName");
    return st;
}

// The warehouse pivot: a column per warehouse, keyed by its number; a
// warehouse without sales shows 0.
PivotStatement storePivot(const QVector<PivotKey>& stores) {
    PivotStatement st;
    st.columns = {fixedColumn("GoodsCode", TranslateText(QStringLiteral("商品编号")), 110),
                  fixedColumn("GoodsName", TranslateText(QStringLiteral("商品名称")), 150)};
    st.labelField = QStringLiteral("GoodsCode");
    QStringList select = {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName")};
    for (int i = 0; i < stores.size(); ++i) {
        const QString field = QStringLiteral("Store%1").arg(i + 1);
        // The ELSE 0 is what makes a warehouse without sales show 0; the size columns above leave
        // such a cell Null.
        select << QStringLiteral("SUM(CASE WHEN StoreNo = ? THEN COALESCE(Quantity, 0) ELSE 0 END) AS %1")
                      .arg(field);
        st.values << stores[i].no;
        // fixedColumn takes a plain char literal, so the numbered field name is set afterwards.
        PivotColumn col = fixedColumn("", stores[i].name, 70);
        col.field = field;
        st.columns << col; // no footer sum: a warehouse column is read row by row
    }
    // Counts all rows that pass the condition, so a sale whose warehouse is not among the keys
    // shows up here and in no column.
    select << QStringLiteral("SUM(COALESCE(Quantity, 0)) AS SumQty");
    st.columns << summedColumn(QStringLiteral("SumQty"), TranslateText(QStringLiteral("合计")));
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
             QStringLiteral(
                 " FROM v_CKXSDetail WHERE %s GROUP BY GoodsNo, GoodsCode, GoodsName ORDER BY GoodsCode");
    return st;
}

} // namespace

namespace {

// The sizes in their display order (Memo), then by number. The engines order
// an empty order and text differently (where Null goes, the collation), so
// the order is made here, alike on both: sizes without one first, then the
// order's characters compared as they are.
QVector<PivotKey> readSizes(Connection& c, const QString& sql, const QVariantList& values) {
    // Holds the sort text beside the key only while sorting; callers get the keys alone.
    struct Size {
        PivotKey key;
        QString order;
    };
    QVector<Size> sizes;
    QSqlQuery q = c.exec(sql, values);
    while (q.next())
        sizes << Size{PivotKey{q.value(0).toString(), q.value(1).toString()}, q.value(2).toString()};
    // A Null Memo reads as empty text and so sorts first. The comparison is by character, not by
    // value: "09" comes before "10", but "10" comes before "9". Equal orders are settled by the
    // size number, which keeps the column order the same from one run to the next.
    std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
        if (const int o = QString::compare(a.order, b.order, Qt::CaseSensitive); o != 0) return o < 0;
        return QString::compare(a.key.no, b.key.no, Qt::CaseSensitive) < 0;
    });
    QVector<PivotKey> keys;
    for (const Size& s : sizes)
        keys << s.key;
    return keys;
}

} // namespace

QVector<PivotKey> ReadPivotSizes(Connection& c, const QString& goodsCode, const QString& goodsName) {
    // Trimmed first, so a filter of blanks counts as empty and goes straight to the full list.
    const QString code = goodsCode.trimmed(), name = goodsName.trimmed();
    if (!code.isEmpty() || !name.isEmpty()) {
        const Dialect& d = c.dialect();
        // The two-argument arg() fills both markers in one pass, so a percent sign in the first
        // text can't be taken for the second marker. The patterns are bound in the same order,
        // code before name.
        const QVector<PivotKey> used = readSizes(
            c,
            QStringLiteral(
                "SELECT SizeNo, SizeName, Memo FROM JBSize WHERE SizeNo IN (SELECT DISTINCT s.SizeNo FROM "
                "JBGoods g JOIN JBSGroupDetail s ON s.SGroupNo = g.SGroupNo WHERE %1 AND %2)")
                .arg(d.likeCI(QStringLiteral("g.GoodsCode")), d.likeCI(QStringLiteral("g.GoodsName"))),
            {Dialect::containsPattern(code), Dialect::containsPattern(name)});
        // Goods that match but belong to no size group also give an empty list, and the pivot then
        // falls back to all sizes and still has its size columns.
        if (!used.isEmpty()) return used;
    }
    return readSizes(c, QStringLiteral("SELECT SizeNo, SizeName, Memo FROM JBSize"), {});
}

QVector<PivotKey> ReadPivotStores(Connection& c) {
    // StoreNo settles warehouses with the same code, so "Store1", "Store2" and so on fall in a
    // definite order.
    return readKeys(c, QStringLiteral("SELECT StoreNo, StoreName FROM JBStore ORDER BY StoreCode, StoreNo"),
                    {});
}

// The keys must suit the kind: warehouses for StoreSales, sizes for the rest. Only the stock pivot
// looks at english. An empty list still gives a valid statement, with the fixed columns and any
// totals.
PivotStatement BuildPivotStatement(PivotKind kind, const QVector<PivotKey>& keys, bool english) {
    switch (kind) {
    case PivotKind::Stock:
        return stockPivot(keys, english);
    case PivotKind::StoreSales:
        return storePivot(keys);
    default:
        return amountPivot(kind, keys);
    }
}

PositionalStatement PivotWithCondition(const PivotStatement& statement, const Condition& where) {
    // The marker stands after WHERE or AND, where an empty text would break the SQL, so a missing
    // condition is replaced by one that lets all rows through.
    const Condition filled = where.isEmpty() ? Condition::all() : where;
    // The key values come first because their placeholders do. A sales pivot over two sizes with a
    // one-value condition binds 2 * 2 + 1 = 5 values, the condition's last.
    return PositionalStatement{FillStatement(statement.sql, filled), statement.values + filled.values()};
}

// Replaces any reader set before; an empty function turns photos off again.
void SetGoodsPhotoReader(GoodsPhotoReader reader) {
    photoReader() = std::move(reader);
}

QByteArray ReadPivotPhoto(Connection& c, const QString& goodsNo, const QString& colorNo) {
    return photoReader() ? photoReader()(c, goodsNo, colorNo) : QByteArray();
}
