// The update announcement behind a signature that holds, on arbitrary bytes: each input is signed
// with a key of the target's own and read through the feed, so what the signature guards is read
// as a genuine feed's would be. No crash; an announcement taken has a dotted version, a short
// version to show and an https download page; the same bytes under another key are refused.

#include "FuzzRequire.h"
#include "app/updates/UpdateFeed.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using tavlin::fuzz::require;

struct KeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct DigestContextDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// A fixed private key: the same inputs sign the same every run.
EVP_PKEY *signingKey()
{
    static const std::unique_ptr<EVP_PKEY, KeyDeleter> key = [] {
        std::array<unsigned char, 32> seed{};
        for (std::size_t i = 0; i < seed.size(); ++i)
            seed[i] = static_cast<unsigned char>(7 * i + 1);
        return std::unique_ptr<EVP_PKEY, KeyDeleter>(
            EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
    }();
    require(key != nullptr);
    return key.get();
}

QString publicKeyBase64()
{
    std::array<unsigned char, 32> raw{};
    std::size_t length = raw.size();
    require(EVP_PKEY_get_raw_public_key(signingKey(), raw.data(), &length) == 1 && length == raw.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(raw.data()), qsizetype(length)).toBase64());
}

QByteArray signature(const QByteArray &message)
{
    const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    require(context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, signingKey()) == 1);
    QByteArray signed64(64, '\0');
    std::size_t length = std::size_t(signed64.size());
    require(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signed64.data()), &length,
                           reinterpret_cast<const unsigned char *>(message.constData()),
                           std::size_t(message.size())) == 1 &&
            length == 64);
    return signed64;
}

QByteArray feedOf(const QByteArray &announcement)
{
    return QJsonDocument(
               QJsonObject{
                   {QStringLiteral("announcement"), QString::fromLatin1(announcement.toBase64())},
                   {QStringLiteral("signature"), QString::fromLatin1(signature(announcement).toBase64())}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray announcement(reinterpret_cast<const char *>(data), qsizetype(size));
    if (announcement.isEmpty())
        return 0;
    static const QString key = publicKeyBase64();
    const QByteArray feed = feedOf(announcement);
    const auto read = tavlin::readUpdateFeed(feed, key);
    if (feed.size() > tavlin::maximumUpdateFeedBytes) {
        require(!read && read.error().kind == tavlin::UpdateFeedError::Kind::tooLarge);
        return 0;
    }
    if (read) {
        require(!read->version.isEmpty() && !read->shortVersion.isEmpty());
        require(read->downloadPage.scheme() == u"https" && !read->downloadPage.host().isEmpty());
        require(!tavlin::isNewerVersion(read->version, read->version));
    } else {
        require(read.error().kind != tavlin::UpdateFeedError::Kind::badSignature &&
                read.error().kind != tavlin::UpdateFeedError::Kind::badKey);
    }
    // A valid key that did not sign it.
    const auto foreign =
        tavlin::readUpdateFeed(feed, QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
    require(!foreign && foreign.error().kind == tavlin::UpdateFeedError::Kind::badSignature);
    return 0;
}
