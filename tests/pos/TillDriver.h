#pragma once
// A till run as main starts it (RunQTKorvan), driven through its windows by a
// timer as a cashier would: the log-in options, the server page, the shop
// chooser and the log-in, then the main window.

#include <QString>
#include <QStringList>
#include <functional>

namespace pos {
class TfrmMain;
}

namespace tilldrive {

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
