/*
 * Carries the timeline XML calls: uploading a file for a parse preview, asking for a portable XML
 * URL, and reducing a timeline context to a summary snapshot. The upload builds its multipart body
 * by hand and attaches it to a prepared request, and a separate step converts its reply to the
 * content type. The URL request goes straight to the transport and has an error type of its own,
 * while the summary uses the common request path and then checks the reply against the ids asked
 * for. The calls share no mutable state, so they need no order among themselves.
 */
#include "api/operations/TimelineXMLOperations.h"

#include "api/APIRequestBuilder.h"
#include "api/APIRequestFrame.h"
#include "api/ExecuteRequest.h"
#include "api/TextPredicates.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// A call of the operation with nothing filled in yet.
APIRequestSpec timelineXMLRequestFor(APIOperation operation)
{
    APIRequestSpec spec{};
    spec.operation = operation;
    return spec;
}

// Also keeps timebase * 1000 at 1,000,000,000 or less, so the NTSC product below cannot overflow.
constexpr qint64 largestTimebase = 1'000'000;
// Seconds whose milliseconds still fit a signed 64-bit integer.
constexpr double durationLimitSeconds = 9'223'372'036'854'776.0;

// The names in braces must match the path parameter keys that portableXMLURL passes with this
// template.
const QString portableXMLPath = QStringLiteral("/projects/{project_id}/files/{file_id}/xml-url");

// Passed to makeURL beside the query itself, so a query item added in portableXMLURL needs its
// name here too.
const QSet<QString> &portableXMLQueryNames()
{
    static const QSet<QString> names{QStringLiteral("context_id"), QStringLiteral("material_revision")};
    return names;
}

// Builds a body with a single part named "file". The filename goes between quotes as it is, so it
// must already have passed safeMultipartFilename.
QByteArray multipartBody(const QByteArray &xml, const QByteArray &filename, const QByteArray &boundary)
{
    QByteArray body;
    // The fixed text comes to 103 bytes, so the 128 extra cover it and the body does not have to
    // grow while the XML is appended.
    body.reserve(xml.size() + filename.size() + 2 * boundary.size() + 128);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + filename + "\"\r\n";
    body += "Content-Type: application/xml\r\n\r\n";
    body += xml;
    // The line break before the closing boundary belongs to the delimiter, not to the XML, so the
    // file's bytes arrive unchanged.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

PortableXMLURLError refusal(APIError error)
{
    return APICallError(error);
}

} // namespace

// Keeps the last path piece: "C:\clips\cut.xml" becomes "cut.xml", while "" or "/" becomes
// "timeline.xml". Quotes and line breaks turn into underscores because they would end the quoted
// name or the header line it stands in.
QString safeMultipartFilename(const QString &filename)
{
    QString unified = filename;
    unified.replace(u'\\', u'/');
    const QStringList pieces = unified.split(u'/', Qt::SkipEmptyParts);
    QString name = pieces.isEmpty() ? QStringLiteral("timeline.xml") : pieces.last();
    name.replace(u'"', u'_');
    name.replace(u'\r', u'_');
    name.replace(u'\n', u'_');
    return name;
}

// Draws ids until one gives a boundary found in none of the contents. The loop has no limit, so
// nextUUID must eventually yield a fresh value.
QByteArray multipartBoundary(std::initializer_list<QByteArrayView> contents,
                             const std::function<QUuid()> &nextUUID)
{
    for (;;) {
        // The prefix and the 36-character id make 43 characters, within the 70 that multipart
        // allows.
        QByteArray boundary = "Tavlin-" + nextUUID().toString(QUuid::WithoutBraces).toUpper().toLatin1();
        if (std::none_of(contents.begin(), contents.end(),
                         [&boundary](QByteArrayView content) { return content.contains(boundary); }))
            return boundary;
    }
}

QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
parseTimelinePreview(APIClient client, QByteArray xml, QString filename, QString token, std::stop_token stop)
{
    if (!client.baseURL)
        co_return std::unexpected(APICallError(APIError::contractUnavailable));
    if (!isValidHeaderValue(token))
        co_return std::unexpected(APICallError(APIError::unauthorized));

    // Cleaned and encoded before the boundary is drawn, so the search runs over the very bytes
    // that are sent.
    const QByteArray safeName = safeMultipartFilename(filename).toUtf8();
    // The boundary must not occur anywhere in what the parts carry.
    const QByteArray boundary = multipartBoundary({xml, safeName}, [] { return QUuid::createUuid(); });

    APIRequestSpec spec = timelineXMLRequestFor(APIOperation::parseTimelinePreview);
    spec.token = std::move(token);
    auto request = makeRequest(client, spec);
    if (!request)
        co_return std::unexpected(APICallError(request.error()));
    // Must name the same boundary that the body uses, or the receiver cannot find the part.
    request->headers.append({QByteArrayLiteral("Content-Type"), "multipart/form-data; boundary=" + boundary});
    request->body = multipartBody(xml, safeName, boundary);

    const APIOperationProfile &profile = operationProfile(APIOperation::parseTimelinePreview);
    auto reply = co_await executeRequest<GeneratedAPI::XmlParsePreviewResponse>(
        client, std::move(*request), profile.byteLimit, profile, std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return std::move(reply->body);
}

std::expected<TimelinePreviewResponse, APIError>
timelinePreviewResponse(const GeneratedAPI::XmlParsePreviewResponse &reply)
{
    // The two types are bridged through JSON, so they have to agree on its field names and value
    // forms. A failure in either direction is reported as decoding.
    const auto json = coding::encodeJSON(reply);
    if (!json)
        return std::unexpected(APIError::decoding);
    auto preview = coding::decodeJSON<TimelinePreviewResponse>(*json);
    if (!preview)
        return std::unexpected(APIError::decoding);
    return std::move(*preview);
}

QCoro::Task<std::expected<GeneratedAPI::PortableXmlUrlResponse, PortableXMLURLError>>
portableXMLURL(APIClient client, QUuid projectID, QUuid fileID, QUuid contextID, qint64 materialRevision,
               QString token, std::stop_token stop)
{
    // Revision 0 is accepted. The checks run in a fixed order, so with several faults the caller
    // sees the first: revision, base URL, URL, token, then transport.
    if (materialRevision < 0)
        co_return std::unexpected(refusal(APIError::validation));
    if (!client.baseURL)
        co_return std::unexpected(refusal(APIError::contractUnavailable));
    auto url = APIRequestBuilder{*client.baseURL}.makeURL(
        portableXMLPath,
        {{QStringLiteral("project_id"), pathUUID(projectID)}, {QStringLiteral("file_id"), pathUUID(fileID)}},
        {{QStringLiteral("context_id"), pathUUID(contextID)},
         {QStringLiteral("material_revision"), QString::number(materialRevision)}},
        portableXMLQueryNames());
    if (!url)
        co_return std::unexpected(refusal(url.error()));
    if (!isValidHeaderValue(token))
        co_return std::unexpected(refusal(APIError::unauthorized));
    if (!client.transport)
        co_return std::unexpected(refusal(APIError::contractUnavailable));

    HTTPRequest request;
    request.url = std::move(*url);
    request.method = QByteArrayLiteral("GET");
    request.timeout = std::chrono::seconds(60);
    request.headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}};

    // This reference lives in the coroutine frame and keeps the transport alive while the send is
    // suspended.
    const std::shared_ptr<HTTPTransport> transport = client.transport;
    HTTPSendResult sent = co_await transport->send(std::move(request), portableXMLReplyLimit, false, stop);
    if (!sent) {
        // Cancellation keeps its own error, so a caller can tell it from a failed connection,
        // which leaves the switch for the return below.
        switch (sent.error().kind) {
        case HTTPTransportFailure::Kind::cancelled:
            co_return std::unexpected(PortableXMLURLError(APICallError(cancelled)));
        case HTTPTransportFailure::Kind::invalidResponse:
            co_return std::unexpected(refusal(APIError::invalidResponse));
        case HTTPTransportFailure::Kind::transport:
            break;
        }
        co_return std::unexpected(refusal(APIError::transport));
    }
    co_return portableXMLURLReply(*sent);
}

QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>> timelineSummary(APIClient client, QUuid projectID,
                                                                            QUuid fileID, QUuid contextID,
                                                                            QString token,
                                                                            std::stop_token stop)
{
    APIRequestSpec spec = timelineXMLRequestFor(APIOperation::timelineContext);
    // The path names the project and the context but not the file, so only the comparison with the
    // reply's file id below catches a context of another file.
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)},
                           {QStringLiteral("ctx_id"), pathUUID(contextID)}};
    spec.token = std::move(token);
    auto reply = co_await performRequest<GeneratedAPI::XmlContextDetailResponse>(client, std::move(spec),
                                                                                 std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    const GeneratedAPI::XmlContextDetailResponse &context = reply->body;
    const auto invalid = [] { return std::unexpected(APICallError(APIError::invalidResponse)); };

    const bool validTimebase = context.timebase >= 1 && context.timebase <= largestTimebase;
    // An NTSC timebase of 30 gives 30000 / 1001, about 29.97 frames per second; without the flag
    // it stays 30. The 0 for an invalid timebase is never divided by, since the duration step
    // tests the same flag.
    const double frameRate = !validTimebase ? 0
                             : context.ntsc ? double(context.timebase * 1000) / 1001.0
                                            : double(context.timebase);
    // Stated seconds win over the frame count. Otherwise 900 frames at NTSC 30 give 900 / 29.97,
    // about 30.03 seconds.
    std::optional<double> duration = context.durationSeconds;
    if (!duration && context.durationFrames && validTimebase)
        duration = double(*context.durationFrames) / frameRate;

    if (context.projectId != projectID || context.fileId != fileID || !validTimebase ||
        context.id != contextID)
        co_return invalid();
    // The finiteness test is needed because NaN would pass both comparisons. A duration of 0 is
    // accepted, the upper limit itself is not.
    if (!duration || !std::isfinite(*duration) || *duration < 0 || *duration >= durationLimitSeconds)
        co_return invalid();
    if (context.clipCount < 0 || context.clipCount != qint64(context.clips.size()))
        co_return invalid();

    // A missing or unsuitable label falls back to fixed text instead of refusing the whole reply.
    const auto displayed = [](const std::optional<QString> &text, const QString &fallback) {
        if (text) {
            QString trimmed = text->trimmed();
            if (isValidDisplayName(trimmed))
                return trimmed;
        }
        return fallback;
    };
    ProjectTimelineSummarySnapshot snapshot;
    snapshot.formatVersion = 1;
    snapshot.projectID = projectID;
    snapshot.fileID = fileID;
    snapshot.contextID = contextID;
    snapshot.displayName = displayed(context.sequenceName, QStringLiteral("Imported timeline"));
    snapshot.dialect = displayed(context.dialect, QStringLiteral("Timeline"));
    snapshot.durationSeconds = *duration;
    snapshot.framesPerSecond = frameRate;
    snapshot.clipCount = context.clipCount;
    snapshot.sourceCount = context.sourceFiles.size();
    // Both media counts are fixed values, not read from the reply, so 0 missing does not mean the
    // source files were found.
    snapshot.resolvedMediaCount = 0;
    snapshot.missingMediaCount = 0;
    snapshot.warningCount = context.parseWarnings ? context.parseWarnings->size() : 0;
    // Final gate: the snapshot's own rules apply on top of the checks above, and breaking them
    // refuses the reply in the same way.
    if (!snapshot.isValid())
        co_return invalid();
    co_return snapshot;
}

QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>>
LiveProjectTimelineSummaryAPI::timelineSummary(QUuid projectID, QUuid fileID, QUuid contextID, QString token,
                                               std::stop_token stop)
{
    // Hands the task its own copy of the client; the qualifier reaches the free function that this
    // member's name hides.
    return tavlin::timelineSummary(m_client, projectID, fileID, contextID, std::move(token), std::move(stop));
}

} // namespace tavlin
