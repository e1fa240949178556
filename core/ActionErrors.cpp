/*
 * Sorts a caught exception into lost connection, posting conflict or anything else, and reports or
 * recovers accordingly. RunAction feeds what it catches to ReportActionError, which shows a dialog
 * or calls the installed handler; RecoverLostConnection calls the same handler but hands its
 * answer back, so the caller can retry. The handler and the ending flag are state shared by the
 * whole process.
 */
#include "core/ActionErrors.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProgramEnding.h"
#include "core/db/Connection.h"

namespace {
// A local static is built on first use, so a handler can be installed even during static
// initialization.
ConnectionLostHandler& lostHandler() {
    static ConnectionLostHandler h;
    return h;
}
bool& programEnding() {
    static bool ending = false;
    return ending;
}
} // namespace

bool ProgramEnding() { return programEnding(); }
void SetProgramEnding(bool ending) { programEnding() = ending; }

void SetConnectionLostHandler(ConnectionLostHandler handler) { lostHandler() = std::move(handler); }
ConnectionLostHandler CurrentConnectionLostHandler() { return lostHandler(); }

bool IsPostingConflict(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db && db->isConflict();
}

QString PostingConflictText() {
    return TranslateText(QStringLiteral("其他工作站正在过帐相同的数据，本次操作没有保存，请重试！"));
}

void ReportActionError(const QString& message, const QString& prefix) {
    if (prefix.isEmpty())
        ShowError(message);
    else
        ShowError(prefix, message);
}

void ReportActionError(const std::exception& e, const QString& prefix) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        // Once the program is ending, the loss was said already.
        if (db->isConnectionLost() && ProgramEnding()) return;
        if (db->isConnectionLost() && lostHandler()) {
            // The handler may show its own message and end the program; a
            // second failure inside it must not escape either.
            try {
                lostHandler()(*db);
            } catch (const std::exception& inner) {
                // Passing text picks the QString overload, which only shows a message, so a
                // connection lost again inside the handler does not call it a second time.
                ReportActionError(ExceptionText(inner), prefix);
            }
            // The handler's answer is dropped: the failed action is not rerun here, even when the
            // connection is open again.
            return;
        }
        if (db->isConflict()) {
            ReportActionError(PostingConflictText(), prefix);
            return;
        }
    }
    ReportActionError(ExceptionText(e), prefix);
}

bool ReportedAsLostConnection(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (!db || !db->isConnectionLost()) return false;
    ReportActionError(e);
    return true;
}

bool RecoverLostConnection(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    // While the program is ending this answers false, so a retrying caller rethrows and
    // ReportActionError then drops the error silently.
    if (!db || !db->isConnectionLost() || !lostHandler() || ProgramEnding()) return false;
    try {
        return lostHandler()(*db);
    } catch (const std::exception& inner) {
        ReportActionError(ExceptionText(inner));
        return false;
    }
}

bool RunAction(const std::function<void()>& action, const QString& prefix) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ReportActionError(e, prefix);
    } catch (...) {
        ReportActionError(QStringLiteral("unknown error"), prefix);
    }
    return false;
}
