/*
 * Looks for signs of material in a snapshot, from the local timeline receipt to the cloud
 * hydration, and stops at the first one found. The public predicates build on each other: a
 * receipt counts as evidence, and evidence counts in the operation check, so widening an inner one
 * widens the outer ones.
 */
#include "content/ProjectMaterialsPresence.h"

namespace tavlin {

namespace {

// localOnlyUnconfirmed and conflict count although neither is readable: what matters here is that
// audio is known, not that it may be read.
bool carriesAudioReadIdentity(const ProjectMaterialsAudioReadDisposition &disposition)
{
    using Kind = ProjectMaterialsAudioReadDisposition::Kind;
    switch (disposition.kind) {
    case Kind::cloudCurrent:
    case Kind::exactLocalAddressable:
    case Kind::localOnlyUnconfirmed:
    case Kind::conflict:
        return true;
    case Kind::pending:
        return disposition.current.has_value() || disposition.exactLocal.has_value();
    case Kind::terminal:
        return disposition.exactLocal.has_value();
    }
    return false;
}

// A failed hydration counts as started, so a project whose cloud read went wrong still has
// evidence; empty does not count.
bool hydrationHasStarted(const AudioCloudHydrationState &state)
{
    using Kind = AudioCloudHydrationState::Kind;
    switch (state.kind) {
    case Kind::processing:
    case Kind::ready:
    case Kind::degraded:
    case Kind::failed:
    case Kind::syncing:
        return true;
    case Kind::idle:
    case Kind::empty:
        return false;
    }
    return false;
}

} // namespace

bool hasProjectLocalTimelineReceipt(const ProjectMaterialsTransactionSnapshot &materials)
{
    return materials.projectID && materials.localTimelineReceipt &&
           materials.localTimelineReceipt->projectID == *materials.projectID;
}

bool hasMaterialEvidence(const ProjectMaterialsTransactionSnapshot &materials)
{
    // Without this check, a hydration state or continuity flag could count as evidence for no
    // project.
    if (!materials.projectID)
        return false;
    if (hasProjectLocalTimelineReceipt(materials))
        return true;
    if (carriesAudioReadIdentity(materials.audioReadDisposition))
        return true;
    if (materials.continuity.hasExactLocalAudioBinding ||
        materials.continuity.hasExactLocalTimelineContinuity || materials.hasResolvedCloudAudioIdentity)
        return true;
    return hydrationHasStarted(materials.cloudHydrationState);
}

bool hasMaterialsOrTimelineOperation(const ProjectMaterialsTransactionSnapshot &materials)
{
    if (!materials.projectID)
        return false;
    using Operation = ProjectMaterialsTimelineOperation;
    switch (materials.localTimelineOperation) {
    case Operation::selecting:
    case Operation::preparing:
    case Operation::cloudVerifying:
        return true;
    // These cases decide nothing by themselves; a failed operation still gives true if the project
    // has other evidence.
    case Operation::idle:
    case Operation::localReady:
    case Operation::cloudVerificationFailed:
    case Operation::failed:
        break;
    }
    return hasMaterialEvidence(materials);
}

} // namespace tavlin
