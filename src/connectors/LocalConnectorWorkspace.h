#pragma once

#include "api/Locale.h"
#include "api/RecordCoding.h"
#include "connectors/LocalConnectorChallenge.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorExchange.h"
#include "connectors/LocalConnectorHeartbeat.h"
#include "connectors/LocalConnectorHost.h"
#include "connectors/LocalConnectorHostInstallation.h"
#include "connectors/LocalConnectorHostStatus.h"
#include "connectors/LocalConnectorInstallationError.h"
#include "connectors/LocalConnectorInstaller.h"
#include "connectors/LocalConnectorRegistration.h"
#include "connectors/LocalConnectorRequest.h"
#include "connectors/LocalConnectorState.h"
#include "content/AudioWorkspaceExportOperationIdentity.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "platform/SecurityScopedBookmarkClient.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <system_error>
#include <variant>

namespace tavlin {

// Why a workspace operation failed: an exchange or installer case, the bookmark service's
// failure, a state file that could not be written, a record that could not be decoded, or the
// file system's error, each passed on unchanged.
struct LocalConnectorWorkspaceError
{
    using Cause =
        std::variant<LocalConnectorError, LocalConnectorInstallationError, SecurityScopedBookmarkError,
                     ConnectorStateFailure, coding::CodingError, std::error_code>;

    Cause cause;

    LocalConnectorWorkspaceError(LocalConnectorError error) : cause(error) {}
    LocalConnectorWorkspaceError(LocalConnectorInstallationError error) : cause(error) {}
    LocalConnectorWorkspaceError(SecurityScopedBookmarkError error) : cause(error) {}
    LocalConnectorWorkspaceError(ConnectorStateFailure failure) : cause(std::move(failure)) {}
    LocalConnectorWorkspaceError(coding::CodingError error) : cause(std::move(error)) {}
    LocalConnectorWorkspaceError(std::error_code error) : cause(error) {}

    // The English text the workspace records; the connector sheet words it for the user.
    QString description() const;

    bool operator==(const LocalConnectorWorkspaceError &) const = default;
};

template<class T> using LocalConnectorWorkspaceResult = std::expected<T, LocalConnectorWorkspaceError>;

using LocalConnectorInstallations = QMap<LocalConnectorHost, LocalConnectorHostInstallation>;
using LocalConnectorHeartbeats = QMap<LocalConnectorHost, LocalConnectorHeartbeat>;
using LocalConnectorHostSet = std::set<LocalConnectorHost>;
using LocalConnectorHostSeconds = QMap<LocalConnectorHost, std::int64_t>;
using LocalConnectorHostTexts = QMap<LocalConnectorHost, QString>;
using LocalConnectorTextMap = QMap<QString, QString>;
using LocalConnectorOptionalText = std::optional<QString>;

// The connector folder names below the storage roots.
inline constexpr QStringView connectorStorageFolder = u"pro.tavlin.Tavlin/Connectors";
inline constexpr QStringView connectorExchangeFolder = u"ConnectorExchange";
inline constexpr QStringView finalCutExchangeFolder = u"FinalCutExchange";
inline constexpr QStringView resolveLocatorFile = u"resolve.json";
inline constexpr qint64 largestConnectionRecord = 65536;
// What the workspace shows, per editor and as its message, when an exchange folder could not be
// read in a refresh.
inline constexpr QStringView connectorConnectionFailureText =
    u"The connector connection could not be read. Reopen the editor panel or reinstall its connector.";

// Whether this process runs tests: "XCTestConfigurationFilePath" is set, or "TAVLIN_XCTEST_HOST"
// is "1".
bool isConnectorTestHost();
// The shared container of the connector helpers: the data location followed by the team
// identifier and ".pro.tavlin.Connectors"; none in a build without a team identifier.
std::optional<QString> standardConnectorGroupContainer();

// The main window's one owner of what the application knows about the editor connectors:
// the connected exchange folders, what the panels reported, the jobs sent and received and
// the text to show after a failure. Main thread only; every published field emits `changed`
// on each assignment. Nothing is read from disk until the first operation that needs the
// remembered state.
class LocalConnectorWorkspace final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<tavlin::LocalConnectorRegistration> registrations READ registrations NOTIFY
                   registrationsChanged)
    Q_PROPERTY(QList<tavlin::LocalConnectorRequest> incoming READ incoming NOTIFY incomingChanged)
    Q_PROPERTY(QList<tavlin::LocalConnectorRequest> sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(tavlin::LocalConnectorTextMap receiptStates READ receiptStates NOTIFY receiptStatesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(tavlin::LocalConnectorOptionalText message READ message NOTIFY messageChanged)
    Q_PROPERTY(
        tavlin::LocalConnectorInstallations installations READ installations NOTIFY installationsChanged)
    Q_PROPERTY(tavlin::LocalConnectorHeartbeats connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(tavlin::LocalConnectorHostSet installationRequested READ installationRequested NOTIFY
                   installationRequestedChanged)
    Q_PROPERTY(tavlin::LocalConnectorHostSeconds lastSeen READ lastSeen NOTIFY lastSeenChanged)
    Q_PROPERTY(tavlin::LocalConnectorHostTexts connectionFailures READ connectionFailures NOTIFY
                   connectionFailuresChanged)

public:
    using Clock = std::function<std::int64_t()>;
    using FolderChooser = std::function<QCoro::Task<std::optional<QString>>(LocalConnectorHost)>;
    using GroupContainer = std::function<std::optional<QString>()>;

    // Touches no file. Without a storage folder the standard one (or a fresh temporary one in a
    // test host); without a container function the standard container, but only when neither a
    // storage folder was given nor the process is a test host. Without a bookmark client the
    // system's.
    explicit LocalConnectorWorkspace(std::optional<QString> storage = std::nullopt,
                                     FolderChooser folderChooser = {},
                                     std::optional<LocalConnectorInstaller> installer = std::nullopt,
                                     GroupContainer groupContainer = {}, Clock now = localConnectorNow,
                                     std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks = {},
                                     QObject *parent = nullptr);

    // Published fields.
    const QList<LocalConnectorRegistration> &registrations() const { return m_state.registrations; }
    const QList<LocalConnectorRequest> &incoming() const { return m_incoming; }
    const QList<LocalConnectorRequest> &sent() const { return m_state.sent; }
    const LocalConnectorTextMap &receiptStates() const { return m_receiptStates; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &message() const { return m_message; }
    // The versions that held back the last reinstall, while no other message has replaced it; the
    // sheet shows their warning as the message.
    const std::optional<LocalConnectorVersionEvidence> &blockedReinstall() const
    {
        return m_blockedReinstall;
    }
    const LocalConnectorInstallations &installations() const { return m_installations; }
    const LocalConnectorHeartbeats &connected() const { return m_connected; }
    const LocalConnectorHostSet &installationRequested() const { return m_installationRequested; }
    const LocalConnectorHostSeconds &lastSeen() const { return m_lastSeen; }
    const LocalConnectorHostTexts &connectionFailures() const { return m_connectionFailures; }

    void setRegistrations(QList<LocalConnectorRegistration> value);
    void setIncoming(QList<LocalConnectorRequest> value);
    void setSent(QList<LocalConnectorRequest> value);
    void setReceiptStates(LocalConnectorTextMap value);
    void setBusy(bool value);
    void setMessage(std::optional<QString> value);
    void setInstallations(LocalConnectorInstallations value);
    void setConnected(LocalConnectorHeartbeats value);
    void setInstallationRequested(LocalConnectorHostSet value);
    void setLastSeen(LocalConnectorHostSeconds value);
    void setConnectionFailures(LocalConnectorHostTexts value);

    // The panels' language. Assigning another one rewrites "ui.json" in every registered folder
    // that can be reached; failures are skipped silently.
    Locale locale() const { return m_locale; }
    void setLocale(Locale locale);

    // Unpublished state, kept by the refresh cycle and the incoming timelines.
    QMap<LocalConnectorHost, LocalConnectorChallenge> &challenges() { return m_challenges; }
    bool refreshInProgress() const { return m_refreshInProgress; }
    void setRefreshInProgress(bool value) { m_refreshInProgress = value; }
    std::uint64_t registrationGeneration() const { return m_registrationGeneration; }
    const QList<LocalConnectorBinding> &bindings() const { return m_state.bindings; }
    void setBindings(QList<LocalConnectorBinding> value) { m_state.bindings = std::move(value); }
    const QList<LocalConnectorRequest> &dismissedIncoming() const { return m_state.dismissedIncoming; }
    // The remembered state as loaded and changed since; what the state files are written from.
    LocalConnectorState &state() { return m_state; }
    QMap<QString, std::int64_t> &lastJobMaintenance() { return m_lastJobMaintenance; }
    QMap<QString, LocalConnectorExchange::IncomingStamp> &verifiedIncoming() { return m_verifiedIncoming; }
    bool loaded() const { return m_loaded; }
    const FolderChooser &folderChooser() const { return m_folderChooser; }
    const QString &storage() const { return m_storage; }
    const QString &managedRoot() const { return m_managedRoot; }
    std::optional<QString> groupContainer() const { return m_groupContainer(); }
    const LocalConnectorInstaller &installer() const { return *m_installer; }
    std::int64_t now() const { return m_now(); }
    const SecurityScopedBookmarkClient &bookmarks() const { return *m_bookmarks; }

    // Reads the remembered state once; later calls do nothing.
    void loadConnectorState();

    // The editor's managed exchange folder; creates nothing.
    LocalConnectorWorkspaceResult<QString> exchangeFolder(LocalConnectorHost host) const;
    // The folder and connection of the editor's registration. Access to the folder is not
    // started here.
    LocalConnectorWorkspaceResult<LocalConnectorExchange> registeredExchange(LocalConnectorHost host) const;
    // Asks the installer about all three editors and publishes the result at once.
    void refreshInstallations();
    // The panel versions of an editor: live from a fresh heartbeat, packaged, last known.
    LocalConnectorVersionEvidence connectorVersions(LocalConnectorHost host, std::int64_t now) const;

    // Creates the editor's managed exchange folder when needed and connects it.
    LocalConnectorWorkspaceResult<void> connectManagedFolder(LocalConnectorHost host);
    // Connects a folder as the editor's exchange folder: adopts its "connection.json" or, in an
    // empty folder, makes a new connection; replaces the editor's registration and writes the
    // state files.
    LocalConnectorWorkspaceResult<void> connectFolder(const QString &folder, LocalConnectorHost host,
                                                      bool managed);

    // Brings the workspace up to date with the registered exchange folders: presence, job
    // maintenance, incoming timelines and the receipts of sent jobs. Returns at once while `busy`
    // is set or another refresh runs; a quiet refresh leaves `busy` alone, any other holds it
    // until it ends. Never fails; a folder that cannot be read shows in `connectionFailures` and
    // `message`. Results are dropped when a folder is connected meanwhile or `stop` is requested.
    QCoro::Task<void> refresh(bool quiet, std::stop_token stop = {});

    // The sheet's install action. Never fails; the outcome shows in `busy`, `message`,
    // `connectionFailures`, `installationRequested` and `installations`.
    QCoro::Task<void> installEditorConnector(LocalConnectorHost host, std::stop_token stop = {});

    // Answers the editor job that filled the project with the exported timeline: a new
    // "importNewTimeline" job in that editor's exchange folder, unless an earlier answer with the
    // same bytes was imported or is still open. `isCurrent` is asked before the work and again
    // after the job was written. Never fails; the outcome shows in `message`, `sent` and
    // `receiptStates`.
    QCoro::Task<void> sendTimelineToEditor(FCPXMLDeliveryPayload payload,
                                           AudioWorkspaceExportOperationIdentity operation,
                                           QString sourceDigest, std::function<bool()> isCurrent,
                                           std::stop_token stop = {});
    // Takes an offered incoming timeline into the open project: copies the payload into the
    // storage, marks the job accepted, hands the copy to `importReceivedFile` and, when the project
    // took it, binds the project to the job (one binding per project and editor). Does nothing
    // unless `currentProject` gives `projectID`. Never fails; the outcome shows in `message`,
    // `incoming` and the bindings.
    QCoro::Task<void> importIncomingTimeline(LocalConnectorRequest request, QUuid projectID,
                                             std::function<std::optional<QUuid>()> currentProject,
                                             std::function<QCoro::Task<bool>(QUrl)> importReceivedFile,
                                             std::stop_token stop = {});

    // The sheet's dismiss action: waits in 10 ms steps while a refresh cycle runs, then, unless
    // another operation holds `busy` or the request is no longer offered, removes the request from
    // the offer for good under `busy`. Never fails; a write failure becomes `message` and leaves the
    // lists unchanged.
    QCoro::Task<void> dismissIncomingTimeline(LocalConnectorRequest request, std::stop_token stop = {});

    // The exchange folder of a registration: the managed location, or where its bookmark leads; none
    // when the bookmark is gone or stale (the folder behind a stale one may be another one by now).
    std::optional<QString> registrationFolder(const LocalConnectorRegistration &registration) const;

    // Writes "registrations.json", "bindings.json" and "outgoing.json", stopping at the first failure.
    LocalConnectorWorkspaceResult<void> persistConnectorState();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QList<tavlin::LocalConnectorRegistration>> registrations;
        PublishedValue<QList<tavlin::LocalConnectorRequest>> incoming;
        PublishedValue<QList<tavlin::LocalConnectorRequest>> sent;
        PublishedValue<tavlin::LocalConnectorTextMap> receiptStates;
        PublishedValue<bool> busy;
        PublishedValue<tavlin::LocalConnectorOptionalText> message;
        PublishedValue<tavlin::LocalConnectorInstallations> installations;
        PublishedValue<tavlin::LocalConnectorHeartbeats> connected;
        PublishedValue<tavlin::LocalConnectorHostSet> installationRequested;
        PublishedValue<tavlin::LocalConnectorHostSeconds> lastSeen;
        PublishedValue<tavlin::LocalConnectorHostTexts> connectionFailures;
    };
    PublishedValues m_published;

signals:
    void changed();
    void registrationsChanged();
    void incomingChanged();
    void sentChanged();
    void receiptStatesChanged();
    void busyChanged();
    void messageChanged();
    void installationsChanged();
    void connectedChanged();
    void installationRequestedChanged();
    void lastSeenChanged();
    void connectionFailuresChanged();

private:
    void recordInstallFailure(LocalConnectorHost host, const QString &text);
    void putMessage(std::optional<QString> text);

    Locale m_locale = Locale::english;
    QList<LocalConnectorRequest> m_incoming;
    LocalConnectorTextMap m_receiptStates;
    bool m_busy = false;
    std::optional<QString> m_message;
    std::optional<LocalConnectorVersionEvidence> m_blockedReinstall;
    LocalConnectorInstallations m_installations;
    LocalConnectorHeartbeats m_connected;
    LocalConnectorHostSet m_installationRequested;
    LocalConnectorHostSeconds m_lastSeen;
    LocalConnectorHostTexts m_connectionFailures;
    QMap<LocalConnectorHost, LocalConnectorChallenge> m_challenges;
    Clock m_now;
    bool m_refreshInProgress = false;
    std::uint64_t m_registrationGeneration = 0;
    // Shared so that an install task keeps the installer alive.
    std::shared_ptr<const LocalConnectorInstaller> m_installer;
    LocalConnectorState m_state; // registrations, sent, bindings, dismissedIncoming
    QMap<QString, std::int64_t> m_lastJobMaintenance;
    QMap<QString, LocalConnectorExchange::IncomingStamp> m_verifiedIncoming;
    bool m_loaded = false;
    FolderChooser m_folderChooser;
    QString m_storage;
    QString m_managedRoot;
    GroupContainer m_groupContainer;
    std::shared_ptr<const SecurityScopedBookmarkClient> m_bookmarks;
};

} // namespace tavlin
