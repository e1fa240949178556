#pragma once
// What approving, un-approving and reversing in red a material issue
// (SCTakeMaterial), a material return (SCReturnMaterial) or a finished-goods
// receipt (SCInStoreOrder) posts, so that the windows and every test post
// exactly the same.
//
// Every one posts its lines and colour-size rows through P_UpdateCKStock
// (JXFlag 4, StoreNo of the master): the issue out of the store, the return
// and the receipt into it; the receipt moves the cost by its lines' CKPrice,
// the issue and the return leave the cost alone. Issue and return also move
// the issued quantity (TakeQuantity) of the manufacturing order lines their
// lines came from (P_UpdateManuFinishi: AddFlag 0 for the approval
// and red reversal, 1 for the return's; the opposite for un-approval). A red
// copy (stored approved, quantities and colour-size rows negated) posts in
// the approval's direction, which takes everything back.
//
// Each runs on the caller's connection inside the caller's transaction and
// throws DbError (also for negative stock in an account that forbids it).

#include "core/db/Connection.h"

#include <QString>

// The tables these routines accept (any case).
bool IsProductionStockTable(const QString& table);

void PostProductionApproval(Connection& c, const QString& table, const QString& orderNo,
                            const QString& checkMan, bool allowNegative);
void PostProductionUnApproval(Connection& c, const QString& table, const QString& orderNo,
                              const QString& checkMan, bool allowNegative);
void PostProductionRed(Connection& c, const QString& table, const QString& redNo, bool allowNegative);

// P_UpdateManuFinishi for every line of the document that came from a
// manufacturing order (RelatedOrderNo), with the line's quantity.
void PostManuFinish(Connection& c, const QString& table, const QString& orderNo, int addFlag);
