#pragma once

#include "core/Expected.h"

#include "core/Cancellation.h"
#include "media/PresignedTransferError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

namespace tavlin {

class NetworkSession;

// A local file sent as an upload body: streamed from disk, never read whole. The file is
// opened without following a symbolic link and must still be the same private regular file
// (device, inode, size) when it is opened, and unchanged (status) when the PUT has ended.
struct PresignedUploadFile
{
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;

    friend bool operator==(const PresignedUploadFile &, const PresignedUploadFile &) = default;
};

// The bytes of a PUT: held in memory (the project XML) or streamed from a file (audio).
struct PresignedUploadBody
{
    std::variant<QByteArray, PresignedUploadFile> source;

    static PresignedUploadBody bytes(QByteArray data) { return {std::move(data)}; }
    static PresignedUploadBody file(PresignedUploadFile file) { return {std::move(file)}; }

    friend bool operator==(const PresignedUploadBody &, const PresignedUploadBody &) = default;
};

// PUT these bytes with this content type to this presigned URL.
class PresignedAudioTransport
{
public:
    virtual ~PresignedAudioTransport() = default;

    virtual QCoro::Task<PresignedTransferResult<void>> upload(PresignedUploadBody body, QUrl url,
                                                              QString contentType, std::stop_token stop) = 0;
};

// The same requirement, as the project XML upload holds it.
class PresignedProjectFileTransport
{
public:
    virtual ~PresignedProjectFileTransport() = default;

    virtual QCoro::Task<PresignedTransferResult<void>> upload(PresignedUploadBody body, QUrl url,
                                                              QString contentType, std::stop_token stop) = 0;
};

// The wait after failed attempt `attempt` (1-based); fails only with `cancelled`.
using TransferRetrySleep =
    std::function<QCoro::Task<Cancellable<void>>(qint64 attempt, std::stop_token stop)>;

// The presigned PUT over a network session of its own (no cookies, no cache). "Authorization"
// and "Cookie" are never sent; a 2xx reply ends the upload, any other status is
// invalidResponse; transient network errors are tried again up to maximumAttempts in all. A
// redirect is not followed: its status fails the upload like any other non-2xx reply.
class URLSessionPresignedAudioTransport final : public PresignedAudioTransport,
                                                public PresignedProjectFileTransport
{
public:
    URLSessionPresignedAudioTransport(std::shared_ptr<NetworkSession> session, qint64 maximumAttempts,
                                      TransferRetrySleep retrySleep,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // The application's instance: a session of its own trusting what the build's API session
    // trusts, 3 attempts, waits of 1 s then 2 s.
    static std::shared_ptr<URLSessionPresignedAudioTransport> makeDefault();
    // Waits 2^(attempt - 1) seconds.
    static TransferRetrySleep exponentialSleep();

    QCoro::Task<PresignedTransferResult<void>> upload(PresignedUploadBody body, QUrl url, QString contentType,
                                                      std::stop_token stop) override;

    const std::shared_ptr<NetworkSession> &session() const { return m_session; }
    qint64 maximumAttempts() const { return m_maximumAttempts; }

private:
    std::shared_ptr<NetworkSession> m_session;
    qint64 m_maximumAttempts = 1;
    TransferRetrySleep m_retrySleep;
    std::chrono::milliseconds m_timeout;
};

} // namespace tavlin
