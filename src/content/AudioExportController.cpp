/*
 * Loads and saves export settings, and delivers side files by loading, choosing a destination,
 * writing and opening. Work runs in coroutines, so each suspension may end with the controller
 * destroyed, a newer operation started or the owner changed. A guarded pointer detects the first,
 * and separate generation counters for settings and exports detect the second. A delivery also
 * compares its owner and stop token through one isCurrent check. State changes go through
 * publishChanges, and the export state moves from loading to ready to delivering and back to idle,
 * or to failed.
 */
#include "content/AudioExportController.h"

#include "api/LostWriteReply.h"
#include "api/TokenStore.h"
#include "api/operations/ExportOperations.h"
#include "content/AudioExportSideFileDelivery.h"
#include "content/StandardFrameRate.h"

#include <cmath>

namespace tavlin {

namespace {

// The session token, or none when it cannot be read or is empty.
QCoro::Task<std::optional<QString>> readToken(std::shared_ptr<TokenStore> store)
{
    auto token = co_await store->read();
    // Three cases give no token: the read failed, nothing is stored, or the stored text is empty.
    if (!token || !*token || (*token)->isEmpty())
        co_return std::nullopt;
    QString value = **token;
    co_return value;
}

bool isWritable(const AudioExportDestination &destination)
{
    using Kind = AudioExportDestination::Kind;
    return destination.kind == Kind::premiere || destination.kind == Kind::resolve ||
           destination.kind == Kind::finalCut;
}

// The outcome that tells the user why a save failed.
AudioExportLocalDeliveryOutcome failedDeliveryOutcome(AudioExportDeliveryError error)
{
    using Outcome = AudioExportLocalDeliveryOutcome;
    switch (error) {
    case AudioExportDeliveryError::diskFull:
        return Outcome::diskFull;
    case AudioExportDeliveryError::fileTooLarge:
        return Outcome::fileTooLarge;
    case AudioExportDeliveryError::invalidDestination:
        return Outcome::unsuitableDestination;
    case AudioExportDeliveryError::folderNotWritable:
        return Outcome::folderNotWritable;
    case AudioExportDeliveryError::nameTooLong:
        return Outcome::nameTooLong;
    // These errors have no outcome of their own and share the general write failure.
    case AudioExportDeliveryError::invalidPayload:
    case AudioExportDeliveryError::invalidFilename:
    case AudioExportDeliveryError::writeFailed:
        break;
    }
    return Outcome::writeFailed;
}

} // namespace

AudioExportController::AudioExportController(std::shared_ptr<AudioExportAPI> api,
                                             std::shared_ptr<TokenStore> tokenStore, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_tokenStore(std::move(tokenStore))
{
}

AudioExportController::~AudioExportController()
{
    // The running write holds only a guarded pointer to the controller, so cancelling is enough
    // here; there is no wait for it to end.
    if (m_settingsWriteTask)
        m_settingsWriteTask->cancel();
}

void AudioExportController::resetExportState()
{
    // Moving the generation on makes isCurrent false for a delivery in progress, so it cannot
    // publish over the cleared state when it resumes.
    ++m_exportGeneration;
    m_operationState = AudioExportOperationState::idle();
    m_deliveryOutcome.reset();
    m_staleSourceKind.reset();
    m_staleSourceOwner.reset();
    publishChanges();
}

QCoro::Task<AudioExportSettingsLoadOutcome> AudioExportController::loadSettings(QUuid projectID)
{
    // Each load takes a new number, so of two overlapping loads only the later one can return
    // settings.
    const std::uint64_t generation = ++m_settingsGeneration;
    if (!m_api)
        co_return AudioExportSettingsLoadOutcome::notConfigured();
    // The coroutine can outlive the controller. It keeps its own reference to the API and touches
    // members after a suspension only through this pointer.
    const QPointer<AudioExportController> self(this);
    const std::shared_ptr<AudioExportAPI> api = m_api;
    auto tokenTask = readToken(m_tokenStore);
    const std::optional<QString> token = co_await std::move(tokenTask);
    if (!token)
        co_return AudioExportSettingsLoadOutcome::unavailable();

    auto request = api->exportSettings(projectID, *token, {});
    auto reply = co_await std::move(request);
    // Found before the reply is examined, because an error from an outdated load must report
    // superseded and not unavailable.
    const bool current = self && self->m_settingsGeneration == generation;
    if (!reply)
        co_return current ? AudioExportSettingsLoadOutcome::unavailable()
                          : AudioExportSettingsLoadOutcome::superseded();
    if (!current)
        co_return AudioExportSettingsLoadOutcome::superseded();
    // A successful reply may hold no settings, which is a different outcome from a failed request.
    if (!*reply)
        co_return AudioExportSettingsLoadOutcome::noSettings();
    // Settings that name another project are not handed to the caller, even when the load is still
    // the newest.
    if ((*reply)->projectID != projectID)
        co_return AudioExportSettingsLoadOutcome::superseded();
    co_return AudioExportSettingsLoadOutcome::loaded(**reply);
}

void AudioExportController::saveSettings(QUuid projectID, AudioExportDestination destination,
                                         double frameRate)
{
    // The rate is snapped to a standard one before it is stored, so the comparison with the
    // service's copy after a lost reply uses the value that was sent.
    const std::optional<double> rate = std::isfinite(frameRate) ? standardFrameRate(frameRate) : std::nullopt;
    if (!rate || !isWritable(destination) || !m_api)
        return;
    // Loads still waiting become superseded, so they cannot bring back settings older than this
    // save.
    ++m_settingsGeneration;
    // There is one pending slot. If saves A, B and C arrive while A is being sent, C replaces B
    // and only A and C go out.
    m_pendingSettingsWrite = AudioExportSettings{projectID, std::move(destination), *rate};
    // The running task looks at the pending slot again after each write, so a second task is not
    // needed and writes stay in order.
    if (m_settingsWriteTask)
        return;
    const QPointer<AudioExportController> self(this);
    m_settingsWriteTask =
        startNamedTask(std::nullopt, std::nullopt, [self, api = m_api](std::stop_token stop) {
            return runSettingsWrites(self, api, std::move(stop));
        });
}

QCoro::Task<void> AudioExportController::runSettingsWrites(QPointer<AudioExportController> self,
                                                           std::shared_ptr<AudioExportAPI> api,
                                                           std::stop_token stop)
{
    while (true) {
        if (!self)
            co_return;
        // No suspension lies between this test and the reset, so a save cannot slip in between.
        // The next one finds no task and starts a new loop.
        if (stop.stop_requested() || !self->m_pendingSettingsWrite) {
            self->m_settingsWriteTask.reset();
            co_return;
        }
        // Taking the value empties the slot before the first suspension, so a save made during the
        // write is seen as new work.
        const AudioExportSettings settings = *std::exchange(self->m_pendingSettingsWrite, std::nullopt);
        const std::uint64_t generation = self->m_settingsGeneration;

        auto tokenTask = readToken(self->m_tokenStore);
        const std::optional<QString> token = co_await std::move(tokenTask);
        bool written = false;
        // Without a token nothing is sent, and the write counts as failed.
        if (token && !stop.stop_requested()) {
            auto request = api->updateExportSettings(settings, *token, stop);
            const APICallOutcome<void> reply = co_await std::move(request);
            written = reply.has_value();
            // A lost reply is settled by the settings the service now holds.
            if (!written && isLostWriteReply(reply.error()) && !stop.stop_requested()) {
                // A write whose reply is lost may still have reached the service. If the service
                // now holds exactly these settings, the write succeeded; a failed read, no
                // settings or different ones leave it failed.
                auto reading = api->exportSettings(settings.projectID, *token, stop);
                const auto held = co_await std::move(reading);
                written = held && *held && **held == settings;
            }
        }
        if (!self)
            co_return;
        // A result is published only while no later save or load has moved the generation on.
        // Success passes no project, which clears an earlier failure.
        if (self->m_settingsGeneration == generation)
            self->publishSettingsWriteFailure(written ? std::nullopt : std::optional(settings.projectID));
    }
}

void AudioExportController::publishSettingsWriteFailure(std::optional<QUuid> projectID)
{
    if (m_settingsWriteFailureProjectID == projectID)
        return;
    m_settingsWriteFailureProjectID = projectID;
    publishChanges();
}

void AudioExportController::setOperationState(AudioExportOperationState state)
{
    // Setting an equal state emits nothing, so callers need not compare first.
    if (m_operationState == state)
        return;
    m_operationState = std::move(state);
    publishChanges();
}

void AudioExportController::setDeliveryOutcome(std::optional<AudioExportLocalDeliveryOutcome> outcome)
{
    if (m_deliveryOutcome == outcome)
        return;
    m_deliveryOutcome = outcome;
    publishChanges();
}

void AudioExportController::setStaleSource(std::optional<AudioExportAdditionalFile> kind,
                                           std::optional<AudioExportDeliveryOwner> owner)
{
    if (m_staleSourceKind == kind && m_staleSourceOwner == owner)
        return;
    m_staleSourceKind = kind;
    m_staleSourceOwner = owner;
    publishChanges();
}

QCoro::Task<void> AudioExportController::deliverAdditionalFile(
    AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner, bool allowStale, double fps,
    AudioExportOwnerSource currentOwner, AudioExportDestinationChooser chooseDestination,
    AudioExportPayloadWriter write, AudioExportFileOpener openDeliveredFile,
    AudioExportLocatorRederivation rederiveLocators, std::stop_token stop)
{
    // Nothing starts unless the owner passed in is still the current one at the time of the call.
    if (!currentOwner || currentOwner() != owner)
        co_return;
    // Stale material is only asked for again after the service refused this very file as stale.
    if (allowStale && (m_staleSourceOwner != owner || m_staleSourceKind != kind))
        co_return;

    // The generation the load is about to start.
    const std::uint64_t generation = m_exportGeneration + 1;
    const QPointer<AudioExportController> self(this);
    const std::function<bool()> isCurrent = [self, generation, currentOwner, owner, stop] {
        return self && self->isDeliveryCurrent(generation, currentOwner, owner, stop);
    };
    // A delivery that lost its owner while its generation is still the newest leaves nothing
    // behind.
    const auto finish = [self, generation, isCurrent] {
        // If the generation has moved on, the state belongs to a newer operation and must not be
        // reset.
        if (self && self->m_exportGeneration == generation && !isCurrent())
            self->resetExportState();
    };

    auto delivering =
        runDelivery(kind, owner, allowStale, fps, isCurrent, std::move(chooseDestination), std::move(write),
                    std::move(openDeliveredFile), std::move(rederiveLocators), stop);
    co_await std::move(delivering);
    finish();
}

QCoro::Task<void>
AudioExportController::runDelivery(AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner,
                                   bool allowStale, double fps, std::function<bool()> isCurrent,
                                   AudioExportDestinationChooser chooseDestination,
                                   AudioExportPayloadWriter write, AudioExportFileOpener openDeliveredFile,
                                   AudioExportLocatorRederivation rederiveLocators, std::stop_token stop)
{
    const QPointer<AudioExportController> self(this);
    auto loading = loadAdditionalFile(owner.projectID, owner.fileID, owner.storyID, kind, allowStale, fps,
                                      isCurrent, std::move(rederiveLocators), stop);
    const std::optional<AudioExportDeliveryPayload> payload = co_await std::move(loading);
    if (!self)
        co_return;
    // This test comes before the payload is looked at, so a load that was declined cannot arm a
    // retry with stale fields left by an earlier delivery.
    if (!isCurrent())
        co_return;
    if (!payload) {
        // Arms the allow-stale retry for this owner.
        if (m_staleSourceKind)
            setStaleSource(m_staleSourceKind, owner);
        co_return;
    }
    if (!beginDelivery(*payload))
        co_return;

    std::optional<QUrl> destination;
    if (chooseDestination) {
        auto choosing = chooseDestination(*payload);
        destination = co_await std::move(choosing);
    }
    if (!self)
        co_return;
    // A cancelled choice and an absent chooser end alike: idle, with no outcome to show.
    if (!destination) {
        if (isCurrent()) {
            setOperationState(AudioExportOperationState::idle());
            setDeliveryOutcome(std::nullopt);
        }
        co_return;
    }
    if (!isCurrent())
        co_return;

    // The result starts as a failure, so a delivery without a writer reports writeFailed and never
    // a save.
    std::expected<void, AudioExportDeliveryError> written =
        std::unexpected(AudioExportDeliveryError::writeFailed);
    if (write) {
        auto writing = write(*payload, *destination);
        written = co_await std::move(writing);
    }
    if (!self)
        co_return;
    if (!written) {
        if (isCurrent()) {
            setOperationState(AudioExportOperationState::idle());
            setDeliveryOutcome(failedDeliveryOutcome(written.error()));
        }
        co_return;
    }
    // When the owner changed during the write, the file is neither opened nor reported.
    if (isCurrent()) {
        const bool opened = openDeliveredFile && openDeliveredFile(*destination);
        // Opening calls outside code that may change the owner or start something else, so the
        // check is repeated before the state is set.
        if (isCurrent()) {
            setOperationState(AudioExportOperationState::idle());
            setDeliveryOutcome(opened ? AudioExportLocalDeliveryOutcome::savedAndOpened
                                      : AudioExportLocalDeliveryOutcome::saved);
        }
    }
}

QCoro::Task<std::optional<AudioExportDeliveryPayload>> AudioExportController::loadAdditionalFile(
    QUuid projectID, QUuid fileID, QUuid storyID, AudioExportAdditionalFile kind, bool allowStale, double fps,
    std::function<bool()> isCurrent, AudioExportLocatorRederivation rederiveLocators, std::stop_token stop)
{
    using State = AudioExportOperationState;
    // One operation runs at a time. A call during loading or delivering returns without changing
    // the running one's state; ready and failed do not block a new load.
    if (m_operationState.kind == State::Kind::loading || m_operationState.kind == State::Kind::delivering)
        co_return std::nullopt;
    const std::optional<double> rate = standardFrameRate(fps);
    if (!rate || !m_api) {
        setOperationState(State::failed(kind));
        co_return std::nullopt;
    }

    const std::uint64_t generation = advanceExportGeneration();
    // The fields are set directly and published once, so listeners do not see the new loading
    // state beside the previous outcome or stale source.
    m_operationState = State::loading(kind);
    m_deliveryOutcome.reset();
    m_staleSourceKind.reset();
    m_staleSourceOwner.reset();
    publishChanges();

    const LoadFailure failed{LoadFailure::Kind::other, {}};
    const LoadFailure cancellation{LoadFailure::Kind::cancelled, {}};
    const QPointer<AudioExportController> self(this);
    const std::shared_ptr<AudioExportAPI> api = m_api;

    auto tokenTask = readToken(m_tokenStore);
    const std::optional<QString> token = co_await std::move(tokenTask);
    if (!self)
        co_return std::nullopt;
    // No token counts as an unauthorized reply.
    if (!token) {
        applyLoadFailure(generation, kind, storyID, failed);
        co_return std::nullopt;
    }
    if (stop.stop_requested()) {
        applyLoadFailure(generation, kind, storyID, cancellation);
        co_return std::nullopt;
    }
    // A newer operation owns the state now, so this one leaves without setting anything.
    if (m_exportGeneration != generation)
        co_return std::nullopt;
    // Here the generation is still the newest, so the loading state is this call's own and has to
    // be taken back.
    if (isCurrent && !isCurrent()) {
        setOperationState(State::idle());
        co_return std::nullopt;
    }

    auto request =
        api->exportAdditionalFile(projectID, fileID, storyID, kind, *rate, allowStale, *token, stop);
    auto reply = co_await std::move(request);
    if (!self)
        co_return std::nullopt;
    if (!reply) {
        const APICallError &error = reply.error();
        LoadFailure failure = failed;
        // Cancellation returns to idle, a typed refusal keeps its details so that a stale source
        // can be recognised, and other errors end as failed.
        if (error.isCancelled())
            failure = cancellation;
        else if (const auto *refusal = error.get<AudioExportRecoveryFailure>())
            failure = LoadFailure{LoadFailure::Kind::refused, *refusal};
        applyLoadFailure(generation, kind, storyID, failure);
        co_return std::nullopt;
    }

    QByteArray bytes = std::move(reply->body);
    // The markers copy names the editor's media by their portable identities, and so do the
    // pictures the titles file lays its titles over: both get this computer's locators back, or
    // the editor would open clips that point nowhere.
    const bool namesMedia = kind == AudioExportAdditionalFile::annotatedXML ||
                            (kind == AudioExportAdditionalFile::finalCutTitles && bytes.contains("asset://"));
    if (namesMedia) {
        if (!rederiveLocators) {
            applyLoadFailure(generation, kind, storyID, failed);
            co_return std::nullopt;
        }
        auto rederiving = rederiveLocators(std::move(bytes), stop);
        auto rederived = co_await std::move(rederiving);
        if (!self)
            co_return std::nullopt;
        if (!rederived) {
            applyLoadFailure(generation, kind, storyID,
                             rederived.error().isCancelled() ? cancellation : failed);
            co_return std::nullopt;
        }
        bytes = std::move(*rederived);
    }
    if (stop.stop_requested()) {
        applyLoadFailure(generation, kind, storyID, cancellation);
        co_return std::nullopt;
    }
    // The delivery resets a controller whose owner went away.
    if (isCurrent && !isCurrent())
        co_return std::nullopt;

    // Only the size is checked: side files get no structure validation.
    if (bytes.isEmpty() || bytes.size() > audioExportSideFileByteLimit) {
        applyLoadFailure(generation, kind, storyID, failed);
        co_return std::nullopt;
    }
    // The extension is worked out from the kind and the final bytes, and is applied to the
    // service's suggested name as well as to the fallback.
    const QString suggested = reply->suggestedFilename.value_or(fallbackAdditionalFileName(kind));
    std::expected<QString, AudioExportDeliveryError> name =
        additionalFileName(suggested, sideFileExtension(kind, bytes));
    if (!name) {
        applyLoadFailure(generation, kind, storyID, failed);
        co_return std::nullopt;
    }
    if (m_exportGeneration != generation)
        co_return std::nullopt;
    AudioExportDeliveryPayload payload{std::move(bytes), std::move(*name), kind};
    // The state and the caller get the same payload, which beginDelivery compares before it moves
    // on.
    setOperationState(State::ready(payload));
    co_return payload;
}

void AudioExportController::applyLoadFailure(std::uint64_t generation, AudioExportAdditionalFile kind,
                                             QUuid storyID, const LoadFailure &failure)
{
    if (m_exportGeneration != generation)
        return;
    switch (failure.kind) {
    case LoadFailure::Kind::refused:
        // Only a refused failure carries a refusal, so it may be dereferenced in this case. A
        // stale source that names another story does not open the retry.
        if (const auto *stale = std::get_if<AudioExportStaleSource>(&*failure.refusal);
            stale && stale->storyID == storyID)
            setStaleSource(kind, m_staleSourceOwner);
        setOperationState(AudioExportOperationState::failed(kind));
        return;
    case LoadFailure::Kind::cancelled:
        setOperationState(AudioExportOperationState::idle());
        return;
    case LoadFailure::Kind::other:
        setOperationState(AudioExportOperationState::failed(kind));
        return;
    }
}

bool AudioExportController::isDeliveryCurrent(std::uint64_t generation,
                                              const AudioExportOwnerSource &currentOwner,
                                              const AudioExportDeliveryOwner &owner,
                                              const std::stop_token &stop) const
{
    // The owner is asked for afresh on each call, so a change made during any suspension shows at
    // the next check.
    return generation == m_exportGeneration && currentOwner && currentOwner() == owner &&
           !stop.stop_requested();
}

bool AudioExportController::beginDelivery(const AudioExportDeliveryPayload &payload)
{
    // Delivery begins only from ready and with this very payload. A reset or another load after
    // the payload was made gives false, and the chooser is not shown.
    if (m_operationState.kind != AudioExportOperationState::Kind::ready ||
        m_operationState.payload != payload)
        return false;
    setOperationState(AudioExportOperationState::delivering(payload));
    return true;
}

void AudioExportController::publishChanges()
{
    // The two narrow signals depend on update comparing with the last published value, while
    // changed() goes out on every call.
    if (m_published.isIdle.update(isIdle()))
        Q_EMIT isIdleChanged();
    if (m_published.hasSettingsWriteFailure.update(hasSettingsWriteFailure()))
        Q_EMIT hasSettingsWriteFailureChanged();
    Q_EMIT changed();
}

} // namespace tavlin
