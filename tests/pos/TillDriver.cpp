/*
 * Runs the whole program on the test's thread and plays the cashier from a timer that ticks inside
 * the program's own event loops. Each tick looks at the windows in a fixed order, message boxes
 * first and the main window last, and acts on the first match; later ticks take up whatever that
 * action brings. The tick and the queued actions share pending and busyWith, which keep a window
 * from being acted on twice at once. A tick limit ends a run that gets stuck.
 */
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/Messages.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/Main.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uSelectShop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

using namespace pos;

namespace tilldrive {
namespace {
bool AnswerBox(QStringList& shown) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
        if (!box || !box->isVisible()) continue;
        // A box under another modal window takes no input, so the search passes over it.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != box) continue;
        QString line = QString::number(box->DialogType) + QStringLiteral("|") + box->lblTitle->text();
        if (!box->txtMessage->toPlainText().isEmpty()) line += QStringLiteral("|") + box->txtMessage->toPlainText();
        // Recorded before the click, since the click may close the box or open another one; the
        // list thus keeps the order in which boxes were answered.
        shown << line.remove(QLatin1Char('\r'));
        (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
        return true;
    }
    return false;
}


} // namespace

int RunTill(const RoadChoices& choices, QStringList& boxes, const std::function<void(TfrmMain&)>& atMain,
            bool& mainShown, const TillSteps& steps) {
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
    // A QPointer turns null when its window is destroyed, so a new window at the same address is
    // not taken for the busy one.
    QPointer<QWidget> busyWith;
    auto act = [&pending, &busyWith](QWidget* target, std::function<void()> f) {
        pending = true;
        QTimer::singleShot(0, qApp, [&pending, &busyWith, guard = QPointer<QWidget>(target), f = std::move(f)] {
            // Cleared before f runs, because f may sit in a modal window's loop until later ticks
            // answer it. It is also cleared ahead of the guard check, or a vanished window would
            // stop the driver for good.
            pending = false;
            if (!guard) return;
            // Actions nest: while a click on the main window waits for a message box, the box's
            // action runs inside it. Putting the outer window back keeps the main window marked
            // busy until its own click returns.
            QPointer<QWidget> outer = busyWith;
            busyWith = guard;
            f();
            busyWith = outer;
        });
    };
    const std::function<bool(QWidget*)> busy = [&busyWith](QWidget* w) { return busyWith && busyWith == w; };
    const TillAct queued = act;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // 4000 ticks of 20 ms allow at least 80 seconds.
        if (++ticks > 4000) {
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            driver.stop();
            // The driver has stopped, so a question raised by closing a window gets its Yes from
            // this handler instead of waiting in a box.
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
                // One window serves two visits: page 0 takes the server, and a later tick finds
                // the window on its other page and logs in.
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
                // findText gives -1 for a missing name; Cancel lets the run move on after the
                // failure is noted.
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
        // An empty steps function is skipped. While the steps return true, the main window below
        // is neither handed to atMain nor closed.
        if (steps && steps(queued, busy)) return;
        if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
            if (!mainShown) {
                mainShown = true;
                act(main, [&choices, &atMain, main] {
                    SaveShot(main, choices.language == 1 ? "till_main_en" : "till_main_zh");
                    atMain(*main);
                });
                return;
            }
            // Close is requested once; the exit question it raises is answered by later ticks
            // while this action is still running.
            if (!closing) {
                closing = true;
                act(main, [main] { main->close(); });
            }
        }
    });
    driver.start();
    const int rc = RunQTKorvan();
    driver.stop();
    // This also drops a handler the caller had set before the run, so a recorder made earlier
    // hears nothing afterwards.
    SetMessageHandler(nullptr);
    return rc;
}

} // namespace tilldrive
