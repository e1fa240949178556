// The till started as main starts it (RunQTKorvan) on an account with the
// demonstration rows: from the main window's other page the cashier opens
// the goods and sales queries with their keys, the stock with Ctrl+K and the
// function keys with their button, as he would.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "core/CashierRights.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/query/TillQueryWindows.h"
#include "pos/uConnectToServer.h"
#include "pos/uFunKeySet.h"
#include "pos/uLoginOptions.h"
#include "pos/uSelectShop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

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
            bool& mainShown, const std::function<void(QWidget*)>& other) {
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
        if (auto* query = Visible<TfrmTillQuery>(); query && !busy(query)) {
            act(query, [&other, query] { other(query); });
            return;
        }
        if (auto* keys = Visible<TfrmFunKeySet>(); keys && !busy(keys)) {
            act(keys, [&other, keys] { other(keys); });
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

class TillQueryRoadTest : public DbTest {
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
};
TESSALY_BOTH_ENGINES(TillQueryRoadTest);

TEST_P(TillQueryRoadTest, TheCashierOpensTheQueriesFromTheMainWindow) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    QList<int> all;
    for (int i = 1; i <= kCashierRightCount; ++i)
        all << i;
    const QString cashierNo = conn().scalar("SELECT CashierNo FROM QTCashier WHERE CashierCode='001'").toString();
    ASSERT_FALSE(cashierNo.isEmpty());
    ReplaceCashierRights(conn(), cashierNo, all);
    RoadChoices c;
    c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
    c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    QStringList boxes, opened;
    int goodsRows = -1;
    bool mainShown = false;
    const int rc = RunTill(
        c, boxes,
        [&](TfrmMain& main) {
            QTest::keyClick(&main, Qt::Key_F5);
            QTest::keyClick(&main, Qt::Key_F10);
            QTest::keyClick(&main, Qt::Key_F9);
            QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
            main.spbtFunKeySet->click();
        },
        mainShown,
        [&](QWidget* w) {
            opened << w->objectName();
            if (auto* goods = qobject_cast<TfrmQryGoods*>(w)) goodsRows = goods->dts->rowCount();
            if (auto* keys = qobject_cast<TfrmFunKeySet*>(w))
                keys->btnCancel->click();
            else
                w->close();
        });
    EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
    ASSERT_TRUE(mainShown) << boxes.join(" / ").toStdString();
    EXPECT_EQ(opened, QStringList({"frmQryGoods", "frmQrySaleDetail", "frmQryCKCurrStore", "frmFunKeySet"}))
        << boxes.join(" / ").toStdString();
    EXPECT_GT(goodsRows, 0);
}
