// The till's routines on a real server account (both engines) and a local
// file: the parameters, the log-in, the rights, the password change, the
// shift's cash and the demonstration account.

#include "tests/pos/PosTestSupport.h"

#include "core/CashierRights.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/shift/Shift.h"

#include <QFile>

using namespace pos;

// The fixture adds no members of its own. The tests take srv(), cli(), msdb(), ini() and engine()
// from TillTest, and being TEST_P cases they run once for each engine the next line registers.
class TillDataTest : public TillTest {};
TESSALY_BOTH_ENGINES(TillDataTest);

TEST_P(TillDataTest, ShopParametersKeepTheTillsOwnReceiptTexts) {
    // Emptying the table first leaves the inserted row as the only one that InitShopSysSet can
    // find.
    srv().exec("DELETE FROM QTSysSet");
    srv().exec("INSERT INTO QTSysSet (Header, HeaderExplain, Footer, AmountPoint, BackDays, PrintTwo, BackFlag, "
               "HasGuid) VALUES (?, ?, ?, 2, 10, 1, 1, 0)",
               {QStringLiteral("总店标题"), QStringLiteral("说明"), QStringLiteral("谢谢惠顾")});
    // Two sides of one rule are prepared: Header has a text of its own and must survive, while
    // Footer is present but empty and must be filled from the server.
    WriteIniString(ini(), "Options", "Header", QStringLiteral("本店标题"));
    WriteIniString(ini(), "Options", "Footer", "");
    InitShopSysSet(srv(), ini());
    EXPECT_EQ(ReadIniString(ini(), "Options", "Header"), QStringLiteral("本店标题")); // the till's own stays
    EXPECT_EQ(ReadIniString(ini(), "Options", "HeaderExplain"), QStringLiteral("说明"));
    EXPECT_EQ(ReadIniString(ini(), "Options", "Footer"), QStringLiteral("谢谢惠顾")); // empty is filled
    EXPECT_EQ(ReadIniString(ini(), "Options", "AmountPoint"), "2");
    EXPECT_EQ(ReadIniString(ini(), "Options", "PrintTwo"), "1");
    EXPECT_EQ(ReadIniString(ini(), "Options", "BackDays"), "10");
    // BackFlag reaches the till through the global blnPosBackFlag alone, so the ini key reads back
    // as an empty string although the server row holds 1.
    EXPECT_EQ(ReadIniString(ini(), "Options", "BackFlag"), ""); // not cached
    EXPECT_EQ(intPosAmountPoint, 2);
    EXPECT_EQ(intPosBackDays, 10);
    EXPECT_TRUE(blnPosPrintTwo);
    EXPECT_TRUE(blnPosBackFlag);
    EXPECT_FALSE(blnPosHasGuid);
    // A shop whose server row is gone counts as not configured online only.
    EXPECT_TRUE(CheckShopConfigured(ini(), true, &srv()));
    // From here on no server row matches the ini's ShopNo. Only the online check looks for that
    // row; the offline check passes with the same ini and a null connection.
    WriteIniString(ini(), "SysSet", "ShopNo", "GONE");
    EXPECT_FALSE(CheckShopConfigured(ini(), true, &srv()));
    EXPECT_TRUE(CheckShopConfigured(ini(), false, nullptr));
    // ShopNo is still GONE, so the emptied StoreNo is the only difference from the offline check
    // that just passed.
    WriteIniString(ini(), "SysSet", "StoreNo", "");
    EXPECT_FALSE(CheckShopConfigured(ini(), false, nullptr));
}

TEST_P(TillDataTest, LogInTakesOnlyACashierOfTheTillsShopWithItsPassword) {
    struct Case {
        const char* code;
        const char* password;
        // An empty string starts with its terminating zero, so the loop reads the expected outcome
        // from the first character of this field.
        const char* cashierNo; // "" = refused
    } cases[] = {
        {"001", "a", "C001"},   {"002", "b", "C002"},   {"001", "b", ""},       {"001", "", ""},
        {"101", "c", ""},       // a cashier of another shop
        {"001", "' or ''='", ""}, {"' or ''='", "' or ''='", ""}, {"001' --", "a", ""}, {"999", "a", ""},
    };
    // Codes and passwords that contain quotes or SQL comment marks must be compared as plain text.
    // Spliced into a statement, they would change its condition and could match a row. The row is
    // examined only after a successful log-in.
    for (const Case& c : cases) {
        CashierRow row;
        const bool ok = CheckCashierPassword(srv(), "S1", QString::fromUtf8(c.code), QString::fromUtf8(c.password), &row);
        EXPECT_EQ(ok, *c.cashierNo != 0) << c.code << " / " << c.password;
        if (ok) {
            EXPECT_EQ(row.cashierNo, QString::fromUtf8(c.cashierNo));
        }
    }
    CashierRow row;
    ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "001", "a", &row));
    EXPECT_EQ(row.cashierName, QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(row.premiumRate, 100); // a stored 0 counts as 100
    // Rights belong to the single cashier: C001 holds these two but not 19, and C002 of the same
    // shop is refused one that C001 has.
    EXPECT_TRUE(CheckCashierRight(srv(), "C001", rtCurrClass));
    EXPECT_TRUE(CheckCashierRight(srv(), "C001", rtQryStore));
    EXPECT_FALSE(CheckCashierRight(srv(), "C002", rtCurrClass));
    EXPECT_FALSE(CheckCashierRight(srv(), "C001", 19));
}

TEST_P(TillDataTest, PasswordChangeRaisesTheChangeNumberAndReachesTheLocalCopyAfterTheServer) {
    // The local copy of the cashier, as a download leaves it.
    const QString oldHash = srv().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString();
    // The local row gets the server's stored hash unchanged, so one value, oldHash, serves later
    // to show that neither copy was touched.
    cli().exec("INSERT INTO QTCashier (CashierNo, CashierCode, CashierName, Password, ShopNo) VALUES (?,?,?,?,?)",
               {"C001", "001", QStringLiteral("甲"), oldHash, "S1"});
    // Another cashier's row gets change number 7, so the final comparison measures C001's new
    // number against a different row and not just against its own old one.
    srv().exec("UPDATE QTCashier SET DownLogNo=7 WHERE CashierNo='C101'");
    // Each of these two calls breaks one condition only: first a wrong old password with matching
    // new ones, then the right old password with new ones that differ.
    EXPECT_EQ(ChangeCashierPassword(srv(), cli(), "C001", "wrong", "n", "n"), PasswordChange::WrongOldPassword);
    EXPECT_EQ(ChangeCashierPassword(srv(), cli(), "C001", "a", "n", "m"), PasswordChange::Mismatch);
    EXPECT_EQ(srv().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString(), oldHash);

    // The server's update fails: neither copy changes.
    srv().setStatementHook([](const QString& sql) {
        // Only statements beginning with exactly this text fail, so the reads that check the old
        // password still go through and the failure falls on the write.
        if (sql.startsWith(QLatin1String("UPDATE QTCashier"))) throw DbError(QStringLiteral("injected failure"));
    });
    EXPECT_THROW(ChangeCashierPassword(srv(), cli(), "C001", "a", "n", "n"), DbError);
    // The hook has to go before the successful change below, which updates the same table.
    srv().setStatementHook({});
    EXPECT_EQ(srv().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString(), oldHash);
    EXPECT_EQ(cli().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString(), oldHash);

    ASSERT_EQ(ChangeCashierPassword(srv(), cli(), "C001", "a", "n", "n"), PasswordChange::Changed);
    const QString serverHash = srv().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString();
    EXPECT_TRUE(VerifyPassword("n", serverHash));
    EXPECT_FALSE(VerifyPassword("a", serverHash));
    // The local copy must hold the very same hash text as the server, not merely one that verifies
    // the same password.
    EXPECT_EQ(cli().scalar("SELECT Password FROM QTCashier WHERE CashierNo='C001'").toString(), serverHash);
    // Other tills download the row again: its change number is past every other.
    EXPECT_GT(srv().scalar("SELECT DownLogNo FROM QTCashier WHERE CashierNo='C001'").toLongLong(), 7);
    EXPECT_TRUE(CheckCashierPassword(srv(), "S1", "001", "n"));
    // An empty new password equal to its confirmation is a password too.
    ASSERT_EQ(ChangeCashierPassword(srv(), cli(), "C001", "n", "", ""), PasswordChange::Changed);
    // This log-in runs against the local database, so it also shows that the second change arrived
    // there. It can succeed because the local row was inserted with shop S1 and code 001.
    EXPECT_TRUE(CheckCashierPassword(cli(), "S1", "001", ""));
}

TEST_P(TillDataTest, AShiftCountsItsCashSalesAndWithdrawals) {
    // OpenShift has no cashier parameter. It takes the cashier from this global, which must
    // therefore be set first and comes back below as OnOperatorNo.
    strPosCashierNo = "C001";
    const QDateTime on(QDate(2026, 12, 1), QTime(8, 0, 0));
    const QString no = OpenShift(cli(), ini(), Decimal::fromString("200"), on);
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(strPosShiftNo, no);
    EXPECT_EQ(intPosOverFlag, 0);
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OnOverOrderNo"), no);
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OverFlag"), "0");
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OnOperatorNo"), "C001");
    EXPECT_FALSE(cli().scalar("SELECT UploadID FROM QTOnOverOrder WHERE OrderNo=?", {no}).toString().isEmpty());

    // The flag picks the column: true adds to the sales, false to the withdrawals. The five calls
    // give 50 + 0 + 0.1 = 50.1 in sales and 30 + 0.1 = 30.1 in withdrawals.
    AddShiftAmount(cli(), no, true, Decimal::fromString("50"));    // a cash sale
    AddShiftAmount(cli(), no, true, Decimal::fromString("0"));     // a card sale: no cash
    AddShiftAmount(cli(), no, false, Decimal::fromString("30"));   // a withdrawal
    AddShiftAmount(cli(), no, true, Decimal::fromString("0.1"));   // amounts stay exact
    AddShiftAmount(cli(), no, false, Decimal::fromString("0.1"));
    // A failing change leaves both columns as they were.
    cli().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("UPDATE QTOnOverOrder"))) throw DbError(QStringLiteral("injected failure"));
    });
    // Had any part of the 999 been kept, it would show up in the sums checked after closing.
    EXPECT_THROW(AddShiftAmount(cli(), no, true, Decimal::fromString("999")), DbError);
    cli().setStatementHook({});

    // CloseShift is given no shift number and relies on the state OpenShift left behind. The
    // closing time is 27900 seconds after 8:00, that is 15:45, which gives the 7 hours 45 minutes
    // below.
    const ShiftSummary s = CloseShift(cli(), ini(), on.addSecs(7 * 3600 + 45 * 60));
    EXPECT_EQ(s.onAmount, "200");
    EXPECT_EQ(s.saleAmount, "50.1");
    EXPECT_EQ(s.getAmount, "30.1");
    // Opening cash plus sales minus withdrawals: 200 + 50.1 - 30.1 = 220.
    EXPECT_EQ(s.overAmount, "220");
    EXPECT_EQ(s.timeTotal, QStringLiteral("7 小时 45 分"));
    EXPECT_EQ(intPosOverFlag, 1);
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OverFlag"), "1");
    // Closing keeps the shift number in the ini, so OverFlag alone tells an open shift (0) from a
    // closed one (1).
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OnOverOrderNo"), no);
    EXPECT_EQ(cli().scalar("SELECT OverFlag FROM QTOnOverOrder WHERE OrderNo=?", {no}).toInt(), 1);
}

TEST_P(TillDataTest, OnlyAnAccountStoredAsDemoIsADemonstration) {
    EXPECT_TRUE(IsDemoDatabaseName("Demo01"));
    EXPECT_TRUE(IsDemoDatabaseName("Demo"));
    // The name must begin with "Demo" in exactly this case; other spellings, or the word further
    // along, do not count.
    EXPECT_FALSE(IsDemoDatabaseName("demo01"));
    EXPECT_FALSE(IsDemoDatabaseName("DEMO01"));
    EXPECT_FALSE(IsDemoDatabaseName("MyDemo"));
    // The account directory as the till finds it: the point-of-sale account's
    // name as stored decides, whatever case the engine keeps its databases in.
    const QString base = QStringLiteral("demo_%1_%2").arg(QCoreApplication::applicationPid()).arg(engine() == Engine::SQLite ? 1 : 2);
    std::unique_ptr<Connection> serverConn = openServer();
    // Clears a leftover of the same name. The process id and the engine digit in the name keep
    // parallel runs apart.
    DropTestDatabase(*serverConn, base);
    if (engine() == Engine::SQLite)
        ASSERT_TRUE(QFile::copy(EnsureTemplateAccount(engine()), SQLiteFileFor(base)));
    else
        CloneDatabase(*serverConn, EnsureTemplateAccount(engine()), base);
    const QString login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QString();
    // Both passes reach the same database, created in lower case. base.mid(4) cuts off "demo", so
    // with process id 4711 on SQLite the stored names are "Demo_4711_1" and "demo_4711_1", and
    // only the first counts as a demonstration.
    for (const char* stored : {"Demo", "demo"}) {
        msdb().exec("DELETE FROM AccountInfo");
        msdb().exec("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,VersionFlag,PosFlag) VALUES(1,?,?,12,1)",
                    {QStringLiteral("演示"), QString::fromLatin1(stored) + base.mid(4)});
        // Both globals are cleared in each pass, so that a 1 left by the first cannot pass for a
        // result of the second.
        blnPosOnLine = 0;
        blnPosDemoData = 0;
        ASSERT_TRUE(ConnectPosAccount(server(), login, QString())) << stored;
        EXPECT_EQ(blnPosOnLine, 1);
        EXPECT_EQ(blnPosDemoData, QByteArray(stored) == "Demo" ? 1 : 0) << stored;
        EXPECT_TRUE(srv().hasTable("QTShop"));
    }
    // The till's connection is open on the copied account and must be closed before that database
    // is dropped.
    srv().close();
    DropTestDatabase(*serverConn, base);
    // No point-of-sale account: both boxes, and the till stays offline.
    MessageRecorder boxes;
    // The row of the last pass stays but no longer counts as a point-of-sale account. blnPosOnLine
    // is still 1 here, so the 0 expected below shows that a failed connection resets it.
    msdb().exec("UPDATE AccountInfo SET PosFlag=0");
    EXPECT_FALSE(ConnectPosAccount(server(), login, QString()));
    EXPECT_EQ(blnPosOnLine, 0);
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("没有找到相关POS帐套！请在服务器设置一个POS帐套。")));
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("无法取得帐套信息！")));
}
