#pragma once

#include "content/ProjectMaterialsFacets.h"

#include <QUrl>

#include <optional>

namespace tavlin {

// Why local playback of a cloud file cannot be recovered, and the local file that was examined.
struct LocalAudioPlaybackRecoveryTarget
{
    LocalAudioPlaybackRecoveryFailure failure = LocalAudioPlaybackRecoveryFailure::bindingUnavailable;
    std::optional<QUrl> artifactURL;

    bool operator==(const LocalAudioPlaybackRecoveryTarget &) const = default;
};

} // namespace tavlin
