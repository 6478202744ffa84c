/*
 * Feeds byte ranges into one OpenSSL digest context that lives as long as the object, then renders
 * the result as hex text or checks such text.
 */
#include "core/SHA256Digest.h"

#include <openssl/evp.h>

namespace tavlin {

SHA256Digest::SHA256Digest() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
        qFatal("SHA-256 is not available");
}

SHA256Digest::~SHA256Digest()
{
    EVP_MD_CTX_free(m_context);
}

void SHA256Digest::update(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(m_context, bytes.data(), static_cast<size_t>(bytes.size()));
}

QByteArray SHA256Digest::finish()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    // The buffer was made for OpenSSL's largest digest, so it is cut to the length actually
    // written, 32 bytes here.
    digest.truncate(static_cast<qsizetype>(length));
    return digest;
}

void updateDigest(SHA256Digest &digest, QByteArrayView bytes)
{
    digest.update(bytes);
}

QString sha256HexString(QByteArrayView digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    QString text(digest.size() * 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : digest) {
        // As unsigned char, a byte from 0x80 up stays positive where char is signed, so the shift
        // gives an index of 0 to 15: 0xa7 becomes 'a' then '7'.
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QLatin1Char(digits[value >> 4]);
        *out++ = QLatin1Char(digits[value & 0x0f]);
    }
    return text;
}

bool isLowerHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace tavlin
