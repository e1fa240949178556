#pragma once
// What a window may do when it is shown: whether the operator may open its
// module at all, and which of the eight guarded toolbar actions the operator's
// rights switch on. The window (core/ui/Root.h) applies the answer to its
// actions; the decision itself needs no screen.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>

// The eight toolbar actions switched by the rights check, by objectName.
const QStringList& GuardedActionNames();
// The guarded action a right name switches on ("bDelete" switches bDeleteOrder);
// empty for a right that switches no action here (document rights such as "bGoods").
QString GuardedActionForRight(const QString& asRightName);

// Start-up windows that are no modules: no rights check.
bool SkipsRightsCheck(const QString& moduleNo);
// Windows whose opening is not written to the action log.
bool SkipsOpenLog(const QString& moduleNo);
// Windows whose closing is not written to the action log.
bool SkipsLeaveLog(const QString& moduleNo);

struct ModuleRights {
    enum class Decision {
        Untouched,  // no check for this window or nobody logged in: actions keep their design state
        AllGranted, // administrator, or a window that is no main module: all eight on
        Refused,    // no viewing right: the window must not open
        Granted,    // viewing right: exactly the actions in `actions` on
    };
    Decision decision = Decision::Untouched;
    QStringList actions; // guarded actions granted (Granted only)
};

// The rights check of a window of module `moduleNo` for the operator (number,
// code and display name). A module without an XTModule row marked IsMain is no
// main module and grants every action. All values are bound; errors reach the caller.
ModuleRights ReadModuleRights(Connection& c, const QString& moduleNo, const QString& userNo,
                              const QString& userCode, const QString& userName);

// The leaving line of the action log: " 退出" + caption + " 模块".
QString LeaveLogText(const QString& caption);
