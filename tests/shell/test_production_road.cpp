// Production on the operator's road: RunTessaly from an empty data folder,
// the administrator logged in, once in Chinese and once in English. From
// the main menu "主生产计划" takes a plan of a gift box, typed, saved and
// approved; "加工单" takes that plan through its "主生产计划" button (the
// materials follow from the bill), saved and approved; "领料单" issues the
// order's open materials through "选生产单"; "退料单", run by its menu name,
// takes the issued quantities back through "选生产单", so stock and the
// order's issued quantities return to where they were; "物料清单" shows the
// product's tree; the order is completed by its "完工" button. Then the
// finished-goods receipt, the issue and the return each print their system
// template to PDF, the receipt's three lines and no padding.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/PrintRoad.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/WindowTexts.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/warehouse/ProductionBomForm.h"
#include "backoffice/warehouse/ProductionOrderForm.h"
#include "backoffice/warehouse/ProductionPlanForm.h"
#include "backoffice/warehouse/ProductionStockForms.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/TypeBase.h"
#include "db/PostingStock.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Gives the active child window only when it has the class W, the given object name and is on
// screen, and null otherwise. The steps read null as "not there yet" and wait for their next call.
// The name matters where W is a shared base: the print test asks for TfrmProductionStockBill and
// tells receipt, issue and return apart by name alone.
template <class W> W* ActiveProductionWindow(TfrmMain& main, const char* formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<W*>(sub->widget()) : nullptr;
    return w && w->objectName() == QLatin1String(formName) && w->isVisible() ? w : nullptr;
}

// A workshop, a store, a gift box made of two pieces of one part and one of
// another, 100 of each part in stock.
void ProductionBaseData(Connection& c) {
    // The product YP stands for the whole set, so a second call on the same account changes
    // nothing. The tests call this once per language, kind or case, and the opening 100 of each
    // part must be booked only once.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"YP"})) return;
    c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('YD1','Y01',?)",
           {QStringLiteral("一车间")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('YW1','YW1',?,0)",
           {QStringLiteral("原料仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CombineFlag, CostPrice) "
           "VALUES('YP','Y900',?,?,0,1,30)",
           {QStringLiteral("礼盒"), QStringLiteral("套")});
    // The code and name follow from the part: "YA" becomes code "YA100" and name "部件YA". The tree
    // check, the PDF check and the typed "YC1" depend on this pattern.
    for (const char* part : {"YA", "YB", "YC"}) {
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES(?,?,?,?,0,6)",
               {QString::fromLatin1(part), QString::fromLatin1(part) + QStringLiteral("100"),
                QStringLiteral("部件") + QLatin1String(part), QStringLiteral("个")});
        // The opening 100 is entered twice over, by colour and size under "001" and for the store
        // as a whole, so both records of the stock start from the same figure.
        UpsertCurrStoreCS(c, part, "YW1", "001", "001", Decimal(100), false);
        P_InOutCurrStock(c, part, "YW1", Decimal(100), 0, kStockIn);
    }
    // These quantities are per gift box, so a plan of 10 calls for 20 YA and 10 YB. YC stays out
    // of the bill: the tree check expects exactly two children, and the selector test picks YC as
    // a further component.
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('YP','YA',2)");
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('YP','YB',1)");
}

// The workshop is picked as the operator picks it: its name typed into the
// header's edit opens the department tree, where "一车间" is chosen with
// Enter. The tree is modal, so a watcher answers it while the typing waits.
void SetWorkshop(QLineEdit* department) {
    // The timer lives on this function's stack and does its work while TypeAndEnter is held up by
    // the modal tree. It ends with the function, so it cannot answer a tree opened later.
    QTimer watcher;
    watcher.setInterval(30);
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&watcher] {
        auto* tree = VisibleTopLevel<TfrmTypeBase>();
        // An early return leaves the timer running, so the look is repeated every 30 ms until the
        // tree is on screen and holds the workshop.
        if (!tree) return;
        const auto found = tree->suitreeBase->findItems(QStringLiteral("一车间"),
                                                        Qt::MatchContains | Qt::MatchRecursive);
        if (found.isEmpty()) return;
        // Stopped before Enter is sent, so that no further tick answers the tree a second time.
        watcher.stop();
        tree->suitreeBase->setCurrentItem(found.first());
        QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
    });
    watcher.start();
    TypeAndEnter(department, QStringLiteral("一车间"));
}

// Finding the number serves two ends: it shows that the list has been read, and it settles the
// row, since the callers press the select button straight afterwards without choosing one.
TfrmRootSelectOrder* VisiblePicker(const QString& number) {
    auto* picker = VisibleTopLevel<TfrmRootSelectOrder>();
    if (!picker || !picker->dbgMain->dataSet() || !picker->dbgMain->dataSet()->locate("OrderNo", number))
        return nullptr; // not shown yet, or its list still being read
    return picker;
}

// Shared ground of the production tests, each run on both engines. RunLoggedIn is given the boxes
// list, and the tests count or read the messages in it to notice one that should not have
// appeared.
class ProductionRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Set after the base class has prepared the empty folder and before a test body calls
        // RunLoggedIn, which has to build its account from that folder.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // Whatever message handler a test has left in place is removed before the base class takes
        // its own surroundings down.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(ProductionRoadTest);

} // namespace

// The road is a state machine. The callback is called again and again; false asks for another call
// and true ends the run. A step does its part, sets the next step and returns, so that the program
// can handle its events in between. Both languages work on one account, so a pass has to leave the
// stock as it found it.
TEST_P(ProductionRoadTest, APlanBecomesAnOrderWhoseMaterialsAreIssuedAndReturned) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // The steps stand in the order they run, except that TakeEnter to TakeApproved run twice.
        // Failures print the bare number, counted from 0, so "step 3" is PlanApproved; a step
        // added in the middle shifts the numbers after it.
        enum Step {
            PlanOpen,
            PlanEnter,
            PlanSaved,
            PlanApproved,
            OrderEnter,
            OrderPick,
            OrderLoaded,
            OrderSaved,
            OrderApproved,
            TakeEnter,
            TakePick,
            TakeLoaded,
            TakeSaved,
            TakeApproved,
            Bom,
            Complete,
            Completed,
            Done
        };
        Step step = PlanOpen;
        bool returning = false; // the second pass of the Take steps is the return
        // The plan and order numbers are kept for the later pickers and queries, while number
        // holds first the issue's and then the return's.
        QString plan, order, number;
        QStringList failures;
        // Collects a failure without stopping, so one run can report several. The checks come
        // before step is moved on, which is why the number printed is that of the step that
        // failed.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("step %1: %2").arg(int(step)).arg(what);
        };
        // Worked out once before the run, so the plan and the order get the same finishing date
        // even if midnight passes between them.
        const QDate finish = QDate::currentDate().addDays(20);
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            // Sums the goods' rows in store YW1 only; without a row the COALESCE yields 0 and not
            // null.
            const auto stock = [&](const char* goods) {
                return Decimal::fromVariant(c.scalar(
                    "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo='YW1'",
                    {QString::fromLatin1(goods)}));
            };
            // The quantity booked as issued on the order's own material line. For YA it goes from
            // 0 to 20 with the issue and back to 0 with the return.
            const auto taken = [&](const char* goods) {
                return Decimal::fromVariant(
                    c.scalar("SELECT TakeQuantity FROM SCManuOrderDetail WHERE OrderNo=? AND GoodsNo=?",
                             {order, QString::fromLatin1(goods)}));
            };
            // Looked up afresh on each call, because the active window changes along the road; a
            // window that is not in front comes back as null.
            auto* planWindow = ActiveProductionWindow<TfrmSCMPlan>(main, "frmSCMPlan");
            auto* orderWindow = ActiveProductionWindow<TfrmSCManuOrder>(main, "frmSCManuOrder");
            // The two branches yield pointers to different classes, which a conditional expression
            // cannot join by itself. Casting one to the common base lets the other convert to it,
            // and a null stays null.
            TfrmProductionStockBill* take =
                returning ? static_cast<TfrmProductionStockBill*>(
                                ActiveProductionWindow<TfrmReturnMaterial>(main, "frmReturnMaterial"))
                          : ActiveProductionWindow<TfrmSCTakeMaterial>(main, "frmSCTakeMaterial");
            const char* takeTable = returning ? "SCReturnMaterial" : "SCTakeMaterial";
            switch (step) {
            case PlanOpen:
                ProductionBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCMainPlanOrder")));
                step = PlanEnter;
                return false;
            case PlanEnter:
                if (!planWindow) return false;
                QTest::mouseClick(planWindow->suitbAdd, Qt::LeftButton);
                // The full name is typed here, so the product is expected in the field at once.
                // The selector test types only "礼", which opens the selector instead.
                TypeAndEnter(planWindow->suidbGoodsName, QStringLiteral("礼盒"));
                check(planWindow->dtsMain->text(QStringLiteral("GoodsNo")) == QLatin1String("YP"),
                      "the product found by its name");
                TypeAndEnter(planWindow->suidbQuantity, QStringLiteral("10"));
                TypeAndEnter(planWindow->dbFinishDate, finish.toString(QStringLiteral("yyyy-MM-dd")));
                SaveShot(&main, QStringLiteral("road-frmSCMPlan-%1").arg(lang));
                // Queued, so the click happens after this call has returned. PlanSaved does not
                // wait for the result but ends the run if saving is still enabled, so the queued
                // click has to be finished before the next call.
                Later(planWindow, [planWindow] { QTest::mouseClick(planWindow->suitbSave, Qt::LeftButton); });
                step = PlanSaved;
                return false;
            case PlanSaved:
                // A save action that is still enabled means the plan was not stored. The run ends
                // here because the rest of the road needs the plan's number.
                if (!planWindow || planWindow->bSave->isEnabled()) {
                    check(false, "plan not saved");
                    return true;
                }
                // The number is read only after saving, and it is what the order's picker and the
                // queries on SCMPlan look for.
                plan = planWindow->dtsMain->text(QStringLiteral("OrderNo"));
                check(plan.startsWith(QStringLiteral("MP")), "plan numbered MP");
                Later(planWindow, [planWindow] { QTest::mouseClick(planWindow->suitbPrc, Qt::LeftButton); });
                step = PlanApproved;
                return false;
            case PlanApproved:
                // The flag is read from the database and not from the window, so the check covers
                // what approval really stored.
                check(c.scalar("SELECT CheckFlag FROM SCMPlan WHERE OrderNo=?", {plan}).toInt() == 1,
                      "plan approved");
                check(Decimal::fromVariant(
                          c.scalar("SELECT Quantity FROM SCMPlan WHERE OrderNo=?", {plan})) == Decimal(10),
                      "plan of 10");
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCMacOrder")));
                step = OrderEnter;
                return false;
            case OrderEnter:
                if (!orderWindow) return false;
                QTest::mouseClick(orderWindow->suitbAdd, Qt::LeftButton);
                // The click does not return until the picker closes, and it is the next step that
                // closes it. Pressed directly, it would hold this call inside the picker.
                Later(orderWindow,
                      [orderWindow] { orderWindow->btBB->click(); }); // "主生产计划", modal picker
                step = OrderPick;
                return false;
            case OrderPick: {
                // Null while the picker is opening or its list does not yet hold the plan; the
                // step then simply runs again.
                TfrmRootSelectOrder* picker = VisiblePicker(plan);
                if (!picker) return false;
                SaveShot(picker, QStringLiteral("road-frmSelectSCMPlan-%1").arg(lang));
                Later(picker, [picker] { QTest::mouseClick(picker->btSelect, Qt::LeftButton); });
                step = OrderLoaded;
                return false;
            }
            case OrderLoaded: {
                // The plan's number in the order's header is the sign that the picker's choice has
                // arrived. Until then there are no materials to compare.
                if (!orderWindow || orderWindow->dtsMain->text(QStringLiteral("MPlanOrderNo")) != plan)
                    return false;
                check(orderWindow->dtsMain->asDecimal(QStringLiteral("Quantity")) == Decimal(10),
                      "the plan's 10 to make");
                QStringList lines;
                // Lines without goods are the grid's empty rows and are passed over; the others
                // become texts such as "YAx20".
                for (int r = 0; r < orderWindow->dtsDetail->rowCount(); ++r)
                    if (!orderWindow->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                        lines << orderWindow->dtsDetail->valueAt(r, "GoodsNo").toString() + "x" +
                                     Decimal::fromVariant(orderWindow->dtsDetail->valueAt(r, "Quantity"))
                                         .toString();
                // Ten gift boxes at 2 YA and 1 YB each give 20 and 10. Comparing whole lists also
                // catches a wrong order of lines, a missing line or an extra one.
                check(lines == QStringList({"YAx20", "YBx10"}), "materials " + lines.join(','));
                SetWorkshop(orderWindow->suidbDepartment);
                orderWindow->dtsMain->edit();
                // An invalid time beside a valid date makes QDateTime use midnight, so both dates
                // are stored without a time of day.
                orderWindow->dtsMain->setValue("BeginDate", QDateTime(QDate::currentDate(), {}));
                orderWindow->dtsMain->setValue("EndDate", QDateTime(finish, {}));
                orderWindow->dtsMain->post();
                SaveShot(&main, QStringLiteral("road-frmSCManuOrder-%1").arg(lang));
                Later(orderWindow,
                      [orderWindow] { QTest::mouseClick(orderWindow->suitbSave, Qt::LeftButton); });
                step = OrderSaved;
                return false;
            }
            case OrderSaved:
                // Same rule as for the plan: without a stored order there is nothing to issue
                // against, so the run ends.
                if (!orderWindow || orderWindow->bSave->isEnabled()) {
                    check(false, "order not saved");
                    return true;
                }
                order = orderWindow->dtsMain->text(QStringLiteral("OrderNo"));
                check(order.startsWith(QStringLiteral("SC")), "order numbered SC");
                Later(orderWindow,
                      [orderWindow] { QTest::mouseClick(orderWindow->suitbPrc, Qt::LeftButton); });
                step = OrderApproved;
                return false;
            case OrderApproved:
                check(c.scalar("SELECT CheckFlag FROM SCManuOrder WHERE OrderNo=?", {order}).toInt() == 1,
                      "order approved");
                // Approving the order writes its quantity back to the plan: the 10 ordered against
                // the 10 planned.
                check(Decimal::fromVariant(c.scalar("SELECT ManuQuantity FROM SCMPlan WHERE OrderNo=?",
                                                    {plan})) == Decimal(10),
                      "the plan booked");
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCTakeOrder")));
                step = TakeEnter;
                return false;
            case TakeEnter:
                // Which window is awaited depends on the pass, so on the second round the issue
                // window, though perhaps still open, does not count.
                if (!take) return false;
                QTest::mouseClick(take->suitbAdd, Qt::LeftButton);
                // The parts lie in YW1, and stock() looks only there; another store would leave
                // its figures unmoved.
                TypeAndEnter(take->suidbStoreName, QStringLiteral("YW1"));
                SetWorkshop(take->suidbDepartment);
                check(take->btBB->isVisible(), "选生产单 shown");
                // Queued for the same reason as the order's picker: the click stays inside the
                // modal list until TakePick answers it.
                Later(take, [take] { take->btBB->click(); });
                step = TakePick;
                return false;
            case TakePick: {
                // Issue and return both choose by the production order's number, so one step
                // serves both passes.
                TfrmRootSelectOrder* picker = VisiblePicker(order);
                if (!picker) return false;
                SaveShot(picker, QStringLiteral("road-frmSelectSCManu-%1").arg(lang));
                Later(picker, [picker] { QTest::mouseClick(picker->btSelect, Qt::LeftButton); });
                step = TakeLoaded;
                return false;
            }
            case TakeLoaded: {
                if (!take) return false;
                // text() reads the current row, so the first line has to be current before its
                // RelatedOrderNo can show whether the chosen order has been loaded.
                take->dtsDetail->first();
                if (take->dtsDetail->text(QStringLiteral("RelatedOrderNo")) != order) return false;
                QStringList lines;
                for (int r = 0; r < take->dtsDetail->rowCount(); ++r)
                    if (!take->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                        lines << take->dtsDetail->valueAt(r, "GoodsNo").toString() + "x" +
                                     Decimal::fromVariant(take->dtsDetail->valueAt(r, "Quantity")).toString();
                // The issue proposes what is still open, the return what was issued: the same here.
                check(lines == QStringList({"YAx20", "YBx10"}), "lines " + lines.join(','));
                SaveShot(&main, QStringLiteral("road-%1-%2").arg(take->objectName(), lang));
                Later(take, [take] { QTest::mouseClick(take->suitbSave, Qt::LeftButton); });
                step = TakeSaved;
                return false;
            }
            case TakeSaved:
                if (!take || take->bSave->isEnabled()) {
                    check(false, QStringLiteral("%1 not saved").arg(takeTable));
                    return true;
                }
                number = take->dtsMain->text(QStringLiteral("OrderNo"));
                // The prefix tells the documents apart: LL for an issue, TL for a return.
                check(number.startsWith(returning ? QStringLiteral("TL") : QStringLiteral("LL")), "numbered");
                Later(take, [take] { QTest::mouseClick(take->suitbPrc, Qt::LeftButton); });
                step = TakeApproved;
                return false;
            case TakeApproved:
                // A table name cannot be bound as a parameter, so it is put into the statement
                // from the two constants above; the document number is bound.
                check(c.scalar(QStringLiteral("SELECT CheckFlag FROM %1 WHERE OrderNo=?").arg(takeTable),
                               {number})
                              .toInt() == 1,
                      QStringLiteral("%1 approved").arg(takeTable));
                if (!returning) {
                    // The issue books 20 YA and 10 YB on the order and takes them from the stock
                    // of 100, which leaves 80 and 90.
                    check(taken("YA") == Decimal(20) && taken("YB") == Decimal(10),
                          "issued quantities booked");
                    // The account stays for the second language: each pass starts from 100.
                    check(stock("YA") == Decimal(80) && stock("YB") == Decimal(90), "stock issued");
                    // Turned before the steps are run again: from the next call on, the window,
                    // the table and the expected number prefix are those of the return.
                    returning = true;
                    // The return is run by its menu name, as every hidden or shown entry may be.
                    EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCTakeReOrder")));
                    step = TakeEnter;
                    return false;
                }
                // The return undoes the issue exactly: 20 - 20 and 10 - 10 on the order, 80 + 20
                // and 90 + 10 in the store. The second language depends on this, as its checks
                // start from 100 again.
                check(taken("YA") == Decimal(0) && taken("YB") == Decimal(0), "issued quantities given back");
                check(stock("YA") == Decimal(100) && stock("YB") == Decimal(100), "stock back");
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCMaterail")));
                step = Bom;
                return false;
            case Bom: {
                auto* bom = ActiveProductionWindow<TfrmSCBom>(main, "frmSCBom");
                if (!bom) return false;
                QTreeWidgetItem* root = nullptr;
                // The gift box is searched for by its name, since it need not be the first product
                // in the tree.
                for (int i = 0; i < bom->suitreeBase->topLevelItemCount(); ++i)
                    if (bom->suitreeBase->topLevelItem(i)->text(0).contains(QStringLiteral("礼盒")))
                        root = bom->suitreeBase->topLevelItem(i);
                // The test of root comes first, so a product that was not found is reported as a
                // failure and not followed as a null pointer.
                check(root && root->childCount() == 2 &&
                          root->child(0)->text(0).contains(QStringLiteral("部件YA")) &&
                          root->child(1)->text(0).contains(QStringLiteral("部件YB")),
                      "the gift box's tree");
                SaveShot(&main, QStringLiteral("road-frmSCBom-%1").arg(lang));
                // Brings the order window back to the front; Complete waits until it is active and
                // shows the order made earlier.
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NSCMacOrder")));
                step = Complete;
                return false;
            }
            case Complete:
                // The order is completed from its own toolbar, in either language.
                if (!orderWindow || orderWindow->dtsMain->text(QStringLiteral("OrderNo")) != order)
                    return false;
                // btAA is the button and bOtherA the action whose enabled state goes with it; the
                // operator needs the one visible and the other enabled.
                check(orderWindow->btAA->isVisible() && orderWindow->bOtherA->isEnabled(), "完工 offered");
                // Completing asks a question first, so the click is queued and does not hold this
                // call until the answer is given.
                Later(orderWindow, [orderWindow] { QTest::mouseClick(orderWindow->btAA, Qt::LeftButton); });
                step = Completed;
                return false;
            case Completed:
                // Waits and does not fail, because the flag appears only once the question has
                // been answered and the order written.
                if (c.scalar("SELECT InAllFlag FROM SCManuOrder WHERE OrderNo=?", {order}).toInt() != 1)
                    return false;
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // The early ends of the road also return true, so only the last step reached proves that
        // the whole road was walked.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // No message but the completion's and the exit's questions: nothing failed on the way.
        EXPECT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
        // The list outlives the loop, so it is emptied for the second language to count its own
        // two messages.
        boxes.clear();
    }
}

namespace {

// One document to print: the menu entry that opens it, the object name its window is recognised
// by, and the caption expected in the PDF.
struct PrintedKind {
    const char* menuItem;
    const char* form;
    const char* caption;
};
// The receipt has to stay first, because the number of lines entered and the texts expected both
// depend on index 0.
const PrintedKind kPrintedKinds[] = {
    {"NSCInStore", "frmSCInStoreOrder", "生产入库单"},
    {"NSCTakeOrder", "frmSCTakeMaterial", "领料单"},
    {"NSCTakeReOrder", "frmReturnMaterial", "退料单"},
};

} // namespace

// The three documents go through the same steps one after another, Open to Next, in a single
// login. They are saved and printed but not approved, so the stock is not part of this test. The
// PDFs are read after the program has ended.
TEST_P(ProductionRoadTest, TheReceiptIssueAndReturnPrintTheirSystemTemplateToPdf) {
    enum { Open, Enter, Save, Printing, Next, Done } step = Open;
    PdfPrintSteps printing;
    int kind = 0;
    QStringList pdfs, numbers, failures;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        Connection& c = MainConnection();
        const PrintedKind& k = kPrintedKinds[kind];
        // The base class is enough for the fields used here; the object name makes sure it is the
        // window of the current kind.
        auto* w = ActiveProductionWindow<TfrmProductionStockBill>(main, k.form);
        switch (step) {
        case Open:
            ProductionBaseData(c);
            EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menuItem)));
            step = Enter;
            return false;
        case Enter: {
            if (!w) return false;
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            TypeAndEnter(w->suidbStoreName, QStringLiteral("YW1"));
            SetWorkshop(w->suidbDepartment);
            // The receipt takes three goods; issue and return one.
            const QStringList goods = kind == 0 ? QStringList{"YA", "YB", "YC"} : QStringList{"YA"};
            // The row is set again after the goods are chosen, so the quantity lands on the line
            // just filled wherever the choice has left the current row. The quantities run from 2:
            // the receipt gets 2, 3 and 4, the issue and the return a single 2.
            for (int i = 0; i < goods.size(); ++i) {
                w->dtsDetail->setCurrentRow(i);
                w->lineEntry().WMGoodsChosen(goods[i]);
                w->dtsDetail->setCurrentRow(i);
                w->dtsDetail->edit();
                w->dtsDetail->setValue(QStringLiteral("Quantity"), i + 2);
                w->dtsDetail->post();
            }
            Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
            step = Save;
            return false;
        }
        case Save:
            if (!w) return false;
            if (w->bSave->isEnabled()) {
                failures << QStringLiteral("%1 not saved").arg(k.form);
                return true;
            }
            // Numbers are added in the order of the kinds, as the PDFs are, so one index later
            // finds the table entry, the number and the file that belong together.
            numbers << w->dtsMain->text(QStringLiteral("OrderNo"));
            // The file is named after the form, so the three documents do not overwrite one
            // another in the test's folder.
            printing.start(w->suitbPrint, m_dir.path() + QStringLiteral("/%1.pdf").arg(k.form));
            step = Printing;
            return false;
        case Printing:
            // Called again until the printing steps report their end; only then does an empty
            // failure text mean that there is a PDF.
            if (!printing.tick()) return false;
            if (!printing.failure().isEmpty()) {
                failures << QStringLiteral("%1: %2").arg(k.form, printing.failure());
                return true;
            }
            pdfs << printing.pdf();
            step = Next;
            return false;
        case Next:
            // Counts 0, 1, 2 and returns to Open each time; on reaching 3, the size of the table,
            // the run is done.
            if (++kind < int(std::size(kPrintedKinds))) {
                step = Open;
                return false;
            }
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // An ASSERT and not an EXPECT, because the loop below indexes three PDFs and an early end
    // would have left fewer.
    ASSERT_EQ(pdfs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kPrintedKinds[i].form);
        const QString text = PdfPlainText(pdfs[i]);
        QStringList expected = {QString::fromUtf8(kPrintedKinds[i].caption),
                                numbers.value(i),
                                QStringLiteral("原料仓"),
                                QStringLiteral("一车间"),
                                QStringLiteral("YA100"),
                                QStringLiteral("部件YA"),
                                QStringLiteral("合计"),
                                QStringLiteral("第1页")};
        // Only the receipt was given YB and YC, so only there can their codes be asked for.
        if (i == 0) expected << QStringLiteral("YB100") << QStringLiteral("YC100");
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << " not in:\n" << text.toStdString();
        // Only the lines with goods are printed: no second page of empty rows.
        EXPECT_FALSE(text.contains(QStringLiteral("第2页"))) << text.toStdString();
    }
    // The single message is the question on leaving the program; a second would mean that
    // something complained on the way.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
}

namespace {

// A product typed only in part opens the goods selector, from which the
// operator picks it; the component of a bill of materials likewise.
struct SelectorCase {
    const char* menuItem;
    const char* form;
    const char* typed; // not a whole name or code: the selector opens
    // The goods number looked for twice: among the selector's rows, and afterwards as the bill's
    // GoodsNo or the component's CGoodsNo.
    const char* picked;
};
// "礼" is part of the name "礼盒" and "YC1" the beginning of the code "YC100", so neither names its
// goods in full.
const SelectorCase kSelectorCases[] = {
    {"NSCMainPlanOrder", "frmSCMPlan", "礼", "YP"},
    {"NSCMacOrder", "frmSCManuOrder", "礼", "YP"},
    {"NCKCombine", "frmCKCombine", "礼", "YP"},
    {"NSCMaterail", "frmSCBom", "YC1", "YC"},
};

// The goods selector on screen with the goods among its rows.
GoodsSelectorBase* SelectorShowing(const QString& goodsNo) {
    // Null while the selector is missing, its rows are not open or the goods are not among them.
    // When it succeeds the goods have been located, so the select button can be pressed without a
    // further choice.
    auto* selector = VisibleTopLevel<GoodsSelectorBase>();
    if (!selector || !selector->dtsSelect->isActive() || !selector->dtsSelect->locate("GoodsNo", goodsNo))
        return nullptr;
    return selector;
}

} // namespace

// Each case opens a window, types the partial text, picks from the selector and checks what
// arrived. In the bills the selector opens straight from the product field; in the bill of
// materials it opens above a second modal window, the editor, so that case takes one more stage.
TEST_P(ProductionRoadTest, TheGoodsSelectorPicksAProductInEveryProductionWindow) {
    enum { Open, Type, Pick, Check, Done } step = Open;
    // waited is 0 until the code has been typed into the editor and 1 from then on, which keeps
    // later calls from typing it again; Open resets it for the next case.
    int index = 0, waited = 0;
    QStringList failures;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        Connection& c = MainConnection();
        const SelectorCase& k = kSelectorCases[index];
        const bool bom = QLatin1String(k.form) == QLatin1String("frmSCBom");
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        // Found by object name alone. The static casts below rest on that name, so the form in a
        // case has to belong to the class it is cast to.
        QWidget* w = sub && sub->widget() && sub->widget()->objectName() == QLatin1String(k.form)
                         ? sub->widget()
                         : nullptr;
        auto* editor = VisibleTopLevel<TfrmSetBom>();
        const auto failed = [&](const QString& what) {
            failures << QStringLiteral("%1: %2").arg(QLatin1String(k.form), what);
        };
        switch (step) {
        case Open:
            ProductionBaseData(c);
            // Emptied for each case, so a message from an earlier window is not charged to this
            // one.
            boxes.clear();
            EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menuItem)));
            step = Type;
            waited = 0;
            return false;
        case Type:
            if (!w) return false;
            if (bom) {
                auto* tree = static_cast<TfrmSCBom*>(w);
                QTreeWidgetItem* root = nullptr;
                for (int i = 0; i < tree->suitreeBase->topLevelItemCount(); ++i)
                    if (tree->suitreeBase->topLevelItem(i)->text(0).contains(QStringLiteral("礼盒")))
                        root = tree->suitreeBase->topLevelItem(i);
                // The tree may still be filling; nothing has been pressed yet, so the step can
                // safely be repeated.
                if (!root) return false;
                // The gift box has to be the current item before the button is pressed, since its
                // materials are the ones to be edited.
                tree->suitreeBase->setCurrentItem(root);
                Later(tree, [tree] { QTest::mouseClick(tree->suiButton1, Qt::LeftButton); }); // modal editor
            } else {
                auto* bill = static_cast<TfrmRootOrderBill*>(w);
                QTest::mouseClick(bill->suitbAdd, Qt::LeftButton);
                // Only windows derived from TfrmStockBill have a store to fill in; for the others
                // the cast gives null and the line does nothing.
                if (auto* stock = qobject_cast<TfrmStockBill*>(w)) TypeAndEnter(stock->suidbStoreName, "YW1");
                // Searched for by object name, so one path serves three different window classes;
                // a window without the field ends the run with a message.
                QLineEdit* name = bill->findChild<QLineEdit*>(QStringLiteral("suidbGoodsName"));
                if (!name) {
                    failed("no product field");
                    return true;
                }
                // The typing opens the modal selector and would not return before it is closed, so
                // it is queued and Pick answers it.
                Later(bill, [name, k] { TypeAndEnter(name, QString::fromUtf8(k.typed)); });
            }
            step = Pick;
            return false;
        case Pick: {
            // True only in the short time when the editor is open, no selector stands above it and
            // nothing has been typed.
            if (bom && editor && !VisibleTopLevel<GoodsSelectorBase>() && waited == 0) {
                // A code typed into the editor's new line.
                ++waited;
                // Setting the code on the new line is what calls up the selector, so this too runs
                // outside the callback.
                Later(editor, [editor, k] {
                    DataSet* lines = editor->dbgGoodsCombine->dataSet();
                    lines->append();
                    lines->setValue(QStringLiteral("GoodsCode"), QString::fromUtf8(k.typed));
                });
                return false;
            }
            if (!boxes.isEmpty()) { // the selector failed to read its rows
                failed(boxes.join(" / "));
                // The selector lies above the editor, so it is closed first; both have to go
                // before the modal loops can unwind and the run can end.
                if (auto* s = VisibleTopLevel<GoodsSelectorBase>()) s->reject();
                if (editor) editor->reject();
                return true;
            }
            GoodsSelectorBase* selector = SelectorShowing(QString::fromLatin1(k.picked));
            if (!selector) return false;
            SaveShot(selector, QStringLiteral("road-%1-goods-selector").arg(QLatin1String(k.form)));
            Later(selector, [selector] { QTest::mouseClick(selector->suibtSelect, Qt::LeftButton); });
            step = Check;
            return false;
        }
        case Check: {
            // The choice counts as made only when the selector has gone; before that the window
            // below may not have received the goods.
            if (VisibleTopLevel<GoodsSelectorBase>()) return false;
            if (bom) {
                if (!editor) return false;
                DataSet* lines = editor->dbgGoodsCombine->dataSet();
                // The line was begun with the text "YC1"; finding it under CGoodsNo "YC" shows
                // that the choice replaced the typed part with the real goods.
                if (!lines->locate("CGoodsNo", QString::fromLatin1(k.picked))) failed("component not added");
                Later(editor, [editor] { QTest::mouseClick(editor->suiButton2, Qt::LeftButton); });
            } else {
                auto* bill = static_cast<TfrmRootOrderBill*>(w);
                if (!bill) return false;
                if (bill->dtsMain->text(QStringLiteral("GoodsNo")) != QLatin1String(k.picked))
                    failed("product not taken: " + bill->dtsMain->text(QStringLiteral("GoodsNo")));
                // The bill is cancelled and not saved: the test is about the product field, and no
                // document should remain from it.
                Later(bill, [bill] { QTest::mouseClick(bill->suitbCancel, Qt::LeftButton); });
            }
            if (!boxes.isEmpty()) failed(boxes.join(" / "));
            // Moves to the next case through Open, or ends the run once the table is exhausted.
            if (++index < int(std::size(kSelectorCases))) {
                step = Open;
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
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

namespace {

// The production menu's entries, and the windows they open, as "menu item".
const char* const kProductionMenu[] = {
    "NSC",  "NSCMaterail", "NSCMaterBack", "NSCMain",     "NSCMpalnChange", "N9",   "N12", "NSCMainPlanOrder",
    "MRP1", "MRP2",        "NSCMRP",       "NSCMacOrder", "NSCReport",      "N286", "j1",  "N3"};
// An entry that opens a window, and how that window is to be found: a modal one as the active
// modal widget, another as the active child of the main window.
struct ProductionWindow {
    const char* menuItem;
    // For a modal entry the menu call returns only after the window is closed, so it has to be
    // queued.
    bool modal;
};
// The issue, the return and the receipt are opened here by menu name although they are not among
// the entries checked in the menu itself.
const ProductionWindow kProductionWindows[] = {
    {"NSCMaterail", false}, {"NSCMaterBack", false}, {"NSCMainPlanOrder", false},
    {"NSCMacOrder", false}, {"NSCTakeOrder", false}, {"NSCTakeReOrder", false},
    {"NSCInStore", false},  {"NSCMRP", false},       {"NSCMpalnChange", true},
    {"N9", true},           {"N12", true},           {"MRP2", true},
};

} // namespace

// In English the production menu and every window it opens show no Chinese
// caption; each window is shot in both languages to be looked at.
TEST_P(ProductionRoadTest, ProductionMenuAndWindowsSpeakTheOperatorsLanguage) {
    // Each window takes two stages over separate calls, first opened and then inspected. What is
    // wrong is gathered in leftovers, so one bad caption does not hide those in later windows.
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        QStringList leftovers;
        // -1 means that the menu has not been checked yet; after that this is the position in the
        // window table.
        int index = -1;
        bool opened = false;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(900, 700);
            // The menu is gone through once, in the first call. A missing entry is reported in
            // both languages, a Chinese caption only in English.
            if (index < 0) {
                for (const char* item : kProductionMenu) {
                    QAction* a = main.menuItem(QString::fromLatin1(item));
                    if (!a)
                        leftovers << QStringLiteral("menu: no %1").arg(QLatin1String(item));
                    else if (language && HasChinese(a->text()))
                        leftovers << QStringLiteral("menu: ") + a->text();
                }
                index = 0;
                return false;
            }
            // Tested before the table is read, so the position is in range on the next line.
            if (index >= int(std::size(kProductionWindows))) return true;
            const ProductionWindow& k = kProductionWindows[index];
            if (!opened) {
                // Set before the entry is run, so that while a modal window is open the following
                // calls inspect it and do not run the entry again.
                opened = true;
                if (k.modal)
                    Later(&main, [&main, k] { main.runMenuItem(QString::fromLatin1(k.menuItem)); });
                else
                    EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menuItem))) << k.menuItem;
                return false;
            }
            QWidget* w = nullptr;
            if (k.modal) {
                w = QApplication::activeModalWidget();
            } else if (QMdiSubWindow* sub = main.mdiArea()->activeSubWindow()) {
                w = sub->widget();
            }
            // The window may not be up yet; opened stays true, so the next call only looks again.
            if (!w || !w->isVisible()) return false;
            // A modal window is shot by itself, the others together with the main window that
            // holds them.
            SaveShot(k.modal ? w : static_cast<QWidget*>(&main),
                     QStringLiteral("production-%1-%2").arg(w->objectName(), lang));
            if (language)
                for (const QString& text : ChineseCaptions(w, true))
                    leftovers << w->objectName() + QStringLiteral(": ") + text;
            // A window without lines keeps its header right under the toolbar.
            if (auto* header = w->findChild<QWidget*>(QStringLiteral("pnlMain"));
                header && header->mapTo(w, QPoint(0, 0)).y() > 100)
                leftovers << w->objectName() + QStringLiteral(": header far below the toolbar");
            // The production's own buttons show their whole captions, or sit behind the toolbar's arrow.
            QStringList own{QStringLiteral("btBB")};
            // Only the production order's window has its btAA checked; btBB is looked for in each
            // window and passed over where it is absent.
            if (w->objectName() == QLatin1String("frmSCManuOrder")) own << QStringLiteral("btAA");
            for (const QString& name : own)
                if (auto* b = w->findChild<QToolButton*>(name);
                    b && b->isVisible() && b->width() < b->sizeHint().width())
                    leftovers << w->objectName() + QStringLiteral(": cut ") + b->text();
            // Closing is queued, so this call is finished with the window before it goes. It also
            // lets the waiting menu call return, which the next entry needs.
            if (k.modal) Later(w, [w] { w->close(); });
            // Both have to change together: the next call then opens the following entry and does
            // not inspect this one again.
            opened = false;
            ++index;
            return false;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join('\n').toStdString();
        boxes.clear();
    }
}
