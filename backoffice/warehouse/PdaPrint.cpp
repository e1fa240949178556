/*
 * Turns one text line from a hand-held terminal into a printed document, and runs the TCP server
 * that collects such lines. Each socket gathers bytes in readFrom until a line is complete; the
 * line goes into a queue and the connection is closed. processQueue, started from the event loop,
 * passes the queued lines one by one to the processor given at construction and emits its answer
 * as a log line. ProcessPDARequest does the printing: it finds the kind, opens the document's
 * three datasets, loads the template and reports the outcome as text.
 */
#include "backoffice/warehouse/PdaPrint.h"

#include "core/ActionErrors.h"
#include "core/CostFields.h"
#include "core/Gbk.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

// The static vector is built once and never changes, so the pointers that the lookups below return
// into it stay valid and nobody frees them.
const QVector<PdaPrintKind>& PdaPrintKinds() {
    static const QVector<PdaPrintKind> kinds = {
        {QLatin1Char('1'), QStringLiteral("CKXSCheck"), QStringLiteral("销售出库单"),
         QStringLiteral("SQLCKXSCheck"), QStringLiteral("SQLCKXSCheckeDetail"),
         QStringLiteral("SQLCKXSCheckeDetailCS"), QStringLiteral("frmCKXSOrder"),
         QStringLiteral("CKXSCheck.frf")},
        {QLatin1Char('2'), QStringLiteral("CKMove"), QStringLiteral("调拨单"), QStringLiteral("SQLCKMove"),
         QStringLiteral("SQLCKMoveDetail"), QStringLiteral("SQLCKMoveDetailCS"), QStringLiteral("frmCKMove"),
         QStringLiteral("CKMove.frf")},
        {QLatin1Char('3'), QStringLiteral("CKCheck"), QStringLiteral("盘点单"), QStringLiteral("SQLCKCheck"),
         QStringLiteral("SQLCKCheckeDetail"), QStringLiteral("SQLCKCheckeDetailCS"),
         QStringLiteral("frmCKCheck"), QStringLiteral("CKCheck.frf")},
    };
    return kinds;
}

const PdaPrintKind* PdaPrintKindForCode(QChar code) {
    for (const PdaPrintKind& k : PdaPrintKinds())
        if (k.code == code) return &k;
    return nullptr;
}

// Matches the stored caption or its translation, so an item's text is found whichever of the two
// the caller holds.
const PdaPrintKind* PdaPrintKindForCaption(const QString& caption) {
    for (const PdaPrintKind& k : PdaPrintKinds())
        if (k.caption == caption || TranslateText(k.caption) == caption) return &k;
    return nullptr;
}

const PdaPrintKind* PdaPrintKindForWindow(const QString& windowName) {
    for (const PdaPrintKind& k : PdaPrintKinds())
        if (k.windowName.compare(windowName, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// An existing file is returned untouched, so changes made to it survive. For "frmCKMove" the
// result is PDAPrint/CKMove.frf in the data folder.
QString PdaTemplatePath(const QString& windowName) {
    const PdaPrintKind* kind = PdaPrintKindForWindow(windowName);
    if (!kind) throw DbError(QStringLiteral("no hand-held print template for %1").arg(windowName));
    const QDir folder(QDir(DataFolder()).filePath(QStringLiteral("PDAPrint")));
    const QString path = folder.filePath(kind->templateFile);
    if (QFileInfo::exists(path)) return path;
    // The shipped default, copied once: from then on the designer changes the copy.
    if (!QDir().mkpath(folder.path()))
        throw DbError(QStringLiteral("%1: cannot make the folder").arg(folder.path()));
    QFile shipped(QStringLiteral(":/warehouse/PDAPrint/") + kind->templateFile);
    if (!shipped.copy(path)) throw DbError(path + QStringLiteral(": ") + shipped.errorString());
    // Qt gives a file copied out of its resources read-only permissions; without this the copy
    // could not be saved over later.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

// A key without a statement throws midway, when the datasets before it are already open.
void OpenPdaDocument(Connection& c, const PdaPrintKind& kind, const QString& number, DataSet& main,
                     DataSet& detail, DataSet& detailCS) {
    const std::pair<const QString*, DataSet*> parts[] = {
        {&kind.masterKey, &main}, {&kind.detailKey, &detail}, {&kind.detailCSKey, &detailCS}};
    for (const auto& [key, ds] : parts) {
        const QString sql = ReadModuleSQL(c, *key);
        if (sql.isEmpty())
            throw DbError(TranslateText(QStringLiteral("该模块没有SQL语句！")) + QLatin1Char(' ') + *key);
        // Every statement of the three names its own table "a"; the lines'
        // colour-size statement joins another table with an OrderNo too.
        ds->close();
        // The condition is put at the end of the dictionary's text, so that statement must have no
        // WHERE, GROUP BY or ORDER BY of its own.
        ds->open(c, sql + QStringLiteral(" WHERE a.OrderNo = ?"), {number});
    }
    // With no room for an ORDER BY in the statement, the rows are sorted here, and only when both
    // name columns came back.
    if (!detailCS.isEmpty() && detailCS.hasField(QStringLiteral("ColorName")) &&
        detailCS.hasField(QStringLiteral("SizeName")))
        detailCS.sort(QStringLiteral("OrderNo,SerialNo,ColorName,SizeName"));
}

// "2DB001" splits into code '2', a transfer, and number "DB001"; success returns "打印成功：DB001". The
// number is used as sent, without trimming.
QString ProcessPDARequest(Connection& c, const QString& line) {
    if (line.isEmpty()) return QString();
    const QString number = line.mid(1);
    const PdaPrintKind* kind = PdaPrintKindForCode(line.at(0));
    if (!kind) return TranslateText(QStringLiteral("该模块没有SQL语句！")) + QLatin1Char(' ') + line;
    try {
        DataSet main, detail, detailCS;
        OpenPdaDocument(c, *kind, number, main, detail, detailCS);
        // A number the kind does not have prints nothing: an empty form would
        // look to the terminal's user like a printed document.
        if (main.isEmpty()) return TranslateText(QStringLiteral("没有可打印的数据。")) + number;
        // The template is read anew for each request, so a changed one takes effect at the next
        // print.
        QFile file(PdaTemplatePath(kind->windowName));
        if (!file.open(QIODevice::ReadOnly))
            return file.fileName() + QStringLiteral(": ") + file.errorString();
        Report report;
        report.loadFromBytes(file.readAll());
        report.title = TranslateText(kind->caption) + QLatin1Char(' ') + number;
        // These names are also the prefixes of the masked fields below; a rename must change both
        // places.
        report.data.addDataset(QStringLiteral("dtsMain"), main);
        report.data.addDataset(QStringLiteral("frDBDataSet1"), detail);
        report.data.addDataset(QStringLiteral("frDBDataSet2"), detailCS);
        // A template changed in the designer may print costs: they print for
        // an operator with the cost right only, as everywhere.
        if (!CanViewCost(c))
            for (const auto& [name, ds, key] :
                 {std::tuple{"dtsMain", &main, &kind->masterKey}, std::tuple{"frDBDataSet1", &detail, &kind->detailKey},
                  std::tuple{"frDBDataSet2", &detailCS, &kind->detailCSKey}})
                for (const QString& field : CostFieldsOf(*key, ds->fieldNames()))
                    report.data.maskField(QString::fromLatin1(name) + QLatin1Char('.') + field);
        QString error;
        if (!PrintToDefaultPrinterQuietly(report.prepare(), &error)) return error;
        return TranslateText(QStringLiteral("打印成功：")) + number;
    } catch (const DbError& e) {
        // The request is logged, never boxed; a lost server is still taken up again.
        ReportedAsLostConnection(e);
        return e.message();
    } catch (const std::exception& e) {
        // Other errors become log text too, because processQueue has no handler around the
        // processor.
        return QString::fromUtf8(e.what());
    }
}

// ---- the server ------------------------------------------------------------------------------

namespace {
// A socket's state lives in its properties. The buffer property holds a byte array while the line
// is collected and the bool true once the connection is finished.
const char* const kPdaBufferProperty = "pdaBuffer";
const char* const kPdaTimerProperty = "pdaTimer";

// Call it while the socket is still connected: Qt clears the peer's address on closing, so the
// text is built before drop() aborts.
QString peerOf(const QTcpSocket* socket) {
    return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}
} // namespace

PdaPrintServer::PdaPrintServer(Processor processor, QObject* parent)
    : QObject(parent), m_processor(std::move(processor)) {
    connect(&m_server, &QTcpServer::newConnection, this, &PdaPrintServer::acceptConnections);
}

PdaPrintServer::~PdaPrintServer() {
    stop();
}

// Takes a numeric address only, since QHostAddress::setAddress resolves no host names.
bool PdaPrintServer::start(const QString& address, quint16 port, QString* error) {
    stop();
    QHostAddress host;
    if (!host.setAddress(address.trimmed())) {
        if (error) *error = TranslateText(QStringLiteral("请输入IP")) + QStringLiteral(": ") + address;
        return false;
    }
    if (!m_server.listen(host, port)) {
        if (error) *error = m_server.errorString();
        return false;
    }
    return true;
}

// Closes the listener only. Connections already accepted belong to this object and go on, and
// queued lines are still processed.
void PdaPrintServer::stop() {
    if (m_server.isListening()) m_server.close();
}

void PdaPrintServer::acceptConnections() {
    // One newConnection signal may stand for several waiting connections, so they are taken until
    // none is left.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // As a child of the socket the timer is deleted with it. Its interval is fixed here, so
        // setSilenceTimeout affects later connections only.
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        silence->setInterval(m_silenceMs);
        socket->setProperty(kPdaTimerProperty, QVariant::fromValue<QObject*>(silence));
        connect(silence, &QTimer::timeout, socket, [this, socket] {
            drop(socket, TranslateText(QStringLiteral("连接超时，已关闭：")) + peerOf(socket));
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, [socket] { socket->deleteLater(); });
        silence->start();
        // Bytes that came with the connection are read at once.
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

// A line may come in pieces: "2DB" is stored, then "001" with CR LF completes it and the end is
// found at 6.
void PdaPrintServer::readFrom(QTcpSocket* socket) {
    if (socket->property(kPdaBufferProperty).userType() == QMetaType::Bool) return; // done with it
    QByteArray buffer = socket->property(kPdaBufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n");
    if (end < 0) {
        if (buffer.size() > kMaxLineBytes) {
            drop(socket, TranslateText(QStringLiteral("请求过长，连接已关闭：")) + peerOf(socket));
            return;
        }
        socket->setProperty(kPdaBufferProperty, buffer);
        // Each incomplete piece restarts the timer, so it limits the silence and not the
        // connection's whole length.
        if (auto* t = qobject_cast<QTimer*>(socket->property(kPdaTimerProperty).value<QObject*>()))
            t->start();
        return;
    }
    // A long line can arrive whole in one read and miss the check above. The CR LF is not counted:
    // 256 bytes pass, 257 do not.
    if (end > kMaxLineBytes) {
        drop(socket, TranslateText(QStringLiteral("请求过长，连接已关闭：")) + peerOf(socket));
        return;
    }
    // One request per connection: whatever follows the line is not read.
    socket->setProperty(kPdaBufferProperty, true);
    // Otherwise the timer could still report a timeout on a connection that is already closing.
    if (auto* t = qobject_cast<QTimer*>(socket->property(kPdaTimerProperty).value<QObject*>())) t->stop();
    QString line;
    try {
        // A line that cannot be decoded is logged and stays empty, so it is not queued below.
        line = FromGbk(buffer.left(end));
    } catch (const GbkError& e) {
        emit logLine(e.message());
    }
    socket->disconnectFromHost();
    if (line.isEmpty()) return;
    m_queue.enqueue(line);
    // The queued call lets the socket's signal return before printing starts. One run empties the
    // queue; the calls left over find nothing to do.
    QMetaObject::invokeMethod(this, &PdaPrintServer::processQueue, Qt::QueuedConnection);
}

// The mark comes first, so that readFrom ignores anything the abort still triggers. The
// disconnected handler may also call deleteLater, which Qt allows twice.
void PdaPrintServer::drop(QTcpSocket* socket, const QString& why) {
    socket->setProperty(kPdaBufferProperty, true);
    emit logLine(why);
    socket->abort();
    socket->deleteLater();
}

void PdaPrintServer::processQueue() {
    // Printing may pass through the event loop (a printer driver, a PDF
    // writer): a request that arrives meanwhile waits its turn.
    if (m_processing) return;
    // A nested call returns at the test above, and this loop picks up its line because it looks at
    // the queue again after each request. The processor must not throw, or the flag would stay
    // set.
    m_processing = true;
    while (!m_queue.isEmpty()) {
        const QString line = m_queue.dequeue();
        const QString log = m_processor ? m_processor(line) : QString();
        if (!log.isEmpty()) emit logLine(log);
    }
    m_processing = false;
}
