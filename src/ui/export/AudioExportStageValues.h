#pragma once

#include "api/ProjectTimelineSummarySnapshot.h"
#include "content/AppModelContentStates.h"
#include "content/AudioExportControllerState.h"
#include "content/AudioExportStoryReadiness.h"
#include "content/AudioSpeakerNames.h"
#include "content/ExportFrameRate.h"
#include "content/SequenceTimecode.h"
#include "content/TimelineDeliveryTarget.h"

#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// What the export stage reads in one evaluation: the model's published state, the workspace's
// export choices and the root view's export state, taken together so that every part of one
// screen update sees the same values.
struct AudioExportStageValues
{
    std::uint64_t sessionGeneration = 0;
    std::optional<QUuid> selectedProjectID;
    AudioStoriesState stories;
    AudioStoryDetailState detail;
    // Who the beats' speaker labels stand for: the stage's texts name speakers by them.
    AudioSpeakerNames speakerNames;
    AudioExportStoryReadiness readiness;
    NarrativeFCPXMLExportState narrativeExport;
    // The rate of the loaded timeline preview; none while no preview is loaded or it has none.
    std::optional<double> previewFPS;
    // The first timecode of the previewed sequence, when the preview gives one.
    std::optional<SequenceTimecode> sequenceStart;
    // The audio tracks of the editor's music, which no story export carries ("A2").
    QStringList musicBedTracks;
    // The positions of the loaded story's beats under which the editor's timeline, as read on this
    // machine, sounds nothing: no story export carries them.
    QList<qint64> silentBeatPositions;
    // The timeline summary of the materials while it is loaded.
    std::optional<ProjectTimelineSummarySnapshot> loadedTimelineSummary;
    bool hasNarrativeFCPXMLAPI = false;
    bool timelineVerifiedForExport = false;
    TimelineDeliveryTarget selectedDeliveryTarget = TimelineDeliveryTarget::premiere;
    std::optional<double> selectedExportFPS;
    HeldExportFrameRate selectedExportFPSHeld = HeldExportFrameRate::chosen;
    double selectedExportBuffer = 0.5;
    AudioExportDestinationSelection destination; // the effective one
    AudioExportSettingsResolutionState settingsResolution;

    // The loaded story detail, when there is one.
    const AudioStoryDetail *loadedDetail() const
    {
        return detail.kind == AudioStoryDetailState::Kind::loaded && detail.detail ? &*detail.detail
                                                                                   : nullptr;
    }
    // The payload of a ready narrative export.
    const FCPXMLDeliveryPayload *readyPayload() const
    {
        return narrativeExport.kind == NarrativeFCPXMLExportState::Kind::ready && narrativeExport.payload
                   ? &*narrativeExport.payload
                   : nullptr;
    }
    bool requiresExplicitSelection() const
    {
        return destination.kind == AudioExportDestinationSelection::Kind::requiresExplicitSelection;
    }

    bool operator==(const AudioExportStageValues &) const = default;
};

} // namespace tavlin
