#pragma once

#include "engine/LocalAudioMixdownFiles.h"

namespace tavlin {

// The mixdown's file-system steps on the local file system.
class FoundationLocalAudioMixdownFiles final : public LocalAudioMixdownFiles
{
public:
    std::expected<void, LocalAudioMixdownError> prepareDirectory(const QString &directory) const override;
    void removeItemIfPresent(const QString &path) const override;
    void removeAbandonedPartialFiles(const QString &directory) const override;
};

} // namespace tavlin
