#pragma once
// The keyboard walk every base form shares, whichever family it belongs to:
// Enter moves to the next control (grids, memos and trees keep it), Esc closes
// the form, Up and Down move to the previous or next control unless the
// focused control needs them (memos, trees, open or Alt-held combo boxes,
// grids with rows to move through, lists with items to move through).
//
// A form takes part by registering its key handler when it is made: the key
// preview then hands it the arrows before its controls see them, and the
// nearest registered form above a control is the form the control belongs to.

#include <QWidget>
#include <functional>

class QKeyEvent;

// Handles a key the form sees before (arrows) or after (others) its focused
// control; true when the key was used.
using FormKeyHandler = std::function<bool(QWidget* focused, QKeyEvent* e)>;
// Registers the form (until it is destroyed).
void RegisterFormKeyHost(QWidget* form, FormKeyHandler handler);
// True for a registered form.
bool IsFormKeyHost(const QObject* o);

// The form a widget belongs to: the nearest registered form above it (or
// itself), not crossing into another window (a popup list, a message box).
QWidget* OwningForm(QWidget* w);

// Enter, Esc, Up and Down as above for `form`; `upKey` records whether the last
// move by arrow went up. True when the key was used.
bool NavigateFormKey(QWidget* form, QWidget* focused, QKeyEvent* e, bool& upKey);

// Moves the focus from `from` to the next (or previous) control of the form in
// tab order, treating a composite control (a combo box and its edit, a grid
// and its views) as one. False when there is none.
bool MoveFormFocus(QWidget* form, QWidget* from, bool forward);

// Installs, once, the application-wide preview that hands the arrows (and the
// keys a host asks for through SetFormPreviewKeyTest) to the owning form first.
void InstallFormKeyPreview();
// Extra keys that go to the form before its controls (the back office's
// maintainer keys); by default only Up and Down.
void SetFormPreviewKeyTest(bool (*extra)(const QKeyEvent*));
// True when the form sees this key before its controls.
bool IsFormPreviewKey(const QKeyEvent* e);

// For a form's keyPressEvent: the control a key press that reached the form was
// first given to, or the application's focus widget, limited to the form.
QWidget* FormKeyFocus(QWidget* form);
