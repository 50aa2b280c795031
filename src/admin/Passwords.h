#pragma once
// How operator passwords are stored: never in the clear, but as a salted,
// slow PBKDF2-HMAC-SHA256 hash written as
//     pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// A stored value without that prefix is a password kept in the clear by an
// older database (the delivered "sa" has an empty one); it is compared
// exactly and replaced by its hash after the first successful login.

#include <QString>

inline constexpr int kPasswordIterations = 100000;

// A new hash of the password with a fresh random salt.
QString HashPassword(const QString &password, int iterations = kPasswordIterations);
// True when the stored value is a hash (has the prefix).
bool IsPasswordHash(const QString &stored);
// Compares a typed password with a stored value in constant time: hashes
// are recomputed with their own salt and iteration count, clear values are
// compared exactly (case-sensitive).  A malformed hash never matches.
bool VerifyPassword(const QString &stored, const QString &typed);
// Spends the time of one verification, so that an unknown login name takes
// as long to refuse as a wrong password.
void SpendVerificationTime();
