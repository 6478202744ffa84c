/*
 * Reads a file's transcript and sends two edits, one moving segments to another speaker and one
 * replacing a segment's text, and checks each reply before handing back a result. A read goes
 * through performRequest and then makeAudioTranscript, which validates and orders the reply and
 * turns it into an AudioTranscript. An edit checks its input, passes a typed body through
 * performWithBody and performJSONObjectRequest, then compares the returned JSON object with what
 * was sent. Errors from the request are passed on as they came, while a reply that does not fit
 * becomes invalidResponse. The Live classes forward to these functions with their stored client.
 */
#include "api/operations/TranscriptOperations.h"

#include "api/APIRequestFrame.h"
#include "api/GeneratedAPIFiles.h"
#include "api/RecordCoding.h"
#include "api/TextPredicates.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tavlin {

namespace {

// Inclusive limit on the trimmed label: 200 scalars pass, 201 are refused. Scalars are not
// QString::size() units, which count a character outside the basic plane as two.
constexpr qsizetype maximumSpeakerLabelScalars = 200;
constexpr qsizetype maximumSegmentTextScalars = 10'000;

// Wraps a plain APIError so that the coroutines here can co_return it whatever their success type
// is.
std::unexpected<APICallError> failure(APIError error)
{
    return std::unexpected(APICallError(error));
}

// The isfinite checks are needed beside the comparisons because positive infinity would pass both
// ">=" tests. A segment of zero length is accepted: 4.0 to 4.0 passes, 4.0 to 3.9 does not.
bool isValidSegment(const GeneratedAPI::TranscriptSegmentResponse &segment, const QUuid &fileID)
{
    return segment.fileId == fileID && segment.segmentIndex >= 0 && std::isfinite(segment.startTime) &&
           segment.startTime >= 0 && std::isfinite(segment.endTime) && segment.endTime >= segment.startTime;
}

// Checked before the transcript is built, so the check's memory is free again for what is kept.
bool segmentIDsAreDistinct(const QList<GeneratedAPI::TranscriptSegmentResponse> &segments)
{
    // Ordered by their bytes, not by QUuid's variant-first order: only equality matters here.
    std::vector<std::array<quint64, 2>> ids;
    ids.reserve(size_t(segments.size()));
    for (const auto &segment : segments) {
        std::array<quint64, 2> bytes;
        static_assert(sizeof bytes == sizeof segment.id);
        // Copying the raw bytes gives two integers that compare cheaply. Their values depend on
        // the machine's byte order, which does no harm because they are only compared with each
        // other.
        std::memcpy(bytes.data(), &segment.id, sizeof bytes);
        ids.push_back(bytes);
    }
    // Sorting puts equal ids side by side, so one pass over neighbours finds any repeat without
    // comparing every pair. An empty list counts as distinct.
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.cbegin(), ids.cend()) == ids.cend();
}

// Takes the reply by value so that its strings can be moved into the result. The checks on the
// reply as a whole come first, then order and indexes, then the single segments, then the ids; the
// first failure ends the call and no partial transcript is returned.
std::expected<AudioTranscript, APIError> makeAudioTranscript(GeneratedAPI::TranscriptResponse reply,
                                                             const QUuid &fileID)
{
    const auto invalid = std::unexpected(APIError::invalidResponse);
    if (reply.fileId != fileID || reply.totalSegments < 0)
        return invalid;
    // An absent duration is accepted and stays absent in the result. NaN needs the isfinite test,
    // since "NaN < 0" is false.
    if (reply.durationSeconds && (!std::isfinite(*reply.durationSeconds) || *reply.durationSeconds < 0))
        return invalid;

    auto &segments = reply.segments;
    const auto byIndex = [](const auto &a, const auto &b) { return a.segmentIndex < b.segmentIndex; };
    // The service sends its segments in order; sorting them anyway would move every one.
    if (!std::is_sorted(segments.cbegin(), segments.cend(), byIndex))
        std::stable_sort(segments.begin(), segments.end(), byIndex);
    // Comparing neighbours finds every repeated index only because the list is in index order by
    // now. Indexes 0, 2, 5 pass, as gaps are allowed; 0, 2, 2 are refused.
    const auto repeatedIndex =
        std::adjacent_find(segments.cbegin(), segments.cend(),
                           [](const auto &a, const auto &b) { return a.segmentIndex == b.segmentIndex; });
    if (repeatedIndex != segments.cend())
        return invalid;
    for (const auto &segment : segments) {
        if (!isValidSegment(segment, fileID))
            return invalid;
    }
    // Segment ids identify rows and selections in the editors.
    if (!segmentIDsAreDistinct(segments))
        return invalid;

    // Built only after all checks have passed, because the loop below empties the reply's
    // segments. A check on text or speaker added after that loop would see moved-from strings.
    AudioTranscript transcript;
    transcript.fileID = reply.fileId;
    transcript.speakers = std::move(reply.speakers);
    transcript.durationSeconds = reply.durationSeconds;
    transcript.segments.reserve(segments.size());
    for (auto &segment : segments) {
        transcript.segments.append({segment.id, segment.segmentIndex, segment.startTime, segment.endTime,
                                    std::move(segment.text), std::move(segment.speaker)});
    }
    return transcript;
}

// A JSON number that is whole, in the signed 64-bit range and not negative.
std::optional<qint64> nonNegativeCount(const JSONObjectReply &reply, const QString &key)
{
    const auto value = reply.constFind(key);
    if (value == reply.cend())
        return std::nullopt;
    const std::optional<qint64> count = value->asInteger();
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

// Returns a pointer into the reply, not a copy, so it must not outlive the object passed in. A
// missing key gives null, which the callers treat as an invalid reply.
const QString *textMember(const JSONObjectReply &reply, const QString &key)
{
    const auto value = reply.constFind(key);
    return value == reply.cend() ? nullptr : value->asString();
}

} // namespace

QCoro::Task<APICallOutcome<AudioTranscript>> transcript(APIClient client, QUuid projectID, QUuid fileID,
                                                        QString token, std::stop_token stop)
{
    APIRequestSpec spec{};
    spec.operation = APIOperation::transcript;
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.token = std::move(token);
    auto pending = performRequest<GeneratedAPI::TranscriptResponse>(client, std::move(spec), std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The requested file id goes along with the body, so that a well-formed transcript of another
    // file is still refused.
    auto mapped = makeAudioTranscript(std::move(reply->body), fileID);
    if (!mapped)
        co_return failure(mapped.error());
    co_return std::move(*mapped);
}

// Gathers the separate arguments into one RequestFunctionInputs and leaves the checks to
// performRequestFunction. The content type is passed as JSON whether or not there is a body.
QCoro::Task<APICallResult<JSONObjectReply>>
performJSONObjectRequest(APIClient client, APIOperation operation, std::optional<QByteArray> jsonBody,
                         std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = std::move(pathParameters);
    inputs.query = std::move(query);
    // QMap iterates in ascending key order and holds a key once, so the headers are appended
    // sorted by name and without exact repeats.
    for (auto header = extraHeaders.cbegin(); header != extraHeaders.cend(); ++header)
        inputs.extraHeaders.append({header.key(), header.value()});
    inputs.accept = std::move(accept);
    inputs.byteLimit = byteLimit;
    auto pending =
        performRequestFunction<JSONObjectReply>(client, operation, std::move(inputs), std::move(jsonBody),
                                                QStringLiteral("application/json"), std::move(stop));
    co_return co_await std::move(pending);
}

namespace {

// Shared by the two patch functions, which differ in body type and operation. The typed body is
// encoded before any request is started, so an encoding error comes back without network traffic.
template<class Body>
QCoro::Task<APICallResult<JSONObjectReply>>
performWithBody(APIClient client, APIOperation operation, std::optional<Body> body,
                std::optional<QString> token, QMap<QString, QString> pathParameters,
                QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    // Stays empty when the caller gave no body, which keeps "no body" distinct from a body that
    // encodes to something.
    std::optional<QByteArray> encoded;
    if (body) {
        auto bytes = encodeRequestBody(*body);
        if (!bytes)
            co_return failure(bytes.error());
        encoded = std::move(*bytes);
    }
    auto pending = performJSONObjectRequest(
        client, operation, std::move(encoded), std::move(token), std::move(pathParameters), std::move(query),
        std::move(extraHeaders), std::move(accept), byteLimit, std::move(stop));
    co_return co_await std::move(pending);
}

} // namespace

// Not a coroutine itself: it returns the task of performWithBody directly. That is sound because
// performWithBody takes its arguments by value, so the task owns them after this function has
// returned.
QCoro::Task<APICallResult<JSONObjectReply>>
patchTranscriptReassign(APIClient client, std::optional<GeneratedAPI::SegmentReassignRequest> body,
                        std::optional<QString> token, QMap<QString, QString> pathParameters,
                        QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                        std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    return performWithBody(client, APIOperation::reassignSpeaker, std::move(body), std::move(token),
                           std::move(pathParameters), std::move(query), std::move(extraHeaders),
                           std::move(accept), byteLimit, std::move(stop));
}

QCoro::Task<APICallResult<JSONObjectReply>> patchTranscriptSegmentText(
    APIClient client, std::optional<GeneratedAPI::SegmentTextEditRequest> body, std::optional<QString> token,
    QMap<QString, QString> pathParameters, QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
    std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    return performWithBody(client, APIOperation::editSegmentText, std::move(body), std::move(token),
                           std::move(pathParameters), std::move(query), std::move(extraHeaders),
                           std::move(accept), byteLimit, std::move(stop));
}

QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
reassignSpeaker(APIClient client, QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs,
                QString targetSpeaker, QString token, std::stop_token stop)
{
    // This trimmed copy is what gets measured, sent, compared with the echo and returned. With "
    // Host " as input, the service must echo "Host".
    const QString target = targetSpeaker.trimmed();
    if (segmentIDs.isEmpty())
        co_return failure(APIError::validation);
    // A set drops repeats, so a smaller size reveals one: ids A, B, A give a set of 2 against a
    // list of 3. Distinct ids also let the count in the reply be compared with the list's length.
    if (QSet<QUuid>(segmentIDs.cbegin(), segmentIDs.cend()).size() != segmentIDs.size())
        co_return failure(APIError::validation);
    if (target.isEmpty() || unicodeScalarCount(target) > maximumSpeakerLabelScalars || token.isEmpty())
        co_return failure(APIError::validation);

    // Counted now because the list is moved into the request body below and can no longer be
    // relied on for its size when the reply arrives.
    const qint64 sent = segmentIDs.size();
    // Tasks are started outside the co_await: GCC 12 destroys braced temporaries of a co_await
    // expression twice.
    auto pending = patchTranscriptReassign(
        client, GeneratedAPI::SegmentReassignRequest{std::move(segmentIDs), target}, std::move(token),
        fileParameters(projectID, fileID), {}, {}, std::nullopt, std::nullopt, std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));

    const JSONObjectReply &object = reply->body;
    const QString *echoed = textMember(object, QStringLiteral("target_speaker"));
    if (!echoed || *echoed != target)
        co_return failure(APIError::invalidResponse);
    const auto updated = object.constFind(QStringLiteral("updated_segments"));
    const std::optional<double> updatedSegments =
        updated == object.cend() ? std::nullopt : updated->asNumber();
    // The reply must account for the whole list: after sending 3 ids, a count of 2 or 4 is
    // refused, as is a missing one. Comparing as doubles also rules out a fraction such as 2.5.
    if (!updatedSegments || *updatedSegments != double(sent))
        co_return failure(APIError::invalidResponse);
    // Zero is a valid answer here, so an edit that touched no quotes still succeeds.
    const std::optional<qint64> updatedQuotes = nonNegativeCount(object, QStringLiteral("updated_quotes"));
    if (!updatedQuotes)
        co_return failure(APIError::invalidResponse);
    // The count returned is the one sent, which the check above has shown to equal the service's.
    co_return AudioTranscriptSpeakerReassignment{target, sent, *updatedQuotes};
}

// Works like reassignSpeaker: trim, check, send, then compare the echo. The text counts as stored
// only when the reply repeats both the segment id and the trimmed text.
QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>> editSegmentText(APIClient client, QUuid projectID,
                                                                            QUuid fileID, QUuid segmentID,
                                                                            QString text, QString token,
                                                                            std::stop_token stop)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || unicodeScalarCount(trimmed) > maximumSegmentTextScalars || token.isEmpty())
        co_return failure(APIError::validation);

    QMap<QString, QString> parameters = fileParameters(projectID, fileID);
    // fileParameters gives the project and file entries; this operation's path also names the
    // segment, so it is added before the map is moved into the request.
    parameters.insert(QStringLiteral("segment_id"), pathUUID(segmentID));
    // The trimmed text is copied into the body, not moved, because it is needed again for the
    // comparison with the reply and for the receipt.
    auto pending = patchTranscriptSegmentText(client, GeneratedAPI::SegmentTextEditRequest{trimmed},
                                              std::move(token), std::move(parameters), {}, {}, std::nullopt,
                                              std::nullopt, std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));

    const JSONObjectReply &object = reply->body;
    const QString *id = textMember(object, QStringLiteral("id"));
    const std::optional<QUuid> echoedID = id ? coding::uuidFromText(*id) : std::nullopt;
    // An empty optional is unequal to any id, so this one test refuses a missing id, one that
    // cannot be read as a UUID and the id of another segment.
    if (echoedID != segmentID)
        co_return failure(APIError::invalidResponse);
    const QString *stored = textMember(object, QStringLiteral("text"));
    // Exact comparison, so a reply whose text differs even in spacing or letter case is refused.
    // The pointer is used while the reply is still alive.
    if (!stored || *stored != trimmed)
        co_return failure(APIError::invalidResponse);
    const std::optional<qint64> updatedQuotes = nonNegativeCount(object, QStringLiteral("updated_quotes"));
    if (!updatedQuotes)
        co_return failure(APIError::invalidResponse);
    co_return AudioTranscriptTextEditReceipt{segmentID, std::move(trimmed), *updatedQuotes};
}

QCoro::Task<APICallOutcome<AudioTranscript>>
LiveAudioTranscriptAPI::transcript(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // The tavlin:: prefix is needed because the member of the same name hides the free function.
    // The client is passed by value, so the running task holds its own APIClient and does not
    // refer back to this object.
    return tavlin::transcript(m_client, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>>
LiveAudioTranscriptTextEditAPI::editSegmentText(QUuid projectID, QUuid fileID, QUuid segmentID, QString text,
                                                QString token, std::stop_token stop)
{
    // Callers get the trimmed text back in the receipt, which may differ from the text they passed
    // in.
    return tavlin::editSegmentText(m_client, projectID, fileID, segmentID, std::move(text), std::move(token),
                                   std::move(stop));
}

QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
LiveAudioTranscriptSpeakerEditAPI::reassignSpeaker(QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs,
                                                   QString targetSpeaker, QString token, std::stop_token stop)
{
    // The id list is moved along the whole way to the request body; its checks for emptiness and
    // repeats happen in the free function.
    return tavlin::reassignSpeaker(m_client, projectID, fileID, std::move(segmentIDs),
                                   std::move(targetSpeaker), std::move(token), std::move(stop));
}

} // namespace tavlin
