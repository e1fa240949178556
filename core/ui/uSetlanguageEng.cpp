/*
 * Passes the shared language editor its English form name and captions.
 */
#include "core/ui/uSetlanguageEng.h"

TfrmSetLanguageEng::TfrmSetLanguageEng(QWidget* owner)
    : TfrmSetLanguage(owner, QStringLiteral("frmSetLanguageEng"), true) {}
