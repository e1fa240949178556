#pragma once
// The till's base forms. Every till window is a TfrmRoot: it sees every key
// before its controls (Enter moves on, Esc closes, Up and Down move through
// the controls, as every base form of the system does), takes the till's
// skin (a style sheet) and shows its texts in the till's language when it is
// shown. TfrmRootSui and TfrmRootDialog are the skinned window and the modal
// dialog on it; TfrmRootFullSreen (unit uFullSreen) covers the whole screen.
//
// A till window has no rights check of its own: a window that needs a right
// tests it when it is shown (HasPosRight) and closes.

#include "core/ui/FormKeys.h"

#include <QDialog>
#include <QString>

class QMenu;
class QAction;

namespace pos {

class TfrmRoot : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmRoot(QWidget* owner = nullptr, const QString& formName = QString());

    bool UpKey = false; // the last focus move by arrow key went up
    // The maintainer's pop-up (attached to no control): the form's language
    // editor and the collection of its untranslated texts into JBCompent.
    QMenu* suiPopupMenuCompent;
    QAction* N1; // "模块语言修改"
    QAction* N2; // "查漏自动增加"

    // Enter, Esc, Up and Down as every base form takes them; a window adds its own keys.
    virtual bool FormKeyDown(QWidget* focused, QKeyEvent* e);
    // Adds a JBCompent row (in the local file) for every named text of the window that has none.
    virtual void CollectUntranslated();
    // Opens the language editor of the form (Chinese or English by the language).
    void OpenLanguageEditor();

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Runs when the form is shown: the skin and the translation.
    virtual void FormShow();
};

class TfrmRootSui : public TfrmRoot {
    Q_OBJECT
  public:
    using TfrmRoot::TfrmRoot;
};

// A fixed modal dialog, centred: over its owner when the owner is shown, else
// on the screen (the start-up's dialogs come before the main window), wholly
// inside the screen's free area with its frame, and wide enough for its title
// with the program's name that the title bar adds.
class TfrmRootDialog : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmRootDialog(QWidget* owner = nullptr, const QString& formName = QString());

  protected:
    void FormShow() override;
};

// Places a till dialog as TfrmRootDialog places itself: wide enough for its
// title, centred over its shown owner or on the screen, inside the screen's
// free area with its frame. Run when it is shown, its texts translated.
void PlaceTillDialog(QWidget& dialog);

// The till's skin: the style sheet of the program folder's
// SysFile/Themes/<name>.qss when there is one, else the built-in look.
QString TillStyleSheet(const QString& themeName = QStringLiteral("Blue"));

// The program folder's SysFile/ (templates, pictures and skins ship there).
QString ProgramSysFileDir();

} // namespace pos
