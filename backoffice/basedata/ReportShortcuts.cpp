/*
 * Finds report actions in a main window's menu bar by object name and puts copies of them into a
 * list's report menu. AddReportShortcuts asks MainMenuItem for each name in turn, so the menu
 * keeps the caller's order.
 */
#include "backoffice/basedata/ReportShortcuts.h"

#include "core/ui/RootBaseInfo.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

QAction* MainMenuItem(const QWidget* from, const QString& name) {
    if (!from || name.isEmpty()) return nullptr;
    // The main window's own menu bar, not a copy another list holds; a list
    // shown on its own takes the main window of the program.
    QList<const QWidget*> tops{from->window()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain") && w != from->window()) tops << w;
    for (const QWidget* top : tops)
        for (QMenuBar* bar : top->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            for (QAction* a : bar->findChildren<QAction*>())
                if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

void AddReportShortcuts(TfrmRootBaseInfo& list, const QStringList& itemNames) {
    QMenu* menu = list.suipopReport;
    // Names without an item are skipped, which can leave separators side by side; collapsing shows
    // them as one.
    menu->setSeparatorsCollapsible(true);
    for (const QString& name : itemNames) {
        if (name == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* item = MainMenuItem(&list, name);
        if (!item) continue;
        QAction* copy = TfrmRootBaseInfo::AddMenuItemCopy(menu, item);
        // The signal tells only of later changes, so the present state is copied first. The copy
        // is the connection's context, so its end also ends the link.
        copy->setVisible(item->isVisible());
        QObject::connect(item, &QAction::changed, copy,
                         [copy, item] { copy->setVisible(item->isVisible()); });
    }
    // A widget in a toolbar is shown through the action that holds it.
    for (QAction* a : list.suitbHead->actions())
        if (list.suitbHead->widgetForAction(a) == list.bbtAA) a->setVisible(true);
}
