// The all-documents report and the two stock alarms as the catalogue makes
// them, on their shipped dictionary statements, on both engines: the period,
// kind and approval state of the documents (in English by the Chinese keys),
// the stock-taking hand-over of a warehouse's unapproved documents of every
// date, and shortage and overstock against the limits of each colour and size
// (no limit row, or a 0 limit: no alarm). The all-documents view has no branch
// yet, so the test points it at two documents of its own.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/QryAllOrderMsg.h"
#include "backoffice/reports/ReportCatalog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Decimal.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/Root.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Each test that needs data inserts it with documents() or stock() before open(), because the
// first rows are checked straight after opening, with no press of the query button. After that, a
// test sets inputs by name, calls query() and reads the result back through column(), alarms() or
// footer().
class AlarmAllOrderReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so the failure
        // has to be tested here before its database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected, not shown, so a report that complains makes a test fail with the
        // text. The handler captures this fixture, which is why TearDown() removes it.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        Connection& c = MainConnection();
        // The day comes from the database server, not from the test machine. The documents are
        // dated from it, and the month the report shows is checked against it.
        today = GetServerTime(c).date();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','01',?)",
               {QStringLiteral("一号仓")});
        // The second warehouse proves the store conditions: its document must be missing from the
        // hand-over of S1, and its stock must raise no alarm.
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','02',?)",
               {QStringLiteral("二号仓")});
    }
    void TearDown() override {
        // The report goes first, while the message handler and the connection it was opened with
        // are still there.
        report.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // The all-documents view over a table of the test's documents.
    void documents() {
        Connection& c = MainConnection();
        // The shipped view is replaced by one with the same name, so the report's dictionary
        // statement runs unchanged over rows the test controls.
        c.exec("DROP VIEW V_JXCAllOrder");
        c.exec("CREATE TABLE TstAllOrder (OrderNo VARCHAR(30) NOT NULL PRIMARY KEY, OrderType VARCHAR(40), "
               "OrderDate TIMESTAMP, StoreNo VARCHAR(20), CheckFlag SMALLINT)");
        c.exec("CREATE VIEW V_JXCAllOrder AS SELECT OrderNo, OrderType, OrderDate, StoreNo, CheckFlag "
               "FROM TstAllOrder");
        // The documents carry a time after midnight, so a period ending today that compared with
        // the bare date would lose them.
        const QString now = today.toString("yyyy-MM-dd") + " 10:00:00";
        // A year back is outside the current month on whatever day the test runs; from 29
        // February, addYears() gives 28 February.
        const QString lastYear = today.addYears(-1).toString("yyyy-MM-dd") + " 10:00:00";
        const QVariant null;
        // The rows go in out of number order, while the tests expect, for example, DB0000, PO0000,
        // XS0001. The comparisons therefore check the sorting too. The null flag of PO0000 has to
        // count as unapproved.
        const QVector<QVariantList> rows = {
            // This month: one approved, one not.
            {"PO0001", QStringLiteral("采购订单"), now, "S1", 1},
            {"XS0001", QStringLiteral("销售出库单"), now, "S1", 0},
            // A year ago: unapproved in S1 (no flag at all) and in S2.
            {"PO0000", QStringLiteral("采购订单"), lastYear, "S1", null},
            {"DB0000", QStringLiteral("仓库调拨单"), lastYear, "S2", 0},
        };
        for (const QVariantList& r : rows)
            c.exec("INSERT INTO TstAllOrder VALUES(?,?,?,?,?)", r);
    }

    // Goods, colours, sizes, stock and limits of the alarms.
    void stock() {
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES('G1','1001',?,?)",
               {QStringLiteral("纯棉衬衫"), QStringLiteral("件")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES('G2','1002',?,?)",
               {QStringLiteral("牛仔长裤"), QStringLiteral("条")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','R',?)",
               {QStringLiteral("红色")});
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('Z1','S','S')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('Z2','M','M')");
        // One entry makes up to two rows, a stock row and a limit row, and a null pointer leaves
        // out the one it stands for. All entries share colour C1, so goods, store and size tell
        // them apart.
        const struct {
            const char *goods, *store, *size;
            const char* quantity;  // null: no stock row
            const char *min, *max; // null: no limit row
        } rows[] = {
            {"G1", "S1", "Z1", "2", "5", "0"},         // 2 under 5: short by 3; a 0 maximum
            {"G1", "S1", "Z2", "9", nullptr, nullptr}, // no limit row: no alarm
            {"G2", "S1", "Z1", "12", "0", "10"},       // 12 over 10 by 2; a 0 minimum
            {"G2", "S1", "Z2", nullptr, "4", "0"},     // a limit, never received: short by 4
            {"G1", "S2", "Z1", "50", "0", "0"},        // 0 limits: none
        };
        for (const auto& r : rows) {
            // For G2 in size Z2 only the limit row is written. A shortage list built from stock
            // rows alone would miss it; the test expects it with a stock of 0.
            if (r.quantity)
                c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                       "VALUES(?,?,'C1',?,?)",
                       {r.goods, r.store, r.size, r.quantity});
            if (r.min)
                c.exec("INSERT INTO JBWarnQty(GoodsNo, StoreNo, ColorNo, SizeNo, MinStorage, MaxStorage) "
                       "VALUES(?,?,'C1',?,?,?)",
                       {r.goods, r.store, r.size, r.min, r.max});
        }
    }

    // Looks the report up by its form name and hands the window to the fixture's unique_ptr, which
    // destroys any earlier one. Events are processed once after show(), so that work queued by the
    // opening is done before a test reads the rows.
    void open(const char* formName) {
        const RegisteredReport* registered = FindRegisteredReport(QString::fromLatin1(formName));
        ASSERT_TRUE(registered);
        report.reset(CreateRegisteredReport(*registered, nullptr));
        report->resize(1000, 500);
        report->show();
        QCoreApplication::processEvents();
    }
    // Reads the data set, not the painted cells, in row order. Comparing the list thus checks
    // which rows came back, their order and their number; no rows give an empty list.
    QStringList column(const char* field) const {
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r)
            out << report->dtsReport->valueAt(r, field).toString();
        return out;
    }
    // "goods/size: now, missing" per row, quantities as exact numbers.
    QStringList alarms(const char* quantity) const {
        // The quantity may arrive as a Decimal or as another type, depending on the engine and the
        // expression. Both ways end in a Decimal printed alike, so one expected text serves every
        // run.
        auto exact = [](const QVariant& v) {
            return v.metaType() == QMetaType::fromType<Decimal>()
                       ? v.value<Decimal>().toString(0)
                       : Decimal::fromString(v.toString()).toString(0);
        };
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r)
            out << QStringLiteral("%1/%2: %3, %4")
                       .arg(report->dtsReport->valueAt(r, "GoodsCode").toString(),
                            report->dtsReport->valueAt(r, "SizeName").toString(),
                            exact(report->dtsReport->valueAt(r, "NowQuantity")),
                            exact(report->dtsReport->valueAt(r, quantity)));
        return out;
    }
    // The cast gives null when the named input is not a combo box; choose() checks for that before
    // using it.
    QComboBox* combo(const char* name) const { return qobject_cast<QComboBox*>(report->QueryInput(name)); }
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(report->QueryInput(name)); }
    // Selects by the entry's key, not its shown text, so the same call works in Chinese and in
    // English. An empty key picks the empty entry, and an unknown key fails the test because
    // findData() returns -1.
    void choose(const char* name, const QString& key) {
        QComboBox* box = combo(name);
        ASSERT_TRUE(box);
        const int at = box->findData(key);
        ASSERT_GE(at, 0) << key.toStdString();
        box->setCurrentIndex(at);
    }
    void query() { QTest::mouseClick(report->suiBtQuery, Qt::LeftButton); }
    QString footer(const char* field) const {
        return report->dbgReport->footerText(report->dbgReport->columnOfField(field));
    }

    QDate today;
    std::unique_ptr<TfrmRootReport> report;
    // Never emptied during a test, so a check that it is empty also covers every step before it.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(AlarmAllOrderReportsTest);

} // namespace

TEST_P(AlarmAllOrderReportsTest, AllDocumentsOfTheMonthByKindAndApprovalState) {
    documents();
    open("frmQryAllOrderMsg");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("单据信息汇总表"));
    EXPECT_EQ(report->intViewFormType, 2);
    EXPECT_TRUE(report->tbC->isVisible());
    EXPECT_FALSE(report->tbB->isVisible());
    EXPECT_TRUE(report->bbtCC->isVisible());
    // The kind list: an empty entry, then the 29 kinds, keyed by their own texts.
    QComboBox* kinds = combo("cmbOrderType");
    ASSERT_TRUE(kinds);
    ASSERT_EQ(kinds->count(), 30);
    EXPECT_EQ(AllOrderTypes().size(), 29);
    // The empty entry takes index 0, so the first kind is at 1 and the last at 29. Checking both
    // ends catches a shifted or reordered list.
    EXPECT_EQ(kinds->itemData(1).toString(), QStringLiteral("采购订单"));
    EXPECT_EQ(kinds->itemData(29).toString(), QStringLiteral("生产验收入库单"));

    // The first opening shows this month's documents.
    EXPECT_EQ(column("OrderNo"), QStringList({"PO0001", "XS0001"}));
    EXPECT_TRUE(report->lblExplain->text().contains(today.toString("yyyy-MM")))
        << report->lblExplain->text().toStdString();
    // The state is a text derived from CheckFlag: 1 for PO0001 gives the approved text, 0 for
    // XS0001 the unapproved one.
    EXPECT_EQ(column("CheckStatus"), QStringList({QStringLiteral("已审核"), QStringLiteral("未审核")}));

    // The date inputs are left alone, so every case is also limited to this month. That is why
    // "unapproved" gives XS0001 only, though PO0000 and DB0000 are unapproved too, and why "a
    // kind" leaves out last year's purchase order PO0000.
    const struct {
        const char* name;
        QString kind, check;
        QStringList expected;
    } cases[] = {
        {"unapproved", QString(), "0", {"XS0001"}},
        {"approved", QString(), "1", {"PO0001"}},
        {"the empty state: no condition", QString(), QString(), {"PO0001", "XS0001"}},
        {"a kind", QStringLiteral("采购订单"), QString(), {"PO0001"}},
        {"a kind, unapproved", QStringLiteral("采购订单"), "0", {}},
        {"a kind without documents", QStringLiteral("采购退回单"), QString(), {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Both inputs are set for each case, so none inherits a condition from the one before.
        choose("cmbOrderType", tc.kind);
        choose("cmbCheckStatus", tc.check);
        query();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(column("OrderNo"), tc.expected);
    }

    // Emptied dates: every document of every date.
    choose("cmbOrderType", QString());
    choose("cmbCheckStatus", "0");
    edit("dtBeginDate")->clear();
    edit("dtEndDate")->clear();
    query();
    // PO0001 stays out because the state is still set to unapproved; PO0000 comes in through its
    // null flag.
    EXPECT_EQ(column("OrderNo"), QStringList({"DB0000", "PO0000", "XS0001"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(AlarmAllOrderReportsTest, ADoubleClickOnAnUnapprovedDocumentOpensItsWindowOnItsNumber) {
    documents();
    // The documents' windows come later; a stand-in takes the number handed over.
    QStringList opened;
    QPointer<QWidget> document;
    SetFormFactory([&](const QString& formName, QWidget* owner) -> QWidget* {
        opened << formName + QLatin1Char(':') + strOpenOrderNo;
        strOpenOrderNo.clear();
        auto* w = new TfrmRootMDI(owner, formName);
        // A QPointer turns null when its widget is destroyed, which lets the test see later
        // whether the window went with the report.
        document = w;
        return w;
    });
    open("frmQryAllOrderMsg");
    choose("cmbCheckStatus", "0");
    query();
    ASSERT_EQ(column("OrderNo"), QStringList({"XS0001"}));
    QWidget* cells = report->dbgReport->view()->viewport();
    // visualRect() answers in viewport coordinates, so the clicks are sent to the viewport and not
    // to the view itself.
    const QRect first =
        report->dbgReport->view()->visualRect(report->dbgReport->view()->model()->index(0, 0));
    QTest::mouseClick(cells, Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(cells, Qt::LeftButton, {}, first.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The form follows from the document's kind: XS0001 is a sales delivery, and its window is
    // frmXSPay.
    EXPECT_EQ(opened, QStringList({QStringLiteral("frmXSPay:XS0001")}));
    EXPECT_TRUE(strOpenOrderNo.isEmpty());
    report.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(document) << "the report's document window goes with it";
    // Does nothing when the pointer is already null; if the expectation above failed, it removes
    // the window left over.
    delete document.data();
    // The factory refers to local variables of this test, so it is taken out before they go.
    SetFormFactory(nullptr);
}

TEST_P(AlarmAllOrderReportsTest, InEnglishTheKindsShowTranslatedAndFilterByTheirChineseKeys) {
    documents();
    // Set before open(), so that the window is built and filled in English.
    intLanguage = 1;
    open("frmQryAllOrderMsg");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    QComboBox* kinds = combo("cmbOrderType");
    ASSERT_TRUE(kinds);
    // The entry is found by its Chinese key and then shows an English text. The filter must use
    // the key, since the OrderType values in the table are Chinese.
    const int purchaseOrder = kinds->findData(QStringLiteral("采购订单"));
    ASSERT_GE(purchaseOrder, 0);
    EXPECT_EQ(kinds->itemText(purchaseOrder), QStringLiteral("Purchase Order"));
    kinds->setCurrentIndex(purchaseOrder);
    QComboBox* states = combo("cmbCheckStatus");
    EXPECT_EQ(states->itemText(states->findData("1")), QStringLiteral("Audited"));
    choose("cmbCheckStatus", "1");
    query();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(column("OrderNo"), QStringList({"PO0001"}));
    EXPECT_EQ(column("OrderTypeName"), QStringList({"Purchase Order"}));
    EXPECT_EQ(column("CheckStatus"), QStringList({"Audited"}));
    report->resize(1000, 420);
    SaveShot(report.get(), "all-documents-en");
}

TEST_P(AlarmAllOrderReportsTest, TheStockTakingHandOverListsTheStoresUnapprovedDocumentsOfEveryDate) {
    documents();
    open("frmQryAllOrderMsg");
    const QString begin = edit("dtBeginDate")->text();
    // The preset condition takes the place of the panel's for a single query. Of the four
    // documents it keeps PO0000 and XS0001: PO0001 is approved and DB0000 belongs to S2.
    strPresetWhere = UnapprovedOrdersOfStore(QStringLiteral("S1"));
    strPresetExplain = QStringLiteral("【仓库 = 一号仓】");
    query();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(column("OrderNo"), QStringList({"PO0000", "XS0001"}));
    EXPECT_EQ(column("StoreName"), QStringList({QStringLiteral("一号仓"), QStringLiteral("一号仓")}));
    EXPECT_TRUE(strPresetWhere.isEmpty());
    // The date inputs still show the month.
    EXPECT_EQ(edit("dtBeginDate")->text(), begin);
    EXPECT_EQ(begin, QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
    report->resize(1000, 420);
    SaveShot(report.get(), "all-documents-zh");
    // The next query is the panel's again.
    query();
    // The approved PO0001 is back and last year's PO0000 is gone, which shows that nothing of the
    // preset is left.
    EXPECT_EQ(column("OrderNo"), QStringList({"PO0001", "XS0001"}));
}

TEST_P(AlarmAllOrderReportsTest, ShortageBelowTheMinimumOfEachColourAndSize) {
    stock();
    open("frmQryCKGoodsLack");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("库存不足报警表"));
    EXPECT_FALSE(report->bbtCC->isVisible()); // no period
    EXPECT_FALSE(report->tbB->isVisible());
    EXPECT_FALSE(report->tbC->isVisible());
    // Opened on every alarm: 2 under 5 (short by 3), and a limit never received.
    EXPECT_EQ(alarms("LackQuantity"), QStringList({"1001/S: 2, 3", "1002/M: 0, 4"}));
    EXPECT_EQ(column("GoodsName"), QStringList({QStringLiteral("纯棉衬衫"), QStringLiteral("牛仔长裤")}));
    EXPECT_EQ(column("ColorName"), QStringList({QStringLiteral("红色"), QStringLiteral("红色")}));
    EXPECT_EQ(column("StoreName"), QStringList({QStringLiteral("一号仓"), QStringLiteral("一号仓")}));
    EXPECT_EQ(footer("GoodsCode"), QStringLiteral("合计"));
    // Only the start of the footer is compared, so decimals after the number do not matter. The
    // sums are 2 + 0 = 2 in stock and 3 + 4 = 7 short.
    EXPECT_TRUE(footer("NowQuantity").startsWith("2")) << footer("NowQuantity").toStdString();
    EXPECT_TRUE(footer("LackQuantity").startsWith("7")) << footer("LackQuantity").toStdString();

    // Part of the name is enough: the text typed is only the end of the goods name of 1001.
    edit("suiEdtGoodsName")->setText(QStringLiteral("衬衫"));
    query();
    EXPECT_EQ(alarms("LackQuantity"), QStringList({"1001/S: 2, 3"}));
    edit("suiEdtGoodsName")->clear();
    // The only stock of the second warehouse is 50 pieces with both limits 0, so filtering by it
    // must leave nothing.
    edit("suiEdtStoreName")->setText(QStringLiteral("二号仓"));
    query();
    EXPECT_TRUE(column("GoodsCode").isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The filter is taken off and the query repeated so that the picture shows the full list
    // again.
    edit("suiEdtStoreName")->clear();
    query();
    SaveShot(report.get(), "stock-shortage-zh");
}

TEST_P(AlarmAllOrderReportsTest, OverstockAboveTheMaximumAndNoneWithoutOne) {
    stock();
    open("frmQryCKOverTotal");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("库存积压报警表"));
    EXPECT_FALSE(report->bbtCC->isVisible());
    // 12 over 10; not the 0 maximum, not the stock without a limit row.
    EXPECT_EQ(alarms("OverQuantity"), QStringList({"1002/S: 12, 2"}));
    EXPECT_TRUE(footer("OverQuantity").startsWith("2")) << footer("OverQuantity").toStdString();
    // Goods 1001 has stock of 2, 9 and 50, but no maximum above 0 in any of these places, so it
    // can never be overstocked.
    edit("suiEdtGoodsCode")->setText("1001");
    query();
    EXPECT_TRUE(column("GoodsCode").isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(AlarmAllOrderReportsTest, PicturesOfTheAlarmsInEnglish) {
    stock();
    intLanguage = 1;
    for (const char* form : {"frmQryCKGoodsLack", "frmQryCKOverTotal"}) {
        SCOPED_TRACE(form);
        open(form);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        // The English title is not spelled out; it only has to differ from the Chinese one, which
        // catches a title left untranslated.
        EXPECT_NE(report->windowTitle(),
                  QString::fromUtf8(form == QLatin1String("frmQryCKGoodsLack") ? "库存不足报警表"
                                                                               : "库存积压报警表"));
        SaveShot(report.get(), QStringLiteral("%1-en").arg(form));
        // Closes this window before the next one is created; open() alone would build the new one
        // while the old still exists.
        report.reset();
    }
}

// Every field the advanced filter offers for these windows is a field of
// their statement (on the view as shipped, with no branch).
TEST_P(AlarmAllOrderReportsTest, EveryAdvancedFilterFieldIsAColumnOfTheStatement) {
    Connection& c = MainConnection();
    // Form name and statement name are paired by hand because one cannot be derived from the
    // other: frmQryCKOverTotal runs on SQLQryCKGoodsAlarm.
    const struct {
        const char *module, *dataNo;
    } windows[] = {{"frmQryAllOrderMsg", "SQLQryAllOrderMsg"},
                   {"frmQryCKGoodsLack", "SQLQryCKGoodsLack"},
                   {"frmQryCKOverTotal", "SQLQryCKGoodsAlarm"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.module);
        const QString statement = ReadModuleSQL(c, QString::fromLatin1(w.dataNo));
        ASSERT_FALSE(statement.isEmpty());
        DataSet fields;
        fields.open(c, "SELECT FieldsName, DataType FROM XTFCondition WHERE ModuleNo=? ORDER BY SerialNo",
                    QVariantList{QString::fromLatin1(w.module)});
        // Without a minimum, a window with no filter fields would skip the loop and pass with
        // nothing checked.
        ASSERT_GE(fields.rowCount(), 5);
        for (int r = 0; r < fields.rowCount(); ++r) {
            const QString field = fields.valueAt(r, "FieldsName").toString();
            DataSet rows;
            // IS NULL suits a column of any type, so no sample value is needed. Only whether the
            // engine accepts the name counts, not the rows found, and a failing field is reported
            // by name while the loop goes on.
            EXPECT_NO_THROW(rows.open(c, statement, Condition(field + QStringLiteral(" IS NULL"))))
                << field.toStdString();
        }
    }
}
