// The till's rules that need no database: the port map and the device
// writer, the hand-over slip and duration, the input dialogs' checks and
// keys, and numbers in the settings file.

#include "core/Gbk.h"
#include "core/ProAndFunc.h"
#include "platform/device/DevicePort.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/shift/Shift.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace pos;

// Port names match in either case and the device number is one lower, so COM4 gives ttyS3. Numbers
// past the built-in range, such as com5 and LPT4, give an empty path, as do empty and unknown
// names.
TEST(PortMap, BuiltInNamesAndTheSettingsOverride) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QTSet.ini");
    // Only LPT2 is overridden, so the other rows also show that one entry leaves the rest of the
    // map alone.
    WriteIniString(ini, "PortMap", "LPT2", dir.filePath("printer"));
    struct Case {
        const char* port;
        QString expected;
    } cases[] = {{"Com1", "/dev/ttyS0"}, {"COM4", "/dev/ttyS3"}, {"com5", ""},         {"LPT1", "/dev/lp0"},
                 {"LPT3", "/dev/lp2"},   {"LPT4", ""},           {"LPT2", dir.filePath("printer")},
                 {"", ""},               {"USB1", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(DevicePathForPort(QString::fromLatin1(c.port), ini), c.expected) << c.port;
    // Without a settings file only the built-in map counts.
    EXPECT_EQ(DevicePathForPort("LPT2"), "/dev/lp1");
}

TEST(DeviceWriter, WritesGbkLinesEndedByCrLfAndAppends) {
    QTemporaryDir dir;
    const QString device = dir.filePath("lp");
    const QString ini = dir.filePath("QTSet.ini");
    WriteIniString(ini, "PortMap", "LPT1", device);
    // No file exists at the device path yet, so the first write has to create it.
    WriteTextToPort("LPT1", {QStringLiteral("收银员：张三"), QString()}, ini);
    WriteTextToPort("LPT1", {QStringLiteral("end")}, ini);
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first CR LF ends the GBK line, the second is the empty string's own line, and "end"
    // comes from the second call, which must not overwrite the first.
    EXPECT_EQ(f.readAll(), ToGbk(QStringLiteral("收银员：张三")) + "\r\n\r\nend\r\n");
    // LPT9 has neither a built-in path nor an entry in the settings, and that must raise an error
    // instead of losing the text.
    EXPECT_THROW(WriteTextToPort("LPT9", {QStringLiteral("x")}, ini), DeviceError);
    // A missing folder is an error too; the writer does not create it.
    EXPECT_THROW(WriteToDevice(dir.filePath("no/such/folder/lp"), "x"), DeviceError);
}

TEST(ShiftDuration, WholeHoursThenWholeMinutes) {
    // The expected texts are Chinese, and the language is global state, so it is set before
    // anything is compared.
    SetPosLanguage(0);
    const QDateTime on(QDate(2026, 12, 1), QTime(8, 0, 0));
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {{7 * 3600 + 45 * 60, "7 小时 45 分"}, {20 * 60, "0 小时 20 分"}, {20 * 60 + 59, "0 小时 20 分"},
                 {0, "0 小时 0 分"}, {26 * 3600 + 60, "26 小时 1 分"}};
    // Seconds are cut off, not rounded: 20 * 60 + 59 still gives 20 minutes. Hours do not roll
    // over into days: 26 * 3600 + 60 gives 26 hours 1 minute, though the shift runs past midnight.
    for (const Case& c : cases)
        EXPECT_EQ(ShiftDurationText(on, on.addSecs(c.seconds)), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(HandOverSlip, LabelsPaddedSoTheColonsLineUp) {
    SetPosLanguage(0);
    ShiftSummary s;
    s.onAmount = "200";
    s.saleAmount = "50";
    s.getAmount = "30";
    s.overAmount = "220";
    s.timeTotal = "7 小时 45 分";
    const QStringList lines = HandOverSlipLines(QStringLiteral("张三"), s, "2026-12-01 15:45:00");
    // A Chinese character fills two columns and the longest labels have six, so each missing
    // character costs two spaces: 收银员 has three characters and gets six spaces, 提款金额 has four and
    // gets four. The lists are compared whole, so the blank lines count as well, two at the top
    // and five after the time.
    const QStringList expected = {"",
                                  "",
                                  QStringLiteral("      收银员：张三"),
                                  "",
                                  QStringLiteral("当班钱箱金额：200"),
                                  "",
                                  QStringLiteral("  总计销售额：50"),
                                  "",
                                  QStringLiteral("    提款金额：30"),
                                  "",
                                  QStringLiteral("交班钱箱金额：220"),
                                  "",
                                  QStringLiteral("总计收银时间：7 小时 45 分"),
                                  "",
                                  "2026-12-01 15:45:00",
                                  "",
                                  "",
                                  "",
                                  "",
                                  ""};
    EXPECT_EQ(lines, expected);
}

TEST(InputRules, EachTypeAcceptsItsOwnValues) {
    // An empty refusal means the text is accepted. Emptiness is checked ahead of the number
    // format, so an empty integer is told it may not be empty, not that it must be whole. Text is
    // refused only when empty; quotes pass. The largest accepted decimal here is the top 64-bit
    // integer, 9223372036854775807, read with six decimals; 99999999999999 is about ten times that
    // and gets the range message.
    struct Case {
        int type;
        const char* text;
        const char* refusal;
    } cases[] = {
        {idtInteger, "", "不能为空。"},      {idtInteger, "12", ""},
        {idtInteger, "1.5", "请输入整数！"}, {idtInteger, "05", ""},
        {idtInteger, "-3", ""},              {idtInteger, "abc", "请输入整数！"},
        {idtDecimal, "1.5", ""},             {idtDecimal, "05", ""},
        {idtDecimal, "1.2.3", "您输入的不是数字。"}, {idtDecimal, "x", "您输入的不是数字。"},
        {idtDecimal, "", "不能为空。"},      {idtText, "' or ''='", ""},
        {idtText, "", "不能为空。"},         {9, "anything", ""},
        {idtDecimal, "9223372036854.775807", ""},
        {idtDecimal, "99999999999999", "数值超出范围：99999999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputRefusal(c.type, QString::fromUtf8(c.text)), QString::fromUtf8(c.refusal))
            << c.type << " " << c.text;
}

TEST(InputRules, KeysAppendTheirWholeText) {
    // Keys are joined as text, not added as numbers: the leading zero stays, and a key labelled
    // "100" after "1" gives "1100". The last argument chooses upper case, so "C" arrives as "c"
    // without it.
    EXPECT_EQ(KeypadAppend("0", "5", false), "05");
    EXPECT_EQ(KeypadAppend(KeypadAppend("", "1", false), "100", false), "1100");
    EXPECT_EQ(KeypadAppend("ab", "C", true), "abC");
    EXPECT_EQ(KeypadAppend("ab", "C", false), "abc");
    EXPECT_EQ(KeypadDelete("123"), "12");
    EXPECT_EQ(KeypadDelete(""), "");
    // Only a difference between the two entries is refused; two empty ones agree.
    EXPECT_EQ(LockPasswordRefusal("", ""), "");
    EXPECT_EQ(LockPasswordRefusal("a", "b"), QStringLiteral("密码不一致。"));
}

TEST(TillSettings, NumbersThatDoNotReadAsNumbersTakeTheirDefaults) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QTSet.ini");
    WriteIniString(ini, "Options", "AmountPoint", "two");
    WriteIniString(ini, "Options", "BackDays", "");
    WriteIniString(ini, "Options", "PerJFAmount", "1,5");
    WriteIniString(ini, "Options", "PrintTwo", "1");
    WriteIniString(ini, "Options", "SPNotDiscount", "0");
    ReadOptionGlobals(ini);
    // "two", the empty value and "1,5" all fall back: to 3, 7 and 1. The comma is not taken as a
    // decimal point, nor is the part before it read alone.
    EXPECT_EQ(intPosAmountPoint, 3);
    EXPECT_EQ(intPosBackDays, 7);
    EXPECT_DOUBLE_EQ(fltPosPerJFAmount, 1);
    EXPECT_TRUE(blnPosPrintTwo);
    EXPECT_TRUE(blnPosSPPoints);
    EXPECT_FALSE(blnPosVIPPoints);
    WriteIniString(ini, "Options", "AmountPoint", "2");
    WriteIniString(ini, "Options", "BackDays", "30");
    // Reading the same file again replaces the defaults taken the first time.
    ReadOptionGlobals(ini);
    EXPECT_EQ(intPosAmountPoint, 2);
    EXPECT_EQ(intPosBackDays, 30);
    // The shift keys: an empty OverFlag is "no shift", an unreadable OnDate is now.
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
    WriteIniString(ini, "SysSet", "OnDate", "yesterday");
    // The caller passes in the current time, so the fallback can be compared exactly instead of
    // within a margin.
    ReadShiftGlobals(ini, now);
    // OverFlag was not written to this file, and a missing key counts like an empty one: 1, no
    // shift.
    EXPECT_EQ(intPosOverFlag, 1);
    EXPECT_EQ(dtPosOnDate, now);
    // These tests have no fixture to clean up after them, so the globals are reset here for
    // whatever runs next.
    ResetPosGlobals();
}
