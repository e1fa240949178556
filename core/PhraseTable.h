#pragma once
// The compiled-in Chinese/English phrase table (UTF-8 texts). Column 0 is the
// Chinese key and column 1 its English text, so the column index equals the
// language index (0 Chinese, 1 English).

struct PhraseRow {
    const char* chinese;
    const char* english;
};

extern const PhraseRow kPhraseTable[];
extern const int kPhraseTableSize;
