#include "pos/data/TillNumbering.h"

namespace pos {
QString NextTableSerial(Connection&, const QString&, const QString&, int) { return {}; }
QString TillCode(Connection&) { return {}; }
void SetTillCode(Connection&, const QString&) {}
QString DrawTillCode(Connection&) { return {}; }
QString EnsureTillCode(Connection&, Connection&) { return {}; }
ShopClaim ClaimShop(Connection&, Connection&, const QString&) { return {}; }
QString NextBillNo(Connection& c, const QString& b, const QString& s) { return NextBillNo(c, b, s, QDate::currentDate()); }
QString NextBillNo(Connection&, const QString&, const QString&, const QDate&) { return {}; }
} // namespace pos
