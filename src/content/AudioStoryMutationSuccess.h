#pragma once

#include "content/AudioStoryMutationPayload.h"

#include <optional>

namespace tavlin {

// A successful story write as the model reports it: committed with what it changed, or reloaded
// (the story state was read again instead of applying a payload).
struct AudioStoryMutationSuccess
{
    enum class Kind { committed, reloaded };

    Kind kind = Kind::reloaded;
    std::optional<AudioStoryMutationPayload> payload; // committed only

    static AudioStoryMutationSuccess committed(AudioStoryMutationPayload payload)
    {
        return {Kind::committed, std::move(payload)};
    }
    static AudioStoryMutationSuccess reloaded() { return {}; }

    bool operator==(const AudioStoryMutationSuccess &) const = default;
};

} // namespace tavlin
