// The client record editors: the chance-line arithmetic, the save of a
// record with its client and log line, the failure texts, the quoted goods
// of a sale chance and the end of cooperation.

#include "backoffice/retail/clients/ChanceLines.h"
#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "tests/support/Screenshot.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// Builds the number from its text instead of from a double, so a value such as 0.1 is exact and
// the comparisons need no tolerance.
Decimal D(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}

using Messages = CrmMessages;
} // namespace

// The cases fix one direction for each input. A quantity or a price gives amounts (price x
// quantity), an amount gives back its price (amount / quantity), and the difference is our amount
// less the client's. For quantity 3, our price 10 and client price 8.4 that is 30 - 25.2 = 4.8.
TEST(ChanceLineTest, EachInputRecalculatesWhatItShould) {
    // In "before" the changed input already has its new value while the values that depend on it
    // are still old. With our price at 11 and quantity 3, our amount is still 30; the call must
    // make it 33 and the difference 33 - 25.2 = 7.8.
    struct Case {
        const char* what;
        ChanceLine before;
        ChanceLineInput changed;
        ChanceLine after;
    };
    // cPrice, quantity, cAmount, wePrice, weAmount, clientPrice, clientAmount, diffAmount
    const QList<Case> cases = {
        {"quantity: every amount",
         {D("2.5"), D("3"), D("0"), D("10"), D("0"), D("8.4"), D("0"), D("0")},
         ChanceLineInput::Quantity,
         {D("2.5"), D("3"), D("7.5"), D("10"), D("30"), D("8.4"), D("25.2"), D("4.8")}},
        {"our price: our amount",
         {D("2.5"), D("3"), D("7.5"), D("11"), D("30"), D("8.4"), D("25.2"), D("4.8")},
         ChanceLineInput::WePrice,
         {D("2.5"), D("3"), D("7.5"), D("11"), D("33"), D("8.4"), D("25.2"), D("7.8")}},
        {"client price: client amount",
         {D("0"), D("4"), D("0"), D("5"), D("20"), D("4.5"), D("0"), D("0")},
         ChanceLineInput::ClientPrice,
         {D("0"), D("4"), D("0"), D("5"), D("20"), D("4.5"), D("18"), D("2")}},
        {"our amount: our price",
         {D("0"), D("3"), D("0"), D("0"), D("10"), D("0"), D("0"), D("0")},
         ChanceLineInput::WeAmount,
         {D("0"), D("3"), D("0"), D("3.333333"), D("10"), D("0"), D("0"), D("10")}},
        {"client amount: client price",
         {D("0"), D("8"), D("0"), D("2"), D("16"), D("0"), D("12"), D("0")},
         ChanceLineInput::ClientAmount,
         {D("0"), D("8"), D("0"), D("2"), D("16"), D("1.5"), D("12"), D("4")}},
        {"quantity 0: an amount leaves the price, only the difference follows",
         {D("0"), D("0"), D("0"), D("7"), D("50"), D("6"), D("0"), D("0")},
         ChanceLineInput::WeAmount,
         {D("0"), D("0"), D("0"), D("7"), D("50"), D("6"), D("0"), D("50")}},
        {"quantity 0 on the client side",
         {D("0"), D("0"), D("0"), D("7"), D("0"), D("6"), D("9"), D("0")},
         ChanceLineInput::ClientAmount,
         {D("0"), D("0"), D("0"), D("7"), D("0"), D("6"), D("9"), D("-9")}},
        {"quantity set to 0: amounts become 0",
         {D("1"), D("0"), D("5"), D("7"), D("35"), D("6"), D("30"), D("5")},
         ChanceLineInput::Quantity,
         {D("1"), D("0"), D("0"), D("7"), D("0"), D("6"), D("0"), D("0")}},
        {"exact decimals: 0.1 x 3",
         {D("0.1"), D("3"), D("0"), D("0.1"), D("0"), D("0.2"), D("0"), D("0")},
         ChanceLineInput::Quantity,
         {D("0.1"), D("3"), D("0.3"), D("0.1"), D("0.3"), D("0.2"), D("0.6"), D("-0.3")}},
    };
    // An amount divided by the quantity is rounded to six decimals, 10 / 3 = 3.333333, and the
    // typed 10 stays instead of becoming 9.999999. With quantity 0 nothing is divided: the price
    // stays as it was and only the difference follows, as in 0 - 9 = -9.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A copy, because RecalcChanceLine changes the line it is given.
        ChanceLine line = k.before;
        RecalcChanceLine(line, k.changed);
        // The six values a recalculation can write are compared one by one, so a failure names the
        // value; the unit cost and the quantity are inputs only and are not compared.
        EXPECT_EQ(line.cAmount, k.after.cAmount) << line.cAmount.toString().toStdString();
        EXPECT_EQ(line.wePrice, k.after.wePrice) << line.wePrice.toString().toStdString();
        EXPECT_EQ(line.weAmount, k.after.weAmount) << line.weAmount.toString().toStdString();
        EXPECT_EQ(line.clientPrice, k.after.clientPrice) << line.clientPrice.toString().toStdString();
        EXPECT_EQ(line.clientAmount, k.after.clientAmount) << line.clientAmount.toString().toStdString();
        EXPECT_EQ(line.diffAmount, k.after.diffAmount) << line.diffAmount.toString().toStdString();
    }
}

// Gives the editors one client and one row for each list they choose from, and two goods for the
// sale chance. The tests open an editor with open(), fill it through its controls as an operator
// would, and then read the tables.
class RecordEditorsTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('A', 'K001', '甲')");
        c.exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('M1', '电话')");
        c.exec("INSERT INTO KHContactKind(CKindNo, CKindNAme) VALUES('K1', '拜访')");
        c.exec("INSERT INTO KHBChanceLevel(ChanceLevelNo, ChanceLeveName) VALUES('L1', '高')");
        c.exec("INSERT INTO KHContactMan(LinkManNo, ClientNo, LinkManCode, LinkManName) VALUES('P1', 'A', "
               "'01', '王经理')");
        // Belongs to client B, not to A, for whom the editors are opened: he must not turn up in
        // their list of persons.
        c.exec("INSERT INTO KHContactMan(LinkManNo, ClientNo, LinkManCode, LinkManName) VALUES('P2', 'B', "
               "'01', '别家')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES('G1', 'G001', '外套', "
               "12.5)");
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES('G2', 'G002', '长裤', 8)");
    }
    // Fetches an editor's statement by its key from XTSqlData, so the tests work with the
    // statement stored in the database and not with a copy of their own.
    QString statement(const char* key) {
        return MainConnection().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo = ?", {key}).toString();
    }
    // Sets the statement, client, key and mode before show(), so that whatever the editor reads on
    // appearing is in place. The key stays empty for a new record (mode 1). The editor deletes
    // itself when closed, so callers keep the result in a QPointer, which then turns null instead
    // of dangling.
    template <typename Editor>
    Editor* open(Editor* w, const char* key, int mode, const QString& keyValue = QString()) {
        w->strBaseSQL = statement(key);
        w->strClientNo = QStringLiteral("A");
        w->strKeyValue = keyValue;
        w->intEdit = mode;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function that returns a
        // pointer cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Picks an entry by its shown text. The ASSERTs work here because the function returns
    // nothing, but they leave only this function: the calling test goes on with the choice not
    // made.
    static void choose(QWidget* control, const QString& shown) {
        auto* combo = qobject_cast<QComboBox*>(control);
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(shown);
        ASSERT_GE(i, 0) << shown.toStdString();
        // As the operator picks it: the item activated.
        combo->setCurrentIndex(i);
        // Qt sends activated() only when the user picks an item, not for setCurrentIndex(), so it
        // is sent by hand; otherwise code that waits for that signal would not see the choice.
        emit combo->activated(i);
    }
};
TESSALY_BOTH_ENGINES(RecordEditorsTest);

// The inputs are checked one at a time, in the order means, kind, content, and a save stops at the
// first one missing. So each click on save gives one message, and the test fills in just what that
// message asks for before it clicks again.
TEST_P(RecordEditorsTest, AContactRecordChecksItsInputsAndSavesForItsClient) {
    Messages messages;
    QPointer<TfrmClientRecordEdit> w =
        open(CreateClientRecordEditor("KHContact", nullptr), "KH_SQLContact", 1);
    // The persons are the client's own.
    auto* persons = qobject_cast<QComboBox*>(w->Control("LinkManNo"));
    // The first name is P1 of client A, the second P2 of client B; findText gives -1 for a text
    // that is not in the list.
    EXPECT_GE(persons->findText("王经理"), 0);
    EXPECT_LT(persons->findText("别家"), 0);
    EXPECT_EQ(w->dtsBaseInfo->asDateTime("ContactDate").date(), QDate::currentDate());
    SaveShot(w, "contact_edit_zh");

    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("联系人方式不能为空"));
    choose(w->Control("CMeansNo"), "电话");
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(1), QStringLiteral("联系性质名称不能为空"));
    choose(w->Control("CKindNo"), "拜访");
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(2), QStringLiteral("联系内容不能为空"));
    // None of the three refused saves may have written a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContact"), 0);

    choose(w->Control("LinkManNo"), "王经理");
    auto* content = qobject_cast<QPlainTextEdit*>(w->Control("Content"));
    content->setFocus();
    // The quotes within the text show that it reaches the table as a value: pasted into the
    // statement, they would end the string early. The content is read back below and must be the
    // same, quotes included.
    TypeText(content, "谈了'新款'");
    // Ticked so that the editor goes on with a further record after this save; the second save
    // below needs that.
    w->suichkContinue->setChecked(true);
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(3), QStringLiteral("保存成功！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContact WHERE ContactNo='1111000001' AND ClientNo='A' AND "
                    "CMeansNo='M1' AND CKindNo='K1' AND LinkManNo='P1'"),
              1);
    EXPECT_EQ(MainConnection().scalar("SELECT Content FROM KHContact").toString(),
              QStringLiteral("谈了'新款'"));
    // The highest LogId is the latest line, so this reads the line that the save has just written.
    EXPECT_EQ(MainConnection().scalar("SELECT ActionContent FROM XTUserLog ORDER BY LogId DESC").toString(),
              QStringLiteral("新增完毕编辑联系记录"));
    // Continuing: a new row of the same client, saved under the next key.
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    // Nothing is filled in between the two saves, and the client is not set again by the test: the
    // second row must still belong to A and take the next key, 1111000002 after 1111000001.
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContact WHERE ContactNo='1111000002' AND ClientNo='A'"), 1);
}

// SaveFailureText chooses between two texts. For a violated unique key it gives the caller's own
// sentence alone; for any other database error it gives the general failure line followed by the
// database's message. Real errors are raised here, so that each engine's own error goes through
// the choice.
TEST_P(RecordEditorsTest, OnlyAUniqueKeyViolationSaysTheSameNumberExists) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO KHStop(StopNo, ClientNo) VALUES('S1', 'A')");
    try {
        c.exec("INSERT INTO KHStop(StopNo, ClientNo) VALUES('S1', 'A')");
        // Without this, a statement that raises nothing would skip the catch block and the test
        // would pass with nothing compared.
        FAIL() << "no unique violation";
    } catch (const DbError& e) {
        EXPECT_EQ(TfrmRootClientSet::SaveFailureText(e, "保存失败，已存在相同编号"),
                  QStringLiteral("保存失败，已存在相同编号"));
    }
    try {
        // An unknown column is an error of another kind on the same table, so the text about an
        // existing number must not appear.
        c.exec("INSERT INTO KHStop(StopNo, NoSuchColumn) VALUES('S2', 'A')");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(TfrmRootClientSet::SaveFailureText(e, "保存失败，已存在相同编号"),
                  QStringLiteral("保存失败！\n") + e.message());
    }
}

// One save is made to fail partway and is then repeated in the same editor with nothing typed
// again. The first must leave no row behind, and the second must find the typed code and name
// still there.
TEST_P(RecordEditorsTest, AFailedSaveShowsTheReasonAndKeepsTheEditorOpen) {
    Messages messages;
    QPointer<TfrmClientRecordEdit> w =
        open(CreateClientRecordEditor("KHContactMan", nullptr), "KH_SQLContactMan", 1);
    TypeText(qobject_cast<QLineEdit*>(w->Control("LinkManCode")), "02");
    TypeText(qobject_cast<QLineEdit*>(w->Control("LinkManName")), "李工");
    // Armed only after the typing, so that the count of three starts with the statements of the
    // save.
    FailStatementAt(MainConnection(), 3);
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    // Taken off before the checks and the second save, so that their own statements do not run
    // into it.
    MainConnection().setStatementHook({});
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("保存失败！\n")))
        << messages.texts[0].toStdString();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContactMan WHERE LinkManName='李工'"), 0);
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(1), QStringLiteral("保存成功！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContactMan WHERE LinkManName='李工' AND ClientNo='A'"), 1);
}

// Follows one sale chance from new to edited. The amounts are worked out as values are set on a
// line, the sum of the lines' differences is stored with the chance, and removing the lines later
// empties the detail table but leaves that sum.
TEST_P(RecordEditorsTest, ASaleChanceKeepsItsQuotedGoodsAndLosesThemWhenAllAreRemoved) {
    Messages messages;
    QPointer<TfrmKHSaleChance> w = open(new TfrmKHSaleChance, "KH_SQLSaleChance", 1);
    EXPECT_FALSE(w->suichkContinue->isVisible());
    TypeText(qobject_cast<QLineEdit*>(w->Control("Theme")), "春季订货");
    choose(w->Control("ChanceLevelNo"), "高");
    ASSERT_TRUE(w->AddGoods("G1", "G001", "外套", "12.5"));
    DataSet& d = *w->dtsDetail;
    // Each value set works out what depends on it: 10 x 20 = 200 for us, 10 x 18.5 = 185 for the
    // client, a difference of 15, and a cost amount of 10 x 12.5 = 125 from the cost price given
    // to AddGoods.
    d.setValue("Quantity", "10");
    d.setValue("WePrice", "20");
    d.setValue("ClientPrice", "18.5");
    d.post();
    ASSERT_TRUE(w->AddGoods("G2", "G002", "长裤", "8"));
    d.setValue("Quantity", "2");
    // Here our amount is typed in place of our price, so the price comes from it: 30 / 2 = 15. No
    // client price is given, so the client's amount stays 0 and the line's difference is the full
    // 30.
    d.setValue("WeAmount", "30");
    d.post();
    // Goods may stand in the list once only: the second G1 is refused with a message, and the two
    // lines stay as they are.
    EXPECT_FALSE(w->AddGoods("G1", "G001", "外套", "12.5"));
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("已存在该商品！"));
    EXPECT_EQ(d.rowCount(), 2);
    SaveShot(w, "sale_chance_edit_zh");
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(1), QStringLiteral("保存成功！"));
    // Both forms count as closed: an editor that deletes itself does so from the event loop, so
    // right after the click it may be hidden but not yet gone.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChanceDetail WHERE SaleChanceNo='1111000001'"), 2);
    // 10 x 20 - 10 x 18.5 = 15; 30 - 0 = 30.
    EXPECT_EQ(Decimal::fromVariant(MainConnection().scalar("SELECT DiffAmount FROM KHSaleChance")), D("45"));
    EXPECT_EQ(Decimal::fromVariant(
                  MainConnection().scalar("SELECT WePrice FROM KHSaleChanceDetail WHERE GoodsNo='G2'")),
              D("15"));
    EXPECT_EQ(Decimal::fromVariant(
                  MainConnection().scalar("SELECT CAmount FROM KHSaleChanceDetail WHERE GoodsNo='G1'")),
              D("125"));

    // Edit: remove every line and save.
    QPointer<TfrmKHSaleChance> e = open(new TfrmKHSaleChance, "KH_SQLSaleChance", 2, "1111000001");
    // The saved lines must be there first; with an empty list the removal below would prove
    // nothing.
    ASSERT_EQ(e->dtsDetail->rowCount(), 2);
    e->dtsDetail->first();
    // Called twice without moving in between: after the first line is gone the other one is
    // current, so the second call removes that.
    e->DeleteLine();
    e->DeleteLine();
    EXPECT_EQ(e->dtsDetail->rowCount(), 0);
    QTest::mouseClick(e->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(2), QStringLiteral("保存成功！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChanceDetail"), 0);
    // Without lines the typed difference stays.
    EXPECT_EQ(Decimal::fromVariant(MainConnection().scalar("SELECT DiffAmount FROM KHSaleChance")), D("45"));
}

// Saving the end of cooperation writes two things, the KHStop record and the client's StopFlag,
// and both or neither must be kept. The test breaks the save at statement 1, then 2, and so on,
// checking after each failure that nothing stayed, until the break comes too late to stop the
// save.
TEST_P(RecordEditorsTest, TheEndOfCooperationStopsTheClientInTheSameTransaction) {
    Messages messages;
    QPointer<TfrmClientRecordEdit> w = open(CreateClientRecordEditor("KHStop", nullptr), "KH_SQLStop", 1);
    // Tried with no reason first: this is turned down by the input check, before the statements
    // that the loop below counts.
    QTest::mouseClick(w->suibtSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("终止原因不能为空"));
    auto* reasons = qobject_cast<QPlainTextEdit*>(w->Control("Reasons"));
    reasons->setFocus();
    TypeText(reasons, "不再合作");
    // A failure at each statement of the save in turn (the record, the
    // client's flag): neither is kept, and the editor stays open to try again.
    int failures = 0;
    // The number of statements in a save is not written down here; the loop ends by itself at the
    // first save that succeeds. The limit of 50 only keeps it from running on if none ever does.
    for (int k = 1; k < 50; ++k) {
        SCOPED_TRACE(k);
        // Remembered so that this round's messages can be counted: a failed save must add exactly
        // one. A successful one may add two, the failed log line and the success, which is why the
        // exact count comes after the break.
        const int before = messages.texts.size();
        FailStatementAt(MainConnection(), k);
        QTest::mouseClick(w->suibtSave, Qt::LeftButton);
        MainConnection().setStatementHook({});
        ASSERT_FALSE(w.isNull());
        ASSERT_GT(messages.texts.size(), before);
        // A failed log line is told, but the record is saved.
        if (messages.texts.last() == QStringLiteral("保存成功！")) break;
        ASSERT_EQ(messages.texts.size(), before + 1);
        ++failures;
        EXPECT_TRUE(messages.texts.last().startsWith(QStringLiteral("保存失败！\n")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM KHStop"), 0);
        // The set-up gives the client no StopFlag, so a NULL has to count as 0, which means not
        // stopped.
        EXPECT_EQ(count("SELECT COALESCE(StopFlag, 0) FROM JBClient WHERE ClientNo='A'"), 0);
    }
    // At least three different places must have failed. If the first save had succeeded at once,
    // the loop would have ended without checking a single rollback.
    EXPECT_GE(failures, 3);
    QPointer<TfrmClientRecordEdit> v = w;
    EXPECT_EQ(messages.texts.last(), QStringLiteral("保存成功！"));
    ASSERT_FALSE(v.isNull());
    EXPECT_TRUE(v->isVisible()); // the editor stays open
    // One row after all the attempts: the failed ones left nothing, and the repeated clicks did
    // not store the record twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHStop WHERE ClientNo='A'"), 1);
    EXPECT_EQ(count("SELECT COALESCE(StopFlag, 0) FROM JBClient WHERE ClientNo='A'"), 1);
}
