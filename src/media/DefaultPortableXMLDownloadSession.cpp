/*
 * Takes the portable XML of one identity through its states: a stored record is verified first,
 * availability may be checked next, and a download is verified, saved and read back before it
 * counts as ready. The tasks are static coroutines that hold a weak pointer and lock it again
 * after a wait before they touch the session. Starting something new goes through supersede(),
 * which raises the generation, so a task that wakes late sees that its own number is out of date
 * and leaves the state alone. File work runs on the thread pool with copies of what it needs and a
 * stop source of its own.
 */
#include "media/DefaultPortableXMLDownloadSession.h"

#include "api/operations/LiveAPIClientSignIn.h"
#include "media/PortableXMLArtifactFiles.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

using State = PortableXMLDownloadSessionState;
using ArtifactFailure = PortableXMLArtifactFailure::Kind;
using Restore = PortableXMLRestoreVerificationResult;

// Decides which failed states startDownload() may leave. An authentication failure falls to the
// default, so resumeAfterAuthentication() has to move the session on first.
bool isRetryable(const PortableXMLArtifactFailure &failure)
{
    switch (failure.kind) {
    case ArtifactFailure::sourceUnavailable:
    case ArtifactFailure::metadataUnavailable:
    case ArtifactFailure::integrityFailure:
    case ArtifactFailure::connectionUnavailable:
    case ArtifactFailure::storageUnavailable:
        return true;
    default:
        return false;
    }
}

// Waits for off-thread work; a stop of the waiting task is passed on to the work.
template<class T>
QCoro::Task<T> awaitWork(QFuture<T> future, std::shared_ptr<std::stop_source> work, std::stop_token stop)
{
    // The callback stays registered until the future has finished, and runs at once if the stop
    // came earlier. A stop merely asks the work to end: this coroutine still waits for its result.
    // The captured pointer keeps the stop source alive meanwhile.
    std::stop_callback forward(stop, [work] { work->request_stop(); });
    co_return co_await future;
}

// Off the main thread: does the stored record of identity still hold up on this machine?
std::expected<Restore, Cancelled>
verifyRestore(const std::shared_ptr<PortableXMLArtifactStore> &store,
              const DefaultPortableXMLDownloadSession::RestoreOperation &restore, const QUrl &directory,
              const PortableXMLIdentity &identity, std::stop_token stop)
{
    // This result makes runRestore() delete the record, so it is kept for a record that could not
    // be read, belongs to another identity or did not pass the check.
    const Restore invalid{Restore::Kind::invalid, {}};
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    const auto stored = store ? store->record(identity.projectID)
                              : PortableXMLArtifactStore::Result<std::optional<PortableXMLArtifactRecord>>();
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    if (!stored)
        return invalid;
    if (!*stored)
        return Restore{Restore::Kind::missing, {}};
    const PortableXMLArtifactRecord record = **stored;
    if (record.identity != identity)
        return invalid;
    if (!restore)
        return invalid;
    const auto artifact = restore(record, directory, stop);
    // Cancellation is tested before the artifact is judged. Otherwise an interrupted check would
    // count as invalid and a good record would be deleted.
    if (stop.stop_requested() || (!artifact && artifact.error().isCancelled()))
        return std::unexpected(cancelled);
    if (!artifact || artifact->identity != identity)
        return invalid;
    return Restore{Restore::Kind::verified, record};
}

} // namespace

// The tasks get their pointer from weak_from_this(), which works only for an object owned by a
// shared_ptr, so sessions are created here.
std::shared_ptr<DefaultPortableXMLDownloadSession>
DefaultPortableXMLDownloadSession::make(Configuration configuration)
{
    return std::shared_ptr<DefaultPortableXMLDownloadSession>(
        new DefaultPortableXMLDownloadSession(std::move(configuration)));
}

DefaultPortableXMLDownloadSession::DefaultPortableXMLDownloadSession(Configuration configuration)
    : m_config(std::move(configuration))
{
}

// The listener runs synchronously, inside this call, and finds the new state already stored.
void DefaultPortableXMLDownloadSession::transition(PortableXMLDownloadSessionState state)
{
    m_state = std::move(state);
    if (m_onStateChange)
        m_onStateChange(m_state);
}

// Requests a stop of the preview reads and of both kinds of verification, then forgets them
// without waiting. Clearing the entries also makes the isCurrent checks fail for their former
// owners.
void DefaultPortableXMLDownloadSession::cancelVerificationWork()
{
    for (const auto &read : std::as_const(m_previewReads))
        read->request_stop();
    m_previewReads.clear();
    if (m_restoreVerification.stop)
        m_restoreVerification.stop->request_stop();
    m_restoreVerification = {};
    if (m_downloadVerification.stop)
        m_downloadVerification.stop->request_stop();
    m_downloadVerification = {};
    m_downloadOperationGeneration.reset();
    m_downloadOperationOwnerID.reset();
}

// Ends whatever the session is doing, leaving state and identity to the caller. Callers read
// m_generation after this call; a number taken before it would already be out of date.
void DefaultPortableXMLDownloadSession::supersede()
{
    m_task.cancel();
    cancelVerificationWork();
    m_task = {};
    ++m_generation; // wraps around
}

// The generation rules out a restore from before the last supersede(), the owner ties the entry to
// one setIdentity() call, and a null stop source means the verification has been finished or
// cancelled.
bool DefaultPortableXMLDownloadSession::isCurrentRestoreVerification(
    std::uint64_t g, QUuid owner, const PortableXMLIdentity &identity) const
{
    return m_restoreVerification.stop && m_restoreVerification.generation == g &&
           m_restoreVerification.ownerID == owner && m_generation == g && m_currentIdentity == identity;
}

bool DefaultPortableXMLDownloadSession::isCurrentDownloadOperation(std::uint64_t g, QUuid owner,
                                                                   const PortableXMLIdentity &identity) const
{
    return m_downloadOperationGeneration == g && m_downloadOperationOwnerID == owner && m_generation == g &&
           m_currentIdentity == identity;
}

// Verification is the later part of a download, so both the operation and its verification entry
// have to belong to the caller.
bool DefaultPortableXMLDownloadSession::isCurrentDownloadVerification(
    std::uint64_t g, QUuid owner, const PortableXMLIdentity &identity) const
{
    return isCurrentDownloadOperation(g, owner, identity) && m_downloadVerification.stop &&
           m_downloadVerification.generation == g && m_downloadVerification.ownerID == owner;
}

// Clears the entry just for its own owner, so a task that ends late cannot wipe the entry of its
// successor.
void DefaultPortableXMLDownloadSession::finishRestoreVerification(std::uint64_t g, QUuid owner)
{
    if (m_restoreVerification.generation == g && m_restoreVerification.ownerID == owner)
        m_restoreVerification = {};
}

void DefaultPortableXMLDownloadSession::finishDownloadVerification(std::uint64_t g, QUuid owner)
{
    if (m_downloadVerification.generation == g && m_downloadVerification.ownerID == owner)
        m_downloadVerification = {};
}

// Ends the verification along with the operation. For a caller that no longer owns the operation
// this does nothing, which lets failDownload() call it without a check on cancellation.
void DefaultPortableXMLDownloadSession::finishDownloadOperation(std::uint64_t g, QUuid owner)
{
    if (m_downloadOperationGeneration != g || m_downloadOperationOwnerID != owner)
        return;
    finishDownloadVerification(g, owner);
    m_downloadOperationGeneration.reset();
    m_downloadOperationOwnerID.reset();
}

// Starts over even when the identity is the same as before: running work is superseded and the
// stored record is verified again. Without an identity the session ends up idle and launches
// nothing.
void DefaultPortableXMLDownloadSession::setIdentity(std::optional<PortableXMLIdentity> identity)
{
    supersede();
    // A token or sign-in demand noted during an earlier verification must not carry over to the
    // new identity.
    m_pendingCapabilityToken.reset();
    m_pendingAuthenticationRequired = false;
    m_currentIdentity = identity;
    if (!identity) {
        transition(State::idle());
        return;
    }
    transition(State::of(State::Kind::verifying, *identity));

    const std::uint64_t g = m_generation;
    const QUuid owner = QUuid::createUuid();
    auto work = std::make_shared<std::stop_source>();
    // Registered before the launch, since runRestore() compares its generation and owner with this
    // entry and gives up if they differ.
    m_restoreVerification = {work, g, owner};
    std::weak_ptr<DefaultPortableXMLDownloadSession> weak = weak_from_this();
    m_task = launchTask("portable XML restore",
                        [weak, identity = *identity, g, owner, work](std::stop_token stop) {
                            return runRestore(weak, identity, g, owner, work, stop);
                        });
}

// Waits for verifyRestore() and turns its result into the next state: a verified record becomes
// ready, a missing one leads to checking or available, and an invalid one is deleted and then
// treated as missing.
QCoro::Task<void>
DefaultPortableXMLDownloadSession::runRestore(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                              PortableXMLIdentity identity, std::uint64_t g, QUuid owner,
                                              std::shared_ptr<std::stop_source> work, std::stop_token stop)
{
    QFuture<std::expected<Restore, Cancelled>> verification;
    {
        // The strong pointer ends with this block, so the wait below does not keep the session
        // alive. The work gets copies of the store, operation and directory for the same reason.
        const auto self = weak.lock();
        if (!self)
            co_return;
        verification = QtConcurrent::run(
            [store = self->m_config.store, restore = self->m_config.restoreOperation,
             directory = self->m_config.artifactsDirectory, identity, token = work->get_token()] {
                return verifyRestore(store, restore, directory, identity, token);
            });
    }
    const auto result = co_await awaitWork(verification, work, stop);

    auto self = weak.lock();
    if (!self)
        co_return;
    // A cancelled verification says nothing about the record, so no state is announced and nothing
    // is deleted.
    if (!result) {
        self->finishRestoreVerification(g, owner);
        co_return;
    }
    if (stop.stop_requested() || !self->isCurrentRestoreVerification(g, owner, identity))
        co_return;
    if (result->kind == Restore::Kind::invalid) {
        // Released for the wait and locked again after it. A removal that failed has already been
        // announced by discardInvalidRecord(), so false just ends the task.
        self.reset();
        const bool discarded = co_await discardInvalidRecord(weak, identity, g, owner);
        self = weak.lock();
        if (!discarded || !self || !self->isCurrentRestoreVerification(g, owner, identity))
            co_return;
    }
    self->finishRestoreVerification(g, owner);
    if (result->kind == Restore::Kind::verified) {
        self->transition(State::ready(result->record));
        self->m_task = {};
        co_return;
    }
    // With a capability operation the session has to pass through checking; without one the
    // download is available at once. A sign-in demand that came during verification is announced
    // here, after the stored record has had its chance to become ready.
    const bool checks = bool(self->m_config.capabilityOperation);
    const bool authenticationPending = self->m_pendingAuthenticationRequired;
    if (checks && authenticationPending) {
        self->m_pendingAuthenticationRequired = false;
        self->transition(State::failed(identity, {ArtifactFailure::authenticationRequired, std::nullopt}));
    } else {
        self->transition(State::of(checks ? State::Kind::checking : State::Kind::available, identity));
    }
    // Cleared before startCapabilityCheck(), which puts its own task into this member.
    self->m_task = {};
    if (checks && !authenticationPending && self->m_pendingCapabilityToken) {
        // The exchange empties the member, so a token kept during verification is used for one
        // check.
        const QString token = *std::exchange(self->m_pendingCapabilityToken, std::nullopt);
        self->startCapabilityCheck(identity, token);
    }
}

// Returns true once the record is removed; the caller then has to test again whether it is
// current. It returns false in silence when there is no store or the restore is out of date. When
// the removal fails in a current restore, it ends the verification and announces
// storageUnavailable itself.
QCoro::Task<bool>
DefaultPortableXMLDownloadSession::discardInvalidRecord(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                                        PortableXMLIdentity identity, std::uint64_t g,
                                                        QUuid owner)
{
    QFuture<PortableXMLArtifactStore::Result<void>> removal;
    {
        const auto self = weak.lock();
        if (!self || !self->isCurrentRestoreVerification(g, owner, identity) || !self->m_config.store)
            co_return false;
        removal = QtConcurrent::run([store = self->m_config.store, projectID = identity.projectID] {
            return store->removeRecord(projectID);
        });
    }
    const auto removed = co_await removal;
    if (removed)
        co_return true;
    const auto self = weak.lock();
    if (self && self->isCurrentRestoreVerification(g, owner, identity)) {
        self->finishRestoreVerification(g, owner);
        self->transition(State::failed(identity, {ArtifactFailure::storageUnavailable, std::nullopt}));
        self->m_task = {};
    }
    co_return false;
}

// Returns whether the token was accepted. During verification it is kept for runRestore(), a later
// token replacing an earlier one; in checking it starts a check right away; in other states it is
// refused.
bool DefaultPortableXMLDownloadSession::provideCapabilityToken(QString token)
{
    if (!m_currentIdentity || token.isEmpty() || !m_config.capabilityOperation)
        return false;
    switch (m_state.kind) {
    case State::Kind::verifying:
        m_pendingCapabilityToken = token;
        return true;
    case State::Kind::checking:
        startCapabilityCheck(*m_currentIdentity, token);
        return true;
    default:
        return false;
    }
}

void DefaultPortableXMLDownloadSession::startCapabilityCheck(PortableXMLIdentity identity, QString token)
{
    if (!m_config.capabilityOperation)
        return;
    // Cancels a check that is still running, so the newest token decides the outcome.
    supersede();
    const std::uint64_t g = m_generation;
    transition(State::of(State::Kind::checking, identity));
    std::weak_ptr<DefaultPortableXMLDownloadSession> weak = weak_from_this();
    m_task = launchTask("portable XML capability check", [weak, operation = m_config.capabilityOperation,
                                                          identity, token, g](std::stop_token stop) {
        return runCapabilityCheck(weak, operation, identity, token, g, stop);
    });
}

// The operation is a parameter, so it and whatever it captured live in the coroutine frame during
// the wait, even if the session goes away.
QCoro::Task<void> DefaultPortableXMLDownloadSession::runCapabilityCheck(
    std::weak_ptr<DefaultPortableXMLDownloadSession> weak, CapabilityOperation operation,
    PortableXMLIdentity identity, QString token, std::uint64_t g, std::stop_token stop)
{
    const auto checked = co_await operation(identity, token, stop);
    const auto self = weak.lock();
    if (!self || self->m_generation != g || self->m_currentIdentity != identity || stop.stop_requested())
        co_return;
    if (checked) {
        self->transition(State::of(State::Kind::available, identity));
    } else {
        // Cancellation is no answer about availability and must not show as a failure.
        if (checked.error().isCancelled())
            co_return;
        self->transition(State::failed(identity, portableXMLArtifactFailure(checked.error())));
    }
    self->m_task = {};
}

// Returns true when a download was started, not when it has succeeded; its outcome arrives as a
// state change. On false nothing has changed and running work goes on.
bool DefaultPortableXMLDownloadSession::startDownload(QString capabilityToken)
{
    if (!m_currentIdentity || capabilityToken.isEmpty() || (!m_config.operation && !m_config.coordinator))
        return false;
    const PortableXMLIdentity identity = *m_currentIdentity;
    switch (m_state.kind) {
    case State::Kind::available:
        break;
    // Without a capability operation the download need not wait for the restore, which supersede()
    // below then cancels. With one, the check that follows the restore would be skipped, so the
    // call is refused.
    case State::Kind::verifying:
        if (m_config.capabilityOperation)
            return false;
        break;
    case State::Kind::failed:
        if (m_state.identity != identity || !isRetryable(m_state.failure))
            return false;
        break;
    default:
        return false;
    }
    supersede();
    const std::uint64_t g = m_generation;
    const QUuid owner = QUuid::createUuid();
    // These two values identify the running download; failDownload() and the isCurrent tests
    // compare a task's own copies with them.
    m_downloadOperationGeneration = g;
    m_downloadOperationOwnerID = owner;
    transition(State::of(State::Kind::downloading, identity));
    std::weak_ptr<DefaultPortableXMLDownloadSession> weak = weak_from_this();
    m_task = launchTask("portable XML download",
                        [weak, identity, token = capabilityToken, g, owner](std::stop_token stop) {
                            return runDownload(weak, identity, token, g, owner, stop);
                        });
    return true;
}

// Sorts the end of an unsuccessful download. A cancelled error closes the operation without a
// state change, a cancelled task or an outdated download changes nothing, and the rest becomes a
// failed state that startDownload() may be able to leave.
void DefaultPortableXMLDownloadSession::failDownload(const PortableXMLError &error, std::uint64_t g,
                                                     QUuid owner, const PortableXMLIdentity &identity,
                                                     bool taskCancelled)
{
    if (error.isCancelled()) {
        finishDownloadOperation(g, owner);
        return;
    }
    if (taskCancelled || !isCurrentDownloadOperation(g, owner, identity))
        return;
    finishDownloadOperation(g, owner);
    transition(State::failed(identity, portableXMLArtifactFailure(error)));
    m_task = {};
}

QCoro::Task<void>
DefaultPortableXMLDownloadSession::runDownload(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                               PortableXMLIdentity identity, QString token, std::uint64_t g,
                                               QUuid owner, std::stop_token stop)
{
    using Obtained = std::expected<PortableXMLArtifact, PortableXMLError>;
    // Copied out of the session so that the transfer can run without holding it.
    Operation operation;
    std::optional<ProjectXMLDownloadCoordinator> coordinator;
    {
        const auto self = weak.lock();
        if (!self)
            co_return;
        operation = self->m_config.operation;
        coordinator = self->m_config.coordinator;
    }
    // Stands when neither source is set, a case startDownload() already refuses. If both are set,
    // the operation is used and the coordinator ignored.
    Obtained obtained = std::unexpected(PortableXMLError(ProjectXMLDownloadError::Kind::invalidMetadata));
    if (operation)
        obtained = co_await operation(identity, token, stop);
    else if (coordinator)
        obtained = co_await coordinator->downloadArtifact(identity, token, stop);

    auto self = weak.lock();
    if (!self)
        co_return;
    if (!obtained)
        co_return self->failDownload(obtained.error(), g, owner, identity, stop.stop_requested());
    if (stop.stop_requested())
        co_return self->failDownload(cancelled, g, owner, identity, true);
    // Tested before the artifact is looked at, so a result for an earlier request cannot register
    // a verification in the current one.
    if (self->m_generation != g || self->m_currentIdentity != identity)
        co_return;
    if (obtained->identity != identity)
        co_return self->failDownload(ProjectXMLDownloadError::Kind::identityMismatch, g, owner, identity,
                                     false);

    // The record keeps the bare file name; the directory is passed separately at each check. Hash
    // and dialect are stored in lower case, whatever case the download reported.
    const PortableXMLArtifactRecord record{obtained->identity,          obtained->localURL.fileName(),
                                           obtained->sha256.toLower(),  obtained->sizeBytes,
                                           obtained->dialect.toLower(), obtained->locatorPolicy};
    auto work = std::make_shared<std::stop_source>();
    self->m_downloadVerification = {work, g, owner};
    // The new file goes through the same restore operation that setIdentity() uses later, so a
    // download is not saved unless a restore would accept it now.
    auto verification = QtConcurrent::run([restore = self->m_config.restoreOperation,
                                           directory = self->m_config.artifactsDirectory, record,
                                           token = work->get_token()]() -> Obtained {
        if (token.stop_requested())
            return std::unexpected(cancelled);
        Obtained checked = restore
                               ? restore(record, directory, token)
                               : Obtained(std::unexpected(ProjectXMLDownloadError::Kind::invalidMetadata));
        if (token.stop_requested())
            return std::unexpected(cancelled);
        return checked;
    });
    self.reset();
    const Obtained checked = co_await awaitWork(verification, work, stop);

    self = weak.lock();
    // An outdated task leaves in silence: whoever superseded it has already taken charge of the
    // state.
    if (!self || stop.stop_requested() || !self->isCurrentDownloadVerification(g, owner, identity))
        co_return;
    if (!checked)
        co_return self->failDownload(checked.error(), g, owner, identity, false);
    if (checked->identity != identity)
        co_return self->failDownload(ProjectXMLDownloadError::Kind::identityMismatch, g, owner, identity,
                                     false);

    auto store = self->m_config.store;
    self.reset();
    if (!store)
        co_return;
    // Futures are named first: GCC 12 destroys a temporary inside co_await twice.
    auto saving = QtConcurrent::run([store, record] { return store->save(record); });
    const auto saved = co_await saving;
    self = weak.lock();
    if (!self)
        co_return;
    if (!saved)
        co_return self->failDownload(saved.error(), g, owner, identity, stop.stop_requested());
    if (!self->isCurrentDownloadVerification(g, owner, identity))
        co_return;
    self.reset();
    auto reading =
        QtConcurrent::run([store, projectID = identity.projectID] { return store->record(projectID); });
    // Reading the record back shows that the store returns exactly what was saved. An absent or
    // differing record counts as publicationFailed.
    const auto readBack = co_await reading;
    self = weak.lock();
    if (!self)
        co_return;
    if (!readBack)
        co_return self->failDownload(readBack.error(), g, owner, identity, stop.stop_requested());
    if (!*readBack || **readBack != record)
        co_return self->failDownload(ProjectXMLDownloadError::Kind::publicationFailed, g, owner, identity,
                                     stop.stop_requested());
    // The session may have been superseded during the read, and ready must not overwrite the state
    // of newer work.
    if (!self->isCurrentDownloadVerification(g, owner, identity))
        co_return;
    // Ended before the transition, so a listener finds no download in progress when it hears of
    // ready.
    self->finishDownloadOperation(g, owner);
    self->transition(State::ready(record));
    self->m_task = {};
}

// Returns false without an identity. During verification the demand is merely noted, so a stored
// record can still become ready without signing in; in other states, ready included, running work
// is superseded and the failure is announced at once.
bool DefaultPortableXMLDownloadSession::handleAuthenticationRequired()
{
    if (!m_currentIdentity)
        return false;
    if (m_state.kind == State::Kind::verifying) {
        m_pendingAuthenticationRequired = true;
        return true;
    }
    supersede();
    m_pendingCapabilityToken.reset();
    m_pendingAuthenticationRequired = false;
    transition(State::failed(*m_currentIdentity, {ArtifactFailure::authenticationRequired, std::nullopt}));
    return true;
}

// Acts on an authentication failure of the current identity and ignores other states. Entering
// checking starts no check: the session then waits for provideCapabilityToken().
void DefaultPortableXMLDownloadSession::resumeAfterAuthentication()
{
    if (!m_currentIdentity || m_state.kind != State::Kind::failed || m_state.identity != *m_currentIdentity ||
        m_state.failure.kind != ArtifactFailure::authenticationRequired)
        return;
    m_pendingAuthenticationRequired = false;
    transition(State::of(m_config.capabilityOperation ? State::Kind::checking : State::Kind::available,
                         *m_currentIdentity));
}

QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
DefaultPortableXMLDownloadSession::readVerifiedArtifact(PortableXMLIdentity identity,
                                                        PortableXMLArtifactRecord record,
                                                        std::stop_token stop)
{
    return runVerifiedRead(weak_from_this(), std::move(identity), std::move(record), std::move(stop));
}

// Reads the bytes of the artifact the session currently presents as ready. An empty optional means
// the session is gone, or is not or no longer ready with this record, so the caller has nothing to
// show; an error concerns a read that is still current.
QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
DefaultPortableXMLDownloadSession::runVerifiedRead(std::weak_ptr<DefaultPortableXMLDownloadSession> weak,
                                                   PortableXMLIdentity identity,
                                                   PortableXMLArtifactRecord record, std::stop_token stop)
{
    using Read = std::expected<QByteArray, PortableXMLError>;
    // The references point to parameters in the coroutine frame, so they stay valid across the
    // wait.
    const auto isCurrent = [&identity, &record](const DefaultPortableXMLDownloadSession &session,
                                                std::uint64_t g) {
        return session.m_generation == g && session.m_currentIdentity == identity &&
               session.m_state == State::ready(record);
    };
    // Several reads may run side by side, so each registers its stop source under its own key.
    // Reading does not call supersede() and leaves the generation as it is.
    const QUuid key = QUuid::createUuid();
    std::uint64_t g = 0;
    auto work = std::make_shared<std::stop_source>();
    QFuture<Read> reading;
    {
        const auto self = weak.lock();
        if (!self || !isCurrent(*self, self->m_generation))
            co_return std::nullopt;
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
        g = self->m_generation;
        self->m_previewReads.insert(key, work);
        reading = QtConcurrent::run([read = self->m_config.verifiedReadOperation,
                                     directory = self->m_config.artifactsDirectory, record,
                                     token = work->get_token()]() -> Read {
            if (token.stop_requested())
                return std::unexpected(cancelled);
            Read bytes = read ? read(record, directory, token)
                              : Read(std::unexpected(ProjectXMLDownloadError::Kind::invalidMetadata));
            if (token.stop_requested())
                return std::unexpected(cancelled);
            return bytes;
        });
    }
    const Read bytes = co_await awaitWork(reading, work, stop);

    const auto self = weak.lock();
    if (!self)
        co_return std::nullopt;
    // Removing an absent key does nothing, so this also works after cancelVerificationWork() has
    // emptied the map.
    self->m_previewReads.remove(key);
    // Comes before the error check: a read stopped by supersede() gives an empty optional instead
    // of a cancellation error.
    if (!isCurrent(*self, g))
        co_return std::nullopt;
    if (!bytes)
        co_return std::unexpected(bytes.error());
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return std::optional<QByteArray>(*bytes);
}

// Wires a session to the coordinator for checks and downloads, and to verifyStoredArtifact() for
// restores and previews.
std::shared_ptr<DefaultPortableXMLDownloadSession>
makePortableXMLDownloadSession(APIClient client, QUrl artifactsDirectory,
                               std::shared_ptr<PortableXMLRawTransport> transport)
{
    ProjectXMLDownloadCoordinator coordinator{std::move(client), artifactsDirectory, std::move(transport),
                                              [] { return PortableXMLFileResult<void>(); }};
    DefaultPortableXMLDownloadSession::Configuration configuration;
    configuration.capabilityOperation = [coordinator](PortableXMLIdentity identity, QString token,
                                                      std::stop_token stop) {
        return coordinator.checkAvailability(std::move(identity), std::move(token), std::move(stop));
    };
    // Moved after the lambda above has taken its copy; in the reverse order the check would run on
    // a moved-from coordinator.
    configuration.coordinator = std::move(coordinator);
    configuration.restoreOperation =
        [](const PortableXMLArtifactRecord &record, const QUrl &directory,
           std::stop_token stop) -> std::expected<PortableXMLArtifact, PortableXMLError> {
        // A restore needs just the artifact's description. The read operation below passes true
        // instead and treats absent bytes as invalidMetadata.
        auto verified = verifyStoredArtifact(record, directory, false, stop);
        if (!verified)
            return std::unexpected(verified.error());
        return verified->artifact;
    };
    configuration.verifiedReadOperation =
        [](const PortableXMLArtifactRecord &record, const QUrl &directory,
           std::stop_token stop) -> std::expected<QByteArray, PortableXMLError> {
        auto verified = verifyStoredArtifact(record, directory, true, stop);
        if (!verified)
            return std::unexpected(verified.error());
        if (!verified->bytes)
            return std::unexpected(ProjectXMLDownloadError::Kind::invalidMetadata);
        return std::move(*verified->bytes);
    };
    configuration.store = std::make_shared<FilePortableXMLArtifactStore>(artifactsDirectory);
    // Moved last, because the coordinator and the store above are built from the same value.
    configuration.artifactsDirectory = std::move(artifactsDirectory);
    return DefaultPortableXMLDownloadSession::make(std::move(configuration));
}

// Returns null when the API is not a LiveAPIClientSignIn, which supplies the client used here, or
// when the platform names no data directory. Callers have to handle a null session.
std::shared_ptr<PortableXMLDownloadSession>
makeDefaultPortableXMLDownloadSession(const std::shared_ptr<APIClientProtocol> &api,
                                      std::shared_ptr<NetworkSession> session)
{
    const auto live = std::dynamic_pointer_cast<LiveAPIClientSignIn>(api);
    if (!live)
        return nullptr;
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (support.isEmpty())
        return nullptr;
    // On Linux, with the usual data directory, this gives ~/.local/share/Tavlin/PortableXML.
    const QUrl directory = QUrl::fromLocalFile(QDir(support).filePath(QStringLiteral("Tavlin/PortableXML")));
    return makePortableXMLDownloadSession(
        live->client(), directory,
        session ? std::make_shared<URLSessionPortableXMLRawTransport>(std::move(session))
                : URLSessionPortableXMLRawTransport::makeDefault());
}

} // namespace tavlin
