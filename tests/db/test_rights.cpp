/*
 * Exercises operator rights, password checks, client visibility, organisation set-up, the user log
 * and the module dictionary. The fixture adds two plain operators beside the administrator and
 * gives one of them a single right, so most expectations come down to who holds which row. Some of
 * the functions take their operator or account from global variables, which is why the globals are
 * reset around each test. Messages the code would show to a user are collected in a list that the
 * tests compare.
 */
#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "db/Procedures.h"

#include <QSqlQuery>

namespace {
const QString kModule = QStringLiteral("frmRightsTest");
}

class RightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Log-in and organisation globals outlive a test, so each one starts from a known state.
        ResetGlobals();
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed; TearDown does that first.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // The template's administrator is 001/system; two plain operators join it.
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES(?,?,?,?,0,0)",
                    {"002", "clerk", "店员", HashPassword("pw")});
        // This password is stored unhashed, and the code and name contain a quote, so the row
        // serves both the password test and the quoting checks.
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES(?,?,?,?,0,0)",
                    {"003", "o'brien", "O'Brien", "plain"});
        conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9001, ?, ?, 1)",
                    {kModule, "权限测试"});
        // No right is ever granted on this module, which makes it the negative case for operator
        // 002.
        conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9002, ?, ?, 1)",
                    {"frmOther", "其它"});
        // 002 may add (RightTypeNo 2 = bAdd) on the test module, nothing else.
        conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', 9001, 2)");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Runs the condition's text with its bound values and joins the sorted client numbers, so a
    // whole result can be compared as one string.
    QString clients(const Condition& where) {
        QStringList out;
        QSqlQuery q = conn().query(
            "SELECT ClientNo FROM JBClient WHERE " + where.text() + " ORDER BY ClientNo", where.values());
        while (q.next())
            out << q.value(0).toString();
        return out.join(',');
    }
    // The right is a QVariant because NULL and an empty string mean different things here: an
    // invalid QVariant is stored as NULL.
    void addClient(const QString& no, const QVariant& operatorRight) {
        conn().exec("INSERT INTO JBClient(ClientNo, ClientName, OperatorRight) VALUES(?,?,?)",
                    {no, "客户" + no, operatorRight});
    }
    QVariant operatorRight(const QString& no) {
        return conn().scalar("SELECT OperatorRight FROM JBClient WHERE ClientNo=?", {no});
    }

    // Texts in order of arrival; a test that expects silence checks that this is empty.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(RightsTest);

// The three functions find the same administrator by code, by name and by number.
TEST_P(RightsTest, AdministratorTests) {
    EXPECT_TRUE(IsSystemAdmin(conn(), "system"));
    EXPECT_FALSE(IsSystemAdmin(conn(), "clerk"));
    // This text has to be compared as a plain value. Spliced into a statement it would close the
    // string and make the condition true for every row.
    EXPECT_FALSE(IsSystemAdmin(conn(), "' or '1'='1"));
    EXPECT_TRUE(IsSystemAdminName(conn(), "Administrator"));
    EXPECT_FALSE(IsSystemAdminName(conn(), "O'Brien"));
    EXPECT_TRUE(IsSystemAdminNo(conn(), "001"));
    EXPECT_FALSE(IsSystemAdminNo(conn(), "002"));
}

// Passwords are case-sensitive, and the administrator's is empty. An unknown code with an empty
// password must still fail, so a missing row may not be treated as an empty password.
TEST_P(RightsTest, CheckUserPasswordComparesInCode) {
    const struct {
        const char* code;
        const char* password;
        bool ok;
    } cases[] = {
        {"system", "", true},
        {"system", "x", false},
        {"clerk", "pw", true},
        {"clerk", "PW", false},
        {"clerk", "' or '1'='1", false},
        {"o'brien", "plain", false}, // a plain-text value is no hash: it never matches
        {"o'brien", "plai", false},
        {"nobody", "", false},
        {"' or '1'='1", "' or '1'='1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckUserPassword(conn(), QString::fromUtf8(c.code), QString::fromUtf8(c.password)), c.ok)
            << c.code << " / " << c.password;
}

TEST_P(RightsTest, HasRightForAdministratorAndPlainOperator) {
    EXPECT_TRUE(HasRight(conn(), "001", kModule, "bEdit")); // no XTOPRight rows needed
    // For an administrator the module need not even exist.
    EXPECT_TRUE(HasRight(conn(), "001", "frmNoSuchModule", "bDelete"));
    EXPECT_TRUE(HasRight(conn(), "002", kModule, "bAdd"));
    EXPECT_FALSE(HasRight(conn(), "002", kModule, "bEdit"));
    EXPECT_FALSE(HasRight(conn(), "002", "frmOther", "bAdd"));
    // An unknown right name is denied rather than raising an error.
    EXPECT_FALSE(HasRight(conn(), "002", kModule, "' or '1'='1"));
    EXPECT_FALSE(HasRight(conn(), "003", kModule, "bAdd"));
}

TEST_P(RightsTest, HasRightAnswersForTheOperatorAskedAbout) {
    // The administrator is logged in and asks about a plain operator.
    strCurUserNo = "001";
    strCurUserCode = "system";
    // The operator passed in decides, not the one logged in; otherwise 003 would inherit the
    // administrator's rights.
    EXPECT_FALSE(HasRight(conn(), "003", kModule, "bAdd"));
    EXPECT_FALSE(HasModuleRight(conn(), kModule, "003"));
    // Without an operator number HasModuleRight falls back to the logged-in one, here the
    // administrator.
    EXPECT_TRUE(HasModuleRight(conn(), kModule));
    // A plain operator is logged in and asks about the administrator.
    strCurUserNo = "002";
    strCurUserCode = "clerk";
    EXPECT_TRUE(HasRight(conn(), "001", "frmOther", "bDelete"));
    // The single bAdd row is enough for the module as a whole; frmOther has no row for 002 and is
    // refused.
    EXPECT_TRUE(HasModuleRight(conn(), kModule));
    EXPECT_FALSE(HasModuleRight(conn(), "frmOther"));
}

// OperatorRight is a run of markers, each an operator number between two P's. The closing P keeps
// 002 from matching 0021: P0021PP003P contains P0021P and P003P, but not P002P.
TEST_P(RightsTest, ClientRightFilterKeepsNullOpenAndEmptyHidden) {
    addClient("C1", QVariant());    // open to everyone
    addClient("C2", QString(""));   // hidden from every plain operator
    addClient("C3", "P002P");       // 002 only
    addClient("C4", "P0021PP003P"); // 0021 and 003, not 002
    addClient("C5", "P1_%'PP003P"); // the operator "1_%'" and 003
    addClient("C6", "P1x9'P");      // would match "P1_%'P" if the pattern were not escaped
    addClient("C7", "P002PP003P");

    // The administrator's condition is always true, so even C2, hidden from plain operators, is
    // listed.
    const ClientRight admin = ClientRightFilter(conn(), "001", "system");
    EXPECT_EQ(admin.text, " 1=1 ");
    EXPECT_EQ(clients(admin.condition), "C1,C2,C3,C4,C5,C6,C7");

    const ClientRight clerk = ClientRightFilter(conn(), "002", "clerk");
    EXPECT_EQ(clients(clerk.condition), "C1,C3,C7");
    // The text member shows the pattern with its value written in, while the queries here run the
    // condition member.
    EXPECT_TRUE(clerk.text.contains("'%P002P%'")) << clerk.text.toStdString();

    EXPECT_EQ(clients(ClientRightFilter(conn(), "003", "o'brien").condition), "C1,C4,C5,C7");
    // Underscore and percent are LIKE wildcards. If they were live, the underscore would take the
    // x and the percent the 9 of P1x9'P, and C6 would appear in the list.
    const ClientRight odd = ClientRightFilter(conn(), "1_%'", "nobody");
    EXPECT_EQ(clients(odd.condition), "C1,C5");
    EXPECT_TRUE(odd.text.contains("''")) << odd.text.toStdString(); // quotes doubled in the readable text

    // The condition joins other conditions without escaping them.
    EXPECT_EQ(clients(clerk.condition && Condition("ClientNo<>?", {"C1"})), "C3,C7");
}

// The last argument selects the action: true removes the operator's marker, false appends it. The
// return value tells whether the stored text changed.
TEST_P(RightsTest, SetClientOperatorRightTouchesOnlyTheExactMarker) {
    addClient("K1", "P12PP1P");
    addClient("K2", QVariant());
    addClient("K3", "P12P");

    // Only the whole marker P1P is cut out, so P12PP1P becomes P12P. The leading P1 of P12P is no
    // match, which is why the same call on K3 returns false.
    EXPECT_TRUE(SetClientOperatorRight(conn(), "K1", "1", true));
    EXPECT_EQ(operatorRight("K1").toString(), "P12P");
    EXPECT_FALSE(SetClientOperatorRight(conn(), "K1", "1", true)); // absent: nothing changes
    EXPECT_EQ(operatorRight("K1").toString(), "P12P");
    EXPECT_FALSE(SetClientOperatorRight(conn(), "K3", "1", true));
    EXPECT_EQ(operatorRight("K3").toString(), "P12P");

    EXPECT_TRUE(SetClientOperatorRight(conn(), "K3", "1", false));
    EXPECT_EQ(operatorRight("K3").toString(), "P12PP1P");
    EXPECT_FALSE(SetClientOperatorRight(conn(), "K3", "1", false)); // present: nothing changes
    EXPECT_EQ(operatorRight("K3").toString(), "P12PP1P");

    // NULL counts as having no markers, so the first one is simply stored. Under
    // ClientRightFilter's rules this also narrows the client from open to everyone to this one
    // operator.
    EXPECT_TRUE(SetClientOperatorRight(conn(), "K2", "O'1%", false));
    EXPECT_EQ(operatorRight("K2").toString(), "PO'1%P");
    EXPECT_FALSE(SetClientOperatorRight(conn(), "K2", "O'1x", true));
    EXPECT_TRUE(SetClientOperatorRight(conn(), "K2", "O'1%", true));
    EXPECT_EQ(operatorRight("K2").toString(), "");
    // An unknown client yields false, the same answer as an unchanged one.
    EXPECT_FALSE(SetClientOperatorRight(conn(), "NoSuchClient", "1", false));
}

TEST_P(RightsTest, InitOrganSettingsCreatesDefaultOrganisationOnce) {
    conn().exec("DELETE FROM JBOrgan");
    // InitOrganSettings receives no account number, so the global must point at a registered
    // account before the call.
    intAccountNo = registerAccount();
    InitOrganSettings(conn(), msdb());
    // The code ends up in three places that must agree: the global, the JBOrgan row and the
    // account row in the other database.
    EXPECT_EQ(strOrgDptNo, "1111");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBOrgan").toInt(), 1);
    EXPECT_EQ(
        conn().scalar("SELECT OrganCode || '/' || OrganName FROM JBOrgan WHERE OrganNO='001'").toString(),
        "1111/Korvan");
    EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {intAccountNo}).toString(),
              "1111");

    // The next log-in: the code comes from the account row, or from JBOrgan when the row lost it.
    InitOrganSettings(conn(), msdb());
    // Clearing the global proves that the next call reads the code again instead of keeping the
    // old value.
    strOrgDptNo.clear();
    // With the account row emptied, JBOrgan is the remaining source; the call must also write the
    // code back to the account row.
    msdb().exec("UPDATE AccountInfo SET OrgDptNo=NULL");
    InitOrganSettings(conn(), msdb());
    EXPECT_EQ(strOrgDptNo, "1111");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBOrgan").toInt(), 1);
    EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {intAccountNo}).toString(),
              "1111");
}

TEST_P(RightsTest, InitOrganSettingsReadsBarcodeLengthsAndFillsAnEmptyCode) {
    conn().exec("DELETE FROM JBOrgan");
    // The row exists but its code is empty, a state between no organisation and a complete one.
    conn().exec("INSERT INTO JBOrgan(OrganNO, OrganCode, OrganName, FirstLen, LastLen) VALUES('001', '', "
                "'总店', 3, 4)");
    intAccountNo = registerAccount();
    InitOrganSettings(conn(), msdb());
    // FirstLen and LastLen of the organisation row are copied into the barcode globals.
    EXPECT_EQ(intBarFirstLen, 3);
    EXPECT_EQ(intBarLastLen, 4);
    // The existing row gets the code instead of a second '001' row.
    EXPECT_EQ(strOrgDptNo, "1111");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBOrgan").toInt(), 1);
    // Filling in the code leaves the rest of the row alone, including its name.
    EXPECT_EQ(conn().scalar("SELECT OrganName FROM JBOrgan WHERE OrganCode='1111'").toString(), "总店");

    // A code already in JBOrgan is taken as it is.
    conn().exec("UPDATE JBOrgan SET OrganCode='2203'");
    strOrgDptNo.clear();
    InitOrganSettings(conn(), msdb());
    EXPECT_EQ(strOrgDptNo, "2203");
    // The account row follows JBOrgan, so a code changed there reaches it at the next call.
    EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {intAccountNo}).toString(),
              "2203");
}

TEST_P(RightsTest, WriteUserLogWritesOneLine) {
    ASSERT_TRUE(WriteUserLog(conn(), "O'Brien 店员", " 退出权限测试 模块"));
    QSqlQuery q = conn().query("SELECT UserNo, Computer, ActionContent, ActionDate FROM XTUserLog");
    // The checks below read this row, so the test stops here if there is none.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "O'Brien 店员");
    EXPECT_EQ(q.value(1).toString(), GetComputerNameText());
    EXPECT_EQ(q.value(2).toString(), " 退出权限测试 模块");
    QDateTime when = q.value(3).toDateTime();
    // An engine may hand the date back as text that Qt does not convert by itself; it is then
    // parsed with the explicit format.
    if (!when.isValid()) when = QDateTime::fromString(q.value(3).toString(), "yyyy-MM-dd HH:mm:ss");
    // The absolute difference allows the stored time to lie up to two minutes on either side of
    // the local clock.
    EXPECT_LT(qAbs(when.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(messages.isEmpty());
}

// Dropping the table makes the log insert fail while a transaction is open. On an engine that
// refuses further statements after an error, the failure has to be contained within WriteUserLog,
// or the insert of L2 and the commit would fail too.
TEST_P(RightsTest, FailingLogInsideTransactionDoesNotDoomIt) {
    conn().exec("DROP TABLE XTUserLog");
    {
        // The guard lives in its own block, so the transaction is over before the rows are
        // counted.
        TransactionGuard tx(conn());
        conn().exec("INSERT INTO JBClient(ClientNo) VALUES('L1')");
        EXPECT_FALSE(WriteUserLog(conn(), "店员", "删除 客户L1"));
        conn().exec("INSERT INTO JBClient(ClientNo) VALUES('L2')");
        tx.commit();
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClient WHERE ClientNo IN ('L1','L2')").toInt(), 2);
    // The size is asserted first because indexing an empty list is invalid. The failed log is
    // reported once and does not throw.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("日志写入错误，连接服务器失败或日志已满！"));
}

TEST_P(RightsTest, WriteOpenLogRecordsTheOpening) {
    WriteOpenLog(conn(), "权限测试", kModule, "店员");
    QSqlQuery q = conn().query("SELECT UserNo, Computer, ActionContent FROM XTUserLog");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "店员");
    EXPECT_EQ(q.value(1).toString(), GetComputerNameText());
    // The entry has a leading space and the module title between fixed words, the same shape as
    // the closing entry in WriteUserLogWritesOneLine.
    EXPECT_EQ(q.value(2).toString(), " 进入权限测试 模块");
    EXPECT_FALSE(q.next());
}

TEST_P(RightsTest, ModuleDictionaryReaders) {
    conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES(?,?,?,?)",
                {"TestList", "测试", "基本资料", "SELECT * FROM JBClient WHERE %s"});
    // The field with SerialNo 2 is inserted before the one with 1, so the order checked below
    // cannot come from insertion order.
    conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, KeyFlag) VALUES('TestList', 2, "
                "'ClientNo', 1)");
    conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, KeyFlag) VALUES('TestList', 1, "
                "'ClientName', 0)");
    // NoKey has a statement and a field but no field with KeyFlag set, which separates a missing
    // key from a missing module.
    conn().exec("INSERT INTO XTSqlData(DataNo, DataSql) VALUES('NoKey', 'SELECT 1')");
    conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, KeyFlag) VALUES('NoKey', 1, 'A', 0)");

    // The statement comes back exactly as stored, with %s still to be filled in by the caller.
    EXPECT_EQ(OpenModuleSQL(conn(), "TestList"), "SELECT * FROM JBClient WHERE %s");
    EXPECT_EQ(GetModuleKeyField(conn(), "TestList"), "ClientNo");
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_EQ(OpenModuleSQL(conn(), "' or '1'='1"), "");
    EXPECT_EQ(GetModuleKeyField(conn(), "NoKey"), "");
    // Both failures return an empty string and report why, so the two messages appear in call
    // order.
    EXPECT_EQ(messages, QStringList({"该模块没有SQL语句！", "该模块的SQL语句没有设置主键！"}));

    DataSet fields;
    ASSERT_TRUE(OpenModuleFields(conn(), "TestList", fields));
    ASSERT_EQ(fields.rowCount(), 2);
    // Column names are matched without regard to case; this row and the next use different
    // spellings.
    EXPECT_EQ(fields.valueAt(0, "sqfieldname").toString(), "ClientName"); // SerialNo order
    EXPECT_EQ(fields.valueAt(1, "SqFieldName").toString(), "ClientNo");
    // Earlier messages are dropped so that the comparison below sees only the one from the missing
    // module.
    messages.clear();
    EXPECT_FALSE(OpenModuleFields(conn(), "Missing", fields));
    EXPECT_EQ(messages, QStringList({"该模块没有SQL语句！"}));

    EXPECT_EQ(GetModuleName(conn(), kModule), "权限测试");
    // An unknown module has an empty name rather than raising an error.
    EXPECT_EQ(GetModuleName(conn(), "frmMissing"), "");
}
