/*
 * Wraps OpenSSL for random tokens, SHA-256 and password hashes, and turns a failed OpenSSL call
 * into std::runtime_error. hashPassword and verifyPassword share pbkdf2, and each stored hash
 * carries its own salt and iteration count.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace tavlin::devcloud {

namespace {

// Applies to new hashes only, since verifyPassword uses the stored count.
constexpr int pbkdf2Iterations = 100'000;
constexpr int saltSize = 16;
// verifyPassword refuses stored hashes of another size, so changing this locks out existing ones.
constexpr int hashSize = 32;

QByteArray pbkdf2(QByteArrayView password, const QByteArray &salt, int iterations)
{
    QByteArray out(hashSize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw std::runtime_error("random source failed");
    return bytes;
}

QByteArray newToken()
{
    // 32 bytes make 43 characters once the padding is dropped.
    return randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray sha256Hex(QByteArrayView data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), size_t(data.size()), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The sizes must match first, because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    if (!context_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX *>(context_), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
}

Sha256::~Sha256()
{
    // Copying is deleted, so the context is freed once.
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(context_));
}

void Sha256::add(const char *data, size_t size)
{
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(context_), data, size) != 1)
        throw std::runtime_error("SHA-256 failed");
}

// Call it once, after the last add; the finished context takes no more data.
QByteArray Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(context_), digest, &size) != 1)
        throw std::runtime_error("SHA-256 failed");
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

PasswordHash hashPassword(QByteArrayView password)
{
    // With a fresh salt, hashing the same password twice gives different results.
    auto salt = randomBytes(saltSize);
    auto hash = pbkdf2(password, salt, pbkdf2Iterations);
    return {pbkdf2Iterations, std::move(salt), std::move(hash)};
}

bool verifyPassword(const PasswordHash &stored, QByteArrayView password)
{
    // Also rejects a default PasswordHash, and keeps the fixed-length comparison below within the
    // stored hash.
    if (stored.iterations <= 0 || stored.hash.size() != hashSize)
        return false;
    const auto candidate = pbkdf2(password, stored.salt, stored.iterations);
    return CRYPTO_memcmp(candidate.constData(), stored.hash.constData(), hashSize) == 0;
}

} // namespace tavlin::devcloud
