/*
 * Holds one folder for the whole process, in memory only, and works out from it where each dialog
 * starts. The stored folder is tested on every read, so one deleted or unmounted since the last
 * save gives way to the documents folder.
 */
#include "core/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& chosenFolder() {
    static QString folder;
    return folder;
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    // A desktop without a documents folder: the home folder, never the program's.
    return QDir::homePath();
}
} // namespace

QString SaveDialogFolder() {
    const QString& chosen = chosenFolder();
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) return chosen;
    return documentsFolder();
}

QString SaveDialogStartPath(const QString& suggestedName) {
    if (suggestedName.isEmpty()) return SaveDialogFolder();
    if (suggestedName.contains(QLatin1Char('/')) || QFileInfo(suggestedName).isAbsolute())
        return suggestedName;
    return QDir(SaveDialogFolder()).filePath(suggestedName);
}

void RememberSaveDialogChoice(const QString& fileName) {
    if (fileName.isEmpty()) return;
    // Only the folder is kept: "/a/b/x.xls" leaves "/a/b". A relative name is resolved against the
    // working folder.
    chosenFolder() = QFileInfo(fileName).absolutePath();
}

void ForgetSaveDialogChoice() {
    chosenFolder().clear();
}
