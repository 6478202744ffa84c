#pragma once

#include "model/ProjectMaterialsState.h"

#include <QLatin1StringView>

#include <optional>

namespace tavlin {

// The six project invariants of the materials, in the order they are checked.
enum class ProjectMaterialsInvariantViolation {
    revisionAudioProjectMismatch,
    revisionXMLProjectMismatch,
    exactWaveformOwnerMismatch,
    cloudAudioProcessingOwnerMissing,
    processingOwnerSplit,
    processingOwnerProjectMismatch,
};

// The case name, as logged when a publication is rejected.
QLatin1StringView name(ProjectMaterialsInvariantViolation violation);

// The first invariant the draft breaks, none when it keeps all six.
std::optional<ProjectMaterialsInvariantViolation>
materialsInvariantViolation(const ProjectMaterialsState::Draft &draft);

} // namespace tavlin
