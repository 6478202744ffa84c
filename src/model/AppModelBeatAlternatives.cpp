// The search for another quote for one beat of the story on screen.
#include "model/AppModelFlowStates.h"

#include "api/operations/StoryAlternativeOperations.h"
#include "model/AppModelRevisionGuardedOperations.h"

#include <algorithm>

namespace tavlin {

namespace {

using Candidate = AudioStoryAlternativeCandidate;
using Found = APICallOutcome<std::pair<Candidate, MaterialRevisionEvidence>>;

QCoro::Task<Found> sendFindAlternative(std::shared_ptr<AudioStoryAlternativeAPI> api, QUuid projectID,
                                       QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                                       qint64 revision, QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>> sent = api->findAlternative(
        projectID, fileID, storyID, beatID, std::move(hint), revision, std::move(token), stop);
    APICallOutcome<AudioStoryAlternativeResponse> found = co_await std::move(sent);
    if (!found)
        co_return Found(std::unexpect, found.error());
    co_return Found(std::pair(std::move(found->candidate), found->revisionEvidence));
}

} // namespace

QCoro::Task<std::expected<AudioStoryAlternativeCandidate, AudioStoryMutationFailure>>
AppModel::findStoryBeatAlternative(QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                                   std::stop_token stop)
{
    using Result = std::expected<Candidate, AudioStoryMutationFailure>;
    const std::shared_ptr<AudioStoryAlternativeAPI> api = m_storyGuard.alternativeAPI;
    const AudioStoryDetailState &shown = m_content.storyDetailState;
    const bool beatShown = shown.kind == AudioStoryDetailState::Kind::loaded && shown.detail &&
                           shown.detail->id == storyID && shown.detail->fileID == fileID &&
                           std::ranges::any_of(shown.detail->beats, [beatID](const AudioStoryBeat &beat) {
                               return beat.id == beatID;
                           });
    if (!api || !beatShown)
        co_return Result(std::unexpect, AudioStoryMutationFailure::guardUnavailable);

    RevisionGuardedWriteOperation<Candidate> write = [api, fileID, storyID, beatID,
                                                      hint](QUuid projectID, qint64 revision, QString token,
                                                            std::stop_token stop) {
        return sendFindAlternative(api, projectID, fileID, storyID, beatID, hint, revision, std::move(token),
                                   stop);
    };
    QPointer<AppModel> self(this);
    // A reply without a revision leaves the revision where it was.
    QCoro::Task<Result> run =
        performRevisionGuardedWrite<Candidate>(fileID, std::nullopt, true, std::move(write), stop);
    Result found = co_await std::move(run);
    // The candidate belongs to the story it was asked for; another one on screen drops it.
    if (!self || selectedStoryID() != storyID)
        co_return Result(std::unexpect, AudioStoryMutationFailure::cancelled);
    co_return found;
}

} // namespace tavlin
