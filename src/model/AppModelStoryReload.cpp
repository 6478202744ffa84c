// The story state read again for a write that could not apply its own result.
#include "model/AppModelFlowStates.h"

#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "model/StoryReadAdaptors.h"

#include <QPointer>

#include <algorithm>

namespace tavlin {

// Reads the project's current materials and its story list again, plus the requested story when it
// is still listed, for the write that holds the story mutation ownership. The story list and
// detail are not published until the reads have succeeded and ownership has been checked once more
// after the last suspension. A failure other than an unauthorized reply drops the revision
// evidence and marks the guard unavailable, provided the write still owns it. The returned outcome
// tells the caller whether the state was reloaded, is unavailable, needs authentication or was
// cancelled.
QCoro::Task<AudioStoryReloadOutcome>
AppModel::reloadStoriesAfterConflict(QUuid projectID, QUuid fileID, std::optional<QUuid> storyID,
                                     QString token, QUuid owner, Generation sessionGeneration,
                                     Generation materialEpoch, AudioStoryMutationMaterialOwner materialOwner,
                                     qint64 minimumRevision, bool showsConflict, std::stop_token stop)
{
    using Outcome = AudioStoryReloadOutcome;
    // The model can be destroyed while this coroutine is suspended. The pointer turns null then,
    // so it is tested before members are used again.
    QPointer<AppModel> self(this);
    const auto current = [&] {
        return self && isStoryMutationMaterialOwnerCurrent(owner, projectID, sessionGeneration, materialEpoch,
                                                           materialOwner);
    };
    // A sign-out in between does not keep the reload from marking the revision unverified.
    const auto makeUnavailable = [&] {
        // Passing the live session generation makes that one comparison hold, while owner,
        // project, epoch and material still have to match. A write begun in generation 4 fails
        // current() once the model is at 5, yet can still mark the guard here.
        if (!self || !isStoryMutationMaterialOwnerCurrent(owner, projectID, m_session.generation,
                                                          materialEpoch, materialOwner))
            return;
        m_refresh.storyRevisionEvidence.reset();
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
    };
    // Turns a failed read into an outcome and settles the guard on the way. Cancelled and non-API
    // errors go straight to makeUnavailable, which makes its own ownership test. API errors must
    // pass current() first, so an unauthorized reply to an outdated write schedules no session
    // clear.
    const auto fail = [&](const APICallError &error) -> QCoro::Task<Outcome> {
        if (error.isCancelled()) {
            makeUnavailable();
            co_return Outcome::cancelled;
        }
        const APIError *api = error.apiError();
        if (!api) {
            makeUnavailable();
            co_return Outcome::unavailable;
        }
        if (!current() || stop.stop_requested())
            co_return Outcome::cancelled;
        if (*api == APIError::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
            co_return Outcome::authenticationRequired;
        }
        makeUnavailable();
        co_return Outcome::unavailable;
    };

    // Lets a stop noticed between two reads take the same path through fail as a cancelled call,
    // so the guard does not stay at recovering while this write owns it.
    const APICallError cancellation{Cancelled{}};
    if (!current() || stop.stop_requested())
        co_return Outcome::cancelled;
    // Local copies keep both services alive over the suspensions below, even if the model lets go
    // of them.
    const std::shared_ptr<ProjectCurrentMaterialsAPI> materialsAPI = m_refresh.currentMaterialsAPI;
    const std::shared_ptr<AudioStoriesAPI> storiesAPI = m_reads.storiesAPI;
    if (!materialsAPI || !storiesAPI) {
        makeUnavailable();
        co_return Outcome::unavailable;
    }
    // The reply may not be older than what the caller asks for or what is already recorded for
    // this project. With a minimum of 7 and evidence at 9 the floor is 9: a reply at 8 is refused,
    // one at 9 passes.
    qint64 floor = minimumRevision;
    if (const auto &evidence = m_refresh.storyRevisionEvidence; evidence && evidence->projectID == projectID)
        floor = std::max(floor, evidence->revision);
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::recovering(projectID));

    // Both reads run at once; the list read is stopped when the materials read fails.
    StoryChildRead<ProjectCurrentMaterials> materialsRead = startStoryChildRead<ProjectCurrentMaterials>(
        stop, [&](std::stop_token child) { return currentMaterialsAdapter(materialsAPI, projectID, token, child); });
    StoryChildRead<QList<AudioStorySummary>> storiesRead = startStoryChildRead<QList<AudioStorySummary>>(
        stop, [&](std::stop_token child) { return storiesListAdapter(storiesAPI, projectID, fileID, token, child); });
    APICallOutcome<ProjectCurrentMaterials> materials = co_await materialsRead.take();
    std::optional<APICallOutcome<QList<AudioStorySummary>>> listed;
    if (materials)
        listed = co_await storiesRead.take();
    co_await storiesRead.finish();
    if (!self)
        co_return Outcome::cancelled;
    if (!materials)
        co_return co_await fail(materials.error());
    // A value is present here: listed is filled when the materials read succeeded, and a failed
    // one has already returned.
    APICallOutcome<QList<AudioStorySummary>> stories = std::move(*listed);
    if (!stories)
        co_return co_await fail(stories.error());
    // The stop is tested before ownership because it still has to settle the guard through fail. A
    // write that lost its ownership leaves silently, as the guard may now belong to another.
    if (stop.stop_requested())
        co_return co_await fail(cancellation);
    if (!current())
        co_return Outcome::cancelled;

    if (materials->projectID != projectID || materials->revision < floor ||
        !currentMaterialsMatchAudioFile(*materials, projectID, fileID)) {
        makeUnavailable();
        co_return Outcome::unavailable;
    }
    const qint64 revision = materials->revision;

    std::optional<AudioStoryDetail> detail;
    // A story that is gone from the list, or listed under another file, is not fetched. The empty
    // detail then resets the detail state below.
    const bool shown = storyID && std::ranges::any_of(*stories, [&](const AudioStorySummary &story) {
                            return story.id == *storyID && story.fileID == fileID;
                        });
    if (shown) {
        QCoro::Task<APICallOutcome<AudioStoryDetail>> detailRead =
            storiesAPI->storyDetail(projectID, fileID, *storyID, token, stop);
        APICallOutcome<AudioStoryDetail> read = co_await std::move(detailRead);
        if (!self)
            co_return Outcome::cancelled;
        if (!read)
            co_return co_await fail(read.error());
        detail = std::move(*read);
    }
    if (stop.stop_requested())
        co_return co_await fail(cancellation);
    if (!current())
        co_return Outcome::cancelled;

    // No suspension follows the last check, so list, detail, evidence and guard are replaced in
    // one uninterrupted run.
    QList<AudioStorySummary> list = std::move(*stories);
    sortStorySummaries(list);
    m_content.storiesProjectID = projectID;
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(list)});
    publish(m_content.storyDetailState,
            detail ? AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, std::move(detail)}
                   : AudioStoryDetailState{});
    m_refresh.storyRevisionEvidence = AudioStoryRevisionEvidence{projectID, revision};
    // Both variants carry the revision just stored as evidence. restoreStoryRevisionGuard relies
    // on that match when it lifts the conflict.
    publish(m_refresh.storyRevisionGuardState,
            showsConflict ? AudioStoryRevisionGuardState::conflict(projectID, revision)
                          : AudioStoryRevisionGuardState::available(projectID, revision));
    co_return Outcome::reloaded;
}

} // namespace tavlin
