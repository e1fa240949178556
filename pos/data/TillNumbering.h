#pragma once
// Numbers the till draws: record keys (NextTableSerial), its own sale and
// shift numbers (NextBillNo) and the three-digit till code that keeps two
// tills of one shop from ever drawing the same number. The till code is
// drawn once from the server's JBBill counter "QTTill" and kept in the local
// file (table TillInfo); the clear-data key drops it, nothing sets the
// server's counter back.

#include "core/db/Connection.h"

#include <QDate>
#include <QString>

namespace pos {

// The next record key of a table in the back office's form and under its
// lock (NextSerialNo): the account's organisation code (AccountOrganCode)
// followed by a serial of the width, continuing the largest key of that form,
// read under the table's lock inside the caller's transaction (or a
// transaction of its own). A width of 7 or more throws DbError "表序号超过6位。".
QString NextTableSerial(Connection& c, const QString& table, const QString& field, int width);

// The till code kept in the local file; empty when the till has none.
QString TillCode(Connection& client);
// Keeps (or, with an empty code, drops) the till code in the local file.
void SetTillCode(Connection& client, const QString& code);

// Draws a new till code from the server's counter "QTTill" (three digits,
// no prefix, no organisation code), inside the caller's server transaction
// when there is one. Throws DbError when the counter has passed 999 ("this
// server has numbered 999 tills ...") or the counter row is missing.
QString DrawTillCode(Connection& server);

// The till's code, drawing one from the server and keeping it locally (after
// the server's commit) when the local file has none. Used at the first
// online start of a till that already has a shop. Throws DbError.
QString EnsureTillCode(Connection& server, Connection& client);

// Claiming a shop for this till: one server transaction that marks the shop
// taken only when no other till took it first (a conditional update that must
// change exactly one row) and, when the till has no code yet, draws one.
// The till code is written to the local file after the server's commit.
struct ShopClaim {
    bool claimed = false; // false: another till took the shop first; refresh the list
    QString shopNo;
    QString shopCode;
    QString storeNo;
    QString tillCode;
};
ShopClaim ClaimShop(Connection& server, Connection& client, const QString& shopNo);

// The next number of a till document kind ("SaleOrder", "OnOverOrder"):
// PreNo + shop code + till code + the day "yyyyMMdd" + a serial of at least
// five digits that starts again at 1 on each new local day. Read and advanced
// in one local transaction. Empty when the kind has no QTBill row. Throws
// DbError "无法生成新的单据编号！" when the till has no till code.
QString NextBillNo(Connection& client, const QString& billName, const QString& shopCode);
QString NextBillNo(Connection& client, const QString& billName, const QString& shopCode, const QDate& today);

} // namespace pos
