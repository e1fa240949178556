/*
 * Builds the SQL and the bound values for the till's query windows. Each filter text becomes a
 * Condition, the conditions are joined, and the result fills the %s of a fixed statement while its
 * values are appended in placeholder order. The callers run the statements on a connection of
 * their choice, which has to fit the dialect they passed in. CardTypes is different: it runs its
 * query itself and returns the list.
 */
#include "pos/query/TillQueries.h"

#include "core/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

namespace pos {

namespace {
// The values in before belong to the placeholders that stand ahead of %s, and those of the
// condition follow them. Binding goes by position, so a new ? after the %s would need its value
// after these.
TillStatement filled(const QString& statement, const Condition& where, QVariantList before = {}) {
    before += where.values();
    return {FillStatement(statement, where), before};
}
} // namespace

// Nothing is trimmed here: a single space is not empty and is searched for as typed.
Condition ContainsText(const Dialect& dialect, const QString& column, const QString& text) {
    if (text.isEmpty()) return Condition();
    return Condition(dialect.likeCI(column), {Dialect::containsPattern(text)});
}

// The left joins keep a sale whose cashier or employee is not found. Once a name filter is set
// such a sale drops out, because a comparison with a NULL name is not true.
TillStatement SaleMasterStatement(const Dialect& dialect, const QString& shopNo, const SaleQueryFilter& filter) {
    // The quantity is summed per listed sale (the subquery runs on the lines'
    // key), never over every line ever sold.
    static const QString statement = QStringLiteral(
        "SELECT a.*, b.CashierName, c.EmployeeName, "
        "(SELECT SUM(x.Quantity) FROM QTSaleOrderDetail x WHERE x.OrderNo=a.OrderNo) AS Qty "
        "FROM QTSaleOrder a LEFT JOIN QTCashier b ON a.CashierNo=b.CashierNo "
        "LEFT JOIN JBEmployee c ON a.EmployeeNo=c.EmployeeNo "
        "WHERE a.ShopNo=? AND %s ORDER BY a.OrderDate, a.OrderNo");
    // The range is half open, so the last day counts to its end. From 2024-03-01 to 2024-03-02
    // binds 2024-03-01 00:00 and 2024-03-03 00:00, which takes in a sale at 23:59:59 on the 2nd.
    Condition where(QStringLiteral("a.OrderDate>=? AND a.OrderDate<?"),
                    {QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to.addDays(1), QTime(0, 0))});
    where &= ContainsText(dialect, QStringLiteral("a.OrderNo"), filter.orderNo);
    where &= ContainsText(dialect, QStringLiteral("b.CashierName"), filter.cashierName);
    where &= ContainsText(dialect, QStringLiteral("c.EmployeeName"), filter.employeeName);
    return filled(statement, where, {shopNo});
}

// Left joins again: a line stays in the list with empty names when its goods, colour or size has
// no record.
TillStatement SaleLinesStatement(const QString& orderNo) {
    return {QStringLiteral("SELECT a.*, b.GoodsCode, b.BarCode, b.ProduceArea, b.GoodsName, b.Model, b.BaseUnit, "
                           "c.ColorCode, c.ColorName, d.SizeCode, d.SizeName "
                           "FROM QTSaleOrderDetail a LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
                           "LEFT JOIN JBColor c ON a.ColorNo=c.ColorNo LEFT JOIN JBSize d ON a.SizeNo=d.SizeNo "
                           "WHERE a.OrderNo=? ORDER BY a.SerialNo"),
            {orderNo}};
}

TillStatement GoodsStatement(const Dialect& dialect, const QString& goodsCode, const QString& barCode,
                             const QString& goodsName) {
    // The WHERE has no fixed test beside the %s, so with all three texts empty this starting
    // condition is what stands there.
    Condition where = Condition::all();
    where &= ContainsText(dialect, QStringLiteral("GoodsCode"), goodsCode);
    where &= ContainsText(dialect, QStringLiteral("BarCode"), barCode);
    where &= ContainsText(dialect, QStringLiteral("GoodsName"), goodsName);
    return filled(QStringLiteral("SELECT GoodsCode, BarCode, GoodsName, Model, BaseUnit, ProduceArea, ProduceName, "
                                 "MinSPrice, SRefPrice, MemberPrice FROM JBGoods WHERE %s ORDER BY GoodsCode"),
                  where);
}

TillStatement CardsStatement(const Dialect& dialect, const QString& cardsCode, const QString& holderName,
                             const QString& cardType, const QString& telephone) {
    Condition where = Condition::all();
    where &= ContainsText(dialect, QStringLiteral("CardsCode"), cardsCode);
    where &= ContainsText(dialect, QStringLiteral("HolderNAme"), holderName);
    where &= ContainsText(dialect, QStringLiteral("CardType"), cardType);
    where &= ContainsText(dialect, QStringLiteral("Telephone"), telephone);
    return filled(QStringLiteral("SELECT * FROM QTCards WHERE %s ORDER BY CardsCode"), where);
}

QStringList CardTypes(Connection& c) {
    QStringList types;
    QSqlQuery q = c.query(QStringLiteral("SELECT DISTINCT CardType FROM QTCards WHERE CardType IS NOT NULL "
                                         "ORDER BY CardType DESC"));
    while (q.next()) {
        const QString t = q.value(0).toString();
        // The SQL leaves out NULL, this leaves out blank text. The type is added untrimmed, so
        // that it stays equal to the stored value.
        if (!t.trimmed().isEmpty()) types << t;
    }
    return types;
}

bool PromotionShowsDates(PromotionMode mode) {
    return mode != PromotionMode::ByQuantity;
}

bool PromotionShowsQuantities(PromotionMode mode) {
    return mode != PromotionMode::ByTime;
}

// The mode's number is bound as SalesType, so the enum values have to equal the stored ones. Mode
// 1 asks for both dates, mode 2 for a quantity, mode 3 for both, using the same two tests that
// decide which columns a window shows.
TillStatement PromotionGoodsStatement(PromotionMode mode) {
    const QString dates = QStringLiteral("SBeginDate IS NOT NULL AND SEndDate IS NOT NULL");
    // A NULL quantity counts as 0 here, so goods without a quantity are left out.
    const QString quantity = QStringLiteral("COALESCE(SalesQty,0)<>0");
    Condition where(QStringLiteral("SalesType=?"), {int(mode)});
    if (PromotionShowsQuantities(mode)) where &= Condition(quantity);
    if (PromotionShowsDates(mode)) where &= Condition(dates);
    return filled(QStringLiteral("SELECT GoodsCode, BarCode, GoodsName, Model, BaseUnit, SRefPrice, SalesPrice, "
                                 "SBeginDate, SEndDate, SalesQty, FinishSaleQty FROM JBGoods WHERE %s "
                                 "ORDER BY GoodsCode"),
                  where);
}

// Two row sets are stacked and then summed per goods, colour and size. A stock of 10 with 3 sold
// and not yet closed gives the rows (10, 0) and (0, 3), which become Quantity 10 and PosQty 3; the
// sales are not taken off the stock. A NULL TotalFlag counts as 0, that is, as not closed.
TillStatement StockStatement(const Dialect& dialect, const QString& storeNo, const QString& goodsCode,
                             const QString& goodsName) {
    static const QString statement = QStringLiteral(
        "SELECT b.GoodsCode, b.GoodsName, b.BaseUnit, b.Model, e.ColorName, f.SizeName, "
        "SUM(COALESCE(a.Quantity,0)) AS Quantity, SUM(COALESCE(a.PosQty,0)) AS PosQty "
        "FROM (SELECT s.GoodsNo, s.ColorNo, s.SizeNo, s.Quantity, 0 AS PosQty FROM CKCurrStoreCS s "
        "WHERE s.Quantity<>0 AND s.StoreNo=? "
        "UNION ALL "
        "SELECT d.GoodsNo, d.ColorNo, d.SizeNo, 0, SUM(COALESCE(d.Quantity,0)) "
        "FROM QTSaleOrderDetail d JOIN QTSaleOrder o ON d.OrderNo=o.OrderNo "
        "WHERE COALESCE(o.TotalFlag,0)=0 AND o.StoreNo=? GROUP BY d.GoodsNo, d.ColorNo, d.SizeNo) a "
        "LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo LEFT JOIN JBColor e ON a.ColorNo=e.ColorNo "
        "LEFT JOIN JBSize f ON a.SizeNo=f.SizeNo WHERE %s "
        "GROUP BY a.GoodsNo, a.ColorNo, a.SizeNo, b.GoodsCode, b.GoodsName, b.BaseUnit, b.Model, e.ColorName, "
        "f.SizeName ORDER BY b.GoodsCode, e.ColorName, f.SizeName");
    Condition where = Condition::all();
    where &= ContainsText(dialect, QStringLiteral("b.GoodsCode"), goodsCode);
    where &= ContainsText(dialect, QStringLiteral("b.GoodsName"), goodsName);
    // The store number is bound twice, once for each half of the UNION; both placeholders stand
    // ahead of the %s.
    return filled(statement, where, {storeNo, storeNo});
}

TillStatement NoticeStatement(const QString& afficheNo) {
    return {QStringLiteral("SELECT * FROM FZAffiche WHERE AfficheNo=?"), {afficheNo}};
}

} // namespace pos
