/*
 * Carries the provider's settings between the ini file and a struct, and makes a web service
 * client or an open database connection from them. The password is scrambled only on its way to
 * the file and plain in the struct. The overload without settings reads the file anew at each
 * call, so a saved change counts from the next connection. The SMSet routines use the connection
 * they are given, not these settings.
 */
#include "backoffice/retail/sms/MsgProvider.h"

#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"

#include <QSqlQuery>

namespace {
const QString kSection = QStringLiteral("MsgProvider");
}

MsgProviderSettings ReadMsgProviderSettings(const QString& iniFile) {
    MsgProviderSettings s;
    const auto read = [&](const char* key) { return ReadIniString(iniFile, kSection, QString::fromLatin1(key)); };
    s.serviceUrl = read("ServiceUrl").trimmed();
    const QString ns = read("NameSpace").trimmed();
    // An empty entry keeps the struct's default.
    if (!ns.isEmpty()) s.nameSpace = ns;
    bool ok = false;
    const int timeout = read("TimeOut").trimmed().toInt(&ok);
    // "45" gives 45; "0", "-5", "abc" or a missing entry keep 30.
    if (ok && timeout > 0) s.timeoutSeconds = timeout;
    s.server = read("Server").trimmed();
    s.database = read("Database").trimmed();
    s.user = read("User").trimmed();
    // Not trimmed, unlike the others, since blanks may be part of the scrambled text.
    s.password = UnscrambleText(read("Password"));
    return s;
}

void WriteMsgProviderSettings(const QString& iniFile, const MsgProviderSettings& s) {
    const auto write = [&](const char* key, const QString& value) {
        WriteIniString(iniFile, kSection, QString::fromLatin1(key), value);
    };
    write("ServiceUrl", s.serviceUrl);
    write("NameSpace", s.nameSpace);
    write("TimeOut", QString::number(s.timeoutSeconds));
    write("Server", s.server);
    write("Database", s.database);
    write("User", s.user);
    write("Password", ScrambleText(s.password));
}

MsgProviderSettings MsgProviderSettingsOfProgram() { return ReadMsgProviderSettings(strIniFileName); }

Service1Soap MsgService(const MsgProviderSettings& s) {
    // The client takes milliseconds: 30 becomes 30000.
    return Service1Soap(SoapClient(s.serviceUrl, s.nameSpace, s.timeoutSeconds * 1000));
}

bool ConnectMsgProviderDb(Connection& conn, const MsgProviderSettings& s) {
    // Left before the connection is touched, so one already open stays open.
    if (s.database.isEmpty()) return false;
    try {
        if (conn.isOpen()) conn.close();
        return conn.open(s.server, s.user, s.password, s.database, nullptr);
    } catch (...) {
        return false;
    }
}

bool ConnectMsgProviderDb(Connection& conn) { return ConnectMsgProviderDb(conn, MsgProviderSettingsOfProgram()); }

SmsAccount ReadSmsAccount(Connection& conn) {
    SmsAccount a;
    QSqlQuery q = conn.query(QStringLiteral("SELECT CmpName, CmpPassword, Sign FROM SMSet"));
    // Without a row the texts stay empty and exists stays false.
    if (q.next()) {
        a.cmpName = q.value(0).toString();
        a.cmpPassword = q.value(1).toString();
        a.sign = q.value(2).toString();
        a.exists = true;
    }
    return a;
}

void SaveSmsAccount(Connection& conn, const SmsAccount& a) {
    // One row only: whatever stood there is replaced in the same transaction.
    TransactionGuard tx(conn);
    // If the insert throws, commit is never reached and the old row is not lost.
    conn.exec(QStringLiteral("DELETE FROM SMSet"));
    conn.exec(QStringLiteral("INSERT INTO SMSet(CmpName, CmpPassword, Sign) VALUES(?, ?, ?)"),
              {a.cmpName, a.cmpPassword, a.sign});
    tx.commit();
}
