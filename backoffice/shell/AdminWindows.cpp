/*
 * Builds the shell's table that pairs a window name with a function creating that window. The list
 * is made once, on the first call, and later calls return the same one. No window exists until a
 * caller runs an entry's function with an owner widget.
 */
#include "backoffice/shell/AdminWindows.h"

#include "backoffice/shell/uChangePasswoed.h"
#include "backoffice/shell/uCreateUpgrade.h"
#include "backoffice/shell/uImportBaseInfo.h"
#include "backoffice/shell/uNDjiezhuan.h"
#include "backoffice/shell/uSysTemReset.h"
#include "backoffice/shell/uSystemLog.h"
#include "backoffice/shell/uUserInfo.h"

const WindowList& AdminWindows() {
    // The lambdas capture nothing and keep no window, so running an entry twice constructs two
    // separate windows.
    static const WindowList windows = {
        {QStringLiteral("frmUserInfo"), [](QWidget* owner) -> QWidget* { return new TfrmUserInfo(owner); }},
        {QStringLiteral("frmChangePasswoed"),
         [](QWidget* owner) -> QWidget* { return new TfrmChangePasswoed(owner); }},
        {QStringLiteral("frmSystemLog"), [](QWidget* owner) -> QWidget* { return new TfrmSystemLog(owner); }},
        {QStringLiteral("frmSysTemReset"), [](QWidget* owner) -> QWidget* { return new TfrmSysTemReset(owner); }},
        {QStringLiteral("frmNDjiezhuan"), [](QWidget* owner) -> QWidget* { return new TfrmNDjiezhuan(owner); }},
        {QStringLiteral("frmImportBaseInfo"),
         [](QWidget* owner) -> QWidget* { return new TfrmImportBaseInfo(owner); }},
        {QStringLiteral("frmCreateUpgrade"),
         [](QWidget* owner) -> QWidget* { return new TfrmCreateUpgrade(owner); }},
    };
    return windows;
}
