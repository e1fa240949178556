// Sending internal messages: the rows of one message are written together or
// not at all; the send dialog driven through its widgets; the report of the
// sent messages.

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/retail/OAMessages.h"
#include "backoffice/retail/uOASend.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// True if the text holds a character from U+4E00 to U+9FFF. Full-width punctuation such as "。"
// (U+3002) lies outside that range, so a text of punctuation alone counts as not Chinese.
bool HasChinese(const QString& s) {
    return s.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}
} // namespace

class OASendTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this line
        // the inserts would run on an account that was not set up.
        if (HasFatalFailure()) return;
        for (const auto& [no, name] : {std::pair{"002", "张三"}, {"003", "李四"}, {"004", "王五"}})
            MainConnection().exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES(?, ?, ?)",
                                  {no, no, name});
        // Operator 002 may send and query internal messages.
        for (int module : {217, 218})
            MainConnection().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', ?, 1)",
                                  {module});
        // The login comes after the rights are stored, so it makes no difference whether they are
        // read at login or when a window opens.
        loginAs("002", "002", "张三");
    }
    int rows() { return count("SELECT COUNT(*) FROM FZOAInfo"); }
};
TESSALY_BOTH_ENGINES(OASendTest);

TEST_P(OASendTest, AMessageToThreeIsThreeRowsOrNone) {
    const QList<OARecipient> three = {{"002", "002", "张三"}, {"003", "003", "李四"}, {"004", "004", "王五"}};
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 30, 0));
    // The third row fails: the first two go with it.
    FailStatementAt(MainConnection(), 3);
    EXPECT_THROW(SendOAMessage(MainConnection(), "002", three, at, "主题", "内容"), DbError);
    // The hook belongs to the connection, which the test's own counts use too, so it is taken off
    // before they run.
    MainConnection().setStatementHook({});
    EXPECT_EQ(rows(), 0);

    SendOAMessage(MainConnection(), "002", three, at, "", "内容");
    EXPECT_EQ(rows(), 3);
    // An empty subject may be stored as NULL or as an empty text; COALESCE accepts both. Flag 0
    // with no ReceiveTime is the state in which a recipient's poll still finds the row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FZOAInfo WHERE SendOperaterID = '002' AND COALESCE(SendSubject, '') = '' "
                    "AND SendMsg = '内容' AND Flag = 0 AND ReceiveTime IS NULL"),
              3);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SendTime) FROM FZOAInfo"), 1);
    // Each recipient's poll finds its own message once.
    for (const char* no : {"002", "003", "004"}) {
        // Taking one recipient's message must leave the other rows unread, or the next round would
        // find nothing. Operator 002 is sender and recipient at once and gets the message like the
        // others.
        const QList<OAMessage> got = TakeUnreadOAMessages(MainConnection(), no);
        ASSERT_EQ(got.size(), 1) << no;
        EXPECT_EQ(got[0].message, QStringLiteral("内容"));
        EXPECT_EQ(got[0].senderName, QStringLiteral("张三"));
        EXPECT_TRUE(TakeUnreadOAMessages(MainConnection(), no).isEmpty());
    }
}

TEST_P(OASendTest, TheDialogChecksSendsWithCtrlEnterAndStartsAgain) {
    CrmMessages messages;
    QPointer<TfrmOASend> w = openWindow<TfrmOASend>();
    // Every operator is available, the sender too; nobody is chosen.
    EXPECT_EQ(w->dtsSource->rowCount(), count("SELECT COUNT(*) FROM JBUser"));
    EXPECT_EQ(w->dtsdst->rowCount(), 0);

    // A subject without a text is refused.
    TypeText(w->edtSubject, "周会");
    // Neither a text nor a recipient is given yet. The text is asked for first, so the missing
    // recipients are reported only at the second click.
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList({"请输入发送内容!"}));
    TypeText(w->EdtMsg, "下午三点");
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("请选择信息接收人员!"));
    EXPECT_EQ(rows(), 0);

    // The move buttons act on the current row, so each click needs a locate() before it.
    // suiBtMoveleft takes the row from dtsSource into dtsdst, the recipients; suiBtMoveright takes
    // it back. A row is moved and not copied, so 003 is no longer found in the source.
    ASSERT_TRUE(w->dtsSource->locate("UserNo", "003"));
    QTest::mouseClick(w->suiBtMoveleft, Qt::LeftButton);
    ASSERT_TRUE(w->dtsSource->locate("UserNo", "004"));
    QTest::mouseClick(w->suiBtMoveleft, Qt::LeftButton);
    EXPECT_EQ(w->dtsdst->rowCount(), 2);
    EXPECT_FALSE(w->dtsSource->locate("UserNo", "003"));
    // "<" gives one back, ">>" takes everybody, "<<" returns them all.
    ASSERT_TRUE(w->dtsdst->locate("UserNo", "004"));
    QTest::mouseClick(w->suiBtMoveright, Qt::LeftButton);
    EXPECT_EQ(w->dtsdst->rowCount(), 1);
    QTest::mouseClick(w->suiBtMoveleftAll, Qt::LeftButton);
    EXPECT_EQ(w->dtsSource->rowCount(), 0);
    QTest::mouseClick(w->suiBtMoverightAll, Qt::LeftButton);
    EXPECT_EQ(w->dtsdst->rowCount(), 0);
    ASSERT_TRUE(w->dtsSource->locate("UserNo", "003"));
    QTest::mouseClick(w->suiBtMoveleft, Qt::LeftButton);
    ASSERT_TRUE(w->dtsSource->locate("UserNo", "004"));
    QTest::mouseClick(w->suiBtMoveleft, Qt::LeftButton);
    SaveShot(w, "oa_send_zh");
    // The lists are never written back.
    const int users = count("SELECT COUNT(*) FROM JBUser");

    w->EdtMsg->setFocus();
    // Ctrl+Enter in the text box must send and not add a line break: the stored text is compared
    // with exactly what was typed.
    QTest::keyClick(w->EdtMsg, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("OA发送成功!"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FZOAInfo WHERE SendOperaterID = '002' AND SendSubject = '周会' "
                    "AND SendMsg = '下午三点' AND Flag = 0 AND ReceiveOperaterID IN ('003', '004')"),
              2);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBUser"), users);
    // The dialog stays, empty, with everybody available again.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->edtSubject->text().isEmpty());
    EXPECT_TRUE(w->EdtMsg->toPlainText().isEmpty());
    EXPECT_EQ(w->dtsdst->rowCount(), 0);
    EXPECT_EQ(w->dtsSource->rowCount(), users);

    // A failing row sends nothing and keeps what was typed.
    TypeText(w->EdtMsg, "再发");
    QTest::mouseClick(w->suiBtMoveleftAll, Qt::LeftButton);
    FailStatementAt(MainConnection(), 2);
    // Every operator is a recipient now and the second row fails. The count stays at the 2 rows of
    // the first sending, and the recipients stay chosen along with the text, so the operator can
    // try again.
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);
    MainConnection().setStatementHook({});
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(w->EdtMsg->toPlainText(), QStringLiteral("再发"));
    EXPECT_EQ(w->dtsdst->rowCount(), users);
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    // Closing may also delete the dialog, in which case the QPointer is null; either result counts
    // as closed.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_P(OASendTest, TheReportListsTheMonthsMessagesBySenderAndRecipient) {
    CrmMessages messages;
    const QDateTime now = QDateTime::currentDateTime();
    SendOAMessage(MainConnection(), "002", {{"003", "003", "李四"}, {"004", "004", "王五"}}, now, "甲", "一");
    SendOAMessage(MainConnection(), "003", {{"002", "002", "张三"}}, now, "乙", "二");
    // Two years back lies outside the period the report opens with, so this message must be
    // missing below. The others use the current time because that period follows today's date.
    SendOAMessage(MainConnection(), "003", {{"002", "002", "张三"}}, now.addYears(-2), "旧", "三");
    const RegisteredReport* registered = FindRegisteredReport("frmQryOAMSG");
    ASSERT_TRUE(registered);
    std::unique_ptr<TfrmRootReport> report(CreateRegisteredReport(*registered, nullptr));
    report->resize(1000, 500);
    report->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("OA信息查询"));
    // The subjects are sorted so that the test does not depend on the report's row order. Sorting
    // goes by character code, which puts "乙" (U+4E59) before "甲" (U+7532). "甲" appears twice
    // because one message to two recipients is two rows.
    const auto subjects = [&] {
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r)
            out << report->dtsReport->valueAt(r, "SendSubject").toString();
        out.sort();
        return out;
    };
    QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(subjects(), QStringList({"乙", "甲", "甲"}));
    // The inputs are looked up by name, and the names do not tell their use: suiedtSupplierCode
    // filters by sender, suiEdit1 by recipient.
    auto* sender = qobject_cast<QLineEdit*>(report->QueryInput("suiedtSupplierCode"));
    auto* receiver = qobject_cast<QLineEdit*>(report->QueryInput("suiEdit1"));
    ASSERT_TRUE(sender && receiver);
    TypeText(sender, "张三");
    QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(subjects(), QStringList({"甲", "甲"}));
    // The sender's name is still filled in, so both filters apply together and one of the two "甲"
    // rows remains.
    TypeText(receiver, "王五");
    QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(subjects(), QStringList({"甲"}));
    EXPECT_EQ(report->dtsReport->valueAt(0, "ReceiveName").toString(), QStringLiteral("王五"));
    SaveShot(report.get(), "qry_oamsg_zh");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

TEST_P(OASendTest, TheDialogAndTheReportSpeakEnglish) {
    // The language is set before the window is made, so captions chosen during its construction
    // are English as well.
    intLanguage = 1;
    QPointer<TfrmOASend> w = openWindow<TfrmOASend>();
    EXPECT_FALSE(HasChinese(w->windowTitle())) << w->windowTitle().toStdString();
    for (QLabel* l : w->findChildren<QLabel*>()) EXPECT_FALSE(HasChinese(l->text())) << l->text().toStdString();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        EXPECT_FALSE(HasChinese(b->text())) << b->text().toStdString();
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) EXPECT_FALSE(HasChinese(g->title())) << g->title().toStdString();
    // Column captions are data of the grid and not child widgets, so the searches for labels and
    // buttons above do not reach them.
    for (DataGrid* g : w->findChildren<DataGrid*>())
        for (int i = 0; i < g->columnCount(); ++i)
            EXPECT_FALSE(HasChinese(g->column(i).caption)) << g->column(i).caption.toStdString();
    SaveShot(w, "oa_send_en");
    w->close();

    std::unique_ptr<TfrmRootReport> report(CreateRegisteredReport(*FindRegisteredReport("frmQryOAMSG"), nullptr));
    report->resize(1000, 500);
    report->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(HasChinese(report->windowTitle())) << report->windowTitle().toStdString();
    for (QLabel* l : report->findChildren<QLabel*>())
        EXPECT_FALSE(HasChinese(l->text())) << l->text().toStdString();
    for (int i = 0; i < report->dbgReport->columnCount(); ++i)
        EXPECT_FALSE(HasChinese(report->dbgReport->column(i).caption))
            << report->dbgReport->column(i).caption.toStdString();
    SaveShot(report.get(), "qry_oamsg_en");
}
