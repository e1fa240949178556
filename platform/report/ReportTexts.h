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
