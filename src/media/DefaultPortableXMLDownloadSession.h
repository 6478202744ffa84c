/*
 * Declares a session that restores a stored artifact, checks capability tokens, downloads, and
 * reads verified bytes back. One object holds the current identity, the public state and the
 * bookkeeping of the jobs under way. The jobs are static coroutines that receive what they need as
 * arguments, and the restore and download jobs also carry the generation and owner they were
 * started with. The isCurrent and finish methods take those same values, so a late job can be told
 * from the one now registered.
 */
#pragma once

#include "core/Expected.h"

#include "core/TaskLauncher.h"
#include "media/PortableXMLArtifactStore.h"
#include "media/PortableXMLDownloadSession.h"
#include "media/ProjectXMLDownloadCoordinator.h"

#include <QHash>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class APIClientProtocol;
class NetworkSession;

// What the check of a stored artifact found.
struct PortableXMLRestoreVerificationResult
{
    // The default below is missing, so a result nobody filled in can't read as verified.
    enum class Kind { verified, missing, invalid };
    Kind kind = Kind::missing;
    PortableXMLArtifactRecord record; // verified only

    // Compares the record along with the kind: two invalid results with different records are
    // unequal.
    bool operator==(const PortableXMLRestoreVerificationResult &) const = default;
};

// The session of the application. Every piece of work runs in a task the session can cancel,
// and a result is applied only while its generation, owner and identity are still current.
// Tasks hold the session weakly; build it with make().
class DefaultPortableXMLDownloadSession final
    : public PortableXMLDownloadSession,
      public std::enable_shared_from_this<DefaultPortableXMLDownloadSession>
{
public:
    using Operation = std::function<QCoro::Task<std::expected<PortableXMLArtifact, PortableXMLError>>(
        PortableXMLIdentity, QString, std::stop_token)>;
    using CapabilityOperation = std::function<QCoro::Task<std::expected<void, PortableXMLError>>(
        PortableXMLIdentity, QString, std::stop_token)>;
    // Both block and run off the main thread.
    using RestoreOperation = std::function<std::expected<PortableXMLArtifact, PortableXMLError>(
        const PortableXMLArtifactRecord &, const QUrl &, std::stop_token)>;
    using VerifiedReadOperation = std::function<std::expected<QByteArray, PortableXMLError>(
        const PortableXMLArtifactRecord &, const QUrl &, std::stop_token)>;

    // A std::function left empty here throws std::bad_function_call when called, so test it before
    // use.
    struct Configuration
    {
        // May stay empty when operation is set, since that takes the place of its download.
        std::optional<ProjectXMLDownloadCoordinator> coordinator;
        Operation operation; // replaces the coordinator's download when set
        CapabilityOperation capabilityOperation;
        RestoreOperation restoreOperation;
        VerifiedReadOperation verifiedReadOperation;
        std::shared_ptr<PortableXMLArtifactStore> store;
        QUrl artifactsDirectory;
    };

    // The constructor is private because weak_from_this gives a usable pointer only when a
    // shared_ptr owns the object; tasks of a session on the stack would find theirs empty.
    static std::shared_ptr<DefaultPortableXMLDownloadSession> make(Configuration configuration);

    PortableXMLDownloadSessionState state() const override { return m_state; }
    std::optional<PortableXMLIdentity> currentIdentity() const override { return m_currentIdentity; }
    void setIdentity(std::optional<PortableXMLIdentity> identity) override;
    bool provideCapabilityToken(QString token) override;
    bool startDownload(QString capabilityToken) override;
    bool handleAuthenticationRequired() override;
    void resumeAfterAuthentication() override;
    // Two checks for the caller: first whether there is an error, then whether the optional holds
    // bytes, since success can come without them.
    QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
    readVerifiedArtifact(PortableXMLIdentity identity, PortableXMLArtifactRecord record,
                         std::stop_token stop) override;
    // Holds one callback: a new one replaces the last. It isn't called with the present state
    // here, so a caller who needs that reads state().
    void setOnStateChange(std::function<void(const PortableXMLDownloadSessionState &)> callback) override
    {
        m_onStateChange = std::move(callback);
    }

    std::uint64_t generation() const { return m_generation; }
    qsizetype previewReadCount() const { return m_previewReads.size(); }

private:
    // Bookkeeping for one blocking job. Such a job ends early only by looking at its stop token,
    // so its source is kept where cancelling code can reach it. With every field empty, no job is
    // registered.
    struct OffThreadWork
    {
        // Shared, so the job's coroutine can hold the same source, as runRestore does through its
        // work argument; a stop requested through one copy shows in every token.
        std::shared_ptr<std::stop_source> stop;
        // Optional because 0 is a real generation, the one m_generation starts with, and can't
        // stand for "none".
        std::optional<std::uint64_t> generation;
        std::optional<QUuid> ownerID;
    };

    explicit DefaultPortableXMLDownloadSession(Configuration configuration);

    void transition(PortableXMLDownloadSessionState state);
    void cancelVerificationWork();
    void supersede();
    void startCapabilityCheck(PortableXMLIdentity identity, QString token);
    // Pass the values the job captured at its start. Passing the session's present ones would
    // compare it with itself and let a stale job through.
    bool isCurrentRestoreVerification(std::uint64_t g, QUuid owner,
                                      const PortableXMLIdentity &identity) const;
    bool isCurrentDownloadOperation(std::uint64_t g, QUuid owner, const PortableXMLIdentity &identity) const;
    bool isCurrentDownloadVerification(std::uint64_t g, QUuid owner,
                                       const PortableXMLIdentity &identity) const;
    void finishRestoreVerification(std::uint64_t g, QUuid owner);
    void finishDownloadOperation(std::uint64_t g, QUuid owner);
    void finishDownloadVerification(std::uint64_t g, QUuid owner);
    // taskCancelled is an argument because this is a plain method without a stop token to ask.
    void failDownload(const PortableXMLError &error, std::uint64_t g, QUuid owner,
                      const PortableXMLIdentity &identity, bool taskCancelled);

    // Static, since a member coroutine would keep a bare this that dangles if the session dies
    // during a suspension. Lock weak again after a co_await, and don't hold the locked pointer
    // across the next one, or the coroutine keeps the session alive. Arguments come by value
    // because a reference parameter could outlive its target in the same way.
    static QCoro::Task<void> runRestore(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                        PortableXMLIdentity identity, std::uint64_t g, QUuid owner,
                                        std::shared_ptr<std::stop_source> work, std::stop_token stop);
    static QCoro::Task<bool> discardInvalidRecord(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                                  PortableXMLIdentity identity, std::uint64_t g, QUuid owner);
    // The operation is passed by value so the coroutine frame owns it. When it is a lambda
    // coroutine, its captures live in the lambda object, which has to outlast the call.
    static QCoro::Task<void> runCapabilityCheck(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                                CapabilityOperation operation, PortableXMLIdentity identity,
                                                QString token, std::uint64_t g, std::stop_token stop);
    static QCoro::Task<void> runDownload(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                         PortableXMLIdentity identity, QString token, std::uint64_t g,
                                         QUuid owner, std::stop_token stop);
    // Takes no generation or owner, unlike runDownload: the caller names the identity and record
    // to read.
    static QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
    runVerifiedRead(std::weak_ptr<DefaultPortableXMLDownloadSession> weak, PortableXMLIdentity identity,
                    PortableXMLArtifactRecord record, std::stop_token stop);

    Configuration m_config;
    // A table where the other jobs have one slot each, so several reads can be registered at once,
    // each with its own stop source.
    QHash<QUuid, std::shared_ptr<std::stop_source>> m_previewReads;
    std::optional<PortableXMLIdentity> m_currentIdentity;
    TaskHandle m_task;
    OffThreadWork m_restoreVerification;
    // This pair has no stop source beside it because runDownload gets its stop token directly.
    std::optional<std::uint64_t> m_downloadOperationGeneration;
    std::optional<QUuid> m_downloadOperationOwnerID;
    OffThreadWork m_downloadVerification;
    // Must not return to an earlier value: a job started in generation 3 would count as current
    // again if the number went from 4 back to 3.
    std::uint64_t m_generation = 0;
    // An empty optional means no token is waiting, which differs from a waiting empty string.
    std::optional<QString> m_pendingCapabilityToken;
    bool m_pendingAuthenticationRequired = false;
    PortableXMLDownloadSessionState m_state;
    std::function<void(const PortableXMLDownloadSessionState &)> m_onStateChange;
};

// The application's session: none unless api is the live cloud client and the user's
// application data folder is known. Artifacts and records live in "Tavlin/PortableXML" there;
// nothing is created until the first download. The fetches go over session, or over one
// trusting what the build's API session trusts.
std::shared_ptr<PortableXMLDownloadSession>
makeDefaultPortableXMLDownloadSession(const std::shared_ptr<APIClientProtocol> &api,
                                      std::shared_ptr<NetworkSession> session = nullptr);

// The same session over a given client and artifacts folder.
std::shared_ptr<DefaultPortableXMLDownloadSession>
makePortableXMLDownloadSession(APIClient client, QUrl artifactsDirectory,
                               std::shared_ptr<PortableXMLRawTransport> transport);

} // namespace tavlin
