/*
 * Opens and tests database connections, reads and writes ini files, and supplies small system
 * texts and a reversible character scrambler. Each connection attempt first goes through resolve,
 * which reads the directory settings from the ini file, lets LookupHostedServer swap in the real
 * server and log-in where the name carries a marker, and records the hosted database in
 * strHostedDBName. ConnectDatabase and TestConnection report a failed lookup through RunAction and
 * return false, while ResolveHostedServer lets the exception reach its caller. The ini routines
 * keep the rest of a file's lines as they were and count their writes, so that readers can notice
 * a change.
 */
#include "core/ProAndFunc.h"
#include "core/IniWrites.h"

#include "core/ActionErrors.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Password.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <atomic>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <memory>

namespace {
// Limits for the working connection, for TestConnection's probe and for the directory's own
// database, in seconds; the fetch limit below is in milliseconds.
constexpr int kConnectTimeoutSeconds = 53;
constexpr int kTestTimeoutSeconds = 35;
constexpr int kDirectoryConnectTimeoutSeconds = 15;
constexpr int kDirectoryFetchTimeoutMs = 15000;

// The two alphabets of the scrambler: the same 66 characters, shuffled, so a
// scrambled password stays plain ASCII that an ini line can hold.
const QString kSourceAlphabet =
    QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.@");
// Characters are paired by position: "0" becomes "W". Both alphabets must hold the same
// characters, each once, or UnscrambleText cannot restore the text.
const QString kTargetAlphabet =
    QStringLiteral("WgdnfCT2mzRq54LHBOXhGsQ_3ck6tPaMl.bo1eDiy9FwNKrJ-0vZuxAp87IY@VEjUS");

QString substitute(const QString& text, const QString& from, const QString& to) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A character outside the alphabet, such as a blank or a Chinese one, passes unchanged in
        // both directions. Upper and lower case are different characters here.
        const qsizetype i = from.indexOf(c);
        out += i >= 0 ? to[i] : c;
    }
    return out;
}

QString iniFileForSettings() {
    return strIniFileName.isEmpty() ? DataFolder() + QStringLiteral("/ConfigServer.ini") : strIniFileName;
}

// ---- ini lines ----------------------------------------------------------------
struct IniText {
    // The lines carry no line breaks; newline and bom remember how the file was written, so that
    // saving keeps its form.
    QStringList lines;
    QString newline = QStringLiteral("\n");
    bool bom = false;
};

IniText loadIni(const QString& fileName) {
    IniText ini;
    QFile f(fileName);
    // A file that cannot be opened reads as one without lines: ReadIniString then finds nothing,
    // and WriteIniString starts from an empty text.
    if (!f.open(QIODevice::ReadOnly)) return ini;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        ini.bom = true;
        // Left in place, the mark would stand before the first "[" and hide that section header.
        data.remove(0, 3);
    }
    QString text = QString::fromUtf8(data);
    // One Windows line break decides for the whole file, so mixed line breaks become uniform at
    // the next write.
    if (text.contains(QStringLiteral("\r\n"))) ini.newline = QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.lines = text.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece; it is written back by the join.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty()) ini.lines.removeLast();
    return ini;
}

// The section's name when the line is a section header, else a null text.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return QString();
    // The last bracket closes the name, so "[a]b]" is the section "a]b", and text after that
    // bracket is ignored.
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1) return QString();
    const QString name = t.mid(1, close - 1).trimmed();
    return name.isNull() ? QString(QLatin1String("")) : name; // never null for a header
}

// Expects a trimmed line. A comment is a whole line; a semicolon after a value belongs to the
// value.
bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Splits "key=value"; false for blank lines, comments and lines without "=".
bool keyValueOf(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t)) return false;
    // Splits at the first "=", so a value may contain more of them: "a=b=c" gives "a" and "b=c". A
    // line that begins with "=" has no key and is refused.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    // A value written with blanks at its edges is kept in double quotes, which
    // come off again here, as other programs reading such files expect.
    if (value->size() >= 2 && value->startsWith(QLatin1Char('"')) && value->endsWith(QLatin1Char('"')))
        *value = value->mid(1, value->size() - 2);
    return true;
}

// Section and key names both match without regard to case.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- hosted-server directory ------------------------------------------------------
QByteArray fetch(const QUrl& url, int timeoutMs) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Ends a transfer that stalls. The timer below limits the total wait, which data trickling in
    // could otherwise stretch.
    request.setTransferTimeout(timeoutMs);
    // Declared after the manager so that it is destroyed first: the manager owns its replies and
    // would otherwise delete this one before the pointer does.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Waits without blocking timers and network events, but holds back clicks and keys, so the
    // user cannot start another action meanwhile. A reply that has already finished must not enter
    // the loop, because its finished signal is past and could not end it.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Still unfinished here means that the timer ended the loop.
    if (!reply->isFinished()) {
        reply->abort();
        throw DbError(TranslateText(QStringLiteral("无法连接到服务器。")) +
                      QStringLiteral("\n%1: time-out").arg(url.toString()));
    }
    // An HTTP error status such as 404 arrives here as well, so an error page is not parsed as a
    // directory.
    if (reply->error() != QNetworkReply::NoError)
        throw DbError(TranslateText(QStringLiteral("无法连接到服务器。")) +
                      QStringLiteral("\n%1: %2").arg(url.toString(), reply->errorString()));
    return reply->readAll();
}

// The lookup every connection passes through; keeps strHostedDBName.
HostedLookup resolve(const QString& server, const QString& database, const QString& user,
                     const QString& password) {
    // Cleared first, so a lookup that throws does not leave the hosted database of an earlier
    // connection behind.
    strHostedDBName.clear();
    const HostedLookup r = LookupHostedServer(ReadHostedServerSettings(), server, database, user, password);
    strHostedDBName = r.hostedDatabase;
    return r;
}
} // namespace

// ---- connections ------------------------------------------------------------------
bool ConnectDatabase(Connection& connection, const QString& server, const QString& user,
                     const QString& database, const QString& password) {
    const QString given = server.trimmed().isEmpty() ? QStringLiteral(".") : server.trimmed();
    HostedLookup r;
    // Called from the log-in wizard's buttons: a directory that cannot be
    // reached is said here and is one more failed connection, never an
    // exception into the event loop.
    if (!RunAction([&] { r = resolve(given, database, user, password); })) {
        // Each failure leaves the connection closed, so the caller cannot go on working with the
        // previous database.
        connection.close();
        return false;
    }
    // The old connection closes only after the lookup has finished, but before the refusal test,
    // so a refused password also ends it.
    connection.close();
    // The embedded engine and a server that trusts its clients would accept any
    // password: a password the directory refused fails here whatever the engine.
    if (r.passwordRefused) return false;
    return connection.open(r.server, r.user, r.password, r.database, nullptr, kConnectTimeoutSeconds);
}

bool TestConnection(const QString& server, const QString& user, const QString& password,
                    const QString& database, QString* error) {
    HostedLookup r;
    // error is filled by open alone. After a failed lookup or a refused password it keeps whatever
    // the caller had put there.
    if (!RunAction([&] { r = resolve(server, database, user, password); })) return false;
    if (r.passwordRefused) return false;
    // A separate connection, so the caller's working one stays as it is. strHostedDBName is still
    // overwritten by the lookup above.
    Connection probe;
    const bool ok = probe.open(r.server, r.user, r.password, r.database, error, kTestTimeoutSeconds);
    probe.close();
    return ok;
}

// The texts are compared in lower case, which is why the SQLSTATE is written "28p01". A text that
// fits none of the groups gives a null string, and a known reason comes back in Chinese, not yet
// translated.
QString ConnectionFailureReason(const QString& serverText) {
    // PostgreSQL's texts (and the SQLSTATE its driver may add): the role, the
    // password, then the address.
    const QString t = serverText.toLower();
    if (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist")))
        return QStringLiteral("服务器上没有这个管理员名。");
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("28p01")) ||
        t.contains(QLatin1String("no password supplied")))
        return QStringLiteral("管理员的密码不正确。");
    if (t.contains(QLatin1String("connection refused")) || t.contains(QLatin1String("could not connect")) ||
        t.contains(QLatin1String("could not translate host name")) ||
        t.contains(QLatin1String("no route to host")) || t.contains(QLatin1String("timeout expired")) ||
        t.contains(QLatin1String("name or service not known")))
        return QStringLiteral("该地址上没有可连接的服务器。");
    return QString();
}

bool ExecUseDatabase(Connection& connection, const QString& database) {
    // Switching the database needs a connection that is already open.
    if (!connection.isOpen()) return false;
    return connection.use(database);
}

// ---- hosted-server lookup ------------------------------------------------------------
HostedServerSettings ReadHostedServerSettings() {
    // Read afresh at each call, so an edited file takes effect at the next connection. A missing
    // key gives a null text, which turns its directory off.
    const QString file = iniFileForSettings();
    const QString section = QStringLiteral("HostedServer");
    HostedServerSettings s;
    s.directoryA = ReadIniString(file, section, QStringLiteral("DirectoryA"));
    s.directoryB = ReadIniString(file, section, QStringLiteral("DirectoryB"));
    s.markerA = ReadIniString(file, section, QStringLiteral("MarkerA"));
    s.markerB = ReadIniString(file, section, QStringLiteral("MarkerB"));
    return s;
}

// Takes the place of the password when the directory refuses it. ResolveHostedServer returns no
// refusal flag, so this value is the sign its callers get; the control characters at both ends
// keep it apart from normal typed passwords.
QString HostedWrongPassword() {
    return QStringLiteral("\x01hosted-password-refused\x01");
}

void ReadHostDirectory(const QString& baseUrl, const QString& file, bool alternate, QString& server,
                       QString& database, QString& user, QString& password) {
    // Emptied first, so that a blank address, which is no error, and a failed fetch do not leave
    // old values in the results.
    server.clear();
    database.clear();
    user.clear();
    password.clear();
    if (baseUrl.trimmed().isEmpty()) return;
    QString base = baseUrl.trimmed();
    // Without the final slash, resolving would replace the last part of the path: /app would lead
    // to /UploadFile/db.xml, while /app/ leads to /app/UploadFile/db.xml.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QUrl url = QUrl(base).resolved(QUrl(file));
    if (!url.isValid())
        throw DbError(QStringLiteral("invalid hosted-server directory address: %1").arg(baseUrl));
    const QByteArray data = fetch(url, kDirectoryFetchTimeoutMs);

    QXmlStreamReader xml(data);
    // Steps into the root element, whatever its name. An empty or malformed answer has none and is
    // an error.
    if (!xml.readNextStartElement())
        throw DbError(QStringLiteral("%1: %2").arg(url.toString(), xml.errorString()));
    QString ip, ip2;
    // Visits the direct children of the root. Reading an element's text also moves past its end,
    // so the next step finds its sibling. Unknown names are skipped, and a repeated name keeps its
    // last text.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString().toLower();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (name == QLatin1String("ip"))
            ip = text;
        else if (name == QLatin1String("ip2"))
            ip2 = text;
        else if (name == QLatin1String("dbname"))
            database = text;
        else if (name == QLatin1String("sa"))
            user = text;
        else if (name == QLatin1String("password"))
            password = text;
    }
    // The loop also ends on malformed XML, so this test tells a broken file from a finished one.
    // The database, user and password may already be filled when it throws.
    if (xml.hasError()) throw DbError(QStringLiteral("%1: %2").arg(url.toString(), xml.errorString()));
    server = alternate ? ip2 : ip;
}

void ReadHostDirectoryA(bool alternate, QString& server, QString& database, QString& user,
                        QString& password) {
    // The two directories use different paths, in spelling and in case; a web server may tell
    // upper from lower case, so they are not interchangeable.
    ReadHostDirectory(ReadHostedServerSettings().directoryA, QStringLiteral("UploadFile/db.xml"), alternate,
                      server, database, user, password);
}

void ReadHostDirectoryB(bool alternate, QString& server, QString& database, QString& user,
                        QString& password) {
    ReadHostDirectory(ReadHostedServerSettings().directoryB, QStringLiteral("uploadfiles/db.xml"), alternate,
                      server, database, user, password);
}

HostedLookup LookupHostedServer(const HostedServerSettings& s, const QString& server, const QString& database,
                                const QString& user, const QString& password) {
    HostedLookup r;
    // Starts from what the caller gave, so an ordinary server and a name the directory does not
    // know come back unchanged.
    r.server = server;
    r.database = database;
    r.user = user;
    r.password = password;

    // A directory needs both an address and a marker. An empty marker must turn it off, because
    // every name starts with an empty text.
    const bool aOn = !s.directoryA.trimmed().isEmpty() && !s.markerA.isEmpty();
    const bool bOn = !s.directoryB.trimmed().isEmpty() && !s.markerB.isEmpty();
    const bool beginsA = aOn && server.startsWith(s.markerA);
    const bool beginsB = bOn && server.startsWith(s.markerB);
    if (!beginsA && !beginsB)
        return r; // an ordinary server (a marker in the middle of the name counts for nothing)
    r.hosted = true;
    // An ending marker counts only for a name that has passed the test above, so it cannot make a
    // server hosted by itself.
    const bool endsA = aOn && server.endsWith(s.markerA);
    const bool endsB = bOn && server.endsWith(s.markerB);

    // A name that ends with the marker asks for the directory's alternate address.
    QString dirServer, dirDatabase, dirUser, dirPassword;
    // The first match wins, so an ending A marker decides even when the name begins with B's.
    if (endsA)
        ReadHostDirectory(s.directoryA, QStringLiteral("UploadFile/db.xml"), true, dirServer, dirDatabase,
                          dirUser, dirPassword);
    else if (beginsA)
        ReadHostDirectory(s.directoryA, QStringLiteral("UploadFile/db.xml"), false, dirServer, dirDatabase,
                          dirUser, dirPassword);
    else if (endsB)
        ReadHostDirectory(s.directoryB, QStringLiteral("uploadfiles/db.xml"), true, dirServer, dirDatabase,
                          dirUser, dirPassword);
    else
        ReadHostDirectory(s.directoryB, QStringLiteral("uploadfiles/db.xml"), false, dirServer, dirDatabase,
                          dirUser, dirPassword);

    QString hostedName = server;
    // Just the ending marker comes off; the one in front is part of the name looked up. If A's
    // marker were "#", then "#shop#" would be looked up as "#shop".
    if (endsA)
        hostedName.chop(s.markerA.size());
    else if (endsB)
        hostedName.chop(s.markerB.size());

    Connection directory;
    QString error;
    // A failure here throws, so it counts as a failed lookup and not as an unknown name.
    if (!directory.open(dirServer, dirUser, dirPassword, dirDatabase, &error,
                        kDirectoryConnectTimeoutSeconds))
        throw DbError(TranslateText(QStringLiteral("无法连接到服务器。")) + QLatin1Char('\n') + error);
    QString ip, dbName, dbPassword;
    {
        // The inner block destroys the query before the directory connection closes, since a query
        // must not outlive its connection. The name is bound as a value, so quotes in it do no
        // harm to the SQL.
        QSqlQuery q = directory.query(
            QStringLiteral("SELECT IP, DBName, DBPSW FROM JBUser WHERE DnsName = ?"), {hostedName});
        // Reads the first row. Without a row all three texts stay empty, and neither branch below
        // applies.
        if (q.next()) {
            ip = q.value(0).toString().trimmed();
            dbName = q.value(1).toString().trimmed();
            // Not trimmed, unlike the two columns before: blanks in a password count.
            dbPassword = q.value(2).toString();
        }
    }
    directory.close();

    // A database name wins over an address. The database then lies on the directory's own server
    // and is opened with the directory's log-in, while the typed password is just checked against
    // the row.
    if (!dbName.isEmpty()) {
        r.server = dirServer;
        r.database = dbName;
        r.hostedDatabase = dbName;
        r.user = dirUser;
        // The hosting service's directory keeps its own passwords as plain
        // text (this program never writes them): compared in constant time.
        r.passwordRefused = !ConstantTimeEquals(password.toUtf8(), dbPassword.toUtf8());
        r.password = r.passwordRefused ? HostedWrongPassword() : dirPassword;
    } else if (!ip.isEmpty()) {
        // With an address alone, the caller's database, user and password go on to that server.
        // hostedDatabase stays empty, and no password is checked here.
        r.server = ip;
    }
    return r;
}

void ResolveHostedServer(const QString& server, QString& database, QString& user, QString& password,
                         QString& outServer) {
    // Set before the lookup, so if that throws, the caller still has the given server name and its
    // other values are untouched.
    outServer = server;
    const HostedLookup r = resolve(server, database, user, password);
    outServer = r.server;
    database = r.database;
    user = r.user;
    password = r.password;
}

// ---- ini files ----------------------------------------------------------------------
QString ReadIniString(const QString& fileName, const QString& section, const QString& key) {
    const IniText ini = loadIni(fileName);
    bool inSection = false;
    for (const QString& line : ini.lines) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            // Each header decides anew, so keys before the first header are ignored, and a section
            // that appears twice is searched in both places.
            inSection = sameName(name, section);
            continue;
        }
        QString k, v;
        // The first matching key wins.
        if (inSection && keyValueOf(line, &k, &v) && sameName(k, key)) return v;
    }
    return QString();
}

namespace {
// Atomic, so the count can be read from one thread while another writes a file.
std::atomic<quint64> iniWrites{0};
} // namespace

// A reader can keep this number with what it has read. If the number is still the same later, no
// write has begun or ended in between.
quint64 IniWriteCount() {
    return iniWrites.load();
}

void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value) {
    // Counted before and after: a reader between the two reads again.
    ++iniWrites;
    // The destructor counts on every way out, including the exceptions thrown when saving fails.
    struct Written {
        ~Written() { ++iniWrites; }
    } written;
    IniText ini = loadIni(fileName);
    QString clean = value;
    // A line break would split the value over two lines of the file. This comes before the test
    // for blanks, so a break at the end turns into a blank that gets quoted.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Blanks at the edges (a password) and a value that is itself quoted
    // survive the reading's trim only inside quotes.
    if (clean != clean.trimmed() ||
        (clean.size() >= 2 && clean.startsWith(QLatin1Char('"')) && clean.endsWith(QLatin1Char('"'))))
        clean = QLatin1Char('"') + clean + QLatin1Char('"');

    // -1 means not found. lastContent is the last line of the section that is not blank, and a
    // comment counts as content.
    qsizetype sectionLine = -1, lastContent = -1, keyLine = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QString name = sectionOf(ini.lines[i]);
        if (!name.isNull()) {
            if (inSection) break; // past the end of our section
            inSection = sameName(name, section);
            if (inSection) sectionLine = lastContent = i;
            continue;
        }
        if (!inSection) continue;
        // Skipping blank lines puts a new key directly below the section's content, ahead of the
        // gap before the next header.
        if (!ini.lines[i].trimmed().isEmpty()) lastContent = i;
        QString k, v;
        if (keyValueOf(ini.lines[i], &k, &v) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }
    if (keyLine >= 0) {
        const QString line = ini.lines[keyLine];
        // Keep the key's spelling and the blanks around "=" as they were.
        qsizetype start = line.indexOf(QLatin1Char('=')) + 1;
        // For "Key = old" this stops at the "o", so "Key = " is kept and the new value follows it.
        while (start < line.size() && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t')))
            ++start;
        ini.lines[keyLine] = line.left(start) + clean;
    } else if (sectionLine >= 0) {
        ini.lines.insert(lastContent + 1, key + QLatin1Char('=') + clean);
    } else {
        // A new section at the end gets a blank line in front, unless the file is empty or already
        // ends with one.
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty()) ini.lines << QString();
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + clean;
    }

    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed save
    // leaves the old settings whole.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) throw DbError(QStringLiteral("%1: %2").arg(fileName, f.errorString()));
    QByteArray data;
    if (ini.bom) data += "\xEF\xBB\xBF";
    // The text ends with a line break even if the file had none before.
    data += (ini.lines.join(ini.newline) + ini.newline).toUtf8();
    f.write(data);
    // A failed write is remembered by the file and makes commit return false, so this one test
    // covers both steps.
    if (!f.commit()) throw DbError(QStringLiteral("%1: %2").arg(fileName, f.errorString()));
}

// ---- system -----------------------------------------------------------------------------
QString ComputerNameText(const QString& systemAnswer) {
    // Null and empty are different answers: null gives the local address, while an empty or blank
    // name gives a translated "unknown computer".
    if (systemAnswer.isNull()) return QStringLiteral("127.0.0.1");
    if (systemAnswer.trimmed().isEmpty()) return TranslateText(QStringLiteral("未知计算机"));
    return systemAnswer.trimmed();
}

QString GetComputerNameText() {
    return ComputerNameText(QSysInfo::machineHostName());
}

QString WindowsVersionName() {
    const QString name = QSysInfo::prettyProductName().trimmed();
    return name.isEmpty() || name.startsWith(QLatin1String("Windows")) ? QStringLiteral("Linux") : name;
}

QString EditionName(int code) {
    // Code 12 is the one edition with a name; other codes give a null text.
    if (code != 12) return QString();
    // The label keeps its ASCII brackets in Chinese; its English is the phrase
    // table's row of the same label in full-width brackets.
    return intLanguage == 1 ? TranslateText(QStringLiteral("服装版（后台）"))
                            : QStringLiteral("服装版(后台)");
}

// ---- scrambler ------------------------------------------------------------------------------
QString ScrambleSourceAlphabet() {
    return kSourceAlphabet;
}
QString ScrambleTargetAlphabet() {
    return kTargetAlphabet;
}
// Replaces character by character, so the length stays the same and equal texts give equal
// results.
QString ScrambleText(const QString& text) {
    return substitute(text, kSourceAlphabet, kTargetAlphabet);
}
// The same replacement with the alphabets exchanged. It must run on scrambled text: a plain "W"
// would turn into "0".
QString UnscrambleText(const QString& text) {
    return substitute(text, kTargetAlphabet, kSourceAlphabet);
}
