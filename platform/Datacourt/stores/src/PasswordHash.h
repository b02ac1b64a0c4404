#pragma once
#include <QByteArray>

namespace Datacourt {

// Password hashing of the local accounts: salted PBKDF2-HMAC-SHA256.
namespace PasswordHash {

constexpr int kIterations = 120000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;

// Cryptographically random bytes; empty on failure.
QByteArray randomBytes(int nSize);
// Random text of URL-safe characters (32 random bytes); empty on failure.
QByteArray randomToken();
// The hash of a UTF-8 password; empty on failure.
QByteArray derive(const QByteArray& password, const QByteArray& salt, int nIterations);
// Comparison whose time does not depend on where the inputs differ.
bool equal(const QByteArray& a, const QByteArray& b);

} // namespace PasswordHash
} // namespace Datacourt
