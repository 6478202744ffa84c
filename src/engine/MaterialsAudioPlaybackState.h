#pragma once

#include "engine/LocalAudioPlaybackState.h"

namespace tavlin {

// What the materials playback owner tells its state observer.
using MaterialsAudioPlaybackState = LocalAudioPlaybackState;

} // namespace tavlin
