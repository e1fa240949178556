// Documents under many hands. Several workstations approving at the same
// moment: receipts, deliveries and transfers in both directions over the same
// goods and stores, each workstation on its own connection with its own
// window engine, all released together by a latch. No action may fail (a
// deadlock met by one is run once more by it), and the stock left in both
// stock tables is what the approved documents add up to. And a connection
// lost at the moment of commit: the user is told whether the work was saved.

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/reports/SetGoodsPrice.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/trade/MoneyKinds.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/PostingStock.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr int kWorkstations = 8;
const char* const kStores[] = {"W1", "W2", "W3"};
// G1 to G4 without colours and sizes, G5 in two colours.
const char* const kGoods[] = {"G1", "G2", "G3", "G4", "G5"};

enum class Doc { Receipt, Delivery, Transfer };

struct Planned {
    Doc kind;
    QString number;
};

class PostingRaceTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        blnMinusStorage = true; // deliveries may run ahead of the receipts that race them
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            std::lock_guard<std::mutex> lock(m_shownLock);
            m_shown << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S1','S1','供应商一')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C1','C1','客户一')");
        for (const char* s : kStores)
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {s, s, s});
        for (const char* g : kGoods)
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES(?,?,?,?)",
                   {g, g, g, QString(g) == "G5" ? 1 : 0});
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // A document not yet approved, its lines in the order given (so that
    // two documents name the same goods in opposite orders); G5's lines
    // carry two colour-size rows.
    QString insert(Doc kind, int n, const QStringList& goods, const QString& from, const QString& to) {
        auto& c = conn();
        const QString table = kind == Doc::Receipt ? "CKJHCheck" : kind == Doc::Delivery ? "CKXSCheck" : "CKMove";
        const QString number = QStringLiteral("%1-%2").arg(table).arg(n, 4, 10, QLatin1Char('0'));
        if (kind == Doc::Transfer)
            c.exec("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, Operator, CheckFlag, RedFlag, "
                   "HasRed) VALUES(?,'2026-12-01 00:00:00',?,?,'张三',0,0,0)",
                   {number, from, to});
        else
            c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, Operator, InOutTypeNo, "
                                  "CollateType, Amount, CheckFlag, RedFlag, HasRed) "
                                  "VALUES(?,'2026-12-01 00:00:00',?,?,'张三',1,0,0,0,0,0)")
                       .arg(table, kind == Doc::Receipt ? "SupplierNo" : "ClientNo"),
                   {number, kind == Doc::Receipt ? "S1" : "C1", from});
        int serial = 0;
        for (const QString& g : goods) {
            ++serial;
            const int qty = 1 + (n + serial) % 4;
            c.exec(QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
                                  "VALUES(?,?,?,?,?,?)")
                       .arg(table),
                   {number, serial, g, g == "G5" ? 2 * qty : qty, 5 + serial, (5 + serial) * qty});
            if (g == "G5")
                for (const char* color : {"R", "B"})
                    c.exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                                          "VALUES(?,?,?,'M',?)")
                               .arg(table),
                           {number, serial, color, qty});
        }
        return number;
    }

    // The stock the approved documents add up to, per goods and store (and
    // colour and size), read from the documents themselves.
    std::map<QString, Decimal> recomputed(bool colourSize) {
        std::map<QString, Decimal> out;
        const auto add = [&](const QString& select, int sign) {
            QSqlQuery q = conn().query(select);
            while (q.next()) {
                QString key = q.value(0).toString() + "/" + q.value(1).toString();
                if (colourSize) key += "/" + q.value(2).toString() + "/" + q.value(3).toString();
                out[key] += Decimal::fromVariant(q.value(colourSize ? 4 : 2)) * Decimal(sign);
            }
        };
        const auto lines = [&](const QString& table, const QString& store) {
            if (!colourSize)
                return QStringLiteral("SELECT d.GoodsNo, m.%2, d.Quantity FROM %1 m JOIN %1Detail d "
                                      "ON d.OrderNo = m.OrderNo WHERE m.CheckFlag = 1")
                    .arg(table, store);
            return QStringLiteral(
                       "SELECT d.GoodsNo, m.%2, COALESCE(x.ColorNo,'001'), COALESCE(x.SizeNo,'001'), "
                       "COALESCE(x.Quantity, d.Quantity) FROM %1 m JOIN %1Detail d ON d.OrderNo = m.OrderNo "
                       "LEFT JOIN %1DetailCS x ON x.OrderNo = d.OrderNo AND x.SerialNo = d.SerialNo "
                       "WHERE m.CheckFlag = 1")
                .arg(table, store);
        };
        add(lines("CKJHCheck", "StoreNo"), 1);
        add(lines("CKXSCheck", "StoreNo"), -1);
        add(lines("CKMove", "OutStoreNo"), -1);
        add(lines("CKMove", "InStoreNo"), 1);
        // The other stock documents: opening stock, losses and the counts'
        // differences, combining's parts out and its product in, splitting
        // the other way round.
        add(lines("CKInitStore", "StoreNo"), 1);
        add(lines("CKLose", "StoreNo"), -1);
        add(lines("CKCheck", "StoreNo"), 1);
        add(lines("CKCombine", "StoreNo"), -1);
        add(lines("CKDepart", "StoreNo"), 1);
        for (const auto& [table, sign] : {std::pair{"CKCombine", 1}, std::pair{"CKDepart", -1}})
            add(QStringLiteral("SELECT GoodsNo, StoreNo, %1Quantity FROM %2 WHERE CheckFlag = 1")
                    .arg(colourSize ? "COALESCE(ColorNo,'001'), COALESCE(SizeNo,'001'), " : "", table),
                sign);
        return out;
    }
    std::map<QString, Decimal> stored(bool colourSize) {
        std::map<QString, Decimal> out;
        QSqlQuery q = conn().query(colourSize ? "SELECT GoodsNo, StoreNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS"
                                              : "SELECT GoodsNo, StoreNo, Quantity FROM CKCurrStore");
        while (q.next()) {
            QString key = q.value(0).toString() + "/" + q.value(1).toString();
            if (colourSize) key += "/" + q.value(2).toString() + "/" + q.value(3).toString();
            out[key] += Decimal::fromVariant(q.value(colourSize ? 4 : 2));
        }
        return out;
    }
    // Both sides without their zeros (a row at 0 and no row are the same stock).
    static std::string text(const std::map<QString, Decimal>& m) {
        QStringList rows;
        for (const auto& [k, v] : m)
            if (v != Decimal(0)) rows << k + "=" + v.toString();
        return rows.join("\n").toStdString();
    }

    std::mutex m_shownLock;
    QStringList m_shown;
};

TESSALY_BOTH_ENGINES(PostingRaceTest);

// Eight workstations, each approving a receipt, a delivery and a transfer
// (half of them W1 to W2, half W2 to W1) whose lines name the same goods in
// opposite orders, all released at once. Then the cost of every goods agrees
// with what its receipts brought in.
TEST_P(PostingRaceTest, EightWorkstationsPostTheSameGoodsWithoutAFailedAction) {
    std::vector<std::vector<Planned>> plans(kWorkstations);
    const QStringList forward{"G1", "G2", "G3", "G4", "G5"};
    const QStringList backward{"G5", "G4", "G3", "G2", "G1"};
    int n = 0;
    for (int w = 0; w < kWorkstations; ++w) {
        const bool odd = w % 2 == 1;
        const QStringList& order = odd ? backward : forward;
        const QStringList& other = odd ? forward : backward;
        const QString store = kStores[w % 3];
        plans[w].push_back({Doc::Receipt, insert(Doc::Receipt, ++n, order, store, QString())});
        plans[w].push_back({Doc::Transfer, insert(Doc::Transfer, ++n, other, odd ? "W2" : "W1", odd ? "W1" : "W2")});
        plans[w].push_back({Doc::Delivery, insert(Doc::Delivery, ++n, order, kStores[(w + 1) % 3], QString())});
        plans[w].push_back({Doc::Receipt, insert(Doc::Receipt, ++n, other, kStores[(w + 2) % 3], QString())});
        plans[w].push_back({Doc::Transfer, insert(Doc::Transfer, ++n, order, odd ? "W1" : "W3", odd ? "W3" : "W1")});
    }

    const QString srv = server(), db = accountDb();
    std::latch start(kWorkstations);
    std::mutex resultsLock;
    QStringList failures;
    int approved = 0;
    const auto workstation = [&](int w) {
        Connection c;
        const bool opened = c.open(srv, "postgres", QString(), db);
        start.arrive_and_wait();
        if (!opened) {
            std::lock_guard<std::mutex> lock(resultsLock);
            failures << QStringLiteral("workstation %1 could not connect").arg(w);
            return;
        }
        for (const Planned& p : plans[w]) {
            const DocumentKind& kind = p.kind == Doc::Receipt    ? static_cast<const DocumentKind&>(PurchaseReceiptKind())
                                       : p.kind == Doc::Delivery ? static_cast<const DocumentKind&>(SalesDeliveryKind())
                                                                 : static_cast<const DocumentKind&>(StockMoveKind());
            DocumentEngine e(c, kind);
            e.openBill(p.number);
            const QString error = e.approve();
            std::lock_guard<std::mutex> lock(resultsLock);
            if (error.isEmpty())
                ++approved;
            else
                failures << p.number + ": " + error;
        }
        c.close();
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w)
        threads.emplace_back(workstation, w);
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(failures.join("\n").toStdString(), "");
    EXPECT_EQ(m_shown.join("\n").toStdString(), "");
    EXPECT_EQ(approved, n);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKJHCheck WHERE CheckFlag = 1").toInt() +
                  conn().scalar("SELECT COUNT(*) FROM CKXSCheck WHERE CheckFlag = 1").toInt() +
                  conn().scalar("SELECT COUNT(*) FROM CKMove WHERE CheckFlag = 1").toInt(),
              n);
    EXPECT_EQ(text(stored(false)), text(recomputed(false)));
    EXPECT_EQ(text(stored(true)), text(recomputed(true)));
    // The cost sums hold every receipt's lines, and every store row of a
    // goods carries its goods' cost and the value at it.
    QSqlQuery q = conn().query(
        "SELECT g.GoodsNo, g.CostQty, (SELECT SUM(d.Quantity) FROM CKJHCheckDetail d JOIN CKJHCheck m "
        "ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1 AND d.GoodsNo = g.GoodsNo), g.CostAmount, "
        "(SELECT SUM(d.Quantity * d.Price) FROM CKJHCheckDetail d JOIN CKJHCheck m ON m.OrderNo = d.OrderNo "
        "WHERE m.CheckFlag = 1 AND d.GoodsNo = g.GoodsNo) FROM JBGoods g ORDER BY g.GoodsNo");
    while (q.next()) {
        const std::string goods = q.value(0).toString().toStdString();
        EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(), Decimal::fromVariant(q.value(2)).toString()) << goods;
        EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(), Decimal::fromVariant(q.value(4)).toString()) << goods;
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKCurrStore s JOIN JBGoods g ON g.GoodsNo = s.GoodsNo "
                            "WHERE ABS(s.CostPrice - g.CostPrice) > 0.000001 "
                            "OR ABS(s.Amount - ROUND(s.Quantity * g.CostPrice, 6)) > 0.000001")
                  .toInt(),
              0);
}

} // namespace

namespace {

// A posting that meets another workstation's (the server undoes it with a
// deadlock or a serialization failure) is run once more by the action and
// goes through; met again, nothing is saved and the user reads it in the
// program's words, never the engine's text.
TEST_P(PostingRaceTest, APostingMetByAnotherIsRunOnceMoreAndOtherwiseSaidInTheProgramsWords) {
    struct Case {
        const char* code;
        int conflicts;
        bool approved;
    };
    for (const char* code : {"40P01", "40001"})
        EXPECT_EQ(Dialect::classifyError(Engine::PostgreSQL, code, QString()), DbFailure::Conflict) << code;
    const QString refused = QStringLiteral("保存失败！失败原因：\r\n其他工作站正在过帐相同的数据，本次操作没有保存，请重试！");
    int n = 100;
    for (const Case& k : {Case{"40P01", 1, true}, Case{"40001", 1, true}, Case{"40P01", 2, false}}) {
        SCOPED_TRACE(std::string(k.code) + " x" + std::to_string(k.conflicts));
        const QString number = insert(Doc::Receipt, ++n, {"G2", "G1"}, "W1", QString());
        int left = k.conflicts;
        conn().setStatementHook([&](const QString& sql) {
            if (sql.contains("INTO CKCurrStore(", Qt::CaseInsensitive) && left > 0) {
                --left;
                throw DbError(QStringLiteral("ERROR:  deadlock detected"), QString::fromLatin1(k.code),
                              DbFailure::Conflict);
            }
        });
        m_shown.clear();
        DocumentEngine e(conn(), PurchaseReceiptKind());
        e.openBill(number);
        const QString error = e.approve();
        conn().setStatementHook({});
        EXPECT_EQ(left, 0);
        EXPECT_EQ(error.isEmpty(), k.approved) << error.toStdString();
        EXPECT_EQ(m_shown, k.approved ? QStringList() : QStringList{refused});
        EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo = ?", {number}).toInt(),
                  k.approved ? 1 : 0);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKCurrStore WHERE Quantity <> 0").toInt(), k.approved ? 2 : 0);
        conn().exec("DELETE FROM CKCurrStore");
        conn().exec("DELETE FROM CKCurrStoreCS");
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
}

} // namespace

namespace {

// The server drops the session at one statement of an approval: at its
// COMMIT (nothing landed: the user reads that it was not saved and may try
// again) or at the log line after it (the approval landed: no false "log
// full", the line goes to the new session). The program's reconnection takes
// the connection up in both.
TEST_P(PostingRaceTest, AConnectionLostAtTheCommitIsAnsweredWithWhetherTheApprovalWasSaved) {
    struct Case {
        const char* statement; // the first statement starting so is where the session ends
        bool approved;
        QStringList shown;
    };
    const QString notSaved =
        QStringLiteral("提交时与服务器的连接中断，重新连接后查得本次操作没有保存，请重试！");
    SetConnectionLostHandler([this](const DbError& e) {
        return HandleActionError(e, conn(), accountDb()) == ConnectionRecovery::Reconnected;
    });
    int n = 200;
    for (const Case& k : {Case{"COMMIT", false, {notSaved}}, Case{"INSERT INTO XTUserLog", true, {}}}) {
        SCOPED_TRACE(k.statement);
        const QString number = insert(Doc::Receipt, ++n, {"G1", "G2"}, "W1", QString());
        std::unique_ptr<Connection> killer = engine() == Engine::PostgreSQL ? openServer() : nullptr;
        const QVariant pid = killer ? conn().scalar("SELECT pg_backend_pid()") : QVariant();
        bool killed = false;
        Connection& c = conn();
        c.setStatementHook([&](const QString& sql) {
            if (killed || !sql.trimmed().startsWith(QLatin1String(k.statement), Qt::CaseInsensitive)) return;
            killed = true;
            if (killer) {
                killer->exec("SELECT pg_terminate_backend(?, 10000)", {pid});
                return;
            }
            // The embedded counterpart of a dropped session: the file closed
            // under the statement (its open transaction undone).
            c.close();
            throw DbError(QStringLiteral("the database connection is not open"), QString(),
                          DbFailure::ConnectionLost);
        });
        m_shown.clear();
        DocumentEngine e(c, PurchaseReceiptKind());
        e.openBill(number);
        const QString error = e.approve();
        c.setStatementHook({});
        ASSERT_TRUE(killed);
        ASSERT_TRUE(c.isOpen());
        EXPECT_EQ(m_shown, k.shown);
        EXPECT_EQ(error, k.approved ? QString() : notSaved);
        EXPECT_EQ(c.scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo = ?", {number}).toInt(), k.approved ? 1 : 0);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM CKCurrStore WHERE Quantity <> 0").toInt(), k.approved ? 2 : 0);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?",
                           {QStringLiteral("%完毕,单据编号为(") + number + ")"})
                      .toInt(),
                  k.approved ? 1 : 0);
        // The window shows the document as stored.
        EXPECT_EQ(e.master().asInt("CheckFlag"), k.approved ? 1 : 0);
    }
    SetConnectionLostHandler(nullptr);
}

} // namespace

namespace {

// What one raced workstation does in one action: an approval or
// un-approval through the document's own engine, or a routine in its own
// transaction. It answers the failure the user would read, or nothing.
using RacedAction = std::function<QString(Connection&)>;

RacedAction approval(const DocumentKind& kind, const QString& number, bool back = false) {
    return [&kind, number, back](Connection& c) {
        DocumentEngine e(c, kind);
        e.openBill(number);
        return back ? e.unApprove() : e.approve();
    };
}

// The document approved, then reversed in red, by one workstation.
RacedAction approvedThenReversed(const DocumentKind& kind, const QString& number) {
    return [&kind, number](Connection& c) {
        DocumentEngine e(c, kind);
        e.openBill(number);
        if (const QString error = e.approve(); !error.isEmpty()) return error;
        return e.redBill();
    };
}

// A row of the race table: the posting kind, and what each of its three
// workstations does, given the number to start its documents from.
struct RacedKind {
    const char* name;
    std::function<std::vector<RacedAction>(int workstation, int& n)> plan;
};

// Deadlocks the server found in the account's database (PostgreSQL).
int serverDeadlocks(Connection& c) {
    c.query("SELECT pg_stat_clear_snapshot()").finish();
    return c.scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").toInt();
}

} // namespace

namespace {

// Every posting kind, each raced by three workstations against three others
// approving receipts and deliveries of the same goods (their lines in
// opposite orders), all six released together by a latch; every write
// waits a moment first, so that the workstations' transactions overlap
// wherever they can. No action fails, no deadlock is met (the server's
// counter does not move, so none was run once more either), both stock
// tables hold what the approved documents add up to, every store row
// carries its goods' cost, and the settlement accounts what the bank
// transfers moved.
TEST_P(PostingRaceTest, EveryPostingKindRacesReceiptsAndDeliveriesWithoutADeadlock) {
    Connection& c0 = conn();
    const bool postgres = engine() == Engine::PostgreSQL;
    c0.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
            "VALUES('A1','A1','帐户一',1000),('A2','A2','帐户二',1000)");
    // Stock and cost in every store before the races: a receipt of each goods.
    int n = 500;
    for (const char* store : kStores) {
        const QString number = insert(Doc::Receipt, ++n, {"G1", "G2", "G3", "G4", "G5"}, store, QString());
        DocumentEngine e(c0, PurchaseReceiptKind());
        e.openBill(number);
        ASSERT_EQ(e.approve().toStdString(), "");
    }
    const QStringList forward{"G1", "G2", "G3", "G4", "G5"};
    const QStringList backward{"G5", "G4", "G3", "G2", "G1"};
    const QStringList plain{"G1", "G2", "G3", "G4"}; // without colours and sizes
    const auto master = [&](const QString& table, int k, const QString& columns, const QVariantList& values) {
        const QString number = QStringLiteral("%1-%2").arg(table).arg(k, 4, 10, QLatin1Char('0'));
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << "?";
        c0.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, Operator, CheckFlag, %2) "
                               "VALUES(?,'2026-12-01 00:00:00','张三',0,%3)")
                    .arg(table, columns, marks.join(',')),
                QVariantList{number} + values);
        return number;
    };
    const auto stockLines = [&](const QString& table, const QString& number, const QStringList& goods) {
        int serial = 0;
        for (const QString& g : goods)
            c0.exec(
                QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Quantity, Price, CKPrice) "
                               "VALUES(?,?,?,1,6,6)")
                    .arg(table),
                {number, ++serial, g});
    };
    const auto stockBill = [&](const QString& table, int k, const QString& store, const QStringList& goods) {
        const QString number = master(table, k, "StoreNo", {store});
        stockLines(table, number, goods);
        return number;
    };
    const auto product = [&](const QString& table, int k, const QString& store) {
        const QString number = master(table, k, "StoreNo, GoodsNo, ColorNo, SizeNo, Quantity, CKPrice",
                                      {store, "G4", "001", "001", 1, 12});
        stockLines(table, number, {k % 2 ? "G2" : "G1", k % 2 ? "G1" : "G2"});
        return number;
    };
    const std::vector<RacedKind> kinds = {
        {"transfer",
         [&](int w, int& k) {
             return std::vector<RacedAction>{
                 approval(StockMoveKind(), insert(Doc::Transfer, ++k, w % 2 ? backward : forward,
                                                  w % 2 ? "W2" : "W1", w % 2 ? "W1" : "W2")),
                 approval(StockMoveKind(),
                          insert(Doc::Transfer, ++k, w % 2 ? forward : backward, "W3", "W1"))};
         }},
        {"transfer reversed in red",
         [&](int w, int& k) {
             return std::vector<RacedAction>{
                 approvedThenReversed(StockMoveKind(), insert(Doc::Transfer, ++k, w % 2 ? backward : forward,
                                                              w % 2 ? "W2" : "W1", w % 2 ? "W1" : "W2"))};
         }},
        {"cost adjustment",
         [&](int w, int& k) {
             const QString number = master("CKAdjustPc", ++k, "Amount", {0});
             int serial = 0;
             for (const QString& g : w % 2 ? backward : forward)
                 c0.exec(
                     "INSERT INTO CKAdjustPcDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKOPrice, CkNPrice, "
                     "Price, Amount, CostAdded) VALUES(?,?,?,0,0,?,0,0,0)",
                     {number, ++serial, g, 7 + w});
             std::vector<RacedAction> actions{approval(CKAdjustPcKind(), number)};
             if (w == 2) actions.push_back(approval(CKAdjustPcKind(), number, true));
             return actions;
         }},
        {"bank transfer",
         [&](int w, int& k) {
             std::vector<RacedAction> actions;
             for (int i = 0; i < 6; ++i) {
                 const QString number = master("CWBank", ++k, "Amount, RedFlag, HasRed", {10, 0, 0});
                 const bool out1 = (w + i) % 2 == 0;
                 c0.exec("INSERT INTO CWBankDetail(OrderNo, SerialNo, OutRePayType, InRePayType, Amount) "
                         "VALUES(?,1,?,?,10)",
                         {number, out1 ? "A1" : "A2", out1 ? "A2" : "A1"});
                 actions.push_back(approval(BankTransferKind(), number));
             }
             return actions;
         }},
        {"combining",
         [&](int w, int& k) {
             return std::vector<RacedAction>{approval(CombineKind(), product("CKCombine", ++k, kStores[w])),
                                             approval(CombineKind(), product("CKCombine", ++k, kStores[w]))};
         }},
        {"splitting",
         [&](int w, int& k) {
             return std::vector<RacedAction>{approval(DepartKind(), product("CKDepart", ++k, kStores[w])),
                                             approval(DepartKind(), product("CKDepart", ++k, kStores[w]))};
         }},
        {"loss",
         [&](int w, int& k) {
             QStringList goods = plain;
             if (w % 2) std::reverse(goods.begin(), goods.end());
             return std::vector<RacedAction>{
                 approval(StockLoseKind(), stockBill("CKLose", ++k, kStores[w], goods))};
         }},
        {"opening stock",
         [&](int w, int& k) {
             QStringList goods = plain;
             if (w % 2) std::reverse(goods.begin(), goods.end());
             return std::vector<RacedAction>{
                 approval(InitStoreKind(), stockBill("CKInitStore", ++k, kStores[w], goods))};
         }},
        {"count",
         [&](int w, int& k) {
             QStringList goods = plain;
             if (w % 2) std::reverse(goods.begin(), goods.end());
             const QString number = master("CKCheck", ++k, "StoreNo", {kStores[w]});
             int serial = 0;
             for (const QString& g : goods)
                 c0.exec(
                     "INSERT INTO CKCheckDetail(OrderNo, SerialNo, GoodsNo, AccountQuantity, RealQuantity, "
                     "Quantity) VALUES(?,?,?,0,40,40)",
                     {number, ++serial, g});
             return std::vector<RacedAction>{approval(CKCheckKind(), number)};
         }},
        {"goods prices",
         [&](int w, int&) {
             // Each workstation its own price column, so that none finds a
             // row changed under it; the goods in the grid's order.
             const QString column = QStringList{"SRefPrice", "SPriceLevel1", "SPriceLevel2"}[w];
             QVector<GoodsPriceChange> changes;
             for (const QString& g : w % 2 ? backward : forward)
                 changes.append(
                     {g,
                      {{column,
                        c0.scalar(QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo = ?").arg(column),
                                  {g})}},
                      {{column, 20 + w}}});
             return std::vector<RacedAction>{[changes, column](Connection& c) -> QString {
                 try {
                     WriteAfterReconnect(c, [&] { SaveGoodsPrices(c, changes, {column}); });
                 } catch (const std::exception& e) {
                     return ExceptionText(e);
                 }
                 return QString();
             }};
         }},
        {"change numbers",
         [&](int w, int&) {
             const QStringList goods = w % 2 ? backward : forward;
             return std::vector<RacedAction>{[goods](Connection& c) -> QString {
                 try {
                     WriteAfterReconnect(c, [&] {
                         TransactionGuard tx(c);
                         RaiseGoodsChangeNo(c, goods);
                         tx.commit();
                     });
                 } catch (const std::exception& e) {
                     return ExceptionText(e);
                 }
                 return QString();
             }};
         }},
        {"the day closing's set",
         [&](int w, int& k) {
             // Two deliveries posted as one set, as the day closing posts its sales.
             const QString a = insert(Doc::Delivery, ++k, backward, kStores[w], QString());
             const QString b = insert(Doc::Delivery, ++k, forward, kStores[(w + 1) % 3], QString());
             return std::vector<RacedAction>{[a, b](Connection& c) -> QString {
                 try {
                     WriteAfterReconnect(c, [&] {
                         TransactionGuard tx(c);
                         P_UpdateCKStockSet(c, Condition("OrderNo IN (?,?)", {a, b}), kStockOut, 0, 0, 2,
                                            QStringLiteral("CKXSCheck"), 0, QStringLiteral("李四"));
                         tx.commit();
                     });
                 } catch (const std::exception& e) {
                     return ExceptionText(e);
                 }
                 return QString();
             }};
         }},
    };

    const QString srv = server(), db = accountDb();
    for (const RacedKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Three workstations of the kind, three of receipts and deliveries.
        std::vector<std::vector<RacedAction>> plans;
        for (int w = 0; w < 3; ++w)
            plans.push_back(kind.plan(w, n));
        for (int w = 0; w < 3; ++w) {
            const QStringList& order = w % 2 ? backward : forward;
            plans.push_back(
                {approval(PurchaseReceiptKind(), insert(Doc::Receipt, ++n, order, kStores[w], QString())),
                 approval(SalesDeliveryKind(),
                          insert(Doc::Delivery, ++n, w % 2 ? forward : backward, kStores[w], QString()))});
        }
        const int deadlocksBefore = postgres ? serverDeadlocks(c0) : 0;
        std::latch start(int(plans.size()));
        std::mutex resultsLock;
        QStringList failures;
        const auto workstation = [&](int w) {
            Connection c;
            const bool opened = c.open(srv, "postgres", QString(), db);
            // Each write waits a moment, so that what one workstation holds
            // is held while the others come to it.
            c.setStatementHook([](const QString& sql) {
                const QString head = sql.trimmed().left(7).toUpper();
                if (head.startsWith("UPDATE") || head.startsWith("INSERT") || head.startsWith("DELETE"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
            start.arrive_and_wait();
            if (!opened) {
                std::lock_guard<std::mutex> lock(resultsLock);
                failures << QStringLiteral("workstation %1 could not connect").arg(w);
                return;
            }
            for (const RacedAction& action : plans[w]) {
                const QString error = action(c);
                if (!error.isEmpty()) {
                    std::lock_guard<std::mutex> lock(resultsLock);
                    failures << QStringLiteral("workstation %1: %2").arg(w).arg(error);
                }
            }
            c.setStatementHook({});
            if (c.isPostgres()) c.query("SELECT pg_stat_force_next_flush()").finish();
            c.close();
        };
        std::vector<std::thread> threads;
        for (int w = 0; w < int(plans.size()); ++w)
            threads.emplace_back(workstation, w);
        for (std::thread& t : threads)
            t.join();

        EXPECT_EQ(failures.join("\n").toStdString(), "");
        // A red reversal asks first, and the handler answers yes.
        m_shown.removeAll(QStringLiteral("冲红后红单将保存，确认要冲红该单吗？"));
        EXPECT_EQ(m_shown.join("\n").toStdString(), "");
        m_shown.clear();
        if (postgres) {
            EXPECT_EQ(serverDeadlocks(c0), deadlocksBefore);
        }
        EXPECT_EQ(text(stored(false)), text(recomputed(false)));
        EXPECT_EQ(text(stored(true)), text(recomputed(true)));
        EXPECT_EQ(c0.scalar("SELECT COUNT(*) FROM CKCurrStore s JOIN JBGoods g ON g.GoodsNo = s.GoodsNo "
                            "WHERE ABS(s.CostPrice - g.CostPrice) > 0.000001 "
                            "OR ABS(s.Amount - ROUND(s.Quantity * g.CostPrice, 6)) > 0.000001")
                      .toInt(),
                  0);
        // The accounts hold what the approved transfers moved.
        EXPECT_EQ(
            Decimal::fromVariant(
                c0.scalar("SELECT 1000 + COALESCE(SUM(CASE WHEN d.InRePayType = 'A1' THEN d.Amount "
                          "ELSE -d.Amount END),0) FROM CWBankDetail d JOIN CWBank m "
                          "ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1"))
                .toString(),
            Decimal::fromVariant(c0.scalar("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = 'A1'"))
                .toString());
        EXPECT_EQ(Decimal::fromVariant(c0.scalar("SELECT SUM(Amount) FROM JBAccountDetail "
                                                 "WHERE AccSubjectNo IN ('A1','A2')"))
                      .toString(),
                  Decimal(2000).toString());
    }
    // Every action of every kind landed.
    for (const char* table :
         {"CKMove", "CKCombine", "CKDepart", "CKLose", "CKInitStore", "CKCheck", "CWBank"})
        EXPECT_EQ(
            c0.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COALESCE(CheckFlag,0) = 0").arg(table))
                .toInt(),
            0)
            << table;
    EXPECT_EQ(c0.scalar("SELECT COUNT(*) FROM CKAdjustPc WHERE CheckFlag = 1").toInt(), 2);
}

} // namespace
