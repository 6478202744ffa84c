#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace tavlin {

// A timeline cleaned of every local media locator: the form that may leave this machine, and the
// map back from asset identities to locators that stays here.
struct SanitizedTimeline
{
    QByteArray xml; // UTF-8
    // Asset identity to the trimmed, percent-decoded locator it replaced.
    QHash<QString, QString> locatorByAssetID;
    std::optional<QString> cloudFilename;
    // SHA-256 of the bytes exactly as read, 64 lower-case hexadecimal digits.
    std::optional<QString> rawInputSHA256;

    friend bool operator==(const SanitizedTimeline &, const SanitizedTimeline &) = default;
};

} // namespace tavlin
