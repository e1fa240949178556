#pragma once
// Operator passwords: stored as a salted PBKDF2-SHA256 hash and compared in
// C++, never in SQL text.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>": new hashes
// take 600,000 iterations, a 16-byte random salt and a 32-byte hash. The
// iteration count travels in the text, so a hash of fewer rounds (an older one,
// or a test fixture's) still verifies, and PasswordNeedsRehash tells the log-in
// to write it anew. Anything that is not in this form (a Null, an empty or a
// plain text) never verifies: every stored password was written hashed.
//
// The password is hashed exactly as typed (no trimming): what was saved with a
// trailing blank needs that blank at log-in.

#include <QByteArray>
#include <QString>

constexpr int kPasswordIterations = 600000;
constexpr int kPasswordSaltBytes = 16;

// A new stored form for the password, with a fresh random salt.
QString HashPassword(const QString& plain);
// The stored form for the password with the given salt and iteration count.
QString HashPasswordWithSalt(const QString& plain, const QByteArray& salt,
                             int iterations = kPasswordIterations);
// True when the typed password matches the stored hash. A stored value that is
// not our hash (Null, empty, plain text, a malformed hash) never matches.
bool VerifyPassword(const QString& plain, const QString& stored);
// True when the stored value is in the hashed form.
bool IsHashedPassword(const QString& stored);
// True when the stored hash was made with fewer rounds than new hashes take
// (it should be replaced once the password is known to be right).
bool PasswordNeedsRehash(const QString& stored);
// The value to store for what was typed into a password box: an empty box
// while editing an existing record keeps the stored password, which the
// caller tells by the null QString returned; anything else is hashed anew.
// Operators, cashiers and cards all follow this one rule.
QString StoredPasswordFor(const QString& typed, bool editing);
// Compares two byte strings in time that depends only on their lengths.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);
// PBKDF2 with HMAC-SHA256: `length` bytes derived from the password bytes and
// the salt in `iterations` rounds.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
