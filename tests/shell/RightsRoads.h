#pragma once
// The table of guarded actions and the roads that reach them, run through the
// real program (RunTessaly): an operator without the right takes each road and
// must meet a refusal or a greyed control with the database unchanged; an
// operator holding the right takes the same road and the action works.
//
// A row names the rights both operators hold (`base`), the right the road
// needs (`needed`, held only by the second operator, or `administrator`: the
// second operator is an administrator), the rows the road works on
// (`prepare`), the road itself (`steps`, run once for each operator) and what
// the guarded action changes (`state`, read before and after each half).

#include "core/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TfrmMain;

// A right on a module: `right` is an XTSysRight.AsRightName ("bAdd", "bEdit",
// "bView", ...), or "*" for every right of the module.
struct RightGrant {
    QString module;
    QString right;
};

struct RoadContext {
    Connection& db;     // the test's own connection to the account
    QStringList& boxes; // message boxes answered so far in this run ("type: title | message")
    bool withRight;     // false: the clerk without the right; true: the operator holding it
    // A step that finds the road's control greyed (disabled, hidden, read-only)
    // says so here; the runner accepts it in place of a refusal box.
    QStringList greyed;
    // Free for a road's own steps to pass values along.
    QMap<QString, QVariant> memo;
    // The main window, when shown.
    TfrmMain* main() const;
    // True when a box answered in this half of the run contains the text.
    bool boxSaid(const QString& text) const;
    int boxesAtStart = 0;
};

// Runs on the timer's ticks after the operator is logged in, until it returns
// true. A step that opens a modal loop (a click that shows a dialog) must make
// the click later (RoadLater) so the timer stays free to drive that loop. The
// last step of a road leaves the main window with no dialog of the road open.
using RoadStep = std::function<bool(RoadContext&)>;

struct RightsRoad {
    QString name;
    QList<RightGrant> base;
    QList<RightGrant> needed;
    bool administrator = false;
    std::function<void(Connection&)> prepare;
    QList<RoadStep> steps;
    std::function<QString(Connection&)> state;
    // The refusal expected in the half without the right; empty: the usual
    // rights messages, or a step's note that the control was greyed.
    QString refusal;
};

// The refusal texts of the back office.
extern const QString kRoadRefusedRight;  // "对不起！您没有权限使用该功能，请与系统管理员联系!"
extern const QString kRoadAdminOnly;     // "对不起，只有系统管理员有该权限！"

// Runs fn after the present timer tick.
void RoadLater(std::function<void()> fn);
// A step that runs the main menu's item (its object name, "N..." ) once.
RoadStep RoadMenu(const QString& item);
// A step that waits until a visible widget of the type is shown (top-level or
// inside the main window), then hands it to fn, which returns true when done.
template <class T> RoadStep RoadOn(std::function<bool(T*, RoadContext&)> fn);
// A step that closes every visible window of the road but the main window
// (the windows inside its work area and top-level dialogs).
RoadStep RoadCloseWindows();

// The tables, one per group of guarded actions.
QList<RightsRoad> AdministratorRowRoads(); // operators' rows and the continue box
QList<RightsRoad> EditorRoads();           // nested "新增" in record editors, imports that make goods
QList<RightsRoad> WindowActionRoads();     // exports, and writes reached from a menu or a button of their own
QList<RightsRoad> OfferedRightRoads();     // administrator-only actions and the rights the rights window offers

// ---- template implementation ----
#include <QApplication>
#include <QWidget>
template <class T> RoadStep RoadOn(std::function<bool(T*, RoadContext&)> fn) {
    return [fn](RoadContext& ctx) -> bool {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return fn(w, ctx);
            for (T* w : top->findChildren<T*>())
                if (w->isVisible()) return fn(w, ctx);
        }
        return false;
    };
}
