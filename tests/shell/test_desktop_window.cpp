// The desktops driven offscreen on both engines: what they show at opening
// (memos of their owner, notices, birthdays, unapproved documents, the
// curve), the rights that hide the curve and the summary, the retail menu
// that decides the summary's length, the date check of both buttons, and
// where each row leads: a notice or a memo to its list filtered to it, a
// birthday to the card list on that card (or a clear message while there is
// none), a pending row to one document report on its kind and "未审核". The
// English desktop keeps no Chinese in its captions.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/uAfficheInfo.h"
#include "backoffice/shell/uFZMemory.h"
#include "backoffice/shell/uMainDock.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/ui/DataGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

QStringList column(QTreeWidget* list, int col) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(col);
    return out;
}

QTreeWidgetItem* rowWithKey(QTreeWidget* list, const QString& key) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (TfrmMainDockBase::RowKey(list->topLevelItem(i)) == key) return list->topLevelItem(i);
    return nullptr;
}

void clickRow(QTreeWidget* list, QTreeWidgetItem* row) {
    ASSERT_TRUE(row);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

class DesktopWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        SetFormFactory([](const QString& name, QWidget* owner) -> QWidget* {
            const WindowFactory f = WindowFactoryFor(name);
            return f ? f(owner) : nullptr;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "O'Neil";
        strOrgDptNo = "1111";
        intAlarmBeforeDay = 7;
        today = GetServerTime(conn()).date();
        conn().exec("UPDATE JBUser SET UserName=? WHERE UserNo='001'", {strCurUserName});
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) VALUES "
                    "('002','zs',?,0,0)",
                    {QStringLiteral("张三")});
        const QString now = today.toString("yyyy-MM-dd") + " 09:00:00";
        const QString old = today.addDays(-9).toString("yyyy-MM-dd") + " 09:00:00";
        conn().exec("INSERT INTO FZMemory(FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
                    "VALUES('000001',?,?,'mine open',0,?),('000002',?,?,'mine done',1,?),"
                    "('000003',?,?,'other open',0,?),('000004',?,?,'mine old',0,?)",
                    {now, now, strCurUserName, now, now, strCurUserName, now, now, QStringLiteral("张三"), old,
                     old, strCurUserName});
        conn().exec("INSERT INTO FZAffiche(AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) "
                    "VALUES('000001',?,'张三','Stocktaking Friday','all'),('000002',?,'张三','old news','x')",
                    {now, old});
        conn().exec("INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, BirhtDate) VALUES "
                    "('1', ?, ' Mary ', ?),('2','C2','Past',?)",
                    {QStringLiteral("O'C1"), QDate(1990, today.addDays(3).month(), today.addDays(3).day()),
                     QDate(1990, today.addDays(-3).month(), today.addDays(-3).day())});
        conn().exec("INSERT INTO JHOrder(OrderNo, OrderDate, CheckFlag) VALUES('P1',?,0),('P2',?,0),('P3',?,1)",
                    {now, now, now});
        conn().exec("INSERT INTO XSOrder(OrderNo, OrderDate, CheckFlag) VALUES('S1',?,0)", {now});
        conn().exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, Amount, CheckFlag) VALUES('D1',?,100,1),"
                    "('D2',?,50,1)",
                    {now, today.addDays(-1).toString("yyyy-MM-dd") + " 10:00:00"});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmRoot*>(w)) delete w;
        RegisterWindow(QStringLiteral("frmCardsInfo"), {});
        SetFormFactory({});
        SetMessageHandler(nullptr);
        strPresetWhere = Condition();
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    template <class T> std::unique_ptr<T> open() {
        auto w = std::make_unique<T>();
        w->resize(1000, 680);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    QDate today;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(DesktopWindowTest);

TEST_P(DesktopWindowTest, ShowsTheMessagesOfTheLastSevenDaysAndTheCurve) {
    auto dock = open<TfrmMainDock>();
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("简易桌面"));
    EXPECT_EQ(dock->dtBeginDate->date(), today.addDays(-6));
    EXPECT_EQ(dock->dtEndDate->date(), today);
    EXPECT_EQ(dock->dtSBeginDate->date(), today.addDays(-6));
    // Memos: the owner's open one of the period only (the name has a quote).
    EXPECT_EQ(column(dock->cxListView3, 1), QStringList({"mine open"}));
    EXPECT_EQ(column(dock->cxListView3, 0), QStringList({today.toString("yyyy-MM-dd")}));
    // Notices, then the birthday three days ahead; the one past is not listed.
    EXPECT_EQ(column(dock->cxListView2, 1),
              QStringList({"Stocktaking Friday", today.addDays(3).toString(QStringLiteral("90年MM月dd日"))}));
    EXPECT_EQ(column(dock->cxListView2, 0), QStringList({QStringLiteral("张三"), QStringLiteral("生日:Mary")}));
    EXPECT_EQ(column(dock->cxListView2, 2), QStringList({"000001", QStringLiteral("BH:O'C1")}));
    EXPECT_EQ(column(dock->cxListView9, 0), QStringList({QStringLiteral("采购订单"), QStringLiteral("销售订单")}));
    EXPECT_EQ(column(dock->cxListView9, 1), QStringList({"(2)", "(1)"}));
    // The administrator sees the curve and the summary (no main window: no retail menu).
    EXPECT_TRUE(dock->dxLayoutGroup2->isVisible());
    EXPECT_EQ(dock->LineSeries1->count(), 2);
    EXPECT_EQ(dock->LineSeries1->at(1).y(), 100);
    EXPECT_EQ(dock->cxListView5->topLevelItemCount(), 5);
    EXPECT_EQ(dock->cxListView5->topLevelItem(2)->text(0), QStringLiteral("销售总金额:"));
    EXPECT_TRUE(dock->dxLayoutGroup11 && dock->dxLayoutGroup11->isVisible());
    SaveShot(dock.get(), QStringLiteral("desktop_zh"));

    // A block's close button removes it.
    QTest::mouseClick(dock->findChild<QAbstractButton*>("dxLayoutGroup11Close"), Qt::LeftButton);
    EXPECT_FALSE(dock->dxLayoutGroup11->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(DesktopWindowTest, TheEnglishDesktopSpeaksEnglish) {
    intLanguage = 1;
    auto dock = open<TfrmMainDockC>();
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Easy Desktop"));
    EXPECT_FALSE(dock->dxLayoutGroup11);
    for (QLabel* l : dock->findChildren<QLabel*>())
        EXPECT_FALSE(hasChinese(l->text())) << l->objectName().toStdString();
    for (QAbstractButton* b : dock->findChildren<QAbstractButton*>())
        EXPECT_FALSE(hasChinese(b->text())) << b->objectName().toStdString();
    EXPECT_EQ(column(dock->cxListView9, 0), QStringList({"Purchase Order", "Sales Order"}))
        << column(dock->cxListView9, 0).join('|').toStdString();
    EXPECT_EQ(dock->cxListView2->topLevelItem(1)->text(0), QStringLiteral("Birthday:Mary"));
    EXPECT_EQ(dock->cxListView2->topLevelItem(1)->text(1), today.addDays(3).toString(QStringLiteral("90-MM-dd")));
    EXPECT_EQ(dock->cxListView5->topLevelItem(2)->text(0), QStringLiteral("Sales background Total Amount"));
    SaveShot(dock.get(), QStringLiteral("desktop_en"));
    // The Chinese desktop in English mode is translated too.
    auto zh = open<TfrmMainDock>();
    for (QLabel* l : zh->findChildren<QLabel*>())
        EXPECT_FALSE(hasChinese(l->text())) << l->objectName().toStdString() << " " << l->text().toStdString();
    for (QAbstractButton* b : zh->findChildren<QAbstractButton*>())
        EXPECT_FALSE(hasChinese(b->text())) << b->objectName().toStdString();
    EXPECT_FALSE(hasChinese(zh->windowTitle()));
    SaveShot(zh.get(), QStringLiteral("desktop_zh_in_english"));
}

TEST_P(DesktopWindowTest, RightsHideTheCurveAndTheSummary) {
    strCurUserNo = "002";
    strCurUserCode = "zs";
    {
        auto dock = open<TfrmMainDock>();
        EXPECT_FALSE(dock->dxLayoutGroup2->isVisible());
        EXPECT_EQ(dock->cxListView5->topLevelItemCount(), 0);
        EXPECT_EQ(dock->cxListView9->topLevelItemCount(), 2);
    }
    // SeeShopMoney (1003) granted; with the retail menu shown the summary has its 13 rows.
    conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002',1003,1)");
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto* nqt = new QAction(&main);
    nqt->setObjectName(QStringLiteral("NQT"));
    {
        auto dock = open<TfrmMainDock>();
        EXPECT_FALSE(dock->dxLayoutGroup2->isVisible());
        EXPECT_EQ(dock->cxListView5->topLevelItemCount(), 13);
        EXPECT_EQ(dock->cxListView5->topLevelItem(0)->text(0), QStringLiteral("一共有零售店:"));
    }
    nqt->setVisible(false);
    auto dock = open<TfrmMainDock>();
    EXPECT_EQ(dock->cxListView5->topLevelItemCount(), 5);
}

TEST_P(DesktopWindowTest, InvalidDatesAreRefusedByBothButtons) {
    auto dock = open<TfrmMainDock>();
    dock->dtBeginDate->setDate(QDate(1900, 1, 1)); // shown empty
    dock->cxListView3->clear();
    QTest::mouseClick(dock->cxButton5, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择开始日期和结束日期！")}));
    EXPECT_EQ(dock->cxListView3->topLevelItemCount(), 0);
    dock->dtSBeginDate->setDate(today.addDays(1)); // after the end
    QTest::mouseClick(dock->cxButton4, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 2);
    // Valid dates query again: a wider curve.
    messages.clear();
    dock->dtSBeginDate->setDate(today.addDays(-1));
    dock->dtSEndDate->setDate(today.addDays(-1));
    QTest::mouseClick(dock->cxButton4, Qt::LeftButton);
    EXPECT_EQ(dock->LineSeries1->count(), 1);
    dock->dtBeginDate->setDate(today.addDays(-9));
    QTest::mouseClick(dock->cxButton5, Qt::LeftButton);
    EXPECT_EQ(column(dock->cxListView3, 1), QStringList({"mine old", "mine open"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(DesktopWindowTest, EachRowOpensItsWindowFilteredToIt) {
    auto dock = open<TfrmMainDock>();
    // A notice row: the notice list on that notice.
    clickRow(dock->cxListView2, rowWithKey(dock->cxListView2, "000001"));
    QCoreApplication::processEvents();
    auto* notices = qobject_cast<TfrmAfficheInfo*>(FindOpenWindow("frmAfficheInfo"));
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->dbgBaseInfo->dataSet()->rowCount(), 1);
    EXPECT_TRUE(strPresetWhere.isEmpty());
    // A memo row: the memo list on that memo.
    clickRow(dock->cxListView3, dock->cxListView3->topLevelItem(0));
    QCoreApplication::processEvents();
    auto* memos = qobject_cast<TfrmFZMemory*>(FindOpenWindow("frmFZMemory"));
    ASSERT_TRUE(memos);
    EXPECT_EQ(memos->dbgBaseInfo->dataSet()->rowCount(), 1);
    // A birthday row while there is no card list: a clear message, nothing handed over.
    const bool cardList = IsWindowRegistered(QStringLiteral("frmCardsInfo"));
    if (!cardList) {
        clickRow(dock->cxListView2, rowWithKey(dock->cxListView2, QStringLiteral("BH:O'C1")));
        EXPECT_EQ(messages, QStringList({CardListMissingMessage()}));
        EXPECT_TRUE(strPresetWhere.isEmpty());
    }
    // With a card list registered, it opens on that card, the quote kept as a value.
    Condition handed;
    RegisterWindow(QStringLiteral("frmCardsInfo"), [&handed](QWidget* owner) -> QWidget* {
        handed = strPresetWhere;
        auto* w = new QWidget(owner, Qt::Window);
        w->setObjectName(QStringLiteral("frmCardsInfo"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    clickRow(dock->cxListView2, rowWithKey(dock->cxListView2, QStringLiteral("BH:O'C1")));
    EXPECT_EQ(handed.text(), QStringLiteral("CardsCode=?"));
    EXPECT_EQ(handed.values(), QVariantList({QStringLiteral("O'C1")}));
    EXPECT_TRUE(strPresetWhere.isEmpty());

    // A pending row, clicked twice: one report, on its kind and "未审核", listing the row's documents.
    for (int i = 0; i < 2; ++i) {
        clickRow(dock->cxListView9, dock->cxListView9->topLevelItem(0));
        QCoreApplication::processEvents();
    }
    int reports = 0;
    QWidget* report = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("frmQryAllOrderMsg") && IsOpenWindow(w)) ++reports, report = w;
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(report->findChild<QComboBox*>("cmbOrderType")->currentData().toString(), QStringLiteral("采购订单"));
    EXPECT_EQ(report->findChild<QComboBox*>("cmbCheckStatus")->currentText(), QStringLiteral("未审核"));
    auto* grid = report->findChild<DataGrid*>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->dataSet()->rowCount(), 2);
    EXPECT_EQ(messages.size(), cardList ? 0 : 1) << messages.join('|').toStdString();
}

} // namespace

// Both "查询" buttons ask for the right each time: a desktop opened by one
// who may see the money shows none of it to one who may not.
TEST_P(DesktopWindowTest, BothSearchButtonsAskForTheMoneyRights) {
    auto dock = open<TfrmMainDock>();
    ASSERT_TRUE(dock->dxLayoutGroup2->isVisible());
    ASSERT_GT(dock->LineSeries1->count(), 0);
    ASSERT_GT(dock->cxListView5->topLevelItemCount(), 0);
    strCurUserNo = "002";
    strCurUserCode = "zs";
    strCurUserName = QStringLiteral("张三");
    QTest::mouseClick(dock->cxButton5, Qt::LeftButton);
    EXPECT_EQ(dock->cxListView5->topLevelItemCount(), 0);
    EXPECT_EQ(column(dock->cxListView3, 1), QStringList({"other open"}));
    QTest::mouseClick(dock->cxButton4, Qt::LeftButton);
    EXPECT_EQ(dock->LineSeries1->count(), 0);
    EXPECT_FALSE(dock->dxLayoutGroup2->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}
