// The windows' own phrase table: it only adds English for texts the phrase
// table lacks, each once, and the English lookup finds them after the phrase
// table, as they stand and with a decoration after them. Every Chinese text
// the program shows from a literal of its own (translated where it is
// written, a refusal or a message box, a window's title) has English: the
// sources are read as the test runs, so a text added later is held to it too.

#include "core/Globals.h"
#include "core/Language.h"
#include "core/WindowPhrases.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <cstring>
#include <QFile>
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

TEST(WindowPhrasesTest, EveryTextTheProgramShowsFromItsOwnLiteralsHasEnglish) {
    // A literal handed to the translation routine (tr, TranslateText and the
    // files' short helpers T and Tr), to a message box or a refusal (which
    // translate what they show), as a window's title, or as a picker's title.
    const QRegularExpression shown(QStringLiteral(
        "\\b(?:tr|TranslateText|Tr|T|ShowInfo|ShowError|ShowWarning|AskYesNo|ShowInfoAutoClose|"
        "setWindowTitle|DocumentRefused)\\(\\s*(?:QStringLiteral\\(|QString::fromUtf8\\(|tr\\()?"
        "\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)"));
    const QRegularExpression pickerTitle(QStringLiteral("QStringLiteral\\(\"(选择[^\"\\\\]*)\"\\)"));
    // Chinese characters; the brackets and stops around them are no words.
    const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    QStringList missing;
    int texts = 0;
    for (const char* folder : {"backoffice", "db", "pos", "core"}) {
        QDirIterator files(QStringLiteral(TESSALY_SOURCE_DIR "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString source = QString::fromUtf8(f.readAll());
            for (const QRegularExpression* re : {&shown, &pickerTitle})
                for (auto it = re->globalMatch(source); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    const QString text = m.captured(1);
                    // Escapes are written apart from the words; a text without Chinese needs none.
                    if (!text.contains(han) || text.contains(QLatin1Char('\\'))) continue;
                    ++texts;
                    if (TranslatePhrase(text, 1).contains(han))
                        missing << QStringLiteral("%1:%2: %3")
                                       .arg(path.mid(int(strlen(TESSALY_SOURCE_DIR)) + 1))
                                       .arg(source.left(m.capturedStart()).count(QLatin1Char('\n')) + 1)
                                       .arg(text);
                }
        }
    }
    // The sources were found and read.
    EXPECT_GT(texts, 1000);
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without English:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}
