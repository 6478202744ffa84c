// The local mixdown of the selected project's timeline audio: start, run, progress and finish.
#include "model/AppModelFlowStates.h"

#include "engine/ArtifactRefText.h"
#include "engine/EventBus.h"
#include "engine/FoundationLocalAudioMixdownFiles.h"
#include "engine/MixdownProgressEvent.h"
#include "media/LocalAudioMixdownBlock.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelinePreviewMixdown.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

using MixdownKind = LocalAudioMixdownState::Kind;

void setReadyMixdown(ProjectMaterialsState::Draft &draft, const LocalAudioMixdownArtifact &artifact,
                     QUuid projectID, quint64 timelineGeneration)
{
    draft.setMixdown(LocalAudioMixdownState::ready(artifact));
    draft.setLocalProvenance(MaterialsLocalAudioProvenance::unknown);
    draft.setMixdownOwnership(
        AudioMixdownOwnership{projectID, timelineGeneration, std::nullopt, std::nullopt});
    draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
}

// Progress of the run's own artifact moves a preparing or mixing state forward, never back.
void applyMixdownProgress(ProjectMaterialsState::Draft &draft, const MixdownProgressEvent &event,
                          const ArtifactRef &artifact)
{
    if (!(event.artifact == artifact))
        return;
    const LocalAudioMixdownState &state = draft.mixdown;
    if (state.kind == MixdownKind::preparing ||
        (state.kind == MixdownKind::mixing && state.progress <= event.progress))
        draft.setMixdown(LocalAudioMixdownState::mixing(event.progress));
}

MaterialsMutation mixdownBecomes(LocalAudioMixdownState state)
{
    return [state](ProjectMaterialsState::Draft &draft) { draft.setMixdown(state); };
}

MaterialsMutation playbackRecoveryBecomes(LocalAudioPlaybackRecoveryState state)
{
    return [state](ProjectMaterialsState::Draft &draft) { draft.setPlaybackRecovery(state); };
}

// The plan's clips at the levels the timeline document sets; blocks while it reads.
QList<TimelineAudioMixdownClip> levelledClips(QList<TimelineAudioMixdownClip> clips, QByteArray xml)
{
    return withClipLevels(std::move(clips), timelineLevels(xml));
}

// Binds again, where it was found, each source of the clips whose file changed there since (the
// editor put the original back under its name, as the window asks, or saved the file anew): its
// binding went stale, and the file at its place is the one the timeline names. True when one was
// bound again and none failed.
QCoro::Task<bool> rebindChangedSources(LocalMediaResolver resolver, QList<TimelineAudioMixdownClip> clips,
                                       std::stop_token stop)
{
    QSet<TimelineAssetID> seen;
    bool rebound = false;
    for (const TimelineAudioMixdownClip &clip : clips) {
        if (seen.contains(clip.assetID) || stop.stop_requested())
            continue;
        seen.insert(clip.assetID);
        const auto stored = co_await resolver.store->bookmark(clip.assetID);
        if (!stored || !*stored)
            co_return false;
        const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
        if (!resolution)
            co_return false;
        if (!resolution->isStale)
            continue;
        auto binding = resolver.bindChosenFile(resolution->url, clip.assetID, stop);
        const auto bound = co_await std::move(binding);
        if (!bound || bound->state != LocalMediaAvailability::available)
            co_return false;
        rebound = true;
    }
    co_return rebound && !stop.stop_requested();
}

} // namespace

void AppModel::startTimelineAudioMixdown(TimelinePreview preview)
{
    if (m_localMedia.timelineAudioMixdownStarter) {
        m_localMedia.timelineAudioMixdownStarter(std::move(preview));
        return;
    }
    const auto clips = audioMixdownClips(preview);
    if (clips) {
        startLocalAudioMixdown(*clips);
        return;
    }
    clearMixdownEstimate();
    publishMaterials(mixdownBecomes(LocalAudioMixdownState::failed()));
    qCInfo(lcApp) << "timeline audio mixdown plan is invalid";
}

bool AppModel::canStartLocalAudioMixdown(const QList<TimelineAudioMixdownClip> &clips) const
{
    if (!m_engine.mixdownSidecar || !m_audio.artifactDirectory || !m_projects.selectedProjectID)
        return false;
    if (m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
        return false;
    // Every asset of the plan needs exactly one local source, and that one available.
    return !mixdownSourcesBlock(clips, m_timeline.mediaSources);
}

std::optional<MaterialsReconnectMixdownOwner>
AppModel::makeReconnectMixdownOwner(QUuid projectID, Generation timelineGeneration) const
{
    const auto &intent = m_gating.reconnectIntent;
    if (!intent || intent->projectID != projectID || intent->timelineGeneration != timelineGeneration)
        return std::nullopt;
    if (!(m_materials.committed.cloudHydration == AudioCloudHydrationState::ready(intent->audioFileID)))
        return std::nullopt;
    return MaterialsReconnectMixdownOwner{*intent, m_session.generation, timelineGeneration};
}

bool AppModel::isLocalAudioMixdownCurrent(
    Generation generation, QUuid projectID, Generation timelineGeneration,
    const std::optional<MaterialsReconnectMixdownOwner> &reconnectOwner) const
{
    if (generation != m_audio.mixdownGeneration)
        return false;
    if (!reconnectOwner)
        return true;
    const MaterialsReconnectIntent &intent = reconnectOwner->intent;
    return m_gating.reconnectMixdownOwner == reconnectOwner && m_gating.reconnectIntent == intent &&
           intent.projectID == projectID && intent.timelineGeneration == timelineGeneration &&
           reconnectOwner->sessionGeneration == m_session.generation &&
           reconnectOwner->timelineGeneration == m_xml.timelineGeneration &&
           m_projects.selectedProjectID == projectID &&
           m_materials.committed.cloudHydration == AudioCloudHydrationState::ready(intent.audioFileID);
}

void AppModel::startLocalAudioMixdown(QList<TimelineAudioMixdownClip> clips)
{
    // A ready mix is never replaced through this entry; a running one is left alone.
    const MixdownKind current = effectiveMaterials().mixdown.kind;
    if (current == MixdownKind::preparing || current == MixdownKind::mixing || current == MixdownKind::ready)
        return;
    const auto &selected = m_projects.selectedProjectID;
    if (!selected || !m_engine.mixdownSidecar || !m_audio.artifactDirectory ||
        !canStartLocalAudioMixdown(clips)) {
        publishMaterials(mixdownBecomes(LocalAudioMixdownState::failed()));
        return;
    }
    const QUuid projectID = *selected;
    const Generation timelineGeneration = m_xml.timelineGeneration;
    const std::optional<MaterialsReconnectMixdownOwner> owner =
        makeReconnectMixdownOwner(projectID, timelineGeneration);
    const bool keepUpload = owner.has_value() || isAudioUploadSettled();
    stopLocalAudioMixdown(false, !keepUpload, keepUpload, false);

    const Generation generation = m_audio.mixdownGeneration;
    m_gating.reconnectMixdownOwner = owner;
    const QUuid artifactID = QUuid::createUuid();
    const std::optional<ArtifactRef> reference =
        artifactRefFromText(LocalAudioMixdownCoordinator::artifactText(artifactID));
    if (!reference) {
        publishMaterials(mixdownBecomes(LocalAudioMixdownState::failed()));
        return;
    }
    LocalAudioMixdownCoordinator coordinator{
        m_timeline.resolver, m_engine.mixdownSidecar, *m_audio.artifactDirectory,
        std::make_shared<FoundationLocalAudioMixdownFiles>(), [] { return QUuid::createUuid(); }};
    // The new mix needs its upload language chosen anew.
    publish(m_audio.selectedUploadLanguage, std::nullopt);
    LocalAudioMixdownETAEstimator &estimator = m_gating.mixdownETAEstimator;
    estimator.artifact = *reference;
    estimator.generation = generation;
    estimator.previousProgress.reset();
    estimator.previousTime.reset();
    publish(m_audio.mixdownEstimatedRemainingSeconds, std::nullopt);
    publishMaterials(mixdownBecomes(LocalAudioMixdownState::preparing()));

    const LocalAudioMixdownRun run{artifactID, *reference, generation, projectID, timelineGeneration, owner};
    m_audio.mixdownTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self = QPointer<AppModel>(this), coordinator, clips = std::move(clips), run,
         xml = currentPreparedProjectXMLData()](std::stop_token stop) mutable -> QCoro::Task<void> {
            // The levels the editor set, from the timeline itself, read off the main thread so
            // that a long timeline does not hold the window. The reading is started before it is
            // awaited: GCC 12 destroys a lambda written inside a co_await twice.
            if (xml && !xml->isEmpty() && !stop.stop_requested()) {
                auto reading = QtConcurrent::run(levelledClips, clips, *xml);
                clips = co_await reading;
            }
            if (!self)
                co_return;
            co_await self->runLocalAudioMixdown(self, coordinator, clips, run, stop);
        });
}

QCoro::Task<void> AppModel::runLocalAudioMixdown(QPointer<AppModel> model,
                                                 LocalAudioMixdownCoordinator coordinator,
                                                 QList<TimelineAudioMixdownClip> clips,
                                                 LocalAudioMixdownRun run, std::stop_token stop)
{
    if (!model)
        co_return;
    // Subscribed before the engine command goes out, so no progress of this run is missed.
    std::shared_ptr<SidecarEventStream> events = EventBus::shared().subscribe();
    const TaskHandle listener = startNamedTask(
        std::nullopt, std::nullopt, [events, model, run](std::stop_token listening) -> QCoro::Task<void> {
            co_await observeLocalAudioMixdownProgress(events, model, run, listening);
        });
    // Ending the listener ends its read, and with it the subscription.
    const auto stopListening = qScopeGuard([listener] { listener.cancel(); });
    events.reset();

    auto mixing = coordinator.mixdown(clips, run.artifactID, stop);
    auto result = co_await std::move(mixing);
    const auto isCurrent = [&] {
        return model && isLocalAudioMixdownCurrent(run.generation, run.projectID, run.timelineGeneration,
                                                   run.reconnectOwner);
    };
    const auto changedSource = [&] {
        return !result &&
               result.error() == LocalAudioMixdownFailure(LocalMediaResolutionError::staleBookmark);
    };
    // A file changed where it was found: bound again there, the mix is made once more.
    if (changedSource() && isCurrent() && !stop.stop_requested()) {
        auto rebinding = rebindChangedSources(coordinator.resolver, clips, stop);
        const bool rebound = co_await std::move(rebinding);
        if (!model)
            co_return;
        if (rebound && isCurrent() && !stop.stop_requested()) {
            qCInfo(lcApp) << "local audio mixdown bound a changed source again";
            auto again = coordinator.mixdown(std::move(clips), run.artifactID, stop);
            result = co_await std::move(again);
        }
    }

    if (!result) {
        if (!isCurrent())
            co_return;
        clearMixdownEstimate();
        if (result.error().isCancelled()) {
            publishMaterials(mixdownBecomes(LocalAudioMixdownState::idle()));
            co_return;
        }
        // A changed source that could not be bound again where it was found (moved away since):
        // a retry would fail the same way, so the sources are read again, and the window asks for
        // it to be found.
        const bool sourceChanged = changedSource() && m_localMedia.coordinator;
        publishMaterials(mixdownBecomes(sourceChanged
                                            ? LocalAudioMixdownState::idle()
                                            : LocalAudioMixdownCoordinator::failedState(result.error())));
        if (sourceChanged)
            startLocalMediaRelativeResolution(searchFoundMediaAgain());
        if (run.reconnectOwner && m_gating.reconnectIntent == run.reconnectOwner->intent) {
            m_gating.reconnectIntent.reset();
            m_gating.reconnectMixdownOwner.reset();
            publishMaterials(playbackRecoveryBecomes(LocalAudioPlaybackRecoveryState::failed(
                LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed)));
        }
        qCInfo(lcApp) << (sourceChanged ? "local audio mixdown found a source changed since it was found"
                                        : "local audio mixdown failed");
        co_return;
    }

    const LocalAudioMixdownArtifact artifact = *result;
    if (stop.stop_requested() || !isCurrent()) {
        // A superseded run leaves no orphaned mix behind.
        coordinator.files->removeItemIfPresent(artifact.outputURL.toLocalFile());
        co_return;
    }
    clearMixdownEstimate();
    QStringList silentNames;
    for (const QString &path : result->silentSourcePaths)
        silentNames.append(QFileInfo(path).fileName());
    m_audio.mixdownSilentSources = std::pair(artifact.artifact, silentNames);
    publishMaterials([artifact, run](ProjectMaterialsState::Draft &draft) {
        setReadyMixdown(draft, artifact, run.projectID, run.timelineGeneration);
    });
    if (!run.reconnectOwner)
        co_return;

    // A reconnect binds the new mix to the cloud file it reconnects and reads that file's content.
    const MaterialsReconnectMixdownOwner owner = *run.reconnectOwner;
    const QUuid fileID = owner.intent.audioFileID;
    // Read with an open hydration's draft: a file being read again is not ready to bind to.
    if (!(effectiveMaterials().cloudHydration == AudioCloudHydrationState::ready(fileID)))
        co_return;
    const std::optional<LocalAudioMixdownArtifact> retained = artifact;
    auto retaining = retainPostUploadAudioIdentity(run.projectID, fileID, retained, stop);
    co_await std::move(retaining);
    if (stop.stop_requested() || !isCurrent())
        co_return;
    publishMaterials(playbackRecoveryBecomes(LocalAudioPlaybackRecoveryState::ready()));
    auto refreshing =
        refreshReconnectedAudioContent(owner.intent, run.generation, run.timelineGeneration, stop);
    co_await std::move(refreshing);
    if (!model)
        co_return;
    if (m_gating.reconnectIntent == owner.intent && m_audio.mixdownGeneration == run.generation &&
        m_projects.selectedProjectID == run.projectID) {
        m_gating.reconnectIntent.reset();
        m_gating.reconnectMixdownOwner.reset();
    }
}

QCoro::Task<void> AppModel::observeLocalAudioMixdownProgress(std::shared_ptr<SidecarEventStream> events,
                                                             QPointer<AppModel> model,
                                                             LocalAudioMixdownRun run, std::stop_token stop)
{
    while (true) {
        auto reading = events->next(stop);
        const std::optional<SidecarEvent> event = co_await std::move(reading);
        if (!event || stop.stop_requested())
            co_return;
        const std::optional<MixdownProgressEvent> progress = MixdownProgressEvent::from(*event);
        if (!progress)
            continue;
        if (!model || !model->isLocalAudioMixdownCurrent(run.generation, run.projectID,
                                                         run.timelineGeneration, run.reconnectOwner))
            co_return;
        if (progress->artifact == run.artifact) {
            const MixdownProgressEvent reported = *progress;
            const ArtifactRef artifact = run.artifact;
            model->publishMaterials([reported, artifact](ProjectMaterialsState::Draft &draft) {
                applyMixdownProgress(draft, reported, artifact);
            });
        }
        const double now = model->m_clocks.audioMixdownNow();
        const auto outcome = model->m_gating.mixdownETAEstimator.update(progress->artifact, run.generation,
                                                                        progress->progress, now);
        using Outcome = LocalAudioMixdownETAEstimator::Outcome::Kind;
        std::optional<std::int64_t> &published = model->m_audio.mixdownEstimatedRemainingSeconds;
        if (outcome.kind == Outcome::noEstimate && published)
            model->publish(published, std::nullopt);
        else if (outcome.kind == Outcome::estimate && published != outcome.seconds)
            model->publish(published, std::optional<std::int64_t>(outcome.seconds));
    }
}

} // namespace tavlin
