#pragma once
// Where a test leaves a picture of a window for a person to look at: the
// folder named by TESSALY_SHOT_DIR when it is set (kept after the run), else
// a temporary folder of this test process, removed when the process ends, so
// tests running side by side never share or overwrite each other's pictures.

#include <QString>

class QWidget;

QString ShotFolder();
// Saves a picture of the widget as "<name>.png" in ShotFolder(); returns its path.
QString SaveShot(QWidget* widget, const QString& name);
