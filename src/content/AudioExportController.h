#pragma once

#include "core/Expected.h"
#include "core/TaskLauncher.h"

#include "content/AudioExportControllerState.h"
#include "content/AudioExportDeliveryOwner.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioExportAPI;
class TokenStore;

// The export stage's owner of the project's export settings on the service and of the side-file
// operation. Main thread only. Settings writes are queued newest-wins and sent one at a time by
// a single write task; a load or a newer write makes an older result unpublished.
class AudioExportController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    Q_PROPERTY(bool hasSettingsWriteFailure READ hasSettingsWriteFailure NOTIFY changed)

public:
    // Without an api export settings are not configured: loads report notConfigured and saves
    // are ignored.
    AudioExportController(std::shared_ptr<AudioExportAPI> api, std::shared_ptr<TokenStore> tokenStore,
                          QObject *parent = nullptr);
    ~AudioExportController() override;

    const AudioExportOperationState &operationState() const { return m_operationState; }
    std::optional<AudioExportLocalDeliveryOutcome> deliveryOutcome() const { return m_deliveryOutcome; }
    // The project whose latest settings write failed; cleared by the next successful one.
    std::optional<QUuid> settingsWriteFailureProjectID() const { return m_settingsWriteFailureProjectID; }
    std::optional<AudioExportAdditionalFile> staleSourceKind() const { return m_staleSourceKind; }
    std::optional<AudioExportDeliveryOwner> staleSourceOwner() const { return m_staleSourceOwner; }
    const std::shared_ptr<AudioExportAPI> &api() const { return m_api; }
    const std::shared_ptr<TokenStore> &tokenStore() const { return m_tokenStore; }
    std::uint64_t settingsGeneration() const { return m_settingsGeneration; }
    std::uint64_t exportGeneration() const { return m_exportGeneration; }
    const std::optional<AudioExportSettings> &pendingSettingsWrite() const { return m_pendingSettingsWrite; }
    bool hasSettingsWriteTask() const { return m_settingsWriteTask.has_value(); }

    bool isIdle() const { return m_operationState.kind == AudioExportOperationState::Kind::idle; }
    bool hasSettingsWriteFailure() const { return m_settingsWriteFailureProjectID.has_value(); }

    // Returns to idle and forgets the last delivery and stale-source refusal; a delivery still
    // running sees the new export generation and does not publish. Settings are left alone.
    void resetExportState();

    // Publishes nothing; the caller decides what each outcome shows.
    QCoro::Task<AudioExportSettingsLoadOutcome> loadSettings(QUuid projectID);

    // Queues a write and returns at once. A frame rate that is not a standard one, a destination
    // other than premiere, resolve or finalCut, or a missing api is ignored without notice.
    void saveSettings(QUuid projectID, AudioExportDestination destination, double frameRate);

    // For the side-file operation.
    void setOperationState(AudioExportOperationState state);
    void setDeliveryOutcome(std::optional<AudioExportLocalDeliveryOutcome> outcome);
    void setStaleSource(std::optional<AudioExportAdditionalFile> kind,
                        std::optional<AudioExportDeliveryOwner> owner);
    // Starts a new side-file load's generation and returns it.
    std::uint64_t advanceExportGeneration() { return ++m_exportGeneration; }

signals:
    void changed();

private:
    static QCoro::Task<void> runSettingsWrites(QPointer<AudioExportController> self,
                                               std::shared_ptr<AudioExportAPI> api, std::stop_token stop);
    void publishSettingsWriteFailure(std::optional<QUuid> projectID);

    AudioExportOperationState m_operationState;
    std::optional<AudioExportLocalDeliveryOutcome> m_deliveryOutcome;
    std::optional<QUuid> m_settingsWriteFailureProjectID;
    std::optional<AudioExportAdditionalFile> m_staleSourceKind;
    std::optional<AudioExportDeliveryOwner> m_staleSourceOwner;
    const std::shared_ptr<AudioExportAPI> m_api;
    const std::shared_ptr<TokenStore> m_tokenStore;
    std::uint64_t m_settingsGeneration = 0;
    std::uint64_t m_exportGeneration = 0;
    std::optional<AudioExportSettings> m_pendingSettingsWrite;
    std::optional<TaskHandle> m_settingsWriteTask;
};

} // namespace tavlin
