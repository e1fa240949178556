#include "backoffice/warehouse/CostRecomputation.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Rights.h"

CostRecomputationResult RunCostRecomputation(Connection& c, const QString& userCode,
                                             const CostProgress& progress) {
    if (!IsSystemAdmin(c, userCode))
        return {CostRecomputationResult::Refused,
                TranslateText(QStringLiteral("对不起，只有系统管理员有该权限！"))};
    const QString head =
        QStringLiteral("【") + TranslateText(QStringLiteral("重算成本")) + QStringLiteral("】");
    try {
        TransactionGuard guard(c);
        // It rewrites every goods' cost: every row it changes is taken in the
        // one lock order first, so postings made meanwhile wait instead of
        // meeting it in a circle.
        LockRecostedRows(c, QStringLiteral("SELECT GoodsNo FROM JBGoods"), {});
        RecomputeCostPrices(c, progress);
        guard.commit();
    } catch (const DbError& e) {
        // A lost connection is the reconnection's (the action's catch hands
        // it there) before anything is said: the window must not go on with a
        // dead connection behind a failure box.
        if (e.isConnectionLost()) throw;
        return {CostRecomputationResult::Failed, head + TranslateText(QStringLiteral("无法完成此项操作。")) +
                                                     QStringLiteral("\n") +
                                                     (e.isConflict() ? PostingConflictText() : e.message())};
    } catch (const std::exception& e) {
        return {CostRecomputationResult::Failed, head + TranslateText(QStringLiteral("无法完成此项操作。")) +
                                                     QStringLiteral("\n") + ExceptionText(e)};
    }
    return {CostRecomputationResult::Done, head + TranslateText(QStringLiteral("完成操作。"))};
}
