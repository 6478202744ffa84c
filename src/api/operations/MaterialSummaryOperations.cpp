/*
 * Sends a file's summary requests and turns the replies into application types, refusing those
 * that do not match what was asked. Each call fills a request spec, awaits performRequest, hands
 * its error on unchanged, and checks the fields that echo the request before it converts anything.
 * The direct read and the receipt share one conversion, materialSummary. The Live class forwards
 * to the free functions with the client it holds.
 */
#include "api/operations/MaterialSummaryOperations.h"

#include "api/APIRequestFrame.h"
#include "api/ServerText.h"

namespace tavlin {

namespace {

// Used both to refuse a request before sending and to check the type of a receipt, so the two
// cannot drift apart.
const QString shortsType = QStringLiteral("shorts");

// Returning std::unexpected rather than a full outcome lets the three calls share this, although
// their success types differ.
std::unexpected<APICallError> summaryFailure(APIError error)
{
    return std::unexpected(APICallError(error));
}

} // namespace

AudioMaterialSummary materialSummary(const GeneratedAPI::StorySummaryResponse &record)
{
    AudioMaterialSummary summary;
    summary.id = record.id;
    summary.fileID = record.fileId;
    // After value_or, a list the service left out and one it sent empty look the same to the
    // reader. The candidates below are copied without it, so for them the difference survives.
    summary.themes = record.themes.value_or(QList<JSONValue>{});
    summary.motifs = record.motifs.value_or(QList<JSONValue>{});
    summary.standoutMoments = record.standoutMoments.value_or(QList<JSONValue>{});
    summary.shortsCandidates = record.shortsCandidates;
    summary.narrativeSpine = record.narrativeSpine;
    summary.fullSummary = record.fullSummary;
    // Parsed only when present; otherwise the field keeps its default.
    if (record.heardSummary)
        summary.heardSummary = AudioHeardSummary::fromJSONObject(*record.heardSummary);
    summary.showVsTellMoments = record.showVsTellMoments.value_or(QList<JSONValue>{});
    summary.plantPayoffOpportunities = record.plantPayoffOpportunities.value_or(QList<JSONValue>{});
    summary.speakerContributions = record.speakerContributions.value_or(QMap<QString, JSONValue>{});
    return summary;
}

QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>>
storySummary(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    APIRequestSpec spec{};
    spec.operation = APIOperation::storySummary;
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.token = std::move(token);
    auto pending = performRequest<std::optional<GeneratedAPI::StorySummaryResponse>>(client, std::move(spec),
                                                                                     std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // An absent body is a success holding an empty optional, not an error. This has to come before
    // the file check, which dereferences the body.
    if (!reply->body)
        co_return std::optional<AudioMaterialSummary>{};
    if (reply->body->fileId != fileID)
        co_return summaryFailure(APIError::invalidResponse);
    co_return std::optional<AudioMaterialSummary>{materialSummary(*reply->body)};
}

QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(APIClient client, QUuid projectID,
                                                                           QUuid fileID, QString type,
                                                                           QString token,
                                                                           std::stop_token stop)
{
    // The comparison is exact: "Shorts" or an empty string is refused too, and no request is sent.
    if (type != shortsType)
        co_return summaryFailure(APIError::validation);
    APIRequestSpec spec{};
    spec.operation = APIOperation::requestStorySummary;
    spec.pathParameters = fileParameters(projectID, fileID);
    // The type is copied here, not moved, because the reply is compared with it after the await.
    spec.query = {{QStringLiteral("type"), type}};
    spec.token = std::move(token);
    auto pending =
        performRequest<GeneratedAPI::StorySummaryAcceptedResponse>(client, std::move(spec), std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    GeneratedAPI::StorySummaryAcceptedResponse &accepted = reply->body;
    // Must run before accepted.type is moved into the result.
    if (accepted.type != type)
        co_return summaryFailure(APIError::invalidResponse);
    // The status is treated as text, not as a known set of values: where safeServerText gives
    // nothing it becomes "unknown" and the call still succeeds. The receipt below is stricter and
    // fails on a status it does not know.
    co_return AudioStorySummaryAccepted{safeServerText(accepted.status).value_or(QStringLiteral("unknown")),
                                        std::move(accepted.type), accepted.requestId};
}

QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
storySummaryRequest(APIClient client, QUuid projectID, QUuid fileID, QUuid requestID, QString token,
                    std::stop_token stop)
{
    APIRequestSpec spec{};
    spec.operation = APIOperation::storySummaryRequestStatus;
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.pathParameters.insert(QStringLiteral("request_id"), pathUUID(requestID));
    spec.token = std::move(token);
    auto pending =
        performRequest<GeneratedAPI::SummaryRequestResponse>(client, std::move(spec), std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    const GeneratedAPI::SummaryRequestResponse &record = reply->body;
    // The lowest revision accepted is 1.
    if (record.requestId != requestID || record.type != shortsType || record.sourceRevision <= 0)
        co_return summaryFailure(APIError::invalidResponse);
    const std::optional<AudioStorySummaryRequestStatus> status =
        audioStorySummaryRequestStatus(record.status);
    if (!status)
        co_return summaryFailure(APIError::invalidResponse);
    // Checked whatever the status is, so a summary of another file is refused even while the
    // request is unfinished.
    if (record.summary && record.summary->fileId != fileID)
        co_return summaryFailure(APIError::invalidResponse);
    // The rule works one way: completed needs a summary, but a summary that comes with another
    // status is accepted and passed on.
    if (*status == AudioStorySummaryRequestStatus::completed && !record.summary)
        co_return summaryFailure(APIError::invalidResponse);

    // Filled only after every check has passed, so a caller never gets a partly verified receipt.
    AudioStorySummaryRequestReceipt receipt;
    receipt.requestID = record.requestId;
    receipt.type = record.type;
    receipt.status = *status;
    receipt.sourceRevision = record.sourceRevision;
    if (record.summary)
        receipt.summary = materialSummary(*record.summary);
    co_return receipt;
}

QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>>
LiveAudioMaterialSummaryAPI::storySummary(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // The tavlin:: qualifier is needed: the member of the same name hides the free function. The
    // client is passed by value, so the running task uses its own copy and not this object's
    // member.
    return tavlin::storySummary(m_client, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>>
LiveAudioMaterialSummaryAPI::requestStorySummary(QUuid projectID, QUuid fileID, QString type, QString token,
                                                 std::stop_token stop)
{
    return tavlin::requestStorySummary(m_client, projectID, fileID, std::move(type), std::move(token),
                                       std::move(stop));
}

QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
LiveAudioMaterialSummaryAPI::storySummaryRequest(QUuid projectID, QUuid fileID, QUuid requestID,
                                                 QString token, std::stop_token stop)
{
    return tavlin::storySummaryRequest(m_client, projectID, fileID, requestID, std::move(token),
                                       std::move(stop));
}

} // namespace tavlin
