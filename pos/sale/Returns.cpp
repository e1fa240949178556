#include "pos/sale/Returns.h"

namespace pos {

QString CheckReturnLine(Connection&, DataSet&, Decimal) { return {}; }
QString CheckReturnQuantities(Connection&, DataSet&) { return {}; }
void BookReturnQuantities(Connection&, DataSet&, bool) {}
void OpenReturnableSales(Connection&, const ReturnQuery&, DataSet&) {}
void OpenReturnableLines(Connection&, const QString&, const QStringList&, DataSet&) {}
QStringList TakenReturnLines(DataSet&) { return {}; }
QString CheckReturnPeriod(const QDateTime&, const QDateTime&, int) { return {}; }
QString CheckReturnAssistant(Connection&, const QString&, bool, const QString&, QString&) { return {}; }
int LoadReturnLines(Connection&, const QString&, const QList<int>&, const QString&, int, DataSet&, int&) {
    return 0;
}

} // namespace pos
