/*
 * Sends the waiting sales and then the closed shifts to the server, and removes each from the
 * local file once the server holds it. Every record gets an UploadID, is looked up on the server
 * by that ID and by its number, is sent if unknown there, and is then deleted locally. Each record
 * has its own try block, so a failure becomes a message in the result and the next record still
 * gets its turn. A run that broke off can be repeated, because a record already sent is recognised
 * by its UploadID.
 */
#include "pos/data/Upload.h"

#include "core/Language.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"

#include <QUuid>

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

struct Waiting {
    QString orderNo;
    QString uploadId;
};

// The statement must select the number first and the UploadID second. The rows are all read before
// any is handled, so the later deletes do not disturb an open query; a null UploadID becomes an
// empty string.
QList<Waiting> waiting(Connection& client, const QString& sql) {
    QList<Waiting> out;
    QSqlQuery q = client.query(sql);
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return out;
}

// A record made before it carried an UploadID gets one, kept locally before
// anything is sent, so a resend is always recognised.
QString ensureUploadId(Connection& client, const QString& table, Waiting& w) {
    if (!w.uploadId.isEmpty()) return w.uploadId;
    w.uploadId = NewUploadID();
    // The condition leaves an ID alone that was stored since the list was read. The value is then
    // read back, so the ID that is sent is the one the file really holds.
    client.exec(
        QStringLiteral("UPDATE %1 SET UploadID=? WHERE OrderNo=? AND (UploadID IS NULL OR UploadID='')")
            .arg(table),
        {w.uploadId, w.orderNo});
    w.uploadId =
        client.scalar(QStringLiteral("SELECT UploadID FROM %1 WHERE OrderNo=?").arg(table), {w.orderNo})
            .toString()
            .trimmed();
    return w.uploadId;
}

// What the server holds under the number: nothing, this very record (sent
// before), or another record numbered alike.
enum class OnServer { None, Same, Other };
OnServer lookOnServer(Connection& server, const QString& table, const Waiting& w) {
    // Two rows can come back, one with this UploadID and one with only the same number. Same wins
    // in either order: it overwrites Other, while Other is set only as long as nothing has been
    // found.
    QSqlQuery& q =
        server.queryReused(QStringLiteral("SELECT UploadID FROM %1 WHERE UploadID=? OR OrderNo=?").arg(table),
                           {w.uploadId, w.orderNo});
    OnServer found = OnServer::None;
    while (q.next()) {
        if (q.value(0).toString().trimmed() == w.uploadId)
            found = OnServer::Same;
        else if (found == OnServer::None)
            found = OnServer::Other;
    }
    // The query object is shared with later calls, so its result is closed before returning.
    q.finish();
    return found;
}

// The server holds the number under another record (another till of the
// shop, or this till before its local file was made again): sending this one
// would need a number of its own, so it stays on the till, kept, and is named.
QString otherRecordText() {
    return TranslateText(QStringLiteral("服务器上已有另一条同号记录，该记录保留在本机。"));
}

// Deletes a sent sale locally; a failure leaves it for the next upload,
// which finds it on the server and deletes it then.
void deleteLocalSale(Connection& client, const QString& orderNo) {
    try {
        // Lines and header go in one transaction, so a failure cannot leave a header without lines
        // to be sent by the next upload.
        TransactionGuard tx(client);
        client.execReused(QStringLiteral("DELETE FROM QTSaleOrderDetail WHERE OrderNo=?"), {orderNo})
            .finish();
        client.execReused(QStringLiteral("DELETE FROM QTSaleOrder WHERE OrderNo=?"), {orderNo}).finish();
        tx.commit();
    } catch (const std::exception&) {
    }
}

QString saleBox(const QString& orderNo, const QString& reason) {
    QString t = TranslateText(QStringLiteral("上传销售单")) + QStringLiteral("[") + orderNo +
                QStringLiteral("]") + kCrLf + TranslateText(QStringLiteral("无法完成此项操作。"));
    if (!reason.isEmpty()) t += kCrLf + reason;
    return t;
}

// Adds no general failure sentence, unlike saleBox(); a caller that wants it puts it into the
// reason.
QString shiftBox(const QString& orderNo, const QString& reason) {
    return TranslateText(QStringLiteral("上传交接班信息单")) + QStringLiteral("[") + orderNo +
           QStringLiteral("]") + kCrLf + reason;
}
} // namespace

// Gives 36 characters, hyphens included, which the UploadID columns must be able to hold.
QString NewUploadID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

UploadCounts CountWaitingUploads(Connection& client) {
    UploadCounts c;
    c.sales = client.scalar(QStringLiteral("SELECT COUNT(*) FROM QTSaleOrder")).toInt();
    // Uses the same OverFlag condition as UploadToServer(), so an open shift is not counted as
    // waiting.
    c.shifts = client.scalar(QStringLiteral("SELECT COUNT(*) FROM QTOnOverOrder WHERE OverFlag=1")).toInt();
    return c;
}

namespace {
// The sold sales of the return lines of a sale that are still local.
QStringList localSoldSales(Connection& client, const QString& orderNo) {
    QStringList out;
    // The join keeps only original sales still in the local QTSaleOrder; one already uploaded and
    // deleted yields no row. Lines naming their own sale are excluded, since that sale would
    // otherwise wait for itself on every run.
    QSqlQuery& q = client.queryReused(
        QStringLiteral("SELECT DISTINCT d.OriOrderNo FROM QTSaleOrderDetail d JOIN QTSaleOrder h ON "
                       "h.OrderNo=d.OriOrderNo WHERE d.OrderNo=? AND d.OriOrderNo<>d.OrderNo"),
        {orderNo});
    while (q.next())
        out << q.value(0).toString();
    q.finish();
    return out;
}
} // namespace

UploadResult UploadToServer(Connection& server, Connection& client, const SaleSaveSteps& given,
                            const QString& logUser) {
    // Works on a copy, so the caller's steps stay unchanged while the two upload fields are set
    // here whatever was given.
    SaleSaveSteps steps = given;
    steps.uploading = true;
    steps.localFile = &client;
    UploadResult r;
    // Sales, in the order they were made.
    QList<Waiting> sales;
    // If the list cannot be read, sales stays empty, the loop is passed over and the shifts are
    // still tried.
    try {
        sales = waiting(
            client, QStringLiteral("SELECT OrderNo, UploadID FROM QTSaleOrder ORDER BY OrderDate, OrderNo"));
    } catch (const std::exception& e) {
        r.messages << saleBox(QString(), ExceptionText(e));
    }
    for (Waiting& w : sales) {
        try {
            ensureUploadId(client, QStringLiteral("QTSaleOrder"), w);
            OnServer found = lookOnServer(server, QStringLiteral("QTSaleOrder"), w);
            if (found == OnServer::None) {
                // A return is held back while the sale it refers to is still local. Usually that
                // sale comes earlier in the list and has been deleted by now; if its upload or its
                // local delete failed, the return stays for a later run.
                const QStringList waitingFor = localSoldSales(client, w.orderNo);
                if (!waitingFor.isEmpty()) {
                    r.messages << saleBox(w.orderNo, TranslateText(QStringLiteral("原订单")) + QStringLiteral("(") +
                                                         waitingFor.join(QStringLiteral(",")) + QStringLiteral(")"));
                    continue;
                }
                DataSet header, lines;
                header.openPrepared(client, QStringLiteral("SELECT * FROM QTSaleOrder WHERE OrderNo=?"),
                                    {w.orderNo});
                lines.openPrepared(
                    client,
                    QStringLiteral("SELECT * FROM QTSaleOrderDetail WHERE OrderNo=? ORDER BY SerialNo"),
                    {w.orderNo});
                const SaleSaveResult saved = SaveSaleOrderTo(server, true, header, lines, false, steps);
                if (!saved.ok) {
                    // Another upload may have sent it meanwhile (the UploadID is unique).
                    found = lookOnServer(server, QStringLiteral("QTSaleOrder"), w);
                    // Same means the sale did arrive, so it counts as found and goes on to the
                    // local delete; anything else leaves it on the till with a message.
                    if (found != OnServer::Same) {
                        r.messages << saleBox(w.orderNo,
                                              found == OnServer::Other ? otherRecordText() : saved.message);
                        continue;
                    }
                    ++r.salesFoundOnServer;
                } else {
                    ++r.salesSent;
                    for (const QString& n : saved.notices) {
                        const QString notice = TranslateText(QStringLiteral("上传销售单")) +
                                               QStringLiteral("[") + w.orderNo + QStringLiteral("]") + kCrLf +
                                               n;
                        // The result keeps the line breaks, while the log gets one line; the copy
                        // is needed because replace() changes the string it is called on.
                        r.notices << notice;
                        // The sale stands; a log line that cannot be written costs only the line.
                        TryWriteUserLog(server, logUser, QString(notice).replace(kCrLf, QStringLiteral(" ")),
                                        nullptr);
                    }
                }
            } else if (found == OnServer::Same) {
                ++r.salesFoundOnServer;
            } else {
                r.messages << saleBox(w.orderNo, otherRecordText());
                continue;
            }
            // Reached only when the server holds the sale under this UploadID, whether just sent
            // or found there. Every other outcome has left through continue or an exception, so no
            // unsent sale is deleted.
            deleteLocalSale(client, w.orderNo);
        } catch (const std::exception& e) {
            r.messages << saleBox(w.orderNo, ExceptionText(e));
        }
    }
    // Closed shifts; the open one stays.
    QList<Waiting> shifts;
    try {
        shifts =
            waiting(client, QStringLiteral("SELECT OrderNo, UploadID FROM QTOnOverOrder WHERE OverFlag=1 "
                                           "ORDER BY OnTime, OrderNo"));
    } catch (const std::exception& e) {
        r.messages << shiftBox(QString(), ExceptionText(e));
    }
    for (Waiting& w : shifts) {
        try {
            ensureUploadId(client, QStringLiteral("QTOnOverOrder"), w);
            OnServer found = lookOnServer(server, QStringLiteral("QTOnOverOrder"), w);
            if (found == OnServer::Other) {
                r.messages << shiftBox(w.orderNo, TranslateText(QStringLiteral("无法完成此项操作。")) +
                                                      kCrLf + otherRecordText());
                continue;
            }
            if (found == OnServer::None) {
                // The server commits before the local delete begins. If that delete fails, the
                // shift is reported in messages, and the next run finds it as Same and only
                // deletes it.
                TransactionGuard tx(server);
                // OverFlag=1 is tested again here and in the delete, so a shift whose flag changed
                // after the list was read is neither copied nor removed.
                CopyTableRows(client, server, QStringLiteral("QTOnOverOrder"),
                              Condition(QStringLiteral("OrderNo=? AND OverFlag=1"), {w.orderNo}),
                              QStringLiteral("QTOnOverOrder"));
                tx.commit();
                ++r.shiftsSent;
            } else {
                ++r.shiftsFoundOnServer;
            }
            TransactionGuard local(client);
            client.exec(QStringLiteral("DELETE FROM QTOnOverOrder WHERE OrderNo=? AND OverFlag=1"),
                        {w.orderNo});
            local.commit();
        } catch (const std::exception& e) {
            r.messages << shiftBox(w.orderNo, ExceptionText(e));
        }
    }
    return r;
}

} // namespace pos
