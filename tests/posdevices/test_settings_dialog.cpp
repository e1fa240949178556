// The settings dialog driven through its widgets: a new till's keys, the
// drawer port's command choices, a typed command kept, a test that saves
// before a cancel, the display test's failure, the right, and English captions.

#include "core/CashierRights.h"
#include "core/ProAndFunc.h"
#include "platform/device/SerialPort.h"
#include "pos/CashierLogin.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/uQTSystemSet.h"
#include "tests/pos/PosTestSupport.h"
#include "tests/support/TypeText.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace pos;

namespace {
// Ticks a check box as the keyboard does: focus, then Space.
void Tick(QCheckBox* box) {
    // Space toggles, so the box must be clear beforehand; a box that is already ticked would lose
    // its tick.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}
// Chooses an item as the mouse does: the list opened, the item clicked.
void Choose(QComboBox* box, const QString& text) {
    // findText gives -1 for a text that is not in the list. The ASSERT then leaves this helper but
    // not the test that called it, so the test goes on with the old choice and a failure recorded.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    // The item's rectangle is asked for after the popup is open, as the click needs the place the
    // item has in the list on screen. The short wait afterwards lets the popup deliver the choice
    // before the index is checked.
    const QRect r = view->visualRect(box->model()->index(i, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(20);
    ASSERT_EQ(box->currentIndex(), i) << text.toStdString();
}
} // namespace

class SettingsDialogTest : public TillTest {
  protected:
    void SetUp() override {
        TillTest::SetUp();
        blnPosOnLine = 1;
        CashierRow row;
        // Cashier 001 passes the dialog's check of rights, which the tests below rely on. A failed
        // login ends SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "001", "a", &row));
        SetLoggedInCashier(row);
    }
    void TearDown() override {
        com_rest();
        SetPosLanguage(0);
        TillTest::TearDown();
    }
    // Both readers go to the ini file on each call, so they show what has been stored and not what
    // a widget displays.
    QString hw(const char* key) { return ReadIniString(ini(), "HardWareSet", key); }
    QString opt(const char* key) { return ReadIniString(ini(), "Options", key); }
};
TESSALY_BOTH_ENGINES(SettingsDialogTest);

TEST_P(SettingsDialogTest, ANewTillSavesNoDevicesAndTheFirstChoices) {
    MessageRecorder boxes;
    TfrmQTSystemSet dialog;
    dialog.show();
    EXPECT_FALSE(dialog.suiChkPrinter->isChecked());
    EXPECT_FALSE(dialog.suiChkScreen->isChecked());
    EXPECT_FALSE(dialog.suiChkCashBox->isChecked());
    EXPECT_FALSE(dialog.suiCmbPrintPort->isEnabled());
    EXPECT_EQ(dialog.suiCmbPageType->currentText(), "宽度75mm");
    // The apostrophe has to come back from the file exactly as typed.
    TypeText(dialog.suiEdtHeader, QStringLiteral("柯凡'店"));
    Tick(dialog.suiChkDiscount);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // With all three devices off, the ports, models and drawer command are still written with
    // their first choices, so a later start finds a value for each key.
    const QList<QPair<const char*, const char*>> expected = {
        {"HavePrinter", "N"}, {"HaveScreen", "N"}, {"HaveCashBox", "N"}, {"PaperType", "0"}, {"PrintModel", "0"},
        {"CashBoxPort", "0"}, {"PrintPort", "LPT1"}, {"ScreenType", "LED11"}, {"ScreenPort", "Com1"},
        {"CashBoxCommand", "27+112+0+50+250"}};
    for (const auto& [k, v] : expected) EXPECT_EQ(hw(k), QString::fromUtf8(v)) << k;
    EXPECT_EQ(opt("Header"), "柯凡'店");
    EXPECT_EQ(opt("PrintDiscount"), "1");
    EXPECT_EQ(opt("PrintCardNo"), "0");
    EXPECT_EQ(opt("PrintContent"), "品名+数量+单价+金额");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
}

TEST_P(SettingsDialogTest, TheDrawerPortRefillsItsCommandsAndATypedCommandIsKept) {
    {
        TfrmQTSystemSet dialog;
        dialog.show();
        Tick(dialog.suiChkCashBox);
        ASSERT_TRUE(dialog.suiCmbBoxPort->isEnabled());
        // Selecting the whole text first makes the typed keys replace the offered command;
        // otherwise they would be added to it.
        dialog.suiCmbBoxCommand->lineEdit()->setFocus();
        dialog.suiCmbBoxCommand->lineEdit()->selectAll();
        QTest::keyClicks(dialog.suiCmbBoxCommand->lineEdit(), "27+1");
        // Another drawer port replaces the typed command by its first choice.
        Choose(dialog.suiCmbBoxPort, "接钱箱卡");
        EXPECT_EQ(dialog.suiCmbBoxCommand->currentText(), "Open1.com");
        Choose(dialog.suiCmbBoxPort, "接顾客显示屏");
        EXPECT_EQ(dialog.suiCmbBoxCommand->currentText(), "2+77");
        // One entry shows that the list was emptied and filled again for this port, not extended
        // with the commands of the ports chosen before.
        EXPECT_EQ(dialog.suiCmbBoxCommand->count(), 1);
        // The model the display list offers without a protocol is saved as chosen.
        Tick(dialog.suiChkScreen);
        Choose(dialog.suiCmbScreenType, "LCD-DSP430");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }
    EXPECT_EQ(hw("CashBoxPort"), "2");
    EXPECT_EQ(hw("CashBoxCommand"), "2+77");
    EXPECT_EQ(hw("HaveCashBox"), "Y");
    EXPECT_EQ(hw("ScreenType"), "LCD-DSP430");
    // This command is not among those the customer display port offers, where the list holds just
    // "2+77". The second dialog must still show it, so loading may not fall back to the first
    // choice as changing the port does.
    WriteIniString(ini(), "HardWareSet", "CashBoxCommand", "27+1+99");
    TfrmQTSystemSet dialog;
    dialog.show();
    EXPECT_EQ(dialog.suiCmbBoxPort->currentText(), "接顾客显示屏");
    EXPECT_EQ(dialog.suiCmbBoxCommand->currentText(), "27+1+99");
    EXPECT_EQ(dialog.suiCmbScreenType->currentText(), "LCD-DSP430");
}

TEST_P(SettingsDialogTest, ATestSavesAndACancelAfterItKeepsTheKeys) {
    const QString printer = dataFolder() + "/lp";
    // The port map sends LPT1 to an ordinary file, so the bytes meant for the drawer can be read
    // back. It has to be written before the test button is clicked.
    WriteIniString(ini(), "PortMap", "LPT1", printer);
    MessageRecorder boxes;
    TfrmQTSystemSet dialog;
    dialog.show();
    Tick(dialog.suiChkPrinter);
    Tick(dialog.suiChkCashBox);
    QTest::mouseClick(dialog.btnTestCashBox, Qt::LeftButton);
    QFile f(printer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved command is a row of decimal byte values: 27+112+0+50+250 becomes 1B 70 00 32 FA,
    // followed by CR and LF. The length 7 is given because the third byte is zero, and a
    // QByteArray made from the bare literal would end there.
    EXPECT_EQ(f.readAll(), QByteArray("\x1b\x70\x00\x32\xfa\r\n", 7));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    // The test button had already saved the ticks, and Cancel does not take them back.
    EXPECT_EQ(hw("HaveCashBox"), "Y");
    EXPECT_EQ(hw("HavePrinter"), "Y");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();

    // A display on a port that does not open: the test says it failed.
    WriteIniString(ini(), "PortMap", "Com3", dataFolder() + "/no-such-tty");
    TfrmQTSystemSet again;
    again.show();
    // The first dialog was saved with its display box clear, so this one opens with it clear and
    // the toggle sets it.
    Tick(again.suiChkScreen);
    Choose(again.suiCmbScreenPort, "Com3");
    QTest::mouseClick(again.btnTestScreen, Qt::LeftButton);
    // The count is an ASSERT because the next line reads the first message, which must exist.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("3|测试失败！")) << boxes.joined().toStdString();
    // The new port is kept although the test on it failed: saving comes first and does not depend
    // on the result.
    EXPECT_EQ(hw("ScreenPort"), "Com3");
}

TEST_P(SettingsDialogTest, ACashierWithoutTheRightIsRefused) {
    CashierRow row;
    ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "002", "b", &row));
    // This replaces the cashier that SetUp logged in and must come before the dialog is shown.
    SetLoggedInCashier(row);
    MessageRecorder boxes;
    TfrmQTSystemSet dialog;
    dialog.show();
    // The event loop gets time to run, so a refusal that closes the window after show() has taken
    // effect before the check.
    QTest::qWait(50);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(boxes.joined(), "0|对不起，您没有权限使用该功能，请与后台管理员联系。");
}

TEST_P(SettingsDialogTest, InEnglishNoChineseCaptionIsLeft) {
    SetPosLanguage(1);
    TfrmQTSystemSet dialog;
    dialog.show();
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Offending captions are collected instead of failing at the first, so one run names all of
    // them.
    QStringList left;
    if (dialog.windowTitle().contains(han)) left << dialog.windowTitle();
    for (auto* w : dialog.findChildren<QLabel*>()) if (w->text().contains(han)) left << w->text();
    for (auto* w : dialog.findChildren<QAbstractButton*>()) if (w->text().contains(han)) left << w->text();
    for (auto* w : dialog.findChildren<QGroupBox*>()) if (w->title().contains(han)) left << w->title();
    // The items of each list are checked too, apart from the display models, whose names may keep
    // Chinese text in English.
    for (auto* box : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            if (box != dialog.suiCmbScreenType && box->itemText(i).contains(han)) left << box->itemText(i);
    EXPECT_TRUE(left.isEmpty()) << left.join(" / ").toStdString();
    // The keys stay what they were.
    dialog.suiCmbPrintContent->setCurrentIndex(2);
    dialog.SaveTillSettings();
    EXPECT_EQ(opt("PrintContent"), "条码+数量+单价+金额");
}
