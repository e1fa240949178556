// Every till window shown in Chinese and in English: in English no Chinese is
// left in its title, labels, buttons, group boxes or tabs, and in Chinese the
// number pad shows no English. Each showing leaves
// a picture for a person to look at.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "pos/uDownloadOptions.h"
#include "core/Language.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/shift/uShowOverMsg.h"
#include "pos/uChangePasswor.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uRootInput.h"
#include "pos/uSelectShop.h"
#include "pos/uShowMessage.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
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
    // The start-up's dialogs belong to the main window before it is shown.
    QWidget hiddenOwner;
    hiddenOwner.setGeometry(0, 0, 320, 240);
    for (int language : {0, 1}) {
        SetPosLanguage(language);
        QGuiApplication::setApplicationDisplayName(TranslateText(QStringLiteral("柯凡服装鞋业POS收银")));
        for (const auto& [name, make] : windows) {
            std::unique_ptr<QWidget> w(make());
            if (!qobject_cast<TfrmMain*>(w.get())) w->setParent(&hiddenOwner, w->windowFlags());
            w->show();
            if (auto* main = qobject_cast<TfrmMain*>(w.get())) main->resize(1024, 700);
            else {
                // A dialog whose owner is not shown opens in the screen's
                // middle, wide enough for its title and the program's name.
                const QRect free = w->screen()->availableGeometry();
                const QPoint off = w->frameGeometry().center() - free.center();
                EXPECT_LE(std::abs(off.x()), 2) << name;
                EXPECT_LE(std::abs(off.y()), 2) << name;
                QFont bold = w->font();
                bold.setBold(true);
                EXPECT_GE(w->width(),
                          QFontMetrics(bold).horizontalAdvance(w->windowTitle() + QStringLiteral(" \u2014 ") +
                                                               QGuiApplication::applicationDisplayName()))
                    << name << " " << w->windowTitle().toStdString();
            }
            SaveShot(w.get(), QStringLiteral("till_%1_%2").arg(QString::fromLatin1(name), language ? "en" : "zh"));
            if (language == 1) {
                EXPECT_EQ(ChineseCaptions(w.get()), QStringList()) << name;
            } else if (QString::fromLatin1(name) == QLatin1String("input")) {
                // The number pad's tabs speak Chinese too.
                EXPECT_EQ(EnglishCaptions(w.get()), QStringList()) << name;
            }
            if (auto* main = qobject_cast<TfrmMain*>(w.get())) main->blnEnding = true;
            w->hide();
        }
    }
    ResetPosGlobals();
}

// The busy windows carry their texts already translated: in English the
// splash, the download's topics and the upload's counts hold no Chinese.
TEST(TillWindowLanguages, TheBusyWindowsSpeakTheTillsLanguage) {
    for (int language : {0, 1}) {
        SetPosLanguage(language);
        const QString suffix = language ? QStringLiteral("en") : QStringLiteral("zh");
        TfrmSplash splash;
        splash.start(ConnectingText());
        SaveShot(&splash, QStringLiteral("till_splash_") + suffix);
        TfrmShowMessage progress;
        progress.start(DownloadProgressText(QStringLiteral("商品资料")));
        SaveShot(&progress, QStringLiteral("till_download_progress_") + suffix);
        const QString download = progress.lblMsg->text();
        progress.setMessage(UploadProgressText({3, 1}));
        SaveShot(&progress, QStringLiteral("till_upload_progress_") + suffix);
        const QString upload = progress.lblMsg->text();
        EXPECT_EQ(progress.Animate1->maximum(), 0) << "the animation runs";
        if (language == 0) {
            EXPECT_EQ(download, QStringLiteral("正在从服务器下载【商品资料】请稍候.........."));
            EXPECT_EQ(upload, QStringLiteral("正在上传数据到服务器......请稍候.............. \r\n"
                                             "销售记录:(3), 交接班记录:(1)"));
        } else {
            for (const QString& text : {splash.lblMsg->text(), download, upload})
                EXPECT_FALSE(HasChinese(text)) << text.toStdString();
            EXPECT_TRUE(upload.contains(QStringLiteral("Sales Records:(3)"))) << upload.toStdString();
        }
    }
    ResetPosGlobals();
}
