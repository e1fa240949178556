#pragma once
// Text that enters the program from the keyboard or a file, checked once
// where it enters. A NUL character (U+0000) cannot travel to PostgreSQL as a
// bound value (its driver writes values into the statement, and the server's
// text ends at a NUL), so a search or an import holding one would stop with
// the engine's raw complaint; it is refused before any SQL with one message,
// on both engines alike. A text longer than the column it is written to is
// refused the same way before anything is written: PostgreSQL would stop the
// write with its own English, SQLite would keep the text whole and leave the
// fault to whoever reads it later.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <stdexcept>

class Connection;

// Whether the text holds a NUL character.
bool HasNulCharacter(const QString& text);
// The refusal of a text holding a NUL character, in the program's language,
// naming the input ("【商品编号】含有空字符（NUL）..."); an empty text when the
// text is fine.
QString NulCharacterRefusal(const QString& text, const QString& caption);
// The refusal of a text longer than `maxLength` characters, naming the input
// ("【商品编号】不能超过40个字符。"); empty when it fits or maxLength is 0 or less
// (no limit).
QString TextLengthRefusal(const QString& text, int maxLength, const QString& caption);
// Throws std::invalid_argument carrying the refusal when the text holds a NUL character.
void CheckInputText(const QString& text, const QString& caption);
// The same, and refuses a text longer than maxLength characters too.
void CheckInputText(const QString& text, const QString& caption, int maxLength);
// The refusal of one row of a file or a sheet: "第3行：" before the refusal.
QString RowRefusal(int rowNumber, const QString& refusal);

// The refusal of the first bound value of the condition holding a NUL
// character, naming what the condition compares it with: the caption
// `captionOf` gives for the column before its "?" ("a.OrderNo=?" gives
// OrderNo), or "输入的内容" where the text names none; empty when no value
// holds one.
QString ConditionNulRefusal(const QString& sql, const QVariantList& values,
                            const std::function<QString(const QString& column)>& captionOf);

// The declared length in characters of each text column of the table (by
// lower-case column name; a column without a declared length is missing), as
// the table's own definition gives it on either engine. The table's name
// comes from the code.
QHash<QString, int> TextColumnLengths(Connection& c, const QString& table);
