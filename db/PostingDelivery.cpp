#include "db/PostingDelivery.h"

// Filled in by the delivery posting work; until then every call refuses.
namespace {
[[noreturn]] void notYet() { throw DbError(QStringLiteral("sales delivery posting is not available")); }
} // namespace

void PostOutCheckApproval(Connection&, const QString&, const QString&, bool) { notYet(); }
void PostOutCheckUnApproval(Connection&, const QString&, const QString&, bool) { notYet(); }
void PostOutCheckRed(Connection&, const QString&, const QString&, const QString&, bool) { notYet(); }
OutCheckFlags OutCheckApprovalFlags(int, bool) { notYet(); }
OutCheckFlags OutCheckUnApprovalFlags(int, bool) { notYet(); }
