/*
 * Works out which audio the files stage and the transcript and scripts stages may play, and runs
 * the tasks that bring the matching player to that state. An artifact identity is computed from
 * the model state, the route and the window, and a presentation identity is derived from it. A
 * preparation task keeps the presentation it started with and compares it with one computed afresh
 * before it goes on, so a superseded task stops by itself. Both players run through one
 * preparation routine that receives the owner's own steps as closures. The waveform cache is
 * shared between them, and a retry counter lets an otherwise unchanged transcript be prepared
 * again.
 */
#include "ui/shell/ContentView.h"

#include "content/AudioWorkspaceStageStatus.h"
#include "core/FinishedTask.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/ProjectMaterialsState.h"
#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"

namespace tavlin {

namespace {

using Surface = LocalAudioPlaybackPresentationIdentity::Surface;

// An absent URL stays absent, so a presentation without a file never equals one that has a file.
std::optional<QUrl> standardized(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    return standardizedFileURL(*url);
}

std::optional<QUuid> projectOf(const std::optional<ProjectMaterialsAudioReadIdentity> &identity)
{
    return identity ? std::optional(identity->projectID) : std::nullopt;
}

std::optional<QUuid> fileOf(const std::optional<ProjectMaterialsAudioReadIdentity> &identity)
{
    return identity ? std::optional(identity->fileID) : std::nullopt;
}

// The presentation of an artifact's file on a surface.
template<class Identity>
LocalAudioPlaybackPresentationIdentity presentationOf(Surface surface, const Identity &identity,
                                                      bool isPresented)
{
    // The values are positional and the last two are both flags, so swapping them would still
    // compile: first whether the stage shows the audio, then whether local playback is
    // authoritative.
    return {surface,
            identity.projectID,
            identity.audioFileID,
            standardized(identity.fileURL),
            isPresented,
            identity.hasAuthoritativeLocalPlayback};
}

// What an owner is handed to serve a presentation.
struct PlaybackServing
{
    // Absent when the model's waveform does not belong to the file being served; the cache is then
    // null and isWaveformCurrent is empty. Calling an empty function throws, so an owner has to
    // look at the waveform first.
    std::optional<ExactLocalAudioWaveformIdentity> waveform;
    std::shared_ptr<ExactLocalAudioWaveformCache> cache;
    LocalAudioPlaybackPresentationIdentity requested;
    // Turns false once the presentation computed from the current state differs from the requested
    // one, or the root view is gone.
    std::function<bool()> isCurrent;
    std::function<bool()> isWaveformCurrent;
};

// How each owner starts and ends serving a presentation, and which of its identity's flags says the
// presentation is on screen.
QCoro::Task<void> startServing(MaterialsAudioPlaybackOwner &owner,
                               const MaterialsAudioArtifactIdentity &identity, PlaybackServing serving)
{
    // The identity is borrowed from the preparation closure, which preparePlayback keeps in its
    // coroutine frame until the returned task has been awaited.
    return owner.configure(identity.fileURL, std::move(serving.waveform), std::move(serving.cache),
                           std::move(serving.requested), std::move(serving.isCurrent),
                           std::move(serving.isWaveformCurrent));
}

QCoro::Task<void> startServing(AudioTranscriptPlaybackOwner &owner,
                               const TranscriptAudioArtifactIdentity &identity, PlaybackServing serving)
{
    // The duration comes from the loaded transcript and is absent when none is loaded or it has no
    // duration.
    return owner.prepare(identity.fileURL, identity.transcriptDuration, std::move(serving.waveform),
                         std::move(serving.cache), std::move(serving.requested), std::move(serving.isCurrent),
                         std::move(serving.isWaveformCurrent));
}

void stopServing(MaterialsAudioPlaybackOwner &owner, const LocalAudioPlaybackPresentationIdentity &requested)
{
    owner.deactivate(requested);
}

void stopServing(AudioTranscriptPlaybackOwner &owner, const LocalAudioPlaybackPresentationIdentity &requested)
{
    owner.endPresentation(requested);
}

bool isServedPresented(const MaterialsAudioArtifactIdentity &identity)
{
    return identity.isMaterialsPresented;
}

bool isServedPresented(const TranscriptAudioArtifactIdentity &identity)
{
    return identity.isPlaybackPresented;
}

// The task that prepares a player for the presentation the root view asks for now.
template<class Identity>
TaskHandle launchPlaybackTask(const char *name, QPointer<ContentView> self, Identity identity,
                              QCoro::Task<void> (ContentView::*prepare)(Identity))
{
    // The view may be gone before the task first runs, hence the weak pointer. The stop token is
    // not read; the preparation finds out that it is stale by comparing presentations. The
    // identity is passed by value, so the coroutine owns its copy.
    return launchTask(name, [self, identity, prepare](std::stop_token) -> QCoro::Task<void> {
        if (self)
            co_await (self.data()->*prepare)(identity);
    });
}

} // namespace

// The model's selection and the route must name the same project. With project A selected while
// the route shows project B, or a screen that is no project, the answer is false.
bool ContentView::isSelectedProjectShown() const
{
    if (!m_model.selectedProjectID)
        return false;
    const TavlinWebsiteRoute &route = m_websiteRoute->route();
    return route.kind == TavlinWebsiteRoute::Kind::project && route.projectID == *m_model.selectedProjectID;
}

MaterialsAudioArtifactIdentity ContentView::currentMaterialsAudioArtifactIdentity() const
{
    const bool presented =
        isSelectedProjectShown() && m_workspaceRoute->selectedStage() == AudioWorkspaceStage::files;
    return MaterialsAudioArtifactIdentity::of(audioWorkspaceSnapshot(), m_model.localMixdownArtifact,
                                              m_model.playbackRecovery, presented,
                                              m_materialsPlaybackLifecycle->isWindowEligible());
}

TranscriptAudioArtifactIdentity ContentView::currentTranscriptAudioArtifactIdentity() const
{
    // One snapshot serves the whole computation, so that the values compared below come from the
    // same moment.
    const AudioWorkspaceSnapshot snapshot = audioWorkspaceSnapshot();
    const std::optional<ContentViewLoadedTranscript> &transcript = m_model.loadedTranscript;
    // Supplies the artifact, its URL and its authority; the presented flag is passed as false
    // because it is not read here.
    const MaterialsAudioArtifactIdentity materials =
        MaterialsAudioArtifactIdentity::of(snapshot, m_model.localMixdownArtifact, m_model.playbackRecovery,
                                           false, m_materialsPlaybackLifecycle->isWindowEligible());
    const std::optional<ProjectMaterialsAudioReadIdentity> exact =
        snapshot.materials.audioReadDisposition.localIdentity();
    const std::optional<ProjectMaterialsAudioReadIdentity> readable =
        addressableAudioIdentity(snapshot.materials.audioReadDisposition);
    const AudioWorkspaceStage stage = m_workspaceRoute->selectedStage();

    TranscriptAudioArtifactIdentity identity;
    identity.projectID = projectOf(exact);
    identity.audioFileID = fileOf(exact);
    if (transcript) {
        identity.transcriptFileID = transcript->fileID;
        identity.transcriptDuration = transcript->durationSeconds;
    }
    identity.artifactID = materials.artifactID;
    identity.fileURL = materials.fileURL;
    // Both stages use the transcript player, so moving between transcript and scripts leaves this
    // flag unchanged.
    identity.isPlaybackPresented = isSelectedProjectShown() && (stage == AudioWorkspaceStage::transcript ||
                                                                stage == AudioWorkspaceStage::scripts);
    identity.isWindowEligible = m_materialsPlaybackLifecycle->isWindowEligible();
    const std::optional<QUuid> exactFile = fileOf(exact);
    // Local playback counts as authoritative only when every source names the same project and
    // file. If the audio is file F1 but the loaded transcript belongs to F2, the result is false
    // even with a mixdown ready. Absent values compare equal, so the comparisons alone do not
    // prove that a file exists; the materials flag has to hold as well.
    identity.hasAuthoritativeLocalPlayback =
        materials.hasAuthoritativeLocalPlayback && projectOf(exact) == snapshot.selectedProjectID &&
        projectOf(readable) == projectOf(exact) && fileOf(readable) == exactFile &&
        materials.projectID == projectOf(exact) && materials.audioFileID == exactFile &&
        snapshot.audioFileID == exactFile && identity.transcriptFileID == exactFile &&
        snapshot.transcriptFileID == exactFile;
    return identity;
}

// The key whose change restarts the transcript task. It leaves out whether the stage is presented
// and whether the window is eligible, so a change in those alone gives an equal key. The retry
// counter makes the key differ when nothing else has changed.
TranscriptPlaybackTaskIdentity ContentView::transcriptPlaybackTaskIdentity() const
{
    const TranscriptAudioArtifactIdentity transcript = currentTranscriptAudioArtifactIdentity();
    return TranscriptPlaybackTaskIdentity{
        transcript.projectID,
        transcript.audioFileID,
        transcript.transcriptFileID,
        transcript.artifactID,
        transcript.fileURL,
        transcript.transcriptDuration,
        transcript.hasAuthoritativeLocalPlayback,
        m_transcriptPlaybackRetryGeneration,
    };
}

// Includes whether the files stage is shown, so leaving that stage makes a running materials
// preparation stale.
LocalAudioPlaybackPresentationIdentity
ContentView::materialsPresentation(const MaterialsAudioArtifactIdentity &identity) const
{
    return presentationOf(Surface::materials, identity, identity.isMaterialsPresented);
}

// The presented flag is constant, so going from the transcript to another stage of the same
// project does not by itself make a running preparation stale.
LocalAudioPlaybackPresentationIdentity
ContentView::transcriptPresentation(const TranscriptAudioArtifactIdentity &identity) const
{
    // The transcript player learns whether its stage is shown from the task and the handlers alone.
    return presentationOf(Surface::transcript, identity, true);
}

bool ContentView::isExactWaveformIdentityCurrent(const ExactLocalAudioWaveformIdentity &identity) const
{
    // False when the model holds no waveform, since an absent value never equals a present one.
    return m_model.exactWaveformIdentity == identity;
}

void ContentView::retryTranscriptPlayback()
{
    // Counted before evaluating, so that the evaluation meets a changed task key.
    ++m_transcriptPlaybackRetryGeneration; // wraps
    evaluate();
}

void ContentView::endPlaybackOnWindowClose()
{
    m_playbackLifetime->terminate();
    dismissTimelineChoicePicker();
}

void ContentView::restartMaterialsPlaybackTask()
{
    // The old task is cancelled before its handle is replaced, and the identity is read at this
    // moment rather than when the new task runs.
    m_materialsPlaybackTask.cancel();
    m_materialsPlaybackTask =
        launchPlaybackTask("materials playback", this, currentMaterialsAudioArtifactIdentity(),
                           &ContentView::prepareMaterialsPlayback);
}

void ContentView::restartTranscriptPlaybackTask()
{
    m_transcriptPlaybackTask.cancel();
    m_transcriptPlaybackTask =
        launchPlaybackTask("transcript playback", this, currentTranscriptAudioArtifactIdentity(),
                           &ContentView::prepareTranscriptPlayback);
}

// There are three outcomes. Presented with authoritative local playback, the owner prepares the
// file; presented without it, the cache is narrowed to this file and serving ends; not presented,
// serving ends and the cache is left alone.
QCoro::Task<void> ContentView::preparePlayback(PlaybackPreparation preparation)
{
    const QPointer<ContentView> self(this);
    // The weak pointer must be tested first, because the currentPresentation closure holds a plain
    // pointer to the view.
    const std::function<bool()> isCurrent = [self, current = preparation.currentPresentation,
                                             requested = preparation.requested] {
        return self && current() == requested;
    };
    // The state may have moved on between the launch of the task and its first step; a stale task
    // must not touch the owner.
    if (!isCurrent())
        co_return;
    // The owner serves the requested presentation before anything else is asked of it.
    if (preparation.owner)
        preparation.owner->setActivePresentationIdentity(preparation.requested);
    if (preparation.isPresented && preparation.hasAuthoritativeLocalPlayback) {
        const std::optional<ExactLocalAudioWaveformIdentity> waveform = m_model.exactWaveformIdentity;
        // A waveform is used only for the very project, file and URL being prepared. The URL is
        // the artifact's own, not the standardized one in the presentation.
        if (waveform && preparation.projectID == waveform->projectID &&
            preparation.fileID == waveform->fileID && preparation.fileURL == waveform->fileURL) {
            // Copied because the model's waveform can be replaced while the preparation is
            // awaited; the check below compares against this copy.
            const ExactLocalAudioWaveformIdentity held = *waveform;
            // Named arguments: GCC 12 destroys the temporaries of a co_await expression twice.
            std::optional<ExactLocalAudioWaveformIdentity> requested = held;
            // Separate from isCurrent: the waveform can be replaced while the presentation stays
            // the same, and the owner can then tell the two apart.
            std::function<bool()> isHeldCurrent = [self, held] {
                return self && self->isExactWaveformIdentityCurrent(held);
            };
            QCoro::Task<void> prepared =
                preparation.prepare(std::move(requested), std::move(isHeldCurrent), isCurrent);
            co_await prepared;
            co_return;
        }
        // Without a matching waveform the owner gets no cache, so the cache is narrowed to this
        // file here instead.
        m_waveformCache->retainOnly(preparation.projectID, preparation.fileID);
        // Checked again after the cache call, so that the owner is not asked to prepare a
        // presentation that has been replaced.
        if (!isCurrent())
            co_return;
        QCoro::Task<void> prepared = preparation.prepare(std::nullopt, {}, isCurrent);
        co_await prepared;
        co_return;
    }
    if (preparation.isPresented) {
        m_waveformCache->retainOnly(preparation.projectID, preparation.fileID);
        if (!isCurrent())
            co_return;
    }
    preparation.end();
}

template<class Owner, class Identity>
QCoro::Task<void> ContentView::preparePlaybackOf(
    Owner *owner, Identity identity,
    LocalAudioPlaybackPresentationIdentity (ContentView::*presentation)(const Identity &) const,
    Identity (ContentView::*current)() const)
{
    // Fixed from the identity the task was launched with, while the closure below recomputes the
    // presentation from the current state at each call.
    const LocalAudioPlaybackPresentationIdentity requested = (this->*presentation)(identity);
    // The closures run later and may outlive the owner, so they hold it weakly.
    const QPointer<Owner> held(owner);
    PlaybackPreparation preparation{
        held.data(),
        requested,
        [this, presentation, current] { return (this->*presentation)((this->*current)()); },
        identity.projectID,
        identity.audioFileID,
        identity.fileURL,
        isServedPresented(identity),
        identity.hasAuthoritativeLocalPlayback,
        // The preparation closures are plain functions that return the owners' tasks: with GCC 12 a
        // lambda coroutine that awaits the owner with temporary arguments corrupted those arguments.
        [held, identity, requested, cache = m_waveformCache](
            std::optional<ExactLocalAudioWaveformIdentity> waveform, std::function<bool()> isWaveformCurrent,
            std::function<bool()> isCurrent) -> QCoro::Task<void> {
            // A finished task keeps the caller's await valid when the owner is gone.
            if (!held)
                return finishedTask();
            return startServing(*held, identity,
                                {waveform, waveform ? cache : nullptr, requested, std::move(isCurrent),
                                 std::move(isWaveformCurrent)});
        },
        [held, requested] {
            if (held)
                stopServing(*held, requested);
        },
    };
    co_await preparePlayback(std::move(preparation));
}

QCoro::Task<void> ContentView::prepareMaterialsPlayback(MaterialsAudioArtifactIdentity identity)
{
    // Returns the coroutine's task directly; the identity is moved into a by-value parameter, so
    // nothing refers to this call's arguments afterwards.
    return preparePlaybackOf(m_materialsAudioPlayback, std::move(identity),
                             &ContentView::materialsPresentation,
                             &ContentView::currentMaterialsAudioArtifactIdentity);
}

QCoro::Task<void> ContentView::prepareTranscriptPlayback(TranscriptAudioArtifactIdentity identity)
{
    return preparePlaybackOf(m_transcriptAudioPlayback, std::move(identity),
                             &ContentView::transcriptPresentation,
                             &ContentView::currentTranscriptAudioArtifactIdentity);
}

void ContentView::transcriptPlaybackPresentedChanged(bool presented)
{
    if (presented) {
        ++m_transcriptPlaybackRetryGeneration; // wraps; the new key restarts the transcript task
        // Asks for another evaluation instead of starting one from within this handler.
        m_evaluateAgain = true;
        return;
    }
    // Going from the transcript to the files stage of the same project pauses the player. Leaving
    // the project cancels its preparation instead.
    if (isSelectedProjectShown())
        m_transcriptAudioPlayback->pause();
    else
        m_transcriptAudioPlayback->cancelPreparation();
}

void ContentView::selectedProjectShownChanged(bool shown)
{
    // Only leaving the project matters here; when it is shown again, this handler does nothing.
    if (!shown)
        m_transcriptAudioPlayback->cancelPreparation();
}

} // namespace tavlin
