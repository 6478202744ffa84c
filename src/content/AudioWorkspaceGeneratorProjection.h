#pragma once

#include "content/AudioWorkspaceSnapshot.h"

namespace tavlin {

// The projection shown for materials that do not belong to the selected project: generation
// waits for a transcript, nothing is pending, available or approved, and nothing can run.
const ProjectMaterialsGeneratorProjection &detachedGeneratorProjection();

// The generator projection the workspace may show and act on for the snapshot's selected project:
// the materials' own projection when they belong to that project (or neither names one), the
// detached projection otherwise. Pure.
ProjectMaterialsGeneratorProjection generatorProjection(const AudioWorkspaceSnapshot &snapshot);

} // namespace tavlin
