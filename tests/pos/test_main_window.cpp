// The main window's functions driven by their keys: a shift opened with F2,
// sales and a withdrawal, the hand-over with F3 and the next cashier's log-in,
// the password change with F4, and the right that refuses.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "core/FormTranslation.h"
#include "core/Password.h"
#include "core/ui/uSetLanguage.h"
#include "core/ProAndFunc.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/shift/Shift.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/shift/uShowOverMsg.h"
#include "pos/uChangePasswor.h"
#include "pos/uConnectToServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pos;

namespace {
// The window must come.
template <typename T> void ExpectWindow(const std::function<void()>& act, const std::function<void(T&)>& drive) {
    // The expectations inside drive run only if the window comes. Without this check a window that
    // failed to appear would let the test pass with nothing tested.
    EXPECT_TRUE(WithWindow<T>(act, drive)) << "the window was not shown";
}
} // namespace

// Puts the till in the state after a log-in without showing the log-in window: online, shop named,
// cashier C001 logged in with code 001 and password "a". The tests then start at the main window.
// A failed password check in SetUp is fatal, so the test body does not run with nobody logged in.
class TillMainWindowTest : public TillTest {
  protected:
    void SetUp() override {
        TillTest::SetUp();
        blnPosOnLine = 1;
        strPosShopName = QStringLiteral("一号店");
        CashierRow row;
        ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "001", "a", &row));
        SetLoggedInCashier(row);
        // The local copy of the cashiers, as a download leaves it.
        for (const char* no : {"C001", "C002"})
            cli().exec("INSERT INTO QTCashier (CashierNo, CashierCode, CashierName, Password, ShopNo) "
                       "SELECT ?, '', '', '', 'S1'",
                       {QString::fromLatin1(no)});
        // C001 alone gets a name, because the message about a shift that is still open has to show
        // it.
        cli().exec("UPDATE QTCashier SET CashierName=? WHERE CashierNo='C001'", {QStringLiteral("甲")});
    }
};
TESSALY_BOTH_ENGINES(TillMainWindowTest);

TEST_P(TillMainWindowTest, AShiftFromF2ToTheHandOverAndTheNextOpening) {
    MessageRecorder boxes;
    TfrmMain main;
    main.show();
    ExpectWindow<TfrmGetBoxMoney>([&] { QTest::keyClick(&main, Qt::Key_F2); },
                                [](TfrmGetBoxMoney& d) {
                                    // No hand-over yet: the edit is empty; it takes numbers only.
                                    EXPECT_EQ(d.suiEdtInput->text(), "");
                                    // The wrong entry comes first: the dialog must survive it and
                                    // then accept 200 in the same edit.
                                    d.suiEdtInput->setText("abc");
                                    d.btnOK->click();
                                    EXPECT_TRUE(d.isVisible());
                                    d.suiEdtInput->setText("200");
                                    d.btnOK->click();
                                });
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您输入的不是数字。")));
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("当班操作完成，您可以开始销售了！")));
    // The flag is 0 while a shift is open and 1 when none is. The rest of the test works on the
    // open shift, so it stops here if there is none.
    ASSERT_EQ(intPosOverFlag, 0);
    // Kept because the sales rows and the running totals below must carry the number of this very
    // shift.
    const QString shift = strPosShiftNo;
    // A second F2 names the cashier whose shift is open.
    boxes.shown.clear();
    QTest::keyClick(&main, Qt::Key_F2);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("还没有交班，不能当班。"))) << boxes.joined().toStdString();
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("甲")));

    // The shift's two sales as the server holds them, and their cash on the running total.
    srv().exec("INSERT INTO QTSaleOrder (OrderNo, OnOverOrderNo, CashAmount, CardAmount, TotalFlag, UploadID) "
               "VALUES ('W1', ?, 50, 0, 0, 'w-1'), ('W2', ?, 0, 20, 0, 'w-2')",
               {shift, shift});
    // The bool chooses the side: true adds to the takings, false to the withdrawals. The hand-over
    // should then count 200 + 50 + 0 - 30 = 220.
    AddShiftAmount(cli(), shift, true, Decimal::fromString("50"));  // cash sale
    // A card sale puts no cash in the box, so it adds 0 here although the server row holds 20.
    AddShiftAmount(cli(), shift, true, Decimal::fromString("0"));   // card sale
    AddShiftAmount(cli(), shift, false, Decimal::fromString("30")); // withdrawal

    QString overAmount;
    // Two windows follow each other on one key press. F3 brings the hand-over message, and closing
    // that brings the log-in; the inner call therefore runs as the action of the outer one, which
    // waits for the log-in.
    ExpectWindow<TfrmConnectToServer>(
        [&] {
            ExpectWindow<TfrmShowOverMsg>([&] { QTest::keyClick(&main, Qt::Key_F3); },
                                        [&](TfrmShowOverMsg& s) {
                                            // Copied out because the window is gone by the time
                                            // the amount is compared with 220 below.
                                            overAmount = s.lblOverAmount->text();
                                            EXPECT_EQ(s.lblOnAmount->text(), "200");
                                            EXPECT_EQ(s.lblSaleAmount->text(), "50");
                                            EXPECT_EQ(s.lblGetAmount->text(), "30");
                                            SaveShot(&s, "till_handover");
                                            // Leaving the message is what lets the hand-over go on
                                            // to the log-in.
                                            s.btnExit->click();
                                        });
        },
        [](TfrmConnectToServer& login) {
            // The log-in opens on its second page, where the code and password are entered.
            EXPECT_EQ(login.pageControl->currentIndex(), 1);
            login.suiEdiCode->setText("001");
            login.suidbPassWord->setText("a");
            login.suibtLogin->click();
        });
    EXPECT_EQ(overAmount, "220");
    EXPECT_EQ(intPosOverFlag, 1);
    EXPECT_TRUE(main.isVisible()); // shown again for the next cashier
    // The closing cash goes into the settings file, from which it outlives the shift and becomes
    // the proposal for the next opening.
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OnverBoxAmount"), "220");
    // The next opening offers the closing cash of the hand-over.
    ExpectWindow<TfrmGetBoxMoney>([&] { QTest::keyClick(&main, Qt::Key_F2); },
                                [](TfrmGetBoxMoney& d) {
                                    EXPECT_EQ(d.suiEdtInput->text(), "220");
                                    // Cancelling must open no shift, so the flag is still 1
                                    // afterwards.
                                    d.btnCancel->click();
                                });
    EXPECT_EQ(intPosOverFlag, 1);
    main.blnEnding = true;
    main.close();
}

TEST_P(TillMainWindowTest, ACashierWithoutTheRightIsRefused) {
    MessageRecorder boxes;
    CashierRow row;
    ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "002", "b", &row));
    // Replaces the cashier logged in by SetUp; the rights now come from the row of cashier 002.
    SetLoggedInCashier(row);
    TfrmMain main;
    main.show();
    QTest::keyClick(&main, Qt::Key_F2);
    QTest::keyClick(&main, Qt::Key_F3);
    // One refusal for F2 and one for F3. The recorder is not cleared, so the count runs on and F4
    // makes it 3. count() compares whole entries, the "0|" in front included.
    EXPECT_EQ(boxes.shown.count(QStringLiteral("0|对不起，您没有权限使用该功能，请与后台管理员联系。")), 2)
        << boxes.joined().toStdString();
    // The refused F2 opened no shift.
    EXPECT_EQ(intPosOverFlag, 1);
    // F4 opens the password dialog, which refuses and closes.
    QTest::keyClick(&main, Qt::Key_F4);
    EXPECT_EQ(boxes.shown.count(QStringLiteral("0|对不起，您没有权限使用该功能，请与后台管理员联系。")), 3);
    // Offline the password cannot be changed at all.
    blnPosOnLine = 0;
    // The same key now gives a different message, as the connection matters here as well as the
    // right.
    QTest::keyClick(&main, Qt::Key_F4);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("该功能只在连网模式下有效！")));
    main.blnEnding = true;
    main.close();
}

TEST_P(TillMainWindowTest, ThePasswordDialogChangesTheCashiersPassword) {
    MessageRecorder boxes;
    // exec() holds the action until the dialog closes, and drive works on it meanwhile. The dialog
    // lives inside the action, so d must not be used after this call.
    ExpectWindow<TfrmChangePasswor>(
        [&] {
            TfrmChangePasswor dialog;
            dialog.exec();
        },
        [&](TfrmChangePasswor& d) {
            d.suiEdtOldPSW->setText("x");
            d.btnOK->click();
            EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您输入的用户帐号不正确。")));
            d.suiEdtOldPSW->setText("a");
            d.suiEdtNewPSw->setText("new");
            // The two entries differ only in the case of the last letter, which shows that the
            // comparison respects case.
            d.suiNewPWSCfg->setText("neW");
            d.btnOK->click();
            EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您输入新密码与新密码确认不一致。")));
            EXPECT_TRUE(d.isVisible());
            d.suiNewPWSCfg->setText("new");
            d.btnOK->click();
        });
    // The stored value is tested with VerifyPassword and not compared as text, so the check does
    // not depend on how passwords are kept. It reads the server's row, not the local copy.
    EXPECT_TRUE(VerifyPassword("new", srv().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString()));
}

TEST_P(TillMainWindowTest, TheLanguageToolsWorkOnTheLocalFile) {
    MessageRecorder boxes;
    // Sends the language tools to the local file. The counts below confirm it: rows on the client,
    // none on the server.
    SetTranslationConnection(&cli());
    TfrmMain main;
    main.show();
    // "查漏自动增加" collects the window's texts into the local file.
    main.N2->trigger();
    // A lower bound and not an exact number, so that adding a control to the window does not break
    // the test.
    EXPECT_GT(cli().scalar("SELECT COUNT(*) FROM JBCompent WHERE ModuleNo='frmMain'").toInt(), 5);
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM JBCompent WHERE ModuleNo='frmMain'").toInt(), 0);
    // "模块语言修改" opens the language editor on them.
    ExpectWindow<TfrmSetLanguage>([&] { main.N1->trigger(); },
                                [](TfrmSetLanguage& editor) {
                                    // The editor must open on the module name under which the
                                    // texts were just collected.
                                    EXPECT_EQ(editor.strLGModuleName, "frmMain");
                                    editor.close();
                                });
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
    // The setting is global and holds a pointer to this test's connection, so it is taken back
    // before the test ends.
    SetTranslationConnection(nullptr);
    main.blnEnding = true;
    main.close();
}

TEST_P(TillMainWindowTest, TheClearKeyRefusesWhileAClosedShiftWaits) {
    MessageRecorder boxes;
    strPosCashierNo = "C001";
    // Opening and then closing leaves one finished shift in the local QTOnOverOrder, the record
    // that must stop the clearing.
    OpenShift(cli(), ini(), Decimal::fromString("10"), QDateTime::currentDateTime());
    CloseShift(cli(), ini(), QDateTime::currentDateTime());
    TfrmMain main;
    main.show();
    QTest::keyClick(&main, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您确实要清空数据吗？")));
    // This message follows the question, so the clearing was begun and then refused because of the
    // waiting record.
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("交接班记录"))) << boxes.joined().toStdString();
    EXPECT_FALSE(main.isVisible()); // the program ends either way
    // Nothing was removed: the shift row is still there, and the settings still name the shop.
    EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM QTOnOverOrder").toInt(), 1);
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "ShopNo"), "S1");
}
