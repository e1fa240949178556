#pragma once
// Deleting a till sale from the back office, as one routine on a connection:
// the sale is read again under its row lock inside the deleting transaction,
// so a day closing that took it meanwhile (TotalFlag set) refuses the delete
// with "该单已日结，不允许删除！". A sale whose lines a standing return names
// is refused too, naming the returns. Everything the till's saving did is
// undone in the same transaction: a card sale gives the card its payment
// back and takes off the sale's amount, count and points (the gifts taken
// for points come back), with a new change number so the tills download the
// card; a card that has spent the sale's money ("卡内余额不够！") or the
// points it earned ("没有足够的积分。") since refuses the delete; a promotion's counted quantity goes back; a linked return gives its
// quantities back to the sold lines, which can be returned again. The lines,
// the sale and the log line go together or not at all.

#include "core/db/Connection.h"

#include <QString>

// Thrown when the sale is closed by the day closing (nothing changed).
class TillSaleClosedError : public DbError {
  public:
    TillSaleClosedError();
};

// Deletes the sale in one transaction of its own (the connection must have
// none open); the action log gets the line that names the module and the
// number. Throws DbError (TillSaleClosedError for a closed sale, "记录不存在或
// 已被删除。" for a sale that is gone) with everything rolled back.
void DeleteTillSale(Connection& c, const QString& orderNo, const QString& moduleCaption,
                    const QString& userName);

// Whether the sale is closed by the day closing, as stored now.
bool IsTillSaleClosed(Connection& c, const QString& orderNo);
