/*
 * Calls a SOAP operation over HTTP and turns the answer into a value or a SoapError. call() builds
 * the request with envelope(), posts it, waits in a local event loop and hands the answer to
 * resultOf(), which finds the result or the fault. The Service1Soap methods name the operation and
 * its parameters, and those with a numeric answer convert the text strictly. The calling thread is
 * held until the answer, an error or the time-out, and no connection or session is kept between
 * calls.
 */
#include "platform/net/SoapClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Surrounding white space is accepted, but empty text or anything else that is not a whole number
// throws, so a bad answer cannot pass for 0.
int toInt(const QString& text, const QString& operation) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw SoapError(QStringLiteral("%1: unexpected answer \"%2\"").arg(operation, text));
    return v;
}

double toDouble(const QString& text, const QString& operation) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw SoapError(QStringLiteral("%1: unexpected answer \"%2\"").arg(operation, text));
    return v;
}
} // namespace

SoapError::SoapError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

SoapClient::SoapClient(QString url, QString nameSpace, int timeoutMs)
    : m_url(std::move(url)), m_ns(std::move(nameSpace)), m_timeoutMs(timeoutMs) {}

QString SoapClient::envelope(const QString& operation, const QList<QPair<QString, QString>>& parameters) const {
    QString body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    // No element is open yet, so these three declarations are attached to the Envelope element
    // that follows.
    w.writeNamespace(kSoapEnv, QStringLiteral("soap"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    // The Body start tag is still open, so the default namespace lands on it, and the operation
    // and its parameters are written without a prefix.
    w.writeDefaultNamespace(m_ns);
    w.writeStartElement(m_ns, operation);
    // Values are written as element text: the writer escapes what XML needs.
    for (const auto& [name, value] : parameters) w.writeTextElement(m_ns, name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

QString SoapClient::resultOf(const QByteArray& answer, const QString& operation) {
    QXmlStreamReader r(answer);
    // For UserLog the element sought is UserLogResult. It is matched by local name alone, in any
    // namespace.
    const QString resultName = operation + QStringLiteral("Result");
    QString faultString;
    bool inFault = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const QString name = r.name().toString();
        if (name == QLatin1String("Fault") && r.namespaceUri() == kSoapEnv) {
            // Stays set to the end: once a fault has begun, an element named like the result no
            // longer counts.
            inFault = true;
        } else if (inFault && name == QLatin1String("faultstring")) {
            faultString = r.readElementText();
        } else if (!inFault && name == resultName) {
            // Text inside child elements is included; by default the reader would treat a child
            // element as an error.
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // The fault is tested before the reader's error, so a fault that was read is still reported
    // when the rest of the answer is damaged.
    if (inFault)
        throw SoapError(QStringLiteral("%1: %2").arg(operation, faultString.isEmpty() ? QStringLiteral("SOAP fault")
                                                                                      : faultString));
    if (r.hasError())
        throw SoapError(QStringLiteral("%1: unreadable answer (%2)").arg(operation, r.errorString()));
    throw SoapError(QStringLiteral("%1: the answer carries no result").arg(operation));
}

QString SoapClient::call(const QString& operation, const QList<QPair<QString, QString>>& parameters) const {
    const QUrl url(m_url);
    if (!url.isValid() || url.scheme().isEmpty())
        throw SoapError(QStringLiteral("%1: the service address \"%2\" is not valid").arg(operation, m_url));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // Namespace and operation are joined with nothing between them, so the namespace must bring
    // its own trailing slash.
    request.setRawHeader("SOAPAction", QStringLiteral("\"%1%2\"").arg(m_ns, operation).toUtf8());
    // This limit restarts whenever data flows; the timer below bounds the whole wait, even for an
    // answer that trickles in.
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = manager.post(request, envelope(operation, parameters).toUtf8());
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before abort(), which makes the reply emit finished() and so ends the loop.
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    // User input is held back while waiting, so a click cannot start another action in the middle
    // of the call.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // An aborted reply is already closed and has nothing to read. Everything needed is copied out
    // before the reply is released.
    const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    if (timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw SoapError(QStringLiteral("%1: no answer from %2 within %3 seconds")
                            .arg(operation, m_url)
                            .arg(m_timeoutMs / 1000.0));
    // A SOAP fault comes with status 500: its reason is the clearer message.
    if (status == 500 && !answer.isEmpty()) resultOf(answer, operation);
    // Also reached after a status 500 whose body held a normal result: resultOf() returned, but
    // the call still fails.
    if (error != QNetworkReply::NoError) throw SoapError(QStringLiteral("%1: %2").arg(operation, errorText));
    // Qt reports no error for other success codes such as 204, yet only 200 is accepted. A reply
    // without a status counts as 0.
    if (status != 200) throw SoapError(QStringLiteral("%1: HTTP status %2").arg(operation).arg(status));
    return resultOf(answer, operation);
}

int Service1Soap::UserLog(const QString& username, const QString& psw) const {
    const QString op = QStringLiteral("UserLog");
    // The parameter names become XML element names, so their spelling and case are part of the
    // request.
    return toInt(m_client.call(op, {{QStringLiteral("username"), username}, {QStringLiteral("psw"), psw}}), op);
}

double Service1Soap::QryQuantity(const QString& username, const QString& psw, int qryType) const {
    const QString op = QStringLiteral("QryQuantity");
    return toDouble(m_client.call(op, {{QStringLiteral("username"), username},
                                       {QStringLiteral("psw"), psw},
                                       {QStringLiteral("QryType"), QString::number(qryType)}}),
                    op);
}

// Without parameters the operation element is sent empty.
QString Service1Soap::ThreadUpdate() const { return m_client.call(QStringLiteral("ThreadUpdate"), {}); }
