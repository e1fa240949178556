#pragma once
// A small HTTP server on 127.0.0.1 for the SOAP client's tests: it answers
// each request by its SOAP action with a canned envelope, keeps what it was
// sent, and can stay silent (a time-out) or answer with a fault.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

struct FakeSoapRequest {
    QString soapAction;
    QString contentType;
    QByteArray body;
};

class FakeSoapServer : public QObject {
  public:
    explicit FakeSoapServer(QString nameSpace = QStringLiteral("http://tempuri.org/"));
    ~FakeSoapServer() override;

    // The service's address on this server.
    QString url() const;
    // The operation's result text, in a proper answer envelope.
    void answer(const QString& operation, const QString& result);
    // The operation gets a SOAP fault (status 500) with the reason.
    void fault(const QString& operation, const QString& reason);
    // The operation is read but never answered.
    void silence(const QString& operation);
    // Stops listening: calls find nobody.
    void shutDown();

    QList<FakeSoapRequest> requests;

  private:
    void serve(QTcpSocket* socket);
    QString m_ns;
    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QString, QPair<int, QByteArray>> m_answers; // by SOAP action: status, body
    QHash<QString, QByteArray> m_buffers;
};
