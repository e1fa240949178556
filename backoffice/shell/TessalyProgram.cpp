#include "backoffice/shell/TessalyProgram.h"

#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "core/DMFM.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

int RunTessaly() {
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Tessaly"));
    // Chinese captions need a CJK font; WenQuanYi Zen Hei is installed with the program.
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei"))) {
        QFont f(QStringLiteral("WenQuanYi Zen Hei"));
        f.setPointSize(10);
        QApplication::setFont(f);
    }
    InstallMessageDialog();
    InstallReconnection();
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
