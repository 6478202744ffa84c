/*
 * Gathers the session, cloud, timeline and local media facts from which the continuity projection
 * is computed. It is a plain value without logic; the flags default to false and so claim no local
 * binding.
 */
#pragma once

#include "content/ProjectMaterialsFacets.h"
#include "media/LocalMediaReference.h"
#include "media/TimelinePreviewState.h"
#include "session/SessionState.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tavlin {

// The facts of the selected project on this computer that decide its continuity state.
struct CrossDeviceContinuityInput
{
    std::optional<QUuid> selectedProjectID;
    SessionState sessionState;
    AudioCloudHydrationState cloudHydrationState;
    CurrentXMLMaterialHydrationState currentXMLMaterialState;
    ProjectTimelineSummaryState projectTimelineSummaryState;
    TimelinePreviewState timelineState;
    QList<LocalMediaReference> localMediaSources;
    ProjectAudioDownloadState audioDownloadState;
    LocalAudioPlaybackRecoveryState localAudioPlaybackRecoveryState;
    // Enough by itself to count the audio as present, without a finished download.
    bool hasExactLocalAudioBinding = false;
    bool hasExactLocalTimelineContinuity = false;
    bool hasKnownLocalTimelineBinding = false;
    bool localTimelineRestorationPending = false;
    // Passed through to the projection unchanged; it does not influence the continuity state.
    std::optional<AudioCloudHydrationFailure> localTimelineCloudValidationFailure;

    bool operator==(const CrossDeviceContinuityInput &) const = default;
};

} // namespace tavlin
