#include "db/Procedures.h"

#include "db/InUseRegistry.h"

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo,
                        const QString& sizeNo) {
    return P_CheckGoodsInUsing(c, goodsNo, colorNo, sizeNo, InUseReferences());
}

int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo, const QString& sizeNo,
                        const QVector<InUseReference>& references) {
    const QString goods = goodsNo.trimmed();
    const QString color = colorNo.trimmed();
    const QString size = sizeNo.trimmed();
    if (goods.isEmpty() || (color.isEmpty() && size.isEmpty())) return 0;

    QStringList probes;
    QVariantList values;
    // A custom barcode holds its colour and size; generated ones come and go
    // with the goods' colours and sizes and hold nothing back.
    probes << QStringLiteral(
                  "SELECT 1 FROM JBClothBarcode b WHERE b.GoodsNo=? AND b.BarNo IS NOT NULL AND (") +
                  (color.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("b.ColorNo=?")) +
                  QStringLiteral(" OR ") +
                  (size.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("b.SizeNo=?")) + QLatin1Char(')');
    values << goods;
    if (!color.isEmpty()) values << color;
    if (!size.isEmpty()) values << size;
    // Every registered row that names a colour or a size together with its goods.
    for (const InUseReference& r : references) {
        const bool isColor = r.baseTable.compare(QLatin1String("JBColor"), Qt::CaseInsensitive) == 0;
        const bool isSize = r.baseTable.compare(QLatin1String("JBSize"), Qt::CaseInsensitive) == 0;
        if (r.goods.isEmpty() || (isColor && color.isEmpty()) || (isSize && size.isEmpty()) ||
            (!isColor && !isSize))
            continue;
        if (!IsSafeIdentifier(r.table) || !IsSafeIdentifier(r.column) || !IsSafeIdentifier(r.goods))
            throw DbError(QStringLiteral("invalid in-use reference: %1.%2").arg(r.table, r.column));
        if (r.goods.compare(QLatin1String("GoodsNo"), Qt::CaseInsensitive) == 0)
            probes
                << QStringLiteral("SELECT 1 FROM %1 x WHERE x.GoodsNo=? AND x.%2=?").arg(r.table, r.column);
        else
            probes << QStringLiteral(
                          "SELECT 1 FROM %1 d JOIN %2 x ON x.OrderNo=d.OrderNo AND x.SerialNo=d.SerialNo "
                          "WHERE d.GoodsNo=? AND x.%3=?")
                          .arg(r.goods, r.table, r.column);
        values << goods << (isColor ? color : size);
    }
    QStringList exists;
    for (const QString& p : probes)
        exists << QStringLiteral("EXISTS(") + p + QStringLiteral(")");
    const QVariant used = c.scalar(QStringLiteral("SELECT CASE WHEN ") + exists.join(QStringLiteral(" OR ")) +
                                       QStringLiteral(" THEN 1 ELSE 0 END"),
                                   values);
    return used.toInt() == 1 ? 1 : 0;
}

// ---- Operations ---------------------------------------------------------------------------------

namespace {
Decimal sumOf(Connection& c, const QString& sql, const QVariantList& values) {
    return Decimal::fromVariant(c.scalar(sql, values));
}
} // namespace

OperationsRow Operations(Connection& c, const QDate& begin, const QDate& end) {
    OperationsRow row;
    row.ShopQty = c.scalar(QStringLiteral("SELECT COUNT(*) FROM QTShop")).toInt();
    if (!begin.isValid() || !end.isValid() || end < begin) return row;
    // The days as a range on the stored date, so its index serves.
    const QVariantList days = {begin.toString(QStringLiteral("yyyy-MM-dd")),
                               end.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
    const QString range = QStringLiteral("m.OrderDate >= ? AND m.OrderDate < ? AND COALESCE(m.CheckFlag,0)=1");
    // Red copies are approved with negated lines, so a reversed document nets to nothing.
    const QString lines = QStringLiteral("SELECT COALESCE(SUM(d.Quantity),0) FROM CKXSCheck m "
                                         "JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo WHERE ") +
                          range + QStringLiteral(" AND COALESCE(m.InOutTypeNo,1) %1");
    row.HSaleQty = sumOf(c, lines.arg(QStringLiteral("<> 2")), days);
    row.HSaleOutQty = sumOf(c, lines.arg(QStringLiteral("= 2")), days);
    row.HSaleAmount = sumOf(c,
                            QStringLiteral("SELECT COALESCE(SUM(m.Amount),0) FROM CKXSCheck m WHERE ") + range +
                                QStringLiteral(" AND COALESCE(m.InOutTypeNo,1) <> 2"),
                            days);
    // A settlement account with a bank account number is a bank account; one without is cash.
    const QString receipts = QStringLiteral("SELECT COALESCE(SUM(m.Amount),0) FROM XSReceive m "
                                            "LEFT JOIN JBAccountDetail a ON a.AccSubjectNo = m.RePayType WHERE ") +
                             range + QStringLiteral(" AND COALESCE(a.BankNo,'') %1 ''");
    row.HCashAmount = sumOf(c, receipts.arg(QStringLiteral("=")), days);
    row.HBankCardAmount = sumOf(c, receipts.arg(QStringLiteral("<>")), days);

    // The tills' sales, as the tills saved them (no approval step): a return
    // is a line of negative quantity, so the amounts are net of returns.
    const QString till = QStringLiteral("m.OrderDate >= ? AND m.OrderDate < ?");
    const QString tillLines = QStringLiteral("SELECT COALESCE(SUM(d.Quantity),0) FROM QTSaleOrder m "
                                             "JOIN QTSaleOrderDetail d ON d.OrderNo = m.OrderNo WHERE ") +
                              till + QStringLiteral(" AND d.Quantity %1 0");
    row.QSaleQty = sumOf(c, tillLines.arg(QStringLiteral(">")), days);
    row.QSaleOutQty = -sumOf(c, tillLines.arg(QStringLiteral("<")), days);
    QSqlQuery q = c.exec(QStringLiteral("SELECT COALESCE(SUM(m.RealAmount),0), COALESCE(SUM(m.CashAmount),0), "
                                    "COALESCE(SUM(m.CardAmount),0), COALESCE(SUM(m.BankCardAmount),0), "
                                    "COALESCE(SUM(m.Card1Amount),0) FROM QTSaleOrder m WHERE ") +
                         till,
                     days);
    if (q.next()) {
        row.QSaleAmount = Decimal::fromVariant(q.value(0));
        row.QCashAmount = Decimal::fromVariant(q.value(1));
        row.QCardAmount = Decimal::fromVariant(q.value(2));
        row.QBankCardAmount = Decimal::fromVariant(q.value(3));
        row.QOrtherAmount = Decimal::fromVariant(q.value(4));
    }
    return row;
}

DaySaleTotalResult P_QTDaySale_Total(Connection& c, const QString& checkMan, const QString& orderNo,
                                     bool minusStorage) {
    Q_UNUSED(checkMan);
    const QList<DaySaleTotalResult> short_ = SaleStockShortfalls(c, orderNo, minusStorage);
    return short_.isEmpty() ? DaySaleTotalResult() : short_.first();
}

QList<DaySaleTotalResult> SaleStockShortfalls(Connection& c, const QString& orderNo, bool minusStorage) {
    QList<DaySaleTotalResult> out;
    if (minusStorage) return out;
    // Each goods, colour and size the sale takes out of its store: the store's
    // stock less every open till sale of the store (this one included). The
    // open test is the very condition of the index of the store's open sales
    // (IX_QTSaleOrder_OpenStore), so both engines match the goods' lines
    // against that small index, never against every closed sale of them.
    // Only the goods' lines numbered between the store's first and last open
    // sale can belong to one (a till numbers its sales in order, so that is
    // mostly today's lines, not the goods' whole history); each of them
    // looks its sale up in that index on its own and counts once when the
    // sale is open (the order number is the key). Written as a join,
    // PostgreSQL's planner was free to merge the goods' lines with every
    // open sale of the store instead, a walk over all of the day's sales for
    // every line sold, chosen or not by the statistics of the moment.
    // The store's open sales under the alias given; the text is the index's
    // own condition, which is what lets both engines use that index.
    const auto openSaleOf = [](const char* alias) {
        return QStringLiteral("%1.StoreNo=h.StoreNo AND COALESCE(%1.TotalFlag,0)=0")
            .arg(QLatin1String(alias));
    };
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT d.GoodsNo, d.ColorNo, d.SizeNo, MAX(g.GoodsName), MIN(d.SerialNo), "
                       "COALESCE((SELECT SUM(s.Quantity) FROM CKCurrStoreCS s "
                       "WHERE s.GoodsNo=d.GoodsNo AND s.StoreNo=h.StoreNo AND s.ColorNo=d.ColorNo "
                       "AND s.SizeNo=d.SizeNo),0) - "
                       "COALESCE((SELECT SUM(od.Quantity * "
                       "(SELECT COUNT(*) FROM QTSaleOrder oh WHERE oh.OrderNo=od.OrderNo AND %1)) "
                       "FROM QTSaleOrderDetail od "
                       "WHERE od.GoodsNo=d.GoodsNo AND od.ColorNo=d.ColorNo AND od.SizeNo=d.SizeNo "
                       "AND od.OrderNo >= (SELECT MIN(o1.OrderNo) FROM QTSaleOrder o1 WHERE %2) "
                       "AND od.OrderNo <= (SELECT MAX(o2.OrderNo) FROM QTSaleOrder o2 WHERE %3)),0) "
                       "FROM QTSaleOrderDetail d JOIN QTSaleOrder h ON h.OrderNo=d.OrderNo "
                       "JOIN JBGoods g ON g.GoodsNo=d.GoodsNo "
                       "WHERE d.OrderNo=? AND d.Quantity>0 AND h.StoreNo IS NOT NULL "
                       "GROUP BY d.GoodsNo, d.ColorNo, d.SizeNo, h.StoreNo ORDER BY MIN(d.SerialNo)")
            .arg(openSaleOf("oh"), openSaleOf("o1"), openSaleOf("o2")),
        {orderNo});
    while (q.next()) {
        const Decimal left = Decimal::fromVariant(q.value(5));
        if (left < Decimal()) {
            DaySaleTotalResult r;
            r.ReturnMsg = 1;
            r.ReturnQty = left;
            r.GoodsNo = q.value(0).toString();
            r.ColorNo = q.value(1).toString();
            r.SizeNo = q.value(2).toString();
            r.GoodsName = q.value(3).toString();
            out << r;
        }
    }
    q.finish();
    return out;
}

// ---- the till's goods look-up ------------------------------------------------------------------

namespace {

// The goods columns after ReturnType and the colour and size columns.
const char* const kTillGoodsTail =
    "b.GoodsCode,b.GoodsName,b.ProduceArea,b.ProduceName,b.Model,b.BaseUnit,b.MinSPrice,b.SRefPrice,"
    "b.CostPrice,b.MemberPrice,b.StoreFlag,b.DiscountFlag,1 AS UnitRate,b.CGroupNo,b.SGroupNo,b.CSOptions";

// A goods without its own colour and size carries its Clolor text in the
// four colour and size columns until the cashier chooses them.
QString goodsQuery(const char* returnType, const QString& condition) {
    return QStringLiteral("SELECT '%1' AS ReturnType,b.GoodsNo,b.Clolor AS ColorNo,b.Clolor AS ColorName,"
                          "b.Clolor AS SizeNo,b.Clolor AS SizeName,b.BarCode,%2 FROM JBGoods b "
                          "WHERE COALESCE(b.StopFlag,0)=0 AND (%3)")
        .arg(QString::fromUtf8(returnType), QLatin1String(kTillGoodsTail), condition);
}

} // namespace

void P_QTSelectGoods(Connection& c, const QString& goods, int selectType, DataSet& result) {
    Q_UNUSED(selectType); // one kind of search only
    int first = 0, last = 0;
    QSqlQuery organ = c.query(QStringLiteral("SELECT FirstLen, LastLen FROM JBOrgan"));
    if (organ.next()) {
        first = organ.value(0).toInt();
        last = organ.value(1).toInt();
    }
    SelectTillGoods(c, goods, first, last, result);
}

void SelectTillGoods(Connection& c, const QString& goods, int barFirstLen, int barLastLen, DataSet& result) {
    // The colour-size barcode without the scanner's leading and trailing characters.
    const int cutLength = goods.size() - qMax(0, barFirstLen) - qMax(0, barLastLen);
    if (cutLength > 0) {
        static const QString mainBarcode =
            QStringLiteral("SELECT '%1' AS ReturnType,a.GoodsNo,a.ColorNo,c.ColorName,a.SizeNo,d.SizeName,"
                           "a.BarCode,%2 FROM JBClothBarcode a JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
                           "LEFT JOIN JBColor c ON a.ColorNo=c.ColorNo LEFT JOIN JBSize d ON a.SizeNo=d.SizeNo "
                           "WHERE COALESCE(b.StopFlag,0)=0 AND a.BarCode=?")
                .arg(QString::fromUtf8("主条码"), QLatin1String(kTillGoodsTail));
        result.openPrepared(c, mainBarcode, {goods.mid(qMax(0, barFirstLen), cutLength)});
        if (!result.isEmpty()) return;
    }
    static const QString byBarcode = goodsQuery("条码", QStringLiteral("b.BarCode=?"));
    static const QString byCode = goodsQuery("代码", QStringLiteral("b.GoodsCode=?"));
    static const QString byName = goodsQuery("名称", QStringLiteral("b.GoodsName=?"));
    for (const QString* sql : {&byBarcode, &byCode, &byName}) {
        result.openPrepared(c, *sql, {goods});
        if (!result.isEmpty()) return;
    }
    // A part of any of the three; the stop test holds for all three alike.
    const Dialect& d = c.dialect();
    const QString part = goodsQuery("模糊", d.likeCI(QStringLiteral("b.BarCode")) + QStringLiteral(" OR ") +
                                               d.likeCI(QStringLiteral("b.GoodsCode")) + QStringLiteral(" OR ") +
                                               d.likeCI(QStringLiteral("b.GoodsName")));
    const QString pattern = Dialect::containsPattern(goods);
    result.open(c, part + QStringLiteral(" ORDER BY b.GoodsCode"), {pattern, pattern, pattern});
}
