#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIFiles.h"
#include "api/operations/AudioProcessingSnapshot.h"
#include "api/operations/AudioUploadConfirmation.h"
#include "api/operations/AudioUploadReservation.h"
#include "api/operations/ProjectAudioDownloadReservation.h"
#include "api/operations/ProjectFileUploadConfirmation.h"
#include "api/operations/ProjectFileUploadReservation.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// Whether an address the service handed out for a direct transfer may be used: it parses, its
// scheme is https (any letter case), it has a host, and it carries no user, password or fragment
// (not even empty ones). Port, path and query are not looked at.
bool isValidPresignedURL(const QUrl &url);

// Reserves an upload slot. The file name must be non-empty and hold no "/" or "\", and the size
// must be at least 1, else validation before anything is built. An upload address that does not
// parse or is not a valid presigned address is invalidResponse. Reservation is
// ProjectFileUploadReservation or AudioUploadReservation.
template<class Reservation>
QCoro::Task<APICallOutcome<Reservation>>
initiateFileUpload(APIClient client, QUuid projectID, QString filename, QString contentType, qint64 sizeBytes,
                   QString token, std::stop_token stop);

extern template QCoro::Task<APICallOutcome<ProjectFileUploadReservation>>
    initiateFileUpload<ProjectFileUploadReservation>(APIClient, QUuid, QString, QString, qint64, QString,
                                                     std::stop_token);
extern template QCoro::Task<APICallOutcome<AudioUploadReservation>>
    initiateFileUpload<AudioUploadReservation>(APIClient, QUuid, QString, QString, qint64, QString,
                                               std::stop_token);

// Confirms the project's timeline upload with an empty body. The reply must name the project,
// carry a well-formed digest when it has one, and name the reserved file unless the service
// deduplicated the upload.
QCoro::Task<APICallOutcome<ProjectFileUploadConfirmation>>
confirmFileUpload(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop);

// Confirms the audio upload with its language and, when known, its frame rate (both checked by
// the caller). The reply must name the project and the reserved file.
QCoro::Task<APICallOutcome<AudioUploadConfirmation>> confirmFileUpload(APIClient client, QUuid projectID,
                                                                       QUuid fileID, QString language,
                                                                       std::optional<double> framerate,
                                                                       QString token, std::stop_token stop);

// The project's files in the order the service sent them, unfiltered.
QCoro::Task<APICallOutcome<QList<GeneratedAPI::FileResponse>>>
listProjectFiles(APIClient client, QUuid projectID, QString token, std::stop_token stop);

// A time-limited address of the file's audio: it must parse, live at least one second and be a
// valid presigned address.
QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>>
audioDownloadURL(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop);

// The file's latest processing job; a job of another file is invalidResponse.
QCoro::Task<APICallOutcome<AudioProcessingSnapshot>>
latestJob(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop);

class ProjectFileUploadAPI
{
public:
    virtual ~ProjectFileUploadAPI() = default;

    virtual QCoro::Task<APICallOutcome<ProjectFileUploadReservation>>
    initiateFileUpload(QUuid projectID, QString filename, QString contentType, qint64 sizeBytes,
                       QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<ProjectFileUploadConfirmation>>
    confirmFileUpload(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
};

class AudioUploadAPI
{
public:
    virtual ~AudioUploadAPI() = default;

    virtual QCoro::Task<APICallOutcome<AudioUploadReservation>>
    initiateFileUpload(QUuid projectID, QString filename, QString contentType, qint64 sizeBytes,
                       QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioUploadConfirmation>>
    confirmFileUpload(QUuid projectID, QUuid fileID, QString language, std::optional<double> framerate,
                      QString token, std::stop_token stop) = 0;
};

class ProjectAudioDownloadAPI
{
public:
    virtual ~ProjectAudioDownloadAPI() = default;

    virtual QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>>
    audioDownloadURL(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
};

class AudioProcessingAPI
{
public:
    virtual ~AudioProcessingAPI() = default;

    virtual QCoro::Task<APICallOutcome<AudioProcessingSnapshot>>
    latestJob(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
};

class LiveProjectFileUploadAPI final : public ProjectFileUploadAPI
{
public:
    explicit LiveProjectFileUploadAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<ProjectFileUploadReservation>>
    initiateFileUpload(QUuid projectID, QString filename, QString contentType, qint64 sizeBytes,
                       QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<ProjectFileUploadConfirmation>>
    confirmFileUpload(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveAudioUploadAPI final : public AudioUploadAPI
{
public:
    explicit LiveAudioUploadAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<AudioUploadReservation>> initiateFileUpload(QUuid projectID, QString filename,
                                                                           QString contentType,
                                                                           qint64 sizeBytes, QString token,
                                                                           std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioUploadConfirmation>>
    confirmFileUpload(QUuid projectID, QUuid fileID, QString language, std::optional<double> framerate,
                      QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveProjectAudioDownloadAPI final : public ProjectAudioDownloadAPI
{
public:
    explicit LiveProjectAudioDownloadAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>>
    audioDownloadURL(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveAudioProcessingAPI final : public AudioProcessingAPI
{
public:
    explicit LiveAudioProcessingAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<AudioProcessingSnapshot>>
    latestJob(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
