/*
 * Renders a widget into a PNG file, in a folder that is either configured or made for this
 * process.
 */
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

QString ShotFolder() {
    const QString chosen = qEnvironmentVariable("TESSALY_SHOT_DIR");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return chosen;
    }
    // Created on the first call and shared by later ones; its destructor deletes the folder.
    static QTemporaryDir own(QDir::tempPath() + QStringLiteral("/tessaly-shots-XXXXXX"));
    return own.path();
}

QString SaveShot(QWidget* widget, const QString& name) {
    // Pending layout and paint events must run first.
    QApplication::processEvents();
    const QString path = ShotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}
