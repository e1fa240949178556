// The production reports as the catalogue makes them, on their shipped
// dictionary statements, on both engines: "产品结构逆向展开" lists the products
// whose bills use a component, narrowed by the component's code and name;
// "物料需求分析" sums per material what the approved, uncompleted
// manufacturing orders of the month still need to issue (a line issued
// beyond its need counting as none), beside the stock of every store and the
// difference, narrowed by the order number.

#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Each test gets its own bills, stock and orders, written through the main connection that SetUp
// opens on the test database. The two tests share this data but not its tables: the where-used
// list rests on JBGoodsCombine, the material need on the order lines and CKCurrStore.
class ProductionReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // rest would run with no database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected instead of shown, so a test can assert that a query raised none.
        // The handler captures this fixture and therefore has to be taken out again in TearDown.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        Connection& c = MainConnection();
        // Orders are dated by the server's clock, so a test machine whose date differs does not
        // shift them into another month.
        const QDate today = GetServerTime(c).date();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','01','a')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','02','b')");
        // Only the first pair spells out its type; the bare braces after it take theirs from
        // there. The code is the key plus "100", so A becomes A100.
        for (const auto& [no, name] : {std::pair<const char*, const char*>{"P", "礼盒"},
                                       {"Q", "套装"},
                                       {"A", "部件甲"},
                                       {"B", "部件乙"}})
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES(?,?,?,'个')",
                   {no, QString::fromLatin1(no) + "100", QString::fromUtf8(name)});
        // A goes into both P and Q, B only into P, which gives the where-used list three rows, two
        // of them for A.
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity, LoseRate) VALUES('P','A',2,5)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity, LoseRate) VALUES('P','B',1,0)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity, LoseRate) VALUES('Q','A',3,0)");
        // Stock of A is split over two stores and has to be added up: 30 + 5 = 35. B has no stock
        // row at all and must still show as 0.
        c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('S1','A',30)");
        c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('S2','A',5)");
        const QString now = today.toString("yyyy-MM-dd") + " 10:00:00";
        // Going back exactly one year keeps the month number the same, so a filter that compared
        // months without the year would wrongly let SC0005 in.
        const QString lastYear = today.addYears(-1).toString("yyyy-MM-dd") + " 10:00:00";
        // Order, date, approved, completed; then its lines: goods, quantity, issued.
        const struct {
            const char* no;
            QString date;
            int check, inAll;
            QVector<std::tuple<const char*, int, int>> lines;
        } orders[] = {
            {"SC0001", now, 1, 0, {{"A", 20, 5}, {"B", 10, 12}}}, // B issued beyond its need
            {"SC0002", now, 1, 0, {{"A", 30, 0}}},
            {"SC0003", now, 0, 0, {{"A", 100, 0}}},      // not approved
            {"SC0004", now, 1, 1, {{"A", 100, 0}}},      // completed
            {"SC0005", lastYear, 1, 0, {{"A", 100, 0}}}, // another period
        };
        // The three orders that must be left out carry 100 of A each, so a single one slipping
        // through would lift the need from 45 to 145.
        for (const auto& o : orders) {
            // Every order makes one P. The expected needs follow from the detail lines below, not
            // from P's bill, which would ask for only 2 of A.
            c.exec("INSERT INTO SCManuOrder(OrderNo, OrderDate, GoodsNo, Quantity, CheckFlag, InAllFlag) "
                   "VALUES(?,?,'P',1,?,?)",
                   {o.no, o.date, o.check, o.inAll});
            int serial = 0;
            for (const auto& [goods, qty, taken] : o.lines)
                c.exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                       "VALUES(?,?,?,?,?)",
                       {o.no, ++serial, goods, qty, taken});
        }
    }
    // The report goes first, while the message handler and the connections still exist; the
    // connections close next, and the base class cleans up last.
    void TearDown() override {
        report.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The report is created without a parent, so the unique_ptr alone owns it. Running the pending
    // events lets show() take effect before a test clicks in the window.
    void open(const char* formName) {
        const RegisteredReport* registered = FindRegisteredReport(QString::fromLatin1(formName));
        ASSERT_TRUE(registered);
        report.reset(CreateRegisteredReport(*registered, nullptr));
        report->resize(1000, 500);
        report->show();
        QCoreApplication::processEvents();
    }
    // The rows as "field=value,…" of the fields named, quantities exact.
    QStringList rows(const QStringList& fields) const {
        // One string per row, with the bare values in the order of the fields asked for and a
        // space between them, such as "A100 P100 2 5".
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = report->dtsReport->valueAt(r, f);
                // Decimal is a custom type inside the QVariant, so it is unpacked and printed by
                // its own toString().
                cells << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                         : v.toString());
            }
            out << cells.join(' ');
        }
        return out;
    }
    // The cast gives null for any other kind of input, and the tests use the result directly, so
    // the name must belong to a line edit.
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(report->QueryInput(name)); }
    void query() { QTest::mouseClick(report->suiBtQuery, Qt::LeftButton); }
    std::unique_ptr<TfrmRootReport> report;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(ProductionReportsTest);

} // namespace

TEST_P(ProductionReportsTest, WhereUsedListsTheProductsOfAComponent) {
    open("frmSCCBOM");
    // With all inputs empty, the first query returns every bill line.
    query();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("产品结构逆向展开"));
    const QStringList fields = {"GoodsCode", "PGoodsCode", "Quantity", "LoseRate"};
    EXPECT_EQ(rows(fields), (QStringList{"A100 P100 2 5", "A100 Q100 3 0", "B100 P100 1 0"}));
    edit("suiEdtGoodsName")->setText(QStringLiteral("乙"));
    query();
    EXPECT_EQ(rows(fields), QStringList{"B100 P100 1 0"});
    // The name has to be emptied first: "乙" and "a1" together would match no component. The
    // lower-case "a1" then finds A100, so case is ignored.
    edit("suiEdtGoodsName")->clear();
    edit("suiEdtGoodsCode")->setText(QStringLiteral("a1"));
    query();
    EXPECT_EQ(rows(fields), (QStringList{"A100 P100 2 5", "A100 Q100 3 0"}));
    // A typed "%" is a character, not a wildcard.
    edit("suiEdtGoodsCode")->setText(QStringLiteral("%"));
    query();
    EXPECT_TRUE(rows(fields).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(ProductionReportsTest, MaterialNeedOfTheMonthsOpenOrdersBesideTheStock) {
    open("frmQryMaterialAny");
    query();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("物料需求分析"));
    // The difference is stock minus need: 35 - 45 = -10 for A. For B, 10 - 12 counts as 0, so it
    // neither shows a surplus nor lowers a total.
    const QStringList fields = {"GoodsCode", "MaterialQty", "StQty", "DiffQty"};
    // A: 15 + 30 still to issue, 35 in stock; B: issued beyond its need, none in stock.
    EXPECT_EQ(rows(fields), (QStringList{"A100 45 35 -10", "B100 0 0 0"}));
    // Only the start of the footer text is compared, which leaves the number of decimals shown
    // open.
    const auto footer = [&](const char* f) {
        return report->dbgReport->footerText(report->dbgReport->columnOfField(f));
    };
    EXPECT_TRUE(footer("MaterialQty").startsWith("45")) << footer("MaterialQty").toStdString();
    EXPECT_TRUE(footer("DiffQty").startsWith("-10")) << footer("DiffQty").toStdString();
    // The order number narrows the need but not the stock: A keeps its 35 against a need of 30,
    // leaving 5. B disappears because this order has no line for it.
    edit("suiEdtOrderNo")->setText("SC0002");
    query();
    EXPECT_EQ(rows(fields), QStringList{"A100 30 35 5"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}
