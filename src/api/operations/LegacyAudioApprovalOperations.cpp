/*
 * Decides whether a file's transcript needs approval, and carries that approval out. The review
 * compares the file list, the workspace summary and the stored receipt, asks the preflight
 * endpoint, and returns a context. The approval takes that context back, checks that the receipt
 * is still the same, posts the request and consumes the receipt last. Both endpoints share
 * buildRequest and sendAndClassify, so a status means the same for either. The receipt store
 * reached through the client is the state that links the two calls.
 */
#include "api/operations/LegacyAudioApprovalOperations.h"

#include "api/APIRequestBuilder.h"
#include "api/APIRequestFrame.h"
#include "api/GeneratedAPIFiles.h"
#include "api/HTTPTransport.h"
#include "api/TextPredicates.h"
#include "api/operations/LegacyAudioApprovalErrorEnvelope.h"
#include "api/operations/UploadOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "core/LinkedStopSource.h"

#include <QSet>

#include <algorithm>

namespace tavlin {

namespace {

using Kind = LegacyAudioApprovalServiceError::Kind;

// Compared for equality with the version in preflight and approval replies; any other value ends
// the call as invalidServerState.
constexpr QStringView contractVersion = u"legacy-audio-generator-v1";
constexpr qsizetype maximumReplyBytes = 4096;

// The two endpoints read their replies themselves, so their constants live here rather than in
// the execute step's profiles.
struct OwnEndpoint
{
    QByteArray method;
    QString pathTemplate;
    QSet<QString> allowedQueryNames;
};

const OwnEndpoint &preflightEndpoint()
{
    static const OwnEndpoint endpoint{
        QByteArrayLiteral("GET"),
        QStringLiteral("/projects/{project_id}/legacy-audio-generator-inputs/preflight"),
        {QStringLiteral("expected_content_revision"), QStringLiteral("file_id")}};
    return endpoint;
}

const OwnEndpoint &approveEndpoint()
{
    static const OwnEndpoint endpoint{
        QByteArrayLiteral("POST"),
        QStringLiteral("/projects/{project_id}/legacy-audio-generator-inputs/approve"),
        {}};
    return endpoint;
}

// The request frame's checks, in its order: base URL, URL, Accept, body, token.
std::expected<HTTPRequest, APIError> buildRequest(APIClient client, const OwnEndpoint &endpoint,
                                                  const QUuid &projectID, const QMap<QString, QString> &query,
                                                  const std::optional<QByteArray> &jsonBody,
                                                  const QString &token)
{
    if (!client.baseURL)
        return std::unexpected(APIError::contractUnavailable);
    auto url = APIRequestBuilder{*client.baseURL}.makeURL(
        endpoint.pathTemplate, {{QStringLiteral("project_id"), pathUUID(projectID)}}, query,
        endpoint.allowedQueryNames);
    if (!url)
        return std::unexpected(url.error());
    HTTPRequest request;
    request.url = std::move(*url);
    request.method = endpoint.method;
    request.timeout = std::chrono::seconds(60);
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    // The preflight passes no body and so sends no Content-Type; the approval passes its encoded
    // JSON.
    if (jsonBody) {
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        request.body = *jsonBody;
    }
    // Checked before the token is joined into the header, so a value that cannot stand in one ends
    // as unauthorized and nothing is sent.
    if (!isValidHeaderValue(token))
        return std::unexpected(APIError::unauthorized);
    request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()});
    return request;
}

LegacyAudioApprovalServiceError errorForFailureCode(QStringView code)
{
    return LegacyAudioApprovalServiceError::fromFailureCode(code);
}

// A body that does not decode and a message detail both carry no failure code.
std::optional<QString> envelopeFailureCode(QByteArrayView body)
{
    const auto envelope = LegacyAudioApprovalErrorEnvelope::decode(body);
    return envelope ? envelope->failureCode() : std::nullopt;
}

// Sends one request and sorts the result in a fixed order: transport failure, reply size, then
// status. The kinds chosen here also steer approveLegacyAudio, because mayHaveApproved reads them
// to tell a plain refusal from an approval that may have gone through.
template<class Reply>
QCoro::Task<LegacyAudioApprovalOutcome<Reply>> sendAndClassify(APIClient client, HTTPRequest request,
                                                               std::stop_token stop)
{
    if (!client.transport)
        co_return std::unexpected(APIError::contractUnavailable);
    const HTTPSendResult sent = co_await client.transport->send(std::move(request), 0, true, stop);
    if (!sent) {
        // The stop token is asked as well as the failure, so a send that was stopped counts as
        // cancelled even if the transport names another reason.
        if (sent.error() == HTTPTransportFailure::cancelled || stop.stop_requested())
            co_return std::unexpected(APICallError(cancelled));
        co_return std::unexpected(Kind::connectionUnavailable);
    }
    const HTTPResponse &response = *sent;
    // This comes before the status checks, so an oversized reply is invalidServerState whatever
    // its status. A body of exactly 4096 bytes still passes.
    if (response.body.size() > maximumReplyBytes)
        co_return std::unexpected(Kind::invalidServerState);
    const int status = response.statusCode;
    if (status == 200) {
        auto decoded = coding::decodeJSON<Reply>(response.body);
        if (!decoded)
            co_return std::unexpected(Kind::invalidServerState);
        co_return std::move(*decoded);
    }
    if (status == 401)
        co_return std::unexpected(Kind::authenticationRequired);
    // A 403 is kept as an APIError, not a service error, so callError() holds it and
    // serviceError() is null.
    if (status == 403)
        co_return std::unexpected(APIError::forbidden);
    // The one refusal whose body is read. A detail code of legacy_audio_transcript_partial gives
    // partialTranscript; a text detail or an undecodable body gives invalidServerState.
    if (status == 422) {
        const auto code = envelopeFailureCode(response.body);
        co_return std::unexpected(code ? errorForFailureCode(*code)
                                       : LegacyAudioApprovalServiceError::of(Kind::invalidServerState));
    }
    if (status == 409)
        co_return std::unexpected(Kind::staleState);
    if (status == 404)
        co_return std::unexpected(Kind::serviceUnavailable);
    // Throttling and server failures are reported like a lost connection, which makes an approval
    // read back what the service holds.
    if (status == 429 || (status >= 500 && status <= 599))
        co_return std::unexpected(Kind::connectionUnavailable);
    co_return std::unexpected(Kind::invalidServerState);
}

bool isApproved(const GeneratedAPI::WorkspaceApprovedSyncRun &run)
{
    return run.reviewState == u"approved";
}

// An approval that failed this way may have been applied: its reply was lost, came from a failing
// service, or could not be read.
bool mayHaveApproved(const LegacyAudioApprovalFailure &failure)
{
    // serviceError() is null for call and store errors, so a 403 or a cancellation never leads to
    // a read-back. Neither does staleState, a definite refusal.
    const LegacyAudioApprovalServiceError *error = failure.serviceError();
    return error && (error->kind == Kind::connectionUnavailable || error->kind == Kind::invalidServerState);
}

// The approval the service holds for the context's file revision, read back after an approval
// whose reply did not arrive: approved versions that are current are what the approval answers
// with. None when they are not, or cannot be read.
QCoro::Task<std::optional<ScenarioGenerationPins>>
approvalReadBack(APIClient client, LegacyAudioApprovalContext context, QString token, std::stop_token stop)
{
    LinkedStopSource reads(stop);
    auto filesRead = listProjectFiles(client, context.projectID, token, reads.get_token());
    auto summaryRead = workspaceSummary(client, context.projectID, token, reads.get_token());
    auto files = co_await std::move(filesRead);
    if (!files) {
        // The summary no longer matters, but it is stopped and awaited so that the read does not
        // run on after this coroutine has ended.
        reads.request_stop();
        co_await std::move(summaryRead);
        co_return std::nullopt;
    }
    auto summary = co_await std::move(summaryRead);
    if (!summary || summary->projectId != context.projectID)
        co_return std::nullopt;
    const auto file = std::ranges::find_if(
        *files, [&](const GeneratedAPI::FileResponse &listed) { return listed.id == context.fileID; });
    // The revision must match exactly. If revision 3 was sent for approval and the file is now at
    // 4, the approved versions may rest on the newer content and prove nothing about this request.
    if (file == files->end() || file->projectId != context.projectID ||
        file->contentRevision != context.contentRevision)
        co_return std::nullopt;
    const auto &run = summary->approvedSyncRun;
    const auto &selects = summary->approvedAudioSelects;
    // The same conditions under which the review reports AlreadyApproved: both versions present,
    // the run approved, the selects not outdated and a transcript revision of at least 1.
    if (!run || !selects || !isApproved(*run) || selects->outdated || selects->projectTranscriptRevision < 1)
        co_return std::nullopt;
    co_return ScenarioGenerationPins{run->id, selects->projectTranscriptId,
                                     selects->projectTranscriptRevision, selects->id};
}

} // namespace

// Runs from the cheapest proof to the last: matching reads, a completed file, an enabled service,
// the receipt, the approved versions, and then the preflight. ServiceDisabled and AlreadyApproved
// are returned before any preflight is sent; Required is returned only after the preflight has
// agreed.
QCoro::Task<LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>>
legacyAudioApprovalReview(APIClient client, QUuid projectID, QUuid fileID, QString token,
                          std::stop_token stop)
{
    using Review = LegacyAudioApprovalReview;

    // Both reads are under way before the first wait; a failure of one stops the other, and the
    // review ends only after both have.
    LinkedStopSource reads(stop);
    auto filesRead = listProjectFiles(client, projectID, token, reads.get_token());
    auto summaryRead = workspaceSummary(client, projectID, token, reads.get_token());
    auto files = co_await std::move(filesRead);
    // The file list is judged first, so its error is the one returned when both reads fail.
    if (!files) {
        reads.request_stop();
        co_await std::move(summaryRead);
        co_return std::unexpected(std::move(files.error()));
    }
    auto summary = co_await std::move(summaryRead);
    if (!summary)
        co_return std::unexpected(std::move(summary.error()));

    if (summary->projectId != projectID)
        co_return std::unexpected(Kind::invalidServerState);
    const GeneratedAPI::FileResponse *file = nullptr;
    // The whole list is walked even after a match, because an entry of another project or a second
    // entry with the same ID makes the reply unusable as a whole.
    for (const auto &listed : *files) {
        if (listed.projectId != projectID)
            co_return std::unexpected(Kind::invalidServerState);
        if (listed.id == fileID) {
            if (file)
                co_return std::unexpected(Kind::invalidServerState);
            // Points into files, which must stay unchanged: the pointer is still read after the
            // later waits, when the preflight reply is checked.
            file = &listed;
        }
    }
    if (!file || file->contentRevision < 1)
        co_return std::unexpected(Kind::invalidServerState);
    if (file->status != u"completed")
        co_return std::unexpected(Kind::notCompleted);
    // A disabled service is a result of the review, not a failure. It is looked at after the
    // status, so an unfinished file reports notCompleted even when the service is disabled.
    if (const auto blocker = serviceBlocker(summary->capabilities))
        co_return Review{Review::ServiceDisabled{*blocker}};

    if (!client.transcriptReviewReceiptStore)
        co_return std::unexpected(AudioTranscriptReviewReceiptStoreError::unavailable);
    // The outer result tells whether the store could be read, the inner optional whether a receipt
    // exists. Having none is an ordinary case.
    auto receipt = co_await client.transcriptReviewReceiptStore->receipt(projectID, fileID);
    if (!receipt)
        co_return std::unexpected(receipt.error());

    const auto &run = summary->approvedSyncRun;
    const auto &selects = summary->approvedAudioSelects;
    // The two approved versions belong together: both present or both absent. One without the
    // other is treated as a stale state.
    if (run.has_value() != selects.has_value())
        co_return std::unexpected(Kind::staleState);
    // With an approved run, transcript revision 2 and selects that are not outdated, no receipt
    // means AlreadyApproved. The same versions with a receipt go on to the preflight, since the
    // reviewed edit still needs approval.
    if (run) {
        const bool approved = isApproved(*run) && selects->projectTranscriptRevision > 0;
        if (!*receipt) {
            // Without a pending review, approved versions are either current or stale.
            if (!approved || selects->outdated)
                co_return std::unexpected(Kind::staleState);
            co_return Review{Review::AlreadyApproved{
                {run->id, selects->projectTranscriptId, selects->projectTranscriptRevision, selects->id}}};
        }
        // Outdated selects are let through here, unlike above, because a pending receipt already
        // calls for a new approval.
        if (!approved)
            co_return std::unexpected(Kind::staleState);
    }

    // Freezes what was seen. The version IDs stay empty for a first approval, and the receipt, or
    // its absence, is what approveLegacyAudio later compares with the store.
    LegacyAudioApprovalContext context{projectID,
                                       fileID,
                                       file->contentRevision,
                                       run ? std::optional(run->id) : std::nullopt,
                                       selects ? std::optional(selects->id) : std::nullopt,
                                       *receipt};
    auto preflight = co_await legacyAudioApprovalPreflight(client, context, token, stop);
    if (!preflight)
        co_return std::unexpected(std::move(preflight.error()));
    // A decoded reply must also speak about this request: same contract, same file, same revision.
    if (preflight->contractVersion != contractVersion || preflight->sourceFileId != fileID ||
        preflight->sourceContentRevision != file->contentRevision)
        co_return std::unexpected(Kind::invalidServerState);
    // The code and the flag must agree. Approvable with a code, or not approvable without one,
    // contradicts itself and is invalidServerState; a code alone becomes the refusal it names.
    if (preflight->failureCode) {
        if (preflight->approvable)
            co_return std::unexpected(Kind::invalidServerState);
        co_return std::unexpected(errorForFailureCode(*preflight->failureCode));
    }
    if (!preflight->approvable)
        co_return std::unexpected(Kind::invalidServerState);
    co_return Review{Review::Required{std::move(context)}};
}

QCoro::Task<LegacyAudioApprovalOutcome<GeneratedAPI::PreflightResponse>>
legacyAudioApprovalPreflight(APIClient client, LegacyAudioApprovalContext context, QString token,
                             std::stop_token stop)
{
    if (context.contentRevision < 1)
        co_return std::unexpected(Kind::invalidServerState);
    // Only the project, file and revision go out. The expected version IDs and the receipt of the
    // context play no part in a preflight.
    auto request = buildRequest(
        client, preflightEndpoint(), context.projectID,
        {{QStringLiteral("file_id"), pathUUID(context.fileID)},
         {QStringLiteral("expected_content_revision"), QString::number(context.contentRevision)}},
        std::nullopt, token);
    if (!request)
        co_return std::unexpected(request.error());
    co_return co_await sendAndClassify<GeneratedAPI::PreflightResponse>(client, std::move(*request),
                                                                        std::move(stop));
}

// The order protects the receipt: it is compared before anything is sent and consumed only once
// pins are known, so each earlier exit leaves it in the store for another attempt.
QCoro::Task<LegacyAudioApprovalOutcome<ScenarioGenerationPins>>
approveLegacyAudio(APIClient client, LegacyAudioApprovalContext context, QString token, std::stop_token stop)
{
    if (context.contentRevision < 1)
        co_return std::unexpected(Kind::invalidServerState);
    if (!client.transcriptReviewReceiptStore)
        co_return std::unexpected(AudioTranscriptReviewReceiptStoreError::unavailable);
    AudioTranscriptReviewReceiptStore &store = *client.transcriptReviewReceiptStore;
    auto current = co_await store.receipt(context.projectID, context.fileID);
    if (!current)
        co_return std::unexpected(current.error());
    // A receipt issued anew or removed since the review: the user approved other material.
    if (*current != context.sourceEditReceipt)
        co_return std::unexpected(Kind::staleState);

    // The expected version IDs go along as the review saw them; they are empty when nothing was
    // approved then.
    const auto body = encodeRequestBody(GeneratedAPI::ApprovalRequest{
        context.fileID, context.contentRevision, context.expectedApprovedSyncRunID,
        context.expectedApprovedAudioSelectsVersionID});
    if (!body)
        co_return std::unexpected(body.error());
    auto request = buildRequest(client, approveEndpoint(), context.projectID, {}, *body, token);
    if (!request)
        co_return std::unexpected(request.error());
    auto approval =
        co_await sendAndClassify<GeneratedAPI::ApprovalResponse>(client, std::move(*request), stop);
    std::optional<ScenarioGenerationPins> pins;
    if (approval) {
        // A readable reply that names another file, revision or contract fails at once, without a
        // read-back, and the receipt is not consumed.
        if (approval->contractVersion != contractVersion || approval->sourceFileId != context.fileID ||
            approval->sourceContentRevision != context.contentRevision ||
            approval->projectTranscriptRevision < 1)
            co_return std::unexpected(Kind::invalidServerState);
        pins = ScenarioGenerationPins{approval->syncRunId, approval->projectTranscriptId,
                                      approval->projectTranscriptRevision, approval->audioSelectsVersionId};
    } else {
        // The service is asked what it holds rather than told "approve" once more.
        if (!mayHaveApproved(approval.error()) || stop.stop_requested())
            co_return std::unexpected(std::move(approval.error()));
        pins = co_await approvalReadBack(client, context, token, stop);
        // Asked again because a stopped read-back also yields no pins; without this check a
        // cancellation would be reported as the first failure.
        if (stop.stop_requested())
            co_return std::unexpected(APICallError(cancelled));
        // The failure of the approval itself is returned; why the read-back found nothing is not
        // reported.
        if (!pins)
            co_return std::unexpected(std::move(approval.error()));
    }

    // Still the receipt the user reviewed, since it equalled the one in the context. Without a
    // receipt there is nothing to consume.
    if (*current) {
        auto consumed = co_await store.consumeReceipt(**current);
        // A store failure is returned in place of the pins, although the service has approved by
        // now.
        if (!consumed)
            co_return std::unexpected(consumed.error());
    }
    co_return *pins;
}

QCoro::Task<LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>>
LiveLegacyAudioApprovalAPI::legacyAudioApprovalReview(QUuid projectID, QUuid fileID, QString token,
                                                      std::stop_token stop)
{
    // The tavlin:: qualifier is needed: the bare name would find this member function first. The
    // client is passed by value, so the task works on its own copy.
    return tavlin::legacyAudioApprovalReview(m_client, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<LegacyAudioApprovalOutcome<ScenarioGenerationPins>>
LiveLegacyAudioApprovalAPI::approveLegacyAudio(LegacyAudioApprovalContext context, QString token,
                                               std::stop_token stop)
{
    return tavlin::approveLegacyAudio(m_client, std::move(context), std::move(token), std::move(stop));
}

} // namespace tavlin
