/*
 * Turns a typed password into a salted text for storage and later checks typed passwords against
 * that text. HashPassword draws a salt and passes it to HashPasswordWithSalt, which runs
 * Pbkdf2Sha256 and joins scheme, count, salt and hash with dollar signs. VerifyPassword goes the
 * other way: parse takes the stored text apart, the same derivation runs with the stored salt and
 * count, and ConstantTimeEquals compares the two hashes. The writing and the parsing must change
 * together, or passwords already stored stop verifying.
 */
#include "core/Password.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <cstdint>

namespace {
const QLatin1String kScheme("pbkdf2-sha256");
// Size of a SHA-256 digest and so of one PBKDF2 output block: a stored hash takes a single pass of
// the block loop.
constexpr int kHashBytes = 32;
// A stored count above this is refused rather than run for minutes.
constexpr int kMaxIterations = 10'000'000;

// ---- SHA-256 on words ---------------------------------------------------------------------
// PBKDF2 spends its whole time hashing one 32-byte value after another under
// the same HMAC key. The key's two padded blocks are hashed once, and each
// round then costs exactly two compressions of a block laid out as words;
// going through a general hashing object would cost twice that and a copy per
// round, too slow for 600,000 rounds at a log-in.
using State = std::array<uint32_t, 8>;

// Starting state and, below, round constants as the SHA-256 standard fixes them; a changed word
// would make existing hashes fail.
constexpr State kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
inline uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// One compression of a 16-word block into the state.
void compress(State& state, const uint32_t block[16]) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = block[i];
    // The 16 given words are stretched to 64, each new one from four earlier ones. Sums wrap
    // modulo 2^32 here and below, as the algorithm requires.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5],
             g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move along one place starting from h, so that each value is copied before
        // it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state instead of replacing it chains this block to the ones before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// The state after one 64-byte block of bytes.
State stateAfter(const QByteArray& block64) {
    uint32_t words[16];
    // Read as unsigned, because a negative char would spread its sign over the higher bits. The
    // first byte goes to the top: 01 02 03 04 becomes 0x01020304.
    const auto* p = reinterpret_cast<const unsigned char*>(block64.constData());
    for (int i = 0; i < 16; ++i)
        words[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
                   uint32_t(p[4 * i + 3]);
    State s = kInitial;
    compress(s, words);
    return s;
}

// The digest of (the block the state stands for) + 32 bytes given as words:
// 96 bytes in all, so the one remaining block holds the words and the padding.
void finishAfterBlock(const State& prefix, const uint32_t message[8], uint32_t out[8]) {
    // Word 8 opens the padding with one set bit. Word 15 is the length in bits of everything
    // hashed, the prefix block included: 96 * 8 = 768.
    uint32_t block[16] = {message[0], message[1], message[2], message[3], message[4], message[5],
                          message[6], message[7], 0x80000000u, 0, 0, 0, 0, 0, 0, (64 + 32) * 8};
    // Works on a copy, since the caller reuses the same prefix in every round.
    State s = prefix;
    compress(s, block);
    for (int i = 0; i < 8; ++i)
        out[i] = s[i];
}

// Makes the first value of each output block, where the salt may have any length and
// finishAfterBlock does not fit. key64 must already be padded to 64 bytes.
QByteArray hmacSha256(const QByteArray& key64, const QByteArray& message) {
    QByteArray ipad(64, '\x36'), opad(64, '\x5c');
    for (int i = 0; i < 64; ++i) {
        ipad[i] = char(ipad[i] ^ key64[i]);
        opad[i] = char(opad[i] ^ key64[i]);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256);
    inner.addData(ipad);
    inner.addData(message);
    QCryptographicHash outer(QCryptographicHash::Sha256);
    outer.addData(opad);
    outer.addData(inner.result());
    return outer.result();
}

bool isHex(const QString& s) {
    // QByteArray::fromHex skips characters that are not hex digits, so a damaged text has to be
    // refused before it is decoded.
    if (s.isEmpty() || s.size() % 2 != 0) return false;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
    }
    return true;
}

// The other fields count only when ok is true; a refused text can leave iterations filled in.
struct ParsedHash {
    bool ok = false;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

ParsedHash parse(const QString& stored) {
    ParsedHash p;
    if (!IsHashedPassword(stored)) return p;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4) return p;
    bool ok = false;
    // A count too large for an int clears ok, so it is refused like any other text that is not a
    // number.
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations <= 0 || p.iterations > kMaxIterations || !isHex(parts[2]) || !isHex(parts[3]))
        return p;
    p.salt = QByteArray::fromHex(parts[2].toLatin1());
    p.hash = QByteArray::fromHex(parts[3].toLatin1());
    p.ok = true;
    return p;
}
} // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    if (iterations <= 0 || length <= 0) return QByteArray();
    // The HMAC key as one block: a longer password is hashed first.
    QByteArray key = password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256)
                                          : password;
    // Zero bytes fill the key up to one 64-byte block, as HMAC defines.
    key.append(QByteArray(64 - key.size(), '\0'));
    QByteArray ipad(64, '\x36'), opad(64, '\x5c');
    for (int i = 0; i < 64; ++i) {
        ipad[i] = char(ipad[i] ^ key[i]);
        opad[i] = char(opad[i] ^ key[i]);
    }
    // Both prefixes depend on the password alone, so all rounds and output blocks share them.
    const State innerPrefix = stateAfter(ipad);
    const State outerPrefix = stateAfter(opad);

    QByteArray out;
    out.reserve(length + kHashBytes);
    // Blocks count from 1, and the number follows the salt as four bytes, highest first. A length
    // of 40 makes two blocks, 64 bytes, and the truncate below cuts them to 40.
    for (uint32_t blockIndex = 1; out.size() < length; ++blockIndex) {
        QByteArray first = salt;
        first.append(char(blockIndex >> 24)).append(char(blockIndex >> 16)).append(char(blockIndex >> 8));
        first.append(char(blockIndex));
        const QByteArray u1 = hmacSha256(key, first);
        uint32_t u[8], sum[8], inner[8];
        const auto* p = reinterpret_cast<const unsigned char*>(u1.constData());
        for (int i = 0; i < 8; ++i) {
            u[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
                   uint32_t(p[4 * i + 3]);
            sum[i] = u[i];
        }
        // Starts at 1 because u1 is already the first round; one iteration leaves sum equal to u1.
        for (int round = 1; round < iterations; ++round) {
            finishAfterBlock(innerPrefix, u, inner);
            finishAfterBlock(outerPrefix, inner, u);
            for (int i = 0; i < 8; ++i)
                sum[i] ^= u[i];
        }
        for (int i = 0; i < 8; ++i)
            out.append(char(sum[i] >> 24)).append(char(sum[i] >> 16)).append(char(sum[i] >> 8)).append(char(sum[i]));
    }
    out.truncate(length);
    return out;
}

// Differences are gathered with OR and there is no early exit in the loop, so the time does not
// show where the first difference lies.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

// Iterations must lie between 1 and kMaxIterations and the salt must not be empty, or parse will
// refuse the text made here.
QString HashPasswordWithSalt(const QString& plain, const QByteArray& salt, int iterations) {
    const QByteArray hash = Pbkdf2Sha256(plain.toUtf8(), salt, iterations, kHashBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

QString HashPassword(const QString& plain) {
    QByteArray salt(kPasswordSaltBytes, Qt::Uninitialized);
    // Fills the salt as 32-bit numbers, four of them for 16 bytes. A salt size that is not a
    // multiple of 4 would leave its last bytes uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kPasswordSaltBytes / 4);
    return HashPasswordWithSalt(plain, salt, kPasswordIterations);
}

bool IsHashedPassword(const QString& stored) {
    // Looks at the prefix only; parse checks the remaining parts.
    return stored.startsWith(kScheme + QLatin1Char('$'));
}

bool PasswordNeedsRehash(const QString& stored) {
    const ParsedHash p = parse(stored);
    // False for a text that cannot be parsed. A salt shorter than the present size also asks for a
    // new hash.
    return p.ok && (p.iterations < kPasswordIterations || p.salt.size() < kPasswordSaltBytes);
}

bool VerifyPassword(const QString& plain, const QString& stored) {
    // Null, empty, plain text and malformed values never match.
    const ParsedHash p = parse(stored);
    if (!p.ok || p.hash.size() != kHashBytes || p.salt.isEmpty()) return false;
    return ConstantTimeEquals(Pbkdf2Sha256(plain.toUtf8(), p.salt, p.iterations, kHashBytes), p.hash);
}

QString StoredPasswordFor(const QString& typed, bool editing) {
    // An empty box for a new record is not special: the empty password is hashed like any other.
    if (editing && typed.isEmpty()) return QString();
    return HashPassword(typed);
}
