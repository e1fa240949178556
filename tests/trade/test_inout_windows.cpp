// The purchase receipt's and the sales delivery's windows driven offscreen on
// both engines: the header through its lookups, lines, save, approval,
// un-approval and red reversal; "选单" from an order and a return inserted
// by the test; the save's refusals and where they put the focus; "查询单";
// "条码打印" with and without colour-size rows; the client's credit labels;
// opening on a number handed over.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "backoffice/trade/TradeSelect.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the windows: it seeds partners, a store and goods, and replaces message boxes and
// selection dialogs by functions that note the call and return at once. Nothing then waits for a
// user, and a test reads in messages what the user would have been told.
class InOutWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base class leaves just its own SetUp, so it has to be asked for
        // here before the connection is used.
        if (HasFatalFailure()) return;
        // The settings are globals that outlive a test, so they are reset before this test sets
        // its own and again in TearDown.
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            // Keeps the text and answers 6 to whatever was asked. Tests compare this list with the
            // exact texts, so an additional message makes them fail.
            messages << message;
            return 6;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        // This name must appear in the approver's box once a document is approved.
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        // Number and code differ on purpose: tests type the code S01 and then expect the number S1
        // in the document, which shows that the lookup ran.
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S1','S01',?)",
               {QStringLiteral("华联纺织")});
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S2','S02',?)",
               {QStringLiteral("远东布业")});
        // The credit labels are computed from these figures: 150 receivable less 50 advance shows
        // as 100.00, beside the limits of 30 days and 5000.00.
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount, SDayMax, "
               "SAmountMax) VALUES('C1','C01',?,150,50,30,5000)",
               {QStringLiteral("百货商场")});
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
               {QStringLiteral("总仓")});
        // The receipt tests count on the price 12.5 and the delivery tests on 20. CSOptions 0
        // makes these goods whose quantity is typed in the line itself.
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
            "VALUES('G1','A100',?,?,0,12.5,20)",
            {QStringLiteral("衬衫"), QStringLiteral("件")});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
            "VALUES('G2','A200',?,?,0,30,45)",
            {QStringLiteral("长裤"), QStringLiteral("条")});
        SetLookupSelectorRunner([this](LookupKind, const QString& value, const Condition&) {
            // Reached when a typed code is not resolved by itself. The default choice is returned,
            // and the entry noted here makes TearDown fail, so such a lookup cannot go by
            // unnoticed.
            dialogs << "selector:" + value;
            return LookupChoice{};
        });
    }
    void TearDown() override {
        // This function and the message handler hold a pointer to the fixture, so both are taken
        // out before it goes away.
        SetLookupSelectorRunner({});
        // Holds for each test of the fixture: no lookup, goods or unit dialog may have opened that
        // the test did not provide for by a function of its own.
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
        SetMessageHandler(nullptr);
        // Closed before the base class takes down the test database.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        return conn().scalar(sql, values);
    }
    // Reads a number as Decimal, so that amounts are compared exactly and not through a double.
    Decimal dec(const QString& sql, const QVariantList& values = {}) {
        return Decimal::fromVariant(scalar(sql, values));
    }

    // Builds the window of one kind and hands it to the caller, who owns it. The goods and unit
    // dialogs are replaced before it is shown, and these functions point to the fixture, so the
    // window must be gone before the fixture is.
    std::unique_ptr<TfrmInOutOrder> open(bool delivery) {
        std::unique_ptr<TfrmInOutOrder> w;
        if (delivery)
            w = std::make_unique<TfrmCKXSOrder>();
        else
            w = std::make_unique<TfrmCKJHOrder>();
        w->lineEntry().openGoodsSelector = [this](const QString& text, const Condition&) {
            dialogs << "goods:" + text;
        };
        w->lineEntry().chooseUnit = [this](const QStringList& units) {
            dialogs << "unit:" + units.join(',');
            return QString();
        };
        w->show();
        // Lets the events of showing run, so that the window is ready for clicks and keys when the
        // caller gets it.
        QApplication::processEvents();
        return w;
    }
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Selecting the old text first makes the typed text replace it. Return then ends the
        // entry, which is what starts the lookup of a code.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The goods chosen into the current line, then its quantity typed; the next line is current after.
    static void line(TfrmInOutOrder& w, const char* goods, int qty) {
        // The row is remembered because choosing goods may move the current line, and the quantity
        // has to land in the line that got the goods.
        const int row = w.dtsDetail->currentRow();
        w.lineEntry().WMGoodsChosen(QString::fromLatin1(goods));
        w.dtsDetail->setCurrentRow(row);
        // Set in the data set and not typed in the grid; what follows from the quantity, such as
        // the amount, has to come from the data set's own events.
        w.dtsDetail->setValue("Quantity", qty);
        w.dtsDetail->post();
        w.dtsDetail->setCurrentRow(row + 1);
    }
    // The type chosen by key in its box: Home the first, End the second.
    static void chooseType(TfrmInOutOrder& w, Qt::Key key) {
        // Goes through the keyboard as a user does. A disabled box ignores the key, which the test
        // of the locked type depends on.
        w.suiCmbInStoreType->setFocus();
        QTest::keyClick(w.suiCmbInStoreType, key);
    }
    // On the box's indicator (its middle may lie beyond the text).
    static void clickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Counts lines with goods, since the grid is filled up with blank lines and its row count says
    // nothing about the entries.
    static int goodsLines(const DataSet& lines) {
        int n = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (!lines.valueAt(r, "GoodsNo").toString().isEmpty()) ++n;
        return n;
    }
    // New bill: partner and store typed, goods and quantities entered.
    void enter(TfrmInOutOrder& w, const QString& partnerCode,
               const QVector<std::pair<const char*, int>>& goodsQty) {
        QTest::mouseClick(w.suitbAdd, Qt::LeftButton);
        // An enabled bSave is the sign, here and in the tests, that the document is being edited.
        // This check ends just the helper when it fails, not the test that called it.
        ASSERT_TRUE(w.bSave->isEnabled());
        typeAndEnter(w.suidbPartner, partnerCode);
        typeAndEnter(w.suidbStoreName, "01");
        w.dtsDetail->first();
        for (const auto& [goods, qty] : goodsQty)
            line(w, goods, qty);
    }
    QString save(TfrmInOutOrder& w) {
        // The result tells success from refusal: after a refused save the window is still being
        // edited and the number is empty, otherwise it is the document's number. Callers test for
        // empty before they go on.
        QTest::mouseClick(w.suitbSave, Qt::LeftButton);
        return w.bSave->isEnabled() ? QString() : w.dtsMain->text("OrderNo");
    }

    // Texts of the messages shown so far, in order. Tests clear the list before the step whose
    // messages they compare.
    QStringList messages;
    // Dialogs that asked to open although no test expected them; TearDown wants this empty.
    QStringList dialogs;
};
TESSALY_BOTH_ENGINES(InOutWindowTest);

// An approved purchase order (or return) of supplier S1 into store W1: goods
// G1 ordered 10, 4 received; goods G2 ordered 5, all received.
void InsertSource(Connection& c, const QString& table, const QString& number, const QString& partnerField,
                  const QString& partner, const QString& doneField, int checkFlag = 1) {
    // Partner column and moved-quantity column differ between purchase and sales tables and are
    // put in by name. With checkFlag 0 the document stays unapproved, and a picker for sources
    // must leave it out.
    c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, CheckFlag, FinishFlag, StopFlag, "
                          "RedFlag, HasRed, Memo) VALUES(?, ?, ?, 'W1', ?, 0, 0, 0, 0, 'src')")
               .arg(table, partnerField),
           {number, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"), partner, checkFlag});
    // Open is qty less done: 10 - 4 = 6 for G1 and 5 - 5 = 0 for G2, so a load brings one line.
    // The price must be a whole number in text form, because the amount is worked out through
    // toInt, as in 10 * 11 = 110.
    struct Line {
        int serial;
        const char* goods;
        int qty, done;
        const char* price;
    } lines[] = {{1, "G1", 10, 4, "11"}, {2, "G2", 5, 5, "28"}};
    for (const Line& l : lines) {
        c.exec(
            QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, OrigPrice, "
                           "Price, DisCount, TaxRate, Amount, %2, Unit, UnitRate, UnitQuantity, UnitPrice) "
                           "VALUES(?, ?, ?, 0, ?, ?, ?, 100, 0, ?, ?, '', 1, ?, ?)")
                .arg(table, doneField),
            {number, l.serial, l.goods, l.qty, l.price, l.price, l.qty * QString(l.price).toInt(), l.done,
             l.qty, l.price});
        // One row per line with the same figures as the line itself, so that both levels agree on
        // what is open.
        c.exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, %2) "
                              "VALUES(?, ?, '001', '001', ?, ?)")
                   .arg(table, doneField),
               {number, l.serial, l.qty, l.done});
    }
}

} // namespace

TEST_P(InOutWindowTest, TheHeaderCarriesTheDocumentsControlsInBothLanguages) {
    for (bool delivery : {false, true})
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::to_string(delivery) + "/" + std::to_string(language));
            // Set before the window is built, so that its captions are made in the language under
            // test.
            intLanguage = language;
            auto w = open(delivery);
            ASSERT_TRUE(w->isOpened()) << messages.join('\n').toStdString();
            EXPECT_EQ(w->objectName(), delivery ? "frmCKXSOrder" : "frmCKJHOrder");
            // The partner box is the one control in this list whose name depends on the kind.
            for (const char* name :
                 {"dbOrderNo", "dbOrderDate", "suidbOperator", delivery ? "suidbClient" : "suidbSupplier",
                  "suidbStoreName", "suiCmbInStoreType", "suidbBuyOrder", "bt", "suidbDepartment",
                  "suidbCounterMan", "suidbMemo", "chkCollateMoney", "suidbRePayType", "btSelectRePay",
                  "suidbPayAmount", "lblDBPayAmount", "suidbCheckMan", "dbCheckDate"})
                EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))) << name;
            // The credit labels belong to the delivery alone, and the menu item for barcode labels
            // to the receipt alone. On the other kind the pointer N20 must be null.
            EXPECT_EQ(w->findChild<QLabel*>("lblNeedRecive") != nullptr, delivery);
            EXPECT_EQ(w->N20 != nullptr, !delivery);
            // The approval panel and the red reversal are shown, unlike other bills.
            EXPECT_TRUE(w->pnlBottom->isVisible());
            EXPECT_TRUE(w->suitbRed->isVisible());
            EXPECT_EQ(w->suiCmbInStoreType->count(), 2);
            // A missing label gives an empty text, so the comparison fails with a message and the
            // test does not crash on a null pointer.
            const auto label = [&](const char* name) {
                auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
                return l ? l->text() : QString();
            };
            if (language == 0) {
                EXPECT_EQ(w->windowTitle(),
                          delivery ? QStringLiteral("销售出库单") : QStringLiteral("采购入库单"));
                EXPECT_EQ(label("lblInStoreType"),
                          delivery ? QStringLiteral("出库类型") : QStringLiteral("入库类型"));
                EXPECT_EQ(w->suiCmbInStoreType->itemText(1),
                          delivery ? QStringLiteral("销售退回") : QStringLiteral("采购退回"));
                EXPECT_EQ(label("lblPaid"),
                          delivery ? QStringLiteral("本单合计收款:") : QStringLiteral("本单合计付款:"));
                EXPECT_EQ(w->bt->text(), QStringLiteral("选单"));
            } else {
                // No Chinese is left in the window's texts.
                const QRegularExpression han(QStringLiteral("\\p{Han}"));
                // The offending texts are collected with their object names and reported together,
                // so one run shows every text found.
                QStringList left;
                if (w->windowTitle().contains(han)) left << w->windowTitle();
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (l->isVisibleTo(w.get()) && l->text().contains(han))
                        left << l->objectName() + "=" + l->text();
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisibleTo(w.get()) && b->text().contains(han))
                        left << b->objectName() + "=" + b->text();
                for (int i = 0; i < w->suiCmbInStoreType->count(); ++i)
                    if (w->suiCmbInStoreType->itemText(i).contains(han))
                        left << w->suiCmbInStoreType->itemText(i);
                for (QAction* a : w->suiOrderMenu->actions())
                    if (a->text().contains(han)) left << a->text();
                EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            }
            SaveShot(w.get(),
                     QStringLiteral("inout_%1_%2").arg(delivery ? "delivery" : "receipt").arg(language));
        }
}

TEST_P(InOutWindowTest, ThePickersShowTheirCaptionsAndListsInBothLanguages) {
    // One approved document in each of the four source tables, so that each source picker has
    // exactly one row to show.
    InsertSource(conn(), "JHOrder", "PO0001", "SupplierNo", "S1", "InStoreQty");
    InsertSource(conn(), "JHReOrder", "PR0001", "SupplierNo", "S1", "InStoreQty");
    InsertSource(conn(), "XSOrder", "XD0001", "ClientNo", "C1", "OutStoreQty");
    InsertSource(conn(), "XSReOrder", "XT0001", "ClientNo", "C1", "OutStoreQty");
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (int language : {0, 1}) {
        intLanguage = language;
        for (const TradePickerDef& def : TradePickerDefs()) {
            SCOPED_TRACE(def.className.toStdString() + "/" + std::to_string(language));
            std::unique_ptr<TfrmRootSelectOrder> picker(CreateTradePicker(def.className, nullptr));
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->objectName(), def.formName);
            EXPECT_EQ(picker->strMDataSQL, def.masterKey);
            EXPECT_EQ(picker->strDDataSQL, def.detailKey);
            // Clears the preset condition, so that the list is not narrowed to a partner or store.
            picker->strWhere = Condition();
            picker->show();
            QApplication::processEvents();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            // The sources list their one document (approved: shown under "全部").
            picker->suicmbStatus->setCurrentIndex(2);
            // Changing the status box alone does not count here; the query is run again so that
            // the list follows it.
            picker->btQueryClick();
            // (The money documents' pickers have nothing to list here.)
            if (def.className.contains("Order") && !def.className.contains("CK")) {
                // Each picker must read its own table, where one row waits. Class names with CK
                // are passed over, as this test inserts into the order and return tables only.
                EXPECT_EQ(picker->dtsMain->rowCount(), 1);
            }
            if (language == 0) {
                EXPECT_EQ(picker->windowTitle(), def.caption);
            } else {
                EXPECT_FALSE(picker->windowTitle().contains(han)) << picker->windowTitle().toStdString();
                QStringList left;
                // The column captions are checked besides the title, since they are held by the
                // grid and not by labels that a search for child widgets would find.
                for (int c = 0; c < picker->dbgMain->columnCount(); ++c)
                    if (picker->dbgMain->column(c).caption.contains(han))
                        left << picker->dbgMain->column(c).caption;
                EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            }
            SaveShot(picker.get(), QStringLiteral("picker_%1_%2").arg(def.formName).arg(language));
            picker->close();
        }
    }
}

TEST_P(InOutWindowTest, AReceiptIsEnteredSavedApprovedUnapprovedAndReversed) {
    auto w = open(false);
    ASSERT_TRUE(w->isOpened());
    // Before a document is added or edited, the type cannot be changed.
    EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // New: type 1, the box cleared, the type box open.
    EXPECT_TRUE(w->suiCmbInStoreType->isEnabled());
    EXPECT_EQ(w->dtsMain->asInt("InOutTypeNo"), 1);
    EXPECT_EQ(w->suiCmbInStoreType->currentText(), QStringLiteral("采购入库"));
    EXPECT_FALSE(w->chkCollateMoney->isChecked());
    typeAndEnter(w->suidbPartner, "S01");
    // The document stores the number, while the box goes on to show the name in place of the typed
    // code.
    EXPECT_EQ(w->dtsMain->text("SupplierNo"), "S1");
    EXPECT_EQ(w->suidbPartner->text(), QStringLiteral("华联纺织"));
    typeAndEnter(w->suidbStoreName, "01");
    EXPECT_EQ(w->dtsMain->text("StoreNo"), "W1");
    w->suidbMemo->setFocus();
    QTest::keyClicks(w->suidbMemo, "first");
    w->dtsDetail->first();
    line(*w, "G1", 4);
    line(*w, "G2", 2);
    EXPECT_EQ(goodsLines(*w->dtsDetail), 2);
    w->dtsDetail->first();
    // 4 pieces at 12.5 make 50. With 2 of G2 at 30 the document comes to 110, the total the
    // following checks use.
    EXPECT_EQ(w->dtsDetail->asDecimal("Amount"), Decimal(50));
    // Settled at once from the cash account: the account through its button's lookup.
    SetLookupSelectorRunner([](LookupKind kind, const QString&, const Condition&) {
        // Accepts for the lookup of the account and cancels for other kinds. It takes the place of
        // the recording function for the rest of this test, so the lookup leaves no entry in
        // dialogs.
        return LookupChoice{kind == LookupKind::RePay, QStringLiteral("001")};
    });
    clickBox(w->chkCollateMoney);
    EXPECT_TRUE(w->chkCollateMoney->isChecked());
    EXPECT_TRUE(w->suidbRePayType->isEnabled());
    QTest::mouseClick(w->btSelectRePay, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->text("RePayType"), "001");
    // The amount settled follows the document's total while the box is ticked, so it cannot be
    // typed.
    EXPECT_TRUE(w->suidbPayAmount->isReadOnly());
    EXPECT_EQ(w->dtsMain->asDecimal("PatchAmount"), Decimal(110));
    // A line added after the box was ticked is settled too; deleting it takes it off again.
    w->dtsDetail->setCurrentRow(2);
    line(*w, "G1", 1);
    // One more piece of G1 at 12.5 takes 110 to 122.5. Field and box are both checked, because the
    // box has to follow the field.
    EXPECT_EQ(w->dtsMain->asDecimal("PatchAmount"), Decimal::fromString("122.5"));
    EXPECT_EQ(w->suidbPayAmount->text().toDouble(), 122.5);
    // Back to the third line, counted from 0: entering it had moved the current row on to the next
    // one, and the delete acts on the current row.
    w->dtsDetail->setCurrentRow(2);
    QTest::mouseClick(w->suitbDeleteLine, Qt::LeftButton);
    EXPECT_EQ(goodsLines(*w->dtsDetail), 2);
    EXPECT_EQ(w->dtsMain->asDecimal("PatchAmount"), Decimal(110));

    const QString no = save(*w);
    ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(no.startsWith("PK")) << no.toStdString();
    EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());
    // Read from the table and not from the window, so this shows what was really stored.
    EXPECT_EQ(scalar("SELECT Memo FROM CKJHCheck WHERE OrderNo=?", {no}).toString(), "first");
    EXPECT_EQ(dec("SELECT Amount FROM CKJHCheck WHERE OrderNo=?", {no}), Decimal(110));
    // Settled at once means the whole total.
    EXPECT_EQ(dec("SELECT PatchAmount FROM CKJHCheck WHERE OrderNo=?", {no}), Decimal(110));
    EXPECT_EQ(scalar("SELECT CollateType FROM CKJHCheck WHERE OrderNo=?", {no}).toInt(), 1);
    EXPECT_TRUE(w->chkCollateMoney->isChecked());
    SaveShot(w.get(), QStringLiteral("inout_receipt_saved"));

    // Approves the saved document. The flag is read from the table, and after it the window has to
    // show the approver, the mark and the settled amount without being opened again.
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    ASSERT_EQ(scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {no}).toInt(), 1)
        << messages.join('\n').toStdString();
    EXPECT_EQ(w->suidbCheckMan->text(), "Administrator");
    EXPECT_TRUE(w->imgCheck->isVisible());
    EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());
    EXPECT_EQ(w->lblDBPayAmount->text(), "110.00");

    // Takes the approval back: the flag returns to 0 and the approver's name disappears.
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {no}).toInt(), 0)
        << messages.join('\n').toStdString();
    EXPECT_TRUE(w->suidbCheckMan->text().isEmpty());

    // Edit opens the type box; cancel closes it again.
    QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
    EXPECT_TRUE(w->suiCmbInStoreType->isEnabled());
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());

    // Approved once more, because the reversal below is tried on an approved document.
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    ASSERT_EQ(scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {no}).toInt(), 1);
    // Emptied so that a failing reversal prints its own messages and not those of earlier steps.
    messages.clear();
    QTest::mouseClick(w->suitbRed, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT HasRed FROM CKJHCheck WHERE OrderNo=?", {no}).toInt(), 1)
        << messages.join('\n').toStdString();
    // The window shows the red copy.
    const QString red = w->dtsMain->text("OrderNo");
    // The reversal makes a second document: the first one stays and is marked with HasRed, the
    // copy has a number of its own, RedFlag 1 and the amount turned from 110 to -110.
    EXPECT_NE(red, no);
    EXPECT_EQ(w->dtsMain->asInt("RedFlag"), 1);
    EXPECT_EQ(w->dtsMain->asDecimal("Amount"), Decimal(-110));
    EXPECT_TRUE(w->imgRed->isVisible());
    SaveShot(w.get(), QStringLiteral("inout_receipt_red"));
}

TEST_P(InOutWindowTest, TheSavesRefusalsPutTheFocusOnTheirControl) {
    for (bool delivery : {false, true}) {
        SCOPED_TRACE(delivery);
        auto w = open(delivery);
        // Made active so that focus moves in it as they do in a window a user works in.
        QApplication::setActiveWindow(w.get());
        // One save that must be refused. The three flags tell which inputs are filled in, so that
        // a single thing is wrong per case, and focus is the object name of the control to be
        // corrected.
        struct Case {
            const char* what;
            bool partner, store, collate;
            const char* focus;
        } cases[] = {
            {"no partner", false, true, false, delivery ? "suidbClient" : "suidbSupplier"},
            {"no store", true, false, false, "suidbStoreName"},
            {"settled without account", true, true, true, "suidbRePayType"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Cleared per case, since the check below counts the messages of this save alone.
            messages.clear();
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            if (c.partner) typeAndEnter(w->suidbPartner, delivery ? "C01" : "S01");
            if (c.store) typeAndEnter(w->suidbStoreName, "01");
            w->dtsDetail->first();
            line(*w, "G1", 1);
            if (c.collate) clickBox(w->chkCollateMoney);
            // The focus is first put into the grid, so it can reach the expected control only if
            // the refusal moves it there.
            w->dbgDetail->setFocus();
            QTest::mouseClick(w->suitbSave, Qt::LeftButton);
            // A refused save leaves the document open for editing. One message means that the save
            // stops at the first thing it finds and does not go on to the next.
            EXPECT_TRUE(w->bSave->isEnabled());
            EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
            ASSERT_TRUE(w->focusWidget());
            EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(c.focus));
            // Drops the entry, so that the next case starts from a new document again.
            QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
        }
        // After the three refusals nothing may have reached the table, not even a header without
        // lines.
        EXPECT_EQ(
            scalar(delivery ? "SELECT COUNT(*) FROM CKXSCheck" : "SELECT COUNT(*) FROM CKJHCheck").toInt(),
            0);
    }
}

TEST_P(InOutWindowTest, ChoosingASourceBringsItsOpenLines) {
    Connection& c = conn();
    InsertSource(c, "JHOrder", "PO0001", "SupplierNo", "S1", "InStoreQty");
    InsertSource(c, "JHOrder", "PO0002", "SupplierNo", "S2", "InStoreQty");    // another supplier
    InsertSource(c, "JHOrder", "PO0003", "SupplierNo", "S1", "InStoreQty", 0); // not approved
    InsertSource(c, "JHReOrder", "PR0001", "SupplierNo", "S1", "InStoreQty");
    InsertSource(c, "XSOrder", "XD0001", "ClientNo", "C1", "OutStoreQty");
    auto w = open(false);

    // Only a new document chooses a source.
    QTest::mouseClick(w->bt, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("单据不是新增单据，不能选单号。")});

    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // Without a type: the message and the type box focused.
    w->suiCmbInStoreType->setCurrentIndex(-1);
    // Box and field are both emptied, so there is no type left to find in either place.
    w->dtsMain->setValue("InOutTypeNo", QVariant());
    messages.clear();
    QTest::mouseClick(w->bt, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择入库类型")});
    EXPECT_EQ(w->focusWidget(), w->suiCmbInStoreType);

    // Type 1: the order picker offers the approved open orders of the supplier.
    chooseType(*w, Qt::Key_Home);
    ASSERT_EQ(w->dtsMain->asInt("InOutTypeNo"), 1);
    typeAndEnter(w->suidbPartner, "S01");
    typeAndEnter(w->suidbStoreName, "01");
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen("G2"); // replaced by the source's lines
    QStringList offered;
    QString title;
    // Stands in for running the picker as a dialog: it gets the picker with its condition already
    // set and returns the number chosen. It writes to title and offered by reference, so they must
    // live as long as the function is in use.
    w->runPicker = [&](TfrmRootSelectOrder& picker) {
        title = picker.windowTitle();
        picker.show();
        QApplication::processEvents();
        for (int r = 0; r < picker.dtsMain->rowCount(); ++r)
            offered << picker.dtsMain->valueAt(r, "OrderNo").toString();
        // Picks the row by its number and not by its place, so the choice does not depend on how
        // the list is sorted.
        for (int r = 0; r < picker.dtsMain->rowCount(); ++r)
            if (picker.dtsMain->valueAt(r, "OrderNo").toString() == "PO0001")
                picker.dtsMain->setCurrentRow(r);
        QTest::mouseClick(picker.btSelect, Qt::LeftButton);
        // The click on the select button fills strOrderNo; read before that, it would not hold the
        // choice.
        return picker.strOrderNo;
    };
    messages.clear();
    QTest::mouseClick(w->bt, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(title, QStringLiteral("选择采购订单"));
    // PO0002 is out by its supplier, PO0003 because it is not approved, and PR0001 is a return
    // that sits in another table.
    EXPECT_EQ(offered, QStringList{"PO0001"});
    EXPECT_EQ(w->dtsMain->text("BillOrderNo"), "PO0001");
    EXPECT_EQ(w->suidbBuyOrder->text(), "PO0001");
    EXPECT_EQ(goodsLines(*w->dtsDetail), 1); // the received line stays out
    // The grid is filled up with blank lines again after the load, so the user can go on typing
    // below the loaded one.
    EXPECT_GE(w->dtsDetail->rowCount(), 20);
    w->dtsDetail->first();
    EXPECT_EQ(w->dtsDetail->text("GoodsNo"), "G1");
    // 10 ordered less 4 received. The cost is the order's price of 11 and not the 12.5 kept with
    // the goods.
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(6));
    EXPECT_EQ(w->dtsDetail->asDecimal("CKPrice"), Decimal(11));
    EXPECT_EQ(w->dtsDetail->text("RelatedOrderNo"), "PO0001");
    SaveShot(w.get(), QStringLiteral("inout_receipt_from_order"));
    const QString no = save(*w);
    ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT BillOrderNo FROM CKJHCheck WHERE OrderNo=?", {no}).toString(), "PO0001");
    // An edited document keeps its source.
    QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
    // The document is being edited, but it is no longer new, and that is what the refusal goes by.
    ASSERT_TRUE(w->bSave->isEnabled());
    messages.clear();
    QTest::mouseClick(w->bt, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("单据不是新增单据，不能选单号。")});
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);

    // Type 2: the return picker.
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    chooseType(*w, Qt::Key_End);
    offered.clear();
    // No partner was typed this time, so the list is not narrowed by one. The selection is made by
    // a direct call and takes the row that is current after loading.
    w->runPicker = [&](TfrmRootSelectOrder& picker) {
        title = picker.windowTitle();
        picker.show();
        QApplication::processEvents();
        for (int r = 0; r < picker.dtsMain->rowCount(); ++r)
            offered << picker.dtsMain->valueAt(r, "OrderNo").toString();
        picker.btSelectClick();
        return picker.strOrderNo;
    };
    QTest::mouseClick(w->bt, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("选择采购退回单"));
    EXPECT_EQ(offered, QStringList{"PR0001"});
    // The supplier was left blank and comes from the chosen return.
    EXPECT_EQ(w->dtsMain->text("SupplierNo"), "S1");
    EXPECT_EQ(w->dtsMain->text("BillOrderNo"), "PR0001");
    EXPECT_EQ(goodsLines(*w->dtsDetail), 1);
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);

    // The delivery: a missing type names the box in brackets; the sales order picker.
    auto d = open(true);
    QTest::mouseClick(d->suitbAdd, Qt::LeftButton);
    d->suiCmbInStoreType->setCurrentIndex(-1);
    d->dtsMain->setValue("InOutTypeNo", QVariant());
    messages.clear();
    d->btClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择【出库类型】")});
    chooseType(*d, Qt::Key_Home);
    // The same function serves the second window; it still writes to this test's title and
    // offered, which is why offered is emptied before the next choice.
    d->runPicker = w->runPicker;
    offered.clear();
    d->btClick();
    EXPECT_EQ(title, QStringLiteral("选择销售订单"));
    EXPECT_EQ(offered, QStringList{"XD0001"});
    EXPECT_EQ(d->dtsMain->text("ClientNo"), "C1");
    // The credit labels follow the source's client: 150 owed less 50 advance.
    EXPECT_EQ(d->lblNeedRecive->text(), "100.00");
    EXPECT_EQ(d->lblMaxDay->text(), "30");
    EXPECT_EQ(d->lblMaxAmount->text(), "5000.00");
    SaveShot(d.get(), QStringLiteral("inout_delivery_from_order"));
    QTest::mouseClick(d->suitbCancel, Qt::LeftButton);
}

// A line of goods kept by colour and size takes its quantity from the
// colour-size dialog only: typing into "数量" (the quantity in the line's
// unit) is refused with the hint, as it is in the base quantity, and the
// line keeps its quantity.
TEST_P(InOutWindowTest, ColourSizeQuantitiesAreTypedOnlyInTheirDialog) {
    // CSOptions 1 is what sets these goods apart from G1 and G2: their quantity is the sum of
    // colour-size rows.
    conn().exec(
        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
        "VALUES('G3','A300',?,?,1,50,80)",
        {QStringLiteral("夹克"), QStringLiteral("件")});
    auto w = open(false);
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen("G3");
    w->dtsDetail->first();
    ASSERT_EQ(w->dtsDetail->text("GoodsNo"), "G3");
    // Remembered before typing, because the check is that the refused key changes nothing,
    // whatever the quantity was.
    const Decimal quantity = w->dtsDetail->asDecimal("Quantity");
    for (const char* field : {"UnitQuantity", "Quantity"}) {
        SCOPED_TRACE(field);
        const int column = w->dbgDetail->columnOfField(field);
        if (column < 0) continue; // a column the grid does not show
        w->dbgDetail->setCurrentCell(0, column);
        w->dbgDetail->view()->setFocus();
        messages.clear();
        // One digit is enough: the hint has to come at the first key, before a cell editor could
        // take a value.
        QTest::keyClick(w->dbgDetail->view(), Qt::Key_5);
        EXPECT_EQ(messages, QStringList{QStringLiteral("请双击或按回车录入颜色尺码数量。")});
        EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), quantity);
    }
    // Makes sure the loop did not pass by skipping: the column for the quantity in the line's unit
    // has to be in the grid.
    EXPECT_GE(w->dbgDetail->columnOfField("UnitQuantity"), 0);
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
}

// Once "选单" brought an order's lines the type stays: switched to a return,
// the order's lines would leave the store and its progress be lost. The box
// stays locked when the saved document is edited again.
TEST_P(InOutWindowTest, TheTypeIsLockedOnceASourceIsChosen) {
    InsertSource(conn(), "JHOrder", "PO0001", "SupplierNo", "S1", "InStoreQty");
    InsertSource(conn(), "XSOrder", "XD0001", "ClientNo", "C1", "OutStoreQty");
    for (const bool delivery : {false, true}) {
        SCOPED_TRACE(delivery ? "delivery" : "receipt");
        auto w = open(delivery);
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        chooseType(*w, Qt::Key_Home);
        // The partner is left out, since the chosen source supplies it.
        typeAndEnter(w->suidbStoreName, "01");
        w->runPicker = [](TfrmRootSelectOrder& picker) {
            picker.show();
            QApplication::processEvents();
            picker.btSelectClick();
            return picker.strOrderNo;
        };
        QTest::mouseClick(w->bt, Qt::LeftButton);
        // Fatal, because without a chosen source the checks of the lock that follow would mean
        // nothing.
        ASSERT_FALSE(w->dtsMain->text("BillOrderNo").isEmpty()) << messages.join('\n').toStdString();
        EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());
        SaveShot(w.get(), QStringLiteral("inout_type_locked_%1").arg(delivery ? "delivery" : "receipt"));
        // Tries to switch to the return all the same. The field is checked as well as the box,
        // since it is the value that gets saved.
        chooseType(*w, Qt::Key_End);
        EXPECT_EQ(w->dtsMain->asInt("InOutTypeNo"), 1);
        const QString no = save(*w);
        ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
        QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
        ASSERT_TRUE(w->bSave->isEnabled());
        // Editing a saved document opens the box when there is no source, as the receipt test
        // shows. Here the stored source number has to keep it closed.
        EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());
        chooseType(*w, Qt::Key_End);
        EXPECT_EQ(w->dtsMain->asInt("InOutTypeNo"), 1);
        QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
        // A new document without a source chooses its type again.
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        EXPECT_TRUE(w->suiCmbInStoreType->isEnabled());
        QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
        // Emptied so that the second kind does not carry messages of the first into its failure
        // output.
        messages.clear();
    }
}

TEST_P(InOutWindowTest, ADeliveryShowsTheClientsCreditAfterPickingAndApproval) {
    // Stock first, through a receipt.
    {
        // The receipt window lives in a block of its own and is closed before the delivery is
        // opened. It brings in 10 of G1, enough for the 2 delivered later.
        auto r = open(false);
        enter(*r, "S01", {{"G1", 10}});
        ASSERT_FALSE(save(*r).isEmpty()) << messages.join('\n').toStdString();
        QTest::mouseClick(r->suitbPrc, Qt::LeftButton);
    }
    auto w = open(true);
    // Without a client the label reads zero.
    EXPECT_EQ(w->lblNeedRecive->text(), "0.00");
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(w->suiCmbInStoreType->currentText(), QStringLiteral("销售出货"));
    typeAndEnter(w->suidbPartner, "C01");
    EXPECT_EQ(w->dtsMain->text("ClientNo"), "C1");
    // Known as soon as the client is picked, before anything is saved: 150 receivable less 50
    // advance.
    EXPECT_EQ(w->lblNeedRecive->text(), "100.00");
    EXPECT_EQ(w->lblMaxDay->text(), "30");
    EXPECT_EQ(w->lblMaxAmount->text(), "5000.00");
    typeAndEnter(w->suidbStoreName, "01");
    w->dtsDetail->first();
    line(*w, "G1", 2);
    w->dtsDetail->first();
    const Decimal amount = w->dtsDetail->asDecimal("Amount");
    // 2 pieces at the sales price of 20. The amount is kept because the label has to grow by it on
    // approval.
    EXPECT_EQ(amount, Decimal(40));
    const QString no = save(*w);
    ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(no.startsWith("XJ")) << no.toStdString();
    // On approval the label has to go from 100.00 to 140.00 in the open window, which means the
    // client's figures are read again.
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    ASSERT_EQ(scalar("SELECT CheckFlag FROM CKXSCheck WHERE OrderNo=?", {no}).toInt(), 1)
        << messages.join('\n').toStdString();
    // The receivable grew by the delivery.
    EXPECT_EQ(w->lblNeedRecive->text(), (Decimal(100) + amount).toString(2));
    SaveShot(w.get(), QStringLiteral("inout_delivery_approved"));
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT CheckFlag FROM CKXSCheck WHERE OrderNo=?", {no}).toInt(), 0);
    // Taking the approval back takes the 40 off again, and the label follows at once.
    EXPECT_EQ(w->lblNeedRecive->text(), "100.00");
}

TEST_P(InOutWindowTest, QueryOpensTheChosenDocumentAndANumberHandedOverOpensAtOnce) {
    QString no;
    {
        auto w = open(false);
        // Saved but not approved, which matters for the list checked further down.
        enter(*w, "S01", {{"G1", 3}});
        no = save(*w);
        ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
    }
    for (bool delivery : {false, true}) {
        SCOPED_TRACE(delivery);
        auto w = open(delivery);
        QString title;
        QStringList offered;
        // Notes what the picker offers and takes the current row. For the delivery the list is
        // empty, so the selection is made with no row at all.
        w->runPicker = [&](TfrmRootSelectOrder& picker) {
            title = picker.windowTitle();
            picker.show();
            QApplication::processEvents();
            for (int r = 0; r < picker.dtsMain->rowCount(); ++r)
                offered << picker.dtsMain->valueAt(r, "OrderNo").toString();
            picker.btSelectClick();
            return picker.strOrderNo;
        };
        QTest::mouseClick(w->suitbQuery, Qt::LeftButton);
        EXPECT_EQ(title, delivery ? QStringLiteral("选择销售出库单") : QStringLiteral("选择采购入库单"));
        if (!delivery) {
            // The receipt is listed although it is not approved: this picker finds documents to
            // open, unlike those that offer sources.
            EXPECT_EQ(offered, QStringList{no});
            EXPECT_EQ(w->dtsMain->text("OrderNo"), no);
            EXPECT_EQ(goodsLines(*w->dtsDetail), 1);
        } else {
            // The receipt must not turn up among the deliveries, and none was entered.
            EXPECT_TRUE(offered.isEmpty());
        }
    }
    // Handed over by number, as a report's drill-down does.
    strOpenOrderNo = no;
    // The window takes the number from the global while it opens and empties it, so that the next
    // window does not open on the same document.
    auto w = open(false);
    EXPECT_EQ(w->dtsMain->text("OrderNo"), no);
    EXPECT_EQ(w->suidbPartner->text(), QStringLiteral("华联纺织"));
    EXPECT_TRUE(strOpenOrderNo.isEmpty());
}

TEST_P(InOutWindowTest, BarcodeLabelsOpenOnlyForADocumentWithColourSizeRows) {
    auto w = open(false);
    // Nothing shown: the message.
    w->N20->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("数据为空，没有条码！")});
    // G1 is not kept by colour and size, yet saving it writes a colour-size row, and such a row is
    // what the labels ask for.
    enter(*w, "S01", {{"G1", 3}});
    const QString no = save(*w);
    ASSERT_FALSE(no.isEmpty()) << messages.join('\n').toStdString();
    QString table, tableCS, number;
    // Takes the place of running the label dialog and notes which tables and which document it was
    // given. The cast checks that it is the label dialog and not some other one.
    w->runLabels = [&](TfrmRootDialog& dialog) {
        auto* labels = qobject_cast<TfrmPrintBarcode*>(&dialog);
        ASSERT_TRUE(labels);
        table = labels->strBTableDetail;
        tableCS = labels->strBTableDetailCS;
        number = labels->strBOrderNo;
    };
    // Cleared of the message from the empty window, so that the next check covers this call alone.
    messages.clear();
    ASSERT_TRUE(w->suiOrderMenu->actions().contains(w->N20));
    w->N20->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(table, "CKJHCheckDetail");
    EXPECT_EQ(tableCS, "CKJHCheckDetailCS");
    EXPECT_EQ(number, no);
    // A stored document without colour-size rows.
    conn().exec("DELETE FROM CKJHCheckDetailCS WHERE OrderNo=?", {no});
    // Emptied so that it tells whether the dialog was asked for again: the function above would
    // fill it.
    number.clear();
    // The window still shows the document and was not loaded again, so the refusal has to come
    // from the rows now stored.
    w->N20->trigger();
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("数据为空，没有条码！")});
}
