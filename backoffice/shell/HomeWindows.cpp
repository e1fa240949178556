/*
 * Maps the form names of the home screens to factories; each factory call makes a new window with
 * the given owner as parent.
 */
#include "backoffice/shell/HomeWindows.h"

#include "backoffice/shell/uAfficheInfo.h"
#include "backoffice/shell/uFZMemory.h"
#include "backoffice/shell/uGuidForm.h"
#include "backoffice/shell/uMainDock.h"

const WindowList& HomeWindows() {
    // Built once on the first call and kept until the program ends, so callers may hold the
    // returned reference.
    static const WindowList windows = {
        {QStringLiteral("frmGuidForm"), [](QWidget* owner) -> QWidget* { return new TfrmGuidForm(owner); }},
        {QStringLiteral("frmMainDock"), [](QWidget* owner) -> QWidget* { return new TfrmMainDock(owner); }},
        {QStringLiteral("frmMainDockC"), [](QWidget* owner) -> QWidget* { return new TfrmMainDockC(owner); }},
        {QStringLiteral("frmAfficheInfo"),
         [](QWidget* owner) -> QWidget* { return new TfrmAfficheInfo(owner); }},
        {QStringLiteral("frmFZMemory"), [](QWidget* owner) -> QWidget* { return new TfrmFZMemory(owner); }},
    };
    return windows;
}
