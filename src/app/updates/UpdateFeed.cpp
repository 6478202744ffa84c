/*
 * Turns the raw bytes of an update feed into an announcement whose signature has been verified, or
 * into an error that names the first check that failed. readUpdateFeed() works from the outside
 * in: size, key, outer JSON, Base64, signature, and only then the announcement's own fields. That
 * order matters, because nothing inside the announcement is parsed before the signature holds.
 * Whether the version is worth offering is a separate question, answered by isNewerVersion().
 */
#include "app/updates/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>

#include <openssl/evp.h>

#include <memory>

namespace tavlin {
namespace {

std::unexpected<UpdateFeedError> feedFailure(UpdateFeedError::Kind kind, QString detail)
{
    return std::unexpected(UpdateFeedError{kind, std::move(detail)});
}

// A missing member reads as an undefined value, so it fails like one of the wrong type. An empty
// string decodes to empty bytes and succeeds, which is why the caller checks the sizes.
std::optional<QByteArray> strictBase64(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// The key must be the raw 32 bytes; OpenSSL returns no key object for another length, and the
// result is then false.
bool verifyEd25519(const QByteArray &key, const QByteArray &message, const QByteArray &signature)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()),
                                    size_t(key.size())),
        &EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL rejects an explicit digest
    // for it.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only 1 means that the signature holds. A mismatch gives 0 and other errors may be negative,
    // so a plain truth test would accept some errors.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

// Takes one to four numeric parts: 2.4.1 passes, while 2.4.1-beta and 1.2.3.4.5 do not. Nine
// digits per part keep each number at 999999999 or less, within a 32-bit int.
std::optional<QVersionNumber> dottedVersion(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QVersionNumber::fromString(text);
}

} // namespace

std::optional<QByteArray> decodeUpdatePublicKey(const QString &publicKeyBase64)
{
    auto decoded =
        QByteArray::fromBase64Encoding(publicKeyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // 32 bytes are 44 Base64 characters with padding; text that decodes to any other length is
    // refused.
    if (publicKeyBase64.isEmpty() || !decoded || decoded.decoded.size() != 32)
        return std::nullopt;
    return decoded.decoded;
}

bool isNewerVersion(const QString &announced, const QString &running)
{
    const auto next = dottedVersion(announced);
    const auto current = dottedVersion(running);
    // Parts compare as numbers, so 2.10.0 is newer than 2.9.9. An announced version that does not
    // parse is never newer; a running version that does not parse is older than any that does.
    return next && (!current || *next > *current);
}

std::expected<UpdateAnnouncement, UpdateFeedError> readUpdateFeed(const QByteArray &feed,
                                                                  const QString &publicKeyBase64)
{
    using Kind = UpdateFeedError::Kind;
    // Checked before any parsing, so the limit bounds the work below. A feed of exactly 65536
    // bytes still passes.
    if (feed.size() > maximumUpdateFeedBytes)
        return feedFailure(Kind::tooLarge, QStringLiteral("%1 bytes").arg(feed.size()));
    const auto key = decodeUpdatePublicKey(publicKeyBase64);
    if (!key)
        return feedFailure(Kind::badKey, QStringLiteral("the public key is not 32 bytes of Base64"));

    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(feed, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return feedFailure(Kind::malformed, QStringLiteral("the feed is not a JSON object"));
    const auto outer = document.object();
    const auto announcement = strictBase64(outer.value(QStringLiteral("announcement")));
    const auto signature = strictBase64(outer.value(QStringLiteral("signature")));
    // An Ed25519 signature is always 64 bytes, so another length is reported as malformed and not
    // as a bad signature.
    if (!announcement || !signature || announcement->isEmpty() || signature->size() != 64)
        return feedFailure(Kind::malformed, QStringLiteral("announcement or signature missing"));
    // Verifies the decoded bytes, the same ones parsed below; parsing and writing the JSON again
    // could change them and break the signature.
    if (!verifyEd25519(*key, *announcement, *signature))
        return feedFailure(Kind::badSignature, QStringLiteral("the signature does not hold"));

    const auto inner = QJsonDocument::fromJson(*announcement, &parseError);
    if (parseError.error != QJsonParseError::NoError || !inner.isObject())
        return feedFailure(Kind::malformed, QStringLiteral("the announcement is not a JSON object"));
    const auto fields = inner.object();
    const auto version = fields.value(QStringLiteral("version"));
    const auto shortVersion = fields.value(QStringLiteral("shortVersion"));
    const auto page = fields.value(QStringLiteral("downloadPage"));
    if (!version.isString() || !dottedVersion(version.toString()))
        return feedFailure(Kind::malformed, QStringLiteral("no dotted version"));
    // Unicode properties let \w match letters of every script. "2.5 beta" passes, while "<b>2.5"
    // fails on its angle brackets.
    static const QRegularExpression shown(QStringLiteral("^[\\w.+~ -]{1,64}$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!shortVersion.isString() || !shown.match(shortVersion.toString()).hasMatch())
        return feedFailure(Kind::malformed, QStringLiteral("no short version"));
    if (!page.isString())
        return feedFailure(Kind::malformed, QStringLiteral("no download page"));
    const QUrl downloadPage(page.toString(), QUrl::StrictMode);
    if (!downloadPage.isValid())
        return feedFailure(Kind::malformed, QStringLiteral("the download page is not an address"));
    if (downloadPage.scheme() != u"https" || downloadPage.host().isEmpty())
        return feedFailure(Kind::insecureAddress, QStringLiteral("the download page is not an https address"));
    return UpdateAnnouncement{version.toString(), shortVersion.toString(), downloadPage};
}

} // namespace tavlin
