#pragma once
// Types text into a widget as an operator would, one key press per character.
// QTest::keyClicks only knows Latin-1 keys and aborts on Chinese text, so
// every character outside ASCII is sent as a key event carrying its text.

#include <QString>
#include <QStringList>

class QWidget;

void TypeText(QWidget* widget, const QString& text);

// The texts that are not a plain decimal, or that a reader of its own would
// take for another number, to type into every box that takes one. " 50 "
// comes last, so what a box holds afterwards was read from a typed text.
QStringList HostileNumberTexts();
