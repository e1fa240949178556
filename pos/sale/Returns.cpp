/*
 * Keeps what customers bring back within what is left of each sold line, and turns sold lines into
 * negative lines of a new sale. The picker's two queries list what can still come back, less the
 * keys TakenReturnLines gathers from the sale in hand, and LoadReturnLines appends the chosen
 * lines with their links. From then on linkOf is the one reader of a link: the checks, the booking
 * and the key list go through it. The two quantity checks only read and answer with a text, so
 * their figures can be stale by the time of saving; the guard in BookReturnQuantities's UPDATE
 * decides.
 */
#include "pos/sale/Returns.h"

#include "core/Language.h"
#include "pos/PosGlobals.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
QString tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }
QString num(Decimal d) { return d.toString(); }

// Accepts a flag as a boolean, a number or text: 1 and " TRUE " count as set, while 0, null and a
// missing value do not.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("true") || Decimal::fromVariant(v) != Decimal();
}

// The linked sold line of a return line, or nothing.
struct Link {
    QString orderNo;
    int serialNo = 0;
    bool valid = false;
};
// A sold line carries ReturnFlag too once all of it came back, so the flag alone proves nothing;
// the link also needs an order number and a serial number. orderNo may be filled while valid is
// false, so callers test valid first.
Link linkOf(const DataSet& lines, int row) {
    Link l;
    if (!lines.hasField(QStringLiteral("OriOrderNo")) || !lines.hasField(QStringLiteral("OriSerialNo")))
        return l;
    if (!truthy(lines.valueAt(row, QStringLiteral("ReturnFlag")))) return l;
    l.orderNo = lines.valueAt(row, QStringLiteral("OriOrderNo")).toString().trimmed();
    const QVariant s = lines.valueAt(row, QStringLiteral("OriSerialNo"));
    // The serial is tested as text because toInt would turn a blank into 0 and make it look like a
    // real serial number.
    if (l.orderNo.isEmpty() || !s.isValid() || s.toString().trimmed().isEmpty()) return l;
    l.serialNo = s.toInt();
    l.valid = true;
    return l;
}

struct SoldLine {
    bool found = false;
    QString goodsCode, goodsName;
    Decimal quantity, returned;
};
// The LEFT JOIN keeps a sold line found when its goods row is gone; code and name are then empty,
// but the quantities still count.
SoldLine readSoldLine(Connection& c, const QString& orderNo, int serialNo) {
    SoldLine s;
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT g.GoodsCode, g.GoodsName, b.Quantity, b.ReturnQuantity FROM QTSaleOrderDetail b "
                       "LEFT JOIN JBGoods g ON b.GoodsNo=g.GoodsNo WHERE b.OrderNo=? AND b.SerialNo=?"),
        {orderNo, serialNo});
    if (q.next()) {
        s.found = true;
        s.goodsCode = q.value(0).toString();
        s.goodsName = q.value(1).toString();
        s.quantity = Decimal::fromVariant(q.value(2));
        s.returned = Decimal::fromVariant(q.value(3));
    }
    // The connection keeps this statement for reuse, so the values are copied out first and the
    // result is closed before the next run.
    q.finish();
    return s;
}

// The quantity is shown with its sign: returning 3 of a line sold as 5 with 3 already back reads (
// -3 ) against ( 5 ) - ( 3 ).
QString tooMuchText(Decimal quantity, const QString& orderNo, const SoldLine& s) {
    return tr("该商品是按单退回的。") + kCrLf + tr("数量") + QStringLiteral("( ") + num(quantity) +
           QStringLiteral(" )") + tr("不能大于") + QStringLiteral("【") + tr("原订单") + QStringLiteral("(") +
           orderNo + QStringLiteral(")") + tr("数量") + QStringLiteral("( ") + num(s.quantity) +
           QStringLiteral(" )") + QStringLiteral(" - ") + tr("已退回数量") + QStringLiteral("( ") +
           num(s.returned) + QStringLiteral(" )】。");
}

QString goodsText(const SoldLine& s) {
    return tr("商品") + QStringLiteral("【") + s.goodsCode + QStringLiteral("|") + s.goodsName + QStringLiteral("】");
}

// The linked return lines summed per sold line, in the order first met.
QList<QPair<Link, Decimal>> linkedSums(DataSet& lines) {
    // Two return lines of -1 and -2 on the same sold line become one entry of -3, so later steps
    // meet each sold line once.
    QList<QPair<Link, Decimal>> out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Link l = linkOf(lines, row);
        if (!l.valid) continue;
        const Decimal q = Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity")));
        bool merged = false;
        // Taken by reference, so that the addition reaches the stored sum and not a copy.
        for (auto& p : out)
            if (p.first.orderNo == l.orderNo && p.first.serialNo == l.serialNo) {
                p.second += q;
                merged = true;
                break;
            }
        if (!merged) out.append({l, q});
    }
    return out;
}

Condition excludedCondition(const QStringList& excluded) {
    Condition c;
    for (const QString& key : excluded) {
        // Split at the last bar, so an order number that itself holds a bar stays whole: "A|B|7"
        // gives "A|B" and 7. A key without a bar is skipped.
        const int bar = key.lastIndexOf(QLatin1Char('|'));
        if (bar < 0) continue;
        c &= Condition(QStringLiteral("NOT (b.OrderNo=? AND b.SerialNo=?)"),
                       {key.left(bar), key.mid(bar + 1).toInt()});
    }
    return c;
}

// Lines not yet wholly returned, with a positive quantity or of the rebate goods.
const char* kReturnable = "COALESCE(b.ReturnQuantity,0)<>COALESCE(b.Quantity,0) AND "
                          "(COALESCE(b.Quantity,0)>0 OR g.GoodsCode=?)";
} // namespace

// The sign rule comes before the link is read, so it also binds a return line without an earlier
// sale, and it refuses 0. With 5 sold and 3 already back, 2 are left: -2 passes and -3 is refused.
// Only the current line is weighed; CheckReturnQuantities catches several lines that share one
// sold line.
QString CheckReturnLine(Connection& c, DataSet& lines, Decimal quantity) {
    if (lines.currentRow() < 0 || !truthy(lines.value(QStringLiteral("ReturnFlag")))) return {};
    if (quantity >= Decimal()) return tr("该商品是客户退回的，数量必须是负数。");
    const Link l = linkOf(lines, lines.currentRow());
    if (!l.valid) return {};
    const SoldLine s = readSoldLine(c, l.orderNo, l.serialNo);
    if (s.found && s.quantity - s.returned < quantity.abs()) return tooMuchText(quantity, l.orderNo, s);
    return {};
}

// Works on sums because lines can fit singly and not together: with 5 sold and 1 back, -2 and -3
// each fit the 4 left, but their sum of -5 does not.
QString CheckReturnQuantities(Connection& c, DataSet& lines) {
    for (const auto& [link, sum] : linkedSums(lines)) {
        const SoldLine s = readSoldLine(c, link.orderNo, link.serialNo);
        // Magnitudes are compared because kReturnable also admits rebate goods whose sold quantity
        // is negative; what is left of them is below zero as well.
        if (s.found && (s.quantity - s.returned).abs() < sum.abs())
            return goodsText(s) + tooMuchText(sum, link.orderNo, s);
    }
    return {};
}

// The sums are negative, so subtracting them raises ReturnQuantity: 2 already back and a sum of -3
// give 5, which on a line of 5 passes the guard and sets ReturnFlag to 1. A further -1 would give
// 6 and change no row. A refusal throws with earlier sold lines already updated, so the caller's
// transaction must be rolled back.
void BookReturnQuantities(Connection& store, DataSet& lines, bool allowOver) {
    // Sold lines in the order of their keys, as every till and the
    // back office's delete take them: never in a circle.
    QList<QPair<Link, Decimal>> sums = linkedSums(lines);
    std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
        return a.first.orderNo != b.first.orderNo ? a.first.orderNo < b.first.orderNo
                                                  : a.first.serialNo < b.first.serialNo;
    });
    // The CASE repeats the subtraction because the right-hand sides of an UPDATE read the row's
    // old values; the sum is therefore bound three times, in the order of the marks.
    for (const auto& [link, sum] : sums) {
        // One guarded statement: the sold line takes the return only while
        // it has that much left, and is marked wholly returned when it has.
        QSqlQuery& q = store.execReused(
            QStringLiteral("UPDATE QTSaleOrderDetail SET ReturnQuantity=COALESCE(ReturnQuantity,0)-?, "
                           "ReturnFlag=CASE WHEN COALESCE(ReturnQuantity,0)-?=COALESCE(Quantity,0) THEN 1 ELSE 0 END "
                           "WHERE OrderNo=? AND SerialNo=? AND (?=1 OR ABS(COALESCE(ReturnQuantity,0)-?)<=ABS(COALESCE(Quantity,0)))"),
            {QVariant::fromValue(sum), QVariant::fromValue(sum), link.orderNo, link.serialNo, allowOver ? 1 : 0,
             QVariant::fromValue(sum)});
        const int changed = q.numRowsAffected();
        q.finish();
        if (changed > 0) continue;
        // No changed row means either that the guard refused or that the sold line is not in this
        // store. Reading it again tells them apart: found is a refusal, not found is passed over.
        const SoldLine s = readSoldLine(store, link.orderNo, link.serialNo);
        if (s.found) throw ReturnQuantityRefused(goodsText(s) + tooMuchText(sum, link.orderNo, s));
    }
}

// Each filter adds its text and its values together, which keeps the bound values in the order of
// their marks. Blank texts and invalid dates add nothing, so that side of the search stays open.
void OpenReturnableSales(Connection& c, const ReturnQuery& q, DataSet& sales) {
    Condition where(QStringLiteral("a.StoreNo=? AND ") + QString::fromLatin1(kReturnable),
                    {q.storeNo, QString::fromLatin1(kRebateGoodsCode)});
    if (q.beginDate.isValid())
        where &= Condition(QStringLiteral("a.OrderDate>=?"), {QDateTime(q.beginDate, QTime(0, 0))});
    // The end day counts in full: an end date of 31 May becomes "before 1 June 00:00", which still
    // takes a sale made at 23:59.
    if (q.endDate.isValid())
        where &= Condition(QStringLiteral("a.OrderDate<?"), {QDateTime(q.endDate.addDays(1), QTime(0, 0))});
    if (!q.orderNo.trimmed().isEmpty())
        where &= Condition(c.dialect().likeCI(QStringLiteral("a.OrderNo")),
                           {Dialect::containsPattern(q.orderNo.trimmed())});
    if (!q.goodsCode.trimmed().isEmpty())
        where &= Condition(c.dialect().likeCI(QStringLiteral("g.GoodsCode")),
                           {Dialect::containsPattern(q.goodsCode.trimmed())});
    // These numbers come from one chosen line and must match exactly, unlike the typed texts
    // above, which match anywhere.
    if (!q.goodsNo.isEmpty()) where &= Condition::equals(QStringLiteral("b.GoodsNo"), q.goodsNo);
    if (!q.colorNo.isEmpty()) where &= Condition::equals(QStringLiteral("b.ColorNo"), q.colorNo);
    if (!q.sizeNo.isEmpty()) where &= Condition::equals(QStringLiteral("b.SizeNo"), q.sizeNo);
    where &= excludedCondition(q.excluded);
    // The join yields a row per returnable line and the GROUP BY folds them to one per sale. A
    // column added to the SELECT has to be added to the GROUP BY as well.
    sales.open(c,
               QStringLiteral("SELECT a.OrderNo, a.OrderDate, sh.ShopNAme AS ShopName, e.EmployeeCode, e.EmployeeName, "
                              "a.CardCode, cd.HolderNAme AS HolderName, cs.CashierName "
                              "FROM QTSaleOrder a JOIN QTSaleOrderDetail b ON a.OrderNo=b.OrderNo "
                              "LEFT JOIN JBGoods g ON g.GoodsNo=b.GoodsNo "
                              "LEFT JOIN QTShop sh ON a.ShopNo=sh.ShopNo "
                              "LEFT JOIN JBEmployee e ON a.EmployeeNo=e.EmployeeNo "
                              "LEFT JOIN QTCards cd ON a.CardCode=cd.CardsCode "
                              "LEFT JOIN QTCashier cs ON a.CashierNo=cs.CashierNo WHERE %s "
                              "GROUP BY a.OrderNo, a.OrderDate, sh.ShopNAme, e.EmployeeCode, e.EmployeeName, "
                              "a.CardCode, cd.HolderNAme, cs.CashierName ORDER BY a.OrderDate DESC, a.OrderNo DESC"),
               where);
}

// Checked is borrowed from ReturnFlag only to get a column the picker can write to; its loaded
// value is overwritten below, while b.* still brings the real ReturnFlag.
void OpenReturnableLines(Connection& c, const QString& orderNo, const QStringList& excluded, DataSet& lines) {
    Condition where(QString::fromLatin1(kReturnable), {QString::fromLatin1(kRebateGoodsCode)});
    where &= Condition::equals(QStringLiteral("b.OrderNo"), orderNo);
    where &= excludedCondition(excluded);
    lines.open(c,
               QStringLiteral("SELECT b.ReturnFlag AS Checked, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, "
                              "g.BaseUnit, cl.ColorName, s.SizeName, b.* FROM QTSaleOrderDetail b "
                              "LEFT JOIN JBGoods g ON b.GoodsNo=g.GoodsNo "
                              "LEFT JOIN JBColor cl ON cl.ColorNo=b.ColorNo "
                              "LEFT JOIN JBSize s ON s.SizeNo=b.SizeNo WHERE %s ORDER BY b.SerialNo"),
               where);
    // Nothing is ticked when the lines arrive.
    const int checked = lines.fieldIndex(QStringLiteral("Checked"));
    // Retyped before the loop, which stores booleans in it.
    lines.field(checked).type = FieldType::Boolean;
    lines.suspendHooks();
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        lines.setValue(checked, false);
        lines.post();
    }
    lines.resumeHooks();
    // The loop leaves the last row current, so the list is put back to its start.
    lines.first();
}

// The key format is the one excludedCondition splits, so the two must change together. A sold line
// taken twice is listed twice, which only repeats a condition.
QStringList TakenReturnLines(DataSet& lines) {
    QStringList out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Link l = linkOf(lines, row);
        if (l.valid) out << l.orderNo + QLatin1Char('|') + QString::number(l.serialNo);
    }
    return out;
}

// Counts elapsed seconds, not calendar days: with 7 days the limit is 604800 seconds, so a sale of
// 1 June 10:00 can come back until 8 June 10:00 and is refused a second later. A sale without a
// valid date passes. The widening to qint64 keeps a large number of days from overflowing int.
QString CheckReturnPeriod(const QDateTime& now, const QDateTime& orderDate, int backDays) {
    if (!orderDate.isValid() || orderDate.secsTo(now) <= qint64(backDays) * 86400) return {};
    if (intPosLanguage == 1)
        return QStringLiteral("Not allowed to Return Sold Goods ") + QString::number(backDays) +
               QStringLiteral(" days ago!");
    return QString::number(backDays) + QStringLiteral("天前售出的商品不允许退换货！");
}

// The earlier assistant's number is handed back even when the answer is a refusal. Numbers are
// compared trimmed, and an empty one is compared like any other.
QString CheckReturnAssistant(Connection& c, const QString& earlierOrderNo, bool saleHasLines,
                             const QString& saleEmployeeNo, QString& earlierEmployeeNo) {
    QSqlQuery q = c.query(QStringLiteral("SELECT a.EmployeeNo, e.EmployeeName FROM QTSaleOrder a "
                                         "LEFT JOIN JBEmployee e ON a.EmployeeNo=e.EmployeeNo WHERE a.OrderNo=?"),
                          {earlierOrderNo});
    QString name;
    // Cleared first, so an unknown order leaves it empty and not at the caller's former value.
    earlierEmployeeNo.clear();
    if (q.next()) {
        earlierEmployeeNo = q.value(0).toString().trimmed();
        name = q.value(1).toString();
    }
    if (saleHasLines && saleEmployeeNo.trimmed() != earlierEmployeeNo)
        return QStringLiteral("【") + tr("退货") + QStringLiteral("】") + tr("无法完成此项操作。") + kCrLf +
               (name.isEmpty() ? earlierEmployeeNo : name);
    return {};
}

// Copies each sold row by column name and then overwrites what differs on a return. It does not
// test whether anything is left of a line, so the serials should be ones OpenReturnableLines would
// list. With nothing chosen, nextSerialNo stays as it was.
int LoadReturnLines(Connection& c, const QString& earlierOrderNo, const QList<int>& serials,
                    const QString& saleOrderNo, int amountPlaces, DataSet& lines, int& nextSerialNo) {
    if (earlierOrderNo.isEmpty() || serials.isEmpty()) return 0;
    QStringList marks;
    // The order number comes first because its mark precedes the IN list; three serials give IN
    // (?,?,?).
    QVariantList values{earlierOrderNo};
    for (int s : serials) {
        marks << QStringLiteral("?");
        values << s;
    }
    DataSet source;
    source.open(c,
                QStringLiteral("SELECT a.*, b.GoodsCode, b.BarCode, b.ProduceArea, b.GoodsName, b.Model, b.BaseUnit, "
                               "c.ColorCode, c.ColorName, d.SizeCode, d.SizeName FROM QTSaleOrderDetail a "
                               "LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo LEFT JOIN JBColor c ON a.ColorNo=c.ColorNo "
                               "LEFT JOIN JBSize d ON a.SizeNo=d.SizeNo WHERE a.OrderNo=? AND a.SerialNo IN (%1) "
                               "ORDER BY a.SerialNo")
                    .arg(marks.join(QLatin1Char(','))),
                values);
    int added = 0;
    // The lines arrive without firing the sale's change rules.
    lines.suspendHooks();
    try {
        for (int row = 0; row < source.rowCount(); ++row) {
            lines.append();
            for (int f = 0; f < source.fieldCount(); ++f) {
                // Columns the sale's lines do not have are passed over.
                const int t = lines.fieldIndex(source.field(f).name);
                if (t >= 0) lines.setValue(t, source.valueAt(row, f));
            }
            // With 5 sold and 2 back, 3 are left and the quantity is -3; at price 10 and discount
            // 90 the amount is 90 / 100 * 10 * -3 = -27.
            const Decimal left = Decimal::fromVariant(source.valueAt(row, QStringLiteral("Quantity"))) -
                                 Decimal::fromVariant(source.valueAt(row, QStringLiteral("ReturnQuantity")));
            const Decimal qty = -left;
            const Decimal price = Decimal::fromVariant(source.valueAt(row, QStringLiteral("Price")));
            const Decimal discount = Decimal::fromVariant(source.valueAt(row, QStringLiteral("Discount")));
            const Decimal ck = Decimal::fromVariant(source.valueAt(row, QStringLiteral("CKPrice")));
            // Runs after the copy, so its values win over the sold line's. ReturnQuantity is set
            // equal to Quantity, which makes kReturnable's first test fail and keeps the return
            // line itself from being offered for return.
            auto set = [&](const char* name, const QVariant& v) {
                if (lines.hasField(QString::fromLatin1(name))) lines.setValue(QString::fromLatin1(name), v);
            };
            set("Quantity", QVariant::fromValue(qty));
            set("Amount", QVariant::fromValue((discount / Decimal(100) * price * qty).rounded(amountPlaces)));
            set("CKAmount", QVariant::fromValue(ck * qty));
            set("OrderNo", saleOrderNo);
            set("Memo", QStringLiteral("退：") + earlierOrderNo);
            set("ReturnQuantity", QVariant::fromValue(qty));
            set("ReturnFlag", 1);
            set("OriOrderNo", earlierOrderNo);
            set("OriSerialNo", source.valueAt(row, QStringLiteral("SerialNo")));
            set("SerialNo", nextSerialNo);
            lines.post();
            // Advanced only after the post, so a line that fails uses up no serial number.
            ++nextSerialNo;
            ++added;
        }
    } catch (...) {
        // Only the half-filled row is dropped. Lines posted before the failure stay in the sale,
        // and nextSerialNo already counts them. The hooks are resumed on this path too, or the
        // sale's change rules would stay off.
        if (lines.state() == DataSetState::Insert) lines.cancel();
        lines.resumeHooks();
        throw;
    }
    lines.resumeHooks();
    return added;
}

} // namespace pos
