/*
 * Reduces a snapshot of the project's state to one phase with at most one action, and sums up what
 * a mixdown of a preview would take in. The presentation looks at the continuity state first, then
 * at the cloud hydration: a ready one goes on to cloudAudioReady, an idle or empty one to
 * noCloudAudio, and both may end in the local playback and mixdown rules. Each rule returns as
 * soon as it matches, so the order of the checks is their priority. The chosen action is not
 * tested against the capabilities here; permits() answers that separately.
 */
#include "ui/files/MaterialsWorkflowPresentation.h"

#include "media/TimelineAssetKeyRule.h"
#include "media/TimelinePreviewMixdown.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

using Phase = MaterialsWorkflowPhase;
using Action = MaterialsWorkflowAction;
using PhaseKind = MaterialsWorkflowPhase::Kind;

// A phase with the action offered for it; the action stays empty where the step offers none, as
// while work is running.
struct Step
{
    Phase phase;
    std::optional<Action> action;
};

Step step(Phase phase, std::optional<Action> action = std::nullopt)
{
    return {std::move(phase), action};
}

// A loaded transcript without a file ID matches no file, since an empty optional never equals a
// QUuid.
bool transcriptLoadedFor(const MaterialsWorkflowInputs &in, const QUuid &fileID)
{
    return in.transcript == AudioTranscriptState::Kind::loaded && in.transcriptFileID == fileID;
}

// Idle counts as pending too, so a transcript not yet asked for reads as syncing and not as an
// invalid server state.
bool transcriptPending(const MaterialsWorkflowInputs &in)
{
    return in.transcript == AudioTranscriptState::Kind::idle ||
           in.transcript == AudioTranscriptState::Kind::loading;
}

// The answer where the states contradict each other, such as a download that belongs to another
// file than the hydrated audio.
Step invalidServerState()
{
    return step(Phase::cloudSyncFailedWith(AudioCloudHydrationFailure::invalidServerState),
                Action::refreshProjectMaterials);
}

// Sources missing and no search running: nothing mixes until they are found, and only a folder the
// editor chooses can find them, so that is what the step offers. A search that failed says why;
// one that could not look for the media because the timeline cannot be read offers the timeline.
Step needsMedia(const MaterialsWorkflowInputs &in)
{
    // With 3 sources resolved and 2 unresolved the phase says found 3, total 5, missing 2.
    const std::int64_t found = in.resolvedSources.size();
    const std::int64_t missing = in.unresolvedSources.size();
    Phase phase = Phase::needsMedia(found, found + missing, missing);
    if (in.mediaSearch.kind == LocalMediaSearchState::Kind::failed)
        phase.mediaSearchFailure = in.mediaSearch.failure;
    // The failure is copied only from a failed search, so in any other search state this is false
    // and the folder is offered.
    const bool timelineUnreadable = phase.mediaSearchFailure == LocalMediaSearchFailure::timelineUnavailable;
    return step(phase, timelineUnreadable ? Action::reconnectTimeline : Action::chooseMediaFolder);
}

// The action follows the cause: a timeline without usable audio needs another timeline,
// unavailable media a folder, and an unavailable engine gets a refresh.
Step mixdownBlocked(LocalAudioMixdownBlock block)
{
    switch (block) {
    case LocalAudioMixdownBlock::noUsableAudio:
        return step(Phase::mixdownBlocked(block), Action::reconnectTimeline);
    case LocalAudioMixdownBlock::mediaUnavailable:
        return step(Phase::mixdownBlocked(block), Action::chooseMediaFolder);
    case LocalAudioMixdownBlock::engineUnavailable:
        break;
    }
    return step(Phase::mixdownBlocked(block), Action::refreshProjectMaterials);
}

// The mixdown's own state: what it asks for when no other rule has decided.
Step byMixdown(const MaterialsWorkflowInputs &in, bool readyToMixWithoutStart)
{
    using Mixdown = LocalAudioMixdownState::Kind;
    switch (in.mixdown.kind) {
    case Mixdown::idle:
        // Being able to start outranks a block, so a block is reported only when no start is
        // possible.
        if (in.canStartMixdown)
            return step(Phase::of(PhaseKind::readyToMix), Action::mixAudio);
        // Nothing running will unblock it: say what is wrong and offer what mends it.
        if (in.mixdownBlock)
            return mixdownBlocked(*in.mixdownBlock);
        // The flag is true only when localPlayback calls during a timeline reconnection; the phase
        // is then readyToMix, still without an action.
        return step(Phase::of(readyToMixWithoutStart ? PhaseKind::readyToMix : PhaseKind::preparingTimeline));
    case Mixdown::preparing:
        return step(Phase::mixing(std::nullopt));
    case Mixdown::mixing:
        return step(Phase::mixing(in.mixdown.progress));
    case Mixdown::failed:
        // Retrying is not offered for a timeline without usable audio. Other blocks are ignored
        // here, and the failure itself is shown.
        if (in.mixdownBlock == LocalAudioMixdownBlock::noUsableAudio)
            return mixdownBlocked(LocalAudioMixdownBlock::noUsableAudio);
        // Checked before the other causes, so an oversized file hides a full disk or a source
        // fault reported with it.
        if (in.mixdown.fileTooLarge)
            return step(Phase::mixdownFailedOverFileSizeLimit(), Action::retryMixdown);
        return step(
            Phase::mixdownFailed(in.mixdown.diskFull, in.mixdown.sourceFault, in.mixdown.faultySourceName),
            Action::retryMixdown);
    case Mixdown::ready:
        break;
    }
    // Reached with a finished mix, which comes here only through localPlayback while the timeline
    // reconnects; noCloudAudio handles a ready mixdown before calling this.
    return step(Phase::of(PhaseKind::recoveringLocalPlayback));
}

Step localPlayback(const MaterialsWorkflowInputs &in)
{
    using Recovery = LocalAudioPlaybackRecoveryState::Kind;
    switch (in.playbackRecovery.kind) {
    case Recovery::failed:
        return step(Phase::localPlaybackRecoveryFailed(in.playbackRecovery.failure),
                    Action::reconnectTimeline);
    case Recovery::recovering:
        return step(Phase::of(PhaseKind::recoveringLocalPlayback));
    case Recovery::reconnectingTimeline:
        // Missing sources come before the mixdown's state, because nothing can be mixed without
        // them.
        if (!in.unresolvedSources.isEmpty())
            return needsMedia(in);
        return byMixdown(in, true);
    case Recovery::unavailable:
    case Recovery::available:
    case Recovery::ready:
        break;
    }
    // A ready playback can end here too: callers come only while localAudioComplete is false, so
    // the mixdown is then not ready.
    return step(Phase::of(PhaseKind::localPlaybackUnavailable), Action::recoverLocalPlayback);
}

Step uploadAndAnalysis(const MaterialsWorkflowInputs &in)
{
    using Processing = AudioProcessingState::Kind;
    using Upload = AudioUploadState::Kind;
    // Processing is judged before the upload, so degraded or unavailable processing offers its
    // retry even if the upload has failed as well.
    switch (in.processing.kind) {
    case Processing::degraded:
    case Processing::unavailable:
        return step(Phase::of(PhaseKind::processingFailed), Action::retryProcessing);
    case Processing::ready:
        // The upload's file is compared with the transcript only while the upload is in its
        // processing state; with any other, finished processing still shows as syncing.
        if (in.upload.kind != Upload::processing)
            return step(Phase::of(PhaseKind::syncingCloud));
        if (transcriptLoadedFor(in, in.upload.fileID))
            return step(Phase::of(PhaseKind::complete), Action::openTranscript);
        if (transcriptPending(in))
            return step(Phase::of(PhaseKind::syncingCloud));
        // Processing is ready, yet the transcript is neither pending nor loaded for the uploaded
        // file.
        return invalidServerState();
    case Processing::processing:
    case Processing::idle:
    case Processing::pending:
    case Processing::uploaded:
        break;
    }
    switch (in.upload.kind) {
    case Upload::processing:
        return step(Phase::of(PhaseKind::processing));
    case Upload::idle:
        return step(Phase::of(PhaseKind::readyToAnalyze), Action::startSpeechAnalysis);
    case Upload::uploading:
        return step(Phase::of(PhaseKind::uploading));
    case Upload::paused:
        // A pause without a recorded failure is shown as a lost connection, and resuming is
        // offered either way.
        return step(Phase::uploadFailed(in.uploadFailure ? in.uploadFailure->reason
                                                         : AudioUploadFailureReason::connectionUnavailable),
                    Action::resumeUpload);
    case Upload::failed:
        break;
    }
    // Without a recorded failure nothing tells whether a retry is allowed, so neither reason nor
    // action is given.
    if (!in.uploadFailure)
        return step(Phase::uploadFailed(std::nullopt));
    return step(Phase::uploadFailed(in.uploadFailure->reason, in.uploadFailure->sizeLimit),
                in.uploadFailure->canRetry ? std::optional(Action::retryUpload) : std::nullopt);
}

Step cloudAudioReady(const MaterialsWorkflowInputs &in, bool localAudioComplete)
{
    using Download = ProjectAudioDownloadState::Kind;
    const QUuid fileID = in.cloudHydration.fileID;
    // The transcript is enough for completion, whether or not the audio has been downloaded to
    // this computer.
    if (transcriptLoadedFor(in, fileID))
        return step(Phase::of(PhaseKind::complete), Action::openTranscript);
    if (!transcriptPending(in))
        return invalidServerState();
    // With a local mix that plays, no download is offered; only the pending transcript is awaited.
    if (localAudioComplete)
        return step(Phase::of(PhaseKind::syncingCloud));
    const ProjectAudioDownloadState &download = in.download;
    // The download must belong to the hydrated file. An unavailable download is exempt from the
    // comparison and goes on to local playback.
    if (download.kind != Download::unavailable && download.fileID != fileID)
        return invalidServerState();
    switch (download.kind) {
    case Download::downloading:
        return step(Phase::downloadingCloudAudio(download.progress));
    case Download::failed:
        return step(Phase::cloudAudioDownloadFailed(download.failure), Action::downloadCloudAudio);
    case Download::notDownloaded: {
        std::optional<LocalAudioPlaybackRecoveryFailure> failure;
        // An earlier local recovery failure travels with the phase, so it is not lost when the
        // download is offered instead.
        if (in.playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::failed)
            failure = in.playbackRecovery.failure;
        return step(Phase::cloudAudioNotDownloaded(failure), Action::downloadCloudAudio);
    }
    case Download::ready:
    case Download::unavailable:
        break;
    }
    return localPlayback(in);
}

Step noCloudAudio(const MaterialsWorkflowInputs &in, bool localAudioComplete)
{
    if (!in.unresolvedSources.isEmpty()) {
        // The total is raised to at least 1, so a search that reports 0 sources gives a total of
        // 1.
        if (in.mediaSearch.kind == LocalMediaSearchState::Kind::searching)
            return step(
                Phase::locatingMedia(in.mediaSearch.progress.currentSource,
                                     std::max<std::int64_t>(in.mediaSearch.progress.totalSources, 1)));
        return needsMedia(in);
    }
    if (!in.skipXMLUploadCheck) {
        using Upload = ProjectXMLUploadState::Kind;
        switch (in.xmlUpload.kind) {
        case Upload::idle:
            // An idle upload means two things: the XML waits for the user, or it is not prepared
            // yet. This flag tells them apart.
            if (in.canUploadPreparedTimeline)
                return step(Phase::of(PhaseKind::timelineUploadNeeded));
            return step(Phase::of(PhaseKind::preparingTimeline));
        case Upload::uploading:
            return step(Phase::of(PhaseKind::preparingTimeline));
        case Upload::failed:
            // A receipt that could not be stored gets no retry; every other upload failure does.
            return step(Phase::of(PhaseKind::timelinePreparationFailed),
                        in.xmlUpload.failure == ProjectXMLUploadFailure::receiptPersistenceFailed
                            ? std::nullopt
                            : std::optional(Action::retryTimelinePreparation));
        case Upload::completed:
            break;
        }
    }
    // A finished mix must also play before analysis is offered; until then the playback rules
    // decide.
    if (in.mixdown.kind == LocalAudioMixdownState::Kind::ready)
        return localAudioComplete ? uploadAndAnalysis(in) : localPlayback(in);
    return byMixdown(in, false);
}

} // namespace

std::optional<double> MaterialsWorkflowPhase::usableMixingProgress() const
{
    // The finite check is needed for NaN, which would pass both comparisons. 0 is refused and 1 is
    // accepted.
    if (kind != Kind::mixing || !progress || !std::isfinite(*progress) || *progress <= 0 || *progress > 1)
        return std::nullopt;
    return progress;
}

bool MaterialsWorkflowActionCapabilities::permits(MaterialsWorkflowAction action) const
{
    // Tested before the table, so it also stops the actions that no capability guards.
    if (blocksAllActions)
        return false;
    switch (action) {
    case Action::recoverExistingAudio:
        return canRecoverExistingAudio;
    case Action::chooseMediaFolder:
    case Action::resolveAmbiguousLocalMatch:
        return canRequestMediaImport;
    case Action::retryTimelinePreparation:
    case Action::uploadPreparedTimeline:
        return canUploadPreparedTimeline;
    case Action::mixAudio:
    case Action::retryMixdown:
        return canStartMixdown;
    case Action::startSpeechAnalysis:
    case Action::retryUpload:
    case Action::retryProcessing:
        return canStartAudioUpload;
    case Action::downloadPortableXML:
        return canDownloadPortableXML;
    case Action::reconnectTimeline:
    case Action::reconnectChangedTimeline:
        return canRequestTimelineImport;
    case Action::refreshProjectMaterials:
    case Action::refreshCloudAudio:
    case Action::showSignIn:
    case Action::resumeUpload:
    case Action::downloadCloudAudio:
    case Action::recoverLocalPlayback:
    case Action::openTranscript:
        return true;
    }
    return false;
}

void MaterialsWorkflowInputs::setTranscript(const AudioTranscriptState &state)
{
    transcript = state.kind;
    // Cleared first, so the file of an earlier loaded transcript does not survive a change of
    // state.
    transcriptFileID.reset();
    if (state.kind == AudioTranscriptState::Kind::loaded && state.transcript)
        transcriptFileID = state.transcript->fileID;
}

MaterialsWorkflowPresentation MaterialsWorkflowPresentation::make(const MaterialsWorkflowInputs &in)
{
    MaterialsWorkflowPresentation result;
    // With no project selected, a completed upload of any project counts.
    result.timelineComplete =
        in.xmlUpload.kind == ProjectXMLUploadState::Kind::completed &&
        (!in.selectedProjectID || in.xmlUpload.completed.projectID == *in.selectedProjectID) &&
        in.exactTimeline.value_or(true);
    // A project with no sources at all is not complete: both lists are then empty.
    result.mediaComplete = in.unresolvedSources.isEmpty() && !in.resolvedSources.isEmpty();
    result.localAudioComplete = in.playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::ready &&
                                in.mixdown.kind == LocalAudioMixdownState::Kind::ready;

    Step decided;
    // Being offline outranks whatever the hydration last reported.
    if (in.continuityState == CrossDeviceContinuityState::offlineCloudState) {
        decided = step(Phase::cloudSyncFailedWith(AudioCloudHydrationFailure::connectionUnavailable),
                       Action::refreshProjectMaterials);
    } else {
        using Hydration = AudioCloudHydrationState::Kind;
        switch (in.cloudHydration.kind) {
        case Hydration::processing:
            decided = step(Phase::of(PhaseKind::processing));
            break;
        case Hydration::degraded:
            decided = step(Phase::of(PhaseKind::processingFailed), Action::refreshProjectMaterials);
            break;
        case Hydration::failed:
            decided = step(Phase::cloudSyncFailedWith(in.cloudHydration.failure),
                           in.cloudHydration.failure == AudioCloudHydrationFailure::authenticationRequired
                               ? std::nullopt
                               : std::optional(Action::refreshProjectMaterials));
            break;
        case Hydration::syncing:
            decided = step(Phase::of(PhaseKind::syncingCloud));
            break;
        case Hydration::ready:
            decided = cloudAudioReady(in, result.localAudioComplete);
            break;
        // Without cloud audio, the local sources, timeline and mix decide.
        case Hydration::idle:
        case Hydration::empty:
            decided = noCloudAudio(in, result.localAudioComplete);
            break;
        }
    }
    result.phase = std::move(decided.phase);
    result.primaryAction = decided.action;
    return result;
}

namespace {

constexpr double unusableBound = 4611686018427387904.0; // 2^62

std::optional<double> usableSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0 || seconds >= unusableBound)
        return std::nullopt;
    return seconds;
}

// The prefix alone does not count. The limit is in UTF-8 bytes, prefix included: 200 characters of
// 3 bytes after it make 608 bytes and are refused, though the string has only 208 characters.
bool isCountedSource(const QString &source)
{
    static const QString prefix = QStringLiteral("asset://");
    return source.startsWith(prefix) && source.size() > prefix.size() && source.toUtf8().size() <= 512 &&
           !containsWhitespaceOrNewline(source);
}

struct KindFigures
{
    std::int64_t clips = 0;
    QSet<QString> sources;
    std::int64_t largestEnd = 0;
};

} // namespace

MaterialsMixdownEstimate mixdownEstimate(const TimelinePreviewResponse &response)
{
    KindFigures audio;
    KindFigures video;
    for (const TimelinePreviewClip &clip : response.clips) {
        // The type is compared without regard to case; clips of other types are left out of all
        // figures.
        const QString type = clip.trackType.toLower();
        KindFigures *figures = type == u"audio" ? &audio : type == u"video" ? &video : nullptr;
        if (!figures)
            continue;
        // The first clip's end is taken as it is, so ends that are all negative stay negative and
        // the span becomes unknown.
        figures->largestEnd = figures->clips == 0
                                  ? clip.endFrames
                                  : std::max<std::int64_t>(figures->largestEnd, clip.endFrames);
        ++figures->clips;
        if (clip.sourceFile && isCountedSource(*clip.sourceFile))
            figures->sources.insert(*clip.sourceFile);
    }
    // One audio clip is enough to leave every video clip out of the count, the sources and the
    // span.
    const KindFigures &used = audio.clips > 0 ? audio : video;

    MaterialsMixdownEstimate estimate;
    estimate.clipCount = used.clips;
    estimate.sourceCount = used.sources.size();
    const std::optional<double> duration = usableSeconds(response.durationSeconds);
    estimate.durationSeconds = duration.value_or(0);
    estimate.durationUnknown = !duration;

    const std::optional<double> rate = framesPerSecond(response);
    // Without a frame rate, frames cannot become seconds; the counts and the duration are still
    // returned.
    if (!rate) {
        estimate.clipSpanUnknown = true;
        return estimate;
    }
    // An empty clip list spans nothing, and that much is known; it differs from no duration.
    if (used.clips == 0)
        return estimate;
    const std::optional<double> span = usableSeconds(double(used.largestEnd) / *rate);
    estimate.clipSpanSeconds = span.value_or(0);
    estimate.clipSpanUnknown = !span;
    // They differ from one frame upwards. At 25 frames per second a frame is 0.04 s: a duration of
    // 10 s against a last end of frame 249 (9.96 s) differs, 9.98 s does not. The added
    // microsecond keeps a full frame from being missed through rounding.
    estimate.clipSpanDiffersFromDuration =
        duration && span && std::abs(*duration - *span) + 0.000001 >= 1.0 / *rate;
    return estimate;
}

} // namespace tavlin
