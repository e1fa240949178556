#pragma once
// A small SOAP 1.1 client: document-style calls, UTF-8, one operation per
// request, waited for with a time-out. The request is sent to the service's
// address with the SOAP action "<namespace><operation>"; the answer's
// "<operation>Result" element is the result. A transport error, an HTTP
// status other than 200, a SOAP fault, an answer without its result and a
// call that outlasts the time-out all throw SoapError with a readable reason.
//
// Service1Soap is the short-message provider's interface on top of it.

#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

class SoapError : public std::runtime_error {
  public:
    explicit SoapError(const QString& message);
    QString message() const { return m_message; }

  private:
    QString m_message;
};

class SoapClient {
  public:
    // The service's address ("http://host:port/Service1.asmx"), its namespace
    // ("http://tempuri.org/") and the longest wait for one answer.
    SoapClient(QString url, QString nameSpace, int timeoutMs = 30000);

    // Calls the operation with its parameters in order (name, text value) and
    // returns the result element's text.
    QString call(const QString& operation, const QList<QPair<QString, QString>>& parameters) const;

    // The request body the call sends (exposed for tests and diagnostics).
    QString envelope(const QString& operation, const QList<QPair<QString, QString>>& parameters) const;
    // The result element's text of an answer; throws SoapError on a fault or
    // when the answer does not carry it.
    static QString resultOf(const QByteArray& answer, const QString& operation);

    const QString& url() const { return m_url; }
    const QString& nameSpace() const { return m_ns; }
    int timeoutMs() const { return m_timeoutMs; }

  private:
    QString m_url;
    QString m_ns;
    int m_timeoutMs;
};

// What the short-message provider's settings dialog and approval use of the
// interface Service1Soap.
class Service1Soap {
  public:
    explicit Service1Soap(SoapClient client) : m_client(std::move(client)) {}

    // 0 accepted, 1 wrong name or password, -1 no connection at the provider,
    // any other value refused.
    int UserLog(const QString& username, const QString& psw) const;
    // 0: money balance, 1: messages that can still be sent, 2: unit price.
    double QryQuantity(const QString& username, const QString& psw, int qryType) const;
    // Tells the provider that new messages wait; the answer is the provider's text.
    QString ThreadUpdate() const;

    const SoapClient& client() const { return m_client; }

  private:
    SoapClient m_client;
};
