/*
 * Decides what a sale line costs and keeps its amounts in step with later edits. PriceSaleLine
 * tries the goods' promotion, then the card's member price, then the ordinary price, and reports
 * the kind through priceFlag. ComputeLineAmount derives the money fields from quantity, price and
 * discount, and the hook set by AttachLineChangeRules ends with it after correcting a refused
 * discount. The discount checks share the limit fltPosPremiumRate. intPosCardPriceMode becomes 1
 * once a discount has been spread over the sale, which stops CheckDiscountBox from spreading its
 * own.
 */
#include "pos/sale/LinePricing.h"

#include "core/Language.h"
#include "core/TypedNumber.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/Promotions.h"

#include <QSqlQuery>

namespace pos {

namespace {

QString tr(const char* text) {
    return TranslateText(QString::fromUtf8(text));
}

QString number(double v) {
    return Decimal::fromDouble(v).toString();
}

// A DATE or TIMESTAMP value as either engine returns it.
QDateTime toMoment(const QVariant& v) {
    // A null gives an invalid moment, which PromotionDatesValid refuses.
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    // Cutting at 19 characters drops fractions of a second. The date alone is tried last, since it
    // would also match a full timestamp and lose its time.
    QDateTime m = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid()) m = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!m.isValid()) m = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return m;
}

double decimalAt(const QSqlQuery& q, int i) {
    return Decimal::fromVariant(q.value(i)).toDouble();
}

} // namespace

QString PromotionOverLimitMessage(double left) {
    return tr("该商品当前销售量超出了促销限量。") + QStringLiteral("\r\n") + tr("可促销量") + QStringLiteral(":") +
           number(left);
}

bool PromotionDatesValid(const QDateTime& begin, const QDateTime& end, const QDateTime& now) {
    if (!begin.isValid() || !end.isValid()) return false;
    // The end is a day: it lasts until the next day begins.
    return begin <= now && now < end.date().addDays(1).startOfDay();
}

double PriceSaleLine(SaleAsk& ask, const QString& goodsNo, DataSet& header, DataSet& lines, int& priceFlag,
                     double& quantity, const DataSet& goodsRow) {
    // Set before the early returns, so the caller gets a defined kind even when the goods are not
    // found.
    priceFlag = kPriceOrdinary;
    // Without a usable row or a UnitRate column the goods are priced per base unit; a rate of 0 is
    // treated the same way, as it is divided by later.
    double u = goodsRow.isActive() && goodsRow.currentRow() >= 0 && goodsRow.hasField(QStringLiteral("UnitRate"))
                   ? goodsRow.asDecimal(QStringLiteral("UnitRate")).toDouble()
                   : 1;
    if (u == 0) u = 1;
    // The goods' prices with the store's price level in one read.
    QSqlQuery& q = ModeConnection().queryReused(
        QStringLiteral("SELECT SUSRefPrice,SUMemberPrice,BUSRefPrice,BMemberPrice,SRefPrice,SalesType,SBeginDate,"
                       "SEndDate,SalesQty,FinishSaleQty,SalesPrice,MemberPrice,SPriceLevel1,SPriceLevel2,"
                       "SPriceLevel3,SPriceLevel4,(SELECT PriceLevel FROM JBStore WHERE StoreNo=?) FROM JBGoods "
                       "WHERE GoodsNo=?"),
        {strPosStoreNo, goodsNo});
    if (!q.next()) {
        q.finish();
        // Goods without a record cost 0, which AddSaleLine reports to the cashier.
        return 0;
    }
    const double suRef = decimalAt(q, 0), suMember = decimalAt(q, 1), buRef = decimalAt(q, 2),
                 buMember = decimalAt(q, 3), ref = decimalAt(q, 4), member = decimalAt(q, 11);
    const int salesType = q.value(5).toInt();
    const QDateTime begin = toMoment(q.value(6)), end = toMoment(q.value(7));
    const double salesQty = decimalAt(q, 8), finished = decimalAt(q, 9), salesPrice = decimalAt(q, 10);
    const int level = q.value(16).toInt();
    // SPriceLevel1 to SPriceLevel4 are columns 12 to 15, so level 2 reads column 13. A level
    // outside 1 to 4, or a level price of 0, falls back to the reference price.
    double levelPrice = level >= 1 && level <= 4 ? decimalAt(q, 11 + level) : ref;
    if (levelPrice == 0) levelPrice = ref;
    q.finish();

    double price = 0;
    bool promotion = false;
    if (salesType >= 1 && salesType <= 3) {
        const QDateTime now = GetServerOrLocalTime();
        const bool datesOk = PromotionDatesValid(begin, end, now);
        // Type 1 depends on the dates alone, type 2 on the remaining quantity alone, and type 3 on
        // both. A promotion quantity of 0 or less rules out types 2 and 3.
        if (salesType == 1) {
            promotion = datesOk;
        } else if (salesQty > 0 && (salesType == 2 || datesOk)) {
            // What is left of the promotion, less what this sale already holds
            // at that price: the sold quantity grows only when a sale is saved.
            const double left = salesQty - finished;
            // The sum takes in each line of these goods, whatever its colour or size.
            const double onSale = SumGoodsField(goodsNo, QStringLiteral("Quantity"), lines);
            // With a limit of 100 and 95 sold, 5 are left. If the sale holds 3, adding 2 still
            // gets the promotion price, while adding 3 shows the message and goes on to the member
            // or ordinary price for the whole quantity.
            if (onSale + quantity > left) {
                ask.show(SaleMessage::Information, PromotionOverLimitMessage(left));
            } else {
                promotion = true;
            }
        }
    }
    if (promotion) {
        priceFlag = kPricePromotion;
        return salesPrice;
    }
    // Both are needed: a card on this sale and a card type that buys at member prices.
    if (!header.text(QStringLiteral("CardCode")).isEmpty() &&
        strPosCardSalesType == QString::fromUtf8("会员价消费")) {
        // Unit prices are turned into prices per base unit: a pack of 12 at 24 gives 2, and half a
        // unit at 3 gives 6. Where the matching member price is 0, the ordinary price below
        // applies.
        if (u == 1 && member > 0) price = member;
        else if (u < 1 && suMember > 0) price = suMember / u;
        else if (u > 1 && buMember > 0) price = buMember / u;
        if (price != 0) {
            priceFlag = kPriceMember;
            return price;
        }
    }
    // Price levels exist only for the base unit; other units use their own reference price divided
    // by the rate.
    if (u < 1) return suRef / u;
    if (u > 1) return buRef / u;
    return levelPrice; // as GetPriceLevelPrice

}

double GetPriceLevelPrice(const QString& goodsNo) {
    Connection& c = ModeConnection();
    QSqlQuery& s = c.queryReused(QStringLiteral("SELECT PriceLevel FROM JBStore WHERE StoreNo=?"), {strPosStoreNo});
    const int level = s.next() ? s.value(0).toInt() : 0;
    s.finish();
    QSqlQuery& g = c.queryReused(
        QStringLiteral("SELECT SRefPrice,SPriceLevel1,SPriceLevel2,SPriceLevel3,SPriceLevel4 FROM JBGoods WHERE GoodsNo=?"),
        {goodsNo});
    double price = 0;
    if (g.next()) {
        const double ref = decimalAt(g, 0);
        // The reference price is column 0, so a level's number is also its column. A store without
        // a row counts as level 0 and gets the reference price.
        price = level >= 1 && level <= 4 ? decimalAt(g, level) : ref;
        if (price == 0) price = ref;
    }
    g.finish();
    return price;
}

double GetQuantityDiscountPrice(const QString& goodsNo, const QString& fieldName, double& quantity) {
    Q_UNUSED(fieldName);
    // Both ends of a quantity band count, and a null end is taken as 0. If bands 1-10 and 10-50
    // both hold 10, the one with the lower start wins. No band gives 0.
    QSqlQuery& q = ModeConnection().queryReused(
        QStringLiteral("SELECT Price FROM JBGoodsDiscount WHERE GoodsNo=? AND COALESCE(Quantity,0)<=? AND "
                       "COALESCE(EndQty,0)>=? ORDER BY Quantity"),
        {goodsNo, quantity, quantity});
    const double price = q.next() ? decimalAt(q, 0) : 0;
    q.finish();
    return price;
}

double SumGoodsField(const QString& goodsNo, const QString& fieldName, DataSet& lines) {
    if (!lines.isActive()) return 0;
    // The fields are looked up once and the rows read by index, so the cursor stays on the line
    // being edited.
    const int g = lines.fieldIndex(QStringLiteral("GoodsNo"));
    const int f = lines.fieldIndex(fieldName);
    if (g < 0 || f < 0) return 0;
    Decimal sum;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.valueAt(r, g).toString() == goodsNo) sum += Decimal::fromVariant(lines.valueAt(r, f));
    return sum.toDouble();
}

double RoundLineAmount(double amount) {
    return Decimal::fromDouble(amount).rounded(qBound(0, intPosAmountPoint, 6)).toDouble();
}

void ComputeLineAmount(DataSet& lines) {
    // Hooks are off so that writing the amounts does not run the field hooks again.
    lines.suspendHooks();
    const Decimal quantity = lines.asDecimal(QStringLiteral("Quantity"));
    // A discount of 90, a price of 12.5 and a quantity of 3 give 90 * 12.5 * 3 / 100 = 33.75.
    // Amount is then rounded to the configured places, held between 0 and 4; CKAmount is not
    // rounded.
    const Decimal amount = lines.asDecimal(QStringLiteral("Discount")) * lines.asDecimal(QStringLiteral("Price")) *
                           quantity / Decimal(100);
    lines.setValue(QStringLiteral("Amount"), amount.rounded(qBound(0, intPosAmountPoint, 4)).toVariant());
    lines.setValue(QStringLiteral("CKAmount"), (lines.asDecimal(QStringLiteral("CKPrice")) * quantity).toVariant());
    lines.resumeHooks();
}

void StockWarning(SaleAsk& ask, DataSet& lines) {
    if (blnPosOnLine != 1 || !blnPosLowMinStock) return;
    const double stock = GetStockQty(lines.text(QStringLiteral("GoodsNo")), lines.text(QStringLiteral("ColorNo")),
                                     lines.text(QStringLiteral("SizeNo")));
    // Compares with this line's quantity only, and stock equal to it gives no warning. The line is
    // not changed.
    if (stock < lines.asDecimal(QStringLiteral("Quantity")).toDouble())
        ask.show(SaleMessage::Warning,
                 tr("【") + lines.text(QStringLiteral("GoodsCode")) + tr("】") + tr("没有足够的库存。"));
}

QString LowestDiscountMessage() {
    return tr("对不起，您的折扣率权限不够。") + QStringLiteral("\r\n") + tr("最低折扣") + QStringLiteral(":") +
           number(fltPosPremiumRate) + QStringLiteral("%");
}

bool CheckLowestDiscount(SaleAsk& ask, double rate) {
    // Both 0 and 100 mean that no lower limit is set. With a limit of 80, a rate of 80 passes and
    // 79 is refused.
    if (fltPosPremiumRate == 0 || fltPosPremiumRate == 100) return true;
    if (rate >= fltPosPremiumRate) return true;
    ask.show(SaleMessage::Warning, LowestDiscountMessage());
    return false;
}

int AttachLineChangeRules(DataSet& lines, SaleAsk& ask, LineRuleHooks hooks) {
    // ask is captured by reference and must outlive the hook, while the callbacks are copied into
    // it. The returned id is what DetachLineChangeRules needs.
    return lines.addFieldHook([&ask, hooks](DataSet& d, int field) {
        const QString name = d.field(field).name;
        const bool quantity = name.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0;
        const bool discount = name.compare(QLatin1String("Discount"), Qt::CaseInsensitive) == 0;
        const bool price = name.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0;
        if (!quantity && !discount && !price) return;
        // The corrections below write to Discount, which would call this hook again if hooks were
        // left on.
        d.suspendHooks();
        struct Resume {
            DataSet& d;
            ~Resume() { d.resumeHooks(); }
        } resume{d};
        if (quantity) {
            StockWarning(ask, d);
            // Runs before the amounts are computed, so changes the callback makes to this line are
            // counted in them.
            if (hooks.onQuantityChanged) hooks.onQuantityChanged(d);
        }
        if (discount) {
            // The marker in Memo identifies a special price line, so Memo must keep the exact text
            // that AddSaleLine writes.
            if (d.text(QStringLiteral("Memo")).trimmed() == QString::fromUtf8("【特价】")) {
                ask.show(SaleMessage::Warning, tr("不可以对特价商品打折。"));
                d.setValue(QStringLiteral("Discount"), 100);
            } else if (fltPosPremiumRate != 0 && fltPosPremiumRate != 100 &&
                       d.asDecimal(QStringLiteral("Discount")).toDouble() < fltPosPremiumRate) {
                ask.show(SaleMessage::Warning, LowestDiscountMessage());
                // A rate that is too low is raised to the limit rather than undone: 70 under a
                // limit of 80 becomes 80.
                d.setValue(QStringLiteral("Discount"), fltPosPremiumRate);
            }
        }
        ComputeLineAmount(d);
    });
}

void DetachLineChangeRules(DataSet& lines, int hookId) {
    // A negative id is ignored, so a caller may use it for rules that are not attached.
    if (hookId >= 0) lines.removeFieldHook(hookId);
}

bool ApplyWholeSaleDiscount(SaleAsk& ask, DataSet& lines, double rate) {
    if (!CheckLowestDiscount(ask, rate)) return false;
    // The loop moves the cursor, so the cashier's line is remembered and restored afterwards.
    const Bookmark keep = lines.bookmark();
    for (int r = 0; r < lines.rowCount(); ++r) {
        lines.setCurrentRow(r);
        // Rows without goods and lines belonging to a scheme keep their discount.
        if (lines.text(QStringLiteral("GoodsNo")).isEmpty() || lines.asInt(QStringLiteral("CXFlag")) != kCXNone)
            continue;
        // With the change rules attached, this write passes through them: the amount is
        // recomputed, and a special price line goes back to 100 with a warning.
        lines.setValue(QStringLiteral("Discount"), rate);
        lines.post();
    }
    if (keep) lines.gotoBookmark(keep);
    intPosCardPriceMode = 1;
    return true;
}

bool CheckDiscountBox(SaleAsk& ask, DataSet& lines, QString& text, bool cardDiscountMarked,
                      Decimal* rateRead) {
    const TypedNumber typed = ReadTypedNumber(text);
    // The rate the box stands for once the rule is done: what it read, or what it put back.
    const auto leave = [&text, rateRead](const QString& shown, Decimal rate) {
        // The text and the rate are replaced together, so the box and the caller's value agree
        // after a refusal.
        text = shown;
        if (rateRead) *rateRead = rate;
    };
    if (typed.fault == TypedNumberFault::Empty || typed.fault == TypedNumberFault::NotNumber) {
        ask.show(SaleMessage::Warning, tr("【") + tr("折扣") + tr("】") + QStringLiteral(":") + text +
                                           QStringLiteral("\r\n") + tr("您输入的不是数字。"));
        leave(QStringLiteral("100"), Decimal(100));
        return false;
    }
    // Digits too many to hold are a rate far above 100.
    if (!typed.ok() || typed.value > Decimal(100) || typed.value < Decimal(1)) {
        ask.show(SaleMessage::Warning, tr("折扣率必须在1-100之间。"));
        leave(QStringLiteral("100"), Decimal(100));
        return false;
    }
    const double rate = typed.value.toDouble();
    if (!CheckLowestDiscount(ask, rate)) {
        // A rate of 75 under a limit of 80 leaves 80 in the box, yet the result is false because
        // the typed rate was not accepted.
        leave(number(fltPosPremiumRate), Decimal::fromDouble(fltPosPremiumRate));
        return false;
    }
    if (rateRead) *rateRead = typed.value;
    // The discount is spread over the sale only if none has been yet, and a rate of 100 leaves the
    // mode unchanged so that a later, lower rate can still do it.
    if (intPosCardPriceMode == 0 && rate < 100 && cardDiscountMarked) {
        ApplyDiscountPromotions(lines, QString(), rate);
        intPosCardPriceMode = 1;
    }
    return true;
}

} // namespace pos
