/*
 * Reserves and confirms file uploads, lists a project's files, and fetches audio download
 * addresses and the latest processing job. An upload starts with initiateFileUpload, which yields
 * a file id and a presigned address, and is closed by confirmFileUpload with that id; sending the
 * file's bytes to the address is not done here. The functions build an APIRequestSpec, send it
 * through performRequest and pass its error on as it came. Replies that carry an address or name a
 * single file are checked before they become application records, and a mismatch gives
 * invalidResponse. The Live classes forward to the free functions with their stored client.
 */
#include "api/operations/UploadOperations.h"

#include "api/APIRequestFrame.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/TextPredicates.h"

namespace tavlin {

namespace {

// A call of the operation with nothing filled in yet.
APIRequestSpec requestFor(APIOperation operation)
{
    APIRequestSpec spec{};
    spec.operation = operation;
    return spec;
}

// A SHA-256 digest has 32 bytes, written as two hex digits each.
constexpr qsizetype sha256HexLength = 64;

// A bare file name: non-empty and without any folder part, whichever slash it uses.
bool isBareFilename(const QString &filename)
{
    if (filename.isEmpty())
        return false;
    QString unified = filename;
    unified.replace(u'\\', u'/');
    // Empty pieces are skipped, so a name made of slashes alone leaves no pieces and is refused
    // below.
    const QStringList pieces = unified.split(u'/', Qt::SkipEmptyParts);
    // Compared with the name as given, not the unified one, so any slash makes the two differ.
    // "a\b.wav" ends in the piece "b.wav" and fails, "b.wav/" fails on its trailing slash, and
    // "b.wav" passes.
    return !pieces.isEmpty() && pieces.last() == filename;
}

// Strict parsing refuses malformed text where QUrl's default mode would try to repair it. Text
// that does not parse and a URL that breaks the presigned rules both give nullopt.
std::optional<QUrl> presignedURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !isValidPresignedURL(url))
        return std::nullopt;
    return url;
}

// Starting point for the calls about one file: operation, both path ids and token. The body stays
// unset, and sendConfirmation adds one.
APIRequestSpec fileSpec(APIOperation operation, const QUuid &projectID, const QUuid &fileID, QString token)
{
    APIRequestSpec spec = requestFor(operation);
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)},
                           {QStringLiteral("file_id"), pathUUID(fileID)}};
    spec.token = std::move(token);
    return spec;
}

// Shared by both confirmFileUpload overloads. It returns the decoded file record without comparing
// ids, because the two overloads apply different rules to them; a new caller has to make its own
// comparison.
QCoro::Task<APICallOutcome<GeneratedAPI::FileResponse>> sendConfirmation(APIClient client, QUuid projectID,
                                                                         QUuid fileID,
                                                                         GeneratedAPI::ConfirmUploadBody body,
                                                                         QString token, std::stop_token stop)
{
    APIRequestSpec spec = fileSpec(APIOperation::confirmFileUpload, projectID, fileID, std::move(token));
    // Encoded before the request is made, so a body that cannot be encoded ends the call with
    // nothing sent.
    auto encoded = encodeRequestBody(body);
    if (!encoded)
        co_return std::unexpected(APICallError(encoded.error()));
    spec.jsonBody = std::move(*encoded);
    auto reply =
        co_await performRequest<GeneratedAPI::FileResponse>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return std::move(reply->body);
}

} // namespace

// Applied to upload and download addresses alike. A query is allowed, as presigned addresses
// usually carry their signature there.
bool isValidPresignedURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme().toLower() != u"https")
        return false;
    // A URL can be valid for QUrl and still have no host, as in "https:/path", so this needs its
    // own test.
    if (url.host().isEmpty())
        return false;
    // A present user-info part, even an empty one ("https://@host"), is refused.
    if (!url.userInfo().isNull() || !url.userName().isNull() || !url.password().isNull())
        return false;
    return !url.hasFragment();
}

// Reservation can be any type that is brace-initialised from a file id and a QUrl, in that order.
// The id is assigned by the service, so there is nothing in the request to compare it with; the
// address is what gets checked.
template<class Reservation>
QCoro::Task<APICallOutcome<Reservation>>
initiateFileUpload(APIClient client, QUuid projectID, QString filename, QString contentType, qint64 sizeBytes,
                   QString token, std::stop_token stop)
{
    // Checked before anything is encoded or sent. A size of 0 is refused and 1 is the smallest
    // accepted.
    if (!isBareFilename(filename) || sizeBytes < 1)
        co_return std::unexpected(APICallError(APIError::validation));
    APIRequestSpec spec = requestFor(APIOperation::initiateFileUpload);
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)}};
    spec.token = std::move(token);
    auto body = encodeRequestBody(
        GeneratedAPI::UploadInitRequest{std::move(filename), std::move(contentType), sizeBytes});
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    spec.jsonBody = std::move(*body);
    auto reply =
        co_await performRequest<GeneratedAPI::UploadInitResponse>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Without a usable address the reservation is of no use to the caller, so the whole reply is
    // refused, its file id included.
    auto url = presignedURL(reply->body.uploadUrl);
    if (!url)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    co_return Reservation{reply->body.fileId, std::move(*url)};
}

// The template's body is in this .cpp, so other source files can link only against the types
// instantiated here. A further reservation type needs its own line like these two.
template QCoro::Task<APICallOutcome<ProjectFileUploadReservation>>
    initiateFileUpload<ProjectFileUploadReservation>(APIClient, QUuid, QString, QString, qint64, QString,
                                                     std::stop_token);
template QCoro::Task<APICallOutcome<AudioUploadReservation>>
    initiateFileUpload<AudioUploadReservation>(APIClient, QUuid, QString, QString, qint64, QString,
                                               std::stop_token);

QCoro::Task<APICallOutcome<ProjectFileUploadConfirmation>>
confirmFileUpload(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // Sends a default-constructed body: this overload has no language or frame rate to give.
    auto reply = co_await sendConfirmation(client, projectID, fileID, {}, std::move(token), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    GeneratedAPI::FileResponse &file = *reply;
    if (file.projectId != projectID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // An absent hash is accepted and stays absent in the confirmation. A present one must be
    // exactly 64 hex digits, so 63 digits, or 64 characters with a "g" among them, are refused.
    if (file.storageSha256 &&
        (file.storageSha256->size() != sha256HexLength || containsNonHexDigit(*file.storageSha256)))
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // A deduplicated upload is stored as the file the service already had.
    if (!file.deduplicated && file.id != fileID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // Carries the service's file id, not the one passed in. If the upload was reserved as A and
    // deduplicated to B, the confirmation holds B, and later calls about the file have to use that
    // id.
    co_return ProjectFileUploadConfirmation{file.projectId, file.id, std::move(file.status),
                                            std::move(file.storageSha256), file.deduplicated};
}

// Overload for audio, chosen by the extra language and framerate arguments. An empty framerate is
// handed on as empty.
QCoro::Task<APICallOutcome<AudioUploadConfirmation>> confirmFileUpload(APIClient client, QUuid projectID,
                                                                       QUuid fileID, QString language,
                                                                       std::optional<double> framerate,
                                                                       QString token, std::stop_token stop)
{
    GeneratedAPI::ConfirmUploadBody body;
    body.language = std::move(language);
    body.framerate = framerate;
    auto reply = co_await sendConfirmation(client, projectID, fileID, std::move(body), std::move(token),
                                           std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Stricter than the overload above: the id must be the requested one, whatever the reply's
    // deduplicated flag says.
    if (reply->projectId != projectID || reply->id != fileID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    co_return AudioUploadConfirmation{reply->id, std::move(reply->status)};
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::FileResponse>>>
listProjectFiles(APIClient client, QUuid projectID, QString token, std::stop_token stop)
{
    APIRequestSpec spec = requestFor(APIOperation::listFiles);
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)}};
    spec.token = std::move(token);
    auto reply =
        co_await performRequest<QList<GeneratedAPI::FileResponse>>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The records are handed on as decoded, in the reply's order. An empty list is a success, not
    // an error.
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>>
audioDownloadURL(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    auto reply = co_await performRequest<GeneratedAPI::AudioUrlResponse>(
        client, fileSpec(APIOperation::audioURL, projectID, fileID, std::move(token)), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    const QUrl url(reply->body.url, QUrl::StrictMode);
    // An expiresIn of 0 or less is refused and 1 is accepted, so the caller gets a positive
    // lifetime together with an address that meets the presigned rules.
    if (!url.isValid() || reply->body.expiresIn < 1 || !isValidPresignedURL(url))
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    co_return ProjectAudioDownloadReservation{url, reply->body.expiresIn};
}

QCoro::Task<APICallOutcome<AudioProcessingSnapshot>>
latestJob(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    auto reply = co_await performRequest<GeneratedAPI::JobResponse>(
        client, fileSpec(APIOperation::latestJob, projectID, fileID, std::move(token)), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    GeneratedAPI::JobResponse &job = reply->body;
    // The job is tied to the request by its file id; a job of another file would otherwise be
    // shown as this file's progress.
    if (job.fileId != fileID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // The status goes through jobRunStatus into the application's own type, while the step and
    // error texts are moved over as they are.
    co_return AudioProcessingSnapshot{jobRunStatus(job.status), std::move(job.currentStep),
                                      std::move(job.error)};
}

QCoro::Task<APICallOutcome<ProjectFileUploadReservation>>
LiveProjectFileUploadAPI::initiateFileUpload(QUuid projectID, QString filename, QString contentType,
                                             qint64 sizeBytes, QString token, std::stop_token stop)
{
    // The template argument has to be spelled out, as Reservation appears only in the return type
    // and cannot be deduced. The tavlin:: prefix reaches past the member of the same name.
    return tavlin::initiateFileUpload<ProjectFileUploadReservation>(m_client, projectID, std::move(filename),
                                                                    std::move(contentType), sizeBytes,
                                                                    std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<ProjectFileUploadConfirmation>>
LiveProjectFileUploadAPI::confirmFileUpload(QUuid projectID, QUuid fileID, QString token,
                                            std::stop_token stop)
{
    // Without language and framerate this resolves to the overload that accepts a different id for
    // a deduplicated file.
    return tavlin::confirmFileUpload(m_client, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioUploadReservation>>
LiveAudioUploadAPI::initiateFileUpload(QUuid projectID, QString filename, QString contentType,
                                       qint64 sizeBytes, QString token, std::stop_token stop)
{
    return tavlin::initiateFileUpload<AudioUploadReservation>(m_client, projectID, std::move(filename),
                                                              std::move(contentType), sizeBytes,
                                                              std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioUploadConfirmation>>
LiveAudioUploadAPI::confirmFileUpload(QUuid projectID, QUuid fileID, QString language,
                                      std::optional<double> framerate, QString token, std::stop_token stop)
{
    // The language and framerate arguments select the audio overload, which insists on the same
    // file id.
    return tavlin::confirmFileUpload(m_client, projectID, fileID, std::move(language), framerate,
                                     std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>>
LiveProjectAudioDownloadAPI::audioDownloadURL(QUuid projectID, QUuid fileID, QString token,
                                              std::stop_token stop)
{
    // The client is passed by value, so the task does not depend on this object once it has
    // started.
    return tavlin::audioDownloadURL(m_client, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioProcessingSnapshot>>
LiveAudioProcessingAPI::latestJob(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    return tavlin::latestJob(m_client, projectID, fileID, std::move(token), std::move(stop));
}

} // namespace tavlin
