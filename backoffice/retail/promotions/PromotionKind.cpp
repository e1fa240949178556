#include "backoffice/retail/promotions/PromotionKind.h"

#include "backoffice/basedata/GoodsData.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/DataSet.h"
#include "db/PostingStock.h"

#include <QSqlQuery>
#include <optional>
#include <stdexcept>

namespace {

QString promoMasterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

bool promoHasGoods(const DataSet& lines) {
    if (!lines.isActive() || !lines.hasField(QStringLiteral("GoodsNo"))) return false;
    const int f = lines.fieldIndex(QStringLiteral("GoodsNo"));
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, f).toString().trimmed().isEmpty()) return true;
    return false;
}

// A goods row's figures as a promotion line takes them: the reference and
// sales prices and quantity (Null counting as 0) and the proposed discount.
struct GoodsFigures {
    QVariant ref, bRef, price, qty, discount;
    bool hasBRef = false; // the goods row has a purchase reference price

    static QVariant figure(const QVariant& v) { return Decimal::fromVariant(v).toVariant(); }
    static GoodsFigures of(const QVariant& ref, const QVariant& bRef, bool hasBRef, const QVariant& price,
                           const QVariant& qty, const QVariant& area) {
        return {figure(ref), hasBRef ? figure(bRef) : QVariant(),    figure(price),
                figure(qty), ProposedLineDiscount(area).toVariant(), hasBRef};
    }
};

// Where a promotion line's figures go, found once: "加载所有商品" fills
// thousands of lines with the same columns.
struct PromotionLineColumns {
    // The line's optional columns (-1: absent, left alone) and its required ones.
    int lineRef = -1, lineBRef = -1;
    int sPrice = -1, oldSPrice = -1, salesPrice = -1, oldSalesPrice = -1, salesQty = -1, oldSalesQty = -1,
        discount = -1, oldDiscount = -1;

    static PromotionLineColumns of(const DataSet& line) {
        const auto required = [&](const char* name) {
            const int f = line.fieldIndex(QString::fromLatin1(name));
            if (f < 0) throw std::out_of_range(std::string("the promotion lines lack the column ") + name);
            return f;
        };
        PromotionLineColumns c;
        c.lineRef = line.fieldIndex(QStringLiteral("SRefPrice"));
        c.lineBRef = line.fieldIndex(QStringLiteral("BRefPrice"));
        c.sPrice = required("SPrice");
        c.oldSPrice = required("OldSPrice");
        c.salesPrice = required("SalesPrice");
        c.oldSalesPrice = required("OldSalesPrice");
        c.salesQty = required("SalesQty");
        c.oldSalesQty = required("OldSalesQty");
        c.discount = required("Discount");
        c.oldDiscount = required("OldDiscount");
        return c;
    }

    // The line's prices, quantity and discount from the goods' figures, each
    // also as the value the line started from; set(field, value) writes one.
    template <typename Set> void fill(const GoodsFigures& g, Set&& set) const {
        if (lineRef >= 0) set(lineRef, g.ref);
        if (g.hasBRef && lineBRef >= 0) set(lineBRef, g.bRef);
        set(sPrice, g.ref);
        set(oldSPrice, g.ref);
        set(salesPrice, g.price);
        set(oldSalesPrice, g.price);
        set(salesQty, g.qty);
        set(oldSalesQty, g.qty);
        set(discount, g.discount);
        set(oldDiscount, g.discount);
    }
};

} // namespace

const QVector<PromotionMode>& PromotionModes() {
    static const QVector<PromotionMode> modes = {
        {1, "特价销售"},           {2, "固定折扣 "},    {3, "买多少件送多少件 "}, {4, "买满多少元送多少元 "},
        {5, "买满多少元打多少折"}, {6, "限时价格促销"}, {7, "限量价格促销 "},     {8, "限时限量价格促销 "},
        {9, "买多少件打多少折"},
    };
    return modes;
}

bool IsGoodsPriceMode(int mode) {
    return mode == 6 || mode == 7 || mode == 8;
}

bool NeedsBuyAndGift(int mode) {
    return mode == 3 || mode == 4 || mode == 5;
}

PromotionCheck FirstFailedPromotionCheck(const DataSet& master, const DataSet& lines) {
    if (promoMasterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (promoMasterText(master, QStringLiteral("BeginDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("开始日期")), QStringLiteral("dbdtBegin")};
    if (promoMasterText(master, QStringLiteral("EndDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("结束日期")), QStringLiteral("dbdtEnd")};
    const int mode = master.isActive() && !master.isEmpty() ? int(master.asInt(QStringLiteral("CXFlag"))) : 0;
    if (mode == 0) return {EmptyFieldText(QStringLiteral("促销方式")), QStringLiteral("dbCXFlag")};
    if (!promoHasGoods(lines)) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    if (NeedsBuyAndGift(mode) && (master.asDecimal(QStringLiteral("CXQty")).isZero() ||
                                  master.asDecimal(QStringLiteral("GiftQty")).isZero()))
        return {EmptyFieldText(QStringLiteral("买赠方式")), QStringLiteral("suidbCXQty")};
    return {};
}

PromotionKind::PromotionKind() {
    moduleNo = QStringLiteral("frmQTCXOrder");
    moduleCName = QStringLiteral("促销方案设置");
    masterDataSQL = QStringLiteral("SQLQTCXOrder");
    detailDataSQL = QStringLiteral("SQLQTCXOrderDetail");
    masterTable = QStringLiteral("QTCXOrder");
    detailTable = QStringLiteral("QTCXOrderDetail");
    billName = QStringLiteral("QTCXOrder");
    // The window shows no footer sums.
    footerFields.clear();
    saveTotals.clear();
    redLineNegated.clear();
    redColourSizeNegated.clear();
    // The goods take their promotion from the stored lines by one statement.
    approvalReadsStoredLines = true;
    // Twenty thousand lines are not read again after an approval when the
    // window shows them as stored.
    editStamp = QStringLiteral("EditStamp");
}

bool PromotionKind::supports(Operation op) const {
    return op == Operation::Approve || op == Operation::UnApprove;
}

QString PromotionKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedPromotionCheck(master, lines).text;
}

void PromotionKind::approve(DocumentContext& ctx) const {
    const int mode = int(ctx.master.asInt(QStringLiteral("CXFlag")));
    if (IsGoodsPriceMode(mode)) WriteGoodsPromotion(ctx.c, ctx.number, mode, true);
    if (mode == 4) EnsureRebateGoods(ctx.c);
}

void PromotionKind::unApprove(DocumentContext& ctx) const {
    const int mode = int(ctx.master.asInt(QStringLiteral("CXFlag")));
    if (IsGoodsPriceMode(mode)) WriteGoodsPromotion(ctx.c, ctx.number, mode, false);
}

const PromotionKind& QTCXOrderKind() {
    static const PromotionKind kind;
    return kind;
}

QString EnsureRebateGoods(Connection& c) {
    const QString goodsTable = QStringLiteral("JBGoods");
    return TakeUnderLock(c, goodsTable, [&]() -> QString {
        // Read under the lock: a second approval waiting here sees the first one's row.
        const QVariant found =
            c.scalar(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE GoodsCode = ?"), {kSystemGoodsCode});
        if (found.isValid() && !found.isNull()) return found.toString();
        const QString key = NextSerialNo(c, goodsTable, QStringLiteral("GoodsNo"), 6);
        const qint64 changeNo = NextChangeNo(c, goodsTable, QStringLiteral("DownLogNo"));
        c.exec(QStringLiteral(
                   "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, SalesType, StopFlag, "
                   "DiscountFlag, CombineFlag, StoreFlag, NewFlag, DownLogNo, CSOptions, BarcodeType, "
                   "CGroupNo, SGroupNo) VALUES(?, ?, ?, ?, 0, 0, 0, 0, 1, 0, ?, 0, 1, '001', '001')"),
               {key, kSystemGoodsCode, QStringLiteral("优惠返利(买送)"), kSystemGoodsCode, changeNo});
        return key;
    });
}

int WriteGoodsPromotion(Connection& c, const QString& orderNo, int mode, bool approving) {
    if (!IsGoodsPriceMode(mode)) return 0;
    // Only the modes with a period carry the scheme's dates into the goods;
    // a cancelled promotion leaves none behind.
    const bool dated = approving && mode != 7;
    const QString price = approving ? QStringLiteral("l.SalesPrice") : QStringLiteral("l.OldSalesPrice");
    const QString qty = approving ? QStringLiteral("l.SalesQty") : QStringLiteral("l.OldSalesQty");
    const QString begin = dated ? QStringLiteral("m.BeginDate") : QStringLiteral("CAST(NULL AS DATE)");
    const QString end = dated ? QStringLiteral("m.EndDate") : QStringLiteral("CAST(NULL AS DATE)");
    const int salesType = approving ? mode - 5 : 0;
    // The change numbers follow the lines' serial numbers, the lowest taking
    // the next free number: one join, no numbering of the lines first.
    const QString sql =
        QStringLiteral(
            "UPDATE JBGoods SET SalesPrice = COALESCE(%1, 0), SalesQty = COALESCE(%2, 0), SalesType = ?, "
            "SBeginDate = %3, SEndDate = %4, DownLogNo = ? + l.SerialNo "
            "FROM QTCXOrderDetail l JOIN QTCXOrder m ON m.OrderNo = l.OrderNo "
            "WHERE l.OrderNo = ? AND JBGoods.GoodsNo = l.GoodsNo AND JBGoods.GoodsCode IS NOT NULL")
            .arg(price, qty, begin, end);
    // The change numbers are taken and used under the goods' change-number
    // lock, which the transaction keeps until it ends: a till that continues
    // from the highest number it has seen never skips one of these rows.
    return TakeUnderLock(c, QStringLiteral("JBGoods"), [&]() -> int {
        const qint64 first = NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
        // The scheme's goods rows in key order before the one statement
        // writes them in whatever order it meets them.
        LockGoodsRows(c, QStringLiteral("SELECT l.GoodsNo FROM QTCXOrderDetail l WHERE l.OrderNo = ?"),
                      {orderNo});
        const qint64 lowest =
            c.scalar(QStringLiteral("SELECT MIN(SerialNo) FROM QTCXOrderDetail WHERE OrderNo = ?"), {orderNo})
                .toLongLong();
        QSqlQuery q = c.exec(sql, {salesType, first - lowest, orderNo});
        return q.numRowsAffected();
    });
}

Decimal ProposedLineDiscount(const QVariant& produceArea) {
    bool ok = false;
    const Decimal d = Decimal::fromString(produceArea.toString().trimmed(), &ok);
    // A figure the line's discount column cannot hold is no discount either.
    return ok && d > Decimal() && d < Decimal(100000) ? d : Decimal(100);
}

void FillPromotionLine(DataSet& line, const DataSet& goods) {
    const auto of = [&](const char* name) {
        const int f = goods.fieldIndex(QString::fromLatin1(name));
        return f >= 0 ? goods.value(f) : QVariant();
    };
    const GoodsFigures g =
        GoodsFigures::of(of("SRefPrice"), of("BRefPrice"), goods.hasField(QStringLiteral("BRefPrice")),
                         of("SalesPrice"), of("SalesQty"), of("ProduceArea"));
    PromotionLineColumns::of(line).fill(g, [&](int f, const QVariant& v) { line.setValue(f, v); });
}

int LoadAllGoodsLines(Connection& c, DataSet& lines, const QString& orderNo) {
    // The goods are read straight into the new lines: one row of values each,
    // no list of goods kept beside them.
    // The rebate goods is left out: it is what a money-back scheme gives.
    QSqlQuery q = c.query(
        QStringLiteral("SELECT GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, SRefPrice, BRefPrice, "
                       "SalesPrice, SalesQty, ProduceArea FROM JBGoods WHERE COALESCE(StopFlag,0) = 0 "
                       "AND (GoodsCode IS NULL OR GoodsCode <> ?) ORDER BY GoodsCode, GoodsNo"),
        {kSystemGoodsCode});
    enum { kGoodsNo, kGoodsCode, kGoodsName, kModel, kBaseUnit, kSRef, kBRef, kPrice, kQty, kArea };
    // The columns are found once, not by name for each of thousands of goods.
    struct Copied {
        int line, goods;
    };
    QVector<Copied> copied;
    const std::pair<const char*, int> texts[] = {
        {"GoodsCode", kGoodsCode}, {"GoodsName", kGoodsName}, {"Model", kModel}, {"BaseUnit", kBaseUnit}};
    for (const auto& [column, at] : texts)
        if (const int f = lines.fieldIndex(QString::fromLatin1(column)); f >= 0) copied.push_back({f, at});
    const int lOrderNo = lines.fieldIndex(QStringLiteral("OrderNo"));
    const int lSerialNo = lines.fieldIndex(QStringLiteral("SerialNo"));
    const int lGoodsNo = lines.fieldIndex(QStringLiteral("GoodsNo"));
    std::optional<PromotionLineColumns> figures; // settled at the first goods: none, none needed
    lines.disableControls();
    int serial = 0;
    try {
        if (lines.state() != DataSetState::Browse) lines.cancel();
        lines.removeIf([](const DataSet&, int) { return true; });
        QVector<QVariant> row(lines.fieldCount());
        const auto set = [&](int f, const QVariant& v) { row[f] = v; };
        while (q.next()) {
            if (!figures) {
                if (lOrderNo < 0 || lSerialNo < 0 || lGoodsNo < 0)
                    throw std::out_of_range("the promotion lines lack a column of the scheme's lines");
                figures = PromotionLineColumns::of(lines);
            }
            row[lOrderNo] = orderNo;
            row[lSerialNo] = ++serial;
            row[lGoodsNo] = q.value(kGoodsNo);
            for (const Copied& col : copied)
                row[col.line] = q.value(col.goods);
            figures->fill(GoodsFigures::of(q.value(kSRef), q.value(kBRef), true, q.value(kPrice),
                                           q.value(kQty), q.value(kArea)),
                          set);
            lines.appendRow(row);
        }
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.enableControls();
    lines.first();
    return serial;
}
