// The day closing against other workstations' postings, raced, on both
// engines. The day's sales sell G2 and take G1 back, so the closing posts G2
// (its sales) before G1 (its returns); at the moment it comes to its postings
// three workstations, each on its own connection, approve a receipt and a
// delivery of G1 then G2 in the same store, all released together by one
// gate. No deadlock happens and no failure reaches anybody; the closing
// closes its sales, every document is approved, and both stock tables hold
// what the opening stock, the approved documents and the closed sales add up to.

#include "ClosingTestSupport.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QDateTime kRaceDay(QDate(2024, 3, 6), QTime(11, 0));
constexpr int kRaceRounds = 3;
constexpr int kRaceWorkstations = 3;

// Releases its parties together once all have arrived; one left waiting past
// the bound (a party never came) goes on, and is told so.
class RaceGate {
  public:
    explicit RaceGate(int parties) : m_left(parties) {}
    bool arriveAndWait() {
        std::unique_lock lock(m_mutex);
        if (--m_left == 0) {
            m_wake.notify_all();
            return true;
        }
        return m_wake.wait_for(lock, std::chrono::seconds(120), [this] { return m_left <= 0; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_left;
};

class DayClosingLockRaceTest : public ClosingTest {
  protected:
    void SetUp() override {
        ClosingTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec(
            "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('SU1','SU1','供应商一')");
        conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C1','C1','客户一')");
        // Messages from any workstation's thread.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            std::lock_guard lock(m_shownLock);
            m_shown << message;
            return type == mdtQuestion ? 6 : 7;
        });
    }
    // A receipt (into S1 from SU1) or a delivery (out of S1 to C1) of G1
    // then G2, not yet approved.
    QString document(bool receipt, const QString& number, int quantity) {
        Connection& c = conn();
        const QString table = receipt ? "CKJHCheck" : "CKXSCheck";
        c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, Operator, InOutTypeNo, "
                              "CollateType, Amount, CheckFlag, RedFlag, HasRed) "
                              "VALUES(?,'2024-03-06 00:00:00',?,'S1','张三',1,0,0,0,0,0)")
                   .arg(table, receipt ? "SupplierNo" : "ClientNo"),
               {number, receipt ? "SU1" : "C1"});
        int serial = 0;
        for (const char* g : {"G1", "G2"})
            c.exec(QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
                                  "VALUES(?,?,?,?,?,?)")
                       .arg(table),
                   {number, ++serial, g, quantity, 30, 30 * quantity});
        return number;
    }
    // The stock of S1 in one of the two tables, "G1|… G2|…".
    QString stored(bool colourSize) {
        return rows(colourSize
                        ? "SELECT GoodsNo, SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='S1' "
                          "GROUP BY GoodsNo ORDER BY GoodsNo"
                        : "SELECT GoodsNo, Quantity FROM CKCurrStore WHERE StoreNo='S1' ORDER BY GoodsNo")
            .join(' ');
    }
    // The opening 10 of each, plus the approved receipts, less the approved
    // deliveries other than the closing's, less what the closed sales sold
    // (a returned line's negative quantity brings it back).
    QString recomputed() {
        return rows("SELECT g.GoodsNo, 10"
                    " + COALESCE((SELECT SUM(d.Quantity) FROM CKJHCheckDetail d JOIN CKJHCheck m "
                    "ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1 AND m.StoreNo = 'S1' "
                    "AND d.GoodsNo = g.GoodsNo), 0)"
                    " - COALESCE((SELECT SUM(d.Quantity) FROM CKXSCheckDetail d JOIN CKXSCheck m "
                    "ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1 AND m.StoreNo = 'S1' "
                    "AND COALESCE(m.DaySaleFlag, 0) = 0 AND d.GoodsNo = g.GoodsNo), 0)"
                    " - COALESCE((SELECT SUM(d.Quantity) FROM QTSaleOrderDetail d JOIN QTSaleOrder s "
                    "ON s.OrderNo = d.OrderNo WHERE s.TotalFlag = 1 AND s.StoreNo = 'S1' "
                    "AND d.GoodsNo = g.GoodsNo), 0) FROM JBGoods g ORDER BY g.GoodsNo")
            .join(' ');
    }
    // Deadlocks the server found in this account's database (PostgreSQL).
    int deadlocks() {
        conn().query("SELECT pg_stat_clear_snapshot()").finish();
        return conn()
            .scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")
            .toInt();
    }
    // The session's figures (a deadlock it met) reach the server's
    // statistics before it ends.
    static void flushStatistics(Connection& c) {
        if (c.isPostgres()) c.query("SELECT pg_stat_force_next_flush()").finish();
    }
    std::mutex m_shownLock;
    QStringList m_shown;
};
TESSALY_BOTH_ENGINES(DayClosingLockRaceTest);

} // namespace

TEST_P(DayClosingLockRaceTest, TheClosingAndPostingsInTheOtherOrderAllLandWithoutADeadlock) {
    const bool postgres = engine() == Engine::PostgreSQL;
    const int deadlocksBefore = postgres ? deadlocks() : 0;
    std::mutex resultsLock;
    QStringList failures;
    int closed = 0, approved = 0, n = 0;
    for (int round = 0; round < kRaceRounds; ++round) {
        SCOPED_TRACE(round);
        // Sold G2, took G1 back: the sales' posting holds G2 as the returns' comes to G1.
        save({QStringLiteral("R%1").arg(round),
              kRaceDay.addSecs(60 * round),
              "S1",
              "E1",
              0,
              {{"G2", 1, 20, 100, 20}, {"G1", -1, 40, 100, -40}}});
        std::vector<std::vector<QString>> planned(kRaceWorkstations);
        for (int w = 0; w < kRaceWorkstations; ++w) {
            planned[w].push_back(document(true, QStringLiteral("JH%1").arg(++n, 4, 10, QChar('0')), 3));
            planned[w].push_back(document(false, QStringLiteral("XJW%1").arg(++n, 4, 10, QChar('0')), 1));
        }
        RaceGate gate(kRaceWorkstations + 1);
        const auto note = [&](const QString& failure) {
            std::lock_guard lock(resultsLock);
            failures << QStringLiteral("round %1: %2").arg(round).arg(failure);
        };
        std::vector<std::thread> threads;
        // The closing as its window runs it, on a workstation of its own; it
        // opens the gate as it comes to its postings.
        threads.emplace_back([&] {
            std::unique_ptr<Connection> c = openAccount();
            DaySaleClosingOptions o;
            o.allowNegative = blnMinusStorage;
            o.operatorName = strCurUserName;
            bool passed = false;
            o.progress = [&](int percent) {
                if (percent < 75 || passed) return;
                passed = true;
                if (!gate.arriveAndWait()) note(QStringLiteral("the closing waited at the gate in vain"));
            };
            try {
                const DaySaleClosingResult r = DaySaleClosing(*c, o);
                std::lock_guard lock(resultsLock);
                closed += r.closedSales;
            } catch (const std::exception& e) {
                note(QStringLiteral("the closing: ") + ExceptionText(e));
            }
            if (!passed) gate.arriveAndWait();
            flushStatistics(*c);
            c->close();
        });
        for (int w = 0; w < kRaceWorkstations; ++w)
            threads.emplace_back([&, w] {
                std::unique_ptr<Connection> c = openAccount();
                std::vector<std::unique_ptr<DocumentEngine>> engines;
                for (int i = 0; i < 2; ++i) {
                    engines.push_back(std::make_unique<DocumentEngine>(
                        *c, i == 0 ? static_cast<const DocumentKind&>(PurchaseReceiptKind())
                                   : static_cast<const DocumentKind&>(SalesDeliveryKind())));
                    engines.back()->openBill(planned[w][i]);
                }
                if (!gate.arriveAndWait())
                    note(QStringLiteral("workstation %1 waited at the gate in vain").arg(w));
                for (int i = 0; i < 2; ++i) {
                    const QString error = engines[i]->approve();
                    std::lock_guard lock(resultsLock);
                    if (error.isEmpty())
                        ++approved;
                    else
                        failures << QStringLiteral("round %1: %2: %3").arg(round).arg(planned[w][i], error);
                }
                engines.clear();
                flushStatistics(*c);
                c->close();
            });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(failures.join('\n').toStdString(), "");
    EXPECT_EQ(m_shown.join('\n').toStdString(), "");
    EXPECT_EQ(closed, kRaceRounds);
    EXPECT_EQ(approved, 2 * kRaceWorkstations * kRaceRounds);
    EXPECT_EQ(one("SELECT COUNT(*) FROM QTSaleOrder WHERE TotalFlag = 1"), QString::number(kRaceRounds));
    // Each round's closing wrote its sale and its return, approved.
    EXPECT_EQ(one("SELECT COUNT(*) FROM CKXSCheck WHERE DaySaleFlag = 1 AND CheckFlag = 1"),
              QString::number(2 * kRaceRounds));
    EXPECT_EQ(stored(false), recomputed());
    EXPECT_EQ(stored(true), recomputed());
    // Not even one deadlock run once more: the closing takes its rows in
    // the one order every posting keeps.
    if (postgres) {
        EXPECT_EQ(deadlocks(), deadlocksBefore);
    }
}
