#pragma once
// Text that enters the program from the keyboard or a file, checked once
// where it enters. A NUL character (U+0000) cannot travel to PostgreSQL as a
// bound value (its driver writes values into the statement, and the server's
// text ends at a NUL), so a search or an import holding one would stop with
// the engine's raw complaint; it is refused before any SQL with one message,
// on both engines alike.

#include <QString>
#include <stdexcept>

// Whether the text holds a NUL character.
bool HasNulCharacter(const QString& text);
// The refusal of a text holding a NUL character, in the program's language,
// naming the input ("【商品编号】含有空字符（NUL）..."); an empty text when the
// text is fine.
QString NulCharacterRefusal(const QString& text, const QString& caption);
// Throws std::invalid_argument carrying the refusal when the text holds a NUL character.
void CheckInputText(const QString& text, const QString& caption);
