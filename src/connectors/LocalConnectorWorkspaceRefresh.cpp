#include "connectors/ConnectorJobMaintenance.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorFolderAccess.h"
#include "connectors/LocalConnectorIncoming.h"
#include "connectors/LocalConnectorPresence.h"
#include "connectors/LocalConnectorVersions.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/TaskLauncher.h"

#include <QCoro/QCoroFuture>
#include <QSet>
#include <QThread>
#include <QtConcurrent/qtconcurrenttask.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace tavlin {

namespace {

// How long a heartbeat keeps an editor connected after its `updatedAt`.
constexpr std::int64_t heartbeatGraceSeconds = 15;
// The shortest pause between two job maintenance runs of one connection.
constexpr std::int64_t jobMaintenanceInterval = 60;

const QString &connectionFailure()
{
    static const QString text = connectorConnectionFailureText.toString();
    return text;
}

enum class VisitOutcome {
    completed,
    failed,   // the folder could not be read; the cycle records it and goes on
    abandoned // cancelled, or a folder was connected meanwhile: the cycle stops without publishing
};

struct Visit
{
    VisitOutcome outcome = VisitOutcome::completed;
    QList<LocalConnectorRequest> requests; // verified incoming jobs of the folder, in scan order
};

Visit visitEnded(VisitOutcome outcome)
{
    return Visit{outcome, {}};
}

// Clears the cycle's flags on every way out of it, including a frame destroyed while suspended.
class CycleFlags
{
public:
    CycleFlags(LocalConnectorWorkspace &workspace, bool quiet) : m_workspace(workspace), m_quiet(quiet)
    {
        m_workspace.setRefreshInProgress(true);
        if (!m_quiet)
            m_workspace.setBusy(true);
    }
    ~CycleFlags()
    {
        m_workspace.setRefreshInProgress(false);
        if (!m_quiet)
            m_workspace.setBusy(false);
    }
    CycleFlags(const CycleFlags &) = delete;
    CycleFlags &operator=(const CycleFlags &) = delete;

private:
    LocalConnectorWorkspace &m_workspace;
    bool m_quiet;
};

// Runs blocking work on the shared pool behind more urgent work, on a lowered thread priority.
template<class Work> auto atUtilityPriority(Work work)
{
    return QtConcurrent::task([work = std::move(work)]() mutable {
               QThread *thread = QThread::currentThread();
               const QThread::Priority previous = thread->priority();
               thread->setPriority(QThread::LowPriority);
               auto result = work();
               thread->setPriority(previous == QThread::InheritPriority ? QThread::NormalPriority : previous);
               return result;
           })
        .withPriority(int(TaskPriority::utility))
        .spawn();
}

// Removes the editor's failure only when it is the connection failure: texts of other
// operations stay until those operations replace them.
void clearConnectionFailure(LocalConnectorWorkspace &workspace, LocalConnectorHost host)
{
    if (workspace.connectionFailures().value(host) != connectionFailure())
        return;
    LocalConnectorHostTexts failures = workspace.connectionFailures();
    failures.remove(host);
    workspace.setConnectionFailures(std::move(failures));
}

// Challenge, heartbeat and what the heartbeat tells about the panel; false when the folder failed.
bool updatePresence(LocalConnectorWorkspace &workspace, const QString &folder,
                    const LocalConnectorRegistration &registration)
{
    const LocalConnectorHost host = registration.connection.host;
    const std::int64_t now = workspace.now();
    const auto current = workspace.challenges().constFind(host);
    const std::optional<LocalConnectorChallenge> challenge =
        current == workspace.challenges().cend() ? std::nullopt : std::optional(*current);
    auto reading = renewChallengeAndReadHeartbeat(folder, registration.connection, challenge, now);
    if (!reading)
        return false;
    workspace.challenges().insert(host, reading->challenge);

    if (!reading->heartbeat) {
        const auto last = workspace.connected().constFind(host);
        if (last != workspace.connected().cend() && last->updatedAt < now - heartbeatGraceSeconds) {
            LocalConnectorHeartbeats connected = workspace.connected();
            connected.remove(host);
            workspace.setConnected(std::move(connected));
        }
        clearConnectionFailure(workspace, host);
        return true;
    }

    const LocalConnectorHeartbeat &heartbeat = *reading->heartbeat;
    const QList<LocalConnectorRegistration> &registrations = workspace.registrations();
    const auto entry = std::find_if(
        registrations.cbegin(), registrations.cend(),
        [&](const LocalConnectorRegistration &each) { return each.connection == registration.connection; });
    if (entry != registrations.cend() && parseAdapterVersion(heartbeat.adapterVersion) &&
        entry->lastKnownAdapterVersion != heartbeat.adapterVersion) {
        QList<LocalConnectorRegistration> updated = registrations;
        updated[entry - registrations.cbegin()].lastKnownAdapterVersion = heartbeat.adapterVersion;
        workspace.setRegistrations(std::move(updated));
        if (!workspace.persistConnectorState())
            return false;
    }
    const auto published = workspace.connected().constFind(host);
    if (published == workspace.connected().cend() || *published != heartbeat) {
        LocalConnectorHeartbeats connected = workspace.connected();
        connected.insert(host, heartbeat);
        workspace.setConnected(std::move(connected));
    }
    if (!workspace.lastSeen().contains(host) || workspace.lastSeen().value(host) != heartbeat.updatedAt) {
        LocalConnectorHostSeconds lastSeen = workspace.lastSeen();
        lastSeen.insert(host, heartbeat.updatedAt);
        workspace.setLastSeen(std::move(lastSeen));
    }
    LocalConnectorHostTexts failures = workspace.connectionFailures();
    failures.remove(host);
    workspace.setConnectionFailures(std::move(failures));
    return true;
}

// The jobs maintenance must leave alone: those projects are bound to, and those an unexpired
// sent answer refers to.
QSet<QString> protectedJobNames(const LocalConnectorWorkspace &workspace, std::int64_t now)
{
    QSet<QString> names;
    for (const LocalConnectorBinding &binding : workspace.bindings())
        names.insert(binding.request.jobID);
    for (const LocalConnectorRequest &sent : workspace.sent()) {
        if (sent.sourceJobID && sent.expiresAt > now)
            names.insert(*sent.sourceJobID);
    }
    return names;
}

// Drops what the removed jobs leave behind and the expired dismissals; false when the state
// files could not be written.
bool applyMaintenance(LocalConnectorWorkspace &workspace, const QSet<QString> &removed, std::int64_t now)
{
    QList<LocalConnectorRequest> sent = workspace.sent();
    sent.removeIf([&](const LocalConnectorRequest &each) { return removed.contains(each.jobID); });
    workspace.setSent(std::move(sent));
    LocalConnectorTextMap receiptStates = workspace.receiptStates();
    receiptStates.removeIf(
        [&](LocalConnectorTextMap::iterator each) { return removed.contains(each.key()); });
    workspace.setReceiptStates(std::move(receiptStates));
    workspace.state().dismissedIncoming.removeIf(
        [now](const LocalConnectorRequest &each) { return each.expiresAt <= now; });
    return workspace.persistConnectorState().has_value();
}

void followReceipts(LocalConnectorWorkspace &workspace, const LocalConnectorExchange &exchange)
{
    const QList<LocalConnectorRequest> sent = workspace.sent();
    for (const LocalConnectorRequest &request : sent) {
        if (request.instanceID != exchange.connection.instanceID || !isCanonicalLowercaseUUID(request.jobID))
            continue;
        const LocalConnectorJobResult<LocalConnectorReceipt> receipt =
            exchange.readReceipt(request.jobID, request);
        // No receipt yet, or none that answers the job: asked again next time.
        if (!receipt)
            continue;
        const auto known = workspace.receiptStates().constFind(request.jobID);
        if (known != workspace.receiptStates().cend() && *known == receipt->state)
            continue;
        LocalConnectorTextMap receiptStates = workspace.receiptStates();
        receiptStates.insert(request.jobID, receipt->state);
        workspace.setReceiptStates(std::move(receiptStates));
    }
}

// One registration's part of a cycle. Only the maintenance and the scan leave the main thread.
QCoro::Task<Visit> visitRegistration(LocalConnectorWorkspace *workspace,
                                     LocalConnectorRegistration registration, std::uint64_t generation,
                                     std::stop_token stop)
{
    const auto stillCurrent = [&] {
        return !stop.stop_requested() && workspace->registrationGeneration() == generation;
    };

    const std::optional<QString> folder = workspace->registrationFolder(registration);
    if (!folder)
        co_return visitEnded(VisitOutcome::failed);
    const QUrl folderURL = QUrl::fromLocalFile(*folder);
    const LocalConnectorFolderAccess access(workspace->bookmarks(), folderURL);
    const LocalConnectorExchange exchange{folderURL, registration.connection};
    // A presentation file that cannot be written now is written by a later cycle.
    (void)writePresentation(*folder, registration.connection, workspace->locale());

    if (registration.managed.value_or(false)) {
        if (!updatePresence(*workspace, *folder, registration))
            co_return visitEnded(VisitOutcome::failed);
    } else {
        clearConnectionFailure(*workspace, registration.connection.host);
    }

    const QString &instanceID = registration.connection.instanceID;
    const std::int64_t maintenanceTime = workspace->now();
    const std::int64_t lastMaintenance = workspace->lastJobMaintenance().value(instanceID, 0);
    if (static_cast<__int128>(maintenanceTime) - lastMaintenance >= jobMaintenanceInterval) {
        // Not cancelled with the cycle: a run that started finishes its removals.
        auto maintaining =
            atUtilityPriority([exchange, now = maintenanceTime,
                               protectedJobs = protectedJobNames(*workspace, maintenanceTime)] {
                return maintainExchangeJobs(exchange, protectedJobs, now);
            });
        const LocalConnectorJobResult<QSet<QString>> removed = co_await std::move(maintaining);
        if (!removed)
            co_return visitEnded(VisitOutcome::failed);
        if (!stillCurrent())
            co_return visitEnded(VisitOutcome::abandoned);
        if (!applyMaintenance(*workspace, *removed, maintenanceTime))
            co_return visitEnded(VisitOutcome::failed);
        workspace->lastJobMaintenance().insert(instanceID, maintenanceTime);
    }

    // The scan stops before its next job once the cycle is cancelled.
    auto scanStop = std::make_shared<std::stop_source>();
    const std::stop_callback forwardStop(stop, [scanStop] { scanStop->request_stop(); });
    auto scanning =
        atUtilityPriority([exchange, now = workspace->now(), dismissed = workspace->dismissedIncoming(),
                           previous = workspace->verifiedIncoming(), token = scanStop->get_token()] {
            return scanIncomingTimelines(exchange, now, dismissed, previous, token);
        });
    const IncomingScanResult stamps = co_await std::move(scanning);
    // A failed scan keeps the stamps of earlier scans, so an unchanged job is not read again.
    if (!stamps)
        co_return visitEnded(VisitOutcome::failed);
    if (!stillCurrent())
        co_return visitEnded(VisitOutcome::abandoned);
    Visit visit;
    VerifiedIncomingStamps &verified = workspace->verifiedIncoming();
    verified.removeIf(
        [&](VerifiedIncomingStamps::iterator each) { return each.value().request.instanceID == instanceID; });
    for (const IncomingStamp &stamp : *stamps) {
        verified.insert(stamp.request.jobID, stamp);
        visit.requests.append(stamp.request);
    }

    followReceipts(*workspace, exchange);
    co_return visit;
}

} // namespace

QCoro::Task<void> LocalConnectorWorkspace::refresh(bool quiet, std::stop_token stop)
{
    loadConnectorState();
    if (m_busy || m_refreshInProgress || m_state.registrations.isEmpty())
        co_return;
    const CycleFlags flags(*this, quiet);
    const std::uint64_t generation = m_registrationGeneration;

    // Registrations are visited in their order, the most recently connected last.
    const QList<LocalConnectorRegistration> registrations = m_state.registrations;
    QList<LocalConnectorRequest> collected;
    int failures = 0;
    for (const LocalConnectorRegistration &registration : registrations) {
        auto visiting = visitRegistration(this, registration, generation, stop);
        Visit visit = co_await std::move(visiting);
        if (visit.outcome == VisitOutcome::abandoned)
            co_return;
        if (visit.outcome == VisitOutcome::failed) {
            if (stop.stop_requested())
                co_return;
            const LocalConnectorHost host = registration.connection.host;
            m_connected.remove(host);
            m_connectionFailures.insert(host, connectionFailure());
            publishChanges();
            ++failures;
            continue;
        }
        collected.append(std::move(visit.requests));
    }

    std::stable_sort(collected.begin(), collected.end(),
                     [](const LocalConnectorRequest &a, const LocalConnectorRequest &b) {
                         if (a.createdAt != b.createdAt)
                             return a.createdAt < b.createdAt;
                         return a.jobID < b.jobID;
                     });
    if (m_registrationGeneration != generation)
        co_return;
    if (m_incoming != collected)
        setIncoming(std::move(collected));
    if (failures > 0)
        setMessage(connectionFailure());
    else if (m_message == connectionFailure())
        setMessage(std::nullopt);
}

} // namespace tavlin
