#pragma once
// The buttons of the sale's dialogs, made one way.

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace pos {

// A dialog button named for the key walk and the translation. It is never
// the default button, so Enter stays with the edit that has it; a keypad or
// function button (`takesFocus` false) leaves the focus where it is.
QPushButton* SaleDialogButton(QWidget* parent, const QString& name, const QString& caption,
                              bool takesFocus = true);
// The two buttons at a dialog's foot, to the right, added to the layout.
void AddButtonRow(QBoxLayout* layout, QPushButton* first, QPushButton* second);

} // namespace pos
