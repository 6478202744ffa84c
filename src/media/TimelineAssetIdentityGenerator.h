#pragma once

#include "media/TimelineAssetID.h"
#include "media/TimelineAssetIdentityError.h"
#include "media/TimelineAssetIdentityKeyStore.h"

#include <QString>
#include <QUuid>

#include <expected>
#include <memory>
#include <optional>

namespace tavlin {

// Derives the asset identity of a local media locator: the same locator in the same scope
// under the same key always gives the same identity, and the identity reveals nothing of the
// locator. Keeps no key between calls; usable from any thread.
struct TimelineAssetIdentityGenerator
{
    QUuid scopeID;
    std::shared_ptr<const TimelineAssetIdentityKeyStore> keyStore;

    std::expected<TimelineAssetID, TimelineAssetIdentityError> assetID(const QString &locator) const;

    // The 32-byte key, created and stored on first use; the stored key always wins.
    std::expected<QByteArray, TimelineAssetIdentityError> identityKey() const;

    // The locator in the one text form identities are derived from; nothing when refused.
    static std::optional<QString> normalizedLocator(const QString &locator);
};

// A project's generator: the project's UUID as scope and its key file, or a store that always
// fails when the key file cannot be placed.
TimelineAssetIdentityGenerator projectTimelineAssetIdentityGenerator(QUuid projectID);
// Used before any project is selected: a random scope and a random key held in memory.
TimelineAssetIdentityGenerator defaultTimelineAssetIdentityGenerator();

} // namespace tavlin
