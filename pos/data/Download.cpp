#include "pos/data/Download.h"

namespace pos {
DownloadResult DownloadBaseData(Connection&, Connection&, DownloadMode, bool, const DownloadProgress&) { return {}; }
QString DownloadFailureText(const DownloadFailure&) { return {}; }
qint64 DownloadChangedRows(Connection&, Connection&, const QString&, const QString&, DownloadMode) { return 0; }
void CollectChangedGoods(Connection&, Connection&, DownloadMode) {}
qint64 DownloadGoodsDependents(Connection&, Connection&, const QString&, const QString&, DownloadMode) { return 0; }
qint64 DownloadWholeTable(Connection&, Connection&, const QString&) { return 0; }
qint64 DownloadGoodsDiscounts(Connection&, Connection&, DownloadMode) { return 0; }
qint64 DownloadPromotions(Connection&, Connection&) { return 0; }
qint64 GetDownLogNo(Connection&, const QString&) { return 0; }
void SetDownLogNo(Connection&, const QString&, qint64) {}
} // namespace pos
