#pragma once
// The short-message provider as the program reaches it, without widgets: its
// settings in ConfigServer.ini, its web service, its database, and the
// company's account row SMSet of the account database.
//
// ConfigServer.ini, section [MsgProvider]:
//   ServiceUrl  the address of the service Service1 ("http://host:port/Service1.asmx")
//   NameSpace   the service's namespace (default "http://tempuri.org/")
//   TimeOut     seconds one call may take (default 30)
//   Server      the provider database's server: "host" or "host:port" for
//               PostgreSQL, empty or "." for an embedded database in the data folder
//   Database    its name
//   User        its login
//   Password    its password, scrambled (ScrambleText)

#include "platform/net/SoapClient.h"

#include <QString>

class Connection;

struct MsgProviderSettings {
    QString serviceUrl;
    QString nameSpace = QStringLiteral("http://tempuri.org/");
    int timeoutSeconds = 30;
    QString server;
    QString database;
    QString user;
    QString password; // as typed (the file holds it scrambled)
};

// The settings of the file (defaults for what it lacks).
MsgProviderSettings ReadMsgProviderSettings(const QString& iniFile);
// Writes every value; throws DbError when the file cannot be written.
void WriteMsgProviderSettings(const QString& iniFile, const MsgProviderSettings& settings);
// The settings of the program's ConfigServer.ini (strIniFileName).
MsgProviderSettings MsgProviderSettingsOfProgram();

// The provider's web service with the settings' address, namespace and time-out.
Service1Soap MsgService(const MsgProviderSettings& settings);

// Opens the connection on the provider's database (closing it first when
// open). False on any failure, without a message: the callers decide.
bool ConnectMsgProviderDb(Connection& conn, const MsgProviderSettings& settings);
bool ConnectMsgProviderDb(Connection& conn);

// The company's provider account: SMSet's one row.
struct SmsAccount {
    QString cmpName;
    QString cmpPassword;
    QString sign;
    bool exists = false; // a row was found
};
SmsAccount ReadSmsAccount(Connection& conn);
// Stores the account as SMSet's only row, in one transaction. Throws DbError.
void SaveSmsAccount(Connection& conn, const SmsAccount& account);
