// The till started as main starts it (RunQTKorvan), from an empty data
// folder, driven through its windows by a timer as a cashier would.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/LocalFile.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uSelectShop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>

using namespace pos;

namespace {
// The window a cashier would act on: the modal one in front when there is one
// (the window under it stays visible but takes no input), else any shown one.
template <typename T> T* Visible() {
    if (QWidget* modal = QApplication::activeModalWidget()) return qobject_cast<T*>(modal);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Answers the visible message box (Yes or OK) and records "type|message".
bool AnswerBox(QStringList& shown) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
        if (!box || !box->isVisible()) continue;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != box) continue;
        QString line = QString::number(box->DialogType) + QStringLiteral("|") + box->lblTitle->text();
        if (!box->txtMessage->toPlainText().isEmpty()) line += QStringLiteral("|") + box->txtMessage->toPlainText();
        shown << line.remove(QLatin1Char('\r'));
        (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
        return true;
    }
    return false;
}

struct RoadChoices {
    bool online = true;
    QString server, login;
    QString shopName = QStringLiteral("演示零售店");
    QString code = QStringLiteral("001");
    int language = 0;
};

// Runs the program with the choices; `atMain` runs once the main window shows
// (then the window is closed through its exit question).
int RunTill(const RoadChoices& choices, QStringList& boxes, const std::function<void(TfrmMain&)>& atMain,
            bool& mainShown) {
    mainShown = false;
    int ticks = 0;
    bool closing = false;
    // Every action runs queued, outside the driver's tick: a click that opens a
    // modal window runs its event loop there, and the ticks go on answering it
    // (Qt never fires a timer again while its own slot is still running).
    // While an action runs, the ticks leave its window alone (a click may let
    // events through) but answer any window it opens; a window gone before its
    // queued action runs is skipped.
    bool pending = false;
    QPointer<QWidget> busyWith;
    auto act = [&pending, &busyWith](QWidget* target, std::function<void()> f) {
        pending = true;
        QTimer::singleShot(0, qApp, [&pending, &busyWith, guard = QPointer<QWidget>(target), f = std::move(f)] {
            pending = false;
            if (!guard) return;
            QPointer<QWidget> outer = busyWith;
            busyWith = guard;
            f();
            busyWith = outer;
        });
    };
    auto busy = [&busyWith](QWidget* w) { return busyWith && busyWith == w; };
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 4000) {
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            driver.stop();
            SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 6; });
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->close();
            QApplication::exit(99);
            return;
        }
        if (pending) return;
        if (auto* box = Visible<TfrmMessageBoxDialog>(); box && !busy(box)) {
            act(box, [&boxes] { AnswerBox(boxes); });
            return;
        }
        if (auto* options = Visible<TfrmLoginOptions>(); options && !busy(options)) {
            act(options, [&choices, options] {
                (choices.language == 1 ? options->rbEnglish : options->rbChinese)->click();
                SaveShot(options, choices.language == 1 ? "till_login_options_en" : "till_login_options_zh");
                (choices.online ? options->btnOnline : options->btnOffline)->click();
            });
            return;
        }
        if (auto* page = Visible<TfrmConnectToServer>(); page && !busy(page)) {
            act(page, [&choices, page] {
                if (page->pageControl->currentIndex() == 0) {
                    page->suiSerName->setText(choices.server);
                    page->suiSaName->setText(choices.login);
                    SaveShot(page, choices.language == 1 ? "till_server_en" : "till_server_zh");
                    page->btnOK->click();
                } else {
                    page->suiEdiCode->setText(choices.code);
                    page->suidbPassWord->setText(QString());
                    SaveShot(page, choices.language == 1 ? "till_login_en" : "till_login_zh");
                    page->suibtLogin->click();
                }
            });
            return;
        }
        if (auto* chooser = Visible<TfrmSelectShop>(); chooser && !busy(chooser)) {
            act(chooser, [&choices, chooser] {
                const int i = chooser->dtslistShop->findText(choices.shopName);
                if (i < 0) {
                    ADD_FAILURE() << "the shop is not offered";
                    chooser->btnCancel->click();
                    return;
                }
                chooser->dtslistShop->setCurrentIndex(i);
                SaveShot(chooser, choices.language == 1 ? "till_shop_en" : "till_shop_zh");
                chooser->btnOK->click();
            });
            return;
        }
        if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
            if (!mainShown) {
                mainShown = true;
                act(main, [&choices, &atMain, main] {
                    SaveShot(main, choices.language == 1 ? "till_main_en" : "till_main_zh");
                    atMain(*main);
                });
                return;
            }
            if (!closing) {
                closing = true;
                act(main, [main] { main->close(); });
            }
        }
    });
    driver.start();
    const int rc = RunQTKorvan();
    driver.stop();
    SetMessageHandler(nullptr);
    return rc;
}
} // namespace

class TillProgramTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
    RoadChoices choices() const {
        RoadChoices c;
        c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
        return c;
    }
};
TESSALY_BOTH_ENGINES(TillProgramTest);

TEST_P(TillProgramTest, AFirstStartGoesFromTheServerPageToTheMainWindow) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    for (int language : {0, 1}) {
        if (language == 1) {
            // The second start: the till keeps its server and shop, and the shop was claimed.
            EXPECT_EQ(conn().scalar("SELECT IsRegist FROM QTShop WHERE ShopName=?", {QStringLiteral("演示零售店")}).toInt(), 1);
        }
        RoadChoices c = choices();
        c.language = language;
        QStringList boxes;
        bool mainShown = false;
        QString cashier, mode;
        int goods = 0;
        const int rc = RunTill(c, boxes, [&](TfrmMain& main) {
            cashier = strPosCashierName;
            mode = main.lblMode->text();
            goods = TDMFM::instance().conClient.scalar("SELECT COUNT(*) FROM JBGoods").toInt();
            // The functions that wait for their windows are there, disabled.
            EXPECT_TRUE(main.spbtQTSale->isEnabled());
            EXPECT_FALSE(main.spbtSysSet->isEnabled());
            EXPECT_TRUE(main.spbtOnClass->isEnabled());
            if (language == 1) {
                for (QPushButton* b : main.findChildren<QPushButton*>())
                    EXPECT_FALSE(b->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"))) << b->text().toStdString();
            }
        }, mainShown);
        EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
        ASSERT_TRUE(mainShown) << boxes.join(" / ").toStdString();
        EXPECT_EQ(cashier, QStringLiteral("张三"));
        EXPECT_GT(goods, 0);
        EXPECT_FALSE(ReadIniString(PosSettingsPath(dataFolder()), "SysSet", "ShopNo").isEmpty());
    }
}

TEST_P(TillProgramTest, OfflineWithoutAShopEndsWithTheTwoLineMessage) {
    RoadChoices c = choices();
    c.online = false;
    QStringList boxes;
    bool mainShown = false;
    const int rc = RunTill(c, boxes, [](TfrmMain&) {}, mainShown);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(mainShown);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    EXPECT_EQ(boxes.first(), QStringLiteral("3|连接服务器失败，无法选择零售店。\n请以连网模式登陆选择零售店。"));
    // The local file was made all the same.
    EXPECT_TRUE(QFile::exists(LocalFilePath(dataFolder())));
}
