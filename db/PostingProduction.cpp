/*
 * Posts production documents in two stages: first the progress of the manufacturing order lines,
 * then the stock. The table name picks a ProductionTable, which fixes the stock direction, the add
 * flag and whether cost moves. Approval and red reversal share direction and flag, and un-approval
 * flips both. A failure in the second stage leaves the first one done, so the caller must roll its
 * transaction back on DbError.
 */
#include "db/PostingProduction.h"

#include "db/PostingOrders.h"
#include "db/PostingStock.h"

#include <QSqlQuery>

namespace {

enum class ProductionTable { Issue, Return, Receipt };

// Callers' names match in any case, but SQL and postings get the spelling from
// productionCanonical, so a caller's string never enters a statement.
ProductionTable productionTableOf(const QString& table) {
    if (table.compare(QLatin1String("SCTakeMaterial"), Qt::CaseInsensitive) == 0)
        return ProductionTable::Issue;
    if (table.compare(QLatin1String("SCReturnMaterial"), Qt::CaseInsensitive) == 0)
        return ProductionTable::Return;
    if (table.compare(QLatin1String("SCInStoreOrder"), Qt::CaseInsensitive) == 0)
        return ProductionTable::Receipt;
    throw DbError(QStringLiteral("production posting: unknown table %1").arg(table));
}

QString productionCanonical(ProductionTable t) {
    switch (t) {
    case ProductionTable::Issue:
        return QStringLiteral("SCTakeMaterial");
    case ProductionTable::Return:
        return QStringLiteral("SCReturnMaterial");
    case ProductionTable::Receipt:
        break;
    }
    return QStringLiteral("SCInStoreOrder");
}

// The approval's direction of stock and of the order progress.
int productionApprovalStock(ProductionTable t) {
    return t == ProductionTable::Issue ? kStockOut : kStockIn;
}
int productionAddFlag(ProductionTable t) {
    // A finished-goods receipt gets 1 as well, but PostManuFinish returns before using it.
    return t == ProductionTable::Issue ? 0 : 1;
}

void productionPost(Connection& c, ProductionTable t, const QString& orderNo, int inOutFlag, int isUnCheck,
                    const QString& checkMan, bool allowNegative) {
    const StockPostResult r = P_UpdateCKStock(c, orderNo, inOutFlag, NegInFlagFor(allowNegative),
                                              t == ProductionTable::Receipt ? 1 : 0, 4,
                                              productionCanonical(t), isUnCheck, checkMan);
    RequireNoNegativeStock(r, allowNegative);
}

} // namespace

bool IsProductionStockTable(const QString& table) {
    // Must list the same tables as productionTableOf, which throws where this answers false.
    for (const char* t : {"SCTakeMaterial", "SCReturnMaterial", "SCInStoreOrder"})
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void PostManuFinish(Connection& c, const QString& table, const QString& orderNo, int addFlag) {
    const ProductionTable t = productionTableOf(table);
    // Finished-goods receipts move no issued quantity, so they take no order locks here either.
    if (t == ProductionTable::Receipt) return;
    // The order lines before anything else: two documents of one order meet there first.
    LockDocumentSources(c, productionCanonical(t), orderNo, false);
    QSqlQuery q =
        c.query(QStringLiteral("SELECT RelatedOrderNo, OrderSerialNo, Quantity FROM %1Detail "
                               "WHERE OrderNo=? AND COALESCE(RelatedOrderNo,'')<>'' ORDER BY SerialNo")
                    .arg(productionCanonical(t)),
                {orderNo});
    struct Line {
        QString order;
        int serial;
        Decimal qty;
    };
    // The lines are collected first so that the updates do not run while the query is still being
    // read.
    QVector<Line> lines;
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toInt(), Decimal::fromVariant(q.value(2))});
    for (const Line& l : lines)
        P_UpdateManuFinishi(c, l.order, l.serial, l.qty, addFlag);
}

void PostProductionApproval(Connection& c, const QString& table, const QString& orderNo,
                            const QString& checkMan, bool allowNegative) {
    const ProductionTable t = productionTableOf(table);
    PostManuFinish(c, productionCanonical(t), orderNo, productionAddFlag(t));
    productionPost(c, t, orderNo, productionApprovalStock(t), 0, checkMan, allowNegative);
}

void PostProductionUnApproval(Connection& c, const QString& table, const QString& orderNo,
                              const QString& checkMan, bool allowNegative) {
    const ProductionTable t = productionTableOf(table);
    // Flips the flag: 0 becomes 1 for an issue, 1 becomes 0 for a return.
    PostManuFinish(c, productionCanonical(t), orderNo, 1 - productionAddFlag(t));
    // Un-approving a return or receipt takes goods out again, so allowNegative matters here too.
    productionPost(c, t, orderNo, productionApprovalStock(t) == kStockIn ? kStockOut : kStockIn, 1, checkMan,
                   allowNegative);
}

void PostProductionRed(Connection& c, const QString& table, const QString& redNo, bool allowNegative) {
    const ProductionTable t = productionTableOf(table);
    PostManuFinish(c, productionCanonical(t), redNo, productionAddFlag(t));
    // The direction stays that of the approval because the copy is negated: an issue of 10 is
    // stored as -10, and sending -10 out brings 10 back.
    productionPost(c, t, redNo, productionApprovalStock(t), 4, QString(), allowNegative);
}
