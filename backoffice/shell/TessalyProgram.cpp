#include "backoffice/shell/TessalyProgram.h"

#include "backoffice/reports/TemplatePrinting.h"
#include "backoffice/retail/closing/uQTDaySale_Total.h"
#include "backoffice/shell/AutoDayClose.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/ui/ProgramLook.h"
#include "db/InUseRegistry.h"

#include <QApplication>

int RunTessaly() {
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Tessaly"));
    // Qt's own file dialog, not the desktop's: it speaks the program's
    // language through Qt's translations, which the log-in switches.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    UseQtTranslations(intLanguage);
    // The program-wide hooks, all here, so the program runs as its tests do:
    // the font and the message dialog, the reconnection after a lost server,
    // the print templates behind every window's print menu, and the in-use
    // registry every base-data delete consults, the day closing without its
    // dialog.
    InstallProgramLook();
    InstallReconnection();
    InstallTemplatePrinting();
    InstallInUseRegistry();
    // The retail day closing the timed closing and the roll-over run.
    UnattendedDayClosingHook() = [] { RunDaySaleClosing(nullptr); };
    TfrmMain mainWindow;
    TDMFM::instance();
    int rc = 0;
    if (mainWindow.IniMain()) {
        mainWindow.showMaximized();
        rc = QApplication::exec();
    }
    // The connections close while the main window still exists, as they were opened.
    TDMFM::instance().closeAll();
    return rc;
}
