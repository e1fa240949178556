#include "pos/sale/SaleModel.h"

namespace pos {

QString strPosEmployeeNo, strPosEmployeeCode, strPosEmployeeName;
QString strPosCardCode, strPosCardHolder, strPosCardSalesType;
int intPosCardKind = 0;
double fltPosCardDiscount = 100, fltPosCardSaleTotal = 0, fltPosCardPoints = 0, fltPosGiftAmount = 0;
int intPosCardPriceMode = 0;
double fltPosNoPointAmount = 0;
double fltPosSaleQty = 0, fltPosSaleAmount = 0, fltPosSaleReceived = 0;

QVector<FieldDef> SaleHeaderFields() { return {}; }
QVector<FieldDef> SaleLineFields() { return {}; }
void StartSale(DataSet&, DataSet&, const QString&) {}

SaleModel::SaleModel() = default;
void SaleModel::newSale(const QString& orderNo) {
    StartSale(header, lines, orderNo);
    intSerialNo = 1;
    ClearSaleGlobals();
}
double SaleModel::totalQuantity() const { return 0; }
double SaleModel::totalAmount() const { return 0; }

void ClearSaleCard() {}
void ClearSaleGlobals() {}

} // namespace pos
