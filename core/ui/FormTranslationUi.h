#pragma once
// The translation of a form's shown texts, shared by every base form family.

class QWidget;

// In English mode: the form's title and the texts of its labels, buttons, check
// boxes, radio buttons, group boxes, tabs, menus and actions, list items, the
// first node of trees and the titles of data grids, each from the Chinese it
// was designed with (kept beside it), so translating again or back to Chinese
// never stacks. Widgets of a nested form are left to that form.
void TranslateWidgetTexts(QWidget* form);
