#pragma once

#include "app/updates/UpdateFramework.h"

#include <QByteArray>
#include <QString>

#include <expected>

namespace tavlin {

// The update feed is one small JSON document:
//
//   {"announcement": "<standard Base64 of the announcement's bytes>",
//    "signature": "<standard Base64 of the 64-byte Ed25519 signature over exactly those bytes>"}
//
// and the announcement, once its signature holds, is UTF-8 JSON:
//
//   {"version": "2.4.1", "shortVersion": "2.4.1", "downloadPage": "https://…"}
//
// `version` is dotted numbers and is what is compared with the running build's version;
// `shortVersion` is what the user sees; `downloadPage` is where the package is offered.
// Carrying the announcement as Base64 keeps the signed bytes exact.
struct UpdateFeedError
{
    enum class Kind {
        insecureAddress, // the feed or the download page is not an https address
        transport,       // the feed could not be read
        tooLarge,        // the feed is larger than `maximumUpdateFeedBytes`
        malformed,       // not the document above
        badKey,          // the configured key is not a Base64 32-byte Ed25519 key
        badSignature,    // the signature does not hold for the configured key
    };
    Kind kind = Kind::malformed;
    QString detail; // for the log only

    bool operator==(const UpdateFeedError &) const = default;
};

inline constexpr qsizetype maximumUpdateFeedBytes = 64 * 1024;

// Checks the signature with publicKeyBase64 before reading anything the announcement says.
std::expected<UpdateAnnouncement, UpdateFeedError> readUpdateFeed(const QByteArray &feed,
                                                                  const QString &publicKeyBase64);

// The raw 32-byte key, or nothing when publicKeyBase64 is not standard Base64 of exactly 32 bytes.
std::optional<QByteArray> decodeUpdatePublicKey(const QString &publicKeyBase64);

// True when announcement is newer than the running version (both dotted numbers).
bool isNewerVersion(const QString &announced, const QString &running);

} // namespace tavlin
