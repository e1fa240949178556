#include "backoffice/shell/Reconnect.h"

#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/ProgramEnding.h"
#include "core/db/Connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <exception>
#include <vector>

namespace {
std::function<void()>& terminationHook() {
    static std::function<void()> hook;
    return hook;
}

struct ReconnectListener {
    QPointer<QObject> context;
    std::function<void()> resumed;
};

std::vector<ReconnectListener>& listeners() {
    static std::vector<ReconnectListener> list;
    return list;
}

void notifyReconnected() {
    auto& list = listeners();
    std::erase_if(list, [](const ReconnectListener& l) { return l.context.isNull(); });
    // A copy: a listener may register another one.
    const std::vector<ReconnectListener> now = list;
    for (const ReconnectListener& l : now)
        if (!l.context.isNull() && l.resumed) l.resumed();
}

// An embedded database whose file was removed under an open connection still
// answers reads from the unlinked file; it is gone all the same.
bool embeddedFileGone(const Connection& c) {
    if (!c.isSQLite()) return false;
    const QString name = c.database().isEmpty() ? MsdbName() : c.database();
    return !QFileInfo::exists(SQLiteFileFor(name));
}

void terminateProgram() {
    if (terminationHook()) {
        terminationHook()();
        return;
    }
    // exit() leaves every running event loop, modal ones included, without
    // asking the windows (the exit question would be pointless now).
    QCoreApplication::exit(1);
}

// Says that the program ends, once, and ends it. Ending first: whatever
// meets the lost connection from now on (the action that met it, a timer
// firing under the box) does no more and shows nothing more.
void endProgram() {
    SetProgramEnding(true);
    ShowError(QStringLiteral("无法连接到服务器！系统将退出。"));
    terminateProgram();
}
} // namespace

void SetTerminationHook(std::function<void()> hook) {
    terminationHook() = std::move(hook);
}

ConnectionRecovery RecoverConnection(Connection& c, const QString& accountDb, int timeoutSeconds) {
    if (!embeddedFileGone(c) && ProbeConnection(c)) return ConnectionRecovery::Alive;
    const QString server = c.server();
    const QString user = c.user();
    const QString password = c.password();
    const QString database = c.database();
    c.close();
    if (!c.open(server, user, password, database, nullptr, timeoutSeconds)) return ConnectionRecovery::Failed;
    if (!accountDb.isEmpty() && NormalizeDatabaseName(accountDb) != NormalizeDatabaseName(c.database()) &&
        !ExecUseDatabase(c, accountDb))
        return ConnectionRecovery::Failed;
    return ProbeConnection(c) ? ConnectionRecovery::Reconnected : ConnectionRecovery::Failed;
}

ConnectionRecovery HandleActionError(const DbError& error, Connection& c, const QString& accountDb) {
    // The program is ending: said once, tried once.
    if (ProgramEnding()) return ConnectionRecovery::Failed;
    const ConnectionRecovery r = RecoverConnection(c, accountDb);
    switch (r) {
    case ConnectionRecovery::Alive:
        ShowError(error.message());
        break;
    case ConnectionRecovery::Reconnected:
        notifyReconnected();
        break;
    case ConnectionRecovery::Failed:
        endProgram();
        break;
    }
    return r;
}

namespace {
// Whether the directory connection answers (it holds none of an account's tables).
bool directoryAnswers(Connection& c) {
    if (!c.isOpen()) return false;
    try {
        c.query(QStringLiteral("SELECT 1")).finish();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Opens a directory connection again on its server and database; on failure
// says so and ends the program, as for the main connection.
ConnectionRecovery reopenDirectory(Connection& c) {
    const QString server = c.server(), user = c.user(), password = c.password(), database = c.database();
    c.close();
    if (c.open(server, user, password, database, nullptr, 15) && directoryAnswers(c)) {
        notifyReconnected();
        return ConnectionRecovery::Reconnected;
    }
    endProgram();
    return ConnectionRecovery::Failed;
}
} // namespace

ConnectionRecovery HandleActionError(const DbError& error) {
    if (ProgramEnding()) return ConnectionRecovery::Failed;
    Connection& main = MainConnection();
    // Before an account is chosen (the log-in wizard) the main connection is on the directory too.
    const bool mainOnDirectory = !main.server().isEmpty() && !main.database().isEmpty() &&
                                 NormalizeDatabaseName(main.database()) == NormalizeDatabaseName(MsdbName());
    if (mainOnDirectory && !directoryAnswers(main)) return reopenDirectory(main);
    // The account windows work on the directory connection: when the main
    // connection still answers and it does not, it is the one taken up again.
    if (main.isOpen() && (mainOnDirectory || ProbeConnection(main))) {
        // Once opened, a directory connection whose session the server ended
        // (the driver then closes it) is opened again on asking for it: that
        // too is a reconnection.
        const Connection& before = TDMFM::instance().msdbAsItStands();
        const bool droppedByDriver = before.isPostgres() && !before.isOpen() && !before.server().isEmpty() &&
                                     before.server() == main.server() && before.user() == main.user();
        Connection* msdb = nullptr;
        try {
            msdb = &MsdbConnection();
        } catch (const DbError&) {
            // No directory connection to be had: the main connection's answer stands.
        }
        if (msdb && !directoryAnswers(*msdb)) return reopenDirectory(*msdb);
        if (msdb && droppedByDriver) {
            notifyReconnected();
            return ConnectionRecovery::Reconnected;
        }
        if (mainOnDirectory) {
            ShowError(error.message());
            return ConnectionRecovery::Alive;
        }
    }
    return HandleActionError(error, main, strAccountDB);
}

void InstallReconnection() {
    SetConnectionLostHandler(
        [](const DbError& e) { return HandleActionError(e) == ConnectionRecovery::Reconnected; });
}

void OnReconnected(QObject* context, std::function<void()> resumed) {
    listeners().push_back(ReconnectListener{QPointer<QObject>(context), std::move(resumed)});
}
