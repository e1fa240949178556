#pragma once
// Returns at the till: return lines carry a negative Quantity and, when tied
// to an earlier sale of the store, ReturnFlag with OriOrderNo/OriSerialNo
// naming the sold line. The sold line's ReturnQuantity counts what came back
// of it (ReturnFlag 1 once all of it did), so no line goes back twice over.
// This holds the checks on a line and on the whole sale, the booking on the
// sold lines, the return picker's queries and turning picked lines into
// return lines. Every value is bound; sold lines are found by their OrderNo
// and SerialNo columns.

#include "core/db/Condition.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/sale/GoodsLookup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pos {

// The rule for the current line when its quantity becomes `quantity`: empty
// when allowed; "该商品是客户退回的，数量必须是负数。" for a linked line not
// below 0; the "该商品是按单退回的。" text when the sold line has less left
// than |quantity|. A missing sold line passes.
QString CheckReturnLine(Connection& c, DataSet& lines, Decimal quantity);

// The rule for the whole sale before it is saved: the linked return lines'
// quantities summed per sold line must fit what is left of it. Empty, or
// "商品【code|name】" and the text above for the first sold line that does not.
QString CheckReturnQuantities(Connection& c, DataSet& lines);

// The booking refused a return beyond what is left of its sold line; the
// message is the text of CheckReturnQuantities.
class ReturnQuantityRefused : public DbError {
  public:
    using DbError::DbError;
};

// Books the sale's linked return lines on their sold lines (ReturnQuantity
// raised by the returned quantity, ReturnFlag 1 once all came back), inside
// the caller's transaction. `allowOver` false refuses (throws DbError with the
// text of CheckReturnQuantities) a booking beyond the sold quantity; the upload
// passes true, since the goods did come back. Lines whose sold line is not in
// this store are skipped (a local return whose sale was already uploaded).
void BookReturnQuantities(Connection& store, DataSet& lines, bool allowOver = false);

// ---- the return picker -------------------------------------------------------
struct ReturnQuery {
    QString storeNo;
    QDate beginDate, endDate;
    QString orderNo;    // typed, matched anywhere in OrderNo
    QString goodsCode;  // typed, matched anywhere in GoodsCode
    QString goodsNo, colorNo, sizeNo; // one line's goods, colour and size, or empty
    // Sold lines already taken into the sale, "OrderNo|SerialNo", left out.
    QStringList excluded;
};
// The sales of the store with a line not yet wholly returned (positive
// quantity, or the rebate goods), newest first.
void OpenReturnableSales(Connection& c, const ReturnQuery& q, DataSet& sales);
// That sale's returnable lines with an unticked Checked column.
void OpenReturnableLines(Connection& c, const QString& orderNo, const QStringList& excluded, DataSet& lines);
// The sold lines already taken into the sale in hand ("OrderNo|SerialNo").
QStringList TakenReturnLines(DataSet& lines);
// Empty when a sale of `orderDate` may still be returned at `now`, else the
// box ("<days>天前售出的商品不允许退换货！" or the English text).
QString CheckReturnPeriod(const QDateTime& now, const QDateTime& orderDate, int backDays);

// The earlier sale's assistant may join the sale in hand: empty text when the
// sale has no lines or the same (or no) assistant, else "【退货】"
// "无法完成此项操作。" and that assistant's name.
QString CheckReturnAssistant(Connection& c, const QString& earlierOrderNo, bool saleHasLines,
                             const QString& saleEmployeeNo, QString& earlierEmployeeNo);

// Appends the chosen lines of the earlier sale (its SerialNo values) to the
// sale as return lines: what is left of each, negative, amounts recomputed
// with `amountPlaces`, Memo "退：" + the earlier number, ReturnFlag, Ori*
// links, SerialNo from `nextSerialNo` on. Returns how many were added.
int LoadReturnLines(Connection& c, const QString& earlierOrderNo, const QList<int>& serials,
                    const QString& saleOrderNo, int amountPlaces, DataSet& lines, int& nextSerialNo);

} // namespace pos
