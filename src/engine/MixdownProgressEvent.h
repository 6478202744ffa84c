#pragma once

#include "engine/ArtifactRef.h"
#include "engine/EngineSidecar.h"

#include <optional>

namespace tavlin {

// Progress of a running mixdown, its artifact normalised to "mixdown/<lower-case UUID>".
struct MixdownProgressEvent
{
    ArtifactRef artifact;
    double progress = 0;

    static std::optional<MixdownProgressEvent> from(const SidecarEvent &event);

    bool operator==(const MixdownProgressEvent &) const = default;
};

} // namespace tavlin
