// Sharing clients: 5,000 of 20,000 clients shared with 3 operators (15,000
// marker changes and log rows), beside the floor it cannot beat.
//
// ShareClients: ChangeClientOwner as the share wizard runs it: the chosen
// keys into the connection's key table, one marker statement per operator,
// a block of 15,000 log keys and the log rows, in one transaction.
//
// ShareClients_Floor: the same keys by one prepared statement, one marker
// UPDATE per operator over them and the same log rows (keys made in C++) by
// one prepared statement, in one transaction.

#include "bench/BenchSupport.h"

#include "core/Rights.h"
#include "db/ClientOwners.h"

#include <QSqlQuery>

namespace {
constexpr int kClients = 20000;
constexpr int kChosen = 5000;
const QStringList kTargets = {"002", "003", "004"};

QString clientNo(int i) { return QStringLiteral("C%1").arg(i, 6, 10, QChar('0')); }

// The tables as the account has them (the columns the share touches), filled once.
void ensureClients(Connection& c) {
    if (!c.hasTable("JBClient")) {
        c.exec("CREATE TABLE JBClient (ClientNo VARCHAR(20) NOT NULL PRIMARY KEY, ClientCode VARCHAR(20), "
               "ClientName VARCHAR(100), OperatorRight TEXT)");
        c.clearColumnCache();
    }
    if (!c.hasTable("KHOPChange")) {
        c.exec("CREATE TABLE KHOPChange (KHOPChangeNo VARCHAR(30) NOT NULL PRIMARY KEY, ChangeDate TIMESTAMP, "
               "ClientNo VARCHAR(20), OldOpName VARCHAR(50), NewOpName VARCHAR(50), Reasons TEXT, "
               "ChangeType VARCHAR(20))");
        c.clearColumnCache();
    }
    if (c.scalar("SELECT COUNT(*) FROM JBClient WHERE ClientNo LIKE 'C%'").toInt() < kClients) {
        TransactionGuard tx(c);
        QSqlQuery ins = c.prepare("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight) "
                                  "VALUES(?, ?, ?, ?)");
        for (int i = 1; i <= kClients; ++i) {
            ins.bindValue(0, clientNo(i));
            ins.bindValue(1, clientNo(i));
            ins.bindValue(2, QStringLiteral("客户%1").arg(i));
            ins.bindValue(3, i % 3 ? QVariant(QStringLiteral("P001P")) : QVariant());
            c.execPrepared(ins);
        }
        ins.finish();
        tx.commit();
    }
}

// Back to where every run starts.
void reset(Connection& c) {
    TransactionGuard tx(c);
    c.exec("UPDATE JBClient SET OperatorRight = 'P001P' WHERE OperatorRight IS NOT NULL");
    c.exec("DELETE FROM KHOPChange");
    tx.commit();
}

QStringList chosen() {
    QStringList out;
    for (int i = 0; i < kChosen; ++i) out << clientNo(1 + i * (kClients / kChosen));
    return out;
}

void ShareClients(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureClients(c);
    OwnerChange change;
    change.mode = OwnerChangeMode::Share;
    change.clientNos = chosen();
    change.oldOpName = QStringLiteral("Administrator");
    change.reasons = QStringLiteral("操作员：Administrator  共享客户");
    for (const QString& t : kTargets) change.targets << OwnerTarget{t, QStringLiteral("操作员") + t};
    for (auto _ : state) {
        state.PauseTiming();
        reset(c);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ChangeClientOwner(c, change));
    }
}

void ShareClientsFloor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureClients(c);
    const QStringList clients = chosen();
    for (auto _ : state) {
        state.PauseTiming();
        reset(c);
        state.ResumeTiming();
        TransactionGuard tx(c);
        c.exec("CREATE TEMPORARY TABLE IF NOT EXISTS TmpFloorClients (ClientNo VARCHAR(20) NOT NULL PRIMARY KEY)");
        c.exec("DELETE FROM TmpFloorClients");
        {
            QSqlQuery ins = c.prepare("INSERT INTO TmpFloorClients(ClientNo) VALUES(?)");
            for (const QString& no : clients) {
                ins.bindValue(0, no);
                c.execPrepared(ins);
            }
        }
        for (const QString& t : kTargets)
            c.exec("UPDATE JBClient SET OperatorRight = OperatorRight || ? WHERE ClientNo IN "
                   "(SELECT ClientNo FROM TmpFloorClients) AND OperatorRight IS NOT NULL",
                   {ClientMarker(t)});
        {
            QSqlQuery log = c.prepare(QStringLiteral("INSERT INTO KHOPChange(KHOPChangeNo, ChangeDate, ClientNo, "
                                                     "OldOpName, NewOpName, Reasons, ChangeType) "
                                                     "VALUES(?, %1, ?, ?, ?, ?, ?)")
                                          .arg(c.dialect().now()));
            int k = 0;
            for (const QString& t : kTargets)
                for (const QString& no : clients) {
                    log.bindValue(0, QStringLiteral("1111%1").arg(++k, 5, 10, QChar('0')));
                    log.bindValue(1, no);
                    log.bindValue(2, QStringLiteral("Administrator"));
                    log.bindValue(3, QStringLiteral("操作员") + t);
                    log.bindValue(4, QStringLiteral("操作员：Administrator  共享客户"));
                    log.bindValue(5, QStringLiteral("共享"));
                    c.execPrepared(log);
                }
        }
        tx.commit();
    }
}

const bool registered = [] {
    RegisterForEngines("ShareClients", ShareClients);
    RegisterForEngines("ShareClients_Floor", ShareClientsFloor);
    return true;
}();
} // namespace
