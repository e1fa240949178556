// The back office's delete of a till sale ("前台零售单") raced with the tills'
// own work on the same promotion goods and the same card, each on its own
// connection, on both engines. The first party stops when it holds the first
// of the rows the two contend for (the goods row, the cards' lock) and goes
// on once the second party waits for it (or is done); so each race is placed
// where two parties taking the rows in different orders would meet in a
// circle. Every party lands, no failure reaches anybody, and the server
// counts no deadlock.

#include "backoffice/retail/TillSaleDelete.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/LocalFile.h"
#include "pos/data/Upload.h"
#include "pos/sale/Cards.h"
#include "pos/sale/SaveSaleOrder.h"
#include "tests/retail/CrmTestSupport.h"

#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Opens once, for good: the parties that wait for it go on together.
class Latch {
  public:
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_wake.notify_all();
    }
    bool wait() {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
};

// A statement that takes one of the rows a delete and the tills contend for.
bool Contended(const QString& sql) {
    return sql.contains(QLatin1String("UPDATE JBGoods"), Qt::CaseInsensitive) ||
           sql.contains(QLatin1String("hashtext"), Qt::CaseInsensitive);
}

class TillSaleDeleteRaceTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('HS1', 'HS1', '门店')");
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1', 'S01', '一店', 'HS1')");
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice) VALUES('G1', 'A001', '衬衫', 10)");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesType, SalesQty, "
               "FinishSaleQty) "
               "VALUES('G2', 'A002', '长裤', 10, 2, 1000, 0)");
        for (const char* g : {"G1", "G2"})
            c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                   "VALUES(?, 'HS1', '001', '001', 1000)",
                   {QString::fromLatin1(g)});
        c.exec("INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount, PointTotal, TotalSaleAmount, "
               "TotalSaleCount, DownLogNo, StopFlag) VALUES('NC1', 'C1', ?, 1000, 0, 0, 0, 1, 0)",
               {QString::fromUtf8(pos::kStoredValueCardType)});
        c.exec("DELETE FROM QTSysSet");
        c.exec("INSERT INTO QTSysSet(PerJFAmount, SPNotDiscount, VIPNotDiscount) VALUES(1, 1, 1)");
        // The till's card and points figures of the sale in hand.
        pos::ResetPosGlobals();
        pos::intPosCardKind = 2;
        pos::fltPosPerJFAmount = 1;
        pos::fltPosNoPointAmount = 16; // the promotion's lines earn no points
        pos::blnPosSPPoints = false;
        pos::fltPosGiftAmount = 0;
        pos::blnPosMinusStorage = false;
        pos::strPosStoreNo = QStringLiteral("HS1");
    }
    void TearDown() override {
        pos::ResetPosGlobals();
        CrmWindowTest::TearDown();
    }
  public:
    // A card sale of 2 of the promotion goods (16, paid by card) and 1 of G1.
    static void ring(Connection& c, const QString& orderNo, DataSet& header, DataSet& lines) {
        header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        lines.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        struct Line {
            const char* goods;
            int quantity;
            int price;
            int priceFlag;
        };
        int serial = 0;
        for (const Line& l : {Line{"G2", 2, 8, 1}, Line{"G1", 1, 10, 0}}) {
            lines.append();
            lines.setValue("OrderNo", orderNo);
            lines.setValue("SerialNo", ++serial);
            lines.setValue("GoodsNo", QString::fromLatin1(l.goods));
            lines.setValue("ColorNo", "001");
            lines.setValue("SizeNo", "001");
            lines.setValue("Quantity", l.quantity);
            lines.setValue("Price", l.price);
            lines.setValue("OrigPrice", 10);
            lines.setValue("Discount", 100);
            lines.setValue("Amount", l.quantity * l.price);
            lines.setValue("PriceFlag", l.priceFlag);
            lines.post();
        }
        header.append();
        header.setValue("OrderNo", orderNo);
        header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        header.setValue("StoreNo", "HS1");
        header.setValue("ShopNo", "SH1");
        header.setValue("Amount", 26);
        header.setValue("RealAmount", 26);
        header.setValue("CardCode", "C1");
        header.setValue("CardAmount", 16);
        header.setValue("CashAmount", 10);
        header.setValue("TotalFlag", 0);
        header.post();
    }
    // The sale the back office will delete, saved online as a till saves it.
    void saleToDelete(const QString& orderNo) {
        DataSet header, lines;
        ring(MainConnection(), orderNo, header, lines);
        const pos::SaleSaveResult r = pos::SaveSaleOrderTo(MainConnection(), true, header, lines, false, {});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    QString localPath(const QString& name) const {
        return dataFolder() + QStringLiteral("/") + name + ".mdb";
    }
    // Deadlocks the server found in this account's database (PostgreSQL).
    int deadlocks() {
        MainConnection().query("SELECT pg_stat_clear_snapshot()").finish();
        return MainConnection()
            .scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")
            .toInt();
    }
    QString card() {
        QSqlQuery q = MainConnection().query(
            "SELECT Amount, PointTotal, TotalSaleCount FROM QTCards WHERE CardsCode='C1'");
        q.next();
        return Decimal::fromVariant(q.value(0)).toString() + '|' +
               Decimal::fromVariant(q.value(1)).toString() + '|' + q.value(2).toString();
    }
    QString promoted() {
        return Decimal::fromVariant(
                   MainConnection().scalar("SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='G2'"))
            .toString();
    }
};
TESSALY_BOTH_ENGINES(TillSaleDeleteRaceTest);

// One routine of the tills that may meet the delete: what it runs on its
// own connection to the account (and on the till's local file), how many
// of the contended rows it takes (it stops before the second, or after the
// only one), and what it leaves on the card and the promotion.
struct TillWork {
    const char* name;
    int contended;
    // Prepares its data (on the main connection and the local file) before the race.
    std::function<void(TillSaleDeleteRaceTest&, const QString& tag)> prepare;
    // Runs it; an empty answer when it went through.
    std::function<QString(Connection& server, Connection& local, const QString& tag)> run;
    const char* cardAfter;     // Amount|PointTotal|TotalSaleCount after the delete and it
    const char* promotedAfter; // FinishSaleQty of G2
};

QString SaveOnline(Connection& server, Connection& local, const QString& tag) {
    DataSet header, lines;
    TillSaleDeleteRaceTest::ring(server, QStringLiteral("T-") + tag, header, lines);
    const pos::SaleSaveResult r = pos::SaveSaleOrder(server, local, true, header, lines, false);
    return r.ok ? QString() : r.message;
}

} // namespace

// The delete of a card sale of the promotion goods, raced with each of the
// tills' routines in both orders.
TEST_P(TillSaleDeleteRaceTest, TheDeleteAndTheTillsWorkOnTheSameGoodsAndCardAllLand) {
    const bool postgres = engine() == Engine::PostgreSQL;
    // The card starts at 1000, 0 points, 0 sales; the sale to delete paid 16
    // of 26, earned 10 points (the promotion's 16 earn none) and counted 2
    // of G2. It is gone after each race; what stays is the till's work.
    const std::vector<TillWork> works = {
        {"the till's online card sale", 2, [](TillSaleDeleteRaceTest&, const QString&) {}, SaveOnline,
         "984|10|1", "2"},
        {"the upload of an offline card sale", 2,
         [](TillSaleDeleteRaceTest& t, const QString& tag) {
             Connection local;
             pos::OpenLocalFile(local, t.localPath(tag));
             local.exec(QStringLiteral("INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount, PointTotal) "
                                       "VALUES('NC1', 'C1', ?, 1000, 0)"),
                        {QString::fromUtf8(pos::kStoredValueCardType)});
             DataSet header, lines;
             TillSaleDeleteRaceTest::ring(local, QStringLiteral("U-") + tag, header, lines);
             const pos::SaleSaveResult r = pos::SaveSaleOrder(local, local, false, header, lines, false);
             EXPECT_TRUE(r.ok) << r.message.toStdString();
             local.close();
         },
         [](Connection& server, Connection& local, const QString&) {
             const pos::UploadResult r = pos::UploadToServer(server, local);
             if (!r.ok()) return r.messages.join(QStringLiteral(" / "));
             return r.salesSent == 1 ? QString() : QStringLiteral("nothing sent");
         },
         "984|10|1", "2"},
        {"the till's top-up", 1, [](TillSaleDeleteRaceTest&, const QString&) {},
         [](Connection& server, Connection& local, const QString&) {
             pos::TopUpCard(server, local, QStringLiteral("C1"), Decimal(50), QStringLiteral("张三"),
                            QDate(2026, 12, 13));
             return QString();
         },
         "1050|0|0", "0"},
        {"the till's points service", 1, [](TillSaleDeleteRaceTest&, const QString&) {},
         [](Connection& server, Connection& local, const QString&) {
             pos::AddCardPoints(server, local, QStringLiteral("C1"), Decimal(30));
             return QString();
         },
         "1000|30|0", "0"},
    };
    int round = 0;
    for (const TillWork& work : works)
        for (const bool deleteFirst : {true, false}) {
            SCOPED_TRACE(std::string(work.name) + (deleteFirst ? ", the delete first" : ", the till first"));
            // Each race starts from the same card and promotion.
            Connection& c = MainConnection();
            c.exec("DELETE FROM QTSaleOrderDetail");
            c.exec("DELETE FROM QTSaleOrder");
            c.exec("DELETE FROM QTADDCardAmount");
            c.exec("UPDATE QTCards SET Amount=1000, PointTotal=0, TotalSaleAmount=0, TotalSaleCount=0");
            c.exec("UPDATE JBGoods SET FinishSaleQty=0 WHERE GoodsNo='G2'");
            const QString tag = QStringLiteral("%1").arg(++round, 2, 10, QChar('0'));
            const QString doomed = QStringLiteral("D-") + tag;
            saleToDelete(doomed);
            work.prepare(*this, tag);
            const int deadlocksBefore = postgres ? deadlocks() : 0;

            std::unique_ptr<Connection> monitor = openAccount();
            Latch firstHolds, secondGoes;
            std::atomic<bool> secondDone{false};
            std::mutex noteLock;
            QStringList failures;
            const auto note = [&](const QString& f) {
                std::lock_guard lock(noteLock);
                failures << f;
            };
            // The first party's hook: stopped before its second contended
            // statement (after the only one), it lets the second party go
            // and goes on once that one waits for a lock or is done.
            const auto stopWhenHolding = [&](Connection& own, int contended) {
                auto seen = std::make_shared<int>(0);
                auto stopped = std::make_shared<bool>(false);
                own.setStatementHook([&, seen, stopped, contended](const QString& sql) {
                    if (*stopped) return;
                    const bool mine = Contended(sql);
                    // On SQLite the write transaction is the one lock: held
                    // from the first statement inside it.
                    const bool holding = own.isSQLite() ? own.transactionDepth() > 0
                                                        : (contended == 2 && mine && *seen == 1) ||
                                                              (contended == 1 && !mine && *seen == 1);
                    if (holding) {
                        *stopped = true;
                        firstHolds.open();
                        secondGoes.wait();
                        return;
                    }
                    if (mine) ++*seen;
                });
            };
            const auto deleting = [&](bool first) {
                std::unique_ptr<Connection> own = openAccount();
                if (first)
                    stopWhenHolding(*own, 2);
                else if (!firstHolds.wait())
                    note(QStringLiteral("the delete waited in vain"));
                try {
                    DeleteTillSale(*own, doomed, QStringLiteral("前台零售单"),
                                   QStringLiteral("Administrator"));
                } catch (const std::exception& e) {
                    note(QStringLiteral("the delete: ") + ExceptionText(e));
                }
                if (first)
                    firstHolds.open(); // a delete that never stopped lets the other go
                else
                    secondDone = true;
                own->setStatementHook({});
                if (own->isPostgres()) own->query("SELECT pg_stat_force_next_flush()").finish();
                own->close();
            };
            const auto tilling = [&](bool first) {
                std::unique_ptr<Connection> own = openAccount();
                Connection local;
                pos::OpenLocalFile(local, localPath(tag));
                if (first)
                    stopWhenHolding(*own, work.contended);
                else if (!firstHolds.wait())
                    note(QStringLiteral("the till waited in vain"));
                try {
                    const QString error = work.run(*own, local, tag);
                    if (!error.isEmpty()) note(QStringLiteral("the till: ") + error);
                } catch (const std::exception& e) {
                    note(QStringLiteral("the till: ") + ExceptionText(e));
                }
                if (first)
                    firstHolds.open();
                else
                    secondDone = true;
                own->setStatementHook({});
                if (own->isPostgres()) own->query("SELECT pg_stat_force_next_flush()").finish();
                own->close();
                local.close();
            };
            std::thread first([&] { deleteFirst ? deleting(true) : tilling(true); });
            std::thread second([&] { deleteFirst ? tilling(false) : deleting(false); });
            // The second party has gone once it waits for a lock the first
            // holds (or went through); on SQLite it waits for the write
            // transaction, which cannot be seen from here.
            if (!firstHolds.wait()) note(QStringLiteral("the first party never came to its rows"));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            if (postgres) {
                while (!secondDone && std::chrono::steady_clock::now() < until &&
                       monitor->scalar(
                                  "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND wait_event_type = 'Lock'")
                               .toInt() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            secondGoes.open();
            first.join();
            second.join();
            monitor->close();

            EXPECT_EQ(failures.join('\n').toStdString(), "");
            EXPECT_FALSE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {doomed}));
            EXPECT_EQ(card().toStdString(), work.cardAfter);
            EXPECT_EQ(promoted().toStdString(), work.promotedAfter);
            if (postgres) {
                EXPECT_EQ(deadlocks(), deadlocksBefore);
            }
        }
}
