#pragma once
// A till run as main starts it (RunQTKorvan), driven through its windows by a
// timer as a cashier would: the log-in options, the server page, the shop
// chooser and the log-in, then the main window.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QStringList>
#include <functional>

namespace pos {
class TfrmMain;
}

namespace tilldrive {

// The window a cashier would act on: the modal one in front when there is one
// (the window under it stays visible but takes no input), else any shown one.
template <typename T> T* Visible() {
    if (QWidget* modal = QApplication::activeModalWidget()) return qobject_cast<T*>(modal);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Answers the visible message box (Yes or OK) and records "type|message".
struct RoadChoices {
    bool online = true;
    QString server, login;
    QString shopName = QStringLiteral("演示零售店");
    QString code = QStringLiteral("001");
    int language = 0;
};

// Queues `f` to run on `target` outside the driver's tick (skipped when the
// window is gone by then); a road's own steps act through it.
using TillAct = std::function<void(QWidget* target, std::function<void()> f)>;
// A road's own steps, offered each tick after the message boxes and the
// log-in windows and before the main window's default: true when it queued
// an action (the tick is then taken). `busy(w)` tells whether an action on w
// is running now (leave w alone then).
using TillSteps = std::function<bool(const TillAct& act, const std::function<bool(QWidget*)>& busy)>;

// Runs the program with the choices; `atMain` runs once the main window shows
// (then the window is closed through its exit question). Message boxes are
// answered Yes or OK and recorded in `boxes` as "type|title|message".
// Returns the program's exit code; `mainShown` tells whether the main window came.
int RunTill(const RoadChoices& choices, QStringList& boxes, const std::function<void(pos::TfrmMain&)>& atMain,
            bool& mainShown, const TillSteps& steps = {});

} // namespace tilldrive
