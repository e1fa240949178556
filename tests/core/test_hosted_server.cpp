// The hosted-server lookup against a directory served over HTTP on 127.0.0.1
// and a directory database of its own.
#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "db/AccountDatabase.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {
// Answers each GET with the file stored under its path, or 404.
class DirectoryHttpServer : public QObject {
  public:
    // Port 0 lets the system pick a free port, so the address is known only after listen() and has
    // to be read through baseUrl(). Requests are answered from the event loop of the thread, so a
    // lookup must let events run while it waits for its reply.
    DirectoryHttpServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    // The key must equal the path of the request line exactly, leading slash and letter case
    // included; anything else is answered with 404.
    QHash<QString, QByteArray> files; // "/UploadFile/db.xml" -> body
    // Paths in order of arrival, with those answered by 404 among them, so a test can tell which
    // directory was asked and how often.
    QStringList requested;

  private:
    void accept() {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            // A request may arrive in several pieces. The buffer is owned by the readyRead handler
            // and lives as long as that connection does.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                // The blank line ends the headers, and a GET has no body, so from here on the
                // request is complete.
                if (!buffer->contains("\r\n\r\n")) return;
                // "GET /dirA/UploadFile/db.xml HTTP/1.1" splits into three parts and the second is
                // the path. A line without a blank leaves the path empty.
                const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
                requested << path;
                const bool found = files.contains(path);
                const QByteArray body = found ? files.value(path) : QByteArray("not found");
                s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                         QByteArray("Content-Type: text/xml; charset=utf-8\r\nContent-Length: ") +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->flush();
                // The socket closes only after the pending bytes are written; its disconnected
                // signal then deletes it.
                s->disconnectFromHost();
            });
        }
    }
    QTcpServer m_server;
};

// The four values are filled in by one arg() call, so a "%1" inside a value is not replaced again.
// They go in unescaped and must not contain "<" or "&".
QByteArray directoryXml(const QString& ip, const QString& ip2, const QString& db, const QString& sa) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<db><ip>%1</ip><ip2>%2</ip2>"
                          "<dbname>%3</dbname><sa>%4</sa><password></password></db>")
        .arg(ip, ip2, db, sa)
        .toUtf8();
}
} // namespace

class HostedServerTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp() leaves only that function, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        // The directory database with its own JBUser table.
        m_directoryDb = newDatabaseName();
        auto s = openServer();
        CreateEmptyDatabase(*s, m_directoryDb);
        Connection d;
        ASSERT_TRUE(d.open(server(), "postgres", QString(), m_directoryDb));
        d.exec("CREATE TABLE JBUser(DnsName VARCHAR(100), IP VARCHAR(100), DBName VARCHAR(63), DBPSW "
               "VARCHAR(100))");
        // A hosted account behind directory A, and a plain redirection behind directory B.
        d.exec("INSERT INTO JBUser(DnsName, IP, DBName, DBPSW) VALUES(?,?,?,?)",
               {"cloudA.shop1", "", accountDb(), "秘密'1"});
        // This row has an address but no database name, which makes it a redirection: its "x" is
        // never compared with the typed password.
        d.exec("INSERT INTO JBUser(DnsName, IP, DBName, DBPSW) VALUES(?,?,?,?)",
               {"cloudB.shop2", realServer(), "", "x"});
        // The key ends in a dot because the typed name is "cloudA.shop3.cloudA.": without its
        // final marker, "cloudA.shop3." remains.
        d.exec("INSERT INTO JBUser(DnsName, IP, DBName, DBPSW) VALUES(?,?,?,?)",
               {"cloudA.shop3.", "", accountDb(), ""});
        d.close();

        const QByteArray xml = directoryXml(realServer(), realServer(), m_directoryDb, "postgres");
        http.files.insert("/dirA/UploadFile/db.xml", xml);
        http.files.insert("/dirB/uploadfiles/db.xml", xml);
        // One base address ends in a slash and the other does not. Both must lead to paths with
        // single slashes, as the tests on http.requested check.
        setDirectories(http.baseUrl() + "dirA/", http.baseUrl() + "dirB");
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }

    // The server text of this engine as the directory hands it out ("." for the embedded engine).
    QString realServer() const { return server().isEmpty() ? QStringLiteral(".") : server(); }
    // The markers are written even when both addresses are empty, so an empty address alone is
    // what turns the directory off.
    void setDirectories(const QString& a, const QString& b) {
        WriteIniString(strIniFileName, "HostedServer", "DirectoryA", a);
        WriteIniString(strIniFileName, "HostedServer", "DirectoryB", b);
        WriteIniString(strIniFileName, "HostedServer", "MarkerA", "cloudA.");
        WriteIniString(strIniFileName, "HostedServer", "MarkerB", "cloudB.");
    }

    // Each test gets a new fixture object, so the list of requests starts empty and the files are
    // those of SetUp().
    DirectoryHttpServer http;
    QString m_directoryDb;
};
TESSALY_BOTH_ENGINES(HostedServerTest);

// The typed user and database differ from the expected ones, so the test passes only if the
// directory's values replace them. The password holds a quote and non-ASCII characters, which must
// survive the comparison.
TEST_P(HostedServerTest, RightPasswordConnectsWithTheDirectoryLogin) {
    Connection c;
    ASSERT_TRUE(ConnectDatabase(c, "cloudA.shop1", "typed_user", "typed_db", "秘密'1"));
    EXPECT_EQ(NormalizeDatabaseName(c.database()), NormalizeDatabaseName(accountDb()));
    EXPECT_EQ(c.user(), "postgres");
    EXPECT_EQ(c.server(), realServer());
    EXPECT_EQ(strHostedDBName, accountDb());
    EXPECT_TRUE(c.hasTable("JBClient"));
    // Checked before TestConnection(), which does a lookup of its own.
    EXPECT_EQ(http.requested, QStringList({"/dirA/UploadFile/db.xml"}));
    EXPECT_TRUE(TestConnection("cloudA.shop1", "typed_user", "秘密'1", "typed_db"));
}

// A wrong password does not stop the lookup: user, database and target are still filled in, but
// the password becomes HostedWrongPassword(). The connection is then refused even on an engine
// that checks no passwords.
TEST_P(HostedServerTest, WrongPasswordFailsWhateverTheEngine) {
    QString db = "typed_db", user = "typed_user", password = "秘密", target;
    ResolveHostedServer("cloudA.shop1", db, user, password, target);
    EXPECT_EQ(password, HostedWrongPassword());
    EXPECT_EQ(user, "postgres");
    EXPECT_EQ(db, accountDb());
    EXPECT_EQ(target, realServer());

    Connection c;
    EXPECT_FALSE(ConnectDatabase(c, "cloudA.shop1", "typed_user", "typed_db", "秘密"));
    EXPECT_FALSE(c.isOpen());
    // Text shaped as SQL is just another wrong password, and so is an empty one while the row
    // holds a password.
    EXPECT_FALSE(ConnectDatabase(c, "cloudA.shop1", "typed_user", "typed_db", "' or '1'='1"));
    EXPECT_FALSE(TestConnection("cloudA.shop1", "typed_user", "", "typed_db"));
}

TEST_P(HostedServerTest, IpOnlyRowRedirectsAndKeepsTypedValues) {
    Connection c;
    ASSERT_TRUE(ConnectDatabase(c, "cloudB.shop2", "postgres", accountDb(), ""));
    EXPECT_EQ(c.server(), realServer());
    EXPECT_EQ(NormalizeDatabaseName(c.database()), NormalizeDatabaseName(accountDb()));
    EXPECT_TRUE(strHostedDBName.isEmpty());
    EXPECT_EQ(http.requested, QStringList({"/dirB/uploadfiles/db.xml"}));

    // All four arguments after the name are variables because the lookup may overwrite them; here
    // only target may change.
    QString db = "typed_db", user = "typed_user", password = "pw", target;
    ResolveHostedServer("cloudB.shop2", db, user, password, target);
    EXPECT_EQ(target, realServer());
    EXPECT_EQ(db, "typed_db");
    EXPECT_EQ(user, "typed_user");
    EXPECT_EQ(password, "pw");
}

TEST_P(HostedServerTest, TrailingMarkerUsesTheAlternateAddress) {
    // "ip" leads nowhere; only "ip2" reaches the directory database.
    http.files.insert("/dirA/UploadFile/db.xml",
                      directoryXml("127.0.0.1:1", realServer(), m_directoryDb, "postgres"));
    Connection c;
    ASSERT_TRUE(ConnectDatabase(c, "cloudA.shop3.cloudA.", "typed_user", "", ""));
    EXPECT_EQ(strHostedDBName, accountDb());
    // A directory that cannot be reached is said once and is a failed
    // connection: the wizard's buttons call this, nothing may escape them.
    QStringList shown;
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
        shown << message;
        return 7;
    });
    // Starting from true, an exception cannot be mistaken for the expected false.
    bool connected = true;
    EXPECT_NO_THROW(connected = ConnectDatabase(c, "cloudA.shop1", "typed_user", "", "秘密'1"));
    EXPECT_FALSE(connected);
    EXPECT_NO_THROW(connected = TestConnection("cloudA.shop1", "typed_user", "秘密'1", ""));
    EXPECT_FALSE(connected);
    // The handler refers to the local list, so it must be removed before the test returns.
    SetMessageHandler(nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(TranslateText(QStringLiteral("无法连接到服务器。")))) << shown[0].toStdString();
}

// A marker counts only at the start of a name: "shop.cloudA.x" has it in the middle and
// "x.cloudB." at the end, and neither causes a request.
TEST_P(HostedServerTest, OrdinaryNamesNeverAskTheDirectory) {
    const HostedServerSettings settings = ReadHostedServerSettings();
    for (const QString& name :
         {QString("shop.cloudA.x"), QString("x.cloudB."), QString("127.0.0.1"), QString(".")}) {
        const HostedLookup r = LookupHostedServer(settings, name, "db", "u", "p");
        EXPECT_FALSE(r.hosted) << name.toStdString();
        EXPECT_EQ(r.server, name);
        EXPECT_EQ(r.database, "db");
        EXPECT_EQ(r.password, "p");
    }
    EXPECT_TRUE(http.requested.isEmpty());
    // An unknown hosted name, even one shaped as SQL, changes nothing.
    const HostedLookup r = LookupHostedServer(settings, "cloudA.x' OR '1'='1", "db", "u", "p");
    // hosted tells that the name carries a marker, not that a row was found; with no row,
    // hostedDatabase stays empty and the typed values come back.
    EXPECT_TRUE(r.hosted);
    EXPECT_EQ(r.server, "cloudA.x' OR '1'='1");
    EXPECT_TRUE(r.hostedDatabase.isEmpty());
    EXPECT_EQ(r.password, "p");
}

TEST_P(HostedServerTest, DirectoryOffTreatsEveryNameAsOrdinary) {
    setDirectories(QString(), QString());
    QString db = "d", user = "u", password = "p", target;
    ResolveHostedServer("cloudA.shop1", db, user, password, target);
    EXPECT_EQ(target, "cloudA.shop1");
    EXPECT_EQ(db, "d");
    EXPECT_EQ(password, "p");
    EXPECT_TRUE(strHostedDBName.isEmpty());
    EXPECT_TRUE(http.requested.isEmpty());
    // An ordinary connection is unaffected, and an empty server name means the embedded engine.
    Connection c;
    EXPECT_TRUE(ConnectDatabase(c, server(), "postgres", accountDb(), ""));
    if (engine() == Engine::SQLite) {
        EXPECT_TRUE(ConnectDatabase(c, "", "", accountDb(), ""));
        EXPECT_EQ(c.server(), ".");
    }
}

// A directory that cannot be read is said to the user and the connection
// fails; nothing is thrown into the caller's slot.
TEST_P(HostedServerTest, UnreadableDirectoryIsShownAndFailsTheConnection) {
    QStringList shown;
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString& detail) {
        shown << message + detail;
        return 7;
    });
    // Two kinds of failure follow: directory A answers 404, then directory B answers 200 with XML
    // that breaks off. Each must give one message, two in all.
    http.files.clear();
    Connection c;
    EXPECT_FALSE(ConnectDatabase(c, "cloudA.shop1", "u", "", ""));
    http.files.insert("/dirB/uploadfiles/db.xml", "<db><ip>");
    EXPECT_FALSE(TestConnection("cloudB.shop2", "u", "", ""));
    SetMessageHandler(nullptr);
    EXPECT_EQ(shown.size(), 2) << shown.join(" / ").toStdString();
}

TEST_P(HostedServerTest, UseSwitchesDatabaseAndRefusesMissingOne) {
    Connection c;
    ASSERT_TRUE(ConnectDatabase(c, server(), "postgres", accountDb(), ""));
    EXPECT_TRUE(ExecUseDatabase(c, MsdbName()));
    EXPECT_TRUE(c.hasTable("AccountInfo"));
    // A refused switch must leave the connection on its previous database, so AccountInfo is still
    // found afterwards.
    EXPECT_FALSE(ExecUseDatabase(c, "no_such_database_here"));
    EXPECT_TRUE(c.hasTable("AccountInfo"));
}
