#pragma once

#include "media/LocalMediaReference.h"
#include "media/TimelineAudioMixdownClip.h"

#include <QList>

#include <optional>

namespace tavlin {

// Why the local mixdown of the loaded timeline cannot start although nothing is running.
enum class LocalAudioMixdownBlock {
    noUsableAudio,     // no clip of the timeline has a source the mixdown can use
    mediaUnavailable,  // a source of the plan is missing, ambiguous or unavailable on this computer
    engineUnavailable, // the local engine or the project's audio folder is not there
};

// What the plan's sources lack: noUsableAudio without any asset, mediaUnavailable when an asset
// has no local source, more than one, or one that is not available; none when every asset has
// exactly one available source.
std::optional<LocalAudioMixdownBlock> mixdownSourcesBlock(const QList<TimelineAudioMixdownClip> &clips,
                                                          const QList<LocalMediaReference> &sources);

} // namespace tavlin
