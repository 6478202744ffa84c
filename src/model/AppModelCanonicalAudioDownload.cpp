// The download of the selected project's resolved cloud audio into managed storage: the ranged
// transfer, the file check, the fingerprint, the binding written and read back, and the one
// publication of the file as the project's ready local audio.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "media/ProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/ProjectAudioDownloadCoordinator.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

// What ended a run, in the order the one failure handler tells them apart.
struct CanonicalDownloadError
{
    enum class Kind {
        cancelled,
        api,     // a service reply (or an unusable transfer result)
        storage, // a local file, fingerprint or binding failure
        other,   // the network, the token store, anything else
    };
    Kind kind = Kind::other;
    // Meaningful only while kind is api. The other factories leave it value-initialised, and the
    // failure handler checks kind before it reads this field.
    APIError api;

    static CanonicalDownloadError cancelled() { return {Kind::cancelled, {}}; }
    static CanonicalDownloadError ofAPI(APIError error) { return {Kind::api, error}; }
    static CanonicalDownloadError storage() { return {Kind::storage, {}}; }
    static CanonicalDownloadError other() { return {Kind::other, {}}; }
};

// Cancellation is tested first, so a stopped transfer ends silently in the failure handler instead
// of being shown as a failure.
CanonicalDownloadError downloadError(const PresignedTransferError &error)
{
    if (error.isCancelled())
        return CanonicalDownloadError::cancelled();
    if (const APIError *api = error.apiError())
        return CanonicalDownloadError::ofAPI(*api);
    if (error.fileError())
        return CanonicalDownloadError::storage();
    // Whatever carries neither a service reply nor a file error ends as other, which the failure
    // handler shows as connectionUnavailable.
    return CanonicalDownloadError::other();
}

// Sorts service errors into two outcomes: a status such as 408 or 503 gives connectionUnavailable,
// a status such as 404 gives invalidServerState. The failure handler deals with
// APIError::unauthorized before it calls this.
ProjectAudioDownloadFailure downloadFailure(const APIError &error)
{
    using Failure = ProjectAudioDownloadFailure;
    switch (error.kind) {
    case APIError::Kind::httpStatus:
        // A 403 that arrives as a plain HTTP status counts as a connection problem, while the
        // forbidden kind below counts as an invalid server state, so the two are not
        // interchangeable here.
        if (error.statusCode == 403 || error.statusCode == 408 || error.statusCode == 429 ||
            error.statusCode >= 500)
            return Failure::connectionUnavailable;
        return Failure::invalidServerState;
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return Failure::connectionUnavailable;
    case APIError::Kind::unauthorized:
    case APIError::Kind::forbidden:
    case APIError::Kind::validation:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return Failure::invalidServerState;
    }
    // Reached only by a value that none of the cases names. Without a default label, a compiler
    // that warns about unhandled enumerators can point at a newly added kind.
    return Failure::invalidServerState;
}

// The case name, with the status code of an HTTP status.
QByteArray apiErrorName(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::httpStatus:
        return "httpStatus(" + QByteArray::number(error.statusCode) + ')';
    case APIError::Kind::unauthorized:
        return "unauthorized";
    case APIError::Kind::forbidden:
        return "forbidden";
    case APIError::Kind::rateLimited:
        return "rateLimited";
    case APIError::Kind::validation:
        return "validation";
    case APIError::Kind::invalidResponse:
        return "invalidResponse";
    case APIError::Kind::decoding:
        return "decoding";
    case APIError::Kind::transport:
        return "transport";
    case APIError::Kind::contractUnavailable:
        return "contractUnavailable";
    }
    return "invalidResponse";
}

} // namespace

// Returns without a change when a download is already shown, hydration failed for lack of
// authentication, or no project or file is resolved. Otherwise it retires the previous run,
// publishes the downloading state and starts the task, in that order.
void AppModel::startCanonicalAudioDownload()
{
    const ProjectMaterialsState &m = m_materials.committed;
    // Without this guard a second call would reach the cancellation below and restart a transfer
    // that is under way.
    if (m.download.kind == ProjectAudioDownloadState::Kind::downloading)
        return;
    if (m.cloudHydration.kind == AudioCloudHydrationState::Kind::failed &&
        m.cloudHydration.failure == AudioCloudHydrationFailure::authenticationRequired)
        return;
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    if (!projectID)
        return;
    const std::optional<QUuid> fileID = resolvedCloudAudioFileID();
    if (!fileID)
        return;
    // Unlike the conditions above, missing storage is shown to the user, since the file the
    // failure belongs to is known by now. No run is started and the generation stays as it was.
    if (!m_audio.downloadCoordinator || !m_audio.artifactDirectory || !m_audio.bindingStore) {
        const ProjectAudioDownloadState failed =
            ProjectAudioDownloadState::failed(*fileID, ProjectAudioDownloadFailure::storageUnavailable);
        publishMaterials([failed](ProjectMaterialsState::Draft &draft) { draft.download = failed; });
        return;
    }

    // Must come before the run is built, because it raises the generation the run copies. If the
    // generation was 4, it becomes 5 here and the run carries 5, so a late step of run 4 no longer
    // matches. Built earlier, the new run would be outdated from the start.
    cancelProjectAudioDownload(false);
    const CanonicalAudioDownloadRun run{m_audio.downloadCoordinator,
                                        *projectID,
                                        *fileID,
                                        *m_audio.artifactDirectory,
                                        m_gating.projectAudioDownloadGeneration,
                                        m_session.generation};
    // Published before the task is started, so that an early failure of the run is not overwritten
    // by this state.
    const ProjectAudioDownloadState downloading =
        ProjectAudioDownloadState::downloading(*fileID, {0, std::nullopt});
    publishMaterials([downloading](ProjectMaterialsState::Draft &draft) { draft.download = downloading; });

    // The task holds the model weakly: the pointer turns null when the model is destroyed, and the
    // task does not prolong its life.
    QPointer<AppModel> self(this);
    m_download.task =
        startNamedTask(std::nullopt, std::nullopt, [self, run](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runCanonicalAudioDownload(self, run, stop);
        });
}

// With false, only the run ends and the resolved file stays known, so a new download can follow.
// With true, the resolved cloud identity is dropped as well, and the download state falls back to
// the baseline for no file.
void AppModel::cancelProjectAudioDownload(bool resetCloudIdentity)
{
    m_download.task.cancel();
    m_download.task = {};
    // The stop request does not reach progress reports that are already queued, since they are
    // checked without a stop token. The raised generation is what makes them outdated.
    ++m_gating.projectAudioDownloadGeneration; // unsigned: wraps

    if (resetCloudIdentity) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.resolvedAudio.reset();
            draft.releaseOrphanedProcessing();
        });
        // Read after the identity is gone: the baseline without a resolved file.
        const ProjectAudioDownloadState baseline = canonicalAudioDownloadBaseline(std::nullopt);
        publishMaterials([baseline](ProjectMaterialsState::Draft &draft) { draft.download = baseline; });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setLocalProvenance(MaterialsLocalAudioProvenance::unknown);
        });
        return;
    }

    // A running download becomes a superseded failure of its own file, so the state does not stay
    // at downloading with no run behind it. Any other state is published again as it is, which is
    // what happens when a new download is being started.
    ProjectAudioDownloadState download = m_materials.committed.download;
    if (download.kind == ProjectAudioDownloadState::Kind::downloading)
        download =
            ProjectAudioDownloadState::failed(download.fileID, ProjectAudioDownloadFailure::superseded);
    // Published even when unchanged, so the publication's derivations run again.
    publishMaterials([download](ProjectMaterialsState::Draft &draft) { draft.download = download; });
}

// Decides whether a run may still touch the model. It has to be asked again after each suspension,
// because the project, the session or the resolved file can change while the run waits.
bool AppModel::isCanonicalAudioDownloadCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                               Generation sessionGeneration,
                                               const std::stop_token &stop) const
{
    // The download generation rules out a cancelled or replaced run, the session generation one
    // that was started under another session.
    if (m_gating.projectAudioDownloadGeneration != generation || m_session.generation != sessionGeneration)
        return false;
    // An empty optional compares unequal to any ID, so having no project selected also makes the
    // run outdated.
    if (m_projects.selectedProjectID != projectID)
        return false;
    // Matching the selected project is not enough: the same project may have resolved to another
    // file since, or its identity may have been reset.
    const std::optional<ResolvedCloudAudioIdentity> &resolved = m_materials.committed.resolvedAudio;
    if (!resolved || resolved->projectID != projectID || resolved->fileID != fileID ||
        resolved->sessionGeneration != sessionGeneration)
        return false;
    return !stop.stop_requested();
}

// The model can be destroyed during any co_await, so the weak pointer is tested after each one
// before a member is used. Token, transfer, file check, fingerprint, binding and read-back follow
// one another, and the audio is published as ready only after the stored binding equals the one
// written. The parameters are taken by value so that they live in the coroutine's frame.
QCoro::Task<void> AppModel::runCanonicalAudioDownload(QPointer<AppModel> model, CanonicalAudioDownloadRun run,
                                                      std::stop_token stop)
{
    // The pointer is tested first, so no member is reached through a destroyed model.
    const auto current = [&] {
        return model && isCanonicalAudioDownloadCurrent(run.projectID, run.fileID, run.generation,
                                                        run.sessionGeneration, stop);
    };
    // The one place a failed step ends up.
    const auto fail = [&](CanonicalDownloadError error) -> QCoro::Task<void> {
        // An outdated run must leave the state and the task handle alone, since both may already
        // belong to a newer run.
        if (!model || error.kind == CanonicalDownloadError::Kind::cancelled || !current())
            co_return;
        // A rejected token is passed to the session clearing, and no download failure is published
        // for it here.
        if (error.kind == CanonicalDownloadError::Kind::api && error.api == APIError::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(run.sessionGeneration, false);
            // Another download may have started during the wait. Clearing the handle without
            // comparing generations would drop the newer run's task.
            if (model && m_gating.projectAudioDownloadGeneration == run.generation)
                m_download.task = {};
            co_return;
        }
        // The initial value serves kind other, for example a token store that could not be read.
        // Cancelled errors have already returned above.
        ProjectAudioDownloadFailure failure = ProjectAudioDownloadFailure::connectionUnavailable;
        if (error.kind == CanonicalDownloadError::Kind::api)
            failure = downloadFailure(error.api);
        else if (error.kind == CanonicalDownloadError::Kind::storage)
            failure = ProjectAudioDownloadFailure::storageUnavailable;
        const ProjectAudioDownloadState failed = ProjectAudioDownloadState::failed(run.fileID, failure);
        publishMaterials([failed](ProjectMaterialsState::Draft &draft) { draft.download = failed; });
        m_download.task = {};
        // The name is a temporary byte array that lives until the end of the logging statement,
        // long enough for the pointer taken from it.
        if (error.kind == CanonicalDownloadError::Kind::api)
            qCInfo(lcApp, "canonical audio download failed api=%s", apiErrorName(error.api).constData());
        else
            qCInfo(lcApp, "canonical audio download failed locally");
    };

    if (!model)
        co_return;
    // The local copy keeps the store alive while the read is suspended, even if the model goes
    // away.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!model)
        co_return;
    // A failed read and a missing token take different paths: the first ends as
    // connectionUnavailable and keeps the session, the second, just below, counts as unauthorized
    // and leads to the session clearing.
    if (!token) {
        co_await fail(CanonicalDownloadError::other());
        co_return;
    }
    if (!token->has_value() || (*token)->isEmpty()) {
        co_await fail(CanonicalDownloadError::ofAPI(APIError::unauthorized));
        co_return;
    }

    // The handler captures copies and goes through a static method, so a report depends neither on
    // this coroutine's frame nor on a living model.
    const ProjectAudioDownloadProgressHandler progress = [model,
                                                          run](const ProjectAudioDownloadProgress &report) {
        reportCanonicalAudioDownloadProgress(model, run, report);
    };
    const std::shared_ptr<ProjectAudioDownloadCoordinator> coordinator = run.coordinator;
    auto downloaded =
        co_await coordinator->download(run.projectID, run.fileID, run.directory, **token, progress, stop);
    if (!model)
        co_return;
    if (!downloaded) {
        co_await fail(downloadError(downloaded.error()));
        co_return;
    }
    if (stop.stop_requested() || !current())
        co_return; // the file stays where the transfer left it
    const LocalAudioMixdownArtifact artifact = *downloaded;
    // A transfer can succeed and still leave an empty or missing file. That is treated as an
    // invalid response, so it is shown as invalidServerState and not as a storage failure.
    if (!isNonEmptyRegularFile(artifact.outputURL)) {
        co_await fail(CanonicalDownloadError::ofAPI(APIError::invalidResponse));
        co_return;
    }

    // A revision counts only if it belongs to the run's project. Otherwise the binding and the
    // ownership are recorded without one.
    const auto revisionOfProject = [this, &run]() -> std::optional<qint64> {
        const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
        if (!revision || revision->projectID != run.projectID)
            return std::nullopt;
        return revision->revision;
    };
    // Read once here for the binding and again after the store's replies for the ownership, so the
    // two may differ: a binding saved with revision 7 can go with an ownership at 8 if the
    // materials moved on meanwhile.
    const std::optional<qint64> bindingRevision = revisionOfProject();

    const std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprints = m_ingest.fingerprintService;
    if (!fingerprints) {
        co_await fail(CanonicalDownloadError::storage());
        co_return;
    }
    // The size and hash go into both the binding and the waveform identity, so the two describe
    // the same bytes.
    const auto fingerprint = co_await fingerprints->fingerprint(artifact.outputURL);
    if (!model)
        co_return;
    // The service fails only when the file cannot be read as a private regular file.
    if (!fingerprint) {
        co_await fail(CanonicalDownloadError::storage());
        co_return;
    }

    const ProjectAudioArtifactBinding record{
        run.projectID,          run.fileID,          run.fileID,     std::nullopt,
        fingerprint->sizeBytes, fingerprint->sha256, bindingRevision};
    // The last gate before the store is written. A run that becomes outdated after this leaves its
    // binding behind.
    if (!current())
        co_return; // nothing persisted
    // Tested again although the start required it, because the member is read anew after several
    // suspensions. The local copy keeps the store alive across the save and the read-back.
    const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore;
    if (!store) {
        co_await fail(CanonicalDownloadError::storage());
        co_return;
    }
    const auto saved = co_await store->saveBinding(record);
    if (!model)
        co_return;
    if (!saved) {
        co_await fail(CanonicalDownloadError::storage());
        co_return;
    }
    const auto readBack = co_await store->binding(run.projectID, run.fileID);
    if (!model)
        co_return;
    // Covers a failed read, an absent binding and one that differs in any compared field. Each
    // ends as a storage failure, and the audio is not published.
    if (!readBack || !*readBack || **readBack != record) {
        co_await fail(CanonicalDownloadError::storage());
        co_return;
    }
    if (stop.stop_requested() || !current())
        co_return; // the saved binding stays

    const std::optional<qint64> ownershipRevision = revisionOfProject();
    // Mixdown, ownership, recovery, download, provenance and waveform identity travel as one
    // value, so a single publication switches them together and no observer sees a ready download
    // with the old ownership.
    const LocalAudioFact fact{
        LocalAudioMixdownState::ready(artifact),
        AudioMixdownOwnership{run.projectID, m_xml.timelineGeneration, run.fileID, ownershipRevision},
        LocalAudioPlaybackRecoveryState::ready(),
        ProjectAudioDownloadState::ready(run.fileID),
        MaterialsLocalAudioProvenance::downloadedFromCloud,
        ExactLocalAudioWaveformIdentity{run.projectID, run.fileID, standardizedFileURL(artifact.outputURL),
                                        fingerprint->sizeBytes, fingerprint->sha256},
    };
    // No suspension lies between the last currency check and this publication, so the run cannot
    // be retired in between on the main thread.
    publishMaterials([fact](ProjectMaterialsState::Draft &draft) { applyLocalAudioFact(draft, fact); });
    m_download.task = {};
    // The path is kept out of the info message and written only at debug level.
    qCInfo(lcApp, "canonical audio download retained local binding path=<private>");
    qCDebug(lcApp, "canonical audio download retained local binding path=%s",
            qUtf8Printable(artifact.outputURL.toLocalFile()));
}

void AppModel::reportCanonicalAudioDownloadProgress(QPointer<AppModel> model, CanonicalAudioDownloadRun run,
                                                    ProjectAudioDownloadProgress progress)
{
    // Each report is published by a task of its own on the main thread.
    startNamedTask(std::nullopt, std::nullopt, [model, run, progress](std::stop_token) -> QCoro::Task<void> {
        // The model may have been destroyed between the report and the start of this task.
        if (model)
            model->publishCanonicalAudioDownloadProgress(run, progress);
        co_return;
    });
}

void AppModel::publishCanonicalAudioDownloadProgress(const CanonicalAudioDownloadRun &run,
                                                     ProjectAudioDownloadProgress progress)
{
    // No stop token is passed, so a cancellation is noticed here through the raised generation.
    if (!isCanonicalAudioDownloadCurrent(run.projectID, run.fileID, run.generation, run.sessionGeneration))
        return;
    // With 5000 bytes shown, a report of 4000 for the same file is dropped, while 5000 or 6000
    // goes on to be published.
    const ProjectAudioDownloadState &shown = m_materials.committed.download;
    // Progress of one file never goes backwards; an equal report is published again.
    if (shown.kind == ProjectAudioDownloadState::Kind::downloading && shown.fileID == run.fileID &&
        progress.receivedBytes < shown.progress.receivedBytes)
        return;
    const ProjectAudioDownloadState downloading =
        ProjectAudioDownloadState::downloading(run.fileID, progress);
    publishMaterials([downloading](ProjectMaterialsState::Draft &draft) { draft.download = downloading; });
}

} // namespace tavlin
