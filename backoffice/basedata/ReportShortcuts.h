#pragma once
// The report button of a base-data list: copies of main-menu report items,
// found by their component names ("N178") in the menu bar of the main window
// the list sits in. A copy follows its item (enabled exactly while the item
// is, hidden when the item is hidden) and runs it; "-" is a separator. A list
// outside a main window, or a name the menu lacks, gets no copy.

#include <QStringList>

class QAction;
class QWidget;
class TfrmRootBaseInfo;

// The main menu's item of that component name (case ignored) in the main
// window that holds the widget; nullptr when there is none.
QAction* MainMenuItem(const QWidget* from, const QString& name);
// Fills the list's report menu with the copies in order and shows its report button.
void AddReportShortcuts(TfrmRootBaseInfo& list, const QStringList& itemNames);
