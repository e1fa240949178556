// The base-data lookups as document entry uses them: a code typed into a
// goods line or a client field that matches one active row, found without a
// dialog, on a real account.
//
// LookupTyped_Goods: 1,000 typed goods codes over 50,000 goods (one in twenty
// stopped, none of them typed), each through LookupGoods into a fresh
// dataset, beside the same bound SELECT prepared once and run 1,000 times
// with its row fetched.
// LookupTyped_Client: the same with LookupClient over 20,000 clients.

#include "bench/BenchSupport.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {
// Times finding one row by a typed code, through the lookup functions and through a bare prepared
// SELECT. The four benchmark functions only choose arguments for two shared loops, runLookups and
// runFloor. Both loops start with accountOn, which points the main connection at the filled
// account, and then build their codes from typedRow, so both sides look for the same rows. The
// rule in stopped() decides both which rows are filled in as stopped and which codes are typed, so
// the two cannot drift apart. The timed loops only read, so no rollback is needed.
constexpr int kGoods = 50000;
constexpr int kClients = 20000;
constexpr int kTyped = 1000;

QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QChar('0'));
}
QString clientCode(int i) {
    return QStringLiteral("K%1").arg(i, 5, 10, QChar('0'));
}
// Every twentieth row is stopped; the typed codes skip them.
bool stopped(int i) {
    // Rows 7, 27, 47 and so on, which makes 2,500 of the goods and 1,000 of the clients.
    return i % 20 == 7;
}
// The i-th typed code's row: spread over the table, never a stopped one.
int typedRow(int i, int rows) {
    // 7919 shares no factor with 50,000 or 20,000, so the 1,000 products fall on different rows
    // before stopped ones are stepped over. With 50,000 rows, i = 13 gives 102,947 % 50,000 =
    // 2,947, which is stopped, so row 2,948 is taken.
    int r = int((qint64(i) * 7919) % rows);
    // Two neighbouring rows are never both stopped, so this moves on by one row at most. The
    // modulo keeps the result inside the table.
    while (stopped(r))
        r = (r + 1) % rows;
    return r;
}

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    static const char* names[] = {"男士纯棉衬衫", "女士修身牛仔裤", "儿童羽绒服", "真丝领带", "羊毛围巾"};
    QSqlQuery goods =
        c.prepare("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CostPrice, "
                  "BRefPrice, SRefPrice, StopFlag, Memo) VALUES(?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kGoods; ++i) {
        // The values stand in the order of the column list above, as they are bound by position.
        // Row 7 becomes goods G000007 with cost price 47.50, StopFlag 1 and, since 7 is not
        // divisible by 3, a null Memo.
        const QVariantList v = {QStringLiteral("0001%1").arg(i, 6, 10, QChar('0')),
                                goodsCode(i),
                                QString::fromUtf8(names[i % 5]) + QString::number(i % 997),
                                QStringLiteral("69%1").arg(i, 11, 10, QChar('0')),
                                QStringLiteral("件"),
                                QStringLiteral("%1.50").arg(40 + i % 300),
                                QStringLiteral("%1.00").arg(45 + i % 300),
                                QStringLiteral("%1.00").arg(99 + i % 500),
                                stopped(i) ? 1 : 0,
                                i % 3 ? QVariant() : QVariant(QStringLiteral("春季新款"))};
        for (int k = 0; k < v.size(); ++k)
            goods.bindValue(k, v[k]);
        c.execPrepared(goods);
    }
    goods.finish();
    QSqlQuery clients =
        c.prepare("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, TelePhone, Address, "
                  "StopFlag, PriceLevel) VALUES(?,?,?,?,?,?,?)");
    for (int i = 0; i < kClients; ++i) {
        const QVariantList v = {QStringLiteral("0001%1").arg(i, 6, 10, QChar('0')),
                                clientCode(i),
                                QStringLiteral("客户%1").arg(i),
                                QStringLiteral("0571-8%1").arg(i, 7, 10, QChar('0')),
                                QStringLiteral("杭州市某路%1号").arg(i % 400),
                                stopped(i) ? 1 : 0,
                                1 + i % 4};
        for (int k = 0; k < v.size(); ++k)
            clients.bindValue(k, v[k]);
        c.execPrepared(clients);
    }
    clients.finish();
    tx.commit();
    // Gives PostgreSQL's planner statistics on the freshly loaded rows before anything is timed.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& accountOn(Engine engine) {
    // Keeps the account from being created and filled again when the next benchmark asks for the
    // same engine.
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchlookup"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
    }
    // The main connection is shared by the process and may have been left on another engine or
    // account, so it is checked on every call.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(host, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    // A lookup that asks the operator here has failed: every typed code matches.
    SetLookupSelectorRunner([](LookupKind, const QString&, const Condition&) -> LookupChoice {
        throw DbError(QStringLiteral("the selector was asked"));
    });
    return c;
}

using LookupFnPtr = bool (*)(const QString&, const QString&, const Condition&, DataSet&);

void runLookups(benchmark::State& state, Engine engine, LookupFnPtr lookup, const char* field,
                QString (*code)(int), int rows) {
    // Called for its effects alone: a lookup function takes no connection, so the main connection
    // and the globals must be in place before the first one runs.
    accountOn(engine);
    QStringList typed;
    // The codes are made before the loop, so formatting them is not timed.
    for (int i = 0; i < kTyped; ++i)
        typed << code(typedRow(i, rows));
    for (auto _ : state) {
        for (const QString& t : typed) {
            // A new dataset for every code, so making and destroying it is part of the time
            // measured.
            DataSet ds;
            // Success alone is not enough: the lookup must also leave exactly one row in the
            // dataset.
            if (!lookup(QString::fromLatin1(field), t, Condition(), ds) || ds.rowCount() != 1) {
                state.SkipWithError("a typed code was not found once");
                return;
            }
            benchmark::DoNotOptimize(ds.value(0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}

void runFloor(benchmark::State& state, Engine engine, const char* sql, QString (*code)(int), int rows) {
    Connection& c = accountOn(engine);
    QStringList typed;
    for (int i = 0; i < kTyped; ++i)
        typed << code(typedRow(i, rows));
    // Prepared once, outside the timing. The loop then pays only for binding, running and
    // fetching.
    QSqlQuery q = c.prepare(QString::fromLatin1(sql));
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    std::vector<QVariant> row;
    for (auto _ : state) {
        for (const QString& t : typed) {
            q.bindValue(0, t);
            c.execPrepared(q);
            if (!q.next()) {
                state.SkipWithError("a typed code was not found");
                return;
            }
            // Every column is read, not just the first, so the floor also bears the cost of
            // fetching the whole row. The vector is reused from one code to the next.
            const int n = q.record().count();
            row.resize(n);
            for (int i = 0; i < n; ++i)
                row[i] = q.value(i);
            if (q.next()) state.SkipWithError("a typed code was found twice");
            benchmark::DoNotOptimize(row.data());
        }
    }
    q.finish();
    state.SetItemsProcessed(state.iterations() * kTyped);
}

// COALESCE makes a null StopFlag count as active. The single placeholder is the code, bound at
// position 0 by runFloor.
const char* kGoodsSql =
    "SELECT * FROM JBGoods a WHERE (1=1) AND (COALESCE(a.StopFlag,0)=0) AND a.GoodsCode=?";
const char* kClientSql =
    "SELECT * FROM JBClient a WHERE (1=1) AND (COALESCE(a.StopFlag,0)=0) AND a.ClientCode=?";

void LookupTyped_Goods(benchmark::State& state, Engine engine) {
    // The field name, the code function and the row count belong together. Typing codes from
    // another table's function or beyond its rows would find nothing and end the run with an
    // error.
    runLookups(state, engine, LookupGoods, "GoodsCode", goodsCode, kGoods);
}
void LookupTyped_Goods_Floor(benchmark::State& state, Engine engine) {
    runFloor(state, engine, kGoodsSql, goodsCode, kGoods);
}
void LookupTyped_Client(benchmark::State& state, Engine engine) {
    runLookups(state, engine, LookupClient, "ClientCode", clientCode, kClients);
}
void LookupTyped_Client_Floor(benchmark::State& state, Engine engine) {
    runFloor(state, engine, kClientSql, clientCode, kClients);
}

// Initialising this constant registers the four benchmarks at program start, and its value is not
// used.
const bool registered = [] {
    RegisterForEngines("LookupTyped_Goods", LookupTyped_Goods);
    RegisterForEngines("LookupTyped_Goods_Floor", LookupTyped_Goods_Floor);
    RegisterForEngines("LookupTyped_Client", LookupTyped_Client);
    RegisterForEngines("LookupTyped_Client_Floor", LookupTyped_Client_Floor);
    return true;
}();
} // namespace
