#pragma once
// What every user action does with a database error that reaches it.
//
// Qt carries no exception through its event loop, so each action catches its
// own errors and hands database errors to HandleActionError. When the
// connection still answers, the error is shown; when it does not, the
// connection is opened again once (15 s time-out) on the same server and the
// account database; when that fails too, "无法连接到服务器！系统将退出。" is
// shown and the program ends. The failed action is not repeated.

#include "core/ActionErrors.h"

#include <QString>
#include <functional>

class Connection;
class DbError;
class QObject;

enum class ConnectionRecovery {
    Alive,       // the connection answers: the error was not a lost connection
    Reconnected, // the connection was lost and is open again on the account database
    Failed       // the connection was lost and could not be opened again
};

// Probes the connection and, when it is lost, reopens it once on the same
// server, user and password and switches it to `accountDb` (no switch when
// empty). No message.
ConnectionRecovery RecoverConnection(Connection& c, const QString& accountDb, int timeoutSeconds = 15);

// The per-action handler on the main connection and strAccountDB: shows the
// error when the connection is alive; after a failed reconnection shows the
// failure and ends the program (through the termination hook). Returns what
// happened.
ConnectionRecovery HandleActionError(const DbError& error);
ConnectionRecovery HandleActionError(const DbError& error, Connection& c, const QString& accountDb);

// Makes HandleActionError the program's lost-connection handler
// (core/ActionErrors.h), so every action's catch reaches it. The start-up calls it.
void InstallReconnection();

// What ends the program after a failed reconnection; by default the event
// loops are left with exit code 1. Tests replace it. An empty hook restores the default.
void SetTerminationHook(std::function<void()> hook);

// Calls `resumed` after every successful reconnection of HandleActionError,
// for as long as `context` lives (work paused by the lost connection, such as
// the message poll, starts again).
void OnReconnected(QObject* context, std::function<void()> resumed);
