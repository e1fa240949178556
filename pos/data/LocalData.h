#pragma once
// Keeping and emptying the till's local data: the clear-data key and the
// suspended sales the hand-over may clear.

#include "core/db/Connection.h"

#include <QString>

namespace pos {

// What the clear-data key did.
struct ClearLocalResult {
    bool cleared = false;
    int waitingSales = 0;  // local sales not yet uploaded
    int waitingShifts = 0; // closed shifts not yet uploaded
    // The box to show when nothing was cleared: "【清空数据】:" CR LF
    // "无法完成此项操作。" CR LF and the reason (the waiting sales and shifts
    // with their counts, or the database's message). Translated. Empty after
    // a clearing.
    QString message;
};

// Empties the till's copies of the server data, its suspended sales, its
// cards' top-ups and its till code, and sets every DownLog number to 0, in
// one local transaction. Refuses, changing nothing, while sales or closed
// shifts wait for upload. After the commit (never before) the settings file
// iniFile forgets the server, the shop and the shift ([ConnectSet]
// ServerName, DBAPSW; [SysSet] ShopNo, StoreNo, OnOverOrderNo, OnDate,
// OnOperatorNo emptied, OverFlag "1", OnverBoxAmount "0"; [HardWareSet]
// HavePrinter, HaveScreen, HaveCashBox "N"). An open shift's row does not
// count as waiting and is cleared. Never throws.
ClearLocalResult ClearLocalData(Connection& client, const QString& iniFile);

// True when the local file holds a suspended sale.
bool HasSuspendedSales(Connection& client);
// Deletes every suspended sale with its lines in one local transaction.
// Returns an empty text on success, else the box to show ("【清除挂单】:" CR
// LF "无法完成此项操作。" CR LF the reason), nothing deleted.
QString ClearSuspendedSales(Connection& client);

} // namespace pos
