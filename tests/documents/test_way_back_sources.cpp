// The way back from a source ("选单"): un-approving or reversing in red a
// document that took from an order, a return, a manufacturing order or a
// plan keeps every source line between 0 and its quantity, and an order
// line's returned quantity within what stays received (delivered), as the
// approval does. First the sequences that sent goods and money back twice:
// refused naming the source and the document in the way, nothing changed.
// Then each road raced: one workstation approves a document against a
// source while another undoes one the first relies on, on both engines.

#include "backoffice/trade/OrderKinds.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_inout_kinds_fixture.h"

#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace {

class WayBackSourcesTest : public InOutKindsTest {
  protected:
    void SetUp() override {
        InOutKindsTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('D1','01',?)",
               {QStringLiteral("一车间")});
        // The returns wait to be approved, carried out at once (清货).
        for (const char* t : {"JHReOrder", "XSReOrder"})
            c.exec(QStringLiteral("UPDATE %1 SET CheckFlag=0, SettleTypeFlag=1").arg(t));
        manuOrder("SC1");
    }

  public:
    // The cases below prepare the account through these.
    using InOutKindsTest::conn;
    using InOutKindsTest::value;

    // An approved manufacturing order with one line of 4 G2, nothing issued.
    void manuOrder(const QString& no) {
        conn().exec("INSERT INTO SCManuOrder(OrderNo, GoodsNo, Quantity, DepartmentNo, CheckFlag) "
                    "VALUES(?,'G2',1,'D1',1)",
                    {no});
        conn().exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                    "VALUES(?,1,'G2',4,0)",
                    {no});
    }
    // An order of the side (approved unless `flags` says otherwise) and a
    // return of it waiting to be approved, carried out at once.
    void orderAndReturn(bool sales, const QString& order, const QString& ret,
                        const QString& orderFlags = QString()) {
        const QString prefix = sales ? "XS" : "JH";
        insertSource(prefix + "Order", order, sales ? "C1" : "S1", "W1", orderFlags);
        insertSource(prefix + "ReOrder", ret, sales ? "C1" : "S1", "W1", "CheckFlag=0, SettleTypeFlag=1");
        conn().exec(QStringLiteral("UPDATE %1ReOrderDetail SET RelateOrderNo=? WHERE OrderNo=?").arg(prefix),
                    {order, ret});
    }
    // A receipt or delivery of the type loaded from the source by "选单", saved.
    QString loaded(const InOutKind& kind, int type, const QString& source) {
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("InOutTypeNo", type);
        e.master().setValue("CollateType", 0);
        e.master().post();
        EXPECT_TRUE(LoadLinesFromSource(conn(), e, kind, type, source));
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
    // An issue or return of 4 G2 in W1 for line 1 of the manufacturing order, saved.
    QString materials(const DocumentKind& kind, const QString& order) {
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("DepartmentNo", "D1");
        e.master().post();
        e.appendLine();
        e.lines().setValue("GoodsNo", "G2");
        e.lines().setValue("CSOptions", 0);
        e.lines().setValue("Quantity", 4);
        e.lines().setValue("UnitQuantity", 4);
        e.lines().setValue("UnitRate", 1);
        e.lines().setValue("CKPrice", 3);
        e.lines().setValue("CKAmount", 12);
        e.lines().setValue("RelatedOrderNo", order);
        e.lines().setValue("OrderSerialNo", 1);
        e.lines().post();
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
    // A manufacturing order of the plan's 5, saved.
    QString fromPlan(const QString& plan) {
        DocumentEngine e(conn(), SCManuOrderKind());
        e.newBill();
        const std::vector<std::pair<const char*, QVariant>> fields = {
            {"DepartmentNo", "D1"},
            {"GoodsNo", "G2"},
            {"Quantity", 5},
            {"MPlanOrderNo", plan},
            {"BeginDate", QDateTime(QDate(2026, 12, 1), {})},
            {"EndDate", QDateTime(QDate(2026, 12, 20), {})}};
        for (const auto& [field, v] : fields)
            e.master().setValue(field, v);
        e.master().post();
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
    QString approve(const DocumentKind& kind, const QString& number) {
        DocumentEngine e(conn(), kind);
        e.openBill(number);
        return e.approve();
    }

    // Source lines out of their bounds: progress below 0 or past the
    // quantity, or an order line that returned more than it received.
    static QString orderViolations(bool sales) {
        return QStringLiteral("SELECT COUNT(*) FROM %1OrderDetail WHERE OrderNo=? AND (COALESCE(%2,0)<0 OR "
                              "COALESCE(%2,0)>Quantity OR COALESCE(ReturnQty,0)>COALESCE(%2,0))")
            .arg(sales ? "XS" : "JH", sales ? "OutStoreQty" : "InStoreQty");
    }
    static QString returnViolations(bool sales) {
        return QStringLiteral("SELECT COUNT(*) FROM %1ReOrderDetail WHERE OrderNo=? AND (COALESCE(%2,0)<0 OR "
                              "COALESCE(%2,0)>Quantity)")
            .arg(sales ? "XS" : "JH", sales ? "OutStoreQty" : "InStoreQty");
    }
    static constexpr const char* kManuViolations =
        "SELECT COUNT(*) FROM SCManuOrderDetail WHERE OrderNo=? AND (COALESCE(TakeQuantity,0)<0 OR "
        "COALESCE(TakeQuantity,0)>Quantity)";
    static constexpr const char* kPlanViolations =
        "SELECT COUNT(*) FROM SCMPlan WHERE OrderNo=? AND (COALESCE(ManuQuantity,0)<0 OR "
        "COALESCE(ManuQuantity,0)>Quantity)";

    static const InOutKind& billKind(bool sales) {
        return sales ? SalesDeliveryKind() : PurchaseReceiptKind();
    }
    static const OrderKind& orderKind(bool sales) { return sales ? SalesOrderKind() : PurchaseOrderKind(); }
    static const OrderKind& returnKind(bool sales) {
        return sales ? SalesReturnKind() : PurchaseReturnKind();
    }

    QString undo(DocumentEngine& e, bool red) { return red ? e.redBill() : e.unApprove(); }
};
TESSALY_BOTH_ENGINES(WayBackSourcesTest);

} // namespace

// Received (delivered) in whole by a loaded receipt (delivery), or by the
// order's own settle type 1, then returned in whole by a return carried out
// at once: undoing the receipt, or the order, would send the goods and their
// amount back a second time. Issued, returned (and issued again) from a
// manufacturing order's line: undoing the issue (the return) would carry the
// line below 0 (past its quantity). Each refused naming the source and the
// document in the way, and nothing changed: stock, balances, progress.
TEST_P(WayBackSourcesTest, UndoingWhatAnotherDocumentReliesOnIsRefused) {
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    // The moment of the undo: the kind and number undone, the refusal, the
    // source line's progress that stays.
    struct Undone {
        const DocumentKind* kind;
        QString number, refusal, progress;
    };
    struct Case {
        const char* name;
        std::function<Undone(WayBackSourcesTest&)> prepare;
        bool redToo;
    };
    const auto refusal = [](const QString& source, const char* caption, const QString& inTheWay) {
        return QStringLiteral("单据编号《%1》【%2】不能大于0\r\n单据编号《%3》")
            .arg(source, QString::fromUtf8(caption), inTheWay);
    };
    const auto returned = [refusal](bool sales, bool byOrder) {
        return [=](WayBackSourcesTest& t) {
            const QString order = byOrder ? (sales ? "SO2" : "PO2") : (sales ? "SO1" : "PO1");
            const QString ret = byOrder ? (sales ? "SR2" : "PR2") : (sales ? "SR1" : "PR1");
            Undone u{&orderKind(sales), order, refusal(order, sales ? "出库数量" : "入库数量", ret),
                     QStringLiteral("SELECT %1 || '/' || ReturnQty FROM %2OrderDetail WHERE OrderNo=? "
                                    "ORDER BY SerialNo")
                         .arg(sales ? "OutStoreQty" : "InStoreQty", sales ? "XS" : "JH")};
            if (byOrder) {
                t.orderAndReturn(sales, order, ret, "CheckFlag=0, SettleTypeFlag=1");
                EXPECT_EQ(t.approve(orderKind(sales), order), QString());
            } else {
                u.kind = &billKind(sales);
                u.number = t.loaded(billKind(sales), 1, order);
                EXPECT_EQ(t.approve(billKind(sales), u.number), QString());
            }
            EXPECT_EQ(t.approve(returnKind(sales), ret), QString());
            u.progress.replace(QStringLiteral("OrderNo=?"), QStringLiteral("OrderNo='%1'").arg(order));
            return u;
        };
    };
    const QString manuProgress = "SELECT TakeQuantity FROM SCManuOrderDetail WHERE OrderNo='%1'";
    const std::vector<Case> cases = {
        {"purchase receipt after its order's return", returned(false, false), true},
        {"sales delivery after its order's return", returned(true, false), true},
        {"purchase order settled at once after its return", returned(false, true), true},
        {"sales order settled at once after its return", returned(true, true), true},
        {"material issue after its return",
         [&](WayBackSourcesTest& t) {
             const QString issue = t.materials(TakeMaterialKind(), "SC1");
             EXPECT_EQ(t.approve(TakeMaterialKind(), issue), QString());
             const QString back = t.materials(ReturnMaterialKind(), "SC1");
             EXPECT_EQ(t.approve(ReturnMaterialKind(), back), QString());
             return Undone{&TakeMaterialKind(), issue, refusal("SC1", "领料数量", back),
                           manuProgress.arg("SC1")};
         },
         true},
        {"material return after the next issue",
         [&](WayBackSourcesTest& t) {
             t.manuOrder("SC2");
             EXPECT_EQ(t.approve(TakeMaterialKind(), t.materials(TakeMaterialKind(), "SC2")), QString());
             const QString back = t.materials(ReturnMaterialKind(), "SC2");
             EXPECT_EQ(t.approve(ReturnMaterialKind(), back), QString());
             const QString issue = t.materials(TakeMaterialKind(), "SC2");
             EXPECT_EQ(t.approve(TakeMaterialKind(), issue), QString());
             return Undone{&ReturnMaterialKind(), back, refusal("SC2", "退料数量", issue),
                           manuProgress.arg("SC2")};
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Undone u = k.prepare(*this);
        ASSERT_FALSE(u.number.isEmpty());
        const QString progress = value(u.progress);
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        for (bool red : {false, true}) {
            if (red && !k.redToo) continue;
            SCOPED_TRACE(red ? "reversed in red" : "un-approved");
            DocumentEngine e(conn(), *u.kind);
            e.openBill(u.number);
            messages.clear();
            EXPECT_EQ(undo(e, red), u.refusal);
            // A red reversal asks first; the refusal is the box shown last.
            EXPECT_EQ(messages.value(messages.size() - 1), u.refusal) << messages.join('|').toStdString();
            EXPECT_EQ(value(u.progress), progress);
            const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
            EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
        }
    }
    // What the refused undoing would have sent back a second time stayed.
    EXPECT_EQ(value("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"), "100");
    EXPECT_EQ(value("SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'"), "100");
}

// Every road from a source to the documents that take from it, both ways:
// two workstations, each on its own connection, released together; one
// approves a document against the source, the other un-approves (or
// reverses in red) one that the first relies on. Many rounds, fresh sources
// each. The source lines never leave 0..their quantity, an order line never
// returned more than it keeps received, and exactly the allowed outcomes land.
TEST_P(WayBackSourcesTest, ApprovingAgainstASourceWhileUndoingWhatItReliesOn) {
    struct Setup {
        const DocumentKind* approveKind;
        QString approveNo;
        const DocumentKind* undoKind;
        QString undoNo;
        QList<QPair<QString, QString>> checks; // violations SELECT, its source
    };
    struct Road {
        QString name;
        bool exclusive; // exactly one lands; else the undoing always lands, the approval after it
        bool redToo;
        std::function<Setup(WayBackSourcesTest&, const QString& tag)> prepare;
    };
    std::vector<Road> roads;
    for (bool sales : {false, true}) {
        const QString side = sales ? "sales" : "purchase";
        roads.push_back(
            {side + " order: its return approved while its receipt goes back", true, true,
             [sales](WayBackSourcesTest& t, const QString& tag) {
                 const QString order = "O" + tag, ret = "R" + tag;
                 t.orderAndReturn(sales, order, ret);
                 const QString bill = t.loaded(billKind(sales), 1, order);
                 EXPECT_EQ(t.approve(billKind(sales), bill), QString());
                 return Setup{
                     &returnKind(sales), ret, &billKind(sales), bill, {{orderViolations(sales), order}}};
             }});
        roads.push_back(
            {side + " return: a second carrying out while the first goes back", false, true,
             [sales](WayBackSourcesTest& t, const QString& tag) {
                 const QString order = "O" + tag, ret = "R" + tag;
                 t.orderAndReturn(sales, order, ret);
                 const QString bill = t.loaded(billKind(sales), 1, order);
                 EXPECT_EQ(t.approve(billKind(sales), bill), QString());
                 t.conn().exec(
                     QStringLiteral("UPDATE %1ReOrder SET CheckFlag=1, SettleTypeFlag=0 WHERE OrderNo=?")
                         .arg(sales ? "XS" : "JH"),
                     {ret});
                 const QString first = t.loaded(billKind(sales), 2, ret);
                 const QString second = t.loaded(billKind(sales), 2, ret);
                 EXPECT_EQ(t.approve(billKind(sales), first), QString());
                 return Setup{&billKind(sales),
                              second,
                              &billKind(sales),
                              first,
                              {{orderViolations(sales), order}, {returnViolations(sales), ret}}};
             }});
        roads.push_back(
            {side + " order settled at once: its return approved while the order goes back", true, false,
             [sales](WayBackSourcesTest& t, const QString& tag) {
                 const QString order = "O" + tag, ret = "R" + tag;
                 t.orderAndReturn(sales, order, ret, "CheckFlag=0, SettleTypeFlag=1");
                 EXPECT_EQ(t.approve(orderKind(sales), order), QString());
                 return Setup{
                     &returnKind(sales), ret, &orderKind(sales), order, {{orderViolations(sales), order}}};
             }});
    }
    roads.push_back(
        {"manufacturing order: a material return approved while the issue goes back", true, true,
         [](WayBackSourcesTest& t, const QString& tag) {
             const QString order = "M" + tag;
             t.manuOrder(order);
             const QString issue = t.materials(TakeMaterialKind(), order);
             EXPECT_EQ(t.approve(TakeMaterialKind(), issue), QString());
             const QString back = t.materials(ReturnMaterialKind(), order);
             return Setup{
                 &ReturnMaterialKind(), back, &TakeMaterialKind(), issue, {{kManuViolations, order}}};
         }});
    roads.push_back(
        {"manufacturing order: an issue approved while the material return goes back", true, true,
         [](WayBackSourcesTest& t, const QString& tag) {
             const QString order = "M" + tag;
             t.manuOrder(order);
             const QString issue = t.materials(TakeMaterialKind(), order);
             EXPECT_EQ(t.approve(TakeMaterialKind(), issue), QString());
             const QString back = t.materials(ReturnMaterialKind(), order);
             EXPECT_EQ(t.approve(ReturnMaterialKind(), back), QString());
             const QString again = t.materials(TakeMaterialKind(), order);
             return Setup{
                 &TakeMaterialKind(), again, &ReturnMaterialKind(), back, {{kManuViolations, order}}};
         }});
    roads.push_back(
        {"plan: a manufacturing order approved while another goes back", false, false,
         [](WayBackSourcesTest& t, const QString& tag) {
             const QString plan = "P" + tag;
             t.conn().exec("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, CheckFlag) "
                           "VALUES(?,'G2',5,0,1)",
                           {plan});
             const QString first = t.fromPlan(plan);
             EXPECT_EQ(t.approve(SCManuOrderKind(), first), QString());
             const QString second = t.fromPlan(plan);
             return Setup{&SCManuOrderKind(), second, &SCManuOrderKind(), first, {{kPlanViolations, plan}}};
         }});

    // The rounds issue and deliver the same goods again and again.
    blnMinusStorage = true;
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    SetMessageHandler([&](int type, const QString&, const QString&, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        return type == mdtQuestion ? 6 : 7;
    });
    // No two workstations ever wait on each other in a circle: every road
    // takes its sources before it numbers anything.
    const auto deadlocks = [this] {
        if (!conn().isPostgres()) return 0;
        conn().query("SELECT pg_stat_clear_snapshot()").finish();
        return conn().scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").toInt();
    };
    const int deadlocksBefore = deadlocks();
    constexpr int kRounds = 6;
    int serial = 0;
    for (const Road& road : roads)
        for (bool red : {false, true}) {
            if (red && !road.redToo) continue;
            for (int round = 0; round < kRounds; ++round) {
                SCOPED_TRACE(QStringLiteral("%1, %2, round %3")
                                 .arg(road.name, red ? "reversed in red" : "un-approved")
                                 .arg(round)
                                 .toStdString());
                const Setup s =
                    road.prepare(*this, QStringLiteral("%1").arg(++serial, 3, 10, QLatin1Char('0')));
                ASSERT_FALSE(s.approveNo.isEmpty() || s.undoNo.isEmpty());
                std::latch start(2);
                QString results[2];
                bool opened[2] = {false, false};
                const auto workstation = [&](int n) {
                    Connection c;
                    opened[n] = c.open(srv, "postgres", QString(), db);
                    std::optional<DocumentEngine> e;
                    if (opened[n]) {
                        e.emplace(c, n == 0 ? *s.approveKind : *s.undoKind);
                        e->openBill(n == 0 ? s.approveNo : s.undoNo);
                    }
                    start.arrive_and_wait();
                    if (opened[n]) results[n] = n == 0 ? e->approve() : undo(*e, red);
                    e.reset();
                    c.close();
                };
                std::thread one(workstation, 0), two(workstation, 1);
                one.join();
                two.join();
                ASSERT_TRUE(opened[0] && opened[1]);
                const bool approved = results[0].isEmpty(), undone = results[1].isEmpty();
                const std::string both = results[0].toStdString() + " / " + results[1].toStdString();
                if (road.exclusive)
                    EXPECT_NE(approved, undone) << both;
                else
                    EXPECT_TRUE(undone) << both;
                // Undoing is refused only by the rule, naming the source.
                if (!undone) EXPECT_TRUE(results[1].startsWith(QStringLiteral("单据编号《"))) << both;
                for (const auto& [sql, source] : s.checks)
                    EXPECT_EQ(value(sql, {source}), "0") << source.toStdString() << ": " << both;
            }
        }
    EXPECT_EQ(deadlocks(), deadlocksBefore);
}
