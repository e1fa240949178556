// The short-message provider's settings, its database and the settings
// dialog against a fake service on 127.0.0.1: the account is stored only when
// the provider accepts it, and a service that cannot be asked stores nothing.

#include "backoffice/retail/sms/MsgProvider.h"
#include "backoffice/retail/sms/uSendMsgSet.h"
#include "core/ProAndFunc.h"
#include "tests/net/FakeSoapServer.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/retail/SmsTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Runs the provider settings, the provider database and the account dialog against a fresh
// database and a SOAP server living inside the fixture. SetUp points the program's settings file
// at both, so the dialog and ConnectMsgProviderDb find them the way they would in use. Each test
// scripts the server's answers by operation name, drives the dialog with typing and clicks, then
// checks the messages, the recorded requests and the row read back by stored(). Answers must be
// set before the click or the opening that triggers the call.
class SmsProviderTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        provider = newDatabaseName();
        CreateProviderDatabase(server(), *openServer(), provider);
        settings = PointProgramAt(dataFolder(), server(), provider, soap.url());
        soap.answer("QryQuantity", "0");
    }
    QString stored() {
        const SmsAccount a = ReadSmsAccount(MainConnection());
        return a.exists ? a.cmpName + "/" + a.cmpPassword + "/" + a.sign : QStringLiteral("<none>");
    }
    FakeSoapServer soap;
    QString provider;
    MsgProviderSettings settings;
};
TESSALY_BOTH_ENGINES(SmsProviderTest);

TEST_P(SmsProviderTest, TheSettingsKeepThePasswordScrambledAndReachTheProviderDatabase) {
    const MsgProviderSettings back = ReadMsgProviderSettings(strIniFileName);
    EXPECT_EQ(back.serviceUrl, soap.url());
    EXPECT_EQ(back.database, provider);
    EXPECT_EQ(back.timeoutSeconds, 3);
    EXPECT_EQ(back.nameSpace, QStringLiteral("http://tempuri.org/"));
    // The marker password is searched for in the raw bytes and then read back through the reader:
    // it must be unreadable in the file yet survive the round trip.
    MsgProviderSettings secret = back;
    secret.password = QStringLiteral("Zy9secret");
    WriteMsgProviderSettings(strIniFileName, secret);
    QFile file(strIniFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Zy9secret"));
    EXPECT_EQ(ReadMsgProviderSettings(strIniFileName).password, QStringLiteral("Zy9secret"));
    // Puts the working settings back; ConnectMsgProviderDb without a settings argument below would
    // otherwise run with the marker password.
    WriteMsgProviderSettings(strIniFileName, settings);

    // The program's own settings open a second connection on the provider's tables.
    Connection providerConn;
    ASSERT_TRUE(ConnectMsgProviderDb(providerConn));
    EXPECT_EQ(providerConn.scalar("SELECT COUNT(*) FROM SMSent").toInt(), 0);
    EXPECT_EQ(providerConn.engine(), engine());
    // A database that is not there, or none named: false, no exception.
    MsgProviderSettings missing = settings;
    missing.database = QStringLiteral("no_such_provider_db");
    EXPECT_FALSE(ConnectMsgProviderDb(providerConn, missing));
    MsgProviderSettings none = settings;
    none.database.clear();
    EXPECT_FALSE(ConnectMsgProviderDb(providerConn, none));
}

TEST_P(SmsProviderTest, TheAccountIsStoredOnlyWhenTheProviderAcceptsIt) {
    CrmMessages messages;
    // An empty SMSet: empty fields, no figures, the service not asked.
    QPointer<TfrmSendMsgSet> w = openWindow<TfrmSendMsgSet>();
    EXPECT_TRUE(w->edtCmpName->text().isEmpty());
    EXPECT_TRUE(w->lblAmount->text().isEmpty());
    EXPECT_TRUE(soap.requests.isEmpty());
    EXPECT_EQ(w->edtCmpPassword->echoMode(), QLineEdit::Password);

    TypeText(w->edtCmpName, "shop1");
    TypeText(w->edtCmpPassword, "pw1");
    // No signature: refused before the provider is called.
    QTest::mouseClick(w->suibtOK, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList({"短信签名不能为空！"}));
    EXPECT_TRUE(soap.requests.isEmpty());

    TypeText(w->edtSign, "本店");
    // Each login answer is paired with its message. 7 stands for a code with no wording of its
    // own: it gets the general login failure, while 1 blames the name or password and -1 the
    // connection.
    const struct {
        const char* answer;
        const char* message;
    } refusals[] = {{"1", "登陆失败，请确认用户名和密码！"},
                    {"-1", "连接失败，请与供应商联系！"},
                    {"7", "登陆失败，请与供应商联系！"}};
    // The dialog must stay open after a refusal, since every round clicks OK again on the same
    // typed fields.
    for (const auto& r : refusals) {
        soap.answer("UserLog", r.answer);
        QTest::mouseClick(w->suibtOK, Qt::LeftButton);
        EXPECT_EQ(messages.texts.last(), QString::fromUtf8(r.message)) << r.answer;
        EXPECT_EQ(stored(), QStringLiteral("<none>"));
        EXPECT_TRUE(w->isVisible());
    }
    // A service that never answers: a clear message, nothing stored.
    soap.silence("UserLog");
    // The click returns once the dialog gives up waiting; the outcome must match that of answer
    // -1.
    QTest::mouseClick(w->suibtOK, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("连接失败，请与供应商联系！"));
    EXPECT_EQ(stored(), QStringLiteral("<none>"));

    soap.answer("UserLog", "0");
    soap.answer("QryQuantity", "12.5");
    // Taken before the click, because an accepted account closes the window.
    SaveShot(w, "send_msg_set_zh");
    QTest::mouseClick(w->suibtOK, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("shop1/pw1/本店"));
    // The window may delete itself on closing, which nulls the QPointer, so that is tested before
    // isVisible().
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // The last request is the balance query, not UserLog, so the figures are asked for again after
    // the login is accepted. The action is the namespace followed by the operation name.
    EXPECT_EQ(soap.requests.last().soapAction, QStringLiteral("http://tempuri.org/QryQuantity"));
}

TEST_P(SmsProviderTest, AWrongPasswordLeavesTheStoredRowAndTheFiguresShowAtOpening) {
    // Two saves differing only in the signature must leave one row holding the second one, 本店.
    SaveSmsAccount(MainConnection(), {"shop1", "pw1", "旧签名", true});
    SaveSmsAccount(MainConnection(), {"shop1", "pw1", "本店", true});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SMSet"), 1);
    CrmMessages messages;
    soap.answer("QryQuantity", "88");
    QPointer<TfrmSendMsgSet> w = openWindow<TfrmSendMsgSet>();
    EXPECT_EQ(w->edtSign->text(), QStringLiteral("本店"));
    EXPECT_EQ(w->lblAmount->text(), QStringLiteral("帐户余额：88"));
    EXPECT_EQ(w->lblPrice->text(), QStringLiteral("单价：88"));
    EXPECT_EQ(w->lblQuanity->text(), QStringLiteral("可发短信量：88"));
    // A stored account makes the opening ask the service, unlike the empty table in the previous
    // test: three requests for three labels, all showing the scripted 88.
    ASSERT_EQ(soap.requests.size(), 3);
    EXPECT_TRUE(messages.texts.isEmpty());

    w->edtSign->clear();
    TypeText(w->edtSign, "新签名");
    w->edtCmpPassword->clear();
    TypeText(w->edtCmpPassword, "wrong");
    // Signature and password were both edited, so a refusal that still saved the new signature
    // would show up in stored().
    soap.answer("UserLog", "1");
    QTest::mouseClick(w->suibtOK, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("shop1/pw1/本店"));
    // Cancel drops the edits.
    QTest::mouseClick(w->suibtCancel, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("shop1/pw1/本店"));

    // The service gone at the opening: a clear message and no figures.
    soap.shutDown();
    // Emptied so that value(0) is the first message of the second opening; value() also yields an
    // empty string instead of failing when there is none.
    messages.texts.clear();
    QPointer<TfrmSendMsgSet> again = openWindow<TfrmSendMsgSet>();
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("连接失败，请与供应商联系！"));
    EXPECT_TRUE(again->lblAmount->text().isEmpty());
    again->close();
}

TEST_P(SmsProviderTest, TheDialogSpeaksEnglish) {
    // Set before the window is opened, so that the dialog is built in this language.
    intLanguage = 1;
    QPointer<TfrmSendMsgSet> w = openWindow<TfrmSendMsgSet>();
    // Matches Chinese characters such as 帐, but not full-width punctuation such as ：, which lies
    // outside the range.
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    EXPECT_FALSE(w->windowTitle().contains(han)) << w->windowTitle().toStdString();
    for (QLabel* l : w->findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains(han)) << l->text().toStdString();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->text().contains(han)) << b->text().toStdString();
    SaveShot(w, "send_msg_set_en");
    w->close();
}
