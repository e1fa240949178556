/*
 * Plays a SOAP service on the loopback address from a table of canned replies. The setters store a
 * status and body under namespace plus operation, and serve() looks that key up by the SOAPAction
 * header of a request once it has arrived whole. Requests are handled by signals on the owner's
 * thread, so its event loop must run while a client waits.
 */
#include "tests/net/FakeSoapServer.h"

#include <QTcpSocket>

FakeSoapServer::FakeSoapServer(QString nameSpace) : m_ns(std::move(nameSpace)) {
    // Port 0 lets the system pick a free port, so the real one can be read only after listen().
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        }
    });
}

FakeSoapServer::~FakeSoapServer() = default;

QString FakeSoapServer::url() const { return QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(m_port); }

// The three values go through one arg() call, so a result containing text such as %1 is not
// substituted again. A later call for the same operation replaces its reply.
void FakeSoapServer::answer(const QString& operation, const QString& result) {
    const QString body =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                       "<soap:Body><%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>"
                       "</soap:Body></soap:Envelope>")
            .arg(operation, m_ns, result.toHtmlEscaped());
    m_answers.insert(m_ns + operation, {200, body.toUtf8()});
}

void FakeSoapServer::fault(const QString& operation, const QString& reason) {
    const QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
                                        "<faultstring>%1</faultstring></soap:Fault></soap:Body></soap:Envelope>")
                             .arg(reason.toHtmlEscaped());
    m_answers.insert(m_ns + operation, {500, body.toUtf8()});
}

// Status 0 is no HTTP status; serve() takes it as the mark for sending nothing.
void FakeSoapServer::silence(const QString& operation) { m_answers.insert(m_ns + operation, {0, {}}); }

void FakeSoapServer::shutDown() { m_server.close(); }

// May run several times for one request, since TCP can deliver it in pieces; each run adds to the
// socket's buffer and returns until the request is complete.
void FakeSoapServer::serve(QTcpSocket* socket) {
    const QString key = QString::number(quintptr(socket));
    QByteArray& buf = m_buffers[key];
    buf += socket->readAll();
    const int headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    FakeSoapRequest req;
    int length = 0;
    for (const QByteArray& line : buf.left(headerEnd).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") length = value.toInt();
        if (name == "soapaction") req.soapAction = QString::fromUtf8(value).remove(QLatin1Char('"'));
        if (name == "content-type") req.contentType = QString::fromUtf8(value);
    }
    // With headers ending at 120 and a length of 30, 154 bytes are needed, 4 being the blank
    // line's separator.
    if (buf.size() < headerEnd + 4 + length) return;
    req.body = buf.mid(headerEnd + 4, length);
    m_buffers.remove(key);
    requests << req;
    const auto it = m_answers.constFind(req.soapAction);
    // The request is already recorded, and the socket stays open, so the client runs into its own
    // time-out.
    if (it != m_answers.constEnd() && it->first == 0) return; // silent
    const int status = it == m_answers.constEnd() ? 404 : it->first;
    const QByteArray body = it == m_answers.constEnd() ? QByteArray("not here") : it->second;
    const QByteArray reason = status == 200 ? "OK" : status == 500 ? "Internal Server Error" : "Not Found";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                  "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->flush();
    socket->disconnectFromHost();
}
