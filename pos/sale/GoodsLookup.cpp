/*
 * Turns a text entered at the till into a posted sale line. The FindSaleGoods variants all go
 * through findAndAdd, which fills a goods dataset from the server, the local file or a promotion
 * scheme, has one row picked and its colour and size settled, and passes that row to AddSaleLine.
 * There the unit price and any scheme are worked out, and the quantity is either added to the
 * current line or put on a new one. AddRebateLine reaches the same last step from one fixed code,
 * without a pick list. The mode, connections and discount settings are shared globals, so results
 * depend on them as well as on the arguments.
 */
#include "pos/sale/GoodsLookup.h"

#include "core/InputText.h"
#include "core/Language.h"
#include "core/TypedNumber.h"
#include "db/Procedures.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/LinePricing.h"
#include "pos/sale/Promotions.h"

#include <QSqlQuery>

namespace pos {

namespace {

QString tr(const char* text) {
    return TranslateText(QString::fromUtf8(text));
}

// The goods' fixed till discount travels in ProduceArea, typed in the goods'
// editor: only a rate (a plain number above 0 and at most 100, read as every
// typed number is) counts; a place name, "5e1" or "nan" leaves the discount alone.
bool fixedDiscount(const QString& produceArea, double& rate) {
    const TypedNumber n = ReadTypedNumber(produceArea);
    // The rate is written only after this test passes, so a refused value leaves the caller's
    // variable as it was. The bounds refuse 0 but let 100 through.
    if (!n.ok() || n.value <= Decimal() || n.value > Decimal(100)) return false;
    rate = n.value.toDouble();
    return true;
}
bool hasFixedDiscount(const QString& produceArea) {
    double rate = 0;
    return fixedDiscount(produceArea, rate);
}

// Colour or size of the current goods row from the cashier; false after the message.
bool chooseColorSize(SaleAsk& ask, DataSet& goods, int type) {
    const bool color = type == 1;
    const int options = int(goods.asInt(QStringLiteral("CSOptions")));
    const bool needed = color ? (options == 1 || options == 3) : (options == 2 || options == 3);
    const QString noField = color ? QStringLiteral("ColorNo") : QStringLiteral("SizeNo");
    const QString nameField = color ? QStringLiteral("ColorName") : QStringLiteral("SizeName");
    if (!needed) {
        // The number is filled even without a choice, because AddSaleLine compares ColorNo and
        // SizeNo when merging and GetStockQty searches by both.
        goods.setValue(noField, QStringLiteral("001"));
        goods.setValue(nameField, color ? QStringLiteral("Non-Color") : QStringLiteral("Non-Size"));
        return true;
    }
    DataSet choices;
    OpenColorSizeList(type, goods.text(color ? QStringLiteral("CGroupNo") : QStringLiteral("SGroupNo")), choices);
    // An empty group is caught before the cashier is asked, so no empty list opens. A cancelled
    // choice ends with the same message.
    if (choices.isEmpty() || !ask.pickColorSize(type, goods.text(QStringLiteral("GoodsName")), choices)) {
        ask.show(SaleMessage::Information,
                 tr("请选择") + tr("【") + tr(color ? "颜色" : "尺码") + tr("】"));
        return false;
    }
    // Column 0 is ColorNo or SizeNo depending on the type, so it is read by position, while both
    // queries give the name the same alias.
    goods.setValue(noField, choices.value(0));
    goods.setValue(nameField, choices.value(QStringLiteral("ColorSizeName")));
    return true;
}

bool findAndAdd(SaleAsk& ask, bool online, const QString& text, int& lineCounter, DataSet& header,
                const QString& schemeNo, bool giftFlag, DataSet& lines, double discount, double price,
                double quantity) {
    DataSet goods;
    if (schemeNo.isEmpty()) {
        const QString refusal = NulCharacterRefusal(text, QStringLiteral("商品"));
        if (!refusal.isEmpty()) {
            ask.show(SaleMessage::Information, refusal);
            return false;
        }
    }
    if (!schemeNo.isEmpty()) {
        // The gift is chosen among the scheme's goods; the text plays no part.
        OpenPromotionGoods(schemeNo, goods);
        ask.show(SaleMessage::Information, tr("该商品在促销阶段，请选择赠品。"));
    } else if (online) {
        BuildServerGoodsQuery(text, goods);
    } else {
        BuildLocalGoodsQuery(text, goods);
    }
    // A single match is taken without asking. Leaving the list ends silently, unlike the failures
    // below.
    if (goods.rowCount() > 1 && !ask.pickGoods(goods)) return false;
    // The row test also covers a pick that left the cursor on no row; the line is built from the
    // current row, so it must exist.
    if (goods.isEmpty() || goods.currentRow() < 0) {
        ask.show(SaleMessage::Information, tr("没找到该商品。"));
        return false;
    }
    // A colour-size barcode has already settled colour and size, so asking again would overwrite
    // what was scanned. For other matches both choices must succeed before the edited row is
    // posted and used.
    if (goods.text(QStringLiteral("ReturnType")) != QString::fromUtf8(kMatchMainBarcode)) {
        if (!chooseColorSize(ask, goods, 1)) return false;
        if (!chooseColorSize(ask, goods, 2)) return false;
        goods.post();
    }
    // The result is not passed on: false from AddSaleLine means merged, which is a success for the
    // caller too.
    AddSaleLine(ask, header, lines, goods, schemeNo, giftFlag, lineCounter, discount, price, quantity);
    return true;
}

} // namespace

// OpenPromotionGoods spells out the same columns in the same order after OrderNo, so a change here
// has to be made there as well.
QStringList GoodsRowColumns() {
    return {QStringLiteral("ReturnType"), QStringLiteral("GoodsNo"),     QStringLiteral("ColorNo"),
            QStringLiteral("ColorName"),  QStringLiteral("SizeNo"),      QStringLiteral("SizeName"),
            QStringLiteral("BarCode"),    QStringLiteral("GoodsCode"),   QStringLiteral("GoodsName"),
            QStringLiteral("ProduceArea"), QStringLiteral("ProduceName"), QStringLiteral("Model"),
            QStringLiteral("BaseUnit"),   QStringLiteral("MinSPrice"),   QStringLiteral("SRefPrice"),
            QStringLiteral("CostPrice"),  QStringLiteral("MemberPrice"), QStringLiteral("StoreFlag"),
            QStringLiteral("DiscountFlag"), QStringLiteral("UnitRate"),  QStringLiteral("CGroupNo"),
            QStringLiteral("SGroupNo"),   QStringLiteral("CSOptions")};
}

void SearchGoods(Connection& c, const QString& text, int barFirstLen, int barLastLen, DataSet& goods) {
    SelectTillGoods(c, text, barFirstLen, barLastLen, goods);
}

void EnsureLocalLookupIndexes(Connection& client) {
    static const char* const indexes[] = {
        "CREATE INDEX IF NOT EXISTS IX_S_JBClothBarCode_BarCode ON JBClothBarCode(BarCode)",
        "CREATE INDEX IF NOT EXISTS IX_S_JBGoods_BarCode ON JBGoods(BarCode)",
        "CREATE INDEX IF NOT EXISTS IX_S_JBGoods_GoodsCode ON JBGoods(GoodsCode)",
        "CREATE INDEX IF NOT EXISTS IX_S_JBGoods_GoodsName ON JBGoods(GoodsName)",
        "CREATE INDEX IF NOT EXISTS IX_S_QTCXOrderDetail_GoodsNo ON QTCXOrderDetail(GoodsNo)"};
    // IF NOT EXISTS lets this run again on a file that already has the indexes.
    for (const char* ix : indexes)
        client.exec(QString::fromLatin1(ix)).finish();
}

void BuildLocalGoodsQuery(const QString& text, DataSet& goods) {
    Connection& client = TDMFM::instance().conClient;
    // Once per opening of the file: the generation changes with every opening.
    static quint64 indexedGeneration = 0;
    if (client.statementGeneration() != indexedGeneration) {
        EnsureLocalLookupIndexes(client);
        // Stored only after the indexes are made, so if making them throws, the next look-up tries
        // again.
        indexedGeneration = client.statementGeneration();
    }
    SelectTillGoods(client, text, intPosBarFirstLen, intPosBarLastLen, goods);
}

void BuildServerGoodsQuery(const QString& text, DataSet& goods) {
    P_QTSelectGoods(TDMFM::instance().conServer, text, 0, goods);
}

void OpenPromotionGoods(const QString& schemeNo, DataSet& goods) {
    // The text is built once because only the constant ReturnType is put into it; the scheme
    // number is bound at each call. Clolor merely fills the four colour and size columns: as
    // ReturnType is not the colour-size barcode value, findAndAdd has chooseColorSize overwrite
    // them all. UnitRate is fixed at 1, so prices and quantities are not converted.
    static const QString sql = QStringLiteral(
        "SELECT a.OrderNo,'%1' AS ReturnType,a.GoodsNo,b.Clolor AS ColorNo,b.Clolor AS ColorName,"
        "b.Clolor AS SizeNo,b.Clolor AS SizeName,b.BarCode,b.GoodsCode,b.GoodsName,b.ProduceArea,b.ProduceName,"
        "b.Model,b.BaseUnit,b.MinSPrice,b.SRefPrice,b.CostPrice,b.MemberPrice,b.StoreFlag,b.DiscountFlag,"
        "1 AS UnitRate,b.CGroupNo,b.SGroupNo,b.CSOptions FROM QTCXOrderDetail a JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
        "WHERE a.OrderNo=? ORDER BY a.SerialNo").arg(QString::fromUtf8(kMatchCode));
    if (goods.isActive()) goods.close();
    goods.openPrepared(ModeConnection(), sql, {schemeNo});
}

void OpenColorSizeList(int type, const QString& groupNo, DataSet& choices) {
    if (choices.isActive()) choices.close();
    // Both queries put the number first and call the name ColorSizeName, which chooseColorSize
    // relies on. The LEFT JOIN keeps a group's entry even when the colour or size table has no row
    // for it; its name is then null.
    if (type == 1)
        choices.open(ModeConnection(),
                     QStringLiteral("SELECT a.ColorNo,b.ColorName AS ColorSizeName FROM JBCGroupDetail a "
                                    "LEFT JOIN JBColor b ON a.ColorNo=b.ColorNo WHERE a.CGroupNo=? ORDER BY a.ColorNo"),
                     {groupNo});
    else
        choices.open(ModeConnection(),
                     QStringLiteral("SELECT a.SizeNo,b.SizeName AS ColorSizeName FROM JBSGroupDetail a "
                                    "LEFT JOIN JBSize b ON a.SizeNo=b.SizeNo WHERE a.SGroupNo=? ORDER BY a.SizeNo"),
                     {groupNo});
}

bool LocateGoodsRow(DataSet& goods, const QString& text) {
    // The name is tried only when no code matches, so a code hit wins even over a name hit in an
    // earlier row.
    return goods.locate(QStringLiteral("GoodsCode"), text) || goods.locate(QStringLiteral("GoodsName"), text);
}

bool FindSaleGoods(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header, const QString& schemeNo,
                   bool giftFlag, DataSet& lines, double discount, double price, double quantity) {
    return findAndAdd(ask, true, text, lineCounter, header, schemeNo, giftFlag, lines, discount, price, quantity);
}

bool FindSaleGoodsLocal(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header,
                        const QString& schemeNo, bool giftFlag, DataSet& lines, double discount, double price,
                        double quantity) {
    return findAndAdd(ask, false, text, lineCounter, header, schemeNo, giftFlag, lines, discount, price, quantity);
}

bool FindSaleGoodsByMode(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header,
                         const QString& schemeNo, bool giftFlag, DataSet& lines, double discount, double price,
                         double quantity) {
    // Only the value 1 selects the server; anything else searches the local file.
    return findAndAdd(ask, blnPosOnLine == 1, text, lineCounter, header, schemeNo, giftFlag, lines, discount,
                      price, quantity);
}

bool AddRebateLine(SaleAsk& ask, int& lineCounter, DataSet& header, const QString& schemeNo, DataSet& lines,
                   double amount) {
    const QString code = QString::fromUtf8(kRebateGoodsCode);
    DataSet goods;
    if (blnPosOnLine == 1)
        BuildServerGoodsQuery(code, goods);
    else
        BuildLocalGoodsQuery(code, goods);
    // The search may also match by name or by part of a value, so the row with exactly this code
    // is located instead of taking the first or asking the cashier.
    if (!goods.locate(QStringLiteral("GoodsCode"), code)) {
        ask.show(SaleMessage::Information, tr("没找到该商品。"));
        return false;
    }
    if (goods.text(QStringLiteral("ReturnType")) != QString::fromUtf8(kMatchMainBarcode)) {
        if (!chooseColorSize(ask, goods, 1) || !chooseColorSize(ask, goods, 2)) return false;
        goods.post();
    }
    // The negative quantity makes the line reduce the total: for goods with no fixed discount or
    // special price of their own, an amount of 20 gives 100 * 20 * -1 / 100 = -20.
    AddSaleLine(ask, header, lines, goods, schemeNo, false, lineCounter, 100, amount, -1);
    return true;
}

bool AddSaleLine(SaleAsk& ask, DataSet& header, DataSet& lines, const DataSet& goodsRow, const QString& schemeNo,
                 bool giftFlag, int& lineCounter, double discount, double price, double quantity) {
    const QString goodsNo = goodsRow.text(QStringLiteral("GoodsNo"));
    double unitRate = goodsRow.asDecimal(QStringLiteral("UnitRate")).toDouble();
    // A rate of 0 would make the division below fail to give a price, so it counts as 1.
    if (unitRate == 0) unitRate = 1;

    // 1. The unit price.
    int priceFlag = kPriceOrdinary;
    double unitPrice = 0;
    if (price != 0 || !schemeNo.isEmpty()) {
        // An entered price is for the whole unit of the row, while the line holds a price per base
        // unit. With UnitRate 12 and a price of 24 the line gets 2. With a scheme number a price
        // of 0 stays 0 and is not computed.
        unitPrice = price / unitRate;
    } else {
        // PriceSaleLine takes the quantity by non-const reference, so it is given a copy.
        double q = quantity;
        unitPrice = PriceSaleLine(ask, goodsNo, header, lines, priceFlag, q, goodsRow);
        if (unitPrice == 0) ask.show(SaleMessage::Brief, tr("该商品价格为0。"));
    }
    // Rounding to 4 places comes before the merge test, which compares this value exactly with the
    // stored price: 10 / 3 becomes 3.3333 on each scan.
    unitPrice = Decimal::fromDouble(unitPrice).rounded(4).toDouble();

    // 2. The scheme.
    QString cxOrderNo;
    int cxFlag = kCXNone;
    DataSet scheme;
    bool hasScheme = false;
    if (!schemeNo.isEmpty()) {
        cxOrderNo = schemeNo;
        cxFlag = kCXSchemeLine;
    } else {
        // The scheme dataset may be read only when this returned true, which is why later steps
        // test hasScheme first.
        hasScheme = FindActivePromotion(goodsNo, cxOrderNo, cxFlag, scheme);
    }

    // 3. Merged into the line just scanned.
    const QString colorNo = goodsRow.text(QStringLiteral("ColorNo"));
    const QString sizeNo = goodsRow.text(QStringLiteral("SizeNo"));
    if (lines.currentRow() >= 0 && unitRate == 1 && lines.text(QStringLiteral("GoodsNo")) == goodsNo &&
        lines.asDecimal(QStringLiteral("Price")) == Decimal::fromDouble(unitPrice) &&
        lines.text(QStringLiteral("ColorNo")) == colorNo && lines.text(QStringLiteral("SizeNo")) == sizeNo) {
        // Scanning the same goods once more turns 2 into 3 on the current line. lineCounter stays
        // as it is, because no new serial number is used.
        lines.setValue(QStringLiteral("Quantity"),
                       (lines.asDecimal(QStringLiteral("Quantity")) + Decimal::fromDouble(quantity)).toVariant());
        ComputeLineAmount(lines); // the change rules do it too when attached
        if (lines.state() != DataSetState::Browse) lines.post();
        return false;
    }

    // 4. A new line.
    lines.suspendHooks();
    // Hooks stay off until the function leaves by any path; otherwise writing Quantity, Price or
    // Discount would run the change rules on a half-filled line. Locals are destroyed in reverse
    // order, so dropUnposted cancels while the hooks are still off.
    struct Resume {
        DataSet& d;
        ~Resume() { d.resumeHooks(); }
    } resume{lines};
    lines.append();
    // A line that fails half-way (a value no Decimal holds) is dropped whole,
    // never left behind to be sold at whatever it had got so far.
    struct DropUnposted {
        DataSet& d;
        ~DropUnposted() {
            // After the post further down the state is no longer Insert, so a finished line is not
            // cancelled.
            if (d.state() == DataSetState::Insert) d.cancel();
        }
    } dropUnposted{lines};
    auto copy = [&](const char* to, const char* from) {
        lines.setValue(QString::fromLatin1(to), goodsRow.value(QString::fromLatin1(from)));
    };
    lines.setValue(QStringLiteral("OrderNo"), header.value(QStringLiteral("OrderNo")));
    lines.setValue(QStringLiteral("SerialNo"), lineCounter);
    // GoodsName is missing from this list because the shown name depends on the marker chosen in
    // steps 6 to 8.
    for (const char* f : {"GoodsNo", "GoodsCode", "ColorNo", "SizeNo", "ColorName", "SizeName", "BarCode",
                          "ProduceArea", "Model", "BaseUnit", "MinSPrice"})
        copy(f, f);
    // Stored in base units: 2 packs with UnitRate 12 become 24, which matches the price per base
    // unit.
    lines.setValue(QStringLiteral("Quantity"), unitRate * quantity);
    copy("OrigPrice", "SRefPrice");
    copy("CKPrice", "CostPrice");
    lines.setValue(QStringLiteral("Price"), unitPrice);
    lines.setValue(QStringLiteral("CXORderNo"), cxOrderNo);
    lines.setValue(QStringLiteral("CXFlag"), cxFlag);
    // A line added by a scheme has no scheme row loaded, so its quantities and extra money are
    // written as 0.
    const bool schemeValues = hasScheme && cxFlag != kCXSchemeLine;
    lines.setValue(QStringLiteral("CXQty"), schemeValues ? scheme.asDecimal(QStringLiteral("CXQty")).toDouble() : 0);
    lines.setValue(QStringLiteral("GiftQty"), schemeValues ? scheme.asDecimal(QStringLiteral("GiftQty")).toDouble() : 0);
    lines.setValue(QStringLiteral("AddMoney"), (schemeValues ? scheme.asDecimal(QStringLiteral("AddMoney")) : Decimal()).toVariant());
    lines.setValue(QStringLiteral("ReturnFlag"), 0);
    lines.setValue(QStringLiteral("ReturnQuantity"), 0);

    // 5. The discount.
    const bool cardMultiplies = blnPosDiscountAdd && (strPosCardSalesType == QString::fromUtf8("累计积分折扣") ||
                                                      strPosCardSalesType == QString::fromUtf8("固定折扣"));
    // Later sources replace earlier ones: the entry box, then the goods' own fixed rate, then the
    // scheme's fixed discount.
    double d = discount;
    const QString produceArea = goodsRow.text(QStringLiteral("ProduceArea"));
    if (double fixed = 0; fixedDiscount(produceArea, fixed)) {
        d = fixed;
        // With a fixed rate of 90 and a card rate of 95 the line gets 90 * 95 / 100 = 85.5.
        if (cardMultiplies) d = d * fltPosCardDiscount / 100;
    }
    if (hasScheme && cxFlag == kCXFixedDiscount) {
        // The scheme's rate starts afresh rather than from d, so the card rate is applied once and
        // not twice.
        d = scheme.asDecimal(QStringLiteral("Discount")).toDouble();
        if (cardMultiplies) d = d * fltPosCardDiscount / 100;
    }
    if (goodsRow.asInt(QStringLiteral("DiscountFlag")) == 1 || (hasScheme && cxFlag == kCXSpecialPrice))
        priceFlag = kPriceSpecial;
    // Promotion and member prices are already reduced, so no discount is taken on top of them.
    lines.setValue(QStringLiteral("Discount"), priceFlag == kPricePromotion || priceFlag == kPriceMember ? 100.0 : d);

    // 6. The marker.
    const QString name = goodsRow.text(QStringLiteral("GoodsName"));
    QString memo;
    switch (priceFlag) {
    case kPricePromotion: memo = QString::fromUtf8("【促销】"); break;
    case kPriceMember: memo = QString::fromUtf8("【会员价】"); break;
    case kPriceSpecial:
        memo = QString::fromUtf8("【特价】");
        // Special goods are sold at full rate, and their price replaces the one written earlier:
        // the scheme's SPrice if the scheme sets one, otherwise the reference price.
        lines.setValue(QStringLiteral("Discount"), 100);
        lines.setValue(QStringLiteral("Price"), hasScheme && cxFlag == kCXSpecialPrice
                                                    ? scheme.asDecimal(QStringLiteral("SPrice")).toVariant()
                                                    : goodsRow.asDecimal(QStringLiteral("SRefPrice")).toVariant());
        break;
    default: break;
    }
    // The name is formed before step 7, so the fixed discount marker goes to Memo only, while the
    // earlier markers also show in the name.
    QString shownName = memo.isEmpty() ? name : name + TranslateText(memo);
    // 7. A fixed discount says so.
    if (hasFixedDiscount(produceArea) || (hasScheme && cxFlag == kCXFixedDiscount))
        memo = QString::fromUtf8("【固定折扣】");
    // 8. A gift taken for card points.
    if (giftFlag) {
        // The gift rule comes last and overrides what went before; the name is rebuilt from the
        // plain one, so no other marker remains in it.
        lines.setValue(QStringLiteral("Price"), 0);
        memo = QString::fromUtf8("【礼品】");
        shownName = name + TranslateText(memo);
        priceFlag = kPricePointsGift;
    }
    lines.setValue(QStringLiteral("GoodsNAme"), shownName);
    lines.setValue(QStringLiteral("Memo"), memo);
    // 9.
    lines.setValue(QStringLiteral("PriceFlag"), priceFlag);
    // Must follow the last change of Price and Discount, because with the hooks off nothing else
    // brings the amounts up to date.
    ComputeLineAmount(lines);
    lines.post();
    // Advanced only after the post, so a line that fails does not use up a serial number.
    ++lineCounter;
    // The stock warning of a changed quantity holds for a new line too.
    StockWarning(ask, lines);
    return true;
}

double GetStockQty(const QString& goodsNo, const QString& colorNo, const QString& sizeNo) {
    // Reads the server whatever the selling mode is; StockWarning therefore calls it only when
    // online.
    QSqlQuery& q = TDMFM::instance().conServer.queryReused(
        QStringLiteral("SELECT Quantity FROM CKCurrStoreCS WHERE StoreNo=? AND GoodsNo=? AND ColorNo=? AND SizeNo=?"),
        {strPosStoreNo, goodsNo, colorNo, sizeNo});
    const double v = q.next() ? q.value(0).toDouble() : 0;
    q.finish();
    return v;
}

} // namespace pos
