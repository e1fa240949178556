// The document window and the bill window driven offscreen on a test-only
// kind over the purchase receipt's tables, on both engines and in both
// languages: a new bill filled through its header lookups and the line entry,
// saved, approved, reversed, walked through by the navigation, copied and
// printed, with the datasets and the account checked after every step; the
// navigation's queries by themselves; the settle-type boxes of an order.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/documents/RootOrderNavigation.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A receipt as plain data: supplier, store and goods lines; it approves,
// un-approves and reverses with no postings of its own (the engine's claim
// and red copy are what the window shows).
class WindowTestKind : public DocumentKind {
  public:
    WindowTestKind() {
        // The same number keys the XTReport rows that SetUp() inserts, so the print menu of this
        // kind's window offers those templates.
        moduleNo = DocumentForms::CKJHOrder; // buying prices
        moduleCName = QStringLiteral("测试入库单");
        // These names are dictionary keys, not SQL. SetUp() describes the grid columns in
        // XTSqlField under SQLTestReceiptDetail, and the test of a bad statement puts rows in
        // XTSqlData under the master and detail names. Renaming one here means renaming it there
        // too.
        masterDataSQL = QStringLiteral("SQLTestReceipt");
        detailDataSQL = QStringLiteral("SQLTestReceiptDetail");
        csDataSQL = QStringLiteral("SQLTestReceiptDetailCS");
        masterTable = QStringLiteral("CKJHCheck");
        detailTable = QStringLiteral("CKJHCheckDetail");
        csTable = QStringLiteral("CKJHCheckDetailCS");
        billName = QStringLiteral("CKJHCheck");
        footerFields = {"GoodsCode", "Quantity", "Amount"};
        // The sum of the lines' Amount is stored in the master's Amount on saving. With 2 pieces
        // at 12.5 and 3 at 30 the master gets 25 + 90 = 115, which the big test reads back.
        saveTotals = {{"Amount", "Amount"}};
        // Fields whose sign is turned in the red copy. A bill of 115 with quantities 2 and 3 gives
        // a red master of -115 and red lines that add up to a quantity of -5.
        redMasterNegated = {"Amount"};
        redLineNegated = {"Quantity", "Amount", "BuyAmount"};
    }
    // The names come from joined tables, while the bill itself stores SupplierNo and StoreNo. The
    // left joins keep a bill in the result even when its supplier or store matches no row; an
    // inner join would drop it.
    QString masterSelect() const override {
        return QStringLiteral("SELECT a.*, s.SupplierName, t.StoreCode, t.StoreName FROM CKJHCheck a "
                              "LEFT JOIN JBSupplier s ON s.SupplierNo=a.SupplierNo "
                              "LEFT JOIN JBStore t ON t.StoreNo=a.StoreNo");
    }
    // GoodsCode, GoodsName and BaseUnit are not columns of the lines table but come from JBGoods
    // through GoodsNo. The grid columns and the template sorted by amount refer to them by these
    // names.
    QString detailSelect() const override {
        return QStringLiteral("SELECT a.*, g.GoodsCode, g.GoodsName, g.BaseUnit FROM CKJHCheckDetail a "
                              "LEFT JOIN JBGoods g ON g.GoodsNo=a.GoodsNo");
    }
    QString colourSizeSelect() const override {
        return QStringLiteral("SELECT a.*, c.ColorName, z.SizeName FROM CKJHCheckDetailCS a "
                              "LEFT JOIN JBColor c ON c.ColorNo=a.ColorNo LEFT JOIN JBSize z ON z.SizeNo=a.SizeNo");
    }
    // The kind refuses no operation, so one test can approve, reverse and copy the same bill.
    bool supports(Operation) const override { return true; }
    // The checks run in order and the first that fails supplies the message; an empty string means
    // the bill may be saved. This is why tests that save set SupplierNo, StoreNo and at least one
    // goods line beforehand.
    QString validate(const DataSet& master, const DataSet& lines) const override {
        if (master.text("SupplierNo").isEmpty()) return QStringLiteral("【供应商】不能为空。");
        if (master.text("StoreNo").isEmpty()) return QStringLiteral("【仓库】不能为空。");
        if (lines.isEmpty()) return QStringLiteral("【单据明细】不能为空。");
        return QString();
    }
};

// The kind's window: the supplier and store edits with their Tags.
class TestReceiptWindow : public TfrmRootOrderBill {
  public:
    // The base constructor has already run here, so pnlMain and dtsMain exist when the edits are
    // created on them and bound. The three edits share row 2 of the header, in columns 0 to 2.
    explicit TestReceiptWindow(const DocumentKind& kind) : TfrmRootOrderBill(kind) {
        suidbSupplierName = new TsuiDBEdit(pnlMain);
        suidbSupplierName->setObjectName(QStringLiteral("suidbSupplierName"));
        suidbSupplierName->setDataField(dtsMain, QStringLiteral("SupplierName"));
        // The Tag selects the lookup that Enter runs in this edit: with 1 a typed supplier code
        // fills SupplierNo, with 3 below a store code fills StoreNo. The memo edit has no Tag and
        // is plain text.
        suidbSupplierName->setProperty("Tag", 1);
        addHeaderField(QStringLiteral("lblSupplier"), QStringLiteral("供应商"), suidbSupplierName, 2, 0);
        suidbStoreName = new TsuiDBEdit(pnlMain);
        suidbStoreName->setObjectName(QStringLiteral("suidbStoreName"));
        suidbStoreName->setDataField(dtsMain, QStringLiteral("StoreName"));
        suidbStoreName->setProperty("Tag", 3);
        addHeaderField(QStringLiteral("lblStore"), QStringLiteral("仓库"), suidbStoreName, 2, 1);
        suidbMemo = new TsuiDBEdit(pnlMain);
        suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
        suidbMemo->setDataField(dtsMain, QStringLiteral("Memo"));
        addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备注"), suidbMemo, 2, 2);
    }
    TsuiDBEdit *suidbSupplierName, *suidbStoreName, *suidbMemo;
};

// Common ground of the window tests: one supplier, one store, two goods, the grid's columns and
// two print templates. Messages and unexpected dialogs are collected in lists instead of waiting
// for somebody to answer them.
class RootOrderWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here; otherwise the inserts below would run without a usable database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Each message text is recorded, whatever its type. A question gets the fixture's current
        // answer, 6 for Yes or 7 for No, and anything else gets 7. The lambda holds the fixture's
        // pointer, so TearDown() takes it out again.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        // The windows are given no connection of their own, so the main connection is opened on
        // the fixture's account. What a window saves can then be read back with scalar().
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // Set after ResetGlobals(), so the reset cannot undo it. Operator 001 has the rights these
        // tests use; the settle-type test switches to 999 to be refused. The name appears later as
        // the bill's operator and as CheckMan.
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('0001000001','S01',?)",
               {QStringLiteral("华联纺织")});
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('0001000001','01',?)",
               {QStringLiteral("总仓")});
        // The reference prices 12.5 here and 30 for the second goods become the line prices, and
        // the expected sums rest on them: 2 x 12.5 = 25, 3 x 30 = 90, together 115. CSOptions 0
        // marks goods without colours and sizes.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice) "
               "VALUES('0001000001','A100',?,?,0,12.5)",
               {QStringLiteral("衬衫"), QStringLiteral("件")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice) "
               "VALUES('0001000002','A200',?,?,0,30)",
               {QStringLiteral("长裤"), QStringLiteral("条")});
        // The lines' grid from the column dictionary.
        const struct {
            const char* field;
            const char* caption;
            // Goes into ReadFlag. The columns the window fills itself, such as the serial number,
            // the goods name and the unit, are 1; those an operator types into are 0.
            int readOnly;
        } columns[] = {{"SerialNo", "序号", 1},  {"GoodsCode", "商品编号", 0}, {"GoodsName", "商品名称", 1},
                       {"BaseUnit", "单位", 1},  {"Quantity", "数量", 0},      {"Price", "单价", 0},
                       {"Amount", "金额", 0},    {"Memo", "备注", 0}};
        int serial = 0;
        // The serial number is raised before use, so the columns are numbered from 1 in the order
        // of the array.
        for (const auto& col : columns)
            c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, ReadFlag, VisibleFlag, "
                   "ClientWidth) VALUES('SQLTestReceiptDetail', ?, ?, ?, ?, 1, 90)",
                   {++serial, QString::fromLatin1(col.field), QString::fromUtf8(col.caption), col.readOnly});
        // The content is no real template. That is enough, because the test replaces the printer
        // and only looks for the menu entry, whose object name is Pm followed by the report
        // number: PmT1.
        c.exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report) VALUES(?,?,?,?)",
               {kind.moduleNo, "T1", QStringLiteral("测试样式"), QByteArray("template")});
        // A template that prints the lines by descending amount.
        c.exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report) VALUES(?,?,?,?)",
               {kind.moduleNo, "T2", QStringLiteral("按金额排序"),
                QByteArray("TessalyReport 1\nReport Name=sorted\nVariable Name=StortStr Value=\"Amount DESC\"\n"
                           "Band Kind=MasterData Height=8 Dataset=dtsDetail\nField X=0 Y=0 W=30 H=8 "
                           "Text=\"dtsDetail.GoodsCode\"\nEnd\n")});
    }
    // The hooks are global and their lambdas point into the fixture or into a test's locals, so
    // they are removed before the fixture goes. Windows still registered are closed before the
    // globals are reset and the base class tears down.
    void TearDown() override {
        SetTemplatePrinter(nullptr);
        SetLookupSelectorRunner({});
        // An entry here means that a typed code or a chosen goods item opened a selector although
        // the data should have settled it directly. The list tells which selector and for which
        // text.
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
    // Counts the rows that carry goods. The row count is no help for this, as the window pads the
    // lines with blank rows: a bill with two goods lines has 30 rows but gives 2 here.
    static int goodsLines(const DataSet& lines) {
        int n = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (!lines.valueAt(r, "GoodsNo").toString().isEmpty()) ++n;
        return n;
    }
    // A selector or dialog that would wait for an operator fails the test instead.
    void quietDialogs(LineEntry& entry) {
        // The prefix tells the three hooks apart in the failure text, for example goods:A1 or
        // selector:S01. None of them chooses anything, so the step that asked goes on as if the
        // operator had picked nothing.
        entry.openGoodsSelector = [this](const QString& text, const Condition&) { dialogs << "goods:" + text; };
        entry.chooseUnit = [this](const QStringList& units) {
            dialogs << "unit:" + units.join(',');
            return QString();
        };
        // Unlike the two hooks above, which belong to the window's own line entry, this runner is
        // global and outlives the window; TearDown() clears it.
        SetLookupSelectorRunner([this](LookupKind, const QString& value, const Condition&) {
            dialogs << "selector:" + value;
            return LookupChoice{};
        });
    }
    // The edits look up their typed code on Enter, so tests type first and then call this. The
    // focus is set first so that the key arrives as it would from an operator.
    static void pressEnter(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }
    WindowTestKind kind;
    int answer = 6; // to a question: Yes
    // Grows over the whole test, so a test clears it just before the step whose messages it wants
    // to compare exactly.
    QStringList messages;
    QStringList dialogs;
};
TESSALY_BOTH_ENGINES(RootOrderWindowTest);

} // namespace

// A result has two parts for each button: changePrior and changeNext say whether the button is
// touched at all, prior and next say what it is set to. The test needs no database, since
// NavigationAfter() depends only on the step and on whether a document was found.
TEST(RootOrderNavigationTest, StepsLeaveTheOtherDirectionEnabled) {
    struct Case {
        NavigationStep step;
        bool found;
        // First with a document found gives prior off and next on, even if it is the only
        // document. Only a later Next that finds nothing switches next off and leaves prior alone.
        // First or Last on an empty table is shown by First not found, which changes neither
        // button.
        NavigationEnabling expected;
    } cases[] = {
        {NavigationStep::First, true, {true, false, true, true}},
        {NavigationStep::Last, true, {true, true, true, false}},
        {NavigationStep::First, false, {false, false, false, false}},
        {NavigationStep::Prior, true, {false, false, true, true}},
        {NavigationStep::Prior, false, {true, false, false, false}},
        {NavigationStep::Next, true, {true, true, false, false}},
        {NavigationStep::Next, false, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        const NavigationEnabling e = NavigationAfter(c.step, c.found);
        EXPECT_EQ(e.changePrior, c.expected.changePrior) << int(c.step) << c.found;
        EXPECT_EQ(e.prior, c.expected.prior) << int(c.step) << c.found;
        EXPECT_EQ(e.changeNext, c.expected.changeNext) << int(c.step) << c.found;
        EXPECT_EQ(e.next, c.expected.next) << int(c.step) << c.found;
    }
}

TEST_P(RootOrderWindowTest, NavigationWalksTheNumbersInTextOrder) {
    // Asked before anything is inserted: an empty table gives an empty number, not an error.
    EXPECT_EQ(NeighbourOrderNo(conn(), "CKJHCheck", "OrderNo", NavigationStep::First, ""), "");
    // Inserted out of order, so that insertion order cannot pass for number order. The apostrophe
    // sorts before the digits, which makes JH'03 the first number, and it would break a statement
    // that pasted the number into its text.
    for (const char* no : {"JH010", "JH001", "JH002", "JH'03"})
        conn().exec("INSERT INTO CKJHCheck(OrderNo) VALUES(?)", {QString::fromLatin1(no)});
    // An empty expected number means there is no neighbour, as for Next from JH010. An empty
    // current number stands for no document shown: Prior then gives the last number and Next the
    // first.
    struct Case {
        NavigationStep step;
        const char* current;
        const char* expected;
    } cases[] = {
        {NavigationStep::First, "", "JH'03"},    {NavigationStep::Last, "", "JH010"},
        {NavigationStep::Next, "JH'03", "JH001"}, {NavigationStep::Next, "JH001", "JH002"},
        {NavigationStep::Next, "JH002", "JH010"}, {NavigationStep::Next, "JH010", ""},
        {NavigationStep::Prior, "JH001", "JH'03"}, {NavigationStep::Prior, "JH'03", ""},
        {NavigationStep::Prior, "", "JH010"},     {NavigationStep::Next, "", "JH'03"},
    };
    // The field is given with the alias a. here and without it in the other calls, so both
    // spellings have to work.
    for (const Case& c : cases)
        EXPECT_EQ(NeighbourOrderNo(conn(), "CKJHCheck", "a.OrderNo", c.step, QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.expected))
            << int(c.step) << c.current;
    // A table name cannot be bound as a parameter, so a name that is not a plain identifier has to
    // be refused with DbError before it becomes part of a statement.
    EXPECT_THROW(NeighbourOrderNo(conn(), "CKJHCheck; DROP", "OrderNo", NavigationStep::First, ""), DbError);
}

// One long chain in which each step works on what the step before left behind, so a failure early
// on usually brings others after it. Both languages run in the same account: the second pass finds
// the bill, the red copy and the copy of the first pass already there.
TEST_P(RootOrderWindowTest, ABillIsEnteredSavedApprovedReversedWalkedCopiedAndPrinted) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        intLanguage = language;
        messages.clear();
        // Bills of an earlier pass remain in the table, so the save is checked against this count
        // and not against 1.
        const int before = scalar("SELECT COUNT(*) FROM CKJHCheck").toInt();
        auto w = std::make_unique<TestReceiptWindow>(kind);
        quietDialogs(w->lineEntry());
        w->show();
        QApplication::processEvents();
        ASSERT_TRUE(w->isOpened());
        EXPECT_EQ(w->objectName(), "frmCKJHOrder");
        for (const char* name : {"suitbAdd", "suitbEdit", "suitbDeleteLine", "suitbDeleteOrder", "suitbCancel",
                                 "suitbSave", "suitbPrc", "ToolButton1", "suitbQuery", "suitbPrint", "suitbExcel",
                                 "suitbQuit", "dbOrderNo", "dbOrderDate", "suidbOperator", "dbgDetail",
                                 "pnlBarcodeInput", "suiEdtBarcode", "suitbCheck"})
            EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))) << name;
        // An empty document in browse state.
        EXPECT_TRUE(w->bAdd->isEnabled());
        EXPECT_FALSE(w->bSave->isEnabled());
        EXPECT_TRUE(w->dtsMain->isEmpty());

        // New: a provisional number that the counter keeps, 30 line rows, the operator.
        const QVariant counter = scalar("SELECT OrderNo FROM JBBill WHERE BillName='CKJHCheck'");
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        EXPECT_TRUE(w->bSave->isEnabled());
        EXPECT_FALSE(w->bAdd->isEnabled());
        EXPECT_FALSE(w->dbgDetail->isReadOnly());
        // Blank rows for the operator to type into. They exist in the dataset only; the save below
        // stores just the two lines that have goods.
        EXPECT_EQ(w->dtsDetail->rowCount(), 30);
        EXPECT_FALSE(w->dbOrderNo->text().isEmpty());
        EXPECT_EQ(w->suidbOperator->text(), "Administrator");
        // Showing a number must not use one up. If the counter moved here, every new bill that is
        // cancelled would leave a gap.
        EXPECT_EQ(scalar("SELECT OrderNo FROM JBBill WHERE BillName='CKJHCheck'"), counter);

        // The header through the Tag lookups: a supplier code typed and Enter, a store code typed.
        w->suidbSupplierName->setFocus();
        // The edit shows SupplierName but takes a code. On Enter S01 is resolved to supplier
        // 0001000001, the number goes into SupplierNo and the text changes to the supplier's name.
        QTest::keyClicks(w->suidbSupplierName, "S01");
        pressEnter(w->suidbSupplierName);
        EXPECT_EQ(w->dtsMain->text("SupplierNo"), "0001000001");
        EXPECT_EQ(w->suidbSupplierName->text(), QStringLiteral("华联纺织"));
        w->suidbStoreName->setFocus();
        QTest::keyClicks(w->suidbStoreName, "01");
        pressEnter(w->suidbStoreName);
        EXPECT_EQ(w->dtsMain->text("StoreNo"), "0001000001");
        EXPECT_EQ(w->dtsMain->text("StoreName"), QStringLiteral("总仓"));

        // Two lines through the line entry: goods chosen, then quantities.
        w->dtsDetail->first();
        // Called directly with a goods number, the way a choice in the goods selector would
        // arrive. The second call fills the next row without the test moving the cursor, so the
        // goods land in rows 0 and 1 with serial numbers 1 and 2.
        w->lineEntry().WMGoodsChosen("0001000001");
        w->lineEntry().WMGoodsChosen("0001000002");
        EXPECT_EQ(goodsLines(*w->dtsDetail), 2);
        w->dtsDetail->setCurrentRow(0);
        EXPECT_EQ(w->dtsDetail->text("GoodsCode"), "A100");
        EXPECT_EQ(w->dtsDetail->asInt("SerialNo"), 1);
        EXPECT_EQ(w->dtsDetail->asDecimal("Price"), Decimal::fromString("12.5"));
        // Posting the row works out the Amount from quantity and price: 2 x 12.5 = 25. The second
        // line below gives 3 x 30 = 90, and the grid's footer adds both to 115.
        w->dtsDetail->setValue("Quantity", 2);
        w->dtsDetail->post();
        EXPECT_EQ(w->dtsDetail->asDecimal("Amount"), Decimal(25));
        w->dtsDetail->setCurrentRow(1);
        EXPECT_EQ(w->dtsDetail->text("GoodsName"), QStringLiteral("长裤"));
        EXPECT_EQ(w->dtsDetail->asInt("SerialNo"), 2);
        w->dtsDetail->setValue("Quantity", 3);
        w->dtsDetail->post();
        EXPECT_EQ(w->dbgDetail->footerValue(w->dbgDetail->columnOfField("Amount")), Decimal(115));
        SaveShot(w.get(), QStringLiteral("root_order_new_%1").arg(language));

        // Save: the final number, master and two lines stored, browse state again.
        QTest::mouseClick(w->suitbSave, Qt::LeftButton);
        // A save that went through returns the window to browse state, where the save button is
        // off. If it was refused, the collected messages say why, and the test stops because
        // everything after this needs the stored number.
        ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
        // Read only now, because the number shown while entering was provisional and the save may
        // assign another.
        const QString first = w->dtsMain->text("OrderNo");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheck").toInt(), before + 1);
        EXPECT_EQ(Decimal::fromVariant(scalar("SELECT Amount FROM CKJHCheck WHERE OrderNo=?", {first})), Decimal(115));
        // Two rows although the dataset held 30: the blank rows are not stored.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo=?", {first}).toInt(), 2);
        EXPECT_EQ(scalar("SELECT SupplierNo FROM CKJHCheck WHERE OrderNo=?", {first}).toString(), "0001000001");
        // Each line of goods without colours and sizes keeps one colour-size row of its quantity.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheckDetailCS WHERE OrderNo=? AND ColorNo='001' AND "
                         "SizeNo='001'",
                         {first})
                      .toInt(),
                  2);
        EXPECT_EQ(Decimal::fromVariant(
                      scalar("SELECT Quantity FROM CKJHCheckDetailCS WHERE OrderNo=? AND SerialNo=2", {first})),
                  Decimal(3));
        EXPECT_TRUE(w->dbgDetail->hasEllipsis(w->dbgDetail->columnOfField("GoodsCode")));
        EXPECT_TRUE(w->dbgDetail->hasRowNumbers());
        EXPECT_TRUE(w->dbgDetail->enterMovesAcross());
        // The lines are padded to 30 again after saving, but the grid is now read-only, so the
        // blank rows cannot be typed into until the bill is edited.
        EXPECT_EQ(w->dtsDetail->rowCount(), 30);
        EXPECT_TRUE(w->dbgDetail->isReadOnly());
        EXPECT_TRUE(w->bCheck->isEnabled());
        EXPECT_TRUE(w->bFirOrder->isEnabled());

        // Approve: stored approved; edit, delete and approve are off.
        QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
        EXPECT_EQ(scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {first}).toInt(), 1);
        EXPECT_EQ(scalar("SELECT CheckMan FROM CKJHCheck WHERE OrderNo=?", {first}).toString(), "Administrator");
        EXPECT_FALSE(w->bEdit->isEnabled());
        EXPECT_FALSE(w->bDeleteOrder->isEnabled());
        EXPECT_FALSE(w->bCheck->isEnabled());
        EXPECT_TRUE(w->bUnCheck->isEnabled());

        // Red reversal (hidden in the bill, reached by its shortcut): the red copy is shown.
        w->bRed->trigger();
        // The window has moved on to the red copy, so dtsMain no longer holds the original; the
        // original is checked through the table instead.
        const QString red = w->dtsMain->text("OrderNo");
        EXPECT_NE(red, first);
        EXPECT_EQ(scalar("SELECT HasRed FROM CKJHCheck WHERE OrderNo=?", {first}).toInt(), 1);
        EXPECT_EQ(scalar("SELECT RedFlag FROM CKJHCheck WHERE OrderNo=?", {red}).toInt(), 1);
        EXPECT_EQ(Decimal::fromVariant(scalar("SELECT Amount FROM CKJHCheck WHERE OrderNo=?", {red})), Decimal(-115));
        // Both line quantities are negated: -2 and -3 make -5.
        EXPECT_EQ(Decimal::fromVariant(scalar("SELECT SUM(Quantity) FROM CKJHCheckDetail WHERE OrderNo=?", {red})),
                  Decimal(-5));
        // The red copy itself can be neither reversed again nor un-approved.
        EXPECT_FALSE(w->bRed->isEnabled());
        EXPECT_FALSE(w->bUnCheck->isEnabled());

        // Navigation: first, next, next on the last disables itself, last, prior.
        const QString lowest = scalar("SELECT MIN(OrderNo) FROM CKJHCheck").toString();
        // Compared with the lowest number in the table and not with the bill of this pass, because
        // in the second pass the first document may be one from the pass before.
        w->bFirOrder->trigger();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), lowest);
        EXPECT_FALSE(w->bPreOrder->isEnabled());
        EXPECT_TRUE(w->bNextOrder->isEnabled());
        w->bLastOrder->trigger();
        // The red copy was numbered last so far, which makes it the end of the walk. The copy made
        // further down does not exist yet.
        EXPECT_EQ(w->dtsMain->text("OrderNo"), red);
        w->bPreOrder->trigger();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), first);
        EXPECT_EQ(goodsLines(*w->dtsDetail), 2);
        w->bNextOrder->trigger();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), red);
        // Next on the last document finds nothing: the red copy stays in view and the button goes
        // off. The window does not know this before the attempt, as the previous Next had found a
        // document and left the button on.
        w->bNextOrder->trigger();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), red);
        EXPECT_FALSE(w->bNextOrder->isEnabled());
        // Back to the original, since the print and copy steps below work on the document in view
        // and expect its two positive lines.
        w->bPreOrder->trigger();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), first);
        SaveShot(w.get(), QStringLiteral("root_order_approved_%1").arg(language));

        // Printing prints the two lines only and leaves 30 rows.
        int printedLines = -1;
        // The rows are counted inside the callback because the blank ones are left out only while
        // printing. The result stays -1 if the printer is never called and becomes -2 if the form
        // has no dtsDetail, so the two failures can be told apart.
        SetTemplatePrinter([&](QWidget* form, const ReportTemplate&, const QVariantMap&, bool) {
            auto* ds = form->findChild<DataSet*>(QStringLiteral("dtsDetail"));
            printedLines = ds ? ds->rowCount() : -2;
        });
        w->BuildPrintMenu();
        QAction* item = w->suiPrintMenu->findChild<QAction*>(QStringLiteral("PmT1"));
        // An action can be listed in a menu without being its child object, in which case
        // findChild() misses it; the menu's own list is then searched by name.
        if (!item)
            for (QAction* a : w->suiPrintMenu->actions())
                if (a->objectName() == QLatin1String("PmT1")) item = a;
        ASSERT_TRUE(item);
        item->trigger();
        EXPECT_EQ(printedLines, 2);
        EXPECT_EQ(w->dtsDetail->rowCount(), 30);

        // The template's "StortStr" prints the larger amount first; the grid is
        // in line order again afterwards, empty rows after the lines.
        QStringList printedOrder;
        SetTemplatePrinter([&](QWidget* form, const ReportTemplate&, const QVariantMap&, bool) {
            auto* ds = form->findChild<DataSet*>(QStringLiteral("dtsDetail"));
            if (!ds) return;
            for (int r = 0; r < ds->rowCount(); ++r) printedOrder << ds->valueAt(r, "GoodsCode").toString();
        });
        QAction* sorted = nullptr;
        for (QAction* a : w->suiPrintMenu->actions())
            if (a->objectName() == QLatin1String("PmT2")) sorted = a;
        ASSERT_TRUE(sorted);
        sorted->trigger();
        // By descending amount A200 with 90 comes before A100 with 25. The comparison also fails
        // if a blank row was printed, as that would add an empty code.
        EXPECT_EQ(printedOrder, (QStringList{"A200", "A100"}));
        EXPECT_EQ(w->dtsDetail->rowCount(), 30);
        EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsCode").toString(), QStringLiteral("A100"));
        EXPECT_EQ(w->dtsDetail->valueAt(1, "GoodsCode").toString(), QStringLiteral("A200"));

        // Copy: a new, unapproved document with the same lines; saved under a new number.
        w->bCopy->trigger();
        EXPECT_TRUE(w->bSave->isEnabled());
        // The source bill is approved and has a red copy, so both flags were 1 there. They have to
        // be cleared, or the copy could not be treated as a fresh bill.
        EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 0);
        EXPECT_EQ(w->dtsMain->asInt("HasRed"), 0);
        EXPECT_EQ(goodsLines(*w->dtsDetail), 2);
        QTest::mouseClick(w->suitbSave, Qt::LeftButton);
        ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
        const QString copy = w->dtsMain->text("OrderNo");
        EXPECT_NE(copy, first);
        EXPECT_NE(copy, red);
        EXPECT_EQ(scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {copy}).toInt(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo=?", {copy}).toInt(), 2);
        // The colour-size rows have to be copied with the lines; the count would be 0 if only the
        // master and the lines were taken over.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheckDetailCS WHERE OrderNo=?", {copy}).toInt(), 2);
        EXPECT_EQ(Decimal::fromVariant(scalar("SELECT Amount FROM CKJHCheck WHERE OrderNo=?", {copy})), Decimal(115));

        // Closing in browse state asks nothing.
        messages.clear();
        w->close();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // The printer's lambda refers to printedOrder, which ends with this pass, so it must not
        // stay installed for the next one.
        SetTemplatePrinter(nullptr);
    }
}

TEST_P(RootOrderWindowTest, ClosingWithUnsavedChangesAsksAndEditingABillKeepsItsLines) {
    auto w = std::make_unique<TestReceiptWindow>(kind);
    quietDialogs(w->lineEntry());
    w->show();
    QApplication::processEvents();
    w->bAdd->trigger();
    // Written straight into the dataset, without the lookups, since this test needs the values
    // only to get past validate().
    w->dtsMain->setValue("SupplierNo", "0001000001");
    w->dtsMain->setValue("StoreNo", "0001000001");
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen("0001000001");
    w->bSave->trigger();
    const QString number = w->dtsMain->text("OrderNo");
    ASSERT_FALSE(number.isEmpty());
    // Edit, delete the line, cancel: the stored line is back.
    w->bEdit->trigger();
    EXPECT_TRUE(w->bSave->isEnabled());
    // The number identifies the stored bill, so it is locked while the bill is being edited.
    EXPECT_TRUE(w->dbOrderNo->isDataReadOnly());
    // The stored line comes first, the empty rows after it.
    w->dtsDetail->first();
    EXPECT_EQ(w->dtsDetail->text("GoodsNo"), "0001000001");
    // Deleting a line touches the dataset only. Cancel therefore brings it back, and the count
    // goes from 0 to 1 again.
    w->bDeleteLine->trigger();
    EXPECT_EQ(goodsLines(*w->dtsDetail), 0);
    w->bCancel->trigger();
    EXPECT_EQ(goodsLines(*w->dtsDetail), 1);
    // Closing while editing asks first (answered Yes here).
    w->bEdit->trigger();
    messages.clear();
    w->close();
    // The whole list is compared, so asking twice on one close would fail as well as not asking.
    EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    // The close was confirmed without saving, so the stored bill must still have its line.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo=?", {number}).toInt(), 1);
}

// Esc is the key for closing: an unsaved document asks first, as closing
// does, and stays open on No; a saved one closes at once.
TEST_P(RootOrderWindowTest, EscAsksBeforeDroppingUnsavedWorkAndClosesASavedDocument) {
    auto w = std::make_unique<TestReceiptWindow>(kind);
    quietDialogs(w->lineEntry());
    w->show();
    QApplication::processEvents();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->dtsMain->setValue("SupplierNo", "0001000001");
    w->dtsMain->setValue("StoreNo", "0001000001");
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen("0001000001");
    messages.clear();
    answer = 7; // No: the work stays
    // Tried from a plain edit and from the grid, because a control may handle Escape itself and
    // keep it from the window.
    for (QWidget* focus : {static_cast<QWidget*>(w->suidbMemo), static_cast<QWidget*>(w->dbgDetail)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        // The key goes to the widget that really has the focus, which can be a child of the one
        // asked for, such as an editor inside the grid. If the application reports no focus
        // widget, the requested one is used.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
        EXPECT_TRUE(w->isVisible());
        // The save button still being on shows that the bill stayed in edit state and was not
        // cancelled on the way to the question.
        EXPECT_TRUE(w->bSave->isEnabled());
        messages.clear();
    }
    answer = 6;
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    messages.clear();
    w->suidbMemo->setFocus();
    // Becomes null when the window is destroyed, which the unique_ptr cannot notice. Both outcomes
    // are accepted below: the window already gone, or still there but hidden.
    const QPointer<QWidget> alive(w.get());
    QTest::keyClick(w->suidbMemo, Qt::Key_Escape);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(!alive || !alive->isVisible());
    QApplication::processEvents();
    // Gives up the pointer to a window that is already destroyed. Without this the unique_ptr
    // would delete it a second time at the end of the test.
    if (!alive) (void)w.release(); // a closed window deletes itself
}

// A statement of the dictionary that does not run: the message of the Part,
// and the window stays open with its grids empty.
TEST_P(RootOrderWindowTest, ABadDictionaryStatementKeepsTheWindowOpenWithEmptyGrids) {
    for (const char* dataNo : {"SQLTestReceipt", "SQLTestReceiptDetail"}) {
        SCOPED_TRACE(dataNo);
        // Both rows are removed first, so each pass has one broken statement and no leftover from
        // the pass before: first the master's, then the lines'.
        conn().exec("DELETE FROM XTSqlData WHERE DataNo IN ('SQLTestReceipt','SQLTestReceiptDetail')");
        conn().exec("INSERT INTO XTSqlData(DataNo, DataSql) VALUES(?, 'SELECT a.* FROM NoSuchTable a')",
                    {QString::fromLatin1(dataNo)});
        messages.clear();
        auto w = std::make_unique<TestReceiptWindow>(kind);
        quietDialogs(w->lineEntry());
        w->show();
        QApplication::processEvents();
        // Compared as a whole list: one failing statement must produce this message once.
        EXPECT_EQ(messages, QStringList({QStringLiteral("该模块SQL语句有语法错误")}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isOpened());
        // The grid may have no model at all when its statement failed; that counts as empty. For
        // the same reason the master dataset below may be either inactive or open without rows.
        EXPECT_EQ(w->dbgDetail->model() ? w->dbgDetail->model()->rowCount() : 0, 0);
        EXPECT_TRUE(!w->dtsMain->isActive() || w->dtsMain->isEmpty());
        const QPointer<QWidget> alive(w.get());
        w->close();
        QApplication::processEvents();
        if (!alive) (void)w.release(); // a closed window deletes itself
    }
}

// The export writes the header's fields above the lines: whose lines they
// are, under which number and date.
TEST_P(RootOrderWindowTest, TheExportCarriesTheDocumentsHeader) {
    auto w = std::make_unique<TestReceiptWindow>(kind);
    quietDialogs(w->lineEntry());
    w->show();
    QApplication::processEvents();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->suidbSupplierName->setFocus();
    QTest::keyClicks(w->suidbSupplierName, "S01");
    pressEnter(w->suidbSupplierName);
    w->suidbStoreName->setFocus();
    QTest::keyClicks(w->suidbStoreName, "01");
    pressEnter(w->suidbStoreName);
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen("0001000001");
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    const QString number = w->dtsMain->text("OrderNo");
    // Taken from the edit and not from the dataset, so the export is compared with the date as the
    // operator sees it.
    const QString date = w->dbOrderDate->text();
    ASSERT_FALSE(date.isEmpty());

    // The directory and the exported file are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("receipt.html");
    // The save dialog answered as a user would, once it is on screen.
    QTimer answer;
    // This timer hides the fixture's member of the same name inside this test. It looks every 20
    // ms, as the dialog appears only some time after the click.
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The dialog is created inside the export and not handed out, so it is searched for among
        // the application's top-level windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) {
                // fileNameEdit is the object name Qt gives the name field of its own file dialog.
                if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) name->setText(file);
                // accept() is protected in QFileDialog, so it is called by name. Queued, it runs
                // after this callback has returned, and stopping the timer keeps the dialog from
                // being accepted a second time.
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
                answer.stop();
            }
    });
    // Started before the click, because the dialog keeps the click from returning until it is
    // closed; the timer fires from the dialog's own event loop.
    answer.start();
    QTest::mouseClick(w->suitbExcel, Qt::LeftButton);
    // Needed if no dialog appeared, since then the callback never stopped the timer itself.
    answer.stop();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.join('\n').toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    const int table = html.indexOf("<table>");
    // The position is -1 if there is no table and 0 if nothing stands before it; in both cases
    // there would be no header to look at.
    ASSERT_GT(table, 0);
    const QString head = html.left(table);
    // Each field is expected as its caption in bold, a space and the shown text. The captions of
    // supplier and store are the ones TestReceiptWindow passes to addHeaderField(). The date is
    // escaped here to match text written into HTML.
    for (const QString& expected :
         {QStringLiteral("<b>单据编号</b> ") + number,
          QStringLiteral("<b>单据日期</b> ") + date.toHtmlEscaped(), QStringLiteral("<b>供应商</b> 华联纺织"),
          QStringLiteral("<b>仓库</b> 总仓")})
        EXPECT_TRUE(head.contains(expected)) << expected.toStdString() << "\n" << head.toStdString();
    // Looked for only after the table's start, so a goods code in the header could not satisfy it.
    EXPECT_TRUE(html.mid(table).contains("A100"));
}

namespace {
// An order kind: its master keeps the settle type.
class OrderTestKind : public DocumentKind {
  public:
    // Sets only names and tables and leaves the selects and the validation to DocumentKind. The
    // one test that uses this kind cancels its document and never saves it.
    OrderTestKind() {
        moduleNo = QStringLiteral("frmTestOrder");
        moduleCName = QStringLiteral("测试订单");
        masterTable = QStringLiteral("JHOrder");
        detailTable = QStringLiteral("JHOrderDetail");
        csTable = QStringLiteral("JHOrderDetailCS");
        billName = QStringLiteral("JHOrder");
    }
};

class TestOrderWindow : public TfrmRootOrderBill {
  public:
    explicit TestOrderWindow(const DocumentKind& kind) : TfrmRootOrderBill(kind) {
        grbSelectType = new QGroupBox(pnlMain);
        grbSelectType->setObjectName(QStringLiteral("grbSelectType"));
        auto* l = new QHBoxLayout(grbSelectType);
        // Each tuple carries the address of a member pointer, so the loop creates a box and stores
        // it in the member through *box. The object names match the member names.
        for (auto [box, name, text] : {std::tuple{&chkSelectStore, "chkSelectStore", "清货"},
                                       std::tuple{&chkSelectPay, "chkSelectPay", "预付"},
                                       std::tuple{&chkSelectPayNStore, "chkSelectPayNStore", "货款结清"}}) {
            *box = new QCheckBox(QString::fromUtf8(text), grbSelectType);
            (*box)->setObjectName(QString::fromLatin1(name));
            l->addWidget(*box);
        }
        pnlMainLayout->addWidget(grbSelectType, 3, 0, 1, 4);
        suidbPreAmount = new TsuiDBEdit(pnlMain);
        suidbPreAmount->setObjectName(QStringLiteral("suidbPreAmount"));
        suidbPreAmount->setDataField(dtsMain, QStringLiteral("PreAmount"));
        addHeaderField(QStringLiteral("lblPreAmount"), QStringLiteral("预付金额"), suidbPreAmount, 3, 2);
        suidbRePayType = new TsuiDBEdit(pnlMain);
        suidbRePayType->setObjectName(QStringLiteral("suidbRePayType"));
        suidbRePayType->setDataField(dtsMain, QStringLiteral("RePayType"));
        addHeaderField(QStringLiteral("lblRePayType"), QStringLiteral("结算账户"), suidbRePayType, 3, 3);
    }
    QGroupBox* grbSelectType;
    QCheckBox *chkSelectStore, *chkSelectPay, *chkSelectPayNStore;
    TsuiDBEdit *suidbPreAmount, *suidbRePayType;
};
} // namespace

TEST_P(RootOrderWindowTest, SettleTypeBoxesFollowTheirRightsAndTheMastersFlag) {
    OrderTestKind orderKind;
    TestOrderWindow w(orderKind);
    quietDialogs(w.lineEntry());
    w.show();
    QApplication::processEvents();
    // In browse state the whole group is off; New switches it on, and Cancel at the end of the
    // test switches it off again.
    EXPECT_FALSE(w.grbSelectType->isEnabled());
    w.bAdd->trigger();
    ASSERT_TRUE(w.grbSelectType->isEnabled());
    // The flag is 1 for chkSelectStore, 2 for chkSelectPay, 3 for chkSelectPayNStore and 0 when no
    // box is checked. Choosing the prepaid type also opens the amount and account edits.
    w.chkSelectPay->click();
    EXPECT_EQ(w.dtsMain->asInt("SettleTypeFlag"), 2);
    EXPECT_TRUE(w.suidbPreAmount->isEnabled());
    EXPECT_TRUE(w.suidbRePayType->isEnabled());
    // The boxes exclude one another: checking this one clears chkSelectPay, moves the flag from 2
    // to 1 and closes the two prepayment edits.
    w.chkSelectStore->click();
    EXPECT_EQ(w.dtsMain->asInt("SettleTypeFlag"), 1);
    EXPECT_FALSE(w.chkSelectPay->isChecked());
    EXPECT_FALSE(w.suidbPreAmount->isEnabled());
    EXPECT_FALSE(w.suidbRePayType->isEnabled());
    // Clicking the checked box again clears it, and the flag returns to 0 instead of keeping the
    // last type.
    w.chkSelectStore->click();
    EXPECT_EQ(w.dtsMain->asInt("SettleTypeFlag"), 0);
    // An operator without the right: the message, and the box as it was.
    strCurUserNo = "999";
    messages.clear();
    // A click toggles the box before the window can look at the right, so a refusal has to put the
    // box back as well as leave the flag at 0.
    w.chkSelectPayNStore->click();
    EXPECT_EQ(messages, QStringList({QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。")}));
    EXPECT_FALSE(w.chkSelectPayNStore->isChecked());
    EXPECT_EQ(w.dtsMain->asInt("SettleTypeFlag"), 0);
    // The flag set from code checks its box.
    w.dtsMain->setValue("SettleTypeFlag", 3);
    // Operator 999 is still set, yet the box follows the flag: a value written from code is shown
    // without asking for the right that a click needs.
    EXPECT_TRUE(w.chkSelectPayNStore->isChecked());
    EXPECT_FALSE(w.chkSelectStore->isChecked());
    strCurUserNo = "001";
    w.bCancel->trigger();
    EXPECT_FALSE(w.grbSelectType->isEnabled());
    w.close();
}

TEST_P(RootOrderWindowTest, TheBarcodePanelAddsScansToOneLine) {
    // Barcode 6901 stands for one piece of goods A200 in colour 001 and size 001. A scan therefore
    // settles the goods and the colour-size row together, with no selector.
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('0001000002','6901',"
                "'001','001')");
    TestReceiptWindow w(kind);
    quietDialogs(w.lineEntry());
    w.show();
    QApplication::processEvents();
    w.N18->trigger();
    EXPECT_TRUE(w.pnlBarcodeInput->isVisible());
    // Not being entered: refused.
    messages.clear();
    w.suiEdtBarcode->setText("6901");
    pressEnter(w.suiEdtBarcode);
    EXPECT_EQ(messages, QStringList({QStringLiteral("单据不是在编辑状态，不能输入货品！")}));
    w.bAdd->trigger();
    // Emptied so that the scans below do not start with the text of the refused one.
    w.suiEdtBarcode->clear();
    messages.clear();
    // The same code is scanned twice. The edit has to be empty after each scan, or the second
    // would be read as 69016901.
    for (int i = 0; i < 2; ++i) {
        w.suiEdtBarcode->setFocus();
        QTest::keyClicks(w.suiEdtBarcode, "6901");
        pressEnter(w.suiEdtBarcode);
        EXPECT_TRUE(w.suiEdtBarcode->text().isEmpty());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(goodsLines(*w.dtsDetail), 1);
    w.dtsDetail->first();
    EXPECT_EQ(w.dtsDetail->text("GoodsCode"), "A200");
    // The second scan raises the quantity of the existing line from 1 to 2 and does not add
    // another line.
    EXPECT_EQ(w.dtsDetail->asDecimal("Quantity"), Decimal(2));
    EXPECT_EQ(w.dtsDetail->asInt("SerialNo"), 1);
    // Fatal on failure, because the next line reads the current row of this dataset. The two scans
    // have to share one colour-size row, too.
    ASSERT_EQ(w.dtsDetailCS->rowCount(), 1);
    EXPECT_EQ(w.dtsDetailCS->asDecimal("Quantity"), Decimal(2));
    // Scanning needs neither supplier nor store; they are filled in now because validate() would
    // refuse the save without them.
    w.dtsMain->setValue("SupplierNo", "0001000001");
    w.dtsMain->setValue("StoreNo", "0001000001");
    w.bSave->trigger();
    const QString number = w.dtsMain->text("OrderNo");
    EXPECT_EQ(Decimal::fromVariant(
                  scalar("SELECT Quantity FROM CKJHCheckDetailCS WHERE OrderNo=? AND SerialNo=1", {number})),
              Decimal(2));
    w.close();
}
