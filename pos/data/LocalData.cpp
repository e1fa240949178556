#include "pos/data/LocalData.h"

namespace pos {
ClearLocalResult ClearLocalData(Connection&, const QString&) { return {}; }
bool HasSuspendedSales(Connection&) { return false; }
QString ClearSuspendedSales(Connection&) { return {}; }
} // namespace pos
