// Uploads a till's waiting records and SIGKILLs itself at one chosen point:
// after an INSERT, UPDATE or DELETE, before a COMMIT or after a COMMIT, on the server or the
// local file. Arguments: server, account database, data folder, local file,
// the point (1 = the first; 0 = never).

#include "core/db/StatementHooks.h"
#include "pos/data/LocalFile.h"
#include "pos/data/Upload.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: server database dataFolder localFile point\n");
        return 2;
    }
    SetDataFolder(args[3]);
    Connection server, local;
    QString error;
    if (!server.open(args[1], QStringLiteral("postgres"), QString(), args[2], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    try {
        pos::OpenLocalFile(local, args[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    const int point = args[5].toInt();
    int seen = 0;
    const auto mark = [&]() {
        if (++seen == point) ::kill(::getpid(), SIGKILL);
    };
    const auto before = [&](const QString& sql) {
        if (sql.trimmed().compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0) mark();
    };
    const auto after = [&](const QString& sql) {
        const QString s = sql.trimmed();
        if (s.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive) ||
            s.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive) ||
            s.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive) ||
            s.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0)
            mark();
    };
    for (Connection* c : {&server, &local}) {
        c->setStatementHook(before);
        SetAfterStatementHook(*c, after);
    }
    const pos::UploadResult r = pos::UploadToServer(server, local);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.messages.join(QLatin1Char('\n'))));
        return 5;
    }
    return 0;
}
