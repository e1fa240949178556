#pragma once
// The report engine's own captions (designer, template manager, preview) in
// the program's language. The phrase table gives the English of the texts it
// knows; the engine's captions it does not know have their English here, so
// an English-speaking operator never meets a Chinese caption of the engine.

#include <QString>

// The caption in the current language (intLanguage): in Chinese the text as
// given; in English the phrase table's text, else the engine's own, else the
// text as given.
QString ReportText(const QString& chinese);
QString ReportText(const char* chinese);

// The engine's own English of a caption, null when it has none (for tests).
QString ReportOwnEnglish(const QString& chinese);

// A printed text (a Text object's whole text, "[...]" expressions included)
// in the current language. In Chinese the text as given. In English the text
// with its expressions standing for %1, %2 ... when the tables know it whole
// ("第[PAGE#]页 共[TOTALPAGES]页" prints "Page 1 of 2"); else each literal
// text between the expressions on its own, a caption's colon ("单据编号：")
// kept as ": ". The expressions stay as they are.
QString TranslateReportText(const QString& text);
