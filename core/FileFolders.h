#pragma once
// Where the save and export dialogs start. The first one of a run opens in
// the user's documents folder, not in the program's own folder (the working
// folder a file dialog falls back to); once the user has chosen a file in one
// of them, the next one opens where that file went.

#include <QString>

// The folder the next save or export dialog starts in.
QString SaveDialogFolder();
// A suggested name for a save dialog: a bare name goes into SaveDialogFolder();
// a name with a folder part (or an empty one) is left as it is.
QString SaveDialogStartPath(const QString& suggestedName);
// Records the file the user chose in a save or export dialog; its folder is
// where the next one starts. An empty name (a cancelled dialog) changes nothing.
void RememberSaveDialogChoice(const QString& fileName);
// Forgets the choice (tests; a new run starts in the documents folder again).
void ForgetSaveDialogChoice();
