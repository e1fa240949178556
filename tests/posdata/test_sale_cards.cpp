/*
 * Checks cards at the till, suspended sales and the arithmetic of payment. The card tests work on
 * the server and the local file, and much of their result lies in the pos:: globals for card,
 * price mode, discount and gifts, which ReadSaleCard and ResumeSale write and CheckGiftByPoints
 * reads; tests therefore set them before the call and look at them afterwards. Suspending copies
 * the header and detail data sets into local tables, and resuming fills them again and deletes the
 * copy. The payment tests need no database and call the calculations directly.
 */
#include "SaleFixture.h"

#include "core/Password.h"
#include "pos/sale/Cards.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SuspendedSales.h"

class SaleCardsTest : public SaleTest {
  protected:
    // The base SetUp runs first, since the cards go into the server it provides. After the code
    // and type, each card gets its balance, its points and, for most, the way it is used.
    void SetUp() override {
        SaleTest::SetUp();
        addCard(server(), "M1", "普通会员卡", 0, 150, "累计积分折扣");
        addCard(server(), "M2", "普通会员卡", 0, 5000, "累计积分折扣");
        addCard(server(), "M3", "普通会员卡", 0, 0, "会员价消费");
        addCard(server(), "M4", "普通会员卡", 0, 0, "积分兑换礼品");
        addCard(server(), "V1", "储值卡", 80, 0, "固定折扣");
        addCard(server(), "X1", "普通会员卡", 0, 0);
        addCard(server(), "X2", "普通会员卡", 0, 0);
        // X1 is both stopped and out of date, yet Stopped is expected: that check comes before the
        // date.
        server().exec("UPDATE QTCards SET StopFlag=1, BeginDate=? WHERE CardsCode='X1'", {QDate(2020, 1, 1)});
        // One day before today, which is enough for the card to count as expired.
        server().exec("UPDATE QTCards SET BeginDate=? WHERE CardsCode='X2'", {QDate(2026, 12, 12)});
        server().exec("UPDATE QTCards SET Password=? WHERE CardsCode='V1'",
                      {HashPasswordWithSalt("6688", "salt-of-the-test", 1000)});
        // The bands include both ends: 0 to 100 points give 95, 101 to 1000 give 90. M1 with 150
        // points gets 90; M2 with 5000 is in no band and keeps 100.
        insert(server(), "QTCardDiscount", {"IntegralNo", "DownAmount", "UpAmount", "Discount"}, {"B1", "0", "100", "95"});
        insert(server(), "QTCardDiscount", {"IntegralNo", "DownAmount", "UpAmount", "Discount"}, {"B2", "101", "1000", "90"});
    }
    // A fixed day, so that the expiry cases do not depend on the clock.
    const QDate today{2026, 12, 13};
};

TEST_P(SaleCardsTest, ReadingACard) {
    // What is typed, the expected result and message, and then the expected globals. Kind is 1 for
    // member cards and 2 for the stored-value card. Mode is 1 for the discount cards, 2 for member
    // prices and 0 for points exchanged for gifts. A refused card leaves the values set before the
    // call.
    struct Case {
        QString typed;
        pos::CardReadOutcome outcome;
        const char* message;
        QString code;
        int kind, mode;
        double discount;
        bool passwordAsked;
    } cases[] = {
        {" 139M1 ", pos::CardReadOutcome::Attached, "", "M1", 1, 1, 90, false}, // telephone: the card's code
        {"M2", pos::CardReadOutcome::Attached, "", "M2", 1, 1, 100, false},      // points outside every band
        {"M3", pos::CardReadOutcome::Attached, "", "M3", 1, 2, 100, false},
        {"M4", pos::CardReadOutcome::Attached, "", "M4", 1, 0, 100, false},
        {"X1", pos::CardReadOutcome::Stopped, "对不起，您的卡号已经被停止使用了！", "", 0, 0, 100, false},
        {"X2", pos::CardReadOutcome::Expired, "对不起，您的卡号已过期！", "", 0, 0, 100, false},
        {"NO", pos::CardReadOutcome::NotFound, "【会员卡号:NO】不存在。", "", 0, 0, 100, false},
        {"", pos::CardReadOutcome::Empty, "请输入【会员卡号】", "", 0, 0, 100, false},
        {"V1", pos::CardReadOutcome::Attached, "", "V1", 2, 1, 90, true},
    };
    for (const Case& c : cases) {
        // The globals outlive the call. Without this reset a refused card such as X1 would still
        // show the code of M4 from the round before.
        pos::strPosCardCode.clear();
        pos::intPosCardKind = 0;
        pos::intPosCardPriceMode = 0;
        pos::fltPosCardDiscount = 100;
        bool asked = false;
        DataSet card;
        // The password question is a callback that records being called, so the test sees whether
        // it was asked as well as what came of it.
        const auto r = pos::ReadSaleCard(server(), c.typed, today,
                                         [&](const QString& code) {
                                             asked = true;
                                             return pos::CheckCardPassword(server(), code, "6688");
                                         },
                                         card);
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(pos::strPosCardCode, c.code);
        EXPECT_EQ(pos::intPosCardKind, c.kind);
        EXPECT_EQ(pos::intPosCardPriceMode, c.mode);
        EXPECT_EQ(pos::fltPosCardDiscount, c.discount);
        EXPECT_EQ(asked, c.passwordAsked);
    }
    // M1's 150 points lie in the band 101..1000.
    EXPECT_EQ(pos::GetCardDiscountBand(server(), 150), 90.0);
    // 100 points are the upper end of the first band and still belong to it.
    EXPECT_EQ(pos::GetCardDiscountBand(server(), 100), 95.0);
    // A wrong or cancelled password attaches nothing.
    pos::strPosCardCode.clear();
    DataSet card;
    // The callback stands for a cashier who cancels or mistypes; false is all that ReadSaleCard
    // learns.
    const auto r = pos::ReadSaleCard(server(), "V1", today, [](const QString&) { return false; }, card);
    EXPECT_EQ(r.outcome, pos::CardReadOutcome::PasswordRefused);
    EXPECT_TRUE(pos::strPosCardCode.isEmpty());
    // The typed text counts only as a password to compare, so quotes and SQL words in it match
    // nothing.
    EXPECT_FALSE(pos::CheckCardPassword(server(), "V1", "' OR '1'='1"));
    EXPECT_TRUE(pos::CheckCardPassword(server(), "M1", ""));
}

TEST_P(SaleCardsTest, ServicesRaiseTheChangeNumberAndTheLocalCopyFollows) {
    // The local copies start with the server's values, so each later difference comes from the
    // services.
    addCard(local, "V1", "储值卡", 80, 0);
    addCard(local, "M1", "普通会员卡", 0, 150);
    // The highest number of all cards before the top-up. V1 must end above it, or tills that
    // already hold that number might not fetch the new balance.
    const double before = num(server(), "SELECT MAX(DownLogNo) FROM QTCards");
    EXPECT_EQ(pos::TopUpCard(server(), local, "V1", Decimal(50), "收银员", today), Decimal(130));
    EXPECT_EQ(num(server(), "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 130.0);
    EXPECT_EQ(num(local, "SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 130.0);
    EXPECT_EQ(value(server(), "SELECT AddCardNo FROM QTADDCardAmount WHERE CardsCode='V1'"), "1111000001");
    // EndAmount keeps the balance before the top-up: 80, which with the 50 added gives 130.
    EXPECT_EQ(num(server(), "SELECT EndAmount FROM QTADDCardAmount WHERE CardsCode='V1'"), 80.0);
    EXPECT_GT(num(server(), "SELECT DownLogNo FROM QTCards WHERE CardsCode='V1'"), before);
    // Taking more than the balance: nothing changes.
    EXPECT_THROW(pos::TopUpCard(server(), local, "V1", Decimal(-200), "收银员", today), DbError);
    // 130 - 200 would be below zero. The count is still 1, so the refused attempt left no top-up
    // row either.
    EXPECT_EQ(count(server(), "QTADDCardAmount"), 1);
    EXPECT_EQ(pos::AddCardPoints(server(), local, "M1", Decimal(-50)), Decimal(100));
    EXPECT_EQ(num(local, "SELECT PointTotal FROM QTCards WHERE CardsCode='M1'"), 100.0);
    // 100 - 101 would leave -1 point. Going down to exactly 0 is not tried here.
    EXPECT_THROW(pos::AddCardPoints(server(), local, "M1", Decimal(-101)), DbError);
    EXPECT_EQ(num(server(), "SELECT PointTotal FROM QTCards WHERE CardsCode='M1'"), 100.0);
    // The password: the old one is checked in C++, the new one stored hashed.
    EXPECT_EQ(pos::ChangeCardPassword(server(), local, "V1", "bad", "1", "1"), QStringLiteral("您输入的旧密码不正确。"));
    // The old password is right this time, so the complaint is about the two new ones. An empty
    // text, as in the next call, means that the change was made.
    EXPECT_EQ(pos::ChangeCardPassword(server(), local, "V1", "6688", "1", "2"),
              QStringLiteral("您输入新密码与新密码确认不一致。"));
    EXPECT_EQ(pos::ChangeCardPassword(server(), local, "V1", "6688", "1234", "1234"), QString());
    EXPECT_TRUE(IsHashedPassword(value(server(), "SELECT Password FROM QTCards WHERE CardsCode='V1'")));
    // Checked on the local file: the new password was written there too, so the till accepts it
    // without a new download.
    EXPECT_TRUE(pos::CheckCardPassword(local, "V1", "1234"));
}

TEST_P(SaleCardsTest, GiftsForPointsUpToThePointsExactly) {
    pos::fltPosCardPoints = 100;
    pos::fltPosGiftAmount = 60;
    // 60 points are already spent in this sale, and 60 + 40 is exactly the 100 available. One
    // hundredth more is refused.
    EXPECT_EQ(pos::CheckGiftByPoints(40), QString());
    EXPECT_EQ(pos::CheckGiftByPoints(40.01), QStringLiteral("没有足够的积分。"));
}

// Suspending copies the sale; bringing it back deletes the copy first and
// renumbers the lines from the caller's counter.
TEST_P(SaleCardsTest, SuspendAndResume) {
    addCard(local, "M4", "普通会员卡", 0, 300, "积分兑换礼品");
    insert(local, "JBEmployee", {"EmployeeNo", "EmployeeCode", "EmployeeName"}, {"HE1", "E1", "小王"});
    // The third line is marked as a gift and carries 20, which has to come back as the gift total
    // of the resumed sale.
    makeSale(local, "H1", {{"HG1", 1, 10}, {"HG1", 2, 10}, {"HG2", 1, 20, 11, "", 0, "【礼品】", 20}}, "M4");
    detail.setCurrentRow(2);
    // The numbers are now 1, 2, 4, like a sale from which a line was deleted, so the renumbering
    // on return has something to close.
    detail.setValue("SerialNo", 4);
    detail.post();
    header.setValue("EmployeeNo", "HE1");
    header.post();
    ASSERT_EQ(pos::SuspendSale(local, header, detail), QString());
    EXPECT_EQ(count(local, "QTHalSaleOrderDetail", "OrderNo='H1'"), 3);
    // A failing copy leaves nothing.
    makeSale(local, "H2", {{"HG1", 1, 10}});
    // The second statement of the copy fails, so the first one's work must be undone for H2 to be
    // absent.
    FailStatementAt(local, 2);
    EXPECT_TRUE(pos::SuspendSale(local, header, detail).startsWith(QStringLiteral("【挂单】无法完成此项操作。")));
    local.setStatementHook({});
    EXPECT_EQ(count(local, "QTHalSaleOrder", "OrderNo='H2'"), 0);

    pos::strPosCardCode.clear();
    // Mode 1 is set on purpose: M4 has mode 0, so the check below proves that the card was really
    // read again.
    pos::intPosCardPriceMode = 1;
    makeSale(local, "NEW", {});
    int serial = 1;
    pos::SaleAssistant who;
    QString message;
    const QDateTime now(QDate(2026, 12, 13), QTime(15, 0));
    ASSERT_TRUE(pos::ResumeSale(local, "H1", now, header, detail, serial, who, message)) << message.toStdString();
    // Counting starts at the caller's 1, the three lines take 1 to 3, and the counter is left at 4
    // for the next line.
    EXPECT_EQ(serial, 4);
    ASSERT_EQ(detail.rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(detail.valueAt(row, "SerialNo").toInt(), row + 1);
    EXPECT_EQ(header.text("OrderNo"), "H1");
    // The sale gets the time of its return, passed in as now, but keeps its old number.
    EXPECT_EQ(header.asDateTime("OrderDate"), now);
    EXPECT_EQ(who.employeeName, QStringLiteral("小王"));
    EXPECT_EQ(pos::strPosEmployeeNo, "HE1");
    EXPECT_EQ(pos::strPosCardCode, "M4");
    EXPECT_EQ(pos::intPosCardPriceMode, 0);
    EXPECT_EQ(pos::fltPosGiftAmount, 20.0);
    EXPECT_EQ(count(local, "QTHalSaleOrder"), 0);
    EXPECT_EQ(count(local, "QTHalSaleOrderDetail"), 0);
    // Gone: it cannot come back twice.
    EXPECT_FALSE(pos::ResumeSale(local, "H1", now, header, detail, serial, who, message));
    // The refused call did not touch the sale already on the screen.
    EXPECT_EQ(detail.rowCount(), 3);
}

TEST_P(SaleCardsTest, ResumingASaleWhoseCardIsGoneRestoresTheAssistantOnly) {
    // No card GONE exists in the local file, so there is nothing to attach when the sale returns.
    makeSale(local, "H1", {{"HG1", 1, 10}}, "GONE");
    ASSERT_EQ(pos::SuspendSale(local, header, detail), QString());
    // A marker: it survives only if the missing card leaves the globals alone.
    pos::strPosCardCode = "KEEP";
    makeSale(local, "NEW", {});
    int serial = 1;
    pos::SaleAssistant who;
    QString message;
    ASSERT_TRUE(pos::ResumeSale(local, "H1", QDateTime::currentDateTime(), header, detail, serial, who, message));
    EXPECT_EQ(pos::strPosCardCode, "KEEP");
    // Nothing chosen: the counter starts again.
    serial = 7;
    EXPECT_FALSE(pos::ResumeSale(local, "", QDateTime::currentDateTime(), header, detail, serial, who, message));
    EXPECT_EQ(serial, 1);
}

TESSALY_BOTH_ENGINES(SaleCardsTest);

// ---- payment: no database ------------------------------------------------------------
TEST(SalePayment, Keys) {
    // The key's text is appended, so one key may add several digits: 5 and then 100 give 5100.
    EXPECT_EQ(pos::KeypadInput(pos::KeypadInput("", "5"), "100"), "5100");
    EXPECT_EQ(pos::KeypadInput("5100", "Del"), "510");
    EXPECT_EQ(pos::KeypadInput("", "Del"), "");
    // The amount, the part x to take off, the result without it, and the amount rounded to a whole
    // number. The sign is set aside and put back: for -10.3 and 0.3, 10.3 - 0.3 = 10 gives -10. A
    // half is rounded away from zero, so 12.5 gives 13 and -12.5 gives -13.
    struct Case {
        const char* amount;
        const char* x;
        const char* off;
        const char* whole;
    } cases[] = {
        {"-10.3", "0.3", "-10", "-10"},
        {"12.5", "0.5", "12", "13"},
        {"-12.5", "0.5", "-12", "-13"},
        {"12", "0", "12", "12"},
    };
    for (const Case& c : cases) {
        const Decimal a = Decimal::fromString(c.amount);
        EXPECT_EQ(pos::RoundOffPayable(a, Decimal::fromString(c.x)), Decimal::fromString(c.off)) << c.amount;
        EXPECT_EQ(pos::RoundWholePayable(a), Decimal::fromString(c.whole)) << c.amount;
    }
    // It starts as true, so the false below must have been written by ChangeText.
    bool ok = true;
    EXPECT_EQ(pos::ChangeText("abc", Decimal(10), &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(pos::ChangeText("15", Decimal(10), &ok), "5.00");
    EXPECT_EQ(pos::CheckChange(Decimal(-1)), QStringLiteral("实收款不能小于应收款"));
}

TEST(SalePayment, CardAndBankSplits) {
    // The card pays as much as its balance allows, 80 of the 100, and cash takes the remaining 20.
    const pos::CardPaySplit p = pos::ProposeCardPay(Decimal(100), Decimal(80));
    EXPECT_EQ(p.card, Decimal(80));
    EXPECT_EQ(p.cash, Decimal(20));
    EXPECT_EQ(pos::CheckCardPart(Decimal(100), Decimal(90), Decimal(80)), QStringLiteral("卡内余额不够！"));
    // A negative part is refused on a sale and a positive one on a return, with the same message,
    // even where the balance would be enough.
    EXPECT_EQ(pos::CheckCardPart(Decimal(100), Decimal(-5), Decimal(80)), QStringLiteral("卡内余额不够！"));
    EXPECT_EQ(pos::CheckCardPart(Decimal(-30), Decimal(-30), Decimal(0)), QString()); // back onto the card
    EXPECT_EQ(pos::CheckCardPart(Decimal(-30), Decimal(10), Decimal(80)), QStringLiteral("卡内余额不够！"));
    // A shortfall of exactly 100: Enter refuses, OK accepts.
    EXPECT_FALSE(pos::CheckCardCashPart(Decimal(180), Decimal(80), Decimal(0)).isEmpty());
    // 180 - 80 - 0 leaves exactly 100 open, the value at which the two checks part.
    EXPECT_EQ(pos::CheckCardPayOk(Decimal(180), Decimal(80), Decimal(0), Decimal(80)), QString());
    EXPECT_EQ(pos::CheckVoucherPart(Decimal(10), Decimal(11)), QStringLiteral("现金卷支付金额不能大于应收金额！"));
    EXPECT_EQ(pos::CheckBankPart(Decimal(10), Decimal(11)), QStringLiteral("卡支付金额不能大于应收金额！"));
    // 5 + 3 + 2 covers the 10 exactly.
    EXPECT_EQ(pos::CheckBankCashPart(Decimal(10), Decimal(5), Decimal(3), Decimal(2)), QString());
    // Here too 200 - 50 - 50 - 0 leaves 100 open, but the bank check refuses where the card's OK
    // check accepts.
    EXPECT_FALSE(pos::CheckBankPayOk(Decimal(200), Decimal(50), Decimal(50), Decimal(0)).isEmpty());
}

TEST(SalePayment, SettlingWritesTheRoundingOffInBothBranches) {
    DataSet h;
    QVector<FieldDef> f;
    // The header is put together in memory with the fields looked at here, so settling can be
    // tested without a table.
    for (const char* n : {"Amount", "RealAmount", "CardAmount", "CashAmount", "BankCardAmount", "Card1Amount",
                          "AdjustAmount", "BackAmount"}) {
        FieldDef d;
        d.name = n;
        d.type = FieldType::Decimal;
        f << d;
    }
    FieldDef t;
    t.name = "BankCardNo";
    f << t;
    t.name = "OrderDate";
    t.type = FieldType::DateTime;
    f << t;
    h.createFields(f);
    h.append();
    // 100.3 was sold and 100 is payable, so both ways of paying must record 0.3 as rounded off.
    h.setValue("Amount", QVariant::fromValue(Decimal::fromString("100.3")));
    h.post();
    pos::PaymentParts card;
    card.storedValue = true;
    card.cardPay = Decimal(80);
    // No cash is given in the parts; SettleHeader works it out as 100 - 80 = 20.
    pos::SettleHeader(h, Decimal(100), Decimal(), card, QDateTime::currentDateTime());
    EXPECT_EQ(h.asDecimal("AdjustAmount"), Decimal::fromString("0.3"));
    EXPECT_EQ(h.asDecimal("CashAmount"), Decimal(20));
    EXPECT_EQ(h.asDecimal("CardAmount"), Decimal(80));
    pos::PaymentParts bank;
    bank.bankCardAmount = Decimal(30);
    bank.cashCardAmount = Decimal(10);
    // The same header is settled again, so the 20 in cash must be replaced by 100 - 30 - 10 = 60.
    // The 5 given back goes into its own field and does not reduce the cash.
    pos::SettleHeader(h, Decimal(100), Decimal(5), bank, QDateTime::currentDateTime());
    EXPECT_EQ(h.asDecimal("AdjustAmount"), Decimal::fromString("0.3"));
    EXPECT_EQ(h.asDecimal("CashAmount"), Decimal(60));
    EXPECT_EQ(h.asDecimal("BackAmount"), Decimal(5));
}
