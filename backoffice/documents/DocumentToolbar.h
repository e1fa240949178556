#pragma once
// Which toolbar actions of a document window are enabled: by the window's
// state (new, edit, browse), by the operator's rights (the Tag of the eight
// guarded actions) and by the shown document's flags (approved, red, reversed).
// Plain rules over names, without widgets; the window applies the answer to
// its QActions.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

enum class ToolbarState { New = 1, Edit = 2, Browse = 3 };

namespace DocumentActions {
// Every action of the document window, by objectName.
const QStringList& All();
// The eight actions whose Tag carries the operator's right.
const QStringList& Guarded();
} // namespace DocumentActions

// The shown document as the enabling rules see it.
struct DocumentFlags {
    bool hasRow = false;
    bool hasCheckFlag = false; // the master has the column
    bool checked = false;      // CheckFlag = 1
    bool red = false;          // RedFlag = 1: a red document
    bool hasRed = false;       // HasRed = 1: a reversed document
};

// What the document kind can do at all (an approval that would change
// nothing is never offered).
struct DocumentAbilities {
    bool approve = true;
    bool unApprove = true;
    bool red = true;
};

struct ToolbarEnabling {
    QHash<QString, bool> enabled; // action name -> enabled
    bool dataWritable = false;    // header controls and the line grid
    bool isEnabled(const QString& action) const { return enabled.value(action, false); }
};

// A toolbar as the form design has it: every action enabled, data read-only.
ToolbarEnabling DesignToolbar();

// The enabling matrix of a state; then every guarded action without its Tag
// (not in `tags`) is disabled: a Tag never enables by itself.
void SetsuiToolar(ToolbarEnabling& t, ToolbarState state, const QSet<QString>& tags);

// The step after every opening of the master: approval-dependent enabling of
// bEdit, bDeleteOrder, bCheck, bRed and bUnCheck by the document's flags, the
// rights and what the kind can do.
void ApplyDocumentFlags(ToolbarEnabling& t, const DocumentFlags& flags, const QSet<QString>& tags,
                        const DocumentAbilities& abilities);
