// The till master data kept in the back office: counters, cashiers, card
// levels and point bands, the till parameters, and the shift log's filters.

#include "backoffice/retail/RetailTillLists.h"
#include "backoffice/retail/uQTOnOverLog.h"
#include "backoffice/retail/uSHOPSysSet.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/InUseRegistry.h"
#include "core/ui/DataControls.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// What an operator types over whatever the edit showed.
void RetypeField(QLineEdit* e, const QString& text) {
    // Selecting the whole text makes the first typed character replace it; without the selection
    // the new text would join the old one at the cursor.
    e->setFocus();
    e->selectAll();
    TypeText(e, text);
    emit e->editingFinished(); // the operator moves on: the edit hands its text over
}

// Collects the message texts shown while it lives, so a test can compare them exactly. The
// installed handler holds this object's address, so the object must stay where it was built and
// outlive every call that may raise a message.
struct ListMessages {
    QStringList texts;
    ListMessages() {
        // Message and detail become one entry, parted by a line break, so the list length equals
        // the number of messages. Every message gets the answer 6, and no test waits for an
        // operator.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString& detail) {
            texts << (detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
            return 6;
        });
    }
    // The handler is cleared, not put back to an earlier one, so two collectors must not overlap:
    // the end of the inner one would leave the outer one deaf.
    ~ListMessages() { SetMessageHandler(nullptr); }
};

// Shared ground for the tests below: one store with two shops, and a helper that builds an edit
// window without going through its list.
class TillListsTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before the connection is used.
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('HS1', 'HS1', '门店')");
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1', 'S01', '一店', 'HS1')");
        // The doubled quote is one quote in SQL, so the name is O'Neil Plaza. The shift log test
        // searches for a piece of it.
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH2', 'S02', 'O''Neil Plaza', 'HS1')");
    }
    // An editor as its list opens it.
    template <typename Editor>
    std::unique_ptr<Editor> editor(const char* table, const char* key, const char* dataNo, int mode,
                                   const QString& keyValue = QString()) {
        // The table, key, query and mode are all in place before IniForm runs, since the form is
        // set up from them. The tests pass mode 1 without a key value for a new row, and mode 2
        // with one for an existing row. The caller owns the window.
        auto e = std::make_unique<Editor>();
        e->strTableName = QString::fromLatin1(table);
        e->strTableKey = QString::fromLatin1(key);
        e->strBaseSQL = OpenModuleSQL(MainConnection(), QString::fromLatin1(dataNo));
        e->strKeyValue = keyValue;
        e->intEdit = mode;
        e->IniForm();
        return e;
    }
};
TESSALY_BOTH_ENGINES(TillListsTest);

TEST_P(TillListsTest, ACounterNeedsCodeNameAndShopAndTakesTheHighestChangeNumber) {
    Connection& c = MainConnection();
    // This older counter holds change number 41, the highest in the table, so the counter saved
    // below must get 42.
    c.exec("INSERT INTO QTShopTem(ShopTemNo, ShopTemCode, ShopTemName, ShopNo, DownLogNo) VALUES('X', '09', '旧柜', "
           "'SH1', 41)");
    ListMessages messages;
    auto e = editor<TfrmShopTemEdit>("QTShopTem", "ShopTemNo", "SQLShopTemInfo", 1);
    RetypeField(e->suidbShopTemCode, "01");
    RetypeField(e->suidbShopTemNAme, "鞋柜");
    // Code and name are filled but no shop is chosen: the save must stop with exactly one message
    // and leave only the older counter in the table.
    e->suibtSaveClick();
    EXPECT_EQ(messages.texts, QStringList{"【所属店】不能为空。"});
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTShopTem").toInt(), 1);
    const int shop = e->suidbShop->findText("一店");
    e->suidbShop->setCurrentIndex(shop);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it to run what an operator's choice would run.
    emit e->suidbShop->activated(shop);
    // The same window is saved again, which also shows that a refused save leaves it usable with
    // the typed code and name intact.
    e->suibtSaveClick();
    EXPECT_EQ(c.scalar("SELECT ShopNo FROM QTShopTem WHERE ShopTemCode='01'").toString(), "SH1");
    EXPECT_EQ(c.scalar("SELECT DownLogNo FROM QTShopTem WHERE ShopTemCode='01'").toLongLong(), 42);
}

TEST_P(TillListsTest, DeletingACashierTakesHisRightsOnlyWhenHeGoes) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo, SysFlag) VALUES('K1', '01', '甲', "
           "'SH1', 0)");
    c.exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES('K1', 1)");
    c.exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES('K1', 2)");
    InstallInUseRegistry(); // as the back office's start-up installs it
    ListMessages messages;
    // The list opens while the cashier is still free, so the sale added next is something its
    // loaded row knows nothing about.
    auto* list = openWindow<TfrmCashierInfo>();
    ASSERT_EQ(list->dtsBaseData->rowCount(), 1);
    // Another session holds the cashier in a sale: the delete fails whole, the rights stay.
    c.exec("INSERT INTO QTSaleOrder(OrderNo, CashierNo, ShopNo, TotalFlag) VALUES('S1', 'K1', 'SH1', 0)");
    list->bDeleteOrderExecute();
    // The pattern matches log entries ending in K1, the cashier's key. The same count is taken
    // again after the delete that succeeds, where it must be 1.
    const int logLines = c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE '%K1'").toInt();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTCashier").toInt(), 1);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTCashierRight").toInt(), 2);
    EXPECT_EQ(logLines, 0); // nothing deleted, nothing logged
    // The texts are joined and searched instead of compared whole, so other messages raised during
    // the delete do not matter.
    EXPECT_TRUE(messages.texts.join('\n').contains(QStringLiteral("该记录可能已经发生业务关系！不能删除。")))
        << messages.texts.join('\n').toStdString();
    // With the sale gone nothing refers to the cashier any more, and the same delete must now take
    // the cashier and both rights and write one log entry.
    c.exec("DELETE FROM QTSaleOrder");
    list->RefreshList();
    list->bDeleteOrderExecute();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTCashier").toInt(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTCashierRight").toInt(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE '%K1'").toInt(), 1);
    list->close();
}

TEST_P(TillListsTest, LevelAndBandSavesSayWhatWentWrong) {
    Connection& c = MainConnection();
    // Levels already in the table would upset the count of 2 further down and could clash with the
    // codes used here.
    c.exec("DELETE FROM JBCardType");
    c.exec("INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount, SystemFlag) VALUES('1', '001', "
           "'普通会员卡', 85, 1)");
    ListMessages messages;
    // Each row spoils one thing and names the single message expected. Code 001 belongs to the
    // level inserted above, so it is refused as a duplicate; only the last row is saved.
    struct Case {
        const char* code;
        const char* name;
        const char* discount;
        const char* said;
    } levels[] = {{"", "金卡", "90", "编号不能为空"},
                  {"003", "", "90", "名称不能为空"},
                  {"003", "金卡", "", "折扣不能为空"},
                  {"003", "金卡", "0", "折扣率必须大于0！"},
                  {"003", "金卡", "-5", "折扣率必须大于0！"},
                  {"001", "金卡", "90", "保存失败，已存在相同编号"},
                  {"003", "金卡", "90", "保存成功！"}};
    for (const Case& k : levels) {
        // The comparison is with the whole list, so texts left from the previous case would make
        // this one fail.
        messages.texts.clear();
        auto e = editor<TfrmCardTypeEdit>("JBCardType", "CardTypeID", "SQLCardType", 1);
        RetypeField(e->suidbCardTypeCode, k.code);
        RetypeField(e->suidbCardTypeNAme, k.name);
        RetypeField(e->suidbCardTypeDiscount, k.discount);
        e->suibtSaveClick();
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(k.said)}) << k.code << k.name << k.discount;
    }
    // One level inserted at the start plus the one good case gives 2; a higher count would mean
    // that a refused case was stored all the same.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM JBCardType").toInt(), 2);

    // A system level keeps its code and name; its discount may change.
    auto sys = editor<TfrmCardTypeEdit>("JBCardType", "CardTypeID", "SQLCardType", 2, "1");
    sys->show();
    EXPECT_FALSE(sys->suidbCardTypeCode->isEnabled());
    EXPECT_FALSE(sys->suidbCardTypeNAme->isEnabled());
    EXPECT_TRUE(sys->suidbCardTypeDiscount->isEnabled());
    sys->close();

    // A lone blank counts as empty just like no text at all. Zero is a valid lower limit but not a
    // valid discount, so the fourth row fails on the discount alone.
    struct Band {
        const char* down;
        const char* up;
        const char* discount;
        const char* said;
    } bands[] = {{" ", "100", "95", "积分下限不能为空！"},
                 {"0", "", "95", "积分上限不能为空！"},
                 {"0", "100", " ", "折扣不能为空！"},
                 {"0", "100", "0", "折扣率必须大于0！"},
                 {"0", "100", "95", "保存成功！"}};
    for (const Band& k : bands) {
        messages.texts.clear();
        auto e = editor<TfrmCardDiscountEdit>("QTCardDiscount", "IntegralNo", "SQLCardDiscount", 1);
        RetypeField(e->suidbDownAmount, k.down);
        RetypeField(e->suidbUpAmount, k.up);
        RetypeField(e->suidbDiscount, k.discount);
        e->suibtSaveClick();
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(k.said)})
            << k.down << "/" << k.up << "/" << k.discount << " typed " << e->suidbDownAmount->text().toStdString() << "/"
            << e->suidbUpAmount->text().toStdString() << "/" << e->suidbDiscount->text().toStdString();
    }
    // Four of the five bands are refused, so just the last one is stored.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTCardDiscount").toInt(), 1);
}

TEST_P(TillListsTest, TheTillParametersAreOneRowWithTheLayoutKeptAsItsKey) {
    Connection& c = MainConnection();
    c.exec("DELETE FROM QTSysSet");
    // The passes build on each other: the first starts with no row and creates it, the second
    // opens on that row and must update it instead of adding another.
    for (int language : {0, 1}) {
        intLanguage = language;
        TfrmSHOPSysSet d;
        d.show();
        // With no row the layout stands at entry 0. The second pass finds entry 2, saved by the
        // first, though the window now runs in the other language.
        EXPECT_EQ(d.suidbPrintContent->currentIndex(), language == 0 ? 0 : 2);
        d.suidbBack->setChecked(language == 0);
        // The number of days can be edited only while returns are allowed, so it follows the check
        // box at once, before any save.
        EXPECT_EQ(d.suiDBBackDays->isEnabled(), language == 0);
        d.suidbPrintContent->setCurrentIndex(2);
        RetypeField(d.suidbHeader, language == 0 ? "欢迎光临" : "Welcome");
        if (language == 0) SaveShot(&d, "till_parameters_zh");
        else SaveShot(&d, "till_parameters_en");
        d.suibtSaveClick();
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSysSet").toInt(), 1);
        // The stored layout is the same Chinese text after both passes, so the choice can be found
        // again whatever language the window is shown in.
        EXPECT_EQ(c.scalar("SELECT PrintContent FROM QTSysSet").toString(), "条码+数量+单价+金额");
    }
    // The language is a global that outlives this test, so it goes back to 0 for whatever runs
    // next.
    intLanguage = 0;
    // Header and return flag come from the second pass, which typed Welcome and cleared the box:
    // the row was overwritten, not kept from the first pass.
    EXPECT_EQ(c.scalar("SELECT Header FROM QTSysSet").toString(), "Welcome");
    EXPECT_EQ(c.scalar("SELECT BackFlag FROM QTSysSet").toInt(), 0);
    TfrmSHOPSysSet again;
    again.show();
    EXPECT_FALSE(again.suidbBack->isChecked());
    EXPECT_FALSE(again.suiDBBackDays->isEnabled());
}

// A number field typed with something else is refused naming the field;
// nothing is saved, and the stored value stays.
TEST_P(TillListsTest, TheTillParametersRefuseATextThatIsNotANumber) {
    Connection& c = MainConnection();
    c.exec("DELETE FROM QTSysSet");
    c.exec("INSERT INTO QTSysSet(PrintContent, AmountPoint, PerJFAmount, BackDays) "
           "VALUES('条码+数量+单价+金额', 2, 5, 7)");
    const struct {
        const char* field;
        const char* caption;
    } cases[] = {{"suidbAmountPonit", "金额小数位数"},
                 {"suidbPerAmount", "每一积分金额"},
                 {"suiDBBackDays", "销售后的X天内允许退换货"}};
    for (int language : {0, 1}) {
        intLanguage = language;
        for (const auto& k : cases) {
            SCOPED_TRACE(k.field);
            ListMessages messages;
            TfrmSHOPSysSet d;
            d.show();
            // Ticking the box enables the days field, which is one of the three fields typed into.
            d.suidbBack->setChecked(true);
            auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(k.field));
            ASSERT_TRUE(edit);
            RetypeField(edit, "1x");
            // The header is changed to a valid text as well, so the check for a NULL header below
            // proves that the good fields are not saved without the bad one.
            RetypeField(d.suidbHeader, "changed");
            d.suibtSaveClick();
            EXPECT_EQ(messages.texts, QStringList({Bracketed(QString::fromUtf8(k.caption)) +
                                                   TranslateText(QStringLiteral("必须是数字。"))}));
            // In the second language the caption must be translated too, so the Chinese one may
            // not show up in the message.
            if (language == 1) {
                EXPECT_FALSE(messages.texts.join("").contains(QString::fromUtf8(k.caption)));
            }
            EXPECT_TRUE(d.isVisible());
            // The row is counted only if all four values are as before, so one query covers both a
            // changed value and a lost row.
            EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSysSet WHERE AmountPoint=2 AND PerJFAmount=5 AND "
                               "BackDays=7 AND Header IS NULL")
                          .toInt(),
                      1);
        }
    }
    intLanguage = 0;
}

// Every hostile text in every number field of the till parameters: refused
// naming the field with nothing saved, or read as one plain number, which is
// the number stored.
TEST_P(TillListsTest, TheTillParametersReadEveryTypedNumberOnce) {
    Connection& c = MainConnection();
    // A run of digits alone, far beyond any numeric column, so it is the size and not a stray
    // character that has to be refused.
    const QString fourHundredDigits(400, QLatin1Char('7'));
    const struct Field {
        const char* edit;
        const char* column;
        const char* caption;
    } fields[] = {{"suidbAmountPonit", "AmountPoint", "金额小数位数"},
                  {"suidbPerAmount", "PerJFAmount", "每一积分金额"},
                  {"suiDBBackDays", "BackDays", "销售后的X天内允许退换货"}};
    // Exponents, hex, full-width digits and a comma are refused; a sign or outer blanks are
    // accepted and dropped, so "+5" is stored as 5, " 50 " as 50 and "-0" as 0.
    const struct Case {
        QString text;
        const char* read; // nullptr: refused
    } cases[] = {
        {"5e1", nullptr},
        {"0.5e2", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"-0", "0"},
        {"1e400", nullptr},
        {QString::fromUtf8("１２"), nullptr},
        {"12,5", nullptr},
        {"+5", "5"},
        {"0x10", nullptr},
        {fourHundredDigits, nullptr},
        {" 50 ", "50"},
    };
    for (const Field& f : fields) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(f.edit) + " \"" + k.text.toStdString() + "\"");
            // The row is rebuilt for each pair of field and text, since an accepted number would
            // otherwise be the starting value of the next case.
            c.exec("DELETE FROM QTSysSet");
            c.exec("INSERT INTO QTSysSet(PrintContent, AmountPoint, PerJFAmount, BackDays) "
                   "VALUES('条码+数量+单价+金额', 2, 5, 7)");
            ListMessages messages;
            TfrmSHOPSysSet d;
            d.show();
            d.suidbBack->setChecked(true);
            auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(f.edit));
            ASSERT_TRUE(edit);
            RetypeField(edit, k.text);
            // The edit must still hold the text exactly as typed. Had it filtered or shortened the
            // input, the save would be judging a different text.
            ASSERT_EQ(edit->text(), k.text);
            d.suibtSaveClick();
            const QString stored =
                Decimal::fromVariant(
                    c.scalar(QStringLiteral("SELECT %1 FROM QTSysSet").arg(QLatin1String(f.column))))
                    .toString();
            if (!k.read) {
                EXPECT_EQ(messages.texts, QStringList({Bracketed(QString::fromUtf8(f.caption)) +
                                                       TranslateText(QStringLiteral("必须是数字。"))}));
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSysSet WHERE AmountPoint=2 AND PerJFAmount=5 AND "
                                   "BackDays=7")
                              .toInt(),
                          1);
            } else {
                // An accepted number is saved without any message, so an empty list is part of the
                // expectation.
                EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
                EXPECT_EQ(stored.toStdString(), k.read);
            }
        }
    }
}

TEST_P(TillListsTest, TheShiftLogFiltersByBoundValues) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) VALUES('K1', '01', 'O''Neil', 'SH2')");
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) VALUES('K2', '02', '张三', 'SH1')");
    // Times are given as ISO text and bound as date-time values, so the test does not depend on
    // how an engine writes dates in SQL.
    const auto shift = [&](const char* no, const char* shop, const char* cashier, const char* on, const char* over) {
        c.exec("INSERT INTO QTOnOverOrder(OrderNo, ShopNo, CashierNo, OnTime, OverTime) VALUES(?, ?, ?, ?, ?)",
               {no, shop, cashier, QDateTime::fromString(on, Qt::ISODate), QDateTime::fromString(over, Qt::ISODate)});
    };
    shift("B1", "SH2", "K1", "2026-12-01T08:00:00", "2026-12-01T20:00:00");
    shift("B2", "SH1", "K2", "2026-12-02T08:00:00", "2026-12-03T01:00:00");
    // This shift starts one minute before midnight, so it is found only if the end date of a range
    // takes in its whole day.
    shift("B3", "SH2", "K1", "2026-12-03T23:59:00", "2026-12-04T09:00:00");
    auto* w = openWindow<TfrmQTOnOverLog>();
    EXPECT_EQ(w->dtsSystemLog->rowCount(), 3);
    // The texts match anywhere in the name and ignore case: "neil pl" finds O'Neil Plaza. A typed
    // % is an ordinary character and finds nothing. In the last row the dates admit all three
    // shifts, and shop and cashier narrow them to B2.
    struct Case {
        const char *onBegin, *onEnd, *overBegin, *overEnd, *shop, *cashier;
        QStringList shown;
    } cases[] = {
        {"", "", "", "", "", "o'neil", {"B1", "B3"}},
        {"", "", "", "", "neil pl", "", {"B1", "B3"}},
        {"", "", "", "", "", "%", {}},
        {"2026-12-02", "2026-12-03", "", "", "", "", {"B2", "B3"}},
        {"2026-12-02", "", "", "", "", "", {"B1", "B2", "B3"}}, // one side only: ignored
        {"", "", "2026-12-03", "2026-12-03", "", "", {"B2"}},
        {"2026-12-01", "2026-12-03", "", "", "一店", "张", {"B2"}},
    };
    for (const Case& k : cases) {
        // All six boxes are written for every case, blanks included, so no filter from the case
        // before stays in force.
        w->dtOnBeginDate->setText(k.onBegin);
        w->dtOnEndDate->setText(k.onEnd);
        w->dtOverBeginDate->setText(k.overBegin);
        w->dtOverEndDate->setText(k.overEnd);
        w->suiEdtShop->setText(QString::fromUtf8(k.shop));
        w->edtCashier->setText(QString::fromUtf8(k.cashier));
        QTest::mouseClick(w->suiButton1, Qt::LeftButton);
        QStringList shown;
        for (int r = 0; r < w->dtsSystemLog->rowCount(); ++r)
            shown << w->dtsSystemLog->valueAt(r, w->dtsSystemLog->fieldIndex("OrderNo")).toString();
        // The lists are compared in order, so the rows must also come in the sequence B1, B2, B3.
        EXPECT_EQ(shown, k.shown) << k.onBegin << k.shop << k.cashier;
    }
    SaveShot(w, "shift_log_zh");
    w->close();
}

} // namespace

namespace {

// The desktop's card alarm hands the card over; the list shows it alone, and every card after a refresh.
TEST_P(TillListsTest, TheCardListOpensOnTheCardHandedOver) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount) VALUES('N1', 'O''C1', '储值卡', 5)");
    c.exec("INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount) VALUES('N2', 'C2', '普通会员卡', 0)");
    // The condition has to be set before the window opens, as the list picks it up on opening. The
    // card code is bound, so its quote needs no doubling here, unlike in the INSERT above.
    strPresetWhere = Condition(QStringLiteral("CardsCode=?"), {QStringLiteral("O'C1")});
    auto* list = openWindow<TfrmCardsInfo>();
    // Opening the list uses the condition up; if it stayed set, the next card list would be
    // narrowed to this card as well.
    EXPECT_TRUE(strPresetWhere.isEmpty());
    ASSERT_EQ(list->dtsBaseData->rowCount(), 1);
    EXPECT_EQ(list->dtsBaseData->text("CardsCode"), "O'C1");
    list->close();
    // A second list, opened with nothing handed over, must show both cards.
    auto* all = openWindow<TfrmCardsInfo>();
    EXPECT_EQ(all->dtsBaseData->rowCount(), 2);
    all->close();
}

} // namespace
