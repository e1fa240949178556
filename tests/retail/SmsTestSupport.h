#pragma once
// What the short-message tests share: a provider database made for the test
// on the test's engine (its two tables as the provider keeps them), and the
// program's ConfigServer.ini pointing at it and at a fake service.

#include "backoffice/retail/sms/MsgProvider.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QDir>

// Creates the provider database `name` on the server and its tables.
inline void CreateProviderDatabase(const QString& server, Connection& serverConn, const QString& name) {
    Connection c;
    QString error;
    if (IsEmbeddedServer(server)) {
        if (!c.openFile(SQLiteFileFor(name), true, &error)) throw DbError(QStringLiteral("provider database: ") + error);
    } else {
        serverConn.exec(QStringLiteral("CREATE DATABASE ") + name);
        if (!c.open(server, QStringLiteral("postgres"), QString(), name, &error))
            throw DbError(QStringLiteral("provider database: ") + error);
    }
    c.exec(QStringLiteral("CREATE TABLE SMUSer (UserName VARCHAR(50) NOT NULL PRIMARY KEY, Quantity INTEGER, "
                          "Price NUMERIC(18,4), Amount NUMERIC(18,4))"));
    c.exec(QStringLiteral("CREATE TABLE SMSent (UserName VARCHAR(50), SendPhone VARCHAR(50), "
                          "MSG VARCHAR(200), DingShi SMALLINT, Status SMALLINT, SendTime TIMESTAMP, "
                          "OrderNo VARCHAR(30))"));
}

// Points the program's ConfigServer.ini (in the folder) at the provider
// database and the service address.
inline MsgProviderSettings PointProgramAt(const QString& folder, const QString& server, const QString& database,
                                          const QString& serviceUrl) {
    MsgProviderSettings s;
    s.serviceUrl = serviceUrl;
    s.timeoutSeconds = 3;
    s.server = server;
    s.database = database;
    s.user = QStringLiteral("postgres");
    strIniFileName = QDir(folder).filePath(QStringLiteral("ConfigServer.ini"));
    WriteMsgProviderSettings(strIniFileName, s);
    return s;
}
