/*
 * Defines the columns of a sale's header and lines, and holds the till-wide values that accompany
 * the sale in progress. SaleModel::newSale first clears those values, then has StartSale rebuild
 * both datasets and write the header row, and sets the line serial back to 1. Saving and card
 * booking read the same globals, so what is not cleared here carries into the next sale.
 */
#include "pos/sale/SaleModel.h"

#include "pos/DMFM.h"
#include "pos/PosGlobals.h"

namespace pos {

QString strPosEmployeeNo, strPosEmployeeCode, strPosEmployeeName;
QString strPosCardCode, strPosCardHolder, strPosCardSalesType;
int intPosCardKind = 0;
// The discount is a percentage, so its neutral value is 100 and not 0; ClearSaleCard restores the
// same values.
double fltPosCardDiscount = 100, fltPosCardSaleTotal = 0, fltPosCardPoints = 0, fltPosGiftAmount = 0;
int intPosCardPriceMode = 0;
double fltPosNoPointAmount = 0;
double fltPosSaleQty = 0, fltPosSaleAmount = 0, fltPosSaleReceived = 0;

namespace {

FieldDef text(const char* name, int size) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldType::Text;
    f.size = size;
    return f;
}
FieldDef number(const char* name, int scale = 4) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldType::Decimal;
    f.scale = scale;
    return f;
}
FieldDef integer(const char* name) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldType::Integer;
    return f;
}
FieldDef moment(const char* name) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldType::DateTime;
    return f;
}

} // namespace

// Saving matches these names to the table's columns and passes over a name the table does not
// have, so a renamed field drops out of the insert without an error.
QVector<FieldDef> SaleHeaderFields() {
    return {text("OrderNo", 40),       moment("OrderDate"),         text("StoreNo", 20),
            text("ShopNo", 20),        text("CashierNo", 20),       text("EmployeeNo", 20),
            text("OnOverOrderNo", 40), number("Discount"),          number("Amount"),
            number("RealAmount"),      text("CardCode", 40),        number("CashAmount"),
            number("CardAmount"),      text("BankCardNo", 40),      number("BankCardAmount"),
            number("Card1Amount"),     number("AdjustAmount"),      number("BackAmount"),
            integer("TotalFlag"),      text("Memo", 400),           text("UploadID", 40)};
}

// linkOf finds no link in a dataset without both Ori columns, so removing either would turn off
// the quantity checks and the booking of returns.
QVector<FieldDef> SaleLineFields() {
    return {text("OrderNo", 40),     integer("SerialNo"),    text("GoodsNo", 20),    text("ColorNo", 20),
            text("SizeNo", 20),      number("Quantity"),     number("Price"),        number("OrigPrice"),
            number("MinSPrice"),     number("Discount"),     number("Amount"),       number("CKPrice"),
            number("CKAmount"),      text("CXORderNo", 30),  integer("CXFlag"),      integer("CXQty"),
            integer("GiftQty"),      number("AddMoney"),     integer("PriceFlag"),   text("Memo", 400),
            integer("ReturnFlag"),   number("ReturnQuantity"),
            // shown beside the line, never written
            text("GoodsCode", 40),   text("BarCode", 50),    text("ProduceArea", 100), text("GoodsNAme", 140),
            text("Model", 100),      text("BaseUnit", 20),   text("ColorCode", 20),  text("ColorName", 50),
            text("SizeCode", 20),    text("SizeName", 50),
            // the sold line a return line refers to
            text("OriOrderNo", 40),  integer("OriSerialNo")};
}

// Leaves no lines and one posted header row, as saving needs: SaveSaleOrderTo refuses two header
// rows and fails on none. The assistant is whatever the global holds at the call, so a caller that
// wants none clears it first.
void StartSale(DataSet& header, DataSet& lines, const QString& orderNo) {
    if (header.isActive()) header.close();
    if (lines.isActive()) lines.close();
    header.createFields(SaleHeaderFields());
    lines.createFields(SaleLineFields());
    header.append();
    header.setValue(QStringLiteral("OrderNo"), orderNo);
    header.setValue(QStringLiteral("OrderDate"), GetServerOrLocalTime());
    header.setValue(QStringLiteral("StoreNo"), strPosStoreNo);
    header.setValue(QStringLiteral("ShopNo"), strPosShopNo);
    header.setValue(QStringLiteral("CashierNo"), strPosCashierNo);
    header.setValue(QStringLiteral("EmployeeNo"), strPosEmployeeNo);
    header.setValue(QStringLiteral("OnOverOrderNo"), strPosShiftNo);
    header.setValue(QStringLiteral("Discount"), 100);
    for (const char* f : {"Amount", "RealAmount", "CashAmount", "CardAmount", "BankCardAmount", "Card1Amount",
                          "AdjustAmount", "BackAmount"})
        header.setValue(QString::fromLatin1(f), 0);
    header.setValue(QStringLiteral("TotalFlag"), 0);
    header.post();
}

// Gives both datasets their columns so the totals work at once, but adds no header row; the sale
// cannot be saved before newSale.
SaleModel::SaleModel() {
    header.createFields(SaleHeaderFields());
    lines.createFields(SaleLineFields());
}

void SaleModel::newSale(const QString& orderNo) {
    // Has to come before StartSale, which copies strPosEmployeeNo into the header; the other way
    // round the last sale's assistant would be written there.
    ClearSaleGlobals();
    StartSale(header, lines, orderNo);
    intSerialNo = 1;
}

// Adds in Decimal and converts once at the end, so fractions such as 0.1 and 0.2 gather no binary
// error. Return lines are negative and reduce the total: 3 sold and -1 returned give 2.
double SaleModel::totalQuantity() const {
    Decimal sum;
    const int f = lines.fieldIndex(QStringLiteral("Quantity"));
    for (int r = 0; r < lines.rawRowCount(); ++r)
        sum += Decimal::fromVariant(lines.rawValue(r, f));
    return sum.toDouble();
}

double SaleModel::totalAmount() const {
    Decimal sum;
    const int f = lines.fieldIndex(QStringLiteral("Amount"));
    for (int r = 0; r < lines.rawRowCount(); ++r)
        sum += Decimal::fromVariant(lines.rawValue(r, f));
    return sum.toDouble();
}

// Leaves the assistant and the shown totals alone. The price mode also stands for a whole-sale
// discount, so removing the card ends that mode too.
void ClearSaleCard() {
    strPosCardCode.clear();
    strPosCardHolder.clear();
    strPosCardSalesType.clear();
    intPosCardKind = 0;
    fltPosCardDiscount = 100;
    fltPosCardSaleTotal = 0;
    fltPosCardPoints = 0;
    fltPosGiftAmount = 0;
    intPosCardPriceMode = 0;
}

void ClearSaleGlobals() {
    strPosEmployeeNo.clear();
    strPosEmployeeCode.clear();
    strPosEmployeeName.clear();
    ClearSaleCard();
    // CurrentSaleCardFigures passes this on and UpdateCardTotals subtracts it from the paid
    // amount, so a leftover would cost the next card points.
    fltPosNoPointAmount = 0;
    fltPosSaleQty = 0;
    fltPosSaleAmount = 0;
    fltPosSaleReceived = 0;
}

} // namespace pos
