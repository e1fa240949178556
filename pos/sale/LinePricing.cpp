#include "pos/sale/LinePricing.h"

namespace pos {

QString PromotionOverLimitMessage(double) { return {}; }
bool PromotionDatesValid(const QDateTime&, const QDateTime&, const QDateTime&) { return false; }
double PriceSaleLine(SaleAsk&, const QString&, DataSet&, DataSet&, int& priceFlag, double&, const DataSet&) {
    priceFlag = 0;
    return 0;
}
double GetPriceLevelPrice(const QString&) { return 0; }
double GetQuantityDiscountPrice(const QString&, const QString&, double&) { return 0; }
double SumGoodsField(const QString&, const QString&, DataSet&) { return 0; }
double RoundLineAmount(double amount) { return amount; }
void ComputeLineAmount(DataSet&) {}
bool CheckLowestDiscount(SaleAsk&, double) { return true; }
QString LowestDiscountMessage() { return {}; }
int AttachLineChangeRules(DataSet&, SaleAsk&, LineRuleHooks) { return -1; }
void DetachLineChangeRules(DataSet&, int) {}
bool ApplyWholeSaleDiscount(SaleAsk&, DataSet&, double) { return false; }
bool CheckDiscountBox(SaleAsk&, DataSet&, QString&, bool) { return false; }

} // namespace pos
