#pragma once

#include "engine/LocalAudioPlaybackState.h"

namespace tavlin {

// What the transcript playback owner tells its state observer.
using AudioTranscriptPlaybackState = LocalAudioPlaybackState;

} // namespace tavlin
