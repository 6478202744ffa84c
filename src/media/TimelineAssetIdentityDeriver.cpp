#include "media/TimelineAssetIdentityDeriver.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <array>

namespace tavlin {

namespace {

constexpr int hashBlockSize = 64;
constexpr int hashSize = 32;

// The domain of the keyed hash, with its terminating zero byte.
constexpr QByteArrayView identityDomain("tavlin.timeline-asset-identity.v1\0", 34);

// Starts a SHA-256 state that has taken exactly one block, the key XORed with the pad byte. The
// caller owns the returned context.
evp_md_ctx_st *keyedContext(const std::array<unsigned char, hashBlockSize> &paddedKey, unsigned char pad)
{
    std::array<unsigned char, hashBlockSize> block{};
    for (int index = 0; index < hashBlockSize; ++index)
        block[index] = paddedKey[index] ^ pad;
    evp_md_ctx_st *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    EVP_DigestUpdate(context, block.data(), block.size());
    return context;
}

} // namespace

void TimelineAssetIdentityDeriver::ContextDeleter::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

TimelineAssetIdentityDeriver::TimelineAssetIdentityDeriver(const QUuid &scopeID, QByteArrayView key)
{
    // A key longer than the hash's block is hashed first, as HMAC does.
    std::array<unsigned char, hashBlockSize> paddedKey{};
    // A key of exactly 64 bytes is still copied as it is. Shorter keys, and the 32-byte digest of
    // a longer one, leave the rest of the block zero, which is the padding HMAC asks for.
    if (key.size() > hashBlockSize) {
        unsigned int length = 0;
        EVP_Digest(key.data(), static_cast<std::size_t>(key.size()), paddedKey.data(), &length, EVP_sha256(),
                   nullptr);
    } else {
        std::copy(key.begin(), key.end(), paddedKey.begin());
    }
    m_inner.reset(keyedContext(paddedKey, 0x36));
    m_outer.reset(keyedContext(paddedKey, 0x5c));
    m_scratch.reset(EVP_MD_CTX_new());

    // The UUID text goes into the hash, so its spelling (lower case, hyphens, no braces) is part
    // of every identity; another spelling would change them all.
    const QByteArray scope = scopeID.toString(QUuid::WithoutBraces).toLower().toUtf8();
    EVP_DigestUpdate(m_inner.get(), identityDomain.data(), static_cast<std::size_t>(identityDomain.size()));
    EVP_DigestUpdate(m_inner.get(), scope.constData(), static_cast<std::size_t>(scope.size()));
    EVP_DigestUpdate(m_inner.get(), "", 1);
}

TimelineAssetID TimelineAssetIdentityDeriver::assetID(QByteArrayView normalizedLocator)
{
    evp_md_ctx_st *context = m_scratch.get();
    std::array<unsigned char, hashSize> inner{};
    std::array<unsigned char, hashSize> code{};
    // Finalising uses a context up, so the work happens on a copy and m_inner remains ready for
    // the next locator.
    EVP_MD_CTX_copy_ex(context, m_inner.get());
    EVP_DigestUpdate(context, normalizedLocator.data(), static_cast<std::size_t>(normalizedLocator.size()));
    EVP_DigestFinal_ex(context, inner.data(), nullptr);
    EVP_MD_CTX_copy_ex(context, m_outer.get());
    EVP_DigestUpdate(context, inner.data(), inner.size());
    EVP_DigestFinal_ex(context, code.data(), nullptr);

    // The first 16 bytes as a version-5 UUID of the RFC 4122 variant.
    code[6] = static_cast<unsigned char>((code[6] & 0x0f) | 0x50);
    // The masks keep the low bits of the hash: a byte 6 of 0xab becomes 0x5b, and a byte 8 of 0xff
    // becomes 0xbf.
    code[8] = static_cast<unsigned char>((code[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    QByteArray text("asset://");
    text.reserve(44);
    for (int index = 0; index < 16; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10)
            text.append('-');
        text.append(digits[code[index] >> 4]).append(digits[code[index] & 0x0f]);
    }
    return TimelineAssetID{QString::fromLatin1(text)};
}

} // namespace tavlin
