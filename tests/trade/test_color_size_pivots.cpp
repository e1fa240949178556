// The colour-size pivots on both engines, over documents saved and approved
// by their own kinds: the size columns in Memo order, a size named "X'L]"
// and a warehouse named "O'Neil" that no statement text can be broken by,
// the sizes narrowed by a goods filter (its wildcards taken literally), no
// size at all, and the window's footer sums and photo.

#include "backoffice/reports/ColorSizePivot.h"
#include "backoffice/reports/QryColorSizePivots.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/trade/OrderKinds.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Sizes S, M, L and "X'L]" (Memo 1 to 4; group SG1 S, M, L of goods G1, SG2
// S and X'L] of G2); warehouses W1 "O'Neil" and W2. Approved: a receipt of
// G1 into W1 (red S 3, red L 1 at 10), one of G2 into W2 (blue X'L] 4 at
// 5), a delivery of G1 from W1 (red S 1 at 20) and a sales order of G1
// (red M 5 at 20).
class ColorSizePivotTest : public DbTest {
  protected:
    // Master data goes in before the documents that name it. The documents then leave the figures
    // the tests compare: in W1 red S 3 - 1 = 2 and red L 1, in W2 blue X'L] 4.
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base only ends DbTest::SetUp, so this check keeps the rest from
        // using a connection that may not exist.
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        intBillNoType = 1;
        intOrderNoLength = 6;
        // Answers at once, 6 to a question and 7 to anything else, and keeps the text so that a
        // failed save or approval can print it. The handler captures this fixture, so TearDown has
        // to remove it.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S1','S1','供应商一')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C1','C1','客户一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','O''Neil')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W2','W2','仓库二')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('R','R','红')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('B','B','蓝')");
        // The template's own size "001" moves behind these.
        c.exec("UPDATE JBSize SET Memo='9' WHERE SizeNo='001'");
        // Read from the template instead of spelled out. This size belongs to neither group below,
        // so it appears in a size list only when no filter narrowed it.
        noSize = c.scalar("SELECT SizeName FROM JBSize WHERE SizeNo='001'").toString();
        // Each row is number, name and Memo. By number the order would be L, M, S, XL, so the
        // expected S, M, L, X'L] can only come from Memo. Documents use the number XL; the pivots
        // show the name X'L].
        const char* sizes[][3] = {{"S", "S", "1"}, {"M", "M", "2"}, {"L", "L", "3"}, {"XL", "X'L]", "4"}};
        // The values are bound, so the quote in X'L] needs no doubling, unlike the one in the
        // O''Neil literal above.
        for (const auto& s : sizes)
            c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES(?,?,?,?)",
                   {s[0], s[0], s[1], s[2]});
        c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG1','一'), ('SG2','二')");
        for (const char* s : {"S", "M", "L"})
            c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG1',?)", {s});
        for (const char* s : {"S", "XL"})
            c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG2',?)", {s});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, SGroupNo) "
               "VALUES('G1','G1','衬衫',1,'件','SG1')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, SGroupNo) "
               "VALUES('G2','G2','裤子',1,'条','SG2')");
        document(PurchaseReceiptKind(), "S1", "W1", "G1", {{"R", "S", 3}, {"R", "L", 1}}, 10);
        document(PurchaseReceiptKind(), "S1", "W2", "G2", {{"B", "XL", 4}}, 5);
        document(SalesDeliveryKind(), "C1", "W1", "G1", {{"R", "S", 1}}, 20);
        // The order is the only document with size M. The stock test expects that cell to be
        // empty, so an approved order must not count as stock.
        salesOrder();
    }
    // The handler goes first because it points into this fixture, and the base goes last, in the
    // reverse order of SetUp.
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    using Rows = QVector<std::tuple<const char*, const char*, int>>;
    // Adds one document line and its colour-size rows. The line's quantity is the sum of the rows,
    // so the two levels agree: S 3 and L 1 at price 10 give quantity 4 and amount 40.
    void fillLine(DocumentEngine& e, const QString& amountField, const char* goods, const Rows& rows,
                  int price) {
        int quantity = 0;
        for (const auto& r : rows)
            quantity += std::get<2>(r);
        e.appendLine();
        e.lines().setValue("GoodsNo", goods);
        e.lines().setValue("CSOptions", 1);
        e.lines().setValue("Quantity", quantity);
        e.lines().setValue("UnitQuantity", quantity);
        e.lines().setValue("Price", price);
        e.lines().setValue(amountField, price * quantity);
        e.lines().setValue("Amount", price * quantity);
        // Not every kind of document has the CKPrice and CKAmount fields on its lines, so they are
        // filled only where they exist.
        if (e.lines().hasField("CKPrice")) {
            e.lines().setValue("CKPrice", price);
            e.lines().setValue("CKAmount", price * quantity);
        }
        e.lines().post();
        // Read after the post and copied into each colour-size row, which ties those rows to their
        // line.
        const QVariant serial = e.lines().value("SerialNo");
        for (const auto& [colour, size, qty] : rows) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", serial);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", colour);
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", qty);
            e.colourSize().post();
        }
    }
    // Saves and approves one document of the given kind. An empty text from save() and approve()
    // means success. A failed ASSERT only leaves this helper, but as a fatal failure during SetUp
    // it also keeps the test body from running.
    void document(const InOutKind& kind, const char* partner, const char* store, const char* goods,
                  const Rows& rows, int price) {
        // The kind itself names its partner and amount fields, so one helper serves the receipt
        // from supplier S1 and the delivery to client C1.
        const InOutSettings& s = kind.settings();
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("InOutTypeNo", 1);
        e.master().setValue("CollateType", 0);
        e.master().setValue(s.partnerNo, partner);
        e.master().setValue("StoreNo", store);
        e.master().post();
        fillLine(e, s.amountField, goods, rows, price);
        ASSERT_EQ(e.save(), QString()) << messages.join('\n').toStdString();
        ASSERT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
    }
    // Kept apart from document() because an order's master takes other fields, such as
    // SettleTypeFlag, and its kind is no InOutKind with settings to ask. The line is 5 at 20, so
    // its amount is 100.
    void salesOrder() {
        DocumentEngine e(conn(), SalesOrderKind());
        e.newBill();
        e.master().setValue("ClientNo", "C1");
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("SettleTypeFlag", 0);
        e.master().post();
        fillLine(e, "SaleAmount", "G1", {{"R", "M", 5}}, 20);
        ASSERT_EQ(e.save(), QString()) << messages.join('\n').toStdString();
        ASSERT_EQ(e.approve(), QString()) << messages.join('\n').toStdString();
    }

    // The pivot's rows as texts: each cell by its column's title, "" for Null.
    QVector<QMap<QString, QString>> run(const PivotStatement& st, const Condition& where = Condition()) {
        // PivotWithCondition gives the final text together with its values in placeholder order,
        // so the two must be opened as a pair.
        const PositionalStatement sql = PivotWithCondition(st, where);
        DataSet ds;
        ds.open(conn(), sql.sql, sql.values);
        QVector<QMap<QString, QString>> rows;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QMap<QString, QString> row;
            // Hidden columns are included here, unlike in titles(). Columns of one title share a
            // key and the last one wins, so a pivot with equal titles has to be read by field. A
            // title that no column has reads as "", just like Null.
            for (const PivotColumn& c : st.columns)
                row.insert(c.title, cellText(ds.valueAt(r, c.field)));
            rows << row;
        }
        return rows;
    }
    // A cell as text: numbers exact, "" for Null.
    static QString cellText(const QVariant& v) {
        if (v.isNull()) return QString();
        // A number can arrive as a Decimal, a double or an integer. Each is turned into text by
        // way of Decimal, so one expected text such as "2" serves whichever type an engine
        // returns.
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Decimal::fromVariant(v).toString();
        default:
            return v.toString();
        }
    }
    // Hidden columns are left out, so positions in this list can differ from positions in
    // st.columns.
    static QStringList titles(const PivotStatement& st) {
        QStringList out;
        for (const PivotColumn& c : st.columns)
            if (!c.hidden) out << c.title;
        return out;
    }
    // Keeps the order of the keys, so comparing the result also checks the Memo order.
    static QStringList names(const QVector<PivotKey>& keys) {
        QStringList out;
        for (const PivotKey& k : keys)
            out << k.name;
        return out;
    }
    QStringList messages;
    QString noSize; // the template's own size "001"
};

// A filter that matches goods gives the sizes of their group, and one that matches none falls back
// to every size. G2 is 裤子, so code G2 together with name 衬 matches nothing. If the "_" in "G_"
// acted as a wildcard, G1 and G2 would both match and noSize would be missing from the list.
TEST_P(ColorSizePivotTest, SizesFollowTheGoodsFilterOrAllOfThem) {
    const struct {
        const char* name;
        const char* code;
        const char* goodsName;
        QStringList sizes;
    } cases[] = {
        {"no filter: every size in Memo order", "", "", {"S", "M", "L", "X'L]", noSize}},
        {"the group of G2", "G2", "", {"S", "X'L]"}},
        {"by name", "", "衬", {"S", "M", "L"}},
        {"both inputs count", "G2", "衬", {"S", "M", "L", "X'L]", noSize}},
        {"nothing matches", "nothing", "", {"S", "M", "L", "X'L]", noSize}},
        {"a wildcard is a character", "G_", "", {"S", "M", "L", "X'L]", noSize}},
        {"a quote is a character", "G'", "", {"S", "M", "L", "X'L]", noSize}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(names(ReadPivotSizes(conn(), QString::fromUtf8(k.code), QString::fromUtf8(k.goodsName))),
                  k.sizes);
    }
}

TEST_P(ColorSizePivotTest, StockPivotLaysTheSizesSideBySide) {
    const PivotStatement st = BuildPivotStatement(PivotKind::Stock, ReadPivotSizes(conn(), "", ""), false);
    // The system size heads its column by its Chinese name; the English pivot keeps the stored one.
    ASSERT_EQ(noSize, "Non-Size");
    // Five fixed columns come first, then the sizes in the order they were read, then the total.
    EXPECT_EQ(titles(st), (QStringList{"商品编号", "商品名称", "基本单位", "仓库名称", "颜色", "S", "M", "L",
                                       "X'L]", "均码", "合计"}));
    // mid(5) drops the five fixed titles, leaving the sizes and the total to compare.
    EXPECT_EQ(titles(BuildPivotStatement(PivotKind::Stock, ReadPivotSizes(conn(), "", ""), true)).mid(5),
              (QStringList{"S", "M", "L", "X'L]", "Non-Size", "Sum"}));
    const auto rows = run(st);
    // One row for each goods, warehouse and colour in stock: G1 in W1 in red, and G2 in W2 in
    // blue.
    ASSERT_EQ(rows.size(), 2);
    // G1 in O'Neil: 3 received, 1 delivered in S; 1 in L.
    EXPECT_EQ(rows[0]["商品编号"], "G1");
    EXPECT_EQ(rows[0]["仓库名称"], "O'Neil");
    EXPECT_EQ(rows[0]["颜色"], "红");
    EXPECT_EQ(rows[0]["S"], "2");
    // Red M was ordered but never received, so the cell is Null and not 0.
    EXPECT_EQ(rows[0]["M"], "");
    EXPECT_EQ(rows[0]["L"], "1");
    EXPECT_EQ(rows[0]["合计"], "3");
    EXPECT_EQ(rows[1]["X'L]"], "4");
    EXPECT_EQ(rows[1]["合计"], "4");
    // A condition with its own value fills the one "%s" after the sizes' values.
    const auto oneStore = run(st, Condition("StoreName=?", {"O'Neil"}));
    ASSERT_EQ(oneStore.size(), 1);
    EXPECT_EQ(oneStore[0]["商品编号"], "G1");
    // The condition sees the stock rows before they are summed: one size
    // leaves that size alone in its row and in the row's total.
    const QString sizeS = ReadPivotSizes(conn(), "", "").value(0).no;
    // The condition uses the alias a, so it depends on the stock statement giving its rows that
    // name. S comes first by Memo; without the one L the total falls from 3 to 2, and G2, which
    // has no S, drops out.
    const auto onlyS = run(st, Condition("a.SizeNo=?", {sizeS}));
    ASSERT_EQ(onlyS.size(), 1);
    EXPECT_EQ(onlyS[0]["S"], "2");
    EXPECT_EQ(onlyS[0]["L"], "");
    EXPECT_EQ(onlyS[0]["合计"], "2");
    // English captions.
    EXPECT_EQ(titles(BuildPivotStatement(PivotKind::Stock, {}, true)),
              (QStringList{"Goods Code", "Goods Name", "Unit", "Store Name", "Color", "Sum"}));
}

TEST_P(ColorSizePivotTest, WithoutSizesOnlyTheFixedAndTotalColumns) {
    // SetUp left at least one document for each of these kinds. StoreSales is not among them
    // because its columns are warehouses, not sizes.
    for (PivotKind kind : {PivotKind::Stock, PivotKind::Sales, PivotKind::Purchase, PivotKind::SalesOrder}) {
        const PivotStatement st = BuildPivotStatement(kind, {}, false);
        // With no size there must be no value left to bind.
        EXPECT_TRUE(st.values.isEmpty());
        const auto rows = run(st);
        EXPECT_FALSE(rows.isEmpty());
    }
    const auto stock = run(BuildPivotStatement(PivotKind::Stock, {}, false));
    ASSERT_EQ(stock.size(), 2);
    // The total is still 2 + 1, so it does not depend on the size columns being present.
    EXPECT_EQ(stock[0]["合计"], "3");
}

// Each size has two columns, titled "size|数量" for the quantity and "size|金额" for the amount. The
// only delivery is 1 at 20.
TEST_P(ColorSizePivotTest, SalesPurchaseAndOrderPivotsGiveQuantityAndAmountPerSize) {
    const QVector<PivotKey> sizes = ReadPivotSizes(conn(), "", "");
    const auto sales = run(BuildPivotStatement(PivotKind::Sales, sizes, false));
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0]["S|数量"], "1");
    EXPECT_EQ(sales[0]["S|金额"], "20");
    EXPECT_EQ(sales[0]["合计|数量"], "1");
    EXPECT_EQ(sales[0]["合计|金额"], "20");

    const auto purchase = run(BuildPivotStatement(PivotKind::Purchase, sizes, false));
    ASSERT_EQ(purchase.size(), 2);
    // The receipt of G1 is S 3 and L 1 at 10: 30 + 10 = 40 in the total.
    EXPECT_EQ(purchase[0]["S|数量"], "3");
    EXPECT_EQ(purchase[0]["S|金额"], "30");
    EXPECT_EQ(purchase[0]["L|金额"], "10");
    EXPECT_EQ(purchase[0]["合计|金额"], "40");
    EXPECT_EQ(purchase[1]["X'L]|数量"], "4");
    // Narrowed by the view's own fields.
    EXPECT_EQ(
        run(BuildPivotStatement(PivotKind::Purchase, sizes, false), Condition("StoreName=?", {"O'Neil"}))
            .size(),
        1);

    const PivotStatement order = BuildPivotStatement(PivotKind::SalesOrder, sizes, false);
    // The order pivot has no total quantity column, so only the cells of size M are compared
    // below: 5 at 20 gives 100.
    EXPECT_FALSE(titles(order).contains("合计|数量"));
    EXPECT_TRUE(titles(order).contains("基本单位"));
    const auto orders = run(order);
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0]["M|数量"], "5");
    EXPECT_EQ(orders[0]["M|金额"], "100");
}

TEST_P(ColorSizePivotTest, StorePivotIsKeyedByTheWarehouseNumber) {
    // Two warehouses of one name stay apart.
    conn().exec("UPDATE JBStore SET StoreName='O''Neil' WHERE StoreNo='W2'");
    // The warehouses take the place of the sizes as the keys of the columns.
    const PivotStatement st = BuildPivotStatement(PivotKind::StoreSales, ReadPivotStores(conn()), false);
    ASSERT_EQ(st.columns.size(), 5);
    EXPECT_EQ(st.columns[2].title, "O'Neil");
    EXPECT_FALSE(st.columns[2].summed);
    EXPECT_TRUE(st.columns[4].summed);
    const PositionalStatement sql = PivotWithCondition(st, Condition());
    DataSet ds;
    ds.open(conn(), sql.sql, sql.values);
    ASSERT_EQ(ds.rowCount(), 1);
    // Read by field because both warehouse columns now have the same title. The one delivery left
    // from W1, so it must count once, under Store1; matching by name would also put it under
    // Store2.
    EXPECT_EQ(Decimal::fromVariant(ds.valueAt(0, "Store1")).toString(), "1");
    EXPECT_EQ(Decimal::fromVariant(ds.valueAt(0, "Store2")).toString(), "0");
    EXPECT_EQ(Decimal::fromVariant(ds.valueAt(0, "SumQty")).toString(), "1");
}

// The stock pivot as the operator sees it: columns and no row at first, then
// the rows of the goods asked for, their sizes only, exact footer sums, and
// the photo of the current row.
TEST_P(ColorSizePivotTest, StockPivotWindowQueriesAndSums) {
    // A real picture, encoded in memory, so that the window has something it can decode. The inner
    // block ends the buffer before the bytes are used.
    QByteArray jpeg;
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
    }
    conn().exec("INSERT INTO JBGoodsPhoto(GoodsNo, ColorNo, Picture) VALUES('G1','R',?)", {jpeg});
    // The report is created without being handed a connection, so MainConnection() is first opened
    // on the same account database that the fixture filled.
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    // The reader captures nothing and is given its connection on each call, so it holds no
    // reference to this fixture.
    SetGoodsPhotoReader([](Connection& c, const QString& goods, const QString& colour) {
        return c.scalar("SELECT Picture FROM JBGoodsPhoto WHERE GoodsNo=? AND ColorNo=?", {goods, colour})
            .toByteArray();
    });
    const RegisteredReport* report = FindRegisteredReport("frmQryCKCurrStoreCS");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->statementInCode);
    std::unique_ptr<TfrmRootReport> base(CreateRegisteredReport(*report, nullptr));
    // The registry returns the base class; the photo panel and its image are reached through the
    // derived window.
    auto* w = qobject_cast<TfrmColorSizePivot*>(base.get());
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->dtsReport->isActive());
    // The data set is open but empty: the window shows its columns before anything has been
    // queried.
    EXPECT_EQ(w->dtsReport->rowCount(), 0);
    // Size fields are numbered from 1 in the order of the sizes. Before a filter is given there
    // are five, so Size4 exists.
    EXPECT_GE(w->dbgReport->columnOfField("Size4"), 0);

    // This input takes the goods code, whatever its name says: G1 leaves the one row of that
    // goods.
    static_cast<QLineEdit*>(w->QueryInput("suiEdtOrderNo"))->setText("G1");
    QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
    ASSERT_EQ(w->dtsReport->rowCount(), 1);
    // G1's group only: S, M, L.
    EXPECT_LT(w->dbgReport->columnOfField("Size4"), 0);
    // Size1 is S with 3 - 1 = 2 and Size3 is L with 1, so SumQty is 3.
    EXPECT_EQ(w->dbgReport->footerValue(w->dbgReport->columnOfField("Size1")).toString(), "2");
    EXPECT_EQ(w->dbgReport->footerValue(w->dbgReport->columnOfField("Size3")).toString(), "1");
    EXPECT_EQ(w->dbgReport->footerValue(w->dbgReport->columnOfField("SumQty")).toString(), "3");
    EXPECT_EQ(w->dbgReport->footerText(w->dbgReport->columnOfField("GoodsCode")), TranslateText("合计"));
    // GoodsNo is a column of the grid but stays hidden; the operator sees GoodsCode.
    EXPECT_FALSE(w->dbgReport->isColumnVisible(w->dbgReport->columnOfField("GoodsNo")));

    ASSERT_TRUE(w->pnlPhtoto);
    // isHidden() reads the panel's own state, so it does not depend on whether the window around
    // it is on screen.
    EXPECT_TRUE(w->pnlPhtoto->isHidden());
    // Row 0 is G1 in red, the goods and colour the picture was stored under.
    w->OpenDrillDown(0); // the double click
    EXPECT_FALSE(w->pnlPhtoto->isHidden());
    EXPECT_FALSE(w->Image1->pixmap().isNull());
    w->close();
    // Removes the reader so that later tests in this process start without it.
    SetGoodsPhotoReader({});
}

// Each pivot as the operator sees it, in Chinese and in English: it opens,
// queries every row and sums its footer; the pictures are left to look at.
TEST_P(ColorSizePivotTest, EveryPivotShowsInBothLanguages) {
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    for (int language : {0, 1}) {
        // Set before the windows are made, so each is built in its language: 0 is Chinese and 1 is
        // English.
        intLanguage = language;
        for (const RegisteredReport& r : RegisteredReports()) {
            // The reports are picked by this flag and not by name, so a newly registered one that
            // carries it is tested here too and needs data from SetUp.
            if (!r.statementInCode) continue;
            SCOPED_TRACE(r.description.formName.toStdString() + (language ? " en" : " zh"));
            std::unique_ptr<TfrmRootReport> w(CreateRegisteredReport(r, nullptr));
            w->resize(1000, 420);
            w->show();
            QApplication::processEvents();
            // No input is filled in, so the query is not narrowed and must find rows from the
            // documents of SetUp.
            QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
            EXPECT_GT(w->dtsReport->rowCount(), 0);
            EXPECT_TRUE(w->dbgReport->isFooterVisible());
            const int label = w->dbgReport->columnOfField("GoodsCode");
            // The && binds before the ?:, so "Sum" is expected only for the stock pivot in
            // English. Every other case expects what TranslateText gives for 合计 in the current
            // language.
            EXPECT_EQ(w->dbgReport->footerText(label),
                      language && r.description.formName == "frmQryCKCurrStoreCS" ? QStringLiteral("Sum")
                                                                                  : TranslateText("合计"));
            if (language) {
                // The registered caption is the Chinese one, so an English window must show a
                // different title.
                EXPECT_NE(w->windowTitle(), r.description.caption);
            }
            // The language is part of the name, so the two pictures of one pivot do not overwrite
            // each other.
            SaveShot(w.get(), r.description.formName + (language ? "-en" : "-zh"));
            w->close();
        }
    }
    intLanguage = 0;
}

// Runs each test above once per engine; without it they would have no engine to run on.
TESSALY_BOTH_ENGINES(ColorSizePivotTest);

} // namespace
