// The stock in/out reports over documents made by the kinds' own routines, on
// both engines: every stock-moving kind saved and approved in April and May
// 2026, one red reversal, one document left unapproved. The Part's own case
// (10 before, +5 and -3 within: 10, 5, 3, 12), "只显示本期发生过业务的商品",
// the stock-take numbers, and the cross-checks: over all dates the closing
// per goods and store is the stock (CKCurrStore, and per colour and size
// CKCurrStoreCS), May opens where April closed, each detail row names its
// document's window; the current stock's colours and sizes sum to its row.
// Then the window itself: a bad date keeps the rows, the check box, and the
// movement words in English.

#include "backoffice/reports/QryColorSizeLists.h"
#include "backoffice/reports/QryStockInOut.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/QueryLookups.h"
#include "db/StockTaking.h"
#include "tests/support/Screenshot.h"
#include "tests/warehouse/StockBillFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <map>

namespace stock_inout_reports {

using Fields = QVector<QPair<QString, QVariant>>;

// One colour and size share of a Line. The shares are meant to add up to the line's own qty, as
// H's 2 + 2 + 2 + 2 make 8; addLine writes both as given and does not compare them.
struct CSQty {
    const char* color;
    const char* size;
    int qty;
};

// One line: goods, quantity, price (the cost of what comes in, the cost
// price of what goes out) and its colour-size rows.
struct Line {
    // The goods' number, which the fixture also uses as its code. It is read with fromLatin1, so
    // it has to stay ASCII.
    const char* goods;
    int qty;
    int price;
    // Left empty for goods kept without colours and sizes. addLine then writes CSOptions 0 and no
    // colour-size rows, and the colour-size report shows such goods under 001/001.
    QVector<CSQty> cs;
};

// A row of a report, by column name (lower case).
using Row = std::map<QString, QString>;

// Each test starts from the same set of documents, built anew in SetUp, and then only queries
// them. The expected figures in the tests are worked out from the quantities in makeDocuments, so
// a change to one document there shifts openings, closings and row counts in several tests at
// once.
class StockInOutReportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be asked for here before its connection is used.
        if (HasFatalFailure()) return;
        // Comes before the assignments below, which would otherwise be overwritten by the reset.
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        blnMinusStorage = false;
        // CKCheckKind() hands out one shared object, so a value set on it outlives the test that
        // set it. It is set here and again in TearDown, so that this fixture neither inherits a
        // changed value nor leaves one behind.
        CKCheckKind().fullCount = false;
        // Every message is recorded and answered at once, so no test waits for a person. A
        // question gets 6 and any other message 7. The handler holds this fixture's address, which
        // is why TearDown has to take it out.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','仓库一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','S2','仓库二')");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('SU','SU','供应商一')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('CL','CL','客户一')");
        c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) "
               "VALUES('D1','D1','车间')");
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T-IN','样品入库',0)");
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T-OUT','样品出库',1)");
        // The columns are number, name, CSOptions and CombineFlag. H and P are kept by colour and
        // size, and P is the one made from parts.
        const char* goods[][4] = {{"H", "外套", "1", "0"},   {"N", "袜子", "0", "0"},
                                  {"G", "帽子", "0", "0"},   {"W", "围巾", "0", "0"},
                                  {"A", "部件甲", "0", "0"}, {"B", "部件乙", "0", "0"},
                                  {"P", "成品", "1", "1"}};
        // The first column fills both GoodsNo and GoodsCode. That lets tests compare a report's
        // goods code with the goods number written to the documents.
        for (const auto& g : goods)
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CombineFlag, BaseUnit) "
                   "VALUES(?,?,?,?,?,'件')",
                   {g[0], g[0], QString::fromUtf8(g[1]), QString(g[2]).toInt(), QString(g[3]).toInt()});
        // One P takes 2 A and 1 B. The combining and splitting documents below follow this ratio.
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','A',2)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','B',1)");
        makeDocuments();
        messages.clear(); // the red reversal's question
    }
    void TearDown() override {
        // The window goes first, while the message handler, the globals and the database
        // connection it may still use are in place.
        window.reset();
        CKCheckKind().fullCount = false;
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Saves a document of the kind with the master fields and lines, approves it; its number.
    QString document(const DocumentKind& kind, const QString& day, Fields fields, const QVector<Line>& lines,
                     bool approve = true) {
        // An engine of its own for each document, so no state is carried from one document to the
        // next. Callers get the number back once the engine is gone.
        DocumentEngine e(conn(), kind);
        // fields is a copy, so adding the date leaves the caller's list as it was. The date goes
        // in front so that it precedes the other master fields in the list.
        fields.prepend(
            {QStringLiteral("OrderDate"), QDateTime::fromString(day + " 00:00:00", "yyyy-MM-dd HH:mm:ss")});
        StockBillTest::newWith(e, fields);
        for (const Line& l : lines)
            addLine(e, l);
        // EXPECT rather than ASSERT because the function returns a value, and gtest's ASSERT
        // macros need a void function. A failed save is therefore reported and the run goes on;
        // the messages shown by then are printed with it.
        EXPECT_EQ(e.save(), QString()) << messages.join('|').toStdString();
        if (approve) {
            EXPECT_EQ(e.approve(), QString()) << messages.join('|').toStdString();
        }
        return e.strMTableIDValue;
    }
    static void addLine(DocumentEngine& e, const Line& l) {
        e.appendLine();
        // Read right after the line is appended, because the colour-size rows below refer to their
        // line by this number.
        const int serial = int(e.lines().asInt("SerialNo"));
        // The kinds' line tables do not share one set of amount fields. A field the table lacks is
        // skipped, so the same Line serves purchases, sales and warehouse documents alike.
        auto set = [&](const char* f, const QVariant& v) {
            if (e.lines().hasField(QString::fromLatin1(f))) e.lines().setValue(QString::fromLatin1(f), v);
        };
        set("GoodsNo", QString::fromLatin1(l.goods));
        set("CSOptions", l.cs.isEmpty() ? 0 : 1);
        set("Quantity", l.qty);
        set("UnitQuantity", l.qty);
        set("UnitRate", 1);
        set("Price", l.price);
        set("CKPrice", l.price);
        set("CKAmount", l.price * l.qty);
        set("Amount", l.price * l.qty);
        set("BuyAmount", l.price * l.qty);
        set("SaleAmount", l.price * l.qty);
        // The line is posted before its colour-size rows are added, so they belong to a finished
        // line.
        e.lines().post();
        // Each share repeats the line's serial number and goods. A line with an empty cs skips the
        // loop and has its quantity on the line alone.
        for (const CSQty& r : l.cs) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", serial);
            e.colourSize().setValue("GoodsNo", QString::fromLatin1(l.goods));
            e.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
            e.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
            e.colourSize().setValue("Quantity", r.qty);
            e.colourSize().post();
        }
    }
    // A count line: colour, size, book and counted quantities.
    struct Count {
        const char* color;
        const char* size;
        // The book quantity is what the system holds before the count, real what was counted; real
        // - book is the movement, so 2 and 1 give a loss of 1.
        int book, real;
    };
    // Writes one counted goods with its shares. Unlike addLine it adds colour-size rows for plain
    // goods too, under 001/001, and plain only decides the CSOptions flag.
    static void addCount(DocumentEngine& e, const char* goods, const QVector<Count>& rows, bool plain) {
        e.appendLine();
        const int serial = int(e.lines().asInt("SerialNo"));
        int book = 0, real = 0;
        // The line's totals are summed from the shares, so the two levels cannot disagree. H's 6,
        // 2, 2 in the books and 6, 1, 2 counted give 10 and 9, a line quantity of -1.
        for (const Count& r : rows) {
            book += r.book;
            real += r.real;
        }
        e.lines().setValue("GoodsNo", QString::fromLatin1(goods));
        e.lines().setValue("CSOptions", plain ? 0 : 1);
        e.lines().setValue("UnitRate", 1);
        e.lines().setValue("UnitQuantity", real);
        e.lines().setValue("AccountQuantity", book);
        e.lines().setValue("RealQuantity", real);
        // The sign carries the direction: N counted 20 against 19 gives +1, a gain, and a negative
        // value is a loss.
        e.lines().setValue("Quantity", real - book);
        e.lines().setValue("CKPrice", 5);
        e.lines().post();
        for (const Count& r : rows) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", serial);
            e.colourSize().setValue("GoodsNo", QString::fromLatin1(goods));
            e.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
            e.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
            e.colourSize().setValue("AccountQuantity", r.book);
            e.colourSize().setValue("RealQuantity", r.real);
            e.colourSize().setValue("Quantity", r.real - r.book);
            e.colourSize().post();
        }
    }

    // The order of the calls matters, not just the dates, because the counts at the end state book
    // quantities that the earlier documents must already have produced. A failed ASSERT leaves
    // only this function; gtest then skips the test body because SetUp has recorded a fatal
    // failure.
    void makeDocuments() {
        const Fields s1{{"StoreNo", "S1"}};
        // April: opening stock, a receipt, a delivery, a transfer, a combining.
        document(InitStoreKind(), "2026-04-02", s1,
                 {{"H", 8, 6, {{"C1", "Z1", 2}, {"C1", "Z2", 2}, {"C2", "Z1", 2}, {"C2", "Z2", 2}}},
                  {"N", 20, 5, {}},
                  {"G", 10, 4, {}},
                  {"W", 3, 2, {}},
                  {"A", 20, 3, {}},
                  {"B", 10, 3, {}}});
        // Brings H's C1/Z1 in S1 from 2 to 6 and N from 20 to 25.
        document(PurchaseReceiptKind(), "2026-04-10",
                 {{"InOutTypeNo", 1}, {"CollateType", 0}, {"SupplierNo", "SU"}, {"StoreNo", "S1"}},
                 {{"H", 4, 7, {{"C1", "Z1", 4}}}, {"N", 5, 5, {}}});
        // Takes N in S1 from 25 to 22.
        document(SalesDeliveryKind(), "2026-04-20",
                 {{"InOutTypeNo", 1}, {"CollateType", 0}, {"ClientNo", "CL"}, {"StoreNo", "S1"}},
                 {{"N", 3, 5, {}}});
        // One document with two effects: out of S1 and into S2. It empties H's C2/Z2 in S1 and
        // leaves N at 18 in S1 and 4 in S2, while the total over both stores stays the same.
        document(StockMoveKind(), "2026-04-25", {{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}},
                 {{"H", 2, 6, {{"C2", "Z2", 2}}}, {"N", 4, 5, {}}});
        // Two P use 2 x 2 = 4 A and 2 x 1 = 2 B. The cost agrees as well: 4 x 3 + 2 x 3 = 18,
        // which is 2 P at 9.
        document(CombineKind(), "2026-04-26",
                 {{"StoreNo", "S1"},
                  {"GoodsNo", "P"},
                  {"ColorNo", "C1"},
                  {"SizeNo", "Z1"},
                  {"Quantity", 2},
                  {"CKPrice", 9},
                  {"CKAmount", 18}},
                 {{"A", 4, 3, {}}, {"B", 2, 3, {}}});
        // May: the Part's goods G, other in and out (the out reversed in
        // red), a loss, a splitting, production, a count of each method.
        document(PurchaseReceiptKind(), "2026-05-10",
                 {{"InOutTypeNo", 1}, {"CollateType", 0}, {"SupplierNo", "SU"}, {"StoreNo", "S1"}},
                 {{"G", 5, 4, {}}});
        // G closes May at 10 + 5 - 3 = 12, all at a price of 4, so its amounts are easy to follow.
        document(SalesDeliveryKind(), "2026-05-12",
                 {{"InOutTypeNo", 1}, {"CollateType", 0}, {"ClientNo", "CL"}, {"StoreNo", "S1"}},
                 {{"G", 3, 4, {}}});
        // InOutFlag 0 is a movement in and 1 a movement out, matching the two types inserted in
        // SetUp. N in S2 goes from 4 to 6.
        document(OtherInOutKind(), "2026-05-03",
                 {{"StoreNo", "S2"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}}, {{"N", 2, 5, {}}});
        {
            // Built by hand instead of through document(), because the reversal has to be made on
            // the same engine after the approval.
            DocumentEngine e(conn(), OtherInOutKind());
            StockBillTest::newWith(e, {{"OrderDate", QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
                                       {"StoreNo", "S1"},
                                       {"InOutFlag", 1},
                                       {"InOutTypeNo", "T-OUT"}});
            addLine(e, {"H", 1, 6, {{"C1", "Z1", 1}}});
            ASSERT_EQ(e.save(), QString());
            ASSERT_EQ(e.approve(), QString());
            redReversed = e.strMTableIDValue;
            // The red copy undoes the issue of 1, so H's C1/Z1 is back at 6 when the count below
            // takes it as its book quantity.
            ASSERT_EQ(e.redBill(), QString()) << messages.join('|').toStdString();
        }
        document(StockLoseKind(), "2026-05-15", s1, {{"N", 1, 5, {}}});
        // The combining the other way round for one P: 2 A and 1 B come back, and 2 x 3 + 1 x 3 =
        // 9 is the cost of the P that goes out. One P is left.
        document(DepartKind(), "2026-05-16",
                 {{"StoreNo", "S1"},
                  {"GoodsNo", "P"},
                  {"ColorNo", "C1"},
                  {"SizeNo", "Z1"},
                  {"Quantity", 1},
                  {"CKPrice", 9},
                  {"CKAmount", 9}},
                 {{"A", 2, 3, {}}, {"B", 1, 3, {}}});
        document(TakeMaterialKind(), "2026-05-17", {{"StoreNo", "S1"}, {"DepartmentNo", "D1"}},
                 {{"A", 3, 3, {}}});
        document(ReturnMaterialKind(), "2026-05-18", {{"StoreNo", "S1"}, {"DepartmentNo", "D1"}},
                 {{"A", 1, 3, {}}});
        document(InStoreOrderKind(), "2026-05-19", {{"StoreNo", "S1"}, {"DepartmentNo", "D1"}},
                 {{"N", 2, 5, {}}});
        {
            // S1 holds N 19 (20 + 5 - 3 - 4 - 1 + 2) and H 6, 2, 2 at C1/Z1,
            // C1/Z2, C2/Z1: N counted 20, H's C1/Z2 counted 1.
            DocumentEngine e(conn(), CKCheckKind());
            StockBillTest::newWith(
                e, {{"OrderDate", QDateTime(QDate(2026, 5, 20), QTime(0, 0))}, {"StoreNo", "S1"}});
            // N is entered before H, and the test of the counts expects the detail rows in that
            // same order.
            addCount(e, "N", {{"001", "001", 19, 20}}, true);
            // C2/Z2 is not listed because the April transfer emptied it in S1. Two of the three
            // shares are counted as booked, so C1/Z2 is the only one that moves.
            addCount(e, "H", {{"C1", "Z1", 6, 6}, {"C1", "Z2", 2, 1}, {"C2", "Z1", 2, 2}}, false);
            ASSERT_EQ(e.save(), QString()) << messages.join('|').toStdString();
            ASSERT_EQ(e.approve(), QString()) << messages.join('|').toStdString();
        }
        {
            // S2 holds H 2 at C2/Z2 and N 6: counted 2 and 5.
            DocumentEngine w(conn(), CKWholeCheckKind());
            StockBillTest::newWith(
                w, {{"OrderDate", QDateTime(QDate(2026, 5, 21), QTime(0, 0))}, {"StoreNo", "S2"}});
            // The sheet takes its lines from the stock itself, so its book quantities follow
            // whatever the documents above left in S2.
            for (const WholeCheckStockLine& l : WholeStoreStock(conn(), "S2")) {
                w.appendLine();
                const int serial = int(w.lines().asInt("SerialNo"));
                w.lines().setValue("GoodsNo", l.goodsNo);
                w.lines().setValue("CSOptions", l.csOptions);
                w.lines().setValue("AccountQuantity", l.book.total.toVariant());
                // The sheet is written as if nothing had been found: the whole book quantity goes
                // out, -6 for N. The counted quantities are entered on the separate count document
                // below.
                w.lines().setValue("Quantity", (-l.book.total).toVariant());
                w.lines().setValue("CKPrice", 5);
                w.lines().post();
                for (const BookStockRow& b : l.book.rows) {
                    w.colourSize().append();
                    w.colourSize().setValue("SerialNo", serial);
                    w.colourSize().setValue("ColorNo", b.colorNo);
                    w.colourSize().setValue("SizeNo", b.sizeNo);
                    w.colourSize().setValue("AccountQuantity", b.quantity.toVariant());
                    // Real is 0 and the movement is minus the book quantity, share by share, just
                    // as on the line above.
                    w.colourSize().setValue("RealQuantity", 0);
                    w.colourSize().setValue("Quantity", (-b.quantity).toVariant());
                    w.colourSize().post();
                }
            }
            ASSERT_EQ(w.save(), QString()) << messages.join('|').toStdString();
            // The count document refers to the sheet by this number, so the sheet has to be saved
            // first.
            const QString whole = w.strMTableIDValue;
            DocumentEngine s(conn(), CKSaveCheckKind());
            StockBillTest::newWith(s, {{"WholeOrderNo", whole}, {"StoreNo", "S2"}});
            // H is found in full and N one short. The reports are then expected to show 5 - 6 = -1
            // for N and no row for H.
            const struct {
                const char *goods, *color, *size;
                int qty;
            } counted[] = {{"H", "C2", "Z2", 2}, {"N", "001", "001", 5}};
            for (const auto& r : counted) {
                s.appendLine();
                const int serial = int(s.lines().asInt("SerialNo"));
                s.lines().setValue("GoodsNo", QString::fromLatin1(r.goods));
                s.lines().setValue("Quantity", r.qty);
                s.lines().setValue("UnitQuantity", r.qty);
                s.lines().post();
                s.colourSize().append();
                s.colourSize().setValue("SerialNo", serial);
                s.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
                s.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
                s.colourSize().setValue("Quantity", r.qty);
                s.colourSize().post();
            }
            ASSERT_EQ(s.save(), QString()) << messages.join('|').toStdString();
            // The count is approved before the sheet it belongs to, and the sheet is reopened in
            // between so that its approval does not work from the state held since its own save.
            ASSERT_EQ(s.approve(), QString()) << messages.join('|').toStdString();
            w.reopenBill();
            ASSERT_EQ(w.approve(), QString()) << messages.join('|').toStdString();
        }
        // Saved, never approved: it moves nothing.
        document(OtherInOutKind(), "2026-05-22",
                 {{"StoreNo", "S1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}}, {{"N", 100, 5, {}}}, false);
    }

    // The statement of a registered in/out window run as its window binds the
    // inputs named (the others empty).
    QVector<Row> run(const char* form, const QMap<QString, QString>& typed,
                     const QString& goodsTypeCode = {}) {
        // The form name is the key to the registered report, whose description gives the inputs,
        // the fixed parameters and the number under which the statement is stored.
        const RegisteredReport* r = FindRegisteredReport(QString::fromLatin1(form));
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        QVector<QueryInputValue> inputs;
        // Goes by the report's own inputs, not by the names in typed. A name the report does not
        // have is dropped without a word, so a misspelt key in a test means no filter rather than
        // an error.
        for (const QueryInputDef& def : r->description.inputs)
            inputs << QueryInputValue{def, typed.value(def.name), QString()};
        const QVariantMap parameters = ReportParameterValues(
            inputs, PickedCategoryCodes{{}, {}, goodsTypeCode}, r->description.fixedParameters);
        // The named parameters become positional ones, so the text and its values belong together
        // and are passed on as a pair.
        const PositionalStatement st =
            ReportParameterStatement(ReadModuleSQL(conn(), r->description.dataNo), Condition(), parameters);
        return rows(st.sql, st.values);
    }
    // Turns a result into text that compares alike on both engines. Column names are lowered
    // because the engines need not agree on their case; Row::at throws on a column that is not
    // there, so a renamed one fails the test.
    QVector<Row> rows(const QString& sql, const QVariantList& values = {}) {
        QVector<Row> out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            Row row;
            for (int i = 0; i < q.record().count(); ++i) {
                // NULL becomes "~", which keeps it apart from an empty text and from 0. Numbers go
                // through Decimal, but values of text type stay as they are, so a colour number
                // 001 does not turn into 1. A number the driver delivers as text also stays
                // unchanged, hence dec() in the tests.
                const QVariant v = q.value(i);
                bool number = false;
                v.toString().toDouble(&number);
                row[q.record().fieldName(i).toLower()] =
                    v.isNull()
                        ? QStringLiteral("~")
                        : (number && v.typeId() != QMetaType::QString ? Decimal::fromVariant(v).toString()
                                                                      : v.toString());
            }
            out << row;
        }
        return out;
    }
    // The input names are those of the total and detail reports. The colour-size summary calls its
    // first date DBBeginDateTime, so this helper does not fit it.
    static QMap<QString, QString> period(const char* begin, const char* end) {
        return {{"dtBeginDate", begin}, {"dtEndDate", end}};
    }
    // The pointer leads into rs and is good only while that vector lives, which is why callers
    // keep the result in a variable. The first match is returned, so it suits results with one row
    // per goods; goods not found give nullptr.
    static const Row* rowOf(const QVector<Row>& rs, const char* goods) {
        for (const Row& r : rs)
            if (r.at("goodscode") == QLatin1String(goods)) return &r;
        return nullptr;
    }
    // Reads the text as a Decimal and writes it again, so two spellings of one number compare
    // equal whatever number of decimals an engine returned.
    static QString dec(const QString& text) { return Decimal::fromString(text).toString(); }

    QString redReversed;
    // The texts the handler received, in order. Tests compare or clear this list, and SetUp leaves
    // it empty.
    QStringList messages;
    std::unique_ptr<TfrmRootReport> window;
};
// Runs the fixture's parameterized tests once per engine. A derived fixture is a test suite of its
// own to gtest and needs its own line, as further down.
TESSALY_BOTH_ENGINES(StockInOutReportTest);

// The Part's case: G has 10 in stock before May, 5 received and 3 delivered
// in it; W moved only in April.
TEST_P(StockInOutReportTest, TheTotalOfMayOpensWithAprilAndKeepsOnlyMovedGoodsWhenAsked) {
    auto may = period("2026-05-01", "2026-05-31");
    const QVector<Row> all = run("frmQryCKTotal", may);
    const Row* g = rowOf(all, "G");
    ASSERT_NE(g, nullptr);
    // At a price of 4 the amounts follow the quantities: 10, 5 and 3 give 40, 20 and 12, and the
    // closing is 10 + 5 - 3 = 12 and 40 + 20 - 12 = 48. The other receipts and issues are 0, which
    // shows that purchase and sale are not counted twice.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"beginquantity", "10"},  {"beginamount", "40"},     {"tbuyquantity", "5"},
                    {"tbuyamount", "20"},     {"tsalequantity", "3"},    {"tsaleamount", "12"},
                    {"tnotbuyquantity", "0"}, {"tnotsalequantity", "0"}, {"endquantity", "12"},
                    {"endamount", "48"}};
    for (const auto& e : expected)
        EXPECT_EQ(dec(g->at(e.column)), e.value) << e.column;
    // Without the check box, goods that did not move in the period are still listed with their
    // stock carried through.
    const Row* w = rowOf(all, "W");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dec(w->at("beginquantity")), "3");
    EXPECT_EQ(dec(w->at("endquantity")), "3");

    may.insert("suiCheckBox1", "1");
    const QVector<Row> moved = run("frmQryCKTotal", may);
    EXPECT_EQ(rowOf(moved, "W"), nullptr);
    EXPECT_NE(rowOf(moved, "G"), nullptr);
    // W is the one goods without a May document; P moves through the splitting and H through the
    // reversal and the count. Exactly one row may go, so the check box cannot drop others
    // unnoticed.
    EXPECT_EQ(moved.size(), all.size() - 1);

    // An empty text filters nothing; a goods code filters by containing it.
    may.remove("suiCheckBox1");
    // Typed in lower case on purpose: the match ignores case, and G is the only code here that
    // contains the letter.
    may.insert("suiEdtGoodsCode", "g");
    const QVector<Row> gOnly = run("frmQryCKTotal", may);
    ASSERT_EQ(gOnly.size(), 1);
    EXPECT_EQ(gOnly[0].at("goodscode"), "G");
}

TEST_P(StockInOutReportTest, MayOpensWhereAprilClosed) {
    const QVector<Row> april = run("frmQryCKTotal", period("2026-04-01", "2026-04-30"));
    const QVector<Row> may = run("frmQryCKTotal", period("2026-05-01", "2026-05-31"));
    ASSERT_FALSE(april.isEmpty());
    // Each goods of April must have a row in May, moved or not; W is the one that tests this. N,
    // for example, closes April at 20 + 5 - 3 = 22 over both stores, as the transfer cancels out
    // in the total.
    for (const Row& a : april) {
        SCOPED_TRACE(a.at("goodscode").toStdString());
        const Row* m = rowOf(may, a.at("goodscode").toLatin1().constData());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(dec(m->at("beginquantity")), dec(a.at("endquantity")));
        EXPECT_EQ(dec(m->at("beginamount")), dec(a.at("endamount")));
    }
}

// Over all dates the closing of each store is its stock, per goods and per
// colour and size: nothing the postings move is missing from the view,
// nothing unapproved is in it, and the red copy cancels its document.
TEST_P(StockInOutReportTest, OverAllDatesTheClosingIsTheStock) {
    // The stores are checked one at a time because the transfer would cancel out over both, and a
    // wrong store on one side of it would not show.
    for (const char* store : {"仓库一", "仓库二"}) {
        SCOPED_TRACE(store);
        auto all = period("2000-01-01", "2099-12-31");
        all.insert("suiEdtStoreName", QString::fromUtf8(store));
        const QVector<Row> total = run("frmQryCKTotal", all);
        const QVector<Row> stock =
            rows("SELECT g.GoodsCode, c.Quantity FROM CKCurrStore c JOIN JBGoods g ON g.GoodsNo = c.GoodsNo "
                 "JOIN JBStore s ON s.StoreNo = c.StoreNo WHERE s.StoreName = ?",
                 {QString::fromUtf8(store)});
        ASSERT_FALSE(stock.isEmpty());
        // Stock of goods the report does not list has to be 0, so a missing row counts as a
        // closing of 0 instead of failing by itself.
        for (const Row& s : stock) {
            const Row* t = rowOf(total, s.at("goodscode").toLatin1().constData());
            EXPECT_EQ(t ? dec(t->at("endquantity")) : QStringLiteral("0"), dec(s.at("quantity")))
                << s.at("goodscode").toStdString();
        }
        // The loop above starts from the stock rows. This catches the other direction, a row in
        // the report for goods the store has no stock record of.
        EXPECT_LE(total.size(), stock.size());
    }
    // Per colour and size, every store.
    const QVector<Row> moved =
        rows("SELECT GoodsNo, StoreNo, ColorNo, SizeNo, SUM(CASE WHEN InOutFlag = 0 THEN Quantity ELSE "
             "-Quantity END) "
             "AS Qty FROM v_CKInOutDetailCS GROUP BY GoodsNo, StoreNo, ColorNo, SizeNo");
    // Read from the stock table directly, while the sums above come from the movement view, so the
    // two sides are independent.
    const QVector<Row> stockCS =
        rows("SELECT GoodsNo, StoreNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS");
    auto key = [](const Row& r) {
        return r.at("goodsno") + "/" + r.at("storeno") + "/" + r.at("colorno") + "/" + r.at("sizeno");
    };
    std::map<QString, QString> byMoves, byStock;
    // Zeros are left out on both sides, as the one may carry a combination that the other does
    // not. H's C2/Z2 in S1 is such a case: 2 in and 2 out.
    for (const Row& r : moved)
        if (Decimal::fromString(r.at("qty")) != Decimal(0)) byMoves[key(r)] = dec(r.at("qty"));
    for (const Row& r : stockCS)
        if (Decimal::fromString(r.at("quantity")) != Decimal(0)) byStock[key(r)] = dec(r.at("quantity"));
    EXPECT_EQ(byMoves, byStock);
    // A known figure, so that two equally wrong or empty maps do not pass: 2 opening and 4
    // received, with the issue of 1 and its red copy cancelling.
    EXPECT_EQ(byStock.at("H/S1/C1/Z1"), "6");
}

// The counts: a gain comes in, a loss goes out, each under its word.
TEST_P(StockInOutReportTest, StockTakesShowTheirGainsAndLosses) {
    // The two days hold nothing but the two counts, so the complete result can be compared.
    auto may = period("2026-05-20", "2026-05-21");
    const QVector<Row> detail = run("frmQryCKDetail", may);
    QStringList seen;
    for (const Row& r : detail)
        seen << r.at("billkind") + " " + r.at("goodscode") + " " + r.at("type") + " " +
                    dec(r.at("inquantity")) + " " + dec(r.at("outquantity")) + " " + r.at("storename");
    // The order of the rows is part of the expectation. Only differences show: H's two shares
    // counted as booked have no row, nor has H in S2, where 2 were found of 2.
    EXPECT_EQ(seen, QStringList({"PD N 盘盈入库 1 0 仓库一", "PD H 盘亏出库 0 1 仓库一",
                                 "QP N 盘亏出库 0 1 仓库二"}));
}

// Every stock-moving kind reaches the detail, and each row's number names
// its kind's document window.
TEST_P(StockInOutReportTest, TheDetailLeadsToEveryStockMovingKind) {
    const QVector<Row> detail = run("frmQryCKDetail", period("2000-01-01", "2099-12-31"));
    QSet<QString> kinds;
    for (const Row& r : detail) {
        kinds << r.at("billkind");
        // The kind is found from the order number alone and then held against the row's billkind,
        // so a prefix that leads to another kind's window is noticed.
        const DocumentWindowDef* w = DocumentWindowForOrderNo(CurrentBillNoOptions(), r.at("orderno"));
        ASSERT_NE(w, nullptr) << r.at("orderno").toStdString();
        EXPECT_EQ(w->prefix, r.at("billkind")) << r.at("orderno").toStdString();
        // A count sheet of either method opens its own window.
        if (r.at("billkind") == "PD") {
            EXPECT_EQ(w->formName, "frmCKCheck");
        }
        if (r.at("billkind") == "QP") {
            EXPECT_EQ(w->formName, "frmCKAllCheck");
        }
    }
    // One prefix for each stock-moving kind in makeDocuments, thirteen in all; the count document
    // under the whole-store sheet does not appear by itself. Sets are compared, so a kind too many
    // fails as well as one missing. A new kind needs a document in the fixture and its prefix
    // here.
    const QStringList all = {"PK", "XJ", "QC", "DB", "SF", "ZZ", "CD", "BS", "PD", "QP", "LL", "TL", "MI"};
    EXPECT_EQ(kinds, QSet<QString>(all.begin(), all.end()));
    // The reversed document and its red copy both show, and cancel.
    QStringList reversed;
    for (const Row& r : detail)
        if (r.at("billkind") == "SF" && r.at("goodscode") == "H") reversed << dec(r.at("outquantity"));
    // The red copy stays in the out column with a minus sign; it is not turned into a receipt of
    // 1.
    EXPECT_EQ(reversed, QStringList({"1", "-1"}));
}

// "颜色尺码": the colour-size rows of a current-stock row sum to its quantity.
TEST_P(StockInOutReportTest, TheColourSizeRowsOfTheCurrentStockSumToItsRow) {
    // The stored statement has a %s where the window puts its condition; 1=1 lets every row
    // through.
    const QVector<Row> current = rows(ReadModuleSQL(conn(), "SQLQryCKCurrStore").replace("%s", "1=1"));
    ASSERT_FALSE(current.isEmpty());
    for (const Row& r : current) {
        SCOPED_TRACE((r.at("goodsno") + "/" + r.at("storeno")).toStdString());
        Decimal sum;
        int n = 0;
        // The values are bound by position, goods first and store second.
        for (const Row& cs : rows(CurrStoreColourSizeStatement(), {r.at("goodsno"), r.at("storeno")})) {
            sum = sum + Decimal::fromString(cs.at("quantity"));
            ++n;
        }
        // Without this, a stock row of 0 with no colour-size rows at all would pass, since an
        // empty sum is 0 too.
        EXPECT_GT(n, 0);
        EXPECT_EQ(sum.toString(), dec(r.at("quantity")));
    }
}

// The window: the panel's dates, the check box, a bad date, English words.
TEST_P(StockInOutReportTest, TheTotalWindowQueriesItsPanelAndKeepsItsRowsOnABadDate) {
    // The window reads through MainConnection() and not through the fixture's conn(), so it is
    // opened on the same account database before the window is created.
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    const RegisteredReport* r = FindRegisteredReport("frmQryCKTotal");
    ASSERT_NE(r, nullptr);
    window.reset(CreateRegisteredReport(*r, nullptr));
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->dtsReport->rowCount(), 0); // nothing before the dates are chosen
    auto edit = [&](const char* name) { return qobject_cast<QLineEdit*>(window->QueryInput(name)); };
    ASSERT_NE(edit("dtBeginDate"), nullptr);
    // The input exists on the panel but is hidden for this report. Visibility can be asked only
    // after show(), since a child of a hidden window counts as not visible.
    EXPECT_FALSE(edit("suiEdtDepartmentName")->isVisible());
    EXPECT_TRUE(edit("suiEdtStoreName")->isVisible());
    edit("dtBeginDate")->setText("2026-05-01");
    edit("dtEndDate")->setText("2026-05-31");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    // Kept as the measure for the later steps, which expect one row less with the check box, W
    // again.
    const int all = window->dtsReport->rowCount();
    EXPECT_GT(all, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    auto* onlyMoved = qobject_cast<QCheckBox*>(window->QueryInput("suiCheckBox1"));
    ASSERT_NE(onlyMoved, nullptr);
    EXPECT_FALSE(onlyMoved->isChecked());
    onlyMoved->setChecked(true);
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(window->dtsReport->rowCount(), all - 1);

    // Month 13 is not a date. The check box is still set, so the rows to be kept are the all - 1
    // of the query before.
    edit("dtBeginDate")->setText("2026-13-01");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    // Compares the whole list: one message for the bad date and none from the two queries before
    // it.
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择开始日期和结束日期！")}));
    EXPECT_EQ(window->dtsReport->rowCount(), all - 1);
    DataGrid* grid = window->dbgReport;
    EXPECT_EQ(grid->footerText(grid->columnOfField("GoodsCode")), QStringLiteral("合计"));
}

// A text longer than the statement takes is refused naming its input before
// any statement runs, alike on both engines (PostgreSQL's CAST would cut it
// silently, so the two engines would compare different texts); the rows stay.
TEST_P(StockInOutReportTest, TheTotalWindowRefusesAGoodsCodeLongerThanItsStatementTakes) {
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    const RegisteredReport* r = FindRegisteredReport("frmQryCKTotal");
    ASSERT_NE(r, nullptr);
    window.reset(CreateRegisteredReport(*r, nullptr));
    window->show();
    QCoreApplication::processEvents();
    auto edit = [&](const char* name) { return qobject_cast<QLineEdit*>(window->QueryInput(name)); };
    edit("dtBeginDate")->setText("2026-05-01");
    edit("dtEndDate")->setText("2026-05-31");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    const int all = window->dtsReport->rowCount();
    // There have to be rows on the grid first, or their staying after the refusal would prove
    // nothing.
    ASSERT_GT(all, 1);
    // 101 is one character past the limit of 100, and 20000 is far beyond it.
    for (const int length : {101, 20000}) {
        SCOPED_TRACE(length);
        messages.clear();
        // QLineEdit cuts a text that exceeds its maximum length. The limit is raised so that the
        // whole text reaches the query's own check, which is what is tested here.
        edit("suiEdtGoodsCode")->setMaxLength(32767);
        edit("suiEdtGoodsCode")->setText(QString(length, QChar('G')));
        int statements = 0;
        // The hook counts every statement on the main connection. It refers to a local of this
        // loop pass and is therefore taken off right after the click, before statements goes out
        // of scope.
        MainConnection().setStatementHook([&](const QString&) { ++statements; });
        QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
        MainConnection().setStatementHook({});
        EXPECT_EQ(statements, 0);
        EXPECT_EQ(messages, QStringList({QStringLiteral("【商品编号】不能超过100个字符。")}));
        EXPECT_EQ(window->dtsReport->rowCount(), all);
    }
    // What it takes whole is queried.
    messages.clear();
    // Exactly at the limit. No code contains such a text, so the grid going from its earlier rows
    // to 0 shows that the query did run.
    edit("suiEdtGoodsCode")->setText(QString(100, QChar('G')));
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(window->dtsReport->rowCount(), 0);
}

TEST_P(StockInOutReportTest, TheDetailWindowShowsTheMovementWordsInEnglish) {
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    // Set before the window is created, so that everything the window builds is in English from
    // the start.
    intLanguage = 1;
    const RegisteredReport* r = FindRegisteredReport("frmQryCKDetail");
    ASSERT_NE(r, nullptr);
    window.reset(CreateRegisteredReport(*r, nullptr));
    window->show();
    QCoreApplication::processEvents();
    // Begin and end are the same day, which must still cover that day's documents: the S1 count
    // with a gain on N and a loss on H.
    qobject_cast<QLineEdit*>(window->QueryInput("dtBeginDate"))->setText("2026-05-20");
    qobject_cast<QLineEdit*>(window->QueryInput("dtEndDate"))->setText("2026-05-20");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    QStringList words;
    for (int i = 0; i < window->dtsReport->rowCount(); ++i)
        words << window->dtsReport->valueAt(i, "Type").toString();
    // The words for 盘盈入库 and 盘亏出库, in the order the Chinese rows have in the test of the counts.
    EXPECT_EQ(words, QStringList({"Stocktaking Gain", "Stocktaking Loss"}));
    intLanguage = 0;
}

// "仓库出入库汇总表（颜色尺码）" as its window runs it: per goods, colour,
// size and warehouse the opening, in, out and closing of the period.
class StockInOutCSTest : public StockInOutReportTest {
  protected:
    void SetUp() override {
        // The base does the resetting and makes all the documents; only the names and the open
        // window are added here. TearDown is inherited and closes the window.
        StockInOutReportTest::SetUp();
        if (HasFatalFailure()) return;
        // Names for the colours and sizes the documents use; one with a quote,
        // one with a LIKE wildcard, both matched as typed.
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','C1','O''Neil')");
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C2','C2',?)",
                    {QStringLiteral("蓝")});
        // The underscore matches any one character in LIKE, so an unescaped s_ would also find SX1
        // below. The two names are made to tell those cases apart.
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('Z1','Z1','S_1')");
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('Z2','Z2','SX1')");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        const RegisteredReport* r = FindRegisteredReport("frmQryCKCSStoreList");
        ASSERT_NE(r, nullptr);
        window.reset(CreateRegisteredReport(*r, nullptr));
        window->show();
        QCoreApplication::processEvents();
    }
    // Queries with the inputs given (the others emptied): "goods/colour/size/store opening in out closing".
    QStringList query(const QMap<QString, QString>& typed) {
        // Sets all six boxes each time, so nothing typed for one query is left for the next. A
        // picked warehouse is not among them and stays in force across calls.
        for (const char* name :
             {"DBBeginDateTime", "dtEndDate", "suiEdtGoodsCode", "suiEdtColor", "suiEdtSize", "suiGoodsName"})
            qobject_cast<QLineEdit*>(window->QueryInput(name))->setText(typed.value(name));
        QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
        QStringList out;
        DataSet* d = window->dtsReport;
        for (int r = 0; r < d->rowCount(); ++r) {
            QString line = d->valueAt(r, "GoodsCode").toString() + "/" + d->valueAt(r, "ColorNo").toString() +
                           "/" + d->valueAt(r, "SizeNo").toString() + "/" +
                           d->valueAt(r, "StoreNo").toString();
            // These come after the key, each behind a space, so section(' ', 0, 0) gives the key
            // and sections 1 to 4 give opening, in, out and closing.
            for (const char* f : {"StockQty_S", "InQty", "OutQty", "StockQty_E"})
                line += " " + Decimal::fromVariant(d->valueAt(r, f)).toString();
            out << line;
        }
        return out;
    }
    // The slash belongs to the comparison, so that one goods code does not also match a longer one
    // beginning with it.
    static QStringList only(const QStringList& rows, const QString& goods) {
        QStringList out;
        for (const QString& r : rows)
            if (r.startsWith(goods + "/")) out << r;
        return out;
    }
};
TESSALY_BOTH_ENGINES(StockInOutCSTest);

// May by hand. H: opened in April with 2 of each colour and size in S1, 4 more
// C1/Z1 received, C2/Z2 moved to S2; in May one C1/Z1 issued and reversed in
// red (the red copy cancels it: nothing out), and the count found
// one C1/Z2 short (S1's C2/Z2, emptied in April, is left out). G: 10 before,
// +5, -3. The unapproved receipt of
// 100 N moves nothing.
TEST_P(StockInOutCSTest, MayPerColourSizeAndStoreWorkedOutByHand) {
    const QStringList may = query({{"DBBeginDateTime", "2026-05-01"}, {"dtEndDate", "2026-05-31"}});
    EXPECT_EQ(only(may, "G"), QStringList({"G/001/001/S1 10 5 3 12"}));
    // C1/Z1 shows 0 out and not 1, as the issue and its red copy are summed. C1/Z2 goes from 2 to
    // 1 by the count.
    EXPECT_EQ(only(may, "H"), QStringList({"H/C1/Z1/S1 6 0 0 6", "H/C1/Z2/S1 2 0 1 1", "H/C2/Z1/S1 2 0 0 2",
                                           "H/C2/Z2/S2 2 0 0 2"}));
    EXPECT_EQ(only(may, "W"), QStringList({"W/001/001/S1 3 0 0 3"}));
    DataGrid* grid = window->dbgReport;
    EXPECT_EQ(grid->footerText(grid->columnOfField("GoodsCode")), QStringLiteral("合计"));
    // The footer is held against a sum over the same rows. By the documents it comes to 77: 70 in
    // S1 (H 9, N 20, G 12, W 3, A 16, B 9, P 1) and 7 in S2 (H 2, N 5).
    Decimal closing(0);
    for (int r = 0; r < window->dtsReport->rowCount(); ++r)
        closing += Decimal::fromVariant(window->dtsReport->valueAt(r, "StockQty_E"));
    EXPECT_EQ(grid->footerValue(grid->columnOfField("StockQty_E")), closing);
    // April's closing is May's opening.
    const QStringList april = query({{"DBBeginDateTime", "2026-04-01"}, {"dtEndDate", "2026-04-30"}});
    // C1/Z1 has 2 from the opening stock and 4 received, both as in. C2/Z2 in S1 is listed with a
    // closing of 0 because it moved in April: 2 came in and 2 went to S2.
    EXPECT_EQ(only(april, "H"), QStringList({"H/C1/Z1/S1 0 6 0 6", "H/C1/Z2/S1 0 2 0 2", "H/C2/Z1/S1 0 2 0 2",
                                             "H/C2/Z2/S1 0 2 2 0", "H/C2/Z2/S2 0 2 0 2"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Each input narrows the rows; texts match in part, ignoring letter case,
// with quotes and wildcards as typed; the warehouse and category by their pick.
TEST_P(StockInOutCSTest, EachInputNarrowsTheRows) {
    const QMap<QString, QString> may{{"DBBeginDateTime", "2026-05-01"}, {"dtEndDate", "2026-05-31"}};
    auto with = [&](const char* input, const QString& text) {
        // Starts from a copy of May's dates each time, so every case is tried with its one input
        // alone.
        QMap<QString, QString> typed = may;
        typed.insert(QString::fromLatin1(input), text);
        QStringList keys;
        for (const QString& r : query(typed))
            keys << r.section(' ', 0, 0);
        return keys;
    };
    // Colour and size are searched by name, not number: o'nei finds C1 through O'Neil, x finds Z2
    // through SX1, and s_ finds Z1 but not Z2. The % matches no row, since no goods code contains
    // that character.
    const struct {
        const char* input;
        QString text;
        QStringList rows;
    } cases[] = {
        {"suiEdtGoodsCode", "g", {"G/001/001/S1"}},
        {"suiEdtColor", "o'nei", {"H/C1/Z1/S1", "H/C1/Z2/S1", "P/C1/Z1/S1"}},
        {"suiEdtSize", "s_", {"H/C1/Z1/S1", "H/C2/Z1/S1", "P/C1/Z1/S1"}},
        {"suiEdtSize", "x", {"H/C1/Z2/S1", "H/C2/Z2/S2"}},
        {"suiGoodsName", QStringLiteral("帽"), {"G/001/001/S1"}},
        {"suiEdtGoodsCode", "%", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.text.toStdString());
        EXPECT_EQ(with(c.input, c.text), c.rows);
    }
    // The warehouse picked: S2's rows only.
    RegisterQueryLookup(rlkStore, [](QWidget*) -> std::optional<QueryLookupPick> {
        // Answers at once with S2, in place of a person's choice: the name first, then the number.
        return QueryLookupPick{QStringLiteral("仓库二"), QStringLiteral("S2")};
    });
    // The click stores the pick in the window. The query below types only the dates, so a result
    // limited to S2 must come from the pick.
    QTest::mouseClick(window->findChild<QPushButton*>("suiButton1"), Qt::LeftButton);
    QStringList stores;
    // The key is goods/colour/size/store, so its section 3 is the store. Repeats are removed, and
    // S2 alone has to be left.
    for (const QString& r : query(may))
        stores << r.section(' ', 0, 0).section('/', 3);
    stores.removeDuplicates();
    EXPECT_EQ(stores, QStringList({"S2"}));
    // The lookup is registered globally and would otherwise answer in later tests too.
    ResetQueryLookups();
}

// Over all dates the closing per goods, colour, size and store is the stock.
TEST_P(StockInOutCSTest, OverAllDatesTheClosingIsTheColourSizeStock) {
    std::map<QString, QString> closing, stock;
    for (const QString& r : query({{"DBBeginDateTime", "2000-01-01"}, {"dtEndDate", "2099-12-31"}})) {
        // The last of the four figures, the closing.
        const QString qty = r.section(' ', 4, 4);
        EXPECT_EQ(r.section(' ', 1, 1), "0") << r.toStdString(); // nothing before 2000
        // Combinations that ended at 0 are left out, here and in the stock below, since the two
        // sides need not both list them.
        if (Decimal::fromString(qty) != Decimal(0)) closing[r.section(' ', 0, 0)] = qty;
    }
    QSqlQuery q =
        conn().query("SELECT g.GoodsCode, k.ColorNo, k.SizeNo, k.StoreNo, k.Quantity FROM CKCurrStoreCS k "
                     "JOIN JBGoods g ON g.GoodsNo = k.GoodsNo");
    while (q.next())
        if (Decimal::fromVariant(q.value(4)) != Decimal(0))
            stock[q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString() + "/" +
                  q.value(3).toString()] = Decimal::fromVariant(q.value(4)).toString();
    EXPECT_EQ(closing, stock);
    // Two empty maps would be equal as well, so there has to be some stock to compare.
    EXPECT_FALSE(stock.empty());
}

// Looked at in both languages: May's rows over the real statement.
TEST_P(StockInOutCSTest, ShowsMayInBothLanguages) {
    for (int language : {0, 1}) {
        intLanguage = language;
        // Replaces the window made in SetUp, as the language has to be set before a window is
        // created. SetUp has already asserted that this report is registered.
        window.reset(CreateRegisteredReport(*FindRegisteredReport("frmQryCKCSStoreList"), nullptr));
        window->resize(1100, 420);
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), language ? QStringLiteral("Warehouse In/Out Summary (Color/Size)")
                                                  : QStringLiteral("仓库出入库汇总表（颜色尺码）"));
        // The new window starts with an empty panel, so the dates are entered again before the
        // picture is taken.
        EXPECT_FALSE(query({{"DBBeginDateTime", "2026-05-01"}, {"dtEndDate", "2026-05-31"}}).isEmpty());
        SaveShot(window.get(), QStringLiteral("stock-inout-cs-") + (language ? "en" : "zh"));
    }
    intLanguage = 0;
}

} // namespace stock_inout_reports
