#include "core/Password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 8;
constexpr int kHashBytes = 32;
// A stored count above this is refused rather than run for minutes.
constexpr int kMaxIterations = 10'000'000;

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations, int length) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations,
                                              quint64(length));
}

bool isHex(const QString& s) {
    if (s.isEmpty() || s.size() % 2 != 0) return false;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
    }
    return true;
}
} // namespace

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

QString HashPasswordWithSalt(const QString& plain, const QByteArray& salt, int iterations) {
    const QByteArray hash = derive(plain, salt, iterations, kHashBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

QString HashPassword(const QString& plain) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return HashPasswordWithSalt(plain, salt, kPasswordIterations);
}

bool IsHashedPassword(const QString& stored) {
    return stored.startsWith(kScheme + QLatin1Char('$'));
}

bool VerifyPassword(const QString& plain, const QString& stored) {
    if (!IsHashedPassword(stored)) return ConstantTimeEquals(plain.toUtf8(), stored.toUtf8());
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > kMaxIterations || !isHex(parts[2]) || !isHex(parts[3]))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return ConstantTimeEquals(derive(plain, salt, iterations, int(expected.size())), expected);
}
