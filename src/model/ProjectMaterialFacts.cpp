/*
 * Reduces what is known about a project's materials to one next step. decision() works out the
 * timeline role, the audio need and the XML need independently of each other, then hands all three
 * to primaryAction(), which walks a fixed order of precedence and returns at the first rule that
 * applies. The order of the checks is therefore the policy, and moving one changes which step
 * wins. Everything is computed from the fields and arguments, and nothing is stored between calls.
 */
#include "model/ProjectMaterialFacts.h"

#include <algorithm>
#include <initializer_list>

namespace tavlin {

namespace {

using Role = ProjectMaterialActionRole;
using AudioNeed = ProjectMaterialFactsAudioNeed;
using XMLNeed = ProjectMaterialFactsXMLNeed;
using Action = ProjectMaterialFactsAction;
using TimelineAvailability = ProjectTimelineLocalAvailability;
using Audio = ProjectMaterialAudioFact::Kind;

bool isOneOf(Audio kind, std::initializer_list<Audio> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A portable XML failure that no retry or refresh can mend: only another timeline helps.
bool needsAnotherTimeline(PortableXMLArtifactFailure::Kind failure)
{
    using F = PortableXMLArtifactFailure::Kind;
    switch (failure) {
    case F::notFound:
    case F::sourcePermanentlyUnavailable:
    case F::portableArtifactInvalid:
    case F::downloadUnavailable:
    case F::privacyViolation:
    case F::locatorViolation:
    case F::malformedXML:
    case F::invalidResponse:
        return true;
    case F::materialNotCurrent:
    case F::materialRevisionChanged:
    case F::authenticationRequired:
    case F::conflict:
    case F::sourceUnavailable:
    case F::metadataUnavailable:
    case F::integrityFailure:
    case F::connectionUnavailable:
    case F::storageUnavailable:
        return false;
    }
    return false;
}

// The kinds that map to reconnectTimeline must stay the same as those in needsAnotherTimeline(),
// which portableXMLNeed() consults first.
XMLNeed needOfFailure(PortableXMLArtifactFailure::Kind failure)
{
    using F = PortableXMLArtifactFailure::Kind;
    switch (failure) {
    case F::materialNotCurrent:
    case F::materialRevisionChanged:
    case F::conflict:
        return XMLNeed::refreshProjectMaterials;
    case F::authenticationRequired:
        return XMLNeed::signIn;
    case F::sourceUnavailable:
    case F::metadataUnavailable:
    case F::integrityFailure:
    case F::connectionUnavailable:
        return XMLNeed::retryDownload;
    case F::storageUnavailable:
        return XMLNeed::retryDownloadAfterStorageFailure;
    case F::notFound:
    case F::sourcePermanentlyUnavailable:
    case F::portableArtifactInvalid:
    case F::downloadUnavailable:
    case F::privacyViolation:
    case F::locatorViolation:
    case F::malformedXML:
    case F::invalidResponse:
        return XMLNeed::reconnectTimeline;
    }
    return XMLNeed::none;
}

} // namespace

ProjectMaterialActionRole ProjectMaterialFacts::timelineRole() const
{
    // With no evidence the role is repair, but primaryAction() then finds no local answer and goes
    // on to the XML and audio needs.
    if (!timeline.knownLocal)
        return Role::repairLocalMediaOrReconnectTimeline;
    switch (*timeline.knownLocal) {
    case TimelineAvailability::canonical:
        // A canonical timeline needs repair only when it is loaded and its media must be relinked;
        // either flag alone changes nothing.
        return localTimelineLoaded && localMediaNeedsRelink ? Role::repairLocalMediaOrReconnectTimeline
                                                            : Role::continueCloudWorkspace;
    case TimelineAvailability::localReceipt:
    case TimelineAvailability::ambiguous:
        return Role::continueCloudWorkspace;
    case TimelineAvailability::selectedLocally:
    case TimelineAvailability::relinkRequired:
        return Role::repairLocalMediaOrReconnectTimeline;
    case TimelineAvailability::changed:
        return Role::reconnectChangedTimeline;
    }
    return Role::continueCloudWorkspace;
}

ProjectMaterialFactsAudioNeed ProjectMaterialFacts::audioNeed(bool canStartAudioDownload) const
{
    using Blocker = ProjectMaterialExactLocalAudioBlocker::Kind;
    // Blocked local audio is settled entirely in this branch, so the general cloud failure and the
    // recovery of existing audio are not considered for it.
    if (audio.kind == Audio::exactLocalReadBlocked) {
        // A missing blocker is read as the default one, pending, which asks for nothing.
        const auto blocker = audio.blocker.value_or(ProjectMaterialExactLocalAudioBlocker{});
        const auto signInRequired = ProjectMaterialsAudioReadTerminal::cloudFailure(
            AudioCloudHydrationFailure::authenticationRequired);
        if (blocker.kind == Blocker::terminal && blocker.terminal == signInRequired)
            return AudioNeed::signIn;
        if (blocker.kind == Blocker::replacementConflict)
            return canStartAudioDownload ? AudioNeed::downloadCloudAudio : AudioNeed::none;
        return AudioNeed::none;
    }
    // Signing in comes before recovery and download.
    if (cloudFailure == AudioCloudHydrationFailure::authenticationRequired)
        return AudioNeed::signIn;
    const bool audioAtHand =
        isOneOf(audio.kind, {Audio::exactLocal, Audio::localArtifactReadyUnverified, Audio::downloading});
    // Recovery beats download: cloud-only audio that could be downloaded still yields
    // recoverExistingAudio when recovery is available.
    if (!audioAtHand && existingAudioRecoveryAvailable)
        return AudioNeed::recoverExistingAudio;

    if (!cloudFailure) {
        if (!canStartAudioDownload)
            return AudioNeed::none;
        // The exact audio already on this computer is not offered for download again.
        if (isOneOf(audio.kind, {Audio::cloudOnly, Audio::cloudOnlyProcessingDegraded}))
            return AudioNeed::downloadCloudAudio;
        if (audio.kind == Audio::localArtifactReadyUnverified)
            return AudioNeed::recoverLocalPlayback;
        return AudioNeed::none;
    }
    // After a cloud failure with no download possible, a refresh is the way on, unless audio is
    // already here or on its way.
    if (!canStartAudioDownload)
        return audioAtHand ? AudioNeed::none : AudioNeed::refresh;
    // A superseded download is offered again only in this branch; without a cloud failure it
    // yields none.
    if (isOneOf(audio.kind,
                {Audio::cloudOnly, Audio::cloudOnlyProcessingDegraded, Audio::cloudDownloadSuperseded}))
        return AudioNeed::downloadCloudAudio;
    if (audio.kind == Audio::localArtifactReadyUnverified)
        return AudioNeed::recoverLocalPlayback;
    if (isOneOf(audio.kind, {Audio::storageUnavailable, Audio::unavailable}))
        return AudioNeed::refresh;
    return AudioNeed::none;
}

ProjectMaterialFactsXMLNeed ProjectMaterialFacts::portableXMLNeed() const
{
    using XML = ProjectPortableXMLFact::Kind;
    // A known local timeline makes the portable XML unnecessary, except when that timeline has to
    // be relinked.
    if (timeline.knownLocal && *timeline.knownLocal != TimelineAvailability::relinkRequired)
        return XMLNeed::none;
    // A failed fact without its payload is not treated as a failure to act on and ends as none
    // below.
    const bool failed = portableXML.kind == XML::failed && portableXML.failure;
    // Tested before the cloud check, so a failure that only another timeline can mend is reported
    // even while offline. Failures that a retry or refresh may mend wait until the cloud is ready.
    if (failed && needsAnotherTimeline(portableXML.failure->kind))
        return XMLNeed::reconnectTimeline;
    if (cloud != ProjectMaterialCloudFact::ready)
        return XMLNeed::none;
    switch (portableXML.kind) {
    case XML::none:
    case XML::ready:
        return XMLNeed::none;
    case XML::verifying:
    case XML::downloading:
        return XMLNeed::inProgress;
    case XML::available:
        return XMLNeed::download;
    case XML::failed:
        return failed ? needOfFailure(portableXML.failure->kind) : XMLNeed::none;
    }
    return XMLNeed::none;
}

ProjectMaterialFactsAction ProjectMaterialFacts::primaryAction(ProjectMaterialActionRole role,
                                                               ProjectMaterialFactsAudioNeed needOfAudio,
                                                               ProjectMaterialFactsXMLNeed needOfXML) const
{
    using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification::Kind;
    // Nothing is offered while the facts may still change under a running refresh or restore.
    if (refreshActive || localTimelineRestorationPending)
        return Action::none;
    // A prepared timeline whose cloud check failed or stayed unconfirmed is offered for upload
    // ahead of any sign-in or refresh.
    if (canUploadPreparedTimeline && timeline.isKnownLocal(TimelineAvailability::localReceipt) &&
        localTimelineCloudVerification &&
        (localTimelineCloudVerification->kind == Verification::failed ||
         localTimelineCloudVerification->kind == Verification::unconfirmed))
        return Action::uploadPreparedTimeline;
    if (localTimelineCloudValidationFailure) {
        return *localTimelineCloudValidationFailure == AudioCloudHydrationFailure::authenticationRequired
                   ? Action::showSignIn
                   : Action::refreshProjectMaterials;
    }
    if (role == Role::reconnectChangedTimeline)
        return Action::reconnectChangedTimeline;

    const bool relinkingLoadedTimeline = localTimelineLoaded && localMediaNeedsRelink;
    // What a local timeline that must be repaired or reconnected asks for; none when the
    // evidence is empty.
    const auto byLocalTimeline = [&]() -> std::optional<Action> {
        // An empty result lets the walk go on to the next rule, whereas Action::none ends it with
        // nothing to offer.
        if (!timeline.knownLocal)
            return std::nullopt;
        switch (*timeline.knownLocal) {
        case TimelineAvailability::selectedLocally:
        case TimelineAvailability::relinkRequired:
            // When the loaded timeline only lacks its media, reconnecting the timeline is not
            // offered.
            return relinkingLoadedTimeline ? Action::none : Action::reconnectTimeline;
        case TimelineAvailability::changed:
            return Action::reconnectChangedTimeline;
        case TimelineAvailability::canonical:
        case TimelineAvailability::localReceipt:
        case TimelineAvailability::ambiguous:
            return Action::none;
        }
        return Action::none;
    };
    // A canonical timeline that is loaded and needs its media relinked gets this role, and
    // byLocalTimeline() answers none. The walk stops there, so XML and audio needs are not
    // offered.
    if (role == Role::repairLocalMediaOrReconnectTimeline) {
        if (const auto action = byLocalTimeline())
            return *action;
    }

    // XML needs outrank audio needs. An XML transfer in progress falls through, so an audio action
    // can still be chosen, although decision() keeps it from being shown.
    switch (needOfXML) {
    case XMLNeed::download:
    case XMLNeed::retryDownload:
    case XMLNeed::retryDownloadAfterStorageFailure:
        return Action::downloadPortableXML;
    case XMLNeed::refreshProjectMaterials:
        return Action::refreshProjectMaterials;
    case XMLNeed::reconnectTimeline:
        return Action::reconnectTimeline;
    case XMLNeed::signIn:
        return Action::showSignIn;
    case XMLNeed::none:
    case XMLNeed::inProgress:
        break;
    }

    // Overrides whatever audioNeed() returned; after a cloud failure that can be refresh, recovery
    // or sign-in.
    if (audio.kind == Audio::storageUnavailable)
        return Action::none;
    switch (needOfAudio) {
    case AudioNeed::downloadCloudAudio:
        return Action::downloadCloudAudio;
    case AudioNeed::recoverLocalPlayback:
        return Action::recoverLocalPlayback;
    case AudioNeed::recoverExistingAudio:
        return Action::recoverExistingAudio;
    case AudioNeed::refresh:
        // Audio that is unavailable altogether calls for a refresh of all materials; otherwise
        // refreshing the cloud audio is enough.
        return audio.kind == Audio::unavailable ? Action::refreshProjectMaterials : Action::refreshCloudAudio;
    case AudioNeed::signIn:
        return Action::showSignIn;
    case AudioNeed::none:
        break;
    }

    // Must precede the general not-ready test, which would otherwise offer sign-in or refresh for
    // a degraded cloud.
    if (cloud == ProjectMaterialCloudFact::degraded)
        return Action::none;
    if (cloud != ProjectMaterialCloudFact::ready) {
        // Sign-in is preferred when both flags are set.
        if (cloudAuthenticationRequired)
            return Action::showSignIn;
        if (cloud == ProjectMaterialCloudFact::offline || cloudRetryAvailable)
            return Action::refreshProjectMaterials;
        return Action::none;
    }

    // From here the cloud is ready and no need is left to act on. The switch reads the stored
    // primaryActionRole, not the role argument that was used above.
    switch (primaryActionRole) {
    case Role::continueCloudWorkspace:
        return Action::openTranscript;
    case Role::downloadOrReconnectLocalAudio:
        // Still reachable when no download can start, because audioNeed() then returns none for
        // this audio.
        if (audio.kind == Audio::localArtifactReadyUnverified)
            return Action::recoverLocalPlayback;
        if (!transcriptReady)
            return Action::openTranscript;
        // With a transcript but no timeline evidence, the timeline is asked for only once the
        // exact audio is on this computer.
        if (!timeline.knownLocal)
            return audio.kind == Audio::exactLocal ? Action::reconnectTimeline : Action::openTranscript;
        if (timeline.isKnownLocal(TimelineAvailability::canonical) ||
            timeline.isKnownLocal(TimelineAvailability::localReceipt))
            return Action::openTranscript;
        // Evidence is present here, as the empty case returned above, so the optional holds a
        // value.
        return *byLocalTimeline();
    case Role::repairLocalMediaOrReconnectTimeline:
        return byLocalTimeline().value_or(Action::reconnectTimeline);
    case Role::resolveAmbiguousLocalMatch:
        return Action::none;
    case Role::reconnectChangedTimeline:
        // Empty evidence counts as changed here, while a canonical, received or ambiguous timeline
        // asks for nothing.
        if (!timeline.knownLocal || timeline.isKnownLocal(TimelineAvailability::selectedLocally) ||
            timeline.isKnownLocal(TimelineAvailability::relinkRequired) ||
            timeline.isKnownLocal(TimelineAvailability::changed))
            return Action::reconnectChangedTimeline;
        return Action::none;
    case Role::retryCloudWorkspace:
        return Action::refreshProjectMaterials;
    }
    return Action::none;
}

ProjectMaterialFactsDecision ProjectMaterialFacts::decision(bool canStartAudioDownload) const
{
    ProjectMaterialFactsDecision result;
    result.timeline = timeline;
    result.cloudFailure = cloudFailure;
    result.audio = audio;
    result.portableXML = portableXML;

    // While paused, the role and both needs keep their defaults, so the result does not report
    // needs drawn from facts in flux.
    const bool paused = refreshActive || localTimelineRestorationPending;
    if (!paused) {
        result.timelineRole = timelineRole();
        result.audioNeed = audioNeed(canStartAudioDownload);
        result.portableXMLNeed = portableXMLNeed();
    }
    result.primaryAction = primaryAction(result.timelineRole, result.audioNeed, result.portableXMLNeed);
    // A refresh that has just found nothing new is not offered again. Refreshing only the cloud
    // audio is a different action and stays.
    if (refreshCheckedNoChange && result.primaryAction == Action::refreshProjectMaterials)
        result.primaryAction = Action::none;
    // The action can be set and yet hidden: with the XML downloading and cloud audio to fetch,
    // primaryAction may be downloadCloudAudio while this is false. Callers should test this flag
    // before offering the step.
    result.showsPrimaryAction =
        result.primaryAction != Action::none && !paused && result.portableXMLNeed != XMLNeed::inProgress;
    return result;
}

} // namespace tavlin
