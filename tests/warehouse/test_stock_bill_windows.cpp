// The stock documents' windows driven offscreen on both engines: other
// stock in and out's class and type boxes through add, class, edit and
// cancel; the save's refusals and where they put the focus; the transfer's
// unit arithmetic; "条码打印" on a transfer's colour-size rows; "查询单".

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/warehouse/ProductionStockForms.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "db/PostingStock.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the stock document windows as a user would, by clicks and keys, and checks the outcome at
// three levels: the widgets, the window's data sets dtsMain and dtsDetail, and the tables behind
// them. SetUp opens the main connection and seeds stores, goods and types before a window exists,
// and it replaces message boxes and lookup selectors with recorders so nothing waits for a person.
// The tests then read what was recorded in messages and dialogs. TearDown fails a test in which a
// selector was asked for, so lookups here must resolve by themselves. Globals are process-wide and
// are reset on both sides of a test.
class StockBillWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Each message is recorded and answered at once with 6, so a test reads its refusals from
        // the list in the order they came.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
        // ASSERT, not EXPECT: after a fatal failure in SetUp googletest skips the test body, which
        // could do nothing without this connection.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        // Approvals may take stock below zero. Combining relies on it, since its components are
        // never stocked here; splitting turns it off to get its refusal.
        blnMinusStorage = true;
        Connection& c = conn();
        // The store's number and code differ on purpose: typing "01" and finding "W1" in the
        // document proves the lookup was resolved, not the text copied.
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
               {QStringLiteral("总仓")});
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W2','02',?,0)",
               {QStringLiteral("门店仓")});
        // The reference price 20 is what a transfer line takes as its price, so 2 pieces come to
        // 40.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, SRefPrice) "
               "VALUES('G1','A100',?,?,0,20)",
               {QStringLiteral("衬衫"), QStringLiteral("件")});
        // One type with flag 0 and two with flag 1, so the type box has a different list for each
        // class and index 1 exists only among the out types.
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T1',?,0)",
               {QStringLiteral("盘盈入库")});
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T2',?,1)",
               {QStringLiteral("样品出库")});
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T3',?,1)",
               {QStringLiteral("赠品出库")});
        // The combined product. Its tests expect colour 001 on the document without anyone
        // choosing it.
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CombineFlag, CGroupNo, "
            "SGroupNo) VALUES('P','P100',?,?,0,1,'001','001')",
            {QStringLiteral("礼盒"), QStringLiteral("套")});
        // Both components cost 6, which makes one box cost 2×6 + 1×6 = 18, the figure the
        // combining and splitting tests check.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES('A','A1',?,?,0,6)",
               {QStringLiteral("部件甲"), QStringLiteral("个")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES('B','B1',?,?,0,6)",
               {QStringLiteral("部件乙"), QStringLiteral("个")});
        // One box is 2 of A and 1 of B; the unequal numbers show whether each line is scaled by
        // its own share.
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','A',2)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','B',1)");
        // Stands in for the selector dialog: it notes the request and returns an empty choice, as
        // if nothing had been picked.
        SetLookupSelectorRunner([this](LookupKind, const QString& value, const Condition&) {
            dialogs << "selector:" + value;
            return LookupChoice{};
        });
    }
    // The handlers capture this fixture, so they are taken out before it is destroyed. The windows
    // are locals of the test bodies and are already gone by now.
    void TearDown() override {
        SetLookupSelectorRunner({});
        // No test expects a selector, so an entry here means a typed code or name was not resolved
        // directly; the entry tells which dialog was asked for and with what text.
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Builds a window with its goods and unit dialogs replaced before it is shown, so even the
    // first event cannot open a real one. The caller owns the window.
    template <class W> std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->lineEntry().openGoodsSelector = [this](const QString& text, const Condition&) {
            dialogs << "goods:" + text;
        };
        // An empty answer means no unit was chosen; the request still lands in dialogs and fails
        // the test in TearDown.
        w->lineEntry().chooseUnit = [this](const QStringList& units) {
            dialogs << "unit:" + units.join(',');
            return QString();
        };
        w->show();
        // Showing only queues part of the work; the pending events are handled here so that focus
        // and layout are settled before the first check.
        QApplication::processEvents();
        return w;
    }
    // Selecting everything first makes the typed text replace the old one, and Return is the key
    // that has the field look its text up.
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand; without it a handler on that signal would never run.
    static void choose(TsuiDBComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Hands the goods number straight to the line entry, past the selector. The second first()
    // puts the quantity on the first line whatever row the choice left current, and post() ends
    // the line's edit so its values stand before a save.
    void addGoods(TfrmStockBill& w, int qty) {
        w.dtsDetail->first();
        w.lineEntry().WMGoodsChosen(QStringLiteral("G1"));
        w.dtsDetail->first();
        w.dtsDetail->setValue(QStringLiteral("Quantity"), qty);
        w.dtsDetail->post();
    }
    // Both lists grow through a whole test. A test clears messages before a step whose own
    // messages it checks, while dialogs is left alone for TearDown.
    QStringList messages, dialogs;
};
TESSALY_BOTH_ENGINES(StockBillWindowTest);

TEST_P(StockBillWindowTest, OtherInOutBoxesFollowAddClassEditAndCancel) {
    // The boxes are locked until a document is being edited, though the class box already holds
    // its two entries.
    auto w = open<TfrmCKOtherInOut>();
    EXPECT_FALSE(w->suiCmbStoreType->isEnabled());
    EXPECT_FALSE(w->suidblkbInOutType->isEnabled());
    EXPECT_EQ(items(w->suiCmbStoreType), QStringList({QStringLiteral("入库类"), QStringLiteral("出库类")}));

    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_TRUE(w->suiCmbStoreType->isEnabled());
    // A new document has no class, not the first one by default; the type box stays shut because
    // its list depends on the class.
    EXPECT_EQ(w->suiCmbStoreType->currentIndex(), -1);
    EXPECT_FALSE(w->suidblkbInOutType->isEnabled());
    typeAndEnter(w->suidbStoreName, QStringLiteral("01"));
    addGoods(*w, 2);
    // Saved without a class: the class's refusal comes before the type's.
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // value(0) gives an empty string when no message came, so a missing refusal fails the
    // comparison instead of reading past the list's end.
    EXPECT_EQ(messages.value(0), EmptyFieldText(QStringLiteral("出入库类型")));
    EXPECT_EQ(QApplication::focusWidget(), w->suiCmbStoreType);

    // The out class offers the out types only.
    choose(w->suiCmbStoreType, 1);
    EXPECT_TRUE(w->suidblkbInOutType->isEnabled());
    EXPECT_EQ(items(w->suidblkbInOutType),
              QStringList({QStringLiteral("样品出库"), QStringLiteral("赠品出库")}));
    // Index 1 counts within the filtered list, so it is T3, the second out type, not the second
    // row of the table.
    choose(w->suidblkbInOutType, 1);
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("InOutTypeNo")), "T3");
    // Another class: the type of the other class is gone, and so is the choice.
    choose(w->suiCmbStoreType, 0);
    EXPECT_EQ(items(w->suidblkbInOutType), QStringList({QStringLiteral("盘盈入库")}));
    // The field has to be emptied along with the list; otherwise the document could be saved as
    // stock in with T3, an out type.
    EXPECT_TRUE(w->dtsMain->isNull(QStringLiteral("InOutTypeNo")));
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_EQ(messages.value(0), EmptyFieldText(QStringLiteral("出入库业务类型")));
    EXPECT_EQ(QApplication::focusWidget(), w->suidblkbInOutType);
    choose(w->suidblkbInOutType, 0);
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // A disabled save button is the sign that the save went through and the window left editing;
    // both boxes lock again with it.
    EXPECT_FALSE(w->suitbSave->isEnabled());
    EXPECT_FALSE(w->suiCmbStoreType->isEnabled());
    EXPECT_FALSE(w->suidblkbInOutType->isEnabled());
    EXPECT_EQ(w->suidblkbInOutType->currentText(), QStringLiteral("盘盈入库"));
    const QString number = w->dtsMain->text(QStringLiteral("OrderNo"));
    // The class is stored as the box's index: 0 for in, which is the flag of the chosen type T1 as
    // well.
    EXPECT_EQ(conn().scalar("SELECT InOutFlag FROM CKOtherInOut WHERE OrderNo=?", {number}).toInt(), 0);

    // Edit: the class opens, the type waits for the class to be chosen anew.
    QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
    EXPECT_TRUE(w->suiCmbStoreType->isEnabled());
    EXPECT_FALSE(w->suidblkbInOutType->isEnabled());
    choose(w->suiCmbStoreType, 1);
    EXPECT_TRUE(w->suidblkbInOutType->isEnabled());
    // Cancelled after the class was switched to out but before a type was picked, the halfway
    // state in which the old type could be lost.
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    EXPECT_FALSE(w->suiCmbStoreType->isEnabled());
    EXPECT_FALSE(w->suidblkbInOutType->isEnabled());
    // The saved type is back, so neither the switched class nor an emptied type survives the
    // cancel.
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("InOutTypeNo")), "T1");

    // Approved: the in class brings the goods into the store.
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    // The 2 pieces of the only line, in a store that held no row for these goods before.
    EXPECT_EQ(Decimal::fromVariant(
                  conn().scalar("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='W1'")),
              Decimal(2));
}

TEST_P(StockBillWindowTest, TransferChecksItsStoresAndKeepsItsUnitArithmetic) {
    auto w = open<TfrmCKMove>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    typeAndEnter(w->suidbOutStoreName, QStringLiteral("01"));
    // The same store on both sides is accepted while typing; only the save refuses it.
    typeAndEnter(w->suidbInStoreName, QStringLiteral("01"));
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("OutStoreNo")), "W1");
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("InStoreName")), QStringLiteral("总仓"));
    addGoods(*w, 2);
    // The goods' sale reference price and the line's value.
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("Price")), Decimal(20));
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("Amount")), Decimal(40));
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // The whole list is compared, so one refusal and no second message is what passes.
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("调入仓库与调出仓库不能相同！"))}));
    EXPECT_EQ(QApplication::focusWidget(), w->suidbInStoreName);
    // The refusal comes before anything is written: no header is left in the table.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKMove").toInt(), 0);

    // A unit quantity of 3 at a rate of 0.5 is 6 of the base unit, and back.
    w->dtsDetail->first();
    // A unit of its own, as the unit dialog leaves it (without asking here).
    w->dtsDetail->suspendHooks();
    w->dtsDetail->setValue(QStringLiteral("Unit"), QStringLiteral("包"));
    w->dtsDetail->setValue(QStringLiteral("UnitRate"), Decimal::fromString("0.5").toVariant());
    w->dtsDetail->resumeHooks();
    // With the hooks back on, setting the unit quantity works out the rest: 3 / 0.5 = 6 of the
    // base unit.
    w->dtsDetail->setValue(QStringLiteral("UnitQuantity"), 3);
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("Quantity")), Decimal(6));
    EXPECT_EQ(w->dtsDetail->text(QStringLiteral("MixUnit")), QStringLiteral("3包"));
    // The value follows the base quantity, not the unit quantity: 6 × 20 = 120.
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("Amount")), Decimal(120));
    // The other direction multiplies: 8 × 0.5 = 4 units.
    w->dtsDetail->setValue(QStringLiteral("Quantity"), 8);
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("UnitQuantity")), Decimal(4));
    // A rate of 0 never divides: the quantity stays.
    messages.clear();
    // The hooks are off while the rate becomes 0, so the change of the unit quantity below is the
    // first calculation to meet it.
    w->dtsDetail->suspendHooks();
    w->dtsDetail->setValue(QStringLiteral("UnitRate"), 0);
    w->dtsDetail->resumeHooks();
    w->dtsDetail->setValue(QStringLiteral("UnitQuantity"), 5);
    // The 8 from before stands, and the user is told rather than left with a silent mismatch.
    EXPECT_EQ(w->dtsDetail->asDecimal(QStringLiteral("Quantity")), Decimal(8));
    EXPECT_FALSE(messages.isEmpty());
    w->dtsDetail->post();

    // Another in-store: saved, and its labels list the goods.
    w->suidbInStoreName->clear();
    typeAndEnter(w->suidbInStoreName, QStringLiteral("02"));
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // ASSERT, because the labels and the query below need a saved document with a number.
    ASSERT_FALSE(w->suitbSave->isEnabled());
    const QString number = w->dtsMain->text(QStringLiteral("OrderNo"));
    EXPECT_TRUE(number.startsWith("DB")) << number.toStdString();
    // Starts at -1 so that a labels window that never ran can be told from one that ran and listed
    // nothing.
    int rows = -1;
    QString table;
    // Takes the place of running the labels dialog, which would otherwise wait for a user. The
    // cast relies on the transfer handing over a TfrmPrintBarcode here. The window is shown and
    // its events handled before its rows are counted.
    w->runLabels = [&](TfrmRootDialog& dialog) {
        auto& labels = static_cast<TfrmPrintBarcode&>(dialog);
        table = labels.strBTableDetail + "/" + labels.strBTableDetailCS + "/" + labels.strBOrderNo;
        labels.show();
        QApplication::processEvents();
        rows = labels.dtsBarCode->rowCount();
        labels.close();
    };
    w->N20->trigger();
    // The labels must read the transfer's own line and colour-size tables and this document's
    // number; one string checks all three.
    EXPECT_EQ(table, "CKMoveDetail/CKMoveDetailCS/" + number);
    EXPECT_EQ(rows, 1);

    // "查询单" opens its picker and the chosen document.
    QString caption;
    // Answers for the user with the number saved above; the caption is kept to show that the
    // transfer's own picker was prepared.
    w->runPicker = [&](TfrmRootSelectOrder& picker) {
        caption = picker.windowTitle();
        return number;
    };
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    w->bQueryExecute();
    EXPECT_EQ(caption, QStringLiteral("选择仓库调拨单"));
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("OrderNo")), number);
}

// Combining: the product chosen by its name brings its components for one,
// the quantity scales them (1 to 5, and 1 to 0 to 5 from the quantity before
// the 0), the master's cost follows; saved and approved.
TEST_P(StockBillWindowTest, CombiningChoosesItsProductAndScalesItsComponents) {
    auto w = open<TfrmCKCombine>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // No store yet: only the notice.
    w->suitbGoodsName->click();
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("请先选择组装仓库！"))}));
    typeAndEnter(w->suidbStoreName, QStringLiteral("01"));
    messages.clear();
    // The name is set, not typed, and the button does the lookup. The name matches one product, so
    // it is taken without a selector.
    w->suidbGoodsName->setText(QStringLiteral("礼盒"));
    w->suitbGoodsName->click();
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("GoodsNo")), "P");
    EXPECT_EQ(w->dtsMain->asDecimal(QStringLiteral("Quantity")), Decimal(1));
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("ColorNo")), "001");
    // The components as "goods×quantity" in row order. Rows without a goods number are blank entry
    // lines and are left out.
    const auto lines = [&] {
        QStringList out;
        for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
            if (!w->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                out << w->dtsDetail->valueAt(r, "GoodsNo").toString() + "×" +
                           Decimal::fromVariant(w->dtsDetail->valueAt(r, "Quantity")).toString();
        return out;
    };
    EXPECT_EQ(lines(), QStringList({"A×2", "B×1"}));
    // Tab leaves the field, and leaving it is what hands the typed quantity over to be scaled.
    const auto typeQuantity = [&](const QString& q) {
        w->suidbQuantity->setFocus();
        w->suidbQuantity->selectAll();
        QTest::keyClicks(w->suidbQuantity, q);
        QTest::keyClick(w->suidbQuantity, Qt::Key_Tab);
    };
    // From 1 to 5 each line grows by its own share: A 2×5 = 10, B 1×5 = 5.
    typeQuantity("5");
    EXPECT_EQ(lines(), QStringList({"A×10", "B×5"}));
    // 10×6 + 5×6 = 90 for the components, and 90 / 5 = 18 for one product.
    EXPECT_EQ(w->dtsMain->asDecimal(QStringLiteral("CKAmount")), Decimal(90));
    EXPECT_EQ(w->dtsMain->asDecimal(QStringLiteral("CKPrice")), Decimal(18));
    // Scaling down works from the quantity before it: A 10 × 1/5 = 2, B 5 × 1/5 = 1.
    typeQuantity("1");
    EXPECT_EQ(lines(), QStringList({"A×2", "B×1"}));
    // The 0 is refused and must not become the base of the next scaling, since no factor leads
    // from 0 back to 5.
    typeQuantity("0");
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("成品数量不能为0！"))}));
    // Scaled from the 1 before the 0: A 2 × 5/1 = 10, B 1 × 5/1 = 5.
    typeQuantity("5");
    EXPECT_EQ(lines(), QStringList({"A×10", "B×5"}));
    messages.clear();
    // Needed for the approval below: A and B have no stock, so taking them out goes below zero.
    blnMinusStorage = true;
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString number = w->dtsMain->text(QStringLiteral("OrderNo"));
    EXPECT_TRUE(number.startsWith("ZZ")) << number.toStdString();
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The product arrives in the stock by colour and size, under the colour its choice put on the
    // document.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar(
                  "SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='P' AND StoreNo='W1' AND ColorNo='001'")),
              Decimal(5));
    // The 10 of A leave a store that had none, hence -10.
    EXPECT_EQ(Decimal::fromVariant(
                  conn().scalar("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='A' AND StoreNo='W1'")),
              Decimal(-10));
}

// Splitting: its own captions and store notice; the product chosen by its
// name brings its components for one, the quantity scales them; approval
// takes the product out at its colour and size and brings the components in;
// a product short of stock is refused with splitting's own message, nothing
// changed; un-approval puts everything back.
TEST_P(StockBillWindowTest, SplittingTakesItsProductApartIntoItsComponents) {
    // 3 boxes in the store at colour and size 001.
    UpsertCurrStoreCS(conn(), "P", "W1", "001", "001", Decimal(3), false);
    // The store's total and its stock by colour and size are separate tables, so the 3 boxes are
    // entered in both; the checks below read both.
    P_InOutCurrStock(conn(), "P", "W1", Decimal(3), 0, kStockIn);
    auto w = open<TfrmCKDepart>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("拆卸单"));
    // A label that cannot be found gives an empty text, so the comparison fails with a readable
    // message instead of a crash.
    const auto caption = [&](const char* label) {
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(label));
        return l ? l->text() : QString();
    };
    EXPECT_EQ(caption("lblStoreName"), QStringLiteral("拆卸仓库"));
    EXPECT_EQ(caption("lblQuantity"), QStringLiteral("拆卸数量"));
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->suitbGoodsName->click();
    EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("请先选择拆卸仓库！"))}));
    // Without a store the button stops at its notice and leaves the product empty.
    EXPECT_TRUE(w->dtsMain->text(QStringLiteral("GoodsNo")).isEmpty());
    typeAndEnter(w->suidbStoreName, QStringLiteral("01"));
    messages.clear();
    w->suidbGoodsName->setText(QStringLiteral("礼盒"));
    w->suitbGoodsName->click();
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("GoodsNo")), "P");
    EXPECT_EQ(w->dtsMain->asDecimal(QStringLiteral("Quantity")), Decimal(1));
    // Lists the components as "goods×quantity", skipping the blank entry lines.
    const auto lines = [&] {
        QStringList out;
        for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
            if (!w->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                out << w->dtsDetail->valueAt(r, "GoodsNo").toString() + "×" +
                           Decimal::fromVariant(w->dtsDetail->valueAt(r, "Quantity")).toString();
        return out;
    };
    EXPECT_EQ(lines(), QStringList({"A×2", "B×1"}));
    // Replaces the quantity and leaves the field with Tab, which triggers the scaling.
    const auto typeQuantity = [&](const QString& q) {
        w->suidbQuantity->setFocus();
        w->suidbQuantity->selectAll();
        QTest::keyClicks(w->suidbQuantity, q);
        QTest::keyClick(w->suidbQuantity, Qt::Key_Tab);
    };
    // More than the store holds: saved, but its approval is refused.
    typeQuantity("4");
    EXPECT_EQ(lines(), QStringList({"A×8", "B×4"}));
    // 8×6 + 4×6 = 72 for 4 boxes, so the price shown below is 72 / 4 = 18.
    EXPECT_EQ(w->dtsMain->asDecimal(QStringLiteral("CKAmount")), Decimal(72));
    // The product's cost is shown, never typed.
    EXPECT_TRUE(w->suidbAmount->isDataReadOnly());
    EXPECT_TRUE(w->suidbPrice->isDataReadOnly());
    EXPECT_EQ(Decimal::fromString(w->suidbPrice->text()), Decimal(18));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString number = w->dtsMain->text(QStringLiteral("OrderNo"));
    EXPECT_TRUE(number.startsWith("CD")) << number.toStdString();
    EXPECT_EQ(w->dtsMain->text(QStringLiteral("ColorNo")), "001");
    // A store without a row for the goods counts as 0, so the same check works before the
    // components first arrive.
    const auto stock = [&](const char* goods) {
        return Decimal::fromVariant(conn().scalar(
            "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo='W1'",
            {QString::fromLatin1(goods)}));
    };
    // The product's stock at the one colour and size the document uses; it has to move together
    // with the total.
    const auto stockCS = [&] {
        return Decimal::fromVariant(conn().scalar("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStoreCS WHERE "
                                                  "GoodsNo='P' AND StoreNo='W1' AND ColorNo='001' AND "
                                                  "SizeNo='001'"));
    };
    // From here stock may not go below zero, so taking out 4 of the 3 boxes must fail.
    blnMinusStorage = false;
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    // ASSERT, because the next lines read the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("【礼盒】"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(TranslateText(QStringLiteral("当前库存")) + ": 3"))
        << messages[0].toStdString();
    // The refused approval leaves no half-done work: the document is unapproved, the product
    // untouched and no component added.
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKDepart WHERE OrderNo=?", {number}).toInt(), 0);
    EXPECT_EQ(stock("P"), Decimal(3));
    EXPECT_EQ(stock("A"), Decimal(0));

    // Within the stock: 3 boxes into 6 A and 3 B.
    QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
    // The refused document can still be edited. From 4 to 3 the lines become A 8 × 3/4 = 6 and B 4
    // × 3/4 = 3.
    typeQuantity("3");
    EXPECT_EQ(lines(), QStringList({"A×6", "B×3"}));
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKDepart WHERE OrderNo=?", {number}).toInt(), 1);
    EXPECT_TRUE(w->imgCheck->isVisible());
    // All 3 boxes are gone, from the total and from the colour and size, which the rule against
    // negative stock still allows.
    EXPECT_EQ(stock("P"), Decimal(0));
    EXPECT_EQ(stockCS(), Decimal(0));
    EXPECT_EQ(stock("A"), Decimal(6));
    EXPECT_EQ(stock("B"), Decimal(3));
    // Splitting moves no cost.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='A'")), Decimal(6));

    // This button takes the approval back: the flag returns to 0 and each stock to its figure from
    // before, A and B to 0 and the product to 3.
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM CKDepart WHERE OrderNo=?", {number}).toInt(), 0);
    EXPECT_EQ(stock("P"), Decimal(3));
    EXPECT_EQ(stockCS(), Decimal(3));
    EXPECT_EQ(stock("A"), Decimal(0));
    EXPECT_EQ(stock("B"), Decimal(0));
}

// Every picker of the table opens on its statements.
TEST_P(StockBillWindowTest, EveryPickerOpensOnItsStatements) {
    for (const WarehousePickerDef& d : WarehousePickerDefs()) {
        std::unique_ptr<TfrmRootSelectOrder> p(CreateWarehousePicker(d.className, nullptr));
        // A null picker means its class name in the table is not known to the function that
        // creates them; the caption is read next, so the test stops here.
        ASSERT_TRUE(p) << d.className.toStdString();
        EXPECT_EQ(p->windowTitle(), d.caption);
        // A picker of documents without lines (the plan's) has no line statement.
        EXPECT_FALSE(d.masterKey.isEmpty());
        // Each key that is given must name exactly one row in XTSqlData; a missing statement and a
        // doubled one both fail, with the key in the message.
        for (const QString& key : {d.masterKey, d.detailKey}) {
            if (!key.isEmpty()) {
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTSqlData WHERE DataNo=?", {key}).toInt(), 1)
                    << key.toStdString();
            }
        }
        const QString sql =
            conn().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo=?", {d.masterKey}).toString();
        // The statement carries %s where the picker's condition goes; 1=1 is true for each row, so
        // the query runs unfiltered. This shows only that the engine accepts the statement,
        // whatever it returns.
        conn().query(QString(sql).replace("%s", "1=1"));
    }
}

} // namespace

namespace {

// Combining and splitting scale the components from the product's last
// quantity that was not 0, through every step the window takes meanwhile:
// 5, then 0 (refused), a save refused at 0, then 5 again gives A×10, B×5.
TEST_P(StockBillWindowTest, ComponentsScaleFromTheLastQuantityNotZeroThroughARefusedSave) {
    // The two windows are held by their common base, so one body tests both. The name goes into
    // the trace, since a failure's line number is the same for either.
    const struct {
        const char* name;
        std::function<std::unique_ptr<TfrmStockBill>()> open;
    } cases[] = {{"combining", [this] { return std::unique_ptr<TfrmStockBill>(open<TfrmCKCombine>()); }},
                 {"splitting", [this] { return std::unique_ptr<TfrmStockBill>(open<TfrmCKDepart>()); }}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<TfrmStockBill> w = k.open();
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        typeAndEnter(w->suidbStoreName, QStringLiteral("01"));
        w->suidbGoodsName->setText(QStringLiteral("礼盒"));
        w->suitbGoodsName->click();
        const auto lines = [&] {
            QStringList out;
            for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
                if (!w->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                    out << w->dtsDetail->valueAt(r, "GoodsNo").toString() + "×" +
                               Decimal::fromVariant(w->dtsDetail->valueAt(r, "Quantity")).toString();
            return out;
        };
        const auto typeQuantity = [&](const QString& q) {
            w->suidbQuantity->setFocus();
            w->suidbQuantity->selectAll();
            QTest::keyClicks(w->suidbQuantity, q);
            QTest::keyClick(w->suidbQuantity, Qt::Key_Tab);
        };
        ASSERT_EQ(lines(), QStringList({"A×2", "B×1"}));
        typeQuantity("5");
        EXPECT_EQ(lines(), QStringList({"A×10", "B×5"}));
        // The refusal at 0 is the first chance to lose the 5; the save attempted next is the
        // second.
        typeQuantity("0");
        // Cleared after the 0's own message, so that what is found below comes from the save.
        messages.clear();
        QTest::mouseClick(w->suitbSave, Qt::LeftButton);
        // An enabled save button means the window is still editing, so the document was not saved
        // with a product quantity of 0.
        EXPECT_TRUE(w->bSave->isEnabled()) << "saved at 0";
        EXPECT_FALSE(messages.isEmpty());
        typeQuantity("5");
        // The last quantity not 0 was 5 as well, so the factor is 1 and the lines keep 10 and 5.
        // Taking 1 as the base instead would give 50 and 25.
        EXPECT_EQ(lines(), QStringList({"A×10", "B×5"}));
        // Ends the edit before the window is destroyed at the end of this round.
        QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    }
}

// The connection fails in the middle of an approval, and so does the
// reconnection: "无法连接到服务器！系统将退出。" is shown once, the program is
// ended once, and nothing more goes to the database (no reload of the bill,
// no log line, no second reconnection), on both engines.
TEST_P(StockBillWindowTest, AFailedReconnectionDuringAnApprovalSaysSoOnce) {
    InstallReconnection(); // as the program's start-up does
    int terminations = 0;
    // Counts the request to end the program instead of carrying it out, which would take the test
    // run down with it.
    SetTerminationHook([&terminations] { ++terminations; });
    strAccountDB = accountDb();
    auto w = open<TfrmCKCombine>();
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    typeAndEnter(w->suidbStoreName, QStringLiteral("01"));
    w->suidbGoodsName->setText(QStringLiteral("礼盒"));
    w->suitbGoodsName->click();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    // The bill has to be saved while the connection still works, so that the fault falls into the
    // approval and not into the save.
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    messages.clear();

    // From the approval's first change on, the account answers nothing: the
    // server takes a new session (its set-up statements go through), but the
    // reconnection's probe of the account fails, so the connection stands
    // open and useless.
    const QString gone = TranslateText(QStringLiteral("无法连接到服务器！系统将退出。"));
    bool failing = false;
    int afterTheBox = 0;
    // Sees the main connection's statements and can stop one by throwing. Reads pass until the
    // first UPDATE; from then on failing stays true and everything but session set-up is lost,
    // reads included.
    MainConnection().setStatementHook([&](const QString& sql) {
        const QString s = sql.trimmed();
        if (!failing && !s.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) return;
        failing = true;
        if (s.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive) ||
            s.startsWith(QLatin1String("SET "), Qt::CaseInsensitive))
            return;
        // Counts the statements tried after the user was told the program is ending; one reload or
        // log line would show here.
        if (messages.contains(gone)) ++afterTheBox;
        throw DbError(QStringLiteral("server closed the connection unexpectedly"), QString(),
                      DbFailure::ConnectionLost);
    });
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    // The hooks capture locals of this test and would go on failing statements, so all are removed
    // before the checks.
    MainConnection().setStatementHook({});
    SetTerminationHook({});
    SetConnectionLostHandler({});
    // Shows that the approval got as far as an UPDATE, so that a fault never reached is not taken
    // for one handled badly.
    EXPECT_TRUE(failing);
    // Joined into one text, a second box or any other message makes the comparison fail and shows
    // what it was.
    EXPECT_EQ(messages.join(" / ").toStdString(), gone.toStdString());
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(afterTheBox, 0);
    // Nothing of the approval landed.
    Connection check;
    // A connection of its own, because the main one was left unusable and carries the state under
    // test.
    ASSERT_TRUE(check.open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    // The highest flag over the table is still 0, so no bill counts as approved.
    EXPECT_EQ(check.scalar("SELECT COALESCE(MAX(CheckFlag),0) FROM CKCombine").toInt(), 0);
}

} // namespace

// The toolbar's buttons keep their whole captions in both languages in a
// window 980 pixels wide (the material issue and return carry the most
// buttons): what does not fit moves behind the toolbar's arrow, nothing is
// cut ("Delete Rov", "olor/Size").
TEST_P(StockBillWindowTest, TheMaterialWindowsToolbarsKeepWholeCaptionsInBothLanguages) {
    for (int language : {0, 1}) {
        // Set before the window is built, so its captions and button widths come from this
        // language.
        intLanguage = language;
        for (const char* form : {"frmSCTakeMaterial", "frmReturnMaterial", "frmInitStoreGoods"}) {
            SCOPED_TRACE(std::string(form) + (language ? " en" : " zh"));
            std::unique_ptr<TfrmStockBill> w;
            if (QByteArray(form) == "frmSCTakeMaterial") w = std::make_unique<TfrmSCTakeMaterial>();
            else if (QByteArray(form) == "frmReturnMaterial") w = std::make_unique<TfrmReturnMaterial>();
            else w = std::make_unique<TfrmInitStoreGoods>();
            // The width is fixed before showing, and the events are handled after it, so the
            // toolbar has settled which buttons fit.
            w->resize(980, 640);
            w->show();
            QApplication::processEvents();
            int shown = 0;
            for (QAction* a : w->suitbHead->actions()) {
                // An action without a tool button gives null. Such actions, hidden buttons (those
                // moved behind the arrow) and buttons without text have no caption to be cut, so
                // they are passed over.
                auto* b = qobject_cast<QToolButton*>(w->suitbHead->widgetForAction(a));
                if (!b || !b->isVisible() || b->text().isEmpty()) continue;
                ++shown;
                // A button narrower than its size hint has too little room for its caption.
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            }
            // Guards the loop above, which would pass just as well if no button were visible at
            // all.
            EXPECT_GT(shown, 8);
            SaveShot(w.get(), QStringLiteral("%1-toolbar-%2").arg(form, language ? "en" : "zh"));
        }
    }
    // The language is a global, so it is put back for whatever runs next.
    intLanguage = 0;
}
