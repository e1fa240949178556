/*
 * Computes which actions of a document window are enabled, as a map from action name to bool.
 * DesignToolbar fills the map, SetsuiToolar applies the window state and takes away guarded
 * actions without a right, and ApplyDocumentFlags adjusts five actions by the shown document. Each
 * step overwrites entries of the one before, so the order matters: run last, SetsuiToolar would
 * switch bRed and bUnCheck off again.
 */
#include "backoffice/documents/DocumentToolbar.h"

const QStringList& DocumentActions::All() {
    static const QStringList names = {
        QStringLiteral("bAdd"),         QStringLiteral("bEdit"),      QStringLiteral("bDeleteLine"),
        QStringLiteral("bDeleteOrder"), QStringLiteral("bCancel"),    QStringLiteral("bSave"),
        QStringLiteral("bCheck"),       QStringLiteral("bUnCheck"),   QStringLiteral("bCopy"),
        QStringLiteral("bRed"),         QStringLiteral("bQuery"),     QStringLiteral("bPrint"),
        QStringLiteral("bExcel"),       QStringLiteral("bQuit"),      QStringLiteral("bFirOrder"),
        QStringLiteral("bPreOrder"),    QStringLiteral("bNextOrder"), QStringLiteral("bLastOrder")};
    return names;
}

const QStringList& DocumentActions::Guarded() {
    static const QStringList names = {QStringLiteral("bAdd"),         QStringLiteral("bEdit"),
                                      QStringLiteral("bDeleteOrder"), QStringLiteral("bPrint"),
                                      QStringLiteral("bExcel"),       QStringLiteral("bCheck"),
                                      QStringLiteral("bRed"),         QStringLiteral("bUnCheck")};
    return names;
}

ToolbarEnabling DesignToolbar() {
    ToolbarEnabling t;
    for (const QString& a : DocumentActions::All())
        t.enabled.insert(a, true);
    return t;
}

// bExcel appears in none of the state lists, so it keeps the value it came with unless its right
// is missing.
void SetsuiToolar(ToolbarEnabling& t, ToolbarState state, const QSet<QString>& tags) {
    const bool browse = state == ToolbarState::Browse;
    const auto set = [&](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            t.enabled[QString::fromLatin1(n)] = on;
    };
    set({"bAdd", "bEdit"}, browse);
    set({"bCancel", "bSave", "bDeleteLine"}, !browse);
    set({"bCopy", "bQuit"}, true);
    set({"bDeleteOrder", "bPrint", "bQuery", "bCheck"}, browse);
    set({"bFirOrder", "bPreOrder", "bNextOrder", "bLastOrder"}, browse);
    set({"bRed", "bUnCheck"}, false);
    t.dataWritable = !browse;
    // This runs after the state lists because they switch guarded actions on without looking at
    // the rights.
    for (const QString& a : DocumentActions::Guarded())
        if (!tags.contains(a)) t.enabled[a] = false;
}

void ApplyDocumentFlags(ToolbarEnabling& t, const DocumentFlags& flags, const QSet<QString>& tags,
                        const DocumentAbilities& abilities) {
    const auto right = [&](const char* a) { return tags.contains(QString::fromLatin1(a)); };
    // The approved branch needs a row, the column and the flag together, so a master without
    // CheckFlag counts as unapproved and gets neither bRed nor bUnCheck.
    if (flags.hasRow && flags.hasCheckFlag && flags.checked) {
        t.enabled[QStringLiteral("bEdit")] = false;
        t.enabled[QStringLiteral("bDeleteOrder")] = false;
        t.enabled[QStringLiteral("bCheck")] = false;
        t.enabled[QStringLiteral("bRed")] = right("bRed") && abilities.red;
        t.enabled[QStringLiteral("bUnCheck")] = right("bUnCheck") && abilities.unApprove;
    } else {
        t.enabled[QStringLiteral("bEdit")] = right("bEdit");
        t.enabled[QStringLiteral("bDeleteOrder")] = right("bDeleteOrder");
        t.enabled[QStringLiteral("bCheck")] = right("bCheck") && abilities.approve;
        t.enabled[QStringLiteral("bRed")] = false;
        t.enabled[QStringLiteral("bUnCheck")] = false;
    }
    // A red or already reversed document loses both actions even when approved: with CheckFlag 1,
    // HasRed 1 and the right and ability for bRed, the branch above enables it and this step
    // disables it again.
    if (flags.hasRow && (flags.red || flags.hasRed)) {
        t.enabled[QStringLiteral("bRed")] = false;
        t.enabled[QStringLiteral("bUnCheck")] = false;
    }
}
