// Documents that take from another ("选单"), one row per road: a receipt
// and a delivery from their orders, a receipt and a delivery of the return
// type carrying out a return, a material issue and a material return from a
// manufacturing order's line, a manufacturing order from its plan. Two
// workstations approving at the same moment two documents that each take
// what the source has left for one: one lands, the other is refused naming
// the source, and the source's progress never passes its quantity, on both
// engines. Then one document alone taking more than its source has left.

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

class SourceProgressTest : public InOutKindsTest {
  protected:
    void SetUp() override {
        InOutKindsTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('D1','01',?)",
               {QStringLiteral("一车间")});
        // Approved manufacturing orders: SC1 with nothing issued, SC2 with
        // its first line issued in whole; each line 4 of G2, then 2 of G1.
        for (const char* order : {"SC1", "SC2"}) {
            c.exec("INSERT INTO SCManuOrder(OrderNo, GoodsNo, Quantity, DepartmentNo, CheckFlag) "
                   "VALUES(?,'G2',1,'D1',1)",
                   {order});
            c.exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                   "VALUES(?,1,'G2',4,?)",
                   {order, QString(order) == "SC2" ? 4 : 0});
            c.exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                   "VALUES(?,2,'G1',2,0)",
                   {order});
        }
        // An approved plan of 5 G2, none of it manufactured yet.
        c.exec("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, CheckFlag) "
               "VALUES('MP1','G2',5,0,1)");
    }

    // A receipt or delivery loaded from the source by "选单", its second line
    // (with its colour-size row) deleted: it takes the first line's 2 pieces
    // and leaves the source unfinished.
    QString loadedFirstLine(const InOutKind& kind, int type) {
        DocumentEngine e(conn(), kind);
        fill(e, kind, type, 0, true);
        DataSet& lines = e.lines();
        for (int r = lines.rowCount() - 1; r >= 0; --r) {
            if (lines.valueAt(r, "OrderSerialNo").toInt() != 2) continue;
            const int serial = lines.valueAt(r, "SerialNo").toInt();
            lines.setCurrentRow(r);
            lines.remove();
            DataSet& cs = e.colourSize();
            for (int k = cs.rowCount() - 1; k >= 0; --k)
                if (cs.valueAt(k, "SerialNo").toInt() == serial) {
                    cs.setCurrentRow(k);
                    cs.remove();
                }
        }
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }
    // An issue or return of 4 G2 in W1 for line 1 of the manufacturing order.
    QString materials(const DocumentKind& kind, const char* order) {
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
    // A manufacturing order of the plan's 5, as "主生产计划" fills it.
    QString fromPlan() {
        DocumentEngine e(conn(), SCManuOrderKind());
        e.newBill();
        const std::vector<std::pair<const char*, QVariant>> fields = {
            {"DepartmentNo", "D1"},
            {"GoodsNo", "G2"},
            {"Quantity", 5},
            {"MPlanOrderNo", "MP1"},
            {"BeginDate", QDateTime(QDate(2026, 12, 1), {})},
            {"EndDate", QDateTime(QDate(2026, 12, 20), {})}};
        for (const auto& [field, v] : fields)
            e.master().setValue(field, v);
        e.master().post();
        EXPECT_EQ(e.save(), QString());
        return e.strMTableIDValue;
    }

    // One road: how its document is made, what the source line's progress
    // reads, where it ends when one document landed, and the refusal of a
    // document taking past what is left (`left` of it).
    struct Road {
        const char* name;
        std::function<const DocumentKind&()> kind;
        std::function<QString(SourceProgressTest&)> make;
        const char* progress; // a SELECT of the source line's progress
        const char* landed;   // the progress once one document landed
        const char *source, *caption;
        const char* moveTo;            // moves the progress as another document would have
        int left;                      // what the source line has left then, less than the document takes
        const char* balance = nullptr; // the partner's balance, which one document moves by `moves`
        int moves = 0;
    };
    static constexpr const char* kPayable = "SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'";
    static constexpr const char* kReceivable = "SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'";
    static std::vector<Road> roads() {
        const auto receipt = []() -> const DocumentKind& { return PurchaseReceiptKind(); };
        const auto delivery = []() -> const DocumentKind& { return SalesDeliveryKind(); };
        return {
            {"purchase order into receipt", receipt,
             [](SourceProgressTest& t) { return t.loadedFirstLine(PurchaseReceiptKind(), 1); },
             "SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "2", "PO1",
             "入库数量", "UPDATE JHOrderDetail SET InStoreQty=1 WHERE OrderNo='PO1' AND SerialNo=1", 1,
             kPayable, 20},
            {"sales order into delivery", delivery,
             [](SourceProgressTest& t) { return t.loadedFirstLine(SalesDeliveryKind(), 1); },
             "SELECT OutStoreQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1", "2", "SO1",
             "出库数量", "UPDATE XSOrderDetail SET OutStoreQty=1 WHERE OrderNo='SO1' AND SerialNo=1", 1,
             kReceivable, 20},
            {"purchase return into receipt", receipt,
             [](SourceProgressTest& t) { return t.loadedFirstLine(PurchaseReceiptKind(), 2); },
             "SELECT InStoreQty FROM JHReOrderDetail WHERE OrderNo='PR1' AND SerialNo=1", "2", "PR1",
             "退货数量", "UPDATE JHReOrderDetail SET InStoreQty=1 WHERE OrderNo='PR1' AND SerialNo=1", 1,
             kPayable, -20},
            {"sales return into delivery", delivery,
             [](SourceProgressTest& t) { return t.loadedFirstLine(SalesDeliveryKind(), 2); },
             "SELECT OutStoreQty FROM XSReOrderDetail WHERE OrderNo='SR1' AND SerialNo=1", "2", "SR1",
             "退货数量", "UPDATE XSReOrderDetail SET OutStoreQty=1 WHERE OrderNo='SR1' AND SerialNo=1", 1,
             kReceivable, -20},
            {"manufacturing order into material issue",
             []() -> const DocumentKind& { return TakeMaterialKind(); },
             [](SourceProgressTest& t) { return t.materials(TakeMaterialKind(), "SC1"); },
             "SELECT TakeQuantity FROM SCManuOrderDetail WHERE OrderNo='SC1' AND SerialNo=1", "4", "SC1",
             "领料数量", "UPDATE SCManuOrderDetail SET TakeQuantity=1 WHERE OrderNo='SC1' AND SerialNo=1", 3},
            {"manufacturing order into material return",
             []() -> const DocumentKind& { return ReturnMaterialKind(); },
             [](SourceProgressTest& t) { return t.materials(ReturnMaterialKind(), "SC2"); },
             "SELECT TakeQuantity FROM SCManuOrderDetail WHERE OrderNo='SC2' AND SerialNo=1", "0", "SC2",
             "退料数量", "UPDATE SCManuOrderDetail SET TakeQuantity=3 WHERE OrderNo='SC2' AND SerialNo=1", 3},
            {"plan into manufacturing order", []() -> const DocumentKind& { return SCManuOrderKind(); },
             [](SourceProgressTest& t) { return t.fromPlan(); },
             "SELECT ManuQuantity FROM SCMPlan WHERE OrderNo='MP1'", "5", "MP1", "生产数量",
             "UPDATE SCMPlan SET ManuQuantity=1 WHERE OrderNo='MP1'", 4},
        };
    }
    static QString refusal(const Road& r, int left) {
        return QStringLiteral("单据编号《%1》【%2】不能大于%3")
            .arg(QString::fromLatin1(r.source), QString::fromUtf8(r.caption))
            .arg(left);
    }
};
TESSALY_BOTH_ENGINES(SourceProgressTest);

} // namespace

// Two workstations, each on its own connection with its own window engine,
// released together by a latch, approve two documents of one source that
// has room for one of them.
TEST_P(SourceProgressTest, TwoDocumentsOfOneSourceApprovedAtOnceTakeItOnce) {
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    QStringList boxes;
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const QString numbers[2] = {road.make(*this), road.make(*this)};
        ASSERT_FALSE(numbers[0].isEmpty() || numbers[1].isEmpty());
        const QString before = value(road.progress);
        const Decimal balance = road.balance ? Decimal::fromString(value(road.balance)) : Decimal();
        boxes.clear();
        std::latch start(2);
        QString results[2];
        bool opened[2] = {false, false};
        const auto workstation = [&](int n) {
            Connection c;
            opened[n] = c.open(srv, "postgres", QString(), db);
            std::optional<DocumentEngine> e;
            if (opened[n]) {
                e.emplace(c, road.kind());
                e->openBill(numbers[n]);
            }
            start.arrive_and_wait();
            if (opened[n]) results[n] = e->approve();
            e.reset();
            c.close();
        };
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        ASSERT_TRUE(opened[0] && opened[1]);
        const QString refused = refusal(road, 0);
        EXPECT_EQ(int(results[0].isEmpty()) + int(results[1].isEmpty()), 1)
            << results[0].toStdString() << " / " << results[1].toStdString();
        EXPECT_TRUE(results[0] == refused || results[1] == refused)
            << results[0].toStdString() << " / " << results[1].toStdString();
        EXPECT_EQ(boxes, QStringList{refused});
        EXPECT_EQ(value(road.progress), QString::fromLatin1(road.landed)) << "from " << before.toStdString();
        if (road.balance) {
            EXPECT_EQ(value(road.balance), (balance + Decimal(road.moves)).toString());
        }
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo IN (?,?) AND CheckFlag=1")
                            .arg(road.kind().masterTable),
                        {numbers[0], numbers[1]}),
                  "1");
    }
    // Each return carried out once: what the order lines took back.
    EXPECT_EQ(value("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1"), "2");
    EXPECT_EQ(value("SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1"), "2");
}

// One document alone taking more than its source line has left (another
// took part of it meanwhile): refused naming the source, nothing posted.
TEST_P(SourceProgressTest, ADocumentTakingMoreThanItsSourceHasLeftIsRefused) {
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare noLog;
    noLog.ignoredTables = {"XTUserLog"};
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const QString number = road.make(*this);
        conn().exec(QString::fromLatin1(road.moveTo));
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        DocumentEngine e(conn(), road.kind());
        e.openBill(number);
        messages.clear();
        EXPECT_EQ(e.approve(), refusal(road, road.left));
        EXPECT_EQ(messages, QStringList{refusal(road, road.left)});
        const QStringList found = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
}
