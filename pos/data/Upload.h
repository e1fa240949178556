#pragma once
// Sending the till's sales and closed shifts to the server exactly once.
//
// Every sale and shift row carries an UploadID, a UUID made with the record,
// which the server keeps unique. Each sale (in the order made) and each
// closed shift goes to the server in one server transaction and leaves the
// local file, in one local transaction, only after that commit. A record
// whose UploadID the server already holds was sent before (the program
// stopped between the two commits): it is deleted locally without being sent
// again. A record whose number the server holds under another UploadID came
// from another till or another life of this one: it stays local and the
// caller shows the box, which says so. An open shift is never sent.

#include "core/db/Connection.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QString>
#include <QStringList>

namespace pos {

struct UploadCounts {
    int sales = 0;  // local sales found at the start
    int shifts = 0; // closed shifts found at the start
};

struct UploadResult {
    int salesSent = 0;
    int salesFoundOnServer = 0; // sent before, deleted locally now
    int shiftsSent = 0;
    int shiftsFoundOnServer = 0;
    // Records left in the local file, each with the box to show:
    // "上传销售单[number]" CR LF "无法完成此项操作。" (with the reason on a
    // further line), "上传交接班信息单[number]" CR LF the reason. Translated.
    QStringList messages;
    // Sales booked although the server no longer covered them (they were
    // sold): "上传销售单[number]" CR LF the card or goods and what went past
    // its floor (the card's balance or points, a promotion's quantity, the
    // store's stock). They are not failures; each is also written to the
    // server's action log, where the back office reads it.
    QStringList notices;
    bool ok() const { return messages.isEmpty(); }
};

// What waits for upload: local sales and closed shifts (for the progress
// text "正在上传数据到服务器......请稍候.............. " CR LF
// "销售记录:(n), 交接班记录:(m)").
UploadCounts CountWaitingUploads(Connection& client);

// Sends every local sale and then every closed shift. Never throws for a
// single record; a failed record stays local and is tried by the next upload.
// Each notice goes to the server's action log (XTUserLog) under `logUser`.
// Each sale is saved through SaveSaleOrderTo on the server (nothing added to
// the shift) with the given steps, as a sale already made (steps.uploading):
// its sold lines go up unbooked and the server books each return once
// through the return's link; a return whose sold sale is still in the local
// file waits for it.
UploadResult UploadToServer(Connection& server, Connection& client, const SaleSaveSteps& steps = {},
                            const QString& logUser = QString());

// A new UploadID (a UUID as text without braces).
QString NewUploadID();

} // namespace pos
