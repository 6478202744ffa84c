#pragma once

#include <QByteArray>

namespace tavlin::devcloud {

// Throws std::runtime_error when the system's random source fails.
QByteArray randomBytes(int count);
// A bearer token: 32 random bytes, base64url without padding.
QByteArray newToken();
QByteArray sha256Hex(QByteArrayView data);
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

// SHA-256 over data given in pieces.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void add(const char *data, size_t size);
    QByteArray hex(); // ends the digest

private:
    void *context_;
};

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
