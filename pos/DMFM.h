#pragma once
// The till's data module: two connections. conServer works on the
// point-of-sale account of the server (found through the account directory),
// conClient on the local file. Statements that follow the selling mode run on
// ModeConnection(); the rest name their connection. Every value is bound;
// table and column names come from the code.

#include "core/db/Connection.h"

#include <QDateTime>
#include <QString>

namespace pos {

class TDMFM {
  public:
    static TDMFM& instance();
    Connection conServer;
    Connection conClient;
    void closeAll();

  private:
    TDMFM() = default;
};

// conServer online, conClient offline.
Connection& ModeConnection();

// Opens conClient on the local file, making or upgrading it as needed. False
// after the error box "无法连接本地数据库。" (with the reason).
bool OpenLocalDatabase(const QString& path);

// (Re)opens a connection on a server (empty = "."), through the hosted-server
// lookup; false without a message when it cannot be opened.
bool ConnectPosServer(Connection& connection, const QString& server, const QString& login,
                      const QString& database, const QString& password);

// On conServer at the account directory: the point-of-sale account's database
// (the hosted one when the lookup found one, else the first with PosFlag 1),
// and conServer switched to it. False after its error box.
// It also reads the account's MinusStorage into blnPosMinusStorage.
bool SelectPosAccount(QString& databaseName);
// The point-of-sale account allows stock below 0 (its AccountInfo row's
// MinusStorage); the stock check of a saved sale then reports nothing.
extern bool blnPosMinusStorage;

// conServer on the point-of-sale account: sets blnPosOnLine, and
// blnPosDemoData when the account's database name as stored begins with
// "Demo" (exactly that case). False when the server or the account cannot be
// reached (after the boxes of SelectPosAccount and "无法取得帐套信息！").
// An account of another data version than this program's (filled or
// upgraded by a newer program, or not yet upgraded to this one's) is
// refused with a sentence naming both versions, before anything is written
// to it: false, conServer closed, and *refused set.
bool ConnectPosAccount(const QString& server, const QString& login, const QString& password,
                       bool* refused = nullptr);
// The test of the demonstration name.
bool IsDemoDatabaseName(const QString& storedName);

// Online to offline always succeeds (conServer stays open); offline to online
// reconnects from the settings file and shows "切换到【连网销售】模式" CR LF
// "无法完成此项操作。" CR LF the reason when it cannot. Reconnected, it writes
// the lines kept for the action log (KeepForActionLog).
bool ToggleSaleMode();

// Closes conServer and connects it again from the settings file
// (ConnectPosAccount, with its boxes when it cannot).
bool ReconnectPosServer();

// The till's handler of a lost connection, installed by the start-up: online,
// when the server no longer answers, it connects again once (the engine's text
// kept for the action log); when it cannot, it says so and the till sells
// offline. Any other failure is shown with "存取数据库错误！". True when the
// server is back.
bool TakeUpLostServer(const DbError& e);

// A failure met while the server went away, in the engine's own words, which
// the cashier is not shown: kept in memory until the till reaches the server
// again, then written to the server's action log under the cashier's name.
void KeepForActionLog(const QString& text);
// Writes the kept lines to the action log of `server`; a line that cannot be
// written stays kept. Returns how many were written.
int WriteKeptActionLog(Connection& server);

// The server's clock online, the computer's offline.
QDateTime GetServerOrLocalTime();

// The first row's resultField of table where keyField = keyValue, as text;
// '' when there is none. Table and field names come from the caller's code.
QString LookupValue(const QString& table, const QString& keyField, const QString& keyValue, bool onServer,
                    const QString& resultField);
bool RecordExists(const QString& table, const QString& keyField, const QString& keyValue, bool onServer);

} // namespace pos
