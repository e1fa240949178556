// Stock-taking and prices on the operator's road: RunTessaly from an empty
// data folder, the administrator logged in, once in Chinese and once in
// English. From the main menu "盘点单（方法一）" counts a store (its store and
// two counts typed), is saved and approved by the full method, which zeroes
// the goods nobody counted; "设置商品价格" takes a typed price and "保 存";
// "重算成本" recomputes on "开始重算" and Yes.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/CSShowForm.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/warehouse/StockTakingForms.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "db/PostingStock.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Queues fn for the next pass of the event loop, so the current step can return first. Clicks that
// may open a dialog or run long go through here; sent directly they would run inside the step,
// before it had moved on. If context is destroyed before the timer fires, fn is dropped, so the
// widget pointer captured in it is not used after its death.
void Later(QObject* context, std::function<void()> fn) {
    QTimer::singleShot(0, context, std::move(fn));
}

// Null means "not there yet": no active child, another type, another object name or still hidden.
// The steps answer null by returning false and looking again on the next tick. Only the active
// child counts, so a window that is open behind another is not found.
template <class T> T* ActiveChild(TfrmMain& main, const QString& formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    return w && w->objectName() == formName && w->isVisible() ? w : nullptr;
}

// Finds dialogs that are not children of the MDI area, which ActiveChild cannot see. Hidden ones
// are passed over, so null also serves as the sign that a dialog has closed.
template <class T> T* VisibleTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// setText does not emit textEdited, which Qt keeps for the user's own typing, so the signal is
// raised by hand before Return is pressed. Without it, slots that wait for typing would not run.
void TypeAndEnter(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    e->setText(text);
    emit e->textEdited(text);
    QTest::keyClick(e, Qt::Key_Return);
}

// A store with three goods: 10, 5 and 3 in stock, the first received at 6.
void CountBaseData(Connection& c) {
    // Both language runs of one test share the database, so an existing store means that the goods
    // are there too and only the stock has to be put back.
    if (c.exists("SELECT 1 FROM JBStore WHERE StoreNo='PW1'")) {
        // The second run counts the same store again from where the first left it.
        for (const auto& [goods, qty] : {std::pair{"PG1", 10}, {"PG2", 5}, {"PG3", 3}}) {
            const Decimal now = Decimal::fromVariant(c.scalar(
                "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo='PW1'",
                {goods}));
            // Posts the difference, not the target. After the first run the store holds 8, 6 and
            // 0, so the differences are +2, -1 and +3 and lead back to 10, 5 and 3. Both calls get
            // the same figure so that the stock by colour and size and the stock by goods stay in
            // step.
            UpsertCurrStoreCS(c, goods, "PW1", "001", "001", Decimal(qty) - now, false);
            P_InOutCurrStock(c, goods, "PW1", Decimal(qty) - now, 0, kStockIn);
        }
        return;
    }
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('PW1','PW1',?,0)",
           {QStringLiteral("盘点仓")});
    const struct {
        const char *no, *code, *name;
        int qty;
    } goods[] = {{"PG1", "P100", "夹克", 10}, {"PG2", "P200", "衬衫", 5}, {"PG3", "P300", "领带", 3}};
    for (const auto& g : goods) {
        // The reference price starts at 20; the price step later types 25, so a save that did
        // nothing would show.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, SRefPrice) "
               "VALUES(?,?,?,?,0,20)",
               {QString::fromLatin1(g.no), QString::fromLatin1(g.code), QString::fromUtf8(g.name),
                QStringLiteral("件")});
        UpsertCurrStoreCS(c, g.no, "PW1", "001", "001", Decimal(g.qty), false);
        P_InOutCurrStock(c, g.no, "PW1", Decimal(g.qty), 0, kStockIn);
    }
}

// Each test starts from the empty data folder, and the upgrade package path is set after the base
// SetUp, before a test starts the program.
class StockTakingRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler is global and would outlive this fixture, so it is removed before the base
        // class tears down.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Texts of the message boxes shown while the program runs. The steps search it for expected
    // messages, and it is printed when a run fails.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(StockTakingRoadTest);

} // namespace

// RunLoggedIn calls the lambda again and again while the program runs: false asks for another
// tick, true ends the run. One tick does at most one step, and what must last between ticks lives
// outside the lambda.
TEST_P(StockTakingRoadTest, CountSetPricesAndRecomputeFromTheMenu) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // From Saved on, a step is mostly named after what it waits for: in Saved the click on
        // save has been queued and its result is still to come.
        enum Step { Open, Enter, Saved, Approved, Prices, PricesSaved, Recompute, Recomputed, Done };
        // Declared inside the language loop, so the second run starts from Open with nothing left
        // over. boxes belongs to the fixture and has to be cleared by hand.
        Step step = Open;
        QString number;
        QStringList failures;
        // Highest change number among the goods before the price is changed, to compare with the
        // number the save gives.
        qint64 changeBefore = 0;
        // Counts the ticks of the current wait. It is set back to 0 when a wait succeeds, so that
        // the next one gets its full allowance.
        int ticks = 0;
        boxes.clear();
        // Notes a failure and lets the steps go on; the list is reported after the program has
        // ended.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            // A missing stock row reads as 0 through COALESCE, so a check for zero passes whether
            // the row is gone or holds 0.
            const auto stock = [&](const char* goods) {
                return Decimal::fromVariant(c.scalar(
                    "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo='PW1'",
                    {QString::fromLatin1(goods)}));
            };
            // Looked up afresh on each tick, because the active window changes along the road. It
            // is null once the price window has taken over, and the later steps do not use it.
            TfrmCKCheck* w = ActiveChild<TfrmCKCheck>(main, QStringLiteral("frmCKCheck"));
            switch (step) {
            case Open:
                // The stock must be in place before the sheet is opened, since the sheet's
                // differences are worked out against it.
                CountBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKCheck")));
                step = Enter;
                return false;
            case Enter: {
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                // The store comes before the goods, because the book stock of a line is that of
                // the chosen store.
                TypeAndEnter(w->suidbStoreName, QStringLiteral("PW1"));
                // Two counts: 8 of the jacket, 6 of the shirt.
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("PG1"));
                // The line is selected again after the goods are chosen, so the count goes into
                // the right row wherever the choice left the cursor.
                w->dtsDetail->first();
                w->dtsDetail->setValue(QStringLiteral("RealQuantity"), 8);
                w->dtsDetail->post();
                w->dtsDetail->setCurrentRow(1);
                w->lineEntry().WMGoodsChosen(QStringLiteral("PG2"));
                w->dtsDetail->setCurrentRow(1);
                w->dtsDetail->setValue(QStringLiteral("RealQuantity"), 6);
                w->dtsDetail->post();
                // The cursor is still on the second line: 6 counted less 5 in stock gives 1. The
                // difference is count minus book, so a shortage is negative.
                check(w->dtsDetail->asDecimal(QStringLiteral("Quantity")) == Decimal(1),
                      "the shirt's difference");
                SaveShot(&main, QStringLiteral("road-frmCKCheck-new-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved:
                // As for the approval below: the save may not have run yet.
                if (!w || w->bSave->isEnabled() || c.transactionDepth() > 0) {
                    if (++ticks > 100) {
                        check(false, "not saved");
                        return true;
                    }
                    return false;
                }
                ticks = 0;
                // Read after the save, when the sheet has its number; the queries below find the
                // document by it.
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                check(number.startsWith(QLatin1String("PD")), "numbered PD");
                // "选择盘点方法": the whole store, then "确定".
                w->runDialog = [&](TfrmRootDialog& d) {
                    auto& choice = static_cast<TfrmChoiceDialog&>(d);
                    choice.show();
                    check(choice.windowTitle() == TranslateText(QStringLiteral("选择盘点方法")),
                          "method dialog");
                    SaveShot(&choice, QStringLiteral("road-frmCheckMethod-%1").arg(lang));
                    // Button 1 is the whole store, which makes the approval treat goods missing
                    // from the sheet as counted at zero. The colour and size test presses button 0
                    // instead.
                    QTest::mouseClick(choice.rgrpCheckOptions->button(1), Qt::LeftButton);
                    QTest::mouseClick(choice.btnOK, Qt::LeftButton);
                };
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                // The approval's click may still be on its way: a click sent
                // through the window lets this step run before the approval
                // has started. Wait until it has committed.
                if (c.transactionDepth() > 0 ||
                    c.scalar("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {number}).toInt() != 1) {
                    if (++ticks > 100) {
                        check(false, "approved");
                        return true;
                    }
                    return false;
                }
                ticks = 0;
                check(c.scalar("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {number}).toInt() == 1,
                      "approved");
                // Approval sets the stock to the count: the jacket goes from 10 to 8, the shirt
                // from 5 to 6.
                check(stock("PG1") == Decimal(8) && stock("PG2") == Decimal(6), "counted stock");
                check(stock("PG3") == Decimal(), "the uncounted goods zeroed");
                // Two lines were typed; the third is the one the approval added for PG3, whose 3
                // pieces were written off.
                check(c.scalar("SELECT COUNT(*) FROM CKCheckDetail WHERE OrderNo=?", {number}).toInt() == 3,
                      "the uncounted goods' line");
                SaveShot(&main, QStringLiteral("road-frmCKCheck-approved-%1").arg(lang));
                // Only the English run can show a caption that was left untranslated. Labels and
                // tool buttons are looked at, as far as they are visible in the sheet; a caption
                // with a Chinese character goes into the failures as its own text.
                if (language == 1) {
                    // No caption of the window is left in Chinese.
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (l->isVisibleTo(w) && l->text().contains(han)) failures << l->text();
                    for (QToolButton* b : w->findChildren<QToolButton*>())
                        if (b->isVisibleTo(w) && b->text().contains(han)) failures << b->text();
                }
                // Taken over all goods and before the price window opens, so a number given by the
                // save must lie above it whichever goods had the highest.
                changeBefore = c.scalar("SELECT COALESCE(MAX(DownLogNo),0) FROM JBGoods").toLongLong();
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBSetGoodsPrice")));
                step = Prices;
                return false;
            case Prices: {
                auto* r = ActiveChild<TfrmRootReport>(main, QStringLiteral("frmSetGoodsPrice"));
                if (!r) return false;
                // The list is empty until it is queried. The click is sent and the step left, and
                // a later tick goes on once the data set is active.
                if (!r->dtsReport->isActive()) {
                    QTest::mouseClick(r->suiBtQuery, Qt::LeftButton);
                    return false;
                }
                check(r->tbC->isVisible(), "the save button");
                check(!r->suitbPrint->isVisible(), "no print button");
                // setValue writes to the current row, so the jacket must be found first; otherwise
                // the price would go to some other goods.
                if (!r->dtsReport->locate(QStringLiteral("GoodsNo"), QStringLiteral("PG1"))) {
                    check(false, "the jacket listed");
                    return true;
                }
                r->dtsReport->setValue(QStringLiteral("SRefPrice"), 25);
                // This posts to the window's data set; the step after the click on tbC looks for
                // the price in the database.
                r->dtsReport->post();
                SaveShot(&main, QStringLiteral("road-frmSetGoodsPrice-%1").arg(lang));
                Later(r, [r] { QTest::mouseClick(r->tbC, Qt::LeftButton); });
                step = PricesSaved;
                return false;
            }
            case PricesSaved:
                // Polls the table itself, because the click was queued and the save may not have
                // run. The wait ends after 50 further ticks.
                if (Decimal::fromVariant(c.scalar("SELECT SRefPrice FROM JBGoods WHERE GoodsNo='PG1'")) !=
                    Decimal(25)) {
                    if (++ticks > 50) {
                        check(false, "price saved");
                        return true;
                    }
                    return false;
                }
                // A changed price must also give the goods a new change number, higher than any
                // before the save.
                check(c.scalar("SELECT DownLogNo FROM JBGoods WHERE GoodsNo='PG1'").toLongLong() >
                          changeBefore,
                      "a new change number");
                // Puts the price back to 20. CountBaseData restores only the stock on the second
                // run, so without this the English run would find 25 already there and pass
                // without saving anything.
                c.exec("UPDATE JBGoods SET SRefPrice = 20 WHERE GoodsNo = 'PG1'");
                step = Recompute;
                // "重算成本" is modal: the next ticks run inside its loop.
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("N53")); });
                return false;
            case Recompute: {
                // Null until the window has come up; it is a top-level dialog, so ActiveChild
                // would not find it.
                auto* d = VisibleTopLevel<TfrmAdjCostPrice>();
                if (!d) return false;
                SaveShot(d, QStringLiteral("road-frmAdjCostPrice-%1").arg(lang));
                Later(d, [d] { QTest::mouseClick(d->suiButton1, Qt::LeftButton); });
                step = Recomputed;
                return false;
            }
            case Recomputed: {
                // Built from the same translated pieces in both languages; in Chinese it reads
                // "【重算成本】完成操作。". The search is for a part of the box's text, so other words may
                // stand around it.
                const QString done = QStringLiteral("【") + TranslateText(QStringLiteral("重算成本")) +
                                     QStringLiteral("】") + TranslateText(QStringLiteral("完成操作。"));
                bool seen = false;
                for (const QString& b : boxes)
                    seen = seen || b.contains(done);
                if (!seen) return false;
                // The dialog has to close before the run ends, because the queued runMenuItem call
                // is still inside its modal loop. The step keeps pressing the button until the
                // dialog is gone and only then moves to Done.
                if (auto* d = VisibleTopLevel<TfrmAdjCostPrice>()) {
                    Later(d, [d] { QTest::mouseClick(d->suiButton2, Qt::LeftButton); });
                    return false;
                }
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // Catches a run that ended early without noting a failure.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString() << "\nboxes: "
                                        << boxes.join(QStringLiteral(" / ")).toStdString();
        // A box that speaks of failure or error, in Chinese or English, fails the run even when
        // the data came out right.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive) ||
                         b.contains(QStringLiteral("错误")))
                << b.toStdString();
    }
}

namespace {

// A coat kept by colour and size (red and blue, S and M) in store PW2: 4 red
// S, 3 red M, 5 blue S; the count finds 4 red S, 1 red M, 2 blue M.
void ColourSizeCountBaseData(Connection& c) {
    // After the first run the store holds 4, 1, 0 and 2, so the differences are 0, +2, +5 and -2.
    // Blue M is listed with 0 for this reason: left out, its 2 would stay and the book stock would
    // be 14 instead of 12.
    if (c.exists("SELECT 1 FROM JBStore WHERE StoreNo='PW2'")) {
        // The second run counts the store again from the stock it started with.
        for (const auto& [color, size, qty] : {std::tuple{"PC1", "PS1", 4}, std::tuple{"PC1", "PS2", 3},
                                               std::tuple{"PC2", "PS1", 5}, std::tuple{"PC2", "PS2", 0}}) {
            const Decimal now = Decimal::fromVariant(
                c.scalar("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStoreCS WHERE GoodsNo='PCS' AND "
                         "StoreNo='PW2' AND ColorNo=? AND SizeNo=?",
                         {QString::fromLatin1(color), QString::fromLatin1(size)}));
            UpsertCurrStoreCS(c, "PCS", "PW2", color, size, Decimal(qty) - now, false);
            P_InOutCurrStock(c, "PCS", "PW2", Decimal(qty) - now, 0, kStockIn);
        }
        return;
    }
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('PW2','PW2',?,0)",
           {QStringLiteral("色码仓")});
    for (const auto& [no, name] : {std::pair{"PC1", "红"}, std::pair{"PC2", "蓝"}})
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {no, no, QString::fromUtf8(name)});
    for (const auto& [no, name, memo] : {std::tuple{"PS1", "S", "1"}, std::tuple{"PS2", "M", "2"}})
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES(?,?,?,?)", {no, no, name, memo});
    // The goods does not name its colours and sizes directly: it points to a colour group and a
    // size group, and their detail rows list the members.
    c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('PCG','g')");
    c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('PSG','g')");
    for (const char* no : {"PC1", "PC2"})
        c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('PCG',?)", {no});
    for (const char* no : {"PS1", "PS2"})
        c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('PSG',?)", {no});
    // CSOptions is 3 here, while the goods of the other test have 0 and take their count straight
    // in the line.
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CGroupNo, SGroupNo) "
           "VALUES('PCS','P900',?,?,3,'PCG','PSG')",
           {QStringLiteral("风衣"), QStringLiteral("件")});
    // Blue M gets no stock at all, so in the first run the count has to bring in a combination the
    // store did not have.
    for (const auto& [color, size, qty] :
         {std::tuple{"PC1", "PS1", 4}, std::tuple{"PC1", "PS2", 3}, std::tuple{"PC2", "PS1", 5}}) {
        UpsertCurrStoreCS(c, "PCS", "PW2", color, size, Decimal(qty), false);
        P_InOutCurrStock(c, "PCS", "PW2", Decimal(qty), 0, kStockIn);
    }
}

// Types into a cell of the colour-size dialog as the operator does.
void TypeInMatrix(TfrmCSShowForm& d, int row, int col, const QString& text) {
    QTableWidget* grid = d.grdEditQty;
    grid->setCurrentCell(row, col);
    QTest::keyClicks(grid, text.left(1));
    if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))) {
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

} // namespace

// A count of goods kept by colour and size on "盘点单（方法一）": a count typed
// into "盘点数量" is refused with the hint and changes nothing; Enter opens the
// colour-size dialog, whose counts make the line's; saved and approved, the
// store holds the count in every colour and size.
TEST_P(StockTakingRoadTest, ColourSizeCountGoesThroughItsDialog) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { Open, Enter, Matrix, Typed, Saved, Approved, Done };
        Step step = Open;
        QString number;
        QStringList failures;
        int ticks = 0;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmCKCheck* w = ActiveChild<TfrmCKCheck>(main, QStringLiteral("frmCKCheck"));
            // Gives the value for the tick to return: false to try again, true to give up after
            // 100 ticks with the failure noted. The caller sets ticks back to 0 when its wait
            // succeeds.
            const auto wait = [&](const char* what) {
                if (++ticks > 100) {
                    check(false, QString::fromLatin1(what));
                    return true;
                }
                return false;
            };
            switch (step) {
            case Open:
                ColourSizeCountBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKCheck")));
                step = Enter;
                return false;
            case Enter: {
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbStoreName, QStringLiteral("PW2"));
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("PCS"));
                w->dtsDetail->first();
                // The line shows the stock over all colours and sizes: 4 + 3 + 5 = 12.
                check(w->dtsDetail->asDecimal(QStringLiteral("AccountQuantity")) == Decimal(12),
                      "the book stock");
                // A count typed into the column is refused with the hint.
                const int column = w->dbgDetail->columnOfField(QStringLiteral("RealQuantity"));
                w->dbgDetail->setCurrentCell(0, column);
                w->dbgDetail->view()->setFocus();
                // Emptied so that the check below can ask for exactly one box, the one raised by
                // the key. keyClick delivers the key before it returns, so the box is already in
                // the list.
                boxes.clear();
                QTest::keyClick(w->dbgDetail->view(), Qt::Key_7);
                check(boxes.size() == 1 && boxes.value(0).contains(TranslateText(
                                               QStringLiteral("请双击或按回车录入颜色尺码数量。"))),
                      "the hint on typing");
                SaveShot(&main, QStringLiteral("road-frmCKCheck-colour-size-hint-%1").arg(lang));
                // The 7 must not have reached the line, whose count is still zero.
                check(w->dtsDetail->asDecimal(QStringLiteral("RealQuantity")).isZero(), "nothing typed");
                // Enter opens the dialog (modal: the next ticks run inside it).
                Later(w, [w] { QTest::keyClick(w->dbgDetail->view(), Qt::Key_Return); });
                step = Matrix;
                return false;
            }
            case Matrix: {
                auto* d = VisibleTopLevel<TfrmCSShowForm>();
                if (!d) return wait("the colour-size dialog");
                ticks = 0;
                // Red S 4, red M 1, blue M 2 (rows are colours, columns sizes).
                TypeInMatrix(*d, 1, 1, QStringLiteral("4"));
                TypeInMatrix(*d, 1, 2, QStringLiteral("1"));
                TypeInMatrix(*d, 2, 2, QStringLiteral("2"));
                SaveShot(d, QStringLiteral("road-frmCKCheck-colour-size-%1").arg(lang));
                // F5 accepts the counts and closes the dialog. It is queued because the dialog
                // goes away on it.
                Later(d, [d] { QTest::keyClick(d->grdEditQty, Qt::Key_F5); });
                step = Typed;
                return false;
            }
            case Typed:
                // Both are needed: the dialog gone and the sheet active again, before the line can
                // be read.
                if (!w || VisibleTopLevel<TfrmCSShowForm>()) return wait("the dialog closed");
                ticks = 0;
                w->dtsDetail->first();
                // The dialog's counts add up to 4 + 1 + 2 = 7, and 7 less the 12 in the books
                // gives the difference of -5.
                check(w->dtsDetail->asDecimal(QStringLiteral("RealQuantity")) == Decimal(7),
                      "the line's count");
                check(w->dtsDetail->asDecimal(QStringLiteral("Quantity")) == Decimal(-5),
                      "the line's difference");
                SaveShot(&main, QStringLiteral("road-frmCKCheck-colour-size-counted-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            case Saved:
                // The same signs of a finished save as in the first test: sheet active, save
                // button disabled, no transaction open.
                if (!w || w->bSave->isEnabled() || c.transactionDepth() > 0) return wait("saved");
                ticks = 0;
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                // "选择盘点方法": the goods counted only, then "确定".
                w->runDialog = [&](TfrmRootDialog& d) {
                    auto& choice = static_cast<TfrmChoiceDialog&>(d);
                    choice.show();
                    QTest::mouseClick(choice.rgrpCheckOptions->button(0), Qt::LeftButton);
                    QTest::mouseClick(choice.btnOK, Qt::LeftButton);
                };
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved: {
                // CheckFlag becomes 1 with the approval, and the open transaction has to end too,
                // so that the stock is read after the commit.
                if (!w || c.transactionDepth() > 0 ||
                    c.scalar("SELECT CheckFlag FROM CKCheck WHERE OrderNo=?", {number}).toInt() != 1)
                    return wait("approved");
                // Reads one colour and size; a missing row gives 0, as blue S may have no row
                // left.
                const auto stock = [&](const char* color, const char* size) {
                    return Decimal::fromVariant(c.scalar(
                        "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStoreCS WHERE GoodsNo='PCS' AND "
                        "StoreNo='PW2' AND ColorNo=? AND SizeNo=?",
                        {QString::fromLatin1(color), QString::fromLatin1(size)}));
                };
                check(stock("PC1", "PS1") == Decimal(4), "red S");
                check(stock("PC1", "PS2") == Decimal(1), "red M");
                // 5 pieces were in stock and none were counted.
                check(stock("PC2", "PS1") == Decimal(), "blue S");
                check(stock("PC2", "PS2") == Decimal(2), "blue M");
                // The stock by goods must agree with the stock by colour and size: 4 + 1 + 0 + 2 =
                // 7.
                check(
                    Decimal::fromVariant(c.scalar("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='PCS' AND "
                                                  "StoreNo='PW2'")) == Decimal(7),
                    "the store's stock");
                // The sheet has a single line, so the query needs no goods number.
                check(Decimal::fromVariant(c.scalar("SELECT RealQuantity FROM CKCheckDetail WHERE OrderNo=?",
                                                    {number})) == Decimal(7),
                      "the sheet's count");
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // An early end, such as a wait that gave up, leaves step short of Done.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString()
                                        << "\nboxes: " << boxes.join(QStringLiteral(" / ")).toStdString();
    }
}
