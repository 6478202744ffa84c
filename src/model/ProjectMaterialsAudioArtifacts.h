#pragma once

// The records of the managed audio artifacts that the materials flows read: a cloud file's
// binding to its local copy, and the outcome of deduplicating managed copies.

#include "media/ProjectAudioArtifactBinding.h"
#include "media/ProjectAudioArtifactDeduplicationState.h"
