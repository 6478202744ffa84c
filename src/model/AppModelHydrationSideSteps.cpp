// Side steps of a hydration pass: the timeline summary of the current XML, the processing job
// of a stored identity's file, and the download facet of a cloud audio file.
#include "model/AppModelFlowStates.h"

#include "api/operations/TimelineXMLOperations.h"
#include "api/operations/UploadOperations.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/ProjectTimelineSummaryStore.h"
#include "model/TimelineSummaryTurn.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

// Asks the service for the summary only when the local steps left the state at reconnectRequired,
// then checks the reply, recounts its clips where possible, saves it and shows it. Each early exit
// before the publication leaves the shown summary as it was, so a pass that is superseded or fails
// needs no clean-up.
QCoro::Task<void> AppModel::hydrateTimelineSummary(CurrentXMLMaterialIdentity xml, QUuid projectID,
                                                   QString token, Generation hydrationGeneration,
                                                   Generation sessionGeneration, std::stop_token stop)
{
    if (xml.state != CurrentMaterialIdentityState::resolved || !xml.fileID || !xml.contextID)
        co_return;
    // A shared copy keeps the API alive across the awaits below, even if the model goes away
    // meanwhile.
    const std::shared_ptr<ProjectTimelineSummaryAPI> api = m_sideSteps.timelineSummaryAPI;
    if (!api)
        co_return;
    // Whether the service must be asked is known once the summary steps started before have
    // published: a step still reading the local store may yet find the summary, or not.
    const TimelineSummaryTurn turn(m_xml.summarySteps);
    // The model can be destroyed while this coroutine is suspended, so self is tested after each
    // co_await before a member is touched.
    QPointer<AppModel> self(this);
    auto earlier = turn.earlierStepsEnded();
    co_await std::move(earlier);
    if (!self || stop.stop_requested())
        co_return;
    // Read after the wait, not before it: another kind here means the state no longer asks for a
    // reconnect, and the service is not called.
    if (effectiveMaterials().timelineSummary.kind != ProjectTimelineSummaryState::Kind::reconnectRequired)
        co_return;
    const QUuid fileID = *xml.fileID;
    const QUuid contextID = *xml.contextID;
    auto reading = api->timelineSummary(projectID, fileID, contextID, token, stop);
    const APICallOutcome<ProjectTimelineSummarySnapshot> read = co_await std::move(reading);
    // A failed read leaves the reconnect asked for; a later hydration tries again.
    if (!self || !read || stop.stop_requested())
        co_return;
    // self comes first so that a destroyed model ends the test before the member call.
    auto isCurrent = [&] {
        return self && isMaterialsFlowCurrent(projectID, hydrationGeneration, sessionGeneration,
                                              MaterialsFlowGeneration::audioCloudHydration, stop);
    };
    if (!isCurrent())
        co_return;
    ProjectTimelineSummarySnapshot snapshot = *read;
    // The generations identify the pass, not the XML on screen. If the shown XML has moved to
    // another contextID during the request, the summary is dropped even when fileID is still the
    // same.
    const auto showsTheContext = [&] {
        const CurrentXMLMaterialHydrationState shown = effectiveMaterials().xml;
        return shown.kind == CurrentXMLMaterialHydrationState::Kind::resolved &&
               shown.projectID == projectID && shown.fileID == fileID && shown.contextID == contextID;
    };
    if (!showsTheContext())
        co_return;
    // The reply must also name the three identifiers that were asked for. A mismatched or invalid
    // snapshot is neither saved nor shown.
    if (snapshot.projectID != projectID || snapshot.fileID != fileID || snapshot.contextID != contextID ||
        !snapshot.isValid())
        co_return;
    // Where this computer holds the bytes that went up as that file, with their preview, the summary
    // counts the clips the overview draws of them, as the summary of the upload did.
    const TimelinePreview *preview = m_timeline.previewState.loadedPreview();
    const std::optional<PreparedProjectXML> prepared = preparedProjectXML(projectID);
    // preview points into the model's state, so it is used only up to the next co_await. When one
    // of these conditions fails, the clip count sent by the service stands.
    if (preview && prepared && m_projects.selectedProjectID == projectID &&
        uploadReceiptMatchesCurrentXML(projectID, fileID)) {
        // The worker gets its own copies of the response and the XML, so it never reads the model
        // from the pool thread.
        auto counting = QtConcurrent::run([response = preview->response, xml = prepared->data, stop] {
            return MaterialsLocalXMLOverviewParser::drawnClipCount(response, xml, stop);
        });
        snapshot.clipCount = co_await std::move(counting);
        // The count was a further suspension, so both the pass and the shown context are tested
        // again.
        if (!isCurrent() || !showsTheContext())
            co_return;
    }

    const RecoveryPersistenceOwner owner = RecoveryPersistenceOwner::timelineSummary(projectID);
    std::set<RecoveryPersistenceOwner> unavailable = m_session.unavailableRecoveryPersistence;
    if (const std::shared_ptr<ProjectTimelineSummaryStore> store = m_persistence.summaryStore) {
        auto saving = store->saveTimelineSummary(snapshot);
        const ProjectTimelineSummaryStore::Result<void> saved = co_await std::move(saving);
        if (!isCurrent())
            co_return;
        // Taken anew after the save: other steps may have changed the set during the await, and
        // publishing the copy made before it would undo their change.
        unavailable = m_session.unavailableRecoveryPersistence;
        // Success clears this project's mark and an unavailable store sets it. Other errors are
        // only logged and leave the mark as it was.
        if (saved)
            unavailable.erase(owner);
        else if (saved.error().kind == AudioProcessingIdentityStoreError::Kind::persistenceUnavailable)
            unavailable.insert(owner);
        else
            qCInfo(lcApp, "timeline summary could not be retained");
    } else {
        unavailable.erase(owner);
    }
    // The edited copy is published only when it differs, so an unchanged set causes no
    // publication.
    if (unavailable != m_session.unavailableRecoveryPersistence)
        publish(m_session.unavailableRecoveryPersistence, std::move(unavailable));
    // Shown for this run even when the store refused it.
    publishTimelineSummary(ProjectTimelineSummaryState::loaded(snapshot), false);
}

// Checks the local audio first, then reads the latest job of the stored identity and hands it to
// the observer. The coroutine stays open until that observation ends.
QCoro::Task<void> AppModel::resumeAudioProcessing(AudioProcessingIdentity identity, QString token,
                                                  Generation uploadGeneration, Generation hydrationGeneration,
                                                  Generation sessionGeneration, std::stop_token stop)
{
    const QUuid projectID = identity.projectID;
    const QUuid fileID = identity.fileID;
    QPointer<AppModel> self(this);
    // The upload generation is compared too: an upload begun after this pass supersedes it even
    // when the hydration and session generations still match.
    auto isCurrent = [&] {
        return self &&
               isMaterialsFlowCurrent(projectID, hydrationGeneration, sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop) &&
               m_audio.uploadGeneration == uploadGeneration;
    };
    if (!isCurrent())
        co_return;
    const std::shared_ptr<AudioProcessingAPI> api = m_upload.processingAPI;
    // Without the API no job can ever be read, so the hydration is ended as failed here.
    if (!api) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        });
        co_return;
    }

    // The answer has three cases: empty ends the pass, true means the local audio was not verified
    // and its playback is recovered first, and false goes straight on to the job.
    const std::optional<bool> notVerified =
        co_await verifyBoundLocalAudioIfOwnerCurrent(projectID, fileID, std::nullopt, stop);
    if (!self || !notVerified)
        co_return;
    if (*notVerified) {
        co_await recoverLocalAudioPlayback(projectID, fileID, stop);
        if (!self)
            co_return;
    }

    auto reading = api->latestJob(projectID, fileID, token, stop);
    const APICallOutcome<AudioProcessingSnapshot> job = co_await std::move(reading);
    if (!self)
        co_return;
    if (!job || stop.stop_requested()) {
        if (!job && job.error().isCancelled())
            co_return;
        if (!isCurrent())
            co_return;
        // The error is read only from a failed outcome. This branch is also entered with a job in
        // hand when a stop was requested, and then apiError stays null.
        const APIError *apiError = job ? nullptr : job.error().apiError();
        if (apiError && apiError->kind == APIError::Kind::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
            co_return;
        }
        // Rate limits, transport errors and failures without an API error count as a lost
        // connection. Other API errors, such as forbidden, become invalidServerState; unauthorized
        // has already left above.
        AudioCloudHydrationFailure failure = AudioCloudHydrationFailure::connectionUnavailable;
        if (apiError && apiError->kind != APIError::Kind::rateLimited &&
            apiError->kind != APIError::Kind::transport)
            failure = AudioCloudHydrationFailure::invalidServerState;
        publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(AudioCloudHydrationState::failed(failure));
        });
        co_return;
    }
    if (!isCurrent())
        co_return;
    const AudioProcessingSnapshot snapshot = *job;
    // A status without a known word is not observed; it ends the hydration as a server state that
    // cannot be used.
    if (!jobStatusWord(snapshot.status)) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        });
        co_return;
    }

    // The job is taken up before the observation starts, and the same snapshot is passed on as its
    // first reading.
    takeUpAudioProcessingJob(projectID, fileID, snapshot);
    const std::optional<AudioProcessingSnapshot> initialSnapshot = snapshot;
    co_await observeAudioProcessing(api, projectID, fileID, token, uploadGeneration, sessionGeneration,
                                    initialSnapshot, hydrationGeneration, true, std::nullopt, stop);
}

// A valid mixdown artifact for this project and file takes precedence; otherwise the state falls
// back to the baseline for the file.
ProjectAudioDownloadState AppModel::resolvedAudioDownloadState(QUuid projectID, QUuid fileID) const
{
    if (validMixdownArtifact(projectID, fileID, effectiveMaterials()))
        return ProjectAudioDownloadState::ready(fileID);
    return canonicalAudioDownloadBaseline(fileID);
}

} // namespace tavlin
