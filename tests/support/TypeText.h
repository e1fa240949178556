#pragma once
// Types text into a widget as an operator would, one key press per character.
// QTest::keyClicks only knows Latin-1 keys and aborts on Chinese text, so
// every character outside ASCII is sent as a key event carrying its text.

#include <QString>

class QWidget;

void TypeText(QWidget* widget, const QString& text);
