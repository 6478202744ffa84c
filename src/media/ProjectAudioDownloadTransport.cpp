// GCC 12 reports parts of the transfer error variant as maybe-uninitialized when it is moved
// through coroutine results in optimised builds; it is always constructed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "media/ProjectAudioDownloadTransport.h"

#include "api/NetworkReplyFields.h"
#include "api/NetworkSession.h"
#include "api/operations/UploadOperations.h"
#include "core/NetworkReply.h"
#include "core/UniqueFd.h"
#include "media/ProjectAudioDownloadCoordinator.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cerrno>
#include <climits>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// Counts requests, not hops: the check in run lets 15 redirects be followed, and a redirect in the
// 16th response ends the transfer.
constexpr int maximumRedirects = 16;
constexpr qint64 readChunkSize = 1 << 20;

QNetworkRequest downloadRequest(const QUrl &url, qint64 offset, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    // A transfer timeout of 0 would switch it off in Qt, so the value is kept at 1 ms or more; the
    // upper bound keeps the cast to int in range.
    request.setTransferTimeout(int(std::clamp<qint64>(timeout.count(), 1, INT_MAX)));
    request.setRawHeader("Authorization", QByteArray());
    request.setRawHeader("Cookie", QByteArray());
    // The range is open-ended: offset 4096 gives bytes=4096-, that is everything from the 4097th
    // byte on. Offset 0 asks for the whole file without a Range header.
    if (offset != 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    return request;
}

// Aborting from inside one of the reply's own signals makes it report its end twice.
void abortLater(QNetworkReply &reply)
{
    QMetaObject::invokeMethod(&reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// The partial file must be the user's own regular file with one name, holding exactly offset bytes.
PresignedTransferResult<void> checkPartialFile(const QString &path, qint64 offset)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        qint64(status.st_size) != offset)
        return std::unexpected(APIError::invalidResponse);
    return {};
}

// One transfer attempt: the reply's status decides once, then the body streams into the partial
// file. Lives on the calling thread; the reply's signals drive it.
class RangeDownloadOperation
{
public:
    RangeDownloadOperation(QString partialFilePath, qint64 requestedOffset,
                           ProjectAudioDownloadProgressHandler progressHandler)
        : m_partialFilePath(std::move(partialFilePath)), m_requestedOffset(requestedOffset),
          m_progressHandler(std::move(progressHandler))
    {
    }

    QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
    run(std::shared_ptr<NetworkSession> session, QNetworkRequest request, std::stop_token stop);

private:
    // A response moves waiting to redirected, streaming or complete; run turns redirected back
    // into waiting for the next request. failed can follow waiting or streaming, and nothing leads
    // out of complete or failed.
    enum class Phase { waiting, redirected, streaming, complete, failed };

    void onHeaders(QNetworkReply &reply);
    void onData(QNetworkReply &reply);
    void fail(QNetworkReply &reply, PresignedTransferError error);
    PresignedTransferResult<void> openPartialFile(qint64 start);
    void reportProgress()
    {
        if (m_progressHandler)
            m_progressHandler({m_receivedBytes, m_totalBytes});
    }

    QString m_partialFilePath;
    qint64 m_requestedOffset = 0;
    ProjectAudioDownloadProgressHandler m_progressHandler;
    Phase m_phase = Phase::waiting;
    std::optional<QUrl> m_redirect;
    UniqueFd m_file;
    qint64 m_receivedBytes = 0;
    // Stays empty when the response does not tell the full length; then the checks against it are
    // skipped.
    std::optional<qint64> m_totalBytes;
    std::optional<PresignedTransferError> m_responseError;
    std::stop_token m_stop;
};

void RangeDownloadOperation::fail(QNetworkReply &reply, PresignedTransferError error)
{
    // The phase changes at once while the abort is queued, so data that still arrives in between
    // is not written. run returns the stored error after the reply has ended.
    m_phase = Phase::failed;
    if (!m_responseError)
        m_responseError = std::move(error);
    abortLater(reply);
}

PresignedTransferResult<void> RangeDownloadOperation::openPartialFile(qint64 start)
{
    const QByteArray path = QFile::encodeName(m_partialFilePath);
    struct stat existing
    {
    };
    // A missing file is created empty first and then goes through the same checks as an old one.
    // With offset 0 it passes; if 4096 bytes were expected, the new file's size of 0 fails the
    // check.
    if (::lstat(path.constData(), &existing) != 0) {
        if (errno != ENOENT)
            return std::unexpected(APIError::invalidResponse);
        // O_EXCL makes the call fail if something took the name after lstat, and 0600 keeps the
        // file private to the user.
        const int created =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created < 0)
            return std::unexpected(TransferFileError{TransferFileError::Code::fileWriteUnknown});
        ::close(created);
    }
    if (auto checked = checkPartialFile(m_partialFilePath, m_requestedOffset); !checked)
        return checked;
    const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(TransferFileError{TransferFileError::Code::fileWriteFailed});
    m_file.reset(fd);
    struct stat opened
    {
    };
    // Checked again on the open descriptor, because the path could have been given to another file
    // between the check and the open.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
        opened.st_nlink != 1 || qint64(opened.st_size) != m_requestedOffset)
        return std::unexpected(APIError::invalidResponse);
    // A start of 0 empties the file even when a resume was asked for, so old bytes cannot remain
    // behind a shorter body. A start of 4096 leaves the first 4096 bytes and writes on after them.
    const bool positioned =
        start > 0 ? ::lseek(fd, off_t(start), SEEK_SET) == off_t(start) : ::ftruncate(fd, 0) == 0;
    if (!positioned)
        return std::unexpected(TransferFileError{TransferFileError::Code::fileWriteFailed});
    return {};
}

void RangeDownloadOperation::onHeaders(QNetworkReply &reply)
{
    // Runs from metaDataChanged and from each onData call; after the first decision the phase is
    // no longer waiting and later calls do nothing.
    if (m_phase != Phase::waiting)
        return;
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status yet, for instance after a connection failure: the phase stays waiting and run
    // reports the error when the reply ends.
    if (!statusAttribute.isValid())
        return;
    const int status = statusAttribute.toInt();
    const qint64 expectedLength = declaredContentLength(reply);

    // The target must pass the same URL check as the first address, and a relative one is resolved
    // against the current URL. A target that fails is not followed, and the response goes on to
    // the range validation as it is.
    if (status >= 300 && status <= 399 && reply.hasRawHeader("Location")) {
        const QUrl target = reply.url().resolved(QUrl(QString::fromUtf8(reply.rawHeader("Location"))));
        if (target.isValid() && isValidPresignedURL(target)) {
            m_phase = Phase::redirected;
            m_redirect = target;
            abortLater(reply);
            return;
        }
    }

    const auto contentRange =
        reply.hasRawHeader("Content-Range")
            ? std::optional<QString>(QString::fromLatin1(reply.rawHeader("Content-Range")))
            : std::nullopt;
    auto validated = validateRangeResponse(status, contentRange, expectedLength, m_requestedOffset);
    if (!validated)
        return fail(reply, std::move(validated.error()));
    if (validated->complete) {
        // The partial file already holds the whole file.
        if (auto checked = checkPartialFile(m_partialFilePath, m_requestedOffset); !checked)
            return fail(reply, checked.error());
        // Nothing needs to be fetched: with 5000 bytes on disk the progress becomes 5000 of 5000,
        // and the rest of the response is dropped by the abort.
        m_receivedBytes = m_requestedOffset;
        m_totalBytes = m_requestedOffset;
        m_phase = Phase::complete;
        reportProgress();
        abortLater(reply);
        return;
    }
    const qint64 start = validated->start;
    if (auto opened = openPartialFile(start); !opened)
        return fail(reply, opened.error());
    m_phase = Phase::streaming;
    m_receivedBytes = start;
    m_totalBytes = validated->total;
    reportProgress();
}

void RangeDownloadOperation::onData(QNetworkReply &reply)
{
    onHeaders(reply);
    // A cancel asked for while the reply still holds data stops the writing at the next chunk.
    while (m_phase == Phase::streaming && reply.bytesAvailable() > 0 && !m_stop.stop_requested()) {
        const QByteArray chunk = reply.read(std::min(readChunkSize, reply.bytesAvailable()));
        if (chunk.isEmpty())
            return;
        // The new total is checked before writing: with 4096 of 5000 received, a 1000-byte chunk
        // would make 5096 and fails before its first byte reaches the file.
        qint64 count = 0;
        if (__builtin_add_overflow(m_receivedBytes, qint64(chunk.size()), &count) ||
            (m_totalBytes && count > *m_totalBytes))
            return fail(reply, APIError::invalidResponse);
        for (qsizetype done = 0; done < chunk.size();) {
            const ssize_t n = ::write(m_file.get(), chunk.constData() + done, size_t(chunk.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(reply, TransferFileError{TransferFileError::Code::fileWriteFailed});
            done += n;
        }
        m_receivedBytes = count;
        reportProgress();
    }
}

QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
RangeDownloadOperation::run(std::shared_ptr<NetworkSession> session, QNetworkRequest request,
                            std::stop_token stop)
{
    m_stop = stop;
    for (int redirects = 0;; ++redirects) {
        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(session->send(request, "GET", QByteArray()));
        // Declared after the reply and so destroyed before it, which drops both connections before
        // the reply goes away.
        QObject context;
        QNetworkReply *raw = reply.get();
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &context, [this, raw] { onHeaders(*raw); });
        QObject::connect(raw, &QIODevice::readyRead, &context, [this, raw] { onData(*raw); });
        auto finished = co_await awaitReply(raw, stop);
        // Picks up bytes that are still buffered when the reply ends, and the headers if no signal
        // brought them.
        if (finished)
            onData(*raw);
        const bool closed = m_file.close();
        // Cancelled, also where the reply ended while its last chunks were left unwritten.
        if (!finished || (stop.stop_requested() && m_phase == Phase::streaming &&
                          (!m_totalBytes || m_receivedBytes < *m_totalBytes)))
            co_return std::unexpected(cancelled);

        // The phases and the stored error are tested before the reply's own error, because a
        // redirect, a complete file and fail all abort the reply, and an aborted reply reports an
        // error too.
        if (m_phase == Phase::redirected) {
            if (redirects + 1 >= maximumRedirects)
                co_return std::unexpected(APIError::invalidResponse);
            // The request is reused with just a new URL, so the Range header and timeout go along
            // to the next address.
            request.setUrl(*m_redirect);
            m_phase = Phase::waiting;
            m_redirect.reset();
            continue;
        }
        if (m_phase == Phase::complete)
            co_return ProjectAudioDownloadProgress{m_receivedBytes, m_totalBytes};
        if (m_responseError)
            co_return std::unexpected(std::move(*m_responseError));
        // A write error can surface as late as close, so a failed close spoils an otherwise good
        // transfer.
        if (!closed)
            co_return std::unexpected(TransferFileError{TransferFileError::Code::fileWriteFailed});
        if (raw->error() != QNetworkReply::NoError)
            co_return std::unexpected(urlTransferError(raw->error()));
        if (m_phase == Phase::waiting) // ended without a status
            co_return std::unexpected(APIError::invalidResponse);
        // With a known length of 5000, 4000 received bytes fail; with no known length a non-empty
        // body is enough. Failure leaves the partial file in place.
        if (m_receivedBytes > 0 && (!m_totalBytes || *m_totalBytes == m_receivedBytes))
            co_return ProjectAudioDownloadProgress{m_receivedBytes, m_totalBytes};
        co_return std::unexpected(APIError::invalidResponse);
    }
}

QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
runOperation(std::shared_ptr<NetworkSession> session, QNetworkRequest request, QString partialFilePath,
             qint64 offset, ProjectAudioDownloadProgressHandler progress, std::stop_token stop)
{
    // The operation sits in this coroutine's frame, which keeps its address valid for the signal
    // handlers until run has finished.
    RangeDownloadOperation operation(std::move(partialFilePath), offset, std::move(progress));
    co_return co_await operation.run(std::move(session), std::move(request), std::move(stop));
}

} // namespace

URLSessionPresignedAudioDownloadTransport::URLSessionPresignedAudioDownloadTransport(
    std::shared_ptr<NetworkSession> session, std::chrono::milliseconds timeout)
    : m_session(std::move(session)), m_timeout(timeout)
{
}

std::shared_ptr<URLSessionPresignedAudioDownloadTransport>
URLSessionPresignedAudioDownloadTransport::makeDefault()
{
    return std::make_shared<URLSessionPresignedAudioDownloadTransport>(NetworkSession::forBuild());
}

QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
URLSessionPresignedAudioDownloadTransport::download(ProjectAudioDownloadReservation reservation,
                                                    QString partialFilePath, qint64 offset,
                                                    ProjectAudioDownloadProgressHandler progress,
                                                    std::stop_token stop)
{
    // Copied before the first wait, so nothing after it touches the transport object, which may be
    // gone by then.
    const std::shared_ptr<NetworkSession> session = m_session;
    const std::chrono::milliseconds timeout = m_timeout;

    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!reservation.url.isValid() || !isValidPresignedURL(reservation.url) || offset < 0)
        co_return std::unexpected(APIError::invalidResponse);

    auto first = co_await runOperation(session, downloadRequest(reservation.url, offset, timeout),
                                       partialFilePath, offset, progress, stop);
    // A restart is made just for errors marked as range recovery, and only where old bytes exist;
    // at offset 0 it would repeat the same request.
    if (first || offset == 0 || !first.error().isRangeRecovery())
        co_return first;

    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (auto removed = ProjectAudioDownloadCoordinator::removePartialFile(partialFilePath); !removed)
        co_return std::unexpected(std::move(removed.error()));
    co_return co_await runOperation(session, downloadRequest(reservation.url, 0, timeout), partialFilePath, 0,
                                    progress, stop);
}

} // namespace tavlin
