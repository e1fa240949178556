#pragma once
// The Chinese/English phrase table and the translation routines. Every text
// the program shows passes through TranslateText; in Chinese mode (intLanguage
// 0) it comes back unchanged.

#include <QString>

class DataSet;

QString LookupPhrase(const QString& text, int language);
QString TranslatePhrase(const QString& text, int language);
QString TranslateText(const QString& text);
// A menu caption as a place without menu keys shows it (a tree node, a tile):
// the accelerator mark "(&A)" left out, a lone "&" before a letter dropped and
// "&&" shown as "&".
QString WithoutAccelerator(const QString& caption);
// A caption in the messages' brackets, translated: "【颜色名称】".
QString Bracketed(const QString& caption);
// The refusal of an empty required field: "【颜色名称】不能为空。", translated.
QString EmptyFieldText(const QString& caption);

// The colour and size of goods without colours and sizes are stored as
// "Non-Color" and "Non-Size" (imports and the tills match those names); shown
// on a Chinese screen they read "均色" and "均码". Any other name comes back as
// it is.
QString ShownColorSizeName(const QString& stored);

bool IsAllDigits(const QString& text);
bool IsAllLetters(const QString& text);
bool IsDigitsOrLetters(const QString& text);
int EstimateTextWidth(const QString& text);

// Dataset column translation for lists that show system-defined texts.
void TranslateDataSetFieldsIn(DataSet& ds, const QString& fieldNames, const QString& values);
void TranslateDataSetFields(DataSet& ds, const QString& fieldNames);
void TranslateFieldValue(DataSet& ds, int field);
void TranslateAccountNames(DataSet& ds, const QString& fieldNames);
void TranslateSubjectClasses(DataSet& ds, const QString& fieldNames);
void TranslateIncomeTypes(DataSet& ds, const QString& fieldNames);
void TranslateAdminName(DataSet& ds, const QString& fieldNames);

// Qt's own texts (file dialogs, standard buttons) follow the program's
// language: Qt's Chinese translation (qtbase_zh_CN from Qt's translations
// folder) in Chinese (0), none in English (1), where Qt speaks English.
// Returns whether Qt's Chinese translation is now installed.
bool UseQtTranslations(int language);

// The number of rows of the phrase table (2,108) and one row, for tests.
int PhraseCount();
QString PhraseKey(int row);
QString PhraseEnglish(int row);
