#pragma once

#include "engine/LocalAudioMixdownError.h"

#include <QString>

#include <expected>

namespace tavlin {

// The file-system steps of a mixdown run.
class LocalAudioMixdownFiles
{
public:
    virtual ~LocalAudioMixdownFiles() = default;

    // Creates the folder and its missing parents owner-only (0700), then sets the folder itself
    // to 0700 so that an existing one is tightened too. Any failure is `filesystem`.
    virtual std::expected<void, LocalAudioMixdownError> prepareDirectory(const QString &directory) const = 0;
    // Removes the item at the path if there is one; a failed removal is ignored.
    virtual void removeItemIfPresent(const QString &path) const = 0;
    // Removes the partial files that engines killed mid-mix left in the folder: those named after a
    // mixdown output whose writer no longer holds them, and the folders of parts of a long mix
    // whose partial file is gone. Failures are ignored.
    virtual void removeAbandonedPartialFiles(const QString &directory) const = 0;
};

} // namespace tavlin
