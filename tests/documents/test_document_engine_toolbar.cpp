// The toolbar of a document window: which actions each state, the
// operator's rights and the shown document's flags leave enabled.

#include "backoffice/documents/DocumentToolbar.h"

#include <gtest/gtest.h>

namespace {
// Builds the set from the guarded actions themselves, since a right carries the name of the action
// it unlocks; an action newly added to that list is covered without an edit here.
QSet<QString> allRights() {
    QSet<QString> s;
    for (const QString& a : DocumentActions::Guarded())
        s.insert(a);
    return s;
}

// The enabled actions, sorted, as one text.
QString enabledOf(const ToolbarEnabling& t) {
    QStringList on;
    for (const QString& a : DocumentActions::All())
        if (t.isEnabled(a)) on << a;
    // Sorted so that the comparison doesn't depend on the order in which the action list is
    // declared; the expected text goes through sorted() for the same reason.
    on.sort();
    return on.join(' ');
}

// Brings a hand-written list into the form enabledOf() returns: "bSave bCancel" becomes "bCancel
// bSave". Empty parts are skipped, so extra spaces don't matter and an empty text stays empty.
QString sorted(const QString& names) {
    QStringList l = names.split(' ', Qt::SkipEmptyParts);
    l.sort();
    return l.join(' ');
}
} // namespace

TEST(DocumentToolbarTest, EachStateWithAndWithoutRightsEnablesItsActions) {
    // A null enabled stands for the browseAll list; writable is the expected dataWritable.
    struct Case {
        const char* name;
        ToolbarState state;
        QSet<QString> rights;
        const char* enabled;
        bool writable;
    };
    const QString browseAll =
        QStringLiteral("bAdd bEdit bCopy bQuit bDeleteOrder bPrint bQuery bCheck bFirOrder "
                       "bPreOrder bNextOrder bLastOrder bExcel");
    // In browse, losing every right takes the 13 actions of browseAll down to 7: bAdd, bEdit,
    // bDeleteOrder, bPrint, bCheck and bExcel go. Granting bAdd and bPrint alone brings back just
    // those two, making 9.
    const Case cases[] = {
        {"new, every right", ToolbarState::New, allRights(), "bCancel bSave bDeleteLine bCopy bQuit bExcel",
         true},
        {"edit, every right", ToolbarState::Edit, allRights(), "bCancel bSave bDeleteLine bCopy bQuit bExcel",
         true},
        {"browse, every right", ToolbarState::Browse, allRights(), nullptr, false},
        // Export is in no state's row: only its right switches it off.
        {"new, no right", ToolbarState::New, {}, "bCancel bSave bDeleteLine bCopy bQuit", true},
        {"browse, no right",
         ToolbarState::Browse,
         {},
         "bCopy bQuit bQuery bFirOrder bPreOrder bNextOrder bLastOrder",
         false},
        {"browse, only add and print",
         ToolbarState::Browse,
         {"bAdd", "bPrint"},
         "bAdd bPrint bCopy bQuit bQuery bFirOrder bPreOrder bNextOrder bLastOrder",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh toolbar for each row, so nothing enabled by the previous row carries over.
        ToolbarEnabling t = DesignToolbar();
        SetsuiToolar(t, c.state, c.rights);
        EXPECT_EQ(enabledOf(t), sorted(c.enabled ? QString::fromLatin1(c.enabled) : browseAll));
        // Follows the state, not the rights: a new document stays writable even with no right at
        // all.
        EXPECT_EQ(t.dataWritable, c.writable);
    }
    // A right never enables by itself: red and un-approve stay off in browse.
    ToolbarEnabling t = DesignToolbar();
    // With every right granted, only the state can be what keeps the two actions below off.
    SetsuiToolar(t, ToolbarState::Browse, allRights());
    EXPECT_FALSE(t.isEnabled("bRed"));
    EXPECT_FALSE(t.isEnabled("bUnCheck"));
}

TEST(DocumentToolbarTest, TheShownDocumentsFlagsDecideEditApproveRedAndUnApprove) {
    // The flags are filled by position: in the rows below the second is false where there is no
    // approval column, the third marks approved, the fourth a red document and the fifth one
    // already reversed.
    struct Case {
        const char* name;
        DocumentFlags flags;
        QSet<QString> rights;
        DocumentAbilities abilities;
        const char* enabled; // among bEdit bDeleteOrder bCheck bRed bUnCheck
    };
    const DocumentAbilities every;
    const DocumentAbilities none{false, false, false};
    // With every right and ability, approval swaps bEdit, bDeleteOrder and bCheck for bRed and
    // bUnCheck; a red or already reversed document then loses those two as well.
    const Case cases[] = {
        {"no document", {}, allRights(), every, "bEdit bDeleteOrder bCheck"},
        {"not approved", {true, true, false, false, false}, allRights(), every, "bEdit bDeleteOrder bCheck"},
        {"approved", {true, true, true, false, false}, allRights(), every, "bRed bUnCheck"},
        {"approved, without red right", {true, true, true, false, false}, {"bUnCheck"}, every, "bUnCheck"},
        {"approved red document", {true, true, true, true, false}, allRights(), every, ""},
        {"approved and reversed", {true, true, true, false, true}, allRights(), every, ""},
        {"no approval column",
         {true, false, false, false, false},
         allRights(),
         every,
         "bEdit bDeleteOrder bCheck"},
        // A kind that cannot approve never offers it: nothing is reported done for nothing.
        {"kind without approval", {true, true, false, false, false}, allRights(), none, "bEdit bDeleteOrder"},
        {"approved, kind without un-approval or red",
         {true, true, true, false, false},
         allRights(),
         none,
         ""},
        {"not approved, no rights", {true, true, false, false, false}, {}, every, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarEnabling t = DesignToolbar();
        SetsuiToolar(t, ToolbarState::Browse, c.rights);
        // Runs after the state is set, because it must turn on bRed and bUnCheck, which browse
        // leaves off. It takes the rights again so that what it turns on still needs its right.
        ApplyDocumentFlags(t, c.flags, c.rights, c.abilities);
        QStringList on;
        // The result is not sorted here, so the expected texts must name actions in this order:
        // "bRed bUnCheck", not the reverse. Actions outside these five are not checked.
        for (const char* a : {"bEdit", "bDeleteOrder", "bCheck", "bRed", "bUnCheck"})
            if (t.isEnabled(QString::fromLatin1(a))) on << QString::fromLatin1(a);
        EXPECT_EQ(on.join(' '), QString::fromLatin1(c.enabled));
    }
}
