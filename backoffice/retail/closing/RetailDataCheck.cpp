/*
 * Finds till sales whose store, shop, salesperson or goods no longer shows a code, and sold
 * quantities that the colour-size stock does not cover. One grouped statement, built by shortRows,
 * serves both readers of the shortfall: RetailShortfallSelect names its columns for a grid, while
 * ShortTillGoodsOf takes the keys as well and then looks up the order numbers behind each row.
 * ShortTillGoodsText turns those rows into the translated refusal. CheckRetailData ends early when
 * nothing is open, then gathers its findings and looks at the stock last. Sales conditions travel
 * as SQL text that must call QTSaleOrder b.
 */
#include "backoffice/retail/closing/RetailDataCheck.h"

#include "core/Language.h"

#include <QSqlQuery>

namespace {

const char* const kNegativeStockText =
    "系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。";

// The sold quantity of the sales per store, goods, colour and size (an empty
// colour or size is "001", as the closing writes it), beside its colour-size
// stock, where the stock falls short.
QString shortRows(const QString& salesCondition, const QString& columns) {
    // NULL and '' both become '001', so they fall into one group with lines that really carry
    // '001'. ShortTillGoodsOf repeats these expressions in its own WHERE; if the two drift apart,
    // its rows no longer find their sales.
    const QString color = QStringLiteral("COALESCE(NULLIF(l.ColorNo,''),'001')");
    const QString size = QStringLiteral("COALESCE(NULLIF(l.SizeNo,''),'001')");
    // The quantities are summed before the stock is joined: lines of 2 and 3 against a stock of 4
    // give 4 < 5 and are listed, though each line alone would fit. The left joins keep goods
    // without a stock row, which count as 0, and goods whose master record is gone.
    return QStringLiteral(
               "SELECT %1 FROM (SELECT b.StoreNo AS StoreNo, l.GoodsNo AS GoodsNo, %2 AS ColorNo, "
               "%3 AS SizeNo, SUM(l.Quantity) AS Quantity "
               "FROM QTSaleOrderDetail l JOIN QTSaleOrder b ON b.OrderNo = l.OrderNo "
               "WHERE (%4) AND l.Quantity > 0 GROUP BY b.StoreNo, l.GoodsNo, %2, %3) a "
               "LEFT JOIN CKCurrStoreCS c ON a.StoreNo = c.StoreNo AND a.GoodsNo = c.GoodsNo "
               "AND a.ColorNo = c.ColorNo AND a.SizeNo = c.SizeNo "
               "LEFT JOIN JBGoods d ON a.GoodsNo = d.GoodsNo LEFT JOIN JBColor e ON a.ColorNo = e.ColorNo "
               "LEFT JOIN JBSize f ON a.SizeNo = f.SizeNo LEFT JOIN JBStore j ON a.StoreNo = j.StoreNo "
               "WHERE COALESCE(c.Quantity,0) < a.Quantity "
               "ORDER BY j.StoreCode, d.GoodsCode, a.ColorNo, a.SizeNo")
        .arg(columns, color, size, salesCondition);
}

// The joined name is NULL when its record is gone; a blank one counts as missing too, and the code
// is shown in its place.
QString nameOr(const QVariant& name, const QVariant& code) {
    const QString n = name.toString().trimmed();
    return n.isEmpty() ? code.toString() : n;
}

} // namespace

// A NULL flag counts as open, like 0. The bare OR relies on the parentheses that each statement
// here puts round the condition.
QString OpenTillSalesCondition() {
    return QStringLiteral("b.TotalFlag IS NULL OR b.TotalFlag = 0");
}

// CKQty stays NULL where there is no stock row, while TQty counts it as 0: 3 sold without a row
// gives an empty CKQty and a TQty of -3.
QString RetailShortfallSelect(const QString& salesCondition) {
    return shortRows(
        salesCondition,
        QStringLiteral("j.StoreCode AS StoreCode, j.StoreName AS StoreName, d.GoodsCode AS GoodsCode, "
                       "d.GoodsName AS GoodsName, e.ColorName AS ColorName, f.SizeName AS SizeName, "
                       "a.Quantity AS XSQty, c.Quantity AS CKQty, "
                       "COALESCE(c.Quantity,0) - a.Quantity AS TQty"));
}

QVector<ShortTillGoods> ShortTillGoodsOf(Connection& c, const QString& salesCondition) {
    QVector<ShortTillGoods> out;
    {
        // The values are read by position below, so the order of this column list must match
        // value(0) to value(9). The inner block ends this query before the next ones run on the
        // same connection.
        QSqlQuery q = c.query(shortRows(
            salesCondition, QStringLiteral("a.StoreNo, a.GoodsNo, a.ColorNo, a.SizeNo, j.StoreName, "
                                           "d.GoodsName, e.ColorName, f.SizeName, a.Quantity, "
                                           "COALESCE(c.Quantity,0)")));
        while (q.next()) {
            ShortTillGoods s;
            s.storeNo = q.value(0).toString();
            s.goodsNo = q.value(1).toString();
            s.colorNo = q.value(2).toString();
            s.sizeNo = q.value(3).toString();
            s.storeName = nameOr(q.value(4), q.value(0));
            s.goodsName = nameOr(q.value(5), q.value(1));
            s.colorName = nameOr(q.value(6), q.value(2));
            s.sizeName = nameOr(q.value(7), q.value(3));
            s.sold = Decimal::fromVariant(q.value(8));
            s.stock = Decimal::fromVariant(q.value(9));
            out << s;
        }
    }
    for (ShortTillGoods& s : out) {
        // The grouping has lost the order numbers, so each short row asks for them again by its
        // four keys. DISTINCT names a sale once even if several of its lines hold the same goods.
        QSqlQuery q =
            c.query(QStringLiteral("SELECT DISTINCT b.OrderNo FROM QTSaleOrderDetail l JOIN QTSaleOrder b "
                                   "ON b.OrderNo = l.OrderNo WHERE (%1) AND l.Quantity > 0 AND b.StoreNo = ? "
                                   "AND l.GoodsNo = ? AND COALESCE(NULLIF(l.ColorNo,''),'001') = ? "
                                   "AND COALESCE(NULLIF(l.SizeNo,''),'001') = ? ORDER BY b.OrderNo")
                        .arg(salesCondition),
                    {s.storeNo, s.goodsNo, s.colorNo, s.sizeNo});
        while (q.next())
            s.sales << q.value(0).toString();
    }
    return out;
}

QString ShortTillGoodsText(const QVector<ShortTillGoods>& shorts) {
    const auto tr = [](const char* text) { return TranslateText(QString::fromUtf8(text)); };
    const auto colon = [] { return QStringLiteral(": "); };
    QString text;
    for (const ShortTillGoods& s : shorts) {
        // The sales of one goods, however many, fit the refusal: the first
        // ones are named, the rest counted.
        constexpr int kNamedSales = 10;
        // With 12 sales, ten are named and " ... (12)" follows: the number is the total, not the
        // two left out.
        QString sales = QStringList(s.sales.mid(0, kNamedSales)).join(QStringLiteral(", "));
        if (s.sales.size() > kNamedSales) sales += QStringLiteral(" ... (%1)").arg(s.sales.size());
        text += tr("仓库名称") + QStringLiteral("【") + s.storeName + QStringLiteral("】") + tr("商品名称") +
                QStringLiteral("【") + s.goodsName + QStringLiteral("】") + tr("颜色") +
                QStringLiteral("【") + ShownColorSizeName(s.colorName) + QStringLiteral("】") + tr("尺码") +
                QStringLiteral("【") + ShownColorSizeName(s.sizeName) + QStringLiteral("】") + tr("短缺数量") + colon() +
                s.shortfall().toString() + QLatin1Char(' ') + tr("单据编号") + colon() + sales +
                QStringLiteral("\r\n");
    }
    // An empty list gives the refusal alone.
    return text + tr(kNegativeStockText);
}

RetailDataCheckResult CheckRetailData(Connection& c, bool allowNegative, DataSet* shortfalls,
                                      const std::function<void(int)>& progress) {
    RetailDataCheckResult r;
    const auto step = [&](int p) {
        if (progress) progress(p);
    };
    const QString one = c.dialect().limit(1);
    // Leaving here keeps stockChecked false and the caller's list unopened, and no progress is
    // told.
    if (!c.exists(QStringLiteral("SELECT OrderNo FROM V_QTSaleDetail") + one)) {
        r.noOpenSales = true;
        return r;
    }
    // The key the sale carries, and the code of the record it names (empty when gone).
    struct Look {
        const char* key;
        const char* code;
        const char* text;
        int progress;
    };
    static const Look looks[] = {
        {"StoreNo", "StoreCode", "系统在检查仓库资料时发生错误！某些仓库可能后台已删除！", 20},
        {"ShopNo", "ShopCode", "系统在检查零售店资料时发生错误！某些零售店可能后台已删除！", 30},
        {"EmployeeNo", "EmployeeCode", "系统在检查导购员资料时发生错误！某些导购员可能后台已删除！", 40},
        {"GoodsNo", "GoodsCode", "系统在检查商品资料时发生错误！某些商品可能后台已删除！", 70},
    };
    // Only existence is asked, so a kind of record gives at most one finding. A line with a
    // GoodsNo but a NULL or empty GoodsCode raises the goods text; the loop goes on, so several
    // kinds can be reported together.
    for (const Look& l : looks) {
        // An empty key names no record (a sale without a salesperson).
        if (c.exists(QStringLiteral("SELECT OrderNo FROM V_QTSaleDetail WHERE %1 IS NOT NULL AND %1 <> '' "
                                    "AND COALESCE(%2,'') = ''")
                         .arg(QLatin1String(l.key), QLatin1String(l.code)) +
                     one))
            r.findings << QString::fromUtf8(l.text);
        step(l.progress);
    }
    if (!allowNegative) {
        r.stockChecked = true;
        DataSet own;
        // The caller's data set is left open on the rows so that they can be shown afterwards;
        // without one, a local set serves just to learn whether there are any.
        DataSet& list = shortfalls ? *shortfalls : own;
        list.open(c, RetailShortfallSelect());
        if (!list.isEmpty()) r.findings << QString::fromUtf8(kNegativeStockText);
    }
    return r;
}
