#pragma once
// Setting cost prices by hand, under the one-cost rule (docs/posting.md):
// the cost price adjustment (CKAdjustPc) and the recomputation of every cost
// from the documents that post on cost. Both then re-cost every stored sale
// (RecostStoredSales): each delivery line and till line takes its goods'
// cost as CKPrice with CKAmount = CKPrice x Quantity, each delivery's
// CKAmount the sum of its lines. Neither raises DownLogNo: the tills keep no
// cost.
//
// Every routine runs on the caller's connection inside the caller's
// transaction and throws DbError; `progress`, when given, hears the share of
// the work done (steps adding up to 100).

#include "core/db/Connection.h"

#include <QString>
#include <functional>

using CostProgress = std::function<void(int step)>;

// Approving the adjustment `orderNo`: for each line (in SerialNo order) the
// goods' CostAmount takes what makes its cost the line's CkNPrice
// (CostQty x CkNPrice - CostAmount), kept on the line's CostAdded; a goods
// whose CostQty is 0 holds no cost and refuses the adjustment, named. It
// first takes the rows it changes in the lock order (LockRecostedRows), and
// reads the sums under that lock. Then the goods' cost, its stores' cost and
// value, and the cascade over those goods' delivery and till lines.
void ApproveCostAdjustment(Connection& c, const QString& orderNo, const CostProgress& progress = {});
// Un-approving it takes exactly each line's CostAdded off again (the line
// keeps 0), then the same.
void UnApproveCostAdjustment(Connection& c, const QString& orderNo, const CostProgress& progress = {});

// The refusal of a goods without cost quantity. Translated.
QString CostAdjustmentNoQuantityText(const QString& goodsName);

// Rebuilds every goods' CostQty and CostAmount from the approved documents
// that post on cost (receipts at their price, purchase returns by what they
// took off, opening stock, finished-goods receipts and combined products at
// their cost price, adjustments by what they added), replayed in the order
// they were approved with the posting's own rounding and clearing (a quantity
// at cost of 0 keeps no amount), so that it gives back what the postings left
// and a later un-approval takes off exactly what the sums hold; a goods
// without such lines gets 0. Then every cost, every store's cost and value, and the cascade.
void RecomputeCostPrices(Connection& c, const CostProgress& progress = {});

// Every store row takes its goods' cost and value; every delivery and till
// line, and every delivery, is re-costed. The adjustment re-costs only its
// own goods' rows, lines and deliveries.
void RecostStoredSales(Connection& c, const CostProgress& progress = {});

// Takes every row a re-costing of the goods `goodsSelect` names (a SELECT
// yielding GoodsNo, with its bound values) changes, in the one lock order
// (docs/posting.md): first the deliveries and till sales holding a line of
// them, by number, as each such document's own action holds its row before
// its goods; then the goods rows and every store row of them
// (LockPostingRows). Nothing on SQLite.
void LockRecostedRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues);

// The adjustment line's arithmetic after a change of `field` ("Price": the
// new cost from the old and the difference; "CkNPrice": the difference from
// the new and the old), both giving Amount = Quantity x Price.
class DataSet;
void CostAdjustmentLineChange(DataSet& line, const QString& field);
