#pragma once
// Checks of what a window shows in the operator's language, shared by the
// back office's and the till's tests: texts of one language left in the other,
// and grid titles cut by their columns.

#include <QString>
#include <QStringList>

class QWidget;

// Whether a text holds Chinese characters.
bool HasChinese(const QString& text);
// The window's own texts (not data) still in Chinese, as "name=text": its
// title, labels, buttons, group and tab titles, grid titles and footers.
// With `shownOnly`, only what is on screen now: a list's editor, made but not
// yet shown, is translated when it shows.
QStringList ChineseCaptions(QWidget* w, bool shownOnly = false);
// The choices the window offers still in Chinese, as "name=text": the items
// of its drop-down lists that are not filled from data (no item carries a
// record's key) and the texts of its own menu items and actions, which are on
// screen once a list opens or a menu drops down.
QStringList ChineseChoices(QWidget* w);
// The same texts in English while the window speaks Chinese: a text without
// Chinese that holds an English word (three letters or more), as "name=text".
// Key names ("Esc", "F5", "Enter"), "PDF", "SQL" and the like are not words here.
QStringList EnglishCaptions(QWidget* w);
// The visible grid columns of the window narrower than their titles as the
// header draws them, as "grid/title".
QStringList CutGridTitles(QWidget* w);
