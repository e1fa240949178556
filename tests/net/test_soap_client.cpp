// The SOAP client against a small HTTP server on 127.0.0.1: what it sends,
// what it reads back, and the clear failures of a fault, a server that is
// gone and one that never answers.

#include "platform/net/SoapClient.h"
#include "tests/net/FakeSoapServer.h"

#include <QElapsedTimer>
#include <functional>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
const QString kNs = QStringLiteral("http://tempuri.org/");

// The parameters of the request's operation element, name=value in order.
QStringList ParametersOf(const QByteArray& body, QString* operation) {
    QXmlStreamReader r(body);
    QStringList out;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 3) {
                *operation = r.name().toString() + QLatin1Char('@') + r.namespaceUri().toString();
            } else if (depth == 4) {
                const QString name = r.name().toString();
                out << name + QLatin1Char('=') + r.readElementText();
                --depth;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}
} // namespace

TEST(SoapClientTest, UserLogAnswersAreReadAsTheProviderGivesThem) {
    FakeSoapServer server(kNs);
    const Service1Soap soap(SoapClient(server.url(), kNs, 5000));
    for (int answer : {0, 1, -1, 7}) {
        server.answer("UserLog", QString::number(answer));
        EXPECT_EQ(soap.UserLog("shop", "p<&>\"w"), answer);
    }
    ASSERT_EQ(server.requests.size(), 4);
    const FakeSoapRequest& req = server.requests.last();
    EXPECT_EQ(req.soapAction, kNs + "UserLog");
    EXPECT_TRUE(req.contentType.startsWith("text/xml")) << req.contentType.toStdString();
    EXPECT_TRUE(req.contentType.contains("utf-8", Qt::CaseInsensitive));
    QString operation;
    // The password reaches the service as typed, however XML must escape it.
    EXPECT_EQ(ParametersOf(req.body, &operation), QStringList({"username=shop", "psw=p<&>\"w"}));
    EXPECT_EQ(operation, "UserLog@" + kNs);
}

TEST(SoapClientTest, QryQuantityTakesTheKindOfFigure) {
    FakeSoapServer server(kNs);
    const Service1Soap soap(SoapClient(server.url(), kNs, 5000));
    const struct {
        int type;
        const char* answer;
        double value;
    } cases[] = {{0, "1234.5", 1234.5}, {2, "0.08", 0.08}, {1, "15431", 15431}};
    for (const auto& c : cases) {
        server.answer("QryQuantity", c.answer);
        EXPECT_DOUBLE_EQ(soap.QryQuantity("商店", "pw", c.type), c.value) << c.type;
        QString operation;
        EXPECT_EQ(ParametersOf(server.requests.last().body, &operation),
                  QStringList({"username=商店", "psw=pw", QStringLiteral("QryType=%1").arg(c.type)}));
    }
    server.answer("ThreadUpdate", "started");
    EXPECT_EQ(soap.ThreadUpdate(), QStringLiteral("started"));
}

TEST(SoapClientTest, FailuresThrowAClearReason) {
    FakeSoapServer server(kNs);
    const Service1Soap soap(SoapClient(server.url(), kNs, 800));
    const auto reasonOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const SoapError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    server.fault("UserLog", "account locked");
    EXPECT_EQ(reasonOf([&] { soap.UserLog("a", "b"); }), QStringLiteral("UserLog: account locked"));
    // An answer that is not a number is no result.
    server.answer("UserLog", "yes");
    EXPECT_TRUE(reasonOf([&] { soap.UserLog("a", "b"); }).contains("unexpected answer"));
    // An operation the server does not know.
    EXPECT_TRUE(reasonOf([&] { soap.ThreadUpdate(); }).startsWith("ThreadUpdate:"));

    // A server that never answers: the call ends after its time-out.
    server.silence("QryQuantity");
    QElapsedTimer clock;
    clock.start();
    const QString timedOut = reasonOf([&] { soap.QryQuantity("a", "b", 0); });
    EXPECT_TRUE(timedOut.contains("no answer")) << timedOut.toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(clock.elapsed(), 700);

    // A server that is gone.
    server.shutDown();
    const QString gone = reasonOf([&] { soap.UserLog("a", "b"); });
    EXPECT_TRUE(gone.startsWith("UserLog:")) << gone.toStdString();
    EXPECT_NE(gone, QStringLiteral("<no error>"));
    // An address that is no address.
    EXPECT_TRUE(reasonOf([] { Service1Soap(SoapClient("", kNs)).UserLog("a", "b"); }).contains("not valid"));
}
