/*
 * Turns the facts about a project on this computer into one continuity state plus a few values
 * passed along. An offline check comes first and overrides all local findings. Otherwise
 * continuityState applies its rules in order and the first match wins: problems with the media,
 * then incomplete links, then combinations of audio, timeline and XML.
 */
#include "content/CrossDeviceContinuityProjection.h"

#include <algorithm>

namespace tavlin {

namespace {

using MediaAvailability = LocalMediaAvailability;

bool anySource(const QList<LocalMediaReference> &sources, MediaAvailability state)
{
    return std::ranges::any_of(sources, [state](const LocalMediaReference &s) { return s.state == state; });
}

// Without an exact binding, a finished download counts only if it is the file the cloud currently
// reports; a download of an earlier file does not.
bool localAudioPresent(const CrossDeviceContinuityInput &input)
{
    if (input.hasExactLocalAudioBinding)
        return true;
    return input.audioDownloadState.kind == ProjectAudioDownloadState::Kind::ready &&
           input.cloudHydrationState.kind == AudioCloudHydrationState::Kind::ready &&
           input.audioDownloadState.fileID == input.cloudHydrationState.fileID;
}

// False both when no preview is loaded and when the loaded one lists no source files.
bool timelineHasSourceFiles(const CrossDeviceContinuityInput &input)
{
    const TimelinePreview *preview = input.timelineState.loadedPreview();
    return preview && !preview->response.sourceFiles.isEmpty();
}

bool xmlResolved(const CrossDeviceContinuityInput &input)
{
    return input.currentXMLMaterialState.kind == CurrentXMLMaterialHydrationState::Kind::resolved;
}

// A resolved XML can belong to another project, so its project ID is checked as well.
bool xmlForSelectedProject(const CrossDeviceContinuityInput &input)
{
    return xmlResolved(input) && input.selectedProjectID &&
           input.currentXMLMaterialState.projectID == *input.selectedProjectID;
}

// The failure is compared only under the failed kind.
bool failedRecovery(const CrossDeviceContinuityInput &input, LocalAudioPlaybackRecoveryFailure failure)
{
    const LocalAudioPlaybackRecoveryState &recovery = input.localAudioPlaybackRecoveryState;
    return recovery.kind == LocalAudioPlaybackRecoveryState::Kind::failed && recovery.failure == failure;
}

// Idle and failed say nothing about the XML's identity, so they give no value rather than
// unresolved.
std::optional<CurrentMaterialIdentityState> identityState(const CurrentXMLMaterialHydrationState &xml)
{
    switch (xml.kind) {
    case CurrentXMLMaterialHydrationState::Kind::resolved:
        return CurrentMaterialIdentityState::resolved;
    case CurrentXMLMaterialHydrationState::Kind::empty:
        return CurrentMaterialIdentityState::empty;
    case CurrentXMLMaterialHydrationState::Kind::unresolved:
        return CurrentMaterialIdentityState::unresolved;
    case CurrentXMLMaterialHydrationState::Kind::idle:
    case CurrentXMLMaterialHydrationState::Kind::failed:
        break;
    }
    return std::nullopt;
}

} // namespace

bool cloudWorkspaceReady(const CrossDeviceContinuityInput &input)
{
    return input.selectedProjectID && input.sessionState.is<SessionState::Projects>() &&
           input.cloudHydrationState.kind == AudioCloudHydrationState::Kind::ready;
}

CrossDeviceContinuityState continuityState(const CrossDeviceContinuityInput &input, bool cloudReady)
{
    using State = CrossDeviceContinuityState;
    const QList<LocalMediaReference> &sources = input.localMediaSources;
    const bool hasSources = !sources.isEmpty();
    const bool exact = input.hasExactLocalTimelineContinuity;

    // A single ambiguous source decides the result, even if all the others are available, and it
    // outranks a failed one.
    if (anySource(sources, MediaAvailability::recursiveAmbiguous))
        return State::ambiguousMatch;
    if (anySource(sources, MediaAvailability::recursiveFailed))
        return State::localMediaChanged;
    // A timeline was bound here before but no sources are left. Exact continuity skips this rule.
    if (!hasSources && input.hasKnownLocalTimelineBinding && !exact)
        return State::relinkRequired;
    if (failedRecovery(input, LocalAudioPlaybackRecoveryFailure::ambiguousArtifacts))
        return State::ambiguousMatch;
    if (failedRecovery(input, LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed))
        return State::relinkRequired;
    const bool anyAvailable = anySource(sources, MediaAvailability::available);
    // all_of is true for an empty list, so having no sources passes the next test and is settled
    // further down.
    const bool allAvailable = std::ranges::all_of(
        sources, [](const LocalMediaReference &s) { return s.state == MediaAvailability::available; });
    // One available source and one that is not give partiallyLinked; two that are not give
    // relinkRequired.
    if (!allAvailable)
        return anyAvailable ? State::partiallyLinked : State::relinkRequired;

    // Every source is available from here on.
    const bool audio = localAudioPresent(input);
    const bool hasSourceFiles = timelineHasSourceFiles(input);
    const bool timelineLoaded = input.timelineState.kind == TimelinePreviewState::Kind::loaded;
    // The best result reachable from here on. A loaded timeline, the selected project's XML and a
    // ready cloud are all needed for cloudReady.
    const State linkedState = timelineLoaded && xmlForSelectedProject(input) && cloudReady
                                  ? State::cloudReady
                                  : State::localMediaNotLinkedOnThisMac;

    if (exact) {
        if (hasSources)
            return audio ? linkedState : State::partiallyLinked;
        // The timeline names source files but no local reference exists, so they must be linked
        // again, whether or not the audio is present.
        if (hasSourceFiles)
            return State::relinkRequired;
        return audio ? linkedState : State::localMediaNotLinkedOnThisMac;
    }
    // Without exact continuity cloudReady is out of reach, even with every source and the audio in
    // place.
    if (hasSources)
        return audio ? State::localMediaNotLinkedOnThisMac : State::partiallyLinked;
    const ProjectTimelineSummaryState::Kind summary = input.projectTimelineSummaryState.kind;
    // With the XML resolved, relinking is asked for unless the summary is loaded and the preview
    // lists no source files.
    if (xmlResolved(input)) {
        return hasSourceFiles || summary != ProjectTimelineSummaryState::Kind::loaded
                   ? State::relinkRequired
                   : State::localMediaNotLinkedOnThisMac;
    }
    // Without a resolved XML the test is narrower: a summary in some other state, with no source
    // files, gives localMediaNotLinkedOnThisMac here but relinkRequired above.
    return hasSourceFiles || summary == ProjectTimelineSummaryState::Kind::previouslyConnected ||
                   summary == ProjectTimelineSummaryState::Kind::reconnectRequired
               ? State::relinkRequired
               : State::localMediaNotLinkedOnThisMac;
}

CrossDeviceContinuityProjection
CrossDeviceContinuityProjection::fromInput(const CrossDeviceContinuityInput &input)
{
    const bool ready = tavlin::cloudWorkspaceReady(input);
    // Having no project counts as offline. Of the hydration failures only connectionUnavailable
    // does; others go on to the local rules with ready false.
    const bool offline =
        !input.selectedProjectID || input.sessionState.is<SessionState::Offline>() ||
        (input.cloudHydrationState.kind == AudioCloudHydrationState::Kind::failed &&
         input.cloudHydrationState.failure == AudioCloudHydrationFailure::connectionUnavailable);
    // Designated initializers must follow the declaration order of the projection's fields.
    return {
        .state = offline ? CrossDeviceContinuityState::offlineCloudState : continuityState(input, ready),
        .cloudWorkspaceReady = ready,
        .xmlIdentityState = identityState(input.currentXMLMaterialState),
        .hasExactLocalAudioBinding = input.hasExactLocalAudioBinding,
        .hasExactLocalTimelineContinuity = input.hasExactLocalTimelineContinuity,
        .localTimelineCloudValidationFailure = input.localTimelineCloudValidationFailure,
    };
}

} // namespace tavlin
