#pragma once
// What the client-relations window tests share: a recorder of the message
// boxes that answers every question, and a fixture that opens the program's
// main connection on the test account and logs the administrator of
// organisation 1111 in.

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "tests/support/TestDb.h"

#include <QStringList>
#include <QTest>

struct CrmMessages {
    QStringList texts;
    bool answerYes = true;
    CrmMessages() {
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            texts << message;
            return answerYes ? 6 : 7;
        });
    }
    ~CrmMessages() { SetMessageHandler(nullptr); }
};

class CrmWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        QString error;
        ASSERT_TRUE(
            MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
            << error.toStdString();
        strOrgDptNo = QStringLiteral("1111");
        loginAs(QStringLiteral("001"), QStringLiteral("system"), QStringLiteral("Administrator"));
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        intLanguage = 0;
        ResetGlobals();
        DbTest::TearDown();
    }
    static void loginAs(const QString& no, const QString& code, const QString& name) {
        strCurUserNo = no;
        strCurUserCode = code;
        strCurUserName = name;
    }
    int count(const char* sql) { return MainConnection().scalar(QString::fromUtf8(sql)).toInt(); }
    // A new window of the type, shown and deleted when it closes.
    template <typename Window> Window* openWindow() {
        auto* w = new Window;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};
