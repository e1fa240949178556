#include "backoffice/shell/HomeWindows.h"

#include "backoffice/shell/uAfficheInfo.h"
#include "backoffice/shell/uFZMemory.h"
#include "backoffice/shell/uGuidForm.h"

const WindowList& HomeWindows() {
    static const WindowList windows = {
        {QStringLiteral("frmGuidForm"), [](QWidget* owner) -> QWidget* { return new TfrmGuidForm(owner); }},
        {QStringLiteral("frmAfficheInfo"),
         [](QWidget* owner) -> QWidget* { return new TfrmAfficheInfo(owner); }},
        {QStringLiteral("frmFZMemory"), [](QWidget* owner) -> QWidget* { return new TfrmFZMemory(owner); }},
    };
    return windows;
}
