/*
 * Asks the service for another quote for one story beat and turns the reply into a checked
 * candidate. The arguments are checked first, then the request goes out with the ids in the path
 * and the expected revision in a header. A failed request passes through the conflict mapping,
 * while a good reply must pass alternativeCandidate before it is paired with the revision evidence
 * from its headers. The live class forwards to the free function with its stored client.
 */
#include "api/operations/StoryAlternativeOperations.h"

#include "api/MaterialRevisionEvidence.h"

#include <cmath>

namespace tavlin {

QCoro::Task<APICallResult<GeneratedAPI::FindAlternativeResponse>>
postFindAlternative(APIClient client, GeneratedAPI::FindAlternativeRequest body, RequestFunctionInputs inputs,
                    std::stop_token stop)
{
    auto encoded = encodeRequestBody(body);
    if (!encoded)
        co_return std::unexpected(APICallError(encoded.error()));
    co_return co_await performRequestFunction<GeneratedAPI::FindAlternativeResponse>(
        std::move(client), APIOperation::findAlternative, std::move(inputs), std::move(*encoded),
        QStringLiteral("application/json"), std::move(stop));
}

std::expected<AudioStoryAlternativeCandidate, APIError>
alternativeCandidate(const GeneratedAPI::FindAlternativeResponse &reply)
{
    // Infinity would pass the >= comparisons, so finiteness is tested as well. A quote from 4.0 to
    // 4.0 is accepted, one from 4.0 to 3.9 is not, and a negative score passes if it is finite.
    const bool valid = !reply.text.trimmed().isEmpty() && std::isfinite(reply.startTime) &&
                       reply.startTime >= 0 && std::isfinite(reply.endTime) &&
                       reply.endTime >= reply.startTime && std::isfinite(reply.score);
    if (!valid)
        return std::unexpected(APIError::invalidResponse);
    return AudioStoryAlternativeCandidate{reply.quoteId, reply.text,  reply.speaker,    reply.startTime,
                                          reply.endTime, reply.score, reply.explanation};
}

QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>>
findAlternative(APIClient client, QUuid projectID, QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                qint64 expectedMaterialRevision, QString token, std::stop_token stop)
{
    if (expectedMaterialRevision < 0 || token.isEmpty())
        co_return std::unexpected(APICallError(APIError::validation));

    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = fileParameters(projectID, fileID);
    inputs.pathParameters.insert(QStringLiteral("story_id"), pathUUID(storyID));
    inputs.pathParameters.insert(QStringLiteral("beat_id"), pathUUID(beatID));
    inputs.extraHeaders = {{expectedMaterialRevisionHeader.toString(),
                            expectedMaterialRevisionHeaderValue(expectedMaterialRevision)}};

    auto sending =
        postFindAlternative(std::move(client), GeneratedAPI::FindAlternativeRequest{hint.trimmed()},
                            std::move(inputs), std::move(stop));
    auto reply = co_await std::move(sending);
    // The revision given to the conflict mapping is the one sent in the header above; the two must
    // stay the same value.
    if (!reply)
        co_return std::unexpected(
            materialRevisionConflict(std::move(reply.error()), expectedMaterialRevision));

    auto candidate = alternativeCandidate(reply->body);
    if (!candidate)
        co_return std::unexpected(APICallError(candidate.error()));
    // The evidence rests on the response headers alone, so nullopt is passed in place of a
    // revision from the body.
    co_return AudioStoryAlternativeResponse{std::move(*candidate),
                                            materialRevisionEvidence(reply->responseHeaders, std::nullopt)};
}

QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>>
LiveAudioStoryAlternativeAPI::findAlternative(QUuid projectID, QUuid fileID, QUuid storyID, QUuid beatID,
                                              QString hint, qint64 expectedMaterialRevision, QString token,
                                              std::stop_token stop)
{
    // The tavlin:: prefix is needed because this member hides the free function of the same name.
    // The task gets its own copy of m_client, which stays usable for later calls.
    return tavlin::findAlternative(m_client, projectID, fileID, storyID, beatID, std::move(hint),
                                   expectedMaterialRevision, std::move(token), std::move(stop));
}

} // namespace tavlin
