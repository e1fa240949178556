#include "pos/sale/SuspendedSales.h"

namespace pos {

QString SuspendSale(Connection&, DataSet&, DataSet&) { return {}; }
bool ResumeSale(Connection&, const QString&, const QDateTime&, DataSet&, DataSet&, int& nextSerialNo,
                SaleAssistant&, QString&) {
    nextSerialNo = 1;
    return false;
}
SaleAssistant LoadSuspendedSaleCard(Connection&, const QString&) { return {}; }
void OpenSuspendedSales(Connection&, DataSet&) {}
void OpenSuspendedLines(Connection&, const QString&, DataSet&) {}
double GetGiftAmount(Connection&, bool, const QString&) { return 0; }

} // namespace pos
