#pragma once
// Suspended sales: a copy of the sale in hand (header and lines) in the
// local tables QTHalSaleOrder and QTHalSaleOrderDetail, put aside and brought
// back later. They never leave the till's local file. Clearing them all and
// asking whether any exist are in pos/data/LocalData.h.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QDateTime>
#include <QString>

namespace pos {

// Copies the header row and the line rows into the two tables in one local
// transaction, by the columns each side has. Empty text on success, else the
// error box: "主表记录有多条。无法保存。" for two header rows, or "【挂单】"
// "无法完成此项操作。" CR LF the reason (nothing written).
QString SuspendSale(Connection& client, DataSet& header, DataSet& lines);

// The shop assistant a suspended sale was made with (empty when none).
struct SaleAssistant {
    QString employeeNo, employeeCode, employeeName;
};

// Brings the suspended sale `orderNo` back into the empty datasets: deletes
// the copy first (its own local transaction), then sets the header's OrderNo
// and OrderDate := now and appends the lines renumbered from nextSerialNo,
// which ends one past the last. The sale's card values are restored
// (LoadSuspendedSaleCard). False, nothing changed, when the copy cannot be
// taken (message set) or no such sale exists.
bool ResumeSale(Connection& client, const QString& orderNo, const QDateTime& now, DataSet& header,
                DataSet& lines, int& nextSerialNo, SaleAssistant& assistant, QString& message);

// Restores the card values of the sale from its suspended copy (a card since
// deleted leaves them as they are) and returns its assistant.
SaleAssistant LoadSuspendedSaleCard(Connection& client, const QString& orderNo);

// The list of suspended sales (OrderNo, OrderDate, CashierName, EmployeeName,
// Amount, ...) and the lines of one of them (with goods, colour and size
// codes and names), for the picking window.
void OpenSuspendedSales(Connection& client, DataSet& sales);
void OpenSuspendedLines(Connection& client, const QString& orderNo, DataSet& lines);

// Value of the gifts taken for points of a stored sale (Quantity × OrigPrice
// of its "【礼品】" lines with PriceFlag 11); 0 when the sale has no card.
// `suspended` picks the suspended tables, else QTSaleOrder/QTSaleOrderDetail.
double GetGiftAmount(Connection& c, bool suspended, const QString& orderNo);

} // namespace pos
