#include "content/AudioExportController.h"

#include "api/operations/ExportOperations.h"
#include "content/StandardFrameRate.h"
#include "session/TokenStore.h"

#include <cmath>

namespace tavlin {

namespace {

// The session token, or none when it cannot be read or is empty.
QCoro::Task<std::optional<QString>> readToken(std::shared_ptr<TokenStore> store)
{
    auto token = co_await store->read();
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

} // namespace

AudioExportController::AudioExportController(std::shared_ptr<AudioExportAPI> api,
                                             std::shared_ptr<TokenStore> tokenStore, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_tokenStore(std::move(tokenStore))
{
}

AudioExportController::~AudioExportController()
{
    if (m_settingsWriteTask)
        m_settingsWriteTask->cancel();
}

void AudioExportController::resetExportState()
{
    ++m_exportGeneration;
    m_operationState = AudioExportOperationState::idle();
    m_deliveryOutcome.reset();
    m_staleSourceKind.reset();
    m_staleSourceOwner.reset();
    emit changed();
}

QCoro::Task<AudioExportSettingsLoadOutcome> AudioExportController::loadSettings(QUuid projectID)
{
    const std::uint64_t generation = ++m_settingsGeneration;
    if (!m_api)
        co_return AudioExportSettingsLoadOutcome::notConfigured();
    const QPointer<AudioExportController> self(this);
    const std::shared_ptr<AudioExportAPI> api = m_api;
    auto tokenTask = readToken(m_tokenStore);
    const std::optional<QString> token = co_await std::move(tokenTask);
    if (!token)
        co_return AudioExportSettingsLoadOutcome::unavailable();

    auto request = api->exportSettings(projectID, *token, {});
    auto reply = co_await std::move(request);
    const bool current = self && self->m_settingsGeneration == generation;
    if (!reply)
        co_return current ? AudioExportSettingsLoadOutcome::unavailable()
                          : AudioExportSettingsLoadOutcome::superseded();
    if (!current)
        co_return AudioExportSettingsLoadOutcome::superseded();
    if (!*reply)
        co_return AudioExportSettingsLoadOutcome::noSettings();
    if ((*reply)->projectID != projectID)
        co_return AudioExportSettingsLoadOutcome::superseded();
    co_return AudioExportSettingsLoadOutcome::loaded(**reply);
}

void AudioExportController::saveSettings(QUuid projectID, AudioExportDestination destination,
                                         double frameRate)
{
    const std::optional<double> rate = std::isfinite(frameRate) ? standardFrameRate(frameRate) : std::nullopt;
    if (!rate || !isWritable(destination) || !m_api)
        return;
    ++m_settingsGeneration;
    m_pendingSettingsWrite = AudioExportSettings{projectID, std::move(destination), *rate};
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
        if (stop.stop_requested() || !self->m_pendingSettingsWrite) {
            self->m_settingsWriteTask.reset();
            co_return;
        }
        const AudioExportSettings settings = *std::exchange(self->m_pendingSettingsWrite, std::nullopt);
        const std::uint64_t generation = self->m_settingsGeneration;

        auto tokenTask = readToken(self->m_tokenStore);
        const std::optional<QString> token = co_await std::move(tokenTask);
        bool written = false;
        if (token && !stop.stop_requested()) {
            auto request = api->updateExportSettings(settings, *token, stop);
            written = (co_await std::move(request)).has_value();
        }
        if (!self)
            co_return;
        if (self->m_settingsGeneration == generation)
            self->publishSettingsWriteFailure(written ? std::nullopt : std::optional(settings.projectID));
    }
}

void AudioExportController::publishSettingsWriteFailure(std::optional<QUuid> projectID)
{
    if (m_settingsWriteFailureProjectID == projectID)
        return;
    m_settingsWriteFailureProjectID = projectID;
    emit changed();
}

void AudioExportController::setOperationState(AudioExportOperationState state)
{
    if (m_operationState == state)
        return;
    m_operationState = std::move(state);
    emit changed();
}

void AudioExportController::setDeliveryOutcome(std::optional<AudioExportLocalDeliveryOutcome> outcome)
{
    if (m_deliveryOutcome == outcome)
        return;
    m_deliveryOutcome = outcome;
    emit changed();
}

void AudioExportController::setStaleSource(std::optional<AudioExportAdditionalFile> kind,
                                           std::optional<AudioExportDeliveryOwner> owner)
{
    if (m_staleSourceKind == kind && m_staleSourceOwner == owner)
        return;
    m_staleSourceKind = kind;
    m_staleSourceOwner = owner;
    emit changed();
}

} // namespace tavlin
