#include "pos/sale/Promotions.h"

namespace pos {

DataSet& CXTemp() {
    static DataSet table;
    return table;
}
bool FindActivePromotion(const QString&, QString& schemeNo, int& mode, DataSet&) {
    schemeNo.clear();
    mode = kCXNone;
    return false;
}
void ApplyPromotions(SaleAsk&, DataSet&, DataSet&, double& quantity, int&, double& amount) {
    quantity = 0;
    amount = 0;
}
void CollectPromotionTotals(const DataSet&, bool, int) {}
void ApplyGiftPromotions(SaleAsk&, DataSet&, DataSet&, int&) {}
void ApplyDiscountPromotions(DataSet&, const QString&, double) {}
bool LineEarnsNoPoints(int, int) { return false; }
double NoPointAmountOf(const DataSet&) { return 0; }

} // namespace pos
