/*
 * Hashes local audio files on the thread pool and remembers a result for as long as the file looks
 * unchanged. A request takes the file's status identity, then looks up the cleaned URL in a table
 * guarded by one mutex: a finished entry with the same identity answers at once, a running one is
 * joined, and otherwise a new run replaces the entry. A run carries a token and settles the table
 * only while that token is still there. Failures are not kept, so the next request tries again.
 */
#include "media/ProjectAudioArtifactFingerprintService.h"

#include "core/SHA256Digest.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using FingerprintStoreError = AudioProcessingIdentityStoreError;

// A second link would let the content change through another name, so a link count other than 1 is
// refused along with foreign owners and empty files.
bool isUsableArtifactStatus(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1 &&
           status.st_size > 0;
}

// Gives different spellings of a path one table key: /a/./b/../c.m4a becomes /a/c.m4a. Links are
// not resolved.
QUrl standardizedFileURL(const QUrl &url)
{
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Closes the descriptor however the run ends.
struct FingerprintDescriptor
{
    int fd = -1;
    ~FingerprintDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

ProjectAudioArtifactStableIdentity stableIdentity(const struct stat &status)
{
    // The status-change time is included because a program can set the modification time back
    // after a write, while the change time still moves.
    return {static_cast<qint64>(status.st_dev),          static_cast<qint64>(status.st_ino),
            static_cast<qint64>(status.st_size),         static_cast<qint64>(status.st_mtim.tv_sec),
            static_cast<qint64>(status.st_mtim.tv_nsec), static_cast<qint64>(status.st_ctim.tv_sec),
            static_cast<qint64>(status.st_ctim.tv_nsec)};
}

ProjectAudioArtifactFingerprintService::ProjectAudioArtifactFingerprintService(WorkObserver workObserver)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->workObserver = std::move(workObserver);
}

auto ProjectAudioArtifactFingerprintService::stableIdentity(const QUrl &url)
    -> Result<ProjectAudioArtifactStableIdentity>
{
    if (!url.isLocalFile())
        return std::unexpected(FingerprintStoreError::invalidData());
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0 ||
        !isUsableArtifactStatus(status))
        return std::unexpected(FingerprintStoreError::invalidData());
    return tavlin::stableIdentity(status);
}

auto ProjectAudioArtifactFingerprintService::readSecureFingerprint(const QUrl &url) -> Result<WorkResult>
{
    if (!url.isLocalFile())
        return std::unexpected(FingerprintStoreError::invalidData());
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // O_NOFOLLOW refuses a link in the last path component, and O_NONBLOCK keeps the open from
    // hanging on a FIFO, which the status check below then rejects.
    FingerprintDescriptor file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return std::unexpected(FingerprintStoreError::invalidData());
    struct stat before
    {
    };
    if (::fstat(file.fd, &before) != 0 || !isUsableArtifactStatus(before))
        return std::unexpected(FingerprintStoreError::invalidData());

    SHA256Digest digest;
    QByteArray buffer(chunkSize, '\0');
    qint64 missing = before.st_size;
    while (missing > 0) {
        // A file of 2.5 MiB asks for 1 MiB, 1 MiB and 0.5 MiB; a short read just lowers missing by
        // what came.
        const ssize_t count =
            ::read(file.fd, buffer.data(), static_cast<size_t>(std::min(missing, chunkSize)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::unexpected(FingerprintStoreError::invalidData());
        digest.update(QByteArrayView(buffer.constData(), count));
        missing -= count;
    }
    // The file must end exactly where its status said it would.
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer.data(), 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 0)
            return std::unexpected(FingerprintStoreError::invalidData());
        break;
    }

    struct stat byName
    {
    };
    struct stat after
    {
    };
    // The descriptor shows changes to the file that was read; the lookup by name shows whether the
    // path now leads to another file, as after a rename over it.
    if (::lstat(path.constData(), &byName) != 0 || ::fstat(file.fd, &after) != 0)
        return std::unexpected(FingerprintStoreError::invalidData());
    const auto identity = tavlin::stableIdentity(after);
    if (tavlin::stableIdentity(before) != identity || tavlin::stableIdentity(byName) != identity ||
        !S_ISREG(byName.st_mode))
        return std::unexpected(FingerprintStoreError::invalidData());
    return WorkResult{{static_cast<qint64>(before.st_size), sha256HexString(digest.finish())},
                      identity};
}

QCoro::Task<ProjectAudioArtifactFingerprintService::Result<ProjectAudioArtifactSecureFingerprint>>
ProjectAudioArtifactFingerprintService::fingerprint(QUrl url)
{
    if (!url.isLocalFile())
        co_return std::unexpected(FingerprintStoreError::invalidData());
    const QUrl key = standardizedFileURL(url);
    const Result<ProjectAudioArtifactStableIdentity> identity = stableIdentity(key);
    if (!identity)
        co_return std::unexpected(identity.error());

    std::optional<QFuture<Result<WorkResult>>> run;
    {
        const std::lock_guard lock(m_shared->lock);
        const auto found = m_shared->entries.constFind(key);
        if (found != m_shared->entries.cend()) {
            if (const auto *ready = std::get_if<Ready>(&*found);
                ready && ready->result.stableIdentity == *identity) {
                const WorkResult &result = ready->result;
                co_return ProjectAudioArtifactSecureFingerprint{
                    result.fingerprint.sizeBytes, result.fingerprint.sha256, result.stableIdentity};
            }
            // A running entry for an older identity is not joined, because its hash may belong to
            // the earlier content; run stays empty and a new one starts.
            if (const auto *inFlight = std::get_if<InFlight>(&*found);
                inFlight && inFlight->stableIdentity == *identity)
                run = inFlight->task;
        }
        if (!run) {
            // The entry is stored before the run can finish: the run takes the same lock to
            // settle it, and only while it still owns the key.
            const QUuid token = QUuid::createUuid();
            // The lambda holds the shared state and not the service, so a run may outlive the
            // service object. If the file changes during a first run, a request can start a second
            // one and replace the entry; the first then finds a foreign token, leaves the entry
            // alone and still hands its own result to its callers.
            run = QtConcurrent::run([shared = m_shared, key, token]() -> Result<WorkResult> {
                if (shared->workObserver)
                    shared->workObserver(onMainThread());
                Result<WorkResult> result = readSecureFingerprint(key);
                const std::lock_guard settle(shared->lock);
                const auto entry = shared->entries.find(key);
                const auto *owner = entry == shared->entries.end() ? nullptr : std::get_if<InFlight>(&*entry);
                if (owner && owner->token == token) {
                    // The stored identity is the one the run itself read, which can be newer than
                    // the one requested.
                    if (result)
                        *entry = Ready{*result};
                    else
                        shared->entries.erase(entry);
                }
                return result;
            });
            m_shared->entries.insert(key, InFlight{*identity, token, *run});
        }
    }

    QFuture<Result<WorkResult>> pending = *run;
    // The lock's block has ended before this wait, so the mutex is not held while the coroutine is
    // suspended.
    const Result<WorkResult> result = co_await pending;
    if (!result)
        co_return std::unexpected(result.error());
    co_return ProjectAudioArtifactSecureFingerprint{result->fingerprint.sizeBytes, result->fingerprint.sha256,
                                                    result->stableIdentity};
}

} // namespace tavlin
