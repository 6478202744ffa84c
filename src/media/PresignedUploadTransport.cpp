/*
 * Sends a body from memory or from a file to a presigned URL with HTTP PUT, and repeats the
 * attempt after a transient network error. upload checks the URL and runs the loop; each pass
 * calls putOnce, which opens the file anew, builds the request, waits for the reply and turns it
 * into a result. The stop token goes through every wait, and a stop ends the loop as cancelled.
 */
#include "media/PresignedUploadTransport.h"

#include "api/NetworkReplyFields.h"
#include "api/NetworkSession.h"
#include "api/operations/UploadOperations.h"
#include "core/NetworkReply.h"
#include "core/Sleep.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <climits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// Opens the body file for one attempt: still the user's own regular file with one name, the
// same device, inode and size as reserved.
PresignedTransferResult<std::unique_ptr<QFile>> openBodyFile(const PresignedUploadFile &file)
{
    const QByteArray path = QFile::encodeName(file.path);
    int fd = -1;
    do {
        // O_NOFOLLOW makes the open fail if the last path component is a symbolic link, and
        // O_NONBLOCK keeps it from hanging on a FIFO. A signal may interrupt the call, hence the
        // loop on EINTR.
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::unexpected(APIError::invalidResponse);
    struct stat status
    {
    };
    // The checks read the open descriptor, not the path, so they describe the very file that will
    // be sent even if the path is replaced meanwhile. The size must match because putOnce
    // announces the reserved size as the content length. A mismatch gives an API error, which
    // upload does not retry.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        status.st_nlink != 1 || std::uint64_t(status.st_dev) != file.device ||
        std::uint64_t(status.st_ino) != file.inode || qint64(status.st_size) != file.size) {
        ::close(fd);
        return std::unexpected(APIError::invalidResponse);
    }
    auto device = std::make_unique<QFile>();
    // On success the QFile owns the descriptor and closes it; until then it has to be closed by
    // hand.
    if (!device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(APIError::invalidResponse);
    }
    return device;
}

QNetworkRequest putRequest(const QUrl &url, const QString &contentType, qint64 length,
                           std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    // Qt takes 0 as no time-out at all, so the lower bound is 1 ms: 0 becomes 1, and 3,000,000,000
    // becomes INT_MAX instead of overflowing the int.
    request.setTransferTimeout(int(std::clamp<qint64>(timeout.count(), 1, INT_MAX)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, length);
    // Never a credential of the session at the storage host.
    request.setRawHeader("Authorization", QByteArray());
    request.setRawHeader("Cookie", QByteArray());
    return request;
}

// Sends one PUT and reads its outcome.
QCoro::Task<PresignedTransferResult<void>> putOnce(std::shared_ptr<NetworkSession> session,
                                                   PresignedUploadBody body, QUrl url, QString contentType,
                                                   std::chrono::milliseconds timeout, std::stop_token stop)
{
    std::unique_ptr<QFile> file;
    // Null when the body is a file, so it is dereferenced only where file is empty.
    const QByteArray *bytes = std::get_if<QByteArray>(&body.source);
    qint64 length = 0;
    if (const auto *source = std::get_if<PresignedUploadFile>(&body.source)) {
        auto opened = openBodyFile(*source);
        if (!opened)
            co_return std::unexpected(opened.error());
        file = std::move(*opened);
        length = source->size;
    } else {
        length = bytes->size();
    }

    const QNetworkRequest request = putRequest(url, contentType, length, timeout);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        file ? session->send(request, "PUT", file.get()) : session->send(request, "PUT", *bytes));
    // The reply reads the body until it is deleted, which may be after this task has ended.
    if (file)
        file.release()->setParent(reply.get());
    auto finished = co_await awaitReply(reply.get(), stop);
    if (!finished)
        co_return std::unexpected(cancelled);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status decides before reply->error() is looked at, since Qt also reports an error for HTTP
    // failures. So 204 succeeds, while 403 and 503 both give invalidResponse and are not retried.
    if (status.isValid()) {
        const int code = status.toInt();
        if (code >= 200 && code <= 299)
            co_return {};
        co_return std::unexpected(APIError::invalidResponse);
    }
    co_return std::unexpected(urlTransferError(reply->error()));
}

} // namespace

// A maximum of 0 or less is raised to 1, so a valid upload is tried at least once.
URLSessionPresignedAudioTransport::URLSessionPresignedAudioTransport(std::shared_ptr<NetworkSession> session,
                                                                     qint64 maximumAttempts,
                                                                     TransferRetrySleep retrySleep,
                                                                     std::chrono::milliseconds timeout)
    : m_session(std::move(session)), m_maximumAttempts(std::max<qint64>(maximumAttempts, 1)),
      m_retrySleep(std::move(retrySleep)), m_timeout(timeout)
{
}

std::shared_ptr<URLSessionPresignedAudioTransport> URLSessionPresignedAudioTransport::makeDefault()
{
    return std::make_shared<URLSessionPresignedAudioTransport>(NetworkSession::forBuild(), 3,
                                                               exponentialSleep());
}

TransferRetrySleep URLSessionPresignedAudioTransport::exponentialSleep()
{
    return [](qint64 attempt, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
        // The wait doubles with each failed attempt: 1 gives 1000 ms, 2 gives 2000 ms, 3 gives
        // 4000 ms. The exponent stops at 16, which keeps the shift in range and the wait at
        // 65,536,000 ms at most.
        const qint64 exponent = std::clamp<qint64>(attempt - 1, 0, 16);
        return sleepFor(std::chrono::milliseconds(1000LL << exponent), std::move(stop));
    };
}

QCoro::Task<PresignedTransferResult<void>> URLSessionPresignedAudioTransport::upload(PresignedUploadBody body,
                                                                                     QUrl url,
                                                                                     QString contentType,
                                                                                     std::stop_token stop)
{
    // Held for the whole upload: the transport object may be dropped by its owner meanwhile.
    const std::shared_ptr<NetworkSession> session = m_session;
    // These are copied for the same reason: after a co_await, this may no longer exist, so the
    // loop uses locals only.
    const qint64 attempts = m_maximumAttempts;
    const TransferRetrySleep retrySleep = m_retrySleep;
    const std::chrono::milliseconds timeout = m_timeout;

    if (!isValidPresignedURL(url))
        co_return std::unexpected(APIError::invalidResponse);
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    for (qint64 attempt = 1;; ++attempt) {
        // The body is passed by value and kept here, so the next attempt can send it again from
        // its start.
        auto sent = co_await putOnce(session, body, url, contentType, timeout, stop);
        if (sent)
            co_return {};
        // Must come before the transient check, because a reply aborted by a stop could pass for a
        // time-out and be retried. A success is returned above even if a stop arrived late.
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
        // With three attempts, time-outs in the first two lead to a retry and the third one is
        // returned to the caller.
        if (attempt >= attempts || !isTransientNetworkError(sent.error()))
            co_return std::unexpected(std::move(sent.error()));
        // An empty function means retrying at once, without a pause.
        if (retrySleep) {
            auto slept = co_await retrySleep(attempt, stop);
            if (!slept)
                co_return std::unexpected(cancelled);
        }
        // Catches a stop when there was no pause, or one that came just as the pause ended, before
        // another request goes out.
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
    }
}

} // namespace tavlin
