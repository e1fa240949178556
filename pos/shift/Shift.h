#pragma once
// The cashier's shift: opening it with the cash counted into the drawer,
// adding each sale's cash and each withdrawal, and closing it at the
// hand-over. The shift row lives in the local file (QTOnOverOrder) and in the
// shift keys of the settings file, so a shift survives a restart; a closed
// shift waits there for the upload.

#include "core/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

namespace pos {

// Opens a shift for the logged-in cashier of the till's shop: the row with
// the opening cash (sale 0, withdrawals 0, OverAmount = the opening cash),
// the shift globals and the SysSet keys OnOverOrderNo, OverFlag "0", OnDate
// and OnOperatorNo. Returns the shift number; throws DbError when no number
// can be drawn ("无法生成新的单据编号！") or the row cannot be written, and
// then nothing is opened.
QString OpenShift(Connection& client, const QString& ini, const Decimal& openingCash, const QDateTime& now);

// Adds the amount to SaleAmount (isSale) or GetAmount (a withdrawal) of the
// shift and moves OverAmount with it (up for a sale's cash, down for a
// withdrawal): one statement with bound values, so both columns change
// together or not at all.
void AddShiftAmount(Connection& client, const QString& shiftNo, bool isSale, const Decimal& amount);

// The five texts the hand-over shows: opening cash, sale cash, withdrawals,
// closing cash and the duration.
struct ShiftSummary {
    QString shiftNo;
    QString onAmount, saleAmount, getAmount, overAmount, timeTotal;
    QDateTime onTime, overTime;
};

// Closes the open shift (OverFlag 1, OverTime now), writes OverFlag "1" to
// the settings and clears intPosOverFlag; OnOverOrderNo stays. The row is read
// back for the summary. Errors (DbError) reach the caller.
//
// Online (`server` given) the shift's sale cash is counted again from the
// shift's sales themselves: those on the server and those still in the local
// file (one sale found in both counts once, by its UploadID), and the closing
// cash follows. A sale whose server commit came just before the till stopped,
// and so never reached the local running total, is on the slip all the same.
// When the server does not answer, the running total stands.
ShiftSummary CloseShift(Connection& client, const QString& ini, const QDateTime& now,
                        Connection* server = nullptr);

// The shift's sale cash counted from its sales, as CloseShift does online.
Decimal CountShiftSaleCash(Connection& server, Connection& client, const QString& shiftNo);

// "h 小时 m 分" for the time between the two moments (whole hours, then whole
// minutes, both cut towards zero; the words translated).
QString ShiftDurationText(const QDateTime& from, const QDateTime& to);

// The text slip of the hand-over, line by line, each label padded to six
// Chinese characters so the full-width colons line up.
QStringList HandOverSlipLines(const QString& cashierName, const ShiftSummary& s, const QString& handOverTime);

} // namespace pos
