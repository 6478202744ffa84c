/*
 * Turns one story edit into one HTTP request and the accepted reply into a typed response. The
 * request is checked and filled first, with the operation, query or body chosen by the kind of
 * mutation, and nothing is sent if that step fails. A deletion then goes out by its own request
 * function, while a rename decodes a story summary and a beat edit a story detail. The expected
 * material revision is used twice: as a header that guards the write, and again when an error is
 * examined for a revision conflict.
 */
#include "api/operations/StoryWriteOperations.h"

#include "api/GeneratedAPIGeneration.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStorySummary.h"

#include <QSet>

namespace tavlin {

namespace {

// Inherits the call operator of each lambda, so std::visit picks the case by the type of the
// alternative. A mutation kind added without a matching lambda stops the build instead of being
// skipped at run time.
template<class... Cases> struct Overloaded : Cases...
{
    using Cases::operator()...;
};

bool hasRepeats(const QList<QUuid> &ids)
{
    // The set keeps one copy of each id: {a, b, a} gives 2 against 3 and counts as a repeat, while
    // an empty list gives 0 against 0 and passes.
    return QSet<QUuid>(ids.cbegin(), ids.cend()).size() != ids.size();
}

// Hashes the kept ids so that each deleted id costs one lookup. An empty list on either side gives
// false.
bool overlaps(const QList<QUuid> &kept, const QList<QUuid> &deleted)
{
    const QSet<QUuid> keptSet(kept.cbegin(), kept.cend());
    for (const QUuid &id : deleted) {
        if (keptSet.contains(id))
            return true;
    }
    return false;
}

// Fills the parts of the spec that depend on the kind of mutation. On an error the spec may
// already hold an operation or a beat id, so the caller must drop it, as storyWriteRequest does.
std::expected<void, APIError> describeWrite(APIRequestSpec &spec, const AudioStoryMutation &mutation)
{
    using M = AudioStoryMutation;
    const auto withBody = [&spec](APIOperation operation, const auto &body) -> std::expected<void, APIError> {
        spec.operation = operation;
        auto encoded = encodeRequestBody(body);
        if (!encoded)
            return std::unexpected(encoded.error());
        spec.jsonBody = std::move(*encoded);
        return {};
    };
    const auto beatParameter = [&spec](const QUuid &beatID) {
        spec.pathParameters.insert(QStringLiteral("beat_id"), pathUUID(beatID));
    };
    return std::visit(
        Overloaded{
            [&](const M::Rename &rename) -> std::expected<void, APIError> {
                // The trimmed text is both checked and sent: "  Cut 2 " goes out as "Cut 2", and a
                // title of spaces alone is refused.
                const QString title = rename.title.trimmed();
                if (title.isEmpty())
                    return std::unexpected(APIError::validation);
                spec.operation = APIOperation::renameStory;
                spec.query.insert(QStringLiteral("title"), title);
                return {};
            },
            [&](const M::DeleteStory &) -> std::expected<void, APIError> {
                spec.operation = APIOperation::deleteStory;
                spec.accept.reset();
                return {};
            },
            [&](const M::InsertBeat &insert) -> std::expected<void, APIError> {
                // Position 0 passes. No upper bound is checked here, so a position past the last
                // beat is left to the service.
                if (insert.position < 0)
                    return std::unexpected(APIError::validation);
                return withBody(APIOperation::insertBeat,
                                GeneratedAPI::BeatInsertRequest{insert.quoteID, insert.position});
            },
            [&](const M::InsertBeatFromSegment &insert) -> std::expected<void, APIError> {
                if (insert.position < 0)
                    return std::unexpected(APIError::validation);
                return withBody(
                    APIOperation::insertBeatFromSegment,
                    GeneratedAPI::BeatFromSegmentRequest{insert.segmentID, insert.position, insert.moment});
            },
            [&](const M::ReplaceBeat &replace) -> std::expected<void, APIError> {
                beatParameter(replace.beatID);
                return withBody(APIOperation::replaceBeat, GeneratedAPI::BeatReplaceRequest{replace.quoteID});
            },
            [&](const M::DeleteBeat &remove) -> std::expected<void, APIError> {
                beatParameter(remove.beatID);
                spec.operation = APIOperation::deleteBeat;
                return {};
            },
            [&](const M::ReorderBeats &reorder) -> std::expected<void, APIError> {
                // Kept {a, b} with deleted {c} passes; kept {a, b} with deleted {b} does not.
                // Whether the two lists together name every beat of the story is not checked here.
                if (hasRepeats(reorder.beatIDs) || hasRepeats(reorder.deletedIDs) ||
                    overlaps(reorder.beatIDs, reorder.deletedIDs))
                    return std::unexpected(APIError::validation);
                return withBody(APIOperation::reorderBeats,
                                GeneratedAPI::BeatReorderRequest{reorder.beatIDs, reorder.deletedIDs});
            },
        },
        mutation.value);
}

// The accepted reply of a rename or a beat edit, mapped against the mutation it answers.
template<class Record, class Value>
APICallOutcome<AudioStoryMutationResponse> mappedReply(const APIExecutionResult<Record> &reply,
                                                       std::expected<Value, APIError> value)
{
    // A reply that was accepted but does not fit the mutation fails here, and its mapping error
    // becomes the error of the call.
    if (!value)
        return std::unexpected(APICallError(value.error()));
    return AudioStoryMutationResponse{
        AudioStoryMutationPayload{std::move(*value)},
        materialRevisionEvidence(reply.responseHeaders, reply.body.currentMaterialRevision)};
}

} // namespace

std::expected<APIRequestSpec, APIError> storyWriteRequest(const QUuid &projectID,
                                                          const AudioStoryMutation &mutation,
                                                          qint64 expectedRevision, const QString &token)
{
    if (expectedRevision < 0 || token.isEmpty())
        return std::unexpected(APIError::validation);
    APIRequestSpec spec;
    // This assignment replaces the whole map, so it must come before describeWrite, which adds
    // beat_id to it for a replaced or deleted beat.
    spec.pathParameters = fileParameters(projectID, mutation.fileID());
    spec.pathParameters.insert(QStringLiteral("story_id"), pathUUID(mutation.storyID()));
    spec.extraHeaders = {
        {expectedMaterialRevisionHeader.toString(), expectedMaterialRevisionHeaderValue(expectedRevision)}};
    spec.token = token;
    if (auto described = describeWrite(spec, mutation); !described)
        return std::unexpected(described.error());
    return spec;
}

QCoro::Task<APICallOutcome<AudioStoryMutationResponse>> mutateStory(APIClient client, QUuid projectID,
                                                                    AudioStoryMutation mutation,
                                                                    qint64 expectedRevision, QString token,
                                                                    std::stop_token stop)
{
    auto request = storyWriteRequest(projectID, mutation, expectedRevision, token);
    if (!request)
        co_return std::unexpected(APICallError(request.error()));
    APIRequestSpec spec = std::move(*request);

    if (const auto *removal = mutation.as<AudioStoryMutation::DeleteStory>()) {
        // The deletion's answer carries this id, taken from the mutation and not from the reply.
        const QUuid storyID = removal->storyID;
        // Only the token, path parameters and extra headers move over; the operation and accept
        // setting of the spec are left to deleteStoryRequest.
        RequestFunctionInputs inputs;
        inputs.token = std::move(spec.token);
        inputs.pathParameters = std::move(spec.pathParameters);
        inputs.extraHeaders = std::move(spec.extraHeaders);
        auto sending = deleteStoryRequest(std::move(client), std::move(inputs), std::move(stop));
        auto reply = co_await std::move(sending);
        if (!reply)
            co_return std::unexpected(materialRevisionConflict(std::move(reply.error()), expectedRevision));
        // No body revision is available for a deletion, so the evidence rests on the reply headers
        // alone.
        co_return AudioStoryMutationResponse{AudioStoryMutationPayload::deletedStory(storyID),
                                             materialRevisionEvidence(reply->responseHeaders, std::nullopt)};
    }

    const QUuid fileID = mutation.fileID();
    // Holds no reply yet, so both branches below must assign it before it is tested.
    APICallOutcome<AudioStoryMutationResponse> outcome;
    // A renamed summary is mapped against the file id only, an edited detail against both the file
    // and the story id.
    if (mutation.as<AudioStoryMutation::Rename>()) {
        auto sending = performRequest<GeneratedAPI::StoryVersionResponse>(std::move(client), std::move(spec),
                                                                          std::move(stop));
        auto reply = co_await std::move(sending);
        if (reply)
            outcome = mappedReply(*reply, makeAudioStorySummary(reply->body, fileID));
        else
            outcome = std::unexpected(std::move(reply.error()));
    } else {
        const QUuid storyID = mutation.storyID();
        auto sending = performRequest<GeneratedAPI::StoryVersionDetailResponse>(
            std::move(client), std::move(spec), std::move(stop));
        auto reply = co_await std::move(sending);
        if (reply)
            outcome = mappedReply(*reply, makeAudioStoryDetail(reply->body, fileID, storyID));
        else
            outcome = std::unexpected(std::move(reply.error()));
    }
    // Request errors and mapping errors meet here, so both pass through the same conflict check.
    if (!outcome)
        co_return std::unexpected(materialRevisionConflict(std::move(outcome.error()), expectedRevision));
    co_return std::move(*outcome);
}

QCoro::Task<APICallOutcome<AudioStoryMutationResponse>>
LiveAudioStoryMutationAPI::mutateStory(QUuid projectID, AudioStoryMutation mutation, qint64 expectedRevision,
                                       QString token, std::stop_token stop)
{
    // The qualified name is needed because the member of the same name hides the free function.
    // The client is passed by value, so the task works on its own copy and does not reach back
    // into this object.
    return tavlin::mutateStory(client_, projectID, std::move(mutation), expectedRevision, std::move(token),
                               std::move(stop));
}

} // namespace tavlin
