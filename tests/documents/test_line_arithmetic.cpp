// The arithmetic of a document line: one table of cases types into an
// in-memory line (the lines of a new document are in memory until saved) and
// reads every column back, exactly; then the handler discipline (one edit,
// one recomputation; every handler back after a rule, also after a failed
// one); then the two checks that ask the goods table, on both engines.

#include "tests/support/TestDb.h"

#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/LineArithmetic.h"
#include "core/Globals.h"
#include "core/Messages.h"

#include <QStringList>

namespace {

// Each of these becomes a Decimal column, except that makeLine drops BuyAmount or SaleAmount.
// setPlain and readBack look the type up in the line itself, so a column added here needs no
// change in them.
const char* const kDecimalColumns[] = {"SmallUnitQty", "BigUnitQty",  "UnitRate",  "UnitQuantity", "Quantity",
                                       "OrigPrice",    "Price",       "UnitPrice", "Discount",     "TaxRate",
                                       "BuyAmount",    "SaleAmount",  "TaxAmount", "Amount",       "CKPrice",
                                       "CKAmount",     "NowCollated", "Adjust",    "RealQuantity"};
const char* const kTextColumns[] = {"GoodsNo", "BaseUnit", "SmallUnit", "BigUnit", "Unit", "MixUnit"};

// A line with the columns of a purchase line, or of a sales line (SaleAmount
// in place of BuyAmount); MixUnit holds `mixUnitSize` characters (0: any; -1:
// a settlement line instead).
void makeLine(DataSet& line, bool sales, int mixUnitSize = 0) {
    QVector<FieldDef> fields;
    // A negative size returns early with four decimal columns and no text columns, so a settlement
    // line has no Quantity, Price or Unit for a case to name.
    if (mixUnitSize < 0) { // a settlement line of a money document
        for (const char* c : {"NowCollated", "Adjust", "Amount", "TaxRate"}) {
            FieldDef f;
            f.name = QString::fromLatin1(c);
            f.type = FieldType::Decimal;
            fields << f;
        }
        line.createFields(fields);
        // The new row is left current and is not posted, so the later setValue calls write
        // straight into it.
        line.append();
        return;
    }
    for (const char* c : kTextColumns) {
        FieldDef f;
        f.name = QString::fromLatin1(c);
        // Only MixUnit gets a size from the caller. A small one, such as 4, lets a test provoke a
        // text that does not fit.
        if (f.name == QLatin1String("MixUnit")) f.size = mixUnitSize;
        fields << f;
    }
    for (const char* c : kDecimalColumns) {
        const QString name = QString::fromLatin1(c);
        // Exactly one of the two amount columns is skipped, so a case that names SaleAmount must
        // set its sales flag.
        if (name == QLatin1String(sales ? "BuyAmount" : "SaleAmount")) continue;
        FieldDef f;
        f.name = name;
        f.type = FieldType::Decimal;
        fields << f;
    }
    line.createFields(fields);
    line.append();
}

// "Quantity=10;Unit=箱" -> the values, set without running any rule.
void setPlain(DataSet& line, const QString& values) {
    // Hooks are suspended because a line may already have its handlers attached, as in the English
    // refusal test below. Without this, setting one starting value could recompute the others.
    line.suspendHooks();
    // Empty parts are skipped so that a list may end in a semicolon, as kDozen does, or be empty,
    // as in the settlement case.
    for (const QString& pair : values.split(';', Qt::SkipEmptyParts)) {
        // The name ends at the first equals sign, and everything after it belongs to the value.
        const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
        const FieldType t = line.field(line.fieldIndex(name)).type;
        line.setValue(name,
                      t == FieldType::Decimal ? Decimal::fromString(value).toVariant() : QVariant(value));
    }
    line.resumeHooks();
}

// The columns named, as "Name=text" (decimals in their shortest exact text).
QString readBack(const DataSet& line, const QString& names) {
    // Only the part before the equals sign is used, so a caller can pass its expected string as
    // the list of names and compare the result with that same string.
    QStringList out;
    for (const QString& pair : names.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0);
        const FieldType t = line.field(line.fieldIndex(name)).type;
        // A null decimal goes through text() rather than asDecimal(), which keeps an unset column
        // from being treated as a number.
        out << name + '=' +
                   (t == FieldType::Decimal && !line.isNull(name) ? line.asDecimal(name).toString()
                                                                  : line.text(name));
    }
    return out.join(';');
}

// Collects the message texts shown during its lifetime. The installed handler keeps a pointer to
// this object, so it must stay where it was built and outlive the edits it listens to.
struct Messages {
    QStringList texts;
    Messages() {
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            texts << message;
            return 7;
        });
    }
    // Takes the handler away before texts is destroyed. It clears whichever handler is installed,
    // so two of these should not overlap.
    ~Messages() { SetMessageHandler(nullptr); }
};

// The rate is 1/12 rounded to six places. A piece price of 2 divided by it gives about 24.0001, so
// the cases that expect exactly 24 show that BigUnitQty is used and not the rounded rate.
const char* const kDozen = "BaseUnit=个;BigUnit=打;BigUnitQty=12;Unit=打;UnitRate=0.083333;";

// One row of the table: start is set without rules, typed is entered with the rules attached, and
// then expected and messages are compared. A column that expected does not name is not checked.
struct ArithmeticCase {
    const char* label;
    const char* form;
    bool sales;
    // Since no rule runs on these values, they may describe a state that typing would refuse, such
    // as a small unit with quantity 0.
    const char* start; // values before typing
    // Entered in order, each edit seeing the results of the one before. With OrigPrice 20, Price
    // 15 gives discount 75; Discount 50 then gives price 10, and Quantity 2 makes the amount 20.
    // Values are converted to Decimal, so only decimal columns can be typed.
    QVector<QPair<const char*, const char*>> typed;
    // Names columns that must stay as well as those that must change. For example, Amount 117 at
    // 17 percent tax gives 117 / 1.17 = 100 before tax, and 100 / 10 pieces gives price 10.
    const char* expected; // every column named here, after the typing
    QStringList messages;
};

// clang-format off
const ArithmeticCase kCases[] = {
    {"quantity makes the amounts", "frmCKJHOrder", false, "Price=5;TaxRate=17;Discount=100;OrigPrice=5",
     {{"Quantity", "10"}}, "BuyAmount=50;TaxAmount=8.5;Amount=58.5;Price=5", {}},
    {"an amount with tax back to the price", "frmCKJHOrder", false,
     "Quantity=10;Price=5;OrigPrice=5;Discount=100;TaxRate=17;BuyAmount=50;TaxAmount=8.5;Amount=58.5",
     {{"Amount", "117"}}, "BuyAmount=100;Price=10;TaxAmount=17;Discount=100;Amount=117", {}},
    {"a price gives the discount, a discount the price", "frmCKJHOrder", false,
     "Quantity=2;OrigPrice=20;Price=20;Discount=100", {{"Price", "15"}, {"Discount", "50"}},
     "Price=10;Discount=50;BuyAmount=20;Amount=20", {}},
    {"a price alone gives its discount", "frmCKJHOrder", false, "OrigPrice=20;Price=20;Discount=100",
     {{"Price", "15"}}, "Discount=75", {}},
    {"discount 0 means none, the price stays", "frmCKJHOrder", false, "Quantity=1;OrigPrice=20;Price=15;Discount=75",
     {{"Discount", "0"}}, "Discount=100;Price=15", {}},
    {"a dozen's price is twelve pieces' price", "frmCKJHOrder", false, kDozen, {{"UnitPrice", "24"}},
     "Price=2;UnitPrice=24", {}},
    {"two dozen are exactly 24", "frmCKJHOrder", false, "BaseUnit=个;BigUnit=打;BigUnitQty=12;Unit=打;UnitRate=0.083333;Price=2",
     {{"UnitQuantity", "2"}}, "Quantity=24;MixUnit=2打;BuyAmount=48", {}},
    {"a piece price shows per dozen exactly", "frmCKJHOrder", false, kDozen, {{"Price", "2"}},
     "UnitPrice=24", {}},
    {"a quantity shows in boxes", "frmCKJHOrder", false, "BaseUnit=件;BigUnit=箱;BigUnitQty=12;Unit=箱;CKPrice=3",
     {{"Quantity", "30"}}, "UnitQuantity=2.5;MixUnit=2.5箱;UnitRate=0.083333;CKAmount=90", {}},
    {"a tax amount gives the rate", "frmCKJHOrder", false, "BuyAmount=100;TaxRate=0;Amount=100",
     {{"TaxAmount", "10"}}, "TaxRate=10;Amount=110", {}},
    {"a tax amount on no amount stays alone", "frmCKJHOrder", false, "BuyAmount=0;TaxRate=0;Amount=0",
     {{"TaxAmount", "10"}}, "TaxRate=0;Amount=0;TaxAmount=10", {}},
    {"an amount before tax on quantity 0 changes nothing else", "frmCKJHOrder", false,
     "Quantity=0;Price=3;TaxRate=17;Amount=0", {{"BuyAmount", "100"}}, "Price=3;Amount=0;BuyAmount=100", {}},
    {"a sales line follows its tax and its amount", "frmCKXSOrder", true, "Quantity=4;Price=10;SaleAmount=40;Amount=40",
     {{"TaxRate", "10"}, {"SaleAmount", "80"}}, "Price=20;TaxAmount=8;Amount=88", {}},
    {"settled plus adjusted", "frmJHPay", false, "", {{"NowCollated", "100"}, {"Adjust", "-2"}}, "Amount=98", {}},
    {"an amount on quantity 0 is refused", "frmCKJHOrder", false, "Quantity=0;Price=3;TaxRate=17;BuyAmount=0",
     {{"Amount", "50"}}, "Amount=0;Price=3;BuyAmount=0", {"【数量】不能为0。"}},
    {"a tax rate of -100 is refused", "frmCKJHOrder", false, "Quantity=2;Price=3;TaxRate=-100;BuyAmount=6",
     {{"Amount", "50"}}, "Price=3;BuyAmount=6", {"税率不能为负数"}},
    {"a small unit of no quantity is refused", "frmCKJHOrder", false,
     "BaseUnit=个;SmallUnit=盒;SmallUnitQty=0;Unit=盒;UnitRate=0;Quantity=7", {{"UnitQuantity", "3"}},
     "Quantity=7", {"【小单位数量】不能为0。"}},
    {"stock-taking counts in the unit", "frmCKCheck", false, "BaseUnit=个;Unit=个;Quantity=1",
     {{"UnitQuantity", "5"}}, "RealQuantity=5;Quantity=1;MixUnit=5个", {}},
    {"an original price alone changes nothing else", "frmCKJHOrder", false, "Price=5;Discount=100",
     {{"OrigPrice", "10"}}, "Price=5;Discount=100", {}},
};
// clang-format on

// Counts the recomputations of the main rule.
class CountingArithmetic : public LineArithmetic {
  public:
    using LineArithmetic::LineArithmetic;
    int runs = 0;
    // Counts before calling the base rule, so a run that throws is counted too. If the rule's own
    // assignments set it off again, the count would go above one.
    void LineFieldChange(const QString& field) override {
        ++runs;
        LineArithmetic::LineFieldChange(field);
    }
};

// Builds the expected handler list from the two hook tables, leaving out columns this line lacks,
// such as SaleAmount on a purchase line. Names are lowered and sorted so that the list compares
// directly with attachedColumns().
QStringList allHookColumns(const DataSet& line) {
    QStringList columns;
    for (const LineHook& h : kArithmeticHooks)
        if (line.hasField(QString::fromLatin1(h.column))) columns << QString::fromLatin1(h.column).toLower();
    for (const LineHook& h : kLineOpenHooks)
        if (line.hasField(QString::fromLatin1(h.column))) columns << QString::fromLatin1(h.column).toLower();
    columns.sort();
    return columns;
}

} // namespace

// Each case gets its own line, rules and message collector, so nothing carries over and the order
// of the table does not matter.
TEST(LineArithmeticTest, EveryTypedColumnKeepsTheLineConsistent) {
    for (const ArithmeticCase& c : kCases) {
        SCOPED_TRACE(c.label);
        Messages messages;
        DataSet line;
        makeLine(line, c.sales, DocumentForms::IsForm(c.form, DocumentForms::JHPay) ? -1 : 0);
        // The starting values go in before the rules are built and opened, so the first
        // recomputation comes from the first typed column.
        setPlain(line, QString::fromUtf8(c.start));
        // The null connection means these cases run on the line alone, without a goods table. The
        // checks that need goods are tested further down with a real connection.
        LineArithmetic rules(line, QString::fromLatin1(c.form), nullptr);
        rules.OpenLineHandlers();
        for (const auto& [column, value] : c.typed)
            line.setValue(QString::fromLatin1(column),
                          Decimal::fromString(QString::fromLatin1(value)).toVariant());
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(line, expected), expected);
        // Compared for every case, so an empty list asserts that the edit was accepted without a
        // word.
        EXPECT_EQ(messages.texts, c.messages);
    }
}

// Uses one line throughout and compares the attached handlers with the same full list after a
// normal edit and after one that throws.
TEST(LineArithmeticTest, OneEditOneRecomputationAndEveryHandlerBackAfterwards) {
    Messages messages;
    DataSet line;
    makeLine(line, false, 4);
    setPlain(line, "BaseUnit=件;BigUnit=箱;BigUnitQty=12;Unit=箱;Price=5;TaxRate=17");
    CountingArithmetic rules(line, QStringLiteral("frmCKJHOrder"), nullptr);
    rules.OpenLineHandlers();
    for (const LineHook& h : kArithmeticHooks)
        EXPECT_TRUE(h.column && *h.column); // every row of the tables names a column
    for (const LineHook& h : kLineOpenHooks)
        EXPECT_TRUE(h.column && *h.column);
    const QStringList all = allHookColumns(line);
    EXPECT_EQ(rules.handlers().attachedColumns(), all);

    // Quantity writes amounts, unit quantity and more, each with a handler: one run.
    line.setValue(QStringLiteral("Quantity"), Decimal(24).toVariant());
    // A higher count would mean that the columns written by the rule had triggered it again, so
    // their handlers were not detached while it ran.
    EXPECT_EQ(rules.runs, 1);
    EXPECT_EQ(rules.handlers().attachedColumns(), all);
    // 24 pieces at 12 to the box are 2 boxes, and the two-character text fits the MixUnit size of
    // 4.
    EXPECT_EQ(line.text(QStringLiteral("MixUnit")), QStringLiteral("2箱"));

    // A rule that fails half-way (the unit text no longer fits MixUnit)
    // still leaves every handler attached.
    rules.runs = 0;
    // 1200000 / 12 = 100000 boxes, whose text with the unit is seven characters against a limit of
    // 4. The exception must pass through setValue to the caller.
    EXPECT_THROW(line.setValue(QStringLiteral("Quantity"), Decimal::fromString("1200000").toVariant()),
                 std::length_error);
    EXPECT_EQ(rules.runs, 1);
    // A handler lost here would turn later edits of its column into plain assignments, with no
    // sign that the amounts had stopped following.
    EXPECT_EQ(rules.handlers().attachedColumns(), all);

    // Detached, a column is a plain assignment; attached again, its rule runs.
    rules.runs = 0;
    rules.handlers().detach(QStringLiteral("Price"));
    line.setValue(QStringLiteral("Price"), Decimal(6).toVariant());
    EXPECT_EQ(rules.runs, 0);
    // Attaches Price again after the manual detach. The next edit must count exactly one run, so
    // the rule is neither missing nor attached twice.
    rules.HookLineFields();
    line.setValue(QStringLiteral("Price"), Decimal(7).toVariant());
    EXPECT_EQ(rules.runs, 1);
    // The failed edit above reports itself by its exception alone and shows no message.
    EXPECT_TRUE(messages.texts.isEmpty());
}

namespace {

class LineGoodsCheckTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before conn() is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // A non-discount goods item, and one with a highest purchase price of 8.
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, DiscountFlag, MaxBPrice) "
                    "VALUES('0001000001', 'G1', 'Fixed', 1, 0), ('0001000002', 'G2', 'Capped', 0, 8)");
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(LineGoodsCheckTest);

} // namespace

// Every case starts from price 20 and discount 100, then makes one edit. Discount 90 gives price
// 18, and price 9 gives discount 45. For the non-discount goods the typed 90 must be back at 100
// with the price still 20.
TEST_P(LineGoodsCheckTest, NonDiscountGoodsAndTheHighestPurchasePrice) {
    const struct {
        const char* label;
        const char* form;
        const char* goodsNo;
        const char* column;
        const char* value;
        const char* expected;
        QStringList messages;
    } cases[] = {
        {"non-discount goods keep 100",
         "frmSaleOrder",
         "0001000001",
         "Discount",
         "90",
         "Discount=100;Price=20",
         {"该商品为非折扣商品，不能打折扣！"}},
        {"other goods take the discount",
         "frmSaleOrder",
         "0001000002",
         "Discount",
         "90",
         "Discount=90;Price=18",
         {}},
        {"above the highest price on a purchase order: said, the price stays",
         "frmBuyOrder",
         "0001000002",
         "Price",
         "9",
         "Price=9;Discount=45",
         {"价格大于最高进价,最高进价为：8"}},
        {"at the highest price: nothing said", "frmBuyOrder", "0001000002", "Price", "8", "Price=8", {}},
        {"only a purchase order checks it", "frmCKJHOrder", "0001000002", "Price", "9", "Price=9", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Messages messages;
        DataSet line;
        makeLine(line, false);
        // GoodsNo is set along with the prices because it links the line to its row in JBGoods,
        // where the discount flag and highest price are kept.
        setPlain(line, QStringLiteral("Quantity=1;OrigPrice=20;Price=20;Discount=100;GoodsNo=") +
                           QString::fromLatin1(c.goodsNo));
        // Passes the live connection, which the goods checks need. The form name decides whether
        // the highest price applies: frmBuyOrder reports 9 against 8, while frmCKJHOrder accepts
        // it silently.
        LineArithmetic rules(line, QString::fromLatin1(c.form), &conn());
        rules.OpenLineHandlers();
        line.setValue(QString::fromLatin1(c.column),
                      Decimal::fromString(QString::fromLatin1(c.value)).toVariant());
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(line, expected), expected);
        EXPECT_EQ(messages.texts, c.messages);
    }
}

TEST(LineArithmeticTest, RefusalsSpeakEnglishInEnglish) {
    // The language is a global, and this test has no fixture to restore it, so it is set back by
    // hand before the comparison at the end.
    intLanguage = 1;
    Messages messages;
    DataSet line;
    makeLine(line, false);
    setPlain(line,
             "BaseUnit=个;SmallUnit=盒;SmallUnitQty=0;Unit=盒;UnitRate=0;Quantity=0;Price=3;BuyAmount=0");
    LineArithmetic rules(line, QStringLiteral("frmCKJHOrder"), nullptr);
    rules.OpenLineHandlers();
    // The line is in its small unit, whose quantity is 0, so the edit is refused and Quantity
    // stays 0 for the second refusal.
    line.setValue(QStringLiteral("UnitQuantity"), Decimal(2).toVariant());
    // Moves the line to its base unit without running a rule, so that the unit no longer stands in
    // the way and only the zero quantity can refuse the amount.
    setPlain(line, "Unit=个;UnitRate=1");
    line.setValue(QStringLiteral("Amount"), Decimal(9).toVariant());
    intLanguage = 0;
    EXPECT_EQ(messages.texts, QStringList({"【Small Unit Qty】cannot be 0.", "【Qty】cannot be 0."}));
}
