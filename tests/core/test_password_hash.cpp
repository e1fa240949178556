// The password hash itself: PBKDF2-HMAC-SHA256 against published vectors, the
// stored text of a new hash, which stored values may ever match, and which
// ones ask to be written anew.

#include "core/Password.h"

#include <gtest/gtest.h>

TEST(PasswordHash, DerivesThePublishedPbkdf2Sha256Vectors) {
    const struct {
        QByteArray password, salt;
        int iterations, length;
        const char* hex;
    } cases[] = {
        // RFC 7914, section 11.
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        // A password longer than the HMAC block is hashed first; 40 bytes need two output blocks.
        {QByteArray(100, 'x'), "salt", 3, 40,
         "59bfa49750dd5462ce38370a1e7abe0736ff334cf1c2f0d84f23a03435d660d1537367bcfb776a10"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password.left(10).constData() << " " << c.iterations;
}

TEST(PasswordHash, ANewHashTakesSixHundredThousandRoundsAndASixteenByteSalt) {
    const QString stored = HashPassword(QStringLiteral("秘密 "));
    const QStringList parts = stored.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "600000");
    EXPECT_EQ(QByteArray::fromHex(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromHex(parts[3].toLatin1()).size(), 32);
    EXPECT_FALSE(PasswordNeedsRehash(stored));
    // The whole text fits the operators' Password column (VARCHAR(200)).
    EXPECT_LE(stored.size(), 200);
    // Compared exactly as typed: the trailing blank belongs to the password.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("秘密 "), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("秘密"), stored));
}

TEST(PasswordHash, OnlyOurHashVerifiesAndFewerRoundsAskForARehash) {
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QString fewRounds = HashPasswordWithSalt(QStringLiteral("pw"), salt, 1000);
    const QString oldSalt = HashPasswordWithSalt(QStringLiteral("pw"), QByteArray::fromHex("0001020304050607"),
                                                 kPasswordIterations);
    const struct {
        const char* what;
        QString stored;
        QString typed;
        bool verifies, rehash;
    } cases[] = {
        {"fewer rounds", fewRounds, "pw", true, true},
        {"fewer rounds, wrong password", fewRounds, "pw ", false, true},
        {"eight-byte salt", oldSalt, "pw", true, true},
        {"Null", QString(), QString(), false, false},
        {"empty", QStringLiteral(""), QStringLiteral(""), false, false},
        {"plain text typed back", QStringLiteral("pw"), QStringLiteral("pw"), false, false},
        {"the hash typed back", fewRounds, fewRounds, false, true},
        {"hash cut short", fewRounds.left(fewRounds.size() - 2), QStringLiteral("pw"), false, true},
        {"no hash part", QStringLiteral("pbkdf2-sha256$1000$00"), QStringLiteral("pw"), false, false},
        {"no salt", QStringLiteral("pbkdf2-sha256$1000$$00"), QStringLiteral("pw"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerifyPassword(c.typed, c.stored), c.verifies) << c.what;
        EXPECT_EQ(PasswordNeedsRehash(c.stored), c.rehash) << c.what;
    }
}
