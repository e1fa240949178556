#include "backoffice/shell/Reconnect.h"

#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"

#include <QCoreApplication>
#include <exception>

namespace {
std::function<void()>& terminationHook() {
    static std::function<void()> hook;
    return hook;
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
} // namespace

void SetTerminationHook(std::function<void()> hook) {
    terminationHook() = std::move(hook);
}

ConnectionRecovery RecoverConnection(Connection& c, const QString& accountDb, int timeoutSeconds) {
    if (ProbeConnection(c)) return ConnectionRecovery::Alive;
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
    const ConnectionRecovery r = RecoverConnection(c, accountDb);
    switch (r) {
    case ConnectionRecovery::Alive:
        ShowError(error.message());
        break;
    case ConnectionRecovery::Reconnected:
        break;
    case ConnectionRecovery::Failed:
        ShowError(QStringLiteral("无法连接到服务器！系统将退出。"));
        terminateProgram();
        break;
    }
    return r;
}

ConnectionRecovery HandleActionError(const DbError& error) {
    return HandleActionError(error, MainConnection(), strAccountDB);
}

void InstallReconnection() {
    SetConnectionLostHandler([](const DbError& e) { HandleActionError(e); });
}
