// The money the back office moves on the tills' cards: stored-value top-ups
// booked, changed, moved to another card and deleted, refused where a card
// would go below 0, and every one failed at each statement; deleting till
// sales, open and closed, with a stored-value payment given back.

#include "backoffice/retail/CardTopUps.h"
#include "backoffice/retail/closing/DaySaleClosing.h"
#include "backoffice/retail/RetailTillLists.h"
#include "backoffice/retail/TillSaleDelete.h"
#include "backoffice/retail/uQTSaleOrder.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "tests/support/Screenshot.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/SaveSaleOrder.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <atomic>
#include <thread>

namespace {

// What an operator types over whatever the edit showed.
void RetypeTopUp(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    TypeText(e, text);
    emit e->editingFinished(); // the operator moves on: the edit hands its text over
}

// Every box shown, with its detail under the message; questions answered Yes.
struct MoneyMessages {
    QStringList texts;
    MoneyMessages() {
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString& detail) {
            texts << (detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
            return 6;
        });
    }
    ~MoneyMessages() { SetMessageHandler(nullptr); }
};

class TillMoneyTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The till's figures as a till starts with them: an earlier test's
        // points parameters never reach this one's sales.
        pos::ResetPosGlobals();
        Connection& c = MainConnection();
        addCard("C1", QStringLiteral("储值卡"), "50", 7);
        addCard("C2", QStringLiteral("储值卡"), "0", 3);
        addCard("M1", QStringLiteral("普通会员卡"), "0", 1);
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('HS1', 'HS1', '门店')");
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1', 'S01', '一店', 'HS1')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice) VALUES('G1', 'A001', '衬衫', 10)");
    }
    void TearDown() override {
        SetLookupSelectorRunner({});
        CrmWindowTest::TearDown();
    }
    void addCard(const char* code, const QString& type, const char* amount, int downLogNo) {
        MainConnection().exec(
            "INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount, DownLogNo, StopFlag) VALUES(?, ?, ?, ?, ?, 0)",
            {QStringLiteral("N") + code, code, type, amount, downLogNo});
    }
    Decimal balance(const char* code) {
        return Decimal::fromVariant(
            MainConnection().scalar("SELECT Amount FROM QTCards WHERE CardsCode=?", {QString::fromLatin1(code)}));
    }
    qint64 changeNo(const char* code) {
        return MainConnection()
            .scalar("SELECT DownLogNo FROM QTCards WHERE CardsCode=?", {QString::fromLatin1(code)})
            .toLongLong();
    }
    qint64 highestOtherChangeNo(const char* code) {
        return MainConnection()
            .scalar("SELECT MAX(DownLogNo) FROM QTCards WHERE CardsCode<>?", {QString::fromLatin1(code)})
            .toLongLong();
    }
    // The top-up editor as the list opens it, in a mode on a key.
    std::unique_ptr<TfrmAddCardAmountEdit> editor(int mode, const QString& key = QString()) {
        auto e = std::make_unique<TfrmAddCardAmountEdit>();
        e->strTableName = QStringLiteral("QTADDCardAmount");
        e->strTableKey = QStringLiteral("AddCardNo");
        e->strBaseSQL = OpenModuleSQL(MainConnection(), QStringLiteral("SQLQTAddCardAmount"));
        e->strKeyValue = key;
        e->intEdit = mode;
        e->IniForm();
        return e;
    }
    // Types the card and the amount; the card is found among the stored-value cards.
    static void fill(TfrmAddCardAmountEdit& e, const QString& card, const QString& amount) {
        RetypeTopUp(e.suidbCardNo, card);
        e.suidbAddAmount->setFocus();
        RetypeTopUp(e.suidbAddAmount, amount);
    }
    QString onlyTopUp() { return MainConnection().scalar("SELECT MAX(AddCardNo) FROM QTADDCardAmount").toString(); }
    // A till sale saved as a till saves it online, on the account's server.
    void tillSale(const QString& orderNo, const QString& card, const char* cardAmount) {
        Connection& c = MainConnection();
        DataSet header, lines;
        header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        lines.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        lines.append();
        lines.setValue("OrderNo", orderNo);
        lines.setValue("SerialNo", 1);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("ColorNo", "001");
        lines.setValue("SizeNo", "001");
        lines.setValue("Quantity", 3);
        lines.setValue("Price", 10);
        lines.setValue("Discount", 100);
        lines.setValue("Amount", 30);
        lines.post();
        header.append();
        header.setValue("OrderNo", orderNo);
        header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        header.setValue("StoreNo", "HS1");
        header.setValue("ShopNo", "SH1");
        header.setValue("Amount", 30);
        header.setValue("RealAmount", 30);
        header.setValue("CardCode", card);
        header.setValue("CardAmount", QString::fromLatin1(cardAmount));
        header.setValue("CashAmount", 30 - QString::fromLatin1(cardAmount).toInt());
        header.setValue("TotalFlag", 0);
        header.post();
        pos::blnPosMinusStorage = true;
        pos::SaleSaveSteps steps;
        steps.uploading = true; // the card's kind comes from its stored row
        const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, header, lines, false, steps);
        pos::blnPosMinusStorage = false;
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // One line as the till rings it; a return line names the sold line.
    struct Ring {
        const char* goods;
        int quantity;
        double price;
        int priceFlag = 0;
        QString memo = QString();
        double origPrice = 0;
        QString soldOrder = QString();
        int soldSerial = 0;
    };
    // A sale rung with the lines, saved by the till's own saving online.
    void ringSale(const QString& orderNo, const QString& card, double cardAmount, const QList<Ring>& rings) {
        Connection& c = MainConnection();
        DataSet header, lines;
        header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        lines.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        Decimal total;
        int serial = 0;
        for (const Ring& r : rings) {
            const Decimal amount = Decimal(r.quantity) * Decimal::fromDouble(r.price);
            total += amount;
            lines.append();
            lines.setValue("OrderNo", orderNo);
            lines.setValue("SerialNo", ++serial);
            lines.setValue("GoodsNo", QString::fromLatin1(r.goods));
            lines.setValue("ColorNo", "001");
            lines.setValue("SizeNo", "001");
            lines.setValue("Quantity", r.quantity);
            lines.setValue("Price", QVariant::fromValue(Decimal::fromDouble(r.price)));
            lines.setValue("OrigPrice",
                           QVariant::fromValue(Decimal::fromDouble(r.origPrice ? r.origPrice : r.price)));
            lines.setValue("Discount", 100);
            lines.setValue("Amount", QVariant::fromValue(amount));
            lines.setValue("PriceFlag", r.priceFlag);
            if (!r.memo.isEmpty()) lines.setValue("Memo", r.memo);
            if (!r.soldOrder.isEmpty()) {
                lines.setValue("ReturnFlag", 1);
                lines.setValue("OriOrderNo", r.soldOrder);
                lines.setValue("OriSerialNo", r.soldSerial);
            }
            lines.post();
        }
        header.append();
        header.setValue("OrderNo", orderNo);
        header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        header.setValue("StoreNo", "HS1");
        header.setValue("ShopNo", "SH1");
        header.setValue("Amount", QVariant::fromValue(total));
        header.setValue("RealAmount", QVariant::fromValue(total));
        if (!card.isEmpty()) header.setValue("CardCode", card);
        header.setValue("CardAmount", QVariant::fromValue(Decimal::fromDouble(cardAmount)));
        header.setValue("CashAmount", QVariant::fromValue(total - Decimal::fromDouble(cardAmount)));
        header.setValue("TotalFlag", 0);
        header.post();
        pos::blnPosMinusStorage = true;
        pos::SaleSaveSteps steps;
        steps.uploading = true; // the card's kind comes from its stored row
        const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, header, lines, false, steps);
        pos::blnPosMinusStorage = false;
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // The sold line's returned quantity and mark.
    QString returned(const char* orderNo, int serial) {
        QSqlQuery q = MainConnection().query(
            "SELECT ReturnQuantity, ReturnFlag FROM QTSaleOrderDetail WHERE OrderNo=? AND SerialNo=?",
            {QString::fromLatin1(orderNo), serial});
        if (!q.next()) return QStringLiteral("gone");
        return Decimal::fromVariant(q.value(0)).toString() + '|' + QString::number(q.value(1).toInt());
    }
    // Deletes the sale in "前台零售单" as the operator does: opened on its
    // number, "删除" pressed, the question answered Yes. The boxes shown.
    QStringList deleteInWindow(const QString& orderNo) {
        MoneyMessages messages;
        strOpenOrderNo = orderNo;
        auto* w = openWindow<TfrmQTSaleOrder>();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), orderNo);
        w->suitbDeleteOrder->click();
        w->close();
        return messages.texts;
    }
};
TESSALY_BOTH_ENGINES(TillMoneyTest);

TEST_P(TillMoneyTest, ATopUpIsAddedChangedMovedAndDeletedOnItsCards) {
    MoneyMessages messages;
    {
        auto e = editor(1);
        fill(*e, "C1", "100");
        e->suibtSaveClick();
        ASSERT_TRUE(messages.texts.contains("保存成功！")) << messages.texts.join('|').toStdString();
    }
    const QString key = onlyTopUp();
    Connection& c = MainConnection();
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT EndAmount FROM QTADDCardAmount WHERE AddCardNo=?", {key})),
              Decimal(50));
    EXPECT_EQ(c.scalar("SELECT Operator FROM QTADDCardAmount WHERE AddCardNo=?", {key}).toString(), "Administrator");
    EXPECT_EQ(balance("C1"), Decimal(150));
    EXPECT_GT(changeNo("C1"), highestOtherChangeNo("C1"));

    // Edited to 120: the card gains the difference.
    {
        auto e = editor(2, key);
        EXPECT_EQ(e->fltOldAmount, Decimal(100));
        e->suidbAddAmount->setFocus();
        RetypeTopUp(e->suidbAddAmount, "120");
        e->suibtSaveClick();
    }
    EXPECT_EQ(balance("C1"), Decimal(170));

    // Moved to another card: the old card gives its 120 back, the new one gets it.
    {
        auto e = editor(2, key);
        RetypeTopUp(e->suidbCardNo, "C2");
        e->suibtSaveClick();
    }
    EXPECT_EQ(balance("C1"), Decimal(50));
    EXPECT_EQ(balance("C2"), Decimal(120));
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT EndAmount FROM QTADDCardAmount WHERE AddCardNo=?", {key})),
              Decimal(0)); // C2's balance before the top-up
    EXPECT_GT(changeNo("C2"), highestOtherChangeNo("C2"));

    // Deleted through the list: the card loses the amount in the same transaction.
    TransactionGuard tx(c);
    DeleteCardTopUp(c, key);
    tx.commit();
    EXPECT_EQ(balance("C2"), Decimal(0));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTADDCardAmount").toInt(), 0);
}

TEST_P(TillMoneyTest, AChangeThatWouldTakeACardBelowNothingIsRefused) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO QTADDCardAmount(AddCardNo, CardsCode, EndAmount, Amount, Operator) VALUES('T1', 'C1', 0, 50, "
           "'x')");
    c.exec("UPDATE QTCards SET Amount=20 WHERE CardsCode='C1'"); // the till spent 30 of it
    const QStringList tables = SnapshotTableNames(c);
    const TableSnapshot before = TakeTableSnapshot(c, tables);
    MoneyMessages messages;
    struct Case {
        const char* name;
        const char* card;
        const char* amount;
    } cases[] = {{"lowered", "C1", "10"}, {"moved", "C2", "50"}};
    for (const Case& k : cases) {
        messages.texts.clear();
        auto e = editor(2, "T1");
        RetypeTopUp(e->suidbCardNo, k.card);
        e->suidbAddAmount->setFocus();
        RetypeTopUp(e->suidbAddAmount, k.amount);
        e->suibtSaveClick();
        EXPECT_TRUE(messages.texts.join('|').contains("卡内余额不够！")) << k.name << messages.texts.join('|').toStdString();
        SnapshotCompare how;
        how.ignoredTables = {"XTUserLog"};
        EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(c, tables), how).isEmpty()) << k.name;
    }
    {
        TransactionGuard tx(c); // the refusal rolls the delete back
        EXPECT_THROW(DeleteCardTopUp(c, "T1"), DbError);
    }
    EXPECT_EQ(balance("C1"), Decimal(20));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTADDCardAmount").toInt(), 1);
}

TEST_P(TillMoneyTest, AnEmptyOrWrongAmountOrCardIsRefusedBeforeAnythingIsWritten) {
    MoneyMessages messages;
    struct Case {
        const char* card;
        const char* amount;
        const char* said;
    } cases[] = {{"", "10", "卡号不能为空"},
                 {"C1", "", "【充值金额】不能为空。"},
                 {"C1", "abc", "【充值金额】不能为空。"}};
    for (const Case& k : cases) {
        messages.texts.clear();
        auto e = editor(1);
        if (*k.card) fill(*e, k.card, k.amount);
        else RetypeTopUp(e->suidbAddAmount, k.amount);
        e->suibtSaveClick();
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(k.said)}) << k.card << "/" << k.amount;
    }
    EXPECT_EQ(MainConnection().scalar("SELECT COUNT(*) FROM QTADDCardAmount").toInt(), 0);
    EXPECT_EQ(balance("C1"), Decimal(50));
}

TEST_P(TillMoneyTest, OnlyStoredValueCardsInUseAreFoundByTheCardEdit) {
    QStringList offered;
    SetLookupSelectorRunner([&](LookupKind, const QString& value, const Condition&) {
        offered << value;
        return LookupChoice{};
    });
    MainConnection().exec("UPDATE QTCards SET StopFlag=1 WHERE CardsCode='C2'");
    for (const char* code : {"M1", "C2"}) {
        auto e = editor(1);
        RetypeTopUp(e->suidbCardNo, code);
        EXPECT_TRUE(e->dtsBaseInfo->isNull("CardsCode")) << code;
    }
    EXPECT_EQ(offered, QStringList({"M1", "C2"}));
}

TEST_P(TillMoneyTest, EveryStatementOfATopUpSaveAndDeleteFailsWhole) {
    Connection& c = MainConnection();
    MoneyMessages messages;
    const QStringList tables = SnapshotTableNames(c);
    std::unique_ptr<TfrmAddCardAmountEdit> e = editor(1);
    fill(*e, "C1", "100");
    int failures = 0;
    QStringList diffs = CheckEveryStatementRollsBack(
        c, "new top-up", tables,
        [&]() -> QString {
            try {
                e->SaveRecord();
                return QString();
            } catch (const std::exception& ex) {
                return ExceptionText(ex);
            }
        },
        &failures);
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join('\n').toStdString();
    EXPECT_GE(failures, 4);
    EXPECT_EQ(balance("C1"), Decimal(150));
    const QString key = onlyTopUp();

    e = editor(2, key);
    RetypeTopUp(e->suidbCardNo, "C2");
    diffs = CheckEveryStatementRollsBack(c, "moved top-up", tables, [&]() -> QString {
        try {
            e->SaveRecord();
            return QString();
        } catch (const std::exception& ex) {
            return ExceptionText(ex);
        }
    });
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join('\n').toStdString();
    EXPECT_EQ(balance("C1"), Decimal(50));
    EXPECT_EQ(balance("C2"), Decimal(100));

    diffs = CheckEveryStatementRollsBack(c, "deleted top-up", tables, [&]() -> QString {
        try {
            TransactionGuard tx(c);
            DeleteCardTopUp(c, key);
            tx.commit();
            return QString();
        } catch (const std::exception& ex) {
            return ExceptionText(ex);
        }
    });
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join('\n').toStdString();
    EXPECT_EQ(balance("C2"), Decimal(0));
}

TEST_P(TillMoneyTest, AnOpenSaleIsDeletedAndItsCardPaymentGoesBack) {
    tillSale("S-OPEN", "C1", "20");
    tillSale("S-CASH", QString(), "0");
    Connection& c = MainConnection();
    ASSERT_EQ(balance("C1"), Decimal(30));
    const qint64 before = changeNo("C1");
    DeleteTillSale(c, "S-OPEN", "前台零售单", "Administrator");
    EXPECT_EQ(balance("C1"), Decimal(50));
    EXPECT_GT(changeNo("C1"), before);
    EXPECT_GT(changeNo("C1"), highestOtherChangeNo("C1"));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo='S-OPEN'").toInt(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo='S-OPEN'").toInt(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE '%(S-OPEN)%'").toInt(), 1);
    DeleteTillSale(c, "S-CASH", "前台零售单", "Administrator");
    EXPECT_EQ(balance("C1"), Decimal(50));
}

TEST_P(TillMoneyTest, AClosedSaleIsNeverDeleted) {
    tillSale("S-DONE", "C1", "20");
    Connection& c = MainConnection();
    c.exec("UPDATE QTSaleOrder SET TotalFlag=1 WHERE OrderNo='S-DONE'");
    const QStringList tables = SnapshotTableNames(c);
    const TableSnapshot before = TakeTableSnapshot(c, tables);
    EXPECT_THROW(DeleteTillSale(c, "S-DONE", "前台零售单", "Administrator"), TillSaleClosedError);
    EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(c, tables)).isEmpty());
}

TEST_P(TillMoneyTest, EveryStatementOfASaleDeleteFailsWhole) {
    tillSale("S-OPEN", "C1", "20");
    Connection& c = MainConnection();
    int failures = 0;
    const QStringList diffs = CheckEveryStatementRollsBack(
        c, "sale delete", SnapshotTableNames(c),
        [&]() -> QString {
            try {
                DeleteTillSale(c, "S-OPEN", "前台零售单", "Administrator");
                return QString();
            } catch (const std::exception& ex) {
                return ExceptionText(ex);
            }
        },
        &failures);
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join('\n').toStdString();
    EXPECT_GE(failures, 5);
    EXPECT_EQ(balance("C1"), Decimal(50));
}

// A real day closing holds the sales it listed while a delete in another
// session waits for one of them: the delete, once it gets the row, finds
// the sale closed and refuses; the closing closes it, the card keeps its
// payment.
TEST_P(TillMoneyTest, ADeleteWaitingBehindAClosingSeesTheSaleClosed) {
    tillSale("S-RACE", "C1", "20");
    tillSale("S-OTHER", QString(), "0");
    std::atomic<bool> started{false};
    QString outcome;
    std::thread deleter;
    DaySaleClosingOptions o;
    o.allowNegative = true;
    o.operatorName = QStringLiteral("Administrator");
    o.afterMark = [&] {
        deleter = std::thread([&] {
            std::unique_ptr<Connection> other = openAccount();
            started = true;
            try {
                DeleteTillSale(*other, "S-RACE", "前台零售单", "Administrator");
                outcome = "deleted";
            } catch (const TillSaleClosedError& e) {
                outcome = e.message();
            } catch (const std::exception& ex) {
                outcome = ExceptionText(ex);
            }
        });
        while (!started)
            std::this_thread::yield();
        // Whether the delete is already waiting or comes after the commit,
        // it must find the sale closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    const DaySaleClosingResult r = DaySaleClosing(MainConnection(), o);
    deleter.join();
    EXPECT_EQ(r.closedSales, 2);
    EXPECT_EQ(outcome, QStringLiteral("该单已日结，不允许删除！"));
    EXPECT_EQ(MainConnection().scalar("SELECT TotalFlag FROM QTSaleOrder WHERE OrderNo='S-RACE'").toInt(), 1);
    EXPECT_EQ(balance("C1"), Decimal(30));
}

// A linked return deleted in "前台零售单" gives its quantity back to the sold
// line, so the real return can be rung against the sale again; the sale
// itself is not deleted while a return names it.
TEST_P(TillMoneyTest, ADeletedReturnGivesTheSaleBackAndASaleWithAReturnStays) {
    Connection& c = MainConnection();
    ringSale("S-SOLD", QString(), 0, {{"G1", 3, 10}});
    ringSale("S-BACK", QString(), 0, {{"G1", -2, 10, 0, QString(), 0, "S-SOLD", 1}});
    EXPECT_EQ(returned("S-SOLD", 1), "2|0");
    // The sale, while its return stands: refused, naming the return, nothing changed.
    const QStringList tables = SnapshotTableNames(c);
    const TableSnapshot before = TakeTableSnapshot(c, tables);
    EXPECT_EQ(deleteInWindow("S-SOLD"),
              QStringList({"删除该单后不能恢复，确认要删除该单吗？",
                           "删除单据失败！，原因：该单的商品已有退货单，不允许删除！\r\n单据编号: S-BACK"}));
    SnapshotCompare failureLogged;
    failureLogged.ignoredTables = {"XTUserLog"};
    EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(c, tables), failureLogged).isEmpty());
    // The mistaken return goes: the sale is whole again.
    EXPECT_EQ(deleteInWindow("S-BACK"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_FALSE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo='S-BACK'"));
    EXPECT_EQ(returned("S-SOLD", 1), "0|0");
    // The real return of all three is rung and booked against the sale.
    ringSale("S-BACK2", QString(), 0, {{"G1", -3, 10, 0, QString(), 0, "S-SOLD", 1}});
    EXPECT_EQ(returned("S-SOLD", 1), "3|1");
    // With the return gone again, the sale can go too.
    EXPECT_EQ(deleteInWindow("S-BACK2"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_EQ(deleteInWindow("S-SOLD"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_FALSE(c.exists("SELECT 1 FROM QTSaleOrderDetail"));
}

// A card sale earned points and the card spent them since (a gift, another
// sale's gift): deleting the earning sale would take the points below 0.
// Refused in the till's words for points it lacks, nothing changed; the
// money beside them is refused the same way.
TEST_P(TillMoneyTest, ADeleteThatWouldTakeTheCardsPointsOrMoneyBelowNothingIsRefused) {
    Connection& c = MainConnection();
    c.exec("DELETE FROM QTSysSet");
    c.exec("INSERT INTO QTSysSet(PerJFAmount, SPNotDiscount, VIPNotDiscount) VALUES(1, 1, 1)");
    pos::fltPosPerJFAmount = 1;
    pos::blnPosSPPoints = pos::blnPosVIPPoints = false;
    // 100 points earned by a sale paid 20 from the card; a refund of 20 onto it.
    ringSale("S-EARN", "C1", 20, {{"G1", 10, 10}});
    ASSERT_EQ(Decimal::fromVariant(c.scalar("SELECT PointTotal FROM QTCards WHERE CardsCode='C1'")), Decimal(100));
    ringSale("S-BACK", "C1", -20, {{"G1", -2, 10}});
    struct Case {
        const char* name;
        const char* sale;
        int points, amount; // what the card holds when the delete comes
        const char* said;
    } cases[] = {
        {"the points earned spent on a gift", "S-EARN", 0, 50, "没有足够的积分。"},
        {"one of them spent", "S-EARN", 99, 50, "没有足够的积分。"},
        {"the refund's money spent", "S-BACK", 100, 19, "卡内余额不够！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.exec("UPDATE QTCards SET PointTotal=?, Amount=? WHERE CardsCode='C1'", {k.points, k.amount});
        const QStringList tables = SnapshotTableNames(c);
        const TableSnapshot before = TakeTableSnapshot(c, tables);
        EXPECT_EQ(deleteInWindow(k.sale),
                  QStringList({"删除该单后不能恢复，确认要删除该单吗？",
                               QStringLiteral("删除单据失败！，原因：") + QString::fromUtf8(k.said)}));
        SnapshotCompare failureLogged;
        failureLogged.ignoredTables = {"XTUserLog"};
        EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(c, tables), failureLogged).isEmpty());
    }
    // With the points and the money there, the deletes take them back.
    c.exec("UPDATE QTCards SET PointTotal=100, Amount=50 WHERE CardsCode='C1'");
    EXPECT_EQ(deleteInWindow("S-EARN"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_EQ(deleteInWindow("S-BACK"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT PointTotal FROM QTCards WHERE CardsCode='C1'")), Decimal(20));
    EXPECT_EQ(balance("C1"), Decimal(50));
}

// A delete the server undid for meeting another workstation's work (a
// deadlock) runs once more and goes through; undone twice, the operator
// reads the program's sentence, never the engine's (which goes to the action
// log), and nothing is changed.
TEST_P(TillMoneyTest, ADeleteUndoneByTheServerRunsOnceMoreThenSaysSoInTheProgramsWords) {
    Connection& c = MainConnection();
    for (const int undone : {1, 2}) {
        SCOPED_TRACE(undone);
        const QString no = QStringLiteral("S-C%1").arg(undone);
        tillSale(no, "C1", "20");
        ASSERT_EQ(balance("C1"), Decimal(30));
        auto left = std::make_shared<int>(undone);
        c.setStatementHook([left](const QString& sql) {
            if (*left == 0 || !sql.contains(QLatin1String("DELETE FROM QTSaleOrderDetail"))) return;
            --*left;
            throw DbError(QStringLiteral("ERROR:  deadlock detected\nDETAIL:  Process 4711 waits for ShareLock"),
                          QStringLiteral("40P01"), DbFailure::Conflict);
        });
        const QStringList shown = deleteInWindow(no);
        c.setStatementHook({});
        if (undone == 1) {
            EXPECT_EQ(shown, QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
            EXPECT_FALSE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {no}));
            EXPECT_EQ(balance("C1"), Decimal(50));
        } else {
            EXPECT_EQ(shown, QStringList({"删除该单后不能恢复，确认要删除该单吗？",
                                          "删除单据失败！，原因：其他工作站正在过帐相同的数据，本次操作没有保存，请重试！"}));
            EXPECT_TRUE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {no}));
            EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {no}).toInt(), 1);
            EXPECT_EQ(balance("C1"), Decimal(30));
            EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE '%deadlock detected%'").toInt(),
                      1);
        }
    }
}

// A card sale deleted in "前台零售单" undoes all the till's saving did: the
// card's payment, its amount, count and points (the gift taken for points
// gives them back) and the promotion's counted quantity.
TEST_P(TillMoneyTest, ADeletedCardSaleLeavesTheCardAndThePromotionAsBefore) {
    Connection& c = MainConnection();
    c.exec("DELETE FROM QTSysSet");
    c.exec("INSERT INTO QTSysSet(PerJFAmount, SPNotDiscount, VIPNotDiscount) VALUES(2, 1, 1)");
    pos::fltPosPerJFAmount = 2;
    pos::blnPosSPPoints = pos::blnPosVIPPoints = false;
    c.exec("UPDATE QTCards SET PointTotal=100, TotalSaleAmount=500, TotalSaleCount=4 WHERE CardsCode='C1'");
    c.exec(
        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, SalesType, SalesQty, FinishSaleQty) "
        "VALUES('G2', 'A002', '长裤', 10, 2, 10, 1)");
    const auto card = [&] {
        QSqlQuery q = c.query("SELECT Amount, PointTotal, TotalSaleAmount, TotalSaleCount FROM QTCards "
                              "WHERE CardsCode='C1'");
        q.next();
        QStringList v;
        for (int i = 0; i < 4; ++i)
            v << Decimal::fromVariant(q.value(i)).toString();
        return v.join('|');
    };
    const auto promoted = [&] {
        return Decimal::fromVariant(c.scalar("SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='G2'"))
            .toString();
    };
    const QString cardBefore = card();
    // 30 at the ordinary price, 16 at the promotion's (no points), and a gift
    // of 5 points: (46 - 16) / 2 - 5 = 10 points.
    ringSale("S-CARD", "C1", 20,
             {{"G1", 3, 10}, {"G2", 2, 8, 1}, {"G1", 1, 0, 11, QStringLiteral("【礼品】"), 5}});
    EXPECT_EQ(card(), "30|110|546|5");
    EXPECT_EQ(promoted(), "3");
    const qint64 changedBefore = changeNo("C1");
    EXPECT_EQ(deleteInWindow("S-CARD"), QStringList({"删除该单后不能恢复，确认要删除该单吗？"}));
    EXPECT_EQ(card(), cardBefore);
    EXPECT_EQ(promoted(), "1");
    EXPECT_GT(changeNo("C1"), changedBefore);
    EXPECT_GT(changeNo("C1"), highestOtherChangeNo("C1"));
}

} // namespace

namespace {

// The lines a document shows, without the blank rows under them.
int GoodsLines(const DataSet& lines) {
    int n = 0;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, lines.fieldIndex("GoodsNo")).isNull()) ++n;
    return n;
}

// The viewer as a report's drill-down opens it: on the number handed over.
TEST_P(TillMoneyTest, TheViewerOpensOnTheHandedNumberAndDeletesOnlyAnOpenSale) {
    tillSale("S-OPEN", "C1", "20");
    tillSale("S-DONE", QString(), "0");
    Connection& c = MainConnection();
    c.exec("UPDATE QTSaleOrder SET TotalFlag=1 WHERE OrderNo='S-DONE'");
    MoneyMessages messages;
    for (int language : {0, 1}) {
        intLanguage = language;
        strOpenOrderNo = QStringLiteral("S-DONE");
        auto* w = openWindow<TfrmQTSaleOrder>();
        EXPECT_EQ(w->dtsMain->text("OrderNo"), "S-DONE");
        EXPECT_EQ(GoodsLines(*w->dtsDetail), 1);
        EXPECT_TRUE(w->suiDBTotalFlag->isChecked());
        EXPECT_FALSE(w->suitbAdd->isVisible());
        EXPECT_FALSE(w->suitbSave->isVisible());
        SaveShot(w, language ? "till_sale_viewer_en" : "till_sale_viewer_zh");
        messages.texts.clear();
        w->suitbDeleteOrder->click();
        EXPECT_EQ(messages.texts, QStringList{language ? TranslateText("该单已日结，不允许删除！")
                                                       : QStringLiteral("该单已日结，不允许删除！")});
        EXPECT_TRUE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo='S-DONE'"));
        w->close();
    }
    intLanguage = 0;
    strOpenOrderNo = QStringLiteral("S-OPEN");
    auto* w = openWindow<TfrmQTSaleOrder>();
    messages.texts.clear();
    w->suitbDeleteOrder->click();
    EXPECT_EQ(messages.texts, QStringList{"删除该单后不能恢复，确认要删除该单吗？"});
    EXPECT_FALSE(c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo='S-OPEN'"));
    EXPECT_EQ(balance("C1"), Decimal(50));
    EXPECT_TRUE(w->dtsMain->isEmpty());
    w->close();
}

} // namespace
