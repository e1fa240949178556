// The money documents' windows driven offscreen on both engines: every
// window's header in both languages; a supplier payment entered as a user
// does (the supplier typed, "选 单" choosing two receipts in the real
// settlement dialog, "自动付款", saved and approved through the toolbar); the
// pay-type changes and "选单"'s messages; an expense entered in English mode
// posts; a bank transfer with its two account lookups.

#include "tests/support/Screenshot.h"
#include "tests/trade/test_money_fixture.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/SettlementDialog.h"
#include "db/PostingPayBill.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

class MoneyWindowTest : public MoneyTest {
  protected:
    void SetUp() override {
        MoneyTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        // Every date of the fixture within the dialog's days.
        conn().exec("UPDATE CKJHCheck SET OrderDate=?",
                    {QDateTime(QDate::currentDate().addDays(-2), QTime())});
        conn().exec("UPDATE JHExpense SET OrderDate=?",
                    {QDateTime(QDate::currentDate().addDays(-2), QTime())});
        conn().exec("UPDATE CKXSCheck SET OrderDate=?",
                    {QDateTime(QDate::currentDate().addDays(-2), QTime())});
        SetLookupSelectorRunner([this](LookupKind kind, const QString&, const Condition&) {
            if (kind == LookupKind::RePay && !accounts.isEmpty())
                return LookupChoice{true, accounts.takeFirst()};
            return LookupChoice{kind == LookupKind::RePay, QStringLiteral("X")};
        });
    }
    void TearDown() override {
        SetLookupSelectorRunner({});
        TDMFM::instance().closeAll();
        MoneyTest::TearDown();
    }
    template <class W> std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Chooses the combo's item as the operator does.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QStringList accounts; // what the account selector chooses next
};
TESSALY_BOTH_ENGINES(MoneyWindowTest);

QStringList hanLeft(QWidget* w) {
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList left;
    if (w->windowTitle().contains(han)) left << w->windowTitle();
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->text().contains(han) && !l->property("tessNoTranslate").toBool())
            left << l->objectName() + "=" + l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->text().contains(han)) left << b->objectName() + "=" + b->text();
    for (QComboBox* c : w->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).contains(han)) left << c->objectName() + "=" + c->itemText(i);
    return left;
}

} // namespace

TEST_P(MoneyWindowTest, EveryWindowShowsItsHeaderInBothLanguages) {
    const std::vector<std::pair<QString, std::function<QWidget*()>>> windows = {
        {"frmJHPay", [] { return new TfrmJHPay; }},
        {"frmXSPay", [] { return new TfrmXSPay; }},
        {"frmJHExpense", [] { return new TfrmJHExpense; }},
        {"frmXSExpense", [] { return new TfrmXSExpense; }},
        {"frmCWExpense", [] { return new TfrmCWExpense; }},
        {"frmCWIncome", [] { return new TfrmCWIncome; }},
        {"frmCWBank", [] { return new TfrmCWBank; }},
    };
    for (int language : {0, 1})
        for (const auto& [name, make] : windows) {
            SCOPED_TRACE(name.toStdString() + "/" + std::to_string(language));
            intLanguage = language;
            std::unique_ptr<QWidget> w(make());
            w->show();
            QApplication::processEvents();
            auto* bill = qobject_cast<TfrmRootOrder*>(w.get());
            ASSERT_TRUE(bill);
            ASSERT_TRUE(bill->isOpened()) << messages.join('\n').toStdString();
            EXPECT_EQ(w->objectName(), name);
            EXPECT_TRUE(bill->suitbRed->isVisible());
            QTest::mouseClick(bill->suitbAdd, Qt::LeftButton);
            if (language == 1) {
                EXPECT_TRUE(hanLeft(w.get()).isEmpty()) << hanLeft(w.get()).join(", ").toStdString();
            }
            SaveShot(w.get(), QStringLiteral("money_%1_%2").arg(name).arg(language));
            bill->bCancelExecute();
        }
    intLanguage = 0;
}

// The user's payment: the supplier typed, "选 单" choosing two receipts in
// the dialog (which lists only the supplier's open documents), "自动付款",
// saved and approved through the toolbar.
TEST_P(MoneyWindowTest, APaymentSettlesTwoReceiptsChosenInTheDialog) {
    auto w = open<TfrmJHPay>();
    ASSERT_TRUE(w->isOpened());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(w->suicmbPayType->currentIndex(), 0);
    EXPECT_EQ(w->btBB->text(), QStringLiteral("选 单"));
    typeAndEnter(w->suidbPartner, "S1");
    EXPECT_EQ(w->dtsMain->text("SupplierNo"), "S1");
    QTest::mouseClick(w->btSelectRePay, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->text("RePayType"), "X");
    // With no row selected the dialog returns nothing.
    w->runSettlement = [&](TfrmSelectPayDetail& d) {
        d.show();
        QApplication::processEvents();
        d.dbgMain->view()->selectionModel()->clearSelection();
        QTest::mouseClick(d.btSelect, Qt::LeftButton);
        EXPECT_TRUE(d.chosen.isEmpty());
        return d.chosen;
    };
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
        EXPECT_TRUE(w->dtsDetail->valueAt(r, "PayOrderNo").toString().isEmpty()) << r;
    QStringList listed;
    w->runSettlement = [&](TfrmSelectPayDetail& d) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("付款选择进货单"));
        for (int r = 0; r < d.dtsMain->rowCount(); ++r)
            listed << d.dtsMain->valueAt(r, "PDOrderNo").toString();
        // A NUL in the number is refused naming it, before any statement
        // runs on either engine; the list stays as it was.
        const int shownBefore = int(messages.size());
        d.edtOrderNo->setText(QStringLiteral("PK") + QChar(u'\0'));
        QTest::mouseClick(d.btQuery, Qt::LeftButton);
        EXPECT_EQ(messages.mid(shownBefore),
                  QStringList({QStringLiteral("【单号】含有空字符（NUL），请删除后重试。")}));
        messages = messages.mid(0, shownBefore);
        EXPECT_EQ(d.dtsMain->rowCount(), int(listed.size()));
        d.edtOrderNo->clear();
        // PK1 and PK2 chosen together.
        QItemSelectionModel* sel = d.dbgMain->view()->selectionModel();
        sel->clearSelection(); // the first row comes selected
        for (int r = 0; r < d.dtsMain->rowCount(); ++r) {
            const QString no = d.dtsMain->valueAt(r, "PDOrderNo").toString();
            if (no == "PK1" || no == "PK2")
                sel->select(d.dbgMain->view()->model()->index(r, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        SaveShot(&d, "money_settlement_dialog");
        QTest::mouseClick(d.btSelect, Qt::LeftButton);
        return d.chosen;
    };
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    EXPECT_EQ(listed, QStringList({"CY1", "CY2", "PK1", "PK2", "PK3"}));
    QStringList lines;
    for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
        if (!w->dtsDetail->valueAt(r, "PayOrderNo").toString().isEmpty())
            lines << w->dtsDetail->valueAt(r, "PayOrderNo").toString();
    EXPECT_EQ(lines, QStringList({"PK1", "PK2"}));
    typeAndEnter(w->suidbPayAmount, "250");
    QTest::mouseClick(w->spbtAutoPay, Qt::LeftButton);
    w->dtsDetail->first();
    EXPECT_EQ(w->dtsDetail->asDecimal("NowCollated"), Decimal(100));
    w->dtsDetail->next();
    EXPECT_EQ(w->dtsDetail->asDecimal("NowCollated"), Decimal(150));
    // The same receipt again: named, the rest added.
    messages.clear();
    w->runSettlement = [](TfrmSelectPayDetail&) {
        return QList<QVariantMap>{{{"PDOrderNo", "PK1"}, {"NeedPayAmount", 100}},
                                  {{"PDOrderNo", "CY1"}, {"NeedPayAmount", 60}, {"TableType", 2}}};
    };
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("单据编号《PK1》已存在。")});
    // CY1 not wanted after all.
    ASSERT_TRUE(w->dtsDetail->locate("PayOrderNo", "CY1"));
    w->dtsDetail->setValue("PayOrderNo", QVariant());
    w->dtsDetail->post();
    // 120 typed for PK1, which has 100 open: refused at save, naming it.
    const auto settlePK1 = [&](int amount, const char* total) {
        ASSERT_TRUE(w->dtsDetail->locate("PayOrderNo", "PK1"));
        w->dtsDetail->setValue("NowCollated", amount);
        w->dtsDetail->post();
        typeAndEnter(w->suidbPayAmount, total);
    };
    settlePK1(120, "270");
    messages.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(w->bSave->isEnabled());
    EXPECT_EQ(messages, QStringList{OverSettlementText("PK1", Decimal(100))});
    settlePK1(100, "250");
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    const QString no = w->dtsMain->text("OrderNo");
    EXPECT_TRUE(no.startsWith("CF")) << no.toStdString();
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(value("SELECT PayAmount FROM CKJHCheck WHERE OrderNo='PK2'"), "150");
    EXPECT_EQ(partner(false, "NeedPay"), "250");
    EXPECT_EQ(account("X"), "750");
    // Outside editing "选 单" refuses.
    messages.clear();
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("单据不在编辑状态。")});
}

// Pay types 3 and 4 clear the account and bank number, 2, 4 and 5 the lines;
// the receipt's 3 takes the client's advance, or asks for the client; a
// stored receipt shown changes nothing; "选  单" refuses 4 and 5, automatic
// receipt refuses a zero amount.
TEST_P(MoneyWindowTest, PayTypeChangesAndTheirRefusals) {
    auto w = open<TfrmXSPay>();
    ASSERT_TRUE(w->isOpened());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    messages.clear();
    choose(w->suicmbPayType, 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择【客户】")});
    typeAndEnter(w->suidbPartner, "C1");
    QTest::mouseClick(w->btSelectRePay, Qt::LeftButton);
    w->dtsMain->setValue("BankNo", "6222");
    w->dtsMain->post();
    choose(w->suicmbPayType, 0);
    w->runSettlement = [](TfrmSelectPayDetail&) {
        return QList<QVariantMap>{{{"PDOrderNo", "XJ1"}, {"NeedPayAmount", 100}, {"TableType", 1}}};
    };
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    ASSERT_TRUE(w->dtsDetail->locate("PayOrderNo", "XJ1"));
    messages.clear();
    QTest::mouseClick(w->spbtAutoPay, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("请输入【收款金额】")});
    choose(w->suicmbPayType, 2); // 预收冲应收: the advance, no account
    EXPECT_EQ(w->dtsMain->asDecimal("Amount"), Decimal(200));
    EXPECT_TRUE(w->dtsMain->isNull("RePayType"));
    EXPECT_TRUE(w->dtsMain->isNull("BankNo"));
    EXPECT_FALSE(w->suidbRePayType->isEnabled());
    EXPECT_TRUE(w->dtsDetail->locate("PayOrderNo", "XJ1")); // 3 keeps its lines
    choose(w->suicmbPayType, 3);
    EXPECT_FALSE(w->dtsDetail->locate("PayOrderNo", "XJ1"));
    messages.clear();
    QTest::mouseClick(w->btBB, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("非应收款不能选单。")});
    choose(w->suicmbPayType, 1);
    EXPECT_TRUE(w->suidbRePayType->isEnabled());
    messages.clear();
    QTest::mouseClick(w->btBB, Qt::LeftButton); // 预收款: nothing
    EXPECT_TRUE(messages.isEmpty());
    QTest::mouseClick(w->btSelectRePay, Qt::LeftButton);
    typeAndEnter(w->suidbPayAmount, "40");
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    const QString no = w->dtsMain->text("OrderNo");
    // A stored pay-type-3 receipt of 40 shown again: the advance (200) is not put in.
    conn().exec("UPDATE XSReceive SET PayType=3, RePayType=NULL WHERE OrderNo=?", {no});
    w->strMTableIDValue = no;
    w->ReopenBill();
    EXPECT_EQ(w->dtsMain->asDecimal("Amount"), Decimal(40));
    EXPECT_EQ(w->suicmbPayType->currentIndex(), 2);
    EXPECT_FALSE(w->suicmbPayType->isEnabled());
}

// A new expense starts as "对方垫付"; in English mode the shown type is
// English, the stored one Chinese, and the approval posts.
TEST_P(MoneyWindowTest, AnExpenseEnteredInEnglishPosts) {
    intLanguage = 1;
    auto w = open<TfrmJHExpense>();
    ASSERT_TRUE(w->isOpened());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->text("ExpenseType"), QStringLiteral("对方垫付"));
    EXPECT_FALSE(w->suidbExpenseType->currentText().contains(QRegularExpression("\\p{Han}")));
    choose(w->suidbExpenseType, 1);
    EXPECT_EQ(w->dtsMain->text("ExpenseType"), QStringLiteral("我方垫付"));
    typeAndEnter(w->suidbPartner, "S1");
    w->dtsDetail->first();
    w->dtsDetail->setValue("ExpenseNo", "E1");
    w->dtsDetail->setValue("ExpenseCode", "E1");
    w->dtsDetail->setValue("Amount", 40);
    w->dtsDetail->post();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(partner(false, "NeedPay"), "460");
    intLanguage = 0;
}

// A bank transfer X -> Y through the line's account lookups; the same
// account on both sides is refused.
TEST_P(MoneyWindowTest, ABankTransferWithItsAccountLookups) {
    auto w = open<TfrmCWBank>();
    ASSERT_TRUE(w->isOpened());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    w->dtsDetail->first();
    accounts = {"X", "X", "Y"};
    w->dtsDetail->setValue("OutRePayName", "X");
    messages.clear();
    w->dtsDetail->setValue("InRePayName", "X");
    EXPECT_EQ(messages, QStringList{QStringLiteral("转出帐户与转入帐户不能相同！")});
    w->dtsDetail->setValue("InRePayName", "Y");
    w->dtsDetail->setValue("Amount", 100);
    w->dtsDetail->post();
    EXPECT_EQ(w->dtsDetail->text("OutRePayType"), "X");
    EXPECT_EQ(w->dtsDetail->text("InRePayType"), "Y");
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(w->bSave->isEnabled()) << messages.join('\n').toStdString();
    EXPECT_EQ(w->suiDbAmount->text().toDouble(), 100);
    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
    EXPECT_EQ(account("X"), "900");
    EXPECT_EQ(account("Y"), "600");
    // Un-approved meanwhile at another workstation: the window's un-approval
    // is refused in an error box, and the accounts move back once.
    {
        std::unique_ptr<Connection> other = openAccount();
        DocumentEngine b(*other, BankTransferKind());
        b.openBill(w->dtsMain->text("OrderNo"));
        ASSERT_EQ(b.unApprove(), QString());
    }
    messages.clear();
    types.clear();
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("该单未审核，不能反审核。")});
    EXPECT_EQ(types, QList<int>{mdtError});
    EXPECT_EQ(w->dtsMain->asInt("CheckFlag"), 0);
    EXPECT_EQ(account("X"), "1000");
    EXPECT_EQ(account("Y"), "500");
}
