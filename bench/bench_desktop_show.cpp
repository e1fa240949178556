// What the desktop reads at each log-in, on an account with two years of
// documents: 200,000 sales deliveries and 100,000 purchase receipts (one in
// ten unapproved), both behind the all-documents view.
//
// DesktopShow_Turnover: LoadTurnover over 31 days (the sum of the deliveries'
// Amount per day). DesktopShow_Pending: LoadPendingOrders over 7 days (the
// unapproved documents per kind, through the view).
// Each _Floor: the same grouping written by hand on the same table or view,
// with "OrderDate >= ? AND OrderDate < ?" on the indexed date, its rows read
// into a vector.
// The account is made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/shell/DesktopData.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace {

constexpr int kDeliveries = 200000;
constexpr int kReceipts = 100000;
// Both ends are included, here and in the pending range. The generated dates must reach
// 2026-12-31, or the checks for 31 days and four kinds fail.
const QDate kTurnoverFrom(2026, 12, 1), kTurnoverTo(2026, 12, 31);
const QDate kPendingFrom(2026, 12, 25), kPendingTo(2026, 12, 31);

void fillAccount(Connection& c) {
    TransactionGuard tx(c);
    // Two years from 2025-01-01, a few documents every hour of the working day.
    const auto documents = [&](const char* table, int count, int spread) {
        // Integer division spreads the documents over day offsets 0 to 729. The last delivery gets
        // 199,999 * 730 / 200,000 = 729, which is 2026-12-31. A day holds about 274 deliveries, so
        // none in the turnover range is empty.
        const QString date = c.dialect().addDays(QStringLiteral("'2025-01-01 08:00:00'"),
                                                 QStringLiteral("((i - 1) * 730 / %1)").arg(spread));
        // i = 10 is unapproved with type 1 and i = 20 unapproved with type 2, so each table has
        // unapproved documents of both types. The table name starts the order number, which keeps
        // the numbers of the two tables apart in the view.
        c.exec(BenchNumbers(count) +
               QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, StoreNo, InOutTypeNo, Amount, CheckFlag) "
                              "SELECT '%1' || CAST(i AS VARCHAR(10)), %2, 'S01', CASE WHEN i % 20 = 0 THEN 2 "
                              "ELSE 1 END, (i % 97) + 1, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END FROM n")
                   .arg(QLatin1String(table), date));
    };
    documents("CKXSCheck", kDeliveries, kDeliveries);
    documents("CKJHCheck", kReceipts, kReceipts);
    tx.commit();
    // Stops the program if the view does not return exactly the rows of both tables or the dates
    // end in another year, since the timings would then mean nothing.
    if (c.scalar("SELECT COUNT(*) FROM V_JXCAllOrder").toInt() != kDeliveries + kReceipts ||
        c.scalar("SELECT MAX(OrderDate) FROM CKXSCheck").toString().left(4) != QLatin1String("2026"))
        qFatal("bench: the desktop account is not as planned");
}

Connection& account(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchdesk"));
    // The main connection is shared by the whole process, so this function may have to switch it
    // from one engine or account to another.
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
        // Collects planner statistics on either engine once the rows are in.
        c.exec("ANALYZE");
    }
    // On later calls the account exists, but the connection may point elsewhere; it is then
    // reopened without filling again.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    return c;
}

// The upper bound is the day after the last, to go with "<": for 2026-12-31 it is 2027-01-01, so
// documents during the last day still count. The two values stand in the order of the
// placeholders.
QVariantList days(const QDate& from, const QDate& to) {
    return {from.toString(QStringLiteral("yyyy-MM-dd")), to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
}

void DesktopShow_Turnover(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    int points = 0;
    for (auto _ : state) {
        // The whole call is timed, including any preparing of its query; the floor below prepares
        // its own before the loop.
        const QVector<TurnoverPoint> rows = LoadTurnover(c, kTurnoverFrom, kTurnoverTo);
        points = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    if (points != 31) state.SkipWithError("the turnover has not 31 days");
}

void DesktopShow_Turnover_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const QString day = c.dialect().datePart(QStringLiteral("OrderDate"));
    // The day expression serves for selecting, grouping and ordering, while the range compares the
    // bare column, so that an index on the date can be used.
    QSqlQuery q = c.prepare(QStringLiteral("SELECT %1, SUM(Amount) FROM CKXSCheck WHERE OrderDate >= ? AND "
                                           "OrderDate < ? GROUP BY %1 ORDER BY %1")
                                .arg(day));
    const QVariantList values = days(kTurnoverFrom, kTurnoverTo);
    size_t points = 0;
    for (auto _ : state) {
        std::vector<std::pair<QVariant, QVariant>> rows;
        // Binding is repeated in each iteration and so belongs to the floor's time.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        c.execPrepared(q);
        while (q.next())
            rows.emplace_back(q.value(0), q.value(1));
        points = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    if (points != 31) state.SkipWithError("the turnover has not 31 days");
}

void DesktopShow_Pending(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    int kinds = 0;
    for (auto _ : state) {
        const QVector<PendingOrderCount> rows = LoadPendingOrders(c, kPendingFrom, kPendingTo);
        kinds = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    if (kinds != 4) state.SkipWithError("the pending kinds are not the four planned");
}

void DesktopShow_Pending_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    // COALESCE makes a missing CheckFlag count as unapproved. The kinds come in no set order,
    // which is enough here because just their number is checked.
    QSqlQuery q = c.prepare(QStringLiteral("SELECT OrderType, COUNT(*) FROM V_JXCAllOrder WHERE "
                                           "COALESCE(CheckFlag,0)=0 AND OrderDate >= ? AND OrderDate < ? "
                                           "GROUP BY OrderType"));
    const QVariantList values = days(kPendingFrom, kPendingTo);
    size_t kinds = 0;
    for (auto _ : state) {
        std::vector<std::pair<QString, int>> rows;
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        c.execPrepared(q);
        while (q.next())
            rows.emplace_back(q.value(0).toString(), q.value(1).toInt());
        kinds = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    // Checked after the loop, outside the timing, on the result of the last iteration.
    if (kinds != 4) state.SkipWithError("the pending kinds are not the four planned");
}

// Runs at program start, pairing each benchmark with its floor by the _Floor ending of the name.
const bool registered = [] {
    RegisterForEngines("DesktopShow_Turnover", DesktopShow_Turnover);
    RegisterForEngines("DesktopShow_Turnover_Floor", DesktopShow_Turnover_Floor);
    RegisterForEngines("DesktopShow_Pending", DesktopShow_Pending);
    RegisterForEngines("DesktopShow_Pending_Floor", DesktopShow_Pending_Floor);
    return true;
}();

} // namespace
