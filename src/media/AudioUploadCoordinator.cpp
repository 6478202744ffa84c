// GCC 12 reports parts of the transfer error variant as maybe-uninitialized when it is moved
// through coroutine results in optimised builds; it is always constructed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "media/AudioUploadCoordinator.h"

#include "api/operations/UploadOperations.h"
#include "core/SHA256Digest.h"
#include "core/UniqueFd.h"
#include "engine/ArtifactRefText.h"
#include "media/ConfirmationRetry.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// Takes a local M4A mixdown to the service in three steps: reserve checks and hashes the file and
// obtains a presigned URL, upload streams the file to that URL, and confirm asks the service to
// start processing. The capability returned by reserve carries the recorded identity, size and
// digest, and the two later steps take it as input. Both of them re-read and re-hash the file
// before going on, and upload does so again after sending. File reading runs on a worker thread,
// while a stop token passed through each step turns into the cancelled error at the checkpoints
// between awaits. The coordinator's methods only forward to the free coroutines here, which hold
// their own copies of all they use.
const QString audioContentType = QStringLiteral("audio/mp4");

// Values are given by position, so their order must match the members of the target type. The
// access time is left out: reading the file may change it, and the comparisons in
// readUploadSnapshot would then fail on an untouched file.
AudioUploadFileStatIdentity statIdentity(const struct stat &status)
{
    return {std::uint64_t(status.st_dev),
            std::uint64_t(status.st_ino),
            qint64(status.st_size),
            std::uint32_t(status.st_uid),
            std::uint64_t(status.st_nlink),
            std::uint32_t(status.st_mode),
            std::int64_t(status.st_mtim.tv_sec),
            std::int64_t(status.st_mtim.tv_nsec),
            std::int64_t(status.st_ctim.tv_sec),
            std::int64_t(status.st_ctim.tv_nsec)};
}

// Reads up to size bytes, repeating reads interrupted by a signal; -1 on failure.
ssize_t readSome(int fd, char *into, size_t size)
{
    // End of file comes back as 0 and a short read as its own count, so callers must loop if they
    // need the full size.
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool isValidFramerate(const std::optional<double> &framerate)
{
    // No frame rate is valid, since the value is optional. 23.976 and 240 pass; 0, 240.5, NaN and
    // infinity are refused.
    return !framerate || (std::isfinite(*framerate) && *framerate > 0 && *framerate <= 240);
}

bool hasM4AExtension(const QUrl &outputURL)
{
    // Only the part after the last dot counts, in any letter case: "take.M4A" passes,
    // "take.m4a.tmp" does not. A URL that is not a local file gives an empty path and is refused.
    return QFileInfo(outputURL.toLocalFile()).suffix().toLower() == u"m4a";
}

QCoro::Task<PresignedTransferResult<AudioUploadCoordinator::Snapshot>> readOffThread(QString path,
                                                                                     std::stop_token stop)
{
    // Hashing a whole file blocks, so it runs on the thread pool. The path and the token are moved
    // into the lambda, so the worker refers to nothing in the caller.
    auto read = QtConcurrent::run([path = std::move(path), stop = std::move(stop)] {
        return AudioUploadCoordinator::readUploadSnapshot(path, stop);
    });
    co_return co_await read;
}

// Whether the file still is what the capability reserved; a failed read is its error.
QCoro::Task<PresignedTransferResult<bool>> isUploadFileUnchanged(AudioUploadCapability capability,
                                                                 std::stop_token stop)
{
    auto snapshot = co_await readOffThread(capability.artifact.outputURL.toLocalFile(), stop);
    if (!snapshot)
        co_return std::unexpected(std::move(snapshot.error()));
    // Times are not compared, so a file that was merely touched still passes. A byte-identical
    // copy put in its place has another inode and fails.
    co_return snapshot->identity == capability.expectedFileIdentity &&
        snapshot->identity.size == capability.expectedSizeBytes &&
        snapshot->digest == capability.expectedDigest;
}

QCoro::Task<PresignedTransferResult<void>> requireUnchanged(AudioUploadCapability capability,
                                                            std::stop_token stop)
{
    // A read error or a cancellation keeps its own error; only a completed comparison that found a
    // difference becomes invalidResponse.
    auto unchanged = co_await isUploadFileUnchanged(std::move(capability), stop);
    if (!unchanged)
        co_return std::unexpected(std::move(unchanged.error()));
    if (!*unchanged)
        co_return std::unexpected(APIError::invalidResponse);
    co_return {};
}

// The file name the reservation announces: the last component, refused when it holds a path
// separator of either kind.
std::optional<QString> uploadFileName(const QUrl &outputURL)
{
    const QString name = QFileInfo(outputURL.toLocalFile()).fileName();
    QString normalized = name;
    // Backslashes are legal in POSIX file names, so fileName() keeps them. For "a\b.m4a" the
    // pieces are "a" and "b.m4a"; the last one differs from the full name, and the name is
    // refused.
    normalized.replace(u'\\', u'/');
    const QStringList pieces = normalized.split(u'/', Qt::SkipEmptyParts);
    if (name.isEmpty() || pieces.isEmpty() || pieces.last() != name)
        return std::nullopt;
    return name;
}

QCoro::Task<PresignedTransferResult<AudioUploadCapability>>
reserveAudio(std::shared_ptr<AudioUploadAPI> api, LocalAudioMixdownArtifact artifact, QUuid projectID,
             QString language, std::optional<double> framerate, QString token, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    // These checks need neither disk nor network, so bad input fails before the file is hashed or
    // anything is reserved.
    if (!AudioUploadCoordinator::isMixdownReference(artifact.artifact) ||
        !hasM4AExtension(artifact.outputURL) || !AudioUploadCoordinator::isAudioUploadLanguage(language) ||
        !isValidFramerate(framerate) || token.isEmpty())
        co_return std::unexpected(APIError::validation);

    auto snapshot = co_await readOffThread(artifact.outputURL.toLocalFile(), stop);
    if (!snapshot)
        co_return std::unexpected(std::move(snapshot.error()));
    const auto name = uploadFileName(artifact.outputURL);
    if (!name || snapshot->identity.size < 1)
        co_return std::unexpected(APIError::validation);

    // The announced size is the one counted while hashing, so size and digest in the capability
    // describe the same bytes.
    auto reserved = co_await api->initiateFileUpload(projectID, *name, audioContentType,
                                                     snapshot->identity.size, token, stop);
    if (!reserved)
        co_return std::unexpected(std::move(reserved.error()));
    if (!isValidPresignedURL(reserved->uploadURL))
        co_return std::unexpected(APIError::invalidResponse);
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    // The artifact is moved only here, after its URL has served for the snapshot and the file
    // name.
    co_return AudioUploadCapability{
        std::move(artifact),     projectID,        std::move(language), framerate,
        snapshot->identity.size, snapshot->digest, snapshot->identity,  *reserved};
}

QCoro::Task<PresignedTransferResult<void>> uploadAudio(std::shared_ptr<PresignedAudioTransport> transport,
                                                       AudioUploadCapability capability, QString token,
                                                       std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!AudioUploadCoordinator::isUsableCapability(capability, token))
        co_return std::unexpected(APIError::validation);
    if (auto before = co_await requireUnchanged(capability, stop); !before)
        co_return std::unexpected(std::move(before.error()));

    // The transport gets the device, inode and size recorded at reservation along with the path,
    // not values looked up again now.
    const PresignedUploadFile file{capability.artifact.outputURL.toLocalFile(),
                                   capability.expectedFileIdentity.device,
                                   capability.expectedFileIdentity.inode, capability.expectedSizeBytes};
    auto sent = co_await transport->upload(PresignedUploadBody::file(file), capability.reservation.uploadURL,
                                           audioContentType, stop);
    if (!sent)
        co_return std::unexpected(std::move(sent.error()));

    // A stop seen here is reported as cancelled even though the transport has already finished
    // sending.
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    // A change while the body streamed would have sent other bytes than those reserved.
    if (auto after = co_await requireUnchanged(capability, stop); !after)
        co_return std::unexpected(std::move(after.error()));
    co_return {};
}

QCoro::Task<PresignedTransferResult<AudioUploadConfirmation>>
confirmAudio(std::shared_ptr<AudioUploadAPI> api, ConfirmationRetryPolicy retry,
             AudioUploadCapability capability, QString token, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!AudioUploadCoordinator::isUsableCapability(capability, token))
        co_return std::unexpected(APIError::validation);
    if (auto unchanged = co_await requireUnchanged(capability, stop); !unchanged)
        co_return std::unexpected(std::move(unchanged.error()));
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);

    const QUuid fileID = capability.reservation.fileID;
    // The lambda captures by reference, which holds because this coroutine's frame stays alive
    // while it awaits the retries. Nothing it uses may be moved from inside it, as each attempt
    // needs the same values again. The file check above is not repeated between attempts.
    auto reply = co_await confirmWithRetries<AudioUploadConfirmation>(
        std::move(retry),
        [&] {
            return api->confirmFileUpload(capability.projectID, fileID, capability.language,
                                          capability.framerate, token, stop);
        },
        stop);
    if (!reply)
        co_return std::unexpected(PresignedTransferError(std::move(reply.error())));
    // The service names file and project; only the status is left to check.
    if (reply->fileID == fileID && reply->status == u"processing")
        co_return AudioUploadConfirmation{reply->fileID, reply->status};
    co_return std::unexpected(APIError::invalidResponse);
}

} // namespace

AudioUploadCoordinator::AudioUploadCoordinator(std::shared_ptr<AudioUploadAPI> api,
                                               std::shared_ptr<PresignedAudioTransport> presignedTransport,
                                               qint64 maximumConfirmationAttempts,
                                               TransferRetrySleep confirmationRetrySleep)
    : m_api(std::move(api)), m_presignedTransport(std::move(presignedTransport)),
      m_confirmationRetry{maximumConfirmationAttempts, std::move(confirmationRetrySleep)}
{
}

AudioUploadCoordinator
AudioUploadCoordinator::makeDefault(std::shared_ptr<AudioUploadAPI> api,
                                    std::shared_ptr<PresignedAudioTransport> presignedTransport)
{
    ConfirmationRetryPolicy retry = ConfirmationRetryPolicy::standard();
    return AudioUploadCoordinator(std::move(api), std::move(presignedTransport), retry.maximumAttempts,
                                  std::move(retry.sleep));
}

QCoro::Task<PresignedTransferResult<AudioUploadCapability>>
AudioUploadCoordinator::reserve(LocalAudioMixdownArtifact artifact, QUuid projectID, QString language,
                                std::optional<double> framerate, QString token, std::stop_token stop) const
{
    // The arguments and the shared API pointer are passed by value into the coroutine's frame, so
    // the running task does not depend on this coordinator staying alive.
    return reserveAudio(m_api, std::move(artifact), projectID, std::move(language), framerate,
                        std::move(token), std::move(stop));
}

QCoro::Task<PresignedTransferResult<void>>
AudioUploadCoordinator::upload(AudioUploadCapability capability, QString token, std::stop_token stop) const
{
    return uploadAudio(m_presignedTransport, std::move(capability), std::move(token), std::move(stop));
}

QCoro::Task<PresignedTransferResult<AudioUploadConfirmation>>
AudioUploadCoordinator::confirm(AudioUploadCapability capability, QString token, std::stop_token stop) const
{
    return confirmAudio(m_api, m_confirmationRetry, std::move(capability), std::move(token), std::move(stop));
}

// Hashes the file through one descriptor and accepts the result only if the file's status is the
// same before and after reading, and the path still names that file. It blocks, so the coroutines
// call it through readOffThread.
PresignedTransferResult<AudioUploadCoordinator::Snapshot>
AudioUploadCoordinator::readUploadSnapshot(const QString &path, std::stop_token stop)
{
    const QByteArray encoded = QFile::encodeName(path);
    int raw = -1;
    do {
        // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
        // O_NONBLOCK keeps it from hanging on a named pipe without a writer, which the
        // regular-file check below then refuses.
        raw = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0)
        return std::unexpected(APIError::invalidResponse);
    const UniqueFd fd(raw);

    struct stat opened
    {
    };
    if (::fstat(fd.get(), &opened) != 0)
        return std::unexpected(APIError::invalidResponse);
    const AudioUploadFileStatIdentity before = statIdentity(opened);
    // The link count must be exactly one: a second hard link is refused, and so is a file already
    // unlinked, whose count is 0.
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() || opened.st_nlink != 1 || before.size < 1)
        return std::unexpected(APIError::invalidResponse);
    // The limit is tested before hashing; a file of exactly the maximum size passes.
    if (before.size > maximumFileSize)
        return std::unexpected(SizeLimitExceeded{maximumFileSize});

    SHA256Digest digest;
    // The buffer can stay uninitialized because only the n bytes just read are hashed.
    QByteArray chunk(qsizetype(std::min(readChunkSize, before.size)), Qt::Uninitialized);
    qint64 total = 0;
    while (total < before.size) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        // Never asks for more than the size seen at the start: with chunks of 4 and a size of 10,
        // full reads ask for 4, 4 and 2.
        const qint64 wanted = std::min(readChunkSize, before.size - total);
        const ssize_t n = readSome(fd.get(), chunk.data(), size_t(wanted));
        // Zero here means the file ended before its recorded size, so it shrank while being read.
        if (n <= 0)
            return std::unexpected(APIError::invalidResponse);
        updateDigest(digest, QByteArrayView(chunk.constData(), n));
        total += n;
    }
    // One more byte is requested past the recorded size. Anything but end of file means the file
    // grew or the read failed.
    char extra = 0;
    if (readSome(fd.get(), &extra, 1) != 0)
        return std::unexpected(APIError::invalidResponse);

    struct stat afterRead
    {
    };
    // Comparing modification and change times also catches a rewrite in place that kept the size.
    if (::fstat(fd.get(), &afterRead) != 0 || statIdentity(afterRead) != before)
        return std::unexpected(APIError::invalidResponse);
    struct stat named
    {
    };
    // The descriptor would not notice a rename over the path, so the name is looked up again.
    // lstat does not follow links, so a symbolic link put there differs too.
    if (::lstat(encoded.constData(), &named) != 0 || statIdentity(named) != before)
        return std::unexpected(APIError::invalidResponse);
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    return Snapshot{digest.finish(), {before.device, before.inode, before.size}};
}

bool AudioUploadCoordinator::isMixdownReference(const ArtifactRef &ref)
{
    if (ref.kind != ArtifactRef::Kind::artifact)
        return false;
    // Empty pieces are kept, so "/mixdown/id" and "mixdown//id" both split into three and are
    // refused.
    const QStringList pieces = ref.path.split(u'/');
    return pieces.size() == 2 && pieces[0] == u"mixdown" && canonicalUuid(pieces[1]).has_value();
}

bool AudioUploadCoordinator::isAudioUploadLanguage(QStringView text)
{
    static const QStringList raw{QStringLiteral("multi"), QStringLiteral("ru"), QStringLiteral("en"),
                                 QStringLiteral("es"),    QStringLiteral("fr"), QStringLiteral("de"),
                                 QStringLiteral("it"),    QStringLiteral("pt"), QStringLiteral("ja"),
                                 QStringLiteral("ko"),    QStringLiteral("zh")};
    // The match is exact and case-sensitive: "en" passes, "EN" and "en-US" do not.
    return raw.contains(text);
}

bool AudioUploadCoordinator::isUsableCapability(const AudioUploadCapability &capability, const QString &token)
{
    // Repeats the input rules of reserve and adds the upload URL, since a capability comes back
    // from the caller. It does not look at the file; requireUnchanged does that next.
    return !token.isEmpty() && isValidPresignedURL(capability.reservation.uploadURL) &&
           isMixdownReference(capability.artifact.artifact) &&
           hasM4AExtension(capability.artifact.outputURL) && isAudioUploadLanguage(capability.language) &&
           isValidFramerate(capability.framerate);
}

} // namespace tavlin
