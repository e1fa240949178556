#pragma once
// Bringing the till's copies of the server's base data up to date.
//
// Tables whose server rows carry a change number (DownLogNo) are copied from
// the number the local DownLog row remembers ("greater than or equal", so the
// rows of the last number are copied again); the tables that hang off the
// goods follow the goods changed since then; the small tables are replaced
// whole. Each table is brought over in one local transaction of its own: its
// deletes, its copy and its DownLog number commit together, so a table that
// fails keeps its old rows and number and is fetched again next time, while
// the download goes on with the next table. Server statements run on the
// server connection, local ones on the client connection; every value is
// bound.

#include "core/db/Connection.h"

#include <QString>
#include <QVector>
#include <functional>

namespace pos {

enum class DownloadMode { Incremental = 1, Full = 2 };

// One table that could not be brought over.
struct DownloadFailure {
    QString table;
    QString reason; // the database's message
};

struct DownloadResult {
    QVector<DownloadFailure> failures;
    qint64 rowsCopied = 0;
    bool ok() const { return failures.isEmpty(); }
};

// Called with each topic as the download reaches it ("基本资料", "仓库资料",
// "导购员资料", "商品资料", "零售店资料"; untranslated) so a window can
// show "正在从服务器下载【topic】请稍候.........." and repaint.
using DownloadProgress = std::function<void(const QString& topic)>;

// The whole download, in the order: quantity price breaks, stores,
// employees, goods types, changed goods, barcodes, colour groups, colours,
// size groups, sizes, goods, shops, counters, cards, cashiers, cashier
// rights, card discount bands, till parameters, organisations and, when
// withPromotions, the promotion schemes. Failures of single tables are
// collected, never thrown; a lost connection is a failure of each table left.
DownloadResult DownloadBaseData(Connection& server, Connection& client, DownloadMode mode,
                                bool withPromotions, const DownloadProgress& progress = {});

// The box for one failed table: "下载【table】:无法完成此项操作。" CR LF
// the reason (translated).
QString DownloadFailureText(const DownloadFailure& failure);

// The single steps (each its own local transaction; they throw DbError).
// One change-numbered table by its key column; returns the rows copied.
qint64 DownloadChangedRows(Connection& server, Connection& client, const QString& table,
                           const QString& keyField, DownloadMode mode);
// Refills GoodsTemp with the goods changed since the last goods download
// (left empty by a full download).
void CollectChangedGoods(Connection& server, Connection& client, DownloadMode mode);
// A table hanging off the goods by a column of JBGoods (linkField).
qint64 DownloadGoodsDependents(Connection& server, Connection& client, const QString& table,
                               const QString& linkField, DownloadMode mode);
// Replaces a local table by every server row.
qint64 DownloadWholeTable(Connection& server, Connection& client, const QString& table);
// The quantity price breaks (JBGoodsDiscount) of the goods changed since the
// goods' last download; a full download replaces them whole.
qint64 DownloadGoodsDiscounts(Connection& server, Connection& client, DownloadMode mode);
// Replaces the promotion schemes and their lines together.
qint64 DownloadPromotions(Connection& server, Connection& client);

// The DownLog number of a table; 0 when it has no row.
qint64 GetDownLogNo(Connection& client, const QString& table);
// Sets it (in the caller's transaction); the row must exist.
void SetDownLogNo(Connection& client, const QString& table, qint64 number);

} // namespace pos
