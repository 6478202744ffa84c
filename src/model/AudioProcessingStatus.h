#pragma once

// How the service's processing job reads in the materials: short labels of its steps, short
// messages for its failures and the processing state of a whole job. The texts have one wording,
// whatever the interface language.

#include "api/operations/AudioProcessingSnapshot.h"
#include "content/ProjectMaterialsFacets.h"

#include <QString>

#include <optional>

namespace tavlin {

// A short label of the job's step code; none without a code or for one the server-text guard
// refuses.
std::optional<QString> processingStageLabel(const std::optional<QString> &stepCode);

// A short message for the job's error text; the text itself is only searched, never shown.
QString processingFailureMessage(const std::optional<QString> &errorText);

// The processing state the materials hold for a job; never idle.
AudioProcessingState processingState(const AudioProcessingSnapshot &snapshot);

// What the service's lifecycle of a cloud audio file says about its processing.
AudioProcessingState lifecycleProcessingState(FileLifecycleStatus lifecycle);

} // namespace tavlin
