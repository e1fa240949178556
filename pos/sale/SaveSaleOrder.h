#pragma once
// Writing one finished sale: a QTSaleOrder header row and its
// QTSaleOrderDetail lines, in one transaction on the server when the till
// sells online, else on the local file (from which the upload later sends it
// through this same routine, with the server as the store).
//
// The steps the selling screens add (return quantities, stock check, card
// totals, the shift's cash) are hooks of SaleSaveSteps, run inside the same
// transaction before its commit.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QString>
#include <functional>

namespace pos {

// Steps run inside the saving transaction after the rows are inserted; any
// may throw to roll the whole sale back. Empty functions are skipped.
struct SaleSaveSteps {
    // Run with the store the sale is written to and whether it is the server.
    std::function<void(Connection& store, bool onServer, DataSet& header, DataSet& lines)> afterInsert;
    // Adds the sale's cash to the open shift (always in the local file); run
    // only when addToShift is true: inside the local transaction when the
    // store is the local file, after the server's commit when it is the
    // server (so a rolled-back sale never counts). A failure after the
    // server's commit is reported in the result's message with ok still true.
    std::function<void(DataSet& header)> addToShift;
};

struct SaleSaveResult {
    bool ok = false;
    // On failure, the error box: "主表记录有多条。无法保存。", or "保存失败！"
    // CR LF and the failure's message (translated).
    QString message;
};

// Saves the header (exactly one row) and every line by the columns the
// tables and datasets share. A header without UploadID gets a new one. The
// store is `server` when online, else `client`. Returns the outcome; throws
// nothing.
SaleSaveResult SaveSaleOrder(Connection& server, Connection& client, bool online, DataSet& header,
                             DataSet& lines, bool addToShift, const SaleSaveSteps& steps = {});

// The same on a store chosen by the caller (the upload passes the server).
SaleSaveResult SaveSaleOrderTo(Connection& store, bool onServer, DataSet& header, DataSet& lines,
                               bool addToShift, const SaleSaveSteps& steps = {});

} // namespace pos
