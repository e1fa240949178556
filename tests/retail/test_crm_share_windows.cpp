// The share and move wizards, driven through their widgets.

#include "backoffice/retail/clients/ShareMoveClient.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/support/Screenshot.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "core/ui/TypeBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

namespace {
using Messages = CrmMessages;

// True if at least one character lies between U+4E00 and U+9FFF. Texts without letters, such as an
// empty label or a button with dots, pass.
bool HasChinese(const QString& s) {
    return s.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}
} // namespace

// The three clients differ in OperatorRight, which decides who sees them: A has NULL and is open
// to all, B has "P002P" and belongs to 002, C has "P003P" and belongs to 003. An operator's number
// stands between two P's, and several entries simply follow one another. The tests start as
// operator 002; those that need the administrator log in again.
class ShareWindowsTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        for (const auto& [no, name] : {std::pair{"002", "张三"}, {"003", "李四"}, {"004", "王五"}})
            c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES(?, ?, ?)", {no, no, name});
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight) VALUES('A', 'K001', "
               "'甲', NULL)");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight) VALUES('B', 'K002', "
               "'乙', 'P002P')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight) VALUES('C', 'K003', "
               "'丙', 'P003P')");
        // Operator 002 may open both wizards.
        for (int module : {121, 122})
            c.exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', ?, 1)", {module});
        // Comes after the rights are inserted, so that a login that reads them finds them.
        loginAs("002", "002", "张三");
    }
    // Returns the QVariant and not a string, so that a test can tell NULL, an open client, from an
    // empty text.
    QVariant rightOf(const QString& no) {
        return MainConnection().scalar("SELECT OperatorRight FROM JBClient WHERE ClientNo = ?", {no});
    }
    // Lists the codes in the order of the data set, so the comparisons check the order as well as
    // the rows. It reads by row number, so it does not have to move the current row that buttons
    // and locate() work with.
    static QStringList clientCodes(TfrmShareMoveClient& w) {
        QStringList out;
        for (int i = 0; i < w.dtsClient->rowCount(); ++i)
            out << w.dtsClient->valueAt(i, "ClientCode").toString();
        return out;
    }
};
TESSALY_BOTH_ENGINES(ShareWindowsTest);

// Walks through the wizard with each refusal on the way: Next without a chosen client, then Finish
// without a target operator. A share adds the new operator to those who have the client already,
// and it leaves a line in KHOPChange.
TEST_P(ShareWindowsTest, ShareThroughBothPagesChangesTheChosenClientAndLogsIt) {
    Messages messages;
    QPointer<TfrmShareClient> w = new TfrmShareClient;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The operator sees the open client and his own, not another's.
    EXPECT_EQ(clientCodes(*w), QStringList({"K001", "K002"}));
    SaveShot(w, "share_client_page1_zh");

    TypeText(w->suiEdtClientCode, "K002");
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    EXPECT_EQ(clientCodes(*w), QStringList({"K002"}));
    // The query has narrowed the list to one client but not ticked it; being shown is not being
    // chosen, so the wizard stays on the first page.
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList({"请选择客户"}));
    EXPECT_EQ(w->pages->currentIndex(), 0);

    QTest::mouseClick(w->btnSelectAll, Qt::LeftButton);
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    ASSERT_EQ(w->pages->currentIndex(), 1);
    // Going back and forward again enters the second page twice, and each time a line is added to
    // the reason. That is why the text is expected doubled here and in the stored Reasons below.
    QTest::mouseClick(w->btnPrior, Qt::LeftButton);
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    EXPECT_EQ(w->suiMoveReason->toPlainText(),
              QStringLiteral("操作员：张三  共享客户\n操作员：张三  共享客户"));

    QTest::mouseClick(w->btnFinish, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("请选择需共享的目的操作员"));
    ASSERT_TRUE(w->dtsOperator->locate("UserNo", "003"));
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    EXPECT_EQ(w->dtsSelectOperator->rowCount(), 1);
    // The operator has moved from one list to the other and was not copied, so he cannot be added
    // a second time.
    EXPECT_FALSE(w->dtsOperator->locate("UserNo", "003"));
    SaveShot(w, "share_client_page2_zh");
    QTest::mouseClick(w->btnFinish, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("共享完毕"));
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // 003's entry is put behind the one that was there: "P002P" and "P003P" give "P002PP003P", so
    // 002 keeps the client.
    EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P002PP003P"));
    // Client A was not in the list when all were selected, because the query had left only K002;
    // its right must still be NULL.
    EXPECT_TRUE(rightOf("A").isNull());
    EXPECT_EQ(
        MainConnection()
            .scalar("SELECT COUNT(*) FROM KHOPChange WHERE ClientNo='B' AND OldOpName=? AND NewOpName=? "
                    "AND ChangeType=? AND Reasons=?",
                    {"张三", "李四", "共享", "操作员：张三  共享客户\n操作员：张三  共享客户"})
            .toInt(),
        1);
}

// The administrator sees the clients of all operators and must say on the second page from whom
// they are moved. A move replaces the old operator's entry where a share adds to it.
TEST_P(ShareWindowsTest, TheAdministratorMovesFromTheChosenOperator) {
    loginAs("001", "system", "Administrator");
    Messages messages;
    QPointer<TfrmMoveClient> w = new TfrmMoveClient;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(clientCodes(*w), QStringList({"K001", "K002", "K003"}));
    // Starts from no ticks at all, then sets one through SelectFlag, the field behind the tick, so
    // that B alone is moved.
    QTest::mouseClick(w->btnClearAll, Qt::LeftButton);
    ASSERT_TRUE(w->dtsClient->locate("ClientCode", "K002"));
    w->dtsClient->edit();
    w->dtsClient->setValue("SelectFlag", 1);
    w->dtsClient->post();
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    ASSERT_EQ(w->pages->currentIndex(), 1);
    EXPECT_TRUE(w->grpOperator->isVisible());
    w->dbCmbOperator->setCurrentIndex(w->dbCmbOperator->findData("002"));
    QTest::mouseClick(w->btnAddAll, Qt::LeftButton);
    // The three operators of the set-up. Taking out 002, the source, and 004 leaves 003 as the
    // only target.
    EXPECT_EQ(w->dtsSelectOperator->rowCount(), 3);
    ASSERT_TRUE(w->dtsSelectOperator->locate("UserNo", "002"));
    QTest::mouseClick(w->btnRemove, Qt::LeftButton);
    ASSERT_TRUE(w->dtsSelectOperator->locate("UserNo", "004"));
    QTest::mouseClick(w->btnRemove, Qt::LeftButton);
    SaveShot(w, "move_client_page2_zh");
    // No: nothing happens.
    messages.answerYes = false;
    // The question is asked and answered within this click, so answerYes has to be set before it.
    QTest::mouseClick(w->btnFinish, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("确实要转移客户资料？"));
    EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P002P"));
    messages.answerYes = true;
    // After the No the wizard is still on its page with the choices kept, so the same button is
    // enough to go through with it.
    QTest::mouseClick(w->btnFinish, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("转移资料完毕"));
    // "P002P" has become "P003P": 002 has lost the client, unlike after a share.
    EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P003P"));
    EXPECT_EQ(
        MainConnection()
            .scalar("SELECT COUNT(*) FROM KHOPChange WHERE ClientNo='B' AND OldOpName=? AND NewOpName=? "
                    "AND ChangeType=?",
                    {"张三", "李四", "转移"})
            .toInt(),
        1);
}

// An ordinary operator is the source himself, so the choice of a source stays hidden. Selecting
// all takes in only what he sees: the open client A and his own B both go to 004, while C, which
// belongs to 003, is not in his list and stays.
TEST_P(ShareWindowsTest, AnOrdinaryOperatorMovesHisOwnWithoutTheSourceChoice) {
    Messages messages;
    QPointer<TfrmMoveClient> w = new TfrmMoveClient;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->btnSelectAll, Qt::LeftButton);
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    EXPECT_FALSE(w->grpOperator->isVisible());
    ASSERT_TRUE(w->dtsOperator->locate("UserNo", "004"));
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    QTest::mouseClick(w->btnFinish, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("转移资料完毕"));
    // A had no entry to replace, so the move turns an open client into one that belongs to 004.
    EXPECT_EQ(rightOf("A").toString(), QStringLiteral("P004P"));
    EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P004P"));
    EXPECT_EQ(rightOf("C").toString(), QStringLiteral("P003P"));
}

TEST_P(ShareWindowsTest, BothWizardsSpeakEnglish) {
    intLanguage = 1;
    loginAs("001", "system", "Administrator");
    for (int kind = 0; kind < 2; ++kind) {
        // Held by the common base class, so that one set of checks serves both wizards.
        QPointer<TfrmShareMoveClient> w;
        if (kind == 0)
            w = new TfrmShareClient;
        else
            w = new TfrmMoveClient;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_FALSE(HasChinese(w->windowTitle())) << w->windowTitle().toStdString();
        // findChildren goes down through all levels, hidden widgets included, so the second page
        // is checked while the first one is showing.
        for (QLabel* l : w->findChildren<QLabel*>())
            EXPECT_FALSE(HasChinese(l->text())) << l->text().toStdString();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            EXPECT_FALSE(HasChinese(b->text())) << b->text().toStdString();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            EXPECT_FALSE(HasChinese(g->title())) << g->title().toStdString();
        for (DataGrid* g : w->findChildren<DataGrid*>())
            for (int i = 0; i < g->columnCount(); ++i)
                EXPECT_FALSE(HasChinese(g->column(i).caption)) << g->column(i).caption.toStdString();
        SaveShot(w, kind == 0 ? "share_client_page1_en" : "move_client_page1_en");
        // Turns the page directly instead of through btnNext, which would refuse because no client
        // is chosen.
        w->pages->setCurrentIndex(1);
        SaveShot(w, kind == 0 ? "share_client_page2_en" : "move_client_page2_en");
        w->close();
    }
}

TEST_P(ShareWindowsTest, AClickOnTheCheckBoxTicksAndTheTreePicksTheType) {
    Connection& c = MainConnection();
    // T2 lies under T1: its ParentNo is T1, and its AutoCode is the parent's "00000001" with eight
    // more digits behind it. Client B gets the lower type.
    c.exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES('T1', '01', "
           "'华东', '0', '00000001')");
    c.exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES('T2', '0101', "
           "'上海', 'T1', '0000000100000001')");
    c.exec("UPDATE JBClient SET TypeNo = 'T2' WHERE ClientNo = 'B'");
    Messages messages;
    QPointer<TfrmShareClient> w = new TfrmShareClient;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView* view = w->dbgClient->view();
    ASSERT_TRUE(w->dtsClient->locate("ClientCode", "K002"));
    const int row = w->dtsClient->currentRow();
    // The data set's row number serves as the view's row too; column 0 holds the tick.
    const QModelIndex cell = view->model()->index(row, 0);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Only the tick may be changed in the grid.
    EXPECT_FALSE(view->model()->flags(view->model()->index(row, 1)) & Qt::ItemIsEditable);
    // Clicks where the box is drawn and not just somewhere in the cell, because a click beside the
    // box need not tick it. It scrolls first, since a cell outside the visible part has no usable
    // place in the viewport.
    const auto clickBox = [&] {
        view->scrollTo(cell);
        // The box sits at the cell's left edge, as the style draws it.
        const QRect r = view->visualRect(cell);
        QStyleOptionViewItem option;
        option.rect = r;
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        // The style works out the box from the cell's rectangle, and only if the option says that
        // there is one. If it gives no valid rectangle, a point 8 pixels from the cell's left edge
        // is clicked.
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.isValid() ? box.center() : QPoint(r.left() + 8, r.center().y()));
    };
    clickBox();
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(w->ChosenClients(), QStringList({"B"}));
    // A second click on the same box takes the tick away again, and no client is chosen.
    clickBox();
    EXPECT_TRUE(w->ChosenClients().isEmpty());

    // "......." opens the client-type tree; the chosen type fills the input.
    QTimer::singleShot(0, [] {
        // Runs while the click on btnClientType below is still waiting for the tree to close, so
        // the active modal window is the tree; that is why the timer is set before the click.
        auto* tree = qobject_cast<TfrmTypeBase*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        // The search must be recursive because the type is a child item, and by part of the text
        // so that an item showing more than the name is found as well. With no match, value(0) is
        // null and the next check stops.
        QTreeWidgetItem* shanghai = tree->suitreeBase->findItems("上海", Qt::MatchContains | Qt::MatchRecursive)
                                        .value(0);
        ASSERT_NE(shanghai, nullptr);
        tree->suitreeBase->setCurrentItem(shanghai);
        QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
    });
    QTest::mouseClick(w->btnClientType, Qt::LeftButton);
    EXPECT_EQ(w->suiEdtClientType->text(), QStringLiteral("上海"));
    // Only client B has type T2, so the query must leave K002 alone, which shows that the choice
    // is used and not just displayed.
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    EXPECT_EQ(clientCodes(*w), QStringList({"K002"}));
}
