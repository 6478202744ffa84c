/*
 * Reads and changes the plan behind a file's stories: the preview, the saved preferences, a
 * version's plan, the record of drops, and the include override of a segment. Each call fills in a
 * request, awaits it and, where the reply has a body, checks it before handing it on; a reply that
 * breaks one rule is refused as invalidResponse. The two calls that change something under a
 * revision guard refuse a negative revision before sending, put the revision in a header, and map
 * a failed request with that same revision. They also return revision evidence from the reply,
 * which the plain reads do not.
 */
#include "api/operations/StoryPlanOperations.h"

#include "api/APIRequestFrame.h"
#include "api/operations/StoryOperations.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// Wraps a bare error so that one co_return fits each of the outcome types used below.
std::unexpected<APICallError> planFailure(APIError error)
{
    return std::unexpected(APICallError(error));
}

QMap<QString, QString> planStoryParameters(const QUuid &projectID, const QUuid &fileID, const QUuid &storyID)
{
    QMap<QString, QString> parameters = fileParameters(projectID, fileID);
    parameters.insert(QStringLiteral("story_id"), pathUUID(storyID));
    return parameters;
}

// Used for the preferences and for both directions of the include override. The callers have
// refused a negative revision before they get here.
QList<std::pair<QString, QString>> guardHeader(qint64 expectedRevision)
{
    return {
        {expectedMaterialRevisionHeader.toString(), expectedMaterialRevisionHeaderValue(expectedRevision)}};
}

// Positive infinity is >= 0, so the comparison alone would let it through; NaN fails both tests.
// Zero is a valid time.
bool isTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0;
}

// A window may have no length, with its end equal to its start, but it must count at least one
// segment.
bool isValidWindow(const GeneratedAPI::StoryPlanWindow &window)
{
    return isTime(window.startTime) && std::isfinite(window.endTime) && window.endTime >= window.startTime &&
           window.segments >= 1;
}

// The row rules the preview and a version's plan share.
template<class Item> bool isValidPlanItem(const Item &item)
{
    // The id is compared as it is, while the quote is trimmed for this test, so a quote of spaces
    // counts as missing.
    if (item.id.isEmpty() || item.quote.trimmed().isEmpty())
        return false;
    if (item.startTime && !isTime(*item.startTime))
        return false;
    // Start and end are each optional. An end without a start is measured against 0, so an end of
    // 3 alone passes, while an end of 3 with a start of 5 fails. The start was checked just above,
    // so the comparison is made with a finite number.
    if (item.endTime && !(std::isfinite(*item.endTime) && *item.endTime >= item.startTime.value_or(0)))
        return false;
    // A missing window is fine; one that is present must be valid, or the item fails.
    return !item.window || isValidWindow(*item.window);
}

// Works like the id check for stories, but on text ids: items with ids a, b, a leave two entries
// in the set against three items, so the list fails.
template<class Item> bool hasDistinctPlanIDs(const QList<Item> &items)
{
    QSet<QString> ids;
    ids.reserve(items.size());
    for (const Item &item : items)
        ids.insert(item.id);
    return ids.size() == items.size();
}

} // namespace

bool isValidStoryPlanPreview(const GeneratedAPI::StoryPlanPreviewResponse &reply)
{
    // The revision may be absent, but a negative one is refused even when the reply has no plan.
    if (reply.materialRevision && *reply.materialRevision < 0)
        return false;
    // No plan, or a plan without items, is a valid preview. An empty item list passes too, because
    // the checks below hold for zero items.
    if (!reply.plan || !reply.plan->items)
        return true;
    const QList<GeneratedAPI::StoryPlanPreviewItemResponse> &items = *reply.plan->items;
    return hasDistinctPlanIDs(items) && std::all_of(items.cbegin(), items.cend(),
                                                isValidPlanItem<GeneratedAPI::StoryPlanPreviewItemResponse>);
}

bool isValidStoryPlan(const GeneratedAPI::StoryPlanResponse &reply, const QUuid &storyID)
{
    // The plan must belong to the version that was asked for. The covered and reachable counts
    // must both lie between 0 and itemsTotal: with a total of 10, covered 4 and reachable 8 pass,
    // while covered 11 fails. The two are not compared with each other, and the total is not
    // compared with the length of the item list.
    if (reply.storyVersionId != storyID || reply.schemaVersion < 0 || reply.covered < 0 ||
        reply.itemsTotal < reply.covered || reply.itemsReachable < 0 ||
        reply.itemsReachable > reply.itemsTotal)
        return false;
    if (!reply.items)
        return true;
    const QList<GeneratedAPI::StoryPlanItemResponse> &items = *reply.items;
    // A version's plan adds one rule to the shared ones: the count of missing segments in an item
    // must not be negative.
    return hasDistinctPlanIDs(items) &&
           std::all_of(items.cbegin(), items.cend(), [](const GeneratedAPI::StoryPlanItemResponse &item) {
               return isValidPlanItem(item) && item.windowMissingSegments >= 0;
           });
}

// Checks that the reply is for the requested version and that its three counts are not negative;
// no relation between the counts is required.
bool isValidPreLlmDrops(const GeneratedAPI::PreLlmDropsResponse &reply, const QUuid &storyID)
{
    return reply.storyVersionId == storyID && reply.totalDropped >= 0 && reply.recordsStored >= 0 &&
           reply.truncated >= 0;
}

QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>>
storyPlanPreview(APIClient client, QUuid projectID, QUuid fileID, bool build, QString token,
                 std::stop_token stop)
{
    // build picks between the POST and the GET operation. Path, token, reply type and checks are
    // the same for both, and neither sends the revision header.
    APIRequestSpec spec(build ? APIOperation::storyPlanPreviewPost : APIOperation::storyPlanPreviewGet);
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.token = std::move(token);
    auto sending = performRequest<GeneratedAPI::StoryPlanPreviewResponse>(std::move(client), std::move(spec),
                                                                          std::move(stop));
    auto reply = co_await std::move(sending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    if (!isValidStoryPlanPreview(reply->body))
        co_return planFailure(APIError::invalidResponse);
    // The body is moved out of the reply into a local of the result type, so the caller gets the
    // preview without the response headers.
    GeneratedAPI::StoryPlanPreviewResponse preview = std::move(reply->body);
    co_return preview;
}

QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
saveStoryPlanPrefs(APIClient client, QUuid projectID, QUuid fileID,
                   GeneratedAPI::StoryPlanPrefsUpdateRequest prefs, qint64 expectedRevision, QString token,
                   std::stop_token stop)
{
    // Revision 0 is allowed. The check comes before the encoding, so a call with both problems
    // reports validation.
    if (expectedRevision < 0)
        co_return planFailure(APIError::validation);
    auto encoded = encodeRequestBody(prefs);
    if (!encoded)
        co_return planFailure(encoded.error());
    APIRequestSpec spec(APIOperation::saveStoryPlanPrefs);
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.extraHeaders = guardHeader(expectedRevision);
    spec.jsonBody = std::move(*encoded);
    spec.token = std::move(token);
    auto sending = performRequest<GeneratedAPI::StoryPlanPreviewResponse>(std::move(client), std::move(spec),
                                                                          std::move(stop));
    auto reply = co_await std::move(sending);
    // Only a failed request goes through the conflict mapping. A reply that arrives but fails the
    // check below is reported as invalidResponse, which does not tell the caller that the
    // preferences were left unsaved.
    if (!reply)
        co_return std::unexpected(materialRevisionConflict(std::move(reply.error()), expectedRevision));
    if (!isValidStoryPlanPreview(reply->body))
        co_return planFailure(APIError::invalidResponse);
    // Must come before the return below, which moves the body away. This reply can carry a
    // revision in its body as well as in its headers, so both are passed.
    const MaterialRevisionEvidence evidence =
        materialRevisionEvidence(reply->responseHeaders, reply->body.materialRevision);
    co_return AudioStoryPlanPreviewMutationResponse{std::move(reply->body), evidence};
}

QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>>
storyPlan(APIClient client, QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop)
{
    APIRequestSpec spec(APIOperation::storyPlan);
    spec.pathParameters = planStoryParameters(projectID, fileID, storyID);
    spec.token = std::move(token);
    auto sending =
        performRequest<GeneratedAPI::StoryPlanResponse>(std::move(client), std::move(spec), std::move(stop));
    auto reply = co_await std::move(sending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Passing storyID makes a plan for another version fail here, even if it is correct in itself.
    if (!isValidStoryPlan(reply->body, storyID))
        co_return planFailure(APIError::invalidResponse);
    GeneratedAPI::StoryPlanResponse plan = std::move(reply->body);
    co_return plan;
}

QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>> preLlmDrops(APIClient client, QUuid projectID,
                                                                           QUuid fileID, QUuid storyID,
                                                                           QString token,
                                                                           std::stop_token stop)
{
    // Same steps as storyPlan, with the operation, the reply type and the check exchanged. Request
    // errors pass through without conflict mapping, as no revision was sent.
    APIRequestSpec spec(APIOperation::preLlmDrops);
    spec.pathParameters = planStoryParameters(projectID, fileID, storyID);
    spec.token = std::move(token);
    auto sending = performRequest<GeneratedAPI::PreLlmDropsResponse>(std::move(client), std::move(spec),
                                                                     std::move(stop));
    auto reply = co_await std::move(sending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    if (!isValidPreLlmDrops(reply->body, storyID))
        co_return planFailure(APIError::invalidResponse);
    GeneratedAPI::PreLlmDropsResponse drops = std::move(reply->body);
    co_return drops;
}

// Sets or removes the override for one segment, depending on included. sourceReasonKey is used
// only when the override is set; a removal ignores it.
QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
setIncludeOverride(APIClient client, QUuid projectID, QUuid fileID, QUuid segmentID,
                   std::optional<QString> sourceReasonKey, bool included, qint64 expectedRevision,
                   QString token, std::stop_token stop)
{
    if (expectedRevision < 0)
        co_return planFailure(APIError::validation);

    // A removal names the segment in the path, whereas setting it below names it in the JSON body,
    // so the two need different path parameters.
    if (!included) {
        RequestFunctionInputs inputs;
        inputs.token = std::move(token);
        inputs.pathParameters = fileParameters(projectID, fileID);
        inputs.pathParameters.insert(QStringLiteral("segment_id"), pathUUID(segmentID));
        inputs.extraHeaders = guardHeader(expectedRevision);
        auto sending = deleteIncludeOverride(std::move(client), std::move(inputs), std::move(stop));
        auto reply = co_await std::move(sending);
        if (!reply)
            co_return std::unexpected(materialRevisionConflict(std::move(reply.error()), expectedRevision));
        // The deletion has no reply body to check, so the response headers are the only source of
        // evidence.
        co_return materialRevisionEvidence(reply->responseHeaders, std::nullopt);
    }

    // Encoding comes before the spec is built, so a body that cannot be encoded ends the call with
    // nothing sent.
    auto encoded =
        encodeRequestBody(GeneratedAPI::IncludeOverrideCreateRequest{segmentID, std::move(sourceReasonKey)});
    if (!encoded)
        co_return planFailure(encoded.error());
    APIRequestSpec spec(APIOperation::setIncludeOverride);
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.extraHeaders = guardHeader(expectedRevision);
    spec.jsonBody = std::move(*encoded);
    spec.token = std::move(token);
    auto sending = performRequest<GeneratedAPI::IncludeOverrideResponse>(std::move(client), std::move(spec),
                                                                         std::move(stop));
    auto reply = co_await std::move(sending);
    if (!reply)
        co_return std::unexpected(materialRevisionConflict(std::move(reply.error()), expectedRevision));
    // The reply must name the segment that was sent. The service has already answered at this
    // point, so this failure does not mean that the override was not stored.
    if (reply->body.segmentId != segmentID)
        co_return planFailure(APIError::invalidResponse);
    // The reply body has been used only for the segment check; the evidence comes from the
    // headers, as it does for a removal.
    co_return materialRevisionEvidence(reply->responseHeaders, std::nullopt);
}

QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>>
LiveAudioStoryPlanAPI::storyPlanPreview(QUuid projectID, QUuid fileID, bool build, QString token,
                                        std::stop_token stop)
{
    // The free function takes the client by value, so m_client is copied and stays usable for the
    // next call. The tavlin:: prefix is needed because the member hides the free function.
    return tavlin::storyPlanPreview(m_client, projectID, fileID, build, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
LiveAudioStoryPlanAPI::saveStoryPlanPrefs(QUuid projectID, QUuid fileID,
                                          GeneratedAPI::StoryPlanPrefsUpdateRequest prefs,
                                          qint64 expectedRevision, QString token, std::stop_token stop)
{
    return tavlin::saveStoryPlanPrefs(m_client, projectID, fileID, std::move(prefs), expectedRevision,
                                      std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>>
LiveAudioStoryPlanAPI::storyPlan(QUuid projectID, QUuid fileID, QUuid storyID, QString token,
                                 std::stop_token stop)
{
    return tavlin::storyPlan(m_client, projectID, fileID, storyID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>>
LiveAudioStoryPlanAPI::preLlmDrops(QUuid projectID, QUuid fileID, QUuid storyID, QString token,
                                   std::stop_token stop)
{
    return tavlin::preLlmDrops(m_client, projectID, fileID, storyID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
LiveAudioStoryPlanAPI::setIncludeOverride(QUuid projectID, QUuid fileID, QUuid segmentID,
                                          std::optional<QString> sourceReasonKey, bool included,
                                          qint64 expectedRevision, QString token, std::stop_token stop)
{
    // included and expectedRevision pass through unchecked; the free function refuses a negative
    // revision and picks the request to send.
    return tavlin::setIncludeOverride(m_client, projectID, fileID, segmentID, std::move(sourceReasonKey),
                                      included, expectedRevision, std::move(token), std::move(stop));
}

} // namespace tavlin
