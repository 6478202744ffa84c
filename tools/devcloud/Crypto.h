#pragma once

#include <QByteArray>

namespace tavlin::devcloud {

// Throws std::runtime_error when the system's random source fails.
QByteArray randomBytes(int count);
// A bearer token: 32 random bytes, base64url without padding.
QByteArray newToken();
QByteArray sha256Hex(QByteArrayView data);

struct PasswordHash
{
    int iterations = 0;
    QByteArray salt; // raw bytes
    QByteArray hash; // raw bytes

    bool operator==(const PasswordHash &) const = default;
};

// PBKDF2-HMAC-SHA256 with a fresh random salt.
PasswordHash hashPassword(QByteArrayView password);
bool verifyPassword(const PasswordHash &stored, QByteArrayView password);

} // namespace tavlin::devcloud
