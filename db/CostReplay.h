#pragma once
// The cost sums of goods (JBGoods.CostQty, CostAmount) as the approved
// documents that post on cost leave them, replayed in the order they posted
// (docs/posting.md, "One rule for every history"). The
// recomputation ("重算成本") replays every goods; the un-approval of a
// document that posts on cost replays the goods of that document without it,
// so that what the postings leave is always what the recomputation gives:
// a document un-approved is as if it had never been approved, also where the
// quantity at cost passed through 0 since (and its remainder was cleared).
//
// Every routine runs on the caller's connection inside the caller's
// transaction and throws DbError.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QVariantList>
#include <QVector>

// One goods' replayed sums.
struct CostSums {
    QString goodsNo;
    Decimal qty, amount;
};

// A document left out of a replay (its master table and number): the one
// being un-approved, whose own stamp may still say approved.
struct CostDocument {
    QString master;
    QString orderNo;
};

// The place of a posting on cost among all of them (the masters' CostSeq),
// which orders the replay: an approval or a red copy's posting takes one
// above the largest place given, while it holds its goods rows (on SQLite,
// anywhere in its write transaction), so of two postings of one goods the
// later always has the larger place, whatever the clock says and however
// many fall within one second; an un-approval clears its document's place.
// A master that does not post on cost has no place.
//
// The UPDATE that places the document of `master` whose OrderNo is its one
// bound value, for a posting to send alone or with a statement it sends
// anyway; empty for a master that does not post on cost.
QString CostSequenceStampSql(const QString& master);
// Places the document (`posted`), or clears its place.
void StampCostSequence(Connection& c, const QString& master, const QString& orderNo, bool posted);
// Places every document of `master` that `condition` (SQL over the master's
// own columns, without values) names, in number order, as many postings one
// by one in number order would: for a set of documents posted together.
void StampCostSequencesInNumberOrder(Connection& c, const QString& master, const QString& condition);

// The replayed sums of the goods that `goodsSelect` (a SELECT of one column of
// goods numbers, binding `goodsValues`) names, or of every goods when it is
// empty; a goods no approved document posts on cost is not in the answer.
// In GoodsNo order.
QVector<CostSums> ReplayCostSums(Connection& c, const QString& goodsSelect = {},
                                 const QVariantList& goodsValues = {}, const CostDocument& without = {});

// The goods that `goodsSelect` names take their replayed sums (0 and 0 when no
// approved document posts them on cost) and the cost from them; with
// `stores`, every store row of theirs the cost and its value too. A goods
// whose quantity at cost is not the replayed one holds quantity that no
// document carries (imported, set by hand): it keeps its sums.
void RederiveCostSums(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues,
                      const CostDocument& without, bool stores);
