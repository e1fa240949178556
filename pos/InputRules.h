#pragma once
// The rules of the till's input dialogs, without the windows: what a value
// of each kind must look like, and what the on-screen keys type.

#include "core/db/Decimal.h"

#include <QString>

namespace pos {

// intDataType of the input dialogs.
enum InputDataType { idtInteger = 1, idtText = 2, idtDecimal = 3 };

// The message an input dialog shows for the text, or '' when the text is
// accepted: "不能为空。" for an empty text, "请输入整数！" for type 1 and
// "您输入的不是数字。" for type 3 when the text is not such a number (the one
// reader of typed numbers, ReadTypedNumber), "数值超出范围：" and the text for
// digits too many to hold. Any other type accepts any non-empty text. For an
// accepted number of type 1 or 3, *value gets the number read: the caller
// goes on with it, never with the text.
QString InputRefusal(int dataType, const QString& text, Decimal* value = nullptr);

// A key of the keypad appends its whole text at the end; a letter key types
// its upper-case letter while caps is on, else the lower-case one.
QString KeypadAppend(const QString& text, const QString& key, bool caps);
// "删除": the text without its last character.
QString KeypadDelete(const QString& text);

// The lock dialog's checks: '' when accepted.
QString LockPasswordRefusal(const QString& password, const QString& confirmation);

} // namespace pos
