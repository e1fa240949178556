// Tessaly: the back office. Creates the main window and the data module,
// runs the start-up, and enters the message loop once an operator logged in.
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Tessaly"));
    // Chinese captions need a CJK font; WenQuanYi Zen Hei is installed with the program.
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei"))) {
        QFont f(QStringLiteral("WenQuanYi Zen Hei"));
        f.setPointSize(10);
        QApplication::setFont(f);
    }
    InstallMessageDialog();
    TfrmMain mainWindow;
    TDMFM::instance();
    if (!mainWindow.IniMain()) {
        TDMFM::instance().closeAll();
        return 0;
    }
    mainWindow.showMaximized();
    const int rc = app.exec();
    TDMFM::instance().closeAll();
    return rc;
}
