#pragma once

#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"

#include "content/AudioExportControllerState.h"
#include "content/AudioExportDeliveryError.h"
#include "content/AudioExportDeliveryOwner.h"
#include "content/AudioExportRecoveryFailure.h"
#include "content/ExportLocatorRederivationFailure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioExportAPI;
class TokenStore;

// The routines the export stage hands a side-file delivery; they touch the desktop and the
// model, so the controller stays testable without either.
// The owner built from the current selection, evaluated anew at every call; none without one.
using AudioExportOwnerSource = std::function<std::optional<AudioExportDeliveryOwner>()>;
// The save panel: the chosen destination, or none when the user cancelled.
using AudioExportDestinationChooser =
    std::function<QCoro::Task<std::optional<QUrl>>(AudioExportDeliveryPayload payload)>;
// Writes the payload to the chosen destination.
using AudioExportPayloadWriter = std::function<QCoro::Task<std::expected<void, AudioExportDeliveryError>>(
    AudioExportDeliveryPayload payload, QUrl destination)>;
// Opens a saved file with its default application; true when it opened.
using AudioExportFileOpener = std::function<bool(const QUrl &file)>;
// Puts this machine's media locators back into an exported timeline.
using AudioExportLocatorRederivation =
    std::function<QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>(
        QByteArray document, std::stop_token stop)>;

// The export stage's owner of the project's export settings on the service and of the side-file
// operation. Main thread only. Settings writes are queued newest-wins and sent one at a time by
// a single write task; a load or a newer write makes an older result unpublished.
class AudioExportController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY isIdleChanged)
    Q_PROPERTY(
        bool hasSettingsWriteFailure READ hasSettingsWriteFailure NOTIFY hasSettingsWriteFailureChanged)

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

    // Fetches one side file for owner, lets the user choose where it goes, writes it and opens
    // it. One side file at a time: while another is loading or being delivered nothing happens.
    // allowStale only repeats a stale-source refusal of the same owner and kind. Every result is
    // applied only while the export generation is this delivery's and currentOwner still yields
    // owner; a delivery that lost its owner returns the controller to idle.
    QCoro::Task<void> deliverAdditionalFile(AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner,
                                            bool allowStale, double fps, AudioExportOwnerSource currentOwner,
                                            AudioExportDestinationChooser chooseDestination,
                                            AudioExportPayloadWriter write,
                                            AudioExportFileOpener openDeliveredFile,
                                            AudioExportLocatorRederivation rederiveLocators,
                                            std::stop_token stop = {});

    // For the side-file operation.
    void setOperationState(AudioExportOperationState state);
    void setDeliveryOutcome(std::optional<AudioExportLocalDeliveryOutcome> outcome);
    void setStaleSource(std::optional<AudioExportAdditionalFile> kind,
                        std::optional<AudioExportDeliveryOwner> owner);
    // Starts a new side-file load's generation and returns it.
    std::uint64_t advanceExportGeneration() { return ++m_exportGeneration; }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isIdle;
        PublishedValue<bool> hasSettingsWriteFailure;
    };
    PublishedValues m_published;

signals:
    void changed();
    void isIdleChanged();
    void hasSettingsWriteFailureChanged();

private:
    static QCoro::Task<void> runSettingsWrites(QPointer<AudioExportController> self,
                                               std::shared_ptr<AudioExportAPI> api, std::stop_token stop);
    void publishSettingsWriteFailure(std::optional<QUuid> projectID);

    // Why a side-file load ended early; only these distinctions change the published state.
    struct LoadFailure
    {
        enum class Kind { refused, cancelled, other };
        Kind kind = Kind::other;
        std::optional<AudioExportRecoveryFailure> refusal; // refused only
    };

    // Downloads and names one side file; publishes loading, then ready or failed. Never fails:
    // every failure is a state change (or none, when the load was superseded).
    QCoro::Task<std::optional<AudioExportDeliveryPayload>>
    loadAdditionalFile(QUuid projectID, QUuid fileID, QUuid storyID, AudioExportAdditionalFile kind,
                       bool allowStale, double fps, std::function<bool()> isCurrent,
                       AudioExportLocatorRederivation rederiveLocators, std::stop_token stop);
    // The steps of deliverAdditionalFile after its owner checks, up to its final check.
    QCoro::Task<void> runDelivery(AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner,
                                  bool allowStale, double fps, std::function<bool()> isCurrent,
                                  AudioExportDestinationChooser chooseDestination,
                                  AudioExportPayloadWriter write, AudioExportFileOpener openDeliveredFile,
                                  AudioExportLocatorRederivation rederiveLocators, std::stop_token stop);
    void applyLoadFailure(std::uint64_t generation, AudioExportAdditionalFile kind, QUuid storyID,
                          const LoadFailure &failure);
    bool isDeliveryCurrent(std::uint64_t generation, const AudioExportOwnerSource &currentOwner,
                           const AudioExportDeliveryOwner &owner, const std::stop_token &stop) const;
    bool beginDelivery(const AudioExportDeliveryPayload &payload);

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
