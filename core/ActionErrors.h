#pragma once
// The one catch of every user action (menu item, button, key, timer).
//
// Qt carries no exception through its event loop, so each action ends in
// RunAction or hands what it caught to ReportActionError. A database error
// whose connection is gone goes to the lost-connection handler that the
// program installs at start-up (it tries one reconnection); any other failure
// is shown in the message dialog. Nothing escapes into the event loop.

#include <QString>
#include <type_traits>
#include <exception>
#include <functional>

class DbError;

// Called with a lost-connection error; the program's handler reconnects once
// and answers whether the connection is open again. Without a handler the
// error is shown like any other.
using ConnectionLostHandler = std::function<bool(const DbError&)>;
void SetConnectionLostHandler(ConnectionLostHandler handler);
ConnectionLostHandler CurrentConnectionLostHandler();

// Shows a failure the way every action does: `prefix` (already translated,
// such as "保存失败！") above the failure's own text; a lost connection goes to
// the handler instead.
void ReportActionError(const std::exception& e, const QString& prefix = QString());
// The same for a failure that is not an exception.
void ReportActionError(const QString& message, const QString& prefix = QString());

// A lost connection goes to ReportActionError (the reconnection) and true is
// returned; any other failure is left to the caller to show in its own words.
bool ReportedAsLostConnection(const std::exception& e);

// Runs a user action and reports whatever it throws. True when it ran through.
bool RunAction(const std::function<void()>& action, const QString& prefix = QString());

// A posting that met another workstation's at the same moment (a deadlock or
// a serialization failure the server answered by undoing this transaction):
// nothing of it was saved, and running it again normally goes through.
bool IsPostingConflict(const std::exception& e);
// What the user reads when it happened again on the second run, translated;
// the engine's own text goes to the log only.
QString PostingConflictText();

// Hands a lost-connection error to the handler; true when the connection is
// open again. False (nothing done) for any other error or without a handler.
bool RecoverLostConnection(const std::exception& e);

// Runs `read` and, when it meets a lost connection while `c` holds no
// transaction, lets the handler reconnect and runs it once more: the reads
// that open a window (its rights check, its first query) carry on over the new
// connection, so the action the user started still does its work. A second
// failure, or one inside a transaction (whose work is gone with the session),
// is thrown to the action's catch.
template <typename Conn, typename Read>
auto ReadAfterReconnect(Conn& c, Read&& read) -> decltype(read()) {
    const bool inTransaction = c.transactionDepth() > 0;
    try {
        return read();
    } catch (const std::exception& e) {
        if (inTransaction || !RecoverLostConnection(e)) throw;
    }
    return read();
}

// Runs `write`, a change that ends its own transaction on `c`, and, when it
// meets a lost connection, lets the handler reconnect and runs it once more:
// the "保存" of a window that stood open while the server dropped the session
// saves over the new connection. Nothing of the first run stayed (its
// transaction went with the session), unless its COMMIT was what failed: that
// one may have landed and is not run again. A write that met another
// workstation's (IsPostingConflict) was undone whole by the server and runs
// once more over the same connection. A second failure, or one inside a
// caller's transaction, is thrown to the action's catch.
template <typename Conn, typename Write>
auto WriteAfterReconnect(Conn& c, Write&& write) -> decltype(write()) {
    const bool inTransaction = c.transactionDepth() > 0;
    try {
        return write();
    } catch (const std::exception& e) {
        if (inTransaction || c.commitInDoubt()) throw;
        if (!IsPostingConflict(e) && !RecoverLostConnection(e)) throw;
    }
    return write();
}
