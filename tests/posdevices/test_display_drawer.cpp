// The pole display and the cash drawer as the device sees them: the bytes that
// arrive on a pseudo-terminal standing for the serial port, or in the file
// standing for the printer port, and the messages the cashier gets.

#include "core/Gbk.h"
#include "core/ProAndFunc.h"
#include "platform/device/DevicePort.h"
#include "platform/device/SerialPort.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "tests/pos/PosTestSupport.h"
#include "tests/posdevices/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace pos;

namespace {

// Builds the bytes one by one so that a 0 in the middle, as in 27 112 0 50 250, is kept; a plain C
// string would end there.
QByteArray B(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes) out += char(b);
    return out;
}
// The first argument is the count and the second the byte, so each constant is a single character.
const QByteArray ESC(1, 27), US(1, 31);

// Gives each test its own settings file and a pseudo-terminal mapped to Com1. The port state lives
// outside the fixture, so `com_rest` runs on both sides of a test and a display left open doesn't
// reach the next one.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPosGlobals();
        SetPosLanguage(0);
        com_rest();
        ASSERT_TRUE(dir.isValid());
        // Must be set before the PortMap entry is written, as that and every `hw` call go to this
        // file.
        strPosIniFile = dir.filePath("QTSet.ini");
        ASSERT_TRUE(pty.ok());
        WriteIniString(strPosIniFile, "PortMap", "Com1", pty.slavePath());
        SetDeviceProgramFolder(dir.path());
    }
    void TearDown() override {
        com_rest();
        SetDeviceProgramFolder(QString());
    }
    // Settings stay in the file until they are overwritten, so later steps of a test build on
    // earlier ones.
    void hw(const char* key, const QString& value) { WriteIniString(strPosIniFile, "HardWareSet", key, value); }
    QTemporaryDir dir;
    PtyPair pty;
};

} // namespace

TEST(DisplayAmounts, EightWideWithTwoDecimalsAndTrimmed) {
    // Eight is a minimum width, not a limit: -12.50 gets two leading spaces, while 123456789.50
    // has twelve characters and comes out whole.
    struct Case {
        double amount;
        const char* amount8;
    } cases[] = {{12.5, "   12.50"}, {8888.88, " 8888.88"}, {-12.5, "  -12.50"}, {0, "    0.00"},
                 {123456789.5, "123456789.50"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayAmount8(c.amount), QByteArray(c.amount8)) << c.amount;
        EXPECT_EQ(DisplayAmount(c.amount), QByteArray(c.amount8).trimmed()) << c.amount;
    }
    // Names outside the known set fall back to port 1. "COM2" does too, because the match is
    // case-sensitive.
    for (auto [name, no] : {std::pair{"Com1", 1}, {"Com4", 4}, {"Com9", 1}, {"", 1}, {"COM2", 1}})
        EXPECT_EQ(ComPortNumber(QString::fromLatin1(name)), no) << name;
}

TEST_F(DeviceTest, EachModelSendsItsBytesAtItsSpeed) {
    // Speed and bytes are separate expectations because they can differ: LED12 opens the port at
    // 2400 but sends nothing, while LCD-DSP430 doesn't open it at all. The kind picks the label,
    // and its coding depends on the model: DIY-PDLED8 turns kind 2 into "s3", IC-851A turns it
    // into the byte 4.
    struct Case {
        const char* model;
        int kind;
        double amount;
        QByteArray bytes;
        int baud; // 0: no port is opened
    } cases[] = {
        {"LED11", 1, 12.5, QByteArray(11, ' ') + ESC + "QA   12.50\r", 9600},
        {"LED12", 1, 12.5, "", 2400},
        {"MBI-1828单行", 1, 100, "~B~" + ToGbk(QStringLiteral("~S合计 ")) + "  100.00~", 9600},
        {"DIY-PDLED8", 2, 100, ESC + "s3" + ESC + "QA100.00\r", 2400},
        {"DIY-PDLED8", 7, 1, ESC + "s0" + ESC + "QA1.00\r", 2400},
        {"DIY-PDVFD8CV", 3, 5, ESC + "s4" + US + "_22" + US + "s2" + US + "P1" + ESC + "QA5.00\r", 2400},
        {"LCD-DSP440", 1, -12.5, ESC + "QA-12.50\r", 9600},
        {"IC-851A", 4, 3, ESC + "\x0c" + ESC + "s" + B({2, 1}) + ESC + "QA3.00\r", 9600},
        {"IC-851A", 2, 3, ESC + "\x0c" + ESC + "s" + B({4, 1}) + ESC + "QA3.00\r", 9600},
        {"IC-851A", 3, 3, ESC + "\x0c" + ESC + "s" + B({5, 1}) + ESC + "QA3.00\r", 9600},
        {"IC-851B", 1, 12.5, "TOTAL: TOTAL: 12.50", 9600},
        {"IC-851B", 2, 12.5, "Gathering: Gathering: 12.50", 9600},
        {"IC-851B", 9, 12.5, "12.50", 9600},
        {"LCD-DSP430", 1, 12.5, "", 0},
        {"", 1, 12.5, "", 0},
    };
    hw("HaveScreen", "Y");
    hw("ScreenPort", "Com1");
    for (const Case& c : cases) {
        const QString model = QString::fromUtf8(c.model);
        hw("ScreenType", model);
        // The model has to be in the settings before this call, which chooses the port and speed
        // from it.
        InitCustomerDisplay();
        // The LCD-DSP430 case follows one that had the port open, so an empty name here also shows
        // that the earlier port was let go.
        EXPECT_EQ(SerialPortDevice().isEmpty(), c.baud == 0) << c.model;
        // Skipped for models that open nothing, since the terminal still holds the speed of the
        // model before.
        if (c.baud) EXPECT_EQ(pty.baud(), c.baud) << c.model;
        ShowOnCustomerDisplay(c.kind, c.amount);
        // Reading after each case also empties the line, so bytes can't run over into the next
        // comparison.
        EXPECT_EQ(pty.read(), c.bytes) << c.model << " kind " << c.kind;
    }
}

TEST_F(DeviceTest, ADisplayNotFittedIsNeverOpenedAndOtherPortsMeanComOne) {
    hw("ScreenType", "LED11");
    for (const char* have : {"N", ""}) {
        hw("HaveScreen", have);
        InitCustomerDisplay();
        ShowOnCustomerDisplay(1, 1);
        EXPECT_TRUE(SerialPortDevice().isEmpty()) << have;
        EXPECT_TRUE(pty.read().isEmpty()) << have;
    }
    hw("HaveScreen", "Y");
    for (const char* port : {"Com9", "", "LPT1"}) {
        hw("ScreenPort", port);
        InitCustomerDisplay();
        EXPECT_EQ(SerialPortDevice(), pty.slavePath()) << port;
        ShowOnCustomerDisplay(1, 8888.88);
        // 8888.88 has seven characters, so the eight-wide form puts one space after "QA".
        EXPECT_EQ(pty.read(), QByteArray(11, ' ') + ESC + "QA 8888.88\r") << port;
    }
    // A display whose device is missing opens nothing and does not hold the till.
    WriteIniString(strPosIniFile, "PortMap", "Com2", dir.filePath("no-such-tty"));
    hw("ScreenPort", "Com2");
    QElapsedTimer t;
    t.start();
    InitCustomerDisplay();
    ShowOnCustomerDisplay(1, 1);
    EXPECT_TRUE(SerialPortDevice().isEmpty());
    // The limit covers opening and showing together, so neither may wait long for the missing
    // device.
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(DeviceTest, ThePaymentShowsReceivedAndChangeOnTheDisplayAndKeepsThem) {
    hw("HaveScreen", "Y");
    hw("ScreenType", "DIY-PDLED8");
    InitCustomerDisplay();
    ShowReceivedAmount(100);
    EXPECT_EQ(pty.read(), ESC + "s3" + ESC + "QA100.00\r");
    ShowChangeAmount(12.5);
    EXPECT_EQ(pty.read(), ESC + "s4" + ESC + "QA12.50\r");
    // 100 and 12.5 are exact in binary, so comparing the doubles directly is sound.
    EXPECT_EQ(fltPosSaleReceived, 100);
    EXPECT_EQ(fltPosSaleChange, 12.5);
    ResetPaymentShown();
    EXPECT_EQ(fltPosSaleReceived, 0);
    EXPECT_EQ(fltPosSaleChange, 0);
    // Without a display the values are kept all the same, for the second screen.
    hw("HaveScreen", "N");
    // The display is not initialised again after the setting changed, so the silence below shows
    // that HaveScreen is looked at when an amount is shown.
    ShowChangeAmount(3);
    EXPECT_EQ(fltPosSaleChange, 3);
    EXPECT_TRUE(pty.read().isEmpty());
    ResetPaymentShown();
}

// Pieces are split at "+": a number becomes one byte, other text goes as it is, and an empty piece
// adds nothing, so "27++A+1" gives byte 27, the letter A and byte 1.
TEST(DrawerCommand, PiecesBecomeBytesOrText) {
    struct Case {
        const char* command;
        QByteArray bytes;
    } cases[] = {{"27+112+0+50+250", B({27, 112, 0, 50, 250})},
                 {"7", B({7})},
                 {"2+77", B({2, 77})},
                 {"A", "A"},
                 {"27++A+1", B({27}) + "A" + B({1})},
                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(DrawerCommandBytes(QString::fromLatin1(c.command)), c.bytes) << c.command;
}

TEST_F(DeviceTest, TheDrawerOnThePrinterPortGetsTheBytesAndALineEnd) {
    const QString printer = dir.filePath("lp");
    WriteIniString(strPosIniFile, "PortMap", "LPT1", printer);
    hw("HaveCashBox", "Y");
    // CashBoxPort chooses the way to the drawer: 0 is the printer port, 1 a program and 2 the
    // display's port.
    hw("CashBoxPort", "0");
    hw("PrintPort", "LPT1");
    hw("HavePrinter", "Y");
    struct Case {
        const char* command;
        QByteArray bytes;
    } cases[] = {{"27+112+0+50+250", B({27, 112, 0, 50, 250})}, {"7", B({7})}, {"2+77", B({2, 77})}, {"A", "A"}};
    for (const Case& c : cases) {
        // Removing the file first means that whatever is read below was written by this command
        // alone.
        QFile::remove(printer);
        hw("CashBoxCommand", c.command);
        MessageRecorder boxes;
        OpenCashDrawer();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
        QFile f(printer);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.command;
        // The line end is added on the printer port even after raw bytes; on the display port the
        // command goes out bare.
        EXPECT_EQ(f.readAll(), c.bytes + "\r\n") << c.command;
    }
}

TEST_F(DeviceTest, TheDrawerOnTheDisplayPortGoesAt2400OrThroughTheOpenDisplay) {
    hw("HaveCashBox", "Y");
    hw("CashBoxPort", "2");
    hw("CashBoxCommand", "2+77");
    hw("HaveScreen", "Y");
    hw("ScreenPort", "Com7"); // any other text is port 1
    MessageRecorder boxes;
    int baudWhileOpen = 0;
    // The speed is sampled from the open hook because the port is closed again by the time
    // `OpenCashDrawer` returns. The hook refers to local variables and is taken off right after
    // the call.
    SetSerialOpenHook([&](const QString&, int) { baudWhileOpen = pty.baud(); });
    OpenCashDrawer();
    SetSerialOpenHook(nullptr);
    EXPECT_EQ(pty.read(), B({2, 77}));
    EXPECT_EQ(baudWhileOpen, 2400);
    EXPECT_TRUE(SerialPortDevice().isEmpty());
    // With the display open on that port the command goes through it, and the display stays open.
    hw("ScreenType", "LED11");
    hw("ScreenPort", "Com1");
    InitCustomerDisplay();
    OpenCashDrawer();
    EXPECT_EQ(pty.read(), B({2, 77}));
    // Closing the port after the command, as the first half expects, would cut off the display
    // here.
    EXPECT_EQ(SerialPortDevice(), pty.slavePath());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
}

TEST_F(DeviceTest, TheDrawerProgramStartsFromTheProgramFolderOrTheCashierIsTold) {
    hw("HaveCashBox", "Y");
    hw("CashBoxPort", "1");
    const QString marker = dir.filePath("opened");
    const QString script = dir.filePath("Open1.com");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script only creates the marker file, so the marker proves that the program really ran.
    f.write("#!/bin/sh\ntouch \"" + marker.toUtf8() + "\"\n");
    f.close();
    // Without the execute permission the script could not be started.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    hw("CashBoxCommand", "Open1.com");
    {
        MessageRecorder boxes;
        OpenCashDrawer();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
        // The program runs on its own, so the marker may appear after `OpenCashDrawer` has
        // returned; the test polls for up to five seconds.
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(marker) && t.elapsed() < 5000) QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(marker));
    }
    // A missing program, or a name reaching out of the program folder, is told and nothing runs.
    for (const char* command : {"Open2.com", "../Open1.com", "/bin/true", "sub/Open1.com"}) {
        // Being told about "/bin/true" shows that a path is refused as such, as that program
        // normally exists and could run.
        hw("CashBoxCommand", command);
        MessageRecorder boxes;
        OpenCashDrawer();
        ASSERT_EQ(boxes.shown.size(), 1) << command;
        EXPECT_TRUE(boxes.shown[0].startsWith("0|打开钱箱的程序不存在，打开钱箱失败。")) << command;
    }
}

TEST_F(DeviceTest, MissingSettingsAreToldAndAFailingPortIsReported) {
    // The cases build on each other: each lists only the keys that change and the rest stay in the
    // file. The fourth sets just PrintPort and HavePrinter and relies on the command "7" and
    // CashBoxPort 0 from the third, so reordering them changes what is tested.
    struct Case {
        QList<QPair<const char*, const char*>> keys;
        QString message; // "" = nothing shown
    } cases[] = {
        {{{"HaveCashBox", "N"}, {"CashBoxCommand", ""}}, ""},
        {{{"HaveCashBox", "Y"}, {"CashBoxCommand", ""}}, "3|没有设置打开钱箱指令，打开钱箱失败。"},
        {{{"CashBoxCommand", "7"}, {"CashBoxPort", "0"}, {"PrintPort", ""}, {"HavePrinter", "Y"}},
         "0|没有设置打印机连接端口，打开钱箱失败。"},
        {{{"PrintPort", "LPT1"}, {"HavePrinter", "N"}}, "0|没有设置打印机连接端口，打开钱箱失败。"},
        {{{"CashBoxPort", "2"}, {"ScreenPort", "Com1"}, {"HaveScreen", "N"}},
         "0|没有设置顾客显示屏连接端口，打开钱箱失败。"},
        {{{"ScreenPort", ""}, {"HaveScreen", "Y"}}, "0|没有设置顾客显示屏连接端口，打开钱箱失败。"},
        {{{"CashBoxPort", "9"}}, ""},
        {{{"CashBoxPort", "0"}, {"HavePrinter", "Y"}, {"PrintPort", "LPT2"}}, "3|打开钱箱失败。"},
    };
    // The folder doesn't exist, so opening LPT2 fails even though the port is mapped.
    WriteIniString(strPosIniFile, "PortMap", "LPT2", dir.filePath("no/such/folder/lp"));
    for (const Case& c : cases) {
        for (const auto& [k, v] : c.keys) hw(k, v);
        MessageRecorder boxes;
        OpenCashDrawer();
        // CashBoxPort 9 matches none of the three ways and passes without a message.
        if (c.message.isEmpty()) EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
        else {
            ASSERT_EQ(boxes.shown.size(), 1) << c.message.toStdString();
            EXPECT_TRUE(boxes.shown[0].startsWith(c.message)) << boxes.joined().toStdString();
        }
    }
    // The settings of the last case still apply, so this meets the same failing LPT2. Here the
    // error reaches the caller as an exception, where `OpenCashDrawer` shows a message.
    EXPECT_THROW(OpenCashDrawerOrThrow(), DeviceError);
}
