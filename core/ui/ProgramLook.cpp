#include "core/ui/ProgramLook.h"

#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void InstallProgramLook() {
    // Chinese captions need a CJK font; WenQuanYi Zen Hei is installed with the program.
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei"))) {
        QFont f(QStringLiteral("WenQuanYi Zen Hei"));
        f.setPointSize(10);
        QApplication::setFont(f);
    }
    InstallMessageDialog();
}
