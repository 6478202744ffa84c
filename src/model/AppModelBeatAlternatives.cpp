// The search for another quote for one beat of the story on screen.
#include "model/AppModelFlowStates.h"

#include "api/operations/StoryAlternativeOperations.h"
#include "model/AppModelRevisionGuardedOperations.h"

#include <algorithm>

namespace tavlin {

namespace {

using Candidate = AudioStoryAlternativeCandidate;
// None when the service has no other quote for the beat.
using Answer = std::pair<std::optional<Candidate>, MaterialRevisionEvidence>;
using Found = APICallOutcome<Answer>;

constexpr int nothingFoundStatus = 404;

QCoro::Task<Found> sendFindAlternative(std::shared_ptr<AudioStoryAlternativeAPI> api, QUuid projectID,
                                       QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                                       qint64 revision, QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>> sent = api->findAlternative(
        projectID, fileID, storyID, beatID, std::move(hint), revision, std::move(token), stop);
    APICallOutcome<AudioStoryAlternativeResponse> found = co_await std::move(sent);
    if (!found) {
        // The service answers a search that found nothing as a missing resource. A search writes
        // nothing, so the revision it was sent with still stands.
        if (const APIError *error = found.error().apiError();
            error && *error == APIError::httpStatus(nothingFoundStatus))
            co_return Found(Answer(std::nullopt, MaterialRevisionEvidence::missing()));
        co_return Found(std::unexpect, found.error());
    }
    co_return Found(Answer(std::move(found->candidate), found->revisionEvidence));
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

    RevisionGuardedWriteOperation<std::optional<Candidate>> write = [api, fileID, storyID, beatID, hint](
                                                                        QUuid projectID, qint64 revision,
                                                                        QString token, std::stop_token stop) {
        return sendFindAlternative(api, projectID, fileID, storyID, beatID, hint, revision, std::move(token),
                                   stop);
    };
    QPointer<AppModel> self(this);
    // A reply without a revision leaves the revision where it was.
    QCoro::Task<std::expected<std::optional<Candidate>, AudioStoryMutationFailure>> run =
        performRevisionGuardedWrite<std::optional<Candidate>>(fileID, std::nullopt, true, std::move(write),
                                                              stop);
    std::expected<std::optional<Candidate>, AudioStoryMutationFailure> found = co_await std::move(run);
    // The candidate belongs to the story it was asked for; another one on screen drops it.
    if (!self || selectedStoryID() != storyID)
        co_return Result(std::unexpect, AudioStoryMutationFailure::cancelled);
    if (!found)
        co_return Result(std::unexpect, found.error());
    if (!found->has_value())
        co_return Result(std::unexpect, AudioStoryMutationFailure::noAlternative);
    co_return std::move(**found);
}

} // namespace tavlin
