/*
 * Builds the table that ties each form name to a function making that window, with the given owner
 * passed to its constructor.
 */
#include "core/ui/CoreWindows.h"

#include "core/ui/uSQLMade.h"
#include "core/ui/uSetColumns.h"
#include "core/ui/uSetLanguage.h"
#include "core/ui/uSetlanguageEng.h"
#include "core/ui/uTranslation.h"

// One line per window: form name and how to make it.
const WindowList& CoreWindows() {
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // static destruction at exit.
    static const WindowList windows = {
        {QStringLiteral("frmSQLMade"), [](QWidget* owner) -> QWidget* { return new TfrmSQLMade(owner); }},
        {QStringLiteral("frmSetColumns"), [](QWidget* owner) -> QWidget* { return new TfrmSetColumns(owner); }},
        {QStringLiteral("frmSetLanguage"), [](QWidget* owner) -> QWidget* { return new TfrmSetLanguage(owner); }},
        {QStringLiteral("frmSetLanguageEng"),
         [](QWidget* owner) -> QWidget* { return new TfrmSetLanguageEng(owner); }},
        {QStringLiteral("frmTranslation"), [](QWidget* owner) -> QWidget* { return new TfrmTranslation(owner); }},
    };
    return windows;
}
