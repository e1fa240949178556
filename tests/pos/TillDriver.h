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

// Runs the program with the choices; `atMain` runs once the main window shows
// (then the window is closed through its exit question). Message boxes are
// answered Yes or OK and recorded in `boxes` as "type|title|message".
// Returns the program's exit code; `mainShown` tells whether the main window came.
int RunTill(const RoadChoices& choices, QStringList& boxes, const std::function<void(pos::TfrmMain&)>& atMain,
            bool& mainShown);

} // namespace tilldrive
