/*
 * Holds the till's two connections, conServer and conClient, and decides which one sales work on
 * through blnPosOnLine. Going online always runs through ConnectPosAccount: connect to the server,
 * select the POS account, compare its data version, and only then set the flag to 1.
 * TakeUpLostServer and ToggleSaleMode both get there by ReconnectPosServer and leave the till
 * offline when it fails. Log lines that arise while the server is away wait in memory until a
 * reconnection succeeds.
 */
#include "pos/DMFM.h"

#include "core/ActionErrors.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "db/UpgradePackage.h"
#include "pos/PosGlobals.h"
#include "pos/data/LocalFile.h"
#include "pos/uShowMessage.h"

#include <QApplication>
#include <memory>

namespace pos {

// Created on first use, so both connections exist from the first call on, whoever makes it.
TDMFM& TDMFM::instance() {
    static TDMFM dm;
    return dm;
}

void TDMFM::closeAll() {
    conServer.close();
    conClient.close();
}

// The choice is made at each call. A reference kept across a change of mode would still point to
// the previous connection.
Connection& ModeConnection() {
    TDMFM& dm = TDMFM::instance();
    return blnPosOnLine == 1 ? dm.conServer : dm.conClient;
}

// Closes whatever local file was open before, so after a failure the former one is not available
// either. Exceptions end here as a message and false.
bool OpenLocalDatabase(const QString& path) {
    try {
        TDMFM::instance().conClient.close();
        OpenLocalFile(TDMFM::instance().conClient, path);
        return true;
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("无法连接本地数据库。")) + QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

bool ConnectPosServer(Connection& connection, const QString& server, const QString& login,
                      const QString& database, const QString& password) {
    const QString name = server.isEmpty() ? QStringLiteral(".") : server;
    connection.close();
    // The attempt blocks the window thread: the splash is painted before it.
    std::unique_ptr<TfrmSplash> splash;
    // The splash is a widget and needs a QApplication; without one the connection is made
    // silently. It lives until the function returns, and so covers the whole attempt.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        splash = std::make_unique<TfrmSplash>();
        splash->start(ConnectingText());
    }
    return ConnectDatabase(connection, name, login, database, password);
}

// Set by SelectPosAccount from the account's MinusStorage; NULL reads as 0 and gives false.
bool blnPosMinusStorage = false;

bool SelectPosAccount(QString& databaseName) {
    Connection& c = TDMFM::instance().conServer;
    // A hosted database name picks exactly that account, whatever its PosFlag. Otherwise the
    // lowest AccountNo with PosFlag 1 is taken, NULL counting as 0.
    QSqlQuery q = strHostedDBName.isEmpty()
                      ? c.query(QStringLiteral("SELECT AccountNo, DBName, MinusStorage FROM AccountInfo "
                                               "WHERE COALESCE(PosFlag,0)=1 ORDER BY AccountNo"))
                      : c.query(QStringLiteral("SELECT AccountNo, DBName, MinusStorage FROM AccountInfo WHERE DBName=?"),
                                {strHostedDBName});
    if (!q.next()) {
        ShowError(QStringLiteral("没有找到相关POS帐套！请在服务器设置一个POS帐套。"));
        return false;
    }
    databaseName = q.value(1).toString();
    blnPosMinusStorage = q.value(2).toInt() != 0;
    // The values are already copied out, so the result set is released before the same connection
    // switches to another database.
    q.finish();
    if (!ExecUseDatabase(c, databaseName)) {
        ShowError(QStringLiteral("无法连接到POS帐套，请检查网络是否已断开。"));
        return false;
    }
    return true;
}

// Only a prefix in this exact case counts: "DemoShop" matches, "demoshop" does not.
bool IsDemoDatabaseName(const QString& storedName) {
    return storedName.startsWith(QLatin1String("Demo"), Qt::CaseSensitive);
}

// The result is true only with the account selected and its version equal to the program's.
// refused is set to true for a version mismatch alone, so the caller can tell that from a server
// or account it could not reach.
bool ConnectPosAccount(const QString& server, const QString& login, const QString& password, bool* refused) {
    // Online only once the account is reached: a failure met on the way is
    // this attempt's own, never one to connect again for.
    blnPosOnLine = 0;
    if (refused) *refused = false;
    Connection& c = TDMFM::instance().conServer;
    if (!ConnectPosServer(c, server, login, MsdbName(), password)) {
        blnPosOnLine = 0;
        return false;
    }
    QString databaseName;
    bool found = false;
    try {
        // An exception leaves found false, so it takes the same exit as an account that could not
        // be selected.
        found = SelectPosAccount(databaseName);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    if (!found) {
        ShowError(QStringLiteral("无法取得帐套信息！"));
        blnPosOnLine = 0;
        return false;
    }
    // The till's routines are this program's: an account of another data
    // version is not worked on, and nothing of the start-up writes to it.
    AccountVersionCheck check;
    try {
        // Runs after SelectPosAccount, because the connection must already be in the account's
        // database for its version to be read.
        check = CheckAccountVersion(c, ProgramShippedVersions());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        c.close();
        return false;
    }
    if (check.match != AccountVersionMatch::Same) {
        ShowError(check.match == AccountVersionMatch::AccountNewer ? AccountNewerText(check)
                                                                  : AccountOlderText(check));
        c.close();
        if (refused) *refused = true;
        return false;
    }
    blnPosOnLine = 1;
    if (IsDemoDatabaseName(databaseName)) blnPosDemoData = 1;
    return true;
}

namespace {
// Shared by KeepForActionLog and WriteKeptActionLog. The lines are held in memory only and do not
// outlast the program.
QStringList& keptForActionLog() {
    static QStringList lines;
    return lines;
}
} // namespace

void KeepForActionLog(const QString& text) {
    QString line = text;
    // "\r\n" is replaced first, as a pair, so it becomes one blank; the other order would leave
    // the "\r" behind.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    keptForActionLog() << line.trimmed();
}

// Writes the oldest line first and returns how many were written. A line is removed only after its
// write succeeded, and the first failure ends the loop, so the remaining ones keep their order for
// the next call.
int WriteKeptActionLog(Connection& server) {
    QStringList& kept = keptForActionLog();
    int written = 0;
    while (!kept.isEmpty()) {
        QString error;
        if (!TryWriteUserLog(server, strPosCashierName, kept.first(), &error)) break;
        kept.removeFirst();
        ++written;
    }
    return written;
}

// Reads the settings from the ini file each time, so a changed server name or log-in takes effect
// at the next attempt. The password is stored scrambled there and is turned back before use.
bool ReconnectPosServer() {
    TDMFM::instance().conServer.close();
    const QString ini = strPosIniFile;
    const QString server = ReadIniString(ini, QStringLiteral("ConnectSet"), QStringLiteral("ServerName"));
    const QString login = ReadIniString(ini, QStringLiteral("ConnectSet"), QStringLiteral("DBAName"));
    const QString password =
        UnscrambleText(ReadIniString(ini, QStringLiteral("ConnectSet"), QStringLiteral("DBAPSW")));
    return ConnectPosAccount(server, login, password);
}

// True means that the server was lost and is connected again, with its account selected. False
// means that nothing was reconnected, either because the error had another cause or because the
// attempt failed.
bool TakeUpLostServer(const DbError& e) {
    static bool reconnecting = false;
    // A failure met while connecting again is that attempt's own, which
    // says why it could not.
    if (reconnecting) return false;
    Connection& server = TDMFM::instance().conServer;
    // When the till is offline, or the server still answers, the error belongs to the statement
    // itself: it is shown and the mode stays as it is.
    if (blnPosOnLine != 1 || ProbeConnection(server)) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return false;
    }
    // The server cannot take a log line now, so the error is kept before the attempt. If that
    // fails, the line waits for a later reconnection.
    KeepForActionLog(TranslateText(QStringLiteral("存取数据库错误！")) + QStringLiteral(" ") +
                     ExceptionText(e));
    reconnecting = true;
    bool back = false;
    try {
        back = ReconnectPosServer();
    } catch (...) {
        // Without this reset the flag would stay set after an exception, and each later loss of
        // the server would return false at once.
        reconnecting = false;
        throw;
    }
    reconnecting = false;
    if (back) {
        WriteKeptActionLog(server);
        return true;
    }
    blnPosOnLine = 0;
    ShowError(QStringLiteral("连接服务器失败，不能进行【连网销售】！系统进入【断网销售】模式。"));
    return false;
}

// Going offline only changes the flag and leaves conServer open. Going online makes a new
// connection and, on success, writes the kept log lines.
bool ToggleSaleMode() {
    if (blnPosOnLine == 1) {
        blnPosOnLine = 0;
        return true;
    }
    QString reason;
    try {
        // ConnectPosAccount has already set blnPosOnLine to 1 when this is true.
        if (ReconnectPosServer()) {
            WriteKeptActionLog(TDMFM::instance().conServer);
            return true;
        }
        reason = TranslateText(QStringLiteral("无法连接到服务器。"));
    } catch (const std::exception& e) {
        // An exception's own text replaces the general reason, so one message names the action and
        // its cause.
        reason = ExceptionText(e);
    }
    blnPosOnLine = 0;
    ShowError(TranslateText(QStringLiteral("切换到【连网销售】模式")) + QStringLiteral("\r\n") +
              TranslateText(QStringLiteral("无法完成此项操作。")) + QStringLiteral("\r\n") + reason);
    return false;
}

QDateTime GetServerOrLocalTime() {
    // The flag alone is not enough: the server's clock is asked only while its connection is open,
    // otherwise the till's own clock answers.
    if (blnPosOnLine == 1 && TDMFM::instance().conServer.isOpen()) return TDMFM::instance().conServer.serverTime();
    return QDateTime::currentDateTime();
}

// Table and field names are put into the statement as text, since only values can be bound, so
// callers must pass fixed names. The first matching row counts; a missing row and a NULL value
// both come back as an empty string.
QString LookupValue(const QString& table, const QString& keyField, const QString& keyValue, bool onServer,
                    const QString& resultField) {
    Connection& c = onServer ? TDMFM::instance().conServer : TDMFM::instance().conClient;
    QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(resultField, table, keyField), {keyValue});
    return q.next() ? q.value(0).toString() : QString();
}

bool RecordExists(const QString& table, const QString& keyField, const QString& keyValue, bool onServer) {
    // The caller picks the database here, independently of the sale mode that ModeConnection
    // follows.
    Connection& c = onServer ? TDMFM::instance().conServer : TDMFM::instance().conClient;
    return c.exists(QStringLiteral("SELECT %1 FROM %2 WHERE %1=?").arg(keyField, table), {keyValue});
}

} // namespace pos
