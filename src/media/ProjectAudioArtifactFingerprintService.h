#pragma once

#include "core/Expected.h"
#include "media/AudioProcessingIdentityStoreError.h"
#include "media/ProjectAudioArtifactFingerprint.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

namespace tavlin {

// The one way the application hashes a local audio artifact: size, SHA-256 and stable
// identity of a private regular file, read once per unchanged file. Concurrent requests for
// the same unchanged file share one run; a finished result is kept until the file's stable
// identity changes or a later run for it fails. Callable from any thread; hashing runs on the
// global thread pool.
class ProjectAudioArtifactFingerprintService
{
public:
    using Error = AudioProcessingIdentityStoreError;
    template<class T> using Result = std::expected<T, Error>;
    // Called on the run's own thread before the file is opened: true when that is the main thread.
    using WorkObserver = std::function<void(bool onMainThread)>;

    struct WorkResult
    {
        ProjectAudioArtifactFingerprint fingerprint;
        ProjectAudioArtifactStableIdentity stableIdentity{};

        bool operator==(const WorkResult &) const = default;
    };

    struct InFlight
    {
        ProjectAudioArtifactStableIdentity stableIdentity{};
        QUuid token;
        QFuture<Result<WorkResult>> task;
    };
    struct Ready
    {
        WorkResult result;
    };
    using Entry = std::variant<InFlight, Ready>;

    // The size of the one buffer a run reads through.
    static constexpr qint64 chunkSize = 1024 * 1024;

    explicit ProjectAudioArtifactFingerprintService(WorkObserver workObserver = {});
    ProjectAudioArtifactFingerprintService(const ProjectAudioArtifactFingerprintService &) = delete;
    ProjectAudioArtifactFingerprintService &
    operator=(const ProjectAudioArtifactFingerprintService &) = delete;

    // invalidData on every failure: not a file URL, missing, a link, not a private regular
    // file of the user with one link, empty, unreadable, or changed while being read.
    QCoro::Task<Result<ProjectAudioArtifactSecureFingerprint>> fingerprint(QUrl url);

    // The stable identity of the path's own status (no link followed), for a regular file of
    // the user with one link and at least one byte.
    static Result<ProjectAudioArtifactStableIdentity> stableIdentity(const QUrl &url);
    // One blocking hashing run that proves the file did not change while it was read.
    static Result<WorkResult> readSecureFingerprint(const QUrl &url);

private:
    struct Shared
    {
        WorkObserver workObserver;
        std::mutex lock;
        QHash<QUrl, Entry> entries;
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
