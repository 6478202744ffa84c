// The cloud content of a reconnected file, read again once its reconnect mixdown finished.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"

namespace tavlin {

// Runs in stages that each confirm the request still applies: state checks, the token read, the
// same checks against the resolved audio, then four content reads. A mismatch ends it silently,
// because a newer flow then owns the state. Only a token store that can't be read is published as
// a failure.
QCoro::Task<void> AppModel::refreshReconnectedAudioContent(MaterialsReconnectIntent intent,
                                                           Generation mixdownGeneration,
                                                           Generation timelineGeneration,
                                                           std::stop_token stop)
{
    // These two generations are captured at entry, while the mixdown and timeline generations come
    // from the caller. Together they let the code after the token read notice that an upload or
    // session changed meanwhile.
    const Generation uploadGeneration = m_audio.uploadGeneration;
    const Generation sessionGeneration = m_session.generation;
    const auto isProjectSelected = [&] { return m_projects.selectedProjectID == intent.projectID; };
    const auto generationsUnchanged = [&] {
        return m_audio.mixdownGeneration == mixdownGeneration &&
               m_xml.timelineGeneration == timelineGeneration &&
               m_audio.uploadGeneration == uploadGeneration && m_session.generation == sessionGeneration;
    };
    {
        // The refresh starts only from one exact state: hydration ready and upload processing for
        // the intent's file, with processing held by the intent's project. The reference stays
        // inside this block, so it isn't used across the suspension below.
        const ProjectMaterialsState &materials = m_materials.committed;
        if (!generationsUnchanged() || !isProjectSelected() ||
            intent.timelineGeneration != timelineGeneration ||
            materials.cloudHydration != AudioCloudHydrationState::ready(intent.audioFileID) ||
            materials.upload != AudioUploadState::processing(intent.audioFileID) ||
            materials.processingProjectID != intent.projectID)
            co_return;
    }

    QPointer<AppModel> self(this);
    // The local shared pointer keeps the store alive through the read even if the model is
    // destroyed while it waits.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    // The model must be known to exist before the lambdas run again, since they read its members.
    if (!self || stop.stop_requested())
        co_return;
    // A failed store read shows quotes and transcript as unavailable and fails the hydration, but
    // only while this run is still current, so a late failure can't overwrite another project's
    // content.
    if (!token) {
        if (!generationsUnchanged() || !isProjectSelected())
            co_return;
        publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::unavailable, {}});
        setAudioTranscriptState({AudioTranscriptState::Kind::unavailable, std::nullopt});
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
        });
        co_return;
    }
    // Reading the store worked but it holds no session token, so nothing is requested and the
    // published state stays as it is.
    if (!*token || (*token)->isEmpty())
        co_return;
    const QString sessionToken = **token;

    // The committed state is looked up again because it may have changed during the token read.
    // The file, project and session must all match, and the reconnect intent must still be the one
    // this run was given.
    const std::optional<ResolvedCloudAudioIdentity> &resolved = m_materials.committed.resolvedAudio;
    if (!generationsUnchanged() || !isProjectSelected() || !resolved ||
        resolved->projectID != intent.projectID || resolved->fileID != intent.audioFileID ||
        resolved->sessionGeneration != sessionGeneration || m_gating.reconnectIntent != intent)
        co_return;
    const Generation hydrationGeneration = m_audio.cloudHydrationGeneration;
    const qint64 materialRevision = resolved->materialRevision;

    {
        // The effective materials must also allow this file to be read at the same revision. A
        // missing effective revision passes, while a present one has to match: with audio resolved
        // at 7, a revision of 8 ends the run.
        const ProjectMaterialsState effective = effectiveMaterials();
        const auto readable = effective.audioReadDisposition.readableIdentity();
        if (!readable || readable->projectID != intent.projectID || readable->fileID != intent.audioFileID ||
            readable->materialRevision != materialRevision)
            co_return;
        if (effective.revision && (effective.revision->projectID != intent.projectID ||
                                   effective.revision->revision != materialRevision))
            co_return;
    }

    // Eager tasks: the four reads run side by side and are awaited together.
    QCoro::Task<void> summary =
        loadAudioMaterialSummary(intent.projectID, intent.audioFileID, sessionToken, uploadGeneration,
                                 sessionGeneration, hydrationGeneration, materialRevision, stop);
    QCoro::Task<void> transcript =
        loadAudioTranscript(intent.projectID, intent.audioFileID, sessionToken, uploadGeneration,
                            sessionGeneration, hydrationGeneration, materialRevision, 0, false, stop);
    QCoro::Task<void> quotes =
        loadAudioQuotes(intent.projectID, intent.audioFileID, sessionToken, uploadGeneration,
                        sessionGeneration, hydrationGeneration, materialRevision, stop);
    QCoro::Task<void> pins =
        hydrateScenarioIdentity(intent.projectID, intent.audioFileID, sessionToken, uploadGeneration,
                                sessionGeneration, hydrationGeneration, materialRevision, stop);
    // The order of these awaits doesn't order the reads, which have already started. Nothing after
    // this point touches the model, so no further check of its existence is needed.
    co_await summary;
    co_await transcript;
    co_await quotes;
    co_await pins;
}

} // namespace tavlin
