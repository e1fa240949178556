#pragma once
// Operator passwords: stored as a salted PBKDF2-SHA256 hash and compared in
// C++, never in SQL text.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", 20000
// iterations, an 8-byte random salt and a 32-byte hash. A stored value that is
// not in this form is an old plain-text password: it is compared as plain text
// (in constant time too), so rows written before hashing still log in.

#include <QByteArray>
#include <QString>

constexpr int kPasswordIterations = 20000;

// A new stored form for the password, with a fresh random salt.
QString HashPassword(const QString& plain);
// The stored form for the password with the given salt and iteration count.
QString HashPasswordWithSalt(const QString& plain, const QByteArray& salt,
                             int iterations = kPasswordIterations);
// True when the typed password matches the stored value (hash or old plain text).
bool VerifyPassword(const QString& plain, const QString& stored);
// True when the stored value is in the hashed form (not plain text).
bool IsHashedPassword(const QString& stored);
// Compares two byte strings in time that depends only on their lengths.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);
