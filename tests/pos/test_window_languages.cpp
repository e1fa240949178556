// Every till window shown in Chinese and in English: in English no Chinese is
// left in its title, labels, buttons, group boxes or tabs, and in Chinese no
// English. Each showing leaves
// a picture for a person to look at.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "pos/uDownloadOptions.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/shift/uShowOverMsg.h"
#include "pos/uChangePasswor.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uRootInput.h"
#include "pos/uSelectShop.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

using namespace pos;

namespace {
using Factory = std::function<QWidget*()>;
} // namespace

TEST(TillWindowLanguages, EveryWindowSpeaksEnglish) {
    MessageRecorder boxes;
    const std::vector<std::pair<const char*, Factory>> windows = {
        {"login_options", [] { return new TfrmLoginOptions; }},
        {"server_page",
         [] {
             auto* w = new TfrmConnectToServer;
             w->setPage(0);
             return w;
         }},
        {"cashier_login",
         [] {
             auto* w = new TfrmConnectToServer;
             w->setPage(1);
             return w;
         }},
        {"select_shop", [] { return new TfrmSelectShop; }},
        {"main", [] { return new TfrmMain; }},
        {"box_money", [] { return new TfrmGetBoxMoney; }},
        {"hand_over", [] { return new TfrmShowOverMsg; }},
        {"change_password", [] { return new TfrmChangePasswor; }},
        {"input",
         [] {
             auto* w = new TfrmRootInput;
             w->setPrompt(QStringLiteral("取款金额"), QStringLiteral("取款金额"));
             w->intDataType = 3;
             return w;
         }},
        {"memo", [] { return new TfrmMemoInPut; }},
        {"select_employee", [] { return new TfrmSelectEmployee; }},
        {"screen_keyboard", [] { return new TfrmScreenEdit; }},
        {"lock", [] { return new TfrmLockScreen; }},
        {"unlock", [] { return new TfrmOpenLock; }},
        {"download_options", [] { return new TfrmDownloadOptions; }},
    };
    for (int language : {0, 1}) {
        SetPosLanguage(language);
        for (const auto& [name, make] : windows) {
            std::unique_ptr<QWidget> w(make());
            w->show();
            if (auto* main = qobject_cast<TfrmMain*>(w.get())) main->resize(1024, 700);
            SaveShot(w.get(), QStringLiteral("till_%1_%2").arg(QString::fromLatin1(name), language ? "en" : "zh"));
            if (language == 1) {
                EXPECT_EQ(ChineseCaptions(w.get()), QStringList()) << name;
            } else {
                EXPECT_EQ(EnglishCaptions(w.get()), QStringList()) << name;
            }
            if (auto* main = qobject_cast<TfrmMain*>(w.get())) main->blnEnding = true;
            w->hide();
        }
    }
    ResetPosGlobals();
}
