// The purchase order's and the sales order's windows driven offscreen on
// both engines: the header in both languages (only the advance box shown),
// an order typed, saved, approved with an advance, un-approved, approved
// again and reversed in red through the toolbar; a settle box clicked
// without its right; the client's credit labels; a purchase line's quantity
// set below what was received.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/trade/TradeOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include "backoffice/documents/RootSelectOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets freshly seeded base records: supplier S1, client C1, store W1, money account A1
// and goods G1. The windows write to the same account database that value() queries, so a test can
// click a button and then check the stored rows. The operator, the language and the hooks set here
// are process-wide, which is why SetUp and TearDown both call ResetGlobals().
class OrderWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so without this check the seeding
        // would go on without a database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Each message is kept so that a failed assertion can print what the window said, and each
        // is answered with 6. The lambda captures this, so TearDown has to remove it before the
        // fixture is destroyed.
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
        Connection& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('S1','S01',?,0,0)",
               {QStringLiteral("华联纺织")});
        // The client's figures feed the credit labels checked later: 500 owed less 200 in advance
        // gives 300.00, and 30 and 1000 are shown as the limits.
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount, SDayMax, "
               "SAmountMax) VALUES('C1','C01',?,500,200,30,1000)",
               {QStringLiteral("百货商场")});
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
               {QStringLiteral("总仓")});
        // The account starts at 1000, the base for the 970 and 1030 expected after an advance of
        // 30.
        c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
               "VALUES('A1','A1',?,1000)",
               {QStringLiteral("现金")});
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
            "VALUES('G1','A100',?,?,0,12.5,20)",
            {QStringLiteral("衬衫"), QStringLiteral("件")});
        // Stands in for the lookup windows. Only a RePay lookup comes back as chosen, with account
        // A1; for other kinds the first field is false.
        SetLookupSelectorRunner([](LookupKind kind, const QString&, const Condition&) {
            return LookupChoice{kind == LookupKind::RePay, QStringLiteral("A1")};
        });
    }
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // A NULL comes back as "~", so it can't be mistaken for a stored 0. Going through Decimal lets
    // one expected text, such as "970", serve for both engines.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        return v.isNull() ? QStringLiteral("~") : Decimal::fromVariant(v).toString();
    }
    // Builds the purchase or the sales window behind their common base. The two line-entry hooks
    // are replaced before show(), and processEvents() lets work queued by showing run before a
    // test asks isOpened().
    std::unique_ptr<TfrmTradeOrder> open(bool sales) {
        std::unique_ptr<TfrmTradeOrder> w;
        if (sales)
            w = std::make_unique<TfrmSaleOrder>();
        else
            w = std::make_unique<TfrmBuyOrder>();
        // The goods selector does nothing because the tests hand the goods over themselves through
        // WMGoodsChosen().
        w->lineEntry().openGoodsSelector = [](const QString&, const Condition&) {};
        w->lineEntry().chooseUnit = [](const QStringList&) { return QString(); };
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Selecting everything first makes the typed text replace what the field held. The field must
    // already be enabled: the advance amount, for one, takes input only after its box is ticked.
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Clicks 6 pixels from the left edge, on the tick mark. The default is the widget's centre,
    // which can lie beyond the label's text, where a check box ignores the click.
    static void clickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Grows through the whole test, so a test that compares the full list clears it just before
    // the step it checks.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(OrderWindowTest);

} // namespace

TEST_P(OrderWindowTest, TheHeaderShowsOnlyTheAdvanceBoxInBothLanguages) {
    // Four windows in all, two kinds in two languages. The language is set before the window is
    // constructed so that its captions are made under it.
    for (bool sales : {false, true})
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::to_string(sales) + "/" + std::to_string(language));
            intLanguage = language;
            auto w = open(sales);
            ASSERT_TRUE(w->isOpened()) << messages.join('\n').toStdString();
            EXPECT_EQ(w->objectName(), sales ? "frmSaleOrder" : "frmBuyOrder");
            // The fields are found by object name, and only the partner field's name differs
            // between the kinds. findChild() also finds hidden widgets, so this proves that they
            // exist, not that they are shown.
            for (const char* name :
                 {"dbOrderNo", "dbOrderDate", sales ? "suidbClient" : "suidbSupplier", "suidbStoreName",
                  "dbDtDeleryDate", "suidbDepartment", "suidbCounterMan", "suidbMemo", "grbSelectType",
                  "suidbPreAmount", "suidbRePayType", "btSelectRePay", "suidbCheckMan", "dbCheckDate"})
                EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))) << name;
            // isVisibleTo() tells whether the box would show along with its window, so it doesn't
            // depend on the window's own state. The other two boxes exist here but stay hidden.
            EXPECT_FALSE(w->chkSelectStore->isVisibleTo(w.get()));
            EXPECT_TRUE(w->chkSelectPay->isVisibleTo(w.get()));
            EXPECT_FALSE(w->chkSelectPayNStore->isVisibleTo(w.get()));
            // The credit label exists only in the sales window. In a purchase window the pointer
            // is null and must not be followed.
            EXPECT_EQ(w->lblNeedRecive != nullptr, sales);
            EXPECT_TRUE(w->suitbRed->isVisible());
            if (language == 0) {
                EXPECT_EQ(w->windowTitle(), sales ? QStringLiteral("销售订单") : QStringLiteral("采购订单"));
                EXPECT_EQ(w->chkSelectPay->text(), sales ? QStringLiteral("预收") : QStringLiteral("预付"));
            } else {
                // Any Chinese character left in a visible caption means it was not translated. The
                // offenders are gathered first, so one failure names them all.
                const QRegularExpression han(QStringLiteral("\\p{Han}"));
                QStringList left;
                if (w->windowTitle().contains(han)) left << w->windowTitle();
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (l->isVisibleTo(w.get()) && l->text().contains(han))
                        left << l->objectName() + "=" + l->text();
                // QAbstractButton takes in tool buttons and check boxes as well as push buttons.
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisibleTo(w.get()) && b->text().contains(han))
                        left << b->objectName() + "=" + b->text();
                EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            }
            SaveShot(w.get(), QStringLiteral("order_%1_%2").arg(sales ? "sales" : "purchase").arg(language));
        }
}

// An order with an advance typed, saved, approved, un-approved, approved and
// reversed through the toolbar: the advance's payment comes and goes.
TEST_P(OrderWindowTest, AnAdvanceOrderIsEnteredApprovedUnapprovedAndReversed) {
    // Both passes share one database and account. The sales pass counts on the purchase pass
    // ending with the account back at 1000.
    for (bool sales : {false, true}) {
        SCOPED_TRACE(sales);
        auto w = open(sales);
        ASSERT_TRUE(w->isOpened());
        QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
        ASSERT_TRUE(w->bSave->isEnabled());
        typeAndEnter(w->suidbPartner, sales ? "C01" : "S01");
        typeAndEnter(w->suidbStoreName, "01");
        w->dtsDetail->first();
        w->lineEntry().WMGoodsChosen(QStringLiteral("G1"));
        // The cursor is put back on the first line, so the quantity goes there wherever choosing
        // the goods left it.
        w->dtsDetail->first();
        w->dtsDetail->setValue("Quantity", 4);
        w->dtsDetail->post();
        // The advance amount is locked until its box is ticked; ticking it sets SettleTypeFlag to
        // 2 and opens the field.
        EXPECT_FALSE(w->suidbPreAmount->isEnabled());
        clickBox(w->chkSelectPay);
        EXPECT_TRUE(w->chkSelectPay->isChecked());
        EXPECT_EQ(w->dtsMain->asInt("SettleTypeFlag"), 2);
        EXPECT_TRUE(w->suidbPreAmount->isEnabled());
        typeAndEnter(w->suidbPreAmount, "30");
        // The button's lookup is answered by the runner from SetUp, hence A1.
        QTest::mouseClick(w->btSelectRePay, Qt::LeftButton);
        EXPECT_EQ(w->dtsMain->text("RePayType"), "A1");
        QTest::mouseClick(w->suitbSave, Qt::LeftButton);
        // A disabled save button is the sign that the save went through. If it didn't, the
        // collected messages give the reason.
        ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
        // Kept to find the advance's payment by its order, and to show later that the reversal has
        // a number of its own.
        const QString no = w->dtsMain->text("OrderNo");
        EXPECT_TRUE(no.startsWith(sales ? "XD" : "PO")) << no.toStdString();
        const QString money = sales ? "XSReceive" : "JHPay";
        const QString account = "SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'";
        QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
        EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT Amount FROM %1 WHERE BillOrderNo=?").arg(money), {no}), "30");
        // A sales advance is received, 1000 + 30 = 1030; a purchase advance is paid out, 1000 - 30
        // = 970.
        EXPECT_EQ(value(account), sales ? "1030" : "970");
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 0);
        // Counts the whole table, not just this order's rows, so the payment must be gone and not
        // merely changed to zero.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), "0");
        EXPECT_EQ(value(account), "1000");
        // Un-approving left the order open, so it is approved again to give the red button an
        // approved order. The money moves by 30 once more and the reversal brings it back to 1000.
        QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
        QTest::mouseClick(w->suitbRed, Qt::LeftButton);
        // The window now stands on the reversing order, not on the one that was approved.
        EXPECT_EQ(w->dtsMain->asInt("RedFlag"), 1) << messages.join('\n').toStdString();
        EXPECT_NE(w->dtsMain->text("OrderNo"), no);
        EXPECT_EQ(value(account), "1000");
        if (sales) {
            // A client of 500 owed, 200 in advance (230 after the advance, 200 again after the reversal).
            EXPECT_EQ(w->lblNeedRecive->text(), "300.00");
            EXPECT_EQ(w->lblMaxAmount->text(), "1000.00");
            EXPECT_EQ(w->lblMaxDay->text(), "30");
        }
    }
}

// A settle box clicked by an operator without its right goes back as it
// was; a purchase line's quantity set below what was received goes back to it.
TEST_P(OrderWindowTest, ABoxWithoutItsRightRevertsAndAQuantityStaysAboveWhatWasReceived) {
    auto w = open(false);
    ASSERT_TRUE(w->isOpened());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // The operator changes only after the window is open and the new order started, so the refusal
    // can come from nothing but the box.
    strCurUserNo = "U9"; // no rights at all
    messages.clear();
    clickBox(w->chkSelectPay);
    EXPECT_FALSE(w->chkSelectPay->isChecked());
    EXPECT_EQ(w->dtsMain->asInt("SettleTypeFlag"), 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。")}));
    // The rights are given back so that the line entry below is tested on its own.
    strCurUserNo = "001";

    typeAndEnter(w->suidbPartner, "S01");
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen(QStringLiteral("G1"));
    w->dtsDetail->first();
    w->dtsDetail->setValue("Quantity", 10);
    // The received quantity is written straight into the line, as if 4 of the 10 had come in,
    // which spares the test a receipt document.
    w->dtsDetail->setValue("InStoreQty", 4);
    w->dtsDetail->post();
    messages.clear();
    // 3 is below the 4 received, so the line is set to 4, the lowest quantity allowed, and not
    // back to the earlier 10.
    w->dtsDetail->setValue("Quantity", 3);
    w->dtsDetail->post();
    EXPECT_EQ(messages, QStringList({QStringLiteral("订货数量不能小于入库数量。")}));
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(4));
    // 6 is less than the original 10 but above the 4 received, so it stands.
    w->dtsDetail->setValue("Quantity", 6);
    w->dtsDetail->post();
    EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(6));
}

// The returns' windows: all three settle boxes, the order button refused on
// a saved return, and on a new one the received lines of the order it picks.
TEST_P(OrderWindowTest, AReturnShowsAllThreeBoxesAndLoadsAnOrdersReceivedLines) {
    // The order is seeded once per kind and serves both languages. The returns are saved but not
    // approved, and the second pass still finds 6 pieces to return.
    for (bool sales : {false, true}) {
        const QString order = sales ? "XD9" : "PO9", table = sales ? "XSOrder" : "JHOrder";
        // Goods count as done when delivered on a sales order and when received on a purchase
        // order, so the column differs.
        const QString done = sales ? "OutStoreQty" : "InStoreQty";
        conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, CheckFlag, Amount) "
                                   "VALUES(?, '2026-12-01 00:00:00', ?, 'W1', 1, 100)")
                        .arg(table, sales ? "ClientNo" : "SupplierNo"),
                    {order, sales ? "C1" : "S1"});
        conn().exec(
            QStringLiteral(
                "INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, Amount, "
                "%2, UnitRate) VALUES(?, 1, 'G1', 0, 10, 10, 100, 6, 1)")
                .arg(table, done),
            {order});
        // The colour and size row carries the same 10 ordered and 6 done as its line, so the two
        // levels agree.
        conn().exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, %2) "
                                   "VALUES(?, 1, '001', '001', 10, 6)")
                        .arg(table, done),
                    {order});
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::to_string(sales) + "/" + std::to_string(language));
            intLanguage = language;
            // open() makes only order windows, so the return windows are built here. Their lines
            // come from the picked order, and the line-entry hooks are not needed.
            std::unique_ptr<TfrmTradeOrder> w;
            if (sales)
                w = std::make_unique<TfrmSaleReturnOrder>();
            else
                w = std::make_unique<TfrmBuyReturnOrder>();
            w->show();
            QApplication::processEvents();
            ASSERT_TRUE(w->isOpened()) << messages.join('\n').toStdString();
            EXPECT_EQ(w->objectName(), sales ? "frmSaleReturnOrder" : "frmBuyReturnOrder");
            EXPECT_EQ(w->windowTitle(),
                      TranslateText(sales ? QStringLiteral("销售退回单") : QStringLiteral("进货退回单")));
            for (QCheckBox* b : {w->chkSelectStore, w->chkSelectPay, w->chkSelectPayNStore})
                EXPECT_TRUE(b->isVisibleTo(w.get())) << b->objectName().toStdString();
            ASSERT_TRUE(w->bt);
            QStringList picked;
            // Replaces running the picker window: it notes which picker was asked for and answers
            // with the seeded order's number.
            w->runPicker = [&](TfrmRootSelectOrder& picker) {
                picked << picker.objectName();
                return order;
            };
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            typeAndEnter(w->suidbPartner, sales ? "C01" : "S01");
            QTest::mouseClick(w->bt, Qt::LeftButton);
            // Comparing the whole list also proves that the picker was asked for just once.
            EXPECT_EQ(picked, QStringList({sales ? "frmSelectSOrder" : "frmSelectBOrder"}));
            EXPECT_EQ(w->dtsMain->text("ReturnOrderNo"), order);
            EXPECT_EQ(w->dtsMain->text("StoreNo"), "W1");
            w->dtsDetail->first();
            // The return offers the 6 pieces that were delivered or received, not the 10 ordered.
            EXPECT_EQ(w->dtsDetail->asDecimal("Quantity"), Decimal(6));
            EXPECT_EQ(w->dtsDetail->text("RelateOrderNo"), order);
            if (language == 1) {
                const QRegularExpression han(QStringLiteral("\\p{Han}"));
                QStringList left;
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (l->isVisibleTo(w.get()) && l->text().contains(han))
                        left << l->objectName() + "=" + l->text();
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisibleTo(w.get()) && b->text().contains(han))
                        left << b->objectName() + "=" + b->text();
                EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            }
            SaveShot(w.get(), QStringLiteral("return_%1_%2").arg(sales ? "sales" : "purchase").arg(language));
            QTest::mouseClick(w->suitbSave, Qt::LeftButton);
            ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
            // A saved return takes no other order.
            messages.clear();
            // Editing a saved return does not make it new again, so the order button is still
            // refused.
            QTest::mouseClick(w->suitbEdit, Qt::LeftButton);
            QTest::mouseClick(w->bt, Qt::LeftButton);
            EXPECT_EQ(messages,
                      QStringList({TranslateText(QStringLiteral("单据不是新增单据，不能选单号。"))}));
            // Ends the edit before the window is destroyed.
            QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
        }
    }
}
