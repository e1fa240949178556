#include "backoffice/retail/closing/RetailDataCheck.h"

QString RetailShortfallSelect() {
    return QStringLiteral(
        "SELECT j.StoreCode AS StoreCode, j.StoreName AS StoreName, d.GoodsCode AS GoodsCode, "
        "d.GoodsName AS GoodsName, e.ColorName AS ColorName, f.SizeName AS SizeName, a.Quantity AS XSQty, "
        "c.Quantity AS CKQty, COALESCE(c.Quantity,0) - COALESCE(a.Quantity,0) AS TQty "
        "FROM (SELECT StoreNo, GoodsNo, ColorNo, SizeNo, SUM(Quantity) AS Quantity FROM V_QTSaleDetail "
        "GROUP BY StoreNo, GoodsNo, ColorNo, SizeNo) a "
        "LEFT JOIN CKCurrStoreCS c ON a.StoreNo = c.StoreNo AND a.GoodsNo = c.GoodsNo AND a.ColorNo = "
        "c.ColorNo "
        "AND a.SizeNo = c.SizeNo "
        "LEFT JOIN JBGoods d ON a.GoodsNo = d.GoodsNo LEFT JOIN JBColor e ON a.ColorNo = e.ColorNo "
        "LEFT JOIN JBSize f ON a.SizeNo = f.SizeNo LEFT JOIN JBStore j ON a.StoreNo = j.StoreNo "
        "WHERE COALESCE(c.Quantity,0) - COALESCE(a.Quantity,0) < 0 AND COALESCE(a.Quantity,0) > 0 "
        "ORDER BY j.StoreCode, d.GoodsCode, a.ColorNo, a.SizeNo");
}

RetailDataCheckResult CheckRetailData(Connection& c, bool allowNegative, DataSet* shortfalls,
                                      const std::function<void(int)>& progress) {
    RetailDataCheckResult r;
    const auto step = [&](int p) {
        if (progress) progress(p);
    };
    const QString one = c.dialect().limit(1);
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
        DataSet& list = shortfalls ? *shortfalls : own;
        list.open(c, RetailShortfallSelect());
        if (!list.isEmpty())
            r.findings << QStringLiteral(
                "系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。");
    }
    return r;
}
