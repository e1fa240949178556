// Units of a document line on both engines: one table of cases changes a
// line's unit (typed, cleared, or chosen in the unit choice) and reads the
// rate, unit quantity, prices and MixUnit back; then the unit dialog itself,
// driven offscreen, and once through a line with the real dialog.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/LineArithmetic.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/SelectUnit.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The text fields keep FieldDef's default type and the numeric ones are Decimal. setPlain and
// readBack both branch on that type, so a numeric field added to the first list would be stored
// and compared as plain text.
QVector<FieldDef> lineFields() {
    QVector<FieldDef> fields;
    for (const char* n : {"GoodsNo", "BaseUnit", "SmallUnit", "BigUnit", "Unit", "MixUnit"}) {
        FieldDef f;
        f.name = QString::fromLatin1(n);
        fields << f;
    }
    for (const char* n : {"SmallUnitQty", "BigUnitQty", "UnitRate", "UnitQuantity", "Quantity", "OrigPrice",
                          "Price", "UnitPrice", "Discount", "TaxRate", "BuyAmount", "TaxAmount", "Amount"}) {
        FieldDef f;
        f.name = QString::fromLatin1(n);
        f.type = FieldType::Decimal;
        fields << f;
    }
    return fields;
}

// Fills the line from "name=value;name=value" with the hooks suspended, so seeding one field does
// not recalculate the others and the line starts exactly as written. The value is what follows the
// first "=", and nothing after it means an empty value. A value cannot contain ";".
void setPlain(DataSet& line, const QString& values) {
    line.suspendHooks();
    for (const QString& pair : values.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
        const FieldType t = line.field(line.fieldIndex(name)).type;
        line.setValue(name,
                      t == FieldType::Decimal ? Decimal::fromString(value).toVariant() : QVariant(value));
    }
    line.resumeHooks();
}

// Takes a string in the same form as setPlain but uses only the names in it, so the expected
// string serves both as the list of fields to read and as the text to compare with. The result
// keeps its order. A null decimal is read as text instead of as a number.
QString readBack(const DataSet& line, const QString& names) {
    QStringList out;
    for (const QString& pair : names.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0);
        const bool dec = line.field(line.fieldIndex(name)).type == FieldType::Decimal && !line.isNull(name);
        out << name + '=' + (dec ? line.asDecimal(name).toString() : line.text(name));
    }
    return out.join(';');
}

// Gives the tests a database holding four goods and collects the messages the rules raise. G1 has
// a box of 12, G2 a pack of 10, G3 a small unit of size 0, and G4 repeats G1's sizes and prices
// with Latin unit names.
class UnitsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the connection is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are recorded instead of shown, so a refusal cannot stop the run. The handler
        // captures this fixture, which is why TearDown removes it.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // A shirt in pieces and boxes of 12; a pack of 10 pieces; a small unit of
        // no size; units spelt with capitals.
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, BaseUnit, SmallUnit, SmallUnitQty, BigUnit, BigUnitQty, "
            "SUBRefPrice, SUSRefPrice, BUBRefPrice, BUSRefPrice) VALUES "
            "('0001000001', 'G1', '件', '', 0, '箱', 12, 0, 0, 120, 150), "
            "('0001000002', 'G2', '个', '包', 10, '', 0, 0.5, 0.8, 0, 0), "
            "('0001000003', 'G3', '个', '盒', 0, '', 0, 1, 1, 0, 0), "
            "('0001000004', 'G4', 'Pcs', '', 0, 'Box', 12, 0, 0, 120, 150)");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }
    // Messages in the order they were raised. It lasts for the whole test, so a test that runs
    // several cases clears it before each one.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(UnitsTest);

// Twenty-four pieces at 10 make 240, and 24 / 12 gives exactly two boxes, so the cases that change
// to a box can expect whole numbers.
const char* const kShirtLine = "GoodsNo=0001000001;BaseUnit=件;BigUnit=箱;BigUnitQty=12;Unit=件;UnitRate=1;"
                               "Quantity=24;UnitQuantity=24;MixUnit=24件;OrigPrice=10;Price=10;UnitPrice=10;"
                               "Discount=100;BuyAmount=240;Amount=240";

} // namespace

// In these cases UnitQuantity is Quantity times UnitRate, and Price is UnitPrice times UnitRate.
// For the purchase box the rate is 1/12, so 24 pieces become 2 boxes and a box price of 120 gives
// 10 a piece. For the sales box 150 / 12 is 12.5, and 24 pieces come to 300. For the pack the rate
// is 10, so 3 pieces become 30 packs, and 0.5 a pack gives 5 a piece, which is 125% of the
// original 4.
TEST_P(UnitsTest, ChangingALinesUnitConvertsItsQuantityAndPrice) {
    const struct {
        const char* label;
        const char* form;
        const char* line;  // the line before
        const char* typed; // the unit typed; nullptr: cleared
        // The units joined by commas, base unit first. nullptr means the choice must not be called
        // at all, as for goods that are not in JBGoods.
        const char* offered;
        // An empty answer leaves the unit as it was typed or cleared; it does not bring the old
        // one back.
        const char* chosen; // answer of the unit choice; "" none
        // Only the fields named here are checked. The two zero sizes differ: a box of size 0 is
        // accepted with rate and quantities unchanged, while a small unit of size 0 raises the
        // message and the line goes back to its former unit.
        const char* expected;
        QStringList messages;
    } cases[] = {
        {"a box on a purchase order",
         "frmBuyOrder",
         kShirtLine,
         nullptr,
         "件,箱",
         "箱",
         "Unit=箱;UnitRate=0.083333;UnitQuantity=2;MixUnit=2箱;UnitPrice=120;Price=10;Quantity=24;BuyAmount="
         "240",
         {}},
        {"a box on a sales order at the sale price per box",
         "frmSaleOrder",
         kShirtLine,
         nullptr,
         "件,箱",
         "箱",
         "UnitQuantity=2;UnitPrice=150;Price=12.5;Quantity=24;BuyAmount=300",
         {}},
        {"a box on a transfer keeps the piece price",
         "frmCKMove",
         kShirtLine,
         nullptr,
         "件,箱",
         "箱",
         "UnitQuantity=2;UnitPrice=120;Price=10;Quantity=24",
         {}},
        {"a typed box, nothing chosen",
         "frmCKJHOrder",
         kShirtLine,
         "箱",
         "件,箱",
         "",
         "Unit=箱;UnitQuantity=2;MixUnit=2箱;UnitPrice=120;Price=10",
         {}},
        {"a line whose box has no size: only the unit changes",
         "frmBuyOrder",
         "GoodsNo=0001000001;BaseUnit=件;BigUnit=箱;BigUnitQty=0;Unit=件;UnitRate=1;Quantity=24;UnitQuantity="
         "24;"
         "MixUnit=24件;Price=10;UnitPrice=10",
         nullptr,
         "件,箱",
         "箱",
         "Unit=箱;UnitRate=1;UnitQuantity=24;MixUnit=24件;UnitPrice=10;Price=10",
         {}},
        {"back from boxes to pieces",
         "frmBuyOrder",
         "GoodsNo=0001000001;BaseUnit=件;BigUnit=箱;BigUnitQty=12;Unit=箱;UnitRate=0.083333;Quantity=24;"
         "UnitQuantity=2;MixUnit=2箱;Price=10;UnitPrice=120",
         nullptr,
         "件,箱",
         "件",
         "Unit=件;UnitRate=1;UnitQuantity=24;MixUnit=24件;UnitPrice=10;Price=10",
         {}},
        {"a pack on a purchase order at the pack's purchase price",
         "frmCKJHOrder",
         "GoodsNo=0001000002;BaseUnit=个;SmallUnit=包;SmallUnitQty=10;Unit=个;UnitRate=1;Quantity=3;Price=4;"
         "OrigPrice=4;Discount=100",
         nullptr,
         "个,包",
         "包",
         "UnitRate=10;UnitQuantity=30;MixUnit=30包;UnitPrice=0.5;Price=5;Discount=125",
         {}},
        {"a small unit of no size is refused",
         "frmCKJHOrder",
         "GoodsNo=0001000003;BaseUnit=个;SmallUnit=盒;SmallUnitQty=0;Unit=个;UnitRate=1;Quantity=3;Price=4;"
         "UnitPrice=4",
         nullptr,
         "个,盒",
         "盒",
         "Unit=个;UnitRate=1;UnitQuantity=3;MixUnit=3个;UnitPrice=4;Price=4",
         {"【小单位数量】不能为0。"}},
        {"another letter case matches no unit",
         "frmBuyOrder",
         "GoodsNo=0001000004;BaseUnit=Pcs;BigUnit=Box;BigUnitQty=12;Unit=Pcs;UnitRate=1;Quantity=24;"
         "UnitQuantity=24;Price=10;UnitPrice=10",
         "box",
         "Pcs,Box",
         "",
         "Unit=box;UnitRate=1;UnitQuantity=24;UnitPrice=10;Price=10",
         {}},
        {"a cleared unit with nothing chosen stays empty",
         "frmBuyOrder",
         kShirtLine,
         nullptr,
         "件,箱",
         "",
         "Unit=;UnitRate=1;UnitQuantity=24;MixUnit=24件;Price=10",
         {}},
        {"a line without known goods offers nothing",
         "frmBuyOrder",
         "GoodsNo=9999;BaseUnit=件;Unit=件;Quantity=2;UnitQuantity=2",
         nullptr,
         nullptr,
         "件",
         "Unit=;UnitQuantity=2",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        DataSet line;
        line.createFields(lineFields());
        line.append();
        setPlain(line, QString::fromUtf8(c.line));
        // The form name decides which reference price applies: the same box costs 120 on
        // frmBuyOrder and 150 on frmSaleOrder.
        LineArithmetic rules(line, QString::fromLatin1(c.form), &conn());
        QStringList offered;
        bool asked = false;
        // Stands in for the unit dialog, which would otherwise open and wait for an operator. It
        // must be set before the unit changes.
        rules.chooseUnit = [&](const QStringList& units) {
            asked = true;
            offered = units;
            return QString::fromUtf8(c.chosen);
        };
        // Attached only after the line is seeded, so the change of Unit below is the one edit the
        // rules respond to.
        rules.OpenLineHandlers();
        line.setValue(QStringLiteral("Unit"), c.typed ? QVariant(QString::fromUtf8(c.typed)) : QVariant());
        // Checked apart from the list, because an empty offer and no question at all would both
        // leave offered empty.
        EXPECT_EQ(asked, c.offered != nullptr);
        if (c.offered) {
            EXPECT_EQ(offered.join(','), QString::fromUtf8(c.offered));
        }
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(line, expected), expected);
        EXPECT_EQ(messages, c.messages);
        // The handler must still be attached after each outcome, the refusal included, or the next
        // change of unit on the line would go unconverted.
        EXPECT_TRUE(rules.handlers().isAttached(QStringLiteral("Unit")));
    }
}

// The flag passed to UnitButtonClick tells whether the grid is read-only: with true nothing is
// asked and the unit stays. Counting the calls also shows that writing the chosen unit into the
// line does not ask a second time.
TEST_P(UnitsTest, TheUnitButtonAsksOnlyOnAnEditableGrid) {
    DataSet line;
    line.createFields(lineFields());
    line.append();
    setPlain(line, QString::fromUtf8(kShirtLine));
    line.post();
    LineArithmetic rules(line, QStringLiteral("frmBuyOrder"), &conn());
    int asked = 0;
    rules.chooseUnit = [&](const QStringList&) {
        ++asked;
        return QStringLiteral("箱");
    };
    rules.OpenLineHandlers();
    rules.UnitButtonClick(true);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(line.text("Unit"), QStringLiteral("件"));
    rules.UnitButtonClick(false);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(line.text("MixUnit"), QStringLiteral("2箱"));
    // Thirty pieces afterwards are two and a half boxes.
    line.setValue("Quantity", Decimal(30).toVariant());
    // 30 / 12 is 2.5 and 30 pieces at 10 come to 300. Multiplying by the rounded rate 0.083333
    // would give 2.49999, so the expected text also checks that the rounding does not show.
    EXPECT_EQ(readBack(line, "UnitQuantity=2.5;MixUnit=2.5箱;BuyAmount=300"),
              "UnitQuantity=2.5;MixUnit=2.5箱;BuyAmount=300");
}

namespace {

// Moves the grid to a row and presses a key on it, as an operator would.
void keyOnRow(TfrmSelectUnit* d, int row, Qt::Key key) {
    QTableView* v = d->dbgSelectUnit->view();
    v->setFocus();
    d->dbgSelectUnit->setCurrentCell(row, 0);
    QTest::keyClick(v, key);
}

// visualRect answers in viewport coordinates, so the clicks go to the viewport and not to the
// view. The dialog must already be shown and laid out, or the cell has no usable rectangle.
void doubleClickRow(TfrmSelectUnit* d, int row) {
    QTableView* v = d->dbgSelectUnit->view();
    const QRect cell = v->visualRect(v->model()->index(row, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

TEST(SelectUnitTest, ADoubleClickOrEnterChoosesEscChoosesNothing) {
    const struct {
        const char* label;
        // Counted from 0 in the order of the AddUnit calls: 0 is the piece, 1 the box.
        int row;
        int how; // 0 double click, 1 Enter, 2 Esc
        bool chosen;
        const char* value;
    } cases[] = {
        {"double click on the box", 1, 0, true, "箱"},
        {"Enter on the piece", 0, 1, true, "件"},
        {"Esc", 1, 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TfrmSelectUnit d;
        d.AddUnit(QStringLiteral("件"));
        d.AddUnit(QStringLiteral("箱"));
        d.show();
        // Lets the window be shown and laid out before a row is located or a key is sent.
        QCoreApplication::processEvents();
        ASSERT_EQ(d.dtsSelectUnit->rowCount(), 2);
        if (c.how == 0)
            doubleClickRow(&d, c.row);
        else
            keyOnRow(&d, c.row, c.how == 1 ? Qt::Key_Return : Qt::Key_Escape);
        // The dialog is opened with show(), so there is no return code to look at: closing itself,
        // blnSelect and strSelectValue are the whole outcome. Esc is pressed with the box row
        // current, yet the value must stay empty.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.blnSelect, c.chosen);
        EXPECT_EQ(d.strSelectValue, QString::fromUtf8(c.value));
    }
}

TEST(SelectUnitTest, InBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Set before the dialog is constructed, so that its captions are made in this language: 0
        // is Chinese, 1 English.
        intLanguage = language;
        TfrmSelectUnit d;
        for (const char* u : {"件", "盒", "箱"})
            d.AddUnit(QString::fromUtf8(u));
        d.show();
        QCoreApplication::processEvents();
        // The caption "单位选择" has its English in the windows' own table.
        EXPECT_EQ(d.windowTitle(), language ? QStringLiteral("Select Unit") : QStringLiteral("单位选择"));
        EXPECT_EQ(d.dbgSelectUnit->model()->headerData(0, Qt::Horizontal).toString(),
                  language ? QStringLiteral("Unit Name") : QStringLiteral("单位名称"));
        SaveShot(&d, QStringLiteral("frmSelectUnit-%1").arg(language ? "en" : "zh"));
        d.close();
    }
    // This test has no fixture to reset the globals, so it puts the language back itself for the
    // tests that follow.
    intLanguage = 0;
}

TEST_P(UnitsTest, ALineAsksTheRealUnitDialog) {
    DataSet line;
    line.createFields(lineFields());
    line.append();
    setPlain(line, QString::fromUtf8(kShirtLine));
    LineArithmetic rules(line, QStringLiteral("frmBuyOrder"), &conn()); // the dialog by default
    rules.OpenLineHandlers();
    QStringList offered;
    // Queued before the unit is cleared, because setValue does not return until the modal dialog
    // closes. The timer fires inside the dialog's own event loop and answers it from there.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmSelectUnit*>(QApplication::activeModalWidget());
        // If no active modal widget is reported, the dialog is looked for among the visible
        // top-level windows.
        if (!d)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<TfrmSelectUnit*>(w); s && s->isVisible()) d = s;
        ASSERT_TRUE(d);
        // The rows are read before the key is pressed, since Enter closes the dialog.
        for (int r = 0; r < d->dtsSelectUnit->rowCount(); ++r)
            offered << d->dtsSelectUnit->textAt(r, 0);
        keyOnRow(d, 1, Qt::Key_Enter);
    });
    line.setValue(QStringLiteral("Unit"), QVariant());
    EXPECT_EQ(offered, QStringList({"件", "箱"}));
    EXPECT_EQ(readBack(line, "Unit=箱;UnitQuantity=2;UnitPrice=120"), "Unit=箱;UnitQuantity=2;UnitPrice=120");
}

// Follows a line from goods to table: LineEntry fills it, the unit choice makes it a box, two
// boxes are entered, and the row is read back from the database. It shows that the rounding of the
// stored rate does not reach the quantity or the amount.
TEST_P(UnitsTest, AReceiptLineInBoxesIsSavedInPiecesExactly) {
    // A new receipt's lines over the account's own line table, with the goods'
    // units beside them as the document's line statement brings them.
    DataSet lines, master, goods;
    // No row has this number yet, so the query brings the columns and their types but no lines.
    lines.open(
        conn(),
        "SELECT a.*, g.GoodsCode, g.GoodsName, g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, "
        "g.BigUnitQty FROM CKJHCheckDetail a LEFT JOIN JBGoods g ON a.GoodsNo=g.GoodsNo WHERE a.OrderNo=?",
        {"JH-NEW"});
    FieldDef supplier;
    supplier.name = "SupplierNo";
    master.createFields({supplier});
    master.append();
    LineEntry entry(lines, master, nullptr, QStringLiteral("frmCKJHOrder"), PriceContext{&conn()});
    entry.chooseUnit = [](const QStringList&) { return QStringLiteral("箱"); };
    entry.OpenLineHandlers();
    lines.append();
    // The key fields are not part of the arithmetic, so they are set with the hooks off. They must
    // be filled before applyToTable, which identifies the row by them.
    lines.suspendHooks();
    lines.setValue("OrderNo", "JH-NEW");
    lines.setValue("SerialNo", 1);
    lines.resumeHooks();
    goods.open(conn(), "SELECT * FROM JBGoods WHERE GoodsNo=?", {"0001000001"});
    ASSERT_EQ(entry.FillLineFromGoods(goods, QString()), 1);
    lines.setValue("Unit", QVariant()); // the unit choice: a box
    // Entering the unit quantity works the other way round: 2 boxes of 12 are 24 pieces, 120 / 12
    // is 10 a piece, and 24 times 10 is 240.
    lines.setValue("UnitQuantity", Decimal(2).toVariant());
    lines.post();
    {
        // The block ends the transaction before the row is read back.
        TransactionGuard guard(conn());
        lines.applyToTable(conn(), "CKJHCheckDetail", {"OrderNo", "SerialNo"});
        guard.commit();
    }
    DataSet saved;
    saved.open(conn(),
               "SELECT Unit, UnitRate, UnitQuantity, Quantity, UnitPrice, Price, BuyAmount, MixUnit "
               "FROM CKJHCheckDetail WHERE OrderNo=?",
               {"JH-NEW"});
    ASSERT_EQ(saved.rowCount(), 1);
    // The table keeps the rate to four decimals. Working back from it, 2 / 0.0833 would give about
    // 24.01 pieces, so a Quantity of exactly 24 has to come from the box size and not from the
    // saved rate.
    const QString expected =
        "Unit=箱;UnitRate=0.0833;UnitQuantity=2;Quantity=24;UnitPrice=120;Price=10;BuyAmount=240;MixUnit=2箱";
    EXPECT_EQ(readBack(saved, expected), expected);
    EXPECT_TRUE(messages.isEmpty());
}
