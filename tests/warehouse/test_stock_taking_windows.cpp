// The stock-taking windows driven offscreen on both engines: the method-one
// sheet's goods without a store, its book stock per colour and size, the
// same goods counted twice (accumulate, overwrite, cancel), the
// unapproved-documents hint once per window, a till sale not closed blocking
// New only; the whole-store sheet's "开始盘点" and "盘点数据汇总" with its
// count sheets; the cost adjustment's line filled and approved.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/CSShowForm.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "backoffice/warehouse/StockTakingForms.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/uProgressForm.h"
#include "db/PostingStock.h"
#include "tests/support/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Fixture for the document windows. SetUp seeds one store with a coat kept by colour and a plain
// shirt. open() builds a window whose dialogs are answered from `answer`, and the helpers drive it
// by clicks and keys. Tests then compare the window's data sets with what the database holds.
class StockTakingWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected and answered with 6 at once, so no message box waits for a user.
        // Tests check the collected texts, usually after clearing the list first.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        blnMinusStorage = false;
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
               {QStringLiteral("总仓")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','C1',?)",
               {QStringLiteral("红")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C2','C2',?)",
               {QStringLiteral("蓝")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C3','C3',?)",
               {QStringLiteral("白")});
        // A coat in three colours (2, 3 and 4 in stock), a plain shirt (5).
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions) "
               "VALUES('G1','A100',?,?,1)",
               {QStringLiteral("外套"), QStringLiteral("件")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions) "
               "VALUES('G2','A200',?,?,0)",
               {QStringLiteral("衬衫"), QStringLiteral("件")});
        // The quantity grows with the colour: C1 gets 2, C2 gets 3 and C3 gets 4, which gives the
        // coat a book stock of 9 that later checks rely on.
        int qty = 2;
        for (const char* color : {"C1", "C2", "C3"}) {
            // Stock is posted twice, per colour and size and then as the total of the goods in the
            // store. Both must move by the same quantity, or the colour rows would no longer add
            // up to the goods' stock.
            UpsertCurrStoreCS(c, "G1", "W1", color, "001", Decimal(qty), false);
            P_InOutCurrStock(c, "G1", "W1", Decimal(qty), 0, kStockIn);
            ++qty;
        }
        // Goods without colours and sizes still get a colour-size row, under "001" for both. The
        // count sheet built in the gathering test uses the same pair for the shirt.
        UpsertCurrStoreCS(c, "G2", "W1", "001", "001", Decimal(5), false);
        P_InOutCurrStock(c, "G2", "W1", Decimal(5), 0, kStockIn);
        // Gives the shirt a cost price of 8 for its 5 pieces. The difference amount of method one
        // and the old price of the cost adjustment are both checked against this 8.
        P_UpdateCostPrice(c, "G2", Decimal(5), Decimal(8), kStockIn);
        // Lookups get an empty choice instead of opening a selector, so a field that finds no
        // match cannot stall the offscreen run.
        SetLookupSelectorRunner([](LookupKind, const QString&, const Condition&) { return LookupChoice{}; });
    }
    // The message handler captures this fixture, so it is taken out before the fixture goes away.
    // The database part is torn down last.
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Creates a window ready to be driven. The goods selector and the dialog runner are replaced
    // before the window is shown, so neither can wait for input. The caller owns the window, and
    // several may be open side by side in one test.
    template <class W> std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->lineEntry().openGoodsSelector = [](const QString&, const Condition&) {};
        // A dialog answers with the choice of the test (-1: "取消").
        w->runDialog = [this](TfrmRootDialog& d) {
            shown << d.windowTitle();
            // For the method dialog `answer` is the id of the option to choose, so 0 picks the
            // first way and 1 the second. For the check message below only its sign matters:
            // negative cancels, anything else confirms.
            if (auto* choice = qobject_cast<TfrmChoiceDialog*>(&d)) {
                if (answer < 0) {
                    QTest::mouseClick(choice->btnCancel, Qt::LeftButton);
                } else {
                    choice->rgrpCheckOptions->button(answer)->click();
                    QTest::mouseClick(choice->btnOK, Qt::LeftButton);
                }
            } else if (auto* msg = qobject_cast<TfrmAllCheckMsg*>(&d)) {
                // The texts are copied before the click, while the dialog is still open. Both
                // lists go into one entry, so the number of findings is the number of times this
                // dialog appeared.
                findings << msg->memMissed->toPlainText() + msg->memOver->toPlainText();
                QTest::mouseClick(answer < 0 ? msg->btnCancel : msg->btnOK, Qt::LeftButton);
            }
        };
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Selecting everything first makes the typed text replace the old content, and Return then
    // makes the field look the code up, as with "01" for the store.
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The goods put on the first empty line; the line stays current.
    static void addGoods(TfrmRootOrderBill& w, const QString& goods) {
        // Looks for the first line without goods. If every line is filled, row ends at rowCount,
        // one past the last line.
        int row = 0;
        while (row < w.dtsDetail->rowCount() && !w.dtsDetail->valueAt(row, "GoodsNo").toString().isEmpty())
            ++row;
        w.dtsDetail->setCurrentRow(row);
        w.lineEntry().WMGoodsChosen(goods);
        // Choosing goods may merge lines or remove the new one, so the cursor is put back by goods
        // number. The result is not checked, because some tests expect the line to be gone.
        w.dtsDetail->locate("GoodsNo", goods);
    }
    // Counts only lines that carry goods, so blank entry lines in the grid do not change the
    // result.
    int goodsLines(TfrmRootOrderBill& w) {
        int n = 0;
        for (int r = 0; r < w.dtsDetail->rowCount(); ++r)
            if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty()) ++n;
        return n;
    }
    // These lists grow through the whole test and across windows. A check on an exact list or on
    // the first entry needs a clear() beforehand, while shown.last() works without one.
    QStringList messages, shown, findings;
    int answer = 0;
};
TESSALY_BOTH_ENGINES(StockTakingWindowTest);

// The visible texts of a window (captions, buttons, group titles, column
// titles) still in Chinese.
QStringList chineseLeftIn(QWidget* w) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList out;
    const auto take = [&](const QString& text) {
        if (text.contains(han)) out << text;
    };
    take(w->windowTitle());
    // isVisibleTo asks whether the widget would show when its window does, so texts on hidden
    // controls are left out. Only captions are gathered; the contents of edit fields and grid
    // cells are not, since stored names such as the store's stay Chinese in either language.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w)) take(l->text());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w)) take(b->text());
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (g->isVisibleTo(w)) take(g->title());
    for (QTableView* t : w->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(w) || !t->model()) continue;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            if (!t->isColumnHidden(c)) take(t->model()->headerData(c, Qt::Horizontal).toString());
    }
    return out;
}

TEST_P(StockTakingWindowTest, GoodsWithoutAStoreIsRemovedAndBookStockFillsPerColour) {
    auto w = open<TfrmCKCheck>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    addGoods(*w, "G1");
    // Without a store there is no book stock to compare with: the window asks for one and drops
    // the goods line again, so the count of goods lines is back at 0.
    EXPECT_EQ(messages.value(0), TranslateText("请选择") + "【" + TranslateText("盘点仓库") + "】");
    EXPECT_EQ(goodsLines(*w), 0);
    typeAndEnter(w->suidbStoreName, "01");
    addGoods(*w, "G1");
    // The book stock is the sum of the three colours, 2 + 3 + 4 = 9. Nothing is counted yet, so
    // the difference, counted minus book, is 0 - 9 = -9.
    EXPECT_EQ(w->dtsDetail->asDecimal("AccountQuantity"), Decimal(9));
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(-9));
    // The raw rows are walked because they hold the colour rows of the whole sheet. Those of the
    // coat are picked by its line's SerialNo; there must be one per stocked colour, each with a
    // count of zero.
    int rows = 0;
    for (int r = 0; r < w->dtsDetailCS->rawRowCount(); ++r)
        if (w->dtsDetailCS->rawValue(r, w->dtsDetailCS->fieldIndex("SerialNo")).toInt() ==
            w->dtsDetail->asInt("SerialNo")) {
            ++rows;
            EXPECT_EQ(
                Decimal::fromVariant(w->dtsDetailCS->rawValue(r, w->dtsDetailCS->fieldIndex("RealQuantity"))),
                Decimal());
        }
    EXPECT_EQ(rows, 3);
    addGoods(*w, "G2");
    w->dtsDetail->setValue("RealQuantity", 7);
    w->dtsDetail->post();
    // Counted 7 against a book stock of 5 gives a difference of 2, and at the cost price of 8 an
    // amount of 16.
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(2));
    EXPECT_EQ(w->dtsDetail->asDecimal("CKAmount"), Decimal(16));
    SaveShot(w.get(), "window-frmCKCheck");
}

// The same goods again: accumulate sums the counts, overwrite keeps the new
// line, cancel removes it.
TEST_P(StockTakingWindowTest, TheSameGoodsCountedTwice) {
    // Each case starts from a line counted as 7 and then adds 3. Accumulate keeps the 7 and ends
    // at 10, overwrite starts again from 0 and ends at 3, and cancel drops the second line and
    // leaves 7.
    const struct {
        int answer;
        int lines;
        int real;
    } cases[] = {{0, 1, 10}, {1, 1, 3}, {-1, 1, 7}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        auto w = open<TfrmCKCheck>();
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        typeAndEnter(w->suidbStoreName, "01");
        // The previous round leaves its own answer behind, so it is reset before the first line is
        // entered.
        answer = 0;
        addGoods(*w, "G2");
        w->dtsDetail->setValue("RealQuantity", 7);
        w->dtsDetail->post();
        answer = k.answer;
        addGoods(*w, "G2");
        EXPECT_EQ(shown.last(), TranslateText("选择操作方式"));
        if (k.answer >= 0) {
            // Adds to whatever the dialog's choice left on the current line, which is what tells
            // the two ways apart: 7 + 3 or 0 + 3.
            w->dtsDetail->setValue("RealQuantity",
                                   (w->dtsDetail->asDecimal("RealQuantity") + Decimal(3)).toVariant());
            w->dtsDetail->post();
        }
        EXPECT_EQ(goodsLines(*w), k.lines);
        ASSERT_TRUE(w->dtsDetail->locate("GoodsNo", "G2"));
        EXPECT_EQ(w->dtsDetail->asDecimal("RealQuantity"), Decimal(k.real));
        // The difference must follow the final count against the book stock of 5: 10 gives 5, 3
        // gives -2 and 7 gives 2.
        EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(k.real - 5));
        w->close();
    }
}

TEST_P(StockTakingWindowTest, UnapprovedDocumentsHintOnceAndUnclosedTillSalesBlockNewOnly) {
    // An unapproved document for the same store is enough to raise the hint. Two goods are added
    // below, yet it may appear only once.
    conn().exec("INSERT INTO CKLose(OrderNo, StoreNo, CheckFlag) VALUES('BS1','W1',0)");
    auto w = open<TfrmCKCheck>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    typeAndEnter(w->suidbStoreName, "01");
    addGoods(*w, "G1");
    addGoods(*w, "G2");
    EXPECT_EQ(messages.count(TranslateText("有对应的仓库单据未审核，建议先审核未审核单据再盘点！")), 1);
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // A disabled save button stands for a stored sheet throughout these tests; it would stay
    // enabled if saving had been refused.
    ASSERT_FALSE(w->bSave->isEnabled());
    const QString number = w->dtsMain->text("OrderNo");

    conn().exec("INSERT INTO QTSaleOrder(OrderNo, TotalFlag) VALUES('T1', 0)");
    messages.clear();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(messages.value(0),
              TranslateText("盘点前请先日结算您的零售数据，并且盘点时请盘确认您已停止任何业务！"));
    // Still disabled, so New was stopped before it began a sheet and the stored one remains in the
    // window, ready to be approved.
    EXPECT_FALSE(w->bSave->isEnabled());
    // Approving the stored sheet is not blocked: partial, then "确定".
    answer = 0;
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {number}).toInt(), 1);
    // No count was entered for the shirt, so it stands at 0 and approval takes the stock from 5 to
    // 0.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G2'")),
              Decimal());
    // Un-approved; "取消" in the method dialog approves nothing.
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G2'")),
              Decimal(5));
    answer = -1;
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {number}).toInt(), 0);
}

TEST_P(StockTakingWindowTest, WholeStoreSheetStartsGathersAndApproves) {
    auto w = open<TfrmCKAllCheck>();
    EXPECT_FALSE(w->suibtCreateGoods->isEnabled());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_TRUE(w->suibtCreateGoods->isEnabled());
    typeAndEnter(w->suidbStoreName, "01");
    QTest::mouseClick(w->suibtCreateGoods, Qt::LeftButton);
    // One line for each goods with stock in the store: the coat and the shirt. The coat's colours
    // do not make lines of their own.
    EXPECT_EQ(goodsLines(*w), 2);
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled());
    const QString whole = w->dtsMain->text("OrderNo");
    EXPECT_TRUE(whole.startsWith("QP"));

    // A count sheet of it: the coat's red 4 (book 2), the shirt missed; while
    // it is unapproved there is nothing to gather.
    auto s = open<TfrmCKInputCheck>();
    QTest::mouseClick(s->suitbAdd, Qt::LeftButton);
    // Posting the number of the whole-store sheet brings its store along, so the count sheet's
    // store is never typed here.
    s->dtsMain->setValue("WholeOrderNo", whole);
    s->dtsMain->post();
    EXPECT_EQ(s->dtsMain->text("StoreNo"), "W1");
    addGoods(*s, "G1");
    // SerialNo ties colour rows to their line. It is read before the colour row is appended and
    // written into that row by hand, with the same quantity of 4 as the line.
    const int serial = int(s->dtsDetail->asInt("SerialNo"));
    s->dtsDetail->setValue("Quantity", 4);
    s->dtsDetail->post();
    s->dtsDetailCS->append();
    s->dtsDetailCS->setValue("OrderNo", s->dtsMain->text("OrderNo"));
    s->dtsDetailCS->setValue("SerialNo", serial);
    s->dtsDetailCS->setValue("ColorNo", "C1");
    s->dtsDetailCS->setValue("SizeNo", "001");
    s->dtsDetailCS->setValue("Quantity", 4);
    s->dtsDetailCS->post();
    QTest::mouseClick(s->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(s->bSave->isEnabled()) << messages.join('\n').toStdString();
    messages.clear();
    QTest::mouseClick(w->suibtDistrCheck, Qt::LeftButton);
    EXPECT_EQ(messages.value(0),
              TranslateText(QStringLiteral("没有找到该单的盘点数录入单（方法二），请先录入盘点数据。")));
    QTest::mouseClick(s->suitbPrc, Qt::LeftButton);
    // Approving a count sheet only releases its counts for gathering. The stock stays at 9 until
    // the whole-store sheet itself is approved.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo='G1'")),
              Decimal(9));

    findings.clear();
    QTest::mouseClick(w->suibtDistrCheck, Qt::LeftButton);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_TRUE(findings[0].contains(QStringLiteral("衬衫")));
    ASSERT_TRUE(w->dtsDetail->locate("GoodsNo", "G1"));
    EXPECT_EQ(w->dtsDetail->asDecimal("RealQuantity"), Decimal(4));
    SaveShot(w.get(), "window-frmCKAllCheck");
    answer = 0;
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKWholeCheck WHERE OrderNo=?", {whole}).toInt(), 1);
    // Only 4 red coats were counted, so the colours without a count go to 0 and the total falls
    // from 9 to 4. The shirt, missing from the count sheet, falls from 5 to 0.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo='G1'")),
              Decimal(4));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo='G2'")),
              Decimal());
}

TEST_P(StockTakingWindowTest, CostAdjustmentFillsItsLineAndApproves) {
    auto w = open<TfrmCKAdjPrice>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    addGoods(*w, "G2");
    EXPECT_EQ(w->dtsDetail->asDecimal("CKOPrice"), Decimal(8));
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(5));
    w->dtsDetail->setValue("CkNPrice", 10);
    w->dtsDetail->post();
    // Price is the change per piece, 10 - 8 = 2, and Amount is that change over the stock, 5 * 2 =
    // 10.
    EXPECT_EQ(w->dtsDetail->asDecimal("Price"), Decimal(2));
    EXPECT_EQ(w->dtsDetail->asDecimal("Amount"), Decimal(10));
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    EXPECT_TRUE(w->dtsMain->text("OrderNo").startsWith("TJ"));
    SaveShot(w.get(), "window-frmCKAdjPrice");
    // The approval and the un-approval show the progress window while they
    // run, its bar moving on with each stage, and close it.
    QList<int> seen;
    // The hook runs with the statements of the main connection, which lets the test look at the
    // progress window in the middle of a click that returns only when the work is done.
    MainConnection().setStatementHook([&](const QString&) {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmProgressForm*>(t); p && p->isVisible()) seen << p->position();
    });
    // True when the bar stood further on at the last statement than at the first and no progress
    // window is left visible. The samples are cleared, so the next call judges only the next
    // action.
    const auto progressed = [&] {
        const bool moved = !seen.isEmpty() && seen.last() > seen.first();
        seen.clear();
        QApplication::processEvents();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmProgressForm*>(t) && t->isVisible()) return false;
        return moved;
    };
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(progressed());
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G2'")),
              Decimal(10));
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_TRUE(progressed());
    // The hook refers to the local list `seen`, so it must be removed before the test returns.
    MainConnection().setStatementHook({});
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G2'")),
              Decimal(8));
}

} // namespace

TEST_P(StockTakingWindowTest, TheWholeStoreCountSheetAndAdjustmentWindowsSpeakEnglish) {
    // Set before the first window is created, so that all three windows are built in English.
    intLanguage = 1;
    auto w = open<TfrmCKAllCheck>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    typeAndEnter(w->suidbStoreName, "01");
    QTest::mouseClick(w->suibtCreateGoods, Qt::LeftButton);
    EXPECT_EQ(goodsLines(*w), 2);
    SaveShot(w.get(), "window-frmCKAllCheck-en");
    EXPECT_EQ(chineseLeftIn(w.get()), QStringList());
    auto s = open<TfrmCKInputCheck>();
    QTest::mouseClick(s->suitbAdd, Qt::LeftButton);
    SaveShot(s.get(), "window-frmCKInputCheck-en");
    EXPECT_EQ(chineseLeftIn(s.get()), QStringList());
    auto a = open<TfrmCKAdjPrice>();
    QTest::mouseClick(a->suitbAdd, Qt::LeftButton);
    addGoods(*a, "G2");
    SaveShot(a.get(), "window-frmCKAdjPrice-en");
    EXPECT_EQ(chineseLeftIn(a.get()), QStringList());
}

namespace {

// "盘点数据汇总" on a whole-store sheet another workstation approved after
// this window showed it: refused, the posted differences stay as approved,
// the button follows the stored state, and the other workstation's
// un-approval gives the stock back exactly.
TEST_P(StockTakingWindowTest, GatheringASheetApprovedElsewhereIsRefused) {
    auto w = open<TfrmCKAllCheck>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    typeAndEnter(w->suidbStoreName, "01");
    QTest::mouseClick(w->suibtCreateGoods, Qt::LeftButton);
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled());
    const QString whole = w->dtsMain->text("OrderNo");
    // One count sheet, approved: 4 of the coat's red (book 2), 5 shirts.
    {
        // The count sheet is made through the document engine without a window, so the open
        // whole-store window gets no notice of it.
        DocumentEngine s(conn(), CKSaveCheckKind());
        s.newBill();
        s.master().setValue("WholeOrderNo", whole);
        s.master().setValue("StoreNo", "W1");
        s.master().post();
        for (const auto& [goods, color, qty] : {std::tuple{"G1", "C1", 4}, std::tuple{"G2", "001", 5}}) {
            s.appendLine();
            const int serial = int(s.lines().asInt("SerialNo"));
            s.lines().setValue("GoodsNo", goods);
            s.lines().setValue("Quantity", qty);
            s.lines().post();
            s.colourSize().append();
            s.colourSize().setValue("SerialNo", serial);
            s.colourSize().setValue("ColorNo", color);
            s.colourSize().setValue("SizeNo", "001");
            s.colourSize().setValue("Quantity", qty);
            s.colourSize().post();
        }
        // save and approve return an empty text on success and otherwise the reason, which the
        // failed check would print.
        ASSERT_EQ(s.save(), QString());
        ASSERT_EQ(s.approve(), QString());
    }
    EXPECT_TRUE(w->suibtDistrCheck->isEnabled());
    // Another workstation approves the sheet.
    const auto elsewhere = [&](bool approve) {
        // A connection of its own, so the open window can learn of the change only from the
        // database.
        Connection other;
        ASSERT_TRUE(other.open(server(), "postgres", QString(), accountDb()));
        DocumentEngine e(other, CKWholeCheckKind());
        e.openBill(whole);
        ASSERT_EQ(approve ? e.approve() : e.unApprove(), QString());
        other.close();
    };
    elsewhere(true);
    const auto stock = [&](const char* goods) {
        return Decimal::fromVariant(conn().scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo=?",
                                                  {QString::fromLatin1(goods)}));
    };
    // The gather button was not pressed before this approval, yet the stock already matches the
    // count sheet: approving takes in the approved counts by itself.
    ASSERT_EQ(stock("G1"), Decimal(4));
    const QVariant differences =
        conn().scalar("SELECT SUM(Quantity) FROM CKWholeCheckDetail WHERE OrderNo=?", {whole});
    messages.clear();
    QTest::mouseClick(w->suibtDistrCheck, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{TranslateText(QStringLiteral("该单已审核，不能修改或者删除。"))});
    EXPECT_EQ(Decimal::fromVariant(
                  conn().scalar("SELECT SUM(Quantity) FROM CKWholeCheckDetail WHERE OrderNo=?", {whole})),
              Decimal::fromVariant(differences));
    EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 1);
    EXPECT_FALSE(w->suibtDistrCheck->isEnabled());
    elsewhere(false);
    // Un-approval gives back the differences stored on the sheet. Had the refused gathering
    // rewritten them against the new stock of 4, the coat would not return to 9.
    EXPECT_EQ(stock("G1"), Decimal(9));
    EXPECT_EQ(stock("G2"), Decimal(5));
}

} // namespace

namespace {

// On a count of goods kept by colour and size the count column takes no
// typing, only the colour-size dialog, which Enter and a double click open:
// "盘点数量" of method one, "数量" and "基本数量" of a count sheet. A plain
// goods' count is typed as before.
TEST_P(StockTakingWindowTest, ColourSizeCountsAreTypedOnlyInTheirDialog) {
    // Each case opens its window and hands it over as the common base type, so one loop serves
    // both. Method one needs a store first, because its goods line would be removed without one;
    // the count sheet accepts goods without it.
    const struct {
        const char* name;
        std::function<std::unique_ptr<TfrmCountSheet>()> open;
        QStringList columns;
    } cases[] = {
        {"method one",
         [this] {
             auto w = open<TfrmCKCheck>();
             QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
             typeAndEnter(w->suidbStoreName, "01");
             return std::unique_ptr<TfrmCountSheet>(std::move(w));
         },
         {"RealQuantity"}},
        {"count sheet",
         [this] {
             auto w = open<TfrmCKInputCheck>();
             QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
             return std::unique_ptr<TfrmCountSheet>(std::move(w));
         },
         {"Quantity", "UnitQuantity"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<TfrmCountSheet> w = k.open();
        addGoods(*w, "G1");
        ASSERT_EQ(w->dtsDetail->text("GoodsNo"), "G1");
        const int row = w->dtsDetail->currentRow();
        for (const QString& field : k.columns) {
            SCOPED_TRACE(field.toStdString());
            const int column = w->dbgDetail->columnOfField(field);
            ASSERT_GE(column, 0);
            const Decimal before = w->dtsDetail->asDecimal(field);
            w->dbgDetail->setCurrentCell(row, column);
            w->dbgDetail->view()->setFocus();
            messages.clear();
            QTest::keyClick(w->dbgDetail->view(), Qt::Key_5);
            EXPECT_EQ(messages, QStringList{TranslateText("请双击或按回车录入颜色尺码数量。")});
            EXPECT_EQ(w->dtsDetail->asDecimal(field), before);
            // Enter opens the dialog over the line's goods; it is closed unchanged.
            QString opened;
            // Queued before the key press, because the dialog holds up keyClick until it is
            // closed. The timer fires while the dialog is open, notes its goods and cancels it, so
            // `opened` is set when keyClick returns.
            QTimer::singleShot(0, [&] {
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TfrmCSShowForm*>(t); d && d->isVisible()) {
                        opened = d->strGoodsNo;
                        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
                    }
            });
            QTest::keyClick(w->dbgDetail->view(), Qt::Key_Return);
            EXPECT_EQ(opened, "G1");
        }
        // The plain shirt's count is typed.
        addGoods(*w, "G2");
        // One column is enough here: the same key that was refused for the coat must raise no
        // message for the shirt.
        const QString field = k.columns.first();
        w->dbgDetail->setCurrentCell(w->dtsDetail->currentRow(), w->dbgDetail->columnOfField(field));
        messages.clear();
        QTest::keyClick(w->dbgDetail->view(), Qt::Key_5);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    }
}

} // namespace
