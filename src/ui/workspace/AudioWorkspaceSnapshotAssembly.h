#pragma once

#include "content/AudioExportControllerState.h"
#include "content/AudioWorkspaceDeliveryReceipt.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "content/ScenarioGenerationRequest.h"
#include "content/TimelineDeliveryTarget.h"

#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace tavlin {

// What the root view knows beyond the model's own snapshot.
struct AudioWorkspaceSnapshotOverlay
{
    // The composer's finished generation, only while the loaded story list holds its story under
    // its file.
    std::optional<ScenarioGenerationResult> listedGeneratedStory;
    std::optional<AudioWorkspaceDeliveryReceipt> deliveryReceipt;
    // The export stage's choice as it counts for the open project.
    AudioExportDestinationSelection effectiveDestination;
    TimelineDeliveryTarget selectedDeliveryTarget = TimelineDeliveryTarget::premiere;
    // The target of a ready narrative export; none otherwise.
    std::optional<TimelineDeliveryTarget> readyNarrativeExportTarget;
    bool hasNarrativeExportService = false;
    // The selected project has a timeline summary an export can use.
    bool timelineSummaryForExport = false;

    bool operator==(const AudioWorkspaceSnapshotOverlay &) const = default;
};

// The model's snapshot with the composer's story, the last delivery and the export target laid over
// it. Missing inputs leave the model's values (absent, false). Pure.
AudioWorkspaceSnapshot assembleAudioWorkspaceSnapshot(AudioWorkspaceSnapshot modelSnapshot,
                                                      const AudioWorkspaceSnapshotOverlay &overlay);

// A stored export choice counts only for the project it was made for; with neither project it counts.
AudioExportDestinationSelection
effectiveExportDestinationSelection(const AudioExportDestinationSelection &stored,
                                    const std::optional<QUuid> &storedForProjectID,
                                    const std::optional<QUuid> &selectedProjectID);

// The compose stage's action bar shows on a reachable compose stage whose generator can run.
bool showsComposeActionBar(AudioWorkspaceStage selectedStage, const AudioWorkspaceSnapshot &snapshot);

// A bar's stored height after it reported `reported`: the report when positive, else the last
// positive height, else 0; always 0 while the bar is hidden.
qreal acceptedBarHeight(bool isShown, qreal reported, qreal current);
// A bar's stored height after it was shown or hidden: kept while positive and shown, else 0.
qreal barHeightAfterVisibilityChange(bool isShown, qreal current);

} // namespace tavlin
