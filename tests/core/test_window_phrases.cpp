// The windows' own phrase table: it only adds English for texts the phrase
// table lacks, each once, and the English lookup finds them after the phrase
// table, as they stand and with a decoration after them.

#include "core/Globals.h"
#include "core/Language.h"
#include "core/WindowPhrases.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

TEST(WindowPhrasesTest, EachKeyIsNewToThePhraseTableAndHasEnglishOnce) {
    QSet<QString> phraseKeys;
    for (int i = 0; i < PhraseCount(); ++i)
        phraseKeys.insert(PhraseKey(i));
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QSet<QString> seen;
    for (int i = 0; i < kWindowPhraseCount; ++i) {
        const QString key = QString::fromUtf8(kWindowPhrases[i].chinese);
        const QString english = QString::fromUtf8(kWindowPhrases[i].english);
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(key.trimmed().isEmpty());
        EXPECT_FALSE(phraseKeys.contains(key)) << "the phrase table has it";
        EXPECT_FALSE(seen.contains(key)) << "repeated";
        seen.insert(key);
        EXPECT_FALSE(english.trimmed().isEmpty());
        EXPECT_FALSE(english.contains(han)) << english.toStdString();
    }
    // The phrase table keeps its rows.
    EXPECT_EQ(PhraseCount(), 2108);
}

TEST(WindowPhrasesTest, TheEnglishLookupFindsThemAfterThePhraseTable) {
    const struct {
        const char* chinese;
        const char* english;
    } cases[] = {
        {"空单不能保存！", "An empty bill cannot be saved!"}, // whole text
        {"单据选择", "Select Document"},                      // a window title
        {"保存界面(&S)", "Save Layout(&S)"},                  // with an accelerator after it
        {"保存成功！", "Saved successfully."},                // the phrase table still answers first
        {"该单已审核，不能再次审核。", "This bill has been audited and cannot be audited again."},
        {"这不是词条", "这不是词条"}, // in neither table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslatePhrase(QString::fromUtf8(c.chinese), 1), QString::fromUtf8(c.english));
        EXPECT_EQ(TranslatePhrase(QString::fromUtf8(c.chinese), 0), QString::fromUtf8(c.chinese));
    }
    EXPECT_EQ(FindWindowPhrase(QStringLiteral("保存成功！")), nullptr);
    ASSERT_NE(FindWindowPhrase(QStringLiteral("单位选择")), nullptr);
    EXPECT_EQ(*FindWindowPhrase(QStringLiteral("单位选择")), QStringLiteral("Select Unit"));
}
