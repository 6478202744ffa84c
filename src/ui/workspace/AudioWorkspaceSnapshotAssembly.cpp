/*
 * Combines the model's snapshot with what the root view knows, and answers the small display
 * questions around it: which stored export choice counts, whether the compose bar shows and how
 * tall a bar is. Every function works from its arguments alone and keeps no state between calls.
 */
#include "ui/workspace/AudioWorkspaceSnapshotAssembly.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStageStatus.h"

#include <cmath>

namespace tavlin {

AudioWorkspaceSnapshot assembleAudioWorkspaceSnapshot(AudioWorkspaceSnapshot snapshot,
                                                      const AudioWorkspaceSnapshotOverlay &overlay)
{
    if (const auto &story = overlay.listedGeneratedStory) {
        snapshot.composeFileID = story->fileID;
        snapshot.composeStoryID = story->storyID;
    }
    // Copied whatever project it names; the stage rules compare it with the rest.
    if (const auto &receipt = overlay.deliveryReceipt) {
        snapshot.deliveredProjectID = receipt->projectID;
        snapshot.deliveredFileID = receipt->fileID;
        snapshot.deliveredStoryID = receipt->storyID;
        snapshot.deliveredTarget = receipt->target;
        // Every outcome a receipt carries is a saved file.
        snapshot.deliverySucceeded = receipt->outcome == TimelineDeliveryOutcome::saved ||
                                     receipt->outcome == TimelineDeliveryOutcome::savedAndOpened;
    }

    const AudioExportDestinationSelection &destination = overlay.effectiveDestination;
    // Unlike the story and delivery fields, both export targets are cleared first, so a target
    // already in the incoming snapshot cannot outlive a choice that no longer counts.
    snapshot.selectedExportTarget.reset();
    snapshot.exportCapabilityTarget.reset();
    // The choice must also agree with the delivery target held by the overlay: a destination of
    // resolve with premiere selected leaves both targets absent.
    if (destination.kind == AudioExportDestinationSelection::Kind::selected && destination.target &&
        *destination.target == overlay.selectedDeliveryTarget) {
        const TimelineDeliveryTarget target = *destination.target;
        snapshot.selectedExportTarget = target;
        // A ready narrative export counts only for its own target, while a timeline summary
        // together with the service serves whichever target is selected. An empty
        // readyNarrativeExportTarget compares unequal to any target.
        if (overlay.readyNarrativeExportTarget == target ||
            (overlay.timelineSummaryForExport && overlay.hasNarrativeExportService))
            snapshot.exportCapabilityTarget = target;
    }
    return snapshot;
}

AudioExportDestinationSelection
effectiveExportDestinationSelection(const AudioExportDestinationSelection &stored,
                                    const std::optional<QUuid> &storedForProjectID,
                                    const std::optional<QUuid> &selectedProjectID)
{
    // Two empty optionals are equal, but an empty one differs from a set one, so a choice stored
    // without a project lapses once a project is selected.
    if (storedForProjectID == selectedProjectID)
        return stored;
    return AudioExportDestinationSelection::requiresExplicitSelection();
}

bool showsComposeActionBar(AudioWorkspaceStage selectedStage, const AudioWorkspaceSnapshot &snapshot)
{
    return selectedStage == AudioWorkspaceStage::compose &&
           stageStatus(snapshot, AudioWorkspaceStage::compose).isReachable &&
           generatorProjection(snapshot).executionReady;
}

qreal acceptedBarHeight(bool isShown, qreal reported, qreal current)
{
    if (!isShown)
        return 0;
    // NaN fails the first test and infinity the second, so neither can become a stored height.
    if (reported > 0 && std::isfinite(reported))
        return reported;
    return current > 0 ? current : 0;
}

qreal barHeightAfterVisibilityChange(bool isShown, qreal current)
{
    // With no report to go by, a bar shown again after hiding stays at 0 until acceptedBarHeight
    // receives a positive one.
    return isShown && current > 0 ? current : 0;
}

} // namespace tavlin
