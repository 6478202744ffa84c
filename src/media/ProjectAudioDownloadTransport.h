#pragma once

#include "core/Expected.h"

#include "api/operations/ProjectAudioDownloadReservation.h"
#include "media/ContentRange.h"
#include "media/PresignedTransferError.h"
#include "media/ProjectAudioDownloadProgress.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class NetworkSession;

// Called on the main thread with every change of the transferred byte count.
using ProjectAudioDownloadProgressHandler = std::function<void(const ProjectAudioDownloadProgress &)>;

// The ranged transfer of a presigned download address into a partial file.
class PresignedAudioDownloadTransport
{
public:
    virtual ~PresignedAudioDownloadTransport() = default;

    // Appends from offset (the bytes the partial file already holds) to the end of the file.
    virtual QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
    download(ProjectAudioDownloadReservation reservation, QString partialFilePath, qint64 offset,
             ProjectAudioDownloadProgressHandler progress, std::stop_token stop) = 0;
};

// Transfers over a network session of its own (no cookies, no cache; its TLS configuration
// decides which servers are trusted) with "Accept-Encoding: identity" and without
// "Authorization" and "Cookie". The body streams into the partial file chunk by chunk. A
// redirect is followed only to a valid presigned address. A server that ignores the range, or
// answers 416 with another length, gets one transfer from byte 0.
class URLSessionPresignedAudioDownloadTransport final : public PresignedAudioDownloadTransport
{
public:
    explicit URLSessionPresignedAudioDownloadTransport(
        std::shared_ptr<NetworkSession> session,
        std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Trusting what the build's API session trusts.
    static std::shared_ptr<URLSessionPresignedAudioDownloadTransport> makeDefault();

    QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
    download(ProjectAudioDownloadReservation reservation, QString partialFilePath, qint64 offset,
             ProjectAudioDownloadProgressHandler progress, std::stop_token stop) override;

private:
    std::shared_ptr<NetworkSession> m_session;
    std::chrono::milliseconds m_timeout;
};

} // namespace tavlin
