#pragma once

#include <QtGlobal>

namespace tavlin {

// Whether the transcript reader keeps the active quote centred. The stage stops following on a
// manual scroll and returns by setting isFollowing and counting returnRequest up by one.
struct AudioTranscriptFollowingState
{
    bool isFollowing = true;
    quint64 returnRequest = 0;

    bool operator==(const AudioTranscriptFollowingState &) const = default;
};

} // namespace tavlin
