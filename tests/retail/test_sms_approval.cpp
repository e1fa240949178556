// The rules and the approval of a bulk short message: numbers, text length,
// send times, the balance, and queueing every recipient exactly once in a
// provider database the test creates on its engine.

#include "backoffice/retail/sms/SmsApproval.h"
#include "backoffice/retail/sms/SmsRules.h"
#include "tests/retail/SmsTestSupport.h"

#include <QSqlQuery>
#include <functional>
#include <tuple>

// ---- rules without a database ------------------------------------------------------------------

TEST(SmsRulesTest, MobileNumbers) {
    // The two rules are kept apart: each "(非11位)" row is digits only, and each "(非数字)" row has
    // exactly 11 characters, counting the plus sign or the space. An empty number is invalid but
    // gets no suffix, so a message can name the recipient alone.
    const struct {
        const char* number;
        bool valid;
        const char* suffix;
    } cases[] = {
        {"13800138000", true, ""},       {"1380013800", false, "(非11位)"}, {"138001380000", false, "(非11位)"},
        {"1380013800a", false, "(非数字)"}, {"+3800138000", false, "(非数字)"}, {"", false, ""},
        {"1380013 800", false, "(非数字)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidMobile(c.number), c.valid) << c.number;
        EXPECT_EQ(MobileFaultSuffix(c.number), QString::fromUtf8(c.suffix)) << c.number;
    }
}

TEST(SmsRulesTest, TheQueuedTextHoldsSeventyCharacters) {
    const QString sign = QStringLiteral("本店签名本店签名"); // 8, with the brackets 10
    // The sign takes 8 characters and its brackets 2, so 60 characters of text make exactly 70 and
    // still fit, while 61 make 71. The limit is inclusive, and the brackets that QueuedSmsText
    // puts round the sign count towards it.
    EXPECT_TRUE(SmsTextFits(QString(60, QChar(0x4e00)), sign));
    EXPECT_FALSE(SmsTextFits(QString(61, QChar(0x4e00)), sign));
    EXPECT_EQ(QueuedSmsText("你好", "店"), QStringLiteral("你好[店]"));
}

TEST(SmsRulesTest, SendTimes) {
    // The 30 seconds matter: a message sent now must get this very time back, seconds included,
    // while a timed one without a time ignores the clock and takes the next day's midnight.
    const QDateTime now(QDate(2025, 1, 10), QTime(9, 15, 30));
    const QDateTime at(QDate(2025, 1, 20), QTime(10, 30, 0));
    // Each plan gives the send method, whether the birthday counts, the document's time and the
    // days ahead. In the row that wraps, 2 January 2025 less 5 days is 28 December 2024, which
    // lies before the base date of 20 December 2025. The next year's birthday less 5 days gives 28
    // December 2025.
    const struct {
        const char* what;
        SmsSendPlan plan;
        QDate birthday;
        QDateTime expected;
    } cases[] = {
        {"now", {kSendNow, false, at, 0}, {}, now},
        {"timed", {kSendTimed, false, at, 0}, {}, at},
        {"timed without a time: tomorrow at midnight", {kSendTimed, false, {}, 0}, {}, QDateTime(QDate(2025, 1, 11), QTime(0, 0))},
        {"born 2 March 1990, 3 days", {kSendTimed, true, at, 3}, QDate(1990, 3, 2), QDateTime(QDate(2025, 2, 27), at.time())},
        // Subtracted in the base year, not in the leap year of birth.
        {"born 2 March 1992, 3 days", {kSendTimed, true, at, 3}, QDate(1992, 3, 2), QDateTime(QDate(2025, 2, 27), at.time())},
        {"born 29 February, a common year", {kSendTimed, true, at, 0}, QDate(1992, 2, 29), QDateTime(QDate(2025, 2, 28), at.time())},
        {"a leap base year", {kSendTimed, true, QDateTime(QDate(2024, 1, 20), at.time()), 3}, QDate(1990, 3, 2),
         QDateTime(QDate(2024, 2, 28), at.time())},
        // A birthday already past in the base year is next year's.
        {"past birthday", {kSendTimed, true, at, 0}, QDate(1980, 1, 5), QDateTime(QDate(2026, 1, 5), at.time())},
        // Across the year's end: 2 January, 5 days ahead, from 20 December.
        {"wrapping the year", {kSendTimed, true, QDateTime(QDate(2025, 12, 20), at.time()), 5}, QDate(1980, 1, 2),
         QDateTime(QDate(2025, 12, 28), at.time())},
        {"no birthday: the base date", {kSendTimed, true, at, 0}, {}, at},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecipientSendTime(c.plan, c.birthday, now), c.expected) << c.what;
}

// ---- the approval on both engines ----------------------------------------------------------------

class SmsApprovalTest : public DbTest {
  protected:
    // A failed ASSERT in the base SetUp only leaves that function, hence the check for a fatal
    // failure before the account connection is used. The provider gets a database of its own under
    // a new name, apart from the account's, so the tests can make one side fail without the other.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        providerDb = newDatabaseName();
        CreateProviderDatabase(server(), *openServer(), providerDb);
        ASSERT_TRUE(provider.open(server(), "postgres", QString(), providerDb));
        sms = {"shop1", "pw", "本店", true};
        // 100 messages and a balance of 10 cover every document below, so an approval is refused
        // for the balance only where a test changes this row or uses a user without one.
        provider.exec("INSERT INTO SMUSer(UserName, Quantity, Price, Amount) VALUES('shop1', 100, 0.1, 10)");
    }
    // A document with recipients (name, number, send time).
    void document(const QString& no, const QString& typeNo, const QString& memo,
                  const QList<std::tuple<QString, QString, QDateTime>>& lines) {
        // CheckFlag starts at 0, so the document is unapproved until ApproveSms sets it.
        conn().exec("INSERT INTO SMOrder(OrderNo, OrderDate, Operator, CheckFlag, TypeNo, Memo) VALUES(?, ?, ?, 0, ?, ?)",
                    {no, QDateTime::currentDateTime(), "张三", typeNo, memo});
        // Serial numbers run from 1 within the document. The one name given also serves as the
        // card code and card number, which is enough to tell the lines apart.
        int serial = 0;
        for (const auto& [name, phone, at] : lines)
            conn().exec("INSERT INTO SMOrderMember(OrderNo, SerialNo, CardsCode, HolderName, Telephone, TimingDate, "
                        "CardNo, TypeCode) VALUES(?, ?, ?, ?, ?, ?, ?, 1)",
                        {no, ++serial, name, name, phone, at, name});
    }
    // Counts by document number over all the provider's users, so a test with two users has to
    // filter by UserName itself.
    int sent(const QString& no) { return provider.scalar("SELECT COUNT(*) FROM SMSent WHERE OrderNo = ?", {no}).toInt(); }
    int account(const char* sql, const QString& no) { return conn().scalar(QString::fromUtf8(sql), {no}).toInt(); }
    // Turns a refusal into its text so that it can be compared. An empty result means that no
    // DbError was thrown; any other exception passes through and fails the test.
    QString refusal(const std::function<void()>& f) {
        try {
            f();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
    // Two days ahead keeps a send time clear of the refusal for times already past, however slowly
    // the test runs.
    QDateTime later() const { return QDateTime::currentDateTime().addDays(2); }

    QString providerDb;
    Connection provider;
    SmsAccount sms;
};
TESSALY_BOTH_ENGINES(SmsApprovalTest);

TEST_P(SmsApprovalTest, TheBalanceCountsWaitingRecipientsAndExactMoney) {
    // Three recipients of an unapproved document are waiting, so each row below has to cover three
    // messages.
    document("DX1", kSendNow, "通知", {{"A", "13800000001", {}}, {"B", "13800000002", {}}, {"C", "13800000003", {}}});
    // The count and the money are alternatives and are not added up: in the third row 2 messages
    // are left and 0.29 would pay for the one lacking, yet the answer is no, because the money
    // alone must cover 3 x 0.1. In binary floating point 3 x 0.1 comes out slightly above 0.3, so
    // the second row holds only with decimal arithmetic.
    const struct {
        const char* quantity;
        const char* price;
        const char* amount;
        bool enough;
    } cases[] = {
        {"3", "0", "0", true},       // messages left for all three
        {"2", "0.1", "0.3", true},   // 3 x 0.1 is exactly 0.3
        {"2", "0.1", "0.29", false}, // a little short
        {nullptr, "0.1", nullptr, false}, // an unknown count and balance are 0
    };
    for (const auto& c : cases) {
        // A null pointer is bound as SQL NULL, which differs from the text "0"; both the count and
        // the balance may be unknown this way.
        provider.exec("UPDATE SMUSer SET Quantity = ?, Price = ?, Amount = ? WHERE UserName = 'shop1'",
                      {c.quantity ? QVariant(c.quantity) : QVariant(), c.price ? QVariant(c.price) : QVariant(),
                       c.amount ? QVariant(c.amount) : QVariant()});
        EXPECT_EQ(HasEnoughBalance(conn(), provider, "shop1"), c.enough) << (c.amount ? c.amount : "null") << " " << (c.quantity ? c.quantity : "null");
    }
    // An approved document's recipients wait no more.
    conn().exec("UPDATE SMOrder SET CheckFlag = 1");
    // With nothing left and no money the answer is still yes, because no recipient waits and the
    // need is zero.
    provider.exec("UPDATE SMUSer SET Quantity = 0, Price = 1, Amount = 0");
    EXPECT_TRUE(HasEnoughBalance(conn(), provider, "shop1"));
    conn().exec("UPDATE SMOrder SET CheckFlag = 0");
    // An account the provider has no row of fails, with the refusal's text.
    SmsAccount stranger = sms;
    stranger.cmpName = "nobody";
    EXPECT_FALSE(HasEnoughBalance(conn(), provider, "nobody"));
    // The only row there is, shop1's, gets plenty, so the refusal can come only from the lack of a
    // row for "nobody".
    provider.exec("UPDATE SMUSer SET Quantity = 100");
    EXPECT_EQ(refusal([&] { ApproveSms(conn(), provider, "DX1", stranger, "李四"); }),
              QStringLiteral("余额不足，请及时充值！。"));
    EXPECT_EQ(sent("DX1"), 0);
}

TEST_P(SmsApprovalTest, EveryRecipientIsQueuedExactlyOnce) {
    // Three recipients share two send times, so the count of distinct times below shows that each
    // line keeps its own time and does not take one from the document.
    const QDateTime first = later();
    const QDateTime second = first.addDays(1);
    document("DX1", kSendTimed, "生日快乐", {{"A", "13800000001", first}, {"B", "13800000002", second}, {"C", "13800000003", first}});
    ApproveSms(conn(), provider, "DX1", sms, "李四");
    EXPECT_EQ(sent("DX1"), 3);
    // Each line leaves at its own time, with the signed text, timed.
    EXPECT_EQ(provider.scalar("SELECT COUNT(DISTINCT SendTime) FROM SMSent").toInt(), 2);
    EXPECT_EQ(provider.scalar("SELECT COUNT(*) FROM SMSent WHERE MSG = ? AND DingShi = 1 AND Status = 0 "
                              "AND UserName = 'shop1'",
                              {"生日快乐[本店]"})
                  .toInt(),
              3);
    // IsSucess on a line marks it as queued. It is set in the account's database, separately from
    // the rows at the provider, and un-approval clears it again.
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrderMember WHERE OrderNo = ? AND IsSucess = 1", "DX1"), 3);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrder WHERE OrderNo = ? AND CheckFlag = 1 AND CheckMan = '李四'", "DX1"), 1);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMQryOrder WHERE OrderNo = ?", "DX1"), 3);

    // Again: refused before anything is written.
    EXPECT_EQ(refusal([&] { ApproveSms(conn(), provider, "DX1", sms, "李四"); }),
              QStringLiteral("该单已审核，不能再次审核。"));
    // Un-approval withdraws nothing; approving again queues nothing twice and
    // replaces the copy.
    UnapproveSms(conn(), "DX1");
    // Un-approval resets the lines and the document on the account's side only. The provider's
    // three rows remain, so the next approval has to recognise them to keep the count at 3.
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrderMember WHERE OrderNo = ? AND IsSucess = 0", "DX1"), 3);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrder WHERE OrderNo = ? AND CheckFlag = 0", "DX1"), 1);
    ApproveSms(conn(), provider, "DX1", sms, "李四");
    EXPECT_EQ(sent("DX1"), 3);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMQryOrder WHERE OrderNo = ?", "DX1"), 3);

    // The account's side fails after the provider committed: the provider keeps
    // its rows, the document stays unapproved, and the next approval adds none.
    UnapproveSms(conn(), "DX1");
    // A fourth recipient gives the approval that is about to fail something new to queue. Without
    // it, the provider's count could not show whether its commit had happened.
    conn().exec("INSERT INTO SMOrderMember(OrderNo, SerialNo, CardsCode, HolderName, Telephone, TimingDate, TypeCode) "
                "VALUES('DX1', 4, 'D', 'D', '13800000004', ?, 1)",
                {first});
    int statements = 0;
    // The hook sits on the account's connection and throws at the first statement that marks a
    // line as queued, a step that comes after the provider's commit.
    conn().setStatementHook([&](const QString& sql) {
        if (sql.contains("IsSucess = 1") && ++statements == 1) throw DbError("injected failure");
    });
    EXPECT_FALSE(refusal([&] { ApproveSms(conn(), provider, "DX1", sms, "李四"); }).isEmpty());
    conn().setStatementHook({});
    // The count went from 3 to 4 although the approval failed: the two databases do not share a
    // transaction. The approval after this must therefore find all four rows and add none.
    EXPECT_EQ(sent("DX1"), 4);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrder WHERE OrderNo = ? AND CheckFlag = 0", "DX1"), 1);
    ApproveSms(conn(), provider, "DX1", sms, "李四");
    EXPECT_EQ(sent("DX1"), 4);
    // Looks for the same phone, time and text queued twice, which a plain count would miss if one
    // row were doubled and another lost.
    EXPECT_EQ(provider.scalar("SELECT COUNT(*) FROM (SELECT SendPhone FROM SMSent GROUP BY SendPhone, SendTime, MSG "
                              "HAVING COUNT(*) > 1) d")
                  .toInt(),
              0);
}

TEST_P(SmsApprovalTest, AnotherAccountsDocumentOfTheSameNumberHidesNoneOfOurs) {
    // The provider's table serves every account of the business; two accounts
    // number their documents alike, and may send the same text to the same people.
    provider.exec("INSERT INTO SMUSer(UserName, Quantity, Price, Amount) VALUES('shop2', 100, 0.1, 10)");
    // Both approvals use the same time, text, sign and document number, so UserName is all that
    // tells the two sets of rows apart. Matching by document number alone would take shop2's rows
    // for ours and queue nothing for shop1.
    const QDateTime at = later();
    document("DX1", kSendTimed, "通知", {{"A", "13800000001", at}, {"B", "13800000002", at}});
    const SmsAccount other = {"shop2", "pw", "本店", true};
    ApproveSms(conn(), provider, "DX1", other, "王五");
    UnapproveSms(conn(), "DX1");
    ApproveSms(conn(), provider, "DX1", sms, "李四");
    for (const char* user : {"shop1", "shop2"})
        EXPECT_EQ(
            provider.scalar("SELECT COUNT(*) FROM SMSent WHERE OrderNo = 'DX1' AND UserName = ?", {user})
                .toInt(),
            2)
            << user;
}

TEST_P(SmsApprovalTest, AFailureAtTheProviderQueuesAndApprovesNothing) {
    document("DX1", kSendNow, "通知", {{"A", "13800000001", {}}, {"B", "13800000002", {}}, {"C", "13800000003", {}}});
    // The third provider insert fails.
    int inserts = 0;
    // Two inserts go through before the third throws, so the zero count below proves that the
    // provider's transaction was rolled back and not merely never begun.
    provider.setStatementHook([&](const QString& sql) {
        if (sql.startsWith("INSERT INTO SMSent") && ++inserts == 3) throw DbError("injected failure");
    });
    const QString reason = refusal([&] { ApproveSms(conn(), provider, "DX1", sms, "李四"); });
    provider.setStatementHook({});
    // Only the start of the message is compared, which leaves room for a reason after it.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("发送信息失败，可能网络连接异常！。"))) << reason.toStdString();
    EXPECT_EQ(sent("DX1"), 0);
    // COALESCE lets an unset flag count as unapproved as well as 0.
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrder WHERE OrderNo = ? AND COALESCE(CheckFlag, 0) = 0", "DX1"), 1);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMQryOrder WHERE OrderNo = ?", "DX1"), 0);
    EXPECT_EQ(account("SELECT COUNT(*) FROM SMOrderMember WHERE OrderNo = ? AND IsSucess = 1", "DX1"), 0);
}

TEST_P(SmsApprovalTest, TheRefusalsComeInTheirOrderBeforeAnythingIsWritten) {
    document("DX1", kSendTimed, "通知", {{"A", "13800000001", later()}});
    const QString past = "DX2";
    document(past, kSendTimed, "通知", {{"A", "13800000001", QDateTime::currentDateTime().addSecs(-3600)}});
    // 67 characters, the sign's 2 and its 2 brackets make 71, one more than is allowed.
    document("DX3", kSendNow, QString(67, QChar(0x4e00)), {{"A", "13800000001", {}}});
    SmsAccount unsigned_ = sms;
    unsigned_.sign.clear();
    // Each row breaks a single rule, so the message shows which check answered. "NONE" is the
    // number of no document at all and is refused like one without lines.
    const struct {
        const char* order;
        SmsAccount account;
        const char* message;
    } cases[] = {
        {"NONE", sms, "空单不能审核！"},
        {"DX1", unsigned_, "请先设置用户名与帐户。"},
        {"DX3", sms, "短信内容和签名总长度不能大于70，请检查！。"},
        {"DX2", sms, "发送时间不得小于当前时间！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&] { ApproveSms(conn(), provider, c.order, c.account, "李四"); }), QString::fromUtf8(c.message))
            << c.order;
    // These counts have no filter by document, so a stray row from any of the four refusals would
    // show.
    EXPECT_EQ(provider.scalar("SELECT COUNT(*) FROM SMSent").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SMOrder WHERE CheckFlag = 1").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SMQryOrder").toInt(), 0);
    // An approved document is refused before the provider is asked at all.
    ApproveSms(conn(), provider, "DX1", sms, "李四");
    // With the provider's connection closed, any use of it would end in another message. Getting
    // the refusal for an approved document shows that the account's database alone decides this.
    provider.close();
    EXPECT_EQ(refusal([&] { ApproveSms(conn(), provider, "DX1", sms, "李四"); }),
              QStringLiteral("该单已审核，不能再次审核。"));
}
