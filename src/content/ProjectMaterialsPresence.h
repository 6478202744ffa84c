#pragma once

// Whether a project already has any material, from its materials snapshot. Every predicate is
// false for materials without a project.

#include "content/AudioWorkspaceSnapshot.h"

namespace tavlin {

// The materials hold a local timeline receipt of their own project.
bool hasProjectLocalTimelineReceipt(const ProjectMaterialsTransactionSnapshot &materials);

// Anything known of the project's materials: this project's local timeline receipt, any audio read
// identity, exact local audio or timeline continuity, a resolved cloud audio identity, or a cloud
// hydration that has started or finished.
bool hasMaterialEvidence(const ProjectMaterialsTransactionSnapshot &materials);

// A timeline is being chosen, prepared or verified, or the project has material evidence.
bool hasMaterialsOrTimelineOperation(const ProjectMaterialsTransactionSnapshot &materials);

} // namespace tavlin
