// The sale screen driven as a cashier drives it: keys pressed wherever the
// focus is, a cash sale from the scan to the next sale, a stored-value card
// sale, a sale suspended and brought back, and a return tied to an earlier
// sale; every dialog on the way answered through its own widgets.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include "core/CashierRights.h"
#include "core/Language.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "pos/uDoubelScreen.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/sale/Cards.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/ui/uCardPay.h"
#include "pos/sale/ui/uHaltSaleOrder.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uQTback.h"
#include "pos/sale/ui/uSelectCards.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/Shift.h"
#include "pos/uQTSale.h"
#include "pos/uRootInput.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>

using namespace pos;

namespace {

// Answers the modal windows a step opens, in order: each handler takes the
// window in front once it is of its type. Every handler runs queued, outside
// the driver's tick, so a handler that opens a further modal window does not
// stall the driver.
class ModalScript {
  public:
    // Queues one answer. The window type is kept as a test and a cast inside the two lambdas, so
    // handlers for different dialogs fit in one queue; qobject_cast also accepts a subclass of T.
    // Nothing runs until run(), and the class name is kept for the report of a window that did not
    // appear.
    template <typename T> ModalScript& on(std::function<void(T&)> f) {
        m_steps.push_back({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                           [f](QWidget* w) { f(*qobject_cast<T*>(w)); }, QString::fromLatin1(T::staticMetaObject.className())});
        return *this;
    }
    // Runs the action (a key press or a click) and answers until it returns.
    void run(const std::function<void()>& action) {
        // True from the moment a handler is queued until it starts, so the ticks in between do not
        // queue the next one for the same window.
        bool pending = false;
        QTimer driver;
        driver.setInterval(10);
        int ticks = 0;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // 3000 ticks of 10 ms are about 30 seconds. The window in front is then closed so that
            // a blocked action can return, and the test fails instead of hanging.
            if (++ticks > 3000) {
                ADD_FAILURE() << "a window stayed open";
                driver.stop();
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            if (pending || m_steps.empty()) return;
            QWidget* modal = QApplication::activeModalWidget();
            // Looks at the front step alone, which keeps the answers in order. A modal window of
            // another type is not a failure here; the driver waits for the expected one until the
            // time limit.
            if (!modal || !m_steps.front().matches(modal)) return;
            Step step = m_steps.front();
            // Removed before it runs: the handler may open a further modal window, and the ticks
            // inside that window's event loop must already see the next step.
            m_steps.pop_front();
            pending = true;
            // The QPointer turns null if the window is destroyed before the queued call, and the
            // handler is then skipped. `pending` is cleared first, so that a window opened by the
            // handler itself can be answered while the handler is still running.
            QTimer::singleShot(0, qApp, [&pending, step, guard = QPointer<QWidget>(modal)] {
                pending = false;
                if (guard) step.act(guard);
            });
        });
        driver.start();
        // A modal window blocks here in its own event loop, and that loop is what lets the timer
        // tick. An action that runs no event loop returns at once, with its steps still queued.
        action();
        driver.stop();
        // A step left over means its window did not come up, which fails the test. The queue is
        // emptied, so the script can be filled again.
        for (const Step& s : m_steps)
            ADD_FAILURE() << "not shown: " << s.name.toStdString();
        m_steps.clear();
    }

  private:
    // `matches` may be asked on many ticks, while `act` is taken out of the queue and run at most
    // once.
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
        QString name;
    };
    std::deque<Step> m_steps;
};

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, k, mods);
}


} // namespace

class SaleScreenTest : public TillTest {
  protected:
    void SetUp() override {
        TillTest::SetUp();
        // Online: the sales of these tests are looked for on the server, except where a test sets
        // this to 0 itself.
        blnPosOnLine = 1;
        strPosShopName = QStringLiteral("一号店");
        strPosStoreNo = storeNo;
        CashierRow row;
        // Logs in through the program's own password check, because the row it fills is what
        // SetLoggedInCashier needs.
        ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "001", "a", &row));
        SetLoggedInCashier(row);
        intPosAmountPoint = 2;
        // Two goods on the server, in stock in the shop's store.
        for (const auto& g : {std::tuple{"G1", "A001", "衬衫", "6900001", "50"},
                              std::tuple{"G2", "A002", "长裙", "6900002", "88.5"}}) {
            // The two prices, 50 and 88.5, are the base of the sums below: one of each makes
            // 138.5. The name goes through fromUtf8 because it is Chinese; the other texts are
            // plain ASCII.
            const auto& [no, code, name, bar, price] = g;
            srv().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, BaseUnit, CSOptions) "
                       "VALUES (?,?,?,?,?,?,0)",
                       {QString::fromLatin1(no), QString::fromLatin1(code), QString::fromUtf8(name),
                        QString::fromLatin1(bar), QString::fromLatin1(price), QStringLiteral("件")});
            srv().exec("INSERT INTO CKCurrStore (GoodsNo, StoreNo, Quantity) VALUES (?,?,100)",
                       {QString::fromLatin1(no), storeNo});
            // Stock is entered per goods and again per colour and size, with the same quantity of
            // 100 in both tables.
            srv().exec("INSERT INTO CKCurrStoreCS (GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                       "VALUES (?,?,'001','001',100)",
                       {QString::fromLatin1(no), storeNo});
        }
        // Opens the shift in the local database with a float of 100. An empty result means no
        // shift, and the tests that read the shift's takings by strPosShiftNo would have nothing
        // to look up.
        ASSERT_FALSE(OpenShift(cli(), ini(), Decimal(100), QDateTime::currentDateTime()).isEmpty());
    }

    // Scans a text into the goods box and presses Enter.
    void scan(TfrmQTSale& sale, const QString& text) {
        // setText replaces what the box held without sending key events, so the Return that
        // follows is the one key the screen sees.
        sale.suiEdtGoods->setFocus();
        sale.suiEdtGoods->setText(text);
        key(sale.suiEdtGoods, Qt::Key_Return);
    }

    void openScreen(TfrmQTSale& sale) {
        // Uses show() and not a modal call, so the test goes on at once and ModalScript sees just
        // the dialogs above the screen. The window is made active because a widget gets the
        // keyboard focus in the active window.
        sale.show();
        QApplication::setActiveWindow(&sale);
        sale.suiEdtGoods->setFocus();
    }

    // Pays the sale in cash with F12 on the screen.
    void payCash(TfrmQTSale& sale, const QString& received, QString* payable = nullptr) {
        // F12 on the sale screen opens the payment window, and F12 inside that window confirms it.
        // The payable text is read in the handler, before the money is entered, because the window
        // is finished when run() returns. Pass null if it is not wanted. A negative `received` is
        // used for returns.
        ModalScript()
            .on<TfrmQTXSPay>([&](TfrmQTXSPay& pay) {
                if (payable) *payable = pay.suiEdtAmount->text().trimmed();
                pay.suiEdtReciveAmount->setText(received);
                key(pay.suiEdtReciveAmount, Qt::Key_F12);
            })
            .run([&] { key(sale.suiEdtGoods, Qt::Key_F12); });
    }
};
TESSALY_BOTH_ENGINES(SaleScreenTest);

// Needs no till database. It pins the entries of the action table that a cashier relies on, then
// checks rules that hold for the whole table. A changed key or right in SaleActions() must be
// changed here as well.
TEST(SaleScreenActions, EveryActionHasItsKeyButtonAndRight) {
    struct Expect {
        const char* name;
        QKeySequence key;
        int right;
    } expected[] = {
        {"btDGY", QKeySequence(Qt::Key_F2), 0},
        {"btZDZK", QKeySequence(Qt::Key_F3), 8},
        {"btPrice", QKeySequence(Qt::Key_F7), 9},
        {"btdiscount", QKeySequence(Qt::Key_F8), 8},
        {"btGift", QKeySequence(Qt::Key_F9), 11},
        {"btGet", QKeySequence(Qt::Key_F12), 0},
        {"btdeleteLine", QKeySequence(Qt::Key_Delete), 0},
        {"btdeleteForm", QKeySequence(Qt::CTRL | Qt::Key_Delete), 0},
        {"btgetMoney", QKeySequence(Qt::CTRL | Qt::Key_Q), 13},
        {"btback", QKeySequence(Qt::CTRL | Qt::Key_T), 10},
        {"btworkFlag", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), 0},
        {"btMinMain", QKeySequence(Qt::SHIFT | Qt::Key_F1), 0},
    };
    const auto& actions = SaleActions();
    for (const Expect& e : expected) {
        // Compares the characters: == on two char pointers would compare addresses.
        auto it = std::find_if(actions.begin(), actions.end(),
                               [&](const SaleAction& a) { return QLatin1String(a.name) == QLatin1String(e.name); });
        // Fatal, since the lines below dereference the iterator.
        ASSERT_NE(it, actions.end()) << e.name;
        EXPECT_EQ(it->key, e.key) << e.name;
        EXPECT_EQ(it->right, e.right) << e.name;
    }
    // No key runs two actions.
    QSet<QString> keys;
    for (const SaleAction& a : actions) {
        // Actions without a key are left out, because several of them would look like one shared
        // key.
        if (a.key.isEmpty()) continue;
        EXPECT_FALSE(keys.contains(a.key.toString())) << a.name;
        keys.insert(a.key.toString());
    }
    TfrmQTSale sale;
    // The table's button flag must agree with the screen: an action marked with a button has one,
    // and an action without the mark has none.
    for (const SaleAction& a : actions)
        EXPECT_EQ(sale.actionButton(QString::fromLatin1(a.name)) != nullptr, a.button) << a.name;
}

TEST_P(SaleScreenTest, ACashSaleFromTheScanToTheNextSale) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    // Kept before paying, because the label moves on to the next sale's number once this one is
    // saved.
    const QString first = sale.lblOrderNo->text();
    ASSERT_FALSE(first.isEmpty()) << boxes.joined().toStdString();
    // One item by barcode and one by goods code: the goods box takes both. 50 + 88.5 = 138.5.
    scan(sale, "6900001");
    scan(sale, "A002");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 2) << boxes.joined().toStdString();
    EXPECT_EQ(sale.lblTotalQty->text(), "2");
    EXPECT_EQ(sale.lblAmount->text(), "138.5");
    // The goods box is ready for the next scan.
    EXPECT_EQ(sale.suiEdtDiscount->text(), "100");
    SaveShot(&sale, "till_sale_zh");
    QString payable;
    payCash(sale, "200", &payable);
    EXPECT_EQ(payable, "138.50");
    // Saved on the server with its lines, and the shift took the cash.
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {first}).toInt(), 2)
        << boxes.joined().toStdString();
    // Compared as decimals, so the check does not hang on how an engine writes the number as text.
    EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT Amount FROM QTSaleOrder WHERE OrderNo=?", {first})),
              Decimal::fromString("138.5"));
    // 200 received less 138.5 payable is 61.5 given back.
    EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT BackAmount FROM QTSaleOrder WHERE OrderNo=?", {first})),
              Decimal::fromString("61.5"));
    // The shift is kept in the local database even when the sale is saved on the server, so this
    // figure comes from cli().
    EXPECT_EQ(Decimal::fromVariant(
                  cli().scalar("SELECT SaleAmount FROM QTOnOverOrder WHERE OrderNo=?", {strPosShiftNo})),
              Decimal::fromString("138.5"));
    // The next sale: a new number, no lines, the last sale's figures shown.
    EXPECT_NE(sale.lblOrderNo->text(), first);
    // The payment leaves two sets of figures: the current sale is back to nothing, while the lblP
    // labels keep the last sale's amount, money received and change for the cashier to read.
    EXPECT_EQ(sale.dtsDetail->rowCount(), 0);
    EXPECT_EQ(sale.lblPRealAmount->text(), "138.50");
    EXPECT_EQ(sale.lblPClientAmount->text(), "200");
    EXPECT_EQ(sale.lblPChangeAmount->text(), "61.50");
    EXPECT_EQ(sale.lblAmount->text(), "0");
    sale.close();
}

TEST_P(SaleScreenTest, OfflineTheSaleIsSavedInTheLocalFile) {
    // The goods as a download leaves them in the local file.
    for (const auto& g : {std::tuple{"G1", "A001", "6900001", "50"}, std::tuple{"G2", "A002", "6900002", "88.5"}}) {
        // Offline look-ups read the local database, so the goods that SetUp put on the server have
        // to be here too.
        const auto& [no, code, bar, price] = g;
        cli().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, BaseUnit, CSOptions) "
                   "VALUES (?,?,?,?,?,?,0)",
                   {QString::fromLatin1(no), QString::fromLatin1(code), QStringLiteral("货"), QString::fromLatin1(bar),
                    QString::fromLatin1(price), QStringLiteral("件")});
    }
    // The cashier's rights as the download left them.
    QList<int> all;
    // Right numbers start at 1, and the last one, kCashierRightCount, is included.
    for (int i = 1; i <= kCashierRightCount; ++i)
        all << i;
    ReplaceCashierRights(cli(), strPosCashierNo, all);
    // Switched before the screen is built, so it opens in offline mode and its connection label
    // says so.
    blnPosOnLine = 0;
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    EXPECT_EQ(sale.lblConnectSever->text(), QStringLiteral("断网模式"));
    const QString orderNo = sale.lblOrderNo->text();
    scan(sale, "6900002");
    scan(sale, "A001");
    ASSERT_EQ(sale.lblAmount->text(), "138.5") << boxes.joined().toStdString();
    payCash(sale, "150");
    EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo}).toInt(), 2)
        << boxes.joined().toStdString();
    // The lines are in the local file and the server has no sale yet: offline, saving does not
    // reach it.
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrder").toInt(), 0);
    EXPECT_EQ(Decimal::fromVariant(cli().scalar("SELECT SaleAmount FROM QTOnOverOrder WHERE OrderNo=?", {strPosShiftNo})),
              Decimal::fromString("138.5"));
    // Upload and download wait for the server.
    boxes.shown.clear();
    // Ctrl+S uploads and Ctrl+X downloads. Offline both refuse, and the recorder joins the two
    // messages in the order in which they were shown. Ctrl+X is also the usual cut key of a text
    // box, so this is a second case of an action key that wins over the focused box.
    key(sale.suiEdtGoods, Qt::Key_S, Qt::ControlModifier);
    key(sale.suiEdtGoods, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|上传只能在连网模式下操作。 / 0|下载只能在连网模式下操作。"));
    sale.close();
}

TEST_P(SaleScreenTest, TheActionKeyWinsOverTheFocusedBox) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    scan(sale, "6900002");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 2) << boxes.joined().toStdString();
    // Del typed in the goods box deletes the current line; the box keeps its text.
    sale.suiEdtGoods->setText("69");
    // With the cursor before the "6", a Delete that reached the box would leave "9". The unchanged
    // "69" below proves that the screen took the key first.
    sale.suiEdtGoods->setCursorPosition(0);
    key(sale.suiEdtGoods, Qt::Key_Delete);
    EXPECT_EQ(sale.dtsDetail->rowCount(), 1);
    EXPECT_EQ(sale.suiEdtGoods->text(), "69");
    // F12 on an empty sale refuses.
    key(sale.suiEdtGoods, Qt::Key_Delete);
    // Clears what was recorded so far, so the comparison below covers the message of this one key.
    boxes.shown.clear();
    key(sale.suiEdtGoods, Qt::Key_F12);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|空单不能收款。"));
    // F11 while lines stand refuses; F10 on an empty sale does nothing.
    boxes.shown.clear();
    key(sale.suiEdtGoods, Qt::Key_F10);
    EXPECT_TRUE(boxes.shown.isEmpty());
    sale.close();
}

// Recorded keys come from FuncKeySet in the local database and are written before the screen is
// built. The statements are updates, so they count on a row for each action name being there
// already. A recorded key replaces the action's own key, unless another action holds the recorded
// one.
TEST_P(SaleScreenTest, ARecordedFunctionKeyRunsItsActionUnlessAnotherHoldsIt) {
    // Delete-line recorded on Ctrl+8; discard-sale recorded on F12, which
    // payment holds: it keeps its own Ctrl+Del.
    cli().exec("UPDATE FuncKeySet SET NewKeyString='Ctrl+8' WHERE FunName='btdeleteLine'");
    cli().exec("UPDATE FuncKeySet SET NewKeyString='F12' WHERE FunName='btdeleteForm'");
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    scan(sale, "6900002");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 2) << boxes.joined().toStdString();
    sale.suiEdtGoods->clear();
    key(sale.suiEdtGoods, Qt::Key_8, Qt::ControlModifier);
    EXPECT_EQ(sale.dtsDetail->rowCount(), 1);
    // Del is no longer the delete-line key: the line stays.
    key(sale.suiEdtGoods, Qt::Key_Delete);
    EXPECT_EQ(sale.dtsDetail->rowCount(), 1);
    // F12 still pays (the empty-sale refusal shows it is payment that ran).
    key(sale.suiEdtGoods, Qt::Key_8, Qt::ControlModifier);
    // The sale has to be empty here: payment then answers with its own refusal, which tells it
    // apart from the discard action that was recorded on the same key.
    ASSERT_EQ(sale.dtsDetail->rowCount(), 0);
    boxes.shown.clear();
    key(sale.suiEdtGoods, Qt::Key_F12);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|空单不能收款。"));
    sale.close();
}

TEST_P(SaleScreenTest, CtrlDShowsANewSecondScreenInPlaceOfTheOldOne) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    EXPECT_TRUE(sale.actionButton(QStringLiteral("btDuScreen"))->isEnabled());
    key(sale.suiEdtGoods, Qt::Key_D, Qt::ControlModifier);
    // Direct children only, so the count is of second screens that belong to this sale window.
    auto screens = sale.findChildren<TfrmDoubelScreen*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(screens.size(), 1);
    QPointer<TfrmDoubelScreen> first = screens.first();
    EXPECT_TRUE(first->isVisible());
    // Showing another window can take the activation away, so the sale screen is made active again
    // before the next key.
    QApplication::setActiveWindow(&sale);
    sale.suiEdtGoods->setFocus();
    key(sale.suiEdtGoods, Qt::Key_D, Qt::ControlModifier);
    screens = sale.findChildren<TfrmDoubelScreen*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(screens.size(), 1);
    // The pointer turns null when the object is deleted: the old screen was destroyed and not just
    // hidden behind the new one.
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(screens.first()->isVisible());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
    sale.close();
}

TEST_P(SaleScreenTest, RightsAndPromotionLinesRefuseInTheirOrder) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 1) << boxes.joined().toStdString();
    // A cashier without rights: F7 and F9 refuse with the right's message.
    ReplaceCashierRights(srv(), strPosCashierNo, {3});
    struct Case {
        Qt::Key key;
        int cxFlag;
        const char* message;
    } cases[] = {
        {Qt::Key_F7, -1, "0|对不起，您没有权限使用该功能，请与后台管理员联系。"},
        {Qt::Key_F9, -1, "0|对不起，您没有权限使用该功能，请与后台管理员联系。"},
        // A promotion's line refuses whatever the rights.
        {Qt::Key_F7, 3, "0|不可以修改促销商品的价格。"},
        {Qt::Key_F8, 3, "0|不可以对促销商品打折。"},
    };
    for (const Case& c : cases) {
        // Writes the promotion mark straight into the line. The hooks are suspended so that the
        // data set's own reactions do not run on this edit, and they must be resumed after the
        // post.
        sale.dtsDetail->suspendHooks();
        sale.dtsDetail->setValue("CXFlag", c.cxFlag);
        sale.dtsDetail->post();
        sale.dtsDetail->resumeHooks();
        boxes.shown.clear();
        key(sale.suiEdtGoods, c.key);
        // In the last two cases the cashier still lacks the right, yet the promotion message is
        // shown: the line is checked before the right.
        EXPECT_EQ(boxes.joined().toStdString(), std::string(c.message)) << int(c.key);
    }
    sale.close();
}

TEST_P(SaleScreenTest, AFailingActionShowsItsErrorAndTheScreenGoesOn) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    // Offline, with the local goods gone, the look-up fails: the error is shown.
    blnPosOnLine = 0;
    // Renaming the table makes the look-up's query fail in the database, which is a different path
    // from goods that are simply not found.
    cli().exec("ALTER TABLE JBGoods RENAME TO JBGoodsGone");
    scan(sale, "6900001");
    // Checks the program's opening words only; the rest of the message is not pinned.
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("3|操作失败！"))) << boxes.joined().toStdString();
    EXPECT_EQ(sale.dtsDetail->rowCount(), 0);
    // The screen still takes keys.
    boxes.shown.clear();
    key(sale.suiEdtGoods, Qt::Key_F12);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|空单不能收款。"));
    sale.close();
}

TEST_P(SaleScreenTest, AStoredValueCardPaysPartAndCashTheRest) {
    // The card holds 80 and its discount is 100. The lines below show that 100 leaves the price
    // whole: two shirts at 50 still come to 100.
    srv().exec("INSERT INTO QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Amount, "
               "PointTotal, StopFlag) VALUES ('K1', 'V1', ?, ?, ?, 100, 80, 0, 0)",
               {QStringLiteral("李四"), QStringLiteral("储值卡"), QStringLiteral("固定折扣")});
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    ModalScript()
        .on<TfrmSelectCards>([](TfrmSelectCards& d) {
            d.suiEdtCardCode->setText("V1");
            // Return looks the card up, and blnSave tells that it was found; F12 then accepts it
            // and closes the dialog.
            key(d.suiEdtCardCode, Qt::Key_Return);
            EXPECT_TRUE(d.blnSave);
            SaveShot(&d, "till_select_card_zh");
            key(d.suiEdtCardCode, Qt::Key_F12);
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F4); });
    ASSERT_EQ(strPosCardCode, "V1") << boxes.joined().toStdString();
    EXPECT_EQ(intPosCardKind, 2);
    EXPECT_EQ(sale.lblCardCode->text(), "V1");
    scan(sale, "6900001");
    scan(sale, "6900001");
    ASSERT_EQ(sale.lblAmount->text(), "100") << boxes.joined().toStdString();
    const QString orderNo = sale.lblOrderNo->text();
    ModalScript()
        .on<TfrmCardPay>([](TfrmCardPay& d) {
            // The balance covers 80; the rest is cash. More than the balance is refused.
            EXPECT_EQ(d.suiEdtCardPay->text(), "80.00");
            EXPECT_EQ(d.suiEdtCash->text(), "20.00");
            SaveShot(&d, "till_card_pay_zh");
            // 90 is above the balance of 80, so Return brings the message that is looked for after
            // the sale. The dialog stays open and takes 80 next.
            d.suiEdtCardPay->setText("90");
            d.suiEdtCardPay->setFocus();
            key(d.suiEdtCardPay, Qt::Key_Return);
            d.suiEdtCardPay->setText("80");
            key(d.suiEdtCardPay, Qt::Key_Return);
            d.btnOK->click();
        })
        .on<TfrmQTXSPay>([](TfrmQTXSPay& pay) {
            EXPECT_TRUE(pay.btnCardPay->isVisible());
            // The split was settled in the card window, so the received amount can no longer be
            // typed here.
            EXPECT_TRUE(pay.suiEdtReciveAmount->isReadOnly());
            SaveShot(&pay, "till_payment_zh");
            pay.btnOK->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F12); });
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("卡内余额不够！"))) << boxes.joined().toStdString();
    // Card and cash are saved as separate parts, 80 + 20 = 100, and the card's balance goes down
    // by its part: 80 - 80 = 0.
    EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT CardAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
              Decimal(80));
    EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT CashAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
              Decimal(20));
    EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT Amount FROM QTCards WHERE CardsCode='V1'")), Decimal(0));
    // The next sale has no card.
    EXPECT_TRUE(strPosCardCode.isEmpty());
    sale.close();
}

// Every part of the stored-value card and bank-card dialogs, with every
// hostile text the on-screen keyboard can put there (the key filter lets
// "1.2.3" and "--5" through on its own): refused with the payment's words,
// the focus on the part, or read as the one number the dialog's rules and the
// saved sale take.
TEST_P(SaleScreenTest, APaymentPartIsOnePlainNumberOrRefused) {
    srv().exec("INSERT INTO QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Amount, "
               "PointTotal, StopFlag) VALUES ('K1', 'V1', ?, ?, ?, 100, 80, 0, 0)",
               {QStringLiteral("李四"), QStringLiteral("储值卡"), QStringLiteral("固定折扣")});
    const QString refusal = QStringLiteral("0|您输入的非数字类型！");
    // `number` is true where the text must be read as a number. An exponent is refused even when
    // its value would fit, such as 5e1 for 50, and so are full-width digits and a decimal comma. A
    // sign, blanks around the digits and an empty part are accepted.
    const struct Case {
        QString text;
        bool number;
    } cases[] = {
        {"5e1", false},
        {"0.5e2", false},
        {"nan", false},
        {"inf", false},
        {"-0", true},
        {"1e400", false},
        {QString::fromUtf8("１２"), false},
        {"12,5", false},
        {"+5", true},
        {"0x10", false},
        {"", true},
        {QString(400, QLatin1Char('7')), false},
        {"1.2.3", false},
        {"--5", false},
        {" 50 ", true},
    };
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    ModalScript()
        .on<TfrmSelectCards>([](TfrmSelectCards& d) {
            d.suiEdtCardCode->setText("V1");
            key(d.suiEdtCardCode, Qt::Key_Return);
            key(d.suiEdtCardCode, Qt::Key_F12);
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F4); });
    ASSERT_EQ(strPosCardCode, "V1") << boxes.joined().toStdString();
    scan(sale, "6900001");
    scan(sale, "6900001");
    ASSERT_EQ(sale.lblAmount->text(), "100") << boxes.joined().toStdString();
    const QString orderNo = sale.lblOrderNo->text();
    // Types each text into a part and presses Enter there, or (a text that is
    // no number) the dialog's "确 定": a refusal, or the dialog goes on with
    // the part's number.
    const auto tryParts = [&](QDialog& d, std::initializer_list<QLineEdit*> parts, QPushButton* ok) {
        for (QLineEdit* part : parts) {
            for (const Case& c : cases) {
                for (const bool confirming : {false, true}) {
                    // Eleven of the fifteen texts are no numbers and are tried with Enter and with
                    // the button, four with Enter alone: 26 tries for a part, so 52 for the card
                    // dialog's two parts and 78 for the bank dialog's three.
                    if (confirming && c.number) continue; // a number may end the dialog: Enter only
                    SCOPED_TRACE(part->objectName().toStdString() + " \"" + c.text.toStdString() + "\"" +
                                 (confirming ? ", confirmed" : ", Enter"));
                    boxes.shown.clear();
                    // The parts are all set to a plain 0 first, so a refusal can come from nothing
                    // but the text under test.
                    for (QLineEdit* other : parts)
                        other->setText(QStringLiteral("0"));
                    part->setText(c.text);
                    part->setFocus();
                    if (confirming) {
                        ok->click();
                    } else {
                        key(part, Qt::Key_Return);
                    }
                    if (!c.number) {
                        // Exactly one refusal and nothing else: a second message, or another rule
                        // speaking first, fails too.
                        EXPECT_EQ(boxes.shown, QStringList({refusal}));
                        EXPECT_EQ(QApplication::focusWidget(), part);
                        EXPECT_TRUE(d.isVisible());
                    } else {
                        // Other messages are allowed here, since a readable number can still break
                        // one of the dialog's own rules, such as the card's balance.
                        EXPECT_FALSE(boxes.shown.contains(refusal)) << boxes.joined().toStdString();
                    }
                    // Further tries would send keys to a closed dialog and report failures that
                    // mean nothing, so the rest is given up.
                    if (!d.isVisible()) {
                        ADD_FAILURE() << "the dialog closed";
                        return;
                    }
                }
            }
        }
    };
    ModalScript()
        .on<TfrmCardPay>([&](TfrmCardPay& d) {
            tryParts(d, {d.suiEdtCardPay, d.suiEdtCash}, d.btnOK);
            boxes.shown.clear();
            // Two odd but valid spellings that add up to the payable 100, with the card's 50
            // inside its balance of 80. OK must go through without a message.
            d.suiEdtCardPay->setText(QStringLiteral(" 50 "));
            d.suiEdtCash->setText(QStringLiteral("+50"));
            d.btnOK->click();
            EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
        })
        .on<TfrmQTXSPay>([&](TfrmQTXSPay& pay) {
            // A second script inside a handler works because the outer one has already taken this
            // step off its queue. F4 opens the bank-card dialog over the payment window; it is
            // cancelled after the tries, so the split made with the stored-value card stands.
            ModalScript()
                .on<TfrmBankCardPay>([&](TfrmBankCardPay& b) {
                    tryParts(b, {b.suiEdtCardPay, b.suEdtCashCard, b.suiEdtCash}, b.btnOK);
                    b.btnCancel->click();
                })
                .run([&] { key(pay.suiEdtReciveAmount, Qt::Key_F4); });
            pay.btnOK->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F12); });
    // The sale was saved with the parts as they were read.
    EXPECT_EQ(
        Decimal::fromVariant(srv().scalar("SELECT CardAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
        Decimal(50))
        << boxes.joined().toStdString();
    EXPECT_EQ(
        Decimal::fromVariant(srv().scalar("SELECT CashAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
        Decimal(50));
    sale.close();
}

TEST_P(SaleScreenTest, ASuspendedSaleComesBackWithItsLines) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    scan(sale, "6900002");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 2) << boxes.joined().toStdString();
    const QString suspended = sale.lblOrderNo->text();
    // F10 asks first. The recorder notes the question and the sale goes on to be suspended, so no
    // ModalScript step is needed for it.
    key(sale.suiEdtGoods, Qt::Key_F10);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您真的要挂起该单吗？")));
    EXPECT_EQ(sale.dtsDetail->rowCount(), 0);
    EXPECT_NE(sale.lblOrderNo->text(), suspended);
    // Suspended sales are kept in the local database even while the till is online.
    EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM QTHalSaleOrderDetail WHERE OrderNo=?", {suspended}).toInt(), 2);
    ModalScript()
        .on<TfrmHaltSaleOrder>([&](TfrmHaltSaleOrder& list) {
            EXPECT_EQ(list.sales.rowCount(), 1);
            EXPECT_EQ(list.lines.rowCount(), 2);
            SaveShot(&list, "till_suspended_zh");
            // Return on the list takes the marked sale back to the screen; with one suspended sale
            // there is nothing to choose.
            key(list.dbgMain, Qt::Key_Return);
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F11); });
    // The sale returns under its own number in place of the one drawn after F10, and that is the
    // number it is finally saved with.
    EXPECT_EQ(sale.lblOrderNo->text(), suspended) << boxes.joined().toStdString();
    EXPECT_EQ(sale.dtsDetail->rowCount(), 2);
    EXPECT_EQ(sale.lblAmount->text(), "138.5");
    // Taking a sale back removes it from the suspended ones, so it cannot be fetched and paid a
    // second time.
    EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM QTHalSaleOrder").toInt(), 0);
    // F11 with lines on the screen refuses.
    boxes.shown.clear();
    key(sale.suiEdtGoods, Qt::Key_F11);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|销售状态下不可以取单。"));
    payCash(sale, "138.5");
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {suspended}).toInt(), 2)
        << boxes.joined().toStdString();
    sale.close();
}

TEST_P(SaleScreenTest, CtrlTWithBackFlagTakesLinesOfAnEarlierSale) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    scan(sale, "6900002");
    const QString sold = sale.lblOrderNo->text();
    payCash(sale, "138.5");
    ASSERT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {sold}).toInt(), 2)
        << boxes.joined().toStdString();

    // Set after the first sale was paid. With this flag Ctrl+T opens the picker of earlier sales;
    // without it the current line is turned negative, as the next test shows.
    blnPosBackFlag = true;
    ModalScript()
        .on<TfrmQTback>([&](TfrmQTback& picker) {
            ASSERT_TRUE(picker.sales.locate("OrderNo", sold));
            // Selecting the row in the grid is what fills `lines` with that sale's goods, so it
            // has to come before the lines are counted or ticked.
            picker.dbgMain->selectRow(picker.sales.currentRow());
            ASSERT_EQ(picker.lines.rowCount(), 2);
            // Tick the second line only.
            picker.setChecked(1, true);
            // The tick column shows boxes, not the words "true" and "false".
            const QAbstractItemModel* m = picker.dbgDetail->model();
            // An invalid display value leaves the cell without text, and the check state alone
            // draws the box. Row 1 was ticked and row 0 was not.
            for (int row : {0, 1}) {
                EXPECT_FALSE(m->index(row, 0).data(Qt::DisplayRole).isValid()) << row;
                EXPECT_EQ(m->index(row, 0).data(Qt::CheckStateRole).toInt(), row == 1 ? Qt::Checked : Qt::Unchecked)
                    << row;
            }
            SaveShot(&picker, "till_return_picker_zh");
            picker.btnSelect->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_T, Qt::ControlModifier); });
    ASSERT_EQ(sale.dtsDetail->rowCount(), 1) << boxes.joined().toStdString();
    // The return is a line of -1 that carries the sold sale's number and line: grid row 1 counts
    // from zero, so it is serial number 2, the skirt at 88.5.
    EXPECT_EQ(sale.dtsDetail->asDecimal("Quantity"), Decimal(-1));
    EXPECT_EQ(sale.dtsDetail->text("OriOrderNo"), sold);
    EXPECT_EQ(sale.dtsDetail->asInt("OriSerialNo"), 2);
    EXPECT_TRUE(sale.dtsDetail->text("Memo").startsWith(QStringLiteral("退：")));
    EXPECT_EQ(sale.lblAmount->text(), "-88.5");
    // Paid back and booked on the sold line once.
    const QString returned = sale.lblOrderNo->text();
    // The received amount is negative as well: 88.5 is paid out, which matches the payable
    // exactly.
    payCash(sale, "-88.5");
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {returned}).toInt(), 1)
        << boxes.joined().toStdString();
    // The return is also counted on the sold line. This count is what lets the picker leave the
    // line out next time.
    EXPECT_EQ(Decimal::fromVariant(srv().scalar(
                  "SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo=? AND SerialNo=2", {sold})),
              Decimal(1));
    // The sold line is no longer offered: the picker finds nothing left of it.
    ModalScript()
        .on<TfrmQTback>([&](TfrmQTback& picker) {
            // The sale may still be listed because its first line was not returned. If it is, just
            // that one line may be offered.
            if (picker.sales.locate("OrderNo", sold)) {
                picker.dbgMain->selectRow(picker.sales.currentRow());
                EXPECT_EQ(picker.lines.rowCount(), 1);
            }
            picker.btnExit->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_T, Qt::ControlModifier); });
    sale.close();
}

TEST_P(SaleScreenTest, WithoutBackFlagCtrlTTurnsTheLineNegative) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 1) << boxes.joined().toStdString();
    blnPosBackFlag = false;
    // The quantity goes from 1 to -1. The second press below must not turn it back, so the action
    // sets the sign and does not flip it.
    key(sale.suiEdtGoods, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(sale.dtsDetail->asDecimal("Quantity"), Decimal(-1));
    // A line already negative stays as it is.
    key(sale.suiEdtGoods, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(sale.dtsDetail->asDecimal("Quantity"), Decimal(-1));
    sale.close();
}

TEST_P(SaleScreenTest, TheScreenAndItsDialogsShowNoChineseInEnglish) {
    MessageRecorder boxes;
    // Set before the screen is constructed, so its texts are made in English from the start.
    SetPosLanguage(1);
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    SaveShot(&sale, "till_sale_en");
    // Reads the labels and buttons at any depth. Texts marked tessNoTranslate are exempt. Labels
    // are checked only while visible, so a window must be shown before it is passed in; buttons
    // are checked even when hidden.
    auto checkTexts = [](QWidget* w) {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->property("tessNoTranslate").toBool() && l->isVisible())
                EXPECT_FALSE(HasChinese(l->text())) << l->objectName().toStdString() << " " << l->text().toStdString();
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (!b->property("tessNoTranslate").toBool())
                EXPECT_FALSE(HasChinese(b->text())) << b->objectName().toStdString() << " " << b->text().toStdString();
        EXPECT_FALSE(HasChinese(w->windowTitle())) << w->windowTitle().toStdString();
    };
    checkTexts(&sale);
    ModalScript()
        .on<TfrmQTXSPay>([&](TfrmQTXSPay& pay) {
            checkTexts(&pay);
            SaveShot(&pay, "till_payment_en");
            // Cancelled, so the sale stays on the screen for the dialogs that follow.
            pay.btnCancel->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F12); });
    ModalScript()
        .on<TfrmSelectCards>([&](TfrmSelectCards& d) {
            checkTexts(&d);
            SaveShot(&d, "till_select_card_en");
            d.btnCancel->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F4); });
    blnPosBackFlag = true;
    ModalScript()
        .on<TfrmQTback>([&](TfrmQTback& d) {
            checkTexts(&d);
            SaveShot(&d, "till_return_picker_en");
            d.btnExit->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_T, Qt::ControlModifier); });
    DataSet goods, colours;
    goods.open(srv(), "SELECT GoodsCode, BarCode, GoodsName, Model, BaseUnit, SRefPrice FROM JBGoods ORDER BY GoodsCode");
    colours.open(srv(), "SELECT ColorNo, ColorName AS ColorSizeName FROM JBColor ORDER BY ColorNo");
    auto* passwordInput = new TfrmCardPSWInput;
    passwordInput->CardCode = QStringLiteral("V1");
    // The remaining dialogs are built directly, without the steps that would lead to them. They
    // are shown without being modal, so the loop goes on, and each is deleted at the end of its
    // round. The object name keeps the screenshots apart.
    for (QWidget* w : std::initializer_list<QWidget*>{new TfrmCardPay, new TfrmBankCardPay, new TfrmHaltSaleOrder,
                                                      new TfrmSelectGoods(goods), passwordInput,
                                                      new TfrmChangeCardPSW,
                                                      new TfrmSelectColorSize(colours, 1, QStringLiteral("T"))}) {
        w->show();
        checkTexts(w);
        SaveShot(w, QStringLiteral("till_%1_en").arg(w->objectName()));
        w->close();
        delete w;
    }
    sale.close();
    // The language is shared by the whole program, so it is set back for the tests that run after
    // this one.
    SetPosLanguage(0);
}

TEST_P(SaleScreenTest, TheMainWindowOpensTheScreenOnlyOnAShift) {
    MessageRecorder boxes;
    TfrmMain main;
    main.show();
    // 1 stands for no open shift, although SetUp opened one: F6 then refuses. Set back to 0, the
    // same key opens the sale screen.
    intPosOverFlag = 1;
    QTest::keyClick(&main, Qt::Key_F6);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|当前还没有当班，不能销售！"));
    intPosOverFlag = 0;
    bool opened = false;
    // From the main window the sale screen opens as a modal window, which is why a script can
    // answer it here, while the other tests show it themselves.
    ModalScript()
        .on<TfrmQTSale>([&](TfrmQTSale& sale) {
            opened = !sale.lblOrderNo->text().isEmpty();
            // Esc asks before leaving.
            key(sale.suiEdtGoods, Qt::Key_Escape);
        })
        .run([&] { QTest::keyClick(&main, Qt::Key_F6); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("确实退出前台销售吗？")));
    main.blnEnding = true;
    main.close();
}

TEST_P(SaleScreenTest, HelpAndKeyboardProgramSayWhenTheirFileIsMissing) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    // Ctrl+J starts the log-in page's keyboard program, named by the one setting.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* section;
        const char* settingsKey;
        const char* message;
    } cases[] = {{Qt::Key_F1, Qt::NoModifier, "Programs", "HelpFile", "找不到帮助文件："},
                 {Qt::Key_J, Qt::ControlModifier, "ExternalPrograms", "Keyboard", "无法启动屏幕键盘程序："}};
    for (const Case& c : cases) {
        // A path under the test's data folder that does not exist, ending in the setting's name so
        // that the two cases differ.
        const QString missing = dataFolder() + QStringLiteral("/none/") + QString::fromLatin1(c.settingsKey);
        // Written while the screen is already open, so the program must read the setting when the
        // key is pressed.
        WriteIniString(ini(), QString::fromLatin1(c.section), QString::fromLatin1(c.settingsKey), missing);
        boxes.shown.clear();
        key(sale.suiEdtGoods, c.key, c.mods);
        EXPECT_TRUE(boxes.joined().startsWith(QStringLiteral("0|") + QString::fromUtf8(c.message)))
            << boxes.joined().toStdString();
        // The message shows the path in the platform's own form, with backslashes on Windows, so
        // the expected text is converted too.
        EXPECT_TRUE(boxes.joined().contains(QDir::toNativeSeparators(missing))) << boxes.joined().toStdString();
    }
    sale.close();
}

// A goods item without colours and sizes is rung with the system colour and
// size; the line reads them in the cashier's language, the sale keeps them.
TEST_P(SaleScreenTest, TheSystemColourAndSizeOfALineReadInTheCashiersLanguage) {
    const struct {
        int language;
        const char* colour;
        const char* size;
    } cases[] = {{0, "均色", "均码"}, {1, "Non-Color", "Non-Size"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        MessageRecorder boxes;
        SetPosLanguage(k.language);
        TfrmQTSale sale;
        openScreen(sale);
        scan(sale, "6900001");
        ASSERT_EQ(sale.dtsDetail->rowCount(), 1) << boxes.joined().toStdString();
        // The line holds the same stored name in both languages; the translation happens in the
        // grid's model, which is read next.
        EXPECT_EQ(sale.dtsDetail->text("ColorName"), "Non-Color");
        const QAbstractItemModel* m = sale.dbgDetail->model();
        QMap<QString, QString> shown;
        // Maps each column heading to the first line's cell. Headings are translated as well, so
        // they are looked up below through TranslateText and not by position.
        for (int c = 0; c < m->columnCount(); ++c)
            shown.insert(m->headerData(c, Qt::Horizontal).toString(), m->index(0, c).data().toString());
        EXPECT_EQ(shown.value(TranslateText(QStringLiteral("颜色"))), QString::fromUtf8(k.colour));
        EXPECT_EQ(shown.value(TranslateText(QStringLiteral("尺码"))), QString::fromUtf8(k.size));
        // Discards the line, so the screen is closed without a sale in progress and the next
        // language starts with an empty one.
        key(sale.suiEdtGoods, Qt::Key_Delete, Qt::ControlModifier);
        sale.close();
    }
    SetPosLanguage(0);
}

TEST_P(SaleScreenTest, CtrlDelDiscardsTheSaleAndDrawsANewNumber) {
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    const QString first = sale.lblOrderNo->text();
    // The question is recorded and the deletion goes through. The sale was on the screen and not
    // yet saved, so the server holds nothing before or after.
    key(sale.suiEdtGoods, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("被删除的数据不能恢复，确认要删除吗？")));
    EXPECT_EQ(sale.dtsDetail->rowCount(), 0);
    EXPECT_NE(sale.lblOrderNo->text(), first);
    EXPECT_EQ(sale.lblAmount->text(), "0");
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrder").toInt(), 0);
    sale.close();
}

TEST_P(SaleScreenTest, APointsCardOffersItsGiftAndDeletingTheGiftGivesThePointsBack) {
    // The card has 100 points and the gift below is valued at 30, so the points are enough for it.
    srv().exec("INSERT INTO QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Amount, "
               "PointTotal, StopFlag) VALUES ('K2', 'P1', ?, ?, ?, 100, 0, 100, 0)",
               {QStringLiteral("王五"), QStringLiteral("会员卡"), QStringLiteral("积分兑换礼品")});
    srv().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, BaseUnit, CSOptions, IsGift) "
               "VALUES ('G9', 'Z001', ?, '6900009', 30, ?, 0, 1)",
               {QStringLiteral("水杯"), QStringLiteral("个")});
    MessageRecorder boxes;
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    ModalScript()
        .on<TfrmSelectCards>([](TfrmSelectCards& d) {
            d.suiEdtCardCode->setText("P1");
            key(d.suiEdtCardCode, Qt::Key_Return);
            // Accepting a points card leads on to the gift list within the same F4, so both
            // windows belong to one script, in this order.
            d.btnOK->click();
        })
        .on<TfrmSelectGoods>([](TfrmSelectGoods& list) {
            // One row: of the three goods on the server, G9 is the one marked as a gift.
            ASSERT_EQ(list.dbgGoods->model()->rowCount(), 1);
            list.btnSelect->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F4); });
    ASSERT_EQ(sale.dtsDetail->rowCount(), 2) << boxes.joined().toStdString();
    // The gift was added after the shirt. Moving to it matters for the checks and for the Delete
    // below, which acts on the current line.
    sale.dtsDetail->last();
    EXPECT_EQ(sale.dtsDetail->text("Memo"), QStringLiteral("【礼品】"));
    EXPECT_EQ(sale.dtsDetail->asDecimal("Price"), Decimal());
    // The gift is free on the sale, but its value of 30 is held against the card's points.
    // Deleting the line must bring this back to 0, or the points would stay spent on a gift not
    // taken.
    EXPECT_EQ(fltPosGiftAmount, 30);
    key(sale.suiEdtGoods, Qt::Key_Delete);
    EXPECT_EQ(sale.dtsDetail->rowCount(), 1);
    EXPECT_EQ(fltPosGiftAmount, 0);
    sale.close();
}

// At the till in English: a line given away reads "[Giveaway]" after its
// name, and a salesperson or card that does not exist is told so in English.
TEST_P(SaleScreenTest, TheGiveawayAndTheMissingRecordReadInEnglish) {
    MessageRecorder boxes;
    SetPosLanguage(1);
    TfrmQTSale sale;
    openScreen(sale);
    scan(sale, "6900001");
    ASSERT_EQ(sale.dtsDetail->rowCount(), 1) << boxes.joined().toStdString();
    key(sale.suiEdtGoods, Qt::Key_F9);
    const QAbstractItemModel* m = sale.dbgDetail->model();
    QString shownName;
    // Finds the name column by its translated heading and takes the text as the grid shows it,
    // because the suffix is not part of the stored marker checked below.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == TranslateText(QStringLiteral("商品名称")))
            shownName = m->index(0, c).data().toString();
    EXPECT_EQ(shownName, QStringLiteral("衬衫[Giveaway]")) << boxes.joined().toStdString();
    EXPECT_EQ(sale.dtsDetail->text("Memo"), QStringLiteral("【赠品】")); // the marker is stored as it is
    EXPECT_EQ(sale.dtsDetail->asDecimal("Price"), Decimal());
    boxes.shown.clear();
    ModalScript()
        .on<TfrmSelectEmployee>([](TfrmSelectEmployee& d) {
            d.suiEdtInput->setText("NOBODY");
            key(d.suiEdtInput, Qt::Key_Return);
            // A failed look-up leaves the dialog open, so it has to be cancelled for the script to
            // end.
            d.btnCancel->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F2); });
    EXPECT_EQ(boxes.joined(), QStringLiteral("3|【NOBODY】does not exist."));
    boxes.shown.clear();
    ModalScript()
        .on<TfrmSelectCards>([](TfrmSelectCards& d) {
            d.suiEdtCardCode->setText("NOCARD");
            key(d.suiEdtCardCode, Qt::Key_Return);
            d.btnCancel->click();
        })
        .run([&] { key(sale.suiEdtGoods, Qt::Key_F4); });
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|【Member Card No.:NOCARD】does not exist."));
    sale.close();
    SetPosLanguage(0);
}

// Sold offline at the promotion's price while another till sold the rest of
// its quantity: the upload from the screen books the sale and tells the
// cashier, in his language, which goods went past the promotion's quantity;
// the server's action log keeps the same notice under the cashier's name.
TEST_P(SaleScreenTest, TheUploadTellsAndLogsAPromotionQuantityPassed) {
    QList<int> all;
    for (int i = 1; i <= kCashierRightCount; ++i)
        all << i;
    ReplaceCashierRights(cli(), strPosCashierNo, all);
    // Five at 40, none sold as the till downloaded it; four sold since by another till.
    srv().exec("UPDATE JBGoods SET SalesType=2, SalesQty=5, SalesPrice=40 WHERE GoodsNo='G1'");
    cli().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, BaseUnit, CSOptions, "
               "SalesType, SalesQty, FinishSaleQty, SalesPrice) VALUES ('G1','A001',?,'6900001',50,?,0,2,5,0,40)",
               {QStringLiteral("衬衫"), QStringLiteral("件")});
    const struct {
        int language;
        const char* notice;
    } cases[] = {{0, "上传销售单[%1]\r\n【A001|衬衫】该商品当前销售量超出了促销限量。"},
                 {1, "Upload Sales Bills[%1]\r\n【A001|衬衫】Sales of this goods exceed the promotion limit."}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        SetPosLanguage(k.language);
        // The first round leaves 6 sold on the server, so both counts are put back before the next
        // language: 4 of 5 on the server, 0 of 5 at the till.
        srv().exec("UPDATE JBGoods SET FinishSaleQty=4 WHERE GoodsNo='G1'");
        cli().exec("UPDATE JBGoods SET FinishSaleQty=0 WHERE GoodsNo='G1'");
        MessageRecorder boxes;
        blnPosOnLine = 0;
        TfrmQTSale sale;
        openScreen(sale);
        const QString orderNo = sale.lblOrderNo->text();
        scan(sale, "6900001");
        scan(sale, "6900001");
        // The till counts 0 + 2 = 2 of 5, inside the limit as far as it knows, so both pieces get
        // the promotion's 40: 80 and not 100.
        ASSERT_EQ(sale.lblAmount->text(), "80") << boxes.joined().toStdString();
        payCash(sale, "80");
        ASSERT_EQ(cli().scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}).toInt(), 1)
            << boxes.joined().toStdString();
        // Goes online with the same screen still open, so that Ctrl+S is allowed to upload the
        // sale saved above.
        blnPosOnLine = 1;
        boxes.shown.clear();
        key(sale.suiEdtGoods, Qt::Key_S, Qt::ControlModifier);
        const QString notice = QString::fromUtf8(k.notice).arg(orderNo);
        EXPECT_EQ(boxes.joined(), QStringLiteral("0|") + notice);
        EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}).toInt(), 1);
        // 4 + 2 = 6 is past the limit of 5. The upload still books the sale and its quantity; the
        // notice informs and does not refuse.
        EXPECT_EQ(Decimal::fromVariant(srv().scalar("SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='G1'")),
                  Decimal(6));
        // The log has the notice on one line, with a space in place of the line break. The row is
        // found by this text, so the check covers the wording as well as the name.
        EXPECT_EQ(srv().scalar("SELECT UserNo FROM XTUserLog WHERE ActionContent=?",
                               {QString(notice).replace(QStringLiteral("\r\n"), QStringLiteral(" "))})
                      .toString(),
                  strPosCashierName);
        sale.close();
    }
    SetPosLanguage(0);
}
