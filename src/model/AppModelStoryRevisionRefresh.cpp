// The user's re-read of the story revision: the selected project's materials, its story list and
// the shown version, checked against each other and republished with the guard, or the guard
// marked unavailable.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "model/StoryReadAdaptors.h"

#include <QPointer>

#include <algorithm>

namespace tavlin {

// Re-reads the story revision and republishes list, detail, evidence and guard from one set of
// replies, or marks the guard unavailable. The task here runs only while the audio upload is
// processing; in other upload states the work goes to refreshStoryMaterialsAuthoritatively. The
// run reads the token, then materials and list side by side, then the shown story, and checks that
// its request is still current before it publishes. Each new run raises storyRevisionGeneration,
// so replies to an earlier one are dropped. A stored mutation owner keeps a refresh from starting
// and makes a running one outdated.
void AppModel::refreshStoryRevision()
{
    // A write in flight owns the guard and settles it itself.
    if (m_content.storyMutationOwner)
        return;
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    if (!projectID)
        return;
    // The file id comes from the processing upload, and isStoryRevisionRefreshCurrent asks for
    // that same state again. An upload that leaves processing midway therefore ends the refresh
    // without a result.
    const AudioUploadState upload = m_materials.committed.upload;
    if (upload.kind != AudioUploadState::Kind::processing) {
        refreshStoryMaterialsAuthoritatively();
        return;
    }
    const std::shared_ptr<ProjectCurrentMaterialsAPI> materialsAPI = m_refresh.currentMaterialsAPI;
    const std::shared_ptr<AudioStoriesAPI> storiesAPI = m_reads.storiesAPI;
    if (!materialsAPI || !storiesAPI)
        return;

    m_refresh.storyRevisionTask.cancel();
    // Freezes the inputs at this moment, so a story selected later does not change which one is
    // fetched. If the counter stood at 3, this request carries 4, and a cancelled run that is
    // still unwinding with 3 fails the currency test.
    const StoryRevisionRefreshRequest request{
        *projectID, upload.fileID,    ++m_refresh.storyRevisionGeneration, m_session.generation, materialsAPI,
        storiesAPI, selectedStoryID()};
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::recovering(*projectID));
    const QPointer<AppModel> self(this);
    // The task holds a weak pointer and its own copy of the request, so it ends quietly if the
    // model is gone before it starts.
    m_refresh.storyRevisionTask = startNamedTask(
        std::nullopt, std::nullopt, [self, request](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->runStoryRevisionRefresh(request, stop);
        });
}

// The whole upload state is compared, not just its kind, so a processing upload of another file
// also makes the request outdated.
bool AppModel::isStoryRevisionRefreshCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                             Generation sessionGeneration, const std::stop_token &stop) const
{
    return generation == m_refresh.storyRevisionGeneration && sessionGeneration == m_session.generation &&
           m_projects.selectedProjectID == projectID &&
           m_materials.committed.upload == AudioUploadState::processing(fileID) &&
           !m_content.storyMutationOwner && !stop.stop_requested();
}

// Dropping the evidence also removes the lower bound for the next refresh: once evidence at 9 is
// gone, a reply at 8 is no longer refused as older.
void AppModel::publishStoryRevisionRefreshUnavailable(QUuid projectID)
{
    m_refresh.storyRevisionEvidence.reset();
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
}

// A cancelled or outdated request leaves the guard alone, as a newer refresh or a write may have
// taken it over. The arguments are taken by value so that they last through the suspension below.
QCoro::Task<void> AppModel::handleStoryRevisionRefreshFailure(StoryRevisionRefreshRequest request,
                                                              StoryRevisionRefreshFailure failure,
                                                              std::stop_token stop)
{
    if (failure == StoryRevisionRefreshFailure::cancelled)
        co_return;
    if (!isStoryRevisionRefreshCurrent(request.projectID, request.fileID, request.generation,
                                       request.sessionGeneration, stop))
        co_return;
    // Published before the session clear is awaited, because the request may no longer be current
    // when this coroutine resumes.
    publishStoryRevisionRefreshUnavailable(request.projectID);
    if (failure == StoryRevisionRefreshFailure::unauthorized)
        co_await scheduleUnauthorizedSessionClear(request.sessionGeneration, false);
}

QCoro::Task<void> AppModel::runStoryRevisionRefresh(StoryRevisionRefreshRequest request, std::stop_token stop)
{
    using Reason = StoryRevisionRefreshFailure;
    // An error that carries no API error, or one other than unauthorized, becomes other. That
    // marks the guard unavailable but schedules no session clear.
    const auto reasonOf = [](const APICallError &error) {
        if (error.isCancelled())
            return Reason::cancelled;
        const APIError *api = error.apiError();
        return api && *api == APIError::unauthorized ? Reason::unauthorized : Reason::other;
    };
    const QUuid projectID = request.projectID;
    const QUuid fileID = request.fileID;
    QPointer<AppModel> self(this);
    const auto current = [&] {
        return self && isStoryRevisionRefreshCurrent(projectID, fileID, request.generation,
                                                     request.sessionGeneration, stop);
    };

    // The local copy keeps the token store alive while its read is suspended, even if the model is
    // destroyed meanwhile.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    QCoro::Task<TokenStoreResult<std::optional<QString>>> reading = tokenStore->read();
    const TokenStoreResult<std::optional<QString>> stored = co_await std::move(reading);
    if (!self)
        co_return;
    // A store that cannot be read says nothing about whether the session is valid, so this is
    // reported as other rather than unauthorized.
    if (!stored) {
        co_await handleStoryRevisionRefreshFailure(request, Reason::other, stop);
        co_return;
    }
    if (!stored->has_value() || (*stored)->isEmpty()) {
        // No session clear follows: the token store has nothing to clear.
        if (current())
            publishStoryRevisionRefreshUnavailable(projectID);
        co_return;
    }
    const QString token = **stored;

    // Both reads run at once; the list read is stopped when the materials read fails.
    StoryChildRead<ProjectCurrentMaterials> materialsRead =
        startStoryChildRead<ProjectCurrentMaterials>(stop, [&](std::stop_token child) {
            return currentMaterialsAdapter(request.materialsAPI, projectID, token, child);
        });
    StoryChildRead<QList<AudioStorySummary>> storiesRead =
        startStoryChildRead<QList<AudioStorySummary>>(stop, [&](std::stop_token child) {
            return storiesListAdapter(request.storiesAPI, projectID, fileID, token, child);
        });
    APICallOutcome<ProjectCurrentMaterials> materials = co_await materialsRead.take();
    std::optional<APICallOutcome<QList<AudioStorySummary>>> listed;
    // The list result is awaited only when the materials are usable; otherwise listed stays empty
    // and the materials error decides the outcome.
    if (materials)
        listed = co_await storiesRead.take();
    // Both reads are finished before the first return below, on success and on failure alike. The
    // lambdas that started them capture locals of this frame by reference.
    co_await storiesRead.finish();
    co_await materialsRead.finish();
    if (!self)
        co_return;
    if (!materials) {
        co_await handleStoryRevisionRefreshFailure(request, reasonOf(materials.error()), stop);
        co_return;
    }
    APICallOutcome<QList<AudioStorySummary>> stories = std::move(*listed);
    if (!stories) {
        co_await handleStoryRevisionRefreshFailure(request, reasonOf(stories.error()), stop);
        co_return;
    }
    // No guard change here: whatever made this request outdated is responsible for the guard from
    // then on.
    if (stop.stop_requested() || !current())
        co_return;

    // Every test below that fails leaves the list and detail as they are.
    const qint64 revision = materials->revision;
    // The reference into the model is used up before the next suspension, so it cannot change in
    // between. With evidence at 9 for this project a reply at 8 is too old and one at 9 passes;
    // evidence for another project is ignored.
    const std::optional<AudioStoryRevisionEvidence> &evidence = m_refresh.storyRevisionEvidence;
    const bool olderThanEvidence =
        evidence && evidence->projectID == projectID && revision < evidence->revision;
    const ProjectAudioMaterialResolution audio =
        ProjectAudioMaterialResolution::resolving(materials->audio, projectID);
    // An empty resolution is refused here, although currentMaterialsMatchAudioFile can accept one.
    // This refresh belongs to a processing upload and needs material that names its file.
    const bool describesFile = audio.kind == ProjectAudioMaterialResolution::Kind::material &&
                               audio.material && audio.material->fileID == fileID;
    // An empty list passes, so a file without stories can still be refreshed. A single story of
    // another file refuses the whole reply.
    const bool listsOnlyFile = std::ranges::all_of(
        *stories, [fileID](const AudioStorySummary &story) { return story.fileID == fileID; });
    if (materials->projectID != projectID || revision < 0 || olderThanEvidence || !describesFile ||
        !listsOnlyFile) {
        publishStoryRevisionRefreshUnavailable(projectID);
        co_return;
    }

    std::optional<AudioStoryDetail> detail;
    const std::optional<QUuid> storyID = request.selectedStoryID;
    // A story that has dropped out of the list is not fetched, and the detail state is then reset
    // with the new list.
    const bool stillListed = storyID && std::ranges::any_of(*stories, [&](const AudioStorySummary &story) {
                                 return story.id == *storyID && story.fileID == fileID;
                             });
    if (stillListed) {
        QCoro::Task<APICallOutcome<AudioStoryDetail>> detailRead =
            request.storiesAPI->storyDetail(projectID, fileID, *storyID, token, stop);
        APICallOutcome<AudioStoryDetail> read = co_await std::move(detailRead);
        if (!self)
            co_return;
        if (!read) {
            co_await handleStoryRevisionRefreshFailure(request, reasonOf(read.error()), stop);
            co_return;
        }
        detail = std::move(*read);
    }
    // The detail read suspended the run, so the earlier currency check no longer counts.
    if (stop.stop_requested() || !current())
        co_return;
    // The reply must be the story that was asked for. Dereferencing storyID is covered by detail,
    // which is filled only when storyID had a value.
    if (detail && (detail->id != *storyID || detail->fileID != fileID)) {
        publishStoryRevisionRefreshUnavailable(projectID);
        co_return;
    }

    QList<AudioStorySummary> list = std::move(*stories);
    m_content.storiesProjectID = projectID;
    // Sorted while still local, so observers do not see the list in the order it arrived.
    sortStorySummaries(list);
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(list)});
    publish(m_content.storyDetailState,
            detail ? AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, std::move(detail)}
                   : AudioStoryDetailState{});
    // The service's revision is taken as it is, even above the one recorded before.
    m_refresh.storyRevisionEvidence = AudioStoryRevisionEvidence{projectID, revision};
    // The guard comes last, so whoever reacts to available already finds the matching list, detail
    // and evidence in place.
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::available(projectID, revision));
}

// The callbacks may be kept longer than the model. Each holds a weak pointer and does nothing once
// the model is gone.
AudioStoryRefreshActions AppModel::makeAudioStoryRefreshActions()
{
    const QPointer<AppModel> self(this);
    AudioStoryRefreshActions actions;
    actions.refreshRevision = [self] {
        if (self)
            self->refreshStoryRevision();
    };
    // Acknowledging starts no read; it lifts the conflict only if the recorded evidence still
    // matches it.
    actions.acknowledgeRevisionConflict = [self] {
        if (self)
            self->restoreStoryRevisionGuard();
    };
    actions.retryCompletionRefresh = [self] {
        if (self)
            self->retryScenarioCompletionRefresh();
    };
    return actions;
}

} // namespace tavlin
