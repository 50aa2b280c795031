/*
 * Stores operator passwords as salted PBKDF2-HMAC-SHA256 strings of four '$'-separated parts and
 * checks typed passwords against them. HashPassword fills a 16-byte salt from the system generator
 * and writes the iteration count it used next to the salt and the 32-byte key, both in base64.
 * VerifyPassword compares a stored value without the prefix as clear text. Otherwise parse checks
 * the prefix, the count range and the base64, and the key is derived again from the stored salt
 * and count. A malformed value spends one verification's time through SpendVerificationTime and
 * fails, and both comparisons go through equalConstantTime.
 */
#include "admin/Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Bounds on the iteration count read from a stored value, so that a damaged
// row can neither skip the work nor stall the login.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 5000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Compares every byte whatever the first difference is.
bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // A length mismatch sets diff up front and the shorter side reads as zero bytes, so the loop
    // always runs the longer length: "ab" against "abc" starts at 1 and also compares 0 with 'c'.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a.at(i) : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b.at(i) : 0);
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

struct ParsedHash {
    bool valid = false;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

ParsedHash parse(const QString &stored)
{
    ParsedHash p;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kPrefix)
        return p;
    bool ok = false;
    p.iterations = parts.at(1).toInt(&ok);
    if (!ok || p.iterations < kMinIterations || p.iterations > kMaxIterations)
        return p;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Abort mode makes any invalid base64 character fail the decoding, which the result's bool
    // reports; the key must decode to exactly 32 bytes, the salt to any non-empty length.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kKeyBytes)
        return p;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    p.valid = true;
    return p;
}

} // namespace

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, so kSaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefix)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsPasswordHash(const QString &stored) { return stored.startsWith(kPrefix + QLatin1Char('$')); }

bool VerifyPassword(const QString &stored, const QString &typed)
{
    if (!IsPasswordHash(stored))
        return equalConstantTime(stored.toUtf8(), typed.toUtf8());
    const ParsedHash p = parse(stored);
    if (!p.valid) {
        SpendVerificationTime();
        return false;
    }
    return equalConstantTime(derive(typed, p.salt, p.iterations), p.hash);
}

void SpendVerificationTime()
{
    derive(QStringLiteral("-"), QByteArray(kSaltBytes, '\0'), kPasswordIterations);
}
