#include "pos/sale/GoodsLookup.h"

namespace pos {

QStringList GoodsRowColumns() { return {}; }
void BuildLocalGoodsQuery(const QString&, DataSet&) {}
void BuildServerGoodsQuery(const QString&, DataSet&) {}
void SearchGoods(Connection&, const QString&, int, int, DataSet&) {}
void OpenPromotionGoods(const QString&, DataSet&) {}
void OpenColorSizeList(int, const QString&, DataSet&) {}
bool LocateGoodsRow(DataSet&, const QString&) { return false; }
bool FindSaleGoods(SaleAsk&, const QString&, int&, DataSet&, const QString&, bool, DataSet&, double, double, double) {
    return false;
}
bool FindSaleGoodsLocal(SaleAsk&, const QString&, int&, DataSet&, const QString&, bool, DataSet&, double, double,
                        double) {
    return false;
}
bool FindSaleGoodsByMode(SaleAsk&, const QString&, int&, DataSet&, const QString&, bool, DataSet&, double, double,
                         double) {
    return false;
}
bool AddSaleLine(SaleAsk&, DataSet&, DataSet&, const DataSet&, const QString&, bool, int&, double, double, double) {
    return false;
}
double GetStockQty(const QString&, const QString&, const QString&) { return 0; }

} // namespace pos
