#pragma once
// The functions a document's prints call in their templates, by name, with one
// argument:
//   ChangeToCh(x)  the amount x in words: Chinese capital money numerals
//                  ("壹仟贰佰叁拾肆元伍角"), or in English when the operator works
//                  in English ("One Thousand Two Hundred Thirty-Four and
//                  50/100"); empty when x is empty or no number.
//   CheckInt(x)    "1" when the text of x is a whole number that fits 32 bits
//                  ("12", and 12.00, which prints as "12"), else "0".
// A window registers them on its print's data; a template that calls a
// function its print does not have fails with a message naming it.

#include <QString>

class Decimal;
class ReportData;

inline constexpr const char* kChangeToChFunction = "ChangeToCh";
inline constexpr const char* kCheckIntFunction = "CheckInt";

QString ReportChangeToCh(const QString& value);
// An amount in English words, the cents as a fraction of 100.
QString MoneyToEnglishWords(const Decimal& amount);
QString ReportCheckInt(const QString& value);

// Registers ChangeToCh and CheckInt on the data of a document's print.
void AddDocumentPrintFunctions(ReportData& data);
