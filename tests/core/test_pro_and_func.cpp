/*
 * Exercises the INI reader and writer, the text scrambler, a few system name helpers and the
 * password hash. The INI cases work in a temporary directory that goes away with the test, and
 * look at a file both through ReadIniString and as raw text, so damage to neighbouring lines shows
 * too. The scrambler and password cases push tables of inputs through pairs of functions that must
 * undo or confirm each other. The cases whose text could depend on the language set intLanguage
 * themselves before they call anything.
 */
#include "core/Globals.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {
// A file that cannot be opened gives a null string, so the caller's text comparison fails instead
// of the test crashing. Without the Text flag the \r\n endings come through untouched, which the
// layout checks need.
QString readAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void writeAll(const QString& file, const QByteArray& data) {
    QFile f(file);
    // A failed ASSERT leaves only this helper, not the test that called it, and compiles only
    // because the helper returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("ConfigServer.ini");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "ServerName"), "");
    WriteIniString(ini, "SysSet", "ServerName", "db1:5432");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "Other"), "");
    EXPECT_EQ(ReadIniString(ini, "Nothing", "ServerName"), "");
}

TEST(IniFile, RoundTripKeepsOtherLinesAndComments) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("ConfigServer.ini");
    // The blanks around the first "=", the two comment styles and the empty line between the
    // sections are deliberate: each must survive the writes below.
    writeAll(ini, "; written by hand\r\n[SysSet]\r\nServerName = old\r\n# keep me\r\nDBName=Zuta12\r\n\r\n"
                  "[Language]\r\nLanguageFlag=0\r\n");
    WriteIniString(ini, "SysSet", "ServerName", "new host");
    WriteIniString(ini, "SysSet", "admpsw", "x=y;z");         // new key in an existing section
    WriteIniString(ini, "服务器配置", "名称", "总店 服务器"); // new Chinese section and value
    WriteIniString(ini, "language", "languageflag", "1");     // names match without case

    EXPECT_EQ(ReadIniString(ini, "SysSet", "ServerName"), "new host");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "admpsw"), "x=y;z");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "DBName"), "Zuta12");
    EXPECT_EQ(ReadIniString(ini, "服务器配置", "名称"), "总店 服务器");
    EXPECT_EQ(ReadIniString(ini, "Language", "LanguageFlag"), "1");

    const QString text = readAll(ini);
    // The new key goes after the last key of its section and before the empty line, not at the end
    // of the file. "ServerName = " keeps its blanks since only the value is replaced, and "x=y;z"
    // shows that a value may hold both "=" and ";".
    EXPECT_TRUE(text.startsWith("; written by hand\r\n[SysSet]\r\nServerName = new host\r\n# keep me\r\n"
                                "DBName=Zuta12\r\nadmpsw=x=y;z\r\n\r\n[Language]\r\nLanguageFlag=1\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("[服务器配置]\r\n名称=总店 服务器\r\n")) << text.toStdString();
    // A key of the same name in another section is another key.
    WriteIniString(ini, "服务器配置", "ServerName", "其它");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "ServerName"), "new host");
}

TEST(IniFile, ValuesWithBlanksAtTheirEdgesOrQuotesComeBackAsWritten) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("ConfigServer.ini");
    const QStringList values = {QStringLiteral("  s3 cret "), QStringLiteral(" "), QStringLiteral("\"quoted\""),
                                QStringLiteral("\""), QStringLiteral("a \"b\" c"), QStringLiteral("plain"),
                                QString()};
    // All values go to the same key of the same file, so each round also proves that the former
    // value, quoted or not, was fully replaced. The null string at the end compares equal to an
    // empty one.
    for (const QString& v : values) {
        WriteIniString(ini, "SysSet", "admpsw", v);
        EXPECT_EQ(ReadIniString(ini, "SysSet", "admpsw"), v) << readAll(ini).toStdString();
    }
    // A plain value is written bare, as before; a value quoted by hand reads without its quotes.
    WriteIniString(ini, "SysSet", "ServerName", "db1");
    // Either line ending will do here, as this file was begun by WriteIniString and not by
    // hand-made text.
    EXPECT_TRUE(readAll(ini).contains("ServerName=db1\n") || readAll(ini).contains("ServerName=db1\r\n"));
    writeAll(ini, "[SysSet]\r\nDBName=\" Zuta \"\r\n");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "DBName"), " Zuta ");
}

TEST(IniFile, UnwritableFileThrows) {
    QTemporaryDir dir;
    EXPECT_THROW(WriteIniString(dir.filePath("no/such/folder/a.ini"), "S", "K", "V"), DbError);
}

TEST(Scrambler, AlphabetsHold66DistinctCharacters) {
    for (const QString& a : {ScrambleSourceAlphabet(), ScrambleTargetAlphabet()}) {
        EXPECT_EQ(a.size(), 66);
        // A repeated character would make the set smaller than 66, and a one-to-one exchange
        // between the two alphabets would then be impossible.
        EXPECT_EQ(QSet<QChar>(a.begin(), a.end()).size(), 66);
    }
}

TEST(Scrambler, RoundTripAndPassThrough) {
    const struct {
        const char* plain;
        bool changes; // some character lies in the alphabet
    } cases[] = {
        {"", false},          {"sa", true},         {"P@ssw0rd-2026_x.y", true},        {"密码123", true},
        {"中文 口令", false}, {"a b\tc;=[]", true}, {"'; DROP TABLE JBUser; --", true},
    };
    for (const auto& c : cases) {
        const QString plain = QString::fromUtf8(c.plain);
        const QString scrambled = ScrambleText(plain);
        // Three things must hold together: the way back restores the text, the length stays the
        // same, and the text changes exactly when the table says so.
        EXPECT_EQ(UnscrambleText(scrambled), plain) << c.plain;
        EXPECT_EQ(scrambled.size(), plain.size()) << c.plain;
        EXPECT_EQ(scrambled != plain, c.changes) << c.plain;
    }
    // Characters outside the alphabet keep their places.
    const QString mixed = ScrambleText(QStringLiteral("密a码"));
    // The two code points are 密 and 码, the outer characters of the input.
    EXPECT_EQ(mixed[0], QChar(0x5BC6));
    EXPECT_EQ(mixed[2], QChar(0x7801));
}

TEST(SystemHelpers, EditionNameOnlyForTwelve) {
    intLanguage = 0;
    EXPECT_EQ(EditionName(12), QStringLiteral("服装版(后台)"));
    // Zero, the two neighbours of 12 and its negative must all give an empty name.
    for (int code : {0, 1, 11, 13, -12})
        EXPECT_EQ(EditionName(code), "") << code;
}

TEST(SystemHelpers, ComputerNameRules) {
    intLanguage = 0;
    // Null and empty are different inputs: QString() is null and gives the loopback address, while
    // QStringLiteral("") is empty but not null and gives the text for an unknown computer.
    EXPECT_EQ(ComputerNameText(QString()), "127.0.0.1");
    EXPECT_EQ(ComputerNameText(QStringLiteral("")), QStringLiteral("未知计算机"));
    EXPECT_EQ(ComputerNameText(QStringLiteral("shop-pc")), "shop-pc");
    EXPECT_FALSE(GetComputerNameText().isEmpty());
}

TEST(SystemHelpers, SystemNameIsNeverWindowsXp) {
    EXPECT_FALSE(WindowsVersionName().isEmpty());
    EXPECT_NE(WindowsVersionName(), "Windows Xp");
}

TEST(Passwords, TemplateAdministratorHashVerifiesEmptyPassword) {
    // The stored text has four parts joined by "$": scheme, iteration count, salt in hex and
    // digest in hex. Verification has to take count and salt from the text, or hashes made with
    // 20000 rounds would fail beside new ones made with 600000.
    const QString stored = QStringLiteral("pbkdf2-sha256$20000$548325df67c1289f$"
                                          "9b6315e3f9786f790ca4905866a5c170daa63547f8de4c492b7cda6589c2151e");
    EXPECT_TRUE(VerifyPassword(QString(), stored));
    // A single blank is a password of its own; trimming the input would make this pass as empty.
    EXPECT_FALSE(VerifyPassword(QStringLiteral(" "), stored));
    EXPECT_EQ(HashPasswordWithSalt(QString(), QByteArray::fromHex("548325df67c1289f"), 20000), stored);
}

TEST(Passwords, HashAndVerify) {
    const QString stored = HashPassword(QStringLiteral("秘密 pass"));
    const QStringList parts = stored.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "600000");
    // Two hex digits stand for each byte, so the 32 bytes of a SHA-256 digest give the 64
    // characters checked next.
    EXPECT_EQ(parts[2].size(), 32); // 16-byte salt
    EXPECT_EQ(parts[3].size(), 64);
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_NE(HashPassword(QStringLiteral("秘密 pass")), stored); // a fresh salt each time

    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"秘密 pass", true}, {"秘密 Pass", false}, {"", false}, {"' or '1'='1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(VerifyPassword(QString::fromUtf8(c.typed), stored), c.ok) << c.typed;
    // Typing the stored text itself is no way in.
    EXPECT_FALSE(VerifyPassword(stored, stored));
}

TEST(Passwords, NothingButOurHashEverMatches) {
    // Null, empty and plain-text values: no row was ever written so.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    // An empty stored value does not mean an empty password: even null against null is refused.
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QString(), QStringLiteral("")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), QString()));
    // Each text has the right prefix and one fault behind it: no parts at all, zero rounds, a salt
    // that is not hex, a count too big for 32 bits, and three parts where four are needed. The
    // typed text equals the first one, so a plain comparison would let it in.
    for (const char* bad : {"pbkdf2-sha256$", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$20000$zz$00",
                            "pbkdf2-sha256$99999999999$00$00", "pbkdf2-sha256$10$00"})
        EXPECT_FALSE(VerifyPassword(QStringLiteral("pbkdf2-sha256$"), QString::fromLatin1(bad))) << bad;
}
