#pragma once
// The main menu as data: one table of every item of the back office's main
// menu (component name, caption, parent, hidden flag, separator, shortcut, the
// form it opens and how), and the registry of the windows the items open.
//
// The menu bar, and later the tile pages and the guide page, are built from
// this table and find items by their component names ("N206", "NJBGoods"),
// which are therefore part of the program's interface: they are the QActions'
// objectNames. A window item whose form has no registered factory is in the
// menu, disabled, until its window is registered: registering a window is one
// line in the list at the top of MenuRegistry.cpp (or a RegisterWindow call).
//
// Launch patterns:
// - SingleInstance: an open window with the same objectName is brought to the
//   front in normal state; otherwise the factory creates one with the main
//   window as owner and it is shown in the MDI area. It frees itself on close,
//   so the next click creates it anew.
// - Modal: created with the main window as owner, shown modally, released.
// - NewEachTime: a new MDI window on every click; the newest is the form's
//   shared instance.
// - TopLevel: a free top-level window owned by the main window; closing only
//   hides it, and the next click shows the same window again.
// - OwnCode: the item runs code of the main window (exit, operator switch...).

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMdiArea;
class QMenuBar;
class QWidget;

enum class LaunchPattern { None, SingleInstance, Modal, NewEachTime, TopLevel, OwnCode };

struct MenuItemDef {
    QString name;    // component name; empty for a separator line
    QString caption; // Chinese caption, translated when shown
    QString parent;  // the menu it sits in; empty for a top menu
    QString form;    // form name of the window it opens; empty for none
    LaunchPattern launch = LaunchPattern::None;
    bool hidden = false;    // invisible from the start (it can still be run by name)
    bool separator = false; // a separator line
    bool submenu = false;   // a menu holding further items
    QString shortcut;       // a key sequence such as "F1"
};

// The whole menu, top menus and their items in menu order.
const std::vector<MenuItemDef>& MainMenuItems();
// The row of an item by name, ignoring case; null when there is none.
const MenuItemDef* FindMenuItemDef(const QString& name);
// Every form name the menu opens, each once, in menu order.
QStringList MenuWindowForms();

// ---- window registry -----------------------------------------------------------
#include "core/ui/WindowCatalog.h" // WindowFactory

// Registers (or replaces) the factory of a form; form names ignore case.
// An empty factory removes the registration.
void RegisterWindow(const QString& formName, WindowFactory factory);
bool IsWindowRegistered(const QString& formName);
WindowFactory WindowFactoryFor(const QString& formName);
// Every registered form name.
QStringList RegisteredWindowForms();

// The window most recently created for the form by the menu (the form's
// "shared variable"); null when none is alive.
QWidget* SharedFormInstance(const QString& formName);

// An open window of that form: one that is alive and neither closed nor being
// freed (a hidden top-level window that only hides on close counts as open;
// a minimised MDI child counts too). Form names match exactly, as FormExists.
QWidget* FindOpenForm(const QString& formName);

// Opens the form by the pattern. `mainWindow` is the owner, `mdi` the area
// that holds MDI children (for SingleInstance and NewEachTime). `setup` runs on
// a newly created window before it is shown (a dialog's public fields). Returns
// the window shown (null for a modal dialog, which is released on return, and
// when the form is not registered).
QWidget* LaunchForm(const QString& formName, LaunchPattern pattern, QWidget* mainWindow, QMdiArea* mdi,
                    const std::function<void(QWidget*)>& setup = {});

// Shows a window that was made elsewhere (a report's drill-down) in the MDI
// area as SingleInstance windows are shown: it frees itself when closed.
void ShowInMdiArea(QWidget* w, QMdiArea* mdi, QWidget* mainWindow);

// ---- the menu bar ---------------------------------------------------------------
// Fills the menu bar from the table. Every item becomes a QAction whose
// objectName is the item's name (a submenu's QMenu carries the name too); window
// items without a registered form are disabled; `onTrigger` runs for an item
// when it is chosen. Captions are the Chinese ones until TranslateMainMenu.
void BuildMainMenu(QMenuBar* bar, const std::function<void(const MenuItemDef&)>& onTrigger);
// Puts every caption through TranslateText (from the table's Chinese caption,
// so switching languages never stacks translations).
void TranslateMainMenu(QMenuBar* bar);
// Whether an item can run: a window item once its form is registered, an item
// with code of its own always. (A hidden QAction reports itself disabled, so
// tiles and the guide page ask here.)
bool MenuItemEnabled(const MenuItemDef& item);
// Enables window items whose form got registered since the menu was built.
void RefreshMenuEnabled(QMenuBar* bar);
// The item's action by name, ignoring case; null when there is none.
QAction* FindMenuAction(const QWidget* root, const QString& name);
