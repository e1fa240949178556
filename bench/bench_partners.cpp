// Saving new clients one at a time, on an account that already holds 20,000:
//
// SaveClient: 1,000 clients entered in the client editor one after the other
// ("保留当前数据继续录入"), each saved by the editor's own save in one
// transaction: the table's lock, the next key, the next four-digit code, the
// row, the operator's visibility marker and the action-log line (only the
// saves are timed, not the typing between them). 8,000 of the existing
// clients carry four-digit codes, the other 12,000 codes of their own
// ("BJ-00001"), which sort above every digit.
//
// SaveClient_Floor: the same 1,000 finished rows (key, code, marker and all)
// written by one statement prepared in advance, one transaction each.

#include "bench/BenchSupport.h"

#include "backoffice/basedata/PartnerWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <map>

namespace {
constexpr int kExisting = 20000;
constexpr int kFourDigitCodes = 8000;
constexpr int kNew = 1000;
const char* kLastExistingKey = "1111020000";

QString keyOf(int serial) {
    return QStringLiteral("1111%1").arg(serial, 6, 10, QChar('0'));
}

// What the operator types for the i-th new client.
struct Newcomer {
    QString name, linkMan, phone, address;
};
Newcomer newcomer(int i) {
    return {QStringLiteral("新客户%1 O'Neil").arg(i), QStringLiteral("联系人%1").arg(i % 97),
            QStringLiteral("020-%1").arg(80000000 + i), QStringLiteral("广州市天河路%1号").arg(i)};
}

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    QSqlQuery ins =
        c.prepare("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, LinkMan, TelePhone, Address, "
                  "OperatorRight, StopFlag, PreAmount, NeedRecive) VALUES(?,?,?,?,?,?,?,0,?,?)");
    for (int i = 1; i <= kExisting; ++i) {
        const QVariantList v = {keyOf(i),
                                i <= kFourDigitCodes ? QStringLiteral("%1").arg(i, 4, 10, QChar('0'))
                                                     : QStringLiteral("BJ-%1").arg(i, 5, 10, QChar('0')),
                                QStringLiteral("老客户%1").arg(i),
                                QStringLiteral("经理%1").arg(i % 89),
                                QStringLiteral("0755-%1").arg(20000000 + i),
                                QStringLiteral("深圳市南山路%1号").arg(i),
                                i % 3 ? QVariant(QStringLiteral("P001P")) : QVariant(),
                                QStringLiteral("%1.00").arg(i % 500),
                                QStringLiteral("%1.00").arg(i % 700)};
        for (int k = 0; k < v.size(); ++k)
            ins.bindValue(k, v[k]);
        c.execPrepared(ins);
    }
    ins.finish();
    tx.commit();
}

// The main connection on this engine's benchmark account (made and filled once).
Connection& accountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchpartners"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
    }
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    strClientLevelTable = QStringLiteral("JBClientLevel");
    return c;
}

// Back to the 20,000 existing clients and an empty action log.
void removeNew(Connection& c) {
    TransactionGuard tx(c);
    c.exec("DELETE FROM JBClient WHERE ClientNo > ?", {QString::fromLatin1(kLastExistingKey)});
    c.exec("DELETE FROM XTUserLog");
    tx.commit();
    // A server's clients are analysed and vacuumed as it runs; the rows this
    // run deleted would otherwise stand in every look-up of the largest key
    // and code, which no account that never deletes clients pays.
    if (c.isPostgres()) c.exec("VACUUM ANALYZE JBClient");
}

// Every new client is there, with its own code and the operator's marker.
bool newClientsComplete(Connection& c) {
    return c.scalar("SELECT COUNT(*) FROM JBClient WHERE ClientNo > ? AND OperatorRight = 'P001P' AND "
                    "ClientCode >= '8001' AND ClientCode <= '9000'",
                    {QString::fromLatin1(kLastExistingKey)})
                   .toInt() == kNew &&
           c.scalar("SELECT COUNT(DISTINCT ClientCode) FROM JBClient").toInt() == kExisting + kNew &&
           c.scalar("SELECT COUNT(*) FROM XTUserLog").toInt() == kNew;
}

void SaveClient(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    TfrmClientEdit editor; // no owner: no list to refresh after each save
    editor.strTableName = QStringLiteral("JBClient");
    editor.strTableKey = QStringLiteral("ClientNo");
    editor.strBaseSQL = OpenModuleSQL(c, QStringLiteral("SQLClient"));
    DataSet& ds = *editor.dtsBaseInfo;
    for (auto _ : state) {
        state.PauseTiming();
        removeNew(c);
        editor.strKeyValue.clear();
        editor.intEdit = 1;
        editor.IniForm();
        state.ResumeTiming();
        for (int i = 1; i <= kNew; ++i) {
            // What the operator types, and the next record started as a copy
            // (its code is the save's to give), are not the save.
            state.PauseTiming();
            if (i > 1) {
                editor.AddData();
                ds.setValue("ClientCode", QVariant());
            }
            const Newcomer n = newcomer(i);
            ds.setValue("ClientName", n.name);
            ds.setValue("LinkMan", n.linkMan);
            ds.setValue("TelePhone", n.phone);
            ds.setValue("Address", n.address);
            state.ResumeTiming();
            if (!editor.SaveRecord()) {
                state.SkipWithError("a client was not saved");
                break;
            }
        }
        state.PauseTiming();
        if (!newClientsComplete(c)) state.SkipWithError("the new clients are not all there");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNew);
}

void SaveClient_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    const QString marker = ClientMarker(strCurUserNo);
    for (auto _ : state) {
        state.PauseTiming();
        removeNew(c);
        state.ResumeTiming();
        QSqlQuery ins =
            c.prepare("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, LinkMan, TelePhone, "
                      "Address, StopFlag, OperatorRight) VALUES(?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= kNew; ++i) {
            const Newcomer n = newcomer(i);
            const QVariantList v = {keyOf(kExisting + i),
                                    QStringLiteral("%1").arg(kFourDigitCodes + i, 4, 10, QChar('0')),
                                    n.name,
                                    n.linkMan,
                                    n.phone,
                                    n.address,
                                    0,
                                    marker};
            TransactionGuard tx(c);
            for (int k = 0; k < v.size(); ++k)
                ins.bindValue(k, v[k]);
            c.execPrepared(ins);
            tx.commit();
        }
        ins.finish();
    }
    state.SetItemsProcessed(state.iterations() * kNew);
}

const bool registered = [] {
    RegisterForEngines("SaveClient", SaveClient);
    RegisterForEngines("SaveClient_Floor", SaveClient_Floor);
    return true;
}();
} // namespace
