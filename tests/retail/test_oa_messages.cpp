// Internal messages: the poll that takes an operator's unread messages, the
// pop-up that shows one, and the busy notice.

#include "backoffice/retail/OAMessages.h"
#include "backoffice/retail/uMsg.h"
#include "backoffice/retail/uOARec.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {
// Two moments of one day. kLate's 14:05:09 lies after noon with a one-digit minute and second, so
// its formatted text shows whether zeros are padded and the 24-hour clock is used.
const QDateTime kEarly(QDate(2024, 3, 5), QTime(9, 0, 0));
const QDateTime kLate(QDate(2024, 3, 5), QTime(14, 5, 9));
} // namespace

// Adds the operators 002 and 003 for each test. Operator 001 is not inserted here: the tests
// expect it in the account already, under the name Administrator.
class OAMessagesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES(?, ?, ?)", {"002", "002", "张三"});
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES(?, ?, ?)", {"003", "003", "李四"});
    }
    // Writes the row by SQL and not through the sending code, so a test can set a NULL or read
    // flag and a sender that has no user row. The key returned is the largest in the table, which
    // is the new row's as long as keys grow and nobody else inserts in between.
    qint64 send(const QString& from, const QString& to, const QDateTime& at, const QString& subject,
                const QString& text, const QVariant& flag = 0) {
        conn().exec(
            "INSERT INTO FZOAInfo(SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
            "VALUES(?, ?, ?, ?, ?, ?)",
            {from, to, at, subject, text, flag});
        return conn().scalar("SELECT MAX(OAInfoID) FROM FZOAInfo").toLongLong();
    }
    // COALESCE reads a NULL flag as 0, so a result of 0 means unread in either form.
    int flagOf(qint64 id) {
        return conn().scalar("SELECT COALESCE(Flag, 0) FROM FZOAInfo WHERE OAInfoID = ?", {id}).toInt();
    }
    bool receivedAtIsSet(qint64 id) {
        return !conn().scalar("SELECT ReceiveTime FROM FZOAInfo WHERE OAInfoID = ?", {id}).isNull();
    }
};
TESSALY_BOTH_ENGINES(OAMessagesTest);

TEST_P(OAMessagesTest, TakesTheOperatorsUnreadMessagesOldestFirstAndMarksThemRead) {
    // The later message is inserted before the earlier one, so a poll that returned its rows in
    // order of insertion would fail the checks below.
    const qint64 late = send("001", "002", kLate, "下午开会", "It's at 3 o'clock; bring 'notes'.");
    const qint64 early = send("003", "002", kEarly, "", "早上好", QVariant()); // Flag NULL is unread too
    // No user has the number 999. The message must still arrive, with an empty name, so the lookup
    // of the name may not drop rows without a match.
    const qint64 unknownSender = send("999", "002", kLate.addSecs(60), "?", "from nobody");
    const qint64 alreadyRead = send("001", "002", kEarly, "old", "seen", 1);
    const qint64 forOther = send("001", "003", kEarly, "x", "not yours");

    const QList<OAMessage> got = TakeUnreadOAMessages(conn(), "002");
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].oaInfoId, early);
    EXPECT_EQ(got[0].senderName, QStringLiteral("李四"));
    EXPECT_EQ(got[0].subject, QString());
    EXPECT_EQ(got[0].message, QStringLiteral("早上好"));
    EXPECT_EQ(got[0].sendTime, kEarly);
    EXPECT_EQ(got[1].oaInfoId, late);
    EXPECT_EQ(got[1].sendOperatorId, QStringLiteral("001"));
    EXPECT_EQ(got[1].senderName, QStringLiteral("Administrator"));
    EXPECT_EQ(got[1].subject, QStringLiteral("下午开会"));
    EXPECT_EQ(got[1].message, QStringLiteral("It's at 3 o'clock; bring 'notes'."));
    EXPECT_EQ(FormatOASendTime(got[1].sendTime), QStringLiteral("2024-03-05 14:05:09"));
    EXPECT_EQ(got[2].oaInfoId, unknownSender);
    EXPECT_EQ(got[2].senderName, QString());

    for (qint64 id : {early, late, unknownSender}) {
        EXPECT_EQ(flagOf(id), 1) << id;
        EXPECT_TRUE(receivedAtIsSet(id)) << id;
    }
    EXPECT_LT(qAbs(got[0].receiveTime.secsTo(conn().serverTime())), 120);
    EXPECT_FALSE(receivedAtIsSet(alreadyRead));
    EXPECT_EQ(flagOf(forOther), 0);
    EXPECT_FALSE(receivedAtIsSet(forOther));

    // Shown once only: the next tick finds nothing, here or at a second workstation.
    EXPECT_TRUE(TakeUnreadOAMessages(conn(), "002").isEmpty());
    auto other = openAccount();
    EXPECT_TRUE(TakeUnreadOAMessages(*other, "002").isEmpty());
    EXPECT_EQ(TakeUnreadOAMessages(*other, "003").size(), 1);
}

TEST_P(OAMessagesTest, TheOperatorNumberIsAValueNotSql) {
    const qint64 id = send("001", "002", kLate, "s", "m");
    // Put into the SQL as text, "002 OR 1=1" would match each row, and "2" would equal "002" if
    // the two were compared as numbers. The last entry is a null string, which must find nothing
    // either.
    for (const QString& who : {QStringLiteral("002 OR 1=1"), QStringLiteral("'002'"), QStringLiteral("2"),
                               QStringLiteral("0 OR ReceiveOperaterID IS NOT NULL"), QString()}) {
        EXPECT_TRUE(TakeUnreadOAMessages(conn(), who).isEmpty()) << who.toStdString();
    }
    EXPECT_EQ(flagOf(id), 0);
}

TEST_P(OAMessagesTest, AFailureMarksNothing) {
    const qint64 first = send("001", "002", kEarly, "a", "first");
    const qint64 second = send("001", "002", kLate, "b", "second");
    // Make marking the second message fail, after the first was marked.
    if (conn().isSQLite()) {
        // RAISE(ABORT) undoes just the failing UPDATE and leaves SQLite's transaction open. The
        // first message's mark therefore goes only if the poll rolls back.
        conn().exec(QStringLiteral("CREATE TRIGGER OAFail BEFORE UPDATE ON FZOAInfo WHEN NEW.OAInfoID = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(second));
    } else {
        conn().exec("CREATE FUNCTION oa_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                    "LANGUAGE plpgsql");
        conn().exec(QStringLiteral("CREATE TRIGGER OAFail BEFORE UPDATE ON FZOAInfo FOR EACH ROW "
                                   "WHEN (NEW.OAInfoID = %1) EXECUTE FUNCTION oa_fail()")
                        .arg(second));
    }
    EXPECT_THROW(TakeUnreadOAMessages(conn(), "002"), DbError);
    // A transaction left open by the exception would show here; on PostgreSQL it would also refuse
    // the reads that follow.
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(flagOf(first), 0);
    EXPECT_FALSE(receivedAtIsSet(first));
    EXPECT_EQ(flagOf(second), 0);
}

// The pop-up, on the offscreen desktop.

TEST(OARecTest, StopsWhereItsBottomMeetsTheDesktopsBottom) {
    // A step is 60 pixels and the last one is cut short. The first desktop's stop is 768 - 273 =
    // 495: from 528 a full step would reach 468, so the top is set to 495. The low desktop gives
    // 240 - 273 = -33, raised to 0. The last desktop begins at y 30, so its stop is 30 + 570 - 243
    // = 357.
    struct Case {
        QRect desktop;
        int frameHeight;
        int start;
        std::vector<int> tops; // after each tick until it stops
    };
    const Case cases[] = {
        {QRect(0, 0, 1024, 768), 273, 768, {708, 648, 588, 528, 495}},
        {QRect(0, 0, 1920, 1040), 273, 1040, {980, 920, 860, 800, 767}},
        // A desktop too low for the whole window: its top edge stays on screen.
        {QRect(0, 0, 640, 240), 273, 240, {180, 120, 60, 0}},
        {QRect(0, 30, 800, 570), 243, 600, {540, 480, 420, 360, 357}},
    };
    for (const Case& c : cases) {
        const int stop = TfrmOARec::stopTop(c.desktop, c.frameHeight);
        int top = c.start;
        std::vector<int> seen;
        while (top > stop) {
            top = TfrmOARec::nextTop(top, stop);
            seen.push_back(top);
        }
        EXPECT_EQ(seen, c.tops) << c.desktop.height();
        EXPECT_EQ(TfrmOARec::nextTop(top, stop), top);
    }
}

TEST(OARecTest, ShowsTheMessageAndSlidesUpIntoView) {
    OAMessage m;
    m.senderName = QStringLiteral("Administrator");
    m.subject = QStringLiteral("下午开会");
    m.message = QStringLiteral("<b>三点</b> 到会议室\n谢谢");
    m.sendTime = kLate;

    QWidget owner;
    auto* popup = new TfrmOARec(&owner);
    // The QPointer turns null when the window is destroyed, which is how the end of the test sees
    // it; popup itself must not be used after that.
    QPointer<TfrmOARec> guard = popup;
    EXPECT_EQ(popup->objectName(), QStringLiteral("frmOARec"));
    EXPECT_TRUE(popup->isWindow());
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(popup->size(), QSize(299, 243));

    popup->showMessage(m);
    const QRect desk = popup->screen()->availableGeometry();
    EXPECT_EQ(popup->y(), desk.y() + desk.height()); // just below the desktop
    // The window is 299 wide, so 310 leaves 11 pixels at the right, less what the frame takes.
    EXPECT_EQ(popup->x(), desk.x() + desk.width() - 310);
    EXPECT_TRUE(popup->Timer1->isActive());
    EXPECT_EQ(popup->Timer1->interval(), 150);

    EXPECT_EQ(popup->SendOperator->text(), QStringLiteral("Administrator"));
    EXPECT_EQ(popup->lblSubject->text(), QStringLiteral("下午开会"));
    EXPECT_EQ(popup->lblSendTime->text(), QStringLiteral("2024-03-05 14:05:09"));
    EXPECT_EQ(popup->ReceiveMsg->toPlainText(), m.message); // markup shown as typed
    EXPECT_TRUE(popup->ReceiveMsg->isReadOnly());

    // At 60 pixels per 150 ms a window up to 300 high arrives within five ticks, 750 ms; the limit
    // leaves room for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->Timer1->isActive(); }, 5000));
    EXPECT_EQ(popup->frameGeometry().bottom(), desk.bottom());
    EXPECT_TRUE(desk.contains(popup->frameGeometry()));

    popup->close(); // closed by the operator: freed
    QTest::qWait(0);
    // A deferred deletion is an event that waits for an event loop. The test runs no loop of its
    // own, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The busy notice.

TEST(MsgTest, BusyNoticeIsCentredOnTopAndAnimatesOnceShown) {
    QWidget owner;
    TfrmMsg msg(&owner);
    EXPECT_EQ(msg.objectName(), QStringLiteral("frmMsg"));
    EXPECT_TRUE(msg.isWindow());
    EXPECT_TRUE(msg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(msg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(msg.windowTitle().isEmpty());
    EXPECT_FALSE(msg.isAnimating());

    msg.show();
    EXPECT_TRUE(msg.isAnimating());
    EXPECT_EQ(msg.lblMSG->text(), QStringLiteral("系统正在处理中。。。。"));
    const QRect desk = msg.screen()->availableGeometry();
    // QRect::center() rounds to whole pixels, so a centred window of odd or even size may be one
    // pixel off.
    EXPECT_LE(qAbs(msg.frameGeometry().center().x() - desk.center().x()), 1);
    EXPECT_LE(qAbs(msg.frameGeometry().center().y() - desk.center().y()), 1);

    msg.setMessage(QStringLiteral("正在升级数据库。。。"));
    EXPECT_EQ(msg.lblMSG->text(), QStringLiteral("正在升级数据库。。。"));
    EXPECT_TRUE(msg.lblMSG->isVisible());
    msg.close();
}
