#pragma once
// The English of texts the windows show that the phrase table (PhraseTable.h)
// does not hold. The phrase table keeps its fixed rows; a shown text it lacks
// gets its English here. The English lookup reads this table after the phrase
// table, so a key of the phrase table is never repeated here (a test checks it).

#include <QString>

struct WindowPhraseRow {
    const char* chinese;
    const char* english;
};

extern const WindowPhraseRow kWindowPhrases[];
extern const int kWindowPhraseCount;

// The English text of a key of this table; null when the table lacks it.
const QString* FindWindowPhrase(const QString& chinese);
