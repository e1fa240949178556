// Line entry on both engines: one table of cases fills a line under every
// purchase and sale price option and document kind and reads the opening
// prices and the fresh line back; then a code, name or barcode typed into a
// line, goods chosen in the selector one after another, and a refilled line
// losing its colour-size rows.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/documents/LineEntry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <QStringList>
#include <vector>

namespace {

// SetUp inserts these three goods. Only the shirt has a big unit, level prices and past documents;
// the second has StopFlag 1, so neither typed text nor the selector may bring it into a line.
const QString kShirt = QStringLiteral("0001000001");
const QString kStopped = QStringLiteral("0001000002");
const QString kSocks = QStringLiteral("0001000003");

// Appends one field per name, all with the same type and size, so a table's columns follow the
// order of the calls.
void addFields(QVector<FieldDef>& fields, FieldType type, std::initializer_list<const char*> names,
               int size = 0) {
    for (const char* n : names) {
        FieldDef f;
        f.name = QString::fromLatin1(n);
        f.type = type;
        f.size = size;
        fields << f;
    }
}

// The columns a goods line of a bill has.
void makeLines(DataSet& lines, int rows) {
    QVector<FieldDef> fields;
    addFields(fields, FieldType::Integer, {"SerialNo", "CSOptions"});
    addFields(fields, FieldType::Text,
              {"GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Model", "BaseUnit", "SmallUnit", "BigUnit",
               "ProduceArea", "ProduceName", "Unit", "MixUnit", "StoreNo", "StoreCode", "StoreName"});
    addFields(fields, FieldType::Decimal,
              {"SmallUnitQty", "BigUnitQty", "UnitRate", "UnitQuantity", "Quantity", "OrigPrice", "Price",
               "LastPrice", "UnitPrice", "Discount", "TaxRate", "BuyAmount", "SaleAmount", "TaxAmount",
               "Amount", "CKPrice", "CKAmount"});
    lines.createFields(fields);
    // Rows are numbered from 1 and posted with nothing but SerialNo, so they count as free lines.
    // Row index r therefore holds SerialNo r + 1, which later checks rely on.
    for (int r = 1; r <= rows; ++r) {
        lines.append();
        lines.setValue(QStringLiteral("SerialNo"), r);
        lines.post();
    }
    // Goes back to the first row, because the appends leave the cursor on the last one and filling
    // starts at the current line.
    lines.first();
}

// The same number goes into SupplierNo and ClientNo, so one partner value in a case serves
// purchase and sale forms alike. The store columns are what a fresh line is expected to copy.
void makeMaster(DataSet& master, const QString& supplierOrClient) {
    QVector<FieldDef> fields;
    addFields(fields, FieldType::Text, {"SupplierNo", "ClientNo", "StoreNo", "StoreCode", "StoreName"});
    master.createFields(fields);
    master.append();
    master.setValue(QStringLiteral("SupplierNo"), supplierOrClient);
    master.setValue(QStringLiteral("ClientNo"), supplierOrClient);
    master.setValue(QStringLiteral("StoreNo"), QStringLiteral("0001000009"));
    master.setValue(QStringLiteral("StoreCode"), QStringLiteral("01"));
    master.setValue(QStringLiteral("StoreName"), QStringLiteral("总仓"));
    master.post();
}

// Takes the expected string itself as the list of names. A null decimal reads as empty text, so
// "OrigPrice=" in a case means that the price was never set, which differs from "Price=0".
QString readBack(const DataSet& line, const QString& names) {
    QStringList out;
    for (const QString& pair : names.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0);
        const bool dec = line.field(line.fieldIndex(name)).type == FieldType::Decimal && !line.isNull(name);
        out << name + '=' + (dec ? line.asDecimal(name).toString() : line.text(name));
    }
    return out.join(';');
}

// Fills both engines with the same goods, partners and past documents. The prices differ from
// source to source where a case must tell them apart, so the number read back shows which source
// was used.
class LineEntryTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The handler captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // The shirt's level 2 sale value of 90 is used in two ways by the cases: as a price under
        // sale option 2, and as a percentage under option 4, where 20 becomes 18.
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, Model, BaseUnit, BigUnit, "
            "BigUnitQty, "
            "CSOptions, BRefPrice, SRefPrice, CostPrice, BPriceLevel2, SPriceLevel2, ProduceArea, StopFlag) "
            "VALUES(?, 'G1', '衬衫', '6901', 'M-1', '件', '箱', 12, 0, 10, 20, 10, 9, 90, '杭州', 0), "
            "(?, 'G2', '旧款', '6902', '', '件', '', 0, 0, 5, 6, 4, 0, 0, '', 1), "
            "(?, 'G3', '袜子', '6903', '', '双', '', 0, 0, 3, 4, 2, 0, 0, '', 0)",
            {kShirt, kStopped, kSocks});
        // Each number is both a supplier and a client. Level 5 has no price on the goods and must
        // fall back to the reference price; the number with a quote checks that partner numbers
        // reach the queries intact.
        for (const auto& [no, level] : std::vector<std::pair<QString, int>>{
                 {"0001000010", 0}, {"0001000012", 2}, {"0001000015", 5}, {"O'1", 0}}) {
            conn().exec(
                "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, PriceLevel) VALUES(?,?,?,?)",
                {no, no, no, level});
            conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, PriceLevel) VALUES(?,?,?,?)",
                        {no, no, no, level});
        }
        // The receipts and deliveries the last prices come from.
        const struct {
            const char* table;
            const char* partnerColumn;
            // JH-003 and JH-002 share a date, and the higher number is inserted first. Getting
            // 12.5 therefore depends on ordering by number within the day, not on the order of
            // insertion.
            const char* no;
            const char* date;
            // JH-004 is the newest receipt but belongs to another supplier, so a lookup that
            // ignored the partner would give 7 instead of 12.5.
            const char* partner;
            const char* price;
        } documents[] = {
            {"CKJHCheck", "SupplierNo", "JH-001", "2026-01-01 09:00:00", "0001000010", "11"},
            {"CKJHCheck", "SupplierNo", "JH-003", "2026-02-01 00:00:00", "0001000010", "12.5"},
            {"CKJHCheck", "SupplierNo", "JH-002", "2026-02-01 00:00:00", "0001000010", "12"},
            {"CKJHCheck", "SupplierNo", "JH-004", "2026-03-01 00:00:00", "0001000012", "7"},
            {"CKXSCheck", "ClientNo", "XS-001", "2026-01-01 00:00:00", "0001000010", "17"},
            {"CKXSCheck", "ClientNo", "XS-002", "2026-02-01 00:00:00", "0001000010", "18.5"},
        };
        for (const auto& d : documents) {
            // Table and column names cannot be bound as parameters, so they are put into the text
            // from the constants above, while the values are bound.
            conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2) VALUES(?,?,?)")
                            .arg(QLatin1String(d.table), QLatin1String(d.partnerColumn)),
                        {d.no, d.date, d.partner});
            conn().exec(
                QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, Price) VALUES(?,1,?,?)")
                    .arg(QLatin1String(d.table)),
                {d.no, kShirt, d.price});
        }
        accountNo = registerAccount();
        // The purchase factor turns cost price 10 into 10 * 1.2 = 12. The sale factor is left NULL
        // to check that the cost price then comes through unchanged as 10.
        msdb().exec("UPDATE AccountInfo SET CPriceX=1.2, CPriceY=NULL WHERE AccountNo=?", {accountNo});
    }
    // The message handler goes first, since it points into this fixture, and open forms are closed
    // before the base class takes the database down.
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Bundles what a price lookup needs. It holds pointers to the fixture's connections, so an
    // entry built from it must not outlive the test.
    PriceContext prices(int buy, int sale) { return PriceContext{&conn(), &msdb(), accountNo, buy, sale}; }

    int accountNo = 0;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(LineEntryTest);

// One request to open the selector. The condition is kept as its text so that it can be compared
// after the call has returned.
struct SelectorCall {
    QString text;
    QString where;
};

} // namespace

// Each case builds a new master, line and entry, fills the line with the shirt and checks the
// price columns, then checks the columns that must come out the same for every form and option.
TEST_P(LineEntryTest, ANewLineStartsWithThePriceItsOptionsGive) {
    const struct {
        const char* label;
        const char* form;
        // Both options are passed every time, but the form decides which side counts, so a case
        // leaves the other at 0.
        int buy, sale;
        const char* partner;
        const char* refPrice; // the shirt's BRefPrice
        const char* expected;
    } cases[] = {
        {"purchase reference price", "frmCKJHOrder", 0, 0, "0001000010", "10",
         "OrigPrice=10;Price=10;UnitPrice=10;LastPrice=0;Discount=100"},
        {"supplier's latest receipt, the higher number on its day", "frmBuyOrder", 1, 0, "0001000010", "10",
         "OrigPrice=12.5;Price=12.5"},
        {"supplier's level price", "frmBuyReturnOrder", 2, 0, "0001000012", "10", "OrigPrice=9;Price=9"},
        {"level 0 and no reference price: the latest receipt", "frmCKJHOrder", 2, 0, "0001000010", "0",
         "Price=12.5"},
        {"level 0: the reference price", "frmCKJHOrder", 2, 0, "0001000010", "10", "Price=10"},
        {"a level the goods have no price for: the reference price", "frmCKJHOrder", 2, 0, "0001000015", "10",
         "Price=10"},
        {"cost price times the purchase factor", "frmCKJHOrder", 3, 0, "0001000010", "10", "Price=12"},
        {"any other purchase option is the cost price", "frmCKJHOrder", 9, 0, "0001000010", "10", "Price=12"},
        {"no supplier chosen yet", "frmCKJHOrder", 1, 0, "", "10", "Price=0"},
        {"a partner number with a quote is just a number", "frmCKJHOrder", 1, 0, "O'1", "10", "Price=0"},
        {"sale reference price", "frmSaleOrder", 0, 0, "0001000010", "10",
         "OrigPrice=20;Price=20;UnitPrice=20"},
        {"client's latest delivery", "frmCKXSOrder", 0, 1, "0001000010", "10", "Price=18.5"},
        {"client's level price", "frmSaleReturnOrder", 0, 2, "0001000012", "10", "Price=90"},
        {"no sale factor: the cost price", "frmSaleOrder", 0, 3, "0001000010", "10", "Price=10"},
        {"client level as discount on a sales order", "frmSaleOrder", 0, 4, "0001000012", "10",
         "OrigPrice=20;Discount=90;Price=18;UnitPrice=18;Amount=0"},
        {"client level as discount on a delivery", "frmCKXSOrder", 0, 4, "0001000012", "10",
         "Discount=90;Price=18"},
        {"no level discount on a sales return", "frmSaleReturnOrder", 0, 4, "0001000012", "10",
         "OrigPrice=20;Discount=100;Price=20"},
        {"a transfer shows the sale reference price only", "frmCKMove", 0, 0, "", "10",
         "OrigPrice=;Price=20;UnitPrice=20"},
        {"other documents take no price", "frmCKCheck", 0, 0, "", "10", "OrigPrice=;Price=;UnitPrice="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Written for every case because one of them sets the reference price to 0, and the cases
        // after it need 10 again.
        conn().exec("UPDATE JBGoods SET BRefPrice=? WHERE GoodsNo=?",
                    {QString::fromLatin1(c.refPrice), kShirt});
        DataSet master, lines, goods;
        makeMaster(master, QString::fromLatin1(c.partner));
        makeLines(lines, 1);
        LineEntry entry(lines, master, nullptr, QString::fromLatin1(c.form), prices(c.buy, c.sale));
        entry.OpenLineHandlers();
        // Reads the whole goods row, since filling takes codes, units and prices from this data
        // set.
        goods.open(conn(), "SELECT * FROM JBGoods WHERE GoodsNo=?", {kShirt});
        EXPECT_EQ(entry.FillLineFromGoods(goods, QString()), 1);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(lines, expected), expected);
        // Every fresh line: no quantity yet, in the base unit, no amounts, the master's store.
        const QString fresh = QStringLiteral(
            "GoodsNo=0001000001;GoodsCode=G1;BarCode=6901;Model=M-1;ProduceArea=杭州;BigUnitQty=12;Unit=件;"
            "UnitRate=1;Quantity=0;UnitQuantity=0;MixUnit=0件;BuyAmount=0;SaleAmount=0;CKPrice=10;"
            "StoreNo=0001000009;StoreCode=01;StoreName=总仓");
        // Quantity is 0 and the unit is the base unit with rate 1, even though the shirt also has
        // a box of 12. These values must hold on forms that take no price as well.
        EXPECT_EQ(readBack(lines, fresh), fresh);
    }
    // Checked once after all cases: a missing supplier, an unknown partner or an absent price must
    // lead to a fallback or 0 without a message.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QString::fromUtf8(BuyPriceOption(2).text), QStringLiteral("供应商级别价格"));
    // Numbers outside the known options resolve to the cost price, in agreement with the case
    // above that passes purchase option 9.
    EXPECT_EQ(QString::fromUtf8(BuyPriceOption(7).text), QStringLiteral("成本价"));
    EXPECT_EQ(QString::fromUtf8(SalePriceOption(4).text), QStringLiteral("客户级别折扣"));
    EXPECT_EQ(QString::fromUtf8(SalePriceOption(8).text), QStringLiteral("成本价"));
}

// All cases share one line, so their order matters. The barcode case leaves the socks in it, and
// the three cases after it expect those goods untouched because their text finds nothing usable.
TEST_P(LineEntryTest, TypedTextFillsTheLineOrOpensTheSelector) {
    DataSet master, lines;
    makeMaster(master, QStringLiteral("0001000010"));
    makeLines(lines, 1);
    LineEntry entry(lines, master, nullptr, QStringLiteral("frmCKJHOrder"), prices(0, 0));
    std::vector<SelectorCall> calls;
    // Replaces the selector window with a recorder, so the test can see the text and condition
    // passed on without a window opening.
    entry.openGoodsSelector = [&](const QString& text, const Condition& where) {
        calls.push_back({text, where.text()});
    };
    entry.OpenLineHandlers();
    const struct {
        const char* label;
        const char* column;
        const char* typed; // nullptr: cleared
        const char* goodsNo;
        const char* barCode;
        // An empty string here differs from nullptr: the selector must open, with no text to
        // search for.
        const char* selectorText; // nullptr: no selector
    } cases[] = {
        {"a code", "GoodsCode", "G3", "0001000003", "6903", nullptr},
        {"a name", "GoodsName", "衬衫", "0001000001", "6901", nullptr},
        {"a barcode", "GoodsCode", "6903", "0001000003", "6903", nullptr},
        {"a stopped goods' code", "GoodsCode", "G2", "0001000003", "6903", "G2"},
        {"text that matches nothing", "GoodsName", "O'Neil", "0001000003", "6903", "O'Neil"},
        {"a cleared code", "GoodsCode", nullptr, "0001000003", "6903", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        // The text is matched against code, name and barcode whichever of the two columns it is
        // typed into: 6903 is a barcode entered as a code. Clearing is a null value.
        lines.setValue(QString::fromLatin1(c.column),
                       c.typed ? QVariant(QString::fromUtf8(c.typed)) : QVariant());
        EXPECT_EQ(lines.text("GoodsNo"), QString::fromLatin1(c.goodsNo));
        EXPECT_EQ(lines.text("BarCode"), QString::fromLatin1(c.barCode));
        if (c.selectorText) {
            // This has to be an ASSERT, because the next lines read calls[0] and an empty vector
            // has no such element.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].text, QString::fromUtf8(c.selectorText));
            // Stopped goods are kept out of the selector too, and a NULL flag counts as not
            // stopped.
            EXPECT_EQ(calls[0].where, QStringLiteral("COALESCE(a.StopFlag,0)=0"));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    // The code column's button: nothing on a read-only grid, else the selector opens empty.
    calls.clear();
    entry.GoodsCodeButtonClick(true);
    EXPECT_TRUE(calls.empty());
    entry.GoodsCodeButtonClick(false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, QString());
    EXPECT_TRUE(messages.isEmpty());
}

// Follows the cursor through four choices in a row: over a line with goods, into a free line, onto
// new lines and past a number that does not exist.
TEST_P(LineEntryTest, ChosenGoodsFillConsecutiveLinesAndARefillDropsItsColourSizeRows) {
    DataSet master, lines, cs;
    makeMaster(master, QStringLiteral("0001000010"));
    makeLines(lines, 6);
    QVector<FieldDef> csFields;
    addFields(csFields, FieldType::Integer, {"SerialNo"});
    addFields(csFields, FieldType::Text, {"ColorNo", "SizeNo"});
    cs.createFields(csFields);
    for (int serial : {4, 5, 5, 6}) {
        cs.append();
        cs.setValue("SerialNo", serial);
        cs.setValue("ColorNo", "001");
        cs.post();
    }
    // Line 5 already holds goods; line 6 has colour-size rows but no goods.
    lines.setCurrentRow(4);
    lines.setValue("GoodsNo", kSocks);
    lines.post();

    LineEntry entry(lines, master, &cs, QStringLiteral("frmCKJHOrder"), prices(0, 0));
    entry.OpenLineHandlers();
    // Stands in for a user who chooses four goods without closing the selector. The entry itself
    // must move on between the calls.
    entry.openGoodsSelector = [&](const QString&, const Condition&) {
        for (const QString& no : {kShirt, kSocks, kShirt, QStringLiteral("9999")})
            entry.WMGoodsChosen(no);
    };
    lines.setValue("GoodsCode", QVariant()); // opens the selector

    ASSERT_EQ(lines.rowCount(), 9);
    EXPECT_EQ(lines.currentRow(), 8); // past the unknown goods, on a new line
    const char* expected[] = {"", "", "", "", "0001000001", "0001000003", "0001000001", "", ""};
    for (int r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        // Covers the added lines as well: they must continue the numbering without a gap.
        EXPECT_EQ(lines.valueAt(r, "SerialNo").toInt(), r + 1);
        EXPECT_EQ(lines.textAt(r, lines.fieldIndex("GoodsNo")), QString::fromLatin1(expected[r]));
    }
    // Row 6 did not exist at the start, so its price shows that an added line is filled like the
    // others, here with the reference price 10.
    EXPECT_EQ(lines.valueAt(6, "Price").value<Decimal>(), Decimal(10));
    QStringList serials;
    for (int r = 0; r < cs.rowCount(); ++r)
        serials << cs.valueAt(r, "SerialNo").toString();
    EXPECT_EQ(serials, QStringList({"4", "6"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(LineEntryTest, TheGoodsSelectorHandsItsChoicesToTheLines) {
    // Unlike the other tests, this one runs the real selector window, so the main connection is
    // opened on the account database and a current user is set first.
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    strCurUserNo = "001";
    strCurUserCode = "system";
    strCurUserName = "Administrator";
    DataSet master, lines;
    makeMaster(master, QStringLiteral("0001000010"));
    makeLines(lines, 1);
    LineEntry entry(lines, master, nullptr, QStringLiteral("frmCKJHOrder"),
                    prices(0, 0)); // the real selector
    entry.OpenLineHandlers();
    QStringList listed;
    // Queued before the edit below because the selector opens inside that setValue call. The
    // lambda runs once an event loop turns with the window on screen.
    QTimer::singleShot(0, [&] {
        TfrmSelectGoods* s = nullptr;
        // The test has no pointer to the window, so it searches the top-level widgets and takes
        // the one that is visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<TfrmSelectGoods*>(w); g && g->isVisible()) s = g;
        // Inside the lambda this leaves only the lambda. The test then goes on and fails at the
        // comparison of listed, which is still empty.
        ASSERT_TRUE(s);
        for (int r = 0; r < s->dtsSelect->rowCount(); ++r)
            listed << s->dtsSelect->valueAt(r, "GoodsNo").toString();
        QTableView* v = s->dbgSelect->view();
        // Row 1 is clicked plainly, which starts a new selection, and row 0 is added with Ctrl.
        // Clicking against the list order makes the order of the choices visible in the lines.
        for (int r : {1, 0})
            QTest::mouseClick(v->viewport(), Qt::LeftButton, r == 1 ? Qt::NoModifier : Qt::ControlModifier,
                              v->visualRect(s->dbgSelect->model()->index(r, 0)).center());
        QTest::mouseClick(s->suibtSelect, Qt::LeftButton);
    });
    lines.setValue("GoodsCode", QVariant()); // a cleared code opens the selector
    TDMFM::instance().closeAll();

    EXPECT_EQ(listed, QStringList({kShirt, kSocks})); // the stopped goods are not offered
    // The single line takes the first choice, a second is added for the other, and the cursor ends
    // on a third, empty one.
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.currentRow(), 2);
    // The socks come first although the list shows the shirt first, so the lines follow the order
    // of the clicks and not that of the list.
    EXPECT_EQ(lines.textAt(0, lines.fieldIndex("GoodsNo")), kSocks);
    EXPECT_EQ(lines.textAt(1, lines.fieldIndex("GoodsNo")), kShirt);
    EXPECT_EQ(lines.textAt(1, lines.fieldIndex("MixUnit")), QStringLiteral("0件"));
}
